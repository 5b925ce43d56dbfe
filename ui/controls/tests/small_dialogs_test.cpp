// The folder browser, the group name prompt and the line number prompt.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "kxui/FolderDialog.h"
#include "kxui/GotoLineDlg.h"
#include "kxui/GroupNameDlg.h"
#include "testsupport/temp_env.h"

namespace {

using namespace kx::ui;

// Runs ACT on the browser once it is open.
int RunFolderDialog(CFolderDialog &dialog, const std::function<void(QFileDialog &)> &act) {
  // Queued before DoModal, which blocks: the zero timer fires once the dialog's own event loop
  // runs. The action has to close the browser, or DoModal does not return.
  QTimer::singleShot(0, [&] {
    ASSERT_NE(dialog.Browser(), nullptr);
    act(*dialog.Browser());
  });
  return dialog.DoModal();
}

TEST(FolderDialog, SelectsTheStartFolderAndAnswersByButton) {
  kxtest::TempEnvironment env;
  const QString start = QString::fromStdString(env.Path("mibs/sources").string());
  QDir().mkpath(start);
  {
    CFolderDialog dialog(QStringLiteral("Please select folder."), start, nullptr,
                         CFolderDialog::kFileSystemOnly | CFolderDialog::kNewDialogStyle);
    QStringList selected;
    QString title;
    // The selection and the title are copied while the browser is open, before reject ends it.
    // After a cancel the folder stays empty even though the start folder was selected.
    EXPECT_EQ(RunFolderDialog(dialog,
                              [&](QFileDialog &browser) {
                                selected = browser.selectedFiles();
                                title = browser.windowTitle();
                                browser.reject();
                              }),
              CFolderDialog::kCancelled);
    EXPECT_EQ(title, "Please select folder.");
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(QDir(selected.front()), QDir(start));
    EXPECT_TRUE(dialog.Folder().isEmpty());
  }
  {
    CFolderDialog dialog(QStringLiteral("Select Location"), start, nullptr, 0x41);
    // accept is protected in QFileDialog but public in QDialog. The call is virtual, so the cast
    // still runs the file dialog's own version.
    EXPECT_EQ(RunFolderDialog(dialog, [](QFileDialog &browser) { static_cast<QDialog &>(browser).accept(); }),
              CFolderDialog::kChosen);
    EXPECT_EQ(QDir(dialog.Folder()), QDir(start));
  }
}

TEST(GroupNameDlg, ListsEachGroupOnceSortedAndAnswersTheTextAsTyped) {
  // Five names with two repeats leave three. The order ignores case: by character code "agents"
  // would come after "Routers".
  CGroupNameDlg dialog(QStringLiteral("Group name:"), {"Routers", "agents", "Hosts", "Routers", "agents"});
  EXPECT_EQ(dialog.windowTitle(), "Group Name");
  QComboBox *box = dialog.NameBox();
  ASSERT_EQ(box->count(), 3);
  EXPECT_EQ(box->itemText(1), "Hosts");
  EXPECT_EQ(box->itemText(0), "agents");
  EXPECT_EQ(box->itemText(2), "Routers");
  dialog.show();
  box->setEditText(QStringLiteral("  New Group "));
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.Name(), "  New Group ") << "neither trimmed nor tested";
}

TEST(GotoLineDlg, ExchangesTheLineNumberAndTakesDigitsOnly) {
  CGotoLineDlg dialog(QStringLiteral("Goto"));
  EXPECT_EQ(dialog.windowTitle(), "Goto");
  EXPECT_EQ(dialog.m_nLine, 0);
  // The member is copied into the field when the dialog is shown and read back on accept, so it
  // has to be set before show.
  dialog.m_nLine = 12;
  dialog.show();
  EXPECT_EQ(dialog.LineBox()->text(), "12");
  dialog.LineBox()->clear();
  // The letter and the minus sign are dropped as they are typed, which leaves 42.
  QTest::keyClicks(dialog.LineBox(), "4x2-");
  EXPECT_EQ(dialog.LineBox()->text(), "42");
  dialog.accept();
  EXPECT_EQ(dialog.m_nLine, 42);
  // An emptied field is no number: OK leaves the dialog open.
  CGotoLineDlg again(QStringLiteral("Go To"));
  // A refused accept must not write the member, so the 7 set here survives the emptied field.
  again.m_nLine = 7;
  again.show();
  again.LineBox()->clear();
  again.accept();
  EXPECT_TRUE(again.isVisible());
  EXPECT_EQ(again.m_nLine, 7);
}

}  // namespace
