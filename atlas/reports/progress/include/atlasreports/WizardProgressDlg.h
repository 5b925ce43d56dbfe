// The report wizard's progress window: runs the report of a template on a
// worker thread and shows two bars with their texts, the modules above and
// the formats of the current module below. The worker reaches the window only
// through message 1280 (ranges and the end posted, positions and texts sent
// and answered -1 once the user asked to cancel); its questions and messages
// are shown on the GUI thread while it waits for the answer.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <string>
#include <thread>

#include "atlasreports/DocWizard.h"
#include "kxdocview/DialogBase.h"
#include "platform/messages.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace atlas {

class CDocWizardTemplate;

class CWizardProgressDlg : public kx::docview::CDialogBase {
 public:
  explicit CWizardProgressDlg(QWidget *parent = nullptr);
  ~CWizardProgressDlg() override;

  // The template to run: not owned; the worker starts only when it is set.
  CDocWizardTemplate *m_pTemplate = nullptr;
  // What the run asks of the user; each hook runs on the GUI thread while
  // the worker waits. Set by the constructor to the program's dialogs.
  ReportHooks hooks;
  // Starts the worker thread: RUN on a new thread; false when it could not
  // start. Tests replace it to see a thread that does not start.
  std::function<bool(std::function<void()> run, std::thread &thread)> startThread;

  // The handler of message 1280.
  LRESULT OnProgress(WPARAM action, LPARAM value);
  // The Cancel button, Escape and the close box: the run is asked to stop.
  void reject() override;

  HWND Window() const { return hwnd_; }
  bool Cancelled() const { return m_bCancel != 0; }
  const QString &ModuleText() const { return m_strModuleText; }
  const QString &FileText() const { return m_strFileText; }
  QProgressBar *ModuleBar() const { return moduleBar_; }
  QProgressBar *FormatBar() const { return formatBar_; }
  QLabel *ModuleLabel() const { return moduleLabel_; }
  QLabel *FileLabel() const { return fileLabel_; }
  QPushButton *CancelButton() const { return cancel_; }
  // The result of the worker's run once it has ended (-1 before).
  int RunResult() const { return runResult_; }

 protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

 private:
  void OnInitDialog();
  // Puts the texts of the members into the controls.
  void UpdateData();
  void ReportWorkerThread();

  HWND hwnd_ = nullptr;
  QString m_strModuleText;
  QString m_strFileText;
  int m_bCancel = 0;  // read and set on the GUI thread only
  bool started_ = false;
  int runResult_ = -1;
  int modulePos_ = 0;
  int formatPos_ = 0;
  std::thread worker_;
  QProgressBar *moduleBar_;
  QProgressBar *formatBar_;
  QLabel *moduleLabel_;
  QLabel *fileLabel_;
  QPushButton *cancel_;
};

}  // namespace atlas
