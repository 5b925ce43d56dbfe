// The custom report generator: one module's definitions written through the
// user's templates, with the value texts and the list readers and
// formatters that its macros expand to.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "atlascustomrep/CustomReportData.h"
#include "vault/vault.h"

namespace atlas {

// The layout of one list: opening, separator and closing texts, or the
// line-break layout (each item on a line of its own, the three texts empty).
struct ListOptions {
  std::string open = "(";
  std::string separator = ",";
  std::string close = ")";
  bool lineBreaks = false;
};

using NameList = std::vector<std::string>;

struct RevisionEntry {
  std::string label, date, description;
};
struct VariationEntry {
  std::string name, access, description;
};
struct ComplianceModuleEntry {
  std::string module;
  NameList mandatoryGroups, groups, objects;
};
struct CapabilitiesModuleEntry {
  std::string module;
  NameList includes;
  std::vector<VariationEntry> variations;
};

// The fields of an entry of a full object list, as texts.
struct ObjectListFields {
  std::string oid, baseSyntax, syntax, units, access, status, reference, description, defval;
};
// The fields of an entry of a full notification list.
struct NotificationListFields {
  std::string oid, status, reference, description;
  NameList objects;
};
// Finds the fields of a listed name; nothing when the name names no node.
using ObjectFieldsLookup = std::function<std::optional<ObjectListFields>(const std::string &)>;
using NotificationFieldsLookup = std::function<std::optional<NotificationListFields>(const std::string &)>;

// A list macro's option group behind POS of TEXT: how many characters it
// takes (0 without a group) and the options it sets.
struct OptionGroup {
  size_t length = 0;
  ListOptions options;
};
OptionGroup ReadOptionGroup(std::string_view text, size_t pos);

// The one-line form of a text: a run of line-break characters becomes one
// space, or nothing after "-".
void JoinTextLines(std::string &text);

class CSmidb2CustomRep {
 public:
  CSmidb2CustomRep() = default;
  virtual ~CSmidb2CustomRep() = default;

  // The report of MODULE (a database path when ISFILE) into OUT through
  // TEMPLATES; 0 and OUT untouched for no templates, no module or a module
  // that does not load.
  int ExportModule(std::string module, const std::vector<const CCustomMIBRepTemplate *> &templates,
                   std::string &out, std::string fileName, int isFile);
  int SetModule(const std::string &moduleRef);

  const std::string &ModuleRef() const { return m_strModuleRef; }
  const std::string &ModuleName() const { return m_strModuleName; }

  // Expanders: each appends one definition (the module-wide ones every
  // definition of their kind in the module).
  void ExpandModuleIdentity(hVltNode node, std::string format, std::string &out);
  void ExpandObjectIdentity(hVltNode node, std::string format, std::string &out);
  void ExpandObjectType(hVltNode node, std::string format, std::string &out);
  void ExpandObjectGroup(hVltNode node, std::string format, std::string &out);
  void ExpandModuleCompliance(hVltNode node, std::string format, std::string &out);
  void ExpandAgentCapabilities(hVltNode node, std::string format, std::string &out);
  void ExpandObjectIdentifier(hVltNode node, std::string format, std::string &out);
  void ExpandNotificationGroup(hVltNode node, std::string format, std::string &out);
  void ExpandTextualConventions(const std::string &moduleRef, std::string format, std::string &out);
  void ExpandTypeAssignments(const std::string &moduleRef, std::string format, std::string &out);
  void ExpandTraps(const std::string &moduleRef, std::string format, std::string &out);
  // An OBJECT-TYPE property macro; 1 when MACRO occurs and its value was read.
  static int ReplacePropertyMacro(hVltNode node, int attribute, std::string &text, std::string_view macro);

  // Value texts.
  static int GetAttrText(hVltNode node, int attribute, std::string &out, hVltList element = nullptr);
  // A text attribute in quotes, re-indented and made one line.
  static std::string OneLineText(hVltNode node, int attribute, hVltList element = nullptr);
  // The DEFVAL list's value texts joined by ", "; empty without one.
  // PRESENT, when given, tells whether the list has a value at all, so that
  // an empty default (an empty string) is told apart from none.
  static std::string ReadDefaultValue(hVltNode node, bool *present = nullptr);

  // Readers; 1 when the whole list was read.
  static int ReadRevisions(hVltNode node, std::vector<RevisionEntry> &entries);
  static int ReadNamedValues(hVltNode node, int attribute, NameList &names);
  static int ReadRanges(hVltNode node, int attribute, NameList &names);
  static int ReadIndexes(hVltNode node, NameList &all, NameList &implied);
  static int ReadObjectList(hVltNode node, NameList &names);
  static int ReadTrapVariables(hVltNode node, NameList &names);
  static int ReadNotifications(hVltNode node, NameList &names);
  static int GetAugments(hVltNode node, std::string &out);
  static int ReadComplianceModules(hVltNode node, std::vector<ComplianceModuleEntry> &entries);
  static int ReadMandatoryGroups(hVltList element, NameList &names);
  static int ReadComplianceItems(hVltList element, NameList &groups, NameList &objects);
  static int ReadCapabilitiesModules(hVltNode node, std::vector<CapabilitiesModuleEntry> &entries);
  static int ReadIncludes(hVltList element, NameList &names);
  static int ReadVariations(hVltList element, std::vector<VariationEntry> &entries);

  // Formatters over the database.
  static std::string FormatSyntax(hVltNode node, int attribute, bool withValues, bool withSizes,
                                  const ListOptions &options);
  static std::string FormatObjectList(const NameList &names, bool full, const ListOptions &options);
  static std::string FormatNotificationList(const NameList &names, bool full, const ListOptions &options);
  // Formatters over given values (the preview uses them with its samples).
  static std::string FormatSyntaxText(std::string typeName, const NameList &values, const NameList &sizes,
                                      const ListOptions &options);
  static std::string FormatRevisionList(const std::vector<RevisionEntry> &entries, const ListOptions &options,
                                        bool withDate, bool withDescription);
  static std::string FormatObjectListWith(const NameList &names, bool full, const ListOptions &options,
                                          const ObjectFieldsLookup &lookup);
  static std::string FormatNotificationListWith(const NameList &names, bool full, const ListOptions &options,
                                                const NotificationFieldsLookup &lookup);
  static std::string FormatComplianceModules(const std::vector<ComplianceModuleEntry> &entries,
                                             bool withMandatoryGroups, bool withGroups, bool withObjects,
                                             const ListOptions &options);
  static std::string FormatCapabilitiesModules(const std::vector<CapabilitiesModuleEntry> &entries,
                                               bool withIncludes, bool withVariations,
                                               const ListOptions &options);
  // The fields of a full object or notification list entry read from the
  // node NAME maps to.
  static std::optional<ObjectListFields> ReadObjectFields(const std::string &name,
                                                          const ListOptions &options);
  static std::optional<NotificationListFields> ReadNotificationFields(const std::string &name);

 private:
  void ExpandTree(hVltNode node, int kind, const std::string &format, std::string &out);
  void ExpandModuleWide(const std::string &moduleRef, int kind, const std::string &format, std::string &out);
  void Append(const std::string &text, bool any, std::string &out) const;

  std::string m_strModuleRef;
  std::string m_strModuleName;
  int m_bAutoNewLine = 0;
};

}  // namespace atlas
