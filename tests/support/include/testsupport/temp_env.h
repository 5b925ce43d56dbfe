// A fresh temporary folder for one test, with every folder and registry
// location of the suite pointed into it through the environment. Several may
// live at once; whichever is destroyed, the variables go on naming the
// newest that still lives (or their values before the first).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kxtest {

class TempEnvironment {
 public:
  TempEnvironment();
  ~TempEnvironment();
  TempEnvironment(const TempEnvironment &) = delete;
  TempEnvironment &operator=(const TempEnvironment &) = delete;

  const std::filesystem::path &Root() const { return root_; }
  std::filesystem::path Path(const std::string &relative) const { return root_ / relative; }

 private:
  std::filesystem::path root_;
  // The variables' values before, restored on destruction (nullopt: unset);
  // handed to the next newer environment instead when one still lives.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The folder that holds the test's own executable (and the suite's programs and libraries).
std::filesystem::path BinaryDir();

// The folder of the programs and libraries that only tests run, beside the
// suite's own (see kx_test_helper in cmake/Korinex.cmake), and the full path
// of one of them.
std::filesystem::path TestHelperDir();
std::string TestHelper(const std::string &name);

}  // namespace kxtest
