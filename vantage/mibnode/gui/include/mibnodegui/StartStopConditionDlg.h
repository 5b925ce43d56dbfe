// The start/stop condition dialog ("Select OID To Query"): one query entry
// of an info window's set: its kind, start OID, range OID and instances.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "infoquery/InfoConditions.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPoint;
class QPushButton;
class QRadioButton;
class QToolButton;
class TAgentProfile;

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
  // Index discovery: the start must be a table, an entry or a column; the
  // table index window then lists the agent's instances of it, and those
  // chosen become rows.
  void SpeedButtonIndexDiscoveryClick();
  // The pickers of the start and range boxes: the OID selection dialog,
  // the chosen node's OID and instance into the box.
  void SpeedButtonObjectClick();
  void SpeedButtonRangeClick();
  // Prepares the instance list's pop-up for a request at a point of the
  // list's viewport (by the mouse, or from the keyboard) and shows it.
  void ListViewIndexesContextPopup(const QPoint &at, bool byMouse);

  // The agent the pickers and the index discovery ask; the caller copies
  // its own into it.
  std::unique_ptr<TAgentProfile> ap;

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
  [[nodiscard]] QToolButton *StartPicker() const { return SpeedButtonObject; }
  [[nodiscard]] QToolButton *RangePicker() const { return SpeedButtonRange; }
  [[nodiscard]] QMenu *IndexPopup() const { return PopupMenuStartStopConditionIndex; }

 protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void BuildWindow();
  void BuildPopup();
  void ShowRows();
  void Enable();
  void PickOid(QComboBox *box);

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
  QMenu *PopupMenuStartStopConditionIndex = nullptr;
  QAction *MenuAdd = nullptr;
  QAction *MenuDelete = nullptr;
  QAction *MenuEdit = nullptr;
  bool rangeAtShow_ = false;
};
