// TKxSizeGripPanel: the bottom button bar of many dialogs. It paints a size
// grip in its bottom-right corner and sizes its dialog from that corner
// (grip shown or not); a panel that is not aligned in its parent is dragged
// about by a press anywhere on it.
#pragma once

#include <QFrame>
#include <QPoint>
#include <QSize>
#include <functional>

#include "vantagecontrols/ControlSupport.h"

class TKxSizeGripPanel : public QFrame {
 public:
  using NotifyEvent = std::function<void(TKxSizeGripPanel *sender)>;
  using MouseEvent =
      std::function<void(TKxSizeGripPanel *sender, Qt::MouseButton button, const QPoint &point)>;
  enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

  explicit TKxSizeGripPanel(QWidget *parent = nullptr);

  [[nodiscard]] bool ShowGrip() const { return FUseGrip; }
  void SetShowGrip(bool show);
  // How the panel stands in its parent; a panel placed by a layout counts
  // as aligned too.
  [[nodiscard]] TAlign Align() const { return align_; }
  void SetAlign(TAlign align) { align_ = align; }
  [[nodiscard]] bool IsAligned() const;
  [[nodiscard]] int BevelWidth() const { return lineWidth(); }

  // The corner that answers as the sizing corner, in client coordinates.
  [[nodiscard]] TRect GripRect() const;
  [[nodiscard]] bool InSizingCorner(const QPoint &point) const;
  [[nodiscard]] bool IsSizing() const { return FSizing; }
  [[nodiscard]] bool IsMoving() const { return FMoving; }

  NotifyEvent OnMove;
  NotifyEvent OnSize;
  MouseEvent OnMouseDown;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void moveEvent(QMoveEvent *event) override;

 private:
  enum class Drag { None, Size, Move };
  void Realign();

  bool FUseGrip = true;
  bool FMoving = false;
  bool FSizing = false;
  TAlign align_ = alNone;
  Drag drag_ = Drag::None;
  QPoint dragStart_;  // global
  QSize windowStart_;
  QPoint panelStart_;
};
