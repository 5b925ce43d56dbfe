// The editing commands of the multiple-operations list.
#include "multi/OperationsListEdit.h"

#include <algorithm>
#include <limits>

#include "common/MibNodeHelpers.h"
#include "common/ValueRendering.h"

namespace {

// Carries out the editing commands on the operations list: inserting, deleting, moving, enabling
// and changing kind or wait. The selection is a flag in the operations themselves, so the commands
// need no separate set of indexes and the flag travels with an operation when it moves. Several
// functions report whether anything changed or which row is affected, leaving the reaction to the
// caller.
bool Selected(const std::unique_ptr<TSnmpMultiSetDescriptor> &op) {
  return op->FSelected;
}

}  // namespace

int InsertNewOperation(TSnmpMultiSetList &list, bool timer) {
  auto op = std::make_unique<TSnmpMultiSetDescriptor>();
  op->sName = timer ? "New timer" : "New operation";
  op->nSetOperation = timer ? SMSO_OPERATION_TIMER : SMSO_OPERATION_GET;
  op->nMsTimeout = 100;
  const auto at = std::find_if(list.begin(), list.end(), Selected);
  // The position must be taken before the selection is cleared. With rows 2 and 4 selected the new
  // one goes in at 2, pushing the old row 2 down; with no selection the index equals the size and
  // it goes to the end.
  const int index = static_cast<int>(at - list.begin());
  UnselectAllOperations(list);
  op->FSelected = true;
  list.insert(list.begin() + index, std::move(op));
  return index;
}

bool SetKindOfSelected(TSnmpMultiSetList &list, TSnmpMultiSetOperation kind) {
  bool changed = false;
  for (auto &op : list)
    if (op->FSelected && op->nSetOperation != SMSO_OPERATION_TIMER && op->nSetOperation != kind) {
      op->nSetOperation = kind;
      changed = true;
    }
  return changed;
}

int DeleteSelected(TSnmpMultiSetList &list) {
  int lowest = -1;
  // Going backwards means an erase shifts only rows already visited. With rows 1 and 3 selected, 3
  // goes first, then 1, and 1 is returned. The result is -1 if nothing was selected, and it can
  // equal the new size when the last row was deleted.
  for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i)
    if (list[static_cast<size_t>(i)]->FSelected) {
      list.erase(list.begin() + i);
      lowest = i;
    }
  return lowest;
}

bool MoveOperation(TSnmpMultiSetList &list, int index, bool up) {
  const int other = up ? index - 1 : index + 1;
  const int count = static_cast<int>(list.size());
  if (index < 0 || index >= count || other < 0 || other >= count) return false;
  // Only the owning pointers trade places, so the operations keep their addresses.
  std::swap(list[static_cast<size_t>(index)], list[static_cast<size_t>(other)]);
  return true;
}

// Unlike the change of kind, this applies to timers too.
bool EnableSelected(TSnmpMultiSetList &list, bool enabled) {
  bool changed = false;
  for (auto &op : list)
    if (op->FSelected && op->FChecked != enabled) {
      op->FChecked = enabled;
      changed = true;
    }
  return changed;
}

// The number in an item is a wait in milliseconds for a timer and an operation kind otherwise.
// ApplyOperationEditItem decides by the operation's current kind, so items must be applied to the
// sort of operation they were made for.
std::vector<TOperationEditItem> OperationEditItems(const TSnmpMultiSetDescriptor &op) {
  if (op.nSetOperation == SMSO_OPERATION_TIMER)
    return {{"1 ms", 1}, {"10 ms", 10}, {"100 ms", 100}, {"1 s", 1000}, {"10 s", 10000}};
  std::vector<TOperationEditItem> items;
  for (const int kind :
       {SMSO_OPERATION_GET, SMSO_OPERATION_GETNEXT, SMSO_OPERATION_GETBULK, SMSO_OPERATION_V1TRAP,
        SMSO_OPERATION_TRAP, SMSO_OPERATION_INFORM, SMSO_OPERATION_SET})
    items.push_back({OperationDisplayName(kind), kind});
  return items;
}

void ApplyOperationEditItem(TSnmpMultiSetDescriptor &op, const TOperationEditItem &item) {
  if (op.nSetOperation == SMSO_OPERATION_TIMER)
    op.nMsTimeout = item.value;
  else if (item.value >= SMSO_OPERATION_GET && item.value < SMSO_OPERATION_TIMER)
    op.nSetOperation = static_cast<TSnmpMultiSetOperation>(item.value);
}

bool ApplyOperationEditText(TSnmpMultiSetDescriptor &op, const std::string &text, std::string *error) {
  if (op.nSetOperation != SMSO_OPERATION_TIMER) return true;
  uint32_t wait = 0;
  // The wait is stored as a signed 32-bit number, so 3000000000 parses but is refused, as it would
  // turn negative. On refusal the old wait stays.
  if (!TextToUInt32(&wait, text, {}, true) ||
      wait > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
    if (error) *error = "Timeout not in miliseconds without additional characters!";
    return false;
  }
  op.nMsTimeout = static_cast<int32_t>(wait);
  return true;
}

bool DropMibNodeOnOperation(TSnmpMultiSetDescriptor *selected, const std::string &oidText) {
  hVltNode node = FindMibNodeForOidText(oidText);
  TEngineOid nodeOid;
  if (!node || !nodeOid.FromNode(node) || nodeOid.oid.len == 0) return false;
  // Without a selected operation the result only tells whether the text names a known node;
  // nothing is added.
  if (!selected) return true;
  smiOID oid{0, nullptr};
  smiVALUE value{};
  value.syntax = SNMP_SYNTAX_NULL;
  if (SnmpOidCopy(&nodeOid.oid, &oid) != SNMPAPI_SUCCESS) return false;
  // If no zero value can be made for the node's syntax, the null syntax is set again, so the node
  // can still be added with a null value.
  if (MibNodeKind(node) == 3 && !ZeroValueForSyntax(static_cast<smiUINT32>(MibNodeSyntax(node)), &value))
    value.syntax = SNMP_SYNTAX_NULL;
  TVarBind binding;
  // The binding takes over the copied OID and the value, so they are not freed by hand here.
  binding.Adopt(oid, value);
  return selected->AddBinding(binding.Oid(), binding.Value(), true);
}
