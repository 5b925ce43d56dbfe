// The notification console without its widgets: the engine session that
// receives every notification and those of the extra listening ports, the
// local SNMPv3 entity, the port words the preferences describe ports with,
// the verification notification of the default ports, the live list and
// the file tabs with their descriptors, statistics, pause and the
// low-memory pause, the beeper and the alarm. The console window binds its
// widgets to it; tests drive it directly.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "conduit/conduit.h"
#include "traps/AlarmState.h"
#include "traps/NotifyTabDataDescriptor.h"
#include "traps/SnmpMessage.h"

class TUsmUser;
class TMonitorHook;

// Port word bits (the same as the preferences' port words).
inline constexpr uint32_t kTrapPortNumberMask = 0x00FFFFFF;
inline constexpr uint32_t kTrapPortTransportMask = 0x03000000;
inline constexpr uint32_t kTrapPortDefault = 0x04000000;
inline constexpr uint32_t kTrapPortNotInstalled = 0x08000000;
inline constexpr uint32_t kTrapPortReady = 0x10000000;
inline constexpr uint32_t kTrapPortDown = 0x20000000;
inline constexpr uint32_t kTrapPortDisabled = 0x40000000;
inline constexpr uint32_t kTrapPortStatusClear = 0x87FFFFFF;

// The console's window messages.
inline constexpr UINT kNotificationConsoleMessage = 1026;

// The most notifications the live list keeps when the host does not say.
inline constexpr int32_t kDefaultMaxNotifications = 20000;

// The console's preferences ("Preferences\Dinvale" and its neighbours); the
// program fills them from its settings store.
struct TDinvaleSettings {
  bool bPopUpDinvale = false;
  bool bBeepDinvale = false;
  bool bDisableNotifications = false;
  bool bVerifyTrapOperation = true;
  bool bFilterVerifyTrap = true;
  bool bMapSnmpV1TrapsThroughEnterprise = true;
  bool bStopRecordingOnLowMemory = false;
  int32_t nStopRecordingOnLowMemoryLimit = 90;
  bool bMonitorStartRecordingAtStartup = false;
  bool bSnmpV3UserSelected = false;
  uint32_t dwSnmpTrapEngineBoots = 0;
  uint32_t nDefaultPortDataIp = 0x050000A2;
  uint32_t nDefaultPortDataIp6 = 0x070000A2;
  uint32_t nDefaultPortDataIpx = 0x06009010;
  // The extra ports (default and disabled words are skipped).
  std::vector<uint32_t> ports;
  // Row text colours (COLORREF) by kind, SNMPv1 trap to SNMPv3 inform, and
  // for notifications without the uptime and trap-identity bindings; each
  // used only while switched on.
  std::array<bool, 5> bColorKind{};
  std::array<uint32_t, 5> nColorKind{};
  bool bColorInvalidFormat = false;
  uint32_t nColorInvalidFormat = 0;
};

// What the console asks of the main window, the preferences and the system.
// Each hook may be left empty.
struct TNotificationConsoleHost {
  // The preferences' copy of a default port word changed (transport 1, 2, 3).
  std::function<void(int transport, uint32_t word)> setDefaultPortWord;
  // A start-up error line for the main window's query results.
  std::function<void(const std::string &text, bool firstError)> writeStartupError;
  // The user the console receives SNMPv3 notifications under (may be null).
  std::function<const TUsmUser *()> notificationUser;
  // Whether the preferences hold a notification user now, asked at every
  // set-up of the SNMPv3 reception (a user chosen while the console runs
  // takes effect at once); the settings' value when empty.
  std::function<bool()> snmpV3UserSelected;
  // The engine boots the trap service keeps, read again by the preferences.
  std::function<uint32_t()> reReadEngineBoots;
  std::function<bool(int transport)> isTransportAvailable;
  std::function<std::optional<uint16_t>(const std::string &service, const std::string &protocol)> servicePort;
  std::function<int()> memoryLoadPercent;
  std::function<void(const std::string &text)> splashStatus;
  // The main window's status bar: panel 0 text, visibility, alarm repaint.
  std::function<void(const std::string &text)> setMainStatusText;
  std::function<void()> showMainStatusBar;
  std::function<void()> updateMainStatusBar;
  std::function<void()> beep;
  // The console shows itself and selects its last row.
  std::function<void()> popUpConsole;
  std::function<bool()> consoleVisible;
  // A notification joined the live list at position p (live search).
  std::function<void(int p)> messageAdded;
  // The most notifications the live list keeps (read at every arrival); once
  // it holds more, the oldest go, down to nine tenths of the limit, so that
  // a flood costs one move of the list per tenth of it.
  std::function<int32_t()> maxNotifications;
  // The oldest notifications left the live list; removed holds the
  // positions they had, ascending (the first ones unless the list is sorted
  // by a column). PositionAfterDrop maps an old position to its new one.
  std::function<void(const std::vector<int> &removed)> messagesDropped;
  // The low-memory pause began (the window disables its pause box).
  std::function<void()> lowMemoryPaused;
  std::function<void()> statusChanged;
  // A verification notification arrived, for tests of the delay (at ms).
  std::function<void(int transport)> verificationArrived;
  // Sending the verification notification (default: the engine's sender).
  std::function<bool(const std::string &address, int port)> sendVerificationTrap;
};

// Where a notification at position stands after the positions in removed
// (ascending) left the list; -1 when it was one of them.
[[nodiscard]] int PositionAfterDrop(const std::vector<int> &removed, int position);

class TNotificationConsoleCore {
 public:
  TNotificationConsoleCore(TDinvaleSettings settings, TNotificationConsoleHost host);
  ~TNotificationConsoleCore();
  TNotificationConsoleCore(const TNotificationConsoleCore &) = delete;
  TNotificationConsoleCore &operator=(const TNotificationConsoleCore &) = delete;

  // A received notification kept: appended to the live list, counted, and
  // told to the window (the reception's last step).
  void AppendReceived(TSnmpMessagePtr message);

  // ---- reception start and stop ----
  // Steps before the window's own set-up: session, registrations, ports.
  void StartReception();
  // Steps after it: SNMPv3 entity, pause state, monitor hook, verification.
  // The caller arms the verification timer (10 s) when this returns true.
  bool FinishStartReception();
  void ShutDownReception();

  // ---- port words ----
  int AddPort(uint32_t port, int transport, uint32_t *portWord);
  int EditPort(uint32_t port, int transport, uint32_t oldWord, uint32_t *portWord);
  int DeletePort(uint32_t portWord);
  int IsPortListenning(uint32_t port, int transport, uint32_t *statusWord) const;
  int IsDefaultPortListenning(uint32_t port, int transport, uint32_t *statusWord) const;
  void EnableNotifications(bool enable) { bFNotificationsEnabled = enable; }
  [[nodiscard]] bool NotificationsEnabled() const { return bFNotificationsEnabled; }
  int GetStartupStatus(std::string *text) const;
  int GetStartupStatusPorts(int index, std::string *text) const;
  void ApplySetContextParameters();
  void RemoveSetContextParameters();
  // The verification timer's tick; true when it ran (stop the timer).
  bool TimerDefaultPortVerification(bool splashShown);

  // ---- reception ----
  // Handles one message of the session (first parameter: 0 or an engine error).
  void OnSnmpEvent(WPARAM wParam);
  // Takes every message waiting on the session's window (tests and the
  // window without a Qt loop).
  void PumpMessages();
  // How many messages were taken from the session, listed or not (filtered,
  // reception paused), and the request identifier of the last one: what
  // tells a sender that the console has handled what it sent.
  [[nodiscard]] int64_t MessagesTaken() const { return nMessagesTaken_; }
  [[nodiscard]] int32_t LastTakenRequestId() const { return nLastTakenRequestId_; }

  // ---- the beeper, alarm and commands ----
  void BeeperTick();
  // Whether the beeper's last tick saw every message of the live list (it
  // has beeped, popped up and told the main window of them).
  [[nodiscard]] bool BeeperUpToDate() const {
    return nFLastUpdateCounter == static_cast<int>(FTrapsList.size());
  }
  // The flash timer's tick; false when it stops.
  bool FlashTick();
  void AcknowledgeAllNotifications();
  // Empties the live list and resets its statistics; ends a low-memory pause.
  void ClearLiveList();
  [[nodiscard]] TAlarmState AlarmState() const { return FAlarmState; }
  [[nodiscard]] bool AlarmFlushState() const { return bFAlarmFlushState; }
  [[nodiscard]] bool FlashTimerRunning() const { return bFlashTimer; }

  // ---- tabs ----
  [[nodiscard]] int TabCount() const { return static_cast<int>(FTabs.size()); }
  [[nodiscard]] TNotifyTabDataDescriptor *GetTabDescriptorFromTabIndex(int n);
  [[nodiscard]] TSnmpMessageList *GetTrapsListFromTabIndex(int n, int *count = nullptr);
  [[nodiscard]] int GetTrapsCountFromTabIndex(int n);
  // Adds a file tab (its list taken over); returns its index (1 ...).
  int AddFileTab(std::unique_ptr<TNotifyTabDataDescriptor> descriptor);
  // Frees tab n's list and descriptor and removes it; when only "Current"
  // is left the strip is emptied. 0 when out of range.
  int DestroyTrapsListTabIndex(int n);
  // How many file tabs were destroyed so far (a search over one stops).
  [[nodiscard]] uint64_t TabsDestroyed() const { return tabsDestroyed_; }
  // Deletes the messages at the list indexes of tab n (statistics lowered).
  int DeleteMessages(int n, std::vector<int> indexes);

  [[nodiscard]] TSnmpMessageList &TrapsList() { return FTrapsList; }
  [[nodiscard]] TNotifyTabDataDescriptor &Current() { return ntddCurrent; }
  [[nodiscard]] const TDinvaleSettings &Settings() const { return settings_; }
  [[nodiscard]] TDinvaleSettings &Settings() { return settings_; }
  [[nodiscard]] bool Registered() const { return bTrapReceptionRegistered; }
  [[nodiscard]] HSNMP_SESSION Session() const { return se.hSnmpSession; }
  [[nodiscard]] HWND Window() const { return hwnd_; }
  [[nodiscard]] uint32_t DefaultPortWord(int transport) const;
  [[nodiscard]] bool PauseBoxEnabled() const { return bPauseBoxEnabled; }
  [[nodiscard]] const std::string &StatusPanel4() const { return sStatusPanel4; }
  // The most notifications the live list keeps now (the host's, else the default).
  [[nodiscard]] int32_t MaxNotifications() const;
  // Notifications dropped from the live list at its limit since it was last cleared.
  [[nodiscard]] int64_t DroppedOldest() const { return nDroppedOldest_; }
  [[nodiscard]] const std::string &StatusPanel5() const { return sStatusPanel5; }
  [[nodiscard]] bool SuppressConsolePopup() const { return bVerificationTrapSuppressConsolePopup; }
  [[nodiscard]] TMonitorHook *MonitorHook() const;
  [[nodiscard]] int32_t StandardTrapPort(int transport) const;

  // The verification notification's OID text.
  [[nodiscard]] static std::string VerificationTrapOid();

 private:
  struct SnmpEntity {
    smiUINT32 nMajorVersion = 0, nMinorVersion = 0, nLevel = 0, nTranslateMode = 0, nRetransmitMode = 0;
    HWND snmpHandle = nullptr;
    UINT snmpMessage = kNotificationConsoleMessage;
    bool bInitialized = false;
    HSNMP_SESSION hSnmpSession = 0;
    HSNMP_ENTITY hAgentEntity = 0, hManagerEntity = 0;
  };
  struct MonitorParts;

  bool IsTransportInstalled(int transport) const;
  HSNMP_ENTITY MakePortEntity(int transport, uint32_t port);
  bool IsVerifyTrap(HSNMP_ENTITY source, HSNMP_VBL vbl, int *transport) const;
  void SetDefaultPortStatus(int transport, uint32_t status);
  void CheckLowMemory();
  void DropOldestAtLimit();

  TDinvaleSettings settings_;
  TNotificationConsoleHost host_;
  SnmpEntity se;
  HWND hwnd_ = nullptr;
  bool bFNotificationsEnabled = true;
  bool bTrapReceptionRegistered = false;
  std::vector<HSNMP_ENTITY> FDinvalePorts;
  std::vector<uint32_t> FStartupErrorPorts;
  bool bIpTransportInstalled = false, bIp6TransportInstalled = false, bIpxTransportInstalled = false;
  int32_t nFDefaultSnmpTrapPortIp = 0, nFDefaultSnmpTrapPortIp6 = 0, nFDefaultSnmpTrapPortIpx = 0;
  uint32_t nFDefaultPortDataIp = 0, nFDefaultPortDataIp6 = 0, nFDefaultPortDataIpx = 0;
  smiOID FSnmpVerificationTrap{0, nullptr};
  bool bVerificationTrapSuppressConsolePopup = true;
  HSNMP_ENTITY m_hSnmpTrapEntity = 0;
  HSNMP_CONTEXT m_hSnmpTrapContext = 0;
  bool bDoMessageBeep = false;
  std::unique_ptr<MonitorParts> monitor_;
  bool bVerificationErrorWritten = false;

  TSnmpMessageList FTrapsList;
  TNotifyTabDataDescriptor ntddCurrent;
  // Tab 0 ("Current") carries no descriptor; the strip is empty while no
  // file is open.
  std::vector<std::unique_ptr<TNotifyTabDataDescriptor>> FTabs;
  uint64_t tabsDestroyed_ = 0;
  int nFLastUpdateCounter = 0;
  int64_t nMessagesTaken_ = 0;
  int32_t nLastTakenRequestId_ = 0;
  bool bPauseBoxEnabled = true;
  int64_t nDroppedOldest_ = 0;
  uint64_t nArrivals_ = 0;
  std::string sStatusPanel4, sStatusPanel5;
  TAlarmState FAlarmState = TAS_NORMAL;
  bool bFAlarmFlushState = false;
  bool bFlashTimer = false;
};
