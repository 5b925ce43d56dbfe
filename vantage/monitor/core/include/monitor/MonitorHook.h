// TMonitorHook: Vantage's owner of one engine traffic-monitor hook. The
// engine posts a message to the hook's owner for every SNMP message a
// watched session sends or receives; OnMonitorEvent takes that packet into
// a TMonitorHookData and keeps it, in arrival order, with running counts per
// SNMP version and PDU type. Monitor windows reference a hook without owning
// it (VerifySignature guards them); query objects name it by its address as
// the watcher of their sessions, under which it is registered while it
// lives.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "monitor/MonitorHookData.h"
#include "query/SessionWatcher.h"

class TMonitorHook;

// The message the engine posts to a hook's owner per packet (WM_USER + 131).
inline constexpr UINT kMonitorHookMessage = 1155;

// What a hook tells the monitor windows when its recording changes.
class IMonitorRecordingListener {
 public:
  virtual ~IMonitorRecordingListener() = default;
  // The hook whose packets the window shows (null: none).
  [[nodiscard]] virtual TMonitorHook *ListenerMonitorHook() const = 0;
  virtual void NotifyChangeRecording(TMonitorHook *sender, bool bRecording) = 0;
};

// The list of open monitor windows the main window keeps; DoRecord tells
// every window whose hook has the same engine handle.
void RegisterMonitorWindow(IMonitorRecordingListener *window);
void UnregisterMonitorWindow(IMonitorRecordingListener *window);

// The program-wide default trap ports per transport type (1 IPv4, 3 IPv6,
// 2 IPX), filled in on notifications captured without a destination port.
struct TDefaultTrapPorts {
  int32_t ip = 0;
  int32_t ip6 = 0;
  int32_t ipx = 0;
};
void SetDefaultTrapPorts(const TDefaultTrapPorts &ports);
[[nodiscard]] TDefaultTrapPorts DefaultTrapPorts();

class TMonitorHook : public ISessionWatcher {
 public:
  static constexpr int32_t kSignature = 0x7F23E573;

  TMonitorHook();
  ~TMonitorHook() override;
  TMonitorHook(const TMonitorHook &) = delete;
  TMonitorHook &operator=(const TMonitorHook &) = delete;

  [[nodiscard]] bool VerifySignature() const { return nSignature == kSignature; }
  // Kind 1: the engine posts wMessage to the window hWindow once per packet.
  bool CreateHook(UINT nHookType, DWORD_PTR hWindow, UINT wMessage, HSNMP_SESSION hSession);
  // Pauses or resumes the engine hook and tells the monitor windows of this
  // hook; false (nothing changed) when the engine refuses.
  bool DoRecord(bool bRecord);
  bool AddSession(HSNMP_SESSION hSnmpSession) override;
  bool RemoveSession(HSNMP_SESSION hSnmpSession) override;
  // The handler of the per-packet message: takes one packet off the queue.
  // A live capture keeps at most LivePacketLimit() packets: past it, the
  // oldest tenth of the list goes at once, so that a long-running program
  // that traces every walk holds a bounded trace.
  void OnMonitorEvent();

  // The most packets a live capture keeps (packets loaded from a file are
  // not bounded); tests set a smaller one.
  static constexpr int kDefaultLivePacketLimit = 25000;
  [[nodiscard]] int LivePacketLimit() const { return nFLivePacketLimit; }
  void SetLivePacketLimit(int limit) { nFLivePacketLimit = limit > 0 ? limit : kDefaultLivePacketLimit; }
  // How many packets have left the front of the list for the limit since
  // the hook was made: a window that numbers the packets by their index
  // compares it with the figure it saw last to shift its numbers.
  [[nodiscard]] uint64_t DroppedCount() const { return nFDroppedCount; }
  // How many times the list was emptied since the hook was made: a window
  // on a hook that another window cleared (or loaded a file into) tells by
  // it that the packets it numbered are gone, even when as many new ones
  // came meanwhile.
  [[nodiscard]] uint64_t ClearCount() const { return nFClearCount; }
  // What a live capture does after each packet: past the limit, the oldest
  // packets go, a tenth of the limit more than the excess.
  void TrimToLivePacketLimit();

  [[nodiscard]] int GetDataCount() const { return static_cast<int>(FDataList.size()); }
  [[nodiscard]] int DataCount() const { return GetDataCount(); }
  // The packet at nIndex (still owned by the hook), or null.
  [[nodiscard]] TMonitorHookData *GetDataDescriptor(int nIndex) const;
  // Takes ownership of mhd and counts it.
  bool AddDataDescriptor(std::unique_ptr<TMonitorHookData> mhd);
  bool ClearData();

  [[nodiscard]] bool IsRecording() const { return bFRecording; }
  [[nodiscard]] HMONITORHOOK EngineHook() const { return hFHook; }
  [[nodiscard]] UINT Message() const { return nFMessage; }
  [[nodiscard]] DWORD_PTR Target() const { return hFHandle; }
  [[nodiscard]] UINT HookType() const { return nFType; }

  [[nodiscard]] int nMonitorCounterSnmpV1() const { return nFMonitorCounterSnmpV1; }
  [[nodiscard]] int nMonitorCounterSnmpV2c() const { return nFMonitorCounterSnmpV2c; }
  [[nodiscard]] int nMonitorCounterSnmpV3() const { return nFMonitorCounterSnmpV3; }
  [[nodiscard]] int nMonitorCounterGetRequests() const { return nFMonitorCounterGetRequests; }
  [[nodiscard]] int nMonitorCounterGetNextRequests() const { return nFMonitorCounterGetNextRequests; }
  [[nodiscard]] int nMonitorCounterGetBulkRequests() const { return nFMonitorCounterGetBulkRequests; }
  [[nodiscard]] int nMonitorCounterGetResponses() const { return nFMonitorCounterGetResponses; }
  [[nodiscard]] int nMonitorCounterSetRequests() const { return nFMonitorCounterSetRequests; }
  [[nodiscard]] int nMonitorCounterReports() const { return nFMonitorCounterReports; }
  [[nodiscard]] int nMonitorCounterV1Traps() const { return nFMonitorCounterV1Traps; }
  [[nodiscard]] int nMonitorCounterTraps() const { return nFMonitorCounterTraps; }
  [[nodiscard]] int nMonitorCounterInforms() const { return nFMonitorCounterInforms; }

 private:
  HMONITORHOOK hFHook = nullptr;
  UINT nFMessage = 0;
  DWORD_PTR hFHandle = 0;
  UINT nFType = 0;
  bool bFRemoteThread = false;
  // Takes the oldest count packets out of the list and its counters.
  void DropOldest(int count);
  // Adds (+1) or takes back (-1) a packet's share of the counters.
  void CountPacket(const TMonitorHookData &mhd, int step);

  std::vector<std::unique_ptr<TMonitorHookData>> FDataList;
  int nFLivePacketLimit = kDefaultLivePacketLimit;
  uint64_t nFDroppedCount = 0;
  uint64_t nFClearCount = 0;
  bool bFRecording = false;
  int nFMonitorCounterSnmpV1 = 0;
  int nFMonitorCounterSnmpV2c = 0;
  int nFMonitorCounterSnmpV3 = 0;
  int nFMonitorCounterGetRequests = 0;
  int nFMonitorCounterGetNextRequests = 0;
  int nFMonitorCounterGetBulkRequests = 0;
  int nFMonitorCounterGetResponses = 0;
  int nFMonitorCounterSetRequests = 0;
  int nFMonitorCounterReports = 0;
  int nFMonitorCounterV1Traps = 0;
  int nFMonitorCounterTraps = 0;
  int nFMonitorCounterInforms = 0;
  int32_t nSignature = kSignature;
};

// A platform window that serves one hook's per-packet messages on the
// thread that creates it (the user-interface thread): what the main window
// and the notification console route to their hooks' OnMonitorEvent.
class TMonitorHookWindow {
 public:
  explicit TMonitorHookWindow(TMonitorHook *hook);
  ~TMonitorHookWindow();
  TMonitorHookWindow(const TMonitorHookWindow &) = delete;
  TMonitorHookWindow &operator=(const TMonitorHookWindow &) = delete;
  [[nodiscard]] HWND Handle() const { return hwnd_; }

 private:
  HWND hwnd_ = nullptr;
};

// The owner's start-up step: binds the interface, loads the decoder, makes
// the hook on a window of its own and sets recording; the hook and window
// are returned together (the engine hook may be missing: CreateHook false).
struct TMonitorHookSetup {
  std::unique_ptr<TMonitorHook> hook;
  std::unique_ptr<TMonitorHookWindow> window;
  bool created = false;
};
[[nodiscard]] TMonitorHookSetup CreateOwnedMonitorHook(bool bStartRecording);
