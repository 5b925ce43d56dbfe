// The texts of Loom's commands: the menu text, the prompt shown in the
// status bar while the item is highlighted and the tool-bar tooltip, and
// the layout of the main menu.
#include "loomapp/MainCommands.h"

namespace loom {

// Holds the main frame's commands as constant tables joined by the numeric command id: one gives
// the texts, the others place the ids in menus, on keys and on the tool bar. A caller takes an id
// from a layout table and gets its words through FindCommandText. Every nonzero id in the menus,
// the keys and the tool bar has a row among the texts, so a command added to one of them needs a
// row there too. Each table is built on the first call and handed out by const reference.
const std::vector<CommandText> &CommandTexts() {
  // The part of a menu text after the tab only shows a key; the key itself is bound in
  // MainAccelerators, so the two are changed together: "Find &Next\tF3" goes with the Key_F3 entry
  // for 32785. Rows with an empty menu text, such as 33040 and 57681, stand in no menu and are
  // reached by F2 and Shift+F6. Three commands read "Compile" and differ in what they act on:
  // 32921 a file, 32934 the selected modules, 32995 the active source. Several ids, 33054 to 33057
  // among them, are also named in OutputWindow.h and must keep the same numbers.
  static const std::vector<CommandText> kTexts = {
      {32771, "&Modules", "Show or hide Modules window", "Show or hide Modules window"},
      {32772, "&Output", "Show or hide Output window", "Show or hide Output window"},
      {32776, "Mib &Node Properties", "Show or hide MIB node properties panel",
       "Show or hide MIB node properties panel"},
      {32785, "Find &Next\tF3", "Find the next occurrence of the specified text", "Find next"},
      {32786, "&Properties...", "Display MIB module properties", "Display MIB module properties"},
      {32788, "New MIB Group", "Create new group window", "Create new group window"},
      {32789, "&Add Module", "Add to existing group", "Add Module"},
      {32918, "&Delete...", "Delete selected MIB databases and registry entries",
       "Delete selected MIB databases and registry entries"},
      {32921, "&Compile...", "Compile MIB file", "Compile MIB file"},
      {32925, "&Refresh\tF5", "Refresh the contents of Modules window",
       "Refresh the contents of Modules window"},
      {32926, "&Preferences...\tCtrl+R", "Show Anvil Preferences window", "Show Anvil Preferences window"},
      {32929, "Scan For &Source Files...", "Scan files on folder for MIB module definitions and imports",
       "Scan files on folder for MIB module definitions and imports"},
      {32934, "&Compile", "Compile selected MIB modules", "Compile selected MIB modules"},
      {32935, "C&ompile All", "Compile all MIB modules", "Compile all MIB modules"},
      {32956, "Se&lect Compiled", "Select compiled MIB modules", "Select compiled MIB modules"},
      {32959, "&Invert Selection", "Invert selection", "Invert selection"},
      {32972, "Sca&n", "Scan selected MIB modules", "Scan selected MIB modules"},
      {32979, "CloseAl&l", "Close all windows", "Close all windows"},
      {32991, "&Edit", "Edit MIB source file", "Edit MIB source file"},
      {32995, "&Compile\tF7", "Compile", "Compile Active Source"},
      {32996, "&Toggle Bookmark\tF9", "Toggle bookmark", "Toggle Bookmark"},
      {32997, "&Next Bookmark\tF10", "Go to next bookmark", "Next Bookmark"},
      {32998, "&Previous Bookmark\tF8", "Go to previous bookmark", "Previous Bookmark"},
      {32999, "&Clear All Bookmarks", "Clear all bookmarks", "Clear Bookmarks"},
      {33010, "Ne&w...", "New module", "New Module"},
      {33015, "&Line...\tCtrl+G", "Goto line", "Goto"},
      {33016, "Next &Error\tF12", "Goto next error", "Next Error"},
      {33017, "Previous E&rror\tShift+F12", "Goto previous error", "Previous Error"},
      {33019, "E&xpand", "Expand  MIB tree from the selected node", "Expand  MIB tree"},
      {33020, "C&ollapse", "Collapse  MIB tree from selected node", "Collapse MIB tree"},
      {33021, "S&top", "Stop compilation or scanning", "Stop compilation or scanning"},
      {33028, "Scan For &Database Files...", "Scan files on folder for MIB module database files",
       "Scan files on folder for MIB module database files"},
      {33029, "&Batch Compile...", "Compile multiple MIB files on folder", "Compile multiple MIB files"},
      {33040, "", "Renames group", "Renames group"},
      {33042, "&Unselect Not Compiled", "Clears the selectin on not compiled items", "Unselect Not Compiled"},
      {33044, "Tip of the Day ...", "Tip Of The Day", "Display Tip of the Day"},
      {33054, "&Next Message\tF4", "Goto next message", "Next Message"},
      {33055, "&Previous Message\tShift+F4", "Goto previous message", "Previous Message"},
      {33056, "Next &Warning\tF11", "Goto next warning or error", "Next Warning"},
      {33057, "Previous W&arning\tShift+F11", "", ""},
      {34013, "Save &MIBs\tCtrl+Shift+S", "Save compiled MIB Modules", "Save MIBs"},
      {34014, "&Batch Compile", "Batch compile selected MIB modules", "Batch compile selected MIB modules"},
      {34015, "", "View SMI definition of selected node", "Go To Source"},
      {34016, "&User manual", "Display User manual", "User manual"},
      {34017, "", "Marks the nodes that are defined in more than one loaded MIB modules",
       "Mark multiple nodes"},
      {57601, "&Open...\tCtrl+O", "Open an existing document", "Open"},
      {57602, "C&lose", "Close the active Database window", "Close"},
      {57603, "&Save Source\tCtrl+S", "Save the active document", "Save"},
      {57604, "Save Source &As...", "Save the active document with a new name", "Save As"},
      {57606, "Print Se&tup...", "Change the printer and printing options", "Print Setup"},
      {57607, "&Print...\tCtrl+P", "Print MIB tree or source file", "Print"},
      {57609, "Print Pre&view", "Print Preview", "Print Preview"},
      {57634, "&Copy\tCtrl+C", "Copy selection to the Clipboard", "Copy"},
      {57635, "Cu&t\tCtrl+X", "Cut the selection and put it on the Clipboard", "Cut"},
      {57636, "&Find...\tCtrl+F", "Find the specified text", "Find"},
      {57637, "&Paste\tCtrl+V", "Insert Clipboard contents", "Paste"},
      {57641, "R&eplace...\tCtrl+H", "Replace specific text with different text", "Replace"},
      {57642, "&Select All\tCtrl+A", "Select All", "Select All"},
      {57643, "&Undo\tCtrl+Z", "Undo the last action", "Undo"},
      {57644, "&Redo\tCtrl+Y", "Redo the previously undone action", "Redo"},
      {57648, "&New...", "Open new Database window", "Open new Database window"},
      {57649, "&Arrange Icons", "Arrange icons at the bottom of the window", "Arrange Icons"},
      {57650, "&Cascade", "Arrange windows so they overlap", "Cascade Windows"},
      {57651, "&Tile", "Arrange windows as non-overlapping tiles", "Tile Windows"},
      {57664, "&About...", "Display program information, version number and copyright", "About"},
      {57665, "E&xit", "Quit Anvil; prompt to save unsaved documents", "Exit"},
      {57670, "&Help Topics\tF1", "Display Help file", "Display Help file"},
      {57681, "", "Switch back to the previous window pane", "Previous Pane"},
      {59392, "&Toolbars", "Show or hide Toolbar", "Show or hide Toolbar"},
      {59393, "&Status Bar", "Show or hide Status bar", "Show or hide the Status bar"},
  };
  return kTexts;
}

// The menus stand in the order of the menu bar, each with its title and the ids of its items from
// top to bottom; the words of an item come from CommandTexts.
const std::vector<MenuLayout> &MainMenuLayout() {
  // A 0 parts two groups of items and is no command, so it must be handled before a text is looked
  // up. The ampersand marks the access letter, which should be unique within its menu: in Modules,
  // "&Compile" takes C and "C&ompile All" takes O. The same goes for the titles, where
  // "B&ookmarks" takes O because "&Build" has B.
  static const std::vector<MenuLayout> kMenus = {
      {"&File", {32921, 57601, 57602, 57603, 57604, 34013, 0, 57607, 57609, 57606, 0, 57665}},
      {"&Edit",
       {57643, 57644, 0, 57635, 57634, 57637, 57642, 0, 57636, 32785, 57641, 0, 33015, 0, 33019, 33020}},
      {"&View", {59392, 59393, 32771, 32772, 32776, 0, 32926}},
      {"&Build", {32995, 0, 33054, 33055, 33056, 33057, 33016, 33017, 0, 32929, 33028, 33029, 0, 33021}},
      {"&Modules",
       {32788, 32789, 0, 32918, 33010, 32991, 0, 32972, 32934, 32935, 34014, 0, 32956, 33042, 32959, 0, 32925,
        32786}},
      {"B&ookmarks", {32996, 32997, 32998, 32999}},
      {"&Window", {57648, 57650, 57651, 57649, 32979}},
      {"&Help", {57670, 34016, 33044, 0, 57664}},
  };
  return kMenus;
}

// The pointer leads into the static table, which is not changed after it is built, so callers may
// keep it while the program runs and must not delete it.
const CommandText *FindCommandText(int id) {
  // A plain walk from the front: the rows need no order, but if an id stood twice, the later row
  // would not be found.
  for (const CommandText &text : CommandTexts())
    if (text.id == id) return &text;
  // Reached for the 0 between groups and for ids without a row, such as 32933, the Output window's
  // Clear command; callers must check for null.
  return nullptr;
}

}  // namespace loom

namespace loom {

// Maps keys to command ids. A command may have several keys, so looking up by id can give more
// than one entry: Copy, 57634, has both Ctrl+C and Ctrl+Insert.
const std::vector<Accelerator> &MainAccelerators() {
  // Each key stands here once and should stay so, as Qt treats one key on two active shortcuts as
  // ambiguous. Some keys are not shown in the menu texts: Ctrl+N for 32921, Ctrl+Pause for 33021,
  // and the second keys Alt+Backspace, Ctrl+Insert and Shift+Insert for Undo, Copy and Paste.
  static const std::vector<Accelerator> kKeys = {
      {QKeySequence(Qt::CTRL | Qt::Key_A), 57642},
      {QKeySequence(Qt::CTRL | Qt::Key_C), 57634},
      {QKeySequence(Qt::CTRL | Qt::Key_F), 57636},
      {QKeySequence(Qt::CTRL | Qt::Key_G), 33015},
      {QKeySequence(Qt::CTRL | Qt::Key_H), 57641},
      {QKeySequence(Qt::CTRL | Qt::Key_N), 32921},
      {QKeySequence(Qt::CTRL | Qt::Key_O), 57601},
      {QKeySequence(Qt::CTRL | Qt::Key_P), 57607},
      {QKeySequence(Qt::CTRL | Qt::Key_R), 32926},
      {QKeySequence(Qt::CTRL | Qt::Key_S), 57603},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), 34013},
      {QKeySequence(Qt::CTRL | Qt::Key_V), 57637},
      {QKeySequence(Qt::ALT | Qt::Key_Backspace), 57643},
      {QKeySequence(Qt::CTRL | Qt::Key_Pause), 33021},
      {QKeySequence(Qt::Key_F1), 57670},
      {QKeySequence(Qt::Key_F10), 32997},
      {QKeySequence(Qt::Key_F11), 33056},
      {QKeySequence(Qt::SHIFT | Qt::Key_F11), 33057},
      {QKeySequence(Qt::Key_F12), 33016},
      {QKeySequence(Qt::SHIFT | Qt::Key_F12), 33017},
      {QKeySequence(Qt::Key_F2), 33040},
      {QKeySequence(Qt::Key_F3), 32785},
      {QKeySequence(Qt::Key_F4), 33054},
      {QKeySequence(Qt::SHIFT | Qt::Key_F4), 33055},
      {QKeySequence(Qt::Key_F5), 32925},
      {QKeySequence(Qt::SHIFT | Qt::Key_F6), 57681},
      {QKeySequence(Qt::Key_F7), 32995},
      {QKeySequence(Qt::Key_F8), 32998},
      {QKeySequence(Qt::Key_F9), 32996},
      {QKeySequence(Qt::CTRL | Qt::Key_Insert), 57634},
      {QKeySequence(Qt::SHIFT | Qt::Key_Insert), 57637},
      {QKeySequence(Qt::CTRL | Qt::Key_X), 57635},
      {QKeySequence(Qt::CTRL | Qt::Key_Y), 57644},
      {QKeySequence(Qt::CTRL | Qt::Key_Z), 57643},
  };
  return kKeys;
}

// The buttons from left to right, by the same ids as the menu items, so a button and its menu item
// stand for one command.
const std::vector<int> &MainToolBar() {
  // As in the menus, 0 parts the groups. The first group is 32921, 57601, 57603 and 34013: compile
  // a file, open, save the source, save the MIBs.
  static const std::vector<int> kButtons = {32921, 57601, 57603, 34013, 0,     57607, 57609, 0,     57643,
                                            57644, 0,     57635, 57634, 57637, 0,     57636, 32785, 0,
                                            33019, 33020, 0,     32771, 32772, 32776, 32926, 32786, 0,
                                            32995, 0,     32929, 33028, 33029, 33021, 0,     57670};
  return kButtons;
}

}  // namespace loom
