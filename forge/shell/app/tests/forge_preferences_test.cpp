// The option values in the profile and the Preferences pages: defaults of a
// fresh profile, what OK and Apply write, the Convert page's enabling and
// its checks, the stored replacement SYNTAX, the IMPORTS equivalences it
// edits, and the command's enabling.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "dialog_driver.h"
#include "forgeconformance/ImportsEquDialogs.h"
#include "forgeshell/ForgeCommands.h"
#include "forgeshell/ForgeDocument.h"
#include "forgeshell/MainFrame.h"
#include "forgeshell/Preferences.h"
#include "kxdocview/CommandIds.h"
#include "kxqt/Commands.h"
#include "kxqt/TaskDialog.h"
#include "platform/registry.h"
#include "testsupport/temp_env.h"

namespace forge::shell {
namespace {

using kx::docview::ID_APPLY_NOW;
using kx::qt::IDCANCEL;
using kx::qt::IDOK;

// The path is spelled out in full so that the stored values can be read through CRegistry, past
// the profile functions with which the tests write the same "Settings" section.
constexpr const char *kSettingsKey = "Software\\Korinex\\Forge\\1.5\\Settings";

// Every value of "Settings" as it stands, by name.
std::map<std::string, std::vector<std::string>> StoredSettings() {
  std::map<std::string, std::vector<std::string>> values;
  std::vector<std::string> names;
  CRegistry registry(HKEY_CURRENT_USER);
  // A failed listing gives an empty map, so a key that does not exist yet compares equal to one
  // without values. That lets a fresh profile serve as a "before" snapshot.
  if (!registry.ReadValueNames(kSettingsKey, &names)) return values;
  for (const std::string &name : names) {
    // Declared inside the loop so that no data carries over from the previous name. The result of
    // the read is dropped: a name whose data cannot be read still gets an entry, and comparisons
    // by name still see it.
    std::vector<std::string> data;
    (void)registry.ReadValueData(std::string(kSettingsKey) + "\\" + name, &data);
    values[name] = data;
  }
  return values;
}

// Gives each test its own program object, main frame and environment. Message boxes are answered
// by told, which records their text and caption, so tests can raise errors without a user. The
// frame is created without InitInstance, so tests that need the started program are not served by
// this fixture.
class ForgePreferences : public testing::Test {
 protected:
  void SetUp() override {
    app = std::make_unique<CForgeApp>();
    // The frame takes the program by reference and is owned by the fixture through a plain
    // pointer, so TearDown has to delete it before it resets app.
    frame = new CMainFrame(*app);
    app->SetMainFrame(frame);
    MessageBoxQuestions::SetAnswerer(&told);
  }
  void TearDown() override {
    // The registration is static while told belongs to the fixture object. Left in place, the
    // pointer would outlive the test and point at a destroyed object.
    MessageBoxQuestions::SetAnswerer(nullptr);
    delete frame;
    app.reset();
    QApplication::processEvents();
  }
  // Gives a page built without a sheet the same options and save path as the frame. The lambdas
  // look up frame when they are called, so a changed member is picked up. SaveOptionPage returns
  // an int, and nonzero counts as success.
  PreferencesHost Host() {
    PreferencesHost host;
    host.options = [this]() -> ForgeOptions & { return frame->Options(); };
    host.save = [this](int page) { return frame->SaveOptionPage(page) != 0; };
    return host;
  }
  // Runs Preferences; act gets the sheet once it shows.
  int RunSheet(const std::function<void(kx::docview::PropertySheet &)> &act) {
    // Has to be registered before OnPreferences, which runs the sheet and gives control back once
    // it has closed. So act must end by closing it, as the callers here do with OK, Cancel or
    // reject(). An ASSERT inside act leaves that function alone, not the test.
    kxtest::WhenModalShown([act](QWidget *window) {
      auto *sheet = dynamic_cast<kx::docview::PropertySheet *>(window);
      ASSERT_NE(sheet, nullptr);
      act(*sheet);
    });
    return frame->OnPreferences();
  }

  // Declared first, so it is built before SetUp creates the program and destroyed after the other
  // members.
  kxtest::TempEnvironment env;
  PolicyQuestions told;
  std::unique_ptr<CForgeApp> app;
  CMainFrame *frame = nullptr;
};

TEST_F(ForgePreferences, AFreshProfileGivesTheDefaults) {
  // Every value name as the profile keeps it, with its default.
  const std::map<std::string, int> defaults = {
      {"Run Anvil", 1}, {"Perform check", 1}, {"Perform check before SMI conversion", 1},
      {"Auto table prefix", 1}, {"Smart Edit", 1}, {"Import Comments", 1},
      {"Automaticaly Add Tabley Row And Columar Object", 1}, {"Run Create New Mib Module Wizard At Startup", 1},
      {"Suppress info messages", 0}, {"Suppress warning messages", 0}, {"Source Alignment", 0}, {"Tab Offset", 8},
      {"UTC Time", 1}, {"UTC as comment", 1}, {"Include BITS", 1}, {"Reverse Revisions", 1}, {"OID as comment", 1},
      {"Insert MACRO", 0}, {"Include Revision Control", 0}, {"Convert Counter64", 1},
      {"Counter to type assignment", 0}, {"Change Access", 1}, {"Change Access to", 0}, {"Remove Hypens", 0},
      {"Generate Conformance", 1}, {"Convert Type Asignment", 0}, {"Convert Object Identifier", 0},
      {"Change Status", 0}, {"Warn Overwrite", 1}, {"Warn Not Saved", 1}, {"Show Info Msg", 1},
      {"Show Lock Msg", 1}, {"Show Remove Revision Msg", 1}, {"Show Inconsistency", 1},
      {"Show Conversion Completed", 1}, {"Splash On Startup", 1}, {"Theme", 1}, {"Print Last OID", 0},
      {"Print Syntax", 0}, {"Print Imported", 0}};
  const ForgeOptions options = LoadOptionValues(*app);
  size_t numbers = 0;
  for (const OptionValue &value : OptionValues()) {
    // Options that are not kept in an int member, such as texts and the SYNTAX, are passed over
    // here and checked one by one after the loop.
    if (value.number == nullptr) continue;
    ++numbers;
    // The map lookup is exact, including case, so the spelling of a name such as "Remove Hypens"
    // must match the option table letter for letter. The names are storage keys: changing one
    // would leave values already stored under the old name unread.
    auto expected = defaults.find(value.name);
    ASSERT_NE(expected, defaults.end()) << value.name;
    EXPECT_EQ(options.*(value.number), expected->second) << value.name;
  }
  // The loop catches an option that is absent from the list above. This count catches the reverse,
  // a listed name that no option has any more. With 40 names listed, 40 numeric options must have
  // been seen.
  EXPECT_EQ(numbers, defaults.size());
  EXPECT_EQ(QString::fromStdString(options.compilerPath), QCoreApplication::applicationDirPath() + "/loom");
  EXPECT_EQ(options.counterTypeAssignment, "");
  EXPECT_EQ(SyntaxDisplayText(options.counter64Syntax), "OCTET STRING (SIZE (8))");
  // Pins the length of the stored form, so that a change to its layout shows up here.
  EXPECT_EQ(SyntaxToBytes(options.counter64Syntax).size(), 37u);
}

// The texts read outside the option table (the help files, the folders the
// file dialogs start in) under the keys users' profiles hold.
TEST_F(ForgePreferences, TextSettingsKeepTheirStoredKeys) {
  const struct {
    const TextSetting &setting;
    const char *key;
  } kCases[] = {
      {kHelpPathSetting, "Help Path"},
      {kUserManualSetting, "User manual file"},
      {kOpenFolderSetting, "Open Path"},
      {kImportFolderSetting, "Import Path"},
      {kExportFolderSetting, "Export Path"},
      {kCompilerBrowseFolderSetting, "Browse Compiler Path"},
      {kHelpBrowseFolderSetting, "Browse Help Path"},
  };
  const QString section = QString::fromLatin1(kForgeSettingsSection);
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.key);
    // Writes under the literal key and reads through the setting, then the other way round below.
    // A plain round trip through the setting would still pass if its key were renamed, and users'
    // stored texts would no longer be found.
    ASSERT_TRUE(app->WriteProfileString(section, QString::fromLatin1(c.key), QStringLiteral("/srv/mibs")));
    EXPECT_EQ(c.setting.Read(*app), QStringLiteral("/srv/mibs"));
    ASSERT_TRUE(c.setting.Write(*app, QStringLiteral("/opt/kept")));
    EXPECT_EQ(app->GetProfileString(section, QString::fromLatin1(c.key)), QStringLiteral("/opt/kept"));
  }
  // A missing folder reads empty; a missing compiler path is the front end
  // beside the program.
  ASSERT_TRUE(app->GetProfile().DeleteEntry(section, QStringLiteral("Open Path")));
  EXPECT_EQ(kOpenFolderSetting.Read(*app), QString());
  ASSERT_TRUE(app->GetProfile().DeleteEntry(section, QString::fromLatin1(kCompilerPathKey)));
  EXPECT_TRUE(kCompilerPathSetting.Read(*app).endsWith(QStringLiteral("/loom")));
}

TEST_F(ForgePreferences, OkWithoutChangeWritesNothingAndApplyWritesOnePage) {
  const auto before = StoredSettings();
  EXPECT_EQ(RunSheet([](kx::docview::PropertySheet &sheet) { sheet.Button(IDOK)->click(); }), IDOK);
  EXPECT_EQ(StoredSettings(), before);

  // The tab offset alone: the page's nine values are written, no other.
  RunSheet([](kx::docview::PropertySheet &sheet) {
    ASSERT_TRUE(sheet.SetActivePage(1));
    auto *page = dynamic_cast<CPreferencesSourcePage *>(sheet.GetPage(1));
    ASSERT_NE(page, nullptr);
    // The offset field follows the alignment choice: the default alignment 0 leaves it disabled,
    // and choosing Spaces, stored as 1, enables it.
    EXPECT_FALSE(page->TabOffset()->isEnabled());
    page->Spaces()->click();
    EXPECT_TRUE(page->TabOffset()->isEnabled());
    page->TabOffset()->setText(QStringLiteral("4"));
    EXPECT_TRUE(sheet.Button(ID_APPLY_NOW)->isEnabled());
    // Apply has already saved the page when Cancel closes the sheet, so Cancel does not take the
    // applied values back.
    sheet.Button(ID_APPLY_NOW)->click();
    sheet.Button(IDCANCEL)->click();
  });
  auto after = StoredSettings();
  std::vector<std::string> written;
  for (const auto &[name, data] : after)
    if (before.find(name) == before.end()) written.push_back(name);
  // The names come out of a std::map in byte order, so the list has to be kept sorted that way:
  // "UTC Time" stands before "UTC as comment" because 'T' sorts before 'a'. Just two of the nine
  // were changed; the others are stored with their defaults.
  EXPECT_EQ(written, (std::vector<std::string>{"Include BITS", "Include Revision Control", "Insert MACRO",
                                               "OID as comment", "Reverse Revisions", "Source Alignment",
                                               "Tab Offset", "UTC Time", "UTC as comment"}));
  EXPECT_EQ(frame->Options().tabOffset, 4);
  EXPECT_EQ(frame->Options().sourceAlignment, 1);
  EXPECT_EQ(LoadOptionValues(*app).tabOffset, 4);

  // A page changed but not applied is forgotten at the next opening.
  RunSheet([](kx::docview::PropertySheet &sheet) {
    auto *page = dynamic_cast<CPreferencesSourcePage *>(sheet.GetPage(1));
    page->TabOffset()->setText(QStringLiteral("6"));
    sheet.Button(IDCANCEL)->click();
  });
  // The 6 was typed into the field but not applied, so the frame still holds the 4 from the first
  // sheet.
  EXPECT_EQ(frame->Options().tabOffset, 4);
}

// A settings file that cannot be replaced: the applied values hold for the
// run, and the user is told they were not kept.
TEST_F(ForgePreferences, AFailedSaveIsSaid) {
  namespace fs = std::filesystem;
  // A first save makes sure that the settings file exists before its permissions are changed, and
  // it stores the default tab offset of 8 that the last check looks for.
  ASSERT_TRUE(SaveOptionValues(*app, frame->Options(), kSourcePage));
  const char *config = std::getenv("XDG_CONFIG_HOME");
  ASSERT_NE(config, nullptr);
  const fs::path file = fs::path(config) / "korinex" / "user.reg";
  ASSERT_TRUE(fs::exists(file));
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  RunSheet([](kx::docview::PropertySheet &sheet) {
    ASSERT_TRUE(sheet.SetActivePage(1));
    auto *page = dynamic_cast<CPreferencesSourcePage *>(sheet.GetPage(1));
    ASSERT_NE(page, nullptr);
    page->Spaces()->click();
    page->TabOffset()->setText(QStringLiteral("4"));
    sheet.Button(IDOK)->click();
  });
  // Write permission comes back before the first ASSERT of the test body that follows the sheet,
  // since a failing ASSERT returns at once and would leave the file read-only.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(told.Asked().size(), 1u);
  EXPECT_EQ(told.Asked()[0].text, "The preferences could not be saved.");
  EXPECT_EQ(told.Asked()[0].caption, "Error");
  // The two values differ on purpose: the running frame uses the applied 4, while the profile
  // still holds the 8 from the save at the start.
  EXPECT_EQ(frame->Options().tabOffset, 4);
  EXPECT_EQ(LoadOptionValues(*app).tabOffset, 8);
}

// Another copy of Forge, started with this one, turns two messages off in its
// preferences; then this copy's do-not-show box writes its Options page and
// the wizard's box its Forge page: each writes what this copy changed and
// leaves what only the other copy changed meanwhile.
TEST_F(ForgePreferences, APageSaveKeepsWhatAnotherCopyStoredMeanwhile) {
  ForgeOptions other = LoadOptionValues(*app);  // the other copy's start
  other.showLockMessage = 0;
  other.warnOverwrite = 0;
  other.smartEdit = 0;
  // A save covers one page, so the changes to other take two calls: the two message values go with
  // the Options page and smartEdit with the Forge page.
  ASSERT_TRUE(SaveOptionValues(*app, other, kOptionsPage));
  ASSERT_TRUE(SaveOptionValues(*app, other, kForgePage));
  // The frame's options date from SetUp and still hold 1 for showLockMessage, warnOverwrite and
  // smartEdit, while the profile now holds 0. Writing whole pages from the frame would bring the
  // 1s back, which the checks below rule out.
  frame->Options().showInfoMessage = 0;
  ASSERT_EQ(frame->SaveOptionPage(kOptionsPage), 1);
  frame->Options().runWizardAtStartup = 0;
  ASSERT_EQ(frame->SaveOptionPage(kForgePage), 1);
  ForgeOptions stored = LoadOptionValues(*app);
  EXPECT_EQ(stored.showInfoMessage, 0);
  EXPECT_EQ(stored.runWizardAtStartup, 0);
  EXPECT_EQ(stored.showLockMessage, 0);
  EXPECT_EQ(stored.warnOverwrite, 0);
  EXPECT_EQ(stored.smartEdit, 0);
  EXPECT_EQ(stored.showConversionCompleted, 1);
  // A value this copy changes itself is written over the other copy's.
  frame->Options().showLockMessage = 2;
  ASSERT_EQ(frame->SaveOptionPage(kOptionsPage), 1);
  stored = LoadOptionValues(*app);
  EXPECT_EQ(stored.showLockMessage, 2);
  // The other copy's 0 has to survive a second save of the same page too, not just the first.
  EXPECT_EQ(stored.warnOverwrite, 0);
}

TEST_F(ForgePreferences, ConvertPageEnablingAndItsChecks) {
  // Set before the page is built, because the page takes its initial state from the options when
  // it is constructed.
  frame->Options().convertCounter64 = 0;
  {
    CPreferencesConvertPage page(Host());
    EXPECT_FALSE(page.TypeAssignment()->isEnabled());
    EXPECT_FALSE(page.Replacement()->isEnabled());
    EXPECT_FALSE(page.ChooseSyntax()->isEnabled());
    // The SYNTAX text is shown even while the field is disabled.
    EXPECT_EQ(page.Replacement()->text(), QStringLiteral("OCTET STRING (SIZE (8))"));
    EXPECT_FALSE(page.IsModified());
    page.ConvertCounter64()->click();
    EXPECT_TRUE(page.TypeAssignment()->isEnabled());
    EXPECT_TRUE(page.ChooseSyntax()->isEnabled());
    // In SYNTAX mode the field is for display and is filled through the "..." button. Type
    // assignment swaps the two: the field becomes editable, the button is disabled, and the text
    // changes from the SYNTAX to the type name, which is still empty here.
    EXPECT_FALSE(page.Replacement()->isEnabled());
    // Type assignment chosen with no name: the apply fails, nothing is written.
    page.TypeAssignment()->click();
    EXPECT_TRUE(page.Replacement()->isEnabled());
    EXPECT_FALSE(page.ChooseSyntax()->isEnabled());
    EXPECT_EQ(page.Replacement()->text(), QString());
    const auto before = StoredSettings();
    EXPECT_FALSE(page.OnApply());
    ASSERT_EQ(told.Asked().size(), 1u);
    EXPECT_EQ(told.Asked()[0].text, "Specify the Type Assignment");
    EXPECT_EQ(told.Asked()[0].caption, "Error");
    EXPECT_EQ(StoredSettings(), before);
    page.Replacement()->setText(QStringLiteral("Counter64Replacement"));
    // A refused apply leaves the page usable: the same page object succeeds once a name is given.
    // The values are then read back from the profile, not from the frame.
    EXPECT_TRUE(page.OnApply());
  }
  ForgeOptions stored = LoadOptionValues(*app);
  EXPECT_EQ(stored.convertCounter64, 1);
  EXPECT_EQ(stored.counterToTypeAssignment, 1);
  EXPECT_EQ(stored.counterTypeAssignment, "Counter64Replacement");

  // A SYNTAX chosen with "..." marks the page through the edit and reads back equal.
  PreferencesHost host = Host();
  // Takes the place of the SYNTAX dialog and returns a fixed choice, ignoring the current SYNTAX
  // it is handed. The optional return type leaves room for no choice being made.
  host.chooseSyntax = [](const CSyntax &) -> std::optional<CSyntax> {
    CSyntax chosen;
    chosen.Set(0, kSyntaxEnum, "INTEGER");
    chosen.AddEnum("low", 1);
    chosen.AddEnum("high", 2);
    return chosen;
  };
  // The apply above left type assignment switched on, and with it the "..." button would be
  // disabled, so its click would do nothing.
  frame->Options().counterToTypeAssignment = 0;
  {
    CPreferencesConvertPage page(host);
    page.ChooseSyntax()->click();
    EXPECT_TRUE(page.IsModified());
    EXPECT_EQ(page.Replacement()->text(), QStringLiteral("INTEGER { low(1), high(2) }"));
    EXPECT_TRUE(page.OnApply());
  }
  stored = LoadOptionValues(*app);
  // Compare gives 0 for equal. The value from the profile is checked against the frame's, which
  // shows that the apply updated both.
  EXPECT_EQ(stored.counter64Syntax.Compare(&frame->Options().counter64Syntax), 0);
  EXPECT_EQ(stored.counter64Syntax.EnumCount(), 2);
}

// Stored numbers the pages cannot give fall back to the defaults; those they
// can give are kept.
TEST_F(ForgePreferences, ChoicesOutOfTheirRangeFallBack) {
  const struct {
    const char *name;
    int stored, loaded;
    // A pointer to member lets one loop check options that live in different fields.
    int ForgeOptions::*field;
  } cases[] = {
      {"UTC Time", 5, 1, &ForgeOptions::utcTime},
      {"UTC Time", 0, 0, &ForgeOptions::utcTime},
      {"Source Alignment", 7, 0, &ForgeOptions::sourceAlignment},
      {"Source Alignment", 1, 1, &ForgeOptions::sourceAlignment},
      {"Tab Offset", -3, 8, &ForgeOptions::tabOffset},
      {"Tab Offset", 100000, 8, &ForgeOptions::tabOffset},
      {"Tab Offset", 99, 99, &ForgeOptions::tabOffset},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.stored);
    ASSERT_TRUE(app->WriteProfileInt(QStringLiteral("Settings"), QString::fromLatin1(c.name), c.stored));
    // Zero is a valid choice and not a sign of an absent value: "UTC Time" 0 stays 0, although its
    // default is 1, while 5 falls back to 1. For "Tab Offset", 99 is kept, and -3 and 100000 both
    // give 8.
    EXPECT_EQ(LoadOptionValues(*app).*(c.field), c.loaded);
  }
}

// Damaged stored SYNTAX bytes fall back to OCTET STRING (SIZE (8)); every
// count in them is checked.
TEST_F(ForgePreferences, ADamagedReplacementSyntaxFallsBack) {
  CSyntax chosen;
  chosen.Set(0, kSyntaxRange, "INTEGER");
  chosen.AddRange(0, 10);
  const std::string good = SyntaxToBytes(chosen);
  // The damaged forms are cut from one good value, so each differs from it in a known way. The
  // zero byte in the third needs its explicit length, because a plain literal would end before it.
  // The fourth replaces four bytes ahead of the last eight and keeps the length, so checking the
  // total size alone would not reject it.
  const std::string damaged[] = {
      good.substr(0, good.size() - 2),                           // cut
      good + "x",                                                // bytes left over
      good.substr(0, 8) + std::string("\x00", 1),                // no type name
      good.substr(0, good.size() - 12) + std::string("\xFF\xFF\xFF\x7F", 4) + good.substr(good.size() - 8),
      std::string(3, '\0'),
  };
  for (const std::string &bytes : damaged) {
    // Starts as a copy of the good value, so the comparison shows that a failed read leaves the
    // caller's object as it was.
    CSyntax kept = chosen;
    EXPECT_FALSE(SyntaxFromBytes(bytes, &kept));
    EXPECT_EQ(kept.Compare(&chosen), 0);
    ASSERT_TRUE(app->WriteProfileBinary(QStringLiteral("Settings"), QStringLiteral("Counter 64 Syntax"),
                                        QByteArray::fromStdString(bytes)));
    EXPECT_EQ(SyntaxDisplayText(LoadOptionValues(*app).counter64Syntax), "OCTET STRING (SIZE (8))");
  }
  ASSERT_TRUE(app->WriteProfileBinary(QStringLiteral("Settings"), QStringLiteral("Counter 64 Syntax"),
                                      QByteArray::fromStdString(good)));
  // The undamaged bytes load as themselves, which shows that the fallbacks above came from the
  // damage and not from the value being ignored.
  EXPECT_EQ(SyntaxDisplayText(LoadOptionValues(*app).counter64Syntax), "INTEGER (0..10)");
}

TEST_F(ForgePreferences, ValueNamesIgnoreCaseAndTheOptionsPageIsWrittenAlone) {
  ASSERT_TRUE(app->WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("theme"), 0));
  EXPECT_EQ(LoadOptionValues(*app).theme, 0);
  ASSERT_TRUE(app->WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("Theme"), 1));
  EXPECT_EQ(LoadOptionValues(*app).theme, 1);
  // The default of 7 differs from both values written, so a lookup that missed because of the
  // capitals would show.
  EXPECT_EQ(app->GetProfileInt(QStringLiteral("Settings"), QStringLiteral("THEME"), 7), 1);

  // A do-not-show-again box turns its value off and writes its page at once.
  const auto before = StoredSettings();
  frame->Options().showLockMessage = 0;
  ASSERT_EQ(frame->SaveOptionPage(kOptionsPage), 1);
  EXPECT_EQ(LoadOptionValues(*app).showLockMessage, 0);
  for (const auto &[name, data] : StoredSettings()) {
    // Values stored before the save are skipped; what is checked is that the save added no value
    // from another page. A new name that is not in the option table fails as well.
    if (before.count(name) != 0) continue;
    bool onOptionsPage = false;
    for (const OptionValue &value : OptionValues())
      onOptionsPage |= value.page == kOptionsPage && QString::fromLatin1(value.name).compare(
                                                         QString::fromStdString(name), Qt::CaseInsensitive) == 0;
    EXPECT_TRUE(onOptionsPage) << name;
  }
}

TEST_F(ForgePreferences, PreferencesWaitsForACompilerRun) {
  // The enabled state is brought up to date by UpdateCommands, so it has to run before the action
  // is asked; otherwise the answer could be left over from the previous state.
  auto enabled = [this] {
    frame->UpdateCommands();
    return frame->Commands().Actions(ID_PREFERENCES).front()->isEnabled();
  };
  EXPECT_TRUE(enabled());
  frame->StartBusyAnimation();
  EXPECT_FALSE(enabled());
  frame->StopBusyAnimation();
  EXPECT_TRUE(enabled());
}

TEST_F(ForgePreferences, ImportsEditedFromTheConvertPageSurviveApplyAndARestart) {
  std::vector<std::string> expected;
  for (const CImportEquData &row : ImportEquivalences::BuiltIn()) expected.push_back(row.itemName);
  // The higher index goes first. Erasing row 0 first would shift the rest, and index 12 would then
  // hit the row after the intended one.
  expected.erase(expected.begin() + 12);  // PhysAddress
  expected.erase(expected.begin());       // iso
  RunSheet([](kx::docview::PropertySheet &sheet) {
    ASSERT_TRUE(sheet.SetActivePage(2));
    QPushButton *imports = nullptr;
    // The button is found by its label, mnemonic ampersand included, so a changed label or
    // shortcut letter makes the ASSERT below fail.
    for (QPushButton *button : sheet.GetPage(2)->findChildren<QPushButton *>())
      if (button->text() == QStringLiteral("I&mports")) imports = button;
    ASSERT_NE(imports, nullptr);
    ASSERT_TRUE(imports->isEnabled());
    // Registered before the click, because the click opens the dialog and comes back after
    // accept() has closed it.
    kxtest::WhenModalShown(
        [](QWidget *window) {
          auto *dialog = dynamic_cast<conformance::CImportsEquDlg *>(window);
          ASSERT_NE(dialog, nullptr);
          EXPECT_EQ(dialog->List()->topLevelItemCount(), 27);
          for (int row : {12, 0}) {
            // Clears the previous selection so that Remove takes one row. Rows go in the order 12,
            // 0 for the same reason as in the expected list.
            dialog->List()->clearSelection();
            dialog->List()->topLevelItem(row)->setSelected(true);
            dialog->RemoveButton()->click();
          }
          dialog->accept();
        },
        10000, &sheet);
    imports->click();
    ASSERT_TRUE(sheet.Button(ID_APPLY_NOW)->isEnabled());
    sheet.Button(ID_APPLY_NOW)->click();
    // The sheet is closed by rejecting it, after Apply, so the removals must hold without OK.
    sheet.reject();
  });
  std::vector<std::string> live;
  for (const CImportEquData &row : frame->Imports().Entries()) live.push_back(row.itemName);
  EXPECT_EQ(live, expected);
  EXPECT_EQ(frame->Imports().Find("PhysAddress"), nullptr);

  // A new frame reads the stored table, "10" after "9".
  delete frame;
  // The program object stays and the frame is replaced, which makes the table come from the
  // profile again. SetMainFrame has to follow, as the program was last given the deleted frame.
  // TearDown deletes the new one.
  frame = new CMainFrame(*app);
  app->SetMainFrame(frame);
  std::vector<std::string> restarted;
  for (const CImportEquData &row : frame->Imports().Entries()) restarted.push_back(row.itemName);
  // Order counts in this comparison. Of 27 rows 25 remain, enough for two-digit names, and sorting
  // those as text would put "10" ahead of "2".
  EXPECT_EQ(restarted, expected);
}

}  // namespace
}  // namespace forge::shell
