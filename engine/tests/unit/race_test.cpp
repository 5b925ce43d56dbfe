// State that several threads share, used while another thread changes it:
// the engine's timer (read by every thread while SnmpCleanup ends it, and
// still running after a stop that timed out), the process-wide translate
// mode (while an archived entity loads) and the salts of a session's
// privacy (advanced by the application's and the I/O thread at once: a
// repeated salt reuses an IV). Each test checks what a user would see: no
// use of freed memory (the sanitizer reports it), the right versions, no
// salt twice.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "../api/manager.h"
#include "../api/raw_v3.h"
#include "api/object_clone.h"
#include "conduit/conduit.h"
#include "platform/thread.h"
#include "security/usm.h"
#include "session/request_timer.h"
#include "session/snmp_session.h"
#include "session/snmp_timer.h"
#include "transport/sock_error.h"
#include "traps/kx_archive.h"

namespace {

using namespace conduit;

TEST(Races, AThreadThatHoldsTheTimerMayStillUseItWhileTheEngineStops) {
  ASSERT_TRUE(StartSnmpTimer());
  auto timer = EngineTimer();
  ASSERT_TRUE(timer);
  StopSnmpTimer();
  EXPECT_FALSE(EngineTimer());
  // The holder's object is still whole.
  PendingRequestPtr request;
  EXPECT_FALSE(timer->CancelByRequestId(1, nullptr, &request));
  EXPECT_EQ(timer->FindByMessageId(1, nullptr), nullptr);
}

TEST(Races, TimerReadersWhileTheEngineStartsAndStops) {
  std::atomic<bool> stop{false};
  auto reader = [&stop] {
    int marker = 0;
    auto *session = reinterpret_cast<CSnmpSession *>(&marker);  // a key only
    while (!stop) {
      PendingRequestPtr taken = CancelRequest(7, session);
      EXPECT_EQ(taken, nullptr);
      PendingRequestPtr next;
      EXPECT_FALSE(TakeNextOfSession(session, &next));
    }
  };
  std::thread a(reader), b(reader);
  for (int i = 0; i < 150; ++i) {
    ASSERT_TRUE(StartSnmpTimer());
    StopSnmpTimer();
  }
  stop = true;
  a.join();
  b.join();
}

// Holds up the timer thread in its message hook for longer than a stop
// waits (three tries of 1000 ms).
class SlowHook : public CMessageHook {
 public:
  int OnThreadMessage(MSG *message) override {
    if (message->message != WM_USER + 500) return 0;  // kMsgHookInstalled among others
    entered = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(3600));
    left = true;
    return 1;
  }
  std::atomic<bool> entered{false};
  std::atomic<bool> left{false};
};

TEST(Races, ATimerWhoseThreadDoesNotStopInTimeIsNotFreedUnderIt) {
  static SlowHook hook;  // outlives the thread that calls it
  ASSERT_TRUE(StartSnmpTimer());
  {
    auto timer = EngineTimer();
    timer->SetMessageHook(&hook);
    ASSERT_EQ(timer->PostToThread(WM_USER + 500, 0, 0, 10), 1);
  }
  for (int i = 0; i < 500 && !hook.entered; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(hook.entered);
  StopSnmpTimer();  // gives up after three seconds; the thread still runs
  EXPECT_FALSE(EngineTimer());
  for (int i = 0; i < 500 && !hook.left; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(hook.left);
  // The thread goes on with its loop and ends; it must find its object.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
}

// A hook that is still running when its owner clears it: clearing waits for
// the call to end, so that the owner may free the hook right after.
class BusyHook : public CMessageHook {
 public:
  int OnThreadMessage(MSG *message) override {
    if (message->message != WM_USER + 501) return 0;  // kMsgHookInstalled among others
    running = true;
    entered = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ++calls;
    running = false;
    return 1;
  }
  std::atomic<bool> entered{false};
  std::atomic<bool> running{false};
  int calls = 0;
};

TEST(Races, AClearedMessageHookIsNoLongerRunningAndMayBeFreed) {
  ASSERT_TRUE(StartSnmpTimer());
  {
    std::shared_ptr<CSnmpTimer> timer = EngineTimer();
    auto hook = std::make_unique<BusyHook>();
    timer->SetMessageHook(hook.get());
    ASSERT_EQ(timer->PostToThread(WM_USER + 501, 0, 0, 10), 1);
    for (int i = 0; i < 500 && !hook->entered; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(hook->entered);
    timer->ClearMessageHook();
    EXPECT_FALSE(hook->running);
    EXPECT_EQ(hook->calls, 1);
    hook.reset();
    // Messages after the clearing reach no hook.
    ASSERT_EQ(timer->PostToThread(WM_USER + 501, 0, 0, 10), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
  StopSnmpTimer();
}

TEST(Races, LoadingAnArchivedEntityLeavesTheProcessTranslateModeAlone) {
  ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  HSNMP_SESSION session = SnmpOpenEx(SNMPAPI_NOTIFY_THREAD | SNMPAPI_OPEN_NONE, 1, 0x400);
  ASSERT_NE(session, 0u);
  // An SNMPv3 entity in its archive form.
  HSNMP_ENTITY v3 = SnmpStrToEntity(session, "10.1.2.3");
  ASSERT_EQ(SnmpSetTranslateModeEx(v3, 3), SNMPAPI_SUCCESS);
  CKxFile file;
  CKxArchive writer(&file, CKxArchive::kStore);
  CloneEntityIntoSession(writer, &v3, session);
  std::vector<uint8_t> form(file.WrittenData(), file.WrittenData() + file.Size());
  ASSERT_EQ(SnmpSetTranslateMode(2), SNMPAPI_SUCCESS);
  std::atomic<bool> stop{false};
  std::atomic<int> wrongClones{0}, wrongEntities{0};
  std::thread loader([&] {
    while (!stop) {
      CKxFile input(form.data(), form.size());
      CKxArchive reader(&input, CKxArchive::kLoad);
      HSNMP_ENTITY clone = 0;
      CloneEntityIntoSession(reader, &clone, session);
      smiUINT32 version = 0;
      if (SnmpGetProtocolVersion(clone, &version) != SNMPAPI_SUCCESS || version != 3) ++wrongClones;
      SnmpFreeEntity(clone);
    }
  });
  // The application makes entities in the mode it set meanwhile.
  for (int i = 0; i < 20000; ++i) {
    HSNMP_ENTITY e = SnmpStrToEntity(session, "10.4.5.6");
    smiUINT32 version = 0;
    if (SnmpGetProtocolVersion(e, &version) != SNMPAPI_SUCCESS || version != 2) ++wrongEntities;
    SnmpFreeEntity(e);
  }
  stop = true;
  loader.join();
  smiUINT32 mode = 0;
  EXPECT_EQ(SnmpGetTranslateMode(&mode), SNMPAPI_SUCCESS);
  EXPECT_EQ(mode, 2u);
  EXPECT_EQ(wrongEntities, 0);
  EXPECT_EQ(wrongClones, 0);
  SnmpSetTranslateMode(1);
  SnmpClose(session);
  SnmpCleanup();
}

TEST(Races, TwoThreadsNeverDrawTheSameSalt) {
  CSnmpSm1 usm(nullptr);
  constexpr size_t kDraws = 1000000;
  std::vector<uint32_t> des(2 * kDraws);
  std::vector<uint64_t> aes(2 * kDraws);
  std::atomic<int> ready{0};
  auto draw = [&](size_t first) {
    ++ready;
    while (ready < 2) {
    }
    for (size_t i = first; i < first + kDraws; ++i) {
      des[i] = usm.NextDesSalt();
      aes[i] = usm.NextAesSalt();
    }
  };
  std::thread other(draw, kDraws);
  draw(0);
  other.join();
  std::sort(des.begin(), des.end());
  std::sort(aes.begin(), aes.end());
  EXPECT_EQ(std::adjacent_find(des.begin(), des.end()), des.end()) << "a DES salt was drawn twice";
  EXPECT_EQ(std::adjacent_find(aes.begin(), aes.end()), aes.end()) << "an AES salt was drawn twice";
}

// Two parts of one program start the engine at the same moment, and one
// ends it while the other starts it again: one start does the work, and
// each caller finds the engine started after its own SnmpStartup.
TEST(Races, TwoThreadsStartAndEndTheEngineAtOnce) {
  std::atomic<int> ready{0};
  std::atomic<int> failures{0};
  auto user = [&](bool ends) {
    ++ready;
    while (ready < 2) {
    }
    for (int round = 0; round < 20; ++round) {
      if (SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr) != SNMPAPI_SUCCESS) ++failures;
      if (ends) (void)SnmpCleanup();
    }
  };
  std::thread other(user, true);
  user(false);
  other.join();
  EXPECT_EQ(failures.load(), 0);
  // Whatever the order, the engine ends once more and then reports itself ended.
  (void)SnmpCleanup();
  EXPECT_EQ(SnmpCleanup(), SNMPAPI_FAILURE);
}

// A Report that comes while its request's retry timer is firing (the timer
// thread has taken the entry off its clock and not yet re-armed it) matches
// no waiting request: like a Response it is dropped, else the application
// gets this Report and, for the same request, the answer to the retry (or
// its time-out) as well. The test takes the timer lock while the timer
// thread is between two expiries (from the time-out notice of another
// request), so that the retry's expiry waits inside that window, and hands
// the Report to the session itself meanwhile.
TEST(Races, AReportWhileItsRequestIsBeingRetriedIsNotASecondAnswer) {
  ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  {
    const rawv3::Bytes engine = {0x80, 0x00, 0x7E, 0xD9, 0x04, 'r', 'e', 't', 'r', 'y'};
    rawv3::Peer agent;
    nettest::Manager m(nettest::Notice::kCallback);
    std::shared_ptr<CSnmpTimer> timer = EngineTimer();
    Ref<CSnmpSession> session = FindSnmpSession(m.Session());
    ASSERT_TRUE(session && timer);
    std::mutex lock;
    std::condition_variable changed;
    bool timedOut = false, held = false;
    // Runs on the timer thread with the other request's time-out.
    m.onCallback = [&](WPARAM w, LPARAM) {
      if (w != SNMPAPI_TL_TIMEOUT) return;
      std::unique_lock<std::mutex> g(lock);
      timedOut = true;
      changed.notify_all();
      (void)changed.wait_for(g, std::chrono::seconds(5), [&] { return held; });
    };
    HSNMP_ENTITY self = m.Entity("127.0.0.1", 0, 3);
    HSNMP_ENTITY peer = m.Entity("127.0.0.1", agent.Port(), 3);
    SnmpSetTimeout(peer, 50);  // the retry after 500 ms
    SnmpSetRetry(peer, 1);
    HSNMP_ENTITY early = m.Entity("127.0.0.1", agent.Port(), 2);
    SnmpSetTimeout(early, 5);  // timed out after 50 ms
    SnmpSetRetry(early, 0);
    smiOCTETS empty{0, nullptr};
    HSNMP_CONTEXT user = SnmpStrToContext(m.Session(), &empty);
    std::string name = "alice";
    smiOCTETS secName{static_cast<smiUINT32>(name.size()), reinterpret_cast<smiLPBYTE>(name.data())};
    rawv3::Bytes id = engine;
    smiOCTETS engineId{static_cast<smiUINT32>(id.size()), id.data()};
    ASSERT_EQ(SnmpSetContextParameters(user, &empty, &engineId, &secName, &engineId, 3, 1, 1, 1, 1, &empty, 1,
                                       &empty),
              SNMPAPI_SUCCESS);
    smiINT32 requestId = 0;
    ASSERT_EQ(m.Send(self, peer, user, SNMP_PDU_GET, {nettest::kSysDescr}, {}, 0, 0, &requestId),
              SNMPAPI_SUCCESS);
    ASSERT_EQ(m.Send(self, early, m.Community("public"), SNMP_PDU_GET, {nettest::kSysName}), SNMPAPI_SUCCESS);
    rawv3::Message request;
    ASSERT_TRUE(rawv3::Read(agent.Receive(5000), &request));
    ASSERT_FALSE(agent.Receive(5000).empty());  // the early one, left unanswered
    {
      std::unique_lock<std::mutex> g(lock);
      ASSERT_TRUE(changed.wait_for(g, std::chrono::seconds(5), [&] { return timedOut; }));
    }
    {
      std::unique_lock<std::recursive_mutex> timerHeld(timer->Lock());
      {
        std::lock_guard<std::mutex> g(lock);
        held = true;
        changed.notify_all();
      }
      // The retry falls due: its expiry takes the entry off the clock and
      // waits for the lock held here, the request still indexed.
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (timer->FindByRequestId(requestId, session.get()) != nullptr) {
        ASSERT_LT(std::chrono::steady_clock::now(), end) << "the retry timer did not fire";
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      ASSERT_NE(timer->FindByMessageId(static_cast<uint32_t>(request.msgId), session.get()), nullptr);
      rawv3::Message report = request;
      report.flags = 0;
      report.pduTag = 0xA8;
      report.bindings = {{{1, 3, 6, 1, 6, 3, 15, 1, 1, 2, 0}, rawv3::Tlv(0x41, rawv3::Bytes{1})}};
      const rawv3::Bytes bytes = rawv3::Write(report);
      ReceivedDatagram datagram;
      datagram.bytes = bytes.data();
      datagram.length = static_cast<uint32_t>(bytes.size());
      sockaddr_in from{};
      from.sin_family = AF_INET;
      from.sin_port = htons(agent.Port());
      from.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      std::memcpy(&datagram.peer, &from, sizeof from);
      datagram.domain = 1;
      session->OnEndpointReceive(datagram, nullptr);
      EXPECT_EQ(session->QueuedCount(), 0u) << "the Report was handed to the application";
    }
    // The retry goes out and its answer is the request's one answer.
    rawv3::Message retry;
    ASSERT_TRUE(rawv3::Read(agent.Receive(5000), &retry));
    EXPECT_EQ(retry.msgId, request.msgId);
    rawv3::Message answer = retry;
    answer.flags = 0;
    answer.pduTag = 0xA2;
    answer.bindings = {{nettest::kSysDescr, kxber::Str("answer")}};
    ASSERT_TRUE(agent.Reply(rawv3::Write(answer)));
    std::vector<std::pair<smiINT, smiINT32>> delivered;
    while (delivered.empty() || delivered.back().first != SNMP_PDU_RESPONSE) {
      WPARAM w = 1;
      LPARAM l = 0;
      ASSERT_TRUE(m.WaitNotice(&w, &l, 5000)) << "the answer did not come";
      if (w != 0) continue;  // the early request's time-out
      nettest::Answer a = m.Receive();
      ASSERT_TRUE(a.ok);
      delivered.emplace_back(a.type, a.requestId);
    }
    const std::vector<std::pair<smiINT, smiINT32>> once = {{SNMP_PDU_RESPONSE, requestId}};
    EXPECT_EQ(delivered, once);
  }
  SnmpCleanup();
}

// The refusal of a request's connection comes from its I/O thread whenever
// the connection fails, also after the request got its one notice (its
// time-out) or was cancelled: it is told only for a request that still
// waits, or that was sent without being kept, and then once.
TEST(Races, AConnectionRefusalIsToldOnlyForARequestThatStillWaits) {
  enum class Before { kNothing, kCancel, kTimeOut, kUntracked };
  const struct {
    Before before;
    const char *name;
    std::vector<WPARAM> notices;  // what the application is told, in order
  } cases[] = {
      {Before::kNothing, "a waiting request", {SNMPAPI_TL_UNDELIVERABLE}},
      {Before::kCancel, "a cancelled request", {}},
      {Before::kTimeOut, "a request timed out", {SNMPAPI_TL_TIMEOUT}},
      {Before::kUntracked, "a request sent with retransmission off", {SNMPAPI_TL_UNDELIVERABLE}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    if (c.before == Before::kUntracked) ASSERT_EQ(SnmpSetRetransmitMode(SNMPAPI_OFF), SNMPAPI_SUCCESS);
    {
      rawv3::Peer agent;  // takes the request and never answers
      nettest::Manager m(nettest::Notice::kCallback);
      std::mutex lock;
      std::vector<WPARAM> told;
      m.onCallback = [&](WPARAM w, LPARAM) {
        std::lock_guard<std::mutex> g(lock);
        told.push_back(w);
      };
      Ref<CSnmpSession> session = FindSnmpSession(m.Session());
      ASSERT_TRUE(session);
      HSNMP_ENTITY self = m.Entity("127.0.0.1", 0, 2);
      HSNMP_ENTITY peer = m.Entity("127.0.0.1", agent.Port(), 2);
      SnmpSetTimeout(peer, c.before == Before::kTimeOut ? 5 : 3000);
      SnmpSetRetry(peer, 0);
      smiINT32 id = 0;
      ASSERT_EQ(m.Send(self, peer, m.Community("public"), SNMP_PDU_GET, {nettest::kSysDescr}, {}, 0, 0, &id),
                SNMPAPI_SUCCESS);
      ASSERT_FALSE(agent.Receive(5000).empty());
      if (c.before == Before::kCancel) ASSERT_EQ(SnmpCancelMsg(m.Session(), id), SNMPAPI_SUCCESS);
      if (c.before == Before::kTimeOut) {
        WPARAM w = 0;
        LPARAM l = 0;
        ASSERT_TRUE(m.WaitNotice(&w, &l, 5000));
        ASSERT_EQ(w, static_cast<WPARAM>(SNMPAPI_TL_TIMEOUT));
      }
      // Told on this thread, as the I/O thread that found the refusal would.
      session->OnRequestError(korinex::kxwsock6::kErrConnRefused, static_cast<uint32_t>(id));
      session->OnRequestError(korinex::kxwsock6::kErrConnRefused, static_cast<uint32_t>(id));
      std::lock_guard<std::mutex> g(lock);
      EXPECT_EQ(told, c.notices);
    }
    SnmpSetRetransmitMode(SNMPAPI_ON);
    SnmpCleanup();
  }
}

}  // namespace
