// The busy animation in a status-bar pane: an animation played by QMovie
// over the pane (shrunk by one pixel, at least 20 pixels wide, widened to
// the left), following the pane when the status bar is resized.
#pragma once

#include <QByteArray>
#include <QLabel>
#include <QRect>
#include <functional>

class QBuffer;
class QMovie;

namespace forge::views {

// The program's own busy animation (a GIF).
QByteArray BusyAnimation();

class CStatusbarAnimate : public QLabel {
 public:
  // paneRect gives a pane's rectangle in the status bar's coordinates.
  using PaneRect = std::function<QRect(int pane)>;

  CStatusbarAnimate();
  ~CStatusbarAnimate() override;

  // Becomes a child of the status bar over the pane and starts playing the
  // animation; false without a status bar or a playable animation.
  bool Create(QWidget *statusBar, PaneRect paneRect, int pane, const QByteArray &animation = BusyAnimation());
  // Follows the pane; false without the status bar.
  bool Reposition();
  int Pane() const { return pane_; }
  QMovie *Movie() const { return movie_; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QWidget *bar_ = nullptr;
  PaneRect paneRect_;
  int pane_ = -1;
  QRect last_;
  QByteArray data_;
  QBuffer *buffer_ = nullptr;
  QMovie *movie_ = nullptr;
};

}  // namespace forge::views
