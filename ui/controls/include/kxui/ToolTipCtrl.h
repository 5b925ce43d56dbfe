// The in-place tooltip of clipped labels: a pop-up over the label that
// shows its full text.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include "kxui/Export.h"

namespace kx::ui {

// The screen rectangle of a tooltip showing text of width textWidth over a
// label at `rect` (screen coordinates), kept on a screen of the given width.
KXUI_API QRect ToolTipRect(const QRect &rect, int textWidth, int offset, int screenWidth);

// A borderless pop-up that shows the full text of a clipped label over it;
// it hides as soon as the pointer leaves it or the user types or clicks,
// handing the key or click on to the window beneath.
class KXUI_API ToolTipCtrl : public QWidget {
 public:
  explicit ToolTipCtrl(QWidget *owner);
  // rect in the owner's coordinates.
  void Show(const QRect &rect, const QString &text, int offset, int textX);
  void Hide();
  QString Text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;

 private:
  QWidget *owner_;
  QString text_;
  int textX_ = 2;
};

}  // namespace kx::ui
