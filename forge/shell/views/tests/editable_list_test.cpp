// The editable lists: which gesture opens which editor, what ends an edit
// and what it reports, locked cells, and the table editor's column list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <string>
#include <tuple>
#include <vector>

#include "forgeviews/EditableListCtrl.h"

namespace forge::views {
namespace {

// Stands in for a real list's owner by noting each call of the two hooks. The custom editor
// answers with the old text plus "!", so a test can tell that the returned text, and not the
// original, ended up in the cell.
class RecordingList : public CEditableListCtrl {
 public:
  QString EditCellValue(int row, int column, const QString &text) override {
    custom.emplace_back(row, column, text.toStdString());
    return text + QStringLiteral("!");
  }
  void OnCellEdited(int row, int column, const QString &text, bool changed) override {
    edits.emplace_back(row, column, text.toStdString(), changed);
  }
  std::vector<std::tuple<int, int, std::string>> custom;
  std::vector<std::tuple<int, int, std::string, bool>> edits;
};

class EditableList : public testing::Test {
 protected:
  void SetUp() override {
    window_.resize(420, 200);
    list_ = new RecordingList;
    list_->setParent(&window_);
    list_->resize(400, 180);
    const QStringList choices{QStringLiteral("read-only"), QStringLiteral("read-write")};
    // AddColumn returns the index of the new column, and the tests rely on these: 0 is text, 1 a
    // choice list, 2 custom, 3 not editable. The width is not in pixels: 40 passed in becomes the
    // 160 checked below.
    ASSERT_EQ(list_->AddColumn(QStringLiteral("Name"), Qt::AlignLeft, 40, kEditorText), 0);
    ASSERT_EQ(list_->AddColumn(QStringLiteral("Access"), Qt::AlignLeft, 30, kEditorList, &choices), 1);
    ASSERT_EQ(list_->AddColumn(QStringLiteral("Syntax"), Qt::AlignLeft, 20, kEditorCustom), 2);
    ASSERT_EQ(list_->AddColumn(QStringLiteral("Note"), Qt::AlignLeft, 10, kEditorNone), 3);
    EXPECT_EQ(list_->columnWidth(0), 160);
    for (const char *name : {"ifIndex", "ifDescr"})
      list_->addTopLevelItem(new QTreeWidgetItem(
          {QString::fromLatin1(name), QStringLiteral("read-only"), QStringLiteral("Integer32"), QStringLiteral("x")}));
    window_.show();
    // Keyboard focus exists only in the active window. Without this the editors would not receive
    // focus, and the focus-loss case could not be told apart from the others.
    QApplication::setActiveWindow(&window_);
    list_->setFocus();
  }
  // The point is in viewport coordinates, so mouse events that use it must go to list_->viewport()
  // and not to the list itself.
  QPoint CellCenter(int row, int column) const {
    return list_->visualRect(list_->model()->index(row, column)).center();
  }
  // Several rounds, because handling one event may post another, as when an editor closes after
  // its key press.
  void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  QWidget window_;
  RecordingList *list_ = nullptr;
};

TEST_F(EditableList, DoubleClickOpensTheColumnsEditorAndF2ColumnZero) {
  QTest::mouseDClick(list_->viewport(), Qt::LeftButton, {}, CellCenter(1, 1));
  auto *combo = dynamic_cast<CListCombo *>(list_->Editor());
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->currentText(), "read-only");
  EXPECT_EQ(combo->geometry(), list_->visualRect(list_->model()->index(1, 1)));
  combo->setCurrentIndex(1);
  QTest::keyClick(combo, Qt::Key_Return);
  Settle();
  EXPECT_EQ(list_->Editor(), nullptr);
  EXPECT_EQ(list_->CellText(1, 1), "read-write");
  ASSERT_EQ(list_->edits.size(), 1u);
  // One report per edit: row, column, the text now in the cell, and whether it differs from the
  // text before.
  EXPECT_EQ(list_->edits[0], std::make_tuple(1, 1, std::string("read-write"), true));

  // F2: column 0 of the selected row.
  list_->setFocus();
  list_->topLevelItem(0)->setSelected(true);
  QTest::keyClick(list_, Qt::Key_F2);
  auto *edit = dynamic_cast<CListEdit *>(list_->Editor());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "ifIndex");
  EXPECT_EQ(list_->EditRow(), 0);
  EXPECT_EQ(list_->EditColumn(), 0);
  QTest::keyClick(edit, Qt::Key_Escape);
  Settle();
  // F2 without a selection opens nothing.
  list_->clearSelection();
  QTest::keyClick(list_, Qt::Key_F2);
  EXPECT_EQ(list_->Editor(), nullptr);
  EXPECT_EQ(list_->EditRow(), -1);

  // The custom editor: its text goes into the cell, no edit report.
  list_->edits.clear();
  QTest::mouseDClick(list_->viewport(), Qt::LeftButton, {}, CellCenter(0, 2));
  EXPECT_EQ(list_->Editor(), nullptr);
  EXPECT_EQ(list_->CellText(0, 2), "Integer32!");
  ASSERT_EQ(list_->custom.size(), 1u);
  EXPECT_TRUE(list_->edits.empty());
  // A read-only column and a locked cell open nothing.
  QTest::mouseDClick(list_->viewport(), Qt::LeftButton, {}, CellCenter(0, 3));
  EXPECT_EQ(list_->Editor(), nullptr);
  // The arguments are row, then column. Asking for (0, 1) as well shows that the two are not mixed
  // up.
  list_->LockCell(1, 0);
  EXPECT_TRUE(list_->IsCellLocked(1, 0));
  EXPECT_FALSE(list_->IsCellLocked(0, 1));
  QTest::mouseDClick(list_->viewport(), Qt::LeftButton, {}, CellCenter(1, 0));
  EXPECT_EQ(list_->Editor(), nullptr);
}

TEST_F(EditableList, EscapeAndTheSameTextReportUnchangedAndFocusLossCommits) {
  // Each row is one way to end an edit of "ifIndex": what is typed, whether focus moves away
  // instead of Return being pressed, then the expected cell text and changed flag.
  const struct {
    const char *typed;  // null: Escape
    bool focusAway;
    const char *cell;
    bool changed;
  } cases[] = {
      {nullptr, false, "ifIndex", false},
      {"ifIndex", false, "ifIndex", false},
      {"ifNumber", false, "ifNumber", true},
      {"ifType", true, "ifType", true},
  };
  for (const auto &c : cases) {
    list_->edits.clear();
    // An earlier case may have renamed the cell, and the changed flag is only meaningful when each
    // case starts from the same text.
    list_->SetCellText(0, 0, QStringLiteral("ifIndex"));
    list_->setFocus();
    QTest::mouseDClick(list_->viewport(), Qt::LeftButton, {}, CellCenter(0, 0));
    auto *edit = dynamic_cast<CListEdit *>(list_->Editor());
    ASSERT_NE(edit, nullptr);
    if (c.typed == nullptr) {
      // The typed letters must be dropped: the cell still reads "ifIndex" afterwards, yet the edit
      // is reported, with changed false.
      QTest::keyClicks(edit, "zzz");
      QTest::keyClick(edit, Qt::Key_Escape);
    } else {
      edit->clear();
      QTest::keyClicks(edit, c.typed);
      if (c.focusAway)
        list_->setFocus();  // clicking elsewhere in the list
      else
        QTest::keyClick(edit, Qt::Key_Return);
    }
    Settle();
    EXPECT_EQ(list_->Editor(), nullptr);
    EXPECT_EQ(list_->CellText(0, 0).toStdString(), c.cell);
    // Exactly one report, however the edit ends. Closing the editor on Return also takes the focus
    // from it, and that must not report a second time.
    ASSERT_EQ(list_->edits.size(), 1u) << (c.typed ? c.typed : "escape");
    EXPECT_EQ(std::get<3>(list_->edits[0]), c.changed) << (c.typed ? c.typed : "escape");
  }
}

// A table editor page held in memory. It counts the SetModified calls and always accepts a syntax
// edit with the same fixed text, so the list can be tested without a dialog.
class Page : public TableEditorPage {
 public:
  // Null for a row outside the vector. The pointer leads into pages itself, so edits made through
  // it show up there, and it is valid only until the vector is resized.
  ColumnPageData *ColumnPage(int row) override {
    return row >= 0 && row < static_cast<int>(pages.size()) ? &pages[static_cast<size_t>(row)] : nullptr;
  }
  void SetModified() override { ++modified; }
  bool EditSyntax(ColumnPageData &, QString *syntax) override {
    *syntax = QStringLiteral("OCTET STRING");
    return true;
  }
  int SmiVersion() const override { return 1; }
  int ShownRevision() const override { return shown; }
  int NextRevision() const override { return 3; }
  std::vector<ColumnPageData> pages;
  int modified = 0;
  int shown = 3;
};

TEST(ColumnEditList, LockedCellsOfImportedAndRevisionNumberedColumns) {
  Page page;
  // The last two numbers set the rows apart: 0, 0 for the page's own column, 1, 0 for the imported
  // one and 0, 2 for the one with a revision number.
  page.pages = {{"own", "Integer32", "read-create", "current", "1", 0, 0},
                {"imported", "Integer32", "read-only", "current", "2", 1, 0},
                {"numbered", "Integer32", "read-only", "current", "3", 0, 2}};
  const QStringList access{"not-accessible", "read-only", "read-write", "read-create"};
  const QStringList status{"current", "deprecated", "obsolete"};
  for (int shown : {3, 2}) {
    page.shown = shown;
    CColumnEditListCtrl list(page, access, status);
    list.resize(500, 150);
    EXPECT_EQ(list.headerItem()->text(2), "Max Access");
    for (const ColumnPageData &p : page.pages) list.AddColumnRow(p);
    for (int c = 0; c < 5; ++c) EXPECT_FALSE(list.IsCellLocked(0, c)) << c;
    // All the columns but Status, which is column 3 and has its own rule below.
    for (int c : {0, 1, 2, 4}) {
      EXPECT_TRUE(list.IsCellLocked(1, c)) << c;
      EXPECT_TRUE(list.IsCellLocked(2, c)) << c;
    }
    // An imported column keeps Status editable; a numbered one locks it
    // while an older revision is shown.
    EXPECT_FALSE(list.IsCellLocked(1, 3));
    EXPECT_EQ(list.IsCellLocked(2, 3), shown != 3) << shown;
  }
  // The locks go with their rows when a row above is taken out.
  {
    page.shown = 3;
    CColumnEditListCtrl list(page, access, status);
    for (const ColumnPageData &p : page.pages) list.AddColumnRow(p);
    // takeTopLevelItem hands the item over to the caller, hence the delete. The imported row moves
    // from 1 to 0 and the numbered one from 2 to 1, so row 2 is gone and must count as unlocked.
    delete list.takeTopLevelItem(0);
    for (int c : {0, 1, 2, 4}) {
      EXPECT_TRUE(list.IsCellLocked(0, c)) << c;
      EXPECT_TRUE(list.IsCellLocked(1, c)) << c;
    }
    EXPECT_FALSE(list.IsCellLocked(2, 0));
  }
  // Edits reach the page; an unchanged text leaves it unmodified.
  CColumnEditListCtrl list(page, access, status);
  for (const ColumnPageData &p : page.pages) list.AddColumnRow(p);
  // The Oid cell takes decimal digits only.
  list.resize(500, 150);
  list.show();
  list.SetEditCell(0, 4);
  ASSERT_TRUE(list.BeginEdit());
  auto *oid = dynamic_cast<CListEdit *>(list.Editor());
  ASSERT_NE(oid, nullptr);
  oid->clear();
  QTest::keyClicks(oid, "7x-2");
  EXPECT_EQ(oid->text(), "72");
  // Ending the edit in this way must not mark the page, although the box now holds "72": the count
  // checked below is still 0.
  list.EndEdit(true);
  list.OnCellEdited(0, 0, QStringLiteral("own"), false);
  EXPECT_EQ(page.modified, 0);
  list.OnCellEdited(0, 0, QStringLiteral("renamed"), true);
  EXPECT_EQ(page.pages[0].name, "renamed");
  EXPECT_EQ(page.modified, 1);
  list.SetEditCell(0, 1);
  // The Syntax cell is edited through the page's EditSyntax. Its text must reach both the cell and
  // the page's data, and it counts as one more modification.
  EXPECT_TRUE(list.BeginEdit());
  EXPECT_EQ(list.CellText(0, 1), "OCTET STRING");
  EXPECT_EQ(page.pages[0].syntax, "OCTET STRING");
  EXPECT_EQ(page.modified, 2);
}

}  // namespace
}  // namespace forge::views
