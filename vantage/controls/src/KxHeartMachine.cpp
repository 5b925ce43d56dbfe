// The activity graph.
#include "vantagecontrols/KxHeartMachine.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>

using kx::qt::ColorFromRef;

namespace {

// Draws a scrolling line graph of integer series, each a fixed-length buffer with the newest value
// last. AddPoint registers the series if needed, shifts the value in, recomputes the common range
// FMin to FMax and repaints; Render scales the buffers by that range. FSeries, FSeriesVisible and
// the popup menu's items are parallel, indexed by series number, and Register grows them together.
// A click on a menu item shows or hides its series.
constexpr COLORREF kDefaultColors[TKxHeartMachine::kMaxSeries] = {
    0x0000FF, 0x00FF00, 0x00FFFF, 0xFF00FF, 0xFF0000, 0xFFFF00, 0xC0C0C0, 0x808080, 0xFFFFFF,
    0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080, 0xC0C0C0,
};

}  // namespace

// The vectors start with one element because FNumOfSeries is the highest index, not a count, and
// the loops include it.
TKxHeartMachine::TKxHeartMachine(QWidget *parent)
    : QWidget(parent), FSeries(1, TGraph{}), FSeriesVisible(1, true), FPopupMenu(new QMenu(this)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(100, 100);
}

TKxHeartMachine::~TKxHeartMachine() = default;

COLORREF TKxHeartMachine::SeriesColor(int index) {
  // The index is clamped for the table, but the callback gets it as passed.
  const COLORREF color = kDefaultColors[std::clamp(index, 0, kMaxSeries - 1)];
  return OnColorQuery ? OnColorQuery(this, index, color) : color;
}

void TKxHeartMachine::UpdateItemIcon(QAction *item) {
  QPixmap swatch(10, 10);
  swatch.fill(ColorFromRef(SeriesColor(item->data().toInt())));
  item->setIcon(QIcon(swatch));
}

void TKxHeartMachine::Register(int series, const QString &name) {
  if (series > FNumOfSeries) {
    FNumOfSeries = series;
    FSeries.resize(static_cast<size_t>(series) + 1, TGraph{});
    FSeriesVisible.resize(static_cast<size_t>(series) + 1, true);
  }
  // One menu item per series, in index order, so that item n is series n.
  while (FPopupMenu->actions().size() < series + 1) {
    // Skipped numbers get nameless items: if just series 0 exists, registering 3 adds 1 and 2 with
    // empty texts. Their own first point names them later. The vectors must already have grown, as
    // the visible flag is read here.
    const int index = static_cast<int>(FPopupMenu->actions().size());
    QAction *item = FPopupMenu->addAction(index == series ? name : QString());
    item->setData(index);
    item->setCheckable(true);
    item->setChecked(FSeriesVisible[static_cast<size_t>(index)]);
    UpdateItemIcon(item);
    connect(item, &QAction::triggered, this, [this, item] { PopupMenuClicked(item); });
  }
  QAction *item = FPopupMenu->actions().at(series);
  if (item->text() != name) item->setText(name);
}

void TKxHeartMachine::AddPoint(int series, std::int32_t point, const QString &name) {
  if (series < 0 || series >= kMaxSeries) return;
  point = std::max(point, 0);
  Register(series, name);
  TGraph &values = FSeries[static_cast<size_t>(series)];
  std::move(values.begin() + 1, values.end(), values.begin());
  values.back() = point;
  // The range starts at 0 to 10, so small values do not fill the whole height and FMax stays above
  // FMin for the divisions in Row and Render. Hidden series count towards it too.
  FMin = 0;
  FMax = 10;
  for (int s = 0; s <= FNumOfSeries; ++s)
    for (std::int32_t v : FSeries[static_cast<size_t>(s)]) {
      FMin = std::min(FMin, v);
      FMax = std::max(FMax, v);
    }
  FMin = std::max(FMin, 0);
  repaint();
}

// Registered series and their menu items stay, and the range stands until the next point.
bool TKxHeartMachine::ClearGraph() {
  for (int s = 0; s <= FNumOfSeries; ++s) {
    FSeries[static_cast<size_t>(s)].fill(0);
    FSeriesVisible[static_cast<size_t>(s)] = true;
  }
  for (QAction *item : FPopupMenu->actions()) item->setChecked(true);
  update();
  repaint();
  return true;
}

void TKxHeartMachine::PopupMenuClicked(QAction *item) {
  const int index = item->data().toInt();
  if (index < 0 || index > FNumOfSeries) return;
  const bool visible = !FSeriesVisible[static_cast<size_t>(index)];
  FSeriesVisible[static_cast<size_t>(index)] = visible;
  // Qt has already toggled the checkable item before this runs; setting it from FSeriesVisible
  // keeps the two in step.
  item->setChecked(visible);
  repaint();
}

// FMin lies on the bottom row and FMax on the top: with height 101 and a range of 0 to 10, 5 gives
// 100 - 5 * 10 = 50.
int TKxHeartMachine::Row(std::int32_t value) const {
  const double h = height() - 1;
  return static_cast<int>(std::trunc(h - (value - FMin) * (h / (FMax - FMin))));
}

void TKxHeartMachine::SetColorBackground(COLORREF c) {
  if (c == FColorBackground) return;
  FColorBackground = c;
  update();
}

void TKxHeartMachine::SetColorGrid(COLORREF c) {
  if (c == FColorGrid) return;
  FColorGrid = c;
  update();
}

void TKxHeartMachine::SetHGridCount(int n) {
  // Render divides by the count less one.
  n = std::max(n, 2);
  if (n == FHGridCount) return;
  FHGridCount = n;
  update();
}

void TKxHeartMachine::SetHGridTickCount(int n) {
  n = std::max(n, 1);
  if (n == FHGridTickCount) return;
  FHGridTickCount = n;
  update();
}

void TKxHeartMachine::SetHTickCount(int n) {
  // More than kValues ticks would make Render read before the start of a buffer.
  n = std::clamp(n, 1, kValues);
  if (n == FHTickCount) return;
  FHTickCount = n;
  update();
}

void TKxHeartMachine::SetMin(std::int32_t v) {
  // A value that would empty or reverse the range is ignored. AddPoint computes both ends anew, so
  // a value set here lasts until the next point.
  if (v < FMax) FMin = v;
}

void TKxHeartMachine::SetMax(std::int32_t v) {
  if (v > FMin) FMax = v;
}

void TKxHeartMachine::Render(QPainter &painter, int w, int h) {
  painter.fillRect(0, 0, w, h, ColorFromRef(FColorBackground));
  if (bFShowGrid) {
    painter.setPen(QPen(ColorFromRef(FColorGrid), 1));
    for (int i = 0; i < FHGridCount; ++i) {
      const int y = static_cast<int>(std::trunc(double(i) * (h - 1) / (FHGridCount - 1)));
      painter.drawLine(0, y, w, y);
    }
    for (int k = FHGridTickCount; k >= 0; --k) {
      const int x = static_cast<int>(std::trunc(double(k) * w / FHGridTickCount));
      painter.drawLine(x, 0, x, h);
    }
  }
  const double a = double(w) / FHTickCount;
  const double scale = double(h - 1) / (FMax - FMin);
  auto row = [&](std::int32_t v) { return static_cast<int>(std::trunc((h - 1) - (v - FMin) * scale)); };
  std::vector<QPoint> points;
  for (int s = 0; s <= FNumOfSeries; ++s) {
    if (!FSeriesVisible[static_cast<size_t>(s)]) continue;
    const TGraph &values = FSeries[static_cast<size_t>(s)];
    painter.setPen(QPen(ColorFromRef(SeriesColor(s)), 1));
    points.clear();
    // The newest value is put at the right edge here and again in the loop's first round, so even
    // one tick gives two points. With w = 100 and 10 ticks, a is 10 and the values run leftwards
    // from x = 100 to x = 10.
    points.emplace_back(static_cast<int>(std::trunc(a * FHTickCount)), row(values.back()));
    for (int j = kValues; j >= kValues + 1 - FHTickCount; --j)
      points.emplace_back(static_cast<int>(std::trunc(a * (j + FHTickCount - kValues))),
                          row(values[static_cast<size_t>(j - 1)]));
    painter.drawPolyline(points.data(), static_cast<int>(points.size()));
  }
}

void TKxHeartMachine::paintEvent(QPaintEvent * /*event*/) {
  QPainter painter(this);
  Render(painter, width(), height());
}

void TKxHeartMachine::contextMenuEvent(QContextMenuEvent *event) {
  // popup returns at once; a choice arrives later through the triggered connection made in
  // Register.
  FPopupMenu->popup(event->globalPos());
}
