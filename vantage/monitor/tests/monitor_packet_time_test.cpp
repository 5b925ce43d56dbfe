// The times the packet monitor shows are the messages' own: a Get to an
// agent played on a socket of the test's own is stamped between the time
// taken before it was sent and the time the agent's socket received it,
// and the answer between the time taken before the agent sent it and the
// time its arrival was seen; the window shows those stamps to the
// millisecond. Ctrl+Home and Ctrl+End in the list move the dumps with the
// selection, as the arrow keys do.
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include "conduit/conduit.h"
#include "kxqt/MessagePump.h"
#include "monitor/FormMonitor.h"
#include "monitor/MonitorHook.h"
#include "monitor/MonitorTexts.h"
#include "monitor_window_fixture.h"
#include "query/AgentProfile.h"
#include "query/SnmpQuery.h"
#include "quill/quill.h"
#include "testsupport/qt_wait.h"
#include "testsupport/temp_env.h"
#include "testsupport/udp_socket.h"
#include "vantagecontrols/KxListView.h"

namespace {

using monitortest::MonitorWindowTest;

// The wall clock in milliseconds, on the monitor's base: the local time
// counted as if it were UTC (the zone's whole offset, daylight time included).
int64_t PacketClockMs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  return (static_cast<int64_t>(now.tv_sec) + local.tm_gmtoff) * 1000 + now.tv_nsec / 1000000;
}

int64_t MonitorStampMs(const TMonitorHookData &p) {
  return static_cast<int64_t>(p.dwFDateTime) * 1000 + (p.nFReserved1 & 0x3FF);
}

// A BER length at bytes[at]; at moves past it. -1 for a malformed one.
long BerLengthAt(const std::vector<uint8_t> &bytes, size_t &at) {
  if (at >= bytes.size()) return -1;
  const uint8_t first = bytes[at++];
  if (first < 0x80) return first;
  long length = 0;
  for (int n = first & 0x7F; n > 0; --n) {
    if (at >= bytes.size()) return -1;
    length = length * 256 + bytes[at++];
  }
  return length;
}

// The answer to a community GetRequest: the same message as a Response
// (its bindings keep their NULL values). Empty when it is no such request.
std::vector<uint8_t> ResponseOfGet(std::vector<uint8_t> request) {
  size_t at = 1;  // past the message's SEQUENCE tag
  if (request.empty() || request[0] != 0x30 || BerLengthAt(request, at) < 0) return {};
  for (int field = 0; field < 2; ++field) {  // version, community
    if (at >= request.size()) return {};
    ++at;
    const long length = BerLengthAt(request, at);
    if (length < 0) return {};
    at += static_cast<size_t>(length);
  }
  if (at >= request.size() || request[at] != 0xA0) return {};
  request[at] = 0xA2;
  return request;
}

class MonitorPacketTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    ASSERT_TRUE(QuillInit());
    if (!kx::qt::MessagePump::Instance()) pump_ = std::make_unique<kx::qt::MessagePump>();
    SnmpQueryUnitInit();
    ASSERT_TRUE(LoadProtocolDecoder());
    setup_ = CreateOwnedMonitorHook(true);
    ASSERT_TRUE(setup_.created);
  }
  void TearDown() override {
    window_.reset();
    setup_ = {};
    (void)UnloadProtocolDecoder();
    FinalizeConduitMonitor();
    SnmpQueryUnitDone();
    QuillCleanup();
    SnmpCleanup();
  }
  kxtest::TempEnvironment env_;
  std::unique_ptr<kx::qt::MessagePump> pump_;
  TMonitorHookSetup setup_;
  std::unique_ptr<TFormMonitor> window_;
};

TEST_F(MonitorPacketTimeTest, ShownTimesAreTheMessagesOwnToTheMillisecond) {
  kxtest::LoopbackUdpSocket agent;
  ASSERT_NE(agent.Port(), 0);
  std::atomic<int64_t> received{0}, answered{0};
  std::thread peer([&] {
    const std::vector<uint8_t> request = agent.Receive(20000);
    received = PacketClockMs();
    const std::vector<uint8_t> response = ResponseOfGet(request);
    if (response.empty()) return;
    answered = PacketClockMs();
    (void)agent.Reply(response);
  });
  TAgentProfile ap;
  ap.sFAgentAddress = "127.0.0.1";
  ap.dwFAgentSnmpPort = agent.Port();
  ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  ap.sFCommunity = "public";
  ap.dwFTimeout = 10;
  ap.dwFRetransmits = 0;
  TSnmpQuery query;
  query.SetAgentProfileData(ap);
  query.MonitorHook = setup_.hook.get();
  bool done = false, failed = false;
  query.FOnSnmpSuccess = [&](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                             HSNMP_PDU, HSNMP_VBL) { done = true; };
  query.FOnSnmpTimeout = [&](TSnmpQuery *) { failed = true; };
  query.FOnSnmpError = query.FOnSnmpTimeout;
  ASSERT_TRUE(query.SnmpInitConnection());
  smiUINT32 arcs[] = {1, 3, 6, 1, 2, 1, 1, 3, 0};
  smiVALUE null{};
  null.syntax = SNMP_SYNTAX_NULL;
  ASSERT_TRUE(query.AddBinding(smiOID{9, arcs}, null));
  query.nFSnmpOperation = SNMP_PDU_GET;
  const int64_t beforeSend = PacketClockMs();
  ASSERT_TRUE(query.DoQuery(false, false));
  const bool ended = kxtest::RunLoopUntil([&] { return done || failed; }, 20000);
  const int64_t seen = PacketClockMs();
  peer.join();
  ASSERT_TRUE(ended && done) << "no answer from the test's agent";
  ASSERT_TRUE(kxtest::RunLoopUntil([&] { return setup_.hook->GetDataCount() >= 2; }, 10000));

  const TMonitorHookData *sent = nullptr, *back = nullptr;
  for (int i = 0; i < setup_.hook->GetDataCount(); ++i) {
    const TMonitorHookData *p = setup_.hook->GetDataDescriptor(i);
    if (p->nFSnmpPacketType == SNMP_PDU_GET && !sent) sent = p;
    if (p->nFSnmpPacketType == SNMP_PDU_RESPONSE && !back) back = p;
  }
  ASSERT_NE(sent, nullptr);
  ASSERT_NE(back, nullptr);
  ASSERT_TRUE(sent->nFReserved1 & kMonitorMillisecondsValid);
  ASSERT_TRUE(back->nFReserved1 & kMonitorMillisecondsValid);
  EXPECT_GE(MonitorStampMs(*sent), beforeSend);
  EXPECT_LE(MonitorStampMs(*sent), received.load());
  EXPECT_GE(MonitorStampMs(*back), answered.load());
  EXPECT_LE(MonitorStampMs(*back), seen);

  // The window shows those stamps, milliseconds included.
  window_ = std::make_unique<TFormMonitor>();
  window_->MonitorHook = setup_.hook.get();
  window_->show();
  window_->UpdateVisualData();
  const int timeColumn = static_cast<int>(window_->HeaderTexts().indexOf(QStringLiteral("Time")));
  ASSERT_GE(timeColumn, 0);
  ASSERT_EQ(window_->RowCount(), setup_.hook->GetDataCount());
  for (int row = 0; row < window_->RowCount(); ++row) {
    const TMonitorHookData *p = setup_.hook->GetDataDescriptor(row);
    std::string date, time;
    MonitorDateTimeTexts(p->dwFDateTime, p->nFReserved1, date, time);
    const QString shown = window_->RowTexts(row)[timeColumn];
    EXPECT_EQ(shown.toStdString(), time);
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03d", p->nFReserved1 & 0x3FF);
    EXPECT_NE(shown.toStdString().find(fraction), std::string::npos) << shown.toStdString();
  }
}

// Ctrl+Home and Ctrl+End select the first and the last packet and dump
// them, as Down selects and dumps the next one.
TEST_F(MonitorWindowTest, CtrlHomeAndCtrlEndMoveTheDumpsWithTheSelection) {
  AddWalk(5);
  TFormMonitor &w = Window();
  const auto dumpOf = [&w](int row) {
    w.SelectRow(row);
    return w.HexDumpLineTexts();
  };
  const std::vector<std::string> first = dumpOf(0), second = dumpOf(1), last = dumpOf(4);
  ASSERT_NE(first, last);
  w.SelectRow(2);
  w.ListViewMonitor->setFocus();
  struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int row;
    const std::vector<std::string> *dump;
  } keys[] = {{Qt::Key_End, Qt::ControlModifier, 4, &last},
              {Qt::Key_Home, Qt::ControlModifier, 0, &first},
              {Qt::Key_Down, Qt::NoModifier, 1, &second},
              {Qt::Key_End, Qt::ControlModifier, 4, &last}};
  for (const Key &k : keys) {
    SCOPED_TRACE(k.row);
    QTest::keyClick(w.ListViewMonitor, k.key, k.modifiers);
    EXPECT_EQ(w.SelectedRows(), std::vector<int>{k.row});
    EXPECT_EQ(w.HexDumpLineTexts(), *k.dump);
  }
}

}  // namespace
