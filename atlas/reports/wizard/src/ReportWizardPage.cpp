// The report wizards' shared services, the pages' base and the folder
// routines of the location pages.
#include "atlasreportwizard/ReportWizardPage.h"

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "atlascommon/ExportFiles.h"
#include "kxdocview/Profile.h"
#include "kxqt/MessageBox.h"
#include "kxui/Dpi.h"
#include "platform/errors.h"
#include "platform/lasterror.h"

namespace atlas {

namespace {

// Gives the wizard's pages their shared start-up, navigation and messages, and settles the folder
// that a location page ends with. A page initialises itself once, at its first activation or
// showing, whichever comes first, and finds its neighbours by dialog number through the sheet. For
// a folder text, CheckReportFolder looks the path up, asks before creating a missing folder and
// reports trouble to the user; a true result lets the page go on.
constexpr DWORD kErrorFileExists = 80;
constexpr DWORD kErrorInvalidName = 123;

}  // namespace

QString ReportWizardContext::StartFolder(const TextSetting &setting) const {
  const QString stored = Read(setting);
  // A remembered folder may have been removed since, so it counts only while it is still a
  // directory.
  if (!stored.isEmpty() && QFileInfo(stored).isDir()) return stored;
  return defaultFolder.isEmpty() ? QString::fromStdString(UserStartFolder()) : defaultFolder;
}
int ReportWizardContext::Message(QWidget *parent, const QString &text, unsigned style) const {
  if (message) return message(parent, text, style);
  return kx::qt::MessageBox(parent, text, QStringLiteral("Report Wizard"), style);
}

CDocWizardPage::CDocWizardPage(int dialogId, const QString &caption, ReportWizardContext &context,
                               QWidget *parent)
    : PropertyPage(caption, parent), context_(context), dialogId_(dialogId) {
  setObjectName(QStringLiteral("Page%1").arg(dialogId));
}

void CDocWizardPage::EnsureInitialised() {
  if (initialised_) return;
  // Set before the call, so an OnInitDialog that leads back here does not start itself again.
  initialised_ = true;
  OnInitDialog();
}

bool CDocWizardPage::OnSetActive() {
  EnsureInitialised();
  if (Sheet()) Sheet()->setWindowTitle(Caption());
  return PropertyPage::OnSetActive();
}

void CDocWizardPage::showEvent(QShowEvent *event) {
  EnsureInitialised();
  // Fonts are set at the first showing alone. Pages that handle their fonts themselves clear the
  // flag in their constructor.
  if (fontsWanted_) {
    fontsWanted_ = false;
    kx::ui::SetDialogFonts(font_, this);
  }
  PropertyPage::showEvent(event);
}

void CDocWizardPage::SetButtons(unsigned flags) {
  if (Sheet()) Sheet()->SetWizardButtons(flags);
}

// Turns a dialog number into the sheet's page index. Without a sheet or a matching page it gives
// kStay, so the wizard does not move.
int CDocWizardPage::GoTo(int dialog) const {
  if (!Sheet()) return kStay;
  for (int index = 0; index < Sheet()->GetPageCount(); ++index) {
    const auto *page = dynamic_cast<const CDocWizardPage *>(Sheet()->GetPage(index));
    if (page && page->DialogId() == dialog) return index;
  }
  return kStay;
}

int CDocWizardPage::Message(const QString &text, unsigned style) {
  return context_.Message(this, text, style);
}

int CreateFolderTree(const std::string &given) {
  std::string path = given;
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    int result = 1;
    const size_t slash = path.rfind('/');
    // Missing parents are made first. For /a/b/c with just /a present, the calls go down to /a,
    // which returns 1, and on the way back /a/b and then /a/b/c are made. A slash at position 0
    // has no parent to make.
    if (slash != std::string::npos && slash > 0) result = CreateFolderTree(path.substr(0, slash));
    if (::mkdir(path.c_str(), 0777) != 0) {
      kx::SetLastErrorFromErrno(errno);
      return 0;
    }
    return result;
  }
  if (S_ISDIR(info.st_mode)) return 1;
  SetLastError(kErrorFileExists);
  return 0;
}

namespace {

// The lookup of a folder text: 0 when it exists, else a system error code
// (2 or 3 for a missing file or path, 123 for an invalid name).
DWORD LookUp(const QString &folder, bool &isFolder) {
  isFolder = false;
  const QByteArray bytes = folder.toUtf8();
  // stat reads up to the first zero byte, so a text holding one would be checked as a shorter
  // path.
  if (folder.isEmpty() || bytes.contains('\0')) return kErrorInvalidName;
  struct stat info {};
  if (::stat(bytes.constData(), &info) == 0) {
    isFolder = S_ISDIR(info.st_mode);
    return 0;
  }
  switch (errno) {
    case ENOENT:
      return 2;
    case ENOTDIR:
      return 3;
    case ENAMETOOLONG:
      return kErrorInvalidName;
    default:
      return kx::Win32ErrorFromErrno(errno);
  }
}

}  // namespace

bool CheckReportFolder(ReportWizardContext &context, QWidget *parent, const QString &folder,
                       const QString &fileMessage) {
  using namespace kx::qt;
  const QString syntax =
      QStringLiteral("The directory name syntax is incorrect. Please specify a valid location.");
  bool isFolder = false;
  const DWORD error = LookUp(folder, isFolder);
  if (error == 2 || error == 3) {
    if (context.Message(
            parent,
            QStringLiteral("Specified folder does not exist. Do you want Report Wizard to create it?"),
            MB_YESNO | MB_ICONQUESTION) != IDYES)
      return false;
    // These characters are refused just for a folder about to be created; one that already exists
    // under such a name is accepted.
    for (QChar c : QStringLiteral("<>*\"|?")) {
      if (folder.contains(c)) {
        context.Message(parent, syntax, MB_OK | MB_ICONWARNING);
        return false;
      }
    }
    if (!CreateFolderTree(folder.toStdString())) {
      // A folder nothing can be written to would only fail the run later.
      const int code = errno;
      // code holds errno from before the text is built, as the calls that build it may change
      // errno.
      context.Message(parent,
                      QStringLiteral("The folder \"%1\" cannot be created: %2")
                          .arg(folder, QString::fromLocal8Bit(std::strerror(code))),
                      MB_OK | MB_ICONWARNING);
      return false;
    }
    return true;
  }
  if (error == kErrorInvalidName) {
    context.Message(parent, syntax, MB_OK | MB_ICONWARNING);
    return false;
  }
  if (error == 0 && !isFolder) {
    context.Message(parent, fileMessage, MB_OK | MB_ICONWARNING);
    return false;
  }
  return true;
}

}  // namespace atlas
