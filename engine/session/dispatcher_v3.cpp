// The dispatcher's SNMPv3 roads: PDUs to the v3 model and back, the state
// that answers need, the context a received message fills, and the reports
// that go back to the sender of a message refused by its security checks.
#include "core/protocol_events.h"
#include "core/snmp_context.h"
#include "core/snmp_entity.h"
#include "core/snmp_pdu.h"
#include "core/snmp_statistics.h"
#include "session/mpm_v3.h"
#include "session/snmp_dispatcher.h"
#include "session/snmp_session.h"
#include "transport/snmp_endpoint.h"

namespace conduit {

namespace {

smiOCTETS View(const Octets &o) {
  return smiOCTETS{static_cast<smiUINT32>(o.size()), o.empty() ? nullptr : const_cast<uint8_t *>(o.data())};
}

// The context of a received message: its user, level, keys and context.
void FillContext(CSnmpContext *context, const V3Received &r) {
  if (context == nullptr) return;
  const UsmResult &s = r.security;
  ContextParameters numbers;
  numbers.securityModel = r.securityModel;
  numbers.firstCompanionLevel = r.level;
  numbers.secondCompanionLevel = r.level;
  numbers.securityLevel = r.level;
  // The user's own protocols and keys, so that the context compares equal
  // to the credentials the application gave for that user (none under the
  // transport security model: the connection, not a key, secured it).
  numbers.authProtocol = r.level >= kAuthNoPriv ? s.userAuthProtocol : kAuthNone;
  numbers.privProtocol = r.level == kAuthPriv ? s.userPrivProtocol : kPrivNone;
  smiOCTETS name = View(r.contextName), contextEngineId = View(r.contextEngineId);
  smiOCTETS securityName = View(s.securityName), securityEngineId = View(s.securityEngineId);
  smiOCTETS authKey = r.level >= kAuthNoPriv ? View(s.userAuthKey) : smiOCTETS{0, nullptr};
  smiOCTETS privKey = r.level == kAuthPriv ? View(s.userPrivKey) : smiOCTETS{0, nullptr};
  int32_t code = 0;
  (void)context->SetParameters(&name, &contextEngineId, &securityName, &securityEngineId, numbers, &authKey,
                               &privKey, &code);
}

}  // namespace

bool CSnmpDisp::EncodeV3(CSnmpPdu *pdu, CSnmpEntity *source, CSnmpEntity *destination, CSnmpContext *context,
                         OutgoingMessage *message, int32_t *error) {
  uint32_t type = pdu->Type();
  Octets out;
  bool ok = false;
  MonitorRecord *monitor = message->monitor ? &*message->monitor : nullptr;
  if (type == SNMP_PDU_RESPONSE || type == SNMP_PDU_REPORT) {
    CSnmpEntity *listening = source != nullptr && source->Listens() ? source : nullptr;
    ok = v3_->PrepareResponseMessage(listening, destination->v3State.get(), pdu, AnswerLimit(*destination),
                                     &out, error, monitor);
  } else if (type >= SNMP_PDU_GET && type <= SNMP_PDU_TRAP) {
    message->sendHandle = counters_.NextSendHandle();
    message->messageId = NextMessageId();
    ok = v3_->PrepareOutgoingMessage(pdu, context, destination, message->messageId, message->sendHandle,
                                     &message->v3State, &out, error, monitor);
    message->notification = ok && type == SNMP_PDU_TRAP;
  } else {
    return true;  // nothing to encode
  }
  if (ok) {
    CountSent(type, 3, pdu->SecondValue());
    message->bytes = std::move(out);
  }
  destination->SetProtocolVersion(3);
  if (source != nullptr) source->SetProtocolVersion(3);
  return ok && *error == 0;
}

bool CSnmpDisp::DecodeV3(CSnmpEntity *listening, const ReceivedDatagram &datagram, CSnmpEntity *source,
                         CSnmpEntity *destination, CSnmpContext *context, bool answering, CSnmpPdu *pdu,
                         ReceivedFollowUps *followUps, int32_t *error, MonitorRecord *monitor) {
  V3Received r;
  const std::string *securityName = datagram.securityName ? &*datagram.securityName : nullptr;
  if (!v3_->PrepareDataElements(listening, source, datagram.bytes, datagram.length, answering, securityName,
                                &r, error, monitor)) {
    if (!r.report.empty() && session_ != nullptr && source != nullptr) {
      source->SetProtocolVersion(3);
      CountSent(SNMP_PDU_REPORT, 3, 0);
      followUps->report = std::move(r.report);
    }
    // A message from outside the time window was read before it was
    // refused: the application is told its request identifier.
    if (*error == kUsmNotInTimeWindow) {
      int32_t ignored = 0;
      (void)FillPdu(r.message, pdu, &ignored);
    }
    return false;
  }
  if (!FillPdu(r.message, pdu, error)) {
    CountProtocolEvent(session_, kEventAsnParseErrs);
    return false;
  }
  CountReceived(r.message.pduType, 3, r.message.second);
  followUps->acknowledgeInform = r.inform;
  if (r.state && (listening != nullptr || answering || r.inform)) source->v3State = r.state;
  source->SetProtocolVersion(3);
  destination->SetProtocolVersion(3);
  FillContext(context, r);
  // An answer ends the retransmission of the request it matches.
  if (r.matched) {
    followUps->endsRequest = true;
    followUps->requestId = r.cachedRequestId;
  } else {
    followUps->requestId = r.message.requestId;
  }
  // A Report answers a request as a Response does: one that matches no
  // waiting request (its request answered, or being retried right now) is
  // no answer for the application either.
  followUps->response = r.message.pduType == SNMP_PDU_RESPONSE || r.message.pduType == SNMP_PDU_REPORT;
  followUps->v3 = true;
  followUps->protocolVersion = 3;
  return true;
}

}  // namespace conduit
