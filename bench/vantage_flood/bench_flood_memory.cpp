// Memory under floods on loopback: each case runs in a process of its own
// and prints the resident memory before the flood, the peak while it lasts
// and the figure after it, so that a change that lets a flood keep memory
// shows at once.
//   mimic-getbulk      15 s of GetBulks (max-repetitions 2^31-1, 1,000
//                      repeaters of 1.3.6.1, some 9 KB each) from one socket
//                      at mimic; "after" is 10 s after the flood's end
//   answers-pending    20 s of Responses with made-up request identifiers at
//                      the main window's query session while its walk waits
//   answers-no-request the same at that port after the walk was aborted
//   endless-walk       the main window's walk of an agent that never runs
//                      out of objects, with the preferences' line limit
//   console-traps      150,000 SNMPv2c traps in 20 s through the trap service
//                      to the notification console, with its row limit
// The aims: mimic back within twice its idle figure within 10 s, the answers
// within 10 % of "before" in both cases, the walk stopped at its limit and
// "after" no higher than the peak.
//
//   bench_flood_memory [CASE]   (mimic and beacon beside this program)
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "bench_window.h"
#include "common/StaticTypes.h"
#include "conduit/conduit.h"
#include "flood_case.h"
#include "kxqt/Commands.h"
#include "main/Vantage.h"
#include "platform/process.h"
#include "preferences/PreferencesDlg.h"
#include "query/AgentProfile.h"
#include "quill/quill.h"
#include "testsupport/ber_builder.h"
#include "testsupport/endless_agent.h"
#include "testsupport/peers.h"
#include "testsupport/resident.h"
#include "testsupport/udp_socket.h"

namespace {

using Clock = std::chrono::steady_clock;
using kxber::Bytes;

using floodbench::Report;
using floodbench::SampleWhile;
using kxtest::ResidentKiB;

// ---- mimic ----

Bytes WideGetBulk() {
  Bytes bindings;
  const Bytes one = kxber::VarBind("1.3.6.1", kxber::Null());
  for (int i = 0; i < 1000; ++i) bindings.insert(bindings.end(), one.begin(), one.end());
  return kxber::Seq({kxber::Int(1), kxber::Str("public"),
                     kxber::Tlv(0xA5, kxber::Cat({kxber::Int(1), kxber::Int(0), kxber::Int(INT32_MAX),
                                                  kxber::Tlv(0x30, bindings)}))});
}

int MimicGetBulk() {
  kx::Process mimic;
  const int port = kxbench::StartMimic(mimic);
  if (port == 0) {
    std::printf("mimic-getbulk: mimic did not start\n");
    return 1;
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const pid_t pid = mimic.Pid();
  const long before = ResidentKiB(pid);
  kxtest::LoopbackUdpSocket sender;
  const Bytes bulk = WideGetBulk();
  const Clock::time_point end = Clock::now() + std::chrono::seconds(15);
  const long peak = SampleWhile(pid, [&] {
    (void)sender.SendTo(bulk, static_cast<uint16_t>(port));
    return Clock::now() < end;
  });
  // When it is back within twice its idle figure, and where it is after 10 s.
  const Clock::time_point flooded = Clock::now();
  double backAfter = -1;
  long after = ResidentKiB(pid);
  while (Clock::now() - flooded < std::chrono::seconds(10)) {
    after = ResidentKiB(pid);
    if (backAfter < 0 && after <= 2 * before)
      backAfter = std::chrono::duration<double>(Clock::now() - flooded).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  char note[128] = "NOT within 2x idle 10 s after the flood";
  if (backAfter >= 0) std::snprintf(note, sizeof note, "within 2x idle %.1f s after the flood", backAfter);
  Report("mimic-getbulk", before, peak, after, note);
  mimic.Kill(SIGKILL);
  (void)mimic.Wait(5000);
  return 0;
}

// ---- the main window ----

// Runs the Qt loop for ms, or until done.
void RunLoop(
    int ms, const std::function<bool()> &done = [] { return false; }) {
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
  while (!done() && Clock::now() < end) {
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::WaitForMoreEvents);
  }
}

// The main window contacting the agent (SNMPv2c, 30 s time-out, no retry).
struct Program {
  kxbench::WindowProgram program;
  explicit Program(int agentPort) {
    TZormVT32 *window = program.Window();
    if (!window) return;
    TZormVT32 &w = *window;
    w.AgentBox()->setEditText(QStringLiteral("127.0.0.1"));
    TAgentProfile &ap = w.AgentProfile();
    ap.dwFAgentSnmpPort = static_cast<uint32_t>(agentPort);
    ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
    ap.dwFTimeout = 30;
    ap.dwFRetransmits = 0;
    (void)w.InsertTreePath({{"iso", 1}, {"org", 3}, {"dod", 6}, {"internet", 1}});
    (void)w.Commands().Execute(cmActionContact);
    RunLoop(20000, [&] { return w.VantageState() != VTS_CONTACTING; });
  }
  TZormVT32 *Window() const { return program.Window(); }
};

int MadeUpAnswers(bool pending) {
  kxtest::EndlessAgent agent;
  Program p(agent.Port());
  TZormVT32 *w = p.Window();
  if (!w || w->VantageState() == VTS_CONTACTING) {
    std::printf("answers: the main window did not start\n");
    return 1;
  }
  agent.silent = true;
  const int requests = agent.Requests();
  w->Commands().Update();
  (void)w->Commands().Execute(cmActionWalk);
  RunLoop(10000, [&] { return agent.Requests() > requests; });
  const int port = agent.LastRequesterPort();
  if (!pending) {
    (void)w->Commands().Execute(cmActionAbort);
    RunLoop(500);
  }
  const pid_t self = getpid();
  RunLoop(1000);
  const long before = ResidentKiB(self);
  kxtest::LoopbackUdpSocket sender;
  std::mt19937 random(3);
  int sent = 0;
  const Clock::time_point end = Clock::now() + std::chrono::seconds(20);
  const long peak = SampleWhile(self, [&] {
    for (int i = 0; i < 200; ++i) {
      const Bytes answer =
          kxber::CommunityMessage(1, "public", 0xA2, static_cast<int64_t>(random() & 0x7FFFFFFF),
                                  {kxber::VarBind("1.3.6.1.2.1.1.1.0", kxber::Str("made up"))});
      if (sender.SendTo(answer, static_cast<uint16_t>(port))) ++sent;
    }
    RunLoop(1);
    return Clock::now() < end;
  });
  RunLoop(2000);
  const long after = ResidentKiB(self);
  char note[160];
  std::snprintf(note, sizeof note, "%d answers sent, %+.1f %% after against before", sent,
                100.0 * (after - before) / std::max(before, 1L));
  Report(pending ? "answers-pending" : "answers-no-request", before, peak, after, note);
  if (pending) (void)w->Commands().Execute(cmActionAbort);
  return 0;
}

int EndlessWalk() {
  kxtest::EndlessAgent agent;
  Program p(agent.Port());
  TZormVT32 *w = p.Window();
  if (!w || w->VantageState() == VTS_CONTACTING) {
    std::printf("endless-walk: the main window did not start\n");
    return 1;
  }
  const pid_t self = getpid();
  RunLoop(1000);
  const long before = ResidentKiB(self);
  const Clock::time_point start = Clock::now();
  w->Commands().Update();
  (void)w->Commands().Execute(cmActionWalk);
  const long peak = SampleWhile(self, [&] {
    RunLoop(5);
    return w->VantageState() == VTS_BROWSING && Clock::now() - start < std::chrono::seconds(300);
  });
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const bool stopped = w->ResultsText().find("***** WALK STOPPED") != std::string::npos;
  RunLoop(2000);
  char note[200];
  std::snprintf(note, sizeof note, "%s after %.1f s, %d objects, limit %d lines",
                stopped ? "stopped at the limit" : "NOT stopped", seconds, agent.Answered(),
                w->Preferences().nQueryResultsMaxLines());
  Report("endless-walk", before, peak, ResidentKiB(self), note);
  return stopped ? 0 : 1;
}

int RunCase(const std::string &name, int argc, char **argv) {
  if (name == "mimic-getbulk") return MimicGetBulk();
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  if (name == "answers-pending") return MadeUpAnswers(true);
  if (name == "answers-no-request") return MadeUpAnswers(false);
  if (name == "endless-walk") return EndlessWalk();
  if (name == "console-traps") return floodbench::ConsoleTraps();
  std::fprintf(stderr, "unknown case %s\n", name.c_str());
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc > 1) return RunCase(argv[1], argc, argv);
  std::printf("%-20s %10s %10s %10s   %s\n", "case", "before MiB", "peak MiB", "after MiB", "");
  std::fflush(stdout);
  int failed = 0;
  for (const char *name :
       {"mimic-getbulk", "answers-pending", "answers-no-request", "endless-walk", "console-traps"}) {
    kx::Process child;
    kx::ProcessOptions options;
    if (!child.Start("/proc/self/exe", {name}, options) || !child.Wait(600000)) {
      std::printf("%-20s did not run\n", name);
      ++failed;
    }
  }
  return failed == 0 ? 0 : 1;
}
