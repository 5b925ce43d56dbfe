// The Help menu's "&Help Topics" and "&User Manual" and the flags that tell
// whether the help file, the user manual and the compiler front end exist.
// The help file is HTML shown in a browser window of the program; links to
// outside pages open in the user's browser only when clicked. The manual
// opens with the viewer registered for ".pdf".
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <filesystem>

#include "appdialogs/AboutBox.h"
#include "common/ShellFolders.h"
#include "kxqt/Commands.h"
#include "main/Vantage.h"
#include "preferences/PreferencesDlg.h"

namespace {

bool IsFile(const std::string &path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

void TZormVT32::SetViewerOpener(ViewerOpener open) {
  openWithViewer_ = std::move(open);
}

bool TZormVT32::OpenWithViewer(const std::string &extension, const std::string &path, bool findOnly) const {
  if (openWithViewer_) return openWithViewer_(extension, path, findOnly);
  return OpenWithDefaultViewer(extension, path, findOnly);
}

void TZormVT32::UpdateHelpFileFlags() {
  bCompilerFileValid_ = CompilerAvailable();
  bHelpFileValid_ = IsFile(preferences_.sHelpFile());
  if (FAboutBox) FAboutBox->HelpButton()->setEnabled(bHelpFileValid_);
  bUserManualFileValid_ = IsFile(preferences_.sUsersGuideFile()) && OpenWithViewer(".pdf", "", true);
}

void TZormVT32::Helptopics1Click() {
  if (!IsFile(preferences_.sHelpFile())) return;
  auto *browser = qobject_cast<QTextBrowser *>(helpWindow_.data());
  if (!browser) {
    browser = new QTextBrowser(this);
    browser->setWindowFlag(Qt::Window);
    browser->setAttribute(Qt::WA_DeleteOnClose);
    browser->setObjectName(QStringLiteral("HelpTopics"));
    browser->setWindowTitle(QStringLiteral("Korinex Vantage Help"));
    // Pages of the help follow their links; outside addresses go to the
    // user's browser, and only on a click.
    browser->setOpenLinks(true);
    browser->setOpenExternalLinks(true);
    browser->resize(Scale(640), Scale(480));
    helpWindow_ = browser;
  }
  browser->setSource(QUrl::fromLocalFile(QString::fromStdString(preferences_.sHelpFile())));
  browser->show();
  browser->raise();
  browser->activateWindow();
}

void TZormVT32::HelpUserManualExecute() {
  (void)OpenWithViewer(".pdf", preferences_.sUsersGuideFile(), false);
}

std::function<void()> TZormVT32::HelpCommandHandler(int id) {
  switch (id) {
    case cmHelpTopics:
      return [this] { Helptopics1Click(); };
    case cmHelpUserManual:
      return [this] { HelpUserManualExecute(); };
    default:
      return {};
  }
}

bool TZormVT32::UpdateHelpCommand(int id, kx::qt::CommandUi &ui) const {
  switch (id) {
    case cmHelpTopics:
      ui.Enable(bHelpFileValid_);
      return true;
    case cmHelpUserManual:
      ui.Enable(bUserManualFileValid_);
      return true;
    default:
      return false;
  }
}
