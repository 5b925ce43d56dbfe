// The preferences the packet monitor reads.
#include "monitor/MonitorPreferences.h"

namespace {
TMonitorPreferences &Stored() {
  static TMonitorPreferences preferences;
  return preferences;
}
}  // namespace

const TMonitorPreferences &MonitorPreferences() {
  return Stored();
}

void SetMonitorPreferences(const TMonitorPreferences &preferences) {
  Stored() = preferences;
}
