// The flat tab control's widths, layout, scrolling, hit test and active tab.
#include "kxui/FlatTabModel.h"

#include <algorithm>

namespace kx::ui {

FlatTabModel::FlatTabModel(DWORD style, FlatTabBuild build, int tabHeight, int scrollExtent)
    : style_(style), build_(build), tabHeight_(tabHeight), scrollExtent_(scrollExtent) {
  // The base build shows the bars of its style; Loom's owner shows them.
  vBarVisible_ = hBarVisible_ = build == FlatTabBuild::kAtlas;
}

// The tabs start at 1, or at 33 with one pair of buttons, or at 65 when both button styles are
// set.
int FlatTabModel::TabsLeft() const {
  return 1 + ((style_ & FTS_ARROWS) ? 32 : 0) + ((style_ & FTS_FIRSTLAST) ? 32 : 0);
}

// The label's width plus room for the slanted sides: a label of 50 in a row 20 high gives 50 + 20
// + 10 = 80.
int FlatTabModel::TabWidth(int index) const {
  if (index < 0 || index >= Count()) return 0;
  return labels_[static_cast<size_t>(index)] + tabHeight_ + tabHeight_ / 2;
}

// Each neighbouring pair shares one overlap, so three tabs lose two of them.
int FlatTabModel::TotalWidth() const {
  int total = 0;
  for (int i = 0; i < Count(); ++i) total += TabWidth(i);
  return Count() > 0 ? total - (Count() - 1) * Overlap() : 0;
}

int FlatTabModel::TabX(int index) const {
  int x = 0;
  for (int i = 0; i < index && i < Count(); ++i) x += TabWidth(i) - Overlap();
  return x;
}

// An index equal to Count() appends. Unless the new tab is activated, the active index keeps
// naming the same tab: with tab 2 active, an insertion at 1 makes it 3.
bool FlatTabModel::Insert(int index, int labelWidth, bool activate) {
  if (index < 0 || index > Count()) return false;
  const bool first = Count() == 0;
  labels_.insert(labels_.begin() + index, labelWidth);
  if (activate || first)
    active_ = index;
  else if (active_ >= index)
    ++active_;
  return true;
}

// The active index is settled before the erase, so Count() still includes the tab being removed.
// Removing the active last of three tabs makes index 1 active.
bool FlatTabModel::Remove(int index) {
  if (index < 0 || index >= Count()) return false;
  if (index < active_) {
    --active_;
  } else if (index == active_) {
    // The follower takes over (its index drops by one with the removal),
    // else the predecessor, else nothing is active.
    if (index + 1 < Count())
      active_ = index;
    else
      active_ = Count() > 1 ? index - 1 : -1;
  }
  labels_.erase(labels_.begin() + index);
  return true;
}

bool FlatTabModel::SetActive(int index) {
  // An index beyond the tabs is refused: the active index always names a tab.
  if (index < 0 || index >= Count()) return false;
  if (index == active_) return build_ == FlatTabBuild::kLoom;
  active_ = index;
  return true;
}

void FlatTabModel::SetScrollBarsVisible(bool vertical, bool horizontal) {
  vBarVisible_ = vertical;
  hBarVisible_ = horizontal;
}

// Works out all rectangles for a window of cx by cy and returns whether the scroll offset had to
// change. The strip is measured first without bars, then shortened if the horizontal bar needs the
// room.
bool FlatTabModel::Layout(int cx, int cy) {
  const int margin = Margin(), h = tabHeight_, left = TabsLeft(), total = TotalWidth();
  const bool loom = build_ == FlatTabBuild::kLoom;
  const bool vBar = (style_ & FTS_VSCROLL) && vBarVisible_;
  const bool hBar = (style_ & FTS_HSCROLL) && hBarVisible_;
  cx_ = cx;
  cy_ = cy;
  rowTop_ = cy - h - margin;
  stripRight_ = std::min(left + total, cx - 2 * margin);
  visibleWidth_ = std::min(total, cx - 2 * margin - left);

  leftButton_ = rightButton_ = QRect();
  if (style_ & FTS_ARROWS) {
    leftButton_ = QRect(margin, rowTop_, kButtonWidth, h);
    rightButton_ = QRect(margin + kButtonWidth, rowTop_, kButtonWidth, h);
  }

  int vWidth = 0;
  vBar_ = hBar_ = QRect();
  if (vBar) {
    if (loom) {
      vWidth = h;
      vBar_ = QRect(cx - margin - h, margin, h, cy - h - margin + (hBar ? 1 : 0));
    } else {
      vWidth = scrollExtent_;
      vBar_ = QRect(cx - margin - vWidth, margin, vWidth, cy - margin - ((style_ & FTS_HSCROLL) ? h + 1 : 0));
    }
  }
  if (hBar) {
    // The bar's least width. With an extent of 16 it is 56; in a window 300 wide, a strip ending
    // at 280 is cut back to 244. If there is room enough, the bar takes all the space left after
    // the strip.
    int w = static_cast<int>(scrollExtent_ * 3.5) + (vBar ? scrollExtent_ : 0);
    if (stripRight_ + w > cx) {
      stripRight_ = cx - w;
      visibleWidth_ = cx - w - left;
    } else {
      w = cx - stripRight_ - margin;
    }
    if (vBar) w -= scrollExtent_;
    hBar_ = loom ? QRect(stripRight_ - 1, rowTop_, w + 1, h) : QRect(stripRight_, rowTop_, w, h);
  }

  const int before = offset_;
  // Pulls the strip back when the view grows past its end: total 400, visible 300 and offset 150
  // give offset 100.
  if (visibleWidth_ + offset_ > total) offset_ = std::max(0, total - visibleWidth_);
  page_ = QRect(QPoint(margin, margin), QPoint(cx - margin - vWidth - 1, cy - margin - h - 1));
  return offset_ != before;
}

void FlatTabModel::ClampOffset() {
  offset_ = std::max(0, std::min(offset_, TotalWidth() - visibleWidth_));
}

// The result tells whether the id is known, not whether the offset moved.
bool FlatTabModel::Command(int id) {
  switch (id) {
    case ID_FLATTAB_LEFT:
      offset_ = std::max(0, offset_ - kScrollStep);
      return true;
    case ID_FLATTAB_RIGHT:
      // The outer max keeps the offset at 0 when the whole strip fits.
      offset_ = std::max(0, std::min(offset_ + kScrollStep, TotalWidth() - visibleWidth_));
      return true;
    case ID_FLATTAB_FIRST:
      offset_ = 0;
      return true;
    case ID_FLATTAB_LAST:
      // To the end of the strip, within 0 .. total - visible width.
      offset_ = TotalWidth() - visibleWidth_;
      ClampOffset();
      return true;
    default:
      return false;
  }
}

// Each tab but the last gives its right overlap to its follower. For tabs starting at 33, 80 wide
// with an overlap of 10 and no scrolling, the first answers for 33..103 and the second from 104.
int FlatTabModel::HitTest(int x) const {
  const int left = TabsLeft();
  if (x < left) return -1;
  int start = left - offset_;
  for (int i = 0; i < Count(); ++i) {
    const int end = start + TabWidth(i) - (i + 1 < Count() ? Overlap() : 0);
    if (x >= start && x <= end) return i;
    start = end;
  }
  return -1;
}

}  // namespace kx::ui
