// The status report of a console tab: its source, file, first and last
// times and statistics counters, as rows of name, value and picture.
#pragma once

#include <string>
#include <vector>

class TNotificationConsoleCore;

struct TNotifyReportRow {
  std::string name, value;
  int image = -1;
  // The picture is one of the protocol pictures, else one of the actions'.
  bool protocolImage = false;
};

// Empty when the tab has no descriptor.
[[nodiscard]] std::vector<TNotifyReportRow> NotifyReportRows(TNotificationConsoleCore &core, int tab);
