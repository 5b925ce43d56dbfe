// The module group view that the compiler front end and the module viewer
// share: the groups of the shared groups file as a two-level tree (groups,
// their modules), from which the user opens a group in a new or open window,
// renames and removes groups, removes single modules, reloads the file and
// drags a group. Each program derives it for its windows, command numbers
// and menu texts.
#pragma once

#include <QPixmap>
#include <QTreeWidget>
#include <memory>

#include "datafolders/module_groups.h"
#include "kxdocview/CommandTarget.h"
#include "kxui/Export.h"

class QMenu;

namespace kx::ui {

// A program's command numbers, menu texts and rules for its group view.
struct ModuleGroupViewSetup {
  int newWindow = 0;      // "New MIB Group" of the group menu
  int addFirst = 0;       // one per open window, from addFirst to addLast
  int addLast = 0;
  int removeGroup = 0;
  int removeModule = 0;
  int rename = 0;
  int refresh = 0;        // the view's own refresh
  int mainRefresh = 0;    // the main menu's refresh, while it reaches the view
  QString addGroupText;   // the group menu's popup of windows
  QString newWindowText;
  QString removeText;
  QString renameText;
  QString refreshText;
  QString nameTakenText;  // a rename to a name that another group has
  QString busyText;       // the groups file could not be changed
  QString writeFailedText;  // the groups file could not be written (a full disk)
  // Groups are found with their exact letter case (rename, remove).
  bool exactCase = false;
  // The module menu ends with the refresh item.
  bool refreshOnModuleMenu = true;
  int dragKind = 2;
};

// The group whose name, as a group view shows it (bytes that are no UTF-8
// replaced), is shown; nullptr when none. A window handed a group by its
// shown name finds a group whose stored name is no UTF-8 with it.
KXUI_API const kx::CModuleGroup *FindGroupShownAs(const kx::CListOfModuleGroups &groups, const QString &shown,
                                                  Qt::CaseSensitivity sensitivity);

class KXUI_API CModuleGroupViewBase : public QTreeWidget, public kx::docview::CommandTarget {
 public:
  // Pictures of the items.
  static constexpr int kGroupImage = 3;
  static constexpr int kModuleImage = 0;

  // GROUPS: the groups list (null: the shared file), loaded here.
  CModuleGroupViewBase(ModuleGroupViewSetup setup, std::unique_ptr<kx::CListOfModuleGroups> groups,
                       QWidget *parent = nullptr);
  ~CModuleGroupViewBase() override;

  [[nodiscard]] kx::CListOfModuleGroups &Groups() const { return *groups_; }
  [[nodiscard]] const ModuleGroupViewSetup &Setup() const { return setup_; }
  // Rebuilds the tree from the list.
  void FillTree();
  // Clears the list, reads the file and rebuilds the tree.
  void Refresh();
  [[nodiscard]] bool HasFocusFlag() const { return focus_; }
  [[nodiscard]] QTreeWidgetItem *SelectedItem() const;

  // The name of the group whose tree item a drag carried; empty when that
  // item is no longer a group of this tree.
  [[nodiscard]] QString GroupOfDragItem(uint64_t item) const;
  // The drag data of a group item, null for a module item.
  [[nodiscard]] std::unique_ptr<QMimeData> MakeDragData(QTreeWidgetItem *item) const;
  // The picture that follows the pointer while a group is dragged.
  [[nodiscard]] QPixmap MakeDragPicture(QTreeWidgetItem *item) const;

  // Commands, also reached through the command map.
  virtual void OnNewMibWindow();
  void OnAddToMibWindow(int index);
  void OnRemoveGroup();
  void OnRemoveModule();
  void OnRename();
  // The end of a label edit with new text: false when the name was refused
  // (an empty name, a name another group has, a group no longer there).
  bool RenameItem(QTreeWidgetItem *item, const QString &text);
  [[nodiscard]] std::unique_ptr<QMenu> MakeContextMenu();
  // Dotted lines joining the modules to their groups (off by default).
  void SetBranchLines(bool on);
  [[nodiscard]] bool BranchLines() const { return branchLines_; }

 protected:
  void drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
  // What the program does with groups: its open windows, front-most first.
  [[nodiscard]] virtual QStringList GroupWindowTitles() const = 0;
  // Opens GROUP (empty: none) in a new window.
  virtual bool OpenGroupInNewWindow(const QString &group) = 0;
  // Adds GROUP to the window at INDEX of GroupWindowTitles.
  virtual bool AddGroupToWindow(int index, const QString &group) = 0;
  // Whether "New MIB Group" is enabled now.
  [[nodiscard]] virtual bool CanOpenNewWindow() const;
  // A question with Yes and No (true for Yes), an error message.
  virtual bool AskYesNo(const QString &text, const QString &caption) = 0;
  virtual void ShowError(const QString &text) = 0;

  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  void startDrag(Qt::DropActions actions) override;

 private:
  bool branchLines_ = false;
  void MapCommands();
  // Reports a change of the file that did not happen; true when it did.
  bool Changed(kx::GroupChange result);

  ModuleGroupViewSetup setup_;
  std::unique_ptr<kx::CListOfModuleGroups> groups_;
  // Each group item gets a serial of its own when the tree is filled; drags name it by that.
  static constexpr int kDragSerialRole = Qt::UserRole + 1;
  // The name as the groups file holds it (its label is the display form,
  // which bytes that are no UTF-8 do not survive).
  static constexpr int kStoredNameRole = Qt::UserRole + 2;
  static std::string StoredName(const QTreeWidgetItem *item);
  uint64_t dragSerial_ = 0;
  bool focus_ = false;
};

}  // namespace kx::ui
