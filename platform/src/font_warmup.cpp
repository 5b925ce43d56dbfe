// Fontconfig's configuration read on a thread of its own.
#include "platform/font_warmup.h"

#include <dlfcn.h>

#include <atomic>
#include <functional>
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

// Held by starting, following and waiting (a wait joins the thread with it
// held); the thread itself takes only gNextMutex.
std::mutex gWarmUpMutex;
WarmUpThread gWarmUp;
bool gWarmUpStarted = false;
std::atomic<bool> gWarmedUp{false};
// The step handed over while the configuration is still being read, which
// the same thread runs next; gReading is false from the moment the thread
// has looked for one.
std::mutex gNextMutex;
std::function<void()> gNext;
bool gReading = false;

void ReadConfiguration() {
  // The library the toolkit loads itself (by the same soname, so the same
  // loaded copy and the same configuration); it stays loaded.
  void *library = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_LOCAL);
  if (!library) return;
  using Init = int (*)();
  auto init = reinterpret_cast<Init>(dlsym(library, "FcInit"));
  if (init && init()) gWarmedUp = true;
}

void WarmUp() {
  ReadConfiguration();
  std::function<void()> next;
  {
    std::lock_guard<std::mutex> lock(gNextMutex);
    next.swap(gNext);
    gReading = false;
  }
  if (next) next();
}

}  // namespace

void StartFontConfigWarmUp() {
  std::lock_guard<std::mutex> lock(gWarmUpMutex);
  if (gWarmUpStarted) return;
  gWarmUpStarted = true;
  try {
    std::lock_guard<std::mutex> next(gNextMutex);
    gReading = true;
    gWarmUp.thread = std::thread(WarmUp);
  } catch (...) {
    gReading = false;
    // No thread: the toolkit reads the configuration when it first needs it.
  }
}

void WaitFontConfigWarmUp() {
  std::lock_guard<std::mutex> lock(gWarmUpMutex);
  if (gWarmUp.thread.joinable()) gWarmUp.thread.join();
}

void FollowFontConfigWarmUp(std::function<void()> then) {
  std::lock_guard<std::mutex> lock(gWarmUpMutex);
  if (!gWarmUpStarted || !then) return;
  {
    // Still reading: the same thread runs the step once it has read, and
    // the caller goes on at once.
    std::lock_guard<std::mutex> next(gNextMutex);
    if (gReading) {
      if (gNext)
        gNext = [first = std::move(gNext), second = std::move(then)] {
          first();
          second();
        };
      else
        gNext = std::move(then);
      return;
    }
  }
  if (gWarmUp.thread.joinable()) gWarmUp.thread.join();
  try {
    gWarmUp.thread = std::thread(std::move(then));
  } catch (...) {
    // No thread: the step is left to whoever needs its result.
  }
}

bool FontConfigWarmedUp() {
  return gWarmedUp;
}

}  // namespace kx
