// Events, waits, threads and the clock.
#include "platform/sync.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/lasterror.h"
#include "platform/messages.h"
#include "platform/thread.h"

namespace {

// Closes a handle at the end of a test.
struct Handle {
  HANDLE h;
  explicit Handle(HANDLE handle) : h(handle) {}
  ~Handle() {
    // A failed create leaves h null, and then there is nothing to close.
    if (h) CloseHandle(h);
  }
  // Lets a Handle go straight into the wait calls and HANDLE arrays; ownership stays here, so the
  // array must not outlive it.
  operator HANDLE() const { return h; }
};

TEST(Event, ManualResetStaysSignalledUntilReset) {
  Handle event(CreateEvent(nullptr, TRUE, FALSE, nullptr));
  ASSERT_NE(event.h, nullptr);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  ASSERT_TRUE(SetEvent(event));
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  ASSERT_TRUE(ResetEvent(event));
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
}

TEST(Event, AutoResetIsConsumedAndDoesNotCount) {
  // Auto-reset and created signalled, so the SetEvent below hits an event that is already set. Two
  // sets in a row then satisfy one wait, and the second wait times out.
  Handle event(CreateEvent(nullptr, FALSE, TRUE, nullptr));
  ASSERT_TRUE(SetEvent(event));  // already set: no second signal
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
}

TEST(Event, AutoResetReleasesExactlyOneWaiterPerSet) {
  Handle event(CreateEvent(nullptr, FALSE, FALSE, nullptr));
  std::atomic<int> woken{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 4; ++i) {
    waiters.emplace_back([&] {
      // The 5 s limit lets a waiter that is never released end by itself, so the joins below still
      // return.
      if (WaitForSingleObject(event, 5000) == WAIT_OBJECT_0) ++woken;
    });
  }
  // Gives the threads time to block. A waiter that comes late still counts, because an auto-reset
  // event stays set until a wait takes it.
  Sleep(30);
  for (int round = 1; round <= 4; ++round) {
    SetEvent(event);
    // Polls for up to about 5 s until this round's waiter has counted itself, so a slow machine
    // delays the test instead of failing it.
    for (int i = 0; i < 5000 && woken.load() < round; ++i) Sleep(1);
    Sleep(20);  // a second waiter released by the same set would show up here
    EXPECT_EQ(woken.load(), round);
  }
  for (auto &t : waiters) t.join();
}

TEST(Event, TimeoutWaitsAtLeastTheTime) {
  Handle event(CreateEvent(nullptr, TRUE, FALSE, nullptr));
  uint64_t start = kx::RealMonotonicMs();
  EXPECT_EQ(WaitForSingleObject(event, 60), WAIT_TIMEOUT);
  // Only the lower bound is checked, as the scheduler may resume the thread later.
  EXPECT_GE(kx::RealMonotonicMs() - start, 60u);
}

TEST(Event, BadAndClosedHandlesFail) {
  // A bare HANDLE, because the test closes it itself. It is created signalled, so a wait that
  // still reached the event would return WAIT_OBJECT_0 and not WAIT_FAILED.
  HANDLE event = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  ASSERT_TRUE(CloseHandle(event));
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(SetEvent(event));
  EXPECT_FALSE(CloseHandle(event));
  EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
  // One entry over the limit and all of them null: the error expected below is about the
  // parameter, not about an invalid handle.
  HANDLE many[MAXIMUM_WAIT_OBJECTS + 1] = {};
  EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS + 1, many, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(WaitMultiple, LowestSignalledIndexWinsAndOnlyItIsConsumed) {
  Handle a(CreateEvent(nullptr, FALSE, FALSE, nullptr));
  Handle b(CreateEvent(nullptr, FALSE, FALSE, nullptr));
  HANDLE both[] = {a, b};
  // b is set before a, so a result of index 0 shows that array position decides, not the order of
  // the sets.
  SetEvent(b);
  SetEvent(a);
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0);
  // b is still set here, which shows that the first wait consumed a alone.
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_TIMEOUT);
}

TEST(WaitMultiple, WaitAllConsumesNothingUntilAllAreSet) {
  Handle a(CreateEvent(nullptr, FALSE, TRUE, nullptr));
  Handle b(CreateEvent(nullptr, FALSE, FALSE, nullptr));
  HANDLE both[] = {a, b};
  // a is set and b is not. If this timed-out wait consumed a, the next wait would time out too,
  // since only b is set again.
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 20), WAIT_TIMEOUT);
  std::thread setter([&] {
    Sleep(20);
    SetEvent(b);
  });
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 5000), WAIT_OBJECT_0);
  setter.join();
  EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_TIMEOUT);
  // The same handle twice is refused when waiting for all.
  HANDLE twice[] = {a, a};
  EXPECT_EQ(WaitForMultipleObjects(2, twice, TRUE, 0), WAIT_FAILED);
}

// Ends with exit code 7 once the event passed as argument is set.
DWORD EndWhenReleased(void *release) {
  WaitForSingleObject(static_cast<HANDLE>(release), INFINITE);
  return 7;
}

TEST(Thread, HandleIsSignalledWhenTheThreadEnds) {
  DWORD id = 0;
  // Declared before the thread's handle and therefore closed after it.
  Handle release(CreateEvent(nullptr, TRUE, FALSE, nullptr));
  Handle thread(CreateThread(nullptr, 0, EndWhenReleased, release.h, 0, &id));
  ASSERT_NE(thread.h, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  // No race here: the thread cannot end before release is set further down.
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT);
  SetEvent(release);
  EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 7u);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);  // stays signalled
  EXPECT_FALSE(TerminateThread(thread, 0));
}

TEST(Thread, ForkedChildHasItsOwnThreadAndProcessIds) {
  // Both ids are read before the fork, so a value remembered in the parent would be copied into
  // the child and show up there as wrong.
  DWORD parent = GetCurrentThreadId();
  DWORD parentProcess = GetCurrentProcessId();  // remembered by the parent before the fork
  ASSERT_EQ(parentProcess, static_cast<DWORD>(getpid()));
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  // The child reports through its exit status and leaves by _exit, so it neither runs the
  // remaining tests nor the parent's exit handlers. In its only thread, the thread id equals the
  // process id.
  if (pid == 0)
    _exit(GetCurrentThreadId() == static_cast<DWORD>(getpid()) && GetCurrentThreadId() != parent &&
                  GetCurrentProcessId() == static_cast<DWORD>(getpid())
              ? 0
              : 1);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(MsgWait, PostedMessageEndsTheWaitAfterHandles) {
  Handle event(CreateEvent(nullptr, FALSE, FALSE, nullptr));
  HANDLE handles[] = {event};
  MSG msg;
  PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // creates this thread's queue
  // Taken outside the lambda, where the call would give the poster's own id.
  DWORD self = GetCurrentThreadId();
  std::thread poster([&] {
    Sleep(20);
    PostThreadMessage(self, WM_USER + 5, 1, 2);
  });
  // A message is reported as the index after the last handle: with one handle, WAIT_OBJECT_0 + 1.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, handles, FALSE, 5000, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
  poster.join();
  // A message already queued still counts, and a signalled handle comes first.
  SetEvent(event);
  EXPECT_EQ(MsgWaitForMultipleObjects(1, handles, FALSE, 0, QS_ALLINPUT), WAIT_OBJECT_0);
  // The wait before consumed the auto-reset event, while the message stays queued until
  // PeekMessage removes it.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, handles, FALSE, 0, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 5);
  EXPECT_EQ(MsgWaitForMultipleObjects(1, handles, FALSE, 10, QS_ALLINPUT), WAIT_TIMEOUT);
  // Without handles only a message could end the wait, and the queue is empty by now.
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT), WAIT_TIMEOUT);
}

TEST(MsgWait, EventSetFromAnotherThreadWakesTheWait) {
  Handle event(CreateEvent(nullptr, TRUE, FALSE, nullptr));
  HANDLE handles[] = {event};
  std::thread setter([&] {
    Sleep(20);
    SetEvent(event);
  });
  EXPECT_EQ(MsgWaitForMultipleObjects(1, handles, FALSE, 5000, QS_ALLINPUT), WAIT_OBJECT_0);
  setter.join();
}

// A global, because the clock hook takes a plain function that can carry no state.
uint64_t gFakeNow = 0;
uint64_t FakeClock() {
  return gFakeNow;
}

TEST(Clock, TestClockReplacesTheTickCount) {
  // 2^32 + 5: the 64-bit counts keep the whole value, the 32-bit one keeps the low half, 5.
  gFakeNow = 0x100000005ull;
  kx::SetClockForTesting(FakeClock);
  EXPECT_EQ(kx::MonotonicMs(), 0x100000005ull);
  EXPECT_EQ(GetTickCount64(), 0x100000005ull);
  EXPECT_EQ(GetTickCount(), 5u);  // wraps as a 32-bit count
  // Without this the fake time would stay in place for the comparison below and for later tests in
  // the process.
  kx::ResetClockForTesting();
  // The two clocks are read one after the other, hence the 5 ms of tolerance.
  EXPECT_NEAR(static_cast<double>(kx::MonotonicMs()), static_cast<double>(kx::RealMonotonicMs()), 5.0);
  SYSTEMTIME st{};
  GetSystemTime(&st);
  EXPECT_GE(st.wYear, 2024);
}

}  // namespace
