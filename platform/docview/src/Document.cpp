// Documents: path and title, modified flag, views and the file commands.
#include "kxdocview/Document.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "kxdocview/Application.h"
#include "kxdocview/ChildFrame.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/DocTemplate.h"
#include "kxdocview/MdiFrame.h"
#include "kxdocview/View.h"
#include "kxqt/FileDialogs.h"
#include "kxqt/MessageBox.h"
#include "platform/folders.h"

namespace kx::docview {
namespace {

// The longest file a document reads into memory.
constexpr size_t kMaxDocumentBytes = 256u << 20;

// Empty while there is no application object, so the message boxes still work.
QString Caption() {
  auto *app = Application::Instance();
  return app ? app->AppTitle() : QString();
}

QWidget *DialogOwner() {
  auto *app = Application::Instance();
  return app ? static_cast<QWidget *>(app->GetMainFrame()) : nullptr;
}

}  // namespace

// The handlers drop the save results, since failures are reported to the user on the way. Close
// asks first, because OnCloseDocument does not.
Document::Document() {
  OnCommand(ID_FILE_SAVE, [this] { (void)DoFileSave(); });
  OnCommand(ID_FILE_SAVE_AS, [this] { (void)DoSave(QString()); });
  OnCommand(ID_FILE_CLOSE, [this] {
    if (SaveModified()) OnCloseDocument();
  });
}

// Covers deletion without a close. Views that outlive the document lose their pointer to it, and
// the template drops it from its list.
Document::~Document() {
  closing_ = true;
  for (View *view : views_) view->document_ = nullptr;
  if (docTemplate_) docTemplate_->RemoveDocument(this);
}

// Comparing absolute paths is cheap and also works for files not yet on disk. Otherwise the file
// system decides, which sees through links. The error_code form returns false rather than throwing
// when a file is missing.
bool Document::NamesSameFile(const QString &one, const QString &other) {
  if (QFileInfo(one).absoluteFilePath() == QFileInfo(other).absoluteFilePath()) return true;
  std::error_code failed;
  return std::filesystem::equivalent(QFile::encodeName(one).toStdString(),
                                     QFile::encodeName(other).toStdString(), failed);
}

void Document::SetTitle(const QString &title) {
  title_ = title;
  UpdateFrameTitles();
}

// Stores the absolute path and makes the file name the title: "/data/a.txt" shows as "a.txt". An
// empty path clears both.
void Document::SetPathName(const QString &path, bool addToRecentFiles) {
  pathName_ = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
  SetTitle(QFileInfo(pathName_).fileName());
  if (addToRecentFiles) {
    if (auto *app = Application::Instance()) app->AddToRecentFileList(pathName_);
  }
}

void Document::SetModifiedFlag(bool modified) {
  // An edit of an already modified document ends here, without refreshing the frame titles.
  if (modified_ == modified) return;
  modified_ = modified;
  UpdateFrameTitles();
}

void Document::AddView(View *view) {
  if (!view || std::find(views_.begin(), views_.end(), view) != views_.end()) return;
  // A view has one document at a time. Leaving the former one may close it, if this was its last
  // view.
  if (view->document_) view->document_->RemoveView(view);
  views_.push_back(view);
  view->document_ = this;
  UpdateFrameTitles();
}

// Unlinks the view before anything else, so a close started from here finds views_ empty. During a
// close, closing_ keeps the last view from starting a second one.
void Document::RemoveView(View *view) {
  auto it = std::find(views_.begin(), views_.end(), view);
  if (it == views_.end()) return;
  views_.erase(it);
  view->document_ = nullptr;
  // The document goes with its last view.
  if (views_.empty() && !closing_) {
    OnCloseDocument();
    return;
  }
  UpdateFrameTitles();
}

// The sender is skipped because it made the change itself; a null sender updates every view still
// attached.
void Document::UpdateAllViews(View *sender, LPARAM hint, QObject *hintObject) {
  // A view may go while others update: walk a copy, skipping views gone.
  const std::vector<View *> views = views_;
  for (View *view : views) {
    if (view == sender || std::find(views_.begin(), views_.end(), view) == views_.end()) continue;
    view->OnUpdate(sender, hint, hintObject);
  }
}

// Collects each frame once, in the order of the views. Two frames get the numbers 1 and 2, while a
// single one gets 0, so numbers disappear again when the second window closes.
void Document::UpdateFrameTitles() {
  std::vector<ChildFrame *> frames;
  for (View *view : views_) {
    ChildFrame *frame = view->GetParentFrame();
    if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end()) frames.push_back(frame);
  }
  for (size_t i = 0; i < frames.size(); ++i) {
    frames[i]->SetWindowNumber(frames.size() > 1 ? static_cast<int>(i) + 1 : 0);
    frames[i]->OnUpdateFrameTitle();
  }
}

// Emptying comes before clearing the flag, so a DeleteContents that marks the document modified
// does no harm.
bool Document::OnNewDocument() {
  DeleteContents();
  SetModifiedFlag(false);
  return true;
}

// The old contents go before the file is read, so a failed open does not bring them back. The path
// is left to the caller to set.
bool Document::OnOpenDocument(const QString &path) {
  std::string bytes;
  DeleteContents();
  // ReadFrom sees the bytes only if the read succeeded, and the size limit is passed to the read
  // itself.
  if (!kx::ReadRegularFile(QFile::encodeName(path).toStdString(), kMaxDocumentBytes, bytes) ||
      !ReadFrom(QByteArray::fromStdString(bytes))) {
    ReportFileError(false, path);
    // Drops whatever ReadFrom had filled in before it gave up.
    DeleteContents();
    return false;
  }
  SetModifiedFlag(false);
  return true;
}

bool Document::OnSaveDocument(const QString &path) {
  QByteArray bytes;
  // A document saved again keeps its permission bits.
  const std::string file = QFile::encodeName(path).toStdString();
  // WriteTo builds the whole content in memory first. If it fails, the file on disk is not
  // touched. The modified flag is cleared only after the write.
  if (!WriteTo(bytes) || !kx::WriteFileAtomic(file, std::string_view(bytes.constData(), bytes.size()),
                                              kx::ReplacedFileMode(file))) {
    ReportFileError(true, path);
    return false;
  }
  SetModifiedFlag(false);
  return true;
}

// Does not ask about unsaved changes. The guard makes a repeated call harmless, as closing_ stays
// set until the document is gone.
void Document::OnCloseDocument() {
  if (closing_) return;
  closing_ = true;
  // Frames close without asking again: the caller asked already.
  std::vector<ChildFrame *> frames;
  for (View *view : views_) {
    ChildFrame *frame = view->GetParentFrame();
    if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end()) frames.push_back(frame);
  }
  for (ChildFrame *frame : frames) {
    frame->hide();
    // Deferred, because the close may have been started from code running inside one of these
    // frames.
    frame->deleteLater();
  }
  DeleteContents();
  if (docTemplate_) docTemplate_->RemoveDocument(this);
  // Deferred for the same reason: this can run from the document's own command handler or from
  // RemoveView, which still return into the object.
  deleteLater();
}

// The base holds no contents. A class that does must cope with repeated calls: it runs before new
// and open, after a failed read, and at close.
void Document::DeleteContents() {}

// The result says whether the caller may go on. No returns true and leaves the modified flag set;
// Yes returns the result of the save, so a cancelled Save As also stops the close.
bool Document::SaveModified() {
  if (!IsModified()) return true;
  const QString name = pathName_.isEmpty() ? title_ : pathName_;
  int answer = kx::qt::MessageBox(DialogOwner(), QStringLiteral("Save changes to %1?").arg(name), Caption(),
                                  kx::qt::MB_YESNOCANCEL | kx::qt::MB_ICONWARNING);
  if (answer == kx::qt::IDCANCEL) return false;
  if (answer == kx::qt::IDYES) return DoFileSave();
  return true;
}

// Asks only when the views all sit in this frame, since closing it then ends the document.
bool Document::CanCloseFrame(ChildFrame *frame) {
  for (View *view : views_) {
    if (view->GetParentFrame() != frame) return true;  // another frame keeps the document
  }
  return SaveModified();
}

// A document without a path passes an empty one, which makes DoSave ask for a name.
bool Document::DoFileSave() {
  return DoSave(pathName_);
}

// An empty path asks the user, and an empty answer means cancelled. With replace false the
// document keeps its former path and title.
bool Document::DoSave(const QString &path, bool replace) {
  QString target = path.isEmpty() ? AskSavePath() : path;
  if (target.isEmpty()) return false;
  // Another open document of the same file would write over this one at its
  // next save (or this one over it now): the name is refused.
  std::vector<Document *> open;
  // The application's list covers the documents of its other templates too. A template without an
  // application can check just its own.
  if (docTemplate_ && docTemplate_->GetApplication())
    open = docTemplate_->GetApplication()->AllDocuments();
  else if (docTemplate_)
    open = docTemplate_->Documents();
  for (Document *other : open) {
    // Documents that do not write their file, or have no path yet, cannot collide with the target.
    if (other == this || !other->WritesItsFile() || other->GetPathName().isEmpty() ||
        !NamesSameFile(other->GetPathName(), target))
      continue;
    kx::qt::MessageBox(DialogOwner(),
                       QStringLiteral("The file %1 is open in another window. Close it there first, or "
                                      "save under another name.")
                           .arg(target),
                       Caption(), kx::qt::MB_OK | kx::qt::MB_ICONERROR);
    return false;
  }
  if (!OnSaveDocument(target)) return false;
  // Follows the successful write, so a failed save leaves the document under its old name.
  if (replace) SetPathName(target);
  return true;
}

bool Document::OnCmdMsg(int id, CommandCode code, kx::qt::CommandUi *ui) {
  return DispatchOwnCommand(id, code, ui);
}

// Refuses by default: a class that does not supply its own reading fails in OnOpenDocument with
// the error message. WriteTo does the same for saving.
bool Document::ReadFrom(const QByteArray &) {
  return false;
}

bool Document::WriteTo(QByteArray &) const {
  return false;
}

void Document::ReportFileError(bool saving, const QString &path) {
  const QString text =
      saving ? QStringLiteral("Unable to save the file %1.") : QStringLiteral("Unable to open the file %1.");
  kx::qt::MessageBox(DialogOwner(), text.arg(path), Caption(), kx::qt::MB_OK | kx::qt::MB_ICONERROR);
}

QString Document::AskSavePath() const {
  kx::qt::FileDialogRequest request;
  request.save = true;
  request.title = QStringLiteral("Save As");
  // Proposes the current path, or the title for a document not yet saved.
  request.fileName = pathName_.isEmpty() ? title_ : pathName_;
  if (docTemplate_) {
    request.filter = docTemplate_->FilterString();
    request.defaultExt = docTemplate_->DefaultExtension();
    // Adds the extension only where the name has none: Untitled1 with the default txt is offered
    // as Untitled1.txt.
    if (!request.defaultExt.isEmpty() && QFileInfo(request.fileName).suffix().isEmpty())
      request.fileName += QLatin1Char('.') + request.defaultExt;
  }
  request.flags = kx::qt::OFN_OVERWRITEPROMPT | kx::qt::OFN_PATHMUSTEXIST;
  kx::qt::FileDialogResult result = kx::qt::RunFileDialog(DialogOwner(), request);
  // Empty stands for a cancelled dialog, which DoSave treats as no save.
  return result.ok && !result.files.isEmpty() ? result.files.first() : QString();
}

}  // namespace kx::docview
