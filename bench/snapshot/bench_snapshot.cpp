// The agent snapshot windows over 100,000 objects: the one-agent window's
// GetBulk walk of mimic in turns with snmpbulkwalk's of the same subtree as a
// new user runs it, its start-up taken off (see NetSnmpBulkWalk) (counter
// "ratio": the median of the pairs' ratios of time per object, window /
// snmpbulkwalk, with "ratio_q1" and "ratio_q3"; aim: under 1.5; "gui_cpu_ms": the GUI thread's CPU time per
// walk, the tree included), building the one-sided tree (aim: under 1 s), comparing two files with "Show All"
// (aim: under 2 s) and switching the compare type (aim: under 1 s).
//
//   QT_QPA_PLATFORM=offscreen bench_snapshot [benchmark flags]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>

#include "common/StaticFunctions.h"
#include "common/StaticTypes.h"
#include "kxqt/MessagePump.h"
#include "peer_compare.h"
#include "platform/process.h"
#include "query/SnmpQuery.h"
#include "quill/quill.h"
#include "snapshot/AgentSnapshotFile.h"
#include "snapshot/SnapshotValues.h"
#include "snapshotgui/FormAgentSnapshot.h"
#include "snapshotgui/FormAgentSnapshotEx.h"
#include "snapshotgui/SnapshotTree.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"

namespace {

constexpr int kObjects = 100000;

void Start() {
  static bool started = false;
  if (started) return;
  started = true;
  static kxtest::TempEnvironment *env = new kxtest::TempEnvironment();
  (void)env;
  (void)SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr);
  QuillInit();
  InitGlobalParameters();
  static kx::qt::MessagePump *pump = new kx::qt::MessagePump();
  (void)pump;
  SnmpQueryUnitInit();
}

void Add(TAgentSnapshotSide &side, const std::string &oid, int32_t number, smiUINT32 syntax) {
  smiOID o{0, nullptr};
  if (!TextToOid(oid.c_str(), &o)) return;
  smiVALUE v{};
  v.syntax = syntax;
  v.value.sNumber = number;
  (void)AddDataSideNode(side.list, &o, &v);
}

// 100,000 scalars under one enterprise; the changed side differs in every
// hundredth value and every thousandth syntax.
const std::string &SnapshotFile(bool changed) {
  static QTemporaryDir dir;
  static std::string paths[2];
  std::string &path = paths[changed ? 1 : 0];
  if (!path.empty()) return path;
  TAgentSnapshotSide side;
  side.agentAddress = "127.0.0.1";
  for (int i = 0; i < kObjects; ++i) {
    const int32_t value = changed && i % 100 == 0 ? i + 1 : i;
    const smiUINT32 syntax = changed && i % 1000 == 0 ? SNMP_SYNTAX_GAUGE32 : SNMP_SYNTAX_INT;
    Add(side,
        "1.3.6.1.4.1.32473.9." + std::to_string(i / 1000 + 1) + "." + std::to_string(i % 1000 + 1) + ".0",
        value, syntax);
  }
  path = dir.filePath(changed ? "right.asfx" : "left.asfx").toStdString();
  (void)SaveAgentSnapshotXml(path, side);
  return path;
}

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Waits for the next events and handles them, as the program's event loop
// does (the engine's messages wake it through the pump's notifier); a
// second's timer bounds the wait.
void Pump() {
  QTimer bound;
  bound.setSingleShot(true);
  bound.start(1000);
  QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void BM_GetBulkWalkOfMimic(benchmark::State &state) {
  Start();
  kx::Process mimic;
  const int port = kxtest::FreeLoopbackPort();
  kx::ProcessOptions options;
  options.pipeStdin = options.pipeStdout = true;
  if (!mimic.Start((kxtest::BinaryDir() / "mimic").string(),
                   {"-u3600", "-p" + std::to_string(port), SnapshotFile(false)}, options)) {
    state.SkipWithError("mimic did not start");
    return;
  }
  // mimic prints every OID it is asked for: its output is read away, or a
  // full pipe stops it in the middle of the walk.
  std::thread drain([fd = mimic.StdoutFd()] {
    char buffer[65536];
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
  });
  const std::string agent = "127.0.0.1:" + std::to_string(port);
  for (int i = 0; i < 200 && kxtest::RunCommand({"snmpget", "-v2c", "-c", "public", "-r0", "-t0.2", agent,
                                                 ".1.3.6.1.4.1.32473.9.1.1.0"},
                                                5000) != 0;
       ++i) {
  }
  double guiCpuSeconds = 0;
  std::string failure;
  // One walk of a new window; the objects it recorded.
  auto walk = [&]() -> int64_t {
    const double cpuStart = ThreadCpuSeconds();
    TFormAgentSnapshotEx window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.ap.sFAgentAddress = "127.0.0.1";
    window.ap.dwFAgentSnmpPort = static_cast<uint32_t>(port);
    window.ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
    window.ap.sFCommunity = "public";
    window.ap.bFUseGetBulk = true;
    window.ap.dwFMaxRepetitions = 10;
    window.ap.dwFTimeout = 2;
    window.ap.dwFRetransmits = 1;
    window.show();
    QElapsedTimer limit;
    limit.start();
    while (window.State() == ASS_WORKING && limit.elapsed() < 120000) Pump();
    guiCpuSeconds += ThreadCpuSeconds() - cpuStart;
    const int ended = window.State();
    const int64_t objects = window.PanelText(2).toLongLong();
    if (ended != ASS_READY) failure = "the walk did not finish: " + window.PanelText(3).toStdString();
    window.close();
    return ended == ASS_READY ? objects : -1;
  };
  kxbench::PairedRatio time("snapshot window's walk of 100,000 objects beside snmpbulkwalk, time per varbind",
                            "us", 1e6);
  kxbench::PairedRatio cpu("snapshot window's walk of 100,000 objects beside snmpbulkwalk, CPU per varbind",
                           "us", 1e6);
  const bool compared = kxbench::ComparePerItem(
      state, time, cpu, [&] { return kxbench::TimeOwnRun(walk); },
      [&] { return kxbench::NetSnmpBulkWalk(agent, ".1.3.6.1.4.1.32473.9"); });
  if (!failure.empty()) state.SkipWithError(failure.c_str());
  // Less bound to the machine's load than the ratio.
  if (compared) state.counters["gui_cpu_ms"] = 1000 * guiCpuSeconds / static_cast<double>(time.Pairs());
  mimic.Kill(9);
  mimic.Wait(5000);
  drain.join();
}
BENCHMARK(BM_GetBulkWalkOfMimic)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kxbench::Pairs(5));

void BM_BuildOneSidedTree(benchmark::State &state) {
  Start();
  TAgentSnapshotSide side;
  std::string error;
  if (!ReadSnapshotFile(SnapshotFile(false), side, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    TSnapshotTree tree(false);
    tree.Build(&side.list, nullptr);
    if (tree.LeftCount() != kObjects) state.SkipWithError("not every object became a row");
  }
}
BENCHMARK(BM_BuildOneSidedTree)->Unit(benchmark::kMillisecond)->Iterations(3);

std::unique_ptr<TFormAgentSnapshot> CompareWindow() {
  auto window = std::make_unique<TFormAgentSnapshot>();
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  window->show();
  for (auto [id, changed] : {std::pair{csLeft, false}, std::pair{csRight, true}}) {
    window->SwitchBar(id, true);
    window->GetSide(id).data.fileName = SnapshotFile(changed);
  }
  return window;
}

void BM_CompareTwoFilesShowAll(benchmark::State &state) {
  Start();
  (void)SnapshotFile(false);
  (void)SnapshotFile(true);
  for (auto _ : state) {
    std::unique_ptr<TFormAgentSnapshot> window = CompareWindow();
    window->SetCompareType(ctShowAll);
    window->SpeedButtonRefreshClick();
    QApplication::processEvents();
    if (window->Tree().LeftCount() != kObjects) state.SkipWithError("not every object was compared");
    window->close();
  }
}
BENCHMARK(BM_CompareTwoFilesShowAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SwitchCompareType(benchmark::State &state) {
  Start();
  std::unique_ptr<TFormAgentSnapshot> window = CompareWindow();
  window->SpeedButtonRefreshClick();
  int type = ctOnlyMismatches;
  for (auto _ : state) {
    window->SetCompareType(type);
    QApplication::processEvents();
    type = type == ctOnlyMismatches ? ctShowAll : ctOnlyMismatches;
  }
  window->close();
}
BENCHMARK(BM_SwitchCompareType)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
