// The dump tool's command line, run order, reports and bad input, on
// databases that anvil compiles from the real-module corpus.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <memory>

#include "dump_request.h"
#include "load_report.h"
#include "node_formatters.h"
#include "platform/whole_write.h"
#include "sluice_run.h"

namespace {

using namespace sluicetest;

// Parses a command line (the program name is added).
sluice::DumpRequest Parse(std::vector<std::string> args, bool *accepted) {
  args.insert(args.begin(), "sluice");
  static std::vector<std::vector<std::string>> keep;  // the request keeps the texts
  keep.push_back(args);
  std::vector<char *> argv;
  for (std::string &a : keep.back()) argv.push_back(a.data());
  sluice::DumpRequest request;
  *accepted = sluice::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), &request);
  return request;
}

TEST(SluiceCommandLine, SwitchesFillTheRequest) {
  bool ok = false;
  sluice::DumpRequest r =
      Parse({"-W", "/wfoo", "-wbar", "-i", "-iIF-MIB", "-q", "-qIF-MIB", "-lA", "*x", "node"}, &ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(r.load.size(), 3u);
  EXPECT_STREQ(r.load[0], "");
  EXPECT_STREQ(r.load[1], "foo");
  EXPECT_TRUE(r.infoOnLoaded && r.moduleInfo);
  ASSERT_EQ(r.infoList.size(), 1u);
  EXPECT_TRUE(r.sequenceLists.allModules);
  EXPECT_EQ(r.sequenceLists.modules.size(), 1u);
  EXPECT_FALSE(r.trapLists.allModules);
  EXPECT_TRUE(r.fullTree);
  ASSERT_EQ(r.nodes.size(), 1u);

  r = Parse({"-w", "RFC1213-MIB"}, &ok);  // a blank ends the switch: empty module, then a node
  ASSERT_TRUE(ok);
  ASSERT_EQ(r.load.size(), 1u);
  EXPECT_STREQ(r.load[0], "");
  ASSERT_EQ(r.nodes.size(), 1u);
  EXPECT_STREQ(r.nodes[0], "RFC1213-MIB");
}

TEST(SluiceCommandLine, UsageForNoArgumentOrAnUnknownSwitch) {
  const std::vector<std::vector<std::string>> cases = {{},    {"-x"}, {"-v", "-x"}, {"-"},
                                                       {"/"}, {"-9"}, {"-a", "-?"}};
  for (const auto &args : cases) {
    Output out = Sluice(args);
    std::string shown = args.empty() ? "(none)" : args.back();
    EXPECT_EQ(out.exitCode, 0) << shown;
    EXPECT_TRUE(Contains(out.text, "\nUsage: sluice [-e] [-w(module)] [-a] [-f] [-s(sequence)]")) << shown;
    EXPECT_TRUE(
        Contains(out.text, "\nUse 'sluice > file' or 'sluice | more' when output is larger than screen.\n"));
    EXPECT_FALSE(Contains(out.text, "Finished.")) << shown;
    EXPECT_FALSE(Contains(out.text, "\n\nVault version information:")) << shown;
  }
}

// A report that cannot be written (a full disk) ends with the failure code;
// the same run into a pipe ends with the usual 1.
TEST(SluiceOutput, AReportThatCannotBeWrittenFails) {
  kxtest::TempEnvironment env;
  const std::vector<std::string> args = {"-p", "-e"};
  EXPECT_EQ(Sluice(args).exitCode, 1);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> all = {Program("sluice")};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char *> argv;
  for (std::string &a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Two modules that each define a node of one name: the full tree report
// shows each node under its own OID and module, not the one a lookup by the
// name finds twice.
TEST(SluiceTreeInfo, EachNodeOfASharedNameReportsItself) {
  kxtest::TempEnvironment env;
  const std::pair<const char *, const char *> modules[] = {{"DUP-A-MIB", "37"}, {"DUP-B-MIB", "38"}};
  for (const auto &[name, arc] : modules) {
    fs::create_directories(env.Path("src"));
    std::ofstream(env.Path("src") / (std::string(name) + ".mib"))
        << name << " DEFINITIONS ::= BEGIN\nroot" << arc << " OBJECT IDENTIFIER ::= { iso " << arc
        << " }\ndupNode OBJECT IDENTIFIER ::= { root" << arc << " 1 }\nEND\n";
  }
  CompileFolder(env.Path("src"), env.Path("out"));
  Output out = Sluice({"-wDUP-A-MIB", "-wDUP-B-MIB", "*"});
  ASSERT_TRUE(Contains(out.text, "MIB Tree Info:")) << out.text;
  const std::string info = out.text.substr(out.text.find("MIB Tree Info:"));
  for (const auto &[name, arc] : modules) {
    const std::string report = std::string("\n\nNode info for dupNode:\n\n  Name: dupNode\n  OID: 1.") + arc +
                               ".1\n  Full path: iso(1).root" + arc + "(" + arc +
                               ").dupNode(1)\n  Module: " + name;
    EXPECT_TRUE(Contains(info, report)) << name << "\n" << info;
  }
}

TEST(SluiceFormat, LastUpdatedInTheShortFormBecomesADate) {
  EXPECT_EQ(sluice::LastUpdatedText("9511170000Z"), "November 17, 95 at 00:00 GMT (9511170000Z)");
  EXPECT_EQ(sluice::LastUpdatedText("0103051230Z"), "March 5, 01 at 12:30 GMT (0103051230Z)");
  for (const char *unchanged : {"200210160000Z", "9513170000Z", "95111700x0Z", "9511170000", ""}) {
    EXPECT_EQ(sluice::LastUpdatedText(unchanged), unchanged);
  }
}

// The total is the sum of the measured load times, converted once: many
// loads of less than a millisecond each add up instead of counting 0 each.
TEST(SluiceLoadTotal, SumsMeasuredTimesBeforeRounding) {
  struct Case {
    int loads;
    int64_t nanoseconds;
    long long milliseconds;
  } cases[] = {{0, 0, 0}, {300, 900000, 270}, {1, 1999999, 1}, {3, 1000000, 3}, {1000, 110000, 110}};
  for (const Case &c : cases) {
    sluice::LoadTotal total;
    for (int i = 0; i < c.loads; ++i) total.Add(c.nanoseconds);
    EXPECT_EQ(total.Milliseconds(), c.milliseconds) << c.loads << " x " << c.nanoseconds << " ns";
  }
}

TEST(SluiceFormat, TextBufferCutsAtItsSize) {
  sluice::TextBuffer text(6);
  text.Set("abc");
  text.Append("defgh");
  EXPECT_EQ(text.Text(), "abcde");
  text.AppendF("%d", 7);
  EXPECT_EQ(text.Text(), "abcde");
}

// The corpus compiled once for every test of the suite.
class SluiceRun : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    env_ = std::make_unique<kxtest::TempEnvironment>();
    if (kxtest::MibCorpusFolders().empty()) return;
    kxtest::CopyMibCorpus(env_->Path("src"));
    CompileFolder(env_->Path("src"), env_->Path("out"));
  }
  static void TearDownTestSuite() { env_.reset(); }
  void SetUp() override {
    if (kxtest::MibCorpusFolders().empty()) {
      if (getenv("CI") && std::string(getenv("CI")) == "true") FAIL() << "the MIB corpus is missing";
      GTEST_SKIP() << "the MIB corpus is missing";
    }
  }
  static std::string Database(const char *module) {
    return env_->Path("out").string() + "/" + module + ".smidb";
  }
  static inline std::unique_ptr<kxtest::TempEnvironment> env_;
};

TEST_F(SluiceRun, ActionsRunInTheirFixedOrder) {
  Output out = Sluice({"sysUpTime", "-f", "-wRFC1213-MIB", "-iRFC1213-MIB", "-l", "-p", "-v", "-e"});
  EXPECT_EQ(out.exitCode, 1);
  size_t last = 0;
  for (const char *step :
       {"\nSluice Utility, Version ", "\n\nParameters:\n", "\n\nVault version information:\n",
        "\n\nRegistered modules:\n", "\n\nLoading module:\n", "\n1: RFC1213-MIB ... OK --- ",
        "\nTotal load time: ", "\n\n  Loaded module information:", "\n\n  Traps:\n", "\n\nMIB Tree:\n",
        "\n\nNode info for sysUpTime:\n", "\n\nFinished."}) {
    size_t at = out.text.find(step, last);
    ASSERT_NE(at, std::string::npos) << step << "\n" << out.text.substr(0, 3000);
    last = at;
  }
  EXPECT_TRUE(Contains(out.text, "\nDisplay parameters: TRUE"));
  EXPECT_TRUE(Contains(out.text, "\nOutput whole tree: TRUE"));
  EXPECT_TRUE(Contains(out.text, "\nLoad all registered modules: FALSE"));
  EXPECT_TRUE(Contains(out.text, "\r\n    Identity: RFC1213-MIB\r\n    Root OID: 1.3.6.1.2.1"));
  EXPECT_TRUE(Contains(out.text, "Test!!! mi = RFC1213-MIB, l1=6, l2="));
}

TEST_F(SluiceRun, NodeByNameQualifiedNameAndOidGiveOneReport) {
  Output out = Sluice({"-wRFC1213-MIB", "sysUpTime", "RFC1213-MIB.sysUpTime", "1.3.6.1.2.1.1.3"});
  const std::string marker = "\n\nNode info for ";
  std::vector<std::string> bodies;
  for (size_t at = out.text.find(marker); at != std::string::npos;) {
    size_t body = out.text.find(":\n", at) + 2;
    at = out.text.find(marker, body);
    size_t end = at == std::string::npos ? out.text.find("\n\nFinished.") : at;
    bodies.push_back(out.text.substr(body, end - body));
  }
  ASSERT_EQ(bodies.size(), 3u) << out.text;
  EXPECT_EQ(bodies[0], bodies[1]);
  EXPECT_EQ(bodies[0], bodies[2]);
  EXPECT_EQ(std::count(bodies[0].begin(), bodies[0].end(), '\n'), 34 + 2);  // 34 lines, 3 of them two-line
  for (const char *line :
       {"\n  Name: sysUpTime", "\n  OID: 1.3.6.1.2.1.1.3",
        "\n  Full path: iso(1).org(3).dod(6).internet(1).mgmt(2).mib-2(1).system(1).sysUpTime(3)",
        "\n  Module: RFC1213-MIB", "\n  Parent: system", "\n  Child: <Not available>",
        "\n  Type: OBJECT-TYPE", "\n  Numerical syntax: SNMP_SYNTAX_TIMETICKS", "\n  Status: mandatory",
        "\n  Max-access: read-only", "\n  Default values: <Not available>",
        "\n  Description: The time (in hundredths of a second)"}) {
    EXPECT_TRUE(Contains(bodies[0], line)) << line << "\n" << bodies[0];
  }
}

TEST_F(SluiceRun, ListsShowRangesEnumerationsIndexesAndTraps) {
  Output out = Sluice({"-wRFC1213-MIB", "-wSTANDARD-MIB", "-wSNMPv2-MIB", "-l", "ifDescr", "ifType",
                       "ifEntry", "snmpMIB", "sysORIndex"});
  // An enumeration entry ends with a blank before its line suffix.
  EXPECT_TRUE(Contains(out.text, "\n  Value list: \n      1: other(1)  (line = ")) << out.text;
  EXPECT_TRUE(Contains(out.text, "\n  Size list: \n      1: 0..255 (line = "));
  EXPECT_TRUE(Contains(out.text, "\n  Indexes: \n      1: ifIndex  (line = "));
  EXPECT_TRUE(Contains(out.text, "\n      1: ifIndex - INTEGER(2 - int, int32)"));
  EXPECT_TRUE(Contains(out.text, "STANDARD-MIB.SmiTrapType.coldStart (snmp, 0)"));
  EXPECT_TRUE(Contains(out.text, "\n  Revisions: \n     Revision 1: "));
  EXPECT_TRUE(Contains(out.text, "\n  Organization: IETF SNMPv3 Working Group"));
  // Signed size lists keep their sign; an unsigned one prints as unsigned.
  EXPECT_TRUE(Contains(out.text, "\n  Size list: \n      1: 1..2147483647 (line = ")) << out.text;
}

TEST_F(SluiceRun, GlobalDefinitionPrintouts) {
  Output out =
      Sluice({"-wSTANDARD-MIB", "-wSNMPv2-TC", "-tcoldStart", "-tSTANDARD-MIB.warmStart",
              "-tSTANDARD-MIB.SmiTrapType.coldStart", "-cDisplayString",
              "-cSNMPv2-TC.SmiTextualConvention.TruthValue", "-kSTANDARD-MIB.RowStatus", "-o", "-j"});
  EXPECT_TRUE(Contains(out.text, "\n\n  Node info for coldStart\n\n    Name: coldStart\n    Number: 0\n"));
  EXPECT_TRUE(Contains(out.text, "\n\n  Node info for STANDARD-MIB.warmStart\n\n    Name: warmStart"));
  EXPECT_TRUE(
      Contains(out.text, "\n\n  Node info for STANDARD-MIB.SmiTrapType.coldStart\n\n    Name: coldStart"));
  EXPECT_TRUE(Contains(out.text, "\n    Display hint: 255a"));
  EXPECT_TRUE(Contains(
      out.text, "\n\n  Node info for SNMPv2-TC.SmiTextualConvention.TruthValue\n\n    Name: TruthValue"));
  EXPECT_TRUE(Contains(out.text, "\n\n  Node info for STANDARD-MIB.RowStatus\n\n    Name: RowStatus"));
  EXPECT_TRUE(Contains(out.text, "\n\n  Textual conventions:\n"));
  EXPECT_TRUE(Contains(out.text, ": SNMPv2-TC.SmiTextualConvention.DisplayString"));
}

// A compliance clause of "MODULE -- this module" names the node's own
// module and keeps its groups.
TEST_F(SluiceRun, AComplianceOfItsOwnModuleKeepsItsGroups) {
  Output out = Sluice({"-wSNMP-TARGET-MIB", "snmpTargetCommandResponderCompliance"});
  EXPECT_TRUE(Contains(out.text,
                       "\n  Mc Modules: \n     Module 1: SNMP-TARGET-MIB\n          Mandatory groups:\n"
                       "              1: snmpTargetCommandResponderGroup"))
      << out.text;
}

TEST_F(SluiceRun, BadInputGivesClearMessagesAndFailure) {
  std::string truncated = env_->Path("truncated.smidb").string();
  std::string garbage = env_->Path("garbage.smidb").string();
  {
    std::ifstream in(Database("RFC1213-MIB"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 1000u);
    std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 3);
    std::string noise(5000, '\x7f');
    std::ofstream(garbage, std::ios::binary) << bytes.substr(0, 64) << noise;
  }
  Output out = Sluice({"-wNO-SUCH-MIB", "-wSmiFile:" + truncated, "-wSmiFile:" + garbage,
                       "-wSmiFile:" + env_->Path("missing.smidb").string(), "-iNO-SUCH-MIB", "noSuchNode",
                       "1.3.6.x", "1.3.6.1.2.1.1.3.0", "NO-SUCH-MIB.sysUpTime", "-tnoSuchTrap"});
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_TRUE(Contains(out.text,
                       "\n\nLoading modules:\n\n1: NO-SUCH-MIB ... FAILED Module identity not registered."));
  // A damaged database says what is wrong with it.
  EXPECT_TRUE(Contains(out.text, "truncated.smidb ... FAILED Module database error: record ")) << out.text;
  EXPECT_TRUE(Contains(out.text,
                       "garbage.smidb ... FAILED Module database error: record 1 at offset 0 "
                       "(module header): the text at field offset 24 lies outside the file or lacks "
                       "its terminating zero.\n"))
      << out.text;
  EXPECT_TRUE(Contains(out.text,
                       "missing.smidb ... FAILED [290] Module database file not found or database "
                       "file locked.\n"))
      << out.text;
  EXPECT_TRUE(Contains(out.text, "\nTotal load time: 0 ms."));
  EXPECT_TRUE(Contains(out.text, "Test failed!!!\n    Module info not available.\n"));
  for (const char *node : {"noSuchNode", "1.3.6.x", "1.3.6.1.2.1.1.3.0", "NO-SUCH-MIB.sysUpTime"}) {
    EXPECT_TRUE(Contains(out.text, std::string("\nNode ") + node + " not in database.")) << node;
  }
  EXPECT_TRUE(Contains(out.text, "\n\n  Node info for noSuchTrap ... FAILED"));
  EXPECT_TRUE(Contains(out.text, "\n\nFinished."));

  // A very long text or one with format characters is only a name that is not there.
  std::string longText(5000, 'a');
  Output odd = Sluice({"-wRFC1213-MIB", longText, "%s%n%x.%d", "-t%s", "-c%n.x"});
  EXPECT_TRUE(Contains(odd.text, "\nNode " + longText + " not in database."));
  EXPECT_TRUE(Contains(odd.text, "\nNode %s%n%x.%d not in database."));
  EXPECT_TRUE(Contains(odd.text, "\n\n  Node info for %s ... FAILED"));
  EXPECT_TRUE(Contains(odd.text, "\n\n  Node info for %n.x ... FAILED"));
  EXPECT_TRUE(Contains(odd.text, "\n\nFinished."));

  Output twice = Sluice({"-wRFC1213-MIB", "-wRFC1213-MIB", "-f"});
  EXPECT_TRUE(Contains(twice.text, "\n2: RFC1213-MIB ... FAILED Module already loaded."));
  Output empty = Sluice({"-f", "*", "sysUpTime"});
  EXPECT_TRUE(Contains(empty.text,
                       "\n\nMIB Tree:\n\nNothing to do.\n\nMIB Tree Info:\n\nNothing to do.\n\nFinished."));
}

TEST_F(SluiceRun, LoadAllAndModuleInformation) {
  Output out = Sluice({"-a", "-wFOO", "-i", "-q", "-qSNMPv2-MIB", "-y"});
  EXPECT_TRUE(Contains(out.text, "\n\nLoading all registered modules:\n\n1: "));
  EXPECT_FALSE(Contains(out.text, "FOO ... "));
  EXPECT_TRUE(Contains(out.text, "\n\n  Loaded module information:\n\n   1: FOO\nTest failed!!!"));
  EXPECT_EQ(out.text.find("\n\n  Sequences"),
            out.text.rfind("\n\n  Sequences"));  // listed once, for all modules
  EXPECT_TRUE(Contains(out.text, "\n\nModules containing '1.3.6.1.2.1.1.3.0':\n"));
  EXPECT_TRUE(Contains(out.text, ": RFC1213-MIB 1 8"));
}

}  // namespace
