// The download module: the transfer over Qt's network access.
#include "forgetransfer/HttpTransfer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <utility>

namespace forge {
namespace {

// Runs one GET on Qt's event loop and hands the body on piece by piece. The reply's signals drive
// the callbacks until either Finish or Abort takes reply_, and whichever comes first leaves the
// other nothing to do.
class NetworkTransfer final : public HttpTransfer {
 public:
  NetworkTransfer(const QString &url, Events events) : events_(std::move(events)) {
    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    reply_ = network_.get(request);
    QObject::connect(reply_, &QNetworkReply::readyRead, reply_, [this] {
      if (reply_ && events_.data) events_.data(reply_->readAll());
    });
    QObject::connect(reply_, &QNetworkReply::downloadProgress, reply_, [this](qint64 received, qint64 total) {
      if (reply_ && events_.progress) events_.progress(received, total);
    });
    QObject::connect(reply_, &QNetworkReply::finished, reply_, [this] { Finish(); });
  }
  ~NetworkTransfer() override { Abort(); }

  void Abort() override {
    QNetworkReply *reply = std::exchange(reply_, nullptr);
    if (!reply) return;
    // Must precede abort(), which itself emits finished: still connected, that signal would reach
    // Finish.
    reply->disconnect();
    reply->abort();
    reply->deleteLater();
  }

 private:
  void Finish() {
    QNetworkReply *reply = std::exchange(reply_, nullptr);
    if (!reply) return;
    reply->deleteLater();
    // HTTP error statuses count as errors here too, so a 404 ends with ok false.
    const bool ok = reply->error() == QNetworkReply::NoError;
    // Bytes still buffered go out before finished, keeping the end the last event; after an error
    // they are dropped.
    if (ok && events_.data) {
      const QByteArray rest = reply->readAll();
      if (!rest.isEmpty()) events_.data(rest);
    }
    // The owner may end the transfer from here: nothing of it is used after.
    if (events_.finished) events_.finished(ok, ok ? QString() : reply->errorString());
  }

  QNetworkAccessManager network_;
  // Non-null only while the transfer runs; null makes a repeated Abort, or the destructor's, a
  // no-op.
  QNetworkReply *reply_ = nullptr;
  Events events_;
};

}  // namespace
}  // namespace forge

extern "C" __attribute__((visibility("default"))) forge::HttpTransfer *ForgeCreateHttpTransfer(
    const QString &url, forge::HttpTransfer::Events events) {
  return new forge::NetworkTransfer(url, std::move(events));
}
