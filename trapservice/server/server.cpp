// The loopback IPC server: listening, the server thread, frame reading and
// the per-client send queues.
#include "server/server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "archive/trap_packets.h"
#include "platform/folders.h"
#include "platform/registry.h"
#include "server/peer_check.h"

namespace beacon {

namespace {

uint32_t LittleEndian32(const uint8_t *b) {
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
         static_cast<uint32_t>(b[3]) << 24;
}

}  // namespace

FrameHeader ReadFrameHeader(const uint8_t *data, size_t available, uint32_t *bodyLength) {
  if (available < kFrameHeaderSize) return FrameHeader::kIncomplete;
  if (LittleEndian32(data) != kFrameMagic) return FrameHeader::kBad;
  uint32_t length = LittleEndian32(data + 4);
  if (length > kMaxFrameBody) return FrameHeader::kBad;
  *bodyLength = length;
  return available - kFrameHeaderSize < length ? FrameHeader::kIncomplete : FrameHeader::kWhole;
}

size_t QueuedCost(const SByteValue &block) {
  // A deque slot, the shared block with its control block and the heap
  // headers of both allocations, rounded up.
  constexpr size_t kEntryOverhead = 128;
  return block.Capacity() + kEntryOverhead;
}

bool PublishPort(uint16_t port) {
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Korinex\\WinSNMP", 0, nullptr, REG_OPTION_NON_VOLATILE,
                     KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  const BYTE bytes[2] = {static_cast<BYTE>(port >> 8), static_cast<BYTE>(port)};
  // The 32- and 64-bit registry views are one store here: one write serves both.
  LONG result = RegSetValueEx(key, "kxtrapd ipc port", 0, REG_BINARY, bytes, 2);
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

CServer::CServer() = default;

CServer::~CServer() {
  CServer::Stop();
}

bool CServer::Start(const char *name) {
  if (!Listen()) return false;
  wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wake_ < 0) return false;
  name_ = name;
  stopping_ = false;
  unpublished_ = false;
  watch_ = WatchPublication();
  thread_ = std::thread([this] { ServerThread(); });
  return true;
}

bool CServer::Listen() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool bound = false;
  uint16_t port = kFirstPort;
  for (int attempt = 0; attempt < 100 && !bound; ++attempt, port += 8) {
    address.sin_port = htons(port);
    bound = bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    if (bound) port_ = port;
  }
  // Published before listening: a client that reads the port finds it served
  // as soon as the listen call below has run.
  if (!bound || !PublishPort(port_) || listen(fd, SOMAXCONN) != 0) {
    close(fd);
    return false;
  }
  listen_ = fd;
  return true;
}

void CServer::Stop() {
  if (thread_.joinable()) {
    stopping_ = true;
    Wake();
    thread_.join();
  }
  if (listen_ >= 0) {
    close(listen_);
    listen_ = -1;
  }
  if (watch_ >= 0) {
    close(watch_);
    watch_ = -1;
  }
  if (wake_ >= 0) {
    close(wake_);
    wake_ = -1;
  }
  std::lock_guard lock(clientLock_);
  while (!clients_.empty()) Drop(clients_.begin()->first);
}

void CServer::Wake() {
  if (wake_ >= 0) {
    uint64_t one = 1;
    (void)!write(wake_, &one, sizeof one);
  }
}

bool CServer::OnConnect(ClientRecord &record) {
  record.userData.reset();
  return true;
}

void CServer::OnDisconnect(ClientRecord &) {}

void CServer::OnReceive(ClientRecord &, CKxArchive &) {}

bool CServer::AcceptPeer(int socket) {
  return IsPermittedLocalPeer(socket);
}

ClientRecord *CServer::FindBySerial(uint64_t serial) {
  for (auto &[socket, record] : clients_)
    if (record.serial == serial) return &record;
  return nullptr;
}

int CServer::PollTimeout(bool *accepting) const {
  auto now = std::chrono::steady_clock::now();
  *accepting = now >= acceptPausedUntil_;
  // Everything else that concerns the thread wakes it (its sockets, or the
  // wake descriptor for a stop or a queue to watch): only a paused accept
  // has a time to look again.
  if (*accepting) return -1;
  auto left = std::chrono::ceil<std::chrono::milliseconds>(acceptPausedUntil_ - now).count();
  return static_cast<int>(std::max<long long>(left, 0));
}

void CServer::ServerThread() {
  std::vector<pollfd> fds;
  while (!stopping_) {
    bool accepting = true;
    int timeout = PollTimeout(&accepting);
    fds.clear();
    fds.push_back({wake_, POLLIN, 0});
    // poll skips a negative descriptor: while accepting pauses, the pending
    // connections do not wake the thread.
    fds.push_back({accepting ? listen_ : -1, POLLIN, 0});
    fds.push_back({watch_, POLLIN, 0});
    {
      std::lock_guard lock(clientLock_);
      for (const auto &[socket, record] : clients_)
        fds.push_back({socket, static_cast<short>(POLLIN | (record.queue.empty() ? 0 : POLLOUT)), 0});
    }
    int ready = poll(fds.data(), fds.size(), timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (ready == 0) continue;
    if (fds[0].revents != 0) {
      uint64_t count = 0;
      (void)!read(wake_, &count, sizeof count);
    }
    if (fds[1].revents != 0) Accept();
    if (fds[2].revents != 0) TakePublicationChanges();
    for (size_t i = 3; i < fds.size(); ++i) {
      short events = fds[i].revents;
      if (events == 0) continue;
      int socket = fds[i].fd;
      if ((events & (POLLIN | POLLHUP | POLLERR)) != 0 && !ReadClient(socket)) {
        std::lock_guard lock(clientLock_);
        Drop(socket);
        continue;
      }
      if ((events & POLLOUT) != 0) {
        std::lock_guard lock(clientLock_);
        auto found = clients_.find(socket);
        if (found != clients_.end() && FlushPending(found->second) < 0) Drop(socket);
      }
    }
    // A service no client can find again ends once the last one has left.
    if (unpublished_ && unreachable_) {
      bool alone = false;
      {
        std::lock_guard lock(clientLock_);
        alone = clients_.empty();
      }
      if (alone) std::exchange(unreachable_, nullptr)();
    }
  }
}

int CServer::WatchPublication() {
  const std::string folder = kx::MachineDir();
  int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return -1;
  // The store is rewritten by renaming a new file over it; the folder going
  // (a removed installation or test folder) takes the publication with it.
  const uint32_t events = IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF;
  if (inotify_add_watch(fd, folder.c_str(), events) < 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void CServer::TakePublicationChanges() {
  alignas(inotify_event) char buffer[4096];
  bool folderGone = false, changed = false;
  for (;;) {
    const ssize_t got = read(watch_, buffer, sizeof buffer);
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
      if ((event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) != 0) folderGone = true;
      changed = true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  if (folderGone) {
    // Nothing more comes from a watch whose folder went.
    close(watch_);
    watch_ = -1;
  }
  if (folderGone || (changed && !PortStillPublished())) unpublished_ = true;
}

bool CServer::PortStillPublished() const {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Korinex\\WinSNMP", 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  BYTE bytes[2] = {};
  DWORD size = sizeof bytes, type = 0;
  const bool read = RegQueryValueEx(key, "kxtrapd ipc port", nullptr, &type, bytes, &size) == ERROR_SUCCESS;
  RegCloseKey(key);
  return read && size == 2 && (static_cast<uint16_t>(bytes[0]) << 8 | bytes[1]) == port_;
}

void CServer::Accept() {
  for (int taken = 0; taken < kAcceptsPerTurn; ++taken) {
    int socket = accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (socket < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;  // the next one may be there
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
        acceptPausedUntil_ = std::chrono::steady_clock::now() + kAcceptPause;
      return;
    }
    if (!Admit(socket)) close(socket);
  }
}

bool CServer::Admit(int socket) {
  {
    std::lock_guard lock(clientLock_);
    if (clients_.size() >= kMaxClients) return false;
  }
  if (!AcceptPeer(socket)) return false;
  std::lock_guard lock(clientLock_);
  auto [at, inserted] = clients_.try_emplace(socket);
  if (!inserted) return false;
  at->second.socket = socket;
  at->second.serial = nextSerial_++;
  if (OnConnect(at->second)) return true;
  clients_.erase(at);
  return false;
}

bool CServer::ReadClient(int socket) {
  uint8_t buffer[65536];
  // A bounded number of reads per turn keeps one busy client from starving
  // the others.
  for (int turn = 0; turn < 16; ++turn) {
    ssize_t got = recv(socket, buffer, sizeof buffer, 0);
    if (got == 0) return false;
    if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    std::lock_guard lock(clientLock_);
    auto found = clients_.find(socket);
    if (found == clients_.end()) return false;
    ClientRecord &record = found->second;
    record.input.insert(record.input.end(), buffer, buffer + got);
    if (!DispatchFrames(record)) return false;
    if (clients_.find(socket) == clients_.end()) return false;
  }
  return true;
}

bool CServer::DispatchFrames(ClientRecord &record) {
  size_t consumed = 0;
  bool ok = true;
  for (;;) {
    const uint8_t *header = record.input.data() + consumed;
    uint32_t length = 0;
    FrameHeader read = ReadFrameHeader(header, record.input.size() - consumed, &length);
    if (read == FrameHeader::kBad) {
      ok = false;
      break;
    }
    if (read == FrameHeader::kIncomplete) break;  // wait for the rest
    // The body is copied out: a hook may send, and nothing below may see
    // the input buffer change under it.
    std::vector<uint8_t> body(header + kFrameHeaderSize, header + kFrameHeaderSize + length);
    consumed += kFrameHeaderSize + length;
    CKxFile file(body.data(), body.size());
    CKxArchive archive(file, CKxArchive::kLoad);
    try {
      OnReceive(record, archive);
    } catch (const CKXException &) {
    }
  }
  record.input.erase(record.input.begin(), record.input.begin() + static_cast<ptrdiff_t>(consumed));
  return ok;
}

bool CServer::Send(ClientRecord &record, const SByteValuePtr &frame) {
  std::lock_guard lock(clientLock_);
  if (clients_.find(record.socket) == clients_.end()) return false;
  if (record.overflowed) return false;
  const size_t cost = QueuedCost(*frame);
  if (!record.queue.empty()) {
    if (record.queuedBytes + cost > kMaxQueuedBytes) {
      // The server thread sees the hang-up and drops the client; the
      // record may be in use by the caller, so it stays until then.
      record.overflowed = true;
      record.queue.clear();
      record.queuedBytes = 0;
      (void)shutdown(record.socket, SHUT_RDWR);
      Wake();
      return false;
    }
    record.queue.push_back({frame, 0});
    record.queuedBytes += cost;
    return true;
  }
  ssize_t sent = send(record.socket, frame->Data(), frame->Size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  if (sent == static_cast<ssize_t>(frame->Size())) return true;
  if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
  size_t done = sent < 0 ? 0 : static_cast<size_t>(sent);
  record.queue.push_back({frame, done});
  record.queuedBytes += cost;
  Wake();  // the server thread starts watching the socket for room at once
  return true;
}

int CServer::FlushPending(ClientRecord &record) {
  while (!record.queue.empty()) {
    PendingSend &head = record.queue.front();
    size_t left = head.block->Size() - head.position;
    ssize_t sent = send(record.socket, head.block->Data() + head.position, left, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
    if (sent <= 0) return -1;
    head.position += static_cast<size_t>(sent);
    if (static_cast<size_t>(sent) < left) return 0;
    record.queuedBytes -= QueuedCost(*head.block);
    record.queue.pop_front();
  }
  return 1;
}

void CServer::Drop(int socket) {
  std::lock_guard lock(clientLock_);
  auto found = clients_.find(socket);
  if (found == clients_.end()) return;
  OnDisconnect(found->second);
  found->second.queue.clear();
  close(socket);
  clients_.erase(found);
}

}  // namespace beacon
