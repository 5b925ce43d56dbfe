// TFormTableQuery: the table window. It shows one conceptual SNMP table of
// one agent as a grid (an instance per row, or mirrored), walks it with
// get-next, get-bulk or one binding per column (the smart poll), polls it
// again at an interval, sorts and copies it, and in edit mode changes cells,
// adds and removes new rows and commits the changes with Set requests.
//
// The main window creates it hidden, sets the display flags, sRootOid, the
// agent profile (AgentProfile().Copy(...) and the address) and the menu
// item, shows it (the first retrieval starts) and then calls EnablePolling
// or DisablePolling. What the window needs of the rest of the program comes
// through TTableWindowServices.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "kxqt/Colors.h"
#include "kxqt/ImageList.h"
#include "kxqt/TaskDialog.h"
#include "query/AgentProfile.h"
#include "table/TableEdit.h"
#include "table/TableModel.h"
#include "table/TableWalk.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QToolButton;
class TAgent;
class TKxEditComboBox;
class TKxEditListView;
class TPoll;
class TSecureBar;
class TSemaphore;
class TSnmpQuery;
class TUpDown;
class QDialog;
class QToolButton;
namespace kx::qt {
class StatusPanels;
}

enum TTableQueryState { TQS_IDLE, TQS_WORKING, TQS_READY, TQS_ERROR, TQS_EDIT, TQS_EDIT_COMMIT };

// The window's preferences ("Preferences\Table" and "Preferences\TableEdit").
struct TTableWindowPreferences {
  bool bGridLines = false;
  bool bSmartPoll = false;
  bool bExtendedValueInformation = false;
  bool bMonitorTrace = false;
  bool bRestorePollAfterEdit = false;
  bool bAutoExpandComboBoxes = false;
  bool bAutoExpandHistoryComboBoxes = false;
  bool bAddRowUseDefVal = true;
  COLORREF nColorWritableObject = 0x00800000;
  COLORREF nColorCreatableObject = 0x00008000;
  COLORREF nColorEditObject = 0x000000FF;
  COLORREF nColorAddRowBackground = 0x00E0FFFF;
  COLORREF nColorErrorCommitText = 0x00FFFFFF;
  COLORREF nColorErrorCommitBackground = 0x000000C0;
  // Reads the values from the registry (defaults for missing ones).
  static TTableWindowPreferences Read();
};

// What the window needs of the main window; an unset member does nothing.
struct TTableWindowServices {
  std::function<void()> gotoMainWindow;
  // Every message box and confirmation; returns the button (IDOK, IDYES ...).
  std::function<int(const kx::qt::TaskDialogSpec &spec, QWidget *parent)> showTaskDialog;
  // The instance prompt of "Add Row...": false on Cancel.
  std::function<bool(QWidget *parent, const std::string &caption, hVltNode entry, std::string *instance)>
      promptInstance;
  // The window is activated, and is being destroyed (the main window's lists).
  std::function<void(QWidget *window)> windowActivated;
  std::function<void(QWidget *window)> windowDestroyed;
  // The caption changed (the "&Table Windows" entry follows it).
  std::function<void(QWidget *window, const QString &caption)> captionChanged;
  // Runs a picker dialog modally (default: exec over the window).
  std::function<int(QDialog &dialog)> execDialog;
};

class TFormTableQuery : public QWidget {
 public:
  explicit TFormTableQuery(QWidget *owner = nullptr, TTableWindowServices services = {},
                           TTableWindowPreferences preferences = TTableWindowPreferences::Read());
  ~TFormTableQuery() override;

  // ---- set by the opener before Show ----
  void SetbTableGridLines(bool on);
  [[nodiscard]] bool bTableGridLines() const { return bFTableGridLines; }
  bool bFTablePrintInstanceAsText = false;
  bool bFTableSmartInstanceAsText = false;
  bool bFTableObjectsIncludeNumbers = false;
  bool bFTableMarkIndexes = false;
  bool bFTableMarkImplied = false;
  bool bFTableMirror = false;
  void SetsRootOid(const std::string &oid) { sFRootOid = oid; }
  [[nodiscard]] const std::string &sRootOid() const { return sFRootOid; }
  [[nodiscard]] TAgentProfile &AgentProfile() { return *ap_; }
  void SettTableDirection(TTableVisualisationDirection d) { tFTableDirection = d; }
  [[nodiscard]] TTableWindowPreferences &Preferences() { return prefs_; }

  // ---- operations of other windows ----
  void EnablePolling();
  void DisablePolling();

  // ---- commands ----
  void SpeedButtonRefreshClick();
  void SpeedButtonAbortClick();
  void CheckBoxMirrorClick();
  void DisplayInstanceAsTextClick();
  void SortColumnIndex(int nColumnIndex);
  void ColumnClick(int column);
  void CopyToClipboard();
  void AdjustHeaderWidth();
  void AdjustCellWidth();
  void AdjustHeaderAndCellWidth();
  void AdjustAsDefault();
  // Widens each column that cuts one of its texts (header or cell) to show
  // it whole, up to a limit; no column is narrowed.
  void WidenColumnsToTheirTexts();
  // Edit mode.
  void SpeedButtonEditClick();
  void SpeedButtonEditCancelClick();
  void SpeedButtonEditCommitClick();
  void PopupMenuAddRowClick();
  void ActionEditDeleteRowExecute(TSnmpTableEntryDescriptor *record);
  void ActionEditUndoExecute(TSnmpTableEntryDescriptor *record);
  void ActionEditMarkAsModifiedExecute(TSnmpTableEntryDescriptor *record);
  // Opens the cell editor on a grid cell (row, column >= 1); false when the
  // cell is not writable or not in edit mode.
  bool OpenCellEditor(int row, int column);
  // F2: the editor on the current cell, or on the current row's first
  // writable cell; false when none opens.
  bool OpenCurrentCellEditor();
  // The pop-up's "Edit": outside edit mode it enters it (as the Edit
  // button does); then it opens the editor on the writable cell under the
  // pointer when the menu opened.
  void PopupEditClick();
  // Stores a typed value in the open editor as Enter does; false when it failed.
  bool EditorEnter(const std::string &text);
  // The open editor's picker button (none without a picker) and its two kinds:
  // the value list of the column's named numbers or bits, and the OID tree.
  [[nodiscard]] QToolButton *EditCellButton() const;
  void SpeedButtonEditCellSyntaxValuesOnClick();
  void SpeedButtonEditCellSelectOidOnClick();

  // ---- what tests and the main window read ----
  [[nodiscard]] TTableQueryState State() const { return TableQueryState; }
  [[nodiscard]] const TTableGrid &Grid() const { return grid_; }
  [[nodiscard]] const TTableLayout &Layout() const { return layout_; }
  [[nodiscard]] const TTableCells &Cells() const { return FList; }
  [[nodiscard]] QString PanelText(int panel) const;
  [[nodiscard]] TKxEditListView *ListViewTable() const { return list_; }
  [[nodiscard]] QCheckBox *MirrorBox() const { return mirror_; }
  [[nodiscard]] QCheckBox *PollBox() const { return pollBox_; }
  [[nodiscard]] QComboBox *AgentBox() const { return agentBox_; }
  [[nodiscard]] bool EditMode() const { return bFEditMode; }
  [[nodiscard]] int RetrievalsStarted() const { return retrievals_; }
  [[nodiscard]] QString Caption() const;
  // The colours a cell is drawn in (text, background; invalid: default).
  [[nodiscard]] std::pair<QColor, QColor> CellColors(int row, int column) const;

 protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void changeEvent(QEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void BuildToolBar(class QVBoxLayout *layout);
  void BuildStatusBar(class QVBoxLayout *layout);
  void BuildPopupMenu();
  void SetTableQueryState(TTableQueryState state);
  void UpdateTableLayout();
  // Forgets node handles that went with a module unloaded since they were found.
  void FindNodesAgainAfterUnload();
  bool RenderTable();
  void ShowGrid();
  // The current row and column of the list, told by its instance in the
  // column arrangement (a row per MIB column when mirrored), so that a
  // render or a sort that moves rows leaves the user on the same row.
  struct TCurrentCell {
    TTableVisualisationDirection direction = tvdEntryNone;
    std::string instance;
    int row = -1;
    int column = 0;
    bool selected = false;
  };
  [[nodiscard]] TCurrentCell CurrentCell() const;
  void RestoreCurrentCell(const TCurrentCell &cell);
  void UpdateCaption(const std::string &address);
  void SetStatus(const std::string &text);
  bool StartTableQuery(uint32_t operation);
  TSnmpQuery *NewQuery(bool forSet);
  void ProcessTableResponse(TSnmpQuery *q, HSNMP_VBL vbl, int32_t status, int32_t index);
  void EndRetrieval(TSnmpQuery *q);
  void RetrievalFailed(TSnmpQuery *q, const std::string &text, bool render);
  void ReportText(HSNMP_VBL vbl, const std::string &prefix);
  void FreePendingQuery(TSnmpQuery *&q);
  void ForgetOtherAgentsRows();
  void AddressChanging();
  void AddressChanged();
  void AgentPropertiesChanged(const void *sender);
  // Edit mode helpers.
  void LeaveEditMode();
  bool StartCommit();
  bool SendCommitRequest();
  void ProcessTableCommitResponse(TSnmpQuery *q, HSNMP_VBL vbl, int32_t status, int32_t index);
  void CommitFailed(TSnmpQuery *q, const std::string &text);
  void AfterCellChange();
  int Ask(const QString &text, unsigned buttons, kx::qt::TaskIcon icon);
  void UpdatePopupMenu(const QPoint &pos);
  void ListMouseDown(const QPoint &pos, Qt::MouseButton button);
  void EditorKeyDown(TKxEditComboBox *editor, int &key);
  void EditorSelect(TKxEditComboBox *editor);
  // Releases the editor and stores a picked value in the cell record.
  void StorePickedValue(TSnmpTableEntryDescriptor *record, const smiVALUE &value);
  [[nodiscard]] TTableDisplayOptions DisplayOptions() const;
  [[nodiscard]] std::string HistoryKey(const TSnmpTableEntryDescriptor &record) const;

  TTableWindowServices services_;
  TTableWindowPreferences prefs_;
  std::unique_ptr<TAgentProfile> ap_;
  std::unique_ptr<TAgent> Agent;
  std::unique_ptr<TPoll> Poll;
  std::unique_ptr<TSecureBar> secureBar_;
  TSemaphore *semaphore_ = nullptr;
  kx::qt::ImageList tableImages_, actionImages_, rowImages_;
  TKxEditListView *list_ = nullptr;
  kx::qt::StatusPanels *statusBar_ = nullptr;
  QToolButton *refresh_ = nullptr, *abort_ = nullptr, *prefsButton_ = nullptr, *profiles_ = nullptr,
              *edit_ = nullptr, *cancelEdit_ = nullptr, *commitButton_ = nullptr, *gotoMain_ = nullptr;
  QComboBox *agentBox_ = nullptr;
  QCheckBox *pollBox_ = nullptr, *mirror_ = nullptr;
  QLineEdit *pollEdit_ = nullptr;
  TUpDown *pollUpDown_ = nullptr;
  QMenu *popup_ = nullptr;
  QAction *instanceAsText_ = nullptr, *actEdit_ = nullptr, *actCancelEdit_ = nullptr, *actCommit_ = nullptr,
          *actAddRow_ = nullptr, *actDeleteRow_ = nullptr, *actUndo_ = nullptr, *actMark_ = nullptr;
  TSnmpTableEntryDescriptor *popupRecord_ = nullptr;
  int popupRow_ = -1, popupColumn_ = -1;
  // The editor opened by a button press drops its list down at the release.
  bool popupAfterRelease_ = false;

  bool bFTableGridLines = false;
  std::string sFRootOid;
  std::string sFRootOidName;
  hVltNode hFVltRootNode = nullptr;
  // The module unloads counted when hFVltRootNode and the layout's nodes were
  // found; once more modules have been unloaded they are found again.
  uint64_t nodesFoundAtUnload_ = 0;
  TTableVisualisationDirection tFTableDirection = tvdEntryColumn;
  TTableQueryState TableQueryState = TQS_IDLE;
  TTableLayout layout_;
  TTableGrid grid_;
  TTableCells FList;
  // The records the grid shows while a retrieval runs: a retrieval that
  // fails without showing anything gives them back.
  TTableCells shownCells_;
  TTableWalk walk_;
  TSnmpQuery *PendingQuery = nullptr;
  int retrievals_ = 0;
  bool shownOnce_ = false;
  // The columns were widened to the texts of the first retrieval with rows
  // (the user's widths stay from then on, until the arrangement changes).
  bool columnsFitted_ = false;
  // Editing state.
  bool bFEditMode = false;
  bool bFPollingEnabledBeforeEdit = false;
  TTableCommit commit_;
  TSnmpQuery *PendingSetCommitQuery = nullptr;
  int32_t nFRowGroupIndex = 0;
  std::string lastCommitError_;
  TKxEditComboBox *editor_ = nullptr;
  QToolButton *editButton_ = nullptr;
  TSnmpTableEntryDescriptor *editRecord_ = nullptr;
  int editRow_ = -1, editColumn_ = -1;
  int sortedColumn_ = -1;
  bool sortAscending_ = true;
  bool sortInstanceAsText_ = false;
};
