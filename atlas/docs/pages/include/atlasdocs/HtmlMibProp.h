// The HTML property page of one database node or one loaded module, as the
// property pane of a MIB group window shows it. Needs no window: the page
// is a self-contained text whose links ("NAVIGATION:target:kind") name
// items of the group's modules.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vault/vault.h"

// One entry of the group's name tables: a type assignment or textual
// convention and the module that defines it.
class CMacroTable {
 public:
  CMacroTable(std::string module, std::string item)
      : moduleName(std::move(module)), itemName(std::move(item)) {}
  virtual ~CMacroTable() = default;
  std::string moduleName;
  std::string itemName;
};

// Link kinds of the page's addresses and of the pane's history entries.
enum NavigationKind {
  kNavParent = 1,
  kNavFirstChild = 2,
  kNavNextSibling = 3,
  kNavPrevSibling = 4,
  kNavOid = 5,
  kNavTextualConvention = 6,
  kNavTypeAssignment = 7,
  kNavTrap = 8,
};

// "NAVIGATION:TARGET:KIND", the address of a link and of a history entry.
std::string MakeNavigationAddress(std::string_view target, int kind);
// Splits an address into target and kind; false when it is not a navigation
// address ("NAVIGATION" first, ignoring case) or has no kind 1..8.
bool ParseNavigationAddress(std::string_view address, std::string &target, int &kind);
// The node of a dotted OID text ("1.3.6.1.2.1.1.1"); null for any other text.
hVltNode MapOidTextToNode(std::string_view text);
// TEXT with "<", ">", "&" and quotes made entities, for page text and attributes.
std::string EscapeHtmlText(std::string_view text);

class CHtmlMibProp {
 public:
  CHtmlMibProp() = default;
  virtual ~CHtmlMibProp();
  CHtmlMibProp(const CHtmlMibProp &) = delete;
  CHtmlMibProp &operator=(const CHtmlMibProp &) = delete;

  // The group's modules by load name (a registered name or "SmiFile:" and a
  // path). Count 0 or no names: 0 and nothing changes. REBUILD 1 rebuilds
  // the name tables at once.
  int SetModules(const char *const *loadNames, int count, int rebuild);
  int SetModules(const std::vector<std::string> &loadNames, int rebuild);
  int BuildTables();

  // Build a page into the page text (null node, empty load name: the
  // "No information." page) and return it.
  const std::string &GetNodeHtml(hVltNode node);
  const std::string &GetModuleHtml(const std::string &loadName);
  const std::string &GetHtml() const { return page_; }
  int GetHtmlLength() const { return static_cast<int>(page_.size()); }

  const std::vector<std::string> &LoadNames() const { return loadNames_; }
  // The module names the load names stand for (a file's own module name).
  const std::vector<std::string> &ModuleNames() const { return moduleNames_; }
  // Whether one of the group's modules defines NODE.
  bool IsNodeInGroup(hVltNode node) const;
  // The group's definition of an OID node: NODE itself when a module of the
  // group defines it, else that module's record of it, since the database
  // may answer an OID with the record of a module another window loaded.
  // Any other node, and one no module of the group defines, is NODE.
  hVltNode GroupDefinitionOf(hVltNode node) const;
  // Whether the group's module of that name was loaded from a database file,
  // which the database knows by the file's load name only.
  bool IsDatabaseFileModule(const std::string &moduleName) const;
  // The record of NODE that the database file of the group's module of that
  // name holds and that module defines; null when there is none or the
  // module is not a file's.
  hVltNode DatabaseFileNode(const std::string &moduleName, hVltNode node) const;
  // The group's node of NAME (a name or an OID text), or the trap, textual
  // convention or type assignment of that name in one of the group's
  // modules; null when the group defines none. KIND, a link's kind, asks
  // for the entry of its category first: one module may list a textual
  // convention under the name that another module's type assignment has.
  hVltNode FindNode(const std::string &name, int kind = 0) const;
  bool IsTypeAssignment(std::string_view name) const { return IsTableName(typeAssignments_, name); }
  bool IsTextualConvention(std::string_view name) const { return IsTableName(textualConventions_, name); }

  // Line breaks made "<br>" and the continuation indent taken off, the
  // text escaped.
  static std::string LinesToHtml(std::string_view text);
  // "May 23, 2001 at 18:00 GMT (200105231800Z)", or the red bad-format note.
  static std::string FormatUtcTime(const std::string &text);
  static std::string MakeLink(const std::string &text, const std::string &target, int kind,
                              const char *attributes);

 private:
  static bool IsTableName(const std::vector<std::unique_ptr<CMacroTable>> &table, std::string_view name);
  void ClearTables();
  void ResolveModuleNames();
  // The record of NODE that one of the group's modules defines, or null.
  hVltNode GroupNodeOf(hVltNode node) const;

  void BuildNodePage(hVltNode node, std::string &rows);
  void BuildModulePage(const std::string &loadName, std::string &rows);
  void AddHeaderRows(hVltNode node, int kind, std::string &rows);
  void AddNavigationRows(hVltNode node, std::string &rows);
  void AddModuleIdentity(hVltNode node, std::string &rows);
  void AddObjectType(hVltNode node, std::string &rows);
  void AddCompliance(hVltNode node, std::string &rows);
  void AddCapabilities(hVltNode node, std::string &rows);
  void AddTrapType(hVltNode node, std::string &rows);
  void AddSyntaxRows(hVltNode node, hVltList element, std::string &rows, int level);
  void AddReferenceAndDescription(hVltNode node, std::string &rows);

  std::string FormatFullPath(hVltNode node) const;
  std::string NodeLink(const std::string &name, const char *attributes) const;
  std::string SyntaxLink(const std::string &name, const char *attributes) const;
  bool ListText(hVltNode node, hVltList element, int list, int form, std::string &text) const;

  std::string page_;
  std::vector<std::string> loadNames_;
  std::vector<std::string> moduleNames_;
  std::vector<std::unique_ptr<CMacroTable>> typeAssignments_;
  std::vector<std::unique_ptr<CMacroTable>> textualConventions_;
};
