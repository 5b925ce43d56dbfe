// The query's run without windows: load the scope's modules, evaluate the
// expression on every node and on every trap, textual convention and type
// assignment of those modules, collect the matching rows, unload. The
// window that drives it supplies the progress, the event pump and the
// cancel flag through QueryRunHooks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "atlascommon/ShellServices.h"
#include "atlasquery/QueryFilter.h"

namespace atlas {

// One found definition.
struct QueryRow {
  std::string name;
  std::string oid;     // empty for traps, textual conventions and type assignments
  std::string module;  // the module name, or the database path of a file module
  bool isFile = false;
  int icon = 0;
  bool operator==(const QueryRow &) const = default;
};

class QueryRunHooks {
 public:
  virtual ~QueryRunHooks() = default;
  // A new phase: its step count and text.
  virtual void SetRange(int range) { (void)range; }
  // TEXT (when not null) and the position within the phase.
  virtual void SetProgress(const char *text, int position) { (void)text, (void)position; }
  // Takes one pending event, if any, and handles it.
  virtual void PumpOneEvent() {}
  virtual bool Cancelled() { return false; }
};

struct QueryRunResult {
  bool expressionError = false;  // "Error in expression!": nothing was done
  bool cancelled = false;
  std::vector<QueryRow> rows;
  // "Error loading MIB module \"%s\".\nCode: %s." for each module that failed.
  std::vector<std::string> loadErrors;
};

// The progress texts, in run order.
extern const char *const kQueryLoading;
extern const char *const kQuerySearching;
extern const char *const kQueryTraps;
extern const char *const kQueryConventions;
extern const char *const kQueryTypes;
extern const char *const kQueryUnloading;

// Runs QUERY; REGISTERED is the registered-module list for scope 0.
QueryRunResult RunQuery(CMibQueryFilterContainer &query, const std::vector<RegisteredModule> &registered,
                        QueryRunHooks &hooks);

// Nodes reachable from the database root through children and siblings,
// the root not counted.
int CountNodes();

// Rows compared by COLUMN (0 name, 1 OID text, 2 module): below 0, 0 or
// above 0. Names and modules as text without regard to case; OIDs arc by
// arc, so 1.3.6.1.2.1.2 comes before 1.3.6.1.2.1.10, and an empty OID first.
int CompareRows(const QueryRow &a, const QueryRow &b, int column);
// Sorts ROWS by COLUMN, ascending for DIRECTION +1, descending for -1; rows
// that compare equal keep their order.
void SortRows(std::vector<QueryRow> &rows, int column, int direction);

// The rows as comma-separated text: "name, oid, module" and "\r\n" per row;
// a field holding a comma, a double quote or a line break is quoted with
// its quotes doubled.
std::string BuildCsv(const std::vector<QueryRow> &rows);
// Writes TEXT to PATH, replacing it; false and MESSAGE ("Error opening file
// for writing." or "Error writing to the file.") on failure.
bool SaveCsv(const std::string &path, const std::string &text, std::string &message);

// Writes a file of the query windows whole or not at all: the bytes go to a
// temporary beside it that replaces the old file only once written, so a
// full disk leaves the old file as it was. On failure message is "Error
// opening file for writing." when the folder cannot take a file, else
// "Error writing to the file.".
bool WriteQueryFile(const std::string &path, std::string_view bytes, std::string &message);

}  // namespace atlas
