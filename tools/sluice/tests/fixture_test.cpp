// The dump tool's node report and lists over two small modules written for
// it (an SMIv2 module with a table, ranges, enumerations, defaults, an
// implied index, an augmenting row, a notification, compliance and
// capabilities; an SMIv1 module with a trap), compiled by anvil together with
// the modules they import.
#include <gtest/gtest.h>

#include "sluice_run.h"

namespace {

using namespace sluicetest;

TEST(SluiceFixture, ReportsEveryClauseOfTheTestModules) {
  if (kxtest::MibCorpusFolders().empty()) {
    if (getenv("CI") && std::string(getenv("CI")) == "true") FAIL() << "the MIB corpus is missing";
    GTEST_SKIP() << "the MIB corpus is missing";
  }
  kxtest::TempEnvironment env;
  kxtest::CopyMibCorpus(env.Path("src"));
  for (const char *file : {"SLUICE-TEST-MIB.mib", "SLUICE-V1-MIB.mib"}) {
    fs::copy_file(fs::path(SLUICE_FIXTURES) / file, env.Path("src") / file);
  }
  CompileFolder(env.Path("src"), env.Path("out"), "-Os");  // with global sequences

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

}  // namespace
