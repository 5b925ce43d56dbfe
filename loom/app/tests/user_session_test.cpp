// Loom used as a new user uses it, with the real anvil on copies of the
// corpus: the window starts with its modules, groups and placement; the
// walk through a batch compile's messages visits each message of its kind
// in output order, across files (one with lines longer than the editor
// takes); the batch says how many modules failed; Save All and Save keep
// every key of the registrations they rewrite but the database path.
#include <signal.h>
#include <sys/resource.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <fstream>
#include <iterator>
#include <map>

#include "datafolders/common_data_path.h"
#include "datafolders/module_groups.h"
#include "datafolders/registration_folder.h"
#include "dialog_driver.h"
#include "kxdocview/Profile.h"
#include "kxui/GroupNameDlg.h"
#include "loom_fixture.h"
#include "loomapp/LineParser.h"
#include "loomapp/MainCommands.h"
#include "loomapp/OutputWindow.h"
#include "loomcompiling/ModuleSourceList.h"
#include "loomdialogs/DialogSupport.h"
#include "loommodules/ModuleBar.h"
#include "loommodules/ModuleCommands.h"
#include "loommodules/ModuleGroupView.h"
#include "loommodules/ModuleList.h"
#include "roster/roster.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/loader_bindings.h"

namespace {

using namespace loom;
using loomtest::PumpUntil;
namespace fs = std::filesystem;

// A small valid module of one's own, with a root OID of its own.
constexpr char kOwnModule[] =
    "LOOM-OWN-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS MODULE-IDENTITY, OBJECT-TYPE, Integer32, enterprises FROM SNMPv2-SMI;\n"
    "loomOwnMib MODULE-IDENTITY\n"
    "  LAST-UPDATED \"202601010000Z\"\n"
    "  ORGANIZATION \"x\"\n"
    "  CONTACT-INFO \"x\"\n"
    "  DESCRIPTION \"x\"\n"
    "  ::= { enterprises 99998 }\n"
    "loomOwnValue OBJECT-TYPE\n"
    "  SYNTAX Integer32\n"
    "  MAX-ACCESS read-only\n"
    "  STATUS current\n"
    "  DESCRIPTION \"v\"\n"
    "  ::= { loomOwnMib 1 }\n"
    "END\n";

// Answers whatever modal window comes up while it lives, every 10 ms: the
// test's own action for a window it names by object name, the long-line
// question with OK, file and folder browsers by accepting what they show,
// the group name prompt with a name.
class SessionAnswers {
 public:
  SessionAnswers() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
    timer_.start();
  }
  std::map<QString, std::function<void(QWidget *)>> byName;
  QString groupName;
  int longLineQuestions = 0;
  int browsers = 0;
  int groupPrompts = 0;
  QStringList otherTexts;

 private:
  // Each window is answered once, from a call of its own: the answer may
  // open the next modal window, whose loop this timer must be free to serve.
  void Answer() {
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal->property("sessionAnswered").toBool()) return;
    modal->setProperty("sessionAnswered", true);
    QTimer::singleShot(0, modal, [this, modal] { Act(modal); });
  }
  void Act(QWidget *modal) {
    if (auto found = byName.find(modal->objectName()); found != byName.end()) {
      found->second(modal);
      return;
    }
    if (auto *browser = qobject_cast<QFileDialog *>(modal)) {
      ++browsers;
      static_cast<QDialog *>(browser)->accept();
      return;
    }
    if (auto *prompt = dynamic_cast<kx::ui::CGroupNameDlg *>(modal)) {
      ++groupPrompts;
      prompt->NameBox()->setEditText(groupName);
      prompt->accept();
      return;
    }
    QString text;
    for (QLabel *label : modal->findChildren<QLabel *>()) text += label->text();
    for (QAbstractButton *button : modal->findChildren<QAbstractButton *>()) {
      if (button->text() != QLatin1String("OK")) continue;
      if (text.contains(QLatin1String("exceeds the maximum allowable length")))
        ++longLineQuestions;
      else
        otherTexts << text;
      button->click();
      return;
    }
    otherTexts << text;
    // An error box with Abort, Retry and Ignore is answered Abort.
    for (QAbstractButton *button : modal->findChildren<QAbstractButton *>())
      if (button->text().remove(QLatin1Char('&')) == QLatin1String("Abort")) {
        button->click();
        return;
      }
  }
  QTimer timer_;
};

class LoomSession : public loomtest::LoomTest {
 protected:
  // The corpus registered with databases and root OIDs, as after an install,
  // with a module of one's own among it.
  void InstallModules() {
    ASSERT_GT(kxtest::CopyMibCorpus(env_.Path("src")), 20u);
    Write("src/LOOM-OWN-MIB.mib", kOwnModule);
    kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), env_.Path("src"), env_.Path("db"));
  }
  void Run(int id) {
    Frame().UpdateCommands();
    ASSERT_TRUE(Frame().ExecuteCommand(id)) << id;
    PumpUntil([] { return false; }, 30);
  }
  static fs::path RegistrationFile(const std::string &module) {
    std::string folder;
    EXPECT_TRUE(kx::CreateCommonDataPath(kx::kRegistrationsFolder, nullptr, &folder));
    return fs::path(folder) / (module + ".ini");
  }
  // The keys of a registration file.
  static std::map<std::string, std::string> Keys(const std::string &module) {
    std::map<std::string, std::string> keys;
    std::istringstream text(loomtest::ReadFile(RegistrationFile(module)));
    for (std::string line; std::getline(text, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (const size_t equals = line.find('='); equals != std::string::npos)
        keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
  }
  // The item of the main menu's popup TITLE that shows command ID.
  QAction *MenuAction(const QString &title, int id) {
    const CommandText *texts = FindCommandText(id);
    if (!texts) return nullptr;
    for (QAction *top : Frame().menuBar()->actions())
      if (top->menu() && top->text() == title)
        for (QAction *action : top->menu()->actions())
          if (action->text() == QString::fromLatin1(texts->menu)) return action;
    return nullptr;
  }
};

// The messages of each kind in output order: every forward command from the
// start of the output visits them one after the other, each opening its
// file at its line (SNMPv2-TC's lines are longer than the editor takes: its
// question is answered once), and the backward command walks them back.
TEST_F(LoomSession, MessageWalkVisitsEachKindInOutputOrderAcrossFiles) {
  InstallModules();
  Write("batch/T-MIB.mib", loomtest::kPlantedModule);
  // A second file with a warning of its own (an import its module lacks).
  Write("batch/U-MIB.mib",
        "U-MIB DEFINITIONS ::= BEGIN\n"
        "IMPORTS enterprises, NoSuchItem FROM SNMPv2-SMI;\n"
        "uMib OBJECT IDENTIFIER ::= { enterprises 99998 }\n"
        "END\n");
  for (const char *name : {"SNMPv2-MIB.mib", "SNMP-TARGET-MIB.mib"})
    fs::copy_file(env_.Path("src") / name, env_.Path("batch") / name);
  Start({});
  ASSERT_TRUE(
      Frame().BatchCompile(QString::fromStdString(env_.Path("batch").string()), false, false, false, false));
  ASSERT_TRUE(WaitReady());
  CBuildRichEdit &edit = Frame().OutputView();

  SessionAnswers answers;
  struct Walk {
    int forward, backward, kinds;
  };
  for (const Walk walk : {Walk{ID_NEXT_MESSAGE, ID_PREV_MESSAGE, kMessageAll},
                          Walk{ID_NEXT_WARNING, ID_PREV_WARNING, kMessageWarning | kMessageError},
                          Walk{ID_NEXT_ERROR, ID_PREV_ERROR, kMessageError}}) {
    SCOPED_TRACE(walk.kinds);
    std::vector<int> expected;
    std::set<std::string> files;
    for (int line = 1; line < edit.LineCount(); ++line) {
      CLineParser parser(edit.LineText(line));
      if (parser.Parse(walk.kinds)) {
        expected.push_back(line);
        files.insert(parser.fileName.toStdString());
      }
    }
    ASSERT_GE(expected.size(), 2u);
    if (walk.kinds != kMessageError) {
      // Across files: the planted modules, and for every message an import
      // compiled from its own source.
      EXPECT_GE(files.size(), 2u);
      EXPECT_TRUE(files.count((env_.Path("batch") / "U-MIB.mib").string()));
      if (walk.kinds == kMessageAll) EXPECT_TRUE(files.count((env_.Path("src") / "SNMPv2-TC.mib").string()));
    }
    edit.ResetMessageLine();
    std::vector<int> visited;
    for (size_t i = 0; i < expected.size(); ++i) {
      Run(walk.forward);
      visited.push_back(edit.CurrentMessageLine());
      CLineParser parser(edit.LineText(edit.CurrentMessageLine()));
      ASSERT_TRUE(parser.Parse(walk.kinds));
      ASSERT_NE(Frame().ActiveSourceView(), nullptr);
      EXPECT_EQ(Frame().ActiveSourceView()->GetMibDoc()->GetPathName(), parser.fileName);
      EXPECT_EQ(Frame().ActiveSourceView()->Editor().Caret().line, parser.lineNumber - 1);
      EXPECT_EQ(StatusText(), parser.messageText);
    }
    EXPECT_EQ(visited, expected);
    // Past the last one the walk starts again from the top.
    Run(walk.forward);
    EXPECT_EQ(edit.CurrentMessageLine(), expected.front());
    visited.clear();
    for (size_t i = 0; i < expected.size(); ++i) {
      Run(walk.backward);
      visited.push_back(edit.CurrentMessageLine());
    }
    EXPECT_EQ(visited, std::vector<int>(expected.rbegin(), expected.rend()));
  }
  EXPECT_EQ(answers.longLineQuestions, 1);
  EXPECT_TRUE(answers.otherTexts.isEmpty()) << answers.otherTexts.join('\n').toStdString();
  EXPECT_EQ(Frame().beeps, 0);

  // After Next Error reached the first error, Next Warning goes on to the
  // next warning or error after it, in output order.
  edit.ResetMessageLine();
  Run(ID_NEXT_ERROR);
  const int firstError = edit.CurrentMessageLine();
  int nextSix = -1;
  for (int line = firstError + 1; line < edit.LineCount() && nextSix < 0; ++line)
    if (CLineParser(edit.LineText(line)).Parse(kMessageWarning | kMessageError)) nextSix = line;
  Run(ID_NEXT_WARNING);
  EXPECT_EQ(edit.CurrentMessageLine(), nextSix);
}

// The batch compile ends its output with the number of modules that failed,
// with and without the compiler's own batch mode.
// A file that imports a module nobody has fails too: without the compiler's
// batch mode its scan asks for the module, and a skipped file is counted.
TEST_F(LoomSession, BatchCompileSaysHowManyModulesFailed) {
  InstallModules();
  Write("batch/T-MIB.mib", loomtest::kPlantedModule);
  Write("batch/U-MIB.mib",
        "U-MIB DEFINITIONS ::= BEGIN\n"
        "IMPORTS enterprises FROM SNMPv2-SMI\n"
        "        uBase FROM NO-SUCH-MIB;\n"
        "uRoot OBJECT IDENTIFIER ::= { enterprises 99997 }\n"
        "END\n");
  for (const char *name : {"SNMPv2-MIB.mib", "SNMP-TARGET-MIB.mib"})
    fs::copy_file(env_.Path("src") / name, env_.Path("batch") / name);
  Start({});
  for (const bool compilerMode : {false, true}) {
    SCOPED_TRACE(compilerMode);
    auto skipped = std::make_shared<int>(0);
    if (!compilerMode)
      kxtest::WhenModalShown(
          [skipped](QWidget *window) {
            if (QWidget *skip = loom::FindControl(window, 1068); skip != nullptr && skip->isVisible()) {
              ++*skipped;
              static_cast<QAbstractButton *>(skip)->click();
            } else {
              window->close();
            }
          },
          120000);
    ASSERT_TRUE(Frame().BatchCompile(QString::fromStdString(env_.Path("batch").string()), false, compilerMode,
                                     false, false));
    ASSERT_TRUE(WaitReady());
    EXPECT_EQ(*skipped, compilerMode ? 0 : 1);
    const QStringList lines = OutputText().split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.back(), "2 of 4 MIB modules failed to compile.") << OutputText().toStdString();
  }
}

// Without the compiler's batch mode a file whose scan fails (no module
// definition in it) ends the batch: the closing count says how many files
// were left, and the compiler's own batch mode goes on past it.
TEST_F(LoomSession, BatchCompileSaysFilesLeftWhenAScanEndsIt) {
  InstallModules();
  Write("batch/0-JUNK.mib", "this is not a module at all\n\x01\x02\x03\n");
  for (const char *name : {"SNMPv2-MIB.mib", "SNMP-TARGET-MIB.mib"})
    fs::copy_file(env_.Path("src") / name, env_.Path("batch") / name);
  Start({});
  for (const bool compilerMode : {false, true}) {
    SCOPED_TRACE(compilerMode);
    ASSERT_TRUE(Frame().BatchCompile(QString::fromStdString(env_.Path("batch").string()), false, compilerMode,
                                     false, false));
    ASSERT_TRUE(WaitReady());
    const QStringList lines = OutputText().split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    const std::string last = lines.back().toStdString(), before = lines[lines.size() - 2].toStdString();
    if (compilerMode) {
      EXPECT_EQ(last, "1 of 3 MIB modules failed to compile.") << OutputText().toStdString();
    } else {
      EXPECT_EQ(before, "1 of 1 MIB modules failed to compile.") << OutputText().toStdString();
      EXPECT_EQ(last, "Batch compilation stopped: 2 of 3 files were not compiled.");
    }
  }
}

// The counts from the compiler's own lines: a file fails by an error message
// or its failure line, before the next file starts, or by an error in it
// met earlier, while it was imported.
TEST(LoomBatchResults, CountFilesAndFailures) {
  struct Case {
    const char *output;
    int compiled, failed;
  };
  const Case cases[] = {
      {"", 0, 0},
      {"Compiling \"/a/A.mib\".\r\n/a/A.mib(3) : Warning 6 : x\r\nCompiled OK.\r\n", 1, 0},
      {"Compiling \"/a/A.mib\".\n/a/B.mib(9) : Error 23 : x\nCompiling \"/a/C.mib\".\nDone.\n", 2, 1},
      {"Compiling \"/a/A.mib\".\nCompilation failed.\nCompiling \"/a/B.mib\".\n/b/B.mib(1) : Error 5 : y\n",
       2, 2},
      // An error before any file belongs to none.
      {"/x(1) : Error 1 : z\nCompiling \"/a/A.mib\".\n", 1, 0},
      // A file that failed as an import earlier is only named: it fails.
      {"Compiling \"/a/A.mib\".\n/a/B m.mib(37) : Error 25 : x\nCompiling \"/a/B m.mib\".\n"
       "Compiling \"/a/C.mib\".\n",
       3, 2},
      // The import read the module's registered copy, in another folder.
      {"Compiling \"/a/D.mib\".\n/reg/SMI/U-MIB.txt(37) : Error 25 : x\nCompiling \"/a/U-MIB.txt\".\n", 2, 2},
      // Another file of the same name that saves its module in its turn compiled.
      {"Compiling \"/d/a/C.mib\".\n/d/a/C.mib(10) : Error 23 : x\nCompiling \"/d/b/C.mib\".\n"
       "/d/b/C.mib(3) : Info 0 : Importing \"SNMPv2-SMI\"\nSaving \"/tmp/A/B-MIB.smidb\"\nSaved OK.\n",
       2, 1},
      // In a batch the saves of every file follow the last file's turn: a last
      // file that failed as an import earlier and is skipped in its own turn
      // (the compiler prints nothing for it) still fails.
      {"Compiling \"/s/L.txt\".\n/s/U.txt(37) : Error 25 : x\nCompiling \"/s/T.mib\".\n"
       "/s/T.mib(2) : Info 0 : Importing \"SNMPv2-SMI\"\nCompiling \"/s/U.txt\".\n\n"
       "Saving \"/o/T-MIB.smidb\"\nSaved OK.\n",
       3, 2},
      // An import that fails fails its importers, though the batch's output
      // names only the file of the error: C, read on the way from A to B,
      // fails in A's turn and is skipped silently in its own.
      {"Compiling \"/s/A.txt\".\n/s/A.txt(7) : Info 0 : Importing \"C-MIB\"\n"
       "/s/a/C.mib(9) : Info 0 : Importing \"B-MIB\"\n/s/a/b/B.txt(9) : Error 43 : Cyclic reference\n"
       "Compiling \"/s/a/C.mib\".\nCompiling \"/s/a/b/B.txt\".\n",
       3, 3},
      // An import that was read to its end before the error is not one of
      // the failed file's importers: K compiled.
      {"Compiling \"/s/A.mib\".\n/s/A.mib(5) : Info 0 : Importing \"K-MIB\"\n"
       "/s/K.mib(4) : Info 0 : Importing \"SNMPv2-SMI\"\n/s/A.mib(7) : Info 0 : Importing \"B-MIB\"\n"
       "/s/B.mib(3) : Error 23 : x\nCompiling \"/s/K.mib\".\nCompiling \"/s/B.mib\".\n",
       3, 2},
      // Without the information lines nothing says which file imports
      // which: a warning of A, read before B's error, does not fail A.
      {"Compiling \"/s/T.mib\".\n/s/A.mib(3) : Warning 6 : x\n/s/B.mib(4) : Error 23 : y\n"
       "Compiling \"/s/A.mib\".\nCompiling \"/s/B.mib\".\n",
       3, 2},
      // A file without a module compiled nothing: it fails; the same warning
      // about another file read on the way is not this file's.
      {"Compiling \"/b/empty.mib\".\n/b/empty.mib(1) : Warning 22 : No MIB modules found\n"
       "Compiling \"/b/A.mib\".\n/b/A.mib(3) : Warning 21 : x\n/r/E.mib(1) : Warning 22 : y\nCompiled OK.\n",
       2, 1},
  };
  for (const Case &c : cases) {
    const CBatchCompile::FileResults results = CBatchCompile::CountFileResults(c.output);
    EXPECT_EQ(results.compiled, c.compiled) << c.output;
    EXPECT_EQ(results.failed, c.failed) << c.output;
  }
}

// Save All and Save, with and without "Store modules to group", through the
// Save MIBs command after a batch compile: each saved module's registration
// file keeps every key (Root OID, Source Path, Module Identity) and only its
// database path changes; a group stored on the way shows at once.
TEST_F(LoomSession, SavingCompiledModulesKeepsTheirRegistrations) {
  InstallModules();
  const std::vector<std::string> modules = {"LOOM-OWN-MIB", "SNMP-TARGET-MIB", "SNMPv2-MIB"};
  for (const char *name : {"LOOM-OWN-MIB.mib", "SNMPv2-MIB.mib", "SNMP-TARGET-MIB.mib"})
    fs::copy_file(env_.Path("src") / name,
                  (fs::create_directories(env_.Path("batch")), env_.Path("batch") / name));
  (void)loom::CProfile().WriteInt(loom::kSettingsSection, "Warn Overwrite", 0);
  Start({});
  // Save MIBs waits for something compiled.
  auto saveEnabled = [this] {
    Frame().UpdateCommands();
    return Frame().Commands().Actions(ID_SAVE_MIBS).front()->isEnabled();
  };
  EXPECT_FALSE(saveEnabled());
  // The compiled modules shown in a MIB tree window, a tab each: saving
  // takes each out of the window first.
  Frame().Build().settings.createNewTab = 1;
  ASSERT_TRUE(
      Frame().BatchCompile(QString::fromStdString(env_.Path("batch").string()), false, false, false, true));
  ASSERT_TRUE(WaitReady());
  ASSERT_EQ(Frame().Build().Jobs().Databases().GetCount(), 3) << OutputText().toStdString();
  EXPECT_TRUE(saveEnabled());
  std::map<std::string, std::map<std::string, std::string>> before;
  for (const std::string &module : modules) {
    before[module] = Keys(module);
    ASSERT_FALSE(before[module]["Root OID"].empty()) << module;
  }
  EXPECT_EQ(before["LOOM-OWN-MIB"]["Root OID"], "1.3.6.1.4.1.99998");

  struct Choice {
    const char *name;
    bool saveAll;
    bool toGroup;
  };
  for (const Choice choice : {Choice{"all", true, false}, Choice{"all-group", true, true},
                              Choice{"each", false, false}, Choice{"each-group", false, true}}) {
    SCOPED_TRACE(choice.name);
    const fs::path folder = env_.Path(std::string("saved/") + choice.name);
    fs::create_directories(folder);
    (void)Frame().Build().Profile().WriteString(loom::kSettingsSection, "Save Path", folder.string());
    SessionAnswers answers;
    answers.groupName = QString::fromLatin1(choice.name);
    bool acted = false;
    answers.byName["CModulesListDlg"] = [&](QWidget *dialog) {
      acted = true;
      Control<QRadioButton>(dialog, 1077)->click();  // "All compiled": saved ones stay listed
      if (Control<QCheckBox>(dialog, 1136)->isChecked() != choice.toGroup)
        Control<QCheckBox>(dialog, 1136)->click();
      if (!Control<QCheckBox>(dialog, 1128)->isChecked()) Control<QCheckBox>(dialog, 1128)->click();
      if (choice.saveAll) {
        Control<QPushButton>(dialog, 1057)->click();
      } else {
        Control<QTreeWidget>(dialog, 1036)->selectAll();
        Control<QPushButton>(dialog, 1135)->click();
      }
    };
    Run(ID_SAVE_MIBS);
    ASSERT_TRUE(acted);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(answers.browsers, choice.saveAll ? 1 : 3);
    EXPECT_TRUE(answers.otherTexts.isEmpty()) << answers.otherTexts.join('\n').toStdString();
    for (const std::string &module : modules) {
      SCOPED_TRACE(module);
      const fs::path saved =
          folder / (choice.saveAll ? module : QString::fromStdString(module).toUpper().toStdString()) +=
          ".smidb";
      EXPECT_TRUE(fs::exists(saved));
      std::map<std::string, std::string> expected = before[module];
      expected["Database Path"] = saved.string();
      EXPECT_EQ(Keys(module), expected);
      // The module list shows the root OID as well.
      const CMibModule *record = Frame().ModuleBar().ModuleList().Rows().Records().Find(module);
      ASSERT_NE(record, nullptr);
      EXPECT_EQ(record->RootOid(), before[module]["Root OID"]);
      EXPECT_EQ(record->DatabasePath(), saved.string());
    }
    // The group just made is in the group view without a refresh.
    EXPECT_EQ(answers.groupPrompts, choice.toGroup ? 1 : 0);
    if (choice.toGroup) {
      const CModuleGroupView &view = Frame().ModuleBar().GroupView();
      QStringList shown;
      for (int i = 0; i < view.topLevelItemCount(); ++i)
        if (view.topLevelItem(i)->text(0) == answers.groupName)
          for (int m = 0; m < view.topLevelItem(i)->childCount(); ++m)
            shown << view.topLevelItem(i)->child(m)->text(0);
      shown.sort();
      EXPECT_EQ(shown, QStringList({"LOOM-OWN-MIB", "SNMP-TARGET-MIB", "SNMPv2-MIB"}));
    }
  }
  // A save that fails part way (a file-size limit, as a full disk) keeps the
  // database it was to replace and says so; Abort ends the saving.
  const fs::path full = env_.Path("saved/full");
  fs::create_directories(full);
  (void)Frame().Build().Profile().WriteString(loom::kSettingsSection, "Save Path", full.string());
  const std::string oldBytes(32, 'o');
  for (const std::string &module : modules)
    std::ofstream(full / (module + ".smidb"), std::ios::binary) << oldBytes;
  {
    SessionAnswers answers;
    answers.byName["CModulesListDlg"] = [&](QWidget *dialog) {
      Control<QRadioButton>(dialog, 1077)->click();
      Control<QPushButton>(dialog, 1057)->click();  // Save All
      QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog *>(dialog)->reject(); });
    };
    {
      const kxtest::ScopedFileSizeLimit limit(64);
      Run(ID_SAVE_MIBS);
    }
    ASSERT_EQ(answers.otherTexts.size(), 1) << answers.otherTexts.join('\n').toStdString();
    EXPECT_TRUE(answers.otherTexts[0].startsWith(QStringLiteral("Cannot save module: ")))
        << answers.otherTexts[0].toStdString();
  }
  for (const std::string &module : modules) {
    std::ifstream in(full / (module + ".smidb"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), oldBytes) << module;
  }
  EXPECT_TRUE(Frame().isVisible());
}

// The window starts with the registered modules and the groups listed, the
// module list has the focus so the Modules menu's commands are on, and the
// frame's size and place come back at the next start.
TEST_F(LoomSession, StartsFilledFocusedAndWhereItWasLeft) {
  InstallModules();
  ASSERT_EQ(kx::CListOfModuleGroups().ReplaceGroup("Agents", {"SNMPv2-MIB", "SNMP-TARGET-MIB"}),
            kx::GroupChange::Done);
  Start({});
  CModuleList &list = Frame().ModuleBar().ModuleList();
  EXPECT_GT(list.Rows().rowCount(), 20);
  const CMibModule *record = list.Rows().Records().Find("SNMPv2-MIB");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->RootOid(), "1.3.6.1.2.1.1");
  const CModuleGroupView &groups = Frame().ModuleBar().GroupView();
  ASSERT_EQ(groups.topLevelItemCount(), 1);
  EXPECT_EQ(groups.topLevelItem(0)->text(0), "Agents");
  EXPECT_EQ(groups.topLevelItem(0)->childCount(), 2);
  ASSERT_TRUE(PumpUntil([&] { return list.HasFocusFlag(); }, 5000));
  // The Modules menu opened as a user opens it, by its key and from the
  // menu bar: its commands reach the list (the menu taking the keyboard for
  // a while does not change that).
  QAction *modules = nullptr;
  for (QAction *top : Frame().menuBar()->actions())
    if (top->text() == QLatin1String("&Modules")) modules = top;
  ASSERT_NE(modules, nullptr);
  for (const bool byKey : {true, false}) {
    SCOPED_TRACE(byKey);
    if (byKey)
      QTest::keyClick(&Frame(), Qt::Key_M, Qt::AltModifier);
    else
      Frame().menuBar()->setActiveAction(modules);
    ASSERT_TRUE(PumpUntil([&] { return modules->menu()->isVisible(); }, 5000));
    for (const int id : {int(ID_MODULE_COMPILE_ALL), int(ID_MODULE_REFRESH), int(ID_SELECT_COMPILED),
                         int(ID_MODULE_NEW)}) {
      QAction *action = MenuAction(QStringLiteral("&Modules"), id);
      ASSERT_NE(action, nullptr) << id;
      EXPECT_TRUE(action->isEnabled()) << id;
    }
    modules->menu()->close();
    Frame().menuBar()->setActiveAction(nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !modules->menu()->isVisible(); }, 5000));
    PumpUntil([] { return false; }, 30);
  }
  // A command of the menu runs on the list.
  QAction *selectCompiled = MenuAction(QStringLiteral("&Modules"), ID_SELECT_COMPILED);
  Frame().menuBar()->setActiveAction(modules);
  ASSERT_TRUE(PumpUntil([&] { return modules->menu()->isVisible(); }, 5000));
  modules->menu()->setActiveAction(selectCompiled);
  QTest::keyClick(modules->menu(), Qt::Key_Return);
  ASSERT_TRUE(PumpUntil([&] { return !list.SelectedRows().empty(); }, 5000));
  EXPECT_TRUE(list.AllSelectedCompiled());

  Frame().setGeometry(QRect(QPoint(70, 50), QSize(700, 500)));
  ASSERT_TRUE(PumpUntil([&] { return Frame().geometry() == QRect(QPoint(70, 50), QSize(700, 500)); }, 5000));
  Frame().Build().settings.warnNotSaved = 0;
  ASSERT_TRUE(Frame().close());
  app_.reset();
  Start({});
  EXPECT_EQ(Frame().geometry(), QRect(QPoint(70, 50), QSize(700, 500)));
}

// An alias added on the preferences page, and one given as the answer to a
// compile's missing-module question (added to the list, not applied), are
// there again at the next start, in the list that every compile passes on.
TEST_F(LoomSession, AnAliasAddedDuringTheRunIsKept) {
  InstallModules();
  Start({});
  auto add = [this](const char *name, const char *target) {
    auto alias = std::make_unique<CModuleSourceEntry>();
    alias->name = name;
    alias->isAlias = true;
    alias->aliasTarget = target;
    return Frame().Build().ModuleSources().AddEntry(std::move(alias));
  };
  ASSERT_TRUE(add("MY-ALIAS-MIB", "SNMPv2-MIB"));
  Frame().Build().ModuleSources().ApplyChanges();  // the page's OK
  ASSERT_TRUE(add("MY-ANSWERED-MIB", "IF-MIB"));   // the question's answer
  Frame().Build().settings.warnNotSaved = 0;
  ASSERT_TRUE(Frame().close());
  app_.reset();
  (void)PrismMibReInit();  // a new run reads the registry from its files

  Start({});
  for (auto [name, target] :
       {std::pair{"MY-ALIAS-MIB", "SNMPv2-MIB"}, std::pair{"MY-ANSWERED-MIB", "IF-MIB"}}) {
    SCOPED_TRACE(name);
    const CModuleSourceEntry *kept = Frame().Build().ModuleSources().FindEntry(name);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->isAlias);
    EXPECT_EQ(kept->aliasTarget, target);
  }
  // Read once: a second reading adds no second entry.
  ASSERT_TRUE(Frame().Build().ModuleSources().LoadRegisteredAliases());
  int count = 0;
  for (const auto &entry : Frame().Build().ModuleSources().Entries()) count += entry->name == "MY-ALIAS-MIB";
  EXPECT_EQ(count, 1);
}

// A log-out (SIGTERM) ends the real program with its placement saved.
// A start in a window the system has not activated (no window manager)
// gets no focus event: the list still takes the Modules commands, until
// another widget takes the keyboard focus.
TEST_F(LoomSession, ModulesCommandsReachTheListOfAWindowNotActivated) {
  InstallModules();
  Start({});
  CModuleList &list = Frame().ModuleBar().ModuleList();
  QLineEdit other;
  other.show();
  other.activateWindow();
  other.setFocus();
  ASSERT_TRUE(PumpUntil([&] { return !list.HasFocusFlag() && QApplication::focusWidget() == &other; }, 5000));
  Frame().FocusModuleList();
  EXPECT_TRUE(list.HasFocusFlag());
  QAction *modules = nullptr;
  for (QAction *top : Frame().menuBar()->actions())
    if (top->text() == QLatin1String("&Modules")) modules = top;
  ASSERT_NE(modules, nullptr);
  Frame().menuBar()->setActiveAction(modules);
  ASSERT_TRUE(PumpUntil([&] { return modules->menu()->isVisible(); }, 5000));
  QAction *refresh = MenuAction(QStringLiteral("&Modules"), ID_MODULE_REFRESH);
  ASSERT_NE(refresh, nullptr);
  EXPECT_TRUE(refresh->isEnabled());
  modules->menu()->close();
  Frame().menuBar()->setActiveAction(nullptr);
  ASSERT_TRUE(PumpUntil([&] { return !modules->menu()->isVisible(); }, 5000));
  EXPECT_TRUE(list.HasFocusFlag());
  QLineEdit second;
  second.show();
  second.activateWindow();
  second.setFocus();
  EXPECT_TRUE(PumpUntil([&] { return !list.HasFocusFlag(); }, 5000));
}

// Start-up of a program started by the test has written the help paths
// once its frame stands.
bool FrameStands() {
  return PumpUntil(
      [] {
        return kx::docview::Profile(HKEY_CURRENT_USER, QStringLiteral("Software\\Korinex\\Anvil\\7.0"))
                   .GetString(QStringLiteral("Settings"), QStringLiteral("Help Path"))
                   .size() > 0;
      },
      30000);
}

TEST_F(LoomSession, EndOfSessionSavesThePlacement) {
  const kx::docview::Profile profile(HKEY_CURRENT_USER, QStringLiteral("Software\\Korinex\\Anvil\\7.0"));
  ASSERT_TRUE(profile.WriteBinary(kLayoutSection, kMainWindowValue, QByteArray("unreadable")));
  QProcess loom;
  loom.setProcessChannelMode(QProcess::MergedChannels);
  loom.start(QString::fromStdString((kxtest::BinaryDir() / "loom").string()), {});
  ASSERT_TRUE(loom.waitForStarted(10000));
  ASSERT_TRUE(FrameStands());
  ::kill(static_cast<pid_t>(loom.processId()), SIGTERM);
  ASSERT_TRUE(loom.waitForFinished(30000));
  EXPECT_EQ(loom.exitStatus(), QProcess::NormalExit) << loom.readAll().toStdString();
  const std::optional<QByteArray> saved =
      kx::docview::Profile(HKEY_CURRENT_USER, QStringLiteral("Software\\Korinex\\Anvil\\7.0"))
          .GetBinary(kLayoutSection, kMainWindowValue);
  ASSERT_TRUE(saved.has_value());
  EXPECT_NE(*saved, QByteArray("unreadable"));
  QWidget probe;
  EXPECT_TRUE(probe.restoreGeometry(*saved));
}

// A log-out during start-up, while the start's error box for a file that
// cannot be opened waits for the user, ends the program all the same.
TEST_F(LoomSession, EndOfSessionDuringAStartQuestionEndsTheProgram) {
  const fs::path empty = env_.Path("empty.smidb");
  std::ofstream(empty).flush();
  QProcess loom;
  loom.setProcessChannelMode(QProcess::MergedChannels);
  loom.start(QString::fromStdString((kxtest::BinaryDir() / "loom").string()),
             {QStringLiteral("-v"), QString::fromStdString(empty.string())});
  ASSERT_TRUE(loom.waitForStarted(10000));
  // The frame stands (the signals are taken) before the file is opened.
  ASSERT_TRUE(FrameStands());
  ::kill(static_cast<pid_t>(loom.processId()), SIGTERM);
  const bool ended = loom.waitForFinished(30000);
  if (!ended) loom.kill();
  ASSERT_TRUE(ended) << loom.readAll().toStdString();
  EXPECT_EQ(loom.exitStatus(), QProcess::NormalExit);
}

// Qt Gui asks the program's own definition, not Qt Core's, whether to fill
// on the calling thread, whatever the order of the program's libraries: the
// window paints on the GUI thread.
TEST_F(LoomSession, QtGuiAsksTheProgramWhereToFill) {
  EXPECT_TRUE(kxtest::QtGuiAsksTheSuiteWhereToFill((kxtest::BinaryDir() / "loom").string()));
}

}  // namespace
