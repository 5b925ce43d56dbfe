// The rules of sizing control bars that share one row of a dock edge, apart
// from their windows: the row's range in the dock's list of bars, the
// distribution of the row's length over its sizing bars (with their
// minimums, their common thickness and the keep-size marks of bars just
// shown), a bar that does not fit moving to a row of its own, and the
// alignment of the bars one after another.
#pragma once

#include <QSize>
#include <map>
#include <utility>
#include <vector>

#include "kxui/Export.h"

namespace kx::ui {

struct RowBar {
  bool sizing = true;  // a sizing bar; else a plain bar of fixed length
  bool visible = true;
  QSize horz{200, 200};  // docked at the top or bottom: cx length, cy thickness
  QSize vert{200, 200};  // docked at the left or right: cx thickness, cy length
  QSize minimum{33, 32};
  bool keepSize = false;
  int windowLength = 0;  // a plain bar's window width (or height)
  int position = 0;      // its leading coordinate in the dock edge
};

class KXUI_API SizingBarDock {
 public:
  // The dock's list: bar ids in order, 0 ending each row.
  std::vector<int> entries;
  std::map<int, RowBar> bars;

  // First and last index in entries of the row that holds the bar.
  std::pair<size_t, size_t> GetRowRange(int id) const;
  // The visible sizing bars of the bar's row, in order.
  std::vector<int> RowSizingBars(int id) const;
  // Hands the row's length (total) out over its sizing bars; 0 when they do
  // not fit, after moving the bar to a row of its own unless it is alone.
  int DistributeRowLength(int id, int total, bool horizontal);
  // Places the visible bars of the row one after another; true when one moved.
  bool AlignRowBars(int id, bool horizontal);

 private:
  static int Length(const RowBar &bar, bool horizontal);
  static int &LengthRef(RowBar &bar, bool horizontal);
  static int Thickness(const RowBar &bar, bool horizontal);
  static int MinLength(const RowBar &bar, bool horizontal);
};

}  // namespace kx::ui
