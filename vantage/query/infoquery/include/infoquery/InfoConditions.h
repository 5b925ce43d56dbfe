// The rules of the start/stop condition dialog that need no window: which
// controls a query kind enables, and the sorted instance list with its add,
// edit and delete.
#pragma once

#include <string>
#include <vector>

#include "common/StaticTypes.h"

// The range OID is asked for by the range kinds (4 and 6).
[[nodiscard]] bool ConditionRangeEnabled(DWORD kind);
// Instances are chosen for the table kinds (5 and 6).
[[nodiscard]] bool ConditionInstancesEnabled(DWORD kind);

// Orders two instance texts as OIDs, sub-identifier by sub-identifier, a
// prefix first. Texts that are not OIDs come before those that are; two
// such texts are equal (the list keeps their order).
[[nodiscard]] bool InstanceBefore(const std::string &a, const std::string &b);

// The instance rows with their selection (-1: none), kept sorted.
class TConditionInstances {
 public:
  [[nodiscard]] const std::vector<std::string> &Rows() const { return rows_; }
  [[nodiscard]] int Selected() const { return selected_; }
  void Select(int row) { selected_ = row >= 0 && row < static_cast<int>(rows_.size()) ? row : -1; }
  // Appends the texts (as SetInstances does) and sorts.
  void Assign(const std::vector<std::string> &texts);
  // A new text is appended and selected; a listed one changes nothing.
  void Add(const std::string &text);
  // Renames the selected row (appends when none is selected); onto the text
  // of another row: the selected row goes and that row is selected.
  void Edit(const std::string &text);
  // Removes the selected row; the row now at its place, else the last, is selected.
  void DeleteSelected();
  // Edit and Delete are offered only with rows and a selection.
  [[nodiscard]] bool CanEdit() const { return !rows_.empty() && selected_ >= 0; }

 private:
  int Find(const std::string &text) const;
  void Sort();
  std::vector<std::string> rows_;
  int selected_ = -1;
};
