// Building the tree: the placeholder state, the walk over the database's OID
// tree that fills "MIB Tree", the lists of traps, textual conventions and
// type assignments, and the icons and item values of the node kinds.
#include <QApplication>
#include <QCursor>
#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "ArborInternal.h"
#include "arbor/arbor.h"
#include "conduit/conduit.h"

using arbor::ModuleNameOf;
using arbor::OwnDefinition;
using kx::qt::kTreeFirst;
using kx::qt::kTreeLast;
using kx::qt::kTreeNone;
using kx::qt::kTreeRoot;
using kx::qt::TreeItem;
using kx::qt::TreeItemData;

namespace {

// Overlay index given to placeholder items only; items for real nodes, lists and modules leave the
// overlay at its default.
constexpr int kOverlayCross = 2;

// The wait cursor for the length of a rebuild.
class WaitCursor {
 public:
  // The override cursor is a stack in Qt, so each push here needs the pop in the destructor.
  // Without an application object neither call is made.
  WaitCursor() {
    if (qApp) QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~WaitCursor() {
    if (qApp) QApplication::restoreOverrideCursor();
  }
};

struct Kind {
  DWORD bit;  // 0: always shown
  int image;
  int selectedImage;
};

// OBJECT-TYPE nodes land in the default row, whose bit 0 passes the draw filter.
// InsertVltNodeIntoTV then replaces that kind with column, row, table or scalar, which needs the
// parent item and the node's own flags.
Kind KindOf(LONG type) {
  switch (type) {
    case VLT_TYPE_OID_VALUE:
      return {ARBOR_DRAW_OID, 0, 1};
    case VLT_TYPE_TRAP_TYPE:
      return {ARBOR_DRAW_TRAP, 26, 25};
    case VLT_TYPE_TYPE_ASSIGNMENT:
      return {ARBOR_DRAW_TYPE_ASSIGNMENT, 48, 48};
    case VLT_TYPE_NOTIFICATION_TYPE:
      return {ARBOR_DRAW_NOTIFICATION, 29, 25};
    case VLT_TYPE_TEXTUAL_CONVENTION:
      return {ARBOR_DRAW_TEXTUAL_CONVENTION, 34, 34};
    case VLT_TYPE_MODULE_IDENTITY:
      return {ARBOR_DRAW_MODULE_IDENTITY, 37, 37};
    case VLT_TYPE_OBJECT_IDENTITY:
      return {ARBOR_DRAW_OBJECT_IDENTITY, 30, 30};
    case VLT_TYPE_OBJECT_GROUP:
      return {ARBOR_DRAW_OBJECT_GROUP, 31, 31};
    case VLT_TYPE_AGENT_CAPABILITIES:
      return {ARBOR_DRAW_AGENT_CAPABILITIES, 36, 36};
    case VLT_TYPE_MODULE_COMPLIANCE:
      return {ARBOR_DRAW_MODULE_COMPLIANCE, 35, 35};
    case VLT_TYPE_NOTIFICATION_GROUP:
      return {ARBOR_DRAW_NOTIFICATION_GROUP, 32, 32};
    default:
      return {0, 0, 1};
  }
}

// A failed read counts as 0, so a caller testing for 1 treats an attribute that cannot be read as
// not set.
LONG NodeInt(hVltNode node, int item) {
  LONG value = 0;
  return VltGetNodeInt(node, item, &value) ? value : 0;
}

// The three lists: enumeration, the infix of their entries, placeholder.
struct TypeList {
  BOOL (*enumerate)(int, char *, DWORD);
  const char *infix;
  int image;
  int selectedImage;
  const char *none;
  const char *noneInModule;
  // When false, the list of a single module keeps the order in which the database enumerates it.
  // Lists across modules are sorted whatever this says.
  bool sortInModule;
};

// The index is the kind that callers pass to FillTypeList: 0 traps, 1 textual conventions, 2 type
// assignments. Reordering the rows means changing those calls too.
const TypeList kTypeLists[] = {
    {VltEnumTrap, ".SmiTrapType.", 26, 25, "No traps", "No traps", true},
    {VltEnumTextualConvention, ".SmiTextualConvention.", 34, 34, "No textual conventions",
     "No textaul conventions", false},
    {VltEnumTypeAssignments, ".SmiTypeAssignment.", 48, 48, "No type assignments", "No type assignments",
     true},
};

// Text order of the tree control: without regard to case first.
bool TextLess(const QString &a, const QString &b) {
  // The case-sensitive tie-break keeps "abc" and "ABC" from comparing equal, so their order does
  // not depend on the order of enumeration.
  const int c = a.compare(b, Qt::CaseInsensitive);
  return c != 0 ? c < 0 : a < b;
}

}  // namespace

namespace arbor {

// Packs the node type into the low 5 bits and the last sub-identifier above them: sub-identifier 6
// with type 3 gives 6 * 32 + 3 = 195. Only the low 27 bits of the sub-identifier fit, and a new
// type number has to stay below 32.
quint32 ItemValue(LONG type, UINT lastSubId) {
  return (static_cast<quint32>(lastSubId) << 5) | (static_cast<quint32>(type) & 0x1F);
}

// Returns an empty string when the database gives no module name, so comparing the result with a
// real module name simply fails.
std::string ModuleNameOf(hVltNode definition) {
  char name[256] = "";
  DWORD length = sizeof name;
  return VltGetNodeString(definition, VLT_ITEM_MODULE, &length, name) ? name : "";
}

// Returns the node as this module defines it, or null when the module does not have it or only
// imports it. The test is that the definition found through the load name must name the same
// module as its owner.
hVltNode OwnDefinition(hVltNode node, const CModule &module) {
  hVltNode definition = VltGetModuleNode(module.m_strLoadName.c_str(), node, 0);
  return definition && ModuleNameOf(definition) == module.m_strName ? definition : nullptr;
}

}  // namespace arbor

kx::qt::TreeModel &CArborView::Model() const {
  return *m_model;
}

TreeItem CArborView::AddPlaceholder(TreeItem parent, const QString &text, int image, int selectedImage) {
  TreeItemData data;
  data.text = text;
  data.image = image;
  data.selectedImage = selectedImage;
  data.overlay = kOverlayCross;
  return Model().AppendItem(parent, data);
}

// Creates the root only if its handle is no longer valid, so a rebuild keeps the existing item.
// The handle is taken by reference and updated in place. With first set the item goes to the top,
// which puts "MIB Tree" back above the lists after it was switched off and on again.
TreeItem CArborView::MakeRoot(TreeItem &root, const char *text, bool first) {
  if (!Model().IsValid(root)) {
    TreeItemData data;
    data.text = QString::fromLatin1(text);
    data.image = 18;
    data.selectedImage = 19;
    root = Model().InsertItem(kTreeRoot, first ? kTreeFirst : kTreeLast, data);
  }
  return root;
}

void CArborView::DeleteRoot(TreeItem &root) {
  if (Model().IsValid(root)) (void)Model().DeleteItem(root);
  // The handle is reset even if it was already invalid, so later IsValid tests on the member see a
  // root that is not there.
  root = kTreeNone;
}

namespace {

// Deletes the children of an item, last first (no renumbering of rows).
void DeleteChildren(kx::qt::TreeModel &model, TreeItem item) {
  // The handles are collected before anything is deleted, because NextSibling could not be asked
  // of an item that is already gone.
  std::vector<TreeItem> children;
  for (TreeItem c = model.FirstChild(item); c != kTreeNone; c = model.NextSibling(c)) children.push_back(c);
  for (auto it = children.rbegin(); it != children.rend(); ++it) (void)model.DeleteItem(*it);
}

}  // namespace

BOOL CArborView::Init() {
  OnNotLoaded();
  return TRUE;
}

// Puts the tree in its empty state, and is also the first step of each rebuild: it brings the top
// items in line with the current mode and draw types, and the fill functions then swap the
// placeholders for real content. Remembered OIDs go first, since they are keyed by items about to
// be deleted.
void CArborView::OnNotLoaded() {
  ForgetItems();
  if (m_bCompleteTree)
    OnNotLoadedComplete();
  else
    OnNotLoadedModule();
  m_dwNodeCount = m_dwTrapCount = m_dwTextualConventionCount = m_dwTypeAssignmentCount = 0;
}

void CArborView::OnNotLoadedComplete() {
  struct Root {
    TreeItem *item;
    const char *text;
    DWORD bits;
    int image, selectedImage;
  } roots[] = {
      {&m_hMibTree, "MIB Tree", ARBOR_DRAW_MIB_TREE, 4, 5},
      {&m_hTraps, "SNMPv1 Traps", ARBOR_DRAW_TRAP, 26, 25},
      {&m_hTextualConventions, "Textual Conventions", ARBOR_DRAW_TEXTUAL_CONVENTION, 34, 34},
      {&m_hTypeAssignments, "Type Assignments", ARBOR_DRAW_TYPE_ASSIGNMENT, 48, 48},
  };
  for (Root &r : roots) {
    // One matching bit of the mask is enough to keep a root. A root that is switched off is
    // deleted here, and UpdateCompleteTree later skips its fill because the handle is no longer
    // valid.
    if (!(m_dwDrawTypes & r.bits)) {
      DeleteRoot(*r.item);
      continue;
    }
    TreeItem root = MakeRoot(*r.item, r.text, r.item == &m_hMibTree);
    DeleteChildren(Model(), root);
    (void)AddPlaceholder(root, QStringLiteral("No modules loaded"), r.image, r.selectedImage);
    // During UpdateTv the model is in a bulk update, so expanding is left to UpdateTv itself once
    // that has ended.
    if (m_pTreeCtrl && !m_bBuilding) m_pTreeCtrl->Expand(root);
  }
}

void CArborView::OnNotLoadedModule() {
  if (!Model().IsValid(m_hModuleItem)) {
    TreeItemData data;
    data.text = QStringLiteral("MIB Module");
    data.image = 16;
    data.selectedImage = 17;
    m_hModuleItem = Model().InsertItem(kTreeRoot, kTreeFirst, data);
  }
  DeleteChildren(Model(), m_hModuleItem);
  (void)AddPlaceholder(m_hModuleItem, QStringLiteral("No modules loaded"), 4, 5);
  if (m_pTreeCtrl && !m_bBuilding) m_pTreeCtrl->Expand(m_hModuleItem);
}

// Rebuilds the whole tree for the current mode. Returns FALSE when the view has no modules and
// just the placeholders are shown, otherwise TRUE.
BOOL CArborView::UpdateTv() {
  WaitCursor wait;
  if (m_listModules.empty()) {
    OnNotLoaded();
    return FALSE;
  }
  std::vector<TreeItem> expand;
  TreeItem select = kTreeNone;
  {
    // The inner block ends the bulk update before the tree control is touched. Expanding and
    // selecting must stay after the block, and m_bBuilding keeps the functions called inside from
    // doing either too early.
    kx::qt::TreeModel::BulkUpdate bulk(Model());
    m_bBuilding = true;
    if (m_bCompleteTree) {
      (void)UpdateCompleteTree();
      for (TreeItem root : {m_hMibTree, m_hTraps, m_hTextualConventions, m_hTypeAssignments})
        if (Model().IsValid(root)) expand.push_back(root);
      select = FirstRootItem();
    } else {
      // Creates the module item if needed; UpdateModuleTree reuses it and fails without it.
      OnNotLoaded();
      (void)UpdateModuleTree(GetLastModuleInList());
      expand.push_back(m_hModuleItem);
      select = m_hModuleItem;
    }
    m_bBuilding = false;
  }
  // The model was reset: the tree shows its roots open again and selects.
  if (m_pTreeCtrl) {
    for (TreeItem item : expand) m_pTreeCtrl->Expand(item);
    // Cleared before selecting, so that no handle from before the rebuild remains when there is
    // nothing valid to select.
    m_hCurrentItem = kTreeNone;
    if (Model().IsValid(select)) {
      m_pTreeCtrl->SelectItem(select);
      m_hCurrentItem = select;
    }
  }
  return TRUE;
}

// The order of the list is the order of the roots on screen, so this gives the topmost root that
// is currently shown, or kTreeNone if the draw types hide all four.
TreeItem CArborView::FirstRootItem() const {
  for (TreeItem root : {m_hMibTree, m_hTraps, m_hTextualConventions, m_hTypeAssignments})
    if (m_model->IsValid(root)) return root;
  return kTreeNone;
}

// OnNotLoaded has to come first: it decides which roots exist, and the validity tests below fill
// just those. A root whose draw bit is off costs no walk over the database.
BOOL CArborView::UpdateCompleteTree() {
  OnNotLoaded();
  if (Model().IsValid(m_hMibTree)) (void)UpdateTvArborComplete();
  if (Model().IsValid(m_hTraps)) (void)UpdateTvMibTrapComplete();
  if (Model().IsValid(m_hTextualConventions)) (void)UpdateTvMibTextualConventionComplete();
  if (Model().IsValid(m_hTypeAssignments)) (void)UpdateTvMibTypeAssignmentsComplete();
  m_hCurrentItem = FirstRootItem();
  if (m_pTreeCtrl && !m_bBuilding && m_hCurrentItem != kTreeNone) m_pTreeCtrl->SelectItem(m_hCurrentItem);
  return TRUE;
}

BOOL CArborView::UpdateTvArborComplete() {
  DeleteChildren(Model(), m_hMibTree);
  return FillOidTree(m_hMibTree, GetFirstVltNode(), nullptr);
}

// Climbs the database's OID tree, not the tree control, until it meets a node that has an item.
// With A above B above C and B hidden, C finds no entry for B, goes on to A and is placed under A.
// If no ancestor is shown the item goes directly under the MIB tree root.
TreeItem CArborView::ParentItemOf(hVltNode treeNode, TreeItem mibTree) const {
  for (hVltNode p = VltFindNodeParent(treeNode); p; p = VltFindNodeParent(p)) {
    auto it = m_shownNodes.find(p);
    if (it != m_shownNodes.end()) return it->second;
  }
  return mibTree;
}

// Fills the MIB tree in one pass, parents before children, which is what lets ParentItemOf find an
// ancestor's item. A null module means all modules of the view; otherwise only nodes that module
// defines are taken. A null first node ends the loop at once and leaves the "No nodes"
// placeholder.
BOOL CArborView::FillOidTree(TreeItem mibTree, hVltNode first, CModule *module) {
  m_shownNodes.clear();
  m_viewModulesByName.clear();
  // Several modules of the view can share a name under different load names, hence a list for each
  // name. IsNodeInModule uses this index as its fast path, so it must be filled before the walk
  // starts.
  for (CModule *viewModule : m_listModules) m_viewModulesByName[viewModule->m_strName].push_back(viewModule);
  // Empties the index on every way out of the function, so that it keeps no module pointers after
  // the walk and later IsNodeInModule calls use the module list itself.
  struct ForgetViewModules {
    std::unordered_map<std::string, std::vector<CModule *>> &byName;
    ~ForgetViewModules() { byName.clear(); }
  } forget{m_viewModulesByName};
  DWORD count = 0;
  int level = 1;
  const char *loadName = module ? module->m_strLoadName.c_str() : nullptr;
  for (hVltNode node = first; node;
       node = loadName ? GetNextVltNode(node, level, loadName) : GetNextVltNode(node, level)) {
    // A module shows what it defines itself, not the nodes it imports.
    hVltNode shown = node;
    // IsNodeInModule takes the node by reference and replaces it with the defining module's
    // version. The copy in shown leaves node untouched, because the walk must continue from the
    // tree node.
    if (!module) {
      if (!IsNodeInModule(shown, nullptr, 1)) continue;
    } else if (!(shown = OwnDefinition(node, *module))) {
      continue;
    }
    // Under the item of the nearest shown ancestor: hidden nodes and nodes
    // of other modules leave no stale parent behind.
    TreeItem parent = ParentItemOf(node, mibTree);
    TreeItem item = InsertVltNodeIntoTV(m_pTreeCtrl, shown, parent, kTreeLast, nullptr);
    ++count;
    // InsertVltNodeIntoTV returns the parent when the draw types hide the node. Recording that
    // would give the parent's item a second node and overwrite its OID.
    if (item != parent && item != kTreeNone) {
      // Keyed by the tree node, not by shown: ParentItemOf looks up what VltFindNodeParent returns
      // while climbing from a tree node.
      m_shownNodes[node] = item;
      RememberOid(item, shown);
    }
  }
  m_shownNodes.clear();
  m_dwNodeCount = count;
  if (count == 0) (void)AddPlaceholder(mibTree, QStringLiteral("No nodes"), 4, 5);
  return TRUE;
}

BOOL CArborView::UpdateTvMibTrapComplete() {
  m_dwTrapCount = FillTypeList(m_hTraps, 0, nullptr);
  return TRUE;
}

BOOL CArborView::UpdateTvMibTextualConventionComplete() {
  m_dwTextualConventionCount = FillTypeList(m_hTextualConventions, 1, nullptr);
  return TRUE;
}

BOOL CArborView::UpdateTvMibTypeAssignmentsComplete() {
  m_dwTypeAssignmentCount = FillTypeList(m_hTypeAssignments, 2, nullptr);
  return TRUE;
}

// Fills one list in two steps: it collects the accepted entries, then sorts and inserts them. An
// entry reads as load name, infix, name, for example "X.SmiTrapType.linkDown". Returns the number
// of accepted entries, which the callers store as the count for that list.
DWORD CArborView::FillTypeList(TreeItem root, int kind, CModule *module) {
  const TypeList &list = kTypeLists[kind];
  DeleteChildren(Model(), root);
  // An empty buffer asks for the entries of every loaded module.
  char buffer[1024] = "";
  std::vector<std::pair<QString, hVltNode>> accepted;
  std::set<std::string> names;
  // Index 0 only opens the enumeration and its result is not read as an entry; entries are taken
  // from index 1 until the call fails.
  if (list.enumerate(0, buffer, sizeof buffer)) {
    for (int i = 1; list.enumerate(i, buffer, sizeof buffer); ++i) {
      buffer[sizeof buffer - 1] = '\0';
      hVltNode node = VltMapStrToNode(buffer);
      if (!node) continue;
      // The name is what follows the last dot, as the load name in front may contain dots too.
      const char *name = strrchr(buffer, '.');
      if (!name) continue;
      ++name;
      CModule *owner = module;
      if (module) {
        if (!IsTypeInModule(buffer, module)) continue;
      } else {
        owner = ModuleOfEntry(buffer);
      }
      // Entries the module imports belong to the module that defines them.
      if (!owner || ModuleNameOf(node) != owner->m_strName) continue;
      if (!module) {
        // A name several of the view's modules define is listed once.
        if (names.count(name)) continue;
        // Recorded only after the owner test, so an imported copy that was rejected cannot block
        // the real definition that comes later.
        names.insert(name);
      }
      accepted.emplace_back(QString::fromUtf8(name), node);
    }
  }
  if (!module || list.sortInModule) {
    std::stable_sort(accepted.begin(), accepted.end(),
                     [](const auto &a, const auto &b) { return TextLess(a.first, b.first); });
  }
  for (const auto &entry : accepted) {
    // The entry's own name is passed as the label, so the item shows the name that was sorted on.
    const std::string text = entry.first.toStdString();
    (void)InsertVltNodeIntoTV(m_pTreeCtrl, entry.second, root, kTreeLast, text.c_str());
  }
  if (accepted.empty())
    (void)AddPlaceholder(root, QString::fromLatin1(module ? list.noneInModule : list.none), list.image,
                         list.selectedImage);
  return static_cast<DWORD>(accepted.size());
}

// Shows one module under the existing module item. The old children must be deleted before
// InsertModuleInTv, which overwrites the four list handles; the validity tests after it then refer
// to the new items.
BOOL CArborView::UpdateModuleTree(CModule *module) {
  if (!module) return FALSE;
  DeleteChildren(Model(), m_hModuleItem);
  if (!InsertModuleInTv(module, 1)) return FALSE;
  if (Model().IsValid(m_hMibTree))
    (void)FillOidTree(m_hMibTree, GetFirstVltNode(module->m_strLoadName.c_str()), module);
  if (Model().IsValid(m_hTraps)) m_dwTrapCount = FillTypeList(m_hTraps, 0, module);
  if (Model().IsValid(m_hTextualConventions))
    m_dwTextualConventionCount = FillTypeList(m_hTextualConventions, 1, module);
  if (Model().IsValid(m_hTypeAssignments))
    m_dwTypeAssignmentCount = FillTypeList(m_hTypeAssignments, 2, module);
  m_hCurrentItem = m_hModuleItem;
  if (m_pTreeCtrl && !m_bBuilding) m_pTreeCtrl->SelectItem(m_hModuleItem);
  return TRUE;
}

// With replace equal to 1 the current module item is renamed and reused, otherwise a further
// top-level item is added. In both cases the four root handles end up pointing into this module's
// subtree, or at kTreeNone for lists the draw types leave out.
BOOL CArborView::InsertModuleInTv(CModule *module, const int &replace) {
  if (!module) return FALSE;
  const QString name =
      module->m_strName.empty() ? QStringLiteral("Unknown") : QString::fromStdString(module->m_strName);
  TreeItem top = kTreeNone;
  if (replace == 1) {
    if (!Model().IsValid(m_hModuleItem)) return FALSE;
    top = m_hModuleItem;
    (void)Model().SetText(top, name);
  } else {
    TreeItemData data;
    data.text = name;
    data.image = 16;
    data.selectedImage = 17;
    top = Model().AppendItem(kTreeRoot, data);
  }
  struct Root {
    TreeItem *item;
    const char *text;
    DWORD bits;
  } roots[] = {
      {&m_hMibTree, "MIB Tree", ARBOR_DRAW_MIB_TREE},
      {&m_hTraps, "SNMPv1 Traps", ARBOR_DRAW_TRAP},
      {&m_hTextualConventions, "Textual Conventions", ARBOR_DRAW_TEXTUAL_CONVENTION},
      {&m_hTypeAssignments, "Type Assignments", ARBOR_DRAW_TYPE_ASSIGNMENT},
  };
  for (Root &r : roots) {
    *r.item = kTreeNone;
    if (!(m_dwDrawTypes & r.bits)) continue;
    TreeItemData data;
    data.text = QString::fromLatin1(r.text);
    data.image = 18;
    data.selectedImage = 19;
    *r.item = Model().AppendItem(top, data);
  }
  return TRUE;
}

// Inserts one node and returns its item, or returns the parent unchanged when the draw types hide
// its kind. Callers tell the two apart by comparing the result with the parent. A given text
// replaces the node's name as label.
TreeItem CArborView::InsertVltNodeIntoTV(kx::qt::TreeView *, hVltNode node, TreeItem parent,
                                         TreeItem insertAfter, const char *text) {
  // The compiler accepts names longer than SMI's 64 characters: a name the
  // first buffer cannot hold is read again at the length the database gives,
  // instead of leaving the item without a label.
  std::vector<char> name(100, '\0');
  DWORD length = static_cast<DWORD>(name.size());
  if (!VltGetNodeString(node, VLT_ITEM_NAME, &length, name.data())) {
    name.assign(1, '\0');
    if (VltGetLastError() == VLT_ERR_TRUNCATED && length > 0) {
      // One more than the reported length leaves room for the terminator: a length of 130 gives a
      // buffer of 131. If this read fails too, the label stays empty.
      name.assign(static_cast<size_t>(length) + 1, '\0');
      length = static_cast<DWORD>(name.size());
      if (!VltGetNodeString(node, VLT_ITEM_NAME, &length, name.data())) name.assign(1, '\0');
    }
  }
  name.back() = '\0';
  const LONG type = NodeInt(node, VLT_ITEM_TYPE);
  Kind kind = KindOf(type);
  if (type == VLT_TYPE_OBJECT_TYPE) {
    const TreeItemData *parentData = Model().Item(parent);
    // Image 6 is the row icon assigned just below, so a parent showing it makes this node a
    // column. Changing the row's image number means changing this test as well.
    if (parentData && parentData->image == 6) {
      kind = {ARBOR_DRAW_COLUMN, 20, 21};
    } else if (NodeInt(node, VLT_ITEM_ROW) == 1) {
      kind = {ARBOR_DRAW_ROW, 6, 7};
    } else if (NodeInt(node, VLT_ITEM_TABLE) == 1) {
      kind = {ARBOR_DRAW_TABLE, 2, 3};
    } else {
      kind = {ARBOR_DRAW_SCALAR, 4, 5};
    }
  }
  if (kind.bit && !(m_dwDrawTypes & kind.bit)) return parent;
  UINT last = 0;
  smiOID oid{0, nullptr};
  if (VltGetNodeOid(node, VLT_ITEM_OID, &oid)) {
    // An empty OID has no last element, so last stays 0 instead of being read from before the
    // array.
    if (oid.len > 0 && oid.ptr) last = oid.ptr[oid.len - 1];
    // The OID's memory was allocated by the library and is released here, after the one value
    // needed has been copied out.
    SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&oid));
  }
  TreeItemData data;
  data.text = QString::fromUtf8(text ? text : name.data());
  data.image = kind.image;
  data.selectedImage = kind.selectedImage;
  data.data = arbor::ItemValue(type, last);
  return Model().InsertItem(parent, insertAfter, data);
}

hVltNode CArborView::GetFirstVltNode() {
  return VltMapStrToNode(nullptr);
}

// Maps the module's root OID to the node where its walk starts. Returns null when the module
// information, the OID text or the node cannot be had.
hVltNode CArborView::GetFirstVltNode(const char *loadName) {
  VltModuleInfo info{};
  info.dwSize = 1300;
  if (!loadName || !VltGetModuleInfo(loadName, &info)) return nullptr;
  // The length is bounded by the field, so a root OID that fills it without a terminator is still
  // read correctly.
  std::string root(info.rootOid, strnlen(info.rootOid, sizeof info.rootOid));
  smiOID oid{0, nullptr};
  if (SnmpStrToOid(root.c_str(), &oid) != SNMPAPI_SUCCESS) return nullptr;
  hVltNode node = VltMapOidToNode(&oid);
  SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&oid));
  return node;
}

// Next node in depth-first order: first child, else next sibling, else the next sibling of the
// nearest ancestor that has one. The start node is no boundary, so a walk begun at a module's root
// goes on through the rest of the tree. Level rises by one on each descent and falls on each
// climb, but not below 1.
hVltNode CArborView::GetNextVltNode(hVltNode node, int &level) {
  if (!node) return nullptr;
  if (hVltNode child = VltFindNodeChild(node)) {
    ++level;
    return child;
  }
  for (hVltNode n = node;;) {
    if (hVltNode sibling = VltFindNodeNextSibling(n)) return sibling;
    n = VltFindNodeParent(n);
    if (!n) return nullptr;
    if (level > 1) --level;
  }
}

// Steps at least once, then on until a node belongs to the module. Because the plain walk does not
// stop at the subtree, this also reaches nodes the module defines outside its root.
hVltNode CArborView::GetNextVltNode(hVltNode node, int &level, const char *loadName) {
  do {
    node = GetNextVltNode(node, level);
  } while (node && VltIsNodeInModule(node, loadName) != 1);
  return node;
}

// With allModules equal to 1 the question is whether a module of this view defines the node, and
// loadName is ignored; otherwise it is whether the named module contains it. On success node is
// replaced by that module's version of it, if there is one, so callers that still need the
// original must pass a copy.
BOOL CArborView::IsNodeInModule(hVltNode &node, const char *loadName, const int &allModules) {
  BOOL accepted = FALSE;
  if (allModules == 1 && !m_viewModulesByName.empty()) {
    // The usual case at once: a module of the view that the node names
    // defines it (asking every loaded module first made a window of
    // thousands of modules take seconds for each thousand).
    const auto named = m_viewModulesByName.find(ModuleNameOf(node));
    if (named != m_viewModulesByName.end())
      for (CModule *module : named->second)
        if (hVltNode definition = OwnDefinition(node, *module)) {
          node = definition;
          return TRUE;
        }
  }
  if (allModules == 1) {
    accepted = VltIsNodeInModuleEx(node, m_loadedNames.data(), static_cast<DWORD>(m_loadedNames.size()), 0);
  } else {
    accepted = VltIsNodeInModule(node, loadName);
  }
  if (!accepted) return FALSE;
  if (allModules == 1) {
    // The definition of a module of the view that defines the node itself;
    // imported copies do not count. Usually the module the node names.
    const std::string owner = ModuleNameOf(node);
    for (CModule *module : m_listModules) {
      if (module->m_strName != owner) continue;
      if (hVltNode definition = OwnDefinition(node, *module)) {
        node = definition;
        return TRUE;
      }
    }
    // Second pass without the name filter: the module the node names may not be in the view while
    // another one there has its own definition of the same node.
    for (CModule *module : m_listModules) {
      if (hVltNode definition = OwnDefinition(node, *module)) {
        node = definition;
        return TRUE;
      }
    }
    return FALSE;
  }
  if (hVltNode definition = VltGetModuleNode(loadName, node, 0)) node = definition;
  return TRUE;
}

BOOL CArborView::IsNodeInModule(const char *nodeName, const char *moduleName) {
  if (!nodeName || !moduleName) return FALSE;
  hVltNode node = VltMapStrToNode(nodeName);
  char module[256] = "";
  DWORD length = sizeof module;
  if (!node || !VltGetNodeString(node, VLT_ITEM_MODULE, &length, module)) return FALSE;
  return strcmp(module, moduleName) == 0;
}

BOOL CArborView::IsTypeInModule(const char *entry) {
  return ModuleOfEntry(entry) ? TRUE : FALSE;
}

// Cuts the last two dotted parts off an entry and looks up the rest: "a.b.SmiTrapType.linkDown"
// leaves "a.b". Searching from the end keeps dots in the load name intact. Null if there are fewer
// than two dots or the module is not in the view.
CModule *CArborView::ModuleOfEntry(const char *entry) {
  if (!entry) return nullptr;
  std::string text = entry;
  if (text.rfind("SmiFile:", 0) == 0) text.erase(0, 8);
  size_t last = text.rfind('.');
  // A dot at position 0 is refused too, since last - 1 would wrap round and the next search would
  // cover the whole string.
  if (last == std::string::npos || last == 0) return nullptr;
  size_t second = text.rfind('.', last - 1);
  if (second == std::string::npos) return nullptr;
  return FindModuleInList(text.substr(0, second).c_str());
}

BOOL CArborView::IsTypeInModule(const char *entry, CModule *module) {
  if (!entry || !module) return FALSE;
  // The whole load name, then the list's infix: a module whose name begins
  // with another module's name, or a file path with dots of its own, never
  // takes the other's entries.
  const std::string &load = module->m_strLoadName;
  return strncmp(entry, load.c_str(), load.size()) == 0 && strncmp(entry + load.size(), ".Smi", 4) == 0;
}

// Tells whether more than one module of the view defines the node. Traps, textual conventions and
// type assignments are looked up by name through their entry, other nodes by the node itself.
BOOL CArborView::IsMultipleNode(hVltNode node, const char *name) {
  if (!node || !name) return FALSE;
  const LONG type = NodeInt(node, VLT_ITEM_TYPE);
  const char *infix = type == VLT_TYPE_TRAP_TYPE            ? ".SmiTrapType."
                      : type == VLT_TYPE_TEXTUAL_CONVENTION ? ".SmiTextualConvention."
                      : type == VLT_TYPE_TYPE_ASSIGNMENT    ? ".SmiTypeAssignment."
                                                            : nullptr;
  std::set<std::string> modules;
  for (CModule *module : m_listModules) {
    hVltNode definition = infix ? VltMapStrToNode((module->m_strLoadName + infix + name).c_str())
                                : VltGetModuleNode(module->m_strLoadName.c_str(), node, 0);
    if (!definition) continue;
    char owner[256] = "";
    DWORD length = sizeof owner;
    // Owners are collected in a set, so imports do not count: if B imports a node from A, both
    // lookups name A, the set has one element and the answer is FALSE.
    if (VltGetNodeString(definition, VLT_ITEM_MODULE, &length, owner)) modules.insert(owner);
  }
  return modules.size() > 1 ? TRUE : FALSE;
}

BOOL CArborView::CompareTextTvAndVltNode(kx::qt::TreeView *, TreeItem item, hVltNode node) {
  const TreeItemData *data = Model().Item(item);
  char name[256] = "";
  DWORD length = sizeof name;
  if (!data || !node || !VltGetNodeString(node, VLT_ITEM_NAME, &length, name)) return FALSE;
  return data->text == QString::fromUtf8(name);
}

void CArborView::RememberOid(TreeItem item, hVltNode node) {
  smiOID oid{0, nullptr};
  if (!VltGetNodeOid(node, VLT_ITEM_OID, &oid)) return;
  // The numbers are copied, because the descriptor that holds them is freed on the next line. A
  // node without an OID gets no entry.
  if (oid.ptr) m_itemOids[item].assign(oid.ptr, oid.ptr + oid.len);
  SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&oid));
}

// Writes the stored numbers as dotted text, so {1, 3, 6} becomes "1.3.6". Returns false and leaves
// oid as it was when nothing is stored for the item.
bool CArborView::RememberedOid(TreeItem item, QString &oid) const {
  auto it = m_itemOids.find(item);
  if (it == m_itemOids.end() || it->second.empty()) return false;
  QStringList parts;
  parts.reserve(static_cast<qsizetype>(it->second.size()));
  for (UINT arc : it->second) parts << QString::number(arc);
  oid = parts.join('.');
  return true;
}

void CArborView::ForgetItems() {
  m_itemOids.clear();
}

DWORD CArborView::GetNodeCount() {
  return m_dwNodeCount;
}
DWORD CArborView::GetTrapCount() {
  return m_dwTrapCount;
}
DWORD CArborView::GetTextualConventionCount() {
  return m_dwTextualConventionCount;
}
DWORD CArborView::GetTypeAssignmentCount() {
  return m_dwTypeAssignmentCount;
}

// Only the value 1 selects the complete tree. The previous mode is returned and nothing is
// redrawn; the change shows at the next UpdateTv.
int CArborView::DisplayCompleteTree(const int &complete) {
  const int previous = m_bCompleteTree;
  m_bCompleteTree = complete == 1;
  return previous;
}

// Takes effect at the next rebuild, when roots and nodes are tested against the new bits. The
// returned old value lets a caller restore it.
DWORD CArborView::SetDrawTypes(const DWORD &drawTypes) {
  const DWORD previous = m_dwDrawTypes;
  m_dwDrawTypes = drawTypes;
  return previous;
}

void CArborView::SetCreateNewTab(const int &createNewTab) {
  m_bCreateNewTab = createNewTab;
}

int CArborView::GetCreateNewTab() {
  return m_bCreateNewTab;
}

void CArborView::DisplayMultiNode(const int &multiNode, const int &rebuild) {
  m_bMultiNode = multiNode;
  if (rebuild != 0) (void)UpdateTv();
}

int CArborView::IsMultiNodeDisplayed() {
  return m_bMultiNode;
}

void CArborView::DisplayModern(const int &) {}
