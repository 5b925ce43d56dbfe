// The report wizard and the HTML report of the module lists in the
// program: the sheet on a new report template loaded from the profile, on
// Finish the run under its progress window, and the template's schemes
// saved back whatever the end.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "atlasreportwizard/ReportWizardPage.h"

class QWidget;

namespace kx::docview {
class Profile;
class PropertySheet;
}  // namespace kx::docview

namespace atlas {

class CDocWizardTemplate;
class CReportWizardSheet;
class CWizardProgressDlg;

struct ReportCommandContext {
  kx::docview::Profile *profile = nullptr;
  QString defaultFolder;  // empty: the user's start folder
  // The main window's registered modules when the command runs.
  std::function<std::vector<ReportWizardModuleRow>()> registeredModules;
  // How the sheet and the progress window run (tests drive them): by
  // default modally; the sheet's result is ID_WIZFINISH when finished.
  std::function<int(CReportWizardSheet &)> runSheet;
  std::function<void(CWizardProgressDlg &)> runProgress;
  // The wizard pages' services (choosers, questions); tests answer them.
  std::function<void(ReportWizardContext &)> pageServices;
};

// Report Wizard, All (ALLMODULES) or over MODULES (a "SmiFile:" name is a
// database file); Finish runs the report under CWizardProgressDlg.
void RunReportWizardCommand(QWidget *parent, ReportCommandContext &context, bool allModules,
                            const std::vector<std::string> &modules);

// Export to HTML Report over MODULES: on Finish GENERATE gets the template
// (the module lists' export progress window of the report kind).
void RunHtmlReportCommand(QWidget *parent, ReportCommandContext &context,
                          const std::vector<std::string> &modules,
                          const std::function<void(CDocWizardTemplate &)> &generate);

}  // namespace atlas
