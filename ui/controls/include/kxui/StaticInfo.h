// A text label drawn in its own colour, size (percent of its parent's font
// and of its design size) and weight, ending with an ellipsis when the text
// does not fit (titles of About boxes and wizard welcome pages).
#pragma once

#include <QFont>
#include <QLabel>
#include <optional>

#include "kxqt/Colors.h"
#include "kxui/Export.h"

namespace kx::ui {

class KXUI_API CStaticInfo : public QLabel {
 public:
  explicit CStaticInfo(QWidget *parent = nullptr);
  ~CStaticInfo() override;

  void SetTextColor(COLORREF color);
  COLORREF TextColor() const { return textColor_; }
  // Sets the size in percent; from 96 dots per inch up, a size above 100
  // grows by a quarter of itself more. The label grows by the same factor.
  void SetFontSize(int percent);
  int FontSize() const { return size_; }
  void SetBold(bool bold);
  bool IsBold() const { return bold_; }
  // The label's own font; none until a size or weight was set.
  const std::optional<QFont> &OwnFont() const { return font_; }

 protected:
  // Makes the own font from the parent's font with the size and weight.
  virtual void RecreateFont();
  void paintEvent(QPaintEvent *event) override;

 private:
  COLORREF textColor_ = 0;
  std::optional<QFont> font_;
  bool bold_ = false;
  int size_ = 100;
};

}  // namespace kx::ui
