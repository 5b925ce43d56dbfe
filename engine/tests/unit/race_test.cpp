// State that several threads share, used while another thread changes it:
// the engine's timer (read by every thread while SnmpCleanup ends it, and
// still running after a stop that timed out), the process-wide translate
// mode (while an archived entity loads) and the salts of a session's
// privacy (advanced by the application's and the I/O thread at once: a
// repeated salt reuses an IV). Each test checks what a user would see: no
// use of freed memory (the sanitizer reports it), the right versions, no
// salt twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "api/object_clone.h"
#include "conduit/conduit.h"
#include "platform/thread.h"
#include "security/usm.h"
#include "session/request_timer.h"
#include "session/snmp_session.h"
#include "session/snmp_timer.h"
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

}  // namespace
