// WM_COPYDATA over the per-class socket.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/folders.h"
#include "platform/lasterror.h"
#include "platform/messages.h"
#include "platform/thread.h"
#include "testsupport/temp_env.h"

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

// Under a runtime folder too long for a socket's path nothing can listen:
// a send finds no listener (and says so), it is no wrong argument.
TEST(CopyData, RuntimeFolderTooLongForASocketHasNoListener) {
  kxtest::TempEnvironment env;
  const std::filesystem::path longer = env.Path(std::string(100, 'x'));
  std::filesystem::create_directories(longer);
  std::filesystem::permissions(longer, std::filesystem::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", longer.c_str(), 1);
  LRESULT result = 0;
  SetLastError(0);
  EXPECT_FALSE(KxCopyDataSend("Korinex Forge Class", 0, "", 0, &result));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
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

}  // namespace
