// The About dialogs: the ordinary one (also the start-up welcome) and the
// borderless picture dialog that Ctrl brings up.
#pragma once

#include <QDialog>
#include <functional>

#include "appdialogs/AboutIdentity.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class TPreferencesDlg;

using TLinkOpener = std::function<void(const QString &url)>;
// QDesktopServices, for links the user clicked.
TLinkOpener DesktopLinkOpener();

class TFormAboutDialogEx2 : public QDialog {
 public:
  TFormAboutDialogEx2(QWidget *owner, const TAboutTexts &texts, TLinkOpener openLink = DesktopLinkOpener());

  // The welcome mode: "Welcome to Korinex Vantage", "&Continue" and the box.
  bool SetStartupAboutDialog();
  // False once the user left the welcome dialog through its button with the box cleared.
  bool bFShowAboutAtStartupStatus = true;
  int n_CHECKBOX_DIALOG_STRETCH_PIXEL = 20;

  QLabel *ImageApp = nullptr;
  QLabel *LabelAppName = nullptr;
  QLabel *LabelAppOtherStuff = nullptr;
  QLabel *LabelAppVersion = nullptr;
  QLabel *LabelCopyright = nullptr;
  QLabel *LabelRights = nullptr;
  QLabel *LabelUrl = nullptr;
  QPushButton *ButtonOk = nullptr;
  QCheckBox *CheckBoxShowAtStartup = nullptr;
  QFrame *PanelBottom = nullptr;
  QLabel *LabelWarning = nullptr;

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void ApplyDpiScalingStyle();
  TLinkOpener openLink_;
};

class TFormAboutDialogEx : public QDialog {
 public:
  TFormAboutDialogEx(QWidget *owner, const TAboutTexts &texts);

  QLabel *ImageSplashBackgroundBitmap = nullptr;
  QLabel *LabelAppVersion = nullptr;
  QLabel *LabelAppOtherStuff = nullptr;

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
};

// The Help menu's "&About...": the picture dialog with Ctrl held, else the
// ordinary one, modal over the main window.
void ShowAboutDialog(QWidget *mainWindow, const TAboutTexts &texts, bool ctrlHeld);
// The start-up timer's welcome: shown when bAboutOnStartup is on; leaving it
// through "&Continue" with the box cleared turns the option off.
void ShowStartupWelcome(QWidget *mainWindow, const TAboutTexts &texts, TPreferencesDlg &settings);
