// The columns of a conceptual table from the MIB database: the entry node,
// one record per columnar object with its sub-identifier, index marks and
// access, and the header captions with their marks.
#include <algorithm>
#include <charconv>

#include "common/MibNodeHelpers.h"
#include "table/TableModel.h"

namespace {

constexpr size_t kMibNameCapacity = 250;
constexpr LONG kLayoutAccessWriteOnly = 3;
constexpr LONG kAccessNotAccessible = 4;

// A null node gives false, so callers can pass the result of a parent or child lookup without
// testing it.
bool ReadFlag(hVltNode node, int item) {
  LONG value = 0;
  return node && ReadNodeInt(node, item, &value) && value == 1;
}

// Marks the INDEX columns and the IMPLIED one from the entry's index list.
void MarkIndexColumns(hVltNode entry, TTableLayout *layout) {
  hVltList list = nullptr;
  if (!VltGetNodeList(entry, VLT_LIST_INDEX, &list) || !list) return;
  for (hVltList e = list; e; e = VltFindNextListElement(e)) {
    std::string name;
    if (!ReadElementText(e, VLT_ELEM_NAME, kMibNameCapacity, &name)) continue;
    LONG implied = 0;
    // An element without the implied attribute counts as not implied.
    const bool isImplied = VltGetListElementInt(e, VLT_ELEM_IMPLIED, &implied) && implied != 0;
    // Columns are matched by name, so an index object that is not a column of this entry marks
    // nothing.
    for (TTableColumnRecord &c : layout->columns)
      if (c.sName == name) {
        c.bIndex = true;
        c.bImplied = c.bImplied || isImplied;
      }
  }
  VltFreeList(list);
}

bool IsStringSyntaxName(const std::string &name) {
  return name == "DisplayString" || name == "SnmpAdminString" || name == "OwnerString" ||
         name == "ControlString";
}

// Whether an index column's SEQUENCE member syntax is a string convention.
bool HasStringIndex(hVltNode entry, const TTableLayout &layout) {
  hVltList list = nullptr;
  if (!VltGetNodeList(entry, VLT_LIST_SEQUENCE_MEMBERS, &list) || !list) return false;
  // The search ends through this flag and not by returning, so that the list is freed on the way
  // out.
  bool found = false;
  for (hVltList e = list; e && !found; e = VltFindNextListElement(e)) {
    std::string name, syntax;
    if (!ReadElementText(e, VLT_ELEM_MEMBER_NAME, kMibNameCapacity, &name) &&
        !ReadElementText(e, VLT_ELEM_NAME, kMibNameCapacity, &name))
      continue;
    if (!ReadElementText(e, VLT_ELEM_MEMBER_SYNTAX, kMibNameCapacity, &syntax) &&
        !ReadElementText(e, VLT_ELEM_SYNTAX, kMibNameCapacity, &syntax))
      continue;
    for (const TTableColumnRecord &c : layout.columns)
      if (c.bIndex && c.sName == name && IsStringSyntaxName(syntax)) found = true;
  }
  VltFreeList(list);
  if (found) return true;
  // Without member syntaxes: the index columns' own syntax names.
  for (const TTableColumnRecord &c : layout.columns) {
    std::string syntax;
    if (c.bIndex && ReadNodeText(c.hNode, VLT_ITEM_SYNTAX, kMibNameCapacity, &syntax) &&
        IsStringSyntaxName(syntax))
      return true;
  }
  return false;
}

}  // namespace

// Takes the 0-based position in columns, not the sub-identifier; the two differ by one even in a
// table numbered without gaps.
bool TTableLayout::IsNotAccessible(int position) const {
  return std::find(notAccessible.begin(), notAccessible.end(), position) != notAccessible.end();
}

// Accepts the entry, its table or one of its columns. The final test of the row flag turns away
// other nodes, such as a scalar, whose parent is not a row.
hVltNode FindTableEntryNode(hVltNode root) {
  if (!root) return nullptr;
  hVltNode entry = nullptr;
  if (ReadFlag(root, VLT_ITEM_ROW))
    entry = root;
  else if (ReadFlag(root, VLT_ITEM_TABLE))
    entry = VltFindNodeChild(root);
  else
    entry = VltFindNodeParent(root);
  return ReadFlag(entry, VLT_ITEM_ROW) ? entry : nullptr;
}

// For a table or entry this is the first child, whatever its access; a column stands for itself. A
// node whose parent is not a row gives null.
hVltNode FindFirstColumnNode(hVltNode root) {
  if (!root) return nullptr;
  if (ReadFlag(root, VLT_ITEM_ROW)) return VltFindNodeChild(root);
  if (ReadFlag(root, VLT_ITEM_TABLE)) {
    hVltNode entry = VltFindNodeChild(root);
    return entry ? VltFindNodeChild(entry) : nullptr;
  }
  return ReadFlag(VltFindNodeParent(root), VLT_ITEM_ROW) ? root : nullptr;
}

// With all options on, an implied index column numbered 2 gets "(2, IDX, IMP)". Without any mark
// the result is empty, with no brackets.
std::string ColumnMarks(const TTableColumnRecord &column, const TTableDisplayOptions &options) {
  std::string marks;
  auto add = [&marks](const std::string &m) { marks += (marks.empty() ? "" : ", ") + m; };
  if (options.bObjectsIncludeNumbers) add(std::to_string(column.nSubId));
  if (options.bMarkIndexes && column.bIndex) add("IDX");
  if (options.bMarkImplied && column.bImplied) add("IMP");
  return marks.empty() ? std::string() : "(" + marks + ")";
}

// The steps build on each other: index marks need the columns, the string test needs the index
// marks, and captions need both marks. On false the layout holds the root but no columns.
bool BuildTableLayout(hVltNode root, const TTableDisplayOptions &options, TTableLayout *layout) {
  *layout = TTableLayout();
  layout->hRoot = root;
  hVltNode entry = FindTableEntryNode(root);
  if (!entry) return false;
  TEngineOid entryOid;
  if (!entryOid.FromNode(entry)) return false;
  layout->hEntry = entry;
  // The grid splits each record's OID here: the arc at this index is the column number and those
  // after it are the instance.
  layout->dwOidPrefixSize = entryOid.oid.len;
  uint32_t previous = 0;
  int position = 0;
  for (hVltNode child = VltFindNodeChild(entry); child; child = VltFindNodeNextSibling(child), ++position) {
    TTableColumnRecord column;
    column.hNode = child;
    (void)ReadNodeText(child, VLT_ITEM_NAME, kMibNameCapacity, &column.sName);
    TEngineOid oid;
    // The column number is the first arc after the entry's. Without a longer OID the child is
    // numbered after its predecessor, so one following column 4 becomes 5.
    column.nSubId =
        oid.FromNode(child) && oid.oid.len > entryOid.oid.len ? oid.oid.ptr[entryOid.oid.len] : previous + 1;
    previous = column.nSubId;
    // Unreadable access becomes -1, which the next test does not count as inaccessible.
    if (!ReadNodeInt(child, VLT_ITEM_ACCESS, &column.nAccess)) column.nAccess = -1;
    if (column.nAccess == kLayoutAccessWriteOnly || column.nAccess == kAccessNotAccessible)
      layout->notAccessible.push_back(position);
    layout->columns.push_back(std::move(column));
  }
  MarkIndexColumns(entry, layout);
  layout->bStringIndex = HasStringIndex(entry, *layout);
  for (TTableColumnRecord &c : layout->columns) c.sCaption = c.sName + ColumnMarks(c, options);
  return true;
}

// As text, the arcs 112, 117, 98 read "pub", and an arc outside the printable range 32 to 126
// becomes a dot. Otherwise they are joined as decimals, 112.117.98.
std::string InstanceDisplayText(const smiUINT32 *ids, size_t count, bool asText) {
  std::string text;
  // The single arc 0 is kept as a number, since as text it would show only a dot.
  if (asText && !(count == 1 && ids[0] == 0)) {
    for (size_t i = 0; i < count; ++i)
      text += ids[i] >= 32 && ids[i] <= 126 ? static_cast<char>(ids[i]) : '.';
    return text;
  }
  text.reserve(count * 4);
  for (size_t i = 0; i < count; ++i) {
    if (i) text.push_back('.');
    char digits[16];
    // A 32-bit arc has at most 10 digits, so the buffer cannot run out. to_chars writes no
    // terminator, hence the append up to its end pointer.
    const auto end = std::to_chars(digits, digits + sizeof digits, ids[i]).ptr;
    text.append(digits, end);
  }
  return text;
}
