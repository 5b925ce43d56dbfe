// OIDs and trap numbers of new and moved items and their following
// siblings. A numbering changes the tree only when it succeeds as a whole:
// the OIDs of everything it may touch are kept and put back on a refusal.
#include <vector>

#include "forgemodel/ComponentTree.h"

namespace forge {

namespace {

constexpr const char *kImportedNodeText =
    "This node cannot be inserted at this position, because it would change the OID of an IMPORTED node.";
constexpr const char *kLockedNodeText =
    "This node cannot be inserted at this position, because it would change the OID of an item, that has "
    "been "
    "locked by revision control.";
constexpr const char *kImportedTrapText =
    "This TRAP-TYPE cannot be inserted at this position, because it would change the number of an IMPORTED "
    "TRAP-TYPE";
constexpr const char *kLockedTrapText =
    "This TRAP-TYPE cannot be inserted at this position, because it would change the trap number of "
    "TRAP-TYPE, "
    "that has been locked by revision control.";

// The OID states of an item, its following siblings and everything below
// them, to put back when a numbering is refused.
class OidSnapshot {
 public:
  OidSnapshot(const ComponentTree &tree, ItemId item) {
    for (ItemId sibling = item; sibling != kNoItem; sibling = tree.GetNextSibling(sibling)) {
      for (ItemId at = sibling; at != kNoItem && tree.IsInSubtree(at, sibling);
           at = tree.GetNextTreeItemPreorder(at, false)) {
        if (CComponentNode *component = tree.GetTreeItemComponent(at))
          saved_.push_back({component, component->SaveOidState()});
      }
    }
  }
  void Restore() {
    for (auto &[component, state] : saved_) component->RestoreOidState(std::move(state));
  }

 private:
  std::vector<std::pair<CComponentNode *, CComponentNode::OidState>> saved_;
};

bool HasArcs(const CComponentNode *component) {
  return component != nullptr && !component->GetOid().Empty();
}

}  // namespace

int ComponentTree::RenumberItem(ItemId item, bool following, bool children, int number) {
  OidSnapshot snapshot(*this, item);
  int result = RenumberOne(item, following, children, number);
  if (result == 0) snapshot.Restore();
  return result;
}

int ComponentTree::NumberTrap(ItemId item) {
  OidSnapshot snapshot(*this, item);
  int result = NumberTrapOne(item);
  if (result == 0) snapshot.Restore();
  return result;
}

int ComponentTree::RenumberOne(ItemId item, bool following, bool children, int number) {
  CComponentNode *component = GetTreeItemComponent(item);
  if (component == nullptr) return 0;
  int kind = component->GetKind();
  if (kind == kKindTrap) return NumberTrapOne(item);
  if (kind == kKindTypeAssignment || kind == kKindTextualConvention || kind == kKindInvalidType) return 1;
  const CComponentNode *parent = GetTreeItemComponent(GetParent(item));
  if (parent == nullptr) return 0;

  // The base OID and the first candidate for the last arc.
  EngineOid base;
  smiUINT32 candidate = 1;
  if (ItemId prev = GetPrevSibling(item); prev != kNoItem) {
    const CComponentNode *previous = GetTreeItemComponent(prev);
    if (!HasArcs(previous) || !base.CopyFrom(previous->GetOid().Get())) return 0;
    candidate = base.LastArc() + 1;
  } else {
    std::string text = parent->GetOidString() != nullptr ? std::string(parent->GetOidString()) + ".1" : "1";
    if (!OidFromString(text.c_str(), base.Reset())) return 0;
  }
  if (number != -1) candidate = static_cast<smiUINT32>(number);

  // A following sibling that holds the candidate must be free to move.
  for (ItemId s = GetNextSibling(item); s != kNoItem; s = GetNextSibling(s)) {
    const CComponentNode *sibling = GetTreeItemComponent(s);
    if (!HasArcs(sibling)) return 0;
    if (sibling->GetOid().LastArc() != candidate) continue;
    if (sibling->IsImported()) {
      Report(kImportedNodeText);
      return 0;
    }
    if (!IsSubtreeUnlocked(s, 1, 0)) {
      Report(kLockedNodeText);
      return 0;
    }
  }

  EngineOid renumbered;
  if (!renumbered.CopyFrom(base.Get())) {
    Report("SnmpOidCopy Failed");
    return 0;
  }
  renumbered.SetLastArc(candidate);
  component->SetOid(&renumbered.Get());

  if (ItemId first = GetFirstChild(item); first != kNoItem) {
    int below = children ? RenumberOne(first, true, true, -1) : RebuildSubtreeOids(first, component);
    if (below == 0) return 0;
  }
  ItemId next = GetNextSibling(item);
  if (next == kNoItem) return 1;
  if (following) return RenumberOne(next, true, true, -1);
  const CComponentNode *nextComponent = GetTreeItemComponent(next);
  smiINT order = 0;
  if (!HasArcs(nextComponent) || SnmpOidCompare(&nextComponent->GetOid().Get(), &component->GetOid().Get(), 0,
                                                &order) != SNMPAPI_SUCCESS) {
    Report("SnmpOidCompare Failed");
    return 0;
  }
  // The following siblings move up only as far as their order needs.
  return order <= 0 ? RenumberOne(next, false, true, -1) : 1;
}

int ComponentTree::NumberTrapOne(ItemId item) {
  CComponentNode *component = GetTreeItemComponent(item);
  if (component == nullptr) return 0;
  const CComponentNode *previous = GetTreeItemComponent(GetPrevSibling(item));
  int number = previous != nullptr ? previous->GetSubId() + 1 : 1;
  bool collision = false;
  for (ItemId s = GetNextSibling(item); s != kNoItem; s = GetNextSibling(s)) {
    const CComponentNode *sibling = GetTreeItemComponent(s);
    if (sibling == nullptr) break;
    if (sibling->GetSubId() != number) continue;
    if (sibling->IsImported()) {
      Report(kImportedTrapText);
      return 0;
    }
    if (sibling->GetRevisionNumber() != 0) {
      Report(kLockedTrapText);
      return 0;
    }
    collision = true;
  }
  component->SetSubId(number);
  if (collision) {
    if (ItemId next = GetNextSibling(item); next != kNoItem) return NumberTrapOne(next);
  }
  return 1;
}

int ComponentTree::RebuildSubtreeOids(ItemId item, CComponentNode *parent) {
  for (ItemId s = item; s != kNoItem; s = GetNextSibling(s)) {
    CComponentNode *component = GetTreeItemComponent(s);
    if (component == nullptr) return 0;
    CComponentNode *above = parent;
    if (above == nullptr && GetParent(s) != root_) above = GetTreeItemComponent(GetParent(s));
    component->SetUnlinked(false);
    component->BuildOid(above, -1);
    if (ItemId first = GetFirstChild(s); first != kNoItem && !RebuildSubtreeOids(first, component)) return 0;
  }
  return 1;
}

int ComponentTree::IsSubtreeUnlocked(ItemId item, int test, int depth) const {
  if (test == 0) return 1;
  const CComponentNode *component = GetTreeItemComponent(item);
  if (component != nullptr && component->GetRevisionNumber() != 0) return 0;
  if (ItemId first = GetFirstChild(item); first != kNoItem && !IsSubtreeUnlocked(first, test, depth + 1))
    return 0;
  if (depth > 0) {
    if (ItemId next = GetNextSibling(item); next != kNoItem && !IsSubtreeUnlocked(next, test, depth))
      return 0;
  }
  return 1;
}

}  // namespace forge
