// The rules of the MIB module scan: the module of a returned OID (a scalar
// instance, a table row, a node; nothing under a group that names no
// object), each module listed once, the list's order, and the walk's steps
// with the guards against a non-increasing OID and an unreadable binding.
#include "table/MibScanRules.h"
#include "table_test_support.h"

namespace {

using namespace tabletest;

class MibScanRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TABLETEST_REQUIRE_CORPUS();
    LoadModules({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB", "RFC1155-SMI", "RFC1213-MIB",
                 "SNMP-FRAMEWORK-MIB", "SNMP-USER-BASED-SM-MIB"});
  }
};

TEST_F(MibScanRulesTest, ModuleOfAReturnedOid) {
  const struct {
    const char *oid, *module;
  } cases[] = {
      {"1.3.6.1.2.1.1.5.0", "SNMPv2-MIB"},               // a scalar instance
      {"1.3.6.1.2.1.2.2.1.10.3", "RFC1213-MIB"},         // a row of ifTable
      {"1.3.6.1.6.3.10.2.1.1.0", "SNMP-FRAMEWORK-MIB"},  // snmpEngineID.0
      {"1.3.6.1.6.3.15.1.2.2.1.3.5.1.2.3.4.5.1.97", "SNMP-USER-BASED-SM-MIB"},
      {"1.3.6.1.2.1.2.1", "RFC1213-MIB"},  // a node itself
      {"1.3.6.1.2.1.99.1.0", ""},          // under mib-2, no object
      {"1", ""},
  };
  for (const auto &c : cases) {
    Oid oid(c.oid);
    EXPECT_EQ(FindModuleForOid(oid.oid), c.module) << c.oid;
  }
}

TEST_F(MibScanRulesTest, ModulesOnceAndTheirOrder) {
  TScanModules list;
  EXPECT_TRUE(list.Add({"B-MIB", "1.3.6.1.2", "20", "1024 B", "/b"}));
  EXPECT_TRUE(list.Add({"a-MIB", "1.3.6.1.10", "3", "512 B", "/a"}));
  EXPECT_FALSE(list.Add({"B-MIB", "", "", "", ""}));
  EXPECT_TRUE(list.Add({"C-MIB", "1.3.6.1.3", "3", "none", "/c"}));
  auto names = [&list] {
    std::string s;
    for (const auto &r : list.Rows()) s += r.name + " ";
    return s;
  };
  list.ColumnClick(3);  // sizes as numbers: 512 before 1024; no number last
  EXPECT_EQ(names(), "a-MIB B-MIB C-MIB ");
  list.ColumnClick(2);  // nodes ascending, ties by name
  EXPECT_EQ(names(), "a-MIB C-MIB B-MIB ");
  list.ColumnClick(2);
  EXPECT_FALSE(list.Ascending(2));
  EXPECT_EQ(names(), "B-MIB C-MIB a-MIB ");
  list.ColumnClick(1);  // root OIDs as OIDs: 1.3.6.1.2 < 1.3.6.1.3 < 1.3.6.1.10
  EXPECT_EQ(names(), "B-MIB C-MIB a-MIB ");
  list.ColumnClick(0);
  EXPECT_EQ(names(), "a-MIB B-MIB C-MIB ");
  // A row found later joins the sorted list in the same direction.
  list.ColumnClick(0);
  EXPECT_TRUE(list.Add({"D-MIB", "", "", "", ""}));
  list.Resort();
  EXPECT_FALSE(list.Ascending(0));
  EXPECT_EQ(names(), "D-MIB C-MIB B-MIB a-MIB ");
}

TEST_F(MibScanRulesTest, WalkSteps) {
  std::string next, error;
  EXPECT_EQ(
      ScanWalkStep({"1.3.6.1.2.1.1.1.0", "1.3.6.1.2.1.1.2.0"}, {false, false}, 0, 0, "0", &next, &error),
      TScanStep::Continue);
  EXPECT_EQ(next, "1.3.6.1.2.1.1.2.0");
  EXPECT_EQ(ScanWalkStep({"1.3.6.1.2.1.1.1.0", "1.3.6.1.2.1.1.1.0"}, {false, true}, 0, 0, "0", &next, &error),
            TScanStep::Finished);
  EXPECT_EQ(ScanWalkStep({"1.3.6.1.2.1.1.1.0"}, {false}, 2, 1, "1.3", &next, &error), TScanStep::Finished);
  EXPECT_EQ(ScanWalkStep({"1.3.6.1.2.1.1.1.0"}, {false}, 5, 1, "1.3", &next, &error), TScanStep::Error);
  EXPECT_EQ(error, "Snmp protocol error: Generic error.");
  EXPECT_EQ(ScanWalkStep({}, {}, 0, 0, "1.3", &next, &error), TScanStep::Finished);
  // Guards: an OID that does not increase, and an unreadable last binding.
  EXPECT_EQ(ScanWalkStep({"1.3.6.1.2.1.1.1.0"}, {false}, 0, 0, "1.3.6.1.2.1.1.1.0", &next, &error),
            TScanStep::Error);
  EXPECT_NE(error.find("does not increase"), std::string::npos);
  EXPECT_EQ(ScanWalkStep({"1.3.6.1.2.1.1.1.0", ""}, {false, false}, 0, 0, "0", &next, &error),
            TScanStep::Error);
}

}  // namespace
