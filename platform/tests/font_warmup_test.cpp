// Fontconfig's configuration read ahead on a thread of its own.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/font_warmup.h"

namespace {

TEST(FontConfigWarmUp, ReadsTheConfigurationOnceAndWaitsForIt) {
  // Waiting before any start returns at once.
  kx::WaitFontConfigWarmUp();
  EXPECT_FALSE(kx::FontConfigWarmedUp());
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

}  // namespace
