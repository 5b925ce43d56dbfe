// The time-progress dialog: a message line, a strip of twenty status lights
// along which a group of three lit lights runs, and a Cancel button. It is
// shown without a modal loop; its caller polls ModalResult().
#pragma once

#include <QDialog>

#include "appdialogs/TimeProgress.h"
#include "kxqt/ImageList.h"

class QLabel;
class QPushButton;
class QTimer;

class TFormTimeProgressDlg : public QDialog {
 public:
  explicit TFormTimeProgressDlg(QWidget *owner);
  ~TFormTimeProgressDlg() override;

  void SetCaption(const QString &text);
  void SetTitle(const QString &text);
  // 0 while running, 2 once the user cancelled.
  [[nodiscard]] int ModalResult() const { return model_.ModalResult(); }
  [[nodiscard]] const TTimeProgressModel &Model() const { return model_; }
  // One step of the running group (the timer's handler).
  void TimerTick();

  QLabel *LabelDialog = nullptr;
  QWidget *PaintBox1 = nullptr;
  QPushButton *ButtonCancel = nullptr;

 protected:
  void showEvent(QShowEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  void reject() override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void LoadLightImages();
  void PaintLights(int runningIndex);
  void CancelAndHide();

  TTimeProgressModel model_;
  kx::qt::ImageList ImageListLights;
  int n_LED_WIDTH = 13;
  int n_LED_HEIGHT = 13;
  int n_LED_SPACE = 4;
  QTimer *NTimer = nullptr;
};
