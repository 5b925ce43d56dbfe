// The time-progress dialog's window.
#include "appdialogs/FormTimeProgress.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include "vantagecontrols/ControlImages.h"
#include "vantagecontrols/Semaph.h"
#include "vantagegui/DpiScaling.h"
#include "vantagegui/GlyphsAndPlacement.h"

namespace {
// Shows a progress window in which a row of lights is redrawn on a timer. Every tick advances the
// model and repaints the light strip; the event filter catches that paint and draws the positions
// lit or grey from the model's running index. The Cancel button, the handled keys and reject() all
// end in CancelAndHide, which tells the model first and then hides the window.
constexpr COLORREF kLightMask = 0x008080;
constexpr int kGreenLight = 2;
constexpr int kGreyLight = 3;
}  // namespace

TFormTimeProgressDlg::TFormTimeProgressDlg(QWidget *owner) : QDialog(owner) {
  setObjectName("FormTimeProgressDlg");
  setWindowTitle("FormTimeProgressDlg");
  resize(386, 123);
  LabelDialog = new QLabel("LabelDialog", this);
  LabelDialog->setGeometry(8, 12, 361, 17);
  PaintBox1 = new QWidget(this);
  PaintBox1->setGeometry(8, 40, 360, 25);
  PaintBox1->installEventFilter(this);
  ButtonCancel = new QPushButton("Cancel", this);
  ButtonCancel->setGeometry(272, 81, 75, 24);
  ButtonCancel->setDefault(true);
  ButtonCancel->setFocus();
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { CancelAndHide(); });
  // Has to run before the next lines, which take the light size from the loaded and already scaled
  // image list.
  LoadLightImages();
  n_LED_WIDTH = ImageListLights.Width();
  n_LED_HEIGHT = ImageListLights.Height();
  n_LED_SPACE = ScaleForDpi(4);
  NTimer = new QTimer(this);
  NTimer->setInterval(TTimeProgressModel::kTickMs);
  connect(NTimer, &QTimer::timeout, this, [this] { TimerTick(); });
  NTimer->start();
}

TFormTimeProgressDlg::~TFormTimeProgressDlg() {
  // The timer is a child object and is deleted after this class's own members, so it is stopped
  // while model_ still exists.
  NTimer->stop();
}

void TFormTimeProgressDlg::LoadLightImages() {
  ScaleFormToScreenDpi(this, false);
  RegisterControlImages();
  (void)LoadImageListFromResource(
      ImageListLights, kx::qt::FamilyResourceName("STATUS_LIGHTS_IMAGE_LIST_MODERN", DpiClass), kLightMask);
  if (DpiClass == 2) RescaleImageListForDpi(ImageListLights);
}

void TFormTimeProgressDlg::showEvent(QShowEvent *event) {
  const int width = (n_LED_WIDTH + n_LED_SPACE) * TTimeProgressModel::kLightCount;
  PaintBox1->resize(width, PaintBox1->height());
  // Leaves the strip's left offset as margin on both sides: an offset of 8 and a strip of 200 give
  // a window 216 wide.
  resize(2 * PaintBox1->x() + width, height());
  ButtonCancel->move(PaintBox1->width() - ButtonCancel->width(), ButtonCancel->y());
  if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
  QDialog::showEvent(event);
}

void TFormTimeProgressDlg::TimerTick() {
  model_.Tick();
  PaintBox1->repaint();
}

bool TFormTimeProgressDlg::eventFilter(QObject *watched, QEvent *event) {
  if (watched == PaintBox1 && event->type() == QEvent::Paint) {
    PaintLights(model_.RunningIndex());
    // True ends the handling here, so the widget's own paint code does not run over the lights.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TFormTimeProgressDlg::PaintLights(int runningIndex) {
  QPainter painter(PaintBox1);
  const int step = n_LED_WIDTH + n_LED_SPACE;
  // The test keeps an empty image list with no spacing from dividing by zero; nothing is drawn
  // then.
  const int count = step > 0 ? PaintBox1->width() / step : 0;
  QRect light(0, 0, n_LED_WIDTH, n_LED_HEIGHT);
  if (n_LED_WIDTH < PaintBox1->height()) light.moveTop((PaintBox1->height() - n_LED_WIDTH) / 2);
  for (int i = 0; i < count; ++i) {
    (void)DrawStatusBarPanelImage(painter, light,
                                  TTimeProgressModel::IsLit(runningIndex, i) ? kGreenLight : kGreyLight,
                                  ImageListLights);
    light.translate(step, 0);
  }
}

void TFormTimeProgressDlg::SetCaption(const QString &text) {
  if (!model_.SetCaption(text.toStdString(), isVisible())) return;
  LabelDialog->setText(text);
  LabelDialog->repaint();
  // Lets a busy caller show the new text and take a Cancel click. Timer ticks and CancelAndHide
  // can therefore run before SetCaption returns.
  QApplication::processEvents();
}

void TFormTimeProgressDlg::SetTitle(const QString &text) {
  model_.SetTitle(text.toStdString());
  setWindowTitle(text);
}

void TFormTimeProgressDlg::CancelAndHide() {
  model_.Cancel();
  hide();
}

void TFormTimeProgressDlg::reject() {
  CancelAndHide();
}

void TFormTimeProgressDlg::keyPressEvent(QKeyEvent *event) {
  switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      CancelAndHide();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

void TFormTimeProgressDlg::keyReleaseEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    CancelAndHide();
    return;
  }
  QDialog::keyReleaseEvent(event);
}
