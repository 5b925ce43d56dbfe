// Atlas's main commands: menu 101 (shown while no document is open), tool
// bar 101 and accelerator table 101, and the menu of the group windows.
#pragma once

#include <QKeySequence>
#include <vector>

#include "kxui/Accelerators.h"

namespace atlas {

enum MainCommand : int {
  ID_FILE_COMPARE = 32823,
  ID_RFC_EXTRACT_WIZARD = 32929,
  ID_MIB_QUERY = 32803,
  ID_MIB_QUERY_ALL = 32882,
  ID_VIEW_MODULES = 32779,
  ID_VIEW_DETAILS = 32778,
  ID_PREFERENCES = 32906,
  ID_USER_MANUAL = 32905,
  ID_TIP_OF_THE_DAY = 32900,
  ID_HELP_TOPICS = 57670,
  ID_CLOSE_ALL = 32816,
  ID_REPORT_WIZARD_ALL = 32846,
  ID_WEB_HOME = 33010,
  ID_WEB_SUPPORT = 33011,
  ID_WEB_DOWNLOADS = 33012,
};

// One item of a menu: a command (0 with no text is a separator) or, with
// items, a popup.
struct MenuItem {
  int id;
  const char *text;
  std::vector<MenuItem> items;
};

using Accelerator = kx::ui::Accelerator;

// Menu 101's popups in order.
const std::vector<MenuItem> &MainMenu();
// The menu of the MIB group windows: menu 101's File, View and Help with
// the group's "&Edit" (its tree), "&Modules" (its module list) and
// "&Window" popups.
const std::vector<MenuItem> &GroupMenu();
// The "&Window" popup of the document windows' menus.
const MenuItem &WindowMenu();
// The menu of the dependency, source and compare windows: the main menu
// with the Window popup before Help.
const std::vector<MenuItem> &ChildMenu();
// The source windows' menu: the child menu with the editor's "&Edit" popup
// after File.
const std::vector<MenuItem> &SourceMenu();
// The dependency windows' menu: the child menu with the tree's "&Edit"
// popup after File.
const std::vector<MenuItem> &DependencyMenu();
// Tool bar 101: command ids in order, 0 a separator.
const std::vector<int> &MainToolBar();
const std::vector<Accelerator> &MainAccelerators();
// The menu text of a command anywhere in menu 101; empty when it has none.
const char *MenuText(int id);
// The web pages the Help menu and the tool bar's last button open.
const char *WebPageAddress(int id);

}  // namespace atlas
