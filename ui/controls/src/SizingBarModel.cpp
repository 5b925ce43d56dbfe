// Rows of sizing bars: range, length distribution and alignment.
#include "kxui/SizingBarModel.h"

#include <algorithm>

namespace kx::ui {

// Keeps rows of bars in entries, a flat list of ids in which 0 parts one row from the next, and
// looks up the sizes in bars. The small accessors turn a row's direction into width or height, so
// the rest is written once for both directions. DistributeRowLength changes the lengths of a row's
// sizing bars, and AlignRowBars derives positions from those lengths, so positions are current
// only when it runs afterwards. Neighbouring bars overlap by 2 pixels, hence the repeated minus 2.
int SizingBarDock::Length(const RowBar &bar, bool horizontal) {
  return horizontal ? bar.horz.width() : bar.vert.height();
}

int &SizingBarDock::LengthRef(RowBar &bar, bool horizontal) {
  return horizontal ? bar.horz.rwidth() : bar.vert.rheight();
}

int SizingBarDock::Thickness(const RowBar &bar, bool horizontal) {
  return horizontal ? bar.horz.height() : bar.vert.width();
}

int SizingBarDock::MinLength(const RowBar &bar, bool horizontal) {
  return horizontal ? bar.minimum.width() : bar.minimum.height();
}

// Both ends of the range are inclusive. An unknown id also gives {0, 0}, which is a valid range
// too, so callers look the id up themselves first.
std::pair<size_t, size_t> SizingBarDock::GetRowRange(int id) const {
  auto at = std::find(entries.begin(), entries.end(), id);
  if (at == entries.end() || id == 0) return {0, 0};
  size_t self = static_cast<size_t>(at - entries.begin());
  size_t first = self, last = self;
  while (first > 0 && entries[first - 1] != 0) --first;
  while (last + 1 < entries.size() && entries[last + 1] != 0) ++last;
  return {first, last};
}

std::vector<int> SizingBarDock::RowSizingBars(int id) const {
  std::vector<int> out;
  if (std::find(entries.begin(), entries.end(), id) == entries.end()) return out;
  auto [first, last] = GetRowRange(id);
  for (size_t i = first; i <= last; ++i) {
    auto it = bars.find(entries[i]);
    if (it != bars.end() && it->second.sizing && it->second.visible) out.push_back(entries[i]);
  }
  return out;
}

// Returns 0 when the minimum lengths do not fit, 1 otherwise. With a total of 200 and two sizing
// bars of 80 and 100, actual is 78 + 98 = 176, and the missing 24 pixels go out in turn, giving 92
// and 112.
int SizingBarDock::DistributeRowLength(int id, int total, bool horizontal) {
  if (std::find(entries.begin(), entries.end(), id) == entries.end()) return 0;
  auto [first, last] = GetRowRange(id);
  for (size_t i = first; i <= last; ++i) {
    auto it = bars.find(entries[i]);
    if (it != bars.end() && !it->second.sizing && it->second.visible) total -= it->second.windowLength - 2;
  }
  const std::vector<int> row = RowSizingBars(id);
  int actual = 0, needed = 2, thickness = 0;
  for (int bar : row) {
    const RowBar &b = bars[bar];
    actual += Length(b, horizontal) - 2;
    needed += MinLength(b, horizontal) - 2;
    thickness = std::max(thickness, Thickness(b, horizontal));
  }
  if (needed > total) {
    // It does not fit: the bar moves to a row of its own after this one.
    if (last > first) {
      // For entries {0, 5, 6, 7, 0} and id 5, last is 3: erasing gives {0, 6, 7, 0}, and inserting
      // 0 and 5 at index 3 gives {0, 6, 7, 0, 5, 0}.
      entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(
                                          std::find(entries.begin(), entries.end(), id) - entries.begin()));
      const size_t after = last;  // the row's last entry moved down by one
      entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(after), {0, id});
    }
    return 0;
  }
  for (int bar : row) (horizontal ? bars[bar].horz.rheight() : bars[bar].vert.rwidth()) = thickness;
  if (actual == total) return 1;
  int d = total - actual;
  // One pixel at a time, in row order; bars just shown keep their size
  // unless no other bar can take the change.
  while (d != 0) {
    bool changed = false;
    for (int bar : row) {
      if (d == 0) break;
      RowBar &b = bars[bar];
      if (b.keepSize || (d < 0 && Length(b, horizontal) <= MinLength(b, horizontal))) continue;
      const int step = d > 0 ? 1 : -1;
      LengthRef(b, horizontal) += step;
      d -= step;
      changed = true;
    }
    // A pass without change means that the bars left are kept or at their minimum. Dropping the
    // keepSize flags lets the next pass use the kept ones; with no flag to drop, the loop has to
    // end here or it would spin.
    if (!changed) {
      bool anyKept = false;
      for (int bar : row) anyKept = anyKept || bars[bar].keepSize;
      if (!anyKept) break;  // nothing can give way
      for (int bar : row) bars[bar].keepSize = false;
    }
  }
  for (int bar : row) bars[bar].keepSize = false;
  return 1;
}

bool SizingBarDock::AlignRowBars(int id, bool horizontal) {
  if (std::find(entries.begin(), entries.end(), id) == entries.end()) return false;
  auto [first, last] = GetRowRange(id);
  // Horizontal lengths of 100 and 80 give positions -2 and 96.
  int position = horizontal ? -2 : 0;
  bool moved = false;
  for (size_t i = first; i <= last; ++i) {
    auto it = bars.find(entries[i]);
    if (it == bars.end() || !it->second.visible) continue;
    RowBar &bar = it->second;
    // A vertical row's bars sit 2 pixels above the running position.
    const int leading = horizontal ? position : position - 2;
    if (bar.position != leading) {
      bar.position = leading;
      moved = true;
    }
    position += (bar.sizing ? Length(bar, horizontal) : bar.windowLength) - 2;
  }
  return moved;
}

}  // namespace kx::ui
