// Pictures of the application dialogs, painted in code.
#include "appdialogs/AppDialogImages.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "kxqt/ImageList.h"

QImage TipBulbImage(int dpiClass) {
  const int width = dpiClass == 2 ? 120 : dpiClass == 1 ? 100 : 80;
  const int height = width * 5 / 4;
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(width / 80.0, height / 100.0);
  QRadialGradient glow(40, 36, 34);
  glow.setColorAt(0, QColor(255, 255, 210));
  glow.setColorAt(0.7, QColor(255, 226, 90));
  glow.setColorAt(1, QColor(230, 170, 30));
  p.setPen(QPen(QColor(150, 110, 20), 1.5));
  p.setBrush(glow);
  QPainterPath bulb;
  bulb.addEllipse(QRectF(14, 8, 52, 52));
  bulb.addRect(QRectF(29, 50, 22, 16));
  p.drawPath(bulb.simplified());
  p.setPen(QPen(QColor(200, 140, 20), 1.5));
  p.drawLine(QPointF(34, 52), QPointF(38, 34));
  p.drawLine(QPointF(46, 52), QPointF(42, 34));
  p.setPen(QPen(QColor(90, 90, 90), 1));
  for (int i = 0; i < 4; ++i) {
    p.setBrush(i % 2 ? QColor(170, 170, 170) : QColor(130, 130, 130));
    p.drawRoundedRect(QRectF(28, 66 + i * 6, 24, 6), 2, 2);
  }
  p.setBrush(QColor(80, 80, 80));
  p.drawEllipse(QRectF(34, 89, 12, 6));
  return image;
}

QImage AboutPictureImage(bool design120) {
  const int size = design120 ? 80 : 64;
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 64.0, size / 64.0);
  QLinearGradient fill(0, 0, 64, 64);
  fill.setColorAt(0, QColor(30, 110, 200));
  fill.setColorAt(1, QColor(10, 50, 120));
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(QRectF(4, 4, 56, 56), 10, 10);
  p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(20, 16), QPointF(20, 48));
  p.drawLine(QPointF(22, 32), QPointF(44, 16));
  p.drawLine(QPointF(26, 30), QPointF(44, 48));
  return image;
}

QImage SplashBackgroundImage() {
  QImage image(520, 349, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 349);
  sky.setColorAt(0, QColor(16, 60, 130));
  sky.setColorAt(1, QColor(4, 20, 50));
  p.fillRect(image.rect(), sky);
  p.setPen(QPen(QColor(255, 255, 255, 40), 1));
  for (int i = 0; i < 12; ++i) p.drawEllipse(QPointF(420, 120), 30.0 + i * 22, 30.0 + i * 22);
  p.drawImage(QRect(29, 60, 96, 96), AboutPictureImage(true));
  QFont title("Tahoma");
  title.setPixelSize(34);
  title.setBold(true);
  p.setFont(title);
  p.setPen(Qt::white);
  p.drawText(QRect(140, 70, 360, 80), Qt::AlignLeft | Qt::AlignVCenter, "Korinex Vantage");
  return image;
}

void RegisterAppDialogImages() {
  static const bool registered = [] {
    kx::qt::RegisterBitmapResource("TIP_OF_THE_DAY_2", [] { return TipBulbImage(0); });
    kx::qt::RegisterBitmapResource("TIP_OF_THE_DAY_2_120", [] { return TipBulbImage(1); });
    kx::qt::RegisterBitmapResource("TIP_OF_THE_DAY_2_144", [] { return TipBulbImage(2); });
    kx::qt::RegisterBitmapResource("ABOUT_KORINEX_96_DPI", [] { return AboutPictureImage(false); });
    kx::qt::RegisterBitmapResource("ABOUT_KORINEX_120_DPI", [] { return AboutPictureImage(true); });
    kx::qt::RegisterBitmapResource("SPLASH_KX_EX5", [] { return SplashBackgroundImage(); });
    return true;
  }();
  (void)registered;
}
