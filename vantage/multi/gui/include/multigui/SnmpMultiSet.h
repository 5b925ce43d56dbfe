// The "SNMP Multiple Operations" window: an ordered list of operations for
// one agent, run one after the other (TMultiSetRun); the request and
// response bindings of the selected operation on the right.
//
// Opening (the main window): create the window, copy the main window's
// profile into ap (with the address typed in its agent box), call
// SetMibNode with the dotted OID of the right-clicked MIB-tree node (or ""),
// and show it.
#pragma once

#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "multi/MultiSetRun.h"
#include "query/SnmpQuery.h"
#include "querygui/Agent.h"

namespace kx::qt {
struct TaskDialogSpec;
}

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QTreeWidget;
class QToolButton;
class TToolStatusBar;

// Pictures of the operations list: the kind's picture in the main window's
// actions (-1 for none), and the status marks in the window's mark list.
int OperationKindImage(TSnmpMultiSetOperation operation);
inline constexpr int kOperationMarkIncompatible = 0, kOperationMarkError = 1, kOperationMarkNoBindings = 2,
                     kOperationMarkSuccess = 3;

// One figure of the status bar's counts panels and the picture before it:
// panel 3 the check box of the enabled (Qt::Checked) or disabled
// (Qt::Unchecked) rows, panel 4 a status mark (kOperationMark...).
struct TOperationCount {
  int picture;
  int count;
  bool operator==(const TOperationCount &) const = default;
};

class TFormSnmpMultiSet : public QWidget {
 public:
  explicit TFormSnmpMultiSet(QWidget *parent = nullptr);
  ~TFormSnmpMultiSet() override;

  void SetMibNode(const std::string &MibNode);
  [[nodiscard]] const std::string &MibNode() const { return FDottedOid; }
  TAgentProfile ap;
  TSnmpMultiSetList SetsList;
  TMultiSetRun &Run() { return *run_; }

  void RefreshOperationsList();
  void RefreshOperationRow(int index);
  // The enabled and disabled figures of the status bar, from the operations.
  void ShowEnabledCounts();
  // Both counts panels from the operations: after a change of one
  // operation's bindings or kind the figures follow its row.
  void ShowStatusCounts();
  // Sets the figures of counts panel 3 or 4 and fits the panel to them.
  void SetCountsPanel(int panel, std::vector<TOperationCount> counts);
  // The figures panel 3 or 4 shows, in their order.
  [[nodiscard]] const std::vector<TOperationCount> &StatusCounts(int panel) const {
    return counts_[static_cast<size_t>(panel == 4 ? 1 : 0)];
  }
  void ShowOperationBindings(int index);
  // The file commands; "overwrite" replaces the list only after the new
  // file was read (a failed read changes nothing).
  enum class TLoadMode { Overwrite, Append };
  bool LoadFile(const QString &fileName, TLoadMode mode);
  // The load command's question when the list holds operations: Overwrite,
  // Append and, for a modified list, Save (then overwrite) and Save and
  // append; false for Cancel. A save that did not happen keeps the list.
  bool AskLoadMode(TLoadMode *mode);
  bool SaveFile(const QString &fileName);
  // The save command: the file dialog, then the save; false when cancelled or failed.
  bool SaveWithDialog();
  void NextError(bool forward);
  // A MIB-tree node dropped on the request list (null: a tree node without
  // a database node); false with the error shown, and false with nothing
  // changed while a run works.
  bool DropMibNode(const std::string *oidText, const QString &nodeText);
  // The operations list's context menu ("Copy", "New Operation", "Set
  // Operation", "Rename", "New Timer", "Delete", "Delete All", "Move Up",
  // "Move Down", "Enable", "Disable", "Select All"); UpdateOperationsMenu
  // sets the items' enabled states as opening the menu does.
  QMenu *PopupMenuSets;
  void UpdateOperationsMenu();
  // The request list's context menu for the selected operation ("Copy",
  // "New", "Edit", "Delete", "Delete All", "Move Up", "Move Down", "Enable
  // All", "Disable All", "Properties"); UpdateBindingsMenu(row) sets the
  // enabled states for the request row under the pointer (-1 for none) and
  // names that row's MIB node in "Properties [name]".
  QMenu *PopupMenuBindings;
  QAction *ActionBindingProperties = nullptr;
  void UpdateBindingsMenu(int row);
  // "Properties": the node properties window for the menu's request row.
  void ActionBindingPropertiesExecute();
  // The in-place editor of the Operation column: opens on row's third
  // cell (a click there does the same); nullptr when none is open.
  void EditOperationCell(int row);
  [[nodiscard]] QComboBox *OperationEditor() const { return editor_; }
  void SetModified(bool modified);
  [[nodiscard]] bool Modified() const { return bModified; }
  [[nodiscard]] QString Caption() const;
  [[nodiscard]] int SelectedIndex() const;
  void SelectIndex(int index);
  // Closing a modified, non-empty list asks; true when it may close.
  std::function<int(const QString &)> AskSave;  // QMessageBox::Yes, No or Cancel
  std::function<void(const QString &)> ShowError;
  // Task dialogs go through this (the tests answer them): the button chosen.
  std::function<int(const kx::qt::TaskDialogSpec &)> RunTaskDialog;

  std::string sFileName;
  QComboBox *ComboBoxRSnmpAgent;
  QTreeWidget *ListViewSets;
  QTreeWidget *ListViewBindings;
  QTreeWidget *ListViewBindingsResponses;
  QFrame *PanelTrapData;
  QToolButton *SpeedButtonRefresh, *SpeedButtonAbort, *SpeedButtonClearListViewBindings;
  QToolButton *SpeedButtonLoad, *SpeedButtonSave, *SpeedButtonTrapParameters;
  QToolButton *SpeedButtonNextError, *SpeedButtonPrevError;
  TToolStatusBar *StatusBar1;
  TAgent Agent;

 protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void hideEvent(QHideEvent *event) override;

 private:
  // The frame of the pending animation that a running operation showed last.
  int pendingFrame_ = -1;
  // The figures of panels 3 and 4.
  std::array<std::vector<TOperationCount>, 2> counts_;
  // Paints a counts panel: each figure after its picture.
  void DrawCountsPanel(int panel, class QPainter &painter, const QRect &rect) const;
  // The width a figure takes in a counts panel, its picture included.
  [[nodiscard]] int CountWidth(int panel, const TOperationCount &count) const;
  void StateChanged(TMultiSetState state);
  // While a snapshot is read the window serves its events, but nothing may
  // start a run or change the list that is being filled.
  void SetImporting(bool importing);
  void UpdateErrorButtons();
  void ReadSettings();
  void WriteSettings() const;
  void BuildOperationsMenu();
  void BuildBindingsMenu();
  [[nodiscard]] QString BindingNodeName(int row) const;
  void BindingCommand(const std::function<void(TSnmpMultiSetDescriptor &op)> &change, int select = -1);
  void NewOrEditBinding(bool edit);
  void ListCommand(bool changed);
  void ReleaseEditor();
  bool eventFilter(QObject *watched, QEvent *event) override;

  TSnmpQuery sq;
  std::unique_ptr<TMultiSetRun> run_;
  std::string FDottedOid;
  bool bModified = false;
  bool shown_ = false;
  bool filling_ = false;
  bool closing_ = false;
  bool countsPending_ = false;
  QLabel *trapLabels_[4] = {};
  class QSplitter *split_ = nullptr, *right_ = nullptr;
  QLabel *trapTypeLabel_ = nullptr;
  QComboBox *editor_ = nullptr;
  int editorRow_ = -1;
  int menuRow_ = -1;
};
