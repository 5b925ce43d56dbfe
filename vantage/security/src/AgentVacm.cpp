// The rows of an agent's VACM tables, their cells and the proposed row.
#include "security/AgentVacm.h"

#include <algorithm>

#include "common/MibNodeHelpers.h"
#include "common/StaticFunctions.h"
#include "common/ValueRendering.h"
#include "mibnode/SnmpValueToText.h"

namespace {

// Octets from the sub-identifiers [first, first + count) of an instance.
std::vector<BYTE> IndexOctets(const std::vector<smiUINT32> &instance, size_t first, size_t count) {
  std::vector<BYTE> octets;
  octets.reserve(count);
  // Stops at the end of the instance even when count reaches further, and keeps the low eight bits
  // of each sub-identifier.
  for (size_t i = first; i < first + count && i < instance.size(); ++i)
    octets.push_back(BYTE(instance[i] & 0xFF));
  return octets;
}

std::string ValueText(const smiOID &oid, const smiVALUE &value) {
  std::string name, syntax, text;
  int kind = 0;
  SnmpValueToText(oid, value, &name, &syntax, &text, &kind, false);
  return text;
}

// A column the agent did not return has no binding and shows as an empty cell.
std::string RenderedValue(const TKeptVarBind *kept) {
  return kept ? ValueText(kept->oid, kept->value) : std::string();
}

// Prefers the loaded MIB's own names. Only when the textual convention is not found does the
// built-in table name the number, so the cell is readable without that MIB.
std::string NumberCell(const TKeptVarBind *kept, const char *textualConvention,
                       std::string (*builtIn)(int32_t)) {
  if (!kept) return {};
  if (FindMibNodeForOidText(textualConvention)) return RenderedValue(kept);
  return builtIn(kept->value.value.sNumber);
}

std::string StorageCell(const TKeptVarBind *kept) {
  return NumberCell(kept, "SmiTextualConvention.StorageType", &StorageTypeText);
}

std::string StatusCell(const TKeptVarBind *kept) {
  return NumberCell(kept, "SmiTextualConvention.RowStatus", &RowStatusText);
}

std::string ProtocolCell(const TKeptVarBind *kept) {
  if (!kept) return {};
  // The syntax is tested before the OID is read, because the value is a union and another syntax
  // would leave something else in those bytes.
  if (kept->value.syntax != SNMP_SYNTAX_OID) return "Unknown";
  if (FindMibNodeForOidTextEx(OidToText(kept->value.value.oid), true)) return RenderedValue(kept);
  return ProtocolOidText(kept->value.value.oid);
}

// An INTEGER rendered as the value of a column's binding.
std::string IntegerAsColumn(const char *columnOid, int32_t number) {
  smiOID oid{0, nullptr};
  if (SnmpStrToOid(columnOid, &oid) == SNMPAPI_FAILURE) return {};
  smiVALUE value{};
  value.syntax = SNMP_SYNTAX_INT;
  value.value.sNumber = number;
  std::string text = ValueText(oid, value);
  // Only the OID was allocated here; the integer value owns no memory.
  FreeOid(&oid);
  return text;
}

// An empty text or one with a sign is not a bare number.
bool IsBareNumber(const std::string &text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// first is the number of names[0]: models start at 0, so 3 gives "USM(3)", while levels start at
// 1, so 3 gives "authPriv(3)".
std::string NumberedText(int32_t value, const char *const *names, int32_t first, int32_t count) {
  if (value >= first && value < first + count)
    return std::string(names[value - first]) + "(" + std::to_string(value) + ")";
  return "Unknown(" + std::to_string(value) + ")";
}

// The type made here must stay in step with EntryOid and with the casts in VacmRowCells, which
// choose by the same table value and do not check the row's type.
std::unique_ptr<agentvacm::TAgentVacmRowDescriptor> NewRow(TVacmTable table,
                                                           std::vector<smiUINT32> instance) {
  switch (table) {
    case vtTreeFamily:
      return std::make_unique<agentvacm::TAgentVacmTreeFamilyDescriptor>(std::move(instance));
    case vtAccess:
      return std::make_unique<agentvacm::TAgentVacmAccessDescriptor>(std::move(instance));
    default:
      return std::make_unique<agentvacm::TAgentVacmSecurityToGroupDescriptor>(std::move(instance));
  }
}

const char *EntryOid(TVacmTable table) {
  switch (table) {
    case vtTreeFamily:
      return kVacmViewTreeFamilyEntryOid;
    case vtAccess:
      return kVacmAccessEntryOid;
    default:
      return kVacmSecurityToGroupEntryOid;
  }
}

// A binding the proposed row owns: the column OID with the instance, and a value.
std::unique_ptr<TKeptVarBind> OwnBinding(int column, const std::string &instance, const smiVALUE &value) {
  const std::string text =
      std::string(kVacmSecurityToGroupEntryOid) + "." + std::to_string(column) + "." + instance;
  smiOID oid{0, nullptr};
  if (SnmpStrToOid(text.c_str(), &oid) == SNMPAPI_FAILURE) return nullptr;
  smiVALUE copy{};
  copy.syntax = SNMP_SYNTAX_NULL;
  // A deep copy is needed because TKeptVarBind frees what it holds, while the caller's value may
  // point into a vector that it does not own.
  if (!SnmpValueCopy(&value, &copy)) {
    FreeOid(&oid);
    return nullptr;
  }
  // The constructor empties oid and copy, so neither is freed here.
  return std::make_unique<TKeptVarBind>(&oid, &copy);
}

}  // namespace

namespace agentvacm {

// The bound is 9 because the access table's status column, the highest one used, is column 9.
const TKeptVarBind *TAgentVacmRowDescriptor::Column(int column) const {
  return column >= 1 && column <= 9 ? columns_[size_t(column - 1)] : nullptr;
}

void TAgentVacmRowDescriptor::SetColumn(int column, const TKeptVarBind *kept) {
  if (column >= 1 && column <= 9) columns_[size_t(column - 1)] = kept;
}

std::string TAgentVacmRowDescriptor::InstanceText() const {
  return JoinSubIds(oidInstance.data(), oidInstance.data() + oidInstance.size());
}

// The instance is the view name's length, the name, the subtree's length and the subtree. For
// 2.65.66.3.1.3.6, n is 2 and the name 65, 66; k is 3 and the subtree 1.3.6. Where the instance is
// too short for a part, that part stays empty and what was read before it remains.
TAgentVacmTreeFamilyDescriptor::TAgentVacmTreeFamilyDescriptor(std::vector<smiUINT32> instance)
    : TAgentVacmRowDescriptor(std::move(instance)) {
  const size_t length = oidInstance.size();
  if (length == 0) return;
  const size_t n = oidInstance[0];
  // The subtree's length must follow the name, otherwise the name is not taken either.
  if (n + 1 >= length) return;
  octetsViewName = IndexOctets(oidInstance, 1, n);
  const size_t k = oidInstance[n + 1];
  if (n + k + 1 < length)
    oidSubtree.assign(oidInstance.begin() + long(n + 2),
                      oidInstance.begin() + long(std::min(length, n + 2 + k)));
}

// The instance is the group name with its length, the context prefix with its length, the model
// and the level. In 2.65.66.0.3.3 the prefix is empty, so the model is at index 4 and the level at
// index 5, both 3.
TAgentVacmAccessDescriptor::TAgentVacmAccessDescriptor(std::vector<smiUINT32> instance)
    : TAgentVacmRowDescriptor(std::move(instance)) {
  const size_t length = oidInstance.size();
  if (length == 0) return;
  const size_t n = oidInstance[0];
  if (n + 1 >= length) return;
  octetsGroupName = IndexOctets(oidInstance, 1, n);
  const size_t p = oidInstance[n + 1];
  if (p != 0 && n + p + 1 < length) octetsContextPrefix = IndexOctets(oidInstance, n + 2, p);
  // Model and level are tested separately, so an instance that ends early leaves just the unread
  // fields at their initial value.
  if (n + p + 2 < length) nSecurityModel = int32_t(oidInstance[n + p + 2]);
  if (n + p + 3 < length) nSecurityLevel = int32_t(oidInstance[n + p + 3]);
}

// Here the model comes first, then the name with its length: 3.3.98.111.98 is model 3 and the name
// "bob".
TAgentVacmSecurityToGroupDescriptor::TAgentVacmSecurityToGroupDescriptor(std::vector<smiUINT32> instance)
    : TAgentVacmRowDescriptor(std::move(instance)) {
  if (oidInstance.empty()) return;
  nSecurityModel = int32_t(oidInstance[0]);
  if (oidInstance.size() < 2) return;
  const size_t m = oidInstance[1];
  if (oidInstance.size() >= m + 2) octetsSecurityName = IndexOctets(oidInstance, 2, m);
}

}  // namespace agentvacm

void TAgentVacmRows::Keep(smiOID *oid, smiVALUE *value) {
  kept_.push_back(std::make_unique<TKeptVarBind>(oid, value));
}

void TAgentVacmRows::Clear() {
  // Proposed rows survive because their columns point into their own ownBindings. The other rows
  // point into kept_ and must be gone before it is emptied.
  rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [](const auto &row) { return !row->bCreated; }),
              rows_.end());
  kept_.clear();
}

void TAgentVacmRows::RemoveProposed() {
  // Walking from the end keeps the remaining indices valid while rows are erased.
  for (size_t i = rows_.size(); i-- > 0;)
    if (rows_[i]->bCreated) rows_.erase(rows_.begin() + long(i));
}

// Groups the kept bindings by instance and carries a proposed row over the rebuild. The row object
// itself is moved, not copied, so a pointer from ProposeUsmMember stays good.
void TAgentVacmRows::Build() {
  std::unique_ptr<agentvacm::TAgentVacmRowDescriptor> proposed;
  // The proposed row is taken out before rows_ is cleared, which would destroy it. Should several
  // be marked as created, the last one stays.
  for (auto &row : rows_)
    if (row->bCreated) proposed = std::move(row);
  rows_.clear();
  const std::vector<smiUINT32> entry = ParseDottedOid(EntryOid(table_));
  for (const auto &kept : kept_) {
    const smiOID &oid = kept->oid;
    if (oid.len <= entry.size() + 1 || !std::equal(entry.begin(), entry.end(), oid.ptr)) continue;
    const int column = int(oid.ptr[entry.size()]);
    std::vector<smiUINT32> instance(oid.ptr + entry.size() + 1, oid.ptr + oid.len);
    auto found = std::find_if(rows_.begin(), rows_.end(),
                              [&](const auto &row) { return row->oidInstance == instance; });
    if (found == rows_.end()) {
      rows_.push_back(NewRow(table_, std::move(instance)));
      found = rows_.end() - 1;
    }
    (*found)->SetColumn(column, kept.get());
  }
  // Added after the grouping, so it is always last and never merges with an agent's row of the
  // same instance.
  if (proposed) rows_.push_back(std::move(proposed));
  // Every security-to-group row without a name gets one from its cells.
  if (table_ != vtSecurityToGroup) return;
  for (auto &row : rows_) {
    // Rows made above have no name yet; a proposed row keeps the one it got in an earlier build.
    if (!row->sDisplayName.empty()) continue;
    const std::vector<std::string> cells = VacmRowCells(table_, *row);
    row->sDisplayName =
        "Security-To-Group  Model:" + cells[0] + " Security name:" + cells[1] + " Group:" + cells[2];
  }
}

// Replaces any earlier proposal, so a pointer returned before is no longer valid. With an empty
// group name the row gets no columns, and VacmCreateBindings then returns nothing for it.
const agentvacm::TAgentVacmSecurityToGroupDescriptor *TAgentVacmRows::ProposeUsmMember(
    const std::vector<BYTE> &securityName, const std::vector<BYTE> &groupName) {
  RemoveProposed();
  // 3 is the USM model of SecurityModelText, followed by the name with its length: "bob" gives
  // 3.3.98.111.98.
  std::vector<smiUINT32> instance{3, smiUINT32(securityName.size())};
  for (BYTE octet : securityName) instance.push_back(octet);
  auto row = std::make_unique<agentvacm::TAgentVacmSecurityToGroupDescriptor>(instance);
  row->bCreated = true;
  if (!groupName.empty()) {
    const std::string text = row->InstanceText();
    smiVALUE group{};
    group.syntax = SNMP_SYNTAX_OCTETS;
    // Only borrows the group name's octets; OwnBinding makes the copy that the row keeps.
    group.value.string = smiOCTETS{smiUINT32(groupName.size()), const_cast<BYTE *>(groupName.data())};
    smiVALUE storage{};
    storage.syntax = SNMP_SYNTAX_INT;
    storage.value.sNumber = kVacmProposedStorageType;
    smiVALUE status{};
    status.syntax = SNMP_SYNTAX_INT;
    // 4 is createAndGo in RowStatusText.
    status.value.sNumber = 4;
    const std::pair<int, const smiVALUE *> columns[] = {{3, &group}, {4, &storage}, {5, &status}};
    for (const auto &[column, value] : columns) {
      auto own = OwnBinding(column, text, *value);
      // A column that could not be built stays null, and VacmCreateBindings then refuses the whole
      // row.
      if (!own) continue;
      row->SetColumn(column, own.get());
      // Moving the owner leaves the binding at its address, so the pointer set just before stays
      // valid.
      row->ownBindings.push_back(std::move(own));
    }
  }
  rows_.push_back(std::move(row));
  Build();
  // Build has put the proposed row last, which makes both back() and the cast right.
  return static_cast<const agentvacm::TAgentVacmSecurityToGroupDescriptor *>(rows_.back().get());
}

std::string SecurityModelText(int32_t model) {
  static const char *const kNames[] = {"Any", "SNMPv1", "SNMPv2c", "USM"};
  return NumberedText(model, kNames, 0, 4);
}

std::string SecurityLevelText(int32_t level) {
  static const char *const kNames[] = {"noAuthNoPriv", "authNoPriv", "authPriv"};
  return NumberedText(level, kNames, 1, 3);
}

std::string SecurityModelCell(int32_t model) {
  if (model == kVacmNotDecoded) return {};
  if (FindMibNodeForOidText("SmiTextualConvention.SnmpSecurityModel")) {
    const std::string text = IntegerAsColumn("1.3.6.1.6.3.16.1.4.1.2", model);
    // A plain number means that the MIB has no name for the model, and the built-in names serve
    // instead: "3" becomes "USM(3)".
    if (!IsBareNumber(text)) return text;
  }
  return SecurityModelText(model);
}

std::string SecurityLevelCell(int32_t level) {
  if (level == kVacmNotDecoded) return {};
  if (FindMibNodeForOidText("SmiTextualConvention.SnmpSecurityLevel"))
    return IntegerAsColumn("1.3.6.1.6.3.16.1.4.1.3", level);
  return SecurityLevelText(level);
}

std::string OctetsCell(const std::vector<BYTE> &octets) {
  // With no column to go by, the octets are rendered under an empty OID. The value only borrows
  // the vector's memory and is not freed.
  const smiOID none{0, nullptr};
  smiVALUE value{};
  value.syntax = SNMP_SYNTAX_OCTETS;
  value.value.string = smiOCTETS{smiUINT32(octets.size()), const_cast<BYTE *>(octets.data())};
  return ValueText(none, value);
}

// table must be the one the row was made for, as the casts rely on it. The index columns are taken
// from the decoded instance, the others from the received bindings. Build reads the first three
// security-to-group cells by position, so their order matters there too.
std::vector<std::string> VacmRowCells(TVacmTable table, const agentvacm::TAgentVacmRowDescriptor &row) {
  using namespace agentvacm;
  if (table == vtTreeFamily) {
    const auto &r = static_cast<const TAgentVacmTreeFamilyDescriptor &>(row);
    const std::string subtree = r.oidSubtree.empty()
                                    ? std::string()
                                    : OidTextToResolvedName(JoinSubIds(
                                          r.oidSubtree.data(), r.oidSubtree.data() + r.oidSubtree.size()));
    return {r.octetsViewName.empty() ? std::string() : OctetsCell(r.octetsViewName),
            subtree,
            RenderedValue(r.Column(3)),
            RenderedValue(r.Column(4)),
            StorageCell(r.Column(5)),
            StatusCell(r.Column(6))};
  }
  if (table == vtAccess) {
    const auto &r = static_cast<const TAgentVacmAccessDescriptor &>(row);
    return {r.octetsGroupName.empty() ? std::string() : OctetsCell(r.octetsGroupName),
            r.octetsContextPrefix.empty() ? std::string() : OctetsCell(r.octetsContextPrefix),
            SecurityModelCell(r.nSecurityModel),
            SecurityLevelCell(r.nSecurityLevel),
            RenderedValue(r.Column(4)),
            RenderedValue(r.Column(5)),
            RenderedValue(r.Column(6)),
            RenderedValue(r.Column(7)),
            StorageCell(r.Column(8)),
            StatusCell(r.Column(9))};
  }
  const auto &r = static_cast<const TAgentVacmSecurityToGroupDescriptor &>(row);
  return {SecurityModelCell(r.nSecurityModel),
          r.octetsSecurityName.empty() ? std::string() : OctetsCell(r.octetsSecurityName),
          RenderedValue(r.Column(3)), StorageCell(r.Column(4)), StatusCell(r.Column(5))};
}

std::vector<std::string> UsmUserCells(const agentusm::TAgentUserDescriptor &row) {
  return {RenderedValue(row.Column(uucSecurityName)), ProtocolCell(row.Column(uucAuthProtocol)),
          ProtocolCell(row.Column(uucPrivProtocol)), StorageCell(row.Column(uucStorageType)),
          StatusCell(row.Column(uucStatus))};
}

// Meant for a row of ProposeUsmMember: column 3 is read as octets and columns 4 and 5 as integers
// without a look at their syntax. All three must be present, otherwise the list is empty and no
// partial row is requested.
std::vector<TUsmCommitBinding> VacmCreateBindings(const agentvacm::TAgentVacmSecurityToGroupDescriptor &row) {
  const TKeptVarBind *group = row.Column(3);
  const TKeptVarBind *storage = row.Column(4);
  const TKeptVarBind *status = row.Column(5);
  if (!group || !storage || !status || row.oidInstance.empty()) return {};
  const std::string entry = kVacmSecurityToGroupEntryOid;
  const std::string instance = row.InstanceText();
  TUsmCommitBinding name;
  name.oid = entry + ".3." + instance;
  name.syntax = SNMP_SYNTAX_OCTETS;
  name.octets.assign(group->value.value.string.ptr,
                     group->value.value.string.ptr + group->value.value.string.len);
  TUsmCommitBinding storageType;
  storageType.oid = entry + ".4." + instance;
  storageType.integer = storage->value.value.sNumber;
  TUsmCommitBinding rowStatus;
  rowStatus.oid = entry + ".5." + instance;
  rowStatus.integer = status->value.value.sNumber;
  return {name, storageType, rowStatus};
}
