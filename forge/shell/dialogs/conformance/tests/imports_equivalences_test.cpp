// The IMPORTS equivalences dialogs over the frame's table: the built-in
// rows, Default and Cancel, the row dialog's refusals, edits handed over at
// OK and stored in row order, and the conversion's lookup.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "dialog_driver.h"
#include "forgeconformance/ImportsEquDialogs.h"
#include "forgetree/ImportEquivalences.h"
#include "kxqt/TaskDialog.h"
#include "testsupport/temp_env.h"

namespace forge::conformance {
namespace {

// Works the equivalences dialogs through their real buttons and compares what the list shows, what
// the table holds and what a second table loads from the registry. The dialog edits rows of its
// own, and the table changes only at OK. The row dialog is modal, so NextRow must set its watcher
// before Add or Edit is clicked; the click returns once the watcher has closed the dialog. Items
// and ShownItems reduce both sides to item names in row order, which makes them directly
// comparable.
std::vector<std::string> Items(const std::vector<CImportEquData> &rows) {
  std::vector<std::string> items;
  for (const CImportEquData &row : rows) items.push_back(row.itemName);
  return items;
}

std::vector<std::string> ShownItems(const CImportsEquDlg &dialog) {
  std::vector<std::string> items;
  for (int i = 0; i < dialog.List()->topLevelItemCount(); ++i)
    items.push_back(dialog.List()->topLevelItem(i)->text(0).toStdString());
  return items;
}

// Clearing first leaves exactly one row selected, whatever was selected before.
void Select(QTreeWidget *list, int row) {
  list->clearSelection();
  list->topLevelItem(row)->setSelected(true);
}

// Fills the next row dialog; the box it shows instead, if any, is recorded.
void NextRow(const CImportEquData &data, QString *told = nullptr) {
  // The row is captured by value because the watcher runs after NextRow has returned, when a
  // temporary argument is already gone.
  kxtest::WhenModalShown([data, told](QWidget *window) {
    auto *details = dynamic_cast<CImportEquEditDlg *>(window);
    // ASSERT leaves only this callback, not the test that set it.
    ASSERT_NE(details, nullptr);
    details->ItemEdit()->setText(QString::fromStdString(data.itemName));
    details->SmiV1Edit()->setText(QString::fromStdString(data.smiV1Module));
    details->SmiV2Edit()->setText(QString::fromStdString(data.smiV2Module));
    details->AlternateEdit()->setText(QString::fromStdString(data.alternateItemName));
    // Only a message box answers this watcher; it lapses when none comes.
    if (told != nullptr)
      kxtest::WhenShown(
          []() -> QWidget * { return dynamic_cast<kx::qt::TaskDialog *>(QApplication::activeModalWidget()); },
          [told, details](QWidget *box) {
            // The static cast holds because the finder above returns only what a dynamic_cast to
            // the same type accepted.
            auto *task = static_cast<kx::qt::TaskDialog *>(box);
            *told = task->Spec().title + QStringLiteral(": ") + task->Spec().content;
            // The box lies over the row dialog and is closed first; then the row dialog goes too,
            // so that the Add click can return.
            task->reject();
            details->reject();
          },
          2000);
    // The box opens inside accept, which does not return while the box is up. Its watcher
    // therefore has to be set before this call.
    details->accept();
  });
}

TEST(ImportsEquDialog, ShowsTheTableAndDefaultThenCancelChangesNothing) {
  ImportEquivalences table;
  // The alternate name "Text" marks this row, so that it can be told from the built-in
  // DisplayString row after Default and Cancel.
  table.SetEntries({{"RFC1213-MIB", "SNMPv2-TC", "DisplayString", "Text"}});
  CImportsEquDlg dialog(table);
  EXPECT_EQ(ShownItems(dialog), (std::vector<std::string>{"DisplayString"}));
  EXPECT_EQ(dialog.List()->topLevelItem(0)->text(3), QStringLiteral("Text"));
  EXPECT_TRUE(dialog.AddButton()->isEnabled());
  EXPECT_FALSE(dialog.EditButton()->isEnabled());
  EXPECT_FALSE(dialog.RemoveButton()->isEnabled());
  QStringList headers;
  for (int i = 0; i < 4; ++i) headers << dialog.List()->headerItem()->text(i);
  EXPECT_EQ(headers, (QStringList{"Item", "SMIv1 MIB", "SMIv2 MIB", "Alternate Item"}));

  dialog.DefaultButton()->click();
  const std::vector<std::string> shown = ShownItems(dialog);
  // The rows are indexed below, so a wrong count has to stop the test here.
  ASSERT_EQ(shown.size(), 27u);
  EXPECT_EQ(shown[5], "mgmt");
  // The built-in table names "mgmt" twice, so an item name does not identify a row.
  EXPECT_EQ(shown[9], "mgmt");
  EXPECT_EQ(shown[11], "DisplayString");
  EXPECT_EQ(dialog.List()->topLevelItem(13)->text(1), QString());
  EXPECT_EQ(dialog.List()->topLevelItem(13)->text(2), QStringLiteral("SNMPv2-TC"));
  EXPECT_TRUE(dialog.IsModified());
  dialog.reject();
  EXPECT_EQ(Items(table.Entries()), (std::vector<std::string>{"DisplayString"}));
  ASSERT_NE(table.Find("DisplayString"), nullptr);
  EXPECT_EQ(table.Find("DisplayString")->alternateItemName, "Text");
}

// A row needs an item name and at least one of the two modules; the alternate name is optional. In
// the cases the fields stand as SMIv1 module, SMIv2 module, item, alternate item, so the third one
// gives a module without an item and is refused.
TEST(ImportsEquDialog, TheRowDialogRefusesAnItemWithoutAModule) {
  struct Case {
    CImportEquData data;
    bool accepted;
  } cases[] = {
      {{"", "", "TruthValue", ""}, false},
      {{"", "", "", ""}, false},
      {{"SNMPv2-TC", "", "", ""}, false},
      {{"", "SNMPv2-TC", "TruthValue", ""}, true},
      {{"RFC1155-SMI", "", "Counter", "Counter32"}, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.data.itemName + "/" + c.data.smiV1Module + "/" + c.data.smiV2Module);
    ImportEquivalences table;
    CImportsEquDlg dialog(table);
    // A refusal is a message box over the row dialog; an accepted row shows none.
    QString told;
    NextRow(c.data, c.accepted ? nullptr : &told);
    dialog.AddButton()->click();
    // The recorded text is the box's title, a colon and its content. An accepted row leaves the
    // string null, which compares equal to an empty one.
    EXPECT_EQ(told, c.accepted ? QString() : QStringLiteral("Forge: Invalid data"));
    EXPECT_EQ(ShownItems(dialog).size(), c.accepted ? 1u : 0u);
  }
}

TEST(ImportsEquDialog, EditsReachTheTableAtOkAndAreStoredInRowOrder) {
  kxtest::TempEnvironment env;
  const CRegistry registry(HKEY_CURRENT_USER);
  const std::string key = "software\\Korinex\\Forge\\1.5\\ImportsEqu";
  ImportEquivalences table;
  table.Load(registry, key);
  // With nothing saved under the key, Load gives the built-in rows; the counts below start from
  // these 27.
  ASSERT_EQ(table.Entries().size(), 27u);
  {
    CImportsEquDlg dialog(table);
    // Past the 27 built-in rows: twelve more, the last naming an earlier item again.
    for (int i = 1; i <= 11; ++i) {
      NextRow({"", "X-MIB", "item" + std::to_string(i), ""});
      dialog.AddButton()->click();
    }
    NextRow({"", "OTHER-TC", "TruthValue", "Truth"});
    dialog.AddButton()->click();
    Select(dialog.List(), 0);
    NextRow({"RFC1155-SMI", "SNMPv2-SMI", "iso", "isoNode"});
    dialog.EditButton()->click();
    // Row 1 goes after row 0 was edited in place, so the former row 2, "dod", moves up to index 1.
    Select(dialog.List(), 1);
    dialog.RemoveButton()->click();
    EXPECT_EQ(table.Entries().size(), 27u);  // nothing before OK
    dialog.accept();
    EXPECT_TRUE(dialog.IsModified());
  }
  // 27 built-in rows, 12 added and 1 removed make 38.
  ASSERT_EQ(table.Entries().size(), 38u);
  EXPECT_EQ(table.Entries()[0].alternateItemName, "isoNode");
  EXPECT_EQ(table.Entries()[1].itemName, "dod");
  // A later row of the same item wins the lookup.
  ASSERT_NE(table.Find("TruthValue"), nullptr);
  EXPECT_EQ(table.Find("TruthValue")->smiV2Module, "OTHER-TC");
  EXPECT_EQ(ConversionEquivalences(table.Entries()).at("TruthValue").alternateItemName, "Truth");

  ASSERT_TRUE(table.Save(registry, key));
  ImportEquivalences restarted;
  restarted.Load(registry, key);
  // Comparing the whole list also catches rows that come back in text order, where 10 sorts before
  // 2.
  EXPECT_EQ(Items(restarted.Entries()), Items(table.Entries()));
  // item11 was added at index 37 and moved to 36 when row 1 was removed; the second TruthValue row
  // follows it as the last.
  EXPECT_EQ(restarted.Entries()[36].itemName, "item11");
}

}  // namespace
}  // namespace forge::conformance
