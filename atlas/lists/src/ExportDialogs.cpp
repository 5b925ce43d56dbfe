// The drivers' dialogs on the GUI thread.
#include "atlaslists/ExportDialogs.h"

#include <QDialog>

#include "atlascommon/ShellServices.h"
#include "atlasjobs/ExportProgressDlg.h"
#include "atlasjobs/ExportSettingsDlg.h"
#include "kxqt/MessageBox.h"
#include "kxui/FolderDialog.h"

namespace atlas {

namespace {

// Turns each question of a driver into a dialog and its outcome into a plain value or an empty
// optional. A method hands RunOnUiThread a lambda that fills a local of the calling worker, then
// returns that local. The lambdas capture by reference, so the call must have finished its lambda
// before it returns.
const QString kCaption = QStringLiteral("Atlas");

}  // namespace

std::optional<std::string> GuiExportDialogs::SelectFolder(QWidget *owner, const std::string &title,
                                                          const std::string &start) {
  // Stays empty unless the browser reports kChosen, so a closed dialog reaches the caller as no
  // folder.
  std::optional<std::string> folder;
  CExportProgressDlg::RunOnUiThread([&] {
    kx::ui::CFolderDialog browser(
        QString::fromStdString(title), QString::fromStdString(start), owner,
        kx::ui::CFolderDialog::kFileSystemOnly | kx::ui::CFolderDialog::kNewDialogStyle);
    if (browser.DoModal() == kx::ui::CFolderDialog::kChosen) folder = browser.Folder().toStdString();
  });
  return folder;
}

std::optional<std::string> GuiExportDialogs::SaveAs(QWidget *owner,
                                                    const kx::qt::FileDialogRequest &request) {
  std::optional<std::string> path;
  CExportProgressDlg::RunOnUiThread([&] {
    kx::qt::FileDialogResult result = kx::qt::RunFileDialog(owner, request);
    // The list is tested before front(), which is undefined on an empty list; an empty one counts
    // as no path.
    if (result.ok && !result.files.isEmpty()) path = result.files.front().toStdString();
  });
  return path;
}

int GuiExportDialogs::AskOverwrite(const std::string &question) {
  // The shell's question marshals itself to the GUI thread.
  if (ShellServices *shell = Shell()) return shell->AskOverwrite(question);
  int answer = kOverwriteClosed;
  CExportProgressDlg::RunOnUiThread([&] {
    const int button = kx::qt::MessageBox(nullptr, QString::fromStdString(question), kCaption,
                                          kx::qt::MB_YESNO | kx::qt::MB_ICONQUESTION);
    // Only IDYES allows the overwrite. Whatever else the box returns becomes No, and Yes to All
    // cannot come from these two buttons.
    answer = button == kx::qt::IDYES ? kOverwriteYes : kOverwriteNo;
  });
  return answer;
}

std::optional<bool> GuiExportDialogs::ExportSettings(QWidget *owner, int mode, kx::docview::Profile &profile,
                                                     const std::string &defaultFolder) {
  // Three outcomes: empty when not accepted, else the prompt choice as true or false. A caller has
  // to test the optional before its value.
  std::optional<bool> prompt;
  CExportProgressDlg::RunOnUiThread([&] {
    CExportSettingsDlg settings(mode, profile, owner, QString::fromStdString(defaultFolder));
    if (settings.exec() == QDialog::Accepted) prompt = settings.prompt;
  });
  return prompt;
}

void GuiExportDialogs::ShowError(QWidget *owner, const std::string &text) {
  CExportProgressDlg::RunOnUiThread([&] {
    kx::qt::MessageBox(owner, QString::fromStdString(text), kCaption, kx::qt::MB_OK | kx::qt::MB_ICONERROR);
  });
}

}  // namespace atlas
