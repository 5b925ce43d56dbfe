// DES (FIPS 46-3) on one 8-byte block, and the type-2 session class. The
// permutations run through byte-indexed lookup tables and the S-boxes through
// combined S-box and P-permutation tables, all built once from the standard's
// tables.
#include <cstring>

#include "crypto/ciphers.h"
#include "words.h"

namespace korinexcrypt {

namespace {

// Bit numbers count from 1 at the most significant bit, as the standard does.
const uint8_t kIp[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                         62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                         57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                         61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};
// Applied to the joined S-box outputs; DesTables folds it into sp, so Crypt never runs it as a
// separate step.
const uint8_t kP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                        2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
// Leaves out bits 8, 16, up to 64, the parity bits, so they have no effect on the schedule.
const uint8_t kPc1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
                          35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
                          46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
// Picks 48 of the 56 bits of C||D for each round's subkey.
const uint8_t kPc2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                          26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                          51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
// The shifts add up to 28, so after sixteen rounds both halves are back where they started.
const uint8_t kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
// Each box is four rows of sixteen values, addressed as row * 16 + column.
const uint8_t kS[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8, 3, 10, 6, 12, 5,  9,  0,  7,  0,  15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5, 3, 8,  4, 1,  14, 8,  13, 6,  2,  11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2, 4, 9,  1, 7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8,  14, 6,  11, 3,  4, 9,  7,  2, 13, 12, 0,  5,  10, 3,  13, 4,  7, 15, 2,
     8,  14, 12, 0,  1,  10, 6,  9, 11, 5,  0, 14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,
     9,  3,  2,  15, 13, 8,  10, 1, 3,  15, 4, 2,  11, 6,  7,  12, 0,  5,  14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7, 11, 4,  2,  8,  13, 7, 0,  9, 3, 4,
     6,  10, 2,  8,  5, 14, 12, 11, 15, 1,  13, 6, 4,  9,  8,  15, 3,  0, 11, 1, 2, 12,
     5,  10, 14, 7,  1, 10, 13, 0,  6,  9,  8,  7, 4,  15, 14, 3,  11, 5, 2,  12},
    {7, 13, 14, 3, 0, 6,  9, 10, 1,  2, 8,  5, 11, 12, 4,  15, 13, 8,  11, 5, 6, 15,
     0, 3,  4,  7, 2, 12, 1, 10, 14, 9, 10, 6, 9,  0,  12, 11, 7,  13, 15, 1, 3, 14,
     5, 2,  8,  4, 3, 15, 0, 6,  10, 1, 13, 8, 9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4, 1,  7,  10, 11, 6, 8, 5,  3, 15, 13, 0,  14, 9,  14, 11, 2,  12, 4,  7,
     13, 1,  5, 0,  15, 10, 3,  9, 8, 6,  4, 2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,
     6,  3,  0, 14, 11, 8,  12, 7, 1, 14, 2, 13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6, 8,  0, 13, 3,  4,  14, 7,  5, 11, 10, 15, 4, 2, 7, 12,
     9,  5,  6,  1,  13, 14, 0, 11, 3, 8,  9,  14, 15, 5,  2, 8,  12, 3,  7, 0, 4, 10,
     1,  13, 11, 6,  4,  3,  2, 12, 9, 5,  15, 10, 11, 14, 1, 7,  6,  0,  8, 13},
    {4, 11, 2,  14, 15, 0,  8,  13, 3, 12, 9,  7, 5,  10, 6,  1,  13, 0,  11, 7,  4, 9,
     1, 10, 14, 3,  5,  12, 2,  15, 8, 6,  1,  4, 11, 13, 12, 3,  7,  14, 10, 15, 6, 8,
     0, 5,  9,  2,  6,  11, 13, 8,  1, 4,  10, 7, 9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2, 8,  4, 6, 15, 11, 1,  10, 9,  3, 14, 5,  0,  12, 7,  1,  15, 13, 8, 10, 3,
     7,  4, 12, 5, 6, 11, 0,  14, 9,  2,  7, 11, 4,  1,  9,  12, 14, 2,  0,  6, 10, 13,
     15, 3, 5,  8, 2, 1,  14, 7,  4,  10, 8, 13, 15, 12, 9,  0,  3,  5,  6,  11}};

// out bit i (1-based from the top of an outBits-wide value) = in bit table[i-1]
// of a value of InBytes whole bytes; built as one 256-entry table per input byte.
template <size_t InBytes>
void BuildByteTables(uint64_t (*tables)[256], const uint8_t *table, int outBits) {
  for (size_t b = 0; b < InBytes; ++b) {
    for (int v = 0; v < 256; ++v) {
      uint64_t out = 0;
      for (int i = 0; i < outBits; ++i) {
        const int src = table[i] - 1;  // 0-based from the top of the input
        const int byte = src / 8, bit = 7 - src % 8;
        // Sets an output bit only in the table of the byte that holds its source. For the first
        // entry of kIp, 58, src is 57, so bit 6 of input byte 7 supplies output bit 63.
        if (size_t(byte) == b && ((v >> bit) & 1)) out |= uint64_t(1) << (outBits - 1 - i);
      }
      tables[b][v] = out;
    }
  }
}

// Everything derived from the standard's tables, built in the constructor and read-only
// afterwards. The 64-bit and 56-bit permutations become byte lookups whose results are joined with
// or.
struct DesTables {
  uint64_t ip[8][256];
  uint64_t fp[8][256];
  uint64_t pc1[8][256];
  uint64_t pc2[7][256];  // indexed by the bytes of the 56-bit C||D value
  uint32_t sp[8][64];

  DesTables() {
    uint8_t fpTable[64];
    // Inverts the initial permutation: kIp[0] = 58 says input bit 58 goes to place 1, so
    // fpTable[57] = 1 sends it back.
    for (int i = 0; i < 64; ++i) fpTable[kIp[i] - 1] = uint8_t(i + 1);
    BuildByteTables<8>(ip, kIp, 64);
    BuildByteTables<8>(fp, fpTable, 64);
    BuildByteTables<8>(pc1, kPc1, 56);
    BuildByteTables<7>(pc2, kPc2, 48);
    for (int g = 0; g < 8; ++g) {
      for (int six = 0; six < 64; ++six) {
        // The outer two of the six bits choose the row and the inner four the column. For 011011
        // in the first box the row is 1 and the column 13, which gives 5.
        const int row = ((six >> 4) & 2) | (six & 1);
        const int col = (six >> 1) & 15;
        // Places the four-bit result where box g stands in the 32-bit word, the first box at the
        // top, so that P can be applied right away.
        const uint32_t s = uint32_t(kS[g][row * 16 + col]) << (28 - 4 * g);
        uint32_t p = 0;
        for (int i = 0; i < 32; ++i)
          if ((s >> (32 - kP[i])) & 1) p |= 1u << (31 - i);
        sp[g][six] = p;
      }
    }
  }
};

// Built on the first call; C++ makes the initialisation of a local static run once even when
// several threads arrive together.
const DesTables &Tables() {
  static const DesTables tables;
  return tables;
}

// Each output bit comes from exactly one input byte, so the eight partial results never overlap
// and or joins them.
inline uint64_t Permute8(const uint64_t (*t)[256], const uint8_t *in) {
  return t[0][in[0]] | t[1][in[1]] | t[2][in[2]] | t[3][in[3]] | t[4][in[4]] | t[5][in[5]] | t[6][in[6]] |
         t[7][in[7]];
}

}  // namespace

void DesKeySchedule::Set(const uint8_t key[8]) {
  const DesTables &t = Tables();
  const uint64_t cd = Permute8(t.pc1, key);
  // The upper 28 bits of the permuted key are C, the lower 28 are D.
  uint32_t c = uint32_t(cd >> 28) & 0x0fffffff, d = uint32_t(cd) & 0x0fffffff;
  for (int round = 0; round < 16; ++round) {
    const int s = kShifts[round];
    // Rotates within 28 bits; without the mask, bits shifted past the top would spill into the
    // next step.
    c = ((c << s) | (c >> (28 - s))) & 0x0fffffff;
    d = ((d << s) | (d >> (28 - s))) & 0x0fffffff;
    const uint64_t joined = uint64_t(c) << 28 | d;
    uint64_t k = 0;
    for (int b = 0; b < 7; ++b) k |= t.pc2[b][(joined >> (48 - 8 * b)) & 0xff];
    // Splits the 48-bit subkey into eight six-bit groups, the first from the top, so that Crypt
    // can xor each one directly into an S-box index.
    for (int g = 0; g < 8; ++g) subkeys_[round][g] = uint8_t((k >> (42 - 6 * g)) & 0x3f);
  }
}

void DesKeySchedule::Crypt(const uint8_t in[8], uint8_t out[8], bool decrypt) const {
  const DesTables &t = Tables();
  const uint64_t x = Permute8(t.ip, in);
  uint32_t l = uint32_t(x >> 32), r = uint32_t(x);
  for (int round = 0; round < 16; ++round) {
    // Deciphering is the same network with the subkeys taken in reverse order.
    const uint8_t *k = subkeys_[decrypt ? 15 - round : round];
    // The rotations replace the expansion table: rotating by 5 leaves bits 32, 1, 2, 3, 4, 5 of r
    // in the low six places, and each further group starts four bits later. The sp entries occupy
    // separate bits, so or joins them.
    const uint32_t f = t.sp[0][(Rotl(r, 5) & 0x3f) ^ k[0]] | t.sp[1][(Rotl(r, 9) & 0x3f) ^ k[1]] |
                       t.sp[2][(Rotl(r, 13) & 0x3f) ^ k[2]] | t.sp[3][(Rotl(r, 17) & 0x3f) ^ k[3]] |
                       t.sp[4][(Rotl(r, 21) & 0x3f) ^ k[4]] | t.sp[5][(Rotl(r, 25) & 0x3f) ^ k[5]] |
                       t.sp[6][(Rotl(r, 29) & 0x3f) ^ k[6]] | t.sp[7][(Rotl(r, 1) & 0x3f) ^ k[7]];
    const uint32_t next = l ^ f;
    l = r;
    r = next;
  }
  uint8_t pre[8];
  for (int i = 0; i < 4; ++i) {
    // The halves go out as r then l, undoing the last round's swap. The reversed subkeys undo the
    // cipher only with this order.
    pre[i] = uint8_t(r >> (24 - 8 * i));
    pre[4 + i] = uint8_t(l >> (24 - 8 * i));
  }
  const uint64_t y = Permute8(t.fp, pre);
  // in was read completely before the rounds, so out may be the same buffer.
  for (int i = 0; i < 8; ++i) out[i] = uint8_t(y >> (56 - 8 * i));
}

bool CCbcDes::Run(CryptParams *block, int32_t *error, bool decrypt) {
  // One block per call; lengths and the size field are not consulted, but
  // pointers that cannot hold a block are refused rather than read.
  if (!block->key || !block->input) {
    SetCryptError(error, kCryptInvalidParameter);
    return false;
  }
  // The schedule is rebuilt from the block's key on every call, so one session can use a different
  // key each time.
  schedule_.Set(block->key);
  uint8_t out[8];
  if (decrypt)
    schedule_.Decrypt(block->input, out);
  else
    schedule_.Encrypt(block->input, out);
  // The result is copied into a new 8-byte buffer that the caller frees with CryptFreeOutput; the
  // input is not modified.
  return SetCryptOutput(block, out, sizeof out, error);
}

bool CCbcDes::Process(CryptParams *block, int32_t *error) {
  return Run(block, error, false);
}
bool CCbcDes::Reverse(CryptParams *block, int32_t *error) {
  return Run(block, error, true);
}

}  // namespace korinexcrypt
