// The progress window of long jobs on the user-interface thread.
#include "vantagecontrols/SearchDlg.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "vantagegui/DpiScaling.h"
#include "vantagegui/TaskMessages.h"

namespace {

// The window's design size at 96 DPI.
constexpr int kWidth = 360;
constexpr int kHeight = 78;

}  // namespace

// Gives -1 when there is no total to measure against, which SetProgress takes as "leave the bar
// alone". Otherwise the percentage is cut to a whole number and held in 0 to 100: 3 of 8 gives 37,
// 9 of 8 gives 100.
int SearchProgressPercent(int current, int max) {
  if (max <= 0) return -1;
  // A 32-bit product would overflow once current passes 21474836.
  const long long percent = static_cast<long long>(current) * 100 / max;
  return static_cast<int>(std::clamp<long long>(percent, 0, 100));
}

TSearchDlg::TSearchDlg(QWidget *owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName("TSearchDlg");
  setWindowTitle("Search");
  setModal(false);
  setCursor(Qt::WaitCursor);
  // The panel: a lowered outer bevel around a raised inner one.
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto *bevel = new QFrame(this);
  bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  bevel->setLineWidth(1);
  outer->addWidget(bevel);
  auto *bevelLayout = new QVBoxLayout(bevel);
  bevelLayout->setContentsMargins(1, 1, 1, 1);
  auto *panel = new QFrame(bevel);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setLineWidth(1);
  bevelLayout->addWidget(panel);
  auto *layout = new QVBoxLayout(panel);
  layout->setContentsMargins(12, 10, 12, 12);
  layout->setSpacing(8);
  LabelDialog = new QLabel("LabelDialog", panel);
  LabelDialog->setObjectName("LabelDialog");
  LabelDialog->setTextFormat(Qt::PlainText);
  LabelDialog->setFixedWidth(kWidth - 28);
  LabelDialog->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  ProgressBar1 = new QProgressBar(panel);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setTextVisible(false);
  layout->addWidget(LabelDialog);
  layout->addWidget(ProgressBar1);
  resize(kWidth, kHeight);
  ScaleFormToScreenDpi(this, false);
  sFCaption = "Searching...";
  // With a total of 0 the bar stays at 0, whatever SetProgress is given, until a positive total is
  // set.
  nMaxModulesCount = 0;
  ProgressBar1->setValue(0);
  CenterOn(nullptr);
}

// A caption set while the window was hidden reaches the label here.
void TSearchDlg::showEvent(QShowEvent *event) {
  QFont font = this->font();
  SetSystemUiFont(font, true);
  setFont(font);
  LabelDialog->setText(sFCaption);
  QDialog::showEvent(event);
}

void TSearchDlg::SetCaption(const QString &sCaption) {
  sFCaption = sCaption;
  if (!isVisible()) return;
  LabelDialog->setText(sFCaption);
  // A job that keeps this thread busy does not return to the event loop, so the label is painted
  // at once rather than by a posted update.
  LabelDialog->repaint();
}

void TSearchDlg::SetTitle(const QString &sTitle) {
  sFTitle = sTitle;
}

void TSearchDlg::SetProgress(int nCurrentModule) {
  const int percent = SearchProgressPercent(nCurrentModule, nMaxModulesCount);
  if (percent >= 0) {
    // Past the position first, then back: the bar shows the step at once
    // rather than animating towards it.
    ProgressBar1->setValue(std::min(percent + 10, 100));
    // At 40 percent the bar goes to 50 and back to 40. The cap at 100 matters because QProgressBar
    // ignores values outside its range.
    ProgressBar1->setValue(percent);
  }
  raise();
}

void TSearchDlg::CenterOn(QWidget *owner) {
  QRect area;
  if (owner) {
    area = owner->window()->frameGeometry();
  } else if (QScreen *screen = this->screen() ? this->screen() : QApplication::primaryScreen()) {
    area = screen->availableGeometry();
  }
  // With neither an owner nor a screen the rectangle is null and the window stays where it is.
  if (!area.isValid()) return;
  QRect frame = frameGeometry();
  frame.moveCenter(area.center());
  move(frame.topLeft());
}
