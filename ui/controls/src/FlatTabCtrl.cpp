// The flat tab control's window: pages, arrow buttons, scroll bars, the
// painted tab row and the notifications of Loom's build.
#include "kxui/FlatTabCtrl.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>

#include "kxdocview/Notify.h"
#include "kxqt/Colors.h"
#include "kxui/MetaFileBtn.h"

namespace kx::ui {
namespace {

using kx::qt::SystemColor;

// A four-point polygon in units 0..100, filled and outlined in one colour.
std::unique_ptr<QPicture> ArrowPicture(const QPolygon &points, const QColor &color) {
  // The corners span 0..100 on both axes, so one recorded arrow can be scaled to whatever size a
  // button has.
  auto picture = std::make_unique<QPicture>();
  QPainter painter(picture.get());
  painter.setPen(color);
  painter.setBrush(color);
  painter.drawPolygon(points);
  painter.end();
  // Recording ends first. The explicit rectangle then replaces the bounds Qt works out from the
  // drawing, which keeps the frame at exactly 100 by 100.
  picture->setBoundingRect(QRect(0, 0, 100, 100));
  return picture;
}

int ScrollCodeFor(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
      return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub:
      return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd:
      return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub:
      return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum:
      return SB_TOP;
    case QAbstractSlider::SliderToMaximum:
      return SB_BOTTOM;
    default:
      // Plain slider movement lands here as tracking. The end of a drag is no slider action, so
      // SB_THUMBPOSITION comes from the sliderReleased connection in the constructor.
      return SB_THUMBTRACK;
  }
}

}  // namespace

CScrollMessageTarget::~CScrollMessageTarget() = default;

// font_ has to be initialised before model_, because the row height is the font's height plus 4.
// FTS_ARROWS is held back from the model and added by CreateArrowButtons, so the space for the
// buttons is reserved when they are made.
CKXFlatTabCtrl::CKXFlatTabCtrl(QWidget *parent, DWORD style, FlatTabBuild build, int id)
    : QWidget(parent),
      font_(kx::qt::SystemFont(kx::qt::SystemFontKind::Menu)),
      model_(style & ~FTS_ARROWS, build, QFontMetrics(font_).height() + 4,
             QWidget::style()->pixelMetric(QStyle::PM_ScrollBarExtent)) {
  kx::docview::SetControlId(this, id);
  if (style & FTS_ARROWS) CreateArrowButtons();
  const bool loom = build == FlatTabBuild::kLoom;
  auto makeBar = [this, loom](Qt::Orientation orientation, int barId) {
    auto *bar = new QScrollBar(orientation, this);
    kx::docview::SetControlId(bar, barId);
    // This agrees with the visibility flags the model starts with: Loom's bars stay hidden, and
    // take no room in the layout, until ShowScrollBar is called.
    bar->setVisible(!loom);
    connect(bar, &QAbstractSlider::actionTriggered, this,
            [this, orientation](int action) { ForwardScroll(orientation, ScrollCodeFor(action)); });
    connect(bar, &QAbstractSlider::sliderReleased, this,
            [this, orientation] { ForwardScroll(orientation, SB_THUMBPOSITION); });
    return bar;
  };
  if (style & FTS_VSCROLL) vBar_ = makeBar(Qt::Vertical, kVerticalBarId);
  if (style & FTS_HSCROLL) hBar_ = makeBar(Qt::Horizontal, kHorizontalBarId);
  setMinimumSize(40, model_.TabHeight() + 4);
  // The control takes the focus through the Tab key but not through a mouse click, so choosing a
  // tab with the mouse does not pull the focus to the row itself.
  setFocusPolicy(Qt::TabFocus);
}

// Pages that are the control's children go with it, as child windows do.
CKXFlatTabCtrl::~CKXFlatTabCtrl() = default;

// Adds the arrow style and, on the first call, the two buttons. A later call finds left_ set and
// returns, so the buttons and their connections are never doubled.
void CKXFlatTabCtrl::CreateArrowButtons() {
  model_.AddStyle(FTS_ARROWS);
  if (left_) return;
  const QColor black(0, 0, 0), grey(128, 128, 128);
  const QPolygon leftArrow({QPoint(100, 0), QPoint(0, 50), QPoint(100, 100), QPoint(100, 0)});
  const QPolygon rightArrow({QPoint(0, 0), QPoint(100, 50), QPoint(0, 100), QPoint(0, 0)});
  // The pictures stay in members because the buttons are handed plain pointers to them.
  leftNormal_ = ArrowPicture(leftArrow, black);
  leftDisabled_ = ArrowPicture(leftArrow, grey);
  rightNormal_ = ArrowPicture(rightArrow, black);
  rightDisabled_ = ArrowPicture(rightArrow, grey);
  auto makeButton = [this](int id, const QPicture *normal, const QPicture *disabled) {
    auto *button = new CKXMetaFileBtn(this);
    kx::docview::SetControlId(button, id);
    button->setGeometry(0, 0, 16, 16);
    // Both buttons start disabled; the Relayout at the end enables them according to the scroll
    // offset.
    button->setEnabled(false);
    button->SetMetaFiles(normal, nullptr, nullptr, disabled);
    connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
    button->show();
    return button;
  };
  left_ = makeButton(ID_FLATTAB_LEFT, leftNormal_.get(), leftDisabled_.get());
  right_ = makeButton(ID_FLATTAB_RIGHT, rightNormal_.get(), rightDisabled_.get());
  Relayout();
}

int CKXFlatTabCtrl::LabelWidth(const QString &label) const {
  return QFontMetrics(font_).horizontalAdvance(label);
}

// Adds the tab to the model and to tabs_ at the same index; the two lists must stay parallel,
// since every lookup uses one index for both. The model goes first because it checks the range, so
// a refused index changes nothing. An activate value other than 1 does not ask for activation,
// though the first tab becomes active regardless.
BOOL CKXFlatTabCtrl::InsertTab(int index, const QString &label, QWidget *page, BOOL activate) {
  if (!model_.Insert(index, LabelWidth(label), activate == 1)) return FALSE;
  // The page becomes a child so that its geometry is relative to this control. Reparenting hides a
  // widget in Qt; PlacePages, reached through Relayout, shows it again if its tab is active.
  if (page && page->parentWidget() != this) page->setParent(this);
  tabs_.insert(tabs_.begin() + index, CKXTabWndInfo{label, page});
  Relayout();
  RepaintTabRow();
  return TRUE;
}

BOOL CKXFlatTabCtrl::AddTab(const QString &label, QWidget *page, BOOL activate) {
  return InsertTab(GetTabCount(), label, page, activate);
}

// Takes the tab out of both lists and lets the model choose the next active tab. The page is
// hidden but neither deleted nor given another parent.
BOOL CKXFlatTabCtrl::RemoveTab(int index) {
  if (index < 0 || index >= GetTabCount()) return FALSE;
  // Fetched before the erase, which destroys the entry. PlacePages walks tabs_ and would no longer
  // find this page, so it has to be hidden here.
  QPointer<QWidget> page = tabs_[static_cast<size_t>(index)].page;
  if (!model_.Remove(index)) return FALSE;
  tabs_.erase(tabs_.begin() + index);
  if (page) page->hide();
  Relayout();
  RepaintTabRow();
  return TRUE;
}

// Switches without sending any notification; those belong to ChangeTabByUser. Choosing the active
// tab again gives TRUE in Loom's build and FALSE otherwise, with no repaint in either case.
BOOL CKXFlatTabCtrl::SetActiveTab(int index) {
  const int before = model_.Active();
  if (!model_.SetActive(index)) return FALSE;
  if (before != index) {
    PlacePages();
    RepaintTabRow();
  }
  return TRUE;
}

// A null page matches nothing, even when some tab has no page.
BOOL CKXFlatTabCtrl::SetActiveTabByWindow(QWidget *page) {
  for (size_t i = 0; i < tabs_.size(); ++i)
    if (page && tabs_[i].page == page) return SetActiveTab(static_cast<int>(i));
  return FALSE;
}

QWidget *CKXFlatTabCtrl::GetTabWnd(int index) const {
  return index >= 0 && index < GetTabCount() ? tabs_[static_cast<size_t>(index)].page.data() : nullptr;
}

BOOL CKXFlatTabCtrl::GetTabLabel(int index, QString &label) const {
  if (index < 0 || index >= GetTabCount()) return FALSE;
  label = tabs_[static_cast<size_t>(index)].label;
  return TRUE;
}

// Scrolling moves the strip's offset and leaves the geometry alone, so no Relayout is needed: the
// buttons' enabled state and the painted row are all that depend on it.
void CKXFlatTabCtrl::OnCommand(int id) {
  if (!model_.Command(id)) return;
  EnableButtons();
  RepaintTabRow();
}

void CKXFlatTabCtrl::OnLeftButtonDown(const QPoint &point) {
  ChangeTabByUser(model_.HitTest(point.x()));
}

// The common path for mouse and keyboard. It drops -1 from a missed hit test, indexes past the end
// and the tab that is already active, so Loom's notifications are sent for real changes alone.
void CKXFlatTabCtrl::ChangeTabByUser(int index) {
  if (index < 0 || index >= GetTabCount() || index == model_.Active()) return;
  if (model_.Build() == FlatTabBuild::kLoom) {
    // Told before and after; the answer to the first cannot stop the change.
    kx::docview::NotifyHeader changing, changed;
    kx::docview::SendNotify(this, TCN_SELCHANGING, changing);
    SetActiveTab(index);
    kx::docview::SendNotify(this, TCN_SELCHANGE, changed);
  } else {
    SetActiveTab(index);
  }
}

// Left and Right stop at the ends instead of wrapping. With no tabs, active and last are both -1:
// Left gives 0 and Right gives -1, and ChangeTabByUser refuses both.
void CKXFlatTabCtrl::keyPressEvent(QKeyEvent *event) {
  const int active = model_.Active(), last = GetTabCount() - 1;
  int target = -1;
  // A key pressed with a modifier is turned into 0, which falls to the default case and goes to
  // the base class.
  switch (event->modifiers() == Qt::NoModifier ? event->key() : 0) {
    case Qt::Key_Left:
      target = std::max(active - 1, 0);
      break;
    case Qt::Key_Right:
      target = std::min(active + 1, last);
      break;
    case Qt::Key_Home:
      target = 0;
      break;
    case Qt::Key_End:
      target = last;
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  ChangeTabByUser(target);
  // Accepted even when the tab did not change, so an arrow key at either end does not travel on to
  // the parent.
  event->accept();
}

// The focus frame is part of the painted row, so gaining or losing the focus needs a repaint.
void CKXFlatTabCtrl::focusInEvent(QFocusEvent *event) {
  QWidget::focusInEvent(event);
  RepaintTabRow();
}

void CKXFlatTabCtrl::focusOutEvent(QFocusEvent *event) {
  QWidget::focusOutEvent(event);
  RepaintTabRow();
}

CKXMetaFileBtn *CKXFlatTabCtrl::ArrowButton(int id) const {
  if (id == ID_FLATTAB_LEFT) return left_;
  if (id == ID_FLATTAB_RIGHT) return right_;
  return nullptr;
}

QScrollBar *CKXFlatTabCtrl::ScrollBar(Qt::Orientation orientation) const {
  return orientation == Qt::Vertical ? vBar_ : hBar_;
}

// Does nothing if the bar's style was not given at construction, since the bar was then never
// made.
void CKXFlatTabCtrl::ShowScrollBar(Qt::Orientation orientation, bool show) {
  QScrollBar *bar = ScrollBar(orientation);
  if (!bar) return;
  bar->setVisible(show);
  // isHidden reports the bar's own state. isVisible would also be false while a parent is not yet
  // shown, and the layout would then leave out a bar that is meant to appear.
  model_.SetScrollBarsVisible(vBar_ && !vBar_->isHidden(), hBar_ && !hBar_->isHidden());
  Relayout();
  update();
}

// Passes a bar's action to the active page if that page implements CScrollMessageTarget; a missing
// page makes the cast null. The slider position is sent rather than the value, because Qt emits
// actionTriggered before the value follows the slider.
void CKXFlatTabCtrl::ForwardScroll(Qt::Orientation orientation, int code) {
  if (model_.Build() != FlatTabBuild::kLoom) return;
  QWidget *page = GetTabWnd(model_.Active());
  if (auto *target = dynamic_cast<CScrollMessageTarget *>(page))
    target->OnScrollMessage(orientation, code, ScrollBar(orientation)->sliderPosition(),
                            ScrollBar(orientation));
}

// Applies the model's rectangles to the child widgets. CreateArrowButtons calls it from the
// constructor before the bars are made, hence the null tests. An empty rectangle means that the
// bar has no place in this layout, and its old geometry is kept.
void CKXFlatTabCtrl::Relayout() {
  const bool offsetChanged = model_.Layout(width(), height());
  if (left_) left_->setGeometry(model_.LeftButton());
  if (right_) right_->setGeometry(model_.RightButton());
  if (vBar_ && !model_.VerticalBar().isEmpty()) vBar_->setGeometry(model_.VerticalBar());
  if (hBar_ && !model_.HorizontalBar().isEmpty()) hBar_->setGeometry(model_.HorizontalBar());
  PlacePages();
  EnableButtons();
  if (offsetChanged) RepaintTabRow();
}

void CKXFlatTabCtrl::PlacePages() {
  // The active page shows before the others hide, and takes the focus that
  // was on a page going out of sight: the focus then stays in this control
  // instead of moving on to whatever window comes next (another document
  // window of the frame, which that would activate).
  QWidget *active = nullptr;
  const int index = model_.Active();
  // The size test matters while a tab is being inserted: the model already counts it before tabs_
  // does, and reparenting its page can trigger events in between.
  if (index >= 0 && static_cast<size_t>(index) < tabs_.size()) active = tabs_[static_cast<size_t>(index)].page;
  if (active) {
    active->setGeometry(model_.PageRect());
    active->show();
  }
  QWidget *focus = QApplication::focusWidget();
  for (const auto &tab : tabs_) {
    QWidget *page = tab.page;
    if (!page || page == active) continue;  // a tab without its page is skipped
    if (focus && (page == focus || page->isAncestorOf(focus)) && page->isVisible()) {
      if (active)
        active->setFocus(Qt::OtherFocusReason);
      else
        setFocus(Qt::OtherFocusReason);
      // One page at most can hold the focus, so after it has been handed over the remaining pages
      // need no test.
      focus = nullptr;
    }
    page->hide();
  }
}

void CKXFlatTabCtrl::EnableButtons() {
  if (left_) left_->setEnabled(model_.LeftEnabled());
  if (right_) right_->setEnabled(model_.RightEnabled());
}

void CKXFlatTabCtrl::RepaintTabRow() {
  update(QRect(0, model_.TabRowTop(), width(), model_.TabHeight() + 1));
  // Without tabs, paintEvent also fills the page area, so the row's rectangle alone would be too
  // small.
  if (GetTabCount() == 0) update();
}

void CKXFlatTabCtrl::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  Relayout();
}

void CKXFlatTabCtrl::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) OnLeftButtonDown(event->position().toPoint());
  QWidget::mousePressEvent(event);
}

// Draws one tab in strip coordinates and returns its full width, the same sum as the model's
// TabWidth. With h = 20 and a label 50 wide, the top edge runs from x to x + 80 and the bottom
// edge from x + 10 to x + 70.
int CKXFlatTabCtrl::DrawTab(QPainter &painter, int index, int x, bool active) const {
  const QFontMetrics metrics(font_);
  const QString label = tabs_[static_cast<size_t>(index)].label;
  const int cx = metrics.horizontalAdvance(label), cy = metrics.height();
  const int h = model_.TabHeight(), half = h / 2;
  const bool loom = model_.Build() == FlatTabBuild::kLoom;
  const QColor fill = SystemColor(active ? kx::qt::COLOR_WINDOW : kx::qt::COLOR_BTNFACE);
  const QColor text = SystemColor(active && !loom ? kx::qt::COLOR_WINDOWTEXT : kx::qt::COLOR_BTNTEXT);
  const QColor outline = SystemColor(loom ? kx::qt::COLOR_BTNSHADOW : kx::qt::COLOR_BTNTEXT);
  const QColor shadow = SystemColor(kx::qt::COLOR_BTNSHADOW);
  // Widest along the row's top line, narrower below.
  painter.setPen(outline);
  painter.setBrush(fill);
  painter.drawPolygon(QPolygon(
      {QPoint(x, 0), QPoint(x + half, h - 1), QPoint(x + cx + h, h - 1), QPoint(x + cx + h + half, 0)}));
  painter.setFont(font_);
  painter.setPen(text);
  // The corners are inclusive, so the rectangle is exactly cx wide: for h = 20 and cx = 50 it
  // covers x + 16 to x + 65.
  painter.drawText(QRect(QPoint(x + h - 4, 2), QPoint(x + cx + h - 5, cy + 1)), Qt::AlignCenter, label);
  painter.setPen(shadow);
  if (active) {
    painter.drawLine(QPoint(x + half + 1, h - 1), QPoint(x + cx + h - 1, h - 1));
    // The top edge goes: the tab joins the page above it.
    painter.setPen(fill);
    painter.drawLine(QPoint(x + 1, 0), QPoint(x + cx + h + half - 1, 0));
  } else {
    painter.drawLine(QPoint(x + half + 1, h - 1), QPoint(x + cx + h - 2, h - 1));
    painter.drawLine(QPoint(x + cx + h - 1, h - 1), QPoint(x + cx + h + half - 2, 1));
  }
  return cx + h + half;
}

void CKXFlatTabCtrl::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const bool loom = model_.Build() == FlatTabBuild::kLoom;
  const int cx = width(), cy = height(), margin = model_.Margin(), h = model_.TabHeight();
  const int top = model_.TabRowTop(), left = model_.TabsLeft(), total = model_.TotalWidth();
  const QColor face = SystemColor(kx::qt::COLOR_BTNFACE);
  const bool hBarShown = hBar_ && !hBar_->isHidden();
  const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);

  // The x where the scrolled strip ends. The line along the page's lower edge starts here, leaving
  // the tabs to draw their own top edges.
  const int x0 = left + total - model_.Offset() - 1;
  painter.setPen(loom ? SystemColor(kx::qt::COLOR_BTNSHADOW) : QColor(Qt::black));
  if (!(loom && hBarShown)) painter.drawLine(QPoint(x0, top), QPoint(cx, top));
  int fillLeft = x0;
  // With a horizontal bar in the row, the background fill shrinks to the corner at the bar's
  // right.
  if (hBar_ && (!loom || hBarShown)) fillLeft = cx - margin - extent;
  const int fillRight = loom ? cx - margin + 1 : cx - margin;
  painter.fillRect(QRect(QPoint(fillLeft, top + 1), QPoint(fillRight - 1, top + h - 1)), face);

  if (tabs_.empty()) {
    painter.fillRect(QRect(0, 0, cx, top), face);
  } else if (total > 0 && model_.VisibleWidth() > 0) {
    // Only the part of the strip that shows is drawn off screen: a strip of
    // many long labels is millions of pixels wide, more than a bitmap of
    // its whole width could hold and the painter could place.
    const int offset = model_.Offset(), shown = model_.VisibleWidth();
    // A tab that ends exactly at the offset, or starts exactly at the right edge of the view, has
    // no pixel showing and is skipped.
    auto inView = [offset, shown](int x, int width) { return x + width > offset && x < offset + shown; };
    QPixmap strip(shown, h);
    strip.fill(face);
    QPainter stripPainter(&strip);
    // With this shift the tabs are drawn at their strip positions, and the part starting at the
    // offset lands at the pixmap's left edge.
    stripPainter.translate(-offset, 0);
    int x = 0, activeX = -1;
    for (int i = 0; i < GetTabCount(); ++i) {
      const int width = model_.TabWidth(i);
      if (i == model_.Active())
        activeX = x;
      else if (inView(x, width))
        DrawTab(stripPainter, i, x, false);
      // Neighbours share the overlap, so each step is shorter than the tab's width.
      x += width - model_.Overlap();
    }
    // The active tab is drawn last so that its slanted sides lie over both neighbours.
    if (activeX >= 0 && inView(activeX, model_.TabWidth(model_.Active())))
      DrawTab(stripPainter, model_.Active(), activeX, true);
    stripPainter.end();
    painter.drawPixmap(QPoint(left + margin - 1, top), strip);
    // The keyboard's place: a focus frame inside the active tab.
    if (hasFocus() && activeX >= 0) {
      QStyleOptionFocusRect frame;
      frame.initFrom(this);
      frame.rect = QRect(left + margin - 1 + activeX - model_.Offset() + 3, top + 2,
                         model_.TabWidth(model_.Active()) - 6, h - 4);
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
    }
  }
  // The sunken edge comes last, as the fills above would otherwise paint over it.
  if (model_.Style() & FTS_SUNKEN) {
    painter.setPen(SystemColor(kx::qt::COLOR_BTNSHADOW));
    painter.drawLine(0, 0, cx - 1, 0);
    painter.drawLine(0, 0, 0, cy - 1);
    painter.setPen(SystemColor(kx::qt::COLOR_BTNHIGHLIGHT));
    painter.drawLine(0, cy - 1, cx - 1, cy - 1);
    painter.drawLine(cx - 1, 0, cx - 1, cy - 1);
  }
}

}  // namespace kx::ui
