// The rows of an agent's usmUserTable and the SET bindings of the operations.
#include "security/AgentUsmUsers.h"

#include <algorithm>

#include "common/MibNodeHelpers.h"
#include "common/StaticFunctions.h"
#include "common/ValueRendering.h"

// Collects the variable bindings of a table walk, groups them into one descriptor per user, and
// turns a chosen operation on a user into the bindings of a SET. Keep takes over each received
// binding, and Build then sorts them by the instance that follows the column number in their OIDs.
// The descriptors only point into the kept bindings, so these must outlive them. UsmCommitBindings
// works from a descriptor's instance alone and returns an empty list when it cannot form a
// request. The text helpers supply names for numbers and protocol OIDs.
std::string JoinSubIds(const smiUINT32 *first, const smiUINT32 *last) {
  std::string text;
  for (const smiUINT32 *p = first; p != last; ++p) {
    if (!text.empty()) text += '.';
    text += std::to_string(*p);
  }
  return text;
}

// Expects digits and dots only, as nothing else is checked: "1.3.6" gives {1, 3, 6}. The
// terminating null closes the last number just as a dot does, so an empty text gives {0}.
std::vector<smiUINT32> ParseDottedOid(const char *text) {
  std::vector<smiUINT32> ids;
  smiUINT32 value = 0;
  for (const char *p = text;; ++p) {
    if (*p == '.' || *p == '\0') {
      ids.push_back(value);
      value = 0;
      if (*p == '\0') break;
    } else {
      value = value * 10 + smiUINT32(*p - '0');
    }
  }
  return ids;
}

namespace {

// The names count from 1, so with the five storage types 5 gives "readOnly(5)" and 6 gives
// "Unknown(6)".
std::string NumberedText(int32_t value, const char *const *names, int count) {
  if (value >= 1 && value <= count) return std::string(names[value - 1]) + "(" + std::to_string(value) + ")";
  return "Unknown(" + std::to_string(value) + ")";
}

}  // namespace

// Takes over the memory behind both arguments and leaves them empty, so that a caller who frees
// them afterwards does not free the same memory twice.
TKeptVarBind::TKeptVarBind(smiOID *o, smiVALUE *v) : oid(*o), value(*v) {
  *o = smiOID{0, nullptr};
  *v = smiVALUE{};
  v->syntax = SNMP_SYNTAX_NULL;
}

TKeptVarBind::~TKeptVarBind() {
  if (dwMarker != kMarker) return;
  dwMarker = 0;
  FreeOidAndValue(&oid, &value);
}

namespace agentusm {

TAgentUserDescriptor::TAgentUserDescriptor(std::vector<smiUINT32> instance)
    : oidInstance(std::move(instance)) {
  if (oidInstance.empty()) return;
  const size_t n = oidInstance[0];
  // The instance is the engine ID's length, its octets, then the user name's part. The strict
  // comparison asks for at least one sub-identifier after the engine ID: 2.65.66.1.67 gives the
  // octets 65 and 66, while 2.65.66 gives none.
  if (n + 1 < oidInstance.size())
    for (size_t i = 1; i <= n; ++i) octetsEngineId.push_back(BYTE(oidInstance[i] & 0xFF));
}

const TKeptVarBind *TAgentUserDescriptor::Column(int column) const {
  return column >= 1 && column <= 13 ? columns_[size_t(column - 1)] : nullptr;
}

void TAgentUserDescriptor::SetColumn(int column, const TKeptVarBind *kept) {
  if (column >= 1 && column <= 13) columns_[size_t(column - 1)] = kept;
}

std::string TAgentUserDescriptor::InstanceText() const {
  return JoinSubIds(oidInstance.data(), oidInstance.data() + oidInstance.size());
}

std::string TAgentUserDescriptor::EngineIndexText() const {
  if (oidInstance.empty() || oidInstance.size() <= size_t(oidInstance[0]) + 1) return {};
  return JoinSubIds(oidInstance.data(), oidInstance.data() + oidInstance[0] + 1);
}

}  // namespace agentusm

void TAgentUsmUserRows::Keep(smiOID *oid, smiVALUE *value) {
  kept_.push_back(std::make_unique<TKeptVarBind>(oid, value));
}

void TAgentUsmUserRows::Clear() {
  // The descriptors go first because their columns point into kept_.
  users_.clear();
  kept_.clear();
}

// Rebuilds from scratch and may be repeated. False means only that nothing was kept; bindings that
// all lie outside the table give true with no users.
bool TAgentUsmUserRows::Build() {
  users_.clear();
  if (kept_.empty()) return false;
  static const std::vector<smiUINT32> entry = ParseDottedOid(kUsmUserEntryOid);
  for (const auto &kept : kept_) {
    const smiOID &oid = kept->oid;
    // Past the entry there must be a column number and at least one instance sub-identifier. The
    // length test also keeps std::equal within the OID.
    if (oid.len <= entry.size() + 1 || !std::equal(entry.begin(), entry.end(), oid.ptr)) continue;
    const int column = int(oid.ptr[entry.size()]);
    std::vector<smiUINT32> instance(oid.ptr + entry.size() + 1, oid.ptr + oid.len);
    auto found = std::find_if(users_.begin(), users_.end(),
                              [&](const auto &user) { return user->oidInstance == instance; });
    if (found == users_.end()) {
      users_.push_back(std::make_unique<agentusm::TAgentUserDescriptor>(std::move(instance)));
      // push_back may have invalidated the iterator, so it is taken anew. Users thus stand in the
      // order of their first binding, and a column received twice keeps the later one.
      found = users_.end() - 1;
    }
    (*found)->SetColumn(column, kept.get());
  }
  return true;
}

std::string ProtocolOidText(const smiOID &oid) {
  static const struct {
    const char *oid;
    const char *text;
  } kTexts[] = {{"1.3.6.1.6.3.10.1.1.1", "None"},     {"1.3.6.1.6.3.10.1.1.2", "HMAC-MD5"},
                {"1.3.6.1.6.3.10.1.1.3", "HMAC-SHA"}, {"1.3.6.1.6.3.10.1.2.1", "None"},
                {"1.3.6.1.6.3.10.1.2.2", "CBC-DES"},  {"1.3.6.1.6.3.10.1.2.4", "CFB-AES"}};
  for (const auto &entry : kTexts) {
    int result = 1;
    // The comparison's result counts only when the call itself succeeds.
    if (CompareOidTextWithOid(entry.oid, oid, 0, &result) && result == 0) return entry.text;
  }
  return "Unknown";
}

std::string StorageTypeText(int32_t value) {
  static const char *const kNames[] = {"other", "volatile", "nonVolatile", "permanent", "readOnly"};
  return NumberedText(value, kNames, 5);
}

std::string RowStatusText(int32_t value) {
  static const char *const kNames[] = {"active",      "notInService",  "notReady",
                                       "createAndGo", "createAndWait", "destroy"};
  return NumberedText(value, kNames, 6);
}

std::string NameIndexText(const std::string &name) {
  std::string text = std::to_string(name.size());
  for (unsigned char c : name) text += "." + std::to_string(unsigned(c));
  return text;
}

std::vector<TUsmCommitBinding> UsmCommitBindings(int operation, const agentusm::TAgentUserDescriptor &row,
                                                 const std::string &newName,
                                                 const std::vector<BYTE> &keyChange) {
  const std::string entry = kUsmUserEntryOid;
  const std::string instance = row.InstanceText();
  if (instance.empty()) return {};
  auto integer = [&](int column, int32_t value) {
    TUsmCommitBinding b;
    b.oid = entry + "." + std::to_string(column) + "." + instance;
    b.integer = value;
    return std::vector<TUsmCommitBinding>{b};
  };
  auto octets = [&](int column) {
    TUsmCommitBinding b;
    b.oid = entry + "." + std::to_string(column) + "." + instance;
    b.syntax = SNMP_SYNTAX_OCTETS;
    b.octets = keyChange;
    return std::vector<TUsmCommitBinding>{b};
  };
  switch (operation) {
    case uuoClone: {
      const std::string engine = row.EngineIndexText();
      if (newName.empty() || engine.empty()) return {};
      // The new user stays on the source row's engine: engine part 2.65.66 and name "bob" give
      // 2.65.66.3.98.111.98.
      const std::string newInstance = engine + "." + NameIndexText(newName);
      TUsmCommitBinding status;
      status.oid = entry + ".13." + newInstance;
      // 5 is createAndWait, so the new row exists but is not yet active.
      status.integer = 5;
      TUsmCommitBinding clone;
      clone.oid = entry + ".4." + newInstance;
      clone.syntax = SNMP_SYNTAX_OID;
      // The clone column's value is an OID that points at column 3 of the source user's row.
      clone.oidValue = entry + ".3." + instance;
      return {status, clone};
    }
    case uuoDelete:
      // The status numbers are those of RowStatusText: 6 destroy, 1 active, 2 notInService.
      return integer(uucStatus, 6);
    case uuoEnable:
      return integer(uucStatus, 1);
    case uuoDisable:
      return integer(uucStatus, 2);
    case uuoAuthKeyChange:
      return keyChange.empty() ? std::vector<TUsmCommitBinding>{} : octets(uucAuthKeyChange);
    case uuoPrivKeyChange:
      return keyChange.empty() ? std::vector<TUsmCommitBinding>{} : octets(uucPrivKeyChange);
    default:
      return {};
  }
}
