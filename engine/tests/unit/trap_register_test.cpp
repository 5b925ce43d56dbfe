// Registration for notifications against a fake trap service: what is sent
// for each kind of registration, notifications reaching exactly the
// registered sessions, and the repair of a lost connection.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fake_trap_service.h"
#include "session/snmp_session.h"
#include "session/snmp_timer.h"
#include "testsupport/temp_env.h"
#include "testsupport/udp_socket.h"
#include "traps/trap_catcher.h"
#include "traps/trap_packets.h"

using namespace conduit;
using traptest::Bytes;

namespace {

struct Event {
  HSNMP_SESSION session;
  WPARAM wParam;
  LPARAM lParam;
};

std::mutex gEventsLock;
std::vector<Event> gEvents;

SNMPAPI_STATUS CALLBACK RecordTrap(HSNMP_SESSION session, HWND, UINT, WPARAM wParam, LPARAM lParam, LPVOID) {
  std::lock_guard lock(gEventsLock);
  gEvents.push_back({session, wParam, lParam});
  return SNMPAPI_SUCCESS;
}

size_t CountEvents(HSNMP_SESSION session, WPARAM wParam, LPARAM lParam) {
  std::lock_guard lock(gEventsLock);
  size_t n = 0;
  for (const Event &e : gEvents) n += e.session == session && e.wParam == wParam && e.lParam == lParam;
  return n;
}

bool WaitEvents(HSNMP_SESSION session, WPARAM wParam, LPARAM lParam, size_t count, int ms) {
  for (int i = 0; i < ms / 10; ++i) {
    if (CountEvents(session, wParam, lParam) >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

class Registration : public ::testing::Test {
 protected:
  void SetUp() override {
    {
      std::lock_guard lock(gEventsLock);
      gEvents.clear();
    }
    service_ = std::make_unique<traptest::FakeTrapService>();
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  }
  void TearDown() override {
    SnmpCleanup();
    service_.reset();
  }
  HSNMP_SESSION Open() {
    HSNMP_SESSION s = SnmpCreateSession(nullptr, 0, &RecordTrap, nullptr);
    EXPECT_NE(s, 0u);
    return s;
  }
  HSNMP_ENTITY Entity(HSNMP_SESSION s, const char *text, UINT port, smiUINT32 mode = 1) {
    SnmpSetTranslateMode(mode);
    HSNMP_ENTITY e = SnmpStrToEntity(s, text);
    SnmpSetTranslateMode(1);
    SnmpSetPort(e, port);
    return e;
  }
  // Kind, and for registrations the action, of each frame received.
  std::vector<std::pair<int, int>> Kinds() {
    std::vector<std::pair<int, int>> kinds;
    for (const Bytes &f : service_->Frames())
      kinds.emplace_back(f[8], f.size() > 21 ? f[f[8] == 2 ? 17 : 21] : -1);
    return kinds;
  }
  // A notification frame as the service forwards it.
  Bytes TrapFrame(HSNMP_SESSION s, int32_t requestId) {
    std::vector<smiUINT32> arcs{1, 3, 6, 1, 2, 1, 1, 3, 0};
    smiOID name{static_cast<smiUINT32>(arcs.size()), arcs.data()};
    smiVALUE ticks{};
    ticks.syntax = SNMP_SYNTAX_TIMETICKS;
    HSNMP_PDU pdu = SnmpCreatePdu(s, SNMP_PDU_TRAP, requestId, 0, 0, SnmpCreateVbl(s, &name, &ticks));
    Ref<CSnmpSession> session = FindSnmpSession(s);
    std::string community = "public";
    smiOCTETS text{6, reinterpret_cast<smiLPBYTE>(community.data())};
    CTrapPacket packet;
    packet.source = session->FindEntity(HIWORD(Entity(s, "192.0.2.7", 1025, 2)));
    packet.destination = session->FindEntity(HIWORD(Entity(s, "127.0.0.1", 162, 2)));
    packet.context = session->FindContext(HIWORD(SnmpStrToContext(s, &text)));
    packet.pdu = session->FindPdu(HIWORD(pdu));
    Bytes bytes;
    EXPECT_TRUE(StoreFrame(packet, &bytes));
    return bytes;
  }
  kxtest::TempEnvironment env_;
  std::unique_ptr<traptest::FakeTrapService> service_;
};

// The catcher lives from SnmpStartup to SnmpCleanup; the timer thread alone
// makes none.
TEST(TrapCatcherLife, SnmpStartupMakesTheCatcherAndSnmpCleanupEndsIt) {
  ASSERT_EQ(TrapCatcher(), nullptr);
  ASSERT_TRUE(StartSnmpTimer());
  EXPECT_EQ(TrapCatcher(), nullptr);
  StopSnmpTimer();
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    EXPECT_NE(TrapCatcher(), nullptr) << run;
    ASSERT_EQ(SnmpCleanup(), SNMPAPI_SUCCESS);
    EXPECT_EQ(TrapCatcher(), nullptr) << run;
  }
}

TEST_F(Registration, ArgumentsAreChecked) {
  HSNMP_SESSION s = Open();
  EXPECT_EQ(SnmpRegister(s, 0, 0, 0, nullptr, 2), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(s), SNMPAPI_OPERATION_INVALID);
  std::vector<smiUINT32> arcs(129, 1);
  smiOID tooLong{129, arcs.data()};
  EXPECT_EQ(SnmpRegister(s, 0, 0, 0, &tooLong, 1), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(s), SNMPAPI_OID_INVALID);
  EXPECT_EQ(SnmpRegister(0x7777, 0, 0, 0, nullptr, 1), SNMPAPI_FAILURE);
  EXPECT_TRUE(service_->Frames().empty());
}

TEST_F(Registration, EachKindOfRegistrationSendsWhatTheServiceNeeds) {
  HSNMP_SESSION s = Open();
  ASSERT_EQ(SnmpRegister(s, 0, 0, 0, nullptr, 1), SNMPAPI_SUCCESS);
  HSNMP_ENTITY listening = Entity(s, "0.0.0.0", 1162);
  ASSERT_EQ(SnmpRegister(s, 0, listening, 0, nullptr, 1), SNMPAPI_SUCCESS);
  ASSERT_EQ(SnmpRegister(s, 0, listening, 0, nullptr, 1), SNMPAPI_SUCCESS);  // the same filter again
  ASSERT_EQ(SnmpRegister(s, 0, Entity(s, "0.0.0.0", 162), 0, nullptr, 1), SNMPAPI_SUCCESS);
  ASSERT_EQ(SnmpRegister(s, 0, Entity(s, "127.0.0.1", 161), 0, nullptr, 1), SNMPAPI_SUCCESS);  // nothing sent
  std::vector<smiUINT32> arcs{1, 3, 6, 1, 6, 3, 1, 1, 5, 1};
  smiOID oid{static_cast<smiUINT32>(arcs.size()), arcs.data()};
  ASSERT_EQ(SnmpRegister(s, 0, 0, 0, &oid, 1), SNMPAPI_SUCCESS);  // nothing sent
  ASSERT_EQ(SnmpRegister(s, 0, listening, 0, nullptr, 0), SNMPAPI_SUCCESS);
  using K = std::pair<int, int>;
  EXPECT_EQ(Kinds(), (std::vector<K>{{2, 1}, {4, 1}, {4, 1}, {4, 0}}));
  // The port registration carries the session id the service gave (7) and the entity.
  Bytes port = service_->Frames()[1];
  EXPECT_EQ(traptest::Le32(port.data() + 17), 7u);
  EXPECT_EQ(traptest::Le32(port.data() + 22), 1162u);
}

// Closing a registered session ends its session at the trap service, which
// then stops listening on the session's ports and accepting its users; a
// session that never registered, or took its registration back, sends
// nothing more when closed.
TEST_F(Registration, ClosingARegisteredSessionEndsItAtTheService) {
  HSNMP_SESSION s = Open();
  ASSERT_EQ(SnmpRegister(s, 0, 0, 0, nullptr, 1), SNMPAPI_SUCCESS);
  ASSERT_EQ(SnmpRegister(s, 0, Entity(s, "0.0.0.0", 1162), 0, nullptr, 1), SNMPAPI_SUCCESS);
  HSNMP_SESSION withdrawn = Open();
  service_->openResult = 8;
  ASSERT_EQ(SnmpRegister(withdrawn, 0, 0, 0, nullptr, 1), SNMPAPI_SUCCESS);
  ASSERT_EQ(SnmpRegister(withdrawn, 0, 0, 0, nullptr, 0), SNMPAPI_SUCCESS);
  HSNMP_SESSION never = Open();
  ASSERT_EQ(SnmpClose(never), SNMPAPI_SUCCESS);
  ASSERT_EQ(SnmpClose(withdrawn), SNMPAPI_SUCCESS);
  ASSERT_EQ(SnmpClose(s), SNMPAPI_SUCCESS);
  ASSERT_TRUE(service_->WaitFrames(5));
  using K = std::pair<int, int>;
  EXPECT_EQ(Kinds(), (std::vector<K>{{2, 1}, {4, 1}, {2, 1}, {2, 2}, {2, 2}}));
  std::vector<Bytes> frames = service_->Frames();
  EXPECT_EQ(traptest::Le32(frames[3].data() + 18), 8u);
  EXPECT_EQ(traptest::Le32(frames[4].data() + 18), 7u);
}

TEST_F(Registration, RefusedRegistrationsFail) {
  HSNMP_SESSION s = Open();
  service_->openResult = 0;
  EXPECT_EQ(SnmpRegister(s, 0, 0, 0, nullptr, 1), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(s), SNMPAPI_OTHER_ERROR);
  service_->openResult = 3;
  ASSERT_EQ(SnmpRegister(s, 0, 0, 0, nullptr, 1), SNMPAPI_SUCCESS);
  service_->registrationResult = 99;
  EXPECT_EQ(SnmpRegister(s, 0, Entity(s, "0.0.0.0", 1162), 0, nullptr, 1), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(s), 99);
}

TEST_F(Registration, NotificationsReachExactlyTheRegisteredSessions) {
  HSNMP_SESSION registered = Open();
  HSNMP_SESSION other = Open();
  ASSERT_EQ(SnmpRegister(registered, 0, 0, 0, nullptr, 1), SNMPAPI_SUCCESS);
  service_->Send(TrapFrame(other, 4711));
  service_->Send(TrapFrame(other, 4712));
  ASSERT_TRUE(WaitEvents(registered, 0, 0, 2, 3000));
  HSNMP_ENTITY src, dst;
  HSNMP_CONTEXT ctx;
  HSNMP_PDU pdu;
  ASSERT_EQ(SnmpRecvMsg(registered, &src, &dst, &ctx, &pdu), SNMPAPI_SUCCESS);
  smiINT type;
  smiINT32 id;
  ASSERT_EQ(SnmpGetPduData(pdu, &type, &id, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  EXPECT_EQ(type, SNMP_PDU_TRAP);
  EXPECT_EQ(id, 4711);
  char text[64];
  ASSERT_EQ(SnmpEntityToStr(src, sizeof text, text), SNMPAPI_SUCCESS);
  EXPECT_STREQ(text, "192.0.2.7");
  ASSERT_EQ(SnmpRecvMsg(registered, &src, &dst, &ctx, &pdu), SNMPAPI_SUCCESS);
  EXPECT_EQ(SnmpRecvMsg(other, &src, &dst, &ctx, &pdu), SNMPAPI_FAILURE);
  EXPECT_EQ(CountEvents(other, 0, 0), 0u);
}

// A session registered only by filters stops receiving once the last of them
// is taken back; one that also registered in general keeps receiving.
TEST_F(Registration, WithdrawingTheLastFilterStopsDelivery) {
  HSNMP_SESSION general = Open();
  HSNMP_SESSION filtered = Open();
  ASSERT_EQ(SnmpRegister(general, 0, 0, 0, nullptr, 1), SNMPAPI_SUCCESS);
  std::vector<smiUINT32> arcs{1, 3, 6, 1, 6, 3, 1, 1, 5, 1};
  smiOID oid{static_cast<smiUINT32>(arcs.size()), arcs.data()};
  HSNMP_ENTITY source = Entity(filtered, "192.0.2.7", 1025);
  HSNMP_ENTITY generalSource = Entity(general, "192.0.2.7", 1025);
  ASSERT_EQ(SnmpRegister(filtered, source, 0, 0, nullptr, 1), SNMPAPI_SUCCESS);
  ASSERT_EQ(SnmpRegister(filtered, 0, 0, 0, &oid, 1), SNMPAPI_SUCCESS);
  ASSERT_EQ(SnmpRegister(general, generalSource, 0, 0, nullptr, 1), SNMPAPI_SUCCESS);
  service_->Send(TrapFrame(general, 1));
  ASSERT_TRUE(WaitEvents(filtered, 0, 0, 1, 3000));
  ASSERT_TRUE(WaitEvents(general, 0, 0, 1, 3000));
  // One filter of two taken back: still registered.
  ASSERT_EQ(SnmpRegister(filtered, source, 0, 0, nullptr, 0), SNMPAPI_SUCCESS);
  service_->Send(TrapFrame(general, 2));
  ASSERT_TRUE(WaitEvents(filtered, 0, 0, 2, 3000));
  ASSERT_TRUE(WaitEvents(general, 0, 0, 2, 3000));
  // The last filter taken back, and the general session's only filter too.
  ASSERT_EQ(SnmpRegister(filtered, 0, 0, 0, &oid, 0), SNMPAPI_SUCCESS);
  ASSERT_EQ(SnmpRegister(general, generalSource, 0, 0, nullptr, 0), SNMPAPI_SUCCESS);
  service_->Send(TrapFrame(general, 3));
  ASSERT_TRUE(WaitEvents(general, 0, 0, 3, 3000));
  // Frames are handed out one after the other: once the fourth reached the
  // general session, the third was queued wherever it was going to go.
  service_->Send(TrapFrame(general, 4));
  ASSERT_TRUE(WaitEvents(general, 0, 0, 4, 3000));
  HSNMP_ENTITY src, dst;
  HSNMP_CONTEXT ctx;
  HSNMP_PDU pdu;
  std::vector<smiINT32> ids;
  while (SnmpRecvMsg(filtered, &src, &dst, &ctx, &pdu) == SNMPAPI_SUCCESS) {
    smiINT type;
    smiINT32 id;
    ASSERT_EQ(SnmpGetPduData(pdu, &type, &id, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    ids.push_back(id);
  }
  EXPECT_EQ(ids, (std::vector<smiINT32>{1, 2}));
}

// Takes the timer thread's messages in the catcher's place and notes the
// wake of a queued notification, which is then lost.
class SwallowingHook : public CMessageHook {
 public:
  int OnThreadMessage(MSG *message) override {
    if (message->message == kMsgNotificationQueued) swallowed = true;
    return 1;
  }
  std::atomic<bool> swallowed{false};
};

// A wake that reaches the timer thread while the catcher's hook is not in
// place (as between one engine's end and the next one's start) must not
// hold up what is queued behind it: once the hook is back, the notification
// it was for and every later one are delivered.
TEST_F(Registration, NotificationsWhoseWakeWasLostAreDeliveredOnceTheHookIsBack) {
  HSNMP_SESSION s = Open();
  ASSERT_EQ(SnmpRegister(s, 0, 0, 0, nullptr, 1), SNMPAPI_SUCCESS);
  std::shared_ptr<CSnmpTimer> timer = EngineTimer();
  CSnmpTrapCatcher *catcher = TrapCatcher();
  ASSERT_TRUE(timer && catcher);
  static SwallowingHook other;  // outlives a failed test's hook
  other.swallowed = false;
  timer->SetMessageHook(&other);
  service_->Send(TrapFrame(s, 4711));
  for (int i = 0; i < 300 && !other.swallowed; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  timer->SetMessageHook(catcher);
  ASSERT_TRUE(other.swallowed);
  service_->Send(TrapFrame(s, 4712));
  ASSERT_TRUE(WaitEvents(s, 0, 0, 2, 3000));
  for (smiINT32 expected : {4711, 4712}) {
    HSNMP_ENTITY src, dst;
    HSNMP_CONTEXT ctx;
    HSNMP_PDU pdu;
    ASSERT_EQ(SnmpRecvMsg(s, &src, &dst, &ctx, &pdu), SNMPAPI_SUCCESS);
    smiINT32 id = 0;
    ASSERT_EQ(SnmpGetPduData(pdu, nullptr, &id, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    EXPECT_EQ(id, expected);
  }
}

TEST_F(Registration, ALostServiceIsReportedAndRegistrationsAreSentAgain) {
  HSNMP_SESSION s = Open();
  ASSERT_EQ(SnmpRegister(s, 0, 0, 0, nullptr, 1), SNMPAPI_SUCCESS);
  ASSERT_EQ(SnmpRegister(s, 0, Entity(s, "0.0.0.0", 1162), 0, nullptr, 1), SNMPAPI_SUCCESS);
  uint16_t port = service_->Port();
  service_.reset();  // the service goes away
  ASSERT_TRUE(WaitEvents(s, kServiceConnectionReason, 0, 1, 3000));
  service_ = std::make_unique<traptest::FakeTrapService>(port);
  service_->openResult = 11;
  ASSERT_TRUE(WaitEvents(s, kServiceConnectionReason, 1, 1, 8000));
  ASSERT_TRUE(service_->WaitFrames(2));
  std::vector<Bytes> frames = service_->Frames();
  EXPECT_EQ(frames[0][8], kFrameSession);
  EXPECT_EQ(frames[1][8], kFramePortRegistration);
  EXPECT_EQ(traptest::Le32(frames[1].data() + 17), 11u);  // the new trap-service session id
}

// ---- a registration that waits must not hold up the timer thread ----

std::mutex gTimeoutsLock;
std::vector<std::pair<LPARAM, std::chrono::steady_clock::time_point>> gTimeouts;

SNMPAPI_STATUS CALLBACK RecordTimeout(HSNMP_SESSION, HWND, UINT, WPARAM wParam, LPARAM lParam, LPVOID) {
  if (wParam != SNMPAPI_TL_TIMEOUT) return SNMPAPI_SUCCESS;
  std::lock_guard lock(gTimeoutsLock);
  gTimeouts.emplace_back(lParam, std::chrono::steady_clock::now());
  return SNMPAPI_SUCCESS;
}

TEST_F(Registration, ARegistrationThatWaitsForTheServiceHoldsUpNoOtherSessionsTimer) {
  using Clock = std::chrono::steady_clock;
  constexpr auto kTimeout = std::chrono::milliseconds(200);
  HSNMP_SESSION registering = Open();
  HSNMP_SESSION other = Open();
  ASSERT_EQ(SnmpRegister(registering, 0, 0, 0, nullptr, 1), SNMPAPI_SUCCESS);
  kxtest::LoopbackUdpSocket silent;  // never answers
  HSNMP_SESSION timed = SnmpCreateSession(nullptr, 0, &RecordTimeout, nullptr);
  ASSERT_NE(timed, 0u);
  HSNMP_ENTITY self = SnmpStrToEntity(timed, "127.0.0.1");
  HSNMP_ENTITY agent = SnmpStrToEntity(timed, "127.0.0.1");
  SnmpSetPort(agent, silent.Port());
  SnmpSetTimeout(agent, 20);  // hundredths: 200 ms
  SnmpSetRetry(agent, 0);
  std::string community = "public";
  smiOCTETS text{6, reinterpret_cast<smiLPBYTE>(community.data())};
  HSNMP_CONTEXT ctx = SnmpStrToContext(timed, &text);
  std::vector<smiUINT32> arcs{1, 3, 6, 1, 2, 1, 1, 1, 0};
  smiOID name{static_cast<smiUINT32>(arcs.size()), arcs.data()};
  // From here on the service takes every request and answers none.
  service_->answer = false;
  std::vector<long> drifts;
  bool onTime = false;
  // A loaded machine may delay one round; a held-up timer delays every one.
  for (int round = 0; round < 3 && !onTime; ++round) {
    size_t framesBefore = service_->Frames().size();
    std::atomic<bool> waiting{true};
    std::thread registration([&] {
      (void)SnmpRegister(registering, 0, Entity(registering, "0.0.0.0", static_cast<UINT>(1162 + round)), 0,
                         nullptr, 1);
      waiting = false;
    });
    ASSERT_TRUE(service_->WaitFrames(framesBefore + 1));  // the registration is out; it waits
    // A notification arrives meanwhile, for every registered session.
    service_->Send(TrapFrame(other, 4711 + round));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    {
      std::lock_guard lock(gTimeoutsLock);
      gTimeouts.clear();
    }
    std::map<LPARAM, Clock::time_point> sent;
    for (int i = 0; i < 5; ++i) {
      HSNMP_PDU pdu = SnmpCreatePdu(timed, SNMP_PDU_GET, 0, 0, 0, SnmpCreateVbl(timed, &name, nullptr));
      smiINT32 id = 0;
      SnmpGetPduData(pdu, nullptr, &id, nullptr, nullptr, nullptr);
      sent[id] = Clock::now();
      ASSERT_EQ(SnmpSendMsg(timed, self, agent, ctx, pdu), SNMPAPI_SUCCESS);
    }
    for (int i = 0; i < 400; ++i) {
      {
        std::lock_guard lock(gTimeoutsLock);
        if (gTimeouts.size() >= sent.size()) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    bool reportedWhileWaiting = waiting;
    registration.join();
    std::lock_guard lock(gTimeoutsLock);
    ASSERT_EQ(gTimeouts.size(), sent.size());
    drifts.clear();
    for (const auto &[id, at] : gTimeouts)
      drifts.push_back(
          std::chrono::duration_cast<std::chrono::milliseconds>(at - sent[id] - kTimeout).count());
    std::sort(drifts.begin(), drifts.end());
    onTime = reportedWhileWaiting && drifts[drifts.size() / 2] < 50;
  }
  EXPECT_TRUE(onTime) << "median drift " << drifts[drifts.size() / 2] << " ms";
}

}  // namespace
