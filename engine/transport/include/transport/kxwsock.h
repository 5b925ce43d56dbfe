// The socket engine: non-blocking UDP and TCP sockets over IPv4 and IPv6,
// served by I/O threads that report everything through one event callback.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/ref_count.h"

namespace korinex::kxwsock6 {

// Sockets, threads and TLS contexts are counted with the engine's one
// reference count.
using conduit::MakeRef;
using conduit::RCObject;
using conduit::Ref;

// Instance handles: unique for the life of the process, never reused.
using SockHandle = uint64_t;
inline constexpr SockHandle kNoSocket = 0;

// Address-family values of socket parameters (the stored numbering).
inline constexpr uint32_t kFamilyIpv4 = 2;
inline constexpr uint32_t kFamilyIpv6 = 23;

// Protocol values of socket parameters.
inline constexpr uint32_t kProtoTcp = 6;
inline constexpr uint32_t kProtoUdp = 17;
inline constexpr uint32_t kProtoTls = 258;
inline constexpr uint32_t kProtoTlsAlt = 257;
inline constexpr uint32_t kProtoDtls = 259;

// Instance states.
enum : uint16_t {
  kStateOpened = 0,
  kStateListening = 1,
  kStateConnecting = 2,
  kStateTlsClientHandshake = 3,
  kStateOpen = 4,
  kStateTlsServerHandshake = 5,
  kStateSecure = 6,
  kStateDtlsServer = 7,
  kStateClosing = 8,
};

// Events raised to the instance's callback.
enum : uint32_t {
  kEventAccept = 1,
  kEventConnected = 2,
  kEventData = 3,
  kEventError = 4,
  kEventClosed = 5,
  kEventHandshakeDone = 6,
};

// The largest datagram read whole.
inline constexpr uint32_t kMaxDatagram = 65536;

// The 28-byte socket address area (large enough for IPv6).
using SockAddr = sockaddr_in6;
static_assert(sizeof(SockAddr) == 28);

// A received datagram names its sender (peer) and the local address it
// arrived at (local; none when the system did not tell).
using EventCallback = int (*)(SockHandle handle, uint32_t event, uint32_t number, const void *bytes,
                              const SockAddr *peer, const SockAddr *local);

struct SocketParams {
  uint32_t family = kFamilyIpv4;
  uint32_t type = SOCK_DGRAM;
  uint32_t protocol = kProtoUdp;
  std::string localAddress;  // empty: any address
  bool hasLocalAddress = false;
  uint16_t localPort = 0;
  EventCallback callback = nullptr;
  int32_t outputLimit = -1;
  int32_t idleLimit = 60;
};

class CKXWSockThread;
class CKXWSockEngineLocal;
class CKXWTlsContext;
struct TlsLink;

// One buffer of a send queue.
struct QueuedBuffer {
  std::unique_ptr<uint8_t[]> data;
  uint32_t length = 0;
  uint32_t sent = 0;
  SockAddr destination{};
  uint32_t encrypt = 0;
};

class CKXWSockInst : public RCObject {
 public:
  CKXWSockInst();
  ~CKXWSockInst() override;

  int sock = -1;
  uint32_t family = kFamilyIpv4;
  uint32_t protocol = 0;
  uint32_t addrLen = 16;
  SockAddr peer{};
  EventCallback callback = nullptr;
  Ref<CKXWSockThread> thread;
  CKXWSockEngineLocal *owner = nullptr;
  std::atomic<uint16_t> state{kStateOpened};
  std::atomic<uint32_t> lastError{0};

  // Callback guard: callbacks running now, and whether a destroying close
  // has shut the callback off for good.
  std::mutex cbLock;
  std::condition_variable cbIdle;
  int cbActive = 0;
  bool cbClosed = false;

  std::recursive_mutex sendLock;
  std::deque<QueuedBuffer> sendQueue;
  int32_t outputLimit = -1;
  SockAddr local{};

  // A connect that failed at once; reported by the I/O thread as if the
  // failure had come asynchronously, as callers expect.
  uint32_t deferredConnectError = 0;

  // TLS or DTLS side of a secure instance (tls_link.h); none for plain ones.
  std::shared_ptr<TlsLink> tls;

  std::string name;
  std::atomic<int64_t> lastActivity{0};
  int64_t idleLimit = 600;
  SockHandle handle = kNoSocket;

  [[nodiscard]] bool IsDatagram() const { return protocol == kProtoUdp || protocol == kProtoDtls; }
  // Runs the callback through the guard; 0 when the guard drops the event.
  int RaiseEvent(uint32_t event, uint32_t number, const void *bytes, const SockAddr *peer,
                 const SockAddr *local = nullptr);
  // Stores the code and raises the error event.
  void RaiseError(uint32_t code);
  void Touch();
  void CloseSocketNow();
};

// The clean-up timer: stops I/O threads that no longer serve any instance,
// a period after they were handed over. Its thread exists only once a
// thread was handed over, and sleeps while none waits.
class CKXWSockCleanup {
 public:
  CKXWSockCleanup() = default;
  ~CKXWSockCleanup();
  [[nodiscard]] bool Start();
  // Stops the timer and every thread handed over; threads handed over
  // afterwards wait for the next Close.
  void Close();
  void HandOver(Ref<CKXWSockThread> thread);
  // A thread handed over and still running, taken back to serve new
  // instances; null when none waits. Reusing it keeps sessions opened and
  // closed in quick succession from leaving a thread each for the period.
  Ref<CKXWSockThread> TakeBack();
  // The period in milliseconds (replaceable for tests).
  uint32_t releasePeriodMs = 10000;

 private:
  void Run();
  void ReleaseThreads();

  std::mutex lock_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
  std::map<CKXWSockThread *, Ref<CKXWSockThread>> release_;
};

class CKXWSockEngineLocal {
 public:
  CKXWSockEngineLocal();
  virtual ~CKXWSockEngineLocal();

  // On failure the reason goes to *error (the handle does not exist to ask).
  SockHandle OpenInstance(const SocketParams &params, uint32_t *error = nullptr);
  // A TLS (258) or DTLS (259) client instance over the context.
  SockHandle OpenTlsInstance(const SocketParams &params, const Ref<CKXWTlsContext> &context,
                             uint32_t *error = nullptr);
  SockHandle AcceptInstance(SockHandle listening, int socket);
  int CloseInstance(SockHandle handle, int mode);
  int GetInstanceLocalAddress(SockHandle handle, char *buffer, int32_t *size, int32_t *port);
  // The address and port a message to the peer leaves from: the bound
  // address, or for a socket bound to any address the one the system
  // picks toward the peer. 1 on success.
  int GetInstanceSendingAddress(SockHandle handle, const char *peer, std::string *text, int32_t *port);
  int GetInstanceSockOpt(SockHandle handle, int level, int option, void *value, socklen_t *length);
  int SetInstanceSockOpt(SockHandle handle, int level, int option, const void *value, socklen_t length);
  int64_t GetInstanceLastError(SockHandle handle);
  int ConnectInstance(SockHandle handle, const char *address, int32_t port);
  int ListenInstance(SockHandle handle);
  int SendInstanceTo(SockHandle handle, const void *bytes, int32_t length, const char *address, int32_t port);
  int SendInstanceToAddress(SockHandle handle, const void *bytes, int32_t length, const SockAddr &address,
                            int32_t port);
  int SendInstance(SockHandle handle, const void *bytes, int32_t length);
  void Start();
  void Stop();

  // Lookup under the engine lock; none for an unknown handle.
  Ref<CKXWSockInst> Find(SockHandle handle);
  // Completes a connection (from the caller or from the I/O thread).
  int CompleteConnection(CKXWSockInst &inst);
  // Number of I/O threads serving instances now (for tests and statistics).
  size_t ThreadCount();
  CKXWSockCleanup &Cleanup() { return cleanup_; }
  void SetIdleCheckFlags();

 private:
  SockHandle Insert(const Ref<CKXWSockInst> &inst, bool registerNow);
  void AssignThread(const Ref<CKXWSockInst> &inst, bool registerNow);
  void ReleaseFromThread(const Ref<CKXWSockInst> &inst);
  SockHandle Open(const SocketParams &params, uint32_t *error, std::shared_ptr<TlsLink> tls);
  int SendDirect(CKXWSockInst &inst, const void *bytes, int32_t length, const SockAddr *to);
  // The instance of a handle that sends datagrams to an address (UDP, or a
  // DTLS server), touched; none (with the error stored) for any other.
  Ref<CKXWSockInst> DatagramInstance(SockHandle handle);

  std::mutex lock_;
  std::map<SockHandle, Ref<CKXWSockInst>> instances_;
  std::map<CKXWSockThread *, Ref<CKXWSockThread>> threads_;
  CKXWSockCleanup cleanup_;
  SockHandle nextHandle_ = 1;
};

// The process's socket engine: forwards to its implementation.
class CKXWSockEngine {
 public:
  CKXWSockEngine();
  virtual ~CKXWSockEngine();
  virtual int StartEngine();
  virtual void StopEngine();

  // On failure the reason goes to *error (the handle does not exist to ask).
  SockHandle OpenInstance(const SocketParams &params, uint32_t *error = nullptr);
  SockHandle OpenTlsInstance(const SocketParams &params, const Ref<CKXWTlsContext> &context,
                             uint32_t *error = nullptr);
  SockHandle AcceptInstance(SockHandle listening, int socket);
  int CloseInstance(SockHandle handle, int mode);
  int GetInstanceLocalAddress(SockHandle handle, char *buffer, int32_t *size, int32_t *port);
  int GetInstanceSockOpt(SockHandle handle, int level, int option, void *value, socklen_t *length);
  int SetInstanceSockOpt(SockHandle handle, int level, int option, const void *value, socklen_t length);
  int64_t GetInstanceLastError(SockHandle handle);
  int ConnectInstance(SockHandle handle, const char *address, int32_t port);
  int ListenInstance(SockHandle handle);
  int SendInstanceTo(SockHandle handle, const void *bytes, int32_t length, const char *address, int32_t port);
  // The same with the peer's binary address (its port is replaced by port),
  // of the socket's own family.
  int SendInstanceToAddress(SockHandle handle, const void *bytes, int32_t length, const SockAddr &address,
                            int32_t port);
  int SendInstance(SockHandle handle, const void *bytes, int32_t length);

  CKXWSockEngineLocal *Local() { return local_.get(); }

 private:
  std::unique_ptr<CKXWSockEngineLocal> local_;
};

// Builds a socket address from a numeric address text (none: the any
// address) and a host-order port; false when the text is not an address.
[[nodiscard]] bool MakeSockAddr(uint32_t family, const char *text, uint16_t port, SockAddr *out,
                                uint32_t *error);
// The numeric text of a socket address (IPv4 dotted, IPv6 as the system prints it).
[[nodiscard]] std::string SockAddrText(const SockAddr &addr);
[[nodiscard]] uint16_t SockAddrPort(const SockAddr &addr);

}  // namespace korinex::kxwsock6
