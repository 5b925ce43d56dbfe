// The "Instance To Query" dialog: asks for the instance part of an OID
// (such as 0 or 1.3) and, for a table row, lists the row's index objects
// with their syntaxes. The typed texts are kept as a history in the
// settings ("HistoryLists\PromptInstance").
#pragma once

#include <QDialog>
#include <memory>
#include <string>

#include "vault/vault.h"

class QComboBox;
class QGroupBox;
class QMenu;
class QPushButton;
class QTreeWidget;
class TQtComboBoxHistory;

class TFormPromptInstanceDlg : public QDialog {
 public:
  explicit TFormPromptInstanceDlg(QWidget *owner = nullptr);
  ~TFormPromptInstanceDlg() override;

  std::string sText;
  bool bShowIndexes = false;
  hVltNode hVltTableEntryNode = nullptr;

  void FormShow();
  // True (and the dialog accepted) when the text is a valid instance.
  bool OKBtnClick();
  void ComboBoxPromptInstanceExit();
  void PopupMenuPropertiesClick();

  [[nodiscard]] QComboBox *TextBox() const { return ComboBoxPromptInstance; }
  [[nodiscard]] QGroupBox *IndexesGroup() const { return GroupBoxIndexes; }
  [[nodiscard]] QTreeWidget *Indexes() const { return ListViewIndexes; }

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void ReadRegIni();
  void WriteRegIni();
  void ShowIndexes();

  QComboBox *ComboBoxPromptInstance = nullptr;
  QGroupBox *GroupBoxIndexes = nullptr;
  QTreeWidget *ListViewIndexes = nullptr;
  QPushButton *OKBtn = nullptr;
  QPushButton *CancelBtn = nullptr;
  QMenu *PopupMenuPromptInstance = nullptr;
  std::unique_ptr<TQtComboBoxHistory> history_;
};
