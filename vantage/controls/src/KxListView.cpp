// The list view: sort indication, cell colours, watermark and stripes over
// an empty list, on the adapter's owner-data list.
#include "vantagecontrols/KxListView.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QPaintEngine>
#include <QPainter>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QtMath>
#include <algorithm>

#include "kxqt/ImageList.h"
#include "vantagecontrols/ControlImages.h"
#include "vantagegui/TaskMessages.h"

using kx::qt::CellColors;
using kx::qt::SystemColor;

namespace {

// The stripes over an empty list: 16 x 16 pattern, bands 8 pixels wide.
constexpr QRgb kStripeColor = qRgb(255, 240, 244);
constexpr int kPatternSize = 16;
// The sorted column's shade over the cell's colour.
constexpr int kShadeFactor = 104;

// Paints each cell in the colours the list decides, over the style's own
// drawing of text, icon and focus.
class CellDelegate final : public QStyledItemDelegate {
 public:
  // The list is also the QObject parent, so Qt deletes the delegate with it.
  explicit CellDelegate(TKxListView *list) : QStyledItemDelegate(list), list_(list) {}

  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // Read before the flag is cleared below, since the colours depend on it.
    const bool selected = opt.state & QStyle::State_Selected;
    const CellColors colors = list_->PaintedCellColors(index.row(), index.column(), selected);
    if (colors.background.isValid()) {
      // With the flag left on, the style would paint its own highlight in place of the chosen
      // background.
      opt.state &= ~QStyle::State_Selected;
      // Over a watermark, cells in the window colour are drawn without a background.
      const bool clear =
          list_->IsWatermarkDisplayed() && colors.background == SystemColor(kx::qt::COLOR_WINDOW);
      opt.backgroundBrush = clear ? QBrush() : QBrush(colors.background);
    }
    if (colors.text.isValid()) {
      // Both roles are set because the text is drawn with one or the other depending on the
      // selected flag.
      opt.palette.setColor(QPalette::Text, colors.text);
      opt.palette.setColor(QPalette::HighlightedText, colors.text);
    }
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    if (list_->CachedTextCells() && PaintTextCell(painter, opt, style)) return;
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
  }

 private:
  // A cell of one left-aligned line of text and nothing else, drawn as the
  // style draws it but from a text laid out once: the style lays a cell's
  // text out anew several times for every paint. False for any other cell.
  bool PaintTextCell(QPainter *painter, const QStyleOptionViewItem &opt, QStyle *style) const {
    constexpr auto kTextOnly = QStyleOptionViewItem::HasDisplay;
    // Apart from the alternate-row mark, the cell may have no feature but its text; an icon or a
    // check box sends it back to the style's own drawing.
    if ((opt.features & ~QStyleOptionViewItem::ViewItemFeatures(QStyleOptionViewItem::Alternate)) !=
            kTextOnly ||
        opt.direction != Qt::LeftToRight ||
        (opt.displayAlignment & Qt::AlignHorizontal_Mask) != Qt::AlignLeft ||
        opt.text.contains(QChar::LineFeed) || (opt.state & QStyle::State_Editing))
      return false;
    const QWidget *widget = opt.widget;
    painter->save();
    painter->setClipRect(opt.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    // The colour group follows the widget's state: disabled, then inactive when the window lacks
    // activation, otherwise normal.
    QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active)) group = QPalette::Inactive;
    painter->setPen(opt.palette.color(
        group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
    if (!opt.text.isEmpty() && textRect.width() > 0) {
      const QFontMetricsF metrics(opt.font);
      const int height = qCeil(metrics.ascent() + metrics.descent());
      const QRect line = QStyle::alignedRect(opt.direction, opt.displayAlignment & Qt::AlignVertical_Mask,
                                             QSize(textRect.width(), height), textRect);
      // Unlike drawText with a point, drawStaticText takes the top left corner, not the baseline,
      // so no ascent is added.
      painter->drawStaticText(line.topLeft(), LaidOutText(opt, textRect.width()));
    }
    if (opt.state & QStyle::State_HasFocus) {
      QStyleOptionFocusRect focus;
      // Copies the base part, such as state, rectangle and palette; the focus option's own fields
      // keep their defaults until set below.
      focus.QStyleOption::operator=(opt);
      focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &opt, widget);
      focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
      const QPalette::ColorGroup focusGroup =
          opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
      focus.backgroundColor = opt.palette.color(
          focusGroup, opt.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Window);
      style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
    painter->restore();
    return true;
  }

  // The cell's text, elided to the width as the style elides it, laid out
  // in the cell's font; kept for the next paints.
  const QStaticText &LaidOutText(const QStyleOptionViewItem &opt, int width) const {
    // The font is not part of the key, so a change of font must empty the cache. A full cache is
    // emptied too, which bounds its memory without tracking which texts are old. This happens
    // before the lookup, so the text returned is not the one thrown away.
    if (opt.font != cacheFont_ || texts_.size() >= kMaxCachedTexts) {
      texts_.clear();
      cacheFont_ = opt.font;
    }
    // Width and elide mode belong to the key because the stored text is already shortened to fit:
    // the same words in a narrower column are another entry.
    const TextKey key{opt.text, width, opt.textElideMode};
    auto it = texts_.find(key);
    if (it == texts_.end()) {
      QStaticText text(QFontMetrics(opt.font).elidedText(opt.text, opt.textElideMode, width));
      // By default QStaticText guesses the format, and a cell text that looks like markup would be
      // drawn as rich text.
      text.setTextFormat(Qt::PlainText);
      // Does the layout now, for an untransformed painter. Drawing with another font or scale
      // would make Qt lay it out again.
      text.prepare(QTransform(), opt.font);
      it = texts_.insert(key, text);
    }
    return *it;
  }

  struct TextKey {
    QString text;
    int width;
    int elide;
    bool operator==(const TextKey &) const = default;
    // Must hash no field that equality leaves out, or equal keys could land in different buckets.
    friend size_t qHash(const TextKey &key, size_t seed) {
      return qHashMulti(seed, key.text, key.width, key.elide);
    }
  };
  static constexpr qsizetype kMaxCachedTexts = 4096;

  TKxListView *list_;
  // Mutable because paint is const, while filling the cache changes both members.
  mutable QFont cacheFont_;
  mutable QHash<TextKey, QStaticText> texts_;
};

QImage StripePattern(const QColor &window) {
  QImage pattern(kPatternSize, kPatternSize, QImage::Format_RGB32);
  // Each row shifts the bands one pixel to the left, which makes them diagonal: row 0 has the
  // stripe in columns 8 to 15, row 1 in 7 to 14. The modulo makes the tile join itself without a
  // seam.
  for (int r = 0; r < kPatternSize; ++r)
    for (int c = 0; c < kPatternSize; ++c)
      pattern.setPixel(c, r, (c + r) % kPatternSize >= kPatternSize / 2 ? kStripeColor : window.rgb());
  return pattern;
}

}  // namespace

// Returns colour numbers, not colours, and the first matching case wins, so selection comes before
// the odd-row colour. kAlternateLineColor is a marker that PaintedCellColors replaces with the
// list's own setting.
TListCellColors ListCellColorRule(const TListCellState &state, bool styled) {
  using namespace kx::qt;
  const int selectedText = styled ? COLOR_WINDOWTEXT : COLOR_HIGHLIGHTTEXT;
  if (state.selected && state.focused) return {selectedText, COLOR_HIGHLIGHT};
  if (state.selected && !state.hideSelection) return {COLOR_WINDOWTEXT, COLOR_BTNFACE};
  if (state.selected) return {selectedText, COLOR_HIGHLIGHT};
  return {COLOR_WINDOWTEXT, state.oddRow ? kAlternateLineColor : COLOR_WINDOW};
}

TKxListView::TKxListView(QWidget *parent)
    : kx::qt::OwnerDataListView(parent), model_(new kx::qt::OwnerDataListModel(this)) {
  RegisterControlImages();
  SetListModel(model_);
  SetStripedEmptyArea(false);
  setItemDelegate(new CellDelegate(this));
  SetColumnClickHandler([this](int column) { ColClick(column); });
  // A model reset covers both new columns and a new row count; TakeNewColumnWidths tells them
  // apart.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { TakeNewColumnWidths(); });
  QPalette p = palette();
  p.setColor(QPalette::Text, SystemColor(kx::qt::COLOR_WINDOWTEXT));
  setPalette(p);
}

TKxListView::~TKxListView() {
  bFDisplayWatermark = false;
}

int TKxListView::ColumnCount() const {
  return static_cast<int>(model_->Columns().size());
}

void TKxListView::TakeNewColumnWidths() {
  // New columns come with their widths; a new row count keeps the user's.
  const auto &columns = model_->Columns();
  // Compares the model's columns with the model's earlier ones, not with the widths on screen, so
  // a width the user dragged is not taken for a change. The four-iterator form also reports lists
  // of different length as unequal.
  const bool same = std::equal(columns.begin(), columns.end(), shownColumns_.begin(), shownColumns_.end(),
                               [](const kx::qt::ListColumn &a, const kx::qt::ListColumn &b) {
                                 return a.title == b.title && a.width == b.width;
                               });
  if (same) return;
  shownColumns_ = columns;
  for (size_t i = 0; i < columns.size(); ++i) setColumnWidth(static_cast<int>(i), columns[i].width);
}

void TKxListView::SetColumnSorted(int column) {
  // -1 means no sorted column; an index that does not exist is treated the same way.
  if (column < -1 || column >= ColumnCount()) column = -1;
  FColumnSorted = column;
  selectedColumn_ = bFThemesShowSortedColumnGrayed ? FColumnSorted : -1;
  UpdateHeaderSortFlags();
  // Item views draw their cells on the viewport, so it is the viewport that must be updated.
  viewport()->update();
}

void TKxListView::UpdateHeaderSortFlags() {
  // The header draws the arrow up for ascending, as the window expects.
  SetSortIndicator(FColumnSorted, FSortDirection ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// The handler runs first because it may change the sort column or direction; the header arrow is
// then set from whatever the fields hold. The shade goes to the clicked column, provided some
// column is sorted.
void TKxListView::ColClick(int column) {
  if (onColumnClick_) onColumnClick_(this, column);
  UpdateHeaderSortFlags();
  if (bFThemesShowSortedColumnGrayed && FColumnSorted >= 0) selectedColumn_ = column;
  viewport()->update();
}

void TKxListView::SetUseAlternateLineColoring(bool on) {
  bFUseAlternateLineColoring = on;
  viewport()->update();
}

void TKxListView::SetAlternateLineColor(COLORREF color) {
  nFAlternateLineColor = color;
  viewport()->update();
}

void TKxListView::SetThemesShowSortedColumnGrayed(bool on) {
  bFThemesShowSortedColumnGrayed = on;
  // Shading starts at the sorted column without waiting for a click. No cell has column -1, so
  // that value turns it off.
  selectedColumn_ = on ? FColumnSorted : -1;
  viewport()->update();
}

void TKxListView::SetLiveSearchEmptyStripes(bool on) {
  bFLiveSearchEmptyStripes = on;
  viewport()->update();
}

void TKxListView::SetHideSelection(bool on) {
  hideSelection_ = on;
  viewport()->update();
}

void TKxListView::SetDisplayWatermark(bool on) {
  // The flag records the wish even when no resource name is set or the picture does not load. The
  // name is read in this call, so it has to be set beforehand.
  bFDisplayWatermark = on;
  if (on && !FWatermarkBitmapResourceName.isEmpty())
    ApplyWatermark();
  else
    RemoveWatermark();
  viewport()->update();
}

void TKxListView::ApplyWatermark() {
  // Cleared first, so a picture that fails to load does not leave the previous one showing.
  FDisplayedWatermarkBitmap = QPixmap();
  const QImage picture = kx::qt::LoadBitmapResource(FWatermarkBitmapResourceName);
  if (picture.isNull()) return;
  // The bottom-left pixel is the picture's transparent colour; what is left
  // is composed on the window colour.
  const QImage transparent = kx::qt::ApplyMaskColor(picture.convertToFormat(QImage::Format_ARGB32),
                                                    picture.pixelColor(0, picture.height() - 1));
  QImage composed(picture.size(), QImage::Format_RGB32);
  composed.fill(SystemColor(kx::qt::COLOR_WINDOW));
  QPainter painter(&composed);
  painter.drawImage(0, 0, transparent);
  // The painter must let go of the image before it is converted.
  painter.end();
  FDisplayedWatermarkBitmap = QPixmap::fromImage(composed);
}

void TKxListView::RemoveWatermark() {
  FDisplayedWatermarkBitmap = QPixmap();
}

// Gives CellDelegate the colours for one cell; an invalid colour tells it to leave that part to
// the style. The draw handlers run for each call, so for each painted cell, and should be quick.
CellColors TKxListView::PaintedCellColors(int row, int column, bool selected) const {
  TCustomDrawCanvas canvas{SystemColor(kx::qt::COLOR_WINDOWTEXT), SystemColor(kx::qt::COLOR_WINDOW)};
  const TCustomDrawCanvas before = canvas;
  if (column == 0 && onCustomDrawItem_)
    onCustomDrawItem_(const_cast<TKxListView *>(this), row, canvas);
  else if (column > 0 && column < ColumnCount() && onCustomDrawSubItem_)
    onCustomDrawSubItem_(const_cast<TKxListView *>(this), row, column, canvas);
  // An override is recognised by difference alone: a handler that sets the default window colour
  // counts as having set nothing.
  const bool textOverride = canvas.fontColor != before.fontColor;
  const bool backgroundOverride = canvas.brushColor != before.brushColor;

  CellColors colors;
  if (!bFUseAlternateLineColoring) {
    // The style's own colours; the events still colour unselected cells.
    if (selected) return colors;
    // The sorted column is shaded whatever the line colouring.
    if (column == selectedColumn_) colors.background = SystemColor(kx::qt::COLOR_WINDOW).darker(kShadeFactor);
    if (textOverride) colors.text = canvas.fontColor;
    if (backgroundOverride) colors.background = canvas.brushColor;
    return colors;
  }
  const TListCellColors rule =
      ListCellColorRule({selected, hasFocus(), hideSelection_, row % 2 == 1}, IsVistaOrLater());
  colors.text = SystemColor(rule.text);
  colors.background = rule.background == kAlternateLineColor ? kx::qt::ColorFromRef(nFAlternateLineColor)
                                                             : SystemColor(rule.background);
  // Qt divides the brightness by 1.04, so white 255 becomes about 245.
  if (!selected && column == selectedColumn_) colors.background = colors.background.darker(kShadeFactor);
  // Overrides come after the shading, so a handler's background is shown exactly as given, even in
  // the sorted column.
  if (textOverride) colors.text = canvas.fontColor;
  if (backgroundOverride) colors.background = canvas.brushColor;
  return colors;
}

void TKxListView::PaintWatermark(QPainter &painter) const {
  // QRect's right() and bottom() are the last pixels inside, hence the + 1 below: with a viewport
  // 300 wide, right() is 299 and a picture 100 wide starts at 200.
  const QRect area = viewport()->rect();
  painter.drawPixmap(area.right() + 1 - FDisplayedWatermarkBitmap.width(),
                     area.bottom() + 1 - FDisplayedWatermarkBitmap.height(), FDisplayedWatermarkBitmap);
}

void TKxListView::PaintEmptyStripes(QPainter &painter) const {
  // A bitwise AND of the painted list and the pattern keeps text visible.
  painter.setCompositionMode(painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes)
                                 ? QPainter::RasterOp_SourceAndDestination
                                 : QPainter::CompositionMode_Multiply);
  painter.setBrushOrigin(0, 0);
  // Under the AND, the bands in the window colour leave an equally coloured background as it was,
  // because a value ANDed with itself does not change. The stripe bands tint it.
  painter.fillRect(viewport()->rect(), QBrush(StripePattern(SystemColor(kx::qt::COLOR_WINDOW))));
}

// Three layers in fixed order: the watermark below, the list's cells over it, the stripes on top.
// The watermark shows where CellDelegate leaves a cell without a background. Each painter lives in
// its own block so that it has ended before the base class paints on the same viewport.
void TKxListView::paintEvent(QPaintEvent *event) {
  if (IsWatermarkDisplayed()) {
    QPainter painter(viewport());
    PaintWatermark(painter);
  }
  kx::qt::OwnerDataListView::paintEvent(event);
  if (bFLiveSearchEmptyStripes && model_->RowCount() == 0) {
    QPainter painter(viewport());
    PaintEmptyStripes(painter);
  }
}

void TKxListView::scrollContentsBy(int dx, int dy) {
  // The base class moves the pixels first; the update then redraws the whole viewport over them.
  kx::qt::OwnerDataListView::scrollContentsBy(dx, dy);
  // The watermark stays in the corner: scrolled pixels would carry it along.
  if (IsWatermarkDisplayed()) viewport()->update();
}

void TKxListView::changeEvent(QEvent *event) {
  // New system colours: the watermark is composed again on the new window colour.
  if (event->type() == QEvent::PaletteChange && IsWatermarkDisplayed()) ApplyWatermark();
  kx::qt::OwnerDataListView::changeEvent(event);
}

// Puts the user's settings on a list; calling it again applies changed ones.
void ApplyListPreferences(TKxListView &list, const TControlPreferences &preferences) {
  list.SetUseAlternateLineColoring(preferences.bUseAlternateLineColorInLists);
  list.SetAlternateLineColor(preferences.nAlternateLineColorInLists);
  // Must come before SetDisplayWatermark, which loads the picture by this name.
  list.SetWatermarkBitmapResourceName("VANTAGE_WATERMARK");
  list.SetDisplayWatermark(preferences.bDisplayWatermarkInLists);
}
