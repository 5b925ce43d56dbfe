// Menu bars made the windows' own where the session bus says the desktop
// has no bar for the programs' menus; left to the toolkit otherwise.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMenuBar>
#include <cstdlib>

#include "kxqt/MenuBars.h"
#include "platform/desktop_menu.h"
#include "testsupport/peers.h"
#include "testsupport/session_bus.h"

namespace {

TEST(MenuBars, WindowMenuBarsOnlyWhereTheBusSaidTheDesktopHasNone) {
  KXTEST_REQUIRE_TOOL("dbus-daemon");
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar, false);
  // Not asked: the toolkit decides.
  kx::qt::UseWindowMenuBarsWithoutDesktopMenu();
  EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeMenuBar));

  const kxtest::PrivateSessionBus bus;
  ASSERT_TRUE(bus.Up());
  const char *before = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string saved = before ? before : "";
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1);
  kx::StartDesktopMenuQuestion();
  kx::qt::UseWindowMenuBarsWithoutDesktopMenu();
  if (before)
    setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
  else
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  EXPECT_EQ(kx::DesktopMenuAnswer(0), kx::DesktopMenu::kNone);
  EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeMenuBar));
  QMenuBar bar;
  EXPECT_FALSE(bar.isNativeMenuBar());
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar, false);
}

}  // namespace
