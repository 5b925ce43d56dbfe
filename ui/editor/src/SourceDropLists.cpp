// The owner-drawn colour and font-style drop lists and the colour controls
// that edit a table of token records with them.
#include "editor/SourceDropLists.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <stdexcept>

namespace kx::editor {

// The list's rows, painted and measured by the control.
class CSourceOwnerDrawList::Delegate : public QStyledItemDelegate {
 public:
  // The list is the delegate's parent as well as its subject, so Qt deletes the delegate with the
  // list and list_ does not outlive what it refers to.
  explicit Delegate(CSourceOwnerDrawList &list) : QStyledItemDelegate(&list), list_(list) {}
  // Rows go through the same DrawItem as the closed field; the final true marks them as list rows,
  // which shifts their text one pixel further in.
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    list_.DrawItem(*painter, option.rect, index.row(), option.state & QStyle::State_Selected,
                   option.state & QStyle::State_HasFocus, true);
  }
  // The width stays the style's own hint, while the height comes from the control, so each row
  // fits the control's font.
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), list_.MeasureItem());
  }

 private:
  CSourceOwnerDrawList &list_;
};

CSourceOwnerDrawList::CSourceOwnerDrawList(QWidget *parent) : QComboBox(parent) {
  setItemDelegate(new Delegate(*this));
}

CSourceOwnerDrawList::~CSourceOwnerDrawList() = default;

// Row height is the font height plus its leading. A negative leading counts as zero so that it
// cannot shrink the row: height 15 with leading 2 gives 17, with leading -1 it gives 15.
int CSourceOwnerDrawList::MeasureItem() const {
  QFontMetrics metrics(font());
  return metrics.height() + std::max(metrics.leading(), 0);
}

// Paints in layers: background, content, then the focus frame on top. DrawItemContent supplies
// only the middle layer and finds the pen already set to suit the selection. The save and restore
// keep its font, pen and brush changes from reaching whatever is painted next.
void CSourceOwnerDrawList::DrawItem(QPainter &painter, const QRect &rect, int item, bool selected, bool focus,
                                    bool inList) {
  painter.save();
  if (isEnabled()) {
    const QPalette &colours = palette();
    painter.fillRect(rect, selected ? colours.color(QPalette::Active, QPalette::Highlight)
                                    : colours.color(QPalette::Active, QPalette::Base));
    painter.setPen(selected ? colours.color(QPalette::Active, QPalette::HighlightedText)
                            : colours.color(QPalette::Active, QPalette::Text));
    // An empty list has the current index -1, and paintEvent passes that on; the field then gets
    // its background and no content.
    if (item >= 0 && item < count()) DrawItemContent(painter, rect, item, inList);
  } else {
    // A disabled control shows plain grey, with neither text nor colour swatch, whatever its
    // current item is.
    painter.fillRect(rect, QColor(192, 192, 192));
  }
  if (focus) {
    painter.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than the rectangle's width and height, so the
    // rectangle is reduced by one each way: for a 100 by 20 row, 99 by 19 is passed and the frame
    // stays inside.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
  }
  painter.restore();
}

// Text starts two pixels from the left edge in the list and one in the closed field. The pen is
// the one DrawItem chose.
void CSourceOwnerDrawList::DrawItemText(QPainter &painter, const QRect &rect, int item, bool inList,
                                        const QFont &font) {
  painter.setFont(font);
  QRect text = rect.adjusted(1 + (inList ? 1 : 0), 0, 0, 0);
  painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, itemText(item));
}

// The style draws only the frame and arrow, and DrawItem fills the edit field. The field is passed
// as unselected, so focus shows there as a dotted frame and not as a highlight.
void CSourceOwnerDrawList::paintEvent(QPaintEvent *) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  option.currentText.clear();
  option.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  DrawItem(painter, field, currentIndex(), false, hasFocus(), false);
}

// ---------------------------------------------------------------------------

CSourceFontStyleDropList::CSourceFontStyleDropList(QWidget *parent) : CSourceOwnerDrawList(parent) {}

// Row numbers matter here: DrawItemContent picks fonts by row and OnStyleChanged stores the row as
// the style. Empty lines are kept as rows, so a trailing line feed adds a blank one.
void CSourceFontStyleDropList::AddStyleItems(const QString &lines) {
  for (const QString &line : lines.split(QLatin1Char('\n'))) addItem(line);
}

// Row 2 is shown in bold, row 3 in italics and the others in the control's font. Each special font
// is made when its row is first drawn and then kept, so repaints do not build it again.
void CSourceFontStyleDropList::DrawItemContent(QPainter &painter, const QRect &rect, int item, bool inList) {
  QFont chosen = font();
  if (item == 2) {
    if (!boldFont_) {
      boldFont_ = font();
      boldFont_->setWeight(QFont::Bold);
      ++fontsMade_;
    }
    chosen = *boldFont_;
  } else if (item == 3) {
    if (!italicFont_) {
      italicFont_ = font();
      italicFont_->setItalic(true);
      ++fontsMade_;
    }
    chosen = *italicFont_;
  }
  DrawItemText(painter, rect, item, inList, chosen);
}

// ---------------------------------------------------------------------------

CSourceColorDropList::CSourceColorDropList(QWidget *parent) : CSourceOwnerDrawList(parent) {}

// The text "*" marks a row to be drawn as a swatch. A null array adds nothing.
void CSourceColorDropList::AddColors(const COLORREF *colours, int count) {
  for (int i = 0; colours && i < count; ++i) {
    const int before = this->count();
    addItem(QStringLiteral("*"));
    // QComboBox refuses items beyond its maximum count, so a colour is recorded only if the row
    // was really added.
    if (this->count() > before) SetItemColor(before, colours[i]);
  }
}

// itemColors_ runs parallel to the rows and grows on demand, with zero for rows skipped: setting
// row 5 in an empty table makes six entries, the first five zero.
void CSourceColorDropList::SetItemColor(int item, COLORREF colour) {
  if (item < 0) throw std::invalid_argument("negative item number");
  if (static_cast<size_t>(item) >= itemColors_.size()) itemColors_.resize(static_cast<size_t>(item) + 1, 0);
  itemColors_[static_cast<size_t>(item)] = colour;
}

void CSourceColorDropList::ResetColors() {
  clear();
  itemColors_.clear();
}

// Selects the first match, at firstItem plus its place in the array: a match at place 2 with
// firstItem 1 selects row 3. Without a match it returns 0 and leaves the selection alone.
int CSourceColorDropList::SelectColor(COLORREF colour, const COLORREF *colours, int count, int firstItem) {
  for (int i = 0; colours && i < count; ++i) {
    if (colours[i] == colour) {
      setCurrentIndex(firstItem + i);
      return 1;
    }
  }
  return 0;
}

// Rows with other text, such as the default entry in row 0, are drawn as words. A swatch row with
// no recorded colour is drawn black.
void CSourceColorDropList::DrawItemContent(QPainter &painter, const QRect &rect, int item, bool inList) {
  if (itemText(item) != QLatin1String("*")) {
    DrawItemText(painter, rect, item, inList, font());
    return;
  }
  const QColor colour = static_cast<size_t>(item) < itemColors_.size()
                            ? kx::qt::ColorFromRef(itemColors_[static_cast<size_t>(item)])
                            : QColor(Qt::black);
  // The two-pixel margin leaves the row's background visible, so a selected swatch still shows its
  // highlight.
  painter.fillRect(rect.adjusted(2, 2, -2, -2), colour);
}

// ---------------------------------------------------------------------------
// Colour controls

void CSourceColorControls::SetControls(QLabel *foreLabel, CSourceColorDropList *foreList, QLabel *backLabel,
                                       CSourceColorDropList *backList, QLabel *styleLabel,
                                       CSourceFontStyleDropList *styleList) {
  // Any of these may be null; the other methods test each pointer before using it.
  foreLabel_ = foreLabel;
  foreList_ = foreList;
  backLabel_ = backLabel;
  backList_ = backList;
  styleLabel_ = styleLabel;
  styleList_ = styleList;
}

// Keeps its own copy of the colours and rebuilds both lists. Row 0 holds the default text, so
// palette entry i stands in row i + 1, which PaletteColour and SelectColour rely on.
void CSourceColorControls::SetPalette(const COLORREF *colours, int count) {
  palette_.assign(colours, colours + std::max(count, 0));
  for (CSourceColorDropList *list : {foreList_, backList_}) {
    if (!list) continue;
    list->ResetColors();
    list->addItem(QString::fromStdString(defaultText));
    list->AddColors(palette_.data(), static_cast<int>(palette_.size()));
  }
}

void CSourceColorControls::SetItemMap(const int *entries, int count) {
  itemMap_.assign(entries, entries + std::max(count, 0));
}

// Finds the table record for the selected item, or null for items 0 and 1, items past the map, and
// map values outside the table. With a map of {-1, -1, 4, 7}, item 3 gives table[7] if the table
// has at least eight records. The result points into table, so setters called on it change the
// record in place.
CSourceTokenInfoMfc *CSourceColorControls::MappedEntry() {
  if (selectedItem < 2 || static_cast<size_t>(selectedItem) >= itemMap_.size()) return nullptr;
  const int entry = itemMap_[static_cast<size_t>(selectedItem)];
  if (entry < 0 || static_cast<size_t>(entry) >= table.size()) return nullptr;
  return &table[static_cast<size_t>(entry)];
}

// Undoes the shift made by row 0: row 3 yields palette_[2]. On false, colour is left untouched.
bool CSourceColorControls::PaletteColour(int s, COLORREF &colour) const {
  if (s < 1 || static_cast<size_t>(s - 1) >= palette_.size()) return false;
  colour = palette_[static_cast<size_t>(s - 1)];
  return true;
}

void CSourceColorControls::SetFirstItems(const std::string &fore, const std::string &back) {
  if (foreList_ && foreList_->count() > 0) foreList_->setItemText(0, QString::fromStdString(fore));
  if (backList_ && backList_->count() > 0) backList_->setItemText(0, QString::fromStdString(back));
}

// Row 0 stands for a colour that is not set and also for any value with its top bit set, which is
// not looked up in the palette.
void CSourceColorControls::SelectColour(CSourceColorDropList *list, bool set, COLORREF colour) {
  if (!list) return;
  if (!set || (colour & 0x80000000u))
    list->setCurrentIndex(0);
  else
    (void)list->SelectColor(colour, palette_.data(), static_cast<int>(palette_.size()), 1);
}

// Item 0 edits only the window background, item 1 the colours of table[0], and later items the
// record that MappedEntry finds. selectedItem is stored first because MappedEntry and the change
// handlers work from it. A negative index keeps the previous item.
void CSourceColorControls::SelectItem(int index) {
  if (index < 0) return;
  selectedItem = index;
  const bool printing = printMode != 0;
  auto enable = [](QWidget *w, bool on) {
    if (w) w->setEnabled(on);
  };
  auto showStyle = [&](const CSourceTokenInfo &record) {
    int style = 0;
    (void)record.GetStyle(style, printing);
    if (styleList_ && style >= 0 && style < styleList_->count()) styleList_->setCurrentIndex(style);
  };
  if (index == 0) {
    for (QWidget *w : {static_cast<QWidget *>(foreLabel_), static_cast<QWidget *>(foreList_),
                       static_cast<QWidget *>(styleLabel_), static_cast<QWidget *>(styleList_)})
      enable(w, false);
    enable(backLabel_, true);
    enable(backList_, true);
    if (backList_ && backList_->count() > 0)
      backList_->setItemText(0, QString::fromStdString(systemWindowText));
    SelectColour(backList_, true, windowBackground);
    return;
  }
  if (index == 1) {
    for (QWidget *w : {static_cast<QWidget *>(foreLabel_), static_cast<QWidget *>(foreList_),
                       static_cast<QWidget *>(backLabel_), static_cast<QWidget *>(backList_)})
      enable(w, true);
    enable(styleLabel_, false);
    enable(styleList_, false);
    SetFirstItems(systemTextText, systemWindowText);
    if (table.empty()) return;
    COLORREF colour = 0;
    bool set = table[0].GetForeground(colour, printing);
    SelectColour(foreList_, set, colour);
    set = table[0].GetBackground(colour, printing);
    SelectColour(backList_, set, colour);
    showStyle(table[0]);
    return;
  }
  for (QWidget *w : {static_cast<QWidget *>(foreLabel_), static_cast<QWidget *>(foreList_),
                     static_cast<QWidget *>(backLabel_), static_cast<QWidget *>(backList_),
                     static_cast<QWidget *>(styleLabel_), static_cast<QWidget *>(styleList_)})
    enable(w, true);
  SetFirstItems(defaultText, defaultText);
  CSourceTokenInfoMfc *entry = MappedEntry();
  if (!entry) return;
  COLORREF colour = 0;
  bool set = entry->GetForeground(colour, printing);
  SelectColour(foreList_, set, colour);
  set = entry->GetBackground(colour, printing);
  SelectColour(backList_, set, colour);
  showStyle(*entry);
}

// For item 1, row 0 stores the system text colour as a set value; for mapped items it passes false
// as the last argument instead. Item 0 has no foreground, and MappedEntry returns null for it, so
// nothing changes.
void CSourceColorControls::OnForegroundChanged() {
  if (!foreList_) return;
  const int s = foreList_->currentIndex();
  const bool printing = printMode != 0;
  COLORREF colour = 0;
  if (s >= 1 && !PaletteColour(s, colour)) return;
  if (selectedItem == 1) {
    if (table.empty()) return;
    table[0].SetForeground(s == 0 ? kSysColorWindowText : colour, printing, true);
  } else if (CSourceTokenInfoMfc *entry = MappedEntry()) {
    entry->SetForeground(colour, printing, s != 0);
  }
}

void CSourceColorControls::OnBackgroundChanged() {
  if (!backList_) return;
  const int s = backList_->currentIndex();
  const bool printing = printMode != 0;
  COLORREF colour = 0;
  if (s >= 1 && !PaletteColour(s, colour)) return;
  if (selectedItem == 0) {
    // The window background is a single value outside the table, so unlike the record colours it
    // does not depend on printMode.
    windowBackground = s == 0 ? kSysColorWindow : colour;
  } else if (selectedItem == 1) {
    if (table.empty()) return;
    table[0].SetBackground(s == 0 ? kSysColorWindow : colour, printing, true);
  } else if (CSourceTokenInfoMfc *entry = MappedEntry()) {
    entry->SetBackground(colour, printing, s != 0);
  }
}

// The row number is itself the style value, and row 0 is passed with false as the last argument.
// Items 0 and 1 have no mapped entry, so their style is never written here.
void CSourceColorControls::OnStyleChanged() {
  if (!styleList_) return;
  const int s = styleList_->currentIndex();
  if (s < 0) return;
  if (CSourceTokenInfoMfc *entry = MappedEntry()) entry->SetStyle(s, printMode != 0, s != 0);
}

}  // namespace kx::editor
