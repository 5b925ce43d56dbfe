// What the main window keeps under a hostile agent, offscreen on fresh
// folders: a walk of an agent that never runs out of objects ends at the
// results pane's line limit the user set, and answers that no request asked
// for reach neither the pane nor the trace.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <QTest>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "main/ResultsView.h"
#include "monitor/MonitorHook.h"
#include "preferences/PreferencesDlg.h"
#include "testsupport/ber_builder.h"
#include "testsupport/endless_agent.h"
#include "testsupport/udp_socket.h"
#include "window_support.h"

namespace {

using namespace wintest;
using kxtest::EndlessAgent;

size_t Lines(const std::string &text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

class MainWindowLimitsTest : public ::testing::Test {
 protected:
  kxtest::TempEnvironment env_;
};

TEST_F(MainWindowLimitsTest, AnEndlessWalkStopsAtTheLineLimitTheUserSet) {
  EndlessAgent agent;
  ASSERT_TRUE(agent.Listening());
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  struct Row {
    const char *name;
    bool bulk;
    int32_t limit;
  };
  for (const Row &r :
       {Row{"getnext", false, 1000}, Row{"getnext", false, 2500}, Row{"getbulk", true, 1500}}) {
    SCOPED_TRACE(std::string(r.name) + " " + std::to_string(r.limit));
    UseAgent(w, "127.0.0.1", agent.Port(), SPV_SNMPv2c);
    w.AgentProfile().bFUseGetBulk = r.bulk;
    w.AgentProfile().dwFMaxRepetitions = 10;
    // No retransmission on a slow machine: a repeated request answered after
    // the walk stopped would count as one asked afterwards.
    w.AgentProfile().dwFRetransmits = 0;
    w.AgentProfile().dwFTimeout = 30;
    ASSERT_TRUE(Contact(w));
    w.Preferences().SetnQueryResultsMaxLines(r.limit);
    w.ClearQueryResults();
    w.InsertTreePath(kSystemPath);
    ASSERT_TRUE(Walk(w));
    const std::string text = w.ResultsText();
    EXPECT_EQ(w.VantageState(), VTS_FINISH_BROWSING);
    EXPECT_TRUE(Contains(text, "***** WALK STOPPED: the Query results reached their limit of " +
                                   std::to_string(r.limit) + " lines (Preferences, Query Results) *****"))
        << text.substr(text.size() - std::min<size_t>(text.size(), 2000));
    EXPECT_EQ(text.substr(text.size() - 32), "***** SNMP QUERY FINISHED *****\n");
    // The pane keeps no more than the limit, the walk's banner and first
    // result among them, and the walk wrote about as many.
    EXPECT_TRUE(Contains(text, "***** SNMP QUERY STARTED *****")) << text.substr(0, 400);
    EXPECT_TRUE(Contains(text, "\n1: ")) << text.substr(0, 400);
    EXPECT_LE(Lines(text), static_cast<size_t>(r.limit));
    EXPECT_GE(Lines(text), static_cast<size_t>(r.limit) * 9 / 10);
    // Nothing more is asked once the walk stopped.
    const int answered = agent.Answered();
    Settle(300);
    EXPECT_EQ(agent.Answered(), answered);
  }
}

// An agent whose answers go back or stand still: the walk ends with its error
// line at the first binding that does not follow the one before it, and
// neither that binding nor the rest of its answer is shown as a result.
TEST_F(MainWindowLimitsTest, AWalkEndsAtTheFirstBindingThatDoesNotMoveOn) {
  struct Row {
    const char *name;
    bool bulk;
    // The system group's objects each answer holds (values 100 + object).
    std::vector<std::vector<smiUINT32>> answers;
    std::vector<smiUINT32> shown;
    int requests;
  };
  const Row rows[] = {
      {"getnext standing still", false, {{1}, {1}}, {1}, 2},
      {"getnext going back", false, {{1}, {2}, {1}}, {1, 2}, 3},
      {"getbulk going back inside an answer", true, {{1, 2, 1, 3}}, {1, 2}, 1},
      {"getbulk repeating inside an answer", true, {{1, 2, 2, 3}}, {1, 2}, 1},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    EndlessAgent agent;
    ASSERT_TRUE(agent.Listening());
    // The contact's requests are answered as ever; the walk's from here on.
    std::atomic<int> walkFrom{1 << 30};
    agent.answer = [&r, &walkFrom](int request, HSNMP_VBL out) {
      const int n = request - walkFrom;
      if (n < 0 || n >= static_cast<int>(r.answers.size())) return false;
      kxtest::SystemObjects(out, r.answers[static_cast<size_t>(n)]);
      return true;
    };
    Vantage v;
    ASSERT_TRUE(v.Started());
    TZormVT32 &w = v.Window();
    UseAgent(w, "127.0.0.1", agent.Port(), SPV_SNMPv2c);
    w.AgentProfile().bFUseGetBulk = r.bulk;
    w.AgentProfile().dwFMaxRepetitions = 10;
    w.AgentProfile().dwFRetransmits = 0;
    w.AgentProfile().dwFTimeout = 30;
    ASSERT_TRUE(Contact(w));
    w.ClearQueryResults();
    w.InsertTreePath(kSystemPath);
    const int before = agent.Requests();
    walkFrom = before + 1;
    ASSERT_TRUE(Walk(w));
    const std::string text = w.ResultsText();
    EXPECT_TRUE(
        Contains(text, "Error: the agent returned an OID that does not increase; the walk ends here."))
        << text;
    std::vector<std::string> shown;
    for (const smiUINT32 object : r.shown) shown.push_back("1.3.6.1.2.1.1." + std::to_string(object) + ".0");
    EXPECT_EQ(PaneOids(text), shown) << text;
    Settle(200);
    EXPECT_EQ(agent.Requests() - before, r.requests);
  }
}

// A SNMPv2c Response to a Get of sysDescr.0.
std::vector<uint8_t> Answer(int32_t requestId) {
  return kxber::CommunityMessage(1, "public", 0xA2, requestId,
                                 {kxber::VarBind("1.3.6.1.2.1.1.1.0", kxber::Str("made up"))});
}

TEST_F(MainWindowLimitsTest, MadeUpAnswersWhileAWalkWaitsReachNeitherThePaneNorTheTrace) {
  EndlessAgent agent;
  ASSERT_TRUE(agent.Listening());
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  UseAgent(w, "127.0.0.1", agent.Port(), SPV_SNMPv2c);
  w.AgentProfile().dwFTimeout = 30;
  w.AgentProfile().dwFRetransmits = 0;
  ASSERT_TRUE(Contact(w));
  TMonitorHook *hook = w.MonitorHook();
  ASSERT_NE(hook, nullptr);
  ASSERT_TRUE(hook->IsRecording());
  // The walk's first request stays unanswered.
  agent.silent = true;
  w.ClearQueryResults();
  w.InsertTreePath(kSystemPath);
  w.Commands().Update();
  const int before = agent.Answered();
  const int requests = agent.Requests();
  ASSERT_TRUE(w.Commands().Execute(cmActionWalk));
  ASSERT_TRUE(RunUntil([&] { return agent.Requests() > requests; }, 10000));
  Settle(200);
  const std::string pane = w.ResultsText();
  const int traced = hook->DataCount();
  kxtest::LoopbackUdpSocket peer;
  std::mt19937 random(11);
  for (int i = 0; i < 20000; ++i) {
    (void)peer.SendTo(Answer(static_cast<int32_t>(random() & 0x7FFFFFFF)),
                      static_cast<uint16_t>(agent.LastRequesterPort()));
    if (i % 500 == 499) Settle(1);
  }
  Settle(1000);
  EXPECT_EQ(w.VantageState(), VTS_BROWSING);
  EXPECT_EQ(w.ResultsText(), pane);
  EXPECT_LE(hook->DataCount() - traced, 2) << "the trace kept answers that no request asked for";
  EXPECT_EQ(agent.Answered(), before);
  ASSERT_TRUE(w.Commands().Execute(cmActionAbort));
}

// Requests come faster than the status bar is painted; when the agent stops
// answering, the first panel names the request the walk waits for (it kept
// the last painted one, many requests back, for the whole time-out).
TEST_F(MainWindowLimitsTest, AStalledWalkNamesTheRequestItWaitsFor) {
  EndlessAgent agent;
  ASSERT_TRUE(agent.Listening());
  // sysORID.1, .2, ... one a request, and nothing after the 300th.
  std::atomic<int> walkFrom{1 << 30};
  constexpr int kAnswered = 300;
  agent.answer = [&](int request, HSNMP_VBL out) {
    const int n = request - walkFrom + 1;
    if (n < 1) return false;
    smiUINT32 arcs[] = {1, 3, 6, 1, 2, 1, 1, 9, 1, 2, static_cast<smiUINT32>(n)};
    smiOID oid{11, arcs};
    smiVALUE value{};
    value.syntax = SNMP_SYNTAX_INT;
    value.value.sNumber = n;
    SnmpSetVb(out, 0, &oid, &value);
    if (n == kAnswered) agent.silent = true;
    return true;
  };
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  UseAgent(w, "127.0.0.1", agent.Port(), SPV_SNMPv2c);
  w.AgentProfile().bFUseGetBulk = false;
  w.AgentProfile().dwFRetransmits = 0;
  w.AgentProfile().dwFTimeout = 30;
  ASSERT_TRUE(Contact(w));
  w.ClearQueryResults();
  w.InsertTreePath(kSystemPath);
  w.Commands().Update();
  walkFrom = agent.Requests() + 1;
  ASSERT_TRUE(w.Commands().Execute(cmActionWalk));
  ASSERT_TRUE(RunUntil([&] { return agent.Requests() - walkFrom + 1 > kAnswered; }, 20000));
  const std::string waited = "Query 1.3.6.1.2.1.1.9.1.2." + std::to_string(kAnswered) + " ...";
  EXPECT_TRUE(RunUntil([&] { return Status(w) == waited; }, 5000)) << Status(w);
  EXPECT_EQ(w.VantageState(), VTS_BROWSING);
  ASSERT_TRUE(w.Commands().Execute(cmActionAbort));
}

// What the process holds: its resident memory and the allocator's bytes in
// use, the allocator's free memory handed back to the system first, so that
// neither figure counts memory that is merely cached for reuse.
struct WalkMemoryFigures {
  long residentKiB = 0;
  size_t heapInUse = 0;
};

#if defined(__SANITIZE_ADDRESS__)
#define KX_WALK_MEMORY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KX_WALK_MEMORY_ASAN 1
#endif
#endif
#ifdef KX_WALK_MEMORY_ASAN
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

WalkMemoryFigures MeasureWalkMemory() {
  WalkMemoryFigures f;
#ifdef KX_WALK_MEMORY_ASAN
  f.heapInUse = __sanitizer_get_current_allocated_bytes();
#else
  (void)malloc_trim(0);
  f.heapInUse = mallinfo2().uordblks;
#endif
  long pages = 0, resident = 0;
  if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  f.residentKiB = resident * (sysconf(_SC_PAGESIZE) / 1024);
  return f;
}

// Long walks typed into the command line box, the pane cleared between
// them: what the program holds after the last is about what it held after
// the first, not a walk's worth more each time. KX_WALK_MEMORY_WALKS and
// KX_WALK_MEMORY_LINES make the run shorter for a slow build.
TEST_F(MainWindowLimitsTest, LongWalksWithClearsBetweenThemHoldNoMoreThanTheFirst) {
  auto setting = [](const char *name, long fallback) {
    const char *text = std::getenv(name);
    const long value = text ? std::atol(text) : 0;
    return value > 0 ? value : fallback;
  };
  const long walks = setting("KX_WALK_MEMORY_WALKS", 20);
  const auto limit = static_cast<int32_t>(setting("KX_WALK_MEMORY_LINES", 100000));
  EndlessAgent agent;
  ASSERT_TRUE(agent.Listening());
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  UseAgent(w, "127.0.0.1", agent.Port(), SPV_SNMPv2c);
  w.AgentProfile().bFUseGetBulk = true;
  w.AgentProfile().dwFMaxRepetitions = 10;
  ASSERT_TRUE(Contact(w));
  w.Preferences().SetnQueryResultsMaxLines(limit);
  w.InsertTreePath(kSystemPath);
  auto type = [&](const char *line) {
    w.CommandLineBox()->setEditText(QString());
    QTest::keyClicks(w.CommandLineBox(), QString::fromLatin1(line));
    QTest::keyClick(w.CommandLineBox(), Qt::Key_Return);
  };
  WalkMemoryFigures first, last;
  std::string figures;
  for (long i = 0; i < walks; ++i) {
    SCOPED_TRACE("walk " + std::to_string(i + 1));
    type("clear");
    ASSERT_EQ(w.ResultsPane()->Lines().Count(), 1u);
    w.Commands().Update();
    type("walk");
    ASSERT_EQ(w.VantageState(), VTS_BROWSING);
    ASSERT_TRUE(RunUntil([&] { return w.VantageState() != VTS_BROWSING; }, 600000));
    ASSERT_EQ(w.VantageState(), VTS_FINISH_BROWSING);
    ASSERT_GE(w.ResultsPane()->Lines().Count(), static_cast<size_t>(limit) * 9 / 10);
    Settle(50);
    last = MeasureWalkMemory();
    if (i == 0) first = last;
    figures += "walk " + std::to_string(i + 1) + ": resident " + std::to_string(last.residentKiB) +
               " KiB, heap in use " + std::to_string(last.heapInUse / 1024) + " KiB, " +
               std::to_string(w.MonitorHook() ? w.MonitorHook()->DataCount() : 0) + " packets traced\n";
  }
  // The packet monitor's trace is bounded, and still holds the last walk
  // (two messages for every ten lines) as far as its bound allows.
  TMonitorHook *hook = w.MonitorHook();
  ASSERT_NE(hook, nullptr);
  EXPECT_LE(hook->DataCount(), hook->LivePacketLimit());
  EXPECT_GE(hook->DataCount(), std::min(limit / 5, hook->LivePacketLimit() * 9 / 10));
  EXPECT_LE(last.heapInUse, first.heapInUse * 3 / 2) << figures;
#ifndef KX_WALK_MEMORY_ASAN
  // The sanitizer's allocator keeps freed memory in quarantine: the resident
  // figure is the allocator's there, not the program's.
  EXPECT_LE(last.residentKiB, first.residentKiB * 3 / 2) << figures;
#endif
}

}  // namespace
