// The row order of the table window.
#include "table/TableSort.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "platform/ascii_case.h"

namespace {

// Comparing instead of subtracting keeps the result at exactly -1, 0 or 1 and cannot wrap: for
// unsigned 1 and 4294967295 it gives -1.
template <typename T>
int Three(T a, T b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

// Octets compare as unsigned bytes, so 0x80 follows 0x7F; when the shared length is equal, the
// shorter string comes first.
int CompareOctets(const smiOCTETS &a, const smiOCTETS &b) {
  const smiUINT32 n = std::min(a.len, b.len);
  // An empty string may carry a null pointer, which memcmp must not be given even for zero bytes.
  if (n > 0) {
    const int c = std::memcmp(a.ptr, b.ptr, n);
    if (c != 0) return c < 0 ? -1 : 1;
  }
  return Three(a.len, b.len);
}

// "1.10" gives {1, 10} and an empty text gives no arcs. An empty part between dots reads as 0,
// while a trailing dot adds nothing.
std::vector<uint32_t> ParseDotted(const std::string &text) {
  std::vector<uint32_t> ids;
  size_t at = 0;
  while (at < text.size()) {
    size_t dot = text.find('.', at);
    if (dot == std::string::npos) dot = text.size();
    ids.push_back(static_cast<uint32_t>(std::strtoul(text.substr(at, dot - at).c_str(), nullptr, 10)));
    at = dot + 1;
  }
  return ids;
}

// Which rank a value takes before its value is compared: sortable first.
bool Sortable(smiUINT32 syntax) {
  switch (syntax) {
    case SNMP_SYNTAX_INT:
    case SNMP_SYNTAX_CNTR32:
    case SNMP_SYNTAX_GAUGE32:
    case SNMP_SYNTAX_TIMETICKS:
    case SNMP_SYNTAX_CNTR64:
    case SNMP_SYNTAX_OCTETS:
    case SNMP_SYNTAX_IPADDR:
    case SNMP_SYNTAX_OPAQUE:
    case SNMP_SYNTAX_NSAPADDR:
    case SNMP_SYNTAX_OID:
      return true;
    // Null and exception syntaxes such as noSuchInstance land here and rank with missing cells.
    default:
      return false;
  }
}

}  // namespace

int CompareCellValues(const smiVALUE &a, const smiVALUE &b) {
  // The union is read only once both syntaxes agree; mixed syntaxes order by their number.
  if (a.syntax != b.syntax) return Three(a.syntax, b.syntax);
  switch (a.syntax) {
    case SNMP_SYNTAX_INT:
      return Three(a.value.sNumber, b.value.sNumber);
    case SNMP_SYNTAX_CNTR32:
    case SNMP_SYNTAX_GAUGE32:
    case SNMP_SYNTAX_TIMETICKS:
      return Three(a.value.uNumber, b.value.uNumber);
    case SNMP_SYNTAX_CNTR64: {
      // The high half decides first: 4294967296 (high 1, low 0) sorts above 4294967295 (high 0,
      // low 4294967295).
      const int hi = Three(a.value.hNumber.hipart, b.value.hNumber.hipart);
      return hi != 0 ? hi : Three(a.value.hNumber.lopart, b.value.hNumber.lopart);
    }
    case SNMP_SYNTAX_OCTETS:
    case SNMP_SYNTAX_IPADDR:
    case SNMP_SYNTAX_OPAQUE:
    case SNMP_SYNTAX_NSAPADDR:
      return CompareOctets(a.value.string, b.value.string);
    case SNMP_SYNTAX_OID: {
      // Arc by arc, a prefix first; an empty OID (a new row's unset cell)
      // is below every other.
      const smiUINT32 *x = a.value.oid.len ? a.value.oid.ptr : nullptr;
      const smiUINT32 *y = b.value.oid.len ? b.value.oid.ptr : nullptr;
      if (std::lexicographical_compare(x, x + (x ? a.value.oid.len : 0), y, y + (y ? b.value.oid.len : 0)))
        return -1;
      // The swapped call tells "greater" from "equal", since the first one only answers "less".
      return std::lexicographical_compare(y, y + (y ? b.value.oid.len : 0), x, x + (x ? a.value.oid.len : 0))
                 ? 1
                 : 0;
    }
    default:
      return 0;
  }
}

// Arcs compare as numbers, so "1.2" precedes "1.10", which a plain text comparison would reverse.
int CompareInstanceTexts(const std::string &a, const std::string &b) {
  const auto x = ParseDotted(a), y = ParseDotted(b);
  return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end())   ? -1
         : std::lexicographical_compare(y.begin(), y.end(), x.begin(), x.end()) ? 1
                                                                                : 0;
}

void SortTableGrid(TTableGrid &grid, int k, bool ascending, bool instanceAsText) {
  const auto &rows = grid.Rows();
  const auto &instances = grid.Instances();
  // Only the arrangement with one row per instance is sorted; the emptiness test also guards the
  // front() call below.
  if (rows.empty() || grid.Direction() != tvdEntryColumn) return;
  const int columns = static_cast<int>(rows.front().cells.size());
  // Compares rows i and j on column c: the rank (missing or unsortable
  // values last, whatever the direction) and then the directed value order.
  auto compareOn = [&](int i, int j, int c) -> int {
    if (c == 0) {
      const int r = instanceAsText
                        ? Three(kx::AsciiCaseCompare(rows[i].caption.c_str(), rows[j].caption.c_str()), 0)
                        : CompareInstanceTexts(instances[i].sInstance, instances[j].sInstance);
      return ascending ? r : -r;
    }
    const TSnmpTableEntryDescriptor *a = grid.RecordAt(i, c), *b = grid.RecordAt(j, c);
    const bool sa = a && Sortable(a->m_Value.syntax), sb = b && Sortable(b->m_Value.syntax);
    // This returns before the direction is applied, so cells without a sortable value stay last in
    // a descending sort too.
    if (sa != sb) return sa ? -1 : 1;
    if (!sa) return 0;
    const int r = CompareCellValues(a->m_Value, b->m_Value);
    return ascending ? r : -r;
  };
  std::vector<int> order(rows.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int i, int j) {
    int r = compareOn(i, j, k);
    // Ties on column k are settled by column 0, then 1 and so on, in the same direction. Rows
    // equal throughout keep their present order because the sort is stable.
    for (int c = 0; r == 0 && c < columns; ++c)
      if (c != k) r = compareOn(i, j, c);
    return r < 0;
  });
  // The comparator reads the grid by present row index, so rows may move only after sorting ends.
  // An order of {2, 0, 1} lists present row 2 first.
  grid.ApplyRowOrder(order);
}
