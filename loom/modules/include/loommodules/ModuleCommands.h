// Command numbers of the module bar's lists and their menus.
#pragma once

namespace loom {

enum ModuleCommand : int {
  ID_MODULE_PROPERTIES = 32786,
  ID_NEW_MIB_GROUP = 32788,
  // One per open MIB tree window in "&Add Module": 129 numbers.
  ID_ADD_TO_MIB_FIRST = 32789,
  ID_ADD_TO_MIB_LAST = 32917,
  ID_MODULE_DELETE = 32918,
  ID_MODULE_REFRESH = 32925,
  ID_MODULE_COMPILE = 32934,
  ID_MODULE_COMPILE_ALL = 32935,
  ID_SELECT_COMPILED = 32956,
  ID_INVERT_SELECTION = 32959,
  ID_MODULE_SCAN = 32972,
  ID_MODULE_EDIT = 32991,
  ID_MODULE_NEW = 33010,
  ID_UNSELECT_NOT_COMPILED = 33042,
  ID_MODULE_BATCH_COMPILE = 34014,
  ID_MODULE_SELECT_ALL = 0xE12A,

  ID_GROUP_NEW_MIB_WINDOW = 33034,
  ID_GROUP_REFRESH = 33036,
  ID_GROUP_REMOVE = 33038,
  ID_GROUP_REMOVE_MODULE = 33039,
  ID_GROUP_RENAME = 33040,
  // One per open MIB tree window in the group's "&Add Group": 129 numbers.
  ID_ADD_GROUP_TO_MIB_FIRST = 33060,
  ID_ADD_GROUP_TO_MIB_LAST = 33188,
};

// The most MIB tree windows a menu offers: the numbers above.
inline constexpr int kMostMenuWindows = ID_ADD_TO_MIB_LAST - ID_ADD_TO_MIB_FIRST + 1;

// Drag kinds: registered modules by row, a group by its tree item.
inline constexpr int kDragModules = 1;
inline constexpr int kDragGroup = 2;

}  // namespace loom
