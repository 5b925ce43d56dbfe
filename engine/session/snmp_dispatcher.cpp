// The dispatcher and the SNMPv1 and SNMPv2c models: PDU objects to BER
// messages and back, trap translation between the two versions, and the
// statistics of every PDU sent and received.
#include "session/snmp_dispatcher.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>

#include "core/protocol_events.h"
#include "core/snmp_context.h"
#include "core/snmp_entity.h"
#include "core/snmp_pdu.h"
#include "core/snmp_statistics.h"
#include "core/snmp_vbl.h"
#include "session/mpm_v3.h"
#include "session/snmp_session.h"
#include "session/traffic_monitor.h"
#include "transport/snmp_endpoint.h"

namespace conduit {

namespace {

constexpr uint32_t kSnmpTrapsArcs[] = {1, 3, 6, 1, 6, 3, 1, 1, 5};

WireValue ToWire(const smiVALUE &v) {
  WireValue w;
  w.syntax = v.syntax;
  switch (v.syntax) {
    case SNMP_SYNTAX_INT:
      w.number = v.value.sNumber;
      break;
    case SNMP_SYNTAX_CNTR32:
    case SNMP_SYNTAX_GAUGE32:
    case SNMP_SYNTAX_TIMETICKS:
      w.number = v.value.uNumber;
      break;
    case SNMP_SYNTAX_CNTR64:
      w.number = static_cast<int64_t>((uint64_t{v.value.hNumber.hipart} << 32) | v.value.hNumber.lopart);
      break;
    case SNMP_SYNTAX_OCTETS:
    case SNMP_SYNTAX_IPADDR:
    case SNMP_SYNTAX_OPAQUE:
    case SNMP_SYNTAX_NSAPADDR:
      if (v.value.string.ptr) w.octets.assign(v.value.string.ptr, v.value.string.ptr + v.value.string.len);
      break;
    case SNMP_SYNTAX_OID:
      if (v.value.oid.ptr) w.oid.assign(v.value.oid.ptr, v.value.oid.ptr + v.value.oid.len);
      break;
    default:
      break;
  }
  return w;
}

smiOID OidOf(std::vector<uint32_t> &arcs) {
  return smiOID{static_cast<smiUINT32>(arcs.size()), arcs.empty() ? nullptr : arcs.data()};
}

// Builds the PDU's list from the message's bindings, which it takes over.
void FillList(CommunityMessage &m, CSnmpVbl *list) {
  list->Clear();
  for (WireVarBind &b : m.varbinds) list->Append(std::make_unique<CSnmpVb>(std::move(b)));
  m.varbinds.clear();
}

// The SNMPv1 Trap-PDU fields of an SNMPv2-Trap list (RFC 3584 3.2).
bool TrapToV1(CSnmpPdu *pdu, CommunityMessage *m, int32_t *error) {
  V1TrapView view;
  if (!pdu->GetV1TrapView(&view, error)) {
    *error = kCodeVblInvalid;
    return false;
  }
  m->pduType = SNMP_PDU_V1TRAP;
  m->genericTrap = view.genericTrap;
  m->specificTrap = view.specificTrap;
  m->timeStamp = view.timeStamp;
  if (view.enterprise.len && view.enterprise.ptr) {
    m->enterprise.assign(view.enterprise.ptr, view.enterprise.ptr + view.enterprise.len);
  } else if (view.genericTrap == 6) {
    // No snmpTrapEnterprise.0: the enterprise is the trap identifier
    // without its last two arcs (x.0.specific).
    const smiOID &trap = pdu->List()->At(2)->Value().value.oid;
    m->enterprise.assign(trap.ptr, trap.ptr + (trap.len >= 2 ? trap.len - 2 : 0));
  } else {
    m->enterprise.assign(std::begin(kSnmpTrapsArcs), std::end(kSnmpTrapsArcs));
  }
  m->agentAddress.assign(pdu->AgentAddress(), pdu->AgentAddress() + 4);
  CSnmpVbl *list = pdu->List();
  m->varbinds.clear();
  for (uint32_t i = view.headerCount + 1; i <= view.lastCarriedIndex; ++i) {
    const CSnmpVb *vb = list->At(i);
    const smiOID &n = vb->Name();
    m->varbinds.push_back({std::vector<uint32_t>(n.ptr, n.ptr + n.len), ToWire(vb->Value())});
  }
  return true;
}

}  // namespace

bool PduToMessage(CSnmpPdu *pdu, const smiOCTETS &community, int32_t version, CommunityMessage *m,
                  int32_t *error) {
  m->version = version;
  if (community.ptr && community.len) m->community.assign(community.ptr, community.ptr + community.len);
  m->pduType = pdu->Type();
  m->requestId = pdu->RequestId();
  m->second = pdu->SecondValue();
  m->third = pdu->ThirdValue();
  CSnmpVbl *list = pdu->List();
  if (!list) {
    *error = kCodePduInvalid;
    return false;
  }
  m->varbinds.reserve(list->Count());
  for (uint32_t i = 1; i <= list->Count(); ++i) {
    const CSnmpVb *vb = list->At(i);
    const smiOID &n = vb->Name();
    m->varbinds.push_back({std::vector<uint32_t>(n.ptr, n.ptr + n.len), ToWire(vb->Value())});
  }
  return true;
}

// ---- SNMPv1 model ----

bool CSnmpMpmV1::EncodePduMessage(const CommunityMessage &message, uint32_t limit, std::vector<uint8_t> *out,
                                  int32_t *error) {
  return EncodeCommunityMessage(message, limit, out, error);
}

bool CSnmpMpmV1::EncodeMessage(const smiOCTETS &community, CSnmpPdu *pdu, uint32_t limit,
                               std::vector<uint8_t> *out, bool *translated, int32_t *error) {
  CommunityMessage m;
  *translated = false;
  if (pdu->Type() == SNMP_PDU_INFORM) {
    *error = kCodePduType;
    return false;
  }
  if (!pdu->List() || pdu->List()->Count() == 0) {
    *error = kCodeVblInvalid;
    return false;
  }
  if (!PduToMessage(pdu, community, 0, &m, error)) return false;
  // SnmpSetV1TrapPduData keeps a Trap-PDU's fields in the SNMPv2 form of its
  // list, so a PDU of either trap type is written from that form.
  if (pdu->Type() == SNMP_PDU_TRAP || pdu->Type() == SNMP_PDU_V1TRAP) {
    if (!TrapToV1(pdu, &m, error)) return false;
    *translated = true;
  }
  return EncodePduMessage(m, limit, out, error);
}

bool CSnmpMpmV1::DecodeMessage(const uint8_t *bytes, size_t length, CommunityMessage *message,
                               int32_t *error) {
  return DecodeCommunityMessage(bytes, length, 0, message, error);
}

// ---- SNMPv2c model ----

bool CSnmpMpmV2C::EncodeMessage(const smiOCTETS &community, CSnmpPdu *pdu, uint32_t limit,
                                std::vector<uint8_t> *out, bool *notification, int32_t *error) {
  CommunityMessage m;
  if (!PduToMessage(pdu, community, 1, &m, error)) return false;
  // SNMPv2c has no Trap-PDU: a PDU of the SNMPv1 Trap type, whose fields
  // SnmpSetV1TrapPduData keeps in the SNMPv2 form of its list, leaves as
  // the SNMPv2-Trap that list makes.
  if (pdu->Type() == SNMP_PDU_V1TRAP) m.pduType = SNMP_PDU_TRAP;
  *notification = m.pduType == SNMP_PDU_TRAP;
  return EncodeCommunityMessage(m, limit, out, error);
}

bool CSnmpMpmV2C::DecodeMessage(const uint8_t *bytes, size_t length, CommunityMessage *message,
                                int32_t *error) {
  return DecodeCommunityMessage(bytes, length, 1, message, error);
}

// ---- dispatcher ----

CSnmpDisp::CSnmpDisp(CSnmpSession *session)
    : v3_(std::make_unique<CSnmpMpmV3>(session, &counters_)), session_(session) {
  v1_.AttachSession(session);
  v2c_.AttachSession(session);
}

CSnmpDisp::~CSnmpDisp() = default;

uint32_t AnswerLimit(const CSnmpEntity &destination) {
  switch (destination.Kind()) {
    case kKindIpv4:
      return kMaxUdpPayloadIpv4;
    case kKindIpv6:
      return kMaxUdpPayloadIpv6;
    default:
      return kDefaultMessageSize;
  }
}

uint32_t CSnmpDisp::SessionLimit() const {
  return session_ && session_->MaxMessageSize() ? session_->MaxMessageSize() : kDefaultMessageSize;
}

void CSnmpDisp::Count(uint32_t number, bool sessionToo) {
  EngineStatistics().Add(number);
  if (sessionToo && session_) session_->Statistics().Add(number);
}

namespace {

// What one message of a PDU kind adds to: an snmp-group counter (none for
// kinds that group does not count), whether a session's own set counts it
// too, and the traffic counter of the kind.
struct KindCounters {
  uint32_t group;
  bool groupPerSession;
  uint32_t traffic;
};

constexpr uint32_t kNoCounter = UINT32_MAX;

KindCounters SentCounters(uint32_t type) {
  switch (type) {
    case SNMP_PDU_GET:
      return {kStatOutGetRequests, true, kStatTrafficOutGets};
    case SNMP_PDU_GETNEXT:
      return {kStatOutGetNexts, true, kStatTrafficOutGetNexts};
    case SNMP_PDU_GETBULK:
      return {kStatOutGetNexts, true, kStatTrafficOutGetBulks};
    case SNMP_PDU_SET:
      return {kStatOutSetRequests, true, kStatTrafficOutSets};
    case SNMP_PDU_RESPONSE:
      return {kStatOutGetResponses, true, kStatTrafficOutResponses};
    case SNMP_PDU_REPORT:
      return {kStatOutGetResponses, true, kStatTrafficOutReports};
    case SNMP_PDU_V1TRAP:
    case SNMP_PDU_TRAP:
      return {kStatOutTraps, true, kStatTrafficOutTraps};
    case SNMP_PDU_INFORM:
      return {kStatOutTraps, false, kStatTrafficOutInforms};
    default:
      return {kNoCounter, false, kNoCounter};
  }
}

KindCounters ReceivedCounters(uint32_t type) {
  switch (type) {
    case SNMP_PDU_GET:
      return {kStatInGetRequests, true, kStatTrafficInGets};
    case SNMP_PDU_GETNEXT:
      return {kStatInGetNexts, true, kStatTrafficInGetNexts};
    case SNMP_PDU_GETBULK:
      return {kStatInGetNexts, true, kStatTrafficInGetBulks};
    case SNMP_PDU_SET:
      return {kStatInSetRequests, true, kStatTrafficInSets};
    case SNMP_PDU_RESPONSE:
      return {kStatInGetResponses, true, kStatTrafficInResponses};
    case SNMP_PDU_REPORT:
      return {kStatInGetResponses, true, kStatTrafficInReports};
    case SNMP_PDU_V1TRAP:
      return {kStatInTraps, true, kStatTrafficInTraps};
    case SNMP_PDU_TRAP:
      return {kStatInTraps, false, kStatTrafficInTraps};
    case SNMP_PDU_INFORM:
      return {kStatInTraps, false, kStatTrafficInInforms};
    default:
      return {kNoCounter, false, kNoCounter};
  }
}

// The SNMPv1 error statuses counted going out: tooBig, noSuchName,
// badValue, genErr (readOnly is not).
constexpr int32_t kCountedOutStatus[] = {1, 2, 3, 5};
constexpr int32_t kLastCountedInStatus = 5;  // genErr

}  // namespace

void CSnmpDisp::CountKind(uint32_t traffic, uint32_t group, bool groupPerSession) {
  if (traffic != kNoCounter) Count(traffic);
  if (group != kNoCounter) Count(group, groupPerSession);
}

void CSnmpDisp::CountSent(uint32_t type, int32_t model, int32_t errorStatus) {
  const KindCounters sent = SentCounters(type);
  CountKind(sent.traffic, sent.group, sent.groupPerSession);
  if (model != 0 || type != SNMP_PDU_RESPONSE) return;
  for (uint32_t i = 0; i < std::size(kCountedOutStatus); ++i) {
    if (errorStatus != kCountedOutStatus[i]) continue;
    Count(kStatOutTooBigs + i);
    Count(kStatTrafficOutErrorStatus + i);
  }
}

void CSnmpDisp::CountReceived(uint32_t type, int32_t model, int32_t errorStatus) {
  if (model == 0 && errorStatus >= 1 && errorStatus <= kLastCountedInStatus) {
    Count(kStatInTooBigs + static_cast<uint32_t>(errorStatus - 1));
    Count(kStatTrafficInErrorStatus + static_cast<uint32_t>(errorStatus - 1));
  }
  const KindCounters received = ReceivedCounters(type);
  CountKind(received.traffic, received.group, received.groupPerSession);
}

bool CSnmpDisp::Encode(CSnmpPdu *pdu, CSnmpEntity *source, CSnmpEntity *destination, CSnmpContext *context,
                       OutgoingMessage *out, int32_t *error) {
  *error = 0;
  *out = OutgoingMessage{};
  if (CMonitorList::Active()) out->monitor.emplace();
  uint32_t version = destination->ProtocolVersion();
  int32_t model = version == 2 ? 1 : version == 3 ? 3 : 0;
  if (model == 3) return EncodeV3(pdu, source, destination, context, out, error);
  uint32_t type = pdu->Type();
  bool encoded = true;
  if (type >= SNMP_PDU_GET && type <= SNMP_PDU_REPORT) {
    if (type != SNMP_PDU_RESPONSE && type != SNMP_PDU_REPORT) out->sendHandle = counters_.NextSendHandle();
    static const smiOCTETS kEmpty{0, nullptr};
    const smiOCTETS &community = context ? context->Name() : kEmpty;
    uint32_t limit =
        type == SNMP_PDU_RESPONSE || type == SNMP_PDU_REPORT ? AnswerLimit(*destination) : SessionLimit();
    encoded = model == 0 ? v1_.EncodeMessage(community, pdu, limit, &out->bytes, &out->notification, error)
                         : v2c_.EncodeMessage(community, pdu, limit, &out->bytes, &out->notification, error);
  }
  if (encoded && *error == 0) CountSent(type, model, pdu->SecondValue());
  uint32_t normalised = model == 1 ? 2 : model == 3 ? 3 : 1;
  destination->SetProtocolVersion(normalised);
  if (source) source->SetProtocolVersion(normalised);
  return encoded && *error == 0;
}

bool CSnmpDisp::FillPdu(CommunityMessage &m, CSnmpPdu *pdu, int32_t *error) {
  Ref<CSnmpVbl> list = Ref<CSnmpVbl>::Retain(pdu->List());
  if (!list) {
    list = MakeRef<CSnmpVbl>(session_);
    pdu->AttachList(list.get());
  }
  FillList(m, list.get());
  if (m.pduType == SNMP_PDU_V1TRAP) {
    if (!pdu->Init(SNMP_PDU_TRAP, 0, 0, 0, list.get(), error)) return false;
    smiOID enterprise = OidOf(m.enterprise);
    smiOCTETS agent{static_cast<smiUINT32>(m.agentAddress.size()),
                    m.agentAddress.empty() ? nullptr : m.agentAddress.data()};
    if (!pdu->SetV1TrapData(&enterprise, &agent, m.genericTrap, m.specificTrap, m.timeStamp, error))
      return false;
    pdu->SetTranslatedMark(1);
    return true;
  }
  if (!pdu->Init(m.pduType, m.requestId, m.second, m.third, list.get(), error)) return false;
  // A received PDU keeps the identifier it came with, 0 included: its answer
  // must carry it back.
  pdu->SetRequestId(m.requestId);
  return true;
}

bool CSnmpDisp::Decode(CSnmpEntity *listening, const ReceivedDatagram &datagram, CSnmpEntity *source,
                       CSnmpEntity *destination, CSnmpContext *context, bool answering, CSnmpPdu *pdu,
                       ReceivedFollowUps *followUps, int32_t *error, MonitorRecord *monitor) {
  const uint8_t *bytes = datagram.bytes;
  size_t length = datagram.length;
  *error = 0;
  *followUps = ReceivedFollowUps{};
  if (session_) session_->CountEvent(1);
  int32_t version = 0;
  size_t header = 0;
  if (!ReadMessageVersion(bytes, length, &version, &header, error)) {
    CountProtocolEvent(session_, kEventAsnParseErrs);
    *error = kCodeMalformed;
    return false;
  }
  if (version == 3)
    return DecodeV3(listening, datagram, source, destination, context, answering, pdu, followUps, error,
                    monitor);
  if (version != 0 && version != 1) {
    Count(kStatInBadVersions, false);
    if (session_) session_->CountEvent(5);
    *error = kCodeNoModel;
    return false;
  }
  CommunityMessage m;
  bool ok = version == 0 ? v1_.DecodeMessage(bytes, length, &m, error)
                         : v2c_.DecodeMessage(bytes, length, &m, error);
  if (ok && *error == kCodeV1Trap) *error = 0;
  if (ok) ok = FillPdu(m, pdu, error);
  if (!ok) {
    if (version == 0) *error = kCodeOther;
    CountProtocolEvent(session_, kEventAsnParseErrs);
    return false;
  }
  // An answer ends the retransmission of the request it matches: only a
  // Response or a Report is one (a Trap or a request with the same
  // identifier left the request without its answer).
  if ((m.pduType == SNMP_PDU_RESPONSE || m.pduType == SNMP_PDU_REPORT) && m.requestId != 0) {
    followUps->endsRequest = true;
    followUps->requestId = m.requestId;
  }
  followUps->response = m.pduType == SNMP_PDU_RESPONSE;
  followUps->community = m.community;
  CountReceived(m.pduType, version, m.second);
  // SNMPv1 has no InformRequest: one in a version-1 message is not
  // acknowledged (no such Response exists in that version).
  followUps->acknowledgeInform = m.pduType == SNMP_PDU_INFORM && version != 0;
  uint32_t normalised = version == 1 ? 2 : 1;
  followUps->protocolVersion = normalised;
  source->SetProtocolVersion(normalised);
  destination->SetProtocolVersion(normalised);
  if (context) {
    smiOCTETS community{static_cast<smiUINT32>(m.community.size()),
                        m.community.empty() ? nullptr : m.community.data()};
    int32_t code = 0;
    (void)context->SetName(&community, &code);
  }
  return true;
}

}  // namespace conduit
