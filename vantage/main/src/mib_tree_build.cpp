// Building the main window's MIB tree from the MIB database and the node
// data of its items.
#include <algorithm>
#include <cstring>
#include <set>
#include <unordered_map>
#include <vector>

#include "kxqt/TreeModel.h"
#include "main/MainRules.h"
#include "main/MibArbor.h"
#include "snmpvalues/TimeStamps.h"

using kx::qt::kTreeNone;
using kx::qt::kTreeRoot;
using kx::qt::TreeItem;
using kx::qt::TreeItemData;

namespace {

constexpr quint32 kNoArc = 0xFFFFFFFFu;
constexpr const char *kAccessNames[] = {"",
                                        "read-only",
                                        "read-write",
                                        "write-only",
                                        "not-accessible",
                                        "read-create",
                                        "not-implemented",
                                        "accessible-for-notify"};
constexpr const char *kAccessMarks[] = {"",       " [r--]", " [rw-]", " [-w-]",
                                        " [---]", " [r-c]", " [ni]",  " [afn]"};

int ModelOverlay(int overlay) {
  return overlay < 0 ? 0 : overlay;
}

}  // namespace

const char *MibAccessName(int code) {
  return code >= 1 && code <= 7 ? kAccessNames[code] : "";
}
const char *MibAccessMark(int code) {
  return code >= 1 && code <= 7 ? kAccessMarks[code] : "";
}

void TArborViewNodesCunters::ResetRebuild() {
  const double load = doubleFLastLoadTimeMs, loadInit = doubleFLastLoadInitializeArborViewTimeMs;
  const double unload = doubleFLastUnLoadTimeMs, unloadInit = doubleFLastUnLoadInitializeArborViewTimeMs;
  *this = TArborViewNodesCunters();
  doubleFLastLoadTimeMs = load, doubleFLastLoadInitializeArborViewTimeMs = loadInit;
  doubleFLastUnLoadTimeMs = unload, doubleFLastUnLoadInitializeArborViewTimeMs = unloadInit;
}

// ---- node data ---------------------------------------------------------------

int32_t MibNodeIntValue(hVltNode node, int item) {
  LONG value = 0;
  return VltGetNodeInt(node, item, &value) == 1 ? static_cast<int32_t>(value) : -1;
}

std::string MibNodeStringValue(hVltNode node, int item) {
  if (!node) return {};
  std::string text;
  // ReadNodeText asks again with the length the database reports.
  if (ReadNodeText(node, item, 2048, &text)) return text;
  if (VltGetLastError() != VLT_ERR_TRUNCATED) return {};
  DWORD length = 0;
  (void)VltGetNodeString(node, item, &length, nullptr);
  if (static_cast<LONG>(length) <= 0) return {};
  std::vector<char> buffer(length + 2, '\0');
  DWORD size = static_cast<DWORD>(buffer.size());
  if (!VltGetNodeString(node, item, &size, buffer.data())) return {};
  return std::string(buffer.data());
}

bool MibTrapNumbers(hVltNode node, int32_t *generic, int32_t *specific) {
  const int32_t number = MibNodeIntValue(node, VLT_ITEM_TRAP_NUMBER);
  if (MibNodeStringValue(node, VLT_ITEM_ENTERPRISE) == "snmp") {
    *generic = number, *specific = 0;
  } else {
    *generic = 6, *specific = number;
  }
  return true;
}

namespace {

bool ReadMemberList(hVltNode node, int listCode, LONG kind, TStringList &list) {
  hVltList first = nullptr;
  if (!node || !VltGetNodeList(node, listCode, &first) || !first) return false;
  LONG elementKind = 0;
  if (!VltGetListElementInt(first, VLT_ELEM_KIND, &elementKind) || elementKind != kind) {
    (void)VltFreeList(first);
    return false;
  }
  for (hVltList e = first; e; e = VltFindNextListElement(e)) {
    std::string name;
    if (!ReadElementText(e, VLT_ELEM_NAME, 1024, &name)) break;
    list.Add(name, VltMapStrToNode(name.c_str()));
  }
  (void)VltFreeList(first);
  return true;
}

}  // namespace

bool MibTrapVariableList(hVltNode node, TStringList &list) {
  return ReadMemberList(node, VLT_LIST_VARIABLES, 30, list);
}
bool MibNotificationObjectList(hVltNode node, TStringList &list) {
  return ReadMemberList(node, VLT_LIST_OBJECTS, 24, list);
}

// ---- the tree ----------------------------------------------------------------

TMibArbor::TMibArbor(kx::qt::TreeModel &model, kx::qt::TreeView *view) : model_(model), view_(view) {}
TMibArbor::~TMibArbor() = default;

bool TMibArbor::ItemArc(uint64_t item, int32_t *data, uint64_t *parent) const {
  const TreeItemData *d = model_.Item(item);
  if (!d) return false;
  *data = static_cast<int32_t>(d->data);
  *parent = model_.Parent(item);
  return true;
}

const TKxArborDataDescriptor *TMibArbor::Descriptor(TreeItem item) const {
  const auto it = descriptors_.find(item);
  return it == descriptors_.end() ? nullptr : &it->second;
}

std::string TMibArbor::Label(TreeItem item) const {
  const TreeItemData *d = model_.Item(item);
  return d ? d->text.toStdString() : std::string();
}

int TMibArbor::Image(TreeItem item) const {
  const TreeItemData *d = model_.Item(item);
  return d ? d->image : -1;
}

TreeItem TMibArbor::AddHelper(TreeItem parent, const char *label, int image, int selected, int overlay) {
  TreeItemData d;
  d.text = QString::fromUtf8(label);
  d.data = kNoArc;
  d.image = image, d.selectedImage = selected, d.overlay = ModelOverlay(overlay);
  ++counters_.nFAllNodes;
  ++counters_.nFArborViewHelperNodes;
  return model_.AppendItem(parent, d);
}

std::string TMibArbor::BuildLabel(const std::string &name, bool trap, bool oidKnown, const std::string &oid,
                                  bool lastKnown, uint32_t last, int32_t trapNumber, bool accessKnown,
                                  int32_t access) const {
  const std::string number = trap ? std::to_string(trapNumber) : std::to_string(last);
  if (options.nameWithOid && oidKnown) return name + " (" + (trap ? number : oid) + ")";
  if (options.nameWithLastOidNumber && lastKnown) return name + " (" + number + ")";
  if (options.oidsOnly && oidKnown) return trap ? number : oid;
  if (options.nameWithAccess && accessKnown) return name + MibAccessMark(access);
  if (options.nameWithLastOidNumberAndAccess && lastKnown && accessKnown)
    return name + " (" + number + ")" + MibAccessMark(access);
  return name;
}

void TMibArbor::Count(int kind, int selectedImage) {
  TArborViewNodesCunters &c = counters_;
  ++c.nFAllNodes;
  switch (kind) {
    case VLT_TYPE_OBJECT_TYPE:
      if (selectedImage == 3)
        ++c.nFNodesObjectTypeTable;
      else if (selectedImage == 7)
        ++c.nFNodesObjectTypeEntry;
      else
        ++c.nFNodesObjectType;
      break;
    case VLT_TYPE_MODULE_IDENTITY:
      ++c.nFNodesModuleIdentity;
      break;
    case VLT_TYPE_OBJECT_IDENTITY:
      ++c.nFNodesObjectIdentity;
      break;
    case VLT_TYPE_OBJECT_GROUP:
      ++c.nFNodesObjectGroup;
      break;
    case VLT_TYPE_MODULE_COMPLIANCE:
      ++c.nFNodesModuleCompliance;
      break;
    case VLT_TYPE_AGENT_CAPABILITIES:
      ++c.nFNodesAgentCapabilities;
      break;
    case VLT_TYPE_NOTIFICATION_TYPE:
      ++c.nFNodesNotificationType;
      break;
    case VLT_TYPE_NOTIFICATION_GROUP:
      ++c.nFNodesNotificationGroup;
      break;
    case VLT_TYPE_TRAP_TYPE:
      ++c.nFNodesTrapType;
      break;
    case VLT_TYPE_TYPE_ASSIGNMENT:
      ++c.nFNodesTypeAssignment;
      break;
    case VLT_TYPE_TEXTUAL_CONVENTION:
      ++c.nFNodesTextualConventions;
      break;
    default:
      ++c.nFNodesObjectIdentifier;
      break;
  }
}

TreeItem TMibArbor::InsertVltNodeIntoTV(hVltNode node, TreeItem parent, bool child) {
  if (!node) return kTreeNone;
  TMibNodeDisplayInfo info;
  GetMibNodeDisplayInfo(node, &info);
  const bool wantOid = options.nameWithOid || options.oidsOnly;
  bool oidKnown = false, lastKnown = false, accessKnown = false;
  std::string oidText;
  uint32_t last = 0;
  if (wantOid) {
    TEngineOid oid;
    if (oid.FromNode(node) && oid.oid.len > 0) {
      last = oid.oid.ptr[oid.oid.len - 1];
      oidText = MibNodeOidText(node);
      oidKnown = lastKnown = true;
    }
  }
  LONG access = 0;
  if (info.kind == VLT_TYPE_OBJECT_TYPE) accessKnown = VltGetNodeInt(node, VLT_ITEM_ACCESS, &access) == 1;
  if (!lastKnown) {
    LONG value = 0;
    if (VltGetNodeInt(node, VLT_ITEM_OID, &value) == 1) last = static_cast<uint32_t>(value), lastKnown = true;
  }
  const bool trap = info.image == aiTrap;
  LONG trapNumber = 0;
  if (trap && VltGetNodeInt(node, VLT_ITEM_TRAP_NUMBER, &trapNumber) == 1) oidKnown = true;
  TreeItemData d;
  d.text = QString::fromStdString(BuildLabel(info.name, trap, oidKnown, oidText, lastKnown, last,
                                             static_cast<int32_t>(trapNumber), accessKnown,
                                             static_cast<int32_t>(access)));
  d.data = lastKnown ? last : kNoArc;
  d.image = info.image, d.selectedImage = info.selectedImage, d.overlay = ModelOverlay(info.overlay);
  // Painted in its access's colour when that colour is switched on.
  if (options.colorsEnabled && accessKnown && access >= 1 && access <= 7 && options.accessColorOn[access])
    d.textColor = options.accessColor[access];
  const TreeItem under = child ? parent : model_.Parent(parent);
  const TreeItem item = model_.AppendItem(under == kTreeNone ? kTreeRoot : under, d);
  if (item == kTreeNone) return kTreeNone;
  TKxArborDataDescriptor &desc = descriptors_[item];
  desc.sFName = d.text.toStdString();
  desc.hFTvNode = item;
  desc.nFLastOidNumber = lastKnown ? last : kNoArc;
  desc.nFNodeType = info.kind;
  desc.nFMaxAccess = accessKnown ? static_cast<int32_t>(access) : 0;
  Count(info.kind, info.selectedImage);
  return item;
}

void TMibArbor::BuildMibBranch(TreeItem mibTree) {
  hVltNode node = VltMapStrToNode(nullptr);
  if (!node) {
    (void)AddHelper(mibTree, "No MIB modules loaded", 4, 5, 1);
    return;
  }
  // parents[d]: the last item added at depth d (0 is "MIB Tree").
  std::vector<TreeItem> parents(256, kTreeNone);
  parents[0] = mibTree;
  size_t depth = 1;
  int32_t seen = 0;
  while (node) {
    ++seen;
    if (splashText && seen % 1024 == 0)
      splashText("Updating MIB tree... (" + std::to_string(seen / 1000) + "000 OIDs)");
    parents[depth] = InsertVltNodeIntoTV(node, parents[depth - 1], true);
    if (hVltNode child = VltFindNodeChild(node); child && depth + 1 < parents.size()) {
      node = child;
      ++depth;
      continue;
    }
    hVltNode next = nullptr;
    for (hVltNode up = node; up && !next; up = VltFindNodeParent(up)) {
      next = VltFindNodeNextSibling(up);
      if (!next) --depth;
      if (depth == 0) break;
    }
    if (depth == 0) break;
    node = next;
  }
}

namespace {

// The entries of one of the database's name lists: index 0 starts the
// enumeration over every loaded module, the entries follow from 1.
std::vector<std::string> EnumerateNameList(BOOL (*enumerate)(int, char *, DWORD)) {
  std::vector<std::string> names;
  char buffer[1024] = {};
  if (!enumerate(0, buffer, sizeof buffer - 1)) return names;
  for (int i = 1;; ++i) {
    buffer[0] = '\0';
    if (!enumerate(i, buffer, sizeof buffer - 1)) break;
    names.emplace_back(buffer);
  }
  return names;
}

bool LessNoCase(const std::string &a, const std::string &b) {
  return QString::compare(QString::fromStdString(a), QString::fromStdString(b), Qt::CaseInsensitive) < 0;
}

}  // namespace

void TMibArbor::InitializeMibTrapTreeView() {
  struct Trap {
    std::string module;
    hVltNode node;
  };
  // Enterprises sorted by name; modules and traps keep the enumeration order.
  std::vector<std::pair<std::string, std::vector<Trap>>> enterprises;
  std::unordered_map<std::string, size_t> enterpriseIndex;
  const std::vector<std::string> entries = EnumerateNameList(VltEnumTrap);
  if (entries.empty()) return;
  const TreeItem traps = AddHelper(kTreeRoot, "SNMPv1 Traps", 18, 19, -1);
  for (const std::string &entry : entries) {
    hVltNode node = VltMapStrToNode(entry.c_str());
    if (!node) continue;
    std::string enterprise;
    if (!ReadNodeText(node, VLT_ITEM_ENTERPRISE, 1024, &enterprise)) continue;
    auto e = enterpriseIndex.find(enterprise);
    if (e == enterpriseIndex.end()) {
      e = enterpriseIndex.emplace(enterprise, enterprises.size()).first;
      enterprises.push_back({enterprise, {}});
    }
    const size_t marker = entry.find(".SmiTrapType.");
    if (marker == std::string::npos || marker == 0 || marker > 1023) continue;
    enterprises[e->second].second.push_back({entry.substr(0, marker), node});
  }
  std::stable_sort(enterprises.begin(), enterprises.end(),
                   [](const auto &a, const auto &b) { return LessNoCase(a.first, b.first); });
  for (const auto &[enterprise, list] : enterprises) {
    TreeItemData d;
    d.text = QString::fromStdString(enterprise);
    d.data = kNoArc;
    d.image = 27, d.selectedImage = 28;
    const TreeItem enterpriseItem = model_.AppendItem(traps, d);
    ++counters_.nFAllNodes, ++counters_.nFTrapEnterpriseNodes;
    std::unordered_map<std::string, TreeItem> modules;
    for (const Trap &trap : list) {
      auto m = modules.find(trap.module);
      if (m == modules.end()) {
        TreeItemData md;
        md.text = QString::fromStdString(trap.module);
        md.data = kNoArc;
        md.image = 16, md.selectedImage = 17;
        m = modules.emplace(trap.module, model_.AppendItem(enterpriseItem, md)).first;
        ++counters_.nFAllNodes, ++counters_.nFTrapModuleNodes;
      }
      (void)InsertVltNodeIntoTV(trap.node, m->second, true);
    }
  }
}

void TMibArbor::InitializeTypeBranch(BOOL (*enumerate)(int, char *, DWORD), const char *title,
                                     const char *marker) {
  const std::vector<std::string> entries = EnumerateNameList(enumerate);
  if (entries.empty()) return;
  const TreeItem branch = AddHelper(kTreeRoot, title, 18, 19, -1);
  // The first definition of a name wins; the branch is sorted by name.
  std::vector<std::pair<std::string, hVltNode>> types;
  std::set<std::string> added;
  const size_t markerLength = std::strlen(marker);
  for (const std::string &entry : entries) {
    hVltNode node = VltMapStrToNode(entry.c_str());
    if (!node) continue;
    const size_t at = entry.find(marker);
    if (at == std::string::npos) continue;
    const std::string name = entry.substr(at + markerLength, 1000);
    if (name.empty() || !added.insert(name).second) continue;
    types.emplace_back(name, node);
  }
  std::stable_sort(types.begin(), types.end(),
                   [](const auto &a, const auto &b) { return LessNoCase(a.first, b.first); });
  for (const auto &type : types) (void)InsertVltNodeIntoTV(type.second, branch, true);
}

namespace {

// An item named by the labels from the top of the tree down to it.
using TArborLabelPath = std::vector<std::string>;

TArborLabelPath ArborLabelPathOf(const TMibArbor &arbor, const kx::qt::TreeModel &model, TreeItem item) {
  TArborLabelPath path;
  for (TreeItem i = item; i != kTreeNone; i = model.Parent(i)) path.push_back(arbor.Label(i));
  std::reverse(path.begin(), path.end());
  return path;
}

// The expanded items under parent, parents before their children; collapsed
// branches are not entered.
void CollectExpandedArborPaths(const TMibArbor &arbor, const kx::qt::TreeModel &model,
                               const kx::qt::TreeView &view, TreeItem parent, TArborLabelPath &path,
                               std::vector<TArborLabelPath> &out) {
  for (TreeItem child = model.FirstChild(parent); child != kTreeNone; child = model.NextSibling(child)) {
    if (!view.IsExpanded(child)) continue;
    path.push_back(arbor.Label(child));
    out.push_back(path);
    CollectExpandedArborPaths(arbor, model, view, child, path, out);
    path.pop_back();
  }
}

// The item at the end of the path, none when a step has no such child.
TreeItem FindArborLabelPath(const TMibArbor &arbor, const kx::qt::TreeModel &model, const TArborLabelPath &path) {
  TreeItem item = kTreeRoot;
  for (const std::string &label : path) {
    TreeItem child = model.FirstChild(item);
    while (child != kTreeNone && arbor.Label(child) != label) child = model.NextSibling(child);
    if (child == kTreeNone) return kTreeNone;
    item = child;
  }
  return item;
}

}  // namespace

void TMibArbor::InitializeArborView() {
  const int64_t t0 = GetTimeStamp();
  counters_.ResetRebuild();
  std::string selected = "***";
  // A rebuild while the user works (modules loaded by a walk's module
  // search, a preference changed) keeps the branches the user opened and the
  // very item selected when they still exist.
  TArborLabelPath selectedPath;
  std::vector<TArborLabelPath> expandedPaths;
  if (view_ && view_->CurrentItem() != kTreeNone) {
    selected = Label(view_->CurrentItem());
    selectedPath = ArborLabelPathOf(*this, model_, view_->CurrentItem());
  }
  if (view_) {
    TArborLabelPath path;
    CollectExpandedArborPaths(*this, model_, *view_, kTreeRoot, path, expandedPaths);
  }
  int64_t t1 = 0, t2 = 0, t3 = 0, t4 = 0;
  {
    kx::qt::TreeModel::BulkUpdate bulk(model_);
    model_.DeleteAllItems();
    descriptors_.clear();
    const TreeItem mibTree = AddHelper(kTreeRoot, "MIB Tree", 18, 19, -1);
    BuildMibBranch(mibTree);
    t1 = GetTimeStamp();
    if (options.showTraps) InitializeMibTrapTreeView();
    t2 = GetTimeStamp();
    if (options.showTextualConventions)
      InitializeTypeBranch(VltEnumTextualConvention, "Textual Conventions", "SmiTextualConvention.");
    t3 = GetTimeStamp();
    if (options.showTypeAssignments)
      InitializeTypeBranch(VltEnumTypeAssignments, "Type Assignments", "SmiTypeAssignment.");
    t4 = GetTimeStamp();
  }
  const TreeItem mibTree = Root();
  if (view_) {
    view_->Expand(mibTree);
    for (TreeItem top = mibTree; top != kTreeNone; top = model_.NextSibling(top))
      if (top != mibTree) view_->Expand(top);
    if (options.fullExpand) view_->expandAll();
    for (const TArborLabelPath &path : expandedPaths)
      if (const TreeItem item = FindArborLabelPath(*this, model_, path); item != kTreeNone) view_->Expand(item);
    TreeItem again = selectedPath.empty() ? kTreeNone : FindArborLabelPath(*this, model_, selectedPath);
    if (again == kTreeNone && selected != "***") again = FindLabel(selected);
    if (again == kTreeNone) again = mibTree;
    view_->SelectItem(again);
    view_->EnsureVisible(again);
  }
  Messages();
  if (markBookmarks) markBookmarks(mibTree);
  const int64_t t5 = GetTimeStamp();
  int32_t loaded = 0, registered = 0;
  if (moduleCounts) moduleCounts(&loaded, &registered);
  counters_.nFLoadedMibModules = loaded;
  counters_.nFRegisteredMibModules = registered;
  counters_.nFAllMibModules = loaded + registered;
  counters_.doubleFLastInitMibTime = ElapsedMilliseconds(t1, t0);
  counters_.doubleFLastInitTrapTime = ElapsedMilliseconds(t2, t1);
  counters_.doubleFLastInitTcTime = ElapsedMilliseconds(t3, t2);
  counters_.doubleFLastInitTaTime = ElapsedMilliseconds(t4, t3);
  counters_.doubleFLastInitAllTime = ElapsedMilliseconds(t5, t0);
}

// ---- look-ups ----------------------------------------------------------------

void TMibArbor::ForEachItem(const std::function<bool(TreeItem)> &visit) const {
  std::vector<TreeItem> stack;
  for (TreeItem top = model_.FirstChild(kTreeRoot); top != kTreeNone; top = model_.NextSibling(top))
    stack.push_back(top);
  std::reverse(stack.begin(), stack.end());
  while (!stack.empty()) {
    const TreeItem item = stack.back();
    stack.pop_back();
    if (!visit(item)) return;
    const size_t mark = stack.size();
    for (TreeItem c = model_.FirstChild(item); c != kTreeNone; c = model_.NextSibling(c)) stack.push_back(c);
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(mark), stack.end());
  }
}

TreeItem TMibArbor::FindLabel(const std::string &label) const {
  TreeItem found = kTreeNone;
  const QString text = QString::fromStdString(label);
  ForEachItem([&](TreeItem item) {
    if (model_.Item(item)->text != text) return true;
    found = item;
    return false;
  });
  return found;
}

TreeItem TMibArbor::FindArborViewItem(const std::string &name) const {
  TreeItem found = kTreeNone;
  ForEachItem([&](TreeItem item) {
    const std::string label = Label(item);
    if (label.compare(0, name.size(), name) != 0) return true;
    const std::string rest = label.substr(name.size());
    if (rest.empty() || rest.rfind(" (", 0) == 0 || rest.rfind(" [", 0) == 0) {
      found = item;
      return false;
    }
    return true;
  });
  return found;
}

TreeItem TMibArbor::FindArborViewItemOid(const std::string &text) const {
  TEngineOid parsed;
  TreeItem found = kTreeNone;
  if (parsed.Parse(text)) {
    ForEachItem([&](TreeItem item) {
      if (OidText(item) != text) return true;
      found = item;
      return false;
    });
    return found;
  }
  ForEachItem([&](TreeItem item) {
    const std::string label = Label(item);
    if (label != text && label.rfind(text + " (", 0) != 0) return true;
    found = item;
    return false;
  });
  return found;
}

std::string TMibArbor::StatusText(TreeItem item) const {
  if (item == kTreeNone || !model_.IsValid(item)) return "No node selected";
  const std::string label = Label(item);
  switch (Image(item)) {
    case aiTrapModule:
      return "Module " + label;
    case aiEnterprise:
      return "Enterprise " + label;
    case aiTrap:
      return "Trap " + label;
    default:
      break;
  }
  const std::string oid = OidText(item);
  return oid.empty() ? "Node " + label : "OID " + oid;
}

QColor TMibArbor::ItemColor(TreeItem item) const {
  if (!options.colorsEnabled) return {};
  const TKxArborDataDescriptor *d = Descriptor(item);
  if (!d || d->nFMaxAccess < 1 || d->nFMaxAccess > 7 || !options.accessColorOn[d->nFMaxAccess]) return {};
  return options.accessColor[d->nFMaxAccess];
}

void TMibArbor::RecolourItems() {
  for (const auto &entry : descriptors_) (void)model_.SetTextColor(entry.first, ItemColor(entry.first));
}

// ---- command states --------------------------------------------------------

TArborNodeKinds CheckIfTableOrTableEntry(hVltNode node) {
  TArborNodeKinds k;
  if (!node) return k;
  k.table = IsTableNode(node);
  k.entry = IsTableEntryNode(node);
  if (!k.table && !k.entry)
    for (hVltNode up = VltFindNodeParent(node); up && !k.inTable; up = VltFindNodeParent(up))
      k.inTable = IsTableNode(up) || IsTableEntryNode(up);
  k.leaf = MibNodeKind(node) == VLT_TYPE_OBJECT_TYPE && IsLeafObjectNode(node);
  return k;
}

TArborOperations CheckProtocolVersionOperation(hVltNode node, bool nodeKnown, int state, int version) {
  TArborOperations ops;
  if (state != VTS_CONTACTED && state != VTS_FINISH_BROWSING && state != VTS_ABORT_BROWSING) return ops;
  ops.getNext = true;
  ops.getBulk = version != SPV_SNMPv1;
  ops.get = ops.set = true;
  if (!nodeKnown || !node) return TArborOperations();
  const int kind = MibNodeKind(node);
  const bool noValue = kind >= 1 && kind <= 11 && kind != VLT_TYPE_OBJECT_TYPE;
  if (noValue || IsTableNode(node) || IsTableEntryNode(node)) ops.get = ops.set = false;
  return ops;
}

std::string CheckIfLeaf(hVltNode node) {
  LONG access = 0;
  if (node && MibNodeKind(node) == VLT_TYPE_OBJECT_TYPE &&
      VltGetNodeInt(node, VLT_ITEM_ACCESS, &access) == 1 && access != 2 && access != 3)
    return std::string("&Set...  [") + MibAccessName(static_cast<int>(access)) + "]";
  return "&Set... ";
}

std::string CheckIfLeafString(const std::string &nodeName) {
  const std::string name = nodeName.substr(0, std::min<size_t>(nodeName.find('.'), 2048));
  return CheckIfLeaf(VltMapStrToNode(name.c_str()));
}
