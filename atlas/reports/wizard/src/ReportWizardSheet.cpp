/*
 * Builds the page sequence for one of two wizards, the three-page HTML report flow or the
 * seven-page report flow, points each page at one shared template, and owns the pages until the
 * sheet is destroyed.
 */
#include "atlasreportwizard/ReportWizardSheet.h"

#include "atlasreportwizard/NodePropertyTree.h"
#include "atlasreportwizard/ReportWizardPages.h"

namespace atlas {

CReportWizardSheet::CReportWizardSheet(Kind kind, ReportWizardContext &context, CDocWizardTemplate &report,
                                       QWidget *parent)
    : PropertySheet(QStringLiteral("Report Wizard"), parent), kind_(kind) {
  auto add = [this, &report](CDocWizardPage *page) {
    page->m_pTemplate = &report;
    ownedPages_.emplace_back(page);
    AddPage(page);
    return page;
  };
  if (kind == Kind::kHtmlReport) {
    add(new CDocWStep1Dlg(context));
    add(new CDocWStep2Dlg(context));
    add(new CDocWHTMLRepFilesLocationDlg(context));
  } else {
    add(new CDocWWelcomeDlg(context));
    modules_ = static_cast<CDocWStep0Dlg *>(add(new CDocWStep0Dlg(context)));
    // The page keeps a pointer to the member, so a list that SetModules stores later reaches it
    // without being passed on again.
    modules_->m_pPreselection = &preselection_;
    add(new CDocWizardModeDlg(context));
    add(new CDocWStep1Dlg(context));
    add(new CDocWStep2Dlg(context));
    add(new CDocWStep3Dlg(context));
    add(new CDocWFinish(context));
  }
  SetWizardMode();
}

CReportWizardSheet::~CReportWizardSheet() {
  // The pages go while the sheet still stands; a destroyed page drops out
  // of the base sheet's list by itself.
  modules_ = nullptr;
  ownedPages_.clear();
}

void CReportWizardSheet::SetModules(bool allModules, std::vector<std::string> preselection) {
  preselection_ = std::move(preselection);
  // The HTML report flow adds no module page, so there allModules has no effect, while the
  // preselection is still stored.
  if (modules_) modules_->m_bAllModules = allModules ? 1 : 0;
}

}  // namespace atlas
