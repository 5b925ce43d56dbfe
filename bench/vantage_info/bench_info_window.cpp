// The info window against snmpd on loopback:
//  - bindings per second of a window whose query set walks the whole tree
//    ("VANTAGE_INFO_FULL_TREE": SNMPv2c, GetBulk with max-repetitions 10),
//    against net-snmp's snmpbulkwalk -Cr10 of the same tree, the two taking
//    turns in the same run, with the real-module corpus loaded as a new
//    installation has it; snmpbulkwalk runs as a new user runs it, its
//    process start-up taken off (see NetSnmpBulkWalk). The counter "ratio"
//    is the median over the pairs of the window's time per binding divided
//    by snmpbulkwalk's, with its quartiles; the aim: 2 or less (the same runs
//    by the window's model alone show what the widgets cost besides the
//    query);
//  - the window thread's time from the arrival of a completed run of 100,000
//    bindings (posted for the window's pending run, which waits on a port
//    that never answers) until the window shows them: the model holds them
//    and the list has painted once; the aim: under 1 s.
//
//   bench_info_window [benchmark flags]
#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "common/StaticFunctions.h"
#include "common/StaticTypes.h"
#include "infoquery/SnmpInfoQuery.h"
#include "kxqt/MessagePump.h"
#include "mibnodegui/InfoForm.h"
#include "testsupport/udp_socket.h"

namespace {

constexpr uint32_t kMaxRepetitions = 10;
constexpr int kShownRows = 100000;

using kxbench::TheAgent;

double gShowMeanMs = 0, gShowWorstMs = 0, gPaintWorstMs = 0;

// SNMPv2c with GetBulk of max-repetitions 10 to a port on loopback.
void BulkProfile(TAgentProfile &ap, int port, uint32_t timeoutSeconds, uint32_t retransmits) {
  ap.sFAgentAddress = "127.0.0.1";
  ap.dwFAgentSnmpPort = static_cast<uint32_t>(port);
  ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  ap.bFUseGetBulk = true;
  ap.dwFMaxRepetitions = kMaxRepetitions;
  ap.dwFTimeout = timeoutSeconds;
  ap.dwFRetransmits = retransmits;
}

// A shown info window whose query set is the whole tree, counting the runs
// it was asked for: the model numbers its runs from 1, one number per run
// started, and takes a completed run only under the pending run's number.
struct InfoWindow {
  TInfoForm form{nullptr, 0};
  int32_t runs = 0;

  InfoWindow(int port, uint32_t timeoutSeconds, uint32_t retransmits) {
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    TAgentProfile ap;
    BulkProfile(ap, port, timeoutSeconds, retransmits);
    form.SetAgentProfile(ap);
    form.SetRootNode(kInfoFullTreeRoot);
    form.show();
  }
  void Run() {
    form.SpeedButtonRefreshClick();
    ++runs;
  }
};

// Runs the event loop until done or the time is up; false on time-out.
bool RunLoop(const std::function<bool()> &done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

// One run of the set (what the window's Refresh does); the number of
// bindings shown, -1 on failure.
int64_t WindowWalk(TInfoWindowModel &m) {
  m.Run();
  if (!RunLoop([&] { return m.State() != IS_WORKING; }, 120000) || m.State() != IS_READY) return -1;
  return static_cast<int64_t>(m.Shown().size());
}

void BM_InfoWindowWalksWholeTree(benchmark::State &state) {
  if (!kxbench::RequireAgent(state)) return;
  InfoWindow w(TheAgent().Port(), 2, 1);
  (void)kxbench::CompareWithSnmpBulkWalk(state, "info window", [&w] { return WindowWalk(w.form.Model()); });
}

// The same runs by the window's model alone, without widgets to repaint:
// what the window's status texts and list cost besides the query.
void BM_InfoModelWalksWholeTree(benchmark::State &state) {
  if (!kxbench::RequireAgent(state)) return;
  TInfoWindowModel m(0);
  BulkProfile(m.Profile(), TheAgent().Port(), 2, 1);
  m.SetRootNode(kInfoFullTreeRoot);
  (void)kxbench::CompareWithSnmpBulkWalk(state, "info window model", [&m] { return WindowWalk(m); });
}

// An engine OID of the interface table: column, row.
smiOID TableOid(smiUINT32 column, smiUINT32 row) {
  smiUINT32 arcs[] = {1, 3, 6, 1, 2, 1, 2, 2, 1, column, row};
  const smiOID source{static_cast<smiUINT32>(std::size(arcs)), arcs};
  smiOID oid{0, nullptr};
  (void)SnmpOidCopy(&source, &oid);
  return oid;
}

// A cell of the interface table with the syntax its column has.
smiVALUE TableValue(smiUINT32 column, smiUINT32 row) {
  smiVALUE v{};
  switch (column) {
    case 2:
      v.syntax = SNMP_SYNTAX_OCTETS;
      (void)TextToEngineOctets("eth" + std::to_string(row), &v.value.string);
      break;
    case 6:
      v.syntax = SNMP_SYNTAX_OCTETS;
      (void)TextToEngineOctets(
          std::string("\x02\x42\xac\x11", 4) + static_cast<char>(row >> 8) + static_cast<char>(row),
          &v.value.string);
      break;
    case 5:
      v.syntax = SNMP_SYNTAX_GAUGE32;
      v.value.uNumber = 1000000000;
      break;
    case 9:
      v.syntax = SNMP_SYNTAX_TIMETICKS;
      v.value.uNumber = 4200 + row;
      break;
    case 10:
      v.syntax = SNMP_SYNTAX_CNTR32;
      v.value.uNumber = row * 1517;
      break;
    default:
      v.syntax = SNMP_SYNTAX_INT;
      v.value.sNumber = column == 1 ? static_cast<smiINT>(row) : 1;
      break;
  }
  return v;
}

// A completed run of count bindings as the engine thread posts it: an
// interface table of ten columns walked column by column.
std::unique_ptr<TInfoQueryResponses> TableRun(int count) {
  auto payload = std::make_unique<TInfoQueryResponses>();
  payload->list.reserve(static_cast<size_t>(count));
  const int rows = count / 10;
  for (smiUINT32 column = 1; column <= 10; ++column)
    for (smiUINT32 row = 1; row <= static_cast<smiUINT32>(rows); ++row) {
      auto item = std::make_unique<TSnmpTableEntryDescriptor>();
      item->m_dwSignature = kSnmpTableEntrySignature;
      item->m_Oid = TableOid(column, row);
      item->m_Value = TableValue(column, row);
      payload->list.push_back(item.release());
    }
  return payload;
}

// Ends a loop once the list's viewport has painted a completed run (the
// loop returns when the paint is over) and notes when that paint began.
class FirstPaint : public QObject {
 public:
  FirstPaint(TInfoForm &form, QWidget *viewport) : form_(form), viewport_(viewport) {
    viewport_->installEventFilter(this);
  }
  ~FirstPaint() override { viewport_->removeEventFilter(this); }
  void Arm(QEventLoop *loop, uint32_t runCount) {
    loop_ = loop;
    runCount_ = runCount;
  }
  [[nodiscard]] const std::chrono::steady_clock::time_point &PaintBegan() const { return began_; }

 protected:
  bool eventFilter(QObject *object, QEvent *event) override {
    if (loop_ && object == viewport_ && event->type() == QEvent::Paint &&
        form_.Model().RunCount() == runCount_) {
      began_ = std::chrono::steady_clock::now();
      loop_->quit();
      loop_ = nullptr;
    }
    return false;
  }

 private:
  TInfoForm &form_;
  QWidget *viewport_;
  QEventLoop *loop_ = nullptr;
  uint32_t runCount_ = 0;
  std::chrono::steady_clock::time_point began_;
};

void BM_InfoWindowShows100kRows(benchmark::State &state) {
  // A port on loopback that never answers.
  kxtest::LoopbackUdpSocket silent;
  if (silent.Port() == 0) {
    state.SkipWithError("no silent port");
    return;
  }
  InfoWindow w(silent.Port(), 60, 0);
  auto *list = w.form.findChild<QAbstractScrollArea *>("InfoListView");
  if (!list) {
    state.SkipWithError("no list");
    return;
  }
  FirstPaint watch(w.form, list->viewport());
  double totalMs = 0, worstMs = 0, worstPaintMs = 0;
  for (auto _ : state) {
    std::unique_ptr<TInfoQueryResponses> run = TableRun(kShownRows);
    w.Run();
    // Let the window show the pending run before the result arrives.
    (void)RunLoop([] { return false; }, 100);
    QEventLoop loop;
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    watch.Arm(&loop, w.form.Model().RunCount() + 1);
    const auto begin = std::chrono::steady_clock::now();
    (void)kx::qt::PostPayload(w.form.Model().Handle(), kInfoQueryCompleteMessage, static_cast<WPARAM>(w.runs),
                              std::move(run));
    loop.exec();
    const auto end = std::chrono::steady_clock::now();
    if (w.form.Model().Shown().size() != static_cast<size_t>(kShownRows) || watch.PaintBegan() < begin) {
      state.SkipWithError("the window did not show the run");
      return;
    }
    const double ms = std::chrono::duration<double, std::milli>(end - begin).count();
    state.SetIterationTime(ms / 1000);
    totalMs += ms;
    worstMs = std::max(worstMs, ms);
    worstPaintMs =
        std::max(worstPaintMs, std::chrono::duration<double, std::milli>(end - watch.PaintBegan()).count());
  }
  gShowMeanMs = totalMs / static_cast<double>(state.iterations());
  gShowWorstMs = worstMs;
  gPaintWorstMs = worstPaintMs;
  state.counters["rows"] = kShownRows;
  state.counters["worst_ms"] = worstMs;
  state.counters["worst_paint_ms"] = worstPaintMs;
}

BENCHMARK(BM_InfoWindowWalksWholeTree)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kxbench::Pairs(9));
BENCHMARK(BM_InfoModelWalksWholeTree)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kxbench::Pairs(9));
BENCHMARK(BM_InfoWindowShows100kRows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  QTemporaryDir folder;
  kxbench::UseOwnFolders(folder.path().toStdString());
  const std::string compiled = kxbench::CompileCorpus(folder.path().toStdString());
  kx::qt::MessagePump pump;
  kxbench::EngineThreadScope engine;
  InitGlobalParameters();
  if (kxbench::LoadRegisteredModules() == 0) {
    std::fprintf(stderr, "the corpus did not compile or load: %s\n", compiled.c_str());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  kxbench::PrintSummary();
  if (gShowWorstMs > 0)
    std::printf(
        "%d rows shown in %.1f ms on average, %.1f ms at worst (first paint %.1f ms at worst) (aim: "
        "under 1000 ms)\n",
        kShownRows, gShowMeanMs, gShowWorstMs, gPaintWorstMs);
  benchmark::Shutdown();
  return 0;
}
