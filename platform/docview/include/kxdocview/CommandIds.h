// The framework's command, indicator and pane numbers that menus, tool bars,
// status bars and windows of the programs use, with their system values.
#pragma once

namespace kx::docview {

// No other id in this header is 0, so a separator cannot be mistaken for one of these commands.
inline constexpr int ID_SEPARATOR = 0;

inline constexpr int ID_FILE_NEW = 0xE100;
inline constexpr int ID_FILE_OPEN = 0xE101;
inline constexpr int ID_FILE_CLOSE = 0xE102;
inline constexpr int ID_FILE_SAVE = 0xE103;
inline constexpr int ID_FILE_SAVE_AS = 0xE104;
inline constexpr int ID_FILE_PAGE_SETUP = 0xE105;
inline constexpr int ID_FILE_PRINT_SETUP = 0xE106;
inline constexpr int ID_FILE_PRINT = 0xE107;
inline constexpr int ID_FILE_PRINT_DIRECT = 0xE108;
inline constexpr int ID_FILE_PRINT_PREVIEW = 0xE109;
// The two ends of an inclusive block of 16 ids: entry n is 0xE110 + n - 1, so the third is 0xE112.
// ID_EDIT_CLEAR follows directly at 0xE120, which leaves no room for a 17th.
inline constexpr int ID_FILE_MRU_FILE1 = 0xE110;
inline constexpr int ID_FILE_MRU_FILE16 = 0xE11F;

// The edit numbers have gaps at 0xE121 and from 0xE126 to 0xE128, so each value is written out;
// counting up automatically would shift the later ones.
inline constexpr int ID_EDIT_CLEAR = 0xE120;
inline constexpr int ID_EDIT_COPY = 0xE122;
inline constexpr int ID_EDIT_CUT = 0xE123;
inline constexpr int ID_EDIT_FIND = 0xE124;
inline constexpr int ID_EDIT_PASTE = 0xE125;
inline constexpr int ID_EDIT_REPLACE = 0xE129;
inline constexpr int ID_EDIT_SELECT_ALL = 0xE12A;
inline constexpr int ID_EDIT_UNDO = 0xE12B;
inline constexpr int ID_EDIT_REDO = 0xE12C;

inline constexpr int ID_WINDOW_NEW = 0xE130;
inline constexpr int ID_WINDOW_ARRANGE = 0xE131;
inline constexpr int ID_WINDOW_CASCADE = 0xE132;
inline constexpr int ID_WINDOW_TILE_HORZ = 0xE133;
inline constexpr int ID_WINDOW_TILE_VERT = 0xE134;

inline constexpr int ID_APP_ABOUT = 0xE140;
inline constexpr int ID_APP_EXIT = 0xE141;
inline constexpr int ID_HELP = 0xE146;
inline constexpr int ID_NEXT_PANE = 0xE150;
inline constexpr int ID_PREV_PANE = 0xE151;

// Status-bar indicators.
inline constexpr int ID_INDICATOR_CAPS = 0xE701;
inline constexpr int ID_INDICATOR_NUM = 0xE702;
inline constexpr int ID_INDICATOR_SCRL = 0xE703;
inline constexpr int ID_INDICATOR_OVR = 0xE704;

// Bars and panes.
inline constexpr int ID_VIEW_TOOLBAR = 0xE800;
inline constexpr int ID_VIEW_STATUS_BAR = 0xE801;
// ControlBar::DockBarId reports a bar's edge with these ids and uses 0 for a floating bar, so none
// of them may become 0.
inline constexpr int AFX_IDW_DOCKBAR_TOP = 0xE81B;
inline constexpr int AFX_IDW_DOCKBAR_LEFT = 0xE81C;
inline constexpr int AFX_IDW_DOCKBAR_RIGHT = 0xE81D;
inline constexpr int AFX_IDW_DOCKBAR_BOTTOM = 0xE81E;
inline constexpr int AFX_IDW_PANE_FIRST = 0xE900;

// The window list of the Window menu.
inline constexpr int AFX_IDM_FIRST_MDICHILD = 0xFF00;

// Property sheet buttons.
inline constexpr int ID_APPLY_NOW = 0x3021;
// The three wizard buttons run on from 0x3023; 0x3022 is not assigned here, so they do not
// directly follow ID_APPLY_NOW.
inline constexpr int ID_WIZBACK = 0x3023;
inline constexpr int ID_WIZNEXT = 0x3024;
inline constexpr int ID_WIZFINISH = 0x3025;

}  // namespace kx::docview
