// The recording host's pump and the runner tests' fixture.
#include "build_fixture.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>

#include "platform/messages.h"
#include "platform/sync.h"
#include "roster/roster.h"

namespace loomtest {

namespace fs = std::filesystem;

// The queue is emptied before each test of done(), so a condition set by an already posted message
// counts at once. Even a timeout of 0 gives one full pass.
bool PumpUntil(const std::function<bool()> &done, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    if (done()) return true;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // Some conditions (a process ending) come without a message: look again now and then.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<long>(left.count(), 20)),
                              QS_ALLINPUT);
  }
}

void PumpFor(int ms) {
  PumpUntil([] { return false; }, ms);
}

void BuildTest::SetUp() {
  fs::create_directories(ProgramFolder());
}

void BuildTest::TearDown() {
  // A test may end with build_ already reset, hence the null check.
  if (build_) build_->RemoveTemporaryFolder();
  build_.reset();
  // The queue belongs to the thread, not the fixture: messages left here would be dispatched by
  // the next test's pump.
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  PrismMibDestroy();
}

loom::CBuild &BuildTest::NewBuild() {
  // The new CBuild is constructed before the assignment destroys the previous one, so references
  // from an earlier call dangle afterwards.
  build_ = std::make_unique<loom::CBuild>(host_);
  build_->InitPaths((ProgramFolder() / "loom").string());
  build_->LoadSettings();
  return *build_;
}

std::string AnvilPath() {
  return (kxtest::BinaryDir() / "anvil").string();
}

std::string BuildTest::FakeCompiler(const std::string &mode) {
  fs::path folder = env_.Path("fake");
  fs::create_directories(folder);
  fs::path link = folder / mode;
  std::error_code ec;
  // The error is dropped, so a second call with the same mode reuses the existing link.
  fs::create_symlink(kxtest::TestHelper("loom_fake_compiler"), link, ec);
  return link.string();
}

std::string BuildTest::ScriptCompiler(const std::string &name, const std::string &body) {
  fs::path folder = env_.Path("fake");
  fs::create_directories(folder);
  fs::path script = folder / name;
  // The temporary stream closes at the end of this statement, so the script is complete before it
  // can be run.
  std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
  chmod(script.c_str(), 0755);
  return script.string();
}

bool BuildTest::RunJob(std::shared_ptr<loom::CCompile> job, int timeoutMs) {
  loom::CCompileList &jobs = build_->Jobs();
  // On failure the job is never appended.
  if (!build_->CreateCompilerPipes()) return false;
  jobs.Append(std::move(job));
  jobs.Start();
  return PumpUntil([&] { return !jobs.IsRunning() && !build_->IsCompilerRunning(); }, timeoutMs);
}

}  // namespace loomtest
