// The MIB group window offscreen in the real Atlas application, over modules
// that the real anvil compiled and registered: adding modules and database
// files, groups, the pane's toggle, dropped files, the module list's
// status panes, Delete, Store To Group and drops, finding tree items, Go To
// Source, and what closing a window gives back to the loader.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextLayout>
#include <QTreeWidget>
#include <QUrl>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "atlascommon/Dependence.h"
#include "atlascommon/ExportHelpers.h"
#include "atlasdocs/GroupPane.h"
#include "atlasdocs/MibGroupDoc.h"
#include "atlasdocs/MibGroupHtmlView.h"
#include "atlasdocs/MibGroupPropertyView.h"
#include "atlasdocs/MibGroupViews.h"
#include "atlasmodules/ModuleDrag.h"
#include "atlasmodules/ModuleList.h"
#include "atlasshell/AtlasApp.h"
#include "atlasshell/MainFrame.h"
#include "atlasshell/SmallDialogs.h"
#include "datafolders/data_file.h"
#include "datafolders/module_groups.h"
#include "dialog_driver.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/StatusBar.h"
#include "kxqt/MessagePump.h"
#include "kxqt/TreeModel.h"
#include "kxui/CommandMenu.h"
#include "kxui/DragObject.h"
#include "kxui/FlatTabCtrl.h"
#include "kxui/GroupNameDlg.h"
#include "kxui/SizeSplitterWnd.h"
#include "mibhelpers/VaultHlp.h"
#include "roster/roster.h"
#include "smidb_builder.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

namespace {

namespace fs = std::filesystem;
using namespace atlas;

// A type assignment named like SNMPv2-TC's textual convention, so that a
// search by name shows which list it looks at first.
constexpr char kHandModule[] =
    "HAND-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS enterprises FROM SNMPv2-SMI;\n"
    "DisplayString ::= OCTET STRING (SIZE (0..255))\n"
    "hand OBJECT IDENTIFIER ::= { enterprises 99961 }\n"
    "END\n";

// A second module that defines HAND-MIB's node under the same name and OID.
constexpr char kHandTwinModule[] =
    "HAND-TWIN-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS enterprises FROM SNMPv2-SMI;\n"
    "hand OBJECT IDENTIFIER ::= { enterprises 99961 }\n"
    "END\n";

// A module that takes HAND-MIB's type assignment DisplayString, while
// SNMPv2-MIB takes SNMPv2-TC's textual convention of that name.
constexpr char kHandUserModule[] =
    "HAND-USER-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS MODULE-IDENTITY, OBJECT-TYPE, enterprises FROM SNMPv2-SMI\n"
    "        DisplayString FROM HAND-MIB;\n"
    "handUser MODULE-IDENTITY LAST-UPDATED \"202601010000Z\" ORGANIZATION \"x\" CONTACT-INFO \"x\"\n"
    "    DESCRIPTION \"Uses a type of HAND-MIB.\" ::= { enterprises 99963 }\n"
    "handUserName OBJECT-TYPE SYNTAX DisplayString MAX-ACCESS read-only STATUS current\n"
    "    DESCRIPTION \"A name.\" ::= { handUser 1 }\n"
    "END\n";

// The application with the source windows recorded.
class GroupApp : public CAtlasApp {
 public:
  QString sourcePath;
  int sourceLine = -1;
  bool OpenSource(const QString &path, int line) override {
    sourcePath = path;
    sourceLine = line;
    return true;
  }
};

void ClickButton(QWidget *window, const QString &text) {
  for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
    if (button->text().remove('&') == text) return button->click();
  ADD_FAILURE() << "no button " << text.toStdString();
}

// Answers the next group-name dialog with NAME (empty: Cancel).
void AnswerGroupName(const QString &name) {
  kxtest::WhenModalShown([name](QWidget *window) {
    auto *dialog = dynamic_cast<kx::ui::CGroupNameDlg *>(window);
    ASSERT_NE(dialog, nullptr);
    if (name.isEmpty()) {
      dialog->reject();
      return;
    }
    dialog->NameBox()->setEditText(name);
    dialog->accept();
  });
}

class GroupWindow : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    env_ = new kxtest::TempEnvironment;
    const fs::path src = env_->Path("src");
    fs::create_directories(src);
    for (const std::string &folder : kxtest::MibCorpusFolders())
      for (const char *name : {"SNMPv2-SMI.mib", "SNMPv2-TC.mib", "SNMPv2-CONF.mib", "SNMPv2-MIB.mib",
                               "SNMP-FRAMEWORK-MIB.mib", "SNMP-TARGET-MIB.mib"})
        if (fs::exists(fs::path(folder) / name))
          fs::copy_file(fs::path(folder) / name, src / name, fs::copy_options::skip_existing);
    std::ofstream(src / "HAND-MIB.mib") << kHandModule;
    std::ofstream(src / "HAND-USER-MIB.mib") << kHandUserModule;
    std::ofstream(src / "HAND-TWIN-MIB.mib") << kHandTwinModule;
    output_ = new std::string(
        kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), src, env_->Path("db")));
  }
  static void TearDownTestSuite() {
    VltUnloadAllModules();
    delete output_;
    delete env_;
  }
  void SetUp() override {
    ASSERT_TRUE(fs::exists(env_->Path("db/SNMPv2-MIB.smidb"))) << *output_;
    pump_ = std::make_unique<kx::qt::MessagePump>();
    // The registrations as the registered-module list reads them.
    (void)PrismMibInit();
    (void)PrismMibReInit();
    app_ = std::make_unique<GroupApp>();
    CAtlasApp::Options options;
    options.programFile = QString::fromStdString(env_->Path("bin/atlas").string());
    options.show = false;
    options.copyTemplate = [](int *code) {
      *code = 1;
      return 1;
    };
    ASSERT_TRUE(app_->InitInstance({}, options));
    Frame().resize(1000, 700);
    GroupHost() = GroupWindowHost();
    // Each test starts without stored groups.
    fs::remove(env_->Path("shared/SMI Modules/Groups/groups.ini"));
  }
  void TearDown() override {
    app_.reset();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pump_.reset();
    GroupHost() = GroupWindowHost();
    EXPECT_EQ(CVaultHlp::Instance().Count(), 0u) << "a closed window keeps a module";
    EXPECT_EQ(CArborView::Static_GetListCount(), 0);
    PrismMibDestroy();
  }

  CMainFrame &Frame() { return *app_->Frame(); }
  // The group of a new window with MODULES.
  CMibGroupDoc &Open(const QStringList &modules, bool isFile = false) {
    EXPECT_TRUE(app_->OpenNewGroup(modules, isFile));
    auto *frame = dynamic_cast<CMibGroupChildFrame *>(Frame().MDIGetActive());
    EXPECT_NE(frame, nullptr);
    return *dynamic_cast<CMibGroupDoc *>(frame->GetActiveDocument());
  }
  static CMibGroupChildFrame &Window(CMibGroupDoc &doc) { return *doc.GetChildFrame(); }
  // A group window of the modules with its MIB tree in front and sysDescr
  // selected: its tree and its property pane.
  struct TreeAndPane {
    CMibGroupChildFrame *window = nullptr;
    CMibGroupTreeView *tree = nullptr;
    CMibGroupPropertyView *pane = nullptr;
    std::string Selected() const { return tree->ItemText(tree->GetTreeCtrl()->CurrentItem()).toStdString(); }
  };
  TreeAndPane OpenOnSysDescr(const QStringList &modules) {
    CMibGroupDoc &doc = Open(modules);
    TreeAndPane parts;
    parts.window = &Window(doc);
    parts.window->SelectTab(1);
    parts.tree = doc.GetTreeView();
    parts.tree->SelectItem(parts.tree->FindItem(QStringLiteral("1.3.6.1.2.1.1.1"), false));
    parts.pane = dynamic_cast<CMibGroupPropertyView *>(parts.window->GetPropertyPane()->Widget());
    return parts;
  }
  static QStringList Items(CMibGroupDoc &doc) {
    QStringList items;
    QTreeWidget *list = doc.GetModuleList()->List();
    for (int i = 0; i < list->topLevelItemCount(); ++i) items << list->topLevelItem(i)->text(0);
    return items;
  }
  static int Uses(const std::string &text, bool isFile) {
    const CVaultModule *record = CVaultHlp::Instance().FindModule(text, nullptr, isFile);
    return record ? record->useCount : 0;
  }
  static bool InVault(const char *module) {
    LONG value = 0;
    return VltGetModuleInt(module, VLT_MODULE_CHECKSUM, &value) != 0;
  }
  static std::string Db(const char *module) { return env_->Path(std::string("db/") + module + ".smidb").string(); }
  static QString PaneText(CMibGroupChildFrame &window) {
    QWidget *pane = window.GetPropertyPane()->Widget();
    auto *browser = dynamic_cast<QTextBrowser *>(pane);
    if (!browser) browser = pane->findChild<QTextBrowser *>();
    return browser ? browser->toPlainText() : QString();
  }
  static void Select(QTreeWidget *list, const QList<int> &rows) {
    list->clearSelection();
    for (int row : rows) list->topLevelItem(row)->setSelected(true);
  }
  bool Update(kx::docview::CommandTarget &target, int id, bool *checked = nullptr) {
    kx::qt::CommandUi ui(id);
    kx::docview::UpdateRouted(target, id, ui);
    if (checked) *checked = ui.Checked().value_or(false);
    return ui.Enabled().value_or(false);
  }
  QString StatusPane(int index) { return Frame().GetStatusBar()->GetPaneText(index); }

  static kxtest::TempEnvironment *env_;
  static std::string *output_;
  std::unique_ptr<kx::qt::MessagePump> pump_;
  std::unique_ptr<GroupApp> app_;
};
kxtest::TempEnvironment *GroupWindow::env_ = nullptr;
std::string *GroupWindow::output_ = nullptr;

TEST_F(GroupWindow, AddingNamesAndFilesKeepsOneItemAndOneLoaderUse) {
  CMibGroupDoc &doc = Open({"SNMPv2-MIB"});
  EXPECT_EQ(doc.GetTitle(), "MIB Group1");
  EXPECT_EQ(Items(doc), QStringList{"SNMPv2-MIB"});
  EXPECT_EQ(Uses("SNMPv2-MIB", false), 1);

  // A listed name again changes nothing and succeeds.
  EXPECT_EQ(doc.AddModule("SNMPv2-MIB", false, true), 1);
  EXPECT_EQ(Items(doc), QStringList{"SNMPv2-MIB"});
  EXPECT_EQ(Uses("SNMPv2-MIB", false), 1);

  // The same database file twice: one item, and the second use given back.
  const std::string file = Db("SNMP-FRAMEWORK-MIB");
  EXPECT_EQ(doc.AddModule(file, true, true), 1);
  EXPECT_EQ(doc.AddModule(file, true, true), 1);
  EXPECT_EQ(Items(doc), (QStringList{"SNMPv2-MIB", "SNMP-FRAMEWORK-MIB"}));
  EXPECT_EQ(Uses(file, true), 1);
  EXPECT_EQ(doc.GetModuleList()->LoadNameAt(1), "SmiFile:" + file);

  EXPECT_EQ(doc.AddModule("NO-SUCH-MIB", false, true), 0);
  EXPECT_EQ(doc.AddModule("", false, true), 0);
  EXPECT_EQ(Items(doc).size(), 2);
  EXPECT_EQ(doc.FindModuleItem("SNMP-FRAMEWORK-MIB"), 1);
  EXPECT_EQ(doc.FindModuleItem("snmp-framework-mib"), -1);

  // Save is never offered.
  EXPECT_FALSE(Update(Window(doc), kx::docview::ID_FILE_SAVE));
}

TEST_F(GroupWindow, ClosingAWindowGivesBackOnlyWhatNoOtherWindowHolds) {
  CMibGroupDoc &first = Open({"SNMPv2-MIB", "SNMP-TARGET-MIB"});
  CMibGroupDoc &second = Open({"SNMP-TARGET-MIB"});
  EXPECT_EQ(second.GetTitle(), "MIB Group2");
  EXPECT_EQ(Uses("SNMP-TARGET-MIB", false), 2);
  const void *closed = &first;
  first.SetOriginModule("SNMPv2-MIB");
  EXPECT_EQ(FindGroupByOrigin(*app_, "SNMPv2-MIB"), &first);
  EXPECT_TRUE(IsGroupDocumentOpen(*app_, closed));

  Window(first).close();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(InVault("SNMPv2-MIB"));
  EXPECT_TRUE(InVault("SNMP-TARGET-MIB"));
  EXPECT_EQ(Uses("SNMP-TARGET-MIB", false), 1);
  // The remembered group is looked up among the open documents only.
  EXPECT_FALSE(IsGroupDocumentOpen(*app_, closed));
  EXPECT_EQ(FindGroupByOrigin(*app_, "SNMPv2-MIB"), nullptr);
  EXPECT_TRUE(IsGroupDocumentOpen(*app_, &second));

  Window(second).close();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(InVault("SNMP-TARGET-MIB"));
}

TEST_F(GroupWindow, AGroupStopsAtItsFirstModuleThatFails) {
  kx::CListOfModuleGroups groups;
  ASSERT_EQ(groups.NewGroup("Pair", {"SNMPv2-MIB", "NO-SUCH-MIB", "SNMP-TARGET-MIB"}), kx::GroupChange::Done);
  CMibGroupDoc &doc = Open({});
  EXPECT_EQ(doc.AddGroup("pair"), 0) << "the group's name is matched with its letter case";
  // The user is told which module stopped the group.
  QString told;
  kxtest::WhenModalShown([&told](QWidget *box) {
    for (QLabel *label : box->findChildren<QLabel *>()) told += label->text();
    ClickButton(box, QStringLiteral("OK"));
  });
  EXPECT_EQ(doc.AddGroup("Pair"), 1);
  EXPECT_TRUE(told.contains(QStringLiteral("NO-SUCH-MIB"))) << told.toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral("Pair"))) << told.toStdString();
  EXPECT_EQ(doc.RefreshModules(), 1);
  EXPECT_EQ(Items(doc), QStringList{"SNMPv2-MIB"});
}

// A group whose name in the file is not UTF-8 (Latin-1 "Réseau") opens
// from the name the group view shows for it, and storing under that name
// asks to replace it rather than adding a second group.
TEST_F(GroupWindow, AGroupNamedInAnotherCodePageOpensAndIsReplacedByItsShownName) {
  kx::CListOfModuleGroups groups;
  ASSERT_EQ(groups.NewGroup("R\xe9seau", {"SNMPv2-MIB"}), kx::GroupChange::Done);
  const QString shown = QString::fromStdString("R\xe9seau");
  CMibGroupDoc &doc = Open({});
  EXPECT_EQ(doc.AddGroup(shown.toStdString()), 1);
  EXPECT_EQ(doc.RefreshModules(), 1);
  EXPECT_EQ(Items(doc), QStringList{"SNMPv2-MIB"});
  ASSERT_EQ(doc.AddModule("SNMP-TARGET-MIB", false, true), 1);
  AnswerGroupName(shown);
  bool asked = false;
  kxtest::WhenModalShown([&asked](QWidget *box) {
    asked = true;
    ClickButton(box, QStringLiteral("Yes"));
  });
  doc.GetModuleList()->StoreToGroup(false);
  EXPECT_TRUE(asked);
  kx::CListOfModuleGroups reread;
  ASSERT_TRUE(reread.Load());
  ASSERT_EQ(reread.Count(), 1u);
  EXPECT_EQ(reread.GetGroup(0)->Name(), "R\xe9seau");
  EXPECT_EQ(reread.GetGroup(0)->Modules(), (std::vector<std::string>{"SNMPv2-MIB", "SNMP-TARGET-MIB"}));
}

TEST_F(GroupWindow, PaneToggleRestoresTheSplitAndRefreshesTheTabInFront) {
  CMibGroupDoc &doc = Open({"SNMPv2-MIB"});
  CMibGroupChildFrame &window = Window(doc);
  bool checked = false;
  EXPECT_TRUE(Update(window, ID_MIB_NODE_PROPERTIES, &checked));
  EXPECT_TRUE(checked);
  EXPECT_EQ(window.Splitter()->GetPane(0, 1), window.GetPropertyPane()->Widget());

  Select(doc.GetModuleList()->List(), {0});
  EXPECT_TRUE(PaneText(window).contains("SNMPv2-MIB"));
  ASSERT_TRUE(kx::docview::ExecuteRouted(window, ID_MIB_NODE_PROPERTIES));
  EXPECT_FALSE(window.IsPaneShown());
  (void)Update(window, ID_MIB_NODE_PROPERTIES, &checked);
  EXPECT_FALSE(checked);
  EXPECT_NE(window.Tabs()->parentWidget(), window.Splitter());
  window.GetPropertyPane()->ShowBlank();
  ASSERT_TRUE(kx::docview::ExecuteRouted(window, ID_MIB_NODE_PROPERTIES));
  EXPECT_TRUE(window.IsPaneShown());
  (void)Update(window, ID_MIB_NODE_PROPERTIES, &checked);
  EXPECT_TRUE(checked);
  EXPECT_EQ(window.Splitter()->GetPane(0, 0), window.Tabs());
  EXPECT_EQ(window.Splitter()->GetPane(0, 1), window.GetPropertyPane()->Widget());
  EXPECT_TRUE(PaneText(window).contains("SNMPv2-MIB")) << "the module tab's page again";

  // The tree in front: its selected node's page comes back.
  window.SelectTab(1);
  CMibGroupTreeView &tree = *doc.GetTreeView();
  const kx::qt::TreeItem item = tree.FindItem(QStringLiteral("1.3.6.1.2.1.1.1"), false);
  ASSERT_NE(item, kx::qt::kTreeNone);
  tree.SelectItem(item);
  EXPECT_TRUE(PaneText(window).contains("sysDescr"));
  ASSERT_TRUE(kx::docview::ExecuteRouted(window, ID_MIB_NODE_PROPERTIES));
  window.GetPropertyPane()->ShowBlank();
  ASSERT_TRUE(kx::docview::ExecuteRouted(window, ID_MIB_NODE_PROPERTIES));
  EXPECT_TRUE(PaneText(window).contains("sysDescr")) << PaneText(window).toStdString();
}

// The pane's navigation links move the window's own tree, and the page
// follows the tree's selection; Back returns to the node shown before.
TEST_F(GroupWindow, PaneLinksMoveTheWindowsTree) {
  const TreeAndPane group = OpenOnSysDescr({"SNMPv2-MIB", "SNMPv2-TC"});
  ASSERT_NE(group.pane, nullptr);
  CMibGroupChildFrame &window = *group.window;
  CMibGroupPropertyView *pane = group.pane;
  CMibGroupHtmlView &browser = *pane->HtmlView();
  const auto selected = [&] { return group.Selected(); };

  struct Step {
    const char *link, *selects;
  };
  for (const Step &step : {Step{"NAVIGATION:1.3.6.1.2.1.1.1:1", "system"}, Step{"NAVIGATION:1.3.6.1.2.1.1:2", "sysDescr"},
                           Step{"NAVIGATION:1.3.6.1.2.1.1.1:3", "sysObjectID"},
                           Step{"NAVIGATION:1.3.6.1.2.1.1.3:5", "sysUpTime"},
                           Step{"NAVIGATION:DisplayString:6", "DisplayString"}}) {
    browser.FollowLink(step.link);
    EXPECT_EQ(selected(), step.selects) << step.link;
    EXPECT_TRUE(PaneText(window).contains(QString::fromLatin1(step.selects))) << step.link;
  }
  // Addresses that are no navigation link leave the tree alone.
  for (const char *other : {"http://example.com/", "file:///etc/passwd", "javascript:NAVIGATION:1.3.6.1.2.1.1:1",
                            "NAVIGATION:1.3.6.1.2.1.1.99:5"}) {
    browser.FollowLink(other);
    EXPECT_EQ(selected(), "DisplayString") << other;
  }
  pane->Navigate(1);
  EXPECT_EQ(selected(), "sysUpTime");
}

// A page links to what its module imports: a convention of a module outside
// the group and the nodes above the module's own. The tree holds no item
// for them, so their pages show in the pane, in its history, while the tree
// stays where it was.
TEST_F(GroupWindow, PaneLinksOutsideTheTreeShowTheirPages) {
  const TreeAndPane group = OpenOnSysDescr({"SNMPv2-MIB"});
  ASSERT_NE(group.pane, nullptr);
  CMibGroupTreeView &tree = *group.tree;
  CMibGroupChildFrame &window = *group.window;
  CMibGroupPropertyView *pane = group.pane;
  CMibGroupHtmlView &browser = *pane->HtmlView();
  const auto selected = [&] { return group.Selected(); };
  const auto shown = [&] { return atlas::GetNodeName(pane->CurrentNode()); };
  ASSERT_NE(pane->Pages().GetHtml().find("NAVIGATION:DisplayString:6"), std::string::npos);
  ASSERT_NE(pane->Pages().GetHtml().find("NAVIGATION:1.3.6.1.2.1:5"), std::string::npos);
  ASSERT_EQ(tree.FindItem(QStringLiteral("DisplayString"), true, tree.GetTextualConventionRoot()), kx::qt::kTreeNone);

  EXPECT_EQ(browser.FollowLink("NAVIGATION:DisplayString:6"), 1);
  EXPECT_EQ(shown(), "DisplayString");
  EXPECT_TRUE(PaneText(window).contains("TEXTUAL-CONVENTION"));
  EXPECT_EQ(selected(), "sysDescr");

  // mib-2, above the module's own nodes; its first child is system, which
  // the tree holds.
  EXPECT_EQ(browser.FollowLink("NAVIGATION:1.3.6.1.2.1:5"), 1);
  EXPECT_EQ(shown(), "mib-2");
  EXPECT_EQ(selected(), "sysDescr");
  const std::string page = pane->Pages().GetHtml();
  const size_t child = page.find("First&nbsp;child:");
  ASSERT_NE(child, std::string::npos);
  const size_t href = page.find("NAVIGATION:", child);
  const std::string link = page.substr(href, page.find('"', href) - href);
  EXPECT_EQ(browser.FollowLink(link), 1) << link;
  EXPECT_EQ(selected(), "system") << link;
  EXPECT_EQ(shown(), "system");

  // An unknown OID is no page, not the nearest node above it.
  EXPECT_EQ(browser.FollowLink("NAVIGATION:1.3.6.1.2.1.4242:5"), 0);
  EXPECT_EQ(browser.FollowLink("NAVIGATION:NoSuchConvention:6"), 0);
  EXPECT_EQ(shown(), "system");

  // Back walks the pages shown, the outside ones included, and a step back
  // to the node the tree still holds shows its page again.
  pane->Navigate(1);
  EXPECT_EQ(shown(), "mib-2");
  pane->Navigate(1);
  EXPECT_EQ(shown(), "DisplayString");
  pane->Navigate(1);
  EXPECT_EQ(shown(), "sysDescr");
  EXPECT_EQ(selected(), "sysDescr");
}

// A node that a module of another window defines too: selecting it in this
// group shows this group's definition, also when the group's last module
// does not define it, and the other window's shows its own.
TEST_F(GroupWindow, TheSelectedNodeIsTheGroupsDefinitionNotAnotherWindows) {
  CMibGroupDoc &twin = Open({"HAND-TWIN-MIB"});
  CMibGroupDoc &doc = Open({"HAND-MIB", "SNMPv2-TC"});
  ASSERT_EQ(Items(doc), (QStringList{"HAND-MIB", "SNMPv2-TC"})) << *output_;
  ASSERT_EQ(Items(twin), QStringList{"HAND-TWIN-MIB"}) << *output_;
  const auto definer = [](hVltNode node) {
    std::string module;
    return node && atlas::GetNodeStringText(node, 50, module) ? module : std::string("<none>");
  };
  for (CMibGroupDoc *group : {&doc, &twin}) {
    CMibGroupChildFrame &window = Window(*group);
    Frame().MDIActivate(&window);
    window.SelectTab(1);
    CMibGroupTreeView &tree = *group->GetTreeView();
    auto *pane = dynamic_cast<CMibGroupPropertyView *>(window.GetPropertyPane()->Widget());
    ASSERT_NE(pane, nullptr);
    const kx::qt::TreeItem hand = tree.FindItem(QStringLiteral("1.3.6.1.4.1.99961"), false);
    ASSERT_NE(hand, kx::qt::kTreeNone);
    tree.SelectItem(hand);
    const std::string module = Items(*group).front().toStdString();
    EXPECT_EQ(definer(pane->CurrentNode()), module);
    EXPECT_TRUE(PaneText(window).simplified().contains(QString::fromStdString("Module: " + module)))
        << PaneText(window).simplified().toStdString();
  }
}

// Go To Source on a node that a module of another window defines too opens
// the source of the group's module that defines it.
TEST_F(GroupWindow, GoToSourceOpensTheGroupsModuleNotAnotherWindows) {
  CMibGroupDoc &twin = Open({"HAND-TWIN-MIB"});
  ASSERT_EQ(Items(twin), QStringList{"HAND-TWIN-MIB"}) << *output_;
  CMibGroupDoc &doc = Open({"HAND-MIB", "SNMPv2-TC"});
  CMibGroupChildFrame &window = Window(doc);
  window.SelectTab(1);
  CMibGroupTreeView &tree = *doc.GetTreeView();
  tree.SelectItem(tree.FindItem(QStringLiteral("1.3.6.1.4.1.99961"), false));
  ASSERT_TRUE(Update(tree, ID_GROUP_GO_TO_SOURCE));
  ASSERT_TRUE(kx::docview::ExecuteRouted(tree, ID_GROUP_GO_TO_SOURCE));
  EXPECT_EQ(fs::path(app_->sourcePath.toStdString()).filename(), "HAND-MIB.mib");
  EXPECT_EQ(app_->sourceLine, 4);
}

// A link to a type assignment that the module imports shows that type's
// page even when another module of the group imports a textual convention
// of the same name; Back and Forward go over it like any page.
TEST_F(GroupWindow, PaneLinkToAnImportedTypeShowsTheTypeNotAConventionOfItsName) {
  CMibGroupDoc &doc = Open({"SNMPv2-MIB", "HAND-USER-MIB"});
  ASSERT_EQ(Items(doc), (QStringList{"SNMPv2-MIB", "HAND-USER-MIB"})) << *output_;
  CMibGroupChildFrame &window = Window(doc);
  window.SelectTab(1);
  CMibGroupTreeView &tree = *doc.GetTreeView();
  auto *pane = dynamic_cast<CMibGroupPropertyView *>(window.GetPropertyPane()->Widget());
  ASSERT_NE(pane, nullptr);
  tree.SelectItem(tree.FindItem(QStringLiteral("1.3.6.1.4.1.99963.1"), false));
  ASSERT_EQ(atlas::GetNodeName(pane->CurrentNode()), "handUserName");
  const char *const link = "NAVIGATION:DisplayString:7";
  ASSERT_NE(pane->Pages().GetHtml().find(link), std::string::npos);
  const auto shownKindAndModule = [&] {
    LONG kind = 0;
    std::string module;
    (void)VltGetNodeInt(pane->CurrentNode(), VLT_ITEM_TYPE, &kind);
    (void)atlas::GetNodeAttrString(pane->CurrentNode(), VLT_ITEM_MODULE, module);
    return std::to_string(kind) + " " + module;
  };

  EXPECT_EQ(pane->HtmlView()->FollowLink(link), 1);
  EXPECT_EQ(atlas::GetNodeName(pane->CurrentNode()), "DisplayString");
  EXPECT_EQ(shownKindAndModule(), "12 HAND-MIB");
  EXPECT_EQ(tree.ItemText(tree.GetTreeCtrl()->CurrentItem()), "handUserName")
      << "the tree holds no item for it";

  pane->Navigate(1);
  EXPECT_EQ(atlas::GetNodeName(pane->CurrentNode()), "handUserName");
  pane->Navigate(2);
  EXPECT_EQ(shownKindAndModule(), "12 HAND-MIB");
}

// The pane keeps every word whole: in a narrow pane a caption such as
// "Name:" stays on one line and the page grows a scroll bar instead.
TEST_F(GroupWindow, PaneCaptionsAreNeverBrokenInsideAWord) {
  CMibGroupDoc &doc = Open({"SNMP-TARGET-MIB", "SNMPv2-MIB", "SNMPv2-TC"});
  CMibGroupChildFrame &window = Window(doc);
  window.SelectTab(1);
  CMibGroupTreeView &tree = *doc.GetTreeView();
  const kx::qt::TreeItem item = tree.FindItem(QStringLiteral("1.3.6.1.6.3.12.1.2.1.4"), false);
  ASSERT_NE(item, kx::qt::kTreeNone);
  tree.SelectItem(item);
  auto *pane = dynamic_cast<CMibGroupPropertyView *>(window.GetPropertyPane()->Widget());
  ASSERT_NE(pane, nullptr);
  CMibGroupHtmlView &browser = *pane->HtmlView();
  browser.resize(260, 400);
  QApplication::processEvents();
  ASSERT_TRUE(browser.toPlainText().contains("snmpTargetAddrRetryCount"));
  // The layout of the pane's width, as it is when shown.
  browser.document()->setTextWidth(browser.viewport()->width());
  (void)browser.document()->documentLayout()->documentSize();
  int captions = 0;
  for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next()) {
    const QString text = block.text().trimmed();
    if (text != "Name:" && text != "Type:" && text != "OID:" && text != "Parent:") continue;
    ++captions;
    ASSERT_NE(block.layout(), nullptr);
    EXPECT_EQ(block.layout()->lineCount(), 1) << text.toStdString();
  }
  EXPECT_GE(captions, 3);
}

TEST_F(GroupWindow, DroppedFilesJoinAsDatabases) {
  CMibGroupDoc &doc = Open({});
  CMibGroupChildFrame &window = Window(doc);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(Db("SNMP-TARGET-MIB"))),
                QUrl::fromLocalFile(QString::fromStdString(Db("SNMPv2-MIB"))),
                QUrl::fromLocalFile(QString::fromStdString(env_->Path("src/SNMP-TARGET-MIB.mib").string()))});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);
  EXPECT_EQ(Items(doc), (QStringList{"SNMP-TARGET-MIB", "SNMPv2-MIB"})) << "a source file fails quietly";
  EXPECT_EQ(doc.GetModuleList()->LoadNameAt(0), "SmiFile:" + Db("SNMP-TARGET-MIB"));
}

// A dropped file that is no database, last of the files dropped, still lets
// the window show the databases before it: their tree and the pane's list.
TEST_F(GroupWindow, ADroppedFileThatFailsLastStillShowsTheOnesBefore) {
  CMibGroupDoc &doc = Open({});
  CMibGroupChildFrame &window = Window(doc);
  const fs::path text = env_->Path("notes.txt");
  std::ofstream(text) << "not a module\n";
  ASSERT_TRUE(
      window.OnDropFiles({QString::fromStdString(Db("SNMPv2-MIB")), QString::fromStdString(text.string())}));
  EXPECT_EQ(Items(doc), QStringList{"SNMPv2-MIB"});
  EXPECT_NE(doc.GetTreeView()->FindItem(QStringLiteral("1.3.6.1.2.1.1.1"), false), kx::qt::kTreeNone);
  EXPECT_EQ(StatusPane(0), "Ready") << "the loading it named has ended";
}

TEST_F(GroupWindow, ListCountsDeleteAndStoreRules) {
  CMibGroupDoc &doc = Open({"SNMPv2-MIB", "SNMP-TARGET-MIB", "SNMP-FRAMEWORK-MIB"});
  CMibGroupModuleList &list = *doc.GetModuleList();
  EXPECT_EQ(StatusPane(1), "Modules: 3");
  Select(list.List(), {0, 2});
  EXPECT_EQ(StatusPane(2), "Selected: 2");

  auto *model = doc.GetTreeView()->GetTreeCtrl()->Model();
  int resets = 0;
  QObject::connect(model, &QAbstractItemModel::modelReset, [&resets] { ++resets; });
  list.List()->setFocus();
  QTest::keyClick(list.List(), Qt::Key_Delete);
  EXPECT_EQ(Items(doc), QStringList{"SNMP-TARGET-MIB"});
  EXPECT_EQ(resets, 1) << "the tree redraws once";
  EXPECT_EQ(StatusPane(1), "Modules: 1");
  EXPECT_EQ(StatusPane(2), "Selected: 0");
  EXPECT_EQ(Uses("SNMPv2-MIB", false), 0);
  EXPECT_EQ(doc.GetTreeView()->FindItem(QStringLiteral("1.3.6.1.2.1.1.1"), false), kx::qt::kTreeNone);

  // A database file disables Store All and any selection holding it.
  EXPECT_TRUE(Update(list, ID_GROUP_STORE_ALL));
  ASSERT_EQ(doc.AddModule(Db("SNMPv2-MIB"), true, true), 1);
  EXPECT_EQ(StatusPane(0), "Ready") << "the loading it named has ended";
  EXPECT_FALSE(Update(list, ID_GROUP_STORE_ALL));
  Select(list.List(), {0});
  EXPECT_TRUE(Update(list, ID_GROUP_STORE_SELECTED));
  Select(list.List(), {0, 1});
  EXPECT_FALSE(Update(list, ID_GROUP_STORE_SELECTED));
  Select(list.List(), {});
  EXPECT_FALSE(Update(list, ID_GROUP_STORE_SELECTED));
  EXPECT_FALSE(Update(list, ID_GROUP_REMOVE));
  // The export entries wait for the main frame's starters.
  EXPECT_FALSE(Update(list, 32854));
}

TEST_F(GroupWindow, StoreAsksAgainOnNoAndStoresNothingOnCancel) {
  CMibGroupDoc &doc = Open({"SNMPv2-MIB", "SNMP-TARGET-MIB"});
  CMibGroupModuleList &list = *doc.GetModuleList();
  int changes = 0;
  GroupHost().groupsChanged = [&changes] { ++changes; };

  AnswerGroupName(QStringLiteral("Agents"));
  list.StoreToGroup(false);
  EXPECT_EQ(changes, 1);

  // Same name in other letters: No asks the name again.
  Select(list.List(), {1});
  AnswerGroupName(QStringLiteral("AGENTS"));
  kxtest::WhenModalShown([](QWidget *box) {
    ClickButton(box, QStringLiteral("No"));
    AnswerGroupName(QStringLiteral("Interfaces"));
  }, 10000, nullptr);
  list.StoreToGroup(true);
  // Cancel on the question stores nothing.
  AnswerGroupName(QStringLiteral("agents"));
  kxtest::WhenModalShown([](QWidget *box) { ClickButton(box, QStringLiteral("Cancel")); });
  list.StoreToGroup(true);
  EXPECT_EQ(changes, 2);

  // What another program of the suite reads from the shared file.
  kx::CListOfModuleGroups groups;
  EXPECT_EQ(groups.Path(), env_->Path("shared/SMI Modules/Groups/groups.ini").string());
  ASSERT_TRUE(groups.Load());
  ASSERT_EQ(groups.Count(), 2u);
  EXPECT_EQ(groups.GetGroup(0)->Name(), "Agents");
  EXPECT_EQ(groups.GetGroup(0)->Modules(), (std::vector<std::string>{"SNMPv2-MIB", "SNMP-TARGET-MIB"}));
  EXPECT_EQ(groups.GetGroup(1)->Name(), "Interfaces");
  EXPECT_EQ(groups.GetGroup(1)->Modules(), std::vector<std::string>{"SNMP-TARGET-MIB"});

  // Yes replaces the group's modules.
  AnswerGroupName(QStringLiteral("agents"));
  kxtest::WhenModalShown([](QWidget *box) { ClickButton(box, QStringLiteral("Yes")); });
  list.StoreToGroup(true);
  kx::CListOfModuleGroups reread;
  ASSERT_TRUE(reread.Load());
  EXPECT_EQ(reread.GetGroup(0)->Name(), "Agents");
  EXPECT_EQ(reread.GetGroup(0)->Modules(), std::vector<std::string>{"SNMP-TARGET-MIB"});
}

// Drag data of KIND holding one plain item value.
std::unique_ptr<QMimeData> DragData(int kind, uint64_t value) {
  kx::ui::CDragObject drag;
  EXPECT_TRUE(drag.Create(kind, 0, 0, nullptr));
  EXPECT_TRUE(drag.AddItem(value, 0));
  return kx::ui::CDragObject::MakeMimeData(drag.Detach());
}

TEST_F(GroupWindow, DropsOfModulesAndGroupsAndADragOverTheTree) {
  kx::CListOfModuleGroups groups;
  ASSERT_EQ(groups.NewGroup("Framework", {"SNMP-FRAMEWORK-MIB"}), kx::GroupChange::Done);
  CMibGroupDoc &doc = Open({});
  CMibGroupChildFrame &window = Window(doc);
  CMibGroupModuleList &list = *doc.GetModuleList();

  std::unique_ptr<QMimeData> modules = MakeModuleDragData({"SNMPv2-MIB", "SNMP-TARGET-MIB"});
  EXPECT_TRUE(CMibGroupModuleList::CanDrop(modules.get()));
  EXPECT_EQ(list.Drop(modules.get()), 1);
  EXPECT_EQ(Items(doc), (QStringList{"SNMPv2-MIB", "SNMP-TARGET-MIB"}));

  GroupHost().groupOfDragItem = [](uint64_t value) { return value == 7 ? std::string("Framework") : std::string(); };
  std::unique_ptr<QMimeData> group = DragData(kDragKindGroup, 7);
  EXPECT_EQ(list.Drop(group.get()), 1);
  EXPECT_EQ(Items(doc), (QStringList{"SNMPv2-MIB", "SNMP-TARGET-MIB", "SNMP-FRAMEWORK-MIB"}));

  std::unique_ptr<QMimeData> other = DragData(3, 7);
  EXPECT_FALSE(CMibGroupModuleList::CanDrop(other.get()));
  EXPECT_EQ(list.Drop(other.get()), 0);
  kx::ui::CDragObject unused;
  ASSERT_TRUE(unused.AttachMimeData(other.get()));
  unused.Free();

  // A drag entering the tree brings the list to the front.
  window.SelectTab(1);
  EXPECT_EQ(window.CurrentTab(), 1);
  std::unique_ptr<QMimeData> more = MakeModuleDragData({"SNMPv2-MIB"});
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, more.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(doc.GetTreeView()->GetTreeCtrl()->viewport(), &enter);
  EXPECT_EQ(window.CurrentTab(), 0);
  EXPECT_EQ(list.Drop(more.get()), 1);
}

// Each module of the list shows the compiled module's picture. The focus
// that moves from the tree to the pane's page comes back to the tree; a
// window outside the pane keeps it.
TEST_F(GroupWindow, ModulePicturesAndTheTreeKeepsTheFocusFromThePage) {
  CMibGroupDoc &doc = Open({"SNMPv2-MIB", "SNMP-TARGET-MIB"});
  QTreeWidget *list = doc.GetModuleList()->List();
  const QImage compiled = kx::ui::ModuleListIcon(true, false).pixmap(16, 16).toImage();
  ASSERT_EQ(list->topLevelItemCount(), 2);
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    ASSERT_FALSE(list->topLevelItem(i)->icon(0).isNull());
    EXPECT_EQ(list->topLevelItem(i)->icon(0).pixmap(16, 16).toImage(), compiled);
  }

  CMibGroupChildFrame &window = Window(doc);
  Frame().show();
  QApplication::setActiveWindow(&Frame());
  window.SelectTab(1);
  CMibGroupTreeView &view = *doc.GetTreeView();
  view.SelectItem(view.FindItem(QStringLiteral("1.3.6.1.2.1.1.1"), false));
  QWidget *tree = view.GetTreeCtrl();
  auto settle = [] {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  };
  tree->setFocus();
  settle();
  ASSERT_TRUE(tree->hasFocus());
  QWidget *pane = window.GetPropertyPane()->Widget();
  QTextBrowser *browser = dynamic_cast<QTextBrowser *>(pane);
  if (!browser) browser = pane->findChild<QTextBrowser *>();
  ASSERT_NE(browser, nullptr);
  browser->setFocus();
  settle();
  EXPECT_TRUE(tree->hasFocus()) << "the page gives the focus back";

  Frame().GetModuleList()->setFocus();
  settle();
  EXPECT_TRUE(Frame().GetModuleList()->hasFocus()) << "the module bar keeps it";
}

TEST_F(GroupWindow, FindItemByOidAndByNameInItsOrder) {
  CMibGroupDoc &doc = Open({"SNMPv2-MIB", "SNMPv2-TC"});
  CMibGroupTreeView &tree = *doc.GetTreeView();
  const kx::qt::TreeItem descr = tree.FindItem(QStringLiteral("1.3.6.1.2.1.1.1"), false);
  EXPECT_EQ(tree.ItemText(descr), "sysDescr");
  EXPECT_EQ(tree.FindItem(QStringLiteral("sysDescr"), false), kx::qt::kTreeNone) << "not an OID";
  EXPECT_EQ(tree.FindItem(QStringLiteral("1.3.6.1.2.1.1.99"), false), kx::qt::kTreeNone);
  EXPECT_EQ(tree.ItemText(tree.FindItem(QStringLiteral("1.3.6.1.2.1.1"), true)), "system") << "a dot: an OID";

  const kx::qt::TreeItem tc = tree.FindItem(QStringLiteral("displaystring"), true);
  ASSERT_NE(tc, kx::qt::kTreeNone);
  EXPECT_EQ(tree.GetTreeCtrl()->Model()->Parent(tc), tree.GetTextualConventionRoot());
  EXPECT_EQ(tree.FindItem(QStringLiteral("DisplayString"), true, tree.GetTrapRoot()), kx::qt::kTreeNone);

  // A type assignment of that name comes first.
  ASSERT_EQ(doc.AddModule("HAND-MIB", false, true), 1) << *output_;
  const kx::qt::TreeItem type = tree.FindItem(QStringLiteral("DisplayString"), true);
  ASSERT_NE(type, kx::qt::kTreeNone);
  EXPECT_EQ(tree.GetTreeCtrl()->Model()->Parent(type), tree.GetTypeAssignmentRoot());
}

// A database whose records carry no source lines, written by a compiler
// too old to record them: Go To Source warns and still opens the source.
TEST_F(GroupWindow, GoToSourceWithoutLineInformationWarnsAndOpens) {
  vaulttest::DbBuilder db("KX-NOLINE-MIB", "1.3.6.1.4.1.99962");
  for (const auto &[name, oid] : std::vector<std::pair<std::string, std::vector<uint32_t>>>{
           {"iso", {1}}, {"org", {1, 3}}, {"dod", {1, 3, 6}}, {"internet", {1, 3, 6, 1}},
           {"private", {1, 3, 6, 1, 4}}, {"enterprises", {1, 3, 6, 1, 4, 1}}})
    db.OidValue(name, oid, "SNMPv2-SMI").SetU32(smidb::oid_value::kLine, 0);
  db.ObjectType("kxNoLine", {1, 3, 6, 1, 4, 1, 99962, 1}, smidb::kSyntaxInteger, "Integer32")
      .SetU32(smidb::object::kLine, 0);
  const std::string database = db.Write(env_->Path("db/KX-NOLINE-MIB.smidb").string());
  const fs::path registrations = env_->Path("shared/SMI Modules/Module Registrations");
  fs::create_directories(registrations);
  kx::CDataFile registration;
  registration.SetValue("Module", "Module Identity", "KX-NOLINE-MIB", "");
  registration.SetValue("Module", "Database Path", database, "");
  DWORD result = 0;
  ASSERT_TRUE(registration.Save((registrations / "KX-NOLINE-MIB.ini").string(), &result));
  const std::string source = env_->Path("src/KX-NOLINE-MIB.mib").string();
  std::ofstream(source) << "KX-NOLINE-MIB DEFINITIONS ::= BEGIN\nEND\n";

  CMibGroupDoc &doc = Open({"KX-NOLINE-MIB"});
  Window(doc).SelectTab(1);
  CMibGroupTreeView &tree = *doc.GetTreeView();
  const kx::qt::TreeItem item = tree.FindItem(QStringLiteral("1.3.6.1.4.1.99962.1"), false);
  ASSERT_NE(item, kx::qt::kTreeNone);
  tree.SelectItem(item);
  // Registered after the frame started: the list shows it once refreshed.
  EXPECT_FALSE(tree.CanGoToSource()) << "not in the registered-module list yet";
  Frame().GetModuleList()->OnRefresh();
  GroupHost().sourcePathOf = [source](const std::string &module) {
    return module == "KX-NOLINE-MIB" ? source : std::string();
  };
  auto warning = std::make_shared<QString>();
  kxtest::WhenModalShown([warning](QWidget *box) {
    for (QLabel *label : box->findChildren<QLabel *>()) *warning += label->text();
    ClickButton(box, QStringLiteral("OK"));
  });
  ASSERT_TRUE(Update(tree, ID_GROUP_GO_TO_SOURCE));
  ASSERT_TRUE(kx::docview::ExecuteRouted(tree, ID_GROUP_GO_TO_SOURCE));
  EXPECT_TRUE(warning->contains(QStringLiteral("KX-NOLINE-MIB"))) << warning->toStdString();
  EXPECT_EQ(app_->sourcePath.toStdString(), source) << "the source opens all the same";
  EXPECT_EQ(app_->sourceLine, 0);
  EXPECT_EQ(Uses("KX-NOLINE-MIB", false), 1) << "Go To Source gives back its own use";
}

TEST_F(GroupWindow, GoToSourceOpensTheDefinitionsLine) {
  CMibGroupDoc &doc = Open({"SNMPv2-MIB"});
  CMibGroupChildFrame &window = Window(doc);
  window.SelectTab(1);
  CMibGroupTreeView &tree = *doc.GetTreeView();
  tree.SelectItem(tree.FindItem(QStringLiteral("1.3.6.1.2.1.1.1"), false));
  ASSERT_NE(Frame().GetModuleList()->FindModuleRecord("SNMPv2-MIB"), nullptr) << "a registered module";
  ASSERT_TRUE(Update(tree, ID_GROUP_GO_TO_SOURCE));
  ASSERT_TRUE(kx::docview::ExecuteRouted(tree, ID_GROUP_GO_TO_SOURCE));

  // The line grep -n gives for the definition.
  const fs::path source = env_->Path("src/SNMPv2-MIB.mib");
  std::ifstream in(source);
  std::string text;
  int line = 0, expected = 0;
  while (std::getline(in, text) && !expected) {
    ++line;
    if (text.rfind("sysDescr OBJECT-TYPE", 0) == 0) expected = line;
  }
  ASSERT_GT(expected, 0);
  EXPECT_EQ(fs::path(app_->sourcePath.toStdString()).filename(), source.filename());
  EXPECT_EQ(app_->sourceLine, expected);
  EXPECT_EQ(Uses("SNMPv2-MIB", false), 1) << "Go To Source gives back its own use";
}

}  // namespace

namespace {

TEST_F(GroupWindow, TheProgramOpensDatabaseFilesInGroupWindows) {
  // File Open of a compiled database ("Auto" routing).
  app_->OpenChosenFile(QString::fromStdString(Db("SNMPv2-MIB")), 0);
  auto *window = dynamic_cast<CMibGroupChildFrame *>(Frame().MDIGetActive());
  ASSERT_NE(window, nullptr);
  auto &first = *dynamic_cast<CMibGroupDoc *>(window->GetActiveDocument());
  EXPECT_EQ(Items(first), QStringList{"SNMPv2-MIB"});

  // Files dropped on the main frame and viewed: one group of them all.
  Frame().askDroppedFiles = [](const QStringList &) { return int(CDroppedFilesDlg::kView); };
  Frame().OnDropFiles({QString::fromStdString(Db("SNMP-FRAMEWORK-MIB")), QString::fromStdString(Db("SNMP-TARGET-MIB"))});
  window = dynamic_cast<CMibGroupChildFrame *>(Frame().MDIGetActive());
  ASSERT_NE(window, nullptr);
  auto &second = *dynamic_cast<CMibGroupDoc *>(window->GetActiveDocument());
  EXPECT_NE(&second, &first);
  EXPECT_EQ(Items(second), (QStringList{"SNMP-FRAMEWORK-MIB", "SNMP-TARGET-MIB"}));
  EXPECT_EQ(second.GetTitle(), "MIB Group2");
}

}  // namespace
