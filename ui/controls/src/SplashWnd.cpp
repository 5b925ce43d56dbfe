// The start-up splash window.
#include "kxui/SplashWnd.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "kxqt/IconSet.h"

namespace kx::ui {

namespace {

// Shows at most one splash window at a time and takes it down on a timeout, a key press or a mouse
// press. The state lives in file-wide variables: the enable flag, the picture's size and painter,
// a guarded pointer to the current window and a callback for its end. Enabling and setting the
// picture have to come before showing, because the constructor reads the size once. All the ways
// out run through HideSplashScreen, which clears the pointer before anything else can react.
bool gEnabled = false;
QPointer<CSplashWnd> gSplash;
std::function<void()> gOnHidden;

QSize gSize(420, 240);
CSplashWnd::Painter gPaint;

}  // namespace

void CSplashWnd::EnableSplashScreen(bool enable) {
  gEnabled = enable;
}

void CSplashWnd::SetPicture(QSize size, Painter paint) {
  gSize = size;
  gPaint = std::move(paint);
}

CSplashWnd *CSplashWnd::Current() {
  return gSplash.data();
}

void CSplashWnd::SetOnHidden(std::function<void()> onHidden) {
  gOnHidden = std::move(onHidden);
}

void CSplashWnd::ShowSplashScreen(QWidget *parent) {
  if (!gEnabled || gSplash) return;
  gSplash = new CSplashWnd(parent);
  gSplash->show();
  // Paints at once, without waiting for the event loop, which may not run for a while during
  // start-up.
  gSplash->repaint();
}

namespace {

// Waits on its window for the window's first paint, then shows the splash
// over it from the event loop and goes.
class SplashAfterPaint : public QObject {
 public:
  explicit SplashAfterPaint(QWidget *window) : QObject(window), window_(window) {
    window->installEventFilter(this);
  }

  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == window_ && event->type() == QEvent::Paint && !done_) {
      // deleteLater leaves this object alive until the event loop runs, so done_ keeps a further
      // paint from queuing a second splash.
      done_ = true;
      // The window is the timer's context object: if it is destroyed first, the call is dropped
      // and the captured pointer is not used.
      window_->removeEventFilter(this);
      // After the paint under way and what it queued.
      QTimer::singleShot(0, window_, [window = window_] { CSplashWnd::ShowSplashScreen(window); });
      deleteLater();
    }
    return false;
  }

 private:
  QWidget *window_;
  bool done_ = false;
};

}  // namespace

void CSplashWnd::ShowSplashScreenAfterFirstPaint(QWidget *parent) {
  // ShowSplashScreen tests the flag and the pointer again when the timer fires, since both can
  // change before the first paint.
  if (!gEnabled || gSplash || !parent) return;
  new SplashAfterPaint(parent);
}

void CSplashWnd::HideSplashScreen() {
  if (!gSplash) return;
  CSplashWnd *splash = gSplash.data();
  // Cleared before hide and repaint, so that a nested call returns at the top and the event filter
  // of the dying window lets input through.
  gSplash = nullptr;
  QWidget *owner = splash->parentWidget();
  splash->hide();
  // The call may come from the splash's own event filter or timer, so the object has to outlive
  // this function.
  splash->deleteLater();
  if (owner) owner->repaint();
  // The callback is moved out and the global emptied before the call, so it runs once and may
  // itself set a new one.
  if (std::function<void()> onHidden = std::move(gOnHidden)) {
    gOnHidden = nullptr;
    onHidden();
  }
}

CSplashWnd::CSplashWnd(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("CSplashWnd"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  setCursor(Qt::ArrowCursor);
  setFixedSize(gSize);
  const QRect area = parent && parent->isVisible() ? parent->frameGeometry()
                     : QGuiApplication::primaryScreen()
                         ? QGuiApplication::primaryScreen()->availableGeometry()
                         : QRect(QPoint(0, 0), gSize);
  // For a screen area of 1920 by 1080 at the origin and a 420 by 240 splash, the centres are (959,
  // 539) and (209, 119), so the window goes to (750, 420).
  move(area.center() - rect().center());
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, [] { HideSplashScreen(); });
  timer_->start(kShowMs);
  // Installed on the application, so that input to any of its windows ends the splash, not just
  // input to the splash itself.
  qApp->installEventFilter(this);
}

CSplashWnd::~CSplashWnd() {
  qApp->removeEventFilter(this);
}

bool CSplashWnd::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
    case QEvent::ShortcutOverride:
      // Taken so that no shortcut runs; the key press that follows closes the splash.
      if (gSplash == this) {
        event->accept();
        return true;
      }
      break;
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
      if (gSplash == this) {
        HideSplashScreen();
        // The press is swallowed: it closes the splash and does not also act on the window it was
        // aimed at.
        return true;
      }
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

// The offsets are fixed and count from the painter's origin, while the area's width and height set
// the text widths and the version line: at 420 by 240 the title is 280 wide and the version starts
// at y 192.
void PaintSplashPicture(QPainter &painter, const QRect &area, const SplashLook &look) {
  const QFont base = painter.font();
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient background(0, 0, 0, area.height());
  background.setColorAt(0, look.top);
  background.setColorAt(1, look.bottom);
  painter.fillRect(area, background);
  painter.setPen(look.frame);
  painter.drawRect(area.adjusted(0, 0, -1, -1));
  // Drawn to the picture's size: the icon set may hold only smaller sizes.
  painter.drawPixmap(QRect(28, 40, 72, 72), kx::qt::ProjectIcon(look.icon).pixmap(QSize(72, 72)));
  painter.setPen(Qt::white);
  QFont title = base;
  title.setPointSize(24);
  title.setBold(true);
  painter.setFont(title);
  painter.drawText(QRect(120, 44, area.width() - 140, 44), Qt::AlignLeft | Qt::AlignVCenter, look.title);
  QFont body = base;
  body.setPointSize(10);
  painter.setFont(body);
  painter.setPen(look.text);
  painter.drawText(QRect(120, 90, area.width() - 140, 24), Qt::AlignLeft | Qt::AlignVCenter, look.subtitle);
  painter.drawText(QRect(28, area.height() - 48, area.width() - 56, 24), Qt::AlignLeft | Qt::AlignVCenter,
                   look.version);
}

void CSplashWnd::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  if (gPaint) gPaint(painter, rect());
}

}  // namespace kx::ui
