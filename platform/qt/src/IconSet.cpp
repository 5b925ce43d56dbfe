// The project's icons, drawn from the SVG files in the library's resources.
#include "kxqt/IconSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QMutex>
#include <QPainter>
#include <QResource>
#include <QSet>
#include <QSvgRenderer>
#include <QThread>
#include <algorithm>
#include <condition_variable>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>

namespace kx::qt {
namespace {

const QString kFolder = QStringLiteral(":/kxqt/icons/");

QString PathOf(const QString &name) {
  return kFolder + name + QStringLiteral(".svg");
}

// Renderers are made once per name, on whichever thread asks first, and
// kept for the life of the process.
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
    } else if (QCoreApplication *app = QCoreApplication::instance();
               app && QThread::currentThread() != app->thread()) {
      // Made by the prefetch's thread: it belongs to the application's.
      renderer->moveToThread(app->thread());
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

namespace {

// Whether every part of the name is one of the set's files, without reading
// them: the drawings are all valid (the icon set's tests draw each one), so
// this is HasIcon's answer for them. The names are listed once: a window's
// start asks for every icon it holds, and each look-up in the resources
// costs more than the whole list's.
bool IconFilesExist(const QString &name) {
  // The folder's entries as the resource system holds them (a directory
  // listing would stat and sort each).
  struct Folder : QResource {
    using QResource::children;
    using QResource::QResource;
  };
  static const QSet<QString> files = [] {
    QSet<QString> names;
    const QString suffix = QStringLiteral(".svg");
    for (const QString &file : Folder(kFolder).children())
      if (file.endsWith(suffix)) names.insert(file.chopped(suffix.size()));
    return names;
  }();
  if (name.isEmpty()) return false;
  for (const QString &part : name.split('+'))
    if (!files.contains(part)) return false;
  return true;
}

}  // namespace

bool HasIcon(const QString &name) {
  for (const QString &part : name.split('+'))
    if (!Renderer(part)) return false;
  return !name.isEmpty();
}

namespace {

// Drawing with the renderers, which the prefetch's thread shares.
QMutex gDrawMutex;

// The icons drawn so far, by name and size, kept for the life of the
// process: the drawings never change, and a program's image lists draw the
// same few many times over (Vantage's start draws some 800 icons of 140
// names and sizes). Kept while they take at most 4 MB together; beyond that
// an icon is drawn each time it is asked for. Under gDrawMutex.
constexpr qsizetype kDrawnIconsBytes = qsizetype{4} << 20;
QHash<QPair<QString, int>, QImage> gDrawnIcons;
qsizetype gDrawnIconsBytes = 0;

QImage DrawIcon(const QString &name, int size) {
  QMutexLocker drawing(&gDrawMutex);
  if (size <= 0) return {};
  const QPair<QString, int> key(name, size);
  if (auto kept = gDrawnIcons.constFind(key); kept != gDrawnIcons.constEnd()) return kept.value();
  if (!HasIcon(name)) return {};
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
  QImage drawn = image.convertToFormat(QImage::Format_ARGB32);
  if (gDrawnIconsBytes + drawn.sizeInBytes() <= kDrawnIconsBytes) {
    gDrawnIcons.insert(key, drawn);
    gDrawnIconsBytes += drawn.sizeInBytes();
  }
  return drawn;
}

// The icons a prefetch draws: those still to come (pending) and those drawn
// and not yet handed over.
struct IconPrefetch {
  std::mutex mutex;
  std::condition_variable drawn;
  int size = 0;
  QStringList pending;
  QHash<QString, QImage> images;
  std::thread thread;
  ~IconPrefetch() {
    if (thread.joinable()) thread.join();
  }
};

IconPrefetch &Prefetch() {
  static IconPrefetch prefetch;
  return prefetch;
}

}  // namespace

void PrefetchIcons(const QStringList &names, int size) {
  IconPrefetch &prefetch = Prefetch();
  std::lock_guard<std::mutex> lock(prefetch.mutex);
  if (!prefetch.pending.isEmpty() || size <= 0) return;
  if (prefetch.thread.joinable()) prefetch.thread.join();
  prefetch.size = size;
  prefetch.images.clear();
  for (const QString &name : names)
    if (!name.isEmpty() && !prefetch.pending.contains(name)) prefetch.pending << name;
  if (prefetch.pending.isEmpty()) return;
  try {
    prefetch.thread = std::thread([&prefetch] {
      std::unique_lock<std::mutex> hold(prefetch.mutex);
      while (!prefetch.pending.isEmpty()) {
        const QString name = prefetch.pending.front();
        const int side = prefetch.size;
        hold.unlock();
        QImage image = DrawIcon(name, side);
        hold.lock();
        prefetch.pending.removeFirst();
        prefetch.images.insert(name, std::move(image));
        prefetch.drawn.notify_all();
      }
    });
  } catch (...) {
    prefetch.pending.clear();
  }
}

QImage RenderIcon(const QString &name, int size) {
  IconPrefetch &prefetch = Prefetch();
  {
    std::unique_lock<std::mutex> lock(prefetch.mutex);
    if (size == prefetch.size && (prefetch.pending.contains(name) || prefetch.images.contains(name))) {
      // Drawn or being drawn by the prefetch: waited for and handed over once.
      prefetch.drawn.wait(lock, [&] { return !prefetch.pending.contains(name); });
      auto it = prefetch.images.find(name);
      if (it != prefetch.images.end()) {
        QImage image = std::move(it.value());
        prefetch.images.erase(it);
        return image;
      }
    }
  }
  return DrawIcon(name, size);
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

constexpr int kProjectIconSizes[] = {16, 20, 24, 32};

// The icon of every size, drawn at once.
QIcon DrawnProjectIcon(const QString &name) {
  QIcon icon;
  for (int size : kProjectIconSizes) {
    QImage image = RenderIcon(name, size);
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

// An icon made when it is first painted or measured: the icons of menus,
// bars and panes that a window builds at its start but does not show yet
// cost nothing, and those it shows are made once. What it gives is what the
// made icon gives. knownNull, when given, says whether the icon will be null
// without making it. drawOne, when given, draws the image of one of the
// project icon sizes: an image asked for at exactly such a size (a menu's
// 16, a tool bar's 24) is then taken from an icon of that one drawing, which
// gives the same pixels in every mode and state as the icon of all sizes,
// whose nearest size is that drawing too; any other size makes the icon of
// all sizes.
class DeferredIconEngine : public QIconEngine {
 public:
  DeferredIconEngine(std::function<QIcon()> make, std::function<bool()> knownNull,
                     std::function<QImage(int)> drawOne = nullptr)
      : make_(std::move(make)), knownNull_(std::move(knownNull)), drawOne_(std::move(drawOne)) {}

  void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override {
    const QPaintDevice *device = painter->device();
    const qreal ratio = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
    if (QIcon *one = OneSize(rect.size() * ratio))
      one->paint(painter, rect, Qt::AlignCenter, mode, state);
    else
      Made().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
    if (QIcon *one = OneSize(size)) return one->pixmap(size, 1.0, mode, state);
    return Made().pixmap(size, 1.0, mode, state);
  }
  QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
    // The size of the image the icon gives for that size (the nearest
    // size it has, scaled down to fit).
    return pixmap(size, mode, state).size();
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

  // The icon of the one drawing of that size, when the size is one of the
  // drawn sizes and nothing was added to the icon.
  QIcon *OneSize(const QSize &size) {
    if (!drawOne_ || extended_ || size.width() != size.height()) return nullptr;
    const int side = size.width();
    if (std::find(std::begin(kProjectIconSizes), std::end(kProjectIconSizes), side) ==
        std::end(kProjectIconSizes))
      return nullptr;
    auto it = oneSize_.find(side);
    if (it == oneSize_.end()) {
      QIcon one;
      const QImage image = drawOne_(side);
      if (!image.isNull()) one.addPixmap(QPixmap::fromImage(image));
      it = oneSize_.insert(side, one);
    }
    return &it.value();
  }

  std::function<QIcon()> make_;
  std::function<bool()> knownNull_;
  std::function<QImage(int)> drawOne_;
  QIcon icon_;
  QHash<int, QIcon> oneSize_;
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
    it = icons->insert(name,
                       QIcon(new DeferredIconEngine([name] { return DrawnProjectIcon(name); },
                                                    // Known without reading the drawing, which
                                                    // the first paint (or a prefetch) reads.
                                                    [name] { return !IconFilesExist(name); },
                                                    [name](int size) { return RenderIcon(name, size); })));
  return it.value();
}

QIcon DeferredIcon(std::function<QIcon()> make) {
  return QIcon(new DeferredIconEngine(std::move(make), nullptr));
}

}  // namespace kx::qt
