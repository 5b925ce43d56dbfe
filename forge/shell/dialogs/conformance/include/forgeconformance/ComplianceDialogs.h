// The three nested dialogs of a MODULE-COMPLIANCE component's MODULE
// clauses: "Modules" lists them, "Module Details" edits one (its name,
// MANDATORY-GROUPS and GROUP or OBJECT refinements), "Group or Object"
// edits one refinement. As with the capabilities dialogs, only OK of
// "Modules" changes the component.
#pragma once

#include <memory>

#include "forgeconformance/CapabilityDialogs.h"
#include "forgeconformance/ModuleClauseDialogs.h"
#include "forgemodel/ModuleComplianceComponent.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace forge::conformance {

class CMCGroupDlg : public RefinedClauseDialog<CMCGroupItem> {
 public:
  CMCGroupDlg(const ClauseContext &context, bool readOnly, std::unique_ptr<CMCGroupItem> item,
              QWidget *parent = nullptr);
  void accept() override;

  QRadioButton *GroupRadio() const { return group_; }
  QRadioButton *ObjectRadio() const { return object_; }
  QLabel *NameLabel() const { return nameLabel_; }
  QComboBox *MinAccessCombo() const { return access_; }

 private:
  void ClearAccess() override { item_->SetMinAccess(kAccessNone); }
  void ApplyKind();
  QRadioButton *group_, *object_;
};

class CMCModuleDetailsDlg : public ModuleDetailsDialog<CMCModuleItem, CMCGroupItem, CMCGroupDlg> {
 public:
  // item: the MODULE item edited in place, or null for a new one.
  CMCModuleDetailsDlg(const ClauseContext &context, bool readOnly, CMCModuleItem *item,
                      QWidget *parent = nullptr);

  QLineEdit *ModuleEdit() const { return module_; }
  QLineEdit *GroupsEdit() const { return names_; }
  QPushButton *GroupsButton() const { return namesButton_; }
  void OnMandatoryGroups() { OnNames(); }
};

class CMCModuleDlg : public ModuleClausesDialog<CModuleComplianceComponent, CMCModuleItem, CMCModuleDetailsDlg> {
 public:
  CMCModuleDlg(const ClauseContext &context, bool readOnly, CModuleComplianceComponent &component,
               QWidget *parent = nullptr);
};

extern template class RefinedClauseDialog<CMCGroupItem>;
extern template class ModuleDetailsDialog<CMCModuleItem, CMCGroupItem, CMCGroupDlg>;
extern template class ModuleClausesDialog<CModuleComplianceComponent, CMCModuleItem, CMCModuleDetailsDlg>;

}  // namespace forge::conformance
