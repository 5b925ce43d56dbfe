// The notification console behind the preferences dialog's "Ports" page
// and its notification switch (this file sees the console's headers, not
// the settings store's).
#include "PreferencesServices.h"
#include "prefdialog/NotificationConsolePorts.h"
#include "trapsgui/NotificationConsole.h"

namespace {

TNotificationConsole *Console(QWidget *widget) {
  return static_cast<TNotificationConsole *>(widget);
}

}  // namespace

TNotificationPortsHost MainConsolePorts(QWidget *console, TNotificationPortsHost base) {
  if (!console) return base;
  return NotificationConsolePorts(Console(console)->Core(), std::move(base));
}

void MainConsoleEnableNotifications(QWidget *console, bool enable) {
  if (console) Console(console)->ApplyDisableNotifications(!enable);
}

void MainConsoleApplyContext(QWidget *console) {
  if (console) Console(console)->Core().ApplySetContextParameters();
}
