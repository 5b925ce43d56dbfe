// AES (FIPS 197) with four 256-entry round tables, CFB-128 over the caller's
// register, and the type-8 session class.
#include <array>
#include <cstring>

#include "crypto/ciphers.h"
#include "crypto/processor.h"
#include "processor_blocks.h"
#include "words.h"

namespace korinexcrypt {

namespace {

// Multiplies by x in GF(2^8). When the top bit is shifted out, 0x1b folds it back in, so 0x57
// gives 0xae and 0xae gives 0x47.
constexpr uint8_t XTime(uint8_t x) {
  return uint8_t((x << 1) ^ ((x & 0x80) ? 0x1b : 0));
}

// Adds up the doublings of a that b's set bits select, with xor as addition: GfMul(0x57, 3) is
// 0x57 ^ 0xae = 0xf9.
constexpr uint8_t GfMul(uint8_t a, uint8_t b) {
  uint8_t r = 0;
  while (b) {
    if (b & 1) r ^= a;
    a = XTime(a);
    b >>= 1;
  }
  return r;
}

// The S-box: multiplicative inverse in GF(2^8) followed by the affine map.
// Inverses come from logarithms to the base 3, which generates the field.
constexpr std::array<uint8_t, 256> MakeSbox() {
  std::array<uint8_t, 256> power{}, logarithm{};
  uint8_t x = 1;
  for (int i = 0; i < 255; ++i) {
    power[size_t(i)] = x;
    logarithm[x] = uint8_t(i);
    // x ^ XTime(x) is 3x, so the loop visits all 255 nonzero elements once.
    x = uint8_t(x ^ XTime(x));
  }
  std::array<uint8_t, 256> s{};
  for (int v = 0; v < 256; ++v) {
    // Zero has no inverse and maps to 0. The % 255 matters for v = 1: its logarithm is 0, and
    // power[255] is never filled, so the index has to wrap to power[0] = 1.
    const uint8_t inv = v ? power[size_t((255 - logarithm[size_t(v)]) % 255)] : 0;
    uint8_t b = inv, r = 0x63;
    // Xors 0x63 with the inverse and its four left rotations. For v = 1 the rotations give 0x1f,
    // and the entry is 0x7c.
    for (int i = 0; i < 5; ++i) {
      r ^= b;
      b = uint8_t((b << 1) | (b >> 7));
    }
    s[size_t(v)] = r;
  }
  return s;
}

constexpr std::array<uint8_t, 256> kSbox = MakeSbox();

constexpr uint32_t Rotr8(uint32_t x) {
  return (x >> 8) | (x << 24);
}

// Te0[x] = (2s, s, s, 3s) as a big-endian word; Te1..3 are its rotations.
constexpr std::array<std::array<uint32_t, 256>, 4> MakeTe() {
  std::array<std::array<uint32_t, 256>, 4> t{};
  for (int x = 0; x < 256; ++x) {
    const uint8_t s = kSbox[x];
    // For x = 0, s is 0x63 and the word is 0xc66363a5; the next table holds 0xa5c66363. One lookup
    // thus does the S-box and one column of MixColumns together.
    const uint32_t w = uint32_t(GfMul(s, 2)) << 24 | uint32_t(s) << 16 | uint32_t(s) << 8 | GfMul(s, 3);
    t[0][x] = w;
    t[1][x] = Rotr8(w);
    t[2][x] = Rotr8(Rotr8(w));
    t[3][x] = Rotr8(Rotr8(Rotr8(w)));
  }
  return t;
}

constexpr auto kTe = MakeTe();

inline uint32_t SubWord(uint32_t w) {
  return uint32_t(kSbox[w >> 24]) << 24 | uint32_t(kSbox[(w >> 16) & 0xff]) << 16 |
         uint32_t(kSbox[(w >> 8) & 0xff]) << 8 | kSbox[w & 0xff];
}

}  // namespace

// Expands the key into 4 * (rounds + 1) words: 44, 52 or 60 for keys of 16, 24 or 32 bytes. Any
// other length returns false before a member is written.
bool AesKeySchedule::Set(const uint8_t *key, size_t keyLength) {
  if (keyLength != 16 && keyLength != 24 && keyLength != 32) return false;
  const int nk = int(keyLength / 4);
  rounds_ = nk + 6;
  const int total = 4 * (rounds_ + 1);
  for (int i = 0; i < nk; ++i) roundKeys_[i] = LoadBe32(key + 4 * i);
  uint8_t rcon = 1;
  for (int i = nk; i < total; ++i) {
    uint32_t t = roundKeys_[i - 1];
    if (i % nk == 0) {
      // The rotation by one byte has to come before the substitution result meets rcon, which
      // touches the top byte only.
      t = SubWord((t << 8) | (t >> 24)) ^ (uint32_t(rcon) << 24);
      rcon = XTime(rcon);
    } else if (nk > 6 && i % nk == 4) {
      t = SubWord(t);
    }
    roundKeys_[i] = roundKeys_[i - nk] ^ t;
  }
  // Keeps the same round keys as big-endian bytes for the processor's instructions. Both forms are
  // filled because Encrypt chooses its path on each call, and the choice can change after Set.
  for (int i = 0; i < total; ++i) StoreBe32(roundKeyBytes_ + 4 * i, roundKeys_[i]);
  return true;
}

void AesKeySchedule::Encrypt(const uint8_t in[16], uint8_t out[16]) const {
  if (AesInstructionsInUse()) {
    AesEncryptWithAesInstructions(roundKeyBytes_, rounds_, in, out);
    return;
  }
  const uint32_t *rk = roundKeys_;
  uint32_t s0 = LoadBe32(in) ^ rk[0], s1 = LoadBe32(in + 4) ^ rk[1];
  uint32_t s2 = LoadBe32(in + 8) ^ rk[2], s3 = LoadBe32(in + 12) ^ rk[3];
  for (int round = 1; round < rounds_; ++round) {
    rk += 4;
    // Each output column takes its four bytes from four successive input columns, which performs
    // ShiftRows. The t values stay separate until all four are done, since each needs the old s0
    // to s3.
    const uint32_t t0 =
        kTe[0][s0 >> 24] ^ kTe[1][(s1 >> 16) & 0xff] ^ kTe[2][(s2 >> 8) & 0xff] ^ kTe[3][s3 & 0xff] ^ rk[0];
    const uint32_t t1 =
        kTe[0][s1 >> 24] ^ kTe[1][(s2 >> 16) & 0xff] ^ kTe[2][(s3 >> 8) & 0xff] ^ kTe[3][s0 & 0xff] ^ rk[1];
    const uint32_t t2 =
        kTe[0][s2 >> 24] ^ kTe[1][(s3 >> 16) & 0xff] ^ kTe[2][(s0 >> 8) & 0xff] ^ kTe[3][s1 & 0xff] ^ rk[2];
    const uint32_t t3 =
        kTe[0][s3 >> 24] ^ kTe[1][(s0 >> 16) & 0xff] ^ kTe[2][(s1 >> 8) & 0xff] ^ kTe[3][s2 & 0xff] ^ rk[3];
    s0 = t0;
    s1 = t1;
    s2 = t2;
    s3 = t3;
  }
  rk += 4;
  // The last round has no MixColumns, so it uses the bare S-box instead of the round tables.
  auto last = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t k) {
    return (uint32_t(kSbox[a >> 24]) << 24 | uint32_t(kSbox[(b >> 16) & 0xff]) << 16 |
            uint32_t(kSbox[(c >> 8) & 0xff]) << 8 | kSbox[d & 0xff]) ^
           k;
  };
  StoreBe32(out, last(s0, s1, s2, s3, rk[0]));
  StoreBe32(out + 4, last(s1, s2, s3, s0, rk[1]));
  StoreBe32(out + 8, last(s2, s3, s0, s1, rk[2]));
  StoreBe32(out + 12, last(s3, s0, s1, s2, rk[3]));
}

void AesCfb128(const AesKeySchedule &schedule, uint8_t reg[16], const uint8_t *in, uint8_t *out, size_t n,
               bool decrypt) {
  size_t i = 0;
  // Whole blocks first: each one enciphers the register once and replaces it
  // with the ciphertext block.
  for (; i + 16 <= n; i += 16) {
    schedule.Encrypt(reg, reg);
    for (int k = 0; k < 16; ++k) {
      // The input byte is saved before out is written, so in and out may be the same buffer. The
      // register must receive ciphertext in both directions: the output when enciphering, the
      // input when deciphering.
      const uint8_t c = in[i + k];
      const uint8_t o = c ^ reg[k];
      out[i + k] = o;
      reg[k] = decrypt ? c : o;
    }
  }
  // A tail of 1 to 15 bytes uses up a whole encryption of the register but replaces only its first
  // bytes. A message split over several calls therefore matches a single call only if every part
  // but the last is a multiple of 16 bytes.
  if (i < n) {
    schedule.Encrypt(reg, reg);
    for (int k = 0; i < n; ++i, ++k) {
      const uint8_t c = in[i];
      const uint8_t o = c ^ reg[k];
      out[i] = o;
      reg[k] = decrypt ? c : o;
    }
  }
}

bool CCfbAes::Run(CryptParams *block, int32_t *error, bool decrypt) {
  if (!CheckCryptBlock(block, error)) return false;
  AesKeySchedule schedule;
  // A null input is accepted only with length 0. The key pointer is tested before Set reads
  // through it.
  if (!block->key || !block->iv || (!block->input && block->inputLength) ||
      !schedule.Set(block->key, block->keyLength)) {
    SetCryptError(error, kCryptInvalidParameter);
    return false;
  }
  CryptParams result = *block;
  if (!SetCryptOutput(&result, nullptr, block->inputLength, error)) return false;
  // block->iv is the register itself and is updated in place, so the caller's buffer must be
  // writable and afterwards holds the state for continuing the stream.
  AesCfb128(schedule, block->iv, block->input, result.output, block->inputLength, decrypt);
  block->output = result.output;
  block->outputLength = result.outputLength;
  return true;
}

bool CCfbAes::Process(CryptParams *block, int32_t *error) {
  return Run(block, error, false);
}
bool CCfbAes::Reverse(CryptParams *block, int32_t *error) {
  return Run(block, error, true);
}

}  // namespace korinexcrypt
