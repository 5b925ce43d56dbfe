// The large scroll bar: full-scale values kept, the bound bar fed scaled ones.
#include "kxui/LargeScrollBar.h"

#include <QScrollBar>
#include <algorithm>

namespace kx::ui {

BOOL CKXLargeScrollBar::BindToControl(QScrollBar *bar) {
  if (!bar) return 0;
  bar_ = bar;
  Push();
  return 1;
}

void CKXLargeScrollBar::SetRange(int minimum, int maximum) {
  factor_ = std::max(1, (maximum - minimum) / 32000 + 1);
  min_ = minimum;
  max_ = maximum;
  Push();
}

void CKXLargeScrollBar::SetPage(int page) {
  page_ = page;
  Push();
}

void CKXLargeScrollBar::SetScrollPos(int pos) {
  // A page larger than the range leaves no room to scroll: the position is
  // the start, never before it (content drawn shifted by a negative offset).
  pos_ = std::max(min_, std::min(pos, max_ - page_ + 1));
  Push();
}

void CKXLargeScrollBar::ShowScrollBar(bool show) {
  if (bar_) bar_->setVisible(show);
}

void CKXLargeScrollBar::Push() {
  if (!bar_) return;
  QSignalBlocker block(bar_);
  // The platform bar's maximum is the last top position.
  int page = std::max(1, page_ / factor_);
  bar_->setRange(min_ / factor_, std::max(min_ / factor_, max_ / factor_ - page + 1));
  bar_->setPageStep(page);
  bar_->setValue(pos_ / factor_);
}

}  // namespace kx::ui
