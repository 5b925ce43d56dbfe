// The monitor's live search: the test of each packet over its 24 options,
// the hit counters and balloon, packets filtered as they arrive, progress
// only for long searches, cancelling, and the selection kept.
#include <QLabel>
#include <QTimer>

#include "monitor_window_fixture.h"
#include "vantagecontrols/ButtonedEdit.h"
#include "vantagecontrols/KxListView.h"

namespace {

using monitortest::MakePacket;
using monitortest::MonitorWindowTest;

class LiveSearchTest : public MonitorWindowTest {
 protected:
  // Types the pattern and runs the search at once.
  void Search(const QString &pattern) {
    Window().SearchEdit->setText(pattern);
    if (Window().SearchEdit->OnChange) Window().SearchEdit->OnChange();
    Window().LiveSearch()->SearchTimerTick();
  }
  // Only the given options checked.
  void Only(std::initializer_list<int> bits) {
    for (int b = 0; b < 24; ++b) (void)Window().LiveSearch()->SetSearchFilterOption(b, false);
    for (int b : bits) (void)Window().LiveSearch()->SetSearchFilterOption(b, true);
  }
  std::vector<int> ShownPackets() {
    std::vector<int> out;
    for (int r = 0; r < Window().RowCount(); ++r)
      out.push_back(Window().GetAbsoluteItemIndexFromItemIndependentAndSafe(r));
    return out;
  }
};

TEST_F(LiveSearchTest, NumberColumnWithAndWithoutWholeWord) {
  AddWalk(25);
  Only({mcNo});
  Search("1");
  std::vector<int> expected = {0};
  for (int n = 10; n <= 19; ++n) expected.push_back(n - 1);
  expected.push_back(20);
  EXPECT_EQ(ShownPackets(), expected);
  EXPECT_EQ(Window().RowTexts(1)[0], "2 (10)");
  EXPECT_EQ(Window().PanelSearchStatus->text(), "12 Messages");
  Only({mcNo, 23});
  Search("");
  Search("1");
  EXPECT_EQ(ShownPackets(), std::vector<int>{0});
  EXPECT_EQ(Window().PanelSearchStatus->text(), "1 Message");
}

TEST_F(LiveSearchTest, OptionsColumnsAndCase) {
  AddWalk(4);
  ASSERT_TRUE(hook_->AddDataDescriptor(MakePacket(4, 1, 164, 2)));
  struct Row {
    std::initializer_list<int> bits;
    const char *pattern;
    std::vector<int> packets;
  } rows[] = {
      {{mcType}, "response", {1, 3}},
      {{mcType, 22}, "response", {}},  // match case
      {{mcType, 22}, "Response", {1, 3}},
      {{mcType, 23}, "Get", {}},  // whole word: "GetNext" is no match
      {{mcType}, "Get", {0, 2}},
      {{mcVersion}, "SNMPv1", {4}},
      {{mcCommunity}, "publ", {0, 1, 2, 3, 4}},
      {{mcRequestId}, "1003", {3}},
      {{mcDirection}, "<", {1, 3, 4}},
      {{}, "1", {}},  // nothing checked: nothing matches
  };
  for (const Row &r : rows) {
    Only(r.bits);
    Search("");
    Search(r.pattern);
    EXPECT_EQ(ShownPackets(), r.packets) << r.pattern;
  }
  EXPECT_EQ(Window().PanelSearchStatus->text(), "No results");
  EXPECT_TRUE(Window().ListViewMonitor->bLiveSearchEmptyStripes());
}

TEST_F(LiveSearchTest, CountersBalloonAndArrivals) {
  AddWalk(24);
  Window().SpeedButtonRecordClick();
  Only({mcType});
  Search("Response");
  EXPECT_EQ(Window().RowCount(), 12);
  EXPECT_EQ(Window().LiveSearch()->BalloonHint(),
            "Search Results|SNMP Messages: 12\r\nSNMPv2c: 12\r\nResponses: 12\r\n|39");
  EXPECT_EQ(Window().LiveSearchCounters().response, 12);
  // New packets are tested as they arrive; the hits grow the list.
  AddWalk(4);
  Window().TimerUpdateTimer();
  EXPECT_EQ(Window().RowCount(), 14);
  EXPECT_EQ(Window().PanelSearchStatus->text(), "14 Messages");
  EXPECT_EQ(Window().GetAbsoluteItemIndexFromItemIndependentAndSafe(13), 27);
}

// Clear All while a search is active: the packets that arrive afterwards
// are counted from nothing, so the balloon's counts are those of the hits
// the list shows (they went on from the cleared capture's).
TEST_F(LiveSearchTest, ClearAllStartsTheCountsAfresh) {
  AddWalk(10);
  Window().SpeedButtonRecordClick();
  Only({mcType});
  Search("Response");
  ASSERT_EQ(Window().RowCount(), 5);
  Window().SpeedButtonClearClick();
  EXPECT_EQ(Window().LiveSearchCounters().response, 0);
  EXPECT_EQ(Window().LiveSearchCounters().snmpV2c, 0);
  AddWalk(2);  // a GetNext and its response
  Window().TimerUpdateTimer();
  ASSERT_EQ(Window().RowCount(), 1);
  EXPECT_EQ(Window().LiveSearchCounters().response, 1);
  EXPECT_EQ(Window().LiveSearchCounters().snmpV2c, 1);
  EXPECT_EQ(Window().LiveSearch()->BalloonHint(),
            "Search Results|SNMP Message: 1\r\nSNMPv2c: 1\r\nResponse: 1\r\n|39");
}

// While the typed text waits for its search, a refresh of a recording
// window adds no hits: the counts and the list are the search's alone.
TEST_F(LiveSearchTest, RefreshWhileTheTypedTextWaitsAddsNoHits) {
  AddWalk(24);
  Window().SpeedButtonRecordClick();
  Only({mcType});
  Window().SearchEdit->setText("Response");
  if (Window().SearchEdit->OnChange) Window().SearchEdit->OnChange();
  Window().TimerUpdateTimer();
  EXPECT_EQ(Window().RowCount(), 0);
  Window().LiveSearch()->SearchTimerTick();
  EXPECT_EQ(Window().RowCount(), 12);
  EXPECT_EQ(Window().LiveSearchCounters().response, 12);
  EXPECT_EQ(Window().LiveSearchCounters().snmpV2c, 12);
  EXPECT_EQ(Window().LiveSearch()->BalloonHint(),
            "Search Results|SNMP Messages: 12\r\nSNMPv2c: 12\r\nResponses: 12\r\n|39");
  // Searching again counts afresh.
  Window().LiveSearch()->RestartSearchNoDelay();
  EXPECT_EQ(Window().LiveSearchCounters().response, 12);
}

// A packet that arrives after the search ran is tested by the same rule as
// the ones the search tested: the list and the counters after a refresh are
// those of a new search over all the packets.
TEST_F(LiveSearchTest, ArrivalsAreTestedByTheSearchsOwnRule) {
  AddWalk(20);
  TFormMonitor &w = Window();
  w.SpeedButtonRecordClick();
  std::initializer_list<int> every = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                      11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
  struct Row {
    std::initializer_list<int> bits;
    const char *pattern;
  } rows[] = {
      {every, "Response"}, {{mcType}, "response"}, {{mcType, 22}, "Response"}, {{mcType, 23}, "Get"},
      {{mcNo}, "2"},       {{mcNo, 23}, "25"},     {{mcRequestId}, "102"},     {{mcTime}, ".03"},
      {{mcData}, "a1"},    {{mcDirection}, "<"},   {{mcCommunity, 22}, "PUB"}, {{mcErrorIndex, 23}, "0"},
  };
  for (const Row &r : rows) {
    Only(r.bits);
    Search("");
    Search(r.pattern);
    AddWalk(7);
    w.TimerUpdateTimer();
    const std::vector<int> arrived = ShownPackets();
    const QString balloon = w.LiveSearch()->BalloonHint();
    Search("");
    Search(r.pattern);
    EXPECT_EQ(arrived, ShownPackets()) << r.pattern;
    EXPECT_EQ(balloon, w.LiveSearch()->BalloonHint()) << r.pattern;
  }
}

// Packets captured after the last refresh are in the search's hits: the
// next refresh does not test and list them a second time.
TEST_F(LiveSearchTest, PacketsTheSearchCoveredAreNotListedTwice) {
  AddWalk(10);
  TFormMonitor &w = Window();
  w.SpeedButtonRecordClick();
  w.TimerUpdateTimer();
  AddWalk(4);  // not refreshed yet
  Only({mcType});
  Search("Response");
  w.TimerUpdateTimer();
  EXPECT_EQ(ShownPackets(), (std::vector<int>{1, 3, 5, 7, 9, 11, 13}));
  EXPECT_EQ(w.PanelSearchStatus->text(), "7 Messages");
  EXPECT_EQ(w.LiveSearchCounters().response, 7);
}

// A refresh while a long search runs (its events let the timer in) leaves
// the packets that arrived meanwhile to the refresh after the search.
TEST_F(LiveSearchTest, PacketsArrivingDuringTheSearchAreTestedAfterIt) {
  AddWalk(300);
  TFormMonitor &w = Window();
  w.SpeedButtonRecordClick();
  int readings = 0;
  w.Clock = [&] {
    if (++readings == 3) {  // at packet 100
      (void)hook_->AddDataDescriptor(MakePacket(300, 2, 161, 1));
      (void)hook_->AddDataDescriptor(MakePacket(301, 2, 162, 2));
      w.TimerUpdateTimer();
    }
    return int64_t{0};
  };
  Only({mcType});
  Search("Response");
  EXPECT_EQ(w.RowCount(), 150);
  w.TimerUpdateTimer();
  EXPECT_EQ(w.RowCount(), 151);
  EXPECT_EQ(w.GetAbsoluteItemIndexFromItemIndependentAndSafe(150), 301);
}

TEST_F(LiveSearchTest, ClearingTheSearchSelectsTheLastPacketAgain) {
  AddWalk(30);
  TFormMonitor &w = Window();
  w.SelectRow(17);
  Only({mcType});
  Search("Response");
  // The packet stays selected through the search (row 8 shows packet 17).
  EXPECT_EQ(w.SelectedRows(), std::vector<int>{8});
  Search("");
  EXPECT_EQ(w.SelectedRows(), std::vector<int>{17});
  EXPECT_FALSE(w.HexDumpLineTexts().empty());
}

TEST_F(LiveSearchTest, ProgressOnlyAfterOneSecondAndCancelAtTheNextHundred) {
  AddWalk(1000);
  TFormMonitor &w = Window();
  std::vector<QString> statuses;
  auto original = w.LiveSearch()->OnUpdateSearchStatus;
  w.LiveSearch()->OnUpdateSearchStatus = [&](TLiveSearch *s, int results, const QString &info,
                                             QString &balloon, const TSearchList &a, const TSearchList &b,
                                             const TSearchList &c, const TSearchList &d, bool &def) {
    if (results == -2) statuses.push_back(info);
    original(s, results, info, balloon, a, b, c, d, def);
  };
  Only({mcVersion});
  // A quick search shows no percentage.
  w.Clock = [] { return int64_t{0}; };
  Search("SNMPv2c");
  EXPECT_EQ(statuses, std::vector<QString>{"Searching ... "});
  EXPECT_EQ(w.RowCount(), 1000);
  // One that passes a second shows each ten percent once, from the step
  // after the one where the second passed.
  statuses.clear();
  int64_t now = 0;
  w.Clock = [&now] { return now += 600; };
  Search("");
  Search("SNMPv2");
  EXPECT_EQ(statuses,
            (std::vector<QString>{"Searching ... ", "Searching ... [20%]", "Searching ... [30%]",
                                  "Searching ... [40%]", "Searching ... [50%]", "Searching ... [60%]",
                                  "Searching ... [70%]", "Searching ... [80%]", "Searching ... [90%]"}));
  // Cancelled while it runs: it stops at the next hundred with an empty status.
  int calls = 0;
  w.Clock = [&] {
    if (++calls == 3) QTimer::singleShot(0, &w, [&w] { (void)w.LiveSearch()->ResetSearch(); });
    return int64_t{0};
  };
  Search("");
  Search("SNMP");
  // Escape pressed at packet 100 (the clock's third reading) is seen at 200.
  EXPECT_EQ(w.LiveSearchCounters().snmpV2c, 200);
  EXPECT_EQ(w.PanelSearchStatus->text(), "");
  EXPECT_EQ(w.RowCount(), 1000);  // the reset shows every packet again
}

}  // namespace
