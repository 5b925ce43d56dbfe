// The progress dialog: text, bar and a Cancel button that sets a flag.
#include "kxui/ProgressDlg.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "kxdocview/Notify.h"

namespace kx::ui {
namespace {

// Dialog units of the dialog's font in pixels: a quarter of the average
// character width across, an eighth of the line height down.
int DluX(const QFontMetrics &metrics, int units) {
  return units * metrics.averageCharWidth() / 4;
}
int DluY(const QFontMetrics &metrics, int units) {
  return units * metrics.height() / 8;
}

}  // namespace

CProgressDlg::CProgressDlg(QWidget *parent)
    : CDialogBase(parent),
      label_(new QLabel(this)),
      progress_(new QProgressBar(this)),
      cancel_(new QPushButton(QStringLiteral("&Cancel"), this)) {
  setWindowTitle(QStringLiteral("Progress"));
  setModal(false);
  kx::docview::SetControlId(label_, kTextId);
  kx::docview::SetControlId(progress_, kProgressId);
  kx::docview::SetControlId(cancel_, kCancelId);
  label_->setTextFormat(Qt::PlainText);
  progress_->setTextVisible(false);
  cancel_->setAutoDefault(false);

  // 184 x 55 dialog units: the text at 7,7; the bar at 7,16 (170 x 10); the
  // button centred at 69,34 (50 x 14).
  const QFontMetrics metrics(font());
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(DluX(metrics, 7), DluY(metrics, 7), DluX(metrics, 7), DluY(metrics, 7));
  layout->setSpacing(DluY(metrics, 1));
  label_->setMinimumWidth(DluX(metrics, 170));
  layout->addWidget(label_);
  progress_->setFixedHeight(DluY(metrics, 10));
  layout->addWidget(progress_);
  layout->addSpacing(DluY(metrics, 8));
  auto *row = new QHBoxLayout;
  cancel_->setFixedSize(DluX(metrics, 50), std::max(DluY(metrics, 14), cancel_->sizeHint().height()));
  row->addStretch(1);
  row->addWidget(cancel_);
  row->addStretch(1);
  layout->addLayout(row);
  connect(cancel_, &QPushButton::clicked, this, [this] { OnCancel(); });
}

CProgressDlg::~CProgressDlg() = default;

void CProgressDlg::SetText(const QString &text) {
  text_ = text;
  label_->setText(text);
}

void CProgressDlg::ShowCancelButton(int show) {
  cancel_->setVisible(show == 1);
}

bool CProgressDlg::OnInitDialog() {
  cancelled_ = 0;
  label_->setText(text_);
  return true;
}

void CProgressDlg::OnCancel() {
  cancelled_ = 1;
}

void CProgressDlg::reject() {
  OnCancel();
}

void CProgressDlg::showEvent(QShowEvent *event) {
  if (!event->spontaneous()) OnInitDialog();
  CDialogBase::showEvent(event);
}

void CProgressDlg::closeEvent(QCloseEvent *event) {
  OnCancel();
  event->ignore();
}

}  // namespace kx::ui
