// The Prompt For OID window.
#include "multigui/PromptForOid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/LayoutHistory.h"
#include "common/MonitorTracing.h"
#include "common/QueryMainWindow.h"
#include "common/RegistryIniFile.h"
#include "common/StaticFunctions.h"
#include "common/ValueRendering.h"
#include "kxqt/LayoutMemory.h"
#include "mibnode/SnmpValueToText.h"
#include "multi/DialogRules.h"
#include "multi/VarBind.h"
#include "multigui/MultiWindowsSupport.h"
#include "querygui/ComboHistory.h"
#include "vantagecontrols/VantageForm.h"

namespace {
constexpr char kStart[] = "***** SNMP PROMPT FOR OID-RESPONSE START *****";
constexpr char kEnd[] = "***** SNMP PROMPT FOR OID-RESPONSE END *****";
constexpr char kPromptLayout[] = "Layouts\\PromptForOid";
constexpr char kPromptPreferences[] = "Preferences\\PromptForOid";
constexpr char kPromptHistory[] = "HistoryLists\\PromptForOid";
constexpr char kPromptHistoryPrefix[] = "OidHistory_";

std::string Plural(const TVarBindList &list) {
  return list.size() == 1 ? "" : "s";
}

}  // namespace

TFormPromptForOid::TFormPromptForOid(QWidget *parent) : QWidget(parent, Qt::Window), Agent(this) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Prompt For OID");
  auto *layout = new QVBoxLayout(this);
  auto *oidBox = new QGroupBox(" &OID ", this);
  auto *oidRow = new QHBoxLayout(oidBox);
  ComboBoxOid = new QComboBox(oidBox);
  ComboBoxOid->setEditable(true);
  ComboBoxOid->setCompleter(nullptr);
  ComboBoxOid->setMinimumWidth(320);
  auto *select = ToolButton(oidBox, "Select OID from MIB Tree", QStyle::SP_FileDialogContentsView);
  oidRow->addWidget(ComboBoxOid, 1);
  oidRow->addWidget(select);
  auto *agentBox = new QGroupBox(" &Remote SNMP agent ", this);
  auto *agentRow = new QHBoxLayout(agentBox);
  ComboBoxRSnmpAgent = new QComboBox(agentBox);
  ComboBoxRSnmpAgent->setEditable(true);
  ComboBoxRSnmpAgent->setCompleter(nullptr);
  ComboBoxRSnmpAgent->setEditText("0.0.0.0");
  auto *preferences = ToolButton(agentBox, "SNMP Protocol Preferences", QStyle::SP_FileDialogDetailedView);
  auto *sessions = ToolButton(agentBox, "Agent Profiles", QStyle::SP_FileDialogListView);
  agentRow->addWidget(ComboBoxRSnmpAgent, 1);
  agentRow->addWidget(preferences);
  agentRow->addWidget(sessions);
  auto *buttons = new QHBoxLayout;
  BitBtnGet = new QPushButton("&Get", this);
  BitBtnGet->setDefault(true);
  BitBtnGetNext = new QPushButton("Get &Next", this);
  BitBtnGetBulk = new QPushButton("Get &Bulk", this);
  BitBtnAbort = new QPushButton("&Abort", this);
  CancelBtn = new QPushButton("C&lose", this);
  for (QPushButton *b : {BitBtnGet, BitBtnGetNext, BitBtnGetBulk, BitBtnAbort, CancelBtn})
    buttons->addWidget(b);
  auto *options = new QGridLayout;
  CheckBoxReuse = new QCheckBox("Reuse result OID", this);
  CheckBoxCloseOnResponse = new QCheckBox("Close after response is received", this);
  CheckBoxLogOnlyResponse = new QCheckBox("Log only responses", this);
  CheckBoxLogResponseMarker = new QCheckBox("Log response marker", this);
  options->addWidget(CheckBoxReuse, 0, 0);
  options->addWidget(CheckBoxCloseOnResponse, 0, 1);
  options->addWidget(CheckBoxLogOnlyResponse, 1, 0);
  options->addWidget(CheckBoxLogResponseMarker, 1, 1);
  StatusBar1 = new TToolStatusBar(this, {70, 110, -1}, 1);
  layout->addWidget(oidBox);
  layout->addWidget(agentBox);
  layout->addLayout(buttons);
  layout->addLayout(options);
  layout->addWidget(StatusBar1);
  Agent.SetAgentComboBox(ComboBoxRSnmpAgent);
  Agent.SetPreferencesSpeedButton(preferences);
  Agent.SetSessionsSpeedButton(sessions);
  Agent.OnAddressChanged = [this](const void *) {
    ap.sFAgentAddress = ComboBoxRSnmpAgent->currentText().toStdString();
    UpdateCaption();
  };
  Agent.OnAddressChanging = [this](const void *) {
    const std::string text = ComboBoxRSnmpAgent->currentText().toStdString();
    if (text == ap.sFAgentAddress) return;
    ap.sFAgentAddress = text;
    Abort();
    StatusBar1->SetPanelText(2, {});
    UpdateCaption();
  };
  Agent.OnAgentPropertiesChanged = [this](const void *) {
    ap.Copy(Agent);
    SetPromptForOidState(PromptForOidState);
  };
  connect(BitBtnGet, &QPushButton::clicked, this, [this] { CommonQueryGet(SNMP_PDU_GET); });
  connect(BitBtnGetNext, &QPushButton::clicked, this, [this] { CommonQueryGet(SNMP_PDU_GETNEXT); });
  connect(BitBtnGetBulk, &QPushButton::clicked, this, [this] { CommonQueryGet(SNMP_PDU_GETBULK); });
  connect(BitBtnAbort, &QPushButton::clicked, this, [this] { Abort(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QWidget::close);
  // The window is no dialog, so its default and cancel buttons answer
  // Enter and Escape through shortcuts of their own.
  for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
    auto *enter = new QShortcut(QKeySequence(key), this);
    enter->setContext(Qt::WidgetWithChildrenShortcut);
    connect(enter, &QShortcut::activated, this, [this] {
      if (BitBtnGet->isEnabled()) BitBtnGet->click();
    });
  }
  auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WidgetWithChildrenShortcut);
  connect(escape, &QShortcut::activated, CancelBtn, &QPushButton::click);
  history_ = std::make_unique<TQtComboBoxHistory>(ComboBoxOid);
  connect(ComboBoxOid->lineEdit(), &QLineEdit::editingFinished, this,
          [this] { AddComboHistoryItem(*history_, ComboBoxOid->currentText().toStdString()); });
  connect(ComboBoxOid, &QComboBox::editTextChanged, this, [this](const QString &t) {
    sFDottedOid = t.toStdString();
    UpdateCaption();
  });
  connect(select, &QToolButton::clicked, this, [this] {
    QString chosen;
    if (PickOidFromMibTree(this, ap, ComboBoxOid->currentText(), TOidPick::ObjectInstance, &chosen))
      ComboBoxOid->setEditText(chosen);
  });
  const std::pair<QCheckBox *, bool *> boxes[] = {{CheckBoxReuse, &bFReuseResponse},
                                                  {CheckBoxCloseOnResponse, &bFCloseOnResponse},
                                                  {CheckBoxLogOnlyResponse, &bFLogOnlyResponse},
                                                  {CheckBoxLogResponseMarker, &bFLogResponseMarker}};
  for (const auto &[box, flag] : boxes)
    connect(box, &QCheckBox::toggled, this, [flag](bool on) { *flag = on; });
}

TFormPromptForOid::~TFormPromptForOid() {
  if (shown_) WriteRegIni();
  // The OID box loses the focus while the window is torn down, after its
  // history is gone.
  ComboBoxOid->lineEdit()->disconnect(this);
  m_sq.NilAllOnEventHandlers();
  if (PendingQuery) (void)m_sq.SnmpCancelQuery();
}

void TFormPromptForOid::ReadRegIni() {
  const auto ini = TRegistryIniFile::VantageSettings();
  ReadFormPlacement(*this, ini, kPromptLayout, QRect(QPoint(20, 20), size()), minimumSizeHint());
  kx::qt::MoveOntoVisibleScreen(this);
  bFReuseResponse = ini.ReadInteger(kPromptPreferences, "ReuseResponse", 0) != 0;
  bFCloseOnResponse = ini.ReadInteger(kPromptPreferences, "CloseOnResponse", 0) != 0;
  bFLogOnlyResponse = ini.ReadInteger(kPromptPreferences, "LogOnlyResponse", 1) != 0;
  bFLogResponseMarker = ini.ReadInteger(kPromptPreferences, "LogResponseMarker", 1) != 0;
  ReadComboHistory(ini, kPromptHistory, kPromptHistoryPrefix, *history_, "0");
}

void TFormPromptForOid::WriteRegIni() const {
  const auto ini = TRegistryIniFile::VantageSettings();
  WriteFormPlacement(*this, ini, kPromptLayout);
  ini.WriteInteger(kPromptPreferences, "ReuseResponse", bFReuseResponse ? 1 : 0);
  ini.WriteInteger(kPromptPreferences, "CloseOnResponse", bFCloseOnResponse ? 1 : 0);
  ini.WriteInteger(kPromptPreferences, "LogOnlyResponse", bFLogOnlyResponse ? 1 : 0);
  ini.WriteInteger(kPromptPreferences, "LogResponseMarker", bFLogResponseMarker ? 1 : 0);
  WriteComboHistory(ini, kPromptHistory, kPromptHistoryPrefix, *history_, true);
}

void TFormPromptForOid::SetMibNode(const std::string &MibNode) {
  std::string caption;
  PromptForOidStart(MibNode, ap.sFAgentAddress, &sFDottedOid, &caption);
  setWindowTitle(QString::fromStdString(caption));
  const QSignalBlocker block(ComboBoxOid);
  ComboBoxOid->setEditText(QString::fromStdString(sFDottedOid));
}

void TFormPromptForOid::showEvent(QShowEvent *event) {
  if (!shown_) {
    shown_ = true;
    ReadRegIni();
  }
  ComboBoxRSnmpAgent->setEditText(QString::fromStdString(ap.sFAgentAddress));
  Agent.Copy(ap);
  Agent.sFAgentAddress = ap.sFAgentAddress;
  {
    const QSignalBlocker block(ComboBoxOid);
    ComboBoxOid->setEditText(QString::fromStdString(sFDottedOid));
  }
  if (sFDottedOid.empty()) ComboBoxOid->setFocus();
  CheckBoxReuse->setChecked(bFReuseResponse);
  CheckBoxCloseOnResponse->setChecked(bFCloseOnResponse);
  CheckBoxLogOnlyResponse->setChecked(bFLogOnlyResponse);
  CheckBoxLogResponseMarker->setChecked(bFLogResponseMarker);
  SetPromptForOidState(PFO_IDLE);
  StatusBar1->SetPanelText(2, {});
  if (!sFDottedOid.empty()) UpdateCaption();
  StatusBar1->Security().SetAllAndUpdateEx(ap.dwFSnmpProtocolVersion, ap.dwFSnmpProtocolTransport,
                                           ap.dwFSecurityModel, ap.dwFSecurityLevel, StatusBar1);
  QWidget::showEvent(event);
}

void TFormPromptForOid::UpdateCaption() {
  std::string caption, item;
  PromptForOidCaption(sFDottedOid, ap.sFAgentAddress, &caption, &item);
  setWindowTitle(QString::fromStdString(caption));
}

QString TFormPromptForOid::StatusText() const {
  return StatusBar1->PanelText(2);
}

void TFormPromptForOid::SetPromptForOidState(TPromptForOidState state) {
  PromptForOidState = state;
  static const TSemaphoreState lights[] = {SEM_IDLE, SEM_WORKING, SEM_GO, SEM_ERROR};
  StatusBar1->Light().SetSemaphoreState(lights[state]);
  const bool working = state == PFO_WORKING;
  BitBtnGet->setEnabled(!working);
  BitBtnGetNext->setEnabled(!working);
  BitBtnGetBulk->setEnabled(!working && ap.dwFSnmpProtocolVersion != SPV_SNMPv1);
  BitBtnAbort->setEnabled(working);
  ComboBoxOid->setEnabled(!working);
  Agent.SetEnabled(!working);
  StatusBar1->update();
}

void TFormPromptForOid::CommonQueryGet(int pduType) {
  m_sq.SetAgentProfileData(ap);
  m_sq.sFRemoteAddress = ComboBoxRSnmpAgent->currentText().toStdString();
  m_sq.FOnSnmpTimeout = [this](TSnmpQuery *) {
    StatusBar1->SetPanelText(2, "Request timed out.");
    SetPromptForOidState(PFO_ERROR);
    IQueryMainWindow &log = QueryMainWindow();
    if (bFLogResponseMarker) log.MyCWriteLn2(kStart, TQueryResultsText::Marker);
    log.MyCWrite2(windowTitle().toStdString() + ": ", TQueryResultsText::NormalText);
    log.MyCWriteLn2("Request timed out.", TQueryResultsText::Error);
    if (bFLogResponseMarker) log.MyCWriteLn2(kEnd, TQueryResultsText::Marker);
    Finish();
  };
  m_sq.FOnSnmpError = [this](TSnmpQuery *) {
    StatusBar1->SetPanelText(2, "Get error.");
    SetPromptForOidState(PFO_ERROR);
    IQueryMainWindow &log = QueryMainWindow();
    if (bFLogResponseMarker) log.MyCWriteLn2(kStart, TQueryResultsText::Marker);
    log.MyCWriteLn2("Error occured.", TQueryResultsText::Error);
    if (bFLogResponseMarker) log.MyCWriteLn2(kEnd, TQueryResultsText::Marker);
    Finish();
  };
  m_sq.FOnSnmpSuccess = [this](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                               HSNMP_PDU, HSNMP_VBL vbl) { Response(vbl, 0, 0); };
  m_sq.FOnSnmpProtocolError = [this](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                     HSNMP_PDU, HSNMP_VBL vbl, int32_t status,
                                     int32_t index) { Response(vbl, status, index); };
  m_sq.FOnSnmpProtocolReport = [this](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                      HSNMP_PDU, HSNMP_VBL vbl, int32_t status,
                                      int32_t index) { Report(vbl, status, index); };
  m_sq.FOnSnmpSynchronize = [this](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                   HSNMP_PDU, HSNMP_VBL vbl, int32_t status,
                                   int32_t index) { Synchronize(vbl, status, index); };
  m_sq.FOnSnmpBeforeSendMsg = [this](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                     HSNMP_PDU, HSNMP_VBL vbl) { BeforeSend(vbl); };
  m_sq.FOnSnmpAfterSendMsg = [this](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                    HSNMP_PDU, HSNMP_VBL) {
    StatusBar1->SetPanelText(2, QString::fromStdString("Retrieving " + sFDottedOid.substr(0, 1408) + " ..."));
  };
  m_sq.MonitorHook = TracedMonitorHook("MonitorTracePromptForOidWindows");
  (void)m_sq.SnmpInitConnection();
  smiOID oid{0, nullptr};
  if (!ParseOid(ComboBoxOid->currentText().toStdString(), &oid)) {
    PendingQuery = nullptr;
    QMessageBox::critical(this, windowTitle(),
                          "Invalid Object Identifier. Please enter the Object Identifier in dotted format.");
    return;
  }
  smiVALUE null{};
  null.syntax = SNMP_SYNTAX_NULL;
  (void)m_sq.ClearBindings();
  (void)m_sq.AddBinding(oid, null);
  FreeOid(&oid);
  m_sq.nFSnmpOperation = static_cast<uint32_t>(pduType);
  SetPromptForOidState(PFO_WORKING);
  IQueryMainWindow &log = QueryMainWindow();
  if (!bFLogOnlyResponse) {
    if (log.LogProtocolInfo()) m_sq.DumpSnmpTransport();
    if (log.LogProtocolInfoEx()) m_sq.DumpSnmpSecurity();
    if (log.LogProtocolInfo()) m_sq.DumpSnmpProtocolVersion();
    if (log.LogProtocolOperation()) m_sq.DumpSnmpOperation();
  }
  // The answer becomes the main window's last query, which its Save stores.
  log.StartSnapshotLog(&m_sq);
  StatusBar1->Security().SetAllAndUpdateEx(m_sq.nFSnmpProtocolVersion, m_sq.nFSnmpProtocolTransport,
                                           m_sq.dwFSecurityModel, m_sq.dwFSecurityLevel, StatusBar1);
  PendingQuery = &m_sq;
  if (!m_sq.DoQuery(false, false)) m_sq.FOnSnmpError(&m_sq);
}

void TFormPromptForOid::BeforeSend(HSNMP_VBL vbl) {
  if (bFLogOnlyResponse) return;
  IQueryMainWindow &log = QueryMainWindow();
  if (log.LogProtocolInfo()) {
    // The transport lines begin with their own empty line.
    m_sq.DumpSnmpTransport();
    m_sq.DumpSnmpProtocolVersion();
  } else {
    log.MyWriteLn("");
  }
  if (!log.LogProtocolInfoEx()) return;
  log.MyCWriteLn2("Prompt for OID request:", TQueryResultsText::Headline);
  if (m_sq.nFSnmpProtocolVersion == SPV_SNMPv3) m_sq.DumpSnmpSecurity();
  m_sq.DumpSnmpBindings(vbl, 0, 0, 0, log.LogNumbering(), false, -1, true);
}

void TFormPromptForOid::Report(HSNMP_VBL vbl, int32_t status, int32_t index) {
  StatusBar1->Security().SetAllAndUpdateEx(m_sq.nFRcvSnmpProtocolVersion, m_sq.nFRcvTransportDomain,
                                           m_sq.nFRcvSecurityLevel, StatusBar1);
  const TVarBindList list = VarBindsFromVbl(vbl);
  std::string detail;
  if (!list.empty()) {
    std::string name, syntax, value;
    SnmpValueToText(list.front().Oid(), list.front().Value(), &name, &syntax, &value, nullptr, false);
    detail = ": " + name + " == " + value;
  }
  IQueryMainWindow &log = QueryMainWindow();
  if (bFLogResponseMarker) log.MyCWriteLn2(kStart, TQueryResultsText::Marker);
  if (!bFLogOnlyResponse)
    log.MyCWriteLn2("Prompt for OID response binding" + Plural(list) + ":", TQueryResultsText::Headline);
  WriteSnmpV3ReportNotice();
  if (!bFLogOnlyResponse && log.LogProtocolInfoEx()) m_sq.DumpSnmpSecurity();
  m_sq.DumpSnmpBindings(vbl, index, status, 0, log.LogNumbering(), true, -1, true);
  if (bFLogResponseMarker) log.MyCWriteLn2(kEnd, TQueryResultsText::Marker);
  StatusBar1->SetPanelText(2, QString::fromStdString("Error" + detail));
  SetPromptForOidState(PFO_ERROR);
  Finish();
}

void TFormPromptForOid::Synchronize(HSNMP_VBL vbl, int32_t status, int32_t index) {
  IQueryMainWindow &log = QueryMainWindow();
  if (bFLogOnlyResponse || PromptForOidState != PFO_WORKING || !log.LogProtocolInfoEx()) return;
  const TVarBindList list = VarBindsFromVbl(vbl);
  log.MyCWriteLn2("Prompt for OID synchronize binding" + Plural(list) + " (report):",
                  TQueryResultsText::Headline);
  WriteSnmpV3ReportNotice();
  if (status != 0) WriteErrorStatusToResults(status, index, nullptr);
  if (log.LogProtocolInfo()) m_sq.DumpSnmpSecurity();
  m_sq.DumpSnmpBindings(vbl, index, status, 0, log.LogNumbering(), true, -1, true);
}

void TFormPromptForOid::Response(HSNMP_VBL vbl, int32_t status, int32_t index) {
  if (PromptForOidState == PFO_WORKING) {
    StatusBar1->Security().SetAllAndUpdateEx(m_sq.nFRcvSnmpProtocolVersion, m_sq.nFRcvTransportDomain,
                                             m_sq.nFRcvSecurityLevel, StatusBar1);
    IQueryMainWindow &log = QueryMainWindow();
    const TVarBindList list = VarBindsFromVbl(vbl);
    if (bFLogResponseMarker) log.MyCWriteLn2(kStart, TQueryResultsText::Marker);
    if (!bFLogOnlyResponse)
      log.MyCWriteLn2("Prompt for OID response binding" + Plural(list) + ":", TQueryResultsText::Headline);
    if (status != 0) {
      std::string text;
      WriteErrorStatusToResults(status, index, &text);
      StatusBar1->SetPanelText(2, QString::fromStdString("Error: " + text));
      SetPromptForOidState(PFO_ERROR);
    } else {
      if (!list.empty() && bFReuseResponse) {
        sFDottedOid = list.back().OidText();
        const QSignalBlocker block(ComboBoxOid);
        ComboBoxOid->setEditText(QString::fromStdString(sFDottedOid));
      }
      StatusBar1->SetPanelText(2, "Ready.");
      SetPromptForOidState(PFO_READY);
      UpdateCaption();
    }
    m_sq.DumpSnmpBindings(vbl, index, status, 0, true, true, -1, true);
    if (bFLogResponseMarker) log.MyCWriteLn2(kEnd, TQueryResultsText::Marker);
  }
  Finish();
}

void TFormPromptForOid::Finish() {
  m_sq.SetLogToFile(false);
  PendingQuery = nullptr;
  if (bFCloseOnResponse) QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TFormPromptForOid::Abort() {
  if (PendingQuery) {
    (void)m_sq.SnmpCancelQuery();
    m_sq.SetLogToFile(false);
    PendingQuery = nullptr;
  }
  SetPromptForOidState(PFO_IDLE);
}
