// What the export drivers and the list commands need of a module list: its
// rows with their list text (the module name of column 0), load name, file
// flag and selection. The module bar's list, a group's module list and the
// dependency list each implement it.
#pragma once

#include <string>
#include <vector>

namespace atlas {

inline constexpr char kSmiFilePrefix[] = "SmiFile:";

class IModuleList {
 public:
  virtual ~IModuleList() = default;
  virtual int GetItemCount() const = 0;
  // Column 0: the module name the list shows.
  virtual std::string GetItemText(int item) const = 0;
  // The text the module was loaded under: "SmiFile:" and a path for a module
  // opened from a database file; empty where the row keeps no text (the
  // registered-module list).
  virtual std::string GetItemLoadName(int item) const = 0;
  virtual bool IsFileModule(int item) const = 0;
  virtual bool IsItemSelected(int item) const = 0;

  int GetSelectedCount() const;
  // The next selected row after AFTER (-1: from the first), or -1.
  int GetNextSelectedItem(int after) const;
};

// One row as a driver uses it: the source is the load name for a file
// module and the list text otherwise, and the exporters get it without the
// "SmiFile:" prefix.
struct ModuleRow {
  std::string name;
  std::string source;  // as the list holds it ("SmiFile:" kept)
  bool isFile = false;
  bool selected = false;

  // The source less a leading "SmiFile:".
  std::string BareSource() const;
};
ModuleRow ReadModuleRow(const IModuleList &list, int item);

// A copy of a list's rows, taken on the GUI thread before a run starts, so
// that the worker reads no widget.
class ModuleListSnapshot : public IModuleList {
 public:
  ModuleListSnapshot() = default;
  explicit ModuleListSnapshot(const IModuleList &list);
  explicit ModuleListSnapshot(std::vector<ModuleRow> rows) : rows_(std::move(rows)) {}

  int GetItemCount() const override { return static_cast<int>(rows_.size()); }
  std::string GetItemText(int item) const override;
  std::string GetItemLoadName(int item) const override;
  bool IsFileModule(int item) const override;
  bool IsItemSelected(int item) const override;

  const std::vector<ModuleRow> &Rows() const { return rows_; }

 private:
  const ModuleRow *Row(int item) const;
  std::vector<ModuleRow> rows_;
};

}  // namespace atlas
