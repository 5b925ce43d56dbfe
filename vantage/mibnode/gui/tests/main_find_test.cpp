// The main window's Find commands over a MIB tree and the query results
// pane, with the Abort action's Esc shortcut handed to the find dialog
// while it is open.
#include <QAction>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include "mibnode_gui_support.h"
#include "mibnodegui/MainWindowFind.h"

namespace {

// Each test drives one finder over hand-built widgets and checks the selection, the dialog and the
// messages recorded by the base fixture. The finder gets plain pointers to the widgets and two
// callbacks that read the flags below, so a test picks the search target by setting a flag.
class MainFind : public nodetest::WindowsTest {
 protected:
  void SetUp() override {
    nodetest::WindowsTest::SetUp();
    // system (1.3.6.1.2.1.1) with sysDescr and sysName, then interfaces.
    auto item = [](QTreeWidgetItem *parent, const char *label, int arc) {
      auto *i = new QTreeWidgetItem(parent, {label});
      // Each node holds only its own arc, so a full OID exists only as the path of arcs down from
      // the root.
      i->setData(0, kTreeDataRole, QVariant::fromValue<qlonglong>(arc));
      return i;
    };
    auto *root = new QTreeWidgetItem(&tree_, {"MIB Tree"});
    // -1 cannot be an OID arc, so paths start with the root's child, arc 1.
    root->setData(0, kTreeDataRole, QVariant::fromValue<qlonglong>(-1));
    QTreeWidgetItem *at = root;
    // The loop descends one level per arc and leaves at on 1.3.6.1.2.1, which makes sysName below
    // 1.3.6.1.2.1.1.5.
    for (int arc : {1, 3, 6, 1, 2, 1}) at = item(at, "n", arc);
    QTreeWidgetItem *system = item(at, "system", 1);
    item(system, "sysDescr", 1);
    item(system, "sysName", 5);
    item(at, "interfaces", 2);
    results_.setPlainText("first line\nsysDescr.0 = Linux\nsysName.0 = host\n");
    abort_.setShortcut(QKeySequence(Qt::Key_Escape));
    connect();
  }
  void connect() {
    TMainWindowFind::Parts parts;
    parts.mainWindow = &window_widget_;
    parts.tree = &tree_;
    parts.results = &results_;
    parts.abort = &abort_;
    parts.editFind = &editFind_;
    parts.queryPageShown = [this] { return queryPage_; };
    parts.resultsFocused = [this] { return resultsFocused_; };
    // Calling this again replaces the finder, and the old one's dialog is no longer reachable
    // through find_.
    find_ = std::make_unique<TMainWindowFind>(parts);
  }
  QWidget window_widget_;
  QTreeWidget tree_;
  QPlainTextEdit results_;
  QAction abort_{"&Abort"};
  QAction editFind_{"&Find"};
  bool queryPage_ = true;
  bool resultsFocused_ = false;
  // Declared last, so it is destroyed before the widgets and actions it points to.
  std::unique_ptr<TMainWindowFind> find_;
};

TEST_F(MainFind, TreeByLabelAndOidWithoutWrap) {
  find_->Find1Click();
  TKxFindDialog *dialog = find_->FindDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "Find Object In Mib Tree...");
  EXPECT_FALSE(editFind_.isEnabled());
  // Lower case on purpose: the hit on sysName shows that case is ignored.
  dialog->SetFindText("sysname");
  dialog->FindNextButton()->click();
  ASSERT_NE(tree_.currentItem(), nullptr);
  EXPECT_EQ(tree_.currentItem()->text(0), "sysName");
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(editFind_.isEnabled());
  EXPECT_EQ(find_->FindString(), "sysname");
  // Find Prev goes up; Find Next at the end tells and keeps the selection.
  find_->EditFindPrevExecute();
  EXPECT_EQ(tree_.currentItem()->text(0), "sysName");
  ASSERT_FALSE(messages_.empty()) << tree_.currentItem()->text(0).toStdString() << " "
                                  << (find_->FindDialog() ? find_->FindDialog()->FindText().toStdString() : "-");
  EXPECT_EQ(messages_.back(), "Search string 'sysname' not found.");
  EXPECT_EQ(captions_.back(), "Korinex Vantage - Find");
  find_->FindDialog()->SetFindText("1.3.6.1.2.1.1");
  // Back to the root, so that the downward search passes system before its children.
  tree_.setCurrentItem(tree_.topLevelItem(0));
  find_->EditFindNextExecute();
  EXPECT_EQ(tree_.currentItem()->text(0), "system");
  find_->EditFindNextExecute();
  // The text also matches longer OIDs that begin with it: sysDescr is 1.3.6.1.2.1.1.1.
  EXPECT_EQ(tree_.currentItem()->text(0), "sysDescr");
}

// A name loaded above the selected node: Down stops at the end of the tree
// (no wrap-around) with the not-found message and the selection kept; Up
// from the same node finds it.
TEST_F(MainFind, DownFromBelowStopsAtTheEndUpFindsTheNameAbove) {
  // value(0) gives null when nothing matches, which the next check catches.
  QTreeWidgetItem *interfaces = tree_.findItems("interfaces", Qt::MatchRecursive).value(0);
  ASSERT_NE(interfaces, nullptr);
  tree_.setCurrentItem(interfaces);
  find_->Find1Click();
  ASSERT_NE(find_->FindDialog(), nullptr);
  find_->FindDialog()->SetFindText("system");
  find_->EditFindNextExecute();
  EXPECT_EQ(tree_.currentItem(), interfaces);
  ASSERT_FALSE(messages_.empty());
  EXPECT_EQ(messages_.back(), "Search string 'system' not found.");
  // The count is kept to show that the successful upward search adds no message.
  const size_t told = messages_.size();
  find_->EditFindPrevExecute();
  ASSERT_NE(tree_.currentItem(), nullptr);
  EXPECT_EQ(tree_.currentItem()->text(0), "system");
  EXPECT_EQ(messages_.size(), told);
}

TEST_F(MainFind, ResultsPaneForwardOnly) {
  // Set before the dialog opens, because the title and the hidden direction choice depend on it.
  resultsFocused_ = true;
  find_->Find1Click();
  TKxFindDialog *dialog = find_->FindDialog();
  EXPECT_EQ(dialog->windowTitle(), "Find In Query Results...");
  EXPECT_TRUE(dialog->Options().hideUpDown);
  dialog->SetFindText("sysName");
  dialog->FindNextButton()->click();
  EXPECT_EQ(results_.textCursor().selectedText(), "sysName");
  // Blocks count from 0, so the hit is on the third line, sysName.0.
  EXPECT_EQ(results_.textCursor().blockNumber(), 2);
  find_->EditFindNextExecute();
  EXPECT_EQ(messages_.back(), "Search string 'sysName' not found.");
  find_->EditFindPrevExecute();
  EXPECT_EQ(messages_.back(), "Upward search is not available for Query Results.");
  // Other pages than the query page: nothing.
  queryPage_ = false;
  // A new finder starts without a dialog, so the null below proves that Find1Click opened none.
  connect();
  find_->Find1Click();
  EXPECT_EQ(find_->FindDialog(), nullptr);
}

TEST_F(MainFind, EscClosesTheDialogNotTheQuery) {
  QSignalSpy aborted(&abort_, &QAction::triggered);
  // A shortcut fires only for an action attached to a widget; without this the zero count below
  // would prove nothing.
  window_widget_.addAction(&abort_);
  window_widget_.show();
  find_->Find1Click();
  TKxFindDialog *dialog = find_->FindDialog();
  ASSERT_TRUE(dialog->isVisible());
  EXPECT_TRUE(abort_.shortcut().isEmpty());
  QTest::keyClick(dialog, Qt::Key_Escape);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(aborted.count(), 0);
  EXPECT_EQ(abort_.shortcut(), QKeySequence(Qt::Key_Escape));
}

}  // namespace
