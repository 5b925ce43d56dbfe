// The tree control's window: creation, styles and columns, painting into an
// off-screen pixmap, geometry and hit testing.
#include "kxui/TreeCtrl.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include "kxqt/DpiModel.h"
#include "kxqt/ImageList.h"
#include "kxui/Dpi.h"
#include "kxui/FlatHeaderCtrl.h"
#include "kxui/ToolTipCtrl.h"
#include "kxui/TreeNotify.h"

namespace kx::ui {

namespace {

// Runs the tree's window: it scales the metrics, keeps columns and header in step, measures rows,
// paints and finds the row under a point. Shown rows form a list linked by nextShown, from root_
// for measuring and from top_ for painting and hit testing. Without columns, contentWidth_ holds
// the width of the widest row and widestRows_ counts the rows that reach it, so that removing a
// row seldom needs a full measure. Horizontal positions are in content coordinates, which differ
// from the window's by hPos_. Create has to run before the control is used.
int ScaleMetric(int base, int dpi) {
  return dpi > 96 ? kx::qt::MulDiv(base, dpi, 96) : base;
}

}  // namespace

CKXTreeCtrl::CKXTreeCtrl(QWidget *parent) : QWidget(parent) {
  int dpi = GetDpiValues().screenDpi;
  // At 120 dpi a metric of 16 becomes 20, and the header grows by another (120 - 96) / 12 = 2
  // pixels. At 96 dpi or below nothing changes.
  for (int *metric : {&button_, &connector_, &iconGap_, &rowGap_, &indent_, &textMargin_, &minRow_,
                      &dividerZone_, &dragThreshold_, &headerHeight_, &treeWidth_})
    *metric = ScaleMetric(*metric, dpi);
  if (dpi > 96) headerHeight_ += (dpi - 96) / 12;
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  // Qt then does not clear the window before a paint, so DrawTree has to cover the area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

CKXTreeCtrl::~CKXTreeCtrl() {
  bulkDelete_ = true;
  locked_ = true;
  mask_ = 0;  // no notifications to a parent that is going away
  DeleteAllItems();
  // The tip was made without a Qt parent, so it does not go with the child widgets.
  delete tip_.data();
}

BOOL CKXTreeCtrl::Create(int id, DWORD style, DWORD exStyle, DWORD ctrlStyle, DWORD notifyMask) {
  style_ = style;
  exStyle_ = exStyle;
  id_ = id;
  kx::docview::SetControlId(this, id);
  ModifyExStyle(0, notifyMask);
  QPalette pal = QApplication::palette();
  backColor_ = pal.color(QPalette::Base);
  textColor_ = pal.color(QPalette::Text);
  selBackColor_ = pal.color(QPalette::Highlight);
  selTextColor_ = pal.color(QPalette::HighlightedText);
  selBackNoFocus_ = pal.color(QPalette::Button);
  selTextNoFocus_ = pal.color(QPalette::Text);
  fillerColor_ = pal.color(QPalette::Base);
  lineColor_ = QColor(132, 132, 132);
  focusColor_ = Qt::black;
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  if (font.family().isEmpty()) font = QApplication::font();
  setFont(font);
  // Has to follow setFont, because the height comes from the control's own font metrics.
  rowHeight_ = RowHeightFor(fontMetrics().height() + fontMetrics().leading(), minRow_);
  vBar_ = new QScrollBar(Qt::Vertical, this);
  hBar_ = new QScrollBar(Qt::Horizontal, this);
  vBar_->hide();
  hBar_->hide();
  vWrap_.BindToControl(vBar_);
  hWrap_.BindToControl(hBar_);
  connect(vBar_, &QScrollBar::actionTriggered, this, [this](int action) {
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd:
        OnVScroll(SB_LINEDOWN, 0);
        break;
      case QAbstractSlider::SliderSingleStepSub:
        OnVScroll(SB_LINEUP, 0);
        break;
      case QAbstractSlider::SliderPageStepAdd:
        OnVScroll(SB_PAGEDOWN, 0);
        break;
      case QAbstractSlider::SliderPageStepSub:
        OnVScroll(SB_PAGEUP, 0);
        break;
      case QAbstractSlider::SliderMove:
        // Qt emits actionTriggered before the bar's value changes, so the new place of the thumb
        // is in sliderPosition, not in value.
        OnVScroll(SB_THUMBTRACK, vBar_->sliderPosition());
        break;
      default:
        break;
    }
  });
  connect(hBar_, &QScrollBar::actionTriggered, this, [this](int action) {
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd:
        // The horizontal bar uses the same codes as the vertical one: SB_LINEDOWN is a step right,
        // SB_LINEUP a step left.
        OnHScroll(SB_LINEDOWN, 0);
        break;
      case QAbstractSlider::SliderSingleStepSub:
        OnHScroll(SB_LINEUP, 0);
        break;
      case QAbstractSlider::SliderPageStepAdd:
        OnHScroll(SB_PAGEDOWN, 0);
        break;
      case QAbstractSlider::SliderPageStepSub:
        OnHScroll(SB_PAGEUP, 0);
        break;
      case QAbstractSlider::SliderMove:
        OnHScroll(SB_THUMBTRACK, hBar_->sliderPosition());
        break;
      default:
        break;
    }
  });
  // The tree column has to exist before ModifyStyle, which copies the present columns into a
  // header it creates.
  columns_.push_back({QStringLiteral("Tree"), 0, treeWidth_});
  ModifyStyle(0, ctrlStyle);
  tip_ = new ToolTipCtrl(this);
  editTimer_ = new QTimer(this);
  editTimer_->setSingleShot(true);
  // A coarse timer may fire a little early; the editor opens no sooner
  // than the delay after the release.
  editTimer_->setTimerType(Qt::PreciseTimer);
  connect(editTimer_, &QTimer::timeout, this, [this] { OnTimer(); });
  // Set only once the tip and timer exist; until then ModifyStyle does not call Refresh.
  created_ = true;
  UpdateVScroll();
  UpdateHScroll();
  return 1;
}

// The result is odd, so a row has one middle pixel line: 16 becomes 17, and 17 stays.
int CKXTreeCtrl::RowHeightFor(int fontHeight, int minimum) {
  int h = std::max(fontHeight, minimum);
  return (h % 2 == 0) ? h + 1 : h;
}

DWORD CKXTreeCtrl::ModifyStyle(DWORD remove, DWORD add) {
  DWORD old = ctrlStyle_;
  // Some styles need others. A header brings columns with it, and taking the columns away takes
  // the header and KXTVS_SELECTINCOLUMNS along. A bit in both arguments ends up set, since add is
  // applied last.
  if (add & KXTVS_HEADER) add |= KXTVS_COLUMNS;
  if (add & 0x7) add |= KXTVS_CELLSELECT;
  if (remove & KXTVS_COLUMNS) remove |= KXTVS_HEADER | KXTVS_SELECTINCOLUMNS;
  if (remove & 0x7) remove |= KXTVS_PLAINFILLER;
  ctrlStyle_ = (old & ~remove) | add;
  if ((ctrlStyle_ & KXTVS_HEADER) && !header_) {
    header_ = new CKXFlatHeaderCtrl98(this);
    kx::docview::SetControlId(header_, kTreeHeaderId);
    header_->setFont(font());
    header_->SetOption(3, 1);
    header_->onTrack = [this](int code, int index, int width) { OnHeaderTrack(code, index, width); };
    for (const CKXTreeColumn &c : columns_)
      header_->InsertItem(header_->GetItemCount(), c.title, c.align, c.width);
    header_->setGeometry(header_->Layout(QRect(0, 0, width(), headerHeight_)));
    header_->show();
  } else if (!(ctrlStyle_ & KXTVS_HEADER) && header_) {
    delete header_;
    header_ = nullptr;
  }
  if (created_) Refresh();
  return old;
}

kx::qt::ImageList *CKXTreeCtrl::SetImageList(kx::qt::ImageList *list) {
  if (!list) return nullptr;
  images_ = list;
  // Icon width is part of RowExtent, so the old count no longer holds. At zero, the next NarrowBy
  // that loses a widest row measures everything again.
  widestRows_ = 0;
  iconW_ = list->Width();
  iconH_ = list->Height();
  return list;
}

// Returns the former state, so that a caller can restore it. Unlocking without a refresh measures
// nothing and leaves the count at zero.
BOOL CKXTreeCtrl::SetUpdateLock(BOOL lock, BOOL refresh) {
  BOOL old = locked_ ? 1 : 0;
  locked_ = lock != 0;
  if (!lock && refresh) {
    Remeasure();
    Refresh();
  } else {
    widestRows_ = 0;  // rows come and go unmeasured under the lock
  }
  return old;
}

void CKXTreeCtrl::SetFocusState(BOOL focus) {
  // Only a selected row looks different with focus. update merely queues the paint, so focus_ may
  // be set after it.
  if ((focus != 0) != focus_ && selected_) update();
  focus_ = focus != 0;
}

int CKXTreeCtrl::InsertColumn(int index, const QString &title, int align, int width) {
  // Column 0 is the tree itself and keeps its place: an index below 1 or past the end appends.
  if (index < 1 || index > GetColumnCount()) index = GetColumnCount();
  if (columns_.empty()) return -1;
  columns_.insert(columns_.begin() + index, {title, align, width});
  // Cells move with their columns.
  for (const CKXTreeNode *n : live_) {
    auto *node = const_cast<CKXTreeNode *>(n);
    // A new map is built because shifting keys in place could overwrite a neighbour. Inserting at
    // 2 turns cells 1, 2, 3 into 1, 3, 4.
    std::map<WORD, std::unique_ptr<CKXSubTreeNode>> moved;
    for (auto &[col, cell] : node->cells)
      moved[static_cast<WORD>(col >= index ? col + 1 : col)] = std::move(cell);
    node->cells = std::move(moved);
  }
  if (header_) header_->InsertItem(index, title, align, width);
  Refresh();
  return index;
}

BOOL CKXTreeCtrl::DeleteColumn(int index) {
  if (index < 1 || index >= GetColumnCount()) return 0;
  columns_.erase(columns_.begin() + index);
  for (const CKXTreeNode *n : live_) {
    auto *node = const_cast<CKXTreeNode *>(n);
    // Deleting column 2 keeps cell 1 and turns cell 3 into 2; the cell left behind is freed with
    // the old map.
    std::map<WORD, std::unique_ptr<CKXSubTreeNode>> moved;
    for (auto &[col, cell] : node->cells)
      if (col != index) moved[static_cast<WORD>(col > index ? col - 1 : col)] = std::move(cell);
    node->cells = std::move(moved);
  }
  if (header_) header_->DeleteItem(index);
  Refresh();
  return 1;
}

BOOL CKXTreeCtrl::SetColumnWidth(int index, int width) {
  if (index < 0 || index >= GetColumnCount() || width < 0) return 0;
  columns_[index].width = width;
  if (header_) header_->SetItemWidth(index, width);
  Refresh();
  return 1;
}

int CKXTreeCtrl::ColumnsWidth() const {
  int w = 0;
  for (const CKXTreeColumn &c : columns_) w += c.width;
  return w;
}

// Returns 0 when root items have a strip of their own for lines or buttons, and 1 when they have
// none and all levels move one indent to the left.
int CKXTreeCtrl::LineAdjust() const {
  bool atRoot = (style_ & TVS_LINESATROOT) && (style_ & (TVS_HASBUTTONS | TVS_HASLINES));
  return atRoot ? 0 : 1;
}

// With an indent of 16, level 2 starts at 32 with the root strip and at 16 without. Level 0
// without it would give -16 and is held at 0.
int CKXTreeCtrl::LevelOffset(const CKXTreeNode *node) const {
  return std::max(0, (static_cast<int>(node->level) - LineAdjust()) * indent_);
}

namespace {

int LabelStart(int levelOffset, int level, bool atRoot, int indent) {
  return (level > 0 || atRoot) ? levelOffset + indent : levelOffset;
}

}  // namespace

// A cache with one slot per hash value: a text whose hash falls on a used slot replaces the entry
// there, and comparing the text keeps two such texts apart. The slot count must stay a power of
// two for the mask to work.
int CKXTreeCtrl::TextWidth(const QString &text) const {
  constexpr size_t kSlots = 4096;
  if (widthCache_.empty()) widthCache_.resize(kSlots);
  WidthEntry &entry = widthCache_[qHash(text) & (kSlots - 1)];
  if (entry.width < 0 || entry.text != text) {
    entry.text = text;
    entry.width = fontMetrics().horizontalAdvance(text);
  }
  return entry.width;
}

void CKXTreeCtrl::changeEvent(QEvent *event) {
  if (event->type() == QEvent::FontChange) {
    // The cached widths belong to the old font, and so does the count of widest rows.
    widthCache_.clear();
    widestRows_ = 0;
  }
  QWidget::changeEvent(event);
}

int CKXTreeCtrl::RowExtent(const CKXTreeNode *node) const {
  int start = LabelStart(LevelOffset(node), static_cast<int>(node->level), LineAdjust() == 0, indent_);
  // A placeholder draws no icon or text, so it counts only up to where a label would begin.
  if (node->Placeholder()) return start;
  int w = start + (images_ ? iconW_ : 0) + iconGap_ + textMargin_;
  return w + TextWidth(node->text.isEmpty() ? QStringLiteral(" ") : node->text);
}

void CKXTreeCtrl::Remeasure() {
  // WidenRow only ever raises the width, so it has to start from zero here for the result to
  // shrink.
  contentWidth_ = 0;
  widestRows_ = 0;
  WidenRows(root_, nullptr);
}

// Extents of 80, 120 and 120 leave contentWidth_ at 120 and widestRows_ at 2.
void CKXTreeCtrl::WidenRow(const CKXTreeNode *node) {
  const int extent = RowExtent(node);
  if (extent > contentWidth_) {
    contentWidth_ = extent;
    widestRows_ = 1;
  } else if (extent == contentWidth_) {
    ++widestRows_;
  }
}

// The end node is not included; a null end runs to the last shown row.
void CKXTreeCtrl::WidenRows(CKXTreeNode *first, CKXTreeNode *end) {
  for (CKXTreeNode *node = first; node && node != end; node = node->nextShown) WidenRow(node);
}

// Follows nextShown, so it has to run while the rows are still linked. The result suits NarrowBy.
int CKXTreeCtrl::WidestRowsIn(CKXTreeNode *first, CKXTreeNode *end) const {
  int n = 0;
  for (CKXTreeNode *node = first; node && node != end; node = node->nextShown)
    if (RowExtent(node) >= contentWidth_) ++n;
  return n;
}

// With two rows at 120, losing one leaves the width standing, and losing the second measures
// again. The lost rows have to be out of the shown list by then, or Remeasure counts them once
// more.
void CKXTreeCtrl::NarrowBy(int widest) {
  if (widest <= 0) return;
  widestRows_ -= widest;
  if (widestRows_ <= 0) Remeasure();
}

int CKXTreeCtrl::MeasureWidth(HTREEITEM first, HTREEITEM end, int start) const {
  int w = start;
  for (CKXTreeNode *node = first ? first : root_; node && node != end; node = node->nextShown)
    w = std::max(w, RowExtent(node));
  return w;
}

int CKXTreeCtrl::GetRowsPerPage() const {
  int area = height() - GetHeaderOffset() - (hBar_ && hBar_->isVisible() ? hBar_->height() : 0);
  // The extra pixel lets the last row do without the final pixel of its pitch: at a pitch of 18,
  // an area of 89 holds 5 rows.
  return (area + 1) / GetRowPitch();
}

int CKXTreeCtrl::GetVisibleRowCount() const {
  int page = GetRowsPerPage();
  int n = 0;
  for (CKXTreeNode *node = top_; node && n < page; node = node->nextShown) ++n;
  return n;
}

// ---- painting

void CKXTreeCtrl::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  DrawTree(painter);
}

void CKXTreeCtrl::DrawTree(QPainter &target) {
  // Nothing is drawn under the lock, so rows may be in the middle of a change.
  if (locked_) return;
  int viewW = width() - (vBar_ && vBar_->isVisible() ? vBar_->width() : 0);
  int viewH = height() - (hBar_ && hBar_->isVisible() ? hBar_->height() : 0);
  int contentW = (ctrlStyle_ & KXTVS_COLUMNS) ? ColumnsWidth() : contentWidth_;
  QRect area(0, 0, std::max(viewW, contentW), viewH);
  if (header_) {
    header_->setGeometry(header_->Layout(QRect(-hPos_, 0, area.width(), headerHeight_)));
    header_->show();
  }
  int rowsH = std::max(1, viewH - GetHeaderOffset());
  // Both sides are at least 1, because a painter cannot work on an empty pixmap.
  QPixmap pixmap(std::max(1, viewW), rowsH);
  pixmap.fill(fillerColor_);
  {
    QPainter dc(&pixmap);
    dc.setFont(font());
    // Rows are drawn in content coordinates from here on. The rectangles stored in the nodes are
    // in those too, with y counted from below the header.
    dc.translate(-hPos_, 0);
    int n = GetVisibleRowCount();
    int y = 0;
    CKXTreeNode *node = top_;
    // One row more than fits whole, so that a row cut off at the bottom is drawn as well.
    for (int i = 0; node && i <= n; ++i, node = node->nextShown) {
      QRect row(LevelOffset(node), y, area.right() + 1 - LevelOffset(node), rowHeight_);
      node->rowRect = row;
      DrawItem(dc, row, area, node);
      y += GetRowPitch();
    }
  }
  target.drawPixmap(0, GetHeaderOffset(), pixmap);
}

void CKXTreeCtrl::DrawLinesAndButton(QPainter &dc, const QRect &row, CKXTreeNode *node) {
  const int b = button_;
  // Halved twice on purpose, as the box is placed by the same halves: a button of 9 begins at 4
  // and has its centre at 8.
  int cx = row.left() + b / 2 + b / 2;
  int cy = row.top() + (rowHeight_ - b) / 2 + b / 2;
  bool levelRule = node->level > 0 || (style_ & TVS_LINESATROOT);
  bool hasButton = (style_ & TVS_HASBUTTONS) && node->firstChild && levelRule;
  if (style_ & TVS_HASLINES) {
    QPen pen(lineColor_, 1, Qt::DotLine);
    dc.setPen(pen);
    auto laterRealSibling = [](const CKXTreeNode *n) {
      for (const CKXTreeNode *s = n->nextSibling; s; s = s->nextSibling)
        if (!s->Placeholder()) return true;
      return false;
    };
    bool drawVertical = node->Placeholder() ? laterRealSibling(node) : levelRule;
    if (drawVertical) {
      // The line of the very first root item begins at its middle, and that of a last sibling ends
      // there, so no line sticks out.
      int from = (node->level == 0 && !node->prevSibling) ? cy : row.top();
      int to = node->nextSibling ? row.bottom() : cy;
      dc.drawLine(cx, from, cx, to);
    }
    if (!node->Placeholder() && levelRule) dc.drawLine(cx, cy, cx + connector_, cy);
    // Each ancestor with a real sibling further down has its line carried through this row. For a
    // button of 9 the offset b - 1 is 8, in line with cx.
    for (const CKXTreeNode *a = node->parent; a; a = a->parent) {
      if (!laterRealSibling(a)) continue;
      int x = (static_cast<int>(a->level) - LineAdjust()) * indent_ + b - 1;
      dc.drawLine(x, row.top(), x, row.bottom());
    }
    if (node->Placeholder()) hasButton = false;
  }
  if (hasButton && !node->Placeholder()) {
    QRect box(row.left() + b / 2, row.top() + (rowHeight_ - b) / 2, b, b);
    dc.fillRect(box, fillerColor_);
    dc.setPen(QPen(lineColor_, 1));
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height,
    // hence the -1 here and in the frames below.
    dc.drawRect(box.adjusted(0, 0, -1, -1));
    dc.setPen(QPen(textColor_, 1));
    dc.drawLine(box.left() + b / 4, cy, box.right() - b / 4, cy);
    if (!node->Expanded()) dc.drawLine(cx, box.top() + b / 4, cx, box.bottom() - b / 4);
  }
}

void CKXTreeCtrl::DrawItem(QPainter &dc, const QRect &row, const QRect &area, HTREEITEM item) {
  CKXTreeNode *node = item;
  bool selected = (node->state & TVIS_SELECTED) != 0;
  NMKXTREEITEM colors;
  colors.hItem = node;
  colors.selected = selected ? 1 : 0;
  colors.column = 0;
  colors.text = textColor_;
  colors.background = backColor_;
  colors.selectedText = focus_ ? selTextColor_ : selTextNoFocus_;
  colors.selectedBackground = focus_ ? selBackColor_ : selBackNoFocus_;
  // The defaults are filled in first, since the colours are read for drawing only after this call.
  if (mask_ & KXTVN_MASK_ITEMCOLORS) Notify(KXTVN_ITEMCOLORS, colors);
  const bool columns = (ctrlStyle_ & KXTVS_COLUMNS) != 0;
  const int treeW = columns_.empty() ? 0 : columns_[0].width;
  // Fills lie over one another from here on, so their order matters: row background, selection,
  // lines and button, icon, label, then the cells.
  dc.fillRect(QRect(0, row.top(), row.right() + 1, row.height()), colors.background);
  int highlightStart = -1;
  if (selected && (ctrlStyle_ & (KXTVS_ROWSELECTFROMEDGE | KXTVS_ROWSELECT))) {
    QRect fill = row;
    if (ctrlStyle_ & KXTVS_ROWSELECTFROMEDGE) fill.setLeft(area.left());
    dc.fillRect(fill, colors.selectedBackground);
    highlightStart = fill.left();
  }
  QColor text = selected ? colors.selectedText : colors.text;
  DrawLinesAndButton(dc, row, node);
  if (node->Placeholder()) return;
  int x = LabelStart(row.left(), static_cast<int>(node->level), LineAdjust() == 0, indent_);
  if (images_) {
    int index = selected ? node->selectedImage : node->image;
    int y = row.top() + (rowHeight_ - iconH_) / 2 + 1;
    // An index outside the list draws nothing, but the icon's width is still left free, so labels
    // stay aligned.
    if (index >= 0 && index < images_->Count()) {
      images_->Draw(dc, index, QPoint(x, y));
      int overlay = static_cast<int>((node->state & TVIS_OVERLAYMASK) >> 8);
      if (overlay) images_->DrawOverlay(dc, overlay, QPoint(x, y));
    }
    x += iconW_;
  }
  QFontMetrics fm = dc.fontMetrics();
  // An empty label is measured as one space, so that its highlight keeps some width.
  const QString label = node->text.isEmpty() ? QStringLiteral(" ") : node->text;
  node->textExtent = QSize(fm.horizontalAdvance(label), fm.height());
  int labelRight =
      (ctrlStyle_ & KXTVS_LABELTOEND) ? row.right() + 1 : x + node->textExtent.width() + 2 * textMargin_;
  if (highlightStart < 0) highlightStart = x;
  dc.fillRect(QRect(x, row.top(), labelRight - x, row.height()),
              selected ? colors.selectedBackground : colors.background);
  int rightLimit = columns ? treeW : row.right() + 1;
  QRect textRect(x + 3, row.top() + (rowHeight_ - fm.height()) / 2, rightLimit - 3 - (x + 3),
                 row.bottom() + 1);
  dc.setPen(text);
  dc.drawText(textRect.adjusted(0, 0, 0, -textRect.top()), Qt::AlignLeft | Qt::AlignTop,
              fm.elidedText(node->text, Qt::ElideRight, std::max(0, textRect.width())));
  node->labelRect = QRect(QPoint(x + 3, row.top()), QPoint(rightLimit - 3 - 1, row.bottom()));
  if (ctrlStyle_ & (KXTVS_ROWFRAMEFROMEDGE | KXTVS_ROWFRAME | KXTVS_ROWFRAMEFROMTEXT)) {
    QRect frame = row;
    if (ctrlStyle_ & KXTVS_ROWFRAMEFROMTEXT)
      frame.setLeft(x + 3);
    else if (ctrlStyle_ & KXTVS_ROWFRAMEFROMEDGE)
      frame.setLeft(area.left());
    if (columns) frame.setRight(treeW - 1);
    // Moved up a pixel to share its line with the row above; the top row has none above it to
    // share with.
    if (node != top_) frame.setTop(frame.top() - 1);
    frame.setBottom(frame.bottom() + 1);
    dc.setPen(lineColor_);
    dc.drawRect(frame.adjusted(0, 0, -1, -1));
  }
  int highlightEnd = labelRight;
  if (columns) {
    if (ctrlStyle_ & KXTVS_CELLSELECT) highlightEnd = treeW;
    NMKXTREEITEM cellColors;
    cellColors.hItem = node;
    cellColors.selected = colors.selected;
    int cx = treeW;
    for (int i = 1; i < GetColumnCount(); ++i) {
      // Set anew for each column, so that colours changed for one cell do not carry over to the
      // next.
      cellColors.text = textColor_;
      cellColors.background = backColor_;
      cellColors.selectedText = colors.selectedText;
      cellColors.selectedBackground = colors.selectedBackground;
      cellColors.column = i;
      if (mask_ & KXTVN_MASK_CELLCOLORS) Notify(KXTVN_ITEMCOLORS, cellColors);
      QRect cell(cx, row.top(), columns_[i].width, row.height());
      QColor cellText = colors.text;
      // Colours asked for a single cell take effect only with this style; otherwise the cell
      // follows the row's own.
      if (ctrlStyle_ & KXTVS_CELLSELECT) {
        dc.fillRect(cell, selected ? cellColors.selectedBackground : cellColors.background);
        cellText = selected ? cellColors.selectedText : cellColors.text;
      } else {
        dc.fillRect(cell, colors.background);
      }
      auto it = node->cells.find(static_cast<WORD>(i));
      if (it != node->cells.end() && !it->second->text.isEmpty()) {
        CKXSubTreeNode &sub = *it->second;
        sub.rect = QRect(QPoint(cell.left(), row.top()), QPoint(cell.right() - 3, row.bottom()));
        sub.extent = QSize(fm.horizontalAdvance(sub.text), fm.height());
        QRect tr(cell.left() + 3, row.top() + (rowHeight_ - fm.height()) / 2, std::max(0, cell.width() - 6),
                 fm.height());
        int align = columns_[i].align == 1   ? Qt::AlignRight
                    : columns_[i].align == 2 ? Qt::AlignHCenter
                                             : Qt::AlignLeft;
        dc.setPen(cellText);
        dc.drawText(tr, align | Qt::AlignTop, fm.elidedText(sub.text, Qt::ElideRight, tr.width()));
      }
      if (ctrlStyle_ & KXTVS_COLUMNLINES) {
        // Reaches one pixel left and up, so that neighbouring cells share a line instead of
        // drawing a double one.
        QRect frame = cell.adjusted(-1, node != top_ ? -1 : 0, 0, 1);
        dc.setPen(lineColor_);
        dc.drawRect(frame.adjusted(0, 0, -1, -1));
      }
      if (ctrlStyle_ & KXTVS_CELLSELECT) highlightEnd = cell.right() + 1;
      cx += columns_[i].width;
    }
    QRect rest(cx, row.top(), std::max(0, area.right() + 1 - cx), row.height());
    // Right of the last column the selection shows only when the cells
    // carry it too; a highlight detached from the label by unselected
    // cells would look like a second selection.
    if (ctrlStyle_ & KXTVS_PLAINFILLER)
      dc.fillRect(rest, fillerColor_);
    else
      dc.fillRect(rest, selected ? colors.selectedBackground : colors.background);
    if (!(ctrlStyle_ & KXTVS_PLAINFILLER)) highlightEnd = area.right() + 1;
    if (!(ctrlStyle_ & 0x207)) highlightEnd = std::min(highlightEnd, treeW);
    highlightStart = std::min(highlightStart, treeW);
  }
  if ((ctrlStyle_ & KXTVS_FOCUSFRAME) && (node->state & TVIS_FOCUSED)) {
    // highlightEnd is the first pixel after the highlight, hence the -1 for the inclusive corner.
    QRect frame(QPoint(highlightStart, row.top() - 1), QPoint(highlightEnd - 1, row.bottom()));
    if (ctrlStyle_ & KXTVS_FOCUSRECT) {
      if (focus_) {
        dc.setPen(QPen(textColor_, 1, Qt::DotLine));
        dc.drawRect(frame.adjusted(0, 0, -1, -1));
      }
    } else {
      dc.setPen(focusColor_);
      dc.drawRect(frame.adjusted(0, 0, -1, -1));
    }
  }
}

// ---- hit testing

HTREEITEM CKXTreeCtrl::HitTest(const QPoint &point, UINT *flags, int *column) const {
  UINT f = TVHT_NOWHERE;
  if (column) *column = 0;
  HTREEITEM found = nullptr;
  // Rows are worked out from the metrics, not from the rectangles stored while painting, so a hit
  // test does not depend on an earlier paint.
  const int x = point.x() + hPos_;
  const int clientBottom = height();
  CKXTreeNode *node = top_;
  for (int i = 0; node; ++i, node = node->nextShown) {
    int top = GetHeaderOffset() + i * GetRowPitch();
    if (top >= clientBottom) break;
    // A point in the gap between two rows matches neither and ends as TVHT_NOWHERE with no item.
    if (point.y() < top || point.y() >= top + rowHeight_) continue;
    // Not held at 0 as in LevelOffset. With an indent of 16, a button of 9 and a connector of 7, a
    // root item without its strip has x0 at -16, and its label begins at 0.
    const int x0 = (static_cast<int>(node->level) - LineAdjust()) * indent_;
    const int iconW = images_ ? iconW_ : 0;
    int right = x0 + button_ - 1 + connector_ + iconW + iconGap_ +
                TextWidth(node->text.isEmpty() ? QStringLiteral(" ") : node->text);
    if (ctrlStyle_ & KXTVS_COLUMNS) right = std::min(right, columns_.empty() ? right : columns_[0].width);
    if (x < x0) {
      f = TVHT_TOLEFT;
      found = node;
    } else if (x > right) {
      f = TVHT_TORIGHT;
      found = node;
      // The column is looked up only to the right of the label. On the label itself, or beyond the
      // last column, it stays 0.
      if (column && (ctrlStyle_ & KXTVS_COLUMNS)) {
        int left = 0;
        for (int c = 0; c < GetColumnCount(); ++c) {
          if (x >= left && x < left + columns_[c].width) *column = c;
          left += columns_[c].width;
        }
      }
    } else {
      QRect box(x0 + button_ / 2, top + rowHeight_ / 2 - button_ / 2, button_, button_);
      int labelFrom = x0 + button_ + connector_;
      // A point between the button and the label matches neither branch, so no item is returned
      // for it.
      if ((style_ & TVS_HASBUTTONS) && node->firstChild && box.contains(x, point.y())) {
        f = TVHT_ONITEMBUTTON;
        found = node;
      } else if (x >= labelFrom) {
        f = (images_ && x < labelFrom + iconW) ? TVHT_ONITEMICON : TVHT_ONITEMLABEL;
        found = node;
      }
    }
    break;
  }
  if (flags) *flags = f;
  return found;
}

}  // namespace kx::ui
