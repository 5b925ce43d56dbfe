// TKxDynChart3: time series drawn as a sweeping strip chart. A framed plot
// with ticks, optional dotted grids and labels, one polyline per series and
// a locator line at the current time. The X axis covers a fixed window;
// samples past its end are drawn wrapped back to its start. The performance
// graph is its user.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "vantagecontrols/ControlSupport.h"

struct TKXDynChartPoint {
  double fX = 0;
  double fY = 0;
};

enum TKXDynChartLineStyle : std::uint8_t { lsNone, lsSolid, lsDash, lsDot, lsDashDot, lsDashDotDot };

// One data series; the samples are oldest first.
struct TKXDynChartDataDesc {
  int nDescID = 0;
  COLORREF Color = 0;
  bool bConnectPoints = true;
  bool bAutoSize = false;
  bool bVisible = true;
  int nSize = 1;
  QString sName;
  TKXDynChartLineStyle Style = lsSolid;
  std::vector<TKXDynChartPoint> samples;
};

// The series, kept in ascending identifier order.
class TDataDescList {
 public:
  bool AddDataDesc(std::unique_ptr<TKXDynChartDataDesc> ds);
  [[nodiscard]] bool FindDataDesc(int nDescID) const;
  [[nodiscard]] TKXDynChartDataDesc *GetDataDesc(int nDescID) const;
  bool RemoveDataDesc(int nDescID);
  [[nodiscard]] size_t Count() const { return list_.size(); }
  [[nodiscard]] TKXDynChartDataDesc &At(size_t i) const { return *list_[i]; }

 private:
  std::vector<std::unique_ptr<TKXDynChartDataDesc>> list_;
};

using TGetTickLabelEvent =
    std::function<void(double fValue, double fMinRange, double fMaxRange, QString &sTickLabel)>;

// The label of a tick value v on an axis from min to max in a scale type.
[[nodiscard]] QString ChartTickLabel(int scaleType, double v, double min, double max,
                                     const TGetTickLabelEvent &callback);
// The tick intervals used when count intervals of `each` pixels must fit in
// `available`: halved (odd results kept, even ones raised by one) until they
// fit, at least 1.
[[nodiscard]] int FitTickCount(int count, int each, int available);
// The value at x between two samples by the chart's rule.
[[nodiscard]] double ChartInterpolate(const TKXDynChartPoint &p0, const TKXDynChartPoint &p1, double x);

class TKxDynChart3 : public QWidget {
 public:
  explicit TKxDynChart3(QWidget *parent = nullptr);

  void Lock() { m_bLock = true; }
  void Unlock();
  // Ignored for a window whose minimum is not below its maximum.
  void SetRangeX(double fMin, double fMax);
  void SetRangeY(double fMin, double fMax);
  [[nodiscard]] double RangeXMin() const { return m_fRangeXMin; }
  [[nodiscard]] double RangeXMax() const { return m_fRangeXMax; }
  [[nodiscard]] double RangeYMin() const { return m_fRangeYMin; }
  [[nodiscard]] double RangeYMax() const { return m_fRangeYMax; }
  [[nodiscard]] double CurrentTime() const { return m_fCurrentTime; }

  bool AddDataDesc(int nDescID, const QString &sName, std::int16_t nLineSize, COLORREF color,
                   TKXDynChartLineStyle style, bool bVisible);
  bool SetDataDesc(int nDescID, const QString &sName, std::int16_t nLineSize, COLORREF color,
                   TKXDynChartLineStyle style, bool bVisible);
  bool DeleteDataDesc(int nDescID);
  [[nodiscard]] const TDataDescList &DataDescs() const { return m_DataDescList; }
  bool AddData(const double *pfVal, int nValCount, double fDeltaT);
  void ResetData();
  [[nodiscard]] bool GetNearestDataDesc(int x, int y, int &nDescID, int &nOffset, double &fValX,
                                        double &fValY);
  [[nodiscard]] int GetLocatorXAxisTickPosition() const;
  // True also for an unknown format (nothing written); false when the file
  // cannot be written.
  [[nodiscard]] bool SaveToFile(const QString &sFilename, const QString &sFormat, int nQuality);
  bool CopyToClipboard();
  [[nodiscard]] QImage RenderImage();

  // Properties.
  void SetBorder(bool on);
  void SetGridX(bool on);
  void SetGridY(bool on);
  void SetDefaultLocator(bool on);
  void SetBkgndColor(COLORREF c);
  void SetFrameColor(COLORREF c);
  void SetFrameBackgndColor(COLORREF c);
  void SetGridColor(COLORREF c);
  void SetLocatorColor(COLORREF c);
  void SetTickCountX(int n);
  void SetTickCountY(int n);
  void WriteScaleTypeX(int value);
  void WriteScaleTypeY(int value);
  TGetTickLabelEvent OnGetTickLabelX;
  TGetTickLabelEvent OnGetTickLabelY;

  [[nodiscard]] const TRect &Frame() const { return m_rcFrame; }
  [[nodiscard]] int CurTickCountX() const { return m_nCurTickCountX; }
  [[nodiscard]] int CurTickCountY() const { return m_nCurTickCountY; }
  // Computes the frame and the tick counts for the control's size.
  void Layout();
  // Draws the chart onto a surface of the control's size.
  void Render(QPainter &painter);

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  struct PathStep {
    bool line;  // false: move
    QPoint to;
    int startSample;  // sample that starts the segment, -1 for the wrap segment
  };
  [[nodiscard]] std::vector<PathStep> SeriesPath(const TKXDynChartDataDesc &ds) const;
  [[nodiscard]] double WrapTime(double t) const;
  void AddValue(TKXDynChartDataDesc &ds, double t, double v) const;
  void DrawAxes(QPainter &painter);
  void DrawSeries(QPainter &painter, const TKXDynChartDataDesc &ds);
  void DrawLocator(QPainter &painter);
  [[nodiscard]] QString Label(bool xAxis, double v) const;
  void Repaint();
  template <typename T>
  void SetProperty(T &field, T value) {
    if (field == value) return;
    field = value;
    Repaint();
  }

  bool m_bBorder = false;
  bool m_bDefaultLocator = true;
  bool m_bLock = false;
  COLORREF m_clrBkgnd = 0, m_clrFrame = 0, m_clrFrameBkgnd = 0, m_clrGrid = 0, m_clrLocator = 0;
  double m_fRangeXMin = 0, m_fRangeXMax = 100;
  double m_fRangeYMin = 1, m_fRangeYMax = 10;
  int m_nTickCountX = 2, m_nTickCountY = 2;
  int m_nCurTickCountX = 2, m_nCurTickCountY = 2;
  std::int8_t m_ScaleTypeX = 0, m_ScaleTypeY = 0;
  TRect m_rcFrame;
  int m_nMaxFontHeight = 0, m_nMaxFontWidthY = 0, m_nMaxFontWidthX = 0;
  bool m_bGridX = false, m_bGridY = false;
  TDataDescList m_DataDescList;
  double m_fCurrentTime = 0;
};
