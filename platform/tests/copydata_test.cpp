// WM_COPYDATA over the per-class socket.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/folders.h"
#include "platform/lasterror.h"
#include "platform/messages.h"
#include "platform/thread.h"
#include "platform/unique_fd.h"
#include "testsupport/interrupted_call.h"
#include "testsupport/temp_env.h"
#include "testsupport/wait.h"

namespace {

std::string gReceived;
ULONG_PTR gReceivedTag = 0;

LRESULT CopyDataProc(HWND, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_COPYDATA) return 0;
  const auto *data = reinterpret_cast<const COPYDATASTRUCT *>(lParam);
  gReceived.assign(static_cast<const char *>(data->lpData), data->cbData);
  gReceivedTag = data->dwData;
  PostQuitMessage(0);
  return 42;
}

TEST(CopyData, DeliversToTheListeningWindowAndReturnsItsResult) {
  kxtest::TempEnvironment env;
  HWND receiver = KxCreateWindow(CopyDataProc, "KxEditor");
  ASSERT_TRUE(KxCopyDataListen("KxEditor", receiver));
  struct stat st;
  ASSERT_EQ(stat((kx::RuntimeDir() + "/korinex/KxEditor").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(KxCopyDataListen("KxEditor", receiver));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));

  std::atomic<BOOL> sent{FALSE};
  LRESULT result = 0;
  std::thread sender([&] { sent = KxCopyDataSend("KxEditor", 7, "open MODULE-X", 13, &result); });
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
  sender.join();
  EXPECT_TRUE(sent.load());
  EXPECT_EQ(result, 42);
  EXPECT_EQ(gReceived, "open MODULE-X");
  EXPECT_EQ(gReceivedTag, 7u);

  EXPECT_FALSE(KxCopyDataSend("KxEditor", 0, nullptr, KX_COPYDATA_MAX_BYTES + 1));
  ASSERT_TRUE(KxCopyDataStopListening("KxEditor"));
  EXPECT_FALSE(KxCopyDataSend("KxEditor", 0, "x", 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  DestroyWindow(receiver);
}

// Under a runtime folder too long for a socket's path, a send that finds no
// listener says so: it is no wrong argument.
TEST(CopyData, RuntimeFolderTooLongForASocketHasNoListener) {
  kxtest::TempEnvironment env;
  const std::filesystem::path longer = env.Path(std::string(100, 'x'));
  std::filesystem::create_directories(longer);
  std::filesystem::permissions(longer, std::filesystem::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", longer.c_str(), 1);
  // Unique per process: the folder taken instead is shared by this user's runs.
  const std::string windowClass = "KxNobodyListens-" + std::to_string(getpid());
  LRESULT result = 0;
  SetLastError(0);
  EXPECT_FALSE(KxCopyDataSend(windowClass.c_str(), 0, "", 0, &result));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// A session runtime folder too deep for a socket's path (a long home or
// session path) still lets a window listen and be reached: listener and
// sender both take the private folder below /tmp instead.
TEST(CopyData, ListensWhenTheSessionRuntimeFolderIsTooLongForASocket) {
  kxtest::TempEnvironment env;
  const std::filesystem::path longer = env.Path(std::string(100, 'x'));
  std::filesystem::create_directories(longer);
  std::filesystem::permissions(longer, std::filesystem::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", longer.c_str(), 1);
  const std::string windowClass = "KxLongRuntime-" + std::to_string(getpid());
  HWND receiver = KxCreateWindow(CopyDataProc, windowClass.c_str());
  ASSERT_TRUE(KxCopyDataListen(windowClass.c_str(), receiver));
  std::atomic<BOOL> sent{FALSE};
  std::thread sender([&] { sent = KxCopyDataSend(windowClass.c_str(), 3, "record", 6, nullptr); });
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
  sender.join();
  EXPECT_TRUE(sent.load());
  EXPECT_EQ(gReceived, "record");
  gReceived.clear();
  EXPECT_TRUE(KxCopyDataStopListening(windowClass.c_str()));
  DestroyWindow(receiver);
  (void)unlink((kx::PrivateRuntimeDir() + "/korinex/" + windowClass + ".lock").c_str());
}

// A session runtime folder that is not there (removed when the user's last
// login ended, while a terminal multiplexer keeps the variable) still lets a
// window listen and be reached: the folder is made when its parent allows,
// else the private folder below /tmp takes its place.
TEST(CopyData, ListensWhenTheSessionRuntimeFolderIsMissing) {
  kxtest::TempEnvironment env;
  const std::string fallback = "/tmp/korinex-runtime-" + std::to_string(geteuid());
  struct Case {
    std::string runtime, expected;
  } cases[] = {
      {env.Path("not-yet").string(), env.Path("not-yet").string()},
      {env.Path("no-parent/run").string(), fallback},
  };
  // Unique per process: the fallback folder is shared by this user's runs.
  const std::string windowClass = "KxRuntimeProbe-" + std::to_string(getpid());
  for (const Case &c : cases) {
    setenv("XDG_RUNTIME_DIR", c.runtime.c_str(), 1);
    HWND receiver = KxCreateWindow(CopyDataProc, windowClass.c_str());
    ASSERT_TRUE(KxCopyDataListen(windowClass.c_str(), receiver)) << c.runtime;
    EXPECT_EQ(kx::RuntimeDir(), c.expected);
    struct stat st;
    ASSERT_EQ(lstat(c.expected.c_str(), &st), 0) << c.runtime;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << c.runtime;
    std::thread sender([&] { KxCopyDataSend(windowClass.c_str(), 1, "x", 1, nullptr); });
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
    sender.join();
    EXPECT_EQ(gReceived, "x") << c.runtime;
    gReceived.clear();
    EXPECT_TRUE(KxCopyDataStopListening(windowClass.c_str()));
    DestroyWindow(receiver);
    // The shared fallback folder keeps no lock file of this run.
    (void)unlink((c.expected + "/korinex/" + windowClass + ".lock").c_str());
  }
}

TEST(CopyData, ClassNamesCannotLeaveTheSocketFolder) {
  kxtest::TempEnvironment env;
  HWND receiver = KxCreateWindow(CopyDataProc, "x");
  ASSERT_TRUE(KxCopyDataListen("../escape", receiver));
  struct stat st;
  EXPECT_NE(stat((kx::RuntimeDir() + "/escape").c_str(), &st), 0);
  EXPECT_EQ(stat((kx::RuntimeDir() + "/korinex/_._escape").c_str(), &st), 0);
  EXPECT_TRUE(KxCopyDataStopListening("../escape"));
  EXPECT_FALSE(KxCopyDataListen("", receiver));
  DestroyWindow(receiver);
}

// A window that starts listening while another process binds the same
// class waits for that process's lock; a signal during the wait does not
// end it, and the window listens once the other process lets go.
TEST(CopyData, ListenWaitingForAnotherBindOutlastsASignal) {
  kxtest::TempEnvironment env;
  const std::string folder = kx::RuntimeDir() + "/korinex";
  ASSERT_TRUE(std::filesystem::create_directories(folder) || std::filesystem::is_directory(folder));
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
  kx::UniqueFd other(open((folder + "/KxSignalled.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  ASSERT_GE(other.get(), 0);
  ASSERT_EQ(flock(other.get(), LOCK_EX), 0);

  HWND receiver = KxCreateWindow(CopyDataProc, "KxSignalled");
  kxtest::InterruptingSignal signal;
  std::atomic<pid_t> tid{0};
  std::atomic<int> listened{-1};
  std::atomic<DWORD> error{0};
  std::thread starter([&] {
    tid = kxtest::ThreadId();
    listened = KxCopyDataListen("KxSignalled", receiver) ? 1 : 0;
    error = GetLastError();
  });
  ASSERT_TRUE(kxtest::WaitFor([&] { return tid.load() != 0; }));
  const bool interrupted = signal.InterruptWhenIn(tid.load(), SYS_flock);
  other.reset();
  starter.join();
  ASSERT_TRUE(interrupted) << "the listen never waited for the lock";
  EXPECT_EQ(listened.load(), 1) << "error " << error.load();
  EXPECT_TRUE(KxCopyDataStopListening("KxSignalled"));
  DestroyWindow(receiver);
}

}  // namespace
