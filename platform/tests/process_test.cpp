// Child processes, libraries loaded by path, WinSock numbers, WM_COPYDATA
// from another process.
#include "platform/process.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "platform/folders.h"
#include "platform/library.h"
#include "platform/messages.h"
#include "platform/winsock.h"
#include "testsupport/temp_env.h"

namespace {

std::string Helper() {
  return kxtest::TestHelper("platform_test_helper");
}

TEST(Process, PipesAndExitCode) {
  kx::Process child;
  kx::ProcessOptions options;
  options.pipeStdin = options.pipeStdout = options.pipeStderr = true;
  ASSERT_TRUE(child.Start(Helper(), {"echo"}, options));
  std::string out, err;
  std::string input(200000, 'x');  // more than a pipe buffer
  ASSERT_TRUE(child.Communicate(input, &out, &err, 10000));
  EXPECT_EQ(out, input);
  EXPECT_EQ(err, "done");
  EXPECT_EQ(child.ExitCode(), 3);
}

TEST(Process, WaitTimesOutAndKillEnds) {
  kx::Process child;
  kx::ProcessOptions options;
  options.pipeStdin = true;  // the helper waits for the end of its input
  ASSERT_TRUE(child.Start(Helper(), {"echo"}, options));
  EXPECT_FALSE(child.Wait(30));
  EXPECT_TRUE(child.Running());
  EXPECT_TRUE(child.Kill(SIGTERM));
  ASSERT_TRUE(child.Wait(5000));
  EXPECT_EQ(child.ExitCode(), 128 + SIGTERM);
}

TEST(Process, RefusesRelativeOrMissingPrograms) {
  kx::Process child;
  EXPECT_FALSE(child.Start("platform_test_helper", {}));
  EXPECT_FALSE(child.Start("/nonexistent/program", {}));
  EXPECT_EQ(kx::FindSiblingProgram("no-such-program"), "");
  EXPECT_EQ(kx::FindSiblingProgram("../bin/platform_test_helper"), "");
}

TEST(Library, LoadsOnlyBesideTheProgramOrByAbsolutePath) {
  HMODULE own = kx::LoadLibraryAbsolute("libkxplatform.so");
  ASSERT_NE(own, nullptr) << kx::LastLibraryError();
  EXPECT_NE(GetProcAddress(own, "_Z12GetTickCountv"), nullptr);
  EXPECT_EQ(GetProcAddress(own, "NoSuchSymbol"), nullptr);
  EXPECT_TRUE(FreeLibrary(own));
  EXPECT_EQ(kx::LoadLibraryAbsolute("./libkxplatform.so"), nullptr);
  EXPECT_EQ(kx::LoadLibraryAbsolute("libnothere.so"), nullptr);
  HMODULE byPath = kx::LoadLibraryAbsolute((kx::ExecutableDir() + "/libkxplatform.so").c_str());
  ASSERT_NE(byPath, nullptr);
  FreeLibrary(byPath);
  HMODULE libc = kx::LoadSystemLibrary("libc.so.6");
  ASSERT_NE(libc, nullptr) << kx::LastLibraryError();
  FreeLibrary(libc);
}

TEST(WinSock, ErrnoMapsToWinSockNumbers) {
  const std::pair<int, int> cases[] = {
      {EWOULDBLOCK, 10035},  {ECONNRESET, 10054},    {ETIMEDOUT, 10060},   {ECONNREFUSED, 10061},
      {EHOSTUNREACH, 10065}, {EADDRINUSE, 10048},    {ENETUNREACH, 10051}, {EAFNOSUPPORT, 10047},
      {EMSGSIZE, 10040},     {EADDRNOTAVAIL, 10049}, {ENOTSOCK, 10038},    {EINPROGRESS, 10036},
  };
  for (auto [err, wsa] : cases) EXPECT_EQ(kx::WsaErrorFromErrno(err), wsa) << err;
  WSASetLastError(WSAETIMEDOUT);
  EXPECT_EQ(WSAGetLastError(), 10060);
}

std::string gText;
LRESULT Receiver(HWND, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_COPYDATA) return 0;
  auto *data = reinterpret_cast<COPYDATASTRUCT *>(lParam);
  gText.assign(static_cast<char *>(data->lpData), data->cbData);
  return 77;
}

TEST(CopyData, ArrivesFromAnotherProcess) {
  kxtest::TempEnvironment env;
  HWND hwnd = KxCreateWindow(Receiver, "KxFirstInstance");
  ASSERT_TRUE(KxCopyDataListen("KxFirstInstance", hwnd));
  kx::Process second;
  kx::ProcessOptions options;
  options.pipeStdout = true;
  ASSERT_TRUE(second.Start(Helper(), {"copydata", "KxFirstInstance", "C:\\mibs\\IF-MIB.mib"}, options));
  // Pump until the other process has its answer.
  std::string out;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    second.Communicate({}, &out, nullptr, 10000);
    done = true;
  });
  while (!done) {
    MSG msg;
    if (MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT) == WAIT_OBJECT_0) {
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }
  }
  reader.join();
  EXPECT_EQ(second.ExitCode(), 0);
  EXPECT_EQ(out, "77\n");
  EXPECT_EQ(gText, "C:\\mibs\\IF-MIB.mib");
  EXPECT_TRUE(KxCopyDataStopListening("KxFirstInstance"));
  DestroyWindow(hwnd);
}

}  // namespace
