// The three nested dialogs of an AGENT-CAPABILITIES component's SUPPORTS
// clauses: "Modules" lists them, "Module Details" edits one (its name,
// INCLUDES and VARIATIONs), "Variation" edits one VARIATION. Every dialog
// works on copies; only OK of "Modules" changes the component, and nothing
// does while the dialogs are read-only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "forgeconformance/ModuleClauseDialogs.h"
#include "forgemodel/AgentCapabilitiesComponent.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace forge::conformance {

class CACVariationDlg : public RefinedClauseDialog<CACVariationItem> {
 public:
  // item: the VARIATION to edit (the dialog owns it), or null for a new one.
  CACVariationDlg(const ClauseContext &context, bool readOnly, std::unique_ptr<CACVariationItem> item,
                  QWidget *parent = nullptr);
  void accept() override;

  QComboBox *AccessCombo() const { return access_; }
  QLineEdit *CreationRequiresEdit() const { return creation_; }
  QLineEdit *DefvalEdit() const { return defval_; }
  QPushButton *OkButton() const { return ok_; }
  QPushButton *CreationButton() const { return creationButton_; }
  QPushButton *DefvalButton() const { return defvalButton_; }

  void OnCreationRequires();
  void OnDefval();

 private:
  void SyntaxReplaced(const CSyntax *old, const CSyntax &made) override;
  void ClearAccess() override { item_->SetAccess(kAccessNone); }
  void UpdateOk();
  std::string defvalText_;
  int defvalType_ = -1;
  int defvalEmpty_ = 0;
  QLineEdit *creation_, *defval_;
  QPushButton *ok_, *creationButton_, *defvalButton_;
};

class CACModuleDetailsDlg : public ModuleDetailsDialog<CACModuleItem, CACVariationItem, CACVariationDlg> {
 public:
  // item: the SUPPORTS item edited in place, or null for a new one.
  CACModuleDetailsDlg(const ClauseContext &context, bool readOnly, CACModuleItem *item,
                      QWidget *parent = nullptr);

  QLineEdit *SupportsEdit() const { return module_; }
  QLineEdit *IncludesEdit() const { return names_; }
  QPushButton *IncludesButton() const { return namesButton_; }
  void OnIncludes() { OnNames(); }
};

class CACModuleDlg : public ModuleClausesDialog<CAgentCapabilitiesComponent, CACModuleItem, CACModuleDetailsDlg> {
 public:
  CACModuleDlg(const ClauseContext &context, bool readOnly, CAgentCapabilitiesComponent &component,
               QWidget *parent = nullptr);
};

extern template class RefinedClauseDialog<CACVariationItem>;
extern template class ModuleDetailsDialog<CACModuleItem, CACVariationItem, CACVariationDlg>;
extern template class ModuleClausesDialog<CAgentCapabilitiesComponent, CACModuleItem, CACModuleDetailsDlg>;

// The names of a name list as one vector.
template <class Owner, class Count, class Get>
std::vector<std::string> NamesOf(const Owner &owner, Count count, Get get) {
  std::vector<std::string> names;
  for (int i = 0; i < (owner.*count)(); ++i)
    if (const char *name = (owner.*get)(i)) names.emplace_back(name);
  return names;
}

}  // namespace forge::conformance
