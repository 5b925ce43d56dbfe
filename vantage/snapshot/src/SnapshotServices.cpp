// The services and preferences of the snapshot windows, their message
// boxes and the walk range's registry values and caption.
#include "snapshotgui/SnapshotServices.h"

#include "common/QueryMainWindow.h"
#include "common/RegistryIniFile.h"
#include "common/ValueRendering.h"
#include "kxqt/MessageBox.h"

TSnapshotWindowServices &SnapshotWindowServices() {
  static TSnapshotWindowServices services;
  return services;
}

TSnapshotPreferences &SnapshotPreferences() {
  static TSnapshotPreferences preferences;
  return preferences;
}

TMonitorHook *SnapshotMonitorHook(bool traced) {
  return traced ? QueryMainWindow().MonitorHook() : nullptr;
}

TMonitorHook *SnapshotWalkMonitorHook(bool oneAgent) {
  const auto &trace = SnapshotWindowServices().monitorTrace;
  const TSnapshotPreferences &p = SnapshotPreferences();
  return SnapshotMonitorHook(trace      ? trace(oneAgent)
                             : oneAgent ? p.bMonitorTraceAgentSnapshotExWindows
                                        : p.bMonitorTraceAgentSnapshotWindows);
}

int SnapshotTask(const kx::qt::TaskDialogSpec &spec, QWidget *parent) {
  const auto &services = SnapshotWindowServices();
  if (services.showTaskDialog) return services.showTaskDialog(spec, parent);
  return kx::qt::ShowTaskDialog(spec, parent).button;
}

void SnapshotError(QWidget *parent, const QString &text) {
  SnapshotTask(kx::qt::MessageBoxSpec(text, QStringLiteral("Error"), kx::qt::MB_OK | kx::qt::MB_ICONERROR),
               parent);
}

void SnapshotInformation(QWidget *parent, const QString &text) {
  SnapshotTask(
      kx::qt::MessageBoxSpec(text, QStringLiteral("Information"), kx::qt::MB_OK | kx::qt::MB_ICONINFORMATION),
      parent);
}

int SnapshotQuestion(QWidget *parent, const QString &text) {
  return SnapshotTask(kx::qt::MessageBoxSpec(text, QStringLiteral("Confirmation"),
                                             kx::qt::MB_YESNOCANCEL | kx::qt::MB_ICONQUESTION),
                      parent);
}

TWalkRange ReadWalkRange(const std::string &section) {
  const auto ini = TRegistryIniFile::VantageSettings();
  TWalkRange range;
  range.bFUseStartOid = ini.ReadInteger(section, "UseStartOid", 0) != 0;
  range.sFStartOid = ini.ReadString(section, "StartOid", "1");
  range.bFUseStopOid = ini.ReadInteger(section, "UseStopOid", 0) != 0;
  const int type = ini.ReadInteger(section, "StopOidType", 0);
  range.nFStopOidType = type >= 0 && type <= 2 ? static_cast<TStopOidType>(type) : sotEndOfMibView;
  range.sFStopOid = ini.ReadString(section, "StopOid", "1.3.6.1.4");
  return range;
}

void WriteWalkRange(const std::string &section, const TWalkRange &range) {
  const auto ini = TRegistryIniFile::VantageSettings();
  ini.WriteInteger(section, "UseStartOid", range.bFUseStartOid ? 1 : 0);
  ini.WriteString(section, "StartOid", range.sFStartOid);
  ini.WriteInteger(section, "UseStopOid", range.bFUseStopOid ? 1 : 0);
  ini.WriteInteger(section, "StopOidType", static_cast<int>(range.nFStopOidType));
  ini.WriteString(section, "StopOid", range.sFStopOid);
}

std::string WalkRangeCaption(const TWalkRange &range) {
  if (!range.bFUseStartOid) return {};
  std::string start;
  (void)OidTextToNameText(&start, range.sFStartOid, false);
  std::string text = "[" + start;
  if (range.bFUseStopOid) {
    text += " - ";
    if (range.nFStopOidType == sotEndOfMibView) {
      text += "End-Of-MibView";
    } else if (range.nFStopOidType == sotSubTree) {
      text += "Subtree";
    } else {
      std::string stop;
      (void)OidTextToNameText(&stop, range.sFStopOid, false);
      text += stop;
    }
  }
  return text + "]";
}
