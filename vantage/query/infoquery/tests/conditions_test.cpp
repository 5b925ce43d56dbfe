// The start/stop condition rules: controls by kind, instance order as OIDs,
// add and edit without duplicates.
#include "infoquery/InfoConditions.h"
#include "query_fixture.h"

namespace {

class Conditions : public qtest::QueryTest {};

TEST_F(Conditions, ControlsFollowTheKind) {
  struct Case {
    DWORD kind;
    bool range, instances;
  };
  const Case cases[] = {{1, false, false}, {2, false, false}, {3, false, false},
                        {4, true, false},  {5, false, true},  {6, true, true}};
  for (const Case &c : cases) {
    EXPECT_EQ(ConditionRangeEnabled(c.kind), c.range) << c.kind;
    EXPECT_EQ(ConditionInstancesEnabled(c.kind), c.instances) << c.kind;
  }
}

TEST_F(Conditions, InstancesAreOrderedAsOids) {
  TConditionInstances rows;
  rows.Assign({"1.10", "1.9", "1.2"});
  EXPECT_EQ(rows.Rows(), (std::vector<std::string>{"1.2", "1.9", "1.10"}));
  EXPECT_EQ(rows.Selected(), -1);
  EXPECT_FALSE(rows.CanEdit());
  rows.Assign({"1", "1.9.0", "10", "x"});
  // A prefix first; texts that are not OIDs ahead, in the order given.
  EXPECT_EQ(rows.Rows(), (std::vector<std::string>{"10", "x", "1", "1.2", "1.9", "1.9.0", "1.10"}));
}

TEST_F(Conditions, AddAndEditKeepOneRowPerText) {
  TConditionInstances rows;
  rows.Assign({"1.1", "1.2", "1.3"});
  rows.Add("1.2");  // already listed: nothing changes
  EXPECT_EQ(rows.Rows(), (std::vector<std::string>{"1.1", "1.2", "1.3"}));
  EXPECT_EQ(rows.Selected(), -1);
  rows.Add("1.1.5");
  EXPECT_EQ(rows.Rows(), (std::vector<std::string>{"1.1", "1.1.5", "1.2", "1.3"}));
  EXPECT_EQ(rows.Selected(), 1);
  // Editing "1.3" onto "1.1" leaves one "1.1", selected.
  rows.Select(3);
  rows.Edit("1.1");
  EXPECT_EQ(rows.Rows(), (std::vector<std::string>{"1.1", "1.1.5", "1.2"}));
  EXPECT_EQ(rows.Selected(), 0);
  // Renaming re-sorts and keeps the row selected.
  rows.Select(0);
  rows.Edit("2.1");
  EXPECT_EQ(rows.Rows(), (std::vector<std::string>{"1.1.5", "1.2", "2.1"}));
  EXPECT_EQ(rows.Selected(), 2);
  // Editing without a selection appends.
  rows.Select(-1);
  rows.Edit("0.1");
  EXPECT_EQ(rows.Rows().front(), "0.1");
  EXPECT_EQ(rows.Selected(), 0);
}

// Instances given with a text twice: editing one of them without a change
// removes nothing; editing it onto another listed text still leaves one.
TEST_F(Conditions, EditingARowListedTwiceWithoutAChangeKeepsBoth) {
  TConditionInstances rows;
  rows.Assign({"1.1", "1.2", "1.1"});
  ASSERT_EQ(rows.Rows(), (std::vector<std::string>{"1.1", "1.1", "1.2"}));
  for (int selected : {0, 1}) {
    rows.Select(selected);
    rows.Edit("1.1");
    EXPECT_EQ(rows.Rows(), (std::vector<std::string>{"1.1", "1.1", "1.2"})) << selected;
    EXPECT_EQ(rows.Rows()[static_cast<size_t>(rows.Selected())], "1.1") << selected;
  }
  rows.Select(1);
  rows.Edit("1.2");
  EXPECT_EQ(rows.Rows(), (std::vector<std::string>{"1.1", "1.2"}));
  EXPECT_EQ(rows.Selected(), 1);
}

TEST_F(Conditions, DeleteSelectsTheNextRowElseTheLast) {
  TConditionInstances rows;
  rows.Assign({"1.1", "1.2", "1.3"});
  rows.DeleteSelected();  // no selection: nothing
  EXPECT_EQ(rows.Rows().size(), 3u);
  rows.Select(1);
  rows.DeleteSelected();
  EXPECT_EQ(rows.Rows(), (std::vector<std::string>{"1.1", "1.3"}));
  EXPECT_EQ(rows.Selected(), 1);
  rows.DeleteSelected();
  EXPECT_EQ(rows.Selected(), 0);
  rows.DeleteSelected();
  EXPECT_TRUE(rows.Rows().empty());
  EXPECT_EQ(rows.Selected(), -1);
  EXPECT_FALSE(rows.CanEdit());
}

}  // namespace
