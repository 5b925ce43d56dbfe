// The table editor driven through its sheet offscreen: opening on the parts
// of a table or on a node, names and STATUS on apply, Cancel after Apply
// and after Delete, the index part, locked columns, the column pages.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <map>
#include <optional>

#include "forgeforms/MaskedEdit.h"
#include "forgeforms/MenuEdit.h"
#include "forgeselect/IndexSelectionDlg.h"
#include "forgetableedit/TableEdit.h"
#include "forms_test_util.h"
#include "kxdocview/CommandIds.h"
#include "kxqt/TaskDialog.h"

namespace forge::tableedit {
namespace {

using forms::test::Host;
using forms::test::V2Module;

// Sets up an SMIv2 module with fooTable, its row fooEntry and two columns: fooIndex with arc 1
// from V2Module and fooName with arc 2 added here. The helpers open a session on an item and press
// the sheet's buttons; the tests then compare the tree with what the pages show.
class TableEditTest : public ::testing::Test {
 protected:
  // m is built from h, so h has to be declared before it. The second column gets a range, an
  // access, a status and a DEFVAL, so that the tests can see each of them kept or changed.
  TableEditTest() : h(kSmiV2), m(h) {
    second = h.Put(m.row, kKindColumn, "fooName", "1.3.6.1.4.1.9999.7.1.2");
    auto *c = h.As<CObjectTypeComponent>(second);
    auto syntax = std::make_unique<CSyntax>();
    syntax->SetBaseType(kTypeOctetString, kSyntaxRange, h.tree().GetTypeList());
    syntax->AddRange(0, 16);
    c->SetSyntax(std::move(syntax));
    c->SetAccess(kAccessReadCreate);
    c->SetStatus(kStatusCurrent);
    c->SetDefVal("abc", kDefValString, 0);
    // The dialog hooks outlive a single test, so each one starts with none installed. An empty
    // hook makes the page's dialog methods return false.
    EditorDialogs() = {};
  }
  // The hooks the tests install capture their local variables by reference and must not stay
  // behind for the next test.
  ~TableEditTest() override { EditorDialogs() = {}; }

  // Opens the editor on an item and lets the posted work run.
  void Open(ItemId item) {
    // The new session is built before the assignment destroys the old one, so a test that opens
    // twice ends the first session itself, by Cancel or reset.
    session = std::make_unique<TableEditSession>(h, item);
    session->Sheet().show();
    // A second round runs work that was posted while the first one was handled.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }
  CTableViewTableEditPP &Page() { return session->EditPage(); }
  // True when the sheet has closed. A refused apply leaves it visible, and the test can go on in
  // the same session.
  bool Ok() {
    session->Sheet().Button(kx::qt::IDOK)->click();
    return !session->Sheet().isVisible();
  }
  // Returns void because ASSERT_TRUE leaves the function with a bare return.
  void Apply() {
    ASSERT_TRUE(session->Sheet().ApplyAll());
    QCoreApplication::processEvents();
  }
  // Cancel can replace the table by its backup, so item ids taken earlier may no longer hold;
  // tests that go on read them again from EditedItem().
  void Cancel() {
    session->Sheet().Button(kx::qt::IDCANCEL)->click();
    session->Finish();
  }
  CObjectTypeComponent *Table() { return h.As<CObjectTypeComponent>(Page().EditedItem()); }
  // Reads the names from the list on the page, not from the row, so it shows what a user would
  // see.
  std::vector<std::string> IndexNames() {
    std::vector<std::string> names;
    for (int i = 0; i < Page().IndexList()->topLevelItemCount(); ++i)
      names.push_back(Page().IndexList()->topLevelItem(i)->text(0).toStdString());
    return names;
  }
  void SetArc(forms::COXMaskedEdit *edit, const char *digits) { edit->SetInputData(QString::fromUtf8(digits), 0, true); }

  Host h;
  V2Module m;
  ItemId second;
  // Declared last and therefore destroyed first, while the host and the module it works on still
  // exist.
  std::unique_ptr<TableEditSession> session;
};

// Opening an existing table and cancelling leaves the document unmodified;
// a table made on a node modifies it.
TEST_F(TableEditTest, OnlyWhatIsMadeModifiesTheDocument) {
  // Cleared after the fixture has put its items in, so that only the editor can set it again.
  h.document.SetModifiedFlag(false);
  Open(m.table);
  Cancel();
  EXPECT_FALSE(h.document.IsModified());
  // acme is a plain node, so opening on it creates a table at once. The document counts as
  // modified before anything has been applied.
  Open(m.acme);
  EXPECT_TRUE(h.document.IsModified());
  Cancel();
}

TEST_F(TableEditTest, OpensTheTableAboveAColumnOrRow) {
  // Whichever of the three items the editor is opened on, it must edit the same table and list
  // both columns.
  for (int kind : {kKindColumn, kKindRow, kKindTable}) {
    Open(kind == kKindColumn ? m.column : kind == kKindRow ? m.row : m.table);
    EXPECT_EQ(Page().EditedItem(), m.table);
    EXPECT_EQ(Page().NameEdit()->text(), QStringLiteral("fooTable"));
    EXPECT_EQ(Page().GetColumnCount(), 2);
    EXPECT_EQ(Page().ColumnList()->CellText(1, 0), QStringLiteral("fooName"));
    EXPECT_EQ(Page().ColumnList()->CellText(1, 2), QStringLiteral("read-create"));
    EXPECT_EQ(Page().ColumnList()->headerItem()->text(2), QStringLiteral("Max Access"));
    // The column pages sit under "Columnar objects" in the sheet's tree.
    QTreeWidgetItem *node = session->Sheet().PageNode(Page().GetColumnData(0));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->parent()->text(0), QStringLiteral("Columnar objects"));
    EXPECT_EQ(node->text(0), QStringLiteral("fooIndex"));
    Cancel();
    // Cancel put the backup in place: the items are new.
    m.table = Page().EditedItem();
    // The row is the table's first child and fooIndex the row's first, so the ids for the next
    // round can be found from the new table.
    m.row = h.tree().GetFirstChild(m.table);
    m.column = h.tree().GetFirstChild(m.row);
  }
}

// The name is the editor's own choice, so the test takes the stem from it and derives the rest. A
// table xTable would need the row xEntry, the row type XEntry and the table syntax SEQUENCE OF
// XEntry.
TEST_F(TableEditTest, CreatesTableAndRowOnANodeAndCancelRemovesThem) {
  const std::vector<std::string> before = h.Children(m.acme);
  Open(m.acme);
  const ItemId table = Page().EditedItem();
  ASSERT_NE(table, m.acme);
  const std::string name = h.tree().GetText(table);
  // Guards the subtraction below: size() is unsigned, and for a shorter name size() - 5 would wrap
  // to a huge position and make substr throw.
  ASSERT_GE(name.size(), 5u);
  EXPECT_EQ(name.substr(name.size() - 5), "Table");
  const ItemId row = h.tree().GetFirstChild(table);
  const std::string stem = name.substr(0, name.size() - 5);
  EXPECT_EQ(h.tree().GetText(row), stem + "Entry");
  std::string type = stem + "Entry";
  // The inner cast is needed because toupper is undefined for negative values other than EOF,
  // which a plain char can hold.
  type[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(type[0])));
  EXPECT_EQ(h.As<CObjectTypeComponent>(table)->GetSyntax()->TypeName(), "SEQUENCE OF " + type);
  EXPECT_EQ(h.As<CObjectTypeComponent>(row)->GetSyntax()->TypeName(), type);
  Cancel();
  // The created table is gone, so the session's edited item is the node it was opened on.
  EXPECT_EQ(h.tree().GetText(Page().EditedItem()), "acme");
  EXPECT_EQ(h.Children(Page().EditedItem()), before);
}

TEST_F(TableEditTest, TableNameMustEndWithTableAndRowFollowsOnOk) {
  Open(m.table);
  // The name lacks the required ending, so the apply has to stop with a message, the first page in
  // front and the focus on the name.
  Page().NameEdit()->setText(QStringLiteral("barList"));
  Page().NameEdit()->setFocus();
  EXPECT_FALSE(Ok());
  EXPECT_EQ(h.Asked().back(), "Table name 'barList' should end with 'Table'.");
  EXPECT_EQ(session->Sheet().GetActivePage(), &Page());
  EXPECT_TRUE(Page().NameEdit()->hasFocus());
  // Nothing changed by the refused apply.
  EXPECT_EQ(h.tree().GetText(m.table), "fooTable");
  // The refused session is still open and accepts a corrected name. From barTable follow the row
  // barEntry and the type BarEntry in the table's syntax.
  Page().NameEdit()->setText(QStringLiteral("barTable"));
  EXPECT_TRUE(Ok());
  EXPECT_EQ(h.tree().GetText(m.table), "barTable");
  EXPECT_EQ(h.tree().GetText(m.row), "barEntry");
  EXPECT_EQ(h.As<CObjectTypeComponent>(m.table)->GetSyntax()->TypeName(), "SEQUENCE OF BarEntry");
}

TEST_F(TableEditTest, StatusChangeAsksForRowAndColumns) {
  // Yes must carry the new status to the row and both columns; No must change the table alone.
  // Both runs use the same document.
  for (int answer : {kAnswerYes, kAnswerNo}) {
    SCOPED_TRACE(answer);
    h.questions.SetPolicy(AlwaysAnswer(answer));
    Open(m.table);
    Page().StatusCombo()->setCurrentIndex(Page().StatusCombo()->findText(QStringLiteral("deprecated")));
    Page().NameEdit()->setFocus();
    ASSERT_TRUE(Ok());
    EXPECT_EQ(h.Asked().back(),
              "You have changed the STATUS of the Table object. Would you like to change the STATUS of the Row "
              "object and all the Columnar objects too?");
    EXPECT_EQ(h.As<CObjectTypeComponent>(m.table)->GetStatus(), kStatusDeprecated);
    const int expected = answer == kAnswerYes ? kStatusDeprecated : kStatusCurrent;
    EXPECT_EQ(h.As<CObjectTypeComponent>(m.row)->GetStatus(), expected);
    EXPECT_EQ(h.As<CObjectTypeComponent>(m.column)->GetStatus(), expected);
    EXPECT_EQ(h.As<CObjectTypeComponent>(second)->GetStatus(), expected);
    // Back to current for the next answer; otherwise the table would already be deprecated,
    // choosing it would be no change and no question would come.
    for (ItemId item : {m.table, m.row, m.column, second}) h.As<CObjectTypeComponent>(item)->SetStatus(kStatusCurrent);
    session.reset();
  }
}

// Two applies and one change that is never applied: Cancel must go back to bazTable, the state of
// the last Apply, and neither to fooTable nor to quxTable.
TEST_F(TableEditTest, CancelAfterApplyRestoresTheAppliedState) {
  // Remembered to show that Cancel replaces the table only: its first sibling must still be the
  // same item afterwards.
  ItemId first = h.tree().GetFirstChild(m.acme);
  Open(m.table);
  Page().NameEdit()->setText(QStringLiteral("barTable"));
  Apply();
  EXPECT_EQ(h.tree().GetText(Page().EditedItem()), "barTable");
  Page().NameEdit()->setText(QStringLiteral("bazTable"));
  Apply();
  Page().NameEdit()->setText(QStringLiteral("quxTable"));
  Cancel();
  const ItemId table = Page().EditedItem();
  EXPECT_EQ(h.tree().GetText(table), "bazTable");
  EXPECT_EQ(h.tree().GetText(h.tree().GetFirstChild(table)), "bazEntry");
  // The restored table stands where it was, as the last child, and there is no second copy of it.
  EXPECT_EQ(h.Children(m.acme), (std::vector<std::string>{"firstValue", "secondValue", "fifthValue", "bazTable"}));
  EXPECT_EQ(h.tree().GetFirstChild(m.acme), first);
  // The selection follows to the restored item, whose id may be new.
  EXPECT_EQ(h.selected, table);
}

TEST_F(TableEditTest, DeletedColumnReturnsOnCancelAtItsPlace) {
  Open(m.table);
  Page().ColumnList()->setCurrentItem(Page().ColumnList()->topLevelItem(0));
  ASSERT_TRUE(Page().DeleteButton()->isEnabled());
  Page().DeleteButton()->click();
  // Delete works on the tree at once, not first on OK, so Cancel has to bring the column back.
  EXPECT_EQ(h.Children(m.row), (std::vector<std::string>{"fooName"}));
  EXPECT_EQ(Page().GetColumnCount(), 1);
  Cancel();
  const ItemId row = h.tree().GetFirstChild(Page().EditedItem());
  // fooIndex returns as the first child, not at the end behind fooName.
  EXPECT_EQ(h.Children(row), (std::vector<std::string>{"fooIndex", "fooName"}));
}

TEST_F(TableEditTest, IndexAndAugmentsKeepTheirNames) {
  // -1 adds the name at the end. No item is called ghostIndex, which is allowed: the name must be
  // kept and only shown with the overlay for names not in the tree.
  h.As<CObjectTypeComponent>(m.row)->InsertIndex("fooName", -1);
  h.As<CObjectTypeComponent>(m.row)->InsertIndex("ghostIndex", -1);
  Open(m.table);
  EXPECT_EQ(IndexNames(), (std::vector<std::string>{"fooIndex", "fooName", "ghostIndex"}));
  QTreeWidget *list = Page().IndexList();
  EXPECT_EQ(list->topLevelItem(0)->data(0, select::CIndexSelectionDlg::kImageRole).toInt(), select::kImageColumn);
  EXPECT_EQ(list->topLevelItem(0)->data(0, select::CIndexSelectionDlg::kOverlayRole).toInt(), 0);
  EXPECT_EQ(list->topLevelItem(2)->data(0, select::CIndexSelectionDlg::kOverlayRole).toInt(),
            select::kOverlayNotInTree);
  // The row had no AUGMENTS name, so the list is empty after the switch. The INDEX names must be
  // remembered for the way back.
  Page().AugmentsRadio()->click();
  EXPECT_TRUE(IndexNames().empty());
  // The selection dialog in AUGMENTS mode picks another row.
  int askedMode = 0;
  // Stands in for the selection dialog: it records the mode it was asked for and returns one
  // chosen name.
  EditorDialogs().selectNodes = [&](int mode, bool, const std::vector<std::string> &, int, int *,
                                    std::vector<std::string> *chosen) {
    askedMode = mode;
    *chosen = {"otherEntry"};
    return true;
  };
  Page().IndexEditButton()->click();
  EXPECT_EQ(askedMode, select::kModeAugments);
  EXPECT_EQ(IndexNames(), (std::vector<std::string>{"otherEntry"}));
  // The choice is in the row already, with no Apply in between.
  EXPECT_EQ(h.As<CObjectTypeComponent>(m.row)->GetAugments(), 1);
  // Each mode keeps its own names, so switching there and back loses neither list.
  Page().IndexRadio()->click();
  EXPECT_EQ(IndexNames(), (std::vector<std::string>{"fooIndex", "fooName", "ghostIndex"}));
  Page().AugmentsRadio()->click();
  EXPECT_EQ(IndexNames(), (std::vector<std::string>{"otherEntry"}));
}

// The sheet's pages, the column rows and the INDEX names carry the
// program's component pictures (a name no item bears with its overlay),
// and the sheet opens where it last closed.
TEST_F(TableEditTest, PicturesAndThePlacementOfTheSheet) {
  // Records each pair of image and overlay that the editor asks for; the checks below look the
  // expected pairs up here.
  std::vector<std::pair<int, int>> drawn;
  select::CIndexSelectionDlg::SetIconProvider([&drawn](int image, int overlay) {
    drawn.emplace_back(image, overlay);
    QPixmap picture(16, 16);
    picture.fill(Qt::darkCyan);
    return QIcon(picture);
  });
  // Plays the part of the stored settings and lasts over both sessions. Asking for a name that was
  // never stored gives nullopt.
  std::map<QString, QByteArray> kept;
  select::CIndexSelectionDlg::SetPlacementKeeper(
      {[&kept](const QString &name) -> std::optional<QByteArray> {
         auto found = kept.find(name);
         return found != kept.end() ? std::optional<QByteArray>(found->second) : std::nullopt;
       },
       [&kept](const QString &name, const QByteArray &placement) { kept[name] = placement; }});
  // It follows fooIndex in the list, so it is item 1 in the icon check below.
  h.As<CObjectTypeComponent>(m.row)->InsertIndex("ghostIndex", -1);
  Open(m.table);
  EXPECT_FALSE(Page().Icon().isNull());
  EXPECT_FALSE(session->TablePage().Icon().isNull());
  EXPECT_FALSE(session->EntryPage().Icon().isNull());
  EXPECT_FALSE(Page().ColumnList()->topLevelItem(0)->icon(0).isNull());
  EXPECT_FALSE(Page().IndexList()->topLevelItem(1)->icon(0).isNull());
  for (const auto &picture :
       {std::pair{2, 0}, std::pair{6, 0}, std::pair{0, 0}, std::pair{select::kImageColumn, 0},
        std::pair{select::kImageScalar, select::kOverlayNotInTree}})
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), picture), drawn.end())
        << picture.first << "/" << picture.second;
  // An unusual size, so the second session can only have it from the kept placement and not from a
  // default.
  session->Sheet().resize(705, 505);
  session->KeepPlacement();
  Cancel();
  ASSERT_EQ(kept.count(QStringLiteral("CTreePropSheet")), 1u);
  Open(m.table);
  EXPECT_EQ(session->Sheet().size(), QSize(705, 505));
  Cancel();
  // The provider and the keeper capture this test's local variables by reference, so they are
  // removed before those go out of scope.
  select::CIndexSelectionDlg::SetIconProvider({});
  select::CIndexSelectionDlg::SetPlacementKeeper({});
}

// The imported column comes third, behind fooIndex and fooName, so it is row 2. All its five cells
// must be locked, while the name cell of fooName in row 1 stays open.
TEST_F(TableEditTest, ImportedColumnIsLockedAndCannotBeDeleted) {
  h.Put(m.row, kKindColumn, "fooImported", "1.3.6.1.4.1.9999.7.1.3", kCreationImported);
  Open(m.table);
  views::CColumnEditListCtrl *list = Page().ColumnList();
  for (int c : {0, 1, 2, 3, 4}) EXPECT_TRUE(list->IsCellLocked(2, c)) << c;
  EXPECT_FALSE(list->IsCellLocked(1, 0));
  // The Delete button follows the selected column: off for the imported one, on again for one of
  // the module's own.
  list->setCurrentItem(list->topLevelItem(2));
  EXPECT_FALSE(Page().DeleteButton()->isEnabled());
  list->setCurrentItem(list->topLevelItem(1));
  EXPECT_TRUE(Page().DeleteButton()->isEnabled());
}

TEST_F(TableEditTest, ColumnPageSyntaxDefvalAndCaption) {
  Open(m.table);
  CTableViewColumnPP *page = Page().GetColumnData(1);
  // The page has to be shown first, because its controls are made only then.
  ASSERT_TRUE(session->Sheet().SetActivePage(session->Sheet().GetPageIndex(page)));
  // Typing a name renames the page's node at once.
  page->NameEdit()->setText(QStringLiteral("fooLabel"));
  // setText does not send textEdited, so the signal that typing would cause is sent by hand.
  emit page->NameEdit()->textEdited(page->NameEdit()->text());
  EXPECT_EQ(session->Sheet().PageNode(page)->text(0), QStringLiteral("fooLabel"));
  // Same type with a range keeps the DEFVAL; another type empties it.
  EditorDialogs().editSyntax = [&](const CSyntax &, int *position, std::unique_ptr<CSyntax> *result) {
    *result = std::make_unique<CSyntax>();
    (*result)->SetBaseType(kTypeOctetString, kSyntaxRange, h.tree().GetTypeList());
    (*result)->AddRange(0, 32);
    *position = (*result)->GetBaseType();
    return true;
  };
  // Only the upper bound moves from 16 to 32. Base type and kind stay the same, which is the case
  // where the DEFVAL survives.
  page->SyntaxButton()->click();
  EXPECT_EQ(page->DefvalEdit()->text(), QStringLiteral("abc"));
  EditorDialogs().editSyntax = [&](const CSyntax &, int *position, std::unique_ptr<CSyntax> *result) {
    *result = std::make_unique<CSyntax>();
    (*result)->SetBaseType(kTypeInteger32, kSyntaxSimple, h.tree().GetTypeList());
    *position = (*result)->GetBaseType();
    return true;
  };
  // From OCTET STRING to Integer32 the base type differs, so the old text "abc" must go.
  page->SyntaxButton()->click();
  EXPECT_TRUE(page->DefvalEdit()->text().isEmpty());
  EXPECT_EQ(page->SyntaxEdit()->text(), QStringLiteral("Integer32"));
  page->DescriptionEdit()->setPlainText(QStringLiteral("The label."));
  // Back on the table's page, the column's row shows what its page holds.
  ASSERT_TRUE(session->Sheet().SetActivePage(session->Sheet().GetPageIndex(&Page())));
  EXPECT_EQ(Page().ColumnList()->topLevelItem(1)->text(0), QStringLiteral("fooLabel"));
  EXPECT_EQ(Page().ColumnList()->topLevelItem(1)->text(1), QStringLiteral("Integer32"));
  // The column page is opened again, so that OK is pressed with this page on show and its controls
  // as the source of the values.
  ASSERT_TRUE(session->Sheet().SetActivePage(session->Sheet().GetPageIndex(page)));
  page->NameEdit()->setFocus();
  ASSERT_TRUE(Ok());
  auto *column = h.As<CObjectTypeComponent>(h.tree().FindItemByName("fooLabel"));
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(column->GetSyntax()->TypeName(), "Integer32");
  // An emptied DEFVAL ends as null in the component, not as an empty string.
  EXPECT_EQ(column->GetDefVal(), nullptr);
  EXPECT_STREQ(column->GetDescription(), "The label.");
}

// The column page's read-only SYNTAX and DEFVAL fields show the start of a
// text too wide for them, on opening and after the SYNTAX dialog.
TEST_F(TableEditTest, ColumnPageReadOnlyFieldsShowTheStartOfTheirText) {
  Open(m.table);
  CTableViewColumnPP *page = Page().GetColumnData(1);
  ASSERT_TRUE(session->Sheet().SetActivePage(session->Sheet().GetPageIndex(page)));
  ASSERT_EQ(page->DefvalEdit()->text(), QStringLiteral("abc"));
  EXPECT_EQ(page->SyntaxEdit()->cursorPosition(), 0) << page->SyntaxEdit()->text().toStdString();
  // The text is "abc", so a cursor left at its end by setText would be at 3.
  EXPECT_EQ(page->DefvalEdit()->cursorPosition(), 0);
  EditorDialogs().editSyntax = [&](const CSyntax &, int *position, std::unique_ptr<CSyntax> *result) {
    *result = std::make_unique<CSyntax>();
    (*result)->SetBaseType(kTypeOctetString, kSyntaxRange, h.tree().GetTypeList());
    (*result)->AddRange(0, 32);
    *position = (*result)->GetBaseType();
    return true;
  };
  // The new syntax goes through LoadControls again, which has to set both cursors back once more.
  page->SyntaxButton()->click();
  ASSERT_FALSE(page->SyntaxEdit()->text().isEmpty());
  EXPECT_EQ(page->SyntaxEdit()->cursorPosition(), 0) << page->SyntaxEdit()->text().toStdString();
  EXPECT_EQ(page->DefvalEdit()->cursorPosition(), 0);
}

TEST_F(TableEditTest, NameTypedIntoTheListReachesAColumnWhosePageWasNeverShown) {
  Open(m.table);
  Page().ColumnList()->SetCellText(0, 0, QStringLiteral("fooKey"));
  // SetCellText only fills the cell; this call reports the finished edit, as the list does after
  // typing, and it carries the value to the column's page and its node in the sheet.
  Page().ColumnList()->OnCellEdited(0, 0, QStringLiteral("fooKey"), true);
  EXPECT_EQ(session->Sheet().PageNode(Page().GetColumnData(0))->text(0), QStringLiteral("fooKey"));
  // The page has no controls yet, so the apply must use the name that the list stored in the
  // page's members.
  ASSERT_TRUE(Ok());
  EXPECT_EQ(h.Children(m.row), (std::vector<std::string>{"fooKey", "fooName"}));
  // The renamed column keeps its place in the row's INDEX.
  const auto *row = h.As<CObjectTypeComponent>(m.row);
  ASSERT_EQ(row->GetIndexCount(), 1);
  // The row's INDEX named the column as fooIndex and must still have its one entry, now under the
  // new name.
  EXPECT_STREQ(row->GetIndex(0), "fooKey");
}

// A column page that had the focus and was left keeps no claim on it: the
// values then given in the column list reach the column with OK.
TEST_F(TableEditTest, ListEditsAfterLeavingAColumnPageReachTheColumn) {
  Open(m.table);
  CTableViewColumnPP *page = Page().GetColumnData(1);
  ASSERT_TRUE(session->Sheet().SetActivePage(session->Sheet().GetPageIndex(page)));
  // The focus makes this field the page's focus widget, and it stays so after the page is left.
  // The apply must not take that for a page in use and read its outdated controls.
  page->NameEdit()->setFocus();
  page->NameEdit()->setText(QStringLiteral("fooLabel"));
  emit page->NameEdit()->textEdited(page->NameEdit()->text());
  ASSERT_TRUE(session->Sheet().SetActivePage(session->Sheet().GetPageIndex(&Page())));
  Page().ColumnList()->setFocus();
  // Cells 2, 3 and 4 of a row hold the access, the status and the arc.
  const struct {
    int cell;
    const char *text;
  } edits[] = {{2, "read-only"}, {3, "deprecated"}, {4, "9"}};
  for (const auto &e : edits) {
    Page().ColumnList()->SetCellText(1, e.cell, QString::fromUtf8(e.text));
    Page().ColumnList()->OnCellEdited(1, e.cell, QString::fromUtf8(e.text), true);
  }
  ASSERT_TRUE(Ok()) << (h.Asked().empty() ? std::string() : h.Asked().back());
  // Looked up by name, because the new arc 9 can leave the column under a different item than
  // second.
  const ItemId item = h.tree().FindItemByName("fooLabel");
  ASSERT_NE(item, kNoItem);
  const auto *column = h.As<CObjectTypeComponent>(item);
  EXPECT_EQ(column->GetAccess(), kAccessReadOnly);
  EXPECT_EQ(column->GetStatus(), kStatusDeprecated);
  EXPECT_STREQ(column->GetOidString(), "1.3.6.1.4.1.9999.7.1.9");
}

// Other tables that are indexed by a renamed column or augment a renamed row
// name them by their new names, in their own order and with IMPLIED kept.
TEST_F(TableEditTest, RenamesReachTheIndexAndAugmentsOfOtherTables) {
  // barEntry is indexed by two columns of fooTable and one of its own, with IMPLIED set; bazEntry
  // augments fooEntry. Neither table is open in the editor when the names change.
  const ItemId barTable = h.Put(m.acme, kKindTable, "barTable", "1.3.6.1.4.1.9999.8");
  const ItemId barEntry = h.Put(barTable, kKindRow, "barEntry", "1.3.6.1.4.1.9999.8.1");
  h.Put(barEntry, kKindColumn, "barKey", "1.3.6.1.4.1.9999.8.1.1");
  auto *bar = h.As<CObjectTypeComponent>(barEntry);
  // The column to be renamed stands in the middle, so a new name added at the end or a sorted list
  // would both be noticed.
  for (const char *name : {"fooName", "fooIndex", "barKey"}) bar->InsertIndex(name, -1);
  bar->SetImplied(1);
  const ItemId bazTable = h.Put(m.acme, kKindTable, "bazTable", "1.3.6.1.4.1.9999.9");
  const ItemId bazEntry = h.Put(bazTable, kKindRow, "bazEntry", "1.3.6.1.4.1.9999.9.1");
  auto *baz = h.As<CObjectTypeComponent>(bazEntry);
  baz->InsertIndex("fooEntry", -1);
  baz->SetAugments(1);

  Open(m.table);
  // Renaming the table also turns the row fooEntry into quxEntry, which is the name that bazEntry
  // has to follow.
  Page().NameEdit()->setText(QStringLiteral("quxTable"));
  Page().ColumnList()->SetCellText(0, 0, QStringLiteral("quxIndex"));
  Page().ColumnList()->OnCellEdited(0, 0, QStringLiteral("quxIndex"), true);
  ASSERT_TRUE(Ok());
  const auto names = [](const CObjectTypeComponent &row) {
    std::vector<std::string> list;
    for (int i = 0; i < row.GetIndexCount(); ++i) list.emplace_back(row.GetIndex(i));
    return list;
  };
  EXPECT_EQ(names(*h.As<CObjectTypeComponent>(m.row)), (std::vector<std::string>{"quxIndex"}));
  // Only the middle name changes; fooName keeps its name and barKey belongs to the other table.
  EXPECT_EQ(names(*bar), (std::vector<std::string>{"fooName", "quxIndex", "barKey"}));
  EXPECT_EQ(bar->GetImplied(), 1);
  EXPECT_EQ(names(*baz), (std::vector<std::string>{"quxEntry"}));
  EXPECT_EQ(baz->GetAugments(), 1);
}

TEST_F(TableEditTest, ArcsAreUnsigned32BitAndMustBeFree) {
  Open(m.table);
  Page().NameEdit()->setFocus();
  // Held by a sibling: refused, nothing changed.
  SetArc(Page().OidEdit(), "5");
  EXPECT_FALSE(Ok());
  EXPECT_EQ(h.Asked().back(), "Node with OID 1.3.6.1.4.1.9999.5 is already in the tree.");
  EXPECT_TRUE(Page().OidEdit()->hasFocus());
  // One above the largest arc.
  SetArc(Page().OidEdit(), "4294967296");
  EXPECT_FALSE(Ok());
  EXPECT_EQ(h.As<CObjectTypeComponent>(m.table)->GetOid().LastArc(), 7u);
  SetArc(Page().OidEdit(), "4294967295");
  ASSERT_TRUE(Ok());
  const ItemId table = Page().EditedItem();
  EXPECT_STREQ(h.C(table)->GetOidString(), "1.3.6.1.4.1.9999.4294967295");
  // The row and the column below move along with the table; only the table's own arc in their OIDs
  // changes.
  EXPECT_STREQ(h.C(h.tree().GetFirstChild(h.tree().GetFirstChild(table)))->GetOidString(),
               "1.3.6.1.4.1.9999.4294967295.1.1");
}

TEST_F(TableEditTest, DuplicateColumnArcRefusedBeforeAnyChange) {
  Open(m.table);
  Page().NameEdit()->setText(QStringLiteral("barTable"));
  // Gives fooName the arc 1 that fooIndex holds. The new table name is valid, so finding fooTable
  // in the tree afterwards shows that the check ran before the rename.
  Page().ColumnList()->OnCellEdited(1, 4, QStringLiteral("1"), true);
  Page().NameEdit()->setFocus();
  EXPECT_FALSE(Ok());
  EXPECT_EQ(h.tree().GetText(m.table), "fooTable");
  // The page of the column with the duplicate arc is brought to the front, not that of the column
  // which held the arc first.
  EXPECT_EQ(session->Sheet().GetActivePage(), Page().GetColumnData(1));
  // Swapping two columns' arcs would collide half-way: refused up front.
  Page().ColumnList()->OnCellEdited(0, 4, QStringLiteral("2"), true);
  Page().ColumnList()->OnCellEdited(1, 4, QStringLiteral("1"), true);
  (void)session->Sheet().SetActivePage(0);
  // The refusal left a column page in front, so the test returns to the first page before it tries
  // again.
  Page().NameEdit()->setFocus();
  EXPECT_FALSE(Ok());
  EXPECT_EQ(h.tree().GetText(m.table), "fooTable");
  // Both columns still have their old arcs, so the swap was not half done.
  EXPECT_EQ(h.C(m.column)->GetOid().LastArc(), 1u);
  EXPECT_EQ(h.C(second)->GetOid().LastArc(), 2u);
}

// A later column moved onto the arc an earlier one leaves in the same apply
// is no collision.
TEST_F(TableEditTest, AColumnMayTakeTheArcAnEarlierOneLeaves) {
  Open(m.table);
  // fooIndex goes from 1 to 5 first, which frees arc 1 for fooName coming from 2. The reverse
  // order would meet a taken arc, so this passes only if the check goes by the order of the
  // columns.
  Page().ColumnList()->OnCellEdited(0, 4, QStringLiteral("5"), true);
  Page().ColumnList()->OnCellEdited(1, 4, QStringLiteral("1"), true);
  (void)session->Sheet().SetActivePage(0);
  Page().NameEdit()->setFocus();
  ASSERT_TRUE(Ok()) << (h.Asked().empty() ? std::string() : h.Asked().back());
  // The children are in the order of their arcs, so fooName with 1 now stands before fooIndex with
  // 5.
  EXPECT_EQ(h.Children(m.row), (std::vector<std::string>{"fooName", "fooIndex"}));
  EXPECT_STREQ(h.C(h.tree().FindItemByName("fooIndex"))->GetOidString(), "1.3.6.1.4.1.9999.7.1.5");
  EXPECT_STREQ(h.C(h.tree().FindItemByName("fooName"))->GetOidString(), "1.3.6.1.4.1.9999.7.1.1");
}

// An arc that another item holds is refused with the tree's own notice:
// caption "Error" over a warning icon, for the table's arc as for a column's.
TEST_F(TableEditTest, AnArcHeldElsewhereIsAWarning) {
  // column chooses the arc field to fill: that of the first column's page if true, otherwise that
  // of the table.
  struct Case {
    const char *what;
    bool column;
    const char *arc;
    const char *text;
  };
  const Case cases[] = {
      {"table arc held by a sibling", false, "5", "Node with OID 1.3.6.1.4.1.9999.5 is already in the tree."},
      {"column arc held by another column", true, "2",
       "Node with OID 1.3.6.1.4.1.9999.7.1.2 is already in the tree."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the questions of the previous case, so the last one asked must come from this round.
    h.questions.Forget();
    Open(m.table);
    forms::COXMaskedEdit *edit = Page().OidEdit();
    if (c.column) {
      CTableViewColumnPP *page = Page().GetColumnData(0);
      ASSERT_NE(page, nullptr);
      ASSERT_TRUE(session->Sheet().SetActivePage(session->Sheet().GetPageIndex(page)));
      // For the column case the arc goes into the page of fooIndex, whose new arc 2 belongs to
      // fooName.
      edit = page->OidEdit();
    }
    SetArc(edit, c.arc);
    EXPECT_FALSE(Ok());
    ASSERT_FALSE(h.questions.Asked().empty());
    const Question &asked = h.questions.Asked().back();
    EXPECT_EQ(asked.text, c.text);
    EXPECT_EQ(asked.caption, "Error");
    EXPECT_EQ(asked.icon, QuestionIcon::kWarning);
    EXPECT_EQ(asked.buttons, QuestionButtons::kOk);
    Cancel();
    // Cancel may have put a copy in the table's place, so the next case needs the current ids.
    m.table = Page().EditedItem();
    m.row = h.tree().GetFirstChild(m.table);
  }
}

// Apply rebinds the column pages to their columns; a page keeps showing its
// column's arc, so a later Apply or OK does not read an empty arc from it.
TEST_F(TableEditTest, ANewColumnRenamedAndAppliedKeepsItsArc) {
  Open(m.table);
  // The columns have the arcs 1 and 2, so the new one gets 3; the checks on the OID below rely on
  // it.
  Page().AddButton()->click();
  QCoreApplication::processEvents();
  CTableViewColumnPP *page = Page().GetColumnData(2);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(session->Sheet().SetActivePage(session->Sheet().GetPageIndex(page)));
  page->NameEdit()->setFocus();
  page->NameEdit()->selectAll();
  // Real key events, so textEdited fires by itself. selectAll before them makes the typed name
  // replace the proposed one.
  QTest::keyClicks(page->NameEdit(), "fooState");
  // The click gives the button the focus, as a mouse click does.
  QPushButton *apply = session->Sheet().Button(kx::docview::ID_APPLY_NOW);
  ASSERT_NE(apply, nullptr);
  apply->setFocus();
  apply->click();
  QCoreApplication::processEvents();
  // The arc must still be in the field after the rebinding, not just the prefix from the mask.
  EXPECT_EQ(page->OidEdit()->text(), QStringLiteral("1.3.6.1.4.1.9999.7.1.3"));
  // A second edit after the Apply makes OK write the column once more, this time from the controls
  // that were filled by the rebinding.
  page->DescriptionEdit()->setPlainText(QStringLiteral("The state."));
  apply->setFocus();
  EXPECT_TRUE(Ok()) << (h.Asked().empty() ? std::string() : h.Asked().back());
  const ItemId column = h.tree().FindItemByName("fooState");
  ASSERT_NE(column, kNoItem);
  EXPECT_STREQ(h.C(column)->GetOidString(), "1.3.6.1.4.1.9999.7.1.3");
  EXPECT_STREQ(h.As<CObjectTypeComponent>(column)->GetDescription(), "The state.");
}

TEST_F(TableEditTest, TableAndEntryPages) {
  Open(m.table);
  // Page 1 of the sheet is the Table page and page 2 the Entry page.
  ASSERT_TRUE(session->Sheet().SetActivePage(1));
  CTableViewTablePP &table = session->TablePage();
  EXPECT_EQ(table.NameEdit()->text(), QStringLiteral("fooTable"));
  EXPECT_EQ(table.AccessLabel()->text(), QStringLiteral("Max Access:"));
  EXPECT_EQ(table.AccessEdit()->text(), QStringLiteral("not-accessible"));
  // The Table page writes only its texts itself; the name gets to the tree through the values it
  // shares with the first page.
  table.NameEdit()->setText(QStringLiteral("barTable"));
  table.DescriptionEdit()->setPlainText(QStringLiteral("Bars."));
  Apply();
  EXPECT_EQ(h.tree().GetText(m.table), "barTable");
  EXPECT_STREQ(h.As<CObjectTypeComponent>(m.table)->GetDescription(), "Bars.");
  ASSERT_TRUE(session->Sheet().SetActivePage(2));
  // The row was renamed by the Apply, and its page reads the row when it is shown, so it has the
  // new name without any edit there.
  EXPECT_EQ(session->EntryPage().NameEdit()->text(), QStringLiteral("barEntry"));
  EXPECT_EQ(session->EntryPage().OidEdit()->text(), QStringLiteral("1.3.6.1.4.1.9999.7.1"));
  EXPECT_EQ(session->EntryPage().StatusEdit()->text(), QStringLiteral("current"));
}

// The pages show an older module's 8-bit texts as Windows-1252 and write
// them back unchanged when only the name changed, in their own form when
// edited (every page wrote them as UTF-8 with each byte a U+FFFD).
TEST_F(TableEditTest, EightBitTextsKeepTheirBytes) {
  // In Windows-1252 E9 is an e with acute accent, and 93 and 94 are curly quotes; in this order
  // the bytes are not valid UTF-8. The literal is split because the d and e of desc would
  // otherwise be read as further digits of the hex escape.
  for (ItemId item : {m.table, m.row, m.column}) {
    h.As<CObjectTypeComponent>(item)->SetDescription(
        "Caf\xE9 \x93"
        "desc\x94");
    h.As<CObjectTypeComponent>(item)->SetReference("R\xE9f");
  }
  Open(m.table);
  ASSERT_TRUE(session->Sheet().SetActivePage(1));
  CTableViewTablePP &table = session->TablePage();
  EXPECT_EQ(table.DescriptionEdit()->toPlainText(), QStringLiteral(u"Caf\u00E9 \u201Cdesc\u201D"));
  table.NameEdit()->setText(QStringLiteral("barTable"));
  // The added letter exists in Windows-1252 too, so the edited text can stay in that form and the
  // letter becomes the single byte E0.
  table.DescriptionEdit()->setPlainText(table.DescriptionEdit()->toPlainText() + QStringLiteral(u" \u00E0"));
  Apply();
  EXPECT_STREQ(h.As<CObjectTypeComponent>(m.table)->GetDescription(),
               "Caf\xE9 \x93"
               "desc\x94 \xE0");
  EXPECT_STREQ(h.As<CObjectTypeComponent>(m.table)->GetReference(), "R\xE9f");
  // These two were not edited, yet the Apply goes over their texts as well, so the bytes must come
  // back exactly as they were.
  for (ItemId item : {m.row, m.column}) {
    EXPECT_STREQ(h.As<CObjectTypeComponent>(item)->GetDescription(),
                 "Caf\xE9 \x93"
                 "desc\x94")
        << item;
    EXPECT_STREQ(h.As<CObjectTypeComponent>(item)->GetReference(), "R\xE9f") << item;
  }
}

// F7 on the column, Table and Entry pages checks the spelling of the
// Reference or Description field that has the focus, and of nothing else;
// both fields offer Spell Check in their menu.
TEST_F(TableEditTest, F7ChecksTheFocusedClauseFieldOfEachPage) {
  // Collects the fields handed to the spell checker, in place of a real check.
  std::vector<QWidget *> checked;
  forms::SetSpellCheckHandler([&](QWidget *edit) { checked.push_back(edit); });
  Open(m.table);
  // A widget has the focus only in the active window, and both F7 and the hasFocus checks depend
  // on that.
  QApplication::setActiveWindow(&session->Sheet());
  struct PageFields {
    kx::docview::PropertyPage *page;
    QWidget *name;
    QPlainTextEdit *reference, *description;
  };
  CTableViewColumnPP *column = Page().GetColumnData(1);
  // Each page is shown once so that its controls exist; before that the array below would be
  // filled with null pointers.
  ASSERT_TRUE(session->Sheet().SetActivePage(session->Sheet().GetPageIndex(column)));
  ASSERT_TRUE(session->Sheet().SetActivePage(1));
  ASSERT_TRUE(session->Sheet().SetActivePage(2));
  const PageFields pages[] = {
      {column, column->NameEdit(), column->ReferenceEdit(), column->DescriptionEdit()},
      {&session->TablePage(), session->TablePage().NameEdit(), session->TablePage().ReferenceEdit(),
       session->TablePage().DescriptionEdit()},
      {&session->EntryPage(), session->EntryPage().NameEdit(), session->EntryPage().ReferenceEdit(),
       session->EntryPage().DescriptionEdit()},
  };
  for (const PageFields &p : pages) {
    SCOPED_TRACE(p.page->Caption().toStdString());
    ASSERT_TRUE(session->Sheet().SetActivePage(session->Sheet().GetPageIndex(p.page)));
    for (QWidget *field : {p.name, static_cast<QWidget *>(p.reference), static_cast<QWidget *>(p.description)}) {
      checked.clear();
      field->setFocus();
      // The focus may arrive only after some events, so the test waits for it, for at most five
      // seconds, before it sends the key.
      ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 5000));
      QTest::keyClick(field, Qt::Key_F7);
      // The name field lies on the same page and so triggers the shortcut too, but nothing may be
      // checked. For the other two exactly the focused field must be reported.
      if (field == p.name)
        EXPECT_TRUE(checked.empty());
      else
        EXPECT_EQ(checked, std::vector<QWidget *>{field});
    }
    for (QPlainTextEdit *edit : {p.reference, p.description}) {
      auto *spelling = dynamic_cast<forms::CMenuTextEdit *>(edit);
      ASSERT_NE(spelling, nullptr);
      edit->setPlainText(QStringLiteral("Some text."));
      // The menu belongs to the caller, so the unique_ptr deletes it after each field.
      std::unique_ptr<QMenu> menu(spelling->BuildContextMenu());
      QAction *spell = nullptr;
      for (QAction *action : menu->actions())
        if (action->text() == QStringLiteral("&Spell Check")) spell = action;
      ASSERT_NE(spell, nullptr);
      EXPECT_TRUE(spell->isEnabled());
      checked.clear();
      spell->trigger();
      EXPECT_EQ(checked, std::vector<QWidget *>{edit});
    }
  }
  // The handler refers to the local list, so it is removed before the test ends.
  forms::SetSpellCheckHandler({});
  Cancel();
}

// Has a host of its own because the fixture always uses SMIv2. The table has a row but no columns,
// so the editor also opens on an empty column list.
TEST(TableEditV1, AccessKeywordsAndLabels) {
  Host h(kSmiV1);
  ItemId node = h.Put(h.root(), kKindOidNode, "acme", "1.3.6.1.4.1.9999");
  ItemId table = h.Put(node, kKindTable, "fooTable", "1.3.6.1.4.1.9999.1");
  h.Put(table, kKindRow, "fooEntry", "1.3.6.1.4.1.9999.1.1");
  TableEditSession session(h, table);
  session.Sheet().show();
  QCoreApplication::processEvents();
  EXPECT_EQ(session.EditPage().ColumnList()->headerItem()->text(2), QStringLiteral("Access"));
  QStringList statuses;
  for (int i = 0; i < session.EditPage().StatusCombo()->count(); ++i)
    statuses << session.EditPage().StatusCombo()->itemText(i);
  // The four SMIv1 keywords in sorted order; current, which belongs to SMIv2, must not be offered.
  EXPECT_EQ(statuses, (QStringList{"deprecated", "mandatory", "obsolete", "optional"}));
  ASSERT_TRUE(session.Sheet().SetActivePage(1));
  EXPECT_EQ(session.TablePage().AccessLabel()->text(), QStringLiteral("Access:"));
}

TEST(TableEditArcs, ReadAsUnsigned32Bit) {
  struct Case {
    const char *text;
    bool ok;
    uint32_t arc;
  };
  // The limits count most: 2147483648 would overflow a signed 32-bit number but is valid,
  // 4294967295 is the largest arc, and one more is refused. Empty text, a sign and a trailing
  // letter are refused as well.
  const Case cases[] = {{"0", true, 0},           {"2147483648", true, 2147483648u}, {"4294967295", true, 4294967295u},
                        {"4294967296", false, 0}, {"", false, 0},                  {"-1", false, 0},
                        {"12a", false, 0},        {"99999999999", false, 0}};
  for (const Case &c : cases) {
    uint32_t arc = 0;
    EXPECT_EQ(ParseArc(QString::fromUtf8(c.text), &arc), c.ok) << c.text;
    // The number is compared only on success; what a failed parse leaves in arc is not laid down
    // here.
    if (c.ok) {
      EXPECT_EQ(arc, c.arc) << c.text;
    }
  }
}

}  // namespace
}  // namespace forge::tableedit
