// The message pump: posts and sends from worker threads reach windows on the
// GUI thread inside the Qt event loop, and posted payloads are never leaked.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include "kxqt/MessagePump.h"
#include "platform/lasterror.h"
#include "platform/thread.h"

namespace {

// Worker threads and the test thread post, send and attach payloads to windows, and the tests
// check where, in what order and how often these arrive, and that payload objects die exactly when
// their owner lets go. Most tests use a fixture that holds a pump, a window and a record of what
// the window saw; the window procedure finds that record through the window's user data. Messages
// reach the procedure either through a direct Pump() call or through a running Qt event loop. A
// shared count of live payload objects shows leaks, and the fixture checks it again after each of
// its tests.
constexpr UINT kMsgCount = WM_USER + 1;
constexpr UINT kMsgQuitLoop = WM_USER + 2;
constexpr UINT kMsgPayload = WM_USER + 3;
constexpr UINT kMsgKeepPayload = WM_USER + 4;
constexpr UINT kMsgAnswer = WM_USER + 5;

// Atomic because payloads are built on worker threads while others are destroyed on the GUI
// thread.
std::atomic<int> gLivePayloads{0};

struct Counted : kx::qt::PostedPayload {
  explicit Counted(int v) : value(v) { ++gLivePayloads; }
  ~Counted() override { --gLivePayloads; }
  int value;
};

// What the test window saw, read through GWLP_USERDATA.
struct Receiver {
  DWORD guiThread = 0;
  // Set once and never cleared, so a single delivery on a foreign thread is still seen when the
  // test ends.
  bool wrongThread = false;
  // Keyed by wParam, which the posting test fills with the worker's number; each vector keeps
  // arrival order.
  std::map<WPARAM, std::vector<LPARAM>> bySender;
  int delivered = 0;
  int payloadValues = 0;
  // Payloads here outlive their message: the receiver owns them until the vector is cleared or
  // destroyed.
  std::vector<std::unique_ptr<Counted>> kept;
  QEventLoop *loop = nullptr;
};

LRESULT TestProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto *r = reinterpret_cast<Receiver *>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  // The window has no user data until SetUp stores it, and in some tests never gets any, so a
  // message may come with no record to write to.
  if (!r) return 0;
  if (GetCurrentThreadId() != r->guiThread) r->wrongThread = true;
  switch (message) {
    case kMsgCount:
      r->bySender[wParam].push_back(lParam);
      ++r->delivered;
      return 0;
    case kMsgQuitLoop:
      if (r->loop) r->loop->quit();
      return 0;
    case kMsgPayload:
      // The count below goes up even when no payload is found, so a test that posts only payloads
      // of value 1 can compare payloadValues with delivered to spot a message that lost its
      // payload.
      if (auto p = kx::qt::TakePayload(hwnd, message, lParam))
        r->payloadValues += static_cast<Counted *>(p.get())->value;
      ++r->delivered;
      return 0;
    case kMsgKeepPayload: {
      MSG msg{hwnd, message, wParam, lParam, 0};
      if (auto p = kx::qt::TakePayloadAs<Counted>(msg)) r->kept.push_back(std::move(p));
      return 0;
    }
    case kMsgAnswer:
      return static_cast<LRESULT>(wParam + static_cast<WPARAM>(lParam));
    default:
      return 0;
  }
}

class MessagePumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the window can reach the record, since TestProc compares against it on each
    // message.
    receiver_.guiThread = GetCurrentThreadId();
    hwnd_ = KxCreateWindow(&TestProc, "KxPumpTest");
    ASSERT_NE(hwnd_, nullptr);
    SetWindowLongPtr(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&receiver_));
  }
  void TearDown() override {
    // Some tests destroy the window themselves. The pump then runs once more so that whatever is
    // still queued is dealt with before the counts are read.
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
    pump_.Pump();
    EXPECT_EQ(kx::qt::PendingPayloadCount(), 0u);
    // Payloads in kept are still alive here, as receiver_ is destroyed only after TearDown; one
    // live object with one kept gives 1 - 1 = 0.
    EXPECT_EQ(gLivePayloads.load() - static_cast<int>(receiver_.kept.size()), 0);
  }
  // Runs the Qt event loop until the window asks it to stop (or a safety limit).
  void RunLoop(int limitMs = 20000) {
    QEventLoop loop;
    receiver_.loop = &loop;
    // quit() ends the loop with 0 and the time limit with 1, which is how the check below tells
    // them apart. With the loop as its context, the timer cannot fire once the loop is gone.
    QTimer::singleShot(limitMs, &loop, [&] { loop.exit(1); });
    EXPECT_EQ(loop.exec(), 0) << "the loop ran into its time limit";
    // The loop lives on this stack frame, so a quit message handled later must find null.
    receiver_.loop = nullptr;
  }

  kx::qt::MessagePump pump_;
  Receiver receiver_;
  HWND hwnd_ = nullptr;
};

// Posts retry while the queue is full, as the engine's posting rules do.
void PostRetrying(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  while (!PostMessage(hwnd, message, wParam, lParam)) {
    // A full queue is the only failure worth retrying; any other error fails the test and leaves
    // the function instead of spinning forever.
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_QUOTA));
    std::this_thread::yield();
  }
}

TEST_F(MessagePumpTest, PostsFromWorkersArriveOnTheGuiThreadInOrderPerSender) {
  constexpr int kThreads = 4, kPerThread = 5000;
  std::vector<std::thread> workers;
  std::atomic<int> finished{0};
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) PostRetrying(hwnd_, kMsgCount, static_cast<WPARAM>(t), i);
      // Only the last worker to finish sees the count reach 4, and by then all 20000 posts have
      // been accepted, so the quit message is queued behind them.
      if (++finished == kThreads) PostRetrying(hwnd_, kMsgQuitLoop, 0, 0);
    });
  }
  RunLoop();
  for (auto &w : workers) w.join();
  EXPECT_FALSE(receiver_.wrongThread);
  ASSERT_EQ(receiver_.bySender.size(), static_cast<size_t>(kThreads));
  for (auto &[sender, values] : receiver_.bySender) {
    ASSERT_EQ(values.size(), static_cast<size_t>(kPerThread)) << "sender " << sender;
    for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(values[i], i) << "sender " << sender;
  }
}

TEST_F(MessagePumpTest, APostWakesABlockedEventLoop) {
  std::thread worker([&] {
    // Gives the loop time to run out of work and block, so that the post has to wake it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    PostMessage(hwnd_, kMsgCount, 7, 1);
    PostMessage(hwnd_, kMsgQuitLoop, 0, 0);
  });
  RunLoop(10000);
  worker.join();
  EXPECT_EQ(receiver_.bySender[7], std::vector<LPARAM>{1});
}

TEST_F(MessagePumpTest, SendMessageFromAWorkerWaitsForTheAnswerFromTheGuiThread) {
  std::atomic<LRESULT> answer{-1};
  std::thread worker([&] {
    // The quit message is posted only after SendMessage returns, so the answer, 40 + 2 = 42, is
    // stored before the loop ends.
    answer = SendMessage(hwnd_, kMsgAnswer, 40, 2);
    PostMessage(hwnd_, kMsgQuitLoop, 0, 0);
  });
  RunLoop();
  worker.join();
  EXPECT_EQ(answer.load(), 42);
  EXPECT_FALSE(receiver_.wrongThread);
}

TEST_F(MessagePumpTest, PayloadTakenByTheReceiverBelongsToIt) {
  ASSERT_TRUE(kx::qt::PostPayload(hwnd_, kMsgKeepPayload, 0, std::make_unique<Counted>(5)));
  pump_.Pump();
  ASSERT_EQ(receiver_.kept.size(), 1u);
  EXPECT_EQ(receiver_.kept[0]->value, 5);
  EXPECT_EQ(gLivePayloads.load(), 1);
  receiver_.kept.clear();
  EXPECT_EQ(gLivePayloads.load(), 0);
}

TEST_F(MessagePumpTest, PayloadLeftByTheReceiverIsFreedAfterDispatch) {
  // TestProc handles kMsgCount without taking a payload, so ownership stays with the pump, which
  // must free the object once the procedure returns.
  ASSERT_TRUE(kx::qt::PostPayload(hwnd_, kMsgCount, 3, std::make_unique<Counted>(1)));
  pump_.Pump();
  EXPECT_EQ(receiver_.delivered, 1);
  EXPECT_EQ(gLivePayloads.load(), 0);
}

TEST_F(MessagePumpTest, PayloadForAWindowDestroyedBeforeDeliveryIsFreed) {
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(kx::qt::PostPayload(hwnd_, kMsgPayload, 0, std::make_unique<Counted>(i)));
  EXPECT_EQ(gLivePayloads.load(), 3);
  ASSERT_TRUE(DestroyWindow(hwnd_));
  pump_.Pump();
  EXPECT_EQ(receiver_.delivered, 0);
  EXPECT_EQ(gLivePayloads.load(), 0);
}

TEST_F(MessagePumpTest, PayloadPostedToAGoneWindowIsFreedAndThePostFails) {
  ASSERT_TRUE(DestroyWindow(hwnd_));
  EXPECT_FALSE(kx::qt::PostPayload(hwnd_, kMsgPayload, 0, std::make_unique<Counted>(1)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_EQ(gLivePayloads.load(), 0);
}

TEST_F(MessagePumpTest, PayloadIsOnlyFreedByItsOwnMessage) {
  auto payload = std::make_unique<Counted>(9);
  // Read before the move, which leaves the pointer null.
  LPARAM address = reinterpret_cast<LPARAM>(payload.get());
  ASSERT_TRUE(kx::qt::PostPayload(hwnd_, kMsgKeepPayload, 0, std::move(payload)));
  // A plain message that happens to carry the same number comes first.
  MSG other{hwnd_, kMsgCount, 0, address, 0};
  // Both messages carry the same lParam, so the number alone must not identify a payload. Had this
  // call taken it, the real message below would find nothing to keep.
  EXPECT_EQ(kx::qt::TakePayload(other), nullptr);
  pump_.Pump();
  ASSERT_EQ(receiver_.kept.size(), 1u);
  EXPECT_EQ(receiver_.kept[0]->value, 9);
}

// A payload made in one place only: each new one takes the address of the
// one freed before it, as the allocator often does under a flood of posts.
struct SameAddress : kx::qt::PostedPayload {
  explicit SameAddress(int v) : value(v) {}
  static void *operator new(size_t size) {
    // There is one slot, so a second object made while the first lives would overwrite it; the
    // test fails in that case.
    EXPECT_FALSE(inUse);
    EXPECT_LE(size, sizeof slot);
    inUse = true;
    return slot;
  }
  static void operator delete(void *) { inUse = false; }
  alignas(std::max_align_t) static inline unsigned char slot[64];
  static inline bool inUse = false;
  int value;
};

// The receiver takes and frees a payload and posts the next one, which gets
// the same address, before the pump has finished with the first message:
// the pump frees what the first message left, not the next one's payload.
TEST_F(MessagePumpTest, APayloadPostedAtAFreedOnesAddressReachesItsOwnMessage) {
  std::vector<int> values;
  HWND hwnd = KxCreateWindow(
      [](HWND h, UINT message, WPARAM, LPARAM lParam) -> LRESULT {
        auto *seen = reinterpret_cast<std::vector<int> *>(GetWindowLongPtr(h, GWLP_USERDATA));
        if (message != kMsgPayload || !seen) return 0;
        auto payload = kx::qt::TakePayloadAs<SameAddress>(MSG{h, message, 0, lParam, 0});
        // A message whose payload is missing records -1, so a wrongly freed second payload would
        // give {1, -1} instead of {1, 2}.
        seen->push_back(payload ? payload->value : -1);
        if (payload && payload->value == 1) {
          // Frees the slot first, so that the payload made on the next line gets the same address
          // while the first message is still being dispatched.
          payload.reset();
          EXPECT_TRUE(kx::qt::PostPayload(h, kMsgPayload, 0, std::make_unique<SameAddress>(2)));
        }
        return 0;
      },
      "KxPumpSameAddress");
  ASSERT_NE(hwnd, nullptr);
  SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&values));
  ASSERT_TRUE(kx::qt::PostPayload(hwnd, kMsgPayload, 0, std::make_unique<SameAddress>(1)));
  pump_.Pump();
  // The second message is posted during the first call, so another call makes sure it is
  // delivered.
  pump_.Pump();
  EXPECT_EQ(values, (std::vector<int>{1, 2}));
  EXPECT_FALSE(SameAddress::inUse);
  DestroyWindow(hwnd);
}

TEST_F(MessagePumpTest, ClosingAWindowWhilePostsAreInFlightLosesNothing) {
  constexpr int kThreads = 4, kPerThread = 3000;
  std::atomic<int> accepted{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < kPerThread; ++i) {
        // A refused post is not retried, since the window may be gone for good; its payload must
        // be freed all the same, and only accepted ones are counted.
        if (kx::qt::PostPayload(hwnd_, kMsgPayload, 0, std::make_unique<Counted>(1))) ++accepted;
      }
    });
  }
  go = true;
  // Serve some of the flood, then close the window in the middle of it.
  while (receiver_.delivered < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_TRUE(DestroyWindow(hwnd_));
  for (auto &w : workers) w.join();
  pump_.Pump(1000);
  // Each payload has the value 1, so equal numbers mean that no delivered message came without its
  // payload.
  EXPECT_EQ(receiver_.payloadValues, receiver_.delivered);
  EXPECT_LE(receiver_.delivered, accepted.load());
  EXPECT_EQ(gLivePayloads.load(), 0);
  EXPECT_EQ(kx::qt::PendingPayloadCount(), 0u);
}

TEST_F(MessagePumpTest, ThreadMessagesGoToTheThreadHandler) {
  std::vector<UINT> seen;
  pump_.SetThreadMessageHandler([&](const MSG &msg) {
    seen.push_back(msg.message);
    // The first message has no payload and adds one entry; the second adds its number and then 77,
    // which makes three.
    if (auto p = kx::qt::TakePayloadAs<Counted>(msg)) seen.push_back(static_cast<UINT>(p->value));
  });
  DWORD gui = GetCurrentThreadId();
  std::thread worker([&] {
    PostThreadMessage(gui, WM_APP + 1, 0, 0);
    kx::qt::PostThreadPayload(gui, WM_APP + 2, 0, std::make_unique<Counted>(77));
  });
  worker.join();
  pump_.Pump();
  EXPECT_EQ(seen, (std::vector<UINT>{WM_APP + 1, WM_APP + 2, 77}));
  EXPECT_EQ(gLivePayloads.load(), 0);
}

TEST_F(MessagePumpTest, QuitMessageEndsTheEventLoopWithItsCode) {
  QEventLoop loop;
  // Fires once the loop is running, so there is a loop for the quit code to end.
  QTimer::singleShot(0, [] { PostQuitMessage(3); });
  QTimer::singleShot(10000, &loop, [&] { loop.exit(-1); });
  // QCoreApplication::exit ends the innermost running loop.
  EXPECT_EQ(loop.exec(), 3);
}

TEST_F(MessagePumpTest, AFloodIsServedInTurnsThatLetTimersRun) {
  for (int i = 0; i < 5000; ++i) ASSERT_TRUE(PostMessage(hwnd_, kMsgCount, 0, i));
  // One call must deliver something yet stop before the whole flood is served; the event loop then
  // has to bring the rest without further posts.
  int delivered = pump_.Pump(0);
  EXPECT_GT(delivered, 0);
  EXPECT_LT(delivered, 5000);
  while (receiver_.delivered < 5000) QCoreApplication::processEvents();
  EXPECT_EQ(receiver_.bySender[0].size(), 5000u);
}

// Stands outside the fixture, whose own pump would live on past the inner block and keep
// Instance() from being null. Nothing is pumped, so both the window's and the thread's payload are
// still queued when the pump is destroyed.
TEST(MessagePumpEndTest, PayloadsStillQueuedWhenThePumpGoesAreFreed) {
  HWND hwnd = KxCreateWindow(&TestProc, "KxPumpEnd");
  {
    kx::qt::MessagePump pump;
    ASSERT_TRUE(kx::qt::PostPayload(hwnd, kMsgPayload, 0, std::make_unique<Counted>(1)));
    ASSERT_TRUE(
        kx::qt::PostThreadPayload(GetCurrentThreadId(), kMsgPayload, 0, std::make_unique<Counted>(2)));
    EXPECT_EQ(gLivePayloads.load(), 2);
  }
  EXPECT_EQ(gLivePayloads.load(), 0);
  EXPECT_EQ(kx::qt::PendingPayloadCount(), 0u);
  EXPECT_EQ(kx::qt::MessagePump::Instance(), nullptr);
  DestroyWindow(hwnd);
}

TEST(CallOnGuiThreadTest, RunsOnTheGuiThreadAndWaits) {
  DWORD gui = GetCurrentThreadId();
  std::atomic<DWORD> ranOn{0};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    kx::qt::CallOnGuiThread([&] { ranOn = GetCurrentThreadId(); });
    // Reached only after the call returns; had it not waited, ranOn could still be 0 when
    // compared. This thread must keep processing events meanwhile, or the worker would wait
    // forever.
    done = true;
  });
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  worker.join();
  EXPECT_EQ(ranOn.load(), gui);
}

}  // namespace
