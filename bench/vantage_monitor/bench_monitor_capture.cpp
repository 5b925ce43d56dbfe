// The packet monitor under load: a query on the window thread runs a bounded
// GetNext loop against mimic (50,000 requests, 100,000 captured packets)
// while the monitor window is open, recording, with a live search active.
// Reported, with the limits each must stay under:
//   lost          packets not in the window's hook (rows = messages sent and received), 0
//   refresh_max_ms  the longest 1 s refresh of the window, 20 ms
//   stall_max_ms    the longest delay of a 10 ms timer on the window thread, 100 ms
//   search_ms       a new live search over all packets, 1000 ms
//   select_max_ms   the longest selection of a packet (hex dump, decode and paint), 10 ms
// Each refresh is also taken apart: the filtering of the second's new
// packets, the list's rows, the status bar, and the paint of what it
// changed (done at once after the refresh); medians and maxima of each, with the
// new packets per refresh, tell the refresh's work from the machine's noise.
//
// BM_MonitorLiveSearchFilter: the live search's test of one packet, over
// captured GetNext requests and responses, without the network.
// BM_MonitorSelectPacket: selecting a packet, with and without a live search.
//
//   bench_monitor_capture [benchmark flags]   (mimic and libsieve.so beside this program)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStyleFactory>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "common/StaticTypes.h"
#include "kxqt/MessagePump.h"
#include "monitor/FormMonitor.h"
#include "query/AgentProfile.h"
#include "query/SnmpQuery.h"
#include "quill/quill.h"
#include "testsupport/ber_builder.h"
#include "testsupport/peers.h"
#include "vantagecontrols/ButtonedEdit.h"

extern char **environ;

namespace {

constexpr int kRequests = 50000;

// mimic from beside this program, on a free loopback port.
class Mimic {
 public:
  bool Start() {
    port_ = kxtest::FreeLoopbackPort();
    const std::string path =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "mimic").string();
    std::vector<std::string> args = {path, "-p" + std::to_string(port_), "-u3600"};
    std::vector<char *> argv;
    for (auto &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    input_ = fds[1];
    if (rc != 0) return false;
    for (int i = 0; i < 100; ++i) {
      if (kxtest::RunCommand({"snmpget", "-v2c", "-c", "public", "-r0", "-t0.2",
                              "127.0.0.1:" + std::to_string(port_), ".1.3.6.1.2.1.1.1.0"},
                             2000) == 0)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  ~Mimic() {
    if (input_ >= 0) close(input_);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  int Port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int port_ = 0;
};

void RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// The median and the largest of a run's samples.
struct TSpread {
  double median = 0, max = 0;
};
TSpread Spread(std::vector<double> v) {
  if (v.empty()) return {};
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v.back()};
}

void BM_MonitorCapture(benchmark::State &state) {
  Mimic mimic;
  if (!mimic.Start()) {
    state.SkipWithError("mimic did not start");
    return;
  }
  for (auto _ : state) {
    TMonitorHookSetup setup = CreateOwnedMonitorHook(true);
    if (!setup.created) {
      state.SkipWithError("no monitor hook");
      return;
    }
    TFormMonitor window;
    window.MonitorHook = setup.hook.get();
    window.show();
    window.TimerUpdate->stop();  // refreshed below, timed
    window.SearchEdit->setText("Response");
    (void)window.LiveSearch()->RestartSearchNoDelay();

    double refreshMax = 0, stallMax = 0;
    QElapsedTimer probeClock;
    probeClock.start();
    qint64 lastProbe = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
      const qint64 now = probeClock.elapsed();
      stallMax = std::max(stallMax, static_cast<double>(now - lastProbe - 10));
      lastProbe = now;
    });
    probe.start(10);
    // Per refresh: the whole, its parts, the paint after it, the new packets.
    std::vector<double> totals, filters, rows, statuses, paints, arrivals;
    QTimer refresh;
    QObject::connect(&refresh, &QTimer::timeout, [&] {
      QElapsedTimer t;
      t.start();
      window.TimerUpdateTimer();
      const double total = t.nsecsElapsed() / 1e6;
      refreshMax = std::max(refreshMax, total);
      // The paint of what the refresh changed, at once rather than later in
      // the loop.
      t.restart();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
      paints.push_back(t.nsecsElapsed() / 1e6);
      const TMonitorRefreshTimes &parts = window.LastRefreshTimes();
      totals.push_back(total);
      filters.push_back(parts.filterMs);
      rows.push_back(parts.rowsMs);
      statuses.push_back(parts.statusMs);
      arrivals.push_back(parts.newPackets);
    });
    refresh.start(1000);

    TSnmpQuery q(nullptr);
    TAgentProfile ap;
    ap.dwFAgentSnmpPort = static_cast<uint32_t>(mimic.Port());
    ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
    ap.bFUseGetBulk = false;
    ap.dwFTimeout = 2;
    ap.dwFRetransmits = 1;
    q.SetAgentProfileData(ap);
    q.MonitorHook = setup.hook.get();
    if (!q.SnmpInitConnection()) {
      state.SkipWithError("no session");
      return;
    }
    std::vector<smiUINT32> start = {1, 3, 6, 1, 2, 1, 1, 1, 0};
    smiOID oid{static_cast<smiUINT32>(start.size()), start.data()};
    smiVALUE null{};
    null.syntax = SNMP_SYNTAX_NULL;
    q.AddBinding(oid, null);
    int sent = 1;
    bool done = false, failed = false;
    q.FOnSnmpSuccess = [&](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT, HSNMP_PDU,
                           HSNMP_VBL) {
      if (sent >= kRequests) {
        done = true;
        return;
      }
      ++sent;
      s->ClearBindings();
      s->AddBinding(oid, null);
      if (!s->DoQuery(false, false)) failed = done = true;
    };
    q.FOnSnmpTimeout = [&](TSnmpQuery *) { failed = done = true; };
    q.FOnSnmpError = [&](TSnmpQuery *) { failed = done = true; };
    if (!q.DoQuery(false, false)) failed = done = true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    while (!done && std::chrono::steady_clock::now() < end) RunFor(50);
    // Let the last packets reach the hook and the window.
    for (int i = 0; i < 20 && setup.hook->GetDataCount() < 2 * sent; ++i) RunFor(100);
    window.TimerUpdateTimer();
    refresh.stop();
    probe.stop();
    if (failed) {
      state.SkipWithError("the GetNext loop failed");
      return;
    }
    const int lost = 2 * sent - setup.hook->GetDataCount();

    QElapsedTimer search;
    search.start();
    window.SearchEdit->setText("GetNext");
    (void)window.LiveSearch()->RestartSearchNoDelay();
    const double searchMs = search.nsecsElapsed() / 1e6;

    double selectMax = 0;
    std::vector<double> selections;
    for (int row = 0; row < 200; ++row) {
      QElapsedTimer t;
      t.start();
      window.SelectRow(row * (window.RowCount() / 200));
      QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);  // and its paint
      selections.push_back(t.nsecsElapsed() / 1e6);
      selectMax = std::max(selectMax, selections.back());
    }
    state.counters["packets"] = setup.hook->GetDataCount();
    state.counters["lost"] = lost;
    state.counters["refresh_max_ms"] = refreshMax;
    state.counters["stall_max_ms"] = stallMax;
    state.counters["search_ms"] = searchMs;
    state.counters["select_max_ms"] = selectMax;
    state.counters["select_median_ms"] = Spread(selections).median;
    const struct {
      const char *name;
      std::vector<double> &samples;
    } parts[] = {{"refresh", totals},  {"filter", filters}, {"rows", rows},
                 {"status", statuses}, {"paint", paints},   {"new_packets", arrivals}};
    for (const auto &part : parts) {
      const TSpread spread = Spread(part.samples);
      const std::string unit = part.samples.data() == arrivals.data() ? "" : "_ms";
      state.counters[std::string(part.name) + "_median" + unit] = spread.median;
      if (part.samples.data() != totals.data())
        state.counters[std::string(part.name) + "_max" + unit] = spread.max;
    }
    for (size_t i = 0; i < totals.size(); ++i)
      std::fprintf(stderr,
                   "refresh %2zu: %6.0f packets  total %6.2f  filter %6.2f  rows %5.2f  status %5.2f  paint "
                   "%6.2f ms\n",
                   i, arrivals[i], totals[i], filters[i], rows[i], statuses[i], paints[i]);
    if (lost != 0 || refreshMax >= 20 || stallMax > 100 || searchMs >= 1000 || selectMax >= 10)
      std::fprintf(stderr, "bench_monitor_capture: a limit was passed\n");
  }
}

BENCHMARK(BM_MonitorCapture)->Unit(benchmark::kSecond)->Iterations(1);

// A GetNext request or its response as the capture loop stores them.
std::unique_ptr<TMonitorHookData> WalkPacket(int number) {
  const bool response = number % 2 != 0;
  auto p = std::make_unique<TMonitorHookData>();
  p->nFSnmpProtocolVersion = 2;
  p->nFSnmpPacketType = response ? 162 : 161;
  p->nFDirection = response ? 2 : 1;
  p->nFTlType = 1;
  p->nFTlDomain = 1;
  p->dwFRequestId = static_cast<uint32_t>(1000 + number / 2);
  p->dwFDateTime = 1700000000u + static_cast<uint32_t>(number / 8000);
  p->nFReserved1 = 0x400 | (number / 8 % 1000);
  p->nFSourcePort = response ? 161 : 40000;
  p->nFDestPort = response ? 40000 : 161;
  const auto text = [](const char *s) { return kxber::Bytes(s, s + std::strlen(s)); };
  TMonitorHookData::AssignOctets(p->pFSourceAddress, text("127.0.0.1"));
  TMonitorHookData::AssignOctets(p->pFDestAddress, text("127.0.0.1"));
  TMonitorHookData::AssignOctets(p->pFCommunity, text("public"));
  TMonitorHookData::AssignOctets(
      p->pFPacket,
      kxber::CommunityMessage(
          1, "public", static_cast<uint8_t>(p->nFSnmpPacketType), 1000 + number / 2,
          {kxber::VarBind("1.3.6.1.2.1.1.1.0", response ? kxber::Str("Linux agent") : kxber::Null())}));
  return p;
}

// The live search's test of each packet: "Response" over every column
// (half the packets match at the Type column, half are searched through).
// Arg 0: as the window tests them. Arg 1: for comparison, every column's
// text made, converted and compared one by one, as a plain loop over
// MonitorHookDataToString and CompareString would.
void BM_MonitorLiveSearchFilter(benchmark::State &state) {
  constexpr int kPackets = 8000;
  TMonitorHook hook;
  for (int i = 0; i < kPackets; ++i) (void)hook.AddDataDescriptor(WalkPacket(i));
  TFormMonitor window;
  window.MonitorHook = &hook;
  TMonitorHookSearchFilter filter;
  filter.columns.fill(true);
  const QString pattern = "response";
  const TLiveSearchMatcher matcher(pattern, false, false);
  const auto plain = [&](int index) {
    TMonitorColumnTexts texts;
    (void)MonitorHookDataToString(*hook.GetDataDescriptor(index), texts);
    texts[mcNo] = std::to_string(index + 1);
    for (const std::string &text : texts)
      if (TLiveSearch::CompareString(pattern, QString::fromStdString(text), false, false)) return true;
    return false;
  };
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (int i = 0; i < kPackets; ++i)
      hits += (state.range(0) ? plain(i) : window.Filter(i, matcher, filter)) ? 1 : 0;
  }
  state.counters["hits"] = hits;
  state.counters["time_per_packet"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kPackets,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MonitorLiveSearchFilter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Selecting a packet: its hex dump and its decoded lines (the paint follows
// in the event loop). Args: packets, a live search active.
void BM_MonitorSelectPacket(benchmark::State &state) {
  const int kPackets = static_cast<int>(state.range(0));
  if (!LoadProtocolDecoder()) {
    state.SkipWithError("no decoder");
    return;
  }
  TMonitorHook hook;
  for (int i = 0; i < kPackets; ++i) (void)hook.AddDataDescriptor(WalkPacket(i));
  TFormMonitor window;
  window.MonitorHook = &hook;
  window.show();
  if (state.range(1)) {
    window.SearchEdit->setText("GetNext");
    (void)window.LiveSearch()->RestartSearchNoDelay();
  }
  int row = 0;
  for (auto _ : state) {
    window.SelectRow(row);
    row = (row + 37) % window.RowCount();
  }
  state.counters["decoded_lines"] = static_cast<double>(window.DecodedLines().size());
  (void)UnloadProtocolDecoder();
}
BENCHMARK(BM_MonitorSelectPacket)
    ->Args({2000, 0})
    ->Args({20000, 1})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  kx::qt::MessagePump pump;
  SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr);
  QuillInit();
  InitGlobalParameters();
  SnmpQueryUnitInit();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SnmpQueryUnitDone();
  QuillCleanup();
  SnmpCleanup();
  return 0;
}
