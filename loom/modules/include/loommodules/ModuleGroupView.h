// CModuleGroupView: the "MIB Groups" tab of the module bar, the module groups
// of the shared groups file as a two-level tree. From it the user opens a
// group in a new or open MIB tree window, renames and removes groups,
// removes single modules, reloads the file and drags a group onto a MIB tree
// window's module list.
#pragma once

#include <QPixmap>
#include <QTreeWidget>
#include <memory>

#include "datafolders/module_groups.h"
#include "kxdocview/CommandTarget.h"
#include "loommodules/ModuleHost.h"

class QMenu;

namespace loom {

inline constexpr char kGroupExistsText[] =
    "Cannot rename a group: a group with a name you specified already exists. Specify a different group "
    "name.";
inline constexpr char kGroupsBusyText[] =
    "The module groups file is in use by another program or cannot be read. Nothing was changed.";

class CModuleGroupView : public QTreeWidget, public kx::docview::CommandTarget {
 public:
  // The groups list of the shared file (created and loaded here).
  CModuleGroupView(IModuleHost &host, std::unique_ptr<kx::CListOfModuleGroups> groups,
                   QWidget *parent = nullptr);
  ~CModuleGroupView() override;

  [[nodiscard]] kx::CListOfModuleGroups &Groups() const { return *groups_; }
  // Rebuilds the tree from the list.
  void FillTree();
  // Clears the list, reads the file and rebuilds the tree.
  void Refresh();
  [[nodiscard]] bool HasFocusFlag() const { return focus_; }

  // The name of the group whose tree item a drag carried; empty when that
  // item is no longer a group of this tree.
  [[nodiscard]] QString GroupOfDragItem(uint64_t item) const;
  // The drag data of a group item (kind 2), null for a module item.
  [[nodiscard]] std::unique_ptr<QMimeData> MakeDragData(QTreeWidgetItem *item) const;
  // The picture that follows the pointer while a group is dragged.
  [[nodiscard]] QPixmap MakeDragPicture(QTreeWidgetItem *item) const;

  // Commands, also reached through the command map.
  void OnNewMibWindow();
  void OnAddToMibWindow(int index);
  void OnRemoveGroup();
  void OnRemoveModule();
  void OnRename();
  // The end of a label edit with new text: false when the name was refused.
  bool RenameItem(QTreeWidgetItem *item, const QString &text);
  [[nodiscard]] std::unique_ptr<QMenu> MakeContextMenu();

 protected:
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  void startDrag(Qt::DropActions actions) override;

 private:
  void MapCommands();
  // Reports a change of the file that did not happen; true when it did.
  bool Changed(kx::GroupChange result);
  [[nodiscard]] QTreeWidgetItem *SelectedItem() const;

  IModuleHost &host_;
  std::unique_ptr<kx::CListOfModuleGroups> groups_;
  bool focus_ = false;
};

}  // namespace loom
