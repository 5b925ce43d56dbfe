// The component tree of one Forge document without a window: the fixed
// folders and their placeholders, the per-kind counters, the name index,
// the type list, the SMI version in force, the insertion rules, the
// numbering of OIDs and trap numbers, and the revision state that decides
// which copy of a component shows. A window shows it through its items.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "forgemodel/InsertionTable.h"
#include "forgemodel/KxHashTable.h"
#include "forgemodel/RevisionItems.h"
#include "forgemodel/TreeItems.h"
#include "forgemodel/TypeList.h"

namespace forge {

class CBrokenMibInfo;
class ForgeQuestions;

// What the tree asks of the document that owns it.
class TreeHost {
 public:
  virtual ~TreeHost() = default;
  // The document's broken-module record; null while it has none.
  virtual CBrokenMibInfo *BrokenInfo() = 0;
  // The count of unlinked items kept in that record (made when needed).
  virtual void SetUnlinkedCount(int32_t count) = 0;
  virtual void SetModified() = 0;
  virtual void StoreSmiVersion(int version) = 0;
  // Where messages go; null shows nothing.
  virtual ForgeQuestions *Questions() = 0;
};

// The outcome of InsertComponent: the new item, or kNoItem with the reason
// shown to the user (empty for refusals of bad arguments, which show none).
struct InsertResult {
  ItemId item = kNoItem;
  std::string reason;
};

// Image numbers of the tree's image strip.
struct ItemImages {
  int image = 0;
  int selectedImage = 0;
};
ItemImages ImagesOfKind(int kind);
constexpr int kPlaceholderOverlay = 2;
constexpr int kLockOverlay = 4;

class ComponentTree : public TreeItems {
 public:
  static constexpr int kNameIndexBuckets = 128;
  static constexpr const char *kNewModuleName = "COMPANY-UNTITLED-MIB";

  explicit ComponentTree(TreeHost &host);
  ~ComponentTree() override;

  // Fixed items (kNoItem when absent).
  ItemId GetRootItem() const { return root_; }
  ItemId GetTrapFolder() const { return trapFolder_; }
  ItemId GetTcFolder() const { return tcFolder_; }
  ItemId GetTaFolder() const { return taFolder_; }
  ItemId GetInvalidFolder() const { return invalidFolder_; }
  ItemId GetInvalidTypeFolder() const { return invalidTypeFolder_; }
  ItemId GetUnlinkedFolder() const { return unlinkedFolder_; }
  CArborComponent *GetRootComponent() const;

  // Makes the four top-level folders that are missing, empties each and
  // gives it its placeholder; clears the counters and the unlinked count.
  void CreateFixedFolders();
  // Makes "Invalid or missing items" with its two folders when forced, or
  // when it is missing and the broken-module record holds something; an
  // existing folder is never made twice nor emptied.
  void CreateInvalidFolders(bool force);
  // Removes the invalid folders with everything below when nothing is broken
  // (answer 0); answers 1 and changes nothing otherwise.
  int RemoveInvalidFolders();
  // Removes the placeholder of the folder a kind lives in before its first
  // item, and puts it back when the folder is left empty.
  void UpdateFolderPlaceholder(int kind, bool unlinked);

  int GetSmiVersion() const { return smiVersion_; }
  // Sets the version on the tree and the root, rebuilds the type list's
  // base part, removes the folder the version lacks, and with store set
  // stores the version in the document.
  void SetSmiVersion(int version, bool store);

  const TypeList &GetTypeList() const { return typeList_; }
  int FindBaseTypeIndex(const std::string &name) const { return FindTypeIndex(typeList_, name); }
  int GetBaseTypeCount() const { return static_cast<int>(typeList_.size()); }
  const CSyntaxEntry *GetBaseType(int position) const;
  void AddTypeEntry(const std::string &name, int number) { typeList_.push_back(CSyntaxEntry{name, number}); }
  void SetTypeEntryNumber(int position, int number) {
    if (position >= 0 && position < GetBaseTypeCount())
      typeList_[static_cast<size_t>(position)].number = number;
  }
  void SetTypeEntryName(int position, const std::string &name) {
    if (position >= 0 && position < GetBaseTypeCount()) typeList_[static_cast<size_t>(position)].name = name;
  }
  // Removes the entry and lowers every entry number above the removed
  // position; 0 when absent.
  int RemoveTypeEntry(const std::string &name);

  int GetNodeCount() const { return nodeCount_; }
  int GetTrapCount() const { return trapCount_; }
  int GetTcCount() const { return tcCount_; }
  int GetTaCount() const { return taCount_; }
  int GetInvalidTypeCount() const { return invalidTypeCount_; }
  bool HasOwnModuleIdentity() const { return hasOwnModuleIdentity_; }
  // An import that makes its MODULE-IDENTITY the module's own after inserting it.
  void SetHasOwnModuleIdentity(bool has) { hasOwnModuleIdentity_ = has; }
  int GetDefaultNameCounter() const { return defaultNameCounter_; }
  void SetDefaultNameCounter(int counter) { defaultNameCounter_ = counter; }
  int NextDefaultNameNumber() { return defaultNameCounter_++; }

  // The most recently entered item of a name; kNoItem when none.
  ItemId FindItemByName(const char *name) const;
  // Renames an item's component; item text and name index follow.
  bool RenameItem(ItemId item, const char *name);
  // Enters an item under its component's name (a row named after its table).
  void EnterName(ItemId item);

  // The drag or paste in progress, for the insertion rules: where it comes
  // from (1 a database tree, 2 this tree, 3 the palette) and the target.
  void SetDragSource(int sourceMode, const CComponentNode *targetComponent) {
    dragSourceMode_ = sourceMode;
    dragTarget_ = targetComponent;
  }
  int CanInsert(int mode, const CComponentNode *target, int kind, ItemId targetItem) const;
  // Hangs a component into the tree under parent after the given item.
  InsertResult InsertComponent(std::unique_ptr<CComponentNode> component, ItemId parent, ItemId after,
                               bool addType, bool enterRowName, bool force);
  // A root component read from a file takes the place of the present one;
  // the tree's SMI version follows the new root's. 0 for null or another kind.
  int ReplaceRootComponent(std::unique_ptr<CComponentNode> component);
  // Removes an item with its subtree; counters, names and placeholders follow.
  void ReleaseItem(ItemId item);
  // The same, but the components of the subtree are handed back in
  // pre-order instead of deleted (folders and placeholders aside).
  std::vector<std::unique_ptr<CComponentNode>> TakeSubtree(ItemId item);

  // Gives an item its OID (or trap number) after its previous sibling,
  // moving the following siblings up as far as needed; every collision
  // with an imported or locked item is found before anything changes, and
  // a refusal leaves the tree as it was.
  int RenumberItem(ItemId item, bool following, bool children, int number);
  // How many messages the tree has shown, so that a caller can tell a
  // failure that was explained to the user from one that was not.
  int GetReportCount() const { return reportCount_; }
  int NumberTrap(ItemId item);
  int RebuildSubtreeOids(ItemId item, CComponentNode *parent);
  int IsSubtreeUnlocked(ItemId item, int test, int depth) const;

  // Revision state.
  uint16_t GetNextRevisionNumber() const { return nextRevision_; }
  uint16_t GetShownRevision() const { return shownRevision_; }
  void SetRevisionNumbers(uint16_t next, uint16_t shown) {
    nextRevision_ = next;
    shownRevision_ = shown;
  }
  // Files a revision record under its number (the map is made on first use).
  void AddRevisionRecord(std::unique_ptr<CRevisionControlItem> record);
  const CRevisionControlItem *FindRevisionByName(const char *name) const;
  // The records in revision-number order.
  std::vector<const CRevisionControlItem *> RevisionRecords() const;
  void ClearRevisionRecords() { revisions_.reset(); }
  // Deletes the records numbered n and above.
  void RemoveRevisionRecordsFrom(uint16_t n) {
    if (revisions_) revisions_->erase(revisions_->lower_bound(n), revisions_->end());
  }
  // The lock mark of a component's item (the tree view draws overlay images).
  void SetLockOverlay(ItemId item, bool locked) { SetOverlay(item, locked ? kLockOverlay : 0); }
  // The copy of a component holding its state at the shown revision; null
  // when the component itself holds it.
  CComponentNode *GetComponentAtRevision(const CComponentNode *component, bool exact) const;
  void SetModifiedAfterRevision(bool value);
  bool GetModifiedAfterRevision() const { return modifiedAfterRevision_; }

 private:
  struct FolderSpec;
  ItemId MakeFolder(int kind, ItemId parent, const char *text, const ItemImages &images, const char *oidText);
  void FillPlaceholder(ItemId folder);
  ItemId FolderForKind(int kind, bool unlinked) const;
  void CountComponent(const CComponentNode &component, ItemId parent, int delta);
  void ForgetFixedItem(ItemId item);
  void Report(const std::string &text) const;
  void ReleaseSubtree(ItemId item, std::vector<std::unique_ptr<CComponentNode>> *keep);
  int RenumberOne(ItemId item, bool following, bool children, int number);
  int NumberTrapOne(ItemId item);

  TreeHost &host_;
  mutable int reportCount_ = 0;
  ItemId root_ = kNoItem, trapFolder_ = kNoItem, tcFolder_ = kNoItem, taFolder_ = kNoItem;
  ItemId invalidFolder_ = kNoItem, invalidTypeFolder_ = kNoItem, unlinkedFolder_ = kNoItem;
  int smiVersion_ = -1;
  TypeList typeList_;
  CKxStringHashTableEx names_;
  int nodeCount_ = 0, trapCount_ = 0, tcCount_ = 0, taCount_ = 0, invalidTypeCount_ = 0;
  bool hasOwnModuleIdentity_ = false;
  int defaultNameCounter_ = 0;
  int dragSourceMode_ = 0;
  const CComponentNode *dragTarget_ = nullptr;
  uint16_t nextRevision_ = 0, shownRevision_ = 0;
  std::unique_ptr<std::map<uint16_t, std::unique_ptr<CRevisionControlItem>>> revisions_;
  bool modifiedAfterRevision_ = false;
};

}  // namespace forge
