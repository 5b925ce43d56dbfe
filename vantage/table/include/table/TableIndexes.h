// The rules of "Choose Table Index(es)" without a window: the column to
// walk for a root OID (a table, its entry or one of its columns), the
// instance text of a returned OID, the collected rows (each instance once),
// their sort order, and the choice handed back to the caller.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "vault/vault.h"

struct TTableIndexColumn {
  hVltNode hTable = nullptr;
  hVltNode hEntry = nullptr;
  hVltNode hColumn = nullptr;  // the column to walk
  std::string sLabel;          // "address:table.entry.<X>" or "...entry.column"
  std::string sIndexPrefix;    // dotted OID of the entry
};

// Finds the column to walk; false (the window then shows "Table not in the
// OID path") when the root is not inside a table of the loaded modules or
// the table has no entry or no readable column.
bool FindIndexColumn(const std::string &rootOid, const std::string &agentAddress, TTableIndexColumn *out);

// What follows "prefix." in oidText; empty when oidText does not continue
// the prefix with at least one more sub-identifier.
std::string InstanceAfterPrefix(const std::string &oidText, const std::string &prefix);

// The attempt's countdown in one-second ticks: (retries + 1) x timeout + 5.
int IndexCountdownTicks(uint32_t retries, uint32_t timeoutSeconds);

struct TTableIndexRow {
  std::string sInstance, sName, sSyntax, sValue;
  int nTag = 42;
};

// The collected rows, in arrival order until sorted.
class TTableIndexRows {
 public:
  // False (nothing added) for an empty instance or one already collected.
  bool Add(TTableIndexRow row);
  void Clear() {
    rows_.clear();
    instances_.clear();
  }
  [[nodiscard]] size_t size() const { return rows_.size(); }
  [[nodiscard]] const TTableIndexRow &operator[](size_t i) const { return rows_[i]; }
  // A header click: the column sorted before toggles, another one sorts
  // ascending; "No" (column 0) sorts by instance ascending and leaves no
  // column marked. Returns the column now marked (-1 none).
  int ColumnClick(int column);
  [[nodiscard]] bool Ascending() const { return ascending_; }
  // The instances of the given visible rows, in row order.
  [[nodiscard]] std::vector<std::string> Chosen(const std::vector<int> &rows) const;
  // "N indexes found."
  [[nodiscard]] std::string FoundText() const;

 private:
  void Sort(int column, bool ascending);
  std::vector<TTableIndexRow> rows_;
  // The instances in rows_, so that Add does not scan every row per binding.
  std::unordered_set<std::string> instances_;
  int sorted_ = -1;
  bool ascending_ = true;
};
