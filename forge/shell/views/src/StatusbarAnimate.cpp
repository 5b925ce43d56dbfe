// The busy animation in a status-bar pane.
#include "forgeviews/StatusbarAnimate.h"

#include <QBuffer>
#include <QEvent>
#include <QMovie>

namespace forge::views {

CStatusbarAnimate::CStatusbarAnimate() {
  setObjectName(QStringLiteral("CStatusbarAnimate"));
  setAlignment(Qt::AlignCenter);
  setAttribute(Qt::WA_TranslucentBackground);
}

CStatusbarAnimate::~CStatusbarAnimate() {
  if (bar_ != nullptr) bar_->removeEventFilter(this);
  if (movie_ != nullptr) movie_->stop();
}

bool CStatusbarAnimate::Create(QWidget *statusBar, PaneRect paneRect, int pane, const QByteArray &animation) {
  if (statusBar == nullptr || !paneRect) return false;
  // The buffer reads data_ in place, so these bytes have to be stored first and stay unchanged for
  // as long as the movie plays.
  data_ = animation;
  buffer_ = new QBuffer(&data_, this);
  buffer_->open(QIODevice::ReadOnly);
  movie_ = new QMovie(buffer_, QByteArray(), this);
  if (!movie_->isValid()) return false;
  bar_ = statusBar;
  paneRect_ = std::move(paneRect);
  pane_ = pane;
  setParent(statusBar);
  statusBar->installEventFilter(this);
  setMovie(movie_);
  (void)Reposition();
  // Needed even when the label was visible before, because setParent hides a widget.
  show();
  movie_->start();
  return true;
}

bool CStatusbarAnimate::Reposition() {
  if (bar_ == nullptr || !paneRect_) return false;
  // One pixel is left free on each side. A pane covering x 50 to 61 gives 51 to 60, which is 10
  // wide, so the left edge moves to 41.
  QRect rect = paneRect_(pane_).adjusted(1, 1, -1, -1);
  if (rect == last_) return true;
  // At least 20 pixels, widened towards the left.
  if (rect.width() < 20) rect.setLeft(rect.right() - 19);
  setGeometry(rect);
  // Keeps the rectangle from before the widening. With the widened one stored, a narrow pane would
  // never match last_, and every paint of the bar would set the geometry again.
  last_ = paneRect_(pane_).adjusted(1, 1, -1, -1);
  return true;
}

bool CStatusbarAnimate::eventFilter(QObject *watched, QEvent *event) {
  // Every repaint of the bar too: its panes change width without a resize.
  if (watched == bar_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest ||
                          event->type() == QEvent::Paint))
    (void)Reposition();
  return QLabel::eventFilter(watched, event);
}

}  // namespace forge::views
