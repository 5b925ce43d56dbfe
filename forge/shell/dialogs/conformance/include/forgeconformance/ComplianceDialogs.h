// The three nested dialogs of a MODULE-COMPLIANCE component's MODULE
// clauses: "Modules" lists them, "Module Details" edits one (its name,
// MANDATORY-GROUPS and GROUP or OBJECT refinements), "Group or Object"
// edits one refinement. As with the capabilities dialogs, only OK of
// "Modules" changes the component.
#pragma once

#include <QDialog>
#include <memory>

#include "forgeconformance/CapabilityDialogs.h"
#include "forgeconformance/ItemListDialog.h"
#include "forgemodel/ModuleComplianceComponent.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace forge::conformance {

class CMCModuleDlg : public ItemListDialog<CMCModuleItem> {
 public:
  CMCModuleDlg(const ClauseContext &context, bool readOnly, CModuleComplianceComponent &component,
               QWidget *parent = nullptr);
  void accept() override;

 protected:
  void OnAdd() override;
  void OnEdit() override;

 private:
  CModuleComplianceComponent &component_;
};

class CMCModuleDetailsDlg : public ItemListDialog<CMCGroupItem> {
 public:
  // item: the MODULE item edited in place, or null for a new one.
  CMCModuleDetailsDlg(const ClauseContext &context, bool readOnly, CMCModuleItem *item,
                      QWidget *parent = nullptr);
  void accept() override;
  std::unique_ptr<CMCModuleItem> TakeItem() { return std::move(created_); }

  QLineEdit *ModuleEdit() const { return module_; }
  QLineEdit *GroupsEdit() const { return groups_; }
  QPushButton *GroupsButton() const { return groupsButton_; }
  void OnMandatoryGroups();

 protected:
  void OnAdd() override;
  void OnEdit() override;

 private:
  void EnsureItem();
  CMCModuleItem *item_;
  std::unique_ptr<CMCModuleItem> created_;
  QLineEdit *module_, *groups_;
  QPushButton *groupsButton_;
};

class CMCGroupDlg : public QDialog {
 public:
  CMCGroupDlg(const ClauseContext &context, bool readOnly, std::unique_ptr<CMCGroupItem> item,
              QWidget *parent = nullptr);
  int DoModal() { return exec() == QDialog::Accepted ? 1 : 2; }
  void accept() override;
  void reject() override;
  std::unique_ptr<CMCGroupItem> TakeItem() { return std::move(item_); }
  const CMCGroupItem *Item() const { return item_.get(); }

  QRadioButton *GroupRadio() const { return group_; }
  QRadioButton *ObjectRadio() const { return object_; }
  QLabel *NameLabel() const { return nameLabel_; }
  QLineEdit *NameEdit() const { return name_; }
  QLineEdit *SyntaxEdit() const { return syntax_; }
  QLineEdit *WriteSyntaxEdit() const { return writeSyntax_; }
  QComboBox *MinAccessCombo() const { return minAccess_; }
  QPushButton *SyntaxButton() const { return syntaxButton_; }
  QPushButton *WriteSyntaxButton() const { return writeSyntaxButton_; }
  QPushButton *SyntaxRemove() const { return syntaxRemove_; }
  QPushButton *WriteSyntaxRemove() const { return writeSyntaxRemove_; }
  QPushButton *AccessRemove() const { return accessRemove_; }
  QPushButton *MoreButton() const { return more_; }

  void OnSyntax(bool write);
  void OnRemoveSyntax(bool write);
  void OnMore();

 private:
  void ApplyKind();
  const ClauseContext context_;
  const bool readOnly_;
  std::unique_ptr<CMCGroupItem> item_;
  QRadioButton *group_, *object_;
  QLabel *nameLabel_;
  QLineEdit *name_, *syntax_, *writeSyntax_;
  QComboBox *minAccess_;
  QPushButton *syntaxButton_, *writeSyntaxButton_, *syntaxRemove_, *writeSyntaxRemove_, *accessRemove_,
      *more_;
};

}  // namespace forge::conformance
