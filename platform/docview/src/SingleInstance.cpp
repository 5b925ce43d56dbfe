// The single-instance socket: a per-user folder, a peer check and a bounded
// message of arguments.
#include "kxdocview/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QSocketNotifier>
#include <QtEndian>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include "platform/folders.h"
#include "platform/unique_fd.h"

namespace kx::docview {
namespace {

constexpr char kAck = 'K';
constexpr int kHeaderBytes = 4;
constexpr int kListenBacklog = 8;

// The arguments as one message: a 32-bit little-endian length, then the
// UTF-8 texts each ended by a NUL.
QByteArray EncodeArguments(const QStringList &arguments) {
  QByteArray body;
  for (const QString &arg : arguments) {
    body += arg.toUtf8();
    body += '\0';
  }
  QByteArray message(kHeaderBytes, '\0');
  qToLittleEndian<quint32>(static_cast<quint32>(body.size()), message.data());
  return message + body;
}

QStringList DecodeArguments(const QByteArray &body) {
  QStringList arguments;
  qsizetype start = 0;
  while (start < body.size()) {
    qsizetype end = body.indexOf('\0', start);
    if (end < 0) end = body.size();
    arguments << QString::fromUtf8(body.mid(start, end - start));
    start = end + 1;
  }
  return arguments;
}

bool PeerIsSameUser(int fd) {
  struct ucred credentials {};
  socklen_t length = sizeof credentials;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
  return credentials.uid == getuid();
}

// The socket's address; false when the path does not fit one.
bool SocketAddress(const QString &path, sockaddr_un &address) {
  const QByteArray encoded = QFile::encodeName(path);
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (encoded.isEmpty() || static_cast<size_t>(encoded.size()) >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, encoded.constData(), static_cast<size_t>(encoded.size()));
  return true;
}

using Clock = std::chrono::steady_clock;

QString InstanceFolder() {
  return QString::fromStdString(kx::RuntimeDir()) + QStringLiteral("/korinex-instances");
}

// Waits until fd is ready for events or the deadline passes.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd entry{fd, events, 0};
    const int ready = poll(&entry, 1, static_cast<int>(left));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

}  // namespace

// One later start's connection: its bytes are read as they come, up to one
// bounded message, which is answered and handed on.
class SingleInstance::Connection : public QObject {
 public:
  Connection(int fd, SingleInstance *owner) : QObject(owner), fd_(fd), owner_(owner) {
    notifier_ = new QSocketNotifier(static_cast<qintptr>(fd_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { Read(); });
  }
  ~Connection() override { Close(); }

  // Reads what is there; once the message is whole, acknowledges it.
  void Read() {
    char chunk[4096];
    for (;;) {
      const qint64 wanted = Wanted();
      if (wanted < 0) return Finish();  // refused: too long
      if (wanted == 0) return Deliver();
      const ssize_t got = recv(fd_, chunk, static_cast<size_t>(std::min<qint64>(wanted, sizeof chunk)), 0);
      if (got > 0) {
        data_.append(chunk, static_cast<qsizetype>(got));
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      return Finish();  // the peer left before its message was whole
    }
  }

 private:
  // The bytes still missing: -1 when the stated length is above the limit.
  qint64 Wanted() const {
    if (data_.size() < kHeaderBytes) return kHeaderBytes - data_.size();
    const quint32 length = qFromLittleEndian<quint32>(data_.constData());
    if (length > kMaxMessageBytes) return -1;
    return kHeaderBytes + static_cast<qint64>(length) - data_.size();
  }

  void Deliver() {
    const QStringList arguments = DecodeArguments(data_.mid(kHeaderBytes));
    (void)send(fd_, &kAck, 1, MSG_NOSIGNAL);
    Finish();
    owner_->Received(arguments);
  }

  void Close() {
    if (fd_ < 0) return;
    notifier_->setEnabled(false);
    close(fd_);
    fd_ = -1;
  }

  void Finish() {
    Close();
    deleteLater();
  }

  int fd_;
  SingleInstance *owner_;
  QSocketNotifier *notifier_ = nullptr;
  QByteArray data_;
};

SingleInstance::SingleInstance(QString name, QObject *parent) : QObject(parent), name_(std::move(name)) {}

SingleInstance::~SingleInstance() {
  if (listenFd_ < 0) return;
  notifier_->setEnabled(false);
  close(listenFd_);
  // The socket goes with the instance that listened on it, unless another
  // start has put its own in its place meanwhile.
  const QByteArray path = QFile::encodeName(SocketPath());
  struct stat st {};
  if (lstat(path.constData(), &st) == 0 && st.st_dev == socketDevice_ && st.st_ino == socketInode_)
    (void)unlink(path.constData());
}

QString SingleInstance::SocketPath() const {
  return InstanceFolder() + QLatin1Char('/') + name_;
}

bool SingleInstance::Listening() const {
  return listenFd_ >= 0;
}

// The folder must be the user's own and closed to everyone else: a socket
// in a folder another user can enter could be replaced by theirs.
bool SingleInstance::PrepareFolder() const {
  const QByteArray folder = QFile::encodeName(InstanceFolder());
  if (mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (lstat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return false;
  if ((st.st_mode & 077) != 0 && chmod(folder.constData(), 0700) != 0) return false;
  return true;
}

SingleInstance::StartResult SingleInstance::Start(const QStringList &arguments) {
  if (name_.isEmpty() || name_.contains(QLatin1Char('/')) || !PrepareFolder()) return StartResult::kAlone;
  // An instance that took the connection runs, however busy: its socket
  // stays its own, and the arguments wait for it there.
  bool connected = false;
  if (SendToRunning(arguments, 3000, &connected) || connected) return StartResult::kForwarded;
  // Finding none, the starts take turns to look again and listen: two
  // starts at the same moment (a file manager opening several files, each
  // in a start of its own) would both find none, and the later one's
  // socket would take the earlier one's place, leaving two first
  // instances. The turn is an flock, which goes with its holder even when
  // that is killed.
  const QByteArray turnPath = QFile::encodeName(SocketPath() + QStringLiteral(".lock"));
  kx::UniqueFd turn(open(turnPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (turn.get() >= 0) {
    while (flock(turn.get(), LOCK_EX) != 0 && errno == EINTR) {
    }
    if (SendToRunning(arguments, 3000, &connected) || connected) return StartResult::kForwarded;
  }
  return Listen() ? StartResult::kFirst : StartResult::kAlone;
}

// Listens on the socket, in place of one left behind by an instance that
// ended (nobody answered on it).
bool SingleInstance::Listen() {
  sockaddr_un address{};
  if (listenFd_ >= 0 || !SocketAddress(SocketPath(), address)) return false;
  kx::UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (fd.get() < 0) return false;
  (void)unlink(address.sun_path);
  if (bind(fd.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) return false;
  // The folder is the user's alone already; the socket is too.
  struct stat st {};
  if (chmod(address.sun_path, 0600) != 0 || lstat(address.sun_path, &st) != 0 ||
      listen(fd.get(), kListenBacklog) != 0) {
    (void)unlink(address.sun_path);
    return false;
  }
  socketDevice_ = st.st_dev;
  socketInode_ = st.st_ino;
  listenFd_ = fd.release();
  notifier_ = new QSocketNotifier(static_cast<qintptr>(listenFd_), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { OnConnection(); });
  return true;
}

bool SingleInstance::SendToRunning(const QStringList &arguments, int timeoutMs, bool *connected) const {
  if (connected != nullptr) *connected = false;
  const QByteArray message = EncodeArguments(arguments);
  if (message.size() - kHeaderBytes > kMaxMessageBytes) return false;
  sockaddr_un address{};
  if (!SocketAddress(SocketPath(), address)) return false;
  // A blocking connect waits, up to the send time-out, while the listener's
  // backlog is full; no socket file, or nobody listening on it, is no
  // instance at once.
  kx::UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return false;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // A signal that cuts the wait leaves the socket unconnected: the wait
  // goes on for what is left of the time-out.
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    const timeval wait{static_cast<time_t>(left / 1000), static_cast<suseconds_t>((left % 1000) * 1000)};
    if (setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait) != 0) return false;
    if (::connect(fd.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) break;
    if (errno != EINTR) return false;
  }
  if (connected != nullptr) *connected = true;
  const int flags = fcntl(fd.get(), F_GETFL);
  if (flags < 0 || fcntl(fd.get(), F_SETFL, flags | O_NONBLOCK) != 0) return false;
  for (qsizetype sent = 0; sent < message.size();) {
    const ssize_t wrote =
        send(fd.get(), message.constData() + sent, static_cast<size_t>(message.size() - sent), MSG_NOSIGNAL);
    if (wrote > 0) {
      sent += wrote;
    } else if (wrote < 0 && errno == EINTR) {
      continue;
    } else if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(fd.get(), POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  // The running instance answers once it has the whole message.
  for (;;) {
    char answer = 0;
    const ssize_t got = recv(fd.get(), &answer, 1, 0);
    if (got == 1) return answer == kAck;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(fd.get(), POLLIN, deadline)) return false;
      continue;
    }
    return false;
  }
}

void SingleInstance::OnConnection() {
  for (;;) {
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // none waiting (or no descriptor left: the next one is tried on the next wake)
    }
    if (!PeerIsSameUser(fd)) {
      close(fd);
      continue;
    }
    auto *connection = new Connection(fd, this);
    // Bytes that came with the connection are read at once.
    connection->Read();
  }
}

void SingleInstance::Received(const QStringList &arguments) {
  if (handler_) handler_(arguments);
}

}  // namespace kx::docview
