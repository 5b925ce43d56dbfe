// A test helper program run beside a test (an engine process registered
// with the trap service, for instance) whose standard output the test reads:
// first until it says it is ready, then all of it once it ended.
#pragma once

#include <string>
#include <vector>

#include "platform/process.h"

namespace kxtest {

class BackgroundProgram {
 public:
  // Starts the test helper program of that name with the arguments.
  BackgroundProgram(const std::string &name, const std::vector<std::string> &args);

  // Reads its output until text appears; false when it did not within the time.
  bool WaitFor(const std::string &text, int timeoutMs = 15000);
  // Closes its input, waits for it to end and returns everything it wrote.
  std::string Finish(int timeoutMs = 30000);

 private:
  kx::Process process_;
  bool started_ = false;
  std::string output_;
};

}  // namespace kxtest
