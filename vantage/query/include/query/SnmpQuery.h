// The query object: the one road by which a window talks to an SNMP agent.
// One query holds one conversation (an engine session, the agent and manager
// entities, a context, a binding list, the outstanding request's identifier
// and a private notification message number) and raises events on its owner
// when the engine's notification for it arrives.
//
// Threads: a query lives on the thread that owns its query list. Window-
// thread queries are in QueryList and are served by the hidden notification
// window (pumped by the window thread's message loop, the Qt loop in the
// program); a worker thread keeps a list of its own, opens its sessions in
// thread-message mode and passes the engine's thread messages to
// DispatchQueryNotification from its own loop. QueryListLock guards every
// list and the callback flags, and is never held while a handler runs.
//
// Ending a query: a handler never deletes its query; it calls
// SetDestroyPostponed(true) and the dispatcher deletes the query once the
// handler has returned. Every handle passed to a handler belongs to the
// received message and is freed when the handler returns.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/QueryMainWindow.h"
#include "common/StaticEnums.h"
#include "conduit/conduit.h"
#include "platform/messages.h"
#include "query/TlsCredentials.h"

class TAgentProfile;
class TUsmUser;
class TUnloadedMibResolving;
class TSnmpQuery;
struct TWalkAhead;
struct TWalkAheadEntry;

constexpr DWORD kSnmpQuerySignature = 0x16578FFE;
// The message numbers a query takes, and those its dispatchers accept.
constexpr UINT kQueryMessageFirst = 2034;
constexpr UINT kQueryMessageLast = 63510;
constexpr UINT kDispatchMessageFirst = 2024;
constexpr UINT kDispatchWindowMessageLast = 65535;
constexpr UINT kDispatchThreadMessageLast = 63512;
inline constexpr char kNotificationWindowClass[] = "Korinex_VANTAGE_NOTIFICATION_CLASS";
// The answers a walking-ahead query takes before the window has handled
// them; beyond, the window sends the next request itself.
constexpr size_t kWalkAheadAnswers = 32;
// The answers, and the longest wait, after which a walking-ahead query
// wakes the window for the answers it holds.
constexpr size_t kWalkAheadNoticeBatch = 16;
constexpr DWORD kWalkAheadNoticeHoldMs = 20;
// The maker's enterprise OID, the default enterprise of SNMPv1 traps.
inline constexpr char kMakerEnterpriseOid[] = "1.3.6.1.4.1.32473";

// A list of queries owned by one thread.
using TQueryList = std::vector<TSnmpQuery *>;

// ---- events ----
using TNotifyEvent = std::function<void(TSnmpQuery *Sender)>;
using TNotifySnmpEvent = std::function<void(TSnmpQuery *Sender, HSNMP_SESSION hSession,
                                            HSNMP_ENTITY hManagerEntity, HSNMP_ENTITY hAgentEntity,
                                            HSNMP_CONTEXT hViewContext, HSNMP_PDU hPdu, HSNMP_VBL hVbl)>;
using TNotifySnmpProtocolErrorEvent = std::function<void(
    TSnmpQuery *Sender, HSNMP_SESSION hSession, HSNMP_ENTITY hManagerEntity, HSNMP_ENTITY hAgentEntity,
    HSNMP_CONTEXT hViewContext, HSNMP_PDU hPdu, HSNMP_VBL hVbl, int32_t nErrorStatus, int32_t nErrorIndex)>;
using TNotifySnmpSynchronizeEvent = TNotifySnmpProtocolErrorEvent;
using TNotifyDhEvent = TNotifyEvent;
using TNotifyDhProtocolResponseEvent = TNotifySnmpProtocolErrorEvent;
using TNotifyDhKeyCalculationEvent =
    std::function<void(TSnmpQuery *Sender, const smiOCTETS &sPublic, const smiOCTETS &sRandom,
                       const smiOCTETS &sPrime, int32_t nBase, const smiOCTETS &sSharedSecret,
                       const smiOCTETS &sAuthKey, const smiOCTETS &sPrivKey, bool bDefaultPrimeAndBase)>;
using TNotifyDhKeyCalculationErrorEvent = std::function<void(
    TSnmpQuery *Sender, const std::string &sErrorMessage, const std::string &sErrorMessage2)>;
using TNotifyTlsPeerCertUpdateEvent = std::function<void(
    TSnmpQuery *Sender, const std::string &sIssuer, const std::string &sFingerPrint,
    const std::string &sFingerPrintAlgorithm, const std::string &sValidFrom, const std::string &sValidTo)>;
using TNotifyTlsPeerCertFingerprintErrorEvent =
    std::function<void(TSnmpQuery *Sender, const std::string &sIssuer, const std::string &sFingerPrint,
                       const std::string &sFingerPrintAlgorithm, const std::string &sLocalFingerPrint,
                       const std::string &sLocalFingerPrintAlgorithm, const std::string &sValidFrom,
                       const std::string &sValidTo, bool &bAcceptNewFingerprint, bool &bSaveNewFingerprint)>;

// ---- unit state ----
// The hidden window that serves QueryList; made by SnmpQueryUnitInit.
extern HWND NotificationWindow;
extern TQueryList QueryList;
extern std::recursive_mutex QueryListLock;

// Registers the notification window on the calling thread (the window
// thread) and readies the lists; a second call does nothing.
void SnmpQueryUnitInit();
// Destroys the window and deletes every temporary snapshot log from disk.
void SnmpQueryUnitDone();

// The notification window's procedure.
LRESULT NotificationWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Routes an engine notification to the query of the list that owns the
// message number (hwnd: the window it came to, or null for a thread message).
LRESULT DispatchQueryNotification(TQueryList &list, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The two engine calls through which the queries meet the network; tests
// put a fake engine here to feed crafted answers (null restores Conduit).
using TQuerySendMsg = SNMPAPI_STATUS (*)(HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT, HSNMP_PDU);
using TQueryRecvMsg = SNMPAPI_STATUS (*)(HSNMP_SESSION, LPHSNMP_ENTITY, LPHSNMP_ENTITY, LPHSNMP_CONTEXT,
                                         LPHSNMP_PDU);
struct TQueryEngineCalls {
  TQuerySendMsg SendMsg = SnmpSendMsg;
  TQueryRecvMsg RecvMsg = SnmpRecvMsg;
};
void SetQueryEngineCallsForTesting(const TQueryEngineCalls *calls);
// Replaces the random draw of message numbers (null restores it).
void SetQueryMessageDrawForTesting(UINT (*draw)());

// The Diffie-Hellman parameters used when the agent gives none: the
// 1024-bit prime of the second Oakley group (RFC 2409), base 2 and a
// private-value length of 64, DER with four-octet lengths (160 octets).
const std::vector<BYTE> &DefaultDhParameters();

class TSnmpQuery : public TTlsLocalCredentials {
 public:
  // Joins the given thread list, or QueryList without one, and takes a
  // message number unique within that list.
  explicit TSnmpQuery(TQueryList *threadList = nullptr);
  virtual ~TSnmpQuery();
  TSnmpQuery(const TSnmpQuery &) = delete;
  TSnmpQuery &operator=(const TSnmpQuery &) = delete;

  // True while the query waits for its own notifications; always for the plain query.
  [[nodiscard]] virtual bool Pending() const { return true; }

  void SetAgentProfileData(const TAgentProfile &ap);
  bool SnmpInitConnection();
  bool SnmpUpdateConnection();
  // A new context for the name (for SNMPv3 the user's parameters are applied
  // again, so the user's context name stays).
  void SetContext(const std::string &sContextName);
  bool SetProtocolVersion(TSnmpProtocolVersion version);
  bool SetRemotePort(uint32_t port);
  bool AddBinding(const smiOID &oid, const smiVALUE &value);
  bool GetBinding(uint32_t index, smiOID *oid, smiVALUE *value) const;
  [[nodiscard]] uint32_t GetNumberOfBindings() const;
  [[nodiscard]] HSNMP_VBL GetBindingsHandle() const { return hVbl; }
  [[nodiscard]] HSNMP_SESSION GetSessionHandle() const { return hSnmpSession; }
  bool CopyBindings(HSNMP_VBL vbl);
  bool ClearBindings();
  bool FreeOnlyValuesLeaveOids();
  bool SetStopCondition(const smiOID &oid);
  // Walk ahead (a window-thread query, called after SetAgentProfileData and
  // before SnmpInitConnection; not for TLS or key ignition):
  // the session takes its answers on the engine's I/O thread, which sends a
  // walk's next request from an answer's last binding as soon as the answer
  // allows it (no error, no end of the view, the stop condition not reached,
  // the OIDs increasing), so the agent works on it while the window is
  // still handling earlier answers; the window then gets the answers in
  // their order. AnswerFollowed() tells a success handler that the request
  // for the next answer is out already.
  void EnableWalkAhead();
  [[nodiscard]] bool AnswerFollowed() const { return bAnswerFollowed_; }
  // Raises the after-send event for the request that went out ahead.
  void AnnounceFollowUp();
  // The answers taken ahead and not handled yet (0 without walk ahead).
  [[nodiscard]] size_t AnswersHeld() const;
  // Builds and sends the request; true when the engine took it.
  bool DoQuery(bool bReleaseResources, bool bSilentQuery);
  bool SnmpCancelQuery();
  // True: the dispatcher deletes the query after the running handler, and
  // no further event is raised.
  void SetDestroyPostponed(bool value);
  [[nodiscard]] bool DestroyPostponed() const { return bFDestroyPostponed; }
  void NilAllOnEventHandlers();
  void CleanupHandles(bool bCloseSession, bool bDeleteVbl);
  bool SetV1TrapPduData(HSNMP_PDU pdu);

  // ---- receive side ----
  LRESULT NotificationSnmpWndProcLocal(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT NotificationSnmpWndProcLocalNoop(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void UpdateReceiveParameters(uint32_t version, uint32_t domain, uint32_t model, uint32_t level,
                               uint32_t auth, uint32_t priv);

  // ---- results pane and snapshot logs ----
  void DumpSnmpTransport();
  void DumpSnmpSecurity();
  void DumpSnmpSecurityEngineId();
  void DumpSnmpOperation();
  void DumpSnmpProtocolVersion();
  void DumpSnmpBindings(HSNMP_VBL vbl, int32_t nErrorIndex, int32_t nErrorStatus, int32_t nStartNumber,
                        bool bNumbering, bool bResponse, int32_t nMaxIndex, bool bLock);
  // The number of the first binding of a walk's answer whose OID does not
  // follow the one before it (binding 1's is the OID asked for), 0 when each
  // one does; the end of the view or an unreadable binding ends the look.
  [[nodiscard]] smiUINT32 FirstNotIncreasing(HSNMP_VBL vbl, const smiOID &requested) const;
  // The same from the OID this query's request asked for (its binding 1);
  // 0 when the request holds none.
  [[nodiscard]] smiUINT32 FirstNotIncreasing(HSNMP_VBL vbl) const;
  void CancelDump() { bCancelDump = true; }
  // Starts a new temporary log (deleting the caller's last one when asked);
  // the caller's name becomes the new log's path (empty when none could be
  // made). The save action is told whether there is a log to save.
  bool EnableAgentSnapshotLogging(std::string &sLogFileName, bool bDeleteLastFile,
                                  const std::function<void(bool enabled)> &saveAction = {});
  void SetLogToFile(bool value);
  [[nodiscard]] bool GetLogToFile() const { return bFLogToFile; }
  void SetLogToFileOne(bool value, const std::string &sAgentAddress, double startTime, double endTime);
  bool LogQuery(HSNMP_VBL vbl, int32_t nErrorIndex, int32_t nErrorStatus);
  bool LogQueryOne(int32_t nBinding, const smiOID &oid, const smiVALUE &value);
  // Writes the answer being handled to the log, when it is not written yet.
  // With bFLogAnswerInHandler the success handler calls it where the answer
  // is to go in (a walk: after its next request went out, before the answer
  // is shown); whatever the handler leaves is logged after it returns.
  void LogAnswer();

  // ---- Diffie-Hellman key ignition ----
  bool CalculateDiffieHellmanKey();
  void DumpDiffieHellmanSecurity();
  void DumpDiffieHellmanNumbers(const smiOCTETS *agentPublic, const smiOCTETS *managerRandom,
                                const smiOCTETS *prime, const int32_t *base, const smiOCTETS *sharedSecret,
                                const smiOCTETS *authKey, const smiOCTETS *privKey);
  void DumpDiffieHellmanSnmpOperation();

  // ---- fields ----
  DWORD nSignature = 0;
  bool bInCallback = false;
  bool bDoubleCallbackCall = false;
  // The notification held back while the query was busy, posted again when
  // it is done.
  WPARAM heldWParam_ = 0;
  LPARAM heldLParam_ = 0;
  UINT nMessage = 0;
  std::string sTagString;
  int32_t nTagInteger = 0;
  bool bFDestroyPostponed = false;
  bool bFDestroyInEngineThread = false;
  bool bFRemoteThread = false;
  TQueryList *m_QList = nullptr;
  std::string sFRemoteAddress;
  uint32_t nFRemotePort = 161;
  uint32_t nFTimeout = 0;
  uint32_t nFRetransmits = 0;
  int32_t nFTransportProtocol = 1;
  TTransportProtocol nFSnmpProtocolTransport = tpUdp;
  TSnmpProtocolVersion nFSnmpProtocolVersion = SPV_SNMPv1;
  TSnmpProtocolTransport nFRcvTransportDomain = SPT_UDP;
  uint32_t nFSnmpOperation = SNMP_PDU_GETNEXT;
  std::string sFViewContext;
  TSnmpProtocolVersion nFRcvSnmpProtocolVersion = SPV_SNMPv1;
  TSecurityModel nFRcvSecurityModel = smNone;
  TSecurityLevel nFRcvSecurityLevel = slNone;
  TAuthProtocol nFRcvAuthProtocol = apNone;
  TPrivProtocol nFRcvPrivProtocol = ppNone;
  uint32_t dwFNonRepeaters = 0;
  uint32_t dwFMaxRepetitions = 0;
  bool bFUseGetBulk = false;
  TSecurityModel dwFSecurityModel = smNone;
  TSecurityLevel dwFSecurityLevel = slNone;
  std::string sFTlsServerFingerprint;
  std::string sFTlsServerFingerprintAlgorithm;
  bool bFTlsCreated = false;
  uint32_t nFSnmpV1TrapGenericTrapType = 0;
  uint32_t nFSnmpV1TrapSpecificTrapType = 0;
  std::string sFSnmpV1TrapAgentAddress = "127.0.0.1";
  std::string sFSnmpV1TrapEnterpriseOid = kMakerEnterpriseOid;
  uint32_t dwFSnmpV1TrapTimeStamp = 0;
  bool bFSnmpV1TrapAutoTimeStamp = true;
  std::unique_ptr<TUsmUser> FUsmUser;
  smiOID m_OidStop{0, nullptr};
  // The key of the session watcher (query/SessionWatcher.h) that watches
  // this query's session: the packet monitor's hook when the window traces.
  const void *MonitorHook = nullptr;
  std::shared_ptr<TUnloadedMibResolving> UMibRes;
  uint32_t nFSnmpLastError = 0;
  bool bFStopCondition = false;
  uint32_t nFStopConditionIndex = 0;
  int32_t nFCounterProcessedBindings = 0;
  int32_t nFCounterProcessedMessages = 0;
  int32_t nFCounterProcessedSynchronizations = 0;
  // Those since the last answer or the application's last request: an agent
  // that answers every request with a synchronisation report is not asked
  // again for ever.
  int32_t synchronizationsOfRequest_ = 0;
  HSNMP_SESSION hSnmpSession = 0;
  HSNMP_ENTITY hAgentEntity = 0;
  HSNMP_ENTITY hManagerEntity = 0;
  HSNMP_CONTEXT hViewContext = 0;
  HSNMP_VBL hVbl = 0;
  HSNMP_PDU hPdu = 0;
  uint32_t dwRequestId = 0;
  smiOCTETS smiFSecurityEngineId{0, nullptr};
  bool bEngineIdValid = false;
  bool bDiffieHellmanProcessingKeyIgnition = false;
  HSNMP_CONTEXT hDiffieHellmanContext = 0;
  HSNMP_VBL hDiffieHellmanVbl = 0;
  bool bDiffieHellmanDefaultPrimeAndBaseFromRfc = false;
  smiOCTETS sUsmDHParameters{0, nullptr};
  smiOCTETS sUsmDHKickstartMyPublic{0, nullptr};
  smiOCTETS sUsmDHKickstartMgrPublic{0, nullptr};
  smiOCTETS sUsmDHKickstartSecurityName{0, nullptr};
  bool bFLogToFile = false;
  std::FILE *hFLogStream = nullptr;
  // The log stream's buffer, kLogBufferBytes (the C library takes a size
  // only with a buffer of the caller's); kept from one log to the next.
  std::unique_ptr<char[]> logBuffer_;
  int32_t nFLogNumberOfBindings = 0;
  // The records of one answer before they are written; kept between answers
  // so that a logged walk does not allocate anew for each one.
  std::vector<BYTE> logRecords_;
  // The success handler logs the answer itself (LogAnswer).
  bool bFLogAnswerInHandler = false;
  // The answer not logged yet, while its handler runs.
  HSNMP_VBL pendingLogVbl_ = 0;
  // The bindings of the answer being handled, read out of its list once for
  // the end check, the log and the pane (see ReceiveAnswer).
  struct TAnswerBindings;
  const TAnswerBindings *answerBindings_ = nullptr;
  // Those bindings when vbl is that answer's list and still holds them all.
  [[nodiscard]] const TAnswerBindings *AnswerBindings(HSNMP_VBL vbl) const;
  // Binding i of vbl: from read (not to be freed) when given, else a copy
  // read out of the list (freed by the caller). False when there is none.
  static bool ReadBinding(const TAnswerBindings *read, HSNMP_VBL vbl, smiUINT32 i, smiOID *oid,
                          smiVALUE *value);
  // FirstNotIncreasing with the answer's bindings read already, or none
  // (the engine's thread, which must not touch the window's).
  static smiUINT32 FirstNotIncreasingIn(const TAnswerBindings *read, HSNMP_VBL vbl, const smiOID &requested);
  // When the log's records last went to the file (GetTickCount64); 0 until
  // the first answer's records did.
  uint64_t logFlushedAt_ = 0;
  double nFLogToFileStartTime = 0;
  uint64_t n64FLogToFileStartTime = 0;
  std::string sFLogFileName;
  bool bCancelDump = false;

  // ---- event handlers ----
  TNotifyEvent FOnSnmpTimeout;
  TNotifyEvent FOnSnmpUndeliverable;
  TNotifyEvent FOnSnmpNoop;
  TNotifyEvent FOnSnmpError;
  TNotifySnmpEvent FOnSnmpSuccess;
  TNotifySnmpSynchronizeEvent FOnSnmpSynchronize;
  TNotifySnmpProtocolErrorEvent FOnSnmpProtocolError;
  TNotifySnmpProtocolErrorEvent FOnSnmpProtocolReport;
  TNotifySnmpEvent FOnSnmpBeforeSendMsg;
  TNotifySnmpEvent FOnSnmpAfterSendMsg;
  TNotifyDhProtocolResponseEvent FOnDhKeyIgnitionStart;
  TNotifyDhProtocolResponseEvent FOnDhKeyIgnitionResponse;
  TNotifyDhKeyCalculationEvent FOnDhKeyIgnitionKeyCalculationStart;
  TNotifyDhKeyCalculationEvent FOnDhKeyIgnitionKeyCalculationIntermediate;
  TNotifyDhKeyCalculationEvent FOnDhKeyIgnitionKeyCalculationSuccess;
  TNotifyDhKeyCalculationErrorEvent FOnDhKeyIgnitionKeyCalculationError;
  TNotifyDhEvent FOnDhKeyIgnitionSuccess;
  TNotifyTlsPeerCertUpdateEvent FOnTlsPeerCertUpdate;
  TNotifyTlsPeerCertFingerprintErrorEvent FOnTlsPeerCertFingerprintError;

 private:
  bool SendQuery(bool bReleaseResources, bool bSilentQuery);
  void OpenEntitiesAndContext(bool update);
  void ApplyUserToViewContext();
  HSNMP_PDU BuildTsmPdu();
  HSNMP_PDU BuildDhKickstartPdu(HSNMP_CONTEXT *sendContext, bool bSilentQuery);
  // The operation's PDU for the list, with the given request identifier
  // (the query's own by default).
  HSNMP_PDU CreateOperationPdu(HSNMP_VBL vbl) const { return CreateOperationPdu(vbl, dwRequestId); }
  HSNMP_PDU CreateOperationPdu(HSNMP_VBL vbl, uint32_t requestId) const;
  // A binding that ends a walk: the end of the view, or beyond the stop OID.
  bool EndsWalk(const smiOID &oid, const smiVALUE &value) const;
  // Sends a walk's next request ahead (the engine's callback, lock held).
  void SendFollowUp(TWalkAhead &ahead, HSNMP_VBL vbl, TWalkAheadEntry &e);
  friend SNMPAPI_STATUS CALLBACK WalkAheadNotify(HSNMP_SESSION, HWND, UINT, WPARAM, LPARAM, LPVOID);
  void ReceiveAnswer(HSNMP_ENTITY src, HSNMP_ENTITY dst, HSNMP_CONTEXT ctx, HSNMP_PDU pdu, HSNMP_VBL vbl,
                     int32_t type, int32_t status, int32_t index);
  bool Synchronize(HSNMP_ENTITY src, HSNMP_ENTITY dst, HSNMP_CONTEXT ctx, HSNMP_PDU pdu, HSNMP_VBL vbl,
                   int32_t status, int32_t index);
  void ReadSnmpV3Parameters(HSNMP_CONTEXT ctx, uint32_t version, uint32_t domain);
  void DispatchError();
  bool AcceptTlsPeer();
  void ProcessDhKickstartResponse(HSNMP_ENTITY src, HSNMP_ENTITY dst, HSNMP_CONTEXT ctx, HSNMP_PDU pdu,
                                  HSNMP_VBL vbl, int32_t status, int32_t index);
  void EndKickstart(const std::string &message, const std::string &message2);
  void FreeDhValues();
  void DhError(const std::string &message, const std::string &message2);
  bool WriteLog(const std::vector<BYTE> &bytes, bool flush);
  void StopLogAfterError();
  void CloseLog(double endTime);
  void OpenLog(const std::string &address, double startTime);
  UINT AllocateQueryMessage() const;
  bool HandleReceived(HSNMP_ENTITY src, HSNMP_ENTITY dst, HSNMP_CONTEXT ctx, HSNMP_PDU pdu, HSNMP_VBL &vbl);
  LRESULT TakeWalkAheadAnswer();
  void ExpectAnswer();
  void EndWalkAhead();

  // The snapshot log's agent address and, for a log written in one go, its end time.
  std::string logAgentAddress_;
  bool logOne_ = false;
  double logOneEndTime_ = 0;
  // The walk-ahead state the engine's callback shares with this query.
  std::unique_ptr<TWalkAhead> walkAhead_;
  // The answer being handled had its follow-up request sent ahead.
  bool bAnswerFollowed_ = false;
  uint32_t followUpId_ = 0;
};
