// The I/O thread's poll loop: reads, accepts, completes connects and sends
// the queues of the instances it serves; instances join and leave only
// through the add and remove lists that the loop works off itself.
#include "transport/sock_thread.h"

#include <netinet/in.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <utility>

#include "platform/messages.h"
#include "transport/sock_error.h"
#include "transport/tls_link.h"

namespace korinex::kxwsock6 {

namespace {
// The pass period while a secure instance runs handshake and idle timers.
constexpr int kTlsPassMs = 10;
// How often the secure instances check their DTLS peers for idleness.
constexpr auto kIdleCheckPeriod = std::chrono::seconds(60);
// How often a waiter looks whether the loop has worked off its lists.
constexpr auto kWorkedOffCheck = std::chrono::milliseconds(1);
// The local address a received datagram arrived at, from its packet
// information (the port is left 0).
bool ArrivalAddress(msghdr &header, SockAddr *local) {
  for (cmsghdr *c = CMSG_FIRSTHDR(&header); c != nullptr; c = CMSG_NXTHDR(&header, c)) {
    if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
      in_pktinfo info{};
      std::memcpy(&info, CMSG_DATA(c), sizeof info);
      auto *v4 = reinterpret_cast<sockaddr_in *>(local);
      v4->sin_family = AF_INET;
      v4->sin_addr = info.ipi_addr;
      return true;
    }
    if (c->cmsg_level == IPPROTO_IPV6 && c->cmsg_type == IPV6_PKTINFO) {
      in6_pktinfo info{};
      std::memcpy(&info, CMSG_DATA(c), sizeof info);
      local->sin6_family = AF_INET6;
      local->sin6_addr = info.ipi6_addr;
      // A link-local address names its interface.
      if (IN6_IS_ADDR_LINKLOCAL(&info.ipi6_addr)) local->sin6_scope_id = info.ipi6_ifindex;
      return true;
    }
  }
  return false;
}

}  // namespace

CKXWSockThread::CKXWSockThread()
    : buffer_(new uint8_t[kInitialBuffer]),
      bufferSize_(kInitialBuffer),
      wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

CKXWSockThread::~CKXWSockThread() {
  if (thread_.joinable()) {
    if (IsCurrentThread())
      thread_.detach();
    else
      Stop();
  }
  // A loop that let go of itself still polls the descriptor: it stays open.
  if (wakeFd_ >= 0 && (!IsCurrentThread() || loopEnded_)) ::close(wakeFd_);
}

void CKXWSockThread::Wake() {
  if (wakeFd_ < 0) return;
  uint64_t one = 1;
  // A full counter already wakes the loop: nothing is lost when this fails.
  (void)!::write(wakeFd_, &one, sizeof one);
}

void CKXWSockThread::DrainWake() {
  uint64_t count = 0;
  (void)!::read(wakeFd_, &count, sizeof count);
}

bool CKXWSockThread::IdleCheckDue() {
  const auto now = std::chrono::steady_clock::now();
  if (nextIdleCheck_ == std::chrono::steady_clock::time_point{}) {
    nextIdleCheck_ = now + kIdleCheckPeriod;
    return false;
  }
  if (now < nextIdleCheck_) return false;
  nextIdleCheck_ = now + kIdleCheckPeriod;
  return true;
}

int CKXWSockThread::PassTimeoutMs() const {
  for (const auto &inst : served_)
    if (inst->tls) return kTlsPassMs;
  return -1;
}

bool CKXWSockThread::Start() {
  if (thread_.joinable()) return true;
  if (wakeFd_ < 0) return false;
  running_ = true;
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (...) {
    running_ = false;
    return false;
  }
  id_ = thread_.get_id();
  return true;
}

void CKXWSockThread::Stop() {
  if (!thread_.joinable()) return;
  if (IsCurrentThread()) {
    // Stopped from one of its own callbacks (the engine ending under it):
    // the loop still has the rest of its pass to run, so it keeps this
    // object alive until it has left.
    if (!selfHold_) selfHold_ = Ref<CKXWSockThread>::TryRetain(this);
    stopping_ = true;
    return;
  }
  stopping_ = true;
  Wake();
  thread_.join();
  running_ = false;
  // The loop is gone: release what it and its lists still hold, so that the
  // instances let go of this thread before it is destroyed.
  std::vector<Ref<CKXWSockInst>> add, rem, served;
  {
    std::lock_guard<std::mutex> g(listLock_);
    add.swap(addList_);
    rem.swap(removeList_);
  }
  served.swap(served_);
  servedCount_ = 0;
}

void CKXWSockThread::ArmWrite(int sock) {
  std::lock_guard<std::mutex> g(writeLock_);
  if (std::find(writeSet_.begin(), writeSet_.end(), sock) != writeSet_.end()) return;
  if (writeSet_.size() >= kMaxSockets) return;
  writeSet_.push_back(sock);
  // The loop polls this socket for reading only until it sees the new arm.
  if (!IsCurrentThread()) Wake();
}

void CKXWSockThread::DisarmWrite(int sock) {
  std::lock_guard<std::mutex> g(writeLock_);
  auto it = std::find(writeSet_.begin(), writeSet_.end(), sock);
  if (it != writeSet_.end()) writeSet_.erase(it);
}

bool CKXWSockThread::IsArmed(int sock) {
  std::lock_guard<std::mutex> g(writeLock_);
  return std::find(writeSet_.begin(), writeSet_.end(), sock) != writeSet_.end();
}

void CKXWSockThread::AddInstance(const Ref<CKXWSockInst> &inst) {
  std::lock_guard<std::mutex> g(listLock_);
  addList_.push_back(inst);
  changes_ = true;
  Wake();
}

void CKXWSockThread::RemoveInstance(const Ref<CKXWSockInst> &inst) {
  std::lock_guard<std::mutex> g(listLock_);
  removeList_.push_back(inst);
  changes_ = true;
  Wake();
}

int CKXWSockThread::IncrementCount() {
  std::lock_guard<std::mutex> g(listLock_);
  return ++count_;
}

int CKXWSockThread::DecrementCount() {
  std::lock_guard<std::mutex> g(listLock_);
  return --count_;
}

int CKXWSockThread::Count() {
  std::lock_guard<std::mutex> g(listLock_);
  return count_;
}

void CKXWSockThread::SetIdleCheck() {
  std::lock_guard<std::mutex> g(listLock_);
  idleCheck_ = true;
  Wake();
}

size_t CKXWSockThread::ServedCount() {
  return servedCount_.load();
}

void CKXWSockThread::GrowBuffer(size_t needed) {
  if (bufferSize_ >= needed) return;
  // Each read fills what it uses: the new buffer is not cleared, so a page
  // of it costs only once a datagram reaches it.
  bufferSize_ = std::max(needed, bufferSize_ + 2048);
  buffer_.reset(new uint8_t[bufferSize_]);
}

void CKXWSockThread::RemoveFromLoop(CKXWSockInst &inst) {
  RemoveInstance(Ref<CKXWSockInst>::Retain(&inst));
}

void CKXWSockThread::Run() {
  // Declared first so that it goes last: it may hold the final reference.
  Ref<CKXWSockThread> keep;
  std::vector<pollfd> fds;
  std::vector<std::pair<Ref<CKXWSockInst>, short>> pass;
  // A callback may hold back the wake-ups of the threads that it and the
  // rest of its pass post to (a walk that has sent its next request
  // already): they are made at the pass's end, or later while held; heldMs
  // until they are due, -1 for none.
  int heldMs = -1;
  while (IsRunning()) {
    try {
      // The wake descriptor comes last, after one entry per served instance.
      const size_t served = served_.size();
      fds.resize(served + 1);
      {
        std::lock_guard<std::mutex> g(writeLock_);
        for (size_t i = 0; i < served; ++i) {
          int s = served_[i]->sock;
          fds[i].fd = s;
          fds[i].revents = 0;
          fds[i].events = POLLIN;
          if (std::find(writeSet_.begin(), writeSet_.end(), s) != writeSet_.end()) fds[i].events |= POLLOUT;
        }
      }
      fds[served] = pollfd{wakeFd_, POLLIN, 0};
      int timeoutMs = PassTimeoutMs();
      if (heldMs >= 0 && (timeoutMs < 0 || heldMs < timeoutMs)) timeoutMs = heldMs;
      int ready = ::poll(fds.data(), fds.size(), timeoutMs);
      KxBeginWakePass();
      if (ready > 0 && (fds[served].revents & POLLIN)) {
        DrainWake();
        --ready;
      }
      if (ready != 0 && served != 0) {
        // Hold references to the ready instances only: a callback may close
        // instances meanwhile. The list keeps its room from pass to pass.
        for (size_t i = 0; i < served; ++i) {
          short rev = ready < 0 ? static_cast<short>(POLLIN | POLLOUT) : fds[i].revents;
          if (rev) pass.emplace_back(served_[i], rev);
        }
        for (auto &[inst, rev] : pass) {
          try {
            ServeInstance(*inst, rev);
          } catch (const std::bad_alloc &) {
            // Memory ran short for what the instance had to handle: it is
            // served again at the next pass, and the thread goes on serving.
          }
        }
        pass.clear();
      }
      bool idle;
      bool changes;
      {
        std::lock_guard<std::mutex> g(listLock_);
        idle = idleCheck_;
        idleCheck_ = false;
      }
      if (PassTimeoutMs() > 0 && IdleCheckDue()) idle = true;
      for (auto &inst : served_) {
        if (!inst->tls) continue;
        if (idle) CheckDtlsPeersIdle(*inst);
        TlsOnPass(*inst, *this);
      }
      {
        std::lock_guard<std::mutex> g(listLock_);
        changes = changes_;
      }
      if (changes) WorkOffLists();
      heldMs = KxSettleQueueWakes();
      ++passes_;
    } catch (const std::bad_alloc &) {
      // Memory ran short for the pass's own lists: the next pass starts
      // afresh, and the thread goes on serving.
      pass.clear();
    }
  }
  KxFlushQueueWakes();
  keep = std::move(selfHold_);
  if (keep) loopEnded_ = true;
}

bool CKXWSockThread::WaitForListsWorkedOff(int timeoutMs) {
  if (IsCurrentThread() || !IsRunning()) return false;
  // A pass that was under way may have taken its lists before the caller
  // added to them: the one after it has surely seen them.
  uint64_t target = passes_.load() + 2;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (passes_.load() < target) {
    if (!IsRunning() || std::chrono::steady_clock::now() >= end) return false;
    // The loop may sleep with nothing to do: each look asks it for a pass.
    Wake();
    std::this_thread::sleep_for(kWorkedOffCheck);
  }
  return true;
}

void CKXWSockThread::ServeInstance(CKXWSockInst &inst, short revents) {
  uint16_t st = inst.state;
  if (st == kStateConnecting) {
    if (revents & (POLLOUT | POLLERR | POLLHUP)) HandleConnectDone(inst, revents);
    return;
  }
  if (revents & POLLERR) {
    int err = 0;
    socklen_t len = sizeof err;
    if (::getsockopt(inst.sock, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err != 0) {
      uint32_t code = SocketErrorFromErrno(err);
      // A datagram socket learns of an earlier datagram that met a closed
      // port; that is no fault of this socket.
      if (!(inst.IsDatagram() && code == kErrConnReset)) {
        inst.RaiseError(code);
        RemoveFromLoop(inst);
        return;
      }
    }
  }
  if (revents & (POLLIN | POLLHUP)) HandleRead(inst);
  if ((revents & POLLOUT) && st >= kStateTlsClientHandshake) SendQueue(inst);
}

void CKXWSockThread::HandleConnectDone(CKXWSockInst &inst, short revents) {
  int err = 0;
  socklen_t len = sizeof err;
  if (inst.deferredConnectError) {
    err = -1;
  } else if (::getsockopt(inst.sock, SOL_SOCKET, SO_ERROR, &err, &len) != 0) {
    err = errno;
  }
  uint32_t code = err == -1 ? inst.deferredConnectError : SocketErrorFromErrno(err);
  if (code == 0 && !(revents & (POLLERR | POLLHUP))) {
    if (inst.owner && inst.owner->CompleteConnection(inst) == 1) return;
    code = inst.lastError;
  }
  if (code == 0) code = kErrConnRefused;
  inst.deferredConnectError = 0;
  inst.RaiseError(code);
  RemoveFromLoop(inst);
}

void CKXWSockThread::HandleAccept(CKXWSockInst &inst) {
  SockAddr from{};
  socklen_t len = inst.addrLen;
  int s = ::accept4(inst.sock, reinterpret_cast<sockaddr *>(&from), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (s < 0) return;
  if (inst.RaiseEvent(kEventAccept, static_cast<uint32_t>(s), &from, nullptr) == 0) {
    // Nobody took the connection: it is shut down and its descriptor closed.
    ::shutdown(s, SHUT_RDWR);
    ::close(s);
  }
}

void CKXWSockThread::HandleRead(CKXWSockInst &inst) {
  uint16_t st = inst.state;
  if (st == kStateListening) {
    HandleAccept(inst);
    return;
  }
  if (st < kStateTlsClientHandshake) return;
  if (inst.IsDatagram())
    ReadDatagram(inst);
  else
    ReadStream(inst);
}

void CKXWSockThread::ReadDatagram(CKXWSockInst &inst) {
  // The datagrams that wait, up to kDatagramsPerRead of them, in one call:
  // an agent answering several managers at once reads them without a poll
  // between each two. Each buffer holds the largest datagram (the socket's
  // receive buffer was made large enough when it opened): no size probe.
  GrowBuffer(kMaxDatagram * kDatagramsPerRead);
  SockAddr from[kDatagramsPerRead];
  iovec data[kDatagramsPerRead];
  alignas(cmsghdr) uint8_t control[kDatagramsPerRead][CMSG_SPACE(sizeof(in6_pktinfo))];
  mmsghdr headers[kDatagramsPerRead];
  for (int i = 0; i < kDatagramsPerRead; ++i) {
    from[i] = SockAddr{};
    data[i] = iovec{buffer_.get() + static_cast<size_t>(i) * kMaxDatagram, kMaxDatagram};
    headers[i] = mmsghdr{};
    msghdr &header = headers[i].msg_hdr;
    header.msg_name = &from[i];
    header.msg_namelen = sizeof from[i];
    header.msg_iov = &data[i];
    header.msg_iovlen = 1;
    header.msg_control = control[i];
    header.msg_controllen = sizeof control[i];
  }
  const int n = ::recvmmsg(inst.sock, headers, kDatagramsPerRead, MSG_DONTWAIT, nullptr);
  if (n < 0) {
    if (errno == EAGAIN || errno == EINTR) return;
    uint32_t code = SocketErrorFromErrno(errno);
    if (code == kErrConnReset) return;
    inst.RaiseError(code);
    RemoveFromLoop(inst);
    return;
  }
  for (int i = 0; i < n; ++i) {
    // A datagram of length 0 is taken off the socket too (else it would stay
    // readable for ever) and delivers nothing.
    if (headers[i].msg_len == 0) continue;
    SockAddr local{};
    try {
      Deliver(inst, static_cast<const uint8_t *>(data[i].iov_base), headers[i].msg_len, &from[i],
              ArrivalAddress(headers[i].msg_hdr, &local) ? &local : nullptr);
    } catch (const std::bad_alloc &) {
      // A datagram that memory ran short for is dropped, as one lost on the
      // way; the ones read with it are still delivered.
    }
  }
}

void CKXWSockThread::ReadStream(CKXWSockInst &inst) {
  int waiting = 0;
  if (::ioctl(inst.sock, FIONREAD, &waiting) != 0) {
    inst.RaiseError(SocketErrorFromErrno(errno));
    RemoveFromLoop(inst);
    return;
  }
  if (waiting <= 0) {
    // Readable with nothing waiting: the peer closed, or the connection
    // failed; tell which.
    char probe;
    ssize_t n = ::recv(inst.sock, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n < 0) {
      inst.RaiseError(SocketErrorFromErrno(errno));
    } else if (n == 0) {
      inst.RaiseEvent(kEventClosed, 0, nullptr, nullptr);
    } else {
      return;  // data arrived between the two calls; the next pass reads it
    }
    RemoveFromLoop(inst);
    return;
  }
  GrowBuffer(static_cast<size_t>(waiting));
  size_t got = 0;
  while (got < static_cast<size_t>(waiting)) {
    ssize_t n = ::recv(inst.sock, buffer_.get() + got, static_cast<size_t>(waiting) - got, MSG_DONTWAIT);
    if (n > 0) {
      got += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;
    uint32_t code = n == 0 ? 0 : SocketErrorFromErrno(errno);
    if (code) {
      inst.RaiseError(code);
      RemoveFromLoop(inst);
      return;
    }
    break;
  }
  if (got) Deliver(inst, buffer_.get(), static_cast<uint32_t>(got), nullptr);
}

void CKXWSockThread::Deliver(CKXWSockInst &inst, const uint8_t *bytes, uint32_t count, const SockAddr *from,
                             const SockAddr *local) {
  if (inst.tls)
    TlsOnNetworkData(inst, *this, bytes, count, from);
  else
    inst.RaiseEvent(kEventData, count, bytes, from, local);
}

void CKXWSockThread::SendQueue(CKXWSockInst &inst) {
  std::lock_guard<std::recursive_mutex> g(inst.sendLock);
  if (inst.tls) (void)TlsPrepareSend(inst);
  int dropped = 0;
  while (!inst.sendQueue.empty()) {
    QueuedBuffer &q = inst.sendQueue.front();
    // Plaintext waits for the handshake; the handshake step re-arms.
    if (q.encrypt) break;
    while (q.sent < q.length) {
      ssize_t n = inst.IsDatagram()
                      ? ::sendto(inst.sock, q.data.get() + q.sent, q.length - q.sent, MSG_NOSIGNAL,
                                 reinterpret_cast<const sockaddr *>(&q.destination), inst.addrLen)
                      : ::send(inst.sock, q.data.get() + q.sent, q.length - q.sent, MSG_NOSIGNAL);
      if (n >= 0) {
        q.sent += static_cast<uint32_t>(n);
        if (inst.IsDatagram()) q.sent = q.length;
        continue;
      }
      if (errno == EINTR) continue;
      if (errno == EAGAIN) return;  // stays armed
      inst.RaiseError(SocketErrorFromErrno(errno));
      RemoveFromLoop(inst);
      return;
    }
    inst.sendQueue.pop_front();
    if (inst.sendQueue.empty()) break;
    if (++dropped > kMaxDroppedPerPass) return;
  }
  DisarmWrite(inst.sock);
}

void CKXWSockThread::WorkOffLists() {
  std::vector<Ref<CKXWSockInst>> add, rem;
  std::vector<int> removedSockets;
  {
    std::lock_guard<std::mutex> g(listLock_);
    // Room first: memory running short then leaves the lists for the next
    // pass instead of losing instances that wait to be served or removed.
    served_.reserve(served_.size() + addList_.size());
    removedSockets.reserve(removeList_.size());
    add.swap(addList_);
    rem.swap(removeList_);
    changes_ = false;
  }
  for (auto &inst : add) {
    if (std::find(served_.begin(), served_.end(), inst) == served_.end() && served_.size() < kMaxSockets)
      served_.push_back(inst);
  }
  for (auto &inst : rem) {
    auto it = std::find(served_.begin(), served_.end(), inst);
    if (it == served_.end()) continue;
    if (inst->sock >= 0) {
      ::shutdown(inst->sock, SHUT_RDWR);
      removedSockets.push_back(inst->sock);
    }
    served_.erase(it);
  }
  for (int s : removedSockets) DisarmWrite(s);
  servedCount_ = served_.size();
}

// ---- clean-up timer ----

CKXWSockCleanup::~CKXWSockCleanup() {
  Close();
}

bool CKXWSockCleanup::Start() {
  std::lock_guard<std::mutex> g(lock_);
  stop_ = false;
  return true;
}

void CKXWSockCleanup::Close() {
  {
    std::lock_guard<std::mutex> g(lock_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
  ReleaseThreads();
}

void CKXWSockCleanup::HandOver(Ref<CKXWSockThread> thread) {
  CKXWSockThread *key = thread.get();
  std::lock_guard<std::mutex> g(lock_);
  release_[key] = std::move(thread);
  // The timer's thread is made when the first I/O thread waits for its
  // release; after Close the next Close releases what came meanwhile.
  if (!stop_ && !thread_.joinable()) thread_ = std::thread([this] { Run(); });
  wake_.notify_all();
}

Ref<CKXWSockThread> CKXWSockCleanup::TakeBack() {
  std::lock_guard<std::mutex> g(lock_);
  for (auto it = release_.begin(); it != release_.end(); ++it) {
    if (!it->second->IsRunning()) continue;
    Ref<CKXWSockThread> thread = std::move(it->second);
    release_.erase(it);
    return thread;
  }
  return {};
}

void CKXWSockCleanup::ReleaseThreads() {
  std::map<CKXWSockThread *, Ref<CKXWSockThread>> threads;
  {
    std::lock_guard<std::mutex> g(lock_);
    threads.swap(release_);
  }
  for (auto &t : threads) t.second->Stop();
}

void CKXWSockCleanup::Run() {
  std::unique_lock<std::mutex> g(lock_);
  while (!stop_) {
    // Asleep until a thread is handed over: nothing wakes it while none waits.
    wake_.wait(g, [&] { return stop_ || !release_.empty(); });
    if (stop_) break;
    // A thread is stopped a period after it was handed over, when a callback
    // of its own that closed its last instance has surely ended.
    if (wake_.wait_for(g, std::chrono::milliseconds(releasePeriodMs), [&] { return stop_; })) break;
    g.unlock();
    ReleaseThreads();
    g.lock();
  }
}

}  // namespace korinex::kxwsock6
