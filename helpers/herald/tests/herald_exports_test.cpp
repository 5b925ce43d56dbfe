// Every name of the export table resolves in the shared library.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "herald/herald.h"
#include "testsupport/temp_env.h"

namespace {

TEST(HeraldExportsTest, EveryOrdinalNameResolves) {
  const std::string path = (kxtest::BinaryDir() / "libherald.so").string();
  void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  for (const auto &entry : herald::kOrdinals) {
    EXPECT_NE(dlsym(library, entry.name), nullptr) << entry.ordinal << " " << entry.name;
  }
  // The crypto library built into Herald stays private to it.
  EXPECT_EQ(dlsym(library, "_ZN12korinexcrypt18CryptCreateSessionEjjjPiS0_"), nullptr);
  dlclose(library);
}

}  // namespace
