// The Multiple Variable Bindings window.
#include "multigui/SnmpMultiQuery.h"

#include <QCheckBox>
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
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/MibNodeHelpers.h"
#include "common/MonitorTracing.h"
#include "common/RegistryIniFile.h"
#include "common/StaticFunctions.h"
#include "kxqt/FileDialogs.h"
#include "kxqt/LayoutMemory.h"
#include "mibnode/SnmpValueToText.h"
#include "mibnodegui/MibNodeToolWindows.h"
#include "mibnodegui/MibNodeWindows.h"
#include "multi/SnmpMultiSetClasses.h"
#include "multigui/MultiWindowsSupport.h"
#include "multigui/PromptForOidMiniDlg.h"
#include "multigui/SnmpTrapProtocolPreferencesDlg.h"
#include "platform/folders.h"
#include "vantagecontrols/VantageForm.h"
#include "vantagegui/ListTreeClipboard.h"
#include "vantagegui/MibTreeDrag.h"
#include "vantagegui/OldFileFormats.h"
#include "vantagegui/TaskMessages.h"
#include "vantagegui/VantageImages.h"

namespace {

struct TOperationItem {
  int code;
  const char *caption;
};
constexpr TOperationItem kOperations[] = {{160, "Get"}, {161, "Get Next"}, {165, "Get Bulk"},
                                          {163, "Set"}, {167, "Trap"},     {166, "Inform"}};

const char *OperationCaption(int code) {
  for (const TOperationItem &o : kOperations)
    if (o.code == code) return o.caption;
  return "Get";
}

constexpr char kMultiQueryLayout[] = "Layouts\\MultiBindingQuery";
constexpr char kMultiQueryPreferences[] = "Preferences\\MultiBindingQuery";
constexpr char kMultiQueryTrapPreferences[] = "Preferences\\MultiBindingQuery\\SNMPv1Trap";

const char *const kGenericNames[] = {
    "coldStart", "warmStart", "linkDown", "linkUp", "authenticationFailure", "egpNeighborLoss"};

}  // namespace

TFormSnmpMultiQuery::TFormSnmpMultiQuery(QWidget *parent)
    : QWidget(parent, Qt::Window), Agent(this), model_(std::make_unique<TMultiQueryModel>()) {
  setAttribute(Qt::WA_DeleteOnClose);
  resize(640, 420);
  ShowError = [this](const QString &t) {
    PlainMessageBox(this, QMessageBox::Critical, "Multiple Variable Bindings", t);
  };
  RunTaskDialog = [this](const kx::qt::TaskDialogSpec &spec) {
    return kx::qt::ShowTaskDialog(spec, this).button;
  };
  AskYesNo = [this](const QString &t) {
    return PlainMessageBox(this, QMessageBox::Question, "Multiple Variable Bindings", t,
                           QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  };
  auto *layout = new QVBoxLayout(this);
  auto *bar = new QHBoxLayout;
  auto *refresh = ToolButton(this, "Refresh", QStyle::SP_BrowserReload);
  auto *abort = ToolButton(this, "Abort", QStyle::SP_BrowserStop);
  SpeedButtonOperation = TextToolButton(this, "Get", "Get");
  SpeedButtonOperationCombo = new QToolButton(this);
  SpeedButtonOperationCombo->setArrowType(Qt::DownArrow);
  SpeedButtonOperationCombo->setToolTip("Operation");
  SpeedButtonOperationCombo->setAutoRaise(SpeedButtonOperation->autoRaise());
  PopupMenuOperation = new QMenu(this);
  for (const TOperationItem &o : kOperations) {
    if (o.code == 167) PopupMenuOperation->addSeparator();
    QAction *action =
        PopupMenuOperation->addAction(o.caption, this, [this, o] { model_->SetOperation(o.code); });
    action->setData(o.code);
  }
  // Its items follow the operation button's rule: rows, and a version that
  // carries the operation.
  connect(PopupMenuOperation, &QMenu::aboutToShow, this, [this] {
    const bool idle = model_->State() != MQS_WORKING;
    for (QAction *action : PopupMenuOperation->actions())
      if (action->data().isValid())
        action->setEnabled(idle && model_->OperationEnabled(action->data().toInt()));
  });
  // The menu drops down under the operation button (a menu of the arrow's
  // own would draw a second arrow beside it).
  connect(SpeedButtonOperationCombo, &QToolButton::clicked, this, [this] {
    PopupMenuOperation->exec(SpeedButtonOperation->mapToGlobal(QPoint(0, SpeedButtonOperation->height())));
  });
  auto *clear = ToolButton(this, "Clear", QStyle::SP_DialogResetButton);
  auto *undo = ToolButton(this, "Undo", QStyle::SP_ArrowBack);
  auto *redo = ToolButton(this, "Redo", QStyle::SP_ArrowForward);
  auto *load = ToolButton(this, "Load Bindings From File", QStyle::SP_DialogOpenButton);
  auto *save = ToolButton(this, "Save Bindings To File", QStyle::SP_DialogSaveButton);
  auto *trap =
      SharedImageButton(this, "SNMPv1 Trap Preferences", TSharedImages::Buttons, kButtonTrapParameters);
  ComboBoxRSnmpAgent = new QComboBox(this);
  ComboBoxRSnmpAgent->setEditable(true);
  ComboBoxRSnmpAgent->setCompleter(nullptr);
  ComboBoxRSnmpAgent->setEditText("0.0.0.0");
  ComboBoxRSnmpAgent->setMinimumWidth(150);
  auto *preferences =
      SharedImageButton(this, "SNMP Protocol Preferences", TSharedImages::Actions, aiProtocolPreferences);
  auto *sessions = SharedImageButton(this, "Agent Profiles", TSharedImages::Actions, aiAgentProfiles);
  CheckBoxLog = new QCheckBox("Log", this);
  auto *gotoMain = SharedImageButton(this, "Go to Korinex Vantage", TSharedImages::Buttons, kButtonGotoMain);
  for (QWidget *w : std::initializer_list<QWidget *>{
           refresh, abort, SpeedButtonOperation, SpeedButtonOperationCombo, clear, undo, redo, load, save,
           trap, ComboBoxRSnmpAgent, preferences, sessions, CheckBoxLog})
    bar->addWidget(w);
  bar->addStretch();
  bar->addWidget(gotoMain);
  connect(gotoMain, &QToolButton::clicked, this, [] { MibNodeMainToFront(); });
  PanelTrapData = new QFrame(this);
  PanelTrapData->setFrameShape(QFrame::StyledPanel);
  auto *trapForm = new QFormLayout(PanelTrapData);
  const char *const trapCaptions[] = {"Type:", "Agent address:", "Enterprise:", "Time stamp:"};
  for (int i = 0; i < 4; ++i) {
    trapLabels_[i] = new QLabel(PanelTrapData);
    trapForm->addRow(trapCaptions[i], trapLabels_[i]);
  }
  OpenOnDoubleClick(PanelTrapData, [this] { TrapParameters(); });
  ListViewBindings = new QTreeWidget(this);
  ListViewBindings->setHeaderLabels({"Name", "Syntax", "Value"});
  ListViewBindings->setRootIsDecorated(false);
  ListViewBindings->setAlternatingRowColors(true);
  ListViewBindings->header()->resizeSection(0, 170);
  ListViewBindings->header()->resizeSection(1, 80);
  ListViewBindings->setContextMenuPolicy(Qt::CustomContextMenu);
  AcceptMibTreeDrops(ListViewBindings, [this](const TMibTreeNodeDrag &drag) {
    (void)DropMibNode(drag.oid.empty() ? nullptr : &drag.oid, drag.nodeText);
  });
  StatusBar1 = new TToolStatusBar(this, {70, 50, 110, -1}, 2);
  layout->addLayout(bar);
  layout->addWidget(PanelTrapData);
  layout->addWidget(ListViewBindings, 1);
  layout->addWidget(StatusBar1);

  Agent.SetAgentComboBox(ComboBoxRSnmpAgent);
  Agent.SetPreferencesSpeedButton(preferences);
  Agent.SetSessionsSpeedButton(sessions);
  Agent.SetbSetCommunityEnabled(true);
  Agent.OnAddressChanged = [this](const void *) {
    model_->ap.sFAgentAddress = ComboBoxRSnmpAgent->currentText().toStdString();
    model_->sq.sFRemoteAddress = model_->ap.sFAgentAddress;
    (void)model_->sq.SnmpUpdateConnection();
    const int op = model_->Operation();
    if (op == 160 || op == 161 || op == 165) model_->CommonQuery(op);
    Refresh();
  };
  model_->ShownAgentAddress = [this] { return ComboBoxRSnmpAgent->currentText().toStdString(); };
  model_->OnAgentAddressTaken = [this] {
    Agent.sFAgentAddress = model_->ap.sFAgentAddress;
    Refresh();
  };
  Agent.OnAddressChanging = [this](const void *) {
    if (ComboBoxRSnmpAgent->currentText().toStdString() == model_->ap.sFAgentAddress) return;
    model_->Abort();
    model_->sStatusText.clear();
    Refresh();
  };
  Agent.OnAgentPropertiesChanged = [this](const void *sender) {
    const std::string address = model_->ap.sFAgentAddress;
    model_->ap.Copy(Agent);
    model_->ap.sFAgentAddress = sender == &Agent ? address : Agent.sFAgentAddress;
    model_->sq.SetAgentProfileData(model_->ap);
    (void)model_->sq.SnmpUpdateConnection();
    // The indicator shows the new settings at once, before any answer.
    StatusBar1->Security().SetAllAndUpdateEx(model_->ap.dwFSnmpProtocolVersion,
                                             model_->ap.dwFSnmpProtocolTransport, model_->ap.dwFSecurityModel,
                                             model_->ap.dwFSecurityLevel, StatusBar1);
    Refresh();
  };
  model_->OnChanged = [this] { Refresh(); };
  model_->OnAskPort = [this](const std::string &q) { return AskYesNo(QString::fromStdString(q)); };
  model_->OnRefused = [this](const std::string &i, const std::string &t) {
    PlainMessageBox(this, QMessageBox::Information, "Multiple Variable Bindings",
                    QString::fromStdString(i + "\n\n" + t));
  };
  model_->OnSecurity = [this] {
    StatusBar1->Security().SetAllAndUpdateEx(model_->sq.nFSnmpProtocolVersion,
                                             model_->sq.nFSnmpProtocolTransport, model_->sq.dwFSecurityModel,
                                             model_->sq.dwFSecurityLevel, StatusBar1);
  };
  connect(refresh, &QToolButton::clicked, this, [this] { model_->CommonQuery(160); });
  connect(abort, &QToolButton::clicked, this, [this] { model_->Abort(); });
  connect(SpeedButtonOperation, &QToolButton::clicked, this,
          [this] { model_->CommonQuery(model_->Operation()); });
  connect(clear, &QToolButton::clicked, this, [this] { model_->Clear(); });
  connect(undo, &QToolButton::clicked, this, [this] { model_->Undo(); });
  connect(redo, &QToolButton::clicked, this, [this] { model_->Redo(); });
  connect(trap, &QToolButton::clicked, this, [this] { TrapParameters(); });
  connect(load, &QToolButton::clicked, this, [this] {
    TFileDialogComponent dialog;
    dialog.Title = QStringLiteral("Load Bindings From File");
    dialog.Filter = QStringLiteral(
        "Multiple Variable Bindings File XML (*.mvbx)|*.mvbx|Multiple Variable Bindings File (*.mvb)|*.mvb|"
        "Agent Snapshot File XML (*.asfx)|*.asfx|All Files (*.*)|*.*");
    dialog.DefaultExt = QStringLiteral("mvbx");
    dialog.Options = kx::qt::OFN_FILEMUSTEXIST | kx::qt::OFN_PATHMUSTEXIST;
    for (;;) {
      if (!ExecuteOpenDialog(dialog, this) || dialog.FileName.isEmpty()) return;
      const QString name = dialog.FileName;
      const QString extension = QFileInfo(name).suffix().toLower();
      // The old binary form gets its notice, and the dialog comes back.
      if (extension == "mvb" && !WarnOldFileFormat(this, name, extension)) continue;
      int only = 0;
      if (extension != "mvb" && extension != "asfx" && AskLoadBindingsOnly) only = AskLoadBindingsOnly(name);
      if (only >= 0) Load(name, only == 1);
      return;
    }
  });
  connect(save, &QToolButton::clicked, this, [this] {
    // A name typed without an extension gets ".mvbx", so that Load lists it.
    TFileDialogComponent dialog;
    dialog.Title = QStringLiteral("Save Bindings To File");
    dialog.Filter = QStringLiteral("Multiple Variable Bindings File XML (*.mvbx)|*.mvbx|All Files (*.*)|*.*");
    dialog.DefaultExt = QStringLiteral("mvbx");
    dialog.FileName = QString::fromStdString(model_->sFileName);
    dialog.Options = kx::qt::OFN_OVERWRITEPROMPT | kx::qt::OFN_PATHMUSTEXIST;
    for (;;) {
      if (!ExecuteSaveDialog(dialog, this) || dialog.FileName.isEmpty()) return;
      // A ".mvb" name is checked first: that form is refused while the
      // old-format notice is on, as the window could never load it back.
      QString name = dialog.FileName;
      if (!ConfirmSaveOldFileFormat(this, name, QStringLiteral("mvbx"))) continue;
      (void)Save(name);
      return;
    }
  });
  connect(CheckBoxLog, &QCheckBox::toggled, this, [this](bool on) { model_->bFLogToQueryResponses = on; });
  connect(ListViewBindings, &QTreeWidget::itemDoubleClicked, this, [this] { EditBinding(); });
  BuildBindingsMenu();
  connect(ListViewBindings, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    const int row = ListViewBindings->indexOfTopLevelItem(ListViewBindings->itemAt(at));
    if (row >= 0) ListViewBindings->setCurrentItem(ListViewBindings->topLevelItem(row));
    UpdateBindingsMenu(row);
    PopupMenuListViewBindings->exec(ListViewBindings->viewport()->mapToGlobal(at));
  });
  // Delete, Insert and Space on the list: delete the selected row, New, Edit.
  ListViewBindings->installEventFilter(this);
  auto *undoEnabler = new QTimer(this);
  connect(undoEnabler, &QTimer::timeout, this, [=, this] {
    undo->setEnabled(model_->CanUndo());
    redo->setEnabled(model_->CanRedo());
    const bool idle = model_->State() != MQS_WORKING;
    for (QToolButton *b : {refresh, clear, load, save, trap, SpeedButtonOperationCombo}) b->setEnabled(idle);
    abort->setEnabled(!idle);
    SpeedButtonOperation->setEnabled(idle && model_->OperationEnabled(model_->Operation()));
  });
  undoEnabler->start(100);
  ReadSettings();
}

TFormSnmpMultiQuery::~TFormSnmpMultiQuery() {
  model_->OnChanged = nullptr;
}

void TFormSnmpMultiQuery::ReadSettings() {
  const auto ini = TRegistryIniFile::VantageSettings();
  ReadFormPlacement(*this, ini, kMultiQueryLayout, QRect(QPoint(20, 20), size()), QSize(200, 150));
  kx::qt::MoveOntoVisibleScreen(this);
  ListViewBindings->header()->resizeSection(
      0, std::max(10, ini.ReadInteger(kMultiQueryPreferences, "Name width", 170)));
  ListViewBindings->header()->resizeSection(
      1, std::max(10, ini.ReadInteger(kMultiQueryPreferences, "Syntax width", 80)));
  TV1TrapFields &t = model_->trap;
  t.nGenericTrap = ini.ReadInteger(kMultiQueryTrapPreferences, "GenericTrap", t.nGenericTrap);
  t.nSpecificTrap = ini.ReadInteger(kMultiQueryTrapPreferences, "SpecificTrap", t.nSpecificTrap);
  // An empty agent address takes the manager address when the window shows.
  t.sAgentAddress = ini.ReadString(kMultiQueryTrapPreferences, "AgentAddress", t.sAgentAddress);
  t.sEnterpriseOid = ini.ReadString(kMultiQueryTrapPreferences, "EnterpriseOid", t.sEnterpriseOid);
  t.dwTimeStamp = static_cast<uint32_t>(
      ini.ReadInteger(kMultiQueryTrapPreferences, "TimeStamp", static_cast<int32_t>(t.dwTimeStamp)));
  t.bAutoTimeStamp =
      ini.ReadInteger(kMultiQueryTrapPreferences, "AutomaticTimeStamp", t.bAutoTimeStamp ? 1 : 0) != 0;
}

void TFormSnmpMultiQuery::WriteSettings() const {
  const auto ini = TRegistryIniFile::VantageSettings();
  WriteFormPlacement(*this, ini, kMultiQueryLayout);
  ini.WriteInteger(kMultiQueryPreferences, "Name width", ListViewBindings->columnWidth(0));
  ini.WriteInteger(kMultiQueryPreferences, "Syntax width", ListViewBindings->columnWidth(1));
  ini.WriteInteger(kMultiQueryPreferences, "Value width", ListViewBindings->columnWidth(2));
  const TV1TrapFields &t = model_->trap;
  ini.WriteInteger(kMultiQueryTrapPreferences, "GenericTrap", t.nGenericTrap);
  ini.WriteInteger(kMultiQueryTrapPreferences, "SpecificTrap", t.nSpecificTrap);
  ini.WriteString(kMultiQueryTrapPreferences, "AgentAddress", t.sAgentAddress);
  ini.WriteString(kMultiQueryTrapPreferences, "EnterpriseOid", t.sEnterpriseOid);
  ini.WriteInteger(kMultiQueryTrapPreferences, "TimeStamp", static_cast<int32_t>(t.dwTimeStamp));
  ini.WriteInteger(kMultiQueryTrapPreferences, "AutomaticTimeStamp", t.bAutoTimeStamp ? 1 : 0);
}

void TFormSnmpMultiQuery::hideEvent(QHideEvent *event) {
  if (shown_) WriteSettings();
  QWidget::hideEvent(event);
}

void TFormSnmpMultiQuery::OpenForNotification(const std::string &notificationOid,
                                              const std::vector<std::string> &objects,
                                              const std::vector<bool> &columns, uint32_t upTimeTicks) {
  model_->AddInitialObject("1.3.6.1.2.1.1.3", "0", SNMP_SYNTAX_TIMETICKS, upTimeTicks);
  model_->AddInitialObject("1.3.6.1.6.3.1.1.4.1", "0", SNMP_SYNTAX_OID, notificationOid);
  for (size_t i = 0; i < objects.size(); ++i)
    model_->AddInitialObject(objects[i], i < columns.size() && columns[i] ? "1" : "0");
  model_->nInitialOperation = kPduInform;
  if (model_->ap.dwFSnmpProtocolVersion == SPV_SNMPv1) model_->ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
}

void TFormSnmpMultiQuery::OpenForV1Trap(int32_t generic, int32_t specific, const std::string &enterprise,
                                        const std::vector<std::string> &variables, bool convertToV2,
                                        const std::string &localAddress, uint32_t upTimeTicks) {
  if (convertToV2) {
    model_->AddInitialObject("1.3.6.1.2.1.1.3", "0", SNMP_SYNTAX_TIMETICKS, upTimeTicks);
    model_->AddInitialObject("1.3.6.1.6.3.1.1.4.1", "0", SNMP_SYNTAX_OID,
                             TrapOidOfV1Trap(generic, specific, enterprise));
  }
  for (const std::string &v : variables) model_->AddInitialObject(v, "0");
  model_->trap.nGenericTrap = generic;
  model_->trap.nSpecificTrap = specific;
  model_->nInitialOperation = kPduTrap;
  if (convertToV2) {
    model_->AddInitialObject("1.3.6.1.6.3.18.1.3", "0", SNMP_SYNTAX_IPADDR, localAddress);
    model_->AddInitialObject("1.3.6.1.6.3.18.1.4", "0", SNMP_SYNTAX_OCTETS, std::string("public"));
    model_->AddInitialObject("1.3.6.1.6.3.1.1.4.3", "0", SNMP_SYNTAX_OID, enterprise);
    if (model_->ap.dwFSnmpProtocolVersion == SPV_SNMPv1) model_->ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  } else {
    model_->ap.dwFSnmpProtocolVersion = SPV_SNMPv1;
  }
}

void TFormSnmpMultiQuery::showEvent(QShowEvent *event) {
  if (!shown_) {
    shown_ = true;
    if (model_->trap.sAgentAddress.empty()) model_->trap.sAgentAddress = model_->ap.sFManagerAddress;
    ComboBoxRSnmpAgent->setEditText(QString::fromStdString(model_->ap.sFAgentAddress));
    Agent.Copy(model_->ap);
    Agent.sFAgentAddress = model_->ap.sFAgentAddress;
    CheckBoxLog->setChecked(model_->bFLogToQueryResponses);
    model_->Show();
    StatusBar1->Security().SetAllAndUpdateEx(model_->ap.dwFSnmpProtocolVersion,
                                             model_->ap.dwFSnmpProtocolTransport, model_->ap.dwFSecurityModel,
                                             model_->ap.dwFSecurityLevel, StatusBar1);
  }
  QWidget::showEvent(event);
}

void TFormSnmpMultiQuery::closeEvent(QCloseEvent *event) {
  closing_ = true;
  model_->Abort();
  QWidget::closeEvent(event);
}

QString TFormSnmpMultiQuery::StatusText(int panel) const {
  return StatusBar1->PanelText(panel);
}

void TFormSnmpMultiQuery::Refresh() {
  const TMultiQueryModel &m = *model_;
  setWindowTitle(QString::fromStdString(m.Caption()));
  SpeedButtonOperation->setText(OperationCaption(m.Operation()));
  SpeedButtonOperation->setToolTip(OperationCaption(m.Operation()));
  PanelTrapData->setVisible(m.TrapPanelVisible());
  const TV1TrapFields &t = m.trap;
  trapLabels_[0]->setText(t.nGenericTrap >= 0 && t.nGenericTrap <= 5
                              ? QString("(Generic): ") + kGenericNames[t.nGenericTrap]
                              : QString("(Specific): %1").arg(t.nSpecificTrap));
  trapLabels_[1]->setText(QString::fromStdString(t.sAgentAddress));
  trapLabels_[2]->setText(QString::fromStdString(t.sEnterpriseOid));
  trapLabels_[3]->setText(t.bAutoTimeStamp ? QString("Automatic") : QString::number(t.dwTimeStamp));
  const int selected = ListViewBindings->indexOfTopLevelItem(ListViewBindings->currentItem());
  ListViewBindings->setUpdatesEnabled(false);
  ListViewBindings->clear();
  int row = 0;
  for (const TVarBind &b : m.Bindings()) {
    std::string name, syntax, value;
    SnmpValueToText(b.Oid(), b.Value(), &name, &syntax, &value, nullptr, false);
    auto *item = new QTreeWidgetItem(
        ListViewBindings,
        {QString::fromStdString(name), QString::fromStdString(syntax), QString::fromStdString(value)});
    const bool error = m.IsErrorRow(row);
    item->setIcon(0, BindingRowIcon(b.Oid(), error));
    if (error)
      for (int c = 0; c < 3; ++c) item->setForeground(c, Qt::red);
    ++row;
  }
  if (selected >= 0 && selected < ListViewBindings->topLevelItemCount())
    ListViewBindings->setCurrentItem(ListViewBindings->topLevelItem(selected));
  ListViewBindings->setUpdatesEnabled(true);
  static const TSemaphoreState lights[] = {SEM_IDLE, SEM_WORKING, SEM_GO, SEM_ERROR};
  StatusBar1->Light().SetSemaphoreState(lights[m.State()]);
  StatusBar1->SetPanelText(1, QString::fromStdString(m.sStatusBindings));
  StatusBar1->SetPanelText(3, QString::fromStdString(m.sStatusText));
  StatusBar1->update();
}

void TFormSnmpMultiQuery::NewBinding() {
  TPromptForOidMiniDialog dialog(this);
  dialog.SetAgentProfile(model_->ap);
  dialog.hMonitorHook = TracedMonitorHook("MonitorTraceMultipleVariableBindingsWindows");
  if (dialog.exec() != QDialog::Accepted) return;
  smiOID *oid = nullptr;
  smiVALUE *value = nullptr;
  dialog.GetOidValue(&oid, &value);
  model_->AppendBinding(TVarBind(*oid, *value));
}

void TFormSnmpMultiQuery::EditBinding() {
  const int row = ListViewBindings->indexOfTopLevelItem(ListViewBindings->currentItem());
  if (row < 0 || row >= static_cast<int>(model_->Bindings().size())) return;
  TPromptForOidMiniDialog dialog(this);
  dialog.SetAgentProfile(model_->ap);
  dialog.hMonitorHook = TracedMonitorHook("MonitorTraceMultipleVariableBindingsWindows");
  const TVarBind &b = model_->Bindings()[static_cast<size_t>(row)];
  dialog.SetOidValue(&b.Oid(), &b.Value());
  if (dialog.exec() != QDialog::Accepted) return;
  smiOID *oid = nullptr;
  smiVALUE *value = nullptr;
  dialog.GetOidValue(&oid, &value);
  model_->ReplaceBinding(row, TVarBind(*oid, *value));
}

void TFormSnmpMultiQuery::BuildBindingsMenu() {
  QMenu *menu = PopupMenuListViewBindings = new QMenu(this);
  menu->addAction("Copy", this, [this] { CopyListViewToClipboard(ListViewBindings, false); });
  menu->addSeparator();
  // Each operation is sent at once, and becomes the window's operation.
  for (const TOperationItem &o : kOperations) {
    if (o.code == 167) menu->addSeparator();
    QAction *action = menu->addAction(o.caption, this, [this, code = o.code] {
      model_->SetOperation(code);
      (void)model_->CommonQuery(code);
    });
    action->setData(o.code);
  }
  menu->addSeparator();
  menu->addAction("New", this, [this] { NewBinding(); });
  menu->addAction("Edit", this, [this] { EditBinding(); });
  menu->addSeparator();
  menu->addAction("Delete", this, [this] { model_->DeleteBinding(menuRow_); });
  menu->addAction("Delete All", this, [this] { model_->Clear(); });
  menu->addSeparator();
  menu->addAction("Move Up", this, [this] { model_->MoveBinding(menuRow_, menuRow_ - 1); });
  menu->addAction("Move Down", this, [this] { model_->MoveBinding(menuRow_, menuRow_ + 1); });
  menu->addSeparator();
  ActionBindingProperties = menu->addAction("Properties", this, [this] { ShowBindingProperties(); });
}

void TFormSnmpMultiQuery::UpdateBindingsMenu(int row) {
  const int count = static_cast<int>(model_->Bindings().size());
  menuRow_ = row >= 0 && row < count ? row : -1;
  const bool idle = model_->State() != MQS_WORKING;
  for (QAction *action : PopupMenuListViewBindings->actions()) {
    if (action->isSeparator()) continue;
    const QString text = action->text();
    if (action->data().isValid())
      action->setEnabled(idle && model_->OperationEnabled(action->data().toInt()));
    else if (text == "Edit" || text == "Delete")
      action->setEnabled(menuRow_ >= 0);
    else if (text == "Move Up")
      action->setEnabled(menuRow_ > 0);
    else if (text == "Move Down")
      action->setEnabled(menuRow_ >= 0 && menuRow_ + 1 < count);
  }
  // The row's name up to its first "." names the node of Properties.
  QString node;
  if (const QTreeWidgetItem *item = menuRow_ >= 0 ? ListViewBindings->topLevelItem(menuRow_) : nullptr) {
    const std::string name = item->text(0).section('.', 0, 0).left(2048).toStdString();
    if (const hVltNode found = name.empty() ? nullptr : FindMibNodeForName(name))
      node = QString::fromStdString(MibNodeName(found));
  }
  ActionBindingProperties->setText(node.isEmpty() ? QString("Properties") : "Properties [" + node + "]");
  ActionBindingProperties->setEnabled(!node.isEmpty());
}

void TFormSnmpMultiQuery::ShowBindingProperties() {
  const QString caption = ActionBindingProperties->text();
  const qsizetype open = caption.lastIndexOf('['), close = caption.lastIndexOf(']');
  const std::string name = open < 0 || close < open ? std::string("<none>")
                                                    : caption.mid(open + 1, close - open - 1).toStdString();
  // The binding's OID, shortened until the database knows it.
  hVltNode node = nullptr;
  if (menuRow_ >= 0 && menuRow_ < static_cast<int>(model_->Bindings().size()))
    node = FindNearestMibNode(model_->Bindings()[static_cast<size_t>(menuRow_)].Oid());
  ShowMibNodeInfo(name, node, name);
}

bool TFormSnmpMultiQuery::eventFilter(QObject *watched, QEvent *event) {
  if (watched == ListViewBindings && event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))
      return QWidget::eventFilter(watched, event);
    const int row = ListViewBindings->indexOfTopLevelItem(ListViewBindings->currentItem());
    const int count = static_cast<int>(model_->Bindings().size());
    switch (key->key()) {
      case Qt::Key_Delete:
        if (row >= 0 && row < count && model_->State() != MQS_WORKING) {
          model_->DeleteBinding(row);
          // The row now at the same place is selected, or the last one.
          const int left = ListViewBindings->topLevelItemCount();
          if (left > 0)
            ListViewBindings->setCurrentItem(ListViewBindings->topLevelItem(std::min(row, left - 1)));
        }
        return true;
      case Qt::Key_Insert:
        NewBinding();
        return true;
      case Qt::Key_Space:
        EditBinding();
        return true;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TFormSnmpMultiQuery::TrapParameters() {
  TSnmpTrapProtocolPreferencesDlg dialog(this);
  TV1TrapFields &t = model_->trap;
  dialog.nGenericTrap = t.nGenericTrap;
  dialog.nSpecificTrap = t.nSpecificTrap;
  dialog.sAgentAddress = t.sAgentAddress;
  dialog.sEnterpriseOid = t.sEnterpriseOid;
  dialog.dwTimeStamp = t.dwTimeStamp;
  dialog.bAutoTimeStamp = t.bAutoTimeStamp;
  if (dialog.exec() == QDialog::Accepted)
    t = {dialog.nGenericTrap,   dialog.nSpecificTrap, dialog.sAgentAddress,
         dialog.sEnterpriseOid, dialog.dwTimeStamp,   dialog.bAutoTimeStamp};
  Refresh();
}

void TFormSnmpMultiQuery::Load(const QString &fileName, bool bindingsOnly) {
  const std::string name = fileName.toStdString();
  const QString extension = QFileInfo(fileName).suffix().toLower();
  bool ok = false;
  if (extension == "mvb") {
    // The binary form is refused on load by the old-format notice; its
    // reader stays for checked imports.
    ShowError(QString("Error loading file %1.").arg(fileName));
    return;
  }
  if (extension == "asfx") {
    // Pending events are served while the file is read; closing the window
    // stops the read (the window is deleted only after this returns).
    importing_ = true;
    TSnapshotObjects objects = ReadAgentSnapshotObjects(name, [this](int) {
      QCoreApplication::processEvents();
      return !closing_;
    });
    importing_ = false;
    if (objects.stopped) return;
    ok = objects.ok;
    if (ok) {
      model_->SetOperation(kPduGet);
      model_->SetBindings(std::move(objects.bindings));
      model_->MarkModified(false);
      model_->sStatusText = "Agent snapshot file " + name + " loaded.";
    }
  } else {
    TAgentProfile agent;
    agent.Copy(model_->ap);
    agent.sFAgentAddress = model_->ap.sFAgentAddress;
    const TMvbxLoadResult loaded = LoadMvbxFile(name, bindingsOnly, &agent);
    ok = loaded.ok;
    if (ok) {
      if (loaded.agentRead) {
        // The file's agent becomes the window's binding too, so that its
        // properties dialog shows it and a change there starts from it.
        Agent.Copy(agent);
        Agent.sFAgentAddress = agent.sFAgentAddress;
        model_->ap.Copy(agent);
        model_->ap.sFAgentAddress = agent.sFAgentAddress;
        ComboBoxRSnmpAgent->setEditText(QString::fromStdString(agent.sFAgentAddress));
      }
      model_->TakeMvbx(loaded);
      if (loaded.agentRead) {
        model_->sq.SetAgentProfileData(model_->ap);
        (void)model_->sq.SnmpUpdateConnection();
        if (model_->OnSecurity) model_->OnSecurity();
      }
    }
  }
  if (!ok) {
    // A file of the wrong kind or version does not become the window's file.
    ShowError(QString("Error loading file %1.").arg(fileName));
    return;
  }
  model_->sFileName = name;
  Refresh();
}

bool TFormSnmpMultiQuery::Save(const QString &fileName) {
  // Only the XML form carries an SNMPv1 trap's own fields; the binary form
  // holds bindings alone.
  const bool binary = QFileInfo(fileName).suffix().toLower() == "mvb";
  const bool v1Trap = model_->Operation() == kPduTrap && model_->ap.dwFSnmpProtocolVersion == SPV_SNMPv1;
  if (model_->Bindings().empty() && (binary || !v1Trap)) {
    QMessageBox::information(this, "Multiple Variable Bindings", "No bindings to save.");
    return false;
  }
  const std::string name = fileName.toStdString();
  bool ok;
  if (binary) {
    ok = kx::WriteFileAtomic(
        name, WriteMvbBytes(model_->Bindings(), model_->nLastErrorIndex, model_->nLastErrorStatus),
        kx::ReplacedFileMode(name));
  } else {
    ok = SaveMvbxFile(name, model_->ap, model_->MvbxContent());
  }
  if (!ok) {
    ShowError(QString("Error saving file %1.").arg(fileName));
    return false;
  }
  model_->sFileName = name;  // names are used as chosen
  model_->MarkModified(false);
  Refresh();
  return true;
}

bool TFormSnmpMultiQuery::DropMibNode(const std::string *oidText, const QString &nodeText) {
  const hVltNode node = oidText ? FindMibNodeForOidText(*oidText) : nullptr;
  // A scalar has one instance, ".0": a binding without it names no variable.
  const bool scalar = node && IsLeafObjectNode(node) && !IsTableNode(node) && !IsTableEntryNode(node) &&
                      !IsTableColumnNode(node);
  if (!node || !model_->AddObject(*oidText, scalar ? "0" : "", 0, 0, "")) {
    (void)RunTaskDialog(InvalidDropMessage(
        QStringLiteral("Multiple Variable Bindings"),
        QStringLiteral("Invalid node is dropped to Multiple Variable Bindings."), nodeText));
    return false;
  }
  model_->PushUndoState(0, 0);
  Refresh();
  return true;
}
