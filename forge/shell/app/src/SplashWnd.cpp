// Forge's start-up splash window.
#include "forgeshell/SplashWnd.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <future>
#include <optional>
#include <system_error>
#include <utility>

#include "kxui/Dpi.h"

namespace forge::shell {

namespace {

bool gEnabled = false;
QPointer<CSplashWnd> gSplash;

// The picture's size at 96 dots per inch; it is stretched to the screen's.
constexpr int kDesignWidth = 420;
constexpr int kDesignHeight = 240;

// The picture: an anvil with sparks flying from its face.
void DrawAnvil(QPainter &painter) {
  QPainterPath anvil;
  anvil.moveTo(34, 60);
  anvil.lineTo(106, 60);
  anvil.lineTo(106, 72);
  anvil.lineTo(90, 74);
  anvil.quadTo(82, 78, 82, 88);
  anvil.lineTo(82, 96);
  anvil.lineTo(98, 104);
  anvil.lineTo(98, 112);
  anvil.lineTo(38, 112);
  anvil.lineTo(38, 104);
  anvil.lineTo(54, 96);
  anvil.lineTo(54, 88);
  anvil.quadTo(54, 78, 46, 74);
  anvil.quadTo(30, 72, 16, 62);
  anvil.quadTo(26, 60, 34, 60);
  anvil.closeSubpath();
  QLinearGradient steel(0, 60, 0, 112);
  steel.setColorAt(0, QColor(0xb8, 0xbe, 0xc6));
  steel.setColorAt(0.25, QColor(0x6c, 0x72, 0x7a));
  steel.setColorAt(1, QColor(0x2a, 0x2c, 0x30));
  painter.setPen(QPen(QColor(0x14, 0x10, 0x0c), 1.5));
  painter.setBrush(steel);
  painter.drawPath(anvil);
  // The hot work piece on the face and its sparks.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xff, 0xb0, 0x40));
  painter.drawRoundedRect(QRectF(58, 55, 26, 5), 2, 2);
  const QPointF centre(71, 54);
  const struct {
    qreal dx, dy;
  } sparks[] = {{-26, -20}, {-14, -30}, {-2, -34}, {12, -28}, {24, -18}, {-32, -8}, {30, -6}};
  for (const auto &spark : sparks) {
    QLinearGradient trail(centre, centre + QPointF(spark.dx, spark.dy));
    trail.setColorAt(0, QColor(0xff, 0xe0, 0x90, 0xf0));
    trail.setColorAt(1, QColor(0xff, 0x80, 0x20, 0x00));
    painter.setPen(QPen(QBrush(trail), 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre + QPointF(spark.dx * 0.15, spark.dy * 0.15), centre + QPointF(spark.dx, spark.dy));
  }
  painter.setBrush(Qt::NoBrush);
}

// The splash picture in a window of that size, in the font given, its
// border that many screen pixels wide.
void PaintSplashPicture(QPainter &painter, const QSize &size, const QFont &font, int border) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // Drawn at its design size and stretched to the window's.
  painter.scale(static_cast<qreal>(size.width()) / kDesignWidth, static_cast<qreal>(size.height()) / kDesignHeight);
  const QRect design(0, 0, kDesignWidth, kDesignHeight);
  QLinearGradient background(0, 0, 0, kDesignHeight);
  background.setColorAt(0, QColor(0x5a, 0x2a, 0x12));
  background.setColorAt(1, QColor(0x22, 0x10, 0x08));
  painter.fillRect(design, background);
  // An ember glow behind the picture.
  QRadialGradient glow(QPointF(64, 76), 70);
  glow.setColorAt(0, QColor(0xf0, 0x8c, 0x30, 0x90));
  glow.setColorAt(1, QColor(0xf0, 0x8c, 0x30, 0x00));
  painter.fillRect(QRect(0, 0, 160, 160), glow);
  DrawAnvil(painter);

  QFont title = font;
  title.setPixelSize(32);
  title.setBold(true);
  painter.setFont(title);
  painter.setPen(Qt::white);
  painter.drawText(QRect(120, 44, kDesignWidth - 140, 44), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Korinex Forge"));
  QFont body = font;
  body.setPixelSize(13);
  painter.setFont(body);
  painter.setPen(QColor(0xf2, 0xd6, 0xb8));
  painter.drawText(QRect(120, 90, kDesignWidth - 140, 24), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("MIB module editor"));
  painter.setPen(QColor(0xe8, 0xa8, 0x6a));
  painter.drawLine(28, kDesignHeight - 60, kDesignWidth - 28, kDesignHeight - 60);
  painter.setPen(QColor(0xf2, 0xd6, 0xb8));
  painter.drawText(QRect(28, kDesignHeight - 48, kDesignWidth - 56, 24), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Version 10.0  Build 1010"));
  // The border in whole screen pixels, along the window's edges.
  painter.resetTransform();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(0xe8, 0xa8, 0x6a), border, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter.drawRect(QRectF(QRect(QPoint(0, 0), size)).adjusted(border / 2.0, border / 2.0, -border / 2.0, -border / 2.0));
}

// The start's picture drawn ahead on a thread, with what it was drawn for.
struct PreparedPicture {
  std::future<QImage> image;
  QSize size;
  qreal ratio = 1;
  QString fontKey;
};
std::optional<PreparedPicture> gPrepared;

// The picture drawn ahead, once, when it was drawn for this size, pixel
// ratio and font; it waits for the drawing.
std::optional<QImage> TakePreparedPicture(const QSize &size, qreal ratio, const QFont &font) {
  if (!gPrepared) return std::nullopt;
  PreparedPicture prepared = std::move(*gPrepared);
  gPrepared.reset();
  QImage image = prepared.image.get();
  if (prepared.size != size || prepared.ratio != ratio || prepared.fontKey != font.key() || image.isNull())
    return std::nullopt;
  return image;
}

}  // namespace

void CSplashWnd::EnableSplashScreen(bool enable) {
  gEnabled = enable;
}

bool CSplashWnd::IsSplashScreenEnabled() {
  return gEnabled;
}

CSplashWnd *CSplashWnd::Current() {
  return gSplash.data();
}

bool CSplashWnd::ShowSplashScreen(QWidget *mainWindow, std::function<void()> afterSplash) {
  if (!gEnabled || gSplash) return false;
  auto *splash = new CSplashWnd(mainWindow);
  gSplash = splash;
  splash->Start(std::move(afterSplash));
  // Shown before the event loop runs, a splash window has the events
  // processed that paint it (a repaint before its window is exposed would
  // be dropped, and one after would draw it a second time).
  splash->show();
  return true;
}

bool CSplashWnd::PreTranslateAppMessage(const QEvent *event) {
  if (!gSplash || event == nullptr) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
      gSplash->HideSplashWindow();
      return true;
    default:
      return false;
  }
}

CSplashWnd::CSplashWnd(QWidget *mainWindow)
    : QWidget(mainWindow, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      mainWindow_(mainWindow) {
  setObjectName(QStringLiteral("CSplashWnd"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setCursor(Qt::ArrowCursor);
  setFixedSize(kx::ui::ScaleByDpi(kDesignWidth), kx::ui::ScaleByDpi(kDesignHeight));
  const QScreen *screen = QGuiApplication::primaryScreen();
  const QRect area = mainWindow != nullptr && mainWindow->isVisible() ? mainWindow->frameGeometry()
                     : screen != nullptr                              ? screen->availableGeometry()
                                                                      : QRect(QPoint(0, 0), size());
  move(area.center() - rect().center());
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  timer_->setInterval(kShowMs);
  connect(timer_, &QTimer::timeout, this, [this] { HideSplashWindow(); });
}

CSplashWnd::~CSplashWnd() {
  qApp->removeEventFilter(this);
}

void CSplashWnd::Start(std::function<void()> afterSplash) {
  afterSplash_ = std::move(afterSplash);
  timer_->start();
  qApp->installEventFilter(this);
}

void CSplashWnd::HideSplashWindow() {
  if (gSplash != this) return;
  gSplash = nullptr;
  qApp->removeEventFilter(this);
  timer_->stop();
  hide();
  deleteLater();
  std::function<void()> afterSplash = std::move(afterSplash_);
  afterSplash_ = nullptr;
  QWidget *mainWindow = mainWindow_.data();
  // What the splash covered is drawn again.
  if (mainWindow != nullptr) mainWindow->update();
  if (!afterSplash) return;
  // The step may open modal windows: it runs once the key press or click
  // that closed the splash has been dropped, and only while the main window
  // it belongs to still exists.
  QObject *context = mainWindow != nullptr ? static_cast<QObject *>(mainWindow) : qApp;
  QTimer::singleShot(0, context, [context, afterSplash = std::move(afterSplash)] {
    RunWhenNothingWaits(context, afterSplash);
  });
}

void CSplashWnd::RunWhenNothingWaits(QObject *context, std::function<void()> step) {
  // A message that came while the splash showed (a file on the command line
  // that is not there) is answered first: the step's own windows would open
  // over it and hide it.
  auto *waiting = qobject_cast<QDialog *>(QApplication::activeModalWidget());
  if (waiting == nullptr) {
    step();
    return;
  }
  QObject::connect(
      waiting, &QDialog::finished, context,
      [context, step = std::move(step)] {
        QTimer::singleShot(0, context, [context, step] { RunWhenNothingWaits(context, step); });
      },
      Qt::SingleShotConnection);
}

bool CSplashWnd::eventFilter(QObject *watched, QEvent *event) {
  if (gSplash == this) {
    // Taken so that no shortcut runs: the key press that follows closes the
    // splash and goes no further.
    if (event->type() == QEvent::ShortcutOverride) {
      event->accept();
      return true;
    }
    if (PreTranslateAppMessage(event)) return true;
  }
  return QWidget::eventFilter(watched, event);
}

void CSplashWnd::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  if (picture_.isNull()) {
    if (std::optional<QImage> prepared = TakePreparedPicture(size(), devicePixelRatioF(), font()))
      picture_ = std::move(*prepared);
  }
  if (!picture_.isNull() && picture_.deviceIndependentSize() == QSizeF(size()) &&
      picture_.devicePixelRatio() == devicePixelRatioF()) {
    painter.drawImage(0, 0, picture_);
    return;
  }
  PaintSplashPicture(painter, size(), font(), kx::ui::ScaleByDpi(1));
}

void CSplashWnd::PrepareStartPicture() {
  const QSize size(kx::ui::ScaleByDpi(kDesignWidth), kx::ui::ScaleByDpi(kDesignHeight));
  const qreal ratio = qApp->devicePixelRatio();
  const QFont font = QApplication::font();
  const int border = kx::ui::ScaleByDpi(1);
  gPrepared.reset();
  PreparedPicture prepared{{}, size, ratio, font.key()};
  try {
    // The thread makes its font from the description, so that no font of
    // its own outlives it.
    prepared.image = std::async(std::launch::async, [size, ratio, description = font.toString(), border] {
      QFont font;
      font.fromString(description);
      QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_RGB32);
      image.setDevicePixelRatio(ratio);
      QPainter painter(&image);
      PaintSplashPicture(painter, size, font, border);
      painter.end();
      return image;
    });
  } catch (const std::system_error &) {
    return;  // the splash draws itself
  }
  gPrepared = std::move(prepared);
}

}  // namespace forge::shell
