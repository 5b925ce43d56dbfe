// The rules of the node selection dialog without its window: the texts of
// the eight modes, the candidates a mode takes from the component tree, and
// how the preselected names are split between the two lists and ordered.
#pragma once

#include <string>
#include <vector>

#include "forgemodel/ComponentTree.h"

namespace forge::select {

enum NodeSelectionMode : int {
  kModeIndex = 1,
  kModeAugments = 2,
  kModeVariables = 3,
  kModeEnterprise = 4,
  kModeObjects = 5,
  kModeNotifications = 6,
  kModeGroups = 7,
  kModeCreationRequires = 8,
};

// Image numbers of the rows (component strip) and the overlay of a name
// that is no node of the tree.
inline constexpr int kImageColumn = 20;
inline constexpr int kImageScalar = 4;
inline constexpr int kImageRow = 6;
inline constexpr int kImageOidNode = 0;
inline constexpr int kImageNotification = 29;
inline constexpr int kImageObjectGroup = 31;
inline constexpr int kImageNotificationGroup = 32;
inline constexpr int kOverlayNotInTree = 2;

struct ModeTexts {
  const char *caption;
  const char *availableLabel;
  const char *selectedLabel;
  const char *groupBox;
  const char *firstColumn;
  const char *secondColumn;  // null in the one-column modes
  bool several;              // several names may be chosen
};

// The texts of a mode; mode 1 for a number outside 1 to 8.
const ModeTexts &TextsOfMode(int mode);

struct SelectionRow {
  std::string name;
  int image = 0;
  std::string syntax;  // the second column (empty in one-column modes)
  int overlay = 0;
  bool operator==(const SelectionRow &) const = default;
};

struct SelectionLists {
  std::vector<SelectionRow> available;
  std::vector<SelectionRow> selected;
};

// Whether a component is a candidate of the mode. impliedShown drops the
// scalars from mode 1 (an SMIv2 INDEX takes columns only).
bool IsCandidate(const CComponentNode &component, int mode, bool impliedShown);

// Fills both lists: the tree in pre-order, candidates whose name is one of
// the preselected names (exact) go to the selected list, the others to the
// available list; then the selected list is put into the preselected
// order, names that no row bears are inserted with the overlay at their
// place. editedItem is left out in mode 2 (a row cannot augment itself).
SelectionLists FillSelection(const ComponentTree &tree, int mode, bool impliedShown, ItemId editedItem,
                             const std::vector<std::string> &preselected);

}  // namespace forge::select
