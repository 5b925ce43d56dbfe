// The link label and opening addresses and files with the desktop.
#include "kxui/StaticLink.h"

#include <sys/stat.h>

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QUrl>

namespace kx::ui {
namespace {

// Opens web, mail and file targets through the desktop and provides the label that does so on a
// click. OpenWithShell sorts a target into an address or a local path and reports a number, where
// a value above 32 means success. CStaticLink turns that number into a visited colour or a beep.
// The opener and the beep can be replaced through function objects held in static storage; while
// those are empty, Qt's own services are used.
constexpr int kOpened = 42;
constexpr int kFileNotFound = 2;
constexpr int kAccessDenied = 5;
constexpr int kNoAssociation = 31;

std::function<void(UINT)> &BeepHandler() {
  static std::function<void(UINT)> handler;
  return handler;
}

std::function<bool(const QUrl &)> &Opener() {
  static std::function<bool(const QUrl &)> opener;
  return opener;
}

bool OpenUrl(const QUrl &url) {
  return Opener() ? Opener()(url) : QDesktopServices::openUrl(url);
}

// A program (anything executable that is not a folder) is never opened:
// the desktop might run it.
bool IsProgram(const QString &path) {
  struct stat st {};
  if (stat(QFile::encodeName(path).constData(), &st) != 0) return false;
  // One execute bit of the three is enough: mode 0744 counts as a program, 0644 does not. Folders
  // are let through because their execute bits only mean that they can be entered.
  return !S_ISDIR(st.st_mode) && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH));
}

int OpenLocalFile(const QString &path) {
  if (!QFileInfo::exists(path)) return kFileNotFound;
  if (IsProgram(path)) return kAccessDenied;
  return OpenUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())) ? kOpened : kNoAssociation;
}

}  // namespace

int OpenWithShell(const QString &target) {
  const QString text = target.trimmed();
  if (text.isEmpty()) return 0;
  const QUrl url(text, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  // A scheme is at least two letters: "C:" would be a drive.
  if (url.isValid() && scheme.size() > 1) {
    // File addresses take the same path as plain names, so the tests for existence and for
    // programs apply to them too.
    if (scheme == QLatin1String("file")) return OpenLocalFile(url.toLocalFile());
    // Other schemes are refused, because the desktop could hand them to any handler registered for
    // them.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
        scheme != QLatin1String("ftp") && scheme != QLatin1String("mailto"))
      return kAccessDenied;
    return OpenUrl(url) ? kOpened : kNoAssociation;
  }
  return OpenLocalFile(text);
}

// An empty function brings back QDesktopServices.
void SetDesktopOpener(std::function<bool(const QUrl &)> opener) {
  Opener() = std::move(opener);
}

void MessageBeep(UINT type) {
  if (BeepHandler())
    BeepHandler()(type);
  else
    QApplication::beep();
}

void SetMessageBeepHandler(std::function<void(UINT)> handler) {
  BeepHandler() = std::move(handler);
}

CStaticLinkActionInterface::~CStaticLinkActionInterface() = default;

CStaticLink::CStaticLink(QWidget *parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setCursor(Qt::PointingHandCursor);
  ApplyLook();
}

CStaticLink::~CStaticLink() = default;

void CStaticLink::ApplyLook() {
  QFont underlined = font();
  // setFont raises another font change, which comes back through changeEvent; setting the
  // underline only when it is absent ends that circle.
  if (!underlined.underline()) {
    underlined.setUnderline(true);
    setFont(underlined);
  }
  QPalette palette = this->palette();
  palette.setColor(QPalette::WindowText, kx::qt::ColorFromRef(color_));
  setPalette(palette);
}

// An action, when set, replaces opening altogether. Otherwise an empty target takes the label's
// text on the first click and keeps it, so a later change of text does not change where the link
// leads.
void CStaticLink::OnClick() {
  if (action_) {
    action_->DoAction();
    return;
  }
  if (target_.isEmpty()) target_ = text();
  if (target_.isEmpty()) return;
  if (OpenWithShell(target_) <= 32) {
    MessageBeep(0);
    return;
  }
  color_ = kVisitedColor;
  ApplyLook();
  update();
}

void CStaticLink::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) {
    OnClick();
    event->accept();
    return;
  }
  QLabel::mousePressEvent(event);
}

void CStaticLink::changeEvent(QEvent *event) {
  QLabel::changeEvent(event);
  // A font given later is underlined too.
  if (event->type() == QEvent::FontChange && !font().underline()) ApplyLook();
}

}  // namespace kx::ui
