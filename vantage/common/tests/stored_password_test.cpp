// Stored passwords: round trips through Prism's exports, texts that do not
// decode, the profile element in both forms, a refusal that never stores an
// empty "enc_1", and no trace of the secret outside the profile.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/StoredPassword.h"
#include "common/VantageServices.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "prism/prism.h"
#include "snmpvalues/XmlAccess.h"
#include "testsupport/temp_env.h"

namespace {

// Sends passwords through their stored form and through saved agent profiles, and checks what
// comes back and what is left on disk. Preferences stands in for the application's settings, so a
// test can switch between encrypted and plain storage; the fixture registers it before each test
// and withdraws it afterwards. WriteProfile builds a document, adds the password and saves it,
// while ReadProfile loads the file again and decodes. The access code can be overridden to make
// Prism refuse, which has to stop a write before a file appears.
class Preferences : public IVantagePreferences {
 public:
  TVantagePasswordEncoding encoding = vpeEncrypted;
  TVantagePasswordEncoding PasswordEncoding() const override { return encoding; }
};

class StoredPassword : public ::testing::Test {
 protected:
  void SetUp() override {
    QuillInit();
    SetVantagePreferences(&preferences_);
  }
  void TearDown() override {
    // The registered pointer refers to a member of this fixture, so it is withdrawn before that
    // object is destroyed.
    SetVantagePreferences(nullptr);
    // 0 withdraws the override, so a wrong code set by one test does not reach the next, and the
    // code is again taken from Prism's setting.
    SetStoredPasswordAccessCodeForTesting(0);
    QuillCleanup();
  }

  // Writes an agent profile holding the password; false when the write failed.
  bool WriteProfile(const std::string &file, const std::u16string &password, std::string *message) {
    TXmlDocument document = XmlCreateVantageDocument(vantage_xml::AgentProfiles);
    HQUILLNODE profile = XmlAddSection(document.Doc(), document.Root(), u"Agent profile", u"agent_profile");
    // The order matters: when the password cannot be added, && stops before the save and no file
    // is written.
    return XmlAddStoredPassword(document.Doc(), profile, password, message) &&
           XmlSaveDocument(document, file, true);
  }
  std::u16string ReadProfile(const std::string &file) {
    TXmlDocument document = XmlLoadVantageDocument(file, vantage_xml::AgentProfiles, u"2.0");
    return XmlReadStoredPassword(document.Doc(),
                                 QuillFindChildW(document.Doc(), document.Root(), u"agent_profile"));
  }

  kxtest::TempEnvironment env_;
  Preferences preferences_;
};

// Appends whole copies and then cuts to the exact length, counted in UTF-16 units. With the five
// units of "ключ密" and a total of 1000, that is 200 copies. The text must not be empty, or the
// loop would not end.
std::u16string Repeat(const std::u16string &text, size_t total) {
  std::u16string out;
  while (out.size() < total) out += text;
  out.resize(total);
  return out;
}

TEST_F(StoredPassword, PasswordsRoundTripThroughPrism) {
  const std::u16string passwords[] = {
      u"", u"secret", u"pässwörd ключ 密码 🔑", Repeat(u"abcdefghij", 1000), Repeat(u"ключ密", 1000),
  };
  for (const std::u16string &password : passwords) {
    // Failures are labelled with the length, which tells the cases apart without printing a
    // thousand characters.
    SCOPED_TRACE(password.size());
    const std::u16string encoded = EncodeStoredPassword(password);
    // Nothing is required of the encoded form of an empty password, just that it decodes to empty
    // again.
    if (!password.empty()) {
      EXPECT_FALSE(encoded.empty());
      EXPECT_NE(encoded, password);
    }
    EXPECT_EQ(DecodeStoredPassword(encoded), password);
  }
}

TEST_F(StoredPassword, TextsThatDoNotDecodeGiveAnEmptyPassword) {
  for (const std::u16string &text :
       {std::u16string(u"abc"), std::u16string(u"abcde"), std::u16string(u"=")}) {
    EXPECT_TRUE(DecodeStoredPassword(text).empty()) << kx::Utf16ToUtf8(text);
  }
  // A wrong access code is refused by Prism.
  const std::u16string encoded = EncodeStoredPassword(u"secret");
  SetStoredPasswordAccessCodeForTesting(PRISM_STORED_STRING_ACCESS_CODE_DEFAULT + 1);
  EXPECT_TRUE(DecodeStoredPassword(encoded).empty());
  // Encoding is refused as well and gives an empty text. A caller must therefore tell this apart
  // from a genuine result before storing it.
  EXPECT_TRUE(EncodeStoredPassword(u"secret").empty());
}

TEST_F(StoredPassword, TheAccessCodeIsPrismsOwnSetting) {
  // Encoded before the setting is changed, so the last check decodes a text made under the earlier
  // code.
  const std::u16string encoded = EncodeStoredPassword(u"secret");
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, PRISM_STORED_STRING_SETTINGS_KEY, 0, nullptr, 0,
                           KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD code = 4711;
  ASSERT_EQ(RegSetValueEx(key, PRISM_STORED_STRING_ACCESS_CODE_VALUE, 0, REG_DWORD,
                          reinterpret_cast<const BYTE *>(&code), sizeof code),
            ERROR_SUCCESS);
  RegCloseKey(key);
  // The code was already used once above, so getting 4711 now shows that the setting is read again
  // and not kept from the first use.
  EXPECT_EQ(StoredPasswordAccessCode(), 4711u);
  // The code admits the caller to Prism's exports but is not part of the stored text, so changing
  // it leaves existing passwords readable.
  EXPECT_EQ(DecodeStoredPassword(encoded), u"secret");
}

TEST_F(StoredPassword, ProfileElementInBothForms) {
  struct Case {
    TVantagePasswordEncoding encoding;
    std::u16string password;
    const char *storedEncoding;
  } cases[] = {{vpeEncrypted, u"key pässword", "enc_1"},
               {vpePlain, u"key pässword", "plain"},
               {vpeEncrypted, u"", "enc_1"}};
  // Each round overwrites the same file, so the text checked below comes from the current case.
  for (const Case &c : cases) {
    preferences_.encoding = c.encoding;
    const std::string file = env_.Path("profile.apfx").string();
    std::string message;
    ASSERT_TRUE(WriteProfile(file, c.password, &message)) << message;
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("<!-- CA Certificate and Private key password-->"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("<encoding>") + c.storedEncoding + "</encoding>"), std::string::npos)
        << text;
    // Searching for an empty text succeeds at position 0, so an empty password counts as found in
    // either form. That is why the expectation below has its second condition.
    const bool clearInFile = text.find(kx::Utf16ToUtf8(c.password)) != std::string::npos;
    EXPECT_EQ(clearInFile, c.encoding == vpePlain || c.password.empty());
    EXPECT_EQ(ReadProfile(file), c.password);
  }
}

TEST_F(StoredPassword, UnknownEncodingGivesAnEmptyPassword) {
  const std::string file = env_.Path("odd.apfx").string();
  TXmlDocument document = XmlCreateVantageDocument(vantage_xml::AgentProfiles);
  HQUILLNODE profile = XmlAddSection(document.Doc(), document.Root(), u"Agent profile", u"agent_profile");
  // The element is put together by hand because the writer produces just the two known encodings.
  // The value must not be handed back as if it were plain text.
  HQUILLNODE password = XmlAddNode(document.Doc(), profile, u"password", u"");
  XmlAddNode(document.Doc(), password, u"value", u"secret");
  XmlAddNode(document.Doc(), password, u"encoding", u"rot13");
  ASSERT_TRUE(XmlSaveDocument(document, file));
  EXPECT_TRUE(ReadProfile(file).empty());
}

TEST_F(StoredPassword, ARefusedEncodingFailsTheWriteWithAMessage) {
  SetStoredPasswordAccessCodeForTesting(PRISM_STORED_STRING_ACCESS_CODE_DEFAULT + 1);
  const std::string file = env_.Path("refused.apfx").string();
  std::string message;
  // A refusal has to be visible in three ways: the write returns false, the message says
  // something, and no profile exists that would later read as an empty password.
  EXPECT_FALSE(WriteProfile(file, u"secret", &message));
  EXPECT_FALSE(message.empty());
  EXPECT_FALSE(std::filesystem::exists(file));
}

// Captures what the process writes to a standard stream while it lives.
class CapturedStream {
 public:
  // The original stream is duplicated first, as dup2 below replaces what the descriptor refers to
  // and the duplicate is the sole way back.
  CapturedStream(int fd, const std::string &file) : fd_(fd), saved_(dup(fd)) {
    // Output buffered earlier goes to the real stream now; otherwise it would land in the capture
    // file.
    fflush(nullptr);
    const int target = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(target, fd);
    // The standard descriptor now keeps the file open, so this second one is no longer needed.
    close(target);
  }
  ~CapturedStream() {
    // Flushed while the redirection still holds, so text printed during the capture ends up in the
    // file and not on the restored stream.
    fflush(nullptr);
    dup2(saved_, fd_);
    close(saved_);
  }

 private:
  int fd_, saved_;
};

TEST_F(StoredPassword, TheSecretAppearsNowhereButInTheProfile) {
  const std::u16string password = u"Corr3ct-H0rse-Battery";
  const std::string clear = kx::Utf16ToUtf8(password);
  const std::string encoded = kx::Utf16ToUtf8(EncodeStoredPassword(password));
  const std::string profile = env_.Path("data/profile.apfx").string();
  {
    // The captures live in an inner scope. They are flushed and closed before the directory is
    // searched, and their files lie under the root, so the search covers them too.
    CapturedStream out(1, env_.Path("stdout.txt").string());
    CapturedStream err(2, env_.Path("stderr.txt").string());
    std::string message;
    ASSERT_TRUE(WriteProfile(profile, password, &message));
    ASSERT_EQ(ReadProfile(profile), password);
    // The plain form is written as well, since that path handles the clear password without
    // encoding it.
    preferences_.encoding = vpePlain;
    ASSERT_TRUE(WriteProfile(profile, password, &message));
    ASSERT_EQ(ReadProfile(profile), password);
  }
  // The profile may be read and written by its owner and by nobody else, which is mode 0600.
  EXPECT_EQ(std::filesystem::status(profile).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  for (const auto &entry : std::filesystem::recursive_directory_iterator(env_.Root())) {
    // The profile is the one file allowed to hold the secret. The other regular files are searched
    // for both the clear and the encoded form.
    if (!entry.is_regular_file() || entry.path() == profile) continue;
    std::ifstream in(entry.path());
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text.find(clear), std::string::npos) << entry.path();
    EXPECT_EQ(text.find(encoded), std::string::npos) << entry.path();
  }
}

}  // namespace
