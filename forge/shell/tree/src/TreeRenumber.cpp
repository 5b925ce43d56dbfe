// Renumber Child: new arcs for the children of an item, in their order.
#include <cstdint>

#include "forgetree/TreeEditor.h"

namespace forge {

namespace {

// Looks at all levels below the item but not at the item itself, and stops at the first imported
// component.
bool AnyImportedBelow(const ComponentTree &tree, ItemId item) {
  for (ItemId child = tree.GetFirstChild(item); child != kNoItem; child = tree.GetNextSibling(child)) {
    const CComponentNode *component = tree.GetTreeItemComponent(child);
    if ((component != nullptr && component->IsImported()) || AnyImportedBelow(tree, child)) return true;
  }
  return false;
}

bool KindKeepsItsChildren(int kind) {
  return kind <= kKindTaFolder || kind == kKindTable || kind == kKindTrap || kind == kKindTypeAssignment ||
         kind == kKindTextualConvention || (kind >= kKindInvalidFolder && kind <= kKindUnlinkedFolder);
}

}  // namespace

// Children can be renumbered only if the item has some, its kind allows it, the subtree check
// passes and nothing below is imported. RenumberChildren does not repeat these checks.
bool TreeEditor::CanRenumberChildren(ItemId item) const {
  const ComponentTree &tree = Tree();
  const CComponentNode *component = tree.GetTreeItemComponent(item);
  if (component == nullptr || !tree.HasChildren(item) || KindKeepsItsChildren(component->GetKind()))
    return false;
  return tree.IsSubtreeUnlocked(tree.GetFirstChild(item), 1, 1) != 0 && !AnyImportedBelow(tree, item);
}

void TreeEditor::RenumberChildren(ItemId item, int start, int step, bool all) {
  ComponentTree &tree = Tree();
  CComponentNode *parent = tree.GetTreeItemComponent(item);
  if (parent == nullptr) return;
  // Wider than the arcs, so that adding the step cannot overflow an int: from 2147483000 with step
  // 1000 the second number is 2147484000, which is recognised as too large.
  int64_t number = start;
  for (ItemId child = tree.GetFirstChild(item); child != kNoItem;
       child = tree.GetNextSibling(child), number += step) {
    CComponentNode *component = tree.GetTreeItemComponent(child);
    if (component == nullptr) continue;
    // A row, or a child whose number is out of range, is passed on as -1 and not given a new arc.
    const bool keepArc = component->GetKind() == kKindRow || number < 0 || number > INT32_MAX;
    (void)component->BuildOid(parent, keepArc ? -1 : static_cast<int>(number));
    // The child's own OID is rebuilt first because those below extend it. Without "all" they are
    // only rebuilt under the new OID, not renumbered from start.
    if (all)
      RenumberChildren(child, start, step, true);
    else if (ItemId first = tree.GetFirstChild(child); first != kNoItem)
      (void)tree.RebuildSubtreeOids(first, component);
  }
  document_.SetModifiedFlag(true);
}

}  // namespace forge
