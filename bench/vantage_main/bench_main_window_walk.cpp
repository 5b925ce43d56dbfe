// Variable bindings per second of the main window's walk of snmpd's whole
// tree (SNMPv2c, GetBulk with max-repetitions 10) written into its results
// pane, measured in the same run as net-snmp's snmpbulkwalk -Cr10 of the
// same tree, and the longest stall of the event loop during the walks (the
// time a 10 ms timer waited beyond its interval). The aim: at least half
// snmpbulkwalk's rate, no stall above 100 ms.
//
//   bench_main_window_walk [benchmark flags]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bench_support.h"
#include "bench_window.h"
#include "kxqt/Commands.h"
#include "main/Vantage.h"
#include "preferences/PreferencesDlg.h"
#include "query/AgentProfile.h"

namespace {

using kxbench::TheAgent;

double gNetSnmpRate = 0, gWindowRate = 0;
int64_t gLongestStallMs = 0;
struct Program;
std::unique_ptr<Program> gProgram;
void RunLoop(const std::function<bool()> &done);

// The program on folders of its own, its main window walking from the root.
struct Program {
  kxbench::WindowProgram program;
  Program() {
    TZormVT32 *window = program.Window();
    if (!window) return;
    TZormVT32 &w = *window;
    w.Preferences().SetbClearOldQueryResults(true);
    w.Preferences().SetbLogNumbering(false);
    w.Preferences().SetbResolvebindingName(false);
    w.AgentBox()->setEditText(QStringLiteral("127.0.0.1"));
    TAgentProfile &ap = w.AgentProfile();
    ap.dwFAgentSnmpPort = static_cast<uint32_t>(TheAgent().Port());
    ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
    ap.bFUseGetBulk = true;
    ap.dwFMaxRepetitions = 10;
    ap.dwFTimeout = 2;
    ap.dwFRetransmits = 1;
    (void)w.InsertTreePath({{"iso", 1}});
    // The walk command is enabled once the agent has answered.
    (void)w.Commands().Execute(cmActionContact);
    RunLoop([&] { return w.VantageState() != VTS_CONTACTING; });
  }
  TZormVT32 *Window() const { return program.Window(); }
};

// Runs the loop until done (or 120 s), noting the longest wait of a 10 ms timer.
void RunLoop(const std::function<bool()> &done) {
  QElapsedTimer clock, sinceTick;
  clock.start();
  sinceTick.start();
  QTimer ticker;
  ticker.setInterval(10);
  QObject::connect(&ticker, &QTimer::timeout,
                   [&] { gLongestStallMs = std::max<int64_t>(gLongestStallMs, sinceTick.restart() - 10); });
  ticker.start();
  while (!done() && clock.elapsed() < 120000) {
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::WaitForMoreEvents);
  }
}

// One walk into the pane; the number of bindings shown, -1 on failure.
int64_t WindowWalk(TZormVT32 &w) {
  w.Commands().Update();
  if (!w.Commands().Execute(cmActionWalk)) return -1;
  RunLoop([&] { return w.VantageState() != VTS_BROWSING; });
  if (w.VantageState() != VTS_FINISH_BROWSING) return -1;
  // One binding a line that starts with its OID.
  const std::string text = w.ResultsText();
  int64_t lines = 0;
  for (size_t at = 0; at < text.size();) {
    if (text.compare(at, 2, "1.") == 0) ++lines;
    const size_t end = text.find('\n', at);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

void BM_NetSnmpBulkWalk(benchmark::State &state) {
  gNetSnmpRate = kxbench::MeasureNetSnmpBulkWalk(state);
}

void BM_MainWindowWalkIntoPane(benchmark::State &state) {
  if (!gProgram) gProgram = std::make_unique<Program>();
  TZormVT32 *w = gProgram->Window();
  if (!w) {
    state.SkipWithError("the program did not start");
    return;
  }
  gLongestStallMs = 0;
  gWindowRate = kxbench::MeasureWalks(state, [w] { return WindowWalk(*w); });
  if (gNetSnmpRate > 0) state.counters["vs_snmpbulkwalk"] = gWindowRate / gNetSnmpRate;
  state.counters["longest_stall_ms"] = static_cast<double>(gLongestStallMs);
}

BENCHMARK(BM_NetSnmpBulkWalk)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MainWindowWalkIntoPane)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (gNetSnmpRate > 0)
    std::printf(
        "snmpbulkwalk %.0f varbinds/s; main window %.0f varbinds/s, ratio %.2f; longest stall %lld ms\n",
        gNetSnmpRate, gWindowRate, gWindowRate / gNetSnmpRate, static_cast<long long>(gLongestStallMs));
  benchmark::Shutdown();
  gProgram.reset();
  return 0;
}
