// The report wizard's progress window and its worker thread.
#include "atlasreports/WizardProgressDlg.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdlib>
#include <system_error>

#include "atlascommon/ShellServices.h"
#include "kxqt/MessageBox.h"
#include "kxqt/MessagePump.h"

namespace atlas {

namespace {

// Runs a report on a worker thread and shows its progress in a dialog on the GUI thread. The first
// show starts the worker; its sink posts or sends message 1280 to a helper window, whose procedure
// finds the dialog in the window's user data and calls OnProgress. Cancelling only sets a flag,
// which the worker learns from the answer to a sent message. The dialog closes when the worker's
// end message arrives and the thread has been joined.
const QString kCaption = QStringLiteral("Report Wizard");

LRESULT WizardWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto *dialog = reinterpret_cast<CWizardProgressDlg *>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (message == kReportProgressMessage && dialog) return dialog->OnProgress(wParam, lParam);
  // No window any more: a text still belongs to the receiver.
  if (message == kReportProgressMessage && (wParam == kReportModuleText || wParam == kReportFileText))
    std::free(reinterpret_cast<void *>(lParam));
  // 0 is not the -1 of a cancel, so a run that gets this answer goes on.
  return 0;
}

// std::thread throws std::system_error when no thread can be created; that becomes false here, and
// the caller's thread object stays not joinable.
bool StartThread(std::function<void()> run, std::thread &thread) {
  try {
    thread = std::thread(std::move(run));
    return true;
  } catch (const std::system_error &) {
    return false;
  }
}

// The dialog's window as the run's progress sink.
class WindowSink : public ReportProgressSink {
 public:
  explicit WindowSink(HWND hwnd) : hwnd_(hwnd) {}
  // Returns without waiting. The end message has to go this way: its handler joins the worker, and
  // a worker still waiting for that handler to return would never finish.
  void Post(int action, intptr_t value) override {
    (void)PostMessage(hwnd_, kReportProgressMessage, static_cast<WPARAM>(action), static_cast<LPARAM>(value));
  }
  // Blocks the worker until OnProgress has returned on the GUI thread; its 1 or -1 is the result.
  intptr_t Send(int action, intptr_t value) override {
    return SendMessage(hwnd_, kReportProgressMessage, static_cast<WPARAM>(action), static_cast<LPARAM>(value));
  }

 private:
  HWND hwnd_;
};

QProgressBar *MakeBar(QWidget *parent, const char *name) {
  auto *bar = new QProgressBar(parent);
  bar->setObjectName(QString::fromLatin1(name));
  bar->setRange(0, 100);
  bar->setValue(0);
  bar->setTextVisible(false);
  bar->setMinimumWidth(480);
  return bar;
}

}  // namespace

// startThread and the hooks get their defaults here, so a caller replaces them after construction
// and before the first show, which starts the worker.
CWizardProgressDlg::CWizardProgressDlg(QWidget *parent)
    : kx::docview::CDialogBase(parent), startThread(&StartThread) {
  setObjectName(QStringLiteral("CWizardProgressDlg"));
  setWindowTitle(QStringLiteral("Report Wizard Progress"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  auto *layout = new QVBoxLayout(this);
  moduleLabel_ = new QLabel(this);
  moduleLabel_->setObjectName(QStringLiteral("ModuleText"));
  moduleBar_ = MakeBar(this, "ModuleProgress");
  fileLabel_ = new QLabel(this);
  fileLabel_->setObjectName(QStringLiteral("FileText"));
  formatBar_ = MakeBar(this, "FormatProgress");
  cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
  cancel_->setObjectName(QStringLiteral("Cancel"));
  layout->addWidget(moduleLabel_);
  layout->addWidget(moduleBar_);
  layout->addSpacing(8);
  layout->addWidget(fileLabel_);
  layout->addWidget(formatBar_);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel_);
  buttons->addStretch();
  layout->addLayout(buttons);
  connect(cancel_, &QPushButton::clicked, this, &CWizardProgressDlg::reject);

  // The program's dialogs, each on the GUI thread while the worker waits.
  hooks.askOverwrite = [](const std::string &question) {
    if (ShellServices *shell = Shell()) return shell->AskOverwrite(question);  // marshals itself
    // This box offers only Yes and No, so it gives 1 or 0 and never the 2 that ends further
    // questions.
    int answer = 0;
    kx::qt::CallOnGuiThread([&] {
      answer = kx::qt::MessageBox(nullptr, QString::fromStdString(question), kCaption,
                                  kx::qt::MB_YESNO | kx::qt::MB_ICONQUESTION) == kx::qt::IDYES
                   ? 1
                   : 0;
    });
    return answer;
  };
  hooks.showMessage = [](const std::string &text, bool error) {
    kx::qt::CallOnGuiThread([&] {
      kx::qt::MessageBox(nullptr, QString::fromStdString(text), kCaption,
                         kx::qt::MB_OK | (error ? kx::qt::MB_ICONERROR : kx::qt::MB_ICONINFORMATION));
    });
  };
  hooks.openIndex = [](const std::string &path) {
    kx::qt::CallOnGuiThread([&] { QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path))); });
  };

  hwnd_ = KxCreateWindow(&WizardWindowProc, "CWizardProgressDlg");
  // Set last, when the labels and bars that OnProgress touches exist.
  SetWindowLongPtr(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

CWizardProgressDlg::~CWizardProgressDlg() {
  // Sends still on their way find no dialog, answer 0 and free their texts.
  SetWindowLongPtr(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
  // Destroying a joinable std::thread ends the program. After a finished run OnProgress has joined
  // already and this does nothing.
  if (worker_.joinable()) worker_.join();
}

void CWizardProgressDlg::showEvent(QShowEvent *event) {
  CDialogBase::showEvent(event);
  // A window can be shown more than once; a second start would assign to a thread that may still
  // be joinable, which ends the program.
  if (!started_) {
    started_ = true;
    OnInitDialog();
  }
}

void CWizardProgressDlg::OnInitDialog() {
  if (!m_pTemplate) return;
  // On failure the base class's reject is called, because this class's own only sets the cancel
  // flag and would leave the window open.
  if (!startThread([this] { ReportWorkerThread(); }, worker_)) {
    // No worker: the dialog closes as cancelled once its loop runs.
    QMetaObject::invokeMethod(
        this, [this] { CDialogBase::reject(); }, Qt::QueuedConnection);
  }
}

void CWizardProgressDlg::ReportWorkerThread() {
  WindowSink sink(hwnd_);
  // RunReportWorker posts the end message before it returns, so this assignment may come after the
  // post; the join in OnProgress makes the value final before the dialog closes.
  runResult_ = RunReportWorker(m_pTemplate, sink, hooks);
}

void CWizardProgressDlg::UpdateData() {
  moduleLabel_->setText(m_strModuleText);
  fileLabel_->setText(m_strFileText);
}

LRESULT CWizardProgressDlg::OnProgress(WPARAM action, LPARAM value) {
  switch (action) {
    // A sent position may overtake a posted range: each bar keeps its last
    // position and takes it again with its range.
    case kReportModuleRange:
      moduleBar_->setRange(0, static_cast<int>(value));
      // With a maximum of 3, a sent position 4 that arrives before the posted range 4 is ignored
      // by QProgressBar; modulePos_ still holds 4 and is applied here.
      moduleBar_->setValue(modulePos_);
      break;
    case kReportFormatRange:
      formatBar_->setRange(0, static_cast<int>(value));
      formatBar_->setValue(formatPos_);
      break;
    case kReportModulePos:
      modulePos_ = static_cast<int>(value);
      moduleBar_->setValue(modulePos_);
      break;
    case kReportFormatPos:
      formatPos_ = static_cast<int>(value);
      formatBar_->setValue(formatPos_);
      break;
    case kReportModuleText:
    case kReportFileText:
      // The text is ours to free once QString has copied it. A null value, as from a failed
      // allocation, leaves the shown text alone.
      if (value) {
        char *text = reinterpret_cast<char *>(value);
        (action == kReportModuleText ? m_strModuleText : m_strFileText) = QString::fromUtf8(text);
        std::free(text);
        UpdateData();
      }
      break;
    case kReportEnd:
      // The end message is the worker's last, so the join is short; without a worker there is
      // nothing to join.
      if (worker_.joinable()) worker_.join();
      done(0);
      break;
    default:
      break;
  }
  return m_bCancel ? -1 : 1;
}

// Does not close the window, since the worker still sends to it. The flag is never cleared, so
// later answers stay -1.
void CWizardProgressDlg::reject() {
  m_bCancel = 1;
  cancel_->setEnabled(false);
  setWindowTitle(QStringLiteral("Terminating..."));
}

void CWizardProgressDlg::closeEvent(QCloseEvent *event) {
  // An accepted event would close the window while the worker is still running.
  event->ignore();
  reject();
}

}  // namespace atlas
