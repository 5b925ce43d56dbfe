/*
 * Runs two report commands, the full wizard and the HTML report, around a report template that
 * lives for one call. Both load the stored settings when there is a profile, let a sheet edit the
 * template, act on it if the sheet ended with Finish, and then store the settings. Callbacks in
 * the context fill in data for the pages and, where set, replace the modal run of the sheet or the
 * progress dialog.
 */
#include "atlasshell/ReportCommands.h"

#include "atlasreports/DocWizardTemplate.h"
#include "atlasreports/ProfileReportSettings.h"
#include "atlasreports/WizardProgressDlg.h"
#include "atlasreportwizard/ReportWizardSheet.h"
#include "kxdocview/CommandIds.h"

namespace atlas {

namespace {

ReportWizardContext PageContext(const ReportCommandContext &context) {
  ReportWizardContext pages;
  pages.profile = context.profile;
  pages.defaultFolder = context.defaultFolder;
  if (context.registeredModules) pages.moduleList = context.registeredModules();
  if (context.pageServices) context.pageServices(pages);
  return pages;
}

bool Finished(ReportCommandContext &context, CReportWizardSheet &sheet) {
  const int result = context.runSheet ? context.runSheet(sheet) : sheet.DoModal();
  return result == kx::docview::ID_WIZFINISH;
}

void SaveSchemes(const ReportCommandContext &context, const CDocWizardTemplate &report, QWidget *parent) {
  if (!context.profile) return;
  ProfileReportSettings settings(*context.profile, parent);
  (void)report.SaveToRegistry(settings);
}

}  // namespace

void RunReportWizardCommand(QWidget *parent, ReportCommandContext &context, bool allModules,
                            const std::vector<std::string> &modules) {
  CDocWizardTemplate report;
  ReportWizardContext pages = PageContext(context);
  if (context.profile) {
    ProfileReportSettings settings(*context.profile, parent);
    report.LoadFromRegistry(settings);
  }
  bool finished = false;
  {
    // The inner scope destroys the sheet before the progress dialog opens; the outcome and the
    // edited template outlive it.
    CReportWizardSheet sheet(CReportWizardSheet::Kind::kReportWizard, pages, report, parent);
    sheet.SetModules(allModules, modules);
    finished = Finished(context, sheet);
  }
  if (finished) {
    CWizardProgressDlg progress(parent);
    progress.m_pTemplate = &report;
    if (context.runProgress)
      context.runProgress(progress);
    else
      (void)progress.exec();
  }
  // Reached after a cancelled sheet too, so what the template holds by then is stored either way.
  SaveSchemes(context, report, parent);
}

void RunHtmlReportCommand(QWidget *parent, ReportCommandContext &context,
                          const std::vector<std::string> &modules,
                          const std::function<void(CDocWizardTemplate &)> &generate) {
  CDocWizardTemplate report;
  for (const std::string &module : modules) report.m_arrModules.push_back({module, 0});
  if (context.profile) {
    ProfileReportSettings settings(*context.profile, parent);
    report.LoadFromRegistry(settings);
  }
  // Set after loading, so that stored settings cannot switch the HTML report off for this command.
  // The sheet made below works on the template with both flags on.
  report.m_bHtmlReportOnly = 1;
  report.m_bHtmlReport = 1;
  ReportWizardContext pages = PageContext(context);
  bool finished = false;
  {
    CReportWizardSheet sheet(CReportWizardSheet::Kind::kHtmlReport, pages, report, parent);
    finished = Finished(context, sheet);
  }
  if (finished && generate) generate(report);
  SaveSchemes(context, report, parent);
}

}  // namespace atlas
