// Rows of a module list as the drivers and commands read them.
#include "atlaslists/ModuleList.h"

#include <cstring>

namespace atlas {

// Walks a module list through the IModuleList accessors and turns its items into ModuleRow values.
// ReadModuleRow reads one item at the time of the call, whereas ModuleListSnapshot copies the rows
// once in its constructor and answers the same accessors from those copies, so later changes to
// the source list do not reach it. An item outside the snapshot reads as empty text and false.
int IModuleList::GetSelectedCount() const {
  int count = 0;
  for (int item = 0; item < GetItemCount(); ++item)
    if (IsItemSelected(item)) ++count;
  return count;
}

int IModuleList::GetNextSelectedItem(int after) const {
  // Start with -1 and pass each result back in: after 4 the search begins at 5, and anything below
  // -1 begins at 0.
  for (int item = after < -1 ? 0 : after + 1; item < GetItemCount(); ++item)
    if (IsItemSelected(item)) return item;
  return -1;
}

std::string ModuleRow::BareSource() const {
  const size_t prefix = std::strlen(kSmiFilePrefix);
  return source.compare(0, prefix, kSmiFilePrefix) == 0 ? source.substr(prefix) : source;
}

ModuleRow ReadModuleRow(const IModuleList &list, int item) {
  ModuleRow row;
  row.name = list.GetItemText(item);
  const std::string loadName = list.GetItemLoadName(item);
  // A file module with an empty load name is treated as a module known by its list text.
  row.isFile = list.IsFileModule(item) && !loadName.empty();
  row.source = row.isFile ? loadName : row.name;
  row.selected = list.IsItemSelected(item);
  return row;
}

ModuleListSnapshot::ModuleListSnapshot(const IModuleList &list) {
  const int count = list.GetItemCount();
  rows_.reserve(count > 0 ? static_cast<size_t>(count) : 0);
  for (int item = 0; item < count; ++item) {
    ModuleRow row;
    row.name = list.GetItemText(item);
    // Stored as given, even when empty, so ReadModuleRow applies its fallback to a snapshot too.
    row.source = list.GetItemLoadName(item);
    row.isFile = list.IsFileModule(item);
    row.selected = list.IsItemSelected(item);
    rows_.push_back(std::move(row));
  }
}

const ModuleRow *ModuleListSnapshot::Row(int item) const {
  return item >= 0 && item < GetItemCount() ? &rows_[static_cast<size_t>(item)] : nullptr;
}

std::string ModuleListSnapshot::GetItemText(int item) const {
  const ModuleRow *row = Row(item);
  return row ? row->name : std::string();
}

std::string ModuleListSnapshot::GetItemLoadName(int item) const {
  const ModuleRow *row = Row(item);
  return row ? row->source : std::string();
}

bool ModuleListSnapshot::IsFileModule(int item) const {
  const ModuleRow *row = Row(item);
  return row && row->isFile;
}

bool ModuleListSnapshot::IsItemSelected(int item) const {
  const ModuleRow *row = Row(item);
  return row && row->selected;
}

}  // namespace atlas
