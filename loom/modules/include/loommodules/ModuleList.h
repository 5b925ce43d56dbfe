// CModuleList: the "MIB Modules" tab of the module bar, the list of every
// registered module. From it the user compiles, scans and batch-compiles
// modules, opens their sources, registers, edits and deletes modules, opens
// them in MIB tree windows by command or by dragging, and reads the counts
// in the status bar.
#pragma once

#include <memory>
#include <vector>

#include "kxui/ModuleListBase.h"
#include "loommodules/ModuleHost.h"
#include "loommodules/ModuleRows.h"

class QMenu;

namespace loom {

inline constexpr char kUpdatingModulesText[] = "Updating module view...";

class CModuleList : public kx::ui::CModuleListBase {
 public:
  explicit CModuleList(IModuleHost &host, QWidget *parent = nullptr);
  ~CModuleList() override;

  // Reloads the rows, sorts them and selects again the row selected before.
  bool RefreshList();
  // With ALL: the four panes "Modules:", "Compiled:" and "Selected:"; else
  // only the last is new.
  void UpdateStatusPanes(bool all);
  // Registers the record (and, with WRITE, writes the registrations). The
  // record's paths replace the registered ones; a record without a root OID
  // keeps the registered root OID, which Loom never edits.
  static bool RegisterModule(const CMibModule &record, bool write);
  // Registers a new database file for a registered module; its source path
  // and root OID stay as registered. Nothing is written.
  static bool RegisterDatabasePath(const std::string &name, const std::string &databasePath);

  [[nodiscard]] CModuleRows &Rows() const { return *rows_; }
  // Makes the list the target of the Modules commands, as the keyboard focus
  // does; for a start in a window that the system has not activated (where
  // no focus event comes) until another widget takes the focus.
  void TakeFocusFlag();
  // The menu of a right click (offered windows up to kMostMenuWindows).
  [[nodiscard]] std::unique_ptr<QMenu> MakeContextMenu() override;
  // One item per open MIB tree window (front-most first, up to
  // kMostMenuWindows), each adding the selected modules to its window, as
  // the pop-up's "&Add Module" lists them; returns how many were added.
  int AddWindowItems(QMenu *menu);
  // The main menu's "&Add Module": the window items above, enabled while
  // modules are selected and a window is open to take them.
  void FillAddModuleMenu(QMenu *menu);
  // The drag data of the selection: kind 1, one item per row; null unless
  // every selected module is compiled.
  [[nodiscard]] std::unique_ptr<QMimeData> MakeDragData() const;

  // Commands, also reached through the command map.
  void OnCompile(bool scanOnly);
  void OnBatchCompile(bool allRows);
  void OnDelete();
  void OnProperties();
  void OnNew();
  void OnNewMibGroup();
  void OnAddToMibWindow(int index);
  void OnEdit();

  // Column widths: "Layout"/"Columns", one 32-bit width per column.
  static constexpr char kWidthsSection[] = "Layout";
  static constexpr char kWidthsKey[] = "Columns";
  void SaveColumnWidths() const;
  void RestoreColumnWidths();

 protected:
  [[nodiscard]] std::string RowName(int row) const override { return rows_->Record(row)->Name(); }
  [[nodiscard]] bool RowCompiled(int row) const override { return rows_->Record(row)->compiled; }
  [[nodiscard]] bool RowHasSource(int row) const override { return rows_->Record(row)->hasSource; }
  void SortRows(int column) override { rows_->SortByColumn(column); }
  [[nodiscard]] int SortColumn() const override { return CModuleRows::SortColumn(); }
  [[nodiscard]] int SortDirection() const override { return CModuleRows::SortDirection(); }
  void ShowStatusPanes(bool all) override { UpdateStatusPanes(all); }

  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void startDrag(Qt::DropActions actions) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  void MapCommands();
  // Removes one module as Delete does; false when the walk is to end.
  bool DeleteModule(CMibModule &record, const DeleteOptions &options, bool *keepRow);
  // Tells the user that New or Properties left the registrations unchanged.
  void ReportNotRegistered(const std::string &name);

  IModuleHost &host_;
  CModuleRows *rows_;
  bool widthsPending_ = true;
  // The status panes while the list has the focus (pane 0 is the message pane).
  QStringList panes_ = {QString(), QString(), QString(), QString()};
};

}  // namespace loom
