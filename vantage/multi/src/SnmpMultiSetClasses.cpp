// Operations and their bindings: response reading, compatibility rules and
// the error navigation over the window's list.
#include "multi/SnmpMultiSetClasses.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "common/ValueRendering.h"
#include "query/SnmpQuery.h"

namespace {

// Each row ties an operation kind to its name, PDU type and keyword, and to the protocol versions
// that can carry it. SNMPv2c and SNMPv3 share one flag.
struct TKindRow {
  const char *displayName;
  int pduType;
  const char *keyword;
  bool v1;
  bool v2v3;
};

// The row's position is the kind itself: KindRow indexes with the enum value and
// OperationFromKeyword casts the index back, so the rows must stay in the enum's order. The Timer
// row carries kPduGet, so a PDU type alone cannot tell a Timer from a Get.
constexpr TKindRow kKinds[] = {
    {"Get", kPduGet, "get", true, true},
    {"Get Next", kPduGetNext, "get_next", true, true},
    {"Get Bulk", kPduGetBulk, "get_bulk", false, true},
    {"Trap (v2)", kPduTrap, "trap", false, true},
    {"Trap (v1)", kPduV1Trap, "v1_trap", true, false},
    {"Inform", kPduInform, "inform", false, true},
    {"Set", kPduSet, "set", true, true},
    {"Timer", kPduGet, "timer", true, true},
};

// A kind outside the table gives null, and the callers choose their own fallback: an empty name,
// kPduGet, "unknown" or not compatible.
const TKindRow *KindRow(int kind) {
  return kind >= 0 && kind < static_cast<int>(std::size(kKinds)) ? &kKinds[kind] : nullptr;
}

// The USM statistics counters of RFC 3414 (usmStats.n.0) and their texts.
constexpr const char *kUsmStatsTexts[] = {
    "Unsupported security levels", "Not in time window", "Unknown user names",
    "Unknown engine ID",           "Wrong digest",       "Decryption error"};
// Nine arcs. The counter number and the instance 0 follow them, so a full counter name has eleven.
constexpr smiUINT32 kUsmStatsPrefix[] = {1, 3, 6, 1, 6, 3, 15, 1, 1};

// A null entry counts as not failed, so the error navigation steps over it.
bool IsFailed(const TSnmpMultiSetDescriptor *op) {
  return op && (op->nSetStatus == SMSS_SET_FINISHED_ERROR || op->nSetStatus == SMSS_SET_FINISHED_TIMEOUT);
}

}  // namespace

std::string DefaultTrapEnterpriseOid() {
  return kMakerEnterpriseOid;
}

// An empty result means no error. The exception syntaxes count in any message, the USM counters
// only in a report. For example, 1.3.6.1.6.3.15.1.1.5.0 in a report gives counter 5, index 4 and
// so "Wrong digest".
std::string BindingErrorText(const smiOID &oid, const smiVALUE &value, bool bReport) {
  switch (value.syntax) {
    case SNMP_SYNTAX_NOSUCHOBJECT:
      return "No such object";
    case SNMP_SYNTAX_NOSUCHINSTANCE:
      return "No such instance";
    case SNMP_SYNTAX_ENDOFMIBVIEW:
      return "End of MIB view";
    default:
      break;
  }
  // The length test has to come first: the prefix comparison and the two arc reads below index
  // oid.ptr without a bound of their own.
  if (!bReport || oid.len != std::size(kUsmStatsPrefix) + 2) return {};
  if (!std::equal(std::begin(kUsmStatsPrefix), std::end(kUsmStatsPrefix), oid.ptr)) return {};
  const smiUINT32 counter = oid.ptr[std::size(kUsmStatsPrefix)];
  // The arc is unsigned, so 0 must be refused here before "counter - 1" could wrap round.
  if (oid.ptr[oid.len - 1] != 0 || counter < 1 || counter > std::size(kUsmStatsTexts)) return {};
  return kUsmStatsTexts[counter - 1];
}

bool TSnmpMultiSetVbDescriptor::AddBinding(const smiOID &oid, const smiVALUE &value, bool enabled) {
  FBinding = TVarBind(oid, value);
  FChecked = enabled;
  return true;
}

// The return value says whether the entry could be read, bIsError whether it holds an error. An
// entry that cannot be read leaves an empty NULL binding and gives false with no error text.
// nIndex counts from 1.
bool TSnmpMultiSetVbDescriptor::AddBindingVbl(HSNMP_VBL hVbl, int nIndex, bool &bIsError, std::string &sError,
                                              bool bReport) {
  sError.clear();
  bIsError = false;
  FBinding = TVarBind();
  smiOID oid{0, nullptr};
  smiVALUE value{};
  const bool read =
      nIndex >= 1 && SnmpGetVb(hVbl, static_cast<smiUINT32>(nIndex), &oid, &value) == SNMPAPI_SUCCESS;
  // Adopt takes over the memory SnmpGetVb handed out and empties the two locals, so the error text
  // has to be read from FBinding afterwards.
  if (read) FBinding.Adopt(oid, value);
  sError = BindingErrorText(FBinding.Oid(), FBinding.Value(), bReport);
  bIsError = !sError.empty();
  return read;
}

TSnmpMultiSetDescriptor::TSnmpMultiSetDescriptor() : sFSnmpV1TrapEnterpriseOid(DefaultTrapEnterpriseOid()) {}

bool TSnmpMultiSetDescriptor::AddBinding(const smiOID &oid, const smiVALUE &value, bool bEnabled) {
  ListVbs.push_back(std::make_unique<TSnmpMultiSetVbDescriptor>(oid, value, bEnabled));
  return true;
}

// Erasing destroys the binding, so the caller's pointer is set to null with it. A null pointer, or
// one not in this list, gives false and changes nothing.
bool TSnmpMultiSetDescriptor::DeleteBinding(TSnmpMultiSetVbDescriptor *&smsvbdp) {
  auto it = std::find_if(ListVbs.begin(), ListVbs.end(), [&](const auto &p) { return p.get() == smsvbdp; });
  if (smsvbdp == nullptr || it == ListVbs.end()) return false;
  ListVbs.erase(it);
  smsvbdp = nullptr;
  return true;
}

bool TSnmpMultiSetDescriptor::DeleteAllBindings() {
  ListVbs.clear();
  return true;
}

void TSnmpMultiSetDescriptor::SetCheckedBinding(int nIndex, bool bChecked) {
  if (nIndex >= 0 && nIndex < static_cast<int>(ListVbs.size())) ListVbs[nIndex]->FChecked = bChecked;
}

// An index outside the list reads as checked, while SetCheckedBinding ignores such an index.
void TSnmpMultiSetDescriptor::GetCheckedBinding(int nIndex, bool &bChecked) const {
  bChecked = nIndex >= 0 && nIndex < static_cast<int>(ListVbs.size()) ? ListVbs[nIndex]->FChecked : true;
}

// Only checked bindings count, so a list with every row unchecked is as good as empty. A Timer
// needs none and passes regardless.
bool TSnmpMultiSetDescriptor::AnyBindings() const {
  if (nSetOperation == SMSO_OPERATION_TIMER) return true;
  return std::any_of(ListVbs.begin(), ListVbs.end(), [](const auto &b) { return b->FChecked; });
}

bool TSnmpMultiSetDescriptor::AddResponseBinding(const smiOID &oid, const smiVALUE &value) {
  ListVbsResponses.push_back(std::make_unique<TSnmpMultiSetVbDescriptor>(oid, value, true));
  return true;
}

// Appends to ListVbsResponses without clearing it, so ClearResponses has to come before a new
// answer is read. nErrorStatus and nErrorIndex must be filled in before the call, as they decide
// whether the answer is matched against the request and what the text says. The result is in
// bIsError, not in the return value.
bool TSnmpMultiSetDescriptor::AddResponseBindingsVbl(HSNMP_VBL hVbl, bool &bIsError, std::string &sErrorText,
                                                     bool bReport) {
  const smiUINT32 count = hVbl ? SnmpCountVbl(hVbl) : 0;
  bIsError = false;
  sErrorText.clear();
  for (smiUINT32 i = 1; count != SNMPAPI_FAILURE && i <= count; ++i) {
    auto binding = std::make_unique<TSnmpMultiSetVbDescriptor>();
    bool bindingError = false;
    std::string text;
    (void)binding->AddBindingVbl(hVbl, static_cast<int>(i), bindingError, text, bReport);
    if (bindingError) {
      bIsError = true;
      // The first faulty binding gives the text: with errors at 2 and 4 it ends in "Index: 2".
      if (sErrorText.empty()) sErrorText = "Error: " + text + " - Index: " + std::to_string(i);
    }
    // A binding that could not be read is kept too, so positions in the response list still agree
    // with those in the message.
    ListVbsResponses.push_back(std::move(binding));
  }
  if (!bIsError && bReport) {
    // A report answers no request: whatever counter it names, the
    // operation did not happen.
    bIsError = true;
    sErrorText = ListVbsResponses.empty() ? "Error: Agent reported an error"
                                          : "Error: Agent reported an error - Index: 1";
  } else if (!bIsError && nErrorStatus == 0 && nErrorIndex == 0) {
    // An answer must hold a binding for each one sent, and for a Get, a Set
    // or an Inform the very objects sent: anything else confirms nothing.
    if (const size_t unmatched = FirstUnmatchedResponse()) {
      bIsError = true;
      sErrorText = "Error: The response does not match the request - Index: " + std::to_string(unmatched);
    }
  }
  // An error status replaces any text set above but leaves bIsError alone. Status 2 at index 3
  // reads "Error(2): No such name - Index: 3".
  if (nErrorStatus != 0 && nErrorIndex >= 0)
    sErrorText = "Error(" + std::to_string(nErrorStatus) + "): " + SnmpErrorStatusText(nErrorStatus) +
                 " - Index: " + std::to_string(nErrorIndex);
  return true;
}

// Walks the checked bindings and the responses in step and returns the first position, from 1,
// that does not fit, or 0. With three sent and two fitting answers it returns 3; with two sent and
// three received it also returns 3.
size_t TSnmpMultiSetDescriptor::FirstUnmatchedResponse() const {
  const bool sameObjects = nSetOperation == SMSO_OPERATION_GET || nSetOperation == SMSO_OPERATION_SET ||
                           nSetOperation == SMSO_OPERATION_INFORM;
  // Other kinds are not judged here and give 0; a Get Bulk answer has its own check below.
  if (!sameObjects && nSetOperation != SMSO_OPERATION_GETNEXT) return 0;
  size_t position = 0;
  for (const auto &sent : ListVbs) {
    if (!sent->FChecked) continue;
    if (position >= ListVbsResponses.size()) return position + 1;
    const smiOID &received = ListVbsResponses[position]->FOid();
    ++position;
    // The same object for a Get, a Set or an Inform; one past the object
    // sent for a Get Next.
    smiINT order = 1;
    if (SnmpOidCompare(&sent->FOid(), &received, 0, &order) != SNMPAPI_SUCCESS ||
        (sameObjects ? order != 0 : order >= 0))
      return position;
  }
  return position < ListVbsResponses.size() ? position + 1 : 0;
}

// The first n answers belong to the non-repeaters, then come rows of one answer per repeating
// column. With four checked bindings, one non-repeater and three repetitions, n is 1, columns 3
// and most 10. A shorter answer is accepted, since an agent may cut it.
size_t TSnmpMultiSetDescriptor::FirstUnmatchedBulkResponse(uint32_t nonRepeaters,
                                                           uint32_t maxRepetitions) const {
  std::vector<const smiOID *> sent;
  for (const auto &b : ListVbs)
    if (b->FChecked) sent.push_back(&b->FOid());
  // Capped at the number sent, or the subtraction below would wrap round.
  const size_t n = std::min<size_t>(nonRepeaters, sent.size());
  const size_t columns = sent.size() - n;
  const size_t most = n + columns * maxRepetitions;
  for (size_t i = 0; i < ListVbsResponses.size(); ++i) {
    if (i >= most) return i + 1;
    // The first row is compared with the request, later ones with the same column one row up: with
    // three columns, answer 5 must lie past answer 2. With no columns the limit above returns
    // before this subtraction matters.
    const smiOID *before = i < n + columns ? sent[i] : &ListVbsResponses[i - columns]->FOid();
    smiINT order = 1;
    if (SnmpOidCompare(before, &ListVbsResponses[i]->FOid(), 0, &order) != SNMPAPI_SUCCESS || order >= 0)
      return i + 1;
  }
  return 0;
}

bool TSnmpMultiSetDescriptor::ClearResponses() {
  ListVbsResponses.clear();
  sError.clear();
  // The error fields go with the list, because AddResponseBindingsVbl reads them when it judges
  // the next answer.
  nErrorStatus = 0;
  nErrorIndex = 0;
  return true;
}

std::string TSnmpMultiSetDescriptor::GetOperation() const {
  return OperationDisplayName(nSetOperation);
}

bool TSnmpMultiSetDescriptor::IsCompatibleOperation(TSnmpProtocolVersion nProtocolVersion) const {
  const TKindRow *row = KindRow(nSetOperation);
  if (!row) return false;
  switch (nProtocolVersion) {
    case SPV_SNMPv1:
      return row->v1;
    case SPV_SNMPv2c:
    case SPV_SNMPv3:
      return row->v2v3;
    default:
      return false;
  }
}

bool TSnmpMultiSetDescriptor::IsNotification() const {
  return nSetOperation == SMSO_OPERATION_TRAP || nSetOperation == SMSO_OPERATION_V1TRAP ||
         nSetOperation == SMSO_OPERATION_INFORM;
}

// True means the operation may go ahead; a notification over TCP gives false.
bool TSnmpMultiSetDescriptor::ExpertSystemTcpTrapNotYetSupported(
    TSnmpProtocolVersion, TTransportProtocol nProtocolTransport) const {
  return !(IsNotification() && nProtocolTransport == tpTcp);
}

// True means allowed here as well; only a notification over SNMPv3 with the TSM model gives false.
bool TSnmpMultiSetDescriptor::ExpertSystemTsmTrapNotYetSupported(TSnmpProtocolVersion nProtocolVersion,
                                                                 TSecurityModel nSecurityModel) const {
  return !(IsNotification() && nProtocolVersion == SPV_SNMPv3 && nSecurityModel == smTsm);
}

int TSnmpMultiSetDescriptor::GetPduType() const {
  return OperationPduType(nSetOperation);
}

std::string OperationDisplayName(int kind) {
  const TKindRow *row = KindRow(kind);
  return row ? row->displayName : "";
}

int OperationPduType(int kind) {
  const TKindRow *row = KindRow(kind);
  return row ? row->pduType : kPduGet;
}

std::string OperationKeyword(int kind) {
  const TKindRow *row = KindRow(kind);
  return row ? row->keyword : "unknown";
}

// An unknown keyword also returns a Get, so a caller that must tell the two apart passes known,
// which may be null. The comparison is case-sensitive.
TSnmpMultiSetOperation OperationFromKeyword(const std::string &keyword, bool *known) {
  for (size_t i = 0; i < std::size(kKinds); ++i)
    if (keyword == kKinds[i].keyword) {
      if (known) *known = true;
      return static_cast<TSnmpMultiSetOperation>(i);
    }
  if (known) *known = false;
  return SMSO_OPERATION_GET;
}

void UnselectAllOperations(TSnmpMultiSetList &list) {
  for (auto &op : list)
    if (op) op->FSelected = false;
}

// Searches both ways from nIndex without looking at nIndex itself. With failures at 1 and 4,
// starting from 1 finds 4 as the next and no previous one. -1 stands for no current row, so the
// forward search starts at 0; an index further out finds nothing.
void FindPrevNextError(const TSnmpMultiSetList &list, int nIndex, bool &bPrevFound, bool &bNextFound,
                       int &nPrevIndex, int &nNextIndex) {
  bPrevFound = bNextFound = false;
  nPrevIndex = nNextIndex = -1;
  const int count = static_cast<int>(list.size());
  if (nIndex < -1 || nIndex >= count) return;
  for (int i = nIndex + 1; i < count; ++i)
    if (IsFailed(list[i].get())) {
      bNextFound = true;
      nNextIndex = i;
      break;
    }
  for (int i = nIndex - 1; i >= 0; --i)
    if (IsFailed(list[i].get())) {
      bPrevFound = true;
      nPrevIndex = i;
      break;
    }
}

// The fraction is padded to three digits, so 2050 gives "2.050 s" and not "2.50 s"; 250 stays "250
// ms".
std::string TimerWaitText(int32_t ms) {
  if (ms < 1000) return std::to_string(ms) + " ms";
  if (ms % 1000 == 0) return std::to_string(ms / 1000) + " s ";
  char text[32];
  std::snprintf(text, sizeof text, "%d.%03d s", ms / 1000, ms % 1000);
  return text;
}
