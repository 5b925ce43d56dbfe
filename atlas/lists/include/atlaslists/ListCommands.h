// The export, report and query commands of the module lists: one table of
// the three lists' command ids with the starter and export kind of each,
// and the starters that run an export in the modal progress dialog.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "atlascommon/TreeExportFormat.h"
#include "atlaslists/ExportDrivers.h"
#include "atlaslists/ModuleList.h"

namespace atlas {

class CExport2TreeDlg;
class CExportProgressDlg;

enum class ModuleListKind { kModuleBar, kGroup, kDependency };

enum class ListStarter {
  kTxtExport,
  kXmlExport,
  kXsdExport,
  kMosyExport,
  kHtmlExport,
  kDhtmlExport,
  kPdfExport,
  kYangExport,
  kHtmlReport,
  kCustomReport,
  kModuleTree,
  kQueryAll,
  kQuerySelected,
  kWizardAll,
  kWizardSelected,
};

struct ListCommand {
  int id;
  ModuleListKind list;
  ListStarter starter;
  int kind;  // the export kind the progress dialog runs; -1 for the queries and the wizard
};

const std::vector<ListCommand> &ListCommandTable();
// The entry of a command id, or null.
const ListCommand *FindListCommand(int id);

// The main frame's starters. Each export runs in a progress dialog without
// parent, modal, over a copy of the list's rows taken on the GUI thread.
class CModuleListCommands {
 public:
  explicit CModuleListCommands(ListExportEnvironment &env);
  ~CModuleListCommands();
  CModuleListCommands(const CModuleListCommands &) = delete;
  CModuleListCommands &operator=(const CModuleListCommands &) = delete;

  // Runs command ID of the table for LIST (null: no list is open); false
  // for an id the table does not hold or a starter not available.
  bool OnListCommand(int id, const IModuleList *list);
  // Whether the command's starter can run (the report and query windows
  // come with their own libraries and are hooked in below).
  bool IsCommandAvailable(int id) const;

  void StartTxtExport(const IModuleList &list) { StartExport(kListExportTxt, list); }
  void StartXmlExport(const IModuleList &list) { StartExport(kListExportXml, list); }
  void StartXsdExport(const IModuleList &list) { StartExport(kListExportXsd, list); }
  void StartMosyExport(const IModuleList &list) { StartExport(kListExportMosy, list); }
  void StartHtmlExport(const IModuleList &list) { StartExport(kListExportHtml, list); }
  void StartDhtmlExport(const IModuleList &list) { StartExport(kListExportDhtml, list); }
  void StartPdfExport(const IModuleList &list) { StartExport(kListExportPdf, list); }
  void StartYangExport(const IModuleList &list) { StartExport(kListExportYang, list); }
  void StartExport(int kind, const IModuleList &list);

  // The report wizard over all modules (ALLMODULES), the selected rows of
  // LIST (SELECTEDONLY) or all its rows; a file module goes as its
  // "SmiFile:" load name.
  void StartReportWizard(const IModuleList *list, bool selectedOnly, bool allModules);
  void OnReportWizardAll() { StartReportWizard(nullptr, false, true); }
  void StartHtmlReport(const IModuleList &list);
  // Runs the report generator's progress dialog (kind 7) over SCHEMESET.
  void StartReportGenerator(void *schemeSet);
  void StartCustomReport(const IModuleList &list);
  void OnExportModuleTree(const IModuleList &list);
  void ShowMibQuery(const IModuleList *list, bool selectedOnly);

  // The tree export's templates: made on the first tree export, kept for
  // the frame's life.
  CTreeExportFormat *TreeExportFormat() const { return treeFormat_.get(); }

  // What other libraries bring. The report wizard gets the modules (empty
  // with ALLMODULES); the HTML report the selected names; the custom report
  // runs its dialog and gives the exporter over its report items, or null
  // when cancelled; the query gets the load names (all modules when none and
  // no list).
  struct ReportWizardRequest {
    bool allModules = false;
    std::vector<std::string> modules;
  };
  std::function<void(const ReportWizardRequest &)> reportWizard;
  std::function<void(const std::vector<std::string> &modules)> htmlReport;
  std::function<std::unique_ptr<CustomReportExporter>()> customReport;
  std::function<void(const IModuleList *list, const std::vector<std::string> &modules)> mibQuery;
  // How the modal dialogs run (tests answer them): default exec().
  std::function<int(CExport2TreeDlg &)> runTreeDialog;
  std::function<int(CExportProgressDlg &)> runProgress;

 private:
  void RunProgress(int kind, ListExportJob &job, void *extra);

  ListExportEnvironment &env_;
  std::unique_ptr<CTreeExportFormat> treeFormat_;
};

}  // namespace atlas
