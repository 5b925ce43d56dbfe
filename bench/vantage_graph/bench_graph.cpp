// The performance graph under load, and the capture files at size.
//
// BM_GraphPolling200Series: a graph window polls 200 series (sysUpTime.0 and
// the interface counters of mimic's sample) every second. Reported, with
// the limits each must stay under:
//   up_ms          from adding the series until every one is PS_UP, 3000 ms
//   tick_max_ms    the longest sampling tick on the window thread (the tick
//                  itself and the repaint of chart and legend it causes), 20 ms
//   tick_median_ms the median of the same
// BM_CaptureFiles100k: 100,000 packets of a Get/Response exchange saved as
// ".vtmx" and loaded back. Reported: save_ms and load_ms, each under 10,000.
// BM_CaptureLoad2k: 2,000 of those packets loaded from ".vtmx" five times,
// the load only (load_ms), small enough to count its instructions:
//   valgrind --tool=callgrind --toggle-collect='LoadMonitorXml*' bench_graph --benchmark_filter=CaptureLoad2k
//
//   bench_graph [benchmark flags]   (mimic beside this program)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "bench_support.h"
#include "graph/GraphLineDescriptor.h"
#include "graphgui/GraphForm.h"
#include "kxqt/MessagePump.h"
#include "kxqt/OwnerDataList.h"
#include "monitor/CaptureFiles.h"
#include "platform/process.h"
#include "query/AgentProfile.h"
#include "quill/quill.h"
#include "vantagecontrols/KxDynChart3.h"

namespace {

constexpr int kSeries = 200;
constexpr int kTicks = 10;
constexpr int kPackets = 100000;

void RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Folders of the benchmark's own, Quill and the message pump, once.
void Start() {
  static QTemporaryDir folders;
  static bool started = false;
  if (started) return;
  started = true;
  kxbench::UseOwnFolders(folders.path().toStdString());
  (void)QuillInit();
  static kx::qt::MessagePump *pump = new kx::qt::MessagePump();
  (void)pump;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BM_GraphPolling200Series(benchmark::State &state) {
  Start();
  kx::Process mimic;
  const int port = kxbench::StartMimic(mimic);
  if (port == 0) {
    state.SkipWithError("mimic did not start");
    return;
  }
  std::vector<double> ups, ticks;
  for (auto _ : state) {
    TGraphForm window;
    window.resize(900, 600);
    window.AgentProfile().SetsAgentAddress("127.0.0.1");
    window.AgentProfile().SetdwAgentSnmpPort(static_cast<uint32_t>(port));
    window.AgentProfile().SetdwSnmpProtocolVersion(SPV_SNMPv2c);
    window.AgentProfile().SetsCommunity("public");
    window.EditPollingInterval->setText("1");
    window.EditPollingIntervalExit();
    if (!window.CheckBoxPoll->isChecked()) window.CheckBoxPoll->click();
    window.show();
    // The window's timer is replaced by one that times each tick.
    window.Timer1->stop();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kSeries; ++i) {
      auto gld = std::make_unique<TGraphLineDescriptor>();
      (void)gld->ap->Copy(window.AgentProfile());
      gld->nColor = static_cast<COLORREF>(0x010203 * (i + 1));
      gld->nWidth = 1;
      gld->nNormalize = i % 2 ? GPS_NORM_DELTA_DIV_SECOND : GPS_NORM_NONE;
      // sysUpTime.0 and ifInOctets/ifOutOctets of the sample's interfaces.
      gld->sObject = i % 3 == 0 ? "1.3.6.1.2.1.1.3" : (i % 3 == 1 ? "1.3.6.1.2.1.2.2.1.10" : "1.3.6.1.2.1.2.2.1.16");
      gld->sIndex = i % 3 == 0 ? "0" : std::to_string(1 + i % 2);
      gld->sGraphLineTitle = "127.0.0.1:series." + std::to_string(i);
      if (!window.ApplyChangesLoad(std::move(gld))) {
        state.SkipWithError("the chart refused a series");
        return;
      }
    }
    auto allUp = [&] {
      return std::all_of(window.LegendList().begin(), window.LegendList().end(),
                         [](const TGraphLineDescriptor *g) { return g->PollingState() == PS_UP; });
    };
    while (!allUp() && clock.elapsed() < 15000) RunFor(5);
    if (!allUp()) {
      state.SkipWithError("not every series came up");
      return;
    }
    ups.push_back(static_cast<double>(clock.elapsed()));
    // One tick a second, each timed with the repaint it causes.
    for (int t = 0; t < kTicks; ++t) {
      RunFor(1000);
      QElapsedTimer tick;
      tick.start();
      window.Timer1Timer();
      window.Chart2->repaint();
      window.ListViewLegend->viewport()->repaint();
      ticks.push_back(tick.nsecsElapsed() / 1e6);
    }
    window.MarkModified(false);
    window.close();
  }
  state.counters["up_ms"] = Median(ups);
  state.counters["up_max_ms"] = *std::max_element(ups.begin(), ups.end());
  state.counters["tick_median_ms"] = Median(ticks);
  state.counters["tick_max_ms"] = *std::max_element(ticks.begin(), ticks.end());
}
BENCHMARK(BM_GraphPolling200Series)->Unit(benchmark::kMillisecond)->Iterations(3);

std::vector<uint8_t> Bytes(const char *text) {
  return {text, text + std::char_traits<char>::length(text)};
}

// A GetRequest of sysUpTime.0 or its response, as the engine records them.
std::unique_ptr<TMonitorHookData> Packet(int i) {
  static const std::vector<uint8_t> request = {0x30, 0x29, 0x02, 0x01, 0x01, 0x04, 0x06, 'p',  'u',  'b',  'l',
                                               'i',  'c',  0xa0, 0x1c, 0x02, 0x04, 0x12, 0x34, 0x56, 0x78, 0x02,
                                               0x01, 0x00, 0x02, 0x01, 0x00, 0x30, 0x0e, 0x30, 0x0c, 0x06, 0x08,
                                               0x2b, 0x06, 0x01, 0x02, 0x01, 0x01, 0x03, 0x00, 0x05, 0x00};
  static const std::vector<uint8_t> response = {
      0x30, 0x2d, 0x02, 0x01, 0x01, 0x04, 0x06, 'p',  'u',  'b',  'l',  'i',  'c',  0xa2, 0x20, 0x02,
      0x04, 0x12, 0x34, 0x56, 0x78, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x30, 0x12, 0x30, 0x10, 0x06,
      0x08, 0x2b, 0x06, 0x01, 0x02, 0x01, 0x01, 0x03, 0x00, 0x43, 0x04, 0x01, 0x02, 0x03, 0x04};
  const bool sent = i % 2 == 0;
  auto p = std::make_unique<TMonitorHookData>();
  p->dwFDateTime = 1765000000u + static_cast<uint32_t>(i / 100);
  p->nFReserved1 = (i % 1000) + kMonitorMillisecondsValid;
  TMonitorHookData::AssignOctets(p->pFPacket, sent ? request : response);
  TMonitorHookData::AssignOctets(p->pFCommunity, Bytes("public"));
  TMonitorHookData::AssignOctets(p->pFDestAddress, Bytes("127.0.0.1"));
  TMonitorHookData::AssignOctets(p->pFSourceAddress, Bytes("127.0.0.1"));
  p->nFDirection = sent ? kMonitorDirectionSent : kMonitorDirectionReceived;
  p->nFSnmpProtocolVersion = 2;
  p->nFSnmpPacketType = sent ? 160 : 162;
  p->nFTlType = 1;
  p->nFDestPort = sent ? 161 : 40000;
  p->nFSourcePort = sent ? 40000 : 161;
  p->dwFRequestId = static_cast<uint32_t>(i / 2 + 1);
  return p;
}

void BM_CaptureFiles100k(benchmark::State &state) {
  Start();
  TMonitorHook hook;
  for (int i = 0; i < kPackets; ++i) (void)hook.AddDataDescriptor(Packet(i));
  QTemporaryDir folder;
  const std::string path = (folder.path() + "/capture.vtmx").toStdString();
  std::vector<double> saves, loads;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    if (!SaveMonitorXml(hook, path)) {
      state.SkipWithError("the save failed");
      return;
    }
    saves.push_back(clock.nsecsElapsed() / 1e6);
    TMonitorHook loaded;
    int messages = 0;
    clock.restart();
    if (!LoadMonitorXml(loaded, path, [&](const std::string &) { ++messages; })) {
      state.SkipWithError("the load failed");
      return;
    }
    loads.push_back(clock.nsecsElapsed() / 1e6);
    if (loaded.GetDataCount() != kPackets || messages != 0) {
      state.SkipWithError("the load lost packets");
      return;
    }
  }
  state.counters["save_ms"] = Median(saves);
  state.counters["load_ms"] = Median(loads);
  state.counters["save_max_ms"] = *std::max_element(saves.begin(), saves.end());
  state.counters["load_max_ms"] = *std::max_element(loads.begin(), loads.end());
}
BENCHMARK(BM_CaptureFiles100k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CaptureLoad2k(benchmark::State &state) {
  constexpr int kSmall = 2000;
  Start();
  TMonitorHook hook;
  for (int i = 0; i < kSmall; ++i) (void)hook.AddDataDescriptor(Packet(i));
  QTemporaryDir folder;
  const std::string path = (folder.path() + "/capture.vtmx").toStdString();
  if (!SaveMonitorXml(hook, path)) {
    state.SkipWithError("the save failed");
    return;
  }
  std::vector<double> loads;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    TMonitorHook loaded;
    if (!LoadMonitorXml(loaded, path, [](const std::string &) {}) || loaded.GetDataCount() != kSmall) {
      state.SkipWithError("the load failed");
      return;
    }
    loads.push_back(clock.nsecsElapsed() / 1e6);
  }
  state.counters["load_ms"] = Median(loads);
}
BENCHMARK(BM_CaptureLoad2k)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
