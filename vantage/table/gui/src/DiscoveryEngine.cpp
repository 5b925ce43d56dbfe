// Agent discovery: the run, the probes and the answers.
#include "tablegui/DiscoveryEngine.h"

#include <QTimer>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "common/MonitorTracing.h"
#include "common/QueryMainWindow.h"
#include "common/StaticFunctions.h"
#include "common/ValueRendering.h"
#include "mibnode/SnmpValueToText.h"
#include "monitor/MonitorHook.h"
#include "platform/ascii_case.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "security/TlsPublicKeysDatabase.h"
#include "security/UsmUser.h"

namespace {

constexpr int kAttachIntervalMs = 200;
constexpr int kCountdownIntervalMs = 100;
constexpr size_t kBatch = 10;
constexpr size_t kMaxOutstanding = 256;
constexpr int kFastAgeSeconds = 12;
constexpr smiTIMETICKS kFastTimeout = 1000;
constexpr int kNoSuchName = 2;
constexpr int kResponsePdu = 0xA2;
constexpr int kReportPdu = 0xA8;
const smiUINT32 kSysUpTime[] = {1, 3, 6, 1, 2, 1, 1, 3};
const smiUINT32 kUnknownEngineIds[] = {1, 3, 6, 1, 6, 3, 15, 1, 1, 4, 0};
const smiUINT32 kNotInTimeWindows[] = {1, 3, 6, 1, 6, 3, 15, 1, 1, 2, 0};

bool OidIs(const smiOID &oid, const smiUINT32 *ids, size_t n) {
  return oid.len == n && std::memcmp(oid.ptr, ids, n * sizeof(smiUINT32)) == 0;
}

// A binding answered with no such object, no such instance or end of view:
// how SNMPv2c and SNMPv3 agents say what SNMPv1 agents say with noSuchName.
bool AnswersAnException(HSNMP_VBL vbl) {
  const smiUINT32 count = vbl ? SnmpCountVbl(vbl) : 0;
  bool exception = false;
  for (smiUINT32 i = 1; i <= count && !exception; ++i) {
    smiOID oid{0, nullptr};
    smiVALUE value{};
    if (SnmpGetVb(vbl, i, &oid, &value) != SNMPAPI_SUCCESS) continue;
    exception = IsExceptionValue(value);
    FreeOidAndValue(&oid, &value);
  }
  return exception;
}

LRESULT DiscoveryWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto *engine = reinterpret_cast<TDiscoveryEngine *>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (engine && message == kDiscoveryMessage) engine->OnSnmpEvent(wParam, lParam);
  return 0;
}

std::string VersionText(smiUINT32 version) {
  switch (version) {
    case 1:
      return "SNMPv1";
    case 2:
      return "SNMPv2c";
    case 3:
      return "SNMPv3";
    default:
      return "?";
  }
}

// Two fingerprint texts name the same certificate when their hex digits
// agree, whatever the separators and the case.
std::string FingerprintDigits(const std::string &text) {
  std::string digits;
  for (char ch : text)
    if (std::isxdigit(static_cast<unsigned char>(ch)))
      digits.push_back(static_cast<char>(kx::AsciiToUpper(static_cast<unsigned char>(ch))));
  return digits;
}

}  // namespace

std::string TDiscoverDescriptor::sSecurityUserName() const {
  return profile.FUsmUser ? profile.FUsmUser->GetUserSecurityName() : std::string();
}

TDiscoveryEngine::TDiscoveryEngine(QObject *owner) : QObject(owner) {
  hwnd_ = KxCreateWindow(&DiscoveryWndProc, "Korinex_VANTAGE_DISCOVERY");
  (void)SetWindowLongPtr(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  attach_ = new QTimer(this);
  attach_->setInterval(kAttachIntervalMs);
  connect(attach_, &QTimer::timeout, this, [this] { AttachTimerTick(); });
  countdown_ = new QTimer(this);
  countdown_->setInterval(kCountdownIntervalMs);
  connect(countdown_, &QTimer::timeout, this, [this] { CountdownTick(); });
}

TDiscoveryEngine::~TDiscoveryEngine() {
  if (bFDiscoveryPending) Cancel();
  CancelProbes();
  CloseSession();
  (void)SetWindowLongPtr(hwnd_, GWLP_USERDATA, 0);
  (void)DestroyWindow(hwnd_);
}

void TDiscoveryEngine::SetStatus(const std::string &text) {
  status_ = text;
  if (OnChanged) OnChanged();
}

void TDiscoveryEngine::LogMessage(int level, const std::string &message, const std::string &comment,
                                  int status) {
  if (!prefs.bLogEnabled || level < prefs.nLogLevel) return;
  log_.push_back({message, comment, status, level, QDateTime::currentDateTime()});
  if (OnChanged) OnChanged();
}

uint32_t TDiscoveryEngine::ElapsedMs(std::chrono::steady_clock::time_point since) const {
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since)
          .count());
}

bool TDiscoveryEngine::Tsm() const {
  return ap.dwFSnmpProtocolVersion == SPV_SNMPv3 && ap.dwFSecurityModel == smTsm;
}

std::string TDiscoveryEngine::ProtocolText() const {
  if (ap.dwFSnmpProtocolVersion != SPV_SNMPv3)
    return ap.sSnmpProtocolVersion() + ", Community: [" + MaskedCommunity(ap.sFCommunity) + "]";
  if (ap.dwFSecurityModel == smTsm) return "SNMPv3(TSM)";
  return "SNMPv3(USM) SecUserName: [" + ap.FUsmUser->GetUserSecurityName() + "]";
}

bool TDiscoveryEngine::OpenSession() {
  if (!session_) session_ = SnmpOpen(hwnd_, kDiscoveryMessage);
  if (!session_) return false;
  // The packet monitor sees the discovery when its switch says so; the
  // switch is read at every start, also when the session is kept from an
  // earlier one.
  TMonitorHook *traced = TracedMonitorHook("MonitorTraceDiscoveryWindows");
  if (monitor_ != traced) {
    if (monitor_ && monitor_->VerifySignature()) (void)monitor_->RemoveSession(session_);
    monitor_ = traced;
    if (monitor_) (void)monitor_->AddSession(session_);
  }
  (void)SnmpSetRetransmitMode(SNMPAPI_ON);
  if (manager_) SnmpFreeEntity(manager_);
  manager_ = SnmpStrToEntity(session_, ap.sFManagerAddress.c_str());
  if (community_) SnmpFreeContext(community_);
  smiOCTETS octets{static_cast<smiUINT32>(ap.sFCommunity.size()),
                   reinterpret_cast<smiLPBYTE>(const_cast<char *>(ap.sFCommunity.data()))};
  community_ = SnmpStrToContext(session_, &octets);
  if (manager_) {
    (void)SnmpSetRetry(manager_, ap.dwFRetransmits);
    (void)SnmpSetTimeout(manager_, ap.dwFTimeout * 100);
  }
  return true;
}

void TDiscoveryEngine::CloseSession() {
  if (monitor_ && session_ && monitor_->VerifySignature()) (void)monitor_->RemoveSession(session_);
  monitor_ = nullptr;
  if (community_) SnmpFreeContext(community_);
  if (manager_) SnmpFreeEntity(manager_);
  if (session_) SnmpClose(session_);
  community_ = 0;
  manager_ = 0;
  session_ = 0;
}

bool TDiscoveryEngine::Start(const std::string &first, const std::string &last) {
  if (bFDiscoveryPending || !OpenSession()) return false;
  nFStartIpAddress = ParseDiscoveryAddress(first);
  nFStopIpAddress = ParseDiscoveryAddress(last);
  nFCurrentIpAddress = nFStartIpAddress;
  // A box that holds no IPv4 address leaves nothing to do: read as
  // 255.255.255.255, a mistyped last address sent the run on to the end of
  // the address space, and an IPv6 range probed the broadcast address.
  nFMaxQueriesToProcess = IsDiscoveryAddress(first) && IsDiscoveryAddress(last)
                              ? GetCountAgentAddress(nFStartIpAddress, nFStopIpAddress)
                              : 0;
  nFQueriesCounter = 0;
  startTime_ = std::chrono::steady_clock::now();
  log_.clear();
  LogMessage(2, "Discovery started. Address range: " + first + " - " + last + ".",
             "Number of addresses: " + std::to_string(nFMaxQueriesToProcess) +
                 " (Skipping all addresses matching ip.ip.ip.255).",
             4);
  if (nFMaxQueriesToProcess == 0) {
    LogMessage(2, "Nothing to do!", {}, 7);
    SetStatus("Ready.");
    return false;
  }
  bFDiscoveryPending = true;
  bFLastAgentReached = false;
  discovered_ = 0;
  SetStatus("Sending queries ...");
  AddNewAgentsToDiscovery(true);
  attach_->start();
  return true;
}

void TDiscoveryEngine::AddNewAgentsToDiscovery(bool initial) {
  if (probes_.size() >= kMaxOutstanding || bFLastAgentReached) return;
  std::optional<uint32_t> address = nFCurrentIpAddress;
  if (!initial) address = GetNextAgentAddress(nFCurrentIpAddress, nFStopIpAddress);
  for (size_t batch = 0; address; ++batch) {
    nFCurrentIpAddress = *address;
    Probe probe;
    probe.address = DiscoveryAddressText(*address);
    probe.requestId = static_cast<uint32_t>(NewRequestId());
    probe.entity = CreateAgentEntity(session_, probe.address, ap.dwFSnmpProtocolVersion);
    probe.started = probe.queued = std::chrono::steady_clock::now();
    if (probe.entity) {
      (void)SnmpSetPort(probe.entity, ap.dwFAgentSnmpPort);
      (void)SnmpSetRetry(probe.entity, bFFastDiscovery ? 0 : ap.dwFRetransmits);
      (void)SnmpSetTimeout(probe.entity, bFFastDiscovery ? kFastTimeout : ap.dwFTimeout * 100);
      if (!Tsm()) (void)SnmpSetTransportDomain(probe.entity, ap.dwFSnmpProtocolTransport == tpTcp ? 2 : 1);
    }
    ++nFQueriesCounter;
    LogMessage(1, "Query " + probe.address + ":" + std::to_string(ap.dwFAgentSnmpPort),
               "Protocol: " + ProtocolText(), 0);
    auto it = probes_.emplace(probe.requestId, probe).first;
    // A failed send ends its probe.
    if (!probe.entity || (Tsm() && !SetTlsData(it->second)) ||
        !SendProbe(it->second, 0, !prefs.bSpecificDiscoveryOid))
      Retire(it, true);
    if (batch + 1 >= kBatch || probes_.size() >= kMaxOutstanding) break;
    address = GetNextAgentAddress(nFCurrentIpAddress, nFStopIpAddress);
  }
  if (!GetNextAgentAddress(nFCurrentIpAddress, nFStopIpAddress)) {
    bFLastAgentReached = true;
    SetStatus("Waiting for replies ...");
    const int wait = static_cast<int>((ap.dwFRetransmits + 1) * ap.dwFTimeout * 2 * 5);
    TimeResponsesCountdown = wait > 0 ? wait : 10;
    countdown_->start();
  } else {
    SetStatus("Query " + std::to_string(nFQueriesCounter) + " [" + DiscoveryAddressText(nFCurrentIpAddress) +
              ":" + std::to_string(ap.dwFAgentSnmpPort) + "] ...");
  }
}

// The TSM credentials of a probe's agent entity: TLS over TCP or DTLS over
// UDP, the profile's certificate, key and authorities as PEM texts, and the
// profile's expected peer fingerprint when it names one.
bool TDiscoveryEngine::SetTlsData(const Probe &probe) const {
  const smiINT32 domain = ap.dwFSnmpProtocolTransport == tpTcp ? 3 : 4;
  const std::u16string certificate = kx::Utf8ToUtf16(ap.sFTlsLocalCertificate);
  const std::u16string password = kx::Utf8ToUtf16(ap.sFTlsLocalCertificatePassword);
  const std::u16string key = kx::Utf8ToUtf16(ap.sFTlsLocalPrivateKey);
  const std::u16string authority = kx::Utf8ToUtf16(ap.sFTlsCaCertificate);
  // The engine's order: certificate, password, format, key, format, authorities, format.
  if (KxSnmpSetTlsDataW(probe.entity, domain, certificate.c_str(), password.c_str(), 3, key.c_str(), 3,
                        authority.c_str(), 3, nullptr) != SNMPAPI_SUCCESS)
    return false;
  if (ap.sFTlsAgentFingerprint.empty()) return true;
  const std::u16string fingerprint = kx::Utf8ToUtf16(ap.sFTlsAgentFingerprint);
  return KxSnmpSetTlsPeerW(probe.entity, fingerprint.c_str(), 2) == SNMPAPI_SUCCESS;
}

bool TDiscoveryEngine::SendProbe(Probe &probe, HSNMP_CONTEXT userContext, bool defaultQuery) {
  const bool usm = ap.dwFSnmpProtocolVersion == SPV_SNMPv3 && ap.dwFSecurityModel != smTsm;
  HSNMP_CONTEXT context = userContext ? userContext : community_;
  if (Tsm() && !userContext) {
    // The probe's own TSM context, made once and kept until the probe ends.
    if (!probe.tls) {
      smiOCTETS empty{0, nullptr};
      probe.tls = SnmpStrToContext(session_, &empty);
      if (!probe.tls || !ap.FUsmUser->SetContextParametersTls(probe.tls)) return false;
    }
    context = probe.tls;
  }
  HSNMP_CONTEXT discoveryContext = 0;
  HSNMP_VBL vbl = SnmpCreateVbl(session_, nullptr, nullptr);
  if (!vbl) return false;
  smiVALUE null{};
  null.syntax = SNMP_SYNTAX_NULL;
  if (usm && !userContext) {
    discoveryContext = CreateDiscoveryContext(session_);
    context = discoveryContext;
  } else if (defaultQuery) {
    smiOID upTime{static_cast<smiUINT32>(std::size(kSysUpTime)), const_cast<smiUINT32 *>(kSysUpTime)};
    (void)SnmpSetVb(vbl, 0, &upTime, &null);
  }
  smiINT operation = SNMP_PDU_GETNEXT;
  bool built = true;
  if (defaultQuery) {
    smiUINT32 ids[8] = {1, 3, 6, 1, 2, 1, 1, 0};
    for (smiUINT32 n = 1; n <= 7; ++n) {
      ids[7] = n;
      smiOID oid{8, ids};
      (void)SnmpSetVb(vbl, 0, &oid, &null);
    }
  } else {
    // The specific query: the preference's OID alone.
    smiOID oid{0, nullptr};
    built = SnmpStrToOid(prefs.sSpecificDiscoveryOid.c_str(), &oid) == SNMPAPI_SUCCESS;
    if (built) {
      (void)SnmpSetVb(vbl, 0, &oid, &null);
      FreeOid(&oid);
    }
    operation = prefs.nSpecificDiscoveryOperation == SNMP_PDU_GET ? SNMP_PDU_GET : SNMP_PDU_GETNEXT;
  }
  HSNMP_PDU pdu =
      built ? SnmpCreatePdu(session_, operation, static_cast<smiINT32>(probe.requestId), 0, 0, vbl) : 0;
  const bool sent = pdu && SnmpSendMsg(session_, manager_, probe.entity, context, pdu) == SNMPAPI_SUCCESS;
  if (pdu) SnmpFreePdu(pdu);
  SnmpFreeVbl(vbl);
  if (discoveryContext) SnmpFreeContext(discoveryContext);
  return sent;
}

void TDiscoveryEngine::SendSecondQuery(Probe probe, HSNMP_CONTEXT ctx, int entry, smiUINT32 version) {
  // A TSM probe asks again under its own TSM context.
  const bool userNeeded = version == 3 && !Tsm();
  HSNMP_CONTEXT user = userNeeded ? MakeUserContext(ctx) : 0;
  probe.requestId = static_cast<uint32_t>(NewRequestId());
  probe.secondQuery = true;
  probe.firstEntry = entry;
  probe.queued = std::chrono::steady_clock::now();
  auto it = probes_.emplace(probe.requestId, probe).first;
  if ((userNeeded && !user) || !SendProbe(it->second, user, true)) Retire(it, true);
  if (user) SnmpFreeContext(user);
}

void TDiscoveryEngine::Retire(ProbeMap::iterator it, bool byDiscovery) {
  const Probe &p = it->second;
  LogMessage(
      1, "Timeout " + p.address + ":" + std::to_string(ap.dwFAgentSnmpPort),
      "Time since query: " + std::to_string(ElapsedMs(p.started)) + " ms " + (byDiscovery ? "(D)" : "(T)"),
      0);
  Drop(it);
}

void TDiscoveryEngine::Drop(ProbeMap::iterator it) {
  (void)SnmpCancelMsg(session_, static_cast<smiINT32>(it->second.requestId));
  FreeProbe(it->second);
  probes_.erase(it);
}

void TDiscoveryEngine::FreeProbe(Probe &probe) {
  if (probe.entity) SnmpFreeEntity(probe.entity);
  if (probe.tls) SnmpFreeContext(probe.tls);
  probe.entity = 0;
  probe.tls = 0;
}

// The engine could not verify the peer's certificate (code 110). The probe
// is repeated only when the TLS public-key database holds exactly this
// certificate's fingerprint as accepted for the endpoint; discovery never
// accepts an unknown certificate by itself.
void TDiscoveryEngine::AcceptTlsPeer(ProbeMap::iterator it) {
  Probe probe = it->second;
  const std::string endpoint = probe.address + ":" + std::to_string(ap.dwFAgentSnmpPort);
  TTlsPeerCertificateInfo info;
  (void)GetTlsPeerCertificateInfo(probe.address, static_cast<int>(ap.dwFAgentSnmpPort), &info);
  TTlsPublicKeysDatabase *database = QueryMainWindow().TlsPublicKeysDatabase();
  const std::string accepted =
      database ? database->FindAcceptedFingerprint(probe.address, static_cast<int32_t>(ap.dwFAgentSnmpPort))
               : std::string();
  const std::string digits = FingerprintDigits(info.fingerprint);
  if (probe.tlsAccepted || digits.empty() || FingerprintDigits(accepted) != digits) {
    LogMessage(2, "Certificate not accepted: " + endpoint,
               "Issuer: [" + info.issuer + "], Fingerprint: [" + info.fingerprint + "] (" +
                   info.fingerprintAlgorithm + ")",
               3);
    Drop(it);
    return;
  }
  // The working copy takes the agent entity; the old TSM context goes.
  probes_.erase(it);
  if (probe.tls) SnmpFreeContext(probe.tls);
  probe.tls = 0;
  probe.tlsAccepted = true;
  const std::u16string fingerprint = kx::Utf8ToUtf16(info.fingerprint);
  const bool pinned = KxSnmpSetTlsPeerW(probe.entity, fingerprint.c_str(), 2) == SNMPAPI_SUCCESS;
  probe.requestId = static_cast<uint32_t>(NewRequestId());
  probe.queued = std::chrono::steady_clock::now();
  auto again = probes_.emplace(probe.requestId, probe).first;
  const std::string comment = "Protocol: " + ap.sSnmpProtocolVersion() + " (TSM).";
  LogMessage(2, "Accepting TSM certificate: " + endpoint, comment, 2);
  if (!pinned || !SendProbe(again->second, 0, !prefs.bSpecificDiscoveryOid)) {
    Retire(again, true);
    return;
  }
  LogMessage(2, "Query TSM (again): " + endpoint, comment, 0);
}

void TDiscoveryEngine::OnSnmpEvent(WPARAM wParam, LPARAM lParam) {
  if (!session_) return;
  if (wParam != 0) {
    auto it = probes_.find(static_cast<uint32_t>(lParam));
    if (it == probes_.end()) return;
    if (wParam == SNMPAPI_TL_CERT_CONFIRM)
      AcceptTlsPeer(it);
    else
      Retire(it, false);
    return;
  }
  for (;;) {
    HSNMP_ENTITY src = 0, dst = 0;
    HSNMP_CONTEXT ctx = 0;
    HSNMP_PDU pdu = 0;
    if (SnmpRecvMsg(session_, &src, &dst, &ctx, &pdu) != SNMPAPI_SUCCESS) break;
    HandleMessage(src, dst, ctx, pdu);
    if (pdu) SnmpFreePdu(pdu);
    if (src) SnmpFreeEntity(src);
    if (dst) SnmpFreeEntity(dst);
    if (ctx) SnmpFreeContext(ctx);
  }
}

void TDiscoveryEngine::HandleMessage(HSNMP_ENTITY src, HSNMP_ENTITY, HSNMP_CONTEXT ctx, HSNMP_PDU pdu) {
  smiINT type = 0, status = 0, index = 0;
  smiINT32 requestId = 0;
  HSNMP_VBL vbl = 0;
  if (SnmpGetPduData(pdu, &type, &requestId, &status, &index, &vbl) != SNMPAPI_SUCCESS) return;
  auto it = probes_.find(static_cast<uint32_t>(requestId));
  // Only a Response or a Report answers a probe: a notification or a request
  // carrying the probe's identifier lists no agent, and the probe waits on.
  if (it == probes_.end() || (type != kResponsePdu && type != kReportPdu)) {
    if (vbl) SnmpFreeVbl(vbl);
    return;  // a late or repeated answer
  }
  // With a specific discovery OID, an agent that lacks the object is not
  // discovered, whichever version says so.
  const bool lacksSpecificObject =
      prefs.bSpecificDiscoveryOid && !it->second.secondQuery && type != kReportPdu && AnswersAnException(vbl);
  if (status == kNoSuchName || lacksSpecificObject) {
    Retire(it, true);  // the agent will not answer this probe otherwise
  } else {
    Probe probe = it->second;
    probes_.erase(it);
    HandleAnswer(probe, src, ctx, type, vbl);
  }
  if (vbl) SnmpFreeVbl(vbl);
  // The run ends once the receive loop has let go of the session's handles.
  if (bFLastAgentReached && probes_.empty())
    QTimer::singleShot(0, this, [this] {
      if (bFLastAgentReached && probes_.empty()) OnStopDiscovery(false);
    });
}

HSNMP_CONTEXT TDiscoveryEngine::MakeUserContext(HSNMP_CONTEXT answerContext) {
  smiOCTETS engineId{0, nullptr};
  (void)SnmpGetContextParameters(answerContext, nullptr, nullptr, nullptr, &engineId, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  smiOCTETS octets{static_cast<smiUINT32>(ap.sFCommunity.size()),
                   reinterpret_cast<smiLPBYTE>(const_cast<char *>(ap.sFCommunity.data()))};
  HSNMP_CONTEXT context = SnmpStrToContext(session_, &octets);
  if (context)
    (void)ap.FUsmUser->SetContextParameters(context, ap.sFCommunity.c_str(), ap.dwFSecurityLevel, engineId,
                                            true);
  FreeOctets(&engineId);
  return context;
}

void TDiscoveryEngine::HandleAnswer(Probe probe, HSNMP_ENTITY src, HSNMP_CONTEXT ctx, int type,
                                    HSNMP_VBL vbl) {
  char addressText[129] = {0};
  smiUINT32 port = 0, version = 0, family = 0, kind = 0;
  if (SnmpEntityToStr(src, sizeof addressText - 1, addressText) != SNMPAPI_SUCCESS ||
      SnmpGetPort(src, &port) != SNMPAPI_SUCCESS ||
      SnmpGetProtocolVersion(src, &version) != SNMPAPI_SUCCESS) {
    FreeProbe(probe);
    return;
  }
  (void)SnmpGetTransportEx(src, &family, &kind);
  const std::string address = addressText;
  const std::string portText = std::to_string(port);
  const std::string versionText = VersionText(version);
  TDiscoverySystemValues sys;
  bool failedSync = false;
  const smiUINT32 count = vbl ? SnmpCountVbl(vbl) : 0;
  for (smiUINT32 i = 1; i <= count; ++i) {
    smiOID oid{0, nullptr};
    smiVALUE value{};
    if (SnmpGetVb(vbl, i, &oid, &value) != SNMPAPI_SUCCESS) continue;
    if (type == kReportPdu) {
      const bool engineId = OidIs(oid, kUnknownEngineIds, std::size(kUnknownEngineIds));
      const bool timeWindow = OidIs(oid, kNotInTimeWindows, std::size(kNotInTimeWindows));
      FreeOidAndValue(&oid, &value);
      bool &resent = engineId ? probe.resentForEngineId : probe.resentForTimeWindow;
      if ((engineId || timeWindow) && !resent) {
        HSNMP_CONTEXT user = MakeUserContext(ctx);
        probe.requestId = static_cast<uint32_t>(NewRequestId());
        resent = true;
        probe.queued = std::chrono::steady_clock::now();
        auto it = probes_.emplace(probe.requestId, probe).first;
        if (!user || !SendProbe(it->second, user, !prefs.bSpecificDiscoveryOid)) Retire(it, true);
        if (user) SnmpFreeContext(user);
        return;
      }
      LogMessage(2,
                 "Synchronization failed: " + probe.address + ":" + std::to_string(ap.dwFAgentSnmpPort) +
                     " Discovery time : " + std::to_string(ElapsedMs(probe.started)) + " ms",
                 "Protocol: " + ap.sSnmpProtocolVersion() + " (" + ap.sSecurityModel() + "), SecUserName: [" +
                     ap.FUsmUser->GetUserSecurityName() + "]",
                 3);
      if (!prefs.bAddDevicesFailedSnmpv3Synchronization) {
        FreeProbe(probe);
        return;
      }
      failedSync = true;
      continue;
    }
    // Only the value's text is kept: the name and syntax texts are not asked for.
    std::string text;
    SnmpValueToText(oid, value, nullptr, nullptr, &text, nullptr, false);
    (void)sys.Take(OidToText(oid), text, value.syntax == SNMP_SYNTAX_TIMETICKS ? value.value.uNumber : 0);
    FreeOidAndValue(&oid, &value);
  }
  const std::string userName =
      ap.dwFSnmpProtocolVersion == SPV_SNMPv3 ? ap.FUsmUser->GetUserSecurityName() : "";
  const bool update =
      probe.secondQuery && probe.firstEntry >= 0 && probe.firstEntry < static_cast<int>(list_.size());
  for (const auto &entry : list_) {
    if (probe.secondQuery) break;  // an answer to a second query updates its entry
    if (entry->profile.sFAgentAddress != address) continue;
    bool duplicate = false;
    if (!prefs.bAddDevicesWithSameAddressAndDifferentParameters)
      duplicate = entry->profile.dwFAgentSnmpPort == port;
    else if (entry->profile.dwFSnmpProtocolVersion != SPV_SNMPv3)
      duplicate = entry->profile.sFCommunity == ap.sFCommunity && entry->profile.dwFAgentSnmpPort == port &&
                  entry->profile.sSnmpProtocolVersion() == versionText;
    else
      duplicate = entry->profile.dwFAgentSnmpPort == port &&
                  entry->profile.sSnmpProtocolVersion() == versionText &&
                  (entry->profile.dwFSecurityModel == smTsm || entry->sSecurityUserName() == userName);
    if (!duplicate) continue;
    LogMessage(2,
               "Skipped: " + address + ":" + portText + " [" + entry->sys.sysName + "] " +
                   " Discovery time : " + std::to_string(ElapsedMs(probe.started)) + " ms",
               SkippedComment(*entry, versionText), 2);
    SetStatus("Waiting for replies (skipping " + entry->sys.sysName + ":" + address + ") ...");
    FreeProbe(probe);
    return;
  }
  auto fresh = update ? nullptr : std::make_unique<TDiscoverDescriptor>();
  TDiscoverDescriptor *entry = update ? list_[static_cast<size_t>(probe.firstEntry)].get() : fresh.get();
  (void)entry->profile.Copy(ap);
  // An updated entry keeps the place it was discovered in.
  if (!update) entry->nFNo = static_cast<int>(list_.size());
  entry->profile.sFAgentAddress = address;
  entry->profile.dwFAgentSnmpPort = port;
  entry->profile.dwFSnmpProtocolVersion = version == 1 ? SPV_SNMPv1 : version == 2 ? SPV_SNMPv2c : SPV_SNMPv3;
  if (version == 3 && ap.dwFSecurityModel != smUsm) entry->profile.sFCommunity.clear();
  entry->sFAgentTransport = DiscoveryTransportText(static_cast<int>(family), static_cast<int>(kind));
  entry->nFImageIndex = address == prefs.sLocalAddress ? 8 : 14;
  entry->sys = sys;
  entry->bFFailedSnmpV3Synchronization = failedSync;
  if (update) {
    LogMessage(2, "Updated " + address + ":" + portText + " [" + sys.sysName + "]",
               "Protocol: " + versionText + ", Community: [" + MaskedCommunity(entry->profile.sFCommunity) +
                   "], SecUserName: [" + entry->sSecurityUserName() + "]",
               1);
  } else {
    std::string comment = "Protocol: " + versionText + ", Community: [" + MaskedCommunity(ap.sFCommunity) +
                          "], SecUserName: [" + userName + "]";
    if (version == 3)
      comment = Tsm() ? "Protocol: " + versionText + " (TSM)"
                      : "Protocol: " + versionText + " (USM), SecUserName: [" + userName + "]";
    LogMessage(2,
               "Discovered " + address + ":" + portText + " [" + sys.sysName + "] " +
                   " Discovery time : " + std::to_string(ElapsedMs(probe.started)) + " ms",
               comment, 1);
    list_.push_back(std::move(fresh));
    ++discovered_;  // the window's counter panel shows it; the status text stays the engine's
  }
  // With a specific discovery OID the agent is asked for its system group next.
  if (prefs.bSpecificDiscoveryOid && !probe.secondQuery) {
    const int at = update ? probe.firstEntry : static_cast<int>(list_.size()) - 1;
    SendSecondQuery(probe, ctx, at, version);
    return;
  }
  FreeProbe(probe);
  if (OnChanged) OnChanged();
}

// The extended information of a skipped answer, by the rule that matched.
std::string TDiscoveryEngine::SkippedComment(const TDiscoverDescriptor &entry,
                                             const std::string &versionText) const {
  const std::string user = "SecUserName: [" + entry.sSecurityUserName() + "]";
  const std::string model = entry.profile.sSecurityModel();
  if (!prefs.bAddDevicesWithSameAddressAndDifferentParameters)
    return "Protocol: " + versionText + ", (" + model + "), " + user;
  if (entry.profile.dwFSnmpProtocolVersion == SPV_SNMPv3 && entry.profile.dwFSecurityModel == smTsm)
    return "Protocol: " + versionText + " (" + model + "), " + user;
  return "Protocol: " + versionText + ", Community: [" + MaskedCommunity(entry.profile.sFCommunity) + "], " +
         user;
}

void TDiscoveryEngine::AttachTimerTick() {
  if (!bFDiscoveryPending) return;
  if (bFFastDiscovery) {
    const auto now = std::chrono::steady_clock::now();
    for (auto it = probes_.begin(); it != probes_.end();) {
      auto next = std::next(it);
      if (now - it->second.queued > std::chrono::seconds(kFastAgeSeconds)) Retire(it, true);
      it = next;
    }
  }
  if (!bFLastAgentReached) AddNewAgentsToDiscovery(false);
  if (bFLastAgentReached && probes_.empty()) OnStopDiscovery(false);
}

void TDiscoveryEngine::CountdownTick() {
  if (--TimeResponsesCountdown <= 0) OnStopDiscovery(false);
}

void TDiscoveryEngine::CancelProbes() {
  for (auto &[id, probe] : probes_) {
    if (session_) (void)SnmpCancelMsg(session_, static_cast<smiINT32>(id));
    FreeProbe(probe);
  }
  probes_.clear();
}

void TDiscoveryEngine::OnStopDiscovery(bool canceled) {
  if (!bFDiscoveryPending) return;
  attach_->stop();
  countdown_->stop();
  bFDiscoveryPending = false;
  CancelProbes();
  CloseSession();
  const uint32_t ms = ElapsedMs(startTime_);
  LogMessage(2,
             std::string(canceled ? "Discovery canceled. " : "Discovery finished. ") +
                 "Number of discovered devices: " + std::to_string(discovered_) + ".",
             "Discovery time: " + DateTimeMillisecondsToHumanTime(ms) + " (" + std::to_string(ms) +
                 " ms). Number of addresses scanned: " + std::to_string(nFQueriesCounter) + ".",
             canceled ? 6 : 5);
  SetStatus(canceled ? "Discovery canceled." : "Ready.");
}

void TDiscoveryEngine::Cancel() {
  OnStopDiscovery(true);
}

void TDiscoveryEngine::Clear() {
  list_.clear();
  log_.clear();
  if (OnChanged) OnChanged();
}

bool TDiscoveryEngine::SetSnmpParameters(int row, TAgentProfile &target) const {
  if (row < 0 || row >= static_cast<int>(list_.size())) return false;
  const TAgentProfile &source = list_[static_cast<size_t>(row)]->profile;
  (void)target.Copy(source);
  target.sFAgentAddress = source.sFAgentAddress;
  target.dwFAgentSnmpPort = source.dwFAgentSnmpPort;
  return true;
}

int TDiscoveryEngine::AddToAgentProfiles(const std::vector<int> &rows, const std::string &profilesFolder,
                                         std::string *folderName) const {
  namespace fs = std::filesystem;
  std::string name = "Discovery";
  for (int n = 1;
       n <= 1000 && TAgentProfile::SessionOrFolderExists((fs::path(profilesFolder) / name).string()); ++n)
    name = "Discovery (" + std::to_string(n) + ")";
  const fs::path folder = fs::path(profilesFolder) / name;
  std::error_code error;
  fs::create_directories(folder, error);
  *folderName = name;
  int saved = 0;
  for (int row : rows) {
    if (row < 0 || row >= static_cast<int>(list_.size())) break;
    const TDiscoverDescriptor &entry = *list_[static_cast<size_t>(row)];
    // A remote name that is no safe file name is refused: nothing may land outside the folder.
    const std::string profileName = DiscoveredProfileName(entry.sys.sysName, entry.profile.sFAgentAddress);
    if (profileName.empty()) continue;
    fs::path file = folder / (profileName + kAgentProfileExtension);
    // A name the file system refuses is no reason to end the program: the
    // save below fails and the agent is not counted.
    std::error_code missing;
    for (int k = 0; k <= 1000 && fs::exists(file, missing); ++k)
      file = folder / (profileName + " (" + std::to_string(k) + ")" + kAgentProfileExtension);
    TAgentProfile profile;
    (void)profile.Copy(entry.profile);
    profile.sFAgentAddress = entry.profile.sFAgentAddress;
    profile.dwFAgentSnmpPort = entry.profile.dwFAgentSnmpPort;
    profile.sFAgentProfileName = profileName;
    profile.sFFileName = file.string();
    if (profile.SaveAgentProfileXml3(file.string())) ++saved;
  }
  return saved;
}

std::vector<std::pair<std::string, std::string>> TDiscoveryEngine::LogReportRows() const {
  std::vector<std::pair<std::string, std::string>> rows;
  if (log_.empty()) rows.emplace_back("No log entries.", "");
  for (const TDiscoveryLogEntry &entry : log_) rows.emplace_back(entry.message, entry.comment);
  return rows;
}
