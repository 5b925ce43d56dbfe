// Agent discovery: one probe per IPv4 address of a range through one engine
// session of its own (a request for the system group: SNMPv1, SNMPv2c, or
// SNMPv3 USM with engine-ID discovery and a resend), the list of agents that
// answered with their system values and profiles, and the discovery log.
// Everything runs on the window thread: the session's notifications arrive
// as message 1025 to a window of the engine's own, and two timers drive the
// batches (10 probes per 200 ms, at most 256 outstanding) and the final wait.
//
// Every run ends: a probe is retired when its send fails, when the engine
// reports an error for it, when its answer is noSuchName, when it is older
// than 12 s in fast mode, or at the end of the final wait.
//
// SNMPv3 TSM probes go over TLS (TCP) or DTLS (UDP) with the profile's
// certificates. A peer certificate the engine cannot verify by itself is
// never pinned on trust: the probe is repeated only when the TLS public-key
// database holds that very fingerprint as accepted for the endpoint;
// otherwise its issuer and fingerprint are logged and the probe retired.
#pragma once

#include <QDateTime>
#include <QObject>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "conduit/conduit.h"
#include "query/AgentProfile.h"
#include "table/DiscoveryRules.h"

class QTimer;

constexpr UINT kDiscoveryMessage = 1025;

// One discovered agent: its profile (as probed, with the answer's address,
// port and version) and its system values.
struct TDiscoverDescriptor {
  TAgentProfile profile;
  int nFNo = 0;
  int nFImageIndex = 14;
  TDiscoverySystemValues sys;
  std::string sFAgentTransport = "IP/UDP";
  bool bFFailedSnmpV3Synchronization = false;
  [[nodiscard]] std::string sSecurityUserName() const;
};

// One log entry (status: 0 query or time-out, 1 discovered, 2 skipped,
// 3 synchronisation failed, 4 started, 5 finished, 6 canceled, 7 nothing to do).
struct TDiscoveryLogEntry {
  std::string message;
  std::string comment;
  int status = 0;
  int level = 2;
  QDateTime time;  // local time of the entry; invalid for none
};

class TMonitorHook;

struct TDiscoveryPreferences {
  bool bAddDevicesFailedSnmpv3Synchronization = false;
  bool bAddDevicesWithSameAddressAndDifferentParameters = true;
  bool bLogEnabled = true;
  int nLogLevel = 2;
  std::string sLocalAddress = "127.0.0.1";  // the main window's manager address (row image 8)
  // A specific discovery OID: the first probe asks only for it (GetRequest
  // 160 or GetNextRequest 161); every agent that answers is listed and then
  // asked for its system group by a second query that updates its entry.
  bool bSpecificDiscoveryOid = false;
  std::string sSpecificDiscoveryOid;
  int nSpecificDiscoveryOperation = 160;
};

class TDiscoveryEngine : public QObject {
 public:
  explicit TDiscoveryEngine(QObject *owner = nullptr);
  ~TDiscoveryEngine() override;

  TAgentProfile ap;
  bool bFFastDiscovery = true;
  TDiscoveryPreferences prefs;

  // Starts a run over the range; false when nothing was started (an empty
  // range logs "Nothing to do!").
  bool Start(const std::string &first, const std::string &last);
  // Cancels a running run ("Discovery canceled. ...").
  void Cancel();
  // Empties the list and the log.
  void Clear();

  [[nodiscard]] bool Pending() const { return bFDiscoveryPending; }
  [[nodiscard]] const std::vector<std::unique_ptr<TDiscoverDescriptor>> &DiscoverList() const {
    return list_;
  }
  [[nodiscard]] const std::vector<TDiscoveryLogEntry> &Log() const { return log_; }
  [[nodiscard]] const std::string &StatusText() const { return status_; }
  [[nodiscard]] uint32_t QueriesCounter() const { return nFQueriesCounter; }
  [[nodiscard]] uint32_t MaxQueries() const { return nFMaxQueriesToProcess; }
  [[nodiscard]] size_t Outstanding() const { return probes_.size(); }
  [[nodiscard]] int DiscoveredNodesCounter() const { return discovered_; }
  // The hand-over: copies the entry's profile into a window's profile; false
  // for a row without an entry.
  bool SetSnmpParameters(int row, TAgentProfile &target) const;
  // Saves the rows' profiles into a new folder "Discovery" or "Discovery (n)"
  // below profilesFolder; rows whose remote name is no safe file name are
  // passed over. The number saved; *folderName the folder's name.
  int AddToAgentProfiles(const std::vector<int> &rows, const std::string &profilesFolder,
                         std::string *folderName) const;
  // The log as report rows: "Log Message" and "Extended Information".
  [[nodiscard]] std::vector<std::pair<std::string, std::string>> LogReportRows() const;
  // Called after every change of the list, the log or the status.
  std::function<void()> OnChanged;

  // The engine's window procedure target (message 1025).
  void OnSnmpEvent(WPARAM wParam, LPARAM lParam);

 private:
  TMonitorHook *monitor_ = nullptr;  // the packet monitor the session was added to
  struct Probe {
    uint32_t requestId = 0;
    HSNMP_ENTITY entity = 0;
    std::string address;
    std::chrono::steady_clock::time_point started;
    std::chrono::steady_clock::time_point queued;
    // Sent again after an engine-ID report, after a time-window report: each
    // once, as a rebooted agent gives one of each.
    bool resentForEngineId = false;
    bool resentForTimeWindow = false;
    bool secondQuery = false;
    int firstEntry = -1;       // the list entry a second query updates
    HSNMP_CONTEXT tls = 0;     // the TSM context of the probe, made at its first send
    bool tlsAccepted = false;  // the peer certificate was accepted once already
  };
  using ProbeMap = std::map<uint32_t, Probe>;

  bool OpenSession();
  void CloseSession();
  void AddNewAgentsToDiscovery(bool initial);
  bool SendProbe(Probe &probe, HSNMP_CONTEXT userContext, bool defaultQuery);
  void Retire(ProbeMap::iterator it, bool byDiscovery);
  void Drop(ProbeMap::iterator it);
  void FreeProbe(Probe &probe);
  [[nodiscard]] bool SetTlsData(const Probe &probe) const;
  void AcceptTlsPeer(ProbeMap::iterator it);
  [[nodiscard]] bool Tsm() const;
  void HandleMessage(HSNMP_ENTITY src, HSNMP_ENTITY dst, HSNMP_CONTEXT ctx, HSNMP_PDU pdu);
  void HandleAnswer(Probe probe, HSNMP_ENTITY src, HSNMP_CONTEXT ctx, int type, HSNMP_VBL vbl);
  void SendSecondQuery(Probe probe, HSNMP_CONTEXT ctx, int entry, smiUINT32 version);
  HSNMP_CONTEXT MakeUserContext(HSNMP_CONTEXT answerContext);
  void AttachTimerTick();
  void CountdownTick();
  void OnStopDiscovery(bool canceled);
  void CancelProbes();
  void LogMessage(int level, const std::string &message, const std::string &comment, int status);
  void SetStatus(const std::string &text);
  [[nodiscard]] std::string ProtocolText() const;
  [[nodiscard]] std::string SkippedComment(const TDiscoverDescriptor &entry,
                                           const std::string &versionText) const;
  [[nodiscard]] uint32_t ElapsedMs(std::chrono::steady_clock::time_point since) const;

  HWND hwnd_ = nullptr;
  HSNMP_SESSION session_ = 0;
  HSNMP_ENTITY manager_ = 0;
  HSNMP_CONTEXT community_ = 0;
  ProbeMap probes_;
  QTimer *attach_ = nullptr;
  QTimer *countdown_ = nullptr;
  uint32_t nFCurrentIpAddress = 0, nFStartIpAddress = 0, nFStopIpAddress = 0;
  uint32_t nFMaxQueriesToProcess = 0, nFQueriesCounter = 0;
  bool bFLastAgentReached = false;
  bool bFDiscoveryPending = false;
  int TimeResponsesCountdown = 0;
  int discovered_ = 0;
  std::chrono::steady_clock::time_point startTime_;
  std::vector<std::unique_ptr<TDiscoverDescriptor>> list_;
  std::vector<TDiscoveryLogEntry> log_;
  std::string status_;
};
