// The registered-module list that the compiler front end and the module
// viewer share: a two-column list of the program's row model with several
// rows selectable, sorted by a click on a column's header, whose selection
// the commands act on, which is the target of the module commands while it
// has the focus (and then shows its counts in the status bar), and whose
// column widths are kept in the profile. Each program derives it for its
// rows, commands, menus, drags and status panes.
#pragma once

#include <QPixmap>
#include <QTreeView>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kxdocview/CommandTarget.h"
#include "kxui/Export.h"

class QMenu;

namespace kx::ui {

// How a program's module list differs from the other's.
struct ModuleListSetup {
  // The list shows the program's drags passing over it (it never takes
  // one); otherwise it is a drag source only.
  bool showsDragsOver = false;
  // Selecting rows by command makes the first of them the current row.
  bool selectionMovesCurrent = false;
  // A menu opening (from the menu bar or as a pop-up) keeps the list the
  // target of the commands it offers, though it takes the keyboard.
  bool menusKeepTarget = false;
  // A menu asked for by key opens at the list's corner, above the header,
  // rather than at the first row.
  bool keyMenuAtCorner = false;
  // Where the program's profile keeps the column widths (a section and a
  // binary value in it); without them the widths are not kept.
  const char *widthsSection = nullptr;
  const char *widthsKey = nullptr;
};

class KXUI_API CModuleListBase : public QTreeView, public kx::docview::CommandTarget {
 public:
  static constexpr int kColumns = 2;

  ~CModuleListBase() override;

  [[nodiscard]] const ModuleListSetup &Setup() const { return setup_; }
  // Clicks on a column's header sort by it (-1 applies the order again).
  void SortByColumn(int column);
  [[nodiscard]] std::vector<int> SelectedRows() const;
  [[nodiscard]] std::vector<std::string> SelectedModules() const;
  void SelectRows(const std::vector<int> &rows);
  // Whether the list is the target of the module commands.
  [[nodiscard]] bool HasFocusFlag() const { return focus_; }
  // Rows selected and every one compiled / with a source.
  [[nodiscard]] bool AllSelectedCompiled() const;
  [[nodiscard]] bool AllSelectedHaveSource() const;
  // The menu of a right click.
  [[nodiscard]] virtual std::unique_ptr<QMenu> MakeContextMenu() = 0;
  // The picture that follows the pointer while the selection is dragged:
  // each selected row's image and name.
  [[nodiscard]] QPixmap MakeDragPicture() const;
  // Whether a selected row is highlighted across all its columns (the
  // default) or in its first column only, as a classic list shows it.
  void SetFullRowSelect(bool on);
  [[nodiscard]] bool FullRowSelect() const { return fullRow_; }

 protected:
  // ROWS is the program's row model, owned by the list.
  CModuleListBase(ModuleListSetup setup, QAbstractItemModel *rows, QWidget *parent);

  // What the program's rows say of a row.
  [[nodiscard]] virtual std::string RowName(int row) const = 0;
  [[nodiscard]] virtual bool RowCompiled(int row) const = 0;
  [[nodiscard]] virtual bool RowHasSource(int row) const = 0;
  // Sorts the program's rows; its shared sort state.
  virtual void SortRows(int column) = 0;
  [[nodiscard]] virtual int SortColumn() const = 0;
  [[nodiscard]] virtual int SortDirection() const = 0;
  // The status panes while the list is the target: all of them when it
  // becomes the target, the selection's after a change of it.
  virtual void ShowStatusPanes(bool all) = 0;

  // Selects the rows KEEP keeps, told whether each is selected now.
  void SelectWhere(const std::function<bool(int row, bool selected)> &keep);
  void SetFocusFlag(bool on) { focus_ = on; }
  // The widths saved under the setup's section and key (one 32-bit width
  // per column), as many as were saved, at most kColumns.
  [[nodiscard]] std::vector<int> SavedColumnWidths() const;
  void WriteColumnWidths() const;

  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

 private:
  ModuleListSetup setup_;
  bool focus_ = false;
  bool fullRow_ = true;
};

}  // namespace kx::ui
