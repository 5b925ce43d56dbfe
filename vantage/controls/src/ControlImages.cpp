// The watermark of the lists, drawn here: a faint network of agents around
// a manager, with the rings of a radar sweep.
#include "vantagecontrols/ControlImages.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <mutex>

#include "kxqt/ImageList.h"
#include "vantagegui/VantageImages.h"

namespace {

constexpr int kSize = 128;

void DrawNode(QPainter &painter, QPointF centre, double radius) {
  painter.setPen(QPen(QColor(0xC9, 0xD6, 0xE4), 1.5));
  painter.setBrush(QColor(0xE6, 0xEE, 0xF6));
  painter.drawEllipse(centre, radius, radius);
}

}  // namespace

QImage DrawVantageWatermark() {
  QImage image(kSize, kSize, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPointF centre(74, 62);
  // Radar rings around the manager.
  painter.setBrush(Qt::NoBrush);
  for (int ring = 1; ring <= 3; ++ring) {
    painter.setPen(QPen(QColor(0xE3, 0xEA, 0xF2), 1.2));
    painter.drawEllipse(centre, 16.0 * ring, 16.0 * ring);
  }
  // Links to the agents, then the agents and the manager on top.
  const QPointF agents[] = {{34, 30}, {112, 26}, {26, 92}, {104, 106}, {70, 14}};
  painter.setPen(QPen(QColor(0xD3, 0xDE, 0xEA), 2.0));
  for (const QPointF &agent : agents) painter.drawLine(centre, agent);
  for (const QPointF &agent : agents) DrawNode(painter, agent, 7);
  DrawNode(painter, centre, 13);
  painter.setPen(QPen(QColor(0xC0, 0xCF, 0xDF), 2.0));
  painter.drawLine(centre + QPointF(-6, 3), centre + QPointF(0, -5));
  painter.drawLine(centre + QPointF(0, -5), centre + QPointF(6, 3));
  painter.end();
  return image;
}

void RegisterControlImages() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterVantageImages();
    kx::qt::RegisterBitmapResource("VANTAGE_WATERMARK", [] { return DrawVantageWatermark(); });
  });
}
