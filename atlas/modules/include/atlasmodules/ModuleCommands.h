// Command numbers of Atlas's module bar (the registered-module list and the
// group view) and of its MIB source views, and the kinds of its drag data.
#pragma once

namespace atlas {

enum ModuleListCommandId : int {
  ID_MODULES_DEPENDENCY = 32771,
  ID_MODULES_COMPARE = 32772,
  ID_MODULES_VIEW_SOURCE = 32790,
  ID_MODULES_PROPERTIES = 32795,
  ID_MODULES_SELECT_COMPILED = 32796,
  ID_MODULES_INVERT_SELECTION = 32797,
  ID_MODULES_SELECT_ALL = 32798,
  ID_MODULES_NEW_GROUP = 32800,
  ID_MODULES_REFRESH = 32815,
  // One per open MIB group window in "Add to MIB &Group".
  ID_MODULES_ADD_TO_GROUP_FIRST = 33500,
  ID_MODULES_ADD_TO_GROUP_LAST = 33549,
  ID_EDIT_SELECT_ALL_ITEMS = 0xE12A,  // 57642

  ID_EXPORT_HTML = 32831,
  ID_EXPORT_DHTML = 32896,
  ID_EXPORT_HTML_REPORT = 32901,
  ID_EXPORT_XML = 32804,
  ID_EXPORT_XSD = 32931,
  ID_EXPORT_PDF = 32850,
  ID_EXPORT_TXT = 32851,
  ID_EXPORT_MOSY = 32837,
  ID_EXPORT_YANG = 32986,
  ID_EXPORT_CUSTOM_REPORT = 32935,
  ID_EXPORT_MIB_TREE = 33002,

  ID_QUERY_ALL = 32882,
  ID_QUERY_SELECTED = 32878,
  ID_REPORT_ALL = 32846,
  ID_REPORT_SELECTED = 32881,
};

enum GroupViewCommand : int {
  ID_GROUPS_REFRESH = 32860,
  ID_GROUPS_REMOVE = 32861,
  ID_GROUPS_RENAME = 32862,
  ID_GROUPS_NEW_WINDOW = 32863,
  ID_GROUPS_REMOVE_MODULE = 32864,
  // One per open MIB group window in the group menu's "Add Group".
  ID_GROUPS_ADD_TO_WINDOW_FIRST = 39500,
  ID_GROUPS_ADD_TO_WINDOW_LAST = 39550,
};

enum SourceViewCommand : int {
  ID_SOURCE_FIND_NEXT = 32780,
  ID_SOURCE_GOTO = 32781,
  ID_SOURCE_EDIT_WITH_ANVIL = 32914,
  ID_SOURCE_READ_ONLY = 32921,
  ID_SOURCE_SAVE = 0xE103,       // 57603
  ID_SOURCE_CUT = 0xE123,        // 57635
  ID_SOURCE_COPY = 0xE122,       // 57634
  ID_SOURCE_PASTE = 0xE125,      // 57637
  ID_SOURCE_SELECT_ALL = 0xE12A,  // 57642
  ID_SOURCE_FIND = 0xE124,       // 57636
  ID_SOURCE_REPLACE = 0xE129,    // 57641
  ID_SOURCE_TOGGLE_BOOKMARK = 32782,
};

// The export commands of the "&Export" popup, in menu order.
inline constexpr int kExportCommands[] = {ID_EXPORT_HTML, ID_EXPORT_DHTML, ID_EXPORT_HTML_REPORT, ID_EXPORT_XML,
                                          ID_EXPORT_XSD,  ID_EXPORT_PDF,   ID_EXPORT_TXT,         ID_EXPORT_MOSY,
                                          ID_EXPORT_YANG, ID_EXPORT_CUSTOM_REPORT, ID_EXPORT_MIB_TREE};

// The most open group windows a menu offers.
inline constexpr int kMostGroupWindows = 50;

// Drag kinds: module rows by name, a group of the group view.
inline constexpr int kDragModules = 1;
inline constexpr int kDragGroup = 2;

}  // namespace atlas
