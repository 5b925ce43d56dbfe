// The main frame with its module bar: the registered modules and groups of
// the bar, the commands of its list reaching the frame's starters and
// windows, the source windows (colours read at start, the frame's status
// panes), the dependency windows' host, and the group windows' menu bar.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "atlas_shell_fixture.h"
#include "atlascomparegui/CompareFrame.h"
#include "atlasdepends/DependDoc.h"
#include "atlasdepends/DependGroupHost.h"
#include "atlasdepends/DependViews.h"
#include "atlasdocs/MibGroupDoc.h"
#include "atlasmodules/MibSource.h"
#include "atlasmodules/ModuleBar.h"
#include "atlasmodules/ModuleCommands.h"
#include "atlasmodules/ModuleGroupView.h"
#include "atlasmodules/ModuleList.h"
#include "atlasshell/DependWindowsHost.h"
#include "atlasshell/ListCommandHost.h"
#include "atlasshell/SmallDialogs.h"
#include "datafolders/module_groups.h"
#include "dialog_driver.h"
#include "editor/SourceFrameworkDoc.h"
#include "editor/SourceViewWidget.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/DocTemplate.h"
#include "kxdocview/StatusBar.h"
#include "kxui/DragObject.h"
#include "kxui/FlatTabCtrl.h"
#include "roster/roster.h"

namespace atlastest {
namespace {

using atlas::CMainFrame;

// The program with its real windows over two hand-written registrations:
// A-MIB with a database, B-MIB with a source only.
class ModuleWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path registrations = env_.Path("shared/SMI Modules/Module Registrations");
    fs::create_directories(registrations);
    fs::create_directories(env_.Path("db"));
    fs::create_directories(env_.Path("src"));
    std::ofstream(env_.Path("db/A-MIB.smidb")) << "not a database";
    std::ofstream(env_.Path("src/B-MIB.mib")) << kSource;
    std::ofstream(registrations / "A-MIB.ini")
        << "[Module]\nModule Identity=A-MIB\nRoot OID=1.3.6.1.4.1.99970\nDatabase Path="
        << env_.Path("db/A-MIB.smidb").string() << "\n";
    std::ofstream(registrations / "B-MIB.ini")
        << "[Module]\nModule Identity=B-MIB\nSource Path=" << env_.Path("src/B-MIB.mib").string() << "\n";
    (void)PrismMibInit();
    (void)PrismMibReInit();
  }
  void TearDown() override {
    if (app_) {
      for (kx::docview::Document *doc : app_->AllDocuments()) doc->SetModifiedFlag(false);
      app_->CloseAllDocuments();
    }
    app_.reset();
  }

  CMainFrame &Start() {
    app_.reset();
    app_ = std::make_unique<atlas::CAtlasApp>();
    atlas::CAtlasApp::Options options;
    options.programFile = QString::fromStdString(env_.Path("install/bin/atlas").string());
    options.show = false;
    options.copyTemplate = [](int *code) {
      *code = 1;
      return 1;
    };
    EXPECT_TRUE(app_->InitInstance({}, options));
    CMainFrame &frame = *app_->Frame();
    frame.resize(1000, 700);
    frame.show();
    QApplication::setActiveWindow(&frame);
    QApplication::processEvents();
    return frame;
  }
  atlas::CModuleList &List() { return *app_->Frame()->GetModuleList(); }
  void Focus(QWidget *widget) {
    widget->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(widget->hasFocus());
  }
  // The report wizard's and the query's starters record what they get.
  static void RecordStarters(CMainFrame &frame, std::vector<atlas::CModuleListCommands::ReportWizardRequest> &wizards,
                             std::vector<std::vector<std::string>> &queries) {
    atlas::CModuleListCommands &commands = frame.ListCommands().Commands();
    commands.reportWizard = [&wizards](const atlas::CModuleListCommands::ReportWizardRequest &request) {
      wizards.push_back(request);
    };
    commands.mibQuery = [&queries](const atlas::IModuleList *, const std::vector<std::string> &modules) {
      queries.push_back(modules);
    };
  }
  std::vector<kx::docview::Document *> Documents(const char *docName) {
    kx::docview::DocTemplate *docTemplate = atlas::FindDocTemplate(*app_, docName);
    return docTemplate ? docTemplate->Documents() : std::vector<kx::docview::Document *>{};
  }

  static constexpr char kSource[] =
      "B-MIB DEFINITIONS ::= BEGIN\n"
      "IMPORTS enterprises FROM SNMPv2-SMI;\n"
      "b OBJECT IDENTIFIER ::= { enterprises 99971 }\n"
      "END\n";
  kxtest::TempEnvironment env_;
  std::unique_ptr<atlas::CAtlasApp> app_;
};

// The bar's two tabs over the registered modules; the shell's services read
// the list; commands reach the list only while the focus is in the bar.
TEST_F(ModuleWindowsTest, TheFramesModuleBarListsTheRegisteredModulesAndTakesFocusedCommands) {
  CMainFrame &frame = Start();
  atlas::CModuleBar &bar = *frame.ModuleBar();
  EXPECT_EQ(bar.Tabs().GetTabCount(), 2);
  QString label;
  ASSERT_TRUE(bar.Tabs().GetTabLabel(0, label));
  EXPECT_EQ(label, "MIB Modules");
  ASSERT_TRUE(bar.Tabs().GetTabLabel(1, label));
  EXPECT_EQ(label, "MIB Groups");
  ASSERT_EQ(List().Rows().rowCount(), 2);
  const std::vector<atlas::RegisteredModule> registered = frame.RegisteredModules();
  ASSERT_EQ(registered.size(), 2u);
  EXPECT_EQ(registered[0].name, "A-MIB");
  EXPECT_EQ(registered[0].databasePath, env_.Path("db/A-MIB.smidb").string());
  EXPECT_EQ(registered[1].name, "B-MIB");
  EXPECT_TRUE(registered[1].databasePath.empty());

  int viewSelectAll = 0;
  // Stands for the active document's view, which comes later in the routing.
  frame.OnCommand(kx::docview::ID_EDIT_SELECT_ALL, [&] { ++viewSelectAll; });
  Focus(&List());
  ASSERT_TRUE(frame.ExecuteCommand(kx::docview::ID_EDIT_SELECT_ALL));
  EXPECT_EQ(List().SelectedRows().size(), 2u);
  EXPECT_EQ(viewSelectAll, 0);
  // The list's panes while it has the focus, kept through the idle updates.
  frame.UpdateCommands();
  EXPECT_EQ(frame.GetStatusBar()->GetPaneText(1), "Modules: 2");
  EXPECT_EQ(frame.GetStatusBar()->GetPaneText(2), "Compiled: 1");
  EXPECT_EQ(frame.GetStatusBar()->GetPaneText(3), "Selected: 2");
  List().clearSelection();
  frame.setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(frame.ExecuteCommand(kx::docview::ID_EDIT_SELECT_ALL));
  EXPECT_EQ(viewSelectAll, 1);
  EXPECT_TRUE(List().SelectedRows().empty());
}

// The list's commands stay its own while a menu opened by its key has the
// keyboard: Alt+M shows them as the list has them.
TEST_F(ModuleWindowsTest, MenusOpenedByKeyKeepTheModuleListsCommands) {
  CMainFrame &frame = Start();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
  Focus(&List());
  List().SelectRows({List().Rows().RowOf("A-MIB")});
  const auto enabled = [&frame] {
    frame.UpdateCommands();
    const std::vector<QAction *> actions = frame.Commands().Actions(atlas::ID_REPORT_SELECTED);
    return !actions.empty() && actions.front()->isEnabled();
  };
  ASSERT_TRUE(enabled());
  QAction *modules = nullptr;
  for (QAction *popup : frame.menuBar()->actions())
    if (popup->text() == "&Modules") modules = popup;
  ASSERT_NE(modules, nullptr);
  QTest::keyClick(&frame, Qt::Key_M, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return modules->menu()->isVisible(); }, 5000));
  EXPECT_TRUE(enabled());
  modules->menu()->close();
}

// The list's report, query and source commands go to the frame's starters
// and windows, over exactly the rows selected.
TEST_F(ModuleWindowsTest, ListCommandsReachTheStartersAndWindows) {
  CMainFrame &frame = Start();
  std::vector<atlas::CModuleListCommands::ReportWizardRequest> wizards;
  std::vector<std::vector<std::string>> queries;
  RecordStarters(frame, wizards, queries);
  Focus(&List());
  List().SelectRows({List().Rows().RowOf("A-MIB")});
  ASSERT_TRUE(frame.ExecuteCommand(atlas::ID_REPORT_SELECTED));
  ASSERT_EQ(wizards.size(), 1u);
  EXPECT_FALSE(wizards[0].allModules);
  EXPECT_EQ(wizards[0].modules, std::vector<std::string>{"A-MIB"});
  ASSERT_TRUE(frame.ExecuteCommand(atlas::ID_REPORT_ALL));
  ASSERT_EQ(wizards.size(), 2u);
  EXPECT_TRUE(wizards[1].allModules);
  ASSERT_TRUE(frame.ExecuteCommand(atlas::ID_QUERY_SELECTED));
  ASSERT_TRUE(frame.ExecuteCommand(atlas::ID_QUERY_ALL));
  ASSERT_EQ(queries.size(), 2u);
  EXPECT_EQ(queries[0], std::vector<std::string>{"A-MIB"});
  EXPECT_TRUE(queries[1].empty()) << "all modules, no list";

  // View Source opens the registered source in a source window, once.
  List().SelectRows({List().Rows().RowOf("B-MIB")});
  ASSERT_TRUE(frame.ExecuteCommand(atlas::ID_MODULES_VIEW_SOURCE));
  Focus(&List());
  List().SelectRows({List().Rows().RowOf("B-MIB")});
  ASSERT_TRUE(frame.ExecuteCommand(atlas::ID_MODULES_VIEW_SOURCE));
  const auto sources = Documents(atlas::kSourceDocName);
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_EQ(sources[0]->GetPathName().toStdString(), env_.Path("src/B-MIB.mib").string());
}

// The colours stored in the profile at start colour the source views; a
// focused source view shows the editor panes and its caret in the frame.
TEST_F(ModuleWindowsTest, SourceWindowsTakeTheStoredColoursAndTellTheFramesStatusBar) {
  Start();
  kx::editor::CSourceTokenInfoTableMfc stored;
  stored.SetSize(33);
  stored.At(10).SetForeground(0x00123456, false, true);
  AppProfile profile(*app_);
  stored.SaveProfile(profile);
  CMainFrame &frame = Start();

  ASSERT_TRUE(app_->OpenSource(QString::fromStdString(env_.Path("src/B-MIB.mib").string()), 3));
  const auto sources = Documents(atlas::kSourceDocName);
  ASSERT_EQ(sources.size(), 1u);
  auto *view = dynamic_cast<atlas::CMibSourceView *>(sources[0]->Views().front());
  ASSERT_NE(view, nullptr);
  COLORREF colour = 0;
  ASSERT_NE(view->GetTokenInfo(10), nullptr);
  EXPECT_TRUE(view->GetTokenInfo(10)->GetForeground(colour, false));
  EXPECT_EQ(colour, 0x00123456u);

  view->Editor().SetCaretBlinking(false);
  Focus(&view->Editor());
  EXPECT_EQ(frame.GetStatusBar()->Indicators(), CMainFrame::EditorIndicators());
  frame.UpdateCommands();
  EXPECT_EQ(frame.GetStatusBar()->GetPaneText(1), "Ln 3, Col 1") << "line 3 from 1";
  // "OVR" shows while Insert has typing overwrite.
  const int ovr = frame.GetStatusBar()->CommandToIndex(kx::docview::ID_INDICATOR_OVR);
  ASSERT_GE(ovr, 0);
  EXPECT_EQ(frame.GetStatusBar()->GetPaneText(ovr), "");
  QTest::keyClick(&view->Editor(), Qt::Key_Insert);
  frame.UpdateCommands();
  EXPECT_EQ(frame.GetStatusBar()->GetPaneText(ovr), "OVR");
  QTest::keyClick(&view->Editor(), Qt::Key_Insert);
  frame.UpdateCommands();
  EXPECT_EQ(frame.GetStatusBar()->GetPaneText(ovr), "");

  // A source window's menu has the editor's Edit popup and the Window
  // popup, with Close All and the list of the open windows.
  {
    QStringList titles;
    QMenu *window = nullptr, *edit = nullptr;
    for (QAction *popup : frame.menuBar()->actions()) {
      titles << popup->text();
      if (popup->text() == QStringLiteral("&Window")) window = popup->menu();
      if (popup->text() == QStringLiteral("&Edit")) edit = popup->menu();
    }
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&View", "&Modules", "&Window", "&Help"}));
    ASSERT_NE(window, nullptr);
    QStringList items;
    for (QAction *item : window->actions()) items << item->text();
    EXPECT_TRUE(items.contains(QStringLiteral("Close &All"))) << items.join(',').toStdString();
    ASSERT_NE(edit, nullptr);
    QStringList edits;
    for (QAction *item : edit->actions()) edits << item->text();
    for (const char *text : {"&Undo\tCtrl+Z", "&Find...\tCtrl+F", "&Go To...\tCtrl+G", "&Toggle bookmark\tF9",
                             "&Next bookmark\tF10", "&Previous bookmark\tF8", "&Clear bookmarks"})
      EXPECT_TRUE(edits.contains(QString::fromLatin1(text))) << text;
    QStringList files;
    for (QAction *item : frame.menuBar()->actions().front()->menu()->actions()) files << item->text();
    EXPECT_TRUE(files.contains(QStringLiteral("&Save\tCtrl+S"))) << files.join(',').toStdString();
  }

  // The same path again: the open window comes to the front, its caret
  // kept for a plain open and moved to the line asked for (Go To Source of
  // another definition of the module).
  view->SetCaretPosition(kx::editor::SourcePos(0, 1));
  ASSERT_TRUE(app_->OpenSource(QString::fromStdString(env_.Path("src/B-MIB.mib").string()), 0));
  EXPECT_EQ(Documents(atlas::kSourceDocName).size(), 1u);
  EXPECT_EQ(view->Editor().Caret().line, 1);
  ASSERT_TRUE(app_->OpenSource(QString::fromStdString(env_.Path("src/B-MIB.mib").string()), 4));
  EXPECT_EQ(Documents(atlas::kSourceDocName).size(), 1u);
  EXPECT_EQ(view->Editor().Caret().line, 3);
}

// Go To Source from a maximized window's context menu: the window whose
// menu it was takes the focus back as the menu closes; the source window
// opened from it is the active one once that is done.
TEST_F(ModuleWindowsTest, ASourceOpenedFromAMenuOfAMaximizedWindowEndsActive) {
  CMainFrame &frame = Start();
  const fs::path other = env_.Path("src/C-MIB.mib");
  std::ofstream(other) << "C-MIB DEFINITIONS ::= BEGIN\nEND\n";
  ASSERT_TRUE(app_->OpenSource(QString::fromStdString(other.string()), 0));
  QApplication::processEvents();
  ASSERT_EQ(Documents(atlas::kSourceDocName).size(), 1u);
  auto *first = dynamic_cast<atlas::CMibSourceView *>(Documents(atlas::kSourceDocName)[0]->Views().front());
  ASSERT_NE(first, nullptr);
  QMdiSubWindow *behind = first->GetParentFrame();
  behind->showMaximized();
  Focus(&first->Editor());
  ASSERT_EQ(frame.MdiArea()->activeSubWindow(), behind);

  ASSERT_TRUE(app_->OpenSource(QString::fromStdString(env_.Path("src/B-MIB.mib").string()), 2));
  first->Editor().setFocus(Qt::PopupFocusReason);  // the closing menu's focus
  QApplication::processEvents();
  const auto sources = Documents(atlas::kSourceDocName);
  ASSERT_EQ(sources.size(), 2u);
  kx::docview::Document *opened = sources[0] == first->GetDocument() ? sources[1] : sources[0];
  QMdiSubWindow *front = opened->Views().front()->GetParentFrame();
  EXPECT_EQ(frame.MdiArea()->activeSubWindow(), front);
  EXPECT_TRUE(front->isMaximized());
}

// A source window's questions and messages reach the user: a line longer
// than the editor takes asks to wrap (Cancel opens nothing, OK opens the
// file wrapped), and a save that cannot write says so.
TEST_F(ModuleWindowsTest, SourceWindowsAskToWrapLongLinesAndReportAFailedSave) {
  (void)Start();
  const fs::path longSource = env_.Path("src/LONG-MIB.mib");
  std::ofstream(longSource) << "LONG-MIB DEFINITIONS ::= BEGIN\n-- " << std::string(1500, 'x') << "\nEND\n";
  for (bool agree : {false, true}) {
    SCOPED_TRACE(agree);
    QString asked;
    kxtest::WhenModalShown([&](QWidget *box) {
      for (QLabel *label : box->findChildren<QLabel *>()) asked += label->text();
      if (agree)
        static_cast<QDialog *>(box)->accept();
      else
        static_cast<QDialog *>(box)->reject();
    });
    EXPECT_EQ(app_->OpenSource(QString::fromStdString(longSource.string()), 0), agree);
    EXPECT_TRUE(asked.contains("exceeds the maximum allowable length")) << asked.toStdString();
    EXPECT_EQ(Documents(atlas::kSourceDocName).size(), agree ? 1u : 0u);
  }
  auto *doc = dynamic_cast<kx::editor::CSourceDocMfc *>(Documents(atlas::kSourceDocName).front());
  ASSERT_NE(doc, nullptr);
  EXPECT_GT(doc->GetLineCount(), 3);
  // Go To Source with the file's line of a definition below the wrapped
  // line reaches that definition, not a piece of the long line.
  ASSERT_TRUE(app_->OpenSource(QString::fromStdString(longSource.string()), 3));
  auto *view = dynamic_cast<atlas::CMibSourceView *>(doc->Views().front());
  ASSERT_NE(view, nullptr);
  const int caret = view->Editor().Caret().line;
  EXPECT_EQ(std::string(doc->GetLine(caret), doc->GetLineLength(caret)), "END");

  // The file's place taken by a folder: the save fails, and the user is told.
  fs::remove(longSource);
  fs::create_directory(longSource);
  QString shown;
  kxtest::WhenModalShown([&](QWidget *box) {
    for (QLabel *label : box->findChildren<QLabel *>()) shown += label->text();
    static_cast<QDialog *>(box)->accept();
  });
  EXPECT_FALSE(doc->OnSaveDocument(QString::fromStdString(longSource.string())));
  EXPECT_TRUE(shown.contains("File error.")) << shown.toStdString();
}

// A dependency window only reads its file: one that failed to open a source
// file as a database, and one that shows a database, keep no source window of
// the same file from saving.
TEST_F(ModuleWindowsTest, ADependencyWindowKeepsNoSourceOfItsFileFromSaving) {
  (void)Start();
  const fs::path source = env_.Path("src/SAVE-MIB.mib");
  std::ofstream(source) << "SAVE-MIB DEFINITIONS ::= BEGIN\nEND\n";
  int invalid = 0;
  atlas::CDependDoc::InvalidFileReporter() = [&](QWidget *) { ++invalid; };
  const QString path = QString::fromStdString(source.string());
  (void)app_->OpenDependencies(path, true);  // the window stays, titled "<none>"
  EXPECT_EQ(invalid, 1);
  ASSERT_TRUE(app_->OpenSource(path, 0));
  auto *doc = dynamic_cast<kx::editor::CSourceDocMfc *>(Documents(atlas::kSourceDocName).front());
  ASSERT_NE(doc, nullptr);
  QString shown;
  kxtest::WhenModalShown(
      [&](QWidget *box) {
        for (QLabel *label : box->findChildren<QLabel *>()) shown += label->text();
        static_cast<QDialog *>(box)->reject();
      },
      1000);
  doc->SetModifiedFlag(true);
  EXPECT_TRUE(doc->DoSave(path));
  EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
  EXPECT_FALSE(doc->IsModified());
  QTest::qWait(1100);  // the box handler's time runs out here, not in a later test
}

// The dependency windows' host: groups by ids that are never given out
// again, and list commands that go to the frame's starters.
TEST_F(ModuleWindowsTest, DependencyWindowsReachGroupsAndStartersThroughTheFrame) {
  CMainFrame &frame = Start();
  atlas::IDependGroupHost *host = atlas::DependGroupHost();
  ASSERT_NE(host, nullptr);
  const atlas::DependGroupId first = host->OpenModuleInNewGroup({});
  ASSERT_NE(first, 0u);
  EXPECT_TRUE(host->IsGroupOpen(first));
  host->SetGroupOrigin(first, "A-MIB");
  EXPECT_EQ(host->GroupOrigin(first), "A-MIB");
  const atlas::DependGroupId second = host->OpenModuleInNewGroup({});
  const std::vector<atlas::DependGroupInfo> groups = host->OpenGroups();
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].id, first);
  EXPECT_EQ(groups[1].id, second);
  EXPECT_EQ(QString::fromStdString(groups[0].title), frame.GroupWindowTitles()[0]);

  auto *closing = dynamic_cast<atlas::CMibGroupDoc *>(Documents("MIB Group")[0]);
  ASSERT_NE(closing, nullptr);
  closing->OnCloseDocument();
  QApplication::processEvents();
  EXPECT_FALSE(host->IsGroupOpen(first));
  EXPECT_TRUE(host->GroupOrigin(first).empty());
  const atlas::DependGroupId third = host->OpenModuleInNewGroup({});
  EXPECT_NE(third, first);
  EXPECT_NE(third, second);

  std::vector<atlas::CModuleListCommands::ReportWizardRequest> wizards;
  std::vector<std::vector<std::string>> queries;
  RecordStarters(frame, wizards, queries);
  host->RunModuleListCommand(atlas::kCmdWizardSelected, {{"A-MIB", "A-MIB"}, {"B-MIB", "B-MIB"}});
  host->RunModuleListCommand(atlas::kCmdQueryAll, {{"A-MIB", "A-MIB"}});
  ASSERT_EQ(wizards.size(), 1u);
  EXPECT_EQ(wizards[0].modules, (std::vector<std::string>{"A-MIB", "B-MIB"}));
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_EQ(queries[0], std::vector<std::string>{"A-MIB"});
  // A module the window loaded from its database file goes to the commands
  // as a file's module under the name the list shows (exports name their
  // output after it and read the file).
  std::vector<std::string> reported;
  frame.ListCommands().Commands().htmlReport = [&](const std::vector<std::string> &modules) {
    reported = modules;
  };
  host->RunModuleListCommand(atlas::kCmdHtmlReport, {{"F-MIB", "SmiFile:/data/f.smidb"}, {"A-MIB", "A-MIB"}});
  EXPECT_EQ(reported, (std::vector<std::string>{"F-MIB", "A-MIB"}));
  host->RunModuleListCommand(atlas::kCmdQuerySelected, {{"F-MIB", "SmiFile:/data/f.smidb"}});
  ASSERT_EQ(queries.size(), 2u);
  EXPECT_EQ(queries[1], std::vector<std::string>{"SmiFile:/data/f.smidb"});

  // The bar's Dependency command opens a dependency window of the module.
  Focus(&List());
  List().SelectRows({List().Rows().RowOf("A-MIB")});
  atlas::CDependDoc::InvalidFileReporter() = [](QWidget *) {};
  ASSERT_TRUE(frame.ExecuteCommand(atlas::ID_MODULES_DEPENDENCY));
  ASSERT_TRUE(app_->OpenDependencies(QStringLiteral("A-MIB"), false)) << "the open window is reused";
  const auto depends = Documents(atlas::kDependencyDocName);
  ASSERT_EQ(depends.size(), 1u);
  auto *dependency = dynamic_cast<atlas::CDependDoc *>(depends[0]);
  ASSERT_NE(dependency, nullptr);
  EXPECT_EQ(dependency->Input(), "A-MIB");
  // Its menu has the tree's Edit popup.
  QApplication::processEvents();
  QStringList titles;
  for (QAction *popup : frame.menuBar()->actions()) titles << popup->text();
  EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&View", "&Modules", "&Window", "&Help"}));
}

// With the focus in the group view, the main menu's Refresh (F5) is on and
// reads the groups again.
TEST_F(ModuleWindowsTest, RefreshOfTheMainMenuReachesTheGroupView) {
  CMainFrame &frame = Start();
  atlas::CModuleBar &bar = *frame.ModuleBar();
  atlas::CModuleGroupView &view = bar.GroupView();
  ASSERT_TRUE(bar.Tabs().SetActiveTabByWindow(&view));
  Focus(&view);
  const auto refresh = [&frame] {
    frame.UpdateCommands();
    const std::vector<QAction *> actions = frame.Commands().Actions(atlas::ID_MODULES_REFRESH);
    return actions.empty() ? nullptr : actions.front();
  };
  ASSERT_NE(refresh(), nullptr);
  EXPECT_TRUE(refresh()->isEnabled());
  // A group written by another program shows after the refresh.
  ASSERT_EQ(kx::CListOfModuleGroups().ReplaceGroup("Elsewhere", {"A-MIB"}), kx::GroupChange::Done);
  ASSERT_TRUE(frame.ExecuteCommand(atlas::ID_MODULES_REFRESH));
  QStringList names;
  for (int i = 0; i < view.topLevelItemCount(); ++i) names << view.topLevelItem(i)->text(0);
  EXPECT_TRUE(names.contains("Elsewhere")) << names.join(',').toStdString();
}

// A module that does not load (removed by another program while the list
// still showed it) opens no empty window: the error names it.
TEST_F(ModuleWindowsTest, AModuleThatDoesNotLoadOpensNoEmptyGroupWindow) {
  (void)Start();
  QString shown;
  kxtest::WhenModalShown([&](QWidget *box) {
    for (QLabel *label : box->findChildren<QLabel *>()) shown += label->text();
    static_cast<QDialog *>(box)->accept();
  });
  ASSERT_TRUE(app_->OpenNewGroup({QStringLiteral("GONE-MIB")}, false));
  EXPECT_TRUE(shown.contains("Error loading MIB module \"GONE-MIB\".")) << shown.toStdString();
  EXPECT_TRUE(Documents("MIB Group").empty());
}

// Modules added from the list to an open group window: one that does not
// load (its registration removed meanwhile) is named, the others are added.
TEST_F(ModuleWindowsTest, AModuleThatDoesNotLoadIntoAGroupWindowIsNamed) {
  CMainFrame &frame = Start();
  std::vector<QString> errors;
  frame.showError = [&errors](const QString &text) { errors.push_back(text); };
  ASSERT_TRUE(frame.OpenGroupInNewWindow(QString()));
  ASSERT_EQ(frame.GroupWindowTitles().size(), 1);
  ASSERT_TRUE(frame.AddModulesToGroupWindow(0, {"GONE-MIB"}));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors.front(), QStringLiteral("Error loading MIB module \"GONE-MIB\"."));
}

// File > New opens a new empty document of the kind chosen in its list.
TEST_F(ModuleWindowsTest, NewOpensAnEmptyDocumentOfTheChosenKind) {
  (void)Start();
  kx::docview::DocTemplate *const templates[] = {
      atlas::FindDocTemplate(*app_, "MIB Group"), atlas::RegisterDependencyTemplate(*app_),
      atlas::RegisterCompareTemplate(*app_), atlas::RegisterSourceTemplate(*app_)};
  for (int row = 0; row < 4; ++row) {
    ASSERT_NE(templates[row], nullptr) << row;
    const size_t before = templates[row]->Documents().size();
    kxtest::WhenModalShown([row](QWidget *window) {
      auto *dialog = static_cast<atlas::CFileNewDlg *>(window);
      dialog->List()->clearSelection();
      dialog->List()->topLevelItem(row)->setSelected(true);
      dialog->accept();
    });
    app_->OnFileNew();
    EXPECT_EQ(templates[row]->Documents().size(), before + 1) << row;
  }
}

// The group view's groups open in the frame's group windows, and a group
// dragged from it names its group to the group windows.
TEST_F(ModuleWindowsTest, GroupViewOpensGroupWindowsOfTheFrame) {
  CMainFrame &frame = Start();
  atlas::CModuleGroupView &view = frame.ModuleBar()->GroupView();
  ASSERT_EQ(view.Groups().NewGroup("Pair", {"A-MIB", "B-MIB"}), kx::GroupChange::Done);
  view.FillTree();
  EXPECT_EQ(frame.GroupNames(), std::vector<std::string>{"Pair"});
  EXPECT_EQ(frame.GroupModules("Pair"), (std::vector<std::string>{"A-MIB", "B-MIB"}));
  EXPECT_TRUE(frame.GroupModules("pair").empty()) << "found with its exact letter case";

  EXPECT_TRUE(frame.GroupWindowTitles().isEmpty());
  // A-MIB's database is no database: the group's window says it stopped there.
  QString warned;
  kxtest::WhenModalShown([&warned](QWidget *box) {
    for (QLabel *label : box->findChildren<QLabel *>()) warned += label->text();
    static_cast<QDialog *>(box)->accept();
  });
  ASSERT_TRUE(frame.OpenGroupInNewWindow(QStringLiteral("Pair")));
  EXPECT_TRUE(warned.contains(QStringLiteral("A-MIB"))) << warned.toStdString();
  ASSERT_TRUE(frame.OpenGroupInNewWindow(QString()));
  EXPECT_EQ(frame.GroupWindowTitles().size(), 2);

  QTreeWidgetItem *group = view.topLevelItem(0);
  ASSERT_NE(group, nullptr);
  std::unique_ptr<QMimeData> data = view.MakeDragData(group);
  ASSERT_NE(data, nullptr);
  kx::ui::CDragObject drag;
  ASSERT_TRUE(drag.AttachMimeData(data.get()));
  const kx::ui::DragItem *item = drag.GetNextItem();
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(atlas::GroupHost().groupOfDragItem);
  EXPECT_EQ(atlas::GroupHost().groupOfDragItem(item->value1), "Pair");
  drag.Free();
}

// A group window in front shows the group menu; without one the frame's own.
TEST_F(ModuleWindowsTest, GroupWindowsShowTheirOwnMenuBar) {
  CMainFrame &frame = Start();
  auto titles = [&] {
    QStringList texts;
    for (QAction *action : frame.menuBar()->actions()) texts << action->text();
    return texts;
  };
  EXPECT_EQ(titles(), (QStringList{"&File", "&View", "&Modules", "&Help"}));
  ASSERT_TRUE(frame.OpenGroupInNewWindow(QString()));
  QApplication::processEvents();
  EXPECT_EQ(titles(), (QStringList{"&File", "&Edit", "&View", "&Modules", "&Window", "&Help"}));
  QMenu *modules = frame.menuBar()->actions()[3]->menu();
  ASSERT_NE(modules, nullptr);
  QStringList items;
  for (QAction *action : modules->actions())
    if (!action->isSeparator()) items << action->text();
  EXPECT_EQ(items, (QStringList{"&Remove", "&Store Selected To Group", "S&tore All To Group", "&Export",
                                "MIB &Query", "Rep&ort Wizard", "Select &All", "&MIB Node Properties"}));
  frame.UpdateCommands();
  auto enabled = [&](int id) {
    const std::vector<QAction *> actions = frame.Commands().Actions(id);
    return !actions.empty() && actions.front()->isEnabled();
  };
  EXPECT_FALSE(enabled(kx::docview::ID_FILE_SAVE)) << "a group is never saved";
  EXPECT_FALSE(enabled(32802)) << "nothing selected to remove";
  EXPECT_TRUE(enabled(32877)) << "an empty group can be stored";
  EXPECT_TRUE(enabled(32792));

  (void)frame.CloseAllChildren(true);
  QApplication::processEvents();
  EXPECT_EQ(titles(), (QStringList{"&File", "&View", "&Modules", "&Help"}));
}

}  // namespace
}  // namespace atlastest
