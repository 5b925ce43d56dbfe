// Operations for a MIB subtree: one per group of sibling leaf objects.
#include "common/MibNodeHelpers.h"
#include "common/StaticFunctions.h"
#include "multi/OperationsFiles.h"

namespace {

// Walks a MIB subtree and appends an operation for each group of siblings that has contributing
// nodes. SetStartupParametersHvltNode computes the upper bound and starts Examine, which handles
// one sibling group and then calls itself for the children. The list, the bound and the running
// number are shared by the whole recursion, so operations are numbered in the order they are
// appended, a parent group before the groups below it.
struct TBuilder {
  TSnmpMultiSetList &list;
  smiOID end{0, nullptr};
  hVltNode start = nullptr;
  int created = 0;

  [[nodiscard]] bool InRange(hVltNode node) const {
    TEngineOid oid;
    if (!oid.FromNode(node)) return false;
    smiINT result = 0;
    return SnmpOidCompare(&oid.oid, &end, 0, &result) == SNMPAPI_SUCCESS && result < 0;
  }

  static bool Contributes(hVltNode node) {
    // Tables and entries give no binding themselves, but Examine still descends through them to
    // reach the columns.
    return MibNodeKind(node) == 3 && !IsTableNode(node) && !IsTableEntryNode(node);
  }

  void AddBinding(TSnmpMultiSetDescriptor &op, hVltNode node, bool column) {
    TEngineOid oid;
    if (!oid.FromNode(node)) return;
    smiOID target{0, nullptr};
    // A column keeps its bare OID, to be used with GETNEXT. Other nodes get the instance 0, or the
    // bare OID if appending fails.
    if (column || !AppendInstanceToOid(&target, oid.oid, "0")) (void)SnmpOidCopy(&oid.oid, &target);
    smiVALUE value{};
    if (ZeroValueForSyntax(static_cast<smiUINT32>(MibNodeSyntax(node)), &value))
      op.AddBinding(target, value, true);
    // Both stay owned by this function and are freed whether or not a binding was added.
    FreeOidAndValue(&target, &value);
  }

  // The group of siblings from first on; then the children of each member.
  void Examine(hVltNode first, hVltNode parent) {
    std::unique_ptr<TSnmpMultiSetDescriptor> op;
    const bool columns = parent && IsTableEntryNode(parent);
    for (hVltNode n = first; n; n = VltFindNodeNextSibling(n)) {
      if (!InRange(n) || !Contributes(n)) continue;
      if (!op) {
        op = std::make_unique<TSnmpMultiSetDescriptor>();
        op->sName = std::to_string(++created) + ": " + MibNodeName(parent ? parent : n);
        if (columns) op->nSetOperation = SMSO_OPERATION_GETNEXT;
      }
      AddBinding(*op, n, columns);
    }
    if (op) list.push_back(std::move(op));
    for (hVltNode n = first; n; n = VltFindNodeNextSibling(n)) {
      if (!InRange(n)) continue;
      if (hVltNode child = VltFindNodeChild(n)) Examine(child, n);
      if (n == start) break;  // the start node's siblings lie outside the subtree
    }
  }
};

}  // namespace

bool SetStartupParametersHvltNode(hVltNode hVltNode, TSnmpMultiSetList &list) {
  TEngineOid startOid;
  if (!hVltNode || !startOid.FromNode(hVltNode) || startOid.oid.len == 0) return true;
  std::vector<smiUINT32> endArcs(startOid.oid.ptr, startOid.oid.ptr + startOid.oid.len);
  // The exclusive upper bound is the start OID with its last arc raised by one: for 1.3.6.1.2.1.1
  // it is 1.3.6.1.2.1.2, so 1.3.6.1.2.1.1.5 is in range.
  ++endArcs.back();
  TBuilder builder{list};
  // The bound only points into endArcs, so the vector must stay alive and unchanged until Examine
  // returns.
  builder.end = smiOID{static_cast<smiUINT32>(endArcs.size()), endArcs.data()};
  builder.start = hVltNode;
  builder.Examine(hVltNode, nullptr);
  return true;
}
