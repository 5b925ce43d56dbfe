// The engine's timer thread: pending requests indexed by request and message
// identifier, each session's periodic housekeeping, a table of waitable
// handles with their handlers, and a hook for thread messages.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "core/node_reserve.h"
#include "core/rc_object.h"
#include "session/timer_handler.h"
#include "transport/kx_timer.h"

namespace conduit {

class CSnmpSession;

// Request identifier and message identifier of a session's periodic entry.
constexpr int32_t kHousekeepingRequestId = 43981;
constexpr uint32_t kHousekeepingMessageId = 0;
constexpr uint64_t kHousekeepingDelayMs = 600000;

// An object that handles the signalled handle of an owner.
class CHandleHandler {
 public:
  virtual ~CHandleHandler() = default;
  virtual void OnHandleSignalled(void *owner) = 0;
};

// Posted to the timer thread when a hook is put in place: what was queued
// for the hook while there was none, and whose wake found no hook, is taken
// up then.
constexpr UINT kMsgHookInstalled = 6235;

// Receives the thread messages that the timer thread's loop does not handle.
class CMessageHook {
 public:
  virtual ~CMessageHook() = default;
  virtual int OnThreadMessage(MSG *message) = 0;
};

class CSnmpTimer : public CKxTimer {
 public:
  CSnmpTimer();
  ~CSnmpTimer() override;

  // Indexes a pending request (or, with none, a session's periodic entry)
  // and arms its timer; false when (message identifier, session) or
  // (request identifier, session) is taken or the timer table is full.
  // The index owns the request from here on, also when it refuses it.
  bool Schedule(CTimerHandler *handler, PendingRequestPtr request, int32_t requestId, uint32_t messageId,
                CSnmpSession *session, uint64_t delayMs, Ref<CSnmpSession> sessionRef);
  // Takes the entry of (request identifier, session) when its timer was armed.
  bool CancelByRequestId(int32_t requestId, CSnmpSession *session, PendingRequestPtr *request);
  // Takes the entry of (message identifier, session) when its timer could still be disarmed.
  bool CancelByMessageId(uint32_t messageId, CSnmpSession *session, PendingRequestPtr *request);
  // Takes one entry of the session, as long as there are any.
  bool TakeNextOfSession(CSnmpSession *session, PendingRequestPtr *request);
  // True while an entry of (message identifier, session) is indexed.
  [[nodiscard]] bool Armed(uint32_t messageId, CSnmpSession *session);
  // The pending request of (message identifier, session), left in place:
  // valid while the caller holds Lock().
  [[nodiscard]] PendingRequest *FindByMessageId(uint32_t messageId, CSnmpSession *session);
  // The pending request of (request identifier, session), left in place
  // (none for the periodic entry, which has no request): valid while the
  // caller holds Lock().
  [[nodiscard]] PendingRequest *FindByRequestId(int32_t requestId, CSnmpSession *session);

  // Enters an owner's handle into the thread's wait list with its handler.
  bool AddHandleHandler(void *owner, HANDLE handle, CHandleHandler *handler);
  bool RemoveHandleHandler(void *owner);
  // Puts a hook in place (none: no hook). It waits for a call of the hook
  // under way on the timer thread to end: once the hook is cleared, its
  // owner may free it. A hook put in place gets kMsgHookInstalled.
  void SetMessageHook(CMessageHook *hook);
  void ClearMessageHook();

  // The timer lock; a session holds it while it re-arms and resends.
  [[nodiscard]] std::recursive_mutex &Lock() { return lock_; }
  // Calendar time in whole seconds since 1970.
  [[nodiscard]] static uint32_t Now();
  // Waits up to timeoutMs for the thread to be ready.
  bool WaitReady(uint32_t timeoutMs);

  void OnStart() override;
  int OnExit() override;
  void OnHandleSignalled(HANDLE *entry) override;
  int OnThreadMessage(MSG *message) override;

 private:
  struct Entry;
  using RequestKey = std::pair<uint32_t, CSnmpSession *>;
  static void OnRequestTimer(CKxTimer *timer, void *userData);
  // Takes an entry out of both indexes (under the lock) and hands out its request.
  PendingRequestPtr Unindex(Entry *entry);

  HANDLE startEvent_;
  std::recursive_mutex hookLock_;  // held while the hook is called or changed
  CMessageHook *hook_ = nullptr;
  using RequestTable = std::map<RequestKey, std::unique_ptr<Entry>>;
  using SessionTable = std::multimap<CSnmpSession *, Entry *>;
  RequestTable requests_;
  SessionTable sessions_;
  // Nodes (with their emptied entries) of requests answered or expired, for
  // the next ones scheduled.
  NodeReserve<RequestTable> requestNodes_;
  NodeReserve<SessionTable> sessionNodes_;
  struct HandleEntry {
    HANDLE handle;
    CHandleHandler *handler;
  };
  std::map<void *, HandleEntry> handles_;
  std::recursive_mutex lock_;
};

// The engine's one timer thread (none while the engine is stopped), held
// by the caller for as long as it keeps the pointer. A started engine
// creates it on the first call and waits for it to be ready.
[[nodiscard]] std::shared_ptr<CSnmpTimer> EngineTimer();
// Creates the timer thread and starts it; false when that fails.
[[nodiscard]] bool StartSnmpTimer();
// Stops the timer thread and lets the object go: it is freed when the last
// holder drops it, or by its thread when that did not stop in time.
void StopSnmpTimer();

}  // namespace conduit
