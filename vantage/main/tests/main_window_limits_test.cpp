// What the main window keeps under a hostile agent, offscreen on fresh
// folders: a walk of an agent that never runs out of objects ends at the
// results pane's line limit the user set, and answers that no request asked
// for reach neither the pane nor the trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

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
    // The pane keeps no more than the limit, and the walk wrote about as many.
    EXPECT_LE(Lines(text), static_cast<size_t>(r.limit));
    EXPECT_GE(Lines(text), static_cast<size_t>(r.limit) * 9 / 10);
    // Nothing more is asked once the walk stopped.
    const int answered = agent.Answered();
    Settle(300);
    EXPECT_EQ(agent.Answered(), answered);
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

}  // namespace
