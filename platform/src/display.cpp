// Whether the environment or the command line names a display for the
// windows.
#include "platform/display.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace kx {
namespace {

bool Named(const char *variable) {
  const char *value = std::getenv(variable);
  // A variable that is set but empty counts as not set.
  return value && *value;
}

}  // namespace

bool DisplayNamed(int argc, const char *const *argv) {
  if (Named("DISPLAY") || Named("WAYLAND_DISPLAY") || Named("QT_QPA_PLATFORM")) return true;
  // An option counts only with a word after it: "-display :0" does, a final "-display" does not.
  for (int i = 1; i + 1 < argc; ++i) {
    const char *word = argv[i];
    // Skipping one dash lets "--display" match the same text as "-display".
    if (word[0] == '-' && word[1] == '-') ++word;
    if (std::strcmp(word, "-display") == 0 || std::strcmp(word, "-platform") == 0) return true;
  }
  return false;
}

std::string NoDisplayMessage(const char *program) {
  return std::string(program) +
         ": no display to show the windows on (set DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM)";
}

}  // namespace kx
