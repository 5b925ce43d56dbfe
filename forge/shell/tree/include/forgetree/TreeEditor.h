// The editing side of a document's component tree that needs no window:
// default components and their names, insertion of new components at a
// drop position, naming a row after its table, finding by name and OID,
// removal with its questions, the upkeep of the type list, copying and
// moving subtrees within and between documents, and the clipboard record
// and drag rules of the tree. The tree view binds its widgets to it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "forgemodel/ClipboardData.h"
#include "forgemodel/ComponentSyntaxes.h"
#include "forgemodel/ComponentTree.h"
#include "forgemodel/ForgeDocument.h"

namespace forge {

// The tree views alive in this process; clipboard records and drag data
// name their source by its id here.
ClipboardViewRegistry &LiveTreeViews();

// Whether a component kind exists in an SMI version (-1 allows all).
bool IsKindAllowed(int smiVersion, int kind);

// The longest item name the tree makes (the longer ones are refused).
constexpr size_t kMaxItemName = 127;

// Where a drop or paste comes from (the record's source field).
enum DragSource : int { kFromDatabase = 1, kFromForgeTree = 2, kFromPalette = 3 };
// Drop effects.
enum DropEffect : int { kEffectNone = 0, kEffectCopy = 1, kEffectMove = 2 };

class TreeEditor : public ClipboardSource, private TreeObserver {
 public:
  explicit TreeEditor(CForgeDoc &document);
  ~TreeEditor() override;
  TreeEditor(const TreeEditor &) = delete;
  TreeEditor &operator=(const TreeEditor &) = delete;

  CForgeDoc &Document() { return document_; }
  ComponentTree &Tree() { return *document_.GetTreeView(); }
  const ComponentTree &Tree() const { return *document_.GetTreeView(); }
  // This view's id in LiveTreeViews().
  uint64_t ViewId() const { return viewId_; }
  static TreeEditor *FromViewId(uint64_t id);

  // A new component of the kind with its default name and clauses; null
  // for kinds without default or when no free name of at most 127
  // characters can be made.
  std::unique_ptr<CComponentNode> CreateDefaultComponent(int kind, int creationType);
  // The default name of a format ("node%d"): the document's prefix in front
  // when asked for, the first letter lower or upper case, the number the
  // first one not in the name index. False when the name would be too long
  // or a whole round of the counter finds no free name. With lead, the name
  // that must be free (and fit) is lead followed by the default name.
  bool MakeDefaultName(const char *format, bool prefixed, bool upperFirst, std::string *name,
                       const std::string &lead = std::string());

  // The parent and the item after which a drop lands; false for mode 0.
  bool ResolveDropPosition(ItemId target, int mode, ItemId *parent, ItemId *after) const;
  // Makes and inserts a new component of the kind at the drop position and
  // numbers it; kNoItem when refused (the reason has been shown).
  ItemId InsertNewComponent(int kind, ItemId target, int mode);
  // A palette drop: the new component, and with the option on a new table
  // gets a row and a new row a column; answers the last item made.
  ItemId DropPaletteKind(int kind, ItemId target, int mode);
  // The row takes its table's name less "Table" plus "Entry"; the row's and
  // the table's SYNTAX follow. False when the name would be too long.
  bool NameRowAfterTable(ItemId row);
  // The item whose name field should be focused after an insertion, and
  // where the selection of that field starts; kNoItem when none.
  ItemId PendingNameFocus(size_t *selectionStart) const;
  void ClearPendingNameFocus() { focusItem_ = kNoItem; }

  // Finding. By OID from the top of the MIB tree the answer comes from an
  // index of the OIDs the walk reaches (the first of equal siblings), built
  // on first use after a change; a start item, a miss or an index entry that
  // no longer holds the OID asks the walk itself.
  ItemId FindItem(const char *text, ItemId start, bool byName) const;
  ItemId FindItemByOid(const std::vector<uint32_t> &oid, ItemId start) const;
  // The walk: down at an item whose last arc matches the searched arc at
  // its OID's length, else on to the next sibling.
  ItemId WalkToOid(const std::vector<uint32_t> &oid, ItemId start) const;

  // Removal ("&Remove"): enabling and the command with its questions.
  bool CanRemove(ItemId item) const;
  // True when the item was removed.
  bool RemoveItem(ItemId item);

  // Renumber Child: enabled for an item with children that is no folder,
  // table, trap, type or TC and has nothing imported or locked below it.
  // The children take start, start + step, ... in their order (a row takes a
  // number but keeps its arc); with all, every sibling list below starts
  // again at start, else deeper items keep their arcs under their new parents.
  bool CanRenumberChildren(ItemId item) const;
  void RenumberChildren(ItemId item, int start, int step, bool all);

  // The type list's upkeep.
  ItemId FindTypeUser(const std::string &name, int *position, ItemId start) const;
  void ReplaceTypeReferences(int oldPosition, int newPosition);
  void RetypeSyntax(CSyntax &syntax, int position) const;

  // Copy and move.
  bool IsRealMove(ItemId item, ItemId parent, ItemId after) const;
  // Copies (or with move, carries over) the source item with its subtree
  // under parent after the given item; children of kinds this version lacks
  // are reported and skipped. kNoItem when the top item cannot be copied;
  // failed, when given, gets the name of the first item below that could
  // not be copied (the copy is then incomplete).
  ItemId CopySubtree(TreeEditor &source, ItemId sourceItem, ItemId parent, ItemId after, bool move,
                     std::string *failed = nullptr);
  // A drop of a tree item (from this view or another) on target in mode
  // with the effect; the resulting item, or kNoItem when nothing was done.
  // A refused or failed drop leaves both trees as they were.
  ItemId DropTreeItems(TreeEditor &source, ItemId dragged, ItemId target, int mode, int effect);
  // The drop effect a drag would have over target in mode.
  int DragOverEffect(int sourceMode, int kind, TreeEditor *source, ItemId dragged, ItemId target, int mode,
                     bool ctrl);
  // Why a drop of the kind on target in mode is refused, in a sentence for
  // the status bar (where the kind can go); empty when it is allowed.
  std::string DropRefusal(int sourceMode, int kind, ItemId target, int mode);
  // Whether a drag may start at the item.
  bool CanDrag(ItemId item) const;

  // The import of an item of a compiled-module window (its window id and
  // tree item) by a drop or Paste on target: set by the compiled-module
  // window's library; without it such items are refused.
  using DatabaseImport = std::function<ItemId(TreeEditor &editor, uint64_t window, uint64_t item, ItemId target)>;
  static void SetDatabaseImport(DatabaseImport import);
  static const DatabaseImport &GetDatabaseImport();
  // Whether the compiled-module window of a copied item is still open (set
  // with the import; unset: taken as open). Paste of an item whose window
  // has closed is disabled.
  using DatabaseSourceOpen = std::function<bool(uint64_t window)>;
  static void SetDatabaseSourceOpen(DatabaseSourceOpen open);

  // Clipboard: Copy and Cut enabling, the record they put, Paste enabling
  // and Paste (the record is resolved through LiveTreeViews()).
  bool CanCopy(ItemId item) const;
  bool CanCut(ItemId item) const;
  std::optional<CClipboardData> MakeRecord(ItemId item, int operation) const;
  bool CanPaste(const CClipboardData &record, ItemId target);
  // The pasted item, or kNoItem; carried is set when the paste was done
  // (the caller then empties the clipboard).
  ItemId Paste(const CClipboardData &record, ItemId target, bool *carried);

 private:
  int Say(const std::string &text, const char *caption, QuestionIcon icon,
          QuestionButtons buttons = QuestionButtons::kOk);
  void SetDefaultClauses(CComponentNode &component);
  bool PrefixColumnName(ItemId column, size_t *prefixLength);
  ItemId CopyItem(TreeEditor &source, ItemId sourceItem, ItemId parent, ItemId after, bool move);
  void EnsureTypeInTarget(CSyntax &syntax, TreeEditor &source);
  bool MakeCopyName(CComponentNode &copy) const;
  // The INDEX names of the rows under item that name items the copy
  // renamed become the copies' names.
  void FollowCopyRenames(ItemId item);
  bool FollowedByModuleIdentity(ItemId item) const;
  // Whether pasting the record would move a component of this view that is
  // under revision control.
  bool MovesLockedComponent(const CClipboardData &record, const TreeEditor &source) const;
  void BuildOidIndex() const;
  // TreeObserver: a change of the tree drops the OID index.
  void ItemInserted(ItemId) override { oidIndexValid_ = false; }
  void ItemRemoving(ItemId) override { oidIndexValid_ = false; }
  void ItemChanged(ItemId) override { oidIndexValid_ = false; }

  CForgeDoc &document_;
  uint64_t viewId_;
  ItemId focusItem_ = kNoItem;
  size_t focusStart_ = 0;
  ComponentTree *observed_ = nullptr;
  mutable bool oidIndexValid_ = false;
  mutable bool oidIndexRegular_ = true;
  mutable std::map<std::vector<uint32_t>, ItemId> oidIndex_;
  // The names a copy gave its items where the originals' were taken
  // (original, copy), while one copy is made.
  std::vector<std::pair<std::string, std::string>> copyRenames_;
};

}  // namespace forge
