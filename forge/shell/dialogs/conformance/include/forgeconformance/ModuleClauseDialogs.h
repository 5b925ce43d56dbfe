// The shapes the AGENT-CAPABILITIES and MODULE-COMPLIANCE dialogs share:
// "Modules" lists the component's module clauses (SUPPORTS or MODULE),
// "Module Details" edits one (its module name, its one name list and its
// refined clauses), and the refined clause dialog (VARIATION, or GROUP or
// OBJECT) edits a name, SYNTAX, WRITE-SYNTAX, an access keyword and, behind
// "More...", a DESCRIPTION. Each program-facing dialog derives from one of
// these and adds what is its own.
#pragma once

#include <QString>
#include <memory>

#include "forgeconformance/ItemListDialog.h"
#include "forgemodel/Syntax.h"
#include "kxdocview/DialogBase.h"

class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace forge::conformance {

// The component's module clauses; OK replaces them with the edited copies.
template <class Component, class Module, class Details>
class ModuleClausesDialog : public ItemListDialog<Module> {
 public:
  void accept() override;

 protected:
  ModuleClausesDialog(const ClauseContext &context, bool readOnly, Component &component, QWidget *parent,
                      const QString &objectName, const QString &listLabel);
  void OnAdd() override;
  void OnEdit() override;

 private:
  Component &component_;
};

// The captions of a module clause's details dialog.
struct ModuleDetailsLabels {
  const char *objectName;
  const char *module;  // the module name field
  const char *names;   // the name list field
  const char *list;    // the refined clauses
  int width;
};

// One module clause, edited in place (or made new when given none).
template <class Module, class Clause, class ClauseDlg>
class ModuleDetailsDialog : public ItemListDialog<Clause> {
 public:
  void accept() override;
  // The item the dialog made when it was given none (null otherwise).
  std::unique_ptr<Module> TakeItem() { return std::move(created_); }

 protected:
  using EntryIcon = QIcon (*)(const Clause &);
  ModuleDetailsDialog(const ClauseContext &context, bool readOnly, Module *item, QWidget *parent,
                      const ModuleDetailsLabels &labels, EntryIcon icon);
  void OnAdd() override;
  void OnEdit() override;
  // The name list's "...": the item changes at once, so Cancel of this
  // dialog keeps the new names.
  void OnNames();

  QLineEdit *module_, *names_;
  QPushButton *namesButton_;

 private:
  void EnsureItem();
  void ShowNames();
  Module *item_;
  std::unique_ptr<Module> created_;
  EntryIcon icon_;
};

// One refined clause, which the dialog owns; Cancel frees it.
template <class Clause>
class RefinedClauseDialog : public kx::docview::CDialogBase {
 public:
  int DoModal() { return exec() == QDialog::Accepted ? 1 : 2; }
  void reject() override;
  // The edited item after OK; null after Cancel.
  std::unique_ptr<Clause> TakeItem() { return std::move(item_); }
  const Clause *Item() const { return item_.get(); }

  QLineEdit *NameEdit() const { return name_; }
  QLineEdit *SyntaxEdit() const { return syntax_; }
  QLineEdit *WriteSyntaxEdit() const { return writeSyntax_; }
  QPushButton *SyntaxButton() const { return syntaxButton_; }
  QPushButton *WriteSyntaxButton() const { return writeSyntaxButton_; }
  QPushButton *SyntaxRemove() const { return syntaxRemove_; }
  QPushButton *WriteSyntaxRemove() const { return writeSyntaxRemove_; }
  QPushButton *AccessRemove() const { return accessRemove_; }
  QPushButton *MoreButton() const { return more_; }

  void OnSyntax(bool write);
  void OnRemoveSyntax(bool write);
  void OnMore();

 protected:
  // item: the clause to edit, or null for a new one.
  RefinedClauseDialog(const ClauseContext &context, bool readOnly, std::unique_ptr<Clause> item, QWidget *parent);
  // Rows 0 to 3 of the clause grid: the name, SYNTAX, WRITE-SYNTAX and the
  // access keyword with its "Remove"; the fields show the item.
  QGridLayout *AddClauseRows(const QString &nameLabel, const QString &accessLabel);
  // "More..." on the left and OK and Cancel on the right, below LAYOUT.
  QDialogButtonBox *AddMoreRow(QVBoxLayout *layout);
  // The buttons of the rows AddClauseRows made and "More...".
  void ConnectClauseButtons();
  // A new SYNTAX replaces OLD (null when there was none).
  virtual void SyntaxReplaced(const CSyntax *, const CSyntax &) {}
  // The access "Remove": the item's access keyword goes.
  virtual void ClearAccess() = 0;

  const ClauseContext context_;
  const bool readOnly_;
  std::unique_ptr<Clause> item_;
  QLabel *nameLabel_;
  QLineEdit *name_, *syntax_, *writeSyntax_;
  QComboBox *access_;
  QPushButton *syntaxButton_, *writeSyntaxButton_, *syntaxRemove_, *writeSyntaxRemove_, *accessRemove_, *more_;
};

}  // namespace forge::conformance
