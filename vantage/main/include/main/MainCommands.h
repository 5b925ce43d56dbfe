// The main window's commands: one action per command with its caption,
// hint, shortcut and picture, shared by the main menu, the tool bar and the
// pop-up menus; and the layout of every menu and of the tool bar.
#pragma once

#include <vector>

// X(name, caption, hint, shortcut, picture)
#define KX_MAIN_ACTIONS(X)                                                                               \
  X(FileLoad, "Load Agent Snapshot...", "Load Agent Snapshot", "", 16)                                   \
  X(FileSave, "&Save Agent Snapshot...", "Save", "", 17)                                                 \
  X(FilePrint, "&Print...", "Print Query Results", "", 18)                                               \
  X(Exit1, "E&xit", "", "Alt+X", -1)                                                                     \
  X(EditCopy, "&Copy Query Results", "Copy", "Ctrl+C", 23)                                               \
  X(EditClear, "C&lear Query Results", "Clear Query Results", "", 31)                                    \
  X(EditSelectAll, "&Select All", "Select All", "", 32)                                                  \
  X(SelectAllAndCopy1, "Select &All And Copy", "", "", -1)                                               \
  X(EditCopyOid, "Copy OID", "", "", -1)                                                                 \
  X(EditBookmarks, "&Bookmarks...", "Edit Bookmarks", "F12", 27)                                         \
  X(EditBookmarkToggle, "Toggle Bookmark", "Toggle Bookmark", "F9", 28)                                  \
  X(EditBookmarkNext, "Next Bookmark", "", "F10", 29)                                                    \
  X(EditBookmarkPrev, "Previous Bookmark", "", "F8", 30)                                                 \
  X(EditFind, "&Find", "Find", "Ctrl+F", 24)                                                             \
  X(EditFindNext, "Find Next", "Find Next", "F3", 25)                                                    \
  X(EditFindPrev, "Find Prev", "Find Previous", "Ctrl+F3", 26)                                           \
  X(EditExpand, "E&xpand", "Expand", "", -1)                                                             \
  X(EditCollapse, "Co&llapse", "Collapse", "", -1)                                                       \
  X(EditZoom, "&Zoom", "", "", -1)                                                                       \
  X(PropertiesNodeInfo, "MIB &Node Properties...", "MIB Node Properties", "Ctrl+D", 9)                   \
  X(PropertiesTreeInfo, "MIB &Tree Properties...", "MIB Tree Properties", "", -1)                        \
  X(PropertiesPreferences, "&Vantage Preferences...", "Vantage Preferences", "Ctrl+R", 10)               \
  X(PropertiesSnmpProtocolPreferences, "SNMP &Protocol Preferences...", "SNMP Protocol Preferences",     \
    "Ctrl+M", 34)                                                                                        \
  X(PropertiesAgentProfiles, "SNMP &Agent Profiles...", "Agent Profiles", "Ctrl+Q", 63)                  \
  X(ToolBar1Enabled, "&Toolbar", "", "", -1)                                                             \
  X(StatusBar1Enabled, "&Status Line", "", "", -1)                                                       \
  X(Zoom1, "&Zoom Query Tab", "", "", -1)                                                                \
  X(ActionContact, "&Contact", "Contact Remote SNMP Agent", "Ctrl+A", 1)                                 \
  X(ActionWalk, "Query", "Walk Remote SNMP Agent", "Ctrl+W", 3)                                          \
  X(ActionPromptForOid, "Pr&ompt For OID...", "", "Ctrl+O", -1)                                          \
  X(ActionMultiQuery1, "Multiple Variable Bindings...", "", "", 4)                                       \
  X(ActionMultiQuery2, "Multiple Variable Bindings", "", "", 4)                                          \
  X(ActionMultiQueryNoInstance, "&No Instance", "", "", -1)                                              \
  X(ActionMultiQuerySelectInstance, "&Select Instance", "", "", -1)                                      \
  X(ActionMultiQueryPromptInstance, "&Prompt For Instance...", "", "", -1)                               \
  X(ActionMultiQueryToolbar, "Multiple Variable Bindings...", "Multiple Variable Bindings", "", 4)       \
  X(ActionMultipleOperations, "Multiple Operations...", "Multiple Operations", "", 5)                    \
  X(SnmpGet1, "&Get", "Get Value in Remote SNMP Agent", "Ctrl+G", 39)                                    \
  X(SnmpGet2, "&Get", "Get Value in Remote SNMP Agent", "", 39)                                          \
  X(SnmpGetSelectInstance, "&Select Instance", "", "", -1)                                               \
  X(SnmpGetPromptInstance, "&Prompt For Instance...", "", "", -1)                                        \
  X(SnmpGetNext1, "Get &Next", "Get Next Value in Remote SNMP Agent", "Ctrl+N", 40)                      \
  X(SnmpGetNext2, "Get &Next", "Get Next Value in Remote SNMP Agent", "", 40)                            \
  X(SnmpGetNextNoInstance, "&No Instance", "", "", -1)                                                   \
  X(SnmpGetNextSelectInstance, "&Select Instance", "", "", -1)                                           \
  X(SnmpGetNextPromptInstance, "&Prompt For Instance...", "", "", -1)                                    \
  X(SnmpGetBulk1, "Get &Bulk", "", "Ctrl+B", 41)                                                         \
  X(SnmpGetBulk2, "Get &Bulk", "", "", 41)                                                               \
  X(SnmpGetBulkNoInstance, "&No Instance", "", "", -1)                                                   \
  X(SnmpGetBulkSelectInstance, "&Select Instance", "", "", -1)                                           \
  X(SnmpGetBulkPromptInstance, "&Prompt For Instance...", "", "", -1)                                    \
  X(SnmpSet, "&Set...", "Set Value in Remote SNMP Agent", "Ctrl+S", 42)                                  \
  X(SnmpStatistics, "Statistics...", "", "", 7)                                                          \
  X(ActionAbort, "&Abort", "Abort", "Esc", 2)                                                            \
  X(Polling1, "&Poll Info Windows", "", "Ctrl+P", -1)                                                    \
  X(LogInfoForms1, "&Log Info Windows", "", "Ctrl+L", -1)                                                \
  X(PollingTables1, "Poll &Table Windows", "", "Ctrl+T", -1)                                             \
  X(ToolsCompiler, "&Run Anvil", "Run Korinex Anvil", "", 21)                                            \
  X(ActionRefreshMibModules, "Refresh &MIB Module Lists", "", "", 11)                                    \
  X(ToolsInfo1Menu, "I&nfo Window", "Remote SNMP Agent Info", "", 8)                                     \
  X(ToolsInfoTableMenu, "Inde&x Table Discovery", "", "", -1)                                            \
  X(ToolsDiscover, "&Discover Agents", "Discover Remote SNMP Agents", "", 6)                             \
  X(SnmpActionSet, "&Set...", "Set Value in Remote SNMP Agent", "", 42)                                  \
  X(ToolsGraph, "Graph", "Graph", "", 13)                                                                \
  X(ToolsDinvale, "&Dinvale Console", "SNMP Dinvale Console", "", 20)                                    \
  X(ActionTableMenu, "T&able View", "Table View", "", 12)                                                \
  X(ToolsDiscoverMibModules, "S&can Agent For MIBs", "Scan Agent For MIBs", "", 38)                      \
  X(ToolsMonitorMenu, "G&eneric SNMP Trace", "", "", 19)                                                 \
  X(ToolsAgentSnapshotExMenu, "Agent Snapshot", "", "", 14)                                              \
  X(ToolsAgentSnapshotMenu, "Compare Agent Snapshots", "Compare Agent Snapshots", "", 15)                \
  X(ToolsAgentUsmUsers, "Manage Agent SNMPv3 USM Users", "SNMPv3 Users", "", 49)                         \
  X(ToolsAgentVacm, "Manage View-based ACM", "", "", 50)                                                 \
  X(ToolsDiffieHellmanKeyGen, "Diffie-Hellman Key Generator...", "Diffie-Hellman Key Generator", "", 33) \
  X(ActionSimulator, "Mimic", "Mimic", "", 48)                                                           \
  X(ToolsInfoStandard, "&New Info Window", "Remote SNMP Agent Info", "", 8)                              \
  X(ToolsAgentSnapshotEx, "Agent Snapshot", "Agent Snapshot", "", 14)                                    \
  X(ToolsAgentSnapshot, "Compare Agent Snapshots", "Agent Compare", "", 15)                              \
  X(ActionMonitor, "G&eneric SNMP Trace", "Generic SNMP Trace ", "", 19)                                 \
  X(SpeedButtonSizeMibView, "MI&B Tree Size", "Size MIB Tree Window", "", -1)                            \
  X(SpeedButtonSizeQueryWindow, "&Query Results Size", "Size Query Results Window", "", -1)              \
  X(Cascade1, "&Arrange 1 .. Max", "", "Ctrl+1", -1)                                                     \
  X(Cascade2, "Arrange &Max .. 1", "", "Ctrl+2", -1)                                                     \
  X(MinimizeAll1, "Minimi&ze All", "", "Ctrl+Z", -1)                                                     \
  X(MaximizaAll1, "R&estore All", "", "Ctrl+E", -1)                                                      \
  X(Closeall1, "Close Al&l Windows", "", "Ctrl+Shift+Z", -1)                                             \
  X(ActionWindowNext, "Next Window", "", "F2", -1)                                                       \
  X(ActionWindowPrev, "Previous window", "Previous window", "Shift+F2", -1)                              \
  X(ActionWindows, "Windows...", "Windows", "Ctrl+F2", -1)                                               \
  X(ActionWindowToggle, "Toggle", "", "Ctrl+Shift+F2", -1)                                               \
  X(HelpTopics, "&Help Topics", "Help Topics", "F1", 22)                                                 \
  X(HelpUserManual, "&User Manual", "", "", -1)                                                          \
  X(MenuTipOfTheDay1, "&Tip of the Day...", "", "", -1)                                                  \
  X(HelpSupport, "Support...", "", "", -1)                                                               \
  X(HelpCheckForUpdates, "&Check for Updates", "", "", -1)                                               \
  X(About1, "&About...", "", "", -1)                                                                     \
  X(ActionAddTableRow, "Add Row", "", "", -1)                                                            \
  X(ActionTable, "&Table View", "Table", "", 12)                                                         \
  X(ToolsInfo1, "&New Info Window", "Remote SNMP Agent Info", "", 8)                                     \
  X(ToolsInfo2, "&Info", "Remote SNMP Agent Info", "", 8)                                                \
  X(ToolsInfoNoInstance, "&No Instance", "", "", -1)                                                     \
  X(ToolsInfoSelectInstance, "&Select Instance", "", "", -1)                                             \
  X(ToolsInfoPromptInstance, "&Prompt For Instance...", "", "", -1)                                      \
  X(ToolsInfoTable, "Info Ta&ble", "", "", -1)                                                           \
  X(ToolsGraphPopupMenu1, "Graph", "", "", 13)                                                           \
  X(ToolsGraphPopupMenu2, "Graph", "", "", 13)                                                           \
  X(ToolsGraphNoInstance, "&No Instance", "", "", -1)                                                    \
  X(ToolsGraphSelectInstance, "&Select Instance", "", "", -1)                                            \
  X(ToolsGraphPromptForInstance, "&Prompt For Instance...", "", "", -1)                                  \
  X(RichMenuProperties, "&Properties", "", "", 9)                                                        \
  X(RichMenuLocate, "&Locate", "", "", -1)                                                               \
  X(SpeedButtonUnloadModule, "&Unload MIB Module", "", "", 36)                                           \
  X(AddToGroup1, "&Save MIB Group...", "", "", -1)                                                       \
  X(SaveMibsToSession, "S&ave MIBs to current Agent profile...", "", "", -1)                             \
  X(Properties2Menu, "&Properties", "", "", 9)                                                           \
  X(SpeedButtonLoadModule, "&Load", "", "", 37)                                                          \
  X(RenameMIBGroup1, "Re&name MIB Group", "", "", -1)                                                    \
  X(DeleteMIBGroup1, "&Delete MIB Group", "", "", -1)                                                    \
  X(RegisteredMIBModuleProperties1, "&Properties", "", "", 9)                                            \
  X(EditPingResultsCopy, "&Copy Ping Results", "", "", 23)                                               \
  X(EditPingResultsSelectAll, "Select &All", "", "", 32)                                                 \
  X(EditPingResultsSelectAllAndCopy, "Select &All And Copy", "", "", -1)                                 \
  X(EditPingResultsClear, "C&lear Ping Results", "", "", 31)

// The ids are generated from the rows of KX_MAIN_ACTIONS, so a command gets its id by being given
// a row there and is never numbered by hand. The enum is unscoped over int, so an enumerator
// converts silently to the plain int used for ids in TMainAction, TMenuEntry and ToolBarButtons.
// The way back from int to TMainCommand needs a cast.
enum TMainCommand : int {
  // The base for counting: it has no row of its own, and the first row gets 1001. FileLoad is
  // 1001, FileSave 1002, FilePrint 1003, Exit1 1004 and EditCopy 1005. No command can therefore
  // have the id 0, which leaves 0 free as the spacer mark of the tool bar and as the id of menu
  // entries that run no command.
  cmNone = 1000,
// Only the name is used here: ## joins it to cm, so the row FileLoad becomes the enumerator
// cmFileLoad, and the other four arguments are dropped. The name must therefore be valid inside an
// identifier and occur once in the list, since a second row with the same name would declare the
// enumerator twice and not compile. The comma at the end separates the rows; the one after the
// last row is allowed in an enum.
#define X(name, caption, hint, shortcut, image) cm##name,
  // X is looked up where the list is expanded, not where the list is defined, so the definition of
  // X just above decides what each row turns into. Undefining X afterwards lets another expansion
  // of the same list give X a different body. The ids follow the order of the rows: a row inserted
  // in the middle raises the id of every row after it by one, so a number kept outside the program
  // would then mean another command. Names stay stable, numbers do not.
  KX_MAIN_ACTIONS(X)
#undef X
};

// One row of KX_MAIN_ACTIONS as data, with the id added in front of the five arguments. The
// members after id stand in the order of the macro's arguments, so a positional initializer built
// from a row fits only while both orders agree. Name, caption, hint and shortcut share one type,
// and swapping two of them would compile without a word.
struct TMainAction {
  // The TMainCommand value of the row. Because the ids run without gaps from cmNone + 1, the
  // position in the list is id - cmNone - 1: for cmEditCopy that is 1005 - 1000 - 1 = 4, the fifth
  // row.
  int id;
  // Unique in the list, unlike the caption, because the enumerators are made from the same names.
  // It has no cm prefix: the row of cmEditCopy is named EditCopy.
  const char *name;
  // In Qt menu text an & marks the next letter as the access key and is not shown. Captions are no
  // key to a command: "&No Instance" stands in five rows and "&Properties" in three, each with its
  // own id, so code that tells commands apart has to go by id.
  const char *caption;
  // Empty in many rows, Exit1 for one, so text shown from here needs to allow for a command
  // without a hint.
  const char *hint;
  // Key text such as "Ctrl+Shift+Z", or empty for none. No two rows hold the same key. Where a
  // command appears twice, only one row has it: SnmpGet1 has "Ctrl+G" and SnmpGet2, with the same
  // caption and picture, has none. This matters because Qt treats a key shared by two enabled
  // actions in the same context as ambiguous and triggers neither of them.
  const char *shortcut;
  // The picture number, -1 in the rows without one. Several rows may share a number, as SnmpGet1
  // and SnmpGet2 do with 39, so it does not identify a command either.
  int image;
};
// Every action, in the order of the list.
[[nodiscard]] const std::vector<TMainAction> &MainActions();
// Neither cmNone nor the tool bar's spacer value 0 is the id of a row, so there is no action to
// find for them. Callers that walk menu entries or tool bar buttons should sort out separators and
// spacers first.
[[nodiscard]] const TMainAction *FindMainAction(int id);

// One entry of a menu: a command (with the item's own caption when it
// differs from the action's), a separator, or a submenu whose items follow
// up to its end mark.
enum TMenuEntryKind { meCommand, meSeparator, meSubmenu, meSubmenuEnd };
// Each flag is a bit of its own, so they can be combined: mfHidden | mfDisabled is 3, and testing
// flags & mfDisabled still finds the 2 in it. A further flag would have to take the next free bit,
// 8.
enum TMenuEntryFlag : unsigned { mfNone = 0, mfHidden = 1, mfDisabled = 2, mfCheck = 4 };
// A menu is a flat run of these, not a tree: nesting is expressed only by meSubmenu and
// meSubmenuEnd. The run meSubmenu, meCommand, meCommand, meSubmenuEnd, meCommand is a submenu of
// two items followed by one item of the outer menu. The two marks must pair up, or the items after
// a missing end mark would count as part of the submenu.
struct TMenuEntry {
  // The one member without a default, so it has to be given: {meSeparator} is a complete entry,
  // and {meCommand, cmEditCopy} takes a null caption and no flags from the defaults below.
  TMenuEntryKind kind;
  int id = 0;
  // Null, not an empty string, is the default and stands for no caption of the entry's own; for a
  // command the text is then the action's. Test the pointer before reading the text.
  const char *caption = nullptr;
  // Held as unsigned and not as TMenuEntryFlag, because combining two flags with | yields an
  // unsigned value that would not convert back to the enum without a cast.
  unsigned flags = mfNone;
};
// Serves both the menus of the menu bar and the pop-up menus, so code that builds a menu from the
// entries can treat both alike. It is a description only: it holds ids and texts, no widgets or
// actions.
struct TMenuDefinition {
  const char *caption;
  // The order is the order in the menu and also carries the nesting, so moving an entry past a
  // submenu mark changes which menu it belongs to. Copying a definition copies the entries, but
  // the captions inside remain pointers to the same text.
  std::vector<TMenuEntry> entries;
};
// The eight menus of the main menu bar.
[[nodiscard]] const std::vector<TMenuDefinition> &MainMenuDefinitions();
// The pop-up menus: tree, results, ping, loaded modules, registered modules.
[[nodiscard]] const TMenuDefinition &TreePopupDefinition();
// Like the other definitions it is handed out as a const reference, so callers read the layout and
// cannot alter it; a state that changes while the program runs has to be kept on the actions or
// the built menu.
[[nodiscard]] const TMenuDefinition &ResultsPopupDefinition();
// The ping commands have ids of their own: EditPingResultsCopy shares picture 23 with EditCopy but
// has no shortcut, so Ctrl+C in the list belongs to EditCopy alone.
[[nodiscard]] const TMenuDefinition &PingPopupDefinition();
[[nodiscard]] const TMenuDefinition &LoadedModulesPopupDefinition();
[[nodiscard]] const TMenuDefinition &RegisteredModulesPopupDefinition();
// The tool bar from the left; 0 marks the spacer.
[[nodiscard]] const std::vector<int> &ToolBarButtons();
// The commands whose windows this build has; every other command of another
// window's area stays disabled.
[[nodiscard]] bool CommandAvailable(int id);
