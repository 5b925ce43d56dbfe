// The colour and font-style drop lists with which an options page edits how a
// token kind looks, and the colour controls that bind three such lists to a
// working table of token records.
#pragma once

#include <QComboBox>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/Export.h"
#include "editor/SourceTokenInfo.h"

class QLabel;

namespace kx::editor {

// A drop-down list whose items the control paints and measures itself.
class KXUI_API CSourceOwnerDrawList : public QComboBox {
 public:
  explicit CSourceOwnerDrawList(QWidget *parent = nullptr);
  ~CSourceOwnerDrawList() override;

  // Every item is as high as the control's font: character height plus external leading.
  [[nodiscard]] int MeasureItem() const;
  // Paints one item into rect: the background, the content, the focus rectangle.
  void DrawItem(QPainter &painter, const QRect &rect, int item, bool selected, bool focus, bool inList);

 protected:
  // The item's content on an enabled control.
  virtual void DrawItemContent(QPainter &painter, const QRect &rect, int item, bool inList) = 0;
  // The item's text in the font, one pixel in (two in the list), centred vertically.
  void DrawItemText(QPainter &painter, const QRect &rect, int item, bool inList, const QFont &font);
  void paintEvent(QPaintEvent *event) override;

 private:
  class Delegate;
};

// "Default", "Normal", "Bold", "Italic": items 2 and 3 drawn bold and italic.
class KXUI_API CSourceFontStyleDropList : public CSourceOwnerDrawList {
 public:
  explicit CSourceFontStyleDropList(QWidget *parent = nullptr);

  // Fills the list from a text with one item per line.
  void AddStyleItems(const QString &lines);
  // The fonts, made from the control's font on first use (null before).
  [[nodiscard]] const QFont *BoldFont() const { return boldFont_ ? &*boldFont_ : nullptr; }
  [[nodiscard]] const QFont *ItalicFont() const { return italicFont_ ? &*italicFont_ : nullptr; }
  [[nodiscard]] int FontsMade() const { return fontsMade_; }

 protected:
  void DrawItemContent(QPainter &painter, const QRect &rect, int item, bool inList) override;

 private:
  std::optional<QFont> boldFont_;
  std::optional<QFont> italicFont_;
  int fontsMade_ = 0;
};

// Text items and colour swatches: an item whose text is "*" is a swatch.
class KXUI_API CSourceColorDropList : public CSourceOwnerDrawList {
 public:
  explicit CSourceColorDropList(QWidget *parent = nullptr);

  void AddColors(const COLORREF *colours, int count);
  // Negative items are an invalid argument (std::invalid_argument).
  void SetItemColor(int item, COLORREF colour);
  void ResetColors();
  // Selects first item + the colour's index in colours; 0 when it is not there.
  int SelectColor(COLORREF colour, const COLORREF *colours, int count, int firstItem);
  [[nodiscard]] const std::vector<COLORREF> &ItemColors() const { return itemColors_; }

 protected:
  void DrawItemContent(QPainter &painter, const QRect &rect, int item, bool inList) override;

 private:
  std::vector<COLORREF> itemColors_;
};

// The lists and labels with which an options page edits a table of token
// records: item 0 the window background, item 1 the default text (entry 0),
// further items the entries the item map names.
class KXUI_API CSourceColorControls {
 public:
  void SetOwner(QWidget *owner) { owner_ = owner; }
  void SetControls(QLabel *foreLabel, CSourceColorDropList *foreList, QLabel *backLabel,
                   CSourceColorDropList *backList, QLabel *styleLabel, CSourceFontStyleDropList *styleList);
  void SetPalette(const COLORREF *colours, int count);
  void SetItemMap(const int *entries, int count);
  void SelectItem(int index);
  void OnForegroundChanged();
  void OnBackgroundChanged();
  void OnStyleChanged();

  int printMode = 0;
  std::vector<CSourceTokenInfoMfc> table;
  COLORREF windowBackground = kSysColorWindow;
  int selectedItem = -1;
  std::string systemWindowText = "System Window Color";
  std::string systemTextText = "System Text Color";
  std::string defaultText = "Default";

 private:
  // The table entry of an item of 2 and above; null outside the map or table.
  CSourceTokenInfoMfc *MappedEntry();
  void SetFirstItems(const std::string &fore, const std::string &back);
  void SelectColour(CSourceColorDropList *list, bool set, COLORREF colour);
  // The palette colour of list selection s >= 1; false outside the palette.
  bool PaletteColour(int s, COLORREF &colour) const;

  QLabel *foreLabel_ = nullptr;
  CSourceColorDropList *foreList_ = nullptr;
  QLabel *backLabel_ = nullptr;
  CSourceColorDropList *backList_ = nullptr;
  QLabel *styleLabel_ = nullptr;
  CSourceFontStyleDropList *styleList_ = nullptr;
  QWidget *owner_ = nullptr;
  std::vector<int> itemMap_;
  std::vector<COLORREF> palette_;
};

}  // namespace kx::editor
