// Fontconfig's configuration read on a thread of its own.
#include "platform/font_warmup.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace kx {

namespace {

// A thread still running when the program ends (one that never waited) is
// waited for then.
struct WarmUpThread {
  std::thread thread;
  ~WarmUpThread() {
    if (thread.joinable()) thread.join();
  }
};

std::mutex gWarmUpMutex;
WarmUpThread gWarmUp;
bool gWarmUpStarted = false;
std::atomic<bool> gWarmedUp{false};

void WarmUp() {
  // The library the toolkit loads itself (by the same soname, so the same
  // loaded copy and the same configuration); it stays loaded.
  void *library = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_LOCAL);
  if (!library) return;
  using Init = int (*)();
  auto init = reinterpret_cast<Init>(dlsym(library, "FcInit"));
  if (init && init()) gWarmedUp = true;
}

}  // namespace

void StartFontConfigWarmUp() {
  std::lock_guard<std::mutex> lock(gWarmUpMutex);
  if (gWarmUpStarted) return;
  gWarmUpStarted = true;
  try {
    gWarmUp.thread = std::thread(WarmUp);
  } catch (...) {
    // No thread: the toolkit reads the configuration when it first needs it.
  }
}

void WaitFontConfigWarmUp() {
  std::lock_guard<std::mutex> lock(gWarmUpMutex);
  if (gWarmUp.thread.joinable()) gWarmUp.thread.join();
}

bool FontConfigWarmedUp() {
  return gWarmedUp;
}

}  // namespace kx
