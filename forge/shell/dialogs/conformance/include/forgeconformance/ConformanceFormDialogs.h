// The component forms' dialogs with the SUPPORTS and MODULE lists of
// AGENT-CAPABILITIES and MODULE-COMPLIANCE answered by this library's
// dialogs; every other dialog is asked of the next provider (none: the
// button is disabled).
#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "forgeconformance/ClauseContext.h"
#include "forgeforms/FormHost.h"

namespace forge::conformance {

class ConformanceFormDialogs : public forms::FormDialogs {
 public:
  // tree: the document's tree (the module's name); next: the other dialogs.
  ConformanceFormDialogs(const ComponentTree *tree, forms::FormDialogs *next, QWidget *parent = nullptr);
  // The text dialog of "&More..." (none: the button is disabled).
  std::function<bool(bool readOnly, std::string *text)> editDescription;

  bool Has(int button) const override;
  bool SelectNodes(int mode, bool readOnly, const std::vector<std::string> &preselected, int smiVersion,
                   int *implied, std::vector<std::string> *chosen) override;
  bool EditSyntax(const CSyntax *syntax, bool readOnly, const std::string &typeName, int *position,
                  std::unique_ptr<CSyntax> *result, std::string *text) override;
  bool EditDefval(const CSyntax *syntax, bool readOnly, std::string *text, int *type, int *empty) override;
  bool EditRevisions(bool readOnly, CModuleIdentityComponent &component) override;
  // "Modules" on the component: true after OK.
  bool EditCapabilityModules(bool readOnly, CAgentCapabilitiesComponent &component) override;
  bool EditComplianceModules(bool readOnly, CModuleComplianceComponent &component) override;

 private:
  ClauseContext Context() const;
  const ComponentTree *tree_;
  forms::FormDialogs *next_;
  QWidget *parent_;
};

}  // namespace forge::conformance
