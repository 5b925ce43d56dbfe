// The messages a compiler run sends to the user-interface thread: each is a
// posted message whose heap record belongs to the receiver (or is freed by
// the sender when it cannot be posted, or with the receiver when it is gone).
#pragma once

#include <cstdint>
#include <string>

namespace loom {

enum RunnerCode : int {
  kRunnerText = 2,     // text: a piece of output, an echoed command line, the stop text
  kRunnerEnded = 3,    // the compiler ended after "Finished."; value: its exit code
  kRunnerNoStart = 4,  // the compiler could not be started
  kRunnerStopped = 5,  // the user stopped the run
  kRunnerFailed = 6,   // the compiler ended without "Finished."; value: exit code, signal
};

struct RunnerMessage {
  uint64_t run = 0;       // the run it belongs to
  bool fromUser = false;  // sent by the user-interface thread itself
  std::string text;       // kRunnerText: the text; kRunnerEnded and kRunnerFailed: the whole output
  int exitCode = 0;
  int signal = 0;  // kRunnerFailed: the signal that ended the compiler, 0 when it exited
};

// The Stop command's text and the output selector's two texts.
inline constexpr char kStopText[] = "\n\nProcess terminated by user.";
enum OutputSelector : int { kOutputText = 0, kCheckText = 1 };

}  // namespace loom
