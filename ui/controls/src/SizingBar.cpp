// The sizing control bar: its three sizes, their profile section, the
// frame-wide load and save, and the sizes fed to the frame's dock layout.
#include "kxui/SizingBar.h"

#include <QApplication>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "kxdocview/Application.h"
#include "kxdocview/MdiFrame.h"

namespace kx::ui {
namespace {

std::vector<CKXSCBar *> &Bars() {
  static std::vector<CKXSCBar *> bars;
  return bars;
}

kx::docview::Profile *AppProfile() {
  auto *app = kx::docview::Application::Instance();
  return app ? &app->GetProfile() : nullptr;
}

// Longest section name, as the profile's section buffer holds it.
constexpr int kMaxSection = 255;

}  // namespace

CKXSCBar::CKXSCBar(QWidget *parent) : kx::docview::ControlBar(QString(), 0, parent) {}

CKXSCBar::~CKXSCBar() {
  std::erase(Bars(), this);
}

const std::vector<CKXSCBar *> &CKXSCBar::AllBars() {
  return Bars();
}

BOOL CKXSCBar::Create(const QString &title, kx::docview::MdiFrame *frame, QSize defaultSize, BOOL hasGripper,
                      int id, Qt::DockWidgetArea area) {
  if (!frame) return FALSE;
  setWindowTitle(title);
  SetBarId(id);
  horz_ = vert_ = float_ = defaultSize;
  SetGripper(hasGripper != 0);
  setMinimumSize(minimum_);
  setParent(frame);
  frame->AddControlBar(this, area);
  if (std::find(Bars().begin(), Bars().end(), this) == Bars().end()) Bars().push_back(this);
  ApplySize();
  return TRUE;
}

QString CKXSCBar::StateSection(const QString &profileName) const {
  return QStringLiteral("%1-SCBar-%2").arg(profileName).arg(BarId()).left(kMaxSection);
}

QSize CKXSCBar::Raised(QSize size) const {
  // No bar is longer than the layout's own longest length: a size beyond it
  // (from a damaged profile) would have the row's length handed out pixel by
  // pixel over billions of steps, and the sum of two such lengths overflows.
  constexpr int kLongest = 32767;
  return size.expandedTo(minimum_).boundedTo(QSize(kLongest, kLongest));
}

void CKXSCBar::LoadState(const QString &profileName) {
  kx::docview::Profile *profile = AppProfile();
  if (!profile) return;
  const QString section = StateSection(profileName);
  auto read = [&](const char *key, int current) {
    return profile->GetInt(section, QLatin1String(key), current);
  };
  horz_ = Raised(QSize(read("sizeHorzCX", horz_.width()), read("sizeHorzCY", horz_.height())));
  vert_ = Raised(QSize(read("sizeVertCX", vert_.width()), read("sizeVertCY", vert_.height())));
  float_ = Raised(QSize(read("sizeFloatCX", float_.width()), read("sizeFloatCY", float_.height())));
}

void CKXSCBar::SaveState(const QString &profileName) {
  kx::docview::Profile *profile = AppProfile();
  if (!profile) return;
  const QString section = StateSection(profileName);
  auto write = [&](const char *key, int value) {
    (void)profile->WriteInt(section, QLatin1String(key), value);
  };
  write("sizeHorzCX", horz_.width());
  write("sizeHorzCY", horz_.height());
  write("sizeVertCX", vert_.width());
  write("sizeVertCY", vert_.height());
  write("sizeFloatCX", float_.width());
  write("sizeFloatCY", float_.height());
}

BOOL CKXSCBar::ValidateSavedLayout(kx::docview::MdiFrame *frame, const QString &profileName) {
  std::vector<int> ids;
  if (!frame || !frame->SavedBarIds(profileName, &ids) || ids.empty()) return FALSE;
  for (int id : ids) {
    const int bar = id & 0xFFFF;
    if (bar != 0 && !frame->GetControlBar(bar)) return FALSE;
  }
  return TRUE;
}

BOOL CKXSCBar::GlobalLoadState(kx::docview::MdiFrame *frame, const QString &profileName) {
  if (!ValidateSavedLayout(frame, profileName)) return FALSE;
  for (CKXSCBar *bar : Bars())
    if (bar->GetFrame() == frame) bar->LoadState(profileName);
  (void)frame->LoadBarState(profileName);
  for (CKXSCBar *bar : Bars())
    if (bar->GetFrame() == frame) bar->ApplySize();
  return TRUE;
}

void CKXSCBar::GlobalSaveState(kx::docview::MdiFrame *frame, const QString &profileName) {
  if (!frame) return;
  frame->SaveBarState(profileName);
  for (CKXSCBar *bar : Bars())
    if (bar->GetFrame() == frame) bar->SaveState(profileName);
}

void CKXSCBar::Serialize(QDataStream &archive, bool storing) {
  if (storing) {
    for (int v :
         {horz_.width(), horz_.height(), vert_.width(), vert_.height(), float_.width(), float_.height()})
      archive << static_cast<qint32>(v);
    return;
  }
  QSize *sizes[] = {&horz_, &vert_, &float_};
  for (QSize *size : sizes) {
    qint32 cx = 0, cy = 0;
    archive >> cx;
    if (archive.status() != QDataStream::Ok) return;  // the values read so far stay
    size->setWidth(Raised(QSize(cx, size->height())).width());
    archive >> cy;
    if (archive.status() != QDataStream::Ok) return;
    size->setHeight(Raised(QSize(size->width(), cy)).height());
  }
}

void CKXSCBar::SetSizes(QSize horz, QSize vert, QSize floating) {
  horz_ = Raised(horz);
  vert_ = Raised(vert);
  float_ = Raised(floating);
  ApplySize();
}

void CKXSCBar::ApplySize() {
  kx::docview::MdiFrame *frame = GetFrame();
  if (!frame) return;
  applying_ = true;
  if (IsDockedHorizontally())
    frame->resizeDocks({this}, {horz_.height()}, Qt::Vertical);
  else if (IsDockedVertically())
    frame->resizeDocks({this}, {vert_.width()}, Qt::Horizontal);
  else if (isFloating()) {
    resize(float_);
    KeepOnScreen();
  }
  applying_ = false;
}

void CKXSCBar::OnDockChanged() {
  kx::docview::ControlBar::OnDockChanged();
  if (isFloating() && (QGuiApplication::mouseButtons() & Qt::LeftButton)) {
    if (!dragging_) {
      dragging_ = true;
      qApp->installEventFilter(this);
    }
    return;
  }
  if (!dragging_) ApplySize();
}

bool CKXSCBar::eventFilter(QObject *watched, QEvent *event) {
  // Qt ends the drag on the same release: the bar is sized once it has.
  if (dragging_ && event->type() == QEvent::MouseButtonRelease &&
      !(QGuiApplication::mouseButtons() & Qt::LeftButton))
    QTimer::singleShot(0, this, [this] { EndDrag(); });
  return kx::docview::ControlBar::eventFilter(watched, event);
}

void CKXSCBar::EndDrag() {
  if (!dragging_) return;
  dragging_ = false;
  qApp->removeEventFilter(this);
  ApplySize();
}

void CKXSCBar::KeepOnScreen() {
  const QScreen *shown = screen();
  if (!shown) return;
  const QRect area = shown->availableGeometry();
  // A size saved on a larger screen (or a damaged profile value) would
  // bury the frame and put the bar's edges out of reach: it is shown at
  // most as large as the screen, and its own size stays as it was.
  const QSize decoration = frameGeometry().size() - size();
  const QSize fitted = size().boundedTo(area.size() - decoration).expandedTo(minimum_);
  if (fitted != size()) resize(fitted);
  const QRect frame = frameGeometry();
  const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
  const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
  if (x != frame.left() || y != frame.top()) move(x, y);
}

void CKXSCBar::resizeEvent(QResizeEvent *event) {
  kx::docview::ControlBar::resizeEvent(event);
  if (applying_ || dragging_ || !isVisible()) return;
  // The user's sizes become the bar's own for its present state.
  const QSize size = Raised(event->size());
  if (IsDockedHorizontally())
    horz_ = size;
  else if (IsDockedVertically())
    vert_ = size;
  else if (isFloating())
    float_ = size;
}

}  // namespace kx::ui
