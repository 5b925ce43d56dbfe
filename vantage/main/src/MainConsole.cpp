// The notification console and the trace window as the main window makes
// them (see MainConsole.h: this file sees their headers, not the window's).
#include "MainConsole.h"

#include <memory>

#include "main/Splash.h"
#include "monitor/FormMonitor.h"
#include "monitor/MonitorHook.h"
#include "trapsgui/NotificationConsole.h"
#include "vantagecontrols/KxListView.h"

// Copies the plain records into the console's own settings and host types, then builds the console
// with owner as its Qt parent. The result goes out as a plain QWidget, and the functions below
// cast it back to TNotificationConsole without a run-time check, so they may be given only a
// widget made here, or null.
QWidget *CreateMainConsole(QWidget *owner, const TMainConsoleSettings &in, TMainConsoleHost inHost,
                           bool reception) {
  TDinvaleSettings settings;
  settings.bPopUpDinvale = in.popUp;
  settings.bBeepDinvale = in.beep;
  settings.bDisableNotifications = in.disableNotifications;
  settings.bVerifyTrapOperation = in.verifyTrapOperation;
  settings.bFilterVerifyTrap = in.filterVerifyTrap;
  settings.bMapSnmpV1TrapsThroughEnterprise = in.mapSnmpV1TrapsThroughEnterprise;
  settings.bStopRecordingOnLowMemory = in.stopRecordingOnLowMemory;
  settings.nStopRecordingOnLowMemoryLimit = in.stopRecordingOnLowMemoryLimit;
  settings.bMonitorStartRecordingAtStartup = in.monitorStartRecordingAtStartup;
  settings.bSnmpV3UserSelected = in.snmpV3UserSelected;
  settings.dwSnmpTrapEngineBoots = in.engineBoots;
  settings.nDefaultPortDataIp = in.portIp;
  settings.nDefaultPortDataIp6 = in.portIp6;
  settings.nDefaultPortDataIpx = in.portIpx;
  settings.ports = in.ports;
  settings.bColorKind = in.colorKind;
  settings.nColorKind = in.colorKindValue;
  settings.bColorInvalidFormat = in.colorInvalidFormat;
  settings.nColorInvalidFormat = in.colorInvalidFormatValue;
  TNotificationConsoleHost host;
  host.setDefaultPortWord = in.setDefaultPortWord;
  // With port 0 the servicePort member stays unset. Otherwise the lambda holds its own copy of the
  // port and ignores both arguments: with 1162, each lookup answers 1162.
  if (in.trapServicePort != 0)
    host.servicePort = [port = in.trapServicePort](const std::string &, const std::string &) {
      return std::optional<uint16_t>(port);
    };
  host.writeStartupError = inHost.writeStartupError;
  host.splashStatus = [](const std::string &text) { SplashSetStatusAndPause(text); };
  host.setMainStatusText = inHost.setMainStatusText;
  host.showMainStatusBar = inHost.showMainStatusBar;
  host.maxNotifications = inHost.maxNotifications;
  host.notificationUser = inHost.notificationUser;
  host.snmpV3UserSelected = inHost.snmpV3UserSelected;
  host.reReadEngineBoots = inHost.reReadEngineBoots;
  // The alarm reaches the main window's status bar.
  auto made = std::make_shared<TNotificationConsole *>(nullptr);
  // The host must be complete before the console exists, yet this callback needs the console. It
  // therefore captures a shared slot that is null until the constructor has returned; an alarm
  // change raised during construction finds null and is dropped.
  host.updateMainStatusBar = [made, alarm = inHost.alarmChanged] {
    if (*made && alarm) alarm((*made)->Core().AlarmState(), (*made)->Core().AlarmFlushState());
  };
  // Both records are moved from here, so neither may be read after this line.
  auto *console = new TNotificationConsole(std::move(settings), std::move(host), reception, owner);
  *made = console;
  console->gotoMainWindow = inHost.gotoMainWindow;
  console->openMonitorWindow = inHost.openMonitorWindow;
  console->showNodeProperties = inHost.showNodeProperties;
  console->pausedChanged = inHost.pausedChanged;
  return console;
}

// Gives an empty record for a null widget or a console whose core is not registered, so an empty
// result alone does not prove that notifications are received.
TConsoleStartupErrors MainConsoleStartupErrors(QWidget *widget) {
  TConsoleStartupErrors errors;
  auto *console = static_cast<TNotificationConsole *>(widget);
  if (!console || !console->Core().Registered()) return errors;
  std::string text;
  if (console->Core().GetStartupStatus(&text)) errors.reception = text;
  // Port indexes are asked from 0 upwards until the core answers false; that answer is the only
  // end of the loop.
  for (int port = 0; console->Core().GetStartupStatusPorts(port, &text); ++port) errors.ports.push_back(text);
  return errors;
}

// Does nothing unless the console, the hook and the core's session all exist.
void AddMainConsoleSession(QWidget *widget, TMonitorHook *hook) {
  auto *console = static_cast<TNotificationConsole *>(widget);
  if (console && hook && console->Core().Session()) (void)hook->AddSession(console->Core().Session());
}

// Writes through a reference into the running console's settings. A new setting that should apply
// live has to be copied both here and in CreateMainConsole.
void UpdateMainConsoleSettings(QWidget *widget, const TMainConsoleSettings &in) {
  auto *console = static_cast<TNotificationConsole *>(widget);
  if (!console) return;
  TDinvaleSettings &settings = console->Core().Settings();
  settings.bPopUpDinvale = in.popUp;
  settings.bBeepDinvale = in.beep;
  settings.bFilterVerifyTrap = in.filterVerifyTrap;
  settings.bMapSnmpV1TrapsThroughEnterprise = in.mapSnmpV1TrapsThroughEnterprise;
  settings.bStopRecordingOnLowMemory = in.stopRecordingOnLowMemory;
  settings.nStopRecordingOnLowMemoryLimit = in.stopRecordingOnLowMemoryLimit;
  settings.bColorKind = in.colorKind;
  settings.nColorKind = in.colorKindValue;
  settings.bColorInvalidFormat = in.colorInvalidFormat;
  settings.nColorInvalidFormat = in.colorInvalidFormatValue;
  // Schedules a repaint, so that rows already listed are drawn with the new colours.
  console->List()->viewport()->update();
}

TMonitorHook *MainConsoleMonitorHook(QWidget *widget) {
  auto *console = static_cast<TNotificationConsole *>(widget);
  return console ? console->Core().MonitorHook() : nullptr;
}

QWidget *CreateMainTraceWindow(QWidget *owner, TMonitorHook *hook, const QString &caption,
                               QString *menuCaption, bool console) {
  auto *window = new TFormMonitor(owner);
  // Closing the window deletes it, which emits destroyed and so unregisters it below.
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->nFMonitorFormKind = console ? mkDinvale : mkMainForm;
  window->MonitorHook = hook;
  RegisterMonitorWindow(window);
  // The conversion to the listener base is made while the window is whole. QObject emits destroyed
  // from its own destructor, when the TFormMonitor part is already gone, so the lambda may pass on
  // only this stored address.
  IMonitorRecordingListener *listener = window;
  QObject::connect(window, &QObject::destroyed, [listener] { UnregisterMonitorWindow(listener); });
  // The caption is set before MenuCaption is read; menuCaption is written without a test and must
  // not be null.
  window->SetCaption(caption);
  *menuCaption = window->MenuCaption().isEmpty() ? caption : window->MenuCaption();
  return window;
}
