// The worker-thread and timer bases: waits on handles and thread messages,
// and one-shot timers in due order under a clock the tests move.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/sync.h"
#include "platform/thread.h"
#include "testsupport/wait.h"
#include "transport/kx_timer.h"
#include "transport/kx_wthread.h"

using namespace conduit;

namespace {

std::atomic<uint64_t> gClock{1000000};
uint64_t TestClock() {
  return gClock.load();
}

// Restores the real clock when a test ends.
struct TestClockScope {
  TestClockScope() { kx::SetClockForTesting(&TestClock); }
  ~TestClockScope() { kx::ResetClockForTesting(); }
};

using kxtest::WaitFor;

class RecordingThread : public CKxWThread {
 public:
  ~RecordingThread() override { Close(); }
  void OnHandleSignalled(HANDLE *entry) override {
    std::lock_guard lock(mutex);
    signalled.push_back(*entry);
  }
  int OnThreadMessage(MSG *message) override {
    std::lock_guard lock(mutex);
    messages.push_back(message->message);
    return 1;
  }
  std::mutex mutex;
  std::vector<HANDLE> signalled;
  std::vector<UINT> messages;
};

struct Fired {
  CKxTimer *timer;
  std::vector<int> *order;
  int tag;
};

void RecordFiring(CKxTimer *, void *userData) {
  auto *fired = static_cast<Fired *>(userData);
  fired->order->push_back(fired->tag);
}

}  // namespace

TEST(KxWThread, WaitsOnHandlesAndThreadMessages) {
  RecordingThread thread;
  ASSERT_EQ(thread.Start(), 1);
  EXPECT_EQ(thread.IsRunning(), 1);
  HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  ASSERT_EQ(thread.AddWaitHandle(event), 1);
  // The handle joins the list only once the thread has handled the post.
  ASSERT_EQ(thread.PostToThread(WM_USER + 50, 0, 0, 0), 1);
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard lock(thread.mutex);
    return thread.messages.size() == 1;
  }));
  SetEvent(event);
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard lock(thread.mutex);
    return thread.signalled.size() == 1;
  }));
  // A wait-list message without the marker reaches neither the list nor the hook.
  ASSERT_EQ(thread.PostToThread(kAddWaitHandleMessage, 7, 0, 0), 1);
  ASSERT_EQ(thread.PostToThread(WM_USER + 51, 0, 0, 0), 1);
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard lock(thread.mutex);
    return thread.messages.size() == 2;
  }));
  {
    std::lock_guard lock(thread.mutex);
    EXPECT_EQ(thread.messages, (std::vector<UINT>{WM_USER + 50, WM_USER + 51}));
  }
  ASSERT_EQ(thread.RemoveWaitHandle(event), 1);
  thread.Close();
  EXPECT_EQ(thread.IsRunning(), 0);
  EXPECT_EQ(thread.GetThreadId(), 0u);
  CloseHandle(event);
}

TEST(KxWThread, StopOnAThreadThatIsNotRunningDoesNothing) {
  RecordingThread thread;
  thread.Stop(3);
  EXPECT_EQ(thread.IsRunning(), 0);
  EXPECT_EQ(thread.PostToThread(WM_USER + 5, 0, 0, 0), 0);
}

TEST(KxTimer, FiresInDueOrderWithinTheFireLimit) {
  TestClockScope clock;
  CKxTimer timer;
  std::vector<int> order;
  std::vector<Fired> fired;
  fired.reserve(60);
  for (int i = 0; i < 60; ++i) fired.push_back(Fired{&timer, &order, i});
  // Later due times first; two equal due times fire in arming order.
  ASSERT_EQ(timer.SetTimer(RecordFiring, &fired[0], 1, 0, 300), 1);
  ASSERT_EQ(timer.SetTimer(RecordFiring, &fired[1], 1, 1, 100), 1);
  ASSERT_EQ(timer.SetTimer(RecordFiring, &fired[2], 1, 2, 100), 1);
  ASSERT_EQ(timer.SetTimer(RecordFiring, &fired[3], 1, 3, 600000), 1);
  EXPECT_EQ(timer.SetTimer(RecordFiring, &fired[4], 1, 0, 5), 0);  // key armed already
  DWORD timeout = 0;
  timer.GetWaitTimeout(&timeout);
  EXPECT_EQ(timeout, 100u);
  gClock += 95;  // within 10 ms of the first due time
  timer.OnTimeout();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  gClock += 600000;
  timer.GetWaitTimeout(&timeout);
  EXPECT_EQ(timeout, 0u);
  timer.OnTimeout();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 0, 3}));
  timer.GetWaitTimeout(&timeout);
  EXPECT_EQ(timeout, INFINITE);

  order.clear();
  for (int i = 0; i < 60; ++i) ASSERT_EQ(timer.SetTimer(RecordFiring, &fired[i], 2, i, 1), 1);
  gClock += 1;
  timer.OnTimeout();
  EXPECT_EQ(order.size(), 50u);
  EXPECT_EQ(timer.Count(), 10u);
  timer.OnTimeout();
  EXPECT_EQ(order.size(), 60u);
  EXPECT_EQ(order.back(), 59);
}

TEST(KxTimer, KillAndLongDelays) {
  TestClockScope clock;
  CKxTimer timer;
  std::vector<int> order;
  Fired a{&timer, &order, 1};
  ASSERT_EQ(timer.SetTimer(RecordFiring, &a, 9, 9, uint64_t{0x1FFFFFFFF}), 1);
  DWORD timeout = 0;
  timer.GetWaitTimeout(&timeout);
  EXPECT_EQ(timeout, 0xFFFFFFFEu);
  void *sentinel = &order;
  EXPECT_EQ(timer.KillTimer(1, 1, &sentinel), 0);
  EXPECT_EQ(sentinel, &order);
  void *userData = nullptr;
  EXPECT_EQ(timer.KillTimer(9, 9, &userData), 1);
  EXPECT_EQ(userData, &a);
  EXPECT_EQ(timer.Count(), 0u);
  gClock += uint64_t{0x1FFFFFFFF};
  timer.OnTimeout();
  EXPECT_TRUE(order.empty());
}

// A full table (1,000,000 timers) armed latest first and disarmed in a
// scattered order: each arm and each disarm finds its place without a walk
// of the table, so the whole takes seconds where a walk would take hours
// (the bound leaves room for a sanitizer build on a loaded machine, where it
// took 84 s).
TEST(KxTimer, AFullTableArmedInReverseOrderAndDisarmed) {
  TestClockScope clock;
  CKxTimer timer;
  constexpr uint64_t kCount = CKxTimer::kCapacity;
  auto start = std::chrono::steady_clock::now();
  for (uint64_t i = 0; i < kCount; ++i)
    ASSERT_EQ(timer.SetTimer(RecordFiring, nullptr, 4, i, kCount - i + 10), 1) << i;
  EXPECT_EQ(timer.Count(), kCount);
  EXPECT_EQ(timer.SetTimer(RecordFiring, nullptr, 5, 0, 1), 0);  // full
  DWORD timeout = 0;
  timer.GetWaitTimeout(&timeout);
  EXPECT_EQ(timeout, 11u);  // the last one armed is due first
  for (uint64_t i = 0; i < kCount; ++i) {
    uint64_t key = (i * 7919) % kCount;  // every key once, scattered
    ASSERT_EQ(timer.KillTimer(4, key, nullptr), 1) << key;
  }
  EXPECT_EQ(timer.Count(), 0u);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(240));
}

TEST(KxTimer, CallbacksRunOnTheTimerThread) {
  CKxTimer timer;
  ASSERT_EQ(timer.Start(), 1);
  static std::atomic<DWORD> firedOn{0};
  firedOn = 0;
  auto callback = [](CKxTimer *, void *) { firedOn = GetCurrentThreadId(); };
  ASSERT_EQ(timer.SetTimer(callback, nullptr, 3, 3, 5), 1);
  ASSERT_TRUE(WaitFor([] { return firedOn.load() != 0; }));
  EXPECT_EQ(firedOn.load(), timer.GetThreadId());
  timer.Close();
}
