// TKxListView: the list of nearly every Vantage window that shows rows in
// columns. The window keeps, sorts and fills the rows (owner data); the list
// only shows them, with the sort arrow and shaded column the window tells
// it, alternate line colours, a watermark picture and diagonal stripes over
// an empty list while a live search finds nothing.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <functional>

#include "kxqt/Colors.h"
#include "kxqt/OwnerDataList.h"
#include "vantagecontrols/ControlSupport.h"

// What decides the colours of one cell.
struct TListCellState {
  bool selected = false;
  bool focused = false;       // the list has the focus
  bool hideSelection = true;  // the list's HideSelection
  bool oddRow = false;
};

// Stands for the list's alternate line colour in TListCellColors.
inline constexpr int kAlternateLineColor = -1;

// A cell's base colours: system colour indexes, or kAlternateLineColor.
struct TListCellColors {
  int text;
  int background;
  bool operator==(const TListCellColors &) const = default;
};

// The base colours of a cell while alternate line colouring is on; styled:
// a visual style is in effect on a system of the newer generation.
[[nodiscard]] TListCellColors ListCellColorRule(const TListCellState &state, bool styled);

// The font and brush colours a custom-draw event may change for one cell.
struct TCustomDrawCanvas {
  QColor fontColor;
  QColor brushColor;
};

class TKxListView : public kx::qt::OwnerDataListView {
 public:
  using ColumnClickEvent = std::function<void(TKxListView *sender, int column)>;
  using CustomDrawItemEvent = std::function<void(TKxListView *sender, int row, TCustomDrawCanvas &canvas)>;
  using CustomDrawSubItemEvent =
      std::function<void(TKxListView *sender, int row, int column, TCustomDrawCanvas &canvas)>;

  explicit TKxListView(QWidget *parent = nullptr);
  ~TKxListView() override;

  // The rows: the window sets the columns, the count and the callbacks.
  [[nodiscard]] kx::qt::OwnerDataListModel &Model() { return *model_; }
  [[nodiscard]] int ColumnCount() const;

  // The sorted column (-1 none) and its direction (true ascending: arrow up).
  [[nodiscard]] int ColumnSorted() const { return FColumnSorted; }
  void SetColumnSorted(int column);
  [[nodiscard]] bool SortDirection() const { return FSortDirection; }
  // Stored only; the header follows at the next SetColumnSorted or click.
  void SetSortDirection(bool ascending) { FSortDirection = ascending; }

  [[nodiscard]] bool bUseAlternateLineColoring() const { return bFUseAlternateLineColoring; }
  void SetUseAlternateLineColoring(bool on);
  [[nodiscard]] COLORREF nAlternateLineColor() const { return nFAlternateLineColor; }
  void SetAlternateLineColor(COLORREF color);
  [[nodiscard]] bool bThemesShowSortedColumnGrayed() const { return bFThemesShowSortedColumnGrayed; }
  void SetThemesShowSortedColumnGrayed(bool on);
  [[nodiscard]] bool bLiveSearchEmptyStripes() const { return bFLiveSearchEmptyStripes; }
  void SetLiveSearchEmptyStripes(bool on);
  [[nodiscard]] bool bDisplayWatermark() const { return bFDisplayWatermark; }
  void SetDisplayWatermark(bool on);
  [[nodiscard]] const QString &WatermarkBitmapResourceName() const { return FWatermarkBitmapResourceName; }
  void SetWatermarkBitmapResourceName(const QString &name) { FWatermarkBitmapResourceName = name; }
  [[nodiscard]] bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool on);

  // The shaded column (-1 none) and whether a watermark is shown.
  [[nodiscard]] int SelectedColumn() const { return selectedColumn_; }
  [[nodiscard]] bool IsWatermarkDisplayed() const { return !FDisplayedWatermarkBitmap.isNull(); }

  void SetOnColumnClick(ColumnClickEvent handler) { onColumnClick_ = std::move(handler); }
  void SetOnCustomDrawItem(CustomDrawItemEvent handler) { onCustomDrawItem_ = std::move(handler); }
  void SetOnCustomDrawSubItem(CustomDrawSubItemEvent handler) { onCustomDrawSubItem_ = std::move(handler); }

  // The colours a cell is painted in: text and background (an invalid
  // colour leaves the style's own, as for a selected row while alternate
  // colouring is off).
  [[nodiscard]] kx::qt::CellColors PaintedCellColors(int row, int column, bool selected) const;
  // Cells of one line of text keep their laid-out texts between paints (for
  // lists painted again and again while their texts stay).
  [[nodiscard]] bool CachedTextCells() const { return cachedTextCells_; }
  void SetCachedTextCells(bool on) { cachedTextCells_ = on; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void changeEvent(QEvent *event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void ColClick(int column);
  void TakeNewColumnWidths();
  void UpdateHeaderSortFlags();
  void ApplyWatermark();
  void RemoveWatermark();
  void PaintWatermark(QPainter &painter) const;
  void PaintEmptyStripes(QPainter &painter) const;

  kx::qt::OwnerDataListModel *model_;  // a child of the list
  int FColumnSorted = -1;
  bool FSortDirection = true;
  bool bFUseAlternateLineColoring = true;
  COLORREF nFAlternateLineColor = 0xFFF6EE;
  bool bFThemesShowSortedColumnGrayed = true;
  bool bFLiveSearchEmptyStripes = false;
  bool bFDisplayWatermark = false;
  QString FWatermarkBitmapResourceName;
  QPixmap FDisplayedWatermarkBitmap;
  bool hideSelection_ = true;
  int selectedColumn_ = -1;
  bool cachedTextCells_ = false;
  std::vector<kx::qt::ListColumn> shownColumns_;
  ColumnClickEvent onColumnClick_;
  CustomDrawItemEvent onCustomDrawItem_;
  CustomDrawSubItemEvent onCustomDrawSubItem_;
};

// What the windows give their lists from the preferences: alternate line
// colouring and its colour, and the watermark "VANTAGE_WATERMARK".
void ApplyListPreferences(TKxListView &list, const TControlPreferences &preferences = ControlPreferences());
