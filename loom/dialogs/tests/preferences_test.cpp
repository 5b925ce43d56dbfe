// The preferences sheet: its pages and "Default" button, each page's
// defaults, Apply with the settings and the token colours, the MIB Editor
// page's colours, the group page's syntax radios and print options, the
// user manual picked with "...", and the start-up token table.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <cstdlib>

#include "dialogs_fixture.h"
#include "editor/MibLex.h"
#include "editor/SourceEditorState.h"
#include "kxdocview/CommandIds.h"
#include "kxqt/TaskDialog.h"
#include "loomdialogs/DialogSupport.h"
#include "loomdialogs/OptionsDlg.h"
#include "loomsource/TokenColors.h"

namespace {

using namespace loom;
using dialogstest::DialogsTest;
namespace fs = std::filesystem;
using kx::editor::CSourceTokenInfo;

// Fixture for the tests below. It owns one sheet at a time, so a test calls Open first and then
// reaches the pages through ShowPage. Settings changed before Open are what the sheet starts from.
class Preferences : public DialogsTest {
 protected:
  // Calling it again builds a new sheet and then destroys the old one, so page and control
  // references taken before the second call must not be used after it. The events are processed so
  // that the show and layout have taken effect before a test looks at geometry or visibility.
  COptionsDlg &Open() {
    sheet_ = std::make_unique<COptionsDlg>(Build(), host_);
    sheet_->show();
    QApplication::processEvents();
    return *sheet_;
  }
  // Page must be the class of the page at that index, because the cast result is dereferenced at
  // once. Open must have run before.
  template <class Page>
  Page &ShowPage(int index) {
    EXPECT_TRUE(sheet_->SetActivePage(index));
    return *dynamic_cast<Page *>(sheet_->GetPage(index));
  }
  QCheckBox *Check(QWidget *page, int id) { return Control<QCheckBox>(page, id); }
  // Reads the profile and not the settings object, so it tells what has really been written. A
  // missing key gives -99, which none of the expected values can be mistaken for.
  int Stored(const char *key) { return Build().Profile().GetInt(kSettingsSection, key, -99); }

  std::unique_ptr<COptionsDlg> sheet_;
};

TEST_F(Preferences, PagesInOrderAndTheDefaultButtonBesideThem) {
  COptionsDlg &sheet = Open();
  EXPECT_EQ(sheet.windowTitle(), "Preferences");
  // The order matters beyond the captions: the other tests reach pages by these indices, for
  // example 0 for Compiler, 2 for MIB Group and 4 for Options.
  const char *captions[] = {"Compiler", "MIB Editor", "MIB Group", "MIB Modules and Aliases",
                            "Options",  "Vista"};
  ASSERT_EQ(sheet.GetPageCount(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(sheet.GetPage(i)->Caption(), captions[i]);
  // Every tab in sight at once.
  QApplication::processEvents();
  auto *tabs = sheet.findChild<QTabWidget *>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(tabs, nullptr);
  // A tab that the bar had to scroll out of view would have a rectangle reaching outside the bar's
  // own.
  for (int i = 0; i < 6; ++i)
    EXPECT_TRUE(tabs->tabBar()->rect().contains(tabs->tabBar()->tabRect(i))) << captions[i];
  QPushButton *def = Control<QPushButton>(&sheet, COptionsDlg::kDefaultButton);
  QPushButton *ok = sheet.Button(kx::qt::IDOK);
  ASSERT_TRUE(def);
  EXPECT_EQ(def->text(), "Default");
  EXPECT_TRUE(def->isVisible());
  // "Default" sits 10 pixels from the left edge and copies the row and size of OK, so it is
  // compared with OK's actual geometry and not with fixed numbers.
  EXPECT_EQ(def->geometry(), QRect(10, ok->y(), ok->width(), ok->height()));
  // Help may be absent or merely hidden. The null test comes first so that both cases pass.
  EXPECT_FALSE(sheet.Button(kx::qt::IDHELP) && sheet.Button(kx::qt::IDHELP)->isVisible());
  // Growing the sheet moves the OK row, and "Default" has to follow it while keeping its left
  // margin of 10.
  sheet.resize(sheet.width() + 80, sheet.height() + 40);
  QApplication::processEvents();
  EXPECT_EQ(def->geometry(), QRect(10, ok->y(), ok->width(), ok->height()));
}

// Each page's "Default" on settings that differ from every default value.
TEST_F(Preferences, EachPagesDefaultValues) {
  // A reference to the live settings, so the checks at the end see what the pages wrote without
  // reading anything back.
  CBuildSettings &s = Build().settings;
  s.numberOfErrors = "7";
  s.additionalParam = "-x";
  // Pointers to members let one loop set many int fields. The 14 fields here, the 16 in the next
  // list and the two vista styles are the same 32 fields compared after the clicks. A field added
  // to the settings has to go into both places to be covered.
  for (int CBuildSettings::*field :
       {&CBuildSettings::runScan, &CBuildSettings::displayCmd, &CBuildSettings::reuseCmd,
        &CBuildSettings::displaySaveDialog, &CBuildSettings::printLineNumbers, &CBuildSettings::warnOverwrite,
        &CBuildSettings::warnNotSaved, &CBuildSettings::warnDelete, &CBuildSettings::detectFileChange,
        &CBuildSettings::detectSmidbChange, &CBuildSettings::splashOnStartup, &CBuildSettings::theme,
        &CBuildSettings::readFromRegistry, &CBuildSettings::specifySource})
    s.*field = 0;
  for (int CBuildSettings::*field :
       {&CBuildSettings::compileImported, &CBuildSettings::skipAlreadyCompiled, &CBuildSettings::useLongNames,
        &CBuildSettings::strictComments, &CBuildSettings::suppressInfo, &CBuildSettings::suppressWarnings,
        &CBuildSettings::autoSave, &CBuildSettings::showGroupView, &CBuildSettings::createNewTab,
        &CBuildSettings::mibTreeExpand, &CBuildSettings::printGroupSyntax,
        &CBuildSettings::printGroupSyntaxType, &CBuildSettings::printGroupOid,
        &CBuildSettings::printGroupObjectType, &CBuildSettings::printGroupAccess,
        &CBuildSettings::printGroupStatus})
    s.*field = 1;
  s.vistaTreeStyle = 2;
  s.vistaListStyle = 0;
  const std::string compiler = s.compilerPath, help = s.helpPath;
  Write("bin/Aliases.txt", "");
  Open();
  // One button serves all six pages and acts on the active one, so each page is brought forward
  // before the click. Nothing is applied here: the defaults are in the live settings as soon as
  // the button is clicked.
  for (int page = 0; page < 6; ++page) {
    ASSERT_TRUE(sheet_->SetActivePage(page));
    Control<QPushButton>(sheet_.get(), COptionsDlg::kDefaultButton)->click();
  }
  const CBuildSettings d;  // the values of a fresh settings object are the defaults
  EXPECT_EQ(s.numberOfErrors, "100");
  EXPECT_EQ(s.additionalParam, "");
  EXPECT_EQ(s.compilerPath, compiler);  // no installed default: unchanged
  EXPECT_EQ(s.helpPath, help);
  for (int CBuildSettings::*field : {&CBuildSettings::runScan,
                                     &CBuildSettings::displayCmd,
                                     &CBuildSettings::compileImported,
                                     &CBuildSettings::skipAlreadyCompiled,
                                     &CBuildSettings::useLongNames,
                                     &CBuildSettings::reuseCmd,
                                     &CBuildSettings::displaySaveDialog,
                                     &CBuildSettings::strictComments,
                                     &CBuildSettings::suppressInfo,
                                     &CBuildSettings::suppressWarnings,
                                     &CBuildSettings::printLineNumbers,
                                     &CBuildSettings::autoSave,
                                     &CBuildSettings::showGroupView,
                                     &CBuildSettings::createNewTab,
                                     &CBuildSettings::mibTreeExpand,
                                     &CBuildSettings::printGroupSyntax,
                                     &CBuildSettings::printGroupSyntaxType,
                                     &CBuildSettings::printGroupOid,
                                     &CBuildSettings::printGroupObjectType,
                                     &CBuildSettings::printGroupAccess,
                                     &CBuildSettings::printGroupStatus,
                                     &CBuildSettings::readFromRegistry,
                                     &CBuildSettings::specifySource,
                                     &CBuildSettings::warnOverwrite,
                                     &CBuildSettings::warnNotSaved,
                                     &CBuildSettings::warnDelete,
                                     &CBuildSettings::detectFileChange,
                                     &CBuildSettings::detectSmidbChange,
                                     &CBuildSettings::splashOnStartup,
                                     &CBuildSettings::theme,
                                     &CBuildSettings::vistaTreeStyle,
                                     &CBuildSettings::vistaListStyle})
    EXPECT_EQ(s.*field, d.*field);
  // The controls show them, and every page is marked changed.
  EXPECT_EQ(Control<QLineEdit>(sheet_->GetPage(0), 1064)->text(), "100");
  // Control ids are unique only within a page: 1001 is used on the group page too. The lookup
  // therefore starts from the page and not from the sheet.
  EXPECT_TRUE(Check(sheet_->GetPage(1), 1001)->isChecked());
  EXPECT_TRUE(Control<QRadioButton>(sheet_->GetPage(5), 1142)->isChecked());
  EXPECT_TRUE(Control<QRadioButton>(sheet_->GetPage(5), 1145)->isChecked());
  for (int page = 0; page < 6; ++page) EXPECT_TRUE(sheet_->GetPage(page)->IsModified()) << page;
  EXPECT_EQ(Build().settingsChanged, 1);
}

TEST_F(Preferences, GroupPageSyntaxRadiosAndPrintOptions) {
  // Type 1 selects the composed radio even while syntax printing is off. The choice is shown but
  // both radios stay disabled until box 1001 is ticked.
  Build().settings.printGroupSyntaxType = 1;
  Open();
  auto &page = ShowPage<CGroupOptionsPage>(2);
  auto *base = Control<QRadioButton>(&page, 1115);
  auto *composed = Control<QRadioButton>(&page, 1116);
  EXPECT_FALSE(base->isEnabled());
  EXPECT_FALSE(composed->isEnabled());
  EXPECT_TRUE(composed->isChecked());
  // click() is used because it emits clicked as a user's click does, which setChecked() would not.
  // The setting changes at once, before any Apply.
  Check(&page, 1001)->click();
  EXPECT_TRUE(base->isEnabled());
  EXPECT_TRUE(Build().settings.printGroupSyntax);
  EXPECT_TRUE(page.IsModified());
  // Flips the six other boxes so that "Default" has something to clear. Afterwards 1001 is off as
  // well, which disables the radios again, and the choice is back on the base syntax.
  for (int id : {1029, 1038, 1114, 1113, 1118, 1119}) Check(&page, id)->click();
  Control<QPushButton>(sheet_.get(), COptionsDlg::kDefaultButton)->click();
  for (int id : {1029, 1038, 1114, 1113, 1118, 1119, 1001}) EXPECT_FALSE(Check(&page, id)->isChecked()) << id;
  EXPECT_TRUE(base->isChecked());
  EXPECT_FALSE(base->isEnabled());

  // The tree's print options as the settings give them.
  struct Case {
    int syntax, type, oid, object, access, status, bits;
  };
  // The type counts only while syntax is on: {0, 1, ...} gives no bits at all, {1, 0, ...} gives
  // the base bit and {1, 1, 1, ...} gives composed plus OID. The last case shows that the other
  // four bits do not depend on syntax.
  for (const Case c : {Case{0, 1, 0, 0, 0, 0, 0}, Case{1, 0, 0, 0, 0, 0, kPrintBaseSyntax},
                       Case{1, 1, 1, 0, 0, 0, kPrintComposedSyntax | kPrintOid},
                       Case{0, 0, 1, 1, 1, 1, kPrintOid | kPrintObjectType | kPrintAccess | kPrintStatus}}) {
    CBuildSettings s;
    s.printGroupSyntax = c.syntax;
    s.printGroupSyntaxType = c.type;
    s.printGroupOid = c.oid;
    s.printGroupObjectType = c.object;
    s.printGroupAccess = c.access;
    s.printGroupStatus = c.status;
    EXPECT_EQ(GroupPrintOptions(s), c.bits);
  }
}

// A colour-only change saves the settings and the colours; the system
// window colour is stored as -1; the strict comment rule reaches the lexer
// and the source windows are re-coloured.
TEST_F(Preferences, ApplySavesSettingsAndTokenColors) {
  CProfileTokenStore store(Build().Profile());
  LoadTokenColors(store);  // as at start
  Open();
  auto &editor = ShowPage<CEditorOptionsPage>(1);
  auto *items = Control<QListWidget>(&editor, 1096);
  ASSERT_EQ(items->count(), 9);
  EXPECT_EQ(items->item(7)->text(), "Language reserved word");
  // The list row is not the token number: row 2 edits token 3, which is why the keys checked below
  // end in 3.
  items->setCurrentRow(2);  // Number
  auto *fore = Control<QComboBox>(&editor, 1098);
  // setCurrentIndex() does not emit activated, which Qt keeps for a choice made by the user, so
  // the test emits it by hand. Without that the page would not hear of the new colour.
  fore->setCurrentIndex(8);  // red
  emit fore->activated(8);
  EXPECT_TRUE(editor.ColorsChanged());
  sheet_->Button(kx::qt::IDOK)->click();
  EXPECT_EQ(sheet_->result(), kx::qt::IDOK);
  EXPECT_EQ(Stored("First Start"), 1);  // the whole section was written
  const CProfile &profile = Build().Profile();
  EXPECT_EQ(profile.GetInt(kTokenInfoSection, "ForeDef3", -1), 1);
  // Colours are COLORREF values, laid out as 0x00BBGGRR, so red is 0x0000FF. The printing colour
  // follows the screen colour.
  EXPECT_EQ(profile.GetInt(kTokenInfoSection, "ForeClr3", -1), 0x0000FF);
  EXPECT_EQ(profile.GetInt(kTokenInfoSection, "PrForeClr3", -1), 0x0000FF);
  // Token 33 was not touched on the page. Its entry comes from loading the table at the start, so
  // finding it here shows that the whole table is written and not just the changed token.
  EXPECT_EQ(profile.GetInt(kTokenInfoSection, "PrStyleDef33", -2), 1);
  // The fallback is 0, so -1 can only come from a stored value.
  EXPECT_EQ(profile.GetInt(kTokenInfoSection, kWindowBackgroundValue, 0), -1);
  COLORREF drawn = 0;
  // OK also has to update the application's own table, not only the profile.
  ASSERT_TRUE(AppTokenColors().table.At(3).GetForeground(drawn, false));
  EXPECT_EQ(drawn, 0x0000FFu);

  // A chosen background is stored as its colour; "System Window Color" as -1.
  Open();
  auto &again = ShowPage<CEditorOptionsPage>(1);
  Control<QListWidget>(&again, 1096)->setCurrentRow(0);
  auto *back = Control<QComboBox>(&again, 1100);
  // In the same byte order navy, with 0x80 of blue, is 0x800000.
  back->setCurrentIndex(1);  // navy
  emit back->activated(1);
  // Apply leaves the sheet open, so the same combo box can be used again for the way back to the
  // system colour.
  sheet_->Button(kx::docview::ID_APPLY_NOW)->click();
  EXPECT_EQ(profile.GetInt(kTokenInfoSection, kWindowBackgroundValue, 0), 0x800000);
  EXPECT_EQ(kx::editor::CSourceEditorState::Current().Background(), 0x800000u);
  back->setCurrentIndex(0);
  emit back->activated(0);
  sheet_->Button(kx::docview::ID_APPLY_NOW)->click();
  EXPECT_EQ(profile.GetInt(kTokenInfoSection, kWindowBackgroundValue, 0), -1);
  EXPECT_EQ(kx::editor::CSourceEditorState::Current().Background(), kx::editor::kSysColorWindow);

  // The comment rule.
  const int recolors = host_.recolors;
  auto &compiler = ShowPage<CCompilerOptionsPage>(0);
  Check(&compiler, 1112)->click();
  sheet_->Button(kx::docview::ID_APPLY_NOW)->click();
  EXPECT_TRUE(kx::editor::GetMibLexer().strictComments);
  EXPECT_GT(host_.recolors, recolors);
  EXPECT_EQ(Stored("Use Strict ASN.1 Comments"), 1);
  // The lexer and the token colours are shared by the whole process, so they are put back for the
  // tests that run afterwards.
  kx::editor::GetMibLexer().strictComments = false;
  AppTokenColors() = CTokenColors();
}

// A settings file that cannot be written: Apply says the options were not
// saved, and they stay marked for the exit to try again.
TEST_F(Preferences, AFailedSaveIsSaid) {
  // Puts the settings file on disk and gives the key a known old value. A later 0 then means that
  // the old value survived, while a missing key would read as -99.
  ASSERT_TRUE(Build().Profile().WriteInt(kSettingsSection, "Use Strict ASN.1 Comments", 0));
  const char *config = std::getenv("XDG_CONFIG_HOME");
  ASSERT_NE(config, nullptr);
  const fs::path file = fs::path(config) / "korinex" / "user.reg";
  ASSERT_TRUE(fs::exists(file));
  Open();
  auto &compiler = ShowPage<CCompilerOptionsPage>(0);
  Check(&compiler, 1112)->click();
  // The file becomes read-only only after the sheet is open and the box is ticked, so the save
  // made by Apply is the step that fails.
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  QString told;
  // Set up before the click, so that it is ready whenever the box appears. It collects the text of
  // every label, since the message may be in any of them, and then closes the box.
  kxtest::WhenModalShown(
      [&](QWidget *box) {
        for (const QLabel *label : box->findChildren<QLabel *>()) told += label->text();
        box->close();
      },
      10000, sheet_.get());
  sheet_->Button(kx::docview::ID_APPLY_NOW)->click();
  // Write access is restored before any check. The save has already failed inside the click, so
  // this does not alter its outcome, and the wait below only gives the message time to appear.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 5000));
  EXPECT_TRUE(told.contains("The options could not be saved.")) << told.toStdString();
  EXPECT_EQ(Stored("Use Strict ASN.1 Comments"), 0);
  // Writable again: the next save stores the change.
  EXPECT_TRUE(Build().SaveSettingsIfChanged());
  EXPECT_EQ(Stored("Use Strict ASN.1 Comments"), 1);
  kx::editor::GetMibLexer().strictComments = false;
}

TEST_F(Preferences, EditorDefaultColorsKeepLaterKinds) {
  CTokenColors &app = AppTokenColors();
  app.table = kx::editor::CSourceTokenInfoTableMfc();
  // A fresh table has only the library's size, so it is enlarged as the application does at start.
  // The page then shows a table of that same size.
  app.table.SetSize(kMibTokenTableSize);
  Open();
  auto &editor = ShowPage<CEditorOptionsPage>(1);
  auto &table = editor.Colors().table;
  ASSERT_EQ(table.size(), size_t(kMibTokenTableSize));
  // Gives red to four kinds that "Default" resets and to kind 32, which it must leave alone.
  for (int kind : {3, 6, 7, 9, 32}) table[size_t(kind)].SetForeground(0x0000FF, false, true);
  editor.Colors().windowBackground = 0x800000;
  Control<QPushButton>(&editor, 1106)->click();  // the page's own hidden "&Default"
  // A fresh library table supplies the expected colours, so the test holds no colour values of its
  // own for these kinds.
  const kx::editor::CSourceTokenInfoTableMfc library;
  for (int kind : {3, 6, 7, 9}) {
    COLORREF colour = 0, expected = 0;
    ASSERT_TRUE(table[size_t(kind)].GetForeground(colour, false));
    ASSERT_TRUE(library.entries[size_t(kind)].GetForeground(expected, false));
    EXPECT_EQ(colour, expected) << kind;
  }
  COLORREF kept = 0;
  ASSERT_TRUE(table[32].GetForeground(kept, false));
  EXPECT_EQ(kept, 0x0000FFu);
  ASSERT_TRUE(table[32].GetForeground(kept, true));  // printing as on the screen
  EXPECT_EQ(kept, 0x0000FFu);
  EXPECT_EQ(editor.Colors().windowBackground, kx::editor::kSysColorWindow);
  EXPECT_TRUE(editor.ColorsChanged());
  // The click alone marks the settings as changed, without an Apply.
  EXPECT_EQ(Build().settingsChanged, 1);
}

TEST_F(Preferences, TokenTableGrowsAtStart) {
  CTokenColors &app = AppTokenColors();
  // Starts from the library's table with nothing stored, so loading has to enlarge it to 34
  // entries and fill in the last two itself.
  app.table = kx::editor::CSourceTokenInfoTableMfc();
  CProfileTokenStore store(Build().Profile());
  LoadTokenColors(store);
  ASSERT_EQ(app.table.GetSize(), 34);
  COLORREF blue = 0;
  int style = 0;
  ASSERT_TRUE(app.table.At(32).GetForeground(blue, false));
  // Blue is the high byte of a COLORREF, hence 0xFF0000.
  EXPECT_EQ(blue, 0xFF0000u);
  ASSERT_TRUE(app.table.At(32).GetStyle(style, false));
  EXPECT_EQ(style, kx::editor::STYLE_BOLD);
  ASSERT_TRUE(app.table.At(33).GetStyle(style, true));
  EXPECT_EQ(style, kx::editor::STYLE_BOLD);
  // Entry 33 has a bold printing style but no foreground of its own. GetForeground reports that by
  // returning false.
  EXPECT_FALSE(app.table.At(33).GetForeground(blue, false));
  EXPECT_EQ(app.windowBackground, -1);
  // A stored table of 34 entries and a stored background load as they are.
  app.table.At(32).SetForeground(0x00FF00, false, true);
  app.windowBackground = 0x123456;
  SaveTokenColors(store);
  // Throws away the table in memory, so what is read next can only come from the store.
  app.table = kx::editor::CSourceTokenInfoTableMfc();
  LoadTokenColors(store);
  ASSERT_TRUE(app.table.At(32).GetForeground(blue, false));
  EXPECT_EQ(blue, 0x00FF00u);
  // Loading also hands the background to the shared editor state, which is why that state is reset
  // below.
  EXPECT_EQ(kx::editor::CSourceEditorState::Current().Background(), 0x123456u);
  kx::editor::CSourceEditorState::Current().SetBackground(kx::editor::kSysColorWindow);
  app = CTokenColors();
}

TEST_F(Preferences, UserManualIsWrittenAtOnceEvenWhenCancelled) {
  const fs::path manual = Write("docs/manual.pdf", "%PDF-1.4");
  Open();
  auto &page = ShowPage<CViewOptionsPage>(4);
  Check(&page, 1039)->click();  // a change that Cancel takes back
  // The answer is prepared before the click, because the file dialog opens from within it.
  dialogstest::AnswerFileDialog(QString::fromStdString(manual.string()));
  Control<QPushButton>(&page, 1084)->click();
  EXPECT_EQ(Control<QLineEdit>(&page, 1083)->text().toStdString(), manual.string());
  // The path is in the profile, and the host has been told, before OK or Apply is pressed.
  EXPECT_EQ(Build().Profile().GetString(kSettingsSection, "User manual file", ""), manual.string());
  EXPECT_EQ(host_.manual.toStdString(), manual.string());
  sheet_->Button(kx::qt::IDCANCEL)->click();
  // Cancel puts the other settings back, as warnOverwrite being 1 again shows, but must keep the
  // manual. If it restored the old path here, the next full save would write that over the one
  // already stored.
  EXPECT_EQ(Build().settings.userManualFile, manual.string());
  EXPECT_EQ(Build().settings.warnOverwrite, 1);
  // Saving the settings later keeps the manual.
  (void)Build().SaveSettings();
  EXPECT_EQ(Build().Profile().GetString(kSettingsSection, "User manual file", ""), manual.string());
}

}  // namespace
