// The session block, its encipherment and the numbers of the query.
#include <gtest/gtest.h>

#include <cstring>

#include "HeraldSettings.h"
#include "UpdateCheck.h"
#include "UpdateSession.h"
#include "crypto/crypt_session.h"

using namespace kxupdatesession;

namespace {

TEST(HeraldSessionTest, ReducesIdentificationTexts) {
  const struct {
    const char *text;
    const char *reduced;
  } cases[] = {
      {"A B.C-D", "AC"}, {"a;b:c_d e", "ace"}, {"", ""}, {" .;:-_", ""}, {"Jane Doe", "JnDe"},
  };
  for (const auto &c : cases) EXPECT_EQ(ReduceIdentification(c.text), c.reduced) << c.text;
}

TEST(HeraldSessionTest, PacksTheBlock) {
  CMIBUpdateSession session;
  session.clientNumber = 0x01020304;
  session.identBytes1to4 = {0xA1, 0xA2, 0xA3, 0xA4};
  session.identBytes5and6 = {0xB5, 0xB6};
  const uint8_t address[4] = {192, 0, 2, 7};
  std::memcpy(&session.localAddress, address, 4);
  session.SetNames("ABCDEFGHIJKL", "MNOP");  // "ACEGIK" + "MO", then zero padding
  session.Pack();
  const uint8_t expected[kSessionBlockSize] = {4,    3,    2,   1,   1,   0xA1, 0xA2, 0xA3, 0xA4,
                                               0xB5, 0xB6, 192, 0,   2,   7,    'A',  'C',  'E',
                                               'G',  'I',  'K', 'M', 'O', 0,    0};
  EXPECT_EQ(session.BlockLength(), kSessionBlockSize);
  EXPECT_EQ(std::memcmp(session.Block().data(), expected, kSessionBlockSize), 0);

  session.SetNames("AxBxCxDxExFx", "GxHxIxJxKx");  // 6 + 5 characters: only ten kept
  session.Pack();
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(session.Block().data()) + 15, 10), "ABCDEFGHIJ");
}

// The enciphered block deciphers back under the same key with Blowfish CFB-64.
TEST(HeraldSessionTest, EnciphersWithBlowfishCfb) {
  CMIBUpdateSession session;
  session.clientNumber = 77;
  session.SetNames("Jane Doe", "ACME");
  session.Pack();
  auto enciphered = EncipherBlock(session.Block(), herald::kDefaultUpdateKey);
  ASSERT_TRUE(enciphered);
  EXPECT_NE(*enciphered, session.Block());
  EXPECT_EQ(EncipherBlock(session.Block(), herald::kDefaultUpdateKey), enciphered);

  using namespace korinexcrypt;
  int32_t id = 0, error = 0;
  ASSERT_EQ(CryptCreateSession(kCryptBlowfish, kBlowfishCfb, 0, &id, &error), 1);
  CryptParams params{};
  params.size = kCryptParamsSize;
  params.algorithm = kCryptBlowfish;
  params.input = enciphered->data();
  params.inputLength = kSessionBlockSize;
  params.key = herald::kDefaultUpdateKey.data();
  params.keyLength = 16;
  ASSERT_EQ(CryptReverse(static_cast<uint32_t>(id), &params, &error), 1);
  ASSERT_GE(params.outputLength, kSessionBlockSize);
  EXPECT_EQ(std::memcmp(params.output, session.Block().data(), kSessionBlockSize), 0);
  CryptFreeOutput(&params.output);
  CryptCloseSession(static_cast<uint32_t>(id), &error);
  EXPECT_EQ(CryptSessionCount(), 0u);  // the check leaves no session open
}

TEST(HeraldSessionTest, SessionTextIsFiftyLowerCaseHexDigits) {
  UpdateCheckRecord record{};
  record.size = sizeof record;
  herald::HeraldSettings settings;
  settings.key = herald::kDefaultUpdateKey;
  auto text = herald::MakeSessionText(record, 0x0100007f, settings);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->size(), 50u);
  EXPECT_EQ(text->find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_FALSE(herald::MakeSessionText(record, 0xFFFFFFFFu, settings));  // all ones
  settings.key.reset();
  EXPECT_FALSE(herald::MakeSessionText(record, 0x0100007f, settings));
}

TEST(HeraldSessionTest, MagicNumber) {
  const struct {
    uint8_t a, b, c;
    uint16_t d;
    int32_t magic;
  } cases[] = {
      {0, 0, 0, 0, 0},
      {1, 2, 3, 4, 69402628},
      {2, 0, 0, 1, 134217729},
      {32, 0, 0, 0, INT32_MIN},           // the top bit makes the printed number negative
      {255, 255, 255, 65535, 217055231},  // wraps past 32 bits
  };
  for (const auto &c : cases) {
    EXPECT_EQ(herald::MagicNumber(c.a, c.b, c.c, c.d), c.magic) << int(c.a);
  }
}

}  // namespace

namespace {

UpdateCheckRecord RecordFor(const char *host) {
  UpdateCheckRecord record{};
  record.size = sizeof record;
  std::strcpy(record.platform, "linux");
  std::strcpy(record.host, host);
  return record;
}

// Without a readable local host name the check stops before any exchange;
// an address of all ones cannot go into a session block.
TEST(HeraldSessionTest, LocalAddressDecidesCodesThreeAndFour) {
  herald::HeraldSettings settings;
  settings.key = herald::kDefaultUpdateKey;
  settings.port = 9;  // never reached
  const struct {
    herald::LocalAddressSource source;
    int code;
  } cases[] = {
      {[]() -> std::optional<uint32_t> { return std::nullopt; }, HERALD_NO_NETWORK},
      {[]() -> std::optional<uint32_t> { return 0xFFFFFFFFu; }, HERALD_NO_SESSION},
  };
  for (const auto &c : cases) {
    UpdateCheckRecord record = RecordFor("127.0.0.1");
    int code = -1;
    EXPECT_EQ(herald::CheckForUpdates(record, code, settings, c.source), 0);
    EXPECT_EQ(code, c.code);
  }
}

}  // namespace
