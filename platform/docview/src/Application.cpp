// The application object: profile, recent files, templates, the file
// commands, the command line and the single instance.
#include "kxdocview/Application.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QVBoxLayout>

#include "kxdocview/ChildFrame.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/DocTemplate.h"
#include "kxdocview/Document.h"
#include "kxdocview/MdiFrame.h"
#include "kxdocview/SingleInstance.h"
#include "kxdocview/View.h"
#include "kxqt/FileDialogs.h"

namespace kx::docview {
namespace {

// Ties the program's document templates to the ways a file can be asked for. The open dialog, the
// recent-file items, the command line and a later start of the program lead to OpenDocumentFile,
// which lets the registered templates rate the path and hands it to the best one. Templates must
// therefore be added before these run, and their order decides ties. Settings pass straight
// through to one profile, and page setup and command-line printing share one printer. gInstance
// points to the application constructed last.
Application *gInstance = nullptr;

// Brings the frame of a document's first view to the front.
void ActivateDocument(Document *document) {
  // Views outside a child frame are passed over; if no view has one, nothing is activated.
  for (View *view : document->Views()) {
    if (ChildFrame *frame = view->GetParentFrame()) {
      frame->ActivateFrame();
      return;
    }
  }
}

}  // namespace

Application::Application(const QString &registryKey, const QString &appName)
    : registryKey_(registryKey),
      appName_(appName),
      profile_(HKEY_CURRENT_USER, QStringLiteral("Software\\%1\\%2").arg(registryKey, appName)) {
  // A second Application would take over the pointer, which is why the destructor clears it only
  // if it still names the object being destroyed.
  gInstance = this;
  OnCommand(ID_FILE_NEW, [this] { OnFileNew(); });
  OnCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
  OnCommand(ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
  OnCommand(ID_APP_EXIT, [this] {
    if (mainFrame_) mainFrame_->close();
  });
  // An item's offset in the id range is its index in the list: first id + 2 opens entry 2. An
  // index past the stored entries gives an empty path and does nothing.
  OnCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, [this](int id) {
    if (!recentFiles_) return;
    const int index = id - ID_FILE_MRU_FILE1;
    const QString path = recentFiles_->Entries().value(index);
    if (path.isEmpty()) return;
    if (!OpenDocumentFile(path)) {
      // A file that no longer opens leaves the list, as stored now (another
      // copy of the program may have added to it).
      recentFiles_->ReadList();
      // Looked up again by path, because the list just re-read may hold the entry at another
      // position than the menu's index.
      recentFiles_->Remove(static_cast<int>(recentFiles_->Entries().indexOf(path)));
      recentFiles_->WriteList();
    }
  });
  // With three entries, indexes 0 to 2 show their text and the rest of the range is hidden. With
  // no entries, or no list at all, index 0 stays as a greyed placeholder and the others are
  // hidden.
  OnUpdateCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, [this](kx::qt::CommandUi &ui) {
    const int index = ui.Id() - ID_FILE_MRU_FILE1;
    const int count = recentFiles_ ? static_cast<int>(recentFiles_->Entries().size()) : 0;
    if (index < count) {
      ui.SetVisible(true);
      ui.Enable(true);
      ui.SetText(recentFiles_->MenuText(index));
    } else if (index == 0) {
      ui.SetVisible(true);
      ui.Enable(false);
      ui.SetText(QStringLiteral("Recent File"));
    } else {
      ui.SetVisible(false);
      ui.Enable(false);
    }
  });
}

Application::~Application() {
  // Cleared here rather than with the other members, so that Instance(), the profile and the
  // printer still work while the templates are destroyed.
  templates_.clear();
  if (gInstance == this) gInstance = nullptr;
}

Application *Application::Instance() {
  return gInstance;
}

int Application::GetProfileInt(const QString &section, const QString &entry, int fallback) const {
  return profile_.GetInt(section, entry, fallback);
}
bool Application::WriteProfileInt(const QString &section, const QString &entry, int value) const {
  return profile_.WriteInt(section, entry, value);
}
QString Application::GetProfileString(const QString &section, const QString &entry,
                                      const QString &fallback) const {
  return profile_.GetString(section, entry, fallback);
}
bool Application::WriteProfileString(const QString &section, const QString &entry,
                                     const QString &value) const {
  return profile_.WriteString(section, entry, value);
}
std::optional<QByteArray> Application::GetProfileBinary(const QString &section, const QString &entry) const {
  return profile_.GetBinary(section, entry);
}
bool Application::WriteProfileBinary(const QString &section, const QString &entry,
                                     const QByteArray &bytes) const {
  return profile_.WriteBinary(section, entry, bytes);
}

// Zero or less drops the list: AddToRecentFileList then returns at once and the menu shows its
// placeholder. A positive count replaces any earlier list object and loads the stored entries.
void Application::LoadStdProfileSettings(int recentFiles) {
  if (recentFiles <= 0) {
    recentFiles_.reset();
    return;
  }
  recentFiles_ = std::make_unique<RecentFileList>(profile_, recentFiles);
  recentFiles_->ReadList();
}

void Application::AddToRecentFileList(const QString &path) {
  if (!recentFiles_) return;
  // The list as stored now: what another copy of the program added since
  // this one read it stays behind the new entry.
  recentFiles_->ReadList();
  recentFiles_->Add(path);
  recentFiles_->WriteList();
}

// Takes ownership. The pointer must not be null, as the back pointer is set through it first.
// Order counts: the earlier template wins ties in OpenDocumentFile and comes first in the New
// list.
void Application::AddDocTemplate(std::unique_ptr<DocTemplate> docTemplate) {
  docTemplate->application_ = this;
  templates_.push_back(std::move(docTemplate));
}

// A snapshot of non-owning pointers; documents opened or closed afterwards are not reflected in
// it.
std::vector<Document *> Application::AllDocuments() const {
  std::vector<Document *> all;
  for (const auto &docTemplate : templates_)
    all.insert(all.end(), docTemplate->Documents().begin(), docTemplate->Documents().end());
  return all;
}

Document *Application::OpenDocumentFile(const QString &path) {
  DocTemplate *best = nullptr;
  DocTemplate::Confidence bestConfidence = DocTemplate::noAttempt;
  for (const auto &docTemplate : templates_) {
    Document *open = nullptr;
    DocTemplate::Confidence confidence = docTemplate->MatchDocType(path, &open);
    // An open document ends the search at once, whatever earlier templates answered: its window
    // comes forward and the file is not loaded a second time.
    if (confidence == DocTemplate::yesAlreadyOpen) {
      ActivateDocument(open);
      return open;
    }
    // Strictly greater, so of two templates with equal confidence the one registered first is
    // kept, and one that answers noAttempt is not chosen.
    if (confidence > bestConfidence) {
      bestConfidence = confidence;
      best = docTemplate.get();
    }
  }
  // Null means that no template took the path or that the chosen one failed to open it. The
  // recent-file handler drops its entry on null, and ProcessShellCommand returns false.
  return best ? best->OpenDocumentFile(path) : nullptr;
}

DocTemplate *Application::ChooseNewTemplate() {
  std::vector<DocTemplate *> candidates;
  for (const auto &docTemplate : templates_)
    if (!docTemplate->GetDocString(DocTemplate::fileNewName).isEmpty())
      candidates.push_back(docTemplate.get());
  // Templates without a New name are not offered, but if none has a name the first registered one
  // serves. The dialog appears only for two or more candidates.
  if (candidates.empty()) return templates_.empty() ? nullptr : templates_.front().get();
  if (candidates.size() == 1) return candidates.front();
  QDialog dialog(mainFrame_);
  dialog.setWindowTitle(QStringLiteral("New"));
  auto *layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(QStringLiteral("&New"), &dialog));
  auto *list = new QListWidget(&dialog);
  for (DocTemplate *candidate : candidates) list->addItem(candidate->GetDocString(DocTemplate::fileNewName));
  list->setCurrentRow(0);
  layout->addWidget(list);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
  layout->addWidget(buttons);
  // Cancelling, or having no row selected (row -1), returns null; the check also keeps a negative
  // row out of the index below.
  if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0) return nullptr;
  // Rows were added in the order of candidates, so the row number is the index.
  return candidates[static_cast<size_t>(list->currentRow())];
}

void Application::OnFileNew() {
  if (DocTemplate *docTemplate = ChooseNewTemplate()) (void)docTemplate->OpenDocumentFile(QString());
}

void Application::OnFileOpen() {
  kx::qt::FileDialogRequest request;
  request.title = QStringLiteral("Open");
  // The pieces are joined end to end, so each template's string has to consist of complete
  // "text|pattern|" pairs, like the All Files pair that follows.
  for (const auto &docTemplate : templates_) request.filter += docTemplate->FilterString();
  request.filter += QStringLiteral("All Files (*.*)|*.*|");
  request.flags = kx::qt::OFN_FILEMUSTEXIST | kx::qt::OFN_PATHMUSTEXIST;
  kx::qt::FileDialogResult result = kx::qt::RunFileDialog(mainFrame_, request);
  if (!result.ok) return;
  // Each file picks its own template, and one that fails to open does not stop the rest.
  for (const QString &file : result.files) (void)OpenDocumentFile(file);
}

void Application::OnFilePrintSetup() {
  // The dialog edits the shared printer itself, so the chosen page layout stays in force for later
  // jobs on Printer().
  QPageSetupDialog dialog(&Printer(), mainFrame_);
  dialog.exec();
}

// True lets the program go on running; false tells the caller to end the start, after a print job
// or when the file could not be opened. A cancelled New dialog still returns true.
bool Application::ProcessShellCommand(CommandLineInfo &info) {
  switch (info.shellCommand) {
    case CommandLineInfo::FileNew:
      OnFileNew();
      return true;
    case CommandLineInfo::FileOpen:
      return OpenDocumentFile(info.fileName) != nullptr;
    case CommandLineInfo::FilePrint:
    case CommandLineInfo::FilePrintTo: {
      // Prints the file without asking; the start then ends.
      Document *document = OpenDocumentFile(info.fileName);
      if (document && !document->Views().empty()) {
        // Only the "pt" switch fills in a printer name: "/pt a.txt Lab" gives the file a.txt and
        // the printer Lab. With "/p" the name is empty and the printer object keeps its current
        // one.
        if (!info.printerName.isEmpty()) Printer().setPrinterName(info.printerName);
        (void)document->Views().front()->PrintToPrinter(Printer(), true);
      }
      return false;
    }
    default:
      return true;
  }
}

// Stops at the first template that returns false; documents of earlier templates may have been
// saved by then.
bool Application::SaveAllModified() {
  for (const auto &docTemplate : templates_)
    if (!docTemplate->SaveAllModified()) return false;
  return true;
}

void Application::CloseAllDocuments() {
  for (const auto &docTemplate : templates_) docTemplate->CloseAllDocuments();
}

// Created on first use and then kept, so settings made in one place are seen by the next. The
// reference is valid as long as the application object lives.
QPrinter &Application::Printer() {
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

// False means that a running copy has taken the arguments and the caller should not go on. Any
// other result lets this copy run, but only the first instance gets a handler for later starts.
bool Application::EnableSingleInstance(const QStringList &arguments) {
  singleInstance_ = std::make_unique<SingleInstance>(appName_);
  switch (singleInstance_->Start(arguments)) {
    case SingleInstance::StartResult::kForwarded:
      return false;
    case SingleInstance::StartResult::kFirst:
      singleInstance_->SetHandler([this](const QStringList &later) { OnSecondInstance(later); });
      return true;
    default:
      return true;
  }
}

void Application::OnSecondInstance(const QStringList &arguments) {
  std::unique_ptr<CommandLineInfo> info = MakeCommandLineInfo();
  ParseCommandLine(arguments, *info);
  // Done before the file is looked at, so a later start without a file name still brings the
  // window up. A minimised window has to be restored first, since raising alone leaves it
  // minimised.
  if (mainFrame_) {
    if (mainFrame_->isMinimized()) mainFrame_->showNormal();
    mainFrame_->raise();
    mainFrame_->activateWindow();
  }
  if (!info->fileName.isEmpty()) (void)OpenDocumentFile(info->fileName);
}

std::unique_ptr<CommandLineInfo> Application::MakeCommandLineInfo() const {
  return std::make_unique<CommandLineInfo>();
}

}  // namespace kx::docview
