// The SYNTAX dialog's rules on texts and numbers.
#include "forgeclauses/SyntaxRules.h"

#include <QList>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace forge::clauses {

// Decides which refinements a SYNTAX base type can take, and turns range and enumeration entries
// into list text and back. Numbers travel as int32_t bits, and IsUnsignedBase decides whether they
// are read as signed or unsigned, so writing, reading and sorting an entry have to use the same
// base. Conflict searches and sorting parse the entry texts again, so the readers must accept what
// RangeText and EnumText write. The walks along type references are bounded by the length of the
// list, and no state is kept between calls.
int KindsOffered(int base) {
  switch (base) {
    case kTypeInteger:
      return kOfferSimple | kOfferRange | kOfferEnum;
    case kTypeOctetString:
    case kTypeGauge:
    case kTypeOpaque:
    case kTypeInteger32:
    case kTypeUnsigned32:
    case kTypeGauge32:
      return kOfferSimple | kOfferRange;
    case kTypeObjectIdentifier:
    case kTypeCounter:
    case kTypeTimeTicks:
    case kTypeIpAddress:
    case kTypeNetworkAddress:
    case kTypeCounter32:
    case kTypeCounter64:
      return kOfferSimple;
    case kTypeBits:
      return kOfferEnum;
    default:
      return 0;
  }
}

std::string RangeCaption(int base) {
  if ((KindsOffered(base) & kOfferRange) == 0) return {};
  return IsSizeBase(base) ? "Size or Size Range" : "Value or Range";
}

bool IsUnsignedBase(int base) {
  return base == kTypeOctetString || base == kTypeGauge || base == kTypeOpaque || base == kTypeUnsigned32 ||
         base == kTypeGauge32;
}

bool IsSizeBase(int base) { return base == kTypeOctetString || base == kTypeOpaque; }

int BuiltInCount(bool hasView, int smiVersion, const TypeList *callerList) {
  if (hasView) return BaseTypeCount(smiVersion);
  if (callerList != nullptr) return static_cast<int>(callerList->size());
  return -1;
}

// Follows the number of each defined entry until the id falls below builtIns, then returns that
// built-in entry's own number. With 12 built-ins, entry 13 pointing to 12 and 12 pointing to 0
// gives 13, 12, 0 and then the number stored at 0. An id outside the list, such as -1, comes back
// unchanged.
int ResolveBaseType(const TypeList *list, bool hasView, int builtIns, int id) {
  if (!hasView || list == nullptr) return id;
  const int size = static_cast<int>(list->size());
  // Each step goes to another entry; more steps than entries is a circle.
  for (int steps = 0; steps <= size && id >= builtIns && id >= 0 && id < size; ++steps)
    id = (*list)[static_cast<size_t>(id)].number;
  if (id < 0 || id >= size) return id;
  return (*list)[static_cast<size_t>(id)].number;
}

// The same bits read differently by base: -1 becomes "4294967295" for an unsigned base and "-1"
// for kTypeInteger.
std::string NumberText(int base, int32_t value) {
  if (IsUnsignedBase(base)) return std::to_string(static_cast<uint32_t>(value));
  return std::to_string(value);
}

std::string RangeText(int base, int32_t lower, int32_t upper) {
  if (lower == upper) return NumberText(base, lower);
  return NumberText(base, lower) + ".." + NumberText(base, upper);
}

std::string EnumText(const std::string &label, int32_t number) { return label + "(" + std::to_string(number) + ")"; }

namespace {

// A decimal number of the base type's signedness, kept in 32 bits.
bool ReadNumber(const std::string &text, int base, int32_t *value) {
  size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
  size_t end = text.size();
  while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  const std::string digits = text.substr(start, end - start);
  if (digits.empty()) return false;
  const bool negative = digits[0] == '-';
  const size_t first = negative || digits[0] == '+' ? 1 : 0;
  // A sign with no digit after it is no number.
  if (first >= digits.size()) return false;
  for (size_t i = first; i < digits.size(); ++i)
    if (digits[i] < '0' || digits[i] > '9') return false;
  // strtoull and strtoll set errno on overflow but do not clear it on success, so a value left
  // from earlier would refuse a good number.
  errno = 0;
  if (IsUnsignedBase(base)) {
    if (negative) return false;
    // The result is kept as bits: 4294967295 is stored as -1 and has to be read back through the
    // unsigned base.
    const unsigned long long n = std::strtoull(digits.c_str() + first, nullptr, 10);
    if (errno != 0 || n > std::numeric_limits<uint32_t>::max()) return false;
    *value = static_cast<int32_t>(static_cast<uint32_t>(n));
    return true;
  }
  const long long n = std::strtoll(digits.c_str(), nullptr, 10);
  if (errno != 0 || n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) return false;
  *value = static_cast<int32_t>(n);
  return true;
}

}  // namespace

// A single number fills both bounds. Otherwise the last dot must be the second dot of the first
// "..", so "1..5" splits at 1 and "1...5" is refused. The order of the bounds is not checked, and
// lower may already be written when upper fails.
bool ReadRangeText(const std::string &text, int base, int32_t *lower, int32_t *upper) {
  const size_t dot = text.rfind('.');
  if (dot == std::string::npos) {
    if (!ReadNumber(text, base, lower)) return false;
    *upper = *lower;
    return true;
  }
  const size_t split = text.find("..");
  if (split == std::string::npos || split + 1 != dot) return false;
  return ReadNumber(text.substr(0, split), base, lower) && ReadNumber(text.substr(dot + 1), base, upper);
}

// The closing parenthesis may be absent. The label is taken untrimmed, and is written only once
// the number has been read.
bool ReadEnumText(const std::string &text, int base, std::string *label, int32_t *number) {
  const size_t open = text.find('(');
  if (open == std::string::npos) return false;
  std::string rest = text.substr(open + 1);
  if (!rest.empty() && rest.back() == ')') rest.pop_back();
  // Enumerations are numbered signed whatever the base type.
  (void)base;
  if (!ReadNumber(rest, kTypeInteger, number)) return false;
  *label = text.substr(0, open);
  return true;
}

bool ReadBound(const std::string &text, int base, int32_t *value, std::string *message) {
  int32_t n = 0;
  if (!ReadNumber(text, base, &n)) {
    if (IsSizeBase(base)) {
      // A number too large for 32 bits is still outside the size range.
      bool digits = !text.empty();
      // "99999999999" fails in ReadNumber but consists of digits, so it gets the size message;
      // "abc" gets the message for an invalid number.
      for (char c : text) digits = digits && c >= '0' && c <= '9';
      if (digits) {
        *message = kSizeBound;
        return false;
      }
    }
    *message = kInvalidNumber;
    return false;
  }
  // The cast matters: 4294967295 arrives here as -1, which a signed comparison would let through.
  if (IsSizeBase(base) && static_cast<uint32_t>(n) > 65535u) {
    *message = kSizeBound;
    return false;
  }
  *value = n;
  return true;
}

bool LessByBase(int base, int32_t a, int32_t b) {
  if (IsUnsignedBase(base)) return static_cast<uint32_t>(a) < static_cast<uint32_t>(b);
  return a < b;
}

// Returns the index of the first entry sharing a value with lower..upper, or -1. Bounds are
// closed, so 0..10 and 10..20 conflict. The entry at changing is left out, and texts that do not
// parse are skipped.
int FindRangeConflict(const std::vector<std::string> &entries, int changing, int base, int32_t lower,
                      int32_t upper) {
  for (size_t i = 0; i < entries.size(); ++i) {
    if (static_cast<int>(i) == changing) continue;
    int32_t l = 0, u = 0;
    if (!ReadRangeText(entries[i], base, &l, &u)) continue;
    // Two closed ranges meet unless one ends before the other begins.
    if (!LessByBase(base, u, lower) && !LessByBase(base, upper, l)) return static_cast<int>(i);
  }
  return -1;
}

int FindEnumConflict(const std::vector<std::string> &entries, int changing, int base, const std::string &label,
                     int32_t number) {
  for (size_t i = 0; i < entries.size(); ++i) {
    if (static_cast<int>(i) == changing) continue;
    std::string l;
    int32_t n = 0;
    if (!ReadEnumText(entries[i], base, &l, &n)) continue;
    if (l == label || n == number) return static_cast<int>(i);
  }
  return -1;
}

bool IsGoodLabel(const std::string &label) {
  const QString text = QString::fromStdString(label);
  if (text.isEmpty()) return false;
  // Taken as a code point, so a letter stored as a surrogate pair is judged whole.
  const char32_t first = text.toUcs4().value(0);
  return QChar::isLetter(first);
}

void SortEntries(std::vector<std::string> *entries, int base, bool enumeration) {
  // A text that cannot be read sorts as 0, because the readers leave the number untouched on
  // failure.
  auto first = [&](const std::string &text) {
    int32_t a = 0, b = 0;
    std::string label;
    if (enumeration) {
      (void)ReadEnumText(text, base, &label, &a);
    } else {
      (void)ReadRangeText(text, base, &a, &b);
    }
    return a;
  };
  // Enumeration numbers are signed whatever the base type.
  const int order = enumeration ? kTypeInteger : base;
  std::stable_sort(entries->begin(), entries->end(), [&](const std::string &x, const std::string &y) {
    return LessByBase(order, first(x), first(y));
  });
}

// Tells whether choosing selected would make definedName refer to itself. The selected entry is
// compared too, and the walk ends at the built-in types without comparing their names.
bool IsCyclicReference(const TypeList &list, int builtIns, int selected, const std::string &definedName) {
  if (definedName.empty()) return false;
  const int size = static_cast<int>(list.size());
  int id = selected;
  for (int steps = 0; steps <= size && id >= builtIns && id >= 0 && id < size; ++steps) {
    const CSyntaxEntry &entry = list[static_cast<size_t>(id)];
    if (entry.name == definedName) return true;
    id = entry.number;
  }
  // A circle that does not pass the defined type is no reference to it.
  return false;
}

}  // namespace forge::clauses
