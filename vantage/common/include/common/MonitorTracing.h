// Which windows' traffic the packet monitor sees: each kind of window has a
// tracing switch among the monitor preferences.
#pragma once

class TMonitorHook;

// The main window's packet-monitor hook for a query of one kind of window:
// the hook when the main window has one and that kind's tracing switch
// (preferenceName under "Preferences\Monitor", default bDefault) is on;
// else null.
[[nodiscard]] TMonitorHook *TracedMonitorHook(const char *preferenceName, bool bDefault = false);
