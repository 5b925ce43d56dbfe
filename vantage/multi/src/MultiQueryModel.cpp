// The bindings window's list, undo, sending and answers.
#include "multi/MultiQueryModel.h"

#include <arpa/inet.h>

#include <cstring>

#include "common/MibNodeHelpers.h"
#include "common/MonitorTracing.h"
#include "common/QueryMainWindow.h"
#include "common/StaticFunctions.h"
#include "common/ValueRendering.h"
#include "mibnode/SnmpValueToText.h"
#include "multi/SnmpMultiSetClasses.h"
#include "snmpvalues/TimeStamps.h"

namespace {

constexpr char kResponseStart[] = "***** SNMP MULTIPLE VARIABLE BINDING-RESPONSE START *****";
constexpr char kResponseBegin[] = "***** SNMP MULTIPLE VARIABLE BINDING-RESPONSE BEGIN *****";
constexpr char kResponseEnd[] = "***** SNMP MULTIPLE VARIABLE BINDING-RESPONSE END *****";

bool IsRequest(int code) {
  return code == kPduGet || code == kPduGetNext || code == kPduSet || code == kPduGetBulk;
}

// The value text as octets in engine memory.
bool OctetsValue(const std::string &text, smiUINT32 syntax, smiVALUE *value) {
  *value = smiVALUE{};
  value->syntax = syntax;
  if (text.empty()) return true;
  auto *bytes = static_cast<smiBYTE *>(KxSnmpAllocateDescriptorMemory(static_cast<smiUINT32>(text.size())));
  if (!bytes) return false;
  std::memcpy(bytes, text.data(), text.size());
  value->value.string = smiOCTETS{static_cast<smiUINT32>(text.size()), bytes};
  return true;
}

// Replaces value by the given syntax and value; an IpAddress or OID text
// that does not parse keeps the value there was.
void ApplyGivenValue(smiVALUE *value, int nSyntax, int64_t nValue, const std::string &sValue) {
  smiVALUE given{};
  given.syntax = static_cast<smiUINT32>(nSyntax);
  switch (nSyntax) {
    case SNMP_SYNTAX_INT:
    case SNMP_SYNTAX_CNTR32:
    case SNMP_SYNTAX_GAUGE32:
    case SNMP_SYNTAX_TIMETICKS:
      given.value.uNumber = static_cast<smiUINT32>(nValue);
      break;
    case SNMP_SYNTAX_OCTETS:
      if (!OctetsValue(sValue, SNMP_SYNTAX_OCTETS, &given)) return;
      break;
    case SNMP_SYNTAX_OID:
      if (!ParseOid(sValue, &given.value.oid)) return;
      break;
    case SNMP_SYNTAX_IPADDR: {
      in_addr address{};
      if (inet_pton(AF_INET, sValue.c_str(), &address) != 1) return;
      if (!OctetsValue(std::string(reinterpret_cast<const char *>(&address.s_addr), 4), SNMP_SYNTAX_IPADDR,
                       &given))
        return;
      break;
    }
    default:
      FreeSnmpValue(value);
      value->syntax = static_cast<smiUINT32>(nSyntax);
      return;
  }
  FreeSnmpValue(value);
  *value = given;
}

std::string TransportName(int transport) {
  return transport == 2 ? "IPX" : transport == 6 ? "IPv6/UDP" : "IP/UDP";
}

}  // namespace

bool PortQuestion(const std::string &kind, uint32_t port, int transport, TPortQuestion *question) {
  const bool ipx = transport == 2;
  const bool request = kind == "query";
  const bool suspicious = request ? (port == 162 || port == 36880) : (port == 161 || port == 36879);
  if (!suspicious) return false;
  question->defaultPort = request ? (ipx ? 36879 : 161) : (ipx ? 36880 : 162);
  question->text = "Sending " + kind + " to port " + std::to_string(port) +
                   " may be invalid. Do you wish to change the port to  default " + kind + " port " +
                   std::to_string(question->defaultPort) + " for transport " + TransportName(transport) + "?";
  return true;
}

std::string TrapOidOfV1Trap(int32_t generic, int32_t specific, const std::string &enterpriseOid) {
  if (generic >= 0 && generic <= 5) return "1.3.6.1.6.3.1.1.5." + std::to_string(generic + 1);
  return enterpriseOid + ".0." + std::to_string(specific);
}

TMultiQueryModel::TMultiQueryModel() {
  trap.sEnterpriseOid = DefaultTrapEnterpriseOid();
}

TMultiQueryModel::~TMultiQueryModel() {
  sq.NilAllOnEventHandlers();
  if (PendingQuery) (void)sq.SnmpCancelQuery();
}

void TMultiQueryModel::AddInitialObject(const std::string &sOid, const std::string &sInstance) {
  sFInitialObjects.push_back({sOid, sInstance, {}, 0, 0});
}

void TMultiQueryModel::AddInitialObject(const std::string &sOid, const std::string &sInstance, int nSyntax,
                                        int64_t nValue) {
  sFInitialObjects.push_back({sOid, sInstance, {}, nSyntax, nValue});
}

void TMultiQueryModel::AddInitialObject(const std::string &sOid, const std::string &sInstance, int nSyntax,
                                        const std::string &sValue) {
  sFInitialObjects.push_back({sOid, sInstance, sValue, nSyntax, 0});
}

void TMultiQueryModel::BindQueryEvents() {
  sq.FOnSnmpTimeout = [this](TSnmpQuery *) { OnTimeout(); };
  sq.FOnSnmpError = [this](TSnmpQuery *) { OnError(); };
  sq.FOnSnmpSuccess = [this](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                             HSNMP_PDU, HSNMP_VBL vbl) { OnResponse(vbl, 0, 0); };
  sq.FOnSnmpProtocolError = [this](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                   HSNMP_PDU, HSNMP_VBL vbl, int32_t status,
                                   int32_t index) { OnResponse(vbl, status, index); };
  sq.FOnSnmpProtocolReport = [this](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                    HSNMP_PDU, HSNMP_VBL, int32_t, int32_t) { OnReport(); };
}

void TMultiQueryModel::Show() {
  SetMultiQueryState(MQS_IDLE);
  sq.SetAgentProfileData(ap);
  sq.nFSnmpOperation = kPduGet;
  BindQueryEvents();
  sq.MonitorHook = TracedMonitorHook("MonitorTraceMultipleVariableBindingsWindows");
  (void)sq.SnmpInitConnection();
  const int initial = nInitialOperation;
  SetOperation(initial == kPduGetNext || initial == kPduSet || initial == kPduGetBulk ||
                       initial == kPduInform || initial == kPduTrap
                   ? initial
                   : kPduGet);
  if (!sFInitialObjects.empty()) {
    for (const TInitialObject &o : sFInitialObjects) {
      const bool number = o.nSyntax == SNMP_SYNTAX_INT || o.nSyntax == SNMP_SYNTAX_CNTR32 ||
                          o.nSyntax == SNMP_SYNTAX_GAUGE32 || o.nSyntax == SNMP_SYNTAX_TIMETICKS;
      const bool text =
          o.nSyntax == SNMP_SYNTAX_OCTETS || o.nSyntax == SNMP_SYNTAX_OID || o.nSyntax == SNMP_SYNTAX_IPADDR;
      (void)AddObject(o.sOid, o.sInstance, number || text ? o.nSyntax : 0, number ? o.nValue : 0,
                      text ? o.sValue : std::string());
    }
    PushUndoState(0, 0);
    Rebuild(0, 0);
    sFInitialObjects.clear();
  }
  Changed();
}

bool TMultiQueryModel::AddObject(const std::string &sOid, const std::string &sInstance, int nSyntax,
                                 int64_t nValue, const std::string &sValue) {
  smiOID oid{0, nullptr};
  smiVALUE value{};
  value.syntax = SNMP_SYNTAX_NULL;
  if (hVltNode node = FindMibNodeForOidText(sOid)) {
    TEngineOid nodeOid;
    const int kind = MibNodeKind(node);
    if (!nodeOid.FromNode(node) || kind < 0) return false;
    (void)SnmpOidCopy(&nodeOid.oid, &oid);
    if (kind == 3 && !ZeroValueForSyntax(static_cast<smiUINT32>(MibNodeSyntax(node)), &value))
      value.syntax = 5;
  } else if (!ParseOid(sOid, &oid)) {
    return false;
  }
  if (!sInstance.empty()) {
    smiOID withInstance{0, nullptr};
    if (AppendInstanceToOid(&withInstance, oid, sInstance)) {
      FreeOid(&oid);
      oid = withInstance;
    }
  }
  if (nSyntax != 0) ApplyGivenValue(&value, nSyntax, nValue, sValue);
  TVarBind binding;
  binding.Adopt(oid, value);
  bindings_.push_back(std::move(binding));
  return true;
}

void TMultiQueryModel::SetBindings(TVarBindList list, uint32_t errorStatus, uint32_t errorIndex) {
  bindings_ = std::move(list);
  PushUndoState(errorStatus, errorIndex);
  Rebuild(errorStatus, errorIndex);
}

void TMultiQueryModel::AppendBinding(const TVarBind &binding) {
  bindings_.push_back(binding);
  PushUndoState(0, 0);
  Rebuild(0, 0);
}

void TMultiQueryModel::ReplaceBinding(int index, const TVarBind &binding) {
  if (index < 0 || index >= static_cast<int>(bindings_.size())) return;
  bindings_[static_cast<size_t>(index)] = binding;
  PushUndoState(0, 0);
  Rebuild(0, 0);
}

void TMultiQueryModel::DeleteBinding(int index) {
  if (index < 0 || index >= static_cast<int>(bindings_.size())) return;
  bindings_.erase(bindings_.begin() + index);
  PushUndoState(0, 0);
  Rebuild(0, 0);
}

void TMultiQueryModel::MoveBinding(int from, int to) {
  const int n = static_cast<int>(bindings_.size());
  if (from < 0 || from >= n || to < 0 || to >= n || from == to) return;
  TVarBind moved = std::move(bindings_[static_cast<size_t>(from)]);
  bindings_.erase(bindings_.begin() + from);
  bindings_.insert(bindings_.begin() + to, std::move(moved));
  PushUndoState(0, 0);
  Rebuild(0, 0);
}

bool TMultiQueryModel::DropRow(int source, int target, bool insertAbove) {
  const int n = static_cast<int>(bindings_.size());
  if (source < 0 || source >= n || target < 0 || target >= n || source == target) return false;
  if ((target == source + 1 && insertAbove) || (target == source - 1 && !insertAbove)) return false;
  int to = insertAbove ? target : target + 1;
  if (source < to) --to;
  MoveBinding(source, to);
  return true;
}

void TMultiQueryModel::Clear() {
  bindings_.clear();
  Rebuild(0, 0);
}

void TMultiQueryModel::PushUndoState(uint32_t errorStatus, uint32_t errorIndex) {
  if (undo_.PushUndoState(bindings_, errorStatus, errorIndex)) MarkModified(true);
}

bool TMultiQueryModel::Undo() {
  if (State() == MQS_WORKING) return false;
  const TUndoEntry *entry = undo_.Undo();
  if (!entry) return false;
  bindings_ = entry->bindings;
  Rebuild(entry->errorStatus, entry->errorIndex);
  return true;
}

bool TMultiQueryModel::Redo() {
  if (State() == MQS_WORKING) return false;
  const TUndoEntry *entry = undo_.Redo();
  if (!entry) return false;
  bindings_ = entry->bindings;
  Rebuild(entry->errorStatus, entry->errorIndex);
  return true;
}

bool TMultiQueryModel::IsErrorRow(int row) const {
  return nLastErrorStatus != 0 && static_cast<uint32_t>(row + 1) >= nLastErrorIndex;
}

void TMultiQueryModel::Rebuild(uint32_t errorStatus, uint32_t errorIndex) {
  nLastErrorIndex = nLastErrorStatus = 0;
  sStatusBindings.clear();
  if (!bindings_.empty()) {
    if (errorStatus != 0) {
      nLastErrorIndex = errorIndex;
      nLastErrorStatus = errorStatus;
    }
    sStatusBindings = std::to_string(bindings_.size());
  }
  sStatusText = "Ready.";
  Changed();
}

void TMultiQueryModel::SetOperation(int code) {
  nOperation = code;
  Changed();
}

bool TMultiQueryModel::OperationEnabled(int code) const {
  const bool rows = !bindings_.empty();
  switch (code) {
    case kPduTrap:
      return true;
    case kPduGetBulk:
    case kPduInform:
      return rows && ap.dwFSnmpProtocolVersion != SPV_SNMPv1;
    default:
      return rows;
  }
}

bool TMultiQueryModel::TrapPanelVisible() const {
  return ap.dwFSnmpProtocolVersion == SPV_SNMPv1 && nOperation == kPduTrap;
}

bool TMultiQueryModel::CommonQuery(int code) {
  if (MultiQueryState == MQS_WORKING) return false;
  if (ShownAgentAddress) {
    const std::string shown = ShownAgentAddress();
    if (shown != ap.sFAgentAddress) {
      ap.sFAgentAddress = shown;
      sq.sFRemoteAddress = shown;
      (void)sq.SnmpUpdateConnection();
      if (OnAgentAddressTaken) OnAgentAddressTaken();
    }
  }
  sq.nFSnmpOperation = static_cast<uint32_t>(code);
  if (ap.dwFSnmpProtocolVersion != SPV_SNMPv3)
    sq.SetContext(code == kPduSet ? ap.sFSetCommunity : ap.sFCommunity);
  if (code == kPduTrap) {
    sq.nFSnmpV1TrapGenericTrapType = static_cast<uint32_t>(trap.nGenericTrap);
    sq.nFSnmpV1TrapSpecificTrapType = static_cast<uint32_t>(trap.nSpecificTrap);
    sq.sFSnmpV1TrapAgentAddress = trap.sAgentAddress;
    sq.sFSnmpV1TrapEnterpriseOid = trap.sEnterpriseOid;
    sq.dwFSnmpV1TrapTimeStamp = trap.dwTimeStamp;
    sq.bFSnmpV1TrapAutoTimeStamp = trap.bAutoTimeStamp;
  }
  const int transport = ap.bIsAgentAddressIPv6() ? 6 : 1;
  std::string kind = "query";
  if (code == kPduInform || code == kPduTrap) {
    kind = code == kPduInform ? "inform" : "trap";
    if (sq.nFSnmpProtocolTransport == tpTcp) {
      if (OnRefused)
        OnRefused("Sending " + kind + " by using TCP transport is currently not supported.",
                  "Please use UDP transport instead.");
      return false;
    }
    if (sq.nFSnmpProtocolVersion == SPV_SNMPv3 && sq.dwFSecurityModel == smTsm) {
      if (OnRefused)
        OnRefused(
            "Sending " + kind + " by using SNMPv3 Transport Security Model (TSM) is currently not supported.",
            "Please use SNMPv3 User-based Security Model (USM) instead.");
      return false;
    }
  }
  // A Set or a notification carries a value for every binding: an exception
  // an earlier answer left in a row (noSuchObject, say) is no value to send,
  // and SNMPv1 has no encoding for it at all.
  if (code == kPduSet || code == kPduInform || code == kPduTrap) {
    for (size_t i = 0; i < bindings_.size(); ++i) {
      const smiUINT32 syntax = bindings_[i].Value().syntax;
      if (syntax != SNMP_SYNTAX_NOSUCHOBJECT && syntax != SNMP_SYNTAX_NOSUCHINSTANCE &&
          syntax != SNMP_SYNTAX_ENDOFMIBVIEW)
        continue;
      if (OnRefused)
        OnRefused("Binding " + std::to_string(i + 1) + " holds no value to send.",
                  "Enter its value (or Undo to the values entered) before sending.");
      return false;
    }
  }
  TPortQuestion question;
  if ((IsRequest(code) || code == kPduInform || code == kPduTrap) &&
      PortQuestion(kind, sq.nFRemotePort, transport, &question) && OnAskPort && OnAskPort(question.text)) {
    (void)sq.SetRemotePort(question.defaultPort);
    ap.dwFAgentSnmpPort = question.defaultPort;
  }
  SetMultiQueryState(MQS_WORKING);
  (void)sq.ClearBindings();
  for (const TVarBind &b : bindings_) (void)sq.AddBinding(b.Oid(), b.Value());
  if (bFLogToQueryResponses) {
    // The answer becomes the main window's last query, which its Save stores.
    QueryMainWindow().StartSnapshotLog(&sq);
    LogRequest();
  }
  if (OnSecurity) OnSecurity();
  PendingQuery = &sq;
  if (!sq.DoQuery(false, false)) {
    OnError();
    return false;
  }
  if (code == kPduTrap) {
    SetMultiQueryState(MQS_READY);
    sStatusText = "Trap sent at " + DateTimeToText(NowDateTime()) + ". No response expecting.";
    PendingQuery = nullptr;
  } else {
    const std::string word = code == kPduInform ? "Inform" : "Query";
    sStatusText =
        bindings_.empty() ? word + " ..." : word + " " + bindings_.front().OidText().substr(0, 100) + " ...";
  }
  Changed();
  return true;
}

void TMultiQueryModel::LogRequest() {
  IQueryMainWindow &log = QueryMainWindow();
  if (log.LogProtocolInfo()) {
    sq.DumpSnmpTransport();
    sq.DumpSnmpProtocolVersion();
  }
  if (log.LogProtocolOperation()) sq.DumpSnmpOperation();
  if (!log.LogProtocolInfoEx()) return;
  log.MyCWriteLn2("Multiple variable bindings request:", TQueryResultsText::Headline);
  if (sq.nFSnmpProtocolVersion == SPV_SNMPv3) sq.DumpSnmpSecurity();
  sq.DumpSnmpBindings(sq.GetBindingsHandle(), 0, 0, 0, log.LogNumbering(), false, -1, true);
}

void TMultiQueryModel::EndRequest() {
  sq.SetLogToFile(false);
  PendingQuery = nullptr;
  Changed();
}

void TMultiQueryModel::OnResponse(HSNMP_VBL vbl, int32_t status, int32_t index) {
  if (OnSecurity) OnSecurity();
  TVarBindList response = VarBindsFromVbl(vbl);
  if (bFLogToQueryResponses) {
    IQueryMainWindow &log = QueryMainWindow();
    log.MyCWriteLn2(kResponseStart, TQueryResultsText::Marker);
    log.MyCWriteLn2(
        std::string("Multiple variable bindings response binding") + (response.size() == 1 ? "" : "s") + ":",
        TQueryResultsText::Headline);
    if (status != 0) WriteErrorStatusToResults(status, index, nullptr);
    sq.DumpSnmpBindings(vbl, index, status, 0, true, true, -1, true);
    log.MyCWriteLn2(kResponseEnd, TQueryResultsText::Marker);
  }
  bindings_ = std::move(response);
  PushUndoState(static_cast<uint32_t>(status), static_cast<uint32_t>(index));
  Rebuild(static_cast<uint32_t>(status), static_cast<uint32_t>(index));
  if (status != 0 || index != 0) {
    sStatusText = "Snmp protocol error: " + SnmpErrorStatusText(status) + ".";
    SetMultiQueryState(MQS_ERROR);
  } else {
    sStatusText = std::string("Last ") +
                  (sq.nFSnmpOperation == kPduInform ? "confirmed inform" : "successful poll") + " at " +
                  DateTimeToText(NowDateTime());
    SetMultiQueryState(MQS_READY);
  }
  EndRequest();
}

void TMultiQueryModel::OnTimeout() {
  sStatusText = "Timeout.";
  SetMultiQueryState(MQS_ERROR);
  if (bFLogToQueryResponses) {
    IQueryMainWindow &log = QueryMainWindow();
    log.MyCWriteLn2(kResponseBegin, TQueryResultsText::Marker);
    log.MyCWrite2(Caption() + ": ", TQueryResultsText::NormalText);
    log.MyCWriteLn2("Request timed out.", TQueryResultsText::Error);
    log.MyCWriteLn2(kResponseEnd, TQueryResultsText::Marker);
  }
  EndRequest();
}

void TMultiQueryModel::OnError() {
  sStatusText = "Query error.";
  SetMultiQueryState(MQS_ERROR);
  IQueryMainWindow &log = QueryMainWindow();
  log.MyCWriteLn2(kResponseBegin, TQueryResultsText::Marker);
  log.MyCWriteLn2("Error occured.", TQueryResultsText::Error);
  log.MyCWriteLn2(kResponseEnd, TQueryResultsText::Marker);
  EndRequest();
}

void TMultiQueryModel::OnReport() {
  if (OnSecurity) OnSecurity();
  SetMultiQueryState(MQS_ERROR);
  sStatusText = "Agent reported an error.";
  EndRequest();
}

void TMultiQueryModel::Abort() {
  if (PendingQuery && PendingQuery->nSignature == kSnmpQuerySignature) {
    (void)PendingQuery->SnmpCancelQuery();
    PendingQuery->SetLogToFile(false);
  }
  PendingQuery = nullptr;
  sStatusText = "Operation aborted.";
  SetMultiQueryState(MQS_IDLE);
}

void TMultiQueryModel::SetMultiQueryState(TMultiQueryState state) {
  MultiQueryState = state;
  Changed();
}

std::string TMultiQueryModel::MenuCaption() const {
  std::string caption = "Multiple Variable Bindings - " + ap.sFAgentAddress;
  if (!bindings_.empty()) {
    std::string name, syntax, value;
    SnmpValueToText(bindings_.front().Oid(), bindings_.front().Value(), &name, &syntax, &value, nullptr,
                    false);
    caption += ":" + name;
  }
  if (!sFileName.empty()) caption += " - " + sFileName;
  return caption;
}

std::string TMultiQueryModel::Caption() const {
  return MenuCaption() + (bModified ? " *" : "");
}

void TMultiQueryModel::MarkModified(bool modified) {
  bModified = modified;
}

TMvbxContent TMultiQueryModel::MvbxContent() const {
  TMvbxContent c;
  c.nPduType = nOperation == kPduTrap && ap.dwFSnmpProtocolVersion == SPV_SNMPv1 ? kPduV1Trap : nOperation;
  c.nErrorStatus = static_cast<int32_t>(nLastErrorStatus);
  c.nErrorIndex = static_cast<int32_t>(nLastErrorIndex);
  c.nNonRepeaters = static_cast<int32_t>(ap.dwFNonRepeaters);
  c.nMaxRepetitions = static_cast<int32_t>(ap.dwFMaxRepetitions);
  c.trap = trap;
  c.bindings = bindings_;
  return c;
}

void TMultiQueryModel::TakeMvbx(const TMvbxLoadResult &loaded) {
  if (loaded.pduRead) {
    const int type = loaded.content.nPduType;
    SetOperation(type == kPduV1Trap ? kPduTrap : type);
    if (type == kPduV1Trap) trap = loaded.content.trap;
    sq.SetAgentProfileData(ap);
    BindQueryEvents();
    (void)sq.SnmpUpdateConnection();
  }
  bindings_ = loaded.content.bindings;
  PushUndoState(0, 0);
  MarkModified(false);
  Rebuild(static_cast<uint32_t>(loaded.content.nErrorStatus),
          static_cast<uint32_t>(loaded.content.nErrorIndex));
}
