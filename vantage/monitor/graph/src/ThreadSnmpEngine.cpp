// The polling thread of a performance graph: its loop of 501 ms periods,
// the descriptors' hand-over by thread messages, the Gets and the answers.
#include "graph/ThreadSnmpEngine.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "common/StaticFunctions.h"
#include "common/SystemInfo.h"
#include "common/ValueRendering.h"
#include "platform/ascii_case.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "platform/thread.h"

namespace {

// Polls the registered descriptors on a separate thread and writes values and status texts back
// into them. The owner's methods change the registered map under listLock and post an id, never a
// pointer; Execute takes the messages and Handle looks the id up again. Expired waits lead to
// PollDescriptors, which sends the Gets, and WinSNMP announces the answers in the same message
// queue, where OnMessageWaiting stores them or renews the SNMPv3 security data. Owner and thread
// share TCore through a shared_ptr. Locks are taken in one order: listLock, then the descriptor's.
constexpr smiUINT32 kUsmStatsUnknownEngineIds[] = {1, 3, 6, 1, 6, 3, 15, 1, 1, 4, 0};
constexpr smiUINT32 kUsmStatsNotInTimeWindows[] = {1, 3, 6, 1, 6, 3, 15, 1, 1, 2, 0};
constexpr UINT kThreadMessageFirst = 1024;
constexpr UINT kThreadMessageLast = 6024;

template <size_t N>
bool OidIs(const smiOID &oid, const smiUINT32 (&ids)[N]) {
  // The lengths must be equal, so a longer OID that merely begins with these numbers does not
  // match.
  return oid.len == N && oid.ptr && std::equal(ids, ids + N, oid.ptr);
}

// Fingerprints compare without regard to case and colons.
std::string FingerprintKey(const std::string &text) {
  // "AB:CD:01" and "abcd01" both become "abcd01".
  std::string key;
  for (char c : text)
    if (c != ':') key += static_cast<char>(kx::AsciiToLower(static_cast<unsigned char>(c)));
  return key;
}

std::string EngineErrorText(SNMPAPI_STATUS code) {
  // The buffer starts zeroed and the call is told one byte less than its size, so the text stays
  // terminated even when it fills the space.
  std::array<char, 1001> buffer{};
  if (!SnmpGetErrorDescription(code, buffer.data(), static_cast<smiUINT32>(buffer.size() - 1))) return {};
  return buffer.data();
}

// What one SnmpRecvMsg gave; released as a whole.
struct TReceived {
  HSNMP_ENTITY src = 0, dst = 0;
  HSNMP_CONTEXT ctx = 0;
  HSNMP_PDU pdu = 0;
  HSNMP_VBL vbl = 0;
  TReceived() = default;
  // A copy would release the same handles twice.
  TReceived(const TReceived &) = delete;
  TReceived &operator=(const TReceived &) = delete;
  // Releases whatever was filled in, which lets OnMessageWaiting return at any point without a
  // cleanup of its own.
  ~TReceived() {
    if (vbl) SnmpFreeVbl(vbl);
    if (pdu) SnmpFreePdu(pdu);
    if (src) SnmpFreeEntity(src);
    if (dst) SnmpFreeEntity(dst);
    if (ctx) SnmpFreeContext(ctx);
  }
};

}  // namespace

// ---- periods ---------------------------------------------------------------

int32_t GraphPollingPeriodsForSeconds(int32_t seconds) {
  // As many periods as the interval has seconds: a period is about half a
  // second, so every series is polled twice within each of the window's
  // samples, and each sample finds a value at most half a second old (one
  // poll a sample, a little off the window's timer, gave samples a poll
  // apart now and one poll, now two: uneven steps of the raw values).
  return seconds <= 0 ? 1 : seconds;
}

DWORD TGraphPollingPeriods::NextWait(DWORD now) {
  // 500 is the mark TimedOut leaves behind: the last period ran out, so a full one begins. Any
  // other value means that a message interrupted the wait.
  if (wait_ == 500) {
    wait_ = kGraphPollingPeriodMs;
  } else {
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    const int32_t elapsed = static_cast<int32_t>(now - last_);
    // Only the rest of the period is waited, so messages do not push the polls back: 501 with 120
    // elapsed leaves 381. The absolute value keeps an overrun from becoming a huge unsigned wait:
    // 501 with 600 elapsed gives 99.
    const int64_t rest = static_cast<int64_t>(wait_) - std::llabs(static_cast<int64_t>(elapsed));
    wait_ = static_cast<DWORD>(std::llabs(rest));
  }
  last_ = now;
  return wait_;
}

bool TGraphPollingPeriods::TimedOut() {
  wait_ = 500;
  // An interval of 3 returns false twice and true on the third period, then reloads. With 0 or
  // less, every period is due.
  if (--downCounter_ > 0) return false;
  downCounter_ = interval_;
  return true;
}

void TGraphPollingPeriods::SetInterval(int32_t periods) {
  interval_ = periods;
  // The count restarts too, so a new interval runs from now and not from what was left of the old
  // one.
  downCounter_ = periods;
}

// ---- the thread's state ------------------------------------------------------

struct TThreadSnmpEngine::TCore {
  HWND FHWindow = nullptr;
  UINT FWMessage = 0;
  HANDLE thread = nullptr;
  DWORD threadId = 0;
  // Set by the thread when it has handled a removal; RemoveDescriptor waits on it.
  HANDLE hThreadSyncEvent = nullptr;
  HANDLE started = nullptr;
  HANDLE ended = nullptr;
  // Atomic because the owner sets it while the thread reads it, without listLock. The same holds
  // for the session handle, which the owner may read at any time.
  std::atomic<bool> bMute{false};
  std::atomic<HSNMP_SESSION> hSnmpSession{0};

  // Polling thread only.
  smiUINT32 nMajorVersion = 0, nMinorVersion = 0, nLevel = 0, nTranslateMode = 0, nRetransmitMode = 0;
  bool bWinSnmpStarted = false;
  bool bInitialized = false;
  HSNMP_ENTITY hManagerEntity = 0;
  std::unique_ptr<TGraphPollingPeriods> periods;

  // The descriptors the owner registered (by id) and those being polled,
  // in the order they were added. Both threads reach them only under
  // listLock, so a descriptor unregistered by the owner is never touched
  // again by the thread.
  std::mutex listLock;
  std::map<uint64_t, TSnmpDescriptor *> registered;
  // Raised before use, so 0 is never an id and can mean "not registered". Ids are not reused: a
  // late message for a removed descriptor finds nothing, even if a new descriptor sits at the same
  // address.
  uint64_t nextId = 0;
  std::vector<TSnmpDescriptor *> sddList;

  TCore() = default;
  TCore(const TCore &) = delete;
  TCore &operator=(const TCore &) = delete;
  // Runs when the last shared_ptr goes, which may be the owner's or the thread's, so the handles
  // stay open as long as either side can use them.
  ~TCore() {
    for (HANDLE h : {thread, hThreadSyncEvent, started, ended})
      if (h) CloseHandle(h);
  }

  static DWORD ThreadProc(void *arg);
  DWORD Execute();
  [[nodiscard]] bool StartupWinSnmp();
  [[nodiscard]] bool OpenSession();
  void CloseSession();
  void Handle(const MSG &msg);
  [[nodiscard]] TSnmpDescriptor *Registered(LPARAM id) const;
  [[nodiscard]] uint64_t IdOf(const TSnmpDescriptor *sdd) const;
  void Unregister(TSnmpDescriptor *sdd);

  void BuildDescriptor(TSnmpDescriptor *d, bool update);
  void DoAddDescriptor(TSnmpDescriptor *d);
  void DoUpdateDescriptor(TSnmpDescriptor *d);
  void DoRemoveDescriptor(TSnmpDescriptor *d);
  void PollDescriptors();
  void PollDescriptor(TSnmpDescriptor *d);
  void OnSnmpNotification(WPARAM code, LPARAM requestId);
  void OnMessageWaiting();
  void ReportError(TSnmpDescriptor *d, SNMPAPI_STATUS code);
  [[nodiscard]] bool AcceptKnownFingerprint(TSnmpDescriptor *d);
  [[nodiscard]] bool Resynchronize(TSnmpDescriptor *d, const TReceived &m);
  void StoreBindings(TSnmpDescriptor *d, HSNMP_VBL vbl);
  [[nodiscard]] TSnmpDescriptor *FindPending(uint32_t requestId);
  [[nodiscard]] TSnmpDescriptor *FindByRequest(uint32_t requestId);
  [[nodiscard]] TSnmpDescriptor *FindPendingByEntity(HSNMP_ENTITY entity);
};

DWORD TThreadSnmpEngine::TCore::ThreadProc(void *arg) {
  // Takes over the heap copy made by the constructor. It keeps TCore alive for the whole of
  // Execute and is deleted when the thread leaves.
  std::unique_ptr<std::shared_ptr<TCore>> core(static_cast<std::shared_ptr<TCore> *>(arg));
  return (*core)->Execute();
}

bool TThreadSnmpEngine::TCore::StartupWinSnmp() {
  if (SnmpStartup(&nMajorVersion, &nMinorVersion, &nLevel, &nTranslateMode, &nRetransmitMode) !=
      SNMPAPI_SUCCESS)
    return false;
  // In untranslated mode the library takes address and community strings literally instead of
  // looking them up as configured names.
  if (nTranslateMode != SNMPAPI_UNTRANSLATED_V1 &&
      SnmpSetTranslateMode(SNMPAPI_UNTRANSLATED_V1) != SNMPAPI_SUCCESS)
    return false;
  if (SnmpSetRetransmitMode(SNMPAPI_ON) != SNMPAPI_SUCCESS) return false;
  bWinSnmpStarted = true;
  return true;
}

bool TThreadSnmpEngine::TCore::OpenSession() {
  if (bInitialized) return true;
  if (!hSnmpSession) {
    // Notifications arrive as messages of this thread, so threadId must be set before this call.
    // They share the queue with the owner's messages and are therefore handled one at a time with
    // them.
    hSnmpSession = SnmpOpenEx(SNMPAPI_NOTIFY_THREAD, threadId, kGraphPollNotifyMessage);
    if (!hSnmpSession) return false;
  }
  if (!hManagerEntity) {
    hManagerEntity = SnmpStrToEntity(hSnmpSession, "0.0.0.0");
    SnmpSetRetry(hManagerEntity, 5);
    // WinSNMP counts timeouts in hundredths of a second, so 400 is four seconds.
    SnmpSetTimeout(hManagerEntity, 400);
    SnmpSetRetransmitMode(SNMPAPI_ON);
  }
  bInitialized = true;
  return true;
}

void TThreadSnmpEngine::TCore::CloseSession() {
  if (!bInitialized) return;
  // The entity was made in this session, so it is released while the session is still open.
  if (hManagerEntity) SnmpFreeEntity(hManagerEntity);
  hManagerEntity = 0;
  SnmpClose(hSnmpSession);
  hSnmpSession = 0;
  bInitialized = false;
}

DWORD TThreadSnmpEngine::TCore::Execute() {
  MSG msg;
  PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue, before anyone posts
  threadId = GetCurrentThreadId();
  // Signalled after the queue exists and threadId is stored, because the constructor returns on
  // this event and the owner may then post at once.
  SetEvent(started);
  // A failed start simply ends the thread. The constructor may have returned already; the owner
  // learns of it through Finished and ReturnValue.
  if (!StartupWinSnmp() || !OpenSession()) return kGraphPollEndedFailed;
  // Must exist before the loop takes messages, since the interval message uses it without a check.
  periods = std::make_unique<TGraphPollingPeriods>(GetTickCount());
  for (;;) {
    const DWORD wait = periods->NextWait(GetTickCount());
    // With no handles to wait for, WAIT_OBJECT_0 means that a posted message is there, and a
    // timeout means that the period is over.
    const DWORD r = MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_POSTMESSAGE);
    if (r == WAIT_TIMEOUT) {
      // TimedOut comes first in the condition because it also restarts the period and counts down.
      // With bMute tested first, a muted thread would never mark its period as finished.
      if (periods->TimedOut() && !bMute) PollDescriptors();
      continue;
    }
    if (r != WAIT_OBJECT_0) {
      // The window is told, as nobody on the owner's side is waiting for this thread at that
      // moment.
      if (FHWindow) PostMessage(FHWindow, FWMessage, kGraphPollWaitFailed, 0);
      CloseSession();
      return kGraphPollEndedStopped;
    }
    // Every queued message is taken (those outside the thread's range are
    // dropped), so a stray post cannot keep the wait from sleeping.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == kGraphPollStopMessage) {
        // The session is closed before the event is set, so whoever waits for the end finds it
        // already gone.
        CloseSession();
        SetEvent(ended);
        return kGraphPollEndedStopped;
      }
      if (msg.message >= kThreadMessageFirst && msg.message <= kThreadMessageLast) Handle(msg);
    }
  }
}

TSnmpDescriptor *TThreadSnmpEngine::TCore::Registered(LPARAM id) const {
  auto it = registered.find(static_cast<uint64_t>(id));
  return it == registered.end() ? nullptr : it->second;
}

// Searches by address, as the map is keyed by id; 0 means that the descriptor is not registered.
uint64_t TThreadSnmpEngine::TCore::IdOf(const TSnmpDescriptor *sdd) const {
  for (const auto &[id, d] : registered)
    if (d == sdd) return id;
  return 0;
}

// Takes listLock itself, and a std::mutex cannot be locked twice by one thread, so no caller may
// hold it. This is why the owner's methods close their own lock scope before calling.
void TThreadSnmpEngine::TCore::Unregister(TSnmpDescriptor *sdd) {
  std::lock_guard<std::mutex> guard(listLock);
  if (const uint64_t id = IdOf(sdd)) registered.erase(id);
  sddList.erase(std::remove(sddList.begin(), sddList.end(), sdd), sddList.end());
}

void TThreadSnmpEngine::TCore::Handle(const MSG &msg) {
  // Held for the whole message, not just the lookup. Unregister therefore waits until the
  // descriptor is no longer in use, and after it returns the thread cannot find it again.
  std::lock_guard<std::mutex> guard(listLock);
  switch (msg.message) {
    case kGraphPollNotifyMessage:
      OnSnmpNotification(msg.wParam, msg.lParam);
      return;
    case kGraphPollAddMessage:
      if (TSnmpDescriptor *d = Registered(msg.lParam)) DoAddDescriptor(d);
      return;
    case kGraphPollRemoveMessage:
      if (TSnmpDescriptor *d = Registered(msg.lParam)) DoRemoveDescriptor(d);
      // Signalled even when the id is unknown, so the owner does not sit out its full wait.
      SetEvent(hThreadSyncEvent);
      return;
    case kGraphPollUpdateMessage:
      if (TSnmpDescriptor *d = Registered(msg.lParam)) DoUpdateDescriptor(d);
      return;
    case kGraphPollIntervalMessage:
      periods->SetInterval(static_cast<int32_t>(msg.wParam));
      return;
    default:
      return;  // 1106 and the rest: no window on this thread
  }
}

// ---- descriptors -------------------------------------------------------------

void TThreadSnmpEngine::TCore::BuildDescriptor(TSnmpDescriptor *d, bool update) {
  // Held over the whole rebuild, so no reader that takes the lock sees half of the new handles.
  // The setters called below lock the descriptor again, which the recursive mutex permits.
  d->Lock();
  // On an update the old handles are released before new ones replace them, since each assignment
  // below would otherwise lose one.
  if (update) {
    if (d->hFAgentEntity) SnmpFreeEntity(d->hFAgentEntity);
    if (d->hFViewContext) SnmpFreeContext(d->hFViewContext);
    d->hFAgentEntity = 0;
    d->hFViewContext = 0;
  }
  (void)d->RebuildInformation();
  SnmpSetRetransmitMode(SNMPAPI_ON);
  const TAgentProfile *ap = d->ap.get();
  // The profile is gone once FreeSnmpResources has run; the OID is then rebuilt without an entity
  // or context.
  if (ap) {
    d->hFAgentEntity =
        CreateAgentEntity(hSnmpSession, ap->sFAgentAddress, static_cast<int>(ap->dwFSnmpProtocolVersion));
    SnmpSetRetry(d->hFAgentEntity, ap->dwFRetransmits);
    // The profile's number is scaled to the hundredths of a second that WinSNMP expects: 5 becomes
    // 500.
    SnmpSetTimeout(d->hFAgentEntity, ap->dwFTimeout * 100);
    SnmpSetPort(d->hFAgentEntity, ap->dwFAgentSnmpPort);
    // The community goes to the engine as its UTF-8 bytes.
    std::string community = ap->sFCommunity;
    // This structure only points into the local string, which must stay alive and unchanged until
    // the context has been created.
    smiOCTETS name{static_cast<smiUINT32>(community.size()), reinterpret_cast<smiLPBYTE>(community.data())};
    d->hFViewContext = SnmpStrToContext(hSnmpSession, &name);
    const bool v3 = ap->dwFSnmpProtocolVersion == SPV_SNMPv3;
    const TSecurityModel model = ap->dwFSecurityModel;
    // SNMPv1, v2c and USM use plain UDP or TCP; an unset transport counts as UDP. The TLS model is
    // left out here because its transport is set with the certificates below.
    if (!v3 || model == smUsm) {
      if (ap->dwFSnmpProtocolTransport == tpNone || ap->dwFSnmpProtocolTransport == tpUdp)
        SnmpSetTransportDomain(d->hFAgentEntity, 1);
      else if (ap->dwFSnmpProtocolTransport == tpTcp)
        SnmpSetTransportDomain(d->hFAgentEntity, 2);
    }
    if (v3 && model == smTsm) {
      // The converted texts are kept in variables because the call takes bare pointers, which have
      // to stay valid until it returns.
      const std::u16string certificate = kx::Utf8ToUtf16(ap->sFTlsLocalCertificate);
      const std::u16string password = kx::Utf8ToUtf16(ap->sFTlsLocalCertificatePassword);
      const std::u16string key = kx::Utf8ToUtf16(ap->sFTlsLocalPrivateKey);
      const std::u16string authority = kx::Utf8ToUtf16(ap->sFTlsCaCertificate);
      KxSnmpSetTlsDataW(d->hFAgentEntity, ap->dwFSnmpProtocolTransport == tpTcp ? 3 : 4, certificate.c_str(),
                        password.c_str(), 3, key.c_str(), 3, authority.c_str(), 3, nullptr);
      // Without a configured fingerprint none is set here, and a certificate question from the
      // engine goes to AcceptKnownFingerprint.
      if (!ap->sFTlsAgentFingerprint.empty()) {
        const std::u16string fingerprint = kx::Utf8ToUtf16(ap->sFTlsAgentFingerprint);
        KxSnmpSetTlsPeerW(d->hFAgentEntity, fingerprint.c_str(), 2);
      }
      if (ap->FUsmUser) (void)ap->FUsmUser->SetContextParametersTls(d->hFViewContext);
    } else if (v3 && (!update || model == smUsm) && ap->FUsmUser) {
      (void)ap->FUsmUser->SetContextParameters(d->hFViewContext, community.c_str(), ap->dwFSecurityLevel,
                                               d->smiSecurityEngineId, true);
    }
  }
  if (update) {
    d->bFPollPending = false;
    // The new profile may point to another agent, so the old engine ID no longer counts and a USM
    // series starts with a discovery again. Clearing the pending mark lets the next pass poll it
    // at once.
    d->bFEngineIdValid = false;
    d->SetdwLastPollTime(0);
    d->SetnPollCount(0);
  }
  d->UnLock();
}

void TThreadSnmpEngine::TCore::DoAddDescriptor(TSnmpDescriptor *d) {
  // A descriptor listed twice would be visited twice in each pass, so a repeated add does nothing.
  if (std::find(sddList.begin(), sddList.end(), d) != sddList.end()) return;
  BuildDescriptor(d, false);
  sddList.push_back(d);
}

void TThreadSnmpEngine::TCore::DoUpdateDescriptor(TSnmpDescriptor *d) {
  BuildDescriptor(d, true);
}

void TThreadSnmpEngine::TCore::DoRemoveDescriptor(TSnmpDescriptor *d) {
  d->Lock();
  // The outstanding request is cancelled before its entity and context are freed, while the
  // request identifier still belongs to this poll.
  if (d->bFPollPending) SnmpCancelMsg(hSnmpSession, static_cast<smiINT32>(d->dwFRequestId));
  d->bFPollPending = false;
  d->FreeSnmpResources();
  d->UnLock();
  // Polling ends here, but the entry in the registered map stays until the owner calls Unregister.
  sddList.erase(std::remove(sddList.begin(), sddList.end(), d), sddList.end());
}

void TThreadSnmpEngine::TCore::PollDescriptors() {
  // This runs straight from Execute and not through Handle, so it has to take the lock itself.
  std::lock_guard<std::mutex> guard(listLock);
  for (TSnmpDescriptor *d : sddList) {
    if (!d || !d->VerifySignature()) continue;
    d->Lock();
    // One Get per descriptor at a time: a slow agent is skipped until it has answered or failed,
    // instead of collecting requests.
    if (!d->bFPollPending) {
      // Reset for timed polls only. The repeats sent by Resynchronize call PollDescriptor
      // directly, so they keep using up the same allowance.
      d->resynchronizations = 0;
      PollDescriptor(d);
    }
    d->UnLock();
  }
}

void TThreadSnmpEngine::TCore::PollDescriptor(TSnmpDescriptor *d) {
  uint32_t requestId = static_cast<uint32_t>(NewRequestId());
  if (requestId == 0) requestId = static_cast<uint32_t>(NewRequestId());
  // The identifier and the pending mark are what answers are matched by. A new identifier also
  // means that an answer to the previous Get no longer finds the descriptor.
  d->dwFRequestId = requestId;
  d->bFPollPending = true;
  const TAgentProfile *ap = d->ap.get();
  // USM needs the agent's engine ID before it can secure a request. Until it is known, an empty
  // Get goes out with a discovery context, and the Report that comes back supplies the ID to
  // Resynchronize.
  const bool discovery =
      ap && ap->dwFSnmpProtocolVersion == SPV_SNMPv3 && ap->dwFSecurityModel == smUsm && !d->bFEngineIdValid;
  HSNMP_CONTEXT context = d->hFViewContext;
  HSNMP_CONTEXT discoveryContext = 0;
  HSNMP_VBL vbl = 0;
  if (discovery) {
    vbl = SnmpCreateVbl(hSnmpSession, nullptr, nullptr);
    discoveryContext = CreateDiscoveryContext(hSnmpSession);
    context = discoveryContext;
    d->SetsStatus("Synchronizing...");
  } else {
    // A Get names the object and carries NULL in place of a value.
    smiVALUE null{};
    null.syntax = SNMP_SYNTAX_NULL;
    vbl = SnmpCreateVbl(hSnmpSession, &d->smiFOid, &null);
  }
  HSNMP_PDU pdu = SnmpCreatePdu(hSnmpSession, SNMP_PDU_GET, static_cast<smiINT32>(requestId), 0, 0, vbl);
  if (SnmpSendMsg(hSnmpSession, hManagerEntity, d->hFAgentEntity, context, pdu) != SNMPAPI_SUCCESS) {
    // Nothing left (an address the engine cannot use): said on the series,
    // and tried again in the next pass.
    d->bFPollPending = false;
    d->SetsStatus("Error: " + EngineErrorText(SnmpGetLastError(hSnmpSession)));
  }
  // Sending does not take over these objects, so they are freed on success and on failure alike.
  // The descriptor's own context is not among them, as later polls use it again.
  if (pdu) SnmpFreePdu(pdu);
  if (vbl) SnmpFreeVbl(vbl);
  if (discoveryContext) SnmpFreeContext(discoveryContext);
}

// ---- answers -----------------------------------------------------------------

TSnmpDescriptor *TThreadSnmpEngine::TCore::FindPending(uint32_t requestId) {
  for (TSnmpDescriptor *d : sddList)
    if (d && d->VerifySignature() && d->dwFRequestId == requestId && d->bFPollPending) return d;
  return nullptr;
}

TSnmpDescriptor *TThreadSnmpEngine::TCore::FindByRequest(uint32_t requestId) {
  // Unlike FindPending, this accepts an answer that arrives after its timeout was reported, as
  // long as no newer poll has replaced the identifier.
  for (TSnmpDescriptor *d : sddList)
    if (d && d->VerifySignature() && d->dwFRequestId == requestId) return d;
  return nullptr;
}

TSnmpDescriptor *TThreadSnmpEngine::TCore::FindPendingByEntity(HSNMP_ENTITY entity) {
  // Works because BuildDescriptor creates a separate entity for each descriptor.
  for (TSnmpDescriptor *d : sddList)
    if (d && d->VerifySignature() && d->bFPollPending && d->hFAgentEntity == entity) return d;
  return nullptr;
}

void TThreadSnmpEngine::TCore::ReportError(TSnmpDescriptor *d, SNMPAPI_STATUS code) {
  d->Lock();
  // Cleared for every error, so the next pass polls again.
  d->bFPollPending = false;
  // A timeout marks the agent as down and stores a gauge of 0, so the old sample does not stand as
  // if it were current. Other errors change the status text and keep the last value.
  if (code == SNMPAPI_TL_TIMEOUT) {
    d->SetPollingState(PS_DOWN);
    smiVALUE zero{};
    zero.syntax = SNMP_SYNTAX_GAUGE32;
    d->SetValue(zero);
    d->SetsStatus("Error: Request timed out.");
  } else {
    d->SetsStatus("Error: " + EngineErrorText(code));
  }
  d->UnLock();
}

// The engine asks about the agent's certificate: only the fingerprint that
// the TLS public-key database holds for this agent is accepted. The request
// is then sent again in the next pass.
bool TThreadSnmpEngine::TCore::AcceptKnownFingerprint(TSnmpDescriptor *d) {
  if (!d->ap) return false;
  const std::string address = d->ap->sFAgentAddress;
  const uint32_t port = d->ap->dwFAgentSnmpPort;
  TTlsPeerCertificateInfo info;
  std::string accepted, algorithm;
  // Three tests in order: the engine can name a fingerprint, one is on record for this address and
  // port, and both agree apart from case and colons. If one fails, the caller reports the
  // certificate error on the series.
  if (!GetTlsPeerCertificateInfo(address, static_cast<int>(port), &info) || info.fingerprint.empty() ||
      !GraphLookupFingerprint(address, port, accepted, algorithm) ||
      FingerprintKey(accepted) != FingerprintKey(info.fingerprint))
    return false;
  const std::u16string fingerprint = kx::Utf8ToUtf16(info.fingerprint);
  if (KxSnmpSetTlsPeerW(d->hFAgentEntity, fingerprint.c_str(), 2) != SNMPAPI_SUCCESS) return false;
  d->Lock();
  // With the mark cleared the next pass sends the Get again, now with the fingerprint set on the
  // entity.
  d->bFPollPending = false;
  d->UnLock();
  return true;
}

void TThreadSnmpEngine::TCore::OnSnmpNotification(WPARAM code, LPARAM requestId) {
  if (code == SNMPAPI_NOOP) return;
  // Zero says that a message is ready to be fetched; any other code is the failure of the request
  // named in the second parameter.
  if (code == 0) {
    OnMessageWaiting();
    return;
  }
  // Only a waiting poll can fail, so an error for a request that is already settled is ignored.
  TSnmpDescriptor *d = FindPending(static_cast<uint32_t>(requestId));
  if (!d) return;
  // A certificate that is not accepted falls through and is reported like any other error.
  if (code == SNMPAPI_TL_CERT_CONFIRM && AcceptKnownFingerprint(d)) return;
  ReportError(d, static_cast<SNMPAPI_STATUS>(code));
}

bool TThreadSnmpEngine::TCore::Resynchronize(TSnmpDescriptor *d, const TReceived &m) {
  const smiUINT32 count = SnmpCountVbl(m.vbl);
  const char *status = nullptr;
  // WinSNMP numbers the bindings from 1. The loop stops at the first report it knows, and each
  // binding read is freed before the next.
  for (smiUINT32 i = 1; i <= count && !status; ++i) {
    smiOID oid{0, nullptr};
    smiVALUE value{};
    if (SnmpGetVb(m.vbl, i, &oid, &value) != SNMPAPI_SUCCESS) continue;
    // A time-window report counts only when an engine ID is already held, since there are no
    // clocks to align with an engine not yet known.
    if (OidIs(oid, kUsmStatsUnknownEngineIds))
      status = "Report: Unknown engine ID";
    else if (OidIs(oid, kUsmStatsNotInTimeWindows) && d->smiSecurityEngineId.len != 0)
      status = "Report: Not in time window";
    FreeOidAndValue(&oid, &value);
  }
  // Returning false leaves the report to the caller, which shows its general text.
  if (!status || !d->ap) return false;
  // A discovery and a clock synchronisation for a poll; a third report waits
  // for the next timed poll.
  constexpr int kResynchronizationsPerPoll = 2;
  if (d->resynchronizations >= kResynchronizationsPerPoll) {
    d->SetsStatus(status);
    return true;
  }
  ++d->resynchronizations;
  // The old engine ID is freed before the next call writes a new one into the same field.
  FreeOctets(&d->smiSecurityEngineId);
  // The context of the received Report holds the agent's engine ID, the one item wanted here; the
  // null arguments skip the rest.
  SnmpGetContextParameters(m.ctx, nullptr, nullptr, nullptr, &d->smiSecurityEngineId, nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (d->ap->FUsmUser)
    (void)d->ap->FUsmUser->SetContextParameters(d->hFViewContext, d->ap->sFCommunity.c_str(),
                                                d->ap->dwFSecurityLevel, d->smiSecurityEngineId, true);
  // Must be set before the poll below, which would otherwise send another discovery instead of the
  // real Get.
  d->bFEngineIdValid = true;
  PollDescriptor(d);
  d->SetsStatus(status);
  return true;
}

void TThreadSnmpEngine::TCore::StoreBindings(TSnmpDescriptor *d, HSNMP_VBL vbl) {
  // A missing list counts as empty, so the loop does not run.
  const smiUINT32 count = vbl ? SnmpCountVbl(vbl) : 0;
  for (smiUINT32 i = 1; i <= count; ++i) {
    smiOID oid{0, nullptr};
    smiVALUE value{};
    if (SnmpGetVb(vbl, i, &oid, &value) != SNMPAPI_SUCCESS) continue;
    // Starts as "different", so a comparison that fails is not taken for a match.
    smiINT order = 1;
    // A length of 0 compares the full OIDs. Only the binding of the polled object is stored, so an
    // agent that answers with a neighbouring one does not change the value.
    if (SnmpOidCompare(&d->smiFOid, &oid, 0, &order) == SNMPAPI_SUCCESS && order == 0) d->SetValue(value);
    FreeOidAndValue(&oid, &value);
  }
  d->SetsStatus("Normal");
}

void TThreadSnmpEngine::TCore::OnMessageWaiting() {
  TReceived m;
  if (SnmpRecvMsg(hSnmpSession, &m.src, &m.dst, &m.ctx, &m.pdu) != SNMPAPI_SUCCESS) {
    const SNMPAPI_STATUS code = SnmpGetLastError(hSnmpSession);
    // Nothing was there to fetch, which is no error of any series.
    if (code == SNMPAPI_NOOP) return;
    // No PDU means no request identifier, so the series is found by the entity instead.
    if (TSnmpDescriptor *d = FindPendingByEntity(m.dst)) ReportError(d, code);
    return;
  }
  smiINT type = 0, errorStatus = 0, errorIndex = 0;
  smiINT32 requestId = 0;
  if (SnmpGetPduData(m.pdu, &type, &requestId, &errorStatus, &errorIndex, &m.vbl) != SNMPAPI_SUCCESS) return;
  // Only a Response or a Report answers a Get: a notification or a request
  // carrying a poll's identifier is no value of the polled object.
  if (type != SNMP_PDU_RESPONSE && type != SNMP_PDU_REPORT) return;
  // From here on the descriptor is used under its own lock, inside the listLock that Handle
  // already holds.
  TSnmpDescriptor *d = FindByRequest(static_cast<uint32_t>(requestId));
  if (!d) return;
  d->Lock();
  // Cleared before Resynchronize is called, because that may send a new Get and set the mark
  // again.
  d->bFPollPending = false;
  if (errorStatus != 0) {
    // The agent refused the Get: shown, and asked again in the next pass.
    d->SetsStatus("Error: " + SnmpErrorStatusText(errorStatus));
    d->UnLock();
    return;
  }
  // A Report counts as a sign of life too, so the state is set before the two types are told
  // apart.
  d->SetPollingState(PS_UP);
  smiUINT32 version = 0;
  // Only a version 3 report can lead to a new exchange. When Resynchronize returns true it has
  // already set the status, and the general text below must not replace it.
  if (type == SNMP_PDU_REPORT && SnmpGetProtocolVersion(m.src, &version) == SNMPAPI_SUCCESS && version == 3 &&
      Resynchronize(d, m)) {
    d->UnLock();
    return;
  }
  if (type == SNMP_PDU_REPORT) {
    // A report carries the agent's counters, and perhaps no authentication:
    // never a value of the polled object.
    d->SetsStatus("Report: the agent reported an error");
    d->UnLock();
    return;
  }
  StoreBindings(d, m.vbl);
  d->UnLock();
}

// ---- the owner's side --------------------------------------------------------

TThreadSnmpEngine::TThreadSnmpEngine(HWND hWindow, UINT wMessage) : core_(std::make_shared<TCore>()) {
  core_->FHWindow = hWindow;
  core_->FWMessage = wMessage;
  // Manual-reset events: once set they stay set, so a wait that begins late still succeeds, and
  // RemoveDescriptor has to reset this one before each use.
  core_->hThreadSyncEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  core_->started = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  core_->ended = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  // A shared_ptr cannot pass through the thread's void pointer, so a heap copy travels instead.
  // ThreadProc deletes it; it is deleted here only when no thread was created.
  auto *arg = new std::shared_ptr<TCore>(core_);
  DWORD threadId = 0;
  core_->thread = CreateThread(nullptr, 0, &TCore::ThreadProc, arg, 0, &threadId);
  if (!core_->thread) {
    delete arg;
    return;
  }
  // The thread's queue exists before anyone posts to it.
  HANDLE waits[2] = {core_->started, core_->thread};
  // The thread handle is waited for as well, so a thread that ends before signalling does not
  // block the constructor for ever.
  WaitForMultipleObjects(2, waits, FALSE, INFINITE);
}

TThreadSnmpEngine::~TThreadSnmpEngine() {
  // Finished is also true when no thread was created, so there is nothing to stop then.
  if (!Finished()) (void)Stop();
}

bool TThreadSnmpEngine::AddDescriptor(TSnmpDescriptor *sdd) {
  if (!sdd || Finished()) return false;
  uint64_t id = 0;
  {
    std::lock_guard<std::mutex> guard(core_->listLock);
    id = ++core_->nextId;
    // Registered before the message is posted, because Handle drops an id it cannot find. The
    // caller keeps ownership and has to remove the descriptor before destroying it.
    core_->registered[id] = sdd;
  }
  if (PostThreadMessage(core_->threadId, kGraphPollAddMessage, 0, static_cast<LPARAM>(id))) return true;
  // The thread will never hear of this id, so the registration is taken back.
  core_->Unregister(sdd);
  return false;
}

bool TThreadSnmpEngine::UpdateDescriptor(TSnmpDescriptor *sdd) {
  if (!sdd) return false;
  uint64_t id = 0;
  {
    std::lock_guard<std::mutex> guard(core_->listLock);
    id = core_->IdOf(sdd);
  }
  // True means that the request was queued, not that the handles are rebuilt yet. If the
  // descriptor is removed first, the message finds no id and does nothing.
  return id && PostThreadMessage(core_->threadId, kGraphPollUpdateMessage, 0, static_cast<LPARAM>(id));
}

// The caller must not hold the descriptor's lock: the thread would wait for it while holding
// listLock, and Unregister below needs listLock.
bool TThreadSnmpEngine::RemoveDescriptor(TSnmpDescriptor *sdd) {
  if (!sdd) return false;
  uint64_t id = 0;
  {
    std::lock_guard<std::mutex> guard(core_->listLock);
    id = core_->IdOf(sdd);
  }
  // A descriptor that is not registered counts as removed, so repeating the call is harmless.
  if (!id) return true;
  // Reset before posting; done afterwards, it could wipe out the thread's confirmation.
  ResetEvent(core_->hThreadSyncEvent);
  if (!Finished() &&
      PostThreadMessage(core_->threadId, kGraphPollRemoveMessage, 0, static_cast<LPARAM>(id))) {
    HANDLE waits[2] = {core_->hThreadSyncEvent, core_->thread};
    // Eleven waits of 100 ms bound the wait to about 1.1 seconds. The thread handle ends it early
    // if the thread stops instead of confirming.
    for (int i = 0; i < 11; ++i)
      if (WaitForMultipleObjects(2, waits, FALSE, 100) != WAIT_TIMEOUT) break;
  }
  // Confirmed, ended, or slow: in every case the thread cannot reach the
  // descriptor once it is unregistered here.
  core_->Unregister(sdd);
  return true;
}

bool TThreadSnmpEngine::UpdatePollingInterval(int32_t nPollingInterval) {
  // The number counts polling periods, not seconds; GraphPollingPeriodsForSeconds does the
  // conversion. It takes effect when the thread reaches the message.
  return PostThreadMessage(core_->threadId, kGraphPollIntervalMessage, static_cast<WPARAM>(nPollingInterval),
                           0) != 0;
}

void TThreadSnmpEngine::SetMute(bool mute) {
  // Muting holds back new timed polls only; answers already under way are still received and
  // stored.
  core_->bMute = mute;
}

bool TThreadSnmpEngine::Mute() const {
  return core_->bMute;
}

int TThreadSnmpEngine::Stop() {
  // -1 means that there never was a thread. One that has ended gives its exit code, and only a
  // running one is sent the stop message and waited for.
  if (!core_->thread) return -1;
  if (Finished()) return static_cast<int>(ReturnValue());
  return StopThreadAndWait(core_->thread, core_->threadId, core_->ended, kGraphPollStopMessage);
}

bool TThreadSnmpEngine::Finished() const {
  // A wait of 0 ms only tests the handle, which is signalled once the thread has ended.
  return !core_->thread || WaitForSingleObject(core_->thread, 0) == WAIT_OBJECT_0;
}

DWORD TThreadSnmpEngine::ReturnValue() const {
  // STILL_ACTIVE is returned while the thread runs, and also when it could not be created.
  DWORD code = STILL_ACTIVE;
  if (core_->thread) GetExitCodeThread(core_->thread, &code);
  return code;
}

DWORD TThreadSnmpEngine::ThreadId() const {
  return core_->threadId;
}

HSNMP_SESSION TThreadSnmpEngine::hHookSnmpSession() const {
  // 0 until the thread has opened its session, and 0 again once CloseSession has run.
  return core_->hSnmpSession;
}
