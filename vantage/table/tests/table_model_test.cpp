// The table window's rules without a window: the layout of real tables,
// cells placed by instance in both arrangements, the walk's steps, the
// sort order and the edit rules, on the modules compiled by anvil.
#include <map>

#include "common/MibNodeHelpers.h"
#include "common/ValueRendering.h"
#include "table/TableEdit.h"
#include "table/TableModel.h"
#include "table/TableSort.h"
#include "table/TableWalk.h"
#include "table_test_support.h"

namespace {

using namespace tabletest;

const std::vector<std::string> kModules = {"SNMPv2-SMI",         "SNMPv2-TC",       "SNMPv2-CONF",
                                           "SNMPv2-MIB",         "RFC1155-SMI",     "RFC1213-MIB",
                                           "SNMP-FRAMEWORK-MIB", "SNMP-TARGET-MIB", "SNMP-NOTIFICATION-MIB",
                                           "KX-TABLE-TEST-MIB"};

class TableModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TABLETEST_REQUIRE_CORPUS();
    LoadModules(kModules);
  }
  static TTableLayout Layout(const std::string &name, TTableDisplayOptions options = {}) {
    TTableLayout layout;
    EXPECT_TRUE(BuildTableLayout(FindMibNodeForName(name), options, &layout)) << name;
    return layout;
  }
  // A cell with an OID text and a value taken over.
  static void Add(TTableCells &cells, const std::string &oid, smiVALUE value) {
    Oid o(oid);
    smiOID taken = o.Take();
    (void)cells.Append(&taken, &value);
  }
  static std::string Plain(const smiOID &, const smiVALUE &value, bool) {
    if (value.syntax == SNMP_SYNTAX_INT) return std::to_string(value.value.sNumber);
    return value.syntax == SNMP_SYNTAX_OCTETS ? Bytes(value) : std::string("other");
  }
};

TEST_F(TableModelTest, LayoutFromTableEntryOrColumnWithMarks) {
  TTableDisplayOptions marks;
  marks.bObjectsIncludeNumbers = marks.bMarkIndexes = marks.bMarkImplied = true;
  for (const char *root : {"ifTable", "ifEntry", "ifDescr"}) {
    TTableLayout layout = Layout(root, marks);
    ASSERT_EQ(layout.columns.size(), 22u) << root;
    EXPECT_EQ(layout.dwOidPrefixSize, 9u);
    EXPECT_EQ(layout.columns[0].sCaption, "ifIndex(1, IDX)");
    EXPECT_EQ(layout.columns[21].sCaption, "ifSpecific(22)");
    EXPECT_TRUE(layout.notAccessible.empty());
    EXPECT_FALSE(layout.bStringIndex);
  }
  // An IMPLIED string index that is not accessible.
  TTableLayout notify = Layout("snmpNotifyTable", marks);
  ASSERT_EQ(notify.columns.size(), 5u);
  EXPECT_EQ(notify.columns[0].sCaption, "snmpNotifyName(1, IDX, IMP)");
  EXPECT_EQ(notify.notAccessible, std::vector<int>{0});
  EXPECT_TRUE(notify.bStringIndex);
  TTableLayout none;
  EXPECT_FALSE(BuildTableLayout(FindMibNodeForName("sysDescr"), {}, &none));
  EXPECT_FALSE(none.Valid());
}

TEST_F(TableModelTest, InstanceTexts) {
  const struct {
    std::vector<smiUINT32> ids;
    bool asText;
    const char *want;
  } cases[] = {
      {{3, 97, 98, 99}, true, ".abc"},
      {{3, 97, 98, 99}, false, "3.97.98.99"},
      {{0}, true, "0"},
      {{7, 200, 32}, true, ".. "},
      {{1, 2}, false, "1.2"},
  };
  for (const auto &c : cases) EXPECT_EQ(InstanceDisplayText(c.ids.data(), c.ids.size(), c.asText), c.want);
}

// A sparse table: the second column has an instance the first lacks; a
// later render without an instance's cells removes its row.
TEST_F(TableModelTest, SparseTableRowsKeepOrderAndEmptyInstancesGo) {
  TTableLayout layout = Layout("kxStrTable");
  TTableDisplayOptions options;
  options.bPrintInstanceAsText = true;
  TTableCells cells;
  // kxStrValue (column 2) of "a" and "c"; then a value of "b" placed after "a".
  Add(cells, "1.3.6.1.4.1.32473.97.2.1.2.1.97", IntValue(1));
  Add(cells, "1.3.6.1.4.1.32473.97.2.1.2.1.99", IntValue(3));
  TTableGrid grid;
  grid.Build(layout, tvdEntryColumn);
  grid.Render(layout, cells, options, false, Plain);
  ASSERT_EQ(grid.Rows().size(), 2u);
  EXPECT_EQ(grid.Headers(), (std::vector<std::string>{"Instance", "kxStrName", "kxStrValue"}));
  EXPECT_EQ(grid.TextAt(0, 0), ".a");
  EXPECT_EQ(grid.TextAt(0, 1), kNotAccessible);
  EXPECT_EQ(grid.TextAt(1, 2), "3");
  cells.Clear();
  Add(cells, "1.3.6.1.4.1.32473.97.2.1.2.1.97", IntValue(1));
  Add(cells, "1.3.6.1.4.1.32473.97.2.1.2.1.98", IntValue(2));
  grid.Render(layout, cells, options, false, Plain);
  ASSERT_EQ(grid.Rows().size(), 2u);  // "c" has no value any more
  EXPECT_EQ(grid.Instances()[0].sInstance, "1.97");
  EXPECT_EQ(grid.Instances()[1].sInstance, "1.98");
  EXPECT_EQ(grid.TextAt(1, 2), "2");
  ASSERT_NE(grid.RecordAt(1, 2), nullptr);
  EXPECT_EQ(grid.RecordAt(1, 2)->m_Value.value.sNumber, 2);

  // Mirrored, an instance gone from the agent goes too, although its
  // not-accessible index cell reads "Not accessible".
  TTableGrid mirrored;
  mirrored.Build(layout, tvdEntryRow);
  cells.Clear();
  Add(cells, "1.3.6.1.4.1.32473.97.2.1.2.1.97", IntValue(1));
  Add(cells, "1.3.6.1.4.1.32473.97.2.1.2.1.99", IntValue(3));
  mirrored.Render(layout, cells, options, false, Plain);
  EXPECT_EQ(mirrored.Headers(), (std::vector<std::string>{"Object", ".a", ".c"}));
  EXPECT_EQ(mirrored.TextAt(0, 2), kNotAccessible);
  cells.Clear();
  Add(cells, "1.3.6.1.4.1.32473.97.2.1.2.1.97", IntValue(1));
  mirrored.Render(layout, cells, options, false, Plain);
  EXPECT_EQ(mirrored.Headers(), (std::vector<std::string>{"Object", ".a"}));
  ASSERT_EQ(mirrored.Instances().size(), 1u);
  EXPECT_EQ(mirrored.Instances()[0].sInstance, "1.97");
}

// An agent's column that the loaded module does not define (here column 3
// between columns 2 and 4) is shown in no column: its values never stand
// under another column's header, in either arrangement.
TEST_F(TableModelTest, ColumnUnknownToTheModuleIsNotShownUnderAnother) {
  TTableLayout layout = Layout("kxGapTable");
  ASSERT_EQ(layout.columns.size(), 3u);
  TTableCells cells;
  const std::string entry = "1.3.6.1.4.1.32473.97.3.1.";
  Add(cells, entry + "1.1", IntValue(1));
  Add(cells, entry + "2.1", IntValue(20));
  Add(cells, entry + "3.1", IntValue(333));  // row 1 has no column 4
  Add(cells, entry + "3.2", IntValue(334));  // row 2 has column 3 only
  for (TTableVisualisationDirection direction : {tvdEntryColumn, tvdEntryRow}) {
    TTableGrid grid;
    grid.Build(layout, direction);
    grid.Render(layout, cells, {}, false, Plain);
    ASSERT_EQ(grid.InstanceCount(), 1u) << direction;
    EXPECT_EQ(grid.Instances()[0].sInstance, "1");
    const bool rows = direction == tvdEntryColumn;
    EXPECT_EQ(rows ? grid.TextAt(0, 3) : grid.TextAt(2, 1), kNotAvailable) << direction;
    EXPECT_EQ(rows ? grid.TextAt(0, 2) : grid.TextAt(1, 1), "20") << direction;
  }
}

// Rows a later column has and the earlier ones lack land in instance
// order, whether the walk goes column by column or a column at a time in
// each answer (one binding per column), in both arrangements.
TEST_F(TableModelTest, RowsOfASparseFirstColumnStayInInstanceOrder) {
  TTableLayout layout = Layout("ifTable");
  const struct {
    const char *what;
    std::vector<std::pair<int, int>> cells;  // column, ifIndex, in arrival order
    std::vector<std::string> want;
  } cases[] = {
      {"later column has a lower instance", {{1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}}, {"1", "2", "3"}},
      {"lower and higher instances", {{1, 2}, {1, 3}, {2, 1}, {2, 4}}, {"1", "2", "3", "4"}},
      {"a hole between the first column's rows", {{1, 1}, {1, 3}, {2, 2}, {2, 3}}, {"1", "2", "3"}},
      {"one binding per column", {{1, 1}, {2, 1}, {1, 5}, {2, 3}, {2, 5}}, {"1", "3", "5"}},
      {"complete columns", {{1, 1}, {1, 2}, {2, 1}, {2, 2}}, {"1", "2"}},
  };
  for (const auto &c : cases) {
    TTableCells cells;
    for (const auto &[column, index] : c.cells)
      Add(cells, "1.3.6.1.2.1.2.2.1." + std::to_string(column) + "." + std::to_string(index),
          IntValue(index));
    TTableGrid grid;
    grid.Build(layout, tvdEntryColumn);
    grid.Render(layout, cells, {}, false, Plain);
    std::vector<std::string> got;
    for (const auto &instance : grid.Instances()) got.push_back(instance.sInstance);
    EXPECT_EQ(got, c.want) << c.what;
    // Every row's ifDescr cell holds the value of its own instance.
    for (size_t r = 0; r < got.size(); ++r)
      if (const auto *record = grid.RecordAt(static_cast<int>(r), 2))
        EXPECT_EQ(std::to_string(record->m_Value.value.sNumber), got[r]) << c.what;
    // Mirrored, the instance columns come in the same order, each with its
    // own cells.
    TTableGrid mirrored;
    mirrored.Build(layout, tvdEntryRow);
    mirrored.Render(layout, cells, {}, false, Plain);
    std::vector<std::string> headers{"Object"};
    headers.insert(headers.end(), c.want.begin(), c.want.end());
    EXPECT_EQ(mirrored.Headers(), headers) << c.what;
    for (size_t i = 0; i < c.want.size(); ++i)
      for (int r : {0, 1})
        if (const auto *record = mirrored.RecordAt(r, static_cast<int>(i) + 1))
          EXPECT_EQ(std::to_string(record->m_Value.value.sNumber), c.want[i]) << c.what;
  }
  // A row the user adds stays at the end, below the agent's rows, in both
  // arrangements, also when its instance is lower.
  for (TTableVisualisationDirection direction : {tvdEntryColumn, tvdEntryRow}) {
    TTableCells cells;
    Add(cells, "1.3.6.1.2.1.2.2.1.2.5", IntValue(5));
    Add(cells, "1.3.6.1.2.1.2.2.1.2.7", IntValue(7));
    TTableGrid grid;
    grid.Build(layout, direction);
    grid.Render(layout, cells, {}, false, Plain);
    grid.AddInstance(layout, "6", 1);
    Add(cells, "1.3.6.1.2.1.2.2.1.2.6", IntValue(6));
    grid.Render(layout, cells, {}, true, Plain);
    std::vector<std::string> got;
    for (const auto &instance : grid.Instances()) got.push_back(instance.sInstance);
    EXPECT_EQ(got, (std::vector<std::string>{"5", "7", "6"})) << direction;
    EXPECT_EQ(grid.Instances().back().nRowGroup, 1) << direction;
  }
}

TEST_F(TableModelTest, MirroredArrangementAndMissingValues) {
  TTableLayout layout = Layout("ifTable");
  TTableCells cells;
  Add(cells, "1.3.6.1.2.1.2.2.1.1.1", IntValue(1));
  Add(cells, "1.3.6.1.2.1.2.2.1.1.2", IntValue(2));
  Add(cells, "1.3.6.1.2.1.2.2.1.2.1", OctetsValue("lo"));
  TTableGrid column;
  column.Build(layout, tvdEntryColumn);
  column.Render(layout, cells, {}, false, Plain);
  ASSERT_EQ(column.Rows().size(), 2u);
  EXPECT_EQ(column.Rows()[0].overlay, kMissingValueOverlay);  // 20 columns without a value
  EXPECT_EQ(column.TextAt(0, 2), "lo");
  EXPECT_EQ(column.TextAt(1, 2), kNotAvailable);
  TTableGrid mirrored;
  mirrored.Build(layout, tvdEntryRow);
  mirrored.Render(layout, cells, {}, false, Plain);
  EXPECT_EQ(mirrored.Headers(), (std::vector<std::string>{"Object", "1", "2"}));
  ASSERT_EQ(mirrored.Rows().size(), 22u);
  EXPECT_EQ(mirrored.Rows()[1].caption, "ifDescr");
  EXPECT_EQ(mirrored.Rows()[1].image, kMirroredRowImage);
  EXPECT_EQ(mirrored.TextAt(1, 1), "lo");
  EXPECT_EQ(mirrored.TextAt(0, 2), "2");
}

// One answer of a walk: bindings given as (OID, kind) with kind "end" for
// endOfMibView, else an INTEGER value.
struct WalkCase {
  const char *name;
  bool smart;
  std::vector<std::pair<std::string, std::string>> answer;
  int32_t status, index;
  TWalkStep step;
  size_t stored;
  std::vector<std::string> next;
};

TEST_F(TableModelTest, WalkSteps) {
  const std::string t = "1.3.6.1.2.1.2.2";  // ifTable; the stop OID is 1.3.6.1.2.1.2.3
  const WalkCase cases[] = {
      {"continues_from_last",
       false,
       {{t + ".1.1.1", ""}, {t + ".1.1.2", ""}},
       0,
       0,
       TWalkStep::Continue,
       2,
       {t + ".1.1.2"}},
      {"past_stop_ends",
       false,
       {{t + ".1.22.2", ""}, {"1.3.6.1.2.1.4.1.0", ""}},
       0,
       0,
       TWalkStep::Finished,
       1,
       {}},
      {"stop_oid_itself_stored",
       false,
       {{"1.3.6.1.2.1.2.3", ""}},
       0,
       0,
       TWalkStep::Continue,
       1,
       {"1.3.6.1.2.1.2.3"}},
      {"end_of_mib_view",
       false,
       {{t + ".1.1.1", ""}, {t + ".1.1.1", "end"}},
       0,
       0,
       TWalkStep::Finished,
       1,
       {}},
      {"no_such_name_finishes", false, {{t + ".1.1.1", ""}}, 2, 1, TWalkStep::Finished, 0, {}},
      {"too_big_index_0_is_error", false, {{t, ""}}, 1, 0, TWalkStep::Error, 0, {}},
      {"no_bindings_finishes", false, {}, 0, 0, TWalkStep::Finished, 0, {}},
      {"smart_each_column",
       true,
       {{t + ".1.1.1", ""}, {t + ".1.2.1", ""}},
       0,
       0,
       TWalkStep::Continue,
       2,
       {t + ".1.1.1", t + ".1.2.1"}},
      // The last column left the table: dropped; the first column goes on.
      {"smart_drops_leaving_column",
       true,
       {{t + ".1.1.2", ""}, {"1.3.6.1.2.1.3.1.1.1", ""}},
       0,
       0,
       TWalkStep::Continue,
       1,
       {t + ".1.1.2"}},
      // Nothing left in the first column: the rest is stored and the walk ends.
      {"smart_ends_without_first_column",
       true,
       {{t + ".1.2.5", ""}, {"1.3.6.1.2.1.3.1.1.1", ""}},
       0,
       0,
       TWalkStep::Finished,
       1,
       {}},
      {"smart_error_with_index_finishes",
       true,
       {{t + ".1.1.1", ""}, {t + ".1.2.1", ""}},
       1,
       2,
       TWalkStep::Finished,
       0,
       {}},
      {"smart_no_such_name_with_index_finishes",
       true,
       {{t + ".1.1", ""}, {t + ".1.2", ""}},
       2,
       2,
       TWalkStep::Finished,
       0,
       {}},
      // The agent's refusal is no successful poll.
      {"smart_gen_err_with_index_is_error",
       true,
       {{t + ".1.1", ""}, {t + ".1.2", ""}},
       5,
       1,
       TWalkStep::Error,
       0,
       {}},
      // Answers that do not move past what was asked for: the agent would
      // keep the walk going for ever.
      {"same_oid_stalls", false, {{t, ""}}, 0, 0, TWalkStep::Stalled, 0, {}},
      // What came before the binding that goes back is kept.
      {"bulk_going_back_stalls",
       false,
       {{t + ".1.2.1", ""}, {t + ".1.1.1", ""}},
       0,
       0,
       TWalkStep::Stalled,
       1,
       {}},
      {"bulk_repeating_stalls",
       false,
       {{t + ".1.1.1", ""}, {t + ".1.1.1", ""}},
       0,
       0,
       TWalkStep::Stalled,
       1,
       {}},
      {"smart_column_not_moving_stalls",
       true,
       {{t + ".1.1.1", ""}, {t + ".1.2", ""}},
       0,
       0,
       TWalkStep::Stalled,
       0,
       {}},
  };
  for (const WalkCase &c : cases) {
    SCOPED_TRACE(c.name);
    Oid root(t), first(t + ".1.1"), second(t + ".1.2");
    TTableWalk walk;
    ASSERT_TRUE(
        walk.Start(root.oid, c.smart ? std::vector<smiOID>{first.oid, second.oid} : std::vector<smiOID>{}));
    std::vector<TWalkBinding> bindings;
    for (const auto &[oid, kind] : c.answer) {
      Oid o(oid);
      bindings.push_back({o.Take(), kind == "end" ? EndOfMibView() : IntValue(7)});
    }
    TTableCells cells;
    TWalkResult r = walk.Process(bindings, c.status, c.index, cells);
    EXPECT_EQ(r.step, c.step);
    EXPECT_EQ(cells.size(), c.stored);
    std::vector<std::string> next;
    for (const smiOID &o : r.next) next.push_back(OidToText(o));
    EXPECT_EQ(next, c.next);
    EXPECT_TRUE(bindings.empty());
  }

  // Plain walks of a table, one answer of one binding at a time.
  struct Answered {
    std::string table;
    std::vector<std::pair<std::string, TWalkStep>> answers;
    size_t stored;
  };
  const Answered walks[] = {
      // The next answer is held against what the last one asked for.
      {t,
       {{t + ".1.1.1", TWalkStep::Continue},
        {t + ".1.1.2", TWalkStep::Continue},
        {t + ".1.1.2", TWalkStep::Stalled}},
       2},
      // A table whose last sub-identifier is the largest there is: the first
      // OID after it is one higher a level up, not a wrap to 0 that would end
      // the walk at its first row.
      {"1.3.6.1.4.1.32473.4294967295",
       {{"1.3.6.1.4.1.32473.4294967295.1.1.1", TWalkStep::Continue},
        {"1.3.6.1.4.1.32473.4294967295.1.2.1", TWalkStep::Continue},
        {"1.3.6.1.4.1.32474.1.0", TWalkStep::Finished}},
       2},
  };
  for (const Answered &w : walks) {
    SCOPED_TRACE(w.table);
    Oid root(w.table);
    TTableWalk walk;
    ASSERT_TRUE(walk.Start(root.oid, {}));
    TTableCells cells;
    for (const auto &[oid, step] : w.answers) {
      Oid o(oid);
      std::vector<TWalkBinding> bindings{{o.Take(), IntValue(7)}};
      EXPECT_EQ(walk.Process(bindings, 0, 0, cells).step, step) << oid;
    }
    EXPECT_EQ(cells.size(), w.stored);
  }
}

TEST_F(TableModelTest, SortOrdersValuesAndPutsMissingLast) {
  TTableLayout layout = Layout("kxStrTable");
  TTableCells cells;
  // kxStrValue stands in for any column; the sort compares the records.
  const std::vector<std::pair<std::string, smiVALUE>> rows = {{"1.10", Counter64Value(4294967296ull)},
                                                              {"1.2", Counter64Value(4294967295ull)},
                                                              {"1.3", OctetsValue("x")},
                                                              {"1.4", Counter64Value(1)}};
  for (const auto &[instance, value] : rows) Add(cells, "1.3.6.1.4.1.32473.97.2.1.2." + instance, value);
  Add(cells, "1.3.6.1.4.1.32473.97.2.1.1.5", IntValue(0));  // a row with no value in column 2
  TTableGrid grid;
  grid.Build(layout, tvdEntryColumn);
  grid.Render(layout, cells, {}, false, Plain);
  auto order = [&grid] {
    std::vector<std::string> out;
    for (const auto &i : grid.Instances()) out.push_back(i.sInstance);
    return out;
  };
  SortTableGrid(grid, 2, true, false);
  // Another syntax orders by its syntax number; a missing value comes last either way.
  EXPECT_EQ(order(), (std::vector<std::string>{"1.3", "1.4", "1.2", "1.10", "5"}));
  SortTableGrid(grid, 2, false, false);
  EXPECT_EQ(order(), (std::vector<std::string>{"1.10", "1.2", "1.4", "1.3", "5"}));
  SortTableGrid(grid, 0, true, false);  // instances as OIDs: 1.10 after 1.4
  EXPECT_EQ(order(), (std::vector<std::string>{"1.2", "1.3", "1.4", "1.10", "5"}));
}

// The editor's text of a cell, entered unchanged, gives the cell's octets
// back, whatever the octet syntax: an Opaque or NsapAddress value shown as
// "0x" numbers must not be sent as the characters of that text.
TEST_F(TableModelTest, EditTextOfOctetCellsGivesTheSameOctetsBack) {
  struct Case {
    smiUINT32 syntax;
    std::string octets;
    std::string text;
  } cases[] = {
      {SNMP_SYNTAX_OCTETS, "abc", "abc"},
      {SNMP_SYNTAX_OCTETS, std::string("\x80\x01", 2), "# 0x80 0x01"},
      {SNMP_SYNTAX_OCTETS, "#1.2", "##1.2"},
      {SNMP_SYNTAX_OCTETS, "0x41", "# 0x30 0x78 0x34 0x31"},
      {SNMP_SYNTAX_OPAQUE, std::string("\x9F\x78\x04\x3F\x80\x00\x00", 7),
       "# 0x9F 0x78 0x04 0x3F 0x80 0x00 0x00"},
      {SNMP_SYNTAX_OPAQUE, "#7", "##7"},
      {SNMP_SYNTAX_OPAQUE, "0x41", "# 0x30 0x78 0x34 0x31"},
      {SNMP_SYNTAX_OPAQUE, "plain", "plain"},
      {SNMP_SYNTAX_NSAPADDR, std::string("\x47\x00\x05", 3), "# 0x47 0x00 0x05"},
  };
  const Oid oid("1.3.6.1.4.1.32473.97.2.1.2.1.98");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    smiVALUE value = OctetsValue(c.octets, c.syntax);
    const std::string text = CellEditText(oid.oid, value);
    EXPECT_EQ(text, c.text);
    smiVALUE back{};
    std::string message;
    ASSERT_TRUE(PrepareForDoCommit(c.syntax, text, &back, &message)) << message;
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(back.value.string.ptr), back.value.string.len),
              c.octets);
    FreeSnmpValue(&back);
    FreeSnmpValue(&value);
  }
}

TEST_F(TableModelTest, TypedValuesAndStoring) {
  smiVALUE v{};
  std::string message;
  EXPECT_FALSE(PrepareForDoCommit(SNMP_SYNTAX_INT, "", &v, &message));
  EXPECT_EQ(message, "Value not set.");
  EXPECT_TRUE(PrepareForDoCommit(SNMP_SYNTAX_OCTETS, "", &v, &message));
  EXPECT_EQ(v.value.string.len, 0u);
  EXPECT_FALSE(PrepareForDoCommit(SNMP_SYNTAX_INT, "x1", &v, &message));
  EXPECT_EQ(message, "Could not convert value \"x1\" to internal form.");
  ASSERT_TRUE(PrepareForDoCommit(SNMP_SYNTAX_INT, "42", &v, &message));
  EXPECT_EQ(v.value.sNumber, 42);

  TTableCells cells;
  Add(cells, "1.3.6.1.4.1.32473.97.2.1.2.1.97", IntValue(5));
  Add(cells, "1.3.6.1.4.1.32473.97.2.1.2.1.98", OctetsValue("abc"));
  TSnmpTableEntryDescriptor &number = *cells[0];
  TSnmpTableEntryDescriptor &text = *cells[1];
  ASSERT_TRUE(StoreCellNewValue(number, SNMP_SYNTAX_INT, IntValue(5), &message));
  EXPECT_FALSE(number.m_bEditChanged);  // the same INTEGER
  ASSERT_TRUE(StoreCellNewValue(number, SNMP_SYNTAX_INT, IntValue(6), &message));
  EXPECT_TRUE(number.m_bEditChanged);
  smiVALUE same = OctetsValue("abc");
  ASSERT_TRUE(StoreCellNewValue(text, SNMP_SYNTAX_OCTETS, same, &message));
  EXPECT_TRUE(text.m_bEditChanged);  // octets are not compared
  FreeSnmpValue(&same);
  EXPECT_FALSE(StoreCellNewValue(number, SNMP_SYNTAX_OCTETS, IntValue(1), &message));
  EXPECT_EQ(message, "Table cell value does not have the same base syntax as defined in MIB");
  smiVALUE octets = OctetsValue("z");
  EXPECT_FALSE(StoreCellNewValue(number, SNMP_SYNTAX_INT, octets, &message));
  EXPECT_EQ(message, "New value does not have the same base syntax as current table cell value");
  FreeSnmpValue(&octets);
  UndoCellValue(number);
  EXPECT_FALSE(number.m_bEditChanged);
  EXPECT_TRUE(MarkCellModified(number));
  EXPECT_EQ(number.m_EditValue.value.sNumber, 5);
}

// OID values compare arc by arc; an empty OID (a new row's unset cell) is
// below every other, so picking any OID for it is a change.
TEST_F(TableModelTest, OidValuesCompareArcByArcAndEmptyOnesFirst) {
  smiUINT32 udp[] = {1, 3, 6, 1, 6, 1, 1}, clns[] = {1, 3, 6, 1, 6, 1, 2}, prefix[] = {1, 3, 6, 1, 6, 1};
  auto oid = [](smiUINT32 *arcs, smiUINT32 len) {
    smiVALUE v{};
    v.syntax = SNMP_SYNTAX_OID;
    v.value.oid = {len, len ? arcs : nullptr};
    return v;
  };
  const struct {
    smiVALUE a, b;
    int order;
  } cases[] = {
      {oid(udp, 7), oid(udp, 7), 0},     {oid(udp, 7), oid(clns, 7), -1}, {oid(clns, 7), oid(udp, 7), 1},
      {oid(prefix, 6), oid(udp, 7), -1}, {oid(udp, 0), oid(udp, 7), -1},  {oid(udp, 7), oid(udp, 0), 1},
      {oid(udp, 0), oid(clns, 0), 0},
  };
  for (const auto &c : cases) EXPECT_EQ(CompareCellValues(c.a, c.b), c.order);
  TTableCells cells;
  Add(cells, "1.3.6.1.6.3.12.1.2.1.2.107.120", oid(udp, 0));
  std::string message;
  ASSERT_TRUE(StoreCellNewValue(*cells[0], SNMP_SYNTAX_OID, oid(clns, 7), &message));
  EXPECT_TRUE(cells[0]->m_bEditChanged);
}

// A row indexed by another table's integer object has no index column of
// its own; its instance is still that one integer.
TEST_F(TableModelTest, NewRowOfForeignIntegerIndexTakesOneNumber) {
  TTableLayout layout = Layout("kxExtTable");
  TTableGrid grid;
  grid.Build(layout, tvdEntryColumn);
  const std::string caption = "127.0.0.1:kxExtTable";
  EXPECT_EQ(
      CheckNewRowInstance(layout, grid, "1.2", caption),
      "Invalid instance. Instance \"1.2\" for 127.0.0.1:kxExtTable should be an integer type instance not "
      "an OID type instance.");
  EXPECT_EQ(CheckNewRowInstance(layout, grid, "12", caption), "");
  // A string index takes its length and octets.
  TTableLayout strings = Layout("kxStrTable");
  EXPECT_EQ(CheckNewRowInstance(strings, grid, "2.65.66", caption), "");
}

TEST_F(TableModelTest, NewRowsDefaultsAndInstanceChecks) {
  TTableLayout layout = Layout("kxTblTable");
  TTableGrid grid;
  grid.Build(layout, tvdEntryColumn);
  grid.AddInstance(layout, "7", 1);
  const std::string caption = "127.0.0.1:kxTblTable";
  EXPECT_EQ(
      CheckNewRowInstance(layout, grid, "1.2", caption),
      "Invalid instance. Instance \"1.2\" for 127.0.0.1:kxTblTable should be an integer type instance not "
      "an OID type instance.");
  for (const char *bad : {"a", "4294967303", "7zz", "7.", ".7", "7..1", " 7", "-1"})
    EXPECT_EQ(CheckNewRowInstance(layout, grid, bad, caption),
              "Invalid instance. Instance should be in integer or OID format")
        << bad;
  EXPECT_EQ(CheckNewRowInstance(layout, grid, "4294967295", caption), "");
  EXPECT_EQ(CheckNewRowInstance(layout, grid, "7", caption), "Instance is already in the table.");
  EXPECT_EQ(CheckNewRowInstance(layout, grid, "8", caption), "");

  TTableCells cells;
  ASSERT_TRUE(AddTableRowCells(layout, "8", 2, true, cells));
  ASSERT_EQ(cells.size(), 8u);
  std::map<std::string, const TSnmpTableEntryDescriptor *> by;
  for (size_t i = 0; i < cells.size(); ++i) by[MibNodeName(CellColumnNode(*cells[i]))] = cells[i];
  EXPECT_EQ(OidToText(by["kxTblBits"]->m_Oid), "1.3.6.1.4.1.32473.97.1.1.2.8");
  EXPECT_EQ(by["kxTblBits"]->m_nRowGroupIndex, 2);
  EXPECT_EQ(Bytes(by["kxTblBits"]->m_EditValue), std::string("\x01", 1));
  EXPECT_EQ(Bytes(by["kxTblAddr"]->m_EditValue), std::string("\xC0\xA8\x00\x01", 4));
  EXPECT_FALSE(by["kxTblNum"]->m_bEditChanged);  // '0A'H on an INTEGER is not applied
  EXPECT_EQ(Bytes(by["kxTblName"]->m_EditValue), "abc");
  EXPECT_EQ(Bytes(by["kxTblOwner"]->m_EditValue), "Vantage");
  EXPECT_EQ(by["kxTblState"]->m_EditValue.value.sNumber, 2);
  EXPECT_EQ(by["kxTblStatus"]->m_EditValue.value.sNumber, 4);  // createAndGo
  EXPECT_FALSE(by["kxTblIndex"]->m_bEditChanged);
  // A value typed into a new row is sent, also one equal to the empty
  // value the cell starts with.
  for (size_t i = 0; i < cells.size(); ++i) {
    if (MibNodeName(CellColumnNode(*cells[i])) != "kxTblNum") continue;
    std::string message;
    ASSERT_TRUE(StoreCellNewValue(*cells[i], SNMP_SYNTAX_INT, IntValue(0), &message)) << message;
    EXPECT_TRUE(cells[i]->m_bEditChanged);
  }
}

TEST_F(TableModelTest, CommitRequestsAndSummary) {
  TTableLayout layout = Layout("kxTblTable");
  TTableCells cells;
  Add(cells, "1.3.6.1.4.1.32473.97.1.1.5.1", OctetsValue("old"));
  ASSERT_TRUE(AddTableRowCells(layout, "2", 1, false, cells));
  ASSERT_TRUE(AddTableRowCells(layout, "3", 2, false, cells));
  Add(cells, "1.3.6.1.4.1.32473.97.1.1.4.1", IntValue(1));
  ASSERT_TRUE(MarkCellModified(*cells[0]));
  ASSERT_TRUE(MarkCellModified(*cells[cells.size() - 1]));
  TTableCommit commit;
  ASSERT_TRUE(commit.Prepare(cells));
  std::vector<size_t> sizes;
  for (auto r = commit.NextRequest(); !r.empty(); r = commit.NextRequest()) {
    sizes.push_back(r.size());
    // The agent refuses the last request's first binding.
    std::vector<std::pair<smiOID, smiVALUE>> answered;
    for (auto *record : r) answered.push_back({record->m_Oid, record->m_Value});
    commit.ApplyAnswer(answered, r[0] == cells[cells.size() - 1] ? 12 : 0, 1);
  }
  // One changed cell alone, each new row's three fixed cells together, the other cell alone.
  EXPECT_EQ(sizes, (std::vector<size_t>{1, 3, 3, 1}));
  EXPECT_EQ(commit.FailedCount(), 1);
  EXPECT_EQ(commit.Summary("Inconsistent value"),
            "Commit failed. 1 OID failed during SNMP set operation (Inconsistent value).");
  EXPECT_EQ(cells[cells.size() - 1]->m_nCommitError, 12);
  TTableCells none;
  EXPECT_FALSE(commit.Prepare(none));

  // An answer without error that names other objects than were set (or
  // fewer) confirms nothing: the cells left out failed.
  for (const bool others : {true, false}) {
    SCOPED_TRACE(others ? "other objects" : "no bindings");
    TTableCells edited;
    Add(edited, "1.3.6.1.4.1.32473.97.1.1.4.1", IntValue(1));
    ASSERT_TRUE(MarkCellModified(*edited[0]));
    TTableCommit unconfirmed;
    ASSERT_TRUE(unconfirmed.Prepare(edited));
    ASSERT_EQ(unconfirmed.NextRequest().size(), 1u);
    Oid sysName("1.3.6.1.2.1.1.5.0");
    std::vector<std::pair<smiOID, smiVALUE>> answered;
    if (others) answered.push_back({sysName.oid, IntValue(7)});
    unconfirmed.ApplyAnswer(answered, 0, 0);
    EXPECT_TRUE(unconfirmed.NextRequest().empty());
    EXPECT_EQ(unconfirmed.FailedCount(), 1);
    EXPECT_FALSE(edited[0]->m_bCommitSuccess);
    EXPECT_EQ(edited[0]->m_nCommitError, 5);
  }
}

// An error answer whose index names no binding (tooBig, a genErr of some
// agents) is charged to the request it answers: not to a cell of an
// earlier request that was refused as a whole.
TEST_F(TableModelTest, AnErrorWithoutIndexMarksACellOfTheRequestItAnswers) {
  TTableLayout layout = Layout("kxTblTable");
  TTableCells cells;
  ASSERT_TRUE(AddTableRowCells(layout, "2", 1, false, cells));
  Add(cells, "1.3.6.1.4.1.32473.97.1.1.4.1", IntValue(1));
  TSnmpTableEntryDescriptor *lone = cells[cells.size() - 1];
  ASSERT_TRUE(MarkCellModified(*lone));
  TTableCommit commit;
  ASSERT_TRUE(commit.Prepare(cells));
  // The new row: the agent refuses its second binding.
  std::vector<TSnmpTableEntryDescriptor *> row = commit.NextRequest();
  ASSERT_GE(row.size(), 2u);
  std::vector<std::pair<smiOID, smiVALUE>> answered;
  for (auto *record : row) answered.push_back({record->m_Oid, record->m_EditValue});
  commit.ApplyAnswer(answered, 12, 2);
  EXPECT_EQ(row[1]->m_nCommitError, 12);
  // The lone cell: tooBig, error index 0.
  ASSERT_EQ(commit.NextRequest(), (std::vector<TSnmpTableEntryDescriptor *>{lone}));
  commit.ApplyAnswer({{lone->m_Oid, lone->m_EditValue}}, 1, 0);
  EXPECT_TRUE(commit.NextRequest().empty());
  EXPECT_EQ(commit.FailedCount(), 2);
  EXPECT_EQ(lone->m_nCommitError, 1);
  EXPECT_EQ(row[0]->m_nCommitError, 0);
  EXPECT_EQ(row[1]->m_nCommitError, 12);
}

}  // namespace

namespace {

// A commit that failed in part leaves the confirmed cells out of the next
// one: a row made by createAndGo, sent again, would be refused as existing.
// A cell the user sets again (new value, or marked by hand) goes again.
TEST_F(TableModelTest, ASecondCommitSendsOnlyWhatWasNotConfirmed) {
  TTableLayout layout = Layout("kxTblTable");
  TTableCells cells;
  Add(cells, "1.3.6.1.4.1.32473.97.1.1.4.1", IntValue(1));
  ASSERT_TRUE(AddTableRowCells(layout, "2", 1, false, cells));
  ASSERT_TRUE(MarkCellModified(*cells[0]));
  TSnmpTableEntryDescriptor *refused = cells[0];
  auto run = [&](int32_t refuseStatus) {
    TTableCommit commit;
    std::vector<size_t> sizes;
    if (!commit.Prepare(cells)) return sizes;
    for (auto r = commit.NextRequest(); !r.empty(); r = commit.NextRequest()) {
      sizes.push_back(r.size());
      std::vector<std::pair<smiOID, smiVALUE>> answered;
      for (auto *record : r) answered.push_back({record->m_Oid, record->m_EditValue});
      commit.ApplyAnswer(answered, r[0] == refused ? refuseStatus : 0, 1);
    }
    return sizes;
  };
  // The lone cell refused, the new row (three cells in one Set) made.
  EXPECT_EQ(run(12), (std::vector<size_t>{1, 3}));
  EXPECT_EQ(refused->m_nCommitError, 12);
  // Again: only the refused cell; then nothing is left to send.
  EXPECT_EQ(run(0), (std::vector<size_t>{1}));
  EXPECT_TRUE(run(0).empty());

  struct Case {
    const char *how;
    bool (*touch)(TSnmpTableEntryDescriptor &);
  };
  const Case cases[] = {
      {"new value",
       [](TSnmpTableEntryDescriptor &r) {
         std::string message;
         return StoreCellNewValue(r, SNMP_SYNTAX_INT, IntValue(2), &message);
       }},
      {"undone and marked",
       [](TSnmpTableEntryDescriptor &r) {
         UndoCellValue(r);
         return MarkCellModified(r);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.how);
    ASSERT_TRUE(c.touch(*refused));
    EXPECT_EQ(run(0), (std::vector<size_t>{1}));
  }
}

}  // namespace

namespace {

// A cell refused in one commit and sent again in the next is judged by the
// new answer alone: taken, it loses the error colours; left out of an
// answer without error, it fails again instead of passing as a success.
TEST_F(TableModelTest, ACellRefusedBeforeIsJudgedByTheNextAnswer) {
  struct Case {
    const char *how;
    bool echo;  // the answer names the binding
    int failed;
    int32_t error;
    bool success;
  };
  const Case cases[] = {
      {"taken", true, 0, 0, true},
      {"left out", false, 1, 5, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.how);
    TTableCells cells;
    Add(cells, "1.3.6.1.4.1.32473.97.1.1.4.1", IntValue(1));
    TSnmpTableEntryDescriptor *cell = cells[0];
    ASSERT_TRUE(MarkCellModified(*cell));
    TTableCommit first;
    ASSERT_TRUE(first.Prepare(cells));
    ASSERT_EQ(first.NextRequest().size(), 1u);
    first.ApplyAnswer({{cell->m_Oid, cell->m_EditValue}}, 12, 1);
    ASSERT_EQ(cell->m_nCommitError, 12);

    TTableCommit second;
    ASSERT_TRUE(second.Prepare(cells));
    ASSERT_EQ(second.NextRequest(), (std::vector<TSnmpTableEntryDescriptor *>{cell}));
    std::vector<std::pair<smiOID, smiVALUE>> answered;
    if (c.echo) answered.push_back({cell->m_Oid, cell->m_EditValue});
    second.ApplyAnswer(answered, 0, 0);
    EXPECT_TRUE(second.NextRequest().empty());
    EXPECT_EQ(second.FailedCount(), c.failed);
    EXPECT_EQ(cell->m_nCommitError, c.error);
    EXPECT_EQ(cell->m_dwErrorStatus, static_cast<DWORD>(c.error));
    EXPECT_EQ(cell->m_bCommitSuccess, c.success);
  }
}

}  // namespace
