// What Vantage's windows and dialogs share: texts from the program's strings,
// the tool-bar buttons, the placement kept in the settings, and a window that
// stays alive while work it started runs in a nested event loop.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStyle>
#include <string>

#include "kxqt/ImageList.h"

class QToolButton;
class QWidget;
class TRegistryIniFile;

// A program string (UTF-8) as the window shows it.
[[nodiscard]] inline QString Q(const std::string &text) {
  return QString::fromStdString(text);
}

// A flat tool-bar button with a hint, showing one 16x16 image of a list.
QToolButton *ToolButton(QWidget *parent, const QString &hint, const kx::qt::ImageList &images, int image);
// A flat tool-bar button with a hint and a standard icon of the style, or
// with a text.
QToolButton *ToolButton(QWidget *parent, const QString &hint, QStyle::StandardPixmap icon);
QToolButton *TextToolButton(QWidget *parent, const QString &hint, const QString &text);

// Where a window opens that was never placed: offset from its owner's
// client area below the owner's menu bar (from the screen's corner for a
// window without owner).
QPoint DefaultFormPosition(const QWidget &form, const QPoint &offset);
// The window's place and size as "Left", "Top", "Width" and "Height" of a
// settings section; what was never saved comes from defaults (the position
// through DefaultFormPosition), and a size read back is at least minimum.
// A saved position marks the window as placed by the user.
void ReadFormPlacement(QWidget &form, const TRegistryIniFile &ini, const std::string &section,
                       const QRect &defaults, const QSize &minimum = QSize(0, 0));
void WriteFormPlacement(const QWidget &form, const TRegistryIniFile &ini, const std::string &section);

// Keeps a window that deletes itself on close alive while work it started
// runs in a nested event loop: a close during the work hides the window, and
// the window goes when the outermost work ends. The window routes its
// closeEvent through Closing().
class TFormWorkLifetime {
 public:
  explicit TFormWorkLifetime(QWidget &form) : form_(form) {}

  // One piece of work in a nested loop; scopes nest.
  class TScope {
   public:
    explicit TScope(TFormWorkLifetime &lifetime);
    ~TScope();
    TScope(const TScope &) = delete;
    TScope &operator=(const TScope &) = delete;

   private:
    TFormWorkLifetime &lifetime_;
  };

  // Called from the window's closeEvent, before the base class's.
  void Closing();
  // The window was closed during the work and goes when it ends: the work
  // stops touching the window.
  [[nodiscard]] bool Closed() const { return freeAfterWork_; }
  [[nodiscard]] bool Working() const { return running_ > 0; }

 private:
  QWidget &form_;
  int running_ = 0;
  bool freeAfterWork_ = false;
};
