// The registration folder's lock across handles and processes.
#include "datafolders/lock_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "testsupport/temp_env.h"

namespace {

using Clock = std::chrono::steady_clock;

long ElapsedMs(Clock::time_point since) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

TEST(LockFile, PathIsFolderPlusLockFile) {
  kx::CLockFile lock;
  lock.SetPath("/x/SMI Modules", "");
  EXPECT_EQ(lock.Path(), "/x/SMI Modules/lock.file");
  // A non-empty second argument is the whole path of the lock file, and the folder is then not
  // used.
  lock.SetPath("/x", "/y/other");
  EXPECT_EQ(lock.Path(), "/y/other");
  EXPECT_EQ(kx::CLockFile("/z").Path(), "/z/lock.file");
}

TEST(LockFile, ReadersShareWriterExcludes) {
  kxtest::TempEnvironment env;
  std::string folder = env.Root().string();
  // All three handles live in one process and still exclude each other, so the lock has to belong
  // to the handle and not to the process.
  kx::CLockFile reader1(folder), reader2(folder), writer(folder);
  ASSERT_TRUE(reader1.LockForRead());
  EXPECT_TRUE(reader2.LockForRead());
  EXPECT_FALSE(writer.LockForWrite());
  reader1.Release();
  reader2.Release();
  ASSERT_TRUE(writer.LockForWrite());
  EXPECT_FALSE(reader1.LockForRead());
  kx::CLockFile writer2(folder);
  EXPECT_FALSE(writer2.LockForWrite());
  writer.Release();
  EXPECT_TRUE(reader1.LockForRead());
}

TEST(LockFile, MissingFolderCannotLock) {
  kxtest::TempEnvironment env;
  kx::CLockFile lock(env.Path("missing").string());
  EXPECT_FALSE(lock.LockForRead());
  kx::CLockFile none;
  EXPECT_FALSE(none.LockForWrite());
}

// A process with no descriptor left (ulimit -n) cannot open the lock file
// however long it waits: the wait gives up at once instead of sleeping
// through its retries.
TEST(LockFile, NoDescriptorLeftFailsWithoutWaiting) {
  kxtest::TempEnvironment env;
  const std::string folder = env.Root().string();
  ASSERT_TRUE(kx::CLockFile(folder).LockForRead());  // the lock file exists
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    kx::CLockFile lock(folder);
    // dup returns the lowest free descriptor number. Making that number the limit leaves none to
    // hand out: if 0 to 4 are open, next is 5, and a limit of 5 permits only 0 to 4.
    const int next = dup(0);
    if (next < 0) _exit(2);
    close(next);
    const rlimit none{static_cast<rlim_t>(next), static_cast<rlim_t>(next)};
    setrlimit(RLIMIT_NOFILE, &none);
    const auto start = Clock::now();
    // One retry would sleep for 60 seconds, so the 30-second bound below tells giving up at once
    // from waiting.
    const bool locked = lock.WaitForRead(60000, 1);
    // The exit code tells the outcomes apart: 0 for a prompt failure, 2 when no descriptor could
    // be probed, 3 for an unexpected lock, 4 for a long wait.
    _exit(locked ? 3 : ElapsedMs(start) < 30000 ? 0 : 4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Starts a child process that holds the writer lock for HOLD_MS, and returns
// once the child holds it.
pid_t HoldWriterInChild(const std::string &folder, int holdMs) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    kx::CLockFile lock(folder);
    char ok = lock.LockForWrite() ? 1 : 0;
    (void)!write(ready[1], &ok, 1);
    usleep(static_cast<useconds_t>(holdMs) * 1000);
    lock.Release();
    _exit(0);
  }
  // With the parent's write end closed, read returns 0 if the child dies before reporting, or if
  // fork failed, and the caller gets -1. Left open, it would make the read block forever.
  close(ready[1]);
  char ok = 0;
  if (read(ready[0], &ok, 1) != 1 || !ok) child = -1;
  close(ready[0]);
  return child;
}

TEST(LockFile, WriterInOtherProcessMakesReaderFailAfterElevenAttempts) {
  kxtest::TempEnvironment env;
  pid_t child = HoldWriterInChild(env.Root().string(), 1500);
  ASSERT_GT(child, 0);
  kx::CLockFile reader(env.Root().string());
  auto start = Clock::now();
  // Eleven attempts have ten 50 ms waits between them, about 500 ms. The lower bound allows a
  // little slack, and the upper one stays below the 1500 ms for which the child holds the lock.
  EXPECT_FALSE(reader.WaitForRead(50, 10));
  long waited = ElapsedMs(start);
  EXPECT_GE(waited, 480);
  EXPECT_LT(waited, 1400);
  int status = 0;
  // The child has certainly let go of the lock once it has exited, so the plain attempt below
  // needs no retries.
  waitpid(child, &status, 0);
  EXPECT_TRUE(reader.LockForRead());
}

TEST(LockFile, ReaderWaitsForWriterInOtherProcessThenSucceeds) {
  kxtest::TempEnvironment env;
  pid_t child = HoldWriterInChild(env.Root().string(), 1000);
  ASSERT_GT(child, 0);
  kx::CLockFile reader(env.Root().string());
  auto start = Clock::now();
  // Up to 600 waits of 100 ms allow a minute, far beyond the child's one second. The 800 ms bound
  // leaves room for time lost between the child's report and the start of the clock.
  EXPECT_TRUE(reader.WaitForRead(100, 600));
  long waited = ElapsedMs(start);
  EXPECT_GE(waited, 800);
  EXPECT_LT(waited, 5000);
  int status = 0;
  waitpid(child, &status, 0);
}

TEST(LockFile, LockTakenOnLastAttemptCounts) {
  kxtest::TempEnvironment env;
  // Held for about 300 ms: the third and last attempt (after two 200 ms
  // waits, near 400 ms) finds it free.
  pid_t child = HoldWriterInChild(env.Root().string(), 300);
  ASSERT_GT(child, 0);
  kx::CLockFile reader(env.Root().string());
  EXPECT_TRUE(reader.WaitForRead(200, 2));
  int status = 0;
  waitpid(child, &status, 0);
}

}  // namespace
