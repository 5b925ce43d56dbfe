// The process-wide ACCESS and STATUS keyword tables.
#include "forgemodel/Keywords.h"

#include <vector>

namespace forge {

namespace {

std::vector<CSyntaxEntry> &AccessTable() {
  static std::vector<CSyntaxEntry> table;
  return table;
}
std::vector<CSyntaxEntry> &StatusTable() {
  static std::vector<CSyntaxEntry> table;
  return table;
}

const CSyntaxEntry *FindEntry(const std::vector<CSyntaxEntry> &table, int number) {
  for (const CSyntaxEntry &entry : table)
    if (entry.number == number) return &entry;
  return nullptr;
}

}  // namespace

int BuildKeywordTables() {
  AccessTable() = {{"not-accessible", 0},       {"read-only", 1},   {"read-write", 2},
                   {"write-only", 3},           {"read-create", 4}, {"not-implemented", 5},
                   {"accessible-for-notify", 6}};
  StatusTable() = {{"mandatory", 0}, {"deprecated", 1}, {"obsolete", 2}, {"optional", 3}, {"current", 4}};
  return 1;
}

void FreeKeywordTables() {
  AccessTable().clear();
  StatusTable().clear();
}

const CSyntaxEntry *FindAccessEntry(int number) {
  return FindEntry(AccessTable(), number);
}
const CSyntaxEntry *FindStatusEntry(int number) {
  return FindEntry(StatusTable(), number);
}
int AccessEntryCount() {
  return static_cast<int>(AccessTable().size());
}
int StatusEntryCount() {
  return static_cast<int>(StatusTable().size());
}

}  // namespace forge
