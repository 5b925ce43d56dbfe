// The single-instance socket: a per-user folder, a peer check and a bounded
// message of arguments.
#include "kxdocview/SingleInstance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QtEndian>
#include <cerrno>
#include <memory>

#include "platform/folders.h"

namespace kx::docview {
namespace {

constexpr char kAck = 'K';
constexpr int kHeaderBytes = 4;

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

bool PeerIsSameUser(const QLocalSocket *socket) {
  struct ucred credentials {};
  socklen_t length = sizeof credentials;
  const int fd = static_cast<int>(socket->socketDescriptor());
  if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
  return credentials.uid == getuid();
}

QString InstanceFolder() {
  return QString::fromStdString(kx::RuntimeDir()) + QStringLiteral("/korinex-instances");
}

}  // namespace

SingleInstance::SingleInstance(QString name, QObject *parent) : QObject(parent), name_(std::move(name)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::SocketPath() const {
  return InstanceFolder() + QLatin1Char('/') + name_;
}

bool SingleInstance::Listening() const {
  return server_ && server_->isListening();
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
  if (SendToRunning(arguments)) return StartResult::kForwarded;
  // Nobody answered: a socket left behind by an instance that ended is gone.
  QLocalServer::removeServer(SocketPath());
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(SocketPath())) {
    delete server_;
    server_ = nullptr;
    return StartResult::kAlone;
  }
  connect(server_, &QLocalServer::newConnection, this, [this] { OnConnection(); });
  return StartResult::kFirst;
}

bool SingleInstance::SendToRunning(const QStringList &arguments, int timeoutMs) const {
  QLocalSocket socket;
  socket.connectToServer(SocketPath());
  if (!socket.waitForConnected(timeoutMs)) return false;
  QByteArray message = EncodeArguments(arguments);
  if (message.size() - kHeaderBytes > kMaxMessageBytes) return false;
  socket.write(message);
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  // The running instance answers once it has the whole message.
  if (!socket.waitForReadyRead(timeoutMs)) return false;
  return socket.read(1) == QByteArray(1, kAck);
}

void SingleInstance::OnConnection() {
  while (QLocalSocket *socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!PeerIsSameUser(socket)) {
      socket->abort();
      continue;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrom(socket); });
    if (socket->bytesAvailable() > 0) ReadFrom(socket);
  }
}

void SingleInstance::ReadFrom(QLocalSocket *socket) {
  if (socket->bytesAvailable() < kHeaderBytes) return;
  QByteArray header = socket->peek(kHeaderBytes);
  const quint32 length = qFromLittleEndian<quint32>(header.constData());
  if (length > kMaxMessageBytes) {
    socket->abort();
    return;
  }
  if (socket->bytesAvailable() < kHeaderBytes + static_cast<qint64>(length)) return;
  socket->read(kHeaderBytes);
  const QStringList arguments = DecodeArguments(socket->read(length));
  socket->write(QByteArray(1, kAck));
  socket->flush();
  socket->disconnectFromServer();
  if (handler_) handler_(arguments);
}

}  // namespace kx::docview
