// Temporary folder and environment overrides for tests.
#include "testsupport/temp_env.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace kxtest {

namespace {

// Whether the process has ended: gone, or a zombie that its parent (the
// system's first process, for a detached one) has not reaped yet.
bool Ended(pid_t pid) {
  if (kill(pid, 0) != 0) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The state follows the command's closing parenthesis.
  const size_t close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() || text[close + 2] == 'Z' ||
         text[close + 2] == 'X';
}

// The living environments, oldest first. Each saved the variables as the one
// before it had set them, so only the newest may put its saved values back;
// an older one that ends first gives them to its successor, which then
// restores what the older one would have.
std::mutex gLivingMutex;
std::vector<TempEnvironment *> gLiving;  // guarded by gLivingMutex
// The folders of the environments that have ended: the toolkit keeps the
// settings folder it first saw, and writes there again later (a file
// dialog's state), after the folder was removed. Guarded by gLivingMutex.
std::vector<std::filesystem::path> gEnded;

// Ends the trap services that engine processes of this test started on its
// folders: they are started detached, to outlive their starter, and would
// otherwise stay after the test.
void EndServicesStartedIn(const std::filesystem::path &root) {
  std::error_code ec;
  const std::string marker = "HOME=" + (root / "home").string();
  std::vector<pid_t> ended;
  for (const auto &entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const auto exe = std::filesystem::read_symlink(entry.path() / "exe", ec);
    if (ec || exe.filename() != "beacon") continue;
    std::ifstream environ(entry.path() / "environ", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(environ)), std::istreambuf_iterator<char>());
    if (text.find(marker + '\0') == std::string::npos) continue;
    const auto pid = static_cast<pid_t>(std::stol(name));
    if (kill(pid, SIGTERM) == 0) ended.push_back(pid);
  }
  for (pid_t pid : ended) {
    for (int i = 0; i < 100 && !Ended(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!Ended(pid)) (void)kill(pid, SIGKILL);
  }
}

// The process whose environments these are (a child it forks without an
// exec inherits the list, never the folders).
const pid_t gOwner = getpid();

// An environment a test program never ends (one that all suites of the
// program share) has its folder removed, and the services started on it
// ended, when the program ends normally; so has an ended one's folder that
// was written again.
struct LeftAtExit {
  ~LeftAtExit() {
    if (getpid() != gOwner || getenv("KX_KEEP_TEMP")) return;
    std::lock_guard lock(gLivingMutex);
    std::error_code ec;
    for (const TempEnvironment *living : gLiving) {
      EndServicesStartedIn(living->Root());
      std::filesystem::remove_all(living->Root(), ec);
    }
    for (const std::filesystem::path &ended : gEnded) std::filesystem::remove_all(ended, ec);
  }
};
// Made after the list, so ended before it.
LeftAtExit gLeftAtExit;

}  // namespace

TempEnvironment::TempEnvironment() {
  std::string templ = (std::filesystem::temp_directory_path() / "kxtest-XXXXXX").string();
  if (!mkdtemp(templ.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp");
  root_ = templ;
  const char *dirs[][2] = {
      {"XDG_CONFIG_HOME", "config"},      {"XDG_DATA_HOME", "data"},
      {"XDG_STATE_HOME", "state"},        {"XDG_RUNTIME_DIR", "runtime"},
      {"XDG_DOCUMENTS_DIR", "documents"}, {"KORINEX_SHARED_DIR", "shared"},
      {"KORINEX_MACHINE_DIR", "machine"}, {"HOME", "home"},
  };
  for (const auto &d : dirs) {
    const char *before = getenv(d[0]);
    saved_.emplace_back(d[0], before ? std::optional<std::string>(before) : std::nullopt);
    std::filesystem::create_directories(root_ / d[1]);
    setenv(d[0], (root_ / d[1]).c_str(), 1);
  }
  std::filesystem::permissions(root_ / "runtime", std::filesystem::perms::owner_all);
  std::lock_guard lock(gLivingMutex);
  gLiving.push_back(this);
}

TempEnvironment::~TempEnvironment() {
  // Later tests of the same program see the folders they had before, never
  // the removed ones; while a newer environment lives, its folders stay set.
  {
    std::lock_guard lock(gLivingMutex);
    const auto self = std::find(gLiving.begin(), gLiving.end(), this);
    if (self + 1 < gLiving.end()) {
      (*(self + 1))->saved_ = std::move(saved_);
    } else {
      for (const auto &[name, value] : saved_) {
        if (value)
          setenv(name.c_str(), value->c_str(), 1);
        else
          unsetenv(name.c_str());
      }
    }
    gLiving.erase(self);
    gEnded.push_back(root_);
  }
  EndServicesStartedIn(root_);
  std::error_code ec;
  if (!getenv("KX_KEEP_TEMP")) std::filesystem::remove_all(root_, ec);
}

std::filesystem::path BinaryDir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path() : exe.parent_path();
}

std::filesystem::path TestHelperDir() {
  return BinaryDir().parent_path() / "test-helpers";
}

std::string TestHelper(const std::string &name) {
  return (TestHelperDir() / name).string();
}

}  // namespace kxtest
