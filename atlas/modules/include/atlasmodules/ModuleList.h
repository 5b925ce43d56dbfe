// CModuleList: the "MIB Modules" tab of Atlas's module bar, the list of
// every registered module. From it the user opens modules in MIB group
// windows, shows their dependencies, compares two of them, views their
// sources and properties, exports, queries and reports on them, and drags
// them by name onto other windows.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "atlasmodules/ModuleWindows.h"
#include "atlasmodules/RegisteredModules.h"
#include "kxui/ModuleListBase.h"

class QMenu;

namespace atlas {

class CModulePropertiesDlg;

class CModuleList : public kx::ui::CModuleListBase {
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

  // The menu of a right click: 113 with rows selected, else 115.
  [[nodiscard]] std::unique_ptr<QMenu> MakeContextMenu() override;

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
  [[nodiscard]] std::string RowName(int row) const override;
  [[nodiscard]] bool RowCompiled(int row) const override { return rows_->Record(row)->Compiled(); }
  [[nodiscard]] bool RowHasSource(int row) const override { return rows_->Record(row)->HasSource(); }
  void SortRows(int column) override { rows_->SortByColumn(column); }
  [[nodiscard]] int SortColumn() const override { return CRegisteredModules::SortColumn(); }
  [[nodiscard]] int SortDirection() const override { return CRegisteredModules::SortDirection(); }
  void ShowStatusPanes(bool) override { ShowStatusCounts(); }

  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void startDrag(Qt::DropActions actions) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

 private:
  void MapCommands();

  IModuleWindows &windows_;
  CRegisteredModules *rows_;
  bool widthsPending_ = true;
};

}  // namespace atlas
