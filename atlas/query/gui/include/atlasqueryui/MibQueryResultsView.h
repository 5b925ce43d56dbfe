// CMibQueryResultsView: one page of query results in the details bar, an
// owner-data list of the found definitions ("Item", "OID", "Module") with
// sorting shared by both pages, the red no-results text, "Add to MIB
// Group", "View in MIB Group", "Save to CSV" and "Select All".
#pragma once

#include <QString>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "atlasquery/QueryRun.h"
#include "atlasqueryui/QueryHost.h"
#include "kxqt/ImageList.h"
#include "kxqt/OwnerDataList.h"

class QMenu;

namespace atlas {

class CMibQueryResultsView : public kx::qt::OwnerDataListView {
 public:
  // Context menu commands.
  static constexpr int ID_NEW_GROUP = 32938;
  static constexpr int ID_GROUP_FIRST = 35500;
  static constexpr int kMaxGroupItems = 50;
  static constexpr int ID_VIEW_IN_GROUP = 32925;
  static constexpr int ID_CSV_ALL = 32980;
  static constexpr int ID_CSV_SELECTED = 32981;
  static constexpr int ID_SELECT_ALL = 32983;
  // The delayed refresh of a newly opened group's node properties.
  static constexpr int kRefreshTimerId = 0x08645AB4;
  static constexpr int kRefreshDelayMs = 50;
  static const char kNoResults[];

  explicit CMibQueryResultsView(QWidget *parent = nullptr);
  ~CMibQueryResultsView() override;

  // Empties the page for a new run: no rows, no count, no red text.
  void DeleteResults();
  // The run's rows, the nothing-found flag (set when ROWS is empty and the
  // search COMPLETE, not cancelled) and the count; then sorted by the
  // remembered column and the count shown.
  void SetResults(std::vector<QueryRow> rows, bool complete = true);
  const std::vector<QueryRow> &Rows() const { return rows_; }
  int ResultCount() const { return count_; }
  bool NothingFound() const { return nothingFound_; }

  // Column -1: again by the remembered column and direction; the
  // remembered column: the other direction; another column: ascending.
  void Sort(int column);
  // The sort state every page shares.
  static int SortColumn();
  static int SortDirection();
  static void ResetSortState();

  // "Found: %d" in the status bar's second pane.
  void ShowFoundCount();
  void SizeColumns();

  // Context menu 224 with the open group windows (at most 50).
  std::unique_ptr<QMenu> MakeContextMenu();
  // Runs a command of the menu; false when it was not enabled.
  bool RunCommand(int id);
  bool IsCommandEnabled(int id) const;

  // Adds the modules of the selected rows to GROUP (0: a new group).
  void AddToGroup(QueryGroupId group);
  // Shows ROW (-1: the first selected) in a group window of its module.
  void ViewInGroup(int row);
  // Saves all rows or the selected ones as comma-separated text.
  void SaveCsv(bool selectedOnly);

  // How the save dialog runs (tests answer it): the chosen path or empty.
  std::function<QString(const QString &initialFolder)> chooseCsvFile;
  // How failures are shown (tests record them).
  std::function<void(const QString &text)> showError;

  bool IsRefreshPending() const { return refreshTimer_.isActive(); }
  size_t RememberedGroups() const { return groups_.size(); }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  QString CellText(int row, int column) const;
  void RefreshNodeProperties();

  kx::qt::OwnerDataListModel *model_;
  kx::qt::ImageList images_;
  std::vector<QueryRow> rows_;
  int count_ = 0;
  bool nothingFound_ = false;
  bool columnsUnsized_ = true;
  std::map<std::string, QueryGroupId> groups_;
  QTimer refreshTimer_;
  QueryGroupId pendingGroup_ = 0;
};

// The node images of the results: 49 pictures addressed by the query's
// image indexes.
void LoadQueryNodeImages(kx::qt::ImageList &list);

}  // namespace atlas
