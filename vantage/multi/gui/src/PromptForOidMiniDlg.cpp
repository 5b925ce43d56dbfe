// The OID and value dialog.
#include "multigui/PromptForOidMiniDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

#include "common/LayoutHistory.h"
#include "common/MibNodeHelpers.h"
#include "common/RegistryIniFile.h"
#include "common/StaticFunctions.h"
#include "common/ValueRendering.h"
#include "mibnode/MibNodeTools.h"
#include "mibnodegui/MibNodeToolWindows.h"
#include "mibnodegui/MibNodeWindows.h"
#include "mibnodegui/PickUpValueDlg.h"
#include "multi/VarBind.h"
#include "multigui/MultiWindowsSupport.h"
#include "query/SnmpQuery.h"
#include "querygui/ComboHistory.h"

namespace {
QComboBox *EditableCombo(QWidget *parent) {
  auto *c = new QComboBox(parent);
  c->setEditable(true);
  c->setCompleter(nullptr);
  c->setMinimumWidth(280);
  return c;
}

constexpr char kHistorySection[] = "HistoryLists\\PromptForOidMini";
constexpr char kOidPrefix[] = "PromptOidHistory_";
constexpr char kValuePrefix[] = "PromptValueHistory_";
}  // namespace

TPromptForOidMiniDialog::TPromptForOidMiniDialog(QWidget *parent) : QDialog(parent), Agent(this) {
  setWindowTitle("Dialog");
  m_NewValue.syntax = SNMP_SYNTAX_NULL;
  auto *layout = new QVBoxLayout(this);
  auto *oidBox = new QGroupBox(" OID ", this);
  auto *oidRow = new QHBoxLayout(oidBox);
  ComboBoxOid = EditableCombo(oidBox);
  auto *select = ToolButton(oidBox, "Select OID from MIB Tree", QStyle::SP_FileDialogContentsView);
  auto *info = ToolButton(oidBox, "Show MIB Node Info", QStyle::SP_MessageBoxInformation);
  oidRow->addWidget(ComboBoxOid, 1);
  oidRow->addWidget(select);
  oidRow->addWidget(info);
  auto *valueBox = new QGroupBox(" Value ", this);
  auto *valueRow = new QHBoxLayout(valueBox);
  ComboBoxValue = EditableCombo(valueBox);
  // A binding's octet list takes five characters an octet: the box holds
  // it whole, beyond a line edit's usual 32767 characters, so that OK gives
  // back every octet.
  ComboBoxValue->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
  SpeedButtonGetCurrentValue = ToolButton(valueBox, "Get Current Value", QStyle::SP_BrowserReload);
  SpeedButtonPickUpValue = ToolButton(valueBox, "Select From Value List", QStyle::SP_FileDialogListView);
  SpeedButtonPickUpValue->setEnabled(false);
  valueRow->addWidget(ComboBoxValue, 1);
  valueRow->addWidget(SpeedButtonGetCurrentValue);
  valueRow->addWidget(SpeedButtonPickUpValue);
  auto *syntaxBox = new QGroupBox(" Syntax ", this);
  auto *syntaxGrid = new QGridLayout(syntaxBox);
  for (int i = 0; i < kSyntaxButtonCount; ++i) {
    RadioButtons[i] = new QRadioButton(SyntaxButtonCaption(static_cast<TSyntaxButton>(i)), syntaxBox);
    syntaxGrid->addWidget(RadioButtons[i], i / 4, i % 4);
    connect(RadioButtons[i], &QRadioButton::clicked, this, [this] { RadioSyntaxClick(); });
  }
  auto *agentBox = new QGroupBox(" Remote SNMP agent ", this);
  auto *agentRow = new QHBoxLayout(agentBox);
  ComboBoxRSnmpAgent = EditableCombo(agentBox);
  ComboBoxRSnmpAgent->setEditText("0.0.0.0");
  auto *preferences = ToolButton(agentBox, "SNMP Protocol Preferences", QStyle::SP_FileDialogDetailedView);
  auto *sessions = ToolButton(agentBox, "Agent Profiles", QStyle::SP_FileDialogListView);
  agentRow->addWidget(ComboBoxRSnmpAgent, 1);
  agentRow->addWidget(preferences);
  agentRow->addWidget(sessions);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  StatusBar1 = new TToolStatusBar(this, {70, 110, -1}, 1);
  for (QWidget *w :
       std::initializer_list<QWidget *>{oidBox, valueBox, syntaxBox, agentBox, buttons, StatusBar1})
    layout->addWidget(w);
  Agent.SetAgentComboBox(ComboBoxRSnmpAgent);
  Agent.SetPreferencesSpeedButton(preferences);
  Agent.SetSessionsSpeedButton(sessions);
  Agent.OnAddressChanging = [this](const void *) {
    if (ComboBoxRSnmpAgent->currentText().toStdString() != Agent.sFAgentAddress) {
      SetFomState(FOM_IDLE);
      StatusBar1->SetPanelText(2, {});
    }
  };
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  for (QComboBox *box : {ComboBoxOid, ComboBoxValue})
    connect(box, &QComboBox::editTextChanged, this, [this] {
      UpdateCaption();
      UpdateEnableDisableButtons();
    });
  connect(SpeedButtonGetCurrentValue, &QToolButton::clicked, this, [this] { CommonQueryGetRefresh(); });
  connect(SpeedButtonPickUpValue, &QToolButton::clicked, this, [this] { SpeedButtonPickUpValueClick(); });
  connect(select, &QToolButton::clicked, this, [this] {
    QString chosen;
    if (PickOidFromMibTree(this, Agent, ComboBoxOid->currentText(), TOidPick::ObjectInstance, &chosen)) {
      ComboBoxOid->setEditText(chosen);
      UpdateCaption();
      UpdateEnableDisableButtons();
    }
  });
  connect(info, &QToolButton::clicked, this,
          [this] { ShowMibNodeProperties(ComboBoxOid->currentText().toStdString()); });
  oidHistory_ = std::make_unique<TQtComboBoxHistory>(ComboBoxOid);
  valueHistory_ = std::make_unique<TQtComboBoxHistory>(ComboBoxValue);
  // Leaving a box puts its text at the head of its history.
  for (auto [box, history] :
       {std::pair{ComboBoxOid, oidHistory_.get()}, std::pair{ComboBoxValue, valueHistory_.get()}})
    connect(box->lineEdit(), &QLineEdit::editingFinished, this,
            [box, history] { AddComboHistoryItem(*history, box->currentText().toStdString()); });
  ReadRegIni();
}

void TPromptForOidMiniDialog::ReadRegIni() {
  const auto ini = TRegistryIniFile::VantageSettings();
  ReadComboHistory(ini, kHistorySection, kOidPrefix, *oidHistory_, "1");
  ReadComboHistory(ini, kHistorySection, kValuePrefix, *valueHistory_, "1");
}

void TPromptForOidMiniDialog::WriteRegIni() const {
  // The key is erased before the OID history only, so both are kept.
  const auto ini = TRegistryIniFile::VantageSettings();
  WriteComboHistory(ini, kHistorySection, kOidPrefix, *oidHistory_, true);
  WriteComboHistory(ini, kHistorySection, kValuePrefix, *valueHistory_, false);
}

TPromptForOidMiniDialog::~TPromptForOidMiniDialog() {
  WriteRegIni();
  // The boxes lose the focus while the dialog is torn down, after the
  // histories are gone.
  for (QComboBox *box : {ComboBoxOid, ComboBoxValue}) box->lineEdit()->disconnect(this);
  // No event of an outstanding current-value query may reach the dialog
  // once it is gone: each is detached, cancelled and freed here.
  for (TSnmpQuery *q : queries_) {
    q->NilAllOnEventHandlers();
    (void)q->SnmpCancelQuery();
    delete q;
  }
  FreeOidAndValue(&m_NewOid, &m_NewValue);
}

void TPromptForOidMiniDialog::SetAgentProfile(const TAgentProfile &profile) {
  Agent.Copy(profile);
  Agent.sFAgentAddress = profile.sFAgentAddress;
}

void TPromptForOidMiniDialog::SetOidValue(const smiOID *oid, const smiVALUE *value) {
  sFOid = oid ? OidToText(*oid) : std::string();
  nFSyntax = value ? value->syntax : 0;
  sFValue = oid && value ? OidValueDialogText(*oid, *value) : std::string();
}

void TPromptForOidMiniDialog::GetOidValue(smiOID **oid, smiVALUE **value) {
  *oid = &m_NewOid;
  *value = &m_NewValue;
}

void TPromptForOidMiniDialog::showEvent(QShowEvent *event) {
  SetRadioSyntax(0);
  ComboBoxOid->setEditText(QString::fromStdString(sFOid));
  SetRadioSyntax(nFSyntax);
  ComboBoxValue->setEditText(QString::fromStdString(sFValue));
  ComboBoxRSnmpAgent->setEditText(QString::fromStdString(Agent.sFAgentAddress));
  // The agent's version and security show before any Get of the dialog.
  StatusBar1->Security().SetAllAndUpdateEx(Agent.dwFSnmpProtocolVersion, Agent.dwFSnmpProtocolTransport,
                                           Agent.dwFSecurityModel, Agent.dwFSecurityLevel, StatusBar1);
  UpdateCaption();
  UpdateEnableDisableButtons();
  QDialog::showEvent(event);
}

void TPromptForOidMiniDialog::SetRadioSyntax(smiUINT32 syntax) {
  const TSyntaxButton button = ButtonOfSyntax(syntax);
  for (int i = 0; i < kSyntaxButtonCount; ++i) {
    RadioButtons[i]->setAutoExclusive(false);
    RadioButtons[i]->setChecked(static_cast<int>(button) == i);
    RadioButtons[i]->setAutoExclusive(true);
  }
}

smiUINT32 TPromptForOidMiniDialog::GetRadioSyntax() const {
  for (int i = 0; i < kSyntaxButtonCount; ++i)
    if (RadioButtons[i]->isChecked()) return SyntaxOfButton(static_cast<TSyntaxButton>(i));
  return 0;
}

void TPromptForOidMiniDialog::UpdateCaption() {
  const std::string text = ComboBoxOid->currentText().toStdString();
  setWindowTitle(QString::fromStdString(OidValueCaption(text)));
  // The MIB's syntax wins over the one the caller gave.
  if (hVltNode node = FindNearestMibNodeForText(text))
    SetRadioSyntax(static_cast<smiUINT32>(MibNodeSyntax(node)));
}

void TPromptForOidMiniDialog::UpdateEnableDisableButtons() {
  const std::string oidText = ComboBoxOid->currentText().toStdString();
  hVltNode node = FindNearestMibNodeForText(oidText);
  hVltNode defining = nullptr;
  SpeedButtonPickUpValue->setEnabled(node && HasNamedNumbers(node, &defining));
  if (SpeedButtonPickUpValue->isEnabled())
    setWindowTitle(QString::fromStdString(CaptionWithNamedValue(windowTitle().toStdString(), oidText,
                                                                ComboBoxValue->currentText().toStdString())));
}

void TPromptForOidMiniDialog::SpeedButtonPickUpValueClick() {
  const std::string oidText = ComboBoxOid->currentText().toStdString();
  hVltNode node = FindNearestMibNodeForText(oidText);
  if (!node) return;
  // BITS of the defining type first, then of the object itself; anything
  // else picks one named number.
  bool isConvention = false;
  hVltNode type = FindSyntaxDefinitionNode(node, &isConvention);
  hVltNode bits = type && IsBitsSyntax(type) ? type : IsBitsSyntax(node) ? node : nullptr;
  std::string value;
  uint32_t syntax = 0;
  if (!PickUpValue(this, oidText, node, bits, ComboBoxValue->currentText().toStdString(), &value, &syntax))
    return;
  ComboBoxValue->setEditText(QString::fromStdString(value));
  SetRadioSyntax(syntax);
  UpdateCaption();
  UpdateEnableDisableButtons();
}

void TPromptForOidMiniDialog::RadioSyntaxClick() {
  hVltNode node = FindNearestMibNodeForText(ComboBoxOid->currentText().toStdString());
  const smiUINT32 mib = node ? static_cast<smiUINT32>(MibNodeSyntax(node)) : 0;
  std::string syntaxText;
  if (node && !ReadNodeText(node, 51, 2048, &syntaxText)) syntaxText.clear();
  StatusBar1->SetPanelText(2, GetRadioSyntax() == mib
                                  ? QString()
                                  : QString::fromStdString("Syntax differs from MIB - " + syntaxText));
}

bool TPromptForOidMiniDialog::PrepareForOk() {
  StatusBar1->Light().SetSemaphoreState(SEM_PREPARE_STOP);
  const TOidValueCheck check =
      ::PrepareForOk(GetRadioSyntax(), ComboBoxValue->currentText().toStdString(),
                     ComboBoxOid->currentText().toStdString(), &m_NewOid, &m_NewValue);
  ComboBoxValue->setEditText(QString::fromStdString(check.valueText));
  StatusBar1->SetPanelText(2, QString::fromStdString(check.status));
  if (!check.ok) {
    StatusBar1->Light().SetSemaphoreState(SEM_ERROR);
    QMessageBox::critical(this, windowTitle(), QString::fromStdString(check.message));
  }
  StatusBar1->update();
  return check.ok;
}

void TPromptForOidMiniDialog::done(int result) {
  if (result == QDialog::Accepted && !PrepareForOk()) return;
  QDialog::done(result);
}

QString TPromptForOidMiniDialog::StatusText() const {
  return StatusBar1->PanelText(2);
}

void TPromptForOidMiniDialog::SetFomState(TFomState state) {
  FomState_ = state;
  static const TSemaphoreState lights[] = {SEM_IDLE, SEM_WORKING, SEM_GO, SEM_ERROR};
  StatusBar1->Light().SetSemaphoreState(lights[state]);
  Agent.SetEnabled(state != FOM_WORKING);
  StatusBar1->update();
}

void TPromptForOidMiniDialog::EndQuery(TSnmpQuery *q) {
  queries_.erase(q);
  q->SetDestroyPostponed(true);
}

void TPromptForOidMiniDialog::CommonQueryGetRefresh() {
  smiOID oid{0, nullptr};
  if (!ParseOid(ComboBoxOid->currentText().toStdString(), &oid)) return;  // ignored silently
  auto *q = new TSnmpQuery();
  Agent.sFAgentAddress = ComboBoxRSnmpAgent->currentText().toStdString();
  q->SetAgentProfileData(Agent);
  q->MonitorHook = hMonitorHook;
  queries_.insert(q);
  q->FOnSnmpAfterSendMsg = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                  HSNMP_PDU, HSNMP_VBL vbl) {
    smiOID first{0, nullptr};
    smiVALUE v{};
    const bool read = vbl && SnmpGetVb(vbl, 1, &first, &v) == SNMPAPI_SUCCESS;
    StatusBar1->SetPanelText(
        2, QString::fromStdString(read ? "Retrieving " + OidToText(first).substr(0, 1408) + " ..."
                                       : "Retrieving ..."));
    if (read) FreeOidAndValue(&first, &v);
    (void)s;
  };
  auto response = [this](TSnmpQuery *s, HSNMP_VBL vbl, int32_t status) {
    if (FomState_ == FOM_WORKING) {
      if (status != 0) {
        StatusBar1->SetPanelText(2, QString::fromStdString("Error: " + SnmpErrorStatusText(status)));
        SetFomState(FOM_ERROR);
      } else {
        const TVarBindList list = VarBindsFromVbl(vbl);
        if (!list.empty() && IsExceptionValue(list.back().Value())) {
          // No value came: the box keeps what it holds.
          std::string oidText, syntaxText, valueText;
          SnmpBindingToTexts(list.back().Oid(), list.back().Value(), &oidText, &syntaxText, &valueText);
          StatusBar1->SetPanelText(2, QString::fromStdString("Error: " + valueText));
          SetFomState(FOM_ERROR);
          EndQuery(s);
          return;
        }
        if (!list.empty()) {
          ComboBoxValue->setEditText(
              QString::fromStdString(OidValueDialogText(list.back().Oid(), list.back().Value())));
          SetRadioSyntax(list.back().Value().syntax);
        } else {
          SetRadioSyntax(SNMP_SYNTAX_NULL);
        }
        StatusBar1->SetPanelText(2, "Current value retrieved successfully.");
        SetFomState(FOM_READY);
        UpdateCaption();
        UpdateEnableDisableButtons();
      }
    }
    EndQuery(s);
  };
  q->FOnSnmpSuccess = [response](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                 HSNMP_PDU, HSNMP_VBL vbl) { response(s, vbl, 0); };
  q->FOnSnmpProtocolError = [response](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY,
                                       HSNMP_CONTEXT, HSNMP_PDU, HSNMP_VBL vbl, int32_t status,
                                       int32_t) { response(s, vbl, status); };
  q->FOnSnmpProtocolReport = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                    HSNMP_PDU, HSNMP_VBL, int32_t, int32_t) {
    StatusBar1->SetPanelText(2, "Get error");
    SetFomState(FOM_ERROR);
    EndQuery(s);
  };
  q->FOnSnmpTimeout = [this](TSnmpQuery *s) {
    StatusBar1->SetPanelText(2, "Request timed out.");
    SetFomState(FOM_ERROR);
    EndQuery(s);
  };
  q->FOnSnmpError = [this](TSnmpQuery *s) {
    StatusBar1->SetPanelText(2, "Get error.");
    SetFomState(FOM_ERROR);
    EndQuery(s);
  };
  (void)q->SnmpInitConnection();
  smiVALUE null{};
  null.syntax = SNMP_SYNTAX_NULL;
  (void)q->AddBinding(oid, null);
  FreeOid(&oid);
  q->nFSnmpOperation = SNMP_PDU_GET;
  SetFomState(FOM_WORKING);
  StatusBar1->Security().SetAllAndUpdateEx(q->nFSnmpProtocolVersion, q->nFSnmpProtocolTransport,
                                           q->dwFSecurityModel, q->dwFSecurityLevel, StatusBar1);
  if (!q->DoQuery(false, false)) {
    StatusBar1->SetPanelText(2, "Get error.");
    SetFomState(FOM_ERROR);
    queries_.erase(q);
    delete q;
  }
}
