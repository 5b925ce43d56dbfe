// Revision control of the component tree: stamping, showing older states,
// comparing and removing revisions.
#include "forgetree/RevisionControl.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "forgemodel/AgentCapabilitiesComponent.h"
#include "forgemodel/BrokenMibInfo.h"
#include "forgemodel/ComponentFactory.h"
#include "forgemodel/ComponentKinds.h"
#include "forgemodel/GroupComponents.h"
#include "forgemodel/ModuleComplianceComponent.h"
#include "forgemodel/ModuleIdentityComponent.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/TypeComponents.h"

namespace forge {

namespace {

// Components that revision control covers: everything but the fixed
// folders, the root aside (it is stamped but never hidden).
bool IsRevisedKind(int kind) { return kind != kKindNone && !IsFolderKind(kind) && kind != kKindRoot; }

bool IsTypeKind(int kind) {
  return kind == kKindTypeAssignment || kind == kKindTextualConvention || kind == kKindInvalidType;
}

// The item after which a component with the last arc goes among parent's
// children: the last one whose last arc is not greater; kInsertFirst when none.
ItemId AfterByArc(const ComponentTree &tree, ItemId parent, int arc) {
  ItemId after = kInsertFirst;
  for (ItemId child = tree.GetFirstChild(parent); child != kNoItem; child = tree.GetNextSibling(child)) {
    const CComponentNode *sibling = tree.GetTreeItemComponent(child);
    if (sibling != nullptr && sibling->GetSubId() <= arc) after = child;
  }
  return after;
}

}  // namespace

RevisionControl::RevisionControl(TreeEditor &editor) : editor_(editor) {}

RevisionControl::~RevisionControl() = default;

bool RevisionControl::CanAdd() const {
  const CBrokenMibInfo *broken = editor_.Document().GetBrokenInfo();
  if (broken != nullptr && broken->HasBrokenItems()) return false;
  const ComponentTree &tree = Tree();
  return tree.GetNodeCount() + tree.GetTaCount() + tree.GetTrapCount() + tree.GetTcCount() > 0;
}

bool RevisionControl::AsksNoChangeQuestion() const {
  return GetNextRevisionNumber() != 0 && !Tree().GetModifiedAfterRevision();
}

uint16_t RevisionControl::NumberOfNewRevision() const {
  return GetNextRevisionNumber() == 0 ? 1 : GetNextRevisionNumber();
}

uint16_t RevisionControl::AddRevision(const NewRevision &answers) {
  // A revision freezes the current state: what the view of an older one
  // hides comes back first, so that it is stamped and stays in the document.
  if (!ShowsCurrentState()) SwitchToRevision(GetNextRevisionNumber());
  ComponentTree &tree = Tree();
  const uint16_t number = NumberOfNewRevision();
  auto record = std::make_unique<CRevisionControlItem>();
  record->SetNumber(number);
  (void)record->SetName(answers.name.c_str());
  (void)record->SetDescription(answers.comment.c_str());
  record->SetDate(answers.when);
  for (ItemId item = tree.GetFirstChild(kNoItem); item != kNoItem; item = tree.GetNextTreeItemPreorder(item, false)) {
    CComponentNode *component = tree.GetTreeItemComponent(item);
    if (component == nullptr || component->GetKind() == kKindNone || IsFolderKind(component->GetKind())) continue;
    if (answers.updateModuleIdentity && component->GetCreationType() == kCreationDefined)
      if (auto *identity = ComponentAs<CModuleIdentityComponent>(component)) {
        // Its state at the last revision is kept before the new REVISION
        // and LAST-UPDATED change it, as an edit keeps it.
        if (identity->GetRevisionNumber() != 0 && number > 1)
          (void)identity->SaveRevision(static_cast<uint16_t>(number - 1));
        auto revision = std::make_unique<CRevisionItem>();
        revision->SetDate(answers.when);
        (void)revision->SetDescription(answers.comment.c_str());
        (void)identity->AddRevisionItem(std::move(revision));
        (void)identity->SetLastUpdated(answers.when);
      }
    (void)component->SetRevisionNumber(number);
  }
  tree.AddRevisionRecord(std::move(record));
  tree.SetRevisionNumbers(static_cast<uint16_t>(number + 1), static_cast<uint16_t>(number + 1));
  UpdateLockOverlays();
  editor_.Document().SetModified();
  tree.SetModifiedAfterRevision(false);
  return number;
}

void RevisionControl::SwitchToRevision(uint16_t a) {
  if (a == GetShownRevision()) return;
  if (compare_ >= a) compare_ = 0;
  // Showing another revision changes nothing of the module: putting hidden
  // components back is no change since the last revision.
  const bool modifiedAfterRevision = Tree().GetModifiedAfterRevision();
  if (a < GetShownRevision())
    HideNewerComponents(a);
  else
    RestoreComponents(a);
  Tree().SetModifiedAfterRevision(modifiedAfterRevision);
  Tree().SetRevisionNumbers(GetNextRevisionNumber(), a);
  UpdateLockOverlays();
}

void RevisionControl::HideNewerComponents(uint16_t a) {
  ComponentTree &tree = Tree();
  ItemId item = tree.GetFirstChild(kNoItem);
  while (item != kNoItem) {
    const CComponentNode *component = tree.GetTreeItemComponent(item);
    const uint16_t stamp = component != nullptr ? component->GetRevisionNumber() : 0;
    if (component == nullptr || !IsRevisedKind(component->GetKind()) || (stamp != 0 && stamp <= a)) {
      item = tree.GetNextTreeItemPreorder(item, false);
      continue;
    }
    int position = -1;
    if (IsTypeKind(component->GetKind())) {
      position = 0;
      for (ItemId s = tree.GetPrevSibling(item); s != kNoItem; s = tree.GetPrevSibling(s))
        if (tree.GetTreeItemComponent(s) != nullptr) ++position;
    }
    const ItemId next = tree.GetNextTreeItemPreorder(item, true);
    std::vector<std::unique_ptr<CComponentNode>> taken = tree.TakeSubtree(item);
    for (size_t i = 0; i < taken.size(); ++i) removed_.push_back({std::move(taken[i]), i == 0 ? position : -1});
    item = next;
  }
}

void RevisionControl::RestoreComponents(uint16_t a) {
  ComponentTree &tree = Tree();
  const uint16_t current = GetNextRevisionNumber();
  std::vector<int> restoredPositions;
  std::map<std::vector<uint32_t>, ItemId> restored;
  for (auto it = removed_.begin(); it != removed_.end();) {
    CComponentNode &component = *it->component;
    const uint16_t stamp = component.GetRevisionNumber();
    if (!((stamp != 0 && stamp <= a) || (stamp == 0 && a == current))) {
      ++it;
      continue;
    }
    const int kind = component.GetKind();
    ItemId parent = kNoItem, after = kInsertLast;
    if (kind == kKindTrap) {
      parent = tree.GetTrapFolder();
      if (parent != kNoItem) after = AfterByArc(tree, parent, component.GetSubId());
    } else if (IsTypeKind(kind)) {
      parent = kind == kKindTextualConvention ? tree.GetTcFolder()
               : kind == kKindInvalidType && tree.GetInvalidTypeFolder() != kNoItem ? tree.GetInvalidTypeFolder()
                                                                                    : tree.GetTaFolder();
      // Entries hidden one after another noted their places with the
      // earlier ones gone already: each restored one at or before a place
      // moves it one further, so that they come back in their order.
      const int position = std::max(it->position, 0);
      const int index = position + static_cast<int>(std::count_if(restoredPositions.begin(), restoredPositions.end(),
                                                                   [position](int p) { return p <= position; }));
      after = index == 0 ? kInsertFirst : kInsertLast;
      int seen = 0;
      for (ItemId child = tree.GetFirstChild(parent); child != kNoItem && index > 0; child = tree.GetNextSibling(child)) {
        if (tree.GetTreeItemComponent(child) == nullptr) continue;
        after = child;
        if (++seen == index) break;
      }
      if (seen == 0 && index > 0) after = kInsertFirst;
      restoredPositions.push_back(position);
    } else {
      const EngineOid &oid = component.GetOid();
      if (oid.Count() == 1) {
        parent = tree.GetRootItem();
      } else if (oid.Count() > 1) {
        // A parent found or put back by this call is known without a
        // search: each insertion would otherwise make the search index the
        // tree again.
        std::vector<uint32_t> up(oid.Arcs(), oid.Arcs() + oid.Count() - 1);
        auto known = restored.find(up);
        if (known != restored.end() && tree.Exists(known->second)) {
          parent = known->second;
        } else {
          parent = editor_.FindItemByOid(up, kNoItem);
          if (parent != kNoItem) restored[std::move(up)] = parent;
        }
      }
      if (parent != kNoItem) after = AfterByArc(tree, parent, component.GetSubId());
    }
    if (parent == kNoItem) {
      ++it;
      continue;
    }
    std::vector<uint32_t> arcs(component.GetOid().Arcs(), component.GetOid().Arcs() + component.GetOid().Count());
    // A hidden type kept its entry in the type list, where the SYNTAX
    // clauses using it still point: it comes back without a second one.
    const bool addType = !IsTypeKind(kind) || tree.FindBaseTypeIndex(component.GetName()) < 0;
    const ItemId item =
        tree.InsertComponent(std::move(it->component), parent, after, addType, false, false).item;
    if (item != kNoItem && !arcs.empty()) restored[std::move(arcs)] = item;
    it = removed_.erase(it);
  }
}

void RevisionControl::RemoveRevision(uint16_t n, bool revert) {
  // Without revert the tree stays in its current state, so what the view of
  // an older revision hides comes back before the revisions go; with it,
  // what revision n did not have is deleted.
  SwitchToRevision(revert ? n : GetNextRevisionNumber());
  if (revert) {
    // The types deleted here kept their entries while they were hidden;
    // the entries go with them, as the Remove command takes them out.
    std::vector<std::string> types;
    for (const Removed &removed : removed_)
      if (removed.component != nullptr && IsTypeKind(removed.component->GetKind()))
        types.push_back(removed.component->GetName());
    removed_.clear();
    TakeBackStatesOf(n);
    ComponentTree &tree = Tree();
    for (const std::string &name : types) {
      const int position = tree.FindBaseTypeIndex(name);
      if (position < 0 || tree.FindItemByName(name.c_str()) != kNoItem) continue;
      tree.RemoveTypeEntry(name);
      editor_.ReplaceTypeReferences(position, -1);
    }
  }
  DropRevisions(n, !revert);
}

namespace {

// Empties the lists of a component that its class's copy appends to.
void EmptyLists(CComponentNode &component) {
  if (auto *object = dynamic_cast<CObjectTypeComponent *>(&component)) object->RemoveAllIndexes();
  if (auto *owner = dynamic_cast<CNameListOwner *>(&component)) owner->RemoveAllObjects();
  if (auto *identity = dynamic_cast<CModuleIdentityComponent *>(&component))
    identity->RemoveAllRevisionItems();
  if (auto *capabilities = dynamic_cast<CAgentCapabilitiesComponent *>(&component))
    capabilities->RemoveAllModules();
  if (auto *compliance = dynamic_cast<CModuleComplianceComponent *>(&component))
    compliance->RemoveAllModules();
}

}  // namespace

void RevisionControl::TakeBackStatesOf(uint16_t n) {
  // Each component changed since revision n holds its state at n in a
  // saved copy (the one filed under n, or under the next revision after it
  // when it changed only later); that state becomes its own again before
  // the copies go with the revisions. Name and OID of a stamped component
  // are locked; should a copy differ in them, the tree's name index follows
  // and the OID (the item's place) stays.
  if (n == 0 || GetShownRevision() != n || ShowsCurrentState()) return;
  ComponentTree &tree = Tree();
  for (ItemId item = tree.GetFirstChild(kNoItem); item != kNoItem;
       item = tree.GetNextTreeItemPreorder(item, false)) {
    CComponentNode *component = tree.GetTreeItemComponent(item);
    const CComponentNode *copy = tree.GetComponentAtRevision(component, false);
    if (copy == nullptr || copy == component) continue;
    const std::string before = component->GetName();
    const std::string name = copy->GetName();
    // A copy appends its lists to the target's: the later lists go first,
    // once the copy is known to succeed, so that they are replaced.
    if (!copy->CopyToNew()) continue;
    EmptyLists(*component);
    CComponentNode::OidState place = component->SaveOidState();
    if (copy->CopyTo(*component) == 0) continue;
    component->RestoreOidState(std::move(place));
    if (name != before) {
      component->SetName(before.c_str());
      tree.RenameItem(item, name.c_str());
    }
    // A type's entry refines its SYNTAX's base type, as the SYNTAX form
    // keeps it: it follows the SYNTAX taken back.
    const CSyntax *syntax = nullptr;
    if (auto *tc = dynamic_cast<CTextualConventionComponent *>(component)) syntax = tc->GetSyntax();
    if (auto *ta = dynamic_cast<CTypeAssignmentComponent *>(component)) syntax = ta->GetSyntax();
    if (syntax != nullptr && syntax->GetBaseType() >= 0)
      if (const int entry = tree.FindBaseTypeIndex(component->GetName()); entry >= 0)
        tree.SetTypeEntryNumber(entry, syntax->GetBaseType());
  }
}

void RevisionControl::DropRevisionsFrom(uint16_t n) {
  DropRevisions(n, true);
}

void RevisionControl::DropRevisions(uint16_t n, bool keepEarlierStates) {
  ComponentTree &tree = Tree();
  for (ItemId item = tree.GetFirstChild(kNoItem); item != kNoItem; item = tree.GetNextTreeItemPreorder(item, false)) {
    // Every component drops its copies filed under n or above, also one
    // stamped earlier (changed after those revisions): a later revision of
    // the same number would show the removed one's state. The stamp goes
    // only where it is n or above.
    CComponentNode *component = tree.GetTreeItemComponent(item);
    if (component == nullptr) continue;
    // The first copy filed under n or above also holds the state at the
    // revisions before n that have no copy of their own: it stays, filed
    // under the last revision that remains, unless the component has just
    // taken that state back.
    const uint16_t stamp = component->GetRevisionNumber();
    if (keepEarlierStates && stamp != 0 && stamp < n &&
        component->GetRevision(static_cast<uint16_t>(n - 1)) == nullptr)
      if (const CComponentNode *later = component->FindRevisionAfter(static_cast<uint16_t>(n - 1)))
        (void)component->FileRevision(static_cast<uint16_t>(n - 1), later->CopyToNew());
    (void)component->DiscardRevisionsFrom(n);
  }
  const uint16_t number = n < 2 ? 0 : n;
  // Without any revision left nothing can be modified after one; cleared
  // while the numbers still allow it, the flag is what a reopened file gives.
  if (number == 0) tree.SetModifiedAfterRevision(false);
  tree.RemoveRevisionRecordsFrom(n);
  tree.SetRevisionNumbers(number, number);
  if (compare_ >= number) compare_ = 0;
  editor_.Document().SetModified();
  UpdateLockOverlays();
}

bool RevisionControl::SetCompareRevision(uint16_t c) {
  if (c != 0 && c >= GetShownRevision()) return false;
  compare_ = c;
  return true;
}

std::optional<uint32_t> RevisionControl::ItemColour(ItemId item) const {
  if (GetNextRevisionNumber() == 0) return std::nullopt;
  const CComponentNode *component = Tree().GetTreeItemComponent(item);
  if (component == nullptr || component->GetKind() <= kKindTaFolder) return std::nullopt;
  const uint16_t stamp = component->GetRevisionNumber();
  const uint16_t shown = GetShownRevision();
  if (compare_ != 0) {
    if (stamp == 0 || stamp > compare_) return kAddedColour;
    for (uint16_t k = compare_; k < shown; ++k)
      if (component->HasRevision(k)) return kChangedColour;
    return std::nullopt;
  }
  const uint16_t since = ShowsCurrentState() ? static_cast<uint16_t>(shown - 1) : shown;
  if (stamp != 0 && component->HasRevision(since)) return kEditedColour;
  return std::nullopt;
}

void RevisionControl::UpdateLockOverlays() {
  ComponentTree &tree = Tree();
  for (ItemId item = tree.GetFirstChild(kNoItem); item != kNoItem; item = tree.GetNextTreeItemPreorder(item, false)) {
    const CComponentNode *component = tree.GetTreeItemComponent(item);
    if (component == nullptr || component->GetKind() <= kKindTaFolder || IsFolderKind(component->GetKind())) continue;
    const bool locked = component->GetRevisionNumber() != 0;
    if ((tree.GetOverlay(item) == kLockOverlay) != locked) tree.SetLockOverlay(item, locked);
  }
}

std::string RevisionControl::Title() const {
  const CComponentNode *root = Tree().GetRootComponent();
  if (root == nullptr) return {};
  const char *module = root->GetModuleName() != nullptr ? root->GetModuleName() : "";
  auto nameOf = [this](uint16_t number, bool *found) -> std::string {
    if (number == GetNextRevisionNumber()) {
      *found = true;
      return "Current";
    }
    for (const CRevisionControlItem *record : Tree().RevisionRecords())
      if (record->GetNumber() == number) {
        *found = true;
        return record->GetName();
      }
    *found = false;
    return {};
  };
  char text[1024];
  if (compare_ != 0) {
    bool shownFound = false, compareFound = false;
    const std::string shownName = nameOf(GetShownRevision(), &shownFound);
    const std::string compareName = nameOf(compare_, &compareFound);
    if (!shownFound || !compareFound) return {};
    std::snprintf(text, sizeof text, " %s : Compare revisions %d (%s) and %d (%s)", module, GetShownRevision(),
                  shownName.c_str(), compare_, compareName.c_str());
    return text;
  }
  if (ShowsCurrentState()) return {};
  bool found = false;
  const std::string name = nameOf(GetShownRevision(), &found);
  std::snprintf(text, sizeof text, " %s : Revision %d (%s)", module, GetShownRevision(), name.c_str());
  return text;
}

std::vector<std::string> RevisionControl::BoxEntries(int *selected) const {
  if (GetNextRevisionNumber() == 0) {
    *selected = 0;
    return {"---"};
  }
  std::vector<std::string> entries;
  for (int n = 1; n <= GetNextRevisionNumber(); ++n) entries.push_back(std::to_string(n));
  *selected = GetShownRevision() - 1;
  return entries;
}

}  // namespace forge
