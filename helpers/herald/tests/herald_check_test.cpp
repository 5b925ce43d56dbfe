// Update checks through the exported functions against loopback servers.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "LoopbackHttpServer.h"
#include "herald/herald.h"
#include "platform/registry.h"
#include "testsupport/temp_env.h"

using heraldtest::LoopbackHttpServer;

namespace {

constexpr char kScript[] = "/herald.php";
constexpr char kPointer[] = "/pointers-to-herald.txt";

template <size_t N>
void Put(char (&field)[N], const char *text) {
  std::strncpy(field, text, N - 1);
}

template <size_t N>
void Put(WCHAR (&field)[N], const char16_t *text) {
  std::u16string_view t(text);
  std::copy(t.begin(), t.begin() + std::min(t.size(), N - 1), field);
}

class HeraldCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char *name : {"KORINEX_HERALD_HOSTS", "KORINEX_HERALD_POINTER_PATH",
                             "KORINEX_HERALD_SCRIPT_PATH", "KORINEX_HERALD_KEY"}) {
      unsetenv(name);
    }
    ASSERT_TRUE(first_.Start("127.0.0.1"));
    setenv("KORINEX_HERALD_PORT", std::to_string(first_.Port()).c_str(), 1);
    setenv("KORINEX_HERALD_TIMEOUT_MS", "2000", 1);
  }

  // A second service on another loopback address with the same port.
  void StartSecond() { ASSERT_TRUE(second_.Start("127.0.0.2", first_.Port())); }

  static UpdateCheckRecord Record(const char *host = "127.0.0.1") {
    UpdateCheckRecord r{};
    r.size = sizeof r;
    Put(r.identification1, "Jane Doe");
    Put(r.identification2, "ACME Corp.");
    Put(r.platform, "linux-x86_64");
    Put(r.product, "Vantage");
    r.clientNumber = 42;
    r.versionA = 1, r.versionB = 2, r.versionC = 3, r.versionD = 4;
    r.highestVersion = 3;
    Put(r.host, host);
    return r;
  }

  static UpdateCheckRecordW RecordW(const char16_t *host = u"127.0.0.1") {
    UpdateCheckRecordW r{};
    r.size = sizeof r;
    Put(r.identification1, u"Jane Doe");
    Put(r.identification2, u"ACME Corp.");
    Put(r.platform, u"linux-x86_64");
    Put(r.product, u"Vantage");
    r.clientNumber = 42;
    r.highestVersion = 3;
    Put(r.host, host);
    return r;
  }

  kxtest::TempEnvironment env_;
  LoopbackHttpServer first_;
  LoopbackHttpServer second_;
};

TEST_F(HeraldCheckTest, WrongRecordSizeChangesNothing) {
  UpdateCheckRecord record = Record();
  record.size = 855;
  record.answerFlags = 99;
  const UpdateCheckRecord before = record;
  int code = -1;
  EXPECT_EQ(KXCCheckForUpdates(&record, &code), 0);
  EXPECT_EQ(code, HERALD_BAD_RECORD_SIZE);
  EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);

  UpdateCheckRecordW wide = RecordW();
  wide.size = 1687;
  code = -1;
  EXPECT_EQ(KXCCheckForUpdatesW(&wide, &code), 0);
  EXPECT_EQ(code, HERALD_BAD_RECORD_SIZE);
  record.size = sizeof(UpdateCheckRecordW);  // the wide size on the narrow form
  EXPECT_EQ(KXCCheckForUpdates(&record, &code), 0);
  EXPECT_EQ(code, HERALD_BAD_RECORD_SIZE);
  EXPECT_EQ(KXCCheckForUpdates(nullptr, &code), 0);
  EXPECT_TRUE(first_.Requests().empty());
}

TEST_F(HeraldCheckTest, RefusedRequestsNeverReachTheNetwork) {
  UpdateCheckRecord noClient = Record();
  noClient.clientNumber = -1;
  UpdateCheckRecord noPlatform = Record();
  noPlatform.platform[0] = 0;
  for (UpdateCheckRecord *record : {&noClient, &noPlatform}) {
    record->answerFlags = 7;
    int code = -1;
    EXPECT_EQ(KXCCheckForUpdates(record, &code), 0);
    EXPECT_EQ(code, HERALD_REFUSED);
    EXPECT_EQ(record->answerFlags, 0u);
  }
  EXPECT_TRUE(first_.Requests().empty());
}

TEST_F(HeraldCheckTest, EmptyIdentificationBecomesUnknown) {
  first_.Answer(kScript, "NO_UPDATES");
  UpdateCheckRecord record = Record();
  record.identification1[0] = 0;
  int code = -1;
  EXPECT_EQ(KXCCheckForUpdates(&record, &code), 1);
  EXPECT_STREQ(record.identification1, "<unknown>");
  EXPECT_STREQ(record.identification2, "ACME Corp.");
}

// Every answer of the update script, asked on the record's own host.
TEST_F(HeraldCheckTest, AnswerKinds) {
  const struct {
    const char *body;
    int result;
    int code;
    uint32_t flags;
    const char *link;
  } cases[] = {
      {"NO_UPDATES", 1, HERALD_OK, 1, ""},
      {"ERROR_IN_PARAMS", 0, HERALD_REFUSED, 0, ""},
      {"ERROR_NO_SERVICE", 0, HERALD_NO_SERVICE, 0, ""},
      {"herald_upgrade:/download/v3.zip", 1, HERALD_OK, 2, "http://127.0.0.1/download/v3.zip"},
      {"herald_renewal:/renew?c=42", 1, HERALD_OK, 4, "http://127.0.0.1/renew?c=42"},
      {"herald_both:/both", 1, HERALD_OK, 6, "http://127.0.0.1/both"},
      {"NO_UPDATES\r\n", 0, HERALD_NO_ANSWER, 0, ""},
      {"Service temporarily unavailable", 0, HERALD_NO_ANSWER, 0, ""},
      {"", 0, HERALD_NO_ANSWER, 0, ""},
  };
  for (const auto &c : cases) {
    first_.Answer(kScript, c.body);
    const size_t asked = first_.Requests().size();
    UpdateCheckRecord record = Record();
    int code = -1;
    EXPECT_EQ(KXCCheckForUpdates(&record, &code), c.result) << c.body;
    EXPECT_EQ(code, c.code) << c.body;
    EXPECT_EQ(record.answerFlags, c.flags) << c.body;
    EXPECT_STREQ(record.link, c.link) << c.body;
    // One request to the script: no pointer file, and the link is not opened.
    ASSERT_EQ(first_.Requests().size(), asked + 1) << c.body;
    EXPECT_EQ(first_.Targets().back().rfind(kScript, 0), 0u);
  }
}

TEST_F(HeraldCheckTest, LongLinksAreCutTo254Characters) {
  first_.Answer(kScript, "herald_upgrade:/" + std::string(400, 'a'));
  UpdateCheckRecord record = Record();
  int code = -1;
  EXPECT_EQ(KXCCheckForUpdates(&record, &code), 1);
  EXPECT_EQ(std::strlen(record.link), 254u);

  // A cut never splits a character: the narrow link stays UTF-8 and the wide
  // one holds no replacement character.
  const std::string twoByte = "\xC3\xA9";  // é
  std::string path = "/";
  for (int i = 0; i < 200; ++i) path += twoByte;
  first_.Answer(kScript, "herald_upgrade:" + path);
  record = Record();
  EXPECT_EQ(KXCCheckForUpdates(&record, &code), 1);
  const std::string prefix = "http://127.0.0.1/";
  ASSERT_EQ(std::strlen(record.link), 253u);  // 17 + 118 characters of two bytes
  EXPECT_EQ(std::string(record.link), prefix + path.substr(1, 236));
  UpdateCheckRecordW wide = RecordW();
  EXPECT_EQ(KXCCheckForUpdatesW(&wide, &code), 1);
  const std::u16string link(wide.link);
  EXPECT_EQ(link, u"http://127.0.0.1/" + std::u16string(118, u'\u00e9'));
}

TEST_F(HeraldCheckTest, QueryCarriesEscapedTexts) {
  first_.Answer(kScript, "NO_UPDATES");
  UpdateCheckRecord record = Record();
  Put(record.platform, "Linux x86/64&x=1");
  Put(record.product, "V\xC3\xA4nt age");
  int code = -1;
  ASSERT_EQ(KXCCheckForUpdates(&record, &code), 1);
  const std::string request = first_.Requests().at(0);
  const std::string target = first_.Targets().at(0);
  EXPECT_EQ(target.rfind("/herald.php?session=", 0), 0u) << target;
  const std::string session = target.substr(20, target.find('&') - 20);
  EXPECT_EQ(session.size(), 50u);
  EXPECT_EQ(session.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(target.find("&platform=Linux%20x86%2F64%26x%3D1&product=V%C3%A4nt%20age"
                        "&magic=69402628&maxver=3"),
            std::string::npos)
      << target;
  EXPECT_NE(request.find("\r\nUser-Agent: HeraldWin64/1.0Build 70\r\n\r\n"), std::string::npos);
  EXPECT_EQ(request.find("Host:"), std::string::npos);
}

TEST_F(HeraldCheckTest, KeyIsASetting) {
  first_.Answer(kScript, "NO_UPDATES");
  auto sessionOf = [&] {
    UpdateCheckRecord record = Record();
    int code = -1;
    int result = KXCCheckForUpdates(&record, &code);
    return std::make_pair(result * 10 + code, first_.Targets().empty() ? "" : first_.Targets().back());
  };
  auto byDefault = sessionOf();
  setenv("KORINEX_HERALD_KEY", "000102030405060708090a0b0c0d0e0f", 1);
  auto byKey = sessionOf();
  EXPECT_EQ(byKey.first, 10);
  EXPECT_NE(byKey.second, byDefault.second);
  setenv("KORINEX_HERALD_KEY", "not a key", 1);
  const size_t asked = first_.Requests().size();
  EXPECT_EQ(sessionOf().first, HERALD_NO_SESSION);
  EXPECT_EQ(first_.Requests().size(), asked);
}

// The service's address can live in the registry; the environment wins over it.
TEST_F(HeraldCheckTest, SettingsComeFromTheRegistry) {
  StartSecond();
  unsetenv("KORINEX_HERALD_PORT");
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Korinex\\Herald", 0, nullptr, 0, KEY_ALL_ACCESS,
                           nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::string hosts = "127.0.0.2/";
  const DWORD port = first_.Port();
  const std::string script = "/check.cgi";
  RegSetValueEx(key, "Hosts", 0, REG_SZ, reinterpret_cast<const BYTE *>(hosts.c_str()),
                static_cast<DWORD>(hosts.size() + 1));
  RegSetValueEx(key, "Port", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&port), sizeof port);
  RegSetValueEx(key, "ScriptPath", 0, REG_SZ, reinterpret_cast<const BYTE *>(script.c_str()),
                static_cast<DWORD>(script.size() + 1));
  RegCloseKey(key);
  second_.Answer(kPointer, "mirror_links:127.0.0.2");
  second_.Answer("/check.cgi", "NO_UPDATES");
  first_.Answer(kPointer, "mirror_links:127.0.0.1");
  first_.Answer(kScript, "herald_both:/x");

  UpdateCheckRecord record = Record("");
  int code = -1;
  EXPECT_EQ(KXCCheckForUpdates(&record, &code), 1);
  EXPECT_EQ(record.answerFlags, 1u);
  ASSERT_EQ(second_.Targets().size(), 2u);
  EXPECT_EQ(second_.Targets()[1].rfind("/check.cgi?session=", 0), 0u);

  setenv("KORINEX_HERALD_HOSTS", "127.0.0.1/", 1);
  setenv("KORINEX_HERALD_SCRIPT_PATH", kScript, 1);
  record = Record("");
  EXPECT_EQ(KXCCheckForUpdates(&record, &code), 1);
  EXPECT_EQ(record.answerFlags, 6u);
  EXPECT_EQ(first_.Targets().size(), 2u);
}

TEST_F(HeraldCheckTest, PointerFileListsTheMirrorsAskedInOrder) {
  StartSecond();
  setenv("KORINEX_HERALD_HOSTS", "127.0.0.1/", 1);
  first_.Answer(kPointer, "mirror_links:127.0.0.2,,127.0.0.1\r\n");
  second_.Answer(kScript, "please try later");
  first_.Answer(kScript, "herald_renewal:/renew");
  UpdateCheckRecord record = Record("");
  int code = -1;
  EXPECT_EQ(KXCCheckForUpdates(&record, &code), 1);
  EXPECT_EQ(code, HERALD_OK);
  EXPECT_EQ(record.answerFlags, 4u);
  EXPECT_STREQ(record.link, "http://127.0.0.1/renew");
  ASSERT_EQ(first_.Targets().size(), 2u);
  EXPECT_EQ(first_.Targets()[0], kPointer);
  EXPECT_EQ(first_.Targets()[1].rfind(kScript, 0), 0u);
  ASSERT_EQ(second_.Targets().size(), 1u);
  EXPECT_EQ(second_.Targets()[0].rfind(kScript, 0), 0u);
}

TEST_F(HeraldCheckTest, SecondPointerHostAfterTheFirstFails) {
  StartSecond();
  setenv("KORINEX_HERALD_HOSTS", "127.0.0.1/,127.0.0.2", 1);
  first_.Answer(kPointer, "<html>moved</html>");
  second_.Answer(kPointer, "mirror_links:127.0.0.2");
  second_.Answer(kScript, "NO_UPDATES");
  UpdateCheckRecord record = Record("");
  int code = -1;
  EXPECT_EQ(KXCCheckForUpdates(&record, &code), 1);
  EXPECT_EQ(record.answerFlags, 1u);
  EXPECT_EQ(first_.Targets(), std::vector<std::string>{kPointer});
  ASSERT_EQ(second_.Targets().size(), 2u);
  EXPECT_EQ(second_.Targets()[0], kPointer);
}

TEST_F(HeraldCheckTest, SecondPointerHostIsAskedTwiceThenNoAnswer) {
  StartSecond();
  setenv("KORINEX_HERALD_HOSTS", "127.0.0.1/,127.0.0.2/", 1);
  first_.Answer(kPointer, "no list");
  second_.Answer(kPointer, "no list either");
  UpdateCheckRecord record = Record("");
  int code = -1;
  EXPECT_EQ(KXCCheckForUpdates(&record, &code), 0);
  EXPECT_EQ(code, HERALD_NO_ANSWER);
  EXPECT_EQ(first_.Targets().size(), 1u);
  EXPECT_EQ(second_.Targets(), (std::vector<std::string>{kPointer, kPointer}));
}

TEST_F(HeraldCheckTest, NoServiceIsContactedUnasked) {
  UpdateCheckRecord record = Record("");  // no host in the record, none set
  int code = -1;
  EXPECT_EQ(KXCCheckForUpdates(&record, &code), 0);
  EXPECT_EQ(code, HERALD_NO_ANSWER);
  EXPECT_TRUE(first_.Requests().empty());
}

TEST_F(HeraldCheckTest, SilentOrOversizedServicesGiveNoAnswer) {
  setenv("KORINEX_HERALD_TIMEOUT_MS", "300", 1);
  first_.Silent(kScript);
  UpdateCheckRecord record = Record();
  int code = -1;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(KXCCheckForUpdates(&record, &code), 0);
  EXPECT_EQ(code, HERALD_NO_ANSWER);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));

  first_.Answer(kScript, "NO_UPDATES" + std::string(200000, ' '));
  setenv("KORINEX_HERALD_TIMEOUT_MS", "2000", 1);
  EXPECT_EQ(KXCCheckForUpdates(&record, &code), 0);
  EXPECT_EQ(code, HERALD_NO_ANSWER);
}

TEST_F(HeraldCheckTest, WideRecordCarriesTheAnswerBack) {
  first_.Answer(kScript, "herald_upgrade:/get/\xC3\xBC");
  UpdateCheckRecordW record = RecordW();
  int code = -1;
  EXPECT_EQ(KXCCheckForUpdatesW(&record, &code), 1);
  EXPECT_EQ(code, HERALD_OK);
  EXPECT_EQ(record.answerFlags, 2u);
  EXPECT_EQ(std::u16string(record.link), u"http://127.0.0.1/get/ü");
  EXPECT_NE(first_.Targets().at(0).find("&platform=linux-x86_64&product=Vantage&"), std::string::npos);

  first_.Answer(kScript, "ERROR_NO_SERVICE");
  UpdateCheckRecordW again = RecordW();
  EXPECT_EQ(KXCCheckForUpdates2W(&again, &code, 0, 0), 0);
  EXPECT_EQ(code, HERALD_NO_SERVICE);
  EXPECT_EQ(again.answerFlags, 0u);
}

TEST_F(HeraldCheckTest, SecondFormsBehaveAlike) {
  first_.Answer(kScript, "NO_UPDATES");
  UpdateCheckRecord record = Record();
  int code = -1;
  EXPECT_EQ(KXCCheckForUpdates2(&record, &code, 5, 6), 1);
  EXPECT_EQ(record.answerFlags, 1u);
}

}  // namespace
