// A WinSNMP session: the owner of the entities, contexts, PDUs and
// variable-binding lists that an application creates in it, and the table of
// all open sessions with the engine-wide object numbering.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "conduit/conduit.h"
#include "core/rc_object.h"
#include "core/session_base.h"
#include "core/snmp_statistics.h"
#include "session/pending_request.h"
#include "session/timer_handler.h"
#include "transport/snmp_endpoint.h"

namespace conduit {

// The ways a session may be told of what arrives for it.
constexpr DWORD kNotifyBits = SNMPAPI_NOTIFY_WINDOW | SNMPAPI_NOTIFY_THREAD | SNMPAPI_NOTIFY_CALLBACK;

class CSnmpEntity;
class CSnmpContext;
class CSnmpPdu;
class CSnmpVbl;
class CSnmpDisp;
struct ReceivedFollowUps;
enum class InterfaceKind;
struct SessionRegistration;

// Draws the next number from the engine-wide 16-bit counter that numbers
// sessions and the objects in them (0 is never drawn).
[[nodiscard]] uint16_t DrawObjectNumber();

// The objects of one kind in a session, by number; the table holds a
// reference to each. The numbers index pages of 256 slots, made when a
// number of theirs is first taken and dropped when their last object goes
// (one empty page is kept for the next): finding, inserting and erasing an
// object allocate nothing in the steady state, where the engine-wide
// counter moves through the pages one after the other.
template <class T>
class ObjectTable {
 public:
  // Every number but 0.
  static constexpr size_t kCapacity = 65535;

  [[nodiscard]] Ref<T> Find(uint16_t number) const {
    const Page *page = pages_[number >> 8].get();
    return page == nullptr ? nullptr : page->slots[number & 0xff];
  }
  // Numbers the object into the table, drawing again while a number is
  // taken; false, with the object left unnumbered, when every number is.
  [[nodiscard]] bool Insert(T *object) {
    if (size_ >= kCapacity) return false;
    for (;;) {
      uint16_t number = DrawObjectNumber();
      Page &page = PageOf(number);
      Ref<T> &slot = page.slots[number & 0xff];
      if (slot) continue;
      slot = Ref<T>::Retain(object);
      ++page.used;
      ++size_;
      object->SetNumber(number);
      return true;
    }
  }
  // Removes the entry; the caller drops the returned reference outside the lock.
  [[nodiscard]] Ref<T> Erase(uint16_t number) {
    std::unique_ptr<Page> &page = pages_[number >> 8];
    if (!page) return nullptr;
    Ref<T> object = std::move(page->slots[number & 0xff]);
    if (!object) return nullptr;
    --size_;
    if (--page->used == 0) {
      if (!spare_) spare_ = std::move(page);
      page.reset();
    }
    return object;
  }
  [[nodiscard]] size_t Size() const { return size_; }
  // How many more objects the table can number.
  [[nodiscard]] size_t Room() const { return kCapacity - size_; }
  // Every object in number order; the table is empty afterwards.
  [[nodiscard]] std::vector<Ref<T>> TakeAll() {
    std::vector<Ref<T>> all;
    all.reserve(size_);
    for (auto &page : pages_) {
      if (!page) continue;
      for (Ref<T> &slot : page->slots)
        if (slot) all.push_back(std::move(slot));
      page.reset();
    }
    size_ = 0;
    return all;
  }
  // Runs function on every object in number order.
  template <class F>
  void ForEach(F &&function) const {
    for (const auto &page : pages_) {
      if (!page) continue;
      for (const Ref<T> &slot : page->slots)
        if (slot) function(slot.get());
    }
  }

 private:
  struct Page {
    std::array<Ref<T>, 256> slots;
    uint32_t used = 0;
  };
  Page &PageOf(uint16_t number) {
    std::unique_ptr<Page> &page = pages_[number >> 8];
    if (!page) page = spare_ ? std::move(spare_) : std::make_unique<Page>();
    return *page;
  }

  std::array<std::unique_ptr<Page>, 256> pages_;
  std::unique_ptr<Page> spare_;
  size_t size_ = 0;
};

// The most messages a session's receive queue holds. An application that
// stops reading (or a flood of datagrams) must not grow memory without end:
// a message that finds the queue full is dropped and counted in the
// session's and the process's statistics (kStatReceiveQueueDrops, traffic
// slot 58). The same bound holds for the engine's other queues that other
// threads fill (the monitor hooks', source mode's datagrams, notifications
// waiting to be posted).
inline constexpr size_t kReceiveQueueLimit = 10000;
// The most memory the decoded messages of a session's receive queue take,
// counted as MessageFootprint gives it. A decoded binding takes far more
// room than on the wire (a name of four arcs is 6 bytes there and some 200
// here), so 10000 messages of a thousand bindings each would hold about two
// gigabytes; the queue also ends where these bytes do, and drops and counts
// like a full queue.
inline constexpr size_t kReceiveQueueByteLimit = size_t{32} << 20;
// Requests sent without a pending request kept for them (the timer refused
// it: an identifier already pending, the housekeeping one, a full table)
// whose answers are still let through; the oldest is forgotten first.
inline constexpr size_t kUntrackedRequestMemory = 64;

// The heap memory a received message's objects take: the entities, the
// context with its name, the PDU and every binding of its list.
[[nodiscard]] size_t MessageFootprint(const CDataCarrier &carrier);

// What a received answer found among the session's pending requests.
enum class AnswerMatch {
  kNotAnAnswer,     // no request identifier to match (a notification, a v1 Trap)
  kMatched,         // it ended the pending request it answers
  kUnmatched,       // no request of the session is pending under its identifier
  kOtherCommunity,  // its request is pending, but was sent with another community (or version)
};

// What tells a session's connections to one peer apart: the TLS settings of
// the entity that opens one (empty for plain domains and for an entity
// without TLS settings).
[[nodiscard]] std::string ConnectionIdentity(const CSnmpEntity &entity);

class CSnmpSession : public RCObject, public CSessionBase, public CTimerHandler, public IEndpointOwner {
 public:
  CSnmpSession();
  ~CSnmpSession() override;

  // Prepares a new session: flags, notification target and message
  // (Open flags: SNMPAPI_NOTIFY_*, SNMPAPI_OPEN_*).
  bool Open(DWORD flags, DWORD_PTR target, UINT message, int32_t *code);
  void SetCallback(SNMPAPI_CALLBACK callback, LPVOID userData) {
    callback_ = callback;
    userData_ = userData;
  }
  [[nodiscard]] DWORD Flags() const { return flags_; }
  [[nodiscard]] DWORD_PTR Target() const { return target_; }
  [[nodiscard]] UINT Message() const { return message_; }
  [[nodiscard]] SNMPAPI_CALLBACK Callback() const { return callback_; }
  [[nodiscard]] LPVOID UserData() const { return userData_; }

  [[nodiscard]] int32_t LastError() const { return lastError_; }
  void SetLastError(int32_t code) { lastError_ = code; }

  [[nodiscard]] uint32_t MaxMessageSize() const override { return maxMessageSize_; }
  void SetMaxMessageSize(uint32_t size) { maxMessageSize_ = size; }

  // The datagram transports of the session: whether each is usable, the
  // local address text of its endpoint and the endpoint's local port.
  [[nodiscard]] bool HasTransport(InterfaceKind kind) const override;
  void SetTransportUsable(InterfaceKind kind, bool usable);
  [[nodiscard]] std::string LocalAddress(InterfaceKind kind) const override;
  [[nodiscard]] std::array<uint8_t, 4> LocalIpv4() const override;
  void SetLocalAddress(InterfaceKind kind, std::string text);
  [[nodiscard]] uint32_t EndpointPort(InterfaceKind kind) const override;
  void SetEndpointPort(InterfaceKind kind, uint32_t port);

  // The four object tables, guarded by the tables lock.
  Ref<CSnmpEntity> FindEntity(uint16_t number);
  Ref<CSnmpContext> FindContext(uint16_t number);
  Ref<CSnmpPdu> FindPdu(uint16_t number);
  Ref<CSnmpVbl> FindVbl(uint16_t number);
  // Each insert is false when every number of its table is taken.
  [[nodiscard]] bool InsertEntity(CSnmpEntity *entity);
  [[nodiscard]] bool InsertContext(CSnmpContext *context);
  [[nodiscard]] bool InsertPdu(CSnmpPdu *pdu);
  [[nodiscard]] bool InsertVbl(CSnmpVbl *vbl);
  // Numbers a taken message's objects into the tables under one lock, in
  // this order: the source, the destination unless it has a number, the
  // context, the PDU and its list unless it has one. All or none: false,
  // with nothing numbered, when a table has no room for its objects.
  [[nodiscard]] bool InsertTaken(const CDataCarrier &carrier);
  // Create an object bound to the session and number it into its table;
  // null when every number of the table is taken (a caller that keeps what
  // it creates runs out of numbers rather than waiting for one for ever).
  Ref<CSnmpEntity> NewEntity();
  Ref<CSnmpContext> NewContext();
  Ref<CSnmpPdu> NewPdu();
  Ref<CSnmpVbl> NewVbl() override;
  bool EraseEntity(uint16_t number);
  bool EraseContext(uint16_t number);
  bool ErasePdu(uint16_t number);
  bool EraseVbl(uint16_t number);
  // Runs function on every entity under the tables lock.
  template <class F>
  void ForEachEntity(F &&function) {
    std::lock_guard lock(tablesLock_);
    entities_.ForEach(function);
  }

  // The session's handle for an object number of it.
  [[nodiscard]] uint32_t HandleOf(uint16_t objectNumber) const {
    return (static_cast<uint32_t>(objectNumber) << 16) | Number();
  }

  // Timer expiry: with no request the periodic housekeeping.
  void OnTimer(PendingRequestPtr request) override;

  // Set when the session is being closed: nothing is scheduled for it any more.
  void MarkClosing() { closing_ = true; }
  [[nodiscard]] bool Closing() const { return closing_; }
  // Whether the session is in the sessions map (from its creation until its
  // close begins): only such a session takes in messages.
  void SetListed(bool listed) { listed_.store(listed, std::memory_order_release); }
  [[nodiscard]] bool Listed() const { return listed_.load(std::memory_order_acquire); }

  // Closes the datagram endpoints (transport layer).
  void CloseEndpoints();

  // ---- transports (session_transport.cpp) ----
  // (Re)opens one datagram endpoint on an interface text (none: any).
  void SelectInterface(InterfaceKind kind, const char *text, bool reopen, int32_t *code);
  [[nodiscard]] CSnmpEndpoint *Endpoint(InterfaceKind kind);
  // The local address and port of this session's connection to a stream
  // peer (TCP, TLS); false when there is none.
  [[nodiscard]] bool ConnectionLocalAddress(const CSnmpEntity &peer, std::string *address, uint32_t *port);
  // The socket address of the session's endpoint for an interface; false
  // when the session has none there.
  [[nodiscard]] bool EndpointAddress(InterfaceKind kind, SockAddr *address);
  bool GetEndpointOption(uint32_t kind, int level, int option, void *value, uint32_t *length, int32_t *code);
  bool SetEndpointOption(uint32_t kind, int level, int option, const void *value, uint32_t length,
                         int32_t *code);
  // Opens (status 1) or deletes the entity's own listening endpoint.
  bool Listen(CSnmpEntity *entity, uint32_t status, const char *interfaceText, int32_t *code);

  // ---- notification (session_notify.cpp) ----
  // Tells the application: window message, thread message or callback.
  bool Notify(WPARAM wParam, LPARAM lParam);

  // ---- requests (session_requests.cpp) ----
  // replyVia: the endpoint a caught datagram arrived on, which an answer
  // sent at once (a report, an Inform's acknowledgement) leaves from when
  // the source does not listen itself: the sender expects the answer from
  // the port it sent to, and a trap service's session has no endpoint of
  // its own.
  bool SendPdu(CSnmpEntity *source, CSnmpEntity *destination, CSnmpContext *context, CSnmpPdu *pdu,
               int32_t *code, bool informAck = false, CSnmpEndpoint *replyVia = nullptr);
  bool SendDatagram(CSnmpEntity *source, CSnmpEntity *destination, CSnmpPdu *pdu, const uint8_t *message,
                    uint32_t length, uint32_t port, uint32_t requestId, int32_t *code,
                    CSnmpEndpoint *replyVia = nullptr);
  // local, when given, takes the address and port of the stream
  // connection the message left over (empty for a datagram).
  bool SendOverConnection(CSnmpEntity *source, CSnmpEntity *destination, const uint8_t *message,
                          uint32_t length, uint32_t requestId, bool *pending,
                          std::pair<std::string, uint32_t> *local = nullptr);
  // Takes the pending request away (mode 1 by request identifier).
  void TakePendingRequest(int32_t requestId, bool recordActuals, CSnmpPdu *pdu, int mode);
  // Carries out what a decoded message asks (other than an Inform's
  // acknowledgement): the report that answers a refused message goes back
  // to its sender, and an answer ends the pending request it matches (an
  // SNMPv1 or SNMPv2c answer only when it carries its request's community).
  AnswerMatch CarryOut(const ReceivedFollowUps &followUps, CSnmpEntity *listening, CSnmpEntity *source,
                       CSnmpPdu *pdu, CSnmpEndpoint *replyVia = nullptr);
  bool PopMessage(CDataCarrier *carrier, int32_t *code);
  bool AcknowledgeInform(CSnmpEntity *source, CSnmpEntity *destination, CSnmpContext *context, CSnmpPdu *pdu,
                         int32_t *code, CSnmpEndpoint *replyVia = nullptr);
  // Drops a connection endpoint to the peer: the one opened for these TLS
  // settings (identity, empty for none), or without one, every one whose
  // socket has closed.
  void DropConnection(const std::string &address, uint32_t port, uint32_t domain,
                      const std::string *identity);
  void CloseConnections();
  [[nodiscard]] size_t QueuedCount();
  CSnmpDisp &Dispatcher() { return *dispatcher_; }
  SnmpStatistics &Statistics() override { return statistics_; }
  // Counts one protocol event of kind 1 to 12 (CountProtocolEvent).
  void CountEvent(int kind);

  // IEndpointOwner
  void OnEndpointReceive(const ReceivedDatagram &datagram, void *listeningEntity) override;
  void OnRequestError(uint32_t error, uint32_t requestId) override;
  void OnConnectionClosed(const std::string &address, uint32_t port, int32_t kind) override;
  // The hold counts as this thread's own, like a delivery's: the session
  // closed from its callback meanwhile does not wait for it.
  void HoldForCallback() override;
  void ReleaseAfterCallback() override;
  void OnPeerAwaitsConfirmation(const std::string &address, uint32_t port) override;
  void OnStreamDropped() override;

  // A datagram that one of the trap catcher's own endpoints or port
  // listeners received: decoded and queued like one of the session's own,
  // and an Inform is answered from the endpoint it arrived on (the session
  // may have no endpoint of its own).
  void ReceiveCaughtDatagram(const uint8_t *bytes, uint32_t length, const SockAddr &peer,
                             const SockAddr &local, int32_t kind,
                             const std::shared_ptr<CSnmpEndpoint> &arrival);
  // Queues a message handed over by the trap catcher; gives the queue count,
  // 0 when the queue was full and the message was dropped.
  size_t QueueCarrier(CDataCarrier carrier);
  // The trap layer's registration state of this session: made by make on
  // first use and kept as long as the session (the type is the trap layer's;
  // it reaches it through RegistrationOf in traps/trap_catcher.h).
  using RegistrationMaker = std::shared_ptr<SessionRegistration> (*)();
  [[nodiscard]] SessionRegistration &Registration(RegistrationMaker make);

  // The session's own engine boots and time base as an authoritative engine.
  [[nodiscard]] uint32_t EngineBoots() const { return engineBoots_; }
  [[nodiscard]] uint32_t EngineTimeBase() const { return engineTimeBase_; }

 private:
  void ClearTables();
  void ScheduleHousekeeping();
  void OpenEndpoints();
  void Receive(const ReceivedDatagram &datagram, void *listeningEntity,
               const std::shared_ptr<CSnmpEndpoint> &arrival);
  bool SendPending(const PendingRequest &request);
  // Ends the pending request a received answer matches (see CarryOut).
  AnswerMatch MatchAnswer(const ReceivedFollowUps &followUps, CSnmpPdu *pdu);
  // Whether a received Response that matched nothing is dropped: when the
  // session keeps its requests (retransmission on, or SNMPv3, whose requests
  // are always kept), unless the request was sent without being kept.
  [[nodiscard]] bool DropsUnmatchedAnswer(const ReceivedFollowUps &followUps);
  void RememberUntracked(int32_t requestId);
  // Whether a request was sent without being kept; it is forgotten then.
  [[nodiscard]] bool ForgetUntracked(int32_t requestId);
  // Appends a carrier unless the queue is full (then it is dropped and
  // counted); gives the count before and whether it was queued. Under the
  // queue lock.
  bool AppendLocked(CDataCarrier &&carrier, size_t *before);
  // Closes connections taken out of connections_ and lets them go.
  void ReleaseConnections(std::vector<std::shared_ptr<CSnmpEndpoint>> connections);
  // Peer address, port, domain, and the identity of the TLS settings the
  // connection was opened with.
  using ConnectionKey = std::tuple<std::string, uint32_t, uint32_t, std::string>;

  std::unique_ptr<CSnmpEndpoint> endpoints_[3];
  std::recursive_mutex connectionsLock_;
  // Shared, so that a connection's read in progress keeps its endpoint.
  std::map<ConnectionKey, std::shared_ptr<CSnmpEndpoint>> connections_;
  std::mutex queueLock_;
  std::deque<CDataCarrier> queue_;
  size_t queuedBytes_ = 0;  // MessageFootprint of everything in queue_
  std::mutex untrackedLock_;
  std::deque<int32_t> untracked_;  // at most kUntrackedRequestMemory
  uint32_t lastArrival_ = 0;
  std::unique_ptr<CSnmpDisp> dispatcher_;
  SnmpStatistics statistics_;

  std::mutex tablesLock_;
  ObjectTable<CSnmpEntity> entities_;
  ObjectTable<CSnmpContext> contexts_;
  ObjectTable<CSnmpPdu> pdus_;
  ObjectTable<CSnmpVbl> vbls_;
  uint32_t maxMessageSize_ = 0;

  mutable std::mutex transportLock_;
  // Read for every received message and every new PDU: single values that
  // need no lock.
  std::atomic<bool> usable_[3] = {true, true, true};
  std::string localAddress_[3] = {"127.0.0.1", "::1", "00000000:0000000000"};
  // localAddress_[IPv4] as bytes in network order (127.0.0.1 at first).
  std::atomic<uint32_t> localIpv4_{0};
  uint32_t endpointPort_[3] = {0, 0, 0};

  DWORD flags_ = 0;
  LPVOID userData_ = nullptr;
  SNMPAPI_CALLBACK callback_ = nullptr;
  DWORD_PTR target_ = 0;
  UINT message_ = 0;
  bool registered_ = false;
  std::once_flag registrationOnce_;
  std::shared_ptr<SessionRegistration> registration_;
  std::atomic<int32_t> lastError_{0};
  std::atomic<bool> closing_{false};
  std::atomic<bool> listed_{false};
  uint32_t engineBoots_ = 200;
  uint32_t engineTimeBase_;
};

// Posts a window message (window true) or a thread message, retried on a
// thread of its own while the target's queue cannot take it.
void PostNotification(bool window, DWORD_PTR target, UINT message, WPARAM wParam, LPARAM lParam);
// Ends the thread that retries posts (the library's unload).
void StopNotificationRetries();

// The sessions map.
[[nodiscard]] Ref<CSnmpSession> CreateSnmpSession();
// The session whose number is the handle's low 16 bits, or none.
[[nodiscard]] Ref<CSnmpSession> FindSnmpSession(uint32_t handle);
// Removes and closes a session; false when the number is unknown.
bool CloseSnmpSession(uint16_t number);
// How many references to the session this thread holds while it delivers a
// message or an expiry to it.
[[nodiscard]] int32_t ReferencesHeldByThisThread(const CSnmpSession *session);
void CloseAllSnmpSessions();
// Every open session, each with a reference, in handle order.
[[nodiscard]] std::vector<Ref<CSnmpSession>> AllSnmpSessions();

}  // namespace conduit
