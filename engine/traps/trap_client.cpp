// The connection to the trap service, its receive thread and the requests
// that wait for their response.
#include "traps/trap_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <new>
#include <optional>

#include "platform/folders.h"
#include "platform/registry.h"
#include "platform/socket_owner.h"
#include "platform/winsock.h"

namespace conduit {

namespace {

uint32_t LoadLittleEndian(const uint8_t *bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

bool ReadPortIn(REGSAM view, uint16_t *port) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kTrapServiceKey, 0, KEY_READ | view, &key) != ERROR_SUCCESS)
    return false;
  BYTE bytes[2] = {};
  DWORD size = sizeof bytes;
  DWORD type = 0;
  LONG status = RegQueryValueEx(key, kTrapServicePortValue, nullptr, &type, bytes, &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || size != 2) return false;
  *port = static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
  return true;
}

// Connects the blocking socket to address. A signal that cuts the wait
// (the service's backlog full, its answer to come with a resent SYN) leaves
// the connection going on: the wait goes on for its outcome.
bool ConnectSocket(int socket, const sockaddr_in &address) {
  if (connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) return true;
  if (errno != EINTR) return false;
  for (;;) {
    pollfd ready{socket, POLLOUT, 0};
    if (poll(&ready, 1, -1) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return false;
    if (error == 0) return true;
    errno = error;
    return false;
  }
}

// The one peer the client talks to: the service's listener on loopback.
bool IsLoopbackPeer(int socket) {
  sockaddr_in peer{};
  socklen_t length = sizeof peer;
  if (getpeername(socket, reinterpret_cast<sockaddr *>(&peer), &length) != 0) return false;
  return peer.sin_family == AF_INET && peer.sin_addr.s_addr == htonl(INADDR_LOOPBACK);
}

// The user that holds the TCP listener at 127.0.0.1:port; nothing when it
// cannot be told.
std::optional<uid_t> ListenerOwner(uint16_t port) {
  sockaddr_in end{};
  end.sin_family = AF_INET;
  end.sin_port = htons(port);
  end.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return kx::TcpSocketOwner(end, sockaddr_in{}, 1u << TCP_LISTEN);
}

// Whether the service at the published port may be told this process's
// registrations (SNMPv3 users with their keys among them): a listener of
// the administrator, of this user, or of the owner of the machine-wide
// settings where the port is published. Any user may listen on a loopback
// port that a stopped service left published. A kernel without socket
// diagnostics cannot tell the owner: the service is taken as it was before
// the check, so that notifications still reach the programs there.
bool IsTrustedService(uint16_t port) {
  std::optional<uid_t> owner = ListenerOwner(port);
  if (!owner) return true;
  if (*owner == 0 || *owner == geteuid()) return true;
  struct stat info {};
  return stat(kx::MachineDir().c_str(), &info) == 0 && info.st_uid == *owner;
}

}  // namespace

uint16_t ReadTrapServicePort() {
  uint16_t port = 0;
  if (!ReadPortIn(KEY_WOW64_64KEY, &port) && !ReadPortIn(KEY_WOW64_32KEY, &port)) return 0;
  return port;
}

// ---- CClient ----

CClient::~CClient() {
  Disconnect();
}

bool CClient::Connect() {
  std::lock_guard connecting(connectLock_);
  DisconnectLocked();
  uint16_t port = ReadTrapServicePort();
  if (port == 0) return false;
  int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (!ConnectSocket(s, address) || !IsLoopbackPeer(s)) {
    WSASetLastError(kx::WsaErrorFromErrno(errno));
    close(s);
    return false;
  }
  if (!IsTrustedService(port)) {
    WSASetLastError(kx::WsaErrorFromErrno(ECONNREFUSED));
    close(s);
    return false;
  }
  socket_ = s;
  try {
    thread_ = std::thread([this] { ReceiveLoop(); });
  } catch (const std::system_error &) {
    DisconnectLocked();
    return false;
  }
  return true;
}

void CClient::Disconnect() {
  std::lock_guard connecting(connectLock_);
  DisconnectLocked();
}

void CClient::DisconnectLocked() {
  {
    std::lock_guard lock(socketLock_);
    if (socket_ >= 0) shutdown(socket_, SHUT_RDWR);
  }
  if (thread_.joinable()) {
    thread_.join();  // the thread closes the socket on its way out
  } else {
    CloseSocket();
  }
}

void CClient::CloseSocket() {
  std::lock_guard lock(socketLock_);
  int s = socket_.exchange(-1);
  if (s >= 0) close(s);
}

bool CClient::SendPacket(CKxSerializable &packet) {
  std::vector<uint8_t> bytes;
  if (!StoreFrame(packet, &bytes)) return false;
  return SendBytes(bytes);
}

bool CClient::SendBytes(const std::vector<uint8_t> &bytes) {
  std::lock_guard lock(socketLock_);
  if (socket_ < 0) return false;
  size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  if (sent == bytes.size()) return true;
  // Part of a frame went out: the stream is out of step from here on.
  if (sent != 0) shutdown(socket_, SHUT_RDWR);
  return false;
}

int CClient::ReceiveExactly(uint8_t *bytes, size_t n) {
  size_t got = 0;
  while (got < n) {
    ssize_t r = recv(socket_, bytes + got, n - got, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r < 1) return static_cast<int>(r);
    got += static_cast<size_t>(r);
  }
  return 1;
}

int CClient::ReceiveFrame() {
  uint8_t header[kFrameHeaderSize];
  int r = ReceiveExactly(header, sizeof header);
  if (r < 1) return r;
  if (LoadLittleEndian(header) != kFrameMagic) return 0;
  uint32_t length = LoadLittleEndian(header + 4);
  // A body holds at least the kind and the version; the length is checked
  // before anything is allocated for it.
  if (length < 5 || length > kMaxFrameBody) return 0;
  std::vector<uint8_t> frame;
  try {
    frame.resize(size_t{length} + 4);
  } catch (const std::bad_alloc &) {
    return 0;
  }
  std::copy(header + 4, header + 8, frame.begin());
  r = ReceiveExactly(frame.data() + 4, length);
  if (r < 1) return r;
  return OnFrame(frame) ? 1 : 0;
}

void CClient::ReceiveLoop() {
  int result;
  while ((result = ReceiveFrame()) > 0) {
  }
  int error = result < 0 ? kx::WsaErrorFromErrno(errno) : 0;
  CloseSocket();
  OnClosed(result, error);
}

// ---- CSnmpTrapClient ----

uint32_t NextRequestId(RequestSpace space) {
  static std::atomic<uint32_t> counters[3];
  uint32_t index = static_cast<uint32_t>(space);
  uint32_t n = (counters[index].fetch_add(1) + 1) & 0x3FFFFFFFu;
  return index << 30 | n;
}

CSnmpTrapClient::~CSnmpTrapClient() {
  SetSink(nullptr);
  Disconnect();
}

void CSnmpTrapClient::SetSink(CTrapFrameSink *sink) {
  std::lock_guard lock(lock_);
  sink_ = sink;
}

bool CSnmpTrapClient::Request(CIdPacket &packet, int32_t *result) {
  uint32_t id = packet.requestId;
  uint64_t connection = 0;
  {
    std::lock_guard lock(lock_);
    waiting_.insert(id);
    responses_.erase(id);
    connection = closedConnections_;
  }
  if (!SendPacket(packet)) {
    std::lock_guard lock(lock_);
    waiting_.erase(id);
    *result = kRequestSendFailed;
    return false;
  }
  // A connection that ends before the answer came never brings it: the
  // request gives up then, instead of holding its caller for the whole wait.
  std::unique_lock lock(lock_);
  arrived_.wait_for(lock, std::chrono::milliseconds(kResponseWaitMs),
                    [&] { return responses_.count(id) != 0 || closedConnections_ != connection; });
  waiting_.erase(id);
  if (responses_.count(id) == 0) {
    *result = kRequestNoResponse;
    return false;
  }
  *result = responses_[id];
  responses_.erase(id);
  return true;
}

size_t CSnmpTrapClient::PendingResponses() {
  std::lock_guard lock(lock_);
  return responses_.size();
}

bool CSnmpTrapClient::OnFrame(std::vector<uint8_t> &frame) {
  uint8_t kind = frame[4];
  switch (kind) {
    case kFrameResponse: {
      CKxFile file(frame.data(), frame.size(), false);
      CKxArchive archive(&file, CKxArchive::kLoad);
      CResponsePacket response;
      if (!LoadSafely(response, archive)) return true;
      std::lock_guard lock(lock_);
      // Only a request that still waits takes an answer; a late one is
      // dropped instead of lingering for a later request of the same number.
      if (waiting_.count(response.requestId) != 0) {
        responses_.emplace(response.requestId, response.result);
        arrived_.notify_all();
      }
      return true;
    }
    case kFrameTrap:
    case kFrameMonitor: {
      std::lock_guard lock(lock_);
      if (sink_ == nullptr) return true;
      if (kind == kFrameTrap)
        sink_->OnNotificationFrame(std::move(frame));
      else
        sink_->OnMonitorFrame(std::move(frame));
      return true;
    }
    case kFrameSession:
    case kFramePortRegistration:
    case kFrameUserRegistration:
      return true;  // frames the engine only sends
    default:
      // A well-formed frame of a kind this engine does not know (a newer
      // service's): ignored, the stream stays in step.
      return true;
  }
}

void CSnmpTrapClient::OnClosed(int result, int error) {
  std::lock_guard lock(lock_);
  ++closedConnections_;
  arrived_.notify_all();
  if (sink_ != nullptr) sink_->OnServiceConnectionLost(result, error);
}

CSnmpTrapClient &TrapClient() {
  static auto *client = new CSnmpTrapClient();
  return *client;
}

}  // namespace conduit
