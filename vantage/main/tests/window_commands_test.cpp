// The window list and its commands with stand-in windows, the Windows
// dialog's kind names, closing all windows, and the tool commands: Copy OID,
// the polling and logging switches, the exit confirmation and "&Run Anvil"
// with a recording program.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <optional>

#include "kxqt/Commands.h"
#include "main/FormWindowsDlg.h"
#include "main/Vantage.h"
#include "main/WindowList.h"
#include "mibnodegui/MibSet.h"
#include "preferences/PreferencesDlg.h"
#include "testsupport/temp_env.h"
#include "window_support.h"

namespace {

using namespace wintest;

// Stand-ins named as the real window classes.
class TFormTableQuery : public QWidget {};
class TFormMonitor : public QWidget {};
class TFormRemoteVacm : public QWidget {};
class TSomethingElse : public QWidget {};

TEST(WindowList, NextPreviousAndToggleOrder) {
  QWidget a, b, c;
  TWindowList list;
  EXPECT_EQ(list.NextTarget(), nullptr);
  EXPECT_FALSE(list.Push(nullptr));
  ASSERT_TRUE(list.Push(&a));
  EXPECT_EQ(list.PrevTarget(), nullptr);  // one window: nothing
  EXPECT_EQ(list.NextTarget(), &a);       // only the main window: itself
  ASSERT_TRUE(list.Push(&b));
  ASSERT_TRUE(list.Push(&c));
  EXPECT_EQ(list.Windows(), (std::vector<QWidget *>{&c, &b, &a}));
  ASSERT_TRUE(list.Push(&a));  // activated again: to the head
  EXPECT_EQ(list.Windows(), (std::vector<QWidget *>{&a, &c, &b}));
  EXPECT_EQ(list.NextTarget(), &b);
  // "Previous window" gives the window used before, its activation heads the list.
  QWidget *prev = list.PrevTarget();
  EXPECT_EQ(prev, &c);
  (void)list.Push(prev);
  EXPECT_EQ(list.Windows(), (std::vector<QWidget *>{&c, &b, &a}));
  {
    QWidget gone;
    (void)list.Push(&gone);
  }
  EXPECT_EQ(list.Windows().size(), 3u);  // a destroyed window is no longer listed
  EXPECT_TRUE(list.Remove(&b));
  EXPECT_EQ(list.Windows(), (std::vector<QWidget *>{&c, &a}));
}

TEST(WindowList, KindNamesAndTheWindowsDialog) {
  TFormTableQuery table;
  TFormMonitor trace;
  TFormRemoteVacm vacm;
  TSomethingElse other;
  table.setWindowTitle("Table 1");
  const struct {
    QWidget *window;
    const char *name;
    int image;
  } rows[] = {{&table, "Table", 1}, {&trace, "Generic SNMP Trace", 5}, {&vacm, "Agent view-based ACM", -1}};
  for (const auto &r : rows) {
    const TWindowKind *kind = WindowKindOf(WindowClassName(r.window));
    ASSERT_NE(kind, nullptr) << r.name;
    EXPECT_STREQ(kind->name, r.name);
    EXPECT_EQ(kind->image, r.image);
  }
  EXPECT_EQ(WindowKindOf(WindowClassName(&other)), nullptr);
  EXPECT_EQ(WindowKindOf("tformtablequery"), nullptr);  // exact names only

  TFormWindowsDlg dialog(nullptr, {&table, &other, &trace});
  QTreeWidget *list = dialog.List();
  ASSERT_EQ(list->topLevelItemCount(), 3);
  EXPECT_EQ(list->topLevelItem(0)->text(0).toStdString(), "Table");
  EXPECT_EQ(list->topLevelItem(0)->text(1).toStdString(), "Table 1");
  EXPECT_EQ(list->topLevelItem(1)->text(0).toStdString(), "");
  EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
}

// A window destroyed while the Windows dialog lists it (its own timer or
// another window freeing it) loses its row: the dialog names only live
// windows, and "Activate" on the row that took its place chooses that row's
// window.
TEST(WindowList, AWindowDestroyedWhileTheDialogIsOpenLosesItsRow) {
  auto *table = new TFormTableQuery;
  table->setWindowTitle("Table 1");
  TFormMonitor trace;
  trace.setWindowTitle("Trace 1");
  TFormWindowsDlg dialog(nullptr, {table, &trace});
  QTreeWidget *list = dialog.List();
  ASSERT_EQ(list->topLevelItemCount(), 2);
  delete table;
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(list->topLevelItem(0)->text(1).toStdString(), "Trace 1");
  list->setCurrentItem(list->topLevelItem(0));
  dialog.ButtonActivateClick();
  EXPECT_EQ(dialog.ChosenWindow(), &trace);
}

// "Close all" ends with the list empty whether or not a window's destruction
// removed its own entry.
TEST(WindowList, CloseAllEndsWithWindowsThatDoNotRemoveThemselves) {
  TKindWindows list;
  for (int i = 0; i < 4; ++i) {
    auto *w = new QWidget;
    list.emplace_back(w);
    if (i % 2 == 0)
      QObject::connect(w, &QObject::destroyed, [&list, w] {
        for (auto it = list.begin(); it != list.end(); ++it)
          if (it->isNull() || *it == w) {
            list.erase(it);
            break;
          }
      });
  }
  list.emplace_back(nullptr);
  CloseAllWindowsOf(list);
  EXPECT_TRUE(list.empty());
}

TEST(WindowList, MenuItemPlace) {
  EXPECT_EQ(KindMenuItemPosition(0, 1), -1);
  EXPECT_EQ(KindMenuItemPosition(2, 3), -1);
  EXPECT_EQ(KindMenuItemPosition(3, 3), 2);
  EXPECT_EQ(KindMenuItemPosition(5, 2), 1);
}

TEST(SplitCommandLineText, QuotedWordsAndNoShell) {
  EXPECT_EQ(SplitCommandLineText("/opt/k/loom"), (std::vector<std::string>{"/opt/k/loom"}));
  EXPECT_EQ(SplitCommandLineText("  \"/a b/loom\" -x  \"two words\" a;b $(x) \\\"q\\\" "),
            (std::vector<std::string>{"/a b/loom", "-x", "two words", "a;b", "$(x)", "\"q\""}));
  EXPECT_EQ(SplitCommandLineText(""), std::vector<std::string>{});
  EXPECT_EQ(SplitCommandLineText("a \"\" b"), (std::vector<std::string>{"a", "", "b"}));
}

class WindowCommandsTest : public ::testing::Test {
 protected:
  kxtest::TempEnvironment env_;
};

// Stand-in windows opened through the common steps: listed by kind, each with
// its item in the kind's submenu, the item gone with the window; "Close
// All Windows" frees them and leaves the main window and the console.
TEST_F(WindowCommandsTest, KindWindowsMenuItemsAndCloseAll) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  QMenu *submenu = w.WindowSubmenu(QStringLiteral("&Table Windows"));
  ASSERT_NE(submenu, nullptr);
  QPointer<QWidget> first = new TFormTableQuery;
  QPointer<QWidget> second = new TFormTableQuery;
  w.OpenKindWindow(wlTable, first, QStringLiteral("Table 1"));
  w.OpenKindWindow(wlTable, second, QStringLiteral("Table 2"));
  ASSERT_EQ(submenu->actions().size(), 2);
  EXPECT_EQ(submenu->actions()[0]->text().toStdString(), "Table 1");
  EXPECT_EQ(submenu->actions()[1]->text().toStdString(), "Table 2");
  EXPECT_TRUE(first->isVisible());
  delete first.data();
  EXPECT_EQ(w.KindWindows(wlTable).size(), 1u);
  ASSERT_EQ(submenu->actions().size(), 1);
  EXPECT_EQ(submenu->actions()[0]->text().toStdString(), "Table 2");

  // An entry whose window does not leave its list by itself.
  QPointer<QWidget> stray = new TFormMonitor;
  w.KindWindows(wlGraph).emplace_back(stray.data());
  stray->show();
  QWidget *console = w.NotificationConsole();
  // The Set dialog, once built, is hidden as the other long-lived windows are.
  QPointer<QWidget> set = FormMibSet();
  ASSERT_FALSE(set.isNull());
  set->show();
  w.Commands().Update();
  ASSERT_TRUE(w.Commands().Execute(cmCloseall1));
  ASSERT_FALSE(set.isNull());
  EXPECT_FALSE(set->isVisible());
  EXPECT_TRUE(second.isNull());
  EXPECT_TRUE(stray.isNull());
  EXPECT_TRUE(w.KindWindows(wlTable).empty());
  EXPECT_TRUE(w.KindWindows(wlGraph).empty());
  EXPECT_TRUE(submenu->actions().isEmpty());
  EXPECT_EQ(w.NotificationConsole(), console);
  if (console) {
    EXPECT_FALSE(console->isVisible());
  }
}

TEST_F(WindowCommandsTest, MinimiseAndRestoreAll) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  QPointer<QWidget> table = new TFormTableQuery;
  w.OpenKindWindow(wlTable, table, QStringLiteral("Table 1"));
  w.MinimizeMaximizeAllWindows(true, false);
  EXPECT_TRUE(table->isMinimized());
  w.MinimizeMaximizeAllWindows(false, false);
  EXPECT_FALSE(table->isMinimized());
  EXPECT_TRUE(table->isVisible());
  delete table.data();
}

TEST_F(WindowCommandsTest, CopyOidPutsTheNodeOnTheClipboard) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  w.SetMibNodeRClick("1.3.6.1.2.1.1.5");
  w.Commands().Update();
  ASSERT_TRUE(w.Commands().Execute(cmEditCopyOid));
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "1.3.6.1.2.1.1.5");
  w.SetMibNodeRClick("");
  ASSERT_TRUE(w.Commands().Execute(cmEditCopyOid));
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "");
}

// Each switch flips its preference, reaches the open windows and survives a
// restart.
TEST_F(WindowCommandsTest, PollAndLogSwitchesPersist) {
  bool poll = false, log = false, table = false;
  {
    Vantage v;
    ASSERT_TRUE(v.Started());
    TZormVT32 &w = v.Window();
    poll = w.Preferences().bPollInfoForms();
    log = w.Preferences().bLogInfoForms();
    table = w.Preferences().bPollTableForms();
    // Each menu command switches its own setting only; the preferences both.
    using Switches = std::pair<std::optional<bool>, std::optional<bool>>;
    std::vector<Switches> reached;
    w.SetInfoWindowSwitches(
        [&](std::optional<bool> p, std::optional<bool> l) { reached.emplace_back(p, l); });
    std::vector<bool> tables;
    w.SetTableWindowPolling([&](QWidget *, bool on) { tables.push_back(on); });
    QPointer<QWidget> standIn = new TFormTableQuery;
    w.OpenKindWindow(wlTable, standIn, QStringLiteral("Table 1"));
    w.Commands().Update();
    for (int id : {cmPolling1, cmLogInfoForms1, cmPollingTables1}) ASSERT_TRUE(w.Commands().Execute(id));
    EXPECT_EQ(reached, (std::vector<Switches>{{!poll, std::nullopt}, {std::nullopt, !log}}));
    EXPECT_EQ(tables, std::vector<bool>{!table});
    // A change in the preferences dialog reaches the open info windows too.
    reached.clear();
    w.Preferences().SetbPollInfoForms(poll);
    w.UpdatePreferences(false);
    EXPECT_EQ(reached, (std::vector<Switches>{{poll, !log}}));
    w.Preferences().SetbPollInfoForms(!poll);
    delete standIn.data();
  }
  Vantage again;
  ASSERT_TRUE(again.Started());
  EXPECT_EQ(again.Window().Preferences().bPollInfoForms(), !poll);
  EXPECT_EQ(again.Window().Preferences().bLogInfoForms(), !log);
  EXPECT_EQ(again.Window().Preferences().bPollTableForms(), !table);
  again.Window().Commands().Update();
  for (QAction *a : again.Window().Commands().Actions(cmPolling1))
    if (a->isCheckable()) {
      EXPECT_EQ(a->isChecked(), !poll);
    }
}

TEST_F(WindowCommandsTest, ExitConfirmationAsksWhenTheClosePreferenceIsOn) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  std::vector<std::string> asked;
  int answer = kx::qt::IDCANCEL;
  w.SetDialogRunner([&](const kx::qt::TaskDialogSpec &spec) {
    asked.push_back(spec.mainInstruction.toStdString());
    return answer;
  });
  w.Preferences().SetbExitConfirmation(true);
  EXPECT_FALSE(w.FormCloseQuery());
  answer = kx::qt::IDOK;
  EXPECT_TRUE(w.FormCloseQuery());
  EXPECT_EQ(asked, (std::vector<std::string>{"Close Korinex Vantage?", "Close Korinex Vantage?"}));
  w.Preferences().SetbExitConfirmation(false);
  EXPECT_TRUE(w.FormCloseQuery());
  EXPECT_EQ(asked.size(), 2u);
}

// "&Run Anvil" starts the preference's first word by its absolute path with
// the other words as arguments, no shell involved; a missing or relative
// program leaves the command disabled and a failed start is reported.
TEST_F(WindowCommandsTest, RunAnvilHandsTheRecordingProgramItsArguments) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  // The compiler's start reports only "Can not run ..."; other boxes (the
  // start-up questions a loaded machine lets come up meanwhile) are answered
  // and kept apart.
  std::vector<std::string> messages, others;
  w.SetDialogRunner([&](const kx::qt::TaskDialogSpec &spec) {
    const std::string content = spec.content.toStdString();
    (content.rfind("Can not run", 0) == 0 ? messages : others).push_back(content);
    return int(kx::qt::IDCANCEL);
  });
  const std::vector<std::string> initial = w.CompilerCommand();
  ASSERT_FALSE(initial.empty());
  EXPECT_EQ(initial[0].front(), '/');
  EXPECT_EQ(fs::path(initial[0]).filename().string(), "loom");

  const fs::path folder = env_.Path("tools dir");
  fs::create_directories(folder);
  const fs::path recorder = folder / "recorder";
  const fs::path out = env_.Path("args.txt");
  const fs::path marker = env_.Path("marker");
  {
    std::ofstream script(recorder);
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out.string()
           << ".tmp'\nmv '" << out.string() << ".tmp' '" << out.string() << "'\n";
  }
  fs::permissions(recorder, fs::perms::owner_all);
  w.Preferences().SetsCompilerFile("\"" + recorder.string() + "\" -m \"two words\" ;touch \"" +
                                   marker.string() + "\" $(id)");
  w.Commands().Update();
  EXPECT_TRUE(w.CompilerAvailable());
  ASSERT_TRUE(w.Commands().Execute(cmToolsCompiler));
  ASSERT_TRUE(RunUntil([&] { return fs::exists(out); }, 20000));
  std::ifstream in(out);
  std::vector<std::string> args;
  for (std::string line; std::getline(in, line);) args.push_back(line);
  EXPECT_EQ(args, (std::vector<std::string>{"-m", "two words", ";touch", marker.string(), "$(id)"}));
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_TRUE(messages.empty());
  // The path alone, unquoted, as the program stores the one it found beside
  // itself: its folder's blank does not cut it.
  fs::remove(out);
  w.Preferences().SetsCompilerFile(recorder.string());
  w.Commands().Update();
  EXPECT_TRUE(w.CompilerAvailable());
  ASSERT_TRUE(w.Commands().Execute(cmToolsCompiler));
  ASSERT_TRUE(RunUntil([&] { return fs::exists(out); }, 20000));
  EXPECT_TRUE(messages.empty());

  for (const char *missing : {"/nonexistent/loom", "loom", ""}) {
    SCOPED_TRACE(missing);
    w.Preferences().SetsCompilerFile(missing);
    w.Commands().Update();
    EXPECT_FALSE(w.CompilerAvailable());
    for (QAction *a : w.Commands().Actions(cmToolsCompiler)) EXPECT_FALSE(a->isEnabled());
  }
  w.ButtonRunMibCompilerClick();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("Can not run Korinex Anvil (error ", 0), 0u) << messages[0];
}

}  // namespace
