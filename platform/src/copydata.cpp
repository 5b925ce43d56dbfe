// WM_COPYDATA between processes of one user over Unix-domain sockets.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kernel_object.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/lasterror.h"
#include "platform/messages.h"
#include "platform/thread.h"
#include "platform/unique_fd.h"

namespace {

constexpr uint32_t kRequestMagic = 0x4B584344;  // "KXCD"
constexpr uint32_t kReplyMagic = 0x4B584352;    // "KXCR"
constexpr uint32_t kVersion = 1;
// A peer gets this long to deliver its whole frame, so a stalled client
// cannot hold the listener.
constexpr uint64_t kReadDeadlineMs = 5000;

struct RequestHeader {
  uint32_t magic;
  uint32_t version;
  uint64_t dwData;
  uint32_t size;
  uint32_t reserved;
};

struct ReplyFrame {
  uint32_t magic;
  uint32_t delivered;
  int64_t result;
};

using Fd = kx::UniqueFd;

bool WaitFd(int fd, short events, uint64_t deadline) {
  for (;;) {
    int timeout = kx::detail::PollTimeout(deadline, false);
    if (timeout == 0) return false;
    pollfd p{fd, events, 0};
    int rc = poll(&p, 1, timeout);
    if (rc > 0) return true;
    if (rc < 0 && errno != EINTR) return false;
  }
}

bool ReadAll(int fd, void *buffer, size_t size, uint64_t deadline) {
  auto *p = static_cast<char *>(buffer);
  while (size > 0) {
    if (!WaitFd(fd, POLLIN, deadline)) return false;
    ssize_t n = recv(fd, p, size, 0);
    if (n == 0) return false;
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool WriteAll(int fd, const void *buffer, size_t size, uint64_t deadline) {
  auto *p = static_cast<const char *>(buffer);
  while (size > 0) {
    if (!WaitFd(fd, POLLOUT, deadline)) return false;
    ssize_t n = send(fd, p, size, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The socket folder below runtime, private to the user. Refuses a folder
// that someone else owns or that others can enter.
bool SocketFolder(const std::string &runtime, std::string &folder) {
  folder = runtime + "/korinex";
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st;
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
  if ((st.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) return false;
  return true;
}

// The socket path for a window class; characters outside [A-Za-z0-9._-]
// become '_', so a class name can never leave the folder.
bool SocketPath(const char *windowClass, std::string &path) {
  if (!windowClass || !*windowClass || std::strlen(windowClass) > 64) return false;
  std::string name;
  for (const char *c = windowClass; *c; ++c) {
    bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
                 *c == '-' || *c == '_' || (*c == '.' && c != windowClass);
    name += plain ? *c : '_';
  }
  // A session runtime folder too deep for a socket's path gives way to the
  // private folder below /tmp, for the listener and the sender alike: the
  // compiler's records would otherwise find no editor to go to, and the
  // editor would import without them.
  constexpr size_t kLongestPath = sizeof(sockaddr_un{}.sun_path) - 1;
  std::string runtime = kx::RuntimeDir();
  if (runtime.size() + std::strlen("/korinex/") + name.size() > kLongestPath)
    runtime = kx::PrivateRuntimeDir();
  std::string folder;
  if (runtime.empty() || !SocketFolder(runtime, folder)) return false;
  path = folder + "/" + name;
  return path.size() <= kLongestPath;
}

sockaddr_un Address(const std::string &path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

int Connect(const std::string &path) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  sockaddr_un address = Address(path);
  if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
    int err = errno;
    close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

struct Listener {
  std::string path;
  HWND receiver = nullptr;
  Fd socket;
  kx::detail::WakeFd stop;
  HANDLE thread = nullptr;
  explicit Listener(int fd) : socket(fd) {}
};

void ServeConnection(Listener &listener, int fd) {
  ucred cred{};
  socklen_t length = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || cred.uid != geteuid()) return;
  uint64_t deadline = kx::RealMonotonicMs() + kReadDeadlineMs;
  RequestHeader header;
  if (!ReadAll(fd, &header, sizeof header, deadline)) return;
  if (header.magic != kRequestMagic || header.version != kVersion || header.size > KX_COPYDATA_MAX_BYTES)
    return;
  std::vector<unsigned char> payload(header.size);
  if (header.size && !ReadAll(fd, payload.data(), payload.size(), deadline)) return;
  COPYDATASTRUCT data{static_cast<ULONG_PTR>(header.dwData), header.size,
                      payload.empty() ? nullptr : payload.data()};
  ReplyFrame reply{kReplyMagic, 0, 0};
  LRESULT result = 0;
  if (kx::detail::SendMessageChecked(listener.receiver, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                     &result)) {
    reply.delivered = 1;
    reply.result = result;
  }
  (void)WriteAll(fd, &reply, sizeof reply, kx::RealMonotonicMs() + kReadDeadlineMs);
}

DWORD ListenerMain(void *param) {
  auto &listener = *static_cast<Listener *>(param);
  for (;;) {
    pollfd fds[2] = {{listener.socket.get(), POLLIN, 0}, {listener.stop.Fd(), POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return 1;
    }
    if (fds[1].revents) return 0;
    if (fds[0].revents & POLLIN) {
      Fd connection(accept4(listener.socket.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
      if (connection.get() >= 0) ServeConnection(listener, connection.get());
    }
  }
}

struct Listeners {
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<Listener>> byPath;
};

Listeners &AllListeners() {
  static Listeners *listeners = new Listeners;
  return *listeners;
}

// Binds the socket unless another process listens there; a socket file left
// by a process that ended is replaced. The check and the bind happen under a
// lock file so that two starting processes cannot both win.
int BindSocket(const std::string &path) {
  Fd lock(open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (lock.get() < 0) return -1;
  // The wait for the other process's bind goes on when a signal cuts it.
  while (flock(lock.get(), LOCK_EX) != 0) {
    if (errno != EINTR) return -1;
  }
  int probe = Connect(path);
  if (probe >= 0) {
    close(probe);
    errno = EEXIST;
    return -1;
  }
  unlink(path.c_str());
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  sockaddr_un address = Address(path);
  if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
      chmod(path.c_str(), 0600) != 0 || listen(fd, 16) != 0) {
    int err = errno;
    close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

}  // namespace

BOOL KxCopyDataListen(const char *windowClass, HWND receiver) {
  std::string path;
  if (!IsWindow(receiver) || !SocketPath(windowClass, path)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto &all = AllListeners();
  std::lock_guard lock(all.mutex);
  if (all.byPath.count(path)) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  int fd = BindSocket(path);
  if (fd < 0) {
    kx::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  auto listener = std::make_unique<Listener>(fd);
  listener->path = path;
  listener->receiver = receiver;
  listener->thread = CreateThread(nullptr, 0, ListenerMain, listener.get(), 0, nullptr);
  if (!listener->thread) {
    unlink(path.c_str());
    return FALSE;
  }
  all.byPath.emplace(path, std::move(listener));
  return TRUE;
}

BOOL KxCopyDataStopListening(const char *windowClass) {
  std::string path;
  std::unique_ptr<Listener> listener;
  {
    auto &all = AllListeners();
    std::lock_guard lock(all.mutex);
    auto it = SocketPath(windowClass, path) ? all.byPath.find(path) : all.byPath.end();
    if (it == all.byPath.end()) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return FALSE;
    }
    listener = std::move(it->second);
    all.byPath.erase(it);
  }
  unlink(path.c_str());
  listener->stop.Signal();
  // The listener may be inside a SendMessage to this very thread: keep
  // serving sent calls until it has ended.
  while (MsgWaitForMultipleObjects(1, &listener->thread, FALSE, INFINITE, QS_SENDMESSAGE) != WAIT_OBJECT_0) {
    MSG msg;
    PeekMessage(&msg, nullptr, WM_NULL, WM_NULL, PM_NOREMOVE);
  }
  CloseHandle(listener->thread);
  return TRUE;
}

BOOL KxCopyDataSend(const char *windowClass, ULONG_PTR dwData, const void *data, DWORD size,
                    LRESULT *result) {
  std::string path;
  if (!windowClass || !*windowClass || size > KX_COPYDATA_MAX_BYTES || (size && !data)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A class whose socket cannot be made (a runtime folder whose path leaves
  // no room for the name) has no listener either.
  if (!SocketPath(windowClass, path)) {
    SetLastError(std::strlen(windowClass) > 64 ? ERROR_INVALID_PARAMETER : ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  Fd fd(Connect(path));
  if (fd.get() < 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  uint64_t deadline = kx::RealMonotonicMs() + KX_COPYDATA_TIMEOUT_MS;
  RequestHeader header{kRequestMagic, kVersion, dwData, size, 0};
  ReplyFrame reply{};
  if (!WriteAll(fd.get(), &header, sizeof header, deadline) ||
      (size && !WriteAll(fd.get(), data, size, deadline)) ||
      !ReadAll(fd.get(), &reply, sizeof reply, deadline) || reply.magic != kReplyMagic) {
    SetLastError(ERROR_TIMEOUT);
    return FALSE;
  }
  if (!reply.delivered) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (result) *result = static_cast<LRESULT>(reply.result);
  return TRUE;
}
