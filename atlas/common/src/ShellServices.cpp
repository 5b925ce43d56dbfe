// The shell's services as installed at start-up.
#include "atlascommon/ShellServices.h"

#include <atomic>

namespace atlas {

namespace {
std::atomic<ShellServices *> gShell{nullptr};
}

ShellServices *Shell() {
  return gShell.load();
}
void SetShellServices(ShellServices *services) {
  gShell.store(services);
}

}  // namespace atlas
