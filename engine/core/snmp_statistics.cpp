// The counter tables and the process-wide statistics set.
#include "core/snmp_statistics.h"

#include <atomic>
#include <cstring>

namespace conduit {

namespace {

constexpr uint32_t kSyntaxCounter32 = 65;
constexpr uint32_t kSyntaxInteger32 = 2;
constexpr uint32_t kGroupFirstInteger = 27;  // snmpEnableAuthenTraps
constexpr uint32_t kAuthenTrapsDisabled = 2;
constexpr uint32_t kSecurityFirstInteger = 11;

uint32_t Load(const uint32_t &value) {
  return std::atomic_ref<uint32_t>(const_cast<uint32_t &>(value)).load(std::memory_order_relaxed);
}

uint64_t Load(const uint64_t &value) {
  return std::atomic_ref<uint64_t>(const_cast<uint64_t &>(value)).load(std::memory_order_relaxed);
}

template <size_t N>
void CopyEntries(const std::array<MonitorCounterEntry, N> &table, void *out) {
  auto *dst = static_cast<uint8_t *>(out);
  for (const MonitorCounterEntry &e : table) {
    MonitorCounterEntry copy{};
    copy.syntax = e.syntax;
    copy.value = Load(e.value);
    std::memcpy(dst, &copy, sizeof copy);
    dst += sizeof copy;
  }
}

}  // namespace

SnmpStatistics::SnmpStatistics() {
  for (uint32_t i = 0; i < kGroupCount; ++i)
    group_[i].syntax = i < kGroupFirstInteger ? kSyntaxCounter32 : kSyntaxInteger32;
  group_[kGroupFirstInteger].value = kAuthenTrapsDisabled;
  for (uint32_t i = 0; i < kSecurityCount; ++i)
    security_[i].syntax = i < kSecurityFirstInteger ? kSyntaxCounter32 : kSyntaxInteger32;
}

void SnmpStatistics::Add(uint32_t number, uint64_t amount) {
  if (number < kGroupCount) {
    std::atomic_ref<uint32_t>(group_[number].value)
        .fetch_add(static_cast<uint32_t>(amount), std::memory_order_relaxed);
  } else if (number >= kSecurityBase && number < kSecurityBase + kSecurityCount) {
    std::atomic_ref<uint32_t>(security_[number - kSecurityBase].value)
        .fetch_add(static_cast<uint32_t>(amount), std::memory_order_relaxed);
  } else if (number >= kTrafficBase && number < kTrafficBase + kTrafficCount) {
    std::atomic_ref<uint64_t>(traffic_[number - kTrafficBase]).fetch_add(amount, std::memory_order_relaxed);
  }
}

uint64_t SnmpStatistics::Get(uint32_t number) const {
  if (number < kGroupCount) return Load(group_[number].value);
  if (number >= kSecurityBase && number < kSecurityBase + kSecurityCount)
    return Load(security_[number - kSecurityBase].value);
  if (number >= kTrafficBase && number < kTrafficBase + kTrafficCount)
    return Load(traffic_[number - kTrafficBase]);
  return 0;
}

void SnmpStatistics::CopyGroup(void *out) const {
  CopyEntries(group_, out);
}

void SnmpStatistics::CopySecurity(void *out) const {
  CopyEntries(security_, out);
}

void SnmpStatistics::CopyTraffic(void *out) const {
  auto *dst = static_cast<uint8_t *>(out);
  for (const uint64_t &v : traffic_) {
    const uint64_t value = Load(v);
    std::memcpy(dst, &value, sizeof value);
    dst += sizeof value;
  }
}

SnmpStatistics &EngineStatistics() {
  static SnmpStatistics statistics;
  return statistics;
}

}  // namespace conduit
