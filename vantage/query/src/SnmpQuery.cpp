// The query object: creation, connection, bindings and sending.
#include "query/SnmpQuery.h"

#include <arpa/inet.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <random>

#include "QueryInternal.h"
#include "common/StaticFunctions.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "platform/thread.h"
#include "query/AgentProfile.h"
#include "query/SessionWatcher.h"
#include "security/TlsPublicKeysDatabase.h"
#include "security/UsmUser.h"

namespace {

// The most sub-identifiers an OBJECT IDENTIFIER may have.
constexpr smiUINT32 kMaxV1TrapEnterpriseArcs = 128;

smiOCTETS TextOctets(const std::string &text) {
  return smiOCTETS{static_cast<smiUINT32>(text.size()),
                   text.empty() ? nullptr : reinterpret_cast<smiLPBYTE>(const_cast<char *>(text.data()))};
}

bool IsTrapOperation(uint32_t operation) {
  return operation == SNMP_PDU_TRAP || operation == SNMP_PDU_V1TRAP;
}

// A draw of the message numbers 2034..63510.
UINT RandomMessage() {
  static std::mutex lock;
  static std::mt19937 generator{std::random_device{}()};
  std::lock_guard<std::mutex> g(lock);
  return kQueryMessageFirst +
         std::uniform_int_distribution<UINT>(0, kQueryMessageLast - kQueryMessageFirst)(generator);
}

std::atomic<UINT (*)()> gDrawMessage{&RandomMessage};

UINT DrawMessage() {
  return gDrawMessage.load()();
}

}  // namespace

void SetQueryMessageDrawForTesting(UINT (*draw)()) {
  gDrawMessage.store(draw ? draw : &RandomMessage);
}

TSnmpQuery::TSnmpQuery(TQueryList *threadList) : FUsmUser(std::make_unique<TUsmUser>()) {
  {
    std::lock_guard<std::recursive_mutex> g(QueryListLock);
    m_QList = threadList ? threadList : &QueryList;
    bFRemoteThread = threadList != nullptr;
    m_QList->push_back(this);
  }
  nMessage = AllocateQueryMessage();
  SetLogToFile(false);
  NilAllOnEventHandlers();
  FOnSnmpUndeliverable = nullptr;
  FOnTlsPeerCertUpdate = nullptr;
  FOnTlsPeerCertFingerprintError = nullptr;
  nSignature = kSnmpQuerySignature;
}

// Random draws first; after 100 taken numbers the first free number is
// taken by a scan, so a crowded list never waits.
UINT TSnmpQuery::AllocateQueryMessage() const {
  auto taken = [this](UINT n) {
    for (const TSnmpQuery *q : *m_QList)
      if (q && q != this && q->nSignature == kSnmpQuerySignature && q->nMessage == n) return true;
    return false;
  };
  std::lock_guard<std::recursive_mutex> g(QueryListLock);
  for (int attempt = 0; attempt < 100; ++attempt) {
    UINT n = DrawMessage();
    if (!taken(n)) return n;
  }
  for (UINT n = kQueryMessageFirst; n <= kQueryMessageLast; ++n)
    if (!taken(n)) return n;
  return 0;  // every number of the list is taken: the query never receives
}

TSnmpQuery::~TSnmpQuery() {
  NilAllOnEventHandlers();
  FOnSnmpUndeliverable = nullptr;
  FOnTlsPeerCertUpdate = nullptr;
  FOnTlsPeerCertFingerprintError = nullptr;
  bFDestroyPostponed = false;
  SnmpCancelQuery();
  EndWalkAhead();
  UMibRes.reset();
  if (hSnmpSession)
    (void)WithSessionWatcher(MonitorHook,
                             [this](ISessionWatcher &w) { (void)w.RemoveSession(hSnmpSession); });
  SetLogToFile(false);
  FUsmUser->Clear();
  FreeOctets(&smiFSecurityEngineId);
  FreeOid(&m_OidStop);
  FreeDhValues();
  if (hDiffieHellmanVbl) SnmpFreeVbl(hDiffieHellmanVbl);
  if (hDiffieHellmanContext) SnmpFreeContext(hDiffieHellmanContext);
  hDiffieHellmanVbl = 0;
  hDiffieHellmanContext = 0;
  CleanupHandles(true, true);
  {
    std::lock_guard<std::recursive_mutex> g(QueryListLock);
    if (m_QList) {
      auto it = std::find(m_QList->begin(), m_QList->end(), this);
      if (it != m_QList->end()) m_QList->erase(it);
    }
    nSignature = 0;
  }
  MonitorHook = nullptr;
}

void TSnmpQuery::SetAgentProfileData(const TAgentProfile &ap) {
  sFRemoteAddress = ap.sFAgentAddress;
  sFViewContext = ap.sFCommunity;
  nFTimeout = ap.dwFTimeout;
  nFRetransmits = ap.dwFRetransmits;
  nFRemotePort = ap.dwFAgentSnmpPort;
  nFSnmpProtocolTransport = ap.dwFSnmpProtocolTransport;
  nFSnmpProtocolVersion = ap.dwFSnmpProtocolVersion;
  bFUseGetBulk = ap.bFUseGetBulk;
  dwFNonRepeaters = ap.dwFNonRepeaters;
  dwFMaxRepetitions = ap.dwFMaxRepetitions;
  dwFSecurityLevel = ap.dwFSecurityLevel;
  dwFSecurityModel = smNone;
  if (nFSnmpProtocolVersion == SPV_SNMPv3) {
    dwFSecurityModel = ap.dwFSecurityModel;
    if (dwFSecurityModel == smTsm) {
      CopyTlsLocalCredentials(ap);
      sFTlsServerFingerprint = ap.sFTlsAgentFingerprint;
      sFTlsServerFingerprintAlgorithm = ap.sFTlsAgentFingerprintAlgorithm;
    } else {
      FUsmUser->Copy(*ap.FUsmUser);
    }
  }
  nFSnmpOperation =
      (nFSnmpProtocolVersion == SPV_SNMPv2c || nFSnmpProtocolVersion == SPV_SNMPv3) && bFUseGetBulk
          ? SNMP_PDU_GETBULK
          : SNMP_PDU_GETNEXT;
}

// ---- connection ----

void TSnmpQuery::ApplyUserToViewContext() {
  if (nFSnmpProtocolVersion == SPV_SNMPv3 && hViewContext)
    (void)FUsmUser->SetContextParameters(hViewContext, sFViewContext.c_str(), dwFSecurityLevel,
                                         smiFSecurityEngineId, true);
}

void TSnmpQuery::OpenEntitiesAndContext(bool update) {
  const int version = static_cast<int>(nFSnmpProtocolVersion);
  hAgentEntity = CreateAgentEntity(hSnmpSession, sFRemoteAddress, version);
  if (hAgentEntity) {
    SnmpSetPort(hAgentEntity, nFRemotePort);
    SnmpSetRetry(hAgentEntity, nFRetransmits);
    SnmpSetTimeout(hAgentEntity, nFTimeout * 100);
  }
  smiUINT16 transport = 0;
  if (hAgentEntity) SnmpGetTransport(hAgentEntity, &transport);
  const char *local = "0.0.0.0";
  switch (transport) {
    case kTransportIpx:
      nFTransportProtocol = 2;
      if (!update) local = "00000000:000000000000";
      break;
    case kTransportUdpIpv6:
      nFTransportProtocol = 6;
      if (!update) local = "::";
      break;
    default:
      nFTransportProtocol = 1;
      break;
  }
  hManagerEntity = CreateAgentEntity(hSnmpSession, local, version);
  if (hManagerEntity) {
    SnmpSetRetry(hManagerEntity, nFRetransmits);
    SnmpSetTimeout(hManagerEntity, nFTimeout * 100);
  }
  smiOCTETS name = TextOctets(sFViewContext);
  hViewContext = SnmpStrToContext(hSnmpSession, &name);
  ApplyUserToViewContext();
  SnmpSetRetransmitMode(SNMPAPI_ON);
}

bool TSnmpQuery::SnmpInitConnection() {
  CleanupHandles(false, true);
  bFTlsCreated = false;
  if (!hSnmpSession) {
    if (walkAhead_)
      hSnmpSession = SnmpCreateSession(NotificationWindow, nMessage, &WalkAheadNotify, walkAhead_.get());
    else if (bFRemoteThread)
      hSnmpSession = SnmpOpenEx(SNMPAPI_NOTIFY_THREAD, GetCurrentThreadId(), nMessage);
    else
      hSnmpSession = SnmpOpen(NotificationWindow, nMessage);
    if (!hSnmpSession) return false;
    (void)WithSessionWatcher(MonitorHook, [this](ISessionWatcher &w) { (void)w.AddSession(hSnmpSession); });
  }
  OpenEntitiesAndContext(false);
  return hSnmpSession || hAgentEntity || hManagerEntity || hViewContext;
}

bool TSnmpQuery::SnmpUpdateConnection() {
  CleanupHandles(false, false);
  if (!hSnmpSession) {
    hSnmpSession = SnmpOpen(NotificationWindow, nMessage);
    if (!hSnmpSession) return false;
  }
  OpenEntitiesAndContext(true);
  return hSnmpSession || hAgentEntity || hManagerEntity || hViewContext;
}

void TSnmpQuery::SetContext(const std::string &sContextName) {
  if (hViewContext) SnmpFreeContext(hViewContext);
  sFViewContext = sContextName;
  smiOCTETS name = TextOctets(sFViewContext);
  hViewContext = SnmpStrToContext(hSnmpSession, &name);
  // A community is no SNMPv3 context name: the user's parameters (with its
  // own context name) go on the new context again.
  ApplyUserToViewContext();
}

bool TSnmpQuery::SetProtocolVersion(TSnmpProtocolVersion version) {
  if (version == nFSnmpProtocolVersion) return true;
  nFSnmpProtocolVersion = version;
  if (hAgentEntity) SnmpFreeEntity(hAgentEntity);
  hAgentEntity = CreateAgentEntity(hSnmpSession, sFRemoteAddress, static_cast<int>(version));
  if (hAgentEntity) {
    SnmpSetPort(hAgentEntity, nFRemotePort);
    SnmpSetRetry(hAgentEntity, nFRetransmits);
    SnmpSetTimeout(hAgentEntity, nFTimeout * 100);
    smiUINT16 transport = 0;
    SnmpGetTransport(hAgentEntity, &transport);
    nFTransportProtocol = transport == kTransportIpx ? 2 : (transport == kTransportUdpIpv6 ? 6 : 1);
  }
  return true;
}

bool TSnmpQuery::SetRemotePort(uint32_t port) {
  if (!hAgentEntity) return false;
  nFRemotePort = port;
  return SnmpSetPort(hAgentEntity, port) == SNMPAPI_SUCCESS;
}

// ---- bindings ----

bool TSnmpQuery::AddBinding(const smiOID &oid, const smiVALUE &value) {
  if (!hVbl) {
    hVbl = SnmpCreateVbl(hSnmpSession, &oid, &value);
    return hVbl != 0;
  }
  return SnmpSetVb(hVbl, 0, &oid, &value) != SNMPAPI_FAILURE;
}

bool TSnmpQuery::GetBinding(uint32_t index, smiOID *oid, smiVALUE *value) const {
  return hVbl && SnmpGetVb(hVbl, index, oid, value) == SNMPAPI_SUCCESS;
}

uint32_t TSnmpQuery::GetNumberOfBindings() const {
  return hVbl ? SnmpCountVbl(hVbl) : 0;
}

bool TSnmpQuery::CopyBindings(HSNMP_VBL vbl) {
  ClearBindings();
  hVbl = SnmpDuplicateVbl(hSnmpSession, vbl);
  return hVbl != 0;
}

bool TSnmpQuery::ClearBindings() {
  if (hVbl) SnmpFreeVbl(hVbl);
  hVbl = 0;
  return true;
}

bool TSnmpQuery::FreeOnlyValuesLeaveOids() {
  const uint32_t count = GetNumberOfBindings();
  smiVALUE null{};
  null.syntax = SNMP_SYNTAX_NULL;
  for (uint32_t i = 1; i <= count; ++i) {
    smiOID oid{0, nullptr};
    smiVALUE value{};
    if (SnmpGetVb(hVbl, i, &oid, &value) != SNMPAPI_SUCCESS) continue;
    SnmpSetVb(hVbl, i, &oid, &null);
    FreeOidAndValue(&oid, &value);
  }
  return true;
}

bool TSnmpQuery::SetStopCondition(const smiOID &oid) {
  FreeOid(&m_OidStop);
  if (oid.len && oid.ptr) SnmpOidCopy(&oid, &m_OidStop);
  return true;
}

// ---- sending ----

HSNMP_PDU TSnmpQuery::CreateOperationPdu(HSNMP_VBL vbl, uint32_t requestId) const {
  const bool bulk = nFSnmpOperation == SNMP_PDU_GETBULK;
  // The counts are INTEGERs of the protocol: a larger setting asks for the
  // most there can be, rather than wrapping to a negative number.
  const auto count = [](uint32_t value) {
    return static_cast<smiINT>(std::min<uint32_t>(value, std::numeric_limits<smiINT>::max()));
  };
  return SnmpCreatePdu(hSnmpSession, static_cast<smiINT>(nFSnmpOperation), static_cast<smiINT32>(requestId),
                       bulk ? count(dwFNonRepeaters) : 0, bulk ? count(dwFMaxRepetitions) : 0, vbl);
}

HSNMP_PDU TSnmpQuery::BuildTsmPdu() {
  TTlsPublicKeysDatabase *database = QueryMainWindow().TlsPublicKeysDatabase();
  if (sFTlsServerFingerprint.empty() && database)
    sFTlsServerFingerprint = database->FindAcceptedFingerprint(
        sFRemoteAddress, static_cast<int32_t>(nFRemotePort), sFTlsServerFingerprintAlgorithm);
  if (!bFTlsCreated) {
    const smiINT32 domain = nFSnmpProtocolTransport == tpTcp ? 3 : 4;
    const std::u16string certificate = kx::Utf8ToUtf16(sFTlsLocalCertificate);
    const std::u16string password = kx::Utf8ToUtf16(sFTlsLocalCertificatePassword);
    const std::u16string key = kx::Utf8ToUtf16(sFTlsLocalPrivateKey);
    const std::u16string authority = kx::Utf8ToUtf16(sFTlsCaCertificate);
    // Conduit's order: certificate, password, format, key, format, authorities, kind.
    if (KxSnmpSetTlsDataW(hAgentEntity, domain, certificate.c_str(), password.c_str(), 3, key.c_str(), 3,
                          authority.c_str(), 3, nullptr) != SNMPAPI_SUCCESS)
      return 0;
    // An expected fingerprint pins the peer; without one the agent's chain
    // (or the confirmation road) decides.
    if (!sFTlsServerFingerprint.empty()) {
      const std::u16string fingerprint = kx::Utf8ToUtf16(sFTlsServerFingerprint);
      if (KxSnmpSetTlsPeerW(hAgentEntity, fingerprint.c_str(), 2) != SNMPAPI_SUCCESS) return 0;
    }
    bFTlsCreated = true;
  }
  if (!FUsmUser->SetContextParametersTls(hViewContext)) return 0;
  return CreateOperationPdu(hVbl);
}

bool TSnmpQuery::DoQuery(bool bReleaseResources, bool bSilentQuery) {
  // A send from outside the query's own callback counts as one: the handlers
  // it calls may run a nested event loop (a modal prompt), and an answer
  // arriving there is held until the send has returned instead of being
  // handled, and the query perhaps deleted, under it.
  const bool outermost = !bFRemoteThread && !bInCallback;
  if (outermost) {
    std::lock_guard<std::recursive_mutex> g(QueryListLock);
    bInCallback = true;
  }
  const bool sent = SendQuery(bReleaseResources, bSilentQuery);
  if (outermost) {
    std::lock_guard<std::recursive_mutex> g(QueryListLock);
    if (bDoubleCallbackCall && NotificationWindow)
      PostMessage(NotificationWindow, nMessage, heldWParam_, heldLParam_);
    bInCallback = false;
    bDoubleCallbackCall = false;
  }
  return sent;
}

bool TSnmpQuery::SendQuery(bool bReleaseResources, bool bSilentQuery) {
  // A silent send is the same request again (after a synchronisation).
  if (!bSilentQuery) synchronizationsOfRequest_ = 0;
  bFStopCondition = false;
  nFStopConditionIndex = 0;
  dwRequestId = static_cast<uint32_t>(NewRequestId());
  FreePdu(&hPdu, false);
  HSNMP_CONTEXT sendContext = hViewContext;
  HSNMP_CONTEXT ownContext = 0;  // a context made for this send only
  HSNMP_VBL ownVbl = 0;          // a binding list made for this send only
  const bool v3 = nFSnmpProtocolVersion == SPV_SNMPv3;
  if (!v3 || dwFSecurityModel != smTsm)
    SnmpSetTransportDomain(hAgentEntity, nFSnmpProtocolTransport == tpTcp ? 2 : 1);

  if (v3 && dwFSecurityModel == smTsm) {
    hPdu = BuildTsmPdu();
  } else if (v3 && nFSnmpOperation == SNMP_PDU_TRAP) {
    ownContext = PrepareV3Context(hSnmpSession, hViewContext, true);
    if (ownContext) sendContext = ownContext;
    hPdu = CreateOperationPdu(hVbl);
  } else if (v3 && !bEngineIdValid) {
    ownVbl = SnmpCreateVbl(hSnmpSession, nullptr, nullptr);
    ownContext = CreateDiscoveryContext(hSnmpSession);
    sendContext = ownContext;
    hPdu = SnmpCreatePdu(hSnmpSession, SNMP_PDU_GET, static_cast<smiINT32>(dwRequestId), 0, 0, ownVbl);
  } else if (v3 && FUsmUser->IsDiffieHelmanUser() && !FUsmUser->IsDiffieHelmanKeyIgnitionDone()) {
    hPdu = BuildDhKickstartPdu(&sendContext, bSilentQuery);
  } else if (nFSnmpProtocolVersion == SPV_SNMPv1 && IsTrapOperation(nFSnmpOperation)) {
    ownVbl = hVbl ? SnmpDuplicateVbl(hSnmpSession, hVbl) : SnmpCreateVbl(hSnmpSession, nullptr, nullptr);
    hPdu = SnmpCreatePdu(hSnmpSession, SNMP_PDU_TRAP, static_cast<smiINT32>(dwRequestId), 0, 0, ownVbl);
    if (hPdu && !SetV1TrapPduData(hPdu)) FreePdu(&hPdu, false);
  } else {
    hPdu = CreateOperationPdu(hVbl);
  }

  bool sent = false;
  if (!bSilentQuery && FOnSnmpBeforeSendMsg)
    FOnSnmpBeforeSendMsg(this, hSnmpSession, hManagerEntity, hAgentEntity, hViewContext, hPdu, hVbl);
  if (!(!bSilentQuery && bFDestroyPostponed)) {
    const bool trap = IsTrapOperation(nFSnmpOperation);
    if (trap) SnmpSetRetransmitMode(SNMPAPI_OFF);
    if (walkAhead_) ExpectAnswer();
    sent = hPdu && QueryEngine().SendMsg(hSnmpSession, hManagerEntity, hAgentEntity, sendContext, hPdu) ==
                       SNMPAPI_SUCCESS;
    // A send the engine refused leaves its reason for the caller's message.
    if (!sent && hSnmpSession) nFSnmpLastError = SnmpGetLastError(hSnmpSession);
    if (trap) SnmpSetRetransmitMode(SNMPAPI_ON);
    if (!bSilentQuery && FOnSnmpAfterSendMsg)
      FOnSnmpAfterSendMsg(this, hSnmpSession, hManagerEntity, hAgentEntity, hViewContext, hPdu, hVbl);
  }
  if (bReleaseResources) {
    ClearBindings();
    FreePdu(&hPdu, false);
  }
  if (ownVbl) {
    SnmpFreeVbl(ownVbl);
    FreePdu(&hPdu, false);  // its PDU carried the list made here
  }
  if (ownContext) SnmpFreeContext(ownContext);
  return sent;
}

bool TSnmpQuery::SetV1TrapPduData(HSNMP_PDU pdu) {
  if (!IsTrapOperation(nFSnmpOperation) || nFSnmpProtocolVersion != SPV_SNMPv1) return true;
  const smiTIMETICKS timeStamp = bFSnmpV1TrapAutoTimeStamp ? GetTickCount() / 10 : dwFSnmpV1TrapTimeStamp;
  in_addr address{};
  if (inet_pton(AF_INET, sFSnmpV1TrapAgentAddress.c_str(), &address) != 1) address.s_addr = 0;
  BYTE octets[4];
  std::memcpy(octets, &address.s_addr, 4);
  smiOCTETS agent{4, octets};
  smiOID enterprise{0, nullptr};
  const std::u16string text = kx::Utf8ToUtf16(sFSnmpV1TrapEnterpriseOid);
  if (!SnmpStrToOidW(text.c_str(), &enterprise)) {
    enterprise = smiOID{0, nullptr};
    // An enterprise that was typed but is no OID would go out as 0.0: the
    // trap is refused instead. Only an empty text means "no enterprise".
    if (sFSnmpV1TrapEnterpriseOid.find_first_not_of(" \t") != std::string::npos) return false;
  }
  // An OID has at most 128 sub-identifiers; a longer enterprise (or the
  // snmpTrapOID made from it) is dropped by every receiver.
  if (enterprise.len > kMaxV1TrapEnterpriseArcs) {
    FreeOid(&enterprise);
    return false;
  }
  const smiINT32 generic = static_cast<smiINT32>(nFSnmpV1TrapGenericTrapType);
  const smiINT32 specific = static_cast<smiINT32>(nFSnmpV1TrapSpecificTrapType);
  const bool ok = SnmpSetV1TrapPduData(pdu, &enterprise, &agent, &generic, &specific, &timeStamp) != 0;
  FreeOid(&enterprise);
  return ok;
}

bool TSnmpQuery::SnmpCancelQuery() {
  uint32_t id = dwRequestId;
  if (walkAhead_) {
    // No more requests go out ahead; the one out last is taken back.
    std::lock_guard<std::recursive_mutex> g(walkAhead_->lock);
    walkAhead_->enabled = false;
    id = walkAhead_->outstanding;
  }
  return hSnmpSession && SnmpCancelMsg(hSnmpSession, static_cast<smiINT32>(id)) == SNMPAPI_SUCCESS;
}

void TSnmpQuery::SetDestroyPostponed(bool value) {
  bFDestroyPostponed = value;
  if (value) NilAllOnEventHandlers();
}

void TSnmpQuery::NilAllOnEventHandlers() {
  FOnSnmpTimeout = nullptr;
  FOnSnmpNoop = nullptr;
  FOnSnmpError = nullptr;
  FOnSnmpSuccess = nullptr;
  FOnSnmpSynchronize = nullptr;
  FOnSnmpProtocolError = nullptr;
  FOnSnmpProtocolReport = nullptr;
  FOnSnmpBeforeSendMsg = nullptr;
  FOnSnmpAfterSendMsg = nullptr;
  FOnDhKeyIgnitionStart = nullptr;
  FOnDhKeyIgnitionResponse = nullptr;
  FOnDhKeyIgnitionKeyCalculationStart = nullptr;
  FOnDhKeyIgnitionKeyCalculationIntermediate = nullptr;
  FOnDhKeyIgnitionKeyCalculationSuccess = nullptr;
  FOnDhKeyIgnitionKeyCalculationError = nullptr;
  FOnDhKeyIgnitionSuccess = nullptr;
}

void TSnmpQuery::CleanupHandles(bool bCloseSession, bool bDeleteVbl) {
  if (hAgentEntity) SnmpFreeEntity(hAgentEntity);
  if (hManagerEntity) SnmpFreeEntity(hManagerEntity);
  hAgentEntity = hManagerEntity = 0;
  FreePdu(&hPdu, false);
  if (hViewContext) SnmpFreeContext(hViewContext);
  hViewContext = 0;
  if (bDeleteVbl) ClearBindings();
  if (bCloseSession && hSnmpSession) {
    if (hDiffieHellmanVbl) SnmpFreeVbl(hDiffieHellmanVbl);
    if (hDiffieHellmanContext) SnmpFreeContext(hDiffieHellmanContext);
    hDiffieHellmanVbl = 0;
    hDiffieHellmanContext = 0;
    SnmpClose(hSnmpSession);
    hSnmpSession = 0;
  }
}
