// One HTTP(S) download whose body comes in pieces on the calling thread's
// event loop. The transfer lives in a module of its own
// (libforgetransfer.so), loaded when a download first starts: the network
// library it needs is then no part of the program's start.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>

namespace forge {

class HttpTransfer {
 public:
  struct Events {
    // A piece of the body, in order.
    std::function<void(const QByteArray &piece)> data;
    // Bytes received so far and the whole body's size (-1 when not known).
    std::function<void(qint64 received, qint64 total)> progress;
    // The end: ok when the whole body came, else why it did not. Nothing
    // comes after it.
    std::function<void(bool ok, const QString &error)> finished;
  };

  virtual ~HttpTransfer() = default;
  // Stops the transfer; no event comes after it.
  virtual void Abort() = 0;
};

// The module's one entry: starts a GET of url (redirects followed only
// where they are no less safe) and returns it; the caller owns it.
using CreateHttpTransferFn = HttpTransfer *(*)(const QString &url, HttpTransfer::Events events);

inline constexpr char kHttpTransferModule[] = "libforgetransfer.so";
inline constexpr char kCreateHttpTransfer[] = "ForgeCreateHttpTransfer";

}  // namespace forge
