// The export progress dialog: runs one export job on a worker thread and
// shows its progress. The job reports through WM_EXPORT_PROGRESS sent or
// posted to the dialog's registered window and stops when an answer is -1
// (the user pressed Cancel); the worker's end message closes the dialog.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "kxdocview/DialogBase.h"
#include "platform/messages.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace atlas {

constexpr UINT WM_EXPORT_PROGRESS = WM_USER + 256;
enum ExportProgressAction : WPARAM {
  EXPORT_PROGRESS_SET_RANGE = 8,  // posted: LPARAM the number of steps
  EXPORT_PROGRESS_SET_POS = 9,    // sent: LPARAM the step reached
  EXPORT_PROGRESS_SET_TEXT = 10,  // sent: LPARAM a heap std::string the dialog frees, or 0
  EXPORT_PROGRESS_END = 11,       // posted by the worker when the job returned
};

enum ExportJobKind {
  kJobSmiText = 0,
  kJobXml = 1,
  kJobXmlSchema = 2,
  kJobMosy = 3,
  kJobHtml = 4,
  kJobDhtml = 5,
  kJobPdf = 6,
  kJobHtmlReport = 7,
  kJobCustomReport = 8,
  kJobYang = 9,
  kJobMibTree = 16,
};

class CExportProgressDlg;

// A job: the main window, the job data, the dialog and the extra data.
using ExportJob =
    std::function<void(QWidget *mainWindow, void *jobData, CExportProgressDlg &progress, void *extraData)>;

class CExportProgressDlg : public kx::docview::CDialogBase {
 public:
  explicit CExportProgressDlg(QWidget *parent = nullptr);
  ~CExportProgressDlg() override;

  // The job table the worker dispatches on: each job's library installs its
  // job; a kind without one runs nothing and the dialog ends at once.
  static void InstallJob(int kind, ExportJob job);

  void SetJobKind(int kind) { kind_ = kind; }
  void SetJobData(void *data) { jobData_ = data; }
  void SetExtraData(void *data) { extraData_ = data; }
  void SetMainWindow(QWidget *window) { mainWindow_ = window; }
  // Starts the worker thread: RUN on a new thread; false when it could not
  // start. Tests replace it to see a thread that does not start.
  void SetThreadStarter(std::function<bool(std::function<void()> run, std::thread &thread)> starter) {
    starter_ = std::move(starter);
  }

  // The worker's side. Sent messages wait for the dialog and give 1, or -1
  // once the user asked to stop; posted ones give whether they were queued.
  LRESULT SendProgress(WPARAM action, LPARAM value);
  BOOL PostProgress(WPARAM action, LPARAM value);
  LRESULT SetRange(int steps);
  LRESULT SetPos(int step);
  LRESULT SetText(const std::string &text);
  // Runs FN on the GUI thread and waits for it: file dialogs, message boxes
  // and settings dialogs of a job go through here.
  static void RunOnUiThread(const std::function<void()> &fn);

  // The dialog's side: the handler of WM_EXPORT_PROGRESS.
  LRESULT OnExportProgress(WPARAM action, LPARAM value);
  // The "Cancel" button, Escape and the close box: the job is asked to stop.
  void reject() override;

  HWND Window() const { return hwnd_; }
  bool Cancelled() const { return cancelled_; }
  QProgressBar *ProgressBar() const { return progress_; }
  QLabel *MessageText() const { return message_; }
  QPushButton *CancelButton() const { return cancel_; }

 protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

 private:
  void OnInitDialog();
  void ExportThreadProc();
  void Finish(int result);

  static std::map<int, ExportJob> &Jobs();

  HWND hwnd_ = nullptr;
  int kind_ = -1;
  void *jobData_ = nullptr;
  void *extraData_ = nullptr;
  QWidget *mainWindow_ = nullptr;
  QString messageText_;
  bool cancelled_ = false;  // read and set on the GUI thread only
  bool started_ = false;
  std::thread worker_;
  std::function<bool(std::function<void()>, std::thread &)> starter_;
  QProgressBar *progress_;
  QLabel *message_;
  QPushButton *cancel_;
};

}  // namespace atlas
