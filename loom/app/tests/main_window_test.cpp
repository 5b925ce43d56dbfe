// Loom's main window driven as a user drives it, with the real anvil on
// copies of the erlang-snmp and net-snmp module sources: compiling through
// the frame's commands, the Output window and the walk through its
// messages into the source windows, the menu, keys and tool bar, the
// layout memory, F7, Stop, outside changes and closing.
#include <sys/resource.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>

#include "dialog_driver.h"
#include "editor/SourceEditorState.h"
#include "kxdocview/ChildFrame.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/DocTemplate.h"
#include "kxdocview/Profile.h"
#include "kxdocview/StatusBar.h"
#include "kxqt/FindDialog.h"
#include "kxui/Accelerators.h"
#include "kxui/SplashWnd.h"
#include "kxui/StaticLink.h"
#include "loom_fixture.h"
#include "loomapp/ColorStatusBar.h"
#include "loomapp/LineParser.h"
#include "loomapp/MainCommands.h"
#include "loomapp/MessageBoxEx.h"
#include "loomdialogs/DialogSupport.h"
#include "loomdialogs/ModuleEditDlg.h"
#include "loommodules/ModuleBar.h"
#include "loommodules/ModuleList.h"
#include "loomsource/MibSourceDoc.h"
#include "loomsource/MibSourceView.h"
#include "testsupport/file_size_limit.h"

namespace {

using loomtest::fs::path;
namespace fs = std::filesystem;
using namespace loom;
using loomtest::PumpUntil;

class LoomWindow : public loomtest::LoomTest {
 protected:
  CMibSourceView *ActiveSource() { return Frame().ActiveSourceView(); }
  int CaretLine() { return ActiveSource() ? ActiveSource()->Editor().Caret().line : -1; }
  QColor PaneColor() { return Frame().ColorStatus().MessagePaneColor(); }
  void Run(int id) {
    Frame().UpdateCommands();
    ASSERT_TRUE(Frame().ExecuteCommand(id)) << id;
    PumpUntil([] { return false; }, 50);
  }
  // A small module opened in its source window and changed there, unsaved.
  void OpenChangedF7Source(path *source) {
    RegisterCorpus();
    *source = Write("F7-MIB.mib",
                    "F7-MIB DEFINITIONS ::= BEGIN\nIMPORTS enterprises FROM SNMPv2-SMI;\n"
                    "f7 OBJECT IDENTIFIER ::= { enterprises 77 }\nEND\n");
    Start({"-e", QString::fromStdString(source->string())});
    ASSERT_NE(ActiveSource(), nullptr);
    ActiveSource()->Editor().HandleText("-- changed\n");
    ASSERT_TRUE(ActiveSource()->GetMibDoc()->IsModified());
  }
};

// With "Splash On Startup" on, the splash comes over the frame once the
// frame has painted, and the tip of the day when the splash goes.
TEST_F(LoomWindow, TheSplashComesOverTheFrameThenTheTip) {
  // The tip step beeps where no tips file lies beside the program.
  int beeps = 0;
  kx::ui::SetMessageBeepHandler([&beeps](UINT) { ++beeps; });
  CMainFrame &frame = Start({}, false, true);
  ASSERT_TRUE(PumpUntil([] { return kx::ui::CSplashWnd::Current() != nullptr; }, 30000));
  EXPECT_EQ(kx::ui::CSplashWnd::Current()->parentWidget(), &frame);
  EXPECT_TRUE(kx::ui::CSplashWnd::Current()->isVisible());
  EXPECT_EQ(beeps, 0);
  kx::ui::CSplashWnd::HideSplashScreen();
  EXPECT_EQ(kx::ui::CSplashWnd::Current(), nullptr);
  EXPECT_EQ(beeps, 1);
  Frame().Build().settings.warnNotSaved = 0;
  ASSERT_TRUE(Frame().close());
  app_.reset();

  // With the splash off, the tip at once.
  (void)loom::CProfile().WriteInt(loom::kSettingsSection, "Splash On Startup", 0);
  Start({}, false, true);
  EXPECT_EQ(beeps, 2);
  ASSERT_TRUE(Frame().close());
  app_.reset();

  // "Show Tips on StartUp" cleared: neither start, with or without the
  // splash, comes to the tip step.
  (void)kx::docview::Profile(HKEY_CURRENT_USER, QStringLiteral("Software\\Korinex\\Anvil\\7.0"))
      .WriteInt(QStringLiteral("Tip"), QStringLiteral("StartUp"), 1);
  Start({}, false, true);
  ASSERT_TRUE(Frame().close());
  app_.reset();
  (void)loom::CProfile().WriteInt(loom::kSettingsSection, "Splash On Startup", 1);
  Start({}, false, true);
  ASSERT_TRUE(PumpUntil([] { return kx::ui::CSplashWnd::Current() != nullptr; }, 30000));
  kx::ui::CSplashWnd::HideSplashScreen();
  EXPECT_EQ(beeps, 2);
  kx::ui::SetMessageBeepHandler(nullptr);
}

// A planted module compiled through the command line's compile mode: the
// Output window shows anvil's output as it stands, and the walk opens the
// source at each message with the status pane coloured by its kind.
TEST_F(LoomWindow, CompileOutputAndMessageWalk) {
  RegisterCorpus();
  // A folder name with "\", "{" and "}" shows unchanged in the output.
  const path source = Write("odd{1}\\x/T-MIB.mib", loomtest::kPlantedModule);
  Start({"-c", QString::fromStdString(source.string())});
  ASSERT_TRUE(WaitReady());
  std::string last = Frame().Build().OutputText();
  for (size_t at = last.find("\r\n"); at != std::string::npos; at = last.find("\r\n")) last.erase(at, 1);
  EXPECT_TRUE(OutputText().contains(QString::fromStdString(last))) << OutputText().toStdString();
  EXPECT_TRUE(OutputText().contains("odd{1}\\x/T-MIB.mib(5) : Error 23")) << OutputText().toStdString();
  EXPECT_FALSE(Frame().OutputBar().isHidden());

  const QColor face = QApplication::palette().color(QPalette::Button);
  Run(ID_NEXT_ERROR);
  ASSERT_NE(ActiveSource(), nullptr);
  EXPECT_EQ(ActiveSource()->GetMibDoc()->GetPathName().toStdString(), source.string());
  EXPECT_EQ(CaretLine(), 4);
  EXPECT_EQ(ActiveSource()->GetMibDoc()->ErrorMarker(4), 1);
  EXPECT_EQ(StatusText(), "Item \"INTEGR\" is not defined or imported");
  EXPECT_EQ(PaneColor(), QColor(255, 0, 0));
  Run(ID_NEXT_ERROR);
  EXPECT_EQ(CaretLine(), 16);
  EXPECT_EQ(ActiveSource()->GetMibDoc()->ErrorMarker(4), 0);
  Run(ID_PREV_ERROR);
  EXPECT_EQ(CaretLine(), 4);
  // Warnings and errors; the warning paints yellow.
  Run(ID_NEXT_WARNING);
  EXPECT_EQ(CaretLine(), 16);
  Run(ID_NEXT_WARNING);
  EXPECT_EQ(CaretLine(), 21);
  EXPECT_EQ(PaneColor(), QColor(255, 255, 0));
  EXPECT_TRUE(StatusText().contains("must start with lowercase letter"));
  // Every message: past the warning and the two errors (unknown types are
  // reported when the module ends, as a type may be defined after its use)
  // the walk wraps to the first information.
  Run(ID_NEXT_MESSAGE);
  EXPECT_EQ(CaretLine(), 4);
  Run(ID_NEXT_MESSAGE);
  EXPECT_EQ(CaretLine(), 16);
  Run(ID_NEXT_MESSAGE);
  CBuildRichEdit &walked = Frame().OutputView();
  CLineParser info(walked.LineText(walked.CurrentMessageLine()));
  ASSERT_TRUE(info.Parse(kMessageInfo));
  EXPECT_EQ(CaretLine(), info.lineNumber - 1);
  EXPECT_EQ(PaneColor(), QColor(0, 255, 0));
  EXPECT_EQ(Frame().beeps, 0);
  // A plain status text gives the button face back.
  Frame().SetStatusText(QStringLiteral("Ready"));
  EXPECT_EQ(PaneColor(), face);

  // A double click on the warning's line opens it.
  CBuildRichEdit &edit = Frame().OutputView();
  int warning = -1;
  for (int line = 0; line < edit.LineCount(); ++line)
    if (edit.LineText(line).contains(": Warning 6 :")) warning = line;
  ASSERT_GE(warning, 0);
  QTextCursor cursor(edit.document()->findBlockByNumber(warning));
  edit.setTextCursor(cursor);
  edit.ensureCursorVisible();
  const QPoint at = edit.cursorRect(cursor).center() + QPoint(4, 0);
  QTest::mouseDClick(edit.viewport(), Qt::LeftButton, {}, at);
  PumpUntil([] { return false; }, 50);
  EXPECT_EQ(edit.CurrentMessageLine(), warning);
  EXPECT_EQ(CaretLine(), 21);
  EXPECT_EQ(edit.textCursor().selectedText(), edit.LineText(warning));
  // A double click on a line that is no message beeps.
  QTest::mouseDClick(edit.viewport(), Qt::LeftButton, {},
                     edit.cursorRect(QTextCursor(edit.document())).center());
  EXPECT_EQ(Frame().beeps, 1);

  // A message whose file cannot be opened stops the walk without a beep or
  // a selection, showing what it says; the next step goes on past it.
  edit.Clear();
  edit.ResetMessageLine();
  edit.AppendOutput("header\n/nowhere/GONE-MIB.mib(3) : Error 1 : gone\n" + source.string() +
                    "(17) : Error 2 : later\n");
  Run(ID_NEXT_ERROR);
  EXPECT_EQ(Frame().beeps, 1);
  EXPECT_EQ(edit.CurrentMessageLine(), 1);
  EXPECT_FALSE(edit.textCursor().hasSelection());
  EXPECT_EQ(StatusText(), "gone");
  Run(ID_NEXT_ERROR);
  EXPECT_EQ(edit.CurrentMessageLine(), 2);
  EXPECT_EQ(CaretLine(), 16);
  EXPECT_EQ(Frame().beeps, 1);

  // With no error: a beep, the caret at the start, "No message".
  edit.Clear();
  edit.AppendOutput("one\r\ntwo\n\rthree\rNo errors here.\n");
  EXPECT_EQ(edit.LineCount(), 5);
  Run(ID_NEXT_ERROR);
  EXPECT_EQ(Frame().beeps, 2);
  EXPECT_EQ(edit.textCursor().position(), 0);
  EXPECT_EQ(StatusText(), "No message");
  EXPECT_EQ(PaneColor(), face);

  // A character of several bytes cut by the end of a piece is whole; text
  // that is no UTF-8 reads as Latin-1.
  edit.Clear();
  const std::string euro = "/m\xe2\x82\xac/x.mib(1) : Error 2 : cut\n";
  for (size_t cut : {size_t(3), size_t(4)}) {
    edit.AppendOutput(euro.substr(0, cut));
    edit.AppendOutput(euro.substr(cut));
  }
  edit.AppendOutput("M\xfcller\n");
  EXPECT_EQ(edit.LineText(0), QString::fromUtf8("/m\u20ac/x.mib(1) : Error 2 : cut"));
  EXPECT_EQ(edit.LineText(1), QString::fromUtf8("/m\u20ac/x.mib(1) : Error 2 : cut"));
  EXPECT_EQ(edit.LineText(2), QString::fromLatin1("M\xfcller"));
}

// The compiler echoes a module's stray 8-bit byte in the same line as the
// UTF-8 name of its file: the name stays whole, so the message opens it.
TEST_F(LoomWindow, StrayByteInAMessageKeepsItsUtf8FileName) {
  const path source = Write("h\xc3\xb3me dir/f\xc3\xabhler \xc3\xbc.mib", loomtest::kPlantedModule);
  Start({});
  Run(ID_VIEW_OUTPUT);
  CBuildRichEdit &edit = Frame().OutputView();
  edit.AppendOutput(source.string() + "(3) : Error 1 : Unrecognizable input \"\xc3\"\n");
  EXPECT_EQ(edit.LineText(0), QString::fromStdString(source.string()) +
                                  QString::fromUtf8("(3) : Error 1 : Unrecognizable input \"\u00c3\""));
  Run(ID_NEXT_ERROR);
  ASSERT_NE(ActiveSource(), nullptr);
  EXPECT_EQ(ActiveSource()->GetMibDoc()->GetPathName().toStdString(), source.string());
  EXPECT_EQ(CaretLine(), 2);
  EXPECT_EQ(edit.CurrentMessageLine(), 0);
}

// A message about a line below a line longer than the editor's limit: the
// window wraps the long line onto several of its own lines when it opens
// the file, and the marker still goes to the line the compiler means, also
// after the window was opened and the message walked to once more.
TEST_F(LoomWindow, MessageBelowAWrappedLongLineMarksTheReportedLine) {
  const std::string longLine = "-- " + std::string(5000, 'x');
  const path source = Write("long (1).mib", "LONG-MIB DEFINITIONS ::= BEGIN\r\n" + longLine +
                                                "\r\nbad OBJECT IDENTIFIER ::= { nowhere 1 }\r\nEND\r\n");
  Start({});
  Run(ID_VIEW_OUTPUT);
  CBuildRichEdit &edit = Frame().OutputView();
  edit.AppendOutput(source.string() + "(3) : Error 23 : Item \"nowhere\" is not defined or imported\n" +
                    source.string() + "(4) : Warning 2 : Something at the end\n");
  kxtest::WhenModalShown([](QWidget *box) {
    for (QAbstractButton *button : box->findChildren<QAbstractButton *>())
      if (button->text().remove(QLatin1Char('&')) == QLatin1String("OK")) return button->click();
    box->close();
  });
  Run(ID_NEXT_MESSAGE);
  ASSERT_NE(ActiveSource(), nullptr);
  CMibSourceDoc *doc = ActiveSource()->GetMibDoc();
  ASSERT_GT(doc->GetLineCount(), 6);
  const auto lineText = [doc](int line) { return std::string(doc->GetLine(line), doc->GetLineLength(line)); };
  ASSERT_EQ(lineText(6), "bad OBJECT IDENTIFIER ::= { nowhere 1 }");
  EXPECT_EQ(ActiveSource()->MarkedLine(), 6);
  EXPECT_EQ(CaretLine(), 6);
  Run(ID_NEXT_MESSAGE);
  EXPECT_EQ(lineText(ActiveSource()->MarkedLine()), "END");
  Run(ID_PREV_MESSAGE);
  EXPECT_EQ(ActiveSource()->MarkedLine(), 6);
}

// Go To Source with a line the module database holds for a definition: the
// same file line, below a wrapped long line, whether the window was open
// already or opens now.
TEST_F(LoomWindow, GoToSourceBelowAWrappedLongLineReachesTheDefinition) {
  const path source = Write("long.mib", "LONG-MIB DEFINITIONS ::= BEGIN\n-- " + std::string(3000, 'y') +
                                            "\ndef OBJECT IDENTIFIER ::= { nowhere 1 }\nEND\n");
  Start({});
  for (int open = 0; open < 2; ++open) {
    SCOPED_TRACE(open);
    if (open == 0)
      kxtest::WhenModalShown([](QWidget *box) {
        for (QAbstractButton *button : box->findChildren<QAbstractButton *>())
          if (button->text().remove(QLatin1Char('&')) == QLatin1String("OK")) return button->click();
        box->close();
      });
    ASSERT_TRUE(app_->OpenSourceDocument(QString::fromStdString(source.string()), 3));
    ASSERT_NE(ActiveSource(), nullptr);
    CMibSourceDoc *doc = ActiveSource()->GetMibDoc();
    ASSERT_GE(CaretLine(), 0);
    EXPECT_EQ(std::string(doc->GetLine(CaretLine()), doc->GetLineLength(CaretLine())),
              "def OBJECT IDENTIFIER ::= { nowhere 1 }");
    ActiveSource()->GoToLine(0);
  }
}

// Every command of the menu and of tool bar 128 as the user meets it: the
// menu item's prompt in status pane 0 while it is highlighted, "Ready" again
// once the highlight leaves it, and the button's tooltip.
TEST_F(LoomWindow, MenuItemsPromptAndToolBarButtonsTip) {
  const struct {
    int id;
    const char *prompt;
    const char *tooltip;  // nullptr: not on the tool bar
  } rows[] = {
      {32921, "Compile MIB file", "Compile MIB file"},
      {57601, "Open an existing document", "Open"},
      {57602, "Close the active Database window", nullptr},
      {57603, "Save the active document", "Save"},
      {57604, "Save the active document with a new name", nullptr},
      {34013, "Save compiled MIB Modules", "Save MIBs"},
      {57607, "Print MIB tree or source file", "Print"},
      {57609, "Print Preview", "Print Preview"},
      {57606, "Change the printer and printing options", nullptr},
      {57665, "Quit Anvil; prompt to save unsaved documents", nullptr},
      {57643, "Undo the last action", "Undo"},
      {57644, "Redo the previously undone action", "Redo"},
      {57642, "Select All", nullptr},
      {57635, "Cut the selection and put it on the Clipboard", "Cut"},
      {57634, "Copy selection to the Clipboard", "Copy"},
      {57637, "Insert Clipboard contents", "Paste"},
      {57636, "Find the specified text", "Find"},
      {32785, "Find the next occurrence of the specified text", "Find next"},
      {57641, "Replace specific text with different text", nullptr},
      {33019, "Expand  MIB tree from the selected node", "Expand  MIB tree"},
      {33020, "Collapse  MIB tree from selected node", "Collapse MIB tree"},
      {33015, "Goto line", nullptr},
      {33054, "Goto next message", nullptr},
      {33055, "Goto previous message", nullptr},
      {33056, "Goto next warning or error", nullptr},
      {33057, "", nullptr},
      {33016, "Goto next error", nullptr},
      {33017, "Goto previous error", nullptr},
      {32996, "Toggle bookmark", nullptr},
      {32997, "Go to next bookmark", nullptr},
      {32998, "Go to previous bookmark", nullptr},
      {32999, "Clear all bookmarks", nullptr},
      {59392, "Show or hide Toolbar", nullptr},
      {59393, "Show or hide Status bar", nullptr},
      {32771, "Show or hide Modules window", "Show or hide Modules window"},
      {32772, "Show or hide Output window", "Show or hide Output window"},
      {32776, "Show or hide MIB node properties panel", "Show or hide MIB node properties panel"},
      {32926, "Show Anvil Preferences window", "Show Anvil Preferences window"},
      {32788, "Create new group window", nullptr},
      {32918, "Delete selected MIB databases and registry entries", nullptr},
      {33010, "New module", nullptr},
      {32991, "Edit MIB source file", nullptr},
      {32972, "Scan selected MIB modules", nullptr},
      {32934, "Compile selected MIB modules", nullptr},
      {32935, "Compile all MIB modules", nullptr},
      {34014, "Batch compile selected MIB modules", nullptr},
      {32956, "Select compiled MIB modules", nullptr},
      {33042, "Clears the selectin on not compiled items", nullptr},
      {32959, "Invert selection", nullptr},
      {32925, "Refresh the contents of Modules window", nullptr},
      {32786, "Display MIB module properties", "Display MIB module properties"},
      {32995, "Compile", "Compile Active Source"},
      {32929, "Scan files on folder for MIB module definitions and imports",
       "Scan files on folder for MIB module definitions and imports"},
      {33028, "Scan files on folder for MIB module database files",
       "Scan files on folder for MIB module database files"},
      {33029, "Compile multiple MIB files on folder", "Compile multiple MIB files"},
      {33021, "Stop compilation or scanning", "Stop compilation or scanning"},
      {57648, "Open new Database window", nullptr},
      {57650, "Arrange windows so they overlap", nullptr},
      {57651, "Arrange windows as non-overlapping tiles", nullptr},
      {57649, "Arrange icons at the bottom of the window", nullptr},
      {32979, "Close all windows", nullptr},
      {57670, "Display Help file", "Display Help file"},
      {34016, "Display User manual", nullptr},
      {33044, "Tip Of The Day", nullptr},
      {57664, "Display program information, version number and copyright", nullptr},
  };
  // The command an item or button shows (0 for a sub-menu of its own).
  const auto CommandIdOf = [](const QAction *action) { return action->property("kxCommandId").toInt(); };
  Start({});
  Frame().UpdateCommands();
  const auto pane0 = [this] { return Frame().GetStatusBar()->GetPaneText(0).toStdString(); };
  std::set<int> inMenus;
  std::function<void(QMenu *)> walk = [&](QMenu *menu) {
    for (QAction *action : menu->actions()) {
      if (action->isSeparator()) continue;
      const int id = CommandIdOf(action);
      if (action->menu() == nullptr) inMenus.insert(id);
      // The menu's own highlight road: the item tells the bar it was opened from.
      ASSERT_TRUE(action->showStatusText(Frame().menuBar())) << action->text().toStdString();
      const std::string prompt = pane0();
      bool listed = false;
      for (const auto &row : rows)
        if (row.id == id) {
          listed = true;
          EXPECT_EQ(prompt, *row.prompt ? row.prompt : "Ready") << action->text().toStdString();
        }
      if (!listed && action->menu() == nullptr)
        ADD_FAILURE() << "not in the table: " << action->text().toStdString();
      // The highlight leaves the item.
      QStatusTipEvent leave{QString()};
      QCoreApplication::sendEvent(Frame().menuBar(), &leave);
      EXPECT_EQ(pane0(), "Ready");
      if (action->menu()) {
        if (action->text() == "&Add Module") EXPECT_EQ(prompt, "Add to existing group");
        walk(action->menu());
      }
    }
  };
  for (QAction *top : Frame().menuBar()->actions())
    if (top->menu()) walk(top->menu());
  for (const auto &row : rows) EXPECT_TRUE(inMenus.count(row.id)) << row.id;

  // Tool bar 128: the tooltip over each button and the prompt while pointed at.
  std::set<int> onBar;
  for (QAction *action : Frame().ToolBar()->actions()) {
    if (action->isSeparator()) continue;
    const int id = CommandIdOf(action);
    onBar.insert(id);
    QWidget *button = Frame().ToolBar()->widgetForAction(action);
    ASSERT_NE(button, nullptr);
    for (const auto &row : rows)
      if (row.id == id) {
        ASSERT_NE(row.tooltip, nullptr) << id;
        EXPECT_EQ(button->toolTip().toStdString(), row.tooltip);
        ASSERT_TRUE(action->showStatusText(button));
        EXPECT_EQ(pane0(), row.prompt);
      }
  }
  for (const auto &row : rows) EXPECT_EQ(onBar.count(row.id) == 1, row.tooltip != nullptr) << row.id;
}

// The pop-up menus of the module list, the Output window and a source
// window: a highlighted item's prompt in status pane 0, as in the menu bar,
// and "Ready" again when the menu closes.
TEST_F(LoomWindow, PopUpMenuItemsPromptInTheStatusBar) {
  RegisterCorpus();
  const path source = Write("PP-MIB.mib", "PP-MIB DEFINITIONS ::= BEGIN\nEND\n");
  Start({});
  ASSERT_TRUE(app_->OpenSourceDocument(QString::fromStdString(source.string()), 0));
  ASSERT_NE(ActiveSource(), nullptr);
  CModuleList &list = Frame().ModuleBar().ModuleList();
  list.SelectRows({0});
  ASSERT_FALSE(list.SelectedRows().empty());
  const struct {
    const char *where;
    std::function<QMenu *()> open;
    const char *item;
    const char *prompt;
  } rows[] = {
      {"module list", [&] { return list.MakeContextMenu().release(); }, "&Add Module",
       "Add to existing group"},
      {"module list", [&] { return list.MakeContextMenu().release(); }, "&Compile",
       "Compile selected MIB modules"},
      {"module list", [&] { return list.MakeContextMenu().release(); }, "&Delete...",
       "Delete selected MIB databases and registry entries"},
      {"module list", [&] { return list.MakeContextMenu().release(); }, "&Properties...",
       "Display MIB module properties"},
      {"module list", [&] { return list.MakeContextMenu().release(); }, "&Refresh",
       "Refresh the contents of Modules window"},
      {"Output window", [&] { return Frame().OutputView().CreateContextMenu(); }, "&Find...",
       "Find the specified text"},
      {"source window", [&] { return ActiveSource()->CreateContextMenu(); }, "&Find...",
       "Find the specified text"},
      {"source window", [&] { return ActiveSource()->CreateContextMenu(); }, "&Select All", "Select All"},
      {"source window", [&] { return ActiveSource()->CreateContextMenu(); }, "R&eplace...",
       "Replace specific text with different text"},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(std::string(row.where) + ": " + row.item);
    std::unique_ptr<QMenu> menu(row.open());
    ASSERT_NE(menu, nullptr);
    // As the views do before they show their menus.
    Frame().UpdateCommands();
    QAction *item = nullptr;
    for (QAction *action : menu->actions())
      if (action->text().section('\t', 0, 0) == row.item) item = action;
    ASSERT_NE(item, nullptr);
    ExpectPopUpPrompt(*menu, *item, row.prompt);
  }
}

// The menu, its prompts and tooltips, the keys and tool bar 128.
TEST_F(LoomWindow, MenuKeysAndToolBar) {
  Start({});
  Frame().UpdateCommands();
  QList<QAction *> menuActions;
  std::function<void(QMenu *)> collect = [&](QMenu *menu) {
    for (QAction *action : menu->actions()) {
      menuActions.push_back(action);
      if (action->menu()) collect(action->menu());
    }
  };
  // Each menu title's Alt key opens that menu alone.
  std::set<char16_t> mnemonics;
  for (QAction *top : Frame().menuBar()->actions()) {
    if (top->menu()) collect(top->menu());
    const qsizetype amp = top->text().indexOf(u'&');
    ASSERT_GE(amp, 0) << top->text().toStdString();
    EXPECT_TRUE(mnemonics.insert(top->text().at(amp + 1).toLower().unicode()).second)
        << top->text().toStdString();
  }
  for (const CommandText &command : CommandTexts()) {
    if (!*command.menu) continue;
    SCOPED_TRACE(command.menu);
    QAction *found = nullptr;
    for (QAction *action : menuActions)
      if (action->text() == QString::fromLatin1(command.menu) ||
          (command.id == ID_COMPILE_ACTIVE && action->text().startsWith("Compile ")))
        found = action;
    ASSERT_NE(found, nullptr);
    if (command.id != 32789) {
      EXPECT_EQ(found->statusTip(), QString::fromLatin1(command.prompt));
    }
  }
  EXPECT_NE(FindCommandText(ID_SAVE_MIBS), nullptr);
  EXPECT_STREQ(FindCommandText(ID_SAVE_MIBS)->menu, "Save &MIBs\tCtrl+Shift+S");
  EXPECT_STREQ(FindCommandText(33042)->prompt, "Clears the selectin on not compiled items");
  EXPECT_STREQ(FindCommandText(33057)->prompt, "");

  // Tool bar 128 in order, separators between the groups.
  QStringList tips;
  for (QAction *action : Frame().ToolBar()->actions())
    tips << (action->isSeparator() ? "|" : action->toolTip());
  EXPECT_EQ(
      tips.join(","),
      "Compile MIB file,Open,Save,Save MIBs,|,Print,Print Preview,|,Undo,Redo,|,Cut,Copy,Paste,|,Find,Find "
      "next,|,Expand  MIB tree,Collapse MIB tree,|,Show or hide Modules window,Show or hide Output window,"
      "Show or hide MIB node properties panel,Show Anvil Preferences window,Display MIB module properties,|,"
      "Compile Active Source,|,Scan files on folder for MIB module definitions and imports,Scan files on "
      "folder for MIB module database files,Compile multiple MIB files,Stop compilation or scanning,|,"
      "Display Help file");

  // "Compile " + title + "\tF7" with a source on top; without one disabled.
  QAction *compile = nullptr;
  for (QAction *action : menuActions)
    if (action->text().startsWith("Compile ")) compile = action;
  ASSERT_NE(compile, nullptr);
  EXPECT_EQ(compile->text(), "Compile \tF7");
  EXPECT_FALSE(compile->isEnabled());
  const path source = Write("A-MIB.mib", "A-MIB DEFINITIONS ::= BEGIN\nEND\n");
  ASSERT_TRUE(app_->OpenSourceDocument(QString::fromStdString(source.string()), 0));
  Frame().UpdateCommands();
  EXPECT_EQ(compile->text(), "Compile A-MIB.mib\tF7");
  EXPECT_TRUE(compile->isEnabled());

  // Keys: Output window toggled from its menu item; Escape in its text hides it.
  Run(ID_VIEW_OUTPUT);
  EXPECT_FALSE(Frame().OutputBar().isHidden());
  Frame().OutputView().setFocus();
  QTest::keyClick(&Frame().OutputView(), Qt::Key_Escape);
  EXPECT_TRUE(Frame().OutputBar().isHidden());
  // The caret position of a focused source in pane 1.
  ActiveSource()->Editor().setFocus();
  PumpUntil([] { return false; }, 50);
  ActiveSource()->Editor().MoveCaretTo(kx::editor::SourcePos(3, 1), 0);
  EXPECT_EQ(Frame().CaretPaneText(), "Ln 2, Col 4");
}

// "Print line numbers" applied in Preferences reaches the next printout at
// once, not only after a restart.
TEST_F(LoomWindow, PrintLineNumbersFollowTheAppliedSetting) {
  Start({});
  using kx::editor::CSourceEditorState;
  CBuild &build = Frame().Build();
  build.settings.printLineNumbers = 0;
  build.settingsChanged = 1;
  build.SaveSettingsIfChanged();
  EXPECT_FALSE(CSourceEditorState::Current().IsOptionSet(kx::editor::PrintLineNumbers));
  build.settings.printLineNumbers = 1;
  build.settingsChanged = 1;
  build.SaveSettingsIfChanged();
  EXPECT_TRUE(CSourceEditorState::Current().IsOptionSet(kx::editor::PrintLineNumbers));
}

// Find in the Output window: F3 without a search text opens the find
// dialog, which holds the main window while it is open; Find Next goes on
// from the end of the selection; match case and whole word; a failed search
// shows "Cannot find" with the dialog waiting and the selection kept;
// closing the dialog gives the text the focus; both commands are off while
// the compiler runs.
TEST_F(LoomWindow, OutputWindowFind) {
  Start({});
  Run(ID_VIEW_OUTPUT);
  CBuildRichEdit &edit = Frame().OutputView();
  edit.AppendOutput("a.mib(3) : Error 23 : first\nerrors: 2\nb.mib(9) : error 7 : second Error\n");
  edit.moveCursor(QTextCursor::Start);
  edit.setFocus();
  ASSERT_TRUE(PumpUntil([&] { return edit.hasFocus(); }, 5000));
  const auto selection = [&] {
    const QTextCursor cursor = edit.textCursor();
    return std::make_pair(cursor.selectionStart(), cursor.selectedText());
  };
  const int line1 = edit.document()->findBlockByNumber(1).position();
  const int line2 = edit.document()->findBlockByNumber(2).position();

  Run(ID_FIND_NEXT);
  kx::qt::FindDialog *dialog = edit.FindDialogWindow();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), dialog);
  dialog->TextEdit()->setText("Error");
  const std::pair<int, QString> walk[] = {
      {11, "Error"}, {line1, "error"}, {line2 + 11, "error"}, {line2 + 28, "Error"}};
  for (const auto &expected : walk) {
    dialog->FindNextButton()->click();
    EXPECT_EQ(selection(), expected);
  }
  // Past the last: the box while the dialog waits, disabled.
  auto shown = std::make_shared<QString>();
  auto dialogWasEnabled = std::make_shared<bool>(true);
  kxtest::WhenModalShown(
      [shown, dialogWasEnabled, dialog](QWidget *box) {
        *shown = box->windowTitle();
        for (QLabel *label : box->findChildren<QLabel *>()) *shown += "|" + label->text();
        *dialogWasEnabled = dialog->isEnabled();
        box->close();
      },
      10000, dialog);
  dialog->FindNextButton()->click();
  EXPECT_TRUE(shown->contains("Error|")) << shown->toStdString();
  EXPECT_TRUE(shown->contains("Cannot find 'Error'")) << shown->toStdString();
  EXPECT_FALSE(*dialogWasEnabled);
  EXPECT_TRUE(dialog->isEnabled());
  EXPECT_EQ(selection(), std::make_pair(line2 + 28, QString("Error")));

  // Match case and whole word from the start: only "error 7".
  edit.moveCursor(QTextCursor::Start);
  kx::qt::FindOptions options = dialog->Options();
  options.matchCase = options.wholeWord = true;
  dialog->SetOptions(options);
  dialog->TextEdit()->setText("error");
  dialog->FindNextButton()->click();
  EXPECT_EQ(selection(), std::make_pair(line2 + 11, QString("error")));

  // Cancel closes the dialog, frees the main window and gives the text the focus.
  for (QPushButton *button : dialog->findChildren<QPushButton *>())
    if (button->text() == "Cancel") button->click();
  ASSERT_TRUE(PumpUntil([&] { return edit.FindDialogWindow() == nullptr; }, 5000));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return edit.hasFocus(); }, 5000));
  // F3 searches again from the caret with the text and options kept.
  edit.moveCursor(QTextCursor::Start);
  Run(ID_FIND_NEXT);
  EXPECT_EQ(edit.FindDialogWindow(), nullptr);
  EXPECT_EQ(selection(), std::make_pair(line2 + 11, QString("error")));
  // Find opens the dialog again with the last text.
  Run(kx::docview::ID_EDIT_FIND);
  ASSERT_NE(edit.FindDialogWindow(), nullptr);
  EXPECT_EQ(edit.FindDialogWindow()->FindText(), "error");
  EXPECT_TRUE(edit.FindDialogWindow()->Options().matchCase);
  edit.FindDialogWindow()->close();
  ASSERT_TRUE(PumpUntil([&] { return edit.FindDialogWindow() == nullptr && edit.hasFocus(); }, 5000));

  // While the compiler runs neither command is on.
  Frame().SetReady(false);
  Frame().UpdateCommands();
  EXPECT_FALSE(Frame().ExecuteCommand(kx::docview::ID_EDIT_FIND));
  EXPECT_FALSE(Frame().ExecuteCommand(ID_FIND_NEXT));
  EXPECT_EQ(edit.FindDialogWindow(), nullptr);
  Frame().SetReady(true);
}

// A real Error 25: compiling a module that imports one no one registered
// asks for it in the module edit dialog (import mode, identity read-only);
// the source given there is checked with anvil, the runner scans again with
// it and compiles, and the output ends without errors.
TEST_F(LoomWindow, MissingImportAskedThenRescanned) {
  RegisterCorpus();
  const path base = Write("elsewhere/ZZ-BASE-MIB.mib",
                          "ZZ-BASE-MIB DEFINITIONS ::= BEGIN\n"
                          "IMPORTS enterprises FROM SNMPv2-SMI;\n"
                          "zzBase OBJECT IDENTIFIER ::= { enterprises 99998 }\n"
                          "END\n");
  const path user = Write("work/ZZ-USER-MIB.mib",
                          "ZZ-USER-MIB DEFINITIONS ::= BEGIN\n"
                          "IMPORTS OBJECT-TYPE, Integer32 FROM SNMPv2-SMI\n"
                          "        zzBase FROM ZZ-BASE-MIB;\n"
                          "zzUser OBJECT-TYPE\n"
                          "  SYNTAX Integer32\n"
                          "  MAX-ACCESS read-only\n"
                          "  STATUS current\n"
                          "  DESCRIPTION \"u\"\n"
                          "  ::= { zzBase 1 }\n"
                          "END\n");
  struct Seen {
    QString identity, other;
    bool readOnly = false, skipShown = false;
    int asked = 0;
  };
  auto seen = std::make_shared<Seen>();
  kxtest::WhenModalShown(
      [seen, base](QWidget *window) {
        auto *dialog = dynamic_cast<CModuleEditDlg *>(window);
        if (!dialog) {
          seen->other = window->windowTitle();
          window->close();
          return;
        }
        ++seen->asked;
        auto *identity = Control<QLineEdit>(dialog, 1015);
        seen->identity = identity->text();
        seen->readOnly = identity->isReadOnly();
        seen->skipShown = FindControl(dialog, 1068)->isVisible();
        Control<QLineEdit>(dialog, 1016)->setText(QString::fromStdString(base.string()));
        Control<QPushButton>(dialog, kIdOk)->click();
      },
      120000);
  Start({"-c", QString::fromStdString(user.string())});
  ASSERT_TRUE(WaitReady());
  EXPECT_EQ(seen->other, "");
  EXPECT_EQ(seen->asked, 1);
  EXPECT_EQ(seen->identity, "ZZ-BASE-MIB");
  EXPECT_TRUE(seen->readOnly);
  EXPECT_TRUE(seen->skipShown);
  const QString output = OutputText();
  const QString error =
      QString::fromStdString(user.string()) + "(3) : Error 25 : Unknown module \"ZZ-BASE-MIB\"";
  EXPECT_EQ(output.count(error), 1) << output.toStdString();
  const qsizetype rescan = output.indexOf(" -MZZ-BASE-MIB:" + QString::fromStdString(base.string()) + " ");
  ASSERT_GT(rescan, output.indexOf(error)) << output.toStdString();
  EXPECT_TRUE(output.indexOf("0 error(s), 0 warning(s)\nCompiled OK.", rescan) > rescan)
      << output.toStdString();
  const CModuleSourceEntry *entry = Frame().Build().ModuleSources().FindEntry("ZZ-BASE-MIB");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->sourcePath, base.string());
  (void)PrismMibReInit();
  EXPECT_GE(PrismFindMibModule("ZZ-USER-MIB"), 0);

  // "S&kip": no scan again, and the job goes on to its next file (there is none).
  const path other = Write("work/ZZ-OTHER-MIB.mib",
                           "ZZ-OTHER-MIB DEFINITIONS ::= BEGIN\n"
                           "IMPORTS zzNone FROM ZZ-NONE-MIB;\n"
                           "zzOther OBJECT IDENTIFIER ::= { zzNone 1 }\n"
                           "END\n");
  kxtest::WhenModalShown([seen](QWidget *window) {
    ++seen->asked;
    if (auto *dialog = dynamic_cast<CModuleEditDlg *>(window)) {
      seen->identity = Control<QLineEdit>(dialog, 1015)->text();
      Control<QPushButton>(dialog, 1068)->click();
    } else {
      window->close();
    }
  });
  ASSERT_TRUE(Frame().CompileFile(QString::fromStdString(other.string())));
  ASSERT_TRUE(WaitReady());
  EXPECT_EQ(seen->asked, 2);
  EXPECT_EQ(seen->identity, "ZZ-NONE-MIB");
  const QString skipped = OutputText();
  EXPECT_FALSE(skipped.contains(" -MZZ-NONE-MIB")) << skipped.toStdString();
  EXPECT_TRUE(skipped.contains("ZZ-OTHER-MIB.mib(2) : Error 25 : Unknown module \"ZZ-NONE-MIB\""));
  EXPECT_FALSE(skipped.contains("Compiling \"")) << skipped.toStdString();
  EXPECT_FALSE(Frame().Build().ModuleSources().FindEntry("ZZ-NONE-MIB"));
}

// On the first start the Output window starts hidden; the bars and the
// window's place survive a restart; an unreadable place centres the frame.
TEST_F(LoomWindow, LayoutMemory) {
  Start({});
  EXPECT_TRUE(Frame().OutputBar().isHidden());
  Run(ID_VIEW_OUTPUT);
  EXPECT_FALSE(Frame().OutputBar().isHidden());
  Frame().resize(760, 560);
  Frame().Build().settings.warnNotSaved = 0;
  ASSERT_TRUE(Frame().close());
  app_.reset();

  Start({});
  EXPECT_FALSE(Frame().OutputBar().isHidden());
  EXPECT_EQ(Frame().size(), QSize(760, 560));
  Frame().Build().settings.warnNotSaved = 0;
  ASSERT_TRUE(Frame().close());
  app_.reset();

  (void)kx::docview::Profile(HKEY_CURRENT_USER, QStringLiteral("Software\\Korinex\\Anvil\\7.0"))
      .WriteBinary(kLayoutSection, kMainWindowValue, QByteArray("garbage"));
  Start({});
  EXPECT_TRUE(Frame().isVisible());
  // The default size, as far as the screen holds it, and on the screen.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(Frame().size(), QSize(1000, 720).boundedTo(screen.size()));
  EXPECT_TRUE(screen.contains(Frame().geometry().topLeft()));
}

// The registered-module list's columns share its width until widths were
// saved; the widths given to them are written when the list goes and come
// back at the next start; a later size change keeps them.
TEST_F(LoomWindow, ModuleListColumnWidthsSurviveARestart) {
  const kx::docview::Profile profile(HKEY_CURRENT_USER, QStringLiteral("Software\\Korinex\\Anvil\\7.0"));
  Start({});
  CModuleList *list = &Frame().ModuleBar().ModuleList();
  ASSERT_TRUE(PumpUntil([&] { return list->viewport()->width() > 0 && list->columnWidth(0) > 0; }, 5000));
  EXPECT_EQ(list->columnWidth(0), list->viewport()->width() / 2);
  EXPECT_EQ(list->columnWidth(1), list->viewport()->width() / 2);
  list->setColumnWidth(0, 123);
  list->setColumnWidth(1, 77);
  Frame().Build().settings.warnNotSaved = 0;
  ASSERT_TRUE(Frame().close());
  app_.reset();
  const std::optional<QByteArray> saved =
      profile.GetBinary(QStringLiteral("Layout"), QStringLiteral("Columns"));
  ASSERT_TRUE(saved.has_value());
  const uint32_t expected[2] = {123, 77};
  EXPECT_EQ(*saved, QByteArray(reinterpret_cast<const char *>(expected), sizeof expected));

  Start({});
  list = &Frame().ModuleBar().ModuleList();
  ASSERT_TRUE(PumpUntil([&] { return list->viewport()->width() > 0 && list->columnWidth(0) > 0; }, 5000));
  EXPECT_EQ(list->columnWidth(0), 123);
  EXPECT_EQ(list->columnWidth(1), 77);
  list->resize(list->width() + 40, list->height());
  QApplication::processEvents();
  EXPECT_EQ(list->columnWidth(0), 123);
  EXPECT_EQ(list->columnWidth(1), 77);
  Frame().Build().settings.warnNotSaved = 0;
}

// The module edit dialog's alias list holds the module list's names in the
// order the list shows them, and follows the list when it is sorted again.
TEST_F(LoomWindow, AliasChoicesFollowTheModuleListsOrder) {
  RegisterCorpus();
  Start({});
  CModuleList &list = Frame().ModuleBar().ModuleList();
  const auto shown = [&] {
    QStringList names;
    for (int row = 0; row < list.Rows().rowCount(); ++row)
      names << list.Rows().data(list.Rows().index(row, 0), Qt::DisplayRole).toString();
    return names.join(u' ').toStdString();
  };
  const auto offered = [&] { return Frame().ModuleListNames().join(u' ').toStdString(); };
  ASSERT_GT(list.Rows().rowCount(), 20);
  // By name, upwards (a second sort of a column turns its direction).
  list.Rows().SortByColumn(1);
  list.Rows().SortByColumn(0);
  QStringList names = Frame().ModuleListNames();
  QStringList sorted = names;
  std::sort(sorted.begin(), sorted.end(),
            [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  EXPECT_EQ(names.join(u' ').toStdString(), sorted.join(u' ').toStdString());
  EXPECT_EQ(offered(), shown());
  // By name, downwards.
  list.Rows().SortByColumn(0);
  std::reverse(sorted.begin(), sorted.end());
  EXPECT_EQ(offered(), sorted.join(u' ').toStdString());
  EXPECT_EQ(offered(), shown());
  list.Rows().SortByColumn(0);
}

// A "Help Path" naming a missing file is replaced by the first help file
// that exists, written back, and Help Topics shows it in a browser window;
// the manual is enabled only when its file exists.
TEST_F(LoomWindow, HelpFilesAndHelpTopics) {
  const path help = Write("doc/Loom/index.html", "<html><body><h1>Loom help</h1></body></html>");
  (void)kx::docview::Profile(HKEY_CURRENT_USER, QStringLiteral("Software\\Korinex\\Anvil\\7.0"))
      .WriteString("Settings", "Help Path", QString::fromStdString(env_.Path("nowhere.html").string()));
  Start({});
  EXPECT_TRUE(Frame().HelpAvailable());
  EXPECT_EQ(fs::weakly_canonical(Frame().Build().settings.helpPath), fs::weakly_canonical(help));
  EXPECT_EQ(fs::weakly_canonical(app_->GetProfileString("Settings", "Help Path").toStdString()),
            fs::weakly_canonical(help));
  // F1, as the menu shows it, is the command's key.
  EXPECT_EQ(kx::ui::FirstAccelerator(MainAccelerators(), ID_HELP_TOPICS), QKeySequence(Qt::Key_F1));
  Run(ID_HELP_TOPICS);
  auto *browser = Frame().findChild<QTextBrowser *>("HelpTopics");
  ASSERT_NE(browser, nullptr);
  EXPECT_TRUE(browser->toPlainText().contains("Loom help"));
  Frame().UpdateCommands();
  kx::qt::CommandUi manual(ID_USER_MANUAL);
  kx::docview::UpdateRouted(Frame(), ID_USER_MANUAL, manual);
  EXPECT_EQ(manual.Enabled(), std::optional<bool>(false));
}

// "User manual" opens the manual with the desktop's PDF program: it is
// enabled only when the file exists and the desktop names such a program,
// so it never stays enabled doing nothing.
TEST_F(LoomWindow, UserManualNeedsTheFileAndAPdfViewer) {
  // A stand-in for the desktop's MIME query, first on the search path.
  const path bin = env_.Path("fakebin");
  fs::create_directories(bin);
  struct RestorePath {
    std::string old = getenv("PATH") ? getenv("PATH") : "";
    ~RestorePath() { setenv("PATH", old.c_str(), 1); }
  } restore;
  setenv("PATH", (bin.string() + ":" + restore.old).c_str(), 1);
  const path manual = env_.Path("doc/Anvil.pdf");
  struct Case {
    bool file;
    const char *viewer;
    bool enabled;
  } cases[] = {{true, "reader.desktop", true}, {false, "reader.desktop", false}, {true, "", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.viewer) + (c.file ? " with file" : " without file"));
    std::ofstream(bin / "xdg-mime") << "#!/bin/sh\necho '" << c.viewer << "'\n";
    fs::permissions(bin / "xdg-mime", fs::perms::owner_all);
    fs::remove(manual);
    if (c.file) (void)Write("doc/Anvil.pdf", "%PDF-1.4");
    Start({});
    if (c.file) {
      EXPECT_EQ(fs::weakly_canonical(Frame().UserManualPath().toStdString()), fs::weakly_canonical(manual));
    }
    Frame().UpdateCommands();
    kx::qt::CommandUi ui(ID_USER_MANUAL);
    kx::docview::UpdateRouted(Frame(), ID_USER_MANUAL, ui);
    EXPECT_EQ(ui.Enabled(), std::optional<bool>(c.enabled));
    Frame().Build().settings.warnNotSaved = 0;
    ASSERT_TRUE(Frame().close());
    app_.reset();
  }
}

// Help and manual paths too long for the file system, as a hand-edited
// profile may hold, are replaced by the files found beside the program and
// Loom starts.
TEST_F(LoomWindow, OverlongHelpPathsFallBackToTheFoundFiles) {
  const path help = Write("doc/Loom/index.html", "<html><body><h1>Loom help</h1></body></html>");
  const QString overlong = QString(5000, QLatin1Char('A'));
  kx::docview::Profile profile(HKEY_CURRENT_USER, QStringLiteral("Software\\Korinex\\Anvil\\7.0"));
  (void)profile.WriteString("Settings", "Help Path", overlong);
  (void)profile.WriteString("Settings", "User manual file", overlong);
  Start({});
  EXPECT_TRUE(Frame().HelpAvailable());
  EXPECT_EQ(fs::weakly_canonical(app_->GetProfileString("Settings", "Help Path").toStdString()),
            fs::weakly_canonical(help));
  EXPECT_NE(app_->GetProfileString("Settings", "User manual file"), overlong);
}

// F7 on a modified source asks first unless "Auto Save"; Cancel compiles nothing.
// A source window shows the frame's own menu: opening and closing one
// leaves the menu bar's popups as they were.
TEST_F(LoomWindow, ASourceWindowKeepsTheFramesMenu) {
  const path source = Write("K-MIB.mib", "K-MIB DEFINITIONS ::= BEGIN\nEND\n");
  Start({});
  std::vector<QPointer<QMenu>> popups;
  for (QAction *top : Frame().menuBar()->actions())
    if (top->menu()) popups.emplace_back(top->menu());
  ASSERT_FALSE(popups.empty());
  const auto unchanged = [&] {
    std::vector<QPointer<QMenu>> now;
    for (QAction *top : Frame().menuBar()->actions())
      if (top->menu()) now.emplace_back(top->menu());
    return now == popups;
  };
  ASSERT_NE(app_->OpenDocumentFile(QString::fromStdString(source.string())), nullptr);
  PumpUntil([this] { return ActiveSource() != nullptr; }, 5000);
  ASSERT_NE(ActiveSource(), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(unchanged());
  Run(kx::docview::ID_FILE_CLOSE);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(ActiveSource(), nullptr);
  EXPECT_TRUE(unchanged());
}

TEST_F(LoomWindow, CompileActiveSourceAsksToSave) {
  path source;
  ASSERT_NO_FATAL_FAILURE(OpenChangedF7Source(&source));
  CMibSourceDoc &doc = *ActiveSource()->GetMibDoc();

  auto text = std::make_shared<QString>();
  kxtest::WhenModalShown([text](QWidget *box) {
    for (QLabel *label : box->findChildren<QLabel *>()) *text += label->text();
    box->close();  // Cancel
  });
  Run(ID_COMPILE_ACTIVE);
  EXPECT_EQ(*text, "Save F7-MIB.mib before compilation ?");
  EXPECT_TRUE(Frame().IsReady());
  EXPECT_TRUE(OutputText().isEmpty());
  EXPECT_TRUE(doc.IsModified());

  Frame().Build().settings.autoSave = 1;
  Run(ID_COMPILE_ACTIVE);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(loomtest::ReadFile(source).rfind("-- changed\r\n", 0) == 0);
  ASSERT_TRUE(WaitReady());
  EXPECT_TRUE(OutputText().contains("Compiling")) << OutputText().toStdString();
  EXPECT_TRUE(OutputText().contains("Finished.")) << OutputText().toStdString();
}

// A save before compilation that fails part way (a file-size limit, as a
// full disk) is reported, and the old file it kept is not compiled as if it
// held the text on the screen: with Auto Save and with the user's Yes alike.
TEST_F(LoomWindow, CompileActiveSourceStopsWhenTheSaveFails) {
  path source;
  ASSERT_NO_FATAL_FAILURE(OpenChangedF7Source(&source));
  CMibSourceDoc &doc = *ActiveSource()->GetMibDoc();
  const std::string oldText = loomtest::ReadFile(source);

  for (const bool autoSave : {true, false}) {
    SCOPED_TRACE(autoSave ? "Auto Save" : "Yes");
    Frame().Build().settings.autoSave = autoSave ? 1 : 0;
    auto texts = std::make_shared<QStringList>();
    const auto closeError = [texts](QWidget *box) {
      QString text;
      for (QLabel *label : box->findChildren<QLabel *>()) text += label->text();
      *texts << text;
      box->close();
    };
    if (autoSave) {
      kxtest::WhenModalShown(closeError);
    } else {
      kxtest::WhenModalShown([texts, closeError](QWidget *box) {
        QString text;
        for (QLabel *label : box->findChildren<QLabel *>()) text += label->text();
        *texts << text;
        kxtest::WhenModalShown(closeError, 10000, box);
        for (QAbstractButton *b : box->findChildren<QAbstractButton *>())
          if (b->text().remove('&') == "Yes") return b->click();
      });
    }
    {
      const kxtest::ScopedFileSizeLimit limit(64);
      Run(ID_COMPILE_ACTIVE);
    }
    const QStringList expected = autoSave
                                     ? QStringList{"File error."}
                                     : QStringList{"Save F7-MIB.mib before compilation ?", "File error."};
    EXPECT_EQ(*texts, expected) << texts->join('|').toStdString();
    ASSERT_TRUE(WaitReady());
    EXPECT_TRUE(OutputText().isEmpty()) << OutputText().toStdString();
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(loomtest::ReadFile(source), oldText);
  }
}

// Closing a changed source asks under the program's name; Cancel keeps it.
TEST_F(LoomWindow, ClosingAChangedSourceAsksUnderTheProgramsName) {
  const path source = Write("CLOSE-MIB.mib", "CLOSE-MIB DEFINITIONS ::= BEGIN\nEND\n");
  Start({"-e", QString::fromStdString(source.string())});
  ASSERT_NE(ActiveSource(), nullptr);
  ActiveSource()->Editor().HandleText("-- changed\n");
  auto caption = std::make_shared<QString>();
  auto text = std::make_shared<QString>();
  kxtest::WhenModalShown([caption, text](QWidget *box) {
    *caption = box->windowTitle();
    for (QLabel *label : box->findChildren<QLabel *>()) *text += label->text();
    box->close();  // Cancel
  });
  Run(kx::docview::ID_FILE_CLOSE);
  EXPECT_EQ(caption->toStdString(), "Loom");
  EXPECT_TRUE(text->startsWith("Save changes to ")) << text->toStdString();
  ASSERT_NE(ActiveSource(), nullptr);
  EXPECT_TRUE(ActiveSource()->GetMibDoc()->IsModified());
}

// Stop during a batch of corpus modules ends the run with the user's text;
// the next compile works.
TEST_F(LoomWindow, StopDuringBatchAndCompileAgain) {
  RegisterCorpus();
  Start({});
  ASSERT_TRUE(
      Frame().BatchCompile(QString::fromStdString(env_.Path("src").string()), false, false, false, false));
  ASSERT_TRUE(PumpUntil([&] { return OutputText().contains("Compiling"); }));
  Run(ID_STOP);
  ASSERT_TRUE(WaitReady());
  EXPECT_TRUE(OutputText().contains("Process terminated by user.")) << OutputText().toStdString();
  EXPECT_EQ(StatusText(), "Ready");

  ASSERT_TRUE(Frame().CompileFile(QString::fromStdString((env_.Path("src") / "SNMPv2-MIB.mib").string())));
  ASSERT_TRUE(WaitReady());
  EXPECT_FALSE(OutputText().contains("Process terminated by user."));
  EXPECT_TRUE(OutputText().contains("Finished.")) << OutputText().toStdString();

  // An empty folder without compiler mode says so and leaves the frame ready.
  std::filesystem::create_directories(env_.Path("empty"));
  const QString empty = QString::fromStdString(env_.Path("empty").string());
  auto shown = std::make_shared<QString>();
  kxtest::WhenModalShown([shown](QWidget *box) {
    for (QLabel *label : box->findChildren<QLabel *>()) *shown += label->text();
    box->close();
  });
  EXPECT_FALSE(Frame().BatchCompile(empty, true, false, false, false));
  EXPECT_EQ(*shown, "No " + empty + "/*.* files found (including subfolders)");
  EXPECT_TRUE(Frame().IsReady());
}

// Batch compile of three corpus modules with and without the compiler's
// batch mode gives the same databases.
TEST_F(LoomWindow, BatchCompileWithAndWithoutCompilerMode) {
  RegisterCorpus();
  for (const char *name : {"SNMPv2-MIB.mib", "SNMP-FRAMEWORK-MIB.mib", "SNMP-TARGET-MIB.mib"})
    std::filesystem::copy_file(
        env_.Path("src") / name, env_.Path("three") / name,
        (std::filesystem::create_directories(env_.Path("three")), std::filesystem::copy_options::none));
  Start({});
  std::set<std::string> names[2];
  for (int mode = 0; mode < 2; ++mode) {
    Frame().Build().Jobs().Databases().Clear();
    ASSERT_TRUE(Frame().BatchCompile(QString::fromStdString(env_.Path("three").string()), false, mode == 1,
                                     false, false));
    ASSERT_TRUE(WaitReady());
    CListOfOutputDatabases &databases = Frame().Build().Jobs().Databases();
    for (int i = 0; i < databases.GetCount(); ++i) names[mode].insert(*databases.GetName(i));
  }
  EXPECT_TRUE(names[0].count("SNMP-TARGET-MIB")) << OutputText().toStdString();
  EXPECT_EQ(names[0], names[1]);
}

// CollectFiles: a folder's own files before its subfolders, depth first,
// never through a symbolic link to a folder.
TEST_F(LoomWindow, CollectFilesOrder) {
  for (const char *file : {"c/b.txt", "c/a.txt", "c/s1/d.txt", "c/s1/deep/e.txt", "c/s2/f.txt", "c/s2/g.my"})
    Write(file, "x");
  std::filesystem::create_directory_symlink(env_.Path("c/s1"), env_.Path("c/s0link"));
  Start({});
  CCompile job(Frame().Build());
  const QString root = QString::fromStdString(env_.Path("c").string());
  ASSERT_TRUE(CMainFrame::CollectFiles(root + "/*.*", true, job));
  std::vector<std::string> got;
  for (int i = 0; i < job.FileCount(); ++i)
    got.push_back(job.FileAt(i)->substr(env_.Path("c").string().size()));
  EXPECT_EQ(got, (std::vector<std::string>{"/a.txt", "/b.txt", "/s1/d.txt", "/s1/deep/e.txt", "/s2/f.txt",
                                           "/s2/g.my"}));
  CCompile only(Frame().Build());
  ASSERT_TRUE(CMainFrame::CollectFiles(root + "/*.my", true, only));
  EXPECT_EQ(only.FileCount(), 1);
  CCompile none(Frame().Build());
  EXPECT_FALSE(CMainFrame::CollectFiles(root + "/*.my", false, none));
  EXPECT_FALSE(CMainFrame::CollectFiles(QString(), true, none));
}

// Opening: an open source under another spelling is activated; a compiled
// database's name opens no source; "/e file,120" goes to the line; a file
// without a switch opens nothing; "-e" of a file that is not there says so.
TEST_F(LoomWindow, OpeningSources) {
  const path source =
      Write("m/E-MIB.mib", std::string("E-MIB DEFINITIONS ::= BEGIN\n") + std::string(200, '\n') + "END\n");
  std::filesystem::create_directory_symlink(env_.Path("m"), env_.Path("link"));
  const QString missing = QString::fromStdString(env_.Path("m/NONE-MIB.mib").string());
  auto missed = std::make_shared<QString>();
  // The next message box's text, the box closed.
  const auto readNextBox = [missed] {
    kxtest::WhenModalShown([missed](QWidget *box) {
      for (QLabel *label : box->findChildren<QLabel *>()) *missed += label->text();
      if (auto *dialog = qobject_cast<QDialog *>(box)) dialog->accept();
    });
  };
  readNextBox();
  Start({"-e", missing + ",3"});
  EXPECT_EQ(*missed, QStringLiteral("Unable to open the file %1.").arg(missing));
  EXPECT_TRUE(Frame().ChildFrames().empty());
  // Nor is a named pipe or a device read, and that is said too (it did
  // nothing, without a word).
  const QString pipe = QString::fromStdString(env_.Path("m/PIPE-MIB.mib").string());
  ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
  for (const QString &special : {pipe, QStringLiteral("/dev/zero")}) {
    missed->clear();
    readNextBox();
    Start({"-e", special + ",1"});
    EXPECT_EQ(*missed, QStringLiteral("Unable to open the file %1.").arg(special));
    EXPECT_TRUE(Frame().ChildFrames().empty());
  }
  Start({QString::fromStdString(source.string())});
  EXPECT_TRUE(Frame().ChildFrames().empty());
  Start({"/e", QString::fromStdString(source.string()) + ",120"});
  ASSERT_EQ(Frame().ChildFrames().size(), 1u);
  EXPECT_EQ(CaretLine(), 119);
  EXPECT_FALSE(app_->focusModules);
  for (const std::string &other : {env_.Path("link/E-MIB.mib").string(), env_.Path("m/./E-MIB.mib").string()})
    ASSERT_TRUE(app_->OpenSourceDocument(QString::fromStdString(other), 0));
  EXPECT_EQ(Frame().ChildFrames().size(), 1u);

  const path bak = Write("X.smidb.bak", "X-MIB DEFINITIONS ::= BEGIN\nEND\n");
  const path database = Write("X.SMIDB", "not a source");
  EXPECT_NE(app_->OpenDocumentFile(QString::fromStdString(bak.string())), nullptr);
  // The database road refuses a file that is no database, and says so.
  auto told = std::make_shared<QString>();
  kxtest::WhenModalShown([told](QWidget *box) {
    for (QLabel *label : box->findChildren<QLabel *>()) *told += label->text();
    if (auto *dialog = qobject_cast<QDialog *>(box)) dialog->accept();
  });
  EXPECT_EQ(app_->OpenDocumentFile(QString::fromStdString(database.string())), nullptr);
  EXPECT_TRUE(told->contains(QStringLiteral("Unable to open the file"))) << told->toStdString();
  EXPECT_EQ(Frame().ChildFrames().size(), 2u);
}

// Window > New... opens a new database window also when no window is open:
// the item is there to be chosen on an empty frame.
TEST_F(LoomWindow, WindowNewOpensADatabaseWindowOnAnEmptyFrame) {
  Start({});
  ASSERT_TRUE(Frame().ChildFrames().empty());
  Frame().UpdateCommands();
  const std::vector<QAction *> actions = Frame().Commands().Actions(ID_WINDOW_NEW_DOCUMENT);
  ASSERT_FALSE(actions.empty());
  for (QAction *action : actions) EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
  Run(ID_WINDOW_NEW_DOCUMENT);
  PumpUntil([this] { return !Frame().ChildFrames().empty(); }, 5000);
  EXPECT_FALSE(Frame().ChildFrames().empty());
}

// Close All asks about every modified source; Cancel stops it.
TEST_F(LoomWindow, CloseAllAsksAboutModifiedSources) {
  const path a = Write("CA-MIB.mib", "CA-MIB DEFINITIONS ::= BEGIN\nEND\n");
  const path b = Write("CB-MIB.mib", "CB-MIB DEFINITIONS ::= BEGIN\nEND\n");
  Start({});
  for (const path &p : {a, b}) ASSERT_TRUE(app_->OpenSourceDocument(QString::fromStdString(p.string()), 0));
  ActiveSource()->Editor().HandleText("-- changed\n");
  auto asked = std::make_shared<int>(0);
  kxtest::WhenModalShown([asked](QWidget *box) {
    ++*asked;
    for (QAbstractButton *b : box->findChildren<QAbstractButton *>())
      if (b->text().remove('&') == "Cancel") return b->click();
  });
  Run(ID_CLOSE_ALL);
  PumpUntil([] { return false; }, 100);
  EXPECT_EQ(*asked, 1);
  EXPECT_FALSE(Frame().ChildFrames().empty());
  kxtest::WhenModalShown([asked](QWidget *box) {
    ++*asked;
    for (QAbstractButton *b : box->findChildren<QAbstractButton *>())
      if (b->text().remove('&') == "No") return b->click();
  });
  Run(ID_CLOSE_ALL);
  PumpUntil([&] { return Frame().ChildFrames().empty(); }, 5000);
  EXPECT_EQ(*asked, 2);
  EXPECT_TRUE(Frame().ChildFrames().empty());
  EXPECT_EQ(loomtest::ReadFile(b), "CB-MIB DEFINITIONS ::= BEGIN\nEND\n");
}

// The question names a file whose name looks like markup: shown as written,
// not with the "<b>" taken for bold.
TEST(LoomQuestionBox, AFileNameThatLooksLikeMarkupIsShownAsWritten) {
  const QString text = QStringLiteral("File /tmp/R&D <b>src/x.mib has been changed by another application.");
  CMessageBoxEx box(QStringLiteral("File changed"), text);
  EXPECT_EQ(box.Question()->text(), text);
  EXPECT_EQ(box.Question()->textFormat(), Qt::PlainText);
}

// A source changed by another program is offered on activation; No to all
// keeps the rest and marks them modified; a deleted source answered No is
// closed and its module, registered without a database, unregistered.
TEST_F(LoomWindow, OutsideChanges) {
  const path a = Write("A1-MIB.mib", "A1-MIB DEFINITIONS ::= BEGIN\nEND\n");
  const path b = Write("B1-MIB.mib", "B1-MIB DEFINITIONS ::= BEGIN\nEND\n");
  const path c = Write("C1-MIB.mib", "C1-MIB DEFINITIONS ::= BEGIN\nEND\n");
  kxtest::RunProgram({(kxtest::BinaryDir() / "anvil").string(), c.string(), "-Lc", "-Rso", "-Pe"});
  Start({});
  for (const path &p : {a, b, c})
    ASSERT_TRUE(app_->OpenSourceDocument(QString::fromStdString(p.string()), 0));
  std::vector<CMibSourceDoc *> docs;
  for (kx::docview::Document *doc : app_->AllDocuments()) docs.push_back(dynamic_cast<CMibSourceDoc *>(doc));
  ASSERT_EQ(docs.size(), 3u);
  // Nothing changed: nothing asked.
  Frame().CheckOutsideChanges();

  auto later = std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5);
  Write("A1-MIB.mib", "A1-MIB DEFINITIONS ::= BEGIN\n-- new\nEND\n");
  Write("B1-MIB.mib", "B1-MIB DEFINITIONS ::= BEGIN\n-- new\nEND\n");
  std::filesystem::last_write_time(a, later);
  std::filesystem::last_write_time(b, later);
  auto asked = std::make_shared<QString>();
  kxtest::WhenModalShown([asked](QWidget *box) {
    auto *four = dynamic_cast<CMessageBoxEx *>(box);
    if (!four) return box->close(), void();
    *asked = four->windowTitle() + "|" + four->Question()->text();
    four->Button(CMessageBoxEx::kNoToAll)->click();
  });
  Frame().CheckOutsideChanges();
  EXPECT_EQ(*asked, "File changed|File " + QString::fromStdString(a.string()) +
                        " has been changed by another application. Do you want to reload it?");
  EXPECT_TRUE(docs[0]->IsModified());
  EXPECT_TRUE(docs[1]->IsModified());
  EXPECT_EQ(docs[0]->GetLineCount(), 3);  // kept as it was (2 lines and the empty last)

  // Yes reloads.
  std::filesystem::last_write_time(a, later + std::chrono::seconds(5));
  kxtest::WhenModalShown([](QWidget *box) {
    if (auto *four = dynamic_cast<CMessageBoxEx *>(box)) four->Button(CMessageBoxEx::kYes)->click();
  });
  Frame().CheckOutsideChanges();
  EXPECT_FALSE(docs[0]->IsModified());
  EXPECT_EQ(docs[0]->GetLineCount(), 4);

  // Deleted, answered No: the window closes and the registration goes.
  char name[64] = {};
  auto registered = [&] {
    for (int32_t i = 0; i < PrismGetNumberOfModules(); ++i)
      if (PrismEnumMibModule(i, ROSTER_ITEM_NAME, name, sizeof name - 1, nullptr) &&
          std::string(name) == "C1-MIB")
        return true;
    return false;
  };
  auto iniFiles = [&] {
    int count = 0;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(env_.Root()))
      if (entry.path().filename() == "C1-MIB.ini") ++count;
    return count;
  };
  ASSERT_TRUE(registered());
  EXPECT_EQ(iniFiles(), 1);
  std::filesystem::remove(c);
  auto deleted = std::make_shared<QString>();
  kxtest::WhenModalShown([deleted](QWidget *box) {
    for (QLabel *label : box->findChildren<QLabel *>()) *deleted += label->text();
    for (QAbstractButton *b : box->findChildren<QAbstractButton *>())
      if (b->text().remove('&') == "No") return b->click();
    box->close();
  });
  Frame().CheckOutsideChanges();
  EXPECT_TRUE(deleted->contains("has been deleted or is no longer available."));
  PumpUntil([&] { return Frame().ChildFrames().size() == 2; }, 5000);
  EXPECT_EQ(Frame().ChildFrames().size(), 2u);
  EXPECT_FALSE(registered());
  EXPECT_EQ(iniFiles(), 0);
}

// A source replaced by a file with an older time (put back from a backup,
// moved over it) is another program's change too: offered like a newer one.
TEST_F(LoomWindow, OutsideChangeWithAnOlderTimeIsOffered) {
  const path a = Write("OLD1-MIB.mib", "OLD1-MIB DEFINITIONS ::= BEGIN\nEND\n");
  Start({});
  ASSERT_TRUE(app_->OpenSourceDocument(QString::fromStdString(a.string()), 0));
  ASSERT_EQ(app_->AllDocuments().size(), 1u);
  auto *doc = dynamic_cast<CMibSourceDoc *>(app_->AllDocuments().front());
  ASSERT_NE(doc, nullptr);
  const auto opened = std::filesystem::last_write_time(a);
  Write("OLD1-MIB.mib", "OLD1-MIB DEFINITIONS ::= BEGIN\n-- restored\nEND\n");
  std::filesystem::last_write_time(a, opened - std::chrono::hours(24));
  auto asked = std::make_shared<int>(0);
  kxtest::WhenModalShown([asked](QWidget *box) {
    auto *four = dynamic_cast<CMessageBoxEx *>(box);
    if (!four) return box->close(), void();
    ++*asked;
    four->Button(CMessageBoxEx::kYes)->click();
  });
  Frame().CheckOutsideChanges();
  EXPECT_EQ(*asked, 1);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->GetLineCount(), 4);  // the restored file's lines and the empty last
  // Taken in: the time now held is the file's, so it is not offered again.
  EXPECT_EQ(doc->FileTime(), CMibSourceDoc::ReadFileTime(QString::fromStdString(a.string())));
}

// Closing with compiled but unsaved databases asks once; Cancel keeps Loom
// running, and so does Yes when nothing was saved after all; the run's
// temporary folder is gone after the exit.
TEST_F(LoomWindow, ClosingAsksForUnsavedDatabases) {
  RegisterCorpus();
  Start({"-c", QString::fromStdString((env_.Path("src") / "SNMPv2-MIB.mib").string())});
  ASSERT_TRUE(WaitReady());
  ASSERT_GT(Frame().Build().Jobs().Databases().GetCount(), 0) << OutputText().toStdString();
  const std::string temporary = Frame().Build().Paths().temporaryFolder;
  ASSERT_TRUE(std::filesystem::exists(temporary));
  int asked = 0;
  auto text = std::make_shared<QString>();
  kxtest::WhenModalShown([&asked, text](QWidget *box) {
    ++asked;
    for (QLabel *label : box->findChildren<QLabel *>()) *text += label->text();
    for (QAbstractButton *b : box->findChildren<QAbstractButton *>())
      if (b->text().remove('&') == "Cancel") return b->click();
  });
  EXPECT_FALSE(Frame().close());
  EXPECT_EQ(*text, QString::fromLatin1(kUnsavedDatabasesText));
  EXPECT_TRUE(Frame().isVisible());
  // Yes, and the save dialog closed without saving: nothing was saved, so
  // Loom stays open.
  kxtest::WhenModalShown([&asked](QWidget *box) {
    ++asked;
    kxtest::WhenModalShown(
        [](QWidget *dialog) {
          if (auto *d = qobject_cast<QDialog *>(dialog)) d->reject();
        },
        10000, box);
    for (QAbstractButton *b : box->findChildren<QAbstractButton *>())
      if (b->text().remove('&') == "Yes") return b->click();
  });
  EXPECT_FALSE(Frame().close());
  EXPECT_TRUE(Frame().isVisible());
  EXPECT_FALSE(Frame().Build().Jobs().Databases().GetAt(0)->saved);
  kxtest::WhenModalShown([&asked](QWidget *box) {
    ++asked;
    for (QAbstractButton *b : box->findChildren<QAbstractButton *>())
      if (b->text().remove('&') == "No") return b->click();
  });
  EXPECT_TRUE(Frame().close());
  EXPECT_EQ(asked, 3);
  app_.reset();
  EXPECT_FALSE(std::filesystem::exists(temporary));
}

// The Output window's face: a first start (the Output window hidden) leaves
// it to the window's first show; a hidden window's first output or clear sets
// it before the text goes in. Either way the text is 10-point "MS Sans Serif".
TEST_F(LoomWindow, OutputTextFaceComesWithTheFirstShowOrText) {
  Start({});
  CBuildRichEdit &edit = Frame().OutputView();
  ASSERT_TRUE(Frame().OutputBar().isHidden());
  EXPECT_FALSE(edit.TextFontSet());
  EXPECT_TRUE(edit.faceName.empty());
  Frame().ShowControlBar(&Frame().OutputBar(), true, false);
  PumpUntil([&] { return edit.isVisible(); }, 2000);
  EXPECT_TRUE(edit.TextFontSet());
  EXPECT_EQ(edit.faceName, "MS Sans Serif");
  EXPECT_EQ(edit.document()->defaultFont().family(), QFont(QStringLiteral("MS Sans Serif"), 10).family());
  EXPECT_EQ(edit.document()->defaultFont().pointSize(), 10);

  // A second frame whose Output window stays hidden (as this one leaves it):
  // the first output sets the face first.
  Frame().ShowControlBar(&Frame().OutputBar(), false, false);
  Frame().SaveWindowState();
  Start({});
  ASSERT_TRUE(Frame().OutputBar().isHidden());
  CBuildRichEdit &hidden = Frame().OutputView();
  ASSERT_FALSE(hidden.TextFontSet());
  hidden.AppendOutput("first line\n");
  EXPECT_TRUE(hidden.TextFontSet());
  EXPECT_EQ(hidden.document()->defaultFont().pointSize(), 10);
  EXPECT_EQ(QTextCursor(hidden.document()->firstBlock()).charFormat().font().pointSize(), 10);
  EXPECT_EQ(hidden.LineText(0), "first line");
}

}  // namespace
