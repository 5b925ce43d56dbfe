// The list of open windows, the kind table and the lists by kind.
#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "main/WindowList.h"

// Keeps open windows in order of use, newest first, and offers the next or previous one to switch
// to. The entries are QPointers that turn null when a window is destroyed, so the methods that
// change or step through the list prune it first. Separate helpers map a window's class name to
// its kind, close windows by list, keep numbered slots for info windows and work out their
// positions on screen. None of the list methods activates a window; that is left to the caller.
bool TWindowList::Push(QWidget *window) {
  if (!window) return false;
  Prune();
  auto it = std::find(items_.begin(), items_.end(), window);
  if (it != items_.end()) items_.erase(it);
  items_.insert(items_.begin(), window);
  return true;
}

// Returns true even if the window was not in the list, so the result does not tell whether
// anything was removed.
bool TWindowList::Remove(QWidget *window) {
  Prune();
  auto it = std::find(items_.begin(), items_.end(), window);
  if (it != items_.end()) items_.erase(it);
  return true;
}

void TWindowList::Prune() {
  items_.erase(
      std::remove_if(items_.begin(), items_.end(), [](const QPointer<QWidget> &w) { return w.isNull(); }),
      items_.end());
}

std::vector<QWidget *> TWindowList::Windows() const {
  std::vector<QWidget *> out;
  for (const auto &w : items_)
    if (w) out.push_back(w.data());
  return out;
}

// Names the window used longest ago and leaves the order alone. With [A, B, C] it gives C; once C
// is pushed the list is [C, A, B] and the next call gives B, so repeated calls walk through all
// windows.
QWidget *TWindowList::NextTarget() {
  Prune();
  return items_.empty() ? nullptr : items_.back().data();
}

QWidget *TWindowList::PrevTarget() {
  Prune();
  if (items_.size() < 2) return nullptr;
  // The front window goes to the back: [A, B, C] becomes [B, C, A] and B is returned. Pushing B
  // afterwards changes nothing, whereas without the rotation A would stay second and repeated
  // calls would swap between A and B.
  std::rotate(items_.begin(), items_.begin() + 1, items_.end());
  return items_.front().data();
}

namespace {

// The first text must match the class name exactly, because WindowKindOf() looks windows up by it.
// The number is an index in the dialog's image list, with -1 for no icon.
constexpr TWindowKind kKinds[] = {
    {"TZormVT32", "Main", 0},
    {"TFormTableQuery", "Table", 1},
    {"TFormAgentSnapshot", "Agent compare", 2},
    {"TInfoForm", "Info", 3},
    {"TFormDiscover", "Discovery", 4},
    {"TFormMonitor", "Generic SNMP Trace", 5},
    {"TGraphForm", "Graph", 6},
    {"TFormNodeInfo", "Node info", 7},
    {"TFormSnmpMultiQuery", "Multi query", 8},
    {"TFormPromptForOid", "Prompt for OID", 9},
    {"TNotificationConsole", "SNMP Dinvale", 10},
    {"TFormBookmarks", "Bookmarks", 11},
    {"TFormDiscoverMibModules", "Scan agent for MIBs", 12},
    {"TFormRemoteUsmUsers", "Agent USM Users", 18},
    {"TFormMibSet", "Set", 13},
    {"TFormAgentSnapshotEx", "Agent snapshot", 14},
    {"TFormRemoteVacm", "Agent view-based ACM", -1},
    {"TSnmpStatisticsDlg", "SNMP Statistics", 15},
    {"TFormSnmpMultiSet", "Multiple Operations", 16},
    {"TFormMimic", "Mimic", 17},
};

// Indexed directly by TWindowKindList, so the texts must stand in the order of that enum.
constexpr const char *kSubmenus[wlCount] = {
    "Agent USM Users Windows", "Agent VACM Windows",     "Age&nt Compare Windows", "Agent &Snapshot Windows",
    "A&gent Scan Windows",     "T&race Windows",         "&Table Windows",         "Set Windows",
    "&Prompt For OID Windows", "M&ulti Binding Windows", "Multi Set Windows",      "Graph Windows",
};

}  // namespace

const TWindowKind *WindowKindOf(const std::string &className) {
  for (const TWindowKind &k : kKinds)
    if (className == k.className) return &k;
  return nullptr;
}

std::string WindowClassName(const QWidget *window) {
  if (!window) return {};
  // Dereferencing the pointer makes typeid report the actual class of the window instead of
  // QWidget.
  const char *mangled = typeid(*window).name();
  int status = 0;
  // The demangled text is allocated with malloc, hence the release through free. If demangling
  // fails, the raw name is used and will simply match no kind.
  std::unique_ptr<char, void (*)(void *)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                    std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  // Only the part after the last "::" is kept, so a::TGraphForm is found in the table as
  // TGraphForm.
  const size_t colons = name.rfind("::");
  return colons == std::string::npos ? name : name.substr(colons + 2);
}

const char *WindowKindSubmenu(TWindowKindList kind) {
  return kind >= 0 && kind < wlCount ? kSubmenus[kind] : "";
}

// The index is not advanced after a close, because the next window moves into the freed place. The
// entry is copied first, as destroying the window may erase it from this same list.
void CloseAllWindowsOf(TKindWindows &list) {
  size_t i = 0;
  while (i < list.size()) {
    QPointer<QWidget> entry = list[i];
    if (!entry) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    CloseWindowForGood(entry.data());
    // The window's destruction normally removed its entry; when it did not,
    // the entry (now empty) goes here, so the index never stalls.
    if (i < list.size() && list[i].isNull()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Hiding comes before deletion so that the window's own hide handling, such as storing its layout,
// runs while the object is still whole; from the base destructor it could not be reached.
void CloseWindowForGood(QWidget *window) {
  if (window == nullptr) return;
  QPointer<QWidget> guard(window);
  if (window->isVisible()) window->hide();
  // A window whose hide step already freed it is gone.
  delete guard.data();
}

// Gives -1 when there are fewer items than list entries, otherwise the position of the last entry,
// at least 0. So (2, 3) gives -1, (5, 3) gives 2 and (0, 0) gives 0.
int KindMenuItemPosition(int itemCount, int listCount) {
  return itemCount < listCount ? -1 : std::max(0, listCount - 1);
}

// Returns the lowest empty slot. It gives -1 when the limit on open windows is reached, even if
// slots are left.
int TInfoSlots::FirstFree() const {
  if (count_ >= kInfoFormsLimit) return -1;
  for (int slot = 0; slot < kInfoFormSlots; ++slot)
    if (!slots_[slot]) return slot;
  return -1;
}

// An occupied slot is refused rather than overwritten, which keeps count_ from counting one slot
// twice.
void TInfoSlots::Set(int slot, QWidget *window) {
  if (slot < 0 || slot >= kInfoFormSlots || slots_[slot]) return;
  slots_[slot] = window;
  ++count_;
}

// Call this while the window still exists: for a pointer that is already null it returns before
// lowering count_.
void TInfoSlots::Clear(int slot) {
  if (slot < 0 || slot >= kInfoFormSlots || !slots_[slot]) return;
  slots_[slot] = nullptr;
  --count_;
}

QWidget *TInfoSlots::At(int slot) const {
  return slot >= 0 && slot < kInfoFormSlots ? slots_[slot].data() : nullptr;
}

std::vector<int> TInfoSlots::Slots(bool upward) const {
  std::vector<int> out;
  for (int i = 0; i < kInfoFormSlots; ++i) {
    const int slot = upward ? i : kInfoFormSlots - 1 - i;
    if (slots_[slot]) out.push_back(slot);
  }
  return out;
}

// Stacks windows from the bottom of the work area upwards and starts a new column when one no
// longer fits. On a 1000 by 800 screen with a bottom margin of 40, other margins 0, height 300,
// step 200 and column width 400, the corners are (0,460), (0,260), (0,60) and then (400,460).
std::vector<QPoint> ArrangeInfoWindows(const TArrangeArea &area,
                                       const std::vector<TArrangedWindow> &windows) {
  std::vector<QPoint> corners;
  int x = area.left, y = area.screenHeight - area.bottom, column = 0, columnWidth = 0;
  const int workWidth = area.screenWidth - area.left - area.right;
  for (const TArrangedWindow &w : windows) {
    if (y - w.height < area.top) {
      ++column;
      columnWidth = w.columnWidth;
      // x is still the left edge of the old column, so this asks whether another column fits
      // beside it; if not, placement begins again at the first. In the example above, after x =
      // 400, 1000 < 800 + 400 leads back to column 0.
      if (workWidth < 2 * columnWidth + x) column = 0;
      x = column * columnWidth + area.left;
      y = area.screenHeight - area.bottom;
    }
    corners.emplace_back(x, y - w.height);
    // The step, not the height, separates two windows, so they overlap when it is smaller.
    y -= area.step;
  }
  return corners;
}
