// The order of the "Root OID" column: modules without a root OID first, then
// those registered with the word "None", then real OIDs in numeric order
// (1.3.6.1.2 before 1.3.6.1.10, a prefix before what it starts), and texts
// that are no OID last, by text. A strict weak order, so sorting with it is
// well defined whatever the registrations hold.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace loom {

class RootOidKey {
 public:
  // An empty text stands for a module without root OID.
  explicit RootOidKey(std::string_view text);
  [[nodiscard]] int Compare(const RootOidKey &other) const;
  [[nodiscard]] bool IsOid() const { return rank_ == kOid; }

 private:
  enum Rank { kMissing, kNone, kOid, kNotOid };
  Rank rank_ = kMissing;
  std::vector<uint32_t> ids_;
  std::string text_;
};

// -1, 0 or 1 for two root OID texts (empty: none), in the order above.
[[nodiscard]] int CompareRootOids(std::string_view a, std::string_view b);

}  // namespace loom
