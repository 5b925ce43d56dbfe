// OIDs and trap numbers of new and moved items and their following
// siblings. A numbering changes the tree only when it succeeds as a whole:
// the OIDs of everything it may touch are kept and put back on a refusal.
#include <cstdint>
#include <string>
#include <utility>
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
constexpr const char *kNoArcLeftText =
    "This node cannot be inserted at this position, because no sub-identifier follows 4294967295.";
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

constexpr long long kLargestArc = 4294967295LL;

bool HasArcs(const CComponentNode *component) {
  return component != nullptr && !component->GetOid().Empty();
}

// The last arc of an item among its siblings: that of its OID, or, for an
// item whose document keeps only the arc (a saved document need not hold
// the OID text), its sub-identifier; -1 when it has neither.
long long ArcOf(const CComponentNode *component) {
  if (component == nullptr) return -1;
  if (HasArcs(component)) return component->GetOid().LastArc();
  return component->GetSubId() >= 0 ? component->GetSubId() : -1;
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
  // Depth first with a stack of its own, as a subtree may nest, and a level
  // hold, tens of thousands of items: a step numbers an item (its children
  // come next), or, once the item's children are done, goes on to its
  // following sibling.
  struct Step {
    ItemId item;
    bool following, children;
    int number;
    bool siblingsNext;
    bool movedUp = false;  // a following sibling moved on to keep the order
  };
  std::vector<Step> pending{{item, following, children, number, false}};
  while (!pending.empty()) {
    const Step step = pending.back();
    pending.pop_back();
    CComponentNode *component = GetTreeItemComponent(step.item);
    if (step.siblingsNext) {
      ItemId next = GetNextSibling(step.item);
      if (next == kNoItem) continue;
      if (step.following) {
        pending.push_back({next, true, true, -1, false});
        continue;
      }
      const CComponentNode *nextComponent = GetTreeItemComponent(next);
      smiINT order = 0;
      if (!HasArcs(nextComponent) && ArcOf(nextComponent) >= 0) {
        // Siblings share their parent's arcs: the last arcs tell the order.
        const long long nextArc = ArcOf(nextComponent), arc = ArcOf(component);
        order = nextArc < arc ? -1 : (nextArc > arc ? 1 : 0);
      } else if (!HasArcs(nextComponent) ||
                 SnmpOidCompare(&nextComponent->GetOid().Get(), &component->GetOid().Get(), 0, &order) !=
                     SNMPAPI_SUCCESS) {
        Report("SnmpOidCompare Failed");
        return 0;
      }
      // The following siblings move up only as far as their order needs.
      if (order <= 0) pending.push_back({next, false, true, -1, false, true});
      continue;
    }
    if (component == nullptr) return 0;
    // A sibling moved on for the order is held as a colliding one is: one
    // below the new arc (arc 0 after a new first child) would otherwise
    // change an imported or locked OID.
    if (step.movedUp) {
      if (component->IsImported()) {
        Report(kImportedNodeText);
        return 0;
      }
      if (!IsSubtreeUnlocked(step.item, 1, 0)) {
        Report(kLockedNodeText);
        return 0;
      }
    }
    int kind = component->GetKind();
    if (kind == kKindTrap) {
      if (NumberTrapOne(step.item) == 0) return 0;
      continue;
    }
    if (kind == kKindTypeAssignment || kind == kKindTextualConvention || kind == kKindInvalidType) continue;
    const CComponentNode *parent = GetTreeItemComponent(GetParent(step.item));
    if (parent == nullptr) return 0;

    // The base OID and the first candidate for the last arc.
    EngineOid base;
    smiUINT32 candidate = 1;
    const ItemId prev = GetPrevSibling(step.item);
    const CComponentNode *previous = GetTreeItemComponent(prev);
    if (prev != kNoItem && previous == nullptr) return 0;
    // The arc after the largest would wrap round to 0, before every
    // sibling and perhaps one of them already.
    if (step.number == -1 && previous != nullptr && ArcOf(previous) == kLargestArc) {
      Report(kNoArcLeftText);
      return 0;
    }
    if (HasArcs(previous)) {
      if (!base.CopyFrom(previous->GetOid().Get())) return 0;
      candidate = base.LastArc() + 1;
    } else {
      // The first child, or one after a sibling known by its arc alone:
      // the parent's OID and the arc after that sibling's.
      if (previous != nullptr) {
        if (ArcOf(previous) < 0) return 0;
        candidate = static_cast<smiUINT32>(ArcOf(previous) + 1);
      }
      std::string text = parent->GetOidString() != nullptr ? std::string(parent->GetOidString()) + ".1" : "1";
      if (!OidFromString(text.c_str(), base.Reset())) return 0;
    }
    if (step.number != -1) candidate = static_cast<smiUINT32>(step.number);

    // A following sibling that holds the candidate must be free to move.
    for (ItemId s = GetNextSibling(step.item); s != kNoItem; s = GetNextSibling(s)) {
      const CComponentNode *sibling = GetTreeItemComponent(s);
      if (ArcOf(sibling) < 0) return 0;
      if (ArcOf(sibling) != candidate) continue;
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

    // The following sibling after the children (pushed first, so taken last).
    pending.push_back({step.item, step.following, false, 0, true});
    if (ItemId first = GetFirstChild(step.item); first != kNoItem) {
      if (step.children)
        pending.push_back({first, true, true, -1, false});
      else if (RebuildSubtreeOids(first, component) == 0)
        return 0;
    }
  }
  return 1;
}

int ComponentTree::NumberTrapOne(ItemId item) {
  // A trap that takes a following sibling's number moves that one on, and so on.
  for (ItemId at = item; at != kNoItem; at = GetNextSibling(at)) {
    CComponentNode *component = GetTreeItemComponent(at);
    if (component == nullptr) return 0;
    const CComponentNode *previous = GetTreeItemComponent(GetPrevSibling(at));
    // Counted as the unsigned 32 bits a trap number is written as: after
    // 2147483647 comes 2147483648.
    int number = previous != nullptr ? static_cast<int>(static_cast<uint32_t>(previous->GetSubId()) + 1u) : 1;
    bool collision = false;
    for (ItemId s = GetNextSibling(at); s != kNoItem; s = GetNextSibling(s)) {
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
    if (!collision) return 1;
  }
  return 1;
}

int ComponentTree::RebuildSubtreeOids(ItemId item, CComponentNode *parent) {
  // The items and their later siblings, depth first with a stack of its
  // own: each level's next item and the component its OIDs build on.
  std::vector<std::pair<ItemId, CComponentNode *>> levels{{item, parent}};
  while (!levels.empty()) {
    auto [s, given] = levels.back();
    if (s == kNoItem) {
      levels.pop_back();
      continue;
    }
    levels.back().first = GetNextSibling(s);
    CComponentNode *component = GetTreeItemComponent(s);
    if (component == nullptr) return 0;
    CComponentNode *above = given;
    if (above == nullptr && GetParent(s) != root_) above = GetTreeItemComponent(GetParent(s));
    component->SetUnlinked(false);
    component->BuildOid(above, -1);
    if (ItemId first = GetFirstChild(s); first != kNoItem) levels.emplace_back(first, component);
  }
  return 1;
}

int ComponentTree::IsSubtreeUnlocked(ItemId item, int test, int depth) const {
  if (test == 0) return 1;
  // The item and everything below it; below the top (depth above 0) its
  // following siblings with theirs too. Without recursion: a subtree may
  // nest tens of thousands deep.
  // No item stands for the top: its children are the top-level items.
  if (item == kNoItem) {
    item = GetFirstChild(kNoItem);
    depth = 1;
  }
  std::vector<ItemId> pending;
  for (ItemId s = item; s != kNoItem; s = depth > 0 ? GetNextSibling(s) : kNoItem) pending.push_back(s);
  while (!pending.empty()) {
    ItemId at = pending.back();
    pending.pop_back();
    const CComponentNode *component = GetTreeItemComponent(at);
    if (component != nullptr && component->GetRevisionNumber() != 0) return 0;
    for (ItemId c = GetFirstChild(at); c != kNoItem; c = GetNextSibling(c)) pending.push_back(c);
  }
  return 1;
}

}  // namespace forge
