// The main window's MIB page beyond its three list views: the live search
// over the lists, the list and row a pop-up menu was opened on, the group
// list's sort and the group being renamed in place.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kxqt/ImageList.h"
#include "kxqt/OwnerDataList.h"
#include "main/MibModulesSearch.h"

class QLabel;
class TButtonedEdit;
class TLiveSearch;
class TMibListsPanel;

// The MIME type a module list drags: the object name of the list the rows
// come from.
inline constexpr char kMibListDragFormat[] = "application/x-kx-vantage-mib-list";

// A module list of the MIB page: a virtual list whose model asks the window
// for the texts and pictures of the rows it shows (no object per row). It
// drags its rows under its own name, takes drops from the lists it is told,
// paints its empty area striped when a search found nothing in it, and
// reports a double-click while it has no rows.
class TMibModuleListView : public kx::qt::OwnerDataListView {
 public:
  TMibModuleListView(QWidget *parent, const QString &name, std::vector<kx::qt::ListColumn> columns);
  ~TMibModuleListView() override;

  [[nodiscard]] kx::qt::OwnerDataListModel &Model() const;
  [[nodiscard]] int RowCount() const;
  [[nodiscard]] QString RowText(int row, int column = 0) const;
  // The first row whose first column is text; -1 when none.
  [[nodiscard]] int FindRow(const QString &text) const;
  [[nodiscard]] bool IsRowSelected(int row) const;
  // Selects the row (only: alone) and makes it the current one.
  void SelectRow(int row, bool only = true);
  // The current row when it is selected; -1 otherwise.
  [[nodiscard]] int SelectedCurrentRow() const;
  // How many cell texts the view has asked for: the work of its fills.
  [[nodiscard]] int64_t TextRequests() const;

  std::vector<QString> acceptFrom;  // object names of the lists it takes rows from
  std::function<void()> dropped;
  // A double-click while the list has no rows.
  std::function<void()> emptyDoubleClick;
  bool striped = false;

 protected:
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

 private:
  [[nodiscard]] bool Accepts(const QDropEvent *event) const;
};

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
  TMibModuleListView *popupList = nullptr;
  int popupRow = -1;
  // The group list's sorted column (-1: none) and direction.
  int groupSortColumn = -1;
  bool groupSortAscending = true;
  // The names last selected in the loaded, registered and group lists:
  // setting a list's rows resets it, which drops its selection without a
  // signal, and every change of one list sets the rows of all three.
  std::array<std::unique_ptr<kx::qt::KeptSelection<QString>>, 3> chosen;
};
