// The information label: own colour, size and weight, ellipsis at the end.
#include "kxui/StaticInfo.h"

#include <QFontMetrics>
#include <QPainter>

#include "kxui/Dpi.h"

namespace kx::ui {

CStaticInfo::CStaticInfo(QWidget *parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
}

CStaticInfo::~CStaticInfo() = default;

void CStaticInfo::SetTextColor(COLORREF color) {
  textColor_ = color;
  update();
}

void CStaticInfo::RecreateFont() {
  font_.reset();
  QWidget *parent = parentWidget();
  if (!parent) return;
  // On finer screens a larger title grows a quarter more.
  if (GetDpiValues().screenDpi > 96 && size_ > 100) size_ += size_ / 4;
  QFont font = parent->font();
  if (font.pointSizeF() > 0)
    font.setPointSizeF(font.pointSizeF() * size_ / 100.0);
  else if (font.pixelSize() > 0)
    font.setPixelSize(kx::qt::MulDiv(font.pixelSize(), size_, 100));
  if (bold_) font.setWeight(QFont::Bold);
  font_ = font;
  setFont(font);
}

void CStaticInfo::SetFontSize(int percent) {
  if (percent == size_) return;
  size_ = percent;
  RecreateFont();
  if (parentWidget()) {
    resize(kx::qt::MulDiv(width(), size_, 100), kx::qt::MulDiv(height(), size_, 100));
    raise();
    show();
  }
}

void CStaticInfo::SetBold(bool bold) {
  if (bold == bold_) return;
  bold_ = bold;
  RecreateFont();
}

void CStaticInfo::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  QFont font = font_ ? *font_ : (parentWidget() ? parentWidget()->font() : this->font());
  painter.setFont(font);
  painter.setPen(kx::qt::ColorFromRef(textColor_));
  const QRect area = contentsRect();
  // The text as it is, with "..." at its end when it does not fit.
  QString shown = QFontMetrics(font).elidedText(text(), Qt::ElideRight, area.width());
  painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

}  // namespace kx::ui
