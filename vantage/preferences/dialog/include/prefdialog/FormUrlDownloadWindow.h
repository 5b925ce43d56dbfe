// The download window: fetches one address into a file on a worker thread
// and shows the progress, with Abort. The window never waits: the worker
// posts its progress and its end to the window, which reports the outcome
// through onFinished (and an error box for a failed transfer).
#pragma once

#include <QDialog>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "preferences/UrlDownload.h"

class QLabel;
class QProgressBar;
class QPushButton;

class TFormUrlDownloadWindow : public QDialog {
 public:
  TFormUrlDownloadWindow(std::string url, std::string fileName, TUrlDownloadLimits limits,
                         QWidget *parent = nullptr);
  // Stops a running transfer (its partial data is dropped) and waits for it.
  ~TFormUrlDownloadWindow() override;

  // Shows the window and starts the transfer.
  void Start();
  void ButtonAbortClick();

  // The error box of a failed transfer (the message); the transfer's end
  // (true: the file is complete). Both run on the GUI thread.
  std::function<void(const std::string &message)> showError;
  std::function<void(bool succeeded)> onFinished;

  [[nodiscard]] bool Running() const { return running_; }
  [[nodiscard]] bool Succeeded() const { return succeeded_; }
  [[nodiscard]] QLabel *LabelProgress() const { return labelProgress_; }
  [[nodiscard]] QProgressBar *ProgressBar() const { return progressBar_; }
  [[nodiscard]] QPushButton *ButtonAbort() const { return buttonAbort_; }
  // Every progress text shown, in order (the tests read the stages).
  [[nodiscard]] const QStringList &ProgressTexts() const { return texts_; }

 protected:
  void closeEvent(QCloseEvent *event) override;
  // Escape: as the Abort button while data arrives (the window would hide
  // with the transfer still running and no way to stop it).
  void reject() override;

 private:
  void ShowProgressText(const QString &text);
  void OnProgress(uint64_t progress, uint64_t progressMax, int status);
  void OnEnd(bool succeeded, const std::string &error);

  std::string url_, fileName_;
  TUrlDownloadLimits limits_;
  QLabel *labelProgress_;
  QProgressBar *progressBar_;
  QPushButton *buttonAbort_;
  QStringList texts_;
  std::shared_ptr<std::atomic<bool>> abort_;
  std::thread worker_;
  bool running_ = false;
  bool succeeded_ = false;
};
