// The SMI text exporter: writes a compiled module back as SMIv1 or SMIv2
// module text, built in memory with "\r\n" line ends.
#pragma once

#include <bitset>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "atlassmi/SmiClauses.h"
#include "vault/vault.h"

class CSmidb2Txt : public atlas::SmiClauseWriter {
 public:
  // A node of the loaded tree, as one walk of an export reads it.
  struct ModuleNode {
    hVltNode node = nullptr;  // the tree node
    hVltNode own = nullptr;   // the module's own version of it (in the module only), or null
    std::string definer;      // the module defining own, or node when there is no own (in the module only)
    int parent = -1;          // the index of its parent in the walk, -1 at the top
    int depth = 0;            // the nodes above it
    bool inModule = false;    // the module has a part in it
  };
  // A trap, textual convention or type assignment entry of the module.
  struct ModuleEntry {
    hVltNode node = nullptr;
    std::string definer;  // the module defining it
  };
  // What the several passes of an export read of the module loaded as
  // LOADNAME, read once: every node of the loaded tree in pre-order, and the
  // entries of the trap, textual convention and type assignment enumerations
  // listed under the module (in their order, those that name a node). The
  // handles stay valid while the module stays loaded.
  struct ModuleWalk {
    std::vector<ModuleNode> nodes;
    std::vector<ModuleEntry> traps, conventions, types;
  };
  static ModuleWalk WalkModule(const std::string &loadName);

  CSmidb2Txt();

  // Exports MODULE (a registered name, or a database path when FILEFLAG) into
  // TEXT; FILENAME is the name the header shows (may be empty). 1 when the
  // module was written (TEXT replaced), 0 with TEXT untouched otherwise.
  // WALK, when given, receives the walk of the export, for a caller that
  // keeps the module loaded.
  int ExportModule(const std::string &module, std::string &text, const std::string &fileName, bool fileFlag,
                   ModuleWalk *walk = nullptr);

  int ReadModuleInfo(const std::string &loadName);
  void WriteImports(const std::string &loadName, std::string &text);
  // The (source module, symbol) pairs of the module's IMPORTS clause, sources
  // in byte order and symbols in the order found. Sets the import marks:
  // call ReadModuleInfo first and ClearExportState after.
  std::vector<std::pair<std::string, std::string>> ImportList(const std::string &loadName);
  // The same from the walk of LOADNAME that the caller read.
  std::vector<std::pair<std::string, std::string>> ImportList(const std::string &loadName, const ModuleWalk &walk);
  void WriteTextualConventions(const std::string &loadName, std::string &text);
  void WriteTypeDefinitions(const std::string &loadName, std::string &text);
  void WriteTraps(const std::string &loadName, std::string &text);

  // The module's own version of NODE: 1 and its defining module in MODULE
  // when another module defines it, 0 when this one does or none is known.
  int GetNodeDefiningModule(hVltNode node, const std::string &loadName, std::string &module);

  // The definitions of the other kinds are the clause writer's.
  void WriteObjectIdentifier(hVltNode node, std::string &text);

  void ClearExportState() { marks_.reset(); }
  const std::string &LoadName() const { return loadName_; }
  const std::string &ModuleName() const { return moduleName_; }

 private:
  // The module as "this module" in comparisons: its name, else its load name.
  const std::string &ThisModule() const { return moduleName_.empty() ? loadName_ : moduleName_; }
  std::string AccessKeyword();
  // The OID of NODE, read once for the lines that show it: null when it has none.
  const std::string *NodeOid(hVltNode node);
  std::string_view LastArc(hVltNode node);
  void WriteImports(const std::string &loadName, std::string &text, const ModuleWalk &walk);
  // The module's SMI version as the IMPORTS and the access clauses read it,
  // asked once per export of LOADNAME.
  int Dialect(const std::string &loadName);
  // Writes the entries this module defines, under HEAD.
  void WriteSection(const std::vector<ModuleEntry> &entries, std::string &text, const char *head,
                    void (CSmidb2Txt::*write)(hVltNode, std::string &));
  // The entries of one enumeration listed under LOADNAME that name a node.
  static std::vector<ModuleEntry> EntriesOf(BOOL (*enumerate)(int, char *, DWORD), const std::string &loadName);
  bool AssignmentLine(hVltNode node, std::string &text);
  void WriteTextualConvention(hVltNode node, std::string &text);
  void WriteTypeAssignment(hVltNode node, std::string &text);
  void WriteTrap(hVltNode node, std::string &text);
  void WriteNodeComment(hVltNode node, std::string &text);

  // The pieces of the clauses, as text (LEVEL in tabs).
  KX_SMI_CLAUSE_PIECES

  std::string loadName_;
  std::string moduleName_;
  bool comments_ = false;
  int version_ = -1;  // the module's SMI version, once asked in an export
  std::bitset<32> marks_;
  hVltNode oidNode_ = nullptr;  // the node whose OID oid_ holds, in this export
  std::string oid_;
};

namespace atlas {
// Puts the text exporter into the "txt" entry of the export format table.
void InstallSmiTextExporter();
}  // namespace atlas
