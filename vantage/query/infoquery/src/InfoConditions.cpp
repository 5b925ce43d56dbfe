// The start/stop condition rules.
#include "infoquery/InfoConditions.h"

#include <algorithm>

#include "conduit/conduit.h"

namespace {

// The text as an OID; false when it is not one.
bool ParseInstance(const std::string &text, smiOID *oid) {
  *oid = {0, nullptr};
  // An empty text is refused before the parser sees it. After success the OID holds memory of the
  // SNMP library, which the caller gives back with SnmpFreeDescriptor.
  return !text.empty() && SnmpStrToOid(text.c_str(), oid) == SNMPAPI_SUCCESS;
}

}  // namespace

bool ConditionRangeEnabled(DWORD kind) {
  return kind == kQueryRange || kind == kQueryIndexesRange;
}

bool ConditionInstancesEnabled(DWORD kind) {
  return kind == kQueryTableIndexes || kind == kQueryIndexesRange;
}

bool InstanceBefore(const std::string &a, const std::string &b) {
  smiOID x, y;
  const bool xOk = ParseInstance(a, &x);
  const bool yOk = ParseInstance(b, &y);
  // One unparsable side sorts first, and two of them give false both ways, which is the consistent
  // order std::stable_sort needs.
  bool before = !xOk && yOk;
  if (xOk && yOk) {
    smiINT result = 0;
    // The longer length counts: over the shorter one 1.2 and 1.2.3 would tie.
    const smiUINT32 len = std::max(x.len, y.len);
    if (SnmpOidCompare(&x, &y, len, &result) == SNMPAPI_SUCCESS) before = result < 0;
  }
  if (xOk) SnmpFreeDescriptor(SNMP_SYNTAX_OID, &x);
  if (yOk) SnmpFreeDescriptor(SNMP_SYNTAX_OID, &y);
  return before;
}

int TConditionInstances::Find(const std::string &text) const {
  const auto it = std::find(rows_.begin(), rows_.end(), text);
  return it == rows_.end() ? -1 : static_cast<int>(it - rows_.begin());
}

// Sorting moves rows, so the selection is remembered by text and looked up afterwards; among equal
// texts the first row gets it.
void TConditionInstances::Sort() {
  const std::string selected = selected_ >= 0 ? rows_[static_cast<size_t>(selected_)] : std::string();
  const bool hadSelection = selected_ >= 0;
  std::stable_sort(rows_.begin(), rows_.end(), InstanceBefore);
  selected_ = hadSelection ? Find(selected) : -1;
}

void TConditionInstances::Assign(const std::vector<std::string> &texts) {
  rows_.insert(rows_.end(), texts.begin(), texts.end());
  Sort();
}

void TConditionInstances::Add(const std::string &text) {
  if (Find(text) >= 0) return;
  rows_.push_back(text);
  // Selected before sorting so that Sort carries it along: 1.5 added to 1.2 and 1.9 is selected at
  // index 2 and ends at 1.
  selected_ = static_cast<int>(rows_.size()) - 1;
  Sort();
}

void TConditionInstances::Edit(const std::string &text) {
  const int existing = Find(text);
  if (existing < 0) {
    if (selected_ < 0) return Add(text);
    rows_[static_cast<size_t>(selected_)] = text;
    Sort();
    return;
  }
  // The selected row goes only when its text differs: a row listed twice
  // (instances given that way) edited without a change stays.
  if (selected_ >= 0 && rows_[static_cast<size_t>(selected_)] != text) {
    rows_.erase(rows_.begin() + selected_);
    // Looked up again because the erase shifts later rows: with 1.1, 1.2, 1.3 and row 0 edited to
    // 1.3, existing is 2 but the row now stands at 1.
    selected_ = Find(text);
  } else if (selected_ < 0) {
    selected_ = existing;
  }
  Sort();
}

void TConditionInstances::DeleteSelected() {
  if (selected_ < 0) return;
  rows_.erase(rows_.begin() + selected_);
  const int count = static_cast<int>(rows_.size());
  selected_ = count == 0 ? -1 : std::min(selected_, count - 1);
  Sort();
}
