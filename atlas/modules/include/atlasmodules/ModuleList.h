// CModuleList: the "MIB Modules" tab of Atlas's module bar, the list of
// every registered module. From it the user opens modules in MIB group
// windows, shows their dependencies, compares two of them, views their
// sources and properties, exports, queries and reports on them, and drags
// them by name onto other windows.
#pragma once

#include <QPixmap>
#include <QTreeView>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "atlasmodules/ModuleWindows.h"
#include "atlasmodules/RegisteredModules.h"
#include "kxdocview/CommandTarget.h"

class QMenu;

namespace atlas {

class CModulePropertiesDlg;

class CModuleList : public QTreeView, public kx::docview::CommandTarget {
 public:
  explicit CModuleList(IModuleWindows &windows, QWidget *parent = nullptr);
  ~CModuleList() override;

  [[nodiscard]] CRegisteredModules &Rows() const { return *rows_; }
  // The record of the first row named NAME exactly, or null.
  [[nodiscard]] const CMibModule *FindModuleRecord(const std::string &name) const {
    return rows_->FindModuleRecord(name);
  }
  [[nodiscard]] int GetCompiledCount() const { return rows_->GetCompiledCount(); }
  // The status panes "Modules: %d", "Compiled: %d" and "Selected: %d".
  void ShowStatusCounts();
  // Spreads the columns over the width when no saved widths were applied.
  void FitColumns();
  void SortByColumn(int column);

  [[nodiscard]] std::vector<int> SelectedRows() const;
  [[nodiscard]] std::vector<std::string> SelectedModules() const;
  void SelectRows(const std::vector<int> &rows);
  [[nodiscard]] bool HasFocusFlag() const { return focus_; }
  // Rows selected and every one compiled / with a source.
  [[nodiscard]] bool AllSelectedCompiled() const;
  [[nodiscard]] bool AllSelectedHaveSource() const;
  // The menu of a right click: 113 with rows selected, else 115.
  [[nodiscard]] std::unique_ptr<QMenu> MakeContextMenu();
  // The picture that follows the pointer while the selection is dragged.
  [[nodiscard]] QPixmap MakeDragPicture() const;

  // Commands, also reached through the command map.
  void OnNewMibGroup();
  void OnAddToMibGroup(int index);
  void OnDependency();
  void OnCompare();
  void OnViewSource();
  void OnProperties();
  void OnRefresh();

  // How the properties dialog is shown (modal by default; tests look at it).
  std::function<void(CModulePropertiesDlg &dialog)> showProperties;

  // Column widths: "Layout"/"Columns", one 32-bit width per column.
  void SaveColumnWidths() const;
  bool RestoreColumnWidths();

 protected:
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void startDrag(Qt::DropActions actions) override;
  void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

 private:
  void MapCommands();
  void SelectWhere(const std::function<bool(int row, bool selected)> &keep);

  IModuleWindows &windows_;
  CRegisteredModules *rows_;
  bool focus_ = false;
  bool widthsPending_ = true;
};

}  // namespace atlas
