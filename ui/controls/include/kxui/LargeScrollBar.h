// A scroll bar with 32-bit range, page and positions, for lists longer than
// a platform scroll bar can count.
#pragma once

#include "kxui/Export.h"
#include "platform/types.h"

class QScrollBar;

namespace kx::ui {

// A scroll bar that keeps 32-bit range, page and positions and hands the
// bound bar values divided by a factor, so that large ranges still scroll.
class KXUI_API CKXLargeScrollBar {
 public:
  CKXLargeScrollBar() = default;
  explicit CKXLargeScrollBar(QScrollBar *bar) : bar_(bar) {}
  BOOL BindToControl(QScrollBar *bar);
  int GetPos() const { return pos_; }
  int GetTrackPos() const { return trackPos_; }
  int GetFactor() const { return factor_; }
  int GetMin() const { return min_; }
  int GetMax() const { return max_; }
  int GetPage() const { return page_; }
  int GetLastPos() const { return max_ - page_; }
  // The range sets the factor; page and positions are scaled with it.
  void SetRange(int minimum, int maximum);
  void SetPage(int page);
  void SetTrackPos(int pos) { trackPos_ = pos; }
  void SetScrollPos(int pos);
  void ShowScrollBar(bool show);
  // The platform value of a full-scale one.
  int Scaled(int value) const { return value / factor_; }
  QScrollBar *Bar() const { return bar_; }

 private:
  void Push();
  QScrollBar *bar_ = nullptr;
  int pos_ = 0, trackPos_ = 0, min_ = 0, max_ = 0, page_ = 0, factor_ = 1;
};

}  // namespace kx::ui
