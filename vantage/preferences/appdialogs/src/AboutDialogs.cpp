// The About dialogs' windows.
#include "appdialogs/AboutDialogs.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include "appdialogs/AppDialogImages.h"
#include "preferences/PreferencesDlg.h"
#include "vantagegui/DpiScaling.h"
#include "vantagegui/TaskMessages.h"

namespace {

constexpr int kDesignHeight = 272;

bool IsClosingKey(int key) {
  return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

QLabel *Label(QWidget *parent, const QString &text, const QRect &geometry) {
  auto *label = new QLabel(text, parent);
  label->setGeometry(geometry);
  return label;
}

}  // namespace

TLinkOpener DesktopLinkOpener() {
  return [](const QString &url) { (void)QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode)); };
}

TFormAboutDialogEx2::TFormAboutDialogEx2(QWidget *owner, const TAboutTexts &texts, TLinkOpener openLink)
    : QDialog(owner), openLink_(std::move(openLink)) {
  setObjectName("TFormAboutDialogEx2");
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  resize(430, kDesignHeight);
  ImageApp = Label(this, "", QRect(16, 16, 64, 64));
  LabelAppName = Label(this, QString::fromStdString(texts.LabelAppName), QRect(96, 14, 320, 26));
  QFont nameFont("Tahoma");
  nameFont.setPixelSize(19);
  nameFont.setBold(true);
  LabelAppName->setFont(nameFont);
  LabelAppName->setStyleSheet("color: #0066cc;");
  LabelAppOtherStuff = Label(this, QString::fromStdString(texts.LabelAppOtherStuff), QRect(96, 42, 320, 18));
  LabelAppVersion = Label(this, QString::fromStdString(texts.LabelAppVersion), QRect(96, 62, 320, 18));
  LabelCopyright = Label(this, QString::fromStdString(texts.LabelCopyright), QRect(96, 88, 320, 18));
  LabelRights = Label(this, "All Rights Reserved.", QRect(96, 106, 320, 18));
  LabelUrl = Label(this, QString::fromStdString(MakerTexts().webAddress), QRect(96, 128, 320, 18));
  QFont link = LabelUrl->font();
  link.setUnderline(true);
  LabelUrl->setFont(link);
  LabelUrl->setStyleSheet("color: #0066cc;");
  LabelUrl->setCursor(Qt::PointingHandCursor);
  LabelUrl->installEventFilter(this);
  PanelBottom = new QFrame(this);
  PanelBottom->setGeometry(0, 156, 430, 58);
  PanelBottom->setAutoFillBackground(true);
  PanelBottom->setStyleSheet("background: #f0f0f0;");
  LabelWarning = Label(PanelBottom, QString::fromStdString(MakerTexts().notice), QRect(4, 4, 422, 50));
  LabelWarning->setAlignment(Qt::AlignCenter);
  LabelWarning->setWordWrap(false);
  QFont small = LabelWarning->font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  LabelWarning->setFont(small);
  CheckBoxShowAtStartup = new QCheckBox("&Show About window at startup", this);
  CheckBoxShowAtStartup->setGeometry(16, 244, 240, 20);
  ButtonOk = new QPushButton("O&K", this);
  ButtonOk->setGeometry(339, 218, 75, 24);
  connect(ButtonOk, &QPushButton::clicked, this, [this] {
    if (CheckBoxShowAtStartup->isVisible() && !CheckBoxShowAtStartup->isChecked())
      bFShowAboutAtStartupStatus = false;
    accept();
  });
  ApplyDpiScalingStyle();
  setWindowTitle(QString::fromStdString(texts.caption));
  CheckBoxShowAtStartup->hide();
  bFShowAboutAtStartupStatus = true;
  n_CHECKBOX_DIALOG_STRETCH_PIXEL = ScaleForDpi(20);
  resize(width(), height() - n_CHECKBOX_DIALOG_STRETCH_PIXEL);
}

void TFormAboutDialogEx2::ApplyDpiScalingStyle() {
  ScaleFormToScreenDpi(this, false);
  const bool design120 = DpiClass != 0;
  QImage picture = AboutPictureImage(design120);
  const int target = ScaleForDpi(64);
  if (picture.width() != target)
    picture = picture.scaled(target, target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  ImageApp->setPixmap(QPixmap::fromImage(picture));
}

bool TFormAboutDialogEx2::SetStartupAboutDialog() {
  setWindowTitle("Welcome to Korinex Vantage");
  ButtonOk->setText("&Continue");
  ButtonOk->setDefault(true);
  CheckBoxShowAtStartup->setChecked(true);
  CheckBoxShowAtStartup->show();
  resize(width(), height() + n_CHECKBOX_DIALOG_STRETCH_PIXEL);
  ButtonOk->move(ButtonOk->x(),
                 CheckBoxShowAtStartup->y() + CheckBoxShowAtStartup->height() - ButtonOk->height() - 4);
  return true;
}

void TFormAboutDialogEx2::keyPressEvent(QKeyEvent *event) {
  if (IsClosingKey(event->key())) {
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TFormAboutDialogEx2::eventFilter(QObject *watched, QEvent *event) {
  if (watched == LabelUrl && event->type() == QEvent::MouseButtonRelease) {
    if (openLink_) openLink_(LabelUrl->text());
    LabelUrl->setStyleSheet("color: purple;");
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

TFormAboutDialogEx::TFormAboutDialogEx(QWidget *owner, const TAboutTexts &texts)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName("TFormAboutDialogEx");
  setFixedSize(520, 349);
  ScaleFormToScreenDpi(this, false);
  ImageSplashBackgroundBitmap = Label(this, "", rect());
  ImageSplashBackgroundBitmap->setPixmap(QPixmap::fromImage(SplashBackgroundImage().scaled(size())));
  ImageSplashBackgroundBitmap->setToolTip("Click to close");
  LabelAppVersion = Label(this, QString::fromStdString(texts.LabelAppVersion), QRect(200, 300, 300, 20));
  LabelAppVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  LabelAppOtherStuff =
      Label(this, QString::fromStdString(texts.LabelAppOtherStuff) + " 2016", QRect(29, 180, 400, 24));
  for (QLabel *label : {LabelAppVersion, LabelAppOtherStuff}) label->setStyleSheet("color: white;");
  for (QLabel *label : {ImageSplashBackgroundBitmap, LabelAppVersion, LabelAppOtherStuff})
    label->installEventFilter(this);
}

void TFormAboutDialogEx::keyPressEvent(QKeyEvent *event) {
  if (IsClosingKey(event->key())) {
    accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TFormAboutDialogEx::mousePressEvent(QMouseEvent *) {
  accept();
}

bool TFormAboutDialogEx::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseButtonPress) {
    accept();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void ShowAboutDialog(QWidget *mainWindow, const TAboutTexts &texts, bool ctrlHeld) {
  if (ctrlHeld) {
    TFormAboutDialogEx dialog(mainWindow, texts);
    (void)ShowModalWithParent(&dialog, mainWindow, poMainFormCenter);
    return;
  }
  TFormAboutDialogEx2 dialog(mainWindow, texts);
  (void)ShowModalWithParent(&dialog, mainWindow, poMainFormCenter);
}

void ShowStartupWelcome(QWidget *mainWindow, const TAboutTexts &texts, TPreferencesDlg &settings) {
  if (!settings.bAboutOnStartup()) return;
  TFormAboutDialogEx2 dialog(mainWindow, texts);
  (void)dialog.SetStartupAboutDialog();
  (void)ShowModalWithParent(&dialog, mainWindow, poMainFormCenter);
  if (!dialog.bFShowAboutAtStartupStatus) settings.SetbAboutOnStartup(false);
}
