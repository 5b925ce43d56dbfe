// The SNMPv3 message-processing model: outgoing requests, notifications,
// responses and reports, and the processing of received messages.
#include "session/mpm_v3.h"

#include <algorithm>
#include <cstring>

#include "core/engine_state.h"
#include "core/monitor_record.h"
#include "core/snmp_context.h"
#include "core/snmp_entity.h"
#include "core/snmp_pdu.h"
#include "core/snmp_statistics.h"
#include "security/v3_ber.h"
#include "session/pending_request.h"
#include "session/request_timer.h"
#include "session/snmp_dispatcher.h"
#include "session/snmp_session.h"
#include "session/snmp_timer.h"
#include "transport/snmp_endpoint.h"

namespace conduit {

namespace {

using v3ber::PutLength;
using v3ber::PutTlv;
using v3ber::Reader;
using v3ber::ReadInt;
using v3ber::ReadTlv;

Octets ToOctets(const smiOCTETS &o) {
  return o.ptr != nullptr && o.len != 0 ? Octets(o.ptr, o.ptr + o.len) : Octets();
}

uint8_t FlagsForLevel(uint32_t level) {
  return level == kAuthPriv ? 3 : level == kAuthNoPriv ? 1 : 0;
}

bool IsConfirmed(uint32_t type) {
  return type == SNMP_PDU_GET || type == SNMP_PDU_GETNEXT || type == SNMP_PDU_GETBULK ||
         type == SNMP_PDU_SET || type == SNMP_PDU_INFORM;
}

}  // namespace

bool EncodeScopedPdu(const CommunityMessage &pdu, const Octets &contextEngineId, const Octets &contextName,
                     uint32_t maxSize, Octets *out, int32_t *code) {
  std::vector<uint8_t> encodedPdu;
  if (!EncodePdu(pdu, 1, maxSize, &encodedPdu, code)) return false;
  Octets content;
  PutTlv(content, 0x04, contextEngineId);
  PutTlv(content, 0x04, contextName);
  content.insert(content.end(), encodedPdu.begin(), encodedPdu.end());
  out->clear();
  PutTlv(*out, 0x30, content);
  if (out->size() >= maxSize) {
    out->clear();
    *code = kCodeTooBig;
    return false;
  }
  return true;
}

bool DecodeScopedPdu(const uint8_t *bytes, size_t length, Octets *contextEngineId, Octets *contextName,
                     CommunityMessage *pdu, int32_t *code) {
  *code = kCodeMalformed;
  if (bytes == nullptr || length == 0) return false;
  Reader data{bytes, bytes + length};
  Reader scoped = data;
  if (data.p[0] == 0x30) {
    Reader inner{};
    if (!ReadTlv(data, 0x30, &inner)) return false;
    scoped = inner;
  }
  Reader engine{}, name{}, body{};
  if (!ReadTlv(scoped, 0x04, &engine) || !ReadTlv(scoped, 0x04, &name) || scoped.Left() < 2) return false;
  const uint8_t *pduStart = scoped.p;
  if (!ReadTlv(scoped, scoped.p[0], &body)) return false;
  // Up to 8 bytes of cipher padding may follow the PDU.
  if (static_cast<size_t>(bytes + length - body.end) > 8) return false;
  contextEngineId->assign(engine.p, engine.end);
  contextName->assign(name.p, name.end);
  // The PDU itself follows the rules of SNMPv2c.
  if (!DecodePdu(pduStart, static_cast<size_t>(body.end - pduStart), 1, pdu, code)) {
    if (*code == 0) *code = kCodeMalformed;
    return false;
  }
  *code = 0;
  return true;
}

bool ParseV3Header(const uint8_t *bytes, size_t length, V3Header *h, int32_t *code) {
  *code = kCodeMalformed;
  Reader r{bytes, bytes + length};
  Reader msg{}, header{}, flags{}, sec{};
  if (bytes == nullptr || !ReadTlv(r, 0x30, &msg)) return false;
  if (msg.Left() < 3 || msg.p[0] != 0x02 || msg.p[1] != 0x01 || msg.p[2] != 0x03) return false;
  msg.p += 3;
  if (!ReadTlv(msg, 0x30, &header) || !ReadInt(header, &h->msgId) || !ReadInt(header, &h->msgMaxSize) ||
      !ReadTlv(header, 0x04, &flags) || flags.Left() != 1 || !ReadInt(header, &h->securityModel))
    return false;
  h->flags = flags.p[0];
  if (!ReadTlv(msg, 0x04, &sec)) return false;
  h->secParams = sec.p;
  h->secParamsLength = sec.Left();
  h->element = msg.p;
  if ((h->flags & kPrivFlag) && h->securityModel != static_cast<int32_t>(kTsmModel)) {
    Reader cipher{};
    if (!ReadTlv(msg, 0x04, &cipher)) return false;
    h->elementLength = static_cast<size_t>(cipher.end - h->element);
    h->data = cipher.p;
    h->dataLength = cipher.Left();
  } else {
    const uint8_t *start = msg.p;
    Reader scoped{};
    if (!ReadTlv(msg, 0x30, &scoped)) return false;
    h->data = start;
    h->dataLength = static_cast<size_t>(scoped.end - start);
    h->elementLength = h->dataLength;
  }
  *code = 0;
  return true;
}

CSnmpMpmV3::CSnmpMpmV3(CSnmpSession *session, SessionCounters *counters)
    : session_(session), usm_(session, counters) {}

bool CSnmpMpmV3::PrepareOutgoingMessage(CSnmpPdu *pdu, CSnmpContext *context, CSnmpEntity *destination,
                                        int32_t msgId, int32_t sendHandle,
                                        std::shared_ptr<CStateReference> *state, Octets *out, int32_t *code,
                                        MonitorRecord *monitor) {
  *code = 0;
  ContextParameters numbers;
  UsmUser user;
  Octets contextEngineId, contextName;
  if (context != nullptr) {
    numbers = context->Numbers();
    user.engineId = ToOctets(context->SecurityEngineId());
    user.name = ToOctets(context->SecurityName());
    user.authKey = ToOctets(context->AuthKey());
    user.privKey = ToOctets(context->PrivKey());
    contextEngineId = ToOctets(context->ContextEngineId());
    contextName = ToOctets(context->Name());
  }
  uint32_t model = numbers.securityModel == 0 ? kUsmModel : numbers.securityModel;
  // The transport security model runs only inside a TLS or DTLS connection.
  bool tsm = model == kTsmModel && destination != nullptr &&
             (destination->TransportDomain() == kDomainTls || destination->TransportDomain() == kDomainDtls);
  if (model != kUsmModel && !tsm) {
    *code = kUsmUnknownModel;
    return false;
  }
  user.level = numbers.securityLevel >= 1 && numbers.securityLevel <= 3 ? numbers.securityLevel
               : tsm                                                    ? kAuthPriv
                                                                        : kNoAuthNoPriv;
  user.authProtocol = numbers.authProtocol;
  user.privProtocol = numbers.privProtocol;
  if (contextEngineId.empty()) contextEngineId = user.engineId;
  CommunityMessage m;
  static const smiOCTETS kNone{0, nullptr};
  if (!PduToMessage(pdu, kNone, 1, &m, code)) return false;
  uint32_t limit =
      session_ != nullptr && session_->MaxMessageSize() ? session_->MaxMessageSize() : kDefaultMessageSize;
  Octets scoped;
  if (!EncodeScopedPdu(m, contextEngineId, contextName, limit, &scoped, code)) return false;
  uint8_t flags = FlagsForLevel(user.level);
  if (IsConfirmed(pdu->Type())) flags |= kReportableFlag;
  if (tsm) {
    if (!BuildWholeMessage(msgId, flags, kTsmModel, Octets{}, scoped, limit, out, code)) return false;
  } else {
    UsmDiagnostics diagnostics;
    if (!usm_.GenerateRequest(msgId, flags, user, scoped, pdu->Type(), out,
                              monitor != nullptr ? &diagnostics : nullptr, code))
      return false;
    if (monitor != nullptr) NoteSecurityView(diagnostics, user, monitor);
  }
  if (monitor != nullptr) NoteMessageParts(out->data(), out->size(), monitor);
  auto s = std::make_shared<CStateReference>();
  if (pdu->Type() != SNMP_PDU_TRAP) {
    s->msgId = msgId;
    s->requestId = pdu->RequestId();
    s->msgMaxSize = kMsgMaxSize;
    s->contextEngineId = contextEngineId;
    s->contextName = contextName;
    s->securityEngineId = user.engineId;
    s->securityName = user.name;
    s->level = user.level;
    s->securityModel = model;
    s->authProtocol = user.authProtocol;
    s->privProtocol = user.privProtocol;
    s->authKey = user.authKey;
    s->privKey = user.privKey;
    s->sendHandle = sendHandle;
  }
  *state = std::move(s);
  return true;
}

bool CSnmpMpmV3::PrepareResponseMessage(CSnmpEntity *listening, const CStateReference *state, CSnmpPdu *pdu,
                                        uint32_t answerLimit, Octets *out, int32_t *code,
                                        MonitorRecord *monitor) {
  *code = 0;
  if (state == nullptr || state->secState == nullptr) {
    *code = kCodeMalformed;
    return false;
  }
  const CSecStateReference &sec = *state->secState;
  UsmUser user;
  user.engineId = sec.securityEngineId;
  user.name = sec.securityName;
  user.level = static_cast<uint32_t>(sec.level);
  user.authProtocol = sec.authProtocol;
  user.privProtocol = sec.privProtocol;
  if (user.level >= kAuthNoPriv) user.authKey = sec.authKey;
  if (user.level == kAuthPriv) user.privKey = sec.privKey;
  CommunityMessage m;
  static const smiOCTETS kNone{0, nullptr};
  if (!PduToMessage(pdu, kNone, 1, &m, code)) return false;
  // An answer goes as large as the transport and the requester allow.
  uint32_t limit = state->msgMaxSize != 0 ? std::min(answerLimit, state->msgMaxSize) : answerLimit;
  Octets scoped;
  if (!EncodeScopedPdu(m, state->contextEngineId, state->contextName, limit, &scoped, code)) return false;
  // Under the transport security model the connection secures the answer:
  // no security parameters, the scoped PDU as it is.
  if (state->securityModel == kTsmModel) {
    if (!BuildWholeMessage(state->msgId, FlagsForLevel(user.level), kTsmModel, Octets{}, scoped, limit, out,
                           code))
      return false;
  } else {
    UsmDiagnostics diagnostics;
    if (!usm_.GenerateResponse(state->msgId, FlagsForLevel(user.level), user, scoped, listening == nullptr,
                               listening, limit, out, monitor != nullptr ? &diagnostics : nullptr, code))
      return false;
    if (monitor != nullptr) NoteSecurityView(diagnostics, user, monitor);
  }
  if (monitor != nullptr) NoteMessageParts(out->data(), out->size(), monitor);
  return true;
}

void NoteSecurityView(const UsmDiagnostics &d, const UsmUser &user, MonitorRecord *record) {
  NoteSecurityView(d, record);
  // The privacy key as the message was enciphered with it.
  if (user.level != kAuthPriv) return;
  int32_t code = 0;
  if (user.privProtocol & kKeyLocalised)
    record->localizedPrivKey = user.privKey;
  else if (!LocaliseKey(user.authProtocol & ~kKeyLocalised, user.privKey, user.engineId,
                        &record->localizedPrivKey, &code))
    record->localizedPrivKey.clear();
}

void NoteSecurityView(const UsmDiagnostics &d, MonitorRecord *record) {
  MonitorRecord &r = *record;
  // The plaintext is kept only when the message carried it encrypted; the
  // plain scoped PDU of another message is one of its parts.
  if (!d.plaintext.empty()) r.decryptedPdu = d.plaintext;
  r.authPrivError = static_cast<uint32_t>(d.error);
  r.localEngineBoots = d.estimatedBoots;
  r.localEngineTime = d.estimatedTime;
  r.remoteEngineBoots = d.messageBoots;
  r.remoteEngineTime = d.messageTime;
  r.localizedAuthKey = d.localisedAuthKey;
}

void NoteMessageParts(const V3Header &header, const uint8_t *bytes, MonitorRecord *record) {
  if (record->messageId == 0) record->messageId = static_cast<uint32_t>(header.msgId);
  bool encrypted = (header.flags & kPrivFlag) && header.securityModel != static_cast<int32_t>(kTsmModel);
  if (encrypted && record->encryptedPdu.empty()) {
    record->encryptedPdu.assign(header.element, header.element + header.elementLength);
  } else if (!encrypted && record->decryptedPdu.empty()) {
    record->decryptedPdu.assign(header.element, header.element + header.elementLength);
    record->decryptedPduOffset = static_cast<uint32_t>(header.element - bytes);
  }
}

void NoteMessageParts(const uint8_t *bytes, size_t length, MonitorRecord *record) {
  V3Header header;
  int32_t code = 0;
  if (bytes != nullptr && length != 0 && ParseV3Header(bytes, length, &header, &code))
    NoteMessageParts(header, bytes, record);
}

}  // namespace conduit
