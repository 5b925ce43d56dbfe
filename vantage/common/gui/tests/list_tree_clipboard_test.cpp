// Lists, trees and list boxes as text on the clipboard; pop-up markers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QMenu>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "kxqt/OwnerDataList.h"
#include "vantagegui/ListTreeClipboard.h"

namespace {

// A column is as wide as its longest text plus two blanks, and the rule has one dash less than
// that, then a blank. For sysName this is 7 + 2 = 9, with 8 dashes. Without rows the headings
// alone set the widths, and heading and rule are still written.
TEST(ListTextTest, ColumnsLineUpWithTwoBlanksAfterTheWidestText) {
  EXPECT_EQ(ListTableText({"Name", "Value"}, {{"sysName", "r1"}}),
            "Name     Value  \r\n"
            "-------- ------ \r\n"
            "sysName  r1     \r\n");
  // A row with more cells than columns widens its own cells only.
  EXPECT_EQ(ListTableText({"A"}, {{"x", "extra"}}),
            "A  \r\n"
            "-- \r\n"
            "x  extra  \r\n");
  EXPECT_EQ(ListTableText({"A", "B"}, {}), "A  B  \r\n-- -- \r\n");
}

class ListClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model_.SetColumns({{"Name", 100}, {"Value", 100}});
    // The model stores no texts: it asks this function for each cell, so r2c1 in a result names
    // the row and column it came from.
    model_.SetTextCallback([](int row, int column) { return QStringLiteral("r%1c%2").arg(row).arg(column); });
    model_.SetRowCount(3);
    view_.SetListModel(&model_);
  }
  // Declared before the view, so it is destroyed after it and the view does not outlive its model.
  kx::qt::OwnerDataListModel model_;
  kx::qt::OwnerDataListView view_;
};

TEST_F(ListClipboardTest, AllRowsOrOnlyTheSelectedOnes) {
  CopyListViewToClipboard(&view_, false);
  // Heading, rule and three rows make five line ends.
  EXPECT_EQ(QApplication::clipboard()->text().count("\r\n"), 5);
  CopyListViewToClipboard(&view_, true);
  // With nothing selected the heading and the rule remain, so the clipboard is overwritten and
  // does not keep the full list from the copy before.
  EXPECT_EQ(QApplication::clipboard()->text(), "Name  Value  \r\n----- ------ \r\n");
  view_.selectionModel()->select(model_.index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  CopyListViewToClipboard(&view_, true);
  EXPECT_EQ(QApplication::clipboard()->text(), "Name  Value  \r\n----- ------ \r\nr2c0  r2c1   \r\n");
  // No override cursor may be left behind once the copying is done.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Mode 0 writes what the expanded state shows, mode 1 the whole model. Each level is indented by
// two blanks.
TEST(TreeClipboardTest, CollapsedBranchesOnlyInModeOne) {
  QStandardItemModel model;
  auto *root = new QStandardItem("MIB Tree");
  auto *iso = new QStandardItem("iso");
  iso->appendRow(new QStandardItem("org"));
  root->appendRow(iso);
  model.appendRow(root);
  model.appendRow(new QStandardItem("SNMPv1 Traps"));
  QTreeView tree;
  tree.setModel(&model);
  CopyTreeViewToClipboard(&tree, 0);
  EXPECT_EQ(QApplication::clipboard()->text(), "MIB Tree\r\nSNMPv1 Traps\r\n");
  CopyTreeViewToClipboard(&tree, 1);
  EXPECT_EQ(QApplication::clipboard()->text(), "MIB Tree\r\n  iso\r\n    org\r\nSNMPv1 Traps\r\n");
  // This opens the root but not iso, so org stays out of the mode 0 text.
  tree.expand(model.index(0, 0));
  CopyTreeViewToClipboard(&tree, 0);
  EXPECT_EQ(QApplication::clipboard()->text(), "MIB Tree\r\n  iso\r\nSNMPv1 Traps\r\n");
}

// Each item is the single child of the one before. The last, at depth 399, is preceded by 2 * 399
// = 798 blanks, so a limit on depth or a cut line would be noticed.
TEST(TreeClipboardTest, DeepTreesAreWrittenWhole) {
  QStandardItemModel model;
  QStandardItem *parent = model.invisibleRootItem();
  for (int depth = 0; depth < 400; ++depth) {
    auto *child = new QStandardItem(QString::number(depth));
    parent->appendRow(child);
    parent = child;
  }
  QString text = TreeText(model, 1, {});
  EXPECT_EQ(text.count("\r\n"), 400);
  EXPECT_TRUE(text.endsWith(QString(2 * 399, ' ') + "399\r\n"));
}

TEST(ListBoxClipboardTest, OneItemPerLine) {
  QListWidget list;
  list.addItems({"first", "second"});
  CopyListBoxToClipboard(&list);
  EXPECT_EQ(QApplication::clipboard()->text(), "first\r\nsecond\r\n");
}

// An object that is no menu gives false and the tag 0. On an unmarked menu the call with true
// still answers false, but leaves kPopupOtherwiseTag behind, and the next call answers true
// because of it. A menu marked kPopupFromMouseTag answers false and keeps its mark.
TEST(PopupTest, MarkersTellHowAMenuWasOpened) {
  QMenu menu;
  QObject notAMenu;
  EXPECT_FALSE(IsPopupFromMouse(&notAMenu, true));
  EXPECT_EQ(MenuTag(&notAMenu), 0);
  EXPECT_FALSE(IsPopupFromMouse(&menu, false));
  EXPECT_FALSE(IsPopupFromMouse(&menu, true));
  EXPECT_EQ(MenuTag(&menu), kPopupOtherwiseTag);
  EXPECT_TRUE(IsPopupFromMouse(&menu, false));
  SetMenuTag(&menu, kPopupFromMouseTag);
  EXPECT_FALSE(IsPopupFromMouse(&menu, true));
  EXPECT_EQ(MenuTag(&menu), kPopupFromMouseTag);
}

TEST(PopupTest, RightClickOpensTheMenuOnceAtTheMouse) {
  QStandardItemModel model(3, 1);
  QTreeView view;
  view.setModel(&model);
  view.show();
  QMenu menu;
  menu.addAction("Copy");
  int shown = 0;
  qint64 tagWhileOpen = 0;
  QObject::connect(&menu, &QMenu::aboutToShow, [&] {
    ++shown;
    tagWhileOpen = MenuTag(&menu);
    // Queued while the menu is about to open, so it runs once the event loop does and closes the
    // menu. Without it the popup call would wait for a user.
    QTimer::singleShot(0, &menu, &QMenu::close);
  });
  // The 7 stands for a tag of the caller's own. It is replaced while the menu is open, so handlers
  // can see how it was opened, and put back afterwards.
  SetMenuTag(&menu, 7);
  PopupMenuAtMouse(&view, &menu, true, 5, 5);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(tagWhileOpen, kPopupFromMouseTag);
  EXPECT_EQ(MenuTag(&menu), 7);
  PopupMenuAtMouse(&view, &menu, false, 5, 5);
  EXPECT_EQ(shown, 1);
  // The menu is marked as already opened in another way, so the click must not open it a second
  // time.
  SetMenuTag(&menu, kPopupOtherwiseTag);
  PopupMenuAtMouse(&view, &menu, true, 5, 5);
  EXPECT_EQ(shown, 1);
}

TEST(TextWidthTest, WidestLineAndMissingList) {
  QFontMetrics metrics(QApplication::font());
  QStringList lines{"a", "a much longer line", "mid"};
  EXPECT_EQ(MaxStringsTextWidth(&lines, metrics), metrics.horizontalAdvance("a much longer line"));
  QStringList none;
  // An empty list has the width 0, whereas a null pointer is an error and raises an assertion
  // whose message is checked in parts below.
  EXPECT_EQ(MaxStringsTextWidth(&none, metrics), 0);
  try {
    MaxStringsTextWidth(nullptr, metrics);
    FAIL();
  } catch (const EAssertionFailed &e) {
    EXPECT_NE(std::string(e.what()).find("Assertion failure"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("StaticFunctions"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("6149"), std::string::npos);
  }
}

}  // namespace
