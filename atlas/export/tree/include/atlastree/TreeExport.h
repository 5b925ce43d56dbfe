// The MIB tree export: the user's line templates of the nine constructs,
// the expansion of their $-macros, and the writer that lists every node of
// the loaded tree, indented by its depth.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "atlascommon/TreeExportFormat.h"
#include "vault/vault.h"

namespace atlas {

// The node kind of each construct.
constexpr int kTreeConstructKinds[kTreeConstructCount] = {1, 2, 3, 4, 5, 6, 7, 8, 10};
// The construct of a node kind, or -1 for a kind that gives no line.
int TreeConstructOfKind(int kind);

// The macros a leftover is removed for, in their order of removal.
const std::vector<std::string> &TreeLeftoverMacros();

// Replaces every MACRO in LINE by VALUE, left to right; what a value brings
// in is never searched again. INSERTED (when given, one flag per character
// of LINE) marks the characters that values brought in.
void ReplaceMacro(std::string &line, const std::string &macro, std::string value,
                  std::vector<bool> *inserted = nullptr);
// Removes the listed macros still in LINE (not those a value brought in):
// one at the start of the line or after a blank takes the character after
// it along, any other goes alone.
void RemoveUnusedMacros(std::string &line, const std::vector<std::string> &macros,
                        const std::vector<bool> *inserted = nullptr);
// TEMPLATE with VALUES (macro, value) replaced in order and the leftovers removed.
std::string ExpandTemplate(const std::string &lineTemplate,
                           const std::vector<std::pair<std::string, std::string>> &values,
                           const std::vector<std::string> &leftovers = TreeLeftoverMacros());

// The values of the macros for a node.
std::string GetConstructName(int kind);
std::string StatusWordOf(long status);   // 3 "Obsolete", 4 "Depricated", 5 "Current", else empty
std::string AccessFlagsOf(long access);  // "R---", "RW--", "-W--", "----", "R-C-", "---N"; else empty
std::string GetStatusWord(hVltNode node);
std::string GetAccessFlags(hVltNode node);
std::string GetOidText(hVltNode node);
std::string GetBaseSyntaxText(hVltNode node);
std::string GetSyntaxText(hVltNode node);

}  // namespace atlas

// One export of the loaded tree.
class CTreeExportWriter {
 public:
  CTreeExportWriter();
  ~CTreeExportWriter();
  CTreeExportWriter(const CTreeExportWriter &) = delete;
  CTreeExportWriter &operator=(const CTreeExportWriter &) = delete;

  // The template of a construct; an empty one lists no node of it.
  void SetTemplate(int construct, const std::string &text);
  // Makes sure MODULE (a module name, or "SmiFile:" and a database path for
  // a module opened from its file) is loaded, taking one use of it; false
  // when it cannot be.
  bool AddModule(const std::string &module);
  // Walks the loaded tree into the output lines, then gives back the uses
  // AddModule took.
  bool Build();
  // Writes the lines, each ending "\r\n", as the file PATH; false when the
  // file cannot be written.
  bool SaveToFile(const std::string &path) const;
  const std::vector<std::string> &Lines() const { return lines_; }

  void AddNodeLine(int depth, hVltNode node, int kind);
  std::string ExpandNode(hVltNode node, int kind) const;

 private:
  void WalkDatabase();
  void ReleaseModules();

  std::array<std::string, atlas::kTreeConstructCount> templates_;
  int depth_ = 0;
  std::vector<std::string> lines_;
  std::vector<std::string> loaded_;  // one entry per use taken
  std::vector<std::string> leftovers_;
};
