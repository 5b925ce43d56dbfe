// Command-line grammar, the users file and the engine identifier.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "SimulatorConfig.h"
#include "testsupport/temp_env.h"

namespace {

bool Parse(SimulatorConfig &c, std::vector<std::string> args, std::string *out = nullptr) {
  args.insert(args.begin(), "mimic");
  std::vector<const char *> argv;
  for (auto &a : args) argv.push_back(a.c_str());
  testing::internal::CaptureStdout();
  bool ok = ParseSimulatorCommandLine(c, static_cast<int>(argv.size()), argv.data());
  std::string text = testing::internal::GetCapturedStdout();
  if (out) *out = text;
  return ok;
}

struct Case {
  const char *name;
  std::vector<std::string> args;
  bool runs;
  std::function<void(const SimulatorConfig &)> check;
};

TEST(MimicCommandLine, SwitchesFillTheConfiguration) {
  const Case cases[] = {
      {"no arguments", {}, false, nullptr},
      {"version", {"-v"}, false, nullptr},
      {"unknown switch", {"-q"}, false, nullptr},
      {"dash alone", {"-"}, false, nullptr},
      {"port untouched by user switch",
       {"-p1161", "-UNbob"},
       true,
       [](const SimulatorConfig &c) {
         EXPECT_EQ(c.port, 1161);
         EXPECT_EQ(c.users.count("bob"), 1u);
       }},
      {"community prefix decides",
       {"-CR1W1x"},
       true,
       [](const SimulatorConfig &c) {
         EXPECT_EQ(c.v1ReadCommunity, "W1x");
         EXPECT_EQ(c.v1WriteCommunity, "");
       }},
      {"empty v2c read community",
       {"-CR2c"},
       true,
       [](const SimulatorConfig &c) { EXPECT_EQ(c.v2cReadCommunity, ""); }},
      {"write communities",
       {"-CW2cpriv", "-CW1one", "-CX"},
       true,
       [](const SimulatorConfig &c) {
         EXPECT_EQ(c.v2cWriteCommunity, "priv");
         EXPECT_EQ(c.v1WriteCommunity, "one");
       }},
      {"wrong-case level still lowers the minimum",
       {"-UNu", "-Ulauthpriv"},
       true,
       [](const SimulatorConfig &c) {
         EXPECT_EQ(c.users.at("u").securityLevel, 1u);
         EXPECT_EQ(c.minSecurityLevel, 1u);
       }},
      {"engine boots: the leading digits, no sign, at most 2147483647",
       {"-UB12x"},
       true,
       [](const SimulatorConfig &c) { EXPECT_EQ(c.engineBoots, 12u); }},
      {"negative engine boots count as 0",
       {"-UB-5"},
       true,
       [](const SimulatorConfig &c) { EXPECT_EQ(c.engineBoots, 0u); }},
      {"engine boots above the largest stay there",
       {"-UB4294967290"},
       true,
       [](const SimulatorConfig &c) { EXPECT_EQ(c.engineBoots, 2147483647u); }},
      {"key before any user is ignored",
       {"-UAabcd"},
       true,
       [](const SimulatorConfig &c) { EXPECT_TRUE(c.users.empty()); }},
      {"same user twice stays one",
       {"-UNu", "-UaSHA", "-UNv", "-UNu", "-UpAES", "-UlauthPriv", "-UP0a0b", "-UB7"},
       true,
       [](const SimulatorConfig &c) {
         ASSERT_EQ(c.users.size(), 2u);
         const SimulatorUser &u = c.users.at("u");
         EXPECT_EQ(u.authProtocol, 3u);
         EXPECT_EQ(u.privProtocol, 3u);
         EXPECT_EQ(u.securityLevel, 3u);
         EXPECT_EQ(u.privKey, "0a0b");
         EXPECT_EQ(c.engineBoots, 7u);
         // v was never given a level and is a noAuthNoPriv user.
         EXPECT_EQ(c.minSecurityLevel, 1u);
       }},
      {"minimum security level: the weakest user's, levels set or not",
       {"-UNa", "-UlauthPriv", "-UNb", "-UlauthNoPriv"},
       true,
       [](const SimulatorConfig &c) { EXPECT_EQ(c.minSecurityLevel, 2u); }},
      {"a user without a level is noAuthNoPriv",
       {"-UNa", "-UlauthPriv", "-UNplain"},
       true,
       [](const SimulatorConfig &c) {
         EXPECT_EQ(c.users.at("plain").securityLevel, 1u);
         EXPECT_EQ(c.minSecurityLevel, 1u);
       }},
      {"no users keep the default minimum",
       {"-V3"},
       true,
       [](const SimulatorConfig &c) { EXPECT_EQ(c.minSecurityLevel, 3u); }},
      {"ignored parameters",
       {"-xfoo", "-V4", "-u5", "-g", "-b127.0.0.1"},
       true,
       [](const SimulatorConfig &c) {
         EXPECT_FALSE(c.xmlStatistics);
         EXPECT_TRUE(c.snmpV1 && c.snmpV2c && !c.snmpV3);
         EXPECT_EQ(c.statisticsInterval, 5);
         EXPECT_TRUE(c.watchParent);
         EXPECT_EQ(c.bindingAddress, "127.0.0.1");
       }},
      {"versions",
       {"-xml", "-V1-", "-V2c-", "-V3", "-pabc"},
       true,
       [](const SimulatorConfig &c) {
         EXPECT_TRUE(c.xmlStatistics);
         EXPECT_TRUE(!c.snmpV1 && !c.snmpV2c && c.snmpV3);
         EXPECT_EQ(c.port, 0);
       }},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    SimulatorConfig c;
    EXPECT_EQ(Parse(c, k.args), k.runs);
    if (k.check) k.check(c);
  }
}

TEST(MimicCommandLine, UsageAndMissingFile) {
  SimulatorConfig c;
  std::string out;
  EXPECT_FALSE(Parse(c, {}, &out));
  EXPECT_EQ(out.rfind("\n\nUsage: mimic [-v][-i][-p port][-b ip.ip.ip.ip][-u sec][-g] config_file.xml", 0),
            0u);
  EXPECT_NE(out.find("\nSimulator: mimic config_file.xml\n"), std::string::npos);
  EXPECT_FALSE(Parse(c, {"/nonexistent/file.asfx"}, &out));
  EXPECT_NE(out.find("\nError: File '/nonexistent/file.asfx' not found!"), std::string::npos);
  EXPECT_FALSE(Parse(c, {"-i"}, &out));
  EXPECT_NE(out.find("  IPv4 Addresses:\n"), std::string::npos);
  EXPECT_NE(out.find("  IPX Addresses:\n"), std::string::npos);
  EXPECT_NE(out.find("'127.0.0.1'"), std::string::npos);
}

TEST(MimicCommandLine, SecondFileReplacesTheFirst) {
  kxtest::TempEnvironment env;
  std::string a = env.Path("a.asfx").string(), b = env.Path("b.asfx").string();
  std::ofstream(a) << "x";
  std::ofstream(b) << "x";
  SimulatorConfig c;
  EXPECT_TRUE(Parse(c, {a, b}));
  EXPECT_EQ(c.configurationFile, b);
}

TEST(MimicUsersFile, OnlyAnOwnerOnlyFileIsRead) {
  kxtest::TempEnvironment env;
  std::string path = env.Path("users").string();
  std::ofstream(path) << "# users\n-UNalice\n  -UlauthPriv\r\n-UaSHA\n-UA00112233\n-UpAES\n-UP4455\n\n-UB3\n";
  chmod(path.c_str(), 0644);
  SimulatorConfig c;
  std::string out;
  EXPECT_FALSE(Parse(c, {"-UF" + path}, &out));
  EXPECT_NE(out.find("readable by its owner only"), std::string::npos);
  chmod(path.c_str(), 0600);
  SimulatorConfig d;
  ASSERT_TRUE(Parse(d, {"-UF" + path}));
  const SimulatorUser &u = d.users.at("alice");
  EXPECT_EQ(u.securityLevel, 3u);
  EXPECT_EQ(u.authKey, "00112233");
  EXPECT_EQ(u.privProtocol, 3u);
  EXPECT_EQ(d.engineBoots, 3u);
  std::ofstream(path) << "-p99\n";
  SimulatorConfig e;
  EXPECT_FALSE(Parse(e, {"-UF" + path}, &out));
  EXPECT_EQ(e.port, 161);
}

// The read and write communities and the user names come through the file
// as given, blanks at their ends included (the line's own end, CR LF too,
// is not part of them).
TEST(MimicUsersFile, CommunitiesAreTakenAsTheyStand) {
  kxtest::TempEnvironment env;
  std::string path = env.Path("users").string();
  std::ofstream(path) << "-CR1trail \n  -CR2c two words\r\n-CW1private\n-CW2c\twrite\t\n-UNbob  \n";
  chmod(path.c_str(), 0600);
  SimulatorConfig c;
  ASSERT_TRUE(Parse(c, {"-UF" + path}));
  EXPECT_EQ(c.v1ReadCommunity, "trail ");
  EXPECT_EQ(c.v2cReadCommunity, " two words");
  EXPECT_EQ(c.v1WriteCommunity, "private");
  EXPECT_EQ(c.v2cWriteCommunity, "\twrite\t");
  EXPECT_EQ(c.users.count("bob  "), 1u);
}

TEST(MimicKeys, HexTextToBytes) {
  EXPECT_EQ(KeyTextToBytes("0aFF"), (std::vector<uint8_t>{0x0a, 0xff}));
  EXPECT_EQ(KeyTextToBytes("0a1"), (std::vector<uint8_t>{0x0a, 0x01}));
  EXPECT_EQ(KeyTextToBytes("0azz11"), (std::vector<uint8_t>{0x0a}));
  EXPECT_EQ(KeyTextToBytes(std::string(3000, 'a')).size(), 1024u);
}

TEST(MimicEngineId, TextsPerTransport) {
  SimulatorConfig c;
  c.bindingAddress = "10.1.2.3";
  c.port = 0;
  ComputeEngineIdTexts(c);
  EXPECT_EQ(c.engineIdTexts[0], "80.00.7E.D9.01.0A.01.02.03.00.A1.01");
  EXPECT_EQ(c.engineIdTexts[1].substr(33), "03");
  EXPECT_EQ(c.engineIdTexts[2].substr(33), "02");
  EXPECT_EQ(c.engineIdTexts[0].size(), 35u);
}

}  // namespace
