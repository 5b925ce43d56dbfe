// The main window's list of open windows, the last activated first, and the
// lists of windows by kind that the "Window" menu's submenus mirror.
#pragma once

#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

class TWindowList {
 public:
  // Moves the window to the head (appending it first when missing); false
  // without a window.
  bool Push(QWidget *window);
  // Removes the window's entry when present.
  bool Remove(QWidget *window);
  // The live windows, the last activated first.
  [[nodiscard]] std::vector<QWidget *> Windows() const;
  // "Next Window": the window activated longest ago; null when none.
  [[nodiscard]] QWidget *NextTarget();
  // "Previous window": the head moves to the end and the new head is
  // returned; null with fewer than two windows.
  [[nodiscard]] QWidget *PrevTarget();

 private:
  void Prune();
  std::vector<QPointer<QWidget>> items_;
};

// The kind name and image of a window class in the Windows dialog.
struct TWindowKind {
  const char *className;
  const char *name;
  int image;
};
// The row of a class name (exact); null for classes not listed.
[[nodiscard]] const TWindowKind *WindowKindOf(const std::string &className);
// The window's class name without namespaces.
[[nodiscard]] std::string WindowClassName(const QWidget *window);

// The kinds of windows that may be open several times, in the order in which
// "Close all" and friends go through them.
enum TWindowKindList {
  wlUsmUsers,
  wlVacm,
  wlAgentCompare,
  wlAgentSnapshot,
  wlAgentScan,
  wlTrace,
  wlTable,
  wlSet,
  wlPromptForOid,
  wlMultiQuery,
  wlMultiSet,
  wlGraph,
  wlCount
};
// The "Window" submenu of each kind.
[[nodiscard]] const char *WindowKindSubmenu(TWindowKindList kind);

using TKindWindows = std::vector<QPointer<QWidget>>;
// Frees every window of the list, each as by CloseWindowForGood. An entry
// the window's destruction did not remove is removed here, so the loop
// always ends with the list empty.
void CloseAllWindowsOf(TKindWindows &list);
// Frees a window; a shown one is hidden first, so that its hide step keeps
// its settings and ends its work as when the user closes it. Null is
// ignored.
void CloseWindowForGood(QWidget *window);
// Where a new window's menu item goes in a submenu of itemCount items for a
// list of listCount windows: -1 appends, otherwise the index to insert at.
[[nodiscard]] int KindMenuItemPosition(int itemCount, int listCount);

// The program's info window slots: a new window takes the first free slot;
// none opens while kInfoFormsLimit windows exist.
inline constexpr int kInfoFormSlots = 61;
inline constexpr int kInfoFormsLimit = 60;
class TInfoSlots {
 public:
  // The first free slot; -1 at the limit or with no free slot.
  [[nodiscard]] int FirstFree() const;
  void Set(int slot, QWidget *window);
  void Clear(int slot);
  [[nodiscard]] QWidget *At(int slot) const;
  [[nodiscard]] int Count() const { return count_; }
  // The live windows' slots, upward (0 .. 60) or downward.
  [[nodiscard]] std::vector<int> Slots(bool upward) const;

 private:
  QPointer<QWidget> slots_[kInfoFormSlots];
  int count_ = 0;
};

// The placement of arranged info windows in the work area (the screen less
// its insets): from the bottom left upward, each window stepping up by the
// main window's status bar height; a window that would reach above the
// work area starts a new column as wide as its column width, the columns
// returning to the first when the next would not fit.
struct TArrangeArea {
  int screenWidth = 0, screenHeight = 0;
  int left = 0, top = 0, right = 0, bottom = 0;  // insets
  int step = 0;                                  // the main window's status bar height
};
struct TArrangedWindow {
  int height = 0;
  int columnWidth = 0;  // the first three status panels' widths plus 3
};
// The top-left corner of each window, in the order given.
[[nodiscard]] std::vector<QPoint> ArrangeInfoWindows(const TArrangeArea &area,
                                                     const std::vector<TArrangedWindow> &windows);
