// The main window's notification console takes the number of notifications
// its live list keeps from the settings store. (The console's header and the
// main window's do not meet in one file: the setting is stored before the
// program starts, and the console is found among the program's windows.)
#include <gtest/gtest.h>

#include <QApplication>

#include "common/RegistryIniFile.h"
#include "main/Splash.h"
#include "main/VantageProgram.h"
#include "testsupport/temp_env.h"
#include "trapsgui/NotificationConsole.h"

// From the main window's header, which cannot be included here.
void SetConsoleReceptionForTesting(bool on);

namespace {

TNotificationConsole *FindConsole() {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *console = dynamic_cast<TNotificationConsole *>(w)) return console;
  return nullptr;
}

TEST(ConsoleLimit, TheConsoleKeepsAsManyNotificationsAsThePreferenceSays) {
  kxtest::TempEnvironment env;
  struct Row {
    const char *stored;  // null: none
    int32_t kept;
  };
  for (const Row &r : {Row{nullptr, 20000}, Row{"150", 150}, Row{"5000", 5000}, Row{"50", 20000}}) {
    SCOPED_TRACE(r.stored ? r.stored : "none");
    if (r.stored) {
      ASSERT_TRUE(TRegistryIniFile::VantageSettings().WriteString("Preferences\\Dinvale", "MaxNotifications",
                                                                  r.stored));
    }
    (void)TRegistryIniFile::VantageSettings().WriteInteger("Preferences\\Vantage", "Splash on startup", 0);
    SetSplashPauseForTesting(0);
    SetConsoleReceptionForTesting(false);
    TVantageProgram program({});
    ASSERT_TRUE(program.Start());
    TNotificationConsole *console = FindConsole();
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->Core().MaxNotifications(), r.kept);
  }
}

}  // namespace
