// The MIB tree windows driven from the module bar's requests, offscreen, over
// the corpus modules that the real anvil compiled and registered: the new
// window's layout, the tree's counts against a plain tree view, the node's
// properties, the panel hidden and shown, a rebuild, Go To Source, and the
// per-module tabs with a database file, and the check of the modules'
// sources against the checksums their databases keep; a database file
// opened on its own and the printout's group print settings.
#include <zlib.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPageLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <array>
#include <regex>

#include "dialog_driver.h"
#include "kxdocview/Application.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/StatusBar.h"
#include "kxqt/TaskDialog.h"
#include "kxqt/TreeModel.h"
#include "kxui/DragObject.h"
#include "loom_fixture.h"
#include "loomapp/MainCommands.h"
#include "loomapp/MessageBoxEx.h"
#include "loomdialogs/DialogSupport.h"
#include "loomdialogs/ModuleDialogs.h"
#include "loomdialogs/OptionsDlg.h"
#include "loommibview/MibFrame.h"
#include "loommodules/ModuleBar.h"
#include "loommodules/ModuleCommands.h"
#include "loommodules/ModuleGroupView.h"
#include "loommodules/ModuleList.h"
#include "loomsource/MibSourceView.h"

namespace {

using namespace loom;
using loomtest::PumpUntil;
namespace fs = std::filesystem;

// One environment for the suite: the MIB database keeps the folders of the
// first environment it saw for the life of the process.
class MibWindow : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    env_ = new kxtest::TempEnvironment;
    const fs::path src = env_->Path("src");
    fs::create_directories(src);
    for (const std::string &folder : kxtest::MibCorpusFolders())
      for (const char *name :
           {"SNMPv2-SMI.mib", "SNMPv2-TC.mib", "SNMPv2-CONF.mib", "SNMPv2-MIB.mib", "SNMP-FRAMEWORK-MIB.mib",
            "SNMP-TARGET-MIB.mib", "SNMP-MPD-MIB.mib", "SNMP-USER-BASED-SM-MIB.mib"})
        if (fs::exists(fs::path(folder) / name))
          fs::copy_file(fs::path(folder) / name, src / name, fs::copy_options::skip_existing);
    // Small modules of the suite's own whose sources the source check changes.
    for (const char *name : {"CHECK-A-MIB", "CHECK-B-MIB", "CHECK-C-MIB"})
      std::ofstream(src / (std::string(name) + ".mib"))
          << name << " DEFINITIONS ::= BEGIN\nIMPORTS enterprises FROM SNMPv2-SMI;\n"
          << "check" << name[6] << " OBJECT IDENTIFIER ::= { enterprises " << 99970 + name[6] << " }\nEND\n";
    (void)kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), src, env_->Path("db"));
    fs::create_directories(env_->Path("bin"));
    fs::create_symlink(kxtest::BinaryDir() / "anvil", env_->Path("bin/anvil"));
  }
  static void TearDownTestSuite() {
    VltUnloadAllModules();
    delete env_;
  }
  void SetUp() override {
    pump_ = std::make_unique<kx::qt::MessagePump>();
    (void)PrismMibReInit();
    app_ = std::make_unique<CAnvilGUIApp>();
    CAnvilGUIApp::Options options;
    options.programFile = env_->Path("bin/loom").string();
    options.singleInstance = false;
    options.splash = false;
    ASSERT_TRUE(app_->InitInstance({}, options));
    QApplication::processEvents();
    Frame().Build().settings.createNewTab = 0;
    Frame().Build().settings.displaySaveDialog = 0;
    Frame().RefreshModuleList();
  }
  void TearDown() override {
    app_.reset();
    PumpUntil([] { return true; });
    pump_.reset();
    PrismMibDestroy();
    EXPECT_EQ(CArborView::Static_GetListCount(), 0);
  }
  CMainFrame &Frame() { return *app_->Frame(); }

  CMibFrame &OnlyWindow() {
    const std::vector<CMibFrame *> windows = Frame().MibWindows();
    EXPECT_EQ(windows.size(), 1u);
    return *windows.front();
  }
  // The only MIB window, opened on MODULE with its tree tab shown and made
  // the active window.
  CMibFrame &OnlyWindowOnItsTree(const std::string &module) {
    EXPECT_TRUE(Frame().OpenModulesInNewWindow({module}));
    CMibFrame &window = OnlyWindow();
    window.Tabs()->setCurrentIndex(1);
    Frame().MDIActivate(&window);
    QApplication::processEvents();
    return window;
  }
  // The item of VIEW's tree whose text is TEXT, searched in pre-order.
  static kx::qt::TreeItem FindItem(CArborView &view, const QString &text) {
    auto *model = dynamic_cast<kx::qt::TreeModel *>(view.GetTreeCtrl()->model());
    std::vector<kx::qt::TreeItem> stack{model->FirstChild(kx::qt::kTreeRoot)};
    while (!stack.empty()) {
      const kx::qt::TreeItem item = stack.back();
      stack.pop_back();
      if (item == kx::qt::kTreeNone) continue;
      if (model->Item(item)->text == text) return item;
      stack.push_back(model->NextSibling(item));
      stack.push_back(model->FirstChild(item));
    }
    return kx::qt::kTreeNone;
  }
  static QString CurrentText(CArborView &view) {
    auto *model = dynamic_cast<kx::qt::TreeModel *>(view.GetTreeCtrl()->model());
    const kx::qt::TreeItemData *data = model->Item(view.GetTreeCtrl()->CurrentItem());
    return data ? data->text : QString();
  }
  static kxtest::TempEnvironment *env_;
  std::unique_ptr<kx::qt::MessagePump> pump_;
  std::unique_ptr<CAnvilGUIApp> app_;

  std::string Registered(const std::string &module, bool source) {
    const CMibModule *record = Frame().ModuleBar().ModuleList().Rows().Records().Find(module);
    if (!record) return {};
    return source ? record->SourcePath() : record->DatabasePath();
  }
};

kxtest::TempEnvironment *MibWindow::env_ = nullptr;

TEST_F(MibWindow, NewWindowShowsModulesTreeCountsAndNodeProperties) {
  Frame().resize(1200, 800);
  ASSERT_TRUE(Frame().OpenModulesInNewWindow({"SNMP-FRAMEWORK-MIB"}));
  QApplication::processEvents();
  CMibFrame &window = OnlyWindow();
  EXPECT_EQ(Frame().MibWindowTitles(), QStringList{window.windowTitle()});
  EXPECT_EQ(window.Tabs()->tabText(0), "Modules");
  EXPECT_EQ(window.Tabs()->tabText(1), "MIB Tree");
  EXPECT_EQ(window.Tabs()->currentIndex(), 0);
  EXPECT_TRUE(window.IsPropertyPanelVisible());
  ASSERT_NE(window.GetPropertyView(), nullptr);
  const QList<int> sizes = window.Splitter()->sizes();
  ASSERT_EQ(sizes.size(), 2);
  EXPECT_NEAR(sizes[0] * 5.0 / (sizes[0] + sizes[1]), 3.0, 0.1) << sizes[0] << " " << sizes[1];
  ASSERT_EQ(window.GetModuleList()->count(), 1);
  EXPECT_EQ(window.GetModuleList()->item(0)->text(), "SNMP-FRAMEWORK-MIB");

  // The registered-module list's four panes and the window list's three
  // take turns on the status bar; neither leaves a pane of the other, and a
  // refresh of the registrations writes its counts only over its own panes.
  kx::docview::StatusBar &status = *Frame().GetStatusBar();
  loom::CModuleList &registered = Frame().ModuleBar().ModuleList();
  registered.UpdateStatusPanes(true);
  ASSERT_EQ(status.PaneCount(), 4);
  const QString modulesPane = status.GetPaneText(1);
  EXPECT_TRUE(status.GetPaneText(2).startsWith("Compiled:"));
  status.SetPaneText(1, QStringLiteral("Modules:  0"));
  Frame().RefreshModuleList();
  EXPECT_EQ(status.GetPaneText(1), modulesPane);
  window.GetModuleList()->UpdateStatusPanes(true);
  ASSERT_EQ(status.PaneCount(), 3);
  EXPECT_EQ(status.GetPaneText(1), "Modules:  1");
  EXPECT_EQ(status.GetPaneText(2), "Selected:  0");
  Frame().RefreshModuleList();
  EXPECT_EQ(status.PaneCount(), 3);
  EXPECT_EQ(status.GetPaneText(1), "Modules:  1");

  // The counts equal those of a plain tree view of the same module.
  QWidget host;
  CArborView plain(&host);
  (void)plain.DisplayCompleteTree(1);
  (void)plain.Init();
  ASSERT_TRUE(plain.AddModule("SNMP-FRAMEWORK-MIB", 1, 1));
  CMyArbor &tree = *window.GetTreeView();
  EXPECT_EQ(tree.GetModuleCount(), plain.GetModuleCount());
  EXPECT_EQ(tree.GetNodeCount(), plain.GetNodeCount());
  EXPECT_GT(tree.GetNodeCount(), 10u);
  EXPECT_EQ(tree.GetTrapCount(), plain.GetTrapCount());
  EXPECT_EQ(tree.GetTextualConventionCount(), plain.GetTextualConventionCount());
  EXPECT_EQ(tree.GetTypeAssignmentCount(), plain.GetTypeAssignmentCount());
  tree.ShowTreeCounts();
  EXPECT_EQ(Frame().GetStatusBar()->GetPaneText(2), QStringLiteral("Nodes:  %1").arg(plain.GetNodeCount()));
  EXPECT_EQ(Frame().GetStatusBar()->GetPaneText(3),
            QStringLiteral("SNMPv1 Traps:  %1").arg(plain.GetTrapCount()));

  // The module row shows the module record; a node the node's definition.
  window.GetModuleList()->item(0)->setSelected(true);
  EXPECT_TRUE(window.GetPropertyView()->TextView()->toPlainText().contains("MIB file checksum:"));
  window.Tabs()->setCurrentIndex(1);
  const kx::qt::TreeItem engineId = FindItem(tree, "snmpEngineID");
  ASSERT_NE(engineId, kx::qt::kTreeNone);
  tree.GetTreeCtrl()->SelectItem(engineId);
  QApplication::processEvents();
  // The tree taking the focus shows its counts in place of the module
  // list's (the focus goes to the control inside the view, and the counts
  // never showed).
  Frame().activateWindow();
  window.GetPropertyView()->TextView()->setFocus(Qt::OtherFocusReason);
  window.GetModuleList()->UpdateStatusPanes(true);
  ASSERT_TRUE(status.GetPaneText(2).startsWith("Selected:"));
  tree.GetTreeCtrl()->setFocus(Qt::OtherFocusReason);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return status.GetPaneText(2) == QStringLiteral("Nodes:  %1").arg(plain.GetNodeCount()); }, 5000))
      << status.GetPaneText(2).toStdString();
  CMibPropView &props = *window.GetPropertyView();
  EXPECT_TRUE(props.TextView()->toPlainText().contains("snmpEngineID"))
      << props.TextView()->toPlainText().toStdString();
  EXPECT_EQ(props.ModuleCombo()->count(), 1);
  EXPECT_EQ(props.ModuleCombo()->itemText(0), "SNMP-FRAMEWORK-MIB");

  // Hiding and showing the panel keeps the tab and the selection; hidden,
  // the panel is not there to update.
  window.HidePropertyPanel();
  EXPECT_FALSE(window.IsPropertyPanelVisible());
  EXPECT_EQ(window.GetPropertyView(), nullptr);
  EXPECT_EQ(window.Tabs()->currentIndex(), 1);
  props.Clear();
  window.ShowPropertyPanel();
  EXPECT_TRUE(window.IsPropertyPanelVisible());
  EXPECT_EQ(window.Tabs()->currentIndex(), 1);
  EXPECT_EQ(CurrentText(tree), "snmpEngineID");
  EXPECT_TRUE(props.TextView()->toPlainText().contains("snmpEngineID"));
  // The panel's own context menu hides it too.
  std::unique_ptr<QMenu> menu = props.MakeContextMenu();
  ASSERT_EQ(menu->actions().size(), 4);
  menu->actions().back()->trigger();
  EXPECT_FALSE(window.IsPropertyPanelVisible());
  window.ShowPropertyPanel();
  // Edit › Select All and Copy (and their keys) reach the pane's text while
  // it has the focus (they went to the tree).
  window.activateWindow();
  props.TextView()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return props.TextView()->hasFocus(); }, 5000));
  Frame().UpdateCommands();
  ASSERT_TRUE(Frame().ExecuteCommand(kx::docview::ID_EDIT_SELECT_ALL));
  EXPECT_TRUE(props.TextView()->textCursor().hasSelection());
  QApplication::clipboard()->clear();
  Frame().UpdateCommands();
  ASSERT_TRUE(Frame().ExecuteCommand(kx::docview::ID_EDIT_COPY));
  EXPECT_EQ(QApplication::clipboard()->text(), props.TextView()->toPlainText());

  // A rebuild selects the item again (a failed search would show a box
  // and stop here).
  ASSERT_TRUE(window.Refresh(false));
  EXPECT_EQ(CurrentText(tree), "snmpEngineID");

  // Go To Source opens the module's source at the node's definition.
  const std::string source = Registered("SNMP-FRAMEWORK-MIB", true);
  ASSERT_FALSE(source.empty());
  std::istringstream lines(loomtest::ReadFile(source));
  std::string line;
  int expected = 0;
  for (int at = 0; std::getline(lines, line); ++at)
    if (std::regex_search(line, std::regex("^\\s*snmpEngineID\\s+OBJECT-TYPE"))) {
      expected = at;
      break;
    }
  ASSERT_GT(expected, 0);
  Frame().MDIActivate(&window);
  Frame().UpdateCommands();
  ASSERT_TRUE(Frame().ExecuteCommand(ID_GO_TO_SOURCE));
  ASSERT_TRUE(PumpUntil([&] { return Frame().ActiveSourceView() != nullptr; }));
  EXPECT_EQ(Frame().ActiveSourceView()->Editor().Caret().line, expected);
}

// The item selected before a rebuild is found again by its name, whatever
// the user's last search looked at: an OID search, or descriptions only
// (snmpEngineTime's description names snmpEngineBoots). The user's find
// settings stay as they were.
// The panes a window's views put on the status bar go with the last window:
// the frame's own panes come back, the message text stays.
TEST_F(MibWindow, ClosingTheLastWindowGivesTheStatusBarBackToTheFrame) {
  kx::docview::StatusBar &status = *Frame().GetStatusBar();
  using namespace kx::docview;
  const std::vector<int> framePanes = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
  ASSERT_TRUE(Frame().OpenModulesInNewWindow({"SNMP-FRAMEWORK-MIB"}));
  ASSERT_TRUE(Frame().OpenModulesInNewWindow({"SNMPv2-MIB"}));
  QApplication::processEvents();
  const std::vector<CMibFrame *> windows = Frame().MibWindows();
  ASSERT_EQ(windows.size(), 2u);
  for (CMibFrame *window : windows) {
    window->Tabs()->setCurrentIndex(1);
    window->GetTreeView()->ShowTreeCounts();
    ASSERT_TRUE(status.GetPaneText(2).startsWith("Nodes:")) << status.GetPaneText(2).toStdString();
    Frame().SetStatusText(QStringLiteral("Ready"));
    ASSERT_TRUE(window->close());
    QApplication::processEvents();
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame().MibWindows().empty(); }, 5000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return status.Indicators() == framePanes; }, 5000))
      << status.PaneCount() << " panes, pane 1 " << status.GetPaneText(1).toStdString();
  for (int pane = 1; pane < status.PaneCount(); ++pane)
    EXPECT_FALSE(status.GetPaneText(pane).contains(':')) << status.GetPaneText(pane).toStdString();
  EXPECT_EQ(status.GetPaneText(0), "Ready");
}

TEST_F(MibWindow, ARebuildSelectsTheSameItemWhateverTheLastSearchWas) {
  CMibFrame &window = OnlyWindowOnItsTree("SNMP-FRAMEWORK-MIB");
  CMyArbor &tree = *window.GetTreeView();
  const struct {
    const char *search;
    bool byOid;
    bool name;
    bool description;
    const char *found;
  } cases[] = {
      {"1.3.6.1.6.3.10.2.1.1", true, true, false, "snmpEngineID"},
      {"engine has", false, false, true, "snmpEngineBoots"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.search);
    kxtest::WhenModalShown([&](QWidget *dialog) {
      dialog->findChild<QComboBox *>()->setCurrentText(c.search);
      for (QRadioButton *mode : dialog->findChildren<QRadioButton *>())
        if (mode->text() == (c.byOid ? "&OID" : "&Text")) mode->setChecked(true);
      for (QCheckBox *field : dialog->findChildren<QCheckBox *>()) {
        if (field->text() == "&Name") field->setChecked(c.name);
        if (field->text() == "&Description") field->setChecked(c.description);
      }
      for (QPushButton *button : dialog->findChildren<QPushButton *>())
        if (button->text() == "&Find") button->click();
      if (dialog->isVisible()) dialog->close();
    });
    ASSERT_TRUE(Frame().ExecuteCommand(kx::docview::ID_EDIT_FIND));
    ASSERT_EQ(CurrentText(tree).toStdString(), c.found);
    tree.GetTreeCtrl()->SelectItem(FindItem(tree, "snmpEngineBoots"));
    ASSERT_TRUE(window.Refresh(false));
    EXPECT_EQ(CurrentText(tree).toStdString(), "snmpEngineBoots");
    // Find Next goes on with the user's own search.
    tree.GetTreeCtrl()->SelectItem(FindItem(tree, "snmpFrameworkMIB"));
    ASSERT_TRUE(Frame().ExecuteCommand(kIdFindNext));
    EXPECT_EQ(CurrentText(tree).toStdString(), c.found);
  }
}

// The search that selects the item again after a rebuild is not the user's:
// it leaves the find history as the user's own searches made it.
TEST_F(MibWindow, ARebuildLeavesTheFindHistoryAlone) {
  CMibFrame &window = OnlyWindowOnItsTree("SNMP-FRAMEWORK-MIB");
  CMyArbor &tree = *window.GetTreeView();
  kxtest::WhenModalShown([&](QWidget *dialog) {
    dialog->findChild<QComboBox *>()->setCurrentText("snmpEngineTime");
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
      if (button->text() == "&Find") button->click();
    if (dialog->isVisible()) dialog->close();
  });
  ASSERT_TRUE(Frame().ExecuteCommand(kx::docview::ID_EDIT_FIND));
  ASSERT_EQ(CurrentText(tree).toStdString(), "snmpEngineTime");
  const auto history = [] {
    QStringList texts;
    for (int i = 0; i < 10; ++i) {
      const QString text =
          kx::docview::Application::Instance()->GetProfileString("ComboBox Find", QString::number(i));
      if (text.isEmpty()) break;
      texts << text;
    }
    return texts;
  };
  const QStringList before = history();
  ASSERT_EQ(before.value(0), "snmpEngineTime");
  for (const char *selected : {"snmpEngineBoots", "snmpEngineMaxMessageSize"}) {
    tree.GetTreeCtrl()->SelectItem(FindItem(tree, selected));
    ASSERT_TRUE(window.Refresh(false));
    EXPECT_EQ(CurrentText(tree).toStdString(), selected);
    EXPECT_EQ(history().join(" | ").toStdString(), before.join(" | ").toStdString()) << selected;
  }
}

// A module whose database a compile or a save rewrites leaves the open
// windows only for that time: their refresh loads it again. One deleted is
// forgotten.
TEST_F(MibWindow, AModuleTakenOutForARewriteComesBackAtTheRefresh) {
  ASSERT_TRUE(Frame().OpenModulesInNewWindow({"SNMP-FRAMEWORK-MIB", "SNMP-TARGET-MIB"}));
  QApplication::processEvents();
  CMibFrame &window = OnlyWindow();
  ASSERT_EQ(window.GetModuleList()->count(), 2);
  auto listed = [&window] {
    QStringList names;
    for (int i = 0; i < window.GetModuleList()->count(); ++i)
      names << window.GetModuleList()->item(i)->text();
    names.sort();
    return names;
  };
  Frame().RemoveModuleFromMibWindows("SNMP-TARGET-MIB", false);
  ASSERT_NE(window.FindLoadedModule("SNMP-TARGET-MIB"), nullptr);
  EXPECT_FALSE(window.FindLoadedModule("SNMP-TARGET-MIB")->inTree) << "out while its file is rewritten";
  Frame().RefreshMibWindows(true);
  EXPECT_EQ(listed(), (QStringList{"SNMP-FRAMEWORK-MIB", "SNMP-TARGET-MIB"}));
  ASSERT_NE(window.FindLoadedModule("SNMP-TARGET-MIB"), nullptr);
  EXPECT_TRUE(window.FindLoadedModule("SNMP-TARGET-MIB")->inTree);
  Frame().RemoveModuleFromMibWindows("SNMP-TARGET-MIB", true);
  Frame().RefreshMibWindows(true);
  EXPECT_EQ(listed(), QStringList{"SNMP-FRAMEWORK-MIB"});
  EXPECT_EQ(window.FindLoadedModule("SNMP-TARGET-MIB"), nullptr);
}

// A compiled module a window shows from the compiler's output leaves it
// when that database is saved: the refresh after the save loads the module
// by its name, from the database saved and registered.
TEST_F(MibWindow, ASavedModuleLeavesTheCompiledDatabaseItWasShownFrom) {
  ASSERT_TRUE(Frame().OpenModulesInNewWindow({"SNMP-FRAMEWORK-MIB"}));
  QApplication::processEvents();
  CMibFrame &window = OnlyWindow();
  const fs::path compiled = env_->Path("compiler-output/SNMP-TARGET-MIB.smidb");
  fs::create_directories(compiled.parent_path());
  fs::copy_file(Registered("SNMP-TARGET-MIB", false), compiled, fs::copy_options::overwrite_existing);
  ASSERT_TRUE(Frame().AddModuleToMibWindow("SNMP-TARGET-MIB", compiled.string()));
  auto listed = [&window] {
    QStringList rows;
    for (int i = 0; i < window.GetModuleList()->count(); ++i) rows << window.GetModuleList()->item(i)->text();
    rows.sort();
    return rows;
  };
  ASSERT_EQ(listed(), (QStringList{QString::fromStdString(compiled.string()), "SNMP-FRAMEWORK-MIB"}));
  // The save's steps: out by name before the copy, out of the compiled
  // database after it, then every window refreshed.
  Frame().RemoveFromMibWindows("SNMP-TARGET-MIB");
  Frame().ForgetCompiledDatabaseInMibWindows("SNMP-TARGET-MIB", compiled.string());
  Frame().RefreshMibWindows(false);
  EXPECT_EQ(listed(), (QStringList{"SNMP-FRAMEWORK-MIB", "SNMP-TARGET-MIB"}));
  EXPECT_EQ(window.FindLoadedModule(compiled.string()), nullptr);
  const CLoadedModule *record = window.FindLoadedModule("SNMP-TARGET-MIB");
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->inTree);
  EXPECT_TRUE(record->FilePath().empty());
  EXPECT_NE(FindItem(*window.GetTreeView(), "snmpTargetAddrTable"), kx::qt::kTreeNone);
}

// "MIB tree full expand": a rebuilt tree opens with all its branches
// expanded; without it the tree keeps its closed branches.
TEST_F(MibWindow, FullExpandOpensEveryBranchOfTheRebuiltTree) {
  ASSERT_TRUE(Frame().OpenModulesInNewWindow({"SNMP-FRAMEWORK-MIB"}));
  QApplication::processEvents();
  CMibFrame &window = OnlyWindow();
  CMyArbor &tree = *window.GetTreeView();
  const auto shown = [&](const char *name) {
    const kx::qt::TreeItem item = FindItem(tree, name);
    return item != kx::qt::kTreeNone && tree.GetTreeCtrl()->IsVisibleItem(item);
  };
  ASSERT_TRUE(window.Refresh(false));
  EXPECT_FALSE(shown("snmpEngineID"));
  window.SetExpandSelection(true);
  ASSERT_TRUE(window.Refresh(false));
  EXPECT_TRUE(shown("snmpEngineID"));
  EXPECT_TRUE(shown("snmpFrameworkMIBCompliance"));
}

// The tree style: classic and "modern with lines" draw branch lines in the
// MIB tree windows (and in tabs added later), modern draws none; the
// groups tree and the module list start with the styles the settings hold.
TEST_F(MibWindow, TreeStyleChoosesBranchLines) {
  EXPECT_FALSE(Frame().ModuleBar().GroupView().BranchLines()) << "modern is the default";
  EXPECT_TRUE(Frame().ModuleBar().ModuleList().FullRowSelect()) << "so is the modern list";
  for (const int style : {0, 1, 2}) {
    SCOPED_TRACE(style);
    Frame().Build().settings.vistaTreeStyle = style;
    ASSERT_TRUE(Frame().OpenModulesInNewWindow({"SNMP-FRAMEWORK-MIB"}));
    CMibFrame *window = Frame().MibWindows().front();
    EXPECT_EQ(window->GetTreeView()->GetTreeCtrl()->BranchLines(), style != 1);
  }
  EXPECT_EQ(Frame().MibWindows().size(), 3u);
}

// A path emptied in a registered module's Properties is cleared (it came
// back as it was, and the registration kept it).
TEST_F(MibWindow, PropertiesWithItsPathsEmptiedClearsThem) {
  CMibModule record("X-MIB");
  record.SetSourcePath("/tmp/x-mib/X-MIB.mib");
  record.SetDatabasePath("/tmp/x-mib/X-MIB.smidb");
  kxtest::WhenModalShown([](QWidget *box) {
    auto *dialog = dynamic_cast<CModulePropertiesDlg *>(box);
    if (!dialog) {
      box->close();
      return;
    }
    for (QLineEdit *edit : dialog->findChildren<QLineEdit *>())
      if (edit->text().startsWith("/tmp/x-mib/")) edit->clear();
    dialog->OnOK();
  });
  ASSERT_TRUE(Frame().EditModule(record, false));
  EXPECT_EQ(record.SourcePath(), "");
  EXPECT_EQ(record.DatabasePath(), "");
}

// A database file in a folder named with '&' and markup: its tab shows the
// path as written, a second add finds that tab, and removing the module
// takes the tab away.
TEST_F(MibWindow, ATabNamedByAPathWithAnAmpersand) {
  Frame().Build().settings.createNewTab = 1;
  ASSERT_TRUE(Frame().OpenModulesInNewWindow({"SNMP-TARGET-MIB"}));
  CMibFrame &window = OnlyWindow();
  ASSERT_EQ(window.Tabs()->count(), 3);
  const fs::path database = env_->Path("R&D <b>db/SNMPv2-MIB.smidb");
  fs::create_directories(database.parent_path());
  fs::copy_file(Registered("SNMPv2-MIB", false), database, fs::copy_options::overwrite_existing);
  ASSERT_EQ(window.AddModule("SNMPv2-MIB", database.string(), true), 1);
  ASSERT_EQ(window.Tabs()->count(), 4);
  // What the tab bar draws: "&&" as '&', a lone '&' marks the next letter.
  const QString caption = window.Tabs()->tabText(3);
  QString shown;
  for (qsizetype i = 0; i < caption.size(); ++i)
    if (caption[i] != '&')
      shown += caption[i];
    else if (i + 1 < caption.size() && caption[i + 1] == '&')
      shown += caption[++i];
  EXPECT_EQ(shown, QString::fromStdString(database.string()));
  EXPECT_EQ(window.AddModule("SNMPv2-MIB", database.string(), true), 1);
  EXPECT_EQ(window.Tabs()->count(), 4);
  ASSERT_EQ(window.RemoveModule(database.string(), true, true, false), 1);
  EXPECT_EQ(window.Tabs()->count(), 3);
}

TEST_F(MibWindow, NewTabPerModuleAndDatabaseFiles) {
  Frame().Build().settings.createNewTab = 1;
  ASSERT_TRUE(Frame().OpenModulesInNewWindow({"SNMP-TARGET-MIB"}));
  CMibFrame &window = OnlyWindow();
  ASSERT_EQ(window.Tabs()->count(), 3);
  EXPECT_EQ(window.Tabs()->tabText(2), "SNMP-TARGET-MIB");
  EXPECT_EQ(window.AddModule("SNMP-TARGET-MIB", {}, true), 1);
  EXPECT_EQ(window.Tabs()->count(), 3);

  // A database file: a tab and a row named by its path, loaded as "SmiFile:".
  const std::string database = Registered("SNMPv2-MIB", false);
  ASSERT_FALSE(database.empty());
  ASSERT_EQ(window.AddModule("SNMPv2-MIB", database, true), 1);
  ASSERT_TRUE(window.Refresh(false));
  ASSERT_EQ(window.Tabs()->count(), 4);
  EXPECT_EQ(window.Tabs()->tabText(3), QString::fromStdString(database));
  EXPECT_EQ(window.Tabs()->currentIndex(), 3);
  ASSERT_NE(window.FindLoadedModule(database), nullptr);
  EXPECT_EQ(window.FindLoadedModule(database)->LoadName(), "SmiFile:" + database);
  CMibModuleList &list = *window.GetModuleList();
  ASSERT_EQ(list.count(), 2);
  EXPECT_FALSE(list.CanStoreToGroup(false));
  // One row per module; a name differing only in letter case is another module.
  (void)list.AddModuleRow("SNMP-TARGET-MIB", {});
  EXPECT_EQ(list.count(), 2);
  (void)list.AddModuleRow("snmp-target-mib", {});
  EXPECT_EQ(list.count(), 3);
  list.RemoveModuleRow("snmp-target-mib");
  ASSERT_EQ(list.count(), 2);
  EXPECT_FALSE(list.findItems("SNMP-TARGET-MIB", Qt::MatchExactly).isEmpty());

  // A node of a per-module view has that module's definition only.
  auto *perModule = dynamic_cast<CMyArbor *>(window.Tabs()->widget(2));
  ASSERT_NE(perModule, nullptr);
  window.Tabs()->setCurrentIndex(2);
  const kx::qt::TreeItem item = FindItem(*perModule, "snmpTargetAddrTable");
  ASSERT_NE(item, kx::qt::kTreeNone);
  perModule->GetTreeCtrl()->SelectItem(item);
  QApplication::processEvents();
  EXPECT_EQ(window.GetPropertyView()->ModuleCombo()->count(), 1);
  EXPECT_FALSE(window.GetPropertyView()->ModuleCombo()->isEnabled());

  // Removing the file's module drops its tab and row; the name row stays.
  ASSERT_EQ(window.RemoveModule(database, true, true, false), 1);
  ASSERT_TRUE(window.Refresh(false));
  EXPECT_EQ(window.Tabs()->count(), 3);
  EXPECT_EQ(list.count(), 1);
  EXPECT_TRUE(list.CanStoreToGroup(false));
}

// Two database files whose paths differ only in letter case are two modules:
// each keeps its row and tab, and removing one takes away its own row, tab
// and tree branch only.
TEST_F(MibWindow, DatabaseFilesDifferingOnlyInCaseKeepTheirOwnRows) {
  Frame().Build().settings.createNewTab = 1;
  ASSERT_TRUE(Frame().OpenModulesInNewWindow({"SNMP-TARGET-MIB"}));
  CMibFrame &window = OnlyWindow();
  ASSERT_EQ(window.Tabs()->count(), 3);
  const fs::path upper = env_->Path("case/X.smidb");
  const fs::path lower = env_->Path("case/x.smidb");
  fs::create_directories(upper.parent_path());
  fs::copy_file(Registered("SNMPv2-MIB", false), upper, fs::copy_options::overwrite_existing);
  fs::copy_file(Registered("SNMP-FRAMEWORK-MIB", false), lower, fs::copy_options::overwrite_existing);
  ASSERT_EQ(window.AddModule("SNMPv2-MIB", upper.string(), true), 1);
  ASSERT_EQ(window.AddModule("SNMP-FRAMEWORK-MIB", lower.string(), true), 1);
  ASSERT_TRUE(window.Refresh(false));
  CMibModuleList &list = *window.GetModuleList();
  ASSERT_EQ(window.Tabs()->count(), 5);
  ASSERT_EQ(list.count(), 3);
  ASSERT_EQ(list.findItems(QString::fromStdString(upper.string()), Qt::MatchExactly).size(), 1);
  ASSERT_EQ(list.findItems(QString::fromStdString(lower.string()), Qt::MatchExactly).size(), 1);

  ASSERT_EQ(window.RemoveModule(lower.string(), true, true, false), 1);
  EXPECT_EQ(list.count(), 2);
  EXPECT_EQ(list.findItems(QString::fromStdString(upper.string()), Qt::MatchExactly).size(), 1);
  EXPECT_TRUE(list.findItems(QString::fromStdString(lower.string()), Qt::MatchExactly).isEmpty());
  ASSERT_TRUE(window.Refresh(false));
  EXPECT_EQ(list.count(), 2);
  EXPECT_EQ(window.Tabs()->count(), 4);
  EXPECT_EQ(window.Tabs()->tabText(3), QString::fromStdString(upper.string()));
  EXPECT_NE(window.FindLoadedModule(upper.string()), nullptr);
  EXPECT_EQ(window.FindLoadedModule(lower.string()), nullptr);
  auto *remaining = dynamic_cast<CMyArbor *>(window.Tabs()->widget(3));
  ASSERT_NE(remaining, nullptr);
  EXPECT_NE(FindItem(*remaining, "sysDescr"), kx::qt::kTreeNone);
  auto *all = dynamic_cast<CMyArbor *>(window.Tabs()->widget(1));
  ASSERT_NE(all, nullptr);
  EXPECT_NE(FindItem(*all, "sysDescr"), kx::qt::kTreeNone);
}

// A later start's "-v" that comes before the frame is made (a second start
// while a start-up message waits) opens its window once the start is done.
TEST_F(MibWindow, AHandOverBeforeTheFrameIsMadeIsCarriedOutAfterTheStart) {
  const std::string database = Registered("SNMP-TARGET-MIB", false);
  ASSERT_FALSE(database.empty());
  app_.reset();
  PumpUntil([] { return true; });
  (void)PrismMibReInit();
  app_ = std::make_unique<CAnvilGUIApp>();
  app_->OnHandOver(2, QString::fromStdString(database));
  CAnvilGUIApp::Options options;
  options.programFile = env_->Path("bin/loom").string();
  options.singleInstance = false;
  options.splash = false;
  ASSERT_TRUE(app_->InitInstance({}, options));
  QApplication::processEvents();
  ASSERT_EQ(Frame().MibWindows().size(), 1u);
  EXPECT_EQ(OnlyWindow().GetModuleList()->item(0)->text().toStdString(), database);
}

// A compiled database opened from the command line ("-v"), by a plain file
// argument (which opens nothing) and through File Open, whatever the case
// of its extension.
TEST_F(MibWindow, DatabaseFileOpensInMibTreeWindow) {
  const std::string database = Registered("SNMP-TARGET-MIB", false);
  ASSERT_FALSE(database.empty());
  const auto restart = [&](const QStringList &arguments) {
    app_.reset();
    PumpUntil([] { return true; });
    (void)PrismMibReInit();
    app_ = std::make_unique<CAnvilGUIApp>();
    CAnvilGUIApp::Options options;
    options.programFile = env_->Path("bin/loom").string();
    options.singleInstance = false;
    options.splash = false;
    ASSERT_TRUE(app_->InitInstance(arguments, options));
    QApplication::processEvents();
  };
  const auto expectShown = [&](CMibFrame &window, const std::string &file) {
    ASSERT_EQ(window.GetModuleList()->count(), 1);
    EXPECT_EQ(window.GetModuleList()->item(0)->text().toStdString(), file);
    ASSERT_NE(window.FindLoadedModule(file), nullptr);
    EXPECT_EQ(window.FindLoadedModule(file)->LoadName(), "SmiFile:" + file);
    EXPECT_EQ(window.FindLoadedModule(file)->Name(), "SNMP-TARGET-MIB");
    EXPECT_TRUE(window.FindLoadedModule(file)->inTree);
    EXPECT_GT(window.GetTreeView()->GetNodeCount(), 10u);
    window.Tabs()->setCurrentIndex(1);
    EXPECT_NE(FindItem(*window.GetTreeView(), "snmpTargetAddrTable"), kx::qt::kTreeNone);
  };

  restart({"-v", QString::fromStdString(database)});
  ASSERT_EQ(Frame().MibWindows().size(), 1u);
  expectShown(OnlyWindow(), database);

  // A file without a switch is parsed but opens nothing.
  restart({QString::fromStdString(database)});
  EXPECT_TRUE(Frame().MibWindows().empty());
  EXPECT_EQ(Frame().ActiveSourceView(), nullptr);

  // File Open with an upper-case extension; the folder is remembered.
  const fs::path copy = env_->Path("open/TARGET.SMIDB");
  fs::create_directories(copy.parent_path());
  fs::copy_file(database, copy, fs::copy_options::overwrite_existing);
  kxtest::WhenModalShown([copy](QWidget *window) {
    auto *files = qobject_cast<QFileDialog *>(window);
    ASSERT_TRUE(files);
    kxtest::TypeFileName(files, QString::fromStdString(copy.string()));
    QMetaObject::invokeMethod(files, "accept");
  });
  app_->OnFileOpen();
  ASSERT_EQ(Frame().MibWindows().size(), 1u);
  expectShown(OnlyWindow(), copy.string());
  EXPECT_EQ(app_->GetProfileString("Settings", "Open Path").toStdString(), copy.parent_path().string());

  // A later start's "-v" handed over opens another window.
  app_->OnHandOver(2, QString::fromStdString(database));
  ASSERT_EQ(Frame().MibWindows().size(), 2u);
  expectShown(*Frame().MibWindows().front(), database);

  // A file that is no database leaves no window behind and says so.
  const fs::path bogus = env_->Path("open/BOGUS.smidb");
  std::ofstream(bogus) << "not a database\n";
  auto told = std::make_shared<QString>();
  kxtest::WhenModalShown([told](QWidget *box) {
    for (QLabel *label : box->findChildren<QLabel *>()) *told += label->text();
    if (auto *dialog = qobject_cast<QDialog *>(box)) dialog->accept();
  });
  EXPECT_FALSE(app_->OpenDatabaseDocument(QString::fromStdString(bogus.string())));
  PumpUntil([] { return false; }, 50);
  EXPECT_EQ(Frame().MibWindows().size(), 2u);
  EXPECT_TRUE(told->contains(
      QStringLiteral("Unable to open the file %1.").arg(QString::fromStdString(bogus.string()))))
      << told->toStdString();
}

// A tree printout carries syntax, OID, type, access and status exactly as
// the group print settings stand when it is printed, also in a window opened
// before they changed.
TEST_F(MibWindow, TreePrintoutFollowsGroupPrintSettings) {
  ASSERT_TRUE(Frame().OpenModulesInNewWindow({"SNMP-TARGET-MIB"}));
  CMyArbor &tree = *OnlyWindow().GetTreeView();
  const kx::qt::TreeItem item = FindItem(tree, "snmpTargetAddrTAddress");
  ASSERT_NE(item, kx::qt::kTreeNone);
  tree.GetTreeCtrl()->expandAll();
  QApplication::processEvents();
  CBuildSettings &settings = Frame().Build().settings;
  // The printed line of the node, blanks squeezed.
  const auto printed = [&](int index) {
    const fs::path pdf = env_->Path("tree" + std::to_string(index) + ".pdf");
    EXPECT_TRUE(tree.PrintToPdf(QString::fromStdString(pdf.string()),
                                QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF())));
    const std::string text = kxtest::RunProgram({"/usr/bin/pdftotext", "-raw", pdf.string(), "-"}).text;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
      if (line.find("snmpTargetAddrTAddress") != std::string::npos) return line;
    return "(not printed) " + text;
  };
  // Print syntax, syntax type, OID, object type, access, status.
  int CBuildSettings::*const fields[] = {
      &CBuildSettings::printGroupSyntax, &CBuildSettings::printGroupSyntaxType,
      &CBuildSettings::printGroupOid,    &CBuildSettings::printGroupObjectType,
      &CBuildSettings::printGroupAccess, &CBuildSettings::printGroupStatus};
  const std::pair<std::array<int, 6>, const char *> cases[] = {
      {{0, 0, 0, 0, 0, 0}, "snmpTargetAddrTAddress"},
      {{1, 0, 1, 1, 1, 1},
       "snmpTargetAddrTAddress (OBJECT-TYPE, 1.3.6.1.6.3.12.1.2.1.3, OCTET STRING, current, read-create)"},
      {{1, 1, 0, 0, 0, 0}, "snmpTargetAddrTAddress (TAddress)"},
      // Without "Print syntax" the radio does not count.
      {{0, 1, 1, 0, 0, 1}, "snmpTargetAddrTAddress (1.3.6.1.6.3.12.1.2.1.3, current)"},
      {{0, 0, 0, 1, 1, 0}, "snmpTargetAddrTAddress (OBJECT-TYPE, read-create)"},
  };
  int index = 0;
  for (const auto &[values, line] : cases) {
    for (size_t i = 0; i < values.size(); ++i) settings.*fields[i] = values[i];
    EXPECT_EQ(printed(index++), line);
  }

  // Ticked on the preferences' "MIB Group" page and taken with OK.
  settings.printGroupObjectType = settings.printGroupAccess = 0;
  kxtest::WhenModalShown([](QWidget *window) {
    auto *sheet = dynamic_cast<COptionsDlg *>(window);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->SetActivePage(2));
    QWidget *page = sheet->GetPage(2);
    for (int id : {1001, 1113, 1119}) Control<QCheckBox>(page, id)->click();
    Control<QRadioButton>(page, 1116)->click();
    sheet->Button(kx::qt::IDOK)->click();
  });
  Frame().UpdateCommands();
  ASSERT_TRUE(Frame().ExecuteCommand(ID_PREFERENCES));
  EXPECT_EQ(printed(index), "snmpTargetAddrTAddress (1.3.6.1.6.3.12.1.2.1.3, TAddress, read-create)");
}

TEST_F(MibWindow, AddToWindowTakesModulesAndGroupsFrontMostFirst) {
  ASSERT_TRUE(Frame().OpenModulesInNewWindow({"SNMPv2-MIB"}));
  ASSERT_TRUE(Frame().OpenModulesInNewWindow({"SNMP-FRAMEWORK-MIB"}));
  std::vector<CMibFrame *> windows = Frame().MibWindows();
  ASSERT_EQ(windows.size(), 2u);
  CMibFrame *second = windows.front();
  EXPECT_EQ(second->GetModuleList()->item(0)->text(), "SNMP-FRAMEWORK-MIB");
  ASSERT_TRUE(Frame().AddModulesToWindow(1, {"SNMP-TARGET-MIB", "SNMP-USER-BASED-SM-MIB", "SNMP-MPD-MIB"}));
  CMibFrame *first = Frame().MibWindows().front();
  EXPECT_NE(first, second);
  EXPECT_EQ(first->GetModuleList()->count(), 4);
  EXPECT_FALSE(Frame().AddModulesToWindow(2, {"SNMPv2-MIB"}));

  kx::CListOfModuleGroups &groups = Frame().ModuleBar().GroupView().Groups();
  ASSERT_EQ(groups.NewGroup("Engine", {"SNMP-FRAMEWORK-MIB", "SNMP-TARGET-MIB"}), kx::GroupChange::Done);
  ASSERT_TRUE(Frame().OpenGroupInNewWindow("Engine"));
  CMibFrame *grouped = Frame().MibWindows().front();
  EXPECT_EQ(grouped->GetModuleList()->count(), 2);
  EXPECT_EQ(grouped->AddGroup("No such group"), 0);
  // A group stops at a module that cannot be added, and says which one.
  ASSERT_EQ(groups.NewGroup("Stale", {"SNMPv2-MIB", "NO-SUCH-MIB", "SNMP-MPD-MIB"}), kx::GroupChange::Done);
  auto stale = std::make_shared<QString>();
  kxtest::WhenModalShown([stale](QWidget *box) {
    for (QLabel *label : box->findChildren<QLabel *>()) *stale += label->text();
    if (auto *dialog = qobject_cast<QDialog *>(box)) dialog->accept();
  });
  EXPECT_FALSE(Frame().OpenGroupInNewWindow("Stale"));
  EXPECT_EQ(Frame().MibWindows().front()->GetModuleList()->count(), 1);
  EXPECT_TRUE(stale->contains(QStringLiteral("NO-SUCH-MIB")) && stale->contains(QStringLiteral("Stale")))
      << stale->toStdString();
  // A group named in another code page (Latin-1 bytes) opens by the name
  // the group view shows for it.
  ASSERT_EQ(groups.NewGroup("R\xe9seau", {"SNMP-FRAMEWORK-MIB"}), kx::GroupChange::Done);
  ASSERT_TRUE(Frame().OpenGroupInNewWindow(QString::fromStdString("R\xe9seau")));
  EXPECT_EQ(Frame().MibWindows().front()->GetModuleList()->count(), 1);
}

// Answers every "Source file changed" question from a script (No once it
// runs out) and closes any other box, recording what each one said.
class BoxAnswers {
 public:
  explicit BoxAnswers(std::vector<int> answers) : answers_(std::move(answers)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget *modal = QApplication::activeModalWidget();
      if (!modal || !modal->isVisible()) return;
      if (auto *four = dynamic_cast<CMessageBoxEx *>(modal)) {
        asked.push_back(four->windowTitle() + "|" + four->Question()->text());
        const int answer = next_ < answers_.size() ? answers_[next_++] : int(CMessageBoxEx::kNo);
        four->Button(answer)->click();
      } else {
        QString text;
        for (const QLabel *label : modal->findChildren<QLabel *>()) text += label->text();
        shown.push_back(modal->windowTitle() + "|" + text);
        modal->close();
      }
    });
    timer_.start(10);
  }
  std::vector<QString> asked, shown;

 private:
  QTimer timer_;
  std::vector<int> answers_;
  size_t next_ = 0;
};

uLong ZlibCrc(const fs::path &file) {
  const std::string bytes = loomtest::ReadFile(file);
  return crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(bytes.data()),
               static_cast<uInt>(bytes.size()));
}

LONG StoredCrc(const char *module) {
  LONG stored = -1;
  if (!VltGetModuleInt(module, VLT_MODULE_CHECKSUM, &stored)) ADD_FAILURE() << module << " not loaded";
  return stored;
}

TEST_F(MibWindow, ChangedSourcesAskOnFocusAndRecompileWhatWasAccepted) {
  const fs::path a = Registered("CHECK-A-MIB", true), b = Registered("CHECK-B-MIB", true),
                 c = Registered("CHECK-C-MIB", true);
  ASSERT_FALSE(a.empty());
  ASSERT_TRUE(Frame().OpenModulesInNewWindow({"CHECK-A-MIB", "CHECK-B-MIB", "CHECK-C-MIB"}));
  CMibFrame &window = OnlyWindow();
  // The database keeps zlib's CRC-32 of its source; unchanged sources ask nothing.
  EXPECT_EQ(static_cast<uLong>(static_cast<uint32_t>(StoredCrc("CHECK-A-MIB"))), ZlibCrc(a));
  {
    BoxAnswers boxes({});
    ASSERT_TRUE(PumpUntil([&] { return !window.IsSourceCheckPending(); }));
    EXPECT_TRUE(window.CheckSources().empty());
    EXPECT_TRUE(boxes.asked.empty() && boxes.shown.empty());
  }

  // One byte changed in each source; the window asks when it gains the focus.
  for (const fs::path &source : {a, b, c}) {
    std::string text = loomtest::ReadFile(source);
    text.back() = ' ';
    std::ofstream(source, std::ios::binary) << text;
  }
  ASSERT_TRUE(Frame().OpenModulesInNewWindow({"SNMPv2-MIB"}));
  ASSERT_NE(Frame().MibWindows().front(), &window);
  ASSERT_TRUE(PumpUntil([&] { return !Frame().MibWindows().front()->IsSourceCheckPending(); }));
  BoxAnswers boxes({CMessageBoxEx::kYes, CMessageBoxEx::kNoToAll});
  Frame().MDIActivate(&window);
  EXPECT_TRUE(window.IsSourceCheckPending());
  ASSERT_TRUE(PumpUntil([&] { return boxes.asked.size() == 2 && !window.IsSourceCheckPending(); }));
  const QString question =
      "Source file changed|The MIB module source file %1 has been modified since the last compilation. This "
      "SMIDB file is not up to date. Do you want to recompile the source MIB file now?";
  EXPECT_EQ(boxes.asked[0], question.arg(QString::fromStdString(a.string())));
  EXPECT_EQ(boxes.asked[1], question.arg(QString::fromStdString(b.string())));
  // No to all stopped the walk before C; A, accepted before, is recompiled.
  EXPECT_TRUE(Frame().Build().Jobs().IsSourceKnown(a.string()));
  EXPECT_FALSE(Frame().Build().Jobs().IsSourceKnown(b.string()));
  EXPECT_FALSE(Frame().Build().Jobs().IsSourceKnown(c.string()));
  ASSERT_TRUE(PumpUntil([&] { return Frame().IsReady() && !Frame().Build().Jobs().IsRunning(); }, 120000));
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.size();
  const std::string output = Frame().OutputView().toPlainText().toStdString();
  EXPECT_NE(output.find("Compiling \"" + a.string() + "\"."), std::string::npos) << output;
  EXPECT_NE(output.find("Compiled OK."), std::string::npos) << output;
  EXPECT_EQ(output.find("Compiling \"" + b.string()), std::string::npos);

  // A check of a window behind another brings it to the front without a
  // second check of its own.
  CMibFrame *other = nullptr;
  for (CMibFrame *w : Frame().MibWindows())
    if (w != &window) other = w;
  Frame().MDIActivate(other);
  ASSERT_TRUE(PumpUntil([&] { return !other->IsSourceCheckPending(); }));
  (void)window.CheckSources();
  const size_t asked = boxes.asked.size();
  EXPECT_GT(asked, 2u) << "B and C are still changed";
  EXPECT_EQ(Frame().MDIGetActive(), &window);
  (void)PumpUntil([] { return false; }, 300);
  EXPECT_FALSE(window.IsSourceCheckPending());
  EXPECT_EQ(boxes.asked.size(), asked);
  ASSERT_TRUE(PumpUntil([&] { return Frame().IsReady() && !Frame().Build().Jobs().IsRunning(); }, 120000));

  // Switched off, nothing is checked.
  Frame().Build().settings.detectSmidbChange = 0;
  EXPECT_TRUE(window.CheckSources().empty());
  EXPECT_EQ(boxes.asked.size(), asked);
  Frame().Build().settings.detectSmidbChange = 1;
}

// A recompile accepted while another compile runs waits its turn: the
// running compile's output stays in the Output window.
TEST_F(MibWindow, ARecompileAcceptedDuringACompileKeepsItsOutput) {
  const fs::path a = Registered("CHECK-A-MIB", true);
  ASSERT_FALSE(a.empty());
  const std::string original = loomtest::ReadFile(a);
  CBuildSettings &settings = Frame().Build().settings;
  const std::string compiler = settings.compilerPath;
  const fs::path slow = env_->Path("bin/slow-compiler");
  std::ofstream(slow) << "#!/bin/sh\necho \"first run line\"\nexec sleep 60\n";
  fs::permissions(slow, fs::perms::owner_all);
  settings.compilerPath = slow.string();
  CMibFrame *opened = nullptr;
  {
    // The window's own checks on opening and activation are declined here:
    // an earlier test may have left CHECK-A-MIB's source changed.
    BoxAnswers declined({});
    ASSERT_TRUE(Frame().OpenModulesInNewWindow({"CHECK-A-MIB"}));
    opened = &OnlyWindow();
    ASSERT_TRUE(PumpUntil([&] { return !opened->IsSourceCheckPending(); }));
    ASSERT_TRUE(Frame().CompileFile(QString::fromStdString(env_->Path("src/CHECK-B-MIB.mib").string())));
    ASSERT_TRUE(PumpUntil([&] { return Frame().OutputView().toPlainText().contains("first run line"); }));
    ASSERT_TRUE(PumpUntil([&] { return !opened->IsSourceCheckPending(); }));
  }
  CMibFrame &window = *opened;

  // The source changes while the compile runs.
  std::ofstream(a, std::ios::binary) << original << "\n";
  BoxAnswers boxes({CMessageBoxEx::kYes});
  EXPECT_EQ(window.CheckSources(), std::vector<std::string>{a.string()});
  EXPECT_EQ(boxes.asked.size(), 1u);
  EXPECT_TRUE(Frame().Build().Jobs().IsSourceKnown(a.string()));
  EXPECT_TRUE(Frame().OutputView().toPlainText().contains("first run line"));
  EXPECT_FALSE(Frame().IsReady());

  Frame().Build().StopCompiler();
  ASSERT_TRUE(PumpUntil([&] { return !Frame().Build().IsCompilerRunning(); }));
  settings.compilerPath = compiler;
  std::ofstream(a, std::ios::binary) << original;
}

// A recompile vouches for the source as it was compiled, not for later
// edits: a source changed again after its recompile is asked about again.
TEST_F(MibWindow, ASourceChangedAgainAfterItsRecompileIsAskedAgain) {
  const fs::path a = Registered("CHECK-A-MIB", true), database = Registered("CHECK-A-MIB", false);
  ASSERT_FALSE(a.empty());
  const std::string original = loomtest::ReadFile(a), originalDatabase = loomtest::ReadFile(database);
  CMibFrame *opened = nullptr;
  {
    BoxAnswers declined({});
    ASSERT_TRUE(Frame().OpenModulesInNewWindow({"CHECK-A-MIB"}));
    opened = &OnlyWindow();
    ASSERT_TRUE(PumpUntil([&] { return !opened->IsSourceCheckPending(); }));
  }
  CMibFrame &window = *opened;

  std::ofstream(a, std::ios::binary) << original << "\n";
  {
    BoxAnswers boxes({CMessageBoxEx::kYes});
    EXPECT_EQ(window.CheckSources(), std::vector<std::string>{a.string()});
    ASSERT_TRUE(PumpUntil([&] { return Frame().IsReady() && !Frame().Build().Jobs().IsRunning(); }, 120000));
    EXPECT_NE(Frame().OutputView().toPlainText().indexOf("Compiled OK."), -1);
    // Saved as the save dialog saves it; the window shows the new database.
    const loom::COutputDatabase *compiled = Frame().Build().Jobs().Databases().FindByName("CHECK-A-MIB");
    ASSERT_TRUE(compiled && compiled->Path());
    Frame().RemoveFromMibWindows("CHECK-A-MIB");
    ASSERT_EQ(Frame().SaveModuleDatabase("CHECK-A-MIB", *compiled->Path(), database.string()), 0);
    Frame().ForgetCompiledDatabaseInMibWindows("CHECK-A-MIB", *compiled->Path());
    Frame().RefreshMibWindows(false);
    ASSERT_TRUE(PumpUntil([&] { return !window.IsSourceCheckPending(); }));
    EXPECT_EQ(static_cast<uLong>(static_cast<uint32_t>(StoredCrc("CHECK-A-MIB"))), ZlibCrc(a));
    // Compiled from the source as it is: not asked again.
    EXPECT_TRUE(window.CheckSources().empty());
    EXPECT_EQ(boxes.asked.size(), 1u);
  }

  std::ofstream(a, std::ios::binary) << original << "\n\n";
  BoxAnswers boxes({CMessageBoxEx::kNo});
  EXPECT_TRUE(window.CheckSources().empty());
  ASSERT_EQ(boxes.asked.size(), 1u);
  EXPECT_TRUE(boxes.asked[0].contains(QString::fromStdString(a.string())));
  // The source and its database as they were, for the tests that follow.
  Frame().RemoveFromMibWindows("CHECK-A-MIB");
  std::ofstream(a, std::ios::binary) << original;
  std::ofstream(database, std::ios::binary) << originalDatabase;
  Frame().RefreshMibWindows(false);
}

TEST_F(MibWindow, UnreadableSourcesAreNeitherRecompiledNorTakenAsUnchanged) {
  const fs::path b = Registered("CHECK-B-MIB", true), c = Registered("CHECK-C-MIB", true);
  ASSERT_FALSE(b.empty());
  ASSERT_FALSE(c.empty());
  CMibFrame *opened = nullptr;
  {
    // Sources an earlier test changed are asked about and kept.
    BoxAnswers boxes({});
    ASSERT_TRUE(Frame().OpenModulesInNewWindow({"CHECK-B-MIB", "CHECK-C-MIB"}));
    opened = &OnlyWindow();
    ASSERT_TRUE(PumpUntil([&] { return !opened->IsSourceCheckPending(); }));
  }
  CMibFrame &window = *opened;
  // B's source is gone; a folder stands where C's was, so its read fails.
  const std::string keptB = loomtest::ReadFile(b), kept = loomtest::ReadFile(c);
  fs::remove(b);
  fs::remove(c);
  fs::create_directory(c);
  {
    BoxAnswers boxes({CMessageBoxEx::kYesToAll});
    EXPECT_TRUE(window.CheckSources().empty());
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_EQ(Frame().Build().Jobs().JobCount(), 0);
    ASSERT_TRUE(PumpUntil([&] { return boxes.shown.size() == 2; }));
    const QString said =
        "Source file changed|The MIB module source file %1 cannot be read to its end, so whether "
        "it changed since the last compilation is not known. It is not recompiled.";
    EXPECT_EQ(boxes.shown[0].toStdString(), said.arg(QString::fromStdString(b.string())).toStdString());
    EXPECT_EQ(boxes.shown[1].toStdString(), said.arg(QString::fromStdString(c.string())).toStdString());
    // Said once while they stay unreadable.
    EXPECT_TRUE(window.CheckSources().empty());
    QApplication::processEvents();
    EXPECT_EQ(boxes.shown.size(), 2u);
  }
  // Readable again and changed: asked as any other.
  fs::remove(c);
  std::ofstream(c, std::ios::binary) << kept << "\n";
  BoxAnswers boxes({CMessageBoxEx::kNo});
  EXPECT_TRUE(window.CheckSources().empty());
  ASSERT_EQ(boxes.asked.size(), 1u);
  EXPECT_TRUE(boxes.asked[0].contains(QString::fromStdString(c.string())));
  // The sources as they were, for the tests that follow.
  std::ofstream(b, std::ios::binary) << keptB;
  std::ofstream(c, std::ios::binary) << kept;
}

// The texts of a menu's items with "-" for a disabled one and "+" for a
// checked one.
QStringList MenuItems(QMenu &menu) {
  QStringList items;
  for (QAction *action : menu.actions())
    if (!action->isSeparator())
      items << (action->isEnabled() ? "" : "-") + QString(action->isChecked() ? "+" : "") + action->text();
  return items;
}

QAction *MenuItem(QMenu &menu, const QString &text) {
  for (QAction *action : menu.actions())
    if (action->text() == text) return action;
  ADD_FAILURE() << text.toStdString();
  return nullptr;
}

// Drops DATA on WIDGET's viewport as the drag machinery would.
bool DropOn(QWidget *viewport, const QMimeData *data) {
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &drop);
  return drop.isAccepted();
}

// Drag data of one kind with the given items, as no view of the program makes it.
std::unique_ptr<QMimeData> DragData(int kind, uint64_t item) {
  kx::ui::CDragObject drag;
  EXPECT_TRUE(drag.Create(kind, 0, 0, nullptr));
  EXPECT_TRUE(drag.AddItem(item, 0));
  return kx::ui::CDragObject::MakeMimeData(drag.Detach());
}

QStringList Rows(const QListWidget &list) {
  QStringList rows;
  for (int i = 0; i < list.count(); ++i) rows << list.item(i)->text();
  return rows;
}

TEST_F(MibWindow, ModuleListTakesDropsAndRemovesStoresAndShowsItsModules) {
  ASSERT_TRUE(Frame().OpenModulesInNewWindow({"SNMPv2-MIB"}));
  CMibFrame &window = OnlyWindow();
  CMibModuleList &list = *window.GetModuleList();

  // Three registered modules dropped on the list are all added.
  CModuleList &registered = Frame().ModuleBar().ModuleList();
  std::vector<int> rows;
  for (const char *name : {"SNMP-FRAMEWORK-MIB", "SNMP-TARGET-MIB", "SNMP-MPD-MIB"})
    rows.push_back(registered.Rows().RowOf(name, Qt::CaseSensitive));
  registered.SelectRows(rows);
  ASSERT_TRUE(DropOn(list.viewport(), registered.MakeDragData().get()));
  EXPECT_EQ(Rows(list), QStringList({"SNMP-FRAMEWORK-MIB", "SNMP-MPD-MIB", "SNMP-TARGET-MIB", "SNMPv2-MIB"}));
  EXPECT_EQ(window.GetLoadedModuleCount(), 4);

  // A row that is not in the registered list, or a group item that is no
  // group, adds nothing.
  EXPECT_EQ(list.Drop(DragData(kDragModules, 100000).get()), 0);
  kx::CListOfModuleGroups &groups = Frame().ModuleBar().GroupView().Groups();
  ASSERT_EQ(groups.NewGroup("Pair", {"SNMP-USER-BASED-SM-MIB", "SNMPv2-MIB"}), kx::GroupChange::Done);
  CModuleGroupView &groupView = Frame().ModuleBar().GroupView();
  groupView.FillTree();
  ASSERT_FALSE(groupView.findItems("Pair", Qt::MatchExactly).isEmpty());
  QTreeWidgetItem *group = groupView.findItems("Pair", Qt::MatchExactly).front();
  ASSERT_GT(group->childCount(), 0);
  EXPECT_EQ(list.Drop(DragData(kDragGroup, reinterpret_cast<uint64_t>(group->child(0))).get()), 0);
  EXPECT_EQ(list.count(), 4);

  // A group dropped on the tree view is added as on the list.
  ASSERT_TRUE(DropOn(window.GetTreeView()->GetTreeCtrl()->viewport(), groupView.MakeDragData(group).get()));
  EXPECT_EQ(list.count(), 5);
  EXPECT_EQ(list.item(4)->text(), "SNMPv2-MIB");
  EXPECT_EQ(list.item(3)->text(), "SNMP-USER-BASED-SM-MIB");

  // Menus: nothing selected, then one row.
  list.clearSelection();
  EXPECT_EQ(MenuItems(*list.MakeContextMenu()),
            QStringList({"Store &All To Group", "&Select All", "Mib &Node Properties..."}));
  list.item(0)->setSelected(true);
  EXPECT_EQ(list.CurrentRow(), 0);
  EXPECT_EQ(MenuItems(*list.MakeContextMenu()),
            QStringList({"&Remove module", "Store S&elected To Group", "Store &All To Group", "&Select All",
                         "&Properties...", "Mib &Node Properties"}));

  // Properties show the registration read-only.
  auto shown = std::make_shared<QString>();
  kxtest::WhenModalShown([shown](QWidget *box) {
    if (auto *dialog = dynamic_cast<CModulePropertiesDlg *>(box)) *shown = dialog->identity;
    box->close();
  });
  MenuItem(*list.MakeContextMenu(), "&Properties...")->trigger();
  EXPECT_EQ(*shown, "SNMP-FRAMEWORK-MIB");

  // Store Selected and Store All take their rows.
  std::vector<std::string> stored;
  Frame().storeGroup = [&](const std::vector<std::string> &modules) {
    stored = modules;
    return true;
  };
  list.item(2)->setSelected(true);
  MenuItem(*list.MakeContextMenu(), "Store S&elected To Group")->trigger();
  EXPECT_EQ(stored, std::vector<std::string>({"SNMP-FRAMEWORK-MIB", "SNMP-TARGET-MIB"}));
  EXPECT_EQ(list.CurrentRow(), -1) << "two rows: no current module";
  list.OnStoreToGroup(true);
  EXPECT_EQ(stored.size(), 5u);

  // Select All selects every row at once; Remove takes the selected modules
  // out of the window.
  list.OnSelectAll();
  EXPECT_EQ(list.selectedItems().size(), 5);
  list.clearSelection();
  list.item(0)->setSelected(true);
  list.item(1)->setSelected(true);
  MenuItem(*list.MakeContextMenu(), "&Remove module")->trigger();
  EXPECT_EQ(Rows(list), QStringList({"SNMP-TARGET-MIB", "SNMP-USER-BASED-SM-MIB", "SNMPv2-MIB"}));
  EXPECT_EQ(window.GetLoadedModuleCount(), 3);
  EXPECT_EQ(window.GetTreeView()->GetModuleCount(), 3u);

  // A module from a database file: Store All is disabled.
  const std::string database = Registered("SNMP-MPD-MIB", false);
  ASSERT_EQ(window.AddModule("SNMP-MPD-MIB", database, false), 1);
  ASSERT_TRUE(window.Refresh(false));
  list.clearSelection();
  EXPECT_EQ(MenuItems(*list.MakeContextMenu()).front(), "-Store &All To Group");
}

// The pop-up menus of a MIB tree window say what their items do in status
// pane 0 while highlighted, also those only these menus carry (Go To
// Source, Mark multiple nodes), and "Ready" again once closed.
TEST_F(MibWindow, TreeAndModuleListMenusPromptInTheStatusBar) {
  CMibFrame &window = OnlyWindowOnItsTree("SNMP-FRAMEWORK-MIB");
  CMyArbor &tree = *window.GetTreeView();
  CMibModuleList &list = *window.GetModuleList();
  tree.GetTreeCtrl()->SelectItem(FindItem(tree, "snmpEngineID"));
  list.item(0)->setSelected(true);
  const struct {
    const char *where;
    std::function<std::unique_ptr<QMenu>()> open;
    const char *item;
    const char *prompt;
  } rows[] = {
      {"tree", [&] { return tree.MakeContextMenu(); }, "&Go To Source",
       "View SMI definition of selected node"},
      {"tree", [&] { return tree.MakeContextMenu(); }, "&Mark multiple nodes",
       "Marks the nodes that are defined in more than one loaded MIB modules"},
      {"tree", [&] { return tree.MakeContextMenu(); }, "&Find...", "Find the specified text"},
      {"tree", [&] { return tree.MakeContextMenu(); }, "Mib Node &Properties",
       "Show or hide MIB node properties panel"},
      {"module list", [&] { return list.MakeContextMenu(); }, "&Select All", "Select All"},
      {"module list", [&] { return list.MakeContextMenu(); }, "Mib &Node Properties",
       "Show or hide MIB node properties panel"},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(std::string(row.where) + ": " + row.item);
    std::unique_ptr<QMenu> menu = row.open();
    QAction *item = MenuItem(*menu, row.item);
    ASSERT_NE(item, nullptr);
    loomtest::ExpectPopUpPromptOf(Frame(), *menu, *item, row.prompt);
  }
}

// The menu bar's Modules > Add Module offers what the module list's pop-up
// offers: one item per open MIB tree window, front-most first, enabled while
// modules are selected; choosing one adds them to that window.
TEST_F(MibWindow, MenuBarAddModuleListsTheOpenWindowsAndAddsTheSelection) {
  QMenu *modules = nullptr;
  for (QAction *top : Frame().menuBar()->actions())
    if (top->text() == "&Modules") modules = top->menu();
  ASSERT_NE(modules, nullptr);
  QAction *addModule = MenuItem(*modules, "&Add Module");
  ASSERT_NE(addModule, nullptr);
  ASSERT_NE(addModule->menu(), nullptr);
  // Opens the Modules menu as the menu bar does and closes it again.
  const auto openModules = [&] {
    modules->popup(Frame().mapToGlobal(QPoint(60, 60)));
    ASSERT_TRUE(PumpUntil([&] { return modules->isVisible(); }, 5000));
    modules->close();
    ASSERT_TRUE(PumpUntil([&] { return !modules->isVisible(); }, 5000));
  };
  CModuleList &registered = Frame().ModuleBar().ModuleList();
  const auto select = [&](const QString &name) {
    const int row = registered.Rows().RowOf(name, Qt::CaseSensitive);
    ASSERT_GE(row, 0) << name.toStdString();
    registered.SelectRows({row});
  };

  // Nothing to add to yet.
  select("SNMP-TARGET-MIB");
  openModules();
  EXPECT_FALSE(addModule->isEnabled());
  EXPECT_TRUE(addModule->menu()->actions().isEmpty());

  ASSERT_TRUE(Frame().OpenModulesInNewWindow({"SNMPv2-MIB"}));
  ASSERT_TRUE(Frame().OpenModulesInNewWindow({"SNMP-FRAMEWORK-MIB"}));
  const std::vector<CMibFrame *> windows = Frame().MibWindows();
  ASSERT_EQ(windows.size(), 2u);
  const QStringList titles = Frame().MibWindowTitles();
  ASSERT_EQ(titles.size(), 2);

  // No module selected: the windows are there but nothing would go to them.
  registered.SelectRows({});
  openModules();
  EXPECT_FALSE(addModule->isEnabled());

  select("SNMP-TARGET-MIB");
  openModules();
  ASSERT_TRUE(addModule->isEnabled());
  EXPECT_EQ(MenuItems(*addModule->menu()), titles);
  // The same window items as the pop-up's, after its "New MIB Group".
  QStringList popUp = MenuItems(*MenuItem(*registered.MakeContextMenu(), "&Add Module")->menu());
  ASSERT_FALSE(popUp.isEmpty());
  EXPECT_EQ(popUp.takeFirst(), "New MIB Group");
  EXPECT_EQ(popUp, titles);

  // The second item is the window opened first.
  CMibFrame *older = windows.back();
  ASSERT_EQ(older->GetModuleList()->count(), 1);
  MenuItem(*addModule->menu(), titles[1])->trigger();
  ASSERT_TRUE(PumpUntil([&] { return older->GetModuleList()->count() == 2; }, 5000));
  EXPECT_EQ(older->GetModuleList()->findItems("SNMP-TARGET-MIB", Qt::MatchExactly).size(), 1);
  EXPECT_EQ(windows.front()->GetModuleList()->count(), 1);
}

TEST_F(MibWindow, TreeMenuExpandCollapseFindAndMultipleNodes) {
  CMibFrame &window = OnlyWindowOnItsTree("SNMP-FRAMEWORK-MIB");
  CMyArbor &tree = *window.GetTreeView();

  // Without an item: the menu's last four.
  tree.GetTreeCtrl()->SelectItem(kx::qt::kTreeNone);
  EXPECT_EQ(MenuItems(*tree.MakeContextMenu()),
            QStringList({"&Find...", "Find &Next", "+&Mark multiple nodes", "+Mib Node &Properties"}));

  // A leaf: neither Expand nor Collapse; Go To Source.
  tree.GetTreeCtrl()->SelectItem(FindItem(tree, "snmpEngineID"));
  EXPECT_EQ(MenuItems(*tree.MakeContextMenu()),
            QStringList({"-&Expand", "-&Collapse", "&Go To Source", "&Find...", "Find &Next",
                         "+&Mark multiple nodes", "+Mib Node &Properties"}));

  // A subtree of leaves: Expand while it is collapsed, Collapse while expanded.
  const kx::qt::TreeItem subtree = FindItem(tree, "snmpEngine");
  ASSERT_NE(subtree, kx::qt::kTreeNone);
  tree.GetTreeCtrl()->SelectItem(subtree);
  tree.GetTreeCtrl()->Expand(subtree, false);
  EXPECT_TRUE(tree.CanExpand());
  EXPECT_FALSE(tree.CanCollapse());
  ASSERT_TRUE(Frame().ExecuteCommand(kIdExpandTree));
  EXPECT_TRUE(tree.GetTreeCtrl()->IsExpanded(subtree));
  EXPECT_FALSE(tree.CanExpand());
  EXPECT_TRUE(tree.CanCollapse());
  ASSERT_TRUE(Frame().ExecuteCommand(kIdCollapseTree));
  EXPECT_FALSE(tree.GetTreeCtrl()->IsExpanded(subtree));
  EXPECT_FALSE(tree.CanCollapse());

  // The commands follow the active tab: on "Modules" Find is disabled.
  kx::qt::CommandUi find(kx::docview::ID_EDIT_FIND);
  kx::docview::UpdateRouted(Frame(), kx::docview::ID_EDIT_FIND, find);
  EXPECT_EQ(find.Enabled(), std::optional<bool>(true));
  window.Tabs()->setCurrentIndex(0);
  kx::docview::UpdateRouted(Frame(), kx::docview::ID_EDIT_FIND, find);
  EXPECT_EQ(find.Enabled(), std::optional<bool>(false));
  window.Tabs()->setCurrentIndex(1);

  // Find through its dialog, then Find Next goes on without it.
  tree.GetTreeCtrl()->SelectItem(FindItem(tree, "snmpFrameworkMIB"));
  kxtest::WhenModalShown([](QWidget *dialog) {
    auto *text = dialog->findChild<QComboBox *>();
    text->setCurrentText("snmpEngine");
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
      if (button->text() == "&Find") button->click();
    dialog->close();
  });
  ASSERT_TRUE(Frame().ExecuteCommand(kx::docview::ID_EDIT_FIND));
  EXPECT_EQ(CurrentText(tree), "snmpEngine");
  ASSERT_TRUE(Frame().ExecuteCommand(kIdFindNext));
  EXPECT_EQ(CurrentText(tree), "snmpEngineID");

  // Mark multiple nodes switches and is checked while on.
  const int marked = tree.IsMultiNodeDisplayed();
  ASSERT_TRUE(Frame().ExecuteCommand(kIdMarkMultipleNodes));
  EXPECT_NE(tree.IsMultiNodeDisplayed(), marked);
  kx::qt::CommandUi mark(kIdMarkMultipleNodes);
  kx::docview::UpdateRouted(Frame(), kIdMarkMultipleNodes, mark);
  EXPECT_EQ(mark.Checked(), std::optional<bool>(tree.IsMultiNodeDisplayed() != 0));

  // A module's own tab takes the commands while it is the active tab.
  window.SetCreateNewTab(true);
  ASSERT_EQ(window.AddModule("SNMP-TARGET-MIB", {}, true), 1);
  ASSERT_EQ(window.Tabs()->count(), 3);
  EXPECT_EQ(window.GetActiveView(), window.Tabs()->widget(2));
  window.Tabs()->setCurrentIndex(1);
  EXPECT_EQ(window.GetActiveView(), &tree);
}
}  // namespace

namespace {

// The tree printout's option bits from the group print settings.
TEST(TreePrintOptions, FollowTheGroupPrintSettings) {
  struct Case {
    loom::TreePrintSettings settings;
    DWORD bits;
  };
  const Case cases[] = {
      {{}, 0},
      {{true, 0, false, false, false, false}, ARBOR_PRINT_BASE_SYNTAX},
      {{true, 1, false, false, false, false}, ARBOR_PRINT_SYNTAX},
      {{false, 1, true, false, false, false}, ARBOR_PRINT_OID},
      {{true, 0, true, true, true, true}, 0x3E},
      {{false, 0, false, true, false, true}, ARBOR_PRINT_TYPE | ARBOR_PRINT_STATUS},
  };
  for (const Case &c : cases) EXPECT_EQ(loom::TreePrintOptions(c.settings), c.bits) << c.bits;
}

}  // namespace
