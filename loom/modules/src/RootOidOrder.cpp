// Root OID texts as sort keys.
#include "loommodules/RootOidOrder.h"

#include <algorithm>
#include <charconv>

namespace loom {

namespace {

// Dotted decimal sub-identifiers of 32 bits; false for anything else.
bool ParseOid(std::string_view text, std::vector<uint32_t> *ids) {
  // Without this check an empty text would enter the loop and fail there as an empty part.
  if (text.empty()) return false;
  size_t at = 0;
  // The <= lets a trailing dot be noticed: in "1.3." the last round starts at 4, the text's
  // length, finds an empty part and fails. "1.3" ends with at = 4 past length 3. A part such as
  // 4294967296 does not fit 32 bits and fails too.
  while (at <= text.size()) {
    size_t end = text.find('.', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view part = text.substr(at, end - at);
    uint32_t value = 0;
    auto [next, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (part.empty() || error != std::errc() || next != part.data() + part.size()) return false;
    ids->push_back(value);
    at = end + 1;
  }
  return true;
}

template <typename T>
int Sign(const T &a, const T &b) {
  return a < b ? -1 : b < a ? 1 : 0;
}

}  // namespace

RootOidKey::RootOidKey(std::string_view text) : text_(text) {
  if (text.empty())
    rank_ = kMissing;
  else if (text == "None")
    rank_ = kNone;
  else if (ParseOid(text, &ids_))
    rank_ = kOid;
  else
    rank_ = kNotOid;
}

// Kinds are ordered by rank first. OIDs then compare number by number, so 1.3.9 comes before
// 1.3.10, and 1.3 before 1.3.6. Ids left by a failed parse do no harm, as kNotOid compares the
// text.
int RootOidKey::Compare(const RootOidKey &other) const {
  if (rank_ != other.rank_) return Sign(rank_, other.rank_);
  switch (rank_) {
    case kOid:
      return Sign(ids_, other.ids_);
    case kNotOid:
      return Sign(text_, other.text_);
    default:
      return 0;
  }
}

int CompareRootOids(std::string_view a, std::string_view b) {
  return RootOidKey(a).Compare(RootOidKey(b));
}

}  // namespace loom
