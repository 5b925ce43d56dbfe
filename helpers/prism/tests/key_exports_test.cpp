// Prism's key, hash, Diffie-Hellman, pseudo-random and stored-string exports,
// the version record and the ordinal table.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "crypto/crypt_params.h"
#include "platform/registry.h"
#include "prism/prism.h"
#include "testsupport/hex.h"
#include "testsupport/temp_env.h"

namespace {

using Bytes = std::vector<BYTE>;

TEST(PrismFrame, EveryOrdinalResolves) {
  void *lib = dlopen("libprism.so", RTLD_NOW);
  ASSERT_NE(lib, nullptr) << dlerror();
  for (const auto &entry : kPrismOrdinals) EXPECT_NE(dlsym(lib, entry.name), nullptr) << entry.name;
  dlclose(lib);
}

TEST(PrismFrame, DllGetVersion) {
  PRISM_DLLVERSIONINFO info{};
  info.cbSize = 20;
  EXPECT_EQ(DllGetVersion(&info), 0);
  EXPECT_EQ(info.dwMajorVersion, 10u);
  EXPECT_EQ(info.dwMinorVersion, 0u);
  EXPECT_EQ(info.dwBuildNumber, 1010u);
  EXPECT_EQ(info.dwPlatformID, 1u);
  PRISM_DLLVERSIONINFO other{};
  other.cbSize = 24;
  EXPECT_EQ(DllGetVersion(&other), 1);
  EXPECT_EQ(other.dwMajorVersion, 0u);
}

TEST(PrismHash, Md5OfAbcAndUnknownType) {
  BYTE out[20];
  DWORD length = 9;
  int error = 9;
  const BYTE abc[] = {'a', 'b', 'c'};
  ASSERT_EQ(PrismGenerateHash(PRISM_HASH_MD5, abc, 3, out, sizeof out, &length, &error), 1);
  EXPECT_EQ(Bytes(out, out + length), kxtest::HexBytes("900150983cd24fb0d6963f7d28e17f72"));
  EXPECT_EQ(PrismGenerateHash(PRISM_HASH_SHA1, abc, 3, out, 19, &length, &error), 0);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(error, 0);
  error = 5;
  EXPECT_EQ(PrismGenerateHash(4, abc, 3, out, sizeof out, &length, &error), 0);
  EXPECT_EQ(error, 0);
}

TEST(PrismKeys, Password2LocalKeyRfc3414) {
  const Bytes engine = kxtest::HexBytes("000000000000000000000002");
  struct {
    int type;
    const char *key, *local;
  } cases[] = {
      {PRISM_HASH_MD5, "9faf3283884e92834ebc9847d8edd963", "526f5eed9fcce26f8964c2930787d82b"},
      {PRISM_HASH_SHA1, "9fb5cc0381497b3793528939ff788d5d79145211",
       "6695febc9288e36282235fc7151f128497b38f3f"},
  };
  for (const auto &c : cases) {
    const Bytes key = kxtest::HexBytes(c.key);
    BYTE out[20];
    DWORD length = 0;
    int error = 0;
    ASSERT_EQ(PrismPassword2LocalKey(c.type, key.data(), DWORD(key.size()), engine.data(),
                                     DWORD(engine.size()), out, sizeof out, &length, &error),
              1);
    EXPECT_EQ(Bytes(out, out + length), kxtest::HexBytes(c.local));
    EXPECT_EQ(PrismPassword2LocalKey(c.type, key.data(), DWORD(key.size()), engine.data(),
                                     DWORD(engine.size()), out, DWORD(key.size() - 1), &length, &error),
              0);
  }
  const Bytes seventeen(17, 1);
  BYTE out[20];
  DWORD length = 0;
  int error = 0;
  EXPECT_EQ(PrismPassword2LocalKey(PRISM_HASH_MD5, seventeen.data(), 17, engine.data(), DWORD(engine.size()),
                                   out, sizeof out, &length, &error),
            0);
}

TEST(PrismKeys, DiffieHellmanBothDirections) {
  const Bytes prime = kxtest::HexBytes(kxtest::kOakleyGroup2Prime);
  BYTE priv[2][128], pub[2][128];
  DWORD privLength[2], pubLength[2];
  for (int side = 0; side < 2; ++side) {
    int error = -1;
    ASSERT_EQ(PrismGenDHKeys(prime.data(), DWORD(prime.size()), priv[side], 128, &privLength[side], pub[side],
                             128, &pubLength[side], &error),
              1);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(privLength[side], 128u);
    EXPECT_LE(pubLength[side], 128u);
  }
  Bytes secrets[2];
  const BYTE generator[] = {2};
  for (int side = 0; side < 2; ++side) {
    BYTE out[128];
    DWORD length = 0;
    int error = -1;
    ASSERT_EQ(
        PrismGetDHSharedSecret(pub[1 - side], pubLength[1 - side], priv[side], privLength[side], prime.data(),
                               DWORD(prime.size()), generator, 1, out, sizeof out, &length, &error),
        1);
    secrets[side].assign(out, out + length);
  }
  EXPECT_EQ(secrets[0], secrets[1]);
  // A generator below 2 is a parameter fault.
  BYTE out[128];
  DWORD length = 0;
  int error = 0;
  const BYTE one[] = {1};
  EXPECT_EQ(PrismGetDHSharedSecret(pub[1], pubLength[1], priv[0], privLength[0], prime.data(),
                                   DWORD(prime.size()), one, 1, out, sizeof out, &length, &error),
            0);
  EXPECT_EQ(error, korinexcrypt::kCryptInvalidParameter);
  // A private value buffer that is too small fails.
  BYTE small[64];
  EXPECT_EQ(PrismGenDHKeys(prime.data(), DWORD(prime.size()), small, 64, &length, out, 128, &length, &error),
            0);
}

TEST(PrismKeys, KeyFromSharedSecret) {
  const Bytes secret(128, 0x5a);
  BYTE auth[20], priv[20];
  DWORD authLength = 0, privLength = 0;
  int error = -1;
  ASSERT_EQ(
      PrismGetKeyFromSharedSecret(secret.data(), 128, auth, 20, &authLength, PRISM_HASH_SHA1, 0, &error), 1);
  ASSERT_EQ(
      PrismGetKeyFromSharedSecret(secret.data(), 128, priv, 20, &privLength, PRISM_HASH_SHA1, 1, &error), 1);
  EXPECT_EQ(authLength, 20u);
  EXPECT_EQ(privLength, 20u);
  EXPECT_NE(Bytes(auth, auth + 20), Bytes(priv, priv + 20));
  BYTE md5[16];
  ASSERT_EQ(PrismGetKeyFromSharedSecret(secret.data(), 128, md5, 16, &authLength, PRISM_HASH_MD5, 0, &error),
            1);
  EXPECT_EQ(Bytes(md5, md5 + 16), Bytes(auth, auth + 16));
  EXPECT_EQ(PrismGetKeyFromSharedSecret(secret.data(), 128, md5, 16, &authLength, 4, 0, &error), 0);
  DWORD untouched = 77;
  int untouchedError = 77;
  const Bytes huge(200001, 1);
  EXPECT_EQ(PrismGetKeyFromSharedSecret(huge.data(), DWORD(huge.size()), md5, 16, &untouched, PRISM_HASH_MD5,
                                        0, &untouchedError),
            0);
  EXPECT_EQ(untouched, 77u);
  EXPECT_EQ(untouchedError, 77);
}

TEST(PrismKeys, PseudoRandomSizes) {
  std::vector<BYTE> out(70000);
  DWORD length = 0;
  int error = -1;
  ASSERT_EQ(PrismGetPseudoRandom(5, out.data(), DWORD(out.size()), &length, &error), 1);
  EXPECT_EQ(length, 8u);
  ASSERT_EQ(PrismGetPseudoRandom(8191, out.data(), DWORD(out.size()), &length, &error), 1);
  EXPECT_LE(length, 8192u);
  EXPECT_GE(length, 8188u);
  // Counts whose bit count does not fit 16 bits are refused, never wrapped.
  for (DWORD count : {8192u, 8193u, 100000u, 0u}) {
    EXPECT_EQ(PrismGetPseudoRandom(count, out.data(), DWORD(out.size()), &length, &error), 0) << count;
    EXPECT_EQ(error, korinexcrypt::kCryptInvalidParameter);
    EXPECT_EQ(length, 0u);
  }
  EXPECT_EQ(PrismGetPseudoRandom(5, out.data(), 7, &length, &error), 0);
  EXPECT_EQ(error, 0);
}

TEST(StoredString, RoundTripAndLengths) {
  for (std::string text :
       std::vector<std::string>{"a", "secret", "community string with spaces", std::string(2000, 'z')}) {
    std::vector<char> encoded(4 * text.size() + 8);
    DWORD length = 0;
    int error = -1;
    ASSERT_EQ(PrismTlsEB64(90517, text.c_str(), encoded.data(), DWORD(encoded.size()), &length, &error), 1);
    EXPECT_EQ(length, 4 * ((text.size() + 2) / 3));
    EXPECT_EQ(error, 0);
    const std::string stored(encoded.data(), length);
    std::vector<char> decoded(text.size() + 1);
    DWORD plainLength = 0;
    ASSERT_EQ(
        PrismTlsDB64(90517, stored.c_str(), decoded.data(), DWORD(decoded.size()), &plainLength, &error), 1);
    EXPECT_EQ(std::string(decoded.data(), plainLength), text);
  }
}

TEST(StoredString, TextsStoredWithTheDefaultsStayReadable) {
  char out[16];
  DWORD length = 0;
  int error = -1;
  ASSERT_EQ(PrismTlsDB64(90517, "qy7rbIct", out, sizeof out, &length, &error), 1);
  EXPECT_EQ(std::string(out, length), "public");
}

TEST(StoredString, SettingsComeFromTheRegistry) {
  kxtest::TempEnvironment env;
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Korinex\\Prism", 0, nullptr, 0, KEY_ALL_ACCESS,
                           nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD code = 4321;
  const BYTE newKey[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
  ASSERT_EQ(
      RegSetValueEx(key, "StoredStringAccessCode", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&code), 4),
      ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, "StoredStringKey", 0, REG_BINARY, newKey, 16), ERROR_SUCCESS);
  RegCloseKey(key);
  char out[16];
  DWORD length = 0;
  int error = 0;
  EXPECT_EQ(PrismTlsEB64(90517, "public", out, sizeof out, &length, &error), 0);
  EXPECT_EQ(error, PRISM_ERROR_ACCESS);
  ASSERT_EQ(PrismTlsEB64(code, "public", out, sizeof out, &length, &error), 1);
  EXPECT_NE(std::string(out, length), "qy7rbIct");
  const std::string stored(out, length);
  ASSERT_EQ(PrismTlsDB64(code, stored.c_str(), out, sizeof out, &length, &error), 1);
  EXPECT_EQ(std::string(out, length), "public");
}

TEST(StoredString, AccessCodeEmptyTextAndBadLengths) {
  char out[64];
  DWORD length = 0;
  int error = 0;
  EXPECT_EQ(PrismTlsEB64(1, "text", out, sizeof out, &length, &error), 0);
  EXPECT_EQ(error, PRISM_ERROR_ACCESS);
  error = 0;
  EXPECT_EQ(PrismTlsDB64(1, "AAAA", out, sizeof out, &length, &error), 0);
  EXPECT_EQ(error, PRISM_ERROR_ACCESS);
  EXPECT_EQ(PrismTlsEB64(90517, "", out, sizeof out, &length, &error), 0);
  error = 55;
  EXPECT_EQ(PrismTlsDB64(90517, "AAAAAA", out, sizeof out, &length, &error), 0);
  EXPECT_EQ(error, 55);
  EXPECT_EQ(PrismTlsEB64(90517, "longer than four", out, 8, &length, &error), 0);
}

TEST(StoredString, WideForms) {
  const std::u16string text = u"pässwörd ✓";
  WCHAR encoded[128];
  DWORD chars = 0;
  int error = -1;
  ASSERT_EQ(PrismTlsEB64W(90517, text.c_str(), encoded, sizeof encoded, &chars, &error), 1);
  EXPECT_EQ(encoded[chars], 0);
  WCHAR decoded[64];
  DWORD decodedChars = 0;
  ASSERT_EQ(PrismTlsDB64W(90517, encoded, decoded, sizeof decoded, &decodedChars, &error), 1);
  EXPECT_EQ(std::u16string(decoded, decodedChars), text);
  // A capacity of exactly twice the narrow result fails.
  const std::u16string shortText = u"abc";  // 4 characters of Base64
  WCHAR small[4];
  EXPECT_EQ(PrismTlsEB64W(90517, shortText.c_str(), small, 8, &chars, &error), 0);
  WCHAR enough[5];
  EXPECT_EQ(PrismTlsEB64W(90517, shortText.c_str(), enough, 10, &chars, &error), 1);
  EXPECT_EQ(chars, 4u);
}

}  // namespace
