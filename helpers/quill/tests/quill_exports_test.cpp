// Every name of the export table resolves in the shared library.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "quill/quill.h"
#include "testsupport/temp_env.h"

namespace {

// Loads libquill.so from the test binary directory and asks the dynamic linker for each name in
// quill::kOrdinals, then checks the table by itself: no ordinal repeats, and each narrow text form
// has a wide partner.
TEST(QuillExportsTest, EveryOrdinalNameResolves) {
  const std::string path = (kxtest::BinaryDir() / "libquill.so").string();
  void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  for (const auto &entry : quill::kOrdinals) {
    EXPECT_NE(dlsym(library, entry.name), nullptr) << entry.ordinal << " " << entry.name;
  }
  EXPECT_EQ(dlsym(library, "_ZN5quill14CQuillDocumentD0Ev"), nullptr);  // internals stay hidden
  dlclose(library);
}

TEST(QuillExportsTest, TextFormsComeInNarrowAndWidePairs) {
  std::set<int> ordinals;
  std::set<std::string> names;
  for (const auto &entry : quill::kOrdinals) {
    EXPECT_TRUE(ordinals.insert(entry.ordinal).second) << entry.ordinal;
    names.insert(entry.name);
  }
  for (const auto &entry : quill::kOrdinals) {
    // Ordinals 600 to 699 are the narrow forms. The wide form sits 100 higher under the same name
    // ending in W, so an entry at 612 needs one at 712.
    if (entry.ordinal < 600 || entry.ordinal >= 700) continue;
    std::string wide = entry.name;
    ASSERT_EQ(wide.back(), 'A');
    wide.back() = 'W';
    EXPECT_TRUE(ordinals.count(entry.ordinal + 100)) << entry.name;
    EXPECT_TRUE(names.count(wide)) << entry.name;
  }
  EXPECT_EQ(ordinals.size(), 55u);
}

}  // namespace
