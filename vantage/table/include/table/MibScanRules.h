// The rules of the MIB module scan without a window: the module that
// defines an OID an agent returned (a node itself, a scalar instance or a
// table row), the found modules each listed once, the walk's steps (ending
// at endOfMibView or noSuchName, and in error at a non-increasing OID or an
// unreadable last binding), and the order of the module list.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "conduit/conduit.h"
#include "vault/vault.h"

// The node whose module defines the OID, or none.
hVltNode FindModuleNodeForOid(const smiOID &oid);
// The module name of that node; empty when no loaded module defines it.
std::string FindModuleForOid(const smiOID &oid);

// One row of the scan's list.
struct TScanModuleRow {
  std::string name, rootOid, nodes, size, path;
  bool checked = true;
};

// The module list: each name once.
class TScanModules {
 public:
  // False when the name is listed already.
  bool Add(TScanModuleRow row);
  void Clear();
  [[nodiscard]] const std::vector<TScanModuleRow> &Rows() const { return rows_; }
  // A header click: the clicked column's direction flips (first click
  // ascending), every other column's flag is cleared; ties broken by
  // columns 0 to 3.
  void ColumnClick(int column);
  [[nodiscard]] bool Ascending(int column) const { return column >= 0 && column < 5 && flags_[column]; }
  // Sorts again by the last clicked column in its direction (after a row
  // was added); nothing when no column was clicked.
  void Resort();
  void ToggleChecked(int row);
  void SetAllChecked(bool checked);

 private:
  std::vector<TScanModuleRow> rows_;
  std::unordered_set<std::string> names_;
  bool flags_[5] = {false, false, false, false, false};
  int sorted_ = -1;
};

// Compares two rows on one column in ascending terms (negative, 0, positive).
int CompareModuleColumn(const TScanModuleRow &a, const TScanModuleRow &b, int column);

enum class TScanStep { Continue, Finished, Error };
// One answer of the scan's walk: the OIDs of its bindings (empty text for a
// binding that could not be read), whether each value is endOfMibView, the
// error status and index, and the OID the request asked for. next gets the
// OID to ask for when the walk goes on; errorText the reason of an error.
TScanStep ScanWalkStep(const std::vector<std::string> &oids, const std::vector<bool> &endOfMibView,
                       int32_t errorStatus, int32_t errorIndex, const std::string &requested,
                       std::string *next, std::string *errorText);
