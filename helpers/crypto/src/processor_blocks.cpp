// SHA-1 and AES blocks with the processor's SHA and AES instructions. Each
// function is compiled for those instructions alone; nothing else in the
// library is, so it runs on processors without them.
#include "processor_blocks.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace korinexcrypt {

#if defined(__x86_64__)

// Four rounds of SHA-1 at a time: the state words A to D in one register,
// E added to the schedule words in another, the 80 schedule words made four
// at a time from the 16 of the block (sha1msg1, xor, sha1msg2).
// Round group g (rounds 4g to 4g+3) takes schedule words m[g % 4] and gives
// the words of group g + 4 their next step; the two E registers alternate.
#define KX_SHA1_GROUP(g, eNext, eOther)                                \
  eNext = _mm_sha1nexte_epu32(eNext, m[(g) % 4]);                      \
  eOther = abcd;                                                       \
  m[((g) + 1) % 4] = _mm_sha1msg2_epu32(m[((g) + 1) % 4], m[(g) % 4]); \
  abcd = _mm_sha1rnds4_epu32(abcd, eNext, (g) / 5);                    \
  m[((g) + 3) % 4] = _mm_sha1msg1_epu32(m[((g) + 3) % 4], m[(g) % 4]); \
  m[((g) + 2) % 4] = _mm_xor_si128(m[((g) + 2) % 4], m[(g) % 4]);

__attribute__((target("sha,sse4.1,ssse3"))) void Sha1BlockWithShaInstructions(uint32_t *state,
                                                                              const uint8_t *block) {
  // The message words are big-endian; the registers hold them with the
  // first word in the highest lane.
  const __m128i byteOrder = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
  __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(state)), 0x1B);
  __m128i e0 = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0), e1;
  const __m128i abcdStart = abcd, eStart = e0;
  __m128i m[4];
  for (int i = 0; i < 4; ++i)
    m[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(block + 16 * i)), byteOrder);
  // Rounds 0-11: the first schedule words come straight from the block.
  e0 = _mm_add_epi32(e0, m[0]);
  e1 = abcd;
  abcd = _mm_sha1rnds4_epu32(abcd, e0, 0);
  e1 = _mm_sha1nexte_epu32(e1, m[1]);
  e0 = abcd;
  abcd = _mm_sha1rnds4_epu32(abcd, e1, 0);
  m[0] = _mm_sha1msg1_epu32(m[0], m[1]);
  e0 = _mm_sha1nexte_epu32(e0, m[2]);
  e1 = abcd;
  abcd = _mm_sha1rnds4_epu32(abcd, e0, 0);
  m[1] = _mm_sha1msg1_epu32(m[1], m[2]);
  m[0] = _mm_xor_si128(m[0], m[2]);
  // Rounds 12-67.
  KX_SHA1_GROUP(3, e1, e0)
  KX_SHA1_GROUP(4, e0, e1)
  KX_SHA1_GROUP(5, e1, e0)
  KX_SHA1_GROUP(6, e0, e1)
  KX_SHA1_GROUP(7, e1, e0)
  KX_SHA1_GROUP(8, e0, e1)
  KX_SHA1_GROUP(9, e1, e0)
  KX_SHA1_GROUP(10, e0, e1)
  KX_SHA1_GROUP(11, e1, e0)
  KX_SHA1_GROUP(12, e0, e1)
  KX_SHA1_GROUP(13, e1, e0)
  KX_SHA1_GROUP(14, e0, e1)
  KX_SHA1_GROUP(15, e1, e0)
  KX_SHA1_GROUP(16, e0, e1)
  // Rounds 68-79: the last schedule words need no further words made.
  e1 = _mm_sha1nexte_epu32(e1, m[1]);
  e0 = abcd;
  m[2] = _mm_sha1msg2_epu32(m[2], m[1]);
  abcd = _mm_sha1rnds4_epu32(abcd, e1, 3);
  m[3] = _mm_xor_si128(m[3], m[1]);
  e0 = _mm_sha1nexte_epu32(e0, m[2]);
  e1 = abcd;
  m[3] = _mm_sha1msg2_epu32(m[3], m[2]);
  abcd = _mm_sha1rnds4_epu32(abcd, e0, 3);
  e1 = _mm_sha1nexte_epu32(e1, m[3]);
  e0 = abcd;
  abcd = _mm_sha1rnds4_epu32(abcd, e1, 3);
  // The block's result is added to the state it started from.
  e0 = _mm_sha1nexte_epu32(e0, eStart);
  abcd = _mm_add_epi32(abcd, abcdStart);
  _mm_storeu_si128(reinterpret_cast<__m128i *>(state), _mm_shuffle_epi32(abcd, 0x1B));
  state[4] = static_cast<uint32_t>(_mm_extract_epi32(e0, 3));
}

#undef KX_SHA1_GROUP

__attribute__((target("aes,sse2"))) void AesEncryptWithAesInstructions(const uint8_t *roundKeys, int rounds,
                                                                       const uint8_t in[16],
                                                                       uint8_t out[16]) {
  const auto *keys = reinterpret_cast<const __m128i *>(roundKeys);
  __m128i s = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(in)), _mm_loadu_si128(keys));
  for (int round = 1; round < rounds; ++round) s = _mm_aesenc_si128(s, _mm_loadu_si128(keys + round));
  s = _mm_aesenclast_si128(s, _mm_loadu_si128(keys + rounds));
  _mm_storeu_si128(reinterpret_cast<__m128i *>(out), s);
}

#else

void Sha1BlockWithShaInstructions(uint32_t *, const uint8_t *) {}
void AesEncryptWithAesInstructions(const uint8_t *, int, const uint8_t *, uint8_t *) {}

#endif

}  // namespace korinexcrypt
