// The open road of the application: the command line handed over by a
// later start, File Open, Import, and the four ways a file becomes a
// document.
#include "forgeshell/OpenRoad.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <optional>

#include "forgefiles/LegacyDocument.h"
#include "forgefiles/XmlDocument.h"
#include "forgemodel/BrokenMibInfo.h"
#include "forgeshell/ForgeCommands.h"
#include "forgeshell/ForgeDocument.h"
#include "forgeshell/ImportSlices.h"
#include "forgeshell/InstanceMessage.h"
#include "forgeshell/MainFrame.h"
#include "forgeshell/Preferences.h"
#include "kxdocview/ChildFrame.h"
#include "kxdocview/DocTemplate.h"
#include "kxdocview/MdiFrame.h"
#include "kxdocview/StatusBar.h"
#include "kxdocview/View.h"
#include "kxqt/FileDialogs.h"
#include "kxui/Folders.h"
#include "platform/lasterror.h"
#include "platform/messages.h"
#include "vault/vault.h"

namespace forge::shell {

namespace {

// The application whose instance window is listening.
CForgeApp *gListeningApp = nullptr;

LRESULT InstanceWindowProc(HWND, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_COPYDATA) return 0;
  const auto *copy = reinterpret_cast<const COPYDATASTRUCT *>(lParam);
  if (copy == nullptr || copy->lpData == nullptr || copy->cbData == 0 || gListeningApp == nullptr) return 1;
  if (copy->dwData == kInstanceCommandLine)
    (void)gListeningApp->OnInstanceMessage(copy->lpData, copy->cbData);
  else if (copy->dwData == kInstanceCompilerRecord)
    gListeningApp->OnCompilerRecord(copy->lpData, copy->cbData);
  return 1;
}

QString Local8(const std::string &bytes) {
  return QFile::decodeName(QByteArray::fromStdString(bytes));
}

kx::docview::MdiFrame *Owner() {
  auto *app = kx::docview::Application::Instance();
  return app != nullptr ? app->GetMainFrame() : nullptr;
}

kx::docview::DocTemplate *ForgeTemplate(const CForgeApp &app) {
  for (const auto &docTemplate : app.DocTemplates())
    if (docTemplate->GetDocString(kx::docview::DocTemplate::filterExt) == QStringLiteral(".frgx"))
      return docTemplate.get();
  return app.DocTemplates().empty() ? nullptr : app.DocTemplates().front().get();
}

void ShowStatus(const QString &text) {
  if (auto *frame = Owner())
    if (kx::docview::StatusBar *status = frame->GetStatusBar()) status->SetPaneText(0, text);
}

}  // namespace

int ClassifyFile(const QString &path, QWidget *owner) {
  // Opened without waiting (a named pipe with no writer would hold the open,
  // and the window, for ever); only a regular file is read.
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat info {};
  QFile file;
  if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    if (fd >= 0) ::close(fd);
    (void)owner;
    TellUser(QStringLiteral("Unable to open %1.").arg(path).toStdString(), "Error.", QuestionIcon::kError);
    return kFileUnreadable;
  }
  if (path.endsWith(QStringLiteral(".frgx"), Qt::CaseInsensitive)) return kFileXmlDocument;
  const QByteArray header(kLegacyHeaderText);
  const qint64 length = std::max<qint64>(header.size(), 4);
  const QByteArray start = file.read(length);
  if (start.size() < length) return kFileSource;
  if (start.startsWith(header)) return kFileLegacyDocument;
  if (start.startsWith(QByteArrayLiteral(" kX "))) return kFileCompiledModule;
  return kFileSource;
}

kx::docview::Document *CForgeApp::OpenDocumentFile(const QString &path) {
  if (path.isEmpty() || !QFileInfo::exists(path)) {
    TellUser(QStringLiteral("%1 was not found.").arg(path).toStdString(), "File not found.",
             QuestionIcon::kError);
    return nullptr;
  }
  switch (ClassifyFile(path, Owner())) {
    case kFileSource:
      CompileSourceToDocument(path);
      return nullptr;
    case kFileCompiledModule:
      return OpenCompiledModule(path);
    case kFileLegacyDocument:
      return OpenLegacyDocument(path);
    case kFileXmlDocument:
      return OpenXmlDocument(path);
    default:
      return nullptr;
  }
}

ForgeDocument *CForgeApp::OpenXmlDocument(const QString &path) {
  kx::docview::DocTemplate *docTemplate = ForgeTemplate(*this);
  if (docTemplate == nullptr) return nullptr;
  // A file open already is brought forward: a second document of it could
  // not be saved over the first one (a later start hands its file here too).
  kx::docview::Document *open = nullptr;
  if (docTemplate->MatchDocType(path, &open) == kx::docview::DocTemplate::yesAlreadyOpen) {
    auto *doc = dynamic_cast<ForgeDocument *>(open);
    if (doc != nullptr && !doc->Views().empty())
      if (auto *frame = doc->Views().front()->GetParentFrame()) frame->ActivateFrame();
    return doc;
  }
  auto *doc = dynamic_cast<ForgeDocument *>(docTemplate->OpenDocumentFile(path));
  if (doc != nullptr) AddToRecentFileList(path);
  return doc;
}

ForgeDocument *CForgeApp::OpenLegacyDocument(const QString &path) {
  kx::docview::DocTemplate *docTemplate = ForgeTemplate(*this);
  if (docTemplate == nullptr) return nullptr;
  // Open already: under its own name, or under the ".frgx" name that a
  // converted document takes (a second document there could not be saved).
  const QString xmlPath = Local8(XmlPathOfLegacyPath(QFile::encodeName(path).toStdString()));
  for (kx::docview::Document *open : docTemplate->Documents()) {
    if (open->GetPathName() != path && open->GetPathName() != xmlPath) continue;
    auto *doc = dynamic_cast<ForgeDocument *>(open);
    if (doc != nullptr && !doc->Views().empty())
      if (auto *frame = doc->Views().front()->GetParentFrame()) frame->ActivateFrame();
    return doc;
  }
  auto *doc = dynamic_cast<ForgeDocument *>(docTemplate->OpenDocumentFile(QString()));
  if (doc == nullptr) return nullptr;
  std::string message;
  const int loaded = LoadLegacyDocument(doc->Model(), QFile::encodeName(path).toStdString(), &message);
  if (!loaded) {
    if (!message.empty()) TellUser(message, "Error", QuestionIcon::kWarning);
    doc->SetModifiedFlag(false);
    doc->OnCloseDocument();
    return nullptr;
  }
  doc->SetPathName(xmlPath, false);
  doc->AskBeforeReplacing(QFileInfo::exists(xmlPath));
  doc->SetModifiedFlag(false);
  doc->UpdateAllViews(nullptr, kHintSmiVersion);
  return doc;
}

ForgeDocument *CForgeApp::OpenCompiledModule(const QString &path, std::unique_ptr<CBrokenMibInfo> broken) {
  if (path.isNull()) return nullptr;
  const std::string loadName =
      "SmiFile:" +
      (path.isEmpty() ? std::string() : QFile::encodeName(QFileInfo(path).absoluteFilePath()).toStdString());
  // A large module comes in a slice at a time behind the progress window,
  // which shows before the module is loaded; the event loop turns between
  // the load, the new document and every slice of the import.
  std::optional<SlicedImport> run;
  if (!path.isEmpty()) {
    run.emplace(path);
    run->Turn();
  }
  unsigned long loadError = 0;
  const bool loadedHere = path.isEmpty() ? false : run->LoadModule(loadName, &loadError);
  if (!loadedHere && (path.isEmpty() || loadError != VLT_ERR_ALREADY_LOADED)) {
    if (run) run->Close();
    TellUser(QStringLiteral("Could not load Vault database file '%1'.").arg(path).toStdString(), "Error",
             QuestionIcon::kError);
    return nullptr;
  }
  ForgeDocument *doc = nullptr;
  if (run) run->Turn();
  if (kx::docview::DocTemplate *docTemplate = ForgeTemplate(*this))
    doc = dynamic_cast<ForgeDocument *>(docTemplate->OpenDocumentFile(QString()));
  if (doc != nullptr) {
    doc->Model().SetBrokenInfo(std::move(broken));
    doc = run->Import(doc, loadName);
  }
  if (run) run->Close();
  if (loadedHere) (void)VltUnloadModule(loadName.c_str());
  // The window shows the module's name, as the document's own title does.
  if (doc != nullptr) doc->SetTitle(QString::fromStdString(doc->Model().GetTitle()));
  return doc;
}

void CForgeApp::CompileSourceToDocument(const QString &path) {
  if (sourceHandler_) sourceHandler_(path, 0);
}

void CForgeApp::ImportSource(const QString &path) {
  if (sourceHandler_) sourceHandler_(path, 1);
}

int CForgeApp::OpenDatabaseWindow(const QString &path, bool temporary) {
  return databaseHandler_ ? databaseHandler_(path, temporary) : 0;
}

QString CForgeApp::InitialFolder(const TextSetting &setting) const {
  QString folder = setting.Read(*this);
  if (folder.isEmpty()) {
    std::string compiled;
    if (kx::ui::CreateCommonDataPath("SMI Modules/MIB Modules/SMIDB", nullptr, &compiled))
      folder = Local8(compiled);
  }
  return folder;
}

void CForgeApp::RememberFolder(const TextSetting &folder, const QString &file) const {
  (void)folder.Write(*this, QFileInfo(file).absolutePath());
}

void CForgeApp::OnFileOpen() {
  kx::qt::FileDialogRequest request;
  request.filter = QStringLiteral(
      "SMI Files (*.frgx,*.frg, *.smidb, *.mib,*.smi,*.mi2,*.sm2,*.my)|*.frgx; *.frg; *.smidb; *.mib; *.smi; "
      "*.mi2; *.sm2; *.my|Forge Files (*.frgx)|*.frgx|Vault Database Files (*.smidb)|*.smidb|"
      "MIB Source Files (*.mib,*.smi,*.mi2,*.sm2,*.my)|*.mib; *.smi; *.mi2; *.sm2; *.my|All Files "
      "(*.*)|*.*|");
  request.initialDir = InitialFolder(kOpenFolderSetting);
  request.flags = kx::qt::OFN_HIDEREADONLY | kx::qt::OFN_OVERWRITEPROMPT | kx::qt::OFN_EXPLORER;
  kx::qt::FileDialogResult chosen = kx::qt::RunFileDialog(GetMainFrame(), request);
  if (!chosen.ok || chosen.files.isEmpty()) return;
  ShowStatus(QStringLiteral("Opening..."));
  RememberFolder(kOpenFolderSetting, chosen.files.front());
  (void)OpenDocumentFile(chosen.files.front());
  // A source went to the compiler, which goes on after this returns: its
  // result sets "Ready". Any other open is over, whichever way it went.
  auto *frame = dynamic_cast<CMainFrame *>(GetMainFrame());
  if (frame != nullptr && frame->IsBusyAnimating()) return;
  ShowStatus(QStringLiteral("Ready"));
}

void CForgeApp::OnFileImport() {
  kx::qt::FileDialogRequest request;
  request.title = QStringLiteral("Import");
  request.filter = QStringLiteral(
      "SMI Files (*.smidb, *.mib,*.smi,*.mi2,*.sm2,*.my)|*.smidb; *.mib; *.smi; *.mi2; *.sm2; *.my|"
      "Vault Database Files (*.smidb)|*.smidb|"
      "MIB Source Files (*.mib,*.smi,*.mi2,*.sm2,*.my)|*.mib; *.smi; *.mi2; *.sm2; *.my|All Files "
      "(*.*)|*.*|");
  request.initialDir = InitialFolder(kImportFolderSetting);
  request.flags = kx::qt::OFN_HIDEREADONLY | kx::qt::OFN_OVERWRITEPROMPT | kx::qt::OFN_EXPLORER;
  kx::qt::FileDialogResult chosen = kx::qt::RunFileDialog(GetMainFrame(), request);
  if (!chosen.ok || chosen.files.isEmpty()) return;
  const QString path = chosen.files.front();
  RememberFolder(kImportFolderSetting, path);
  const int kind = ClassifyFile(path, GetMainFrame());
  if (kind == kFileUnreadable) return;  // said: nothing to compile or show
  if (kind == kFileCompiledModule)
    (void)OpenDatabaseWindow(path, false);
  else
    ImportSource(path);
}

bool CForgeApp::CheckSingleInstance(const QStringList &arguments) {
  HWND window = KxCreateWindow(&InstanceWindowProc, kForgeInstanceClass);
  if (window != nullptr && KxCopyDataListen(kForgeInstanceClass, window)) {
    instanceWindow_ = window;
    gListeningApp = this;
    return true;
  }
  const DWORD error = window != nullptr ? GetLastError() : ERROR_INVALID_HANDLE;
  if (window != nullptr) DestroyWindow(window);
  if (error != ERROR_ALREADY_EXISTS) {
    // No other Forge is there to take the command line, but later starts
    // cannot find this one (the runtime folder cannot be used): it runs on
    // its own rather than end unseen.
    fprintf(stderr, "forge: later starts cannot reach this one (error %lu); it runs on its own.\n",
            static_cast<unsigned long>(error));
    return true;
  }
  CForgeCmdLineInfo info;
  kx::docview::ParseCommandLine(arguments, info);
  // The running Forge has a folder of its own: a name relative to this
  // start's folder goes over as a whole path.
  if (!info.fileName.isEmpty()) info.fileName = QFileInfo(info.fileName).absoluteFilePath();
  const std::string message =
      EncodeInstanceMessage(info.kind, QFile::encodeName(info.fileName).toStdString());
  (void)KxCopyDataSend(kForgeInstanceClass, kInstanceCommandLine, message.data(),
                       static_cast<DWORD>(message.size()));
  return false;
}

void CForgeApp::StopSingleInstance() {
  if (instanceWindow_ == nullptr) return;
  (void)KxCopyDataStopListening(kForgeInstanceClass);
  DestroyWindow(instanceWindow_);
  instanceWindow_ = nullptr;
  if (gListeningApp == this) gListeningApp = nullptr;
}

bool CForgeApp::InstanceRunning() {
  // Only the listening process answers; an empty record of an unknown
  // kind is acknowledged and changes nothing there.
  // A listener that does not answer in time is still a running Forge.
  LRESULT result = 0;
  return KxCopyDataSend(kForgeInstanceClass, 0, "", 0, &result) != FALSE ||
         GetLastError() != ERROR_FILE_NOT_FOUND;
}

bool CForgeApp::OnInstanceMessage(const void *data, size_t size) {
  int32_t kind = 0;
  std::string file;
  if (!DecodeInstanceMessage(data, size, &kind, &file)) return false;
  // The sender has its answer before any dialog of the open road shows.
  QTimer::singleShot(0, this, [this, kind, name = Local8(file)] {
    SetCommandLine(kind, name);
    SetSkipNextNew(true);
    OnFileNew();
    if (kx::docview::MdiFrame *frame = GetMainFrame()) frame->BringToFront();
  });
  return true;
}

void CForgeApp::OnCompilerRecord(const void *data, size_t size) {
  if (compilerRecordHandler_) compilerRecordHandler_(data, size);
}

}  // namespace forge::shell
