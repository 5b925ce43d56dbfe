// Formatters and list renderers that turn one node's (or list element's)
// values into report text. Each copies "<Not available>" into its output,
// reads the library and on success replaces the output by the text; it
// returns true on success and false (output left "<Not available>") when
// there is nothing to read or a read fails.
#pragma once

#include "text_buffer.h"
#include "vault_reads.h"

namespace sluice {

// Value tables: the text of each code the library returns.
[[nodiscard]] const char *ConstructText(LONG code);
[[nodiscard]] const char *SyntaxText(LONG code);
[[nodiscard]] const char *StatusText(LONG code);
[[nodiscard]] const char *AccessText(LONG code);
[[nodiscard]] const char *MemberSyntaxText(LONG code);
[[nodiscard]] const char *DefValFormText(LONG code);

// A node's OID as an engine descriptor that releases itself.
class NodeOid {
 public:
  explicit NodeOid(hVltNode node) { valid_ = node && VltGetNodeOid(node, VLT_ITEM_OID, &oid_); }
  ~NodeOid() { (void)SnmpFreeDescriptor(SNMP_SYNTAX_OID, &oid_); }
  NodeOid(const NodeOid &) = delete;
  NodeOid &operator=(const NodeOid &) = delete;
  [[nodiscard]] bool Valid() const { return valid_ && oid_.ptr; }
  smiOID &Oid() { return oid_; }

 private:
  smiOID oid_{0, nullptr};
  bool valid_ = false;
};

// Value formatters.
bool FormatOidText(hVltNode node, TextBuffer &out);
bool FormatOidText(NodeOid &oid, TextBuffer &out);
bool FormatNodeName(hVltNode node, TextBuffer &out);
bool FormatFullPath(hVltNode node, TextBuffer &out);
bool FormatFullPath(NodeOid &oid, TextBuffer &out);
// Forgets the full paths worked out so far (the loaded modules changed).
void ForgetFullPaths();
bool FormatModuleName(hVltNode node, TextBuffer &out);
bool FormatNodeKind(hVltNode node, TextBuffer &out);
bool FormatSyntaxCode(Target target, TextBuffer &out);
bool FormatWriteSyntaxCode(Target target, TextBuffer &out);
bool FormatBaseSyntax(Target target, TextBuffer &out);
bool FormatComposedSyntax(Target target, TextBuffer &out);
bool FormatBaseWriteSyntax(Target target, TextBuffer &out);
bool FormatComposedWriteSyntax(Target target, TextBuffer &out);
bool FormatStatus(hVltNode node, TextBuffer &out);
bool FormatMaxAccess(hVltNode node, TextBuffer &out);
bool FormatMinAccess(Target target, TextBuffer &out);
bool FormatAccess(Target target, TextBuffer &out);
bool FormatDescription(hVltNode node, TextBuffer &out);
bool FormatComment(hVltNode node, TextBuffer &out);
bool FormatDisplayHint(hVltNode node, TextBuffer &out);
bool FormatReference(hVltNode node, TextBuffer &out);
bool FormatOrganization(hVltNode node, TextBuffer &out);
bool FormatLastUpdated(hVltNode node, TextBuffer &out);
bool FormatContactInfo(hVltNode node, TextBuffer &out);
bool FormatProductRelease(hVltNode node, TextBuffer &out);
bool FormatUnits(hVltNode node, TextBuffer &out);
bool FormatTrapNumber(hVltNode node, TextBuffer &out);
bool FormatEnterprise(hVltNode node, TextBuffer &out);
// The source line (node item 69) as a number, or "<Not available>".
[[nodiscard]] std::string SourceLineText(Target target);
// A LAST-UPDATED text in the YYMMDDHHMMZ form as a readable date (other forms unchanged).
[[nodiscard]] std::string LastUpdatedText(const std::string &text);

// List renderers. LISTCODE chooses the refinement list of a size or value
// list on an element (42, 43); 0 takes the plain list.
bool FormatSizeList(Target target, TextBuffer &out, int listCode = 0);
bool FormatValueList(Target target, TextBuffer &out, int listCode = 0);
bool FormatSequenceMembers(hVltNode node, TextBuffer &out);
bool FormatIndexes(hVltNode node, TextBuffer &out);
bool FormatAugments(hVltNode node, TextBuffer &out);
bool FormatDefaultValues(Target target, TextBuffer &out);
bool FormatCreationRequires(Target target, TextBuffer &out);
bool FormatObjects(hVltNode node, TextBuffer &out);
bool FormatTrapVariables(hVltNode node, TextBuffer &out);
bool FormatNotifications(hVltNode node, TextBuffer &out);
bool FormatRevisions(hVltNode node, TextBuffer &out);
bool FormatMandatoryGroups(hVltList element, TextBuffer &out);
bool FormatIncludes(hVltList element, TextBuffer &out);
bool FormatComplianceItems(hVltList element, TextBuffer &out);
bool FormatVariations(hVltList element, TextBuffer &out);
bool FormatComplianceModules(hVltNode node, TextBuffer &out);
bool FormatCapabilityModules(hVltNode node, TextBuffer &out);

}  // namespace sluice
