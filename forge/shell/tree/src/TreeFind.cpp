// Finding items by name and OID, the Remove command and the upkeep of the
// type list when a type leaves it.
#include <algorithm>
#include <set>

#include "forgemodel/ComponentFactory.h"
#include "forgemodel/EngineOid.h"
#include "forgetree/TreeEditor.h"

namespace forge {

namespace {

// The kinds whose names RemoveItem takes out of the type list along with the item.
bool IsFindTypeKind(int kind) {
  return kind == kKindTypeAssignment || kind == kKindInvalidType || kind == kKindTextualConvention;
}

// Type numbers whose SYNTAX may carry named numbers, and those that may
// carry a range or size.
bool TypePermitsEnums(int type) {
  // The argument is a base type number, not a position in the list; RetypeSyntax converts the
  // position first.
  return type == 0 || type == 9 || type == 14;
}
bool TypePermitsRanges(int type) {
  return type == 0 || type == 1 || type == 3 || (type >= 8 && type <= 11);
}

}  // namespace

// A name without a start uses the tree's own look-up. With a start, the search runs in preorder
// from that item, which is itself tested, on to the end of the tree. Text that does not parse as
// an OID finds nothing.
ItemId TreeEditor::FindItem(const char *text, ItemId start, bool byName) const {
  if (text == nullptr) return kNoItem;
  const ComponentTree &tree = Tree();
  if (byName && start == kNoItem) return tree.FindItemByName(text);
  if (byName) {
    for (ItemId at = start; at != kNoItem; at = tree.GetNextTreeItemPreorder(at, false))
      if (tree.GetText(at) == text) return at;
    return kNoItem;
  }
  EngineOid oid;
  if (!OidFromString(text, oid.Reset())) return kNoItem;
  return FindItemByOid(std::vector<uint32_t>(oid.Arcs(), oid.Arcs() + oid.Count()), start);
}

// The index only serves searches of the whole tree; a start item or an empty OID goes straight to
// the walk. The index is built on first use, and its answers are checked before they are trusted.
ItemId TreeEditor::FindItemByOid(const std::vector<uint32_t> &oid, ItemId start) const {
  if (oid.empty() || start != kNoItem) return WalkToOid(oid, start);
  if (!oidIndexValid_) BuildOidIndex();
  if (!oidIndexRegular_) return WalkToOid(oid, start);
  auto found = oidIndex_.find(oid);
  if (found != oidIndex_.end()) {
    // The entry may be out of date, so the item must still have a component and its OID must still
    // equal the query arc for arc.
    const CComponentNode *component = Tree().GetTreeItemComponent(found->second);
    if (component != nullptr && component->GetOid().Count() == oid.size() &&
        std::equal(oid.begin(), oid.end(), component->GetOid().Arcs()))
      return found->second;
  }
  // OIDs renumbered since the index was built, or a tree the walk reads
  // otherwise (an OID longer than its depth): the walk answers.
  return WalkToOid(oid, start);
}

// Every item the walk can reach under its full OID: the first of siblings
// holding the same last arc (the walk goes down at the first match only).
// A tree where an OID is not its parent's plus one arc is read by the walk
// alone (its matches then depend on the query's length).
void TreeEditor::BuildOidIndex() const {
  const ComponentTree &tree = Tree();
  oidIndex_.clear();
  oidIndexRegular_ = true;
  struct Level {
    ItemId first;
    std::vector<uint32_t> prefix;
  };
  // Open levels wait in a list instead of on the call stack, so the depth of the tree does not
  // matter. Each level carries the OID its children should extend; the top level starts with an
  // empty one.
  std::vector<Level> pending{{tree.GetFirstChild(tree.GetRootItem()), {}}};
  while (!pending.empty()) {
    Level level = std::move(pending.back());
    pending.pop_back();
    std::set<uint32_t> seen;
    for (ItemId at = level.first; at != kNoItem; at = tree.GetNextSibling(at)) {
      const CComponentNode *component = tree.GetTreeItemComponent(at);
      const EngineOid *own = component != nullptr ? &component->GetOid() : nullptr;
      if (own == nullptr || own->Empty()) continue;
      // Below 1.3.6 a child must have four arcs starting 1.3.6. One exception marks the whole
      // index as irregular, and FindItemByOid then leaves every query to the walk.
      if (own->Count() != level.prefix.size() + 1 ||
          !std::equal(level.prefix.begin(), level.prefix.end(), own->Arcs()))
        oidIndexRegular_ = false;
      // A later sibling with the same last arc is skipped along with everything below it, because
      // its children are not queued either.
      if (!seen.insert(own->LastArc()).second) continue;
      std::vector<uint32_t> key(own->Arcs(), own->Arcs() + own->Count());
      // The index copies the key, and only then is it moved into the next level as the prefix; the
      // other order would store an emptied key.
      oidIndex_.emplace(key, at);
      pending.push_back({tree.GetFirstChild(at), std::move(key)});
    }
  }
  oidIndexValid_ = true;
}

// Goes down one level for each arc that fits and sideways otherwise, without ever coming back up.
// For 1.3.6 it takes the first sibling ending in 1, then its first child ending in 3, then that
// one's first child ending in 6.
ItemId TreeEditor::WalkToOid(const std::vector<uint32_t> &oid, ItemId start) const {
  const ComponentTree &tree = Tree();
  if (oid.empty()) return kNoItem;
  ItemId at = start != kNoItem ? start : tree.GetFirstChild(tree.GetRootItem());
  size_t matched = 0;
  while (at != kNoItem) {
    const CComponentNode *component = tree.GetTreeItemComponent(at);
    const EngineOid *own = component != nullptr ? &component->GetOid() : nullptr;
    // The item's arc is compared at the place given by its own OID length. The length check before
    // it keeps that index inside the query.
    if (own != nullptr && !own->Empty() && own->Count() <= oid.size() &&
        own->LastArc() == oid[own->Count() - 1]) {
      if (++matched == oid.size()) return at;
      at = tree.GetFirstChild(at);
    } else {
      at = tree.GetNextSibling(at);
    }
  }
  return kNoItem;
}

// Tells whether Remove can be offered, without asking or changing anything. RemoveItem makes its
// own checks, which look at the locks of the whole subtree.
bool TreeEditor::CanRemove(ItemId item) const {
  const CComponentNode *component = Tree().GetTreeItemComponent(item);
  if (component == nullptr || component->GetRevisionNumber() != 0) return false;
  int kind = component->GetKind();
  return kind > kKindTaFolder && kind != kKindInvalidFolder && kind != kKindInvalidTypeFolder &&
         kind != kKindUnlinkedFolder;
}

// Every refusal and the question come before the first change, so a false result leaves tree and
// type list as they were.
bool TreeEditor::RemoveItem(ItemId item) {
  ComponentTree &tree = Tree();
  CComponentNode *component = tree.GetTreeItemComponent(item);
  if (component == nullptr) return false;
  int kind = component->GetKind();
  if (kind <= kKindTaFolder || kind == kKindInvalidFolder || kind == kKindInvalidTypeFolder ||
      kind == kKindUnlinkedFolder)
    return false;
  if (!tree.IsSubtreeUnlocked(item, 1, 0)) {
    Say("This item can not be removed, because it is locked by revision control.\nIf you would like to "
        "remove "
        "this item remove the items revision first.",
        "Revision control", QuestionIcon::kInformation);
    return false;
  }
  std::string question = "This will delete the node and all of it's child node(s)! Are you sure?";
  const char *usedText = nullptr;
  if (kind == kKindTrap) {
    question = "This will remove TRAP-TYPE from the tree! Are you sure?";
  } else if (kind == kKindTypeAssignment || kind == kKindInvalidType) {
    question = "This will remove Type assignment from the tree! Are you sure?";
    usedText = "This Type assignment can not be removed, because it is used by another node.";
  } else if (kind == kKindTextualConvention) {
    question = "This will remove TEXTUAL CONVENTION from the tree! Are you sure?";
    usedText = "This TEXTUAL CONVENTION can not be removed, because it is used by another node.";
  }
  int position = -1;
  // Only types have a text for this case. Removing one that a syntax still refers to would leave
  // that reference without a target.
  if (usedText != nullptr && FindTypeUser(tree.GetText(item), &position, kNoItem) != kNoItem) {
    Say(usedText, "Warning", QuestionIcon::kWarning);
    return false;
  }
  if (Say(question, "Delete item", QuestionIcon::kWarning, QuestionButtons::kYesNo) == kAnswerNo)
    return false;
  if (IsFindTypeKind(kind) && !tree.GetText(item).empty()) {
    // The position has to be read before the entry goes, since the name can no longer be looked up
    // afterwards. The name in turn comes from the item, so the item is released last.
    int oldPosition = tree.FindBaseTypeIndex(tree.GetText(item));
    tree.RemoveTypeEntry(tree.GetText(item));
    ReplaceTypeReferences(oldPosition, -1);
  }
  tree.ReleaseItem(item);
  if (kind == kKindModuleIdentity) tree.SetHasOwnModuleIdentity(false);
  document_.SetModified();
  // Releasing the item gave its folder the placeholder back when it emptied it.
  return true;
}

// Gives the first item after the start whose syntax refers to the named type. The start itself is
// not tested, so passing the last hit finds the next one. *position is negative when the type list
// does not have the name.
ItemId TreeEditor::FindTypeUser(const std::string &name, int *position, ItemId start) const {
  const ComponentTree &tree = Tree();
  *position = tree.FindBaseTypeIndex(name);
  if (*position < 0) return kNoItem;
  ItemId from = start != kNoItem ? start : tree.GetRootItem();
  for (ItemId at = tree.GetNextTreeItemPreorder(from, false); at != kNoItem;
       at = tree.GetNextTreeItemPreorder(at, false)) {
    for (const CSyntax *syntax : SyntaxesOf(tree.GetTreeItemComponent(at)))
      if (syntax->GetBaseType() == *position) return at;
  }
  return kNoItem;
}

// Works in two ways. With a new position, references to the old one are moved to it. With -1 the
// old entry has been removed, and the references above it are looked up again: after removing
// position 20, a reference to 21 is renewed and one to 19 is left alone.
void TreeEditor::ReplaceTypeReferences(int oldPosition, int newPosition) {
  // An unknown old position must stop here: in the removal case every position from 0 up is
  // greater than -1 and would count as a hit.
  if (oldPosition == -1) return;
  ComponentTree &tree = Tree();
  for (ItemId at = tree.GetRootItem(); at != kNoItem; at = tree.GetNextTreeItemPreorder(at, false)) {
    for (CSyntax *syntax : SyntaxesOf(tree.GetTreeItemComponent(at))) {
      bool hit =
          newPosition == -1 ? syntax->GetBaseType() > oldPosition : syntax->GetBaseType() == oldPosition;
      if (hit) RetypeSyntax(*syntax, newPosition);
    }
  }
  if (newPosition == -1) return;
  // The user types that refine the old type now refine the new one.
  for (int i = BaseTypeCount(tree.GetSmiVersion()); i < tree.GetBaseTypeCount(); ++i)
    if (tree.GetBaseType(i)->number == oldPosition) tree.SetTypeEntryNumber(i, newPosition);
}

void TreeEditor::RetypeSyntax(CSyntax &syntax, int position) const {
  const ComponentTree &tree = Tree();
  if (position == -1) {
    // The syntax still has its type's name, which did not change; only the place in the list did.
    syntax.SetBaseTypePosition(tree.FindBaseTypeIndex(syntax.TypeName()));
    return;
  }
  const CSyntaxEntry *entry = tree.GetBaseType(position);
  if (entry == nullptr) return;
  syntax.SetBaseTypePosition(position);
  syntax.SetTypeName(entry->name.c_str());
  // The position may belong to a user type, so the permitted refinements are judged by the base
  // type behind it.
  int type = document_.BaseTypeOfPosition(position);
  // Named numbers that the new type cannot carry are dropped, and the kind goes back to simple so
  // that it does not announce a list that is gone.
  if (syntax.GetKind() == kSyntaxEnum && !TypePermitsEnums(type)) {
    syntax.RemoveEnums();
    syntax.SetKind(kSyntaxSimple);
  }
  if (syntax.GetKind() == kSyntaxRange && !TypePermitsRanges(type)) {
    syntax.RemoveRanges();
    syntax.SetKind(kSyntaxSimple);
  }
}

}  // namespace forge
