// The main window's MIB page beyond its three list views: the live search
// over the lists, the list and row a pop-up menu was opened on, the group
// list's sort and the group being renamed in place.
#pragma once

#include <memory>
#include <string>

#include "kxqt/ImageList.h"
#include "main/MibModulesSearch.h"

class QLabel;
class QTreeWidget;
class TButtonedEdit;
class TLiveSearch;
class TMibListsPanel;

// The MIME type a module list drags: the object name of the list the rows
// come from.
inline constexpr char kMibListDragFormat[] = "application/x-kx-vantage-mib-list";

struct TMibPageState {
  TButtonedEdit *SearchEdit = nullptr;
  // The loaded box, the divider and the lower lists (a child of the page).
  TMibListsPanel *listsPanel = nullptr;
  QLabel *PanelSearchStatus = nullptr;
  TLiveSearch *MibModulesLiveSearch = nullptr;  // a child of the window
  std::unique_ptr<TMibModulesSearch> search;
  kx::qt::ImageList treeImages;  // the rows' pictures and the balloon's
  // Where the last pop-up menu of a list opened: the list and the row under
  // the mouse (-1: none).
  QTreeWidget *popupList = nullptr;
  int popupRow = -1;
  // The group list's sorted column (-1: none) and direction.
  int groupSortColumn = -1;
  bool groupSortAscending = true;
  // True while the rows are rebuilt: item changes are not edits then.
  bool filling = false;
};
