// The building blocks of the tree control: the large scroll bar, the
// in-place tooltip, the flat header and the tree view.
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>

#include "kxui/TreeCtrl.h"

namespace kx::ui {

// ---- large scroll bar

BOOL CKXLargeScrollBar::BindToControl(QScrollBar *bar) {
  if (!bar) return 0;
  bar_ = bar;
  // Values set before a bar was bound have only been stored, since Push returns without one. This
  // hands them over.
  Push();
  return 1;
}

void CKXLargeScrollBar::SetRange(int minimum, int maximum) {
  // Scales large ranges down to what the platform bar is given. For 0 to 100000 the factor is
  // 100000 / 32000 + 1 = 4, so the bar runs up to about 25000. The factor is at least 1, which
  // keeps the divisions in Push valid.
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
  // max_ is the last unit, not the last top position: with a maximum of 999 and a page of 100 the
  // position stops at 900. Range and page should therefore be set before the position.
  pos_ = std::min(pos, max_ - page_ + 1);
  Push();
}

void CKXLargeScrollBar::ShowScrollBar(bool show) {
  if (bar_) bar_->setVisible(show);
}

void CKXLargeScrollBar::Push() {
  if (!bar_) return;
  // Blocks the bar's signals, so pushing values does not come back to its listeners as if the user
  // had scrolled.
  QSignalBlocker block(bar_);
  // The platform bar's maximum is the last top position.
  int page = std::max(1, page_ / factor_);
  // With a range of 0 to 99999, a factor of 4 and a page of 20, the page becomes 5 and the maximum
  // 24999 - 5 + 1 = 24995. The exact position stays in pos_; the bar holds it rounded.
  bar_->setRange(min_ / factor_, std::max(min_ / factor_, max_ / factor_ - page + 1));
  bar_->setPageStep(page);
  bar_->setValue(pos_ / factor_);
}

// ---- tooltip

QRect ToolTipRect(const QRect &rect, int textWidth, int offset, int screenWidth) {
  // The offset moves the left edge alone. For a left edge of 100, offset 2 and text width 50, the
  // tip spans 102 to 153.
  QRect tip(QPoint(rect.left() + offset, rect.top()), QPoint(rect.left() + textWidth + 3, rect.bottom()));
  if (tip.left() < 0) tip.moveLeft(0);
  if (tip.right() > screenWidth) tip.moveLeft(tip.left() - (tip.right() - screenWidth));
  return tip;
}

// The tip is a window of its own without a Qt parent, so the owner does not delete it. It takes
// neither activation nor focus, which leaves the keyboard with the control beneath.
ToolTipCtrl::ToolTipCtrl(QWidget *owner)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), owner_(owner) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  if (owner) setFont(owner->font());
}

void ToolTipCtrl::Show(const QRect &rect, const QString &text, int offset, int textX) {
  // A tip already on screen keeps its text and place; Hide has to come first to show another.
  if (isVisible()) return;
  text_ = text;
  textX_ = textX;
  // The owner's font is taken again on each showing, because the text width measured below depends
  // on it.
  setFont(owner_->font());
  QPoint topLeft = owner_->mapToGlobal(rect.topLeft());
  QRect screenRect(topLeft, rect.size());
  QScreen *screen = owner_->screen();
  // Without a screen a very large width stands in, so the tip is not pushed left.
  int screenWidth = screen ? screen->geometry().right() : 1 << 20;
  QRect tip = ToolTipRect(screenRect, fontMetrics().horizontalAdvance(text), offset, screenWidth);
  setGeometry(tip);
  show();
  raise();
  update();
}

void ToolTipCtrl::Hide() {
  if (mouseGrabber() == this) releaseMouse();
  hide();
}

void ToolTipCtrl::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::ToolTipBase));
  p.setPen(palette().color(QPalette::ToolTipText));
  // An outline drawn with a one-pixel pen extends one pixel past the rectangle on the right and
  // bottom, so it is shrunk to stay inside the widget.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  int y = (height() - fontMetrics().height()) / 2 - 1;
  p.drawText(QRect(textX_, y, width(), fontMetrics().height()), Qt::AlignLeft | Qt::AlignTop, text_);
}

namespace {

// Sends a mouse event of the given type to the window under a screen point.
void ForwardMouse(QWidget *owner, QEvent::Type type, const QPointF &global, Qt::MouseButton button,
                  Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  QWidget *target = QApplication::widgetAt(global.toPoint());
  // Falls back to the owner when no widget of this application is there or when the hit is another
  // tooltip window.
  if (!target || target->window()->windowFlags() & Qt::ToolTip) target = owner;
  QPointF local = target->mapFromGlobal(global);
  QMouseEvent forwarded(type, local, local, global, button, buttons, modifiers);
  QApplication::sendEvent(target, &forwarded);
}

}  // namespace

void ToolTipCtrl::mouseMoveEvent(QMouseEvent *event) {
  if (rect().contains(event->position().toPoint())) return;
  // Hidden before forwarding, so that the lookup under the pointer finds the widget the tip was
  // covering.
  Hide();
  ForwardMouse(owner_, QEvent::MouseMove, event->globalPosition(), Qt::NoButton, event->buttons(),
               event->modifiers());
}

void ToolTipCtrl::leaveEvent(QEvent *) {
  Hide();
}

void ToolTipCtrl::mousePressEvent(QMouseEvent *event) {
  Hide();
  ForwardMouse(owner_, QEvent::MouseButtonPress, event->globalPosition(), event->button(), event->buttons(),
               event->modifiers());
}

// ---- flat header

CKXFlatHeaderCtrl98::CKXFlatHeaderCtrl98(QWidget *parent) : QWidget(parent) {
  setMouseTracking(true);
}

int CKXFlatHeaderCtrl98::InsertItem(int index, const QString &text, int align, int width) {
  // order_ lists item indexes by display position, while items_ is kept by index. An insertion
  // first raises the indexes at or above the new one: [2,0,1] with a new item 1 becomes [3,0,2]
  // and then [3,1,0,2].
  index = std::clamp(index, 0, GetItemCount());
  items_.insert(items_.begin() + index, Item{text, align, width, {}});
  for (int &o : order_)
    if (o >= index) ++o;
  order_.insert(order_.begin() + std::min<int>(index, static_cast<int>(order_.size())), index);
  update();
  return index;
}

BOOL CKXFlatHeaderCtrl98::DeleteItem(int index) {
  if (index < 0 || index >= GetItemCount()) return 0;
  items_.erase(items_.begin() + index);
  // Takes the index out, then closes the gap in the numbering: deleting item 1 from [3,1,0,2]
  // leaves [3,0,2] and then [2,0,1].
  order_.erase(std::find(order_.begin(), order_.end(), index));
  for (int &o : order_)
    if (o > index) --o;
  update();
  return 1;
}

int CKXFlatHeaderCtrl98::GetItemWidth(int index) const {
  return index >= 0 && index < GetItemCount() ? items_[index].width : 0;
}

BOOL CKXFlatHeaderCtrl98::SetItemWidth(int index, int width) {
  if (index < 0 || index >= GetItemCount()) return 0;
  items_[index].width = width;
  update();
  return 1;
}

QString CKXFlatHeaderCtrl98::GetItemText(int index) const {
  return index >= 0 && index < GetItemCount() ? items_[index].text : QString();
}

BOOL CKXFlatHeaderCtrl98::SetItemEx(int index, const HDITEMEX &ex) {
  if (index < 0 || index >= GetItemCount()) return 0;
  items_[index].ex = ex;
  return 1;
}

BOOL CKXFlatHeaderCtrl98::GetItemEx(int index, HDITEMEX *ex) const {
  if (index < 0 || index >= GetItemCount() || !ex) return 0;
  *ex = items_[index].ex;
  // A fixed-width item reports its present width as both limits. This changes just the caller's
  // copy, not the stored limits.
  if (ex->style & HDIS_FIXEDWIDTH) ex->minWidth = ex->maxWidth = items_[index].width;
  return 1;
}

// Takes a display position, not an item index. Passing the item count gives the total width.
int CKXFlatHeaderCtrl98::Left(int position) const {
  int x = 0;
  for (int p = 0; p < position; ++p) x += items_[order_[p]].width;
  return x;
}

QRect CKXFlatHeaderCtrl98::GetItemRect(int index) const {
  if (index < 0 || index >= GetItemCount()) return {};
  int position = static_cast<int>(std::find(order_.begin(), order_.end(), index) - order_.begin());
  return QRect(Left(position), 0, items_[index].width, height());
}

BOOL CKXFlatHeaderCtrl98::SetOption(int option, int value) {
  switch (option) {
    case 1:
      spacing_ = value;
      break;
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
      break;
    case 7:
      autoSize_ = value != 0;
      if (autoSize_) AutoSize(-1);
      break;
    default:
      return 0;
  }
  update();
  return 1;
}

// Fits the items displayed after fixedItem into the parent's width and leaves fixedItem and those
// before it alone; -1 fits them all. Widths are worked out in copies and written back at the end.
void CKXFlatHeaderCtrl98::AutoSize(int fixedItem) {
  if (items_.empty() || !parentWidget()) return;
  // The last displayed item has nothing after it to adjust, so all items are fitted instead.
  if (fixedItem == order_.back()) fixedItem = -1;
  int o = -1;
  if (fixedItem >= 0)
    o = static_cast<int>(std::find(order_.begin(), order_.end(), fixedItem) - order_.begin());
  struct Work {
    int index, width, minWidth, maxWidth;
  };
  std::vector<Work> work;
  long long total = 0, minimum = 0;
  for (int p = o + 1; p < GetItemCount(); ++p) {
    const Item &item = items_[order_[p]];
    int maxW = item.ex.maxWidth <= 0 ? 16384 : item.ex.maxWidth;
    int minW = item.ex.minWidth;
    if (item.ex.style & HDIS_FIXEDWIDTH) minW = maxW = item.width;
    work.push_back({order_[p], item.width, minW, maxW});
    total += item.width;
    minimum += minW;
  }
  // Keeps the division below valid when all the widths are 0.
  total = std::max<long long>(total, 1);
  long long available = parentWidget()->width();
  if (available < 1) return;
  available = std::max(available, minimum);
  if (o >= 0) available -= Left(o) + items_[fixedItem].width;
  long long sum = 0;
  for (Work &w : work) {
    // Shares the room in proportion to present widths, within each item's limits: 100, 200 and 100
    // in 600 become 150, 300 and 150.
    w.width = std::clamp(static_cast<int>(w.width * available / total), w.minWidth, w.maxWidth);
    sum += w.width;
  }
  // Hands out the pixels lost to rounding or limits one by one. Three items of 100 in 400 get 133
  // each, and the missing pixel makes the first 134. idle counts items in a row that could not
  // change; a full round of them ends the loop when the limits leave no exact fit.
  for (size_t i = 0, idle = 0; sum != available && !work.empty() && idle < work.size();
       i = (i + 1) % work.size()) {
    Work &w = work[i];
    if (sum < available && w.width < w.maxWidth) {
      ++w.width;
      ++sum;
      idle = 0;
    } else if (sum > available && w.width > w.minWidth) {
      --w.width;
      --sum;
      idle = 0;
    } else {
      ++idle;
    }
  }
  autoSizing_ = true;
  for (const Work &w : work) items_[w.index].width = w.width;
  autoSizing_ = false;
  update();
}

int CKXFlatHeaderCtrl98::DropDividerAt(int item, int x) const {
  int divider = -1;
  for (int p = 0; p < GetItemCount(); ++p) {
    int left = Left(p), w = items_[order_[p]].width;
    // Divider p lies before position p. The right half of an item means the divider after it: with
    // two items of 100, x = 160 is past the middle at 150 and gives 2.
    if (x >= left && x < left + w) divider = p + (x > left + w / 2 ? 1 : 0);
  }
  int own = static_cast<int>(std::find(order_.begin(), order_.end(), item) - order_.begin());
  // The dividers on both sides of the dragged item would leave it in place, so they count as no
  // target.
  if (divider == own || divider == own + 1) divider = -1;
  return divider;
}

void CKXFlatHeaderCtrl98::EndDrag(int item, int divider) {
  NMHEADER record;
  record.iItem = item;
  record.iButton = 0;
  LRESULT answer = kx::docview::SendNotify(this, HDN_ENDDRAG, record);
  // A non-zero answer from the parent refuses the move. The drag state below is reset either way.
  if (answer == 0 && divider >= 0) {
    auto it = std::find(order_.begin(), order_.end(), item);
    int own = static_cast<int>(it - order_.begin());
    order_.erase(it);
    // Removing the item shifts later positions down by one. Moving item 0 of [0,1,2] to divider 2
    // inserts at 1 and gives [1,0,2].
    int to = divider > own ? divider - 1 : divider;
    order_.insert(order_.begin() + std::clamp(to, 0, static_cast<int>(order_.size())), item);
  }
  hotDivider_ = -1;
  dragging_ = false;
  update();
}

int CKXFlatHeaderCtrl98::ItemAt(int x, bool *onDivider) const {
  *onDivider = false;
  for (int p = 0; p < GetItemCount(); ++p) {
    int right = Left(p + 1);
    // Four pixels on either side of a right edge belong to the divider, and the item to its left
    // is returned. The first few pixels of the next item therefore resize the one before it.
    if (std::abs(x - right) <= 4) {
      *onDivider = true;
      return order_[p];
    }
    if (x >= Left(p) && x < right) return order_[p];
  }
  return -1;
}

void CKXFlatHeaderCtrl98::paintEvent(QPaintEvent *) {
  QPainter p(this);
  QPalette pal = palette();
  p.fillRect(rect(), pal.color(QPalette::Button));
  p.setFont(font());
  int total = 0;
  for (int pos = 0; pos < GetItemCount(); ++pos) {
    const Item &item = items_[order_[pos]];
    QRect r(Left(pos), 0, item.width, height());
    QRect text = r.adjusted(spacing_, 0, -spacing_, 0);
    int align = item.align == 1 ? Qt::AlignRight : item.align == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    p.setPen(pal.color(QPalette::ButtonText));
    p.drawText(text, align | Qt::AlignVCenter,
               fontMetrics().elidedText(item.text, Qt::ElideRight, text.width()));
    if (pressed_ == order_[pos] && !resizing_) p.fillRect(r, QColor(0, 0, 0, 40));
    if (pos + 1 < GetItemCount()) {
      p.setPen(pal.color(QPalette::Dark));
      p.drawLine(r.right() - 1, 2, r.right() - 1, height() - 3);
      p.setPen(pal.color(QPalette::Light));
      p.drawLine(r.right(), 2, r.right(), height() - 3);
    }
    total += item.width;
  }
  if (total > 0) {
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(0, 0, total - 1, 0);
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(0, height() - 1, total - 1, height() - 1);
    p.drawLine(total - 1, 0, total - 1, height() - 1);
  }
  if (hotDivider_ >= 0) {
    // A drop target before an item is marked at its left edge; one after the last item is marked
    // at the total width.
    int x = hotDivider_ < GetItemCount() ? Left(hotDivider_) - 1 : Left(GetItemCount());
    p.fillRect(QRect(x - 1, 0, 3, height()), QColor(255, 0, 0));
  }
}

void CKXFlatHeaderCtrl98::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return;
  bool onDivider = false;
  int item = ItemAt(event->position().toPoint().x(), &onDivider);
  if (item < 0) return;
  if (onDivider && (items_[item].ex.style & HDIS_FIXEDWIDTH)) return;
  pressed_ = item;
  resizing_ = onDivider;
  pressX_ = event->position().toPoint().x();
  pressWidth_ = items_[item].width;
  update();
}

void CKXFlatHeaderCtrl98::mouseMoveEvent(QMouseEvent *event) {
  bool onDivider = false;
  int x = event->position().toPoint().x();
  int hover = ItemAt(x, &onDivider);
  setCursor(onDivider && hover >= 0 && !(items_[hover].ex.style & HDIS_FIXEDWIDTH) ? Qt::SizeHorCursor
                                                                                   : Qt::ArrowCursor);
  if (pressed_ < 0 || !(event->buttons() & Qt::LeftButton)) return;
  if (resizing_) {
    const HDITEMEX &ex = items_[pressed_].ex;
    int maxW = ex.maxWidth <= 0 ? 16384 : ex.maxWidth;
    // Measured from where the button went down, so moves do not add up errors. Pressed at x = 200
    // with a width of 120, a pointer at 230 gives 150 before the limits apply.
    items_[pressed_].width = std::clamp(pressWidth_ + x - pressX_, ex.minWidth, maxW);
    update();
  } else if (dragAllowed_) {
    dragging_ = true;
    hotDivider_ = DropDividerAt(pressed_, x);
    update();
  }
}

void CKXFlatHeaderCtrl98::mouseReleaseEvent(QMouseEvent *event) {
  if (pressed_ < 0) return;
  int item = pressed_;
  pressed_ = -1;
  if (resizing_) {
    resizing_ = false;
    int width = items_[item].width;
    // The dragged item is passed as the fixed one, so the items to its right take up the change.
    if (autoSize_) AutoSize(item);
    if (onWidthChanged && width != pressWidth_) onWidthChanged(item, pressWidth_, width);
  } else if (dragging_) {
    // The divider is worked out again from the release point instead of using the one last
    // highlighted.
    EndDrag(item, DropDividerAt(item, event->position().toPoint().x()));
  }
  update();
}

void CKXFlatHeaderCtrl98::mouseDoubleClickEvent(QMouseEvent *event) {
  bool onDivider = false;
  int item = ItemAt(event->position().toPoint().x(), &onDivider);
  if (item >= 0 && onDivider && (items_[item].ex.style & HDIS_FIXEDWIDTH)) return;
  // Qt's default handling passes a double click on as a press, so the second click still starts a
  // press or a resize here.
  QWidget::mouseDoubleClickEvent(event);
}

// ---- view

CKXTreeView::CKXTreeView(QWidget *parent) : View(parent), tree_(new CKXTreeCtrl(this)) {
  tree_->Create(kTreeViewControlId, 0, 0, 0, 0);
  SetContent(tree_);
  // Focus given to the view goes on to the tree, so that key presses reach it.
  setFocusProxy(tree_);
}

CKXTreeView::~CKXTreeView() = default;

}  // namespace kx::ui
