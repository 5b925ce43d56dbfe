// The port list's work done by a running notification console.
#pragma once

#include "prefdialog/DinvalePagesModel.h"

class TNotificationConsoleCore;

// Add, edit, delete and the port status, by the console; the picker and the
// transport test stay as the caller sets them.
TNotificationPortsHost NotificationConsolePorts(TNotificationConsoleCore &console,
                                                TNotificationPortsHost base = {});
