// The forms' "..." buttons of the SUPPORTS and MODULE lists.
#include "forgeconformance/ConformanceFormDialogs.h"

#include "forgeconformance/CapabilityDialogs.h"
#include "forgeconformance/ComplianceDialogs.h"

namespace forge::conformance {

namespace {
// Handles the module list's button itself by opening a capabilities or compliance dialog, and
// passes the other form requests on to the next provider. Context() packs the tree, that next
// provider and the description editor for the dialogs opened here, so their nested syntax and node
// requests go straight to the next provider. With no next provider the forwarded requests return
// false and leave their output arguments untouched.
constexpr int kListButton = 1070;
}

ConformanceFormDialogs::ConformanceFormDialogs(const ComponentTree *tree, forms::FormDialogs *next,
                                               QWidget *parent)
    : tree_(tree), next_(next), parent_(parent) {}

// Built afresh for each dialog, so an editDescription assigned after construction is still picked
// up.
ClauseContext ConformanceFormDialogs::Context() const {
  ClauseContext context;
  context.tree = tree_;
  context.dialogs = next_;
  context.editDescription = editDescription;
  return context;
}

bool ConformanceFormDialogs::Has(int button) const {
  // The list button is claimed even without a next provider, since the two module editors below
  // open without one.
  return button == kListButton || (next_ != nullptr && next_->Has(button));
}

bool ConformanceFormDialogs::SelectNodes(int mode, bool readOnly, const std::vector<std::string> &preselected,
                                         int smiVersion, int *implied, std::vector<std::string> *chosen) {
  return next_ != nullptr && next_->SelectNodes(mode, readOnly, preselected, smiVersion, implied, chosen);
}

bool ConformanceFormDialogs::EditSyntax(const CSyntax *syntax, bool readOnly, const std::string &typeName,
                                        int *position, std::unique_ptr<CSyntax> *result, std::string *text) {
  return next_ != nullptr && next_->EditSyntax(syntax, readOnly, typeName, position, result, text);
}

bool ConformanceFormDialogs::EditDefval(const CSyntax *syntax, bool readOnly, std::string *text, int *type,
                                        int *empty) {
  return next_ != nullptr && next_->EditDefval(syntax, readOnly, text, type, empty);
}

bool ConformanceFormDialogs::EditRevisions(bool readOnly, CModuleIdentityComponent &component) {
  return next_ != nullptr && next_->EditRevisions(readOnly, component);
}

bool ConformanceFormDialogs::EditCapabilityModules(bool readOnly, CAgentCapabilitiesComponent &component) {
  CACModuleDlg dialog(Context(), readOnly, component, parent_);
  // Only a result of 1 counts as an edit; any other way out of the dialog returns false.
  return dialog.DoModal() == 1;
}

bool ConformanceFormDialogs::EditComplianceModules(bool readOnly, CModuleComplianceComponent &component) {
  CMCModuleDlg dialog(Context(), readOnly, component, parent_);
  return dialog.DoModal() == 1;
}

}  // namespace forge::conformance
