// Big integers, modular exponentiation, primes and Diffie-Hellman: fixed
// cases, RFC 2409 groups and randomized checks against OpenSSL's BIGNUM.
#include <gtest/gtest.h>
#include <openssl/bn.h>

#include <cstdio>
#include <memory>

#include "crypto_test_util.h"

using namespace korinexcrypt;
using namespace cryptotest;

namespace {

using BnPtr = std::unique_ptr<BIGNUM, decltype(&BN_free)>;

// Passes the value across as unsigned big-endian bytes, so the BIGNUM is never negative. The
// returned pointer owns it and frees it.
BnPtr ToBn(const CBigInt &x) {
  const Bytes be = x.ToBytesBE();
  return BnPtr(BN_bin2bn(be.data(), int(be.size()), nullptr), &BN_free);
}

// BN_num_bytes is 0 for zero, so a zero arrives here as an empty byte string. Tests turn the
// result back into bytes with ToBytesBE, which puts both sides of a comparison in the same form.
CBigInt FromBn(const BIGNUM *b) {
  Bytes be(size_t(BN_num_bytes(b)));
  BN_bn2bin(b, be.data());
  return CBigInt::FromBytesBE(be.data(), be.size());
}

// Draws 1 to maxBytes random bytes. Leading zero bytes and a value of zero are possible, so
// callers that divide by the result must check it first.
CBigInt RandomValue(std::mt19937 &rng, size_t maxBytes) {
  const Bytes b = RandomBytes(rng, 1 + rng() % maxBytes);
  return CBigInt::FromBytesBE(b.data(), b.size());
}

// Keeps a Diffie-Hellman session open for the length of a scope. A failed create is recorded as a
// test failure but does not stop the test.
struct DhSession {
  explicit DhSession(uint32_t selector = 0) {
    int32_t err = 0;
    EXPECT_EQ(CryptCreateSession(kCryptDiffieHellman, selector, 0, &id, &err), 1);
  }
  ~DhSession() {
    int32_t err = 0;
    CryptCloseSession(uint32_t(id), &err);
  }
  int32_t id = -1;
};

// The fixed seed makes a failing round repeatable. Dividends reach 80 bytes and divisors 40, so
// quotients often span several words.
TEST(BigInt, ArithmeticAgainstOpenSsl) {
  std::mt19937 rng(11);
  BN_CTX *ctx = BN_CTX_new();
  for (int i = 0; i < 200; ++i) {
    const CBigInt a = RandomValue(rng, 80), b = RandomValue(rng, 40);
    auto ba = ToBn(a), bb = ToBn(b);
    BnPtr r(BN_new(), &BN_free), q(BN_new(), &BN_free);
    BN_mul(r.get(), ba.get(), bb.get(), ctx);
    EXPECT_EQ(CBigInt::Multiply(a, b).ToBytesBE(), CBigInt(FromBn(r.get())).ToBytesBE());
    BN_add(r.get(), ba.get(), bb.get());
    EXPECT_EQ(CBigInt::Add(a, b).ToBytesBE(), FromBn(r.get()).ToBytesBE());
    // Zero has no quotient to compare; the refusal of a zero divisor is checked in the next test.
    if (b.IsZero()) continue;
    // r held the sum until here and is now reused for the remainder.
    BN_div(q.get(), r.get(), ba.get(), bb.get(), ctx);
    CBigInt cq, cr;
    ASSERT_TRUE(CBigInt::DivMod(a, b, &cq, &cr));
    EXPECT_EQ(cq.ToBytesBE(), FromBn(q.get()).ToBytesBE());
    EXPECT_EQ(cr.ToBytesBE(), FromBn(r.get()).ToBytesBE());
    EXPECT_EQ(a.ModSmall(8191), BN_mod_word(ba.get(), 8191));
  }
  BN_CTX_free(ctx);
}

TEST(BigInt, ShiftsSubtractionAndInverse) {
  // Words are listed least significant first, so this is 0x0123456789abcdef.
  const CBigInt x = CBigInt::FromWords({0x89abcdefu, 0x01234567u});
  // 36 bits is one whole word and 4 bits more, which exercises both the word move and the carry
  // between words.
  EXPECT_EQ(x.ShiftLeft(36).ShiftRight(36).Words(), x.Words());
  // Shifting out every bit leaves a single zero word, not an empty list.
  EXPECT_EQ(x.ShiftRight(64).Words(), std::vector<uint32_t>{0});
  // 5 - 9 is held as magnitude 4 with sign -1. Mod then brings it into the range of the modulus:
  // -4 + 7 = 3.
  const CBigInt d = CBigInt::Subtract(CBigInt(5), CBigInt(9));
  EXPECT_EQ(d.Sign(), -1);
  EXPECT_EQ(d.Words(), std::vector<uint32_t>{4});
  EXPECT_EQ(d.Mod(CBigInt(7)).Words(), std::vector<uint32_t>{3});
  CBigInt inv;
  // 3 * 4 = 12, which is 1 modulo 11. In the refused case below, 4 and 8 share the factor 4, so no
  // inverse exists.
  ASSERT_TRUE(CBigInt::ModInverse(CBigInt(3), CBigInt(11), inv));
  EXPECT_EQ(inv.Words(), std::vector<uint32_t>{4});
  EXPECT_FALSE(CBigInt::ModInverse(CBigInt(4), CBigInt(8), inv));
  CBigInt q, r;
  // Division by zero is reported through the return value, and the remainder reads as zero
  // afterwards.
  EXPECT_FALSE(CBigInt::DivMod(x, CBigInt(0), &q, &r));
  EXPECT_EQ(r.Sign(), 0);
}

TEST(BigInt, PowModAgainstOpenSslOddAndEvenModuli) {
  std::mt19937 rng(21);
  BN_CTX *ctx = BN_CTX_new();
  for (int i = 0; i < 120; ++i) {
    const CBigInt base = RandomValue(rng, 70), e = RandomValue(rng, 40);
    CBigInt m = RandomValue(rng, 64);
    if (m.IsZero()) continue;
    // Every fourth modulus is multiplied by a power of two from 2^0 to 2^69, since a random
    // modulus seldom ends in a long run of zero bits.
    if (i % 4 == 3)  // an even modulus with a large power of two
      m = CBigInt::Multiply(m, CBigInt(1).ShiftLeft(rng() % 70));
    auto bb = ToBn(base), be = ToBn(e), bm = ToBn(m);
    BnPtr r(BN_new(), &BN_free);
    ASSERT_EQ(BN_mod_exp(r.get(), bb.get(), be.get(), bm.get(), ctx), 1);
    const CBigInt mine = CBigInt::PowMod(base, e, m);
    // OpenSSL gives 1 for 0^0 where PowMod gives 0, so zero operands are left out of the
    // comparison. PowMod has still been run on them by this point.
    if (base.IsZero() || e.IsZero()) continue;  // the fixed rules below
    EXPECT_EQ(mine.ToBytesBE(), FromBn(r.get()).ToBytesBE()) << i;
  }
  BN_CTX_free(ctx);
}

// Small enough to check by hand: 3^4 = 81 = 5 * 16 + 1, and 7^3 = 343 = 68 * 5 + 3. The moduli 12
// and 16 are even, and 0^0 is fixed at 0 while 3^0 is 1.
TEST(BigInt, PowModFixedRules) {
  EXPECT_EQ(CBigInt::PowMod(CBigInt(5), CBigInt(1), CBigInt(12)).Words(), std::vector<uint32_t>{5});
  EXPECT_EQ(CBigInt::PowMod(CBigInt(0), CBigInt(0), CBigInt(7)).Words(), std::vector<uint32_t>{0});
  EXPECT_EQ(CBigInt::PowMod(CBigInt(3), CBigInt(0), CBigInt(7)).Words(), std::vector<uint32_t>{1});
  EXPECT_EQ(CBigInt::PowMod(CBigInt(3), CBigInt(4), CBigInt(16)).Words(), std::vector<uint32_t>{1});
  EXPECT_EQ(CBigInt::PowMod(CBigInt(7), CBigInt(3), CBigInt(5)).Words(), std::vector<uint32_t>{3});
}

TEST(BigInt, PrimalityAgainstKnownValues) {
  // 2 counts as even, not prime: the table holds the odd primes only.
  const uint32_t primes[] = {3, 251, 8191, 65537, 2147483647u, 4294967291u};
  // 561 = 3 * 11 * 17 and 1105 = 5 * 13 * 17 are Carmichael numbers, which pass a plain Fermat
  // test for every base coprime to them. 4294967295 is the largest value that fits one word.
  const uint32_t composites[] = {1, 2, 4, 255, 561, 1105, 65535, 4294967295u};
  for (uint32_t p : primes) EXPECT_TRUE(CBigInt::FromWords({p}).IsPrime()) << p;
  for (uint32_t c : composites) EXPECT_FALSE(CBigInt::FromWords({c}).IsPrime()) << c;
  const Bytes oakley = HexBytes(kxtest::kOakleyGroup2Prime);
  EXPECT_TRUE(CBigInt::FromBytesBE(oakley.data(), oakley.size()).IsPrime());
  // Small primes above the table draw a base of n - 1 now and then, which
  // its lowest bit turns into n: never a reason to call them composite.
  for (uint32_t p : {257u, 263u, 8191u})
    for (int run = 0; run < 200; ++run) ASSERT_TRUE(CBigInt::FromWords({p}).IsPrime()) << p << " run " << run;
}

TEST(BigInt, PrimeSearchSkipsStartAndSievesSmallValues) {
  CBigInt search, result;
  const CBigInt prime = CBigInt::FromWords({4294967291u});
  // The start is itself prime, so a result strictly above it shows that the search excludes its
  // starting point.
  ASSERT_TRUE(search.FindPrime(0, result, &prime));
  EXPECT_GT(CBigInt::CompareMagnitude(result, prime), 0);
  // Every candidate up to 8191 is a table prime or has a factor in the table.
  const CBigInt small(100);
  EXPECT_FALSE(search.FindPrime(0, result, &small));
  const CBigInt top = CBigInt::FromWords({0xffffffffu});
  // The expected words {15, 1} mean 2^32 + 15, the first prime above 2^32. The candidate has to
  // carry from one word into a second to reach it.
  ASSERT_TRUE(search.FindPrime(0, result, &top, 1200));
  EXPECT_EQ(result.Words(), (std::vector<uint32_t>{15u, 1u}));
}

// Runs one operation by number: 0 public value, 1 shared secret, 2 random value, anything else key
// derivation. A failure returns empty bytes and leaves p.output alone, so the caller can still
// inspect it.
Bytes RunDh(int32_t id, int op, CryptParams &p, int32_t *err) {
  int ok = 0;
  switch (op) {
    case 0:
      ok = CryptComputePublicValue(uint32_t(id), &p, err);
      break;
    case 1:
      ok = CryptComputeSharedSecret(uint32_t(id), &p, err);
      break;
    case 2:
      ok = CryptGenerateRandom(uint32_t(id), &p, err);
      break;
    default:
      ok = CryptKeyFromSharedSecret(uint32_t(id), &p, err);
      break;
  }
  return ok ? TakeOutput(p) : Bytes{};
}

// With private value 1 the public value is 2^1 = 2. It comes back as one big-endian word of 4
// bytes, not padded to the 128 bytes of the prime, and leading zeros in the private value change
// nothing.
TEST(DiffieHellman, PrivateValueOneGivesGeneratorInSignificantWords) {
  DhSession s;
  const Bytes prime = HexBytes(kxtest::kOakleyGroup2Prime), one = {0x01}, padded = {0x00, 0x00, 0x01};
  for (const Bytes *x : {&one, &padded}) {
    CryptParams p = Block();
    p.bits = 1024;
    p.generator = 2;
    // The prime travels in iv, the private value in input and, for a shared secret, the peer's
    // public value in key. The cast is needed because iv is not a pointer to const.
    p.iv = const_cast<uint8_t *>(prime.data());
    p.ivLength = uint32_t(prime.size());
    p.input = x->data();
    p.inputLength = uint32_t(x->size());
    int32_t err = 0;
    EXPECT_EQ(RunDh(s.id, 0, p, &err), (Bytes{0, 0, 0, 2}));
  }
}

TEST(DiffieHellman, BothSidesReachTheSameSecretInRfc2409Groups) {
  for (const char *group : {kxtest::kOakleyGroup1Prime, kxtest::kOakleyGroup2Prime}) {
    const Bytes prime = HexBytes(group);
    DhSession s;
    Bytes priv[2], pub[2];
    for (int side = 0; side < 2; ++side) {
      CryptParams r = Block();
      // Both groups get 1024-bit private values, so for the 768-bit prime of group 1 the exponent
      // is longer than the modulus.
      r.bits = 1024;
      int32_t err = 0;
      priv[side] = RunDh(s.id, 2, r, &err);
      ASSERT_EQ(priv[side].size(), 128u);
      CryptParams p = Block();
      p.bits = int16_t(prime.size() * 8);
      p.generator = 2;
      p.iv = const_cast<uint8_t *>(prime.data());
      p.ivLength = uint32_t(prime.size());
      p.input = priv[side].data();
      p.inputLength = uint32_t(priv[side].size());
      pub[side] = RunDh(s.id, 0, p, &err);
      ASSERT_FALSE(pub[side].empty());
      // Only an upper bound holds, because a public value with leading zero words comes back
      // shorter than the prime.
      EXPECT_LE(pub[side].size(), prime.size());
    }
    Bytes secret[2];
    for (int side = 0; side < 2; ++side) {
      CryptParams p = Block();
      p.bits = int16_t(prime.size() * 8);
      p.generator = 2;
      p.iv = const_cast<uint8_t *>(prime.data());
      p.ivLength = uint32_t(prime.size());
      p.input = priv[side].data();
      p.inputLength = uint32_t(priv[side].size());
      // Each side combines its own private value with the other side's public one.
      p.key = pub[1 - side].data();
      p.keyLength = uint32_t(pub[1 - side].size());
      int32_t err = 0;
      secret[side] = RunDh(s.id, 1, p, &err);
    }
    // Two failed calls would both return empty bytes and compare equal, so the secret must be
    // shown to be non-empty first.
    EXPECT_FALSE(secret[0].empty());
    EXPECT_EQ(secret[0], secret[1]);
  }
}

TEST(DiffieHellman, ParameterChecks) {
  DhSession s;
  const Bytes prime = HexBytes(kxtest::kOakleyGroup2Prime), x = {5};
  // Each row spoils one parameter and keeps the other two valid: no bits, a generator of 1, and a
  // block size one below the accepted 120.
  struct {
    int16_t bits;
    uint32_t generator;
    uint32_t size;
  } cases[] = {{0, 2, 120}, {1024, 1, 120}, {1024, 2, 119}};
  for (const auto &c : cases) {
    CryptParams p = Block();
    p.size = c.size;
    p.bits = c.bits;
    p.generator = c.generator;
    p.iv = const_cast<uint8_t *>(prime.data());
    p.ivLength = uint32_t(prime.size());
    p.input = x.data();
    p.inputLength = 1;
    int32_t err = 0;
    EXPECT_TRUE(RunDh(s.id, 0, p, &err).empty());
    EXPECT_EQ(err, kCryptInvalidParameter);
    EXPECT_EQ(p.output, nullptr);
  }
  // A prime longer than 2,048 bytes and a zero prime are refused.
  const Bytes huge(2049, 0xff), zero(4, 0);
  for (const Bytes *m : {&huge, &zero}) {
    CryptParams p = Block();
    p.bits = 1024;
    p.generator = 2;
    p.iv = const_cast<uint8_t *>(m->data());
    p.ivLength = uint32_t(m->size());
    p.input = x.data();
    p.inputLength = 1;
    int32_t err = 0;
    EXPECT_TRUE(RunDh(s.id, 0, p, &err).empty());
    EXPECT_EQ(err, kCryptInvalidParameter);
  }
  // Values that make a secret anyone can name: a private value of 0 (or
  // none), a peer's public value of 0, 1, p - 1, p or none.
  Bytes pMinus1 = prime;
  // An odd last byte is at least 1, so the subtraction never borrows from the byte before it.
  pMinus1.back() -= 1;  // the prime is odd
  const Bytes none, zeroByte = {0}, one = {1}, two = {2};
  for (const Bytes *priv : {&none, &zeroByte}) {
    CryptParams p = Block();
    p.bits = 1024;
    p.generator = 2;
    p.iv = const_cast<uint8_t *>(prime.data());
    p.ivLength = uint32_t(prime.size());
    p.input = priv->empty() ? nullptr : priv->data();
    p.inputLength = uint32_t(priv->size());
    int32_t err = 0;
    EXPECT_TRUE(RunDh(s.id, 0, p, &err).empty()) << priv->size();
    EXPECT_EQ(err, kCryptInvalidParameter);
  }
  // With private value 5, the peers 0, 1 and p - 1 would give the secrets 0, 1 and p - 1. A peer
  // of 2 gives 2^5 = 32 and must pass, which shows the check does not refuse small values as such.
  for (const Bytes *peer :
       std::initializer_list<const Bytes *>{&none, &zeroByte, &one, &pMinus1, &prime, &two}) {
    CryptParams p = Block();
    p.bits = 1024;
    p.generator = 2;
    p.iv = const_cast<uint8_t *>(prime.data());
    p.ivLength = uint32_t(prime.size());
    p.input = x.data();
    p.inputLength = 1;
    p.key = peer->empty() ? nullptr : peer->data();
    p.keyLength = uint32_t(peer->size());
    int32_t err = 0;
    const Bytes secret = RunDh(s.id, 1, p, &err);
    // Compares addresses, not contents, to pick out the one accepted entry.
    if (peer == &two) {
      EXPECT_FALSE(secret.empty()) << "2 is a peer value like any other";
    } else {
      EXPECT_TRUE(secret.empty()) << peer->size();
      EXPECT_EQ(err, kCryptInvalidParameter);
    }
  }
}

TEST(DiffieHellman, RandomSizesAndKeyDerivation) {
  DhSession auth(1), priv(2);
  CryptParams r = Block();
  r.bits = 40;
  int32_t err = 0;
  // 40 bits would fit in 5 bytes, but the result is rounded up to 8.
  EXPECT_EQ(RunDh(auth.id, 2, r, &err).size(), 8u);
  r = Block();
  // A fresh block has no bit count set, and the request is refused.
  EXPECT_TRUE(RunDh(auth.id, 2, r, &err).empty());
  EXPECT_EQ(err, kCryptInvalidParameter);

  const Bytes secret = Text("a shared secret of some length");
  Bytes keys[2];
  int i = 0;
  // The same secret goes through sessions with selectors 1 and 2, which must derive different
  // keys.
  for (int32_t id : {auth.id, priv.id}) {
    CryptParams p = Block();
    p.bits = 128;
    p.input = secret.data();
    p.inputLength = uint32_t(secret.size());
    keys[i++] = RunDh(id, 3, p, &err);
  }
  EXPECT_EQ(keys[0].size(), 16u);
  EXPECT_NE(keys[0], keys[1]);
  std::vector<uint8_t> expected;
  // Pins the derivation for selector 1: PBKDF2 with HMAC-SHA1, kAuthKeySalt, 500 iterations and 16
  // bytes of output, the 128 bits asked for above.
  ASSERT_TRUE(Pbkdf2HmacSha1(secret.data(), secret.size(), kAuthKeySalt, 500, 16, expected, &err));
  EXPECT_EQ(keys[0], expected);

  CryptParams bad = Block();
  bad.bits = 100;
  bad.input = secret.data();
  bad.inputLength = uint32_t(secret.size());
  EXPECT_TRUE(RunDh(auth.id, 3, bad, &err).empty());
  EXPECT_EQ(err, kCryptInvalidParameter);
}

TEST(DiffieHellman, GeneratePrimeWritesMarkersAndAnOddPrime) {
  CDHKeyChange dh(0);
  CryptParams p = Block();
  p.bits = 64;
  int32_t err = 0;
  // GeneratePrime prints its progress to standard output, so the capture has to start before the
  // call.
  testing::internal::CaptureStdout();
  ASSERT_TRUE(dh.GeneratePrime(&p, &err));
  const std::string printed = testing::internal::GetCapturedStdout();
  const Bytes prime = TakeOutput(p);
  ASSERT_EQ(prime.size(), 8u);
  // The prime is returned least significant byte first, so its parity shows in byte 0. That is
  // also why it is read back below with BN_lebin2bn.
  EXPECT_EQ(prime[0] & 1, 1);
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(printed.back(), '!');
  // The first character other than '@' must be the last one: any number of '@' marks, possibly
  // none, and then a single '!'.
  EXPECT_EQ(printed.find_first_not_of('@'), printed.size() - 1);
  BnPtr bn(BN_lebin2bn(prime.data(), int(prime.size()), nullptr), &BN_free);
  EXPECT_EQ(BN_check_prime(bn.get(), nullptr, nullptr), 1);
}

}  // namespace
