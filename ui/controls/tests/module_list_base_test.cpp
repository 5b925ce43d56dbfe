// The base of the registered-module lists: selection by command, the
// selection's checks, the focus flag with its status panes, the sort by
// header and the column widths kept in the profile.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QMenu>
#include <QStandardItemModel>

#include "kxdocview/Application.h"
#include "kxui/ModuleListBase.h"
#include "testsupport/temp_env.h"

namespace {

// One row of the fixed list: the text shown in column 0 and the answers given to the base when it
// asks whether that row is compiled or has source.
struct ListRow {
  const char *name;
  bool compiled;
  bool hasSource;
};

// A list over fixed rows that notes what the base asks of it.
class TestModuleList : public kx::ui::CModuleListBase {
 public:
  // MakeRows reads the vector before rows_ takes it, because a base is initialised before the
  // members. While the base constructor runs, rows_ does not exist yet.
  TestModuleList(kx::ui::ModuleListSetup setup, std::vector<ListRow> rows)
      : CModuleListBase(setup, MakeRows(rows), nullptr), rows_(std::move(rows)) {}

  std::unique_ptr<QMenu> MakeContextMenu() override { return std::make_unique<QMenu>(); }
  using CModuleListBase::SavedColumnWidths;
  using CModuleListBase::SelectWhere;
  using CModuleListBase::WriteColumnWidths;

  std::vector<bool> panesShown;  // each ShowStatusPanes call, with ALL
  std::vector<int> sorts;        // each SortRows call
  int sortColumn = 0;
  int sortDirection = 1;

 protected:
  // The index is not checked here, so the base has to drop rows outside the list, such as -1 or 4,
  // before it asks for a name.
  std::string RowName(int row) const override { return rows_[static_cast<size_t>(row)].name; }
  bool RowCompiled(int row) const override { return rows_[static_cast<size_t>(row)].compiled; }
  bool RowHasSource(int row) const override { return rows_[static_cast<size_t>(row)].hasSource; }
  // Moves no rows; it notes the call and keeps the state the header indicator is read from. From
  // column 0 and direction 1, a sort by column 1 gives direction 1 and a second one gives -1. A
  // negative column is noted but leaves both values alone.
  void SortRows(int column) override {
    sorts.push_back(column);
    if (column < 0) return;
    sortDirection = column == sortColumn ? -sortDirection : 1;
    sortColumn = column;
  }
  int SortColumn() const override { return sortColumn; }
  int SortDirection() const override { return sortDirection; }
  void ShowStatusPanes(bool all) override { panesShown.push_back(all); }

 private:
  // Static, since it runs before the object is built. Only column 0 gets items, and the model
  // takes ownership of them.
  static QStandardItemModel *MakeRows(const std::vector<ListRow> &rows) {
    auto *model = new QStandardItemModel(static_cast<int>(rows.size()), kColumns);
    for (size_t row = 0; row < rows.size(); ++row)
      model->setItem(static_cast<int>(row), 0, new QStandardItem(QString::fromLatin1(rows[row].name)));
    return model;
  }
  std::vector<ListRow> rows_;
};

// The four rows cover each combination of the two flags, so a check that reads the wrong flag
// gives a different answer.
const std::vector<ListRow> kListRows = {
    {"IF-MIB", true, true}, {"SNMPv2-MIB", true, false}, {"HOST-MIB", false, true}, {"RMON-MIB", false, false}};

// sendEvent delivers before it returns, so the event can live on the stack and the tests need
// neither a shown window nor real keyboard focus.
void SendFocus(QWidget &widget, QEvent::Type type, Qt::FocusReason reason) {
  QFocusEvent event(type, reason);
  QApplication::sendEvent(&widget, &event);
}

class ModuleListBase : public ::testing::Test {
 protected:
  // Declared before app, so the temporary environment is there when the application is constructed
  // and goes away after it.
  kxtest::TempEnvironment env;
  kx::docview::Application app{QStringLiteral("Korinex"), QStringLiteral("UiTest")};
};

TEST_F(ModuleListBase, SelectionByCommandSkipsRowsOutsideTheList) {
  TestModuleList list({}, kListRows);
  list.SelectRows({-1, 1, 3, 4});
  EXPECT_EQ(list.SelectedRows(), (std::vector<int>{1, 3}));
  EXPECT_EQ(list.SelectedModules(), (std::vector<std::string>{"SNMPv2-MIB", "RMON-MIB"}));
  // Rows in any order, some twice: neighbours make one range of the
  // selection (Select All over thousands of rows is one range, not one a row).
  list.SelectRows({3, 0, 1, 3, 0});
  EXPECT_EQ(list.SelectedRows(), (std::vector<int>{0, 1, 3}));
  // Rows 0 and 1 are one range and row 3 the other: two ranges from five given entries.
  EXPECT_EQ(list.selectionModel()->selection().size(), 2);
  list.SelectRows({});
  EXPECT_TRUE(list.SelectedRows().empty());
}

TEST_F(ModuleListBase, TheCurrentRowFollowsACommandsSelectionOnlyWhenSetUpSo) {
  kx::ui::ModuleListSetup moves;
  moves.selectionMovesCurrent = true;
  TestModuleList following(moves, kListRows);
  following.SelectRows({2, 3});
  // The first of the selected rows becomes the current one.
  EXPECT_EQ(following.currentIndex().row(), 2);

  TestModuleList staying({}, kListRows);
  // Making row 0 current ordinarily selects it too, so the checks below also show that the command
  // replaces the old selection.
  staying.setCurrentIndex(staying.model()->index(0, 0));
  staying.SelectRows({2, 3});
  EXPECT_EQ(staying.currentIndex().row(), 0);
  EXPECT_EQ(staying.SelectedRows(), (std::vector<int>{2, 3}));
}

TEST_F(ModuleListBase, SelectWhereAndTheChecksOfTheSelection) {
  TestModuleList list({}, kListRows);
  // With nothing selected both checks answer false, not true for want of a counterexample.
  EXPECT_FALSE(list.AllSelectedCompiled());
  EXPECT_FALSE(list.AllSelectedHaveSource());
  list.SelectRows({0, 1});
  EXPECT_TRUE(list.AllSelectedCompiled());
  EXPECT_FALSE(list.AllSelectedHaveSource());
  // The callback gets each row's state from before the change, so negating it turns {0, 1} into
  // {2, 3}.
  list.SelectWhere([](int, bool selected) { return !selected; });
  EXPECT_EQ(list.SelectedRows(), (std::vector<int>{2, 3}));
  EXPECT_FALSE(list.AllSelectedCompiled());
  list.SelectWhere([](int row, bool) { return row == 0 || row == 2; });
  EXPECT_TRUE(list.AllSelectedHaveSource());
}

TEST_F(ModuleListBase, TheFocusMakesTheListTheTargetAndShowsItsPanes) {
  TestModuleList list({}, kListRows);
  list.SelectRows({0});
  EXPECT_TRUE(list.panesShown.empty());  // not the target: no panes
  SendFocus(list, QEvent::FocusIn, Qt::OtherFocusReason);
  EXPECT_TRUE(list.HasFocusFlag());
  list.SelectRows({1});
  // The focus asks for all panes, the changed selection only for a partial update.
  EXPECT_EQ(list.panesShown, (std::vector<bool>{true, false}));
  SendFocus(list, QEvent::FocusOut, Qt::PopupFocusReason);
  EXPECT_FALSE(list.HasFocusFlag());
}

TEST_F(ModuleListBase, MenusKeepTheListTheTargetWhenSetUpSo) {
  kx::ui::ModuleListSetup keeps;
  keeps.menusKeepTarget = true;
  TestModuleList list(keeps, kListRows);
  SendFocus(list, QEvent::FocusIn, Qt::OtherFocusReason);
  // No FocusIn comes between these events: the flag has to survive both menu reasons in a row, and
  // only the Tab clears it.
  SendFocus(list, QEvent::FocusOut, Qt::PopupFocusReason);
  EXPECT_TRUE(list.HasFocusFlag());
  SendFocus(list, QEvent::FocusOut, Qt::MenuBarFocusReason);
  EXPECT_TRUE(list.HasFocusFlag());
  SendFocus(list, QEvent::FocusOut, Qt::TabFocusReason);
  EXPECT_FALSE(list.HasFocusFlag());
}

TEST_F(ModuleListBase, AHeaderClickSortsAndTheIndicatorFollowsTheRows) {
  TestModuleList list({}, kListRows);
  // Emitting the signal directly stands in for a mouse click on a header that is not shown.
  Q_EMIT list.header()->sectionClicked(1);
  EXPECT_EQ(list.sorts, (std::vector<int>{1}));
  EXPECT_EQ(list.header()->sortIndicatorSection(), 1);
  EXPECT_EQ(list.header()->sortIndicatorOrder(), Qt::AscendingOrder);
  Q_EMIT list.header()->sectionClicked(1);
  EXPECT_EQ(list.header()->sortIndicatorOrder(), Qt::DescendingOrder);
  // The -1 reaches SortRows, which keeps its direction, so the indicator stays descending.
  list.SortByColumn(-1);
  EXPECT_EQ(list.sorts.back(), -1);
  EXPECT_EQ(list.header()->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(ModuleListBase, ColumnWidthsGoToTheSetUpProfileEntryAndComeBackAsFarAsSaved) {
  kx::ui::ModuleListSetup kept;
  kept.widthsSection = "Panes";
  kept.widthsKey = "Widths";
  TestModuleList list(kept, kListRows);
  EXPECT_TRUE(list.SavedColumnWidths().empty());
  list.setColumnWidth(0, 120);
  list.setColumnWidth(1, 75);
  list.WriteColumnWidths();
  EXPECT_EQ(list.SavedColumnWidths(), (std::vector<int>{120, 75}));
  EXPECT_TRUE(app.GetProfileBinary(QStringLiteral("Panes"), QStringLiteral("Widths")).has_value());
  // The names in the setup decide the entry; no other one is written.
  EXPECT_FALSE(app.GetProfileBinary(QStringLiteral("Layout"), QStringLiteral("Columns")).has_value());
  // Only the low 16 bits of a width count; a short entry gives what it holds.
  const uint32_t wide = 0x00012345u;
  QByteArray partial(reinterpret_cast<const char *>(&wide), sizeof wide);
  // Five bytes hold one whole width and a quarter of the next. The first is cut to 0x2345 and the
  // incomplete one is dropped.
  partial.append('\x01');
  ASSERT_TRUE(app.WriteProfileBinary(QStringLiteral("Panes"), QStringLiteral("Widths"), partial));
  EXPECT_EQ(list.SavedColumnWidths(), (std::vector<int>{0x2345}));
}

// A saved width of 0 (a hand edit, a list closed while collapsed) would
// hide its column: the saved widths end before it, so the list gives that
// column and the ones after it its own widths.
TEST_F(ModuleListBase, AZeroWidthEndsTheSavedWidths) {
  kx::ui::ModuleListSetup kept;
  kept.widthsSection = "Layout";
  kept.widthsKey = "Columns";
  // Widths belong to columns by position, so {0, 80} gives nothing: skipping the 0 would hand 80
  // to the wrong column.
  const struct {
    std::vector<uint32_t> stored;
    std::vector<int> saved;
  } kCases[] = {
      {{0, 0}, {}},           {{0, 80}, {}},
      {{140, 0}, {140}},      {{0x10000u, 90}, {}},  // only the low 16 bits count: 0
      {{140, 80}, {140, 80}},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(::testing::PrintToString(c.stored));
    QByteArray bytes;
    // Each width is stored as its four raw bytes in the machine's own order.
    for (uint32_t width : c.stored) bytes.append(reinterpret_cast<const char *>(&width), sizeof width);
    ASSERT_TRUE(app.WriteProfileBinary(QStringLiteral("Layout"), QStringLiteral("Columns"), bytes));
    TestModuleList list(kept, kListRows);
    EXPECT_EQ(list.SavedColumnWidths(), c.saved);
  }
}

TEST_F(ModuleListBase, WithoutAProfileEntryTheWidthsAreNotKept) {
  // Read as widths, these eight bytes would give 0x1010 twice. An empty result therefore shows
  // that the entry is not consulted, and the unchanged bytes at the end that it is not written.
  ASSERT_TRUE(
      app.WriteProfileBinary(QStringLiteral("Layout"), QStringLiteral("Columns"), QByteArray(8, '\x10')));
  TestModuleList list({}, kListRows);
  EXPECT_TRUE(list.SavedColumnWidths().empty());
  list.setColumnWidth(0, 120);
  list.WriteColumnWidths();
  EXPECT_EQ(app.GetProfileBinary(QStringLiteral("Layout"), QStringLiteral("Columns")), QByteArray(8, '\x10'));
}

}  // namespace
