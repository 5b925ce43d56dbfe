// Output mask and LogMessage: every line of the compiler goes to the standard output through here.
#include "options.h"

#include <cstdarg>
#include <cstdio>

namespace anvil {
namespace {
uint32_t g_outputMask = kDefaultOutputMask;
std::function<void(std::string_view)> &Sink() {
  static std::function<void(std::string_view)> sink;
  return sink;
}
void Write(std::string_view text) {
  if (Sink()) {
    Sink()(text);
  } else {
    fwrite(text.data(), 1, text.size(), stdout);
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
  if (!Sink()) fflush(stdout);
  return cut ? -needed : needed;
}

bool StandardOutputFailed() {
  if (Sink()) return false;
  return fflush(stdout) != 0 || ferror(stdout) != 0;
}

}  // namespace anvil
