// The table window and the discovery window against mimic on loopback.
//
//  - BM_TableWindowFillsIfTable: a generated snapshot whose ifTable
//    (RFC1213-MIB, all 22 columns) has 10,000 rows, served by one mimic.
//    The table window's Refresh with GetBulk of max-repetitions 10 until the
//    walk has ended and the grid is ready, against snmpbulkwalk -Cr10 of the
//    subtree, the two taking turns in the same run; snmpbulkwalk runs as a
//    new user runs it, its process start-up taken off (see NetSnmpBulkWalk).
//    Aims: the window's time per binding at most twice snmpbulkwalk's
//    ("ratio", the median over the pairs of the window's time divided by the
//    tool's, with its quartiles); the window thread's rendering (the grid built from the
//    walk's records, the list painted) under 0.5 s ("render_ms"); a header
//    click sorting the 10,000 rows and painting under 0.2 s ("sort_ms").
//  - BM_DiscoveryOf32Mimics: 32 mimic agents, one process each (mimic binds
//    one address), on 127.0.0.6, .14, ... .254 sharing one port; a SNMPv2c
//    run of the discovery window over 127.0.0.1-127.0.0.254. Aims: the list
//    shows all 32, the last within 254/50 s + 1 s of Start
//    ("last_listed_s"); under 1 ms of window-thread time per answer
//    ("gui_cpu_ms_per_answer": the thread's CPU time of the run less that of
//    the same run on a port where nobody answers, run just before it,
//    divided by the answers; the median of five such pairs, after one window
//    was shown and closed).
//
//   bench_table_discovery [benchmark flags]   (offscreen)
#include <benchmark/benchmark.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "common/StaticFunctions.h"
#include "common/StaticTypes.h"
#include "kxqt/MessagePump.h"
#include "platform/process.h"
#include "snapshot/AgentSnapshotFile.h"
#include "tablegui/FormDiscover.h"
#include "tablegui/FormTableQuery.h"
#include "tablegui/KxEditListView.h"
#include "testsupport/peers.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"
#include "vantagecontrols/KxListView.h"
#include "vault/vault.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kRows = 10000;
constexpr uint32_t kColumns = 22;
constexpr int kAgents = 32;
constexpr uint32_t kMaxRepetitions = 10;

std::string gError;
fs::path gRoot;

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the event loop until done or the time is up, looking every tickMs;
// false on time-out.
bool RunLoop(const std::function<bool()> &done, int timeoutMs, int tickMs = 2) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    QEventLoop loop;
    QTimer::singleShot(tickMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

// The corpus compiled by anvil and the modules of ifTable loaded, once.
bool LoadModules() {
  static const bool loaded = [] {
    if (kxtest::CopyMibCorpus(gRoot / "src") == 0) {
      gError = "the MIB corpus is not installed";
      return false;
    }
    (void)kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), gRoot / "src", gRoot / "out");
    for (const char *m :
         {"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB", "RFC1155-SMI", "RFC1213-MIB"})
      if (!VltLoadModule(m)) {
        gError = std::string("cannot load ") + m;
        return false;
      }
    return true;
  }();
  return loaded;
}

// One cell of the generated ifTable with its column's syntax.
void AppendCell(std::vector<BYTE> &out, uint32_t column, uint32_t row) {
  smiUINT32 arcs[] = {1, 3, 6, 1, 2, 1, 2, 2, 1, column, row};
  const smiOID oid{static_cast<smiUINT32>(std::size(arcs)), arcs};
  smiVALUE v{};
  std::string text;
  smiUINT32 zeroDotZero[] = {0, 0};
  switch (column) {
    case 2:
      text = "GigabitEthernet0/" + std::to_string(row);
      break;
    case 6:
      text = std::string("\x02\x42\xac\x11", 4) + static_cast<char>(row >> 8) + static_cast<char>(row);
      break;
    case 5:
    case 21:
      v.syntax = SNMP_SYNTAX_GAUGE32;
      v.value.uNumber = column == 5 ? 1000000000 : row % 7;
      break;
    case 9:
      v.syntax = SNMP_SYNTAX_TIMETICKS;
      v.value.uNumber = 4200 + row * 3;
      break;
    case 22:
      v.syntax = SNMP_SYNTAX_OID;
      v.value.oid = {2, zeroDotZero};
      break;
    default:
      if (column >= 10) {
        v.syntax = SNMP_SYNTAX_CNTR32;
        v.value.uNumber = (row * 2654435761u) ^ (column * 40503u);
      } else {
        v.syntax = SNMP_SYNTAX_INT;
        v.value.sNumber = column == 1   ? static_cast<smiINT>(row)
                          : column == 3 ? 6
                          : column == 4 ? 1500
                          : column == 8 ? static_cast<smiINT>(1 + row % 2)
                                        : 1;
      }
      break;
  }
  if (column == 2 || column == 6) {
    v.syntax = SNMP_SYNTAX_OCTETS;
    v.value.string = {static_cast<smiUINT32>(text.size()), reinterpret_cast<smiLPBYTE>(text.data())};
  }
  AppendAsfRecord(out, oid, v);
}

// The snapshot: ifNumber and the ifTable of kRows rows, column by column.
std::string IfTableSnapshot() {
  static std::string path;
  if (!path.empty()) return path;
  std::vector<BYTE> records;
  {
    smiUINT32 arcs[] = {1, 3, 6, 1, 2, 1, 2, 1, 0};
    const smiOID oid{static_cast<smiUINT32>(std::size(arcs)), arcs};
    smiVALUE v{};
    v.syntax = SNMP_SYNTAX_INT;
    v.value.sNumber = kRows;
    AppendAsfRecord(records, oid, v);
  }
  for (uint32_t column = 1; column <= kColumns; ++column)
    for (uint32_t row = 1; row <= kRows; ++row) AppendCell(records, column, row);
  std::vector<BYTE> file = AsfHeader(1 + kRows * kColumns, 45000.5, 45000.75, "127.0.0.1");
  file.insert(file.end(), records.begin(), records.end());
  const std::vector<BYTE> trailer = AsfClosingRecord();
  file.insert(file.end(), trailer.begin(), trailer.end());
  path = (gRoot / "iftable-10000.asf").string();
  FILE *f = fopen(path.c_str(), "wb");
  if (!f || fwrite(file.data(), 1, file.size(), f) != file.size()) path.clear();
  if (f) fclose(f);
  return path;
}

// mimic processes on loopback; their output (mimic prints every request) is
// read away by one thread, else a full pipe would stop them.
class Mimics {
 public:
  ~Mimics() { StopAll(); }
  bool Start(const std::vector<std::string> &args) {
    auto p = std::make_unique<kx::Process>();
    kx::ProcessOptions options;
    options.pipeStdin = options.pipeStdout = true;
    std::vector<std::string> all = {"-g", "-u3600"};
    all.insert(all.end(), args.begin(), args.end());
    if (!p->Start((kxtest::BinaryDir() / "mimic").string(), all, options)) return false;
    fds_.push_back(p->StdoutFd());
    processes_.push_back(std::move(p));
    return true;
  }
  void StartDraining() {
    drain_ = std::thread([this] {
      std::vector<pollfd> set;
      for (int fd : fds_) set.push_back({fd, POLLIN, 0});
      char buffer[65536];
      size_t open = set.size();
      while (open > 0 && !stop_) {
        if (poll(set.data(), set.size(), 100) <= 0) continue;
        for (pollfd &p : set)
          if (p.fd >= 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) &&
              read(p.fd, buffer, sizeof buffer) <= 0) {
            p.fd = -1;
            --open;
          }
      }
    });
  }
  void StopAll() {
    for (auto &p : processes_)
      if (p->Running()) p->Kill(9);
    for (auto &p : processes_) (void)p->Wait(5000);
    stop_ = true;
    if (drain_.joinable()) drain_.join();
    processes_.clear();
    fds_.clear();
  }

 private:
  std::vector<std::unique_ptr<kx::Process>> processes_;
  std::vector<int> fds_;
  std::thread drain_;
  std::atomic<bool> stop_{false};
};

bool Answers(const std::string &agent, const std::string &oid, int attempts) {
  for (int i = 0; i < attempts; ++i)
    if (kxtest::RunCommand({"snmpget", "-v2c", "-c", "public", "-r0", "-t0.3", agent, oid}, 5000) == 0)
      return true;
  return false;
}

// ---- the table window ------------------------------------------------------

struct TableAgent {
  Mimics mimic;
  int port = 0;
  std::string agent;
};

TableAgent *IfTableAgent() {
  static std::unique_ptr<TableAgent> agent = []() -> std::unique_ptr<TableAgent> {
    auto a = std::make_unique<TableAgent>();
    const std::string file = IfTableSnapshot();
    a->port = kxtest::FreeLoopbackPort();
    if (file.empty() || !a->mimic.Start({"-p" + std::to_string(a->port), file})) {
      gError = "mimic did not start";
      return nullptr;
    }
    a->mimic.StartDraining();
    a->agent = "127.0.0.1:" + std::to_string(a->port);
    if (!Answers(a->agent, ".1.3.6.1.2.1.2.2.1.1.1", 200)) {
      gError = "mimic does not answer";
      return nullptr;
    }
    return a;
  }();
  return agent.get();
}

double gRenderMs = 0, gSortMs = 0, gFillCpuS = 0, gRenderCpuMs = 0, gSortCpuMs = 0;

bool Prepared(benchmark::State &state) {
  if (!LoadModules() || !IfTableAgent()) {
    state.SkipWithError(gError.c_str());
    return false;
  }
  return true;
}

std::unique_ptr<TFormTableQuery> TableWindow() {
  auto w = std::make_unique<TFormTableQuery>(nullptr, TTableWindowServices{}, TTableWindowPreferences{});
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  w->resize(1000, 700);
  w->SetsRootOid("1.3.6.1.2.1.2.2");
  TAgentProfile &ap = w->AgentProfile();
  ap.sFAgentAddress = "127.0.0.1";
  ap.dwFAgentSnmpPort = static_cast<uint32_t>(IfTableAgent()->port);
  ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  ap.sFCommunity = "public";
  ap.bFUseGetBulk = true;
  ap.dwFMaxRepetitions = kMaxRepetitions;
  ap.dwFTimeout = 5;
  ap.dwFRetransmits = 1;
  return w;
}

bool Filled(TFormTableQuery &w) {
  return RunLoop([&] { return w.State() != TQS_WORKING; }, 180000) && w.State() == TQS_READY &&
         w.Grid().Rows().size() == kRows;
}

void BM_TableWindowFillsIfTable(benchmark::State &state) {
  if (!Prepared(state)) return;
  std::unique_ptr<TFormTableQuery> w = TableWindow();
  w->show();  // the first retrieval starts
  if (!Filled(*w)) {
    state.SkipWithError(("the first fill did not end: " + w->PanelText(4).toStdString()).c_str());
    return;
  }
  double cpu = 0;
  bool failed = false;
  kxbench::PairedRatio time("table window's ifTable fill beside snmpbulkwalk, time per varbind", "us", 1e6);
  kxbench::PairedRatio allCpu("table window's ifTable fill beside snmpbulkwalk, CPU per varbind", "us", 1e6);
  const bool compared = kxbench::ComparePerItem(
      state, time, allCpu,
      [&] {
        const double cpuStart = ThreadCpuSeconds();
        const kxbench::ItemRun run = kxbench::TimeOwnRun([&]() -> int64_t {
          w->SpeedButtonRefreshClick();
          if (Filled(*w)) return static_cast<int64_t>(kRows) * kColumns;
          failed = true;
          return -1;
        });
        cpu += ThreadCpuSeconds() - cpuStart;
        return run;
      },
      [] {
        return kxbench::NetSnmpBulkWalk(IfTableAgent()->agent, ".1.3.6.1.2.1.2.2",
                                        static_cast<int>(kMaxRepetitions));
      });
  if (failed) {
    state.SkipWithError(("the fill did not end: " + w->PanelText(4).toStdString()).c_str());
    return;
  }
  if (!compared) return;
  gFillCpuS = cpu / static_cast<double>(time.Pairs());
  state.counters["gui_thread_cpu_s"] = gFillCpuS;

  // The window thread's rendering of the walked records: the grid built
  // again from them (what the end of a walk does) and the list painted.
  // Wall time and the thread's CPU time (the machine may be loaded).
  QWidget *viewport = w->ListViewTable()->viewport();
  double worstRender = 0, worstRenderCpu = 0;
  for (int i = 0; i < 4; ++i) {
    const double cpuStart = ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    w->DisplayInstanceAsTextClick();
    viewport->repaint();
    worstRender = std::max(worstRender, Since(start) * 1000);
    worstRenderCpu = std::max(worstRenderCpu, (ThreadCpuSeconds() - cpuStart) * 1000);
  }
  gRenderMs = worstRender;
  gRenderCpuMs = worstRenderCpu;
  state.counters["render_ms"] = worstRender;
  state.counters["render_cpu_ms"] = worstRenderCpu;

  // A header click on ifDescr, then on ifInOctets, then on ifInOctets again.
  double worstSort = 0, worstSortCpu = 0;
  for (int column : {2, 10, 10}) {
    const double cpuStart = ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    w->ColumnClick(column);
    viewport->repaint();
    worstSort = std::max(worstSort, Since(start) * 1000);
    worstSortCpu = std::max(worstSortCpu, (ThreadCpuSeconds() - cpuStart) * 1000);
  }
  gSortMs = worstSort;
  gSortCpuMs = worstSortCpu;
  state.counters["sort_ms"] = worstSort;
  state.counters["sort_cpu_ms"] = worstSortCpu;
  w->close();
}

BENCHMARK(BM_TableWindowFillsIfTable)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kxbench::Pairs(5));

// ---- discovery -------------------------------------------------------------

struct DiscoveryAgents {
  Mimics mimics;
  int port = 0;
};

// The last number of agent i's address: 6, 14, ... 254.
int AgentHost(int i) {
  return 8 * i + 6;
}

DiscoveryAgents *ThirtyTwoAgents() {
  static std::unique_ptr<DiscoveryAgents> agents = []() -> std::unique_ptr<DiscoveryAgents> {
    auto a = std::make_unique<DiscoveryAgents>();
    a->port = kxtest::FreeLoopbackPort();
    for (int i = 0; i < kAgents; ++i)
      if (!a->mimics.Start({"-b127.0.0." + std::to_string(AgentHost(i)), "-p" + std::to_string(a->port)})) {
        gError = "mimic did not start";
        return nullptr;
      }
    a->mimics.StartDraining();
    for (int i = 0; i < kAgents; ++i)
      if (!Answers("127.0.0." + std::to_string(AgentHost(i)) + ":" + std::to_string(a->port),
                   ".1.3.6.1.2.1.1.3.0", 200)) {
        gError = "a mimic does not answer";
        return nullptr;
      }
    return a;
  }();
  return agents.get();
}

struct DiscoveryRun {
  double lastListed = 0;  // seconds from Start until the list showed every agent
  double runSeconds = 0;  // until the run ended
  double cpuSeconds = 0;  // the window thread's CPU time of the run
  size_t listed = 0;
};

// A discovery window shown and closed once before the first measured run:
// what the program does once (fonts, images, styles) is no run's cost.
void WarmUpDiscoveryWindow() {
  static const bool done = [] {
    TFormDiscover w;
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    (void)RunLoop([] { return false; }, 300, 10);
    w.close();
    return true;
  }();
  (void)done;
}

// One SNMPv2c run over 127.0.0.1-127.0.0.254 in a shown discovery window.
bool Discover(int port, size_t expected, DiscoveryRun *run) {
  WarmUpDiscoveryWindow();
  TFormDiscover w;
  w.setAttribute(Qt::WA_DeleteOnClose, false);
  w.show();
  TAgentProfile &ap = w.Engine().ap;
  ap.dwFAgentSnmpPort = static_cast<uint32_t>(port);
  ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  ap.sFCommunity = "public";
  ap.dwFTimeout = 1;
  ap.dwFRetransmits = 0;
  w.ComboBoxStartDiscover()->setEditText(QStringLiteral("127.0.0.1"));
  w.ComboBoxStopDiscover()->setEditText(QStringLiteral("127.0.0.254"));
  QAbstractItemModel *rows = w.ListView()->model();
  const double cpuStart = ThreadCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  w.SpeedButtonStartDiscoverClick();
  bool listed = expected == 0;
  const bool ended = RunLoop(
      [&] {
        if (!listed && static_cast<size_t>(rows->rowCount()) >= expected) {
          listed = true;
          run->lastListed = Since(start);
        }
        return listed && !w.Engine().Pending();
      },
      60000, 10);
  run->runSeconds = Since(start);
  run->cpuSeconds = ThreadCpuSeconds() - cpuStart;
  run->listed = w.Engine().DiscoverList().size();
  w.close();
  return ended && run->listed == expected;
}

double gNoAgentsCpuS = -1, gAgentsCpuS = 0, gPerAnswerMs = 0, gLastListedS = 0;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// Each iteration runs the discovery twice, back to back: on a port where
// nobody listens (every probe goes out, none is answered) and on the
// agents' port. The machine's load changes slowly, so it weighs on both runs
// of a pair alike; the median of the pairs' differences is the answers' cost.
void BM_DiscoveryOf32Mimics(benchmark::State &state) {
  DiscoveryAgents *agents = ThirtyTwoAgents();
  if (!agents) {
    state.SkipWithError(gError.c_str());
    return;
  }
  const int silentPort = kxtest::FreeLoopbackPort();
  std::vector<double> silent, answered, difference;
  double worstLast = 0;
  for (auto _ : state) {
    DiscoveryRun quiet, run;
    if (!Discover(silentPort, 0, &quiet)) {
      state.SkipWithError("the run without answers did not end");
      return;
    }
    if (!Discover(agents->port, kAgents, &run)) {
      state.SkipWithError(("listed " + std::to_string(run.listed) + " of 32").c_str());
      return;
    }
    silent.push_back(quiet.cpuSeconds);
    answered.push_back(run.cpuSeconds);
    difference.push_back(run.cpuSeconds - quiet.cpuSeconds);
    worstLast = std::max(worstLast, run.lastListed);
    state.counters["run_s"] = run.runSeconds;
  }
  gNoAgentsCpuS = Median(silent);
  gAgentsCpuS = Median(answered);
  gPerAnswerMs = std::max(0.0, Median(difference)) * 1000 / kAgents;
  gLastListedS = worstLast;
  state.counters["last_listed_s"] = worstLast;
  state.counters["aim_s"] = 254.0 / 50 + 1;
  state.counters["gui_cpu_ms"] = gAgentsCpuS * 1000;
  state.counters["gui_cpu_ms_no_answers"] = gNoAgentsCpuS * 1000;
  state.counters["gui_cpu_ms_per_answer"] = gPerAnswerMs;
  agents->mimics.StopAll();
}

BENCHMARK(BM_DiscoveryOf32Mimics)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  QTemporaryDir folder;
  gRoot = folder.path().toStdString();
  kxbench::UseOwnFolders(folder.path().toStdString());
  kx::qt::MessagePump pump;
  kxbench::EngineThreadScope engine;
  InitGlobalParameters();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  kxbench::PrintSummary();
  if (gFillCpuS > 0)
    std::printf(
        "ifTable of %u rows (aim: the fill's time ratio 2 or less): window-thread CPU %.2f s a fill; "
        "rendering "
        "%.0f ms at worst, %.0f ms of CPU (aim: under 500 ms); header-click sort %.0f ms at worst, %.0f ms "
        "of "
        "CPU (aim: under 200 ms)\n",
        kRows, gFillCpuS, gRenderMs, gRenderCpuMs, gSortMs, gSortCpuMs);
  if (gLastListedS > 0)
    std::printf(
        "discovery of %d agents in 254 addresses: the last listed %.2f s after Start (aim: %.2f s); "
        "window-thread CPU %.1f ms a run (%.1f ms without answers), %.3f ms an answer (aim: under 1 ms; "
        "medians of "
        "pairs)\n",
        kAgents, gLastListedS, 254.0 / 50 + 1, gAgentsCpuS * 1000, gNoAgentsCpuS * 1000, gPerAnswerMs);
  benchmark::Shutdown();
  return 0;
}
