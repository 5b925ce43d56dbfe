// Where a component may go in the tree, and hanging it in.
#include <cstdio>

#include "forgemodel/ComponentTree.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/TypeComponents.h"

namespace forge {

namespace {

// The SYNTAX of a type definition, for the type list.
const CSyntax *DefinedTypeSyntax(const CComponentNode &component) {
  if (const auto *tc = dynamic_cast<const CTextualConventionComponent *>(&component)) return tc->GetSyntax();
  if (const auto *ta = dynamic_cast<const CTypeAssignmentComponent *>(&component)) return ta->GetSyntax();
  return nullptr;
}

bool IsFolderOrEmptyTarget(int kind) {
  return kind <= kKindTaFolder || IsFolderKind(kind);
}

}  // namespace

int ComponentTree::CanInsert(int mode, const CComponentNode *target, int kind, ItemId targetItem) const {
  int targetKind = IsValidComponent(target) ? target->GetKind() : kKindNone;
  if (targetKind < 0 || targetKind >= kKindCount || kind < 0 || kind >= kKindCount) return 0;
  bool admittedIdentity = false;
  if (kind == kKindModuleIdentity && hasOwnModuleIdentity_) {
    if (dragSourceMode_ != 1 && dragSourceMode_ != 2) return 0;
    admittedIdentity = true;
  }
  if (targetItem != kNoItem && targetItem == unlinkedFolder_) return 0;
  if (dragTarget_ != nullptr && IsValidComponent(dragTarget_) && dragTarget_->IsUnlinked()) return 0;
  int bits = InsertionBits(targetKind, kind);
  bool allowed = false;
  switch (mode) {
    case kDropInto:
      allowed = (bits & kInsertAsChild) != 0;
      break;
    case kDropLowerEdge:
      allowed = (bits & (IsExpanded(targetItem) ? kInsertAsFirstChild : kInsertAsSibling)) != 0;
      break;
    case kDropUpperEdge:
      allowed = !IsFolderOrEmptyTarget(targetKind) && (bits & kInsertAsSibling) != 0;
      break;
    case kDropNone:
      return admittedIdentity ? 1 : 0;
    default:
      return 0;
  }
  // A table holds one row.
  if (allowed && kind == kKindRow && targetKind == kKindTable && HasChildren(targetItem)) return 0;
  return allowed ? 1 : 0;
}

InsertResult ComponentTree::InsertComponent(std::unique_ptr<CComponentNode> component, ItemId parent,
                                            ItemId after, bool addType, bool enterRowName, bool force) {
  InsertResult result;
  CComponentNode *parentComponent = GetTreeItemComponent(parent);
  if (!IsValidComponent(component.get()) || parentComponent == nullptr) return result;
  if (after != kInsertFirst && after != kInsertLast && (!Exists(after) || GetParent(after) != parent))
    return result;
  int kind = component->GetKind();
  bool unlinked = component->IsUnlinked();
  if (!force && !unlinked && !CanInsert(kDropInto, parentComponent, kind, parent)) {
    // Folders carry their captions as item texts, not as names.
    const std::string &parentName =
        parentComponent->GetName().empty() ? GetText(parent) : parentComponent->GetName();
    char text[1024];
    std::snprintf(text, sizeof text, "Node %s, cannot be linked under the node %s.",
                  component->GetName().c_str(), parentName.c_str());
    result.reason = text;
    Report(result.reason);
    return result;
  }
  // The folder's placeholder goes before its first real item (a broken
  // type may be filed in the type-assignment folder).
  ItemId folder = FolderForKind(kind, unlinked);
  if ((parent == taFolder_ || parent == invalidTypeFolder_) && parent != kNoItem) folder = parent;
  if (folder != kNoItem) {
    ItemId first = GetFirstChild(folder);
    if (first != kNoItem && GetTreeItemComponent(first) == nullptr) DeleteItem(first);
  }
  CountComponent(*component, parent, +1);
  bool isType = kind == kKindTextualConvention || kind == kKindTypeAssignment || kind == kKindInvalidType;
  if (isType && addType) {
    if (const CSyntax *syntax = DefinedTypeSyntax(*component))
      AddTypeEntry(component->GetName(), syntax->GetBaseType());
  }
  ItemImages images = ImagesOfKind(kind);
  std::string name = component->GetName();
  result.item = InsertItem(parent, after, name, std::move(component), images.image, images.selectedImage);
  host_.SetModified();
  SetModifiedAfterRevision(true);
  if (kind != kKindRow || enterRowName) names_.SetAt(name.c_str(), result.item);
  return result;
}

}  // namespace forge
