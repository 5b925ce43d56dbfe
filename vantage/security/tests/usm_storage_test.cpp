// Where a user is stored: ".uufx" files (owner-only, found by their
// "user_name"), the XML user elements, the registry form with its older
// value names, and the version-12 INI upgrade.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QString>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/StaticTypes.h"
#include "conduit/conduit.h"
#include "kxqt/IniFile.h"
#include "platform/registry.h"
#include "quill/quill.h"
#include "security/UsmUser.h"
#include "snmpvalues/XmlAccess.h"
#include "testsupport/file_text.h"
#include "testsupport/temp_env.h"

namespace {

using Bytes = std::vector<BYTE>;
namespace fs = std::filesystem;

// Each character becomes one octet and no terminating zero is added, so the result can be compared
// directly with a name field's octets.
Bytes Text(const std::string &s) {
  return Bytes(s.begin(), s.end());
}

// Sets the keys directly instead of going through passwords, so a test knows which octets must
// come back. The values differ from one another, so a reader that swaps two fields is noticed by
// ExpectSameStored.
void Fill(TUsmUser &user) {
  user.SetUserName("lab router");
  user.SetUserSecurityName("shauser");
  user.SetUserContextName("ctx");
  // The leading "#" selects octet notation, giving the three octets 80 00 1F. The zero in the
  // middle would cut the ID short if any storage form treated it as a C string.
  user.SetUserContextEngineId("#0x80 0x00 0x1F", true);
  user.SetAuthProtocol(apHmacSha);
  user.SetPrivProtocol(ppCfbAes128);
  // Twenty octets is the length of a SHA-1 digest, matching apHmacSha above. A length that does
  // not suit the protocol can be dropped, as the INI upgrade test shows with 16 octets.
  user.m_bytesUsmUserAuthKey = Bytes(20, 0xA5);
  user.m_bytesUsmUserPrivKey = Bytes(20, 0x5A);
  user.SetDiffieHellmanUser(true);
  user.SetDiffieHellmanKeyIgnitionDone(true);
  user.SetAuthPrivKeyNotLocalized(true);
  user.m_bytesUsmUserPublic = Bytes{1, 2, 3};
  user.SetTransportPort(1161, false);
}

// Compares texts and octets separately, because a name's octets need not be the characters of its
// text. The user name and the transport port are left out: the port comes back from a file with
// its enabled bit set, and the registry reader takes it as an argument. EXPECT rather than ASSERT
// lets one run report each field that differs.
void ExpectSameStored(const TUsmUser &a, const TUsmUser &b) {
  EXPECT_EQ(a.m_sUsmUserSecurityName, b.m_sUsmUserSecurityName);
  EXPECT_EQ(a.m_bytesUsmUserSecurityName, b.m_bytesUsmUserSecurityName);
  EXPECT_EQ(a.m_sUsmUserContextName, b.m_sUsmUserContextName);
  EXPECT_EQ(a.m_bytesUsmUserContextEngineId, b.m_bytesUsmUserContextEngineId);
  EXPECT_EQ(a.m_bUsmUserContextEngineIdEnabled, b.m_bUsmUserContextEngineIdEnabled);
  EXPECT_EQ(a.m_nUsmUserAuthProtocol, b.m_nUsmUserAuthProtocol);
  EXPECT_EQ(a.m_nUsmUserPrivProtocol, b.m_nUsmUserPrivProtocol);
  EXPECT_EQ(a.m_bytesUsmUserAuthKey, b.m_bytesUsmUserAuthKey);
  EXPECT_EQ(a.m_bytesUsmUserPrivKey, b.m_bytesUsmUserPrivKey);
  EXPECT_EQ(a.m_bytesUsmUserPublic, b.m_bytesUsmUserPublic);
  EXPECT_EQ(a.GetAppFlagsAsBytes(), b.GetAppFlagsAsBytes());
}

// Starts the SNMP library, then the XML library, then the global parameters, and shuts the two
// libraries down in reverse order. googletest builds a new fixture for each test, so users written
// by one test are not carried along in the fixture of the next.
class UsmStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    QuillInit();
    InitGlobalParameters();
    // The tests build paths as folder + "/name.uufx". An empty folder would turn that into a path
    // at the root of the file system, so the test body must not run in that case.
    ASSERT_FALSE(UsmUserFolder(false).empty());
  }
  void TearDown() override {
    QuillCleanup();
    SnmpCleanup();
  }
  // As a member it is constructed before SetUp and destroyed after TearDown, so the temporary
  // environment surrounds both the library startup and the cleanup.
  kxtest::TempEnvironment env_;
};

TEST_F(UsmStorageTest, UserFileRoundTripsAndIsReadableByItsOwnerOnly) {
  TUsmUser user;
  Fill(user);
  // A pending password would be turned into a key during the write and replace the octets set by
  // Fill, so none may be left here.
  user.m_sUsmUserAuthPassword.clear();
  ASSERT_TRUE(user.WriteUser("lab router", false));
  const std::string path = UsmUserFolder(false) + "/lab router.uufx";
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The mask drops the file type bits from st_mode and leaves the permissions; 0600 is read and
  // write for the owner and nothing for group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(TSnmpUsm::UserExists("lab router", false));
  const std::string text = kxtest::ReadFileText(path);
  EXPECT_NE(text.find("<korinex_vantage_usm_user"), std::string::npos);
  // The level is not set anywhere in Fill; it follows from having both an authentication and a
  // privacy protocol.
  EXPECT_NE(text.find("<security_level>auth-priv</security_level>"), std::string::npos);
  TUsmUser read;
  ASSERT_TRUE(read.ReadUser("lab router", false));
  EXPECT_EQ(read.GetUserName(), "lab router");
  ExpectSameStored(user, read);
  // Fill passed false for the enabled argument, yet the top bit is set after reading: 1161 is
  // 0x489, so the field holds 0x80000489.
  EXPECT_EQ(read.m_dwUsmUserTransportPort, 0x80000000u | 1161u);  // read back enabled
  // Rewriting replaces the file in place and keeps it owner-only.
  ASSERT_TRUE(read.WriteUser("lab router", false));
  // The structure still holds the result from before the rewrite, so the mode has to be fetched
  // again.
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(TSnmpUsm::UserExists("lab router", true));  // the other folder
}

TEST_F(UsmStorageTest, WriteTurnsPendingPasswordsIntoKeysAndStoresNoPassword) {
  TUsmUser user;
  user.SetUserSecurityName("md5user");
  user.SetAuthProtocol(apHmacMd5);
  // Assigning the field only leaves the password pending; no key exists until WriteUser converts
  // it.
  user.m_sUsmUserAuthPassword = "md5password1";
  ASSERT_TRUE(user.WriteUser("md5", false));
  const std::string text = kxtest::ReadFileText(UsmUserFolder(false) + "/md5.uufx");
  EXPECT_EQ(text.find("md5password1"), std::string::npos);
  // The conversion happens in the written object itself, not in a copy: after the write it holds
  // the 16-octet MD5 key.
  EXPECT_EQ(user.m_bytesUsmUserAuthKey.size(), 16u);
  EXPECT_FALSE(user.WriteUser("", false));
}

TEST_F(UsmStorageTest, EmptyKeysAreEmptyHexElements) {
  TUsmUser user;
  user.SetUserSecurityName("nokeys");
  ASSERT_TRUE(user.WriteUser("nokeys", false));
  const std::string text = kxtest::ReadFileText(UsmUserFolder(false) + "/nokeys.uufx");
  // The search text ends in "/>", so it matches only an element that is present, marked as hex and
  // without content. Leaving the element out, or writing it without the format attribute, would
  // fail.
  for (const char *name : {"user_auth_data", "user_priv_data", "user_public"})
    EXPECT_NE(text.find(std::string("<") + name + " format=\"hex\"/>"), std::string::npos) << name << "\n"
                                                                                           << text;
  TUsmUser read;
  // The octet put in beforehand separates the two possible outcomes: an empty element must clear
  // the key, not leave the object's old one in place.
  read.m_bytesUsmUserAuthKey = Bytes{1};
  ASSERT_TRUE(read.ReadUser("nokeys", false));
  EXPECT_TRUE(read.m_bytesUsmUserAuthKey.empty());
  EXPECT_TRUE(read.m_bytesUsmUserPublic.empty());
}

TEST_F(UsmStorageTest, HexNamesReadBackAsTheirText) {
  // A name read from hex content is "# " and the hex: written back as that
  // text, it reads back as the same text with the text's own octets.
  TUsmUser user;
  user.SetUserSecurityName("# 0x01 0x02");
  ASSERT_TRUE(user.WriteUser("hexname", false));
  TUsmUser read;
  ASSERT_TRUE(read.ReadUser("hexname", false));
  // The expected octets are the 11 characters of "# 0x01 0x02", not the two octets 01 02 that the
  // notation would describe.
  EXPECT_EQ(read.m_sUsmUserSecurityName, "# 0x01 0x02");
  EXPECT_EQ(read.m_bytesUsmUserSecurityName,
            Bytes(user.m_sUsmUserSecurityName.begin(), user.m_sUsmUserSecurityName.end()));
}

// A name whose octets are not its text (read from hex content, another
// build's file or the older registry values, or the one-character name "#",
// which is written in hex) keeps its octets over every later save: they are
// the name the agent knows.
TEST_F(UsmStorageTest, NamesKeepTheirOctetsOverRepeatedSaves) {
  // One way of producing a name with special octets, and the octets that must survive. Both the
  // security name and the context name are checked against the same value, so make has to give
  // them equal content.
  struct Case {
    const char *what;
    std::function<void(TUsmUser &)> make;
    Bytes octets;
  };
  const Case cases[] = {
      {"hex content",
       [](TUsmUser &user) {
         TXmlDocument doc = XmlCreateVantageDocument(vantage_xml::AgentProfiles);
         HQUILLNODE parent = XmlAddNode(doc.Doc(), doc.Root(), u"user", u"");
         for (const char16_t *name : {u"user_security_name", u"user_context_name"}) {
           // The octets 01 and FF cannot be taken for ordinary name text, while 41 is a plain "A";
           // the mix shows that the whole name is kept as octets, not just its unprintable part.
           HQUILLNODE node = XmlAddNode(doc.Doc(), parent, name, u"0x01 0xFF 0x41");
           XmlAddAttributeString(doc.Doc(), node, u"format", u"hex");
         }
         // A failing ASSERT leaves only the lambda, not the test around it. The check of the
         // octets right after make stops the test if the user was not filled.
         ASSERT_TRUE(user.ReadUserFromXmlProfile3(doc.Doc(), parent, ""));
       },
       Bytes{0x01, 0xFF, 0x41}},
      {"the name #",
       [](TUsmUser &user) {
         user.SetUserSecurityName("#");
         user.SetUserContextName("#");
       },
       Text("#")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    auto user = std::make_unique<TUsmUser>();
    c.make(*user);
    ASSERT_EQ(user->m_bytesUsmUserSecurityName, c.octets);
    // Three rounds, because a name could survive the first save and be changed by the second, once
    // the writer is an object that was itself read from a file.
    for (int round = 1; round <= 3; ++round) {
      SCOPED_TRACE(round);
      ASSERT_TRUE(user->WriteUser("binary", false));
      auto read = std::make_unique<TUsmUser>();
      ASSERT_TRUE(read->ReadUser("binary", false));
      EXPECT_EQ(read->m_bytesUsmUserSecurityName, c.octets);
      EXPECT_EQ(read->m_bytesUsmUserContextName, c.octets);
      // The user just read becomes the writer of the next round, so a loss would carry on instead
      // of being hidden by the intact first object.
      user = std::move(read);
    }
  }
}

TEST_F(UsmStorageTest, FilesAreFoundByTheirUserName) {
  TUsmUser user;
  user.SetUserSecurityName("first");
  ASSERT_TRUE(user.WriteUser("alpha", false));
  const std::string folder = UsmUserFolder(false);
  // After this the file name and the stored user_name disagree. UserExists goes by the file name
  // and no longer finds "alpha", while ReadUser still does, because it looks at the name inside
  // the files.
  fs::rename(folder + "/alpha.uufx", folder + "/renamed.uufx");
  EXPECT_FALSE(TSnmpUsm::UserExists("alpha", false));
  TUsmUser read;
  ASSERT_TRUE(read.ReadUser("alpha", false));
  EXPECT_EQ(read.m_sUsmUserSecurityName, "first");
  // A file of another version is not a user file.
  std::string text = kxtest::ReadFileText(folder + "/renamed.uufx");
  // The inner find starts the search at the root element, since the XML declaration before it also
  // says version="1.0". The 13 is the length of version="1.0"; the new text is equally long, so
  // nothing else moves.
  text.replace(text.find("version=\"1.0\"", text.find("<korinex")), 13, "version=\"1.1\"");
  std::ofstream(folder + "/other.uufx") << text;
  std::vector<std::string> users, paths;
  ASSERT_TRUE(TSnmpUsm::EnumUsersXml(folder, users, &paths));
  // Both files carry the user name "alpha", yet it is listed once: the copy marked 1.1 adds
  // nothing.
  EXPECT_EQ(users, std::vector<std::string>{"alpha"});
  // Deleting needs the object to hold the user.
  TUsmUser other;
  EXPECT_FALSE(other.DeleteUser("alpha", false));
  // This object was filled by ReadUser, so it holds "alpha", and the file is again found by its
  // content: what disappears is renamed.uufx, although no alpha.uufx exists.
  ASSERT_TRUE(read.DeleteUser("alpha", false));
  EXPECT_FALSE(fs::exists(folder + "/renamed.uufx"));
}

TEST_F(UsmStorageTest, CurrentXmlFormMissingElements) {
  TXmlDocument doc = XmlCreateVantageDocument(vantage_xml::AgentProfiles);
  HQUILLNODE parent = XmlAddNode(doc.Doc(), doc.Root(), u"user", u"");
  XmlAddNode(doc.Doc(), parent, u"user_security_name", u"someone");
  TUsmUser user;
  // The object is given values before reading so that the effects of missing elements differ
  // visibly: the protocol stays, while the flags and the enabled state of the context engine ID
  // are cleared.
  user.SetAuthProtocol(apHmacSha);
  user.SetDiffieHellmanUser(true);
  user.SetUserContextEngineId("engine", true);
  ASSERT_TRUE(user.ReadUserFromXmlProfile3(doc.Doc(), parent, ""));
  EXPECT_EQ(user.m_sUsmUserSecurityName, "someone");
  EXPECT_EQ(user.GetAuthProtocol(), apHmacSha);  // a missing protocol keeps the object's
  EXPECT_FALSE(user.IsDiffieHelmanUser());       // missing flags clear all three
  EXPECT_FALSE(user.m_bUsmUserContextEngineIdEnabled);
}

TEST_F(UsmStorageTest, OlderXmlFormRoundTrips) {
  // The older form has its own pair of methods, ReadUserFromXmlProfile and WriteUserToXmlProfile,
  // and here sits in a graph document rather than in an agent profile document.
  TXmlDocument doc = XmlCreateVantageDocument(vantage_xml::GraphFile);
  HQUILLNODE parent = XmlAddNode(doc.Doc(), doc.Root(), u"user", u"");
  TUsmUser user;
  Fill(user);
  ASSERT_TRUE(user.WriteUserToXmlProfile(doc.Doc(), parent, ""));
  TUsmUser read;
  read.m_bytesUsmUserPrivKey = Bytes{1};
  ASSERT_TRUE(read.ReadUserFromXmlProfile(doc.Doc(), parent, ""));
  // The fields are checked one by one instead of with ExpectSameStored, because the enabled state
  // of the context engine ID does not survive this form and would make that comparison fail.
  EXPECT_EQ(read.m_sUsmUserSecurityName, "shauser");
  EXPECT_EQ(read.m_bytesUsmUserAuthKey, user.m_bytesUsmUserAuthKey);
  EXPECT_EQ(read.m_bytesUsmUserPrivKey, user.m_bytesUsmUserPrivKey);
  EXPECT_EQ(read.m_bytesUsmUserContextEngineId, user.m_bytesUsmUserContextEngineId);
  EXPECT_FALSE(read.m_bUsmUserContextEngineIdEnabled);  // not stored in this form
  EXPECT_EQ(read.GetAppFlagsAsBytes(), user.GetAppFlagsAsBytes());
}

// Registry values of the older names are read completely; a write leaves
// only the current names.
TEST_F(UsmStorageTest, RegistryFormReadsOlderValuesAndWritesCurrentOnes) {
  const std::string path = "SOFTWARE\\Korinex\\Vantage\\2.0\\Preferences\\SNMP";
  HKEY key = nullptr;
  // The values live in a "Protocol" subkey, while ReadUserFromProfile and WriteUserToProfile are
  // given the path above it.
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, (path + "\\Protocol").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                           nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // Captures the key handle by reference, so it may be called only between RegCreateKeyEx and
  // RegCloseKey.
  auto binary = [&](const char *name, const Bytes &b) {
    RegSetValueEx(key, name, 0, REG_BINARY, b.data(), static_cast<DWORD>(b.size()));
  };
  // The name ends at the first zero octet: the user is called "old", and the "j" after the zero is
  // ignored.
  binary("UserProfileName", Bytes{'o', 'l', 'd', 0, 'j'});
  binary("UserSecurityName", Bytes{0x01, 0xFF});
  binary("UserContextName", Text("ctx"));
  // The first octet holds flags and the rest is the ID. Here 03 makes the ID both enabled and
  // marked as hex, and 80 01 is what remains as the engine ID.
  binary("UserContextEngineId", Bytes{0x03, 0x80, 0x01});
  // The stored protocol numbers are not the interface values: 2 here comes back as apHmacMd5, and
  // the 2 for privacy below as ppCbcDes.
  binary("UserAuthProtocol", Bytes{2});
  binary("UserAuthData", Bytes(16, 0x11));
  binary("UserPrivProtocol", Bytes{2});
  binary("UserPrivData", Bytes(16, 0x22));
  binary("UserFlags", Bytes{0, 3});
  binary("UserPublic", Bytes{9});
  RegCloseKey(key);
  TUsmUser user;
  // The port comes from the second argument and is kept as plain 1161 without the enabled bit,
  // unlike a port read from a user file.
  ASSERT_TRUE(user.ReadUserFromProfile(path, 1161));
  EXPECT_EQ(user.GetUserName(), "old");
  EXPECT_EQ(user.m_sUsmUserSecurityName, "# 0x01 0xFF");
  EXPECT_EQ(user.m_sUsmUserContextName, "ctx");
  EXPECT_TRUE(user.m_bUsmUserContextEngineIdEnabled);
  EXPECT_TRUE(user.m_bUsmUserContextEngineIdInHex);
  EXPECT_EQ(user.m_bytesUsmUserContextEngineId, (Bytes{0x80, 0x01}));
  EXPECT_EQ(user.GetAuthProtocol(), apHmacMd5);
  EXPECT_EQ(user.GetPrivProtocol(), ppCbcDes);
  EXPECT_EQ(user.m_bytesUsmUserPrivKey, Bytes(16, 0x22));
  EXPECT_TRUE(user.IsDiffieHelmanUser());
  EXPECT_FALSE(user.IsDiffieHelmanKeyIgnitionDone());  // never read as done
  EXPECT_EQ(user.m_bytesUsmUserPublic, Bytes{9});
  EXPECT_EQ(user.m_dwUsmUserTransportPort, 1161u);
  EXPECT_EQ(user.m_sSessionProfile, path);

  ASSERT_TRUE(user.WriteUserToProfile(path, "SNMP preferences"));
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, (path + "\\Protocol").c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  std::vector<std::string> names;
  for (DWORD i = 0;; ++i) {
    char name[256];
    // RegEnumValue takes the buffer size in this variable and returns the name's length in it, so
    // it must be set again on every pass; otherwise a short name would leave too little room for a
    // longer one.
    DWORD length = sizeof name;
    if (RegEnumValue(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.push_back(name);
  }
  RegCloseKey(key);
  // rfind with position 0 tests for a prefix. "UserProfile" is compared as a whole, so an older
  // "UserProfileName" left behind by the write would fail here.
  for (const std::string &n : names) EXPECT_TRUE(n == "UserProfile" || n.rfind("UUser", 0) == 0) << n;
  TUsmUser again;
  ASSERT_TRUE(again.ReadUserFromProfile(path, 1161));
  // Reading into a new object shows that the current names alone carry everything the older values
  // held.
  ExpectSameStored(user, again);
}

TEST_F(UsmStorageTest, RegistryKeyWithoutProtocolsReadsProtocolZero) {
  const std::string path = "SOFTWARE\\Korinex\\Vantage\\2.0\\Empty";
  HKEY key = nullptr;
  // The "Protocol" key is created but given no values, so it is the values that are absent, not
  // the key; the absent key is the case at the end.
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, (path + "\\Protocol").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                           nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  TUsmUser user;
  ASSERT_TRUE(user.ReadUserFromProfile(path, 161));
  // The raw fields hold 0 when no value exists, and GetAuthProtocol still turns that into apNone,
  // so callers of the getter need no special case.
  EXPECT_EQ(user.m_nUsmUserAuthProtocol, 0);
  EXPECT_EQ(user.m_nUsmUserPrivProtocol, 0);
  EXPECT_EQ(user.GetAuthProtocol(), apNone);
  TUsmUser missing;
  EXPECT_FALSE(missing.ReadUserFromProfile("SOFTWARE\\Nowhere", 161));
  // The path is recorded even though reading failed.
  EXPECT_EQ(missing.m_sSessionProfile, "SOFTWARE\\Nowhere");
}

TEST_F(UsmStorageTest, VersionTwelveIniUpgrade) {
  const std::string ini = (env_.Root() / "UsmUsers.ini").string();
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the upgrade opens it. Section "two" has no UserName and yields no user; the
  // PrivKey of "three" ends in "zz", which is not hex.
  std::ofstream(ini) << "[one]\nUserName=first\nSecurityName=shauser\nAuthProtocol=3\n"
                        "AuthKey=00112233445566778899AABBCCDDEEFF\nContextEngineID=03\nAppFlags=0001\n"
                        "[two]\nSecurityName=nameless\n"
                        "[three]\nUserName=third\nSecurityName=md5user\nAuthProtocol=2\n"
                        "AuthKey=00112233445566778899AABBCCDDEEFF\nPrivProtocol=2\n"
                        "PrivKey=FFEEDDCCBBAA99887766554433221100zz\n"
                        // A name that is no file name never puts a key file outside the folder.
                        "[four]\nUserName=../outside\nSecurityName=escaper\nAuthProtocol=2\n"
                        "AuthKey=00112233445566778899AABBCCDDEEFF\n";
  // The upgrade succeeds as a whole although two of the four sections produce no user; a skipped
  // section is no failure.
  ASSERT_TRUE(TSnmpUsm::UpgradeUsm_v12_To_v13(UsmUserFolder(false), ini, false));
  std::vector<std::string> users;
  TSnmpUsm::EnumUsersXml(UsmUserFolder(false), users, nullptr);
  // Sorted first, so the comparison does not depend on the order in which the folder is listed.
  std::sort(users.begin(), users.end());
  EXPECT_EQ(users, (std::vector<std::string>{"first", "third"}));
  EXPECT_FALSE(std::filesystem::exists(UsmUserFolder(false) + "/../outside.uufx"));
  EXPECT_FALSE(TSnmpUsm::UserExists("../outside", false));
  TUsmUser first;
  ASSERT_TRUE(first.ReadUser("first", false));
  EXPECT_TRUE(first.m_bytesUsmUserAuthKey.empty());  // 16 octets do not suit HMAC-SHA
  // ContextEngineID=03 consists of the flag octet alone: the ID is enabled but has no octets.
  // AppFlags=0001 gives the Diffie-Hellman mark checked below.
  EXPECT_TRUE(first.m_bUsmUserContextEngineIdEnabled);
  EXPECT_TRUE(first.m_bytesUsmUserContextEngineId.empty());
  EXPECT_TRUE(first.IsDiffieHelmanUser());
  TUsmUser third;
  ASSERT_TRUE(third.ReadUser("third", false));
  EXPECT_EQ(third.m_bytesUsmUserAuthKey.size(), 16u);
  // The 32 hex digits before "zz" give 16 octets; the trailing characters neither add to the key
  // nor make it unusable.
  EXPECT_EQ(third.m_bytesUsmUserPrivKey.size(), 16u);
  EXPECT_FALSE(TSnmpUsm::UpgradeUsm_v12_To_v13(UsmUserFolder(false), ini + ".missing", false));
}

// Damaged user files: a wrong root or version is no user file; bad hex,
// huge or non-numeric values read as nothing, without a crash.
TEST_F(UsmStorageTest, DamagedFilesAreIgnoredOrReadAsNothing) {
  TUsmUser user;
  Fill(user);
  ASSERT_TRUE(user.WriteUser("good", false));
  const std::string folder = UsmUserFolder(false);
  const std::string good = kxtest::ReadFileText(folder + "/good.uufx");
  // Works on a copy of the good file and changes the first match. The check before replace
  // matters: with npos std::string::replace would throw and end the test without naming the text
  // that was not found.
  auto replaced = [&](const std::string &from, const std::string &to) {
    std::string text = good;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  // Cuts out a whole element, tags included. The 3 added to the name's length covers the "</" and
  // ">" of the closing tag, so the result can be handed to a find and replace.
  auto element = [&](const std::string &name) {
    const size_t open = good.find("<" + name);
    const size_t close = good.find("</" + name + ">", open);
    return good.substr(open, close + name.size() + 3 - open);
  };
  std::ofstream(folder + "/root.uufx") << replaced("<korinex_vantage_usm_user", "<other_root");
  std::ofstream(folder + "/half.uufx") << good.substr(0, good.size() / 2);
  // The position is looked up in the unchanged text but applied to the changed one, which holds
  // only while user_name stands before the key element. The 15 is the length of "<user_name>good".
  // The new name lets ReadUser find this file separately from good.uufx.
  std::ofstream(folder + "/values.uufx")
      << replaced(element("user_auth_data"), "<user_auth_data format=\"hex\">0xZZ 0x100</user_auth_data>")
             .replace(good.find("<user_name>good"), 15, "<user_name>values");
  std::string values = kxtest::ReadFileText(folder + "/values.uufx");
  const std::string port = element("user_transport_port");
  // Twenty nines exceed even a 64-bit integer, so the number cannot be converted; the port is then
  // read as 0.
  values.replace(values.find(port), port.size(),
                 "<user_transport_port>99999999999999999999</user_transport_port>");
  const std::string auth = element("user_auth_protocol");
  values.replace(values.find(auth), auth.size(), "<user_auth_protocol>-1e9</user_auth_protocol>");
  std::ofstream(folder + "/values.uufx", std::ios::trunc) << values;
  std::vector<std::string> users;
  ASSERT_TRUE(TSnmpUsm::EnumUsersXml(folder, users, nullptr));
  std::sort(users.begin(), users.end());
  // The wrong root and the half file are left out, while the file with bad values is still listed:
  // damage inside an element does not disqualify a file.
  EXPECT_EQ(users, (std::vector<std::string>{"good", "values"}));
  TUsmUser read;
  ASSERT_TRUE(read.ReadUser("values", false));
  // Neither item is an octet: "ZZ" is not hex and 0x100 is 256, one more than an octet can hold.
  EXPECT_TRUE(read.m_bytesUsmUserAuthKey.empty());
  EXPECT_EQ(read.GetTransportPort(), 0u);
  EXPECT_EQ(read.m_nUsmUserAuthProtocol, kUsmProtocolNone);
  // The intact privacy key next to the damaged elements is still read in full, so one bad value
  // does not stop the others.
  EXPECT_EQ(read.m_bytesUsmUserPrivKey, Bytes(20, 0x5A));
}

}  // namespace
