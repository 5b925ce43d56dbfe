// The query dialog and its two selection dialogs driven offscreen: filter
// names, renaming and removal, the condition controls per attribute, the
// question before changes are lost, the filter file, and the module and
// value choices.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <memory>

#include "atlasquery/QueryFilter.h"
#include "atlasqueryui/MibQueryDlg.h"
#include "atlasqueryui/MibQuerySelectDlgs.h"
#include "dialog_driver.h"
#include "kxdocview/Application.h"
#include "query_ui_support.h"
#include "testsupport/temp_env.h"

namespace {

namespace fs = std::filesystem;

using atlas::CMibQueryDlg;
using atlas::CMibQueryFilter;
using atlas::CMibQueryFilterContainer;
using querytest::FakeShell;
using querytest::Messages;

// Looks a control up by id and gives null when it is not a T. The static cast holds only for
// dialogs derived from CMibQueryDlgBase, so DIALOG must be one of them.
template <typename T>
T *Child(QWidget *dialog, int id) {
  return dynamic_cast<T *>(static_cast<atlas::CMibQueryDlgBase *>(dialog)->Control(id));
}

QStringList Items(const QComboBox *box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

// Reads the first column from top to bottom, so a comparison checks the order of the rows as well
// as their texts.
QStringList Rows(const QTreeWidget *list) {
  QStringList rows;
  for (int i = 0; i < list->topLevelItemCount(); ++i) rows << list->topLevelItem(i)->text(0);
  return rows;
}

QStringList Rows(const QListWidget *list) {
  QStringList rows;
  for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
  return rows;
}

// Each test gets a shown dialog with no query loaded. Tests act through mouse and key events where
// they can, and replace the dialog's hooks where a file dialog or a selection dialog would open.
class QueryDialogTest : public ::testing::Test {
 protected:
  QueryDialogTest() {
    // Messages sent through this hook are recorded and answered by the fixture and open no box.
    // The question before a filter is removed does not come this way, so its test has to drive a
    // real box.
    dialog.messageBox = [this](const QString &text, unsigned style) { return messages(text, style); };
    dialog.show();
  }
  // A mouse event is sent instead of calling the handler, so the click takes the same way as a
  // user's and the button's enabled state counts.
  void Click(int id) { QTest::mouseClick(Child<QPushButton>(&dialog, id), Qt::LeftButton); }
  QTreeWidget *Filters() { return Child<QTreeWidget>(&dialog, CMibQueryDlg::kFilterListId); }
  QLineEdit *Expression() { return Child<QLineEdit>(&dialog, CMibQueryDlg::kExpressionId); }
  QComboBox *Box(int id) { return Child<QComboBox>(&dialog, id); }
  // Selects by label, as a user would. A failed assertion leaves only this helper, not the calling
  // test, and choosing the entry that is already current gives no change signal.
  void Choose(int id, const QString &text) {
    QComboBox *box = Box(id);
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
  }
  // The open label editor of the filter list, or null.
  QLineEdit *Editor() {
    // Qt deletes a closed item editor later, from the event loop. Handling those deletions first
    // keeps an editor that has already ended from being found here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QLineEdit *edit : Filters()->findChildren<QLineEdit *>())
      if (edit->isVisible()) return edit;
    return nullptr;
  }
  // Edits row ROW's label in place and ends the edit with Return.
  void RenameRow(int row, const QString &text) {
    // Rename works on the current row, so the row is made current before the button is clicked.
    Filters()->setCurrentItem(Filters()->topLevelItem(row));
    Click(CMibQueryDlg::kRenameId);
    QLineEdit *editor = Editor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    // The test library types ASCII only; the text replaces the selection as
    // typing would.
    editor->insert(text);
    QTest::keyClick(editor, Qt::Key_Return);
    // Ending an edit may post further events, and a refused name opens the editor again. The
    // second pass handles what the first one leaves behind.
    QApplication::processEvents();
    QApplication::processEvents();
  }
  // Writes a query file of default filters with the given names and returns its path. The names go
  // in as raw bytes, so one that is not UTF-8 can be written too.
  std::string WriteQuery(const std::vector<std::string> &names, const std::string &expression) {
    CMibQueryFilterContainer query;
    for (const std::string &name : names) {
      auto *filter = new CMibQueryFilter;
      filter->SetName(name.c_str());
      EXPECT_TRUE(query.AddFilter(filter));
    }
    query.expression = expression;
    // The counter gives each call its own file, "0.aqx" and then "1.aqx", so a test can hold
    // several at once.
    const std::string path = env.Path(std::to_string(files++) + ".aqx").string();
    std::string message;
    EXPECT_TRUE(atlas::SaveFilterFile(query, path, message)) << message;
    return path;
  }

  // Members are built in this order and destroyed in reverse. The application object must exist
  // before the dialog, which is a widget, and must outlive it, and the messages must be there for
  // as long as the dialog can call its hook.
  kxtest::TempEnvironment env;
  kx::docview::Application app{QStringLiteral("Korinex"), QStringLiteral("QueryDialogTest")};
  FakeShell shell;
  Messages messages;
  CMibQueryDlg dialog;
  int files = 0;
};

// Follows the filter list from empty to three filters and back to empty, checking that the names,
// the expression and the enabled controls keep in step.
TEST_F(QueryDialogTest, NewFiltersAreNamedInTurnAndJoinTheExpression) {
  const auto renameEnabled = [&] { return Child<QPushButton>(&dialog, CMibQueryDlg::kRenameId)->isEnabled(); };
  EXPECT_FALSE(Expression()->isEnabled());
  EXPECT_FALSE(renameEnabled()) << "no filter to rename";
  for (int i = 0; i < 3; ++i) Click(CMibQueryDlg::kAddId);
  EXPECT_EQ(Rows(Filters()), QStringList({"Filter_0", "Filter_1", "Filter_2"}));
  EXPECT_EQ(Expression()->text(), "$Filter_0 & $Filter_1 & $Filter_2");
  EXPECT_TRUE(Expression()->isEnabled());
  // A new filter is any construct, "Name", empty text: it matches every named node.
  const atlas::CMibQueryFilterData *element = dialog.FilterOfRow(2)->Element(1);
  // Element 0 carries the construct, where -1 is the "[All types]" entry, and element 1 carries
  // the attribute, where 2 is the code labelled "Name".
  EXPECT_EQ(dialog.FilterOfRow(2)->Element(0)->itemType, -1);
  EXPECT_EQ(element->attribute, 2u);
  EXPECT_EQ(element->valueKind, atlas::kValueText);
  EXPECT_EQ(element->text, "");
  EXPECT_EQ(dialog.Query()->GetFilterCount(), 3);

  // Clearing drops the query object itself, so Query() is null afterwards and not a container with
  // no filters.
  Click(CMibQueryDlg::kClearId);
  EXPECT_EQ(Filters()->topLevelItemCount(), 0);
  EXPECT_EQ(dialog.Query(), nullptr);
  EXPECT_EQ(Expression()->text(), "");
  EXPECT_FALSE(Expression()->isEnabled());
  EXPECT_FALSE(Child<QPushButton>(&dialog, CMibQueryDlg::kQueryId)->isEnabled());
  EXPECT_FALSE(renameEnabled());
  Click(CMibQueryDlg::kAddId);
  // The counter starts again after clearing, so the next filter is "Filter_0" and not "Filter_3".
  EXPECT_EQ(Rows(Filters()), QStringList({"Filter_0"}));
  Filters()->setCurrentItem(Filters()->topLevelItem(0));
  EXPECT_TRUE(renameEnabled());
}

// Both files hold four filters, so counting them would give "Filter_4" each time. In the second
// file that name is taken, and the next one has to be "Filter_5".
TEST_F(QueryDialogTest, LoadingSetsTheNameCounter) {
  const std::string four = WriteQuery({"Filter_0", "Filter_1", "Filter_2", "Filter_3"}, "$Filter_0");
  const std::string taken = WriteQuery({"Filter_0", "Filter_1", "Filter_2", "Filter_4"}, "$Filter_4");
  for (const auto &[path, next] : {std::pair{four, "Filter_4"}, std::pair{taken, "Filter_5"}}) {
    // The init capture gives the lambda its own copy of the path, as a structured binding could
    // not be captured by name before C++20.
    dialog.chooseFile = [path = path](const kx::qt::FileDialogRequest &) { return QString::fromStdString(path); };
    Click(CMibQueryDlg::kLoadId);
    ASSERT_EQ(Filters()->topLevelItemCount(), 4);
    // The last filter stays selected.
    EXPECT_EQ(Filters()->currentItem(), Filters()->topLevelItem(3));
    Click(CMibQueryDlg::kAddId);
    EXPECT_EQ(Filters()->topLevelItem(4)->text(0), next);
  }
  // The second load replaces a query to which a filter had just been added, and still no message
  // is raised.
  EXPECT_TRUE(messages.texts.empty());
}

TEST_F(QueryDialogTest, RenameRefusesBadNamesAndRenamesWholeReferences) {
  // Eleven filters are needed so that both "Filter_1" and "Filter_10" exist. Replacing "$Filter_1"
  // as plain text would also change the start of "$Filter_10".
  for (int i = 0; i < 11; ++i) Click(CMibQueryDlg::kAddId);
  Expression()->setText("$Filter_10 & $Filter_1");
  // After a refusal the label is edited again.
  // A name the expression could not read back ("$Row status") is not valid.
  for (const char *name : {"1st", "Row status", "Gr\xC3\xB6\xC3\x9F" "e", "Filter_1"}) {
    // The first three names are refused for their form: a leading digit, a space and letters
    // outside ASCII. The fourth is refused as taken, even though row 1 is the filter that has that
    // name.
    RenameRow(1, QString::fromUtf8(name));
    ASSERT_NE(Editor(), nullptr) << name;
    // Escape ends the reopened edit, so that the next round starts without an open editor and the
    // old label is kept.
    QTest::keyClick(Editor(), Qt::Key_Escape);
    EXPECT_EQ(Editor(), nullptr);
  }
  ASSERT_EQ(messages.texts.size(), 4u);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(messages.texts[i],
              "Cannot rename filter: a filter name you specified is not valid. Specify a valid filter name.");
  EXPECT_EQ(messages.texts[3],
            "Cannot rename filter: a filter with a name you specified already exists. Specify a different filter "
            "name.");
  EXPECT_EQ(Filters()->topLevelItem(1)->text(0), "Filter_1");

  // A copy is taken, not a pointer, so that the condition can be compared after the rename.
  const atlas::CMibQueryFilterData before = *dialog.FilterOfRow(1)->Element(1);
  RenameRow(1, "Size");
  EXPECT_EQ(Filters()->topLevelItem(1)->text(0), "Size");
  // Only the reference to the renamed filter follows, and "$Filter_10" is left whole.
  EXPECT_EQ(Expression()->text(), "$Filter_10 & $Size");
  CMibQueryFilter *renamed = nullptr;
  ASSERT_TRUE(dialog.Query()->FindFilter("Size", reinterpret_cast<atlas::CKXFilter **>(&renamed)));
  // Renaming must keep the same filter object: the container finds under the new name what the row
  // already pointed to.
  EXPECT_EQ(renamed, dialog.FilterOfRow(1));
  EXPECT_EQ(*renamed->Element(1), before);
  // A null result pointer turns FindFilter into a plain test for the name.
  EXPECT_FALSE(dialog.Query()->FindFilter("Filter_1", nullptr));
}

TEST_F(QueryDialogTest, RemovingAFilterTheExpressionNamesAsksFirst) {
  Click(CMibQueryDlg::kAddId);
  Click(CMibQueryDlg::kAddId);
  Filters()->setCurrentItem(Filters()->topLevelItem(0));
  QString asked;
  // Prepares the answer to the next modal box. The callback runs after this lambda has returned,
  // so BUTTON is captured by value, while ASKED lives in the test and can be captured by
  // reference.
  auto answer = [&](const QString &button) {
    kxtest::WhenModalShown([&asked, button](QWidget *box) {
      for (QLabel *label : box->findChildren<QLabel *>())
        if (label->text().contains("Filter_0")) asked = label->text();
      // Buttons are matched by their raw text, so the mnemonic sign belongs to it: "&No" matches
      // and "No" would not.
      for (QPushButton *push : box->findChildren<QPushButton *>())
        if (push->text() == button) push->click();
    }, 5000, &dialog);
  };
  // The answer must be set up before the click, because the click does not return until the box
  // has been closed.
  answer("&No");
  Click(CMibQueryDlg::kRemoveFilterId);
  EXPECT_EQ(asked, "Filter \"Filter_0\" exists in the current Expression. If you remove this filter from the "
                   "Filters list, you must also adjust the current Expression.\nDo you really want to remove the "
                   "selected filter from the Filters list?");
  EXPECT_EQ(Rows(Filters()), QStringList({"Filter_0", "Filter_1"}));
  EXPECT_EQ(dialog.Query()->GetFilterCount(), 2);
  answer("&Yes");
  Click(CMibQueryDlg::kRemoveFilterId);
  EXPECT_EQ(Rows(Filters()), QStringList({"Filter_1"}));
  EXPECT_EQ(dialog.Query()->GetFilterCount(), 1);
  // The expression is left for the user to adjust.
  EXPECT_EQ(Expression()->text(), "$Filter_0 & $Filter_1");
}

// A filter file of the ANSI code page may name a filter in bytes that are no
// UTF-8 ("Größe" in Latin-1): its row shows the name as best it can, and
// removing or renaming the row still reaches that filter. Both did nothing.
TEST_F(QueryDialogTest, AFilterNamedInOtherBytesCanBeRemovedAndRenamed) {
  // The literal is split because a hex escape takes in all hex digits that follow, and the "e"
  // would otherwise become part of the last byte.
  const std::string latin1 =
      "Gr\xF6\xDF"
      "e";
  const std::string path = WriteQuery({latin1, "plain"}, "$plain");
  dialog.chooseFile = [&path](const kx::qt::FileDialogRequest &) { return QString::fromStdString(path); };

  Click(CMibQueryDlg::kLoadId);
  ASSERT_EQ(Filters()->topLevelItemCount(), 2);
  Filters()->setCurrentItem(Filters()->topLevelItem(0));
  // Applying the shown condition keeps the name the container knows.
  dialog.OnApply();
  // The name is compared byte by byte, so a round trip through the row's text, which cannot hold
  // these bytes exactly, would show up here.
  EXPECT_EQ(dialog.FilterOfRow(0)->GetName(), latin1);
  Click(CMibQueryDlg::kRemoveFilterId);
  EXPECT_EQ(Rows(Filters()), QStringList({"plain"}));
  EXPECT_EQ(dialog.Query()->GetFilterCount(), 1);
  EXPECT_FALSE(dialog.Query()->FindFilter(latin1.c_str(), nullptr));

  // Loading the file again brings back the removed filter, so renaming starts from the same state
  // as removing did.
  Click(CMibQueryDlg::kLoadId);
  ASSERT_EQ(Filters()->topLevelItemCount(), 2);
  // The end of the edit is called directly, without an editor. True means that the new name was
  // taken.
  EXPECT_TRUE(dialog.EndLabelEdit(0, "Size"));
  EXPECT_EQ(Rows(Filters()), QStringList({"Size", "plain"}));
  EXPECT_EQ(dialog.Query()->GetFilterCount(), 2);
  EXPECT_FALSE(dialog.Query()->FindFilter(latin1.c_str(), nullptr));
  atlas::CKXFilter *renamed = nullptr;
  ASSERT_TRUE(dialog.Query()->FindFilter("Size", &renamed));
  // The row and the container must still share one filter object after the rename.
  EXPECT_EQ(renamed, dialog.FilterOfRow(0));
  EXPECT_TRUE(messages.texts.empty());
}

// Goes through every construct and compares the whole attribute list, labels and order included.
TEST_F(QueryDialogTest, SearchInEntriesPerItemType) {
  Click(CMibQueryDlg::kAddId);
  const QStringList objectType = {"Name", "OID", "Module", "Base syntax", "Composed syntax", "Size list",
                                  "Value list", "Sequence", "Units", "Access / Max access", "Status", "Indexes",
                                  "Augments", "Default value", "Type (scalar, columnar, ...)", "Reference",
                                  "Description"};
  // The expected entries are spelled out as labels and not taken from SearchInChoices, so a change
  // to a code, a label or the order in the tables makes this test fail.
  const std::vector<std::pair<QString, QStringList>> table = {
      {"[All types]", {"Name", "OID", "Module"}},
      {"MODULE-IDENTITY", {"Name", "OID", "Module", "Last updated", "Organization", "Contact", "Revisions",
                           "Reference", "Description"}},
      {"OBJECT-IDENTITY", {"Name", "OID", "Module", "Status", "Reference", "Description"}},
      {"OBJECT-TYPE", objectType},
      {"NOTIFICATION-TYPE", {"Name", "OID", "Module", "Objects", "Status", "Reference", "Description"}},
      {"OBJECT-GROUP", {"Name", "OID", "Module", "Objects", "Status", "Reference", "Description"}},
      {"MODULE-COMPLIANCE",
       {"Name", "OID", "Module", "Status", "Module compliance modules", "Reference", "Description"}},
      {"AGENT-CAPABILITIES", {"Name", "OID", "Module", "Product release", "Status", "Agent capabilities modules",
                              "Reference", "Description"}},
      {"OBJECT-IDENTIFIER", {"Name", "OID", "Module"}},
      {"TRAP-TYPE", {"Name", "Module", "IntValue", "Enterprise", "Variables", "Reference", "Description"}},
      {"NOTIFICATION-GROUP", {"Name", "OID", "Module", "Notifications", "Status", "Reference", "Description"}},
      {"TEXTUAL-CONVENTION", {"Name", "Module", "Base syntax", "Composed syntax", "Size list", "Value list",
                              "Status", "Display hint", "Reference", "Description"}},
      {"TYPE-ASSIGNMENT", {"Name", "Module", "Base syntax", "Composed syntax", "Size list", "Value list"}},
  };
  // Twelve constructs and the "[All types]" entry.
  EXPECT_EQ(Items(Box(CMibQueryDlg::kItemTypeId)).size(), 13);
  for (const auto &[type, entries] : table) {
    SCOPED_TRACE(type.toStdString());
    Choose(CMibQueryDlg::kItemTypeId, type);
    EXPECT_EQ(Items(Box(CMibQueryDlg::kSearchInId)), entries);
    // Changing the construct fills the box anew, and the choice goes back to the first entry,
    // "Name".
    EXPECT_EQ(Box(CMibQueryDlg::kSearchInId)->currentIndex(), 0);
    // The position in the box must equal the type number stored with the entry, so OBJECT-TYPE
    // with 3 stands at index 3. The stored -1 of "[All types]" is the exception and stands at 0.
    EXPECT_EQ(Box(CMibQueryDlg::kItemTypeId)->currentIndex(), Box(CMibQueryDlg::kItemTypeId)->currentData().toInt() < 0
                                                                   ? 0
                                                                   : Box(CMibQueryDlg::kItemTypeId)->currentData().toInt());
  }
}

// Walks one filter through a text, a number and a value list condition. After each choice it
// checks which controls are offered, and after each Apply what the filter's elements hold.
TEST_F(QueryDialogTest, ValueControlsFollowTheChosenAttribute) {
  Click(CMibQueryDlg::kAddId);
  // isHidden looks at the control's own state and not at whether its parents are on screen, and a
  // control must also be enabled to count as shown.
  auto shown = [&](int id) { return !dialog.Control(id)->isHidden() && dialog.Control(id)->isEnabled(); };
  Choose(CMibQueryDlg::kItemTypeId, "OBJECT-TYPE");
  EXPECT_TRUE(dialog.IsModified());
  // The query cannot be run while the controls hold changes that have not been applied.
  EXPECT_FALSE(Child<QPushButton>(&dialog, CMibQueryDlg::kQueryId)->isEnabled());
  // Text: the edit and both check boxes.
  EXPECT_TRUE(shown(CMibQueryDlg::kValueEditId));
  EXPECT_TRUE(shown(CMibQueryDlg::kMatchCaseId));
  EXPECT_FALSE(shown(CMibQueryDlg::kOperatorId));
  EXPECT_FALSE(Box(CMibQueryDlg::kDetails1Id)->isEnabled());

  // "Indexes" is code 21, a list attribute, so the first details box opens with the two parts that
  // ListElementChoices gives for it. The part "Name" has no parts of its own, which leaves the
  // second box disabled.
  Choose(CMibQueryDlg::kSearchInId, "Indexes");
  EXPECT_TRUE(Box(CMibQueryDlg::kDetails1Id)->isEnabled());
  EXPECT_EQ(Items(Box(CMibQueryDlg::kDetails1Id)), QStringList({"Name", "Implied"}));
  EXPECT_FALSE(Box(CMibQueryDlg::kDetails2Id)->isEnabled());
  EXPECT_TRUE(shown(CMibQueryDlg::kValueEditId));  // "Name" is text
  // "Implied" is compared as a number, so the operator box takes the place of the text options.
  Choose(CMibQueryDlg::kDetails1Id, "Implied");
  EXPECT_TRUE(shown(CMibQueryDlg::kOperatorId));
  EXPECT_TRUE(shown(CMibQueryDlg::kValueEditId));
  EXPECT_FALSE(shown(CMibQueryDlg::kMatchCaseId));
  EXPECT_FALSE(shown(CMibQueryDlg::kWholeWordId));
  EXPECT_FALSE(shown(CMibQueryDlg::kValueListId));

  // A number is stored as typed, as a value and with its operator.
  QTest::keyClicks(Child<QLineEdit>(&dialog, CMibQueryDlg::kValueEditId), "-1");
  Choose(CMibQueryDlg::kOperatorId, "<");
  Click(CMibQueryDlg::kApplyId);
  EXPECT_FALSE(dialog.IsModified());
  const CMibQueryFilter *filter = dialog.FilterOfRow(0);
  // The chain follows the boxes from left to right: element 0 holds the construct 3, element 1 the
  // list attribute 21, and element 2 its part 32 with the value.
  EXPECT_EQ(filter->Element(0)->itemType, 3);
  EXPECT_EQ(filter->Element(1)->attribute, 21u);
  EXPECT_EQ(filter->Element(1)->valueKind, atlas::kValueList);
  EXPECT_EQ(filter->Element(2)->attribute, 32u);
  EXPECT_EQ(filter->Element(2)->valueKind, atlas::kValueNumber);
  // Values are unsigned 32-bit numbers, so -1 is stored as 0xFFFFFFFF, while the typed text is
  // kept beside it.
  EXPECT_EQ(filter->Element(2)->values, std::vector<uint32_t>{0xFFFFFFFFu});
  EXPECT_EQ(filter->Element(2)->op, atlas::kOpLess);
  EXPECT_EQ(filter->Element(2)->text, "-1");
  // A number past 32 bits is held at the end, not wrapped to a small one.
  Child<QLineEdit>(&dialog, CMibQueryDlg::kValueEditId)->clear();
  QTest::keyClicks(Child<QLineEdit>(&dialog, CMibQueryDlg::kValueEditId), "5000000000");
  Click(CMibQueryDlg::kApplyId);
  // Cut down to its low 32 bits, 5000000000 would become 705032704, a valid but quite different
  // number.
  EXPECT_EQ(dialog.FilterOfRow(0)->Element(2)->values, std::vector<uint32_t>{0xFFFFFFFFu});

  // "Status": the value list and its button, emptied; Apply stores no values.
  Choose(CMibQueryDlg::kSearchInId, "Status");
  EXPECT_TRUE(shown(CMibQueryDlg::kValueListId));
  EXPECT_TRUE(shown(CMibQueryDlg::kValuesButtonId));
  EXPECT_FALSE(shown(CMibQueryDlg::kValueEditId));
  EXPECT_EQ(Child<QListWidget>(&dialog, CMibQueryDlg::kValueListId)->count(), 0);
  Click(CMibQueryDlg::kApplyId);
  // The pointer was taken before this Apply, so the check also needs Apply to change the filter in
  // place and not to replace it.
  EXPECT_EQ(filter->Element(1)->attribute, 9u);
  EXPECT_TRUE(filter->Element(1)->values.empty());

  // Choosing values in the value dialog fills the list.
  dialog.runValuesDialog = [](atlas::CMibQueryFixedIntDlg &values) {
    for (const char *name : {"deprecated", "current"}) {
      // OnAdd moves the current row, so the value is made current first. Each move takes the row
      // out of the list, which is why rows are found by name and not by number.
      values.Available()->setCurrentItem(values.Available()->findItems(name, Qt::MatchExactly).front());
      values.OnAdd();
    }
    // Without accept the chosen rows would not be copied into the dialog's result.
    values.accept();
    return int(QDialog::Accepted);
  };
  Click(CMibQueryDlg::kValuesButtonId);
  EXPECT_EQ(Rows(Child<QListWidget>(&dialog, CMibQueryDlg::kValueListId)), QStringList({"deprecated", "current"}));
  EXPECT_TRUE(dialog.IsModified());
  Click(CMibQueryDlg::kApplyId);
  // In the status values "deprecated" is 4 and "current" is 5, stored in the order in which they
  // were added.
  EXPECT_EQ(filter->Element(1)->values, (std::vector<uint32_t>{4, 5}));

  // Showing the filter again restores every control.
  Click(CMibQueryDlg::kAddId);
  // Adding a filter moved the selection away, so making row 0 current again forces the controls to
  // be filled from the stored filter.
  Filters()->setCurrentItem(Filters()->topLevelItem(0));
  EXPECT_EQ(Box(CMibQueryDlg::kItemTypeId)->currentText(), "OBJECT-TYPE");
  EXPECT_EQ(Box(CMibQueryDlg::kSearchInId)->currentText(), "Status");
  EXPECT_EQ(Rows(Child<QListWidget>(&dialog, CMibQueryDlg::kValueListId)), QStringList({"deprecated", "current"}));
  // Filling the controls from a filter must not count as an edit, or each change of row would ask
  // whether to apply.
  EXPECT_FALSE(dialog.IsModified());
}

TEST_F(QueryDialogTest, ApplyQuestionOnlyAfterAnEdit) {
  Click(CMibQueryDlg::kAddId);
  Click(CMibQueryDlg::kAddId);
  Filters()->setCurrentItem(Filters()->topLevelItem(0));
  // Moving between rows without an edit must raise no question, which the next line checks before
  // the edited case begins.
  Filters()->setCurrentItem(Filters()->topLevelItem(1));
  EXPECT_TRUE(messages.texts.empty());

  // IDNO has to come first: it leaves the text empty, which the second round needs as its start.
  // After IDYES the filter would already hold "sys".
  for (int answer : {kx::qt::IDNO, kx::qt::IDYES}) {
    SCOPED_TRACE(answer);
    messages.texts.clear();
    messages.answers = {answer};
    Filters()->setCurrentItem(Filters()->topLevelItem(0));
    QTest::keyClicks(Child<QLineEdit>(&dialog, CMibQueryDlg::kValueEditId), "sys");
    EXPECT_TRUE(dialog.IsModified());
    // Leaving the edited row is what raises the question. The answer has to be queued before this
    // line.
    Filters()->setCurrentItem(Filters()->topLevelItem(1));
    ASSERT_EQ(messages.texts, std::vector<QString>{"Apply filter data changes?"});
    EXPECT_EQ(dialog.FilterOfRow(0)->Element(1)->text, answer == kx::qt::IDYES ? "sys" : "");
    EXPECT_FALSE(dialog.IsModified());
  }
}

// Saves a query, loads it back and then tries files that cannot be read or written, which must
// leave the loaded query alone.
TEST_F(QueryDialogTest, SaveAndLoadTheFilterFile) {
  Click(CMibQueryDlg::kAddId);
  Click(CMibQueryDlg::kAddId);
  Expression()->setText("$Filter_0 | !$Filter_1");
  const QString folder = QString::fromStdString(env.Path("filters").string());
  fs::create_directories(folder.toStdString());
  // The stored folder is where the file dialog starts, and the request is checked against it
  // below.
  app.WriteProfileString("Settings", "Filter Path", folder);
  kx::qt::FileDialogRequest asked;
  dialog.chooseFile = [&](const kx::qt::FileDialogRequest &request) {
    // The request is kept so that it can be checked after the click. Saving and loading share this
    // hook, so it always holds the latest one.
    asked = request;
    // The name is returned without its extension, so the file "mine.aqx" shows that saving adds
    // it.
    return folder + "/mine";
  };
  Click(CMibQueryDlg::kSaveId);
  EXPECT_TRUE(asked.save);
  EXPECT_EQ(asked.initialDir, folder);
  EXPECT_EQ(asked.defaultExt, "aqx");
  EXPECT_EQ(asked.filter, "Filter files (*.aqx)|*.aqx|All Files (*.*)|*.*|");
  // The file dialog is the one that asks before an existing file is replaced, so the flag has to
  // be in the request.
  EXPECT_TRUE(asked.flags & kx::qt::OFN_OVERWRITEPROMPT);
  ASSERT_TRUE(fs::exists(folder.toStdString() + "/mine.aqx"));
  EXPECT_TRUE(messages.texts.empty());

  // A name without extension is read with ".aqx".
  Click(CMibQueryDlg::kClearId);
  Click(CMibQueryDlg::kLoadId);
  EXPECT_FALSE(asked.save);
  EXPECT_EQ(Rows(Filters()), QStringList({"Filter_0", "Filter_1"}));
  EXPECT_EQ(Expression()->text(), "$Filter_0 | !$Filter_1");
  EXPECT_EQ(app.GetProfileString("Settings", "Filter Path"), folder);

  // Failures keep the query as it was.
  const std::string small = env.Path("small.aqx").string();
  // A run of plain characters does not have the form of a filter file, so it is refused for its
  // type and not for its length.
  std::ofstream(small) << std::string(128, 'x');
  std::string truncated;
  {
    std::ifstream in(folder.toStdString() + "/mine.aqx", std::ios::binary);
    truncated.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Cutting three bytes off the end leaves a file that starts well and fails late. Loading
  // therefore has to read to the end before it replaces the query, or the row check below would
  // fail.
  truncated.resize(truncated.size() - 3);
  std::ofstream(env.Path("cut.aqx"), std::ios::binary) << truncated;
  // For the first path the message names the file with ".aqx" added, because that is the file that
  // was looked for.
  const std::vector<std::pair<std::string, QString>> failures = {
      {env.Path("none").string(), QString::fromStdString(env.Path("none").string()) +
                                      ".aqx\nFile not found.\nPlease verify the correct file name was given."},
      {small, "Invalid file type."},
      {env.Path("cut.aqx").string(), "Error reading from file."},
  };
  for (const auto &[path, text] : failures) {
    messages.texts.clear();
    dialog.chooseFile = [path = path](const kx::qt::FileDialogRequest &) { return QString::fromStdString(path); };
    Click(CMibQueryDlg::kLoadId);
    EXPECT_EQ(messages.texts, std::vector<QString>{text});
    EXPECT_EQ(Rows(Filters()), QStringList({"Filter_0", "Filter_1"}));
    EXPECT_EQ(dialog.Query()->GetFilterCount(), 2);
  }
  messages.texts.clear();
  // The folder of this path does not exist, and saving must report that instead of creating it.
  dialog.chooseFile = [&](const kx::qt::FileDialogRequest &) { return folder + "/no/such/dir/x.aqx"; };
  Click(CMibQueryDlg::kSaveId);
  EXPECT_EQ(messages.texts, std::vector<QString>{"Error opening file for writing."});
}

TEST_F(QueryDialogTest, AFilterWithAShortChainShowsAndApplies) {
  // A file may give fewer than five elements: the controls show what is there.
  std::vector<std::unique_ptr<atlas::CMibQueryFilterData>> two;
  // Only the construct and one attribute are given. "Indexes" is a list attribute, so its part and
  // the value that would follow have no element in this chain.
  two.push_back(std::make_unique<atlas::CMibQueryFilterData>());
  two.push_back(std::make_unique<atlas::CMibQueryFilterData>());
  two[0]->itemType = 3;
  two[1]->attribute = 21;
  two[1]->valueKind = atlas::kValueList;
  CMibQueryFilterContainer query;
  auto *filter = new CMibQueryFilter(std::move(two));
  filter->SetName("short");
  ASSERT_TRUE(query.AddFilter(filter));
  query.expression = "$short";
  const std::string path = env.Path("short.aqx").string();
  std::string message;
  ASSERT_TRUE(atlas::SaveFilterFile(query, path, message));
  dialog.chooseFile = [&](const kx::qt::FileDialogRequest &) { return QString::fromStdString(path); };
  Click(CMibQueryDlg::kLoadId);
  ASSERT_EQ(Rows(Filters()), QStringList({"short"}));
  EXPECT_EQ(Box(CMibQueryDlg::kItemTypeId)->currentText(), "OBJECT-TYPE");
  EXPECT_EQ(Box(CMibQueryDlg::kSearchInId)->currentText(), "Indexes");
  // The parts on offer come from the attribute itself, so they appear even though the filter has
  // no element for them.
  EXPECT_EQ(Items(Box(CMibQueryDlg::kDetails1Id)), QStringList({"Name", "Implied"}));
  QTest::keyClicks(Child<QLineEdit>(&dialog, CMibQueryDlg::kValueEditId), "x");
  Click(CMibQueryDlg::kApplyId);
  // The typed text has no element to go to, and Apply must not lengthen the chain to make room for
  // it.
  EXPECT_EQ(dialog.FilterOfRow(0)->ElementCount(), 2);
  EXPECT_EQ(dialog.FilterOfRow(0)->Element(1)->attribute, 21u);
}

// ---- the selection dialogs

TEST_F(QueryDialogTest, ModulesDialogEditsTheCustomList) {
  // "NO-DB-MIB" has no database and must not be offered, and "IF-MIB-EXT" begins with the name of
  // another module, which shows up any match by prefix.
  shell.registered = {{"IF-MIB", "/db/IF-MIB.smidb"}, {"IF-MIB-EXT", "/db/ext.smidb"}, {"HOST-MIB", "/db/h"},
                      {"NO-DB-MIB", ""},                 {"TCP-MIB", "/db/tcp"}};
  shell.groups = {{"Interfaces", {"IF-MIB", "TCP-MIB", "NO-DB-MIB"}}};
  std::vector<std::string> list = {"IF-MIB", "SmiFile:/data/a.smidb"};
  atlas::CMibQueryMibModulesDlg modules(list);
  modules.show();
  // Registered modules with a database, not yet chosen.
  EXPECT_EQ(Rows(modules.Modules()), QStringList({"IF-MIB-EXT", "HOST-MIB", "TCP-MIB"}));
  EXPECT_EQ(Rows(modules.Groups()), QStringList({"Interfaces"}));
  EXPECT_EQ(Rows(modules.Chosen()), QStringList({"IF-MIB", "/data/a.smidb"}));
  EXPECT_FALSE(modules.Modules()->isHidden());
  EXPECT_TRUE(modules.Groups()->isHidden());

  // A group adds only its modules still listed, by exact name.
  modules.Tabs()->setCurrentIndex(1);
  // Changing the current tab sends the signal that the dialog listens to, so the lists swap
  // without a call to OnTabChanged here.
  EXPECT_TRUE(modules.Modules()->isHidden());
  modules.Groups()->topLevelItem(0)->setSelected(true);
  modules.OnAdd();
  // Of the group's three modules "IF-MIB" is already chosen and "NO-DB-MIB" was never offered, so
  // only "TCP-MIB" moves.
  EXPECT_EQ(Rows(modules.Chosen()), QStringList({"IF-MIB", "/data/a.smidb", "TCP-MIB"}));
  EXPECT_EQ(Rows(modules.Modules()), QStringList({"IF-MIB-EXT", "HOST-MIB"}));

  // "&<<" gives registered modules back and drops file rows.
  modules.Chosen()->topLevelItem(0)->setSelected(true);
  modules.Chosen()->topLevelItem(1)->setSelected(true);
  modules.OnRemove();
  EXPECT_EQ(Rows(modules.Chosen()), QStringList({"TCP-MIB"}));
  // "IF-MIB" comes back at the end of the list and not at the place it has among the registered
  // modules.
  EXPECT_EQ(Rows(modules.Modules()), QStringList({"IF-MIB-EXT", "HOST-MIB", "IF-MIB"}));

  // OnAdd reads from the list of the current tab, so the modules tab must be current again before
  // a module row can be added.
  modules.Tabs()->setCurrentIndex(0);
  modules.Modules()->topLevelItem(1)->setSelected(true);
  modules.OnAdd();
  // Replaces the file dialog that the constructor installed. The paths are taken as they are and
  // become rows marked as files.
  modules.chooseFiles = [] { return QStringList({"/data/x/one.smidb", "/data/x/two.smidb"}); };
  modules.OnAddFile();
  EXPECT_EQ(Rows(modules.Chosen()), QStringList({"TCP-MIB", "HOST-MIB", "/data/x/one.smidb", "/data/x/two.smidb"}));
  // Until this call the vector still holds its two original entries, since the handlers change
  // only the rows.
  modules.accept();
  EXPECT_EQ(list, (std::vector<std::string>{"TCP-MIB", "HOST-MIB", "SmiFile:/data/x/one.smidb",
                                            "SmiFile:/data/x/two.smidb"}));

  // Cancel leaves the list as it was.
  atlas::CMibQueryMibModulesDlg again(list);
  again.Chosen()->topLevelItem(0)->setSelected(true);
  again.OnRemove();
  again.reject();
  // Rejecting drops the rows together with the removal, so the vector keeps its four entries.
  EXPECT_EQ(list.size(), 4u);
}

// Checks that the modules button is offered only while the query searches a custom list, and that
// the selection dialog edits the query's own list.
TEST_F(QueryDialogTest, ModulesButtonWorksOnTheQuerysList) {
  shell.registered = {{"IF-MIB", "/db/IF-MIB.smidb"}};
  EXPECT_FALSE(Child<QPushButton>(&dialog, CMibQueryDlg::kModulesButtonId)->isEnabled());
  QTest::mouseClick(Child<QWidget>(&dialog, CMibQueryDlg::kCustomId), Qt::LeftButton);
  EXPECT_TRUE(Child<QPushButton>(&dialog, CMibQueryDlg::kModulesButtonId)->isEnabled());
  // The hook stands in for running the dialog, so it has to do what a user would: select, add and
  // accept.
  dialog.runModulesDialog = [](atlas::CMibQueryMibModulesDlg &modules) {
    modules.Modules()->topLevelItem(0)->setSelected(true);
    modules.OnAdd();
    modules.accept();
    return int(QDialog::Accepted);
  };
  Click(CMibQueryDlg::kModulesButtonId);
  // No filter was added in this test, so choosing modules alone is enough to bring a query into
  // being.
  ASSERT_NE(dialog.Query(), nullptr);
  EXPECT_EQ(dialog.Query()->modules, std::vector<std::string>{"IF-MIB"});
  EXPECT_EQ(dialog.Query()->scope, CMibQueryFilterContainer::kCustom);
  dialog.UseRegisteredModules();
  EXPECT_EQ(dialog.Query()->scope, CMibQueryFilterContainer::kRegistered);
  EXPECT_FALSE(Child<QPushButton>(&dialog, CMibQueryDlg::kModulesButtonId)->isEnabled());
  // The result tells whether a list was taken and is no count: an empty list gives 0, and the two
  // entries in the next line give 1.
  EXPECT_EQ(dialog.UseListedModules({}), 0);
  EXPECT_EQ(dialog.UseListedModules({"A-MIB", "SmiFile:/x.smidb"}), 1);
  EXPECT_EQ(dialog.Query()->modules, (std::vector<std::string>{"A-MIB", "SmiFile:/x.smidb"}));
  EXPECT_TRUE(Child<QPushButton>(&dialog, CMibQueryDlg::kModulesButtonId)->isEnabled());
}

TEST(QueryValueDialog, ListsTheValuesNotChosenInOrder) {
  atlas::CMibQueryFixedIntDlg values(9, atlas::QueryValueSet(9), {5});
  // The available values keep the order of the set passed in, with the selected value 5,
  // "current", left out.
  EXPECT_EQ(Rows(values.Available()), QStringList({"mandatory", "optional", "obsolete", "deprecated"}));
  EXPECT_EQ(Rows(values.Selected()), QStringList({"current"}));
  values.Selected()->setCurrentRow(0);
  // "current" goes to the end of the available list, so row 1 is still "optional", with the value
  // 2, when it is added next.
  values.OnRemove();
  values.Available()->setCurrentRow(1);
  values.OnAdd();
  values.accept();
  EXPECT_EQ(values.Selection(), std::vector<uint32_t>{2});
  // The candidates are now the four values left over: 2 has gone, and 5 stands at the end where it
  // was put back.
  EXPECT_EQ(values.Candidates(), (std::vector<uint32_t>{1, 3, 4, 5}));

  atlas::CMibQueryFixedIntDlg structure(atlas::AttrStructure, atlas::QueryValueSet(atlas::AttrStructure), {});
  // With nothing selected the whole set is listed in its own order, under the names of this
  // attribute and not those of the status values.
  EXPECT_EQ(Rows(structure.Available()), QStringList({"columnar", "scalar", "table", "row"}));
}

}  // namespace
