// The export and import commands of the agent profiles window.
#include <QFileInfo>

#include "kxqt/FileDialogs.h"
#include "kxqt/MessageBox.h"
#include "querygui/SessionsDialog.h"
#include "querygui/SessionsExport.h"
#include "vantagegui/OldFileFormats.h"
#include "vantagegui/TaskMessages.h"

namespace {

constexpr char kFilter[] =
    "Vantage Agent Profiles File XML (*.apfx)|*.apfx|Vantage Agent Profiles File (*.apf)|*.apf|All Files "
    "(*.*)|*.*";

// "All" (100), "Selected" (101) or Cancel.
int AskSaveAll(QWidget *owner) {
  kx::qt::TaskDialogSpec spec;
  spec.title = "Save all?";
  spec.icon = kx::qt::TaskIcon::Question;
  spec.mainInstruction = "Would you like to save all agent profiles or only selected agent profiles.";
  spec.content =
      "There is one agent profile selected. Would you like to save only selected agent profile or would you "
      "like "
      "to save all agent profiles?";
  spec.buttons = {{100, "All\nSave all agent profiles."},
                  {101, "Selected\nSave only selected agent profiles."}};
  spec.commandLinks = true;
  spec.commonButtons = kx::qt::TaskButtonCancel;
  spec.defaultButton = 100;
  return kx::qt::ShowTaskDialog(spec, owner).button;
}

}  // namespace

void TFormSessionsDlg::ActionExportExecute() {
  TFileDialogComponent dialog;
  dialog.Filter = kFilter;
  dialog.DefaultExt = "apfx";
  dialog.Options = kx::qt::OFN_OVERWRITEPROMPT | kx::qt::OFN_HIDEREADONLY | kx::qt::OFN_PATHMUSTEXIST;
  QString fileName;
  int answer = 0;
  for (;;) {
    if (!ExecuteSaveDialog(dialog, this)) return;
    answer = AskSaveAll(this);
    if (answer != 100 && answer != 101) return;
    fileName = dialog.FileName;
    if (ConfirmSaveOldFileFormat(this, fileName, "apfx")) break;
  }
  const bool all = answer == 100;
  const std::string path = fileName.toStdString();
  // The file is replaced through a temporary file; the old one stays until then.
  const TSessionsExportResult result = IsExportFormatV1(path)
                                           ? ExportAgentProfilesV1(Store(), Selected(), path, all)
                                           : ExportAgentProfilesV2(Store(), Selected(), path, all);
  if (result.nothingToDo) {
    kx::qt::MessageBox(this, "Nothing to do.", kSessionsTitle, kx::qt::MB_OK | kx::qt::MB_ICONINFORMATION);
    return;
  }
  if (result.written)
    ShowTaskMessage("Vantage Agent Profiles exported.", mtInformation, MsgButton(mbOK), 0, kSessionsTitle,
                    QString::fromStdString(ExportSummaryText(result.count, path)));
  else
    ShowTaskMessage("Vantage Agent Profiles not exported.", mtError, MsgButton(mbOK), 0, kSessionsTitle,
                    "Failed to export Vantage Agent Profiles to file\r\n\r\n" + fileName + ".");
}

void TFormSessionsDlg::ActionImportExecute() {
  TFileDialogComponent dialog;
  dialog.Filter = kFilter;
  dialog.Options = kx::qt::OFN_HIDEREADONLY | kx::qt::OFN_PATHMUSTEXIST | kx::qt::OFN_FILEMUSTEXIST;
  if (!ExecuteOpenDialog(dialog, this)) return;
  const std::string path = dialog.FileName.toStdString();
  if (!QFileInfo(dialog.FileName).isFile()) {
    ShowError("Can not open file " + dialog.FileName + ".");
    return;
  }
  const TSessionsImportResult result = IsExportFormatV1(path)
                                           ? ImportAgentProfilesV1(path, Store().RootFolder())
                                           : ImportAgentProfilesV2(path, Store().RootFolder());
  if (result.badVersion) ShowError("Bad Agent Profiles XML file version!");
  if (result.ok)
    ShowTaskMessage("Vantage Agent Profiles imported.", mtInformation, MsgButton(mbOK), 0, kSessionsTitle,
                    QString::fromStdString(
                        ImportSummaryText(result.imported, path, TSessionsStore::BaseName(result.folder))));
  else
    ShowTaskMessage("Vantage Agent Profiles not imported.", mtError, MsgButton(mbOK), 0, kSessionsTitle,
                    "Failed to import Vantage Agent Profiles from file\r\n\r\n" + dialog.FileName + ".");
  RequestTreeUpdate(result.folder);
}
