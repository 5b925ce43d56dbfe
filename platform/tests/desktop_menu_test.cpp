// The desktop's menu registrar asked of a session bus of the test's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "testsupport/peers.h"
#include "testsupport/session_bus.h"
#include "testsupport/temp_env.h"

namespace {

// Runs the helper's desktopmenu command under chosen session bus addresses and checks the word it
// prints. Each question starts a new process that inherits DBUS_SESSION_BUS_ADDRESS from this one,
// so the variable is changed around the run and then put back.
constexpr const char *kRegistrar = "com.canonical.AppMenu.Registrar";

// The session bus address the helper is started with (nullopt: none).
std::string AnswerWith(const std::optional<std::string> &address) {
  const char *before = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // Copied before the variable changes, since setenv may invalidate the pointer getenv returned. A
  // variable that was unset stays distinct from an empty one.
  const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
  if (address)
    setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), 1);
  else
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  std::string out;
  const int rc = kxtest::RunCommand({kxtest::TestHelper("platform_test_helper"), "desktopmenu"}, 20000, &out);
  if (saved)
    setenv("DBUS_SESSION_BUS_ADDRESS", saved->c_str(), 1);
  else
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  // This matches none of the expected words, so a failed helper fails the comparison and shows its
  // exit code.
  if (rc != 0) return "exit " + std::to_string(rc);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

TEST(DesktopMenu, TheSessionBusSaysWhetherARegistrarHoldsItsName) {
  KXTEST_REQUIRE_TOOL("dbus-daemon");
  const kxtest::PrivateSessionBus bus;
  ASSERT_TRUE(bus.Up());
  EXPECT_EQ(AnswerWith(bus.Address()), "none");
  {
    // The block's end destroys the owner, which must give up the name for the last check to see
    // "none".
    const kxtest::BusNameOwner registrar(bus.Address(), kRegistrar);
    ASSERT_TRUE(registrar.Owned());
    EXPECT_EQ(AnswerWith(bus.Address()), "present");
  }
  // Each start asks again: the registrar has gone.
  EXPECT_EQ(AnswerWith(bus.Address()), "none");
}

// "none" needs a bus that answered; without one the helper has to say "unknown".
TEST(DesktopMenu, NoBusNamedOrNoneReachedLeavesTheAnswerUnknown) {
  const kxtest::TempEnvironment env;
  const std::string missing = "unix:path=" + env.Path("no-bus-here").string();
  const struct {
    const char *what;
    std::optional<std::string> address;
  } cases[] = {
      {"no address", std::nullopt},
      {"empty address", std::string()},
      {"an address that starts a bus of its own", std::string("autolaunch:")},
      {"a socket nobody listens on", missing},
  };
  for (const auto &c : cases) EXPECT_EQ(AnswerWith(c.address), "unknown") << c.what;
}

}  // namespace
