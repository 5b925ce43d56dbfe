// Loom's splash picture.
#include "loomapp/LoomSplash.h"

#include <QLinearGradient>
#include <QPainter>

#include "kxqt/IconSet.h"

namespace loom {

void PaintLoomSplash(QPainter &painter, const QRect &area) {
  const QFont base = painter.font();
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient background(0, 0, 0, area.height());
  background.setColorAt(0, QColor(0x3a, 0x2a, 0x1c));
  background.setColorAt(1, QColor(0x17, 0x10, 0x0a));
  painter.fillRect(area, background);
  painter.setPen(QColor(0xd9, 0xb4, 0x8f));
  painter.drawRect(area.adjusted(0, 0, -1, -1));
  // Drawn to the picture\'s size: the icon set may hold only smaller sizes.
  painter.drawPixmap(QRect(28, 40, 72, 72),
                     kx::qt::ProjectIcon(QStringLiteral("hammer")).pixmap(QSize(72, 72)));
  painter.setPen(Qt::white);
  QFont title = base;
  title.setPointSize(24);
  title.setBold(true);
  painter.setFont(title);
  painter.drawText(QRect(120, 44, area.width() - 140, 44), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Korinex Loom"));
  QFont body = base;
  body.setPointSize(10);
  painter.setFont(body);
  painter.setPen(QColor(0xea, 0xd8, 0xc8));
  painter.drawText(QRect(120, 90, area.width() - 140, 24), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("MIB compiler front end"));
  painter.drawText(QRect(28, area.height() - 48, area.width() - 56, 24), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Version 7.0"));
}

}  // namespace loom
