// The temporary environment points the suite's folders into its own folder
// and gives them back when it ends, also when two live at once and the older
// ends first.
#include "testsupport/temp_env.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

std::optional<std::string> Variable(const char *name) {
  const char *value = getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// The variables a temporary environment sets, one of each kind of folder.
constexpr const char *kVariables[] = {"HOME", "KORINEX_SHARED_DIR", "KORINEX_MACHINE_DIR", "XDG_DATA_HOME"};

TEST(TempEnvironment, EndingInEitherOrderLeavesTheNewestLivingOnesFoldersThenTheFirstValues) {
  std::optional<std::string> before[std::size(kVariables)];
  for (size_t i = 0; i < std::size(kVariables); ++i) before[i] = Variable(kVariables[i]);
  auto expectBelow = [](const kxtest::TempEnvironment &env, const char *step) {
    for (const char *name : kVariables) {
      const std::optional<std::string> value = Variable(name);
      ASSERT_TRUE(value) << name << " " << step;
      EXPECT_EQ(std::filesystem::path(*value).parent_path(), env.Root()) << name << " " << step;
    }
  };
  auto expectBefore = [&](const char *step) {
    for (size_t i = 0; i < std::size(kVariables); ++i) EXPECT_EQ(Variable(kVariables[i]), before[i]) << step;
  };

  struct Case {
    const char *name;
    bool olderEndsFirst;
  };
  for (const Case &c : {Case{"newer ends first", false}, Case{"older ends first", true}}) {
    SCOPED_TRACE(c.name);
    auto older = std::make_unique<kxtest::TempEnvironment>();
    auto newer = std::make_unique<kxtest::TempEnvironment>();
    expectBelow(*newer, "with both");
    if (c.olderEndsFirst) {
      older.reset();
      expectBelow(*newer, "after the older");
      newer.reset();
    } else {
      newer.reset();
      expectBelow(*older, "after the newer");
      older.reset();
    }
    expectBefore("after both");
  }
}

}  // namespace
