// Menu 101, tool bar 101 and accelerator table 101 of Atlas, and the menu of
// its group windows.
#include "atlasshell/MainCommands.h"

#include <array>
#include <string_view>
#include <utility>

namespace atlas {

namespace {

// A null text is what marks a separator: the frame's FillMenuBar tests the text before anything
// else, and Find passes such an item over.
const MenuItem kSeparator{0, nullptr, {}};

// Searches depth first in menu order and returns the first match, as a pointer into ITEMS that is
// good only while that vector is unchanged.
const MenuItem *Find(const std::vector<MenuItem> &items, int id) {
  for (const MenuItem &item : items) {
    // Only a command can match. Popups and separators share id 0, and the tests for submenu items
    // and for a text keep them out, so looking for 0 in MainMenu finds nothing.
    if (item.id == id && item.items.empty() && item.text) return &item;
    if (const MenuItem *found = Find(item.items, id)) return found;
  }
  return nullptr;
}

// The "&Export" popup of a module list's menu: its eleven export commands
// IDS in menu order.
MenuItem ExportPopup(const std::array<int, 11> &ids) {
  // Ids and texts are matched by position alone. The sixth id is the PDF export in each menu,
  // 32850 in MainMenu and 32856 in GroupMenu. A new export needs a text here, a larger array and
  // an id at the same place in both callers.
  static constexpr const char *kTexts[] = {
      "Export to &HTML", "Export to &Dynamic HTML", "Export to HTML Report", "Export to &XML",
      "Export to XML &Schema", "Export to PD&F", "Export to &TXT", "Export to &MOSY",
      "Export to &YANG", "Export to Custom Report", "Export MIB Tree"};
  MenuItem popup{0, "&Export", {}};
  for (size_t i = 0; i < ids.size(); ++i) popup.items.push_back({ids[i], kTexts[i], {}});
  return popup;
}

}  // namespace

// The other menus are built from copies of this one and pick its popups by position: File 0, View
// 1, Modules 2, Help last. Moving a popup or an item near the top of File changes them too. The
// key after a tab is only a label; the key itself comes from MainAccelerators and the two must
// agree, as Ctrl+W does for 32846.
const std::vector<MenuItem> &MainMenu() {
  static const std::vector<MenuItem> kMenu = {
      {0,
       "&File",
       {{57600, "&New\tCtrl+N", {}},
        {57601, "&Open...\tCtrl+O", {}},
        {32823, "&Compare...", {}},
        kSeparator,
        {32929, "R&FC Extract Wizard", {}},
        kSeparator,
        {32803, "&MIB Query\tCtrl+Q", {}},
        kSeparator,
        {57606, "P&rint Setup...", {}},
        kSeparator,
        {57665, "E&xit", {}}}},
      {0,
       "&View",
       {{59392, "&Toolbar", {}},
        {59393, "&Status Bar", {}},
        kSeparator,
        {32779, "&Modules", {}},
        {32778, "&Details", {}},
        kSeparator,
        {32906, "&Preferences...\tCtrl+R", {}}}},
      {0,
       "&Modules",
       {{0, "Add to MIB &Group", {{32800, "&New MIB Group", {}}}},
        {32771, "View &Dependencies", {}},
        {32772, "C&ompare", {}},
        {32790, "&View Source", {}},
        ExportPopup({32831, 32896, 32901, 32804, 32931, 32850, 32851, 32837, 32986, 32935, 33002}),
        kSeparator,
        {0, "MIB &Query", {{32882, "&All", {}}, {32878, "&Selected", {}}}},
        kSeparator,
        {0, "Rep&ort Wizard", {{32846, "&All\tCtrl+W", {}}, {32881, "&Selected", {}}}},
        kSeparator,
        {32798, "Select &All", {}},
        {32796, "Select &Compiled", {}},
        {32797, "&Invert Selection", {}},
        kSeparator,
        {32815, "&Refresh\tF5", {}},
        kSeparator,
        {32795, "Properties...", {}}}},
      {0,
       "&Help",
       {{57670, "&Help Topics\tF1", {}},
        {32905, "&User Manual", {}},
        kSeparator,
        {0,
         "Korinex on the &Web",
         {{33010, "Korinex &Home Page", {}}, {33011, "&Support", {}}, {33012, "&Downloads", {}}}},
        kSeparator,
        {32900, "Tip of the Day ...", {}},
        kSeparator,
        {57664, "&About...", {}}}},
  };
  return kMenu;
}

const std::vector<MenuItem> &GroupMenu() {
  static const std::vector<MenuItem> kMenu = [] {
    const std::vector<MenuItem> &main = MainMenu();
    // A copy, so that the items added next do not reach MainMenu.
    std::vector<MenuItem> file = main[0].items;
    // Close and Save after Open; Save stays disabled for a group.
    file.insert(file.begin() + 2, {{57602, "&Close", {}}, {57603, "&Save\tCtrl+S", {}}});
    const MenuItem edit{0,
                        "&Edit",
                        {{32773, "&Expand", {}},
                         {32774, "&Collapse", {}},
                         kSeparator,
                         {57636, "&Find...\tCtrl+F", {}},
                         {32780, "Find &Next\tF3", {}},
                         kSeparator,
                         {32922, "&Go To Source", {}},
                         kSeparator,
                         {32792, "&MIB Node Properties", {}}}};
    // Takes the place of MainMenu's Modules popup. Exports, queries and the report wizard have ids
    // of their own here, so that they work on the group's list and not on the module bar: Export
    // to HTML is 32854 here and 32831 there. The wizard's All shows no key, because Ctrl+W belongs
    // to 32846.
    const MenuItem modules{0,
                           "&Modules",
                           {{32802, "&Remove", {}},
                            kSeparator,
                            {32875, "&Store Selected To Group", {}},
                            {32877, "S&tore All To Group", {}},
                            kSeparator,
                            ExportPopup({32854, 32897, 32903, 32855, 32932, 32856, 32857, 32858, 32984, 32936,
                                         33001}),
                            kSeparator,
                            {0, "MIB &Query", {{32883, "&All", {}}, {32884, "&Selected", {}}}},
                            {0, "Rep&ort Wizard", {{32885, "&All", {}}, {32886, "&Selected", {}}}},
                            kSeparator,
                            {57642, "Select &All", {}},
                            kSeparator,
                            {32792, "&MIB Node Properties", {}}}};
    // View and Help are taken over unchanged by their positions 1 and 3, which gives File, Edit,
    // View, Modules, Window, Help.
    return std::vector<MenuItem>{{0, "&File", file}, edit, main[1], modules, WindowMenu(), main[3]};
  }();
  return kMenu;
}

// The frame adds the list of open windows to the popup whose text is exactly "&Window", so a
// change of that text has to be made in FillMenuBar as well.
const MenuItem &WindowMenu() {
  static const MenuItem kWindow{0,
                                "&Window",
                                {{0xE132, "&Cascade", {}},
                                 {0xE133, "&Tile", {}},
                                 {0xE131, "&Arrange Icons", {}},
                                 kSeparator,
                                 {32816, "Close &All", {}}}};
  return kWindow;
}

const std::vector<MenuItem> &ChildMenu() {
  static const std::vector<MenuItem> kMenu = [] {
    std::vector<MenuItem> menu = MainMenu();
    // Inserting before the last popup gives File, View, Modules, Window, Help. The frame's
    // BuildCompareMenu starts from this menu and takes the second popup from the end for Window,
    // so Window must stay right before Help.
    menu.insert(menu.end() - 1, WindowMenu());
    return menu;
  }();
  return kMenu;
}

const std::vector<MenuItem> &SourceMenu() {
  static const std::vector<MenuItem> kMenu = [] {
    // Works on a copy of its own, since ChildMenu also serves other windows.
    std::vector<MenuItem> menu = ChildMenu();
    // Close and Save after Open: the source is a file of its own.
    std::vector<MenuItem> &file = menu[0].items;
    // The reference into the File popup must be done with before Edit is inserted below: that
    // insertion moves the popups, and the reference would no longer be valid.
    file.insert(file.begin() + 2, {{57602, "&Close", {}}, {57603, "&Save\tCtrl+S", {}}});
    const MenuItem edit{0,
                        "&Edit",
                        {{57643, "&Undo\tCtrl+Z", {}},
                         {57644, "&Redo\tCtrl+Y", {}},
                         kSeparator,
                         {57635, "Cu&t\tCtrl+X", {}},
                         {57634, "&Copy\tCtrl+C", {}},
                         {57637, "&Paste\tCtrl+V", {}},
                         kSeparator,
                         {57642, "&Select All\tCtrl+A", {}},
                         kSeparator,
                         {57636, "&Find...\tCtrl+F", {}},
                         {32780, "Find &Next\tF3", {}},
                         {57641, "&Replace...\tCtrl+H", {}},
                         {32781, "&Go To...\tCtrl+G", {}},
                         kSeparator,
                         {32782, "&Toggle bookmark\tF9", {}},
                         {32784, "&Next bookmark\tF10", {}},
                         {32786, "&Previous bookmark\tF8", {}},
                         {32788, "&Clear bookmarks", {}},
                         kSeparator,
                         {32914, "Edit with &Anvil", {}},
                         {32921, "R&ead-Only", {}}}};
    // Position 1 puts Edit right after File, as in the group windows' menu.
    menu.insert(menu.begin() + 1, edit);
    return menu;
  }();
  return kMenu;
}

namespace {

// Gives every item of ITEMS (submenus included) whose command is a FROM of
// RENUMBER that pair's TO instead; TEXTS gives a renumbered command a text of
// its own, for a text that names a key of the old command.
void RenumberItems(std::vector<MenuItem> &items, const std::vector<std::pair<int, int>> &renumber,
                   const std::vector<std::pair<int, const char *>> &texts) {
  // The items are changed in place, so callers must pass a menu of their own and never one of the
  // shared ones.
  for (MenuItem &item : items) {
    for (const auto &[from, to] : renumber)
      if (item.id == from && item.items.empty()) {
        // The id is replaced before the texts are looked up, which is why TEXTS is keyed by the
        // new id. Item 32846, "&All" with Ctrl+W, becomes 32894 and then finds the plain "&All"
        // under 32894.
        item.id = to;
        for (const auto &[id, text] : texts)
          if (id == to) item.text = text;
        // One pair at most applies to an item. Without the break, a new id that is also the FROM
        // of a later pair would be changed a second time.
        break;
      }
    // The recursion ends by itself at a command, whose list of items is empty.
    RenumberItems(item.items, renumber, texts);
  }
}

}  // namespace

const std::vector<MenuItem> &DependencyMenu() {
  static const std::vector<MenuItem> kMenu = [] {
    // The popup to renumber is found by its text and not by its position, so "&Modules" has to
    // stay the same here and in MainMenu. Items without a pair, such as View Dependencies 32771
    // and Refresh 32815, keep the module bar's commands.
    std::vector<MenuItem> menu = ChildMenu();
    // The Modules items the window's all-modules list carries out go to it
    // under its own commands, as its pop-up menu has them; the module bar's
    // commands would leave them disabled while that list has the focus.
    for (MenuItem &popup : menu)
      if (popup.text && std::string_view(popup.text) == "&Modules")
        RenumberItems(popup.items,
                      {{32800, 32924},
                       {32831, 32887},
                       {32896, 32898},
                       {32901, 32904},
                       {32804, 32888},
                       {32931, 32933},
                       {32850, 32889},
                       {32851, 32890},
                       {32837, 32891},
                       {32986, 32994},
                       {32935, 32937},
                       {33002, 33005},
                       {32882, 32892},
                       {32878, 32893},
                       {32846, 32894},
                       {32881, 32895}},
                      {{32894, "&All"}});
    // Select All is 57642 here, the command behind Ctrl+A, while the item of the same name in the
    // Modules popup stays 32798.
    const MenuItem edit{0,
                        "&Edit",
                        {{32773, "&Expand", {}},
                         {32774, "&Collapse", {}},
                         kSeparator,
                         {32819, "&View in MIB Group", {}},
                         kSeparator,
                         {57642, "Select &All\tCtrl+A", {}}}};
    menu.insert(menu.begin() + 1, edit);
    return menu;
  }();
  return kMenu;
}

// A zero is a separator. The frame takes a button's text from MenuText, which knows only MainMenu;
// for a command that is not there, such as Save 57603, it uses its own table of tips in
// BuildToolBar. A new button of that kind needs an entry there, or it shows no text.
const std::vector<int> &MainToolBar() {
  static const std::vector<int> kButtons = {57600, 57601, 57603, 32823, 0,     32803, 0,     57635, 57634,
                                            57637, 57642, 57636, 32780, 32914, 0,     32773, 32774, 0,
                                            32779, 32778, 0,     57607, 0,     32906, 0,     57670, 33010};
  return kButtons;
}

// A command may have several keys. The one its menu text names stands before the other: Ctrl+C
// before Ctrl+Insert for 57634, Ctrl+Z before Alt+Backspace for 57643. The keys go by command id
// and need no menu item in these tables: F12 and F11 run 32939 and 32940, which only the compare
// windows' menu shows.
const std::vector<Accelerator> &MainAccelerators() {
  static const std::vector<Accelerator> kKeys = {
      {QKeySequence(Qt::CTRL | Qt::Key_N), 57600},
      {QKeySequence(Qt::CTRL | Qt::Key_O), 57601},
      {QKeySequence(Qt::CTRL | Qt::Key_S), 57603},
      {QKeySequence(Qt::CTRL | Qt::Key_P), 57607},
      {QKeySequence(Qt::CTRL | Qt::Key_A), 57642},
      {QKeySequence(Qt::CTRL | Qt::Key_C), 57634},
      {QKeySequence(Qt::CTRL | Qt::Key_Insert), 57634},
      {QKeySequence(Qt::CTRL | Qt::Key_X), 57635},
      {QKeySequence(Qt::SHIFT | Qt::Key_Delete), 57635},
      {QKeySequence(Qt::CTRL | Qt::Key_V), 57637},
      {QKeySequence(Qt::SHIFT | Qt::Key_Insert), 57637},
      {QKeySequence(Qt::CTRL | Qt::Key_Z), 57643},
      {QKeySequence(Qt::ALT | Qt::Key_Backspace), 57643},
      {QKeySequence(Qt::CTRL | Qt::Key_Y), 57644},
      {QKeySequence(Qt::CTRL | Qt::Key_F), 57636},
      {QKeySequence(Qt::CTRL | Qt::Key_Q), 32803},
      {QKeySequence(Qt::CTRL | Qt::Key_W), 32846},
      {QKeySequence(Qt::Key_F1), 57670},
      {QKeySequence(Qt::Key_F2), 32862},
      {QKeySequence(Qt::Key_F3), 32780},
      {QKeySequence(Qt::Key_F5), 32815},
      {QKeySequence(Qt::Key_F6), 57680},
      {QKeySequence(Qt::SHIFT | Qt::Key_F6), 57681},
      {QKeySequence(Qt::Key_F8), 32786},
      {QKeySequence(Qt::Key_F9), 32782},
      {QKeySequence(Qt::Key_F10), 32784},
      {QKeySequence(Qt::Key_F11), 32940},
      {QKeySequence(Qt::Key_F12), 32939},
      {QKeySequence(Qt::CTRL | Qt::Key_G), 32781},
      {QKeySequence(Qt::CTRL | Qt::Key_H), 57641},
      {QKeySequence(Qt::CTRL | Qt::Key_R), 32906},
  };
  return kKeys;
}

// Returns the raw text, with its ampersand and key label, which the caller has to strip: "&New"
// with Ctrl+N becomes "New" in PlainText. An id found only in another menu counts as unknown.
const char *MenuText(int id) {
  const MenuItem *item = Find(MainMenu(), id);
  // Empty and not null, because BuildToolBar reads the first character without a check.
  return item ? item->text : "";
}

// The frame maps a command for exactly these three ids. A further page needs a case here, its id
// in the loop in MapCommands and a menu item.
const char *WebPageAddress(int id) {
  switch (id) {
    case ID_WEB_HOME:
      return "https://www.korinex.example/";
    case ID_WEB_SUPPORT:
      return "https://www.korinex.example/support";
    case ID_WEB_DOWNLOADS:
      return "https://www.korinex.example/downloads";
    default:
      // Any other id gives null, so a caller with an id that may be unknown has to check the
      // result.
      return nullptr;
  }
}

}  // namespace atlas
