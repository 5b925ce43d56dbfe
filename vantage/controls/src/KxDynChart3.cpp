// The strip chart.
#include "vantagecontrols/KxDynChart3.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "vantagecontrols/GifWriter.h"

using kx::qt::ColorFromRef;

namespace {

// Draws timed samples of several series as a strip chart whose pen sweeps from left to right and
// wraps. AddData stamps values with a clock, m_fCurrentTime; times past the X window are drawn
// from the left edge again, and after one whole extra pass the window itself moves on. SeriesPath
// turns samples into moves and lines that both DrawSeries and GetNearestDataDesc follow, so hit
// tests agree with the picture. Layout must set m_rcFrame before either uses it. Screen, files and
// clipboard share the image made by RenderImage.
const char *const kWeekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Decimals that tell apart the ticks of an axis spanning range.
int DecimalsForRange(double range) {
  return range > 10 ? 0 : range > 1 ? 1 : range > 0.1 ? 2 : range > 0.01 ? 3 : 4;
}

QString PlainLabel(double v, double range) {
  QString text = QString::asprintf("%.*f", DecimalsForRange(range), v);
  // Without a point the zeros count: stripping them would turn 100 into 1. With range 0.5 there
  // are two decimals, so 2.50 becomes 2.5 and 2.00 becomes 2.0.
  if (text.contains(QLatin1Char('.'))) {
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text += QLatin1Char('0');
  }
  return text;
}

QString ByteLabel(double v) {
  if (v < 1024) return QString::asprintf("%.0f B", v);
  if (v < 1048576) return QString::asprintf("%.1f kB", v / 1024);
  if (v < std::ldexp(1.0, 30)) return QString::asprintf("%.1f MB", v / std::ldexp(1.0, 20));
  if (v < std::ldexp(1.0, 40)) return QString::asprintf("%.1f GB", v / std::ldexp(1.0, 30));
  return QString::asprintf("%.1f TB", v / std::ldexp(1.0, 40));
}

QString DurationLabel(double v) {
  const long long s = static_cast<long long>(std::trunc(v));
  if (s < 3600) return QString::asprintf("%02lld:%02lld", s / 60, s % 60);
  return QString::asprintf("%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
}

// Thousands, millions and billions with their suffixes; one decimal, or as
// many as the axis's range needs for its ticks to differ (a narrow range of
// large values, 61.9 k to 62.3 k, would label every tick alike).
QString MetricLabel(double v, double range) {
  const double a = std::fabs(v);
  const double scale = a < 1000 ? 1 : a < 1e6 ? 1e3 : a < 1e9 ? 1e6 : 1e9;
  const char *suffix = a < 1000 ? "" : a < 1e6 ? " k" : a < 1e9 ? " M" : " G";
  const int least = a >= 100 && a < 1000 ? 0 : 1;
  // The range is first brought to the label's unit: 61900 on an axis spanning 400 has scale 1000,
  // so the scaled range is 0.4 and the label 61.90 k.
  const int decimals = std::max(least, DecimalsForRange(std::fabs(range) / scale));
  const QString text = QString::asprintf("%.*f%s", decimals, a / scale, suffix);
  return v < 0 ? QLatin1Char('-') + text : text;
}

// A pixel offset computed from a chart value. A sample far outside the
// ranges (a value the window has not yet widened the Y range to) lies far
// off the frame: it is held at a bound well beyond any frame, so the line
// still leaves the frame the way the sample lies and the conversion to int
// stays defined.
int PixelOffset(double offset) {
  constexpr double kBound = 1 << 24;
  // std::clamp returns NaN unchanged, and converting NaN to int is undefined.
  if (std::isnan(offset)) return 0;
  return static_cast<int>(std::clamp(offset, -kBound, kBound));
}

Qt::PenStyle PenStyle(TKXDynChartLineStyle style) {
  switch (style) {
    case lsDash:
      return Qt::DashLine;
    case lsDot:
      return Qt::DotLine;
    case lsDashDot:
      return Qt::DashDotLine;
    case lsDashDotDot:
      return Qt::DashDotDotLine;
    default:
      return Qt::SolidLine;
  }
}

// The row of a segment at column x, by the chart's rounding.
int SegmentRow(QPoint from, QPoint to, int x) {
  // The two x values must differ, which the caller's test of x against them ensures. Both slopes
  // are measured from the end with the smaller y, so halves round towards larger y: from (0,10) to
  // (4,0), column 1 gives 0 + round(7.5) = 8.
  if (to.y() < from.y())
    return to.y() +
           static_cast<int>(std::lround(double(from.y() - to.y()) * (to.x() - x) / (to.x() - from.x())));
  if (to.y() > from.y())
    return from.y() +
           static_cast<int>(std::lround(double(to.y() - from.y()) * (x - from.x()) / (to.x() - from.x())));
  return to.y();
}

}  // namespace

// ---- the series list ------------------------------------------------------------

bool TDataDescList::AddDataDesc(std::unique_ptr<TKXDynChartDataDesc> ds) {
  if (!ds) return false;
  const int id = ds->nDescID;
  // The list stays sorted by ID, because a series' index here is also the index of its value in
  // AddData's array. Duplicates are refused earlier, by the chart's AddDataDesc.
  auto at =
      std::upper_bound(list_.begin(), list_.end(), id, [](int v, const auto &p) { return v < p->nDescID; });
  list_.insert(at, std::move(ds));
  return true;
}

bool TDataDescList::FindDataDesc(int nDescID) const {
  return GetDataDesc(nDescID) != nullptr;
}

// The list keeps ownership. The pointer survives the adding and removing of other series, since
// unique_ptr holds the elements, but not the removal of this one.
TKXDynChartDataDesc *TDataDescList::GetDataDesc(int nDescID) const {
  for (const auto &ds : list_)
    if (ds->nDescID == nDescID) return ds.get();
  return nullptr;
}

bool TDataDescList::RemoveDataDesc(int nDescID) {
  auto at =
      std::find_if(list_.begin(), list_.end(), [nDescID](const auto &p) { return p->nDescID == nDescID; });
  if (at == list_.end()) return false;
  list_.erase(at);
  return true;
}

// ---- rules ------------------------------------------------------------------------

QString ChartTickLabel(int scaleType, double v, double min, double max, const TGetTickLabelEvent &callback) {
  const long long whole = static_cast<long long>(std::trunc(v));
  switch (scaleType) {
    case 0:
      return PlainLabel(v, max - min);
    case 1:
      return ByteLabel(v);
    case 2:
      // The names repeat: 9 gives index 2, Wed. A negative value would index below the array, so
      // it gets the plain %f text.
      if (whole >= 0) return QString::fromLatin1(kWeekdays[whole % 7]);
      break;
    case 3:
      return QString::asprintf("Week %lld", whole);
    case 4:
      if (whole >= 0) return QString::fromLatin1(kMonths[whole % 12]);
      break;
    case 5:
      return DurationLabel(v);
    case 6:
      return MetricLabel(v, max - min);
    case -1:
      if (callback) {
        QString label;
        callback(v, min, max, label);
        return label;
      }
      break;
    default:
      break;
  }
  return QString::asprintf("%f", v);
}

// Cuts a number of tick intervals until count labels of size each fit. A round halves it and makes
// an even result odd: 8 with each 20 and available 70 goes to 5 (100 is too much), then to 3 (60
// fits). The result is at least 1 even for no room, as Layout and DrawAxes divide by it.
int FitTickCount(int count, int each, int available) {
  while (count > 1 && count * each > available) {
    count /= 2;
    if (count <= 1) return 1;
    if (count % 2 == 0) ++count;
  }
  return std::max(count, 1);
}

double ChartInterpolate(const TKXDynChartPoint &p0, const TKXDynChartPoint &p1, double x) {
  if (p1.fX == p0.fX) return p1.fY;
  // Both slopes are computed from the lower value: from (0,10) to (4,2), x = 1 gives 2 + 8 * 3 / 4
  // = 8.
  if (p1.fY > p0.fY) return p0.fY + (p1.fY - p0.fY) * (x - p0.fX) / (p1.fX - p0.fX);
  if (p1.fY < p0.fY) return p1.fY + (p0.fY - p1.fY) * (p1.fX - x) / (p1.fX - p0.fX);
  return p0.fY;
}

// ---- the chart -------------------------------------------------------------------

TKxDynChart3::TKxDynChart3(QWidget *parent) : QWidget(parent) {
  // Qt then skips clearing the widget before a paint, which requires paintEvent to cover the whole
  // widget, as its full-size image does.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// Paints at once. While m_bLock is set the request is dropped, not remembered; Unlock makes up for
// it with one paint.
void TKxDynChart3::Repaint() {
  if (!m_bLock) repaint();
}

void TKxDynChart3::Unlock() {
  if (!m_bLock) return;
  m_bLock = false;
  Repaint();
}

void TKxDynChart3::SetRangeX(double fMin, double fMax) {
  // A window that is empty or reversed would never let a time wrap into it.
  if (!(fMin < fMax) || (fMin == m_fRangeXMin && fMax == m_fRangeXMax)) return;
  m_fRangeXMin = fMin;
  m_fRangeXMax = fMax;
  // Samples already held keep their times; new ones are stamped from the new window's start.
  m_fCurrentTime = fMin;
  Repaint();
}

void TKxDynChart3::SetRangeY(double fMin, double fMax) {
  // Equal ends would make SeriesPath divide by zero. A reversed range is let through and turns the
  // chart upside down.
  if (fMin == fMax || (fMin == m_fRangeYMin && fMax == m_fRangeYMax)) return;
  m_fRangeYMin = fMin;
  m_fRangeYMax = fMax;
  Repaint();
}

bool TKxDynChart3::AddDataDesc(int nDescID, const QString &sName, std::int16_t nLineSize, COLORREF color,
                               TKXDynChartLineStyle style, bool bVisible) {
  if (m_DataDescList.FindDataDesc(nDescID)) return false;
  auto ds = std::make_unique<TKXDynChartDataDesc>();
  ds->nDescID = nDescID;
  ds->sName = sName;
  ds->nSize = nLineSize;
  ds->Color = color;
  ds->Style = style;
  ds->bVisible = bVisible;
  ds->samples.reserve(1024);
  return m_DataDescList.AddDataDesc(std::move(ds));
}

bool TKxDynChart3::SetDataDesc(int nDescID, const QString &sName, std::int16_t nLineSize, COLORREF color,
                               TKXDynChartLineStyle style, bool bVisible) {
  TKXDynChartDataDesc *ds = m_DataDescList.GetDataDesc(nDescID);
  if (ds == nullptr) return false;
  ds->sName = sName;
  ds->nSize = nLineSize;
  ds->Color = color;
  ds->Style = style;
  ds->bVisible = bVisible;
  return true;
}

// Later series move down one place, so the array passed to AddData must shift with them.
bool TKxDynChart3::DeleteDataDesc(int nDescID) {
  return m_DataDescList.RemoveDataDesc(nDescID);
}

void TKxDynChart3::AddValue(TKXDynChartDataDesc &ds, double t, double v) const {
  auto &samples = ds.samples;
  if (samples.size() == samples.capacity()) samples.reserve(samples.capacity() + 64);
  samples.push_back({t, v});
  const double start = t - (m_fRangeXMax - m_fRangeXMin);
  auto newer = std::find_if(samples.begin(), samples.end(), [start](const auto &p) { return p.fX >= start; });
  if (newer == samples.begin() || newer == samples.end()) return;
  // The last sample before the window is moved to the window's start instead of dropped, so the
  // line still begins at that edge. With a window of 60 and t = 70, start is 10, and samples (9,
  // 4) and (11, 8) turn the first into (10, 6).
  auto c = newer - 1;
  *c = {start, ChartInterpolate(*c, *newer, start)};
  samples.erase(samples.begin(), c);
}

// pfVal[i] belongs to the i-th series in ID order. Series beyond nValCount get no sample and
// surplus values are ignored; the clock moves either way.
bool TKxDynChart3::AddData(const double *pfVal, int nValCount, double fDeltaT) {
  if (pfVal == nullptr) return false;
  const double t = m_fCurrentTime + fDeltaT;
  // A negative step adds no samples but still sets the clock back.
  if (fDeltaT >= 0)
    for (size_t i = 0; i < m_DataDescList.Count() && static_cast<int>(i) < nValCount; ++i)
      AddValue(m_DataDescList.At(i), t, pfVal[i]);
  m_fCurrentTime += fDeltaT;
  const double length = m_fRangeXMax - m_fRangeXMin;
  // With a window of 0 to 60, times up to 120 wrap. At 121, k is 0 and the window becomes 60 to
  // 120; after a jump to 185, k is 1 and it becomes 120 to 180. Either way the clock ends less
  // than one length past the new maximum.
  if (m_fCurrentTime > m_fRangeXMax + length) {
    const double k = std::trunc((m_fCurrentTime - m_fRangeXMax - length) / length);
    const double oldMax = m_fRangeXMax;
    m_fRangeXMin = oldMax + k * length;
    m_fRangeXMax = oldMax + (k + 1) * length;
  }
  Repaint();
  return true;
}

void TKxDynChart3::ResetData() {
  for (size_t i = 0; i < m_DataDescList.Count(); ++i) m_DataDescList.At(i).samples.clear();
  m_fCurrentTime = m_fRangeXMin;
  Repaint();
}

// The result is in axis units from the window's start, not in pixels, with the fraction cut off.
int TKxDynChart3::GetLocatorXAxisTickPosition() const {
  const double length = m_fRangeXMax - m_fRangeXMin;
  double t = m_fCurrentTime - m_fRangeXMin;
  if (length > 0 && t > length) t -= std::floor(t / length) * length;
  // A whole number of windows leaves 0, which here means the right end: in a window of 0 to 60, a
  // clock of 120 gives 60, just as 60 does.
  if (length > 0 && t == 0 && m_fCurrentTime > m_fRangeXMin) t = length;
  return static_cast<int>(t);
}

double TKxDynChart3::WrapTime(double t) const {
  const double length = m_fRangeXMax - m_fRangeXMin;
  if (t <= m_fRangeXMax || length <= 0) return t;
  // In a window of 0 to 60, 130 loses trunc(70 / 60) = 1 length here and the loop takes the
  // remaining 70 to 10. Exactly 120 ends at 60, the right edge, not at 0.
  t -= std::trunc((t - m_fRangeXMax) / length) * length;
  for (int i = 0; i < 2 && t > m_fRangeXMax; ++i) t -= length;
  return t;
}

std::vector<TKxDynChart3::PathStep> TKxDynChart3::SeriesPath(const TKXDynChartDataDesc &ds) const {
  std::vector<PathStep> path;
  const TRect &f = m_rcFrame;
  const double sx = (f.Width() - 1) / (m_fRangeXMax - m_fRangeXMin);
  const double sy = (f.Height() - 1) / (m_fRangeYMax - m_fRangeYMin);
  bool wrapped = false;
  for (size_t i = 0; i < ds.samples.size(); ++i) {
    const TKXDynChartPoint &p = ds.samples[i];
    // The first sample past the window splits the line: it runs to the right edge at the
    // interpolated value, and a move resumes it at the left edge at the same height. In a window
    // of 0 to 60, samples (50, 10) and (70, 20) cross at 15.
    if (!wrapped && p.fX > m_fRangeXMax) {
      wrapped = true;
      if (i > 0) {
        const double value = ChartInterpolate(ds.samples[i - 1], p, m_fRangeXMax);
        const int py = f.bottom - PixelOffset(std::trunc((value - m_fRangeYMin) * sy));
        path.push_back({true, QPoint(f.right - 1, py), -1});
        path.push_back({false, QPoint(f.left, py), -1});
      }
    }
    const double t = WrapTime(p.fX);
    const int px = PixelOffset(std::trunc((t - m_fRangeXMin) * sx)) + f.left + 1;
    const int py = f.bottom - PixelOffset(std::nearbyint((p.fY - m_fRangeYMin) * sy));
    path.push_back({i > 0, QPoint(px, py), static_cast<int>(i) - 1});
  }
  return path;
}

// nOffset is input too: its size on entry is the distance a series must beat. If lines cross
// column x but none is closer, the result is true with nDescID and nOffset unchanged. A point
// outside the frame gives false and also leaves those two alone.
bool TKxDynChart3::GetNearestDataDesc(int x, int y, int &nDescID, int &nOffset, double &fValX,
                                      double &fValY) {
  fValX = fValY = 0;
  Layout();
  const TRect &f = m_rcFrame;
  if (m_DataDescList.Count() == 0 || x < f.left || x > f.right || y < f.top || y > f.bottom) return false;
  bool anyRow = false;
  for (size_t i = 0; i < m_DataDescList.Count(); ++i) {
    const TKXDynChartDataDesc &ds = m_DataDescList.At(i);
    QPoint current(f.left, f.bottom);
    int row = 0, start = -1;
    bool found = false;
    for (const PathStep &step : SeriesPath(ds)) {
      // The span excludes its right end, so a joint belongs to one line and SegmentRow does not
      // divide by zero. If two lines cover the column, the later one in the path wins.
      if (step.line && current.x() <= x && x < step.to.x()) {
        row = SegmentRow(current, step.to, x);
        start = step.startSample;
        found = true;
      }
      current = step.to;
    }
    if (!found) continue;
    anyRow = true;
    const int d = y - row;
    if (std::abs(d) < std::abs(nOffset)) {
      nOffset = d;
      nDescID = ds.nDescID;
      // This is the sample where the line begins, not a value interpolated at x. The line to the
      // right edge at a wrap carries -1 and gives 0.
      fValX = start >= 0 ? ds.samples[static_cast<size_t>(start)].fX : 0;
      fValY = start >= 0 ? ds.samples[static_cast<size_t>(start)].fY : 0;
    }
  }
  if (!anyRow) {
    nOffset = 0;
    nDescID = -1;
    return false;
  }
  return true;
}

QString TKxDynChart3::Label(bool xAxis, double v) const {
  return xAxis ? ChartTickLabel(m_ScaleTypeX, v, m_fRangeXMin, m_fRangeXMax, OnGetTickLabelX)
               : ChartTickLabel(m_ScaleTypeY, v, m_fRangeYMin, m_fRangeYMax, OnGetTickLabelY);
}

// The order matters: the font fixes the top and bottom margins, the height left fixes the Y tick
// count, those labels fix the left margin, and the width left fixes the X tick count.
void TKxDynChart3::Layout() {
  const QFontMetrics fm(font());
  const int fh = fm.height();
  m_nMaxFontHeight = fh;
  TRect frame{0, 0, width(), height()};
  frame.top += fh / 2 + 5;
  frame.bottom -= fh / 2 + fh + 7;
  m_nCurTickCountY = FitTickCount(m_nTickCountY, fh, frame.Height());
  m_nMaxFontWidthY = 0;
  for (int i = 0; i <= m_nCurTickCountY; ++i) {
    const double v = m_fRangeYMin + i * ((m_fRangeYMax - m_fRangeYMin) / m_nCurTickCountY);
    m_nMaxFontWidthY = std::max(m_nMaxFontWidthY, fm.horizontalAdvance(Label(false, v)));
  }
  m_nMaxFontWidthX = 0;
  // Measured at the full tick count, because the fitted one depends on this width.
  for (int i = 0; i <= m_nTickCountX; ++i) {
    const double v = m_fRangeXMin + i * ((m_fRangeXMax - m_fRangeXMin) / m_nTickCountX);
    m_nMaxFontWidthX = std::max(m_nMaxFontWidthX, fm.horizontalAdvance(Label(true, v)));
  }
  frame.right -= m_nMaxFontWidthX / 2 + 5;
  frame.left += fh / 2 + m_nMaxFontWidthY + 7;
  m_nCurTickCountX = FitTickCount(m_nTickCountX, m_nMaxFontWidthX + 2, frame.Width());
  m_rcFrame = frame;
}

void TKxDynChart3::DrawAxes(QPainter &painter) {
  const TRect &f = m_rcFrame;
  const QFontMetrics fm(painter.font());
  const int fh = m_nMaxFontHeight;
  painter.setPen(ColorFromRef(m_clrFrame));
  painter.setBrush(ColorFromRef(m_clrFrameBkgnd));
  painter.drawRect(f.left, f.top, f.Width() - 1, f.Height() - 1);
  const QPen framePen(ColorFromRef(m_clrFrame));
  QPen gridPen(ColorFromRef(m_clrGrid));
  gridPen.setStyle(Qt::DotLine);
  auto label = [&](const QRect &rect, const QString &text) {
    painter.fillRect(rect, ColorFromRef(m_clrBkgnd));
    painter.save();
    painter.setClipRect(rect);
    painter.setPen(Qt::black);
    painter.drawText(rect.left(), rect.top() + fm.ascent(), text);
    painter.restore();
  };
  const int countY = m_nCurTickCountY;
  const double stepY = (m_fRangeYMax - m_fRangeYMin) / countY;
  // Runs from the top down, so i = 0 is the maximum. The end ticks are pinned to the frame's edges
  // and not left to rounding.
  for (int i = 0; i <= countY; ++i) {
    const int y = i == 0        ? f.top
                  : i == countY ? f.bottom - 1
                                : f.top + static_cast<int>(i * (double(f.Height()) / countY));
    painter.setPen(framePen);
    painter.drawLine(f.left - 2, y, f.left + 2, y);
    if (m_bGridY && i > 0 && i < countY) {
      painter.setPen(gridPen);
      painter.drawLine(f.left + 1, y, f.right - 2, y);
    }
    const double v = i == countY ? m_fRangeYMin : m_fRangeYMax - i * stepY;
    label(QRect(5, y - fh / 2, m_nMaxFontWidthY, fh / 2 * 2), Label(false, v));
  }
  const int countX = m_nCurTickCountX;
  const double stepX = (m_fRangeXMax - m_fRangeXMin) / countX;
  for (int i = 0; i <= countX; ++i) {
    const int x = i == 0        ? f.left
                  : i == countX ? f.right - 1
                                : f.left + static_cast<int>(i * (double(f.Width()) / countX));
    painter.setPen(framePen);
    painter.drawLine(x, f.bottom - 2, x, f.bottom + 2);
    if (m_bGridX && i > 0 && i < countX) {
      painter.setPen(gridPen);
      painter.drawLine(x, f.top + 1, x, f.bottom - 1);
    }
    const double v = i == countX ? m_fRangeXMax : m_fRangeXMin + i * stepX;
    label(QRect(x - m_nMaxFontWidthX / 2, f.bottom + fh / 2, m_nMaxFontWidthX / 2 * 2, fh), Label(true, v));
  }
}

void TKxDynChart3::DrawSeries(QPainter &painter, const TKXDynChartDataDesc &ds) {
  if (!ds.bVisible || ds.samples.size() < 2) return;
  QPen pen(ColorFromRef(ds.Color));
  pen.setWidth(ds.nSize);
  pen.setStyle(PenStyle(ds.Style));
  painter.setPen(pen);
  // One polyline per run between moves: far cheaper than a line per sample.
  std::vector<QPoint> run;
  auto flush = [&] {
    if (run.size() > 1) painter.drawPolyline(run.data(), static_cast<int>(run.size()));
    run.clear();
  };
  for (const PathStep &step : SeriesPath(ds)) {
    // A move ends the run, which keeps a wrap from drawing a line back across the frame.
    if (!step.line) flush();
    run.push_back(step.to);
  }
  flush();
}

void TKxDynChart3::DrawLocator(QPainter &painter) {
  const TRect &f = m_rcFrame;
  const double length = m_fRangeXMax - m_fRangeXMin;
  double t = m_fCurrentTime;
  // In a window of 0 to 60, a clock of 70 becomes 10, and 120 becomes 60.
  if (length > 0 && t > m_fRangeXMax) t -= std::ceil((t - m_fRangeXMax) / length) * length;
  const double sx = (f.Width() - 1) / length;
  int px = PixelOffset(std::trunc((t - m_fRangeXMin) * sx)) + f.left + 1;
  // A position at the frame's border or beyond is shown at the left, where the next pass begins.
  if (!(f.left + 1 < px && px < f.right - 1)) px = f.left + 1;
  painter.setPen(ColorFromRef(m_clrLocator));
  painter.drawLine(px, f.top + 1, px, f.bottom - 1);
}

void TKxDynChart3::Render(QPainter &painter) {
  const int w = width(), h = height();
  QRect r(0, 0, w, h);
  if (m_bBorder) {
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, w - 1, h - 1);
    r.adjust(1, 1, -1, -1);
  }
  painter.fillRect(r, ColorFromRef(m_clrBkgnd));
  Layout();
  DrawAxes(painter);
  for (size_t i = 0; i < m_DataDescList.Count(); ++i) DrawSeries(painter, m_DataDescList.At(i));
  if (m_bDefaultLocator) DrawLocator(painter);
}

QImage TKxDynChart3::RenderImage() {
  QImage image(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
  image.fill(palette().color(QPalette::Window));
  QPainter painter(&image);
  // Layout measures with the widget's font and DrawAxes writes with the painter's, so the two must
  // match.
  painter.setFont(font());
  Render(painter);
  return image;
}

void TKxDynChart3::paintEvent(QPaintEvent * /*event*/) {
  const QImage image = RenderImage();
  QPainter painter(this);
  painter.drawImage(0, 0, image);
}

bool TKxDynChart3::SaveToFile(const QString &sFilename, const QString &sFormat, int /*nQuality*/) {
  // Qt reads GIF but has no writer for it.
  if (sFormat == QLatin1String("gif")) return SaveImageAsGif(RenderImage(), sFilename);
  const char *format = sFormat == QLatin1String("png")   ? "PNG"
                       : sFormat == QLatin1String("jpg") ? "JPG"
                       : sFormat == QLatin1String("bmp") ? "BMP"
                                                         : nullptr;
  if (!format) return true;
  // Made in memory first: a file that cannot be written whole keeps an
  // earlier picture of that name as it was.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !RenderImage().save(&buffer, format, sFormat == "jpg" ? 90 : -1))
    return false;
  return WriteImageFile(sFilename, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

bool TKxDynChart3::CopyToClipboard() {
  QApplication::clipboard()->setImage(RenderImage());
  return true;
}

void TKxDynChart3::SetBorder(bool on) {
  SetProperty(m_bBorder, on);
}
void TKxDynChart3::SetGridX(bool on) {
  SetProperty(m_bGridX, on);
}
void TKxDynChart3::SetGridY(bool on) {
  SetProperty(m_bGridY, on);
}
void TKxDynChart3::SetDefaultLocator(bool on) {
  SetProperty(m_bDefaultLocator, on);
}
void TKxDynChart3::SetBkgndColor(COLORREF c) {
  SetProperty(m_clrBkgnd, c);
}
void TKxDynChart3::SetFrameColor(COLORREF c) {
  SetProperty(m_clrFrame, c);
}
void TKxDynChart3::SetFrameBackgndColor(COLORREF c) {
  SetProperty(m_clrFrameBkgnd, c);
}
void TKxDynChart3::SetGridColor(COLORREF c) {
  SetProperty(m_clrGrid, c);
}
void TKxDynChart3::SetLocatorColor(COLORREF c) {
  SetProperty(m_clrLocator, c);
}

void TKxDynChart3::SetTickCountX(int n) {
  // Layout divides by this count.
  n = std::max(n, 1);
  m_nCurTickCountX = n;
  SetProperty(m_nTickCountX, n);
}

void TKxDynChart3::SetTickCountY(int n) {
  n = std::max(n, 1);
  m_nCurTickCountY = n;
  SetProperty(m_nTickCountY, n);
}

void TKxDynChart3::WriteScaleTypeX(int value) {
  // The low byte is taken as signed, so -1 and 255 both select the tick label callback.
  SetProperty(m_ScaleTypeX, static_cast<std::int8_t>(value & 0xFF));
}
void TKxDynChart3::WriteScaleTypeY(int value) {
  SetProperty(m_ScaleTypeY, static_cast<std::int8_t>(value & 0xFF));
}
