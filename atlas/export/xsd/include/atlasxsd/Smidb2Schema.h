// The XML Schema exporter: writes a compiled module as the schema of the
// SNMP data documents of that module, built in memory with "\r\n" line ends.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "atlassmi/Smidb2Txt.h"
#include "vault/vault.h"

namespace atlas {
// The base of the modules' namespaces: the namespace of module X is this
// followed by X, its schema that followed by ".xsd". The shared SMI types
// ("smi.xsd") have the namespace of X = "smi".
extern const char *const kSchemaNamespaceBase;
// TEXT escaped for element content (also characters above 127) and
// re-indented: every line at INDENT blanks, the common indentation of the
// continuation lines removed.
std::string SchemaEscapeText(const std::string &text, int indent);
// The same appended to OUT.
void AppendSchemaText(const std::string &text, int indent, std::string &out);
// Puts the schema exporter into the "xsd" entry of the export format table.
void InstallSchemaExporter();
}  // namespace atlas

class CSmidb2Schema {
 public:
  CSmidb2Schema();
  virtual ~CSmidb2Schema();

  // Exports MODULE (a registered name, or a database path when ISFILE) into
  // TEXT; FILENAME is the name the first comment shows (empty: the module's
  // name and ".xsd"). 1 when written, 0 with TEXT untouched otherwise.
  int ExportModule(const std::string &module, std::string &text, const std::string &fileName, bool isFile);
  int LastError() const { return lastError_; }

  // The schema type of an SMI type NAME used by a definition of the module
  // loaded as OWNER (empty: the exported module); BASE is true when the
  // definition's syntax is its base syntax.
  std::string MapSmiType(const std::string &name, bool base, const std::string &owner = std::string());

 private:
  struct TypeOrigin {
    std::string module;
    hVltNode node = nullptr;
  };
  TypeOrigin FindType(const std::string &name, const std::string &owner, bool conventionsOnly);
  // The entries of the textual conventions' (or type assignments')
  // enumeration, read once per export.
  const std::vector<std::string> &TypeEntries(bool conventions);
  hVltNode FindTextualConvention(const std::string &name);
  // Both read the export's walk of the tree (NODES).
  void CollectParents(const std::vector<CSmidb2Txt::ModuleNode> &nodes, std::vector<hVltNode> &parents,
                      std::vector<std::pair<hVltNode, hVltNode>> &children);
  void WriteModuleDocumentation(const std::vector<CSmidb2Txt::ModuleNode> &nodes, std::string &out);
  void WriteParentElement(hVltNode definition, std::string &out);
  void WriteComplexType(hVltNode parent, const std::vector<std::pair<hVltNode, hVltNode>> &children,
                        std::string &out);
  void WriteObjectElement(hVltNode node, std::string &out);
  void WriteIndexAttribute(hVltNode node, std::string &out);
  struct Declaration;
  Declaration Describe(hVltNode node, int inlineIndent);
  bool WriteEnumerationType(hVltNode node, int indent, bool bits, std::string &out);
  bool WriteRangeType(hVltNode node, const std::string &base, const std::string &type, int indent,
                      hVltNode convention, std::string &out);
  bool WriteEnumerationFacets(hVltNode node, int indent, bool bits, std::string &out);
  bool WriteRangeFacets(hVltNode node, const std::string &base, std::string &out);
  void WriteBitsTypes(const std::vector<hVltNode> &parents, std::string &out);
  void WriteNamedTypes(std::string &out, bool conventions);
  void WriteSmiBaseTypes(std::string &out);
  std::string NodeOwner(hVltNode node) const;

  int lastError_ = 0;
  std::string loadName_;
  std::string moduleName_;
  int version_ = 2;
  std::vector<hVltNode> indexList_;
  std::vector<hVltNode> augmentsList_;
  std::vector<hVltNode> bitsList_;
  std::set<std::string> referenced_;  // modules whose types the document names
  struct TypeList {
    bool read = false;
    std::vector<std::string> entries;
  };
  // Kept only while an export runs (the loaded modules do not change
  // during one); outside of one every question reads the database afresh.
  bool exporting_ = false;
  TypeList conventions_, assignments_;
  std::map<std::string, TypeOrigin> foundTypes_;  // FindType's answers of this export
};
