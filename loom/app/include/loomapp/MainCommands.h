// Loom's command table: every command of the main menu with its menu text,
// status prompt and tooltip, the menu's layout, the accelerators and the
// tool bar's buttons.
#pragma once

#include <QKeySequence>
#include <vector>

#include "kxui/Accelerators.h"

namespace loom {

// Commands the main frame handles itself (the others belong to views,
// documents, the Output window and the application).
enum MainCommand : int {
  ID_COMPILE_FILE = 32921,
  ID_SAVE_MIBS = 34013,
  ID_VIEW_MODULES = 32771,
  ID_VIEW_OUTPUT = 32772,
  ID_VIEW_NODE_PROPERTIES = 32776,
  ID_PREFERENCES = 32926,
  ID_COMPILE_ACTIVE = 32995,
  ID_SCAN_SOURCES = 32929,
  ID_SCAN_DATABASES = 33028,
  ID_BATCH_COMPILE = 33029,
  ID_STOP = 33021,
  ID_WINDOW_NEW_DOCUMENT = 57648,
  ID_CLOSE_ALL = 32979,
  ID_HELP_TOPICS = 57670,
  ID_GO_TO_SOURCE = 34015,
  ID_USER_MANUAL = 34016,
  ID_TIP_OF_THE_DAY = 33044,
  ID_ENABLED_WHEN_READY = 32930,
  // The status report of the message walk (a private command number).
  ID_BUILD_STATUS = 0x7F00,
};

struct CommandText {
  int id;
  const char *menu;     // "&Open...\tCtrl+O"; empty for commands without a menu item
  const char *prompt;   // empty: none
  const char *tooltip;  // empty: none
};

struct MenuLayout {
  const char *title;
  std::vector<int> items;  // 0: a separator
};

const std::vector<CommandText> &CommandTexts();
const CommandText *FindCommandText(int id);
const std::vector<MenuLayout> &MainMenuLayout();

using Accelerator = kx::ui::Accelerator;
const std::vector<Accelerator> &MainAccelerators();
// Tool bar 128: command ids in order, 0 for a separator.
const std::vector<int> &MainToolBar();

}  // namespace loom
