// The tree, imports and all-modules panes of the dependency window.
#include "atlasdepends/DependViews.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "atlascommon/Dependence.h"
#include "atlasdepends/DependDoc.h"
#include "atlasdepends/DependImages.h"
#include "atlasmodules/ModuleDrag.h"
#include "kxdocview/CommandTarget.h"

namespace atlas {

using kx::qt::TreeItem;
using kx::qt::kTreeNone;

// Runs the three panes and the traffic between them. Selecting a tree item looks up its edge and,
// through CDependDoc, fills the imports list; opening an imported item goes back to the tree's
// current item to learn which module's group to show. The all-modules list hands its rows to the
// group host for groups, exports and queries. The panes register their commands in their
// constructors, and menus take both state and action from those handlers. The tree keeps plain
// pointers into the dependency data, so that data must outlive the items or the tree must be
// emptied first.
QAction *DependMenu::AddCommand(QMenu &menu, kx::docview::CommandTarget &target, int id, const QString &text) {
  QAction *action = menu.addAction(text);
  action->setData(id);
  kx::qt::CommandUi ui(id);
  kx::docview::UpdateRouted(target, id, ui);
  // A command whose state no handler sets stays greyed. The all-modules menu relies on this for
  // kCmdExportMibTree, which has no handler there.
  action->setEnabled(ui.Enabled().value_or(false));
  // The target is captured by reference, so it must outlive the action. The views here build a
  // menu, run it and drop it within one call.
  QObject::connect(action, &QAction::triggered, [&target, id] { (void)kx::docview::ExecuteRouted(target, id); });
  return action;
}

// ---------------------------------------------------------------------------
// Lists

CDependListBase::CDependListBase(QWidget *parent) : kx::docview::View(parent), list_(new QTreeWidget(this)) {
  // The pictures must be in place before the first AppendRow, which takes its icons from them.
  LoadDependImages(images_);
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setAlternatingRowColors(false);
  list_->setFrameShape(QFrame::StyledPanel);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setIconSize(QSize(16, 16));
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  // For a scroll area Qt gives this position in viewport coordinates, hence the mapping through
  // the viewport and not through the list itself.
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &pos) { ShowMenu(list_->viewport()->mapToGlobal(pos)); });
  SetContent(list_);
}

// Adds a row at the end and returns it; the list owns it, so the pointer is good only until the
// next clear. An overlay of 0 means none. Picture and overlay numbers are also stored as item
// data, because they cannot be read back from the finished icon.
QTreeWidgetItem *CDependListBase::AppendRow(const QStringList &texts, int image, int overlay) {
  auto *item = new QTreeWidgetItem(list_, texts);
  QPixmap picture = images_.Pixmap(image);
  if (overlay) {
    QPainter painter(&picture);
    images_.DrawOverlay(painter, overlay, QPoint(0, 0));
  }
  item->setIcon(0, QIcon(picture));
  item->setData(0, kImageRole, image);
  item->setData(0, kOverlayRole, overlay);
  return item;
}

// Returns the rows from top to bottom, not in the order they were picked, so front() is the
// topmost selected row.
std::vector<QTreeWidgetItem *> CDependListBase::SelectedRows() const {
  std::vector<QTreeWidgetItem *> rows;
  for (int i = 0; i < list_->topLevelItemCount(); ++i)
    if (list_->topLevelItem(i)->isSelected()) rows.push_back(list_->topLevelItem(i));
  return rows;
}

// The columns take their widths from the first size the pane is shown at.
void CDependListBase::resizeEvent(QResizeEvent *event) {
  kx::docview::View::resizeEvent(event);
  if (columnsSized_) return;
  // Resizes that arrive while the pane is hidden still set widths but do not count as the first
  // one. After the first visible resize the widths are left to the user.
  if (isVisible()) columnsSized_ = true;
  // The viewport may not have its final size yet, so the view's own width less 4 serves as a lower
  // bound: a view of 404 with a viewport of 100 gives 400.
  const int client = std::max(list_->viewport()->width(), width() - 4);
  if (dynamic_cast<CDependListView *>(this)) {
    // With a client width of 400 the columns become 185 and 200.
    list_->setColumnWidth(0, client / 2 - 15);
    list_->setColumnWidth(1, client / 2);
  } else {
    // Each column gets the full width, so the second starts at the right edge and is reached by
    // scrolling.
    list_->setColumnWidth(0, client);
    list_->setColumnWidth(1, client);
  }
}

// ---------------------------------------------------------------------------
// Imports list

CDependListView::CDependListView(QWidget *parent) : CDependListBase(parent) {
  list_->setHeaderLabels({QStringLiteral("Item"), QStringLiteral("OID")});
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { OnTimer(); });
  // The -1 stands for the topmost selected row; the clicked item itself is not passed on.
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { (void)ViewInGroup(-1); });
  OnCommand(kCmdViewInGroup, [this] { (void)ViewInGroup(-1); });
  OnUpdateCommand(kCmdViewInGroup, [this](kx::qt::CommandUi &ui) { ui.Enable(!SelectedRows().empty()); });
}

CDependListView::~CDependListView() = default;

// Rebuilds the list from the nodes of one edge. A null edge, which EdgeOf gives for the root, a
// failed module or no item, just leaves the list empty.
void CDependListView::FillImportsList(const CDependData *edge) {
  list_->clear();
  if (!edge) return;
  for (hVltNode node : edge->nodes) {
    std::string name;
    LONG kind = 0;
    // A node whose name or kind cannot be read gets no row, so the list can be shorter than
    // edge->nodes.
    if (!GetNodeStringText(node, 2, name) || !VltGetNodeInt(node, 1, &kind)) continue;
    std::string oid;
    // Kinds 9, 11 and 12 are not asked for an OID. Their second column stays empty, and
    // ViewInGroup takes that as the sign to search by name.
    if (kind != 9 && kind != 11 && kind != 12 && !GetNodeStringText(node, 3, oid))
      oid = "<Error: Unable to resolve OID!>";
    bool parentRow = false, row = false, table = false;
    // Only kind 3 has several pictures, so the parent and the two flags are read for it alone.
    if (kind == 3) {
      LONG value = 0;
      hVltNode parent = VltFindNodeParent(node);
      // Each test reads value only after its own call has succeeded, so a failed read cannot pick
      // up the result of the one before. A node without a parent counts as not inside a row.
      parentRow = parent && VltGetNodeInt(parent, 60, &value) && value == 1;
      row = VltGetNodeInt(node, 60, &value) && value == 1;
      table = VltGetNodeInt(node, 61, &value) && value == 1;
    }
    (void)AppendRow({QString::fromStdString(name), QString::fromStdString(oid)},
                    ImportImage(static_cast<int>(kind), parentRow, row, table));
  }
}

// Shows one item in a MIB group of the module it is imported from, reusing the group opened for
// that module earlier. A negative row means the topmost selected one. The result tells whether a
// group was there and was asked to show the item, not whether the host found it.
bool CDependListView::ViewInGroup(int row) {
  QTreeWidgetItem *item = nullptr;
  if (row < 0) {
    const auto selected = SelectedRows();
    if (!selected.empty()) item = selected.front();
  } else {
    item = list_->topLevelItem(row);
  }
  if (!item) return false;
  auto *doc = dynamic_cast<CDependDoc *>(GetDocument());
  CDependTreeView *tree = doc ? doc->GetTreeView() : nullptr;
  // The rows do not carry their module, so it comes from the tree's current item, the same one the
  // list was filled from.
  const CDependData *edge = tree ? tree->EdgeOf(tree->CaretItem()) : nullptr;
  if (!edge || edge->moduleName.empty()) return false;
  IDependGroupHost *host = DependGroupHost();
  if (!host) return false;
  const std::string &name = edge->moduleName;

  DependGroupId group = 0;
  bool opened = false;
  auto remembered = groups_.find(name);
  if (remembered != groups_.end()) {
    // A remembered id counts only while its group is open and still has this module as its origin.
    // Otherwise the entry is dropped and a new group is opened below.
    if (host->IsGroupOpen(remembered->second) && host->GroupOrigin(remembered->second) == name)
      group = remembered->second;
    else
      groups_.erase(remembered);
  }
  if (!group) {
    group = host->OpenModuleInNewGroup(name);
    if (!group) return false;
    // Origin and id are recorded before the item is shown, so the next item of this module finds
    // the group even if showing this one fails.
    host->SetGroupOrigin(group, name);
    groups_[name] = group;
    opened = true;
  }
  std::string text = item->text(1).toStdString();
  bool byName = false;
  // An empty OID column switches the search to the name in the first column.
  if (text.empty()) {
    text = item->text(0).toStdString();
    byName = true;
  }
  if (text.empty()) return false;
  if (host->ShowInGroupTree(group, text, byName) && opened) {
    // The new window settles first; its node properties follow.
    timerGroup_ = group;
    // Starting a running timer restarts it, and timerGroup_ holds one id, so of two groups opened
    // within 50 ms only the later one gets its properties shown.
    timer_.start(50);
  } else {
    // Clearing the id cancels properties still due for an earlier group, because OnTimer does
    // nothing when it finds 0.
    timerGroup_ = 0;
  }
  return true;
}

// Takes the id and clears it before calling the host, so a request is served once. The group is
// checked again because it may have been closed during the wait.
void CDependListView::OnTimer() {
  const DependGroupId group = timerGroup_;
  timerGroup_ = 0;
  IDependGroupHost *host = DependGroupHost();
  if (group && host && host->IsGroupOpen(group)) host->ShowNodeProperties(group);
}

std::unique_ptr<QMenu> CDependListView::CreateMenu() {
  auto menu = std::make_unique<QMenu>();
  (void)DependMenu::AddCommand(*menu, *this, kCmdViewInGroup, QStringLiteral("&View in MIB Group"));
  return menu;
}

void CDependListView::ShowMenu(const QPoint &globalPos) {
  // exec returns only when the menu has closed, so the menu lives while its commands run and is
  // freed afterwards.
  auto menu = CreateMenu();
  menu->exec(globalPos);
}

// ---------------------------------------------------------------------------
// All-modules list

CDependHorListView::CDependHorListView(QWidget *parent) : CDependListBase(parent) {
  list_->setHeaderLabels({QStringLiteral("Module"), QStringLiteral("Database path")});
  // Acts on the whole selection, so a double click with two rows selected puts both modules into
  // one new group.
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (!SelectedRows().empty()) (void)AddSelectedModulesToGroup(0);
  });
  auto selected = [this](kx::qt::CommandUi &ui) { ui.Enable(!SelectedRows().empty()); };
  auto any = [this](kx::qt::CommandUi &ui) { ui.Enable(list_->topLevelItemCount() > 0); };
  OnCommand(kCmdNewGroup, [this] { (void)AddSelectedModulesToGroup(0); });
  OnUpdateCommand(kCmdNewGroup, selected);
  // The id is turned into a position among the groups open when the command runs:
  // kCmdAddToGroupFirst + 2 means the third. A position past the end does nothing.
  OnCommandRange(kCmdAddToGroupFirst, kCmdAddToGroupLast, [this](int id) {
    const size_t index = static_cast<size_t>(id - kCmdAddToGroupFirst);
    IDependGroupHost *host = DependGroupHost();
    if (!host) return;
    const auto groups = host->OpenGroups();
    if (index < groups.size()) (void)AddSelectedModulesToGroup(groups[index].id);
  });
  // No test of the selection is needed here, because CreateMenu adds these entries only when rows
  // are selected.
  OnUpdateCommandRange(kCmdAddToGroupFirst, kCmdAddToGroupLast, [](kx::qt::CommandUi &ui) { ui.Enable(); });
  // These commands work on the selected rows and are enabled only while there are some.
  for (int id : {kCmdExportHtml, kCmdExportDhtml, kCmdHtmlReport, kCmdExportXml, kCmdExportXsd, kCmdExportPdf,
                 kCmdExportTxt, kCmdExportMosy, kCmdExportYang, kCmdCustomReport, kCmdQuerySelected,
                 kCmdWizardSelected}) {
    OnCommand(id, [this, id] {
      if (IDependGroupHost *host = DependGroupHost()) host->RunModuleListCommand(id, ListedModules(true));
    });
    OnUpdateCommand(id, selected);
  }
  // These take the whole list whatever is selected, so one row is enough to enable them.
  for (int id : {kCmdQueryAll, kCmdWizardAll}) {
    OnCommand(id, [this, id] {
      if (IDependGroupHost *host = DependGroupHost()) host->RunModuleListCommand(id, ListedModules(false));
    });
    OnUpdateCommand(id, any);
  }
  OnCommand(kCmdSelectAll, [this] { list_->selectAll(); });
  OnUpdateCommand(kCmdSelectAll, any);
  OnCommand(kCmdSelectAllKey, [this] { list_->selectAll(); });
}

CDependHorListView::~CDependHorListView() = default;

void CDependHorListView::FillAllModulesList(const CDependence &root) {
  list_->clear();
  for (const DependModuleRow &row : DependModuleRows(root)) {
    QTreeWidgetItem *item = AppendRow({QString::fromStdString(row.name), QString::fromStdString(row.detail)},
                                      kImageModule, row.failed ? kOverlayFailure : 0);
    // The role is set only for rows with a load name of their own; ListedModules uses the module
    // name for the others.
    if (!row.fileLoad.empty()) item->setData(0, kLoadNameRole, QString::fromStdString(row.fileLoad));
  }
}

// Pairs each module's name with the name to load it by, in list order. A root loaded from a file
// is listed as SNMPv2-MIB but loads by "SmiFile:" and its path; a row without a stored load name
// uses its module name for both.
std::vector<DependListedModule> CDependHorListView::ListedModules(bool selectedOnly) const {
  std::vector<DependListedModule> modules;
  for (int i = 0; i < list_->topLevelItemCount(); ++i) {
    QTreeWidgetItem *item = list_->topLevelItem(i);
    if (selectedOnly && !item->isSelected()) continue;
    const QString load = item->data(0, kLoadNameRole).toString();
    modules.push_back({item->text(0).toStdString(), (load.isEmpty() ? item->text(0) : load).toStdString()});
  }
  return modules;
}

std::vector<std::string> CDependHorListView::LoadNames(bool selectedOnly) const {
  std::vector<std::string> names;
  // The vector is a temporary of this loop, so its strings can be moved out rather than copied.
  for (DependListedModule &module : ListedModules(selectedOnly)) names.push_back(std::move(module.load));
  return names;
}

// Adds the selected modules to the given group, or to a new one when group is 0. The new group is
// opened with an empty module name, so it starts with no module of its own. The names sent are
// those of the first column, not the load names.
bool CDependHorListView::AddSelectedModulesToGroup(DependGroupId group) {
  IDependGroupHost *host = DependGroupHost();
  if (!host) return false;
  if (!group) group = host->OpenModuleInNewGroup(std::string());
  if (!group) return false;
  std::vector<std::string> modules;
  for (QTreeWidgetItem *item : SelectedRows()) modules.push_back(item->text(0).toStdString());
  host->AddModules(group, modules);
  return true;
}

std::unique_ptr<QMenu> CDependHorListView::CreateMenu() {
  auto menu = std::make_unique<QMenu>();
  const bool selected = !SelectedRows().empty();
  QMenu *add = menu->addMenu(QStringLiteral("&Add to MIB Group"));
  (void)DependMenu::AddCommand(*add, *this, kCmdNewGroup, QStringLiteral("&New MIB Group"));
  menuGroups_.clear();
  // Open groups are offered only when there is something to add; without a selection the submenu
  // holds just the greyed entry for a new group.
  if (selected) {
    if (IDependGroupHost *host = DependGroupHost()) {
      add->addSeparator();
      for (const DependGroupInfo &group : host->OpenGroups()) {
        if (static_cast<int>(menuGroups_.size()) >= kMaxGroupsInMenu) break;
        // Ids run on from kCmdAddToGroupFirst in the order of OpenGroups, which is how the range
        // handler finds the group again. The limit above must keep them within kCmdAddToGroupLast.
        const int id = kCmdAddToGroupFirst + static_cast<int>(menuGroups_.size());
        (void)DependMenu::AddCommand(*add, *this, id, QString::fromStdString(group.title));
        menuGroups_.push_back(group.id);
      }
    }
  }
  // The submenu itself stays open to the user even when its only entry is greyed.
  add->setEnabled(true);
  menu->addSeparator();
  QMenu *exports = menu->addMenu(QStringLiteral("&Export"));
  const std::pair<int, const char *> exportItems[] = {
      {kCmdExportHtml, "&HTML..."},           {kCmdExportDhtml, "&Dynamic HTML..."},
      {kCmdHtmlReport, "HTML &Report..."},    {kCmdExportXml, "&XML..."},
      {kCmdExportXsd, "XML &Schema..."},      {kCmdExportPdf, "&PDF..."},
      {kCmdExportTxt, "&TXT..."},             {kCmdExportMosy, "&MOSY..."},
      {kCmdExportYang, "&YANG..."},           {kCmdCustomReport, "&Custom Report..."},
      {kCmdExportMibTree, "MIB &Tree..."}};
  for (const auto &[id, text] : exportItems) (void)DependMenu::AddCommand(*exports, *this, id, QString::fromLatin1(text));
  QMenu *query = menu->addMenu(QStringLiteral("MIB &Query"));
  (void)DependMenu::AddCommand(*query, *this, kCmdQueryAll, QStringLiteral("&All"));
  (void)DependMenu::AddCommand(*query, *this, kCmdQuerySelected, QStringLiteral("&Selected"));
  QMenu *wizard = menu->addMenu(QStringLiteral("&Report Wizard"));
  (void)DependMenu::AddCommand(*wizard, *this, kCmdWizardAll, QStringLiteral("&All"));
  (void)DependMenu::AddCommand(*wizard, *this, kCmdWizardSelected, QStringLiteral("&Selected"));
  menu->addSeparator();
  QAction *all = DependMenu::AddCommand(*menu, *this, kCmdSelectAll, QStringLiteral("&Select All"));
  if (selected) all->setIcon(images_.Icon(8));
  return menu;
}

void CDependHorListView::ShowMenu(const QPoint &globalPos) {
  auto menu = CreateMenu();
  menu->exec(globalPos);
}

// ---------------------------------------------------------------------------
// Tree

CDependTreeView::CDependTreeView(QWidget *parent) : kx::ui::CPrintableTreeView(parent) {
  LoadDependImages(GetImageList());
  kx::qt::TreeView &tree = GetTreeCtrl();
  tree.setRootIsDecorated(true);
  tree.SetImageLists(&GetImageList());
  tree.setHeaderHidden(true);
  connect(tree.selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { OnSelectionChanged(); });
  // Mouse events of a scroll area go to its viewport, so that is where eventFilter has to listen.
  tree.viewport()->installEventFilter(this);
  tree.setContextMenuPolicy(Qt::NoContextMenu);
  // Qt offers a drag to the innermost widget that accepts drops. The control and its viewport
  // refuse them so that the drag handlers of this view are called.
  setAcceptDrops(true);
  tree.setAcceptDrops(false);
  tree.viewport()->setAcceptDrops(false);
  OnCommand(kCmdExpand, [this] { ExpandSubtree(CaretItem()); });
  OnUpdateCommand(kCmdExpand, [this](kx::qt::CommandUi &ui) { ui.Enable(HasCollapsedBranch(CaretItem())); });
  OnCommand(kCmdCollapse, [this] { CollapseSubtree(CaretItem()); });
  OnUpdateCommand(kCmdCollapse, [this](kx::qt::CommandUi &ui) { ui.Enable(HasExpandedBranch(CaretItem())); });
}

CDependTreeView::~CDependTreeView() = default;

// The items go before the edges, because their data are positions in edges_.
void CDependTreeView::DeleteAllItems() {
  GetModel().DeleteAllItems();
  edges_.clear();
}

// Replaces the tree with the one below root. The top item is given no edge number, so selecting it
// empties the imports list. The edges stored on the way point into root, which must therefore stay
// alive until the next DeleteAllItems.
void CDependTreeView::ShowTree(const CDependence &root) {
  DeleteAllItems();
  kx::qt::TreeModel::BulkUpdate bulk(GetModel());
  kx::qt::TreeItemData data;
  data.text = QString::fromStdString(root.moduleName);
  data.image = kImageModule;
  data.selectedImage = kImageModuleSelected;
  const TreeItem top = GetModel().AppendItem(kx::qt::kTreeRoot, data);
  FillTreeLevel(top, root);
}

// Adds one level and descends into each child before its next sibling, so edges_ fills up in the
// order the tree is read from top to bottom. A module reached on several paths gets an item, and
// an edge number, for each.
void CDependTreeView::FillTreeLevel(TreeItem parent, const CDependence &node) {
  for (const auto &edge : node.edges) {
    if (!edge->child) continue;
    kx::qt::TreeItemData data;
    data.text = QString::fromStdString(edge->moduleName);
    data.image = kImageModule;
    data.selectedImage = kImageModuleSelected;
    if (edge->child->failed) {
      data.overlay = kOverlayFailure;
    } else {
      edges_.push_back(edge.get());
      // The number is the position plus one, so the first edge is 1 and 0 stays free to mean no
      // edge, as on failed modules. The edge must be pushed before the size is read.
      data.data = static_cast<quint32>(edges_.size());
    }
    const TreeItem item = GetModel().AppendItem(parent, data);
    FillTreeLevel(item, *edge->child);
  }
}

// Turns an item's number back into its edge: 3 gives edges_[2]. No item, 0 and a number past the
// end all give null.
const CDependData *CDependTreeView::EdgeOf(TreeItem item) const {
  const kx::qt::TreeItemData *data = item != kTreeNone ? GetModel().Item(item) : nullptr;
  if (!data || data->data == 0 || data->data > edges_.size()) return nullptr;
  return edges_[data->data - 1];
}

void CDependTreeView::OnSelectionChanged() {
  auto *doc = dynamic_cast<CDependDoc *>(GetDocument());
  // A null edge is passed on deliberately, as it is what clears the imports list.
  if (CDependListView *imports = doc ? doc->GetImportsView() : nullptr) imports->FillImportsList(EdgeOf(CaretItem()));
}

// Gives the next item from top to bottom: the first child, else the next sibling of the item or of
// its nearest ancestor that has one. It does not stop at the subtree where a walk began, so
// callers need SubtreeEnd as a limit.
TreeItem CDependTreeView::NextTreeItemPreorder(TreeItem item) const {
  const kx::qt::TreeModel &model = GetModel();
  if (TreeItem child = model.FirstChild(item); child != kTreeNone) return child;
  for (TreeItem at = item; at != kTreeNone; at = model.Parent(at))
    if (TreeItem next = model.NextSibling(at); next != kTreeNone) return next;
  return kTreeNone;
}

// Finds the first item after the whole subtree by skipping the children. If A holds B and C and is
// followed by D, the end of A is D and a walk from A visits A, B and C. kTreeNone means the
// subtree is the last in the tree.
TreeItem CDependTreeView::SubtreeEnd(TreeItem item) const {
  const kx::qt::TreeModel &model = GetModel();
  for (TreeItem at = item; at != kTreeNone; at = model.Parent(at))
    if (TreeItem next = model.NextSibling(at); next != kTreeNone) return next;
  return kTreeNone;
}

void CDependTreeView::ExpandSubtree(TreeItem item) {
  if (item == kTreeNone) return;
  kx::qt::TreeModel &model = GetModel();
  if (model.ChildCount(item) > 0) {
    GetTreeCtrl().Expand(item, true);
    for (TreeItem child = model.FirstChild(item); child != kTreeNone; child = model.NextSibling(child))
      ExpandSubtree(child);
  }
  // This runs after the children have been handled, so the last item scrolled to is the one the
  // command started from.
  GetTreeCtrl().EnsureVisible(item);
}

void CDependTreeView::CollapseSubtree(TreeItem item) {
  if (item == kTreeNone) return;
  kx::qt::TreeModel &model = GetModel();
  if (model.ChildCount(item) == 0) return;
  // Collapsing goes on below this item, so opening it again later shows one level and not the old
  // state of its branches.
  GetTreeCtrl().Expand(item, false);
  for (TreeItem child = model.FirstChild(item); child != kTreeNone; child = model.NextSibling(child))
    CollapseSubtree(child);
}

// Looks at the item and everything below it. Leaves are passed over, since they can be neither
// open nor closed; one closed branch deep inside is enough to make Expand available.
bool CDependTreeView::HasCollapsedBranch(TreeItem item) const {
  if (item == kTreeNone) return false;
  const TreeItem end = SubtreeEnd(item);
  for (TreeItem at = item; at != kTreeNone && at != end; at = NextTreeItemPreorder(at))
    if (GetModel().ChildCount(at) > 0 && !GetTreeCtrl().IsExpanded(at)) return true;
  return false;
}

bool CDependTreeView::HasExpandedBranch(TreeItem item) const {
  if (item == kTreeNone) return false;
  const TreeItem end = SubtreeEnd(item);
  for (TreeItem at = item; at != kTreeNone && at != end; at = NextTreeItemPreorder(at))
    if (GetModel().ChildCount(at) > 0 && GetTreeCtrl().IsExpanded(at)) return true;
  return false;
}

std::unique_ptr<QMenu> CDependTreeView::CreateMenu() {
  auto menu = std::make_unique<QMenu>();
  (void)DependMenu::AddCommand(*menu, *this, kCmdExpand, QStringLiteral("&Expand"));
  (void)DependMenu::AddCommand(*menu, *this, kCmdCollapse, QStringLiteral("&Collapse"));
  return menu;
}

bool CDependTreeView::eventFilter(QObject *watched, QEvent *event) {
  if (watched == GetTreeCtrl().viewport() && event->type() == QEvent::MouseButtonPress) {
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() == Qt::RightButton) {
      const kx::qt::TreeHit hit = GetTreeCtrl().HitTest(mouse->position().toPoint());
      if (hit.item != kTreeNone) {
        // The commands act on CaretItem, so the clicked item has to become the current one before
        // the menu is built and its entries enabled.
        GetTreeCtrl().SelectItem(hit.item);
        auto menu = CreateMenu();
        menu->exec(mouse->globalPosition().toPoint());
      }
      return true;  // the control's own right-button handling does not run
    }
  }
  if (watched == GetTreeCtrl().viewport() && event->type() == QEvent::ContextMenu) {
    auto *context = static_cast<QContextMenuEvent *>(event);
    // Only the keyboard request opens a menu here, at the view's top left corner. One caused by
    // the mouse is swallowed, as the button press has already shown the menu.
    if (context->reason() == QContextMenuEvent::Keyboard && CaretItem() != kTreeNone) {
      auto menu = CreateMenu();
      menu->exec(mapToGlobal(QPoint(0, 0)));
    }
    return true;
  }
  return kx::ui::CPrintableTreeView::eventFilter(watched, event);
}

// Drops: only module names (kind 1) of this process's own drag data, and
// only one module at a time.
void CDependTreeView::dragEnterEvent(QDragEnterEvent *event) {
  HGLOBAL handle = kx::ui::CDragObject::HandleFromMimeData(event->mimeData());
  if (!handle) {
    event->ignore();
    return;
  }
  sprite_ = std::make_unique<kx::ui::CDragSprite>();
  // The data is attached only to read its image and then detached, because at this point the
  // handle still belongs to the drag source.
  kx::ui::CDragObject data;
  if (data.Attach(handle)) sprite_->SetImageList(data.Image());
  (void)data.Detach();
  // Whether a drop is possible is decided on each move.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
}

void CDependTreeView::dragMoveEvent(QDragMoveEvent *event) {
  // A sprite exists only if dragEnterEvent took the data as its own, so foreign data is refused
  // before its content is looked at.
  if (sprite_ && ModuleNamesFromDrag(event->mimeData()).size() == 1) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void CDependTreeView::dragLeaveEvent(QDragLeaveEvent *event) {
  sprite_.reset();
  event->accept();
}

void CDependTreeView::dropEvent(QDropEvent *event) {
  // Noted before the reset, as the sprite is the only record that this drag was accepted on entry.
  const bool dragging = sprite_ != nullptr;
  sprite_.reset();
  auto *doc = dynamic_cast<CDependDoc *>(GetDocument());
  // The names are copied out here because the drag data is freed before the module is loaded.
  const std::vector<std::string> names = ModuleNamesFromDrag(event->mimeData());
  if (!dragging || !doc || names.size() != 1 || names.front().empty()) {
    // Refused data stays with its drag source, which frees it.
    event->ignore();
    return;
  }
  // A taken drop owns the data.
  FreeModuleDragData(kx::ui::CDragObject::HandleFromMimeData(event->mimeData()));
  (void)doc->LoadDependencies(names.front(), false);
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

}  // namespace atlas
