// Start-up work done beside the main thread (see StartupWarmUps.h).
#include "forgeshell/StartupWarmUps.h"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QStyle>
#include <future>
#include <mutex>

#include "forgecommon/ShellImages.h"
#include "kxqt/StyleIcons.h"
#include "kxqt/Colors.h"
#include "kxqt/IconSet.h"

namespace forge::shell {

using kx::qt::EndStandardIconReadAhead;
using kx::qt::StandardIconsReadWhenPainted;

namespace {

std::mutex gWarmUpIconThemeMutex;
std::shared_future<void> gWarmUpIconThemeDone;
// The Components palette's images as one strip, drawn at the given size.
std::future<QImage> gWarmUpComponentStrip;
int gWarmUpComponentStripSize = 0;

// What a look-up of the icon theme reads once: the theme's index and its
// directories' caches. A name no theme has leaves no icon that the program
// uses in the loader's cache.
void WarmUpIconTheme() {
  (void)QIcon::fromTheme(QStringLiteral("x-korinex-forge-start-up")).isNull();
}

// The drawings of the Components palette's images, which the palette draws
// as it is made: the icon set reads each once, for every thread.
void WarmUpComponentDrawings() {
  for (const QString &name : ComponentGlyphNames())
    if (!name.isEmpty()) (void)kx::qt::HasIcon(name);
}

// An image read by its content asks every image format plugin whether it
// knows it, loading them all (the plugin loader is shared and locked); a
// PNG, which is built in, is none of theirs.
void WarmUpImagePlugins() {
  QByteArray png;
  {
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    QImage pixel(1, 1, QImage::Format_ARGB32);
    pixel.fill(Qt::transparent);
    (void)pixel.save(&out, "PNG");
  }
  QBuffer in(&png);
  in.open(QIODevice::ReadOnly);
  QImageReader reader(&in);
  (void)reader.format();
}

}  // namespace

IconWarmUp::IconWarmUp() {
  {
    // The tool bar's icon engine is registered as a static plugin before the
    // thread starts: Qt's list of static plugins, which every plugin loader
    // of the thread reads, is not locked.
    const StandardIconsReadWhenPainted registeredFirst;
  }
  std::promise<void> themeDone;
  std::promise<QImage> strip;
  // The palette's image size is the style's, asked here on the GUI thread.
  const int stripSize = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
  {
    const std::lock_guard<std::mutex> lock(gWarmUpIconThemeMutex);
    gWarmUpIconThemeDone = themeDone.get_future().share();
    gWarmUpComponentStrip = strip.get_future();
    gWarmUpComponentStripSize = stripSize;
  }
  thread_ = std::thread([themeDone = std::move(themeDone), strip = std::move(strip), stripSize]() mutable {
    WarmUpIconTheme();
    themeDone.set_value();
    // The node preview's fixed font: the system's fixed font and, when that
    // is not of one width, the family found in its place.
    (void)kx::qt::SystemFont(kx::qt::SystemFontKind::Fixed);
    WarmUpComponentDrawings();
    strip.set_value(kx::qt::RenderIconStrip(ComponentGlyphNames(), stripSize));
    WarmUpImagePlugins();
  });
}

IconWarmUp::~IconWarmUp() {
  AwaitIconTheme();
  (void)TakeComponentStrip(0);
  EndStandardIconReadAhead();
  thread_.join();
}

void AwaitIconTheme() {
  std::shared_future<void> done;
  {
    const std::lock_guard<std::mutex> lock(gWarmUpIconThemeMutex);
    done = std::move(gWarmUpIconThemeDone);
    gWarmUpIconThemeDone = {};
  }
  if (done.valid()) done.wait();
}

std::optional<QImage> TakeComponentStrip(int size) {
  std::future<QImage> strip;
  int stripSize = 0;
  {
    const std::lock_guard<std::mutex> lock(gWarmUpIconThemeMutex);
    strip = std::move(gWarmUpComponentStrip);
    stripSize = gWarmUpComponentStripSize;
    gWarmUpComponentStrip = {};
  }
  if (!strip.valid()) return std::nullopt;
  QImage image = strip.get();
  if (stripSize != size || image.isNull()) return std::nullopt;
  return image;
}

}  // namespace forge::shell
