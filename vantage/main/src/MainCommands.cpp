/*
 * Holds the static tables that describe the main window's commands: the action list, the menu bar,
 * the pop-up menus and the tool bar order, plus the test of which commands are available. Menus
 * are flat lists of entries built by the short helpers C, S, Sub and End, where nesting is
 * expressed by order alone. Entries refer to actions by their cm id, and FindMainAction turns such
 * an id back into its row of the action list. Each table is a function-local static, built on the
 * first call and returned by const reference, so callers share one unchanging copy.
 * CommandAvailable looks at the id alone and uses none of the tables.
 */
#include "main/MainCommands.h"

#include <cstddef>

namespace {

// A command entry. With a null caption the entry carries no text of its own; a caption is given
// where a menu words the command in its own way, as with cmEditFind, which is "&Find..." in the
// Edit menu but has no caption in the tree's pop-up. To pass flags without a caption, nullptr must
// be written out as the second argument.
TMenuEntry C(int id, const char *caption = nullptr, unsigned flags = mfNone) {
  return {meCommand, id, caption, flags};
}
// A separator has id 0 and no caption, so code walking a menu has to test the entry's kind before
// using its id.
TMenuEntry S(unsigned flags = mfNone) {
  return {meSeparator, 0, nullptr, flags};
}
// Opens a submenu: the entries that follow belong to it until the matching End(). The id is 0 for
// a submenu with no command behind it, such as "Bookmarks".
TMenuEntry Sub(const char *caption, int id = 0, unsigned flags = mfNone) {
  return {meSubmenu, id, caption, flags};
}
// Closes the submenu opened by the last open Sub. Each Sub needs its own End; without it the
// entries that follow would fall inside the submenu.
TMenuEntry End() {
  return {meSubmenuEnd};
}

// The Get, Get Next and Get Bulk items with their instance submenus: the same
// in the SNMP menu and in the tree's pop-up menu.
std::vector<TMenuEntry> OperationEntries() {
  // Each operation comes as a plain command (the id ending in 1) followed by a submenu (the id
  // ending in 2) with its instance variants. Get has two variants, while Get Next and Get Bulk
  // also have a NoInstance one, which makes 5 + 6 + 6 = 17 entries. All submenus are closed here,
  // so the block can be put between other entries at any level.
  return {C(cmSnmpGet1),
          Sub("&Get", cmSnmpGet2),
          C(cmSnmpGetSelectInstance),
          C(cmSnmpGetPromptInstance),
          End(),
          C(cmSnmpGetNext1),
          Sub("Get &Next", cmSnmpGetNext2),
          C(cmSnmpGetNextNoInstance),
          C(cmSnmpGetNextSelectInstance),
          C(cmSnmpGetNextPromptInstance),
          End(),
          C(cmSnmpGetBulk1),
          Sub("Get &Bulk", cmSnmpGetBulk2),
          C(cmSnmpGetBulkNoInstance),
          C(cmSnmpGetBulkSelectInstance),
          C(cmSnmpGetBulkPromptInstance),
          End()};
}

// Concatenates the parts in the order given, which lets a shared block sit in the middle of a
// literal list. The SNMP menu, for example, becomes 11 + 17 + 5 = 33 entries. An empty part adds
// nothing. The entries are copied, since the elements of an initializer_list are const.
std::vector<TMenuEntry> Join(std::initializer_list<std::vector<TMenuEntry>> parts) {
  std::vector<TMenuEntry> entries;
  for (const auto &part : parts) entries.insert(entries.end(), part.begin(), part.end());
  return entries;
}

}  // namespace

const std::vector<TMainAction> &MainActions() {
  // One list macro yields both the id and the name of a row: the argument Exit1 becomes cmExit1
  // through ## and "Exit1" through #. The rows keep the order of KX_MAIN_ACTIONS, and
  // FindMainAction depends on that order.
  static const std::vector<TMainAction> actions = {
#define X(name, caption, hint, shortcut, image) {cm##name, #name, caption, hint, shortcut, image},
      KX_MAIN_ACTIONS(X)
#undef X
  };
  return actions;
}

// Finds the row by arithmetic instead of a search, so the ids must run without gaps from cmNone +
// 1 in the order of KX_MAIN_ACTIONS. An id out of step would return another command's row, not
// null. The pointer refers into the static list and stays valid as long as that list does.
const TMainAction *FindMainAction(int id) {
  const auto &actions = MainActions();
  // cmNone + 1 gives index 0, the first row; cmNone itself gives -1 and so null.
  const int index = id - cmNone - 1;
  // The size is cast to int to keep the comparison signed; compared as unsigned, a negative index
  // would turn into a huge value.
  if (index < 0 || index >= static_cast<int>(actions.size())) return nullptr;
  return &actions[static_cast<size_t>(index)];
}

// The menu bar from left to right. A command may appear in several places: cmSnmpActionSet is in
// Tools and again, hidden and disabled, in Window, so an id does not identify a single menu item.
// In the Window menu a Sub directly followed by End declares a submenu that starts empty; these
// are the submenus for the lists of open windows.
const std::vector<TMenuDefinition> &MainMenuDefinitions() {
  static const std::vector<TMenuDefinition> menus = {
      {"&File", {C(cmFileLoad), C(cmFileSave), S(), C(cmFilePrint), S(), S(mfHidden), C(cmExit1)}},
      {"&Edit",
       {C(cmEditCopy), C(cmEditClear), C(cmEditSelectAll), S(), C(cmEditCopyOid), S(), Sub("Bookmarks"),
        C(cmEditBookmarks), C(cmEditBookmarkToggle), C(cmEditBookmarkNext), C(cmEditBookmarkPrev), End(), S(),
        C(cmEditFind, "&Find..."), C(cmEditFindNext), C(cmEditFindPrev)}},
      {"&View",
       {C(cmPropertiesNodeInfo), C(cmPropertiesTreeInfo), C(cmPropertiesPreferences),
        C(cmPropertiesSnmpProtocolPreferences), C(cmPropertiesAgentProfiles), S(mfDisabled),
        C(cmToolBar1Enabled, nullptr, mfCheck), C(cmStatusBar1Enabled, nullptr, mfCheck), S(mfDisabled),
        C(cmZoom1, nullptr, mfCheck)}},
      {"&SNMP", Join({{C(cmActionContact), C(cmActionWalk, "&Walk"), C(cmActionPromptForOid),
                       C(cmActionMultiQuery1), Sub("Multiple Variable Bindings", cmActionMultiQuery2),
                       C(cmActionMultiQueryNoInstance), C(cmActionMultiQuerySelectInstance),
                       C(cmActionMultiQueryPromptInstance), End(), C(cmActionMultipleOperations), S()},
                      OperationEntries(),
                      {C(cmSnmpSet), S(), C(cmSnmpStatistics), S(), C(cmActionAbort)}})},
      {"A&ction",
       {C(cmPolling1, nullptr, mfCheck), C(cmLogInfoForms1, nullptr, mfCheck),
        C(cmPollingTables1, nullptr, mfCheck), S(), C(cmToolsCompiler), C(cmActionRefreshMibModules)}},
      {"&Tools",
       {C(cmToolsInfo1Menu), C(cmToolsInfoTableMenu), C(cmToolsDiscover),
        C(cmSnmpActionSet, "&Set Window..."), C(cmToolsGraph, "Performance &Graph"), C(cmToolsDinvale),
        C(cmActionTableMenu), C(cmToolsDiscoverMibModules), C(cmToolsMonitorMenu),
        C(cmToolsAgentSnapshotExMenu), C(cmToolsAgentSnapshotMenu), C(cmToolsAgentUsmUsers),
        C(cmToolsAgentVacm, nullptr, mfHidden), C(cmToolsDiffieHellmanKeyGen), C(cmActionSimulator)}},
      {"&Window",
       {C(cmSnmpActionSet, "&Set Window", mfHidden | mfDisabled),
        Sub("Set Windows", 0, mfHidden | mfDisabled),
        End(),
        Sub("&Table Windows"),
        End(),
        Sub("&Prompt For OID Windows"),
        End(),
        Sub("M&ulti Binding Windows"),
        End(),
        Sub("Multi Set Windows"),
        End(),
        Sub("Graph Windows"),
        End(),
        Sub("T&race Windows"),
        End(),
        Sub("A&gent Scan Windows"),
        End(),
        Sub("Agent &Snapshot Windows"),
        End(),
        Sub("Age&nt Compare Windows"),
        End(),
        Sub("Agent USM Users Windows"),
        End(),
        Sub("Agent VACM Windows", 0, mfHidden),
        End(),
        S(),
        C(cmSpeedButtonSizeMibView, nullptr, mfHidden | mfDisabled),
        C(cmSpeedButtonSizeQueryWindow, nullptr, mfHidden | mfDisabled),
        S(mfHidden | mfDisabled),
        Sub("&Info Windows"),
        End(),
        C(cmCascade1),
        C(cmCascade2),
        S(),
        C(cmMinimizeAll1),
        C(cmMaximizaAll1),
        C(cmCloseall1),
        S(),
        C(cmActionWindowNext),
        C(cmActionWindowPrev),
        C(cmActionWindows)}},
      {"&Help",
       {C(cmHelpTopics), C(cmHelpUserManual), S(), C(cmMenuTipOfTheDay1), S(), C(cmHelpSupport), S(),
        C(cmHelpCheckForUpdates), S(), C(cmAbout1)}},
  };
  return menus;
}

// The first member here is a menu name, not a visible caption as in the menu bar. The 17 operation
// entries are the same as in the SNMP menu, so a change in OperationEntries shows in both. Info
// and Graph follow the same pattern of a plain command and then a submenu of instance variants.
const TMenuDefinition &TreePopupDefinition() {
  static const TMenuDefinition menu = {
      "PopupMenuMibNode",
      Join({{C(cmActionContact), C(cmActionAbort), C(cmActionWalk, "&Walk"), C(cmActionPromptForOid),
             C(cmActionMultiQuery1), Sub("Multiple Variable Bindings", cmActionMultiQuery2),
             C(cmActionMultiQueryNoInstance), C(cmActionMultiQuerySelectInstance),
             C(cmActionMultiQueryPromptInstance), End(), C(cmActionMultipleOperations), S(), C(cmEditExpand),
             C(cmEditCollapse), S()},
            OperationEntries(),
            {C(cmSnmpSet),
             S(),
             C(cmActionAddTableRow, nullptr, mfHidden),
             C(cmActionTable),
             S(),
             C(cmToolsInfo1, "&Info"),
             Sub("&Info", cmToolsInfo2),
             C(cmToolsInfoNoInstance),
             C(cmToolsInfoSelectInstance),
             C(cmToolsInfoPromptInstance),
             End(),
             S(),
             C(cmToolsGraphPopupMenu1),
             Sub("Graph", cmToolsGraphPopupMenu2),
             C(cmToolsGraphNoInstance, nullptr, mfHidden),
             C(cmToolsGraphSelectInstance),
             C(cmToolsGraphPromptForInstance, nullptr, mfHidden),
             End(),
             S(),
             C(cmEditFind),
             C(cmEditCopyOid),
             S(),
             C(cmEditBookmarkToggle),
             S(),
             C(cmPropertiesNodeInfo, "&Properties...")}})};
  return menu;
}

// The copy, clear, select-all, find and print entries use the same ids as the File and Edit menus,
// so CommandAvailable gives one answer for both places.
const TMenuDefinition &ResultsPopupDefinition() {
  static const TMenuDefinition menu = {
      "CutPastePopupMenu",
      {C(cmEditCopy), C(cmEditClear), S(), C(cmEditSelectAll), C(cmSelectAllAndCopy1), S(),
       C(cmEditFind, "&Find..."), S(), C(cmFilePrint), S(), C(cmRichMenuProperties), C(cmRichMenuLocate)}};
  return menu;
}

// These entries have ids of their own, separate from cmEditCopy, cmEditClear and cmEditSelectAll,
// so their availability is decided separately too.
const TMenuDefinition &PingPopupDefinition() {
  static const TMenuDefinition menu = {
      "PopupMenuPingResults",
      {C(cmEditPingResultsCopy), S(), C(cmEditPingResultsSelectAll), C(cmEditPingResultsSelectAllAndCopy),
       S(), C(cmEditPingResultsClear)}};
  return menu;
}

const TMenuDefinition &LoadedModulesPopupDefinition() {
  static const TMenuDefinition menu = {"PopupMenuUnloadMIB",
                                       {C(cmSpeedButtonUnloadModule), S(), C(cmAddToGroup1),
                                        C(cmSaveMibsToSession), S(), C(cmProperties2Menu)}};
  return menu;
}

// cmToolsCompiler is shared with the Action menu and the tool bar; the other commands of this menu
// appear in no other table here.
const TMenuDefinition &RegisteredModulesPopupDefinition() {
  static const TMenuDefinition menu = {
      "PopupMenuLoadMIB",
      {C(cmSpeedButtonLoadModule), S(), C(cmToolsCompiler), S(), C(cmRenameMIBGroup1), C(cmDeleteMIBGroup1),
       S(), C(cmRegisteredMIBModuleProperties1)}};
  return menu;
}

// The buttons in display order. One entry is a plain 0 instead of a cm id, so code walking the
// list must deal with it before treating an entry as a command.
const std::vector<int> &ToolBarButtons() {
  static const std::vector<int> buttons = {cmActionContact,
                                           cmActionWalk,
                                           cmActionAbort,
                                           cmSnmpActionSet,
                                           cmActionMultiQueryToolbar,
                                           cmActionMultipleOperations,
                                           cmToolsDiscover,
                                           cmToolsInfoStandard,
                                           cmActionTableMenu,
                                           cmToolsGraph,
                                           cmToolsDiscoverMibModules,
                                           cmToolsAgentSnapshotEx,
                                           cmToolsAgentSnapshot,
                                           cmActionSimulator,
                                           cmActionMonitor,
                                           cmToolsDinvale,
                                           cmPropertiesNodeInfo,
                                           cmPropertiesPreferences,
                                           cmToolsCompiler,
                                           0,
                                           cmHelpTopics};
  return buttons;
}

// A fixed list of ids; no program state is consulted. Related ids are judged one by one:
// cmSnmpGet1 and the submenu id cmSnmpGet2 are both listed, while cmSnmpGetSelectInstance inside
// that submenu is not and gives false.
bool CommandAvailable(int id) {
  switch (id) {
    case cmFileSave:
    case cmFileLoad:
    case cmActionWindowNext:
    case cmActionWindowPrev:
    case cmActionWindows:
    case cmMinimizeAll1:
    case cmMaximizaAll1:
    case cmCloseall1:
    case cmEditCopyOid:
    case cmPolling1:
    case cmLogInfoForms1:
    case cmPollingTables1:
    case cmExit1:
    case cmEditCopy:
    case cmEditClear:
    case cmEditSelectAll:
    case cmSelectAllAndCopy1:
    case cmEditZoom:
    case cmZoom1:
    case cmToolBar1Enabled:
    case cmStatusBar1Enabled:
    case cmActionContact:
    case cmActionWalk:
    case cmActionAbort:
    case cmSnmpGet1:
    case cmSnmpGetNext1:
    case cmSnmpGetNextNoInstance:
    case cmSnmpGetBulk1:
    case cmSnmpGetBulkNoInstance:
    case cmSnmpGet2:
    case cmSnmpGetNext2:
    case cmSnmpGetBulk2:
    case cmSpeedButtonSizeMibView:
    case cmSpeedButtonSizeQueryWindow:
    case cmActionWindowToggle:
    case cmRichMenuProperties:
    case cmRichMenuLocate:
    case cmAbout1:
    case cmMenuTipOfTheDay1:
    case cmHelpSupport:
    case cmHelpCheckForUpdates:
    case cmPropertiesAgentProfiles:
    case cmPropertiesSnmpProtocolPreferences:
    case cmActionMonitor:
    case cmToolsMonitorMenu:
    case cmActionSimulator:
    case cmEditPingResultsClear:
    case cmPropertiesNodeInfo:
    case cmProperties2Menu:
    case cmEditBookmarks:
    case cmEditBookmarkToggle:
    case cmEditBookmarkNext:
    case cmEditBookmarkPrev:
    case cmPropertiesTreeInfo:
    case cmEditExpand:
    case cmEditCollapse:
    case cmActionRefreshMibModules:
      return true;
    // An action newly added to KX_MAIN_ACTIONS lands here and counts as unavailable until its id
    // gets a case above.
    default:
      return false;
  }
}
