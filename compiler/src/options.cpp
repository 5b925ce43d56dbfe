// Output mask and LogMessage: every line of the compiler goes to the standard output through here.
#include "options.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>

namespace anvil {
namespace {
uint32_t g_outputMask = kDefaultOutputMask;
bool g_outputFailed = false;
std::function<void(std::string_view)> &Sink() {
  static std::function<void(std::string_view)> sink;
  return sink;
}
// Each message goes straight to the descriptor, whole: a write that a
// signal cuts (a pipe whose reader is behind) goes on with what is left,
// where a stream would drop its buffer.
void Write(std::string_view text) {
  if (Sink()) {
    Sink()(text);
    return;
  }
  while (!text.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      g_outputFailed = true;
      return;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
}
}  // namespace

uint32_t OutputMask() {
  return g_outputMask;
}
void SetOutputMask(uint32_t mask) {
  g_outputMask = mask;
}
void SetOutputSink(std::function<void(std::string_view)> sink) {
  Sink() = std::move(sink);
}

int LogMessage(uint32_t level, const char *format, ...) {
  if ((level & g_outputMask) == 0) return 1;
  char buffer[kLogBufferSize];
  va_list args;
  va_start(args, format);
  int needed = vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (needed < 0) return needed;
  bool cut = static_cast<size_t>(needed) >= sizeof buffer;
  Write(std::string_view(buffer, cut ? sizeof buffer - 1 : static_cast<size_t>(needed)));
  if (cut) Write("\nTRUNCATED");
  return cut ? -needed : needed;
}

bool StandardOutputFailed() {
  if (Sink()) return false;
  return g_outputFailed || fflush(stdout) != 0 || ferror(stdout) != 0;
}

}  // namespace anvil
