// The project's icons, drawn from the SVG files in the library's resources.
#include "kxqt/IconSet.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QSvgRenderer>

namespace kx::qt {
namespace {

const QString kFolder = QStringLiteral(":/kxqt/icons/");

QString PathOf(const QString &name) {
  return kFolder + name + QStringLiteral(".svg");
}

// Renderers are made once per name and kept for the life of the process.
QSvgRenderer *Renderer(const QString &name) {
  static QMutex mutex;
  static auto *table = new QHash<QString, QSvgRenderer *>;
  QHash<QString, QSvgRenderer *> &renderers = *table;
  QMutexLocker lock(&mutex);
  auto it = renderers.find(name);
  if (it != renderers.end()) return it.value();
  QSvgRenderer *renderer = nullptr;
  if (QFile::exists(PathOf(name))) {
    renderer = new QSvgRenderer(PathOf(name));
    if (!renderer->isValid()) {
      delete renderer;
      renderer = nullptr;
    }
  }
  renderers.insert(name, renderer);
  return renderer;
}

}  // namespace

QStringList IconNames() {
  QStringList names;
  for (const QString &file : QDir(kFolder).entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name))
    names << file.chopped(4);
  return names;
}

bool HasIcon(const QString &name) {
  for (const QString &part : name.split('+'))
    if (!Renderer(part)) return false;
  return !name.isEmpty();
}

QImage RenderIcon(const QString &name, int size) {
  if (size <= 0 || !HasIcon(name)) return {};
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const QStringList parts = name.split('+');
  Renderer(parts.first())->render(&painter, QRectF(0, 0, size, size));
  if (parts.size() > 1) {
    // The badge: five eighths of the size, in the lower right corner.
    const qreal badge = size * 0.625;
    QRectF box(size - badge, size - badge, badge, badge);
    for (qsizetype i = 1; i < parts.size(); ++i) Renderer(parts[i])->render(&painter, box);
  }
  painter.end();
  return image.convertToFormat(QImage::Format_ARGB32);
}

QImage RenderIconStrip(const QStringList &names, int size) {
  QImage strip(size * static_cast<int>(names.size()), size, QImage::Format_ARGB32);
  strip.fill(Qt::transparent);
  QPainter painter(&strip);
  for (qsizetype i = 0; i < names.size(); ++i) {
    QImage icon = RenderIcon(names[i], size);
    if (!icon.isNull()) painter.drawImage(static_cast<int>(i) * size, 0, icon);
  }
  return strip;
}

QIcon ProjectIcon(const QString &name) {
  QIcon icon;
  for (int size : {16, 20, 24, 32}) {
    QImage image = RenderIcon(name, size);
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

}  // namespace kx::qt
