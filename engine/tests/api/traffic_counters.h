// The traffic counters of the engine and of a session as the tests read them.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "conduit/conduit.h"

namespace nettest {

constexpr size_t kTrafficCounters = 81;
constexpr size_t kSlotQueueDrops = 58;  // messages dropped at a full receive queue

inline std::vector<uint64_t> EngineTraffic() {
  void *group = nullptr, *security = nullptr, *traffic = nullptr;
  EXPECT_EQ(KxSnmpCountersMonitor(&group, &security, &traffic), SNMPAPI_SUCCESS);
  const auto *values = static_cast<const uint64_t *>(traffic);
  return std::vector<uint64_t>(values, values + kTrafficCounters);
}

inline std::vector<uint64_t> SessionTraffic(HSNMP_SESSION session) {
  std::vector<uint64_t> values(kTrafficCounters);
  EXPECT_EQ(KxSnmpGetSessionMonitorCounters(session, 1, nullptr, 1, nullptr, 1, values.data()),
            SNMPAPI_SUCCESS);
  return values;
}

}  // namespace nettest
