// The dump tool's node report and lists over two small modules written for
// it (an SMIv2 module with a table, ranges, enumerations, defaults, an
// implied index, an augmenting row, a notification, compliance and
// capabilities; an SMIv1 module with a trap), compiled by anvil together with
// the modules they import.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include "sluice_run.h"
#include "testsupport/source_tree.h"

namespace {

using namespace sluicetest;

// 12,000 characters: "line 0001 ..." to "line 0400 ...", 30 characters each.
std::string LongText() {
  std::string text;
  for (int i = 1; i <= 400; ++i) {
    char line[32];
    snprintf(line, sizeof line, "line %04d of a long text ....\n", i);
    text += line;
  }
  return text;
}

// The test modules and the corpus, compiled once for the suite.
class SluiceFixture : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    env_ = std::make_unique<kxtest::TempEnvironment>();
    if (kxtest::MibCorpusFolders().empty()) return;
    kxtest::CopyMibCorpus(env_->Path("src"));
    for (const char *file : {"SLUICE-TEST-MIB.mib", "SLUICE-V1-MIB.mib"}) {
      fs::copy_file(kxtest::SourcePath("tools/sluice/tests/fixtures") / file, env_->Path("src") / file);
    }
    // A description longer than a report field.
    std::ofstream(env_->Path("src") / "SLUICE-LONG-MIB.mib")
        << "SLUICE-LONG-MIB DEFINITIONS ::= BEGIN\n"
           "IMPORTS OBJECT-TYPE, Integer32, enterprises FROM SNMPv2-SMI;\n"
           "sluiceLong OBJECT IDENTIFIER ::= { enterprises 32473 77 }\n"
           "sluiceLongObject OBJECT-TYPE SYNTAX Integer32 MAX-ACCESS read-only STATUS current\n"
           "  DESCRIPTION \""
        << LongText() << "\"\n  ::= { sluiceLong 1 }\nEND\n";
    CompileFolder(env_->Path("src"), env_->Path("out"), "-Os");  // with global sequences
  }
  static void TearDownTestSuite() { env_.reset(); }
  void SetUp() override {
    if (kxtest::MibCorpusFolders().empty()) {
      if (getenv("CI") && std::string(getenv("CI")) == "true") FAIL() << "the MIB corpus is missing";
      GTEST_SKIP() << "the MIB corpus is missing";
    }
  }
  static inline std::unique_ptr<kxtest::TempEnvironment> env_;
};

TEST_F(SluiceFixture, ReportsEveryClauseOfTheTestModules) {
  Output out = Sluice({"-wSLUICE-TEST-MIB",
                       "-wSLUICE-V1-MIB",
                       "-q",
                       "-sSluiceEntry",
                       "-sSLUICE-TEST-MIB.SluiceAugEntry",
                       "-l",
                       "-tsluiceV1Trap",
                       "-cSluiceLevel",
                       "sluiceTestMIB",
                       "sluiceEntry",
                       "sluiceName",
                       "sluiceLevel",
                       "sluiceState",
                       "sluiceCounter",
                       "sluiceAugEntry",
                       "sluiceNotifyValue",
                       "sluiceEvent",
                       "sluiceCompliance",
                       "sluiceCapabilities",
                       "SLUICE-V1-MIB.sluiceV1Count"});
  ASSERT_EQ(out.exitCode, 1);
  const std::string &t = out.text;
  const char *const expected[] = {
      "\n1: SLUICE-TEST-MIB ... OK --- ",
      // Global sequences, traps and textual conventions.
      "\n   1: SLUICE-TEST-MIB.SmiSequence.SluiceAugEntry\n   2: SLUICE-TEST-MIB.SmiSequence.SluiceEntry",
      "\n\n  Sequence SluiceEntry\n      1: sluiceIndex - Integer32(2 - int, int32) (line = ",
      "\n\n  Sequence SLUICE-TEST-MIB.SluiceAugEntry\n      1: sluiceAugValue - Integer32(2 - int, int32)",
      "\n   1: SLUICE-V1-MIB.SmiTrapType.sluiceV1Trap (sluiceV1, 7)",
      "\n\n  Node info for sluiceV1Trap\n\n    Name: sluiceV1Trap\n    Number: 7\n    Module: SLUICE-V1-MIB\n"
      "    Type: TRAP-TYPE\n    Enterprise: sluiceV1\n    Variables: \n      1: sluiceV1Count (line = ",
      "\n    Type: TEXTUAL-CONVENTION\n    Numerical syntax: SNMP_SYNTAX_INT\n    Base syntax: Integer32",
      "\n    Display hint: d",
      // A signed range keeps its sign.
      "\n    Size list: \n      1: -1..10 (line = ",
      // Module identity: the short LAST-UPDATED form becomes a date; revisions.
      "\n  Last updated: November 17, 95 at 00:00 GMT (9511170000Z)",
      "\n  Organization: Korinex test",
      "\n  Revisions: \n     Revision 1: 9511170000Z\n                 First version. (line = ",
      // Row: index list with the implied index.
      "\n  Indexes: \n      1: sluiceIndex  (line = ",
      "\n      2: sluiceName (Implied) (line = ",
      // A size list with a range and a single value.
      "\n  Size list: \n      1: 0..255 (line = 66)\n      2: 8 (line = 66)",
      "\n  Default values: \n      1: 3 (int) (line = ",
      "\n  Units: steps",
      "\n  Value list: \n      1: up(1)  (line = 82)\n      2: down(2)  (line = 82)",
      "\n  Default values: \n      1: up (name) (line = ",
      "\n  Status: deprecated",
      "\n  Reference: Nowhere.",
      // An unsigned range prints as unsigned.
      "\n  Size list: \n      1: 0..4294967295 (line = ",
      "\n  Augments: \n      1: sluiceEntry (line = ",
      "\n  Max-access: accessible-for-notify",
      "\n  Objects: \n      1: sluiceNotifyValue (line = ",
      // Compliance: mandatory groups and both clause kinds.
      "\n  Mc Modules: \n     Module 1: SLUICE-TEST-MIB\n          Mandatory groups:\n              1: "
      "sluiceGroup (line = ",
      "\n          Components:\n              1: (Type group)\n                  Group: sluiceNotifyGroup\n"
      "                  Source line: ",
      "\n              2: (Type object)\n                  Object: sluiceLevel\n"
      "                  Numerical syntax: SNMP_SYNTAX_INT\n",
      "\n                  Min access: read-only\n",
      "\n                  Description: Reading is enough.",
      // Capabilities: includes and a variation.
      "\n  Ac Modules: \n     Module 1: SLUICE-TEST-MIB\n          Includes:\n              1: sluiceGroup "
      "(line = ",
      "\n          Variations:\n               1: Variation: sluiceState\n",
      "\n                  Access: read-only\n",
      "\n                  Description: Only up.\n\n  Organization: <Not available>",
      "\n  Product release: Sluice test agent 1.0",
      // SMIv1 object.
      "\n  Module: SLUICE-V1-MIB\n",
      "\n  Numerical syntax: SNMP_SYNTAX_CNTR32\n",
      "\n  Status: mandatory\n  Max-access: read-only",
  };
  for (const char *part : expected) EXPECT_TRUE(Contains(t, part)) << part << "\n---\n" << t;
}

// The entries of a list switch (-q, -l, -o, -j) as printed, without the
// suffix in parentheses that the trap and type-assignment lists add.
std::vector<std::string> ListedNames(const std::string &text, const std::string &heading) {
  std::vector<std::string> names;
  size_t at = text.find(heading);
  if (at == std::string::npos) return names;
  size_t end = text.find("\n\n", at + heading.size());
  at += heading.size();
  std::string block = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
  for (size_t line = block.find("\n  "); line != std::string::npos; line = block.find("\n  ", line + 1)) {
    size_t colon = block.find(": ", line);
    if (colon == std::string::npos) break;
    size_t stop = block.find_first_of(" \n", colon + 2);
    names.push_back(
        block.substr(colon + 2, stop == std::string::npos ? std::string::npos : stop - colon - 2));
  }
  return names;
}

// Every name as a list gives it is taken by the printout of its kind.
TEST_F(SluiceFixture, NamesAsTheListsGiveThemArePrinted) {
  struct Case {
    const char *list, *heading, *print;
  } cases[] = {{"-qSLUICE-TEST-MIB", "\n\n  Sequences in module SLUICE-TEST-MIB:\n", "-s"},
               {"-lSLUICE-V1-MIB", "\n\n  Traps in module SLUICE-V1-MIB:\n", "-t"},
               {"-oSLUICE-TEST-MIB", "\n\n  Textual conventions in module SLUICE-TEST-MIB:\n", "-c"},
               {"-jRFC1213-MIB", "\n\n  Type assignments in module RFC1213-MIB:\n", "-k"}};
  for (const Case &c : cases) {
    Output listed = Sluice({"-wSLUICE-TEST-MIB", "-wSLUICE-V1-MIB", "-wRFC1213-MIB", c.list});
    std::vector<std::string> names = ListedNames(listed.text, c.heading);
    ASSERT_FALSE(names.empty()) << c.list << "\n" << listed.text;
    std::vector<std::string> args = {"-wSLUICE-TEST-MIB", "-wSLUICE-V1-MIB", "-wRFC1213-MIB"};
    for (const std::string &name : names) args.push_back(c.print + name);
    Output printed = Sluice(args);
    for (const std::string &name : names) {
      EXPECT_TRUE(Contains(printed.text, " for " + name + "\n") ||
                  Contains(printed.text, "Sequence " + name + "\n"))
          << c.print << name << "\n"
          << printed.text;
      EXPECT_FALSE(Contains(printed.text, name + " ... FAILED")) << c.print << name;
    }
  }
}

// The module information tells the SMI version the compiler found, and a
// conceptual table and row show the SEQUENCE syntax.
TEST_F(SluiceFixture, ModuleInformationTellsTheSmiVersion) {
  Output out = Sluice({"-wSLUICE-TEST-MIB", "-wSLUICE-V1-MIB", "-i", "sluiceTable", "sluiceEntry"});
  const std::string &t = out.text;
  size_t v2 = t.find("\n   1: SLUICE-TEST-MIB\n"), v1 = t.find("\n   2: SLUICE-V1-MIB\n");
  ASSERT_NE(v2, std::string::npos) << t;
  ASSERT_NE(v1, std::string::npos) << t;
  const std::string conforms = "\r\n    Module conforms to: SMI specification version ";
  EXPECT_EQ(t.find(conforms + "2", v2), t.find(conforms, v2)) << t;
  EXPECT_NE(t.find(conforms + "1", v1), std::string::npos) << t;
  EXPECT_FALSE(Contains(t, "information not available")) << t;
  size_t table = t.find("\n\nNode info for sluiceTable:\n"), row = t.find("\n\nNode info for sluiceEntry:\n");
  ASSERT_NE(table, std::string::npos);
  ASSERT_NE(row, std::string::npos);
  const std::string sequence = "\n  Numerical syntax: SNMP_SYNTAX_SEQUENCE\n";
  EXPECT_LT(t.find(sequence, table), row) << t;
  EXPECT_NE(t.find(sequence, row), std::string::npos) << t;
}

// A text longer than the field is shown as far as the field goes, not as
// absent.
TEST_F(SluiceFixture, ADescriptionLongerThanTheFieldIsCutAtItsEnd) {
  Output out = Sluice({"-wSLUICE-LONG-MIB", "sluiceLongObject"});
  ASSERT_EQ(out.exitCode, 1) << out.text;
  EXPECT_FALSE(Contains(out.text, "Description: <Not available>")) << out.text;
  const std::string text = LongText();
  EXPECT_TRUE(Contains(out.text, "Description: " + text.substr(0, 10000))) << out.text.substr(0, 2000);
  EXPECT_FALSE(Contains(out.text, "line 0400")) << "the field holds 10240 bytes";
}

}  // namespace
