// Copying and moving subtrees within and between documents, the drop rules
// of a drag over the tree and the clipboard record of Copy, Cut and Paste.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "forgemodel/BrokenMibInfo.h"
#include "forgemodel/ComponentFactory.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/TypeComponents.h"
#include "forgetree/TreeEditor.h"

namespace forge {

namespace {

// The broken kind counts as a type too, so its copies get a capitalised name and CopyItem
// considers them for the type list.
bool IsTypeKind(int kind) {
  return kind == kKindTypeAssignment || kind == kKindInvalidType || kind == kKindTextualConvention;
}

// Kinds that never go onto the clipboard or into a drag.
bool IsFixedKind(int kind) {
  // The first test relies on the numeric order of the kinds: everything up to kKindTaFolder is
  // fixed. A new kind numbered below that is barred from Cut and Copy without further code.
  return kind <= kKindTaFolder || kind == kKindInvalidFolder || kind == kKindInvalidTypeFolder ||
         kind == kKindUnlinkedFolder;
}

// The SYNTAX that makes a scalar, column or type depend on another type.
CSyntax *OwnSyntaxOf(CComponentNode *component) {
  int kind = component->GetKind();
  // These two kinds can carry several refinements, none of which is their own SYNTAX. Null sends
  // CopyItem to the loop that treats each refinement separately.
  if (kind == kKindAgentCapabilities || kind == kKindModuleCompliance) return nullptr;
  std::vector<CSyntax *> syntaxes = SyntaxesOf(component);
  return syntaxes.empty() ? nullptr : syntaxes.front();
}

}  // namespace

bool TreeEditor::IsRealMove(ItemId item, ItemId parent, ItemId after) const {
  const ComponentTree &tree = Tree();
  // An unknown item or parent counts as a real move here; this test only filters out moves that
  // would change nothing or go into the item itself.
  if (!tree.Exists(item) || !tree.Exists(parent)) return true;
  if (tree.IsInSubtree(parent, item)) return false;
  if (tree.GetParent(item) != parent) return true;
  if (after == kInsertFirst && tree.GetPrevSibling(item) == kNoItem) return false;
  if (after == kInsertLast && tree.GetNextSibling(item) == kNoItem) return false;
  // Among siblings A, B, C, putting B after A or after B itself leaves the order as it is, so
  // neither is a move.
  if (after == item || (after != kInsertFirst && after != kInsertLast && after == tree.GetPrevSibling(item)))
    return false;
  return true;
}

// Leaves a name that is free in this tree alone. A taken name "ifIndex" becomes "copyOfifIndex",
// then "copy1OfifIndex", "copy2OfifIndex" and so on; a type "Gauge" starts with "CopyOf" because
// ASN.1 type names begin with a capital. False means the copy kept its old name and must not be
// inserted.
bool TreeEditor::MakeCopyName(CComponentNode &copy) const {
  const ComponentTree &tree = Tree();
  const std::string original = copy.GetName();
  if (tree.FindItemByName(original.c_str()) == kNoItem) return true;
  bool upper = IsTypeKind(copy.GetKind());
  std::string name = (upper ? "CopyOf" : "copyOf") + original;
  for (int n = 1; tree.FindItemByName(name.c_str()) != kNoItem; ++n) {
    if (n < 0) return false;
    name = (upper ? "Copy" : "copy") + std::to_string(n) + "Of" + original;
  }
  if (name.size() > kMaxItemName) return false;
  copy.SetName(name.c_str());
  return true;
}

// Makes the type named by a copied SYNTAX usable here and points the SYNTAX at its position in
// this document's type list. Positions differ between documents, so the name is what links the two
// lists.
void TreeEditor::EnsureTypeInTarget(CSyntax &syntax, TreeEditor &source) {
  ComponentTree &tree = Tree();
  const ComponentTree &from = source.Tree();
  ItemId found = kNoItem;
  // A type the target's version cannot hold (a TEXTUAL-CONVENTION in an
  // SMIv1 module) is not copied: the SYNTAX takes the type it refines, down
  // to a built-in type under the target version's name.
  for (size_t steps = 0;; ++steps) {
    if (tree.FindBaseTypeIndex(syntax.TypeName()) >= 0) {
      syntax.SetBaseTypePosition(tree.FindBaseTypeIndex(syntax.TypeName()));
      return;
    }
    // The walk runs in preorder from the folder and is not confined to it, so a type filed further
    // on in the source tree is found as well.
    ItemId start = from.GetTcFolder() != kNoItem ? from.GetTcFolder() : from.GetTaFolder();
    found = kNoItem;
    for (ItemId at = start; at != kNoItem && found == kNoItem; at = from.GetNextTreeItemPreorder(at, false)) {
      const CComponentNode *component = from.GetTreeItemComponent(at);
      if (component != nullptr && IsTypeKind(component->GetKind()) && from.GetText(at) == syntax.TypeName())
        found = at;
    }
    if (found == kNoItem) {
      // A name with no item in the source may be a built-in type that the other SMI version calls
      // something else. The translation is taken only if this document lists it, and the next pass
      // then ends at the lookup above.
      const std::string translated = CForgeDoc::ConvertBaseTypeName(syntax.TypeName(), from.GetSmiVersion());
      if (from.GetSmiVersion() != tree.GetSmiVersion() && tree.FindBaseTypeIndex(translated) >= 0) {
        syntax.SetTypeName(translated.c_str());
        continue;
      }
      break;
    }
    auto *type = const_cast<CComponentNode *>(from.GetTreeItemComponent(found));
    // Leaving the loop with found set means this very type can be copied over as it is.
    if (IsKindAllowed(tree.GetSmiVersion(), type->GetKind())) break;
    const CSyntax *refined = OwnSyntaxOf(type);
    // The step limit ends a chain that never reaches a usable type, such as A refining B while B
    // refines A. Clearing found leads to the fallback at the end of the method.
    if (refined == nullptr || refined->TypeName().empty() || steps > 16) {
      found = kNoItem;
      break;
    }
    syntax.SetTypeName(refined->TypeName().c_str());
  }
  if (found != kNoItem) {
    bool fromTcFolder = from.GetParent(found) == from.GetTcFolder() && from.GetTcFolder() != kNoItem;
    // A type from the TEXTUAL-CONVENTION folder stays in that folder if this document has one; all
    // others go to the type assignments.
    ItemId folder = fromTcFolder && tree.GetTcFolder() != kNoItem ? tree.GetTcFolder() : tree.GetTaFolder();
    // CopyItem calls back into this method for the type's own SYNTAX, so a type built on another
    // brings that one along first. It also adds the type-list entry that the next lookup reads.
    if (folder != kNoItem && CopyItem(source, found, folder, kInsertLast, false) != kNoItem) {
      syntax.SetBaseTypePosition(tree.FindBaseTypeIndex(syntax.TypeName()));
      return;
    }
  }
  // With no type to be had, the SYNTAX takes entry 0 of this document's type list and keeps its
  // kind, so it never holds a position of the source's list.
  syntax.SetBaseType(0, syntax.GetKind(), tree.GetTypeList());
}

// Copies a single node without its children and returns kNoItem when it cannot be named or
// inserted. Types brought along by then stay in the tree, and it is DropTreeItems that removes
// them.
ItemId TreeEditor::CopyItem(TreeEditor &source, ItemId sourceItem, ItemId parent, ItemId after, bool move) {
  ComponentTree &tree = Tree();
  const CComponentNode *original = source.Tree().GetTreeItemComponent(sourceItem);
  if (original == nullptr) return kNoItem;
  std::unique_ptr<CComponentNode> copy = original->CopyToNew();
  if (!copy) return kNoItem;
  int kind = copy->GetKind();
  // Inside one document the type positions stay valid, so only a copy from another document needs
  // its syntaxes resolved again.
  if (&source != this) {
    if (CSyntax *syntax = OwnSyntaxOf(copy.get())) {
      EnsureTypeInTarget(*syntax, source);
    } else {
      // The refinements of a MODULE-COMPLIANCE's OBJECT clauses and of an
      // AGENT-CAPABILITIES' variations hold positions of the source's type
      // list; they take this document's positions of the types they name.
      for (CSyntax *refinement : SyntaxesOf(copy.get())) {
        // A refinement whose type neither document lists is marked unresolved with -1.
        // EnsureTypeInTarget could silently turn it into entry 0.
        const bool known = tree.FindBaseTypeIndex(refinement->TypeName()) >= 0 ||
                           source.Tree().FindBaseTypeIndex(refinement->TypeName()) >= 0;
        if (known)
          EnsureTypeInTarget(*refinement, source);
        else
          refinement->SetBaseTypePosition(-1);
      }
    }
  }
  // A move keeps name and revision number, since the original is released afterwards. A copy stays
  // beside it, so it needs a free name, and the rename is noted for FollowCopyRenames.
  if (!move) {
    const std::string before = copy->GetName();
    if (!MakeCopyName(*copy)) return kNoItem;
    if (copy->GetName() != before) copyRenames_.emplace_back(before, copy->GetName());
    copy->ClearRevisionNumber();
  }
  // The invalid folders as targets: a type assignment filed among the broken
  // types becomes one of them (a copy also gets its broken-type record); a
  // broken type moved into the type-assignment folder is a plain type
  // assignment there and its record goes with the dragged one, while one
  // moved anywhere else stays broken and keeps its record; a node moved out
  // of the unlinked nodes is linked.
  CBrokenMibInfo *broken = document_.BrokenInfo();
  // The second test matters when the document has no such folder: kNoItem would otherwise equal a
  // parent of kNoItem.
  const bool intoInvalidTypes = parent == tree.GetInvalidTypeFolder() && parent != kNoItem;
  if (intoInvalidTypes && kind == kKindTypeAssignment) {
    ComponentAs<CTypeAssignmentComponent>(copy.get())->MarkBroken();
    kind = kKindInvalidType;
    if (!move && broken != nullptr)
      (void)broken->AddTypeAssignment(std::make_unique<CTypeAssignmentPdu>(copy->GetName().c_str(), 0));
  }
  const bool brokenSource = original->GetKind() == kKindInvalidType;
  if (move && brokenSource && parent != tree.GetTaFolder() && broken != nullptr) broken->SetSkipOnce(1);
  if (move && copy->IsUnlinked() && parent != tree.GetUnlinkedFolder()) copy->SetUnlinked(false);
  CSyntax *typeSyntax = IsTypeKind(kind) ? OwnSyntaxOf(copy.get()) : nullptr;
  // The position and the name are read now because std::move hands the component to the tree,
  // after which typeSyntax must not be used.
  int typePosition = typeSyntax != nullptr ? typeSyntax->GetBaseType() : -1;
  // A moved type is normally listed already under its name; testing first avoids a second entry.
  bool addType = typeSyntax != nullptr && tree.FindBaseTypeIndex(copy->GetName()) < 0;
  std::string name = copy->GetName();
  ItemId item = tree.InsertComponent(std::move(copy), parent, after, false, true, true).item;
  if (item == kNoItem) return kNoItem;
  // The entry follows the successful insertion, so a refused type leaves nothing in the list.
  if (addType) tree.AddTypeEntry(name, typePosition);
  tree.NextDefaultNameNumber();
  return item;
}

// Returns the top copy even when descendants were left out. The first descendant that CopyItem
// refuses is named in failed, which makes DropTreeItems undo everything; a kind the SMI version
// forbids is only reported, and the rest of the copy stands.
ItemId TreeEditor::CopySubtree(TreeEditor &source, ItemId sourceItem, ItemId parent, ItemId after, bool move,
                               std::string *failed) {
  ItemId top = CopyItem(source, sourceItem, parent, after, move);
  if (top == kNoItem) return kNoItem;
  const ComponentTree &from = source.Tree();
  // Depth first without recursion: a document's tree may nest deeper than
  // the stack could follow. Each level holds the source child to copy next
  // and the copy it goes under; a child that cannot be copied is left out
  // with its subtree.
  struct Level {
    ItemId next;
    ItemId copy;
  };
  // For T with children A and B, where A has a child A1, the copies are made in the order T, A,
  // A1, B, and each parent exists before its children.
  std::vector<Level> levels{{from.GetFirstChild(sourceItem), top}};
  while (!levels.empty()) {
    const ItemId child = levels.back().next;
    if (child == kNoItem) {
      levels.pop_back();
      continue;
    }
    // The level moves on to the next sibling before the child is handled, so each continue below
    // skips just this child. The parent copy is taken by value because push_back may reallocate
    // the levels.
    levels.back().next = from.GetNextSibling(child);
    const ItemId under = levels.back().copy;
    const CComponentNode *component = from.GetTreeItemComponent(child);
    // An item without a component only holds a place in the tree, so passing over it is no
    // failure.
    if (component == nullptr) continue;
    if (!IsKindAllowed(Tree().GetSmiVersion(), component->GetKind())) {
      char text[300];
      std::snprintf(text, sizeof text, "Could not copy '%s' node, because of different SMI versions.",
                    component->GetName().c_str());
      Say(text, "Error", QuestionIcon::kWarning);
      continue;
    }
    const ItemId item = CopyItem(source, child, under, kInsertLast, move);
    if (item == kNoItem) {
      if (failed != nullptr && failed->empty()) *failed = component->GetName();
      continue;
    }
    // A childless item is pushed as well; its level starts with kNoItem and is popped on the next
    // round.
    levels.push_back({from.GetFirstChild(child), item});
  }
  return top;
}

// The walk starts with the item itself and ends at the first item outside its subtree, so a
// dragged MODULE-IDENTITY counts as well as one below it.
bool TreeEditor::FollowedByModuleIdentity(ItemId item) const {
  const ComponentTree &tree = Tree();
  for (ItemId at = item; at != kNoItem && tree.IsInSubtree(at, item);
       at = tree.GetNextTreeItemPreorder(at, false)) {
    const CComponentNode *component = tree.GetTreeItemComponent(at);
    if (component != nullptr && component->GetKind() == kKindModuleIdentity) return true;
  }
  return false;
}

// Copies first, numbers the copy, and only then releases the original if this is a move. A failure
// at either of the first two steps rolls the target back and leaves the source as it was.
ItemId TreeEditor::DropTreeItems(TreeEditor &source, ItemId dragged, ItemId target, int mode, int effect) {
  ComponentTree &tree = Tree();
  bool sameView = &source == this;
  // Only a drag within one view can move; between documents the effect is a copy whatever was
  // asked for.
  bool move = sameView && effect == kEffectMove;
  if (tree.HasOwnModuleIdentity() && !move && source.FollowedByModuleIdentity(dragged)) {
    Say("Node cannot be copied because it would duplicate the MODULE-IDENTITY construct.",
        "Duplication error", QuestionIcon::kWarning);
    return kNoItem;
  }
  ItemId parent = kNoItem, after = kNoItem;
  if (!ResolveDropPosition(target, mode, &parent, &after)) return kNoItem;
  const CComponentNode *draggedComponent = source.Tree().GetTreeItemComponent(dragged);
  if (draggedComponent == nullptr) return kNoItem;
  // An unlinked node is never duplicated in its own document: dropping it elsewhere moves it, even
  // when a copy was asked for.
  if (sameView && draggedComponent->IsUnlinked()) move = true;
  // Applies to copies too. CopySubtree would otherwise find its own new nodes among the children
  // it still has to copy.
  if (sameView && tree.IsInSubtree(parent, dragged)) return kNoItem;
  if (move && !IsRealMove(dragged, parent, after)) return kNoItem;

  // These values are taken before the first insertion, because each can change while nodes are
  // copied and the undo needs them as they were.
  int nameCounter = tree.GetDefaultNameCounter();
  bool ownIdentity = tree.HasOwnModuleIdentity();
  size_t typeCount = static_cast<size_t>(tree.GetBaseTypeCount());
  bool modified = document_.IsModified();
  bool modifiedAfterRevision = tree.GetModifiedAfterRevision();
  const int reports = tree.GetReportCount();
  // The name is kept as a string because a move releases the component before the name is compared
  // again.
  const std::string draggedName = draggedComponent->GetName();
  // The types a copy from another document brings along land in these
  // folders; an undone copy takes them out again.
  auto typeItems = [&tree] {
    std::vector<ItemId> items;
    for (ItemId folder : {tree.GetTcFolder(), tree.GetTaFolder()})
      for (ItemId at = tree.GetFirstChild(folder); folder != kNoItem && at != kNoItem;
           at = tree.GetNextSibling(at))
        items.push_back(at);
    return items;
  };
  const std::vector<ItemId> typesBefore = typeItems();
  std::string failed;
  // A drop that failed earlier returns without emptying the list, so leftover renames are cleared
  // before copying.
  copyRenames_.clear();
  ItemId item = CopySubtree(source, dragged, parent, after, move, &failed);
  if (item == kNoItem || !failed.empty() || !tree.RenumberItem(item, false, false, -1)) {
    if (item != kNoItem) {
      // Undo the whole copy: the new items, the types brought along with
      // their entries, counters and the marks of a change.
      tree.ReleaseItem(item);
      // The call builds a fresh list of items, so releasing some of them does not disturb the
      // loop. Placeholders without a component are passed over.
      for (ItemId type : typeItems())
        if (std::find(typesBefore.begin(), typesBefore.end(), type) == typesBefore.end() &&
            tree.GetTreeItemComponent(type) != nullptr)
          tree.ReleaseItem(type);
      // Takes entries off the end until the old count is reached: with 40 before and 43 now, three
      // go. This relies on new entries being appended to the list.
      while (static_cast<size_t>(tree.GetBaseTypeCount()) > typeCount)
        tree.RemoveTypeEntry(tree.GetBaseType(tree.GetBaseTypeCount() - 1)->name);
      tree.SetDefaultNameCounter(nameCounter);
      tree.SetHasOwnModuleIdentity(ownIdentity);
      document_.SetModifiedFlag(modified);
      tree.SetModifiedAfterRevision(modifiedAfterRevision);
    }
    // A refusal the numbering explained has been shown; any other failure
    // is said here, never passed over in silence.
    if (tree.GetReportCount() == reports)
      Say("Node " + (failed.empty() ? draggedName : failed) + " cannot be inserted.", "Copy error",
          QuestionIcon::kWarning);
    return kNoItem;
  }
  // The original is released last, so a refused move loses nothing. Counter and identity flag
  // return to their earlier values, since a move adds no node to the document.
  if (move) {
    tree.ReleaseItem(dragged);
    tree.SetDefaultNameCounter(nameCounter);
    tree.SetHasOwnModuleIdentity(ownIdentity);
  }
  const CComponentNode *result = tree.GetTreeItemComponent(item);
  // A row dropped on its own takes its name from the table it now stands in.
  if (result != nullptr && result->GetKind() == kKindRow) NameRowAfterTable(item);
  // A table copied under a new name: its row and the row's SEQUENCE type
  // follow that name, as a renamed table's do; two rows of one type would
  // make the module invalid.
  if (result != nullptr && result->GetKind() == kKindTable && result->GetName() != draggedName)
    if (ItemId row = tree.GetFirstChild(item); row != kNoItem) (void)NameRowAfterTable(row);
  if (!move) FollowCopyRenames(item);
  copyRenames_.clear();
  return item;
}

// Visits the rows in the copied subtree and swaps index names recorded in copyRenames_ for the new
// ones. An index naming an object that was not renamed in this drop stays as it is.
void TreeEditor::FollowCopyRenames(ItemId item) {
  if (copyRenames_.empty()) return;
  ComponentTree &tree = Tree();
  for (ItemId at = item; at != kNoItem && tree.IsInSubtree(at, item);
       at = tree.GetNextTreeItemPreorder(at, false)) {
    auto *object = dynamic_cast<CObjectTypeComponent *>(tree.GetTreeItemComponent(at));
    if (object == nullptr || object->GetKind() != kKindRow) continue;
    // A copied table's row is indexed by its own copied columns, not by the
    // original table's (which another document would not even have).
    for (int i = 0; i < object->GetIndexCount(); ++i)
      for (const auto &[original, copy] : copyRenames_)
        if (original == object->GetIndex(i)) {
          // Removing and inserting at the same place keeps the index order. With three indexes and
          // i at 2, two remain after the removal, so -1 appends. The break keeps the new name from
          // being matched against further renames.
          const std::string renamed = copy;
          object->RemoveIndex(object->GetIndex(i));
          (void)object->InsertIndex(renamed.c_str(), i < object->GetIndexCount() ? i : -1);
          break;
        }
  }
}

bool TreeEditor::CanDrag(ItemId item) const {
  const ComponentTree &tree = Tree();
  const CComponentNode *component = tree.GetTreeItemComponent(item);
  // An item without a parent is the root, which has to stay where it is.
  if (component == nullptr || tree.GetParent(item) == kNoItem) return false;
  int kind = component->GetKind();
  if (kind == kKindNone || kind == kKindInvalidFolder || kind == kKindInvalidTypeFolder ||
      kind == kKindUnlinkedFolder)
    return false;
  // Imported components stay in place, except for broken types, which can be dragged out for
  // repair or filing elsewhere.
  return !component->IsImported() || kind == kKindInvalidType;
}

int TreeEditor::DragOverEffect(int sourceMode, int kind, TreeEditor *source, ItemId dragged, ItemId target,
                               int mode, bool ctrl) {
  ComponentTree &tree = Tree();
  // Only the revision still being edited accepts drops; with an older one shown nothing may
  // change.
  if (tree.GetShownRevision() != tree.GetNextRevisionNumber() || !IsKindAllowed(tree.GetSmiVersion(), kind))
    return kEffectNone;
  // Decided before the target is looked at, because an item of a compiled module finds its own
  // place by OID or kind.
  if (sourceMode == kFromDatabase) return kEffectCopy;
  if (!tree.Exists(target)) return kEffectNone;
  // The tree is told the drag source before CanInsert is asked, an order that DropRefusal,
  // CanPaste and Paste keep too.
  tree.SetDragSource(sourceMode, tree.GetTreeItemComponent(target));
  if (!tree.CanInsert(mode, tree.GetTreeItemComponent(target), kind, target)) return kEffectNone;
  if (sourceMode == kFromPalette) return kEffectCopy;
  if (source == nullptr) return kEffectNone;
  if (ctrl || source != this) return kEffectCopy;
  const CComponentNode *component = tree.GetTreeItemComponent(dragged);
  // A component with a revision number may not leave its place, so a plain drag is refused. With
  // Ctrl it has already been answered as a copy above.
  return component != nullptr && component->GetRevisionNumber() != 0 ? kEffectNone : kEffectMove;
}

namespace {

// The names the refusals give the kinds, as the Components palette shows them.
const char *RefusedKindCaption(int kind) {
  switch (kind) {
    case kKindOidNode: return "OBJECT IDENTIFIER";
    case kKindScalar: return "OBJECT-TYPE (Scalar)";
    case kKindTable: return "OBJECT-TYPE (Table)";
    case kKindRow: return "OBJECT-TYPE (Row)";
    case kKindColumn: return "OBJECT-TYPE (Columnar)";
    case kKindTrap: return "TRAP-TYPE";
    case kKindTypeAssignment: return "Type assignment";
    case kKindModuleIdentity: return "MODULE-IDENTITY";
    case kKindObjectIdentity: return "OBJECT-IDENTITY";
    case kKindObjectGroup: return "OBJECT-GROUP";
    case kKindAgentCapabilities: return "AGENT-CAPABILITIES";
    case kKindModuleCompliance: return "MODULE-COMPLIANCE";
    case kKindNotificationType: return "NOTIFICATION-TYPE";
    case kKindNotificationGroup: return "NOTIFICATION-GROUP";
    case kKindTextualConvention: return "TEXTUAL-CONVENTION";
    case kKindInvalidType: return "Invalid type assignment";
    default: return "This component";
  }
}

}  // namespace

// Explains why a drop is refused, or returns an empty string when the tree would accept it. The
// checks run from general to specific, so the first reason that applies is the one shown.
std::string TreeEditor::DropRefusal(int sourceMode, int kind, ItemId target, int mode) {
  ComponentTree &tree = Tree();
  const std::string caption = RefusedKindCaption(kind);
  if (tree.GetShownRevision() != tree.GetNextRevisionNumber())
    return "An older revision is shown: it cannot be changed.";
  const int version = tree.GetSmiVersion();
  if (!IsKindAllowed(version, kind))
    return caption + " is not part of SMIv" + (version == kSmiV1 ? "1" : "2") + " modules.";
  if (sourceMode == kFromDatabase || !tree.Exists(target) || mode == kDropNone)
    return "Drop onto an item of the tree.";
  tree.SetDragSource(sourceMode, tree.GetTreeItemComponent(target));
  const CComponentNode *component = tree.GetTreeItemComponent(target);
  if (tree.CanInsert(mode, component, kind, target)) return std::string();
  // The folder or parent a component of the kind goes into, as the tree names it.
  auto quoted = [&](ItemId item) { return "\"" + tree.GetText(item) + "\""; };
  // Worked out ahead of the remaining checks because two of the messages below end with it.
  std::string home;
  switch (kind) {
    case kKindTextualConvention:
      home = "It goes into " + quoted(tree.GetTcFolder()) + ".";
      break;
    case kKindTypeAssignment:
      home = "It goes into " + quoted(tree.GetTaFolder()) + ".";
      break;
    case kKindTrap:
      home = "It goes into " + quoted(tree.GetTrapFolder()) + ".";
      break;
    case kKindRow:
      home = "It goes into a table that has no row yet.";
      break;
    case kKindColumn:
      home = "It goes into a row, or next to a column.";
      break;
    default:
      home = "It goes under " + quoted(tree.GetRootItem()) + " or an item that takes children.";
      break;
  }
  if (kind == kKindModuleIdentity && tree.HasOwnModuleIdentity())
    return "The module has a MODULE-IDENTITY already.";
  if (target == tree.GetUnlinkedFolder() || (component != nullptr && component->IsUnlinked()))
    return "Nothing can be linked under an unlinked item.";
  // An item without a component is the placeholder shown in an empty folder, so the message points
  // to the folder around it.
  if (component == nullptr) {
    ItemId folder = tree.GetParent(target);
    return quoted(target) + " only holds the place of an empty folder: drop onto " +
           (folder != kNoItem ? quoted(folder) : std::string("its folder")) + " itself. " + home;
  }
  if (kind == kKindRow && component->GetKind() == kKindTable && tree.HasChildren(target))
    return "A table holds one row only.";
  return caption + " cannot go " + (mode == kDropInto ? "into " : "next to ") + quoted(target) + ". " + home;
}

bool TreeEditor::CanCopy(ItemId item) const {
  const CComponentNode *component = Tree().GetTreeItemComponent(item);
  // CanCut has to come first: it rejects a missing component, which makes the dereference after it
  // valid.
  return CanCut(item) && !component->IsUnlinked();
}

bool TreeEditor::CanCut(ItemId item) const {
  const CComponentNode *component = Tree().GetTreeItemComponent(item);
  // A nonzero revision number bars Cut, and through CanCopy also Copy.
  return component != nullptr && !IsFixedKind(component->GetKind()) && component->GetRevisionNumber() == 0;
}

// The record holds the view, item id and kind, not the component itself. Paste therefore copies
// the node as it is at that moment, and fails if the view or item is gone by then.
std::optional<CClipboardData> TreeEditor::MakeRecord(ItemId item, int operation) const {
  const CComponentNode *component = Tree().GetTreeItemComponent(item);
  if (component == nullptr || component->GetKind() <= kKindTaFolder || component->IsImported())
    return std::nullopt;
  CClipboardData record;
  record.source = kFromForgeTree;
  record.kind = component->GetKind();
  record.item = item;
  record.window = viewId_;
  record.operation = operation;
  record.smiVersion = Tree().GetSmiVersion();
  record.StampThisProcess();
  return record;
}

namespace {
TreeEditor::DatabaseImport &DatabaseImportHook() {
  // A static inside a function is built on first use, so the hook can be set during start-up
  // regardless of the order in which other globals are built.
  static TreeEditor::DatabaseImport hook;
  return hook;
}
}  // namespace

void TreeEditor::SetDatabaseImport(DatabaseImport import) {
  DatabaseImportHook() = std::move(import);
}

const TreeEditor::DatabaseImport &TreeEditor::GetDatabaseImport() {
  return DatabaseImportHook();
}

namespace {
TreeEditor::DatabaseSourceOpen &DatabaseSourceOpenHook() {
  static TreeEditor::DatabaseSourceOpen hook;
  return hook;
}
}  // namespace

void TreeEditor::SetDatabaseSourceOpen(DatabaseSourceOpen open) {
  DatabaseSourceOpenHook() = std::move(open);
}

bool TreeEditor::MovesLockedComponent(const CClipboardData &record, const TreeEditor &source) const {
  // A Cut moves within its document, and a component that came under
  // revision control after the Cut keeps its place as a drag leaves it.
  if (&source != this || record.operation != CClipboardData::kOperationCut) return false;
  const CComponentNode *cut = Tree().GetTreeItemComponent(static_cast<ItemId>(record.item));
  return cut != nullptr && cut->GetRevisionNumber() != 0;
}

// Answers without showing a message, so it can be asked merely to enable a command. Paste repeats
// most of these checks itself because it reports some of the refusals.
bool TreeEditor::CanPaste(const CClipboardData &record, ItemId target) {
  ComponentTree &tree = Tree();
  const CComponentNode *component = tree.GetTreeItemComponent(target);
  if (component == nullptr || component->IsUnlinked() || target == tree.GetUnlinkedFolder()) return false;
  // A compiled module's item finds its own place by its OID or kind.
  if (record.source == kFromDatabase)
    return record.IsFromThisProcess() && GetDatabaseImport() &&
           (!DatabaseSourceOpenHook() || DatabaseSourceOpenHook()(record.window)) &&
           tree.GetShownRevision() == tree.GetNextRevisionNumber();
  if (record.source == kFromForgeTree) {
    // The view is looked up among the live ones, so a record whose source view has closed gives
    // null and cannot be pasted.
    auto *source = dynamic_cast<TreeEditor *>(record.ResolveWindow(LiveTreeViews()));
    if (source == nullptr || !source->Tree().Exists(record.item)) return false;
    if (record.smiVersion != tree.GetSmiVersion()) return false;
    if (MovesLockedComponent(record, *source)) return false;
  } else if (record.source == kFromPalette) {
    if (!record.IsFromThisProcess() || !IsKindAllowed(tree.GetSmiVersion(), record.kind)) return false;
  } else {
    return false;
  }
  tree.SetDragSource(record.source, component);
  return tree.CanInsert(kDropInto, component, record.kind, target) != 0;
}

// Sets carried to true only when an item was really inserted, and marks the document modified only
// then. Version and position refusals show a message, while the others just return kNoItem.
ItemId TreeEditor::Paste(const CClipboardData &record, ItemId target, bool *carried) {
  *carried = false;
  ComponentTree &tree = Tree();
  const CComponentNode *component = tree.GetTreeItemComponent(target);
  if (component == nullptr) return kNoItem;
  if (record.source == kFromDatabase) {
    // CanPaste also makes sure that an import hook is set, which the direct call below depends on.
    if (!CanPaste(record, target)) return kNoItem;
    ItemId item = GetDatabaseImport()(*this, record.window, record.item, target);
    if (item != kNoItem) {
      document_.SetModified();
      *carried = true;
    }
    return item;
  }
  TreeEditor *source = nullptr;
  if (record.source == kFromForgeTree) {
    source = dynamic_cast<TreeEditor *>(record.ResolveWindow(LiveTreeViews()));
    // The item can have been deleted since the Copy or Cut, so its id is checked again before use.
    if (source == nullptr || !source->Tree().Exists(record.item)) return kNoItem;
    if (record.smiVersion != tree.GetSmiVersion()) {
      Say("Node " + tree.GetText(target) + " cannot be inserted because of different SMI versions.",
          "Version error", QuestionIcon::kWarning);
      return kNoItem;
    }
    if (MovesLockedComponent(record, *source)) return kNoItem;
  } else if (record.source == kFromPalette) {
    if (!record.IsFromThisProcess() || !IsKindAllowed(tree.GetSmiVersion(), record.kind)) return kNoItem;
  } else {
    return kNoItem;
  }
  tree.SetDragSource(record.source, component);
  if (!tree.CanInsert(kDropInto, component, record.kind, target)) {
    Say("Node " + tree.GetText(target) + " cannot be inserted.", "Copy error", QuestionIcon::kWarning);
    return kNoItem;
  }
  ItemId item = kNoItem;
  if (record.source == kFromPalette) {
    item = DropPaletteKind(record.kind, target, kDropInto);
  } else {
    // The record's operation is the drop effect: Copy copies, Cut moves.
    int effect = record.operation == CClipboardData::kOperationCut ? kEffectMove : kEffectCopy;
    item = DropTreeItems(*source, static_cast<ItemId>(record.item), target, kDropInto, effect);
  }
  if (item != kNoItem) {
    document_.SetModified();
    *carried = true;
  }
  return item;
}

}  // namespace forge
