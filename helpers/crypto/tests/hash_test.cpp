// Known-answer tests of MD5, SHA-1, HMAC-SHA1, PBKDF2 and the SNMPv3
// password-to-key and localisation, plus a randomized check against OpenSSL.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <fstream>
#include <string>

#include "crypto_test_util.h"

using namespace korinexcrypt;
using namespace cryptotest;

namespace {

Bytes Digest(uint32_t type, const Bytes &data) {
  int32_t id = 0, err = -1;
  EXPECT_EQ(CryptCreateSession(type, 0, 0, &id, &err), 1);
  CryptParams p = Block();
  p.algorithm = type;
  p.input = data.data();
  p.inputLength = uint32_t(data.size());
  EXPECT_EQ(CryptProcess(uint32_t(id), &p, &err), 1);
  EXPECT_EQ(err, 0);
  Bytes out = TakeOutput(p);
  EXPECT_EQ(CryptCloseSession(uint32_t(id), &err), 1);
  return out;
}

struct DigestCase {
  std::string input;
  const char *md5;
  const char *sha1;
};

TEST(Hashes, StandardVectors) {
  WithEachBlockCode([&] {
    const std::string million(1000000, 'a');
    const DigestCase cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"a", "0cc175b9c0f1b6a831c399e269772661", nullptr},
        {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0", nullptr},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b", nullptr},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f",
         nullptr},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a", nullptr},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", nullptr,
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {million, nullptr, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const auto &c : cases) {
      if (c.md5) {
        EXPECT_EQ(ToHex(Digest(kCryptMd5, Text(c.input))), c.md5) << c.input.substr(0, 20);
      }
      if (c.sha1) {
        EXPECT_EQ(ToHex(Digest(kCryptSha, Text(c.input))), c.sha1) << c.input.substr(0, 20);
      }
    }
  });
}

TEST(Hashes, IncrementalUpdatesMatchOneShot) {
  WithEachBlockCode([&] {
    std::mt19937 rng(7);
    const Bytes data = RandomBytes(rng, 1000);
    for (size_t split : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 999u}) {
      Sha1Context s;
      s.Update(data.data(), split);
      s.Update(data.data() + split, data.size() - split);
      Bytes d(20);
      s.Final(d.data());
      EXPECT_EQ(d, Digest(kCryptSha, data)) << split;
      Md5Context m;
      m.Update(data.data(), split);
      m.Update(data.data() + split, data.size() - split);
      Bytes e(16);
      m.Final(e.data());
      EXPECT_EQ(e, Digest(kCryptMd5, data)) << split;
    }
  });
}

TEST(Hashes, RandomizedAgainstOpenSsl) {
  WithEachBlockCode([&] {
    std::mt19937 rng(12345);
    for (int i = 0; i < 200; ++i) {
      const Bytes data = RandomBytes(rng, rng() % 300);
      unsigned char ref[EVP_MAX_MD_SIZE];
      unsigned int n = 0;
      ASSERT_EQ(EVP_Digest(data.data(), data.size(), ref, &n, EVP_md5(), nullptr), 1);
      EXPECT_EQ(Digest(kCryptMd5, data), Bytes(ref, ref + n));
      ASSERT_EQ(EVP_Digest(data.data(), data.size(), ref, &n, EVP_sha1(), nullptr), 1);
      EXPECT_EQ(Digest(kCryptSha, data), Bytes(ref, ref + n));
    }
  });
}

TEST(Hashes, WrongBlockSizeFailsWithoutOutput) {
  for (uint32_t type : {kCryptMd5, kCryptSha}) {
    int32_t id = 0, err = 0;
    ASSERT_EQ(CryptCreateSession(type, 0, 0, &id, &err), 1);
    CryptParams p = Block();
    p.size = 119;
    const Bytes data = Text("abc");
    p.input = data.data();
    p.inputLength = 3;
    EXPECT_EQ(CryptProcess(uint32_t(id), &p, &err), 0);
    EXPECT_EQ(err, kCryptInvalidParameter);
    EXPECT_EQ(p.output, nullptr);
    EXPECT_EQ(CryptPasswordToKey(uint32_t(id), &p, &err), 0);
    EXPECT_EQ(err, kCryptInvalidParameter);
    EXPECT_EQ(CryptCloseSession(uint32_t(id), &err), 1);
  }
}

struct HmacCase {
  Bytes key;
  Bytes data;
  const char *mac;
};

TEST(Hmac, Rfc2202Vectors) {
  Bytes key4;
  for (int i = 1; i <= 25; ++i) key4.push_back(uint8_t(i));
  const HmacCase cases[] = {
      {Bytes(20, 0x0b), Text("Hi There"), "b617318655057264e28bc0b6fb378c8ef146be00"},
      {Text("Jefe"), Text("what do ya want for nothing?"), "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
      {Bytes(20, 0xaa), Bytes(50, 0xdd), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
      {key4, Bytes(50, 0xcd), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
      {Bytes(20, 0x0c), Text("Test With Truncation"), "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
      {Bytes(80, 0xaa), Text("Test Using Larger Than Block-Size Key - Hash Key First"),
       "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
      {Bytes(80, 0xaa), Text("Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data"),
       "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
  };
  for (const auto &c : cases) {
    Bytes mac(20);
    int32_t err = 0;
    const Bytes keyCopy = c.key;
    ASSERT_TRUE(HmacSha1(c.key.data(), c.key.size(), c.data.data(), c.data.size(), mac.data(), &err));
    EXPECT_EQ(ToHex(mac), c.mac);
    EXPECT_EQ(c.key, keyCopy);
  }
}

TEST(Hmac, KeysOfEveryLengthMatchOpenSsl) {
  WithEachBlockCode([&] {
    std::mt19937 rng(99);
    const Bytes data = RandomBytes(rng, 100);
    for (size_t n = 1; n <= 130; ++n) {
      const Bytes key = RandomBytes(rng, n);
      Bytes mac(20);
      int32_t err = 0;
      ASSERT_TRUE(HmacSha1(key.data(), n, data.data(), data.size(), mac.data(), &err));
      unsigned char ref[20];
      unsigned int len = 0;
      HMAC(EVP_sha1(), key.data(), int(n), data.data(), data.size(), ref, &len);
      EXPECT_EQ(mac, Bytes(ref, ref + 20)) << n;
    }
  });
}

TEST(Hmac, ParameterFaultsReportActionFailed) {
  uint8_t mac[20];
  const Bytes key = Text("k"), data = Text("d");
  int32_t err = 0;
  EXPECT_FALSE(HmacSha1(key.data(), 1, nullptr, 1, mac, &err));
  EXPECT_EQ(err, kCryptActionFailed);
  err = 0;
  EXPECT_FALSE(HmacSha1(key.data(), 1, data.data(), 0, mac, &err));
  EXPECT_EQ(err, kCryptActionFailed);
  err = 0;
  EXPECT_FALSE(HmacSha1(nullptr, 1, data.data(), 1, mac, &err));
  EXPECT_EQ(err, kCryptActionFailed);
}

struct Pbkdf2Case {
  std::string password;
  std::string salt;
  uint32_t iterations;
  size_t length;
  const char *key;
};

TEST(Pbkdf2, Rfc6070Vectors) {
  const Pbkdf2Case cases[] = {
      {"password", "salt", 1, 20, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
      {"password", "salt", 2, 20, "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957"},
      {"password", "salt", 4096, 20, "4b007901b765489abead49d926f721d065a429c1"},
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
       "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
      {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16, "56fa6aa75548099dcc37d7f03425e0c3"},
  };
  for (const auto &c : cases) {
    std::vector<uint8_t> out;
    int32_t err = 0;
    const Bytes pw = Text(c.password), salt = Text(c.salt);
    ASSERT_TRUE(
        Pbkdf2HmacSha1(pw.data(), pw.size(), salt.data(), salt.size(), c.iterations, c.length, out, &err));
    EXPECT_EQ(ToHex(out), c.key) << c.password;
  }
}

TEST(Pbkdf2, ShortKeyIsPrefixOfFirstBlock) {
  const Bytes secret = Text("shared secret");
  std::vector<uint8_t> k16, k20;
  int32_t err = 0;
  ASSERT_TRUE(Pbkdf2HmacSha1(secret.data(), secret.size(), kAuthKeySalt, 500, 16, k16, &err));
  ASSERT_TRUE(Pbkdf2HmacSha1(secret.data(), secret.size(), kAuthKeySalt, 500, 20, k20, &err));
  ASSERT_EQ(k16.size(), 16u);
  EXPECT_TRUE(std::equal(k16.begin(), k16.end(), k20.begin()));
  unsigned char ref[20];
  const uint8_t salt[4] = {0x98, 0xdf, 0xb5, 0xac};
  ASSERT_EQ(PKCS5_PBKDF2_HMAC_SHA1(reinterpret_cast<const char *>(secret.data()), int(secret.size()), salt, 4,
                                   500, 20, ref),
            1);
  EXPECT_EQ(k20, Bytes(ref, ref + 20));
}

struct PasswordCase {
  uint32_t type;
  const char *key;
  const char *localized;
};

TEST(PasswordToKey, Rfc3414AppendixA3) {
  WithEachBlockCode([&] {
    const Bytes engineId = HexBytes("000000000000000000000002");
    const PasswordCase cases[] = {
        {kCryptMd5, "9faf3283884e92834ebc9847d8edd963", "526f5eed9fcce26f8964c2930787d82b"},
        {kCryptSha, "9fb5cc0381497b3793528939ff788d5d79145211", "6695febc9288e36282235fc7151f128497b38f3f"},
    };
    for (const auto &c : cases) {
      int32_t id = 0, err = 0;
      ASSERT_EQ(CryptCreateSession(c.type, 0, 0, &id, &err), 1);
      const Bytes password = Text("maplesyrup");
      CryptParams p = Block();
      p.input = password.data();
      p.inputLength = uint32_t(password.size());
      ASSERT_EQ(CryptPasswordToKey(uint32_t(id), &p, &err), 1);
      const Bytes key = TakeOutput(p);
      EXPECT_EQ(ToHex(key), c.key);
      Bytes local(key.size());
      LocalizeKey(key.size(), key.data(), engineId.data(), engineId.size(), local.data());
      EXPECT_EQ(ToHex(local), c.localized);

      CryptParams empty = Block();
      EXPECT_EQ(CryptPasswordToKey(uint32_t(id), &empty, &err), 0);
      EXPECT_EQ(err, kCryptInvalidParameter);
      EXPECT_EQ(CryptCloseSession(uint32_t(id), &err), 1);
    }
  });
}

}  // namespace

// The processor's own instructions serve wherever the system lists them (a
// detection that never finds them would leave every block to the plain code).
TEST(ProcessorInstructions, UsedWhereTheSystemListsThem) {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line, flags;
  while (std::getline(cpuinfo, line) && flags.empty())
    if (line.rfind("flags", 0) == 0 && line.find(':') != std::string::npos) {
      flags.append(1, ' ').append(line, line.find(':') + 1).append(1, ' ');
    }
  // Without an x86 flags line there are no such instructions to use.
  EXPECT_EQ(ShaInstructionsInUse(), flags.find(" sha_ni ") != std::string::npos);
  EXPECT_EQ(AesInstructionsInUse(), flags.find(" aes ") != std::string::npos);
  AllowProcessorInstructions(false);
  EXPECT_FALSE(ShaInstructionsInUse());
  EXPECT_FALSE(AesInstructionsInUse());
  AllowProcessorInstructions(true);
}
