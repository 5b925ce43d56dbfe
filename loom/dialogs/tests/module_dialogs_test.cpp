// The properties, delete and compiled-modules dialogs with modules of the
// corpus compiled by the real anvil in a fresh folder.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "datafolders/common_data_path.h"
#include "dialogs_fixture.h"
#include "loomcompiling/Compile.h"
#include "loomdialogs/DialogSupport.h"
#include "loomdialogs/ModuleDialogs.h"
#include "vault/vault.h"

namespace {

using namespace loom;
using dialogstest::BoxText;
using dialogstest::DialogsTest;
using dialogstest::PumpUntil;
using dialogstest::ReadFile;
namespace fs = std::filesystem;

// The order matters: the row checks compare the list with this array index by index. Each name is
// also the stem of its source file in src and of its compiled .smidb file.
const char *const kThree[] = {"SNMPv2-MIB", "SNMP-FRAMEWORK-MIB", "SNMP-TARGET-MIB"};

std::string Registered(const std::string &module, int item) {
  const int32_t index = PrismFindMibModule(module.c_str());
  if (index < 0) return "<none>";
  // The buffer starts zeroed and the call is told of 4095 bytes, so the last byte stays zero and
  // the text is terminated even when the item fills the whole space.
  char text[4096] = {};
  if (!PrismEnumMibModule(index, item, text, sizeof text - 1, nullptr)) return "";
  return text;
}

// Tests that compare file contents call CompileThree first to get real databases. Tests that look
// only at the dialog's behaviour add records by name, or need none, and so run without a compile.
class ModuleDialogs : public DialogsTest {
 protected:
  // Compiles the three modules through the build as Loom's compile command does.
  void CompileThree() {
    RegisterCorpus();
    CBuild &build = Build();
    // An ASSERT in this helper returns from the helper alone. The calling test carries on, so the
    // first failure reported is the one to look at.
    ASSERT_TRUE(build.CreateCompilerPipes());
    auto job = std::make_shared<CFileCompile>(build);
    for (const char *module : kThree)
      (void)job->AddFile((env_.Path("src") / (std::string(module) + ".mib")).string());
    host_.ready = false;
    (void)build.Jobs().Append(job);
    (void)build.Jobs().Start();
    ASSERT_TRUE(WaitIdle()) << host_.output;
    // The tests index rows and look up records without checking for null, so they rely on exactly
    // three databases being present here.
    ASSERT_EQ(build.Jobs().Databases().GetCount(), 3) << host_.output;
    // The host's records are emptied after the compile, so a test can compare them with exact
    // lists that hold just what the dialog caused.
    host_.removedFromWindows.clear();
    host_.forgottenInWindows.clear();
    host_.windowRefreshes.clear();
  }
  // The folder and the module name are joined without a separator, so the folder setting has to
  // end with one.
  std::string Temporary(const std::string &module) {
    return Build().Paths().temporaryFolder + module + ".smidb";
  }
};

// Three rows are selected and each would get its own Save As. The first is accepted and the second
// cancelled, which ends the run: the first module stays saved, the second stays unsaved, and the
// third is not asked about.
TEST_F(ModuleDialogs, CompiledModulesRowsAndSaveWithCancelInTheSecondSaveAs) {
  CompileThree();
  // Closing after a save is switched on, so the dialog still being visible at the end shows that a
  // cancelled run does not close it.
  Build().settings.closeSaveDialog = 1;
  CModulesListDlg dialog(host_);
  dialog.show();
  auto *list = Control<QTreeWidget>(&dialog, 1036);
  ASSERT_EQ(list->topLevelItemCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list->topLevelItem(i)->text(0), kThree[i]);
  EXPECT_EQ(Control<QLabel>(&dialog, 1138)->text(), "3");
  EXPECT_TRUE(Control<QRadioButton>(&dialog, 1078)->isChecked());
  EXPECT_FALSE(FindControl(&dialog, 1135)->isEnabled());
  list->selectAll();
  EXPECT_TRUE(FindControl(&dialog, 1135)->isEnabled());

  const fs::path target = env_.Path("saved/first.smidb");
  fs::create_directories(target.parent_path());
  // The list is shared with the handlers by value, so it lives as long as any of them, whenever
  // they run.
  auto proposed = std::make_shared<QStringList>();
  // The handler has to be in place before the button is clicked: the click does not return until
  // the modal file dialogs it opens have been closed, so nothing after it could answer them.
  kxtest::WhenModalShown([proposed, target](QWidget *window) {
    auto *files = qobject_cast<QFileDialog *>(window);
    ASSERT_TRUE(files);
    *proposed << QFileInfo(files->selectedFiles().value(0)).fileName();
    // The second Save As (it may reuse the first one's address).
    kxtest::WhenShown(
        []() -> QWidget * {
          // The second dialog is told from the first by its proposed file name. While the first
          // one is still up with its own proposal, this yields null.
          auto *next = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
          return next && !next->selectedFiles().value(0).contains("SNMPV2-MIB") ? next : nullptr;
        },
        [proposed](QWidget *second) {
          *proposed << QFileInfo(qobject_cast<QFileDialog *>(second)->selectedFiles().value(0)).fileName();
          second->close();
        },
        60000);
    kxtest::TypeFileName(files, QString::fromStdString(target.string()));
    QMetaObject::invokeMethod(files, "accept");
  });
  Control<QPushButton>(&dialog, 1135)->click();
  // The proposal spells the first module SNMPV2-MIB although its name is SNMPv2-MIB. The module is
  // still registered under its own spelling, as the lookups below show.
  EXPECT_EQ(*proposed, QStringList({"SNMPV2-MIB.smidb", "SNMP-FRAMEWORK-MIB.smidb"}));
  EXPECT_EQ(ReadFile(target), ReadFile(Temporary("SNMPv2-MIB")));
  (void)PrismMibReInit();
  // The lookup comes after the re-initialisation, so the new path has to have outlived it.
  EXPECT_EQ(Registered("SNMPv2-MIB", ROSTER_ITEM_DATABASE_PATH), target.string());
  EXPECT_TRUE(Build().Jobs().Databases().FindByName("SNMPv2-MIB")->saved);
  EXPECT_FALSE(Build().Jobs().Databases().FindByName("SNMP-FRAMEWORK-MIB")->saved);
  EXPECT_GT(host_.reloads, 0);
  EXPECT_EQ(host_.removedFromWindows, std::vector<std::string>{"SNMPv2-MIB"});
  // The saved module leaves the compiled database it was shown from, and the
  // windows are rebuilt with their selections forgotten.
  EXPECT_EQ(host_.forgottenInWindows, std::vector<std::string>{"SNMPv2-MIB " + Temporary("SNMPv2-MIB")});
  EXPECT_EQ(host_.windowRefreshes, std::vector<bool>{false});
  EXPECT_EQ(Build().Profile().GetString(kSettingsSection, "Save Path", ""), env_.Path("saved").string());
  // The dialog stays, and in "&Not saved" mode the saved module has left the list.
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(Control<QLabel>(&dialog, 1138)->text(), "2");
  // The other radio button brings the saved module back into the list: saving marks its record as
  // saved but does not delete it, so the count goes from 2 to 3 again.
  Control<QRadioButton>(&dialog, 1077)->click();
  EXPECT_EQ(list->topLevelItemCount(), 3);
}

TEST_F(ModuleDialogs, SaveAllCopiesEveryDatabaseAndStoresTheGroup) {
  CompileThree();
  // A record whose name is no file name is reported and skipped.
  Build().Jobs().Databases().Add(std::string("../EVIL-MIB"));
  const fs::path folder = env_.Path("all");
  fs::create_directories(folder);
  SetFolderChooser([&](QWidget *, const QString &title, const QString &) {
    EXPECT_EQ(title, "Select location for saving compiled MIB files.");
    return QString::fromStdString(folder.string());
  });
  // Accepting the group lets the save go on. The host still records the names it was given, and
  // those include the row that is later refused as a file.
  host_.storeGroup = [](const std::vector<std::string> &) { return true; };
  CModulesListDlg dialog(host_);
  dialog.show();
  Control<QCheckBox>(&dialog, 1136)->setChecked(true);
  auto error = CatchBox(&dialog);
  Control<QPushButton>(&dialog, 1057)->click();
  // The chooser holds a reference to the local folder, so it is replaced before that variable goes
  // out of scope.
  SetFolderChooser({});
  EXPECT_EQ(*error, "Module ../EVIL-MIB has no valid file name and is not saved.");
  for (const char *module : kThree)
    EXPECT_EQ(ReadFile(folder / (std::string(module) + ".smidb")), ReadFile(Temporary(module))) << module;
  // Joined to the chosen folder, "../EVIL-MIB" would land one level up, beside "all", which is the
  // path tested here. The count of three entries then rules out a stray file inside the folder.
  EXPECT_FALSE(fs::exists(env_.Path("EVIL-MIB.smidb")));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3);
  EXPECT_EQ(host_.grouped.size(), 4u);  // every row of the list
  // "Close this window after save" was on: closed as by "Close".
  EXPECT_FALSE(dialog.isVisible());
  // The fallback of -1 is neither of the values the setting takes, so a key that was not written
  // cannot pass for a stored 1.
  EXPECT_EQ(Build().Profile().GetInt(kSettingsSection, "Close save dialog", -1), 1);
}

// Saving registers each database without writing; the one write at the end
// fails while another program holds the registration folder's lock, and the
// user is told so instead of a plain "Ready".
TEST_F(ModuleDialogs, SaveAllSaysWhenTheRegistryCannotBeWritten) {
  CompileThree();
  const fs::path folder = env_.Path("all");
  fs::create_directories(folder);
  SetFolderChooser(
      [&](QWidget *, const QString &, const QString &) { return QString::fromStdString(folder.string()); });
  // The hook takes the place of the host's save and returns 0 for success. The registration is
  // tried only if the copy succeeded, and a failure of either gives 1.
  host_.saveResult = [](const std::string &module, const std::string &database, const std::string &target) {
    std::error_code ec;
    fs::copy_file(database, target, fs::copy_options::overwrite_existing, ec);
    return ec || !PrismRegisterMibModule(module.c_str(), nullptr, target.c_str(), nullptr, nullptr, 0, 1) ? 1
                                                                                                          : 0;
  };
  std::string modules;
  ASSERT_TRUE(kx::CreateCommonDataPath("SMI Modules", nullptr, &modules));
  // A flock lock belongs to the open file, not to the process, so a lock taken through this
  // descriptor also blocks a second open of the same file in this process. It can therefore stand
  // for the other program, and it must stay open until the click has returned.
  const int held = ::open((modules + "/lock.file").c_str(), O_RDWR | O_CREAT, 0664);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  CModulesListDlg dialog(host_);
  dialog.show();
  auto error = CatchBox(&dialog);
  Control<QPushButton>(&dialog, 1057)->click();
  SetFolderChooser({});
  ::close(held);
  EXPECT_EQ(*error, "Cannot save MIB module information to registry");
  // The failed registry write does not undo the copies: the database files stay in the chosen
  // folder.
  EXPECT_TRUE(fs::exists(folder / "SNMPv2-MIB.smidb"));
}

// A double-click after "Save &All" is a "&Save" of the clicked row: it asks
// for that row's file instead of doing nothing.
TEST_F(ModuleDialogs, ADoubleClickAfterSaveAllAsksForTheRowsFile) {
  // The dialog has to outlive "Save &All" for a row to be double-clicked afterwards, so closing
  // after a save is off.
  Build().settings.closeSaveDialog = 0;
  // Records with a name and no database are enough, because the hook below answers each save
  // without touching a file.
  for (const char *module : kThree) Build().Jobs().Databases().Add(std::string(module));
  std::vector<std::string> saved;
  host_.saveResult = [&](const std::string &module, const std::string &, const std::string &target) {
    saved.push_back(module + " " + target);
    return 0;
  };
  const fs::path folder = env_.Path("all");
  fs::create_directories(folder);
  SetFolderChooser(
      [&](QWidget *, const QString &, const QString &) { return QString::fromStdString(folder.string()); });
  CModulesListDlg dialog(host_);
  dialog.show();
  // This mode keeps saved modules listed. In "&Not saved" mode the three rows would be gone after
  // the first save and there would be none left to double-click.
  Control<QRadioButton>(&dialog, 1077)->click();
  Control<QPushButton>(&dialog, 1057)->click();
  SetFolderChooser({});
  ASSERT_EQ(saved.size(), 3u);
  auto *list = Control<QTreeWidget>(&dialog, 1036);
  ASSERT_EQ(list->topLevelItemCount(), 3);
  QTreeWidgetItem *row = list->topLevelItem(1);
  row->setSelected(true);
  const fs::path target = env_.Path("one/framework.smidb");
  fs::create_directories(target.parent_path());
  dialogstest::AnswerFileDialog(QString::fromStdString(target.string()));
  emit list->itemDoubleClicked(row, 0);
  ASSERT_EQ(saved.size(), 4u);
  // The target must be the file just picked, one/framework.smidb, and not a path in the folder
  // that "Save &All" used.
  EXPECT_EQ(saved.back(), "SNMP-FRAMEWORK-MIB " + target.string());
}

TEST_F(ModuleDialogs, EmptyListAndClose) {
  Build().settings.closeSaveDialog = 0;
  // The box appears without a click, so the catcher is installed before the dialog exists, and
  // events are pumped until its text arrives.
  auto text = CatchBox();
  CModulesListDlg dialog(host_);
  dialog.show();
  PumpUntil([&] { return !text->isEmpty(); }, 5000);
  EXPECT_EQ(*text, "No MIB Modules Succesfully compiled");
  EXPECT_EQ(Control<QTreeWidget>(&dialog, 1036)->topLevelItemCount(), 0);
  EXPECT_FALSE(Control<QCheckBox>(&dialog, 1128)->isChecked());
  Control<QPushButton>(&dialog, 1127)->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(Build().Profile().GetInt(kSettingsSection, "Close save dialog", -1), 0);
}

// G1 exists and G2 does not. "No" asks for another name and stores two modules under G2; "Yes"
// stores them under G1; "Cancel" stores nothing and returns false, although G2 was still waiting
// to be offered.
TEST_F(ModuleDialogs, GroupNameAskedAgainOrReplaced) {
  std::vector<QString> asked = {"G1", "G2"};
  std::vector<std::pair<QString, size_t>> stored;
  GroupStore groups;
  groups.askName = [&](QWidget *) {
    // Taking the front of an empty vector is undefined, so a question too many gets an empty name.
    if (asked.empty()) return QString();
    QString name = asked.front();
    asked.erase(asked.begin());
    return name;
  };
  groups.exists = [](const QString &name) { return name == "G1"; };
  groups.store = [&](const QString &name, const std::vector<std::string> &modules) {
    stored.emplace_back(name, modules.size());
  };
  struct Case {
    const char *answer;
    std::vector<QString> names;
    std::vector<std::pair<QString, size_t>> stored;
  };
  for (const Case &c : {Case{"No", {"G1", "G2"}, {{"G2", 2}}}, Case{"Yes", {"G1"}, {{"G1", 2}}},
                        Case{"Cancel", {"G1", "G2"}, {}}}) {
    SCOPED_TRACE(c.answer);
    asked = c.names;
    stored.clear();
    auto text = std::make_shared<QString>();
    kxtest::WhenModalShown([text, answer = QString::fromLatin1(c.answer)](QWidget *box) {
      *text = BoxText(box);
      dialogstest::ClickButton(box, answer);
    });
    EXPECT_EQ(StoreRowsToGroup(nullptr, groups, {"A-MIB", "B-MIB"}), !c.stored.empty());
    EXPECT_EQ(*text, "Group G1 already exists. Would you like to replace existing group ?");
    EXPECT_EQ(stored, c.stored);
  }
}

// While both files are to be deleted, the registry box is ticked and locked. It is unticked by
// hand first, so ticking the source must visibly force it on; unticking the database unlocks it
// but leaves the tick, which is why registry ends up true.
TEST_F(ModuleDialogs, RemoveDialogRegistryFollowsBothFiles) {
  CRemoveModuleDlg dialog;
  dialog.show();
  auto *database = Control<QCheckBox>(&dialog, 1001);
  auto *source = Control<QCheckBox>(&dialog, 1092);
  auto *registry = Control<QCheckBox>(&dialog, 1094);
  EXPECT_TRUE(database->isChecked());
  EXPECT_FALSE(source->isChecked());
  registry->setChecked(false);
  source->click();
  EXPECT_TRUE(registry->isChecked());
  EXPECT_FALSE(registry->isEnabled());
  database->click();
  EXPECT_TRUE(registry->isEnabled());
  Control<QPushButton>(&dialog, kIdOk)->click();
  EXPECT_FALSE(dialog.database);
  EXPECT_TRUE(dialog.source);
  EXPECT_TRUE(dialog.registry);
}

TEST_F(ModuleDialogs, PropertiesCheckTheirPaths) {
  RegisterCorpus();
  kxtest::CompileWithAnvil(Anvil(), env_.Path("src"), env_.Path("db"));
  (void)PrismMibReInit();
  Build();
  const QString database = QString::fromStdString(env_.Path("db/SNMPv2-MIB.smidb").string());
  const QString source = QString::fromStdString(env_.Path("src/SNMP-TARGET-MIB.mib").string());
  // The dialog is shown without blocking, so the test keeps control while it is open and can look
  // at its buttons during a check.
  auto open = [&](bool paths, bool identity, const QString &name, const QString &src, const QString &db) {
    auto dialog = std::make_unique<CModulePropertiesDlg>(host_, paths, identity);
    dialog->identity = name;
    dialog->sourcePath = src;
    dialog->databasePath = db;
    dialog->show();
    return dialog;
  };
  auto ok = [](CModulePropertiesDlg &dialog) { Control<QPushButton>(&dialog, kIdOk)->click(); };

  // Read-only: closes without loading or compiling anything.
  auto readOnly = open(false, false, "X-MIB", "/no/such.mib", "/no/such.smidb");
  EXPECT_TRUE(Control<QLineEdit>(readOnly.get(), 1032)->isReadOnly());
  EXPECT_FALSE(FindControl(readOnly.get(), 1086)->isEnabled());
  ok(*readOnly);
  EXPECT_EQ(readOnly->result(), QDialog::Accepted);
  EXPECT_FALSE(Build().IsCompilerRunning());

  // Only a database: the identity comes from it.
  auto fromDatabase = open(true, true, "", "", database);
  ok(*fromDatabase);
  EXPECT_EQ(fromDatabase->result(), QDialog::Accepted);
  EXPECT_EQ(fromDatabase->identity, "SNMPv2-MIB");
  VltModuleInfo info{};
  info.dwSize = 1300;
  EXPECT_FALSE(VltGetModuleInfo(("SmiFile:" + database.toStdString()).c_str(), &info));  // unloaded again

  struct Failing {
    QString name, db, message;
  };
  const fs::path notDatabase = Write("db/not.smidb", "hello");
  // The first case loads a good database that holds SNMPv2-MIB while IF-MIB was asked for; the
  // second is a text file that cannot be loaded at all. Both must leave the dialog open so the
  // path can be corrected.
  for (const Failing &f :
       {Failing{"IF-MIB", database,
                "File " + database +
                    " does not contain information about MIB module IF-MIB. Please specify correct one."},
        Failing{"", QString::fromStdString(notDatabase.string()),
                "Error while loading " + QString::fromStdString(notDatabase.string()) + "."}}) {
    auto dialog = open(true, true, f.name, "", f.db);
    auto text = CatchBox(dialog.get());
    ok(*dialog);
    PumpUntil([&] { return !text->isEmpty(); }, 5000);
    EXPECT_EQ(*text, f.message);
    EXPECT_TRUE(dialog->isVisible());
  }

  // Only a source: the check names the module; OK and Cancel wait for it.
  auto fromSource = open(true, true, "", source, "");
  ok(*fromSource);
  EXPECT_FALSE(FindControl(fromSource.get(), kIdOk)->isEnabled());
  EXPECT_FALSE(FindControl(fromSource.get(), kIdCancel)->isEnabled());
  // The check goes on after the click has returned, so events are pumped until the dialog closes
  // by itself.
  ASSERT_TRUE(PumpUntil([&] { return !fromSource->isVisible(); }, 120000));
  EXPECT_EQ(fromSource->result(), QDialog::Accepted);
  EXPECT_EQ(fromSource->identity, "SNMP-TARGET-MIB");

  // The same source now meets a name that is already filled in: the name is compared with the
  // module found, not replaced by it. The wording differs from the database message, which says
  // "MIB module".
  auto wrong = open(true, true, "IF-MIB", source, "");
  auto text = CatchBox(wrong.get());
  ok(*wrong);
  ASSERT_TRUE(PumpUntil([&] { return !text->isEmpty(); }, 120000));
  EXPECT_EQ(*text, "File " + source +
                       " does not contain information about module IF-MIB. Please specify correct one.");
  EXPECT_TRUE(wrong->isVisible());
}

// The module edit dialog answers the same failure the other way: it shows this message too but
// stays open and is not accepted.
TEST_F(ModuleDialogs, PropertiesWithACompilerThatDoesNotStart) {
  Build().settings.compilerPath = env_.Path("bin/no-such-anvil").string();
  const QString source =
      QString::fromStdString(Write("src/IF-MIB.mib", "IF-MIB DEFINITIONS ::= BEGIN\nEND\n").string());
  auto dialog = std::make_unique<CModulePropertiesDlg>(host_, true, true);
  dialog->identity = "IF-MIB";
  dialog->sourcePath = source;
  dialog->show();
  auto text = CatchBox(dialog.get());
  Control<QPushButton>(dialog.get(), kIdOk)->click();
  ASSERT_TRUE(PumpUntil([&] { return !text->isEmpty(); }, 120000));
  // As when the run cannot even be set up: the paths are taken unchecked.
  EXPECT_EQ(*text, "Unable to run compiler");
  ASSERT_TRUE(PumpUntil([&] { return !dialog->isVisible(); }, 5000));
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(dialog->identity, "IF-MIB");
  EXPECT_EQ(dialog->sourcePath, source);
}

TEST_F(ModuleDialogs, PropertiesBrowseStartFolders) {
  Build();
  const fs::path shared = env_.Path("shared-db");
  fs::create_directories(shared);
  const fs::path chosen = Write("picked/A.smidb", "x");
  auto started = std::make_shared<QString>();
  // Each call answers one file dialog and notes the folder it opened in, so it has to be repeated
  // before every click on a browse button.
  auto answer = [started](const fs::path &file) {
    kxtest::WhenModalShown([started, file](QWidget *window) {
      auto *files = qobject_cast<QFileDialog *>(window);
      ASSERT_TRUE(files);
      *started = files->directory().absolutePath();
      kxtest::TypeFileName(files, QString::fromStdString(file.string()));
      QMetaObject::invokeMethod(files, "accept");
    });
  };
  CModulePropertiesDlg dialog(host_, true, true);
  dialog.identity = "A-MIB";
  dialog.show();
  // Without the shared folder: the program's folder, then the remembered one.
  answer(chosen);
  Control<QPushButton>(&dialog, 1086)->click();
  EXPECT_EQ(started->toStdString(), env_.Path("bin").string());
  EXPECT_EQ(Control<QLineEdit>(&dialog, 1033)->text().toStdString(), chosen.string());
  EXPECT_EQ(Build().Profile().GetString(kSettingsSection, "Browse Properties Database Path", ""),
            env_.Path("picked").string());
  answer(chosen);
  Control<QPushButton>(&dialog, 1086)->click();
  EXPECT_EQ(started->toStdString(), env_.Path("picked").string());
  // The remembered folder is still "picked" at this point, so starting in shared-db shows that the
  // shared folder takes precedence over it.
  host_.databaseFolder = QString::fromStdString(shared.string());
  answer(chosen);
  Control<QPushButton>(&dialog, 1086)->click();
  EXPECT_EQ(started->toStdString(), shared.string());
  // The source's own key.
  const fs::path source = Write("sources/A.mib", "x");
  answer(source);
  Control<QPushButton>(&dialog, 1087)->click();
  EXPECT_EQ(Build().Profile().GetString(kSettingsSection, "Browse Properties Source Path", ""),
            env_.Path("sources").string());
}

}  // namespace
