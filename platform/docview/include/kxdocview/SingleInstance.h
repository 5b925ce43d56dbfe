// One running instance per user: the first start of a program listens on a
// local socket in a runtime folder that only the user may enter (0700); a
// second start finds it, hands over its arguments and ends. The listener
// accepts a connection only from a peer of its own user id (SO_PEERCRED)
// and reads at most a bounded message. Plain Unix stream sockets under
// the event loop's notifiers: a start needs no network library for this.
#pragma once

#include <sys/types.h>

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "kxdocview/Export.h"

class QSocketNotifier;

namespace kx::docview {

class KXDV_API SingleInstance : public QObject {
 public:
  // The largest argument message accepted, in bytes.
  static constexpr qint64 kMaxMessageBytes = 64 * 1024;

  // name: the program's own name ("Notes"); the socket is
  // <runtime folder>/korinex-instances/<name>.
  explicit SingleInstance(QString name, QObject *parent = nullptr);
  ~SingleInstance() override;

  // The socket path of the program.
  QString SocketPath() const;

  enum class StartResult {
    kFirst,      // this process is the first instance and listens
    kForwarded,  // another instance took the arguments: this start ends
    kAlone,      // neither (unsafe folder, no socket): run on its own
  };
  [[nodiscard]] StartResult Start(const QStringList &arguments);
  bool Listening() const;

  // Called on the GUI thread with the arguments of every later start.
  void SetHandler(std::function<void(const QStringList &arguments)> handler) {
    handler_ = std::move(handler);
  }

  // Sends the arguments to the running instance; false when none answered
  // or it did not take the message within timeoutMs. *connected tells
  // whether an instance took the connection (it runs, busy or not).
  bool SendToRunning(const QStringList &arguments, int timeoutMs = 3000, bool *connected = nullptr) const;

 private:
  class Connection;

  bool PrepareFolder() const;
  bool Listen();
  void OnConnection();
  void Received(const QStringList &arguments);

  QString name_;
  int listenFd_ = -1;
  QSocketNotifier *notifier_ = nullptr;
  // The socket file made by this instance.
  dev_t socketDevice_ = 0;
  ino_t socketInode_ = 0;
  std::function<void(const QStringList &)> handler_;
};

}  // namespace kx::docview
