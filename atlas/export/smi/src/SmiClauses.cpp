// The clause order of every kind of SMI definition, over the pieces each
// exporter writes in its own form.
#include "atlassmi/SmiClauses.h"

#include "atlascommon/ExportHelpers.h"
#include "platform/ascii_case.h"

namespace atlas {

// ELEMENT takes precedence over NODE when both are given. The result is null when the list is not
// found or both owners are null, so callers can use it directly as the test for an absent clause.
hVltList SmiClauseWriter::FirstListElement(hVltNode node, int item, hVltList element) {
  hVltList list = nullptr;
  const BOOL found =
      element ? VltGetListElementList(element, item, &list) : (node && VltGetNodeList(node, item, &list));
  return found ? list : nullptr;
}

void SmiClauseWriter::WriteModuleIdentity(hVltNode node, std::string &text) {
  OidLine(node, text);
  HeaderLine(node, Macro::kModuleIdentity, text);
  LastUpdatedClause(node, text);
  QuotedClause(node, 5, "ORGANIZATION", text);
  QuotedClause(node, 6, "CONTACT-INFO", text);
  QuotedClause(node, 7, "DESCRIPTION", text);
  QuotedClause(node, 10, "REFERENCE", text);
  // The result is ignored because revisions are optional; they stand between REFERENCE and the
  // value assignment.
  WriteRevisionClauses(node, text, 2);
  ValueLine(node, text);
}

void SmiClauseWriter::WriteObjectIdentity(hVltNode node, std::string &text) {
  OidLine(node, text);
  HeaderLine(node, Macro::kObjectIdentity, text);
  StatusClause(node, text);
  QuotedClause(node, 7, "DESCRIPTION", text);
  // The keyword reaches the exporter exactly as spelled, including the trailing blank. The module
  // identity and trap writers pass it without one, so making the spellings uniform would change
  // what the exporters receive.
  QuotedClause(node, 10, "REFERENCE ", text);
  ValueLine(node, text);
  // Among the definition writers here, this one alone adds a line end after the value line.
  LineEnd(text);
}

void SmiClauseWriter::WriteObjectType(hVltNode node, std::string &text) {
  OidLine(node, text);
  HeaderLine(node, Macro::kObjectType, text);
  SyntaxClause(node, Macro::kObjectType, text);
  // The SEQUENCE is a type assignment of its own and can't stand among the clauses of the macro.
  // Its text is held back here and appended after the value line.
  const std::string sequence = SequenceDefinition(node);
  QuotedClause(node, 19, "UNITS", text);
  AccessClause(node, text);
  StatusClause(node, text);
  QuotedClause(node, 7, "DESCRIPTION", text);
  QuotedClause(node, 10, "REFERENCE ", text);
  // SMI lets a row have INDEX or AUGMENTS; both pieces are called, and it is left to them to deal
  // with a list the node lacks.
  NameListClause(NameList::kIndex, node, nullptr, 2, text);
  NameListClause(NameList::kAugments, node, nullptr, 2, text);
  DefValClause(node, nullptr, 2, text);
  ValueLine(node, text);
  text += sequence;
}

// Shared by notification types, object groups and notification groups, which differ in the macro
// and in the list written ahead of STATUS. Notification types and object groups even read the same
// list, kObjects.
void SmiClauseWriter::WriteGroupLike(hVltNode node, std::string &text, Macro macro, NameList list) {
  OidLine(node, text);
  HeaderLine(node, macro, text);
  NameListClause(list, node, nullptr, 2, text);
  StatusClause(node, text);
  QuotedClause(node, 7, "DESCRIPTION", text);
  QuotedClause(node, 10, "REFERENCE ", text);
  ValueLine(node, text);
}

void SmiClauseWriter::WriteNotificationType(hVltNode node, std::string &text) {
  WriteGroupLike(node, text, Macro::kNotificationType, NameList::kObjects);
}

void SmiClauseWriter::WriteObjectGroup(hVltNode node, std::string &text) {
  WriteGroupLike(node, text, Macro::kObjectGroup, NameList::kObjects);
}

void SmiClauseWriter::WriteNotificationGroup(hVltNode node, std::string &text) {
  WriteGroupLike(node, text, Macro::kNotificationGroup, NameList::kNotifications);
}

void SmiClauseWriter::WriteModuleCompliance(hVltNode node, std::string &text) {
  OidLine(node, text);
  HeaderLine(node, Macro::kModuleCompliance, text);
  StatusClause(node, text);
  QuotedClause(node, 7, "DESCRIPTION", text);
  QuotedClause(node, 10, "REFERENCE ", text);
  WriteComplianceModuleClauses(node, text, 2);
  ValueLine(node, text);
}

void SmiClauseWriter::WriteAgentCapabilities(hVltNode node, std::string &text) {
  OidLine(node, text);
  HeaderLine(node, Macro::kAgentCapabilities, text);
  QuotedClause(node, 29, "PRODUCT-RELEASE", text);
  StatusClause(node, text);
  QuotedClause(node, 7, "DESCRIPTION", text);
  QuotedClause(node, 10, "REFERENCE ", text);
  // Level 3 is that of the clauses inside SUPPORTS. The SUPPORTS line itself goes to level 2,
  // INCLUDES and VARIATION to 3, and the clauses of a variation to 4.
  WriteSupportsClauses(node, text, 3);
  ValueLine(node, text);
}

// A textual convention has no OID, so there is neither an OID line nor a value line, and SYNTAX
// closes the definition.
void SmiClauseWriter::WriteTextualConventionClauses(hVltNode node, std::string &text) {
  HeaderLine(node, Macro::kTextualConvention, text);
  QuotedClause(node, 15, "DISPLAY-HINT ", text);
  StatusClause(node, text);
  QuotedClause(node, 7, "DESCRIPTION", text);
  QuotedClause(node, 10, "REFERENCE ", text);
  SyntaxClause(node, Macro::kTextualConvention, text);
}

void SmiClauseWriter::WriteTrapClauses(hVltNode node, std::string &text) {
  HeaderLine(node, Macro::kTrapType, text);
  EnterpriseClause(node, text);
  NameListClause(NameList::kVariables, node, nullptr, 2, text);
  QuotedClause(node, 7, "DESCRIPTION", text);
  QuotedClause(node, 10, "REFERENCE", text);
  // An SMIv1 trap is assigned a plain number, so this takes the place of the "::= { parent arc }"
  // line.
  TrapNumberLine(node, text);
}

bool SmiClauseWriter::WriteRevisionClauses(hVltNode node, std::string &text, int level) {
  hVltList revision = FirstListElement(node, 8);
  if (!revision) return false;
  for (; revision; revision = VltFindNextListElement(revision)) {
    std::string time;
    // Attributes are read from the list element, hence the null node. If the time can't be read,
    // the REVISION line is left out but the description is still written.
    if (atlas::GetNodeAttrString(nullptr, 31, time, revision)) RevisionLine(time, level, text);
    QuotedClause(nullptr, 7, "DESCRIPTION", text, level, revision);
  }
  return true;
}

bool SmiClauseWriter::WriteComplianceModuleClauses(hVltNode node, std::string &text, int level) {
  hVltList entry = FirstListElement(node, 28);
  if (!entry) return false;
  const std::string own = ComplianceModule(node);
  for (; entry; entry = VltFindNextListElement(entry)) {
    std::string module;
    // A MODULE clause without a module name names the compliance's own module.
    const bool named = atlas::GetNodeAttrString(nullptr, 50, module, entry) && !module.empty();
    // An unnamed clause gets a MODULE line with null. A named one gets null too if it equals the
    // compliance's own module regardless of case, so "if-mib" matches "IF-MIB"; otherwise its name
    // is passed. If the own name is empty, a named clause gets no MODULE line, though its groups
    // and objects are still written.
    if (!named || !own.empty())
      ModuleLine(!named || kx::AsciiCaseCompare(module.c_str(), own.c_str()) == 0 ? nullptr : &module, level,
                 text);
    NameListClause(NameList::kMandatoryGroups, nullptr, entry, level, text);
    // The items go to a separate string so that they and the closing line end are added together,
    // and only when the clause has items.
    std::string objects;
    if (WriteComplianceObjectClauses(entry, objects, level + 1)) {
      text += objects;
      LineEnd(text);
    }
  }
  return true;
}

bool SmiClauseWriter::WriteComplianceObjectClauses(hVltList module, std::string &text, int level) {
  hVltList item = FirstListElement(nullptr, 38, module);
  if (!item) return false;
  for (; item; item = VltFindNextListElement(item)) {
    // Kind 39 is a GROUP and anything else is handled as an OBJECT. Starting from 0 means that an
    // item whose kind isn't delivered takes the OBJECT path.
    LONG kind = 0;
    VltGetListElementInt(item, 56, &kind);
    ComplianceItemLine(item, kind, level, text);
    if (kind != 39) {  // an OBJECT: its refinements
      RefinementClauses(item, level + 1, text);
      ElementAccessClause(item, 44, "MIN-ACCESS ", level + 1, text);
    }
    QuotedClause(nullptr, 7, "DESCRIPTION", text, level + 1, item);
  }
  return true;
}

// LEVEL is that of the inner clauses, so it must be at least 1 for the SUPPORTS line at LEVEL - 1.
bool SmiClauseWriter::WriteSupportsClauses(hVltNode node, std::string &text, int level) {
  hVltList entry = FirstListElement(node, 30);
  if (!entry) return false;
  for (; entry; entry = VltFindNextListElement(entry)) {
    std::string module;
    if (atlas::GetNodeAttrString(nullptr, 50, module, entry)) SupportsLine(module, level - 1, text);
    NameListClause(NameList::kIncludes, nullptr, entry, level, text);
    std::string variations;
    // Unlike the compliance items, the variations get the same level as the list before them, not
    // one more.
    if (WriteVariationClauses(entry, variations, level)) {
      text += variations;
      LineEnd(text);
    }
  }
  return true;
}

bool SmiClauseWriter::WriteVariationClauses(hVltList supports, std::string &text, int level) {
  hVltList variation = FirstListElement(nullptr, 58, supports);
  if (!variation) return false;
  // Everything below the VARIATION line is one level deeper and is read from the list element,
  // which is why the node arguments are null. The name is optional here: without it the
  // refinements, access, creation list, default and description are still written.
  for (; variation; variation = VltFindNextListElement(variation)) {
    std::string name;
    if (atlas::GetNodeAttrString(nullptr, 59, name, variation)) VariationLine(name, level, text);
    RefinementClauses(variation, level + 1, text);
    // A variation's access clause is ACCESS in both SMI versions.
    ElementAccessClause(variation, 48, "ACCESS ", level + 1, text);
    NameListClause(NameList::kCreationRequires, nullptr, variation, level + 1, text);
    DefValClause(nullptr, variation, level + 1, text);
    QuotedClause(nullptr, 7, "DESCRIPTION", text, level + 1, variation);
  }
  return true;
}

}  // namespace atlas
