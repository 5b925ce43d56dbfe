// The MIB tree driver: one file for the tree of every selected module.
#include <QString>

#include "OutputFile.h"
#include "atlasjobs/ExportProgressDlg.h"
#include "atlaslists/ExportDrivers.h"
#include "atlastree/TreeExport.h"

namespace atlas {

namespace {

constexpr char kTreeError[] = "Error creating MIB Tree file.";

}  // namespace

void ExportModuleTreeFile(ListExportEnvironment &env, const IModuleList &list, CExportProgressDlg &progress,
                          const std::array<std::string, 9> &templates) {
  static GuiExportDialogs gui;
  ExportDialogs &dialogs = env.dialogs ? *env.dialogs : gui;
  CTreeExportWriter writer;
  for (int construct = 0; construct < kTreeConstructCount; ++construct)
    writer.SetTemplate(construct, templates[static_cast<size_t>(construct)]);

  const int n = list.GetSelectedCount();
  progress.SetRange(n + 2);
  std::string lastName;
  int item = -1;
  for (int i = 0; i < n; ++i) {
    item = list.GetNextSelectedItem(item);
    if (item < 0) break;
    // The list text names the module and the file; a module opened from
    // its database file is added by its load name, as the list's other
    // exports take it (by its name alone it was not found, and its tree
    // was left out of the file).
    const ModuleRow row = ReadModuleRow(list, item);
    lastName = row.name;
    if (progress.SetText("Generating\n" + lastName + "...") == -1) return;
    if (progress.SetPos(i + 1) == -1) return;
    (void)writer.AddModule(row.source);
  }
  if (progress.SetText("Exporting MIB Tree...") == -1) return;
  if (progress.SetPos(n + 1) == -1) return;
  if (!writer.Build()) {
    dialogs.ShowError(env.mainWindow, kTreeError);
    return;
  }
  kx::qt::FileDialogRequest request;
  request.save = true;
  request.initialDir = QString::fromStdString(ReadExportFolder(env, kListExportMibTree));
  request.fileName = QString::fromStdString(lastName + ".txt");
  request.filter = QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*|");
  request.defaultExt = QStringLiteral("txt");
  request.flags = kx::qt::OFN_HIDEREADONLY | kx::qt::OFN_OVERWRITEPROMPT;
  std::optional<std::string> path = dialogs.SaveAs(env.mainWindow, request);
  if (!path) return;
  if (progress.SetText("Saving MIB Tree...") == -1) return;
  if (progress.SetPos(n + 2) == -1) return;
  if (!writer.SaveToFile(*path)) {
    dialogs.ShowError(env.mainWindow, kTreeError);
    return;
  }
  // The next tree export starts where this one went, as every export does.
  StoreExportFolder(env, kListExportMibTree, FolderOf(*path));
}

}  // namespace atlas
