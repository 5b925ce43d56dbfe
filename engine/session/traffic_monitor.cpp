// The traffic monitor's hooks, the recording of messages into their queues
// and the notification of their owners.
#include "session/traffic_monitor.h"

#include <ctime>
#include <iterator>
#include <utility>

#include "core/engine_state.h"
#include "core/snmp_context.h"
#include "core/snmp_entity.h"
#include "core/snmp_pdu.h"
#include "core/snmp_vbl.h"
#include "platform/clock.h"
#include "session/mpm_v3.h"
#include "session/snmp_session.h"

namespace conduit {

namespace {

// The list lives from the first hook creation until the library unloads
// (Release). The process's exit handlers never destroy it: the engine's
// threads may still record into it until the unload has stopped them.
std::atomic<CMonitorList *> gList{nullptr};
std::atomic<size_t> gHookCount{0};
std::mutex gListMakeLock;

// The entry's fields are assigned in place: an entry taken back from an
// owner keeps the room its fields had.
void Put(MonitorEntry::Octets *to, const smiOCTETS &o) {
  if (o.ptr != nullptr && o.len != 0)
    to->assign(o.ptr, o.ptr + o.len);
  else
    to->clear();
}

void PutText(MonitorEntry::Octets *to, const std::string &text) {
  to->assign(text.begin(), text.end());
}

// The address an entity is reached at: its resolved form, else its text.
std::string AddressOf(const CSnmpEntity *entity) {
  if (entity == nullptr) return {};
  return entity->ResolvedAddress().empty() ? std::string(entity->AddressText()) : entity->ResolvedAddress();
}

// The local address and port that a message to the peer left from: the
// session's endpoint for the peer's transport, when the session has one.
bool LocalEndpointAddress(CSnmpSession *session, const CSnmpEntity *peer, std::string *address,
                          int32_t *port) {
  if (session == nullptr || peer == nullptr) return false;
  // Over a stream the connection's own address, and no other: a message
  // recorded before its connection was made gets it when it has left.
  uint32_t connected = 0;
  if (session->ConnectionLocalAddress(*peer, address, &connected)) {
    *port = static_cast<int32_t>(connected);
    return true;
  }
  if (peer->TransportDomain() != kDomainUdp) return false;
  std::shared_ptr<CSnmpEndpoint> listening = ListeningEndpoint(*peer);
  CSnmpEndpoint *endpoint = listening.get();
  if (endpoint == nullptr && peer->Kind() == kKindIpv4)
    endpoint = session->Endpoint(InterfaceKind::kIpv4);
  else if (endpoint == nullptr && peer->Kind() == kKindIpv6)
    endpoint = session->Endpoint(InterfaceKind::kIpv6);
  if (endpoint == nullptr) return false;
  uint32_t bound = 0;
  if (!endpoint->SendingAddress(AddressOf(peer), address, &bound) || address->empty()) return false;
  *port = static_cast<int32_t>(bound);
  return true;
}

void FillAddresses(const MonitoredMessage &m, MonitorEntry *e) {
  PutText(&e->destinationAddress, AddressOf(m.destination));
  e->destinationPort = m.destination != nullptr ? static_cast<int32_t>(m.destination->Port()) : -1;
  PutText(&e->sourceAddress, AddressOf(m.source));
  e->sourcePort = m.source != nullptr ? static_cast<int32_t>(m.source->Port()) : -1;
  // The manager's own side is the address its endpoint uses toward the
  // peer (the endpoint itself is bound to any address).
  const bool received = m.direction == kMonitorReceived;
  std::string local;
  int32_t port = -1;
  if (!LocalEndpointAddress(m.session, received ? m.source : m.destination, &local, &port)) return;
  if (received) {
    PutText(&e->destinationAddress, local);
  } else {
    PutText(&e->sourceAddress, local);
    e->sourcePort = port;
  }
}

// A sent message's own side once it has left: over a stream the connection
// that the send made (the entry was begun before it existed).
void FillStreamSource(const MonitoredMessage &m, MonitorEntry *e, const std::string &known,
                      uint32_t knownPort) {
  if (m.direction == kMonitorReceived || m.session == nullptr || m.destination == nullptr ||
      m.destination->TransportDomain() == kDomainUdp)
    return;
  std::string local = known;
  uint32_t port = knownPort;
  if (local.empty() && !m.session->ConnectionLocalAddress(*m.destination, &local, &port)) return;
  PutText(&e->sourceAddress, local);
  e->sourcePort = static_cast<int32_t>(port);
}

void FillContext(const CSnmpContext *c, MonitorEntry *e) {
  if (c == nullptr) return;
  Put(&e->community, c->Name());
  const ContextParameters &n = c->Numbers();
  e->securityModel = n.securityModel;
  e->securityLevel = n.securityLevel;
  Put(&e->contextName, c->Name());
  Put(&e->contextEngineId, c->ContextEngineId());
  Put(&e->securityName, c->SecurityName());
  Put(&e->securityEngineId, c->SecurityEngineId());
  e->authProtocol = n.authProtocol;
  Put(&e->authKey, c->AuthKey());
  e->privProtocol = n.privProtocol;
  Put(&e->privKey, c->PrivKey());
}

void FillV1Trap(const CSnmpPdu *pdu, MonitorEntry *e) {
  V1TrapView view;
  int32_t code = 0;
  if (pdu == nullptr || !pdu->GetV1TrapView(&view, &code)) {
    e->v1Trap = 0;
    return;
  }
  if (view.enterprise.ptr != nullptr && view.enterprise.len != 0) {
    e->enterprise.assign(view.enterprise.ptr, view.enterprise.ptr + view.enterprise.len);
  } else if (view.genericTrap == 6 && pdu->List() != nullptr && pdu->List()->Count() >= 2) {
    // As the message carries it: the trap identifier without its last two arcs.
    const smiOID &trap = pdu->List()->At(2)->Value().value.oid;
    if (trap.ptr != nullptr && trap.len >= 2) e->enterprise.assign(trap.ptr, trap.ptr + trap.len - 2);
  } else {
    static const uint32_t kSnmpTraps[] = {1, 3, 6, 1, 6, 3, 1, 1, 5};
    e->enterprise.assign(std::begin(kSnmpTraps), std::end(kSnmpTraps));
  }
  e->agentAddress.assign(pdu->AgentAddress(), pdu->AgentAddress() + 4);
  e->genericTrap = static_cast<uint32_t>(view.genericTrap);
  e->specificTrap = static_cast<uint32_t>(view.specificTrap);
  e->trapTimeStamp = view.timeStamp;
  e->pduType = SNMP_PDU_V1TRAP;
}

}  // namespace

// ---- hooks ----

MonitorHook::MonitorHook(uint32_t kind, DWORD_PTR target, UINT message)
    : kind_(kind), target_(target), message_(message) {
  if (kind == KXSNMP_MONITOR_CALLBACK) callback_ = reinterpret_cast<KXSNMP_MONITOR_NOTIFY>(target);
}

bool MonitorHook::AddSession(uint16_t number) {
  std::lock_guard lock(sessionsLock_);
  return sessions_.insert(number).second;
}

bool MonitorHook::RemoveSession(uint16_t number) {
  std::lock_guard lock(sessionsLock_);
  return sessions_.erase(number) != 0;
}

bool MonitorHook::Watches(uint16_t number) {
  std::lock_guard lock(sessionsLock_);
  return sessions_.count(number) != 0;
}

bool MonitorHook::WatchesAny() {
  std::lock_guard lock(sessionsLock_);
  return !sessions_.empty();
}

size_t MonitorHook::ToTellLocked(size_t added) {
  untold_ += added;
  if (building_ != 0) return 0;
  return std::exchange(untold_, 0);
}

bool MonitorHook::Append(std::unique_ptr<MonitorEntry> entry, size_t *tell) {
  std::lock_guard lock(queueLock_);
  *tell = 0;
  if (queue_.size() >= kMaxQueued) return false;
  queue_.push_back({std::move(entry), 0});
  *tell = ToTellLocked(1);
  return true;
}

uint64_t MonitorHook::Reserve() {
  std::lock_guard lock(queueLock_);
  if (queue_.size() >= kMaxQueued) return 0;
  const uint64_t ticket = ++lastTicket_;
  queue_.push_back({nullptr, ticket});
  ++building_;
  return ticket;
}

size_t MonitorHook::Fill(uint64_t ticket, std::unique_ptr<MonitorEntry> entry) {
  std::lock_guard lock(queueLock_);
  // A place is filled moments after it was taken: it is near the end.
  for (auto at = queue_.rbegin(); at != queue_.rend(); ++at) {
    if (at->ticket != ticket) continue;
    --building_;
    if (!entry) {
      queue_.erase(std::next(at).base());
      return ToTellLocked(0);
    }
    at->entry = std::move(entry);
    at->ticket = 0;
    return ToTellLocked(1);
  }
  return 0;
}

std::unique_ptr<MonitorEntry> MonitorHook::TakeOldest() {
  std::lock_guard lock(queueLock_);
  if (queue_.empty() || queue_.front().ticket != 0) return nullptr;
  std::unique_ptr<MonitorEntry> entry = std::move(queue_.front().entry);
  queue_.pop_front();
  return entry;
}

size_t MonitorHook::QueuedCount() {
  std::lock_guard lock(queueLock_);
  return queue_.size();
}

void MonitorHook::Notify() {
  if (destroyed_) return;
  if (kind_ & KXSNMP_MONITOR_WINDOW) PostNotification(true, target_, message_, 0, 0);
  if (kind_ & KXSNMP_MONITOR_THREAD) PostNotification(false, target_, message_, 0, 0);
  if ((kind_ & KXSNMP_MONITOR_CALLBACK) && callback_ != nullptr) {
    try {
      callback_(this, target_, message_, 0, 0, nullptr);
    } catch (...) {
    }
  }
}

// ---- notices ----

MonitorNotices &MonitorNotices::operator=(MonitorNotices &&other) noexcept {
  if (this != &other) {
    Send();
    hooks_ = std::move(other.hooks_);
    other.hooks_.clear();
  }
  return *this;
}

void MonitorNotices::Send() {
  std::vector<std::shared_ptr<MonitorHook>> hooks;
  hooks.swap(hooks_);
  for (const auto &hook : hooks) hook->Notify();
}

// ---- the list ----

CMonitorList::CMonitorList() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The stamps count the local time as if it were UTC, as every reader of
  // the entries takes them: the zone's whole offset, daylight saving time
  // included (with the daylight hour alone, a packet's time showed as UTC,
  // hours off the local clock and the notification console).
  daylightBias_ = -static_cast<int32_t>(local.tm_gmtoff);
}

CMonitorList *CMonitorList::Instance() {
  return gList.load();
}

CMonitorList *CMonitorList::Ensure() {
  std::lock_guard lock(gListMakeLock);
  if (gList == nullptr) gList = new CMonitorList();
  return gList.load();
}

void CMonitorList::Release() {
  CMonitorList *list;
  {
    std::lock_guard lock(gListMakeLock);
    list = gList.exchange(nullptr);
    gHookCount = 0;
  }
  delete list;
}

bool CMonitorList::Active() {
  return gHookCount.load(std::memory_order_relaxed) != 0;
}

MonitorHook *CMonitorList::Create(uint32_t kind, DWORD_PTR target, UINT message) {
  auto hook = std::make_shared<MonitorHook>(kind, target, message);
  std::unique_lock lock(hooksLock_);
  hooks_.push_back(hook);
  ++gHookCount;
  return hook.get();
}

bool CMonitorList::Destroy(const void *handle) {
  std::shared_ptr<MonitorHook> gone;  // freed after the lock is left
  std::unique_lock lock(hooksLock_);
  for (auto at = hooks_.begin(); at != hooks_.end(); ++at) {
    if (at->get() != handle) continue;
    gone = std::move(*at);
    gone->MarkDestroyed();
    hooks_.erase(at);
    --gHookCount;
    return true;
  }
  return false;
}

std::shared_ptr<MonitorHook> CMonitorList::Find(const void *handle) {
  if (handle == nullptr) return nullptr;
  std::shared_lock lock(hooksLock_);
  for (const auto &hook : hooks_)
    if (hook.get() == handle) return hook;
  return nullptr;
}

void CMonitorList::TimeStamp(MonitorEntry *entry) {
  // The message's own time, read from the wall clock to the millisecond when
  // the message is recorded. (A whole-second calendar base plus a counter's
  // elapsed milliseconds would put every stamp early by the fraction of the
  // second at which the list was made, and drift from the wall clock.)
  // The bias is set once, when the list is made: no lock.
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const int64_t ms = static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000 -
                     static_cast<int64_t>(daylightBias_) * 1000;
  entry->timeStamp = ms / 1000;
  entry->milliseconds = static_cast<uint32_t>(ms % 1000) | 0x400;
}

// The spare entries' lock is never waited for: the engine's thread and the
// owner's would otherwise wait on each other at every message; a taker that
// finds it held makes a new entry, a giver frees its entry.
std::unique_ptr<MonitorEntry> CMonitorList::NewEntry() {
  {
    std::unique_lock lock(spareLock_, std::try_to_lock);
    if (lock.owns_lock() && !spare_.empty()) {
      std::unique_ptr<MonitorEntry> e = std::move(spare_.back());
      spare_.pop_back();
      return e;
    }
  }
  return std::make_unique<MonitorEntry>();
}

void CMonitorList::Recycle(std::unique_ptr<MonitorEntry> entry) {
  if (!entry || entry->message.capacity() > kMaxSpareMessage) return;
  // Every field back to a new entry's value; the lists that take a
  // message's bytes keep their room, emptied. The keys are not kept.
  MonitorEntry fresh;
  for (MonitorEntry::Octets MonitorEntry::*field :
       {&MonitorEntry::message, &MonitorEntry::encryptedPdu, &MonitorEntry::decryptedPdu,
        &MonitorEntry::community, &MonitorEntry::destinationAddress, &MonitorEntry::sourceAddress,
        &MonitorEntry::contextName, &MonitorEntry::contextEngineId, &MonitorEntry::securityName,
        &MonitorEntry::securityEngineId}) {
    (fresh.*field).swap((*entry).*field);
    (fresh.*field).clear();
  }
  *entry = std::move(fresh);
  std::unique_lock lock(spareLock_, std::try_to_lock);
  if (lock.owns_lock() && spare_.size() < kMaxSpareEntries) spare_.push_back(std::move(entry));
}

std::unique_ptr<MonitorEntry> CMonitorList::BuildEntry(const MonitoredMessage &m) {
  std::unique_ptr<MonitorEntry> e = NewEntry();
  BuildHead(m, e.get());
  BuildBody(m, e.get());
  return e;
}

void CMonitorList::BuildHead(const MonitoredMessage &m, MonitorEntry *e) {
  TimeStamp(e);
  if (m.destination != nullptr) {
    e->protocolVersion = m.destination->ProtocolVersion();
    e->transportType = m.destination->Kind() != kKindUnknown ? m.destination->Kind() : kKindIpv4;
    e->transportDomain = m.destination->TransportDomain();
  }
  e->direction = m.direction;
  e->retransmission = m.retransmission ? 1 : 0;
  if (m.pdu == nullptr && m.pduType != 0) e->pduType = m.pduType;
  if (m.pdu != nullptr) {
    e->pduType = m.pdu->Type();
    e->requestId = static_cast<uint32_t>(m.pdu->RequestId());
    e->errorStatus = static_cast<uint32_t>(m.pdu->ErrorStatus());
    e->errorIndex = static_cast<uint32_t>(m.pdu->ErrorIndex());
    e->nonRepeaters = static_cast<uint32_t>(m.pdu->NonRepeaters());
    e->maxRepetitions = static_cast<uint32_t>(m.pdu->MaxRepetitions());
    // A GetBulk to an SNMPv1 entity leaves as a GetNext with both INTEGERs
    // 0: the entry tells what went on the wire.
    if (e->protocolVersion == 1 && e->pduType == SNMP_PDU_GETBULK) {
      e->pduType = SNMP_PDU_GETNEXT;
      e->errorStatus = e->errorIndex = e->nonRepeaters = e->maxRepetitions = 0;
    }
  }
  if (m.v1Trap) {
    e->v1Trap = 1;
    FillV1Trap(m.pdu, e);
  }
  // The manager's own address is asked of the session's endpoint now: the
  // owner told of an answer may close the session before the rest of the
  // entry is built.
  FillAddresses(m, e);
}

void CMonitorList::BuildBody(const MonitoredMessage &m, MonitorEntry *e) {
  if (m.bytes != nullptr && m.length != 0) e->message.assign(m.bytes, m.bytes + m.length);
  // A message handed over without a record (an engine report) shows what
  // its own layout tells.
  MonitorRecord parts;
  const MonitorRecord *r = m.record;
  if (r == nullptr) {
    NoteMessageParts(m.bytes, m.length, &parts);
    r = &parts;
  }
  e->encryptedPdu = r->encryptedPdu;
  e->decryptedPdu = r->decryptedPdu;
  e->decryptedPduOffset = r->decryptedPduOffset;
  e->authPrivError = r->authPrivError;
  e->localEngineBoots = r->localEngineBoots;
  e->localEngineTime = r->localEngineTime;
  e->remoteEngineBoots = r->remoteEngineBoots;
  e->remoteEngineTime = r->remoteEngineTime;
  e->localizedAuthKey = r->localizedAuthKey;
  e->localizedPrivKey = r->localizedPrivKey;
  e->messageId = r->messageId;
  FillContext(m.context, e);
}

template <class Wants>
MonitorNotices CMonitorList::Record(const MonitoredMessage &message, Wants &&wants) {
  std::vector<std::shared_ptr<MonitorHook>> chosen;
  {
    std::shared_lock lock(hooksLock_);
    for (const auto &hook : hooks_)
      if (!hook->Paused() && wants(*hook)) chosen.push_back(hook);
  }
  // Built once; the last hook takes it, each other one a copy. The owners
  // are told with no list lock held, so a callback may use every monitor
  // call.
  MonitorNotices notices;
  if (chosen.empty()) return notices;
  std::unique_ptr<MonitorEntry> built = BuildEntry(message);
  for (size_t i = 0; i < chosen.size(); ++i) {
    std::unique_ptr<MonitorEntry> entry =
        i + 1 < chosen.size() ? std::make_unique<MonitorEntry>(*built) : std::move(built);
    size_t tell = 0;
    if (chosen[i]->Append(std::move(entry), &tell)) notices.Add(chosen[i], tell);
  }
  return notices;
}

MonitorReservation CMonitorList::ReserveSessionMessage(const MonitoredMessage &message) {
  MonitorReservation reservation;
  if (message.session == nullptr) return reservation;
  const uint16_t number = message.session->Number();
  {
    std::shared_lock lock(hooksLock_);
    for (const auto &hook : hooks_) {
      if (hook->Paused() || !hook->Watches(number)) continue;
      if (const uint64_t ticket = hook->Reserve()) reservation.places_.emplace_back(hook, ticket);
    }
  }
  if (reservation.places_.empty()) return reservation;
  reservation.list_ = this;
  reservation.message_ = message;
  reservation.entry_ = NewEntry();
  BuildHead(message, reservation.entry_.get());
  return reservation;
}

// ---- reservations ----

MonitorReservation::MonitorReservation(MonitorReservation &&other) noexcept
    : list_(std::exchange(other.list_, nullptr)),
      message_(other.message_),
      entry_(std::move(other.entry_)),
      places_(std::move(other.places_)),
      streamSource_(std::move(other.streamSource_)),
      streamSourcePort_(other.streamSourcePort_) {
  other.places_.clear();
}

MonitorReservation &MonitorReservation::operator=(MonitorReservation &&other) noexcept {
  if (this != &other) {
    Complete();
    list_ = std::exchange(other.list_, nullptr);
    message_ = other.message_;
    entry_ = std::move(other.entry_);
    places_ = std::move(other.places_);
    other.places_.clear();
    streamSource_ = std::move(other.streamSource_);
    streamSourcePort_ = other.streamSourcePort_;
  }
  return *this;
}

void MonitorReservation::Complete() {
  if (places_.empty()) return;
  std::vector<std::pair<std::shared_ptr<MonitorHook>, uint64_t>> places;
  places.swap(places_);
  MonitorNotices notices;
  try {
    FillStreamSource(message_, entry_.get(), streamSource_, streamSourcePort_);
    list_->BuildBody(message_, entry_.get());
    for (size_t i = 0; i < places.size(); ++i) {
      std::unique_ptr<MonitorEntry> entry =
          i + 1 < places.size() ? std::make_unique<MonitorEntry>(*entry_) : std::move(entry_);
      notices.Add(places[i].first, places[i].first->Fill(places[i].second, std::move(entry)));
    }
  } catch (...) {
    // Out of memory: the places not filled are given up, so that the
    // entries after them reach their owners (told at once: no list to grow).
    for (auto &[hook, ticket] : places)
      for (size_t tell = hook->Fill(ticket, nullptr); tell != 0; --tell) hook->Notify();
  }
}

MonitorNotices CMonitorList::RecordSessionMessage(const MonitoredMessage &message) {
  if (message.session == nullptr) return {};
  uint16_t number = message.session->Number();
  const bool forwarded = message.forwarded;
  return Record(message, [number, forwarded](MonitorHook &hook) {
    return hook.Watches(number) && !(forwarded && hook.TrapServiceMonitoring());
  });
}

MonitorNotices CMonitorList::RecordEngineMessage(const MonitoredMessage &message) {
  return Record(message, [](MonitorHook &hook) { return hook.WatchesAny(); });
}

bool CMonitorList::WantsTrapServiceData(uint16_t number) {
  std::shared_lock lock(hooksLock_);
  for (const auto &hook : hooks_)
    if (hook->TrapServiceMonitoring() && hook->Watches(number)) return true;
  return false;
}

void CMonitorList::RecordTrapServiceEntry(const MonitorEntry &entry) {
  std::vector<std::shared_ptr<MonitorHook>> chosen;
  {
    std::shared_lock lock(hooksLock_);
    for (const auto &hook : hooks_)
      if (!hook->Paused() && hook->TrapServiceMonitoring()) chosen.push_back(hook);
  }
  for (const auto &hook : chosen) {
    size_t tell = 0;
    if (!hook->Append(std::make_unique<MonitorEntry>(entry), &tell)) continue;
    for (; tell != 0; --tell) hook->Notify();
  }
}

MonitorNotices MonitorSessionMessage(const MonitoredMessage &message) {
  if (!CMonitorList::Active()) return {};
  if (CMonitorList *list = CMonitorList::Instance()) return list->RecordSessionMessage(message);
  return {};
}

MonitorNotices MonitorEngineMessage(const MonitoredMessage &message) {
  if (!CMonitorList::Active()) return {};
  if (CMonitorList *list = CMonitorList::Instance()) return list->RecordEngineMessage(message);
  return {};
}

MonitorReservation ReserveSessionMessage(const MonitoredMessage &message) {
  if (!CMonitorList::Active()) return {};
  if (CMonitorList *list = CMonitorList::Instance()) return list->ReserveSessionMessage(message);
  return {};
}

}  // namespace conduit
