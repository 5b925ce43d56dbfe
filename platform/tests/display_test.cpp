// Whether a windowed program finds a display named, from its environment
// and its command line.
#include "platform/display.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The three variables set as a case gives them (nullopt: unset) while it runs.
class DisplayVariables {
 public:
  DisplayVariables(std::optional<std::string> display, std::optional<std::string> wayland,
                   std::optional<std::string> platform) {
    Set("DISPLAY", display);
    Set("WAYLAND_DISPLAY", wayland);
    Set("QT_QPA_PLATFORM", platform);
  }
  ~DisplayVariables() {
    for (const auto &[name, value] : saved_)
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
  }

 private:
  void Set(const char *name, const std::optional<std::string> &value) {
    const char *old = getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(DisplayNamed, EnvironmentAndCommandLine) {
  using std::nullopt;
  struct Case {
    std::optional<std::string> display, wayland, platform;
    std::vector<const char *> args;  // after the program's name
    bool named;
  } cases[] = {
      {nullopt, nullopt, nullopt, {}, false},
      {"", "", "", {}, false},  // set but empty: as cron's "DISPLAY=" leaves it
      {":0", nullopt, nullopt, {}, true},
      {nullopt, "wayland-0", nullopt, {}, true},
      {nullopt, nullopt, "offscreen", {}, true},
      {nullopt, nullopt, nullopt, {"-platform", "offscreen"}, true},
      {nullopt, nullopt, nullopt, {"--platform", "offscreen"}, true},
      {nullopt, nullopt, nullopt, {"-display", ":3"}, true},
      // A switch without its value, or one that is some other word's value.
      {nullopt, nullopt, nullopt, {"-platform"}, false},
      {nullopt, nullopt, nullopt, {"-a", "127.0.0.1", "-platformx", "y"}, false},
  };
  for (const Case &c : cases) {
    DisplayVariables variables(c.display, c.wayland, c.platform);
    std::vector<const char *> argv = {"program"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    argv.push_back(nullptr);
    EXPECT_EQ(kx::DisplayNamed(static_cast<int>(argv.size()) - 1, argv.data()), c.named)
        << c.display.value_or("(unset)") << " " << c.wayland.value_or("(unset)") << " "
        << c.platform.value_or("(unset)") << " args " << c.args.size();
  }
  // A program that keeps its words from the toolkit passes none.
  DisplayVariables none(nullopt, nullopt, nullopt);
  EXPECT_FALSE(kx::DisplayNamed(0, nullptr));
}

TEST(DisplayNamed, MessageNamesTheProgramAndTheVariables) {
  const std::string message = kx::NoDisplayMessage("loom");
  EXPECT_EQ(message.rfind("loom: no display", 0), 0u) << message;
  EXPECT_NE(message.find("DISPLAY"), std::string::npos) << message;
}

}  // namespace
