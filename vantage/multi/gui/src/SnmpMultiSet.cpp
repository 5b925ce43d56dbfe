// The SNMP Multiple Operations window.
#include "multigui/SnmpMultiSet.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/MibNodeHelpers.h"
#include "common/MonitorTracing.h"
#include "common/RegistryIniFile.h"
#include "kxqt/FileDialogs.h"
#include "kxqt/LayoutMemory.h"
#include "kxqt/TaskDialog.h"
#include "mibnode/SnmpValueToText.h"
#include "mibnodegui/MibNodeToolWindows.h"
#include "mibnodegui/MibNodeWindows.h"
#include "multi/OperationsFiles.h"
#include "multi/OperationsListEdit.h"
#include "multigui/MultiWindowsSupport.h"
#include "multigui/PromptForOidMiniDlg.h"
#include "multigui/SnmpTrapProtocolPreferencesDlg.h"
#include "vantagecontrols/VantageForm.h"
#include "vantagegui/ListTreeClipboard.h"
#include "vantagegui/MibTreeDrag.h"
#include "vantagegui/TaskMessages.h"
#include "vantagegui/VantageImages.h"

namespace {

// The tracing switch of this kind of window among the monitor preferences.
constexpr char kTracePreference[] = "MonitorTraceMultipleOperationsWindows";

// Builds one of the window's flat lists. Columns 0 and 1 get start widths here, so the headers
// passed in must name at least two columns. The last column takes the space that is left, which is
// how a tree view's header behaves unless told otherwise.
QTreeWidget *List(QWidget *parent, const QStringList &headers) {
  auto *l = new QTreeWidget(parent);
  l->setHeaderLabels(headers);
  l->setRootIsDecorated(false);
  l->header()->resizeSection(0, 170);
  l->header()->resizeSection(1, 80);
  return l;
}

// The operations list's pictures: the main window's actions for the kinds,
// the pending animation and the four status marks (incompatible, error, no
// bindings, success).
struct OperationPictures {
  // The images are registered before the lists are loaded from them. The results of the loads are
  // dropped on purpose: the counts panel tests the mark list's Count() and falls back to words,
  // and the pending animation is skipped when its list holds no frames.
  OperationPictures() {
    RegisterVantageImages();
    (void)LoadImageListFromResource(actions, "ACTIONS_IMAGE_LIST_MODERN", 0x008080);
    (void)LoadImageListFromResource(pending, "PENDING_IMAGE_LIST", 0x008080);
    (void)LoadImageListFromResource(marks, "STATUS_CENTER_IMAGE_LIST_MODERN", 0x008080);
  }
  kx::qt::ImageList actions, pending, marks;
};

// The static is built on the first call and not at program start, and the windows of this kind
// then share one set of pictures. The reference stays valid until the program ends.
const OperationPictures &Pictures() {
  static const OperationPictures pictures;
  return pictures;
}

}  // namespace

// Maps an operation kind to its index in the actions image list, which RefreshOperationRow draws
// beside the check box. A new kind needs a case here, or its row gets the index -1.
int OperationKindImage(TSnmpMultiSetOperation operation) {
  switch (operation) {
    case SMSO_OPERATION_GET:
      return aiPduGet;
    case SMSO_OPERATION_GETNEXT:
      return aiPduGetNext;
    case SMSO_OPERATION_GETBULK:
      return aiPduGetBulk;
    case SMSO_OPERATION_SET:
      return aiPduSet;
    case SMSO_OPERATION_V1TRAP:
      return aiPduTrapV1;
    case SMSO_OPERATION_TRAP:
      return aiPduTrapV2;
    case SMSO_OPERATION_INFORM:
      return aiPduInform;
    case SMSO_OPERATION_TIMER:
      return aiTime;
  }
  // Reached for a value outside the cases above; -1 is no index into the image list.
  return -1;
}

namespace {

// Indexed by the SNMPv1 generic trap number, 0 to 5, so the order is fixed by the protocol. Number
// 6, enterpriseSpecific, has no entry: ShowOperationBindings tests the range first and shows the
// specific trap number instead.
const char *const kSetGenericNames[] = {
    "coldStart", "warmStart", "linkDown", "linkUp", "authenticationFailure", "egpNeighborLoss"};

// Serves both binding lists: with checks set it shows the request bindings and their check boxes,
// without it the responses, where each row counts as sent. The caller must hold filling_ while
// this runs, because setting a check state raises itemChanged, whose handler would write the value
// back into the operation.
void FillBindings(QTreeWidget *list, const TSnmpMultiSetDescriptor::TVbList &bindings, bool checks,
                  const TSnmpMultiSetDescriptor &op) {
  list->clear();
  // The agent's error index counts the bindings that went out: in the
  // request list those are the checked ones, so an unchecked row takes no
  // place and is never blamed.
  int position = 0;
  for (const auto &b : bindings) {
    const bool sent = !checks || b->FChecked;
    // With three request bindings of which the second is unchecked, the positions run 1, 1, 2. An
    // error index of 2 therefore points at the third row, which is the second binding that was
    // sent.
    if (sent) ++position;
    std::string name, syntax, value;
    SnmpValueToText(b->FOid(), b->FValue(), &name, &syntax, &value, nullptr, false);
    auto *item = new QTreeWidgetItem(
        list, {QString::fromStdString(name), QString::fromStdString(syntax), QString::fromStdString(value)});
    if (checks) item->setCheckState(0, b->FChecked ? Qt::Checked : Qt::Unchecked);
    // The exception values a v2 agent returns in place of a value (no such object, no such
    // instance, end of MIB view) have neighbouring syntax numbers, so one range test covers them.
    // They mark a row even when the response as a whole carries no error status.
    const smiUINT32 s = b->FValue().syntax;
    // The comparison is "at or after" the error index, so the rows following the failed one turn
    // red as well. An index of 0 names no single binding and marks each row that was sent; a
    // negative index marks none by this rule.
    const bool marked = (s >= SNMP_SYNTAX_NOSUCHOBJECT && s <= SNMP_SYNTAX_ENDOFMIBVIEW) ||
                        (sent && op.nErrorStatus != 0 && op.nErrorIndex >= 0 && position >= op.nErrorIndex);
    item->setIcon(0, BindingRowIcon(b->FOid(), marked));
    if (marked)
      for (int c = 0; c < 3; ++c) item->setForeground(c, Qt::red);
  }
}

}  // namespace

// Builds the widgets first, then wires the three parties that drive them: Agent for address and
// protocol, run_ for the progress of a run, and the lists and buttons for the user. Settings, the
// query connection and the first filling of the list wait for the first showEvent.
TFormSnmpMultiSet::TFormSnmpMultiSet(QWidget *parent) : QWidget(parent, Qt::Window), Agent(this) {
  // The window deletes itself once a close is accepted, so whoever created it must not delete it
  // after that or keep using the pointer.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(860, 480);
  // Message boxes and task dialogs go through these function members, so replacing one of them
  // changes the dialog at each place that calls it. A replacement has to keep the meaning of the
  // result.
  ShowError = [this](const QString &t) {
    PlainMessageBox(this, QMessageBox::Critical, "Multiple Operations", t);
  };
  RunTaskDialog = [this](const kx::qt::TaskDialogSpec &spec) {
    return kx::qt::ShowTaskDialog(spec, this).button;
  };
  // The result is a QMessageBox button as an int; closeEvent compares it with Cancel and Yes and
  // treats anything else as "close without saving".
  AskSave = [this](const QString &t) {
    return static_cast<int>(PlainMessageBox(this, QMessageBox::Question, "SNMP Multiple Operations", t,
                                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel));
  };
  // The run works with the window's own operations, query and profile. It must exist before the
  // callbacks below are attached and before a handler asks for its State().
  run_ = std::make_unique<TMultiSetRun>(SetsList, sq, ap);
  auto *layout = new QVBoxLayout(this);
  auto *bar = new QHBoxLayout;
  auto *refresh = SpeedButtonRefresh = ToolButton(this, "Refresh", QStyle::SP_MediaPlay);
  auto *abort = SpeedButtonAbort = ToolButton(this, "Abort", QStyle::SP_BrowserStop);
  auto *clear = SpeedButtonClearListViewBindings =
      ToolButton(this, "Clear Results", QStyle::SP_DialogResetButton);
  auto *load = SpeedButtonLoad = ToolButton(this, "Load Bindings From File", QStyle::SP_DialogOpenButton);
  auto *save = SpeedButtonSave = ToolButton(this, "Save Bindings To File", QStyle::SP_DialogSaveButton);
  ComboBoxRSnmpAgent = new QComboBox(this);
  ComboBoxRSnmpAgent->setEditable(true);
  // Without this an editable combo box completes what is typed from its earlier entries, and a
  // short address could turn into a longer one from the list.
  ComboBoxRSnmpAgent->setCompleter(nullptr);
  ComboBoxRSnmpAgent->setEditText("0.0.0.0");
  ComboBoxRSnmpAgent->setMinimumWidth(150);
  auto *preferences =
      SharedImageButton(this, "SNMP Protocol Preferences", TSharedImages::Actions, aiProtocolPreferences);
  auto *sessions = SharedImageButton(this, "Agent Profiles", TSharedImages::Actions, aiAgentProfiles);
  auto *trap = SpeedButtonTrapParameters =
      SharedImageButton(this, "SNMPv1 Trap Preferences", TSharedImages::Buttons, kButtonTrapParameters);
  SpeedButtonPrevError = ToolButton(this, "Previous Error", QStyle::SP_ArrowUp);
  SpeedButtonNextError = ToolButton(this, "Next Error", QStyle::SP_ArrowDown);
  auto *gotoMain = SharedImageButton(this, "Go to Korinex Vantage", TSharedImages::Buttons, kButtonGotoMain);
  for (QWidget *w :
       std::initializer_list<QWidget *>{refresh, abort, clear, load, save, ComboBoxRSnmpAgent, preferences,
                                        sessions, trap, SpeedButtonNextError, SpeedButtonPrevError})
    bar->addWidget(w);
  bar->addStretch();
  bar->addWidget(gotoMain);
  connect(gotoMain, &QToolButton::clicked, this, [] { MibNodeMainToFront(); });
  auto *split = split_ = new QSplitter(Qt::Horizontal, this);
  ListViewSets = List(split, {"Name", "Status", "Operation"});
  ListViewSets->header()->resizeSection(0, 120);
  ListViewSets->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto *right = right_ = new QSplitter(Qt::Vertical, split);
  auto *requests = new QWidget(right);
  auto *requestsLayout = new QVBoxLayout(requests);
  requestsLayout->setContentsMargins(0, 0, 0, 0);
  PanelTrapData = new QFrame(requests);
  PanelTrapData->setFrameShape(QFrame::StyledPanel);
  auto *trapForm = new QFormLayout(PanelTrapData);
  trapTypeLabel_ = new QLabel("Type:", PanelTrapData);
  const char *const captions[] = {"Type:", "Agent address:", "Enterprise:", "Time stamp:"};
  // Row 0 gets a label of its own as caption, because ShowOperationBindings rewrites it to say
  // whether the type is generic or specific. The other three captions stay fixed.
  for (int i = 0; i < 4; ++i) {
    trapLabels_[i] = new QLabel(PanelTrapData);
    if (i == 0)
      trapForm->addRow(trapTypeLabel_, trapLabels_[i]);
    else
      trapForm->addRow(captions[i], trapLabels_[i]);
  }
  ListViewBindings = List(requests, {"Request name", "Request syntax", "Request value"});
  requestsLayout->addWidget(PanelTrapData);
  requestsLayout->addWidget(ListViewBindings, 1);
  // A dragged node without an OID is passed on as a null pointer, which DropMibNode answers with
  // the invalid-node message.
  AcceptMibTreeDrops(ListViewBindings, [this](const TMibTreeNodeDrag &drag) {
    (void)DropMibNode(drag.oid.empty() ? nullptr : &drag.oid, drag.nodeText);
  });
  ListViewBindingsResponses = List(right, {"Response name", "Response syntax", "Response value"});
  ListViewBindingsResponses->setAlternatingRowColors(true);
  split->setSizes({260, 600});
  // Panel 1 shows a run's progress or "Ready.", panels 3 and 4 the counts, and panel 5 messages
  // and the selected operation's error. The widths given for panels 3 and 4 are only a start:
  // SetCountsPanel replaces them with what the figures need.
  StatusBar1 = new TToolStatusBar(this, {56, 93, 110, 150, 150, -1}, 2);
  for (int panel : {3, 4})
    StatusBar1->SetPanelDrawer(panel,
                               [this, panel](QPainter &p, const QRect &r) { DrawCountsPanel(panel, p, r); });
  layout->addLayout(bar);
  layout->addWidget(split, 1);
  layout->addWidget(StatusBar1);

  Agent.SetAgentComboBox(ComboBoxRSnmpAgent);
  Agent.SetPreferencesSpeedButton(preferences);
  Agent.SetSessionsSpeedButton(sessions);
  Agent.SetbSetCommunityEnabled(true);
  // Runs while the address is being changed. Text that equals the address in use is ignored, so
  // setting the box from the profile disturbs nothing; a different address ends a working run,
  // since its answers would belong to the previous agent, and puts the window back to idle.
  Agent.OnAddressChanging = [this](const void *) {
    if (ComboBoxRSnmpAgent->currentText().toStdString() == ap.sFAgentAddress) return;
    if (run_->State() == MSS_WORKING) run_->Abort();
    run_->SetMultiSetState(MSS_IDLE);
    StatusBar1->SetPanelText(5, {});
    setWindowTitle(Caption());
  };
  // The address is kept in the profile as well as in the query, and both have to be set before the
  // connection is updated.
  Agent.OnAddressChanged = [this](const void *) {
    ap.sFAgentAddress = ComboBoxRSnmpAgent->currentText().toStdString();
    sq.sFRemoteAddress = ap.sFAgentAddress;
    (void)sq.SnmpUpdateConnection();
    setWindowTitle(Caption());
  };
  // Takes over a changed protocol profile. The list is rebuilt at the end because compatibility
  // depends on the protocol version: switching it can turn a usable operation into an incompatible
  // one, and the marks and counts change with it.
  Agent.OnAgentPropertiesChanged = [this](const void *sender) {
    // Copy() below replaces the whole profile, so the address is saved first. When Agent itself is
    // the sender, the address in use is put back; from another sender, Agent's address is taken.
    const std::string address = ap.sFAgentAddress;
    ap.Copy(Agent);
    ap.sFAgentAddress = sender == &Agent ? address : Agent.sFAgentAddress;
    sq.SetAgentProfileData(ap);
    run_->BindQueryEvents();
    (void)sq.SnmpUpdateConnection();
    StatusBar1->Security().SetAllAndUpdateEx(ap.dwFSnmpProtocolVersion, ap.dwFSnmpProtocolTransport,
                                             ap.dwFSecurityModel, ap.dwFSecurityLevel, StatusBar1);
    RefreshOperationsList();
  };
  run_->OnRefreshRow = [this](int i) {
    RefreshOperationRow(i);
    // A run changes the rows' states one after the other: the counts follow
    // once the events at hand are served (one count for a run's many rows).
    if (countsPending_) return;
    countsPending_ = true;
    // A zero timer fires when control returns to the event loop. With the window as its context
    // object, the call is dropped if the window is destroyed before that.
    QTimer::singleShot(0, this, [this] {
      countsPending_ = false;
      ShowStatusCounts();
    });
  };
  run_->OnRebuildList = [this] { RefreshOperationsList(); };
  run_->OnStateChanged = [this](TMultiSetState s) { StateChanged(s); };
  run_->OnStatusMessage = [this](const std::string &s) {
    StatusBar1->SetPanelText(5, QString::fromStdString(s));
  };
  run_->OnErrorBox = [this](const std::string &s) { ShowError(QString::fromStdString(s)); };
  // The position counts from zero: position 0 of 5 operations is shown as 1/5.
  run_->OnProgress = [this](int position, int count) {
    StatusBar1->SetPanelText(1, QString("%1/%2").arg(position + 1).arg(count));
  };
  // Between traps the window takes what is pending (a repaint, an Abort).
  run_->OnProcessMessages = [] { QCoreApplication::processEvents(); };
  connect(refresh, &QToolButton::clicked, this, [this] {
    // The agent asked is the one the box shows, typed but not yet confirmed
    // with Enter too (a click on the button leaves the focus in the box).
    const std::string shown = ComboBoxRSnmpAgent->currentText().toStdString();
    if (shown != ap.sFAgentAddress) {
      // The address is written to the profile, to Agent and to the query. Leaving Agent out would
      // bring the previous address back at the next profile change that takes Agent's address.
      ap.sFAgentAddress = shown;
      Agent.sFAgentAddress = shown;
      sq.sFRemoteAddress = shown;
      (void)sq.SnmpUpdateConnection();
      setWindowTitle(Caption());
    }
    run_->StartRun();
  });
  connect(abort, &QToolButton::clicked, this, [this] { run_->Abort(); });
  connect(clear, &QToolButton::clicked, this, [this] {
    run_->ClearResults();
    RefreshOperationsList();
  });
  connect(load, &QToolButton::clicked, this, [this] {
    const QString name =
        QFileDialog::getOpenFileName(this, "Load Bindings From File", {},
                                     "Multiple Operations File XML (*.mofx);;Agent Snapshot File XML "
                                     "(*.asfx);;Dinvale File XML (*.dvfx);;All Files (*)");
    if (name.isEmpty()) return;
    TLoadMode mode = TLoadMode::Overwrite;
    // The question is asked only when there is something to lose; an empty list is filled straight
    // away. Cancelling it leaves the list as it is.
    if (!SetsList.empty() && !AskLoadMode(&mode)) return;
    (void)LoadFile(name, mode);
  });
  connect(save, &QToolButton::clicked, this, [this] {
    if (SetsList.empty()) {
      QMessageBox::information(this, "Multiple Operations", "No bindings to save.");
      return;
    }
    (void)SaveWithDialog();
  });
  OpenOnDoubleClick(PanelTrapData, [trap] {
    if (trap->isEnabled()) trap->click();
  });
  // The dialog works on its own fields, and the operation is written only when it is accepted, so
  // Cancel changes nothing. A trap field added to the dialog must be copied in both directions
  // here.
  connect(trap, &QToolButton::clicked, this, [this] {
    const int index = SelectedIndex();
    if (index < 0) return;
    TSnmpMultiSetDescriptor &op = *SetsList[static_cast<size_t>(index)];
    TSnmpTrapProtocolPreferencesDlg dialog(this);
    dialog.nGenericTrap = op.nFSnmpV1TrapGenericTrap;
    dialog.nSpecificTrap = op.nFSnmpV1TrapSpecificTrap;
    dialog.sAgentAddress = op.sFSnmpV1TrapAgentAddress;
    dialog.sEnterpriseOid = op.sFSnmpV1TrapEnterpriseOid;
    dialog.dwTimeStamp = op.dwFSnmpV1TrapTimeStamp;
    dialog.bAutoTimeStamp = op.bFSnmpV1TrapAutoTimeStamp;
    if (dialog.exec() == QDialog::Accepted) {
      op.nFSnmpV1TrapGenericTrap = dialog.nGenericTrap;
      op.nFSnmpV1TrapSpecificTrap = dialog.nSpecificTrap;
      op.sFSnmpV1TrapAgentAddress = dialog.sAgentAddress;
      op.sFSnmpV1TrapEnterpriseOid = dialog.sEnterpriseOid;
      op.dwFSnmpV1TrapTimeStamp = dialog.dwTimeStamp;
      op.bFSnmpV1TrapAutoTimeStamp = dialog.bAutoTimeStamp;
      SetModified(true);  // the trap fields are saved with the operation
    }
    ShowOperationBindings(index);
  });
  connect(SpeedButtonNextError, &QToolButton::clicked, this, [this] { NextError(true); });
  connect(SpeedButtonPrevError, &QToolButton::clicked, this, [this] { NextError(false); });
  // Copies the widget's selection into the operations' FSelected flags, on which the list commands
  // such as Delete and Enable work. Row i of the list stands for SetsList[i]; while the list is
  // being rebuilt the two do not match, and filling_ keeps this handler out.
  connect(ListViewSets, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (filling_) return;
    for (int i = 0; i < ListViewSets->topLevelItemCount(); ++i)
      SetsList[static_cast<size_t>(i)]->FSelected = ListViewSets->topLevelItem(i)->isSelected();
    ShowOperationBindings(SelectedIndex());
    UpdateErrorButtons();
  });
  BuildOperationsMenu();
  BuildBindingsMenu();
  // A click in the Operation column opens the combo box editor over the cell. The view's own text
  // editing is meant for the name in column 0.
  connect(ListViewSets, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int column) {
    if (column == 2) EditOperationCell(ListViewSets->indexOfTopLevelItem(item));
  });
  // Filling the lists changes every item: the handlers return before looking
  // an item up (a search through all rows for each one).
  connect(ListViewSets, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
    if (filling_) return;
    const int i = ListViewSets->indexOfTopLevelItem(item);
    if (i < 0) return;
    TSnmpMultiSetDescriptor &op = *SetsList[static_cast<size_t>(i)];
    // The signal does not tell a rename from a click on the check box, so both are found by
    // comparing the row with the operation. A plain rename ends at the check state comparison
    // below.
    if (column == 0 && op.sName != item->text(0).toStdString()) {
      op.sName = item->text(0).toStdString();
      SetModified(true);
    }
    const bool checked = item->checkState(0) == Qt::Checked;
    if (checked == op.FChecked) return;
    op.FChecked = checked;
    SetModified(true);  // the enabled flags are saved with the list
    ShowEnabledCounts();
  });
  connect(ListViewBindings, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) {
    if (filling_) return;
    const int index = SelectedIndex();
    if (index < 0) return;
    const int row = ListViewBindings->indexOfTopLevelItem(item);
    if (run_->State() == MSS_WORKING) {
      // A request is on its way with the bindings it was sent with, and its
      // answer is judged against them: they stay as they are until it is in.
      bool checked = false;
      // Reads the stored flag back and shows it again, which undoes the click. filling_ is set
      // around it because setCheckState raises this same signal and would enter the handler a
      // second time.
      SetsList[static_cast<size_t>(index)]->GetCheckedBinding(row, checked);
      filling_ = true;
      item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
      filling_ = false;
      return;
    }
    SetsList[static_cast<size_t>(index)]->SetCheckedBinding(row, item->checkState(0) == Qt::Checked);
    SetModified(true);
    // The row's refresh fills the request list again, which frees the item
    // whose check box the list is still handling: it runs once that is done.
    QMetaObject::invokeMethod(
        this,
        [this, index] {
          // Between the click and this call another operation can have been selected. The request
          // list then shows that one, and refreshing the earlier index would be pointless.
          if (index != SelectedIndex()) return;
          RefreshOperationRow(index);
          ShowStatusCounts();
        },
        Qt::QueuedConnection);
  });
}

// The child widgets are deleted by the base class, after this body and after the members are gone.
// The editor therefore stops reporting to the window here, and the run and the query let go of
// callbacks that capture the window.
TFormSnmpMultiSet::~TFormSnmpMultiSet() {
  if (editor_) editor_->removeEventFilter(this);
  editor_ = nullptr;
  run_->OnRefreshRow = nullptr;
  run_->OnRebuildList = nullptr;
  run_->OnStateChanged = nullptr;
  run_->OnStatusMessage = nullptr;
  run_->OnProgress = nullptr;
  run_->OnProcessMessages = nullptr;
  sq.NilAllOnEventHandlers();
}

// Only stores the OID. It is used once, in the first showEvent, so it has to be set before the
// window is shown.
void TFormSnmpMultiSet::SetMibNode(const std::string &MibNode) {
  FDottedOid = MibNode;
}

// The first show does the setup that needs the final profile: whatever ap holds at that moment
// goes to the address box, to Agent and to the query. Later shows, such as after minimising, skip
// this block, so the operations and the connection survive them.
void TFormSnmpMultiSet::showEvent(QShowEvent *event) {
  if (!shown_) {
    shown_ = true;
    ReadSettings();
    ComboBoxRSnmpAgent->setEditText(QString::fromStdString(ap.sFAgentAddress));
    Agent.Copy(ap);
    Agent.sFAgentAddress = ap.sFAgentAddress;
    sq.SetAgentProfileData(ap);
    sq.nFSnmpOperation = kPduGet;
    run_->BindQueryEvents();
    // The hook is attached before the connection is opened, so that the traffic of this query is
    // traced from the beginning if the preference asks for it.
    sq.MonitorHook = TracedMonitorHook(kTracePreference);
    (void)sq.SnmpInitConnection();
    StatusBar1->Security().SetAllAndUpdateEx(ap.dwFSnmpProtocolVersion, ap.dwFSnmpProtocolTransport,
                                             ap.dwFSecurityModel, ap.dwFSecurityLevel, StatusBar1);
    run_->SetMultiSetState(MSS_IDLE);
    // An OID that leads to no known node is passed over, and the window opens with the list as it
    // stands.
    if (!FDottedOid.empty())
      if (hVltNode node = FindMibNodeForOidText(FDottedOid)) SetStartupParametersHvltNode(node, SetsList);
    RefreshOperationsList();
  }
  QWidget::showEvent(event);
}

bool TFormSnmpMultiSet::SaveWithDialog() {
  // A name typed without an extension gets ".mofx", so that Load lists it.
  TFileDialogComponent dialog;
  dialog.Title = QStringLiteral("Save Bindings To File");
  dialog.Filter = QStringLiteral("Multiple Operations File XML (*.mofx)|*.mofx|All Files (*.*)|*.*");
  dialog.DefaultExt = QStringLiteral("mofx");
  dialog.FileName = QString::fromStdString(sFileName);
  dialog.Options = kx::qt::OFN_OVERWRITEPROMPT | kx::qt::OFN_PATHMUSTEXIST;
  // The order matters: nothing is written after Cancel or with an empty name. True means that the
  // file was written, and callers rely on that before they discard or close anything.
  return ExecuteSaveDialog(dialog, this) && !dialog.FileName.isEmpty() && SaveFile(dialog.FileName);
}

void TFormSnmpMultiSet::closeEvent(QCloseEvent *event) {
  // Changed operations are asked about whether or not they were ever saved:
  // a list that has no file yet is saved through the file dialog.
  if (bModified && !SetsList.empty()) {
    const int answer = AskSave("SNMP Multiple Operations has changed. Save?");
    const auto save = [this] {
      return sFileName.empty() ? SaveWithDialog() : SaveFile(QString::fromStdString(sFileName));
    };
    // Yes followed by a cancelled file dialog or a failed write counts like Cancel: the window
    // stays open and the operations are kept. Answering No goes on to close.
    if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !save())) {
      event->ignore();
      return;
    }
  }
  // Set only when the close really goes ahead. LoadFile's progress callback reads it to stop a
  // snapshot import, so setting it before the question would end an import the user decided to
  // keep.
  closing_ = true;
  if (run_->State() == MSS_WORKING) run_->Abort();
  QWidget::closeEvent(event);
}

void TFormSnmpMultiSet::hideEvent(QHideEvent *event) {
  // Hiding the window ends its run; minimising it does not.
  if (!event->spontaneous() && run_->State() == MSS_WORKING) run_->Abort();
  // Before the first show the columns and panes have their construction sizes; writing those would
  // replace what the user had stored.
  if (shown_) WriteSettings();
  QWidget::hideEvent(event);
}

namespace {

// The window placement is kept under the first key, the column and pane sizes under the second.
// The names here and in the tables below are those of stored values, so a renamed one is no longer
// found and its default applies.
constexpr char kMultiSetLayout[] = "Layouts\\MultiOperations";
constexpr char kMultiSetPreferences[] = "Preferences\\MultiOperations";

// Ties a stored value's name to a column. ReadSettings and WriteSettings walk the same tables, so
// a column added to a table is both saved and restored; the default width matters for reading
// only.
struct TColumnSetting {
  const char *name;
  int column;
  int defaultWidth;
};
constexpr TColumnSetting kOperationColumns[] = {
    {"OName width", 0, 100}, {"OStatus width", 1, 50}, {"OOperation width", 2, 60}};
constexpr TColumnSetting kRequestColumns[] = {{"Name width", 0, 170}, {"Syntax width", 1, 80}};
constexpr TColumnSetting kResponseColumns[] = {{"Name width responses", 0, 170},
                                               {"Syntax width responses", 1, 80}};

}  // namespace

// The order counts: the window gets its place and size first and is moved onto a visible screen,
// and the pane sizes come last because they are worked out from the space the splitters then have.
void TFormSnmpMultiSet::ReadSettings() {
  const auto ini = TRegistryIniFile::VantageSettings();
  ReadFormPlacement(*this, ini, kMultiSetLayout, QRect(QPoint(20, 20), size()), QSize(200, 150));
  kx::qt::MoveOntoVisibleScreen(this);
  auto columns = [&](QTreeWidget *list, const auto &table) {
    // A stored width below 10 is raised to 10, so a column that was dragged shut can still be seen
    // and widened.
    for (const TColumnSetting &c : table)
      list->setColumnWidth(c.column, std::max(10, ini.ReadInteger(kMultiSetPreferences, c.name, c.defaultWidth)));
  };
  columns(ListViewSets, kOperationColumns);
  columns(ListViewBindings, kRequestColumns);
  columns(ListViewBindingsResponses, kResponseColumns);
  // The panes share what their splitter holds (less than the window, by
  // its margins and handle): sizes that add up to more are scaled down, and
  // the stored size would shrink at every opening. A stored size larger
  // than that takes half of it.
  const auto room = [](const QSplitter *splitter, int fallback) {
    int total = 0;
    for (const int size : splitter->sizes()) total += size;
    return total > 0 ? total : fallback;
  };
  const int across = room(split_, width());
  int operations = ini.ReadInteger(kMultiSetPreferences, "PanelOperationsWidth", 250);
  // With 820 pixels to share, a stored 250 gives panes of 250 and 570. A stored 900 does not fit
  // and becomes 410, which leaves 410 for the other pane.
  if (operations <= 0 || operations >= across) operations = across / 2;
  split_->setSizes({operations, std::max(1, across - operations)});
  const int down = room(right_, height());
  int requests = ini.ReadInteger(kMultiSetPreferences, "PanelIBindingsHeight", 180);
  if (requests <= 0 || requests >= down) requests = down / 2;
  // The same rule downwards: of 400 pixels a stored 180 leaves 220 for the responses. The lower
  // bound of 1 keeps the second pane from being set to zero, which would collapse it.
  right_->setSizes({requests, std::max(1, down - requests)});
}

// Called from hideEvent, while the lists and splitters still exist with their sizes.
void TFormSnmpMultiSet::WriteSettings() const {
  const auto ini = TRegistryIniFile::VantageSettings();
  WriteFormPlacement(*this, ini, kMultiSetLayout);
  auto columns = [&](const QTreeWidget *list, const auto &table) {
    for (const TColumnSetting &c : table) ini.WriteInteger(kMultiSetPreferences, c.name, list->columnWidth(c.column));
  };
  columns(ListViewSets, kOperationColumns);
  columns(ListViewBindings, kRequestColumns);
  columns(ListViewBindingsResponses, kResponseColumns);
  ini.WriteInteger(kMultiSetPreferences, "Value width", ListViewBindings->columnWidth(2));
  ini.WriteInteger(kMultiSetPreferences, "Value width responses", ListViewBindingsResponses->columnWidth(2));
  // value(0) gives 0 if the splitter has no pane sizes, and ReadSettings turns a stored 0 into
  // half of the space.
  ini.WriteInteger(kMultiSetPreferences, "PanelOperationsWidth", split_->sizes().value(0));
  ini.WriteInteger(kMultiSetPreferences, "PanelIBindingsHeight", right_->sizes().value(0));
}

// Puts the title together from the current state. For an agent HOST, a first request sysDescr.0,
// the file jobs.mofx and unsaved changes it reads "Multiple Operations - HOST:sysDescr.0 -
// jobs.mofx *". The request name comes from the list widget, so the title has to be set after that
// list was filled.
QString TFormSnmpMultiSet::Caption() const {
  std::string caption = "Multiple Operations - " + ap.sFAgentAddress;
  if (ListViewBindings->topLevelItemCount() > 0)
    caption += ":" + ListViewBindings->topLevelItem(0)->text(0).toStdString();
  if (!sFileName.empty()) caption += " - " + sFileName;
  if (bModified) caption += " *";
  return QString::fromStdString(caption);
}

// The flag and the asterisk in the title change together here; assigning bModified directly would
// leave the title behind.
void TFormSnmpMultiSet::SetModified(bool modified) {
  bModified = modified;
  setWindowTitle(Caption());
}

// Gives -1 when nothing is selected and also when several operations are. Commands that work on
// one operation therefore do nothing on a multiple selection, while those using FSelected still
// apply to all selected rows.
int TFormSnmpMultiSet::SelectedIndex() const {
  const auto selected = ListViewSets->selectedItems();
  return selected.size() == 1 ? ListViewSets->indexOfTopLevelItem(selected.front()) : -1;
}

// Makes one row the whole selection. An index outside the list, such as the -1 left after the last
// operation was deleted, finds no item and just clears the selection. The selection handler then
// updates FSelected and the binding lists.
void TFormSnmpMultiSet::SelectIndex(int index) {
  ListViewSets->clearSelection();
  if (QTreeWidgetItem *item = ListViewSets->topLevelItem(index)) {
    item->setSelected(true);
    ListViewSets->setCurrentItem(item);
    ListViewSets->scrollToItem(item);
  }
}

// Rebuilds the rows from SetsList and is needed after each change to its length or order, since
// the handlers use the row number as the index into it. The cell editor goes first, because the
// row it lies over is about to disappear.
void TFormSnmpMultiSet::RefreshOperationsList() {
  ReleaseEditor();
  // Clearing the list also clears its selection. With the handler shut out, the FSelected flags
  // survive and restore the selection row by row below.
  filling_ = true;
  ListViewSets->clear();
  for (size_t i = 0; i < SetsList.size(); ++i) {
    const TSnmpMultiSetDescriptor &op = *SetsList[i];
    auto *item = new QTreeWidgetItem(ListViewSets, {QString::fromStdString(op.sName), {}, {}});
    item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, op.FChecked ? Qt::Checked : Qt::Unchecked);
    item->setSelected(op.FSelected);
  }
  filling_ = false;
  // The rows are filled in only after the whole list exists, so SelectedIndex() already sees the
  // complete selection when a row decides whether to show its bindings.
  for (size_t i = 0; i < SetsList.size(); ++i) RefreshOperationRow(static_cast<int>(i));
  ShowStatusCounts();
  ShowOperationBindings(SelectedIndex());
  UpdateErrorButtons();
  // Comes after ShowOperationBindings, because the caption quotes the first row of the request
  // list.
  setWindowTitle(Caption());
  StatusBar1->update();
}

namespace {

// The layout of a counts panel: a picture, a small gap and the figure, a
// wider space before the next picture, a margin at both ends.
constexpr int kCountPicture = 16;
// Measuring in CountWidth and SetCountsPanel and drawing in DrawCountsPanel use the same
// constants, so a changed value moves both alike.
constexpr int kCountGap = 3;
constexpr int kCountSpacing = 8;
constexpr int kCountMargin = 4;

// What stands for a status mark where its picture cannot be drawn (the
// mark list did not load), so that the figure still says what it counts.
QString CountWord(int mark) {
  switch (mark) {
    case kOperationMarkSuccess:
      return "OK:";
    case kOperationMarkError:
      return "Failed:";
    case kOperationMarkNoBindings:
      return "No bindings:";
    default:
      return "Incompatible:";
  }
}

}  // namespace

// The width of one picture or word with its figure. Panel 3 draws check boxes through the style
// and so always has a picture; panel 4 needs the mark list and is measured with the word when the
// mark is not in it. DrawCountsPanel has to make the same choice.
int TFormSnmpMultiSet::CountWidth(int panel, const TOperationCount &count) const {
  const QFontMetrics metrics = StatusBar1->fontMetrics();
  const bool picture = panel == 3 || count.picture < Pictures().marks.Count();
  const int lead = picture ? kCountPicture : metrics.horizontalAdvance(CountWord(count.picture));
  return lead + kCountGap + metrics.horizontalAdvance(QString::number(count.count));
}

// A counts panel is as wide as its pictures and figures, so that every
// figure stays readable.
void TFormSnmpMultiSet::SetCountsPanel(int panel, std::vector<TOperationCount> counts) {
  // Slot 0 keeps the counts of panel 3 and slot 1 those of panel 4. They are stored because the
  // panel is painted later, whenever the status bar asks for it.
  std::vector<TOperationCount> &kept = counts_[static_cast<size_t>(panel == 4 ? 1 : 0)];
  kept = std::move(counts);
  // With figures 12 and 3 and digits 6 pixels wide, panel 3 comes to 10 for margins and frame, 16
  // + 3 + 12 = 31 for the first count and 8 + 16 + 3 + 6 = 33 for the second, 74 in all.
  int width = 2 * kCountMargin + 2;  // the margins and the panel's frame
  for (size_t i = 0; i < kept.size(); ++i) width += (i > 0 ? kCountSpacing : 0) + CountWidth(panel, kept[i]);
  // The panel's text says the same in words, for what reads the panel
  // rather than looking at it.
  QStringList words;
  for (const TOperationCount &c : kept)
    words << (panel == 3 ? QString(c.picture == Qt::Checked ? "Enabled:" : "Disabled:")
                         : CountWord(c.picture)) +
                 " " + QString::number(c.count);
  StatusBar1->SetPanelText(panel, words.join("  "));
  StatusBar1->SetPanelWidth(panel, width);
  StatusBar1->update();
}

// Paints the counts that were stored last and does no counting itself, so a repaint costs little
// and cannot change anything. It walks from left to right with x as the pen position.
void TFormSnmpMultiSet::DrawCountsPanel(int panel, QPainter &painter, const QRect &rect) const {
  const OperationPictures &pictures = Pictures();
  const QFontMetrics metrics = StatusBar1->fontMetrics();
  QStyle *style = ListViewSets->style();
  // Centres the picture in the panel's height: in a panel 20 pixels high it starts 2 pixels below
  // the top.
  const int top = rect.top() + (rect.height() - kCountPicture) / 2;
  painter.setPen(StatusBar1->palette().color(QPalette::WindowText));
  int x = rect.left() + kCountMargin;
  for (const TOperationCount &count : StatusCounts(panel)) {
    const int start = x;
    if (panel == 3) {
      // The check box the operation rows show, in the list's style.
      QStyleOptionViewItem option;
      option.initFrom(ListViewSets);
      const int w =
          std::min(kCountPicture, style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, ListViewSets));
      const int h =
          std::min(kCountPicture, style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, ListViewSets));
      // The style's check box can be smaller than the 16 pixel slot and is centred in it; a larger
      // one is cut down to the slot. The figure after it therefore starts at the same place in any
      // style.
      option.rect = QRect(x + (kCountPicture - w) / 2, top + (kCountPicture - h) / 2, w, h);
      option.state |= count.picture == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
      style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &option, &painter, ListViewSets);
      x += kCountPicture;
    } else if (count.picture < pictures.marks.Count()) {
      pictures.marks.Draw(painter, count.picture, QPoint(x, top));
      x += kCountPicture;
    } else {
      const QString word = CountWord(count.picture);
      painter.drawText(QRect(x, rect.top(), metrics.horizontalAdvance(word) + 1, rect.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, word);
      x += metrics.horizontalAdvance(word);
    }
    x += kCountGap;
    const QString figure = QString::number(count.count);
    painter.drawText(QRect(x, rect.top(), metrics.horizontalAdvance(figure) + 1, rect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, figure);
    // The next count starts from the measured width and not from where the drawing ended, so the
    // painted row and the panel width worked out in SetCountsPanel stay in step.
    x = start + CountWidth(panel, count) + kCountSpacing;
  }
}

// The figures of panel 4 overlap and need not add up to the length of the list: an operation that
// succeeded and became incompatible after a version change counts under both. A timeout counts as
// failed, and a v1 trap is left out of the missing bindings because it may be sent without any.
void TFormSnmpMultiSet::ShowStatusCounts() {
  int enabled = 0, disabled = 0, ok = 0, failed = 0, noBindings = 0, incompatible = 0;
  for (const auto &op : SetsList) {
    (op->FChecked ? enabled : disabled)++;
    if (op->nSetStatus == SMSS_SET_FINISHED_SUCCESS) ++ok;
    if (op->nSetStatus == SMSS_SET_FINISHED_ERROR || op->nSetStatus == SMSS_SET_FINISHED_TIMEOUT) ++failed;
    if (!op->IsCompatibleOperation(ap.dwFSnmpProtocolVersion)) ++incompatible;
    if (op->nSetOperation != SMSO_OPERATION_V1TRAP && !op->AnyBindings()) ++noBindings;
  }
  SetCountsPanel(3, {{Qt::Checked, enabled}, {Qt::Unchecked, disabled}});
  SetCountsPanel(4, {{kOperationMarkSuccess, ok},
                     {kOperationMarkError, failed},
                     {kOperationMarkNoBindings, noBindings},
                     {kOperationMarkIncompatible, incompatible}});
}

// A check box in the operations list changes panel 3 alone, so the status marks are not counted
// again. Disabled is what remains: 3 enabled of 5 operations leaves 2.
void TFormSnmpMultiSet::ShowEnabledCounts() {
  int enabled = 0;
  for (const auto &op : SetsList) enabled += op->FChecked ? 1 : 0;
  SetCountsPanel(3, {{Qt::Checked, enabled}, {Qt::Unchecked, static_cast<int>(SetsList.size()) - enabled}});
}

// Brings one row up to date with its operation: kind, status text, mark and tooltip. The run calls
// it through OnRefreshRow for each state change, so it leaves the other rows and the counts alone.
void TFormSnmpMultiSet::RefreshOperationRow(int index) {
  QTreeWidgetItem *item = ListViewSets->topLevelItem(index);
  // An index without a row or without an operation is ignored, which covers a refresh that arrives
  // while the list and SetsList differ in length.
  if (!item || index >= static_cast<int>(SetsList.size())) return;
  const TSnmpMultiSetDescriptor &op = *SetsList[static_cast<size_t>(index)];
  // The earlier value is restored at the end instead of setting false, so that a call made during
  // a larger filling does not let the change handlers in too early.
  const bool was = filling_;
  filling_ = true;
  item->setText(2,
                QString::fromStdString(op.nSetOperation == SMSO_OPERATION_TIMER ? TimerWaitText(op.nMsTimeout)
                                                                                : op.GetOperation()));
  QString status;
  QColor colour = palette().color(QPalette::Text);
  switch (op.nSetStatus) {
    case SMSS_SET_FINISHED_SUCCESS:
      status = "OK";
      colour = QColor(0, 128, 0);
      break;
    case SMSS_SET_FINISHED_ERROR:
      status = QString::fromStdString(op.sError);
      colour = Qt::red;
      break;
    case SMSS_SET_FINISHED_TIMEOUT:
      status = "Timeout";
      colour = Qt::red;
      break;
    case SMSS_SET_PENDING:
      status = "...";
      break;
    default:
      break;
  }
  // These two checks come after the status and override it: an operation that cannot be sent says
  // so even if it still holds an earlier result. Of the two, incompatibility wins.
  if (!op.IsCompatibleOperation(ap.dwFSnmpProtocolVersion)) {
    status = "Operation not compatible.";
    colour = QColor(160, 100, 0);
  } else if (op.nSetOperation != SMSO_OPERATION_V1TRAP && !op.AnyBindings()) {
    status = "No variable bindings.";
    colour = QColor(160, 100, 0);
  }
  // The kind's picture beside the check box, the status mark in the Status
  // cell (a running operation shows the next frame of the pending animation).
  const OperationPictures &pictures = Pictures();
  item->setIcon(0, pictures.actions.Icon(OperationKindImage(op.nSetOperation)));
  int mark = -1;
  // The mark follows the same order of precedence as the text and colour above, so a new status or
  // check has to be added in both places.
  switch (op.nSetStatus) {
    case SMSS_SET_FINISHED_SUCCESS:
      mark = kOperationMarkSuccess;
      break;
    case SMSS_SET_FINISHED_ERROR:
    case SMSS_SET_FINISHED_TIMEOUT:
      mark = kOperationMarkError;
      break;
    default:
      break;
  }
  if (!op.IsCompatibleOperation(ap.dwFSnmpProtocolVersion))
    mark = kOperationMarkIncompatible;
  else if (op.nSetOperation != SMSO_OPERATION_V1TRAP && !op.AnyBindings())
    mark = kOperationMarkNoBindings;
  if (mark >= 0) {
    item->setIcon(1, pictures.marks.Icon(mark));
  } else if (op.nSetStatus == SMSS_SET_PENDING && pictures.pending.Count() > 0) {
    // One frame counter serves the whole window and moves on with each refresh of a pending row;
    // with 4 frames it goes from 3 back to 0. The Count() test above also keeps this from dividing
    // by zero.
    pendingFrame_ = (pendingFrame_ + 1) % pictures.pending.Count();
    item->setIcon(1, pictures.pending.Icon(pendingFrame_));
  } else {
    item->setIcon(1, QIcon());
  }
  item->setText(1, status);
  item->setForeground(1, colour);
  // Built last because it reads the operation text back from column 2, which is set at the top of
  // this method.
  item->setToolTip(0, "Name: " + item->text(0) + "\r\nStatus: " + status + "\r\nOperation: " + item->text(2));
  filling_ = was;
  // The selected operation's bindings are shown again too, which is how responses and error marks
  // appear while a run goes on.
  if (index == SelectedIndex()) ShowOperationBindings(index);
}

// Shows the bindings and trap fields of one operation. Everything is emptied and hidden first, so
// an index of -1, for no selection or several, leaves both lists blank and the trap button
// disabled.
void TFormSnmpMultiSet::ShowOperationBindings(int index) {
  const bool was = filling_;
  filling_ = true;
  ListViewBindings->clear();
  ListViewBindingsResponses->clear();
  PanelTrapData->setVisible(false);
  SpeedButtonTrapParameters->setEnabled(false);
  if (index >= 0 && index < static_cast<int>(SetsList.size())) {
    const TSnmpMultiSetDescriptor &op = *SetsList[static_cast<size_t>(index)];
    if (op.nSetOperation == SMSO_OPERATION_V1TRAP) {
      // Numbers 0 to 5 are generic: 3 shows "Type (Generic):" with linkUp. With any other number,
      // such as 6, the caption becomes "Type (Specific):" and the specific trap number is shown.
      const int g = op.nFSnmpV1TrapGenericTrap;
      trapTypeLabel_->setText(g >= 0 && g <= 5 ? "Type (Generic):" : "Type (Specific):");
      trapLabels_[0]->setText(g >= 0 && g <= 5 ? QString(kSetGenericNames[g])
                                               : QString::number(op.nFSnmpV1TrapSpecificTrap));
      trapLabels_[1]->setText(QString::fromStdString(op.sFSnmpV1TrapAgentAddress));
      trapLabels_[2]->setText(QString::fromStdString(op.sFSnmpV1TrapEnterpriseOid));
      trapLabels_[3]->setText(op.bFSnmpV1TrapAutoTimeStamp ? QString("Automatic")
                                                           : QString::number(op.dwFSnmpV1TrapTimeStamp));
      PanelTrapData->setVisible(true);
      SpeedButtonTrapParameters->setEnabled(run_->State() != MSS_WORKING);
    }
    FillBindings(ListViewBindings, op.ListVbs, true, op);
    FillBindings(ListViewBindingsResponses, op.ListVbsResponses, false, op);
    // An operation without an error has an empty text here, which removes the message of the one
    // shown before.
    StatusBar1->SetPanelText(5, QString::fromStdString(op.sError));
  }
  filling_ = was;
}

// The menu is built once and its actions are enabled afresh before each popup.
// UpdateOperationsMenu recognises them by their captions, so a caption changed here must be
// changed there as well.
void TFormSnmpMultiSet::BuildOperationsMenu() {
  PopupMenuSets = new QMenu(this);
  ListViewSets->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ListViewSets, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    UpdateOperationsMenu();
    PopupMenuSets->popup(ListViewSets->viewport()->mapToGlobal(at));
  });
  PopupMenuSets->addAction("Copy", this, [this] { CopyListViewToClipboard(ListViewSets, false); });
  PopupMenuSets->addAction("New Operation", this, [this] {
    (void)InsertNewOperation(SetsList, false);
    ListCommand(true);
  });
  QMenu *kinds = PopupMenuSets->addMenu("Set Operation");
  // Timers are missing from the kinds offered; they are made with New Timer. Each action keeps its
  // own copy of kind, since the loop variable is gone when it is chosen.
  for (const TSnmpMultiSetOperation kind :
       {SMSO_OPERATION_GET, SMSO_OPERATION_GETNEXT, SMSO_OPERATION_GETBULK, SMSO_OPERATION_SET,
        SMSO_OPERATION_V1TRAP, SMSO_OPERATION_TRAP, SMSO_OPERATION_INFORM})
    kinds->addAction(QString::fromStdString(OperationDisplayName(kind)), this,
                     [this, kind] { ListCommand(SetKindOfSelected(SetsList, kind)); });
  PopupMenuSets->addAction("Rename", this, [this] {
    const auto selected = ListViewSets->selectedItems();
    if (!selected.empty()) ListViewSets->editItem(selected.front(), 0);
  });
  PopupMenuSets->addAction("New Timer", this, [this] {
    (void)InsertNewOperation(SetsList, true);
    ListCommand(true);
  });
  // The row that moved into the first gap is selected afterwards. Deleting rows 2 and 4 of five
  // leaves three, and min(2, 2) selects the former row 3. A negative result means that nothing was
  // deleted, and the list is not marked as changed.
  PopupMenuSets->addAction("Delete", this, [this] {
    const int lowest = DeleteSelected(SetsList);
    ListCommand(lowest >= 0);
    if (lowest >= 0) SelectIndex(std::min(lowest, static_cast<int>(SetsList.size()) - 1));
  });
  PopupMenuSets->addAction("Delete All", this, [this] {
    SetsList.clear();
    ListCommand(true);
  });
  for (const bool up : {true, false})
    PopupMenuSets->addAction(up ? "Move Up" : "Move Down", this, [this, up] {
      // The index is read before the list is rebuilt, and the selection then follows the moved
      // operation. With several selected it is -1, and a refused move leaves the list untouched.
      const int index = SelectedIndex();
      if (!MoveOperation(SetsList, index, up)) return;
      ListCommand(true);
      SelectIndex(up ? index - 1 : index + 1);
    });
  for (const bool enable : {true, false})
    PopupMenuSets->addAction(enable ? "Enable" : "Disable", this,
                             [this, enable] { ListCommand(EnableSelected(SetsList, enable)); });
  QAction *all = PopupMenuSets->addAction("Select All", this, [this] { ListViewSets->selectAll(); });
  all->setShortcut(QKeySequence("Ctrl+A"));
}

void TFormSnmpMultiSet::BuildBindingsMenu() {
  PopupMenuBindings = new QMenu(this);
  ListViewBindings->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ListViewBindings, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    // No menu opens during a run, without a single selected operation, or for a timer, whose row
    // has no bindings to edit.
    const int index = SelectedIndex();
    if (run_->State() == MSS_WORKING || index < 0 ||
        SetsList[static_cast<size_t>(index)]->nSetOperation == SMSO_OPERATION_TIMER)
      return;
    // A click below the last row finds no item and gives row -1; New stays available then, while
    // Edit, Delete and the moves are disabled.
    UpdateBindingsMenu(ListViewBindings->indexOfTopLevelItem(ListViewBindings->itemAt(at)));
    PopupMenuBindings->popup(ListViewBindings->viewport()->mapToGlobal(at));
  });
  connect(ListViewBindings, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
    // The edit command works on menuRow_, so a double click has to set it just as opening the menu
    // does.
    menuRow_ = ListViewBindings->indexOfTopLevelItem(item);
    if (run_->State() != MSS_WORKING) NewOrEditBinding(true);
  });
  PopupMenuBindings->addAction("Copy", this, [this] { CopyListViewToClipboard(ListViewBindings, false); });
  PopupMenuBindings->addAction("New", this, [this] { NewOrEditBinding(false); });
  PopupMenuBindings->addAction("Edit", this, [this] { NewOrEditBinding(true); });
  PopupMenuBindings->addAction("Delete", this, [this] {
    // The row is copied when the command is chosen and checked against the operation itself,
    // because -1 is a valid state of menuRow_.
    BindingCommand([row = menuRow_](TSnmpMultiSetDescriptor &op) {
      if (row >= 0 && row < static_cast<int>(op.ListVbs.size())) op.ListVbs.erase(op.ListVbs.begin() + row);
    });
  });
  PopupMenuBindings->addAction("Delete All", this, [this] {
    BindingCommand([](TSnmpMultiSetDescriptor &op) { op.DeleteAllBindings(); });
  });
  for (const bool up : {true, false})
    PopupMenuBindings->addAction(up ? "Move Up" : "Move Down", this, [this, up] {
      const int row = menuRow_, other = up ? row - 1 : row + 1;
      // Two neighbouring bindings swap places, and the target row is passed as the one to
      // highlight: moving row 2 up swaps it with row 1 and leaves row 1 current. At either end the
      // range check makes the swap do nothing.
      BindingCommand(
          [row, other](TSnmpMultiSetDescriptor &op) {
            if (row >= 0 && other >= 0 && row < static_cast<int>(op.ListVbs.size()) &&
                other < static_cast<int>(op.ListVbs.size()))
              std::swap(op.ListVbs[static_cast<size_t>(row)], op.ListVbs[static_cast<size_t>(other)]);
          },
          other);
    });
  for (const bool enable : {true, false})
    PopupMenuBindings->addAction(enable ? "Enable All" : "Disable All", this, [this, enable] {
      BindingCommand([enable](TSnmpMultiSetDescriptor &op) {
        for (auto &b : op.ListVbs) b->FChecked = enable;
      });
    });
  // Kept in a member because its caption changes with the row clicked and carries the node name to
  // the command.
  ActionBindingProperties =
      PopupMenuBindings->addAction("Properties", this, [this] { ActionBindingPropertiesExecute(); });
}

// The node a request row names: its name up to the first ".", looked up as
// a MIB node name.
QString TFormSnmpMultiSet::BindingNodeName(int row) const {
  const QTreeWidgetItem *item = ListViewBindings->topLevelItem(row);
  if (!item) return {};
  const std::string name = item->text(0).section('.', 0, 0).toStdString();
  const hVltNode node = name.empty() ? nullptr : FindMibNodeForName(name);
  return node ? QString::fromStdString(MibNodeName(node)) : QString();
}

void TFormSnmpMultiSet::ActionBindingPropertiesExecute() {
  const QString caption = ActionBindingProperties->text();
  // Takes the node name back out of the menu caption. In "Properties [ifDescr]" the brackets are
  // at 11 and 19, so 19 - 11 - 1 = 7 characters are read from position 12.
  const qsizetype open = caption.lastIndexOf('['), close = caption.lastIndexOf(']');
  const std::string name =
      open < 0 ? std::string("<none>") : caption.mid(open + 1, close - open - 1).toStdString();
  // The binding's OID, shortened until the database knows it.
  hVltNode node = nullptr;
  const int index = SelectedIndex();
  if (index >= 0 && menuRow_ >= 0) {
    const TSnmpMultiSetDescriptor &op = *SetsList[static_cast<size_t>(index)];
    if (menuRow_ < static_cast<int>(op.ListVbs.size()))
      node = FindNearestMibNode(op.ListVbs[static_cast<size_t>(menuRow_)]->FOid());
  }
  ShowMibNodeInfo(name, node, name);
}

// Remembers the row for the commands that follow and enables the actions for it. With three rows
// the last is 2, so row 2 cannot move down, row 0 cannot move up, and row -1 allows neither Edit
// nor Delete.
void TFormSnmpMultiSet::UpdateBindingsMenu(int row) {
  menuRow_ = row;
  const int last = ListViewBindings->topLevelItemCount() - 1;
  for (QAction *action : PopupMenuBindings->actions()) {
    const QString text = action->text();
    bool enabled = true;
    if (text == "Edit" || text == "Delete") enabled = row >= 0;
    if (text == "Move Up") enabled = row > 0;
    if (text == "Move Down") enabled = row >= 0 && row < last;
    action->setEnabled(enabled);
  }
  const QString node = BindingNodeName(row);
  // A row whose name leads to no MIB node gets the plain caption and a disabled action, so the
  // command normally finds a name between the brackets.
  ActionBindingProperties->setText(node.isEmpty() ? QString("Properties") : "Properties [" + node + "]");
  ActionBindingProperties->setEnabled(!node.isEmpty());
}

// The binding commands change the selected operation's request list, which
// is saved with it, and show it again.
void TFormSnmpMultiSet::BindingCommand(const std::function<void(TSnmpMultiSetDescriptor &op)> &change,
                                       int select) {
  const int index = SelectedIndex();
  if (index < 0) return;
  // The change runs at once on the selected operation and may add, remove or reorder its bindings,
  // so rows and item pointers from before it no longer hold. The list is filled again below.
  change(*SetsList[static_cast<size_t>(index)]);
  SetModified(true);
  RefreshOperationRow(index);
  ShowStatusCounts();
  ShowOperationBindings(index);
  // A row outside the list, such as one past an end after a refused move, finds no item and leaves
  // no row current.
  if (QTreeWidgetItem *item = ListViewBindings->topLevelItem(select)) ListViewBindings->setCurrentItem(item);
}

void TFormSnmpMultiSet::NewOrEditBinding(bool edit) {
  const int index = SelectedIndex();
  if (index < 0) return;
  // Copied before the dialog opens: it runs its own event loop, in which menuRow_ may take another
  // value.
  const int row = menuRow_;
  TSnmpMultiSetDescriptor &op = *SetsList[static_cast<size_t>(index)];
  if (edit && (row < 0 || row >= static_cast<int>(op.ListVbs.size()))) return;
  TPromptForOidMiniDialog dialog(this);
  dialog.SetAgentProfile(ap);
  dialog.hMonitorHook = TracedMonitorHook(kTracePreference);
  if (edit)
    dialog.SetOidValue(&op.ListVbs[static_cast<size_t>(row)]->FOid(),
                       &op.ListVbs[static_cast<size_t>(row)]->FValue());
  // If the selection is no longer the one the dialog was opened for, the answer is dropped, since
  // it would be applied to an operation that is not on screen.
  if (dialog.exec() != QDialog::Accepted || SelectedIndex() != index) return;
  smiOID *oid = nullptr;
  smiVALUE *value = nullptr;
  dialog.GetOidValue(&oid, &value);
  if (!oid || !value) return;
  // The size is tested again after the dialog. An edited binding is replaced as a whole and comes
  // out checked, even if it was unchecked before; a new one is added checked too.
  if (edit && row < static_cast<int>(op.ListVbs.size()))
    op.ListVbs[static_cast<size_t>(row)] = std::make_unique<TSnmpMultiSetVbDescriptor>(*oid, *value, true);
  else if (!edit)
    op.AddBinding(*oid, *value, true);
  SetModified(true);
  RefreshOperationRow(index);
  ShowStatusCounts();
  ShowOperationBindings(index);
}

void TFormSnmpMultiSet::UpdateOperationsMenu() {
  // During a run the whole menu is disabled, and the single rules can only restrict further. The
  // moves need exactly one selected operation: with three in the list, index 0 cannot go up and
  // index 2 cannot go down.
  const bool working = run_->State() == MSS_WORKING;
  const int selected = static_cast<int>(ListViewSets->selectedItems().size());
  const int index = SelectedIndex();
  const int last = static_cast<int>(SetsList.size()) - 1;
  for (QAction *action : PopupMenuSets->actions()) {
    const QString text = action->text();
    bool enabled = !working;
    if (text == "Delete") enabled = enabled && selected > 0;
    if (text == "Move Up") enabled = enabled && index > 0;
    if (text == "Move Down") enabled = enabled && index >= 0 && index < last;
    action->setEnabled(enabled);
  }
}

// The common end of the list commands, to be called after SetsList was changed so that rows and
// operations match again. With changed false the rows are redrawn without marking the list as
// modified.
void TFormSnmpMultiSet::ListCommand(bool changed) {
  ReleaseEditor();
  if (changed) SetModified(true);
  RefreshOperationsList();
}

// Opens the editor for one Operation cell: a timer gets an editable box with its wait in
// milliseconds, other kinds a fixed choice of operations. An editor left open elsewhere is closed
// first, so there is at most one.
void TFormSnmpMultiSet::EditOperationCell(int row) {
  ReleaseEditor();
  if (run_->State() == MSS_WORKING || row < 0 || row >= static_cast<int>(SetsList.size())) return;
  QTreeWidgetItem *item = ListViewSets->topLevelItem(row);
  const TSnmpMultiSetDescriptor &op = *SetsList[static_cast<size_t>(row)];
  const bool timer = op.nSetOperation == SMSO_OPERATION_TIMER;
  // Over the cell, not an index widget: the view would delete an index
  // widget at once, while its own signal or key event is still running.
  editor_ = new QComboBox(ListViewSets->viewport());
  editor_->setContextMenuPolicy(Qt::NoContextMenu);
  editor_->setEditable(timer);
  if (timer) editor_->setCompleter(nullptr);
  // An editable combo box otherwise adds the typed text to its items on Enter; here the text is
  // read by eventFilter and nothing is inserted.
  editor_->setInsertPolicy(QComboBox::NoInsert);
  for (const TOperationEditItem &e : OperationEditItems(op))
    editor_->addItem(QString::fromStdString(e.text), e.value);
  if (timer)
    editor_->setEditText(QString::number(op.nMsTimeout));
  else
    editor_->setCurrentIndex(editor_->findData(static_cast<int>(op.nSetOperation)));
  editorRow_ = row;
  // In an editable box the keys go to the line edit inside it, so that needs the filter as well as
  // the box.
  editor_->installEventFilter(this);
  if (timer) editor_->lineEdit()->installEventFilter(this);
  // activated comes from the user's choice only, not from the preset index above, so opening the
  // editor changes nothing.
  connect(editor_, &QComboBox::activated, this, [this](int chosen) {
    if (!editor_ || editorRow_ < 0 || chosen < 0) return;
    // The row and the chosen item are used up before ReleaseEditor, which resets editorRow_ to -1
    // and editor_ to null.
    const int editedRow = editorRow_;
    TSnmpMultiSetDescriptor &edited = *SetsList[static_cast<size_t>(editedRow)];
    ApplyOperationEditItem(edited,
                           {editor_->itemText(chosen).toStdString(), editor_->itemData(chosen).toInt()});
    ReleaseEditor();
    RefreshOperationRow(editedRow);
    ShowStatusCounts();  // a kind change can make the operation incompatible
    SetModified(true);
  });
  // The cell's position is in viewport coordinates, which fit because the viewport is the editor's
  // parent. The box is at least as high as it asks to be, so in a low row it covers part of the
  // next one.
  const QRect cell = ListViewSets->visualItemRect(item);
  editor_->setGeometry(ListViewSets->header()->sectionViewportPosition(2), cell.y(),
                       ListViewSets->columnWidth(2), std::max(cell.height(), editor_->sizeHint().height()));
  editor_->show();
  editor_->setFocus();
  if (isVisible()) editor_->showPopup();
}

// May be called at any time, also with no editor open. The members are cleared first, because
// hiding the popup can raise events that lead back here; deleteLater lets a signal or key event of
// the box finish before the box goes.
void TFormSnmpMultiSet::ReleaseEditor() {
  if (!editor_) return;
  QComboBox *editor = editor_;
  editor_ = nullptr;
  editorRow_ = -1;
  editor->removeEventFilter(this);
  if (editor->lineEdit()) editor->lineEdit()->removeEventFilter(this);
  editor->hidePopup();
  editor->hide();
  editor->deleteLater();
}

bool TFormSnmpMultiSet::eventFilter(QObject *watched, QEvent *event) {
  // Escape closes the editor and leaves the operation as it was; Enter applies the text. Both
  // return true so that the key goes no further, for example into the combo box itself.
  if (editor_ && event->type() == QEvent::KeyPress &&
      (watched == editor_ || watched == editor_->lineEdit())) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Escape) {
      ReleaseEditor();
      return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Saved because ReleaseEditor resets it and the row still has to be redrawn afterwards.
      const int row = editorRow_;
      std::string error;
      if (!ApplyOperationEditText(*SetsList[static_cast<size_t>(row)], editor_->currentText().toStdString(),
                                  &error))
        ShowError(QString::fromStdString(error));
      ReleaseEditor();
      RefreshOperationRow(row);
      SetModified(true);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

bool TFormSnmpMultiSet::DropMibNode(const std::string *oidText, const QString &nodeText) {
  // A run owns the operations: the request on its way is judged against the
  // bindings it was sent with.
  if (run_->State() == MSS_WORKING) return false;
  const int index = SelectedIndex();
  // Null when no operation or more than one is selected; the helper is told so by the null
  // pointer, and the list is then not marked as modified here.
  TSnmpMultiSetDescriptor *selected = index >= 0 ? SetsList[static_cast<size_t>(index)].get() : nullptr;
  // The null test stands first, so the OID is read only when there is one. A refused node is named
  // in the message and leaves the list alone.
  if (!oidText || !DropMibNodeOnOperation(selected, *oidText)) {
    (void)RunTaskDialog(InvalidDropMessage(QStringLiteral("Multiple Operations"),
                                           QStringLiteral("Invalid node is dropped to Multiple Operations."),
                                           nodeText));
    return false;
  }
  if (selected) SetModified(true);  // the binding went into the selected operation
  RefreshOperationsList();
  return true;
}

// Asks the same search as NextError, starting from the selected operation, so a button is enabled
// exactly when a click on it has somewhere to go.
void TFormSnmpMultiSet::UpdateErrorButtons() {
  bool prev = false, next = false;
  int pi = -1, ni = -1;
  FindPrevNextError(SetsList, SelectedIndex(), prev, next, pi, ni);
  SpeedButtonPrevError->setEnabled(prev);
  SpeedButtonNextError->setEnabled(next);
}

void TFormSnmpMultiSet::NextError(bool forward) {
  bool prev = false, next = false;
  int pi = -1, ni = -1;
  // Searched again at the click instead of keeping the earlier indexes, which could be out of date
  // after the list was edited.
  FindPrevNextError(SetsList, SelectedIndex(), prev, next, pi, ni);
  if (forward ? !next : !prev) return;
  UnselectAllOperations(SetsList);
  SelectIndex(forward ? ni : pi);
  ListViewSets->setFocus();
}

// Called by the run at each change of state and by SetImporting when an import ends. It is the one
// place that sets the buttons for a working or resting window.
void TFormSnmpMultiSet::StateChanged(TMultiSetState state) {
  static const TSemaphoreState lights[] = {SEM_IDLE, SEM_WORKING, SEM_GO, SEM_ERROR};
  // The state is used as the index, so the lights must stand in the order of TMultiSetState, and a
  // new state needs an entry of its own.
  StatusBar1->Light().SetSemaphoreState(lights[state]);
  const bool working = state == MSS_WORKING;
  ListViewSets->setEditTriggers(working ? QAbstractItemView::NoEditTriggers
                                        : QAbstractItemView::DoubleClicked);
  // A run owns the list and the query: nothing may start, load, save or
  // clear while it works, and only a run can be aborted.
  SpeedButtonRefresh->setEnabled(!working);
  SpeedButtonAbort->setEnabled(working);
  for (QToolButton *button : {SpeedButtonClearListViewBindings, SpeedButtonLoad, SpeedButtonSave})
    button->setEnabled(!working);
  if (working) {
    // ShowOperationBindings enables it again after the run, as that depends on the selected
    // operation being a v1 trap.
    SpeedButtonTrapParameters->setEnabled(false);
    StatusBar1->SetPanelText(5, {});
  }
  // The error buttons follow the list when it is rebuilt.
  SpeedButtonNextError->setEnabled(false);
  SpeedButtonPrevError->setEnabled(false);
  Agent.SetEnabled(!working);
  if (!working) StatusBar1->SetPanelText(1, "Ready.");
  StatusBar1->update();
}

// Keeps the user away from the list while an import serves events, when a click could otherwise
// change the operations being added to.
void TFormSnmpMultiSet::SetImporting(bool importing) {
  ReleaseEditor();
  for (QWidget *w : std::initializer_list<QWidget *>{ListViewSets, ListViewBindings})
    w->setEnabled(!importing);
  if (importing) {
    for (QToolButton *button :
         {SpeedButtonRefresh, SpeedButtonClearListViewBindings, SpeedButtonLoad, SpeedButtonSave,
          SpeedButtonTrapParameters, SpeedButtonNextError, SpeedButtonPrevError})
      button->setEnabled(false);
    Agent.SetEnabled(false);
  } else {
    // The buttons go back to what the run's present state calls for, so nothing about their
    // earlier state has to be remembered.
    StateChanged(run_->State());
  }
}

// Returns false for Cancel and leaves *mode untouched; otherwise *mode holds the choice.
bool TFormSnmpMultiSet::AskLoadMode(TLoadMode *mode) {
  // The values only have to differ from one another and from what Cancel returns, which ends in
  // the default case.
  enum : int { kOverwrite = 100, kAppend = 101, kSave = 102, kSaveAndAppend = 103 };
  kx::qt::TaskDialogSpec spec;
  spec.title = "Overwrite or append";
  spec.mainInstruction = "Would you like to overwrite or append new operations?";
  spec.content =
      QString("There are %1 existing operations. Would you like to discard them or append to them?")
          .arg(SetsList.size());
  spec.icon = kx::qt::TaskIcon::Question;
  spec.commandLinks = true;
  spec.buttons = {{kOverwrite, "Overwrite\nDelete existing operations."},
                  {kAppend, "Append\nAppend to existing operations."}};
  // The two saving choices appear only with unsaved changes. If saving before an overwrite fails
  // or is cancelled, the choice falls back to appending, so the operations stay.
  if (bModified) {
    spec.buttons.push_back({kSave, "Save\nSave existing operations and overwrite."});
    spec.buttons.push_back(
        {kSaveAndAppend, "Save and append\nSave existing operations and append new operations."});
  }
  spec.commonButtons = kx::qt::TaskButtonCancel;
  spec.defaultButton = kOverwrite;
  const int choice = RunTaskDialog(spec);
  switch (choice) {
    case kOverwrite:
      *mode = TLoadMode::Overwrite;
      return true;
    case kAppend:
      *mode = TLoadMode::Append;
      return true;
    case kSave:
      // The operations go only once they were saved.
      *mode = SaveWithDialog() ? TLoadMode::Overwrite : TLoadMode::Append;
      return true;
    // The outcome of the save does not matter here, because appending discards nothing.
    case kSaveAndAppend:
      (void)SaveWithDialog();
      *mode = TLoadMode::Append;
      return true;
    default:
      return false;
  }
}

// The extension, in any letter case, picks the reader: asfx for an agent snapshot, dvfx for a
// notification log, anything else as an operations file.
bool TFormSnmpMultiSet::LoadFile(const QString &fileName, TLoadMode mode) {
  const std::string name = fileName.toStdString();  // names are used as chosen
  const QString extension = QFileInfo(fileName).suffix().toLower();
  // New operations are collected here first, so a file that cannot be read leaves the present list
  // intact even when overwriting was chosen.
  TSnmpMultiSetList read;
  // Rows of the existing list take the columns of an appended snapshot.
  bool ok = false, whole = true;
  if (extension == "asfx") {
    // An appended snapshot goes straight into SetsList; read then stays empty and the loop further
    // down adds nothing. When overwriting, the snapshot is collected in read and replaces the list
    // at the end.
    TSnmpMultiSetList &target = mode == TLoadMode::Append ? SetsList : read;
    // Pending events are served while the file is read; closing the window
    // stops the import (the window is deleted only after this returns).
    SetImporting(true);
    const TSnapshotImport import = ImportAgentSnapshotFile(name, target, [this](int) {
      QCoreApplication::processEvents();
      return !closing_;
    });
    SetImporting(false);
    // A stopped import means that the window is closing, so the lists, title and status bar are
    // not touched again.
    if (import.stopped) return false;
    ok = import.ok;
    if (ok) StatusBar1->SetPanelText(5, QString::fromStdString("Agent snapshot file " + name + " loaded."));
  } else if (extension == "dvfx") {
    ok = ImportNotificationLogFile(name, read);
  } else {
    ok = LoadOperationsFile(name, read, &whole);
  }
  if (!ok) {
    // A file of the wrong kind or version changes nothing.
    ShowError(QString("Error loading file %1.").arg(fileName));
    return false;
  }
  // The old operations go only here, after the new ones were read successfully.
  if (mode == TLoadMode::Overwrite) SetsList.clear();
  for (auto &op : read) SetsList.push_back(std::move(op));
  const bool operationsFile = extension != "asfx" && extension != "dvfx";
  if (operationsFile && !whole) {
    // A damaged file is not taken as the list's own: saved under its name
    // without a word, the jobs that could not be read would be gone.
    ShowError(QString("File %1 could be read only in part: %2 operations were read.")
                  .arg(fileName)
                  .arg(read.size()));
    sFileName.clear();
  } else if (operationsFile) {
    sFileName = name;
  }
  // Only an operations file that was read whole and replaced the list matches its file and counts
  // as unmodified. Imports, partial reads and appended lists have content that no file holds yet.
  SetModified(!operationsFile || !whole || mode == TLoadMode::Append);
  // Comes after the file name and flag are set, so the title built at its end shows both.
  RefreshOperationsList();
  return true;
}

// Returns true only when the file was written. closeEvent keeps the window open on false, and
// AskLoadMode then appends instead of overwriting.
bool TFormSnmpMultiSet::SaveFile(const QString &fileName) {
  if (SetsList.empty()) {
    QMessageBox::information(this, "Multiple Operations", "No bindings to save.");
    return false;
  }
  // A failed write leaves the file name and the modified flag as they were, so the window still
  // asks about the changes when it is closed.
  if (!SaveOperationsFile(fileName.toStdString(), SetsList)) {
    ShowError(QString("Error saving file %1.").arg(fileName));
    return false;
  }
  sFileName = fileName.toStdString();  // a successful save sets the file name
  SetModified(false);
  return true;
}
