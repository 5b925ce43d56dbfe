// The queues that other threads fill have a bound, as the monitor hook's
// has: the datagrams that source mode takes for the timer thread, the
// notification and monitor frames that the trap service's connection hands
// to the timer thread, and the notifications that wait for a target that
// cannot take them. What does
// not fit is dropped and counted. (A session's receive queue: see the flood
// test of the exported interface.)
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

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

// The receive thread drains the service's connection however slowly the
// timer thread (which runs the application's callback) takes the frames:
// bounded by count and by bytes, as a session's receive queue is.
TEST(BoundedQueues, TrapServiceFramesBeyondTheBoundsAreDroppedAndCounted) {
  struct Case {
    const char *what;
    size_t frameBytes;
    uint64_t frames;
    uint64_t dropped;
  };
  const Case cases[] = {
      {"small notifications: the count bound", 64, kBound + 2500, 2500},
      {"large notifications: the byte bound", 64 << 10, (kReceiveQueueByteLimit >> 16) + 88, 88},
  };
  for (const Case &c : cases) {
    for (bool monitor : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (monitor ? ", monitor frames" : ", notification frames"));
      // No timer thread runs: nothing takes the frames off the queue.
      CSnmpTrapCatcher catcher;
      uint64_t before = EngineStatistics().Get(kStatReceiveQueueDrops);
      for (uint64_t i = 0; i < c.frames; ++i) {
        std::vector<uint8_t> frame(c.frameBytes, 0x30);
        if (monitor)
          catcher.OnMonitorFrame(std::move(frame));
        else
          catcher.OnNotificationFrame(std::move(frame));
      }
      EXPECT_EQ(EngineStatistics().Get(kStatReceiveQueueDrops) - before, c.dropped);
    }
  }
}

TEST(BoundedQueues, NotificationsForATargetThatTakesNoneWaitUpToTheBound) {
  const DWORD nobody = 0x7FFFFFF0;  // no thread has this identifier: every post fails
  uint64_t before = EngineStatistics().Get(kStatNotificationDrops);
  for (uint64_t i = 0; i < kBound + 2500; ++i)
    PostNotification(false, nobody, WM_USER + 1, 0, static_cast<LPARAM>(i));
  EXPECT_EQ(EngineStatistics().Get(kStatNotificationDrops) - before, 2500u);
}

}  // namespace
