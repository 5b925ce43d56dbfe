// The node selection dialog: candidates of every mode on one module, the
// preselected order and names that are no node of the tree, the arrow
// buttons, dragging and the read-only dialog.
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "forgemodel/GroupComponents.h"
#include "forgeselect/IndexSelectionDlg.h"
#include "forms_test_util.h"

namespace forge::select {
namespace {

using forms::test::Host;
using forms::test::V2Module;

std::vector<std::string> Names(const std::vector<SelectionRow> &rows) {
  std::vector<std::string> names;
  for (const SelectionRow &row : rows) names.push_back(row.name);
  return names;
}

// The V2 module with a second table, an imported and a defined
// notification, groups and a trap.
struct Fixture {
  explicit Fixture(int version) : h(version), m(h) {
    barTable = h.Put(m.acme, kKindTable, "barTable", "1.3.6.1.4.1.9999.8");
    barEntry = h.Put(barTable, kKindRow, "barEntry", "1.3.6.1.4.1.9999.8.1");
    barValue = h.Put(barEntry, kKindColumn, "barValue", "1.3.6.1.4.1.9999.8.1.1");
    h.Put(m.acme, kKindNotificationType, "fooEvent", "1.3.6.1.4.1.9999.9");
    h.Put(m.acme, kKindNotificationType, "otherEvent", "1.3.6.1.4.1.9999.10", kCreationImported);
    h.Put(m.acme, kKindObjectGroup, "fooGroup", "1.3.6.1.4.1.9999.11");
    h.Put(m.acme, kKindNotificationGroup, "fooEvents", "1.3.6.1.4.1.9999.12");
    sub = h.Put(m.acme, kKindOidNode, "acmeProducts", "1.3.6.1.4.1.9999.13");
  }
  Host h;
  V2Module m;
  ItemId barTable, barEntry, barValue, sub;
};

TEST(NodeSelection, CandidatesOfEveryMode) {
  Fixture f(kSmiV2);
  struct Case {
    int mode;
    bool impliedShown;
    std::vector<std::string> available;
  };
  const std::vector<Case> cases = {
      // SMIv2 INDEX: columns only.
      {kModeIndex, true, {"fooIndex", "barValue"}},
      // SMIv1 INDEX: scalars too, in tree order.
      {kModeIndex, false, {"firstValue", "secondValue", "fifthValue", "fooIndex", "barValue"}},
      // The edited row (barEntry) is not offered for AUGMENTS.
      {kModeAugments, true, {"fooEntry"}},
      {kModeVariables, false, {"firstValue", "secondValue", "fifthValue", "fooIndex", "barValue"}},
      {kModeEnterprise, false, {"acme", "acmeProducts"}},
      {kModeObjects, false, {"firstValue", "secondValue", "fifthValue", "fooIndex", "barValue"}},
      // The imported notification is no candidate.
      {kModeNotifications, false, {"fooEvent"}},
      {kModeGroups, false, {"fooGroup", "fooEvents"}},
      {kModeCreationRequires, false, {"fooIndex", "barValue"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    SelectionLists lists = FillSelection(f.h.tree(), c.mode, c.impliedShown, f.barEntry, {});
    EXPECT_EQ(Names(lists.available), c.available);
    EXPECT_TRUE(lists.selected.empty());
  }
  // Images and the syntax column.
  SelectionLists lists = FillSelection(f.h.tree(), kModeObjects, false, kNoItem, {});
  EXPECT_EQ(lists.available[0], (SelectionRow{"firstValue", kImageScalar, "Integer32", 0}));
  EXPECT_EQ(lists.available[3].image, kImageColumn);
  lists = FillSelection(f.h.tree(), kModeGroups, false, kNoItem, {});
  EXPECT_EQ(lists.available[0].image, kImageObjectGroup);
  EXPECT_EQ(lists.available[1].image, kImageNotificationGroup);
  EXPECT_TRUE(lists.available[0].syntax.empty());
}

TEST(NodeSelection, PreselectedOrderAndNamesNotInTree) {
  Fixture f(kSmiV2);
  // "secondValue" stands after "firstValue" in the tree; the order given wins.
  SelectionLists lists = FillSelection(f.h.tree(), kModeObjects, false, kNoItem, {"secondValue", "firstValue"});
  EXPECT_EQ(Names(lists.selected), (std::vector<std::string>{"secondValue", "firstValue"}));
  EXPECT_EQ(Names(lists.available), (std::vector<std::string>{"fifthValue", "fooIndex", "barValue"}));
  // A name the tree lacks keeps its place, with the overlay.
  lists = FillSelection(f.h.tree(), kModeObjects, false, kNoItem, {"ifIndex", "firstValue"});
  ASSERT_EQ(lists.selected.size(), 2u);
  EXPECT_EQ(lists.selected[0], (SelectionRow{"ifIndex", kImageScalar, "", kOverlayNotInTree}));
  EXPECT_EQ(lists.selected[1].name, "firstValue");
  EXPECT_EQ(lists.selected[1].overlay, 0);
  // In the enterprise mode the foreign name shows as an OID node.
  lists = FillSelection(f.h.tree(), kModeEnterprise, false, kNoItem, {"enterprises"});
  EXPECT_EQ(lists.selected[0].image, kImageOidNode);
  // A node of another kind than the mode asks for is shown as foreign too.
  lists = FillSelection(f.h.tree(), kModeIndex, true, kNoItem, {"firstValue", "fooIndex"});
  EXPECT_EQ(Names(lists.selected), (std::vector<std::string>{"firstValue", "fooIndex"}));
  EXPECT_EQ(lists.selected[0].overlay, kOverlayNotInTree);
}

TEST(IndexSelectionDialog, ImpliedBoxByVersionAndTexts) {
  for (int version : {kSmiV1, kSmiV2}) {
    Fixture f(version);
    CIndexSelectionDlg dialog(f.h.tree(), f.m.row, false, kModeIndex);
    dialog.impliedShown = version == kSmiV2 ? 1 : 0;
    dialog.impliedValue = 1;
    dialog.Populate();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Index Selection"));
    EXPECT_EQ(dialog.ImpliedBox()->isVisibleTo(&dialog), version == kSmiV2);
    EXPECT_TRUE(dialog.ImpliedBox()->isChecked());
    EXPECT_EQ(dialog.Available()->headerItem()->text(1), QStringLiteral("Index syntax"));
    EXPECT_EQ(dialog.Available()->topLevelItemCount(), version == kSmiV2 ? 2 : 5);
  }
}

TEST(IndexSelectionDialog, ArrowsMoveRowsAndForeignNamesLeaveOnlyByRemove) {
  Fixture f(kSmiV2);
  CIndexSelectionDlg dialog(f.h.tree(), kNoItem, false, kModeObjects);
  dialog.AddSelectedItem("ifIndex");
  dialog.AddSelectedItem("fifthValue");
  EXPECT_EQ(dialog.AddSelectedItem(nullptr), 0);
  dialog.Populate();
  EXPECT_FALSE(dialog.AddButton()->isEnabled());
  EXPECT_FALSE(dialog.RemoveButton()->isEnabled());
  // Two rows chosen on the left go to the end, in order.
  dialog.Available()->topLevelItem(0)->setSelected(true);
  dialog.Available()->topLevelItem(2)->setSelected(true);
  EXPECT_TRUE(dialog.AddButton()->isEnabled());
  dialog.AddButton()->click();
  EXPECT_EQ(Names(dialog.Rows(dialog.Selected())),
            (std::vector<std::string>{"ifIndex", "fifthValue", "firstValue", "fooIndex"}));
  // Back: the node goes to the end of the available list, the foreign name vanishes.
  dialog.Selected()->topLevelItem(0)->setSelected(true);
  dialog.Selected()->topLevelItem(2)->setSelected(true);
  dialog.RemoveButton()->click();
  EXPECT_EQ(Names(dialog.Rows(dialog.Selected())), (std::vector<std::string>{"fifthValue", "fooIndex"}));
  EXPECT_EQ(Names(dialog.Rows(dialog.Available())),
            (std::vector<std::string>{"secondValue", "barValue", "firstValue"}));
  dialog.accept();
  EXPECT_EQ(dialog.Names(), (std::vector<std::string>{"fifthValue", "fooIndex"}));
  EXPECT_STREQ(dialog.GetSelectedItem(1), "fooIndex");
  EXPECT_EQ(dialog.GetSelectedItem(2), nullptr);
  EXPECT_EQ(dialog.GetSelectedItem(-1), nullptr);
}

TEST(IndexSelectionDialog, ForeignNameSurvivesOk) {
  Fixture f(kSmiV2);
  CIndexSelectionDlg dialog(f.h.tree(), kNoItem, false, kModeObjects);
  dialog.AddSelectedItem("x");
  dialog.AddSelectedItem("firstValue");
  dialog.Populate();
  dialog.accept();
  EXPECT_EQ(dialog.Names(), (std::vector<std::string>{"x", "firstValue"}));
}

TEST(IndexSelectionDialog, OneSelectionModeKeepsAddDisabledWhileOneIsChosen) {
  Fixture f(kSmiV2);
  CIndexSelectionDlg dialog(f.h.tree(), kNoItem, false, kModeEnterprise);
  dialog.AddSelectedItem("acme");
  dialog.Populate();
  EXPECT_EQ(dialog.Available()->selectionMode(), QAbstractItemView::SingleSelection);
  dialog.Available()->topLevelItem(0)->setSelected(true);
  EXPECT_FALSE(dialog.AddButton()->isEnabled());
  EXPECT_FALSE(dialog.BeginDrag(CIndexSelectionDlg::kFromAvailable, 0));
  dialog.Selected()->topLevelItem(0)->setSelected(true);
  dialog.RemoveButton()->click();
  dialog.Available()->clearSelection();
  dialog.Available()->topLevelItem(0)->setSelected(true);
  EXPECT_TRUE(dialog.AddButton()->isEnabled());
}

TEST(IndexSelectionDialog, ReadOnlyAllowsNothingAndKeepsNames) {
  Fixture f(kSmiV2);
  CIndexSelectionDlg dialog(f.h.tree(), kNoItem, true, kModeObjects);
  dialog.AddSelectedItem("secondValue");
  dialog.impliedShown = 1;
  dialog.Populate();
  dialog.Available()->topLevelItem(0)->setSelected(true);
  dialog.Selected()->topLevelItem(0)->setSelected(true);
  EXPECT_FALSE(dialog.AddButton()->isEnabled());
  EXPECT_FALSE(dialog.RemoveButton()->isEnabled());
  EXPECT_FALSE(dialog.BeginDrag(CIndexSelectionDlg::kFromSelected, 0));
  dialog.MoveToAvailable();
  dialog.accept();
  EXPECT_EQ(dialog.Names(), (std::vector<std::string>{"secondValue"}));
}

class DragTest : public ::testing::Test {
 protected:
  DragTest() : f(kSmiV2), dialog(f.h.tree(), kNoItem, false, kModeObjects) {
    for (const char *name : {"firstValue", "secondValue", "fifthValue"}) dialog.AddSelectedItem(name);
    dialog.Populate();
    dialog.resize(600, 400);
    dialog.show();
    (void)QTest::qWaitForWindowExposed(&dialog);
  }
  ~DragTest() override {
    dialog.hide();
  }
  // A point of the dialog at the middle of a row of the selected list
  // (row -1: below the last row).
  QPoint RowPoint(int row) {
    QTreeWidget *list = dialog.Selected();
    QPoint inside;
    if (row >= 0) {
      inside = list->visualItemRect(list->topLevelItem(row)).center();
    } else {
      QRect last = list->visualItemRect(list->topLevelItem(list->topLevelItemCount() - 1));
      inside = QPoint(last.center().x(), last.bottom() + 20);
    }
    return list->viewport()->mapTo(&dialog, inside);
  }
  std::vector<std::string> SelectedNames() { return Names(dialog.Rows(dialog.Selected())); }

  Fixture f;
  CIndexSelectionDlg dialog;
};

TEST_F(DragTest, ReorderWithinSelectedList) {
  // Onto itself: nothing, and no mark.
  ASSERT_TRUE(dialog.BeginDrag(CIndexSelectionDlg::kFromSelected, 1));
  dialog.DragOver(RowPoint(1));
  EXPECT_EQ(dialog.InsertionRow(), -1);
  EXPECT_FALSE(dialog.MarkShown());
  dialog.EndDrag(RowPoint(1));
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"firstValue", "secondValue", "fifthValue"}));
  // Over another row: the mark at its top edge; the drop puts the row before it.
  dialog.Selected()->clearSelection();
  ASSERT_TRUE(dialog.BeginDrag(CIndexSelectionDlg::kFromSelected, 2));
  dialog.DragOver(RowPoint(0));
  EXPECT_EQ(dialog.InsertionRow(), 0);
  EXPECT_TRUE(dialog.MarkShown());
  dialog.EndDrag(RowPoint(0));
  EXPECT_FALSE(dialog.MarkShown());
  EXPECT_FALSE(dialog.IsDragging());
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"fifthValue", "firstValue", "secondValue"}));
  // Below the last row: to the end, without a mark.
  dialog.Selected()->clearSelection();
  ASSERT_TRUE(dialog.BeginDrag(CIndexSelectionDlg::kFromSelected, 0));
  dialog.DragOver(RowPoint(-1));
  EXPECT_EQ(dialog.InsertionRow(), 3);
  EXPECT_FALSE(dialog.MarkShown());
  dialog.EndDrag(RowPoint(-1));
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"firstValue", "secondValue", "fifthValue"}));
}

TEST_F(DragTest, BetweenListsAndRefusedStarts) {
  // From the available list onto a row: inserted there.
  ASSERT_TRUE(dialog.BeginDrag(CIndexSelectionDlg::kFromAvailable, 0));
  dialog.EndDrag(RowPoint(1));
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"firstValue", "fooIndex", "secondValue", "fifthValue"}));
  // From the selected list onto the available list: moved back.
  dialog.Selected()->clearSelection();
  ASSERT_TRUE(dialog.BeginDrag(CIndexSelectionDlg::kFromSelected, 1));
  dialog.EndDrag(dialog.Available()->viewport()->mapTo(&dialog, QPoint(5, 5)));
  EXPECT_EQ(Names(dialog.Rows(dialog.Available())), (std::vector<std::string>{"barValue", "fooIndex"}));
  // No drag while two rows are selected.
  dialog.Selected()->topLevelItem(0)->setSelected(true);
  dialog.Selected()->topLevelItem(1)->setSelected(true);
  EXPECT_FALSE(dialog.BeginDrag(CIndexSelectionDlg::kFromSelected, 0));
}

}  // namespace
}  // namespace forge::select
