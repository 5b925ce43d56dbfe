// A whole compiled module into a new document in slices: the import of its
// nodes, then the filling of the view's tree, each a little at a time with
// the event loop turning in between, behind the progress window; the user's
// input to the main window waits meanwhile.
#include "forgeshell/ImportSlices.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "forgefiles/ModuleImport.h"
#include "forgesmall/SmallDialogs.h"
#include "forgeshell/ForgeDocument.h"
#include "forgeshell/ForgeView.h"
#include "kxdocview/Application.h"
#include "kxdocview/MdiFrame.h"
#include "kxqt/TreeModel.h"
#include "vault/vault.h"

namespace forge::shell {

namespace {

std::chrono::milliseconds gSliceLength{20};
int gRunning = 0;

bool StillOpen(const QPointer<ForgeDocument> &doc) {
  if (doc.isNull()) return false;
  auto *app = kx::docview::Application::Instance();
  if (app == nullptr) return true;
  const std::vector<kx::docview::Document *> open = app->AllDocuments();
  return std::find(open.begin(), open.end(), doc.data()) != open.end();
}

}  // namespace

// The questions that the import asks meanwhile are modal windows.
class InputHold : public QObject {
 public:
  InputHold(QWidget *frame, QWidget *progress) : frame_(frame), progress_(progress) {
    if (frame_ != nullptr) qApp->installEventFilter(this);
  }
  ~InputHold() override {
    if (frame_ != nullptr) qApp->removeEventFilter(this);
  }
  InputHold(const InputHold &) = delete;
  InputHold &operator=(const InputHold &) = delete;

 protected:
  bool eventFilter(QObject *receiver, QEvent *event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::ContextMenu:
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop:
      case QEvent::TouchBegin:
      case QEvent::TabletPress:
      case QEvent::Close:
        if (!Held(receiver)) return false;
        event->ignore();
        return true;
      default:
        return false;
    }
  }

 private:
  bool Held(QObject *receiver) const {
    // The widget the event is for: the receiver or the widget that owns it
    // (an action, a shortcut).
    QWidget *widget = nullptr;
    for (QObject *at = receiver; at != nullptr && widget == nullptr; at = at->parent())
      widget = qobject_cast<QWidget *>(at);
    for (QWidget *at = widget; at != nullptr; at = at->parentWidget()) {
      if (at == progress_ || (at->isWindow() && at->isModal())) return false;
      if (at == frame_) return true;
    }
    return false;
  }

  QPointer<QWidget> frame_;
  QPointer<QWidget> progress_;
};

void SetImportSliceLength(std::chrono::milliseconds length) {
  gSliceLength = std::max(length, std::chrono::milliseconds(0));
}

std::chrono::milliseconds ImportSliceLength() { return gSliceLength; }

bool ImportInSlicesRunning() { return gRunning > 0; }

SlicedImport::SlicedImport(const QString &path) {
  auto *app = kx::docview::Application::Instance();
  kx::docview::MdiFrame *frame = app != nullptr ? app->GetMainFrame() : nullptr;
  // The progress window belongs to the main window while it lives.
  auto *progress = new dialogs::CProgressDlg(frame);
  progress_ = progress;
  progress->SetText(QStringLiteral("Importing %1...").arg(QFileInfo(path).fileName()));
  progress->Create();
  hold_ = std::make_unique<InputHold>(frame, progress);
  ++gRunning;
  // Drawn at once; the caller's next turn of the event loop then delivers
  // what waited behind the drawing.
  Turn();
}

SlicedImport::~SlicedImport() { Close(); }

void SlicedImport::Close() {
  if (!hold_) return;
  hold_.reset();
  --gRunning;
  delete progress_.data();
}

void SlicedImport::Turn() { QApplication::processEvents(QEventLoop::AllEvents); }

bool SlicedImport::LoadModule(const std::string &loadName, unsigned long *error) {
  // The database serialises its calls and keeps each thread's last error:
  // the loading thread reads its own.
  std::atomic<bool> done{false};
  BOOL loaded = FALSE;
  DWORD code = 0;
  std::thread loader([&] {
    loaded = VltLoadModule(loadName.c_str());
    code = VltGetLastError();
    done.store(true);
    // Wakes the waiting event loop.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
  });
  while (!done.load()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  loader.join();
  if (error != nullptr) *error = code;
  return loaded != FALSE;
}

ForgeDocument *SlicedImport::Import(ForgeDocument *document, const std::string &module) {
  if (document == nullptr) return nullptr;
  QPointer<ForgeDocument> doc(document);
  QPointer<ForgeView> view =
      document->Views().empty() ? nullptr : dynamic_cast<ForgeView *>(document->Views().front());
  auto *progress = static_cast<dialogs::CProgressDlg *>(progress_.data());
  enum class Stage { kBegin, kImport, kFinish, kFill, kDone, kRefused, kClosed };
  Stage stage = Stage::kBegin;
  ModuleImporter importer(document->Model());
  while (stage != Stage::kDone && stage != Stage::kRefused) {
    // The windows are drawn and the queued events delivered before every
    // slice, the first one included.
    Turn();
    progress = static_cast<dialogs::CProgressDlg *>(progress_.data());
    if (!StillOpen(doc)) {
      stage = Stage::kClosed;
      break;
    }
    const auto end = std::chrono::steady_clock::now() + gSliceLength;
    const auto sliceOver = [end] { return std::chrono::steady_clock::now() >= end; };
    switch (stage) {
      case Stage::kBegin:
        if (view) view->HoldMirror();
        if (!importer.BeginModule(module)) {
          stage = Stage::kRefused;
          break;
        }
        if (progress != nullptr) progress->SetRange(importer.StepsExpected());
        stage = Stage::kImport;
        break;
      case Stage::kImport:
        if (importer.ContinueModule(sliceOver)) stage = Stage::kFinish;
        if (progress != nullptr) progress->SetPos(importer.StepsDone());
        break;
      case Stage::kFinish:
        (void)importer.FinishModule();
        if (!StillOpen(doc)) {
          stage = Stage::kClosed;
          break;
        }
        if (progress != nullptr) {
          progress->SetText(QStringLiteral("Filling the component tree..."));
          progress->SetRange(static_cast<int>(doc->Model().GetTreeView()->GetCount()));
          progress->SetPos(0);
        }
        stage = view ? Stage::kFill : Stage::kDone;
        break;
      case Stage::kFill:
        if (view.isNull() || view->MirrorSlice(sliceOver)) stage = Stage::kDone;
        if (progress != nullptr && view) progress->SetPos(view->Model()->Count());
        break;
      default:
        break;
    }
    if (stage == Stage::kClosed) break;
  }
  // A question of the import may have seen the document closed: what was
  // built went with it.
  if (stage == Stage::kClosed || !StillOpen(doc)) return nullptr;
  if (stage == Stage::kRefused) {
    doc->SetModifiedFlag(false);
    doc->OnCloseDocument();
    return nullptr;
  }
  doc->SetModifiedFlag(false);
  doc->UpdateAllViews(nullptr, kHintTreeFilled);
  return doc.data();
}

WindowProgress::WindowProgress() = default;

WindowProgress::~WindowProgress() {
  Close();
}

std::function<void(dialogs::CProgressDlg &)> &WindowProgress::TextShown() {
  static std::function<void(dialogs::CProgressDlg &)> shown;
  return shown;
}

dialogs::CProgressDlg *WindowProgress::Window() const {
  return window_.data();
}

bool WindowProgress::Show(int range) {
  if (window_.isNull()) {
    auto *app = kx::docview::Application::Instance();
    kx::docview::MdiFrame *frame = app != nullptr ? app->GetMainFrame() : nullptr;
    if (frame == nullptr) return false;
    auto *window = new dialogs::CProgressDlg(frame);
    window_ = window;
    window->SetRange(range);
    window->Create();
    hold_ = std::make_unique<InputHold>(frame, window);
  } else {
    window_->SetRange(range);
  }
  Pump(true);
  return true;
}

void WindowProgress::Update(const char *text, int position) {
  if (window_.isNull()) return;
  window_->SetPos(position);
  if (text == nullptr) {
    Pump(false);
    return;
  }
  window_->SetText(QString::fromUtf8(text));
  if (TextShown()) TextShown()(*window_);
  Pump(true);
}

void WindowProgress::Close() {
  hold_.reset();
  delete window_.data();
}

void WindowProgress::Pump(bool now) {
  if (!now && since_.isValid() && since_.elapsed() < 40) return;
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  since_.start();
}

}  // namespace forge::shell
