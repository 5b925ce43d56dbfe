// The export progress dialog and its worker thread.
#include "atlasjobs/ExportProgressDlg.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <system_error>

#include "kxqt/MessagePump.h"

namespace atlas {

namespace {

// The dialog pointer lives in the window's user data: the constructor sets it once the window
// exists and the destructor clears it, so a message outside that span finds null.
LRESULT ProgressWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto *dialog = reinterpret_cast<CExportProgressDlg *>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (message == WM_EXPORT_PROGRESS && dialog) return dialog->OnExportProgress(wParam, lParam);
  if (message == WM_EXPORT_PROGRESS && wParam == EXPORT_PROGRESS_SET_TEXT)
    delete reinterpret_cast<std::string *>(lParam);
  return 0;
}

// std::thread reports a failed start by throwing; this turns it into the false that OnInitDialog
// handles.
bool StartThread(std::function<void()> run, std::thread &thread) {
  try {
    thread = std::thread(std::move(run));
    return true;
  } catch (const std::system_error &) {
    return false;
  }
}

}  // namespace

// A local static is built on first use, so a library can install its job even during static
// initialisation. The map has no lock and the worker reads it, so install jobs before a dialog is
// shown.
std::map<int, ExportJob> &CExportProgressDlg::Jobs() {
  static std::map<int, ExportJob> jobs;
  return jobs;
}

// A second job for the same kind replaces the first, and an empty function removes the entry.
void CExportProgressDlg::InstallJob(int kind, ExportJob job) {
  if (job)
    Jobs()[kind] = std::move(job);
  else
    Jobs().erase(kind);
}

CExportProgressDlg::CExportProgressDlg(QWidget *parent)
    : kx::docview::CDialogBase(parent), starter_(&StartThread) {
  setObjectName(QStringLiteral("CExportProgressDlg"));
  setWindowTitle(QStringLiteral("Export Progress"));
  auto *layout = new QVBoxLayout(this);
  message_ = new QLabel(QStringLiteral("..."), this);
  message_->setObjectName(QStringLiteral("Message"));
  message_->setMinimumSize(300, 36);
  message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("Progress"));
  progress_->setRange(0, 100);
  progress_->setValue(0);
  progress_->setTextVisible(false);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_->setObjectName(QStringLiteral("Cancel"));
  layout->addWidget(message_);
  layout->addWidget(progress_);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  connect(cancel_, &QPushButton::clicked, this, &CExportProgressDlg::reject);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  hwnd_ = KxCreateWindow(&ProgressWindowProc, "CExportProgressDlg");
  SetWindowLongPtr(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

CExportProgressDlg::~CExportProgressDlg() {
  // Sends still on their way find no dialog and answer 0.
  SetWindowLongPtr(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
  // Destroying a joinable std::thread would terminate the program, and the worker uses this
  // object's members, so it must have ended first.
  if (worker_.joinable()) worker_.join();
}

void CExportProgressDlg::showEvent(QShowEvent *event) {
  CDialogBase::showEvent(event);
  // Show events come again whenever the dialog is hidden and reshown; the flag keeps the job to
  // one run. The setters for kind and data must therefore be called before the first show.
  if (!started_) {
    started_ = true;
    OnInitDialog();
  }
}

void CExportProgressDlg::OnInitDialog() {
  // The message text so far takes the place of the placeholder.
  message_->setText(messageText_);
  if (!starter_([this] { ExportThreadProc(); }, worker_)) {
    // No worker: the dialog closes as cancelled once its loop runs.
    QMetaObject::invokeMethod(
        this, [this] { done(QDialog::Rejected); }, Qt::QueuedConnection);
  }
}

void CExportProgressDlg::ExportThreadProc() {
  auto job = Jobs().find(kind_);
  if (job != Jobs().end()) job->second(mainWindow_, jobData_, *this, extraData_);
  // This has to be posted, not sent: the handler joins this very thread, so a send would wait for
  // the handler while the handler waited for the thread.
  PostProgress(EXPORT_PROGRESS_END, 0);
}

LRESULT CExportProgressDlg::OnExportProgress(WPARAM action, LPARAM value) {
  switch (action) {
    case EXPORT_PROGRESS_SET_RANGE:
      progress_->setRange(0, static_cast<int>(value));
      break;
    case EXPORT_PROGRESS_SET_POS:
      progress_->setValue(static_cast<int>(value));
      break;
    case EXPORT_PROGRESS_SET_TEXT:
      if (value) {
        // Takes ownership of the string allocated in SetText, so it is freed on leaving this
        // block.
        std::unique_ptr<std::string> text(reinterpret_cast<std::string *>(value));
        messageText_ = QString::fromStdString(*text);
        message_->setText(messageText_);
      }
      break;
    case EXPORT_PROGRESS_END:
      // 0 equals QDialog::Rejected, so the dialog's result doesn't tell a completed job from a
      // cancelled one; Cancelled() does.
      Finish(0);
      break;
    default:
      break;
  }
  // Never 0, so a sender can tell a handled message from one that found no dialog.
  return cancelled_ ? -1 : 1;
}

void CExportProgressDlg::Finish(int result) {
  // Joining before done() means the job no longer touches its data or the dialog when the dialog's
  // loop returns.
  if (worker_.joinable()) worker_.join();
  done(result);
}

// Leaves out the base class's reject on purpose of the running job: the dialog stays open until
// the worker's end message, and the job learns of the flag from the answer to its next sent
// message.
void CExportProgressDlg::reject() {
  cancelled_ = true;
  cancel_->setEnabled(false);
  setWindowTitle(QStringLiteral("Terminating..."));
}

void CExportProgressDlg::closeEvent(QCloseEvent *event) {
  // Accepting the event would hide the dialog while the worker still reports to it.
  event->ignore();
  reject();
}

LRESULT CExportProgressDlg::SendProgress(WPARAM action, LPARAM value) {
  return SendMessage(hwnd_, WM_EXPORT_PROGRESS, action, value);
}

BOOL CExportProgressDlg::PostProgress(WPARAM action, LPARAM value) {
  return PostMessage(hwnd_, WM_EXPORT_PROGRESS, action, value);
}

LRESULT CExportProgressDlg::SetRange(int steps) {
  // A posted message brings back no answer from the dialog, so a cancel never shows here; the job
  // sees it at its next SetPos or SetText.
  return PostProgress(EXPORT_PROGRESS_SET_RANGE, steps) ? 1 : 0;
}

LRESULT CExportProgressDlg::SetPos(int step) {
  return SendProgress(EXPORT_PROGRESS_SET_POS, step);
}

LRESULT CExportProgressDlg::SetText(const std::string &text) {
  auto *heap = new std::string(text);
  LRESULT answer = SendProgress(EXPORT_PROGRESS_SET_TEXT, reinterpret_cast<LPARAM>(heap));
  // Not delivered: the text is still the sender's.
  if (answer == 0) delete heap;
  return answer;
}

void CExportProgressDlg::RunOnUiThread(const std::function<void()> &fn) {
  // As the call waits, FN may capture the caller's locals by reference.
  kx::qt::CallOnGuiThread(fn);
}

}  // namespace atlas
