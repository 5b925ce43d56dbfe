// Message queues, windows, posting and sending across threads.
#include "platform/messages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/lasterror.h"
#include "platform/thread.h"

namespace {

std::atomic<int> gDestroySeen{0};
std::atomic<DWORD> gProcThread{0};

LRESULT EchoProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  gProcThread = GetCurrentThreadId();
  if (message == WM_DESTROY) {
    gDestroySeen = static_cast<int>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    return 0;
  }
  if (message == WM_USER) return static_cast<LRESULT>(wParam + static_cast<WPARAM>(lParam));
  return 0;
}

// A thread that owns a window and pumps its queue until WM_QUIT.
class PumpThread {
 public:
  explicit PumpThread(WNDPROC proc) {
    thread_ = std::thread([this, proc] {
      hwnd_ = KxCreateWindow(proc, "PumpThread");
      id_ = GetCurrentThreadId();
      ready_ = true;
      MSG msg;
      while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
    });
    while (!ready_) Sleep(1);
  }
  ~PumpThread() {
    PostThreadMessage(id_, WM_QUIT, 0, 0);
    thread_.join();
  }
  HWND hwnd() const { return hwnd_; }
  DWORD id() const { return id_; }

 private:
  std::thread thread_;
  std::atomic<bool> ready_{false};
  HWND hwnd_ = nullptr;
  DWORD id_ = 0;
};

TEST(Window, PostToDestroyedWindowFails) {
  HWND hwnd = KxCreateWindow(EchoProc, "Test");
  ASSERT_NE(hwnd, nullptr);
  SetWindowLongPtr(hwnd, GWLP_USERDATA, 1234);
  EXPECT_TRUE(PostMessage(hwnd, WM_USER, 1, 2));
  ASSERT_TRUE(DestroyWindow(hwnd));
  EXPECT_EQ(gDestroySeen.load(), 1234);  // user data still readable in WM_DESTROY
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_FALSE(PostMessage(hwnd, WM_USER, 1, 2));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_EQ(SendMessage(hwnd, WM_USER, 1, 2), 0);
  // The message posted before the destruction is still returned but dispatches nowhere.
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, hwnd);
  EXPECT_EQ(DispatchMessage(&msg), 0);
}

TEST(Window, OnlyTheOwnerMayDestroyAndThreadEndDestroys) {
  HWND hwnd = nullptr;
  std::thread owner([&] { hwnd = KxCreateWindow(EchoProc, "Owned"); });
  owner.join();
  EXPECT_FALSE(IsWindow(hwnd));  // its thread ended
  PumpThread pump(EchoProc);
  EXPECT_FALSE(DestroyWindow(pump.hwnd()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(IsWindow(pump.hwnd()));
}

TEST(ThreadMessages, ArriveInOrderFromSeveralThreads) {
  MSG msg;
  PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
  const DWORD self = GetCurrentThreadId();
  constexpr int kPerProducer = 2000;
  std::vector<std::thread> producers;
  for (WPARAM p = 0; p < 3; ++p) {
    producers.emplace_back([=] {
      for (LPARAM i = 0; i < kPerProducer; ++i) {
        while (!PostThreadMessage(self, WM_APP, p, i)) Sleep(1);
      }
    });
  }
  LPARAM next[3] = {0, 0, 0};
  for (int received = 0; received < 3 * kPerProducer; ++received) {
    ASSERT_GT(GetMessage(&msg, nullptr, 0, 0), 0);
    ASSERT_EQ(msg.message, WM_APP);
    ASSERT_LT(msg.wParam, 3u);
    ASSERT_EQ(msg.lParam, next[msg.wParam]++);
  }
  for (auto &t : producers) t.join();
}

TEST(ThreadMessages, PostToThreadWithoutQueueFails) {
  std::atomic<DWORD> id{0};
  std::atomic<bool> done{false};
  std::thread bare([&] {
    id = GetCurrentThreadId();
    while (!done) Sleep(1);
  });
  while (!id) Sleep(1);
  EXPECT_FALSE(PostThreadMessage(id, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
  done = true;
  bare.join();
}

TEST(ThreadMessages, FullQueueRefusesPosts) {
  std::thread filler([] {
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    DWORD self = GetCurrentThreadId();
    for (int i = 0; i < KX_MESSAGE_QUEUE_LIMIT; ++i) ASSERT_TRUE(PostThreadMessage(self, WM_USER, 0, i));
    EXPECT_FALSE(PostThreadMessage(self, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_QUOTA));
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(PostThreadMessage(self, WM_USER, 0, 0));
  });
  filler.join();
}

TEST(ThreadMessages, FiltersPeekWithoutRemovingAndQuitComesLast) {
  std::thread t([] {
    MSG msg;
    DWORD self = GetCurrentThreadId();
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    PostQuitMessage(3);
    ASSERT_TRUE(PostThreadMessage(self, WM_USER + 1, 0, 0));
    ASSERT_TRUE(PostThreadMessage(self, WM_USER + 2, 0, 0));
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_USER + 2, WM_USER + 2, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 2);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_USER + 2, WM_USER + 2, PM_REMOVE));
    EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, WM_USER + 1);
    EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
  });
  t.join();
}

TEST(SendMessage, RunsOnTheOwnerThreadAndReturnsTheResult) {
  PumpThread pump(EchoProc);
  EXPECT_EQ(SendMessage(pump.hwnd(), WM_USER, 40, 2), 42);
  EXPECT_EQ(gProcThread.load(), pump.id());
  HWND mine = KxCreateWindow(EchoProc, "Mine");
  EXPECT_EQ(SendMessage(mine, WM_USER, 1, 1), 2);  // own window: called directly
  EXPECT_EQ(gProcThread.load(), GetCurrentThreadId());
  DestroyWindow(mine);
}

std::atomic<HWND> gPartner{nullptr};

LRESULT ForwardProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  // Sends back to the thread that is itself waiting in SendMessage.
  if (message == WM_USER) return SendMessage(gPartner, WM_USER, wParam * 10, lParam) + 1;
  return 0;
}

TEST(SendMessage, TwoThreadsSendingToEachOtherDoNotDeadlock) {
  PumpThread pump(ForwardProc);
  HWND mine = KxCreateWindow(EchoProc, "Partner");
  gPartner = mine;
  EXPECT_EQ(SendMessage(pump.hwnd(), WM_USER, 4, 2), 43);
  DestroyWindow(mine);
}

TEST(SendMessage, FailsWhenTheOwnerEndsWithoutServingIt) {
  std::atomic<HWND> hwnd{nullptr};
  std::atomic<bool> release{false};
  std::thread owner([&] {
    hwnd = KxCreateWindow(EchoProc, "Leaving");
    while (!release) Sleep(1);
  });
  while (!hwnd) Sleep(1);
  std::thread releaser([&] {
    Sleep(30);
    release = true;
  });
  EXPECT_EQ(SendMessage(hwnd, WM_USER, 1, 1), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  owner.join();
  releaser.join();
}

std::atomic<DWORD> gSentToThread{0};
std::atomic<bool> gSentQueued{false};
void NoteSendQueued(DWORD threadId) {
  if (threadId == gSentToThread.load()) gSentQueued = true;
}

// A window destroyed while another thread's send to it waits, unserved,
// fails that send at once: the owner may next wait for the sender (a dialog
// that joins its worker thread once its window is gone) and must not wait
// for ever.
TEST(SendMessage, DestroyingTheWindowFailsTheSendsWaitingForIt) {
  const HWND hwnd = KxCreateWindow(EchoProc, "Going");
  gSentToThread = GetCurrentThreadId();
  gSentQueued = false;
  KxSetQueueWakeHook(NoteSendQueued);
  std::atomic<LRESULT> answer{-7};
  std::atomic<bool> returned{false};
  std::thread sender([&] {
    answer = SendMessage(hwnd, WM_USER, 2, 3);
    returned = true;
  });
  // The call is in this thread's queue once its wake-up is made.
  for (int i = 0; i < 10000 && !gSentQueued; ++i) Sleep(1);
  KxSetQueueWakeHook(nullptr);
  ASSERT_TRUE(gSentQueued.load());
  ASSERT_TRUE(DestroyWindow(hwnd));
  for (int i = 0; i < 10000 && !returned; ++i) Sleep(1);
  EXPECT_TRUE(returned.load());
  if (!returned) {
    MSG msg;
    (void)PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // serves it, so the thread can end
  }
  sender.join();
  EXPECT_EQ(answer.load(), 0);
  // A send after the window is gone fails without waiting.
  EXPECT_EQ(SendMessage(hwnd, WM_USER, 1, 1), 0);
}

std::atomic<DWORD> gWokenThread{0};
void RecordWake(DWORD threadId) {
  gWokenThread = threadId;
}

// A receiver that takes its messages in turn by a blocking GetMessage, by a
// wait on its queue followed by a peek, and by peeking alone (as a thread
// pumped by Qt does, which never drains its queue's wake-up); the sender
// posts one message at a time and waits for it to be taken. No post may be
// left unnoticed by a waiting receiver, whatever the receiver did before.
TEST(Queue, EveryPostWakesAReceiverWhateverItsWayOfWaiting) {
  constexpr int kRounds = 3000;
  std::atomic<DWORD> receiverId{0};
  std::atomic<int> taken{0};
  std::thread receiver([&] {
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // creates the queue
    receiverId = GetCurrentThreadId();
    for (int i = 0; i < kRounds; ++i) {
      switch (i % 3) {
        case 0:
          if (GetMessage(&msg, nullptr, 0, 0) <= 0) return;
          break;
        case 1:
          while (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            (void)MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
          break;
        default:
          while (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) std::this_thread::yield();
          break;
      }
      if (msg.message == WM_QUIT) return;
      taken = i + 1;
    }
  });
  while (receiverId == 0) std::this_thread::yield();
  int stuckAt = -1;
  for (int i = 0; i < kRounds && stuckAt < 0; ++i) {
    ASSERT_TRUE(PostThreadMessage(receiverId, WM_USER, static_cast<WPARAM>(i), 0));
    const DWORD start = GetTickCount();
    while (taken < i + 1 && GetTickCount() - start < 5000)
      if (i % 2) std::this_thread::yield();
    if (taken < i + 1) stuckAt = i;
  }
  if (stuckAt >= 0) {
    receiver.detach();  // blocked for good: leave it to the end of the process
    FAIL() << "message " << stuckAt << " was posted but the receiver never woke for it";
  }
  receiver.join();
  EXPECT_EQ(taken.load(), kRounds);
}

TEST(Queue, WakeHookNamesTheTargetThread) {
  PumpThread pump(EchoProc);
  KxSetQueueWakeHook(RecordWake);
  EXPECT_TRUE(PostMessage(pump.hwnd(), WM_NULL, 0, 0));
  KxSetQueueWakeHook(nullptr);
  EXPECT_EQ(gWokenThread.load(), pump.id());
}

std::atomic<DWORD> gWatchedThread{0};
std::atomic<int> gWatchedWakes{0};
void CountWatchedWakes(DWORD threadId) {
  if (threadId == gWatchedThread.load()) ++gWatchedWakes;
}

// A poster that holds back its wake-ups queues its messages at once and in
// order, wakes each target once when the wake-ups become due, and holds
// them only from its pass's first hold on, while a hold asked in the same
// pass allows (the shortest asked counts); a pass with no hold wakes what
// earlier ones held.
TEST(Queue, HeldBackWakeUpsAreMadeOnceWhenDueAndKeepTheOrder) {
  MSG msg;
  PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  const DWORD me = GetCurrentThreadId();
  gWatchedThread = me;
  gWatchedWakes = 0;
  KxSetQueueWakeHook(CountWatchedWakes);
  constexpr DWORD kLong = 600000;
  struct Step {
    int settled;  // what the settle returned (0: no settle in the step)
    int wakes;    // the receiver's wake-ups so far
  };
  std::vector<Step> steps;
  std::thread poster([&] {
    auto post = [me](int i) { (void)PostThreadMessage(me, WM_USER, static_cast<WPARAM>(i), 0); };
    // A post before the hold wakes at once; the two after it are held.
    KxBeginWakePass();
    post(0);
    steps.push_back({0, gWatchedWakes.load()});
    KxHoldQueueWakes(kLong);
    post(1);
    post(2);
    steps.push_back({KxSettleQueueWakes(), gWatchedWakes.load()});
    // The next pass asks no hold: the two wake their receiver once.
    KxBeginWakePass();
    steps.push_back({KxSettleQueueWakes(), gWatchedWakes.load()});
    // A hold of 0 beside a long one: due at the settle.
    KxBeginWakePass();
    KxHoldQueueWakes(kLong);
    KxHoldQueueWakes(0);
    post(3);
    steps.push_back({KxSettleQueueWakes(), gWatchedWakes.load()});
    // Outside a pass a hold means nothing and a post wakes at once.
    KxHoldQueueWakes(kLong);
    post(4);
    steps.push_back({0, gWatchedWakes.load()});
    // Held, then flushed on the spot.
    KxBeginWakePass();
    KxHoldQueueWakes(kLong);
    post(5);
    const int held = KxSettleQueueWakes();
    KxFlushQueueWakes();
    steps.push_back({held, gWatchedWakes.load()});
  });
  poster.join();
  KxSetQueueWakeHook(nullptr);
  ASSERT_EQ(steps.size(), 6u);
  EXPECT_EQ(steps[0].wakes, 1);
  EXPECT_GT(steps[1].settled, 0);
  EXPECT_EQ(steps[1].wakes, 1);
  EXPECT_EQ(steps[2].settled, -1);
  EXPECT_EQ(steps[2].wakes, 2);
  EXPECT_EQ(steps[3].settled, -1);
  EXPECT_EQ(steps[3].wakes, 3);
  EXPECT_EQ(steps[4].wakes, 4);
  EXPECT_GT(steps[5].settled, 0);
  EXPECT_EQ(steps[5].wakes, 5);
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) << i;
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(i));
  }
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

}  // namespace
