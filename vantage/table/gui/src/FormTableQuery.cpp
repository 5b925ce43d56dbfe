// The table window: layout, controls, retrieval, rendering, sorting and
// polling. Editing is in FormTableQueryEdit.cpp.
#include "tablegui/FormTableQuery.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <deque>
#include <map>

#include "common/MibNodeHelpers.h"
#include "common/QueryMainWindow.h"
#include "common/RegistryIniFile.h"
#include "common/StaticFunctions.h"
#include "common/ValueRendering.h"
#include "kxqt/StatusPanels.h"
#include "query/SnmpQuery.h"
#include "querygui/Agent.h"
#include "querygui/Poll.h"
#include "querygui/SecureBar.h"
#include "snmpvalues/TimeStamps.h"
#include "table/TableSort.h"
#include "tablegui/KxEditListView.h"
#include "vantagecontrols/Semaph.h"
#include "vantagecontrols/VantageForm.h"
#include "vantagegui/DpiScaling.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/ListTreeClipboard.h"
#include "vantagegui/VantageImages.h"

namespace {

// This section holds the polling interval and the window placement. showEvent reads both and
// hideEvent writes them back, so the key names have to agree in the two places.
constexpr char kLayoutSection[] = "Layouts\\Table";
constexpr int kDefaultPollingInterval = 60;
// The values are positions in the table image list, which is why they are set explicitly and leave
// gaps. Reordering the image resource means changing these numbers with it.
enum TableImage { tiRefresh = 0, tiStop = 1, tiTable = 2, tiDelete = 6, tiPencil = 7, tiSave = 8 };
constexpr int kTableGotoMainImage = 7;
constexpr int kActionProtocolPreferences = 34;
constexpr int kActionAgentProfiles = 63;

// Flags are stored as integers: any value other than 0 reads as true, and the default is passed on
// as 1 or 0.
bool ReadBool(const TRegistryIniFile &ini, const char *section, const char *name, bool def) {
  return ini.ReadInteger(section, name, def ? 1 : 0) != 0;
}

// Returns the OID of the first binding as text, without its value. A null list, an empty list or a
// failed read gives an empty string, which the caller takes as "nothing to show". WinSNMP numbers
// bindings from 1, and the OID and value it hands out are released once the text has been made.
std::string FirstBindingText(HSNMP_VBL vbl) {
  if (!vbl || SnmpCountVbl(vbl) < 1) return {};
  smiOID oid{0, nullptr};
  smiVALUE value{};
  if (SnmpGetVb(vbl, 1, &oid, &value) != SNMPAPI_SUCCESS) return {};
  std::string text = OidToText(oid);
  FreeOidAndValue(&oid, &value);
  return text;
}

}  // namespace

// Each field goes in as its own fallback, so a setting that is absent from the registry keeps the
// default the struct was built with.
TTableWindowPreferences TTableWindowPreferences::Read() {
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  TTableWindowPreferences p;
  p.bGridLines = ReadBool(ini, "Preferences\\Table", "GridLines", p.bGridLines);
  p.bSmartPoll = ReadBool(ini, "Preferences\\Table", "TableFormsSmartPoll", p.bSmartPoll);
  p.bExtendedValueInformation =
      ReadBool(ini, "Preferences\\Table", "TableFormsExtendedValueInformation", p.bExtendedValueInformation);
  p.bRestorePollAfterEdit =
      ReadBool(ini, "Preferences\\Table", "RestorePollAfterEdit", p.bRestorePollAfterEdit);
  p.bMonitorTrace = ReadBool(ini, "Preferences\\Monitor", "MonitorTraceTableWindows", p.bMonitorTrace);
  p.bAutoExpandComboBoxes =
      ReadBool(ini, "Preferences\\TableEdit", "AutoExpandComboBoxes", p.bAutoExpandComboBoxes);
  p.bAutoExpandHistoryComboBoxes =
      ReadBool(ini, "Preferences\\TableEdit", "AutoExpandHistoryComboBoxes", p.bAutoExpandHistoryComboBoxes);
  p.bAddRowUseDefVal = ReadBool(ini, "Preferences\\TableEdit", "AddRowUseDefVal", p.bAddRowUseDefVal);
  // Registry integers are signed while COLORREF is an unsigned 32-bit value. The cast to int32_t
  // and back keeps all the bits, so a colour with its top bit set survives the round trip.
  auto color = [&ini](const char *name, COLORREF def) {
    return static_cast<COLORREF>(ini.ReadInteger("Preferences\\TableEdit", name, static_cast<int32_t>(def)));
  };
  p.nColorWritableObject = color("ColorWritableObject", p.nColorWritableObject);
  p.nColorCreatableObject = color("ColorCreatableObject", p.nColorCreatableObject);
  p.nColorEditObject = color("ColorEditObject", p.nColorEditObject);
  p.nColorAddRowBackground = color("ColorAddRowBackground", p.nColorAddRowBackground);
  p.nColorErrorCommitText = color("ColorErrorCommitText", p.nColorErrorCommitText);
  p.nColorErrorCommitBackground = color("ColorErrorCommitBackground", p.nColorErrorCommitBackground);
  return p;
}

// Builds the window but asks the agent nothing; the first retrieval starts in showEvent. The tool
// bar, list and status bar have to exist before Agent and Poll are created, because those two are
// given pointers to the controls and their callbacks write to the status bar.
TFormTableQuery::TFormTableQuery(QWidget *owner, TTableWindowServices services,
                                 TTableWindowPreferences preferences)
    : QWidget(owner, Qt::Window), services_(std::move(services)), prefs_(preferences) {
  // Closing the window just hides it, so hideEvent can store the layout and the object stays valid
  // for whoever holds a pointer to it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowTitle(QStringLiteral("Table"));
  RegisterVantageImages();
  (void)LoadImageListFromResource(tableImages_, "TABLE_IMAGE_LIST_MODERN", 0x808080);
  (void)LoadImageListFromResource(actionImages_, "ACTIONS_IMAGE_LIST_MODERN", 0x808080);
  setWindowIcon(VantageWindowIcon("MICON_TABLE_MODERN"));
  // Callers may leave these two services empty. Filling them with the real dialogs here lets later
  // code call them without a test; the notification services stay optional and are tested at each
  // call.
  if (!services_.execDialog) services_.execDialog = [](QDialog &dialog) { return dialog.exec(); };
  if (!services_.showTaskDialog)
    services_.showTaskDialog = [](const kx::qt::TaskDialogSpec &spec, QWidget *parent) {
      return kx::qt::ShowTaskDialog(spec, parent).button;
    };
  ap_ = std::make_unique<TAgentProfile>();
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  BuildToolBar(layout);
  list_ = new TKxEditListView(this);
  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->SetDisplayWatermark(false);
  ApplyListPreferences(*list_);
  // The model keeps no cell texts of its own: it asks the grid by row and column when it needs
  // one. After the grid is reordered the rows therefore have to be refreshed, and the grid has to
  // outlive the list.
  list_->Model().SetTextCallback([this](int row, int column) { return Q(grid_.TextAt(row, column)); });
  // The edit colours go through the list's custom-draw events: they are
  // laid over the list's own colours (alternate lines, the sorted column),
  // which a model colour would not survive.
  list_->SetOnCustomDrawSubItem([this](TKxListView *, int row, int column, TCustomDrawCanvas &canvas) {
    const auto [text, background] = CellColors(row, column);
    if (text.isValid()) canvas.fontColor = text;
    if (background.isValid()) canvas.brushColor = background;
  });
  list_->SetOnColumnClick([this](TKxListView *, int column) { ColumnClick(column); });
  // The window filters events of both the list and its viewport: in a Qt item view mouse events
  // arrive at the viewport, while key events go to the view itself.
  list_->viewport()->installEventFilter(this);
  list_->installEventFilter(this);
  layout->addWidget(list_, 1);
  BuildStatusBar(layout);
  BuildPopupMenu();
  semaphore_->SetSemaphoreState(SEM_IDLE);

  Agent = std::make_unique<TAgent>(this);
  Agent->SetAgentComboBox(agentBox_);
  Agent->SetPreferencesSpeedButton(prefsButton_);
  Agent->SetSessionsSpeedButton(profiles_);
  Agent->OnAddressChanging = [this](const void *) { AddressChanging(); };
  Agent->OnAddressChanged = [this](const void *) { AddressChanged(); };
  Agent->OnAgentPropertiesChanged = [this](const void *sender) { AgentPropertiesChanged(sender); };

  Poll = std::make_unique<TPoll>(this);
  Poll->SetPollingEnabledCheckBox(pollBox_);
  Poll->SetPollingIntervalEdit(pollEdit_);
  Poll->SetPollingIntervalUpDown(pollUpDown_);
  Poll->OnPollTimer = [this](TPoll *) {
    // Only a checked poll box polls, and never under edits.
    if (bFEditMode || !pollBox_->isChecked()) return;
    statusBar_->SetPanelText(1, QString());
    SpeedButtonRefreshClick();
  };
  // Panel 1 is shared: it shows the time left until the next poll, or "..." from the moment a
  // refresh is asked for.
  Poll->OnPollTimerIntermediate = [this](TPoll *p) {
    statusBar_->SetPanelText(1, QString::number(p->nTimeLeft()));
  };
  Poll->OnPollStop = [this](TPoll *) {
    // While a retrieval is running the panel belongs to its "..." mark, so stopping the timer
    // leaves it alone.
    if (TableQueryState != TQS_WORKING) statusBar_->SetPanelText(1, QString());
  };
  Poll->CleanupTimer();
  resize(ScaleForDpi(800), ScaleForDpi(480));
}

TFormTableQuery::~TFormTableQuery() {
  // The editor sits on a cell of the list, so it is closed while the list and the grid behind it
  // are still there.
  list_->FreeEditControl();
  // The list asks this window for its texts: it goes before the grid does.
  delete list_;
  list_ = nullptr;
  // The callbacks of both queries capture this window. They are cancelled here so that no late
  // answer can reach a window that is being destroyed.
  FreePendingQuery(PendingQuery);
  FreePendingQuery(PendingSetCommitQuery);
  Poll.reset();
  if (services_.windowDestroyed) services_.windowDestroyed(this);
}

// Creates the controls, lays them out, then connects them. The polling and agent controls get no
// connection here, since the constructor hands them to Poll and Agent.
void TFormTableQuery::BuildToolBar(QVBoxLayout *layout) {
  auto *bar = new QWidget(this);
  auto *row = new QHBoxLayout(bar);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(2);
  refresh_ = ToolButton(bar, QStringLiteral("Refresh"), tableImages_, tiRefresh);
  abort_ = ToolButton(bar, QStringLiteral("Abort"), tableImages_, tiStop);
  agentBox_ = new QComboBox(bar);
  agentBox_->setEditable(true);
  // An editable combo box completes typed text from its entries by default. Without the completer
  // a short address is not silently turned into a longer one from the list.
  agentBox_->setCompleter(nullptr);
  agentBox_->setEditText(QStringLiteral("0.0.0.0"));
  agentBox_->setMinimumWidth(140);
  prefsButton_ =
      ToolButton(bar, QStringLiteral("SNMP Protocol Preferences"), actionImages_, kActionProtocolPreferences);
  profiles_ = ToolButton(bar, QStringLiteral("Agent Profiles"), actionImages_, kActionAgentProfiles);
  pollBox_ = new QCheckBox(QStringLiteral("&Poll every"), bar);
  pollEdit_ = new QLineEdit(QStringLiteral("60"), bar);
  pollEdit_->setMaximumWidth(48);
  pollUpDown_ = new TUpDown(bar);
  pollUpDown_->SetBuddy(pollEdit_);
  // The range comes before the position, so that the position is set within limits that are
  // already in force. The lower bound of 1 rules out an interval of zero.
  pollUpDown_->SetRange(1, 32767);
  pollUpDown_->SetPosition(kDefaultPollingInterval);
  mirror_ = new QCheckBox(QStringLiteral("&Mirror"), bar);
  edit_ = ToolButton(bar, QStringLiteral("Edit"), tableImages_, tiPencil);
  edit_->setCheckable(true);
  cancelEdit_ = ToolButton(bar, QStringLiteral("Cancel editing"), tableImages_, tiDelete);
  commitButton_ = ToolButton(bar, QStringLiteral("Commit"), tableImages_, tiSave);
  // The go-to-main picture of the shared button images, as the other tool
  // windows show it (the table images have none).
  kx::qt::ImageList buttonImages;
  (void)LoadImageListFromResource(buttonImages, "BUTTONS_IMAGE_LIST_MODERN", 0x808080);
  gotoMain_ = ToolButton(bar, QStringLiteral("Go to Korinex Vantage"), buttonImages, kTableGotoMainImage);
  for (QWidget *w : std::initializer_list<QWidget *>{refresh_, abort_, agentBox_, prefsButton_, profiles_})
    row->addWidget(w);
  row->addSpacing(6);
  row->addWidget(pollBox_);
  row->addWidget(pollEdit_);
  row->addWidget(pollUpDown_);
  row->addWidget(new QLabel(QStringLiteral("seconds"), bar));
  row->addSpacing(6);
  row->addWidget(mirror_);
  row->addSpacing(6);
  for (QWidget *w : std::initializer_list<QWidget *>{edit_, cancelEdit_, commitButton_}) row->addWidget(w);
  row->addStretch(1);
  row->addWidget(gotoMain_);
  layout->addWidget(bar);
  connect(refresh_, &QToolButton::clicked, this, [this] { SpeedButtonRefreshClick(); });
  connect(abort_, &QToolButton::clicked, this, [this] { SpeedButtonAbortClick(); });
  connect(mirror_, &QCheckBox::clicked, this, [this] { CheckBoxMirrorClick(); });
  connect(edit_, &QToolButton::clicked, this, [this] {
    // A checkable button has already toggled itself when clicked arrives. It is put back to the
    // real mode first, so it does not show edit mode unless the handler really enters it.
    edit_->setChecked(bFEditMode);
    SpeedButtonEditClick();
  });
  connect(cancelEdit_, &QToolButton::clicked, this, [this] { SpeedButtonEditCancelClick(); });
  connect(commitButton_, &QToolButton::clicked, this, [this] { SpeedButtonEditCommitClick(); });
  connect(gotoMain_, &QToolButton::clicked, this, [this] {
    if (services_.gotoMainWindow) services_.gotoMainWindow();
  });
}

// Panels from left to right: 0 the semaphore, 1 the countdown, 2 the number of instances, 3 the
// security display, 4 the status text. Other methods address them by these numbers, so a new panel
// in the middle would shift them all.
void TFormTableQuery::BuildStatusBar(QVBoxLayout *layout) {
  statusBar_ = new kx::qt::StatusPanels(this);
  statusBar_->setProperty(kDoubleBufferedProperty, true);
  statusBar_->SetPanels({56, 50, 60, 90, -1});
  semaphore_ = new TSemaphore(this);
  secureBar_ = std::make_unique<TSecureBar>(statusBar_);
  (void)secureBar_->ApplyDpiScalingStyle();
  // Panels 0 and 3 are painted by callbacks rather than filled with text. A change of their state
  // becomes visible when the status bar is repainted, as SetTableQueryState does at its end.
  statusBar_->SetPanelDrawer(0,
                             [this](QPainter &p, const QRect &r) { semaphore_->Update(statusBar_, p, r); });
  statusBar_->SetPanelDrawer(
      3, [this](QPainter &p, const QRect &r) { secureBar_->SecurityUpdate(statusBar_, p, r); });
  layout->addWidget(statusBar_);
}

// Needs the list to exist already, because the menu is attached to it at the end. The row and
// object actions work on popupRecord_, which they read when triggered and not when the menu is
// built.
void TFormTableQuery::BuildPopupMenu() {
  popup_ = new QMenu(this);
  instanceAsText_ = popup_->addAction(QStringLiteral("Display Instance As Text"));
  instanceAsText_->setCheckable(true);
  connect(instanceAsText_, &QAction::triggered, this, [this] { DisplayInstanceAsTextClick(); });
  popup_->addSeparator();
  connect(popup_->addAction(QStringLiteral("Adjust As Default")), &QAction::triggered, this,
          [this] { AdjustAsDefault(); });
  connect(popup_->addAction(QStringLiteral("Adjust Header And Cell Width")), &QAction::triggered, this,
          [this] { AdjustHeaderAndCellWidth(); });
  connect(popup_->addAction(QStringLiteral("Adjust Header Width")), &QAction::triggered, this,
          [this] { AdjustHeaderWidth(); });
  connect(popup_->addAction(QStringLiteral("Adjust Cell Width")), &QAction::triggered, this,
          [this] { AdjustCellWidth(); });
  popup_->addSeparator();
  actEdit_ = popup_->addAction(tableImages_.Icon(tiPencil), QStringLiteral("Edit"));
  connect(actEdit_, &QAction::triggered, this, [this] { PopupEditClick(); });
  actCancelEdit_ = popup_->addAction(tableImages_.Icon(tiDelete), QStringLiteral("Cancel Edit"));
  connect(actCancelEdit_, &QAction::triggered, this, [this] { SpeedButtonEditCancelClick(); });
  actCommit_ = popup_->addAction(tableImages_.Icon(tiSave), QStringLiteral("Commit"));
  connect(actCommit_, &QAction::triggered, this, [this] { SpeedButtonEditCommitClick(); });
  actAddRow_ = popup_->addAction(QStringLiteral("Add Row..."));
  connect(actAddRow_, &QAction::triggered, this, [this] { PopupMenuAddRowClick(); });
  actDeleteRow_ = popup_->addAction(QStringLiteral("Delete Row"));
  connect(actDeleteRow_, &QAction::triggered, this, [this] { ActionEditDeleteRowExecute(popupRecord_); });
  actUndo_ = popup_->addAction(QStringLiteral("Undo Object"));
  connect(actUndo_, &QAction::triggered, this, [this] { ActionEditUndoExecute(popupRecord_); });
  actMark_ = popup_->addAction(QStringLiteral("Mark Object As Modified"));
  connect(actMark_, &QAction::triggered, this, [this] { ActionEditMarkAsModifiedExecute(popupRecord_); });
  popup_->addSeparator();
  auto *copy = popup_->addAction(QStringLiteral("&Copy"));
  copy->setShortcut(QKeySequence::Copy);
  connect(copy, &QAction::triggered, this, [this] { CopyToClipboard(); });
  // The action is added to the window as well as to the menu, so its keyboard shortcut works while
  // the menu is closed.
  addAction(copy);
  list_->SetPopupMenu(popup_);
  list_->FSavePopupMenu = popup_;
  // The state of the entries depends on the cell that was clicked, so it is worked out from the
  // click position each time just before the menu appears.
  connect(popup_, &QMenu::aboutToShow, this,
          [this] { UpdatePopupMenu(list_->PopupMenuPoint()); });
}

QString TFormTableQuery::PanelText(int panel) const {
  return statusBar_->PanelText(panel);
}

QString TFormTableQuery::Caption() const {
  return windowTitle();
}

void TFormTableQuery::SetStatus(const std::string &text) {
  statusBar_->SetPanelText(4, Q(text));
}

// The flag is kept even when there is no list yet; showEvent applies it again. Switching the lines
// off sets an empty style sheet, which takes the border rule away.
void TFormTableQuery::SetbTableGridLines(bool on) {
  bFTableGridLines = on;
  if (list_)
    list_->setStyleSheet(on ? QStringLiteral("QTreeView::item { border: 1px solid #d0d0d0; }") : QString());
}

// Collects the current display flags into one value, so that building the layout and rendering the
// grid work from the same set. It is made anew on each call, which is how a changed flag takes
// effect at the next rendering.
TTableDisplayOptions TFormTableQuery::DisplayOptions() const {
  TTableDisplayOptions o;
  o.bPrintInstanceAsText = bFTablePrintInstanceAsText;
  o.bSmartInstanceAsText = bFTableSmartInstanceAsText;
  o.bObjectsIncludeNumbers = bFTableObjectsIncludeNumbers;
  o.bMarkIndexes = bFTableMarkIndexes;
  o.bMarkImplied = bFTableMarkImplied;
  o.bExtendedValueInformation = prefs_.bExtendedValueInformation;
  return o;
}

void TFormTableQuery::SetTableQueryState(TTableQueryState state) {
  // A commit keeps the light and the enabled controls of the state before it; just the state value
  // changes. It is also kept away from the array below, which has no entry for it.
  if (state != TQS_EDIT_COMMIT) {
    // Indexed directly by the state, so the order here has to follow the enumeration. A state
    // added to the enumeration needs an entry here or an exclusion like the one for the commit.
    static const TSemaphoreState lights[] = {SEM_IDLE, SEM_WORKING, SEM_GO, SEM_ERROR, SEM_IDLE};
    semaphore_->SetSemaphoreState(lights[state]);
    const bool working = state == TQS_WORKING, edit = state == TQS_EDIT;
    refresh_->setEnabled(!working && !edit);
    abort_->setEnabled(working);
    // The agent cannot be switched during a retrieval or under edits. The polling controls are
    // blocked for edits alone, so polling can still be turned off while a retrieval runs.
    Agent->SetEnabled(!working && !edit);
    for (QWidget *w : std::initializer_list<QWidget *>{pollBox_, pollEdit_, pollUpDown_, edit_})
      w->setEnabled(!edit);
    actEdit_->setEnabled(!edit);
    for (QWidget *w : std::initializer_list<QWidget *>{cancelEdit_, commitButton_}) w->setEnabled(edit);
    for (QAction *a : {actCancelEdit_, actCommit_, actAddRow_}) a->setEnabled(edit);
    if (edit) {
      // Entering edit mode ends polling for good, not just for the moment: the box is unchecked
      // too, so the end of editing does not by itself bring polling back here.
      Poll->CleanupTimer();
      pollBox_->setChecked(false);
    }
  }
  TableQueryState = state;
  statusBar_->update();
}

// The caption is the address, a colon and the name of the root object. That name has to be looked
// up beforehand, as showEvent does. The same text goes to the owner, which may list its windows by
// caption.
void TFormTableQuery::UpdateCaption(const std::string &address) {
  const QString caption = Q(address) + ":" + Q(sFRootOidName);
  setWindowTitle(caption);
  if (services_.captionChanged) services_.captionChanged(this, caption);
}

void TFormTableQuery::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Spontaneous events come from the window system, for example when a minimized window is
  // restored. With the two tests the setup below runs once, at the first show made by the program;
  // a window hidden and shown again keeps its contents and starts no retrieval.
  if (shownOnce_ && !event->spontaneous()) return;
  if (event->spontaneous()) return;
  shownOnce_ = true;
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  pollUpDown_->SetPosition(ini.ReadInteger(kLayoutSection, "Polling interval", kDefaultPollingInterval));
  ReadFormPlacement(*this, ini, kLayoutSection, QRect(QPoint(ScaleForDpi(20), ScaleForDpi(20)), size()),
                    QSize(ScaleForDpi(150), ScaleForDpi(150)));
  SetTableQueryState(TQS_IDLE);
  SetbTableGridLines(bFTableGridLines);
  instanceAsText_->setChecked(bFTablePrintInstanceAsText);
  agentBox_->setEditText(Q(ap_->sFAgentAddress));
  Agent->Copy(*ap_);
  Agent->sFPrevAgentAddress = ap_->sFAgentAddress;
  // The count is noted together with the lookup that follows, so that FindNodesAgainAfterUnload
  // can tell later whether the node handle is still from the current state of the MIBs.
  nodesFoundAtUnload_ = MibUnloadCount();
  hFVltRootNode = FindMibNodeForOidText(sFRootOid);
  // Without a loaded MIB that knows the root, the window goes by the numeric OID text.
  sFRootOidName = hFVltRootNode ? MibNodeName(hFVltRootNode) : sFRootOid;
  UpdateCaption(ap_->sFAgentAddress);
  // The direction has to be set before UpdateTableLayout, which compares it with the direction of
  // the grid to decide whether to build anything.
  tFTableDirection = bFTableMirror ? tvdEntryRow : tvdEntryColumn;
  mirror_->setChecked(bFTableMirror);
  // A mirrored table shows one instance per column, and ColumnClick does not sort it, so its
  // header does not take clicks.
  list_->header()->setSectionsClickable(!bFTableMirror);
  UpdateTableLayout();
  statusBar_->SetPanelText(1, QStringLiteral("..."));
  secureBar_->SetAllAndUpdateEx(ap_->dwFSnmpProtocolVersion, ap_->dwFSnmpProtocolTransport,
                                ap_->dwFSecurityModel, ap_->dwFSecurityLevel, statusBar_);
  // Comes last because the retrieval relies on the profile, the root and the layout prepared
  // above.
  SpeedButtonRefreshClick();
}

void TFormTableQuery::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  // Minimizing is spontaneous as well: it neither stops a running retrieval nor stores the layout.
  // A hide by the program goes on to do both.
  if (event->spontaneous()) return;
  list_->FreeEditControl();
  // A pending commit is tested separately, because the window state is not TQS_WORKING while one
  // is under way.
  if (TableQueryState == TQS_WORKING || PendingSetCommitQuery) SpeedButtonAbortClick();
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  (void)ini.WriteInteger(kLayoutSection, "Polling interval", pollUpDown_->Position());
  WriteFormPlacement(*this, ini, kLayoutSection);
}

void TFormTableQuery::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  // Qt reports gaining and losing activation with the same event type; isActiveWindow lets just
  // the gain through.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && services_.windowActivated)
    services_.windowActivated(this);
}

// Node handles belong to the loaded MIBs and may no longer hold after an unload. When the unload
// count has moved, the root is found again from its OID text and the layout, built from the old
// nodes, is dropped. The empty layout is not valid, which makes UpdateTableLayout rebuild it. With
// an unchanged count the call costs next to nothing.
void TFormTableQuery::FindNodesAgainAfterUnload() {
  if (nodesFoundAtUnload_ == MibUnloadCount()) return;
  nodesFoundAtUnload_ = MibUnloadCount();
  hFVltRootNode = FindMibNodeForOidText(sFRootOid);
  layout_ = TTableLayout{};
}

void TFormTableQuery::UpdateTableLayout() {
  FindNodesAgainAfterUnload();
  // Nothing is rebuilt while the direction is the same and the layout is valid, so this can be
  // called at every rendering. A layout that could not be built stays invalid and is tried again
  // at the next call, for instance after the MIB has been loaded.
  if (grid_.Direction() == tFTableDirection && layout_.Valid()) return;
  const TTableDisplayOptions options = DisplayOptions();
  if (!hFVltRootNode) hFVltRootNode = FindMibNodeForOidText(sFRootOid);
  (void)BuildTableLayout(hFVltRootNode, options, &layout_);
  // A table with a string index starts out with readable instances. As this runs at a rebuild and
  // not at each rendering, a choice made in the menu holds until the layout is next built, which
  // includes a change of mirroring.
  if (layout_.Valid() && bFTableSmartInstanceAsText && layout_.bStringIndex) {
    bFTablePrintInstanceAsText = true;
    instanceAsText_->setChecked(true);
  }
  grid_.Build(layout_, tFTableDirection);
  // A new layout may have other columns, so the next rendering with rows may fit the widths again.
  columnsFitted_ = false;
  ShowGrid();
}

// Brings the captions, columns and row count of the grid into the list model. Widths the user has
// set are kept as far as possible, because this runs after each poll.
void TFormTableQuery::ShowGrid() {
  std::vector<kx::qt::ListColumn> columns;
  const QFontMetrics fm(list_->font());
  for (size_t i = 0; i < grid_.Headers().size(); ++i) {
    kx::qt::ListColumn c;
    c.title = Q(grid_.Headers()[i]);
    // The extra letters are padding measured in the current font, with twice as much for the first
    // column.
    c.width = fm.horizontalAdvance(c.title + (i == 0 ? "AAAA" : "AA"));
    columns.push_back(c);
  }
  if (grid_.Direction() == tvdEntryRow)
    for (const TTableGridRow &row : grid_.Rows())
      columns[0].width = std::max(columns[0].width, fm.horizontalAdvance(Q(row.caption) + "AAAA"));
  else
    for (const TTableGridRow &row : grid_.Rows())
      columns[0].width = std::max(columns[0].width, fm.horizontalAdvance(Q(row.caption) + "AAAA"));
  // The number of columns alone decides: with an equal count the columns stay in place and just
  // get their titles again.
  const bool sameColumns = list_->Model().Columns().size() == columns.size();
  if (!sameColumns) {
    // Columns that stay (a mirrored table's instances when one comes or
    // goes) keep the width they had; only the new ones get their caption's.
    std::map<QString, std::deque<int>> kept;
    const auto &before = list_->Model().Columns();
    for (size_t i = 0; i < before.size(); ++i)
      kept[before[i].title].push_back(list_->header()->sectionSize(static_cast<int>(i)));
    for (kx::qt::ListColumn &c : columns) {
      // Widths are handed back by title, oldest first. If two old columns share a title and are 80
      // and 120 wide, the first new one of that title gets 80, the second 120, and a third would
      // keep the width of its caption.
      auto it = kept.find(c.title);
      if (it == kept.end() || it->second.empty()) continue;
      c.width = it->second.front();
      it->second.pop_front();
    }
    list_->Model().SetColumns(columns);
    list_->SetListModel(&list_->Model());
  } else {
    for (size_t i = 0; i < columns.size(); ++i) {
      list_->Model().setHeaderData(static_cast<int>(i), Qt::Horizontal, columns[i].title);
      // Just the first column may grow here, so that longer row captions fit. The others keep
      // their size, even when it is narrower than the caption.
      if (list_->header()->sectionSize(static_cast<int>(i)) < columns[i].width && i == 0)
        list_->header()->resizeSection(0, columns[0].width);
    }
    auto copy = list_->Model().Columns();
    for (size_t i = 0; i < columns.size(); ++i) copy[i].title = columns[i].title;
    // The header holds the widths now on the screen, including those dragged by the user. They are
    // copied into the columns before SetColumns, so the model does not go back to older ones.
    for (size_t i = 0; i < columns.size(); ++i)
      copy[i].width = list_->header()->sectionSize(static_cast<int>(i));
    list_->Model().SetColumns(copy);
  }
  list_->Model().SetRowCount(static_cast<int>(grid_.Rows().size()));
}

// Notes the current cell so that it can be found again after the grid changes. In the normal
// direction the row is known by its instance, since sorting and polling move rows; in a mirrored
// table the rows are objects and their number is enough. An early return leaves the cell without a
// direction.
TFormTableQuery::TCurrentCell TFormTableQuery::CurrentCell() const {
  TCurrentCell cell;
  const QModelIndex current = list_->currentIndex();
  if (!current.isValid()) return cell;
  const int row = current.row();
  // The list may still have more rows than a grid that has just been rebuilt.
  if (row >= static_cast<int>(grid_.Rows().size())) return cell;
  if (grid_.Direction() == tvdEntryColumn) {
    if (row >= static_cast<int>(grid_.Instances().size())) return cell;
    cell.instance = grid_.Instances()[row].sInstance;
  }
  cell.direction = grid_.Direction();
  cell.row = row;
  cell.column = current.column();
  // Current and selected are separate in Qt: a row can be current without being highlighted, and
  // both are restored.
  cell.selected = list_->selectionModel()->isRowSelected(row, QModelIndex());
  return cell;
}

void TFormTableQuery::RestoreCurrentCell(const TCurrentCell &cell) {
  // A cell noted before mirroring has no counterpart after it, because rows and columns have
  // changed places.
  if (cell.direction == tvdEntryNone || cell.direction != grid_.Direction()) return;
  const int row = cell.direction == tvdEntryColumn ? grid_.FindInstance(cell.instance) : cell.row;
  const int rows = static_cast<int>(grid_.Rows().size());
  // The column is held to the last one there is: column 5 in a list that now has 4 columns becomes
  // column 3.
  const QModelIndex at = list_->Model().index(row, std::min(cell.column, list_->Model().columnCount() - 1));
  // When the instance has gone, the selection is cleared rather than left on whatever row now
  // stands in its place.
  if (row < 0 || row >= rows || !at.isValid()) {
    list_->selectionModel()->clear();
    return;
  }
  // Selecting again does not scroll: the user keeps the part of the
  // table in view that they scrolled to.
  const bool autoScroll = list_->hasAutoScroll();
  list_->setAutoScroll(false);
  list_->selectionModel()->setCurrentIndex(
      at, cell.selected ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                        : QItemSelectionModel::Clear);
  list_->setAutoScroll(autoScroll);
}

// Draws the records in FList without asking the agent. The order matters: the current cell is
// noted before anything changes, sorting comes after Render has filled the rows, and the cell is
// restored once the list has its new row count. False means there is no valid layout; the status
// text is then left for the caller to replace.
bool TFormTableQuery::RenderTable() {
  SetStatus("Updating ...");
  statusBar_->SetPanelText(2, QString());
  const TCurrentCell current = CurrentCell();
  UpdateTableLayout();
  if (!layout_.Valid()) return false;
  grid_.Render(layout_, FList, DisplayOptions(), bFEditMode);
  // The chosen sort order is applied again to the newly rendered rows. The range test covers a
  // layout that now has fewer columns than the one that was sorted.
  if (sortedColumn_ >= 0 && sortedColumn_ < static_cast<int>(grid_.Headers().size()) &&
      grid_.Direction() == tvdEntryColumn)
    SortTableGrid(grid_, sortedColumn_, sortAscending_, sortInstanceAsText_);
  ShowGrid();
  RestoreCurrentCell(current);
  // Fitting happens once per layout, and not before there are rows to measure. Later polls leave
  // the widths to the user.
  if (!columnsFitted_ && !grid_.Rows().empty()) {
    WidenColumnsToTheirTexts();
    columnsFitted_ = true;
  }
  // The panel counts instances in both directions. With 3 instances of 20 objects, the normal
  // table has 3 rows, while the mirrored one has 20 rows and takes its 3 from InstanceCount.
  statusBar_->SetPanelText(
      2, QString::number(grid_.Direction() == tvdEntryColumn ? grid_.Rows().size() : grid_.InstanceCount()));
  SetStatus({});
  return true;
}

// Cancels and deletes the query at once and sets the caller's pointer to null, whether or not
// there was one. Not for use from a callback of the same query, which is still running at that
// moment; those paths call SetDestroyPostponed instead.
void TFormTableQuery::FreePendingQuery(TSnmpQuery *&q) {
  if (q && q->nSignature == kSnmpQuerySignature) {
    q->SnmpCancelQuery();
    delete q;
  }
  q = nullptr;
}

// The caller owns the result. The address comes from the box and not from the profile, because the
// text there may be newer than the last confirmed address.
TSnmpQuery *TFormTableQuery::NewQuery(bool forSet) {
  auto *q = new TSnmpQuery();
  q->SetAgentProfileData(*ap_);
  q->sFRemoteAddress = agentBox_->currentText().toStdString();
  // Before SNMPv3 this field carries the community, and a set request needs the one for writing.
  // SNMPv3 keeps the context from the profile.
  if (forSet && ap_->dwFSnmpProtocolVersion != SPV_SNMPv3) q->sFViewContext = ap_->sFSetCommunity;
  if (prefs_.bMonitorTrace && QueryMainWindow().MonitorHook())
    q->MonitorHook = QueryMainWindow().MonitorHook();
  return q;
}

void TFormTableQuery::SpeedButtonRefreshClick() {
  statusBar_->SetPanelText(1, QStringLiteral("..."));
  // SNMPv1 has no GETBULK, so the version overrules the option: a version 1 profile with GETBULK
  // switched on still walks with GETNEXT.
  const bool bulk = ap_->dwFSnmpProtocolVersion != SPV_SNMPv1 && ap_->bFUseGetBulk;
  (void)StartTableQuery(bulk ? SNMP_PDU_GETBULK : SNMP_PDU_GETNEXT);
}

// Starts a walk of the table and returns whether the first request went out. Answers arrive
// through the callbacks set below, which go on until ProcessTableResponse ends the walk or
// RetrievalFailed gives up.
bool TFormTableQuery::StartTableQuery(uint32_t operation) {
  // One retrieval at a time: a new one replaces a running one (whose part
  // goes; the shown records stay kept).
  const bool retrieving = PendingQuery != nullptr;
  FreePendingQuery(PendingQuery);
  // The countdown stands still during a retrieval. It is started again when the retrieval finishes
  // or fails.
  Poll->CleanupTimer();
  // FList receives the new records, and shownCells_ holds those the grid still shows. When a
  // running retrieval is replaced they have already changed places, and a second swap would put
  // the partial records where the shown ones are kept.
  if (retrieving) {
    FList.Clear();
  } else {
    shownCells_.Clear();
    FList.Swap(shownCells_);
  }
  TEngineOid root;
  FindNodesAgainAfterUnload();
  if (!hFVltRootNode) hFVltRootNode = FindMibNodeForOidText(sFRootOid);
  if (!(hFVltRootNode ? root.FromNode(hFVltRootNode) : root.Parse(sFRootOid))) return false;
  std::vector<smiOID> columns;
  std::vector<std::unique_ptr<TEngineOid>> owned;
  // Smart polling names the columns to be walked. It applies to GETNEXT, where each request can
  // ask for several columns side by side.
  if (prefs_.bSmartPoll && operation != SNMP_PDU_GETBULK)
    for (hVltNode c = FindFirstColumnNode(hFVltRootNode); c; c = VltFindNodeNextSibling(c)) {
      LONG access = -1;
      // Columns with access 3 or 4 are left out of the request. One whose access cannot be read is
      // kept.
      if (ReadNodeInt(c, VLT_ITEM_ACCESS, &access) && (access == 3 || access == 4)) continue;
      auto oid = std::make_unique<TEngineOid>();
      if (!oid->FromNode(c)) break;
      // An smiOID is a length and a pointer, so the copy still points into the TEngineOid. The
      // owned list keeps those objects alive until the walk has been started.
      columns.push_back(oid->oid);
      owned.push_back(std::move(oid));
    }
  if (!walk_.Start(root.oid, columns)) return false;
  TSnmpQuery *q = NewQuery(false);
  q->nFSnmpOperation = operation;
  q->FOnSnmpTimeout = [this](TSnmpQuery *s) { RetrievalFailed(s, "Timeout.", false); };
  // An undeliverable request is reported just like a timeout.
  q->FOnSnmpUndeliverable = q->FOnSnmpTimeout;
  q->FOnSnmpError = [this](TSnmpQuery *s) { RetrievalFailed(s, "Query error.", false); };
  q->FOnSnmpSuccess = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                             HSNMP_PDU, HSNMP_VBL vbl) { ProcessTableResponse(s, vbl, 0, 0); };
  // A protocol error also goes through the walk, because it need not be a failure: an SNMPv1 agent
  // answers a GETNEXT past its last object with noSuchName.
  q->FOnSnmpProtocolError = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                   HSNMP_PDU, HSNMP_VBL vbl, int32_t status,
                                   int32_t index) { ProcessTableResponse(s, vbl, status, index); };
  q->FOnSnmpProtocolReport = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                    HSNMP_PDU, HSNMP_VBL vbl, int32_t, int32_t) {
    // The text is written to the status panel and read back at once, since the rendering in
    // RetrievalFailed overwrites that panel. Passed as an argument, it can be shown again
    // afterwards.
    ReportText(vbl, "Agent reported an error");
    RetrievalFailed(s, statusBar_->PanelText(4).toStdString(), true);
  };
  q->FOnSnmpAfterSendMsg = [this](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                  HSNMP_PDU, HSNMP_VBL vbl) {
    const std::string first = FirstBindingText(vbl);
    // A long OID is cut to 100 characters so that the status text stays readable.
    SetStatus(first.empty() ? "Query ..." : "Query " + first.substr(0, 100) + " ...");
  };
  (void)q->SnmpInitConnection();
  for (const smiOID &oid : walk_.FirstRequest()) {
    smiVALUE null{};
    null.syntax = SNMP_SYNTAX_NULL;
    (void)q->AddBinding(oid, null);
  }
  SetTableQueryState(TQS_WORKING);
  secureBar_->SetAllAndUpdateEx(q->nFSnmpProtocolVersion, q->nFSnmpProtocolTransport, q->dwFSecurityModel,
                                q->dwFSecurityLevel, statusBar_);
  ++retrievals_;
  // Set before the query is sent, because the handlers take any query other than the pending one
  // as outdated. Otherwise the failure branch below would return without restoring the records or
  // the state.
  PendingQuery = q;
  if (!q->DoQuery(false, false)) {
    RetrievalFailed(q, "Query error.", false);
    return false;
  }
  return true;
}

// Takes in one answer, be it a success or a protocol error. The walk stores the records in FList
// and says how to go on: stop with an error, finish, or ask for more.
void TFormTableQuery::ProcessTableResponse(TSnmpQuery *q, HSNMP_VBL vbl, int32_t status, int32_t index) {
  // An answer to a query that has been replaced is ignored, so it cannot mix its records into the
  // current retrieval.
  if (q != PendingQuery) {
    q->SetDestroyPostponed(true);
    return;
  }
  // Shows the security of the answer received, where StartTableQuery showed that of the request.
  secureBar_->SetAllAndUpdateEx(q->nFRcvSnmpProtocolVersion, q->nFRcvTransportDomain, q->nFRcvSecurityLevel,
                                statusBar_);
  std::vector<TWalkBinding> bindings = ReadWalkBindings(vbl);
  TWalkResult result = walk_.Process(bindings, status, index, FList);
  if (result.step == TWalkStep::Error || result.step == TWalkStep::Stalled) {
    (void)RenderTable();
    // The grid has just been drawn from the records that did arrive, so the older ones are no
    // longer needed.
    shownCells_.Clear();
    SetTableQueryState(TQS_ERROR);
    SetStatus(result.step == TWalkStep::Stalled
                  ? std::string("The agent returned an OID that does not increase.")
                  : "Snmp protocol error: " + SnmpErrorStatusText(result.errorStatus) + ".");
    q->SetDestroyPostponed(true);
    PendingQuery = nullptr;
    // An error does not end polling; the next attempt follows after the usual interval.
    Poll->StartTimer();
    return;
  }
  if (result.step == TWalkStep::Finished) {
    EndRetrieval(q);
    return;
  }
  (void)q->ClearBindings();
  // The same query object carries the whole walk. Its bindings were cleared above and now name the
  // OIDs the walk wants next, each with a null value as a request requires.
  for (const smiOID &oid : result.next) {
    smiVALUE null{};
    null.syntax = SNMP_SYNTAX_NULL;
    (void)q->AddBinding(oid, null);
  }
  if (!q->DoQuery(false, false)) RetrievalFailed(q, "Query error.", false);
}

// Ends a complete retrieval. The grid is drawn while the kept records still exist, then they are
// dropped, the query is released and the countdown to the next poll begins.
void TFormTableQuery::EndRetrieval(TSnmpQuery *q) {
  SetStatus(RenderTable() ? "Ready." : "Failed to update the table.");
  shownCells_.Clear();
  q->SetDestroyPostponed(true);
  PendingQuery = nullptr;
  SetStatus("Last successful poll at " + DateTimeToText(NowDateTime()));
  SetTableQueryState(TQS_READY);
  Poll->StartTimer();
}

// Ends a retrieval that broke off. With render set, the records that have arrived are shown;
// without it the grid is left alone and FList gets back the records it shows, so that a later sort
// or mirroring works on them.
void TFormTableQuery::RetrievalFailed(TSnmpQuery *q, const std::string &text, bool render) {
  if (q != PendingQuery) {
    q->SetDestroyPostponed(true);
    return;
  }
  if (render) {
    (void)RenderTable();
    shownCells_.Clear();
  } else {
    // The grid still shows the records of the retrieval before.
    FList.Swap(shownCells_);
    shownCells_.Clear();
  }
  // Written after the rendering, which clears the status text at its end.
  SetStatus(text);
  SetTableQueryState(TQS_ERROR);
  q->SetDestroyPostponed(true);
  PendingQuery = nullptr;
  Poll->StartTimer();
}

// Writes the prefix and, if there is a first binding, its name and value, as in "Agent reported an
// error: name == value." The closing full stop is added for that one prefix.
void TFormTableQuery::ReportText(HSNMP_VBL vbl, const std::string &prefix) {
  std::string text = prefix;
  smiOID oid{0, nullptr};
  smiVALUE value{};
  if (vbl && SnmpCountVbl(vbl) >= 1 && SnmpGetVb(vbl, 1, &oid, &value) == SNMPAPI_SUCCESS) {
    std::string name;
    (void)OidToNameText(&name, oid, false);
    text += ": " + name + " == " + RenderCellValue(oid, value, false);
    FreeOidAndValue(&oid, &value);
  }
  SetStatus(text + (prefix == "Agent reported an error" ? "." : ""));
}

// Stops a retrieval as well as a commit. Unlike the failure paths, it does not start the poll
// timer again.
void TFormTableQuery::SpeedButtonAbortClick() {
  // The swap is right just while a retrieval runs. At other times FList itself holds the shown
  // records, and swapping would exchange them for an empty list.
  if (PendingQuery) {
    // The grid still shows the records of the retrieval before.
    FList.Swap(shownCells_);
    shownCells_.Clear();
  }
  FreePendingQuery(PendingQuery);
  FreePendingQuery(PendingSetCommitQuery);
  SetStatus("Operation aborted.");
  SetTableQueryState(TQS_IDLE);
}

void TFormTableQuery::EnablePolling() {
  // With polling already on nothing happens, so a running countdown is not disturbed.
  if (pollBox_->isChecked()) return;
  pollBox_->setChecked(true);
  // Setting the box from code does not emit clicked, so the handler is called directly.
  Poll->PollingEnabledCheckBoxOnClick();
}

void TFormTableQuery::DisablePolling() {
  pollBox_->setChecked(false);
  Poll->PollingEnabledCheckBoxOnClick();
}

void TFormTableQuery::CheckBoxMirrorClick() {
  // The editor belongs to a cell that will have moved once rows and columns change places.
  list_->FreeEditControl();
  bFTableMirror = mirror_->isChecked();
  list_->header()->setSectionsClickable(!bFTableMirror);
  tFTableDirection = bFTableMirror ? tvdEntryRow : tvdEntryColumn;
  // Column numbers mean something else after mirroring, so the sort order is forgotten in the
  // window and in the header alike.
  sortedColumn_ = -1;
  list_->SetColumnSorted(-1);
  // The changed direction makes RenderTable rebuild the layout. The records are the ones already
  // fetched, so the agent is not asked again.
  SetStatus(RenderTable() ? "Ready." : "Failed to update the table.");
}

void TFormTableQuery::DisplayInstanceAsTextClick() {
  // The flag decides and the menu entry follows it, because the flag is also changed elsewhere, by
  // UpdateTableLayout for string indexes.
  bFTablePrintInstanceAsText = !bFTablePrintInstanceAsText;
  instanceAsText_->setChecked(bFTablePrintInstanceAsText);
  SetStatus(RenderTable() ? "Ready." : "Failed to update the table.");
}

void TFormTableQuery::ColumnClick(int column) {
  if (grid_.Direction() != tvdEntryColumn) return;
  // The same column again reverses the order, another one starts ascending. Clicks on columns 2, 2
  // and 3 give ascending, descending and ascending.
  sortAscending_ = column == sortedColumn_ ? !sortAscending_ : true;
  sortedColumn_ = column;
  list_->SetSortDirection(sortAscending_);
  list_->SetColumnSorted(column);
  SortColumnIndex(column);
}

void TFormTableQuery::SortColumnIndex(int nColumnIndex) {
  // The way instances are compared is fixed at the click. Later renderings sort by this copy, so
  // switching the instance display changes the texts but not the order of the rows.
  sortInstanceAsText_ = bFTablePrintInstanceAsText;
  // Noted before sorting, since afterwards the current row number would belong to another
  // instance.
  const TCurrentCell current = CurrentCell();
  SortTableGrid(grid_, nColumnIndex, sortAscending_, sortInstanceAsText_);
  list_->Model().RefreshRows(0, static_cast<int>(grid_.Rows().size()) - 1);
  RestoreCurrentCell(current);
}

// The whole grid as the text table every list copies: padded columns under
// an underlined header, CR LF line ends.
void TFormTableQuery::CopyToClipboard() {
  QStringList captions;
  for (const std::string &h : grid_.Headers()) captions << Q(h);
  std::vector<QStringList> rows;
  rows.reserve(grid_.Rows().size());
  for (int r = 0; r < static_cast<int>(grid_.Rows().size()); ++r) {
    QStringList cells;
    // These are the texts the list displays, in the present sort order and with the present
    // display options.
    for (int c = 0; c < static_cast<int>(grid_.Headers().size()); ++c) cells << Q(grid_.TextAt(r, c));
    rows.push_back(std::move(cells));
  }
  QApplication::clipboard()->setText(ListTableText(captions, rows));
}

void TFormTableQuery::AdjustHeaderWidth() {
  const QFontMetrics fm(list_->font());
  for (size_t i = 0; i < grid_.Headers().size(); ++i)
    list_->header()->resizeSection(static_cast<int>(i), fm.horizontalAdvance(Q(grid_.Headers()[i]) + "AAA"));
}

// Fits the columns to their cells and ignores the captions. It measures all rows and has no upper
// limit, unlike the automatic fitting after a retrieval, so a big table takes longer.
void TFormTableQuery::AdjustCellWidth() {
  const QFontMetrics fm(list_->font());
  for (size_t c = 0; c < grid_.Headers().size(); ++c) {
    int width = 0;
    for (int r = 0; r < static_cast<int>(grid_.Rows().size()); ++r)
      width = std::max(width,
                       fm.horizontalAdvance(Q(grid_.TextAt(r, static_cast<int>(c))) + (c ? "AA" : "AAAA")));
    list_->header()->resizeSection(static_cast<int>(c), width);
  }
}

void TFormTableQuery::AdjustHeaderAndCellWidth() {
  const QFontMetrics fm(list_->font());
  // The cells go first and the captions then widen what is too narrow, which gives the larger of
  // the two: cells of 60 under a caption of 90 give 90, cells of 120 keep 120.
  AdjustCellWidth();
  for (size_t i = 0; i < grid_.Headers().size(); ++i) {
    const int header = fm.horizontalAdvance(Q(grid_.Headers()[i]) + "AAA");
    if (list_->header()->sectionSize(static_cast<int>(i)) < header)
      list_->header()->resizeSection(static_cast<int>(i), header);
  }
}

// The automatic fitting, run by RenderTable once per layout. It widens columns and does not narrow
// them.
void TFormTableQuery::WidenColumnsToTheirTexts() {
  const QFontMetrics fm(list_->font());
  // A long text (a description) keeps a column no wider than this; the cell
  // shows the rest as an ellipsis.
  const int limit = ScaleForDpi(400);
  // The texts of the rows at the top decide: measuring every cell of a table
  // of many thousand rows held the window for seconds after the retrieval.
  constexpr int kRowsMeasured = 1000;
  const int rows = std::min(static_cast<int>(grid_.Rows().size()), kRowsMeasured);
  for (size_t c = 0; c < grid_.Headers().size(); ++c) {
    const int column = static_cast<int>(c);
    int width = fm.horizontalAdvance(Q(grid_.Headers()[c]) + "AA");
    for (int r = 0; r < rows; ++r)
      width = std::max(width, fm.horizontalAdvance(Q(grid_.TextAt(r, column)) + (c ? "AA" : "AAAA")));
    // The limit holds for captions as well as cells. At a limit of 400, a text of 900 asks for
    // 400, while a column that is already 500 wide stays at 500.
    width = std::min(width, limit);
    if (list_->header()->sectionSize(column) < width) list_->header()->resizeSection(column, width);
  }
}

// Fits the columns to their captions, then widens the first one to its longest row caption, so
// that the rows can still be told apart. Other cells may be cut off.
void TFormTableQuery::AdjustAsDefault() {
  AdjustHeaderWidth();
  const QFontMetrics fm(list_->font());
  int first = list_->header()->sectionSize(0);
  for (const TTableGridRow &row : grid_.Rows())
    first = std::max(first, fm.horizontalAdvance(Q(row.caption) + "AAAA"));
  list_->header()->resizeSection(0, first);
}

void TFormTableQuery::ForgetOtherAgentsRows() {
  // The rows shown came from the agent the window asked before: under
  // another agent they would pass for its values (a first retrieval that
  // times out keeps what the grid shows), so they go.
  if (bFEditMode) return;
  // Both lists are emptied, so that neither an abort nor a failed retrieval can bring the old
  // records back by swapping.
  FList.Clear();
  shownCells_.Clear();
  (void)RenderTable();
}

// Reacts to an address that is not confirmed yet. The profile is left as it is, so each call
// compares with the last confirmed address, and the same text changes nothing. For a different one
// the queries are cancelled before the rows go, so no answer of the old agent can fill the table
// again.
void TFormTableQuery::AddressChanging() {
  if (agentBox_->currentText().toStdString() == ap_->sFAgentAddress) return;
  FreePendingQuery(PendingQuery);
  FreePendingQuery(PendingSetCommitQuery);
  SetTableQueryState(TQS_IDLE);
  ForgetOtherAgentsRows();
  SetStatus({});
  UpdateCaption(agentBox_->currentText().toStdString());
}

void TFormTableQuery::AddressChanged() {
  // Disabling the agent box for edit mode makes it lose the focus, which
  // reports a confirmed address: no retrieval may start under the edits.
  if (bFEditMode) return;
  // The confirmed address goes into the profile first, so that AddressChanging finds it unchanged
  // from now on.
  ap_->sFAgentAddress = agentBox_->currentText().toStdString();
  SpeedButtonRefreshClick();
  UpdateCaption(ap_->sFAgentAddress);
}

// Takes over the settings chosen in the protocol preferences or in the agent profiles. The old
// address, port and transport are noted first because the copy overwrites them.
void TFormTableQuery::AgentPropertiesChanged(const void *sender) {
  const std::string oldAddress = ap_->sFAgentAddress;
  const uint32_t oldPort = ap_->dwFAgentSnmpPort;
  const auto oldTransport = ap_->dwFSnmpProtocolTransport;
  ap_->Copy(*Agent);
  // A chosen profile brings its own address: it is put into the box, and the call at the end
  // starts a retrieval with it. Changed protocol preferences alone apply from the next retrieval.
  const bool fromProfiles = sender == profiles_;
  if (fromProfiles) agentBox_->setEditText(Q(Agent->sFAgentAddress));
  // Another address, port or transport is another agent.
  if (ap_->sFAgentAddress != oldAddress || ap_->dwFAgentSnmpPort != oldPort ||
      ap_->dwFSnmpProtocolTransport != oldTransport)
    ForgetOtherAgentsRows();
  secureBar_->SetAllAndUpdateEx(ap_->dwFSnmpProtocolVersion, ap_->dwFSnmpProtocolTransport,
                                ap_->dwFSecurityModel, ap_->dwFSecurityLevel, statusBar_);
  // After a profile was chosen, the box and the profile already agree and this returns at once.
  // Otherwise it catches an address in the box that differs from the one just copied.
  AddressChanging();
  if (fromProfiles) AddressChanged();
}
