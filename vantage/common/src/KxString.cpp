// Row objects of list views and their column orders.
#include "common/KxString.h"

#include <cerrno>
#include <cstdlib>
#include <typeinfo>
#include <vector>

TKxString::TKxString(std::string AStr, std::string AStr2, std::string AStr3, std::string AStr4,
                     std::string AStr5, std::string AStr6, std::string AStr7, std::string AStr8,
                     std::string AStr9)
    : FStr{std::move(AStr),  std::move(AStr2), std::move(AStr3), std::move(AStr4), std::move(AStr5),
           std::move(AStr6), std::move(AStr7), std::move(AStr8), std::move(AStr9)} {}

bool TKxString::Assign(const TKxString &KxString) {
  FStr = KxString.FStr;
  Tag = KxString.Tag;
  TagBoolean = KxString.TagBoolean;
  TagInt = KxString.TagInt;
  TagInt64 = KxString.TagInt64;
  TagInt64_2 = KxString.TagInt64_2;
  TagDateTime = KxString.TagDateTime;
  return true;
}

std::string TKxString::GetString(int nIndex) const {
  if (nIndex < 1 || nIndex > 9) return {};
  return FStr[static_cast<size_t>(nIndex - 1)];
}

void TKxString::SetString(int nIndex, std::string text) {
  if (nIndex >= 1 && nIndex <= 9) FStr[static_cast<size_t>(nIndex - 1)] = std::move(text);
}

namespace {

bool ExactlyKxString(const TKxString *object) {
  return object && typeid(*object) == typeid(TKxString);
}

char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The difference of the first differing upper-cased characters, else of the lengths.
int CompareTextNoCase(const std::string &a, const std::string &b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int d = static_cast<unsigned char>(UpperAscii(a[i])) - static_cast<unsigned char>(UpperAscii(b[i]));
    if (d != 0) return d;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

const TKxString *ObjectAt(const TStringList &list, int index) {
  return static_cast<const TKxString *>(list.Objects(index));
}

int64_t Int64OrZero(const std::string &text) {
  errno = 0;
  char *end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno || end == text.c_str() || *end != 0) return 0;
  return v;
}

// Dotted decimal sub-identifiers; false for anything else.
bool ParseRelativeOid(const std::string &text, std::vector<uint32_t> &arcs) {
  arcs.clear();
  size_t at = 0;
  while (at <= text.size()) {
    size_t dot = text.find('.', at);
    if (dot == std::string::npos) dot = text.size();
    if (dot == at || dot - at > 10) return false;
    uint64_t v = 0;
    for (size_t i = at; i < dot; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      v = v * 10 + static_cast<uint64_t>(text[i] - '0');
    }
    if (v > UINT32_MAX) return false;
    arcs.push_back(static_cast<uint32_t>(v));
    at = dot + 1;
  }
  return !arcs.empty();
}

int CompareOidTexts(const std::string &a, const std::string &b, bool &ok) {
  std::vector<uint32_t> x, y;
  ok = ParseRelativeOid(a, x) && ParseRelativeOid(b, y);
  if (!ok) return 0;
  return x < y ? -1 : y < x ? 1 : 0;
}

int ListText(const TStringList &list, int i1, int i2, int column) {
  const TKxString *a = ObjectAt(list, i1), *b = ObjectAt(list, i2);
  if (!ExactlyKxString(a) || !ExactlyKxString(b)) return -1;
  return CompareTextNoCase(a->GetString(column), b->GetString(column));
}

int ListInt64(const TStringList &list, int i1, int i2, int column) {
  const TKxString *a = ObjectAt(list, i1), *b = ObjectAt(list, i2);
  if (!ExactlyKxString(a) || !ExactlyKxString(b)) return -1;
  const int64_t x = Int64OrZero(a->GetString(column)), y = Int64OrZero(b->GetString(column));
  return x > y ? 1 : x < y ? -1 : 0;
}

int ListOid(const TStringList &list, int i1, int i2) {
  const TKxString *a = ObjectAt(list, i1), *b = ObjectAt(list, i2);
  if (!ExactlyKxString(a) || !ExactlyKxString(b)) return -1;
  bool ok = false;
  const int c = CompareOidTexts(a->GetString(1), b->GetString(1), ok);
  return ok ? c : -1;
}

}  // namespace

int CompareKxStringColumn(const TKxString *a, const TKxString *b, int column) {
  if (!ExactlyKxString(a) || !ExactlyKxString(b)) return -1;
  return CompareTextNoCase(a->GetString(column), b->GetString(column));
}

int SortKxStringColumn1Ascending(const TKxString *a, const TKxString *b) {
  return CompareKxStringColumn(a, b, 1);
}
int SortKxStringColumn1Descending(const TKxString *a, const TKxString *b) {
  return -CompareKxStringColumn(a, b, 1);
}
int SortKxStringColumn2Ascending(const TKxString *a, const TKxString *b) {
  return CompareKxStringColumn(a, b, 2);
}
int SortKxStringColumn2Descending(const TKxString *a, const TKxString *b) {
  return -CompareKxStringColumn(a, b, 2);
}
int SortKxStringColumn3Ascending(const TKxString *a, const TKxString *b) {
  return CompareKxStringColumn(a, b, 3);
}
int SortKxStringColumn3Descending(const TKxString *a, const TKxString *b) {
  return -CompareKxStringColumn(a, b, 3);
}
int SortKxStringColumn4Ascending(const TKxString *a, const TKxString *b) {
  return CompareKxStringColumn(a, b, 4);
}
int SortKxStringColumn4Descending(const TKxString *a, const TKxString *b) {
  return -CompareKxStringColumn(a, b, 4);
}

int CompareListObjectsText1Ascending(const TStringList &list, int index1, int index2) {
  return ListText(list, index1, index2, 1);
}
int CompareListObjectsText1Descending(const TStringList &list, int index1, int index2) {
  return -ListText(list, index1, index2, 1);
}
int CompareListObjectsText4Ascending(const TStringList &list, int index1, int index2) {
  return ListText(list, index1, index2, 4);
}
int CompareListObjectsText4Descending(const TStringList &list, int index1, int index2) {
  return -ListText(list, index1, index2, 4);
}
int CompareListObjectsInt64_2Ascending(const TStringList &list, int index1, int index2) {
  return ListInt64(list, index1, index2, 2);
}
int CompareListObjectsInt64_2Descending(const TStringList &list, int index1, int index2) {
  return -ListInt64(list, index1, index2, 2);
}
int CompareListObjectsInt64_3Ascending(const TStringList &list, int index1, int index2) {
  return ListInt64(list, index1, index2, 3);
}
int CompareListObjectsInt64_3Descending(const TStringList &list, int index1, int index2) {
  return -ListInt64(list, index1, index2, 3);
}
int CompareListObjectsOid1Ascending(const TStringList &list, int index1, int index2) {
  return ListOid(list, index1, index2);
}
int CompareListObjectsOid1Descending(const TStringList &list, int index1, int index2) {
  return -ListOid(list, index1, index2);
}

int SortListStringsDescending(const TStringList &list, int index1, int index2) {
  return -CompareTextNoCase(list.Strings(index1), list.Strings(index2));
}
