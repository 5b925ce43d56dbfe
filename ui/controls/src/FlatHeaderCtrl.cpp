// The flat header of the tree control: flat painting of items with image,
// text, bitmap and sort arrow, extended item records, automatic sizing,
// divider tracking, drag reordering with a floating copy of the item and an
// arrow-shaped drop marker, and item tooltips.
#include "kxui/FlatHeaderCtrl.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>

#include "kxqt/ImageList.h"

namespace kx::ui {

namespace {

constexpr int kNoMaximum = 16384;
constexpr int kBorder = 1;
constexpr int kDividerZone = 4;
constexpr int kDropMarkerWidth = 12;
const QColor kDropMarkerColor(255, 0, 0);

int MaxWidth(const HDITEMEX &ex) {
  return ex.maxWidth <= 0 ? kNoMaximum : ex.maxWidth;
}

// The highlight and shadow frame of a raised button face.
void Draw3dFrame(QPainter &p, const QRect &r, const QPalette &pal) {
  p.setPen(pal.color(QPalette::Light));
  p.drawLine(r.left(), r.top(), r.right(), r.top());
  p.drawLine(r.left(), r.top(), r.left(), r.bottom());
  p.setPen(pal.color(QPalette::Dark));
  p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

// A triangle of one-pixel highlight and shadow lines: pointing up (1) with
// right and bottom edges lit and the left in shadow; pointing down (0) with
// the right edge lit and the left and top edges in shadow.
void DrawSortArrow(QPainter &p, const QRect &r, int direction, const QPalette &pal) {
  if (r.isEmpty()) return;
  const QColor light = pal.color(QPalette::Light), shadow = pal.color(QPalette::Dark);
  const int cx = r.left() + r.width() / 2;
  if (direction == 1) {
    p.setPen(shadow);
    p.drawLine(r.left(), r.bottom(), cx, r.top());
    p.setPen(light);
    p.drawLine(cx, r.top(), r.right(), r.bottom());
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  } else {
    p.setPen(shadow);
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.drawLine(r.left(), r.top(), cx, r.bottom());
    p.setPen(light);
    p.drawLine(r.right(), r.top(), cx, r.bottom());
  }
}

QWidget *NewPopup(QWidget *owner, const char *name) {
  auto *w = new QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  w->setObjectName(QString::fromLatin1(name));
  w->setAttribute(Qt::WA_ShowWithoutActivating);
  w->setAttribute(Qt::WA_TransparentForMouseEvents);
  w->setEnabled(false);
  return w;
}

}  // namespace

// The floating copy of a dragged item, painted like the header paints it.
class CFHDragWnd : public QWidget {
 public:
  CFHDragWnd(CKXFlatHeaderCtrl98 *header, int item, const QRect &screenRect)
      : QWidget(header, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
        header_(header),
        item_(item) {
    setObjectName(QStringLiteral("MFCFHDragWnd"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setEnabled(false);
    setFont(header->font());
    setGeometry(screenRect);
    show();
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    const QPalette pal = header_->palette();
    p.fillRect(rect(), pal.color(QPalette::Button));
    Draw3dFrame(p, rect(), pal);
    if (item_ < 0 || item_ >= header_->GetItemCount()) return;
    p.setFont(header_->font());
    header_->DrawItemContent(p, rect().adjusted(header_->spacing_, 0, -header_->spacing_, 0),
                             header_->items_[static_cast<size_t>(item_)], item_ == header_->sortItem_,
                             header_->sortDirection_);
  }

 private:
  CKXFlatHeaderCtrl98 *header_;
  int item_;
};

HeaderItemParts LayoutHeaderItem(const QRect &rect, int format, const QSize &image, int textWidth,
                                 const QSize &bitmap, const QSize &arrow, bool sorted, int spacing) {
  HeaderItemParts parts;
  QRect free = rect;
  auto centred = [&](int left, const QSize &size) {
    return QRect(left, rect.top() + (rect.height() - size.height()) / 2, size.width(), size.height());
  };
  // Each part takes its width and the spacing; a part that does not fit
  // is left out.
  auto takeLeft = [&](const QSize &size, QRect *out) {
    if (size.isEmpty() || size.width() > free.width()) return;
    *out = centred(free.left(), size);
    free.setLeft(free.left() + size.width() + spacing);
  };
  auto takeRight = [&](const QSize &size, QRect *out) {
    if (size.isEmpty() || size.width() > free.width()) return;
    *out = centred(free.right() + 1 - size.width(), size);
    free.setRight(free.right() - size.width() - spacing);
  };
  if (format & HDF_IMAGE) {
    // An image that cannot be drawn leaves the whole item empty.
    if (image.isEmpty() || free.width() <= 0) return parts;
    takeLeft(QSize(std::min(image.width(), free.width()), image.height()), &parts.image);
  }
  const bool hasBitmap = (format & HDF_BITMAP) && !bitmap.isEmpty();
  const int text = (format & HDF_STRING) ? std::max(textWidth, 0) : 0;
  auto textAt = [&](int left, int width) {
    if (width > 0) parts.text = QRect(left, rect.top(), width, rect.height());
  };
  switch (format & HDF_JUSTIFYMASK) {
    case HDF_RIGHT: {
      if (hasBitmap && !(format & HDF_BITMAP_ON_RIGHT)) takeLeft(bitmap, &parts.bitmap);
      if (hasBitmap && (format & HDF_BITMAP_ON_RIGHT)) takeRight(bitmap, &parts.bitmap);
      if (sorted) takeRight(arrow, &parts.arrow);
      const int w = std::min(text, std::max(free.width(), 0));
      textAt(free.right() + 1 - w, w);
      break;
    }
    case HDF_CENTER: {
      if (hasBitmap) takeRight(bitmap, &parts.bitmap);
      if (sorted) takeRight(arrow, &parts.arrow);
      const int w = std::min(text, std::max(free.width(), 0));
      textAt(free.left() + (free.width() - w) / 2, w);
      break;
    }
    default: {
      // Room for the arrow stays free right of the text.
      const int room = free.width() - (sorted ? arrow.width() + spacing : 0);
      const int w = std::min(text, std::max(room, 0));
      textAt(free.left(), w);
      if (w > 0) free.setLeft(free.left() + w + spacing);
      if (sorted) takeLeft(arrow, &parts.arrow);
      if (hasBitmap) takeRight(bitmap, &parts.bitmap);
      break;
    }
  }
  return parts;
}

CKXFlatHeaderCtrl98::CKXFlatHeaderCtrl98(QWidget *parent) : QWidget(parent) {
  setMouseTracking(true);
}

CKXFlatHeaderCtrl98::~CKXFlatHeaderCtrl98() = default;

int CKXFlatHeaderCtrl98::InsertItem(int index, const QString &text, int align, int width) {
  index = std::clamp(index, 0, GetItemCount());
  Item item;
  item.text = text;
  item.format = HDF_STRING | (align == 1 ? HDF_RIGHT : align == 2 ? HDF_CENTER : HDF_LEFT);
  item.width = width;
  items_.insert(items_.begin() + index, item);
  for (int &o : order_)
    if (o >= index) ++o;
  order_.insert(order_.begin() + std::min<int>(index, static_cast<int>(order_.size())), index);
  update();
  return index;
}

BOOL CKXFlatHeaderCtrl98::DeleteItem(int index) {
  if (index < 0 || index >= GetItemCount()) return 0;
  items_.erase(items_.begin() + index);
  order_.erase(std::find(order_.begin(), order_.end(), index));
  for (int &o : order_)
    if (o > index) --o;
  if (sortItem_ == index) sortItem_ = -1;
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

BOOL CKXFlatHeaderCtrl98::SetItemImage(int index, int image) {
  if (index < 0 || index >= GetItemCount()) return 0;
  items_[index].image = image;
  items_[index].format = image >= 0 ? items_[index].format | HDF_IMAGE : items_[index].format & ~HDF_IMAGE;
  update();
  return 1;
}

BOOL CKXFlatHeaderCtrl98::SetItemBitmap(int index, const QPixmap &bitmap, bool onRight) {
  if (index < 0 || index >= GetItemCount()) return 0;
  Item &item = items_[index];
  item.bitmap = bitmap;
  item.format &= ~(HDF_BITMAP | HDF_BITMAP_ON_RIGHT);
  if (!bitmap.isNull()) item.format |= HDF_BITMAP | (onRight ? HDF_BITMAP_ON_RIGHT : 0);
  update();
  return 1;
}

int CKXFlatHeaderCtrl98::GetItemFormat(int index) const {
  return index >= 0 && index < GetItemCount() ? items_[index].format : 0;
}

void CKXFlatHeaderCtrl98::SetImageList(const kx::qt::ImageList *images) {
  images_ = images;
  imageSize_ = images && images->Count() > 0 ? QSize(images->Width(), images->Height()) : QSize();
  update();
}

BOOL CKXFlatHeaderCtrl98::SetItemEx(int index, const HDITEMEX &ex) {
  if (index < 0 || index >= GetItemCount()) return 0;
  items_[index].ex = ex;
  return 1;
}

BOOL CKXFlatHeaderCtrl98::GetItemEx(int index, HDITEMEX *ex) const {
  if (index < 0 || index >= GetItemCount() || !ex) return 0;
  *ex = items_[index].ex;
  if (ex->style & HDIS_FIXEDWIDTH) ex->minWidth = ex->maxWidth = items_[index].width;
  return 1;
}

int CKXFlatHeaderCtrl98::Left(int position) const {
  int x = 0;
  for (int p = 0; p < position; ++p) x += items_[order_[p]].width;
  return x;
}

int CKXFlatHeaderCtrl98::PositionOf(int index) const {
  return static_cast<int>(std::find(order_.begin(), order_.end(), index) - order_.begin());
}

QRect CKXFlatHeaderCtrl98::GetItemRect(int index) const {
  if (index < 0 || index >= GetItemCount()) return {};
  return QRect(Left(PositionOf(index)), 0, items_[index].width, height());
}

BOOL CKXFlatHeaderCtrl98::SetOption(int option, LPARAM value) {
  switch (option) {
    case kHeaderSpacing:
      spacing_ = static_cast<int>(value);
      break;
    case kHeaderSortArrowSize:
      arrowSize_ = QSize(static_cast<int>(value & 0xFFFF), static_cast<int>((value >> 16) & 0xFFFF));
      break;
    case kHeaderBorderedLayout:
      bordered_ = value != 0;
      break;
    case kHeaderDragCursor:
      dragCursor_ = static_cast<int>(value);
      break;
    case kHeaderDropTarget:
      dropTarget_ = reinterpret_cast<QWidget *>(value);
      break;
    case kHeaderToolTips:
      toolTips_ = value != 0;
      break;
    case kHeaderAutoSize:
      autoSize_ = value != 0;
      if (autoSize_) AutoSize(-1);
      break;
    default:
      return 0;
  }
  update();
  return 1;
}

void CKXFlatHeaderCtrl98::SetSortItem(int item, int direction) {
  sortItem_ = item;
  sortDirection_ = direction;
  update();
}

QRect CKXFlatHeaderCtrl98::Layout(const QRect &area) {
  QRect r = area;
  if (bordered_) r.adjust(-kBorder, 0, kBorder, 0);
  if (autoSize_ && !autoSizing_) AutoSize(-1);
  return r;
}

void CKXFlatHeaderCtrl98::AutoSize(int fixedItem) {
  if (items_.empty() || !parentWidget()) return;
  if (fixedItem == order_.back()) fixedItem = -1;
  const int o = fixedItem >= 0 ? PositionOf(fixedItem) : -1;
  struct Work {
    int index, width, minWidth, maxWidth;
  };
  std::vector<Work> work;
  long long total = 0, minimum = 0;
  for (int p = o + 1; p < GetItemCount(); ++p) {
    const Item &item = items_[order_[p]];
    int maxW = MaxWidth(item.ex);
    int minW = item.ex.minWidth;
    if (item.ex.style & HDIS_FIXEDWIDTH) minW = maxW = item.width;
    work.push_back({order_[p], item.width, minW, maxW});
    total += item.width;
    minimum += minW;
  }
  total = std::max<long long>(total, 1);
  long long available = parentWidget()->width();
  if (available < 1) return;
  available = std::max(available, minimum);
  if (o >= 0) available -= Left(o) + items_[fixedItem].width;
  long long sum = 0;
  for (Work &w : work) {
    w.width = std::clamp(static_cast<int>(w.width * available / total), w.minWidth, w.maxWidth);
    sum += w.width;
  }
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

void CKXFlatHeaderCtrl98::DrawItemContent(QPainter &painter, const QRect &rect, const Item &item, bool sorted,
                                          int direction) {
  const bool hasImage = images_ && item.image >= 0 && item.image < images_->Count();
  const QFontMetrics fm(painter.font());
  // Rounded up, so that a text that fits is not cut with an ellipsis.
  const int textWidth =
      item.text.isEmpty()
          ? 0
          : static_cast<int>(std::ceil(QFontMetricsF(painter.font()).horizontalAdvance(item.text)));
  const QSize bitmap = item.bitmap.isNull() ? QSize() : item.bitmap.deviceIndependentSize().toSize();
  const HeaderItemParts parts = LayoutHeaderItem(rect, item.format, hasImage ? imageSize_ : QSize(),
                                                 textWidth, bitmap, arrowSize_, sorted, spacing_);
  if (!parts.image.isEmpty()) {
    painter.save();
    painter.setClipRect(parts.image);
    images_->Draw(painter, item.image, parts.image.topLeft());
    painter.restore();
  }
  if (!parts.text.isEmpty()) {
    const int justify = item.format & HDF_JUSTIFYMASK;
    const int align = justify == HDF_RIGHT    ? Qt::AlignRight
                      : justify == HDF_CENTER ? Qt::AlignHCenter
                                              : Qt::AlignLeft;
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(parts.text, align | Qt::AlignVCenter,
                     fm.elidedText(item.text, Qt::ElideRight, parts.text.width()));
  }
  if (!parts.bitmap.isEmpty()) painter.drawPixmap(parts.bitmap.topLeft(), item.bitmap);
  if (!parts.arrow.isEmpty()) DrawSortArrow(painter, parts.arrow, direction, palette());
}

int CKXFlatHeaderCtrl98::DropDividerAt(int item, int x) const {
  int divider = -1;
  for (int p = 0; p < GetItemCount(); ++p) {
    int left = Left(p), w = items_[order_[p]].width;
    if (x >= left && x < left + w) divider = p + (x > left + w / 2 ? 1 : 0);
  }
  int own = PositionOf(item);
  if (divider == own || divider == own + 1) divider = -1;
  return divider;
}

int CKXFlatHeaderCtrl98::SetHotDivider(bool byPoint, LPARAM value) {
  int divider = static_cast<int>(value);
  if (byPoint) {
    const QPoint global(static_cast<int16_t>(value & 0xFFFF), static_cast<int16_t>((value >> 16) & 0xFFFF));
    const QPoint local = mapFromGlobal(global);
    divider = -1;
    for (int p = 0; p < GetItemCount() && local.y() >= 0 && local.y() < height(); ++p) {
      int left = Left(p), w = items_[order_[p]].width;
      if (local.x() >= left && local.x() < left + w) divider = p + (local.x() > left + w / 2 ? 1 : 0);
    }
  }
  hotDivider_ = divider;
  if (divider < 0 || divider > GetItemCount() + 1) {
    delete dropWnd_;
    dropWnd_ = nullptr;
    return divider;
  }
  if (!dropWnd_) {
    // Two arrows, one above and one below the header, pointing at the divider.
    dropWnd_ = NewPopup(this, "MFCFHDropWnd");
    const int h = height() + 20;
    dropWnd_->resize(kDropMarkerWidth, h);
    const QPolygon down({{8, 0}, {8, 4}, {11, 4}, {6, 9}, {1, 4}, {4, 4}, {4, 0}});
    const QPolygon up({{4, h}, {4, h - 4}, {0, h - 4}, {6, h - 10}, {12, h - 4}, {8, h - 4}, {8, h}});
    dropWnd_->setMask(QRegion(down) + QRegion(up));
    QPalette pal = dropWnd_->palette();
    pal.setColor(QPalette::Window, kDropMarkerColor);
    dropWnd_->setPalette(pal);
    dropWnd_->setAutoFillBackground(true);
  }
  const int x = divider < GetItemCount() ? Left(divider) - 1 : Left(GetItemCount());
  const QPoint centre = mapToGlobal(QPoint(x, height() / 2));
  dropWnd_->move(centre.x() - kDropMarkerWidth / 2, centre.y() - dropWnd_->height() / 2);
  dropWnd_->show();
  return divider;
}

void CKXFlatHeaderCtrl98::EndDrag(int item, int divider) {
  NMHEADER record;
  record.iItem = item;
  record.iButton = 0;
  LRESULT answer = kx::docview::SendNotify(this, HDN_ENDDRAG, record);
  if (answer == 0 && divider >= 0 && item >= 0 && item < GetItemCount()) {
    auto it = std::find(order_.begin(), order_.end(), item);
    int own = static_cast<int>(it - order_.begin());
    order_.erase(it);
    int to = divider > own ? divider - 1 : divider;
    order_.insert(order_.begin() + std::clamp(to, 0, static_cast<int>(order_.size())), item);
  }
  StopDrag();
}

void CKXFlatHeaderCtrl98::StopDrag() {
  delete dragWnd_;
  dragWnd_ = nullptr;
  dragging_ = false;
  cursorState_ = 0;
  SetHotDivider(false, -1);
  unsetCursor();
  update();
}

void CKXFlatHeaderCtrl98::CancelMode() {
  if (dragging_) StopDrag();
  pressed_ = -1;
}

void CKXFlatHeaderCtrl98::StartDrag(const QPoint &global) {
  NMHEADER record;
  record.iItem = pressed_;
  record.iButton = 1;
  if (kx::docview::SendNotify(this, HDN_BEGINDRAG, record) != 0) {
    dragRefused_ = true;
    return;
  }
  const QRect item = GetItemRect(pressed_);
  dragWnd_ = new CFHDragWnd(this, pressed_, QRect(mapToGlobal(item.topLeft()), item.size()));
  QWidget *target = dropTarget_.data();
  const bool shown =
      target && (target->isVisible() || (target->parentWidget() && target->parentWidget()->isVisible()));
  dropRect_ = shown ? QRect(target->mapToGlobal(QPoint(0, 0)), target->size()) : QRect();
  dragging_ = true;
  DragTo(global);
}

void CKXFlatHeaderCtrl98::DragTo(const QPoint &global) {
  dragWnd_->move(global.x() - dragWnd_->width() / 2, global.y() - dragWnd_->height() / 2);
  const QPoint local = mapFromGlobal(global);
  int divider = -1;
  bool overItem = false;
  if (rect().contains(local)) {
    for (int p = 0; p < GetItemCount(); ++p) {
      int left = Left(p), w = items_[order_[p]].width;
      if (local.x() >= left && local.x() < left + w) {
        overItem = true;
        divider = p + (local.x() > left + w / 2 ? 1 : 0);
      }
    }
  }
  if (overItem) {
    cursorState_ = 0;
    setCursor(Qt::ArrowCursor);
  } else if (items_[pressed_].ex.style & HDIS_NOTOUTSIDE) {
    cursorState_ = 2;
    setCursor(Qt::ForbiddenCursor);
  } else if (dropRect_.contains(global)) {
    cursorState_ = 1;
    setCursor(Qt::ArrowCursor);
  } else {
    cursorState_ = -1;
    setCursor(dragCursor_ ? static_cast<Qt::CursorShape>(dragCursor_) : Qt::ForbiddenCursor);
  }
  const int own = PositionOf(pressed_);
  if (divider == own || divider == own + 1) divider = -1;
  if (divider != hotDivider_) SetHotDivider(false, divider);
}

void CKXFlatHeaderCtrl98::Track(int code, int index) {
  if (onTrack) onTrack(code, index, items_[index].width);
}

int CKXFlatHeaderCtrl98::ItemAt(int x, bool *onDivider) const {
  *onDivider = false;
  for (int p = 0; p < GetItemCount(); ++p) {
    int right = Left(p + 1);
    if (std::abs(x - right) <= kDividerZone) {
      *onDivider = true;
      return order_[p];
    }
    if (x >= Left(p) && x < right) return order_[p];
  }
  return -1;
}

QString CKXFlatHeaderCtrl98::ToolTipAt(const QPoint &point) const {
  if (!rect().contains(point)) return {};
  bool onDivider = false;
  int item = ItemAt(point.x(), &onDivider);
  return item >= 0 ? items_[item].ex.tooltip : QString();
}

bool CKXFlatHeaderCtrl98::event(QEvent *event) {
  if (event->type() == QEvent::ToolTip && toolTips_) {
    auto *help = static_cast<QHelpEvent *>(event);
    const QString text = ToolTipAt(help->pos());
    if (text.isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      bool onDivider = false;
      QToolTip::showText(help->globalPos(), text, this, GetItemRect(ItemAt(help->pos().x(), &onDivider)));
    }
    return true;
  }
  return QWidget::event(event);
}

void CKXFlatHeaderCtrl98::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const QPalette pal = palette();
  p.fillRect(rect(), pal.color(QPalette::Button));
  p.setFont(font());
  int total = 0;
  for (int pos = 0; pos < GetItemCount(); ++pos) {
    const int index = order_[pos];
    const Item &item = items_[index];
    const QRect r(Left(pos), 0, item.width, height());
    DrawItemContent(p, r.adjusted(spacing_, 0, -spacing_, 0), item, index == sortItem_, sortDirection_);
    if (pressed_ == index && !resizing_ && !dragging_) {
      // The pressed look: the item inverted.
      p.save();
      p.setCompositionMode(QPainter::RasterOp_NotDestination);
      p.fillRect(r, Qt::black);
      p.restore();
    }
    if (pos + 1 < GetItemCount()) {
      // Shadow on the item's last pixel, highlight on the next item's
      // first: under the bordered layout the highlight stands on the
      // tree's column line.
      const int edge = r.left() + r.width();
      p.setPen(pal.color(QPalette::Dark));
      p.drawLine(edge - 1, 2, edge - 1, height() - 3);
      p.setPen(pal.color(QPalette::Light));
      p.drawLine(edge, 2, edge, height() - 3);
    }
    total += item.width;
  }
  if (total > 0) Draw3dFrame(p, QRect(0, 0, total, height()), pal);
}

void CKXFlatHeaderCtrl98::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  bool onDivider = false;
  int item = ItemAt(p.x(), &onDivider);
  if (item < 0) return;
  if (onDivider && (items_[item].ex.style & HDIS_FIXEDWIDTH)) return;
  pressed_ = item;
  resizing_ = onDivider;
  dragRefused_ = false;
  pressPoint_ = p;
  pressWidth_ = items_[item].width;
  if (resizing_) Track(HDN_BEGINTRACK, item);
  update();
}

void CKXFlatHeaderCtrl98::mouseMoveEvent(QMouseEvent *event) {
  const QPoint p = event->position().toPoint();
  if (!dragging_) {
    bool onDivider = false;
    int hover = ItemAt(p.x(), &onDivider);
    setCursor(onDivider && hover >= 0 && !(items_[hover].ex.style & HDIS_FIXEDWIDTH) ? Qt::SizeHorCursor
                                                                                     : Qt::ArrowCursor);
  }
  if (pressed_ < 0 || !(event->buttons() & Qt::LeftButton)) return;
  if (resizing_) {
    const HDITEMEX &ex = items_[pressed_].ex;
    int minW = ex.minWidth, maxW = MaxWidth(ex);
    if (autoSize_ && parentWidget()) {
      // The items after it must still fit the parent between their
      // minimum and maximum widths.
      const int position = PositionOf(pressed_);
      long long followMin = 0, followMax = 0;
      for (int q = position + 1; q < GetItemCount(); ++q) {
        followMin += items_[order_[q]].ex.minWidth;
        followMax += MaxWidth(items_[order_[q]].ex);
      }
      const long long room = parentWidget()->width() - Left(position);
      maxW = static_cast<int>(std::min<long long>(maxW, room - followMin));
      minW = static_cast<int>(std::max<long long>(minW, room - followMax));
    }
    int width = std::clamp(pressWidth_ + p.x() - pressPoint_.x(), minW, std::max(minW, maxW));
    if (width != items_[pressed_].width) {
      items_[pressed_].width = width;
      Track(HDN_ITEMCHANGING, pressed_);
      update();
    }
    return;
  }
  const QPoint global = event->globalPosition().toPoint();
  if (dragging_) {
    DragTo(global);
  } else if (dragAllowed_ && !dragRefused_ &&
             (std::abs(p.x() - pressPoint_.x()) > QApplication::startDragDistance() ||
              std::abs(p.y() - pressPoint_.y()) > QApplication::startDragDistance())) {
    StartDrag(global);
  }
}

void CKXFlatHeaderCtrl98::mouseReleaseEvent(QMouseEvent *) {
  if (pressed_ < 0) return;
  int item = pressed_;
  pressed_ = -1;
  if (resizing_) {
    resizing_ = false;
    Track(HDN_ENDTRACK, item);
    if (autoSize_) AutoSize(item);
  } else if (dragging_) {
    EndDrag(item, hotDivider_);
  }
  update();
}

void CKXFlatHeaderCtrl98::mouseDoubleClickEvent(QMouseEvent *event) {
  bool onDivider = false;
  int item = ItemAt(event->position().toPoint().x(), &onDivider);
  if (item >= 0 && onDivider && (items_[item].ex.style & HDIS_FIXEDWIDTH)) return;
  QWidget::mouseDoubleClickEvent(event);
}

}  // namespace kx::ui
