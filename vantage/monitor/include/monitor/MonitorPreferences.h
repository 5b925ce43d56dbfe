// The program preferences the packet monitor reads: the packet list's
// colours by direction, whether decoded lines take the query-results
// colours and those colours. The settings store hands its values over
// (SetMonitorPreferences); until then the store's defaults apply.
#pragma once

#include "kxqt/Colors.h"

// A system colour reference as the settings store keeps it.
inline constexpr COLORREF kMonitorWindowTextRef = 0xFF000008u;

struct TMonitorPreferences {
  bool bMonitorColorOutgoingMessages = false;
  COLORREF nMonitorColorOutgoingMessages = kMonitorWindowTextRef;
  bool bMonitorColorIncommingMessages = true;
  COLORREF nMonitorColorIncommingMessages = 0xFA0000;
  bool bMonitorColorOutgoingRetransmits = true;
  COLORREF nMonitorColorOutgoingRetransmits = 0xFF00FF;
  bool bMonitorColorOutgoingTimeouts = true;
  COLORREF nMonitorColorOutgoingTimeouts = 0x0000FF;
  bool bMonitorColorUseQueryResultsColors = true;
  COLORREF nQueryResultsColorOid = kMonitorWindowTextRef;
  COLORREF nQueryResultsColorSyntax = 0x008000;
  COLORREF nQueryResultsColorValue = 0x800000;
  COLORREF nQueryResultsColorError = 0x0000FF;
};

[[nodiscard]] const TMonitorPreferences &MonitorPreferences();
void SetMonitorPreferences(const TMonitorPreferences &preferences);
