// The start/stop condition dialog ("Select OID To Query"): one query entry
// of an info window's set: its kind, start OID, range OID and instances.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "mibnode/InfoConditions.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

class TFormStartStopConditionDlg : public QDialog {
 public:
  explicit TFormStartStopConditionDlg(QWidget *owner = nullptr);
  ~TFormStartStopConditionDlg() override;

  void SetMode(DWORD kind) { nFMode = kind; }
  void SetStartOid(const std::string &text) { sFStartOid = text; }
  void SetRangeOid(const std::string &text) { sFRangeOid = text; }
  void SetInstances(const std::vector<std::string> &texts) { rows_.Assign(texts); }

  [[nodiscard]] DWORD GetMode() const { return nFMode; }
  [[nodiscard]] const std::string &GetStartOidString() const { return sFStartOid; }
  [[nodiscard]] const std::string &GetRangeOidString() const { return sFRangeOid; }
  // The instances in the list's order (only for the table kinds).
  [[nodiscard]] std::vector<std::string> GetInstances() const { return rows_.Rows(); }

  // Fills the controls from the data and applies the enabling.
  void UpdateVisualData();
  void RadioGroupModeClick();
  // Takes the controls' data (the OK button).
  void ApplyInternalData();
  // Add (true) or edit an instance through the instance prompt; the text
  // comes from the prompt runner below.
  void ButtonAddEdit(bool add);
  void ButtonDeleteClick();
  // Index discovery: the start must be a table, an entry or a column.
  void SpeedButtonIndexDiscoveryClick();

  // Asks for an instance (caption, current text); false when cancelled.
  // The default shows the instance prompt.
  std::function<bool(const std::string &caption, std::string *text)> PromptInstance;

  [[nodiscard]] QComboBox *StartBox() const { return ComboBoxRootOid; }
  [[nodiscard]] QComboBox *RangeBox() const { return ComboBoxRangeOid; }
  [[nodiscard]] QListWidget *Instances() const { return ListViewIndexes; }
  [[nodiscard]] QRadioButton *ModeRadio(int kind) const { return radios_[kind - 1]; }
  [[nodiscard]] QPushButton *AddButton() const { return ButtonAdd; }
  [[nodiscard]] QPushButton *EditButton() const { return ButtonEdit; }
  [[nodiscard]] QPushButton *DeleteButton() const { return ButtonDelete; }
  [[nodiscard]] QToolButton *DiscoveryButton() const { return SpeedButtonIndexDiscovery; }

 protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void BuildWindow();
  void ShowRows();
  void Enable();

  DWORD nFMode = 3;
  std::string sFStartOid, sFRangeOid;
  TConditionInstances rows_;
  QComboBox *ComboBoxRootOid = nullptr;
  QComboBox *ComboBoxRangeOid = nullptr;
  QLabel *LabelRange = nullptr;
  QLabel *LabelInstances = nullptr;
  QToolButton *SpeedButtonObject = nullptr;
  QToolButton *SpeedButtonRange = nullptr;
  QToolButton *SpeedButtonIndexDiscovery = nullptr;
  QRadioButton *radios_[6] = {};
  QListWidget *ListViewIndexes = nullptr;
  QPushButton *ButtonAdd = nullptr;
  QPushButton *ButtonEdit = nullptr;
  QPushButton *ButtonDelete = nullptr;
  bool rangeAtShow_ = false;
};
