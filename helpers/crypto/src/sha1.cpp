// SHA-1 (FIPS 180-1), the type-3 session class and the key localisation.
#include <cstring>

#include "crypto/hashes.h"
#include "crypto/processor.h"
#include "hash_blocks.h"
#include "processor_blocks.h"
#include "words.h"

namespace korinexcrypt {

// Loads the starting state that SHA-1 prescribes and zeroes the byte count, which is all a new
// message needs. buffer_ keeps its old bytes.
void Sha1Context::Init() {
  state_[0] = 0x67452301u;
  state_[1] = 0xefcdab89u;
  state_[2] = 0x98badcfeu;
  state_[3] = 0x10325476u;
  state_[4] = 0xc3d2e1f0u;
  bytes_ = 0;
}

// The message schedule is kept in a 16-word ring, which is what the 80-word
// schedule reduces to when each word is computed just before its round.
#define SHA1_W(i) \
  (w[(i)&15] = Rotl(w[((i) + 13) & 15] ^ w[((i) + 8) & 15] ^ w[((i) + 2) & 15] ^ w[(i)&15], 1))
// Rounds 0 to 15 read w[i] straight from the block, so this form is valid only while i is below
// 16. The expression ((b & (c ^ d)) ^ d) picks c where a bit of b is set and d where it is clear.
#define SHA1_R0(a, b, c, d, e, i)                             \
  e += ((b & (c ^ d)) ^ d) + w[i] + 0x5a827999u + Rotl(a, 5); \
  b = Rotl(b, 30);
// Same mixing as R0, but SHA1_W(i) overwrites a ring slot as it is read. Round 16 stores
// Rotl(w[13] ^ w[8] ^ w[2] ^ w[0], 1) in w[0]. SHA1_W must therefore be expanded once per round,
// with the rounds in ascending order.
#define SHA1_R1(a, b, c, d, e, i)                                  \
  e += ((b & (c ^ d)) ^ d) + SHA1_W(i) + 0x5a827999u + Rotl(a, 5); \
  b = Rotl(b, 30);
#define SHA1_R2(a, b, c, d, e, i)                          \
  e += (b ^ c ^ d) + SHA1_W(i) + 0x6ed9eba1u + Rotl(a, 5); \
  b = Rotl(b, 30);
// Majority function: a result bit is set where at least two of b, c and d have it set.
#define SHA1_R3(a, b, c, d, e, i)                                        \
  e += (((b | c) & d) | (b & c)) + SHA1_W(i) + 0x8f1bbcdcu + Rotl(a, 5); \
  b = Rotl(b, 30);
#define SHA1_R4(a, b, c, d, e, i)                          \
  e += (b ^ c ^ d) + SHA1_W(i) + 0xca62c1d6u + Rotl(a, 5); \
  b = Rotl(b, 30);
// Renames the variables from round to round instead of moving their values. After five rounds each
// letter is back in its own role, so groups can follow one another with i advanced by 5.
#define SHA1_FIVE(R, i)      \
  R(a, b, c, d, e, (i));     \
  R(e, a, b, c, d, (i) + 1); \
  R(d, e, a, b, c, (i) + 2); \
  R(c, d, e, a, b, (i) + 3); \
  R(b, c, d, e, a, (i) + 4);

namespace {

// One 64-byte block into the state words.
void Sha1Block(uint32_t *state, const uint8_t *p) {
  uint32_t w[16];
  for (int i = 0; i < 16; ++i) w[i] = LoadBe32(p + 4 * i);
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
  // The change from R0 to R1 falls at round 16, inside a group of five, so rounds 15 to 19 are
  // written out singly with the same rotation of names.
  SHA1_FIVE(SHA1_R0, 0)
  SHA1_FIVE(SHA1_R0, 5)
  SHA1_FIVE(SHA1_R0, 10)
  SHA1_R0(a, b, c, d, e, 15)
  SHA1_R1(e, a, b, c, d, 16)
  SHA1_R1(d, e, a, b, c, 17)
  SHA1_R1(c, d, e, a, b, 18)
  SHA1_R1(b, c, d, e, a, 19)
  SHA1_FIVE(SHA1_R2, 20)
  SHA1_FIVE(SHA1_R2, 25)
  SHA1_FIVE(SHA1_R2, 30)
  SHA1_FIVE(SHA1_R2, 35)
  SHA1_FIVE(SHA1_R3, 40)
  SHA1_FIVE(SHA1_R3, 45)
  SHA1_FIVE(SHA1_R3, 50)
  SHA1_FIVE(SHA1_R3, 55)
  SHA1_FIVE(SHA1_R4, 60)
  SHA1_FIVE(SHA1_R4, 65)
  SHA1_FIVE(SHA1_R4, 70)
  SHA1_FIVE(SHA1_R4, 75)
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
}

}  // namespace

namespace {
// Chosen anew on each call. Both functions take the same state words and block bytes, so one
// message may pass through either.
HashBlockFunction Sha1BlockFunction() {
  return ShaInstructionsInUse() ? Sha1BlockWithShaInstructions : Sha1Block;
}
}  // namespace

void Sha1Context::Update(const uint8_t *data, size_t n) {
  FeedHashBlocks(state_, buffer_, bytes_, data, n, Sha1BlockFunction());
}

void Sha1Context::Final(uint8_t digest[kSha1DigestSize]) {
  PadHashBlocks(state_, buffer_, bytes_, Sha1BlockFunction(), true);
  // Digest bytes are big-endian whatever the host order: a state word 0x01020304 comes out as 01
  // 02 03 04.
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 4; ++j) digest[4 * i + j] = uint8_t(state_[i] >> (24 - 8 * j));
}

// A null input is accepted only with length 0, which yields the digest of the empty message. The
// context is local, so each call hashes one whole message and nothing carries over to the next.
bool CSha::Process(CryptParams *block, int32_t *error) {
  if (!CheckCryptBlock(block, error)) return false;
  if (!block->input && block->inputLength) {
    SetCryptError(error, kCryptInvalidParameter);
    return false;
  }
  uint8_t digest[kSha1DigestSize];
  Sha1Context h;
  if (block->inputLength) h.Update(block->input, block->inputLength);
  h.Final(digest);
  return SetCryptOutput(block, digest, sizeof digest, error);
}

// Unlike Process, this refuses an empty password as well as a null one.
bool CSha::PasswordToKey(CryptParams *block, int32_t *error) {
  if (!CheckCryptBlock(block, error)) return false;
  if (!block->input || block->inputLength == 0) {
    SetCryptError(error, kCryptInvalidParameter);
    return false;
  }
  uint8_t digest[kSha1DigestSize];
  PasswordToKeyDigest<Sha1Context>(block->input, block->inputLength, digest);
  return SetCryptOutput(block, digest, sizeof digest, error);
}

namespace {
// Hashes key, engine ID, key. The key is read for the last time before Final writes, so out may be
// the key buffer itself.
template <class HashContext>
void Localize(size_t n, const uint8_t *key, const uint8_t *engineId, size_t engineIdLength, uint8_t *out) {
  HashContext h;
  h.Update(key, n);
  if (engineIdLength) h.Update(engineId, engineIdLength);
  h.Update(key, n);
  h.Final(out);
}
}  // namespace

// The digest size selects the hash: the MD5 size gives MD5, and every other value falls to SHA-1,
// which writes 20 bytes to out. key must hold digestSize bytes.
void LocalizeKey(size_t digestSize, const uint8_t *key, const uint8_t *engineId, size_t engineIdLength,
                 uint8_t *out) {
  if (digestSize == kMd5DigestSize)
    Localize<Md5Context>(digestSize, key, engineId, engineIdLength, out);
  else
    Localize<Sha1Context>(digestSize, key, engineId, engineIdLength, out);
}

}  // namespace korinexcrypt
