// Programs of the build run beside a test.
#include "testsupport/background_program.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

#include "testsupport/temp_env.h"

namespace kxtest {

BackgroundProgram::BackgroundProgram(const std::string &name, const std::vector<std::string> &args) {
  kx::ProcessOptions options;
  options.pipeStdout = true;
  started_ = process_.Start(TestHelper(name), args, options);
}

bool BackgroundProgram::WaitFor(const std::string &text, int timeoutMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (started_ && output_.find(text) == std::string::npos && std::chrono::steady_clock::now() < until) {
    pollfd p{process_.StdoutFd(), POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t got = read(process_.StdoutFd(), buffer, sizeof buffer);
    if (got <= 0) break;
    output_.append(buffer, static_cast<size_t>(got));
  }
  return output_.find(text) != std::string::npos;
}

std::string BackgroundProgram::Finish(int timeoutMs) {
  std::string rest, err;
  EXPECT_TRUE(process_.Communicate("", &rest, &err, static_cast<DWORD>(timeoutMs)));
  return output_ + rest;
}

}  // namespace kxtest
