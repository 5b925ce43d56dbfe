// The tracing switches of the packet monitor, read where they are stored.
#include "common/MonitorTracing.h"

#include "common/QueryMainWindow.h"
#include "common/RegistryIniFile.h"

TMonitorHook *TracedMonitorHook(const char *preferenceName, bool bDefault) {
  TMonitorHook *hook = QueryMainWindow().MonitorHook();
  if (!hook) return nullptr;
  const TRegistryIniFile settings = TRegistryIniFile::VantageSettings();
  return settings.ReadInteger("Preferences\\Monitor", preferenceName, bDefault ? 1 : 0) != 0 ? hook : nullptr;
}
