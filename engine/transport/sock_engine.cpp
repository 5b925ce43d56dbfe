// The socket engine's instances and operations: opening, binding, connecting,
// listening, sending (straight to the socket or queued) and closing.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "transport/kxwsock.h"
#include "transport/sock_error.h"
#include "transport/sock_thread.h"
#include "transport/tls_link.h"

namespace korinex::kxwsock6 {

namespace {

// The code recorded here for a bad argument: an address text that does not parse, a negative
// length, a null buffer with a length, or an address of the wrong family.
constexpr uint32_t kErrInvalid = 10022;

// Instances whose callback runs on this thread now (innermost last), so that
// a callback that closes its own instance does not wait for itself.
thread_local std::vector<const CKXWSockInst *> tlInCallback;

// The whole list is searched, not just its last entry: a callback can cause another instance's
// callback to run on the same thread, and the outer one is then still active.
bool InCallbackOf(const CKXWSockInst *inst) {
  for (const CKXWSockInst *p : tlInCallback)
    if (p == inst) return true;
  return false;
}

int64_t NowSeconds() {
  return static_cast<int64_t>(std::time(nullptr));
}

int SystemFamily(uint32_t family) {
  return family == kFamilyIpv6 ? AF_INET6 : AF_INET;
}

// The engine's secure protocols are run over ordinary transports, so the kernel is asked for UDP
// under DTLS and TCP under TLS. Other values go to socket() unchanged.
uint32_t SystemProtocol(uint32_t protocol) {
  if (protocol == kProtoDtls) return IPPROTO_UDP;
  if (protocol == kProtoTls || protocol == kProtoTlsAlt) return IPPROTO_TCP;
  return protocol;
}

// Reads errno, so it must be called straight after the failing system call, before anything else
// can overwrite it.
uint32_t LastSocketError() {
  return SocketErrorFromErrno(errno);
}

}  // namespace

// Turns an address text and a port into a socket address. Null or empty text gives the any-address
// of the family, which is what a bind without a local address needs. On failure *error is set; on
// success it is left as it was.
bool MakeSockAddr(uint32_t family, const char *text, uint16_t port, SockAddr *out, uint32_t *error) {
  std::memset(out, 0, sizeof(*out));
  if (family == kFamilyIpv4) {
    auto *a = reinterpret_cast<sockaddr_in *>(out);
    a->sin_family = AF_INET;
    // When text is missing, sin_addr keeps the zeros of the memset, which is 0.0.0.0. A short form
    // such as "10.1" is read by inet_aton as 10.0.0.1.
    a->sin_port = htons(port);
    // The dotted forms an address text is classified by, short and octal ones too.
    if (text && *text && inet_aton(text, &a->sin_addr) == 0) {
      *error = kErrInvalid;
      return false;
    }
    return true;
  }
  if (family == kFamilyIpv6) {
    out->sin6_family = AF_INET6;
    out->sin6_port = htons(port);
    if (!text || !*text) return true;
    std::string t(text);
    // Brackets as used in URLs are taken off: "[::1]" has 5 characters and becomes "::1". A bare
    // "[]" is too short for this and fails in the lookup below.
    if (t.size() > 2 && t.front() == '[' && t.back() == ']') t = t.substr(1, t.size() - 2);
    addrinfo hints{};
    hints.ai_family = AF_INET6;
    // Only numeric addresses are accepted, so this call never waits for a name service. A zone
    // suffix on a link-local address is resolved into sin6_scope_id.
    hints.ai_flags = AI_NUMERICHOST;
    addrinfo *res = nullptr;
    if (getaddrinfo(t.c_str(), nullptr, &hints, &res) != 0 || !res) {
      *error = kErrInvalid;
      return false;
    }
    std::memcpy(out, res->ai_addr, sizeof(*out));
    freeaddrinfo(res);
    // The copy replaced the whole structure, and the lookup was made without a service, so the
    // port has to be written again.
    out->sin6_port = htons(port);
    return true;
  }
  // Any other family leaves the family field 0 and still succeeds. Callers that need a usable
  // address check the family themselves, as Open does.
  out->sin6_port = htons(port);
  return true;
}

namespace {

// The host's own IPv4 address by its name: the first that is not
// 127.0.0.1, else the last one found, and 127.0.0.1 when the name gives no
// IPv4 address at all (a host whose own name no name service knows still
// has its loopback). Every session that opens asks for it; the answer is
// kept for a minute per host name, so that opening a session does not wait
// for the name service (which may be a DNS server) each time.
std::string HostAddress(const char *host) {
  using Clock = std::chrono::steady_clock;
  static constexpr auto kKeptFor = std::chrono::seconds(60);
  static std::mutex lock;
  static std::string keptHost, keptText;
  static Clock::time_point keptAt;
  {
    std::lock_guard<std::mutex> g(lock);
    // An empty keptHost means that nothing has been kept yet. The steady clock makes the age
    // independent of changes to the system time.
    if (!keptHost.empty() && keptHost == host && Clock::now() - keptAt < kKeptFor) return keptText;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // With one socket type asked for, each address is listed once instead of once per type.
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo *res = nullptr;
  std::string found;
  if (getaddrinfo(host, nullptr, &hints, &res) == 0 && res != nullptr) {
    for (addrinfo *a = res; a; a = a->ai_next) {
      char t[INET_ADDRSTRLEN] = {};
      inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in *>(a->ai_addr)->sin_addr, t, sizeof t);
      found = t;
      if (found != "127.0.0.1") break;
    }
    freeaddrinfo(res);
  }
  // The fallback is kept for the minute as well, so a host whose name does not resolve does not
  // repeat a slow failing lookup at each call.
  if (found.empty()) found = "127.0.0.1";
  // The lock was free during the lookup, so that a slow name service does not block callers whose
  // answer is already kept. Two threads may look up at the same time; the later one to finish is
  // kept.
  std::lock_guard<std::mutex> g(lock);
  keptHost = host;
  keptText = found;
  keptAt = Clock::now();
  return found;
}

}  // namespace

// Gives the bare address without port or scope, and an empty string for a family that is neither
// IPv4 nor IPv6.
std::string SockAddrText(const SockAddr &addr) {
  char buf[INET6_ADDRSTRLEN + 1] = {};
  if (addr.sin6_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in &>(addr).sin_addr, buf, sizeof buf);
  } else if (addr.sin6_family == AF_INET6) {
    inet_ntop(AF_INET6, &addr.sin6_addr, buf, sizeof buf);
  }
  return buf;
}

// The port lies at the same offset in sockaddr_in and sockaddr_in6, so the IPv6 field serves both
// families.
uint16_t SockAddrPort(const SockAddr &addr) {
  return ntohs(addr.sin6_port);
}

// ---- instance ----

CKXWSockInst::CKXWSockInst() = default;

// Runs when the last reference goes. The TLS close notice needs the socket, so it comes before the
// socket is closed.
CKXWSockInst::~CKXWSockInst() {
  if (tls) TlsCloseNotify(*this);
  CloseSocketNow();
}

// The descriptor is really closed here; the I/O thread only shuts it down when it drops an
// instance. While someone still holds the instance, its number therefore cannot be given to a new
// socket. Setting sock to -1 makes a second call do nothing.
void CKXWSockInst::CloseSocketNow() {
  if (sock >= 0) {
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    sock = -1;
  }
}

void CKXWSockInst::Touch() {
  lastActivity.store(NowSeconds());
}

// Runs the callback for one event and returns its result. The start is counted under cbLock,
// together with the check of cbClosed: either the close sees this callback and waits for it, or
// this call sees the close and raises nothing. The lock is not held during the callback, so the
// callback may use the engine, even on this instance.
int CKXWSockInst::RaiseEvent(uint32_t event, uint32_t number, const void *bytes, const SockAddr *from,
                             const SockAddr *local) {
  {
    std::lock_guard<std::mutex> g(cbLock);
    // For an accept event this 0 tells the I/O thread that nobody took the connection, and it
    // closes the new descriptor.
    if (cbClosed) return 0;
    ++cbActive;
  }
  if (event >= kEventData && event <= kEventClosed) Touch();
  try {
    // Noted before the callback starts, so that a CloseInstance made inside it finds the instance
    // in the list.
    tlInCallback.push_back(this);
  } catch (const std::bad_alloc &) {
    // Without room to note the callback the event is not raised; the
    // instance is idle again for a close that waits on it.
    std::lock_guard<std::mutex> g(cbLock);
    if (--cbActive == 0) cbIdle.notify_all();
    return 0;
  }
  int result = 0;
  try {
    result = callback ? callback(handle, event, number, bytes, from, local) : 0;
  } catch (...) {
    // An exception must not leave the I/O thread's loop. It counts as the answer 0, and the count
    // below is still taken down.
    result = 0;
  }
  tlInCallback.pop_back();
  {
    std::lock_guard<std::mutex> g(cbLock);
    if (--cbActive == 0) cbIdle.notify_all();
  }
  return result;
}

// The code is stored before the event, so a callback that asks for the instance's last error gets
// the one it is being told about.
void CKXWSockInst::RaiseError(uint32_t code) {
  lastError.store(code);
  RaiseEvent(kEventError, code, nullptr, nullptr);
}

// ---- engine ----

CKXWSockEngineLocal::CKXWSockEngineLocal() = default;

// The maps are emptied under the lock, but the threads are stopped outside it: Stop joins a thread
// whose callback may itself be waiting for lock_. The local maps let go of the instances and
// threads only after that.
CKXWSockEngineLocal::~CKXWSockEngineLocal() {
  cleanup_.Close();
  std::map<CKXWSockThread *, Ref<CKXWSockThread>> threads;
  std::map<SockHandle, Ref<CKXWSockInst>> instances;
  {
    std::lock_guard<std::mutex> g(lock_);
    threads.swap(threads_);
    instances.swap(instances_);
  }
  for (auto &t : threads) t.second->Stop();
}

// Lets the clean-up timer run again after an earlier Close. No thread is made here; I/O threads
// come with the first instances.
void CKXWSockEngineLocal::Start() {
  (void)cleanup_.Start();
}

void CKXWSockEngineLocal::Stop() {
  // The threads the closing instances leave are stopped below, not by a
  // timer started for them now.
  cleanup_.Close();
  // The first handle is fetched anew each time, since CloseInstance erases from the map and
  // callbacks may change it too. The lock is dropped before the close, which takes it itself and
  // may wait for a callback that needs it.
  for (;;) {
    SockHandle h = kNoSocket;
    {
      std::lock_guard<std::mutex> g(lock_);
      if (instances_.empty()) break;
      h = instances_.begin()->first;
    }
    CloseInstance(h, 1);
  }
  // Closing the last instance of a thread handed that thread to the clean-up, which starts no
  // timer once closed. This second Close stops those threads.
  cleanup_.Close();
  // Threads that still serve nothing but were never handed over.
  std::map<CKXWSockThread *, Ref<CKXWSockThread>> threads;
  {
    std::lock_guard<std::mutex> g(lock_);
    threads.swap(threads_);
  }
  for (auto &t : threads) t.second->Stop();
}

// The returned reference keeps the instance alive while the caller works with it, even if another
// thread closes the handle meanwhile. An unknown handle gives an empty reference.
Ref<CKXWSockInst> CKXWSockEngineLocal::Find(SockHandle handle) {
  std::lock_guard<std::mutex> g(lock_);
  auto it = instances_.find(handle);
  if (it == instances_.end()) return {};
  return it->second;
}

// Threads handed over to the clean-up are no longer in the map and are not counted.
size_t CKXWSockEngineLocal::ThreadCount() {
  std::lock_guard<std::mutex> g(lock_);
  return threads_.size();
}

void CKXWSockEngineLocal::SetIdleCheckFlags() {
  std::lock_guard<std::mutex> g(lock_);
  for (auto &t : threads_) t.second->SetIdleCheck();
}

// Finds an I/O thread for the instance: one with room, else one waiting in the clean-up, else a
// new one. The count is raised under lock_, the same lock ReleaseFromThread holds when it takes it
// down, so a thread cannot be handed to the clean-up between being chosen and being counted.
void CKXWSockEngineLocal::AssignThread(const Ref<CKXWSockInst> &inst, bool registerNow) {
  Ref<CKXWSockThread> chosen;
  {
    std::lock_guard<std::mutex> g(lock_);
    for (auto &t : threads_) {
      if (t.second->Count() < CKXWSockThread::kMaxInstances) {
        t.second->IncrementCount();
        chosen = t.second;
        break;
      }
    }
    if (!chosen) {
      // A thread that served its last instance a moment ago is still
      // running and waits for the clean-up: it takes the instance.
      if (Ref<CKXWSockThread> t = cleanup_.TakeBack()) {
        t->IncrementCount();
        threads_[t.get()] = t;
        chosen = t;
      }
    }
    if (!chosen) {
      Ref<CKXWSockThread> t = MakeRef<CKXWSockThread>();
      // The instance's thread stays empty here, which Insert takes as the failure.
      if (!t->Start()) return;
      t->IncrementCount();
      threads_[t.get()] = t;
      chosen = t;
    }
  }
  inst->thread = chosen;
  // UDP and accepted connections have data to read at once, so they are polled from now on. The
  // others only have their place counted and join the loop when they connect or listen.
  if (inst->protocol == kProtoUdp || registerNow) chosen->AddInstance(inst);
}

// The handle is set and entered in the map before a thread gets the instance: the first event may
// come at once, and its callback passes the handle back to the engine. If no thread can be had,
// the entry is taken out again.
SockHandle CKXWSockEngineLocal::Insert(const Ref<CKXWSockInst> &inst, bool registerNow) {
  {
    std::lock_guard<std::mutex> g(lock_);
    inst->handle = nextHandle_++;
    instances_[inst->handle] = inst;
  }
  AssignThread(inst, registerNow);
  if (!inst->thread) {
    std::lock_guard<std::mutex> g(lock_);
    instances_.erase(inst->handle);
    return kNoSocket;
  }
  return inst->handle;
}

SockHandle CKXWSockEngineLocal::OpenInstance(const SocketParams &params, uint32_t *error) {
  return Open(params, error, nullptr);
}

SockHandle CKXWSockEngineLocal::OpenTlsInstance(const SocketParams &params,
                                                const Ref<CKXWTlsContext> &context, uint32_t *error) {
  if (!context) {
    if (error) *error = kErrTlsSetup;
    return kNoSocket;
  }
  // Each instance gets a link of its own; the context may be shared by many.
  return Open(params, error, std::make_shared<TlsLink>(context));
}

// Checks the parameters, makes and binds the socket, and hands the instance to a thread. *error is
// 0 on success. A plain protocol with a TLS link is refused just like a secure one without.
SockHandle CKXWSockEngineLocal::Open(const SocketParams &params, uint32_t *error,
                                     std::shared_ptr<TlsLink> tls) {
  uint32_t dummy = 0;
  // Lets the code below write the error without asking each time whether the caller wants it.
  uint32_t &err = error ? *error : dummy;
  err = kErrInvalid;
  if (!params.callback) return kNoSocket;
  // Secure protocols need their context: only OpenTlsInstance opens them.
  bool secure =
      params.protocol == kProtoTls || params.protocol == kProtoTlsAlt || params.protocol == kProtoDtls;
  if (secure != (tls != nullptr)) {
    err = kErrTlsSetup;
    return kNoSocket;
  }
  if (params.family != kFamilyIpv4 && params.family != kFamilyIpv6) {
    err = kErrAfNotSupported;
    return kNoSocket;
  }
  Ref<CKXWSockInst> inst = MakeRef<CKXWSockInst>();
  inst->owner = this;
  inst->idleLimit = params.idleLimit;
  inst->callback = params.callback;
  inst->family = params.family;
  inst->protocol = params.protocol;
  inst->outputLimit = params.outputLimit;
  inst->tls = std::move(tls);
  // The sizes of sockaddr_in6 and sockaddr_in. SockAddr has room for both, but the system calls
  // are given the length that fits the family.
  inst->addrLen = params.family == kFamilyIpv6 ? 28 : 16;
  const char *text = params.hasLocalAddress ? params.localAddress.c_str() : nullptr;
  if (!MakeSockAddr(params.family, text, params.localPort, &inst->local, &err)) return kNoSocket;
  int s = ::socket(SystemFamily(params.family), static_cast<int>(params.type) | SOCK_NONBLOCK | SOCK_CLOEXEC,
                   static_cast<int>(SystemProtocol(params.protocol)));
  if (s < 0) {
    err = LastSocketError();
    return kNoSocket;
  }
  // From here on the instance owns the descriptor: each early return drops the last reference, and
  // the destructor closes the socket.
  inst->sock = s;
  int one = 1;
  // Address reuse is for TCP listeners (TIME_WAIT); on UDP it would let a
  // second process bind a port that is already in use and take its traffic.
  if ((params.protocol != kProtoUdp && ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0) ||
      (params.family == kFamilyIpv6 && ::setsockopt(s, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one) != 0) ||
      ::bind(s, reinterpret_cast<const sockaddr *>(&inst->local), inst->addrLen) != 0) {
    // The three calls above stop at the first that fails, so errno still belongs to that one.
    err = LastSocketError();
    return kNoSocket;
  }
  if (params.type == SOCK_DGRAM) {
    // Room for the largest datagram, so that one read takes any whole.
    int rcvbuf = 0;
    socklen_t rcvlen = sizeof rcvbuf;
    if (::getsockopt(s, SOL_SOCKET, SO_RCVBUF, &rcvbuf, &rcvlen) != 0 ||
        static_cast<size_t>(rcvbuf) <= kMaxDatagram) {
      // The buffer is only ever raised: one already larger than kMaxDatagram is left alone.
      int big = static_cast<int>(kMaxDatagram);
      (void)::setsockopt(s, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
    }
  }
  if (params.protocol == kProtoUdp) {
    // Each datagram tells the address it arrived at: a socket bound to any
    // address learns the one its sender used.
    bool v6 = params.family == kFamilyIpv6;
    (void)::setsockopt(s, v6 ? IPPROTO_IPV6 : IPPROTO_IP, v6 ? IPV6_RECVPKTINFO : IP_PKTINFO, &one,
                       sizeof one);
    // UDP needs neither connect nor listen. The state is set before Insert, which lets the I/O
    // thread read the socket straight away.
    inst->state = kStateOpen;
  }
  SockHandle h = Insert(inst, false);
  // Clears the error preset above on success; 10055 tells that no I/O thread could be had.
  err = h == kNoSocket ? 10055 : 0;
  return h;
}

// Makes an instance for a connection that the listener accepted, with the listener's callback and
// limits. The descriptor passes to the instance only on success: whenever kNoSocket is returned it
// is still the caller's, so sock is set back to -1 before the destructor could close it.
SockHandle CKXWSockEngineLocal::AcceptInstance(SockHandle listening, int socket) {
  Ref<CKXWSockInst> parent = Find(listening);
  if (!parent) return kNoSocket;
  Ref<CKXWSockInst> inst = MakeRef<CKXWSockInst>();
  inst->owner = this;
  inst->callback = parent->callback;
  inst->family = parent->family;
  inst->protocol = parent->protocol;
  inst->addrLen = parent->addrLen;
  inst->outputLimit = parent->outputLimit;
  inst->idleLimit = parent->idleLimit;
  inst->sock = socket;
  // Set before Insert, which registers the instance for polling at once; the loop does not read
  // from an instance in an earlier state.
  inst->state = kStateOpen;
  if (parent->tls) {
    // A secure connection: the server side of the handshake waits for the
    // peer's hello; the instance is up only once its handshake is done.
    inst->tls = std::make_shared<TlsLink>(parent->tls->context);
    if (!StartServerHandshake(*inst)) {
      inst->sock = -1;  // the caller's to shut down
      return kNoSocket;
    }
  }
  SockHandle h = Insert(inst, true);
  if (h == kNoSocket) inst->sock = -1;
  return h;
}

void CKXWSockEngineLocal::ReleaseFromThread(const Ref<CKXWSockInst> &inst) {
  Ref<CKXWSockThread> t = inst->thread;
  if (!t) return;
  {
    std::lock_guard<std::mutex> g(lock_);
    auto it = threads_.find(t.get());
    // The count is taken down only while the engine still lists the thread; Stop and the
    // destructor may have taken it out already. With two instances the first close leaves 1 and
    // the thread stays; the second leaves 0 and hands it to the clean-up.
    if (it != threads_.end() && t->DecrementCount() <= 0) {
      cleanup_.HandOver(it->second);
      threads_.erase(it);
    }
  }
  // Only queues the removal. The loop shuts the socket down and drops its reference when it works
  // off its lists.
  t->RemoveInstance(inst);
}

// Mode 1 closes the instance for good. Any other mode leaves it in the map and only tells its
// callback of a close, unless it is still in kStateOpened. Returns 0 for an unknown handle, so a
// second mode 1 close of the same handle gives 0.
int CKXWSockEngineLocal::CloseInstance(SockHandle handle, int mode) {
  Ref<CKXWSockInst> inst;
  {
    std::lock_guard<std::mutex> g(lock_);
    auto it = instances_.find(handle);
    if (it == instances_.end()) return 0;
    inst = it->second;
    // Erased under the same lock as the lookup, so of two threads closing one handle only one goes
    // on.
    if (mode == 1) instances_.erase(it);
  }
  if (mode == 1) {
    if (inst->tls) TlsCloseNotify(*inst);  // before the thread shuts the socket down
    ReleaseFromThread(inst);
    std::unique_lock<std::mutex> g(inst->cbLock);
    // A callback of this instance on the calling thread must not wait for itself.
    if (!InCallbackOf(inst.get())) inst->cbIdle.wait(g, [&] { return inst->cbActive == 0; });
    // The wait returns with cbLock held, so no callback can start between the count reaching 0 and
    // this flag. Once it is set, RaiseEvent calls nothing more for this instance.
    inst->cbClosed = true;
    g.unlock();
    inst->lastError = 0;
    // A listener's address is free again when the close returns, so that
    // its owner can listen anew on the same port at once. Its socket is
    // closed here once the I/O thread no longer watches it.
    uint16_t st = inst->state;
    // No waiting inside any callback: that would hold up the I/O thread it runs on. If the loop
    // does not get there within 1000 ms, the socket is closed when the last reference to the
    // instance goes.
    if ((st == kStateListening || st == kStateDtlsServer) && tlInCallback.empty() && inst->thread &&
        inst->thread->WaitForListsWorkedOff(1000))
      inst->CloseSocketNow();
  } else if (inst->state != kStateOpened) {
    bool closed;
    {
      // The lock covers only the reading of the flag; the callback below runs without it and may
      // call the engine.
      std::lock_guard<std::mutex> g(inst->cbLock);
      closed = inst->cbClosed;
    }
    if (!closed && inst->callback) inst->callback(handle, kEventClosed, 0, nullptr, nullptr, nullptr);
  }
  return 1;
}

// Finishes a connect, called either by ConnectInstance when nothing had to be awaited, or by the
// I/O thread when a pending connect succeeded. Callers take only 1 as success.
int CKXWSockEngineLocal::CompleteConnection(CKXWSockInst &inst) {
  uint16_t st = inst.state;
  if (st != kStateOpened && st != kStateConnecting) return 0;
  if (inst.thread) {
    // A connecting instance is already served and was armed for writing just to learn the outcome.
    // Left armed, a writable socket would wake the loop again and again. An instance that
    // connected at once still has to join the loop.
    if (st == kStateConnecting)
      inst.thread->DisarmWrite(inst.sock);
    else
      inst.thread->AddInstance(Ref<CKXWSockInst>::Retain(&inst));
  }
  if (inst.tls) {
    // The secure connection is up only when its handshake is done (event 6).
    if (!TlsStartClient(inst)) return 0;
    if (inst.thread) inst.thread->ArmWrite(inst.sock);
    return 1;
  }
  // Set before the event, so that the callback can already send.
  inst.state = kStateOpen;
  if (!inst.callback) return 1;
  // The callback decides: with any answer but 1 the caller treats the connection as failed.
  return inst.RaiseEvent(kEventConnected, 0, nullptr, nullptr);
}

// Starts a connect. 1 means that it succeeded or is under way; in the second case the outcome
// comes later as an event from the I/O thread. A failure known here gives 0 and is kept in
// lastError.
int CKXWSockEngineLocal::ConnectInstance(SockHandle handle, const char *address, int32_t port) {
  Ref<CKXWSockInst> inst = Find(handle);
  if (!inst || !inst->owner || inst->state != kStateOpened) return 0;
  SockAddr to{};
  uint32_t err = 0;
  if (!MakeSockAddr(inst->family, address, static_cast<uint16_t>(port), &to, &err)) {
    inst->lastError = err;
    return 0;
  }
  // No system connect is made for a datagram instance: the peer is only noted. Plain UDP does not
  // get here, since it is in kStateOpen from the start.
  if (inst->IsDatagram()) {
    inst->peer = to;
    if (CompleteConnection(*inst) != 1) {
      inst->lastError = kErrNotSupported;
      return 0;
    }
    return 1;
  }
  if (::connect(inst->sock, reinterpret_cast<const sockaddr *>(&to), inst->addrLen) == 0) {
    inst->peer = to;
    if (CompleteConnection(*inst) != 1) {
      inst->lastError = kErrNotSupported;
      return 0;
    }
    return 1;
  }
  // Kept at once, as later calls may change errno.
  int e = errno;
  // A refusal on loopback is known at once on this system; it is reported by
  // the I/O thread like every other failed connect, so callers see one road.
  bool deferred = e == ECONNREFUSED || e == ETIMEDOUT || e == ENETUNREACH || e == EHOSTUNREACH;
  if (e != EINPROGRESS && e != EAGAIN && !deferred) {
    inst->lastError = SocketErrorFromErrno(e);
    return 0;
  }
  inst->peer = to;
  // HandleConnectDone takes this code in place of the socket's own error. A refusal on loopback
  // thus returns 1 here, and the next time the loop finds the socket ready the callback gets the
  // error event.
  if (deferred) inst->deferredConnectError = SocketErrorFromErrno(e);
  // Set before the instance joins the loop, so that its first readiness is taken as the end of the
  // connect and not as data.
  inst->state = kStateConnecting;
  inst->thread->AddInstance(inst);
  inst->thread->ArmWrite(inst->sock);
  return 1;
}

int CKXWSockEngineLocal::ListenInstance(SockHandle handle) {
  Ref<CKXWSockInst> inst = Find(handle);
  if (!inst) return 0;
  if (inst->state != kStateOpened || inst->protocol == kProtoUdp) {
    inst->lastError = kErrNotSupported;
    return 0;
  }
  // DTLS runs over UDP, which has no listen call; its server only changes state and reads
  // datagrams.
  if (inst->protocol != kProtoDtls && ::listen(inst->sock, SOMAXCONN) != 0) {
    inst->lastError = LastSocketError();
    return 0;
  }
  if (inst->protocol == kProtoDtls) TlsStartDtlsServer(*inst);
  inst->state = inst->protocol == kProtoDtls ? kStateDtlsServer : kStateListening;
  // Comes after the state change: the loop chooses between accepting and reading by the state it
  // finds.
  inst->thread->AddInstance(inst);
  return 1;
}

// Sends at once as much as the socket takes and queues the rest. 1 means sent or queued, not that
// the peer has it. A later failure in the queue is reported by the I/O thread as an error event.
int CKXWSockEngineLocal::SendDirect(CKXWSockInst &inst, const void *bytes, int32_t length,
                                    const SockAddr *to) {
  if (length < 0 || (length > 0 && !bytes)) {
    inst.lastError = kErrInvalid;
    return 0;
  }
  // The I/O thread holds the same lock while it sends the queue, so the bytes of two senders do
  // not mix.
  std::lock_guard<std::recursive_mutex> g(inst.sendLock);
  const auto *p = static_cast<const uint8_t *>(bytes);
  uint32_t done = 0;
  const uint32_t total = static_cast<uint32_t>(length);
  // Anything already queued must go first; writing straight to the socket now would overtake it.
  if (inst.sendQueue.empty()) {
    for (;;) {
      ssize_t n = to ? ::sendto(inst.sock, p + done, total - done, MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr *>(to), inst.addrLen)
                     : ::send(inst.sock, p + done, total - done, MSG_NOSIGNAL);
      if (n >= 0) {
        done += static_cast<uint32_t>(n);
        if (done >= total) return 1;
        continue;
      }
      if (errno == EINTR) continue;
      // The socket is full. If it took 6000 of 10000 bytes, done is 6000 and the remaining 4000
      // are queued below.
      if (errno == EAGAIN) break;
      inst.lastError = LastSocketError();
      return 0;
    }
  } else if (inst.outputLimit != -1 && inst.sendQueue.size() >= static_cast<size_t>(inst.outputLimit)) {
    // The limit counts waiting buffers, not bytes: with a limit of 2, a send that finds 2 waiting
    // is refused. With -1 there is no limit.
    inst.lastError = kErrQueueFull;
    return 0;
  }
  QueuedBuffer q;
  q.length = total - done;
  // The bytes are copied because the caller may reuse its buffer as soon as this returns.
  q.data = std::make_unique<uint8_t[]>(q.length ? q.length : 1);
  if (q.length) std::memcpy(q.data.get(), p + done, q.length);
  if (to) q.destination = *to;
  inst.sendQueue.push_back(std::move(q));
  // Without this the loop would poll the socket for reading only, and the queue would not be sent
  // when there is room again.
  if (inst.thread) inst.thread->ArmWrite(inst.sock);
  return 1;
}

int CKXWSockEngineLocal::SendInstance(SockHandle handle, const void *bytes, int32_t length) {
  Ref<CKXWSockInst> inst = Find(handle);
  if (!inst) return 0;
  inst->Touch();
  uint16_t st = inst->state;
  // Plain UDP has no peer to send to here and must use one of the methods that take an address.
  if (inst->protocol == kProtoUdp || (st != kStateOpen && st != kStateSecure && st != kStateDtlsServer)) {
    inst->lastError = kErrNotSupported;
    return 0;
  }
  if (inst->tls) return TlsQueuePlain(*inst, bytes, length, nullptr);
  return SendDirect(*inst, bytes, length, nullptr);
}

// The check shared by both sends that take an address: plain UDP, or DTLS with its link. Touch
// comes first, so even a refused send counts as activity.
Ref<CKXWSockInst> CKXWSockEngineLocal::DatagramInstance(SockHandle handle) {
  Ref<CKXWSockInst> inst = Find(handle);
  if (!inst) return nullptr;
  inst->Touch();
  if (inst->protocol != kProtoUdp && !(inst->protocol == kProtoDtls && inst->tls)) {
    inst->lastError = kErrNotSupported;
    return nullptr;
  }
  return inst;
}

int CKXWSockEngineLocal::SendInstanceTo(SockHandle handle, const void *bytes, int32_t length,
                                        const char *address, int32_t port) {
  Ref<CKXWSockInst> inst = DatagramInstance(handle);
  if (!inst) return 0;
  SockAddr to{};
  uint32_t err = 0;
  if (!MakeSockAddr(inst->family, address, static_cast<uint16_t>(port), &to, &err)) {
    inst->lastError = err;
    return 0;
  }
  if (inst->tls) return TlsQueuePlain(*inst, bytes, length, &to);
  return SendDirect(*inst, bytes, length, &to);
}

int CKXWSockEngineLocal::SendInstanceToAddress(SockHandle handle, const void *bytes, int32_t length,
                                               const SockAddr &address, int32_t port) {
  Ref<CKXWSockInst> inst = DatagramInstance(handle);
  if (!inst) return 0;
  const sa_family_t family = inst->family == kFamilyIpv4   ? AF_INET
                             : inst->family == kFamilyIpv6 ? AF_INET6
                                                           : 0;
  // The family must match the instance's, because the length passed to sendto is the one for the
  // instance's family.
  if (family == 0 || address.sin6_family != family) {
    inst->lastError = kErrInvalid;
    return 0;
  }
  // A copy, since the port argument replaces the port in the caller's address.
  SockAddr to = address;
  to.sin6_port = htons(static_cast<uint16_t>(port));  // sin_port lies at the same place
  if (inst->tls) return TlsQueuePlain(*inst, bytes, length, &to);
  return SendDirect(*inst, bytes, length, &to);
}

// Gives the local port and an address text. The families differ when the buffer is short: IPv4
// text is cut to fit and *size is left alone, while IPv6 fails and puts the needed size in *size.
int CKXWSockEngineLocal::GetInstanceLocalAddress(SockHandle handle, char *buffer, int32_t *size,
                                                 int32_t *port) {
  Ref<CKXWSockInst> inst = Find(handle);
  if (!inst || !buffer || !size || *size <= 0) return 0;
  uint32_t pr = inst->protocol;
  if (pr != kProtoTcp && pr != kProtoUdp && pr != kProtoTls && pr != kProtoDtls) return 0;
  SockAddr own{};
  socklen_t len = sizeof own;
  if (::getsockname(inst->sock, reinterpret_cast<sockaddr *>(&own), &len) != 0) {
    inst->lastError = LastSocketError();
    return 0;
  }
  if (port) *port = SockAddrPort(own);
  std::string text;
  if (inst->family == kFamilyIpv4) {
    // The computer's own address rather than the bound one: the first that
    // is not 127.0.0.1, else the last one found.
    char host[129] = {};
    // One byte less than the zeroed array is offered, so the name stays terminated even if it is
    // cut.
    if (::gethostname(host, 128) != 0) {
      inst->lastError = LastSocketError();
      return 0;
    }
    text = HostAddress(host);
    std::memset(buffer, 0, static_cast<size_t>(*size));
    std::memcpy(buffer, text.data(), std::min(text.size(), static_cast<size_t>(*size - 1)));
    return 1;
  }
  own.sin6_port = 0;
  text = SockAddrText(own);
  if (own.sin6_scope_id && own.sin6_family == AF_INET6) {
    text += '%';
    text += std::to_string(own.sin6_scope_id);
  }
  // "fe80::1%2" has 9 characters and needs 10 with its terminator. A buffer of 9 therefore fails,
  // and *size tells 10.
  if (static_cast<int32_t>(text.size()) + 1 > *size) {
    *size = static_cast<int32_t>(text.size()) + 1;
    inst->lastError = 10014;
    return 0;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  *size = static_cast<int32_t>(text.size()) + 1;
  return 1;
}

namespace {

// Everything that is not AF_INET is read as IPv6.
bool IsAnyAddress(const SockAddr &a) {
  if (a.sin6_family == AF_INET) return reinterpret_cast<const sockaddr_in &>(a).sin_addr.s_addr == INADDR_ANY;
  return IN6_IS_ADDR_UNSPECIFIED(&a.sin6_addr);
}

std::string AddressWithScope(const SockAddr &a) {
  std::string text = SockAddrText(a);
  if (a.sin6_family == AF_INET6 && a.sin6_scope_id) {
    // Appended piece by piece: "%" + to_string draws a false overlap warning from GCC 12.
    text += '%';
    text += std::to_string(a.sin6_scope_id);
  }
  return text;
}

}  // namespace

// Tells which local address packets to the given peer leave from. A socket bound to one address
// answers with that; for one bound to any address, the system's routing is asked through a second
// socket.
int CKXWSockEngineLocal::GetInstanceSendingAddress(SockHandle handle, const char *peer, std::string *text,
                                                   int32_t *port) {
  Ref<CKXWSockInst> inst = Find(handle);
  if (!inst || inst->sock < 0 || !peer || !text) return 0;
  SockAddr own{};
  socklen_t len = sizeof own;
  if (::getsockname(inst->sock, reinterpret_cast<sockaddr *>(&own), &len) != 0) return 0;
  // The port is the instance's own, taken before the probe socket, whose port means nothing to the
  // caller.
  if (port) *port = SockAddrPort(own);
  if (!IsAnyAddress(own)) {
    *text = AddressWithScope(own);
    return 1;
  }
  // A datagram socket connected to the peer names the address the system
  // sends from; connecting sends nothing.
  SockAddr to{};
  uint32_t err = 0;
  if (!MakeSockAddr(inst->family, peer, 9, &to, &err)) return 0;
  int probe = ::socket(SystemFamily(inst->family), SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return 0;
  SockAddr from{};
  // The first getsockname wrote the length of its result here, so it is set to the full size
  // again.
  len = sizeof from;
  bool ok = ::connect(probe, reinterpret_cast<const sockaddr *>(&to), inst->addrLen) == 0 &&
            ::getsockname(probe, reinterpret_cast<sockaddr *>(&from), &len) == 0;
  ::close(probe);
  if (!ok) return 0;
  *text = AddressWithScope(from);
  return 1;
}

// Returns the system call's result, 0 or -1. An unknown handle or a closed socket gives -1 too,
// but without recording an error.
int CKXWSockEngineLocal::GetInstanceSockOpt(SockHandle handle, int level, int option, void *value,
                                            socklen_t *length) {
  Ref<CKXWSockInst> inst = Find(handle);
  if (!inst || inst->sock < 0) return -1;
  int r = ::getsockopt(inst->sock, level, option, value, length);
  if (r != 0) inst->lastError = LastSocketError();
  return r;
}

int CKXWSockEngineLocal::SetInstanceSockOpt(SockHandle handle, int level, int option, const void *value,
                                            socklen_t length) {
  Ref<CKXWSockInst> inst = Find(handle);
  if (!inst || inst->sock < 0) return -1;
  int r = ::setsockopt(inst->sock, level, option, value, length);
  if (r != 0) inst->lastError = LastSocketError();
  return r;
}

// The codes are unsigned 32-bit values in a 64-bit result, so -1 for an unknown handle cannot be
// mistaken for one of them.
int64_t CKXWSockEngineLocal::GetInstanceLastError(SockHandle handle) {
  Ref<CKXWSockInst> inst = Find(handle);
  if (!inst) return -1;
  return inst->lastError.load();
}

// ---- the forwarding engine ----

CKXWSockEngine::CKXWSockEngine() : local_(std::make_unique<CKXWSockEngineLocal>()) {}
// Destroying local_ stops its threads through its own destructor, even when StopEngine was not
// called.
CKXWSockEngine::~CKXWSockEngine() = default;

int CKXWSockEngine::StartEngine() {
  if (!local_) return 0;
  local_->Start();
  return 1;
}

void CKXWSockEngine::StopEngine() {
  if (local_) local_->Stop();
}

// Expands to the whole return statement. The second argument is what the method returns without a
// local engine, and it matches the local method's own failure value: kNoSocket, 0 or -1.
#define KX_FORWARD(expr, none) return local_ ? local_->expr : none

SockHandle CKXWSockEngine::OpenInstance(const SocketParams &p, uint32_t *e) {
  KX_FORWARD(OpenInstance(p, e), kNoSocket);
}
SockHandle CKXWSockEngine::OpenTlsInstance(const SocketParams &p, const Ref<CKXWTlsContext> &c, uint32_t *e) {
  KX_FORWARD(OpenTlsInstance(p, c, e), kNoSocket);
}
SockHandle CKXWSockEngine::AcceptInstance(SockHandle l, int s) {
  KX_FORWARD(AcceptInstance(l, s), kNoSocket);
}
int CKXWSockEngine::CloseInstance(SockHandle h, int mode) {
  KX_FORWARD(CloseInstance(h, mode), 0);
}
int CKXWSockEngine::GetInstanceLocalAddress(SockHandle h, char *b, int32_t *s, int32_t *p) {
  KX_FORWARD(GetInstanceLocalAddress(h, b, s, p), 0);
}
int CKXWSockEngine::GetInstanceSockOpt(SockHandle h, int l, int o, void *v, socklen_t *n) {
  KX_FORWARD(GetInstanceSockOpt(h, l, o, v, n), -1);
}
int CKXWSockEngine::SetInstanceSockOpt(SockHandle h, int l, int o, const void *v, socklen_t n) {
  KX_FORWARD(SetInstanceSockOpt(h, l, o, v, n), -1);
}
int64_t CKXWSockEngine::GetInstanceLastError(SockHandle h) {
  KX_FORWARD(GetInstanceLastError(h), -1);
}
int CKXWSockEngine::ConnectInstance(SockHandle h, const char *a, int32_t p) {
  KX_FORWARD(ConnectInstance(h, a, p), 0);
}
int CKXWSockEngine::ListenInstance(SockHandle h) {
  KX_FORWARD(ListenInstance(h), 0);
}
int CKXWSockEngine::SendInstanceTo(SockHandle h, const void *b, int32_t n, const char *a, int32_t p) {
  KX_FORWARD(SendInstanceTo(h, b, n, a, p), 0);
}
int CKXWSockEngine::SendInstanceToAddress(SockHandle h, const void *b, int32_t n, const SockAddr &a,
                                          int32_t p) {
  KX_FORWARD(SendInstanceToAddress(h, b, n, a, p), 0);
}
int CKXWSockEngine::SendInstance(SockHandle h, const void *b, int32_t n) {
  KX_FORWARD(SendInstance(h, b, n), 0);
}

#undef KX_FORWARD

}  // namespace korinex::kxwsock6
