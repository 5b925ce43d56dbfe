// The clauses of every kind of SMI definition, in the order SMI writes
// them, written once for the exporters that show a module as SMI source:
// the text exporter and the PDF exporter. Each exporter writes the pieces
// (a header line, a quoted clause, a keyword clause, a name list...) in its
// own form: tabs and "\r\n" for text, indentation units, colours and links
// for the PDF markup. LEVEL is the indentation of a piece, in tabs or units.
#pragma once

#include <string>

#include "vault/vault.h"

namespace atlas {

class SmiClauseWriter {
 public:
  virtual ~SmiClauseWriter() = default;

  // Definition writers by node kind.
  void WriteModuleIdentity(hVltNode node, std::string &text);
  void WriteObjectIdentity(hVltNode node, std::string &text);
  void WriteObjectType(hVltNode node, std::string &text);
  void WriteNotificationType(hVltNode node, std::string &text);
  void WriteObjectGroup(hVltNode node, std::string &text);
  void WriteNotificationGroup(hVltNode node, std::string &text);
  void WriteModuleCompliance(hVltNode node, std::string &text);
  void WriteAgentCapabilities(hVltNode node, std::string &text);

 protected:
  // The macro a header line names.
  enum class Macro {
    kModuleIdentity,
    kObjectIdentity,
    kObjectType,
    kNotificationType,
    kObjectGroup,
    kNotificationGroup,
    kModuleCompliance,
    kAgentCapabilities,
    kTextualConvention,
    kTrapType,
  };
  // The name lists of the clauses: their list item is fixed, their owner is
  // the node or (when given) a list element.
  enum class NameList {
    kIndex,             // INDEX, list 21
    kAugments,          // AUGMENTS, list 22
    kObjects,           // OBJECTS, list 24
    kNotifications,     // NOTIFICATIONS, list 55
    kVariables,         // VARIABLES of a trap, list 47
    kMandatoryGroups,   // MANDATORY-GROUPS of a compliance module, list 37
    kIncludes,          // INCLUDES of a supported module, list 46
    kCreationRequires,  // CREATION-REQUIRES of a variation, list 49
  };

  // The clauses of a TEXTUAL-CONVENTION and of a TRAP-TYPE, from the
  // header line to SYNTAX and to the trap number.
  void WriteTextualConventionClauses(hVltNode node, std::string &text);
  void WriteTrapClauses(hVltNode node, std::string &text);
  // REVISION and its DESCRIPTION, each revision in turn; false without any.
  bool WriteRevisionClauses(hVltNode node, std::string &text, int level);
  // The MODULE clauses of a MODULE-COMPLIANCE with their MANDATORY-GROUPS
  // and GROUP and OBJECT clauses; false without any.
  bool WriteComplianceModuleClauses(hVltNode node, std::string &text, int level);
  bool WriteComplianceObjectClauses(hVltList module, std::string &text, int level);
  // The SUPPORTS clauses of an AGENT-CAPABILITIES (each at LEVEL - 1) with
  // their INCLUDES and VARIATION clauses; false without any.
  bool WriteSupportsClauses(hVltNode node, std::string &text, int level);
  bool WriteVariationClauses(hVltList supports, std::string &text, int level);

  // The first element of list ITEM of ELEMENT (when given) or NODE.
  static hVltList FirstListElement(hVltNode node, int item, hVltList element = nullptr);

  // The pieces, in the exporter's form.
  virtual void LineEnd(std::string &text) = 0;
  // The comment line with NODE's OID.
  virtual void OidLine(hVltNode node, std::string &text) = 0;
  virtual void HeaderLine(hVltNode node, Macro macro, std::string &text) = 0;
  // KEYWORD and the quoted text of ITEM below it.
  virtual void QuotedClause(hVltNode node, int item, const char *keyword, std::string &text, int level = 2,
                            hVltList element = nullptr) = 0;
  virtual void StatusClause(hVltNode node, std::string &text) = 0;
  // The value assignment "::= { parent arc }" of a definition.
  virtual void ValueLine(hVltNode node, std::string &text) = 0;
  virtual void LastUpdatedClause(hVltNode node, std::string &text) = 0;
  virtual void RevisionLine(const std::string &time, int level, std::string &text) = 0;
  // SYNTAX of an OBJECT-TYPE or a TEXTUAL-CONVENTION (MACRO).
  virtual void SyntaxClause(hVltNode node, Macro macro, std::string &text) = 0;
  // ACCESS or MAX-ACCESS of an OBJECT-TYPE, by the module's SMI version.
  virtual void AccessClause(hVltNode node, std::string &text) = 0;
  // The SEQUENCE an OBJECT-TYPE's entry type is defined as, written after
  // the object; empty when it has none.
  virtual std::string SequenceDefinition(hVltNode node) = 0;
  virtual void NameListClause(NameList list, hVltNode node, hVltList element, int level, std::string &text) = 0;
  virtual void DefValClause(hVltNode node, hVltList element, int level, std::string &text) = 0;
  virtual void EnterpriseClause(hVltNode node, std::string &text) = 0;
  virtual void TrapNumberLine(hVltNode node, std::string &text) = 0;
  // The module a compliance's MODULE clauses compare their names with.
  virtual std::string ComplianceModule(hVltNode node) = 0;
  // MODULE with its name, or (MODULE null) as the compliance's own module.
  virtual void ModuleLine(const std::string *module, int level, std::string &text) = 0;
  // The GROUP or OBJECT line of a compliance item of KIND.
  virtual void ComplianceItemLine(hVltList item, LONG kind, int level, std::string &text) = 0;
  // SYNTAX and WRITE-SYNTAX of a compliance object or a variation.
  virtual void RefinementClauses(hVltList element, int level, std::string &text) = 0;
  // KEYWORD and the access word of ITEM of ELEMENT.
  virtual void ElementAccessClause(hVltList element, int item, const char *keyword, int level,
                                   std::string &text) = 0;
  virtual void SupportsLine(const std::string &module, int level, std::string &text) = 0;
  virtual void VariationLine(const std::string &name, int level, std::string &text) = 0;

 private:
  void WriteGroupLike(hVltNode node, std::string &text, Macro macro, NameList list);
};

}  // namespace atlas

// The overrides of every piece, for the class definition of an exporter
// (in its private part): the one list each exporter implements.
#define KX_SMI_CLAUSE_PIECES                                                                                     \
  void LineEnd(std::string &text) override;                                                                     \
  void OidLine(hVltNode node, std::string &text) override;                                                      \
  void HeaderLine(hVltNode node, Macro macro, std::string &text) override;                                      \
  void QuotedClause(hVltNode node, int item, const char *keyword, std::string &text, int level = 2,             \
                    hVltList element = nullptr) override;                                                       \
  void StatusClause(hVltNode node, std::string &text) override;                                                 \
  void ValueLine(hVltNode node, std::string &text) override;                                                    \
  void LastUpdatedClause(hVltNode node, std::string &text) override;                                            \
  void RevisionLine(const std::string &time, int level, std::string &text) override;                            \
  void SyntaxClause(hVltNode node, Macro macro, std::string &text) override;                                    \
  void AccessClause(hVltNode node, std::string &text) override;                                                 \
  std::string SequenceDefinition(hVltNode node) override;                                                       \
  void NameListClause(NameList list, hVltNode node, hVltList element, int level, std::string &text) override;   \
  void DefValClause(hVltNode node, hVltList element, int level, std::string &text) override;                    \
  void EnterpriseClause(hVltNode node, std::string &text) override;                                             \
  void TrapNumberLine(hVltNode node, std::string &text) override;                                               \
  std::string ComplianceModule(hVltNode node) override;                                                         \
  void ModuleLine(const std::string *module, int level, std::string &text) override;                            \
  void ComplianceItemLine(hVltList item, LONG kind, int level, std::string &text) override;                     \
  void RefinementClauses(hVltList element, int level, std::string &text) override;                              \
  void ElementAccessClause(hVltList element, int item, const char *keyword, int level, std::string &text)       \
      override;                                                                                                 \
  void SupportsLine(const std::string &module, int level, std::string &text) override;                          \
  void VariationLine(const std::string &name, int level, std::string &text) override;
