// The SMIv2-to-YANG translator: reads one compiled module from the MIB
// database into an in-memory YANG model and writes that model as a YANG
// module with the smiv2 extension statements. Headless; runs on its
// caller's thread.
#pragma once

#include <string>
#include <vector>

#include "vault/vault.h"

// One import statement.
class YangImport {
 public:
  std::string module;
  std::string prefix;

  std::string Write(int level) const;
};

// One revision statement; the date is a YANG date (YYYY-MM-DD).
class YangRevision {
 public:
  std::string date;
  std::string description;

  std::string Write(int level);
};

// One enum or bit item: its name and its value or position in decimal.
class YangEnumItem {
 public:
  std::string name;
  std::string value;

  static constexpr int kEnum = 1;
  static constexpr int kBit = 2;
  std::string Write(int level, int kind) const;
};

// One type statement with its restrictions.
class YangType {
 public:
  std::string name;
  std::string range;
  std::string length;
  std::string path;
  std::vector<YangEnumItem> enums;
  std::vector<YangEnumItem> bits;

  std::string Write(int level) const;
};

// One typedef; only those whose module is the translated one are written.
class YangTypedef {
 public:
  std::string module;
  std::string name;
  YangType type;
  std::string status;
  std::string description;
  std::string reference;
  std::string displayHint;

  std::string Write(int level);
};

// One statement with a body: container, list, leaf, notification,
// identity, augment, smiv2:alias.
class YangNode {
 public:
  std::string keyword;
  std::string target;  // a leafref's target path; never written
  std::string name;
  std::string config;
  std::string description;
  std::string reference;
  std::string status;
  std::string units;
  std::string base;
  std::vector<std::string> keys;
  std::vector<std::string> implied;
  YangType type;
  std::vector<YangNode> children;
  std::string defval;
  bool hasDefval = false;  // a DEFVAL was read: an empty defval is then the empty value
  std::string maxAccess;
  std::string oid;

  std::string Write(int level);
};

// One YANG module.
class YangModule {
 public:
  std::string name;
  std::string prefix;
  std::string namespaceUri;
  std::string contact;
  std::string description;
  std::string organization;
  std::vector<YangImport> imports;
  std::vector<YangRevision> revisions;
  std::vector<YangTypedef> typedefs;
  std::vector<YangNode> dataNodes;
  std::vector<YangNode> identities;
  std::vector<YangNode> augments;
  std::vector<YangNode> notifications;
};

// Writer helpers.
std::string MakeIndent(int level);
bool ContainsBlank(const std::string &text);
// Rewrites TEXT for a quoted statement at LEVEL (re-indented, YANG-escaped);
// true when the result spans several lines.
bool FormatQuotedText(std::string &text, int level);
// The pieces of TEXT between hyphens (a hyphen in the first place does not split).
void SplitAtHyphen(const std::string &text, std::vector<std::string> &pieces);

class CSmidb2Yang {
 public:
  CSmidb2Yang();
  ~CSmidb2Yang();
  CSmidb2Yang(const CSmidb2Yang &) = delete;
  CSmidb2Yang &operator=(const CSmidb2Yang &) = delete;

  std::vector<std::string> errors;
  bool useSmiv2Extensions = true;
  std::vector<std::string> loadedModules;  // helper modules this translator holds
  YangModule module;

  // The drivers' sequence.
  bool LoadModule(const std::string &name, bool main);
  bool TranslateModule();
  [[nodiscard]] bool WriteModule(const std::string &fileName);
  bool UnloadModule(const std::string &name);
  // The bytes WriteModule puts on disk (CR LF line ends, "}" last).
  std::string ModuleText();

  // Node accessors: empty text when the database call fails.
  static std::string GetNodeName(hVltNode node);
  static std::string GetNodeModuleName(hVltNode node);
  static std::string GetNodeDescription(hVltNode node);
  static std::string GetNodeReference(hVltNode node);
  static std::string GetNodeContact(hVltNode node);
  static std::string GetNodeUnits(hVltNode node);
  static std::string GetNodeDisplayHint(hVltNode node);
  static std::string GetNodeLastUpdated(hVltNode node);
  static std::string GetNodeDefVal(hVltNode node, bool *found = nullptr);
  static std::string GetNodeStatus(hVltNode node);
  static std::string GetNodeMaxAccess(hVltNode node);

  // Imports and prefixes.
  bool IsImportListed(const YangImport &import) const;
  bool IsImportSkipped(const std::string &moduleName, int kind) const;
  bool IsPrefixTaken(const std::string &prefix) const;
  std::string GetImportPrefix(const std::string &moduleName) const;
  std::string MakePrefix(const std::string &moduleName) const;
  bool AddImport(const std::string &moduleName, int kind);

  // Errors.
  static std::string FormatError(DWORD code, const std::string &text);
  void AddError(DWORD code, const std::string &text);

  // Module header, revisions and organization.
  bool ReadRevisions(hVltNode node, std::vector<YangRevision> &revisions);
  bool CheckModuleHeader();
  std::string GetNodeOrganization(hVltNode node);
  void Clear();

  // Types.
  YangType MapType(hVltNode node, bool noImport, const std::string &typeName, const std::string &path);
  bool BuildTypedefs();
  bool CollectTypedefs(int kind);
  void ResolveTypedefs(const std::vector<std::string> &entries);
  std::string MakeRange(hVltNode node);
  bool ReadNamedNumbers(hVltNode node, std::vector<YangEnumItem> &items);
  std::string GetNodeSyntax(hVltNode node);
  std::string GetNodeBaseSyntax(hVltNode node);

  // The data tree.
  bool Translate();
  bool AddNode(hVltNode node, std::vector<YangNode> &list, const std::string &keyword,
               const std::string &target, int kind, bool pointerOnly, bool writable);
  bool AddNotificationObject(const std::string &objectName, YangNode &container);
  bool ResolvePath(const std::string &objectName, const std::string &moduleHint, std::string &path);
  bool ReadIndexList(hVltNode row, std::vector<std::string> &keys, std::vector<std::string> &implied);
  bool ReadAugmentsList(hVltNode row, std::vector<std::string> &augments);
  bool ReadObjectsList(hVltNode node, std::vector<std::string> &objects);
  std::string GetNodeParentName(hVltNode node);
  std::string GetNodeOid(hVltNode node);

  // The text under which the main module was loaded ("SmiFile:" and a path
  // or the module's name).
  const std::string &LoadName() const { return loadName_; }

 private:
  const YangTypedef *FindTypedef(const std::string &name) const;
  bool MapTableRow(hVltNode node, const std::string &syntax, bool noImport, YangType &type);
  std::string FinalBuiltinType(const std::string &typeName) const;
  YangTypedef MakeTypedef(hVltNode node, const std::string &entry);
  bool ObjectPath(const std::string &objectName, const std::string &moduleHint, std::string &path);
  std::string PrefixOfModule(const std::string &moduleName);
  void AddKeyLeaf(const std::string &key, YangNode &list);
  void MarkTypedefStatus();

  std::string loadName_;
  bool mainHeld_ = false;
  bool strictTypes_ = false;               // while typedefs are collected: no fallback types
  std::vector<std::string> helpersTried_;  // modules ResolvePath loaded or found loaded
};

namespace atlas {
// Puts the YANG exporter into the export format table.
void InstallYangExporter();
}  // namespace atlas
