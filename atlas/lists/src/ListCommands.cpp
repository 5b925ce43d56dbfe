// The module lists' command table and the main frame's starters.
#include "atlaslists/ListCommands.h"

#include <QDialog>

#include "atlasjobs/ExportProgressDlg.h"
#include "atlastreeui/Export2TreeDlg.h"

namespace atlas {

namespace {

using L = ModuleListKind;
using S = ListStarter;

}  // namespace

// Each row ties a menu id to the list it acts on, the starter that handles it and the job kind.
// The same action has its own id per list: 32851, 32857 and 32890 all lead to kListExportTxt.
// Query and wizard rows carry -1, as their starters open no progress dialog and need no job kind.
// The table is a local static, built once on the first call, so pointers into it stay valid.
const std::vector<ListCommand> &ListCommandTable() {
  static const std::vector<ListCommand> table = {
      {32851, L::kModuleBar, S::kTxtExport, kListExportTxt},
      {32857, L::kGroup, S::kTxtExport, kListExportTxt},
      {32890, L::kDependency, S::kTxtExport, kListExportTxt},
      {32804, L::kModuleBar, S::kXmlExport, kListExportXml},
      {32855, L::kGroup, S::kXmlExport, kListExportXml},
      {32888, L::kDependency, S::kXmlExport, kListExportXml},
      {32931, L::kModuleBar, S::kXsdExport, kListExportXsd},
      {32932, L::kGroup, S::kXsdExport, kListExportXsd},
      {32933, L::kDependency, S::kXsdExport, kListExportXsd},
      {32837, L::kModuleBar, S::kMosyExport, kListExportMosy},
      {32858, L::kGroup, S::kMosyExport, kListExportMosy},
      {32891, L::kDependency, S::kMosyExport, kListExportMosy},
      {32831, L::kModuleBar, S::kHtmlExport, kListExportHtml},
      {32854, L::kGroup, S::kHtmlExport, kListExportHtml},
      {32887, L::kDependency, S::kHtmlExport, kListExportHtml},
      {32896, L::kModuleBar, S::kDhtmlExport, kListExportDhtml},
      {32897, L::kGroup, S::kDhtmlExport, kListExportDhtml},
      {32898, L::kDependency, S::kDhtmlExport, kListExportDhtml},
      {32850, L::kModuleBar, S::kPdfExport, kListExportPdf},
      {32856, L::kGroup, S::kPdfExport, kListExportPdf},
      {32889, L::kDependency, S::kPdfExport, kListExportPdf},
      {32986, L::kModuleBar, S::kYangExport, kListExportYang},
      {32984, L::kGroup, S::kYangExport, kListExportYang},
      {32994, L::kDependency, S::kYangExport, kListExportYang},
      {32901, L::kModuleBar, S::kHtmlReport, kListExportHtmlReport},
      {32903, L::kGroup, S::kHtmlReport, kListExportHtmlReport},
      {32904, L::kDependency, S::kHtmlReport, kListExportHtmlReport},
      {32935, L::kModuleBar, S::kCustomReport, kListExportCustomReport},
      {32936, L::kGroup, S::kCustomReport, kListExportCustomReport},
      {32937, L::kDependency, S::kCustomReport, kListExportCustomReport},
      {33002, L::kModuleBar, S::kModuleTree, kListExportMibTree},
      {33001, L::kGroup, S::kModuleTree, kListExportMibTree},
      {32882, L::kModuleBar, S::kQueryAll, -1},
      {32883, L::kGroup, S::kQueryAll, -1},
      {32892, L::kDependency, S::kQueryAll, -1},
      {32878, L::kModuleBar, S::kQuerySelected, -1},
      {32884, L::kGroup, S::kQuerySelected, -1},
      {32893, L::kDependency, S::kQuerySelected, -1},
      {32846, L::kModuleBar, S::kWizardAll, -1},
      {32885, L::kGroup, S::kWizardAll, -1},
      {32894, L::kDependency, S::kWizardAll, -1},
      {32881, L::kModuleBar, S::kWizardSelected, -1},
      {32886, L::kGroup, S::kWizardSelected, -1},
      {32895, L::kDependency, S::kWizardSelected, -1},
  };
  return table;
}

// Linear search in table order; an id in no row gives nullptr, which callers must check. For 32882
// the result is the row with kModuleBar, kQueryAll and kind -1.
const ListCommand *FindListCommand(int id) {
  for (const ListCommand &command : ListCommandTable())
    if (command.id == id) return &command;
  return nullptr;
}

// The jobs are installed here so that each kind in the command table has its driver before the
// first RunProgress.
CModuleListCommands::CModuleListCommands(ListExportEnvironment &env) : env_(env) {
  InstallListExportJobs();
}

// Defined in this file, where CTreeExportFormat is a complete type, as deleting treeFormat_
// requires.
CModuleListCommands::~CModuleListCommands() = default;

// A command whose work is done by a hook is available just while that hook is set. OnListCommand
// asks here first, so the answer also decides whether a command is carried out.
bool CModuleListCommands::IsCommandAvailable(int id) const {
  const ListCommand *command = FindListCommand(id);
  if (!command) return false;
  switch (command->starter) {
    case S::kHtmlReport:
      return static_cast<bool>(htmlReport);
    case S::kCustomReport:
      return static_cast<bool>(customReport);
    case S::kQueryAll:
    case S::kQuerySelected:
      return static_cast<bool>(mibQuery);
    case S::kWizardAll:
    case S::kWizardSelected:
      return static_cast<bool>(reportWizard);
    // The plain exports and the module tree need no hook: RunProgress and OnExportModuleTree fall
    // back to the dialog's own exec.
    default:
      return true;
  }
}

// Returns false for an unknown id, an unset hook or a missing list that the command needs. True
// means that the starter was called, not that something was written: closing the tree dialog
// without accepting it still gives true.
bool CModuleListCommands::OnListCommand(int id, const IModuleList *list) {
  const ListCommand *command = FindListCommand(id);
  if (!command || !IsCommandAvailable(id)) return false;
  // The module bar's "all" commands work on every module, list or not.
  const bool everyModule = command->list == L::kModuleBar;
  // These four starters come before the common null check because the module bar's "all" commands
  // may run without a list. With 32846 the wizard gets (nullptr, false, true); with 32885 it gets
  // (list, false, false).
  switch (command->starter) {
    case S::kWizardAll:
      StartReportWizard(everyModule ? nullptr : list, false, everyModule);
      return true;
    case S::kWizardSelected:
      if (!list) return false;
      StartReportWizard(list, true, false);
      return true;
    case S::kQueryAll:
      ShowMibQuery(everyModule ? nullptr : list, false);
      return true;
    case S::kQuerySelected:
      if (!list) return false;
      ShowMibQuery(list, true);
      return true;
    default:
      break;
  }
  // The starters below take the list by reference, so a null pointer must stop here.
  if (!list) return false;
  switch (command->starter) {
    case S::kHtmlReport:
      StartHtmlReport(*list);
      break;
    case S::kCustomReport:
      StartCustomReport(*list);
      break;
    case S::kModuleTree:
      OnExportModuleTree(*list);
      break;
    default:
      // The kind from the table row picks the installed driver, so 32831 runs kListExportHtml and
      // ends in ExportModulesToHtml.
      StartExport(command->kind, *list);
      break;
  }
  return true;
}

// The job travels as a void pointer and is cast back to ListExportJob in the installed lambdas, so
// no other type may be passed. It lives on the caller's stack, which means that the hook or exec
// must return only when the export no longer needs it. What extra points to depends on the kind.
void CModuleListCommands::RunProgress(int kind, ListExportJob &job, void *extra) {
  job.env = &env_;
  // Owned by the main window, which takes the activation back when it closes.
  CExportProgressDlg dialog(env_.mainWindow);
  dialog.SetJobKind(kind);
  dialog.SetJobData(&job);
  dialog.SetExtraData(extra);
  dialog.SetMainWindow(env_.mainWindow);
  if (runProgress)
    (void)runProgress(dialog);
  else
    (void)dialog.exec();
}

void CModuleListCommands::StartExport(int kind, const IModuleList &list) {
  ListExportJob job;
  // The driver works on this snapshot, not on the list that the caller passed in.
  job.list = ModuleListSnapshot(list);
  RunProgress(kind, job, nullptr);
}

// With allModules the request carries the flag and an empty module list. Otherwise it gets one
// entry per item in list order, or per selected item when selectedOnly is set.
void CModuleListCommands::StartReportWizard(const IModuleList *list, bool selectedOnly, bool allModules) {
  if (!reportWizard) return;
  ReportWizardRequest request;
  request.allModules = allModules;
  if (!allModules && list) {
    for (int item = 0; item < list->GetItemCount(); ++item) {
      if (selectedOnly && !list->IsItemSelected(item)) continue;
      std::string name = list->GetItemText(item);
      const std::string loadName = list->GetItemLoadName(item);
      // The load name replaces the shown text only if it contains the file prefix; an empty one or
      // one without the prefix leaves the item text in place.
      if (!loadName.empty() && loadName.find(kSmiFilePrefix) != std::string::npos) name = loadName;
      request.modules.push_back(std::move(name));
    }
  }
  reportWizard(request);
}

void CModuleListCommands::StartHtmlReport(const IModuleList &list) {
  if (!htmlReport) return;
  std::vector<std::string> modules;
  // Each result is the starting point for the next search, and a negative one ends the loop. With
  // items 1 and 4 selected the calls go -1, 1, 4 and two names are collected. Without a selection
  // the hook still runs, with an empty vector.
  for (int item = list.GetNextSelectedItem(-1); item >= 0; item = list.GetNextSelectedItem(item))
    modules.push_back(list.GetItemText(item));
  htmlReport(modules);
}

// The report job takes its input from schemeSet, which it casts to CDocWizardTemplate, so the
// caller must pass a pointer of that type. The job's list stays as constructed, since this driver
// is not given one.
void CModuleListCommands::StartReportGenerator(void *schemeSet) {
  ListExportJob job;
  RunProgress(kListExportHtmlReport, job, schemeSet);
}

void CModuleListCommands::StartCustomReport(const IModuleList &list) {
  if (!customReport) return;
  // The local unique_ptr owns the exporter and the job only borrows it, so it must stay in scope
  // until RunProgress returns. A null result from the hook ends the command before a dialog opens.
  std::unique_ptr<CustomReportExporter> exporter = customReport();
  if (!exporter) return;
  ListExportJob job;
  job.list = ModuleListSnapshot(list);
  job.customReport = exporter.get();
  RunProgress(kListExportCustomReport, job, exporter.get());
}

void CModuleListCommands::OnExportModuleTree(const IModuleList &list) {
  // Created on first use and then kept, so later dialogs work on the same format object.
  if (!treeFormat_) treeFormat_ = std::make_unique<CTreeExportFormat>();
  CExport2TreeDlg dialog(*treeFormat_, env_.mainWindow);
  const int result = runTreeDialog ? runTreeDialog(dialog) : dialog.exec();
  if (result != QDialog::Accepted) return;
  ListExportJob job;
  job.list = ModuleListSnapshot(list);
  // The fields as the dialog closed: a checked construct whose field was
  // emptied lists no node (its stored template stays for the next time).
  job.treeTemplates = dialog.fieldTexts;
  // The installed job reads the templates from the job and ignores the extra pointer.
  RunProgress(kListExportMibTree, job, &dialog);
}

// Unlike the wizard, the query gets the source of each row instead of its shown text or load name.
void CModuleListCommands::ShowMibQuery(const IModuleList *list, bool selectedOnly) {
  if (!mibQuery) return;
  std::vector<std::string> modules;
  if (list) {
    for (int item = 0; item < list->GetItemCount(); ++item) {
      if (selectedOnly && !list->IsItemSelected(item)) continue;
      const ModuleRow row = ReadModuleRow(*list, item);
      modules.push_back(row.source);
    }
  }
  // A null list always comes with no modules, as for the module bar's query on everything. A list
  // with an empty vector means that no item qualified, for example because none was selected.
  mibQuery(list, modules);
}

}  // namespace atlas
