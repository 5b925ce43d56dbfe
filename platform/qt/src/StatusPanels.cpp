// Status-bar panels.
#include "kxqt/StatusPanels.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOption>

namespace kx::qt {
namespace {

// Draws a row of framed panels, each showing elided text or the output of its own drawer, and
// reports which one was clicked. Painting, hit testing and partial updates all take their
// rectangles from one layout computation, so they agree on where a panel lies. Panels are
// addressed by index, and the setters ignore an index out of range.
constexpr int kGap = 2;

}  // namespace

StatusPanels::StatusPanels(QWidget *parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

StatusPanels::~StatusPanels() = default;

// Panels that remain keep their text and drawer; those beyond the new count are dropped with
// theirs.
void StatusPanels::SetPanels(const std::vector<int> &widths) {
  panels_.resize(widths.size());
  for (size_t i = 0; i < widths.size(); ++i) panels_[i].width = widths[i];
  update();
}

void StatusPanels::SetPanelWidth(int panel, int width) {
  if (panel < 0 || panel >= PanelCount()) return;
  panels_[static_cast<size_t>(panel)].width = width;
  update();
}

int StatusPanels::PanelWidth(int panel) const {
  return panel >= 0 && panel < PanelCount() ? panels_[static_cast<size_t>(panel)].width : 0;
}

void StatusPanels::SetPanelText(int panel, const QString &text) {
  if (panel < 0 || panel >= PanelCount()) return;
  panels_[static_cast<size_t>(panel)].text = text;
  update(PanelRect(panel));
}

// Requests no repaint: the new text appears whenever the panel is next painted.
void StatusPanels::StorePanelText(int panel, const QString &text) {
  if (panel >= 0 && panel < PanelCount()) panels_[static_cast<size_t>(panel)].text = text;
}

QString StatusPanels::PanelText(int panel) const {
  return panel >= 0 && panel < PanelCount() ? panels_[static_cast<size_t>(panel)].text : QString();
}

void StatusPanels::SetPanelDrawer(int panel, Drawer drawer) {
  if (panel < 0 || panel >= PanelCount()) return;
  panels_[static_cast<size_t>(panel)].drawer = std::move(drawer);
  update(PanelRect(panel));
}

// Computed afresh from the current width on each call, so a resize leaves nothing stale. A
// negative panel width means that it shares the spare room.
std::vector<QRect> StatusPanels::Layout() const {
  std::vector<QRect> rects;
  int fixed = 0, stretching = 0;
  for (const auto &p : panels_) {
    if (p.width < 0)
      ++stretching;
    else
      fixed += p.width;
  }
  fixed += kGap * std::max(0, PanelCount() - 1);
  int spare = std::max(0, width() - fixed);
  int x = 0;
  for (const auto &p : panels_) {
    // At 300 pixels with widths 50, -1, -1, the fixed part is 50 plus two gaps, 54; the spare 246
    // gives 123 each, at x 52 and 177.
    int w = p.width >= 0 ? p.width : spare / std::max(1, stretching);
    rects.emplace_back(x, 0, w, height());
    x += w + kGap;
  }
  return rects;
}

// Inset by one pixel to match the area inside the frame, so a text change repaints only that.
QRect StatusPanels::PanelRect(int panel) const {
  if (panel < 0 || panel >= PanelCount()) return {};
  return Layout()[static_cast<size_t>(panel)].adjusted(1, 1, -1, -1);
}

// A point in the gap between two panels belongs to neither and gives -1.
int StatusPanels::PanelAt(const QPoint &point) const {
  auto rects = Layout();
  for (size_t i = 0; i < rects.size(); ++i)
    if (rects[i].contains(point)) return static_cast<int>(i);
  return -1;
}

QSize StatusPanels::sizeHint() const {
  int width = 0;
  // Stretching panels are negative and so count as 20 pixels here.
  for (const auto &p : panels_) width += std::max(p.width, 20) + kGap;
  return {width, fontMetrics().height() + 8};
}

void StatusPanels::paintEvent(QPaintEvent *event) {
  QPainter painter(this);
  auto rects = Layout();
  for (size_t i = 0; i < rects.size(); ++i) {
    const QRect &r = rects[i];
    // Panels outside the region being painted keep their pixels.
    if (r.width() <= 0 || !event->rect().intersects(r)) continue;
    // A sunken frame around each panel.
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.rect = r;
    frame.lineWidth = 1;
    frame.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &frame, &painter, this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    QRect inner = r.adjusted(1, 1, -1, -1);
    const auto &panel = panels_[i];
    // Keeps the clip, and whatever a drawer changes on the painter, from reaching the next panel.
    painter.save();
    painter.setClipRect(inner);
    if (panel.drawer) {
      panel.drawer(painter, inner);
    } else {
      painter.setPen(palette().color(QPalette::WindowText));
      QRect text = inner.adjusted(3, 0, -3, 0);
      painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                       fontMetrics().elidedText(panel.text, Qt::ElideRight, text.width()));
    }
    painter.restore();
  }
}

void StatusPanels::mouseReleaseEvent(QMouseEvent *event) {
  int panel = PanelAt(event->position().toPoint());
  if (panel >= 0 && click_) click_(panel);
  QWidget::mouseReleaseEvent(event);
}

}  // namespace kx::qt
