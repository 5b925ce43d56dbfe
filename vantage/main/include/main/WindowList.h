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
// Frees every window of the list. An entry the window's destruction did not
// remove is removed here, so the loop always ends with the list empty.
void CloseAllWindowsOf(TKindWindows &list);
// Where a new window's menu item goes in a submenu of itemCount items for a
// list of listCount windows: -1 appends, otherwise the index to insert at.
[[nodiscard]] int KindMenuItemPosition(int itemCount, int listCount);
