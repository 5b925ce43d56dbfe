#include "mibnodegui/MibSet.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

#include "MibNodeGlyphs.h"
#include "common/LayoutHistory.h"
#include "common/MibNodeHelpers.h"
#include "common/MonitorTracing.h"
#include "common/QueryMainWindow.h"
#include "common/RegistryIniFile.h"
#include "common/StaticFunctions.h"
#include "common/ValueRendering.h"
#include "kxqt/StatusPanels.h"
#include "mibnode/SnmpValueToText.h"
#include "mibnodegui/MibNodeWindows.h"
#include "mibnodegui/NodeInfo.h"
#include "mibnodegui/OidSelectDialog.h"
#include "mibnodegui/PickUpValueDlg.h"
#include "query/AgentProfile.h"
#include "query/SnmpQuery.h"
#include "querygui/Agent.h"
#include "querygui/ComboHistory.h"
#include "querygui/SecureBar.h"
#include "vantagecontrols/Semaph.h"
#include "vantagecontrols/VantageForm.h"
#include "vantagegui/DpiScaling.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/VantageImages.h"

namespace {

constexpr char kLayout[] = "Layouts\\Set";
constexpr char kHistory[] = "HistoryLists\\Set";
constexpr int kGetCurrentValueImage = 11;
constexpr int kSetImage = 42;
constexpr int kAgentProfilesImage = 63;
constexpr int kProtocolPreferencesImage = 34;

std::string FirstBindingOid(HSNMP_VBL vbl) {
  smiOID oid{0, nullptr};
  smiVALUE value{};
  if (!vbl || SnmpCountVbl(vbl) < 1 || SnmpGetVb(vbl, 1, &oid, &value) != SNMPAPI_SUCCESS) return {};
  char text[1408] = {};
  const bool ok = SnmpOidToStr(&oid, sizeof text, text) != SNMPAPI_FAILURE;
  FreeOidAndValue(&oid, &value);
  return ok ? text : std::string();
}

}  // namespace

TFormMibSet::TFormMibSet(QWidget *parent) : QWidget(parent, Qt::Window) {
  setObjectName("FormMibSet");
  setWindowTitle("Set OID: <none>");
  ap = std::make_unique<TAgentProfile>();
  BuildWindow();
  Agent = std::make_unique<TAgent>(this);
  Agent->SetAgentComboBox(ComboBoxRSnmpAgent);
  Agent->SetPreferencesSpeedButton(SpeedButtonSnmpPreferences);
  Agent->SetSessionsSpeedButton(SpeedButtonSessions);
  Agent->SetbSetCommunityEnabled(true);
  Agent->OnAddressChanged = [this](const void *) {
    ap->sFAgentAddress = ComboBoxRSnmpAgent->currentText().toStdString();
  };
  Agent->OnAgentPropertiesChanged = [this](const void *sender) { AgentPropertiesChanged(sender); };
  VTSem = std::make_unique<TSemaphore>(this);
  VTSecureBar = std::make_unique<TSecureBar>(this);
  StatusBar1->SetPanelDrawer(0, [this](QPainter &p, const QRect &r) { VTSem->Update(p, r); });
  StatusBar1->SetPanelDrawer(1, [this](QPainter &p, const QRect &r) { VTSecureBar->SecurityUpdate(p, r); });
  SetMibSetState(SS_SET_IDLE);
  ReadRegIni();
}

TFormMibSet::~TFormMibSet() {
  SaveSettings();
  WriteRegIni();
  CancelPending();
}

void TFormMibSet::BuildWindow() {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *toolbar = new QWidget(this);
  auto *bar = new QHBoxLayout(toolbar);
  bar->setContentsMargins(4, 2, 4, 2);
  SpeedButtonDoSet =
      MibNodeSpeedButton(toolbar, "Set Value in Remote SNMP Agent", TGlyphList::Actions, kSetImage);
  SpeedButtonCancelSet = MibNodeSpeedButton(toolbar, "Abort", TGlyphList::Actions, aiAbort);
  SpeedButtonMibNodeInfo =
      MibNodeSpeedButton(toolbar, "Show MIB Node Info", TGlyphList::Actions, aiNodeProperties);
  SpeedButtonGotoMain = MibNodeSpeedButton(toolbar, "Go to Korinex Vantage", TGlyphList::Buttons, 7);
  bar->addWidget(SpeedButtonDoSet);
  bar->addWidget(SpeedButtonCancelSet);
  bar->addWidget(SpeedButtonMibNodeInfo);
  bar->addStretch(1);
  bar->addWidget(SpeedButtonGotoMain);
  layout->addWidget(toolbar);

  auto *body = new QVBoxLayout;
  body->setContentsMargins(6, 0, 6, 4);
  auto group = [this, body](
                   const char *title, QComboBox **box, std::initializer_list<QToolButton **> buttons,
                   std::initializer_list<std::pair<const char *, std::pair<TGlyphList, int>>> specs) {
    auto *g = new QGroupBox(title, this);
    auto *row = new QHBoxLayout(g);
    *box = new QComboBox(g);
    (*box)->setEditable(true);
    (*box)->setInsertPolicy(QComboBox::NoInsert);
    (*box)->setCompleter(nullptr);
    // The history holds long values (a long text, an OID of many arcs): the
    // box's width is the window's, not its longest entry's, which made the
    // window wider than the screen.
    (*box)->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    (*box)->setMinimumContentsLength(16);
    row->addWidget(*box, 1);
    auto spec = specs.begin();
    for (QToolButton **button : buttons) {
      *button = MibNodeSpeedButton(g, spec->first, spec->second.first, spec->second.second);
      row->addWidget(*button);
      ++spec;
    }
    body->addWidget(g);
  };
  group(" Remote SNMP agent ", &ComboBoxRSnmpAgent, {&SpeedButtonSnmpPreferences, &SpeedButtonSessions},
        {{"SNMP Protocol Preferences", {TGlyphList::Actions, kProtocolPreferencesImage}},
         {"Agent Profiles", {TGlyphList::Actions, kAgentProfilesImage}}});
  ComboBoxRSnmpAgent->setEditText("0.0.0.0");
  group(" OID to Set ", &EditOid, {&SpeedButtonObject},
        {{"Select OID from MIB Tree", {TGlyphList::Buttons, 13}}});
  group(" Value to Set ", &ComboBoxSetValue, {&SpeedButtonPickUpValue, &SpeedButtonGetCurrentValue},
        {{"Select From Value List", {TGlyphList::Buttons, 15}},
         {"Get Current Value", {TGlyphList::Actions, kGetCurrentValueImage}}});
  // A value read by Get shows as an octet list of five characters per
  // octet: the box holds it whole, beyond a line edit's usual 32767
  // characters, so that a Set sends every octet again.
  ComboBoxSetValue->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
  auto *syntax = new QGroupBox(" Syntax ", this);
  auto *grid = new QGridLayout(syntax);
  for (int i = 0; i < ssrCount; ++i) {
    radios_[static_cast<size_t>(i)] =
        new QRadioButton(SyntaxRadioCaption(static_cast<TSetSyntaxRadio>(i)), syntax);
    grid->addWidget(radios_[static_cast<size_t>(i)], i % 4, i / 4);
  }
  body->addWidget(syntax, 1);
  layout->addLayout(body, 1);
  StatusBar1 = new kx::qt::StatusPanels(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->SetPanels({56, 90, -1});
  layout->addWidget(StatusBar1);

  connect(SpeedButtonDoSet, &QToolButton::clicked, this, [this] { ButtonSetClick(); });
  connect(SpeedButtonCancelSet, &QToolButton::clicked, this, [this] { SpeedButtonCancelSetClick(); });
  connect(SpeedButtonMibNodeInfo, &QToolButton::clicked, this, [this] { SpeedButtonMibNodeInfoClick(); });
  connect(SpeedButtonGotoMain, &QToolButton::clicked, this, [] { MibNodeMainToFront(); });
  connect(SpeedButtonObject, &QToolButton::clicked, this, [this] { SpeedButtonObjectClick(); });
  connect(SpeedButtonPickUpValue, &QToolButton::clicked, this, [this] { SpeedButtonPickUpValueClick(); });
  connect(SpeedButtonGetCurrentValue, &QToolButton::clicked, this,
          [this] { SpeedButtonGetCurrentValueClick(); });
  auto changed = [this] {
    UpdateCaption();
    UpdateEnableDisableButtons();
  };
  connect(EditOid, &QComboBox::editTextChanged, this, changed);
  connect(ComboBoxSetValue, &QComboBox::editTextChanged, this, changed);
  connect(EditOid->lineEdit(), &QLineEdit::editingFinished, this,
          [this] { AddComboHistoryItem(*oidHistory_, EditOid->currentText().toStdString()); });
  connect(ComboBoxSetValue->lineEdit(), &QLineEdit::editingFinished, this,
          [this] { AddComboHistoryItem(*valueHistory_, ComboBoxSetValue->currentText().toStdString()); });
  valueHistory_ = std::make_unique<TQtComboBoxHistory>(ComboBoxSetValue);
  oidHistory_ = std::make_unique<TQtComboBoxHistory>(EditOid);
  resize(420, 400);
}

void TFormMibSet::ReadRegIni() {
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  SetUserPlaced(*this, ini.ValueExists(kLayout, "Left") && ini.ValueExists(kLayout, "Top"));
  const QPoint fallback = DefaultFormPosition(*this, QPoint(ScaleForDpi(20), ScaleForDpi(20)));
  move(ini.ReadInteger(kLayout, "Left", fallback.x()), ini.ReadInteger(kLayout, "Top", fallback.y()));
  ReadComboHistory(ini, kHistory, "SetHistory_", *valueHistory_, "0");
  ReadComboHistory(ini, kHistory, "OidHistory_", *oidHistory_, "1.3.6.1.2.1.1.4.0");
}

void TFormMibSet::WriteRegIni() {
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  ini.WriteInteger(kLayout, "Left", x());
  ini.WriteInteger(kLayout, "Top", y());
  WriteComboHistory(ini, kHistory, "SetHistory_", *valueHistory_, true);
  WriteComboHistory(ini, kHistory, "OidHistory_", *oidHistory_, false);
}

void TFormMibSet::SaveSettings() {
  AddComboHistoryItem(*oidHistory_, EditOid->currentText().toStdString());
  AddComboHistoryItem(*valueHistory_, ComboBoxSetValue->currentText().toStdString());
}

// ---- state ---------------------------------------------------------------------

void TFormMibSet::SetMibSetState(TSetState state) {
  const bool pending = state == SS_SET_PENDING;
  SpeedButtonDoSet->setEnabled(!pending);
  SpeedButtonGetCurrentValue->setEnabled(!pending);
  SpeedButtonCancelSet->setEnabled(pending);
  VTSem->SetSemaphoreState(pending                 ? SEM_WORKING
                           : state == SS_SET_IDLE  ? SEM_IDLE
                           : state == SS_SET_ERROR ? SEM_ERROR
                                                   : SEM_GO);
  StatusBar1->update();
  SetState = state;
}

void TFormMibSet::Status(const std::string &text) {
  StatusBar1->SetPanelText(2, QString::fromStdString(text));
}

QString TFormMibSet::StatusText() const {
  return StatusBar1->PanelText(2);
}

TSetSyntaxRadio TFormMibSet::GetRadioSyntax() const {
  for (int i = 0; i < ssrCount; ++i)
    if (radios_[static_cast<size_t>(i)]->isChecked()) return static_cast<TSetSyntaxRadio>(i);
  return ssrNone;
}

void TFormMibSet::CheckRadio(TSetSyntaxRadio radio) {
  for (QRadioButton *button : radios_) button->setAutoExclusive(false);
  for (int i = 0; i < ssrCount; ++i) radios_[static_cast<size_t>(i)]->setChecked(i == radio);
  for (QRadioButton *button : radios_) button->setAutoExclusive(true);
}

void TFormMibSet::SetRadioSyntax(smiUINT32 code) {
  CheckRadio(SyntaxRadioForCode(code));
}

// ---- public operations -----------------------------------------------------------

void TFormMibSet::SetAgentIp(const std::string &ipAddress) {
  ap->sFAgentAddress = ipAddress;
}

void TFormMibSet::SetMibNode(const std::string &mibNode) {
  const TSetMibNodeText node = SetMibNodeText(mibNode, FOutsideIndex);
  FDottedOid = node.oidText;
  FSyntax = node.syntax;
  FMibNode = node.nodeName;
  FIsTableEntry = IsTableEntryNode(FindMibNodeForOidText(mibNode));
  if (!node.nodeFound) bDisableAutoRefreshOnNextShow = true;
  const QSignalBlocker blockOid(EditOid), blockValue(ComboBoxSetValue);
  EditOid->setEditText(QString::fromStdString(FDottedOid));
  ComboBoxSetValue->setEditText(QString());
  SetRadioSyntax(FSyntax);
  SaveSettings();
  setWindowTitle(QString::fromStdString(node.caption));
}

void TFormMibSet::UpdateCaption() {
  bool syntaxRead = false;
  smiUINT32 syntax = 0;
  const std::string caption = SetCaptionForOid(EditOid->currentText().toStdString(), &syntaxRead, &syntax);
  setWindowTitle(QString::fromStdString(caption));
  if (syntaxRead) SetRadioSyntax(syntax);
}

void TFormMibSet::UpdateEnableDisableButtons() {
  const std::string oidText = EditOid->currentText().toStdString();
  hVltNode node = FindNearestMibNodeForText(oidText);
  hVltNode defining = nullptr;
  SpeedButtonPickUpValue->setEnabled(node && HasNamedNumbers(node, &defining));
  if (!SpeedButtonPickUpValue->isEnabled()) return;
  setWindowTitle(QString::fromStdString(CaptionWithNamedValue(
      windowTitle().toStdString(), oidText, ComboBoxSetValue->currentText().toStdString())));
}

// ---- show and hide -------------------------------------------------------------------

void TFormMibSet::showEvent(QShowEvent *event) {
  VTSecureBar->SetAllAndUpdateEx(ap->dwFSnmpProtocolVersion, ap->dwFSnmpProtocolTransport,
                                 ap->dwFSecurityModel, ap->dwFSecurityLevel, StatusBar1);
  Status("");
  SetMibSetState(SS_SET_IDLE);
  ComboBoxRSnmpAgent->setEditText(QString::fromStdString(ap->sFAgentAddress));
  Agent->Copy(*ap);
  if (bAutoRefresh && !bDisableAutoRefreshOnNextShow) {
    ComboBoxSetValue->setEditText(QString());
    CommonQueryGetRefresh();
  }
  bDisableAutoRefreshOnNextShow = false;
  UpdateCaption();
  UpdateEnableDisableButtons();
  ComboBoxSetValue->setFocus();
  QWidget::showEvent(event);
}

void TFormMibSet::hideEvent(QHideEvent *event) {
  CancelPending();
  SaveSettings();
  FMibNode.clear();
  FOutsideIndex.clear();
  QWidget::hideEvent(event);
}

void TFormMibSet::CancelPending() {
  if (PendingQuery && PendingQuery->nSignature == kSnmpQuerySignature) {
    PendingQuery->SnmpCancelQuery();
    delete PendingQuery;
  }
  PendingQuery = nullptr;
}

void TFormMibSet::AgentPropertiesChanged(const void *sender) {
  ap->Copy(*Agent);
  if (sender == SpeedButtonSessions) {
    ap->sFAgentAddress = Agent->sFAgentAddress;
    ComboBoxRSnmpAgent->setEditText(QString::fromStdString(ap->sFAgentAddress));
  }
  VTSecureBar->SetAllAndUpdateEx(ap->dwFSnmpProtocolVersion, ap->dwFSnmpProtocolTransport,
                                 ap->dwFSecurityModel, ap->dwFSecurityLevel, StatusBar1);
  ap->sFAgentAddress = ComboBoxRSnmpAgent->currentText().toStdString();
}

// ---- Set -------------------------------------------------------------------------------

void TFormMibSet::ButtonSetClick() {
  SaveSettings();
  CommonQuerySet();
}

void TFormMibSet::CommonQuerySet() {
  Status("Checking input...");
  VTSem->SetSemaphoreState(SEM_PREPARE_STOP);
  TSetInput input;
  CheckSetInput(GetRadioSyntax(), ComboBoxSetValue->currentText().toStdString(),
                EditOid->currentText().toStdString(), &input);
  Status(input.status);
  if (!input.ok) {
    VTSem->SetSemaphoreState(SEM_ERROR);
    ShowMibNodeMessage(this, input.message, "Error", TMibNodeMessage::Error);
    SetState = SS_SET_IDLE;
    return;
  }
  CancelPending();
  auto *q = new TSnmpQuery();
  q->SetAgentProfileData(*ap);
  q->sFRemoteAddress = ComboBoxRSnmpAgent->currentText().toStdString();
  q->nFSnmpOperation = SNMP_PDU_SET;
  AttachEvents(q, true);
  q->MonitorHook = TracedMonitorHook("MonitorTraceSetWindows", true);
  (void)q->SnmpInitConnection();
  // The write community replaces the read community of SNMPv1 and SNMPv2c;
  // an SNMPv3 request keeps the profile's context.
  if (ap->dwFSnmpProtocolVersion != SPV_SNMPv3) q->SetContext(ap->sFSetCommunity);
  (void)q->AddBinding(input.oid, input.value);
  SetMibSetState(SS_SET_PENDING);
  ShowRequest(q);
  PendingQuery = q;
  if (!q->DoQuery(false, false)) {
    PendingQuery = nullptr;
    q->SnmpCancelQuery();
    delete q;
    Status("Set error.");
    SetMibSetState(SS_SET_ERROR);
  }
}

void TFormMibSet::Finish(TSnmpQuery *q) {
  q->SetDestroyPostponed(true);
  if (PendingQuery == q) PendingQuery = nullptr;
}

void TFormMibSet::ShowReceived(TSnmpQuery *q) {
  VTSecureBar->SetAllAndUpdateEx(q->nFRcvSnmpProtocolVersion, q->nFRcvTransportDomain, q->nFRcvSecurityLevel,
                                 StatusBar1);
}

void TFormMibSet::ShowRequest(TSnmpQuery *q) {
  VTSecureBar->SetAllAndUpdateEx(q->nFSnmpProtocolVersion, q->nFSnmpProtocolTransport, q->dwFSecurityModel,
                                 q->dwFSecurityLevel, StatusBar1);
}

void TFormMibSet::AttachEvents(TSnmpQuery *q, bool set) {
  q->FOnSnmpAfterSendMsg = [this, set](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY,
                                       HSNMP_CONTEXT, HSNMP_PDU, HSNMP_VBL vbl) {
    if (s != PendingQuery) return;
    const std::string oid = FirstBindingOid(vbl);
    const std::string verb = set ? "Setting " : "Retrieving ";
    Status(oid.empty() ? verb + "..." : verb + oid + " ...");
  };
  q->FOnSnmpSuccess = [this, set](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                  HSNMP_PDU, HSNMP_VBL vbl) {
    if (set)
      QueryProcessResponse(s, vbl, 0, 0);
    else
      QueryGetRefreshProcessResponse(s, vbl, 0);
    Finish(s);
  };
  q->FOnSnmpProtocolError = [this, set](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY,
                                        HSNMP_CONTEXT, HSNMP_PDU, HSNMP_VBL vbl, int32_t status,
                                        int32_t index) {
    if (set)
      QueryProcessResponse(s, vbl, status, index);
    else
      QueryGetRefreshProcessResponse(s, vbl, status);
    Finish(s);
  };
  q->FOnSnmpProtocolReport = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                    HSNMP_PDU, HSNMP_VBL vbl, int32_t, int32_t) {
    if (s == PendingQuery && SetState == SS_SET_PENDING) QueryReport(s, vbl);
    Finish(s);
  };
  q->FOnSnmpTimeout = [this](TSnmpQuery *s) {
    if (s == PendingQuery && SetState == SS_SET_PENDING) {
      Status("Request timed out.");
      SetMibSetState(SS_SET_ERROR);
    }
    Finish(s);
  };
  q->FOnSnmpError = [this, set](TSnmpQuery *s) {
    if (s == PendingQuery && SetState == SS_SET_PENDING) {
      ShowReceived(s);
      Status(set ? "Set error." : "Get error.");
      SetMibSetState(SS_SET_ERROR);
    }
    Finish(s);
  };
}

void TFormMibSet::QueryProcessResponse(TSnmpQuery *q, HSNMP_VBL vbl, int32_t status, int32_t index) {
  if (q != PendingQuery || SetState != SS_SET_PENDING) return;
  ShowReceived(q);
  IQueryMainWindow &main = QueryMainWindow();
  main.MyCWriteLn2("***** SNMP SET-RESPONSE START *****", TQueryResultsText::Marker);
  if (status != 0) {
    std::string text;
    WriteErrorStatusToResults(status, index, &text);
    Status("Error: " + SnmpErrorStatusText(status));
    SetMibSetState(SS_SET_ERROR);
  } else {
    Status("Success.");
    SetMibSetState(SS_SET_READY);
  }
  // Numbered from 1, as the error index counts them.
  q->DumpSnmpBindings(vbl, index, status, 0, true, true, 0, true);
  main.MyCWriteLn2("***** SNMP SET-RESPONSE END *****", TQueryResultsText::Marker);
}

void TFormMibSet::QueryReport(TSnmpQuery *q, HSNMP_VBL vbl) {
  ShowReceived(q);
  std::string text = "Get error";
  smiOID oid{0, nullptr};
  smiVALUE value{};
  if (vbl && SnmpCountVbl(vbl) >= 1 && SnmpGetVb(vbl, 1, &oid, &value) == SNMPAPI_SUCCESS) {
    std::string name, syntax, valueText;
    int kind = 0;
    SnmpValueToText(oid, value, &name, &syntax, &valueText, &kind, false);
    text += ": " + name + " == " + valueText;
    FreeOidAndValue(&oid, &value);
  }
  Status(text);
  SetMibSetState(SS_SET_ERROR);
}

void TFormMibSet::SpeedButtonCancelSetClick() {
  CancelPending();
  Status("Operation aborted.");
  SetMibSetState(SS_SET_IDLE);
}

// ---- Get current value -------------------------------------------------------------------

void TFormMibSet::SpeedButtonGetCurrentValueClick() {
  CommonQueryGetRefresh();
}

void TFormMibSet::CommonQueryGetRefresh() {
  ap->sFAgentAddress = ComboBoxRSnmpAgent->currentText().toStdString();
  TEngineOid oid;
  if (!oid.Parse(EditOid->currentText().toStdString())) return;
  CancelPending();
  auto *q = new TSnmpQuery();
  q->SetAgentProfileData(*ap);
  q->sFRemoteAddress = ap->sFAgentAddress;
  q->nFSnmpOperation = SNMP_PDU_GET;
  AttachEvents(q, false);
  q->MonitorHook = TracedMonitorHook("MonitorTraceSetWindows", true);
  (void)q->SnmpInitConnection();
  smiVALUE null{};
  null.syntax = SNMP_SYNTAX_NULL;
  (void)q->AddBinding(oid.oid, null);
  SetMibSetState(SS_SET_PENDING);
  ShowRequest(q);
  PendingQuery = q;
  if (!q->DoQuery(false, false)) {
    PendingQuery = nullptr;
    q->SnmpCancelQuery();
    delete q;
    Status("Get error.");
    SetMibSetState(SS_SET_ERROR);
  }
}

void TFormMibSet::QueryGetRefreshProcessResponse(TSnmpQuery *q, HSNMP_VBL vbl, int32_t status) {
  if (q != PendingQuery || SetState != SS_SET_PENDING) return;
  ShowReceived(q);
  if (status != 0) {
    Status("Error: " + SnmpErrorStatusText(status));
    SetMibSetState(SS_SET_ERROR);
    return;
  }
  smiUINT32 syntax = SNMP_SYNTAX_NULL;
  const smiUINT32 count = vbl ? SnmpCountVbl(vbl) : 0;
  smiOID oid{0, nullptr};
  smiVALUE value{};
  if (count > 0 && SnmpGetVb(vbl, count, &oid, &value) == SNMPAPI_SUCCESS) {
    std::string oidText, syntaxText, valueText;
    SnmpBindingToTexts(oid, value, &oidText, &syntaxText, &valueText);
    if (IsExceptionValue(value)) {
      // No value came: the box keeps what it holds (a Set would send the
      // exception's name as text), and the retrieval is not a success.
      FreeOidAndValue(&oid, &value);
      Status("Error: " + valueText);
      SetMibSetState(SS_SET_ERROR);
      return;
    }
    syntax = value.syntax;
    const QSignalBlocker block(ComboBoxSetValue);
    ComboBoxSetValue->setEditText(QString::fromStdString(GetValueToBoxText(valueText, &value)));
    FreeOidAndValue(&oid, &value);
  }
  SetRadioSyntax(syntax);
  Status("Current value retrieved successfully.");
  SetMibSetState(SS_SET_READY);
  UpdateCaption();
  UpdateEnableDisableButtons();
}

// ---- pickers, OID selection, node info --------------------------------------------------------

void TFormMibSet::SpeedButtonPickUpValueClick() {
  const std::string oidText = EditOid->currentText().toStdString();
  hVltNode node = FindNearestMibNodeForText(oidText);
  if (!node) return;
  bool isConvention = false;
  hVltNode definition = FindSyntaxDefinitionNode(node, &isConvention);
  const bool nodeBits = IsBitsSyntax(node);
  const bool conventionBits = !nodeBits && definition && isConvention && IsBitsSyntax(definition);
  std::string value;
  uint32_t syntax = 0;
  if (!PickUpValue(this, oidText, node,
                   nodeBits         ? node
                   : conventionBits ? definition
                                    : nullptr,
                   ComboBoxSetValue->currentText().toStdString(), &value, &syntax))
    return;
  if (conventionBits) syntax = SNMP_SYNTAX_OCTETS;
  ComboBoxSetValue->setEditText(QString::fromStdString(value));
  SetRadioSyntax(syntax);
  UpdateCaption();
  UpdateEnableDisableButtons();
}

void TFormMibSet::SpeedButtonObjectClick() {
  TOidSelectDlg dialog(this);
  dialog.ap->Copy(*ap);
  dialog.sOid = EditOid->currentText().toStdString();
  if (RunMibNodeModal(&dialog, this) != QDialog::Accepted) return;
  EditOid->setEditText(
      QString::fromStdString(dialog.sOid + (dialog.sIndex.empty() ? "" : "." + dialog.sIndex)));
  UpdateCaption();
  UpdateEnableDisableButtons();
}

void TFormMibSet::SpeedButtonMibNodeInfoClick() {
  TFormNodeInfo *info = FormNodeInfo();
  if (!info) return;
  hVltNode node = FindNearestMibNodeForText(EditOid->currentText().toStdString());
  info->SetCaption(node ? MibNodeName(node) : std::string());
  info->show();
  if (node)
    info->SetNodeInfoHandle(node);
  else
    info->SetNodeInfo({});
}

namespace {

struct SetWindowState {
  std::unique_ptr<TFormMibSet> window;
  bool wanted = false;
  std::function<void(TFormMibSet &)> made;
};

SetWindowState &SetWindow() {
  static SetWindowState state;
  return state;
}

}  // namespace

TFormMibSet *FormMibSet() {
  SetWindowState &state = SetWindow();
  if (!state.window && state.wanted) {
    state.window = std::make_unique<TFormMibSet>();
    if (state.made) state.made(*state.window);
  }
  return state.window.get();
}

TFormMibSet *BuiltFormMibSet() {
  return SetWindow().window.get();
}

void CreateFormMibSet(std::function<void(TFormMibSet &)> made) {
  SetWindowState &state = SetWindow();
  state.wanted = true;
  state.made = std::move(made);
}

void DestroyFormMibSet() {
  // Not wanted first: a look-up while the window ends builds no other.
  SetWindowState &state = SetWindow();
  state.wanted = false;
  state.made = nullptr;
  state.window.reset();
}
