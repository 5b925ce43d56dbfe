// The IMPORTS equivalences dialogs: "Import Equivalents" edits copies of the
// main frame's table and hands them over at OK; "Import Equivalents
// Details" edits one row and refuses an item without a module.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "forgeconformance/ConversionTable.h"
#include "forgemodel/ImportEquData.h"
#include "kxdocview/DialogBase.h"

// Declares two modal dialogs for the IMPORTS equivalences. The list dialog works on its own vector
// of rows beside a reference to the shared table. The details dialog takes one row through SetData
// and gives one back by value through Data, so the two exchange whole CImportEquData records and
// not pointers into each other's state.
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace forge {
class ImportEquivalences;
}

namespace forge::conformance {

class CImportEquEditDlg : public kx::docview::CDialogBase {
 public:
  explicit CImportEquEditDlg(QWidget *parent = nullptr);
  int DoModal() { return exec() == QDialog::Accepted ? 1 : 2; }
  void SetData(const CImportEquData &data);
  CImportEquData Data() const;
  void accept() override;

  QLineEdit *ItemEdit() const { return item_; }
  QLineEdit *SmiV1Edit() const { return v1_; }
  QLineEdit *SmiV2Edit() const { return v2_; }
  QLineEdit *AlternateEdit() const { return alternate_; }

 private:
  QLineEdit *item_, *v1_, *v2_, *alternate_;
};

class CImportsEquDlg : public kx::docview::CDialogBase {
 public:
  CImportsEquDlg(ImportEquivalences &table, QWidget *parent = nullptr);
  // Anything but QDialog::Accepted comes out as 2, so closing the window counts as Cancel.
  int DoModal() { return exec() == QDialog::Accepted ? 1 : 2; }
  void accept() override;
  bool IsModified() const { return modified_; }

  QTreeWidget *List() const { return list_; }
  QPushButton *AddButton() const { return add_; }
  QPushButton *EditButton() const { return edit_; }
  QPushButton *RemoveButton() const { return remove_; }
  QPushButton *DefaultButton() const { return default_; }
  // Refers to the dialog's own vector: it follows later edits and must not be used after the
  // dialog is gone.
  const std::vector<CImportEquData> &Rows() const { return rows_; }

  void OnAdd();
  void OnEdit();
  void OnRemove();
  void OnDefault();

 private:
  void AppendRow(const CImportEquData &data);
  void ShowRow(int row);
  void UpdateButtons();
  // Held by reference, so the table must outlive the dialog.
  ImportEquivalences &table_;
  std::vector<CImportEquData> rows_;
  bool modified_ = false;
  QTreeWidget *list_;
  QPushButton *add_, *edit_, *remove_, *default_;
};

}  // namespace forge::conformance
