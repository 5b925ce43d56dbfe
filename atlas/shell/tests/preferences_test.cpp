// Atlas's preference pages driven through their controls, each saved value
// checked where the program reads it: the help window's file, the tip at
// start, the exporters' profile, the export settings dialog's location and
// the RFC extraction's file names.
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <cstdlib>
#include <fstream>

#include "atlas_shell_fixture.h"
#include "atlascommon/ExportHelpers.h"
#include "atlascustomrepui/CustomPaperSizeDlg.h"
#include "atlasjobs/ExportSettingsDlg.h"
#include "atlasrfc/Rfc2Smi.h"
#include "atlasshell/MainCommands.h"
#include "atlasshell/PrefPages.h"
#include "atlasshell/PrefRules.h"
#include "dialog_driver.h"
#include "editor/TipDlg.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/Profile.h"
#include "kxqt/TaskDialog.h"

namespace {

using atlastest::AtlasShellTest;
using namespace atlas;
namespace fs = std::filesystem;

// Fixture for the preference tests: it starts the program in a test environment and fills a
// context, from which several tests build a page directly with no sheet around it. Other tests
// reach the same pages through the program's menu command, so both routes meet in the one profile
// that app_ holds.
class PreferencesTest : public AtlasShellTest {
 protected:
  // Start() has to come first, because the profile and the exports folder are both taken from
  // app_. The context keeps the address of the program's own profile, so whatever a page saves can
  // be read back through app_.
  void SetUp() override {
    Start();
    context_.profile = &app_->GetProfile();
    context_.programFile = QString::fromStdString(env_.Path("install/bin/atlas").string());
    context_.exportsFolder = app_->ExportsFolder();
  }
  // Creates a real one-byte file, with its parent folders, for settings that are kept when their
  // path exists and replaced by a default when it does not.
  QString Touch(const std::string &name) {
    const fs::path path = env_.Path(name);
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
    return QString::fromStdString(path.string());
  }
  QString Folder(const std::string &name) {
    const fs::path path = env_.Path(name);
    fs::create_directories(path);
    return QString::fromStdString(path.string());
  }
  // The fallback of -100 is a number no test here stores, so getting it back shows that the value
  // was never written, as opposed to written as 0.
  int Setting(const char *value, int fallback = -100) {
    return app_->GetProfileInt("Settings", value, fallback);
  }
  PreferencesContext context_;
};

// Reads the colour the swatch is painted with, from its palette's Window role. Colour() gives the
// page's number instead, and the tests compare both so the two cannot drift apart.
QColor SwatchColour(CPrefTab1Dlg &page, int index) {
  return page.Swatch(index)->palette().color(QPalette::Window);
}

TEST_F(PreferencesTest, SheetFromTheMenuAppliesTheGeneralPageAtOnce) {
  // The defaults follow from where the program file lies: install/bin/atlas gives the documents in
  // install/Doc, one level up, and loom beside the program itself.
  const GeneralPaths defaults = DefaultGeneralPaths(context_.programFile);
  EXPECT_EQ(defaults.help, QString::fromStdString(env_.Path("install/Doc/atlas.html").string()));
  EXPECT_EQ(defaults.manual, QString::fromStdString(env_.Path("install/Doc/Atlas.pdf").string()));
  EXPECT_EQ(defaults.program, QString::fromStdString(env_.Path("install/bin/loom").string()));
  ASSERT_TRUE(app_->WriteProfileString("Settings", "Help Path", "/nowhere/missing.html"));
  const QString anvil = Touch("tools/anvil-stand-in");
  ASSERT_TRUE(app_->WriteProfileString("Settings", "Anvil Path", anvil));
  ASSERT_TRUE(app_->WriteProfileInt("Settings", "EnableModernTheme", 0));
  const QString help = Touch("help/other.html");

  QStringList tabs;
  bool driven = false;
  // The handler is set before the command runs, because ExecuteCommand does not return until the
  // modal sheet is closed. Everything inside therefore runs while line-by-line control is still
  // held by that call.
  kxtest::WhenModalShown([&](QWidget *window) {
    auto *sheet = dynamic_cast<CAtlasPreferencesSheet *>(window);
    if (!sheet) return;
    EXPECT_EQ(sheet->windowTitle(), "Preferences");
    for (int i = 0; i < sheet->GetPageCount(); ++i) tabs << sheet->GetPage(i)->Caption();
    // The Apply button may be absent or present but disabled; both mean that opening the sheet has
    // left nothing to save.
    EXPECT_FALSE(sheet->Button(kx::docview::ID_APPLY_NOW) && sheet->Button(kx::docview::ID_APPLY_NOW)->isEnabled());
    CPrefTab4Dlg &general = *sheet->General();
    // A stored path naming nothing shows the default; an existing one stays.
    EXPECT_EQ(general.HelpEdit()->text(), defaults.help);
    EXPECT_EQ(general.ProgramEdit()->text(), anvil);
    EXPECT_TRUE(general.TipsCheck()->isChecked()) << "no \"Startup\" value: tips shown";
    EXPECT_FALSE(general.ModernThemeCheck()->isChecked());
    // These two clicks move the boxes away from their opening state, so that the ticks seen after
    // the Default button are its doing.
    general.TipsCheck()->click();
    EXPECT_TRUE(general.IsModified());
    general.ReadOnlyCheck()->click();
    general.DefaultButton()->click();
    EXPECT_TRUE(general.TipsCheck()->isChecked());
    EXPECT_TRUE(general.ReadOnlyCheck()->isChecked());
    EXPECT_EQ(general.ProgramEdit()->text(), defaults.program);
    EXPECT_FALSE(general.ModernThemeCheck()->isChecked()) << "\"&Default\" leaves the theme";
    // The clicks start from what the Default button left: tips and splash ticked, theme unticked.
    // One click each thus ends in tips off, splash 0 and theme 1, the values checked after OK.
    general.TipsCheck()->click();
    general.SplashCheck()->click();
    general.ModernThemeCheck()->click();
    general.HelpEdit()->setText(help);
    sheet->Button(kx::qt::IDOK)->click();
    driven = true;
  });
  ASSERT_TRUE(app_->Frame()->ExecuteCommand(ID_PREFERENCES));
  // The handler returns early for a window of another type, so without this flag a sheet that
  // never appeared would let its expectations go unchecked.
  ASSERT_TRUE(driven);
  EXPECT_EQ(tabs, (QStringList{"General", "Exports", "Export Paths"}));
  // Tips off is stored as 1, and the tip dialog at start reads it so.
  EXPECT_EQ(app_->GetProfileInt("Tip", "Startup", -1), 1);
  // The stored flag has the opposite sense to the dialog's: 1 under "Startup" must come out as
  // showAtStartup 0.
  kx::editor::CTipDlg tip(nullptr, &app_->GetProfile());
  EXPECT_EQ(tip.showAtStartup, 0);
  EXPECT_EQ(Setting("Splash At Startup"), 0);
  EXPECT_EQ(Setting("ReadOnly Source"), 1);
  EXPECT_EQ(Setting("EnableModernTheme"), 1);
  EXPECT_EQ(app_->ModernTheme(), 1);
  EXPECT_EQ(app_->GetProfileString("Settings", "Anvil Path"), defaults.program);
  // The help window opens the new file without a restart.
  EXPECT_EQ(app_->HelpPath(), help);
  // The next start: no splash (tips come straight away only when on).
  EXPECT_EQ(Start().AtlasApp().HelpPath(), help);
}

// A settings file that cannot be written: the sheet's OK says the
// preferences were not saved, not a silent success.
TEST_F(PreferencesTest, AFailedSaveIsSaid) {
  // Writing first makes sure the settings file exists before it is locked, and gives the splash
  // box a known state: the click asks for 0, so a value still at 1 shows that nothing was saved.
  ASSERT_TRUE(app_->WriteProfileInt("Settings", "Splash At Startup", 1));
  const char *config = std::getenv("XDG_CONFIG_HOME");
  ASSERT_NE(config, nullptr);
  const fs::path file = fs::path(config) / "korinex" / "user.reg";
  ASSERT_TRUE(fs::exists(file));
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  QString told;
  bool driven = false;
  kxtest::WhenModalShown([&](QWidget *window) {
    auto *sheet = dynamic_cast<CAtlasPreferencesSheet *>(window);
    if (!sheet) return;
    sheet->General()->SplashCheck()->click();
    // Set before OK is clicked, since the message appears as a result of that click. The text of
    // all labels is joined because the wording may be spread over several, and the box is closed
    // so that the program can go on.
    kxtest::WhenModalShown(
        [&](QWidget *box) {
          for (const QLabel *label : box->findChildren<QLabel *>()) told += label->text();
          box->close();
        },
        10000, sheet);
    sheet->Button(kx::qt::IDOK)->click();
    driven = true;
  });
  ASSERT_TRUE(app_->Frame()->ExecuteCommand(ID_PREFERENCES));
  // Write access is given back before the checks below, so a failing one does not leave the
  // settings file locked.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(driven);
  // The message may come after the sheet has closed, so events are processed until its text has
  // arrived or five seconds have passed.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 5000));
  EXPECT_TRUE(told.contains("The preferences could not be saved.")) << told.toStdString();
  EXPECT_EQ(Setting("Splash At Startup"), 1);
}

TEST_F(PreferencesTest, ExportsPageColoursAndPaperSizeReachTheExporters) {
  // Colours are stored with red in the lowest byte, then green, then blue. 255 is 0x0000FF and so
  // shows as pure red.
  ASSERT_TRUE(app_->WriteProfileInt("Settings", "HTMLColorReserved", 255));
  // 2 is neither off nor on. The page shows it unticked, and applying the page later replaces it
  // with 0.
  ASSERT_TRUE(app_->WriteProfileInt("Settings", "Traps as Notifications", 2));
  {
    CPrefTab1Dlg page(context_);
    EXPECT_FALSE(page.IsModified()) << "opening changes nothing";
    EXPECT_EQ(SwatchColour(page, 0), QColor(255, 0, 0));
    EXPECT_EQ(SwatchColour(page, 1), QColor(0, 0x66, 0));
    EXPECT_FALSE(page.TrapsCheck()->isChecked()) << "only a stored 1 ticks it";
    EXPECT_EQ(page.TitleEdit()->text(), "Korinex Atlas - SMI Report");
    QStringList formats;
    for (int i = 0; i < page.FormatList()->count(); ++i) formats << page.FormatList()->itemText(i);
    EXPECT_EQ(formats, (QStringList{"A4 Portrait", "A4 Landscape", "A3 Portrait", "A3 Landscape", "Letter Portrait",
                                    "Letter Landscape", "Custom Size"}));
  }
  // With the entry gone, a newly built page falls back to the default 0xCC0000, whose high byte is
  // blue: the swatch shows (0, 0, 0xCC).
  ASSERT_TRUE(app_->GetProfile().DeleteEntry("Settings", "HTMLColorReserved"));
  CPrefTab1Dlg page(context_);
  EXPECT_EQ(page.Colour(0), 0xCC0000u);
  EXPECT_EQ(SwatchColour(page, 0), QColor(0, 0, 0xCC));

  // The system colour dialog: OK takes its colour, Cancel keeps the old one.
  kxtest::WhenModalShown([](QWidget *w) {
    auto *dialog = dynamic_cast<QColorDialog *>(w);
    ASSERT_NE(dialog, nullptr);
    dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
    dialog->accept();
  });
  QTest::mouseClick(page.SelectButton(4), Qt::LeftButton);
  // Red 0x12 goes to the lowest byte, green 0x34 to the middle and blue 0x56 to the top, giving
  // 0x563412.
  EXPECT_EQ(page.Colour(4), 0x563412u);
  EXPECT_EQ(SwatchColour(page, 4), QColor(0x12, 0x34, 0x56));
  kxtest::WhenModalShown([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
  QTest::mouseClick(page.SelectButton(1), Qt::LeftButton);
  EXPECT_EQ(page.Colour(1), 0x006600u);
  EXPECT_TRUE(page.IsModified());

  // "&Custom..." confirmed unchanged writes nothing; a changed width is kept at once.
  page.FormatList()->setCurrentIndex(1);
  // With A4 Landscape chosen, the dialog opens on that format's size, 297 wide and 210 high. The
  // width box is the first of the two found.
  kxtest::WhenModalShown([](QWidget *w) {
    auto boxes = w->findChildren<QSpinBox *>();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0]->value(), 297);
    EXPECT_EQ(boxes[1]->value(), 210);
    static_cast<atlas::CCustomPaperSizeDlg *>(w)->OkButton()->click();
  });
  QTest::mouseClick(page.CustomButton(), Qt::LeftButton);
  // The fallback comes back, so confirming an unchanged size wrote no width, and the list stays on
  // A4 Landscape.
  EXPECT_EQ(Setting("paper_width"), -100);
  EXPECT_EQ(page.FormatList()->currentIndex(), 1);
  kxtest::WhenModalShown([](QWidget *w) {
    w->findChildren<QSpinBox *>()[0]->setValue(250);
    static_cast<atlas::CCustomPaperSizeDlg *>(w)->OkButton()->click();
  });
  QTest::mouseClick(page.CustomButton(), Qt::LeftButton);
  // Both sides are stored before OnApply has run, the untouched height of 210 included, and the
  // list moves to entry 6, "Custom Size".
  EXPECT_EQ(Setting("paper_width"), 250);
  EXPECT_EQ(Setting("paper_height"), 210);
  EXPECT_EQ(page.FormatList()->currentIndex(), 6);

  QTest::mouseClick(page.CommentsCheck(), Qt::LeftButton);
  ASSERT_TRUE(page.OnApply());
  // What the HTML, PDF and text exporters read through the program's profile.
  EXPECT_EQ(ExportProfileInt("Settings", "PDFColorReserved", -1), 0x563412);
  // The entry deleted earlier is back: applying writes the default colour out too, so the
  // exporters find a value without knowing the page's defaults.
  EXPECT_EQ(ExportProfileInt("Settings", "HTMLColorReserved", -1), 0xCC0000);
  EXPECT_EQ(ExportProfileInt("Settings", "paper_mode", -1), 6);
  EXPECT_EQ(ExportProfileInt("Settings", "ExportSMIComments", 0), 1);
  EXPECT_EQ(ExportProfileInt("Settings", "Traps as Notifications", -1), 0);

  // "&Default": the table's colours, nothing ticked, A4 Portrait.
  QTest::mouseClick(page.DefaultButton(), Qt::LeftButton);
  for (size_t i = 0; i < kExportColours.size(); ++i) EXPECT_EQ(page.Colour(int(i)), kExportColours[i].defaultColour);
  EXPECT_FALSE(page.CommentsCheck()->isChecked());
  EXPECT_EQ(page.FormatList()->currentIndex(), 0);
}

TEST_F(PreferencesTest, ExportsPageControlsSitInTheirCaptionedGroups) {
  CPrefTab1Dlg page(context_);
  // Climbs from the control through its parents to the nearest group box and returns its title. A
  // control outside any group gives an empty string, which matches none of the expected captions.
  const auto groupOf = [](QWidget *control) {
    for (QWidget *w = control->parentWidget(); w != nullptr; w = w->parentWidget())
      if (auto *box = qobject_cast<QGroupBox *>(w)) return box->title();
    return QString();
  };
  const std::vector<std::pair<QWidget *, QString>> cases = {
      {page.SelectButton(0), "HTML"},         {page.SelectButton(4), "PDF"},
      {page.TrapsCheck(), "MOSY Output"},     {page.TitleEdit(), "Report Wizard Title (index.html)"},
      {page.FormatList(), "PDF Page Format"},
  };
  for (const auto &[control, group] : cases)
    EXPECT_EQ(groupOf(control).toStdString(), group.toStdString()) << control->objectName().toStdString();
}

TEST_F(PreferencesTest, ExportPathsDefaultToTheExportsFolderAndFeedTheExportDialogs) {
  // Rows without a stored folder are compared with this one, so if it were empty, blank fields
  // would pass unnoticed.
  ASSERT_FALSE(context_.exportsFolder.isEmpty());
  const QString txt = Folder("exports/txt");
  ASSERT_TRUE(app_->WriteProfileString("Settings", "TXT Export Path", txt));
  const QString chosen = Folder("exports/mosy");
  QString startAsked, answer;
  // Stands in for the folder browser: it records the starting folder and returns whatever answer
  // holds at that moment. An empty answer plays the part of a cancelled browser, and the test
  // changes it between clicks.
  context_.chooseFolder = [&](const QString &start) {
    startAsked = start;
    return answer;
  };
  CPrefTab2Dlg page(context_);
  QStringList labels;
  for (QLabel *label : page.findChildren<QLabel *>()) labels << label->text();
  EXPECT_EQ(labels, (QStringList{"HTML:", "Dynamic HTML:", "HTML Report:", "XML:", "PDF:", "TXT:", "MOSY:", "YANG:",
                                 "Report Wizard:", "Custom Report:", "MIB Tree:"}));
  for (int row = 0; row < 11; ++row)
    EXPECT_EQ(page.FolderEdit(row)->text(), row == 5 ? txt : context_.exportsFolder) << row;
  // Browsing starts at the row's saved folder, else the program's folder;
  // a cancelled browser changes nothing.
  QTest::mouseClick(page.BrowseButton(5), Qt::LeftButton);
  EXPECT_EQ(startAsked, txt);
  EXPECT_EQ(page.FolderEdit(5)->text(), txt);
  EXPECT_FALSE(page.IsModified());
  answer = chosen;
  QTest::mouseClick(page.BrowseButton(6), Qt::LeftButton);
  // Row 6 displays the exports folder, but nothing is stored for it yet. Browsing goes by the
  // saved value, so it starts in the program's folder.
  EXPECT_EQ(startAsked, QFileInfo(context_.programFile).absolutePath());
  EXPECT_EQ(page.FolderEdit(6)->text(), chosen);
  EXPECT_TRUE(page.IsModified());
  // Applying stores every row, including those that merely displayed the default, so each key in
  // the table has a folder afterwards.
  ASSERT_TRUE(page.OnApply());
  for (size_t row = 0; row < kExportFolders.size(); ++row)
    EXPECT_FALSE(app_->GetProfileString("Settings", kExportFolders[row].folder.key).isEmpty()) << row;
  // The export settings dialog of MOSY (kind 0) and TXT (kind 2) starts there.
  EXPECT_EQ(CExportSettingsDlg(0, app_->GetProfile()).findChild<QLineEdit *>("Location")->text(), chosen);
  EXPECT_EQ(CExportSettingsDlg(2, app_->GetProfile()).findChild<QLineEdit *>("Location")->text(), txt);

  // The default replaces the stored TXT folder and the newly chosen MOSY one alike.
  QTest::mouseClick(page.DefaultButton(), Qt::LeftButton);
  for (int row = 0; row < 11; ++row) EXPECT_EQ(page.FolderEdit(row)->text(), context_.exportsFolder) << row;
}

TEST_F(PreferencesTest, FileNamingStepStoresTheSchemeTheExtractionUses) {
  // The stored number is not the radio's index: 3 selects radio 0, 1 belongs to radio 1, 4 selects
  // radio 2 and 2 selects radio 3. A missing value, or an unknown one such as 7, selects none and
  // is saved as 3 when the page is left.
  struct Case {
    int stored;  // -1: no value
    int selected;
    int click;  // radio to click, -1 none
    int saved;
    const char *fileName;
  } cases[] = {
      {-1, -1, -1, 3, "BRIDGE-MIB.my"},        {7, -1, -1, 3, "BRIDGE-MIB.my"},
      {4, 2, -1, 4, "RFC1493.my"},             {2, 3, -1, 2, "RFC1493_BRIDGE-MIB.my"},
      {3, 0, 1, 1, "BRIDGE-MIB_RFC1493.my"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.stored);
    if (c.stored < 0)
      ASSERT_TRUE(app_->GetProfile().DeleteEntry("Settings", "RFCExtractFileNames"));
    else
      ASSERT_TRUE(app_->WriteProfileInt("Settings", "RFCExtractFileNames", c.stored));
    auto naming = std::make_unique<CPrefTab6Dlg>(context_);
    kx::docview::PropertyPage last(QStringLiteral("Extract"));
    // The wizard is given plain pointers to both pages. Declared after them, it is destroyed
    // before them at the end of each round.
    kx::docview::PropertySheet wizard(QStringLiteral("RFC Extract Wizard"));
    wizard.SetWizardMode();
    wizard.AddPage(naming.get());
    wizard.AddPage(&last);
    wizard.show();
    QApplication::processEvents();
    EXPECT_EQ(naming->Selected(), c.selected);
    EXPECT_EQ(naming->Preview()->text(),
              c.selected < 0 ? QString() : QString::fromLatin1(kRfcNamings[c.selected].preview));
    // Next is available even with no radio selected, which is how the first two cases get past
    // this page.
    EXPECT_TRUE(wizard.Button(kx::docview::ID_WIZNEXT)->isEnabled());
    if (c.click >= 0) {
      QTest::mouseClick(naming->Radio(c.click), Qt::LeftButton);
      EXPECT_EQ(naming->Preview()->text(), QString::fromLatin1(kRfcNamings[c.click].preview));
    }
    // Moving on with Next is what saves the choice. The second page is there so that the wizard
    // has somewhere to go.
    QTest::mouseClick(wizard.Button(kx::docview::ID_WIZNEXT), Qt::LeftButton);
    EXPECT_EQ(wizard.GetActiveIndex(), 1);
    EXPECT_EQ(Setting("RFCExtractFileNames"), c.saved);
    // The extraction names its files by what the program's profile holds.
    CRfc2Smi extractor;
    // The saved number goes to the extraction unchanged, as its file name mode: after radio 1 is
    // clicked, 1 is stored and puts the module name before the RFC number, BRIDGE-MIB_RFC1493.my.
    extractor.SetFileNameMode(ExportProfileInt("Settings", "RFCExtractFileNames", 0));
    std::string fileName;
    ASSERT_TRUE(extractor.MakeFileName("BRIDGE-MIB", "RFC1493", fileName));
    EXPECT_EQ(fileName, c.fileName);
    wizard.hide();
  }
}

}  // namespace
