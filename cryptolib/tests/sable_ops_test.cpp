// Sable's operations: known answers, a randomized check against OpenSSL,
// Diffie-Hellman agreement, PBKDF2, random numbers, primes and refusals.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/des.h>
#include <openssl/evp.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "prime_search.h"
#include "sable/sable.h"
#include "testsupport/hex.h"

namespace {

using Bytes = std::vector<BYTE>;

Bytes Text(const std::string &s) {
  return Bytes(s.begin(), s.end());
}

// Ties a handle to a scope, so the object is destroyed even when an ASSERT leaves the test early.
// The constructor uses EXPECT because ASSERT contains a return statement, which a constructor does
// not allow. Do not copy an Object: both copies would destroy the same handle.
struct Object {
  explicit Object(DWORD type, DWORD mode = 0) { EXPECT_EQ(SableCreate(type, mode, 0, &handle), 1); }
  ~Object() { SableDestroy(handle); }
  SABLE_HANDLE handle = nullptr;
};

// A zeroed block with the size that AES insists on (119 is refused below). Pointers and lengths a
// test does not set are therefore null and 0.
SABLE_PARAMS Block() {
  SABLE_PARAMS p{};
  p.size = 120;
  return p;
}

// Copies the output before giving the buffer back. Freeing clears p.output but leaves the inputs
// alone, so callers can use the same block for their next call.
Bytes Take(SABLE_PARAMS &p) {
  Bytes out(p.output, p.output + p.outputLength);
  EXPECT_EQ(SableFreeDescriptor(&p.output), 1);
  EXPECT_EQ(p.output, nullptr);
  return out;
}

using Export = int (*)(SABLE_HANDLE, SABLE_PARAMS *);

// Runs an export; returns the output or, on failure, nothing and the code.
Bytes Call(Export fn, SABLE_HANDLE h, SABLE_PARAMS &p, int *error = nullptr) {
  const int ok = fn(h, &p);
  // The code must be fetched before Take, whose SableFreeDescriptor call sets the last error back
  // to 0.
  if (error) *error = SableGetLastError();
  // An empty result can stand for a failure, so tests that expect a refusal also check the error
  // code.
  if (!ok) return {};
  EXPECT_EQ(SableGetLastError(), 0);
  return Take(p);
}

TEST(SableOps, DigestsAndPasswordToKey) {
  Object md5(SABLE_TYPE_MD5), sha(SABLE_TYPE_SHA1);
  const Bytes abc = Text("abc");
  SABLE_PARAMS p = Block();
  p.input = abc.data();
  p.inputLength = 3;
  EXPECT_EQ(Call(SableEncrypt, md5.handle, p), kxtest::HexBytes("900150983cd24fb0d6963f7d28e17f72"));
  EXPECT_EQ(Call(SableEncrypt, sha.handle, p), kxtest::HexBytes("a9993e364706816aba3e25717850c26c9cd0d89d"));
  // The password and both keys are the well-known example of RFC 3414, taken before the key is
  // localized to an engine.
  const Bytes password = Text("maplesyrup");
  p.input = password.data();
  p.inputLength = uint32_t(password.size());
  EXPECT_EQ(Call(SablePassword2Key, md5.handle, p), kxtest::HexBytes("9fd9e9ce2eefe8ee2b4e8fd37572d4c7"));
  EXPECT_EQ(Call(SablePassword2Key, sha.handle, p),
            kxtest::HexBytes("9fb5cc0381497b3793528939ff788d5d79145211"));
  // The pointer still refers to the password, so it is the zero length alone that is refused.
  p.inputLength = 0;
  int error = 0;
  EXPECT_TRUE(Call(SablePassword2Key, sha.handle, p, &error).empty());
  EXPECT_EQ(error, SABLE_ERROR_PARAMETER);
}

TEST(SableOps, OperationsATypeDoesNotProvide) {
  Object md5(SABLE_TYPE_MD5), sha(SABLE_TYPE_SHA1), dh(SABLE_TYPE_DH);
  SABLE_PARAMS p = Block();
  // The output field points at a local variable that the library did not allocate. Calls that do
  // no work must neither replace nor free it, and the exports are called directly because Take
  // would try to free it.
  BYTE marker = 0;
  p.output = &marker;
  p.outputLength = 77;
  // MD5 answers Decrypt with success and changes nothing, while SHA-1 below reports the operation
  // as not provided.
  EXPECT_EQ(SableDecrypt(md5.handle, &p), 1);
  EXPECT_EQ(p.output, &marker);
  EXPECT_EQ(p.outputLength, 77u);
  EXPECT_EQ(SableDecrypt(sha.handle, &p), 0);
  EXPECT_EQ(SableGetLastError(), SABLE_ERROR_INTERNAL);
  EXPECT_EQ(SableEncrypt(dh.handle, &p), 0);
  EXPECT_EQ(SableGetLastError(), SABLE_ERROR_INTERNAL);
  EXPECT_EQ(SableGetPrime(md5.handle, &p), 0);
  EXPECT_EQ(SableGetLastError(), SABLE_ERROR_INTERNAL);
  EXPECT_EQ(p.output, &marker);
}

TEST(SableOps, DesKnownAnswerAndUncheckedSize) {
  Object des(SABLE_TYPE_DES);
  const Bytes key = kxtest::HexBytes("133457799BBCDFF1"), plain = kxtest::HexBytes("0123456789ABCDEF");
  // Not made with Block(): the size and key length stay 0 and the input length is 3, yet DES
  // processes one full block of 8 bytes. Key and input must therefore point to 8 readable bytes,
  // whatever the lengths say.
  SABLE_PARAMS p{};
  p.key = key.data();
  p.input = plain.data();
  p.inputLength = 3;
  const Bytes cipher = Call(SableEncrypt, des.handle, p);
  EXPECT_EQ(cipher, kxtest::HexBytes("85E813540F0AB405"));
  p.input = cipher.data();
  EXPECT_EQ(Call(SableDecrypt, des.handle, p), plain);
  // The lengths are not checked, but null key and input pointers are.
  SABLE_PARAMS missing{};
  int error = 0;
  EXPECT_TRUE(Call(SableEncrypt, des.handle, missing, &error).empty());
  EXPECT_EQ(error, SABLE_ERROR_PARAMETER);
}

TEST(SableOps, AesStreamsAcrossCallsAndMatchesOpenSsl) {
  Object aes(SABLE_TYPE_AES);
  // A fixed seed, so a failing round can be repeated.
  std::mt19937 rng(4);
  for (int round = 0; round < 60; ++round) {
    // The key size runs through 16, 24 and 32 bytes as round % 3 goes 0, 1, 2. The text has 0 to
    // 99 bytes, so lengths that are no multiple of the 16-byte block are covered too.
    Bytes key(16 + 8 * (round % 3)), iv0(16), plain(rng() % 100);
    for (auto *b : {&key, &iv0, &plain})
      for (auto &x : *b) x = BYTE(rng());
    const EVP_CIPHER *cipher = key.size() == 16   ? EVP_aes_128_cfb128()
                               : key.size() == 24 ? EVP_aes_192_cfb128()
                                                  : EVP_aes_256_cfb128();
    // CFB output is as long as its input. The 16 extra bytes are room to spare and are cut off
    // again by the resize to n.
    Bytes ref(plain.size() + 16);
    int n = 0;
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, cipher, nullptr, key.data(), iv0.data());
    EVP_EncryptUpdate(ctx, ref.data(), &n, plain.data(), int(plain.size()));
    EVP_CIPHER_CTX_free(ctx);
    ref.resize(size_t(n));
    // The library works on a copy because encryption moves the IV on in the caller's buffer.
    // Decryption needs the starting value, so the copy is set back to iv0 before it.
    Bytes iv = iv0;
    SABLE_PARAMS p = Block();
    p.key = key.data();
    p.keyLength = uint32_t(key.size());
    p.iv = iv.data();
    p.input = plain.data();
    p.inputLength = uint32_t(plain.size());
    const Bytes out = Call(SableEncrypt, aes.handle, p);
    EXPECT_EQ(out, ref);
    iv = iv0;
    p.input = out.data();
    EXPECT_EQ(Call(SableDecrypt, aes.handle, p), plain);
  }
  // Two calls of 16 bytes continue the stream; two calls of 10 do not.
  const Bytes key(16, 7), data(32, 0x33);
  // Encrypts the 32 bytes in pieces of the given size, with one IV buffer shared by all pieces.
  // For 10 the pieces are 10, 10, 10 and 2 bytes long. A piece that ends inside a 16-byte block
  // loses its place in the key stream, so the joined output differs from that of a single call.
  auto run = [&](size_t first) {
    Bytes iv(16, 1), joined;
    for (size_t offset = 0; offset < data.size(); offset += first) {
      SABLE_PARAMS p = Block();
      p.key = key.data();
      p.keyLength = 16;
      p.iv = iv.data();
      p.input = data.data() + offset;
      p.inputLength = uint32_t(std::min(first, data.size() - offset));
      const Bytes part = Call(SableEncrypt, aes.handle, p);
      joined.insert(joined.end(), part.begin(), part.end());
    }
    return joined;
  };
  EXPECT_EQ(run(16), run(32));
  EXPECT_NE(run(10), run(32));
  // Wrong key length and wrong size are refused and leave the block alone.
  Bytes iv(16, 1);
  SABLE_PARAMS bad = Block();
  bad.key = key.data();
  // 20 is none of the AES key sizes 16, 24 and 32. The buffer behind the pointer holds just 16
  // bytes, so the length has to be refused before the key is read.
  bad.keyLength = 20;
  bad.iv = iv.data();
  bad.input = data.data();
  bad.inputLength = 20;
  int error = 0;
  EXPECT_TRUE(Call(SableEncrypt, aes.handle, bad, &error).empty());
  EXPECT_EQ(error, SABLE_ERROR_PARAMETER);
  EXPECT_EQ(bad.output, nullptr);
  EXPECT_EQ(iv, Bytes(16, 1));
  // The key length is put right, so the size of 119 is the one remaining reason for refusal.
  bad.keyLength = 16;
  bad.size = 119;
  EXPECT_TRUE(Call(SableEncrypt, aes.handle, bad, &error).empty());
  EXPECT_EQ(error, SABLE_ERROR_PARAMETER);
}

TEST(SableOps, PseudoRandomSizes) {
  Object dh(SABLE_TYPE_DH);
  struct {
    int16_t bits;
    size_t bytes;
  } cases[] = {{1, 4}, {33, 8}, {1024, 128}};
  for (const auto &c : cases) {
    SABLE_PARAMS p = Block();
    p.bits = c.bits;
    const Bytes out = Call(SableGetPseudoRandom, dh.handle, p);
    EXPECT_LE(out.size(), c.bytes);
    EXPECT_GE(out.size() + 4, c.bytes);
  }
  SABLE_PARAMS zero = Block();
  int error = 0;
  EXPECT_TRUE(Call(SableGetPseudoRandom, dh.handle, zero, &error).empty());
  EXPECT_EQ(error, SABLE_ERROR_PARAMETER);
}

TEST(SableOps, Pbkdf2) {
  // The two objects differ just in their mode, and the same password must give them different
  // keys.
  Object auth(SABLE_TYPE_DH, 1), priv(SABLE_TYPE_DH, 2);
  const Bytes password = Text("the shared secret of two parties");
  SABLE_PARAMS p = Block();
  p.input = password.data();
  p.inputLength = uint32_t(password.size());
  p.bits = 128;
  const Bytes a = Call(SablePBKDF2, auth.handle, p);
  EXPECT_EQ(a.size(), 16u);
  const Bytes b = Call(SablePBKDF2, priv.handle, p);
  EXPECT_NE(a, b);
  // 167 bits hold 20 whole bytes, the same as 160 bits, and are accepted. 136 bits are 17 bytes, a
  // key size that is refused.
  p.bits = 167;
  EXPECT_EQ(Call(SablePBKDF2, auth.handle, p).size(), 20u);
  p.bits = 136;
  int error = 0;
  EXPECT_TRUE(Call(SablePBKDF2, auth.handle, p, &error).empty());
  EXPECT_EQ(error, SABLE_ERROR_PARAMETER);

  // A password longer than 20 bytes enters the keyed hash as its digest.
  const Bytes longer = Text("twenty-one characters");
  // 21 is the shortest length that is replaced by its digest. Standard HMAC-SHA1 does this just
  // for keys above its 64-byte block, so passwords of 21 to 64 bytes give results that differ from
  // standard PBKDF2.
  ASSERT_EQ(longer.size(), 21u);
  unsigned char digest[20];
  unsigned int n = 0;
  EVP_Digest(longer.data(), longer.size(), digest, &n, EVP_sha1(), nullptr);
  SABLE_PARAMS q = Block();
  q.bits = 160;
  q.input = longer.data();
  q.inputLength = 21;
  const Bytes fromLong = Call(SablePBKDF2, auth.handle, q);
  q.input = digest;
  q.inputLength = 20;
  EXPECT_EQ(Call(SablePBKDF2, auth.handle, q), fromLong);
  // The digest must not be written over the caller's password.
  EXPECT_EQ(longer, Text("twenty-one characters"));

  // A short password gives the standard PBKDF2-HMAC-SHA1 result.
  const Bytes shortPassword = Text("secret");
  unsigned char ref[20];
  // The salt and the 500 rounds are those of the object with mode 1. The 6-byte password is short
  // enough to enter the hash unchanged, so OpenSSL's result can serve as reference.
  const unsigned char salt[4] = {0x98, 0xdf, 0xb5, 0xac};
  PKCS5_PBKDF2_HMAC_SHA1("secret", 6, salt, 4, 500, 20, ref);
  q.input = shortPassword.data();
  q.inputLength = 6;
  EXPECT_EQ(Call(SablePBKDF2, auth.handle, q), Bytes(ref, ref + 20));
}

TEST(SableOps, DiffieHellmanAgreementAndRefusals) {
  Object dh(SABLE_TYPE_DH);
  const Bytes prime = kxtest::HexBytes(kxtest::kOakleyGroup2Prime);
  Bytes priv[2], pub[2];
  for (int side = 0; side < 2; ++side) {
    SABLE_PARAMS r = Block();
    r.bits = 1024;
    priv[side] = Call(SableGetPseudoRandom, dh.handle, r);
    SABLE_PARAMS p = Block();
    // The public value needs a positive bit count, and 1 is enough. The prime travels in the iv
    // field and the private number in the input field; the cast is there because iv is a pointer
    // to writable bytes.
    p.bits = 1;
    p.generator = 2;
    p.iv = const_cast<BYTE *>(prime.data());
    p.ivLength = uint32_t(prime.size());
    p.input = priv[side].data();
    p.inputLength = uint32_t(priv[side].size());
    pub[side] = Call(SableGenDHPublic, dh.handle, p);
    ASSERT_FALSE(pub[side].empty());
  }
  Bytes secret[2];
  for (int side = 0; side < 2; ++side) {
    SABLE_PARAMS p = Block();
    p.bits = 1024;
    // Deliberately not the 2 used for the public values: the secret is the other side's public
    // value raised to the own private number, so the generator has no part in it.
    p.generator = 5;
    p.iv = const_cast<BYTE *>(prime.data());
    p.ivLength = uint32_t(prime.size());
    p.input = priv[side].data();
    p.inputLength = uint32_t(priv[side].size());
    p.key = pub[1 - side].data();
    p.keyLength = uint32_t(pub[1 - side].size());
    secret[side] = Call(SableGenDHSharedSecret, dh.handle, p);
  }
  // Needed beside the comparison, because two failed calls would both return nothing and compare
  // equal.
  EXPECT_FALSE(secret[0].empty());
  EXPECT_EQ(secret[0], secret[1]);

  const Bytes one = {1};
  struct {
    int16_t bits;
    DWORD generator;
  } bad[] = {{1024, 1}, {0, 2}};
  for (const auto &c : bad) {
    SABLE_PARAMS p = Block();
    p.bits = c.bits;
    p.generator = c.generator;
    p.iv = const_cast<BYTE *>(prime.data());
    p.ivLength = uint32_t(prime.size());
    p.input = one.data();
    p.inputLength = 1;
    int error = 0;
    EXPECT_TRUE(Call(SableGenDHPublic, dh.handle, p, &error).empty());
    EXPECT_EQ(error, SABLE_ERROR_PARAMETER);
    EXPECT_EQ(p.output, nullptr);
  }
  // Numbers longer than 2,048 bytes and a missing prime are refused.
  const Bytes huge(2049, 0xFF);
  SABLE_PARAMS p = Block();
  p.bits = 8;
  p.generator = 2;
  p.iv = const_cast<BYTE *>(huge.data());
  p.ivLength = uint32_t(huge.size());
  p.input = one.data();
  p.inputLength = 1;
  int error = 0;
  EXPECT_TRUE(Call(SableGenDHPublic, dh.handle, p, &error).empty());
  EXPECT_EQ(error, SABLE_ERROR_PARAMETER);
  p.iv = nullptr;
  // With no prime behind the pointer, this huge length must be refused before anything is
  // allocated or read by it.
  p.ivLength = 4000000000u;
  EXPECT_TRUE(Call(SableGenDHPublic, dh.handle, p, &error).empty());
  EXPECT_EQ(error, SABLE_ERROR_PARAMETER);
}

TEST(SableOps, GetPrimeWritesMarkersAndReturnsAPrime) {
  Object dh(SABLE_TYPE_DH);
  SABLE_PARAMS p = Block();
  p.bits = 96;
  // Capturing has to start before the call, since the markers go to standard output while the
  // search runs.
  testing::internal::CaptureStdout();
  ASSERT_EQ(SableGetPrime(dh.handle, &p), 1);
  const std::string printed = testing::internal::GetCapturedStdout();
  const Bytes prime = Take(p);
  EXPECT_EQ(prime.size() % 4, 0u);
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(printed.back(), '!');
  // The first character other than '@' must be the last one, so the output is a possibly empty run
  // of '@' and one '!'. For "@@@!" both sides are 3.
  EXPECT_EQ(printed.find_first_not_of('@'), printed.size() - 1);
  // The prime comes out with its least significant byte first, hence the little-endian conversion.
  BIGNUM *bn = BN_lebin2bn(prime.data(), int(prime.size()), nullptr);
  EXPECT_EQ(BN_check_prime(bn, nullptr, nullptr), 1);
  BN_free(bn);
}

using KxSnmpCrypt::CBigInt;

TEST(SablePrimeSearch, Cases) {
  CBigInt search, result;
  // A prime start is never returned itself.
  const CBigInt prime = CBigInt::FromWords({4294967291u});
  ASSERT_TRUE(KxSnmpCrypt::FindPrime(search, 0, result, &prime));
  EXPECT_GT(CBigInt::CompareMagnitude(result, prime), 0);
  // An even start 2m searches 2m + 3, 2m + 5, ...: 2m = 4294967290 finds
  // 4294967311 (the next prime above 2^32 - 5 is 2^32 + 15).
  const CBigInt even = CBigInt::FromWords({4294967290u});
  // The first candidate is 2m + 3 = 2^32 - 3. The prime 2m + 1 = 2^32 - 5 is passed over, which is
  // why the answer is 2^32 + 15.
  ASSERT_TRUE(KxSnmpCrypt::FindPrime(search, 0, result, &even));
  // Words are stored least significant first: 15 + 1 * 2^32 = 4294967311.
  EXPECT_EQ(result.Words(), (std::vector<uint32_t>{15u, 1u}));
  // 2^32 - 1 yields 2^32 + 15, a two-word value.
  const CBigInt top = CBigInt::FromWords({0xFFFFFFFFu});
  ASSERT_TRUE(KxSnmpCrypt::FindPrime(search, 0, result, &top));
  EXPECT_EQ(result.Words(), (std::vector<uint32_t>{15u, 1u}));
  // Starts up to 6991 only meet small primes or their multiples.
  for (uint32_t start : {1u, 100u, 6991u}) {
    const CBigInt s = CBigInt::FromWords({start});
    EXPECT_FALSE(KxSnmpCrypt::FindPrime(search, 0, result, &s)) << start;
  }
  // No prime within 1,200 above the start: 1425172824437699411 is a prime
  // followed by 1,475 composites.
  const uint64_t gapPrime = 1425172824437699411ull;
  // Starts one above the prime and splits the 64-bit value into its low word, then its high word.
  // The 1,475 composites reach beyond the 1,200 numbers searched, so the search must give up.
  const CBigInt inGap = CBigInt::FromWords({uint32_t(gapPrime + 1), uint32_t((gapPrime + 1) >> 32)});
  EXPECT_FALSE(KxSnmpCrypt::FindPrime(search, 0, result, &inGap));
  // The gap after 31,397 holds 71 composites; the search crosses it.
  const CBigInt gapStart = CBigInt::FromWords({31397u});
  ASSERT_TRUE(KxSnmpCrypt::FindPrime(search, 0, result, &gapStart));
  EXPECT_EQ(result.Words(), std::vector<uint32_t>{31469u});
  // A second search on the same object gives what a fresh object gives.
  CBigInt fresh, freshResult;
  // The other object has been through successful and failed searches by now. Equal results from
  // the same start show that none of them left anything behind that affects the next.
  ASSERT_TRUE(KxSnmpCrypt::FindPrime(fresh, 0, freshResult, &top));
  ASSERT_TRUE(KxSnmpCrypt::FindPrime(search, 0, result, &top));
  EXPECT_EQ(result.Words(), freshResult.Words());
}

}  // namespace
