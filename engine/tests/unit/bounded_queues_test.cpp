// The queues that other threads fill have a bound, as the monitor hook's
// has: the datagrams that source mode takes for the timer thread, and the
// notifications that wait for a target that cannot take them. What does
// not fit is dropped and counted. (A session's receive queue: see the flood
// test of the exported interface.)
#include <gtest/gtest.h>

#include <cstdint>

#include "core/snmp_statistics.h"
#include "session/snmp_session.h"
#include "traps/trap_catcher.h"
#include "traps/trap_sources.h"

namespace {

using namespace conduit;

constexpr uint64_t kBound = 10000;

TEST(BoundedQueues, SourceModeDatagramsBeyondTheBoundAreDroppedAndCounted) {
  // No timer thread runs: nothing takes the datagrams off the queue.
  CSnmpTrapCatcher catcher;
  catcher.SetDelivery(true);
  CTrapSources sources(&catcher);
  const uint8_t bytes[] = {0x30, 0x03, 0x02, 0x01, 0x01};
  ReceivedDatagram datagram;
  datagram.bytes = bytes;
  datagram.length = sizeof bytes;
  datagram.domain = 1;
  uint64_t before = EngineStatistics().Get(kStatDatagramQueueDrops);
  for (uint64_t i = 0; i < kBound + 2500; ++i) sources.OnEndpointReceive(datagram, nullptr);
  EXPECT_EQ(EngineStatistics().Get(kStatDatagramQueueDrops) - before, 2500u);
}

TEST(BoundedQueues, NotificationsForATargetThatTakesNoneWaitUpToTheBound) {
  const DWORD nobody = 0x7FFFFFF0;  // no thread has this identifier: every post fails
  uint64_t before = EngineStatistics().Get(kStatNotificationDrops);
  for (uint64_t i = 0; i < kBound + 2500; ++i)
    PostNotification(false, nobody, WM_USER + 1, 0, static_cast<LPARAM>(i));
  EXPECT_EQ(EngineStatistics().Get(kStatNotificationDrops) - before, 2500u);
}

}  // namespace
