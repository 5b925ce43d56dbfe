// The three panes of the dependency window: the tree of modules, the items
// the selected module takes from its dependency, and all modules of the tree.
#pragma once

#include <QTimer>
#include <QTreeWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "atlasdepends/DependGroupHost.h"
#include "kxdocview/View.h"
#include "kxqt/ImageList.h"
#include "kxui/DragObject.h"
#include "kxui/PrintableTreeView.h"

class QMenu;

namespace atlas {

class CDependData;
class CDependDoc;
class CDependence;

// Command ids of the panes' menus.
enum DependCommand {
  kCmdExpand = 32773,
  kCmdCollapse = 32774,
  kCmdViewInGroup = 32819,
  kCmdNewGroup = 32924,
  kCmdAddToGroupFirst = 35500,
  kCmdAddToGroupLast = 35550,
  kCmdSelectAll = 32798,
  kCmdSelectAllKey = 57642,
  kCmdExportHtml = 32887,
  kCmdExportDhtml = 32898,
  kCmdHtmlReport = 32904,
  kCmdExportXml = 32888,
  kCmdExportXsd = 32933,
  kCmdExportPdf = 32889,
  kCmdExportTxt = 32890,
  kCmdExportMosy = 32891,
  kCmdExportYang = 32994,
  kCmdCustomReport = 32937,
  kCmdQueryAll = 32892,
  kCmdQuerySelected = 32893,
  kCmdWizardAll = 32894,
  kCmdWizardSelected = 32895,
  kCmdExportMibTree = 33005,
};

// At most this many open groups are offered under "Add to MIB Group".
inline constexpr int kMaxGroupsInMenu = 50;
// Item roles of the two lists: the image index, and the all-modules list's
// load name of a module loaded by file.
inline constexpr int kImageRole = Qt::UserRole + 1;
inline constexpr int kLoadNameRole = Qt::UserRole + 2;
inline constexpr int kOverlayRole = Qt::UserRole + 3;

// Builds a popup of command items whose enabled state comes from the view's
// command chain; choosing one runs it through the chain.
class DependMenu {
 public:
  static QAction *AddCommand(QMenu &menu, kx::docview::CommandTarget &target, int id, const QString &text);
};

// A list pane drawn with the node images.
class CDependListBase : public kx::docview::View {
 public:
  explicit CDependListBase(QWidget *parent = nullptr);
  QTreeWidget *List() const { return list_; }
  kx::qt::ImageList &Images() { return images_; }
  // Appends a row with TEXTS, image IMAGE and overlay OVERLAY (0 none).
  QTreeWidgetItem *AppendRow(const QStringList &texts, int image, int overlay = 0);
  std::vector<QTreeWidgetItem *> SelectedRows() const;

 protected:
  // Shows the pane's popup menu at a list-viewport point (none: its corner).
  virtual void ShowMenu(const QPoint &globalPos) = 0;
  void resizeEvent(QResizeEvent *event) override;

  QTreeWidget *list_;
  kx::qt::ImageList images_;
  bool columnsSized_ = false;
};

// The tree of modules; each item but the root and failed modules carries
// its edge.
class CDependTreeView : public kx::ui::CPrintableTreeView {
 public:
  explicit CDependTreeView(QWidget *parent = nullptr);
  ~CDependTreeView() override;

  // Empties the tree; appends the root item; fills the levels below it.
  void ShowTree(const CDependence &root);
  void DeleteAllItems();
  // The edge of an item, or null (root, failed modules, none).
  const CDependData *EdgeOf(kx::qt::TreeItem item) const;
  kx::qt::TreeItem CaretItem() const { return GetTreeCtrl().CurrentItem(); }

  // Tree helpers over this tree.
  kx::qt::TreeItem NextTreeItemPreorder(kx::qt::TreeItem item) const;
  void ExpandSubtree(kx::qt::TreeItem item);
  void CollapseSubtree(kx::qt::TreeItem item);
  bool HasCollapsedBranch(kx::qt::TreeItem item) const;
  bool HasExpandedBranch(kx::qt::TreeItem item) const;

  // The popup menu ("&Expand", "&Collapse").
  std::unique_ptr<QMenu> CreateMenu();
  // The drag in progress over the tree, or null.
  kx::ui::CDragSprite *DragSprite() const { return sprite_.get(); }

 protected:
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dragLeaveEvent(QDragLeaveEvent *event) override;
  void dropEvent(QDropEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void FillTreeLevel(kx::qt::TreeItem parent, const CDependence &node);
  void OnSelectionChanged();
  kx::qt::TreeItem SubtreeEnd(kx::qt::TreeItem item) const;

  std::vector<const CDependData *> edges_;  // item data word = index + 1
  std::unique_ptr<kx::ui::CDragSprite> sprite_;
  std::unique_ptr<kx::ui::CDragObject> dragData_;  // holds the drag picture while over the tree
};

// The items the selected module takes from its dependency.
class CDependListView : public CDependListBase {
 public:
  explicit CDependListView(QWidget *parent = nullptr);
  ~CDependListView() override;

  void FillImportsList(const CDependData *edge);
  // Shows the imported item (ROW, or the first selected with -1) in a MIB
  // group of its module; false when nothing could be shown.
  bool ViewInGroup(int row);
  std::unique_ptr<QMenu> CreateMenu();
  bool TimerPending() const { return timer_.isActive(); }
  DependGroupId RememberedTree() const { return timerGroup_; }

 protected:
  void ShowMenu(const QPoint &globalPos) override;

 private:
  void OnTimer();

  std::map<std::string, DependGroupId> groups_;  // module name -> group opened for it
  QTimer timer_;
  DependGroupId timerGroup_ = 0;
};

// All modules of the tree, each once.
class CDependHorListView : public CDependListBase {
 public:
  explicit CDependHorListView(QWidget *parent = nullptr);
  ~CDependHorListView() override;

  void FillAllModulesList(const CDependence &root);
  // Adds the selected modules to GROUP (0: a new empty group); false when
  // no group could be opened.
  bool AddSelectedModulesToGroup(DependGroupId group);
  // The popup menu with its "Add to MIB Group" entries.
  std::unique_ptr<QMenu> CreateMenu();
  // The load names of all or of the selected rows.
  std::vector<std::string> LoadNames(bool selectedOnly) const;
  std::vector<DependListedModule> ListedModules(bool selectedOnly) const;

 protected:
  void ShowMenu(const QPoint &globalPos) override;

 private:
  std::vector<DependGroupId> menuGroups_;  // the groups the last menu listed
};

}  // namespace atlas
