// Variable bindings per second of a whole-tree GetBulk walk of snmpd
// (SNMPv2c, max-repetitions 10) by a query on the engine thread and by a
// query on the window thread (served by the Qt loop), measured in the same
// run as net-snmp's snmpbulkwalk -Cr10 of the same tree; the
// "vs_snmpbulkwalk" counters are the queries' rates divided by its rate.
//
//   bench_query_walk [benchmark flags]
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "bench_support.h"
#include "common/QueryEntries.h"
#include "common/StaticTypes.h"
#include "kxqt/MessagePump.h"
#include "query/AgentProfile.h"
#include "query/SnmpEngineQuery.h"
#include "query/SnmpQuery.h"

namespace {

constexpr uint32_t kMaxRepetitions = 10;

using kxbench::MeasureWalks;
using kxbench::TheAgent;

void Profile(TSnmpQuery &q) {
  TAgentProfile ap;
  ap.dwFAgentSnmpPort = static_cast<uint32_t>(TheAgent().Port());
  ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  ap.bFUseGetBulk = true;
  ap.dwFMaxRepetitions = kMaxRepetitions;
  ap.dwFTimeout = 2;
  ap.dwFRetransmits = 1;
  q.SetAgentProfileData(ap);
}

// An engine query with one entry: the whole tree.
class TreeQuery : public TSnmpEngineQuery {
 public:
  TreeQuery() { (void)AddQueryEntryFromText(entries_, "1", "", kQueryTree, "", nullptr); }
  ~TreeQuery() override {
    if (Pending()) CancelQuery();
    ClearQueryEntryList(entries_);
  }
  bool GetNewOidSet(uint32_t index, PQueryEntry *entry) override {
    *entry = index < entries_.size() ? AsQueryEntry(entries_[index]) : nullptr;
    return *entry != nullptr;
  }
  bool OnQueryComplete() override { return End(static_cast<int64_t>(FResponseList->size())); }
  bool OnQueryTimeout() override { return End(-1); }
  // Runs one walk on the engine thread; the number of bindings, -1 on failure.
  int64_t Walk() {
    {
      std::lock_guard<std::mutex> g(lock_);
      result_.reset();
    }
    if (!StartQuery()) return -1;
    std::unique_lock<std::mutex> g(lock_);
    cv_.wait_for(g, std::chrono::seconds(60), [&] { return result_.has_value(); });
    return result_.value_or(-1);
  }

 private:
  bool End(int64_t result) {
    std::lock_guard<std::mutex> g(lock_);
    result_ = result;
    cv_.notify_all();
    return true;
  }
  TQueryEntryList entries_;
  std::mutex lock_;
  std::condition_variable cv_;
  std::optional<int64_t> result_;
};

// One walk by a window-thread query driven from its success event.
int64_t WindowWalk() {
  TSnmpQuery q;
  Profile(q);
  if (!q.SnmpInitConnection()) return -1;
  std::vector<smiUINT32> root = {1};
  smiOID start{1, root.data()};
  smiVALUE null{};
  null.syntax = SNMP_SYNTAX_NULL;
  q.AddBinding(start, null);
  int64_t count = 0;
  bool done = false, failed = false;
  q.FOnSnmpSuccess = [&](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT, HSNMP_PDU,
                         HSNMP_VBL vbl) {
    const smiUINT32 n = SnmpCountVbl(vbl);
    const smiUINT32 kept = s->bFStopCondition ? s->nFStopConditionIndex - 1 : n;
    count += kept;
    if (s->bFStopCondition || n == 0) {
      done = true;
      return;
    }
    smiOID last{0, nullptr};
    smiVALUE value{};
    SnmpGetVb(vbl, n, &last, &value);
    s->ClearBindings();
    s->AddBinding(last, null);
    FreeOidAndValue(&last, &value);
    if (!s->DoQuery(false, false)) failed = done = true;
  };
  q.FOnSnmpTimeout = [&](TSnmpQuery *) { failed = done = true; };
  q.FOnSnmpError = [&](TSnmpQuery *) { failed = done = true; };
  if (!q.DoQuery(false, false)) return -1;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done && std::chrono::steady_clock::now() < end) {
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::WaitForMoreEvents);
  }
  return failed || !done ? -1 : count;
}

double gEngineRate = 0, gWindowRate = 0, gNetSnmpRate = 0;

void BM_NetSnmpBulkWalk(benchmark::State &state) {
  gNetSnmpRate = kxbench::MeasureNetSnmpBulkWalk(state);
}

void BM_EngineThreadQueryWalk(benchmark::State &state) {
  TreeQuery query;
  Profile(query);
  gEngineRate = MeasureWalks(state, [&] { return query.Walk(); });
  if (gNetSnmpRate > 0) state.counters["vs_snmpbulkwalk"] = gEngineRate / gNetSnmpRate;
}

void BM_WindowThreadQueryWalk(benchmark::State &state) {
  gWindowRate = MeasureWalks(state, [] { return WindowWalk(); });
  if (gNetSnmpRate > 0) state.counters["vs_snmpbulkwalk"] = gWindowRate / gNetSnmpRate;
}

BENCHMARK(BM_NetSnmpBulkWalk)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EngineThreadQueryWalk)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WindowThreadQueryWalk)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QCoreApplication app(argc, argv);
  kx::qt::MessagePump pump;
  kxbench::EngineThreadScope engine;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (gNetSnmpRate > 0)
    std::printf(
        "snmpbulkwalk %.0f varbinds/s; engine-thread query ratio %.2f, window-thread query ratio %.2f\n",
        gNetSnmpRate, gEngineRate / gNetSnmpRate, gWindowRate / gNetSnmpRate);
  benchmark::Shutdown();
  return 0;
}
