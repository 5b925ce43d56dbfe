// A module as the compiler knows it: its OID tree, symbol table, SEQUENCE
// types and traps, and the run-wide list of modules with aliases.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "options.h"
#include "smi_node.h"
#include "syntax.h"

namespace anvil {

class CTrapType {
 public:
  std::vector<std::string> variables;
  Text description, reference, name, enterprise;
  uint32_t number = 0;
  int32_t line = -1;
  CMibModule *module = nullptr;
  Text comment;
  void Print() const;
};

class CTrapList {
 public:
  void Add(std::unique_ptr<CTrapType> t) { list_.push_back(std::move(t)); }
  CTrapType *Find(const std::string &name) const;
  void PrintTraps(const char *name) const;
  const std::vector<std::unique_ptr<CTrapType>> &All() const { return list_; }

 private:
  std::vector<std::unique_ptr<CTrapType>> list_;
};

class CSymTabNode {
 public:
  std::unique_ptr<CSyntax> syntax, baseSyntax;
  Text name, displayHint, description, reference;
  int32_t status = 0;
  bool textualConvention = false;
  bool declaredOnly = false;
  CMibModule *module = nullptr;
  int32_t line = -1;
  Text comment;
  void Print() const;
};

class CSymTab {
 public:
  // The first entry of that name.
  CSymTabNode *FindSymbol(const std::string &name) const;
  void Add(std::unique_ptr<CSymTabNode> s);
  // A copy of another module's entry for this table; none when it lacks what it needs.
  static std::unique_ptr<CSymTabNode> CopySymbol(const CSymTabNode &s);
  void PrintSymbols(const char *name) const;
  const std::vector<std::unique_ptr<CSymTabNode>> &All() const { return list_; }

 private:
  std::vector<std::unique_ptr<CSymTabNode>> list_;
  std::unordered_map<std::string, CSymTabNode *> byName_;
  bool unnamedSeen_ = false;  // lookups never reach past an entry without a name
};

// Unique texts numbered in order of first use: the string table of a saved database.
class CStringTable {
 public:
  bool Add(const std::string &text);
  uint32_t IndexOf(const std::string &text) const;
  uint32_t IndexOf(const Text &text) const { return text ? IndexOf(*text) : 0xFFFFFFFF; }
  const std::vector<std::string> &All() const { return list_; }

 private:
  std::vector<std::string> list_;
  std::map<std::string, uint32_t> index_;
};

class CMibModule {
 public:
  explicit CMibModule(std::string moduleName);
  virtual ~CMibModule() = default;

  uint32_t checksum = 0;
  CSmiNode *firstNode = nullptr;
  CSymTab symbols;
  CTrapList traps;
  CSequenceList sequences;
  std::string name;
  Text sourcePath, databasePath, rootOid, aliasTarget;
  bool loaded = false, compiledTopLevel = false, alias = false;
  int32_t line = -1;
  bool attempted = false;
  // Names given to CHOICE types (ObjectSyntax and the like): not recorded
  // as types, but known, so that importing one is no fault.
  std::set<std::string> choiceTypes;
  Text firstComment, lastComment;
  int32_t smiVersion = -1;

  // Indexes of the OID tree (kept by oid_tree.cpp): every node of the tree by
  // its OID, and every linked node (attached ones too) by its name, so that
  // lookups do not walk a module of 100,000 nodes.
  std::map<Oid, CSmiNode *> oidIndex;
  std::unordered_map<std::string, std::vector<CSmiNode *>> nameIndex;

  // Sets the source path, made absolute.
  bool SetSourcePath(const std::string &path);
  // Takes ownership of a node of this module's tree (nodes live as long as the module).
  CSmiNode *Adopt(std::unique_ptr<CSmiNode> node);
  // Every node taken, those a later definition of the same OID replaced among them.
  const std::vector<std::unique_ptr<CSmiNode>> &AdoptedNodes() const { return pool_; }
  // Notes the name of one of the module's own nodes; false when a node of that name was noted before.
  bool AddName(const std::string &nodeName);

 private:
  std::vector<std::unique_ptr<CSmiNode>> pool_;
  std::unordered_set<std::string> ownNames_;
};

class IModuleRegistry;

// The full path of an existing file with every link resolved; false when it cannot be made.
bool ResolvedPath(const std::string &path, std::string &out);

// The run-wide module list: module name -> record, in byte order of the names.
class CModuleList {
 public:
  static CModuleList &Instance();
  // Follows aliases; the name ends as the module finally found. Null when none.
  CMibModule *FindModule(std::string &name, bool &isAlias);
  CMibModule *Find(const std::string &name);
  // From now on a name that the list does not hold is looked up once among the
  // registered modules and, when registered, added as a record (-Rr). A
  // compile thus reads the registrations of the modules it meets, not all.
  void ReadRegisteredFrom(IModuleRegistry *registry) { registry_ = registry; }
  // mode 4 merges into an existing module, 0 only adds; returns the record now in the list
  // (null when the new record was not taken) and the result code in mode.
  CMibModule *AddModule(std::unique_ptr<CMibModule> record, int &mode);
  void DeleteAllModules() {
    map_.clear();
    looked_.clear();
    registry_ = nullptr;
  }
  std::map<std::string, std::unique_ptr<CMibModule>> &All() { return map_; }

  bool DeclareModuleSource(const std::string &parameter);
  bool DeclareAlias(const std::string &parameter);

 private:
  CMibModule *AddRegistered(const std::string &name);

  std::map<std::string, std::unique_ptr<CMibModule>> map_;
  IModuleRegistry *registry_ = nullptr;
  std::unordered_set<std::string> looked_;  // names already looked up in the registry
};

}  // namespace anvil
