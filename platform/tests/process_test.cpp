// Child processes, libraries loaded by path, WinSock numbers, WM_COPYDATA
// from another process.
#include "platform/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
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

// Past the file-size limit a write fails with EFBIG and the program goes
// on, where SIGXFSZ would have ended it; a program it starts gets the
// signal's default action back.
TEST(FileSizeLimit, AWritePastTheLimitFailsAndTheProgramGoesOn) {
  kxtest::TempEnvironment env;
  const std::string path = env.Path("limited.txt").string();
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_DFL);
    const rlimit limit{16, 16};
    setrlimit(RLIMIT_FSIZE, &limit);
    kx::FailWritesPastTheFileSizeLimit();
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char block[64] = {};
    if (fd < 0 || write(fd, block, sizeof block) != 16) _exit(2);
    if (write(fd, block, sizeof block) != -1 || errno != EFBIG) _exit(3);
    close(fd);
    // A child started from here is ended by the signal, as from a shell.
    kx::Process child;
    if (!child.Start("/bin/sh", {"-c", "ulimit -f 1; head -c 4096 /dev/zero > \"$0\"", path})) _exit(4);
    if (!child.Wait(30000)) _exit(5);
    _exit(child.ExitCode() == 128 + SIGXFSZ ? 0 : 6);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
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

// The end of a child as a handle: not signalled while the child runs (a
// posted message still ends a message wait), signalled as soon as it ends
// however long the wait would have lasted, and signalled for good; the
// child is left for the caller to reap.
TEST(ProcessEndHandle, TheEndOfAChildIsAnEventForEveryWait) {
  kx::Process child;
  kx::ProcessOptions options;
  options.pipeStdin = true;  // the helper runs until its input ends
  ASSERT_TRUE(child.Start(Helper(), {"echo"}, options));
  HANDLE end = kx::CreateProcessEndHandle(child.Pid());
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(WaitForSingleObject(end, 0), WAIT_TIMEOUT);
  MSG msg;
  (void)PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue
  ASSERT_TRUE(PostThreadMessage(GetCurrentThreadId(), WM_USER + 7, 0, 0));
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &end, FALSE, 60000, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &end, FALSE, 0, QS_ALLINPUT), WAIT_TIMEOUT);

  child.CloseStdin();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &end, FALSE, 60000, QS_ALLINPUT), WAIT_OBJECT_0);
  // Seen as the child ends, not when a look comes round or the wait runs out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  ASSERT_TRUE(child.Wait(0));
  EXPECT_EQ(child.ExitCode(), 3);
  EXPECT_EQ(WaitForSingleObject(end, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(CloseHandle(end));

  // A child reaped before anyone looked counts as ended too.
  kx::Process quick;
  kx::ProcessOptions quiet;
  quiet.pipeStderr = true;
  ASSERT_TRUE(quick.Start(Helper(), {"echo"}, quiet));
  HANDLE quickEnd = kx::CreateProcessEndHandle(quick.Pid());
  ASSERT_NE(quickEnd, nullptr);
  ASSERT_TRUE(quick.Wait(60000));
  EXPECT_EQ(WaitForSingleObject(quickEnd, 60000), WAIT_OBJECT_0);
  EXPECT_TRUE(CloseHandle(quickEnd));

  EXPECT_EQ(kx::CreateProcessEndHandle(0), nullptr);
  EXPECT_EQ(kx::CreateProcessEndHandle(-1), nullptr);
}

// Reads the child's standard output to its end.
std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  return text;
}

TEST(Process, StandardErrorJoinsTheOutputPipe) {
  kx::Process child;
  kx::ProcessOptions options;
  options.pipeStdout = options.pipeStderr = options.stderrToStdout = true;
  options.closeOtherDescriptors = true;
  ASSERT_TRUE(child.Start(Helper(), {"fds"}, options));
  EXPECT_EQ(child.StderrFd(), -1);
  EXPECT_EQ(ReadAll(child.StdoutFd()), "0\n1\n2\nerr");
  ASSERT_TRUE(child.Wait(5000));
}

TEST(Process, OtherDescriptorsStayBehindOnlyWhenAsked) {
  // A descriptor without close-on-exec, as a library might leave one.
  int leaked = open("/dev/null", O_RDONLY);
  ASSERT_GE(leaked, 3);
  for (bool closeOthers : {false, true}) {
    kx::Process child;
    kx::ProcessOptions options;
    options.pipeStdout = true;
    options.closeOtherDescriptors = closeOthers;
    ASSERT_TRUE(child.Start(Helper(), {"fds"}, options));
    std::string listed = ReadAll(child.StdoutFd());
    EXPECT_EQ(listed.find("\n" + std::to_string(leaked) + "\n") != std::string::npos, !closeOthers) << listed;
    if (closeOthers) {
      EXPECT_EQ(listed, "0\n1\n2\n");
    }
    ASSERT_TRUE(child.Wait(5000));
  }
  close(leaked);
}

// True once the process is gone or a zombie no one reaps yet.
bool Ended(pid_t pid) {
  std::string stat;
  if (!kx::ReadFileBytes("/proc/" + std::to_string(pid) + "/stat", stat)) return true;
  size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

TEST(Process, KillGroupEndsTheChildAndWhatItStarted) {
  kx::Process child;
  kx::ProcessOptions options;
  options.pipeStdout = true;
  options.newProcessGroup = true;
  ASSERT_TRUE(child.Start(Helper(), {"group"}, options));
  std::string line;
  char c;
  while (read(child.StdoutFd(), &c, 1) == 1 && c != '\n') line += c;
  const pid_t grandchild = static_cast<pid_t>(std::stol(line));
  EXPECT_EQ(getpgid(child.Pid()), child.Pid());
  EXPECT_EQ(getpgid(grandchild), child.Pid());
  EXPECT_NE(getpgid(0), child.Pid());
  ASSERT_TRUE(child.KillGroup(SIGTERM));
  ASSERT_TRUE(child.Wait(5000));
  EXPECT_EQ(child.TermSignal(), SIGTERM);
  EXPECT_GE(child.PidFd(), 0);
  for (int i = 0; i < 500 && !Ended(grandchild); ++i) usleep(10000);
  EXPECT_TRUE(Ended(grandchild));
}

TEST(Process, KillGroupNeedsAGroupOfItsOwn) {
  kx::Process child;
  kx::ProcessOptions options;
  options.pipeStdin = true;
  ASSERT_TRUE(child.Start(Helper(), {"echo"}, options));
  EXPECT_FALSE(child.KillGroup(SIGTERM));
  child.CloseStdin();
  ASSERT_TRUE(child.Wait(5000));
  EXPECT_EQ(child.TermSignal(), 0);
  EXPECT_EQ(child.ExitCode(), 3);
}

// A detached program holds none of the caller's descriptors: a script that
// reads the caller's output through a pipe sees its end when the caller
// ends, whatever the program still does.
TEST(Process, DetachedProgramHoldsNoneOfTheCallersOutput) {
  kxtest::TempEnvironment env;
  const std::string out = env.Path("fds.txt").string();
  // A descriptor the caller holds open across exec (as a script's pipe is).
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  ASSERT_EQ(dup2(pipeEnds[1], 57), 57);
  // The shell's own descriptors, read before any redirection of its own.
  const std::string script =
      "a=$(readlink /proc/$$/fd/0); b=$(readlink /proc/$$/fd/1); c=$(readlink /proc/$$/fd/2); "
      "d=$([ -e /proc/$$/fd/57 ] && echo open || echo closed); "
      "printf '%s\\n' \"$a\" \"$b\" \"$c\" \"$d\" > " +
      out + ".part && mv " + out + ".part " + out;
  const bool started = kx::StartDetachedProcess("/bin/sh", {"-c", script});
  close(57);
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  ASSERT_TRUE(started);
  std::string text;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!kx::ReadFileBytes(out, text) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(text, "/dev/null\n/dev/null\n/dev/null\nclosed\n");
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
