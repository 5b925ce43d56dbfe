// The module sources and aliases page and the module edit dialog: the
// default aliases file, Apply with the registry's global aliases, Cancel,
// the options, the entries on the compiler's argument vector, and the
// module edit dialog's checks with the real anvil.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <sstream>

#include "dialogs_fixture.h"
#include "kxdocview/CommandIds.h"
#include "loomcompiling/Compile.h"
#include "loomdialogs/DialogSupport.h"
#include "loomdialogs/ModuleEditDlg.h"
#include "loomdialogs/OptionsDlg.h"

namespace {

using namespace loom;
using dialogstest::BoxText;
using dialogstest::DialogsTest;
using dialogstest::PumpUntil;
namespace fs = std::filesystem;

std::string RegisteredAlias(const char *name) {
  const int32_t index = PrismFindMibModule(name);
  if (index < 0) return "<none>";
  char target[256] = {};
  if (!PrismEnumMibModule(index, ROSTER_ITEM_ALIAS, target, sizeof target - 1, nullptr))
    return "<not an alias>";
  return target;
}

class ModuleSources : public DialogsTest {
 protected:
  std::string AliasesIni() {
    for (const auto &entry : fs::recursive_directory_iterator(env_.Root()))
      if (entry.path().filename() == "aliases.ini") return dialogstest::ReadFile(entry.path());
    return {};
  }
};

TEST_F(ModuleSources, DefaultAliasesFile) {
  struct Case {
    const char *file;
    AliasFileResult result;
    std::vector<std::pair<std::string, std::string>> rows;  // name, second column
    const char *message;
  };
  const Case cases[] = {
      {"FOO-MIB:BAR-MIB\n", AliasFileResult::kEnd, {{"FOO-MIB", "Aliased to: BAR-MIB"}}, ""},
      {"A-MIB:X\r\n\r\nFOO-MIB\nB-MIB:Y\n",
       AliasFileResult::kCorrupted,
       {{"A-MIB", "Aliased to: X"}},
       "File 'Aliases.txt' is corrupted"},
      {"FOO-MIB: BAR-MIB\n", AliasFileResult::kEnd, {{"FOO-MIB", "Aliased to:  BAR-MIB"}}, ""},
      {"A-MIB:X\n:BAR-MIB\nB-MIB:Y\n", AliasFileResult::kStopped, {{"A-MIB", "Aliased to: X"}}, ""},
      {"A-MIB:\n", AliasFileResult::kCorrupted, {}, "File 'Aliases.txt' is corrupted"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    CModuleSourceList store;
    CModuleSourcesPageModel model(store);
    std::istringstream in(c.file);
    std::string message;
    EXPECT_EQ(model.ReadDefaults(in, &message), c.result);
    EXPECT_EQ(message, c.message);
    std::vector<std::pair<std::string, std::string>> rows;
    for (CModuleSourceEntry *entry : model.Rows()) rows.emplace_back(entry->name, model.RowText(*entry));
    EXPECT_EQ(rows, c.rows);
  }
  // Reading again brings back an alias removed without Apply.
  CModuleSourceList store;
  CModuleSourcesPageModel model(store);
  std::istringstream first("FOO-MIB:BAR-MIB\n");
  (void)model.ReadDefaults(first, nullptr);
  model.Remove(*store.Entries()[0]);
  EXPECT_TRUE(model.Rows().empty());
  std::istringstream again("FOO-MIB:BAR-MIB\n");
  (void)model.ReadDefaults(again, nullptr);
  ASSERT_EQ(model.Rows().size(), 1u);
  EXPECT_EQ(store.Entries().size(), 1u);
}

// Apply registers the aliases and unregisters the removed ones; Cancel
// drops what was added and takes back what was removed in that use, so the
// apply at exit unregisters nothing the user kept.
TEST_F(ModuleSources, ApplyAndCancel) {
  Write("bin/Aliases.txt", "FOO-MIB:BAR-MIB\nOLD-MIB:NEW-MIB\n");
  CBuild &build = Build();  // reads the file and applies it at start
  EXPECT_EQ(RegisteredAlias("FOO-MIB"), "BAR-MIB");
  EXPECT_NE(AliasesIni().find("FOO-MIB"), std::string::npos);

  CModuleSourcesPageModel model(build.ModuleSources());
  model.Open();
  model.Remove(*build.ModuleSources().FindEntry("OLD-MIB"));
  ASSERT_FALSE(model.Add("ADDED-MIB", true, "BAR-MIB", ""));
  model.Cancel();
  EXPECT_FALSE(build.ModuleSources().FindEntry("ADDED-MIB"));
  ASSERT_TRUE(build.ModuleSources().FindEntry("OLD-MIB"));
  build.ModuleSources().ApplyChanges();  // the main window's apply at exit
  EXPECT_EQ(RegisteredAlias("OLD-MIB"), "NEW-MIB");

  // An edit cancelled is taken back: neither the compiler nor the apply at
  // exit sees the new target, and a renamed alias keeps its name.
  model.Open();
  model.Edit(*build.ModuleSources().FindEntry("FOO-MIB"), "FOO-MIB", true, "OTHER-MIB", "");
  model.Edit(*build.ModuleSources().FindEntry("OLD-MIB"), "RENAMED-MIB", true, "NEW-MIB", "");
  model.Cancel();
  ASSERT_TRUE(build.ModuleSources().FindEntry("FOO-MIB"));
  EXPECT_EQ(build.ModuleSources().FindEntry("FOO-MIB")->aliasTarget, "BAR-MIB");
  EXPECT_FALSE(build.ModuleSources().FindEntry("RENAMED-MIB"));
  build.ModuleSources().ApplyChanges();
  EXPECT_EQ(RegisteredAlias("FOO-MIB"), "BAR-MIB");
  EXPECT_EQ(RegisteredAlias("OLD-MIB"), "NEW-MIB");
  EXPECT_EQ(RegisteredAlias("RENAMED-MIB"), "<none>");

  model.Open();
  EXPECT_EQ(model.Add("foo-mib", false, "", "/x.mib"), "Module foo-mib is already in the list");
  model.Remove(*build.ModuleSources().FindEntry("OLD-MIB"));
  ASSERT_FALSE(model.Add("ADDED-MIB", true, "BAR-MIB", ""));
  model.Apply();
  EXPECT_EQ(RegisteredAlias("OLD-MIB"), "<none>");
  EXPECT_EQ(RegisteredAlias("ADDED-MIB"), "BAR-MIB");
  EXPECT_EQ(AliasesIni().find("OLD-MIB"), std::string::npos);
  EXPECT_NE(AliasesIni().find("ADDED-MIB"), std::string::npos);

  // The entries reach the compiler's argument vector; the additional
  // parameters arrive as separate arguments.
  ASSERT_FALSE(model.Add("SRC-MIB", false, "", "/mibs/src.mib"));
  build.settings.additionalParam = "-x  -y";
  CFileCompile job(build);
  const std::vector<std::string> args = job.BuildCommandLine().args;
  auto has = [&](const std::string &arg) { return std::find(args.begin(), args.end(), arg) != args.end(); };
  EXPECT_TRUE(has("-AFOO-MIB:BAR-MIB"));
  EXPECT_TRUE(has("-AADDED-MIB:BAR-MIB"));
  EXPECT_TRUE(has("-MSRC-MIB:/mibs/src.mib"));
  EXPECT_TRUE(has("-x") && has("-y"));
  build.settings.specifySource = 0;
  CFileCompile without(build);
  for (const std::string &arg : without.BuildCommandLine().args) EXPECT_NE(arg.rfind("-A", 0), 0u) << arg;
}

// An alias renamed, or made a source, leaves the global aliases under its
// old name when the page applies; it does not come back at the next start.
TEST_F(ModuleSources, ARenamedAliasLeavesTheGlobalAliases) {
  CBuild &build = Build();
  CModuleSourcesPageModel model(build.ModuleSources());
  model.Open();
  ASSERT_FALSE(model.Add("RENAMED-MIB", true, "SNMPv2-TC", ""));
  ASSERT_FALSE(model.Add("PATHED-MIB", true, "SNMPv2-TC", ""));
  model.Apply();
  ASSERT_EQ(RegisteredAlias("RENAMED-MIB"), "SNMPv2-TC");
  model.Open();
  model.Edit(*build.ModuleSources().FindEntry("RENAMED-MIB"), "FINAL-MIB", true, "SNMPv2-TC", "");
  model.Edit(*build.ModuleSources().FindEntry("PATHED-MIB"), "PATHED-MIB", false, "", "/mibs/pathed.mib");
  model.Apply();
  EXPECT_EQ(RegisteredAlias("FINAL-MIB"), "SNMPv2-TC");
  EXPECT_EQ(RegisteredAlias("RENAMED-MIB"), "<none>");
  EXPECT_EQ(RegisteredAlias("PATHED-MIB"), "<none>");
  EXPECT_EQ(AliasesIni().find("RENAMED-MIB"), std::string::npos) << AliasesIni();
  EXPECT_EQ(AliasesIni().find("PATHED-MIB"), std::string::npos) << AliasesIni();
}

// Renaming an entry to the name of another row is refused as adding one is:
// two rows of one name would leave the registry with whichever was applied
// last, and removing either would take the alias from every program while
// the other row still shows it. A change of letter case of its own name is
// a rename like any other.
TEST_F(ModuleSources, AnEditToTheNameOfAnotherRowIsRefused) {
  CBuild &build = Build();
  CModuleSourcesPageModel model(build.ModuleSources());
  model.Open();
  ASSERT_FALSE(model.Add("KEPT-MIB", true, "SNMPv2-TC", ""));
  ASSERT_FALSE(model.Add("OTHER-MIB", true, "SNMPv2-SMI", ""));
  model.Apply();
  model.Open();
  CModuleSourceEntry &other = *build.ModuleSources().FindEntry("OTHER-MIB");
  for (const char *taken : {"KEPT-MIB", "kept-mib"}) {
    SCOPED_TRACE(taken);
    const auto refused = model.Edit(other, taken, true, "SNMPv2-SMI", "");
    EXPECT_EQ(refused.value_or("<accepted>"), std::string("Module ") + taken + " is already in the list");
    EXPECT_EQ(other.name, "OTHER-MIB");
    EXPECT_EQ(other.aliasTarget, "SNMPv2-SMI");
  }
  model.Remove(other);
  model.Apply();
  EXPECT_EQ(RegisteredAlias("KEPT-MIB"), "SNMPv2-TC");
  ASSERT_EQ(model.Rows().size(), 1u);
  EXPECT_EQ(model.Rows()[0]->name, "KEPT-MIB");

  model.Open();
  CModuleSourceEntry &kept = *build.ModuleSources().FindEntry("KEPT-MIB");
  EXPECT_FALSE(model.Edit(kept, "Kept-MIB", true, "SNMPv2-TC", ""));
  EXPECT_EQ(kept.name, "Kept-MIB");

  // The name of a row removed in this use is free again; the entry renamed
  // to it keeps it in the registry, whichever of the two comes first.
  ASSERT_FALSE(model.Add("LATER-MIB", true, "SNMPv2-SMI", ""));
  model.Apply();
  model.Open();
  model.Remove(*build.ModuleSources().FindEntry("LATER-MIB"));
  EXPECT_FALSE(model.Edit(kept, "LATER-MIB", true, "SNMPv2-TC", ""));
  model.Apply();
  EXPECT_EQ(RegisteredAlias("LATER-MIB"), "SNMPv2-TC");
  EXPECT_EQ(RegisteredAlias("KEPT-MIB"), "<none>");
}

// An alias name the registry's files cannot read back is refused: the apply
// says so and the alias leaves the list, so the page and the compiler show
// only what a restart brings back. The aliases stored with it stay.
TEST_F(ModuleSources, AnAliasTheRegistryRefusesIsSaidAndLeavesTheList) {
  const char *const refused[] = {"[x]", ";c", "#c", "a=b", "a:b", " LEAD-MIB", "TRAIL-MIB ", "TWO\nLINES"};
  // The default aliases file at start: the main window shows the message.
  Write("bin/Aliases.txt", "[x]:SNMPv2-TC\nFILE-MIB:SNMPv2-SMI\n");
  CBuild &build = Build();
  EXPECT_EQ(build.StartAliasMessage(), "The alias [x] could not be stored in the module registry.");
  EXPECT_FALSE(build.ModuleSources().FindEntry("[x]"));
  EXPECT_EQ(RegisteredAlias("FILE-MIB"), "SNMPv2-SMI");
  CModuleSourcesPageModel model(build.ModuleSources());
  for (const char *name : refused) {
    SCOPED_TRACE(name);
    model.Open();
    ASSERT_FALSE(model.Add(name, true, "SNMPv2-TC", ""));
    ASSERT_FALSE(model.Add("GOOD-MIB", true, "SNMPv2-TC", "")) << "kept from the round before";
    const std::string message = model.Apply();
    EXPECT_NE(message.find(std::string("The alias ") + name + " could not be stored"), std::string::npos)
        << message;
    EXPECT_EQ(message.find("GOOD-MIB"), std::string::npos) << message;
    EXPECT_FALSE(build.ModuleSources().FindEntry(name));
    EXPECT_EQ(RegisteredAlias("GOOD-MIB"), "SNMPv2-TC");
    model.Remove(*build.ModuleSources().FindEntry("GOOD-MIB"));
    EXPECT_EQ(model.Apply(), "");
  }
  model.Open();
  ASSERT_FALSE(model.Add("GOOD-MIB", true, "SNMPv2-TC", ""));
  EXPECT_EQ(model.Apply(), "");
  EXPECT_NE(AliasesIni().find("GOOD-MIB"), std::string::npos) << AliasesIni();

  // On the page: Apply shows the refusal and the row goes.
  COptionsDlg sheet(build, host_);
  sheet.show();
  ASSERT_TRUE(sheet.SetActivePage(3));
  QWidget *page = sheet.GetPage(3);
  auto *list = Control<QTreeWidget>(page, 1008);
  kxtest::WhenModalShown([](QWidget *dialog) {
    Control<QLineEdit>(dialog, 1015)->setText("[x]");
    Control<QCheckBox>(dialog, 1001)->click();
    Control<QComboBox>(dialog, 1074)->setEditText("SNMPv2-TC");
    Control<QPushButton>(dialog, kIdOk)->click();
  });
  const auto rows = [list] {
    QStringList names;
    for (int i = 0; i < list->topLevelItemCount(); ++i) names << list->topLevelItem(i)->text(0);
    names.sort();
    return names.join(' ');
  };
  Control<QPushButton>(page, 1015)->click();
  ASSERT_EQ(rows(), "FILE-MIB GOOD-MIB [x]");
  auto error = std::make_shared<QString>();
  kxtest::WhenModalShown([error](QWidget *box) {
    *error = BoxText(box);
    box->close();
  });
  sheet.Button(kx::docview::ID_APPLY_NOW)->click();
  ASSERT_TRUE(PumpUntil([&] { return !error->isEmpty(); }, 10000));
  EXPECT_EQ(*error, "The alias [x] could not be stored in the module registry.");
  EXPECT_EQ(rows(), "FILE-MIB GOOD-MIB");
  EXPECT_FALSE(build.ModuleSources().FindEntry("[x]"));
}

// The registry's aliases file finds its names letter case aside, so of two
// aliases whose names differ only in case a restart would bring back one:
// the second is refused, said, and leaves the list, and the first keeps its
// target through the restart. Renaming an alias to another letter case
// stays possible.
TEST_F(ModuleSources, AnAliasNamedAsAnotherInOtherLetterCaseIsRefused) {
  Write("bin/Aliases.txt", "FILE-MIB:SNMPv2-SMI\nfile-mib:SNMPv2-TC\n");
  CBuild &build = Build();
  EXPECT_EQ(build.StartAliasMessage(), "The alias file-mib could not be stored in the module registry.");
  EXPECT_FALSE(build.ModuleSources().FindEntry("file-mib"));

  CModuleSourcesPageModel model(build.ModuleSources());
  model.Open();
  std::istringstream defaults("File-Mib:SNMPv2-TC\n");
  ASSERT_EQ(model.ReadDefaults(defaults, nullptr), AliasFileResult::kEnd);
  EXPECT_EQ(model.Apply(), "The alias File-Mib could not be stored in the module registry.");
  EXPECT_FALSE(build.ModuleSources().FindEntry("File-Mib"));

  (void)PrismMibReInit();
  EXPECT_EQ(RegisteredAlias("FILE-MIB"), "SNMPv2-SMI");
  EXPECT_EQ(RegisteredAlias("file-mib"), "<none>");
  EXPECT_EQ(RegisteredAlias("File-Mib"), "<none>");

  model.Open();
  ASSERT_FALSE(model.Edit(*build.ModuleSources().FindEntry("FILE-MIB"), "File-Mib", true, "SNMPv2-SMI", ""));
  EXPECT_EQ(model.Apply(), "");
  (void)PrismMibReInit();
  EXPECT_EQ(RegisteredAlias("File-Mib"), "SNMPv2-SMI");
  EXPECT_EQ(RegisteredAlias("FILE-MIB"), "<none>");
}

// "Default" brings back a removed alias of the file only while no row has
// its name: a row added under that name after the removal is left alone,
// so no two rows share the name and neither removing one takes the alias
// from the registry while the other still shows it.
TEST_F(ModuleSources, DefaultLeavesANameTakenAgainAfterItsRemoval) {
  Write("bin/Aliases.txt", "FOO-MIB:SNMPv2-SMI\n");
  CBuild &build = Build();
  CModuleSourcesPageModel model(build.ModuleSources());
  model.Open();
  model.Remove(*build.ModuleSources().FindEntry("FOO-MIB"));
  ASSERT_FALSE(model.Add("FOO-MIB", true, "SNMPv2-TC", ""));
  std::istringstream defaults("FOO-MIB:SNMPv2-SMI\n");
  ASSERT_EQ(model.ReadDefaults(defaults, nullptr), AliasFileResult::kEnd);
  ASSERT_EQ(model.Rows().size(), 1u);
  EXPECT_EQ(CModuleSourcesPageModel::RowText(*model.Rows()[0]), "Aliased to: SNMPv2-TC");
  EXPECT_EQ(model.Apply(), "");
  EXPECT_EQ(RegisteredAlias("FOO-MIB"), "SNMPv2-TC");

  model.Open();
  model.Remove(*model.Rows()[0]);
  EXPECT_EQ(model.Apply(), "");
  EXPECT_TRUE(model.Rows().empty());
  EXPECT_EQ(RegisteredAlias("FOO-MIB"), "<none>");
}

// An aliases file that cannot be written is said too; the aliases stay in
// the list (the registry holds them, and the apply at exit tries again).
TEST_F(ModuleSources, AnAliasesFileThatCannotBeWrittenIsSaid) {
  CBuild &build = Build();
  CModuleSourcesPageModel model(build.ModuleSources());
  model.Open();
  ASSERT_FALSE(model.Add("GOOD-MIB", true, "SNMPv2-TC", ""));
  ASSERT_EQ(model.Apply(), "");
  fs::path ini;
  for (const auto &entry : fs::recursive_directory_iterator(env_.Root()))
    if (entry.path().filename() == "aliases.ini") ini = entry.path();
  ASSERT_FALSE(ini.empty());
  // A file where the folder was: not writable even for the superuser.
  const fs::path folder = ini.parent_path();
  fs::remove_all(folder);
  { std::ofstream(folder) << "not a folder"; }
  model.Open();
  ASSERT_FALSE(model.Add("LATER-MIB", true, "SNMPv2-TC", ""));
  EXPECT_EQ(model.Apply(), "The module aliases could not be written to the module registry.");
  EXPECT_TRUE(build.ModuleSources().FindEntry("LATER-MIB"));
}

TEST_F(ModuleSources, PageOptionsAddAndRemove) {
  Write("bin/Aliases.txt", "FOO-MIB:BAR-MIB\n");
  COptionsDlg sheet(Build(), host_);
  sheet.show();
  ASSERT_TRUE(sheet.SetActivePage(3));
  QWidget *page = sheet.GetPage(3);
  auto *registry = Control<QCheckBox>(page, 1001);
  auto *specify = Control<QCheckBox>(page, 1019);
  auto *list = Control<QTreeWidget>(page, 1008);
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(list->topLevelItem(0)->text(1), "Aliased to: BAR-MIB");
  specify->click();
  EXPECT_FALSE(list->isEnabled());
  EXPECT_FALSE(FindControl(page, 1015)->isEnabled());
  registry->click();
  EXPECT_TRUE(specify->isChecked());
  EXPECT_FALSE(specify->isEnabled());
  EXPECT_TRUE(list->isEnabled());
  EXPECT_EQ(Build().settings.specifySource, 1);
  registry->click();
  EXPECT_TRUE(specify->isEnabled());

  // "&Add" of a name already in the list says so and adds nothing.
  auto error = std::make_shared<QString>();
  kxtest::WhenModalShown([error](QWidget *dialog) {
    Control<QLineEdit>(dialog, 1015)->setText("foo-mib");
    Control<QCheckBox>(dialog, 1001)->click();
    Control<QComboBox>(dialog, 1074)->setEditText("X-MIB");
    kxtest::WhenModalShown(
        [error](QWidget *box) {
          *error = BoxText(box);
          box->close();
        },
        10000, dialog);
    Control<QPushButton>(dialog, kIdOk)->click();
  });
  Control<QPushButton>(page, 1015)->click();
  PumpUntil([&] { return !error->isEmpty(); }, 5000);
  EXPECT_EQ(*error, "Module foo-mib is already in the list");
  EXPECT_EQ(list->topLevelItemCount(), 1);

  // Add, remove, then Cancel: the added entry goes, the removed one stays.
  kxtest::WhenModalShown([](QWidget *dialog) {
    Control<QLineEdit>(dialog, 1015)->setText("NEW-MIB");
    Control<QCheckBox>(dialog, 1001)->click();
    Control<QComboBox>(dialog, 1074)->setEditText("BAR-MIB");
    Control<QPushButton>(dialog, kIdOk)->click();
  });
  Control<QPushButton>(page, 1015)->click();
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_TRUE(sheet.Button(kx::docview::ID_APPLY_NOW)->isEnabled());
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    list->topLevelItem(i)->setSelected(list->topLevelItem(i)->text(0) == "FOO-MIB");
  EXPECT_TRUE(FindControl(page, 1014)->isEnabled());
  Control<QPushButton>(page, 1016)->click();
  EXPECT_EQ(list->topLevelItemCount(), 1);
  sheet.reject();
  EXPECT_FALSE(Build().ModuleSources().FindEntry("NEW-MIB"));
  ASSERT_TRUE(Build().ModuleSources().FindEntry("FOO-MIB"));
  EXPECT_FALSE(Build().ModuleSources().FindEntry("FOO-MIB")->removed);
}

class ModuleEdit : public DialogsTest {
 protected:
  std::unique_ptr<CModuleEditDlg> Open(int mode, const char *identity) {
    auto dialog = std::make_unique<CModuleEditDlg>(host_, mode);
    dialog->identity = identity;
    dialog->sourcePath = "/left/over.mib";
    dialog->show();
    return dialog;
  }
};

TEST_F(ModuleEdit, ImportAndEditModeRules) {
  Build();
  host_.moduleNames = {"IF-MIB", "SNMPv2-MIB"};
  auto dialog = Open(CModuleEditDlg::kImportMode, "MISSING-MIB");
  auto *identity = Control<QLineEdit>(dialog.get(), 1015);
  EXPECT_TRUE(identity->isReadOnly());
  EXPECT_EQ(identity->text(), "MISSING-MIB");
  EXPECT_EQ(Control<QLineEdit>(dialog.get(), 1016)->text(), "");
  EXPECT_TRUE(FindControl(dialog.get(), 1068)->isVisible());
  auto *aliases = Control<QComboBox>(dialog.get(), 1074);
  EXPECT_EQ(aliases->count(), 2);
  EXPECT_FALSE(aliases->isEnabled());
  Control<QCheckBox>(dialog.get(), 1001)->click();
  EXPECT_TRUE(aliases->isEnabled());
  EXPECT_FALSE(FindControl(dialog.get(), 1016)->isEnabled());
  EXPECT_FALSE(FindControl(dialog.get(), 1034)->isEnabled());
  aliases->setEditText("");
  auto text = CatchBox(dialog.get());
  Control<QPushButton>(dialog.get(), kIdOk)->click();
  PumpUntil([&] { return !text->isEmpty(); }, 5000);
  EXPECT_EQ(*text, "Please specify source file or alias for module");
  EXPECT_TRUE(dialog->isVisible());
  Control<QPushButton>(dialog.get(), 1068)->click();
  EXPECT_EQ(dialog->result(), kIdSkip);

  // Edit mode: no "S&kip", an alias closes at once without a compile.
  auto edit = Open(CModuleEditDlg::kEditMode, "X-MIB");
  EXPECT_FALSE(FindControl(edit.get(), 1068)->isVisible());
  EXPECT_EQ(Control<QLineEdit>(edit.get(), 1016)->text(), "/left/over.mib");
  Control<QCheckBox>(edit.get(), 1001)->click();
  Control<QComboBox>(edit.get(), 1074)->setEditText("IF-MIB");
  Control<QPushButton>(edit.get(), kIdOk)->click();
  EXPECT_EQ(edit->result(), QDialog::Accepted);
  EXPECT_FALSE(Build().IsCompilerRunning());
  EXPECT_EQ(edit->aliasTarget, "IF-MIB");

  // An empty identity; a compiler that cannot run keeps the dialog open.
  auto empty = Open(CModuleEditDlg::kEditMode, "");
  text = CatchBox(empty.get());
  Control<QPushButton>(empty.get(), kIdOk)->click();
  PumpUntil([&] { return !text->isEmpty(); }, 5000);
  EXPECT_EQ(*text, "No module name specified");
  host_.compilerReady = false;
  auto unable = Open(CModuleEditDlg::kEditMode, "X-MIB");
  text = CatchBox(unable.get());
  Control<QPushButton>(unable.get(), kIdOk)->click();
  PumpUntil([&] { return !text->isEmpty(); }, 5000);
  EXPECT_EQ(*text, "Unable to run compiler");
  EXPECT_TRUE(unable->isVisible());
  EXPECT_NE(unable->result(), QDialog::Accepted);
}

TEST_F(ModuleEdit, SourceIsCheckedWithAnvil) {
  RegisterCorpus();
  Build();
  const QString source = QString::fromStdString((env_.Path("src") / "SNMP-TARGET-MIB.mib").string());
  // A source that defines another module.
  auto wrong = Open(CModuleEditDlg::kEditMode, "IF-MIB");
  Control<QLineEdit>(wrong.get(), 1016)->setText(source);
  auto text = CatchBox(wrong.get());
  Control<QPushButton>(wrong.get(), kIdOk)->click();
  EXPECT_FALSE(FindControl(wrong.get(), kIdOk)->isEnabled());
  EXPECT_FALSE(FindControl(wrong.get(), kIdCancel)->isEnabled());
  ASSERT_TRUE(PumpUntil([&] { return !text->isEmpty(); }, 120000));
  EXPECT_EQ(*text, "File " + source +
                       " does not contain information about module IF-MIB. Please specify correct one.");
  EXPECT_TRUE(wrong->isVisible());
  EXPECT_TRUE(FindControl(wrong.get(), kIdOk)->isEnabled());
  EXPECT_EQ(host_.status, "Ready");

  // The source that defines it.
  auto right = Open(CModuleEditDlg::kImportMode, "SNMP-TARGET-MIB");
  Control<QLineEdit>(right.get(), 1016)->setText(source);
  Control<QPushButton>(right.get(), kIdOk)->click();
  ASSERT_TRUE(PumpUntil([&] { return !right->isVisible(); }, 120000));
  EXPECT_EQ(right->result(), QDialog::Accepted);
  EXPECT_EQ(right->sourcePath, source);
  EXPECT_FALSE(Build().Jobs().CurrentJob());
}

TEST_F(ModuleEdit, ACompilerThatDoesNotStartIsNotBlamedOnTheSource) {
  Build().settings.compilerPath = env_.Path("bin/no-such-anvil").string();
  const fs::path source = Write("src/IF-MIB.mib", "IF-MIB DEFINITIONS ::= BEGIN\nEND\n");
  auto dialog = Open(CModuleEditDlg::kEditMode, "IF-MIB");
  Control<QLineEdit>(dialog.get(), 1016)->setText(QString::fromStdString(source.string()));
  auto text = CatchBox(dialog.get());
  Control<QPushButton>(dialog.get(), kIdOk)->click();
  ASSERT_TRUE(PumpUntil([&] { return !text->isEmpty(); }, 120000));
  EXPECT_EQ(*text, "Unable to run compiler");
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_NE(dialog->result(), QDialog::Accepted);
  EXPECT_TRUE(FindControl(dialog.get(), kIdOk)->isEnabled());
  EXPECT_TRUE(FindControl(dialog.get(), kIdCancel)->isEnabled());
  EXPECT_FALSE(Build().Jobs().CurrentJob());
}

TEST_F(ModuleEdit, BrowseStoresItsFolder) {
  Build();
  const fs::path file = Write("mibs/A-MIB.mib", "A-MIB DEFINITIONS ::= BEGIN END\n");
  auto dialog = Open(CModuleEditDlg::kImportMode, "A-MIB");
  dialogstest::AnswerFileDialog(QString::fromStdString(file.string()));
  Control<QPushButton>(dialog.get(), 1034)->click();
  EXPECT_EQ(Control<QLineEdit>(dialog.get(), 1016)->text().toStdString(), file.string());
  EXPECT_EQ(Build().Profile().GetString(kSettingsSection, "Browse Import Path", ""),
            env_.Path("mibs").string());
}

}  // namespace
