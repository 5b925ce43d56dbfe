// The "MIB Tree" tab of a MIB group window: the pane follows the selection,
// items are found by OID or by name, and Go To Source opens a definition.
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QTextBrowser>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "atlascommon/ShellServices.h"
#include "atlasdocs/GroupPane.h"
#include "atlasdocs/MibGroupDoc.h"
#include "atlasdocs/MibGroupViews.h"
#include "conduit/conduit.h"
#include "kxdocview/CommandIds.h"
#include "kxqt/MessageBox.h"
#include "kxqt/TreeModel.h"
#include "kxui/FlatTabCtrl.h"
#include "mibhelpers/VaultHlp.h"
#include "roster/roster.h"

namespace atlas {

namespace {

using kx::qt::kTreeNone;
using kx::qt::TreeItem;

// The registered source path of a module, from the module registrations.
std::string RegisteredSourcePath(const std::string &module) {
  // An empty result stands for "no source": an unknown module gives a negative index, a failed
  // read gives the same, and CanGoToSource then refuses.
  const int32_t index = PrismFindMibModule(module.c_str());
  if (index < 0) return {};
  char path[4096] = "";
  int32_t flags = 0;
  // The buffer starts zeroed and its size is given as one less, so the last byte stays a
  // terminator even for a path that fills the rest.
  if (!PrismEnumMibModule(index, ROSTER_ITEM_SOURCE_PATH, path, sizeof path - 1, &flags)) return {};
  return path;
}

// Whether a database's creator text names a compiler that wrote source
// lines: the number between "Version" and "Build" is above 4.
bool WritesSourceLines(const char *creator) {
  // "Build" is looked for after "Version", and the text between them is read by atoi, which skips
  // blanks and stops at the first non-digit. "Version 5.2 Build 7" yields " 5.2 ", hence 5 and
  // true; "Version 4.9 Build 7" yields 4 and false. A text lacking either word, or with them in
  // the other order, gives false.
  const char *version = std::strstr(creator, "Version");
  const char *build = version ? std::strstr(version, "Build") : nullptr;
  if (!build) return false;
  std::string number(version + 7, build);
  if (number.size() > 100) number.resize(100);
  return std::atoi(number.c_str()) > 4;
}

// Whether WIDGET is the page browser of the pane PANE (or its viewport).
bool IsPaneBrowser(QWidget *pane, QWidget *widget) {
  if (!pane || !widget || !pane->isAncestorOf(widget)) return false;
  // The focus may sit on the browser or on its viewport, whose parent widget is the browser, so
  // both levels are tested.
  return qobject_cast<QTextBrowser *>(widget) || qobject_cast<QTextBrowser *>(widget->parentWidget());
}

}  // namespace

CMibGroupTreeView::CMibGroupTreeView(QWidget *parent) : CArborView(parent) {
  if (kx::qt::TreeView *tree = GetTreeCtrl()) {
    tree->setAcceptDrops(true);
    tree->viewport()->setAcceptDrops(true);
    // Two filters feed eventFilter: the viewport receives the drag and context menu events, while
    // the tree itself receives the focus events.
    tree->viewport()->installEventFilter(this);
    tree->installEventFilter(this);
  }
  MapCommands();
}

CMibGroupTreeView::~CMibGroupTreeView() {
  if (kx::qt::TreeView *tree = GetTreeCtrl()) {
    // The filters come off before the base destructors run, so events sent to the tree during
    // teardown no longer pass through this half-destroyed object.
    tree->viewport()->removeEventFilter(this);
    tree->removeEventFilter(this);
  }
}

CMibGroupChildFrame *CMibGroupTreeView::Frame() const {
  // The result may be null, for which the callers test before they use it.
  return GetGroupFrame(const_cast<CMibGroupTreeView *>(this));
}

void CMibGroupTreeView::MapCommands() {
  OnCommand(ID_GROUP_EXPAND, [this] { OnExpand(); });
  OnUpdateCommand(ID_GROUP_EXPAND, [this](kx::qt::CommandUi &ui) { ui.Enable(CanExpand()); });
  OnCommand(ID_GROUP_COLLAPSE, [this] { OnCollapse(); });
  OnUpdateCommand(ID_GROUP_COLLAPSE, [this](kx::qt::CommandUi &ui) { ui.Enable(CanCollapse()); });
  OnCommand(ID_GROUP_FIND, [this] { (void)Find(); });
  OnCommand(ID_GROUP_FIND_NEXT, [this] { (void)FindNext(); });
  OnCommand(ID_GROUP_GO_TO_SOURCE, [this] { GoToSource(); });
  // This update handler does more than answer: CanGoToSource refills sourceModule_ and sourcePath_
  // each time the command's state is asked for.
  OnUpdateCommand(ID_GROUP_GO_TO_SOURCE, [this](kx::qt::CommandUi &ui) { ui.Enable(CanGoToSource()); });
}

namespace {

std::string NodeDefiningModule(hVltNode node) {
  char text[2048] = "";
  DWORD length = sizeof text;
  // A null node or a failed read gives an empty name, which callers must not take for a match. The
  // strnlen below bounds the copy should the text fill the buffer without a terminator.
  if (!node || !VltGetNodeString(node, VLT_ITEM_MODULE, &length, text)) return {};
  return std::string(text, strnlen(text, sizeof text));
}

// A load name may be a "SmiFile:" prefix with a path instead of a module name, so the module's own
// name is read before it is compared with what a node reports as its definer.
std::string GroupModuleNameOf(const std::string &loadName) {
  VltModuleInfo info{};
  info.dwSize = 1300;
  if (!VltGetModuleInfo(loadName.c_str(), &info)) return {};
  return std::string(info.name, strnlen(info.name, sizeof info.name));
}

}  // namespace

hVltNode CMibGroupTreeView::GroupDefinitionOf(hVltNode node) const {
  LONG kind = 0;
  // Kinds 1 to 10 except 9 go on to the search; a null node, an unreadable kind or any other kind
  // comes back unchanged.
  if (!node || !VltGetNodeInt(node, 1, &kind) || kind < 1 || kind > 10 || kind == 9) return node;
  CMibGroupChildFrame *frame = Frame();
  CMibGroupModuleList *list = frame ? frame->GetModuleList() : nullptr;
  if (!list) return node;
  const std::vector<std::string> loadNames = list->LoadNames();
  std::vector<std::string> names;
  // A name that can't be read is still pushed, as an empty string, so that names[i] and
  // loadNames[i] keep meaning the same module.
  for (const std::string &loadName : loadNames) names.push_back(GroupModuleNameOf(loadName));
  const std::string definer = NodeDefiningModule(node);
  // The node already belongs to a module of this group, so no other definition is looked for.
  if (std::find(names.begin(), names.end(), definer) != names.end()) return node;
  // The last module first, as the tree takes a node's definition.
  for (size_t i = loadNames.size(); i-- > 0;) {
    hVltNode own = VltGetModuleNode(loadNames[i].c_str(), node, 0);
    // The module's answer counts only if that module is itself the definer, and the empty test
    // keeps two unreadable names from matching. With HAND-MIB and SNMPv2-TC in the group and a
    // node answered from HAND-TWIN-MIB, SNMPv2-TC fails the test and HAND-MIB's own node is
    // returned.
    if (own && !names[i].empty() && NodeDefiningModule(own) == names[i]) return own;
  }
  // No module of the group defines the node, so the database's answer stands.
  return node;
}

hVltNode CMibGroupTreeView::SelectionChanged() {
  // The item's node is found by its OID, which the database may answer
  // with the record of a module that only another window loaded: the
  // pane and Go To Source take the group's own definition.
  m_pSelectedNode = GroupDefinitionOf(m_pSelectedNode);
  // The base class runs after the node was replaced and before the pane is filled, so both work
  // from the group's own definition.
  hVltNode node = CArborView::SelectionChanged();
  ShowNodeProperties();
  return node;
}

BOOL CMibGroupTreeView::UpdateTv() {
  return CArborView::UpdateTv();
}

void CMibGroupTreeView::ShowNodeProperties(hVltNode node, bool blank) {
  CMibGroupChildFrame *frame = Frame();
  IGroupPropertyPane *pane = frame ? frame->GetPropertyPane() : nullptr;
  // A hidden pane is not filled, so whoever shows it again has to ask for the page anew. A
  // non-null pane implies a non-null frame here.
  if (!pane || !frame->IsPaneShown()) return;
  if (blank) {
    pane->ShowBlank();
    return;
  }
  // A null node means the tree's selected one; BLANK, tested above, wins over any node passed.
  pane->ShowNode(node ? node : m_pSelectedNode);
}

QString CMibGroupTreeView::ItemText(TreeItem item) const {
  const kx::qt::TreeItemData *data = GetTreeCtrl() ? GetTreeCtrl()->Model()->Item(item) : nullptr;
  return data ? data->text : QString();
}

// The text is compared exactly, letter case included, so the captions passed in must equal those
// the tree is built with. A group without that category gives kTreeNone.
TreeItem CMibGroupTreeView::TopLevel(const char *text) const {
  const kx::qt::TreeModel *model = GetTreeCtrl() ? GetTreeCtrl()->Model() : nullptr;
  if (!model) return kTreeNone;
  for (TreeItem item = model->FirstChild(kx::qt::kTreeRoot); item != kTreeNone; item = model->NextSibling(item))
    if (model->Item(item)->text == QLatin1String(text)) return item;
  return kTreeNone;
}

TreeItem CMibGroupTreeView::GetTypeAssignmentRoot() const {
  return TopLevel("Type Assignments");
}
TreeItem CMibGroupTreeView::GetTextualConventionRoot() const {
  return TopLevel("Textual Conventions");
}
TreeItem CMibGroupTreeView::GetTrapRoot() const {
  return TopLevel("SNMPv1 Traps");
}
TreeItem CMibGroupTreeView::GetMibTreeRoot() const {
  return TopLevel("MIB Tree");
}

TreeItem CMibGroupTreeView::FindItem(const QString &text, bool byName, TreeItem root) {
  // A dot makes the text an OID whatever BYNAME says, and ROOT is then ignored: "1.3.6.1.2.1.1"
  // finds system either way. Without BYNAME, a name such as "sysDescr" fails the conversion and
  // finds nothing.
  if (!byName || text.contains(QLatin1Char('.'))) {
    smiOID oid{};
    const QByteArray bytes = text.toLatin1();
    if (SnmpStrToOid(bytes.constData(), &oid) == SNMPAPI_FAILURE) return kTreeNone;
    // The arcs are copied out before the descriptor is freed, because oid.ptr points to memory
    // that the SNMP library allocated.
    const std::vector<UINT> arcs(oid.ptr, oid.ptr + oid.len);
    (void)SnmpFreeDescriptor(SNMP_SYNTAX_OID, &oid);
    return FindItemByOid(arcs);
  }
  const kx::qt::TreeModel *model = GetTreeCtrl() ? GetTreeCtrl()->Model() : nullptr;
  if (!model) return kTreeNone;
  // Looks at the direct children of one category, ignoring letter case; a category that the tree
  // lacks arrives as kTreeNone and simply has no match.
  const auto search = [&](TreeItem parent) {
    if (parent == kTreeNone) return kTreeNone;
    for (TreeItem item = model->FirstChild(parent); item != kTreeNone; item = model->NextSibling(item))
      if (model->Item(item)->text.compare(text, Qt::CaseInsensitive) == 0) return item;
    return kTreeNone;
  };
  if (root != kTreeNone) return search(root);
  // The order decides between equal names: a type assignment DisplayString is found before a
  // textual convention DisplayString.
  for (TreeItem parent : {GetTypeAssignmentRoot(), GetTextualConventionRoot(), GetTrapRoot()})
    if (TreeItem found = search(parent); found != kTreeNone) return found;
  return kTreeNone;
}

TreeItem CMibGroupTreeView::FindItemByOid(const std::vector<UINT> &oid) {
  const kx::qt::TreeModel *model = GetTreeCtrl() ? GetTreeCtrl()->Model() : nullptr;
  const TreeItem root = GetMibTreeRoot();
  if (!model || root == kTreeNone || oid.empty()) return kTreeNone;
  // The tree shows only the group's own nodes, so its top items need not
  // start at the first arc: each item is compared by its whole OID, going
  // down where it is a prefix of the one wanted, else to the next sibling.
  TreeItem item = model->FirstChild(root);
  // The walk never climbs back. For 1.3.6.1.2.1.1.1, system (1.3.6.1.2.1.1) is a prefix, so its
  // children are tried and sysDescr matches in full. For 1.3.6.1.2.1.1.99 it also enters system,
  // runs past the last child and ends with kTreeNone.
  while (item != kTreeNone) {
    QString text;
    std::vector<UINT> arcs;
    if (GetNodeOID(item, text))
      for (const QString &arc : text.split(QLatin1Char('.'), Qt::SkipEmptyParts)) arcs.push_back(arc.toUInt());
    // An item without an OID leaves arcs empty; it must be ruled out first, since an empty list
    // would pass as a prefix of everything.
    if (!arcs.empty() && arcs.size() <= oid.size() && std::equal(arcs.begin(), arcs.end(), oid.begin())) {
      if (arcs.size() == oid.size()) return item;
      item = model->FirstChild(item);
    } else {
      item = model->NextSibling(item);
    }
  }
  return kTreeNone;
}

void CMibGroupTreeView::SelectItem(TreeItem item) {
  // Accepting kTreeNone lets callers pass a failed FindItem result straight in; the selection then
  // stays as it was.
  if (!GetTreeCtrl() || item == kTreeNone) return;
  GetTreeCtrl()->SelectItem(item);
  GetTreeCtrl()->EnsureVisible(item);
}

bool CMibGroupTreeView::CanGoToSource() {
  // Both members are cleared first and set again only on success, so a refusal leaves no module or
  // path of an earlier node behind.
  sourceModule_.clear();
  sourcePath_.clear();
  if (!m_pSelectedNode) return false;
  char module[2048] = "";
  DWORD length = sizeof module;
  if (!VltGetNodeString(m_pSelectedNode, VLT_ITEM_MODULE, &length, module)) return false;
  // Only a registered module (one of the main frame's list) has a source.
  bool registered = false;
  if (ShellServices *shell = Shell())
    for (const RegisteredModule &record : shell->RegisteredModules()) registered |= record.name == module;
  if (!registered) return false;
  const GroupWindowHost &host = GroupHost();
  // The host's sourcePathOf, when set, replaces the registration lookup altogether; its empty
  // answer also means no source.
  const std::string path = host.sourcePathOf ? host.sourcePathOf(module) : RegisteredSourcePath(module);
  if (path.empty()) return false;
  sourceModule_ = module;
  sourcePath_ = path;
  return true;
}

void CMibGroupTreeView::GoToSource() {
  if (!CanGoToSource()) return;
  // Copies are needed because any later CanGoToSource call, such as a command update while the
  // message box is open, clears and rewrites the members.
  const std::string module = sourceModule_, path = sourcePath_;
  hVltNode node = m_pSelectedNode;
  CVaultHlp &loader = CVaultHlp::Instance();
  // This takes a loader use of its own, given back on each way out below, so the window's use
  // count is the same afterwards.
  if (!loader.LoadModule(module, false)) return;
  LONG line = 0;
  if (!VltGetNodeInt(node, VLT_ITEM_LINE, &line)) line = 0;
  // Zero means that no line is known. The creator text then tells whether the compiler was too old
  // to record lines, which is the case that warns; otherwise the source opens without a message.
  if (line == 0) {
    VltModuleInfo info{};
    info.dwSize = 1300;
    if (!VltGetModuleInfo(module.c_str(), &info)) {
      (void)loader.UnloadModule(module);
      return;
    }
    // WritesSourceLines searches with strstr, which needs a terminated string.
    info.banner[sizeof info.banner - 1] = '\0';
    if (!WritesSourceLines(info.banner))
      (void)kx::qt::MessageBox(this, QString::fromLatin1(kOldSourceLinesText).arg(QString::fromStdString(module)),
                               QStringLiteral("Warning"), kx::qt::MB_OK | kx::qt::MB_ICONWARNING);
  }
  (void)loader.UnloadModule(module);
  if (ShellServices *shell = Shell()) (void)shell->OpenSource(path, static_cast<int>(line));
}

bool CMibGroupTreeView::FindBelowCurrent(bool expanded) const {
  const kx::qt::TreeView *tree = GetTreeCtrl();
  const kx::qt::TreeModel *model = tree ? tree->Model() : nullptr;
  const TreeItem start = tree ? tree->CurrentItem() : kTreeNone;
  if (!model || start == kTreeNone) return false;
  TreeItem end = kTreeNone;
  for (TreeItem item = start; item != kTreeNone && end == kTreeNone; item = model->Parent(item))
    end = model->NextSibling(item);
  // Visits the current item and everything below it with an explicit stack, stopping at the first
  // item in the wanted state. An expanded item with a collapsed child that has children satisfies
  // both searches, so Expand and Collapse are both offered.
  std::vector<TreeItem> stack{start};
  while (!stack.empty()) {
    const TreeItem item = stack.back();
    stack.pop_back();
    if (item == end) continue;
    const TreeItem child = model->FirstChild(item);
    // Items without children don't count, as there is nothing in them to expand or collapse.
    if (child != kTreeNone) {
      if (tree->IsExpanded(item) == expanded) return true;
      for (TreeItem c = child; c != kTreeNone; c = model->NextSibling(c)) stack.push_back(c);
    }
  }
  return false;
}

bool CMibGroupTreeView::CanExpand() const {
  return FindBelowCurrent(false);
}
bool CMibGroupTreeView::CanCollapse() const {
  return FindBelowCurrent(true);
}

void CMibGroupTreeView::OnExpand() {
  if (GetTreeCtrl() && GetTreeCtrl()->CurrentItem() != kTreeNone) ExpandLeaf(GetTreeCtrl()->CurrentItem());
}

void CMibGroupTreeView::OnCollapse() {
  if (GetTreeCtrl() && GetTreeCtrl()->CurrentItem() != kTreeNone) CollapseLeaf(GetTreeCtrl()->CurrentItem());
}

std::unique_ptr<QMenu> CMibGroupTreeView::MakeContextMenu() {
  auto menu = std::make_unique<QMenu>(this);
  CMibGroupChildFrame *frame = Frame();
  const auto add = [this, &menu](int id, const QString &text) {
    QAction *action = menu->addAction(text);
    kx::qt::CommandUi ui(id);
    // The state comes from the same command routing that other callers of the command use; a
    // command whose state is left unset is shown disabled.
    kx::docview::UpdateRouted(*this, id, ui);
    action->setEnabled(ui.Enabled().value_or(false));
    connect(action, &QAction::triggered, this,
            [this, id] { (void)OnCmdMsg(id, kx::docview::CommandCode::kExecute, nullptr); });
    return action;
  };
  (void)add(ID_GROUP_EXPAND, QStringLiteral("&Expand"));
  (void)add(ID_GROUP_COLLAPSE, QStringLiteral("&Collapse"));
  menu->addSeparator();
  (void)add(ID_GROUP_FIND, QStringLiteral("&Find...\tCtrl+F"));
  (void)add(ID_GROUP_FIND_NEXT, QStringLiteral("Find &Next\tF3"));
  menu->addSeparator();
  (void)add(ID_GROUP_GO_TO_SOURCE, QStringLiteral("&Go To Source"));
  menu->addSeparator();
  QAction *pane = menu->addAction(QStringLiteral("&MIB Node Properties"));
  pane->setCheckable(true);
  pane->setChecked(frame && frame->IsPaneShown());
  pane->setEnabled(frame != nullptr);
  // The frame is the connection's context object, so the connection ends with the frame.
  if (frame) connect(pane, &QAction::triggered, frame, [frame] { frame->TogglePropertyPane(); });
  return menu;
}

bool CMibGroupTreeView::eventFilter(QObject *watched, QEvent *event) {
  if (GetTreeCtrl() && watched == GetTreeCtrl() && event->type() == QEvent::FocusOut) {
    // The focus that goes to the pane's browser comes back, so that showing
    // or clicking a page leaves the keys with the tree.
    CMibGroupChildFrame *frame = Frame();
    IGroupPropertyPane *pane = frame ? frame->GetPropertyPane() : nullptr;
    // By the time FocusOut arrives, Qt already reports the new focus widget, so this sees where
    // the focus is going.
    if (pane && IsPaneBrowser(pane->Widget(), QApplication::focusWidget())) {
      QPointer<kx::qt::TreeView> tree = GetTreeCtrl();
      // The zero timer waits until the current focus change has finished; the guarded pointer
      // covers a tree destroyed in between.
      QTimer::singleShot(0, tree.data(), [tree] {
        if (tree) tree->setFocus(Qt::OtherFocusReason);
      });
    }
  }
  if (GetTreeCtrl() && watched == GetTreeCtrl()->viewport()) {
    switch (event->type()) {
      case QEvent::DragEnter: {
        // Modules and groups are dropped on the list: its tab comes to the front.
        auto *drag = static_cast<QDragEnterEvent *>(event);
        CMibGroupChildFrame *frame = Frame();
        if (frame && frame->GetModuleList() && CMibGroupModuleList::CanDrop(drag->mimeData())) {
          frame->SelectTab(0);
          frame->GetModuleList()->repaint();
          frame->Tabs()->repaint();
        }
        // The tree refuses the drag even after bringing the list forward, and returning true keeps
        // the tree's own handling from accepting it; the drop has to land on the list.
        drag->ignore();
        return true;
      }
      case QEvent::ContextMenu: {
        auto *context = static_cast<QContextMenuEvent *>(event);
        std::unique_ptr<QMenu> menu = MakeContextMenu();
        // A menu opened by keyboard has no useful mouse position, so it appears at the view's top
        // left corner.
        menu->exec(context->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(0, 0))
                                                                    : context->globalPos());
        return true;
      }
      default:
        break;
    }
  }
  // FocusOut also ends up here: the focus handling above adds to the normal processing and doesn't
  // swallow the event.
  return CArborView::eventFilter(watched, event);
}

}  // namespace atlas
