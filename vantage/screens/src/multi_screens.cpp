// The multiple-bindings tools: the Multiple Variable Bindings and SNMP
// Multiple Operations windows with content, the Prompt For OID window, the
// OID and value dialog and the SNMPv1 trap parameters dialog.
#include <QComboBox>
#include <QTemporaryDir>
#include <filesystem>

#include "common/StaticFunctions.h"
#include "common/StaticTypes.h"
#include "conduit/conduit.h"
#include "multi/VarBind.h"
#include "multigui/PromptForOid.h"
#include "multigui/PromptForOidMiniDlg.h"
#include "multigui/SnmpMultiQuery.h"
#include "multigui/SnmpMultiSet.h"
#include "multigui/SnmpTrapProtocolPreferencesDlg.h"
#include "quill/quill.h"
#include "screens/Gallery.h"

namespace {

// Fills the windows for multiple variable bindings with fixed sample data and hands them to the
// gallery through KX_SCREEN bodies. Each body calls Prepare before it makes its window, and only
// the first call does the start-up work. Binding turns text or a number into one variable binding,
// and SystemBindings groups six of them for the two multi-operation windows. The bodies then set
// public fields or call setters, show the window and return it, so ownership passes to the caller.
void Prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  // Static, because QTemporaryDir deletes its directory when destroyed; a local one would take the
  // private folders away as soon as this call ended.
  static QTemporaryDir folder;
  const std::string base = folder.path().toStdString();
  screens::UsePrivateFolders(base + "/multi/");
  (void)SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr);
  QuillInit();
  InitGlobalParameters();
}

// The syntax decides which argument counts: SNMP_SYNTAX_OCTETS uses text and ignores number, while
// any other syntax stores number and ignores text. The octet string points into the caller's text
// buffer and has no storage of its own.
TVarBind Binding(const char *oidText, smiUINT32 syntax, smiUINT32 number, const std::string &text = {}) {
  smiOID oid{0, nullptr};
  (void)ParseOid(oidText, &oid);
  smiVALUE value{};
  value.syntax = syntax;
  if (syntax == SNMP_SYNTAX_OCTETS)
    value.value.string = smiOCTETS{static_cast<smiUINT32>(text.size()),
                                   reinterpret_cast<smiLPBYTE>(const_cast<char *>(text.data()))};
  else
    value.value.uNumber = number;
  TVarBind b(oid, value);
  // The parsed OID is released only after the binding has been constructed from it.
  FreeOid(&oid);
  return b;
}

TVarBindList SystemBindings() {
  return {Binding("1.3.6.1.2.1.1.1.0", SNMP_SYNTAX_OCTETS, 0, "Linux lab-router 6.1.0 x86_64"),
          Binding("1.3.6.1.2.1.1.3.0", SNMP_SYNTAX_TIMETICKS, 8640123),
          Binding("1.3.6.1.2.1.1.4.0", SNMP_SYNTAX_OCTETS, 0, "ops@example.net"),
          Binding("1.3.6.1.2.1.1.5.0", SNMP_SYNTAX_OCTETS, 0, "lab-router"),
          Binding("1.3.6.1.2.1.1.6.0", SNMP_SYNTAX_OCTETS, 0, "Rack 4, row B"),
          Binding("1.3.6.1.2.1.1.7.0", SNMP_SYNTAX_INT, 72)};
}

}  // namespace

KX_SCREEN(TFormSnmpMultiQuery, 700, 380) {
  Prepare();
  auto window = std::make_unique<TFormSnmpMultiQuery>();
  // The unique_ptr owns the window. With delete-on-close set, Qt would delete it on closing and
  // the pointer would delete it a second time.
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  window->Model().ap.sFAgentAddress = "127.0.0.1";
  window->show();
  // An answer with error status 2 at index 5: the last two rows are marked.
  window->Model().SetBindings(SystemBindings(), 2, 5);
  window->Model().sStatusText = "Snmp protocol error: No such name.";
  window->Refresh();
  return window;
}

KX_SCREEN(TFormSnmpMultiSet, 900, 420) {
  Prepare();
  auto window = std::make_unique<TFormSnmpMultiSet>();
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  window->ap.sFAgentAddress = "127.0.0.1";
  window->ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  // Covers the five kinds of operation with a mix of finished, failed and idle states.
  struct Row {
    const char *name;
    TSnmpMultiSetOperation kind;
    TSnmpMultiSetStatus status;
  } rows[] = {{"1: system", SMSO_OPERATION_GET, SMSS_SET_FINISHED_SUCCESS},
              {"Wait", SMSO_OPERATION_TIMER, SMSS_SET_FINISHED_SUCCESS},
              {"Set contact", SMSO_OPERATION_SET, SMSS_SET_FINISHED_ERROR},
              {"Cold start", SMSO_OPERATION_TRAP, SMSS_SET_IDLE},
              {"Old trap", SMSO_OPERATION_V1TRAP, SMSS_SET_IDLE}};
  const TVarBindList bindings = SystemBindings();
  for (const Row &r : rows) {
    auto op = std::make_unique<TSnmpMultiSetDescriptor>();
    op->sName = r.name;
    op->nSetOperation = r.kind;
    op->nSetStatus = r.status;
    op->nMsTimeout = 1500;
    // The timer step gets no bindings. The other four each receive the six system bindings twice,
    // as request and as response, including the idle traps.
    if (r.kind != SMSO_OPERATION_TIMER)
      for (const TVarBind &b : bindings) {
        op->AddBinding(b.Oid(), b.Value(), true);
        op->AddResponseBinding(b.Oid(), b.Value());
      }
    if (r.status == SMSS_SET_FINISHED_ERROR) {
      // SNMP counts error indexes from 1, so index 3 is sysContact.0, the third entry of
      // SystemBindings, which fits the row's name. The text in sError repeats both numbers and
      // must be changed with them.
      op->nErrorStatus = 17;
      op->nErrorIndex = 3;
      op->sError = "Error(17): Not writable - Index: 3";
    }
    window->SetsList.push_back(std::move(op));
  }
  window->show();
  // The list is refreshed once the descriptors are in SetsList; only then is row 0, "1: system",
  // selected.
  window->RefreshOperationsList();
  window->SelectIndex(0);
  return window;
}

KX_SCREEN(TFormPromptForOid, 0, 0) {
  Prepare();
  auto window = std::make_unique<TFormPromptForOid>();
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  window->ap.sFAgentAddress = "127.0.0.1";
  window->ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  window->SetMibNode("1.3.6.1.2.1.1.5.0");
  window->show();
  return window;
}

KX_SCREEN(TPromptForOidMiniDialog, 0, 0) {
  Prepare();
  auto dialog = std::make_unique<TPromptForOidMiniDialog>();
  TAgentProfile ap;
  ap.sFAgentAddress = "127.0.0.1";
  dialog->SetAgentProfile(ap);
  // A named local keeps the OID and value alive while their addresses are passed to SetOidValue.
  const TVarBind b = Binding("1.3.6.1.2.1.1.4.0", SNMP_SYNTAX_OCTETS, 0, "ops@example.net");
  dialog->SetOidValue(&b.Oid(), &b.Value());
  dialog->show();
  return dialog;
}

KX_SCREEN(TSnmpTrapProtocolPreferencesDlg, 0, 0) {
  Prepare();
  auto dialog = std::make_unique<TSnmpTrapProtocolPreferencesDlg>();
  // Generic trap 6 is enterpriseSpecific in SNMPv1, the one case in which the specific trap number
  // carries the meaning.
  dialog->nGenericTrap = 6;
  dialog->nSpecificTrap = 17;
  dialog->sAgentAddress = "192.0.2.10";
  dialog->sEnterpriseOid = "1.3.6.1.4.1.32473.1";
  // SNMP time stamps count hundredths of a second, so 8640000 is exactly 24 hours.
  dialog->dwTimeStamp = 8640000;
  dialog->bAutoTimeStamp = false;
  dialog->show();
  return dialog;
}
