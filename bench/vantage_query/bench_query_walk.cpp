// Variable bindings per second of a whole-tree GetBulk walk of snmpd
// (SNMPv2c, max-repetitions 10) by a query on the engine thread and by a
// query on the window thread (served by the Qt loop), each against net-snmp's
// snmpbulkwalk -Cr10 of the same tree, the two taking turns in the same run.
// snmpbulkwalk runs as a new user runs it, its process start-up taken off
// (see NetSnmpBulkWalk); the queries run in a started program. The "ratio"
// counters are the medians over the pairs of the query's time per binding
// divided by snmpbulkwalk's (above 1: the query is slower), with their
// quartiles; "cpu_ratio" the same for CPU time.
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
#include <string>
#include <vector>

#include "bench_support.h"
#include "common/QueryEntries.h"
#include "common/StaticTypes.h"
#include "kxqt/MessagePump.h"
#include "query/AgentProfile.h"
#include "query/SnmpEngineQuery.h"
#include "query/SnmpQuery.h"

namespace {

constexpr uint32_t kMaxRepetitions = 10;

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

void BM_EngineThreadQueryWalk(benchmark::State &state) {
  TreeQuery query;
  Profile(query);
  (void)kxbench::CompareWithSnmpBulkWalk(state, "engine-thread query", [&] { return query.Walk(); });
}

void BM_WindowThreadQueryWalk(benchmark::State &state) {
  (void)kxbench::CompareWithSnmpBulkWalk(state, "window-thread query", [] { return WindowWalk(); });
}

BENCHMARK(BM_EngineThreadQueryWalk)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kxbench::Pairs(9));
BENCHMARK(BM_WindowThreadQueryWalk)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kxbench::Pairs(9));

}  // namespace

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QCoreApplication app(argc, argv);
  kx::qt::MessagePump pump;
  kxbench::EngineThreadScope engine;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  kxbench::PrintSummary();
  return 0;
}
