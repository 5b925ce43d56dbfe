// Control bars: the dock widget, its gripper caption with the close box,
// and the dock bar id of the edge it sits at.
#include "kxdocview/ControlBar.h"

#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>

#include "kxdocview/CommandIds.h"
#include "kxdocview/MdiFrame.h"
#include "kxqt/Colors.h"

namespace kx::docview {
namespace {

// Gives a dock widget a caption of its own and tells which frame edge the bar is docked at. Qt's
// docking signals lead to UpdateCaptionOrientation, which reads the edge through DockBarId and
// turns the caption to suit. The caption tracks the mouse over its close box and hides the bar
// through the MdiFrame when it has one. Commands go to the bar's own map first and then, if
// routing is on, to the child. caption_ is null while the gripper is off, so code that reads it
// has to test it.
constexpr int kCloseBox = 11;
constexpr int kGripper = 12;

// A line pair drawn raised: highlight at top left, shadow at bottom right.
void DrawRaised(QPainter &painter, const QRect &r) {
  painter.setPen(kx::qt::SystemColor(kx::qt::COLOR_BTNHIGHLIGHT));
  painter.drawLine(r.topLeft(), r.topRight());
  painter.drawLine(r.topLeft(), r.bottomLeft());
  // Drawn second, so the two corners shared with the highlight lines end up in shadow; DrawSunken
  // reverses this.
  painter.setPen(kx::qt::SystemColor(kx::qt::COLOR_BTNSHADOW));
  painter.drawLine(r.bottomLeft(), r.bottomRight());
  painter.drawLine(r.topRight(), r.bottomRight());
}

void DrawSunken(QPainter &painter, const QRect &r) {
  painter.setPen(kx::qt::SystemColor(kx::qt::COLOR_BTNSHADOW));
  painter.drawLine(r.topLeft(), r.topRight());
  painter.drawLine(r.topLeft(), r.bottomLeft());
  painter.setPen(kx::qt::SystemColor(kx::qt::COLOR_BTNHIGHLIGHT));
  painter.drawLine(r.bottomLeft(), r.bottomRight());
  painter.drawLine(r.topRight(), r.bottomRight());
}

}  // namespace

// The caption: two grooves and the close box, across the bar's top while it
// is docked at the left or right (or floats), down its left side while it is
// docked at the top or bottom. Presses elsewhere are left to the dock
// widget, which drags and floats the bar.
class ControlBar::Caption : public QWidget {
 public:
  // Mouse tracking delivers moves while no button is held, which the raised hover look depends on.
  explicit Caption(ControlBar *bar) : QWidget(bar), bar_(bar) { setMouseTracking(true); }

  void SetVertical(bool vertical) {
    vertical_ = vertical;
    // sizeHint swaps its axes with the orientation, so the layout has to ask for it again.
    updateGeometry();
    update();
  }

  // In caption coordinates. At a width of 16, a vertical caption has its box at x = (16 - 11) / 2
  // = 2, y = 2; a horizontal one 40 by 16 has it at x = 40 - 11 - 2 = 27, y = 2.
  QRect CloseBox() const {
    if (vertical_) return QRect((width() - kCloseBox) / 2, 2, kCloseBox, kCloseBox);
    return QRect(width() - kCloseBox - 2, (height() - kCloseBox) / 2, kCloseBox, kCloseBox);
  }

  bool Pushed() const { return pushed_; }

  QSize sizeHint() const override { return vertical_ ? QSize(kGripper + 4, 40) : QSize(40, kGripper + 4); }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), kx::qt::SystemColor(kx::qt::COLOR_BTNFACE));
    QRect box = CloseBox();
    if (bar_->isFloating()) {
      painter.setPen(kx::qt::SystemColor(kx::qt::COLOR_BTNTEXT));
      painter.drawText(rect().adjusted(4, 0, -kCloseBox - 6, 0), Qt::AlignVCenter | Qt::AlignLeft,
                       bar_->windowTitle());
    } else if (vertical_) {
      // Two grooves from below the close box down the caption.
      for (int x : {width() / 2 - 3, width() / 2})
        DrawRaised(painter, QRect(x, box.bottom() + 4, 2, height() - box.bottom() - 8));
    } else {
      // For a caption 40 by 16 the box starts at 27, so the grooves run from x = 2 for 21 pixels,
      // at y = 5 and 8, and stop 4 pixels short of the box.
      for (int y : {height() / 2 - 3, height() / 2}) DrawRaised(painter, QRect(2, y, box.left() - 6, 2));
    }
    // Pushed is tested first because a press leaves raised_ set until the next mouse move.
    if (pushed_)
      DrawSunken(painter, box);
    else if (raised_)
      DrawRaised(painter, box);
    // The close glyph: a small cross in the button-text colour.
    painter.setPen(QPen(kx::qt::SystemColor(kx::qt::COLOR_BTNTEXT), 1.5));
    QRect glyph = box.adjusted(3, 3, -3, -3);
    if (pushed_) glyph.translate(1, 1);
    painter.drawLine(glyph.topLeft(), glyph.bottomRight());
    painter.drawLine(glyph.topRight(), glyph.bottomLeft());
  }

  void mousePressEvent(QMouseEvent *event) override {
    if (event->button() == Qt::LeftButton && CloseBox().contains(event->position().toPoint())) {
      // tracking_ lasts until a button is released, while pushed_ follows whether the pointer is
      // over the box.
      tracking_ = pushed_ = true;
      update();
      return;
    }
    // Ignoring the event passes it up to the dock widget, which needs the press to start a drag.
    event->ignore();
  }

  void mouseMoveEvent(QMouseEvent *event) override {
    const bool over = CloseBox().contains(event->position().toPoint());
    // While the button is held, leaving the box pops it up and coming back pushes it in again. The
    // raised look appears only with no press under way.
    bool pushed = tracking_ && over, raised = !tracking_ && over;
    if (pushed != pushed_ || raised != raised_) {
      pushed_ = pushed;
      raised_ = raised;
      update();
    }
    if (!tracking_) event->ignore();
  }

  void mouseReleaseEvent(QMouseEvent *event) override {
    if (!tracking_) {
      event->ignore();
      return;
    }
    tracking_ = pushed_ = false;
    update();
    // Only a left release over the box closes the bar, so dragging off it before letting go
    // cancels the click.
    if (event->button() == Qt::LeftButton && CloseBox().contains(event->position().toPoint())) {
      // The frame does the hiding where there is one; a bar outside an MdiFrame hides itself.
      if (MdiFrame *frame = bar_->GetFrame())
        frame->ShowControlBar(bar_, false, false);
      else
        bar_->hide();
    }
  }

  void leaveEvent(QEvent *) override {
    if (raised_) {
      raised_ = false;
      update();
    }
  }

 private:
  ControlBar *bar_;
  bool vertical_ = false;
  bool tracking_ = false;
  bool pushed_ = false;
  bool raised_ = false;
};

ControlBar::ControlBar(const QString &title, int id, QWidget *parent)
    : QDockWidget(title, parent), id_(id), caption_(new Caption(this)) {
  setObjectName(QStringLiteral("Bar%1").arg(id));
  setTitleBarWidget(caption_);
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
              QDockWidget::DockWidgetFloatable);
  // Both signals are needed: the first reports a move to another dock area, the second a change
  // between floating and docked.
  connect(this, &QDockWidget::dockLocationChanged, this, [this] { OnDockChanged(); });
  connect(this, &QDockWidget::topLevelChanged, this, [this] { OnDockChanged(); });
}

ControlBar::~ControlBar() = default;

int ControlBar::DockBarId() const {
  // Looks at the direct parent only. Floating, having another kind of parent and being in no dock
  // area all give 0, so both IsDocked tests are then false.
  auto *frame = qobject_cast<QMainWindow *>(parentWidget());
  if (!frame || isFloating()) return 0;
  switch (frame->dockWidgetArea(const_cast<ControlBar *>(this))) {
    case Qt::TopDockWidgetArea:
      return AFX_IDW_DOCKBAR_TOP;
    case Qt::LeftDockWidgetArea:
      return AFX_IDW_DOCKBAR_LEFT;
    case Qt::RightDockWidgetArea:
      return AFX_IDW_DOCKBAR_RIGHT;
    case Qt::BottomDockWidgetArea:
      return AFX_IDW_DOCKBAR_BOTTOM;
    default:
      return 0;
  }
}

bool ControlBar::IsDockedHorizontally() const {
  int id = DockBarId();
  return id == AFX_IDW_DOCKBAR_TOP || id == AFX_IDW_DOCKBAR_BOTTOM;
}

bool ControlBar::IsDockedVertically() const {
  int id = DockBarId();
  return id == AFX_IDW_DOCKBAR_LEFT || id == AFX_IDW_DOCKBAR_RIGHT;
}

void ControlBar::SetBarId(int id) {
  id_ = id;
  // QMainWindow identifies dock widgets by object name when it saves and restores their layout, so
  // the name has to follow the id: id 5 gives "Bar5".
  setObjectName(QStringLiteral("Bar%1").arg(id));
}

void ControlBar::SetGripper(bool on) {
  if (gripper_ == on) return;
  gripper_ = on;
  if (on) {
    caption_ = new Caption(this);
    setTitleBarWidget(caption_);
    // A new caption starts out horizontal and has to be matched to the edge the bar is docked at
    // now.
    UpdateCaptionOrientation();
  } else {
    // An empty title widget leaves the bar without a caption.
    QWidget *old = titleBarWidget();
    setTitleBarWidget(new QWidget(this));
    delete old;
    caption_ = nullptr;
  }
}

// Moved from caption to bar coordinates; an empty rectangle when there is no caption.
QRect ControlBar::CloseBoxRect() const {
  return caption_ ? caption_->CloseBox().translated(caption_->pos()) : QRect();
}

bool ControlBar::CloseBoxPushed() const {
  return caption_ && caption_->Pushed();
}

void ControlBar::SetChild(QWidget *child) {
  child_ = child;
  setWidget(child);
}

MdiFrame *ControlBar::GetFrame() const {
  // Climbs the whole parent chain, so the frame is found even when it is not the direct parent;
  // null if there is none.
  for (QWidget *w = parentWidget(); w; w = w->parentWidget())
    if (auto *frame = dynamic_cast<MdiFrame *>(w)) return frame;
  return nullptr;
}

bool ControlBar::OnCmdMsg(int id, CommandCode code, kx::qt::CommandUi *ui) {
  if (DispatchOwnCommand(id, code, ui)) return true;
  if (!routeToChild_ || !child_) return false;
  // The child is a plain widget pointer, so the cast finds out whether it takes commands at all;
  // if not, the command counts as unhandled.
  auto *target = dynamic_cast<CommandTarget *>(child_.data());
  return target && target->OnCmdMsg(id, code, ui);
}

void ControlBar::OnDockChanged() {
  UpdateCaptionOrientation();
}

void ControlBar::UpdateCaptionOrientation() {
  // The two directions are opposite: a bar docked at the top or bottom has its caption running
  // down its left side. A floating bar counts as neither and gets the caption across its top.
  const bool vertical = IsDockedHorizontally();
  QDockWidget::DockWidgetFeatures f = features();
  // Changes this one flag and keeps the rest, so the bar stays as closable, movable and floatable
  // as it was. Qt needs the flag to place the title widget at the side.
  f.setFlag(QDockWidget::DockWidgetVerticalTitleBar, vertical);
  setFeatures(f);
  if (caption_) caption_->SetVertical(vertical);
}

}  // namespace kx::docview
