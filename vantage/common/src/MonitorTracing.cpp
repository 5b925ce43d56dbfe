// The tracing switches of the packet monitor, read where they are stored.
#include "common/MonitorTracing.h"

#include "common/QueryMainWindow.h"
#include "common/RegistryIniFile.h"

bool IQueryMainWindow::MonitorTraces(const char *preferenceName, bool byDefault) const {
  const TRegistryIniFile settings = TRegistryIniFile::VantageSettings();
  return settings.ReadInteger("Preferences\\Monitor", preferenceName, byDefault ? 1 : 0) != 0;
}

TMonitorHook *TracedMonitorHook(const char *preferenceName, bool bDefault) {
  IQueryMainWindow &window = QueryMainWindow();
  TMonitorHook *hook = window.MonitorHook();
  if (!hook) return nullptr;
  return window.MonitorTraces(preferenceName, bDefault) ? hook : nullptr;
}
