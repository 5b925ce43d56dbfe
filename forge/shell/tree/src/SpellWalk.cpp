// The spelling check of every free text of a document.
#include "forgetree/SpellWalk.h"

#include "forgemodel/AgentCapabilitiesComponent.h"
#include "forgemodel/ComponentFactory.h"
#include "forgemodel/GroupComponents.h"
#include "forgemodel/ModuleIdentityComponent.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/TypeComponents.h"

namespace forge {
namespace {

constexpr int16_t kEndOfText = 64;
constexpr uint16_t kCancelled = 65519;

// Folds an empty string into null, so callers need one test to learn that a field has nothing to
// check.
const char *NonEmpty(const char *text) { return text != nullptr && *text != '\0' ? text : nullptr; }

const char *DescriptionOf(const CComponentNode &c) {
  if (const auto *ot = ComponentAs<CObjectTypeComponent>(&c)) return ot->GetDescription();
  if (const auto *trap = ComponentAs<CTrapComponent>(&c)) return trap->GetDescription();
  if (const auto *mi = ComponentAs<CModuleIdentityComponent>(&c)) return mi->GetDescription();
  if (const auto *described = ComponentAs<CDescribedComponent>(&c)) return described->GetDescription();
  return nullptr;
}

const char *ReferenceOf(const CComponentNode &c) {
  if (const auto *ot = ComponentAs<CObjectTypeComponent>(&c)) return ot->GetReference();
  if (const auto *trap = ComponentAs<CTrapComponent>(&c)) return trap->GetReference();
  if (const auto *described = ComponentAs<CDescribedComponent>(&c)) return described->GetReference();
  return nullptr;
}

}  // namespace

const char *SpellTextOf(const CComponentNode &component, int cursor) {
  switch (cursor) {
    case kSpellCommentAbove:
      return NonEmpty(component.GetCommentAbove());
    case kSpellCommentBelow:
      return NonEmpty(component.GetCommentBelow());
    case kSpellDescription:
      return NonEmpty(DescriptionOf(component));
    case kSpellReference:
      return NonEmpty(ReferenceOf(component));
    case kSpellContactInfo:
      if (const auto *mi = ComponentAs<CModuleIdentityComponent>(&component)) return NonEmpty(mi->GetContactInfo());
      return nullptr;
    case kSpellProductRelease:
      if (const auto *ac = ComponentAs<CAgentCapabilitiesComponent>(&component))
        return NonEmpty(ac->GetProductRelease());
      return nullptr;
    default:
      return nullptr;
  }
}

const char *GetNextSpellText(const CComponentNode *component, int *cursor) {
  if (component == nullptr) {
    *cursor = -1;
    return nullptr;
  }
  // The cursor is stepped before it is used, so a value passed in names the field already handed
  // out: -1 starts at position 0, and after a hit at 2 the search goes on at 3. Once the fields
  // run out it is back at -1 for another component.
  for (++*cursor; *cursor <= kSpellLast; ++*cursor)
    if (const char *text = SpellTextOf(*component, *cursor)) return text;
  *cursor = -1;
  return nullptr;
}

void SpellWalk::Start() {
  current_ = kNoItem;
  cursor_ = -1;
  pending_ = false;
  CheckNext();
}

void SpellWalk::CheckNext() {
  const int16_t context = host_.SpellContext();
  if (context < 0) return;
  // Resumes at the item of the last hit while it still exists, otherwise at the root. The cursor
  // counts fields of one item, so it is reset when the item changes.
  ItemId item = current_ != kNoItem && tree_.Exists(current_) ? current_ : tree_.GetRootItem();
  if (item == kNoItem) return;
  if (item != current_) cursor_ = -1;
  while (item != kNoItem) {
    const CComponentNode *component = tree_.GetTreeItemComponent(item);
    while (const char *text = GetNextSpellText(component, &cursor_)) {
      if (host_.CheckText(context, text) == kEndOfText) continue;
      // Item and pending mark are stored before SelectItem, because OnSelectionSettled reads them.
      // It runs at once when SelectItem returns true; otherwise the walk waits for a later call to
      // it.
      current_ = item;
      pending_ = true;
      if (host_.SelectItem(item)) OnSelectionSettled();
      return;
    }
    cursor_ = -1;
    item = tree_.GetNextTreeItemPreorder(item, false);
  }
  // The end of the tree: the check is complete.
  current_ = kNoItem;
  pending_ = false;
}

void SpellWalk::OnSelectionSettled() {
  if (!pending_) return;
  if (!host_.ShowTextTab(cursor_)) return;  // the walk stays pending
  pending_ = false;
  // The cast lets a negative result match the unsigned constant: -17 as a 16-bit value is 65519.
  // Cancelling keeps item and cursor, so a later CheckNext goes on behind this field.
  if (static_cast<uint16_t>(host_.CorrectShownText()) == kCancelled) return;
  CheckNext();
}

void SpellWalk::Forget(ItemId item) {
  // Dropping the pending mark as well keeps a selection that settles later from correcting a text
  // of the forgotten item.
  if (item != current_) return;
  current_ = kNoItem;
  cursor_ = -1;
  pending_ = false;
}

}  // namespace forge
