// Temporary folder and environment overrides for tests.
#include "testsupport/temp_env.h"

#include <stdlib.h>
#include <unistd.h>

#include <system_error>

namespace kxtest {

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
}

TempEnvironment::~TempEnvironment() {
  // Later tests of the same program see the folders they had before, never
  // the removed ones.
  for (const auto &[name, value] : saved_) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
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
