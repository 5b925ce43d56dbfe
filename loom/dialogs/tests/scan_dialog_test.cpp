// The scan and batch-compile dialog: its three modes, the folder history,
// the browse button, the overwrite rule, Default, Cancel and resizing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "loomcompiling/BuildSettings.h"
#include "loomdialogs/ScanSourceDlg.h"
#include "testsupport/temp_env.h"

namespace {

using loom::Control;
using loom::CProfile;
using loom::CScanSourceDlg;
using loom::FindControl;

// Fixture for the dialog tests: a test opens the dialog on its own profile, drives it through
// control ids and then reads back what reached the profile. env_ is declared before profile_, so
// it is constructed first and destroyed last; keep that order.
class ScanDialogTest : public ::testing::Test {
 protected:
  // Uses show(), not exec(), so control returns at once and the test can work the controls itself.
  // The checks on isVisible() depend on it, since a child counts as visible only when its window
  // is shown. The caller owns the dialog.
  std::unique_ptr<CScanSourceDlg> Open(int mode) {
    auto dialog = std::make_unique<CScanSourceDlg>(
        nullptr, mode, profile_, loom::ScanFolders{"/src-folder", "/db-folder", "/program"});
    dialog->show();
    return dialog;
  }
  QComboBox *Folder(CScanSourceDlg &dialog) { return Control<QComboBox>(&dialog, 1055); }
  QCheckBox *Check(CScanSourceDlg &dialog, int id) { return Control<QCheckBox>(&dialog, id); }
  std::string Setting(const char *key) { return profile_.GetString(loom::kSettingsSection, key, "<none>"); }

  kxtest::TempEnvironment env_;
  CProfile profile_;
};

// The three cases share one profile and run in order, so each later mode opens on what the earlier
// ones stored.
TEST_F(ScanDialogTest, EachModeShowsItsControlsAndStoresItsValues) {
  struct Case {
    int mode;
    const char *title;
    std::vector<int> shown, hidden;
    std::vector<std::pair<const char *, int>> ints;  // values written after ticking every shown box
    const char *pathKey;
  };
  const Case cases[] = {
      {1,
       "Batch Compile",
       {1052, 1051, 1063, 1001, 1125},
       {1047, 1050},
       {{"BatchCompileDisplayAllMibModules", 1},
        {"BatchCompileIncludeSubfolders", 1},
        {"BatchCompileUseCompilerMode", 1},
        {"BatchCompileStopAfterFirstError", 1}},
       "BatchCompilePath"},
      {2,
       "Scan For Source Files",
       {1052, 1047, 1050, 1063},
       {1051, 1001, 1125},
       {{"ScanSourceFilesIncludeSubfolders", 1},
        {"ScanSourceFilesRegisterFiles", 1},
        {"ScanSourceFilesOverwriteRegistry", 1}},
       "ScanSourceFilesPath"},
      {3,
       "Scan For Database Files",
       {1052, 1047, 1050, 1063},
       {1051, 1001, 1125},
       {{"ScanDatabaseFilesIncludeSubfolders", 1},
        {"ScanDatabaseFilesRegisterFiles", 1},
        {"ScanDatabaseFilesOverwriteRegistry", 1}},
       "ScanDatabaseFilesPath"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.title);
    auto dialog = Open(c.mode);
    EXPECT_EQ(dialog->windowTitle().toStdString(), c.title);
    // Hidden controls still exist in the dialog, which is why the checks below can read 1047 and
    // 1001 in modes that do not show them.
    for (int id : c.shown) EXPECT_TRUE(FindControl(dialog.get(), id)->isVisible()) << id;
    for (int id : c.hidden) EXPECT_FALSE(FindControl(dialog.get(), id)->isVisible()) << id;
    // The construction values: register on, compiler mode on, the rest off.
    EXPECT_TRUE(Check(*dialog, 1047)->isChecked());
    EXPECT_TRUE(Check(*dialog, 1001)->isChecked());
    EXPECT_FALSE(Check(*dialog, 1063)->isChecked());
    // From the second case on, the shared history already holds "/mibs", yet that alone must not
    // fill the folder box and enable OK.
    EXPECT_FALSE(FindControl(dialog.get(), loom::kIdOk)->isEnabled());  // no folder yet
    // click() toggles, so boxes that are already on are left alone. The null test skips a shown id
    // that is not a check box. 1047 and 1001 start ticked, so the boxes that depend on them are
    // enabled and take the click.
    for (int id : c.shown)
      if (auto *box = Check(*dialog, id); box && !box->isChecked()) box->click();
    QTest::keyClicks(Folder(*dialog)->lineEdit(), "/mibs");
    EXPECT_TRUE(FindControl(dialog.get(), loom::kIdOk)->isEnabled());
    QTest::mouseClick(Control<QPushButton>(dialog.get(), loom::kIdOk), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(Setting(c.pathKey), "/mibs");
    // The default of -1 can never equal an expected value, so a key that was not written fails
    // here.
    for (const auto &[key, value] : c.ints)
      EXPECT_EQ(profile_.GetInt(loom::kSettingsSection, key, -1), value) << key;
    // Values of another mode are not written.
    if (c.mode == 1) {
      // Holds only because mode 1 is the first case: mode 2 writes this key to the same profile
      // later.
      EXPECT_EQ(Setting("ScanSourceFilesRegisterFiles"), "<none>");
    }
    // The next opening shows the stored values.
    auto again = Open(c.mode);
    EXPECT_EQ(Folder(*again)->currentText(), "/mibs");
    // This box starts off when nothing is stored, so finding it ticked shows that the value came
    // from the profile.
    EXPECT_TRUE(Check(*again, 1063)->isChecked());
  }
}

// Eleven accepted folders go into a history of ten, so the oldest drops out. A new dialog is
// opened each round and must build on the history that the round before wrote.
TEST_F(ScanDialogTest, HistoryKeepsTenFoldersNewestFirst) {
  for (int i = 1; i <= 11; ++i) {
    auto dialog = Open(2);
    Folder(*dialog)->setEditText(QStringLiteral("/folder%1").arg(i));
    dialog->accept();
  }
  // Key i holds folder 11 - i: key 0 is "/folder11", key 9 is "/folder2", and "/folder1" is gone.
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(profile_.GetString(loom::kScanHistorySection, std::to_string(i), ""),
              "/folder" + std::to_string(11 - i));
  EXPECT_EQ(profile_.GetString(loom::kScanHistorySection, "10", "<none>"), "<none>");
  // The list is shared by the modes; a folder already in it stays where it is.
  auto dialog = Open(3);
  EXPECT_EQ(Folder(*dialog)->count(), 10);
  EXPECT_EQ(Folder(*dialog)->itemText(0), "/folder11");
  // "/folder5" sits at key 6 (11 - 5). Accepting it again must not move it to the front, so key 0
  // is still "/folder11".
  Folder(*dialog)->setEditText(QStringLiteral("/folder5"));
  dialog->accept();
  EXPECT_EQ(profile_.GetString(loom::kScanHistorySection, "0", ""), "/folder11");
}

TEST_F(ScanDialogTest, BrowseEndsTheFolderWithTheModesMask) {
  QString askedStart, askedTitle;
  // The chooser stays installed beyond this statement and captures locals by reference, so it has
  // to be replaced before the test returns.
  loom::SetFolderChooser([&](QWidget *, const QString &title, const QString &start) {
    askedTitle = title;
    askedStart = start;
    return QStringLiteral("/chosen/mibs");
  });
  for (const auto &[mode, text] : {std::pair{1, "/chosen/mibs/*.*"}, std::pair{2, "/chosen/mibs/*.*"},
                                   std::pair{3, "/chosen/mibs/*.smidb"}}) {
    auto dialog = Open(mode);
    // An empty box makes sure that the text found afterwards comes from the chooser.
    Folder(*dialog)->setEditText(QString());
    QTest::mouseClick(Control<QPushButton>(dialog.get(), 1046), Qt::LeftButton);
    EXPECT_EQ(Folder(*dialog)->currentText().toStdString(), text);
    EXPECT_EQ(askedTitle, "Please select folder.");
    EXPECT_TRUE(FindControl(dialog.get(), loom::kIdOk)->isEnabled());
  }
  // None of these dialogs was accepted, so browsing itself stores the folder, and it does so
  // without the mask.
  EXPECT_EQ(Setting("Browse Scan Path"), "/chosen/mibs");
  // The stored folder is the next start when the folder box names nothing that exists.
  loom::SetFolderChooser([&](QWidget *, const QString &, const QString &start) {
    askedStart = start;
    // A null string stands for a cancelled choice.
    return QString();
  });
  auto dialog = Open(2);
  Folder(*dialog)->setEditText(QStringLiteral("/typed"));
  QTest::mouseClick(Control<QPushButton>(dialog.get(), 1046), Qt::LeftButton);
  EXPECT_EQ(askedStart, "/program");                    // "/chosen/mibs" does not exist
  EXPECT_EQ(Folder(*dialog)->currentText(), "/typed");  // a cancelled choice changes nothing
  // Drops the lambda that refers to askedStart before that variable goes out of scope.
  loom::SetFolderChooser({});
}

// Starts from a stored pair that the rule forbids, overwrite on with register off. Opening must
// clear the overwrite box as well as disable it, and so must unticking register later.
TEST_F(ScanDialogTest, OverwriteFollowsRegisterFiles) {
  (void)profile_.WriteInt(loom::kSettingsSection, "ScanDatabaseFilesRegisterFiles", 0);
  (void)profile_.WriteInt(loom::kSettingsSection, "ScanDatabaseFilesOverwriteRegistry", 1);
  auto dialog = Open(3);
  EXPECT_FALSE(Check(*dialog, 1050)->isEnabled());
  EXPECT_FALSE(Check(*dialog, 1050)->isChecked());
  Check(*dialog, 1047)->click();
  EXPECT_TRUE(Check(*dialog, 1050)->isEnabled());
  Check(*dialog, 1050)->click();
  Check(*dialog, 1047)->click();
  EXPECT_FALSE(Check(*dialog, 1050)->isEnabled());
  EXPECT_FALSE(Check(*dialog, 1050)->isChecked());
  // In mode 1 the stop box follows the compiler-mode box.
  auto batch = Open(1);
  // Nothing is stored for mode 1 here, so the compiler-mode box has its starting value, on, and
  // the stop box is enabled.
  EXPECT_TRUE(Check(*batch, 1125)->isEnabled());
  Check(*batch, 1001)->click();
  EXPECT_FALSE(Check(*batch, 1125)->isEnabled());
}

TEST_F(ScanDialogTest, DefaultResetsTheModesBoxesAndLeavesFolderAndHistory) {
  (void)profile_.WriteString(loom::kScanHistorySection, "0", "/old");
  for (int mode : {1, 2, 3}) {
    SCOPED_TRACE(mode);
    auto dialog = Open(mode);
    Folder(*dialog)->setEditText(QStringLiteral("/kept"));
    // Puts the boxes in the opposite of their starting state. setChecked() also works on hidden
    // and disabled boxes, unlike click(). With 1047 and 1001 off, the boxes that depend on them
    // are disabled, so the isEnabled() checks below show that Default enables them again.
    for (int id : {1047, 1050, 1051, 1063, 1125}) Check(*dialog, id)->setChecked(id != 1047);
    Check(*dialog, 1001)->setChecked(false);
    QTest::mouseClick(Control<QPushButton>(dialog.get(), 1137), Qt::LeftButton);
    EXPECT_EQ(Folder(*dialog)->currentText(), "/kept");
    // The one entry is the stored "/old"; "/kept" was only typed and never accepted.
    EXPECT_EQ(Folder(*dialog)->count(), 1);
    EXPECT_FALSE(Check(*dialog, 1063)->isChecked());
    if (mode == 1) {
      EXPECT_FALSE(Check(*dialog, 1051)->isChecked());
      EXPECT_TRUE(Check(*dialog, 1001)->isChecked());
      EXPECT_FALSE(Check(*dialog, 1125)->isChecked());
      EXPECT_TRUE(Check(*dialog, 1125)->isEnabled());
    } else {
      EXPECT_TRUE(Check(*dialog, 1047)->isChecked());
      EXPECT_FALSE(Check(*dialog, 1050)->isChecked());
      EXPECT_TRUE(Check(*dialog, 1050)->isEnabled());
    }
  }
}

TEST_F(ScanDialogTest, CancelWritesNothing) {
  auto dialog = Open(2);
  Folder(*dialog)->setEditText(QStringLiteral("/mibs"));
  Check(*dialog, 1063)->setChecked(true);
  QTest::mouseClick(Control<QPushButton>(dialog.get(), loom::kIdCancel), Qt::LeftButton);
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  // Testing for whole sections also catches a write made while opening the dialog, not just one
  // made by Cancel.
  EXPECT_FALSE(profile_.SectionExists(loom::kSettingsSection));
  EXPECT_FALSE(profile_.SectionExists(loom::kScanHistorySection));
}

TEST_F(ScanDialogTest, ControlsFollowTheEdgesDownToTheSmallestSize) {
  auto dialog = Open(2);
  EXPECT_EQ(dialog->minimumSize(), QSize(350, 200));
  const QRect folder = FindControl(dialog.get(), 1055)->geometry();
  const QRect ok = FindControl(dialog.get(), loom::kIdOk)->geometry();
  const QRect def = FindControl(dialog.get(), 1137)->geometry();
  const QRect check = FindControl(dialog.get(), 1047)->geometry();
  const QRect label = FindControl(dialog.get(), 1146)->geometry();
  const QRect group = FindControl(dialog.get(), 1052)->geometry();
  dialog->resize(dialog->width() + 100, dialog->height() + 60);
  QApplication::processEvents();
  // adjusted() moves only the right edge here, so the control grows by 100 and stays in place;
  // translated() below moves a control without resizing it.
  EXPECT_EQ(FindControl(dialog.get(), 1055)->geometry(), folder.adjusted(0, 0, 100, 0));
  EXPECT_EQ(FindControl(dialog.get(), loom::kIdOk)->geometry(), ok.translated(100, 60));
  EXPECT_EQ(FindControl(dialog.get(), 1137)->geometry(), def.translated(0, 60));
  EXPECT_EQ(FindControl(dialog.get(), 1052)->geometry(), group.adjusted(0, 0, 100, 60));
  EXPECT_EQ(FindControl(dialog.get(), 1047)->geometry(), check);
  EXPECT_EQ(FindControl(dialog.get(), 1146)->geometry(), label);
  // The request is below the minimum of 350 by 200, so the dialog has to stop there.
  dialog->resize(100, 50);
  QApplication::processEvents();
  EXPECT_GE(dialog->width(), 350);
  EXPECT_GE(dialog->height(), 200);
  // Fitted to its contents it takes its mode's size again (the controls sit
  // inside it), not a large empty box.
  dialog->adjustSize();
  QApplication::processEvents();
  EXPECT_EQ(dialog->size(), QSize(414, 200));
  // QRect::right() is the last column inside the rectangle. In a width of 414 the columns run from
  // 0 to 413, so 403 leaves ten free columns beside the button.
  EXPECT_EQ(FindControl(dialog.get(), loom::kIdCancel)->geometry().right(), 403);
}

}  // namespace
