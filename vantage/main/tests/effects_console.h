// The notification console's and the packet monitor's side of the
// preference effects test. Their headers and the settings store's do not
// meet in one source file: the main window is reached here as a plain window.
#pragma once

#include <string>

class QMainWindow;
class TMonitorHook;

namespace effects {

// The SNMPv3 user that the tools send notifications as, written to the
// notification users' folder of the program's folders under its own name.
void WriteNotificationUser();

// Notifications sent to the console's default port (by net-snmp's tools an
// SNMPv1 enterprise-specific trap, SNMPv2c and SNMPv3 traps and informs;
// a malformed trap) and an SNMPv2c trap to extraPort; then what the program showed: the console's
// rows (kind, name, colour), the specific trap's look-up results, whether
// the console popped up and the main window's status bar showed, the
// pause box, the console's packet monitor and whether the main window's
// monitor saw the console's traffic.
std::string NotificationsShown(QMainWindow &main, TMonitorHook *mainHook, int port, int extraPort);

// The main window's packet monitor window, open: each row's colour and the
// colours of the decoded lines of its second row. The window is closed.
std::string MonitorShown();

}  // namespace effects
