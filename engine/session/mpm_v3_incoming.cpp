// The SNMPv3 model's side of a received message (RFC 3412 7.2): header,
// security model, scoped PDU, the checks against the request answered, and
// the report for a message that failed its security checks.
#include <algorithm>
#include <cstring>

#include "core/engine_state.h"
#include "core/monitor_record.h"
#include "core/protocol_events.h"
#include "core/snmp_entity.h"
#include "session/mpm_v3.h"
#include "session/pending_request.h"
#include "session/snmp_session.h"
#include "session/snmp_timer.h"
#include "transport/snmp_endpoint.h"

namespace conduit {

namespace {

// The state reference of this session's outstanding request with msgID.
std::shared_ptr<CStateReference> PendingState(CSnmpSession *session, int32_t msgId) {
  std::shared_ptr<CSnmpTimer> timer = EngineTimer();
  if (timer == nullptr || session == nullptr) return nullptr;
  std::lock_guard lock(timer->Lock());
  PendingRequest *request = timer->FindByMessageId(static_cast<uint32_t>(msgId), session);
  return request != nullptr ? request->v3State : nullptr;
}

// The security level that msgFlags name.
uint32_t LevelOf(uint8_t flags) {
  return (flags & 3) == 3 ? kAuthPriv : (flags & kAuthFlag) ? kAuthNoPriv : kNoAuthNoPriv;
}

// Reads the plaintext scoped PDU of a message the transport secured; a
// message that does not parse is counted.
bool ReadPlainScopedPdu(CSnmpSession *session, const V3Header &header, V3Received *received, int32_t *code) {
  received->level = LevelOf(header.flags);
  if (DecodeScopedPdu(header.data, header.dataLength, &received->contextEngineId, &received->contextName,
                      &received->message, code))
    return true;
  CountProtocolEvent(session, kEventAsnParseErrs);
  return false;
}

bool AgentMayNotReceive(uint32_t type) {
  return type == SNMP_PDU_RESPONSE || type == SNMP_PDU_V1TRAP || type == SNMP_PDU_INFORM ||
         type == SNMP_PDU_TRAP || type == SNMP_PDU_REPORT;
}

bool ManagerMayNotReceive(uint32_t type) {
  return type == SNMP_PDU_GET || type == SNMP_PDU_GETNEXT || type == SNMP_PDU_GETBULK || type == SNMP_PDU_SET;
}

// An answer that came inside a TLS or DTLS connection under the transport
// security model: the connection authenticated and enciphered it, so the
// scoped PDU is read as it is and matched to its request.
bool TsmAnswerElements(CSnmpSession *session, const V3Header &header, V3Received *received, int32_t *code) {
  if (!ReadPlainScopedPdu(session, header, received, code)) return false;
  CommunityMessage &m = received->message;
  if (ManagerMayNotReceive(m.pduType) || m.pduType == SNMP_PDU_INFORM) {
    *code = kCodeMalformed;
    return false;
  }
  std::shared_ptr<CStateReference> cached = PendingState(session, header.msgId);
  if (cached && cached->msgId == header.msgId && m.requestId == 0) m.requestId = cached->requestId;
  if (cached) {
    received->matched = true;
    received->cachedRequestId = cached->requestId;
    received->sendHandle = cached->sendHandle;
    if (m.pduType == SNMP_PDU_RESPONSE &&
        (cached->securityModel != kTsmModel || cached->contextName != received->contextName)) {
      *code = kCodeMalformed;
      return false;
    }
  }
  return true;
}

// A request that came to a listening entity inside a TLS or DTLS connection
// under the transport security model: the connection authenticated and
// enciphered it, and its security name is the one the transport took from
// the peer's certificate.
bool TsmRequestElements(CSnmpSession *session, const V3Header &header, CSnmpEntity *source,
                        const std::string &securityName, V3Received *received, int32_t *code) {
  if ((header.flags & kPrivFlag) && !(header.flags & kAuthFlag)) {
    CountProtocolEvent(session, kEventInvalidMsgs);
    *code = kUsmUnsupportedLevel;
    return false;
  }
  if (!ReadPlainScopedPdu(session, header, received, code)) return false;
  CommunityMessage &m = received->message;
  if (AgentMayNotReceive(m.pduType)) {
    if (m.pduType != SNMP_PDU_RESPONSE && m.pduType != SNMP_PDU_REPORT)
      CountProtocolEvent(session, kEventUnknownPduHandlers);
    *code = kCodeMalformed;
    return false;
  }
  UsmResult &security = received->security;
  security.securityName.assign(securityName.begin(), securityName.end());
  security.state = std::make_shared<CSecStateReference>();
  security.state->securityName = security.securityName;
  security.state->level = static_cast<int32_t>(received->level);
  auto s = std::make_shared<CStateReference>();
  s->msgId = header.msgId;
  s->requestId = m.requestId;
  s->msgFlags = header.flags;
  s->msgMaxSize = static_cast<uint32_t>(header.msgMaxSize);
  s->contextEngineId = received->contextEngineId;
  s->contextName = received->contextName;
  s->securityName = security.securityName;
  s->level = received->level;
  s->securityModel = kTsmModel;
  s->secState = security.state;
  // The TLS over TCP and DTLS over UDP transport domains.
  s->transportDomain = {1, 3, 6, 1, 6, 1, source->TransportDomain() == kDomainTls ? 8u : 9u};
  s->senderAddress = source->AddressText();
  received->state = std::move(s);
  return true;
}

bool IsSecureTransport(const CSnmpEntity *source) {
  return source != nullptr &&
         (source->TransportDomain() == kDomainTls || source->TransportDomain() == kDomainDtls);
}

}  // namespace

bool CSnmpMpmV3::PrepareDataElements(CSnmpEntity *listening, CSnmpEntity *source, const uint8_t *bytes,
                                     size_t length, bool answering, const std::string *securityName,
                                     V3Received *received, int32_t *code, MonitorRecord *monitor) {
  *code = 0;
  V3Header header;
  if (!ParseV3Header(bytes, length, &header, code)) {
    CountProtocolEvent(session_, kEventAsnParseErrs);
    return false;
  }
  if (monitor != nullptr) NoteMessageParts(header, bytes, monitor);
  // msgMaxSize is INTEGER (484..2147483647): a message with less is not an
  // SNMPv3 message (RFC 3412), and no answer could be made to fit it.
  if (header.msgMaxSize < kMinMsgMaxSize) {
    CountProtocolEvent(session_, kEventAsnParseErrs);
    *code = kCodeMalformed;
    return false;
  }
  received->securityModel = static_cast<uint32_t>(header.securityModel);
  if (header.securityModel == static_cast<int32_t>(kTsmModel) && IsSecureTransport(source)) {
    if (listening == nullptr) return TsmAnswerElements(session_, header, received, code);
    if (securityName != nullptr && !securityName->empty())
      return TsmRequestElements(session_, header, source, *securityName, received, code);
  }
  if (header.securityModel != static_cast<int32_t>(kUsmModel)) {
    // A message that claims the transport model without a secure transport
    // (or without a security name from its peer's certificate) under it is
    // refused like any other model this engine does not run.
    CountProtocolEvent(session_, kEventUnknownSecurityModels);
    *code = kUsmUnknownModel;
    return false;
  }
  if ((header.flags & kPrivFlag) && !(header.flags & kAuthFlag)) {
    CountProtocolEvent(session_, kEventInvalidMsgs);
    *code = kUsmUnsupportedLevel;
    return false;
  }
  uint32_t level = LevelOf(header.flags);
  received->level = level;
  std::shared_ptr<CStateReference> cached;
  if (listening == nullptr) cached = PendingState(session_, header.msgId);
  UsmUser requestUser;
  if (cached) {
    requestUser.engineId = cached->securityEngineId;
    requestUser.name = cached->securityName;
    requestUser.level = cached->level;
    requestUser.authProtocol = cached->authProtocol;
    requestUser.privProtocol = cached->privProtocol;
    requestUser.authKey = cached->authKey;
    requestUser.privKey = cached->privKey;
  }
  // The digest is checked over the message with its digest bytes zeroed: a copy.
  Octets copy(bytes, bytes + length);
  UsmIncoming in;
  in.message = copy.data();
  in.length = copy.size();
  in.secParams = copy.data() + (header.secParams - bytes);
  in.secParamsLength = header.secParamsLength;
  in.flags = header.flags;
  in.level = level;
  in.msgData = copy.data() + (header.data - bytes);
  in.msgDataLength = header.dataLength;
  in.listening = listening;
  // An unsolicited message that asks for an answer (an Inform) is for the
  // local engine as the authoritative one.
  in.localAuthoritative = listening == nullptr && !cached && (header.flags & kReportableFlag);
  // An unsolicited one that asks for no answer (a trap) comes from the
  // sender as its authoritative engine: the process's users under the
  // sender's engine ID.
  in.notificationReceiver = listening == nullptr && !cached && !(header.flags & kReportableFlag);
  in.request = cached ? &requestUser : nullptr;
  UsmResult &security = received->security;
  UsmDiagnostics diagnostics;
  if (!usm_.ProcessIncoming(in, &security, monitor != nullptr ? &diagnostics : nullptr, code)) {
    if (security.reportKind != 0 && (listening != nullptr || answering || in.localAuthoritative))
      (void)BuildReport(listening, header, *received, *code, &received->report);
    return false;
  }
  if (monitor != nullptr) {
    // A plain scoped PDU is one of the message's parts, noted above.
    if (!(header.flags & kPrivFlag)) diagnostics.plaintext.clear();
    NoteSecurityView(diagnostics, monitor);
    if (header.flags & kPrivFlag) monitor->localizedPrivKey = security.privKey;
  }
  CommunityMessage &m = received->message;
  if (!DecodeScopedPdu(security.scopedPdu.data(), security.scopedPdu.size(), &received->contextEngineId,
                       &received->contextName, &m, code)) {
    CountProtocolEvent(session_, kEventAsnParseErrs);
    return false;
  }
  if (cached && cached->msgId == header.msgId && m.requestId == 0) m.requestId = cached->requestId;
  if ((listening != nullptr && AgentMayNotReceive(m.pduType)) ||
      (listening == nullptr && ManagerMayNotReceive(m.pduType))) {
    // A request or notification that nothing here handles (an unmatched
    // answer is simply dropped).
    if (m.pduType != SNMP_PDU_RESPONSE && m.pduType != SNMP_PDU_REPORT)
      CountProtocolEvent(session_, kEventUnknownPduHandlers);
    *code = kCodeMalformed;
    return false;
  }
  if (cached) {
    received->matched = true;
    received->cachedRequestId = cached->requestId;
  }
  if (m.pduType == SNMP_PDU_GET || m.pduType == SNMP_PDU_GETNEXT || m.pduType == SNMP_PDU_GETBULK ||
      m.pduType == SNMP_PDU_SET || m.pduType == SNMP_PDU_INFORM) {
    auto s = std::make_shared<CStateReference>();
    s->msgId = header.msgId;
    s->requestId = m.requestId;
    s->msgFlags = header.flags;
    s->msgMaxSize = static_cast<uint32_t>(header.msgMaxSize);
    s->contextEngineId = received->contextEngineId;
    s->contextName = received->contextName;
    s->securityEngineId = security.securityEngineId;
    s->securityName = security.securityName;
    s->level = level;
    s->securityModel = kUsmModel;
    s->secState = security.state;
    s->transportDomain = {1, 3, 6, 1, 6, 1, 1};
    if (source != nullptr) s->senderAddress = source->AddressText();
    s->answering = answering;
    received->state = std::move(s);
    received->inform = m.pduType == SNMP_PDU_INFORM;
  } else if (m.pduType == SNMP_PDU_RESPONSE) {
    if (cached) {
      received->sendHandle = cached->sendHandle;
      // The answer comes from the engine and user that were asked, about the
      // context asked for: another engine that shares the user's password
      // cannot answer in its place. (A request sent before the engine was
      // known names none.)
      if (cached->securityModel != kUsmModel || cached->level != level ||
          cached->contextName != received->contextName ||
          (!cached->securityEngineId.empty() && cached->securityEngineId != security.securityEngineId) ||
          cached->securityName != security.securityName ||
          (!cached->contextEngineId.empty() && cached->contextEngineId != received->contextEngineId)) {
        *code = kCodeMalformed;
        return false;
      }
    }
  } else if (m.pduType == SNMP_PDU_REPORT) {
    received->sendHandle = cached ? cached->sendHandle : 0;
  }
  if (security.outsideWindow) {
    *code = kUsmNotInTimeWindow;
    return false;
  }
  return true;
}

bool CSnmpMpmV3::BuildReport(CSnmpEntity *listening, const V3Header &header, const V3Received &received,
                             int32_t failure, Octets *out) {
  const UsmResult &security = received.security;
  Octets contextEngineId, contextName;
  CommunityMessage request;
  int32_t code = 0;
  bool parsed = false;
  if (!(header.flags & kPrivFlag))
    parsed = DecodeScopedPdu(header.data, header.dataLength, &contextEngineId, &contextName, &request, &code);
  if (!parsed && !security.scopedPdu.empty())
    parsed = DecodeScopedPdu(security.scopedPdu.data(), security.scopedPdu.size(), &contextEngineId,
                             &contextName, &request, &code);
  if (!parsed) {
    request = CommunityMessage();
    if (!(header.flags & kPrivFlag)) {
      CountProtocolEvent(session_, kEventAsnParseErrs);
    }
  }
  // Only a request is answered with a report: a notification, an answer or a
  // report gets none, whatever its reportable flag says (a report to a
  // report could go back and forth between two engines).
  if (parsed && (request.pduType == SNMP_PDU_TRAP || request.pduType == SNMP_PDU_V1TRAP ||
                 request.pduType == SNMP_PDU_RESPONSE || request.pduType == SNMP_PDU_REPORT))
    return false;
  const ReportStatistic &statistic = Engine().reportStatistics[security.reportKind - 1];
  CommunityMessage report;
  report.version = 1;
  report.pduType = SNMP_PDU_REPORT;
  report.requestId = parsed ? request.requestId : 0;
  WireVarBind vb;
  vb.name = statistic.arcs;
  vb.value.syntax = SNMP_SYNTAX_CNTR32;
  vb.value.number = security.reportValue;
  report.varbinds.push_back(vb);
  UsmUser user;
  user.engineId = security.securityEngineId;
  user.name = security.securityName;
  if (failure == kUsmNotInTimeWindow) {
    user.level = kAuthNoPriv;
    user.authProtocol = security.authProtocol | kKeyLocalised;
    user.authKey = security.authKey;
  }
  // A report answers the message's sender: at most its msgMaxSize.
  uint32_t limit = std::min(kMaxUdpPayloadIpv4, static_cast<uint32_t>(header.msgMaxSize));
  Octets scoped;
  if (!EncodeScopedPdu(report, contextEngineId, contextName, limit, &scoped, &code)) return false;
  uint8_t flags = user.level == kAuthNoPriv ? kAuthFlag : 0;
  return usm_.GenerateResponse(header.msgId, flags, user, scoped, listening == nullptr, listening, limit, out,
                               nullptr, &code);
}

}  // namespace conduit
