// The notification console and the trace window as the main window makes
// them. Their headers and the settings store's cannot meet in one source
// file, so the main window reaches them through these plain records and
// functions.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TMainConsoleSettings {
  bool popUp = false;
  bool beep = false;
  bool disableNotifications = false;
  bool verifyTrapOperation = true;
  bool filterVerifyTrap = true;
  bool mapSnmpV1TrapsThroughEnterprise = true;
  bool stopRecordingOnLowMemory = false;
  int32_t stopRecordingOnLowMemoryLimit = 90;
  bool monitorStartRecordingAtStartup = false;
  bool snmpV3UserSelected = false;
  uint32_t engineBoots = 0;
  uint32_t portIp = 0, portIp6 = 0, portIpx = 0;
  // The port words of the preferences (default and disabled ones are skipped).
  std::vector<uint32_t> ports;
  // The port of the "snmptrap" service; 0: the system's.
  uint16_t trapServicePort = 0;
  // Row colours (COLORREF) by kind, SNMPv1 trap to SNMPv3 inform, and for
  // malformed notifications; each used only while switched on.
  std::array<bool, 5> colorKind{};
  std::array<uint32_t, 5> colorKindValue{};
  bool colorInvalidFormat = false;
  uint32_t colorInvalidFormatValue = 0;
  // A default port's word changed (transport 1, 2, 3).
  std::function<void(int transport, uint32_t word)> setDefaultPortWord;
};

class QWidget;
class TMonitorHook;
class TUsmUser;

// What the console asks of the main window.
struct TMainConsoleHost {
  // A start-up error line for the results pane (an empty line before the first).
  std::function<void(const std::string &text, bool firstError)> writeStartupError;
  std::function<void(const std::string &text)> setMainStatusText;
  std::function<void()> showMainStatusBar;
  // The alarm changed: its state (0 normal, 1 ringing, 2 acknowledged) and flash.
  std::function<void(int state, bool flush)> alarmChanged;
  std::function<void()> gotoMainWindow;
  std::function<void()> openMonitorWindow;
  // The node-properties window for an OID (dotted), else for a name.
  std::function<void(const std::string &oid, const std::string &name)> showNodeProperties;
  // The console's pause box was clicked.
  std::function<void(bool paused)> pausedChanged;
  // The most notifications the live list keeps (the preference, read at every arrival).
  std::function<int32_t()> maxNotifications;
  // The SNMPv3 user the console receives as; null when none is assigned.
  std::function<const TUsmUser *()> notificationUser;
  // Whether the preferences hold that user now.
  std::function<bool()> snmpV3UserSelected;
  // The trap service's engine boots read again (the preferences keep them).
  std::function<uint32_t()> reReadEngineBoots;
};

// The console, a window of its own owned by owner; reception opens its ports.
[[nodiscard]] QWidget *CreateMainConsole(QWidget *owner, const TMainConsoleSettings &settings,
                                         TMainConsoleHost host, bool reception);
// The console's start-up problems: the reception's, then one a port that
// failed; empty when it receives on all of them (or does not receive).
struct TConsoleStartupErrors {
  std::string reception;
  std::vector<std::string> ports;
};
[[nodiscard]] TConsoleStartupErrors MainConsoleStartupErrors(QWidget *console);
// The console's engine session joins the hook.
void AddMainConsoleSession(QWidget *console, TMonitorHook *hook);
// A running console takes the settings that apply without a new start: the
// pop-up, beep, verification filter, enterprise mapping, low-memory pause
// and row colours (its ports and reception are set up at their own changes).
void UpdateMainConsoleSettings(QWidget *console, const TMainConsoleSettings &settings);
// The console's own packet monitor hook (its reception's traffic); null without one.
[[nodiscard]] TMonitorHook *MainConsoleMonitorHook(QWidget *console);
// A trace window over HOOK, titled caption: the main window's own queries
// (mkMainForm) or the console's traffic (mkDinvale).
[[nodiscard]] QWidget *CreateMainTraceWindow(QWidget *owner, TMonitorHook *hook, const QString &caption,
                                             QString *menuCaption, bool console = false);
