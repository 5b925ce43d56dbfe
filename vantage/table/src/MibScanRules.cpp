// The rules of the MIB module scan.
#include "table/MibScanRules.h"

#include <algorithm>

#include "common/MibNodeHelpers.h"
#include "common/ValueRendering.h"
#include "platform/ascii_case.h"

namespace {

constexpr int32_t kNoSuchName = 2;

int Sign(long long v) {
  return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

bool ParseInteger(const std::string &text, long long *value) {
  if (text.empty()) return false;
  char *end = nullptr;
  *value = std::strtoll(text.c_str(), &end, 10);
  return end && *end == '\0';
}

// The text before " B" (when " B" is not at its start).
std::string SizeNumber(const std::string &text) {
  const size_t at = text.find(" B");
  return at != std::string::npos && at > 0 ? text.substr(0, at) : text;
}

// The node whose OID is exactly the first n sub-identifiers, or none.
hVltNode ExactNode(const smiOID &oid, smiUINT32 n) {
  hVltNode node = MapOidPrefixToNode(oid, n);
  TEngineOid found;
  return node && found.FromNode(node) && found.oid.len == n ? node : nullptr;
}

}  // namespace

hVltNode FindModuleNodeForOid(const smiOID &oid) {
  const smiUINT32 length = oid.len;
  if (length <= 1) return nullptr;
  if (oid.ptr[length - 1] == 0) {
    if (hVltNode node = ExactNode(oid, length - 1)) return node;
  }
  for (smiUINT32 k = length; k > 0; --k) {
    hVltNode node = ExactNode(oid, k);
    if (!node) continue;
    if (k == length) return node;
    LONG entry = 0;
    if (!ReadNodeInt(node, VLT_ITEM_ROW, &entry)) return nullptr;
    if (entry == 1) return node;
  }
  return nullptr;
}

std::string FindModuleForOid(const smiOID &oid) {
  hVltNode node = FindModuleNodeForOid(oid);
  std::string module;
  if (node) (void)ReadNodeText(node, VLT_ITEM_MODULE, 2048, &module);
  return module;
}

bool TScanModules::Add(TScanModuleRow row) {
  if (row.name.empty() || !names_.insert(row.name).second) return false;
  rows_.push_back(std::move(row));
  return true;
}

void TScanModules::Clear() {
  rows_.clear();
  names_.clear();
}

int CompareModuleColumn(const TScanModuleRow &a, const TScanModuleRow &b, int column) {
  switch (column) {
    case 0:
      return Sign(kx::AsciiCaseCompare(a.name.c_str(), b.name.c_str()));
    case 1: {
      int result = 0;
      return CompareRelativeOidTexts(a.rootOid, b.rootOid, 0, &result) ? Sign(result) : 0;
    }
    case 2:
    case 3: {
      long long x = 0, y = 0;
      const bool okA = ParseInteger(column == 2 ? a.nodes : SizeNumber(a.size), &x);
      const bool okB = ParseInteger(column == 2 ? b.nodes : SizeNumber(b.size), &y);
      // Rows without a number come after the numbered ones.
      if (okA != okB) return okA ? -1 : 1;
      return okA ? Sign(x - y) : 0;
    }
    default:
      return Sign(kx::AsciiCaseCompare(a.path.c_str(), b.path.c_str()));
  }
}

void TScanModules::ColumnClick(int column) {
  if (column < 0 || column >= 5) return;
  const bool ascending = !flags_[column];
  std::fill(std::begin(flags_), std::end(flags_), false);
  flags_[column] = ascending;
  sorted_ = column;
  std::stable_sort(rows_.begin(), rows_.end(), [&](const TScanModuleRow &a, const TScanModuleRow &b) {
    int c = CompareModuleColumn(a, b, column);
    for (int k = 0; c == 0 && k < 4; ++k)
      if (k != column) c = CompareModuleColumn(a, b, k);
    return ascending ? c < 0 : c > 0;
  });
}

void TScanModules::Resort() {
  if (sorted_ < 0) return;
  flags_[sorted_] = !flags_[sorted_];
  ColumnClick(sorted_);
}

void TScanModules::ToggleChecked(int row) {
  if (row >= 0 && row < static_cast<int>(rows_.size())) rows_[static_cast<size_t>(row)].checked ^= true;
}

void TScanModules::SetAllChecked(bool checked) {
  for (TScanModuleRow &row : rows_) row.checked = checked;
}

TScanStep ScanWalkStep(const std::vector<std::string> &oids, const std::vector<bool> &endOfMibView,
                       int32_t errorStatus, int32_t errorIndex, const std::string &requested,
                       std::string *next, std::string *errorText) {
  next->clear();
  errorText->clear();
  if (oids.empty() && errorStatus == 0) return TScanStep::Finished;
  for (size_t i = 0; i < oids.size(); ++i) {
    if (errorStatus != 0 && static_cast<int32_t>(i + 1) >= errorIndex) {
      if (errorStatus == kNoSuchName) return TScanStep::Finished;
      *errorText = "Snmp protocol error: " + SnmpErrorStatusText(errorStatus) + ".";
      return TScanStep::Error;
    }
    if (i < endOfMibView.size() && endOfMibView[i]) return TScanStep::Finished;
  }
  if (errorStatus != 0) {
    if (errorStatus == kNoSuchName) return TScanStep::Finished;
    *errorText = "Snmp protocol error: " + SnmpErrorStatusText(errorStatus) + ".";
    return TScanStep::Error;
  }
  const std::string &last = oids.back();
  if (last.empty()) {
    *errorText = "The agent's last binding could not be read.";
    return TScanStep::Error;
  }
  int order = 0;
  if (!requested.empty() && CompareRelativeOidTexts(last, requested, 0, &order) && order <= 0) {
    *errorText = "The agent returned an OID that does not increase: " + last + ".";
    return TScanStep::Error;
  }
  *next = last;
  return TScanStep::Continue;
}
