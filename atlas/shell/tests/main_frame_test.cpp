// Atlas's main frame: menu 101, tool bar 101 and keys, the status panes,
// the placement and bars kept in the profile, dropped files, the overwrite
// question of exports, the user manual command and the compare command.
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <cstdlib>
#include <fstream>

#include "atlas_shell_fixture.h"
#include "atlascommon/ExportFiles.h"
#include "atlascomparegui/CompareDialogs.h"
#include "atlascomparegui/CompareDoc.h"
#include "atlascomparegui/CompareFrame.h"
#include "atlasdetails/DetailsView.h"
#include "atlasdocs/MibGroupHtmlView.h"
#include "atlasmodules/ModuleBar.h"
#include "atlasqueryui/MibQueryDlg.h"
#include "atlasqueryui/MibQueryResultsView.h"
#include "atlasqueryui/QueryHost.h"
#include "atlasshell/ListCommandHost.h"
#include "atlasshell/MainCommands.h"
#include "atlasshell/QueryWindows.h"
#include "atlasshell/SmallDialogs.h"
#include "dialog_driver.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/DialogBase.h"
#include "kxdocview/StatusBar.h"
#include "kxui/FlatTabCtrl.h"
#include "kxui/SizingBar.h"
#include "show_and_cancel_host.h"

namespace atlastest {
namespace {

using atlas::CMainFrame;

// The texts of a menu's items, "-" for a separator, ">" before a popup's title.
QStringList Items(QMenu *menu) {
  QStringList texts;
  // The texts are taken raw, with the mnemonic "&" and the tab before the key name, so one
  // expected list checks captions, mnemonics, shown keys and order together.
  for (QAction *action : menu->actions())
    texts << (action->isSeparator() ? QStringLiteral("-")
              : action->menu()      ? QStringLiteral(">") + action->text()
                                    : action->text());
  return texts;
}

// Finds a popup by its exact text, mnemonic included: "&File" matches, "File" does not. The result
// is null when no popup has the title, and Items reads its argument without testing it, so the
// title must exist when the two are combined.
QMenu *Popup(QWidget *owner, const QString &title) {
  for (QAction *action : owner->actions())
    if (action->menu() && action->text() == title) return action->menu();
  return nullptr;
}

// The frame's command update runs first, so the state read is the current one. The first action
// that is checkable or checked decides. An id with no such action gives false, the same answer as
// an unchecked one.
bool Checked(CMainFrame &frame, int id) {
  frame.UpdateCommands();
  for (QAction *action : frame.Commands().Actions(id))
    if (action->isCheckable() || action->isChecked()) return action->isChecked();
  return false;
}

// Only the first action of the id is looked at, after a command update. An id with no action at
// all counts as disabled, so an expected false does not prove that the command is in a menu.
bool Enabled(CMainFrame &frame, int id) {
  frame.UpdateCommands();
  const std::vector<QAction *> actions = frame.Commands().Actions(id);
  return !actions.empty() && actions.front()->isEnabled();
}

TEST_F(AtlasShellTest, MenuToolBarAndKeysOfTheFrame) {
  CMainFrame &frame = Start();
  QMenuBar *bar = frame.menuBar();
  QStringList titles;
  for (QAction *action : bar->actions()) titles << action->text();
  EXPECT_EQ(titles, (QStringList{"&File", "&View", "&Modules", "&Help"}));
  EXPECT_EQ(Items(Popup(bar, "&File")),
            (QStringList{"&New\tCtrl+N", "&Open...\tCtrl+O", "&Compare...", "-", "R&FC Extract Wizard", "-",
                         "&MIB Query\tCtrl+Q", "-", "P&rint Setup...", "-", "E&xit"}));
  EXPECT_EQ(Items(Popup(bar, "&View")), (QStringList{"&Toolbar", "&Status Bar", "-", "&Modules", "&Details",
                                                     "-", "&Preferences...\tCtrl+R"}));
  QMenu *modules = Popup(bar, "&Modules");
  // Only the first five entries are compared here; whatever follows them in the popup is left
  // open.
  EXPECT_EQ(Items(modules).mid(0, 5), (QStringList{">Add to MIB &Group", "View &Dependencies", "C&ompare",
                                                   "&View Source", ">&Export"}));
  // Separators count too, because Items returns one text for each of them.
  EXPECT_EQ(Items(Popup(modules, "&Export")).size(), 11);
  EXPECT_EQ(Items(Popup(bar, "&Help")),
            (QStringList{"&Help Topics\tF1", "&User Manual", "-", ">Korinex on the &Web", "-",
                         "Tip of the Day ...", "-", "&About..."}));

  // Tool bar 101 in order, separators included.
  std::vector<int> buttons;
  // An action does not tell its command id, so the id is found backwards: each candidate of the
  // expected bar is asked for its actions, and the one that owns this button gives the id.
  for (QAction *action : frame.ToolBar()->actions()) {
    int id = 0;
    for (int candidate : atlas::MainToolBar()) {
      const std::vector<QAction *> shown = frame.Commands().Actions(candidate);
      // Zero marks a separator in the expected list and is no command, so it is skipped in the
      // search. A button that no candidate owns keeps 0 and breaks the comparison wherever a
      // command is expected.
      if (candidate && std::find(shown.begin(), shown.end(), action) != shown.end()) id = candidate;
    }
    buttons.push_back(action->isSeparator() ? 0 : id);
  }
  EXPECT_EQ(buttons, atlas::MainToolBar());

  // Keys: each command takes its first key.
  struct Key {
    QKeySequence keys;
    int id;
  } keys[] = {
      {QKeySequence("Ctrl+N"), 57600}, {QKeySequence("Ctrl+Q"), 32803}, {QKeySequence("Ctrl+W"), 32846},
      {QKeySequence("F5"), 32815},     {QKeySequence("Ctrl+G"), 32781}, {QKeySequence("Ctrl+R"), 32906},
      {QKeySequence("F12"), 32939},    {QKeySequence("Ctrl+C"), 57634}, {QKeySequence("F1"), 57670}};
  for (const Key &key : keys) EXPECT_EQ(frame.Commands().Shortcut(key.id), key.keys) << key.id;

  // Later windows' commands show disabled; the frame's own are enabled.
  for (int id : {32771, 32804}) EXPECT_FALSE(Enabled(frame, id)) << id;
  for (int id : {32823, 32803, 32779, 32778, 32900, 57664, 33010, 32906}) EXPECT_TRUE(Enabled(frame, id)) << id;
}

TEST_F(AtlasShellTest, StatusPaneSetsSwapAndShowLineAndColumn) {
  CMainFrame &frame = Start();
  kx::docview::StatusBar *status = frame.GetStatusBar();
  EXPECT_EQ(status->Indicators(), CMainFrame::MainIndicators());
  // The position is one 64-bit value: line in the upper 32 bits, column in the lower 32, both
  // counted from 0. Here 4 and 9 are shown as "Ln 5, Col 10". The cast has to come before the
  // shift, since shifting a 32-bit int by 32 is undefined.
  frame.SetLineColumnIndicator((qint64(4) << 32) | 9, true);
  EXPECT_EQ(status->Indicators(), CMainFrame::EditorIndicators());
  EXPECT_EQ(status->GetPaneText(1), "Ln 5, Col 10");
  // The pane is wide enough for a long position, not only for its frame.
  EXPECT_GE(status->PaneWidth(1), status->fontMetrics().horizontalAdvance(QStringLiteral("Ln 12345, Col 123")));
  // With false as second argument the position is ignored and the pane is emptied; a shown 0 would
  // read "Ln 1, Col 1".
  frame.SetLineColumnIndicator(0, false);
  EXPECT_EQ(status->GetPaneText(1), "");
  ASSERT_TRUE(frame.SetStatusIndicators(CMainFrame::MainIndicators()));
  EXPECT_EQ(status->Indicators(), CMainFrame::MainIndicators());
  frame.SetLineColumnIndicator((qint64(99) << 32) | 0, true);
  EXPECT_EQ(status->GetPaneText(1), "Ln 100, Col 1");
}

TEST_F(AtlasShellTest, PlacementComesBackMaximisedAndUnreadableBytesCentre) {
  CMainFrame &first = Start();
  first.showMaximized();
  // The change of window state may arrive as events, so they are handled before the layout is
  // saved; otherwise the size before maximising could be what is stored.
  QApplication::processEvents();
  ASSERT_TRUE(first.SaveLayout());
  CMainFrame &second = Start();
  EXPECT_TRUE(second.RestoreWindowPlacement());
  EXPECT_TRUE(second.isMaximized());

  // This replaces the good placement saved above. The third frame must refuse the bytes and report
  // false, and it must not come up maximised from what was stored earlier.
  ASSERT_TRUE(app_->WriteProfileBinary("Layout", "Main Window", QByteArray("not a placement")));
  CMainFrame &third = Start();
  EXPECT_FALSE(third.RestoreWindowPlacement());
  EXPECT_FALSE(third.isMaximized());
}

TEST_F(AtlasShellTest, BarsToggleAndKeepTheirState) {
  CMainFrame &frame = Start();
  EXPECT_EQ(frame.ModuleBar()->windowTitle(), "MIB Modules");
  EXPECT_EQ(frame.DetailsBar()->windowTitle(), "Details");
  EXPECT_EQ(frame.dockWidgetArea(frame.ModuleBar()), Qt::LeftDockWidgetArea);
  EXPECT_EQ(frame.dockWidgetArea(frame.DetailsBar()), Qt::BottomDockWidgetArea);
  EXPECT_TRUE(Checked(frame, atlas::ID_VIEW_MODULES));
  EXPECT_TRUE(Checked(frame, atlas::ID_VIEW_DETAILS));
  // The command is a toggle: this first call hides the bar, and the same call on the second frame
  // below shows it again.
  ASSERT_TRUE(frame.ExecuteCommand(atlas::ID_VIEW_MODULES));
  EXPECT_TRUE(frame.ModuleBar()->isHidden());
  EXPECT_FALSE(Checked(frame, atlas::ID_VIEW_MODULES));
  ASSERT_TRUE(frame.SaveLayout());
  EXPECT_TRUE(app_->GetProfile().SectionExists("Bars-Summary"));

  CMainFrame &again = Start();
  // One bar is hidden and the other is left shown before saving, so a state kept for both bars
  // together, or mixed up between them, would fail here.
  EXPECT_TRUE(again.ModuleBar()->isHidden());
  EXPECT_FALSE(again.DetailsBar()->isHidden());
  EXPECT_FALSE(Checked(again, atlas::ID_VIEW_MODULES));
  ASSERT_TRUE(again.ExecuteCommand(atlas::ID_VIEW_MODULES));
  EXPECT_FALSE(again.ModuleBar()->isHidden());
}

TEST_F(AtlasShellTest, DetailsBarShowsCompareTextsAndKeepsItsState) {
  CMainFrame &frame = Start();
  atlas::CDetailsBar *bar = frame.DetailsBar();
  // The split starts at half the inner width by integer division, so an inner width of 801 would
  // give 400.
  EXPECT_EQ(bar->DockedWidth(), bar->contentsRect().width() / 2) << "the first layout at start";
  // The next call goes through the global shell pointer, so the test stops here if that is not
  // this frame.
  ASSERT_EQ(atlas::Shell(), &frame);
  // The empty left text must come out as a placeholder sentence, and the RTF on the right as plain
  // text. The comparison trims both, because a closing paragraph can leave a line end behind.
  atlas::Shell()->ShowCompareDetails("", "{\\rtf1\\ansi right side\\par}");
  EXPECT_EQ(bar->GetLeftPane()->toPlainText().trimmed(), "No information.");
  EXPECT_EQ(bar->GetRightPane()->toPlainText().trimmed(), "right side");

  // The width is set while the bar is still shown and saved after it is hidden, so the check below
  // proves that a hidden bar keeps its splitter position as well.
  bar->SetDockedSplitterWidth(123);
  ASSERT_TRUE(frame.ExecuteCommand(atlas::ID_VIEW_DETAILS));
  ASSERT_TRUE(frame.SaveLayout());
  // The default of -1 keeps a missing entry apart from a stored 0, which is the value for a hidden
  // bar.
  EXPECT_EQ(app_->GetProfileInt("Settings", "ShowDetailsBar", -1), 0);
  CMainFrame &again = Start();
  EXPECT_TRUE(again.DetailsBar()->isHidden());
  EXPECT_EQ(again.DetailsBar()->DockedWidth(), 123);
  // Without a bar layout the saved visibility still holds.
  ASSERT_TRUE(app_->GetProfile().DeleteSection("Bars-Summary"));
  EXPECT_TRUE(Start().DetailsBar()->isHidden());
  // Turning the stored value from 0 to 1 turns the result round, so it is this setting, and not
  // some default, that hid the bar just before.
  ASSERT_TRUE(app_->WriteProfileInt("Settings", "ShowDetailsBar", 1));
  EXPECT_FALSE(Start().DetailsBar()->isHidden());
}

TEST_F(AtlasShellTest, DroppedFilesGoWhereTheChoiceSends) {
  const QStringList four = {"/d/a.smidb", "/d/b.smidb", "/d/c.smidb", "/d/e.smidb"};
  struct Case {
    // The answer to the drop question, with what four files must lead to: 1 compares them in pairs
    // (two compares), 2 opens dependencies for each file (four), 3 puts them all in one group, and
    // 0 does nothing.
    int choice;
    size_t compares, dependencies, groups;
  } cases[] = {{1, 2, 0, 0}, {2, 0, 4, 0}, {3, 0, 0, 1}, {0, 0, 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.choice);
    // The counts below are totals, not differences, so every case needs a new start with empty
    // records.
    CMainFrame &frame = Start();
    QStringList offered;
    // The hook stands in for the question, so no modal box opens. It holds references to this
    // round's locals and may therefore be called only while the round lasts.
    frame.askDroppedFiles = [&](const QStringList &files) {
      offered = files;
      return c.choice;
    };
    frame.OnDropFiles(four);
    EXPECT_EQ(offered, four);
    EXPECT_EQ(app_->compares.size(), c.compares);
    EXPECT_EQ(size_t(app_->dependencies.size()), c.dependencies);
    EXPECT_EQ(app_->groups.size(), c.groups);
    if (c.choice == 1) {
      // Pairs are formed in the order dropped: the first file with the second, the third with the
      // fourth.
      EXPECT_EQ(app_->compares[0], (QStringList{"/d/a.smidb", "/d/b.smidb"}));
      EXPECT_EQ(app_->compares[1], (QStringList{"/d/c.smidb", "/d/e.smidb"}));
    }
    if (c.choice == 3) {
      EXPECT_EQ(app_->groups[0], four);
    }
  }
}

// The frame's overwrite question as an exporter meets it.
TEST_F(AtlasShellTest, ExportFilesAskThroughTheFrame) {
  CMainFrame &frame = Start();
  const fs::path out = env_.Path("out");
  fs::create_directories(out);
  auto write = [&](const char *name, const char *text) {
    return atlas::WriteExportFile(frame, (out / name).string(), text);
  };
  // The question is about files that already exist, so all four are put there first. The stream is
  // a temporary and is closed at the end of the statement, before any export opens the same file.
  for (const char *name : {"a.html", "b.html", "c.html", "d.html"}) std::ofstream(out / name) << "old";
  struct Step {
    const char *file;
    int button;  // 1 Yes, 0 No, 2 Yes to All, -1 closed
    bool written;
  } steps[] = {{"a.html", 1, true}, {"b.html", 0, false}, {"c.html", -1, false}, {"d.html", 2, true}};
  for (const Step &step : steps) {
    SCOPED_TRACE(step.file);
    QString question;
    // The handler has to be set before the export starts, because the export does not return until
    // its modal question is answered. An assertion that fails inside it leaves only the handler,
    // not the test.
    kxtest::WhenModalShown([&](QWidget *window) {
      auto *dialog = dynamic_cast<atlas::CYesNoYesToAllDlg *>(window);
      ASSERT_NE(dialog, nullptr);
      question = window->findChild<QLabel *>("Message")->text();
      // Closing the box without a button must count as a refusal: the file stays unwritten, just
      // as with No.
      if (step.button < 0) {
        dialog->reject();
      } else {
        dialog->Button(step.button)->click();
      }
    });
    // The question text is filled in during this call, so it can be compared only afterwards. Yes
    // to All is the last step in the table, because no later step would be asked.
    EXPECT_EQ(write(step.file, "new"), step.written);
    EXPECT_EQ(question.toStdString(),
              "File \"" + (out / step.file).string() + "\" already exists. Do you want to overwrite it? ");
  }
  // Yes to All holds for the rest of the run: no more questions.
  EXPECT_TRUE(frame.yesToAll);
  // The file exists and no handler is waiting, so this succeeds only if the remembered answer is
  // used without a box.
  EXPECT_TRUE(write("a.html", "again"));
}

TEST_F(AtlasShellTest, UserManualNeedsTheFileAndAPdfViewer) {
  // A stand-in for the desktop's MIME query, first on the search path.
  const fs::path bin = env_.Path("fakebin");
  fs::create_directories(bin);
  // The value is copied into a string because setenv may invalidate the pointer from getenv. The
  // null test is needed since a std::string must not be built from a null pointer.
  const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
  auto viewer = [&](const char *answer) {
    // The stream is closed at the end of the statement; a script still open for writing could not
    // be run on Linux. An empty answer makes the script print just a line end, which stands for no
    // viewer.
    std::ofstream(bin / "xdg-mime") << "#!/bin/sh\necho '" << answer << "'\n";
    // A newly created file has no execute permission, and without it the search along PATH would
    // pass over the script.
    fs::permissions(bin / "xdg-mime", fs::perms::owner_all);
  };
  const fs::path manual = env_.Path("install/Doc/Atlas.pdf");
  struct Case {
    bool file;
    const char *viewer;
    bool enabled;
  } cases[] = {{true, "reader.desktop", true}, {false, "reader.desktop", false}, {true, "", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.viewer) + (c.file ? " with file" : " without file"));
    // The first case leaves its manual behind, so the folder is cleared before each case;
    // otherwise the case without a file would still find one.
    fs::remove_all(manual.parent_path());
    if (c.file) {
      fs::create_directories(manual.parent_path());
      std::ofstream(manual) << "%PDF-1.4";
    }
    viewer(c.viewer);
    CMainFrame &frame = Start();
    // The path is the same whether or not the file exists; only the command's state depends on it.
    EXPECT_EQ(frame.UserManualPath().toStdString(), manual.string());
    EXPECT_EQ(Enabled(frame, atlas::ID_USER_MANUAL), c.enabled);
  }
  // The environment belongs to the whole process, so later tests would otherwise still find the
  // script first. The loop uses only EXPECT checks, so a failed one does not skip this line.
  setenv("PATH", oldPath.c_str(), 1);
}

}  // namespace

// "&Compare..." asks for two database files and opens a compare window with
// its own menu; a file that does not load is reported in the window.
TEST_F(AtlasShellTest, CompareCommandOpensAWindowForTheChosenFiles) {
  CMainFrame &frame = Start();
  const QString left = QString::fromStdString(env_.Path("a.smidb").string());
  const QString right = QString::fromStdString(env_.Path("b.smidb").string());
  QStringList reported;
  kxtest::WhenModalShown([&](QWidget *window) {
    auto *dialog = dynamic_cast<atlas::CMibCompareOpenSMIDB *>(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select SMIDB database files"));
    dialog->LeftBox()->setEditText(left);
    dialog->RightBox()->setEditText(right);
    // The load error of the left file follows once the window is open.
    kxtest::WhenModalShown(
        [&](QWidget *box) {
          // All labels of the box are collected, so the check further down does not depend on
          // which label carries the message.
          for (QLabel *label : box->findChildren<QLabel *>()) reported << label->text();
          box->close();
        },
        10000, dialog);
    // The click comes last, since it ends the dialog and starts the loading; the handler for the
    // error box must already be waiting by then.
    dialog->OkButton()->click();
  });
  ASSERT_TRUE(frame.ExecuteCommand(atlas::ID_FILE_COMPARE));
  auto *child = dynamic_cast<atlas::CMibCompareChildFrm *>(frame.MDIGetActive());
  ASSERT_NE(child, nullptr);
  // The window opens wholly inside the document area.
  EXPECT_LE(child->width(), frame.MdiArea()->viewport()->width());
  EXPECT_LE(child->height(), frame.MdiArea()->viewport()->height());
  auto *doc = dynamic_cast<atlas::CMibCompareDoc *>(child->GetActiveDocument());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetTitle(), QStringLiteral("Compare <none> and <none>"));
  EXPECT_TRUE(reported.join(QLatin1Char('\n')).contains(QStringLiteral("Error loading MIB module \"") + left));
  QStringList titles;
  for (QAction *action : frame.menuBar()->actions()) titles << action->text();
  EXPECT_EQ(titles, (QStringList{"&File", "&View", "&Modules", "Co&mpare", "&Window", "&Help"}));
  EXPECT_TRUE(Items(Popup(frame.menuBar(), "&File")).contains(QStringLiteral("Save &As...")));
  // The records that the dropped files fill stay empty here: the command has opened a real window
  // instead.
  EXPECT_EQ(app_->compares.size(), 0u);
  // The counters in panes of their own, each as wide as its text.
  child->RightView()->UpdateCompareStatus();
  kx::docview::StatusBar *status = frame.GetStatusBar();
  ASSERT_EQ(status->PaneCount(), 4);
  EXPECT_EQ(status->GetPaneText(1), QStringLiteral("Mismatches: 0"));
  EXPECT_EQ(status->GetPaneText(3), QStringLiteral("Orphans: 0"));
  const QFontMetrics metrics(status->font());
  EXPECT_GE(status->PaneWidth(1), metrics.horizontalAdvance(QStringLiteral("Mismatches: 0")));
  // Closed, the window takes its counters with it.
  child->close();
  // Closing leaves the deletion of the window to a posted event, and processEvents alone does not
  // deliver a deferred delete posted at the same loop level, so it is sent explicitly. Five rounds
  // at most: a window that never goes fails the checks below instead of hanging the test.
  for (int i = 0; i < 5 && (status->PaneCount() == 4 || frame.MDIGetActive()); ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
  EXPECT_EQ(frame.MDIGetActive(), nullptr);
  EXPECT_EQ(status->Indicators(), CMainFrame::MainIndicators());
}

TEST_F(AtlasShellTest, QueryCommandsShowTheQueryWindowOverTheResultsPages) {
  CMainFrame &frame = Start();
  frame.show();
  atlas::CDetailsBar *bar = frame.DetailsBar();
  auto *page1 = dynamic_cast<atlas::CMibQueryResultsView *>(bar->GetQueryResultsView1());
  auto *page2 = dynamic_cast<atlas::CMibQueryResultsView *>(bar->GetQueryResultsView2());
  ASSERT_NE(page1, nullptr);
  ASSERT_NE(page2, nullptr);

  // The plain command: the registered modules; the window is made once.
  ASSERT_TRUE(frame.ExecuteCommand(atlas::ID_MIB_QUERY));
  atlas::CMibQueryDlg *dialog = frame.QueryWindows().Dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->parentWidget(), &frame);
  // Rejecting only hides the window. The checks below expect the same pointer again, so the frame
  // must keep one query window and show it anew.
  dialog->reject();
  EXPECT_FALSE(dialog->isVisible());

  // A list's query command: its modules.
  atlas::CModuleListCommands &commands = frame.ListCommands().Commands();
  EXPECT_TRUE(commands.IsCommandAvailable(32883));
  commands.mibQuery(nullptr, {});
  EXPECT_EQ(frame.QueryWindows().Dialog(), dialog);
  EXPECT_TRUE(dialog->isVisible());
  struct Rows : atlas::IModuleList {
    int GetItemCount() const override { return 2; }
    std::string GetItemText(int item) const override { return item ? "x" : "IF-MIB"; }
    // Row 0 is a registered module known by its name. Row 1 comes from a file, and its load name
    // carries the "SmiFile:" prefix before the path while its shown text is just "x". Both count
    // as selected, so the query must get two modules.
    std::string GetItemLoadName(int item) const override { return item ? "SmiFile:/db/x.smidb" : "IF-MIB"; }
    bool IsFileModule(int item) const override { return item == 1; }
    bool IsItemSelected(int) const override { return true; }
  } rows;
  ASSERT_TRUE(commands.OnListCommand(32883, &rows));
  ASSERT_NE(dialog->Query(), nullptr);
  EXPECT_EQ(dialog->Query()->scope, atlas::CMibQueryFilterContainer::kCustom);
  EXPECT_EQ(dialog->Query()->modules.size(), 2u);

  // A run's page: the bar shown, the page in front.
  frame.ShowControlBar(bar, false, false);
  atlas::MibQueryHost &host = atlas::QueryHost();
  ASSERT_TRUE(host.resultsPage);
  // Asking for a page also acts: it shows the hidden bar and brings the page's tab to the front.
  // Page numbers equal tab indexes here, 2 for the second page and 1 for the first.
  EXPECT_EQ(host.resultsPage(2), page2);
  EXPECT_FALSE(bar->isHidden());
  EXPECT_EQ(bar->TabControl()->GetActiveTab(), 2);
  // Page 1 is asked for last and so stays in front, which the focus part below needs.
  EXPECT_EQ(host.resultsPage(1), page1);
  EXPECT_EQ(bar->TabControl()->GetActiveTab(), 1);
  EXPECT_EQ(host.mainWindow(), &frame);
  EXPECT_TRUE(host.openGroups().empty());

  // Select All on a focused results page selects its rows.
  page1->SetResults({{"ifIndex", "1.3.6.1.2.1.2.2.1.1", "IF-MIB", false, 20}, {"ifDescr", "1.3", "IF-MIB"}});
  // The query window is closed and the frame made active first, because a widget gets the keyboard
  // focus only in the active window. Select All then goes by that focus.
  dialog->reject();
  frame.activateWindow();
  QApplication::setActiveWindow(&frame);
  QApplication::processEvents();
  page1->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  ASSERT_TRUE(page1->isVisible());
  ASSERT_TRUE(page1->hasFocus());
  ASSERT_TRUE(frame.ExecuteCommand(kx::docview::ID_EDIT_SELECT_ALL));
  EXPECT_EQ(page1->SelectedRows().size(), 2u);
}

// Closing the frame while a query runs waits for the query (it holds live
// nodes), and the close is done once the query has ended: the user does not
// have to close again.
TEST_F(AtlasShellTest, CloseDuringAQueryIsDoneWhenTheQueryEnds) {
  CMainFrame &frame = Start();
  frame.show();
  ASSERT_TRUE(frame.ExecuteCommand(atlas::ID_MIB_QUERY));
  atlas::CMibQueryDlg *dialog = frame.QueryWindows().Dialog();
  ASSERT_NE(dialog, nullptr);
  // Messages are answered at once with 1, so no modal box can hold up the run.
  dialog->messageBox = [](const QString &, unsigned) { return 1; };
  QTest::mouseClick(static_cast<QPushButton *>(dialog->Control(atlas::CMibQueryDlg::kAddId)), Qt::LeftButton);
  bool closeAsked = false, closedDuringRun = false;
  dialog->onProgress = [&](const QString &, int) {
    // Progress can be reported many times in one run, but the close is asked for only once. The
    // flag also proves afterwards that the run reported progress at all.
    if (closeAsked) return;
    closeAsked = true;
    // This runs inside the query's own call, so the frame must refuse to close now: the dialog and
    // the frame are still in use further up the stack.
    EXPECT_FALSE(frame.close());
    closedDuringRun = !frame.isVisible();
  };
  QTest::mouseClick(static_cast<QPushButton *>(dialog->Control(atlas::CMibQueryDlg::kQueryId)),
                    Qt::LeftButton);
  ASSERT_TRUE(closeAsked);
  EXPECT_FALSE(closedDuringRun);
  EXPECT_FALSE(dialog->IsRunning());
  // The postponed close may need further events after the click has returned, so the test waits up
  // to five seconds for the frame to disappear.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !frame.isVisible(); }, 5000));
}

// Ctrl+A and Ctrl+C in a focused documentation pane select and copy its
// text (the frame's keys took them and gave them to the active view).
TEST_F(AtlasShellTest, CopyAndSelectAllReachAFocusedDocumentationPane) {
  CMainFrame &frame = Start();
  frame.show();
  QApplication::setActiveWindow(&frame);
  // The pane is a child of the frame, so the frame's shortcuts compete for its keys, which is the
  // situation under test.
  auto *page = new CMibGroupHtmlView(nullptr, &frame);
  page->SetHtml("<p>ifIndex: 1.3.6.1.2.1.2.2.1.1</p>");
  page->setGeometry(10, 60, 300, 100);
  page->show();
  page->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  ASSERT_TRUE(page->hasFocus());
  // Emptied first, so text left by an earlier copy cannot pass for the result.
  QApplication::clipboard()->clear();
  QTest::keyClick(page, Qt::Key_A, Qt::ControlModifier);
  EXPECT_TRUE(page->textCursor().hasSelection());
  QTest::keyClick(page, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("ifIndex: 1.3.6.1.2.1.2.2.1.1"));
  // Deleting a child takes it off its parent's list, so the frame will not delete it a second
  // time.
  delete page;
}

// The main menu's Modules, MIB Query, All: enabled by the frame's command
// update wherever the focus is (here away from the module bar), and it
// shows the query window over every registered module, also after a list's
// query had narrowed it.
TEST_F(AtlasShellTest, MibQueryAllOfTheMainMenuIsTheFramesOwn) {
  CMainFrame &frame = Start();
  frame.show();
  QApplication::setActiveWindow(&frame);
  QApplication::processEvents();
  // A focus left inside the module bar could enable the command by way of the list and hide a
  // failure of the frame's own handling.
  if (QWidget *focus = QApplication::focusWidget()) focus->clearFocus();
  ASSERT_FALSE(QApplication::focusWidget() && frame.ModuleBar()->isAncestorOf(QApplication::focusWidget()));

  QAction *all = nullptr;
  // The item is reached by its place, the first entry of the query popup inside the modules popup.
  // For an empty popup value(0) gives null, which the assertion below catches.
  for (QAction *popup : frame.menuBar()->actions()) {
    if (!popup->menu() || popup->text() != "&Modules") continue;
    for (QAction *item : popup->menu()->actions())
      if (item->menu() && item->text() == "MIB &Query") all = item->menu()->actions().value(0);
  }
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->text(), "&All");
  frame.UpdateCommands();
  EXPECT_TRUE(all->isEnabled());
  // Its neighbour belongs to the module list and waits for it.
  EXPECT_FALSE(Enabled(frame, 32878));

  struct OneRow : atlas::IModuleList {
    int GetItemCount() const override { return 1; }
    std::string GetItemText(int) const override { return "SNMPv2-MIB"; }
    std::string GetItemLoadName(int) const override { return "SNMPv2-MIB"; }
    bool IsFileModule(int) const override { return false; }
    bool IsItemSelected(int) const override { return true; }
  } row;
  ASSERT_TRUE(frame.ListCommands().Commands().OnListCommand(32883, &row));
  atlas::CMibQueryDlg *dialog = frame.QueryWindows().Dialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(dialog->Query(), nullptr);
  EXPECT_EQ(dialog->Query()->scope, atlas::CMibQueryFilterContainer::kCustom);
  // Hidden here so that the visible window after the trigger can only come from the menu item.
  dialog->reject();

  all->trigger();
  EXPECT_EQ(frame.QueryWindows().Dialog(), dialog);
  EXPECT_TRUE(dialog->isVisible());
  // The window is the same one but its scope has changed from custom to registered, so the earlier
  // list of one module no longer applies.
  EXPECT_EQ(dialog->Query()->scope, atlas::CMibQueryFilterContainer::kRegistered);
  dialog->reject();
}

// The frame's dialogs run through the dialog host: a host that shows the
// dialog and cancels it sees each one open on the screen and clear of the
// frame's menu bar, and a cancelled compare opens no window.
TEST_F(AtlasShellTest, FrameDialogsRunThroughTheHostOnTheScreenAndBelowTheMenu) {
  CMainFrame &frame = Start();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // The frame takes two thirds of the screen each way from the top left corner, for example 800 by
  // 600 on 1200 by 900, which leaves room for dialogs beside and below it.
  frame.setGeometry(screen.adjusted(0, 0, -screen.width() / 3, -screen.height() / 3));
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  // Declared before the scope that refers to it, so it is destroyed after that scope.
  kxtest::ShowAndCancelDialogHost host;
  kx::docview::ScopedDialogHost scope(host);
  ASSERT_TRUE(frame.ExecuteCommand(atlas::ID_FILE_COMPARE));
  ASSERT_TRUE(frame.ExecuteCommand(kx::docview::ID_APP_ABOUT));
  EXPECT_EQ(host.titles, (QStringList{"Select SMIDB database files", "About Atlas"}));
  EXPECT_EQ(frame.MDIGetActive(), nullptr);
  // The menu bar's corner is mapped to screen coordinates because the dialogs' recorded rectangles
  // are compared with the screen as well.
  const QRect menu(frame.menuBar()->mapToGlobal(QPoint(0, 0)), frame.menuBar()->size());
  for (const QRect &placed : host.frames) {
    EXPECT_TRUE(screen.contains(placed));
    EXPECT_FALSE(placed.intersects(menu));
  }

  // Esc in any of the About box's controls closes it as cancelled.
  atlas::CAboutDlg about(&frame);
  // Shown without a modal loop, so the test keeps control and can send the key itself.
  about.show();
  // The key goes to the control with the focus, as a user's would, or to the dialog itself when
  // none has it.
  QWidget *control = about.focusWidget() ? about.focusWidget() : &about;
  QTest::keyClick(control, Qt::Key_Escape);
  EXPECT_FALSE(about.isVisible());
  EXPECT_EQ(about.result(), QDialog::Rejected);
}

}  // namespace atlastest
