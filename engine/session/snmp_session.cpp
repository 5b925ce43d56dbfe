// Sessions: numbering, the sessions map, opening, closing and the object tables.
#include "session/snmp_session.h"

#include <arpa/inet.h>

#include <chrono>
#include <cstring>
#include <limits>
#include <thread>

#include "core/engine_state.h"
#include "core/snmp_context.h"
#include "core/snmp_entity.h"
#include "core/snmp_pdu.h"
#include "core/snmp_vbl.h"
#include "session/snmp_dispatcher.h"
#include "session/snmp_timer.h"

namespace conduit {

namespace {

std::atomic<uint16_t> gObjectCounter{1};

// The sessions map, guarded by the engine's sessions lock.
std::map<uint16_t, Ref<CSnmpSession>> &SessionsMap() {
  static auto *sessions = new std::map<uint16_t, Ref<CSnmpSession>>();
  return *sessions;
}

constexpr DWORD kRequestBits = kNotifyBits | SNMPAPI_USE_SYSTEM_SNMPAPI;
constexpr DWORD kEndpointBits = SNMPAPI_OPEN_IPV4 | SNMPAPI_OPEN_IPV6 | SNMPAPI_OPEN_IPX;

}  // namespace

uint16_t DrawObjectNumber() {
  // A counter at 0 is set to 1 and 1 is drawn without advancing; otherwise
  // the value is drawn and the counter advances (65535 wraps to 0).
  uint16_t current = gObjectCounter.load();
  for (;;) {
    uint16_t drawn = current == 0 ? 1 : current;
    uint16_t next = current == 0 ? 1 : static_cast<uint16_t>(current + 1);
    if (gObjectCounter.compare_exchange_weak(current, next)) return drawn;
  }
}

CSnmpSession::CSnmpSession()
    : dispatcher_(std::make_unique<CSnmpDisp>(this)), engineTimeBase_(CSnmpTimer::Now()) {
  localIpv4_.store(htonl(INADDR_LOOPBACK), std::memory_order_relaxed);
}

CSnmpSession::~CSnmpSession() {
  CloseConnections();
  {
    std::lock_guard<std::mutex> g(queueLock_);
    queue_.clear();
  }
  ClearTables();
  for (auto &ep : endpoints_) ep.reset();
}

bool CSnmpSession::Open(DWORD flags, DWORD_PTR target, UINT message, int32_t *code) {
  *code = 0;
  target_ = target;
  message_ = message;
  if ((flags & kEndpointBits) == 0 && (flags & SNMPAPI_OPEN_NONE) == 0)
    flags |= SNMPAPI_OPEN_IPV4 | SNMPAPI_OPEN_IPV6;
  flags_ = flags;
  if ((flags & kRequestBits) == 0) {
    *code = SNMPAPI_SESSION_TYPE_INVALID;
    return false;
  }
  userData_ = nullptr;
  callback_ = nullptr;
  if ((flags & kNotifyBits) != 0 && static_cast<uint64_t>(target) != UINT64_MAX) {
    maxMessageSize_ = kDefaultMessageSize;
    OpenEndpoints();
  }
  if (static_cast<uint64_t>(target) == 0xFFFFFFFFu) target_ = 0;
  ScheduleHousekeeping();
  registered_ = false;
  return true;
}

void CSnmpSession::ScheduleHousekeeping() {
  if (closing_) return;
  if (std::shared_ptr<CSnmpTimer> timer = EngineTimer())
    (void)timer->Schedule(this, nullptr, kHousekeepingRequestId, kHousekeepingMessageId, this,
                          kHousekeepingDelayMs, Ref<CSnmpSession>::Retain(this));
}

bool CSnmpSession::HasTransport(InterfaceKind kind) const {
  return usable_[static_cast<int>(kind)].load(std::memory_order_relaxed);
}

void CSnmpSession::SetTransportUsable(InterfaceKind kind, bool usable) {
  usable_[static_cast<int>(kind)].store(usable, std::memory_order_relaxed);
}

std::string CSnmpSession::LocalAddress(InterfaceKind kind) const {
  std::lock_guard lock(transportLock_);
  return localAddress_[static_cast<int>(kind)];
}

std::array<uint8_t, 4> CSnmpSession::LocalIpv4() const {
  const uint32_t bytes = localIpv4_.load(std::memory_order_relaxed);
  std::array<uint8_t, 4> address;
  std::memcpy(address.data(), &bytes, 4);
  return address;
}

void CSnmpSession::SetLocalAddress(InterfaceKind kind, std::string text) {
  std::lock_guard lock(transportLock_);
  if (kind == InterfaceKind::kIpv4) {
    in_addr address{};
    localIpv4_.store(inet_aton(text.c_str(), &address) != 0 ? address.s_addr : 0, std::memory_order_relaxed);
  }
  localAddress_[static_cast<int>(kind)] = std::move(text);
}

SessionRegistration &CSnmpSession::Registration(RegistrationMaker make) {
  std::call_once(registrationOnce_, [this, make] { registration_ = make(); });
  return *registration_;
}

uint32_t CSnmpSession::EndpointPort(InterfaceKind kind) const {
  std::lock_guard lock(transportLock_);
  return endpointPort_[static_cast<int>(kind)];
}

void CSnmpSession::SetEndpointPort(InterfaceKind kind, uint32_t port) {
  std::lock_guard lock(transportLock_);
  endpointPort_[static_cast<int>(kind)] = port;
}

Ref<CSnmpEntity> CSnmpSession::FindEntity(uint16_t number) {
  std::lock_guard lock(tablesLock_);
  return entities_.Find(number);
}
Ref<CSnmpContext> CSnmpSession::FindContext(uint16_t number) {
  std::lock_guard lock(tablesLock_);
  return contexts_.Find(number);
}
Ref<CSnmpPdu> CSnmpSession::FindPdu(uint16_t number) {
  std::lock_guard lock(tablesLock_);
  return pdus_.Find(number);
}
Ref<CSnmpVbl> CSnmpSession::FindVbl(uint16_t number) {
  std::lock_guard lock(tablesLock_);
  return vbls_.Find(number);
}

bool CSnmpSession::InsertEntity(CSnmpEntity *entity) {
  std::lock_guard lock(tablesLock_);
  return entities_.Insert(entity);
}
bool CSnmpSession::InsertContext(CSnmpContext *context) {
  std::lock_guard lock(tablesLock_);
  return contexts_.Insert(context);
}
bool CSnmpSession::InsertPdu(CSnmpPdu *pdu) {
  std::lock_guard lock(tablesLock_);
  return pdus_.Insert(pdu);
}
bool CSnmpSession::InsertVbl(CSnmpVbl *vbl) {
  std::lock_guard lock(tablesLock_);
  return vbls_.Insert(vbl);
}

bool CSnmpSession::InsertTaken(const CDataCarrier &carrier) {
  std::lock_guard lock(tablesLock_);
  const bool destination = carrier.destination->Number() == 0;
  const bool list = carrier.pdu->List() && carrier.pdu->List()->Number() == 0;
  if (entities_.Room() < (destination ? 2u : 1u) || contexts_.Room() < 1 || pdus_.Room() < 1 ||
      (list && vbls_.Room() < 1))
    return false;
  // With room in every table none of these can fail.
  (void)entities_.Insert(carrier.source.get());
  if (destination) (void)entities_.Insert(carrier.destination.get());
  (void)contexts_.Insert(carrier.context.get());
  (void)pdus_.Insert(carrier.pdu.get());
  if (list) (void)vbls_.Insert(carrier.pdu->List());
  return true;
}

Ref<CSnmpEntity> CSnmpSession::NewEntity() {
  auto entity = MakeRef<CSnmpEntity>(this);
  if (!InsertEntity(entity.get())) return nullptr;
  return entity;
}
Ref<CSnmpContext> CSnmpSession::NewContext() {
  auto context = MakeRef<CSnmpContext>(this);
  if (!InsertContext(context.get())) return nullptr;
  return context;
}
Ref<CSnmpPdu> CSnmpSession::NewPdu() {
  auto pdu = MakeRef<CSnmpPdu>(this);
  if (!InsertPdu(pdu.get())) return nullptr;
  return pdu;
}
Ref<CSnmpVbl> CSnmpSession::NewVbl() {
  auto vbl = MakeRef<CSnmpVbl>(this);
  if (!InsertVbl(vbl.get())) return nullptr;
  return vbl;
}

// Each erase drops the table's reference outside the tables lock, since the
// destruction of an object may release others.
bool CSnmpSession::EraseEntity(uint16_t number) {
  Ref<CSnmpEntity> erased;
  {
    std::lock_guard lock(tablesLock_);
    erased = entities_.Erase(number);
  }
  if (!erased) return false;
  // An entity that listens leaves its endpoint first: no later message is
  // delivered to it (one in flight holds a reference of its own). A message
  // that still waits for the application with it as the destination gets it
  // a new number when taken, rather than the freed one.
  erased->SetNumber(0);
  if (std::shared_ptr<CSnmpEndpoint> ep = ListeningEndpoint(*erased)) ep->SetListeningEntity(nullptr);
  return true;
}
bool CSnmpSession::EraseContext(uint16_t number) {
  Ref<CSnmpContext> erased;
  {
    std::lock_guard lock(tablesLock_);
    erased = contexts_.Erase(number);
  }
  return static_cast<bool>(erased);
}
bool CSnmpSession::ErasePdu(uint16_t number) {
  Ref<CSnmpPdu> erased;
  {
    std::lock_guard lock(tablesLock_);
    erased = pdus_.Erase(number);
  }
  return static_cast<bool>(erased);
}
bool CSnmpSession::EraseVbl(uint16_t number) {
  Ref<CSnmpVbl> erased;
  {
    std::lock_guard lock(tablesLock_);
    erased = vbls_.Erase(number);
  }
  return static_cast<bool>(erased);
}

void CSnmpSession::ClearTables() {
  std::vector<Ref<CSnmpEntity>> entities;
  std::vector<Ref<CSnmpContext>> contexts;
  std::vector<Ref<CSnmpPdu>> pdus;
  std::vector<Ref<CSnmpVbl>> vbls;
  {
    std::lock_guard lock(tablesLock_);
    entities = entities_.TakeAll();
    contexts = contexts_.TakeAll();
    pdus = pdus_.TakeAll();
    vbls = vbls_.TakeAll();
  }
  // PDUs go first: they hold references to lists.
  pdus.clear();
  vbls.clear();
  contexts.clear();
  entities.clear();
}

Ref<CSnmpSession> CreateSnmpSession() {
  auto session = MakeRef<CSnmpSession>();
  std::lock_guard lock(Engine().sessionsLock);
  auto &sessions = SessionsMap();
  // Sessions are numbered 1 to 65535: with all of them open no number is
  // left, and drawing on would never end while holding the sessions lock.
  if (sessions.size() >= std::numeric_limits<uint16_t>::max()) return nullptr;
  for (;;) {
    uint16_t number = DrawObjectNumber();
    if (sessions.emplace(number, session).second) {
      session->SetNumber(number);
      session->SetListed(true);
      return session;
    }
  }
}

Ref<CSnmpSession> FindSnmpSession(uint32_t handle) {
  std::shared_lock lock(Engine().sessionsLock);
  auto &sessions = SessionsMap();
  auto it = sessions.find(LOWORD(handle));
  return it == sessions.end() ? nullptr : it->second;
}

bool CloseSnmpSession(uint16_t number) {
  Ref<CSnmpSession> session;
  {
    std::lock_guard lock(Engine().sessionsLock);
    auto &sessions = SessionsMap();
    auto it = sessions.find(number);
    if (it == sessions.end()) return false;
    session = std::move(it->second);
    sessions.erase(it);
    session->SetListed(false);
  }
  session->MarkClosing();
  session->CloseEndpoints();
  session->CloseConnections();
  // Other holders (an I/O thread delivering a message, the timer thread)
  // finish and let go before the session goes away. The timer's entries of
  // the session are taken back meanwhile, also one that an expiry in flight
  // scheduled again. References that this thread holds itself (a close from
  // the session's own callback) are not waited for; the last of them
  // destroys the session.
  int32_t own = ReferencesHeldByThisThread(session.get());
  for (;;) {
    if (std::shared_ptr<CSnmpTimer> timer = EngineTimer()) {
      PendingRequestPtr request;
      while (timer->TakeNextOfSession(session.get(), &request)) request.reset();
    }
    if (session->RefCount() <= 1 + own) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  session.Reset();
  return true;
}

void CloseAllSnmpSessions() {
  for (;;) {
    uint16_t number;
    {
      std::lock_guard lock(Engine().sessionsLock);
      auto &sessions = SessionsMap();
      if (sessions.empty()) return;
      number = sessions.begin()->first;
    }
    (void)CloseSnmpSession(number);
  }
}

std::vector<Ref<CSnmpSession>> AllSnmpSessions() {
  std::shared_lock lock(Engine().sessionsLock);
  std::vector<Ref<CSnmpSession>> all;
  for (const auto &entry : SessionsMap()) all.push_back(entry.second);
  return all;
}

}  // namespace conduit
