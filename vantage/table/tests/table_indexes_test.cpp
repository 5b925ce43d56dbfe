// The rules of "Choose Table Index(es)": the column walked for a table, an
// entry or a column root, instance texts, unique rows, the header sorts and
// the choice in visible order.
#include "common/MibNodeHelpers.h"
#include "table/TableIndexes.h"
#include "table_test_support.h"

namespace {

using namespace tabletest;

class TableIndexesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TABLETEST_REQUIRE_CORPUS();
    LoadModules({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB", "RFC1155-SMI", "RFC1213-MIB",
                 "SNMP-FRAMEWORK-MIB", "SNMP-TARGET-MIB", "SNMP-NOTIFICATION-MIB"});
  }
};

TEST_F(TableIndexesTest, ColumnToWalk) {
  const struct {
    const char *root;
    const char *column;  // "" when there is none
    const char *label;
  } cases[] = {
      {"1.3.6.1.2.1.2.2", "ifIndex", "10.0.0.1:ifTable.ifEntry.<X>"},
      {"1.3.6.1.2.1.2.2.1", "ifIndex", "10.0.0.1:ifTable.ifEntry.<X>"},
      {"1.3.6.1.2.1.2.2.1.5", "ifSpeed", "10.0.0.1:ifTable.ifEntry.ifSpeed"},
      // The first columns are not-accessible: the first readable one is walked.
      {"1.3.6.1.6.3.13.1.1", "snmpNotifyTag", "10.0.0.1:snmpNotifyTable.snmpNotifyEntry.<X>"},
      // A root column that is itself not-accessible is walked anyway.
      {"1.3.6.1.6.3.13.1.1.1.1", "snmpNotifyName", "10.0.0.1:snmpNotifyTable.snmpNotifyEntry.snmpNotifyName"},
      {"1.3.6.1.2.1.1.1", "", ""},
      {"1.3.6.1.99.99", "", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.root);
    TTableIndexColumn column;
    const bool found = FindIndexColumn(c.root, "10.0.0.1", &column);
    EXPECT_EQ(found, c.column[0] != 0);
    if (!found) continue;
    EXPECT_EQ(MibNodeName(column.hColumn), c.column);
    EXPECT_EQ(column.sLabel, c.label);
  }
  TTableIndexColumn column;
  ASSERT_TRUE(FindIndexColumn("1.3.6.1.2.1.2.2.1.5", "a", &column));
  EXPECT_EQ(column.sIndexPrefix, "1.3.6.1.2.1.2.2.1");
  EXPECT_EQ(IndexCountdownTicks(1, 2), 9);
}

TEST_F(TableIndexesTest, InstancesRowsSortsAndChoice) {
  EXPECT_EQ(InstanceAfterPrefix("1.3.6.1.2.1.2.2.1.1.12", "1.3.6.1.2.1.2.2.1.1"), "12");
  EXPECT_EQ(InstanceAfterPrefix("1.3.6.1.2.1.2.2.1.1", "1.3.6.1.2.1.2.2.1.1"), "");
  EXPECT_EQ(InstanceAfterPrefix("1.3.6.1.2.1.2.2.1.10.1", "1.3.6.1.2.1.2.2.1.1"), "");
  TTableIndexRows rows;
  EXPECT_TRUE(rows.Add({"2", "ifIndex.2", "Integer", "2"}));
  EXPECT_TRUE(rows.Add({"10", "ifIndex.10", "Integer", "10"}));
  EXPECT_FALSE(rows.Add({"2", "again", "Integer", "2"}));
  EXPECT_FALSE(rows.Add({"", "none", "", ""}));
  EXPECT_TRUE(rows.Add({"1", "ifIndex.1", "Integer", "1"}));
  EXPECT_EQ(rows.FoundText(), "3 indexes found.");
  auto order = [&rows] {
    std::string s;
    for (size_t i = 0; i < rows.size(); ++i) s += rows[i].sInstance + " ";
    return s;
  };
  EXPECT_EQ(rows.ColumnClick(0), -1);  // "No": instance text ascending, no arrow
  EXPECT_EQ(order(), "1 2 10 ");       // arc by arc, so "2" before "10"
  EXPECT_EQ(rows.ColumnClick(1), 1);
  EXPECT_TRUE(rows.Ascending());
  EXPECT_EQ(rows.ColumnClick(1), 1);
  EXPECT_FALSE(rows.Ascending());
  EXPECT_EQ(order(), "10 2 1 ");
  EXPECT_EQ(rows.Chosen({2, 0}), (std::vector<std::string>{"10", "1"}));
  // After a sort an instance already collected is still refused and a new
  // one goes to the end; a cleared list takes the old instances again.
  EXPECT_FALSE(rows.Add({"10", "again", "Integer", "10"}));
  EXPECT_TRUE(rows.Add({"3", "ifIndex.3", "Integer", "3"}));
  EXPECT_EQ(order(), "10 2 1 3 ");
  rows.Clear();
  EXPECT_EQ(rows.FoundText(), "0 indexes found.");
  EXPECT_TRUE(rows.Add({"2", "ifIndex.2", "Integer", "2"}));
  EXPECT_FALSE(rows.Add({"2", "again", "Integer", "2"}));
  EXPECT_EQ(order(), "2 ");
}

// Each column's order, ascending: instances arc by arc (a prefix first),
// names by their instance part too, values as numbers when both are whole numbers (negative ones included)
// and arc by arc otherwise. The second click gives the exact reverse.
TEST(TableIndexRows, EachColumnSortsInItsOwnOrder) {
  const struct {
    int column;
    const char *ascending;
  } columns[] = {{1, "1.2 1.2.5 1.10 2 10 "}, {2, "1.2 1.2.5 1.10 2 10 "}, {4, "1.10 10 1.2.5 2 1.2 "}};
  for (const auto &c : columns) {
    SCOPED_TRACE(c.column);
    TTableIndexRows rows;
    ASSERT_TRUE(rows.Add({"10", "ifIndex.10", "Integer", "-10"}));
    ASSERT_TRUE(rows.Add({"2", "ifIndex.2", "Integer", "3"}));
    ASSERT_TRUE(rows.Add({"1.10", "ifIndex.1.10", "Octets", "-20"}));
    ASSERT_TRUE(rows.Add({"1.2", "ifIndex.1.2", "octets", "9"}));
    ASSERT_TRUE(rows.Add({"1.2.5", "ifIndex.1.2.5", "Gauge", "2"}));
    auto order = [&rows] {
      std::string s;
      for (size_t i = 0; i < rows.size(); ++i) s += rows[i].sInstance + " ";
      return s;
    };
    EXPECT_EQ(rows.ColumnClick(c.column), c.column);
    EXPECT_EQ(order(), c.ascending);
    (void)rows.ColumnClick(c.column);
    std::string reversed;
    for (size_t i = rows.size(); i-- > 0;) reversed += rows[i].sInstance + " ";
    EXPECT_EQ(reversed, c.ascending);
  }
}

// A long walk: every distinct instance kept once, in arrival order, and
// every repeat refused, however many rows are already collected.
TEST(TableIndexRows, ManyInstancesKeptOnceInArrivalOrder) {
  TTableIndexRows rows;
  constexpr int kCount = 20000;
  for (int i = 0; i < kCount; ++i) {
    const std::string instance = std::to_string((i * 7919) % kCount);
    ASSERT_TRUE(rows.Add({instance, "c." + instance, "Integer", instance}));
  }
  for (int i = 0; i < kCount; i += 997) EXPECT_FALSE(rows.Add({std::to_string(i), "x", "", ""}));
  ASSERT_EQ(rows.size(), static_cast<size_t>(kCount));
  for (int i = 0; i < kCount; i += 1013)
    EXPECT_EQ(rows[static_cast<size_t>(i)].sInstance, std::to_string((i * 7919) % kCount));
}

}  // namespace
