// A 10,000-object agent snapshot imported into the bindings window and into
// the operations window, and a run of 1,000 Gets against mimic. Each reports
// its longest gap between two turns of the GUI thread's event loop as
// "max_stall_ms" (aim: under 100) and takes under 2 s per iteration.
//
//   QT_QPA_PLATFORM=offscreen bench_multi [benchmark flags]
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <fstream>

#include "common/StaticTypes.h"
#include "kxqt/MessagePump.h"
#include "multi/MultiSetRun.h"
#include "multigui/SnmpMultiQuery.h"
#include "multigui/SnmpMultiSet.h"
#include "platform/process.h"
#include "query/SnmpQuery.h"
#include "quill/quill.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"

namespace {

// Measures the longest time the event loop did not turn.
struct TStallWatch {
  // Making the timer a member ties the connection below to this struct: destroying the timer ends
  // it, so the lambda cannot run with a dangling this.
  QTimer timer;
  QElapsedTimer clock;
  // Milliseconds on clock. last starts at 0, so the first gap runs from construction; timeouts at
  // 3, 5 and 90 ms give gaps of 3, 2 and 85, leaving worst at 85.
  qint64 last = 0, worst = 0;
  TStallWatch() {
    clock.start();
    // A zero interval fires on each turn of the event loop, so the time between two timeouts is
    // the time something held the thread.
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      const qint64 now = clock.elapsed();
      worst = std::max(worst, now - last);
      last = now;
    });
    timer.start();
  }
};

// Writes the snapshot on the first call and returns the same path afterwards. The static directory
// keeps the file until the program exits, and leaving the function closes the stream, so a reader
// finds complete content.
const std::string &SnapshotFile() {
  static QTemporaryDir dir;
  static std::string path;
  if (!path.empty()) return path;
  path = dir.filePath("big.asfx").toStdString();
  std::ofstream out(path);
  out << "<?xml version=\"1.0\"?>\n<korinex_vantage_agent_snapshot "
         "version=\"1.0\"><general><number_of_objects>"
         "10000</number_of_objects></general><objects>";
  // The count here, the number_of_objects above and the sizes checked by both window benchmarks
  // must agree. Indexes start at 1 while arcs and values start at 0: i = 0 gives idx 1, name
  // ending 9.0.0 and value 0.
  for (int i = 0; i < 10000; ++i)
    out << "<object idx=\"" << i + 1 << "\"><vb oid=\"1.3.6.1.4.1.32473.9." << i << ".0\" syntax=\"int32\">"
        << i << "</vb></object>";
  out << "</objects></korinex_vantage_agent_snapshot>\n";
  return path;
}

// Each benchmark calls this first; the flag makes the later calls return at once.
void Start() {
  static bool started = false;
  if (started) return;
  started = true;
  (void)SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr);
  QuillInit();
  InitGlobalParameters();
  // Never deleted, so it outlives the windows and runs created by the benchmarks.
  static kx::qt::MessagePump *pump = new kx::qt::MessagePump();
  (void)pump;
  SnmpQueryUnitInit();
}

void BM_SnapshotIntoBindingsWindow(benchmark::State &state) {
  Start();
  const QString file = QString::fromStdString(SnapshotFile());
  qint64 worst = 0;
  for (auto _ : state) {
    TFormSnmpMultiQuery window;
    // The window lives on the stack, so Qt must not delete it when it closes.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    TStallWatch watch;
    window.Load(file, false);
    // Lets the watch's timer fire after the load. If Load never turned the loop, this records the
    // whole load as one gap; without it worst would stay 0.
    QCoreApplication::processEvents();
    worst = std::max(worst, watch.worst);
    if (window.Model().Bindings().size() != 10000) state.SkipWithError("not all objects were read");
  }
  // The worst gap over all iterations, not an average.
  state.counters["max_stall_ms"] = static_cast<double>(worst);
}
BENCHMARK(BM_SnapshotIntoBindingsWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SnapshotIntoOperationsWindow(benchmark::State &state) {
  Start();
  const QString file = QString::fromStdString(SnapshotFile());
  qint64 worst = 0;
  for (auto _ : state) {
    TFormSnmpMultiSet window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    TStallWatch watch;
    (void)window.LoadFile(file, TFormSnmpMultiSet::TLoadMode::Overwrite);
    // As above, needed so that a load that blocked throughout is still counted.
    QCoreApplication::processEvents();
    worst = std::max(worst, watch.worst);
    if (window.SetsList.size() != 10000) state.SkipWithError("not all objects were imported");
  }
  state.counters["max_stall_ms"] = static_cast<double>(worst);
}
BENCHMARK(BM_SnapshotIntoOperationsWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RunOfThousandGetsAgainstMimic(benchmark::State &state) {
  Start();
  kx::Process mimic;
  const int port = kxtest::FreeLoopbackPort();
  kx::ProcessOptions options;
  options.pipeStdin = options.pipeStdout = options.pipeStderr = true;
  if (!mimic.Start((kxtest::BinaryDir() / "mimic").string(), {"-g", "-u3600", "-p" + std::to_string(port)},
                   options)) {
    state.SkipWithError("mimic did not start");
    return;
  }
  // The condition does the waiting, so the body is empty. Each try sends one request without
  // retries and gives up after 0.2 s; the first answer ends the loop.
  for (int i = 0; i < 200 && kxtest::RunCommand({"snmpget", "-v2c", "-c", "public", "-r0", "-t0.2",
                                                 "127.0.0.1:" + std::to_string(port), ".1.3.6.1.2.1.1.3.0"},
                                                5000) != 0;
       ++i) {
  }
  TAgentProfile ap;
  ap.sFAgentAddress = "127.0.0.1";
  ap.dwFAgentSnmpPort = static_cast<uint32_t>(port);
  ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  ap.dwFTimeout = 2;
  ap.dwFRetransmits = 1;
  TSnmpMultiSetList list;
  smiUINT32 arcs[] = {1, 3, 6, 1, 2, 1, 1, 3, 0};
  // Points into arcs rather than holding a copy, and 9 must match the array's length.
  smiOID oid{9, arcs};
  smiVALUE null{};
  null.syntax = SNMP_SYNTAX_NULL;
  // One descriptor per Get makes 1,000 separate operations instead of one with 1,000 bindings. The
  // list is built once and shared by the iterations.
  for (int i = 0; i < 1000; ++i) {
    list.push_back(std::make_unique<TSnmpMultiSetDescriptor>());
    list.back()->AddBinding(oid, null, true);
  }
  qint64 worst = 0;
  for (auto _ : state) {
    TSnmpQuery sq;
    sq.SetAgentProfileData(ap);
    (void)sq.SnmpInitConnection();
    TMultiSetRun run(list, sq, ap);
    run.BindQueryEvents();
    TStallWatch watch;
    QEventLoop loop;
    // Set before StartRun so that a state change during the start is seen too.
    run.OnStateChanged = [&](TMultiSetState s) {
      if (s != MSS_WORKING) loop.quit();
    };
    if (!run.StartRun()) break;
    // A run that ended inside StartRun has already called quit, which does nothing to a loop not
    // yet running; entering exec then would wait forever.
    if (run.State() == MSS_WORKING) loop.exec();
    worst = std::max(worst, watch.worst);
    if (run.State() != MSS_READY) state.SkipWithError("the run did not finish");
  }
  state.counters["max_stall_ms"] = static_cast<double>(worst);
}
BENCHMARK(BM_RunOfThousandGetsAgainstMimic)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
