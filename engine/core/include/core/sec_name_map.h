// Security-name maps: the contexts (users) that a security name stands for,
// kept per entity and for the process, and the octet string that keys them.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <vector>

#include "conduit/conduit.h"
#include "core/rc_object.h"

namespace conduit {

class CSnmpContext;

// An octet string that owns its bytes; ordered by length, then bytewise.
class CSmiOctets {
 public:
  CSmiOctets() = default;
  CSmiOctets(const uint8_t *bytes, uint32_t length) : bytes_(bytes, bytes + length) {}
  virtual ~CSmiOctets() = default;
  [[nodiscard]] uint32_t Length() const { return static_cast<uint32_t>(bytes_.size()); }
  [[nodiscard]] const std::vector<uint8_t> &Bytes() const { return bytes_; }
  bool operator<(const CSmiOctets &other) const {
    if (bytes_.size() != other.bytes_.size()) return bytes_.size() < other.bytes_.size();
    return bytes_ < other.bytes_;
  }

 private:
  std::vector<uint8_t> bytes_;
};

// Security-level value of Lookup that accepts every level.
constexpr uint32_t kAnySecurityLevel = 0xFFFFFFFFu;

class CSecName2ContextMap {
 public:
  CSecName2ContextMap();
  virtual ~CSecName2ContextMap();

  // Adds (the context's security name, context); the context's security
  // engine identifier becomes the map's. 106 when the context has no security name.
  bool Add(CSnmpContext *context, int32_t *code);
  // Removes the first pair of the context's security name whose context has
  // its level and protocols; 106 when the context has no security name.
  bool Remove(CSnmpContext *context, int32_t *code);
  // The contexts of a name at a level (or any level): 106 for an empty
  // name, 27 for an unknown one, 24 when none has the level. The context
  // that last authenticated a message comes first.
  bool Lookup(const smiOCTETS &name, uint32_t level, std::list<Ref<CSnmpContext>> *contexts, int32_t *code);
  [[nodiscard]] CSmiOctets EngineId();
  [[nodiscard]] size_t Size();
  // Every context of the map, in name order.
  [[nodiscard]] std::vector<Ref<CSnmpContext>> Contexts();

 private:
  std::mutex lock_;
  std::multimap<CSmiOctets, Ref<CSnmpContext>> contexts_;
  CSmiOctets engineId_;
};

}  // namespace conduit
