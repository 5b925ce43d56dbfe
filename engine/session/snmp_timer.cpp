// The engine's timer thread and its request index.
#include "session/snmp_timer.h"

#include <ctime>
#include <utility>
#include <vector>

#include "core/engine_state.h"
#include "platform/sync.h"
#include "session/engine_time_sweep.h"
#include "session/snmp_session.h"

namespace conduit {

struct CSnmpTimer::Entry {
  int32_t requestId;
  uint32_t messageId;
  // A periodic entry (no request: a session's housekeeping, the engine's
  // time sweep) has a timer key of its own, beside every request's.
  bool periodic;
  CSnmpSession *session;
  CTimerHandler *handler;
  PendingRequestPtr request;
  std::multimap<CSnmpSession *, Entry *>::iterator sessionPosition;
  Ref<CSnmpSession> sessionRef;
};

namespace {
uint64_t KeyOf(int32_t requestId) {
  return static_cast<uint32_t>(requestId);
}
// A periodic entry's key lies above every request identifier, so that an
// application's request that happens to carry the same identifier (43981
// for the housekeeping) is still kept, retransmitted and matched.
uint64_t KeyOf(int32_t requestId, bool periodic) {
  return KeyOf(requestId) | (periodic ? uint64_t{1} << 32 : 0);
}
uint64_t KeyOf(CSnmpSession *session) {
  return reinterpret_cast<uintptr_t>(session);
}
}  // namespace

CSnmpTimer::CSnmpTimer() : startEvent_(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {}

CSnmpTimer::~CSnmpTimer() {
  Close();
  {
    std::lock_guard lock(lock_);
    sessions_.clear();
    requests_.clear();
  }
  CloseHandle(startEvent_);
}

uint32_t CSnmpTimer::Now() {
  return static_cast<uint32_t>(std::time(nullptr));
}

bool CSnmpTimer::WaitReady(uint32_t timeoutMs) {
  return WaitForSingleObject(startEvent_, timeoutMs) == WAIT_OBJECT_0;
}

bool CSnmpTimer::Schedule(CTimerHandler *handler, PendingRequestPtr request, int32_t requestId,
                          uint32_t messageId, CSnmpSession *session, uint64_t delayMs,
                          Ref<CSnmpSession> sessionRef) {
  // A refused request is freed with the lock released: its references may
  // be the last of objects whose destruction waits for other threads.
  PendingRequestPtr refused;
  // An entry taken back from a table that memory ran short for; like a
  // refused request it is freed with the lock released.
  std::unique_ptr<Entry> withdrawn;
  Entry *entry;
  const bool periodic = request == nullptr;
  {
    std::lock_guard lock(lock_);
    const RequestKey key{messageId, session};
    if (requests_.count(key) != 0) {
      refused = std::move(request);
      return false;
    }
    // A kept node brings the entry it held, emptied when it was unindexed.
    RequestTable::node_type node = requestNodes_.Take();
    std::unique_ptr<Entry> value = node ? std::move(node.mapped()) : nullptr;
    if (value)
      *value = Entry{requestId, messageId,          periodic, session,
                     handler,   std::move(request), {},       std::move(sessionRef)};
    else
      value = std::make_unique<Entry>(Entry{
          requestId, messageId, periodic, session, handler, std::move(request), {}, std::move(sessionRef)});
    entry = value.get();
    if (node) {
      node.key() = key;
      node.mapped() = std::move(value);
      (void)requests_.insert(std::move(node));
    } else {
      requests_.emplace(key, std::move(value));
    }
    if (SessionTable::node_type position = sessionNodes_.Take()) {
      position.key() = session;
      position.mapped() = entry;
      entry->sessionPosition = sessions_.insert(std::move(position));
    } else {
      try {
        entry->sessionPosition = sessions_.emplace(session, entry);
      } catch (...) {
        // An entry that only the request table knew would hold its session
        // for ever: closing the session finds its entries by session.
        withdrawn = std::move(requests_.extract(key).mapped());
        throw;
      }
    }
  }
  bool armed = false;
  try {
    armed = SetTimer(&CSnmpTimer::OnRequestTimer, entry, KeyOf(requestId, periodic), KeyOf(session),
                     delayMs) != 0;
  } catch (...) {
    std::lock_guard lock(lock_);
    refused = Unindex(entry);
    throw;
  }
  if (armed) return true;
  std::lock_guard lock(lock_);
  refused = Unindex(entry);
  return false;
}

PendingRequestPtr CSnmpTimer::Unindex(Entry *entry) {
  PendingRequestPtr request = std::move(entry->request);
  // The entry lets go of its session here, as if it were freed; its node
  // and the emptied entry are kept for the next request.
  entry->sessionRef.Reset();
  sessionNodes_.Erase(sessions_, entry->sessionPosition);
  if (auto found = requests_.find(RequestKey{entry->messageId, entry->session}); found != requests_.end())
    requestNodes_.Erase(requests_, found);
  return request;
}

void CSnmpTimer::OnRequestTimer(CKxTimer *timer, void *userData) {
  auto *self = static_cast<CSnmpTimer *>(timer);
  auto *entry = static_cast<Entry *>(userData);
  Ref<CSnmpSession> session;
  CTimerHandler *handler;
  PendingRequestPtr request;
  {
    std::lock_guard lock(self->lock_);
    session = entry->sessionRef;
    handler = entry->handler;
    request = self->Unindex(entry);
  }
  if (handler != nullptr) handler->OnTimer(std::move(request));
}

bool CSnmpTimer::CancelByRequestId(int32_t requestId, CSnmpSession *session, PendingRequestPtr *request) {
  std::lock_guard lock(lock_);
  void *userData = nullptr;
  if (KillTimer(KeyOf(requestId), KeyOf(session), &userData) == 0) return false;
  *request = Unindex(static_cast<Entry *>(userData));
  return true;
}

bool CSnmpTimer::CancelByMessageId(uint32_t messageId, CSnmpSession *session, PendingRequestPtr *request) {
  std::lock_guard lock(lock_);
  auto found = requests_.find(RequestKey{messageId, session});
  if (found == requests_.end()) return false;
  Entry *entry = found->second.get();
  if (KillTimer(KeyOf(entry->requestId, entry->periodic), KeyOf(session), nullptr) == 0) return false;
  *request = Unindex(entry);
  return true;
}

bool CSnmpTimer::TakeNextOfSession(CSnmpSession *session, PendingRequestPtr *request) {
  std::lock_guard lock(lock_);
  auto range = sessions_.equal_range(session);
  // An entry whose timer is firing right now belongs to its expiry; the
  // others can still be taken.
  for (auto it = range.first; it != range.second; ++it) {
    Entry *entry = it->second;
    if (KillTimer(KeyOf(entry->requestId, entry->periodic), KeyOf(session), nullptr) != 0) {
      *request = Unindex(entry);
      return true;
    }
  }
  return false;
}

bool CSnmpTimer::Armed(uint32_t messageId, CSnmpSession *session) {
  std::lock_guard lock(lock_);
  return requests_.count(RequestKey{messageId, session}) != 0;
}

PendingRequest *CSnmpTimer::FindByMessageId(uint32_t messageId, CSnmpSession *session) {
  std::lock_guard lock(lock_);
  auto found = requests_.find(RequestKey{messageId, session});
  return found == requests_.end() ? nullptr : found->second->request.get();
}

PendingRequest *CSnmpTimer::FindByRequestId(int32_t requestId, CSnmpSession *session) {
  std::lock_guard lock(lock_);
  // The entry of an armed timer is indexed: the timer's own table finds it
  // without a walk of the session's entries.
  auto *entry = static_cast<Entry *>(ArmedUserData(KeyOf(requestId), KeyOf(session)));
  return entry == nullptr ? nullptr : entry->request.get();
}

bool CSnmpTimer::AddHandleHandler(void *owner, HANDLE handle, CHandleHandler *handler) {
  {
    std::lock_guard lock(lock_);
    if (!handles_.emplace(owner, HandleEntry{handle, handler}).second) return false;
  }
  if (AddWaitHandle(handle) != 0) return true;
  std::lock_guard lock(lock_);
  handles_.erase(owner);
  return false;
}

bool CSnmpTimer::RemoveHandleHandler(void *owner) {
  HANDLE handle;
  {
    std::lock_guard lock(lock_);
    auto found = handles_.find(owner);
    if (found == handles_.end()) return false;
    handle = found->second.handle;
    handles_.erase(found);
  }
  return RemoveWaitHandle(handle) != 0;
}

void CSnmpTimer::SetMessageHook(CMessageHook *hook) {
  {
    std::lock_guard lock(hookLock_);
    hook_ = hook;
  }
  if (hook != nullptr) (void)PostToThread(kMsgHookInstalled, 0, 0, 10);
}

void CSnmpTimer::ClearMessageHook() {
  SetMessageHook(nullptr);
}

void CSnmpTimer::OnStart() {
  CKxTimer::OnStart();
  SetEvent(startEvent_);
}

int CSnmpTimer::OnExit() {
  return 0;
}

void CSnmpTimer::OnHandleSignalled(HANDLE *entry) {
  void *owner = nullptr;
  CHandleHandler *handler = nullptr;
  {
    std::lock_guard lock(lock_);
    for (const auto &[candidate, handled] : handles_) {
      if (handled.handle == *entry) {
        owner = candidate;
        handler = handled.handler;
        break;
      }
    }
  }
  if (handler != nullptr) handler->OnHandleSignalled(owner);
}

int CSnmpTimer::OnThreadMessage(MSG *message) {
  // The hook runs under its lock, so that whoever clears it knows, once the
  // clearing returns, that no call of it is under way and may free it. The
  // hook may change the hook itself (the lock is recursive).
  std::lock_guard lock(hookLock_);
  return hook_ != nullptr ? hook_->OnThreadMessage(message) : 0;
}

namespace {
// Serialises the start of the timer on first use against its stop.
std::mutex &TimerStartLock() {
  static auto *lock = new std::mutex();  // the timer thread may outlive exit handlers
  return *lock;
}
}  // namespace

std::shared_ptr<CSnmpTimer> EngineTimer() {
  EngineState &engine = Engine();
  if (std::shared_ptr<CSnmpTimer> timer = engine.Timer()) return timer;
  // A started engine gets its thread when something first needs it, so that
  // a program that only converts OIDs never starts one.
  if (!engine.started || engine.unloading) return nullptr;
  std::lock_guard lock(TimerStartLock());
  if (std::shared_ptr<CSnmpTimer> timer = engine.Timer()) return timer;
  if (!engine.started || !StartSnmpTimer()) return nullptr;
  std::shared_ptr<CSnmpTimer> timer = engine.Timer();
  if (timer) (void)timer->WaitReady(2000);
  return timer;
}

bool StartSnmpTimer() {
  auto timer = std::make_shared<CSnmpTimer>();
  if (timer->Start() == 0) return false;
  ArmEngineTimeSweep(*timer);
  Engine().SetTimer(std::move(timer));
  return true;
}

void StopSnmpTimer() {
  std::shared_ptr<CSnmpTimer> timer;
  {
    std::lock_guard lock(TimerStartLock());
    timer = Engine().TakeTimer();
  }
  CKxWThread::Release(std::move(timer));
}

}  // namespace conduit
