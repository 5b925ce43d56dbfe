// The dependency window over anvil-compiled corpus modules: the document's
// tree, lists, titles and module uses; the imports list's images and its
// way into MIB groups (through a fake group host); the tree's commands and
// drops; the all-modules list's groups menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "atlascommon/Dependence.h"
#include "atlasdepends/DependDoc.h"
#include "atlasdepends/DependFrame.h"
#include "atlasdepends/DependGroupHost.h"
#include "atlasdepends/DependImages.h"
#include "atlasdepends/DependViews.h"
#include "atlasmodules/ModuleDrag.h"
#include "compiled_modules.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/CommandTarget.h"
#include "kxqt/Commands.h"
#include "kxdocview/CommandTarget.h"
#include "mibhelpers/VaultHlp.h"
#include "dialog_driver.h"
#include "testsupport/qt_wait.h"

namespace {

namespace fs = std::filesystem;

using namespace atlas;
using exporttest::CompiledModules;
using kx::qt::TreeItem;

::testing::Environment *const kModules = ::testing::AddGlobalTestEnvironment(new CompiledModules({}));

// Group windows as a list of records; a closed one stays closed.
class FakeGroups : public IDependGroupHost {
 public:
  struct Group {
    std::string module, origin, title;
    bool open = true;
    std::vector<std::string> added;
    std::vector<std::pair<std::string, bool>> shown;  // text, by name
    int properties = 0;
  };
  DependGroupId OpenModuleInNewGroup(const std::string &module) override {
    Group group;
    group.module = module;
    group.title = "MIB Group" + std::to_string(groups.size() + 1);
    groups.push_back(group);
    return groups.size();
  }
  bool IsGroupOpen(DependGroupId id) const override { return id && id <= groups.size() && groups[id - 1].open; }
  std::string GroupOrigin(DependGroupId id) const override { return groups.at(id - 1).origin; }
  void SetGroupOrigin(DependGroupId id, const std::string &module) override { groups.at(id - 1).origin = module; }
  bool ShowInGroupTree(DependGroupId id, const std::string &text, bool byName) override {
    groups.at(id - 1).shown.emplace_back(text, byName);
    return true;
  }
  void ShowNodeProperties(DependGroupId id) override { ++groups.at(id - 1).properties; }
  std::vector<DependGroupInfo> OpenGroups() const override {
    std::vector<DependGroupInfo> open;
    for (size_t i = 0; i < groups.size(); ++i)
      if (groups[i].open) open.push_back({i + 1, groups[i].title});
    return open;
  }
  void AddModules(DependGroupId id, const std::vector<std::string> &modules) override {
    auto &added = groups.at(id - 1).added;
    added.insert(added.end(), modules.begin(), modules.end());
  }
  void RunModuleListCommand(int command, const std::vector<DependListedModule> &modules) override {
    commands.emplace_back(command, modules);
  }

  std::vector<Group> groups;
  std::vector<std::pair<int, std::vector<DependListedModule>>> commands;
};

// A window: the document and its frame with the three panes.
struct Window {
  Window() {
    doc = new CDependDoc;
    frame = std::make_unique<CDependChildFrame>();
    frame->resize(900, 600);
    kx::docview::CreateContext context;
    context.document = doc;
    EXPECT_TRUE(frame->OnCreateClient(context));
    frame->show();
    (void)QTest::qWaitForWindowExposed(frame.get());
  }
  ~Window() {
    doc->Clear();
    frame.reset();
    delete doc;
  }
  CDependTreeView &Tree() const { return *doc->GetTreeView(); }
  CDependListView &Imports() const { return *doc->GetImportsView(); }
  CDependHorListView &All() const { return *doc->GetAllModulesView(); }

  // The item of the tree reached by the texts from the root.
  TreeItem Find(const std::vector<std::string> &path) const {
    kx::qt::TreeModel &model = Tree().GetModel();
    TreeItem item = model.FirstChild(kx::qt::kTreeRoot);
    for (const std::string &text : path) {
      TreeItem child = model.FirstChild(item);
      while (child != kx::qt::kTreeNone && model.Item(child)->text.toStdString() != text)
        child = model.NextSibling(child);
      item = child;
      if (item == kx::qt::kTreeNone) break;
    }
    return item;
  }
  void Select(TreeItem item) const { Tree().GetTreeCtrl().SelectItem(item); }
  QTreeWidgetItem *ImportRow(const std::string &name) const {
    for (int i = 0; i < Imports().List()->topLevelItemCount(); ++i)
      if (Imports().List()->topLevelItem(i)->text(0).toStdString() == name) return Imports().List()->topLevelItem(i);
    return nullptr;
  }

  CDependDoc *doc;
  std::unique_ptr<CDependChildFrame> frame;
};

bool Enabled(kx::docview::CommandTarget &target, int id) {
  kx::qt::CommandUi ui(id);
  kx::docview::UpdateRouted(target, id, ui);
  return ui.Enabled().value_or(false);
}

void DoubleClick(QTreeWidget *list, QTreeWidgetItem *item) {
  list->clearSelection();
  item->setSelected(true);
  list->setCurrentItem(item);
  const QRect rect = list->visualItemRect(item);
  ASSERT_TRUE(rect.isValid() && list->viewport()->rect().contains(rect.center())) << rect.x() << "," << rect.y() << " " << list->viewport()->width() << "x" << list->viewport()->height();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

// Hides a module's registration while it lives.
class Unregistered {
 public:
  explicit Unregistered(const std::string &module)
      : registration_(CompiledModules::Path("shared/SMI Modules/Module Registrations/" + module + ".ini")),
        aside_(CompiledModules::Path(module + ".ini")) {
    fs::rename(registration_, aside_);
  }
  ~Unregistered() { fs::rename(aside_, registration_); }

 private:
  fs::path registration_, aside_;
};

class DependWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (CompiledModules::Corpus() == 0) {
      if (getenv("CI") && std::string(getenv("CI")) == "true") FAIL() << "no MIB corpus";
      GTEST_SKIP() << "the MIB corpus is not installed";
    }
    SetDependGroupHost(&groups_);
  }
  void TearDown() override {
    SetDependGroupHost(nullptr);
    CVaultHlp::Instance().UnloadAll();
  }
  FakeGroups groups_;
};

std::set<std::string> TreeModules(const CDependence &node) {
  std::set<std::string> names{node.moduleName};
  for (const auto &edge : node.edges) {
    auto below = TreeModules(*edge->child);
    names.insert(below.begin(), below.end());
  }
  return names;
}

// The tree mirrors the walk, the list holds each module once at its first
// place, the title names the input; a second module releases the first
// tree, and closing releases what no other window holds.
TEST_F(DependWindowTest, DocumentShowsTheWalkAndHoldsItsModules) {
  Window window;
  ASSERT_EQ(window.doc->LoadDependencies("NET-SNMP-VACM-MIB", false), 1);
  EXPECT_EQ(window.doc->GetTitle(), "NET-SNMP-VACM-MIB Dependencies");
  const CDependence &root = *window.doc->Root();
  kx::qt::TreeModel &model = window.Tree().GetModel();
  const TreeItem top = model.FirstChild(kx::qt::kTreeRoot);
  EXPECT_EQ(model.Item(top)->text, "NET-SNMP-VACM-MIB");
  EXPECT_EQ(model.Item(top)->image, kImageModule);
  EXPECT_EQ(model.Item(top)->selectedImage, kImageModuleSelected);
  EXPECT_EQ(window.Tree().EdgeOf(top), nullptr);
  std::vector<std::string> level;
  for (TreeItem c = model.FirstChild(top); c != kx::qt::kTreeNone; c = model.NextSibling(c)) {
    level.push_back(model.Item(c)->text.toStdString());
    ASSERT_NE(window.Tree().EdgeOf(c), nullptr);
  }
  std::vector<std::string> walked;
  for (const auto &edge : root.edges) walked.push_back(edge->moduleName);
  EXPECT_EQ(level, walked);
  EXPECT_TRUE(std::find(level.begin(), level.end(), "SNMP-VIEW-BASED-ACM-MIB") != level.end());

  // SNMPv2-SMI is reached on several paths but listed once, first after the root's own row... at its first place.
  QTreeWidget *all = window.All().List();
  std::vector<std::string> rows;
  for (int i = 0; i < all->topLevelItemCount(); ++i) rows.push_back(all->topLevelItem(i)->text(0).toStdString());
  EXPECT_EQ(rows.front(), "NET-SNMP-VACM-MIB");
  EXPECT_EQ(std::set<std::string>(rows.begin(), rows.end()).size(), rows.size());
  EXPECT_EQ(std::set<std::string>(rows.begin(), rows.end()), TreeModules(root));
  EXPECT_EQ(all->topLevelItem(0)->text(1).toStdString(), root.filePath);
  // Every module of the tree is loaded, and only those.
  EXPECT_EQ(CVaultHlp::Instance().Count(), rows.size());
  // The document is never saved: Save and Save As are disabled.
  for (int command : {kx::docview::ID_FILE_SAVE, kx::docview::ID_FILE_SAVE_AS}) {
    kx::qt::CommandUi ui(command);
    kx::docview::UpdateRouted(window.Tree(), command, ui);
    EXPECT_EQ(ui.Enabled(), std::optional<bool>(false)) << command;
  }

  ASSERT_EQ(window.doc->LoadDependencies("SNMPv2-MIB", false), 1);
  std::set<std::string> second = TreeModules(*window.doc->Root());
  EXPECT_EQ(CVaultHlp::Instance().Count(), second.size());
  EXPECT_FALSE(CVaultHlp::Instance().FindModule("NET-SNMP-VACM-MIB", nullptr, false));

  {
    Window other;
    ASSERT_EQ(other.doc->LoadDependencies("SNMPv2-MIB", false), 1);
  }
  // The other window's close left this one's modules in place.
  EXPECT_EQ(CVaultHlp::Instance().Count(), second.size());
  window.doc->Clear();
  EXPECT_EQ(CVaultHlp::Instance().Count(), 0u);
}

// A dependency without registration: the failure mark, no edge, and
// "<Unable to load module!>" in the list; the rest of the tree is complete.
// Selecting it, or the root, empties the imports list.
TEST_F(DependWindowTest, FailedDependencyIsMarked) {
  Window window;
  {
    Unregistered hidden("NET-SNMP-MIB");
    ASSERT_EQ(window.doc->LoadDependencies("NET-SNMP-VACM-MIB", false), 1);
  }
  const TreeItem failed = window.Find({"NET-SNMP-MIB"});
  ASSERT_NE(failed, kx::qt::kTreeNone);
  kx::qt::TreeModel &model = window.Tree().GetModel();
  EXPECT_EQ(model.Item(failed)->overlay, kOverlayFailure);
  EXPECT_EQ(model.Item(failed)->data, 0u);
  EXPECT_EQ(model.ChildCount(failed), 0);
  EXPECT_NE(window.Find({"SNMP-VIEW-BASED-ACM-MIB", "SNMPv2-SMI"}), kx::qt::kTreeNone);
  QTreeWidget *all = window.All().List();
  bool listed = false;
  for (int i = 0; i < all->topLevelItemCount(); ++i) {
    if (all->topLevelItem(i)->text(0) != "NET-SNMP-MIB") continue;
    listed = true;
    EXPECT_EQ(all->topLevelItem(i)->text(1), "<Unable to load module!>");
    EXPECT_EQ(all->topLevelItem(i)->data(0, kOverlayRole).toInt(), kOverlayFailure);
  }
  EXPECT_TRUE(listed);

  window.Select(window.Find({"SNMP-VIEW-BASED-ACM-MIB"}));
  EXPECT_GT(window.Imports().List()->topLevelItemCount(), 0);
  window.Select(failed);
  EXPECT_EQ(window.Imports().List()->topLevelItemCount(), 0);
  window.Select(window.Find({"SNMP-VIEW-BASED-ACM-MIB"}));
  window.Select(model.FirstChild(kx::qt::kTreeRoot));
  EXPECT_EQ(window.Imports().List()->topLevelItemCount(), 0);
}

// A source file as root: "Invalid file type." under "Dependency", the title
// "<none>", nothing loaded.
TEST_F(DependWindowTest, SourceFileAsRoot) {
  Window window;
  QString text, caption;
  kxtest::WhenModalShown([&](QWidget *box) {
    caption = box->windowTitle();
    for (QLabel *label : box->findChildren<QLabel *>()) text += label->text();
    box->close();
  });
  EXPECT_EQ(window.doc->LoadDependencies((CompiledModules::Path("src") / "SNMPv2-MIB.mib").string(), true), 0);
  EXPECT_EQ(caption, "Dependency");
  EXPECT_TRUE(text.contains("Invalid file type.")) << text.toStdString();
  EXPECT_EQ(window.doc->GetTitle(), "<none>");
  EXPECT_EQ(window.doc->Root(), nullptr);
  EXPECT_EQ(window.Tree().GetModel().Count(), 0);
  EXPECT_EQ(CVaultHlp::Instance().Count(), 0u);
}

// Images by construct, as a table, and as the imports list shows them.
TEST_F(DependWindowTest, ImportImages) {
  struct Case {
    int kind;
    bool parentRow, row, table;
    int image;
  } cases[] = {{1, false, false, false, 37}, {2, false, false, false, 30}, {3, true, true, true, 20},
               {3, false, true, true, 6},    {3, false, false, true, 2},   {3, false, false, false, 4},
               {4, false, false, false, 29}, {5, false, false, false, 31}, {6, false, false, false, 35},
               {7, false, false, false, 36}, {8, false, false, false, 0},  {9, false, false, false, 26},
               {10, false, false, false, 32}, {11, false, false, false, 34}, {12, false, false, false, 48},
               {13, false, false, false, 0},  {0, false, false, false, 0}};
  for (const Case &c : cases)
    EXPECT_EQ(ImportImage(c.kind, c.parentRow, c.row, c.table), c.image) << c.kind << c.row << c.table;

  Window window;
  ASSERT_EQ(window.doc->LoadDependencies("NET-SNMP-VACM-MIB", false), 1);
  window.Select(window.Find({"SNMP-VIEW-BASED-ACM-MIB"}));
  QTreeWidgetItem *column = window.ImportRow("vacmGroupName");
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(column->data(0, kImageRole).toInt(), 20);
  EXPECT_EQ(column->text(1), "1.3.6.1.6.3.16.1.2.1.3");
  window.Select(window.Find({"SNMP-FRAMEWORK-MIB"}));
  QTreeWidgetItem *convention = window.ImportRow("SnmpAdminString");
  ASSERT_NE(convention, nullptr);
  EXPECT_EQ(convention->data(0, kImageRole).toInt(), 34);
  EXPECT_EQ(convention->text(1), "");
}

// Expand is disabled on a fully expanded subtree, Collapse on a leaf and on
// a collapsed one.
TEST_F(DependWindowTest, ExpandAndCollapseCommands) {
  Window window;
  ASSERT_EQ(window.doc->LoadDependencies("NET-SNMP-VACM-MIB", false), 1);
  CDependTreeView &tree = window.Tree();
  const TreeItem top = tree.GetModel().FirstChild(kx::qt::kTreeRoot);
  window.Select(top);
  EXPECT_TRUE(Enabled(tree, kCmdExpand));
  EXPECT_FALSE(Enabled(tree, kCmdCollapse));
  ASSERT_TRUE(kx::docview::ExecuteRouted(tree, kCmdExpand));
  EXPECT_FALSE(Enabled(tree, kCmdExpand));
  EXPECT_TRUE(Enabled(tree, kCmdCollapse));
  // A leaf somewhere below: neither.
  TreeItem leaf = top;
  while (tree.GetModel().ChildCount(leaf) > 0) leaf = tree.GetModel().FirstChild(leaf);
  window.Select(leaf);
  EXPECT_FALSE(Enabled(tree, kCmdExpand));
  EXPECT_FALSE(Enabled(tree, kCmdCollapse));
  // One collapsed branch deep inside makes Expand available at the top again.
  const TreeItem inner = tree.GetModel().Parent(leaf);
  tree.GetTreeCtrl().Expand(inner, false);
  window.Select(top);
  EXPECT_TRUE(Enabled(tree, kCmdExpand));
  ASSERT_TRUE(kx::docview::ExecuteRouted(tree, kCmdCollapse));
  EXPECT_FALSE(Enabled(tree, kCmdCollapse));
  auto menu = tree.CreateMenu();
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_EQ(menu->actions()[0]->text(), "&Expand");
  EXPECT_TRUE(menu->actions()[0]->isEnabled());
  EXPECT_EQ(menu->actions()[1]->text(), "&Collapse");
  EXPECT_FALSE(menu->actions()[1]->isEnabled());
}

// Double clicks on imported items: a group of the dependency's module opens
// once, is shown the item's OID and, 50 ms later, its node's properties;
// another item reuses it; once closed, the next opens a new one.
TEST_F(DependWindowTest, ImportedItemsOpenTheirModulesGroup) {
  Window window;
  ASSERT_EQ(window.doc->LoadDependencies("NET-SNMP-VACM-MIB", false), 1);
  window.Select(window.Find({"SNMP-VIEW-BASED-ACM-MIB"}));
  QTreeWidget *list = window.Imports().List();
  EXPECT_FALSE(Enabled(window.Imports(), kCmdViewInGroup));

  DoubleClick(list, window.ImportRow("vacmGroupName"));
  ASSERT_EQ(groups_.groups.size(), 1u);
  FakeGroups::Group &first = groups_.groups[0];
  EXPECT_EQ(first.module, "SNMP-VIEW-BASED-ACM-MIB");
  EXPECT_EQ(first.origin, "SNMP-VIEW-BASED-ACM-MIB");
  ASSERT_EQ(first.shown.size(), 1u);
  EXPECT_EQ(first.shown[0], std::make_pair(std::string("1.3.6.1.6.3.16.1.2.1.3"), false));
  EXPECT_TRUE(window.Imports().TimerPending());
  EXPECT_EQ(first.properties, 0);
  EXPECT_TRUE(kxtest::RunLoopUntil([&] { return groups_.groups[0].properties == 1; }, 2000));

  DoubleClick(list, window.ImportRow("vacmAccessContextPrefix"));
  ASSERT_EQ(groups_.groups.size(), 1u);
  EXPECT_EQ(groups_.groups[0].shown.size(), 2u);
  EXPECT_FALSE(window.Imports().TimerPending());  // an open group needs no settling

  groups_.groups[0].open = false;
  EXPECT_TRUE(Enabled(window.Imports(), kCmdViewInGroup));
  ASSERT_TRUE(kx::docview::ExecuteRouted(window.Imports(), kCmdViewInGroup));
  ASSERT_EQ(groups_.groups.size(), 2u);
  EXPECT_EQ(groups_.groups[1].module, "SNMP-VIEW-BASED-ACM-MIB");

  // An item without an OID is looked for by name.
  window.Select(window.Find({"SNMP-FRAMEWORK-MIB"}));
  DoubleClick(list, window.ImportRow("SnmpAdminString"));
  ASSERT_EQ(groups_.groups.size(), 3u);
  EXPECT_EQ(groups_.groups[2].shown.back(), std::make_pair(std::string("SnmpAdminString"), true));
}

// Drops on the tree: module names of this process only, one at a time.
TEST_F(DependWindowTest, DroppedModuleReplacesTheTree) {
  Window window;
  ASSERT_EQ(window.doc->LoadDependencies("NET-SNMP-VACM-MIB", false), 1);
  CDependTreeView &tree = window.Tree();
  auto drag = [&](const std::vector<std::string> &modules, bool drop) {
    auto mime = MakeModuleDragData(modules);
    HGLOBAL handle = kx::ui::CDragObject::HandleFromMimeData(mime.get());
    const QPoint at(20, 20);
    QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&tree, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&tree, &move);
    const bool accepted = move.isAccepted();
    if (drop && accepted) {
      QDropEvent dropped(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(&tree, &dropped);
    } else {
      QDragLeaveEvent leave;
      QApplication::sendEvent(&tree, &leave);
      FreeModuleDragData(handle);
    }
    return accepted;
  };
  EXPECT_FALSE(drag({"SNMPv2-MIB", "NET-SNMP-MIB"}, false));
  EXPECT_EQ(window.doc->Root()->moduleName, "NET-SNMP-VACM-MIB");
  EXPECT_TRUE(drag({"SNMPv2-MIB"}, true));
  EXPECT_EQ(window.doc->Root()->moduleName, "SNMPv2-MIB");
  EXPECT_EQ(window.doc->GetTitle(), "SNMPv2-MIB Dependencies");
  EXPECT_EQ(tree.GetModel().Item(tree.GetModel().FirstChild(kx::qt::kTreeRoot))->text, "SNMPv2-MIB");

  // The same format carrying another process's token is not taken.
  QMimeData foreign;
  foreign.setData(kx::ui::CDragObject::MimeType(), QByteArray(24, '\1'));
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &foreign, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&tree, &enter);
  EXPECT_FALSE(enter.isAccepted());
  EXPECT_EQ(tree.DragSprite(), nullptr);
}

// The all-modules list: a double click on two rows opens one group with
// both; "Add to MIB Group" lists the first 50 of 60 groups; the export of a
// MIB tree stays disabled; exports get the selected modules.
TEST_F(DependWindowTest, AllModulesListAndGroups) {
  Window window;
  ASSERT_EQ(window.doc->LoadDependencies("NET-SNMP-VACM-MIB", false), 1);
  CDependHorListView &view = window.All();
  QTreeWidget *list = view.List();
  ASSERT_GE(list->topLevelItemCount(), 3);
  list->clearSelection();
  list->topLevelItem(1)->setSelected(true);
  list->topLevelItem(2)->setSelected(true);
  emit list->itemDoubleClicked(list->topLevelItem(2), 0);
  ASSERT_EQ(groups_.groups.size(), 1u);
  EXPECT_EQ(groups_.groups[0].module, "");
  EXPECT_EQ(groups_.groups[0].added,
            (std::vector<std::string>{list->topLevelItem(1)->text(0).toStdString(),
                                      list->topLevelItem(2)->text(0).toStdString()}));

  groups_.groups.clear();
  for (int i = 0; i < 60; ++i) (void)groups_.OpenModuleInNewGroup("G");
  list->clearSelection();
  list->topLevelItem(1)->setSelected(true);
  list->topLevelItem(2)->setSelected(true);
  auto menu = view.CreateMenu();
  QMenu *add = menu->actions()[0]->menu();
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(menu->actions()[0]->text(), "&Add to MIB Group");
  int groupItems = 0;
  for (QAction *action : add->actions())
    if (action->data().toInt() >= kCmdAddToGroupFirst && action->data().toInt() <= kCmdAddToGroupLast) ++groupItems;
  EXPECT_EQ(groupItems, kMaxGroupsInMenu);
  EXPECT_EQ(add->actions().back()->text(), "MIB Group50");
  add->actions().back()->trigger();
  EXPECT_EQ(groups_.groups[49].added,
            (std::vector<std::string>{list->topLevelItem(1)->text(0).toStdString(),
                                      list->topLevelItem(2)->text(0).toStdString()}));

  EXPECT_FALSE(Enabled(view, kCmdExportMibTree));
  EXPECT_TRUE(Enabled(view, kCmdExportHtml));
  ASSERT_TRUE(kx::docview::ExecuteRouted(view, kCmdExportXml));
  ASSERT_EQ(groups_.commands.size(), 1u);
  EXPECT_EQ(groups_.commands[0].second.size(), 2u);
  list->clearSelection();
  EXPECT_FALSE(Enabled(view, kCmdExportHtml));
  EXPECT_FALSE(Enabled(view, kCmdNewGroup));
  EXPECT_TRUE(Enabled(view, kCmdQueryAll));
  ASSERT_TRUE(kx::docview::ExecuteRouted(view, kCmdSelectAll));
  EXPECT_EQ(static_cast<int>(view.SelectedRows().size()), list->topLevelItemCount());
}

// Loaded by file, the root's row carries its load name for the list commands.
TEST_F(DependWindowTest, RootByFileCarriesItsLoadName) {
  Window window;
  const std::string path = (CompiledModules::Path("out") / "SNMPv2-MIB.smidb").string();
  ASSERT_EQ(window.doc->LoadDependencies(path, true), 1);
  EXPECT_EQ(window.doc->GetTitle(), QString::fromStdString(path + " Dependencies"));
  EXPECT_EQ(window.All().List()->topLevelItem(0)->data(0, kLoadNameRole).toString().toStdString(),
            "SmiFile:" + path);
  EXPECT_EQ(window.All().LoadNames(false).front(), "SmiFile:" + path);
  EXPECT_EQ(window.All().ListedModules(false).front().name, "SNMPv2-MIB");
  EXPECT_EQ(window.All().LoadNames(false)[1], window.All().List()->topLevelItem(1)->text(0).toStdString());
}

}  // namespace
