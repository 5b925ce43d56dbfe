// The export drivers of the module lists: run on the export progress
// dialog's worker, they take the selected rows of a list, ask where the
// output goes, hand each module to its exporter, write the files and report
// progress by the dialog's message, ending when a reply says the user has
// cancelled.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "atlaslists/ExportDialogs.h"
#include "atlaslists/ListExporters.h"
#include "atlaslists/ModuleList.h"
#include "atlassettings/AtlasSettings.h"

class QWidget;

namespace kx::docview {
class Profile;
}

namespace atlas {

class CDocWizardTemplate;
class CExportProgressDlg;
class ShellServices;

// What the drivers take from their surroundings. The shell fills one for
// the whole run of the program; tests fill their own.
struct ListExportEnvironment {
  QWidget *mainWindow = nullptr;
  kx::docview::Profile *profile = nullptr;  // the application profile ("Settings")
  std::string applicationExportFolder;      // the shared "Exports" folder
  // Where a driver starts without a remembered folder, in place of the
  // program's own folder; empty: the user's start folder (UserStartFolder).
  std::string defaultFolder;
  std::string supportFolder;                // the installed support files; empty: the installation's
  ExportDialogs *dialogs = nullptr;         // null: the GUI dialogs
  // The exporter of a kind; empty: the real ones.
  std::function<std::unique_ptr<ListExporter>(int kind)> exporters;
  // Loads a module for the MOSY run and gives its load name, or nothing;
  // releases what it loaded. Empty: the process's module loader.
  std::function<std::optional<std::string>(const std::string &source, bool isFile)> loadModule;
  std::function<void(const std::string &loadName)> releaseModule;
  // The Dynamic HTML run's "Yes to All": the shell's when it has one.
  ShellServices *shell = nullptr;
  bool dhtmlYesToAll = false;
};

// The setting of a kind's remembered folder, or null.
const TextSetting *ExportFolderSetting(int kind);
// The folder a kind starts in: the remembered one, the fallback when none
// is stored (the shared exports folder while the user may write there), the
// default folder when the stored one has gone.
std::string ReadExportFolder(const ListExportEnvironment &env, int kind);
// Remembers FOLDER as the kind's folder, where its next run starts.
void StoreExportFolder(const ListExportEnvironment &env, int kind, const std::string &folder);

// The per-module drivers.
void ExportModulesToXml(ListExportEnvironment &env, const IModuleList &list, CExportProgressDlg &progress);
void ExportModulesToXsd(ListExportEnvironment &env, const IModuleList &list, CExportProgressDlg &progress);
void ExportModulesToTxt(ListExportEnvironment &env, const IModuleList &list, CExportProgressDlg &progress);
void ExportModulesToMosy(ListExportEnvironment &env, const IModuleList &list, CExportProgressDlg &progress);
void ExportModulesToHtml(ListExportEnvironment &env, const IModuleList &list, CExportProgressDlg &progress);
void ExportModulesToPdf(ListExportEnvironment &env, const IModuleList &list, CExportProgressDlg &progress);
void ExportModulesToYang(ListExportEnvironment &env, const IModuleList &list, CExportProgressDlg &progress);
void ExportModulesToDhtml(ListExportEnvironment &env, const IModuleList &list, CExportProgressDlg &progress);
// EXPORTER works on the report items of the custom report dialog.
void ExportModulesToCustomReport(ListExportEnvironment &env, const IModuleList &list,
                                 CExportProgressDlg &progress, CustomReportExporter &exporter);
// TEMPLATES are the nine line templates of the Export MIB Tree dialog in
// construct order (an empty one lists no node of its construct).
void ExportModuleTreeFile(ListExportEnvironment &env, const IModuleList &list, CExportProgressDlg &progress,
                          const std::array<std::string, 9> &templates);

// The HTML report pages of REPORT's modules (the wizard's choices), with the
// Dynamic HTML pages they link and the support files.
void ExportHtmlReports(ListExportEnvironment &env, CDocWizardTemplate *report, CExportProgressDlg &progress);

// What the worker of one run gets: the list's rows, the environment and,
// for kinds 8 and 16, the run's extra input.
struct ListExportJob {
  ModuleListSnapshot list;
  ListExportEnvironment *env = nullptr;
  CustomReportExporter *customReport = nullptr;  // kind 8
  std::array<std::string, 9> treeTemplates;      // kind 16
};
// Installs the drivers in the progress dialog's job table (kinds 0 to 9 and
// 16); each takes a ListExportJob as its job data, kind 7 the report template
// as its extra data.
void InstallListExportJobs();

}  // namespace atlas
