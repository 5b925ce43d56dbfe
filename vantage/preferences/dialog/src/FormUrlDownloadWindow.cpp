// The download window: a worker thread runs the transfer; its progress and
// end come back to the window as queued calls.
#include "prefdialog/FormUrlDownloadWindow.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// Runs one URL download on a worker thread and shows its progress in a dialog. Start launches the
// worker, and the worker posts OnProgress and OnEnd as queued calls, so it touches no widget
// itself. Both threads share one abort flag: the button, a close, a reject and the destructor set
// it, and the next progress callback passes it to the transfer as a cancel. OnEnd then joins the
// worker, reports a failure and ends the dialog with the matching result code.
TFormUrlDownloadWindow::TFormUrlDownloadWindow(std::string url, std::string fileName,
                                               TUrlDownloadLimits limits, QWidget *parent)
    : QDialog(parent),
      url_(std::move(url)),
      fileName_(std::move(fileName)),
      limits_(std::move(limits)),
      abort_(std::make_shared<std::atomic<bool>>(false)) {
  setObjectName("FormUrlDownload");
  setWindowTitle("Downloading ...");
  labelProgress_ = new QLabel("Downloading ...", this);
  labelProgress_->setMinimumWidth(440);
  progressBar_ = new QProgressBar(this);
  progressBar_->setRange(0, 100);
  progressBar_->setValue(0);
  auto *bevel = new QFrame(this);
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);
  buttonAbort_ = new QPushButton("&Abort", this);
  connect(buttonAbort_, &QPushButton::clicked, this, [this] { ButtonAbortClick(); });
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(buttonAbort_);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(labelProgress_);
  layout->addWidget(progressBar_);
  layout->addWidget(bevel);
  layout->addLayout(buttons);
  resize(473, 130);
}

TFormUrlDownloadWindow::~TFormUrlDownloadWindow() {
  // The flag must be set before the join, or the join would wait for the whole transfer. Queued
  // calls still pending for this object are dropped by Qt once it is destroyed.
  abort_->store(true);
  if (worker_.joinable()) worker_.join();
}

void TFormUrlDownloadWindow::ShowProgressText(const QString &text) {
  const QString shown = abort_->load() ? text + " - Download is aborted" : text;
  labelProgress_->setText(shown);
  texts_.append(shown);
}

void TFormUrlDownloadWindow::Start() {
  setWindowTitle("Downloading URL From Internet ...");
  ShowProgressText("Initializing " + QString::fromStdString(url_) + " ...");
  progressBar_->setValue(0);
  show();
  // While this is set, OnProgress accepts calls, and closing or rejecting the window aborts
  // instead of closing.
  running_ = true;
  succeeded_ = false;
  std::shared_ptr<std::atomic<bool>> abort = abort_;
  worker_ = std::thread([this, abort, url = url_, file = fileName_, limits = limits_] {
    TUrlDownloadResult result = ExecuteUrlDownload(
        url, file, limits,
        [this, abort](uint64_t progress, uint64_t progressMax, TUrlDownloadStatus status, const std::string &,
                      bool &cancel) {
          cancel = abort->load();
          QMetaObject::invokeMethod(
              this, [this, progress, progressMax, status] { OnProgress(progress, progressMax, status); },
              Qt::QueuedConnection);
        });
    // An abort can come after the last progress call, too late to cancel. The result is then
    // turned into a failure, so the dialog still ends as rejected.
    if (abort->load() && result.succeeded) result = {false, "Download is aborted", 0};
    QMetaObject::invokeMethod(
        this, [this, ok = result.succeeded, error = result.errorMessage] { OnEnd(ok, error); },
        Qt::QueuedConnection);
  });
}

void TFormUrlDownloadWindow::OnProgress(uint64_t progress, uint64_t progressMax, int status) {
  if (!running_) return;
  // The bar counts in permille so that large files fit its int range.
  progressBar_->setRange(0, 1000);
  // 5,000,000 of 20,000,000 bytes gives 250 of 1000. A maximum of 0, when the size is unknown,
  // leaves the bar at 0 and avoids a division by zero.
  progressBar_->setValue(progressMax ? static_cast<int>(progress * 1000 / progressMax) : 0);
  const QString url = QString::fromStdString(url_);
  if (status == dsBeginDownloadData || status == dsDownloadingData) {
    // Only the first data call adds the line; later ones find it last in texts_ and only move the
    // bar.
    if (texts_.isEmpty() || !texts_.last().startsWith("Downloading "))
      ShowProgressText("Downloading " + url + " ...");
  } else if (status == dsEndDownloadData) {
    setWindowTitle("Finished Downloading URL From Internet.");
    ShowProgressText("Finished " + url + ".");
  }
}

void TFormUrlDownloadWindow::OnEnd(bool succeeded, const std::string &error) {
  if (worker_.joinable()) worker_.join();
  // Cleared before the callbacks and done, so that a close they cause goes through.
  running_ = false;
  succeeded_ = succeeded;
  if (!succeeded && showError) showError(error.empty() ? "Unknown error" : error);
  if (onFinished) onFinished(succeeded);
  done(succeeded ? Accepted : Rejected);
}

void TFormUrlDownloadWindow::ButtonAbortClick() {
  abort_->store(true);
  if (running_) ShowProgressText(labelProgress_->text());
}

// Closing the window while data arrives aborts the transfer; the window goes
// when the transfer has ended.
void TFormUrlDownloadWindow::closeEvent(QCloseEvent *event) {
  if (running_) {
    ButtonAbortClick();
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// Escape reaches a dialog through reject and not through closeEvent, so the same guard is needed
// here.
void TFormUrlDownloadWindow::reject() {
  if (running_) {
    ButtonAbortClick();
    return;
  }
  QDialog::reject();
}
