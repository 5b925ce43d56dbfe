// Agent profile files: save and load of every security setting, refused
// files, the embedded user's name, the TLS fingerprint, rename, the path
// helpers and the recent-profiles history.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/LayoutHistory.h"
#include "common/RegistryIniFile.h"
#include "common/VantageServices.h"
#include "query_fixture.h"

namespace {

namespace fs = std::filesystem;
using qtest::QueryTest;

struct Preferences : IVantagePreferences {
  TVantagePasswordEncoding encoding = vpeEncrypted;
  TVantagePasswordEncoding PasswordEncoding() const override { return encoding; }
};

std::string ReadText(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteText(const std::string &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

constexpr char kPem[] =
    "-----BEGIN CERTIFICATE-----\r\nMIIBszCCAVmgAwIBAgIUQ3\r\n-----END CERTIFICATE-----\r\n";
constexpr char kKey[] =
    "-----BEGIN PRIVATE KEY-----\r\nMC4CAQAwBQYDK2VwBCIEI\r\n-----END PRIVATE KEY-----\r\n";

class AgentProfileFiles : public QueryTest {
 protected:
  void SetUp() override {
    QueryTest::SetUp();
    SetVantagePreferences(&preferences_);
  }
  void TearDown() override {
    SetVantagePreferences(nullptr);
    QueryTest::TearDown();
  }
  std::string Folder() const { return GlobalParameters.szVantageAgentProfilesPath; }
  std::string File(const std::string &name) const { return Folder() + "/" + name; }
  static void ExpectXmllintAccepts(const std::string &path) {
    if (!kxtest::RequireTool("xmllint")) return;
    std::string err;
    EXPECT_EQ(kxtest::RunCommand({"xmllint", "--noout", path}, 20000, nullptr, &err), 0) << err;
  }
  Preferences preferences_;
};

struct ProfileCase {
  const char *name;
  std::function<void(TAgentProfile &)> fill;
  TVantagePasswordEncoding encoding;
};

void ExpectSameSettings(const TAgentProfile &a, const TAgentProfile &b) {
  EXPECT_EQ(a.sFAgentProfileName, b.sFAgentProfileName);
  EXPECT_EQ(a.sFAgentAddress, b.sFAgentAddress);
  EXPECT_EQ(a.dwFAgentSnmpPort, b.dwFAgentSnmpPort);
  EXPECT_EQ(a.dwFSnmpProtocolTransport, b.dwFSnmpProtocolTransport);
  EXPECT_EQ(a.dwFSnmpProtocolVersion, b.dwFSnmpProtocolVersion);
  EXPECT_EQ(a.sFCommunity, b.sFCommunity);
  EXPECT_EQ(a.sFSetCommunity, b.sFSetCommunity);
  EXPECT_EQ(a.dwFTimeout, b.dwFTimeout);
  EXPECT_EQ(a.dwFRetransmits, b.dwFRetransmits);
  EXPECT_EQ(a.bFUseGetBulk, b.bFUseGetBulk);
  EXPECT_EQ(a.dwFNonRepeaters, b.dwFNonRepeaters);
  EXPECT_EQ(a.dwFMaxRepetitions, b.dwFMaxRepetitions);
  EXPECT_EQ(a.dwFSecurityLevel, b.dwFSecurityLevel);
  EXPECT_EQ(a.dwFSecurityModel, b.dwFSecurityModel);
  EXPECT_EQ(a.FUsmUser->GetUserSecurityName(), b.FUsmUser->GetUserSecurityName());
  EXPECT_EQ(a.FUsmUser->GetAuthProtocol(), b.FUsmUser->GetAuthProtocol());
  EXPECT_EQ(a.FUsmUser->GetPrivProtocol(), b.FUsmUser->GetPrivProtocol());
  EXPECT_EQ(a.FUsmUser->GetAuthKeyStringPlain(), b.FUsmUser->GetAuthKeyStringPlain());
  EXPECT_EQ(a.FUsmUser->GetPrivKeyStringPlain(), b.FUsmUser->GetPrivKeyStringPlain());
  EXPECT_EQ(a.sFTlsLocalCertificate, b.sFTlsLocalCertificate);
  EXPECT_EQ(a.dwFTlsLocalCertificateFormat, b.dwFTlsLocalCertificateFormat);
  EXPECT_EQ(a.sFTlsLocalPrivateKey, b.sFTlsLocalPrivateKey);
  EXPECT_EQ(a.sFTlsLocalPrivateKeyFileName, b.sFTlsLocalPrivateKeyFileName);
  EXPECT_EQ(a.dwFTlsLocalPrivateKeyFormat, b.dwFTlsLocalPrivateKeyFormat);
  EXPECT_EQ(a.sFTlsCaCertificate, b.sFTlsCaCertificate);
  EXPECT_EQ(a.sFTlsCaCertificateFileName, b.sFTlsCaCertificateFileName);
  EXPECT_EQ(a.dwFTlsCaCertificateFormat, b.dwFTlsCaCertificateFormat);
  EXPECT_EQ(a.sFTlsLocalCertificatePassword, b.sFTlsLocalCertificatePassword);
  EXPECT_EQ(a.sFTlsAgentFingerprint, b.sFTlsAgentFingerprint);
  EXPECT_EQ(a.sFTlsAgentFingerprintAlgorithm, b.sFTlsAgentFingerprintAlgorithm);
  EXPECT_EQ(a.bFSessionModulesLoadMibModules, b.bFSessionModulesLoadMibModules);
  EXPECT_EQ(a.bFSessionModulesKeepMibModules, b.bFSessionModulesKeepMibModules);
  ASSERT_EQ(a.FMibModules->Count(), b.FMibModules->Count());
  for (int i = 0; i < a.FMibModules->Count(); ++i) {
    EXPECT_EQ(a.FMibModules->Strings(i), b.FMibModules->Strings(i));
    EXPECT_EQ(a.FMibModules->Objects(i) != nullptr, b.FMibModules->Objects(i) != nullptr);
  }
}

void Tsm(TAgentProfile &ap) {
  ap.dwFSnmpProtocolVersion = SPV_SNMPv3;
  ap.dwFSecurityModel = smTsm;
  ap.dwFSnmpProtocolTransport = tpTcp;
  ap.sFAgentAddress = "::1";
  ap.dwFAgentSnmpPort = 10161;
  ap.sFTlsLocalCertificate = kPem;
  ap.sFTlsLocalPrivateKey = kKey;
  ap.sFTlsLocalPrivateKeyFileName = "/etc/keys/manager.key";
  ap.sFTlsCaCertificate = kPem;
  ap.sFTlsCaCertificateFileName = "/etc/ca";
  ap.dwFTlsCaCertificateFormat = tcafFolder;
  ap.sFTlsLocalCertificatePassword = "s3cret pass";
  ap.sFTlsAgentFingerprint = "AB:CD:EF";
  ap.sFTlsAgentFingerprintAlgorithm = "sha256";
}

TEST_F(AgentProfileFiles, EverySecuritySettingSavesAndLoadsBackEqual) {
  const ProfileCase cases[] = {
      {"v1",
       [](TAgentProfile &ap) {
         ap.sFAgentAddress = "192.0.2.1";
         ap.sFCommunity = "ro<&>";
         ap.sFSetCommunity = "rw\"x";
         ap.dwFTimeout = 9;
         ap.dwFRetransmits = 0;
         ap.dwFMaxRepetitions = 100;
       },
       vpeEncrypted},
      {"v2c",
       [](TAgentProfile &ap) {
         ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
         ap.bFUseGetBulk = true;
         ap.dwFNonRepeaters = 2;
         ap.dwFMaxRepetitions = 33;
         ap.bFSessionModulesLoadMibModules = true;
         ap.FMibModules->Add("IF-MIB", TAgentProfile::LoadFlag(true));
         ap.FMibModules->Add("IP-MIB", TAgentProfile::LoadFlag(false));
       },
       vpeEncrypted},
      {"v3 usm",
       [](TAgentProfile &ap) {
         qtest::UsmUser(ap, "shauser", apHmacSha, "shapassword1", ppCfbAes128, "aespassword1");
         ap.dwFSecurityLevel = slAuthPriv;
         ap.bFUseGetBulk = false;
         ap.dwFMaxRepetitions = 100;  // not stored without GetBulk: reads as 100
       },
       vpeEncrypted},
      {"v3 tsm enc_1", Tsm, vpeEncrypted},
      {"v3 tsm plain", Tsm, vpePlain},
  };
  for (const ProfileCase &c : cases) {
    SCOPED_TRACE(c.name);
    preferences_.encoding = c.encoding;
    TAgentProfile saved;
    saved.sFAgentProfileName = std::string("Profile ") + c.name;
    c.fill(saved);
    const std::string path = File(std::string(c.name) + ".apfx");
    ASSERT_TRUE(saved.SaveAgentProfileXml3(path));
    EXPECT_EQ(saved.sFFileName, path);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ExpectXmllintAccepts(path);
    TAgentProfile loaded;
    ASSERT_TRUE(loaded.LoadAgentProfileXml3(path));
    ExpectSameSettings(saved, loaded);
    const std::string text = ReadText(path);
    if (saved.dwFSecurityModel == smTsm) {
      EXPECT_NE(text.find("cert_l idx=\"002\""), std::string::npos);
      EXPECT_NE(
          text.find(c.encoding == vpePlain ? "<encoding>plain</encoding>" : "<encoding>enc_1</encoding>"),
          std::string::npos);
      EXPECT_EQ(text.find("s3cret pass") != std::string::npos, c.encoding == vpePlain);
    }
  }
}

TEST_F(AgentProfileFiles, LoadingNamesTheEmbeddedUserAfterTheProfile) {
  TAgentProfile saved;
  saved.sFAgentProfileName = "Core";
  qtest::UsmUser(saved, "md5user", apHmacMd5, "md5password1", ppCbcDes, "despassword1");
  ASSERT_TRUE(saved.SaveAgentProfileXml3(File("core.apfx")));
  TAgentProfile loaded;
  ASSERT_TRUE(loaded.LoadAgentProfileXml3(File("core.apfx")));
  EXPECT_EQ(loaded.FUsmUser->GetUserName(), "KorinexVantageAgentProfile:Core");
}

TEST_F(AgentProfileFiles, TsmLoadTakesTheDatabasesSavedFingerprintAndKeepsTheFilesWithoutOne) {
  TAgentProfile saved;
  saved.sFAgentProfileName = "tls";
  Tsm(saved);
  ASSERT_TRUE(saved.SaveAgentProfileXml3(File("tls.apfx")));
  TTlsPublicKeysDatabase database;
  window_.database = &database;
  TAgentProfile without;
  ASSERT_TRUE(without.LoadAgentProfileXml3(File("tls.apfx")));
  EXPECT_EQ(without.sFTlsAgentFingerprint, "AB:CD:EF");
  // Accepted for this run only: not the profile's, which would write it
  // into its file and trust the agent at the next start unasked.
  ASSERT_TRUE(database.AddAcceptedFingerprint("::1", 10161, "", "11:22", "sha1", false, ""));
  TAgentProfile temporary;
  ASSERT_TRUE(temporary.LoadAgentProfileXml3(File("tls.apfx")));
  EXPECT_EQ(temporary.sFTlsAgentFingerprint, "AB:CD:EF");
  ASSERT_TRUE(temporary.SaveAgentProfileXml3(File("again.apfx")));
  EXPECT_EQ(ReadText(File("again.apfx")).find("11:22"), std::string::npos);
  ASSERT_TRUE(database.AddAcceptedFingerprint("::1", 10161, "", "11:22", "sha1", true, ""));
  TAgentProfile with;
  ASSERT_TRUE(with.LoadAgentProfileXml3(File("tls.apfx")));
  EXPECT_EQ(with.sFTlsAgentFingerprint, "11:22");
  EXPECT_EQ(with.sFTlsAgentFingerprintAlgorithm, "sha1");
  window_.database = nullptr;
}

TEST_F(AgentProfileFiles, WrongFilesAreRefusedAndLeaveTheSettings) {
  TAgentProfile good;
  good.sFAgentProfileName = "good";
  good.sFAgentAddress = "198.51.100.4";
  ASSERT_TRUE(good.SaveAgentProfileXml3(File("good.apfx")));
  const std::string text = ReadText(File("good.apfx"));
  auto replaced = [&](const std::string &from, const std::string &to) {
    std::string t = text;
    size_t at = 0;
    int count = 0;
    while ((at = t.find(from, at)) != std::string::npos) {
      t.replace(at, from.size(), to);
      at += to.size();
      ++count;
    }
    EXPECT_GT(count, 0) << from;
    return t;
  };
  auto without = [&](const std::string &open, const std::string &close) {
    const size_t from = text.find(open);
    const size_t to = text.find(close);
    EXPECT_TRUE(from != std::string::npos && to != std::string::npos) << open;
    return text.substr(0, from) + text.substr(to + close.size());
  };
  const struct {
    const char *name;
    std::string content;
    bool nameReadable;
  } cases[] = {
      {"another root", replaced("korinex_vantage_agent_profiles", "korinex_vantage_agent_snapshot"), false},
      {"version", replaced("version=\"2.0\"", "version=\"2.1\""), false},
      {"no general", replaced("general>", "generalx>"), false},
      {"no profile", replaced("profile>", "profilx>"), false},
      {"no name", replaced("<name>good</name>", ""), false},
      {"no access", without("<access>", "</access>"), true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    WriteText(File("bad.apfx"), c.content);
    TAgentProfile ap;
    ap.sFAgentAddress = "203.0.113.9";
    ap.sFCommunity = "mine";
    EXPECT_FALSE(ap.LoadAgentProfileXml3(File("bad.apfx")));
    EXPECT_EQ(ap.sFAgentAddress, "203.0.113.9");
    EXPECT_EQ(ap.sFCommunity, "mine");
    EXPECT_EQ(ap.sFFileName, File("bad.apfx"));
    std::string name = "x";
    EXPECT_EQ(ap.ReadAgentProfileNameXml3(File("bad.apfx"), name), c.nameReadable);
  }
}

TEST_F(AgentProfileFiles, TruncatedAndHostileFilesAreRefused) {
  TAgentProfile good;
  good.sFAgentProfileName = "good";
  ASSERT_TRUE(good.SaveAgentProfileXml3(File("good.apfx")));
  const std::string text = ReadText(File("good.apfx"));
  for (size_t length : {size_t(0), size_t(10), text.size() / 3, text.size() / 2, text.size() - 20}) {
    SCOPED_TRACE(length);
    WriteText(File("cut.apfx"), text.substr(0, length));
    TAgentProfile ap;
    EXPECT_FALSE(ap.LoadAgentProfileXml3(File("cut.apfx")));
  }
  WriteText(File("secret.txt"), "leaked");
  const std::string hostile[] = {
      // An external entity naming a local file.
      "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + File("secret.txt") +
          "\">]><korinex_vantage_agent_profiles version=\"2.0\"><general/><profile><name>&x;</name>"
          "<protocol><access/></protocol></profile></korinex_vantage_agent_profiles>",
      // Entities that expand a billion times.
      "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
      "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
      "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
      "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\"><!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">]>"
      "<korinex_vantage_agent_profiles version=\"2.0\"><general/><profile><name>&h;</name>"
      "<protocol><access/></protocol></profile></korinex_vantage_agent_profiles>",
  };
  for (const std::string &h : hostile) {
    WriteText(File("hostile.apfx"), h);
    TAgentProfile ap;
    std::string name;
    if (ap.ReadAgentProfileNameXml3(File("hostile.apfx"), name)) {
      EXPECT_EQ(name.find("leaked"), std::string::npos);
      EXPECT_LT(name.size(), 100000u);
    }
  }
}

TEST_F(AgentProfileFiles, UnnamedProfileTakesItsFileNameAndModulesStayWhenTheFileHasNone) {
  fs::create_directory(File("Lab"));
  TAgentProfile ap;
  ASSERT_TRUE(ap.SaveAgentProfileXml3(File("Lab/router.apfx")));
  EXPECT_EQ(ap.sFAgentProfileName, "router");
  EXPECT_EQ(ReadText(File("Lab/router.apfx")).find("mib_modules"), std::string::npos);
  TAgentProfile withModules;
  withModules.FMibModules->Add("IF-MIB", TAgentProfile::LoadFlag(true));
  withModules.bFSessionModulesKeepMibModules = true;
  ASSERT_TRUE(withModules.LoadAgentProfileXml3(File("Lab/router.apfx")));
  EXPECT_EQ(withModules.FMibModules->Count(), 1);
  EXPECT_TRUE(withModules.bFSessionModulesKeepMibModules);
  EXPECT_EQ(ap.GetAgentProfileRelativePathAndNameFromFileName(File("Lab/router.apfx")), "Lab/router");
  EXPECT_EQ(ap.GetAgentProfileRelativePathAndNameFromFileName("/elsewhere/Lab/router.apfx"), "");
  EXPECT_EQ(ap.GetAgentProfileRelativePathAndNameFromFileName(File("Lab/router.xml")), "");
  EXPECT_EQ(TAgentProfile::GetAgentProfileNameFromFileName("/a/b/lab.old.apfx"), "lab.old");
}

TEST_F(AgentProfileFiles, RenameWritesTheNewNameAndNeverOverwrites) {
  TAgentProfile ap;
  ap.sFAgentProfileName = "alpha";
  ap.sFCommunity = "alpha-ro";
  ASSERT_TRUE(ap.SaveAgentProfileXml3(File("alpha.apfx")));
  ap.sFAgentProfileName = "beta";
  ASSERT_TRUE(ap.SaveAgentProfileXml3(File("beta.apfx")));
  const std::string betaBefore = ReadText(File("beta.apfx"));
  EXPECT_FALSE(ap.RenameAgentProfileXml3(File("alpha.apfx"), File("beta.apfx"), true));
  EXPECT_EQ(ReadText(File("beta.apfx")), betaBefore);
  EXPECT_TRUE(fs::exists(File("alpha.apfx")));
  ASSERT_TRUE(ap.RenameAgentProfileXml3(File("alpha.apfx"), File("gamma.apfx"), true));
  EXPECT_FALSE(fs::exists(File("alpha.apfx")));
  std::string name;
  ASSERT_TRUE(ap.ReadAgentProfileNameXml3(File("gamma.apfx"), name));
  EXPECT_EQ(name, "gamma");
  TAgentProfile gamma;
  ASSERT_TRUE(gamma.LoadAgentProfileXml3(File("gamma.apfx")));
  EXPECT_EQ(gamma.sFCommunity, "alpha-ro");
}

TEST_F(AgentProfileFiles, ReadProtocolParametersStaysInsideTheProfilesFolder) {
  TAgentProfile ap;
  ap.sFAgentAddress = "192.0.2.77";
  ASSERT_TRUE(ap.SaveAgentProfileXml3(File("p.apfx")));
  fs::create_directory(File("Sub"));
  TAgentProfile out;
  ASSERT_TRUE(ap.ReadProtocolParameters("p.apfx", out));
  EXPECT_EQ(out.sFAgentAddress, "192.0.2.77");
  // A profile beside the profiles folder is not reached through "..".
  TAgentProfile outside;
  outside.sFAgentAddress = "192.0.2.99";
  ASSERT_TRUE(outside.SaveAgentProfileXml3(Folder() + "/../outside.apfx"));
  TAgentProfile refused;
  EXPECT_FALSE(ap.ReadProtocolParameters("Sub/../../outside.apfx", refused));
  EXPECT_EQ(refused.sFAgentAddress, "127.0.0.1");
}

TEST_F(AgentProfileFiles, RecentSessionsKeepSixteenWithAKnownPathAtTheHead) {
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  TAgentProfile ap;
  for (int i = 16; i >= 1; --i) ap.AddAgentProfileToRecentAgentProfiles("/p/" + std::to_string(i) + ".apfx");
  TStringList list;
  ReadStringsHistory(ini, "HistoryLists\\RecentSessions", "Session_", list, "");
  ASSERT_EQ(list.Count(), 16);
  EXPECT_EQ(list[0], "/p/1.apfx");
  EXPECT_EQ(ini.ReadString("HistoryLists\\RecentSessions", "Session_3", ""), "/p/3.apfx");
  ap.AddAgentProfileToRecentAgentProfiles("/p/3.apfx");
  ReadStringsHistory(ini, "HistoryLists\\RecentSessions", "Session_", list, "");
  ASSERT_EQ(list.Count(), 16);
  EXPECT_EQ(list[0], "/p/3.apfx");
  EXPECT_EQ(list[1], "/p/1.apfx");
  EXPECT_EQ(list[3], "/p/4.apfx");
  ap.AddAgentProfileToRecentAgentProfiles("/p/new.apfx");
  ReadStringsHistory(ini, "HistoryLists\\RecentSessions", "Session_", list, "");
  ASSERT_EQ(list.Count(), 16);
  EXPECT_EQ(list[0], "/p/new.apfx");
  EXPECT_EQ(list[15], "/p/15.apfx");  // 16 fell off
  EXPECT_FALSE(ini.ValueExists("HistoryLists\\RecentSessions", "Session_17"));
}

TEST_F(AgentProfileFiles, ExistenceTestsAndDelete) {
  fs::create_directory(File("Folder"));
  WriteText(File("f.apfx"), "x");
  EXPECT_TRUE(TAgentProfile::AgentProfileExists(File("f.apfx")));
  EXPECT_FALSE(TAgentProfile::AgentProfileExists(File("Folder")));
  EXPECT_TRUE(TAgentProfile::SessionOrFolderExists(File("Folder")));
  EXPECT_FALSE(TAgentProfile::SessionOrFolderExists(File("none")));
  TAgentProfile ap;
  ap.sFFileName = File("f.apfx");
  EXPECT_TRUE(ap.DeleteAgentProfile());
  EXPECT_FALSE(ap.DeleteAgentProfile());
}

}  // namespace
