/*
 * Shows a startup window with a status line and takes it down once loading permits. The
 * namespace-level pointer holds the one live window: CreateSplash sets it, the status functions do
 * nothing while it is null, and the window's own timer clears it. SplashAllowHide hides the window
 * at once, but the object and the pointer last until a later timer tick.
 */
#include "main/Splash.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include "common/RegistryIniFile.h"
#include "kxqt/Colors.h"

namespace {
TFormSplash *splash = nullptr;
int pauseMs = 200;
}  // namespace

TFormSplash::TFormSplash()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("FormSplash"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  setFixedSize(520, 349);
  setCursor(Qt::BusyCursor);
  LabelOperation = new QLabel(QStringLiteral("Loading application..."), this);
  QFont font = kx::qt::SystemFont(kx::qt::SystemFontKind::Message);
  font.setPointSizeF(font.pointSizeF() * 5 / 4);
  LabelOperation->setFont(font);
  LabelOperation->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  // The label's bottom edge is pinned at y = 228, so a 20-pixel-high label starts at 208.
  LabelOperation->setGeometry(29, 228 - LabelOperation->sizeHint().height(), 460,
                              LabelOperation->sizeHint().height());
  if (QScreen *screen = QGuiApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
  TimerSplash = new QTimer(this);
  TimerSplash->setInterval(100);
  connect(TimerSplash, &QTimer::timeout, this, [this] { TimerSplashTimer(); });
  TimerSplash->start();
}

TFormSplash::~TFormSplash() {
  // Deletion is deferred, so a newer splash may already be registered; the comparison keeps its
  // pointer intact.
  if (splash == this) splash = nullptr;
}

void TFormSplash::paintEvent(QPaintEvent *) {
  QPainter p(this);
  QLinearGradient g(0, 0, width(), height());
  g.setColorAt(0, QColor(0x10, 0x30, 0x60));
  g.setColorAt(1, QColor(0x20, 0x70, 0xB0));
  p.fillRect(rect(), g);
  p.setPen(Qt::white);
  QFont title = font();
  title.setPointSize(26);
  title.setBold(true);
  p.setFont(title);
  p.drawText(QRect(29, 90, width() - 58, 60), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Korinex Vantage"));
  QFont sub = font();
  sub.setPointSize(11);
  p.setFont(sub);
  p.drawText(QRect(31, 150, width() - 58, 24), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("SNMP manager"));
}

void TFormSplash::TimerSplashTimer() {
  // The counter advances once per 100 ms tick, so the minimum time is counted in ticks, not
  // milliseconds.
  if (bCanHide && nSyncCounter > nSplashMinTime) {
    TimerSplash->stop();
    hide();
    splash = nullptr;
    // Runs inside the slot of a child timer, so the object must outlive this call; the event loop
    // deletes it afterwards.
    deleteLater();
  }
  ++nSyncCounter;
}

TFormSplash *Splash() {
  return splash;
}

void CreateSplash() {
  if (splash) return;
  splash = new TFormSplash();
  splash->show();
  // Paints immediately, without waiting for the event loop to deliver a paint event.
  splash->repaint();
}

void SplashSetStatus(const std::string &text) {
  if (!splash) return;
  splash->LabelOperation->setText(QString::fromStdString(text));
  splash->LabelOperation->adjustSize();
  splash->LabelOperation->move(29, 228 - splash->LabelOperation->height());
  splash->LabelOperation->repaint();
}

void SplashSetStatusAndPause(const std::string &text) {
  if (!splash) return;
  SplashSetStatus(text);
  // Blocks the calling thread, so its timers don't tick meanwhile; an empty text clears the line
  // without a pause.
  if (!text.empty() && pauseMs > 0) QThread::msleep(static_cast<unsigned long>(pauseMs));
}

bool IsSplashShown() {
  return splash != nullptr;
}

void SplashAllowHide() {
  if (!splash) return;
  splash->bCanHide = true;
  splash->hide();
}

void SetSplashPauseForTesting(int milliseconds) {
  pauseMs = milliseconds;
}

bool ReadRegIniSplashOnStartup() {
  return TRegistryIniFile::VantageSettings().ReadInteger("Preferences\\Vantage", "Splash on startup", 1) != 0;
}
