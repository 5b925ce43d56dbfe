// Fontconfig's configuration read ahead on a thread of its own.
#include "platform/font_warmup.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(FontConfigWarmUp, ReadsTheConfigurationOnceAndWaitsForIt) {
  // Waiting before any start returns at once, and a step handed on then is
  // left to whoever needs its result.
  std::atomic<bool> stepRan{false};
  kx::FollowFontConfigWarmUp([&] { stepRan = true; });
  kx::WaitFontConfigWarmUp();
  EXPECT_FALSE(kx::FontConfigWarmedUp());
  EXPECT_FALSE(stepRan);
  kx::StartFontConfigWarmUp();
  kx::WaitFontConfigWarmUp();
  // Where the system has fontconfig, its configuration is then loaded.
  void *library = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
  if (!library) GTEST_SKIP() << "no libfontconfig.so.1 on this system";
  EXPECT_TRUE(kx::FontConfigWarmedUp());
  using GetCurrent = void *(*)();
  auto current = reinterpret_cast<GetCurrent>(dlsym(library, "FcConfigGetCurrent"));
  ASSERT_NE(current, nullptr);
  EXPECT_NE(current(), nullptr);
  // A second start does nothing, and waiting again returns at once.
  kx::StartFontConfigWarmUp();
  kx::WaitFontConfigWarmUp();
  EXPECT_TRUE(kx::FontConfigWarmedUp());
  dlclose(library);
}

TEST(FontConfigWarmUp, AStepHandedOnRunsBesideTheCallerAfterTheReadAndIsWaitedFor) {
  const std::thread::id caller = std::this_thread::get_id();
  // Handed on while the configuration is being read (or just after): it runs
  // once the read is done, on another thread, and the wait covers it.
  struct Seen {
    std::atomic<bool> ran{false};
    std::atomic<bool> besideTheCaller{false};
    std::atomic<bool> afterTheRead{false};
  };
  Seen first, second;
  const auto step = [&](Seen &seen) {
    return [&seen, caller] {
      seen.besideTheCaller = std::this_thread::get_id() != caller;
      seen.afterTheRead = kx::FontConfigWarmedUp();
      seen.ran = true;
    };
  };
  Seen alsoFirst;
  kx::StartFontConfigWarmUp();
  kx::FollowFontConfigWarmUp(step(first));
  // A second one handed on at once runs too, not in the first one's place.
  kx::FollowFontConfigWarmUp(step(alsoFirst));
  kx::WaitFontConfigWarmUp();
  EXPECT_TRUE(first.ran);
  EXPECT_TRUE(first.besideTheCaller);
  EXPECT_TRUE(alsoFirst.ran);
  EXPECT_TRUE(alsoFirst.besideTheCaller);
  // One handed on once the thread has ended gets a thread of its own.
  kx::FollowFontConfigWarmUp(step(second));
  kx::WaitFontConfigWarmUp();
  EXPECT_TRUE(second.ran);
  EXPECT_TRUE(second.besideTheCaller);
  void *library = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
  if (!library) GTEST_SKIP() << "no libfontconfig.so.1 on this system";
  EXPECT_TRUE(first.afterTheRead);
  EXPECT_TRUE(alsoFirst.afterTheRead);
  EXPECT_TRUE(second.afterTheRead);
  dlclose(library);
}

}  // namespace
