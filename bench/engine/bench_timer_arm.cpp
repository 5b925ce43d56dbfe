// Arming and disarming the engine's request timers: 100,000 requests armed
// in the order that costs a list the most (each one due before all others,
// as after a time-out change), then taken back as their answers come. Each
// arm and each disarm finds its place in O(log n).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "session/snmp_session.h"
#include "session/snmp_timer.h"
#include "transport/kx_timer.h"

namespace {

using namespace conduit;

constexpr int64_t kRequests = 100000;

// The bare timer table: arm every key, then disarm every key.
void BM_ArmAndDisarmTimers(benchmark::State &state) {
  const auto count = static_cast<uint64_t>(state.range(0));
  for (auto _ : state) {
    CKxTimer timer;
    for (uint64_t i = 0; i < count; ++i)
      benchmark::DoNotOptimize(timer.SetTimer(nullptr, nullptr, 1, i, count - i + 1000));
    for (uint64_t i = 0; i < count; ++i)
      benchmark::DoNotOptimize(timer.KillTimer(1, (i * 7919) % count, nullptr));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ArmAndDisarmTimers)->Arg(1000)->Arg(kRequests)->Unit(benchmark::kMillisecond);

// Requests as the engine schedules them: indexed by request and message
// identifier per session, then cancelled by request identifier.
void BM_ScheduleAndCancelRequests(benchmark::State &state) {
  const auto count = static_cast<int32_t>(state.range(0));
  std::vector<int> sessions(16);
  for (auto _ : state) {
    CSnmpTimer timer;
    for (int32_t i = 0; i < count; ++i) {
      auto *session = reinterpret_cast<CSnmpSession *>(&sessions[static_cast<size_t>(i) % sessions.size()]);
      benchmark::DoNotOptimize(timer.Schedule(nullptr, nullptr, i + 1, static_cast<uint32_t>(i + 1), session,
                                              static_cast<uint64_t>(count - i + 1000), Ref<CSnmpSession>()));
    }
    for (int32_t i = 0; i < count; ++i) {
      auto *session = reinterpret_cast<CSnmpSession *>(&sessions[static_cast<size_t>(i) % sessions.size()]);
      PendingRequestPtr request;
      benchmark::DoNotOptimize(timer.CancelByRequestId(i + 1, session, &request));
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScheduleAndCancelRequests)->Arg(1000)->Arg(kRequests)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
