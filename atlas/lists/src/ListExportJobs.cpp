// The drivers in the export progress dialog's job table.
#include "atlasjobs/ExportProgressDlg.h"
#include "atlaslists/ExportDrivers.h"

namespace atlas {

namespace {

using Driver = void (*)(ListExportEnvironment &, const IModuleList &, CExportProgressDlg &);

// Adapts a plain driver function to the dialog's job signature. The lambda captures just the
// function pointer; environment and list arrive with each run through the data pointer that
// RunProgress set. Without a job or an environment it does nothing.
ExportJob JobOf(Driver driver) {
  return [driver](QWidget *, void *data, CExportProgressDlg &progress, void *) {
    auto *job = static_cast<ListExportJob *>(data);
    if (job && job->env) driver(*job->env, job->list, progress);
  };
}

}  // namespace

// InstallJob is called on the class, so the entries belong to no single dialog. They hold no
// environment either, and can serve any CModuleListCommands. A further plain format needs an entry
// here under the same kind as its row in ListCommandTable.
void InstallListExportJobs() {
  CExportProgressDlg::InstallJob(kListExportTxt, JobOf(&ExportModulesToTxt));
  CExportProgressDlg::InstallJob(kListExportXml, JobOf(&ExportModulesToXml));
  CExportProgressDlg::InstallJob(kListExportXsd, JobOf(&ExportModulesToXsd));
  CExportProgressDlg::InstallJob(kListExportMosy, JobOf(&ExportModulesToMosy));
  CExportProgressDlg::InstallJob(kListExportHtml, JobOf(&ExportModulesToHtml));
  CExportProgressDlg::InstallJob(kListExportDhtml, JobOf(&ExportModulesToDhtml));
  CExportProgressDlg::InstallJob(kListExportPdf, JobOf(&ExportModulesToPdf));
  CExportProgressDlg::InstallJob(kListExportYang, JobOf(&ExportModulesToYang));
  // Written out instead of using JobOf because this driver needs the extra pointer, the template
  // set from StartReportGenerator, and takes no module list.
  CExportProgressDlg::InstallJob(kListExportHtmlReport,
                                 [](QWidget *, void *data, CExportProgressDlg &progress, void *extra) {
                                   auto *job = static_cast<ListExportJob *>(data);
                                   if (job && job->env)
                                     ExportHtmlReports(*job->env, static_cast<CDocWizardTemplate *>(extra), progress);
                                 });
  CExportProgressDlg::InstallJob(
      kListExportCustomReport, [](QWidget *, void *data, CExportProgressDlg &progress, void *) {
        auto *job = static_cast<ListExportJob *>(data);
        // The exporter is borrowed from StartCustomReport, which keeps it alive during the run; a
        // job without one is skipped.
        if (job && job->env && job->customReport)
          ExportModulesToCustomReport(*job->env, job->list, progress, *job->customReport);
      });
  // Also outside JobOf, since the driver takes the field texts saved from the tree dialog as a
  // fourth argument.
  CExportProgressDlg::InstallJob(kListExportMibTree,
                                 [](QWidget *, void *data, CExportProgressDlg &progress, void *) {
                                   auto *job = static_cast<ListExportJob *>(data);
                                   if (job && job->env)
                                     ExportModuleTreeFile(*job->env, job->list, progress, job->treeTemplates);
                                 });
}

}  // namespace atlas
