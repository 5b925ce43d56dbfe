// The "Multiple Variable Bindings" window: a list of bindings sent as one
// PDU of the chosen type to the window's agent; answers replace the list.
// Its rules live in TMultiQueryModel; this is the widget over them.
//
// Opening (the main window): create the window, copy the main window's
// profile into Model().ap (with the address typed in its agent box), set
// Model().sRootOid, add the initial objects (AddInitialObject, or
// OpenForNotification / OpenForV1Trap for notification and trap nodes), set
// Model().nInitialOperation and show it.
#pragma once

#include <QWidget>
#include <memory>

#include "multi/MultiQueryModel.h"
#include "querygui/Agent.h"

namespace kx::qt {
struct TaskDialogSpec;
}

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QTreeWidget;
class QToolButton;
class QFrame;
class TToolStatusBar;

class TFormSnmpMultiQuery : public QWidget {
 public:
  explicit TFormSnmpMultiQuery(QWidget *parent = nullptr);
  ~TFormSnmpMultiQuery() override;

  TMultiQueryModel &Model() { return *model_; }
  // A notification type: Inform with sysUpTime.0 and snmpTrapOID.0 first,
  // then its objects (instance "0" for scalars, "1" for columns); an SNMPv1
  // profile is raised to SNMPv2c.
  void OpenForNotification(const std::string &notificationOid, const std::vector<std::string> &objects,
                           const std::vector<bool> &columns, uint32_t upTimeTicks);
  // An SMIv1 trap, sent as it is (SNMPv1) or converted to an SMIv2
  // notification with the RFC 3584 snmpTrapOID and the three proxy objects.
  void OpenForV1Trap(int32_t generic, int32_t specific, const std::string &enterprise,
                     const std::vector<std::string> &variables, bool convertToV2,
                     const std::string &localAddress, uint32_t upTimeTicks);

  void Refresh();
  // The commands of the window.
  void NewBinding();
  void EditBinding();
  void TrapParameters();
  void Load(const QString &fileName, bool bindingsOnly);
  bool Save(const QString &fileName);
  // A dropped MIB-tree node (null: no node); false with the error shown.
  bool DropMibNode(const std::string *oidText, const QString &nodeText);
  [[nodiscard]] QString StatusText(int panel) const;

  QComboBox *ComboBoxRSnmpAgent;
  QTreeWidget *ListViewBindings;
  QFrame *PanelTrapData;
  QCheckBox *CheckBoxLog;
  QToolButton *SpeedButtonOperation;
  // The drop-down of the operations beside it: it stays usable while the
  // chosen operation is not (an Inform under SNMPv1), to choose another.
  QToolButton *SpeedButtonOperationCombo;
  QMenu *PopupMenuOperation;
  // The list's right-click menu: Copy, the six operations (each sent at
  // once), New, Edit, Delete, Delete All, Move Up, Move Down, Properties.
  QMenu *PopupMenuListViewBindings = nullptr;
  QAction *ActionBindingProperties = nullptr;
  // Readies the menu for the row under the mouse (-1: none).
  void UpdateBindingsMenu(int row);
  TToolStatusBar *StatusBar1;
  TAgent Agent;
  // Errors and questions go through these (the tests answer them).
  std::function<void(const QString &)> ShowError;
  std::function<bool(const QString &)> AskYesNo;
  // Task dialogs: the button chosen.
  std::function<int(const kx::qt::TaskDialogSpec &)> RunTaskDialog;
  // Asked before an XML file is loaded: -1 stops the load, 0 loads all, 1
  // the variable bindings only. Unset: all.
  std::function<int(const QString &fileName)> AskLoadBindingsOnly;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void hideEvent(QHideEvent *event) override;

 private:
  // Place, size, column widths and the SNMPv1 trap parameters: read when
  // the window is made (the opener may then set the trap numbers), written
  // each time it is hidden.
  void ReadSettings();
  void WriteSettings() const;

  void BuildBindingsMenu();
  // The node information window for the menu's row.
  void ShowBindingProperties();

  std::unique_ptr<TMultiQueryModel> model_;
  int menuRow_ = -1;
  QLabel *trapLabels_[4] = {};
  bool shown_ = false;
  bool closing_ = false;
  bool importing_ = false;
};
