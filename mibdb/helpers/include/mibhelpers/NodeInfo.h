// Display texts of what the MIB database stores about a node: names of
// constructs, syntaxes, statuses and access levels, numbered lists of
// ranges, named values, indexes and other clauses, iterators over the
// compliance and capabilities structures, readable dates and the path of
// descriptors from the root to a node. The formatters keep no state; each
// reads through the database functions and returns one text.
#pragma once

#include <string>
#include <string_view>

#include "vault/vault.h"

namespace mibhelpers {

inline constexpr char kNotAvailable[] = "<Not available>";
inline constexpr char kBadListType[] = "Bad list type.";

// What a formatter gives back: the text ("<Not available>" until a value was
// read), whether the value was read, and the database's error code when a
// read failed (0 when there was no node or element to read).
struct NodeText {
  std::string text = kNotAvailable;
  bool ok = false;
  DWORD error = 0;
};

// Names of decoded values; a value outside the tables has its "bad" name.
[[nodiscard]] const char *ConstructName(LONG type);
[[nodiscard]] const char *StatusName(LONG status);
[[nodiscard]] const char *AccessName(LONG access);
[[nodiscard]] const char *SyntaxName(LONG syntax);
[[nodiscard]] const char *SyntaxShortName(LONG syntax);

// Single values of a node.
[[nodiscard]] NodeText FormatNodeSyntaxText(hVltNode node);
[[nodiscard]] NodeText FormatNodeOid(hVltNode node);
[[nodiscard]] NodeText FormatFullPath(hVltNode node);
[[nodiscard]] NodeText FormatNodeModule(hVltNode node);
[[nodiscard]] NodeText FormatNodeType(hVltNode node);
[[nodiscard]] NodeText FormatNodeStatus(hVltNode node);
[[nodiscard]] NodeText FormatNodeMaxAccess(hVltNode node);
[[nodiscard]] NodeText FormatNodeComment(hVltNode node);
[[nodiscard]] NodeText FormatOrganization(hVltNode node);
[[nodiscard]] NodeText FormatContact(hVltNode node);
[[nodiscard]] NodeText FormatProductRelease(hVltNode node);
[[nodiscard]] NodeText FormatUnits(hVltNode node);
[[nodiscard]] NodeText FormatDisplayHint(hVltNode node);
[[nodiscard]] NodeText FormatReference(hVltNode node);
[[nodiscard]] NodeText FormatEnterprise(hVltNode node);
[[nodiscard]] NodeText FormatTrapNumber(hVltNode node);
// LAST-UPDATED as a readable date when it has one of the two UTC forms;
// *goodDate tells whether it had.
[[nodiscard]] NodeText FormatLastUpdated(hVltNode node, bool *goodDate);

// Values that a list element gives in place of the node when one is given.
// ITEM 0 takes the formatter's usual item.
[[nodiscard]] NodeText FormatMinAccess(hVltNode node, hVltList element = nullptr);
[[nodiscard]] NodeText FormatAccess(hVltNode node, hVltList element = nullptr);
[[nodiscard]] NodeText FormatNumericalSyntax(hVltNode node, hVltList element = nullptr, int item = 0);
[[nodiscard]] NodeText FormatBaseSyntax(hVltNode node, hVltList element = nullptr, int item = 0);
[[nodiscard]] NodeText FormatComposedSyntax(hVltNode node, hVltList element = nullptr, int item = 0);
// The whole DESCRIPTION, however long.
[[nodiscard]] NodeText FormatNodeDescription(hVltNode node, hVltList element = nullptr);
[[nodiscard]] NodeText FormatListElementName(hVltList element);

// Numbered lists: one "\r\n     %2d: ..." entry per element, counting from 1.
[[nodiscard]] NodeText FormatSizeList(hVltNode node, hVltList element = nullptr, int item = 0);
[[nodiscard]] NodeText FormatValueList(hVltNode node, hVltList element = nullptr, int item = 0);
[[nodiscard]] NodeText FormatSequences(hVltNode node);
[[nodiscard]] NodeText FormatIndexes(hVltNode node);
[[nodiscard]] NodeText FormatAugments(hVltNode node);
[[nodiscard]] NodeText FormatObjects(hVltNode node);
[[nodiscard]] NodeText FormatTrapVariables(hVltNode node);
[[nodiscard]] NodeText FormatNotifications(hVltNode node);
[[nodiscard]] NodeText FormatCreations(hVltNode node, hVltList element = nullptr);
[[nodiscard]] NodeText FormatMandatoryGroups(hVltList complianceModule);
[[nodiscard]] NodeText FormatIncludes(hVltList supports);
[[nodiscard]] NodeText FormatDefaultValues(hVltNode node, hVltList element = nullptr);

// Iterators: called first with ELEMENT null, then with the element they
// handed out in *next, until they return false.
bool NextComplianceModule(hVltNode node, hVltList element, hVltList *next, NodeText *out);
// *kind becomes 39 for a group and 40 for an object; other clauses leave it.
bool NextComplianceComponent(hVltList complianceModule, hVltList element, hVltList *next, LONG *kind,
                             NodeText *out);
bool NextSupportedModule(hVltNode node, hVltList element, hVltList *next, NodeText *out);
bool NextVariation(hVltList supports, hVltList element, hVltList *next, NodeText *out);
// A revision's date (made readable as LAST-UPDATED is) and its description.
struct Revision {
  std::string date;
  bool goodDate = false;
  std::string description;
};
bool NextRevision(hVltNode node, hVltList element, hVltList *next, Revision *revision, DWORD *error);

// The UTC time forms YYMMDDHHMMZ and YYYYMMDDHHMMZ as "January 1, 1999 at
// 12:00 GMT (199901011200Z)"; any other text, or a field out of range,
// stays as it is and *goodDate is false.
[[nodiscard]] std::string ReadableUtcTime(const std::string &text, bool *goodDate);
// Up to five leading decimal digits (an empty text reads 0) within
// [minimum, maximum]; false for another character or a value out of range.
bool ParseDateField(std::string_view text, int minimum, int maximum, int *value);

}  // namespace mibhelpers
