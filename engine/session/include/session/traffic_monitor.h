// The traffic monitor: hooks that record every message the engine sends,
// receives, retransmits or gives up on for the sessions they watch, and tell
// their owner about each one by a window message, a thread message or a call.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <shared_mutex>
#include <vector>

#include "conduit/conduit.h"
#include "core/monitor_entry.h"
#include "core/monitor_record.h"

namespace conduit {

class CSnmpSession;
class CSnmpEntity;
class CSnmpContext;
class CSnmpPdu;

enum MonitorDirection : uint32_t {
  kMonitorSent = 1,
  kMonitorReceived = 2,
  kMonitorRetransmitted = 5,
  kMonitorGivenUp = 9,
};

// One message as a message path hands it to the recorders.
struct MonitoredMessage {
  CSnmpSession *session = nullptr;
  CSnmpPdu *pdu = nullptr;
  CSnmpEntity *source = nullptr;
  CSnmpEntity *destination = nullptr;
  CSnmpContext *context = nullptr;
  const MonitorRecord *record = nullptr;
  const uint8_t *bytes = nullptr;
  size_t length = 0;
  bool v1Trap = false;
  bool retransmission = false;
  // A notification that the trap service caught and forwarded: a hook that
  // takes the service's own monitor data has the message from there already,
  // with its octets, and is not given this second, octet-less copy.
  bool forwarded = false;
  uint32_t direction = kMonitorSent;
  // The PDU type of a message that has no PDU object (0: none).
  uint32_t pduType = 0;
};

class MonitorHook {
 public:
  // Entries a hook keeps unread; further messages are not recorded for it
  // until its owner takes some, so a hook that is never read stays bounded.
  static constexpr size_t kMaxQueued = 10000;

  MonitorHook(uint32_t kind, DWORD_PTR target, UINT message);

  [[nodiscard]] bool Paused() const { return paused_; }
  void SetPaused(bool paused) { paused_ = paused; }
  // Set when the hook leaves the list: a notification still on its way
  // (an entry appended before) is then not delivered.
  void MarkDestroyed() { destroyed_ = true; }
  [[nodiscard]] bool TrapServiceMonitoring() const { return trapServiceMonitoring_; }
  void SetTrapServiceMonitoring(bool on) { trapServiceMonitoring_ = on; }

  // The watched sessions by number; Add and Remove tell whether it changed.
  bool AddSession(uint16_t number);
  bool RemoveSession(uint16_t number);
  [[nodiscard]] bool Watches(uint16_t number);
  [[nodiscard]] bool WatchesAny();

  // Appends under the queue lock; false when the queue is full. *tell is
  // the number of entries the owner is to be told of now: none while an
  // entry before it is still being built (it is told of with that one).
  bool Append(std::unique_ptr<MonitorEntry> entry, size_t *tell);
  // Takes a place in the queue for an entry still being built (0: the queue
  // is full). Neither it nor any entry after it is given to the owner until
  // it is filled, so that the entries keep the messages' order while the
  // dear part of building one waits until the message's own work is done.
  [[nodiscard]] uint64_t Reserve();
  // Puts the built entry in its place, or gives the place up (no entry).
  // Returns the number of entries the owner is to be told of now.
  size_t Fill(uint64_t ticket, std::unique_ptr<MonitorEntry> entry);
  // The oldest entry, or none (also while the oldest is being built).
  [[nodiscard]] std::unique_ptr<MonitorEntry> TakeOldest();
  [[nodiscard]] size_t QueuedCount();
  // One notification for one appended entry.
  void Notify();

 private:
  std::mutex sessionsLock_;
  std::set<uint16_t> sessions_;
  // A queued entry; a place still being built has a ticket and no entry.
  struct Queued {
    std::unique_ptr<MonitorEntry> entry;
    uint64_t ticket = 0;
  };
  // The number of entries to tell the owner of once nothing is being built.
  size_t ToTellLocked(size_t added);

  std::mutex queueLock_;
  std::deque<Queued> queue_;
  uint64_t lastTicket_ = 0;
  size_t building_ = 0;  // places reserved and not yet filled
  size_t untold_ = 0;    // entries behind a place being built, not yet told of
  uint32_t kind_;
  DWORD_PTR target_;
  UINT message_;
  KXSNMP_MONITOR_NOTIFY callback_ = nullptr;
  std::atomic<bool> paused_{true};
  std::atomic<bool> destroyed_{false};
  std::atomic<bool> trapServiceMonitoring_{false};
};

// Hooks that were given an entry and are still to be told of it. A message
// path appends its entry where the message happens, so that the entries keep
// the messages' order, and tells the owners once the message's own work is
// done (the datagram sent, or the answer queued and its session's owner
// told): an owner thread that serves both then takes the answer first and
// the monitor's entry after it, instead of the entry delaying the answer.
// Tells them when sent, or at the latest when it goes.
class MonitorNotices {
 public:
  MonitorNotices() = default;
  MonitorNotices(const MonitorNotices &) = delete;
  MonitorNotices &operator=(const MonitorNotices &) = delete;
  MonitorNotices(MonitorNotices &&) = default;
  MonitorNotices &operator=(MonitorNotices &&other) noexcept;
  ~MonitorNotices() { Send(); }

  // The hook is to be told of count entries.
  void Add(const std::shared_ptr<MonitorHook> &hook, size_t count) { hooks_.insert(hooks_.end(), count, hook); }
  // One notification to each hook given an entry; later calls do nothing.
  void Send();

 private:
  std::vector<std::shared_ptr<MonitorHook>> hooks_;
};

class CMonitorList;

// The entry of a message whose places in the hooks' queues are taken where
// the message happens, with its cheap part (time stamp, PDU fields); the
// rest (the message's bytes, addresses, context) is built by Complete, once
// the message's own work is done (the request sent, the answer handed on),
// so that it does not delay that work. The message's objects and bytes
// must stay until then; Complete runs at the latest when it goes.
class MonitorReservation {
 public:
  MonitorReservation() = default;
  MonitorReservation(const MonitorReservation &) = delete;
  MonitorReservation &operator=(const MonitorReservation &) = delete;
  MonitorReservation(MonitorReservation &&other) noexcept;
  MonitorReservation &operator=(MonitorReservation &&other) noexcept;
  ~MonitorReservation() { Complete(); }

  [[nodiscard]] bool Empty() const { return places_.empty(); }
  // The connection's own address as the send over a stream found it: the
  // connection may be gone by the time the entry is completed (an owner
  // closing its session at the answer).
  void SetStreamSource(std::string address, uint32_t port) {
    streamSource_ = std::move(address);
    streamSourcePort_ = port;
  }
  // Builds the rest of the entry, puts it (or a copy) in each place and
  // tells the owners; later calls do nothing.
  void Complete();

 private:
  friend class CMonitorList;
  CMonitorList *list_ = nullptr;
  MonitoredMessage message_;
  std::unique_ptr<MonitorEntry> entry_;
  std::vector<std::pair<std::shared_ptr<MonitorHook>, uint64_t>> places_;
  std::string streamSource_;
  uint32_t streamSourcePort_ = 0;
};

// The process's hooks in creation order. A hook handle is the hook's address;
// every call that takes one finds it in the list first, so a destroyed hook's
// handle is refused instead of used.
class CMonitorList {
 public:
  CMonitorList();

  // The list, made on first use (Ensure) or none while no hook was created.
  [[nodiscard]] static CMonitorList *Instance();
  [[nodiscard]] static CMonitorList *Ensure();
  // Deletes the list with its hooks (the library's unload, once the engine's
  // threads have ended).
  static void Release();
  // True while at least one hook exists: the message paths skip the work of
  // recording otherwise.
  [[nodiscard]] static bool Active();

  [[nodiscard]] MonitorHook *Create(uint32_t kind, DWORD_PTR target, UINT message);
  bool Destroy(const void *handle);
  [[nodiscard]] std::shared_ptr<MonitorHook> Find(const void *handle);

  [[nodiscard]] MonitorNotices RecordSessionMessage(const MonitoredMessage &message);
  // A session's message whose entry is completed later (see MonitorReservation).
  [[nodiscard]] MonitorReservation ReserveSessionMessage(const MonitoredMessage &message);
  // A message that the engine handles without a session of its own (reports
  // of the dispatcher); every hook that watches any session records it.
  [[nodiscard]] MonitorNotices RecordEngineMessage(const MonitoredMessage &message);
  // One entry loaded from the trap service's monitor data.
  void RecordTrapServiceEntry(const MonitorEntry &entry);
  // Whether a hook that takes the trap service's monitor data watches the
  // session: the service is to send that session's data.
  [[nodiscard]] bool WantsTrapServiceData(uint16_t number);

  // Builds the entry of a message (time stamp included).
  [[nodiscard]] std::unique_ptr<MonitorEntry> BuildEntry(const MonitoredMessage &message);
  // The two parts of that: the time stamp and the fields read at once
  // (direction, PDU fields, versions, addresses), and the rest.
  void BuildHead(const MonitoredMessage &message, MonitorEntry *entry);
  void BuildBody(const MonitoredMessage &message, MonitorEntry *entry);
  // Takes back an entry its owner has read: the next entries are built in
  // it (up to kMaxSpareEntries kept), so that a busy session's entries
  // neither allocate nor free their memory on the owner's thread, which
  // would make the engine's thread and the owner's wait on each other's
  // heap.
  void Recycle(std::unique_ptr<MonitorEntry> entry);

  static constexpr size_t kMaxSpareEntries = 64;
  // An entry that held a larger message is freed instead of kept.
  static constexpr size_t kMaxSpareMessage = 8192;

 private:
  [[nodiscard]] std::unique_ptr<MonitorEntry> NewEntry();
  void TimeStamp(MonitorEntry *entry);
  template <class Wants>
  MonitorNotices Record(const MonitoredMessage &message, Wants &&wants);

  std::shared_mutex hooksLock_;
  std::vector<std::shared_ptr<MonitorHook>> hooks_;
  std::mutex spareLock_;
  std::vector<std::unique_ptr<MonitorEntry>> spare_;
  // Subtracted from the wall clock's seconds: the zone's offset negated, so
  // that a stamp counts the local time as if it were UTC.
  int32_t daylightBias_ = 0;
};

// The recorders the message paths call; they do nothing while no hook exists.
// The hooks are told when the returned notices are sent or go: at once when
// the caller lets them go.
MonitorNotices MonitorSessionMessage(const MonitoredMessage &message);
MonitorNotices MonitorEngineMessage(const MonitoredMessage &message);
MonitorReservation ReserveSessionMessage(const MonitoredMessage &message);

}  // namespace conduit
