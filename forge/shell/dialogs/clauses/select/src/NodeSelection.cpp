// Candidates and order of the node selection dialog.
#include "forgeselect/NodeSelection.h"

#include <algorithm>
#include <cctype>

#include "forgemodel/ObjectTypeComponent.h"
#include "platform/ascii_case.h"

namespace forge::select {
namespace {

const ModeTexts kModes[] = {
    {"Index Selection", "Available indexes:", "Selected indexes:", "Index", "Index name", "Index syntax", true},
    {"Augments Selection", "Available nodes for augmenting:", "Selected nodes:", "Augment", "Augment name",
     nullptr, false},
    {"Variable Selection", "Available variables:", "Selected variables:", "Variable", "Variable name",
     "Variable syntax", true},
    {"Enterprise Selection", "Available enterprises:", "Selected enterprises:", "Enterprise", "Enterprise name",
     nullptr, false},
    {"Object Selection", "Available objects:", "Selected objects:", "Object", "Object name", "Object syntax", true},
    {"Notifications Selection", "Available notifications:", "Selected notifications:", "Notification",
     "Notification name", nullptr, true},
    {"Group Selection", "Available groups:", "Selected groups:", "Group", "Group name", nullptr, true},
    {"Creation Requires Selection", "Available objects:", "Selected objects:", "Object", "Object name",
     "Object syntax", true},
};

int ImageOfKind(int kind) {
  switch (kind) {
    case kKindColumn: return kImageColumn;
    case kKindScalar: return kImageScalar;
    case kKindRow: return kImageRow;
    case kKindNotificationType: return kImageNotification;
    case kKindObjectGroup: return kImageObjectGroup;
    case kKindNotificationGroup: return kImageNotificationGroup;
    default: return kImageOidNode;
  }
}

bool SameIgnoringCase(const std::string &a, const std::string &b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return kx::AsciiToLower(static_cast<unsigned char>(x)) ==
                  kx::AsciiToLower(static_cast<unsigned char>(y));
         });
}

}  // namespace

const ModeTexts &TextsOfMode(int mode) {
  return kModes[mode >= 1 && mode <= 8 ? mode - 1 : 0];
}

bool IsCandidate(const CComponentNode &component, int mode, bool impliedShown) {
  const int kind = component.GetKind();
  switch (mode) {
    case kModeIndex: return kind == kKindColumn || (kind == kKindScalar && !impliedShown);
    case kModeAugments: return kind == kKindRow;
    case kModeVariables:
    case kModeObjects: return kind == kKindScalar || kind == kKindColumn;
    case kModeEnterprise: return kind == kKindOidNode;
    case kModeNotifications: return kind == kKindNotificationType && !component.IsImported();
    case kModeGroups: return kind == kKindObjectGroup || kind == kKindNotificationGroup;
    case kModeCreationRequires: return kind == kKindColumn;
    default: return false;
  }
}

SelectionLists FillSelection(const ComponentTree &tree, int mode, bool impliedShown, ItemId editedItem,
                             const std::vector<std::string> &preselected) {
  SelectionLists lists;
  const bool twoColumns = TextsOfMode(mode).secondColumn != nullptr;
  for (ItemId item = tree.GetFirstChild(kNoItem); item != kNoItem; item = tree.GetNextTreeItemPreorder(item, false)) {
    const CComponentNode *component = tree.GetTreeItemComponent(item);
    if (component == nullptr || !IsCandidate(*component, mode, impliedShown)) continue;
    if (mode == kModeAugments && item == editedItem) continue;
    SelectionRow row{component->GetName(), ImageOfKind(component->GetKind()), {}, 0};
    if (twoColumns)
      if (const auto *object = dynamic_cast<const CObjectTypeComponent *>(component);
          object != nullptr && object->GetSyntax() != nullptr)
        row.syntax = object->GetSyntax()->TypeName();
    const bool chosen = std::find(preselected.begin(), preselected.end(), row.name) != preselected.end();
    (chosen ? lists.selected : lists.available).push_back(std::move(row));
  }
  // The preselected order: each name is brought to its position, a name
  // without a row gets one marked as not in this tree.
  std::vector<SelectionRow> &selected = lists.selected;
  for (size_t i = 0; i < preselected.size(); ++i) {
    auto found = std::find_if(selected.begin(), selected.end(),
                              [&](const SelectionRow &row) { return SameIgnoringCase(row.name, preselected[i]); });
    const size_t at = std::min(i, selected.size());
    if (found == selected.end()) {
      SelectionRow row{preselected[i], mode == kModeEnterprise ? kImageOidNode : kImageScalar, {}, kOverlayNotInTree};
      selected.insert(selected.begin() + static_cast<long>(at), std::move(row));
      continue;
    }
    const size_t from = static_cast<size_t>(found - selected.begin());
    if (from == at) continue;
    SelectionRow row = std::move(*found);
    selected.erase(found);
    selected.insert(selected.begin() + static_cast<long>(std::min(at, selected.size())), std::move(row));
  }
  return lists;
}

}  // namespace forge::select
