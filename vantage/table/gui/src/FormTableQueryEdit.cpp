// The table window's edit mode: cell colours, the in-place editor with its
// value history, added rows, and the commit of the changes by Set requests
// (a new row's cells in one request, every other changed cell alone).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>
#include <algorithm>

#include "common/LayoutHistory.h"
#include "common/MibNodeHelpers.h"
#include "common/QueryMainWindow.h"
#include "common/RegistryIniFile.h"
#include "common/StaticFunctions.h"
#include "common/ValueRendering.h"
#include "kxqt/Colors.h"
#include "kxqt/StatusPanels.h"
#include "mibnode/MibNodeTools.h"
#include "mibnodegui/OidSelectDialog.h"
#include "mibnodegui/PickUpValueDlg.h"
#include "query/SnmpQuery.h"
#include "querygui/ComboHistory.h"
#include "querygui/Poll.h"
#include "querygui/SecureBar.h"
#include "tablegui/FormTableQuery.h"
#include "tablegui/KxEditListView.h"
#include "vantagecontrols/VantageForm.h"

namespace {

// Section prefix handed to every ReadComboHistory and WriteComboHistory call here, so the in-place
// editor and the OID picker share one stored list for a column.
constexpr char kHistoryPrefix[] = "TEdit_";
// The list kind is kept in the record's m_nEditComboBoxDropDownType. EditorSelect needs it to know
// whether a chosen item is text to convert or a number held in the item data.
constexpr int kListHistory = 1;
constexpr int kListNamedNumbers = 2;
constexpr int kListBits = 3;
constexpr int kGlyphValueList = 15, kGlyphOidTree = 13;
constexpr size_t kMaxPickedOctets = 1022;

}  // namespace

// The key is built from the column's OID, so all rows of a column share one history. When no
// column node is found, the cell's own instance OID is used, which gives that single cell a
// history of its own.
std::string TFormTableQuery::HistoryKey(const TSnmpTableEntryDescriptor &record) const {
  hVltNode node = CellColumnNode(record);
  TEngineOid oid;
  return "HistoryLists\\TableEdit\\" +
         (node && oid.FromNode(node) ? OidToText(oid.oid) : OidToText(record.m_Oid));
}

int TFormTableQuery::Ask(const QString &text, unsigned buttons, kx::qt::TaskIcon icon) {
  kx::qt::TaskDialogSpec spec;
  spec.title = windowTitle();
  spec.mainInstruction = text;
  spec.commonButtons = buttons;
  spec.icon = icon;
  return services_.showTaskDialog(spec, this);
}

// Besides choosing colours this marks the record writable, and OpenCellEditor and UpdatePopupMenu
// call it just for that mark. The order of the tests is the priority: a commit error wins over an
// edited value, which wins over the creatable or writable colour. A default QColor is invalid and
// stands for no colour chosen here.
std::pair<QColor, QColor> TFormTableQuery::CellColors(int row, int column) const {
  if (!bFEditMode) return {};
  TSnmpTableEntryDescriptor *record = grid_.RecordAt(row, column);
  if (!record) return {};
  QColor background;
  // A row group above 0 belongs to an added row. The background is picked before the access test
  // so that the read-only cells of such a row are tinted too.
  if (record->m_nRowGroupIndex > 0) background = kx::qt::ColorFromRef(prefs_.nColorAddRowBackground);
  LONG access = -1;
  hVltNode node = CellColumnNode(*record);
  if (!node || !ReadNodeInt(node, VLT_ITEM_ACCESS, &access) || !IsWritableAccess(access))
    return {QColor(), background};
  record->m_bWritable = true;
  QColor text = kx::qt::ColorFromRef(IsCreatableAccess(access) ? prefs_.nColorCreatableObject
                                                               : prefs_.nColorWritableObject);
  if (record->m_nCommitError != 0)
    return {kx::qt::ColorFromRef(prefs_.nColorErrorCommitText),
            kx::qt::ColorFromRef(prefs_.nColorErrorCommitBackground)};
  // A cell whose new value was already accepted goes back to the plain writable colour, so after a
  // partly failed commit the edited colour shows just what is still waiting.
  if (record->m_bEditChanged && !record->m_bCommitSuccess)
    text = kx::qt::ColorFromRef(prefs_.nColorEditObject);
  return {text, background};
}

// Enters edit mode. The user is asked first when no column is writable, and nothing of the polling
// or the state is touched until that answer is in.
void TFormTableQuery::SpeedButtonEditClick() {
  bool writable = false;
  FindNodesAgainAfterUnload();
  if (!hFVltRootNode) hFVltRootNode = FindMibNodeForOidText(sFRootOid);
  // The search stops at the first writable or creatable column, as one is enough to skip the
  // question.
  for (hVltNode c = FindFirstColumnNode(hFVltRootNode); c && !writable; c = VltFindNodeNextSibling(c)) {
    LONG access = -1;
    if (!ReadNodeInt(c, VLT_ITEM_ACCESS, &access)) return;
    writable = IsWritableAccess(access);
  }
  if (!writable &&
      Ask(QStringLiteral("Table has no writable or creatable objects. Do you wish to start editing anyway?"),
          kx::qt::TaskButtonYes | kx::qt::TaskButtonNo, kx::qt::TaskIcon::Question) != kx::qt::IDYES)
    return;
  // A retrieval still running ends here: its end would set the ready state
  // over edit mode (Commit and Cancel editing off) and replace the records
  // being edited. The grid keeps the rows of the retrieval before.
  if (PendingQuery) {
    // The swap brings the cells on display back into FList and moves the unfinished retrieval's
    // cells into shownCells_, where they are cleared. Clearing without the swap would lose the
    // records the grid still shows.
    FList.Swap(shownCells_);
    shownCells_.Clear();
    FreePendingQuery(PendingQuery);
  }
  Poll->CleanupTimer();
  // The box must be read before it is unchecked, as this flag is what LeaveEditMode and the end of
  // a commit use to decide whether polling resumes.
  bFPollingEnabledBeforeEdit = pollBox_->isChecked();
  pollBox_->setChecked(false);
  // Has to be set before the table is drawn again, because CellColors gives no colours and marks
  // no cell writable while it is false.
  bFEditMode = true;
  edit_->setChecked(true);
  SetTableQueryState(TQS_EDIT);
  ResetEditMarks(FList, false);
  statusBar_->SetPanelText(1, QStringLiteral("Edit"));
  (void)RenderTable();
  list_->viewport()->update();
}

// Shared exit for cancelling, for a commit with nothing to send and for a successful commit. It
// leaves the state at TQS_IDLE, so a caller that wants TQS_READY must set it after this call.
void TFormTableQuery::LeaveEditMode() {
  bFEditMode = false;
  edit_->setChecked(false);
  SetTableQueryState(TQS_IDLE);
  // The editor goes before any row is removed, because its Tag and editRecord_ point at a record
  // that may belong to an added row.
  list_->FreeEditControl();
  editor_ = nullptr;
  ResetEditMarks(FList, true);
  // FList and grid_ hold the same rows in two forms, so each removal is made in both with the same
  // group argument, as in ActionEditDeleteRowExecute.
  FList.RemoveRowGroup(-1);
  grid_.RemoveRowGroup(-1);
  SetStatus(RenderTable() ? "Ready." : "Failed to update the table.");
  statusBar_->SetPanelText(1, QString());
  statusBar_->SetPanelText(3, secureBar_->sProtocolVersion());
  // A successful commit clears bFPollingEnabledBeforeEdit before it calls this method, so that
  // polling is not started here but later, once the state is TQS_READY.
  if (prefs_.bRestorePollAfterEdit && bFPollingEnabledBeforeEdit) EnablePolling();
}

void TFormTableQuery::SpeedButtonEditCancelClick() {
  LeaveEditMode();
}

// Redraws after any change to a cell or row. It overwrites the status text, so a message that
// should stay visible must be set after this call.
void TFormTableQuery::AfterCellChange() {
  SetStatus(RenderTable() ? "Ready." : "Failed to update the table.");
  statusBar_->SetPanelText(1, bFEditMode ? QStringLiteral("Edit") : QString());
  list_->viewport()->update();
}

// Mouse events are looked at and then passed on, so the list still does its own selection. F2 in
// edit mode is the one event swallowed here.
bool TFormTableQuery::eventFilter(QObject *watched, QEvent *event) {
  if (list_ && watched == list_->viewport() && event->type() == QEvent::MouseButtonPress) {
    auto *mouse = static_cast<QMouseEvent *>(event);
    ListMouseDown(mouse->position().toPoint(), mouse->button());
  } else if (list_ && watched == list_->viewport() && event->type() == QEvent::MouseButtonRelease) {
    // The list an editor opened at the button press drops down now: opened
    // under the pressed button, it would take the release as a choice (or
    // as a click outside it) and close with the editor.
    if (popupAfterRelease_ && editor_ && editor_ == list_->EditControl()) editor_->showPopup();
    // Cleared at every release, whether or not a list was opened, so that a later click cannot
    // drop down a list meant for an earlier one.
    popupAfterRelease_ = false;
  } else if (list_ && watched == list_ && event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    // F2 opens the editor on the current cell, as a click on it does.
    if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier && bFEditMode) {
      (void)OpenCurrentCellEditor();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Column 0 has no editor, so a current cell there goes straight to the search from column 1. In a
// row where columns 1 and 2 are read-only and 3 is writable, the editor opens on 3. The result is
// false when no cell of the row can be edited.
bool TFormTableQuery::OpenCurrentCellEditor() {
  const QModelIndex current = list_->currentIndex();
  const int row = current.isValid() ? current.row() : -1;
  if (row < 0) return false;
  // The current cell, else the row's first writable cell.
  if (current.column() >= 1 && OpenCellEditor(row, current.column())) return true;
  for (int column = 1; column < list_->ColumnCount(); ++column)
    if (OpenCellEditor(row, column)) return true;
  return false;
}

void TFormTableQuery::PopupEditClick() {
  // The position is copied first, because entering edit mode may show a question and redraws the
  // table, while popupRow_ and popupColumn_ are rewritten by each UpdatePopupMenu call.
  const int row = popupRow_, column = popupColumn_;
  if (!bFEditMode) {
    SpeedButtonEditClick();
    if (!bFEditMode) return;
  }
  if (row >= 0 && column >= 1) {
    list_->setCurrentIndex(list_->Model().index(row, column));
    (void)OpenCellEditor(row, column);
  }
}

// Any press in the list closes the open editor, also with the right button. Only a left press in
// edit mode on column 1 or above opens a new one. Below the last row indexAt gives an invalid
// index whose row is -1.
void TFormTableQuery::ListMouseDown(const QPoint &pos, Qt::MouseButton button) {
  list_->FreeEditControl();
  editor_ = nullptr;
  if (!bFEditMode || button != Qt::LeftButton) return;
  const int row = list_->indexAt(pos).row();
  const int column = list_->ColumnAtX(pos.x());
  if (row >= 0 && column >= 1) (void)OpenCellEditor(row, column);
}

// Opens the editor for one cell and returns false if the cell cannot be edited. The previous
// editor is closed even then. On success editor_, editButton_, editRecord_, editRow_ and
// editColumn_ describe the open cell, and EditorSelect, EditorEnter and the pickers work from
// them.
bool TFormTableQuery::OpenCellEditor(int row, int column) {
  list_->FreeEditControl();
  editor_ = nullptr;
  popupAfterRelease_ = false;
  if (!bFEditMode || column < 1) return false;
  TSnmpTableEntryDescriptor *record = grid_.RecordAt(row, column);
  (void)CellColors(row, column);  // marks writable cells as drawing does
  // The mark comes from the CellColors call above. Without that call a writable cell that has not
  // been drawn yet would be refused.
  if (!record || !record->m_bWritable) return false;
  hVltNode node = CellColumnNode(*record);
  TStringList named;
  int namedSyntax = 0;
  bool isInteger = false, isConvention = false;
  hVltNode defining = nullptr;
  const bool hasNames =
      node && GetNamedNumbers(node, named, &namedSyntax, &isInteger, &defining, &isConvention);
  // The picker: the value list for named numbers or bits, the OID tree for
  // an OBJECT IDENTIFIER column, else none.
  const bool oidTree = !hasNames && node && MibNodeSyntax(node) == SNMP_SYNTAX_OID;
  // Handed to the list before SetPopupMenu(nullptr) below takes the menu away for as long as the
  // editor is open.
  list_->FSavePopupMenu = popup_;
  TKxEditComboBox *editor = nullptr;
  QToolButton *button = nullptr;
  if (!list_->CreateEditControl(&editor, TEditControlClass::ComboBox, row, column, &button,
                                hasNames || oidTree))
    return false;
  editor_ = editor;
  editButton_ = button;
  if (button) {
    button->setIcon(actionImages_.Icon(hasNames ? kGlyphValueList : kGlyphOidTree));
    button->setToolTip(hasNames ? QStringLiteral("Select From Value List")
                                : QStringLiteral("Select OID from MIB Tree"));
    connect(button, &QToolButton::clicked, this, [this, hasNames] {
      hasNames ? SpeedButtonEditCellSyntaxValuesOnClick() : SpeedButtonEditCellSelectOidOnClick();
    });
  }
  // Stays set after the editor has closed, which the picker handlers rely on. Whether an editor is
  // open is told by editor_, not by this pointer.
  editRecord_ = record;
  editRow_ = row;
  editColumn_ = column;
  list_->SetPopupMenu(nullptr);
  editor->Tag = record;
  // Reopening an edited cell shows the value not yet committed instead of the one read from the
  // agent.
  const smiVALUE &shown = record->m_bEditChanged ? record->m_EditValue : record->m_Value;
  const std::string text = CellEditText(record->m_Oid, shown);
  record->m_EditItem = list_;
  // Sub-items count from 0 at the first value column, so grid column 1 is sub-item 0 and column 3
  // is sub-item 2.
  record->m_nEditSubItem = column - 1;
  if (hasNames) {
    record->m_nEditComboBoxDropDownType = IsBitsSyntax(node) ? kListBits : kListNamedNumbers;
    // Each item carries its number as item data, which EditorSelect reads back. A bits column gets
    // no items, since its value combines several names and is put together in the picker dialog.
    if (!IsBitsSyntax(node))
      for (int i = 0; i < named.Count(); ++i)
        editor->addItem(
            Q(named[i]),
            QVariant::fromValue(static_cast<qlonglong>(reinterpret_cast<intptr_t>(named.Objects(i)))));
  } else {
    record->m_nEditComboBoxDropDownType = kListHistory;
    TQtComboBoxHistory history(editor);
    ReadComboHistory(TRegistryIniFile::VantageSettings(), HistoryKey(*record), kHistoryPrefix, history, text);
  }
  // A list as narrow as its cell would cut its names short: it is as wide
  // as its widest item and a margin.
  int widest = 0;
  const QFontMetrics metrics(editor->view()->font());
  for (int i = 0; i < editor->count(); ++i)
    widest = std::max(widest, metrics.horizontalAdvance(editor->itemText(i)));
  // With an editor 80 pixels wide, a widest name of 90 and a margin of 30, the list gets a minimum
  // width of 120. A widest name of 40 gives 70, and the list is left alone.
  if (editor->count() > 0) {
    widest += metrics.horizontalAdvance(QStringLiteral("XXXX"));
    if (widest > editor->width()) editor->view()->setMinimumWidth(widest);
  }
  // The index is cleared before the text is set, because clearing it also empties the edit line of
  // an editable combo box. With no item current, a later choice of the first item is a real
  // change.
  editor->setCurrentIndex(-1);
  editor->setEditText(Q(text));
  // The handlers are attached after the list and the text are in place, so filling the editor
  // cannot be taken for a choice by the user.
  editor->OnSelect = [this](TKxEditComboBox *e) { EditorSelect(e); };
  editor->OnKeyDown = [this](TKxEditComboBox *e, int &key, Qt::KeyboardModifiers) { EditorKeyDown(e, key); };
  if (editor->count() > 0 &&
      ((record->m_nEditComboBoxDropDownType == kListNamedNumbers && prefs_.bAutoExpandComboBoxes) ||
       (record->m_nEditComboBoxDropDownType == kListHistory && prefs_.bAutoExpandHistoryComboBoxes))) {
    // Under a pressed mouse button the list waits for the release.
    if (QApplication::mouseButtons() != Qt::NoButton)
      popupAfterRelease_ = true;
    else
      editor->showPopup();
  }
  // With everything selected, the first key typed replaces the old value.
  if (editor->lineEdit()) editor->lineEdit()->selectAll();
  return true;
}

// Stores the item chosen from the drop-down list. A history item is text and goes through the same
// conversion as other text, while a named number is taken from the item data. The editor closes
// when the value is stored and stays open otherwise.
void TFormTableQuery::EditorSelect(TKxEditComboBox *editor) {
  TSnmpTableEntryDescriptor *record = editRecord_;
  const int index = editor->currentIndex();
  // An index below 0 means that no item is current. The signature test guards against a record
  // that is no longer a live table entry.
  if (!record || index < 0 || record->m_dwSignature != kSnmpTableEntrySignature) return;
  smiVALUE value{};
  value.syntax = record->m_Value.syntax;
  std::string message;
  if (record->m_nEditComboBoxDropDownType == kListHistory) {
    const std::string text = editor->itemText(index).toStdString();
    if (!TextToSnmpValue(record->m_Value.syntax, &value, text)) {
      (void)Ask(Q("Could not convert value \"" + text + "\" to internal form."), kx::qt::TaskButtonOk,
                kx::qt::TaskIcon::Error);
      return;
    }
  } else {
    value.value.sNumber = static_cast<smiINT32>(editor->itemData(index).toLongLong());
  }
  if (StoreCellNewValue(*record, MibNodeSyntax(CellColumnNode(*record)), value, &message)) {
    record->m_EditItem = nullptr;
    record->m_nEditSubItem = 0;
    // The handlers of the editor and of its picker button let it go with ReleaseEditControl; the
    // code that closes it from outside uses FreeEditControl. Keep to that split when adding a
    // handler.
    list_->ReleaseEditControl();
    editor_ = nullptr;
    AfterCellChange();
  }
  FreeSnmpValue(&value);
}

// Escape closes the editor without storing, so an earlier edit of the cell stays as it was. The
// key is passed by reference and set to 0 for the keys dealt with here; other keys are left
// unchanged.
void TFormTableQuery::EditorKeyDown(TKxEditComboBox *editor, int &key) {
  if (key == Qt::Key_Escape) {
    if (editRecord_) {
      editRecord_->m_EditItem = nullptr;
      editRecord_->m_nEditSubItem = 0;
    }
    list_->ReleaseEditControl();
    editor_ = nullptr;
    key = 0;
  } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    (void)EditorEnter(editor->currentText().toStdString());
    key = 0;
  }
}

// Takes the typed text and returns true only if it was stored. Text that cannot be converted
// leaves a choice: OK goes back to the editor to correct it, Cancel closes the editor. When the
// conversion works but storing is refused, the editor closes after either answer.
bool TFormTableQuery::EditorEnter(const std::string &text) {
  TSnmpTableEntryDescriptor *record = editRecord_;
  if (!editor_ || !record || record->m_dwSignature != kSnmpTableEntrySignature) return false;
  smiVALUE value{};
  std::string message;
  bool stored = false;
  smiUINT32 syntax = record->m_Value.syntax;
  // A cell without a value has the null syntax, which says nothing about how to read the text, so
  // the column's syntax from the MIB is used instead.
  if (syntax == SNMP_SYNTAX_NULL) syntax = static_cast<smiUINT32>(MibNodeSyntax(CellColumnNode(*record)));
  // The error boxes below wait for their answer in an event loop of their
  // own, where the editor can still be released (its list closed, say):
  // after them the editor is used only when it is still there.
  const QPointer<TKxEditComboBox> editor(editor_);
  if (!PrepareForDoCommit(syntax, text, &value, &message)) {
    if (Ask(Q(message), kx::qt::TaskButtonOk | kx::qt::TaskButtonCancel, kx::qt::TaskIcon::Error) ==
            kx::qt::IDOK &&
        editor && editor_ == editor)
      return false;
  } else {
    stored = StoreCellNewValue(*record, MibNodeSyntax(CellColumnNode(*record)), value, &message);
    if (!stored)
      (void)Ask(Q("Error: " + message), kx::qt::TaskButtonOk | kx::qt::TaskButtonCancel,
                kx::qt::TaskIcon::Error);
  }
  FreeSnmpValue(&value);
  // The history is updated through the combo box itself, so this needs the same editor to be still
  // open. The second test catches the case where another editor has taken its place.
  if (editor && editor_ == editor) {
    TQtComboBoxHistory history(editor_);
    AddComboHistoryItem(history, text);
    WriteComboHistory(TRegistryIniFile::VantageSettings(), HistoryKey(*record), kHistoryPrefix, history, true);
  }
  record->m_EditItem = nullptr;
  record->m_nEditSubItem = 0;
  list_->ReleaseEditControl();
  editor_ = nullptr;
  AfterCellChange();
  return stored;
}

// Sets up the context menu for the cell under the pointer and remembers row, column and record for
// the menu actions. Outside edit mode it stops after the position, which PopupEditClick needs to
// enter edit mode and open that very cell.
void TFormTableQuery::UpdatePopupMenu(const QPoint &pos) {
  for (QAction *a : {actDeleteRow_, actUndo_, actMark_}) a->setEnabled(false);
  // Stays null unless a record is found below, so an action chosen over empty space has no old
  // record to act on.
  popupRecord_ = nullptr;
  const int row = list_->indexAt(pos).row();
  const int column = list_->ColumnAtX(pos.x());
  popupRow_ = row;
  popupColumn_ = row >= 0 ? column : -1;
  if (!bFEditMode) return;
  // In edit mode "Edit" opens the editor on the writable cell under the pointer.
  actEdit_->setEnabled(false);
  if (row < 0 || column < 1) return;
  TSnmpTableEntryDescriptor *record = grid_.RecordAt(row, column);
  if (!record) return;
  (void)CellColors(row, column);  // marks writable cells as drawing does
  actEdit_->setEnabled(record->m_bWritable && TableQueryState != TQS_EDIT_COMMIT);
  popupRecord_ = record;
  // A running commit holds the cells it sends: they stay as they are until
  // its last answer.
  if (TableQueryState == TQS_EDIT_COMMIT) return;
  // Deleting is offered on any cell of an added row, also a read-only one. Undo and mark exclude
  // each other: a changed cell can be undone, an unchanged writable one can be marked.
  if (record->m_nRowGroupIndex > 0) actDeleteRow_->setEnabled(true);
  if (record->m_bEditChanged)
    actUndo_->setEnabled(true);
  else if (record->m_bWritable)
    actMark_->setEnabled(true);
}

void TFormTableQuery::ActionEditUndoExecute(TSnmpTableEntryDescriptor *record) {
  // The record was remembered when the menu opened and may have left FList since. Contains is
  // asked before the record is used, and the state is tested again because a commit may have begun
  // in the meantime.
  if (!record || !FList.Contains(record) || TableQueryState == TQS_EDIT_COMMIT) return;
  UndoCellValue(*record);
  AfterCellChange();
}

void TFormTableQuery::ActionEditMarkAsModifiedExecute(TSnmpTableEntryDescriptor *record) {
  if (!record || !FList.Contains(record) || TableQueryState == TQS_EDIT_COMMIT) return;
  (void)MarkCellModified(*record);
  AfterCellChange();
}

void TFormTableQuery::ActionEditDeleteRowExecute(TSnmpTableEntryDescriptor *record) {
  // Rows with a group of 0 or below were not added in edit mode and cannot be deleted here. The
  // membership test has to stand before the read of m_nRowGroupIndex.
  if (!record || !FList.Contains(record) || record->m_nRowGroupIndex <= 0) return;
  if (TableQueryState == TQS_EDIT_COMMIT) return;  // the commit sends its cells
  // Copied out first, because the record belongs to the group that is about to be removed.
  const int32_t group = record->m_nRowGroupIndex;
  list_->FreeEditControl();
  editor_ = nullptr;
  FList.RemoveRowGroup(group);
  grid_.RemoveRowGroup(group);
  AfterCellChange();
}

void TFormTableQuery::PopupMenuAddRowClick() {
  // Counted up before anything can fail, so an abandoned attempt leaves a gap: from 4, a cancelled
  // prompt and then an added row give that row group 6. Gaps do no harm, as the groups only have
  // to differ.
  ++nFRowGroupIndex;
  FindNodesAgainAfterUnload();
  // A layout forgotten with an unloaded module is made again from the rows held.
  if (!layout_.Valid()) (void)RenderTable();
  if (!layout_.Valid()) {
    (void)Ask(QStringLiteral("Could not locate the table-entry node."), kx::qt::TaskButtonOk,
              kx::qt::TaskIcon::Error);
    return;
  }
  if (!services_.promptInstance) return;
  // Declared outside the loop so that a refused instance is handed to the prompt again instead of
  // starting over empty.
  std::string instance;
  for (;;) {
    if (!services_.promptInstance(this, "Add new table instance", layout_.hEntry, &instance)) return;
    const std::string message = CheckNewRowInstance(layout_, grid_, instance, windowTitle().toStdString());
    if (message.empty()) break;
    if (Ask(Q(message), kx::qt::TaskButtonOk | kx::qt::TaskButtonCancel, kx::qt::TaskIcon::Error) !=
        kx::qt::IDOK)
      return;
  }
  list_->FreeEditControl();
  editor_ = nullptr;
  // The row goes into the grid and its cells into FList under the same group number, which is what
  // later lets RemoveRowGroup take both away together.
  grid_.AddInstance(layout_, instance, nFRowGroupIndex);
  (void)AddTableRowCells(layout_, instance, nFRowGroupIndex, prefs_.bAddRowUseDefVal, FList);
  AfterCellChange();
}

// Starts the commit. If there is nothing to send, the user may leave edit mode instead; answering
// No keeps the mode and the table as they are.
void TFormTableQuery::SpeedButtonEditCommitClick() {
  list_->FreeEditControl();
  editor_ = nullptr;
  lastCommitError_.clear();
  if (!commit_.Prepare(FList)) {
    if (Ask(QStringLiteral("Nothing to commit. Do you wish to cancel editing?"),
            kx::qt::TaskButtonYes | kx::qt::TaskButtonNo, kx::qt::TaskIcon::Question) == kx::qt::IDYES) {
      LeaveEditMode();
      // Set after LeaveEditMode, which would otherwise overwrite it with TQS_IDLE.
      SetTableQueryState(TQS_READY);
    }
    return;
  }
  if (!StartCommit()) {
    (void)Ask(QStringLiteral("Nothing to commit."), kx::qt::TaskButtonOk, kx::qt::TaskIcon::Information);
    LeaveEditMode();
    SetTableQueryState(TQS_READY);
  }
}

// Creates one query that serves the whole commit: its handlers are attached once, and each answer
// sends the next request through the same object. Returns false if the first request could not be
// started.
bool TFormTableQuery::StartCommit() {
  FreePendingQuery(PendingSetCommitQuery);
  TSnmpQuery *q = NewQuery(true);
  q->FOnSnmpTimeout = [this](TSnmpQuery *s) { CommitFailed(s, "Commit timed out."); };
  // Copies the handler assigned just above, so the timeout handler has to be set first. Both cases
  // end the commit with the same message.
  q->FOnSnmpUndeliverable = q->FOnSnmpTimeout;
  q->FOnSnmpError = [this](TSnmpQuery *s) { CommitFailed(s, "Commit error."); };
  q->FOnSnmpSuccess = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                             HSNMP_PDU, HSNMP_VBL vbl) { ProcessTableCommitResponse(s, vbl, 0, 0); };
  q->FOnSnmpProtocolError = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                   HSNMP_PDU, HSNMP_VBL vbl, int32_t status,
                                   int32_t index) { ProcessTableCommitResponse(s, vbl, status, index); };
  q->FOnSnmpProtocolReport = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                    HSNMP_PDU, HSNMP_VBL vbl, int32_t, int32_t) {
    // The text of the report is read back from status panel 4 right after this call, so nothing
    // may write to the status in between.
    ReportText(vbl, "Get error");
    CommitFailed(s, statusBar_->PanelText(4).toStdString());
  };
  q->FOnSnmpAfterSendMsg = [this](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                  HSNMP_PDU, HSNMP_VBL vbl) {
    std::string first;
    smiOID oid{0, nullptr};
    smiVALUE value{};
    // Bindings are numbered from 1. The OID and value are released only after a successful read,
    // since otherwise they hold nothing from the call.
    if (vbl && SnmpCountVbl(vbl) >= 1 && SnmpGetVb(vbl, 1, &oid, &value) == SNMPAPI_SUCCESS) {
      first = OidToText(oid).substr(0, 1408);
      FreeOidAndValue(&oid, &value);
    }
    SetStatus(first.empty() ? "Comitting ..." : "Comitting " + first + " ...");
  };
  (void)q->SnmpInitConnection();
  // Must be set before SendCommitRequest, which takes its query from here, and before any answer
  // comes in, as the handlers reject a query that is not the pending one.
  PendingSetCommitQuery = q;
  if (!SendCommitRequest()) {
    PendingSetCommitQuery = nullptr;
    // Deleted at once, because this code does not run inside one of the query's own callbacks. The
    // answer handlers do, and they use SetDestroyPostponed instead.
    delete q;
    return false;
  }
  return true;
}

// Sends the next group of cells that commit_ hands out, one binding for each cell. An added row
// with three cells and two cells changed elsewhere make three requests, with three, one and one
// bindings. The bindings are cleared first because the query still holds those of the request
// before.
bool TFormTableQuery::SendCommitRequest() {
  TSnmpQuery *q = PendingSetCommitQuery;
  const std::vector<TSnmpTableEntryDescriptor *> request = commit_.NextRequest();
  if (!q || request.empty()) return false;
  (void)q->ClearBindings();
  for (TSnmpTableEntryDescriptor *r : request) (void)q->AddBinding(r->m_Oid, r->m_EditValue);
  q->nFSnmpOperation = SNMP_PDU_SET;
  SetTableQueryState(TQS_EDIT_COMMIT);
  secureBar_->SetAllAndUpdateEx(q->nFSnmpProtocolVersion, q->nFSnmpProtocolTransport, q->dwFSecurityModel,
                                q->dwFSecurityLevel, statusBar_);
  return q->DoQuery(false, false);
}

// Handles the answer to one request, good or bad, and then sends the next. An error status is
// recorded and does not end the commit by itself; the outcome is judged when no further request
// goes out.
void TFormTableQuery::ProcessTableCommitResponse(TSnmpQuery *q, HSNMP_VBL vbl, int32_t status,
                                                 int32_t index) {
  // An answer from a replaced query, or one that comes when no commit is running, is dropped. The
  // query is only marked for destruction, since it is still executing this callback.
  if (q != PendingSetCommitQuery || TableQueryState != TQS_EDIT_COMMIT) {
    q->SetDestroyPostponed(true);
    return;
  }
  secureBar_->SetAllAndUpdateEx(q->nFRcvSnmpProtocolVersion, q->nFRcvTransportDomain, q->nFRcvSecurityLevel,
                                statusBar_);
  std::vector<TWalkBinding> bindings = ReadWalkBindings(vbl);
  std::vector<std::pair<smiOID, smiVALUE>> answered;
  // These pairs copy just the structures, and their pointers still refer to memory owned by
  // bindings. FreeWalkBindings must therefore come after ApplyAnswer.
  for (const TWalkBinding &b : bindings) answered.push_back({b.oid, b.value});
  std::string thisError;
  if (status != 0) {
    thisError = SnmpErrorStatusText(status);
    SetStatus("Error: " + thisError);
  }
  commit_.ApplyAnswer(answered, status, index);
  FreeWalkBindings(bindings);
  if (SendCommitRequest()) return;
  q->SetDestroyPostponed(true);
  PendingSetCommitQuery = nullptr;
  // After a failure edit mode goes on with the records kept, so the cells can be corrected and
  // committed again.
  if (commit_.Failed()) {
    SetStatus(commit_.Summary(thisError));
    SetTableQueryState(TQS_EDIT);
    list_->clearSelection();
    // Saved from the panel and written back after the redraw, so that the summary of the failed
    // commit is what the user reads in the end.
    const QString summary = statusBar_->PanelText(4);
    (void)RenderTable();
    SetStatus(summary.toStdString());
    list_->viewport()->update();
    return;
  }
  // The wish to poll is worked out first and the flag cleared next, so that LeaveEditMode does not
  // start polling while the state is still idle. The success text and TQS_READY follow because
  // LeaveEditMode sets its own text and state.
  const bool restore = prefs_.bRestorePollAfterEdit && bFPollingEnabledBeforeEdit;
  bFPollingEnabledBeforeEdit = false;
  LeaveEditMode();
  SetStatus("Commit success.");
  SetTableQueryState(TQS_READY);
  if (restore)
    EnablePolling();  // starts the retrieval itself
  else
    SpeedButtonRefreshClick();
}

// Ends the commit on a timeout, a send error or a report. Unlike an error status in an answer,
// these stop the remaining requests. The state returns to TQS_EDIT and the records are not touched
// here.
void TFormTableQuery::CommitFailed(TSnmpQuery *q, const std::string &text) {
  if (q != PendingSetCommitQuery) {
    q->SetDestroyPostponed(true);
    return;
  }
  SetStatus(text);
  SetTableQueryState(TQS_EDIT);
  q->SetDestroyPostponed(true);
  PendingSetCommitQuery = nullptr;
}

// ---- the picker buttons ----------------------------------------------------------

QToolButton *TFormTableQuery::EditCellButton() const {
  // editButton_ is not reset when an editor closes, so it counts only while editor_ is set. It is
  // also null for an editor opened without a picker.
  return editor_ ? editButton_ : nullptr;
}

// Common last step of both pickers. The caller still owns the value and frees it afterwards. The
// table is redrawn only if the value was stored.
void TFormTableQuery::StorePickedValue(TSnmpTableEntryDescriptor *record, const smiVALUE &value) {
  std::string message;
  if (record->m_dwSignature == kSnmpTableEntrySignature &&
      StoreCellNewValue(*record, MibNodeSyntax(CellColumnNode(*record)), value, &message))
    AfterCellChange();
}

void TFormTableQuery::SpeedButtonEditCellSyntaxValuesOnClick() {
  TSnmpTableEntryDescriptor *record = editRecord_;
  // The editor may be gone already: the click took the focus from it, and a
  // combo box whose text is one of its items hands that item in as it loses
  // the focus (which stores it and releases the editor). The picker still
  // opens for the record.
  if (!record || record->m_dwSignature != kSnmpTableEntrySignature) return;
  hVltNode node = CellColumnNode(*record);
  // A reference into the record, so a value that the editor stored while losing the focus is the
  // one the dialog starts from.
  const smiVALUE &shown = record->m_bEditChanged ? record->m_EditValue : record->m_Value;
  // The dialog takes the focus: the editor goes first, the record stays.
  record->m_EditItem = nullptr;
  record->m_nEditSubItem = 0;
  list_->ReleaseEditControl();
  editor_ = nullptr;
  smiVALUE value{};
  value.syntax = record->m_Value.syntax;
  if (IsBitsSyntax(node)) {
    TPickUpValueBitsDlg dialog(this);
    std::string hex;
    if (shown.syntax == SNMP_SYNTAX_OCTETS)
      BytesToHexText(
          &hex, std::vector<BYTE>(shown.value.string.ptr, shown.value.string.ptr + shown.value.string.len),
          true, false, false);
    dialog.SetCurrentValue("# " + hex);
    dialog.SetCaptionOid(OidToText(record->m_Oid));
    dialog.SetNode(node);
    if (services_.execDialog(dialog) != QDialog::Accepted) return;
    const std::vector<uint8_t> octets = BitsOctetsOfText(dialog.sValue);
    // An empty or oversized choice is dropped before the conversion below, so there is no
    // converted value to free at this point.
    if (octets.empty() || octets.size() > kMaxPickedOctets) return;
    // Set outright instead of taken from the cell, whose present value may have another syntax,
    // such as null in a cell without a value.
    value.syntax = SNMP_SYNTAX_OCTETS;
    if (!TextToSnmpValue(SNMP_SYNTAX_OCTETS, &value, dialog.sValue)) return;
  } else {
    TPickUpValueDlg dialog(this);
    // Signed and unsigned numbers are read from different members, so -1 is shown as -1 and not as
    // 4294967295. A cell without a value gives the dialog no starting number.
    if (shown.syntax == SNMP_SYNTAX_INT32)
      dialog.SetCurrentValue(std::to_string(shown.value.sNumber));
    else if (shown.syntax != SNMP_SYNTAX_NULL)
      dialog.SetCurrentValue(std::to_string(shown.value.uNumber));
    dialog.SetCaptionOid(OidToText(record->m_Oid));
    dialog.SetNode(node);
    if (services_.execDialog(dialog) != QDialog::Accepted || dialog.sValue.empty()) return;
    // Shares its storage with sNumber, so a signed column reads the same 32 bits back: 0xFFFFFFFF
    // is -1 there.
    value.value.uNumber = dialog.nValue;
  }
  StorePickedValue(record, value);
  FreeSnmpValue(&value);
}

void TFormTableQuery::SpeedButtonEditCellSelectOidOnClick() {
  TSnmpTableEntryDescriptor *record = editRecord_;
  // The editor may be gone already: the click took the focus from it, and a
  // combo box whose text is one of its items hands that item in as it loses
  // the focus (which stores it and releases the editor). The picker still
  // opens for the record.
  if (!record || record->m_dwSignature != kSnmpTableEntrySignature) return;
  const smiVALUE &shown = record->m_bEditChanged ? record->m_EditValue : record->m_Value;
  record->m_EditItem = nullptr;
  record->m_nEditSubItem = 0;
  list_->ReleaseEditControl();
  editor_ = nullptr;
  TOidSelectDlg dialog(this);
  // The dialog gets a profile of its own, so changes made to it there do not reach the table
  // window's profile.
  dialog.ap = std::make_unique<TAgentProfile>();
  (void)dialog.ap->Copy(*ap_);
  dialog.ap->sFAgentAddress = ap_->sFAgentAddress;
  dialog.ap->dwFAgentSnmpPort = ap_->dwFAgentSnmpPort;
  if (shown.syntax == SNMP_SYNTAX_OID) dialog.sOid = OidToText(shown.value.oid);
  if (services_.execDialog(dialog) != QDialog::Accepted) return;
  // An instance belongs after an object: the dialog also gives "0" for an
  // identity, a notification or a group, which have none, and a TDomain
  // picked from the tree came out as "snmpUDPDomain.0".
  std::string index = dialog.sIndex;
  TEngineOid picked;
  hVltNode node = picked.Parse(dialog.sOid) ? VltMapOidToNode(&picked.oid) : nullptr;
  LONG kind = 0;
  // The index is dropped only when the node is known and is not an object. An OID that cannot be
  // parsed or mapped to a node keeps whatever index the dialog gave.
  if (node && ReadNodeInt(node, VLT_ITEM_TYPE, &kind) && kind != VLT_TYPE_OBJECT_TYPE) index.clear();
  // For example 1.3.6.1.2.1.1.1 with index 0 becomes 1.3.6.1.2.1.1.1.0, while an empty index
  // leaves the OID without a trailing dot.
  const std::string text = index.empty() ? dialog.sOid : dialog.sOid + "." + index;
  smiVALUE value{};
  value.syntax = SNMP_SYNTAX_OID;
  if (!TextToSnmpValue(SNMP_SYNTAX_OID, &value, text)) return;
  // The chosen OID joins the column's history.
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  // A history held in memory stands in for the combo box, which was released before the dialog
  // opened. It is read, extended and written back under the same key, so the next editor on this
  // column offers the chosen OID.
  TComboBoxHistory history;
  ReadComboHistory(ini, HistoryKey(*record), kHistoryPrefix, history, text);
  AddComboHistoryItem(history, text);
  WriteComboHistory(ini, HistoryKey(*record), kHistoryPrefix, history, true);
  StorePickedValue(record, value);
  FreeSnmpValue(&value);
}
