// TKxHeartMachine: a small scrolling line graph like a monitor trace. Each
// series keeps its last 100 values; every new value pushes the series one
// step to the left and the newest are drawn from the right edge. A menu of
// its own lists the series in their colours and hides or shows them. The
// SNMP statistics window and the simulator front end use four each.
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "vantagecontrols/ControlSupport.h"

class QMenu;
class QAction;

class TKxHeartMachine : public QWidget {
 public:
  static constexpr int kValues = 100;
  static constexpr int kMaxSeries = 17;
  using TGraph = std::array<std::int32_t, kValues>;
  using TOnColorQuery = std::function<COLORREF(TKxHeartMachine *sender, int index, COLORREF color)>;

  explicit TKxHeartMachine(QWidget *parent = nullptr);
  ~TKxHeartMachine() override;

  // Adds a value to a series, registering it (and any below it not yet
  // registered) on first use; indexes outside 0 .. 16 are ignored.
  void AddPoint(int series, std::int32_t point, const QString &name);
  bool ClearGraph();
  void PopupMenuClicked(QAction *item);

  [[nodiscard]] int NumOfSeries() const { return FNumOfSeries; }
  [[nodiscard]] const TGraph &Series(int index) const { return FSeries[static_cast<size_t>(index)]; }
  [[nodiscard]] bool SeriesVisible(int index) const { return FSeriesVisible[static_cast<size_t>(index)]; }
  [[nodiscard]] QMenu *Menu() const { return FPopupMenu; }
  [[nodiscard]] COLORREF SeriesColor(int index);
  // The pixel row of a value for the current scale and height.
  [[nodiscard]] int Row(std::int32_t value) const;

  // Properties; setters keep the limits: at least 2 horizontal grid lines, at
  // least 1 grid interval, 1 to 100 values shown, Max above Min.
  [[nodiscard]] COLORREF ColorBackground() const { return FColorBackground; }
  void SetColorBackground(COLORREF c);
  [[nodiscard]] COLORREF ColorGrid() const { return FColorGrid; }
  void SetColorGrid(COLORREF c);
  [[nodiscard]] int HGridCount() const { return FHGridCount; }
  void SetHGridCount(int n);
  [[nodiscard]] int HGridTickCount() const { return FHGridTickCount; }
  void SetHGridTickCount(int n);
  [[nodiscard]] int HTickCount() const { return FHTickCount; }
  void SetHTickCount(int n);
  [[nodiscard]] std::int32_t Min() const { return FMin; }
  void SetMin(std::int32_t v);
  [[nodiscard]] std::int32_t Max() const { return FMax; }
  void SetMax(std::int32_t v);
  [[nodiscard]] bool ShowGrid() const { return bFShowGrid; }
  void SetShowGrid(bool on) { bFShowGrid = on; }
  bool AppendValueToHint = false;
  TOnColorQuery OnColorQuery;

  void Render(QPainter &painter, int width, int height);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;

 private:
  void Register(int series, const QString &name);
  void UpdateItemIcon(QAction *item);

  COLORREF FColorBackground = 0;
  COLORREF FColorGrid = 0x008000;
  int FHGridCount = 5;
  int FHGridTickCount = 10;
  int FHTickCount = 10;
  std::int32_t FMin = 1;
  std::int32_t FMax = 10;
  std::vector<TGraph> FSeries;
  std::vector<bool> FSeriesVisible;
  int FNumOfSeries = 0;
  QMenu *FPopupMenu;
  bool bFShowGrid = true;
};
