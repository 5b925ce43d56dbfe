// OID helpers, copies and the -Dn dumps of the SMI constructs.
#include "smi_node.h"

#include <cstdlib>

#include "scanner.h"

namespace anvil {

// Joins the arcs with dots, so {1, 3, 6} gives "1.3.6". An empty OID gives an empty text, which
// TextToOid does not accept back.
std::string OidToText(const Oid &oid) {
  std::string out;
  for (size_t i = 0; i < oid.size(); ++i) {
    if (i) out += '.';
    out += std::to_string(oid[i]);
  }
  return out;
}

// Cuts the text at each dot and reads the pieces as decimal numbers. The output is cleared first
// and filled as the arcs are read, so after a failure it may hold the leading arcs; use it only
// when the result is true.
bool TextToOid(const std::string &text, Oid &out) {
  out.clear();
  if (text.empty()) return false;
  size_t i = 0;
  // The bound includes text.size() so that a trailing dot is noticed. For "1.3." the last round
  // starts at i = 4, finds no further dot, sets dot to 4 and fails as an empty arc.
  while (i <= text.size()) {
    size_t dot = text.find('.', i);
    if (dot == std::string::npos) dot = text.size();
    // Ten digits are enough for 4294967295, the largest arc, and keep the 64-bit sum below from
    // overflowing. Leading zeros count towards the ten.
    if (dot == i || dot - i > 10) return false;
    uint64_t v = 0;
    for (size_t k = i; k < dot; ++k) {
      if (text[k] < '0' || text[k] > '9') return false;
      v = v * 10 + static_cast<uint64_t>(text[k] - '0');
    }
    if (v > 0xFFFFFFFFull) return false;
    out.push_back(static_cast<uint32_t>(v));
    if (out.size() > 128) return false;
    i = dot + 1;
  }
  return true;
}

// Orders arc by arc as numbers, and a prefix comes before its extensions: 1.3 < 1.3.6 < 1.4, and
// 1.9 < 1.10, which a text comparison would reverse.
int CompareOid(const Oid &a, const Oid &b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

const char *StatusWord(int32_t code) {
  switch (code) {
    case kKwcurrent:
      return "Current";
    case kKwobsolete:
      return "Obsolete";
    case kKwmandatory:
      return "Mandatory";
    case kKwdeprecated:
      return "Deprecated";
    default:
      return nullptr;
  }
}

const char *AccessWord(int32_t code) {
  switch (code) {
    case kKwread_only:
      return "Read-only";
    case kKwread_write:
      return "Read-write";
    case kKwread_create:
      return "Read-create";
    case kKwnot_accessible:
      return "Not-accessible";
    case kKwaccessible_for_notify:
      return "Accessible-for-notify";
    case kKwwrite_only:
      return "Write-only";
    default:
      return nullptr;
  }
}

// Each format takes two strings, the name and then the OID. The plain and default formats end with
// a newline because no body text follows them; the others leave the line open, since the PrintBody
// methods start each item with a newline.
const char *NodeHeaderFormat(int32_t kind) {
  switch (kind) {
    case kNodePlain:
      return "\nAGGREGATE: %s\nOID: %s\n";
    case kNodeObjectType:
      return "\nOBJECT_TYPE: %s\nOID: %s";
    case kNodeModuleIdentity:
      return "\nMODULE_IDENTITY: %s\nOID: %s";
    case kNodeObjectIdentity:
      return "\nOBJECT_IDENTITY: %s\nOID: %s";
    case kNodeNotificationType:
      return "\nNOTIFICATION_TYPE: %s\nOID: %s";
    case kNodeModuleCompliance:
      return "\nMODULE_COMPLIANCE: %s\nOID: %s";
    case kNodeObjectGroup:
      return "\nOBJECT_GROUP: %s\nOID: %s";
    case kNodeNotificationGroup:
      return "\nNOTIFICATION_GROUP: %s\nOID: %s";
    case kNodeAgentCapabilities:
      return "\nAGENT_CAPABILITIES: %s\nOID: %s";
    default:
      return "\nNode: %s\nOID: %s\n";
  }
}

// Follows supersededBy to the end of the chain. If A is replaced by B and B by C, each of the
// three returns C; a node without a replacement returns itself.
CSmiNode *CSmiNode::Final() {
  CSmiNode *n = this;
  // Bounded: a chain of replacements can never be longer than the module's node count.
  for (int i = 0; n->supersededBy && i < 1000000; ++i) n = n->supersededBy;
  return n;
}

namespace {
// The first two arcs of an OID must combine into one encodable value, as the
// engine requires of every OID it sends: a root of 0, 1 or 2, and under the
// roots 0 and 1 a second arc below 40.
bool Encodable(const Oid &oid) {
  if (oid.empty() || oid[0] > 2) return false;
  // For roots 0 and 1 the arcs combine as root * 40 + second arc, so 1.39 passes and 1.40, which
  // would read as 2.0, does not. Root 2 has no limit of 40, only that 80 plus the second arc must
  // fit in 32 bits. A single arc needs no such test.
  if (oid.size() > 1 && (oid[0] < 2 ? oid[1] >= 40 : oid[1] >= 4294967215u)) return false;
  return true;
}
}  // namespace

// Parses into a local OID first, so a refused text leaves both oid and oidText as they were.
bool CSmiNode::SetOidText(const std::string &text, bool relative) {
  Oid parsed;
  if (relative) {
    // The two arcs put in front are only for parsing and are removed again below. They count
    // towards the limit of 128, so a relative text can have at most 126 arcs. Encodable is not
    // applied, because a relative OID does not begin at a root: "5.1" is accepted here but refused
    // as an absolute OID.
    if (!TextToOid("1.1." + text, parsed)) return false;
    parsed.erase(parsed.begin(), parsed.begin() + 2);
  } else if (!TextToOid(text, parsed) || !Encodable(parsed)) {
    return false;
  }
  oid = std::move(parsed);
  // Keeps the text as given, which need not match OidToText: "1.03" stays "1.03" while the arcs
  // are 1 and 3.
  oidText = text;
  return true;
}

// Run on a fresh copy, whose links still point into the tree of the source node. Clearing
// supersededBy also makes Final return the copy itself. A link field added to CSmiNode must be
// cleared here too.
void CSmiNode::ResetLinks() {
  next = previous = nextSibling = previousSibling = firstChild = parent = supersededBy = nullptr;
  sameOid.clear();
  sameOidCursor = 0;
}

std::unique_ptr<CSmiNode> CSmiNode::Clone() const {
  return CloneAs<CSmiNode>();
}
std::unique_ptr<CSmiNode> CObjectType::Clone() const {
  return CloneAs<CObjectType>();
}

namespace {

// The opening text brings the label and the left brace; only the right brace is added here. With
// items a and b and impliedItem 1 the output is "{a, IMPLIED b}". Items are passed as arguments
// and never as the format, so a percent sign in them prints unchanged.
void PrintList(const char *opening, const std::vector<std::string> &items, int32_t impliedItem = -1) {
  LogMessage(kOutListing, "%s", opening);
  for (size_t i = 0; i < items.size(); ++i) {
    const char *implied = (impliedItem >= 0 && static_cast<size_t>(impliedItem) == i) ? "IMPLIED " : "";
    LogMessage(kOutListing, "%s%s%s", i ? ", " : "", implied, items[i].c_str());
  }
  LogMessage(kOutListing, "}");
}

// The format must contain exactly one %s. With a null text the label is dropped too, so optional
// clauses leave no trace in the listing.
void PrintText(const char *format, const Text &t) {
  if (t) LogMessage(kOutListing, format, t->c_str());
}

// Unlike PrintText, this prints the label even when the code is unknown or 0, leaving the value
// empty.
void PrintStatus(int32_t status) {
  LogMessage(kOutListing, "\nStatus: ");
  if (const char *w = StatusWord(status)) LogMessage(kOutListing, "%s", w);
}

void PrintAccess(int32_t access) {
  LogMessage(kOutListing, "\nAccess: ");
  if (const char *w = AccessWord(access)) LogMessage(kOutListing, "%s", w);
}

void PrintSyntax(const char *label, const std::unique_ptr<CSyntax> &s) {
  if (!s) return;
  LogMessage(kOutListing, "%s", label);
  s->Print();
}

}  // namespace

void CObjectType::PrintBody() const {
  LogMessage(kOutListing, "\nType: ");
  // An object whose class is still kClassUnset prints the "Type:" label with nothing after it.
  if (objectClass == kClassLeaf) LogMessage(kOutListing, "Leaf");
  if (objectClass == kClassTable) LogMessage(kOutListing, "Table");
  if (objectClass == kClassRow) LogMessage(kOutListing, "Row");
  PrintSyntax("\nSyntax: ", syntax);
  PrintSyntax("\nBase syntax: ", baseSyntax);
  PrintText("\nUnits: \"%s\"", units);
  PrintAccess(access);
  PrintStatus(status);
  PrintText("\nDescription: %s", description);
  if (!index.empty()) PrintList("\nIndex: {", index, impliedIndex);
  if (!augments.empty()) PrintList("\nAugments: {", augments);
  if (defVal) PrintList("\nDefVal: {", defVal->Values());
}

void CModuleIdentity::PrintBody() const {
  PrintText("\nLast-updated: %s", lastUpdated);
  PrintText("\nOrganization: %s", organization);
  PrintText("\nContact-info: %s", contactInfo);
  PrintText("\nDescription: %s", description);
  for (const auto &r : revisions) {
    PrintText("\nRevision: %s", r.date);
    PrintText("\nDescription: %s", r.description);
  }
}

void CObjectIdentity::PrintBody() const {
  PrintStatus(status);
  PrintText("\nDescription: %s", description);
  PrintText("\nReference: %s", reference);
}

void CNotificationType::PrintBody() const {
  if (!objects.empty()) PrintList("\nObjects: {", objects);
  PrintStatus(status);
  PrintText("\nDescription: %s", description);
  PrintText("\nReference: %s", reference);
}

void CObjectGroup::PrintBody() const {
  // CNotificationGroup inherits this body, so the label is chosen by kind. The braces are printed
  // even for a group with no members.
  PrintList(kind == kNodeNotificationGroup ? "\nNotifications: {" : "\nObjects: {", members);
  PrintStatus(status);
  PrintText("\nDescription: %s", description);
  PrintText("\nReference: %s", reference);
}

void CModuleCompliance::PrintBody() const {
  PrintStatus(status);
  PrintText("\nDescription: %s", description);
  PrintText("\nReference: %s", reference);
  for (const auto &m : modules) {
    // The name follows on the same line if there is one; a MODULE clause without a name prints the
    // bare keyword.
    LogMessage(kOutListing, "\nMODULE");
    PrintText(" %s", m.moduleName);
    if (!m.mandatoryGroups.empty()) PrintList("\nMandatory groups: {", m.mandatoryGroups);
    for (const auto &g : m.items) {
      if (g.itemKind == 1) {
        PrintText("\nGroup: %s", g.name);
      } else if (g.itemKind == 2) {
        PrintText("\nObject: %s", g.name);
        PrintSyntax("\nSyntax: ", g.syntax);
        PrintSyntax("\nBase syntax: ", g.baseSyntax);
        PrintSyntax("\nWrite syntax: ", g.writeSyntax);
        PrintSyntax("\nBase write syntax: ", g.baseWriteSyntax);
        // Zero means that the clause was absent, so the label is left out as well. PrintAccess
        // would print it regardless.
        if (g.minAccess) {
          LogMessage(kOutListing, "\nMin-access: ");
          if (const char *w = AccessWord(g.minAccess)) LogMessage(kOutListing, "%s", w);
        }
      } else {
        // The break ends only the loop over this module's items: its remaining items are not
        // printed, and the listing goes on with the next MODULE.
        LogMessage(kOutListing, "\nIncorrect group type");
        break;
      }
      PrintText("\nDescription: %s", g.description);
    }
  }
}

void CAgentCapabilities::PrintBody() const {
  PrintText("\nProduct-release: %s", productRelease);
  PrintStatus(status);
  PrintText("\nDescription: %s", description);
  PrintText("\nReference: %s", reference);
  for (const auto &m : modules) {
    PrintText("\nSupports: %s", m.moduleName);
    if (!m.includes.empty()) PrintList("\nIncludes { ", m.includes);
    for (const auto &v : m.variations) {
      PrintText("\nVariation: %s", v.name);
      PrintSyntax("\nSyntax: ", v.syntax);
      PrintSyntax("\nBase syntax: ", v.baseSyntax);
      PrintSyntax("\nWrite syntax: ", v.writeSyntax);
      PrintSyntax("\nBase write syntax: ", v.baseWriteSyntax);
      // As with MIN-ACCESS in a compliance statement, 0 stands for an absent clause and suppresses
      // the label.
      if (v.access) {
        LogMessage(kOutListing, "\nAccess: ");
        if (const char *w = AccessWord(v.access)) LogMessage(kOutListing, "%s", w);
      }
      if (!v.creationRequires.empty()) PrintList("\nCreation-requires: {", v.creationRequires);
      if (v.defVal) PrintList("\nDefVal: {", v.defVal->Values());
      PrintText("\nDescription: %s", v.description);
    }
  }
}

}  // namespace anvil
