// Security-name maps.
#include "core/sec_name_map.h"

#include "core/snmp_context.h"

namespace conduit {

namespace {

constexpr int32_t kUnknownSecurityName = 27;

CSmiOctets KeyOf(const smiOCTETS &octets) {
  return octets.ptr != nullptr ? CSmiOctets(octets.ptr, octets.len) : CSmiOctets();
}

}  // namespace

CSecName2ContextMap::CSecName2ContextMap() = default;
CSecName2ContextMap::~CSecName2ContextMap() = default;

bool CSecName2ContextMap::Add(CSnmpContext *context, int32_t *code) {
  if (context == nullptr || context->SecurityName().len == 0) {
    *code = SNMPAPI_TL_INVALID_PARAM;
    return false;
  }
  std::lock_guard lock(lock_);
  contexts_.emplace(KeyOf(context->SecurityName()), Ref<CSnmpContext>::Retain(context));
  engineId_ = KeyOf(context->SecurityEngineId());
  return true;
}

bool CSecName2ContextMap::Remove(CSnmpContext *context, int32_t *code) {
  if (context == nullptr || context->SecurityName().len == 0) {
    *code = SNMPAPI_TL_INVALID_PARAM;
    return false;
  }
  const ContextParameters &wanted = context->Numbers();
  Ref<CSnmpContext> removed;
  std::lock_guard lock(lock_);
  auto range = contexts_.equal_range(KeyOf(context->SecurityName()));
  // The very context that was added goes first: two users of one name,
  // level and protocols (their keys differ) are two registrations, and the
  // one withdrawn must not take the other's place.
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second.get() == context) {
      removed = std::move(it->second);
      contexts_.erase(it);
      return true;
    }
  }
  for (auto it = range.first; it != range.second; ++it) {
    const ContextParameters &held = it->second->Numbers();
    if (held.securityLevel == wanted.securityLevel && held.authProtocol == wanted.authProtocol &&
        held.privProtocol == wanted.privProtocol) {
      removed = std::move(it->second);
      contexts_.erase(it);
      return true;
    }
  }
  return false;
}

bool CSecName2ContextMap::Lookup(const smiOCTETS &name, uint32_t level,
                                 std::list<Ref<CSnmpContext>> *contexts, int32_t *code) {
  contexts->clear();
  if (name.len == 0 || name.ptr == nullptr) {
    *code = SNMPAPI_TL_INVALID_PARAM;
    return false;
  }
  std::lock_guard lock(lock_);
  auto range = contexts_.equal_range(KeyOf(name));
  if (range.first == range.second) {
    *code = kUnknownSecurityName;
    return false;
  }
  *code = SNMPAPI_UNSUPPORTED_SECLEVEL;
  for (auto it = range.first; it != range.second; ++it) {
    const ContextParameters &held = it->second->Numbers();
    if (level != kAnySecurityLevel && held.securityLevel != level) continue;
    if (it->second->Marked())
      contexts->push_front(it->second);
    else
      contexts->push_back(it->second);
    *code = 0;
  }
  return !contexts->empty();
}

CSmiOctets CSecName2ContextMap::EngineId() {
  std::lock_guard lock(lock_);
  return engineId_;
}

size_t CSecName2ContextMap::Size() {
  std::lock_guard lock(lock_);
  return contexts_.size();
}

std::vector<Ref<CSnmpContext>> CSecName2ContextMap::Contexts() {
  std::lock_guard lock(lock_);
  std::vector<Ref<CSnmpContext>> contexts;
  for (const auto &entry : contexts_) contexts.push_back(entry.second);
  return contexts;
}

}  // namespace conduit
