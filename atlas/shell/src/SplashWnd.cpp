// Atlas's splash picture.
#include "atlasshell/SplashWnd.h"

#include <QLinearGradient>
#include <QPainter>

#include "kxqt/IconSet.h"

namespace atlas {

void PaintAtlasSplash(QPainter &painter, const QRect &area) {
  const QFont base = painter.font();
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient background(0, 0, 0, area.height());
  background.setColorAt(0, QColor(0x1f, 0x3a, 0x5f));
  background.setColorAt(1, QColor(0x0b, 0x18, 0x2b));
  painter.fillRect(area, background);
  painter.setPen(QColor(0x8f, 0xb4, 0xd9));
  painter.drawRect(area.adjusted(0, 0, -1, -1));
  // Drawn to the picture\'s size: the icon set may hold only smaller sizes.
  painter.drawPixmap(QRect(28, 40, 72, 72),
                     kx::qt::ProjectIcon(QStringLiteral("books-open")).pixmap(QSize(72, 72)));
  painter.setPen(Qt::white);
  QFont title = base;
  title.setPointSize(24);
  title.setBold(true);
  painter.setFont(title);
  painter.drawText(QRect(120, 44, area.width() - 140, 44), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Korinex Atlas"));
  QFont body = base;
  body.setPointSize(10);
  painter.setFont(body);
  painter.setPen(QColor(0xc8, 0xd8, 0xea));
  painter.drawText(QRect(120, 90, area.width() - 140, 24), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("MIB module viewer"));
  painter.drawText(QRect(28, area.height() - 48, area.width() - 56, 24), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Version 10.0 Build 1010"));
}

}  // namespace atlas
