// The notification console under load: 10,000 SNMPv2c traps sent through the
// trap service (beside this program, on a free high port) to an extra port
// of the console at a steady 5,000 per second, while the live list is
// re-sorted by a column every 500 ms and a live search tests every
// notification as it arrives. The window thread pumps the console's messages
// every 10 ms. Reported, with the limits each must stay under:
//   lost          traps sent but not listed (list count and "All"), 0
//   last_ms       the last trap's listing after its send, 1000 ms
//   stall_max_ms  the longest gap of the 10 ms tick on the window thread, 100 ms
//
//   bench_trap_console [benchmark flags]   (beacon beside this program)
#include <benchmark/benchmark.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "bench_support.h"
#include "common/StaticTypes.h"
#include "conduit/conduit.h"
#include "platform/process.h"
#include "quill/quill.h"
#include "testsupport/ber_builder.h"
#include "testsupport/peers.h"
#include "testsupport/udp_socket.h"
#include "traps/NotificationConsoleCore.h"

namespace {

using Clock = std::chrono::steady_clock;
using kxber::Bytes;
using kxber::Cat;
using kxber::Int;
using kxber::Tlv;

constexpr int kTraps = 10000;
constexpr int kPerSecond = 5000;

// An SNMPv2c trap: sysUpTime.0, snmpTrapOID.0 = linkDown, one counter.
Bytes Trap(uint32_t id) {
  const Bytes upTime = Tlv(0x30, Cat({Tlv(0x06, {0x2B, 6, 1, 2, 1, 1, 3, 0}), Tlv(0x43, {0x10, 0x00})}));
  const Bytes trapOid = Tlv(
      0x30, Cat({Tlv(0x06, {0x2B, 6, 1, 6, 3, 1, 1, 4, 1, 0}), Tlv(0x06, {0x2B, 6, 1, 6, 3, 1, 1, 5, 3})}));
  const Bytes counter = Tlv(0x30, Cat({Tlv(0x06, {0x2B, 6, 1, 4, 1, 0x81, 0xFD, 0x59, 97, 1, 0}), Int(id)}));
  const Bytes pdu = Tlv(0xA7, Cat({Int(id), Int(0), Int(0), Tlv(0x30, Cat({upTime, trapOid, counter}))}));
  return Tlv(0x30, Cat({Int(1), Tlv(0x04, {'p', 'u', 'b', 'l', 'i', 'c'}), pdu}));
}

void BM_TrapConsoleUnderLoad(benchmark::State &state) {
  kx::Process beacon;
  if (!kxbench::StartTrapService(beacon)) {
    state.SkipWithError("beacon did not start");
    return;
  }
  SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr);
  QuillInit();
  InitGlobalParameters();
  for (auto _ : state) {
    TDinvaleSettings settings;
    settings.bVerifyTrapOperation = false;
    int searchHits = 0;
    TNotificationConsoleHost host;
    TNotificationConsoleCore *corePtr = nullptr;
    TSnmpMessageSearchFilter filter;
    filter.bVbValue = filter.bNotification = true;
    host.messageAdded = [&](int p) {
      if (corePtr->TrapsList()[static_cast<size_t>(p)]->Filter(p, "1.1.5.3", filter)) ++searchHits;
    };
    TNotificationConsoleCore core(settings, host);
    corePtr = &core;
    core.StartReception();
    (void)core.FinishStartReception();
    const int port = kxtest::FreeLoopbackPort();
    uint32_t word = 0;
    core.AddPort(static_cast<uint32_t>(port), 1, &word);
    kxtest::LoopbackUdpSocket sender;
    Clock::time_point lastSent;
    std::thread send([&] {
      const Clock::time_point start = Clock::now();
      for (int i = 0; i < kTraps; ++i) {
        std::this_thread::sleep_until(start + std::chrono::microseconds(1000000LL * i / kPerSecond));
        sender.SendTo(Trap(static_cast<uint32_t>(i + 1)), static_cast<uint16_t>(port));
      }
      lastSent = Clock::now();
    });
    double stallMax = 0;
    Clock::time_point previous = Clock::now(), lastSort = previous, lastListed{};
    const Clock::time_point deadline = previous + std::chrono::seconds(30);
    while (Clock::now() < deadline && core.TrapsList().size() < static_cast<size_t>(kTraps)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      const Clock::time_point now = Clock::now();
      stallMax = std::max(stallMax, std::chrono::duration<double, std::milli>(now - previous).count() - 10);
      previous = now;
      core.PumpMessages();
      if (now - lastSort > std::chrono::milliseconds(500)) {
        SortSnmpMessages(core.TrapsList(), 7, true);
        lastSort = now;
      }
    }
    lastListed = Clock::now();
    send.join();
    state.counters["lost"] = static_cast<double>(kTraps - static_cast<int>(core.TrapsList().size()));
    state.counters["all"] = static_cast<double>(core.Current().m_nSumAll);
    state.counters["last_ms"] = std::chrono::duration<double, std::milli>(lastListed - lastSent).count();
    state.counters["stall_max_ms"] = stallMax;
    state.counters["search_hits"] = searchHits;
    core.ShutDownReception();
  }
  beacon.Kill(SIGTERM);
  (void)beacon.Wait(10000);
}

BENCHMARK(BM_TrapConsoleUnderLoad)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
