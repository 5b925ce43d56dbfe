// The rules of the password and key dialogs, the SNMPv3 user pages and the
// users dialog, without windows.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "common/StaticTypes.h"
#include "conduit/conduit.h"
#include "quill/quill.h"
#include "security/PasswordRules.h"
#include "security/UsmSecurityRules.h"
#include "security/UsmUser.h"
#include "security/UsmUsersModel.h"
#include "testsupport/temp_env.h"

namespace {

using Bytes = std::vector<BYTE>;

// ---- the password dialog ----

TEST(PasswordEntryTest, PlainHexAndBinaryResults) {
  // source is what the first character of the typed text announces, hex what the entry hands out
  // afterwards. They can disagree: "#a" counts as a hex password by its source but yields no
  // octets, because it is too short to be converted. In "#12" against "#1x" the first text
  // converts and the confirmation fails, which has its own message.
  struct Case {
    const char *password, *confirmation;
    bool ok;
    const char *error;
    TKeySource source;
    Bytes hex;
  } cases[] = {
      {"secret", "secret", true, "", ksPlainPassword, {}},
      {"secret", "Secret", false, "Password phrase does not match", ksPlainPassword, {}},
      {"", "", true, "", ksPlainPassword, {}},
      {"#0x12 0x34", "#0x12 0x34", true, "", ksHexPassword, {0x12, 0x34}},
      // The same octets written in hex and in decimal.
      {"#0x12 0x34", "#18 52", true, "", ksHexPassword, {0x12, 0x34}},
      {"#0x12 0x34", "#0x12 0x35", false, "Password phrase does not match", ksHexPassword, {}},
      {"#zz", "#zz", false, "Failed to convert hex-password to bytes", ksHexPassword, {}},
      {"#12", "#1x", false, "Failed to convert hex-password confirmation to bytes", ksHexPassword, {}},
      // A second "#" or fewer than three characters: plain text.
      {"##abc", "##abc", true, "", ksHexPassword, {}},
      {"#a", "#a", true, "", ksHexPassword, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.password);
    // TypingChanged comes before Accept, as in the dialog: it sets the key source that
    // nPasswordType reports.
    TPasswordEntry entry;
    (void)entry.TypingChanged(c.password);
    std::string error;
    EXPECT_EQ(entry.Accept(c.password, c.confirmation, &error), c.ok);
    EXPECT_EQ(error, c.error);
    // After a refusal only the message matters; the stored password and type are not examined.
    if (!c.ok) continue;
    EXPECT_EQ(entry.sPassword(), c.password);
    EXPECT_EQ(entry.nPasswordType(), c.source);
    BYTE buf[1024];
    // Starting at -1 separates a length that was never set from the 0 that plain text gives.
    int len = -1;
    ASSERT_TRUE(entry.GetHexPassword(buf, &len, sizeof buf));
    EXPECT_EQ(Bytes(buf, buf + len), c.hex);
  }
}

// The source follows the text as it changes: the same entry turns from plain to hex once the text
// starts with "#".
TEST(PasswordEntryTest, TypingTellsTheKeySource) {
  TPasswordEntry entry;
  EXPECT_EQ(entry.TypingChanged("abc"), "Enter password in ASCII text");
  EXPECT_EQ(entry.nPasswordType(), ksPlainPassword);
  EXPECT_EQ(entry.TypingChanged("#0x01"), "Enter password in HEX dump format");
  EXPECT_EQ(entry.nPasswordType(), ksHexPassword);
}

TEST(PasswordEntryTest, BinaryKeyIgnoresTheBoxesAndKeepsOnlyWholeKeys) {
  TPasswordEntry entry;
  // A key object in which nothing was set stands for a key editor that returned no key.
  TBinaryKey none;
  entry.TakeBinaryKey(none);
  std::string error;
  // With a binary key the two boxes no longer count, so "a" against "b" is accepted.
  EXPECT_TRUE(entry.Accept("a", "b", &error));
  EXPECT_EQ(entry.nPasswordType(), ksBinarykey);
  Bytes key;
  // Accept succeeded although there is no key. Code that uses the entry has to look at the result
  // of GetCurrentKeyAsBytes and not at Accept alone.
  EXPECT_FALSE(entry.Key.GetCurrentKeyAsBytes(&key));
  const Bytes sixteen(16, 0x5A);
  TBinaryKey given;
  ASSERT_TRUE(given.SetCurrentKeyAsBytes(sixteen));
  entry.TakeBinaryKey(given);
  ASSERT_TRUE(entry.Key.GetCurrentKeyAsBytes(&key));
  EXPECT_EQ(key, sixteen);
  // The lengths tried are neighbours of 16 and 20, the MD5 and SHA key lengths, along with empty
  // and one-octet keys.
  for (int len : {0, 1, 15, 17, 19, 21}) EXPECT_FALSE(given.SetCurrentKeyAsBytes(Bytes(len, 1))) << len;
}

// ---- the key editor ----

TEST(PasswordKeyEntryTest, BoxesFollowTheProtocol) {
  // Protocol 1 shows 16 boxes for MD5 and 2 shows 20 for SHA. The entry left without a protocol
  // has a key length of 0 but still displays 20 boxes, so the count of boxes must not be used as
  // the length of the key.
  TPasswordKeyEntry md5, sha, none;
  md5.nFAuthProtocol = 1;
  sha.nFAuthProtocol = 2;
  EXPECT_EQ(md5.ShownKeyLength(), 16);
  EXPECT_EQ(md5.VisibleBoxes(), 16);
  EXPECT_EQ(sha.ShownKeyLength(), 20);
  EXPECT_EQ(none.ShownKeyLength(), 0);
  EXPECT_EQ(none.VisibleBoxes(), 20);
  // Protocol none returns no key: the password dialog cannot read one.
  none.AcceptBoxes(std::vector<std::string>(20, "AB"));
  Bytes key;
  EXPECT_FALSE(none.Key.GetCurrentKeyAsBytes(&key));
  // One digit is the octet 0x0A; an empty box 0.
  std::vector<std::string> boxes(16, "ff");
  boxes[0] = "A";
  boxes[1] = "";
  md5.AcceptBoxes(boxes);
  ASSERT_TRUE(md5.Key.GetCurrentKeyAsBytes(&key));
  ASSERT_EQ(key.size(), 16u);
  EXPECT_EQ(key[0], 0x0A);
  EXPECT_EQ(key[1], 0x00);
  EXPECT_EQ(key[15], 0xFF);
  md5.Key.SetCurrentKeyAsBytes(Bytes{0x0A, 0xFF, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
  // Octets come back as two upper-case digits, so 0x0A reads "0A" and not "A".
  EXPECT_EQ(md5.BoxTexts()[0], "0A");
  EXPECT_EQ(md5.BoxTexts()[1], "FF");
  // An empty box is copied as a bare "0x", whereas AcceptBoxes above reads an empty box as zero.
  EXPECT_EQ(TPasswordKeyEntry::CopyAllText({"0A", "", "FF"}), "0x0A 0x 0xFF");
}

TEST(PasswordKeyEntryTest, ClipboardValidation) {
  std::string twenty, sixteen;
  // Twenty decimal numbers, "1 2 ... 20". The next line writes 10 to 25 behind "0x", so those
  // sixteen are read as hex: 0x10, 0x11 and so on to 0x25.
  for (int i = 0; i < 20; ++i) twenty += (i ? " " : "") + std::to_string(i + 1);
  for (int i = 0; i < 16; ++i) sixteen += (i ? " 0x" : "0x") + std::to_string(10 + i);
  TPasswordKeyEntry md5, sha, none;
  md5.nFAuthProtocol = 1;
  sha.nFAuthProtocol = 2;
  // The count of numbers must fit the protocol exactly, and blanks around the text do not matter.
  // Sixteen numbers plus " 256" fail for MD5 because they are seventeen; the last case has the
  // right count but a number that does not fit an octet.
  struct Case {
    const TPasswordKeyEntry *entry;
    std::string text;
    bool valid;
  } cases[] = {
      {&md5, sixteen, true},
      {&md5, twenty, false},
      {&sha, twenty, true},
      {&sha, sixteen, false},
      {&none, twenty, false},
      {&sha, "  " + twenty + "\n", true},
      {&md5, sixteen + " 256", false},
      {&sha, std::string(twenty).replace(0, 1, "256"), false},  // a number above 255
  };
  // The error argument may be null when just the verdict is wanted.
  for (const Case &c : cases) EXPECT_EQ(c.entry->VerifyClipboardKey(c.text, nullptr), c.valid) << c.text;
  std::string error;
  // Pasting turns the decimal numbers into hex boxes: 1 becomes "01" and 20 becomes "14".
  const auto boxes = sha.PasteAll(twenty, &error);
  ASSERT_EQ(boxes.size(), 20u);
  EXPECT_EQ(boxes[0], "01");
  EXPECT_EQ(boxes[19], "14");
  EXPECT_TRUE(error.empty());
  // A refused paste returns no boxes, so the caller can leave the present ones alone, and explains
  // itself in error.
  EXPECT_TRUE(md5.PasteAll(twenty, &error).empty());
  EXPECT_EQ(error.rfind("Key is not in correct format. Please copy the string of 16 numbers.", 0), 0u);
  // A blank clipboard also gives no boxes, but it is not an error, and the message of the previous
  // call is cleared.
  EXPECT_TRUE(md5.PasteAll("   ", &error).empty());
  EXPECT_TRUE(error.empty());
  // Pasting into one box takes the first field, drops "0x" and keeps the letter case: "4F extra"
  // gives "4F". A prefix with no digit after it is refused.
  for (const auto &[text, valid, pasted] :
       std::vector<std::tuple<std::string, bool, std::string>>{{"A", true, "A"},
                                                               {"ab", true, "ab"},
                                                               {"0x1F", true, "1F"},
                                                               {"0x", false, ""},
                                                               {"g1", false, ""},
                                                               {"3", true, "3"},
                                                               {"4F extra", true, "4F"}}) {
    EXPECT_EQ(TPasswordKeyEntry::VerifyClipboardForPasteCurrent(text), valid) << text;
    // PasteCurrentText is called after a successful check only; for refused text no result is laid
    // down.
    if (valid) {
      EXPECT_EQ(TPasswordKeyEntry::PasteCurrentText(text), pasted) << text;
    }
  }
  // Backspace arrives as a character too and must pass, or typing could not be corrected. "x" and
  // the space are refused, so a prefix or a list can be pasted but not typed.
  for (char16_t c : std::u16string(u"09afAF\b")) EXPECT_TRUE(TPasswordKeyEntry::AcceptKeyChar(c));
  for (char16_t c : std::u16string(u"gxG- ")) EXPECT_FALSE(TPasswordKeyEntry::AcceptKeyChar(c));
}

// ---- the SNMPv3 user pages ----

class UsmRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    QuillInit();
    InitGlobalParameters();
  }
  // Cleanup runs in the reverse order of SetUp.
  void TearDown() override {
    QuillCleanup();
    SnmpCleanup();
  }
  // As a member it is built before SetUp and destroyed after TearDown, so it covers the start and
  // the end of both libraries.
  kxtest::TempEnvironment env_;
};

TEST_F(UsmRulesTest, EngineIdTexts) {
  // The two pages show one identifier differently. The settings page writes printable octets as
  // text whatever the flag says; the profile page follows the flag and gives "# 0x61 0x62 0x63"
  // for "abc". A closing zero octet is left out of the text, and octets that cannot be printed
  // force hex on both pages.
  struct Case {
    Bytes id;
    bool inHex;
    const char *settingsPage, *profilePage;
  } cases[] = {
      {{}, false, "# ", "# "},
      {{'a', 'b', 'c'}, false, "abc", "abc"},
      {{'a', 'b', 'c'}, true, "abc", "# 0x61 0x62 0x63"},
      {{'a', 'b', 0}, false, "ab", "ab"},
      {{0x80, 0x00, 0x1F, 0x88}, false, "# 0x80 0x00 0x1F 0x88", "# 0x80 0x00 0x1F 0x88"},
  };
  for (const Case &c : cases) {
    TUsmUser user;
    user.m_bytesUsmUserContextEngineId = c.id;
    user.m_bUsmUserContextEngineIdInHex = c.inHex;
    user.m_bUsmUserContextEngineIdEnabled = true;
    EXPECT_EQ(UsmSecurityFormFromUser(user).contextEngineId, c.settingsPage);
    EXPECT_EQ(SessionSnmpV3FormFromUser(user).contextEngineId, c.profilePage);
  }
  // The two notations of the same octets; fields without "0x" are decimal.
  for (const char *text : {"# 0x80 0x00 0x1F 0x88", "#128 0 31 136"}) {
    TUsmUser user;
    // Both texts stand for the same four octets: 0x80 is 128, 0x1F is 31 and 0x88 is 136.
    ASSERT_TRUE(user.SetUserContextEngineId(text, true));
    EXPECT_EQ(user.m_bytesUsmUserContextEngineId, (Bytes{0x80, 0x00, 0x1F, 0x88})) << text;
  }
}

TEST_F(UsmRulesTest, OkChecksInOrder) {
  // This form passes the checks. A case then alters one thing, so the message it gets can come
  // from that change alone.
  auto form = [] {
    TUsmSecurityForm f;
    f.userName = "u";
    f.securityName = "s";
    f.authIndex = 1;
    f.privIndex = 1;
    return f;
  };
  // The order of the checks shows where two things are wrong: with neither protocol selected,
  // authentication is reported first. An empty profile name counts only where the name is shown,
  // and a name of two blanks is accepted because it is not trimmed.
  struct Case {
    std::function<void(TUsmSecurityForm &)> change;
    bool nameShown;
    std::string error;
  } cases[] = {
      {[](TUsmSecurityForm &) {}, true, ""},
      {[](TUsmSecurityForm &f) { f.authIndex = -1, f.privIndex = -1; }, true,
       "Authentication protocol is not selected."},
      {[](TUsmSecurityForm &f) { f.privIndex = -1; }, true, "Privacy protocol is not selected."},
      {[](TUsmSecurityForm &f) { f.userName.clear(); }, true, "User profile name may not be empty."},
      {[](TUsmSecurityForm &f) { f.userName.clear(); }, false, ""},
      {[](TUsmSecurityForm &f) { f.userName = "  "; }, true, ""},
      {[](TUsmSecurityForm &f) { f.securityName.clear(); }, true, "Security User Name may not be empty."},
      {[](TUsmSecurityForm &f) { f.authIndex = 0; }, true,
       "Privacy cannot operate without authentication. Please select also the authentication protocol."},
      {[](TUsmSecurityForm &f) { f.contextEngineId = "#zz"; }, true,
       "Can not convert Context Engine ID into internal form. Context Engine ID must be in hexadecimal bytes "
       "separated with spaces (e.g. 0x12 0x37 0xE2)."},
      // Fields without "0x" are decimal, or octal after a leading zero.
      {[](TUsmSecurityForm &f) { f.contextEngineId = " # 80 00 017 88 "; }, true, ""},
      {[](TUsmSecurityForm &f) { f.contextEngineId = "#"; }, true, ""},
      {[](TUsmSecurityForm &f) { f.contextEngineId = "##x"; }, true, ""},
      {[](TUsmSecurityForm &f) { f.contextEngineId = "plain"; }, true, ""},
  };
  for (const Case &c : cases) {
    // A fresh form for each case keeps the changes from adding up.
    TUsmSecurityForm f = form();
    c.change(f);
    std::string error;
    EXPECT_EQ(CheckUsmSecurityForm(f, c.nameShown, &error), c.error.empty()) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

TEST_F(UsmRulesTest, ButtonsFollowProtocolsAndDiffieHellman) {
  // Index 0 in the lists means no protocol, so there is no privacy password to change, while index
  // 2 leaves the authentication button enabled.
  TUsmSecurityForm f;
  f.authIndex = 2;
  f.privIndex = 0;
  TUsmSecurityButtons b = UsmSecurityButtons(f);
  EXPECT_TRUE(b.changeAuthPassword);
  EXPECT_FALSE(b.changePrivPassword);
  EXPECT_FALSE(b.managerRandom);
  // A Diffie-Hellman user derives keys from the manager's random number, so the password button
  // gives way to the one for that number.
  f.diffieHellman = true;
  b = UsmSecurityButtons(f);
  EXPECT_FALSE(b.changeAuthPassword);
  EXPECT_TRUE(b.managerRandom);
}

// The password a page takes becomes the RFC 3414 key on apply, and the
// changed marks are cleared; a binary key replaces the key, and a binary
// result without a whole key changes nothing.
TEST_F(UsmRulesTest, PasswordResultsAndApply) {
  TUsmUser user;
  // An old key of the right length is there from the start, so the checks below show that it was
  // really replaced.
  user.m_bytesUsmUserAuthKey = Bytes(20, 0x11);
  TPasswordEntry plain;
  std::string error;
  (void)plain.TypingChanged("maplesyrup");
  ASSERT_TRUE(plain.Accept("maplesyrup", "maplesyrup", &error));
  // Here the password is only noted and marked as changed; the key is computed later by
  // ApplyUsmSecurityForm, when the hash to use is known. The true selects authentication.
  ASSERT_TRUE(ApplyPasswordResult(plain, true, user));
  EXPECT_TRUE(user.m_bAuthPasswordChanged);
  TUsmSecurityForm f = UsmSecurityFormFromUser(user);
  f.userName = "p";
  f.securityName = "s";
  f.authIndex = 2;
  ApplyUsmSecurityForm(f, user, true);
  // RFC 3414 A.3.2: SHA-1 key of "maplesyrup" (not localized).
  EXPECT_EQ(user.GetAuthKeyStringPlain(), "9F6FBCCDC14788E1F95AFFF186FF5D136B088EA8");
  EXPECT_FALSE(user.m_bAuthPasswordChanged);
  EXPECT_TRUE(user.m_sUsmUserAuthPassword.empty());
  EXPECT_EQ(user.GetUserName(), "p");

  TPasswordEntry binary;
  binary.TakeBinaryKey(TBinaryKey());  // the key editor gave no key
  // The result is false and the key from before stays, so leaving the key editor without a key
  // does not erase one.
  EXPECT_FALSE(ApplyPasswordResult(binary, true, user));
  EXPECT_EQ(user.GetAuthKeyStringPlain(), "9F6FBCCDC14788E1F95AFFF186FF5D136B088EA8");
  TBinaryKey key;
  ASSERT_TRUE(key.SetCurrentKeyAsBytes(Bytes(20, 0xAB)));
  // A leftover password must lose against the binary key. If apply hashed this text, the key would
  // not come out as twenty octets of 0xAB.
  user.m_sUsmUserAuthPassword = "stale";
  binary.TakeBinaryKey(key);
  ASSERT_TRUE(ApplyPasswordResult(binary, true, user));
  ApplyUsmSecurityForm(f, user, true);
  EXPECT_EQ(user.m_bytesUsmUserAuthKey, Bytes(20, 0xAB));
  EXPECT_FALSE(user.m_bAuthKeyRaw);

  // The agent profile page names the user after the profile.
  ApplySessionSnmpV3Form(f, "Lab router", user);
  // The prefix put before the profile name is the one by which the users dialog leaves such users
  // out of its rows.
  EXPECT_EQ(user.GetUserName(), "KorinexVantageAgentProfile:Lab router");
}

// A protocol chosen anew needs a key of its hash's length: the engine
// refuses a 16-octet MD5 key for SHA and the agent never answers.
TEST_F(UsmRulesTest, ChangedProtocolsNeedKeysOfTheirLength) {
  // A pending flag means that a password was entered and will become a key on apply, so the stored
  // key no longer has to fit.
  struct Case {
    const char *name;
    int storedAuth, storedPriv;  // list indexes
    size_t authKey, privKey;
    bool authPending, privPending;
    int formAuth, formPriv;
    bool diffieHellman;
    const char *error;  // start of the message; nullptr: accepted
  };
  // The authentication hash sets the length of both keys, 16 octets for MD5 and 20 for SHA. That
  // is why DES to AES passes under MD5 with a 16-octet key, while moving to SHA makes the same
  // privacy key too short unless its password is entered again. A change of protocol is no error
  // in itself: from SHA to MD5 the 16-octet key fits. Diffie-Hellman users skip the comparison.
  const Case cases[] = {
      {"unchanged", 1, 1, 16, 16, false, false, 1, 1, false, nullptr},
      {"MD5 to SHA, old key", 1, 0, 16, 0, false, false, 2, 0, false, "The authentication protocol changed"},
      {"MD5 to SHA, new password", 1, 0, 16, 0, true, false, 2, 0, false, nullptr},
      {"none to MD5, no key", 0, 0, 0, 0, false, false, 1, 0, false, "The authentication protocol changed"},
      {"SHA back to MD5 key", 2, 0, 16, 0, false, false, 1, 0, false, nullptr},
      {"to no authentication", 1, 1, 16, 16, false, false, 0, 0, false, nullptr},
      {"new hash, old privacy key", 1, 1, 16, 16, true, false, 2, 1, false, "The privacy key does not fit"},
      {"new hash, both passwords", 1, 1, 16, 16, true, true, 2, 2, false, nullptr},
      {"privacy added, no key", 1, 0, 16, 0, false, false, 1, 2, false, "The privacy key does not fit"},
      {"DES to AES, key fits", 1, 1, 16, 16, false, false, 1, 2, false, nullptr},
      {"Diffie-Hellman user", 1, 1, 16, 16, false, false, 2, 2, true, nullptr},
  };
  for (const Case &c : cases) {
    TUsmUser user;
    user.SetAuthProtocol(c.storedAuth);
    user.SetPrivProtocol(c.storedPriv);
    // A length of 0 gives an empty key, the state of a user who never had one.
    user.m_bytesUsmUserAuthKey = Bytes(c.authKey, 0x42);
    user.m_bytesUsmUserPrivKey = Bytes(c.privKey, 0x24);
    user.m_bAuthPasswordChanged = c.authPending;
    user.m_bPrivPasswordChanged = c.privPending;
    TUsmSecurityForm form = UsmSecurityFormFromUser(user);
    form.authIndex = c.formAuth;
    form.privIndex = c.formPriv;
    form.diffieHellman = c.diffieHellman;
    // The old text shows that an accepted form clears the message and does not just leave it
    // alone.
    std::string error = "stale";
    EXPECT_EQ(CheckUsmKeysFitProtocols(form, user, &error), c.error == nullptr) << c.name;
    if (c.error)
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.name << ": " << error;
    else
      EXPECT_TRUE(error.empty()) << c.name;
  }
}

// ---- the users dialog ----

class UsersModelTest : public UsmRulesTest {
 protected:
  // Writes straight into the user folder without the model, which learns of the file at its next
  // UpdateUsers.
  void Write(const std::string &name, const std::string &security, int auth, int priv) {
    TUsmUser user;
    user.SetUserSecurityName(security);
    user.SetAuthProtocol(auth);
    user.SetPrivProtocol(priv);
    ASSERT_TRUE(user.WriteUser(name, false));
  }
  std::vector<std::string> Names(const TUsmUsersModel &m) {
    std::vector<std::string> names;
    for (const auto &r : m.Rows()) names.push_back(r.name);
    return names;
  }
};

TEST_F(UsersModelTest, RowsSortAndSearch) {
  Write("beta", "bob", 2, 2);
  Write("Alpha", "alice", 0, 0);
  Write("gamma", "carol", 1, 0);
  Write("KorinexVantageAgentProfile:lab", "hidden", 0, 0);
  TUsmUsersModel m;
  m.UpdateUsers();
  // Four files were written and three rows appear, because the agent profile user is left out.
  EXPECT_EQ(Names(m), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  EXPECT_EQ(m.Rows()[1].levelText, "Authentication and privacy");
  EXPECT_EQ(m.Rows()[0].levelText, "No security");
  // Authentication without privacy is level 1; the text and the number in a row come from the same
  // value.
  EXPECT_EQ(m.Rows()[2].level, 1);
  m.SortColumnIndex(2, true);
  // Column 2 sorts by wording and not by strength: "Authentication" for gamma, "Authentication and
  // privacy" for beta, then "No security" for Alpha.
  EXPECT_EQ(Names(m), (std::vector<std::string>{"gamma", "beta", "Alpha"}));
  m.SortColumnIndex(2, false);
  EXPECT_EQ(Names(m), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  auto contains = [](const std::string &p) {
    return [p](const std::string &t) { return t.find(p) != std::string::npos; };
  };
  // "o" occurs in each of the three level texts, so the row of Alpha is found although neither
  // "Alpha" nor "alice" contains it.
  EXPECT_EQ(m.Search({true, true, true}, contains("o")), (std::vector<intptr_t>{0, 1, 2}));
  EXPECT_EQ(m.Search({true, false, false}, contains("mm")), (std::vector<intptr_t>{2}));
  // The text belongs to the agent profile user, who has no row and so cannot be found.
  EXPECT_EQ(m.Search({false, true, false}, contains("hidden")), (std::vector<intptr_t>{}));
}

TEST_F(UsersModelTest, NameClashesCountEveryFileOfTheFolder) {
  Write("router", "r", 0, 0);
  Write("KorinexVantageAgentProfile:lab", "hidden", 0, 0);
  TUsmUsersModel m;
  m.UpdateUsers();
  // An empty instruction means accepted. The name with the colon exists as a file, yet its
  // characters are reported, because that check comes first. "Router" is taken for a new user but
  // allowed for one who is called "router" already.
  struct Case {
    std::string newName, oldName, instruction;
  } cases[] = {
      {"router", "", "User profile \"router\" already exist."},
      {"ROUTER", "", "User profile \"ROUTER\" already exist."},
      {"KorinexVantageAgentProfile:lab", "",
       "User profile \"KorinexVantageAgentProfile:lab\" contains invalid characters."},
      {"a/b", "", "User profile \"a/b\" contains invalid characters."},
      {"router", "router", ""},
      {"Router", "router", ""},
      {"switch", "router", ""},
  };
  for (const Case &c : cases) EXPECT_EQ(m.CheckEditedName(c.newName, c.oldName).instruction, c.instruction);
  // Duplicating has no old name to exempt, so another spelling of an existing name is refused.
  EXPECT_EQ(m.CheckDuplicateName("Router").instruction, "User profile \"Router\" already exist.");
  EXPECT_TRUE(m.CheckDuplicateName("copy").empty());
  ASSERT_TRUE(m.Duplicate("router", "copy"));
  // Duplicate writes the file but does not touch the rows; they show the copy after an update.
  m.UpdateUsers();
  EXPECT_EQ(Names(m), (std::vector<std::string>{"copy", "router"}));
}

TEST_F(UsersModelTest, RenameSteps) {
  Write("router", "r", 2, 0);
  Write("switch", "s", 0, 0);
  TUsmUsersModel m;
  m.UpdateUsers();
  bool restart = false;
  // Keeping the name is refused here, unlike in CheckEditedName, and sends the user back into
  // editing.
  EXPECT_EQ(m.Rename("router", "router", &restart).instruction, "USM User profile \"router\" already exist.");
  EXPECT_TRUE(restart);
  // "SWITCH" belongs to another profile when case is ignored, so this is a clash and not a change
  // of case.
  EXPECT_EQ(m.Rename("router", "SWITCH", &restart).instruction, "USM User profile \"SWITCH\" already exist.");
  EXPECT_TRUE(restart);
  // A pasted forbidden character goes back into editing.
  EXPECT_EQ(m.Rename("router", "a:b", &restart).instruction,
            "User profile \"a:b\" contains invalid characters.");
  EXPECT_TRUE(restart);
  // The new name is fine and the old file is missing. Choosing another name would not help, so
  // restart is false again after the true of the call before.
  EXPECT_EQ(m.Rename("gone", "new", &restart).instruction, "Failed to read old USM User profile \"gone\".");
  EXPECT_FALSE(restart);
  EXPECT_TRUE(m.Rename("router", "core", &restart).empty());
  // A change of case alone goes through, although NameTaken would find "switch" itself.
  EXPECT_TRUE(m.Rename("switch", "Switch", &restart).empty());
  m.UpdateUsers();
  EXPECT_EQ(Names(m), (std::vector<std::string>{"core", "Switch"}));
  TUsmUser core;
  ASSERT_TRUE(core.ReadUser("core", false));
  // The settings moved along with the name: the profile was written with authentication protocol 2
  // and still has it.
  EXPECT_EQ(core.m_nUsmUserAuthProtocol, kUsmProtocolShaOrAes);
  EXPECT_TRUE(m.Delete("core"));
  // The first call removed the file, so there is nothing left for the second to read.
  EXPECT_FALSE(m.Delete("core"));
}

// The folder of users holds keys: its owner's only, and so are its files.
TEST_F(UsersModelTest, UserFilesAndFolderAreOwnerOnly) {
  // The folder is opened up on purpose, so that the write has to narrow it again. The result is
  // ignored because the folder may not exist yet.
  chmod(UsmUserFolder(false).c_str(), 0755);
  Write("router", "r", 2, 2);
  struct stat st;
  ASSERT_EQ(stat(UsmUserFolder(false).c_str(), &st), 0);
  // The mask drops the file type bits that st_mode carries beside the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat((UsmUserFolder(false) + "/router.uufx").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
