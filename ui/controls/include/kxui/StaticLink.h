// A text label that acts as a hyperlink: underlined, blue until it was
// opened once and purple after, a pointing-hand cursor, and a click that
// opens its target (a web address or a local file) or runs an action of
// its owner. A target that cannot be opened beeps.
#pragma once

#include <QLabel>
#include <QString>
#include <QUrl>
#include <functional>

#include "kxqt/Colors.h"
#include "kxui/Export.h"
#include "platform/types.h"

namespace kx::ui {

// Opens a web address (http, https, ftp, mailto) or an existing local file
// or folder with the desktop's viewer, never running a program: more than
// 32 on success, 0 for an empty text, 2 for a missing file, 5 for something
// that is a program or of another scheme, 31 when the desktop opened nothing.
KXUI_API int OpenWithShell(const QString &target);

// How the desktop is asked to open an address (QDesktopServices::openUrl
// unless replaced, as tests do): true when it opened it.
KXUI_API void SetDesktopOpener(std::function<bool(const QUrl &url)> opener);

// The default sound; tests and programs may replace what it does.
KXUI_API void MessageBeep(UINT type = 0);
KXUI_API void SetMessageBeepHandler(std::function<void(UINT type)> handler);

class KXUI_API CStaticLinkActionInterface {
 public:
  virtual ~CStaticLinkActionInterface();
  // Runs the owner's action for a click.
  virtual void DoAction() = 0;
};

class KXUI_API CStaticLink : public QLabel {
 public:
  static constexpr COLORREF kUnvisitedColor = kx::qt::MakeColorRef(0, 0, 255);
  static constexpr COLORREF kVisitedColor = kx::qt::MakeColorRef(128, 0, 128);

  explicit CStaticLink(QWidget *parent = nullptr);
  ~CStaticLink() override;

  void SetTarget(const QString &target) { target_ = target; }
  const QString &Target() const { return target_; }
  COLORREF Color() const { return color_; }
  // A click runs the action instead of opening the target (not owned).
  void SetAction(CStaticLinkActionInterface *action) { action_ = action; }

  // What a click does.
  void OnClick();

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void changeEvent(QEvent *event) override;

 private:
  void ApplyLook();

  QString target_;
  COLORREF color_ = kUnvisitedColor;
  CStaticLinkActionInterface *action_ = nullptr;
};

}  // namespace kx::ui
