// The preferences dialog's services whose headers the settings store's
// cannot meet in one source file: the notification console's ports and
// switches, and the SNMPv3 user dialogs of the notification user.
#pragma once

#include <functional>
#include <memory>

#include "prefdialog/DinvalePagesModel.h"

class QDialog;
class QWidget;
class INotificationUser;
class TZormVT32;
class TPreferencesDlg;

// The tree style, the module lists' look and the window's font from the
// preferences, also handed to the controls of the other windows
// (MainWindowPreferencesDialog.cpp).
void ApplyMainWindowVistaStyle(TZormVT32 &window);
// The list look and the Vista switches the other windows' controls take
// when they are made.
void ApplyControlPreferences(const TPreferencesDlg &preferences);

// The console's port work (preferences_console.cpp); the picker and the
// transport test stay as base gives them. A null console leaves base as it is.
[[nodiscard]] TNotificationPortsHost MainConsolePorts(QWidget *console, TNotificationPortsHost base);
void MainConsoleEnableNotifications(QWidget *console, bool enable);
void MainConsoleApplyContext(QWidget *console);

// The users page's dialogs over owner, run by run, and the notification
// user database (preferences_users.cpp).
[[nodiscard]] TNotificationUserHost NotificationUserDialogs(QWidget *owner,
                                                            std::function<int(QDialog &)> run);
[[nodiscard]] std::unique_ptr<INotificationUser> CreateUsmNotificationUser();
