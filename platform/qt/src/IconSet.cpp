// The project's icons, drawn from the SVG files in the library's resources.
#include "kxqt/IconSet.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QMutex>
#include <QPainter>
#include <QSvgRenderer>
#include <functional>
#include <utility>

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

namespace {

// The icon of every size, drawn at once.
QIcon DrawnProjectIcon(const QString &name) {
  QIcon icon;
  for (int size : {16, 20, 24, 32}) {
    QImage image = RenderIcon(name, size);
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

// An icon made when it is first painted or measured: the icons of menus,
// bars and panes that a window builds at its start but does not show yet
// cost nothing, and those it shows are made once. What it gives is what the
// made icon gives. knownNull, when given, says whether the icon will be null
// without making it.
class DeferredIconEngine : public QIconEngine {
 public:
  DeferredIconEngine(std::function<QIcon()> make, std::function<bool()> knownNull)
      : make_(std::move(make)), knownNull_(std::move(knownNull)) {}

  void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override {
    Made().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
    return Made().pixmap(size, 1.0, mode, state);
  }
  QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
    // The size of the image the icon gives for that size (the nearest
    // size it has, scaled down to fit).
    return Made().pixmap(size, 1.0, mode, state).size();
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Made().availableSizes(mode, state);
  }
  void addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state) override {
    Made().addPixmap(pixmap, mode, state);
    extended_ = true;
  }
  void addFile(const QString &fileName, const QSize &size, QIcon::Mode mode, QIcon::State state) override {
    Made().addFile(fileName, size, mode, state);
    extended_ = true;
  }
  bool isNull() override { return knownNull_ && !extended_ && !made_ ? knownNull_() : Made().isNull(); }
  QString iconName() override { return Made().name(); }
  QString key() const override { return QStringLiteral("KxDeferredIconEngine"); }
  QIconEngine *clone() const override { return new DeferredIconEngine(*this); }

 private:
  QIcon &Made() {
    if (!made_) {
      icon_ = make_ ? make_() : QIcon();
      made_ = true;
    }
    return icon_;
  }

  std::function<QIcon()> make_;
  std::function<bool()> knownNull_;
  QIcon icon_;
  bool made_ = false;
  bool extended_ = false;
};

}  // namespace

QIcon ProjectIcon(const QString &name) {
  // One icon per name, shared by every menu and bar that shows it (a copy
  // that is changed gets its own engine).
  static QMutex mutex;
  static auto *icons = new QHash<QString, QIcon>;
  QMutexLocker lock(&mutex);
  auto it = icons->find(name);
  if (it == icons->end())
    it = icons->insert(name, QIcon(new DeferredIconEngine([name] { return DrawnProjectIcon(name); },
                                                          [name] { return !HasIcon(name); })));
  return it.value();
}

QIcon DeferredIcon(std::function<QIcon()> make) {
  return QIcon(new DeferredIconEngine(std::move(make), nullptr));
}

}  // namespace kx::qt
