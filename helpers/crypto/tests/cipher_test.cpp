// Known-answer tests of DES, AES-CFB128 and Blowfish, their session rules,
// and randomized checks against OpenSSL's implementations.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <gtest/gtest.h>
#include <openssl/blowfish.h>
#include <openssl/des.h>
#include <openssl/evp.h>

#include <cstring>

#include "crypto_test_util.h"

using namespace korinexcrypt;
using namespace cryptotest;

namespace {

// Runs one operation on an open session.
Bytes Crypt(int32_t id, bool reverse, const Bytes &key, const Bytes &input, uint8_t *iv = nullptr,
            int32_t *errOut = nullptr, int *result = nullptr) {
  // iv is handed over as the caller's own buffer, so changes to the register are visible after the
  // call. Without one, ivLength is 0.
  CryptParams p = Block();
  p.key = key.data();
  p.keyLength = uint32_t(key.size());
  p.input = input.data();
  p.inputLength = uint32_t(input.size());
  p.iv = iv;
  p.ivLength = iv ? 16 : 0;
  int32_t err = -1;
  const int ok = reverse ? CryptReverse(uint32_t(id), &p, &err) : CryptProcess(uint32_t(id), &p, &err);
  if (errOut) *errOut = err;
  if (result) *result = ok;
  // A failed call must leave no output behind. It returns empty bytes, as a successful call on
  // empty input may, so tests that need to tell the two apart pass result.
  if (!ok) {
    EXPECT_EQ(p.output, nullptr);
    return {};
  }
  return TakeOutput(p);
}

// Keeps one session open for a scope. Blowfish stream modes carry their position in the session,
// so tests open a new one wherever the stream has to start over.
struct Session {
  explicit Session(uint32_t type, uint32_t param = 0) {
    int32_t err = 0;
    EXPECT_EQ(CryptCreateSession(type, param, 0, &id, &err), 1);
  }
  ~Session() {
    int32_t err = 0;
    CryptCloseSession(uint32_t(id), &err);
  }
  int32_t id = -1;
};

struct DesCase {
  const char *key, *plain, *cipher;
};

// One session serves every key in both directions, so a key used by one call must not affect the
// next.
TEST(Des, ClassicVectors) {
  const DesCase cases[] = {
      {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
      {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
      {"0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
      {"8001010101010101", "0000000000000000", "95A8D72813DAA94D"},
  };
  Session s(kCryptDes);
  for (const auto &c : cases) {
    EXPECT_EQ(Crypt(s.id, false, HexBytes(c.key), HexBytes(c.plain)), HexBytes(c.cipher)) << c.key;
    EXPECT_EQ(Crypt(s.id, true, HexBytes(c.key), HexBytes(c.cipher)), HexBytes(c.plain)) << c.key;
  }
}

// Only the first 8 of the 12 input bytes are enciphered, giving the same result as the first
// classic vector. The zeroed block also leaves keyLength at 0, so DES takes its 8 key bytes
// without consulting that field.
TEST(Des, LongerInputStillGivesOneBlockAndSizeIsNotConsulted) {
  Session s(kCryptDes);
  const Bytes key = HexBytes("133457799BBCDFF1");
  const Bytes input = HexBytes("0123456789ABCDEF00112233");
  CryptParams p{};
  p.size = 0;
  p.key = key.data();
  p.input = input.data();
  p.inputLength = uint32_t(input.size());
  int32_t err = 0;
  ASSERT_EQ(CryptProcess(uint32_t(s.id), &p, &err), 1);
  EXPECT_EQ(TakeOutput(p), HexBytes("85E813540F0AB405"));
}

TEST(Des, RandomizedAgainstOpenSsl) {
  std::mt19937 rng(5);
  Session s(kCryptDes);
  for (int i = 0; i < 300; ++i) {
    const Bytes key = RandomBytes(rng, 8), block = RandomBytes(rng, 8);
    DES_cblock k;
    std::memcpy(k, key.data(), 8);
    DES_key_schedule ks;
    // Random keys rarely have the parity bits DES defines, and the checking variant of this call
    // would refuse them.
    DES_set_key_unchecked(&k, &ks);
    DES_cblock in, out;
    std::memcpy(in, block.data(), 8);
    DES_ecb_encrypt(&in, &out, &ks, DES_ENCRYPT);
    const Bytes ref(out, out + 8);
    EXPECT_EQ(Crypt(s.id, false, key, block), ref);
    // Deciphers OpenSSL's ciphertext rather than our own, so each direction is checked
    // independently.
    EXPECT_EQ(Crypt(s.id, true, key, ref), block);
  }
}

struct AesCase {
  const char *key, *cipher;
};

TEST(Aes, Sp800_38aCfb128) {
  // The whole test is one callable, so each run of it opens its own session and starts from the
  // same register.
  WithEachBlockCode([&] {
    const Bytes iv0 = HexBytes("000102030405060708090a0b0c0d0e0f");
    const Bytes plain = HexBytes(
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const AesCase cases[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c",
         "3b3fd92eb72dad20333449f8e83cfb4ac8a64537a0b3a93fcde3cdad9f1ce58b"
         "26751f67a3cbb140b1808cf187a4f4dfc04b05357c5d1c0eeac4c66f9ff7f2e6"},
        {"8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
         "cdc80d6fddf18cab34c25909c99a417467ce7f7f81173621961a2b70171d3d7a"
         "2e1e8a1dd59b88b1c8e60fed1efac4c9c05f9f9ca9834fa042ae8fba584b09ff"},
        {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
         "dc7e84bfda79164b7ecd8486985d386039ffed143b28b1c832113c6331e5407b"
         "df10132415e54b92a13ed0a8267ae2f975a385741ab9cef82031623d55b1e471"},
    };
    Session s(kCryptAes);
    for (const auto &c : cases) {
      // Every call advances iv in place, so it is restored from iv0 before each run that starts a
      // message.
      Bytes iv = iv0;
      const Bytes cipher = Crypt(s.id, false, HexBytes(c.key), plain, iv.data());
      EXPECT_EQ(cipher, HexBytes(c.cipher)) << c.key;
      // In CFB the register ends up holding the last full ciphertext block, here the final 16
      // bytes.
      EXPECT_EQ(Bytes(iv.begin(), iv.end()), Bytes(cipher.end() - 16, cipher.end()));
      iv = iv0;
      EXPECT_EQ(Crypt(s.id, true, HexBytes(c.key), cipher, iv.data()), plain);
      // Two calls of 32 bytes on the same register equal one call of 64.
      iv = iv0;
      // iv is deliberately not restored between these two calls: the register left by the first is
      // what the second continues from.
      Bytes first = Crypt(s.id, false, HexBytes(c.key), Bytes(plain.begin(), plain.begin() + 32), iv.data());
      Bytes second = Crypt(s.id, false, HexBytes(c.key), Bytes(plain.begin() + 32, plain.end()), iv.data());
      first.insert(first.end(), second.begin(), second.end());
      EXPECT_EQ(first, cipher);
    }
  });
}

TEST(Aes, SeventeenBytesAndBadKeyLength) {
  Session s(kCryptAes);
  const Bytes key = HexBytes("2b7e151628aed2a6abf7158809cf4f3c");
  Bytes iv = HexBytes("000102030405060708090a0b0c0d0e0f");
  const Bytes plain = HexBytes("6bc1bee22e409f96e93d7e117393172aae");
  // One full block and one byte more. CFB needs no padding, so the output is 17 bytes long as
  // well.
  const Bytes cipher = Crypt(s.id, false, key, plain, iv.data());
  ASSERT_EQ(cipher.size(), 17u);
  // The second register block is half used: its first byte holds the
  // ciphertext byte, the rest is still the enciphered register.
  EXPECT_EQ(iv[0], cipher[16]);

  int32_t err = 0;
  Bytes iv2 = HexBytes("000102030405060708090a0b0c0d0e0f");
  int ok = 1;
  // 20 bytes is none of the AES key lengths 16, 24 and 32.
  Crypt(s.id, false, Bytes(20, 1), plain, iv2.data(), &err, &ok);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(err, kCryptInvalidParameter);
}

TEST(Aes, RandomizedAgainstOpenSsl) {
  WithEachBlockCode([&] {
    // Seeded inside the callable, so every run of it sees the same keys and texts.
    std::mt19937 rng(77);
    Session s(kCryptAes);
    const EVP_CIPHER *ciphers[] = {EVP_aes_128_cfb128(), EVP_aes_192_cfb128(), EVP_aes_256_cfb128()};
    for (int i = 0; i < 150; ++i) {
      const int which = i % 3;
      // i % 3 selects 16, 24 or 32 key bytes, matching the order of the ciphers array.
      const Bytes key = RandomBytes(rng, 16 + 8 * size_t(which));
      const Bytes iv0 = RandomBytes(rng, 16);
      // Lengths run from 0 to 199, which covers empty input and partial last blocks.
      const Bytes plain = RandomBytes(rng, rng() % 200);
      Bytes ref(plain.size() + 16);
      int n = 0, m = 0;
      EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
      ASSERT_EQ(EVP_EncryptInit_ex(ctx, ciphers[which], nullptr, key.data(), iv0.data()), 1);
      ASSERT_EQ(EVP_EncryptUpdate(ctx, ref.data(), &n, plain.data(), int(plain.size())), 1);
      ASSERT_EQ(EVP_EncryptFinal_ex(ctx, ref.data() + n, &m), 1);
      EVP_CIPHER_CTX_free(ctx);
      // Trims the spare block. For a stream mode such as CFB the final call adds nothing, so m is
      // 0.
      ref.resize(size_t(n + m));
      Bytes iv = iv0;
      const Bytes cipher = Crypt(s.id, false, key, plain, iv.data());
      EXPECT_EQ(cipher, ref);
      iv = iv0;
      EXPECT_EQ(Crypt(s.id, true, key, cipher, iv.data()), plain);
    }
  });
}

struct BlowfishCase {
  const char *key, *plain, *cipher;
};

// Works on the key schedule directly, one raw block at a time, because an ECB session would add
// its trailer block to the output.
TEST(Blowfish, ClassicVectors) {
  const BlowfishCase cases[] = {
      {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
      {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
      {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
      {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
      {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
  };
  for (const auto &c : cases) {
    BlowfishKeySchedule ks;
    const Bytes key = HexBytes(c.key);
    ks.Set(key.data(), key.size());
    Bytes out(8), back(8);
    ks.EncryptBlock(HexBytes(c.plain).data(), out.data());
    EXPECT_EQ(out, HexBytes(c.cipher)) << c.key;
    ks.DecryptBlock(out.data(), back.data());
    EXPECT_EQ(back, HexBytes(c.plain));
  }
}

TEST(Blowfish, ModesAgainstOpenSsl) {
  std::mt19937 rng(3);
  for (int i = 0; i < 60; ++i) {
    // 1 to 56 bytes, the last being Blowfish's 448-bit maximum.
    const Bytes key = RandomBytes(rng, 1 + rng() % 56);
    BF_KEY ref;
    BF_set_key(&ref, int(key.size()), key.data());
    // 1 to 20 whole blocks, since CBC accepts only multiples of 8 bytes.
    const Bytes plain = RandomBytes(rng, 8 * (1 + rng() % 20));
    // CBC, CFB-64 and OFB-64 with a zero register.
    {
      Session s(kCryptBlowfish, kBlowfishCbc);
      unsigned char iv[8] = {};
      Bytes out(plain.size());
      BF_cbc_encrypt(plain.data(), out.data(), long(plain.size()), &ref, iv, BF_ENCRYPT);
      EXPECT_EQ(Crypt(s.id, false, key, plain), out);
      // Deciphering needs a session of its own: the register of s has moved on to the last
      // ciphertext block, while d starts from zero as s did.
      Session d(kCryptBlowfish, kBlowfishCbc);
      EXPECT_EQ(Crypt(d.id, true, key, out), plain);
    }
    // 0 to 99 bytes, so the stream modes also meet empty input and lengths that end inside a
    // block.
    const Bytes odd = RandomBytes(rng, rng() % 100);
    for (uint32_t mode : {kBlowfishCfb, kBlowfishOfb}) {
      Session s(kCryptBlowfish, mode);
      unsigned char iv[8] = {};
      // OpenSSL keeps its position within the current 8-byte register here. It must start at 0
      // together with a zero iv.
      int num = 0;
      Bytes out(odd.size());
      if (mode == kBlowfishCfb)
        BF_cfb64_encrypt(odd.data(), out.data(), long(odd.size()), &ref, iv, &num, BF_ENCRYPT);
      else
        BF_ofb64_encrypt(odd.data(), out.data(), long(odd.size()), &ref, iv, &num);
      EXPECT_EQ(Crypt(s.id, false, key, odd), out) << mode;
      Session d(kCryptBlowfish, mode);
      EXPECT_EQ(Crypt(d.id, true, key, out), odd) << mode;
    }
  }
}

TEST(Blowfish, EcbTrailerRoundTripAndBadCount) {
  const Bytes key = Text("a blowfish key");
  const Bytes plain = Text("sixteen bytes!!!");
  Session s(kCryptBlowfish, kBlowfishEcb);
  const Bytes cipher = Crypt(s.id, false, key, plain);
  // 16 bytes already fill two blocks, yet a third is added: the trailer is present even when there
  // is nothing to pad.
  ASSERT_EQ(cipher.size(), 24u);
  EXPECT_EQ(Crypt(s.id, true, key, cipher), plain);
  int32_t err = 0;
  int ok = 1;
  // Deciphering empty input succeeds with empty output. The returned bytes look the same as after
  // a failure, so ok has to be checked as well.
  EXPECT_TRUE(Crypt(s.id, true, key, Bytes{}, nullptr, &err, &ok).empty());
  EXPECT_EQ(ok, 1);

  // A last block whose count byte is 9.
  BlowfishKeySchedule ks;
  ks.Set(key.data(), key.size());
  Bytes forged(16, 0);
  // A block has 8 bytes, so a count of 9 cannot be valid.
  uint8_t last[8] = {1, 2, 3, 4, 5, 6, 7, 9};
  // ECB blocks are independent, so two raw blocks make a well-formed ciphertext in which only the
  // count is wrong. The error is therefore kCryptActionFailed, not the kCryptInvalidParameter
  // given for a bad length.
  ks.EncryptBlock(plain.data(), forged.data());
  ks.EncryptBlock(last, forged.data() + 8);
  Crypt(s.id, true, key, forged, nullptr, &err, &ok);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(err, kCryptActionFailed);
}

// 12 bytes is one and a half blocks. ECB and CBC refuse it, so the ECB trailer does not make up
// for a partial block, while CFB and OFB return as many bytes as they were given.
TEST(Blowfish, LengthRulesByMode) {
  const Bytes key = Text("k"), twelve = Bytes(12, 0x42);
  struct {
    uint32_t mode;
    int ok;
  } cases[] = {{kBlowfishEcb, 0}, {kBlowfishCbc, 0}, {kBlowfishCfb, 1}, {kBlowfishOfb, 1}};
  for (const auto &c : cases) {
    Session s(kCryptBlowfish, c.mode);
    int32_t err = 0;
    int ok = -1;
    const Bytes out = Crypt(s.id, false, key, twelve, nullptr, &err, &ok);
    EXPECT_EQ(ok, c.ok) << c.mode;
    if (c.ok)
      EXPECT_EQ(out.size(), 12u);
    else
      EXPECT_EQ(err, kCryptInvalidParameter);
  }
}

// The split after 5 bytes falls inside an 8-byte block, so the session has to remember both its
// register and how much of it has been used.
TEST(Blowfish, StreamContinuesAcrossCalls) {
  const Bytes key = Text("stream key"), plain = Text("twelve bytes");
  for (uint32_t mode : {kBlowfishCfb, kBlowfishOfb}) {
    // Two sessions, because the whole text and its parts must each start from a fresh register.
    Session whole(kCryptBlowfish, mode), parts(kCryptBlowfish, mode);
    const Bytes one = Crypt(whole.id, false, key, plain);
    Bytes split = Crypt(parts.id, false, key, Bytes(plain.begin(), plain.begin() + 5));
    const Bytes rest = Crypt(parts.id, false, key, Bytes(plain.begin() + 5, plain.end()));
    split.insert(split.end(), rest.begin(), rest.end());
    EXPECT_EQ(split, one) << mode;
  }
}

TEST(Blowfish, UnknownModeIsRefusedAtCreate) {
  for (uint32_t mode : {0u, 5u, 99u}) {
    // id starts at 0 so that the -1 expected below can only have been written by the refused
    // create.
    int32_t id = 0, err = 0;
    EXPECT_EQ(CryptCreateSession(kCryptBlowfish, mode, 0, &id, &err), 0);
    EXPECT_EQ(err, kCryptInvalidParameter);
    EXPECT_EQ(id, -1);
  }
}

}  // namespace
