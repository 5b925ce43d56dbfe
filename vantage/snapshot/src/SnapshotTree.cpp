// The snapshot tree: rows, group rows, texts, copy, find and differences.
#include "snapshotgui/SnapshotTree.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "common/MibNodeHelpers.h"
#include "common/ValueRendering.h"
#include "mibnode/SnmpValueToText.h"
#include "platform/ascii_case.h"
#include "snapshot/SnapshotValues.h"
#include "snapshotgui/SnapshotServices.h"

using kx::qt::kTreeFirst;
using kx::qt::kTreeLast;
using kx::qt::kTreeNone;
using kx::qt::kTreeRoot;
using kx::qt::TreeItem;

namespace {

// Stands in for a null side, so after Build both left_ and right_ point at a list and can be
// dereferenced without a test.
const TDataSideList kNoRecords;

// A side counts only if the pointer is set and the descriptor carries the expected signature; one
// with another signature is treated exactly like a missing side.
bool Present(const TSnmpAgentSnapshotDataSideDescriptor *side) {
  return side && side->m_dwSignature == kDataSideSignature;
}

int CompareOids(const smiOID &a, const smiOID &b) {
  const smiUINT32 n = std::min(a.len, b.len);
  for (smiUINT32 i = 0; i < n; ++i)
    if (a.ptr[i] != b.ptr[i]) return a.ptr[i] < b.ptr[i] ? -1 : 1;
  return a.len == b.len ? 0 : (a.len < b.len ? -1 : 1);
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return kx::AsciiToLower(c); });
  return text;
}

// Renders a side's value on first use and keeps both texts on the descriptor, so repeated paints,
// searches and copies cost only a string copy. ForgetTexts clears the flag to force a new
// rendering. An absent side leaves the output strings as they were, which is why RowTexts empties
// them first.
void SideTexts(const TSnmpAgentSnapshotDescriptor &row, TSnmpAgentSnapshotDataSideDescriptor *side,
               std::string &syntax, std::string &value) {
  if (!Present(side)) return;
  if (!side->m_bValue2StringPerformed) {
    std::string name;
    int kind = 0;
    SnmpValueToText(row.m_Oid, side->m_Value, &name, &side->m_sSyntax, &side->m_sValue, &kind,
                    SnapshotPreferences().bLogValuePrintExtendedInfo);
    side->m_bValue2StringPerformed = true;
  }
  syntax = side->m_sSyntax;
  value = side->m_sValue;
}

// Takes the zero-based index of the last blank, not a width: the next text starts at stop + 1.
// With 3 characters and stop 5 it appends 3 blanks, giving 6. A line already longer than stop is
// left as it is, so columns run together rather than lose text.
void Pad(std::string &line, size_t stop) {
  if (line.size() <= stop) line.append(stop - line.size() + 1, ' ');
}

}  // namespace

// Decides whether a compared row passes the chosen filter. Two sides with different syntaxes have
// a status of their own, so ctOnlyMismatches and ctMismatchesAndOrphans leave them out and
// ctOnlySyntaxMismatches picks them. An orphan has exactly one side, hence l != r. An unlisted
// compare type shows every row.
bool CompareTypeShows(int compareType, const TSnmpAgentSnapshotDescriptor &row) {
  const bool l = Present(row.m_pLeftSide), r = Present(row.m_pRightSide);
  const TEqualityStatus status = CompareSmiValues(&row);
  switch (compareType) {
    case ctOnlyMatches:
      return l && r && status == esEqual;
    case ctOnlyMismatches:
      return l && r && status == esNotEqual;
    case ctNoOrphans:
      return l && r;
    case ctMismatchesAndOrphans:
      return (l && r && status == esNotEqual) || l != r;
    case ctOnlyOrphans:
      return l != r;
    case ctOnlySyntaxMismatches:
      return l && r && status == esNotEqualSyntaxNotSame;
    case ctOnlyLeftOrphans:
      return l && !r;
    case ctOnlyRightOrphans:
      return r && !l;
    default:
      return true;
  }
}

// Whole word means the whole text is equal, not a word inside it. Otherwise it is a substring test
// on the first occurrence.
bool SnapshotTextMatches(const std::string &text, const std::string &search, bool matchCase, bool wholeWord,
                         bool oidMode) {
  if (matchCase && wholeWord) return text == search;
  if (wholeWord) return Lower(text) == Lower(search);
  const std::string t = matchCase ? text : Lower(text);
  const std::string s = matchCase ? search : Lower(search);
  const size_t at = t.find(s);
  if (at == std::string::npos) return false;
  if (!oidMode || s.size() >= t.size()) return true;
  const size_t after = at + s.size();
  if (after < t.size()) return t[after] == '.';
  return !matchCase;
}

TSnapshotTree::TSnapshotTree(bool twoSided) : twoSided_(twoSided) {}

TSnapshotTree::~TSnapshotTree() {
  Clear();
}

// Takes things down from the outside in: model items hold numbers into nodeRows_, and nodeRows_
// holds plain pointers to the rows in rows_. Deleting the rows first would leave both referring to
// dead objects.
void TSnapshotTree::Clear() {
  model_.DeleteAllItems();
  nodeRows_.clear();
  DeleteAllTreeNodes(rows_, bucket_);
  leftCount_ = rightCount_ = 0;
}

// Replaces all rows and then makes the tree items. Rows keep plain pointers to the descriptors in
// the caller's lists and do not own them, so the lists must live as long as the rows. A null list
// counts as empty.
void TSnapshotTree::Build(const TDataSideList *left, const TDataSideList *right, int compareType) {
  Clear();
  left_ = left ? left : &kNoRecords;
  right_ = right ? right : &kNoRecords;
  compareType_ = compareType;
  if (twoSided_) {
    MergeSides(*left_, *right_, rows_, bucket_);
  } else {
    // Objects are never parents here: only group rows enter the bucket list.
    rows_.reserve(left_->size());
    for (const auto &record : *left_) {
      if (!Present(record.get())) continue;
      auto row = std::make_unique<TSnmpAgentSnapshotDescriptor>();
      // A record whose OID cannot be copied is left out; the half-made row is freed by its
      // unique_ptr. The copy gives the row an OID of its own, apart from the record's.
      if (SnmpOidCopy(&record->m_Oid, &row->m_Oid) != SNMPAPI_SUCCESS) continue;
      // Record and BuildNodes both ignore a row without this signature, so a row made anywhere
      // else needs it as well to become visible.
      row->m_dwSignature = kTreeRecordSignature;
      row->m_pLeftSide = record.get();
      rows_.push_back(std::move(row));
    }
  }
  BuildNodes(compareType);
}

// Makes the items again from the rows already held, with the last filter. Unlike Build it keeps
// the rows, their names and the group rows of earlier passes.
void TSnapshotTree::Rebuild() {
  BuildNodes(compareType_);
}

// Turns rows into tree items. Object rows are appended in the order of rows_, and the group rows
// above them are created on demand through ParentRow, so the order of rows_ decides the order of
// the objects on screen.
void TSnapshotTree::BuildNodes(int compareType) {
  model_.DeleteAllItems();
  nodeRows_.clear();
  leftCount_ = rightCount_ = 0;
  // A set item handle means the row is already in the tree, so handles of the previous pass have
  // to go before the loop; otherwise those rows would be skipped and would be used as parents
  // through dead items.
  for (auto &row : rows_) row->m_nTvTreeNode = nullptr;
  // Modules may have been loaded since the last pass.
  ForgetPrefixes(0);
  kx::qt::TreeModel::BulkUpdate bulk(model_);
  // The count is taken before the loop because AddAggregate can append group rows to rows_ while
  // it runs. Looking rows up by index, and keeping the row's address instead of an iterator, stays
  // valid when the vector grows.
  const size_t count = rows_.size();
  for (size_t i = 0; i < count; ++i) {
    TSnmpAgentSnapshotDescriptor *row = rows_[i].get();
    // Group rows are passed over here, as they get their item from AddAggregate when a child needs
    // them. One without children on show therefore does not appear.
    if (row->m_dwSignature != kTreeRecordSignature || row->m_nKind != lkObjects || row->m_nTvTreeNode)
      continue;
    if (twoSided_ && !CompareTypeShows(compareType, *row)) continue;
    // The bools add 0 or 1, so the totals count the sides present among the rows that passed the
    // filter, not the whole lists.
    leftCount_ += Present(row->m_pLeftSide);
    rightCount_ += Present(row->m_pRightSide);
    TSnmpAgentSnapshotDescriptor *parent = ParentRow(row->m_Oid, row->m_Oid.len);
    AddNode(row, parent && parent->m_nTvTreeNode ? Node(parent) : kTreeRoot, false);
    // Drops the cached entry for this row's own OID and anything longer but keeps its ancestors'.
    // The row has an item only now, so a child that comes next must look its parent up again to
    // find it. The length test keeps the unsigned subtraction from wrapping.
    if (row->m_Oid.len > 0) ForgetPrefixes(row->m_Oid.len - 1);
  }
  // The entries hold pointers to rows, so what this pass cached is not kept beyond it.
  ForgetPrefixes(0);
}

// Keeps a stack with one entry per arc of the OID used last, so neighbours in OID order share
// their lookups. After 1.3.6.1.2, asking for 1.3.6.1.4 keeps the first four entries and replaces
// the fifth. Asking for a shorter prefix of the same OID leaves the longer entries in place. The
// length must be from 1 to oid.len.
TSnapshotTree::TPrefixEntry &TSnapshotTree::Prefix(const smiOID &oid, smiUINT32 length) {
  const size_t shared = std::min<size_t>(length, prefixArcs_.size());
  size_t same = 0;
  while (same < shared && prefixArcs_[same] == oid.ptr[same]) ++same;
  if (same < shared) ForgetPrefixes(same);
  for (size_t i = prefixArcs_.size(); i < length; ++i) {
    prefixArcs_.push_back(oid.ptr[i]);
    prefixes_.emplace_back();
  }
  return prefixes_[length - 1];
}

// Keeps the first entries up to the given count and drops the rest; both vectors are cut together
// because they are indexed in step.
void TSnapshotTree::ForgetPrefixes(size_t from) {
  if (from >= prefixArcs_.size()) return;
  prefixArcs_.resize(from);
  prefixes_.resize(from);
}

// Indexes the stack unchecked, so Prefix must have been called first for this OID with at least
// this length. The separate flag lets a failed lookup be remembered too: a null node with
// nodeKnown set means there is none.
void *TSnapshotTree::KnownNode(const smiOID &oid, smiUINT32 length) {
  TPrefixEntry &entry = prefixes_[length - 1];
  if (!entry.nodeKnown) {
    entry.node = MapOidPrefixToNode(oid, length);
    entry.nodeKnown = true;
  }
  return entry.node;
}

// The checked way to KnownNode: it refuses empty or overlong prefixes and loads the stack before
// the lookup.
void *TSnapshotTree::PrefixNode(const smiOID &oid, smiUINT32 length) {
  if (length == 0 || !oid.ptr || length > oid.len) return nullptr;
  (void)Prefix(oid, length);
  return KnownNode(oid, length);
}

// Names an OID by the longest prefix that has a MIB node, followed by the remaining arcs as
// numbers. If the first eight arcs of 1.3.6.1.2.1.1.3.0 have a node, matched is 8, the node's name
// gets .0 appended and exact is false. Exact is true only when the full OID has a node of its own.
std::string TSnapshotTree::NameText(const smiOID &oid, void **node, bool *exact) {
  *node = nullptr;
  *exact = false;
  if (!oid.ptr || oid.len == 0) return {};
  (void)Prefix(oid, oid.len);
  smiUINT32 matched = oid.len;
  while (matched > 0 && !KnownNode(oid, matched)) --matched;
  const bool withNumber = SnapshotPreferences().bArborShowNumbers;
  if (matched == 0) return NameRendering(nullptr, oid, 0, withNumber);
  // The node's part of the name once per prefix, then the arcs below it.
  TPrefixEntry &entry = prefixes_[matched - 1];
  *node = entry.node;
  *exact = matched == oid.len;
  // All instances below one node share this rendering, so a column with many rows has its name
  // built once while the prefix stays on the stack.
  if (!entry.nameKnown) {
    entry.name = NameRendering(static_cast<hVltNode>(entry.node), {matched, oid.ptr}, matched, withNumber);
    entry.nameKnown = true;
  }
  std::string name = entry.name;
  for (smiUINT32 i = matched; i < oid.len; ++i) {
    // A 32-bit arc has at most ten digits, so with the dot 11 of the 16 characters are used and
    // to_chars cannot run out of room.
    char digits[16];
    digits[0] = '.';
    name.append(digits, std::to_chars(digits + 1, digits + sizeof digits, oid.ptr[i]).ptr);
  }
  return name;
}

// Remembers the arc count of a node's own OID, with 0 standing for a node whose OID could not be
// read.
smiUINT32 TSnapshotTree::MibNodeLength(void *node) {
  auto found = nodeLengths_.find(node);
  if (found != nodeLengths_.end()) return found->second;
  TEngineOid oid;
  const smiUINT32 length = oid.FromNode(static_cast<hVltNode>(node)) ? oid.oid.len : 0;
  nodeLengths_[node] = length;
  return length;
}

// Finds the row under which an OID of this length belongs, creating group rows on the way. The
// answer is cached at the prefix one arc shorter, which all siblings share, so only the first
// sibling pays for the search. Null means top level.
TSnmpAgentSnapshotDescriptor *TSnapshotTree::ParentRow(const smiOID &oid, smiUINT32 length) {
  if (length <= 1 || !oid.ptr || length > oid.len) return nullptr;
  if (const TPrefixEntry &known = Prefix(oid, length - 1); known.childParentKnown) return known.childParent;
  TSnmpAgentSnapshotDescriptor *parent = FindParentRow(oid, length);
  // The search calls ParentRow again and can change the prefix stack, so the entry is fetched anew
  // instead of reusing the reference from above.
  TPrefixEntry &entry = Prefix(oid, length - 1);
  entry.childParent = parent;
  entry.childParentKnown = true;
  return parent;
}

TSnmpAgentSnapshotDescriptor *TSnapshotTree::FindParentRow(const smiOID &oid, smiUINT32 length) {
  const smiUINT32 parentLength = length - 1;
  const smiOID parentOid{parentLength, oid.ptr};
  TSnmpAgentSnapshotDescriptor *found = nullptr;
  // A real row for the parent OID wins over a group row, but only if it has an item; a row hidden
  // by the filter cannot hold children.
  if (bucket_.Find(parentOid, found) && found && found->m_nTvTreeNode) return found;
  if (parentLength == 1) return AddAggregate(oid, 1, nullptr);
  TSnmpAgentSnapshotDescriptor *grand = ParentRow(oid, parentLength);
  if (!grand || !grand->m_nTvTreeNode) return grand;
  // Table instances hang under their column, whatever their index.
  if (grand->m_hVltNode && IsTableColumnNode(static_cast<hVltNode>(grand->m_hVltNode)) &&
      MibNodeLength(grand->m_hVltNode) < parentLength)
    return grand;
  // A scalar's instance hangs under the scalar's group, beside its siblings.
  if (auto named = static_cast<hVltNode>(PrefixNode(oid, parentLength));
      named && IsLeafObjectNode(named) && !IsTableColumnNode(named))
    return grand;
  // Below a row whose own OID has no exact MIB node no more group levels are made. The object
  // hangs directly there and its name shows the remaining arcs. Clearing the exact node makes
  // later lookups for this row stop here too.
  if (grand->m_nNodeNonSelectedImage == 20 || !grand->m_hVltNodeExact) {
    grand->m_hVltNodeExact = nullptr;
    return grand;
  }
  return AddAggregate(oid, parentLength, grand);
}

// Gets or creates the group row for the first arcs of an OID. On failure it returns the parent it
// was given, so the object still appears, one level higher.
TSnmpAgentSnapshotDescriptor *TSnapshotTree::AddAggregate(const smiOID &oid, smiUINT32 length,
                                                          TSnmpAgentSnapshotDescriptor *parent) {
  // This OID only borrows the caller's arcs. The copy made from it belongs to this method and is
  // freed below whether or not the row was added.
  const smiOID prefix{length, oid.ptr};
  smiOID copy{0, nullptr};
  if (SnmpOidCopy(&prefix, &copy) != SNMPAPI_SUCCESS) return parent;
  TSnmpAgentSnapshotDescriptor *row = nullptr;
  const bool added = AddTreeNodeAggregate(rows_, bucket_, &copy, &row);
  if (copy.ptr) SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&copy));
  if (!added || !row) return parent;
  // A group row that already has an item is reused as it stands, so asking twice for the same
  // group does not show it twice.
  if (!row->m_nTvTreeNode) AddNode(row, parent && parent->m_nTvTreeNode ? Node(parent) : kTreeRoot, true);
  return row;
}

// Inserts the item for a row and links the two both ways: the item carries a number into
// nodeRows_, and the row keeps the item handle. Unsorted means append, which relies on the
// caller's order.
TreeItem TSnapshotTree::AddNode(TSnmpAgentSnapshotDescriptor *row, TreeItem parent, bool sorted) {
  TreeItem after = kTreeLast;
  if (sorted) {
    std::vector<TreeItem> children;
    for (TreeItem c = model_.FirstChild(parent == kTreeRoot ? kTreeRoot : parent); c != kTreeNone;
         c = model_.NextSibling(c))
      children.push_back(c);
    after = children.empty() ? kTreeLast : kTreeFirst;
    // Walks back from the last child to the nearest one that is not greater. With children 1.3.1
    // and 1.3.5, a new 1.3.3 goes after 1.3.1; if all children are greater it becomes the first.
    // Starting at the end is short when rows arrive in rising order.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      const TSnmpAgentSnapshotDescriptor *sibling = Record(*it);
      if (!sibling || CompareOids(sibling->m_Oid, row->m_Oid) <= 0) {
        after = *it;
        break;
      }
    }
  }
  kx::qt::TreeItemData data;
  data.text = QStringLiteral("1");
  nodeRows_.push_back(row);
  // The size after the push is the row's index plus one, which leaves 0 free to mean an item
  // without a record.
  data.data = static_cast<quint32>(nodeRows_.size());
  const TreeItem item = model_.InsertItem(parent, after, data);
  row->m_nTvTreeNode = reinterpret_cast<void *>(static_cast<uintptr_t>(item));
  // Names survive a Rebuild. A row without a node is tried again each time, because MIB modules
  // loaded meanwhile may know its OID now.
  if (row->m_sOid.empty() || !row->m_hVltNode) {
    void *node = nullptr;
    bool exact = false;
    row->m_sOid = NameText(row->m_Oid, &node, &exact);
    row->m_hVltNode = node;
    row->m_hVltNodeExact = exact ? node : nullptr;
  }
  return item;
}

// Maps an item back to its row and undoes the offset of one. Null comes back for an unknown item,
// a number out of range or a row without the right signature, so callers have to test it.
TSnmpAgentSnapshotDescriptor *TSnapshotTree::Record(TreeItem item) const {
  const kx::qt::TreeItemData *data = model_.Item(item);
  if (!data || data->data == 0 || data->data > nodeRows_.size()) return nullptr;
  TSnmpAgentSnapshotDescriptor *row = nodeRows_[data->data - 1];
  return row && row->m_dwSignature == kTreeRecordSignature ? row : nullptr;
}

TreeItem TSnapshotTree::Node(const TSnmpAgentSnapshotDescriptor *row) const {
  return row ? static_cast<TreeItem>(reinterpret_cast<uintptr_t>(row->m_nTvTreeNode)) : kTreeNone;
}

// Resets texts that live on the snapshot records themselves, so the next RowTexts renders them
// again, with the print preference of that moment.
void TSnapshotTree::ForgetTexts(TSnmpAgentSnapshotDescriptor &row) {
  for (auto *side : {row.m_pLeftSide, row.m_pRightSide})
    if (Present(side)) {
      side->m_bValue2StringPerformed = false;
      side->m_sSyntax.clear();
      side->m_sValue.clear();
    }
}

// Gives the row the OID its left record has now. The new OID is copied before the old one is
// freed, so a failed copy leaves the row unchanged and returns false.
bool TSnapshotTree::TakeRecordOid(TSnmpAgentSnapshotDescriptor &row) {
  if (!Present(row.m_pLeftSide)) return false;
  smiOID copy{0, nullptr};
  if (SnmpOidCopy(&row.m_pLeftSide->m_Oid, &copy) != SNMPAPI_SUCCESS) return false;
  if (row.m_Oid.ptr) SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&row.m_Oid));
  row.m_Oid = copy;
  ForgetPrefixes(0);
  void *node = nullptr;
  bool exact = false;
  row.m_sOid = NameText(row.m_Oid, &node, &exact);
  ForgetPrefixes(0);
  row.m_hVltNode = node;
  row.m_hVltNodeExact = exact ? node : nullptr;
  // The value -1 marks the images as not yet looked up; RowImages fetches them again for the new
  // node.
  row.m_nNodeNonSelectedImage = row.m_nNodeSelectedImage = row.m_nNodeOverlay = -1;
  ForgetTexts(row);
  return true;
}

// Supplies the texts for painting, copying and searching alike. It is const but may fill the text
// cache on the records. The status and the right-hand syntax and value are set only for a
// two-sided tree.
bool TSnapshotTree::RowTexts(TreeItem item, TSnapshotRowTexts &texts) const {
  texts = {};
  TSnmpAgentSnapshotDescriptor *row = Record(item);
  if (!row) return false;
  texts.oid = texts.rightOid = row->m_sOid;
  SideTexts(*row, row->m_pLeftSide, texts.syntax, texts.value);
  if (twoSided_) {
    SideTexts(*row, row->m_pRightSide, texts.rightSyntax, texts.rightValue);
    // Group rows have no values to compare, so they get a status of their own. An orphan loses its
    // OID text on the side where it is missing, which also keeps the icon from being painted
    // there.
    texts.status = row->m_nKind == lkAggregates ? esAggregate : CompareSmiValues(row);
    if (texts.status == esOnlyLeftSide) texts.rightOid.clear();
    if (texts.status == esOnlyRightSide) texts.oid.clear();
  }
  return true;
}

void TSnapshotTree::RowImages(TreeItem item, int &image, int &selected) const {
  image = selected = -1;
  TSnmpAgentSnapshotDescriptor *row = Record(item);
  if (!row) return;
  // Looked up on first use and then kept on the row; only a non-selected image of -1 triggers the
  // lookup.
  if (row->m_nNodeNonSelectedImage == -1) {
    TMibNodeDisplayInfo info;
    GetMibNodeDisplayInfo(static_cast<hVltNode>(row->m_hVltNode), &info);
    row->m_nNodeType = info.kind;
    row->m_nNodeNonSelectedImage = info.image;
    row->m_nNodeSelectedImage = info.selectedImage;
    row->m_nNodeOverlay = info.overlay;
    if (info.kind == 3 && row->m_hVltNode) {
      TEngineOid nodeOid;
      if (nodeOid.FromNode(static_cast<hVltNode>(row->m_hVltNode)) && row->m_Oid.len > nodeOid.oid.len) {
        // The OID is longer than its node's, so the row is an instance. One extra arc equal to 0,
        // as in a nine-arc OID on an eight-arc node, marks a scalar's instance; otherwise a column
        // node marks a table instance.
        if (row->m_Oid.len == nodeOid.oid.len + 1 && row->m_Oid.ptr[row->m_Oid.len - 1] == 0) {
          row->m_nNodeNonSelectedImage = row->m_nNodeSelectedImage = 50;
          row->m_nNodeOverlay = -1;
        } else if (IsTableColumnNode(static_cast<hVltNode>(row->m_hVltNode))) {
          row->m_nNodeNonSelectedImage = row->m_nNodeSelectedImage = 49;
          row->m_nNodeOverlay = -1;
        }
      }
    }
  }
  image = row->m_nNodeNonSelectedImage;
  selected = row->m_nNodeSelectedImage;
}

// Lists all items from top to bottom, each parent before its children, including those inside
// collapsed branches. After a leaf it climbs until some ancestor has a next sibling, so no
// recursion is needed. Find, Difference and CopyText depend on this order.
std::vector<TreeItem> TSnapshotTree::AllItems() const {
  std::vector<TreeItem> items;
  items.reserve(static_cast<size_t>(model_.Count()));
  TreeItem item = model_.FirstChild(kTreeRoot);
  while (item != kTreeNone) {
    items.push_back(item);
    TreeItem next = model_.FirstChild(item);
    while (next == kTreeNone && item != kTreeNone) {
      next = model_.NextSibling(item);
      if (next == kTreeNone) item = model_.Parent(item);
    }
    item = next;
  }
  return items;
}

int TSnapshotTree::Depth(TreeItem item) const {
  int depth = 0;
  for (TreeItem p = model_.Parent(item); p != kTreeNone; p = model_.Parent(p)) ++depth;
  return depth;
}

// Numbers the rows as they are seen on screen, for the striped background. Children of a collapsed
// item are skipped and keep their old numbers. With A open over two children and B after it, B
// gets 3; once A is closed it gets 1. Without a callback every branch counts as open.
void TSnapshotTree::Renumber(const std::function<bool(TreeItem)> &expanded) {
  int index = 0;
  std::function<void(TreeItem)> visit = [&](TreeItem parent) {
    for (TreeItem c = model_.FirstChild(parent); c != kTreeNone; c = model_.NextSibling(c)) {
      if (TSnmpAgentSnapshotDescriptor *row = Record(c)) row->m_nAbsoluteIndex = index;
      ++index;
      if (model_.FirstChild(c) != kTreeNone && (!expanded || expanded(c))) visit(c);
    }
  };
  visit(kTreeRoot);
}

// Renders all rows first, because the column positions depend on the longest text in each column,
// and then writes the lines. The captions are used only in the one-sided layout.
QString TSnapshotTree::CopyText(const QStringList &captions) const {
  struct Line {
    int depth;
    TSnapshotRowTexts texts;
  };
  std::vector<Line> lines;
  for (TreeItem item : AllItems()) {
    Line line{Depth(item), {}};
    (void)RowTexts(item, line.texts);
    lines.push_back(std::move(line));
  }
  std::string out;
  if (!twoSided_) {
    size_t n = captions.value(0).size(), s = captions.value(1).size(), v = captions.value(2).size();
    int deepest = 0;
    for (const Line &l : lines) {
      n = std::max(n, l.texts.oid.size());
      s = std::max(s, l.texts.syntax.size());
      v = std::max(v, l.texts.value.size());
      deepest = std::max(deepest, l.depth - 1);
    }
    // These are the positions where syntax and value begin. With deepest 2, n 10 and s 7 they are
    // 4 + 10 + 5 = 19 and 19 + 7 + 2 = 28. The first dashed run below is two shorter, 17, and its
    // two blanks bring the next one to 19 again.
    const size_t w1 = 2 * static_cast<size_t>(deepest) + n + 5, w2 = w1 + s + 2;
    auto row = [&](const std::string &indent, const std::string &a, const std::string &b,
                   const std::string &c) {
      std::string text = indent + a;
      if (text.size() < w1) text.append(w1 - text.size(), ' ');
      text += b;
      if (text.size() < w2) text.append(w2 - text.size(), ' ');
      out += text + c + "\r\n";
    };
    row("", captions.value(0).toStdString(), captions.value(1).toStdString(),
        captions.value(2).toStdString());
    out += std::string(2 * static_cast<size_t>(deepest) + n + 3, '-') + "  " + std::string(s, '-') + "  " +
           std::string(v, '-') + "\r\n";
    for (const Line &l : lines)
      row(std::string(2 * static_cast<size_t>(l.depth), ' '), l.texts.oid, l.texts.syntax, l.texts.value);
    return QString::fromStdString(out);
  }
  size_t n = 0, ls = 0, lv = 0, rs = 0;
  int deepest = 0;
  for (const Line &l : lines) {
    n = std::max(n, l.texts.oid.size());
    ls = std::max(ls, l.texts.syntax.size());
    lv = std::max(lv, l.texts.value.size());
    rs = std::max(rs, l.texts.rightSyntax.size());
    deepest = std::max(deepest, l.depth);
  }
  // Each stop is the index of the last blank before the next column, as Pad expects. The 3 in t4
  // is the length of the longest mark, <>S, and the 2 is the gap after it.
  const size_t t1 = 2 * static_cast<size_t>(std::max(deepest - 1, 0)) + n + 4, t2 = t1 + ls + 2,
               t3 = t2 + lv + 2, t4 = t3 + 3 + 2, t5 = t4 + rs + 2;
  for (const Line &l : lines) {
    std::string text = std::string(2 * static_cast<size_t>(l.depth), ' ') + l.texts.oid;
    Pad(text, t1);
    text += l.texts.syntax;
    Pad(text, t2);
    text += l.texts.value;
    Pad(text, t3);
    switch (l.texts.status) {
      case esEqual:
        text += "==";
        break;
      case esNotEqual:
        text += "<>";
        break;
      case esNotEqualSyntaxNotSame:
        text += "<>S";
        break;
      case esOnlyLeftSide:
        text += "<<";
        break;
      case esOnlyRightSide:
        text += ">>";
        break;
      // Group rows have nothing to compare and leave the mark column blank.
      default:
        break;
    }
    Pad(text, t4);
    text += l.texts.rightSyntax;
    Pad(text, t5);
    out += text + l.texts.rightValue + "\r\n";
  }
  return QString::fromStdString(out);
}

std::string TSnapshotTree::OidText(TreeItem item) const {
  const TSnmpAgentSnapshotDescriptor *row = Record(item);
  return row ? OidToText(row->m_Oid).substr(0, 1024) : std::string();
}

// Searches from the neighbour of the start item to the end of the list in the given direction,
// without wrapping. From index 4 of 10 it looks at 5 to 9 going down and 3 to 0 going up. An
// unknown start means the first item going down or the last going up.
TreeItem TSnapshotTree::Find(TreeItem start, const QString &text, bool matchCase, bool wholeWord,
                             bool down) const {
  smiOID parsed{0, nullptr};
  // The parse only tells whether the search text is an OID, which switches on the arc boundary
  // rule, so the parsed OID is released at once.
  const bool oidMode = TextToOid(text.toStdString(), &parsed);
  if (parsed.ptr) SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&parsed));
  const std::string search = text.trimmed().toStdString();
  const std::vector<TreeItem> items = AllItems();
  if (items.empty()) return kTreeNone;
  auto at = std::find(items.begin(), items.end(), start);
  long i = at == items.end() ? (down ? 0 : static_cast<long>(items.size()) - 1)
                             : (at - items.begin()) + (down ? 1 : -1);
  for (; i >= 0 && i < static_cast<long>(items.size()); i += down ? 1 : -1) {
    TSnapshotRowTexts t;
    if (!RowTexts(items[static_cast<size_t>(i)], t)) continue;
    std::vector<const std::string *> candidates{&t.oid, &t.syntax, &t.value};
    if (twoSided_) candidates.insert(candidates.end(), {&t.rightSyntax, &t.rightValue});
    for (const std::string *candidate : candidates)
      if (SnapshotTextMatches(*candidate, search, matchCase, wholeWord, oidMode))
        return items[static_cast<size_t>(i)];
  }
  return kTreeNone;
}

// Both kinds of mismatch count; rows present on one side count only when the caller asks for them.
bool TSnapshotTree::IsDifference(TEqualityStatus status, bool orphanIsDifference) {
  return status == esNotEqual || status == esNotEqualSyntaxNotSame ||
         (orphanIsDifference && (status == esOnlyLeftSide || status == esOnlyRightSide));
}

// Walks like Find, beginning beside the start item and stopping at the end without wrapping. Group
// rows are passed over because they hold no values of their own.
TreeItem TSnapshotTree::Difference(TreeItem start, bool next, bool orphanIsDifference) const {
  const std::vector<TreeItem> items = AllItems();
  if (items.empty()) return kTreeNone;
  auto at = std::find(items.begin(), items.end(), start);
  long i = at == items.end() ? (next ? 0 : static_cast<long>(items.size()) - 1)
                             : (at - items.begin()) + (next ? 1 : -1);
  for (; i >= 0 && i < static_cast<long>(items.size()); i += next ? 1 : -1) {
    const TSnmpAgentSnapshotDescriptor *row = Record(items[static_cast<size_t>(i)]);
    if (row && row->m_nKind == lkObjects && IsDifference(CompareSmiValues(row), orphanIsDifference))
      return items[static_cast<size_t>(i)];
  }
  return kTreeNone;
}
