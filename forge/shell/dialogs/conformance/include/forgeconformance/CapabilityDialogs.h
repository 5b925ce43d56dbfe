// The three nested dialogs of an AGENT-CAPABILITIES component's SUPPORTS
// clauses: "Modules" lists them, "Module Details" edits one (its name,
// INCLUDES and VARIATIONs), "Variation" edits one VARIATION. Every dialog
// works on copies; only OK of "Modules" changes the component, and nothing
// does while the dialogs are read-only.
#pragma once

#include <QDialog>
#include <memory>
#include <string>

#include "forgeconformance/ItemListDialog.h"
#include "forgemodel/AgentCapabilitiesComponent.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace forge::conformance {

class CACModuleDlg : public ItemListDialog<CACModuleItem> {
 public:
  CACModuleDlg(const ClauseContext &context, bool readOnly, CAgentCapabilitiesComponent &component,
               QWidget *parent = nullptr);
  void accept() override;

 protected:
  void OnAdd() override;
  void OnEdit() override;

 private:
  CAgentCapabilitiesComponent &component_;
};

class CACModuleDetailsDlg : public ItemListDialog<CACVariationItem> {
 public:
  // item: the SUPPORTS item edited in place, or null for a new one.
  CACModuleDetailsDlg(const ClauseContext &context, bool readOnly, CACModuleItem *item,
                      QWidget *parent = nullptr);
  void accept() override;
  // The item the dialog made when it was given none (null otherwise).
  std::unique_ptr<CACModuleItem> TakeItem() { return std::move(created_); }

  QLineEdit *SupportsEdit() const { return supports_; }
  QLineEdit *IncludesEdit() const { return includes_; }
  QPushButton *IncludesButton() const { return includesButton_; }
  void OnIncludes();

 protected:
  void OnAdd() override;
  void OnEdit() override;

 private:
  void EnsureItem();
  CACModuleItem *item_;
  std::unique_ptr<CACModuleItem> created_;
  QLineEdit *supports_, *includes_;
  QPushButton *includesButton_;
};

class CACVariationDlg : public QDialog {
 public:
  // item: the VARIATION to edit (the dialog owns it), or null for a new one.
  CACVariationDlg(const ClauseContext &context, bool readOnly, std::unique_ptr<CACVariationItem> item,
                  QWidget *parent = nullptr);
  int DoModal() { return exec() == QDialog::Accepted ? 1 : 2; }
  void accept() override;
  void reject() override;
  // The edited item after OK; null after Cancel.
  std::unique_ptr<CACVariationItem> TakeItem() { return std::move(item_); }
  const CACVariationItem *Item() const { return item_.get(); }

  QLineEdit *NameEdit() const { return name_; }
  QLineEdit *SyntaxEdit() const { return syntax_; }
  QLineEdit *WriteSyntaxEdit() const { return writeSyntax_; }
  QComboBox *AccessCombo() const { return access_; }
  QLineEdit *CreationRequiresEdit() const { return creation_; }
  QLineEdit *DefvalEdit() const { return defval_; }
  QPushButton *OkButton() const { return ok_; }
  QPushButton *SyntaxButton() const { return syntaxButton_; }
  QPushButton *WriteSyntaxButton() const { return writeSyntaxButton_; }
  QPushButton *SyntaxRemove() const { return syntaxRemove_; }
  QPushButton *WriteSyntaxRemove() const { return writeSyntaxRemove_; }
  QPushButton *AccessRemove() const { return accessRemove_; }
  QPushButton *CreationButton() const { return creationButton_; }
  QPushButton *DefvalButton() const { return defvalButton_; }
  QPushButton *MoreButton() const { return more_; }

  void OnSyntax(bool write);
  void OnRemoveSyntax(bool write);
  void OnCreationRequires();
  void OnDefval();
  void OnMore();

 private:
  void UpdateOk();
  const ClauseContext context_;
  const bool readOnly_;
  std::unique_ptr<CACVariationItem> item_;
  std::string defvalText_;
  int defvalType_ = -1;
  int defvalEmpty_ = 0;
  QLineEdit *name_, *syntax_, *writeSyntax_, *creation_, *defval_;
  QComboBox *access_;
  QPushButton *ok_, *syntaxButton_, *writeSyntaxButton_, *syntaxRemove_, *writeSyntaxRemove_, *accessRemove_,
      *creationButton_, *defvalButton_, *more_;
};

// The names of a name list as one vector.
template <class Owner, class Count, class Get>
std::vector<std::string> NamesOf(const Owner &owner, Count count, Get get) {
  std::vector<std::string> names;
  for (int i = 0; i < (owner.*count)(); ++i)
    if (const char *name = (owner.*get)(i)) names.emplace_back(name);
  return names;
}

}  // namespace forge::conformance
