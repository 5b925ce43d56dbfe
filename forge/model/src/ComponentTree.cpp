// The component tree: fixed folders, placeholders, counters, the name
// index, the SMI version and type list, and the revision state.
#include "forgemodel/ComponentTree.h"

#include <algorithm>
#include <vector>

#include "forgemodel/BrokenMibInfo.h"
#include "forgemodel/ComponentFactory.h"
#include "forgemodel/Questions.h"

namespace forge {

namespace {

// Builds the tree of a module's components under its fixed folders and keeps items, folder
// counters, name index and placeholders in agreement. Removal goes through ReleaseSubtree, which
// counts down, drops names, deletes the items and then restores a placeholder where a folder has
// become empty. The broken-module record and the count of unlinked nodes are kept by the host and
// asked for there. SetSmiVersion also affects the shape of the tree, since it removes the folder
// that the version has no use for.
constexpr ItemImages kFolderImages{18, 19};
constexpr ItemImages kInvalidFolderImages{12, 12};

struct Placeholder {
  const char *text;
  ItemImages images;
};

}  // namespace

ItemImages ImagesOfKind(int kind) {
  switch (kind) {
    case kKindScalar:
      return {4, 5};
    case kKindTable:
      return {2, 3};
    case kKindRow:
      return {6, 7};
    case kKindColumn:
      return {20, 21};
    case kKindTrap:
      return {26, 25};
    case kKindTypeAssignment:
    case kKindInvalidType:
      return {48, 48};
    case kKindModuleIdentity:
      return {37, 37};
    case kKindObjectIdentity:
      return {30, 30};
    case kKindObjectGroup:
      return {31, 31};
    case kKindAgentCapabilities:
      return {36, 36};
    case kKindModuleCompliance:
      return {35, 35};
    case kKindNotificationType:
      return {29, 25};
    case kKindNotificationGroup:
      return {32, 32};
    case kKindTextualConvention:
      return {34, 34};
    case kKindRoot:
    case kKindTrapFolder:
    case kKindTcFolder:
    case kKindTaFolder:
    case kKindInvalidTypeFolder:
    case kKindUnlinkedFolder:
      return kFolderImages;
    case kKindInvalidFolder:
      return kInvalidFolderImages;
    // Plain OID nodes have no case of their own and get this pair too.
    default:
      return {0, 1};
  }
}

ComponentTree::ComponentTree(TreeHost &host) : host_(host) {
  // Comes before the folders are made, since that step can release items and so reach the index.
  names_.Init(kNameIndexBuckets, false);
  CreateFixedFolders();
}

ComponentTree::~ComponentTree() = default;

CArborComponent *ComponentTree::GetRootComponent() const {
  return ComponentAs<CArborComponent>(GetTreeItemComponent(root_));
}

ItemId ComponentTree::MakeFolder(int kind, ItemId parent, const char *text, const ItemImages &images,
                                 const char *oidText) {
  // The result is used without a null test, so a kind passed here needs a case in CreateComponent.
  std::unique_ptr<CComponentNode> component = CreateComponent(kind, kCreationDefined, kFormViewFromKind);
  if (kind == kKindRoot) component->SetModuleName(kNewModuleName);
  if (oidText != nullptr) component->SetOidString(oidText);
  return InsertItem(parent, kInsertLast, text, std::move(component), images.image, images.selectedImage);
}

// Adds the item shown in an empty folder. It owns no component, which is how other methods tell it
// from a real node. The caller checks that the folder is empty and must not pass kNoItem, because
// that equals the id of a folder that does not exist at the moment.
void ComponentTree::FillPlaceholder(ItemId folder) {
  Placeholder placeholder{};
  if (folder == root_ || folder == unlinkedFolder_)
    placeholder = {"No nodes defined", {4, 5}};
  else if (folder == trapFolder_)
    placeholder = {"No traps", {26, 25}};
  else if (folder == tcFolder_)
    placeholder = {"No textual conventions", {34, 34}};
  else if (folder == taFolder_ || folder == invalidTypeFolder_)
    placeholder = {"No type assignments", {48, 48}};
  else
    return;
  InsertItem(folder, kInsertLast, placeholder.text, nullptr, placeholder.images.image,
             placeholder.images.selectedImage, kPlaceholderOverlay);
}

// Serves a new tree as well as the emptying of a used one: a folder that still exists is kept and
// its children are released, and one that is gone is made again. The release loop ends because
// ReleaseSubtree puts no placeholder back when the item it released was itself a placeholder.
void ComponentTree::CreateFixedFolders() {
  struct Fixed {
    ItemId *item;
    int kind;
    const char *text;
  };
  const Fixed fixed[] = {{&root_, kKindRoot, "MIB Tree"},
                         {&trapFolder_, kKindTrapFolder, "SNMPv1 Traps"},
                         {&tcFolder_, kKindTcFolder, "Textual conventions"},
                         {&taFolder_, kKindTaFolder, "Type assignments"}};
  for (const Fixed &f : fixed) {
    if (*f.item == kNoItem) *f.item = MakeFolder(f.kind, kNoItem, f.text, kFolderImages, nullptr);
    while (ItemId child = GetFirstChild(*f.item)) ReleaseItem(child);
    // Releasing the last child may have put the placeholder back already.
    if (!HasChildren(*f.item)) FillPlaceholder(*f.item);
  }
  // Set outright at the end, whatever the releases above have counted down.
  nodeCount_ = trapCount_ = tcCount_ = taCount_ = 0;
  hasOwnModuleIdentity_ = false;
  host_.SetUnlinkedCount(0);
}

void ComponentTree::CreateInvalidFolders(bool force) {
  if (invalidFolder_ != kNoItem) return;
  const CBrokenMibInfo *broken = host_.BrokenInfo();
  // Without force the folders appear only when the host's record has broken items.
  if (!force && (broken == nullptr || !broken->HasBrokenItems())) return;
  // Made first, because the other two folders are inserted under it.
  invalidFolder_ =
      MakeFolder(kKindInvalidFolder, kNoItem, "Invalid or missing items", kInvalidFolderImages, nullptr);
  invalidTypeFolder_ =
      MakeFolder(kKindInvalidTypeFolder, invalidFolder_, "Type assignments", kFolderImages, nullptr);
  unlinkedFolder_ = MakeFolder(kKindUnlinkedFolder, invalidFolder_, "Unlinked nodes", kFolderImages, "8");
  SetExpanded(invalidFolder_, true);
  // The folder ids have to be stored by now: FillPlaceholder recognises a folder by comparing with
  // them.
  FillPlaceholder(invalidTypeFolder_);
  FillPlaceholder(unlinkedFolder_);
  invalidTypeCount_ = 0;
}

// Returns 1 while broken items remain and the folders stay, else 0 with the folders gone.
// ReleaseSubtree takes the 0 as a sign that no placeholder is needed any more.
int ComponentTree::RemoveInvalidFolders() {
  const CBrokenMibInfo *broken = host_.BrokenInfo();
  if (broken != nullptr && broken->HasBrokenItems()) return 1;
  // The two inner folders go with it, and ForgetFixedItem clears their ids. This folder sits at
  // the top level, so its release does not lead back into this method.
  if (invalidFolder_ != kNoItem) ReleaseItem(invalidFolder_);
  return 0;
}

// Names the folder of a kind only while its counter is 0, which is when a placeholder has to come
// or go. With components counted the answer is kNoItem, as it is for a folder that does not exist.
ItemId ComponentTree::FolderForKind(int kind, bool unlinked) const {
  switch (kind) {
    case kKindTrap:
      return trapCount_ == 0 ? trapFolder_ : kNoItem;
    case kKindTypeAssignment:
      return taCount_ == 0 ? taFolder_ : kNoItem;
    case kKindTextualConvention:
      return tcCount_ == 0 ? tcFolder_ : kNoItem;
    case kKindInvalidType:
      return invalidTypeCount_ == 0 ? invalidTypeFolder_ : kNoItem;
    default:
      break;
  }
  if (unlinked) {
    const CBrokenMibInfo *broken = host_.BrokenInfo();
    // Without a broken-module record the count of unlinked nodes is taken as 0.
    return broken == nullptr || broken->GetUnlinkedCount() == 0 ? unlinkedFolder_ : kNoItem;
  }
  return nodeCount_ == 0 ? root_ : kNoItem;
}

// Works as a switch on a folder with a count of 0: a placeholder found there is deleted to make
// room for the first component, and an empty folder gets one. It has to run before that first
// component is counted, because afterwards FolderForKind answers kNoItem and the placeholder would
// stay.
void ComponentTree::UpdateFolderPlaceholder(int kind, bool unlinked) {
  ItemId folder = FolderForKind(kind, unlinked);
  if (folder == kNoItem) return;
  ItemId first = GetFirstChild(folder);
  // Only a placeholder goes: a component is never deleted here.
  if (first != kNoItem && GetTreeItemComponent(first) == nullptr)
    DeleteItem(first);
  else if (first == kNoItem)
    FillPlaceholder(folder);
}

// Adds delta to the one counter that covers the component. The parent is needed because types are
// counted by the folder they lie in and not by kind alone.
void ComponentTree::CountComponent(const CComponentNode &component, ItemId parent, int delta) {
  // Counters stop at 0: counting down from 0 leaves 0.
  auto bump = [delta](int &counter) { counter = std::max(0, counter + delta); };
  int kind = component.GetKind();
  switch (kind) {
    case kKindTrap:
      bump(trapCount_);
      return;
    case kKindTextualConvention:
      // A convention filed among the broken types counts as one of them.
      bump(parent == invalidTypeFolder_ && invalidTypeFolder_ != kNoItem ? invalidTypeCount_ : tcCount_);
      return;
    case kKindTypeAssignment:
      // A type assignment that lies elsewhere is not counted.
      if (parent == taFolder_) bump(taCount_);
      return;
    case kKindInvalidType:
      // A broken type moved into the type-assignment folder counts there.
      bump(parent == taFolder_ && taFolder_ != kNoItem ? taCount_ : invalidTypeCount_);
      return;
    default:
      break;
  }
  // Relies on the kinds within each range being numbered in a row; a new kind placed between the
  // ends would be counted as a node.
  bool node = (kind >= kKindOidNode && kind <= kKindColumn) ||
              (kind >= kKindModuleIdentity && kind <= kKindNotificationGroup);
  if (!node) return;
  // Adding a MODULE-IDENTITY of creation type kCreationDefined sets the flag and removing one
  // clears it; those of other creation types leave it alone.
  if (kind == kKindModuleIdentity && component.GetCreationType() == kCreationDefined)
    hasOwnModuleIdentity_ = delta > 0;
  if (component.IsUnlinked()) {
    const CBrokenMibInfo *broken = host_.BrokenInfo();
    int32_t count = broken != nullptr ? broken->GetUnlinkedCount() : 0;
    host_.SetUnlinkedCount(std::max(0, count + delta));
  } else {
    bump(nodeCount_);
  }
}

// Clears the stored id and counter of a fixed folder that is about to be deleted, so that later
// tests see kNoItem and not a dead id. Other items match no entry.
void ComponentTree::ForgetFixedItem(ItemId item) {
  struct Fixed {
    ItemId *item;
    int *counter;
  };
  const Fixed fixed[] = {{&root_, &nodeCount_},      {&trapFolder_, &trapCount_},
                         {&tcFolder_, &tcCount_},    {&taFolder_, &taCount_},
                         {&invalidFolder_, nullptr}, {&invalidTypeFolder_, &invalidTypeCount_},
                         {&unlinkedFolder_, nullptr}};
  for (const Fixed &f : fixed) {
    if (*f.item != item) continue;
    *f.item = kNoItem;
    if (f.counter != nullptr) *f.counter = 0;
    // Compared by address, because the id itself has just been set to kNoItem.
    if (f.item == &unlinkedFolder_) host_.SetUnlinkedCount(0);
  }
}

void ComponentTree::ReleaseItem(ItemId item) { ReleaseSubtree(item, nullptr); }

// Hands over the components in preorder, parents before children. Folder and root components are
// not among them; they are deleted with their items.
std::vector<std::unique_ptr<CComponentNode>> ComponentTree::TakeSubtree(ItemId item) {
  std::vector<std::unique_ptr<CComponentNode>> taken;
  ReleaseSubtree(item, &taken);
  return taken;
}

void ComponentTree::ReleaseSubtree(ItemId item, std::vector<std::unique_ptr<CComponentNode>> *keep) {
  if (!Exists(item)) return;
  CComponentNode *top = GetTreeItemComponent(item);
  // Kind, flag and parent are read now because the item, and usually its component, is gone when
  // the placeholder is decided. After DeleteItem, top may only be compared with null.
  int topKind = top != nullptr ? top->GetKind() : kKindNone;
  bool topUnlinked = top != nullptr && top->IsUnlinked();
  const ItemId topParent = GetParent(item);
  const bool fromInvalidFolder =
      topParent != kNoItem && (topParent == invalidTypeFolder_ || topParent == unlinkedFolder_);
  // Count down every component of the subtree and drop its name.
  std::vector<ItemId> subtree;
  // Preorder keeps a subtree together, so the walk can stop at the first item outside it.
  // Collecting the ids first lets the loops below change components without disturbing the walk.
  for (ItemId at = item; at != kNoItem && IsInSubtree(at, item); at = GetNextTreeItemPreorder(at, false))
    subtree.push_back(at);
  for (ItemId at : subtree) {
    CComponentNode *component = GetTreeItemComponent(at);
    if (component == nullptr) continue;
    if (IsFolderKind(component->GetKind()) || component->GetKind() == kKindRoot) {
      // Folders and the root are neither counted nor indexed by name here; only their stored ids
      // have to be cleared.
      ForgetFixedItem(at);
      continue;
    }
    CountComponent(*component, GetParent(at), -1);
    names_.RemoveKeyData(component->GetName().c_str(), at);
    // A broken type leaving the tree leaves the broken-module record too.
    if (keep == nullptr && (component->GetKind() == kKindInvalidType ||
        (component->GetKind() == kKindTextualConvention && GetParent(at) == invalidTypeFolder_ &&
         invalidTypeFolder_ != kNoItem)))
      if (CBrokenMibInfo *broken = host_.BrokenInfo())
        (void)broken->RemoveBrokenType(component->GetName().c_str());
  }
  if (keep != nullptr) {
    // Components to be kept are taken out before DeleteItem, which destroys what the items still
    // own.
    for (ItemId at : subtree) {
      const CComponentNode *component = GetTreeItemComponent(at);
      if (component != nullptr && !IsFolderKind(component->GetKind()) && component->GetKind() != kKindRoot)
        keep->push_back(SwapItemComponent(at, nullptr));
    }
  }
  DeleteItem(item);
  // Once nothing broken is left the invalid folders go.
  if (fromInvalidFolder && RemoveInvalidFolders() == 0) return;
  // The folder left empty gets its placeholder back.
  if (top != nullptr && !IsFolderKind(topKind) && topKind != kKindRoot) {
    // The folder the item lay in decides first: a broken type in taFolder_ belongs to that folder,
    // while FolderForKind would name invalidTypeFolder_. When the last trap goes, trapCount_ is
    // already 0, FolderForKind gives trapFolder_, and its placeholder returns.
    ItemId folder = topParent == taFolder_ && topKind == kKindInvalidType ? taFolder_
                    : topParent == invalidTypeFolder_                     ? invalidTypeFolder_
                                                      : FolderForKind(topKind, topUnlinked);
    if (folder != kNoItem && !HasChildren(folder)) FillPlaceholder(folder);
  }
}

// Lends the records in rising order of number; the tree still owns them.
std::vector<const CRevisionControlItem *> ComponentTree::RevisionRecords() const {
  std::vector<const CRevisionControlItem *> records;
  if (revisions_)
    for (const auto &[n, record] : *revisions_) records.push_back(record.get());
  return records;
}

int ComponentTree::ReplaceRootComponent(std::unique_ptr<CComponentNode> component) {
  if (root_ == kNoItem || ComponentAs<CArborComponent>(component.get()) == nullptr) return 0;
  // The old component is handed back and destroyed at once, so pointers from an earlier
  // GetRootComponent are stale after this.
  SwapItemComponent(root_, std::move(component));
  return 1;
}

void ComponentTree::SetSmiVersion(int version, bool store) {
  smiVersion_ = version;
  if (CArborComponent *root = GetRootComponent()) root->SetSmiVersion(version);
  // The list starts over with the base types of the version; entries of defined types are gone
  // afterwards.
  typeList_ = BaseTypeList(version);
  // The folder goes with its contents. ReleaseItem clears the stored id, so a repeated call finds
  // nothing to release, and CreateFixedFolders can make the folder again.
  if (version == kSmiV1 && tcFolder_ != kNoItem) ReleaseItem(tcFolder_);
  if (version == kSmiV2 && trapFolder_ != kNoItem) ReleaseItem(trapFolder_);
  if (store) host_.StoreSmiVersion(version);
}

const CSyntaxEntry *ComponentTree::GetBaseType(int position) const {
  // Points into typeList_, so the result holds only until the list changes.
  return position < 0 || position >= GetBaseTypeCount() ? nullptr : &typeList_[static_cast<size_t>(position)];
}

int ComponentTree::RemoveTypeEntry(const std::string &name) {
  int position = FindBaseTypeIndex(name);
  if (position < 0) return 0;
  // Later entries move up by one, and numbers above the removed position must follow. With 12
  // built-in entries, let the type at 14 refine the one at 13: removing position 12 moves them to
  // 13 and 12, and the number 13 becomes 12. Positions held in SYNTAX clauses are not adjusted
  // here.
  typeList_.erase(typeList_.begin() + position);
  // Only defined types refer to positions; the built-in entries' numbers
  // name the types themselves and stay.
  for (size_t i = static_cast<size_t>(BaseTypeCount(smiVersion_)); i < typeList_.size(); ++i)
    if (typeList_[i].number > position) --typeList_[i].number;
  return 1;
}

ItemId ComponentTree::FindItemByName(const char *name) const {
  uint64_t item = kNoItem;
  return name != nullptr && names_.Lookup(name, &item) ? item : kNoItem;
}

bool ComponentTree::RenameItem(ItemId item, const char *name) {
  CComponentNode *component = GetTreeItemComponent(item);
  if (component == nullptr || name == nullptr) return false;
  // The old name has to leave the index before SetName overwrites it. The result is kept for rows:
  // a row that had no entry stays out of the index, while other kinds are entered under the new
  // name regardless.
  bool indexed = names_.RemoveKeyData(component->GetName().c_str(), item) != 0;
  component->SetName(name);
  SetText(item, name);
  if (indexed || component->GetKind() != kKindRow) names_.SetAt(name, item);
  return true;
}

void ComponentTree::EnterName(ItemId item) {
  const CComponentNode *component = GetTreeItemComponent(item);
  if (component == nullptr) return;
  // Removing first means that a repeated call does not add a second entry. Unlike RenameItem, this
  // enters rows as well.
  names_.RemoveKeyData(component->GetName().c_str(), item);
  names_.SetAt(component->GetName().c_str(), item);
}

void ComponentTree::AddRevisionRecord(std::unique_ptr<CRevisionControlItem> record) {
  if (!record) return;
  if (!revisions_) revisions_ = std::make_unique<std::map<uint16_t, std::unique_ptr<CRevisionControlItem>>>();
  // Read before the record is moved away. A record already held under this number is replaced.
  uint16_t number = record->GetNumber();
  (*revisions_)[number] = std::move(record);
}

const CRevisionControlItem *ComponentTree::FindRevisionByName(const char *name) const {
  if (!revisions_ || name == nullptr) return nullptr;
  // Goes by rising number, so of two records with the same name the lower one is found.
  for (const auto &[number, record] : *revisions_)
    if (record->GetName() == name) return record.get();
  return nullptr;
}

// Null means that there is no saved state to show, as when shownRevision_ equals nextRevision_.
// With copies for 2 and 5 and revision 3 shown, an exact request gives null, and otherwise the
// copy of 5 is returned.
CComponentNode *ComponentTree::GetComponentAtRevision(const CComponentNode *component, bool exact) const {
  if (component == nullptr || component->GetRevisionNumber() == 0 || shownRevision_ == nextRevision_)
    return nullptr;
  if (CComponentNode *copy = component->GetRevision(shownRevision_)) return copy;
  return exact ? nullptr : component->FindRevisionAfter(shownRevision_);
}

void ComponentTree::SetModifiedAfterRevision(bool value) {
  // Ignored until a revision record exists and nextRevision_ is set.
  if (revisions_ && nextRevision_ != 0) modifiedAfterRevision_ = value;
}

void ComponentTree::Report(const std::string &text) const {
  // Counted even when the host offers no one to ask, so the count does not depend on the message
  // being shown.
  ++reportCount_;
  if (ForgeQuestions *questions = host_.Questions())
    questions->Ask(Question{text, "Error", QuestionIcon::kWarning, QuestionButtons::kOk});
}

}  // namespace forge
