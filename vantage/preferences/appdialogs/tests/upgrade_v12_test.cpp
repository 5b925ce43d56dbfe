// The upgrade of version-12 agent profiles: a registry tree becomes ".apfx"
// files that xmllint accepts, the profile reader loads, and that query a
// real agent.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "AppDialogsTestSupport.h"
#include "appdialogs/UpgradeVantageV12ToV13.h"
#include "common/QueryMainWindow.h"
#include "common/StaticFunctions.h"
#include "common/StaticTypes.h"
#include "kxqt/MessagePump.h"
#include "query/AgentProfile.h"
#include "query/SnmpQuery.h"
#include "quill/quill.h"
#include "security/UsmUser.h"
#include "testsupport/peers.h"
#include "testsupport/qt_wait.h"

namespace fs = std::filesystem;

namespace {

// Relative to HKEY_CURRENT_USER, as Put opens it. The keys passed to the helpers below are
// relative to this path.
constexpr char kTree[] = "SOFTWARE\\Korinex\\Vantage\\2.0\\AgentProfiles";

// Gathers the text output of a query so that a failing test can print it. Values are dropped,
// since the test reads them in its own callback.
struct QuietWindow : IQueryMainWindow {
  std::string text;
  void MyCWrite2(const std::string &t, TQueryResultsText) override { text += t; }
  void MyCWriteLn2(const std::string &t, TQueryResultsText) override { text += t + "\n"; }
  void MyWriteLn(const std::string &t) override { text += t + "\n"; }
  void SnmpOutputValue(const smiOID &, const smiVALUE &, bool) override {}
};

class UpgradeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    QuillInit();
    InitGlobalParameters();
    // Created once for the whole process and never deleted, so later tests use the same one.
    static kx::qt::MessagePump *pump = new kx::qt::MessagePump();
    (void)pump;
    SnmpQueryUnitInit();
    // The library now points at a member of this fixture, so TearDown must take the pointer back
    // before the fixture is destroyed.
    SetQueryMainWindow(&window_);
    root_ = env_.Path("profiles");
    fs::create_directories(root_);
  }
  void TearDown() override {
    SetQueryMainWindow(nullptr);
    SnmpQueryUnitDone();
    QuillCleanup();
    SnmpCleanup();
  }

  // An empty section puts the value directly on the key, as "Type" and "Name" need. Otherwise the
  // section is a subkey such as "Protocol".
  static void Put(const std::string &key, const std::string &section, const std::string &ident,
                  const std::string &value) {
    (void)TRegistryIniFile(HKEY_CURRENT_USER, std::string(kTree) + "\\" + key)
        .WriteString(section, ident, value);
  }
  // Type "1" is a folder and "2" a profile. A null type or name leaves that value out, which is
  // how the incomplete entries are made.
  static void Entry(const std::string &key, const char *type, const char *name = nullptr) {
    if (type) Put(key, "", "Type", type);
    if (name) Put(key, "", "Name", name);
  }
  // The SNMPv3 user of a profile key, as version 12 stored it.
  static void SeedUser(const std::string &key) {
    TUsmUser user;
    user.SetUserName("agent-user");
    user.SetUserSecurityName(kxtest::kShaUser);
    user.SetAuthProtocol(apHmacSha);
    user.SetPrivProtocol(ppCfbAes128);
    user.m_sUsmUserAuthPassword = kxtest::kShaAuthPassword;
    user.m_sUsmUserPrivPassword = kxtest::kAesPassword;
    // Both keys come from the passwords set above, so the order matters. A failed ASSERT leaves
    // only this helper, not the test that called it.
    ASSERT_TRUE(user.PasswordToKeyAuth());
    ASSERT_TRUE(user.PasswordToKeyPriv());
    ASSERT_TRUE(user.WriteUserToProfile(std::string(kTree) + "\\" + key, ""));
  }
  // Builds one tree with ordinary and awkward entries. The port is written only to the "v3"
  // profile, the one that can be used against a running agent.
  void SeedTree(int snmpdPort) {
    Entry("f1", "1", "Routers");
    Entry("f1\\p1", "2", "core1");
    Put("f1\\p1", "Protocol", "AgentAddress", "10.0.0.1");
    Put("f1\\p1", "Protocol", "Community", "routerread1");
    Put("f1\\p1", "Protocol", "SetCommunity", "routerwrite1");
    Entry("f1\\p2", "2", "edge:2");
    Put("f1\\p2", "Protocol", "ProtocolVersion", "SNMPv2c");
    Put("f1\\p2", "Protocol", "SnmpPort", "1161");
    Entry("v3", "2", "Secure agent");
    Put("v3", "Protocol", "AgentAddress", "127.0.0.1");
    Put("v3", "Protocol", "SnmpPort", std::to_string(snmpdPort));
    Put("v3", "Protocol", "ProtocolVersion", "SNMPv3");
    Put("v3", "Protocol", "SecurityLevel", "2");
    Put("v3", "Protocol", "Timeout", "3");
    Put("v3", "Protocol", "Retransmits", "1");
    SeedUser("v3");
    Put("v3", "Modules\\Preferences", "LoadMibModules", "1");
    // The text before the colon is the module and the number says whether to load it. The value's
    // own name does not matter, as "anything" shows, and an entry without a colon is left out.
    Put("v3", "Modules\\MIBs", "Module0", "IF-MIB:1");
    Put("v3", "Modules\\MIBs", "anything", "SNMPv2-MIB:0");
    Put("v3", "Modules\\MIBs", "broken", "NOCOLON");
    Entry("lower", "2", "lower case");
    // The version is matched with its exact case, so this profile is expected to become SNMPv1.
    Put("lower", "Protocol", "ProtocolVersion", "snmpv2c");
    Entry("bare", "2");  // no values at all: every default
    // Neither this entry nor the one of type "7" may produce a file. The "nameless" folder after
    // them takes the name of its key.
    Entry("untyped", nullptr, "skipped");
    Entry("other", "7", "other type");
    Entry("nameless", "1");
    Entry("nameless\\inner", "2", "inner");
    // Names that would lead out of the target folder if used as paths. They are expected as "__"
    // and ".._.._outside", inside the root.
    Entry("escape", "1", "..");
    Entry("escape\\p", "2", "../../outside");
  }

  // A failed load is reported but the profile is still returned, so callers never get null.
  static std::unique_ptr<TAgentProfile> Load(const fs::path &path) {
    auto ap = std::make_unique<TAgentProfile>();
    EXPECT_TRUE(ap->LoadAgentProfileXml3(path.string())) << path;
    return ap;
  }

  kxtest::TempEnvironment env_;
  QuietWindow window_;
  fs::path root_;
};

// Reads the raw file behind the store, so a comparison catches any change in it. XDG_CONFIG_HOME
// must be set, as getenv would otherwise give null.
std::string UserStore() {
  return apptest::ReadText(fs::path(getenv("XDG_CONFIG_HOME")) / "korinex/user.reg");
}

TEST_F(UpgradeTest, TreeBecomesProfileFilesThatLoadAndPassXmllint) {
  // No agent is contacted in this test, so the port is just a number to store.
  SeedTree(16100);
  const std::string before = UserStore();
  ASSERT_TRUE(TUpgradeVantage_v12_To_v13::UpgradeAgentProfiles_v12_to_v13(root_.string()));
  EXPECT_EQ(UserStore(), before) << "the store is only read";

  std::vector<std::string> files;
  for (const auto &entry : fs::recursive_directory_iterator(root_))
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), root_).string());
  // The order of a directory walk is not defined. Sorting is by byte value, which puts capitals
  // before '_' and '_' before small letters.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"Routers/core1.apfx", "Routers/edge_2.apfx", "Secure agent.apfx",
                                             "__/.._.._outside.apfx", "bare.apfx", "lower case.apfx",
                                             "nameless/inner.apfx"}));
  for (const std::string &file : files) {
    if (kxtest::RequireTool("xmllint")) {
      EXPECT_EQ(kxtest::RunCommand({"xmllint", "--noout", (root_ / file).string()}, 20000), 0) << file;
    }
    struct stat st {};
    ASSERT_EQ(stat((root_ / file).c_str(), &st), 0);
    // The mask removes the file type from the mode. What remains must be read and write for the
    // owner only, since the profiles contain communities and passwords.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
  }

  const std::unique_ptr<TAgentProfile> core = Load(root_ / "Routers/core1.apfx");
  EXPECT_EQ(core->sFAgentProfileName, "core1");
  EXPECT_EQ(core->sFAgentAddress, "10.0.0.1");
  EXPECT_EQ(core->sFCommunity, "routerread1");
  EXPECT_EQ(core->sFSetCommunity, "routerwrite1");
  EXPECT_EQ(core->dwFSnmpProtocolVersion, SPV_SNMPv1);
  const std::unique_ptr<TAgentProfile> edge = Load(root_ / "Routers/edge_2.apfx");
  // The name inside the file is the cleaned one, the same as in the file name, not the stored
  // "edge:2".
  EXPECT_EQ(edge->sFAgentProfileName, "edge_2");
  EXPECT_EQ(edge->dwFSnmpProtocolVersion, SPV_SNMPv2c);
  EXPECT_EQ(edge->dwFAgentSnmpPort, 1161u);
  EXPECT_EQ(edge->dwFMaxRepetitions, 10u);
  EXPECT_EQ(Load(root_ / "lower case.apfx")->dwFSnmpProtocolVersion, SPV_SNMPv1);
  // This entry has a type and nothing else, so its file is named after its key and the values
  // below are the defaults.
  const std::unique_ptr<TAgentProfile> bare = Load(root_ / "bare.apfx");
  EXPECT_EQ(bare->dwFAgentSnmpPort, 161u);
  EXPECT_EQ(bare->sFCommunity, "public");
  EXPECT_EQ(bare->sFSetCommunity, "private");
  EXPECT_EQ(bare->dwFTimeout, 5u);
  EXPECT_EQ(bare->dwFRetransmits, 4u);
  EXPECT_TRUE(bare->bFUseGetBulk);
  EXPECT_EQ(apptest::ReadText(root_ / "bare.apfx").find("mib_modules"), std::string::npos);
  const std::string secure = apptest::ReadText(root_ / "Secure agent.apfx");
  // A stored 1 becomes load="true"; for a stored 0 the attribute is left out instead of being
  // written as false.
  EXPECT_NE(secure.find("<mib_module load=\"true\">IF-MIB</mib_module>"), std::string::npos) << secure;
  EXPECT_NE(secure.find("<mib_module>SNMPv2-MIB</mib_module>"), std::string::npos) << secure;
  EXPECT_EQ(secure.find("NOCOLON"), std::string::npos);
  EXPECT_NE(secure.find("<!-- Profile [Secure agent]"), std::string::npos) << secure;
}

// Numbers that name no port, and negative counts and seconds, are taken as
// missing: a time-out of -1 became one of 136 years, and a contact that
// never ended.
TEST_F(UpgradeTest, NumbersOutOfRangeTakeTheirDefaults) {
  // Each row is a key, a value name and the stored text. 99999 lies above the highest port, 65535,
  // and 0 is no usable port either. A time-out of 0 is in range, so it is kept while -1 gives way
  // to the default of 5.
  const char *const values[][3] = {{"odd", "ProtocolVersion", "SNMPv2c"},
                                   {"odd", "SnmpPort", "99999"},
                                   {"odd", "Timeout", "-1"},
                                   {"odd", "Retransmits", "-3"},
                                   {"odd", "MaxRepetitions", "-10"},
                                   {"zero", "SnmpPort", "0"},
                                   {"zero", "Timeout", "0"}};
  Entry("odd", "2", "odd");
  Entry("zero", "2", "zero");
  for (const auto &value : values) Put(value[0], "Protocol", value[1], value[2]);
  ASSERT_TRUE(TUpgradeVantage_v12_To_v13::UpgradeAgentProfiles_v12_to_v13(root_.string()));
  const std::unique_ptr<TAgentProfile> odd = Load(root_ / "odd.apfx");
  EXPECT_EQ(odd->dwFAgentSnmpPort, 161u);
  EXPECT_EQ(odd->dwFTimeout, 5u);
  EXPECT_EQ(odd->dwFRetransmits, 4u);
  EXPECT_EQ(odd->dwFMaxRepetitions, 10u);
  const std::unique_ptr<TAgentProfile> zero = Load(root_ / "zero.apfx");
  EXPECT_EQ(zero->dwFAgentSnmpPort, 161u);
  EXPECT_EQ(zero->dwFTimeout, 0u);  // in range: kept as stored
}

TEST_F(UpgradeTest, SecondRunReplacesTheFilesAndMissingRootDoesNothing) {
  Entry("p", "2", "agent");
  Put("p", "Protocol", "AgentAddress", "192.0.2.1");
  ASSERT_TRUE(TUpgradeVantage_v12_To_v13::UpgradeAgentProfiles_v12_to_v13(root_.string()));
  // Changing the address between the runs shows that the existing file is replaced, not kept.
  Put("p", "Protocol", "AgentAddress", "192.0.2.2");
  ASSERT_TRUE(TUpgradeVantage_v12_To_v13::UpgradeAgentProfiles_v12_to_v13(root_.string()));
  EXPECT_EQ(Load(root_ / "agent.apfx")->sFAgentAddress, "192.0.2.2");
  // The tree in the store is still there, so the missing target folder alone causes the failure.
  // The folder must not be created either.
  EXPECT_FALSE(TUpgradeVantage_v12_To_v13::UpgradeAgentProfiles_v12_to_v13((root_ / "missing").string()));
  EXPECT_FALSE(fs::exists(root_ / "missing"));
}

TEST_F(UpgradeTest, UpgradedSnmpV3ProfileReadsSysDescrFromSnmpd) {
  if (!kxtest::RequireTool("snmpd")) return;
  kxtest::Snmpd snmpd;
  ASSERT_TRUE(snmpd.Start()) << snmpd.Error();
  // The port of the running agent goes into the tree and reaches the query only through the
  // upgraded file, as do the user and keys.
  SeedTree(snmpd.Port());
  ASSERT_TRUE(TUpgradeVantage_v12_To_v13::UpgradeAgentProfiles_v12_to_v13(root_.string()));
  std::unique_ptr<TAgentProfile> ap = Load(root_ / "Secure agent.apfx");
  ASSERT_EQ(ap->dwFSnmpProtocolVersion, SPV_SNMPv3);
  ASSERT_EQ(ap->dwFSecurityLevel, slAuthPriv);

  TSnmpQuery query;
  query.SetAgentProfileData(*ap);
  ASSERT_TRUE(query.SnmpInitConnection());
  // The nine numbers name sysDescr.0. A Get request carries no value of its own, so the binding is
  // given a null one.
  smiUINT32 arcs[] = {1, 3, 6, 1, 2, 1, 1, 1, 0};
  smiVALUE null{};
  null.syntax = SNMP_SYNTAX_NULL;
  ASSERT_TRUE(query.AddBinding(smiOID{9, arcs}, null));
  query.nFSnmpOperation = SNMP_PDU_GET;
  std::string descr;
  // Describes what happened last and is printed if no description arrives.
  std::string event = "success";
  bool done = false;
  // The callbacks refer to locals of this test. Each of them sets done, because the wait below
  // would otherwise run until its time limit.
  query.FOnSnmpSuccess = [&](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                             HSNMP_PDU, HSNMP_VBL vbl) {
    smiOID oid{0, nullptr};
    smiVALUE value{};
    event += " vbs=" + std::to_string(vbl ? SnmpCountVbl(vbl) : 0);
    // The text is copied before FreeOidAndValue releases the memory it points to. It is copied by
    // length, since an octet string need not end in a zero byte.
    if (SnmpGetVb(vbl, 1, &oid, &value) == SNMPAPI_SUCCESS) {
      event += " syntax=" + std::to_string(value.syntax);
      if (value.syntax == SNMP_SYNTAX_OCTETS)
        descr.assign(reinterpret_cast<const char *>(value.value.string.ptr), value.value.string.len);
      FreeOidAndValue(&oid, &value);
    }
    done = true;
  };
  query.FOnSnmpTimeout = [&](TSnmpQuery *) { event = "timeout", done = true; };
  query.FOnSnmpError = [&](TSnmpQuery *) { event = "error", done = true; };
  query.FOnSnmpProtocolError = [&](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                   HSNMP_PDU, HSNMP_VBL, int32_t status, int32_t) {
    event = "protocol error " + std::to_string(status), done = true;
  };
  ASSERT_TRUE(query.DoQuery(false, false));
  // The loop has to run here, as the answer arrives through the callbacks.
  ASSERT_TRUE(kxtest::RunLoopUntil([&] { return done; }, 30000));
  std::string theirs;
  // Asks the same agent for the same object by another route, SNMPv2c with a community, to have an
  // independent value to compare with.
  ASSERT_EQ(
      kxtest::RunCommand({"snmpget", "-v2c", "-c", "public", "-Oqv", snmpd.Udp4(), ".1.3.6.1.2.1.1.1.0"},
                         20000, &theirs),
      0);
  ASSERT_FALSE(descr.empty()) << event << "\n" << window_.text;
  // Comparing the first 20 characters is enough and leaves room for differences in how the tool
  // prints the rest.
  EXPECT_NE(theirs.find(descr.substr(0, 20)), std::string::npos) << descr << " / " << theirs;
}

TEST(UpgradeNames, EntryNamesStayInsideTheirFolder) {
  // Outer blanks are removed and characters such as ':', '/', '\' and '*' become '_'. A name that
  // is only "." or ".." has its dots replaced too, while "../x" keeps them because without the
  // slash ".._x" is an ordinary name. Blanks alone give an empty name.
  const struct {
    const char *display;
    const char *clean;
  } cases[] = {{"  edge:2 ", "edge_2"}, {"a/b\\c", "a_b_c"}, {"..", "__"}, {".", "_"},
               {"a\"b*c?", "a_b_c_"},   {"../x", ".._x"},    {"   ", ""}};
  for (const auto &c : cases)
    EXPECT_EQ(TUpgradeVantage_v12_To_v13::CleanEntryName(c.display), c.clean) << c.display;
}

}  // namespace
