// The rules of the table-index window.
#include "table/TableIndexes.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "common/MibNodeHelpers.h"
#include "platform/ascii_case.h"
#include "platform/oid_order.h"

namespace {

constexpr size_t kNameCapacity = 2048;
constexpr LONG kIndexAccessWriteOnly = 3;
constexpr LONG kAccessNotAccessible = 4;

// A flag that cannot be read counts as not set.
bool Flag(hVltNode node, int item) {
  LONG value = 0;
  return ReadNodeInt(node, item, &value) && value == 1;
}

// A text that is a whole decimal number, sign allowed, nothing else.
bool WholeNumber(const std::string &text, long long *value) {
  if (text.empty()) return false;
  // strtoll reports overflow only through errno and never clears it, so an old error would
  // otherwise reject a good number.
  errno = 0;
  char *end = nullptr;
  *value = std::strtoll(text.c_str(), &end, 10);
  // strtoll skips leading blanks and stops at the first foreign character, so both ends are
  // tested: "-5" passes, while " 12", "12 " and "1.2" do not.
  return errno == 0 && end && *end == '\0' && !std::isspace(static_cast<unsigned char>(text[0]));
}

}  // namespace

// Climbs from the given node to its table, noting the row on the way, then settles the column. On
// false the output may be partly filled, so only a true result makes it usable.
bool FindIndexColumn(const std::string &rootOid, const std::string &agentAddress, TTableIndexColumn *out) {
  *out = TTableIndexColumn();
  hVltNode root = FindMibNodeForOidText(rootOid);
  if (!root) return false;
  std::string tableName, entryName;
  for (hVltNode n = root; n; n = VltFindNodeParent(n)) {
    std::string name;
    if (!ReadNodeText(n, VLT_ITEM_NAME, kNameCapacity, &name)) break;
    if (Flag(n, VLT_ITEM_TABLE)) {
      out->hTable = n;
      tableName = name;
      break;
    }
    if (Flag(n, VLT_ITEM_ROW)) {
      out->hEntry = n;
      entryName = name;
    }
  }
  if (!out->hTable) return false;
  // Reached when the climb started at the table itself and so met no row; the row is then the
  // first child flagged as one.
  if (!out->hEntry)
    for (hVltNode c = VltFindNodeChild(out->hTable); c; c = VltFindNodeNextSibling(c)) {
      std::string name;
      if (!ReadNodeText(c, VLT_ITEM_NAME, kNameCapacity, &name)) break;
      if (Flag(c, VLT_ITEM_ROW)) {
        out->hEntry = c;
        entryName = name;
        break;
      }
    }
  if (!out->hEntry) return false;
  const std::string head = agentAddress + ":" + tableName + "." + entryName + ".";
  if (root == out->hTable || root == out->hEntry) {
    for (hVltNode c = VltFindNodeChild(out->hEntry); c && !out->hColumn; c = VltFindNodeNextSibling(c)) {
      LONG access = -1;
      // With no column chosen, the first readable one is taken. Access that cannot be read does
      // not rule a column out.
      if (!ReadNodeInt(c, VLT_ITEM_ACCESS, &access) ||
          (access != kIndexAccessWriteOnly && access != kAccessNotAccessible))
        out->hColumn = c;
    }
    if (!out->hColumn) return false;
    out->sLabel = head + "<X>";
  } else {
    out->hColumn = root;
    out->sLabel = head + MibNodeName(root);
  }
  // This is the entry's OID, not the column's, so what follows it in an instance's OID starts with
  // the column number.
  out->sIndexPrefix = MibNodeOidText(out->hEntry);
  return true;
}

std::string InstanceAfterPrefix(const std::string &oidText, const std::string &prefix) {
  if (oidText.size() < prefix.size() + 2 || oidText.compare(0, prefix.size(), prefix) != 0 ||
      oidText[prefix.size()] != '.')
    return {};
  return oidText.substr(prefix.size() + 1);
}

int IndexCountdownTicks(uint32_t retries, uint32_t timeoutSeconds) {
  // The first attempt counts besides the retries: 3 retries of 5 seconds give 4 * 5 + 5 = 25.
  return static_cast<int>((retries + 1) * timeoutSeconds + 5);
}

bool TTableIndexRows::Add(TTableIndexRow row) {
  if (row.sInstance.empty()) return false;
  // The insertion tests and records the instance in one step, so a repeated one leaves the list as
  // it was.
  if (!instances_.insert(row.sInstance).second) return false;
  rows_.push_back(std::move(row));
  return true;
}

// Orders the rows only; the remembered column and direction belong to ColumnClick. Any column
// other than 2, 3 and 4 sorts by instance.
void TTableIndexRows::Sort(int column, bool ascending) {
  auto key = [column](const TTableIndexRow &r) -> const std::string & {
    switch (column) {
      case 2:
        return r.sName;
      case 3:
        return r.sSyntax;
      case 4:
        return r.sValue;
      default:
        return r.sInstance;
    }
  };
  // The syntax is text; instances, names (column.instance) and values go arc
  // by arc, so instance 2 comes before 10 and ifIndex.2 before ifIndex.10;
  // two values that are both whole numbers compare as numbers.
  auto compare = [column](const std::string &x, const std::string &y) {
    if (column == 3) return kx::AsciiCaseCompare(x.c_str(), y.c_str());
    if (column == 4) {
      long long p = 0, q = 0;
      // The difference of two comparisons gives -1, 0 or 1 without the overflow that p - q could
      // have.
      if (WholeNumber(x, &p) && WholeNumber(y, &q)) return (p > q) - (p < q);
    }
    return kx::CompareOidTexts(x, y);
  };
  std::stable_sort(rows_.begin(), rows_.end(), [&](const TTableIndexRow &a, const TTableIndexRow &b) {
    const int c = compare(key(a), key(b));
    // Descending reverses the test, not the list, so equal rows keep their relative order either
    // way.
    return ascending ? c < 0 : c > 0;
  });
}

// A column of 0 or less restores instance order and forgets the sort. Otherwise a repeated click
// turns the direction: 4, 4, 2 sorts by 4 ascending, 4 descending, then 2 ascending.
int TTableIndexRows::ColumnClick(int column) {
  if (column <= 0) {
    Sort(1, true);
    sorted_ = -1;
    ascending_ = true;
    return -1;
  }
  ascending_ = column == sorted_ ? !ascending_ : true;
  sorted_ = column;
  Sort(column, ascending_);
  return sorted_;
}

std::vector<std::string> TTableIndexRows::Chosen(const std::vector<int> &rows) const {
  std::vector<int> sorted = rows;
  // Sorted so that the instances come out in list order, whatever the order of selection.
  // Positions outside the list are dropped.
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::string> out;
  for (int r : sorted)
    if (r >= 0 && r < static_cast<int>(rows_.size())) out.push_back(rows_[r].sInstance);
  return out;
}

std::string TTableIndexRows::FoundText() const {
  return std::to_string(rows_.size()) + " indexes found.";
}
