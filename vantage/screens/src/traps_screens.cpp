// The notification console: the live list with a selected notification
// and its details, the console with a file tab, its status report, the
// properties dialog and the port and transport picker.
#include <QDir>
#include <QItemSelectionModel>
#include <QTabBar>
#include <memory>
#include <string>

#include "common/StaticTypes.h"
#include "conduit/conduit.h"
#include "quill/quill.h"
#include "screens/Gallery.h"
#include "snmpvalues/TimeStamps.h"
#include "traps/NotifyFiles.h"
#include "trapsgui/NotificationConsole.h"
#include "trapsgui/NotifyDialogs.h"
#include "vantagecontrols/FormGeneralReport.h"
#include "vantagecontrols/KxListView.h"

namespace {

void Startup() {
  static const bool started = [] {
    SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr);
    QuillInit();
    InitGlobalParameters();
    return true;
  }();
  (void)started;
}

void Bind(TSnmpMessage &m, const char *name, smiVALUE value) {
  smiOID oid{0, nullptr};
  SnmpStrToOid(name, &oid);
  m.AddBinding(oid, value);
  SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&oid));
}

void BindOid(TSnmpMessage &m, const char *name, const char *text) {
  smiVALUE v{};
  v.syntax = SNMP_SYNTAX_OID;
  SnmpStrToOid(text, &v.value.oid);
  Bind(m, name, v);
  SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&v.value.oid));
}

TSnmpMessagePtr Message(int n, int version, int pdu, const char *trap, uint16_t port) {
  auto m = std::make_unique<TSnmpMessage>();
  m->m_nDateTime = UnixToDateTime(1772632987) + n * 1.7 / 86400.0;
  m->m_nProtocolVersion = version;
  m->m_nPduType = pdu;
  m->m_nProtocolKind = ProtocolKindOf(version, pdu);
  m->m_sAgentEntity = "127.0.0.1";
  m->m_wAgentPort = static_cast<uint16_t>(40000 + n);
  m->m_wAgentTransport = 1;
  m->m_sManagerEntity = "127.0.0.1";
  m->m_wManagerPort = port;
  m->m_smiContextName = {'p', 'u', 'b', 'l', 'i', 'c'};
  if (version == 3) {
    m->m_smiContextName.clear();
    m->m_smiSecurityName = {'t', 'r', 'a', 'p', 'u', 's', 'e', 'r'};
    m->m_nSecurityModel = 3;
    m->m_nSecurityLevel = 3;
    m->m_nAuthProtocol = 3;
    m->m_nPrivProtocol = 3;
  }
  smiVALUE ticks{};
  ticks.syntax = SNMP_SYNTAX_TIMETICKS;
  ticks.value.uNumber = static_cast<smiUINT32>(4200 + n * 100);
  Bind(*m, "1.3.6.1.2.1.1.3.0", ticks);
  BindOid(*m, "1.3.6.1.6.3.1.1.4.1.0", trap);
  smiVALUE index{};
  index.syntax = SNMP_SYNTAX_INT;
  index.value.sNumber = n + 1;
  Bind(*m, "1.3.6.1.2.1.2.2.1.1.3", index);
  if (version == 1) {
    m->m_sTrapV1AgentAddress = "10.1.2.3";
    BindOid(*m, "1.3.6.1.6.3.1.1.4.3.0", "1.3.6.1.4.1.32473.97");
    SnmpStrToOid("1.3.6.1.4.1.32473.97", &m->m_oidEnterprise);
  }
  m->GetTrapName();
  return m;
}

std::unique_ptr<TNotificationConsole> Console() {
  Startup();
  auto console =
      std::make_unique<TNotificationConsole>(TDinvaleSettings{}, TNotificationConsoleHost{}, false);
  struct Row {
    int version, pdu;
    const char *trap;
  } rows[] = {{2, SNMP_PDU_TRAP, "1.3.6.1.6.3.1.1.5.3"},      {1, SNMP_PDU_TRAP, "1.3.6.1.6.3.1.1.5.3"},
              {1, SNMP_PDU_TRAP, "1.3.6.1.4.1.32473.97.0.5"}, {2, SNMP_PDU_INFORM, "1.3.6.1.6.3.1.1.5.4"},
              {3, SNMP_PDU_TRAP, "1.3.6.1.6.3.1.1.5.1"},      {3, SNMP_PDU_INFORM, "1.3.6.1.6.3.1.1.5.2"},
              {2, SNMP_PDU_TRAP, "1.3.6.1.6.3.1.1.5.4"}};
  int n = 0;
  for (const Row &r : rows) {
    TSnmpMessagePtr m = Message(n++, r.version, r.pdu, r.trap, 162);
    TNotifyTabDataDescriptor &current = console->Core().Current();
    current.IncrementStatistics(*m);
    if (current.m_nDateTimeFirst == 0) current.m_nDateTimeFirst = m->m_nDateTime;
    current.m_nDateTimeLast = m->m_nDateTime;
    console->Core().TrapsList().push_back(std::move(m));
  }
  // Widths a user sets (the first start gives every column 50 pixels).
  console->Columns().widths = {40, 70, 90, 200, 70, 95, 100, 80, 120, 100, 75};
  console->RecreateHeader(false);
  console->UpdateTimerTick();
  return console;
}

void SelectRow(TNotificationConsole &console, int row) {
  TKxListView *list = console.List();
  list->selectionModel()->select(list->Model().index(row, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

}  // namespace

KX_SCREEN(TNotificationConsole, 900, 420) {
  auto console = Console();
  SelectRow(*console, 2);
  return console;
}

KX_SCREEN(TNotificationConsole_Files, 900, 420) {
  auto console = Console();
  const std::string path = QDir::temp().filePath("kx_screens_traps.dvfx").toStdString();
  std::vector<TSnmpMessage *> messages;
  for (auto &m : console->Core().TrapsList()) messages.push_back(m.get());
  if (WriteNotificationLog(path, messages)) console->LoadFile(path);
  SelectRow(*console, 4);
  return console;
}

KX_SCREEN(TNotificationConsole_StatusReport, 520, 600) {
  // The report holds copies of the console's texts; the console goes with
  // this function, before the settings it writes on closing are gone.
  const std::unique_ptr<TNotificationConsole> console = Console();
  std::unique_ptr<TFormGeneralReport> report = console->CreateStatusReport();
  report->setParent(nullptr, Qt::Dialog);
  return report;
}

KX_SCREEN(TFormNotifyPropertiesDlg, 0, 0) {
  auto dialog = std::make_unique<TFormNotifyPropertiesDlg>();
  dialog->shown = {true, false, true, true, true, true, false, false, true, true, true};
  dialog->ShowFlags();
  return dialog;
}

KX_SCREEN(TPickUpPortTransportDialog, 0, 0) {
  auto dialog = std::make_unique<TPickUpPortTransportDialog>(nullptr, true);
  dialog->nFPort = 20162;
  dialog->nFTransport = 1;
  dialog->ShowValues();
  return dialog;
}
