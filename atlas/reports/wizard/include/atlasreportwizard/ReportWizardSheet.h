// The sheets of the two report wizards: the report wizard's seven pages
// and the HTML report's three, each page on the one report template.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "atlasreportwizard/ReportWizardPage.h"
#include "kxdocview/PropertySheet.h"

namespace atlas {

class CDocWStep0Dlg;

class CReportWizardSheet : public kx::docview::PropertySheet {
 public:
  enum class Kind { kReportWizard, kHtmlReport };

  // The pages get CONTEXT and REPORT, which outlive the sheet.
  CReportWizardSheet(Kind kind, ReportWizardContext &context, CDocWizardTemplate &report,
                     QWidget *parent = nullptr);
  // The sheet made its pages, so it destroys them (the base sheet only lets
  // them go).
  ~CReportWizardSheet() override;

  // What the module page starts with: every module, or the names (a
  // "SmiFile:" name is a database file) in their order.
  void SetModules(bool allModules, std::vector<std::string> preselection);

  Kind GetKind() const { return kind_; }
  // The module page; null in the HTML report's sheet.
  CDocWStep0Dlg *ModulePage() const { return modules_; }

 private:
  Kind kind_;
  std::vector<std::string> preselection_;
  CDocWStep0Dlg *modules_ = nullptr;
  std::vector<std::unique_ptr<CDocWizardPage>> ownedPages_;
};

}  // namespace atlas
