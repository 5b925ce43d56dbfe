// The road of a message through a session: encoding and sending with a
// pending request for retransmission and time-out; receiving, matching,
// queueing and announcing; and taking queued messages.
#include <cstring>
#include <iterator>
#include <optional>

#include "core/engine_state.h"
#include "core/protocol_events.h"
#include "core/snmp_context.h"
#include "core/snmp_entity.h"
#include "core/snmp_pdu.h"
#include "core/snmp_vbl.h"
#include "platform/clock.h"
#include "session/request_timer.h"
#include "session/snmp_dispatcher.h"
#include "session/snmp_session.h"
#include "session/snmp_timer.h"
#include "session/traffic_monitor.h"
#include "transport/sock_error.h"

namespace conduit {

namespace {

bool IsTrackedType(uint32_t type) {
  return type != SNMP_PDU_RESPONSE && type != SNMP_PDU_V1TRAP && type != SNMP_PDU_TRAP &&
         type != SNMP_PDU_REPORT;
}

// Tells the traffic monitor about a pending request's message once more.
void MonitorPending(CSnmpSession *session, PendingRequest *request, uint32_t direction) {
  MonitorRecord record = request->monitor.value_or(MonitorRecord{});
  if (record.messageId == 0) record.messageId = request->messageId;
  MonitoredMessage m;
  m.session = session;
  m.pdu = request->pdu.get();
  m.source = request->source.get();
  m.destination = request->destination.get();
  m.context = request->context.get();
  m.record = &record;
  m.bytes = request->message.data();
  m.length = request->message.size();
  m.retransmission = direction == kMonitorRetransmitted;
  m.direction = direction;
  MonitorSessionMessage(m);
}

}  // namespace

namespace {

// Sessions whose messages this thread is delivering now: closing such a
// session from its own callback must not wait for this thread's reference.
thread_local std::vector<const CSnmpSession *> tlDelivering;

struct DeliveryScope {
  explicit DeliveryScope(const CSnmpSession *s) { tlDelivering.push_back(s); }
  ~DeliveryScope() { tlDelivering.pop_back(); }
};

}  // namespace

size_t MessageFootprint(const CDataCarrier &carrier) {
  size_t bytes = 2 * sizeof(CSnmpEntity) + sizeof(CSnmpContext) + sizeof(CSnmpPdu);
  if (carrier.context) bytes += carrier.context->Name().len;
  if (carrier.pdu && carrier.pdu->List()) bytes += carrier.pdu->List()->Footprint();
  return bytes;
}

void CSnmpSession::HoldForCallback() {
  AddRef();
  tlDelivering.push_back(this);
}

void CSnmpSession::ReleaseAfterCallback() {
  for (auto it = tlDelivering.rbegin(); it != tlDelivering.rend(); ++it) {
    if (*it == this) {
      tlDelivering.erase(std::next(it).base());
      break;
    }
  }
  Release();  // may be the last reference: the session goes here
}

int32_t ReferencesHeldByThisThread(const CSnmpSession *session) {
  int32_t n = 0;
  for (const CSnmpSession *s : tlDelivering)
    if (s == session) ++n;
  return n;
}

void CSnmpSession::CountEvent(int kind) {
  (void)CountProtocolEvent(this, kind);
}

size_t CSnmpSession::QueuedCount() {
  std::lock_guard<std::mutex> g(queueLock_);
  return queue_.size();
}

// ---- sending ----

bool CSnmpSession::SendDatagram(CSnmpEntity *source, CSnmpEntity *destination, CSnmpPdu *pdu,
                                const uint8_t *message, uint32_t length, uint32_t port, uint32_t requestId,
                                int32_t *code, CSnmpEndpoint *replyVia) {
  CSnmpEndpoint *ep = nullptr;
  switch (destination->Kind()) {
    case kKindIpv4:
      ep = Endpoint(InterfaceKind::kIpv4);
      break;
    case kKindIpv6:
      ep = Endpoint(InterfaceKind::kIpv6);
      break;
    case kKindIpx:
      ep = Endpoint(InterfaceKind::kIpx);
      break;
    default:
      *code = SNMPAPI_TL_NOT_SUPPORTED;
      return false;
  }
  std::shared_ptr<CSnmpEndpoint> listening = source ? ListeningEndpoint(*source) : nullptr;
  if (listening)
    ep = listening.get();
  else if (replyVia != nullptr)
    ep = replyVia;
  const char *address = destination->DestinationText();
  if (!ep || *address == '\0') return true;
  EngineStatistics().Add(kStatOutPkts);
  EngineStatistics().Add(kStatOutMessageCount);
  EngineStatistics().Add(kStatOutOctets, length);
  statistics_.Add(kStatOutPkts);
  statistics_.Add(kStatOutMessageCount);
  statistics_.Add(kStatOutOctets, length);
  if (pdu && pdu->List()) {
    EngineStatistics().Add(kStatOutVarBinds, pdu->List()->Count());
    statistics_.Add(kStatOutVarBinds, pdu->List()->Count());
  }
  if (ep->Send(message, length, address, destination->DestinationAddress(), port, requestId) != 1) {
    *code = SNMPAPI_TL_RESOURCE_ERROR;
    return false;
  }
  return true;
}

bool CSnmpSession::SendPdu(CSnmpEntity *source, CSnmpEntity *destination, CSnmpContext *context,
                           CSnmpPdu *pdu, int32_t *code, bool informAck, CSnmpEndpoint *replyVia) {
  *code = 0;
  // The session stays for the whole send, also when a callback that the
  // send sets off closes it; the caller holds a reference already.
  Ref<CSnmpSession> self = Ref<CSnmpSession>::Retain(this);
  OutgoingMessage out;
  if (!dispatcher_->Encode(pdu, source, destination, context, &out, code)) {
    if (*code == 0) *code = SNMPAPI_OTHER_ERROR;
    return false;
  }
  const std::vector<uint8_t> &message = out.bytes;
  bool notification = out.notification;
  if (message.empty()) return true;
  // The monitor's entry takes its place before the datagram leaves (an
  // answer may be recorded on the I/O thread as soon as it has); the entry is
  // completed and its owner told when the send is over.
  MonitorReservation monitorEntry;
  if (out.monitor) {
    MonitoredMessage m;
    m.session = this;
    m.pdu = pdu;
    m.source = source;
    m.destination = destination;
    m.context = context;
    m.record = &*out.monitor;
    m.bytes = message.data();
    m.length = message.size();
    // An SNMPv2-Trap to an SNMPv1 destination left as a Trap-PDU.
    m.v1Trap = notification && destination->ProtocolVersion() == 1;
    m.direction = kMonitorSent;
    monitorEntry = ReserveSessionMessage(m);
  }
  uint32_t length = static_cast<uint32_t>(message.size());
  uint32_t port = destination->Port() ? destination->Port() : kAgentPort;
  bool connection = destination->TransportDomain() != kDomainUdp;
  uint32_t requestId = static_cast<uint32_t>(pdu->RequestId());
  auto sendOnce = [&](uint32_t to, uint32_t id) {
    if (!connection)
      return SendDatagram(source, destination, pdu, message.data(), length, to, id, code, replyVia);
    bool pending = false;
    std::pair<std::string, uint32_t> local;
    if (SendOverConnection(source, destination, message.data(), length, id, &pending,
                           monitorEntry.Empty() ? nullptr : &local)) {
      if (!local.first.empty()) monitorEntry.SetStreamSource(std::move(local.first), local.second);
      return true;
    }
    *code = SNMPAPI_OTHER_ERROR;
    return false;
  };
  // Notifications to the standard agent port go to the notification port.
  if (notification) return sendOnce(port == kAgentPort ? kNotificationPort : port, 0);
  if (informAck || !IsTrackedType(pdu->Type())) return sendOnce(port, 0);
  bool retransmit = Engine().retransmitMode == SNMPAPI_ON;
  // Without retransmission an SNMPv3 request is still kept (silently, for
  // the v3 hold time): its answer can only be matched with the state kept.
  std::shared_ptr<CStateReference> v3State =
      destination->ProtocolVersion() == 3 ? std::move(out.v3State) : nullptr;
  if (!retransmit && !v3State) {
    // Kept in mind all the same: retransmission may be switched on before
    // the answer comes, which must then still reach the application.
    RememberUntracked(pdu->RequestId());
    return sendOnce(port, requestId);
  }
  PendingRequestPtr request(new PendingRequest());
  request->ownEndpoint = source && source->Listens();
  request->source = Ref<CSnmpEntity>::Retain(source);
  request->destination = Ref<CSnmpEntity>::Retain(destination);
  request->context = Ref<CSnmpContext>::Retain(context);
  request->pdu = Ref<CSnmpPdu>::Retain(pdu);
  const char *address = destination->DestinationText();
  request->address.assign(address, strnlen(address, 127));
  request->addressKind = destination->Kind();
  request->port = static_cast<uint16_t>(port);
  request->domain = destination->TransportDomain();
  request->message = message;
  request->sendHandle = out.sendHandle;
  request->requestId = pdu->RequestId();
  if (destination->ProtocolVersion() == 3) {
    // Answers to SNMPv3 requests are matched by message identifier.
    request->messageId = static_cast<uint32_t>(out.messageId);
    request->v3State = std::move(v3State);
  }
  // Its retransmissions and its time-out show what its first sending showed
  // (a copy while the first sending's entry still reads it).
  if (monitorEntry.Empty())
    request->monitor = std::move(out.monitor);
  else
    request->monitor = out.monitor;
  if (retransmit) {
    request->retriesLeft = static_cast<int32_t>(destination->retry);
    request->timeout = static_cast<int32_t>(destination->timeout);
  } else {
    request->retriesLeft = 0;
    request->timeout = static_cast<int32_t>(Engine().v3HoldTime.load());
    request->silent = true;
  }
  request->stage = request->retriesLeft < 1 ? 1 : 2;
  if (request->retriesLeft < 1) request->retriesLeft = 0;
  // Scheduled before it is sent: a transport failure reported at once (a
  // refused connection) must find the request to end it.
  int32_t timeout = request->timeout;
  bool owned = ScheduleRequest(this, std::move(request), pdu->RequestId(), static_cast<uint32_t>(timeout));
  if (!owned) {
    // Without the timer thread (it could not be started: the process ran
    // out of descriptors) nothing would retransmit the request or report its
    // time-out; it is refused rather than sent and forgotten.
    if (!EngineTimer()) {
      *code = SNMPAPI_TL_RESOURCE_ERROR;
      return false;
    }
    RememberUntracked(pdu->RequestId());
  }
  if (!sendOnce(port, requestId)) {
    if (owned) TakePendingRequest(static_cast<int32_t>(requestId), false, nullptr, 1);
    return false;
  }
  return true;
}

void CSnmpSession::TakePendingRequest(int32_t requestId, bool recordActuals, CSnmpPdu *pdu, int mode) {
  (void)mode;
  PendingRequestPtr request = CancelRequest(requestId, this);
  if (!request) return;
  if (recordActuals && request->destination) {
    CSnmpEntity *d = request->destination.get();
    uint32_t actual = d->retry - static_cast<uint32_t>(request->retriesLeft);
    d->actualRetry = actual;
    d->actualTimeout = d->timeout * actual;
  }
  if (pdu) pdu->SetRequestId(request->requestId);
}

bool CSnmpSession::SendPending(const PendingRequest &request) {
  CSnmpEntity *source = request.source.get();
  if (request.domain != kDomainUdp) {
    bool pending = false;
    return SendOverConnection(source, request.destination.get(), request.message.data(),
                              static_cast<uint32_t>(request.message.size()),
                              static_cast<uint32_t>(request.requestId), &pending);
  }
  std::shared_ptr<CSnmpEndpoint> listening =
      request.ownEndpoint && source ? ListeningEndpoint(*source) : nullptr;
  CSnmpEndpoint *ep = listening ? listening.get()
                                : Endpoint(request.addressKind == kKindIpv6  ? InterfaceKind::kIpv6
                                           : request.addressKind == kKindIpx ? InterfaceKind::kIpx
                                                                             : InterfaceKind::kIpv4);
  if (!ep) return false;
  EngineStatistics().Add(kStatOutPkts);
  EngineStatistics().Add(kStatOutMessageCount);
  EngineStatistics().Add(kStatOutOctets, request.message.size());
  return ep->Send(request.message.data(), static_cast<uint32_t>(request.message.size()),
                  request.address.c_str(), request.port, static_cast<uint32_t>(request.requestId)) == 1;
}

void CSnmpSession::OnTimer(PendingRequestPtr request) {
  DeliveryScope scope(this);  // the timer thread's reference
  if (!request) {
    // Housekeeping: listening endpoints drop connections idle for 10 minutes.
    ForEachEntity([](CSnmpEntity *e) {
      if (std::shared_ptr<CSnmpEndpoint> ep = ListeningEndpoint(*e)) ep->DropIdleConnections(600);
    });
    ScheduleHousekeeping();
    return;
  }
  if (request->stage == 1) {
    int32_t id = request->requestId;
    bool silent = request->silent;
    if (!silent) MonitorPending(this, request.get(), kMonitorGivenUp);
    // A connection that left a request unanswered may hold half a message
    // that never completes; the next request starts on a fresh one.
    if (request->domain != kDomainUdp) {
      std::string identity = request->destination ? ConnectionIdentity(*request->destination) : std::string();
      DropConnection(request->address, request->port, request->domain, &identity);
    }
    request.reset();
    if (!silent) Notify(SNMPAPI_TL_TIMEOUT, id);
    return;
  }
  if (--request->retriesLeft <= 0) {
    request->retriesLeft = 0;
    request->stage = 1;
  }
  // Told before the timer lock is taken: a monitor's owner runs code of its
  // own in the notification.
  MonitorPending(this, request.get(), kMonitorRetransmitted);
  // Re-armed and resent under the timer lock, so that an answer arriving
  // meanwhile finds the entry only once both are done.
  std::shared_ptr<CSnmpTimer> timer = EngineTimer();
  if (!timer) return;
  std::lock_guard<std::recursive_mutex> g(timer->Lock());
  // The index owns the request once it is armed again; under the timer lock
  // no answer or cancel can take it away before it is sent.
  const PendingRequest &resent = *request;
  if (!ScheduleRequest(this, std::move(request), resent.requestId, static_cast<uint32_t>(resent.timeout)))
    return;
  (void)SendPending(resent);
}

void CSnmpSession::OnRequestError(uint32_t error, uint32_t requestId) {
  WPARAM reason = 0;
  if (error == korinex::kxwsock6::kErrTlsPeerRefused)
    reason = SNMPAPI_TL_CERT_CONFIRM;
  else if (error == korinex::kxwsock6::kErrTlsPeerUntrusted)
    reason = SNMPAPI_TL_CERT_REFUSED;  // a refused peer gets nothing, and nothing is asked
  else if (error == korinex::kxwsock6::kErrTimedOut)
    reason = SNMPAPI_TL_TIMEOUT;
  else if (error == korinex::kxwsock6::kErrConnRefused)
    reason = SNMPAPI_TL_UNDELIVERABLE;
  // Any other failure (a secure connection closed or failed mid-handshake,
  // a reset) ends the connection only: the request stays with its timer, is
  // sent again over a new connection and is reported by its time-out, rather
  // than vanishing without a word to the application.
  if (!reason || !requestId) return;
  // Taken before it is told: a connection fails on its I/O thread at any
  // time, also after the request was answered, cancelled or timed out (or
  // while its timer expires). Only a request that still waits, or one sent
  // without being kept, is told, and once.
  PendingRequestPtr request = CancelRequest(static_cast<int32_t>(requestId), this);
  if (!request && !ForgetUntracked(static_cast<int32_t>(requestId))) return;
  request.reset();
  Notify(reason, static_cast<LPARAM>(requestId));
}

// ---- receiving ----

void CSnmpSession::OnEndpointReceive(const ReceivedDatagram &datagram, void *listeningEntity) {
  Receive(datagram, listeningEntity, nullptr);
}

void CSnmpSession::ReceiveCaughtDatagram(const uint8_t *bytes, uint32_t length, const SockAddr &peer,
                                         const SockAddr &local, int32_t kind,
                                         const std::shared_ptr<CSnmpEndpoint> &arrival) {
  Receive({.bytes = bytes,
           .length = length,
           .peer = peer,
           .local = local,
           .domain = kind,
           .securityName = std::nullopt},
          nullptr, arrival);
}

void CSnmpSession::Receive(const ReceivedDatagram &datagram, void *listeningEntity,
                           const std::shared_ptr<CSnmpEndpoint> &arrival) {
  // A session whose close has begun (or whose last reference is going)
  // takes in nothing more; the reference keeps it for the delivery.
  Ref<CSnmpSession> self = Ref<CSnmpSession>::TryRetain(this);
  if (!self || !Listed()) return;
  DeliveryScope scope(this);
  EngineStatistics().Add(kStatInPkts);
  EngineStatistics().Add(kStatInMessageCount);
  EngineStatistics().Add(kStatInOctets, datagram.length);
  statistics_.Add(kStatInPkts);
  statistics_.Add(kStatInMessageCount);
  statistics_.Add(kStatInOctets, datagram.length);
  CDataCarrier carrier;
  carrier.source = MakeRef<CSnmpEntity>(this);
  carrier.destination = MakeRef<CSnmpEntity>(this);
  carrier.context = MakeRef<CSnmpContext>(this);
  carrier.pdu = MakeRef<CSnmpPdu>(this);
  auto list = MakeRef<CSnmpVbl>(this);
  carrier.pdu->AttachList(list.get());
  int32_t code = 0;
  if (!carrier.source->SetAddressFromSockaddr(reinterpret_cast<const sockaddr *>(&datagram.peer), &code))
    return;
  if (datagram.local.sin6_family != 0 && !carrier.destination->SetAddressFromSockaddr(
                                             reinterpret_cast<const sockaddr *>(&datagram.local), &code))
    return;
  carrier.source->SetTransportDomain(static_cast<uint32_t>(datagram.domain));
  carrier.destination->SetTransportDomain(static_cast<uint32_t>(datagram.domain));
  auto *listening = static_cast<CSnmpEntity *>(listeningEntity);
  ReceivedFollowUps followUps;
  code = 0;
  std::optional<MonitorRecord> record;
  if (CMonitorList::Active()) record.emplace();
  bool ok = dispatcher_->Decode(listening, datagram, carrier.source.get(), carrier.destination.get(),
                                carrier.context.get(), false, carrier.pdu.get(), &followUps, &code,
                                record ? &*record : nullptr);
  const AnswerMatch match =
      CarryOut(followUps, listening, carrier.source.get(), carrier.pdu.get(), arrival.get());
  if (!ok || code != 0) {
    if (code == 25) Notify(25, carrier.pdu->RequestId());
    return;
  }
  // A Response that no request of this session asked for (a late or stray
  // answer, a flood of made-up ones) goes no further: neither the traffic
  // monitor nor the application holds it.
  if (followUps.response && match == AnswerMatch::kOtherCommunity) {
    EngineStatistics().Add(kStatCommunityMismatchDrops);
    statistics_.Add(kStatCommunityMismatchDrops);
    return;
  }
  if (followUps.response && match != AnswerMatch::kMatched && DropsUnmatchedAnswer(followUps)) {
    EngineStatistics().Add(kStatUnmatchedAnswerDrops);
    statistics_.Add(kStatUnmatchedAnswerDrops);
    return;
  }
  EngineStatistics().Add(kStatInVarBinds, list->Count());
  statistics_.Add(kStatInVarBinds, list->Count());
  if (listening) carrier.destination = Ref<CSnmpEntity>::Retain(listening);
  // The monitor's entry takes its place here; it is completed and its owner
  // told when this returns, after the application has been told of the
  // message (and a follow-up request sent from its callback has left). The
  // message's objects are held for it meanwhile: the application may free
  // them as soon as it has them.
  Ref<CSnmpPdu> monitoredPdu;
  Ref<CSnmpEntity> monitoredSource, monitoredDestination;
  Ref<CSnmpContext> monitoredContext;
  MonitorReservation monitorEntry;
  if (record) {
    monitoredPdu = carrier.pdu;
    monitoredSource = carrier.source;
    monitoredDestination = carrier.destination;
    monitoredContext = carrier.context;
    MonitoredMessage m;
    m.session = this;
    m.pdu = monitoredPdu.get();
    m.source = monitoredSource.get();
    m.destination = monitoredDestination.get();
    m.context = monitoredContext.get();
    m.record = &*record;
    m.bytes = datagram.bytes;
    m.length = datagram.length;
    m.v1Trap = carrier.source->ProtocolVersion() == 1 && carrier.pdu->TranslatedMark() == 1;
    m.direction = kMonitorReceived;
    monitorEntry = ReserveSessionMessage(m);
  }
  if (followUps.acknowledgeInform) {
    // Answered from where it arrived: a listening entity's own endpoint, or
    // the trap catcher's endpoint that caught it.
    int32_t ackCode = 0;
    (void)AcknowledgeInform(carrier.source.get(), carrier.destination.get(), carrier.context.get(),
                            carrier.pdu.get(), &ackCode, arrival.get());
    // An Inform answered tooBig has failed for its sender, which sends it
    // again or gives up; holding it here as well would show it once more
    // with every retry.
    if (ackCode == kCodeTooBig) return;
  }
  int32_t requestId = carrier.pdu->RequestId();
  carrier.footprint = MessageFootprint(carrier);
  size_t before;
  uint32_t previous, now = GetTickCount();
  {
    std::lock_guard<std::mutex> g(queueLock_);
    if (!AppendLocked(std::move(carrier), &before)) return;
    previous = lastArrival_;
    lastArrival_ = now;
  }
  // One notification for a burst: the application learns of the others
  // from SnmpRecvMsg.
  bool byCallback = !(flags_ & (SNMPAPI_NOTIFY_WINDOW | SNMPAPI_NOTIFY_THREAD));
  if (byCallback || before == 0 || now - previous > 1000) Notify(0, requestId);
}

AnswerMatch CSnmpSession::CarryOut(const ReceivedFollowUps &followUps, CSnmpEntity *listening,
                                   CSnmpEntity *source, CSnmpPdu *pdu, CSnmpEndpoint *replyVia) {
  if (!followUps.report.empty() && source != nullptr) {
    int32_t code = 0;
    auto size = static_cast<uint32_t>(followUps.report.size());
    if (source->TransportDomain() == kDomainUdp) {
      (void)SendDatagram(listening, source, nullptr, followUps.report.data(), size, source->Port(), 0, &code,
                         replyVia);
    } else {
      bool pending = false;
      (void)SendOverConnection(listening, source, followUps.report.data(), size, 0, &pending);
    }
    MonitoredMessage m;
    m.session = this;
    m.source = listening;
    m.destination = source;
    m.bytes = followUps.report.data();
    m.length = followUps.report.size();
    m.direction = kMonitorSent;
    m.pduType = SNMP_PDU_REPORT;
    MonitorEngineMessage(m);
  }
  return MatchAnswer(followUps, pdu);
}

AnswerMatch CSnmpSession::MatchAnswer(const ReceivedFollowUps &followUps, CSnmpPdu *pdu) {
  if (!followUps.endsRequest) return followUps.response ? AnswerMatch::kUnmatched : AnswerMatch::kNotAnAnswer;
  std::shared_ptr<CSnmpTimer> timer = EngineTimer();
  if (!timer) return AnswerMatch::kUnmatched;
  {
    // Looked at under the timer lock, where the request cannot go away; it
    // is taken (and freed) with the lock released.
    std::lock_guard<std::recursive_mutex> g(timer->Lock());
    const PendingRequest *request = timer->FindByRequestId(followUps.requestId, this);
    if (request == nullptr) return AnswerMatch::kUnmatched;
    // A message of another version (an SNMPv1 message for an SNMPv2c
    // request) is no answer to it, whatever its identifier and community.
    const uint32_t sentIn = request->destination ? request->destination->ProtocolVersion() : 0;
    if (followUps.protocolVersion != 0 && sentIn != 0 && sentIn != followUps.protocolVersion)
      return AnswerMatch::kOtherCommunity;
    if (followUps.community) {
      static const smiOCTETS kNone{0, nullptr};
      const smiOCTETS &sent = request->context ? request->context->Name() : kNone;
      const std::vector<uint8_t> &received = *followUps.community;
      if (sent.len != received.size() ||
          (sent.len != 0 && std::memcmp(sent.ptr, received.data(), sent.len) != 0))
        return AnswerMatch::kOtherCommunity;
    }
  }
  TakePendingRequest(followUps.requestId, true, pdu, 1);
  return AnswerMatch::kMatched;
}

bool CSnmpSession::DropsUnmatchedAnswer(const ReceivedFollowUps &followUps) {
  if (!followUps.v3 && Engine().retransmitMode != SNMPAPI_ON) return false;
  std::lock_guard<std::mutex> g(untrackedLock_);
  for (auto it = untracked_.begin(); it != untracked_.end(); ++it) {
    if (*it != followUps.requestId) continue;
    untracked_.erase(it);
    return false;
  }
  return true;
}

bool CSnmpSession::ForgetUntracked(int32_t requestId) {
  std::lock_guard<std::mutex> g(untrackedLock_);
  for (auto it = untracked_.begin(); it != untracked_.end(); ++it) {
    if (*it != requestId) continue;
    untracked_.erase(it);
    return true;
  }
  return false;
}

void CSnmpSession::RememberUntracked(int32_t requestId) {
  std::lock_guard<std::mutex> g(untrackedLock_);
  if (untracked_.size() >= kUntrackedRequestMemory) untracked_.pop_front();
  untracked_.push_back(requestId);
}

bool CSnmpSession::PopMessage(CDataCarrier *carrier, int32_t *code) {
  bool renotify = false;
  int32_t nextId = 0;
  {
    std::lock_guard<std::mutex> g(queueLock_);
    if (queue_.empty()) {
      *code = SNMPAPI_NOOP;
      return false;
    }
    *carrier = std::move(queue_.front());
    queue_.pop_front();
    queuedBytes_ -= carrier->footprint;
    bool byCallback = !(flags_ & (SNMPAPI_NOTIFY_WINDOW | SNMPAPI_NOTIFY_THREAD));
    if (!byCallback && !queue_.empty()) {
      renotify = true;
      nextId = queue_.front().pdu->RequestId();
    }
  }
  // Posted with the queue lock released, so a slow post never holds up the
  // I/O thread that queues the next message.
  if (renotify) Notify(0, nextId);
  return true;
}

bool CSnmpSession::AcknowledgeInform(CSnmpEntity *source, CSnmpEntity *destination, CSnmpContext *context,
                                     CSnmpPdu *pdu, int32_t *code, CSnmpEndpoint *replyVia) {
  *code = 0;
  if (pdu->Type() != SNMP_PDU_INFORM) return true;
  // The answer is a Response with the Inform's request-id and bindings,
  // error-status noError and error-index 0, sent back to the sender of the
  // Inform from this session; the application gets the Inform as it came.
  const int32_t status = pdu->ErrorStatus(), index = pdu->ErrorIndex();
  pdu->SetType(SNMP_PDU_RESPONSE);
  pdu->SetErrorStatus(0);
  pdu->SetErrorIndex(0);
  bool ok = SendPdu(destination, source, context, pdu, code, true, replyVia);
  pdu->SetType(SNMP_PDU_INFORM);
  pdu->SetErrorStatus(status);
  pdu->SetErrorIndex(index);
  if (ok) return true;
  // Not sent as built: counted, and an acknowledgement that does not fit
  // becomes tooBig with no bindings, as the protocol answers it.
  EngineStatistics().Add(kStatAnswersNotSent);
  statistics_.Add(kStatAnswersNotSent);
  if (*code != kCodeTooBig) return false;
  Ref<CSnmpPdu> tooBig = MakeRef<CSnmpPdu>(this);
  Ref<CSnmpVbl> none = MakeRef<CSnmpVbl>(this);
  if (!tooBig->Init(SNMP_PDU_RESPONSE, pdu->RequestId(), kErrorTooBig, 0, none.get(), code)) return false;
  tooBig->SetRequestId(pdu->RequestId());  // 0 too
  bool sent = SendPdu(destination, source, context, tooBig.get(), code, true, replyVia);
  // The caller learns that the Inform itself was not acknowledged.
  *code = kCodeTooBig;
  return sent;
}

bool CSnmpSession::AppendLocked(CDataCarrier &&carrier, size_t *before) {
  *before = queue_.size();
  // One message always fits an empty queue, however large it is decoded.
  if (queue_.size() >= kReceiveQueueLimit ||
      (!queue_.empty() && queuedBytes_ + carrier.footprint > kReceiveQueueByteLimit)) {
    EngineStatistics().Add(kStatReceiveQueueDrops);
    statistics_.Add(kStatReceiveQueueDrops);
    return false;
  }
  queuedBytes_ += carrier.footprint;
  queue_.push_back(std::move(carrier));
  return true;
}

size_t CSnmpSession::QueueCarrier(CDataCarrier carrier) {
  carrier.footprint = MessageFootprint(carrier);
  std::lock_guard<std::mutex> g(queueLock_);
  size_t before = 0;
  return AppendLocked(std::move(carrier), &before) ? before + 1 : 0;
}

}  // namespace conduit
