// The info query and its messages.
#include "infoquery/SnmpInfoQuery.h"

#include "platform/text.h"
#include "query/SnmpEngineThread.h"
#include "vault/vault.h"

namespace {

// Limits the OID text alone: "Query " and " ..." are added after the cut, so the longest payload
// text is 6 + 1408 + 4 = 1418 characters.
constexpr size_t kMaxOidTextInMessage = 1408;

// The OID of the loaded MIB node that has exactly the text's OID; empty
// when the text does not parse or no loaded node has it.
std::string SubtreeStartText(const std::string &text) {
  smiOID oid{0, nullptr};
  const std::u16string wide = kx::Utf8ToUtf16(text);
  if (!SnmpStrToOidW(wide.c_str(), &oid)) return {};
  // The lookup yields a handle, so the parsed OID can be freed before the handle is tested, which
  // covers the found and the not found case with one call.
  hVltNode node = VltMapOidToNode(&oid);
  SnmpFreeDescriptor(SNMP_SYNTAX_OID, &oid);
  smiOID nodeOid{0, nullptr};
  if (!node || !VltGetNodeOid(node, 3, &nodeOid)) return {};
  char buffer[2049] = {};
  std::string start;
  if (SnmpOidToStr(&nodeOid, sizeof buffer, buffer) != SNMPAPI_FAILURE) start = buffer;
  SnmpFreeDescriptor(SNMP_SYNTAX_OID, &nodeOid);
  return start;
}

}  // namespace

TSnmpInfoQuery::TSnmpInfoQuery(HWND hWnd, int32_t nId) : m_hWnd(hWnd), m_nId(nId) {}

TSnmpInfoQuery::~TSnmpInfoQuery() {
  // The engine thread reads the entries while it starts a run: it lets go
  // first (a start still queued when the window began a new run or closed
  // read the freed entries).
  LetGoOfEngine();
  ClearQueryEntryList(FQuerySetList);
}

bool TSnmpInfoQuery::AddFactoryStartStopConditions(TQueryEntryList &list) {
  return AddStandardQueryEntries(list);
}

// The full tree marker is compared exactly, case included, and becomes a kQueryTree entry starting
// at "0". An empty name adds nothing. Any other name is resolved first, and one that no loaded
// node matches still adds an entry, with an empty start, which the run passes over.
void TSnmpInfoQuery::AppendRootEntry(const std::string &sRootNode, DWORD kind, const std::string &prefix,
                                     const TStringList *instances) {
  if (sRootNode == kInfoFullTreeRoot) {
    (void)AddQueryEntryFromText(FQuerySetList, "0", "", kQueryTree, "", nullptr);
    return;
  }
  if (sRootNode.empty()) return;
  (void)AddQueryEntryFromText(FQuerySetList, SubtreeStartText(sRootNode), "", kind, prefix, instances);
}

// Appends to the query set instead of replacing it: two calls leave two entries.
void TSnmpInfoQuery::SetRootNode(const std::string &sRootNode) {
  AppendRootEntry(sRootNode, kQuerySubtree, "", nullptr);
}

void TSnmpInfoQuery::SetRootNodeForTableWithSelectedInstances(const std::string &sRootNode,
                                                              const std::string &sIndexPrefix,
                                                              const TStringList &Instances) {
  AppendRootEntry(sRootNode, kQueryTableIndexes, sIndexPrefix, &Instances);
}

bool TSnmpInfoQuery::StartQuery() {
  return TSnmpEngineQuery::StartQuery();
}

bool TSnmpInfoQuery::CancelQuery() {
  return TSnmpEngineQuery::CancelQuery();
}

// Clears the out parameter before the range check, so a caller that ignores the result still finds
// null. With six entries, index 5 yields the last one and 6 returns false.
bool TSnmpInfoQuery::GetNewOidSet(uint32_t nIndex, PQueryEntry *pEntry) {
  if (pEntry) *pEntry = nullptr;
  if (nIndex >= FQuerySetList.size()) return false;
  PQueryEntry entry = AsQueryEntry(FQuerySetList[nIndex]);
  if (pEntry) *pEntry = entry;
  return entry != nullptr;
}

bool TSnmpInfoQuery::OnQueryComplete() {
  auto payload = std::make_unique<TInfoQueryResponses>();
  // The swap hands the collected responses to the message without copying them; the fresh list
  // below keeps the next run from adding to what the window now owns.
  if (FResponseList) payload->list.swap(*FResponseList);
  FResponseList = std::make_unique<TResponseList>();
  (void)kx::qt::PostPayload(m_hWnd, kInfoQueryCompleteMessage, static_cast<WPARAM>(m_nId),
                            std::move(payload));
  return true;
}

// The id travels in lParam here and in the report messages, while messages with a payload carry it
// in wParam.
bool TSnmpInfoQuery::OnQueryTimeout() {
  PostMessage(m_hWnd, kInfoQueryTimeoutMessage, 0, m_nId);
  return true;
}

bool TSnmpInfoQuery::OnQueryProtocolReport() {
  PostMessage(m_hWnd, kInfoQueryReportMessage, 0, m_nId);
  return true;
}

// Posts the same message as a protocol report, so the window cannot tell the two apart.
bool TSnmpInfoQuery::OnQueryProtocolSynchronize() {
  PostMessage(m_hWnd, kInfoQueryReportMessage, 0, m_nId);
  return true;
}

bool TSnmpInfoQuery::OnQueryInternalError() {
  auto payload = std::make_unique<TInfoQueryText>();
  payload->nothingSent = bFNothingSent;
  // A recorded failure text wins over the error number, and the generic text is left for the case
  // where neither is set.
  if (!sFLastFailure.empty())
    payload->text = sFLastFailure;
  else
    payload->text =
        nFSnmpLastError ? "Error " + std::to_string(nFSnmpLastError) + " occured" : "Query failed.";
  (void)kx::qt::PostPayload(m_hWnd, kInfoQueryInternalErrorMessage, static_cast<WPARAM>(m_nId),
                            std::move(payload));
  return true;
}

bool TSnmpInfoQuery::OnUpdateSecureBar(TSnmpProtocolVersion version, TSnmpProtocolTransport transport,
                                       TSecurityLevel level) {
  // Carries no query id. The transport sits above bit 16 and the level in the low byte: transport
  // 1 with level 3 would give 0x10003.
  PostMessage(m_hWnd, kInfoQuerySecureBarMessage, static_cast<BYTE>(version),
              static_cast<LPARAM>((static_cast<BYTE>(transport) << 16) | static_cast<BYTE>(level)));
  return true;
}

void TSnmpInfoQuery::QueryOnAfterSendMsg(TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY,
                                         HSNMP_CONTEXT, HSNMP_PDU, HSNMP_VBL hVbl) {
  auto payload = std::make_unique<TInfoQueryText>();
  if (!Pending()) {
    payload->text = "Operation aborted.";
  } else {
    smiOID oid{0, nullptr};
    smiVALUE value{};
    std::string text;
    // Variable bindings count from 1, so a request for several names is announced by its first.
    // The OID and value are released only after a successful read has filled them.
    if (hVbl && SnmpGetVb(hVbl, 1, &oid, &value) == SNMPAPI_SUCCESS) {
      char buffer[2049] = {};
      if (SnmpOidToStr(&oid, sizeof buffer, buffer) != SNMPAPI_FAILURE) text = buffer;
      FreeOidAndValue(&oid, &value);
    }
    if (text.size() > kMaxOidTextInMessage) text.resize(kMaxOidTextInMessage);
    payload->text = text.empty() ? "Query ..." : "Query " + text + " ...";
  }
  (void)kx::qt::PostPayload(m_hWnd, kInfoQuerySentMessage, static_cast<WPARAM>(m_nId), std::move(payload));
}
