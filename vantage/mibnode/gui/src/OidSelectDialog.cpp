/*
 * Lets the user pick an object identifier, or an SNMPv1 trap, from a tree of the loaded MIB
 * modules. sOid carries the preselection in and the result out, with the index in sIndex. The tree
 * is built once, at the first show, and each item holds its own number in a data role, or -1 for a
 * heading, so a dotted OID is put together by walking up from an item to the root. A change of
 * selection updates the title, the start of the next find, the target of the menu and, if wanted,
 * the node properties window. The tree search and the runner hooks are free functions and don't
 * depend on the dialog.
 */
#include "mibnodegui/OidSelectDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <map>
#include <vector>

#include "common/LayoutHistory.h"
#include "common/MibNodeHelpers.h"
#include "common/MibServices.h"
#include "kxqt/ImageList.h"
#include "mibnodegui/MibNodeWindows.h"
#include "mibnodegui/NodeInfo.h"
#include "query/AgentProfile.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/VantageImages.h"

namespace {

constexpr char kLayoutName[] = "OID Select Dialog";
constexpr int kRootImage = 18, kRootSelectedImage = 19;
constexpr int kNoModulesImage = 4;
constexpr int kEnterpriseImage = 27;
// This number and the trap image below also identify items: OKBtnClick reads them from
// kTreeImageRole to recognise a trap and its module, so they must differ from the images of other
// items.
constexpr int kModuleImage = 16;
constexpr int kTrapImage = 26;
// The overlay that marks an OID reaching below the selected node (image 13).
constexpr int kOverlayBelowImage = 13;
// Bounds the recursion in InitializeArborView, whatever the depth of the engine's tree.
constexpr int kMaxDepth = 255;

// Holds an empty function until SetTableIndexRunner is called, and has to be tested before each
// call.
TTableIndexRunner &TableIndexRunner() {
  static TTableIndexRunner runner;
  return runner;
}

const kx::qt::ImageList &TreeImages() {
  static kx::qt::ImageList images;
  if (images.Count() == 0) RegisterVantageImages();
  // The list is loaded on first need, after the images are registered. If it is still empty after
  // that, the next call tries again.
  if (images.Count() == 0) (void)LoadImageListFromResource(images, "MIB_IMAGE_LIST_MODERN", clOlive);
  return images;
}

QIcon ItemIcon(int image, bool overlay) {
  const kx::qt::ImageList &images = TreeImages();
  // A number outside the list, such as the -1 ItemImage gives for no item, results in an empty
  // icon.
  if (image < 0 || image >= images.Count()) return {};
  if (!overlay || kOverlayBelowImage >= images.Count()) return images.Icon(image);
  // Painting goes to a copy, which Qt detaches from shared data, so the overlay does not end up in
  // the image list.
  QPixmap pixmap = images.Pixmap(image);
  QPainter painter(&pixmap);
  painter.drawPixmap(0, 0, images.Pixmap(kOverlayBelowImage));
  return QIcon(pixmap);
}

// The item has no owner until the caller adds it to the tree or to a parent. Its image number is
// stored beside the icon, because a number can't be read back from a QIcon.
QTreeWidgetItem *NewItem(const std::string &label, int64_t data, int image) {
  auto *item = new QTreeWidgetItem({QString::fromStdString(label)});
  item->setData(0, kTreeDataRole, QVariant::fromValue<qlonglong>(data));
  item->setData(0, kTreeImageRole, image);
  item->setIcon(0, ItemIcon(image, false));
  return item;
}

// Null gives -1 here and in ItemData, so the parent of a top-level item can be passed without a
// test.
int ItemImage(QTreeWidgetItem *item) {
  return item ? item->data(0, kTreeImageRole).toInt() : -1;
}

qlonglong ItemData(QTreeWidgetItem *item) {
  return item ? item->data(0, kTreeDataRole).toLongLong() : -1;
}

// Finds the last item of a subtree in depth-first order, which is where an upward step into that
// subtree has to land.
QTreeWidgetItem *LastDescendant(QTreeWidgetItem *item) {
  while (item && item->childCount() > 0) item = item->child(item->childCount() - 1);
  return item;
}

}  // namespace

// ---- the find over a MIB tree -------------------------------------------------

QTreeWidgetItem *NextTreeItem(QTreeWidget *tree, QTreeWidgetItem *item, bool down) {
  if (!item) return nullptr;
  if (down) {
    // In a tree where A holds B and C and is followed by D, going down visits A, B, C, D. An item
    // with children is followed by its first child.
    if (item->childCount() > 0) return item->child(0);
    // Without children the next sibling follows; where there is none, the search climbs to the
    // nearest ancestor that has one. From C it climbs to A and returns D; from D it runs out of
    // parents and ends.
    while (item) {
      QTreeWidgetItem *parent = item->parent();
      const int count = parent ? parent->childCount() : tree->topLevelItemCount();
      const int index = parent ? parent->indexOfChild(item) : tree->indexOfTopLevelItem(item);
      if (index + 1 < count) return parent ? parent->child(index + 1) : tree->topLevelItem(index + 1);
      item = parent;
    }
    return nullptr;
  }
  QTreeWidgetItem *parent = item->parent();
  const int index = parent ? parent->indexOfChild(item) : tree->indexOfTopLevelItem(item);
  // Before a first child comes its parent. For the first top-level item that is null, which ends
  // an upward walk.
  if (index == 0) return parent;
  // Before D comes C, the last descendant of A, and not A itself.
  return LastDescendant(parent ? parent->child(index - 1) : tree->topLevelItem(index - 1));
}

std::string TreeItemOidText(QTreeWidgetItem *item) {
  std::string text;
  for (; item; item = item->parent()) {
    const qlonglong data = ItemData(item);
    // Headings carry -1 and add nothing. Since the walk goes upwards, each arc is put in front:
    // below 1 and 3, an item 6 grows from "6" to "3.6" to "1.3.6". A heading with no numbered
    // parent gives an empty text.
    if (data < 0) continue;
    text = std::to_string(data) + (text.empty() ? "" : "." + text);
  }
  return text;
}

QTreeWidgetItem *FindInMibTree(QTreeWidget *tree, QTreeWidgetItem *start, const std::string &findText,
                               const TTreeFindOptions &options,
                               const std::function<std::string(QTreeWidgetItem *)> &oidText) {
  // Decides what is compared for the whole search: the OID text of each item, or its label.
  const bool oidMode = IsOidFindText(findText);
  std::string text = findText;
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // The start item itself is not tested, so repeating a search moves on to the next match. Without
  // a start, the search begins at the very first or very last item; an empty tree gives null
  // there. It does not wrap round at the end.
  QTreeWidgetItem *item = start          ? NextTreeItem(tree, start, options.down)
                          : options.down ? tree->topLevelItem(0)
                                         : LastDescendant(tree->topLevelItem(tree->topLevelItemCount() - 1));
  for (; item; item = NextTreeItem(tree, item, options.down)) {
    const std::string itemText = oidMode ? oidText(item) : item->text(0).toStdString();
    if (TreeFindMatches(itemText, text, oidMode, options.matchCase, options.wholeWord)) return item;
  }
  return nullptr;
}

// Replaces the previous runner; an empty one takes index discovery away from dialogs first shown
// afterwards.
void SetTableIndexRunner(TTableIndexRunner runner) {
  TableIndexRunner() = std::move(runner);
}

namespace {

TTableInstancesRunner &InstancesRunner() {
  static TTableInstancesRunner runner;
  return runner;
}

}  // namespace

void SetTableInstancesRunner(TTableInstancesRunner runner) {
  InstancesRunner() = std::move(runner);
}

// May return an empty function. The dialog does not call this runner itself; it is just kept here
// for whoever asks.
const TTableInstancesRunner &TableInstancesRunner() {
  return InstancesRunner();
}

// ---- the dialog -------------------------------------------------------------------

TOidSelectDlg::TOidSelectDlg(QWidget *owner) : QDialog(owner) {
  setObjectName("OidSelectDlg");
  setWindowTitle("Select Object Identifier");
  ap = std::make_unique<TAgentProfile>();
  auto *layout = new QVBoxLayout(this);
  ArborView = new QTreeWidget(this);
  ArborView->setHeaderHidden(true);
  // Keeps a double click for accepting the choice, handled below, instead of editing the label.
  ArborView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ArborView->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(ArborView, 1);
  auto *bottom = new QHBoxLayout;
  RunTIndex = new QCheckBox("Run index discovery for tables", this);
  RunTIndex->setChecked(true);
  OKBtn = new QPushButton("OK", this);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Cancel", this);
  bottom->addWidget(RunTIndex, 1);
  bottom->addWidget(OKBtn);
  bottom->addWidget(CancelBtn);
  layout->addLayout(bottom);

  PopupMenuOidSelectDlg = new QMenu(this);
  QAction *expand = PopupMenuOidSelectDlg->addAction("&Expand");
  QAction *collapse = PopupMenuOidSelectDlg->addAction("&Collapse");
  PopupMenuOidSelectDlg->addSeparator();
  QAction *find = PopupMenuOidSelectDlg->addAction("&Find", QKeySequence("Ctrl+F"));
  QAction *findNext = PopupMenuOidSelectDlg->addAction("Find Next", QKeySequence("F3"));
  QAction *findPrev = PopupMenuOidSelectDlg->addAction("Find Prev", QKeySequence("Ctrl+F3"));
  PopupMenuOidSelectDlg->addSeparator();
  QAction *properties = PopupMenuOidSelectDlg->addAction("&Properties");
  // Adding these actions to the dialog as well makes their keys work while the menu is closed,
  // with the focus on the tree or another child.
  for (QAction *action : {find, findNext, findPrev}) {
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
  }
  connect(expand, &QAction::triggered, this, [this] { ExpandClick(); });
  connect(collapse, &QAction::triggered, this, [this] { CollapseClick(); });
  connect(find, &QAction::triggered, this, [this] { Find1Click(); });
  connect(findNext, &QAction::triggered, this, [this] { FindNext1Click(); });
  connect(findPrev, &QAction::triggered, this, [this] { FindPrev1Click(); });
  connect(properties, &QAction::triggered, this, [this] { PropertiesClick(); });
  connect(ArborView, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    if (QTreeWidgetItem *item = ArborView->itemAt(at)) {
      // Selects the item first, so that the menu's Properties, which uses the current item, and
      // Expand, which uses MibNodeRClick, act on the same one. A click beside the items leaves the
      // earlier target in place.
      ArborView->setCurrentItem(item);
      MibNodeRClick = item;
    }
    PopupMenuOidSelectDlg->popup(ArborView->viewport()->mapToGlobal(at));
  });
  connect(
      ArborView, &QTreeWidget::currentItemChanged, this,
      [this](QTreeWidgetItem *current, QTreeWidgetItem *previous) { ArborViewChange(current, previous); });
  connect(ArborView, &QTreeWidget::itemDoubleClicked, this, [this] {
    // A false result keeps the dialog open, here as with the OK button.
    if (OKBtnClick()) accept();
  });
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    if (OKBtnClick()) accept();
  });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  FindDialog1 = new TKxFindDialog(this);
  FindDialog1->SetFindHandler([this](const QString &text, const kx::qt::FindOptions &options) {
    FindDialogArborViewFind(text, options);
  });
  setMinimumSize(370, 254);
  // These values stand where no saved layout replaces them. The layout functions take top before
  // left and height before width, the reverse of setGeometry.
  int32_t top = 0, left = 0, height = 400, width = 420;
  ReadFormLayout(kLayoutName, &top, &left, &height, &width);
  setGeometry(left, top, width, height);
}

TOidSelectDlg::~TOidSelectDlg() {
  WriteFormLayout(kLayoutName, y(), x(), height(), width());
}

void TOidSelectDlg::showEvent(QShowEvent *event) {
  FormShow();
  QDialog::showEvent(event);
}

void TOidSelectDlg::FormShow() {
  // Showing the dialog again keeps the tree and the selection; a new sOid or bSelectTraps has no
  // effect on the tree after the first show.
  if (built_) return;
  built_ = true;
  const bool discovery = !bDisableIndexDiscovery && TableIndexRunner() != nullptr;
  RunTIndex->setEnabled(discovery);
  // Greying the box out is not enough: OKBtnClick tests the tick and the runner, not
  // bDisableIndexDiscovery, so the tick has to go as well.
  if (!discovery) RunTIndex->setChecked(false);
  // Override cursors form a stack, so this call needs the matching restore below or the wait
  // cursor would stay.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (bSelectTraps)
    InitializeMibTrapTreeView();
  else
    InitializeArborView();
  QApplication::restoreOverrideCursor();
  QTreeWidgetItem *shown = ArborView->currentItem() ? ArborView->currentItem() : ArborView->topLevelItem(0);
  if (shown) ArborView->scrollToItem(shown);
}

QTreeWidgetItem *TOidSelectDlg::InsertVltNodeIntoTV(hVltNode node, QTreeWidgetItem *parent) {
  if (!node) return nullptr;
  TMibNodeDisplayInfo info;
  GetMibNodeDisplayInfo(node, &info);
  LONG arc = -1;
  TEngineOid oid;
  // The arc is the last number of the node's OID: 1.3.6.1.2.1.2 gives 2. Without an OID it stays
  // -1, and the item then counts as a heading.
  if (oid.FromNode(node) && oid.oid.len > 0) arc = static_cast<LONG>(oid.oid.ptr[oid.oid.len - 1]);
  const bool trap = info.image == kTrapImage;
  bool numberRead = arc >= 0;
  if (trap) {
    LONG number = 0;
    // A trap is shown by its trap number instead of an arc. If that can't be read, numberRead
    // turns false and the label leaves the number out.
    numberRead = ReadNodeInt(node, VLT_ITEM_TRAP_NUMBER, &number);
    if (numberRead) arc = number;
  }
  // The label as the main window's tree has it: the first of its three
  // label preferences that applies.
  const IMibPreferences &preferences = MibPreferences();
  const std::string dotted = trap ? std::string() : MibNodeOidText(node);
  const std::string shownOid = trap ? (numberRead ? std::to_string(arc) : std::string()) : dotted;
  std::string label = info.name;
  // For ifIndex the choices are "ifIndex (1.3.6.1.2.1.2.2.1.1)", "ifIndex (1)" or the OID alone.
  // If none applies, or the number it needs is missing, the plain name stays.
  if (preferences.ArborShowNameWithOid() && !shownOid.empty())
    label = info.name + " (" + shownOid + ")";
  else if (preferences.ArborShowNameWithLastOidNumber() && numberRead)
    label = info.name + " (" + std::to_string(arc) + ")";
  else if (preferences.ArborShowOids() && !shownOid.empty())
    label = shownOid;
  QTreeWidgetItem *item = NewItem(label, arc, info.image);
  // The label may hold an OID instead of the name, so the plain name is stored apart for
  // OKBtnClick, which looks a trap up by it.
  item->setData(0, kTreeNameRole, QString::fromStdString(info.name));
  parent->addChild(item);
  return item;
}

void TOidSelectDlg::Select(QTreeWidgetItem *item, bool overlay) {
  // The old mark goes first, so that at most one item carries the overlay.
  if (overlayItem_) {
    overlayItem_->setIcon(0, ItemIcon(ItemImage(overlayItem_), false));
    overlayItem_->setData(0, kTreeOverlayRole, -1);
    overlayItem_ = nullptr;
  }
  ArborView->setCurrentItem(item);
  if (overlay) {
    item->setIcon(0, ItemIcon(ItemImage(item), true));
    item->setData(0, kTreeOverlayRole, 3);
    overlayItem_ = item;
  }
}

void TOidSelectDlg::InitializeArborView() {
  ArborView->clear();
  TEngineOid wanted, choice;
  // Text that can't be parsed leaves an empty OID, which the length test in offer then skips.
  if (!wanted.Parse(sOid)) wanted.Reset();
  if (sOidSelectChoice.empty() || !choice.Parse(sOidSelectChoice)) choice.Reset();
  auto *root = NewItem("MIB Tree", -1, kRootImage);
  ArborView->addTopLevelItem(root);
  hVltNode top = VltMapStrToNode(nullptr);
  // The engine has no top node, so a single placeholder takes the place of the tree. It carries
  // -1, and choosing it gives "0".
  if (!top) {
    root->addChild(NewItem("No MIB modules loaded", -1, kNoModulesImage));
    root->setExpanded(true);
    return;
  }
  smiUINT32 maxLength = 0;
  QTreeWidgetItem *selected = nullptr;
  bool overlay = false;
  // Called for each node of the walk. maxLength is carried from one offer to the next across both
  // targets, and the last accepted offer decides the selection and whether it gets the overlay.
  auto offer = [&](hVltNode node, QTreeWidgetItem *item) {
    TEngineOid nodeOid;
    if (!nodeOid.FromNode(node)) return;
    for (const TEngineOid *target : {&choice, &wanted}) {
      bool below = false;
      if (target->oid.len > 0 && OfferOidSelection(nodeOid.oid, target->oid, &maxLength, &below)) {
        selected = item;
        overlay = below;
      }
    }
  };
  // Depth first from the top node and its siblings, at most kMaxDepth deep.
  std::function<void(hVltNode, QTreeWidgetItem *, int)> walk = [&](hVltNode first, QTreeWidgetItem *parent,
                                                                   int depth) {
    // Siblings are handled by the loop and children by recursion, so long rows of siblings use no
    // stack. Each item is in the tree before its children are added to it.
    for (hVltNode node = first; node; node = VltFindNodeNextSibling(node)) {
      QTreeWidgetItem *item = InsertVltNodeIntoTV(node, parent);
      offer(node, item);
      // The top level counts as depth 0, so the deepest level walked is 254, which makes 255
      // levels.
      if (depth + 1 < kMaxDepth)
        if (hVltNode child = VltFindNodeChild(node)) walk(child, item, depth + 1);
    }
  };
  walk(top, root, 0);
  root->setExpanded(true);
  // Selecting waits for the end of the walk, since a later node can still replace an earlier
  // offer.
  if (selected) {
    Select(selected, overlay);
    selected->setExpanded(true);
  } else {
    ArborView->setCurrentItem(root);
  }
}

void TOidSelectDlg::InitializeMibTrapTreeView() {
  ArborView->clear();
  QTreeWidgetItem *root = nullptr;
  std::map<std::string, QTreeWidgetItem *> enterprises, modules;
  char name[1024];
  for (int i = 0; VltEnumTrap(i, name, sizeof name); ++i) {
    // The root is made with the first trap, so without traps the tree stays empty and OK gives
    // "0".
    if (!root) {
      root = NewItem("SNMPv1 Traps", -1, kRootImage);
      ArborView->addTopLevelItem(root);
    }
    hVltNode node = VltMapStrToNode(name);
    std::string enterprise;
    if (!node || !ReadNodeText(node, VLT_ITEM_ENTERPRISE, 1024, &enterprise)) continue;
    const std::string module = TrapModuleOfName(name);
    if (module.empty()) continue;
    // A reference into the map: a new key starts as null, and the assignment below stores the item
    // for later traps of the same enterprise.
    QTreeWidgetItem *&enterpriseItem = enterprises[enterprise];
    if (!enterpriseItem) {
      enterpriseItem = NewItem(enterprise, -1, kEnterpriseImage);
      root->addChild(enterpriseItem);
    }
    // The key joins enterprise and module, because one module may define traps for several
    // enterprises and then needs an item under each.
    QTreeWidgetItem *&moduleItem = modules[enterprise + "." + module];
    if (!moduleItem) {
      moduleItem = NewItem(module, -1, kModuleImage);
      enterpriseItem->addChild(moduleItem);
    }
    (void)InsertVltNodeIntoTV(node, moduleItem);
  }
  if (!root) return;
  root->setExpanded(true);
  // The traps come in the engine's order; sorting by label makes the enterprises easy to find.
  root->sortChildren(0, Qt::AscendingOrder);
}

// Returns whether the dialog may close. sOid starts as "0" and stays so on the early exits for no
// selection, a heading or an OID without a node; false comes only from an index runner that
// returns false.
bool TOidSelectDlg::OKBtnClick() {
  sOid = "0";
  QTreeWidgetItem *item = ArborView->currentItem();
  if (!item) return true;
  // Has to come before the OID path, because a trap item holds a trap number and not an arc. The
  // parent's label is used as the module just when its image marks it as one.
  if (ItemImage(item) == kTrapImage) {
    const std::string module =
        ItemImage(item->parent()) == kModuleImage ? item->parent()->text(0).toStdString() : "";
    const std::string number = TrapNumberText(module, item->data(0, kTreeNameRole).toString().toStdString());
    if (!number.empty()) sOid = number;
    return true;
  }
  if (ItemData(item) < 0) return true;
  TEngineOid oid;
  // The tree's text is mapped to a node, and sOid then takes the OID text read from that node, not
  // the text built from the items.
  hVltNode node = oid.Parse(TreeItemOidText(item)) ? VltMapOidToNode(&oid.oid) : nullptr;
  if (!node) return true;
  const std::string text = MibNodeOidText(node);
  if (text.empty()) return true;
  sOid = text;
  std::string index;
  if (!OidSelectionIndex(node, &index)) return true;
  // Set before discovery as the default index; a successful runner replaces it with the picked
  // one.
  sIndex = index;
  if (RunTIndex->isChecked() && TableIndexRunner() &&
      (IsTableNode(node) || IsTableEntryNode(node) || IsTableColumnNode(node))) {
    std::string picked;
    if (!TableIndexRunner()(TreeItemOidText(item), *ap, this, &picked)) return false;
    sIndex = picked;
  }
  return true;
}

void TOidSelectDlg::ArborViewChange(QTreeWidgetItem *current, QTreeWidgetItem *previous) {
  // The mark of the preselected item (the OID reaches below it) goes with
  // the selection.
  if (previous != nullptr && previous == overlayItem_ && current != previous) {
    overlayItem_->setIcon(0, ItemIcon(ItemImage(overlayItem_), false));
    overlayItem_->setData(0, kTreeOverlayRole, -1);
    overlayItem_ = nullptr;
  }
  // Lets Expand and Collapse work after a selection by keyboard too, without a right click.
  MibNodeRClick = current;
  // The next find starts from wherever the user has moved, not from the last match.
  hTvFindStartNode = current;
  if (!current) return;
  TFormNodeInfo *info = FormNodeInfo();
  // A heading has no OID, so the properties window keeps showing the last node. A hidden window is
  // left alone.
  if (info && info->isVisible() && info->SmartUpdate() && ItemData(current) >= 0) {
    TEngineOid oid;
    if (oid.Parse(TreeItemOidText(current))) {
      info->SetCaption(current->text(0).toStdString());
      info->SetNodeInfoOid(oid.oid);
    }
  }
  // A selected ifIndex gives "Select Object Identifier - ifIndex - 1.3.6.1.2.1.2.2.1.1"; a heading
  // gives the bare title.
  if (ItemData(current) < 0)
    setWindowTitle("Select Object Identifier");
  else
    setWindowTitle(QString("Select Object Identifier - %1 - %2")
                       .arg(current->text(0), QString::fromStdString(TreeItemOidText(current))));
}

void TOidSelectDlg::ExpandClick() {
  if (!MibNodeRClick) return;
  // Holds back repainting while a possibly large subtree opens item by item; it must be switched
  // on again below.
  ArborView->setUpdatesEnabled(false);
  // A stack of its own replaces recursion. The order in which items open does not matter.
  std::vector<QTreeWidgetItem *> stack{MibNodeRClick};
  while (!stack.empty()) {
    QTreeWidgetItem *item = stack.back();
    stack.pop_back();
    item->setExpanded(true);
    for (int i = 0; i < item->childCount(); ++i) stack.push_back(item->child(i));
  }
  ArborView->setUpdatesEnabled(true);
  if (ArborView->currentItem()) ArborView->scrollToItem(ArborView->currentItem());
}

void TOidSelectDlg::CollapseClick() {
  if (!MibNodeRClick) return;
  std::vector<QTreeWidgetItem *> stack{MibNodeRClick};
  while (!stack.empty()) {
    QTreeWidgetItem *item = stack.back();
    stack.pop_back();
    item->setExpanded(false);
    // The children are closed too, so that opening the item again shows a single level.
    for (int i = 0; i < item->childCount(); ++i) stack.push_back(item->child(i));
  }
}

void TOidSelectDlg::PropertiesClick() {
  TFormNodeInfo *info = FormNodeInfo();
  QTreeWidgetItem *item = ArborView->currentItem();
  // The window is null while it is not wanted, so the command then does nothing.
  if (!info || !item) return;
  TEngineOid oid;
  // For a heading the window still opens, but it is given neither a caption nor a node.
  const bool node = ItemData(item) >= 0 && oid.Parse(TreeItemOidText(item));
  // The window names the node it is given (it kept the caption of the last
  // one shown while "Smart update" was off).
  if (node) info->SetCaption(item->text(0).toStdString());
  // Must come before the node is set: showing empties the text, and SetNodeInfoOid ignores a
  // hidden window.
  info->show();
  if (node) info->SetNodeInfoOid(oid.oid);
}

// ---- find ---------------------------------------------------------------------------

void TOidSelectDlg::Find1Click() {
  FindDialog1->move(ArborView->mapToGlobal(QPoint(0, 0)));
  // Starts from the dialog's present options, so the user's case and whole word choices survive.
  kx::qt::FindOptions options = FindDialog1->Options();
  options.hideUpDown = false;
  FindDialog1->SetOptions(options);
  FindDialog1->SetCaption("Find Object In Mib Tree...");
  FindDialog1->Execute();
}

void TOidSelectDlg::FindNext1Click() {
  // With nothing to repeat yet, the key opens the find dialog instead.
  if (FindDialog1->FindText().isEmpty()) return Find1Click();
  kx::qt::FindOptions options = FindDialog1->Options();
  // Set in a local copy, so the direction chosen in the dialog stays as it was.
  options.down = true;
  FindDialogArborViewFind(FindDialog1->FindText(), options);
}

void TOidSelectDlg::FindPrev1Click() {
  if (FindDialog1->FindText().isEmpty()) return Find1Click();
  kx::qt::FindOptions options = FindDialog1->Options();
  options.down = false;
  FindDialogArborViewFind(FindDialog1->FindText(), options);
}

void TOidSelectDlg::FindDialogArborViewFind(const QString &text, const kx::qt::FindOptions &options) {
  QTreeWidgetItem *found = FindInMibTree(ArborView, hTvFindStartNode, text.toStdString(),
                                         {options.down, options.matchCase, options.wholeWord});
  if (!found) {
    // On a miss the start item stays where it was, so the same search can be repeated with other
    // options.
    lastFindMessage_ = SearchNotFoundText(text.toStdString());
    ShowMibNodeMessage(this, lastFindMessage_, windowTitle().toStdString(), TMibNodeMessage::Information);
    return;
  }
  lastFindMessage_.clear();
  // Runs ArborViewChange, which updates the title and, with smart update on, the properties
  // window.
  ArborView->setCurrentItem(found);
  // Set here as well, because no change signal comes when the match was already the current item.
  hTvFindStartNode = found;
  ArborView->scrollToItem(found);
  FindDialog1->CloseDialog();
  // Returns the keyboard to the tree, where F3 continues the search from the match.
  ArborView->setFocus();
}
