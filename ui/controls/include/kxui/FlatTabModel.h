// The rules of the flat tab control, apart from its window: tab widths and
// their overlap, the layout of the tab row, scroll bars and page, the
// scroll offset and its commands, button enabling, hit testing, and the
// active tab as tabs come and go. Two builds share it: the base build
// (Atlas) and Loom's, whose differences the functions name.
#pragma once

#include <QRect>
#include <vector>

#include "kxui/Export.h"
#include "platform/types.h"

namespace kx::ui {

// Style bits of the control.
inline constexpr DWORD FTS_ARROWS = 0x02;
inline constexpr DWORD FTS_FIRSTLAST = 0x04;
inline constexpr DWORD FTS_VSCROLL = 0x08;
inline constexpr DWORD FTS_HSCROLL = 0x10;
inline constexpr DWORD FTS_SUNKEN = 0x20;

// Commands of the arrow buttons.
inline constexpr int ID_FLATTAB_LEFT = 5031;
inline constexpr int ID_FLATTAB_RIGHT = 5032;
inline constexpr int ID_FLATTAB_FIRST = 5033;
inline constexpr int ID_FLATTAB_LAST = 5034;

enum class FlatTabBuild { kAtlas, kLoom };

class KXUI_API FlatTabModel {
 public:
  static constexpr int kScrollStep = 18;
  static constexpr int kButtonWidth = 16;

  // tabHeight: the height of a line of the tab font plus 4; scrollExtent:
  // the system's scroll-bar width.
  FlatTabModel(DWORD style, FlatTabBuild build, int tabHeight, int scrollExtent);

  DWORD Style() const { return style_; }
  void AddStyle(DWORD bits) { style_ |= bits; }
  FlatTabBuild Build() const { return build_; }
  int TabHeight() const { return tabHeight_; }
  int Margin() const { return (style_ & FTS_SUNKEN) ? 2 : 0; }
  // 1, plus 32 with the arrows, plus 32 with first and last.
  int TabsLeft() const;

  int Count() const { return static_cast<int>(labels_.size()); }
  int Active() const { return active_; }
  int TabWidth(int index) const;
  int Overlap() const { return tabHeight_ / 2 + 2; }
  int TotalWidth() const;
  // x of tab index within the strip (0 for the first).
  int TabX(int index) const;

  // Tabs by their label's width in the tab font. Insert refuses an index
  // outside 0..count; the first tab, or activate, makes the new tab active.
  bool Insert(int index, int labelWidth, bool activate);
  // Loom's build: removes a tab, the active one handing over to its follower
  // (or its predecessor); false for an index outside the tabs.
  bool Remove(int index);
  // false for an index outside the tabs (the base build also for the tab
  // already active; Loom's build answers true there).
  bool SetActive(int index);

  // Scroll-bar visibility (Loom's build lays out only visible bars).
  void SetScrollBarsVisible(bool vertical, bool horizontal);
  bool VerticalBarVisible() const { return vBarVisible_; }
  bool HorizontalBarVisible() const { return hBarVisible_; }

  // Lays out for a client size; true when the offset changed.
  bool Layout(int cx, int cy);
  int ClientWidth() const { return cx_; }
  int ClientHeight() const { return cy_; }
  int TabRowTop() const { return rowTop_; }
  int StripRight() const { return stripRight_; }
  int VisibleWidth() const { return visibleWidth_; }
  int Offset() const { return offset_; }
  QRect LeftButton() const { return leftButton_; }
  QRect RightButton() const { return rightButton_; }
  QRect VerticalBar() const { return vBar_; }
  QRect HorizontalBar() const { return hBar_; }
  QRect PageRect() const { return page_; }

  bool LeftEnabled() const { return offset_ != 0; }
  bool RightEnabled() const { return visibleWidth_ + offset_ < TotalWidth(); }

  // The commands 5031 to 5034; false for another id.
  bool Command(int id);
  // The tab under x of a click, or -1.
  int HitTest(int x) const;

 private:
  void ClampOffset();

  DWORD style_;
  FlatTabBuild build_;
  int tabHeight_;
  int scrollExtent_;
  std::vector<int> labels_;
  int active_ = -1;
  int cx_ = 0, cy_ = 0;
  int rowTop_ = 0, stripRight_ = 0, visibleWidth_ = 0, offset_ = 0;
  bool vBarVisible_ = true, hBarVisible_ = true;
  QRect leftButton_, rightButton_, vBar_, hBar_, page_;
};

}  // namespace kx::ui
