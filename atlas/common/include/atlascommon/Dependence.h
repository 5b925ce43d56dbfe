// The dependency walk: which modules a compiled module takes nodes, types
// and textual conventions from, loaded and searched again for each of them,
// as a tree of modules. The dependency window shows the tree; the report
// generator walks it and keeps only the names.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vault/vault.h"

namespace atlas {

// A string item of a node read into a 2048-byte buffer; false and TEXT
// unchanged when it cannot be read.
bool GetNodeStringText(hVltNode node, int item, std::string &text);

class CDependence;

// One edge: the module depended on, the nodes of the parent module that it
// defines, and its own node of the tree.
class CDependData {
 public:
  std::string moduleName;
  std::vector<hVltNode> nodes;
  std::unique_ptr<CDependence> child;
};

// What one whole walk shares.
struct DependenceWalk {
  // Set once "not a compiled database" has been reported.
  bool reported = false;
  // Release each module again after its search (the report generator).
  bool unloadAfter = false;
  // Reports that a root or dependency is not a compiled database; the walk
  // then stops. Unset: nothing is shown.
  std::function<void()> reportInvalidFile;
  // Module names on the way from the root to the node being searched: a
  // module met again on its own path is loaded but not searched, so that a
  // cycle of imports ends.
  std::vector<std::string> path;
};

// One module of the tree.
class CDependence {
 public:
  int failed = 0;         // 1 when the module could not be loaded
  int errorCode = 0;      // the loader's error after a failed load
  std::string moduleName; // as the database reports it; the text asked for after a failure
  std::string loadName;   // "SmiFile:" + path or the module name; empty after a failure
  std::string filePath;   // the database file; empty after a failure
  std::vector<std::unique_ptr<CDependData>> edges;

  // Loads TEXT (a database path when ISFILE) and, below it, every module it
  // depends on. False when a module turned out not to be a compiled database
  // (the walk stops there, leaving what was built).
  bool LoadDependencies(const std::string &text, bool isFile, DependenceWalk &walk);
  // 1 loaded (the node takes the loader's names), 0 failed (failed flag,
  // the text as its name, the loader's error).
  int LoadModule(const std::string &text, bool isFile);

 private:
  // The (defining module, node) pairs of this module, ordered by module name.
  std::vector<std::pair<std::string, hVltNode>> CollectImports() const;
};

// A row of the all-modules list: each module once, at its first place in
// depth-first edge order (names compared ignoring case).
struct DependModuleRow {
  std::string name;
  std::string detail;    // the database path, or "<Unable to load module!>"
  bool failed = false;
  std::string fileLoad;  // the load name of a module loaded by file, else empty
};
std::vector<DependModuleRow> DependModuleRows(const CDependence &root);

// The tree as text: the root's name, then each edge's module two blanks
// further in per level, a failed one followed by " <Unable to load module!>";
// a line "--"; then the rows as "name<TAB>detail". Lines end with "\n".
std::string DependenceText(const CDependence &root);

inline constexpr const char *kUnableToLoadModule = "<Unable to load module!>";

// The error a load reports for a file that is no compiled database.
inline constexpr int kDependInvalidFileError = 297;

}  // namespace atlas
