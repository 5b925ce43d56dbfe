// Loom used as a new user uses it, with the real anvil on copies of the
// corpus: the window starts with its modules, groups and placement; the
// walk through a batch compile's messages visits each message of its kind
// in output order, across files (one with lines longer than the editor
// takes); the batch says how many modules failed; Save All and Save keep
// every key of the registrations they rewrite but the database path.
#include <signal.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <map>

#include "datafolders/common_data_path.h"
#include "datafolders/module_groups.h"
#include "datafolders/registration_folder.h"
#include "kxdocview/Profile.h"
#include "kxui/GroupNameDlg.h"
#include "loom_fixture.h"
#include "loomapp/LineParser.h"
#include "loomapp/MainCommands.h"
#include "loomapp/OutputWindow.h"
#include "loomdialogs/DialogSupport.h"
#include "loommodules/ModuleBar.h"
#include "loommodules/ModuleCommands.h"
#include "loommodules/ModuleGroupView.h"
#include "loommodules/ModuleList.h"
#include "roster/roster.h"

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
  void Answer() {
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal == last_) return;
    if (auto found = byName.find(modal->objectName()); found != byName.end()) {
      last_ = modal;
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
  }
  QTimer timer_;
  QWidget *last_ = nullptr;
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
  for (const char *name : {"SNMPv2-MIB.mib", "SNMP-TARGET-MIB.mib"})
    fs::copy_file(env_.Path("src") / name, env_.Path("batch") / name);
  Start({});
  ASSERT_TRUE(Frame().BatchCompile(QString::fromStdString(env_.Path("batch").string()), false, false, false, false));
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
      // Across files: the planted module and SNMPv2-TC at least.
      EXPECT_GE(files.size(), 2u);
      EXPECT_TRUE(files.count((env_.Path("src") / "SNMPv2-TC.mib").string()));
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
TEST_F(LoomSession, BatchCompileSaysHowManyModulesFailed) {
  InstallModules();
  Write("batch/T-MIB.mib", loomtest::kPlantedModule);
  for (const char *name : {"SNMPv2-MIB.mib", "SNMP-TARGET-MIB.mib"})
    fs::copy_file(env_.Path("src") / name, env_.Path("batch") / name);
  Start({});
  for (const bool compilerMode : {false, true}) {
    SCOPED_TRACE(compilerMode);
    ASSERT_TRUE(Frame().BatchCompile(QString::fromStdString(env_.Path("batch").string()), false, compilerMode,
                                     false, false));
    ASSERT_TRUE(WaitReady());
    const QStringList lines = OutputText().split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.back(), "1 of 3 MIB modules failed to compile.") << OutputText().toStdString();
  }
}

// The counts from the compiler's own lines: a file fails by an error message
// or its failure line, before the next file starts.
TEST(LoomBatchResults, CountFilesAndFailures) {
  struct Case {
    const char *output;
    int compiled, failed;
  };
  const Case cases[] = {
      {"", 0, 0},
      {"Compiling \"/a/A.mib\".\r\n/a/A.mib(3) : Warning 6 : x\r\nCompiled OK.\r\n", 1, 0},
      {"Compiling \"/a/A.mib\".\n/a/B.mib(9) : Error 23 : x\nCompiling \"/a/C.mib\".\nDone.\n", 2, 1},
      {"Compiling \"/a/A.mib\".\nCompilation failed.\nCompiling \"/a/B.mib\".\n/b/B.mib(1) : Error 5 : y\n", 2, 2},
      // An error before any file belongs to none.
      {"/x(1) : Error 1 : z\nCompiling \"/a/A.mib\".\n", 1, 0},
  };
  for (const Case &c : cases) {
    const CBatchCompile::FileResults results = CBatchCompile::CountFileResults(c.output);
    EXPECT_EQ(results.compiled, c.compiled) << c.output;
    EXPECT_EQ(results.failed, c.failed) << c.output;
  }
}

}  // namespace
