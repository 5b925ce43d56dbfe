// The two tabs of a MIB group window's left pane: the "Modules" list of the
// group's modules and the group's "MIB Tree".
#pragma once

#include <QMenu>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "arbor/arbor.h"
#include "kxdocview/View.h"

class QTreeWidget;
class QTreeWidgetItem;
class QMimeData;

namespace kx {
class CListOfModuleGroups;
}

namespace atlas {

class CMibGroupChildFrame;
class CMibGroupDoc;

// The drag kinds dropped on a group window.
inline constexpr int kDragKindModules = 1;
inline constexpr int kDragKindGroup = 2;

// Commands of the module list's context menu.
inline constexpr int ID_GROUP_REMOVE = 32802;
inline constexpr int ID_GROUP_STORE_SELECTED = 32875;
inline constexpr int ID_GROUP_STORE_ALL = 32877;
inline constexpr int ID_GROUP_SELECT_ALL = 57642;
// Commands of the tree's context menu.
inline constexpr int ID_GROUP_EXPAND = 32773;
inline constexpr int ID_GROUP_COLLAPSE = 32774;
inline constexpr int ID_GROUP_FIND = 57636;
inline constexpr int ID_GROUP_FIND_NEXT = 32780;
inline constexpr int ID_GROUP_GO_TO_SOURCE = 32922;

inline constexpr char kReplaceGroupText[] = "Group %1 already exists. Would you like to replace existing group ?";
inline constexpr char kOldSourceLinesText[] =
    "The %1 MIB module contains invalid source line information, because the smidb file was not compiled "
    "with the Anvil version 5.0 or newer. Please recompile the MIB module in order to use this feature.";

// The export, query and report entries of the module list's menu, with
// the main frame's starters. An entry whose starter is missing is shown
// disabled.
struct ModuleListCommand {
  int id;
  const char *text;
  bool needsSelection;  // else: needs items
};
const std::vector<ModuleListCommand> &ModuleListExportCommands();

class CMibGroupModuleList : public kx::docview::View {
 public:
  static constexpr char kRuntimeClassName[] = "CMibGroupModuleList";
  explicit CMibGroupModuleList(QWidget *parent = nullptr);
  ~CMibGroupModuleList() override;

  void OnInitialUpdate() override;

  // Appends the module (no load name: the name stands for it); a name
  // already listed changes nothing. With LAST the pane takes the module
  // list. 0 without a name, or with LAST when the window has no pane.
  int InsertModule(const std::string &name, const std::string &loadName, bool last);
  [[nodiscard]] int FindItem(const std::string &name) const;
  // Shows LOADNAME's page, or the selected module's (exactly one selected),
  // else the empty page; only while the pane is shown.
  void ShowSelectedModule(const std::string &loadName = {}, bool forceEmpty = false);
  // "Modules: %d" and "Selected: %d" in the main frame's status bar.
  void UpdateStatusPanes();
  void UpdateSelectedPane();

  // Removes the selected modules and redraws the tree once.
  void RemoveSelected();
  // Stores all or the selected modules as a module group, asking its name.
  void StoreToGroup(bool selectedOnly);
  void SelectAll();
  // Whether "Store" may take the rows: none of them is a database file.
  [[nodiscard]] bool CanStore(bool selectedOnly) const;

  // The rows: module names and load names in list order.
  [[nodiscard]] int ModuleCount() const { return moduleCount_; }
  [[nodiscard]] int SelectedCount() const { return selectedCount_; }
  [[nodiscard]] std::vector<std::string> LoadNames() const;
  [[nodiscard]] std::vector<std::string> ModuleNames(bool selectedOnly) const;
  [[nodiscard]] std::string LoadNameAt(int index) const;
  [[nodiscard]] QTreeWidget *List() const { return list_; }
  // Gives back every listed module to the loader (the window closes).
  void ReleaseAll();

  // Menu 125.
  [[nodiscard]] std::unique_ptr<QMenu> MakeContextMenu();

  // Drops: whether DATA is the program's drag data of modules or a group,
  // and the drop itself (1 when every module loaded). The data is freed
  // unless a module failed.
  [[nodiscard]] static bool CanDrop(const QMimeData *data);
  int Drop(const QMimeData *data);

 protected:
  void focusInEvent(QFocusEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  [[nodiscard]] CMibGroupChildFrame *Frame() const;
  [[nodiscard]] CMibGroupDoc *Doc() const;
  void OnItemChanged();
  void RedrawTree();
  void MapCommands();

  QTreeWidget *list_ = nullptr;
  int moduleCount_ = 0;
  int selectedCount_ = 0;
};

class CMibGroupTreeView : public CArborView {
 public:
  static constexpr char kRuntimeClassName[] = "CMibGroupTreeView";
  explicit CMibGroupTreeView(QWidget *parent = nullptr);
  ~CMibGroupTreeView() override;

  hVltNode SelectionChanged() override;
  BOOL UpdateTv() override;
  // NODE as one of the group's modules defines it (the last one first),
  // when the node is of a module outside the group; otherwise NODE.
  [[nodiscard]] hVltNode GroupDefinitionOf(hVltNode node) const;

  // Shows NODE (null: the selected node) in the pane, or a blank page.
  void ShowNodeProperties(hVltNode node = nullptr, bool blank = false);
  // An item by OID text (or name when BYNAME and the text has no "."),
  // below ROOT when given; kTreeNone when none.
  kx::qt::TreeItem FindItem(const QString &text, bool byName, kx::qt::TreeItem root = kx::qt::kTreeNone);
  kx::qt::TreeItem FindItemByOid(const std::vector<UINT> &oid);
  [[nodiscard]] kx::qt::TreeItem GetTypeAssignmentRoot() const;
  [[nodiscard]] kx::qt::TreeItem GetTextualConventionRoot() const;
  [[nodiscard]] kx::qt::TreeItem GetTrapRoot() const;
  [[nodiscard]] kx::qt::TreeItem GetMibTreeRoot() const;
  [[nodiscard]] QString ItemText(kx::qt::TreeItem item) const;
  // Selects ITEM and shows it.
  void SelectItem(kx::qt::TreeItem item);

  // Go To Source: enabled when the selected node's module is registered
  // with a source file.
  [[nodiscard]] bool CanGoToSource();
  void GoToSource();
  [[nodiscard]] bool CanExpand() const;
  [[nodiscard]] bool CanCollapse() const;
  void OnExpand();
  void OnCollapse();
  // Menu 119.
  [[nodiscard]] std::unique_ptr<QMenu> MakeContextMenu();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  [[nodiscard]] CMibGroupChildFrame *Frame() const;
  [[nodiscard]] kx::qt::TreeItem TopLevel(const char *text) const;
  [[nodiscard]] bool FindBelowCurrent(bool expanded) const;
  void MapCommands();
  // The source of the selected node's module, found by the last update of
  // Go To Source.
  std::string sourceModule_, sourcePath_;
};

// Registers the window classes of the group window once.
void RegisterMibGroupClasses();

}  // namespace atlas
