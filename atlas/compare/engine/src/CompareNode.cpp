// The node comparison: the base step, the presence rule, the list walks with
// their element tests, and the attribute order of each construct kind.
#include "atlascompare/CompareNode.h"

#include <algorithm>
#include <optional>

#include "atlascommon/ExportHelpers.h"

namespace atlas {

namespace {

// How one attribute of a node or list element is read.
enum class Read { Int, Text, List };

// Decides whether two nodes agree, and if not, which attribute is reported. A kind's Compare hands
// its code list to CompareCodes, which runs BaseStep to settle the pair, orphans, name and
// construct, then asks AttributeEqual about each code in turn. AttributeEqual finds in kAttributes
// how the code is read and compares integers, texts or whole lists, the lists by tables of element
// tests that may nest. The pair stays in m_leftNode and m_rightNode for the caller to pick up.
// SetModuleNames must run before a comparison that looks its nodes up.
struct ListSpec;

// One element test of a list walk: an element integer, an element text or a
// nested list with its own tests.
struct ElementTest {
  Read read;
  // The number is an item for integers and texts but a list number for Read::List.
  int item;
  // Must be set for Read::List, since ElementsEqual dereferences it without a test. It is a plain
  // pointer, so the spec it names has to outlive this one.
  const ListSpec *nested = nullptr;
};

// An element pair has to pass all tests, so their order affects only how early a difference is
// found, not the result.
struct ListSpec {
  std::vector<ElementTest> tests;
};

// A failed read gives no value instead of 0, so an attribute that is absent differs from one that
// is present and 0.
std::optional<LONG> NodeInt(hVltNode node, int item) {
  LONG value = 0;
  if (!node || !VltGetNodeInt(node, item, &value)) return std::nullopt;
  return value;
}

// Texts are read whole, so two long texts that differ are never taken as
// equal because both overflowed a fixed buffer.
std::optional<std::string> NodeText(hVltNode node, int item) {
  std::string text;
  if (!node || !GetNodeAttrString(node, item, text)) return std::nullopt;
  return text;
}

std::optional<LONG> ElementInt(hVltList element, int item) {
  LONG value = 0;
  if (!element || !VltGetListElementInt(element, item, &value)) return std::nullopt;
  return value;
}

std::optional<std::string> ElementText(hVltList element, int item) {
  std::string text;
  if (!element || !GetNodeAttrString(nullptr, item, text, element)) return std::nullopt;
  return text;
}

// Null covers both a node without the list and a list without elements, so the two compare as
// equal.
hVltList NodeListHead(hVltNode node, int list) {
  hVltList first = nullptr;
  if (!node || !VltGetNodeList(node, list, &first)) return nullptr;
  return first;
}

hVltList ElementListHead(hVltList element, int list) {
  hVltList first = nullptr;
  if (!element || !VltGetListElementList(element, list, &first)) return nullptr;
  return first;
}

// Presence rule: absent on both sides is equal, on one side different.
template <typename T>
bool PresentEqual(const std::optional<T> &left, const std::optional<T> &right) {
  if (!left && !right) return true;
  if (!left || !right) return false;
  return *left == *right;
}

// Declared ahead because the two list functions call each other. The depth is fixed by the tables,
// for instance kSupports to kVariations to kRanges, and no table leads back to itself.
bool ListsEqual(hVltList left, hVltList right, const ListSpec &spec);

// Either element may be null; its reads then give no value and its nested lists are empty, so the
// presence rule decides each test.
bool ElementsEqual(hVltList left, hVltList right, const ListSpec &spec) {
  for (const ElementTest &test : spec.tests) {
    bool equal = true;
    switch (test.read) {
      case Read::Int:
        equal = PresentEqual(ElementInt(left, test.item), ElementInt(right, test.item));
        break;
      case Read::Text:
        equal = PresentEqual(ElementText(left, test.item), ElementText(right, test.item));
        break;
      case Read::List:
        equal = ListsEqual(ElementListHead(left, test.item), ElementListHead(right, test.item), *test.nested);
        break;
    }
    if (!equal) return false;
  }
  return true;
}

// Walks both lists in step; equal only with the same length and every
// position's elements passing every test.
bool ListsEqual(hVltList left, hVltList right, const ListSpec &spec) {
  // The loop goes on until both lists end. For [a, b] against [a] the second round reads b against
  // null and differs as soon as b yields a tested value. Order counts as well: [a, b] and [b, a]
  // differ at the first position.
  while (left || right) {
    if (!ElementsEqual(left, right, spec)) return false;
    left = VltFindNextListElement(left);
    right = VltFindNextListElement(right);
  }
  return true;
}

// Shared by several node lists and by nested lists of the clause tables, so a test added here
// changes all of them.
const ListSpec kByName{{{Read::Int, 1}, {Read::Text, 2}}};
const ListSpec kIndex{{{Read::Int, 1}, {Read::Text, 2}, {Read::Int, 32}}};
const ListSpec kRevisions{{{Read::Int, 1}, {Read::Text, 31}, {Read::Text, 7}}};
const ListSpec kRanges{{{Read::Int, 1}, {Read::Int, 33}, {Read::Int, 34}}};
const ListSpec kNamedNumbers{{{Read::Int, 1}, {Read::Int, 35}, {Read::Text, 36}}};
const ListSpec kWriteNamedNumbers{{{Read::Int, 1}, {Read::Int, 35}, {Read::Text, 36}, {Read::Int, 44}}};
// Item 53 is tested as an integer and as a text, so a difference in either form counts; a form
// that neither side can supply counts as equal.
const ListSpec kSequence{{{Read::Int, 1}, {Read::Text, 54}, {Read::Int, 53}, {Read::Text, 53}}};
const ListSpec kDefval{{{Read::Int, 1}, {Read::Text, 2}, {Read::Int, 62}}};

// Items 11 and 41 are each read in both forms for the same reason. A difference deep in a nested
// range still surfaces as the one code of the node's whole list, such as CMP_COMPLIANCE_MODULES.
const ListSpec kRefinements{{
    {Read::Int, 1},
    {Read::Int, 56},
    {Read::Text, 2},
    {Read::Text, 51},
    {Read::Int, 11},
    {Read::Text, 11},
    {Read::List, 12, &kRanges},
    {Read::List, 13, &kNamedNumbers},
    {Read::Text, 57},
    {Read::Int, 41},
    {Read::Text, 41},
    {Read::List, 42, &kRanges},
    {Read::List, 43, &kWriteNamedNumbers},
    {Read::Int, 44},
    {Read::Text, 7},
}};

// The clause's module is compared by its name, so a clause that moves to
// another module differs.
const ListSpec kModuleClauses{{
    {Read::Int, 1},
    {Read::Text, 50},
    {Read::List, 37, &kByName},
    {Read::List, 38, &kRefinements},
}};

const ListSpec kVariations{{
    {Read::Int, 1},
    {Read::Text, 59},
    {Read::Text, 51},
    {Read::Int, 11},
    {Read::Text, 11},
    {Read::List, 12, &kRanges},
    {Read::List, 13, &kNamedNumbers},
    {Read::Text, 57},
    {Read::Int, 41},
    {Read::Text, 41},
    {Read::List, 42, &kRanges},
    {Read::List, 43, &kNamedNumbers},
    {Read::Int, 48},
    {Read::List, 49, &kByName},
    {Read::List, 23, &kDefval},
    {Read::Text, 7},
}};

const ListSpec kSupports{{
    {Read::Int, 1},
    {Read::Text, 50},
    {Read::List, 46, &kByName},
    {Read::List, 58, &kVariations},
}};

// How each result code's attribute is read from a node.
struct CodeAttribute {
  int code;
  Read read;
  int item;  // node item or node list
  // Needed in each Read::List row, because AttributeEqual dereferences it there.
  const ListSpec *spec = nullptr;
};

// One row per code. Item 11 serves two codes, read as an integer for CMP_SYNTAX_TYPE and as a text
// for CMP_SYNTAX_TEXT, so each can be ignored without the other.
const CodeAttribute kAttributes[] = {
    {CMP_NAME, Read::Text, 2},
    {CMP_DESCRIPTION, Read::Text, 7},
    {CMP_STATUS, Read::Int, 9},
    {CMP_ACCESS, Read::Int, 20},
    {CMP_REFERENCE, Read::Text, 10},
    {CMP_INDEX, Read::List, 21, &kIndex},
    {CMP_UNITS, Read::Text, 19},
    {CMP_LAST_UPDATED, Read::Text, 4},
    {CMP_ORGANIZATION, Read::Text, 5},
    {CMP_CONTACT, Read::Text, 6},
    {CMP_REVISIONS, Read::List, 8, &kRevisions},
    {CMP_PRODUCT_RELEASE, Read::Text, 29},
    {CMP_SYNTAX_TYPE, Read::Int, 11},
    {CMP_SYNTAX_SIZES, Read::List, 12, &kRanges},
    {CMP_NAMED_NUMBERS, Read::List, 13, &kNamedNumbers},
    {CMP_DISPLAY_HINT, Read::Text, 15},
    {CMP_VARIABLES, Read::List, 47, &kByName},
    {CMP_ENTERPRISE, Read::Text, 25},
    {CMP_TRAP_NUMBER, Read::Int, 26},
    {CMP_OBJECTS, Read::List, 24, &kByName},
    {CMP_COMPLIANCE_MODULES, Read::List, 28, &kModuleClauses},
    {CMP_SUPPORTED_MODULES, Read::List, 30, &kSupports},
    {CMP_SYNTAX_TEXT, Read::Text, 11},
    {CMP_SEQUENCE, Read::List, 52, &kSequence},
    {CMP_DEFVAL, Read::List, 23, &kDefval},
    {CMP_AUGMENTS, Read::List, 22, &kByName},
    {CMP_BASE_SYNTAX, Read::Text, 51},
    {CMP_NOTIFICATIONS, Read::List, 55, &kByName},
    {CMP_CONSTRUCT, Read::Int, 1},
};

// The order of a list ranks the codes, because only the first difference is reported. A pair that
// differs in last update and description gives 10, not 4; with 10 ignored it gives 4.
const std::vector<int> kModuleIdentityCodes{CMP_REFERENCE,    CMP_LAST_UPDATED, CMP_ORGANIZATION,
                                            CMP_CONTACT,      CMP_DESCRIPTION,  CMP_REVISIONS};
const std::vector<int> kObjectIdentityCodes{CMP_STATUS, CMP_DESCRIPTION, CMP_REFERENCE};
// Everything about the syntax comes before access and status, so a pair that differs in both
// syntax type and status is reported as 15 and the status difference stays unreported.
const std::vector<int> kObjectTypeCodes{CMP_BASE_SYNTAX, CMP_SYNTAX_TYPE,   CMP_SYNTAX_TEXT, CMP_SYNTAX_SIZES,
                                        CMP_NAMED_NUMBERS, CMP_SEQUENCE,    CMP_UNITS,       CMP_ACCESS,
                                        CMP_STATUS,        CMP_INDEX,       CMP_DEFVAL,      CMP_AUGMENTS,
                                        CMP_REFERENCE,     CMP_DESCRIPTION};
// Used for object groups and for notification types alike, so a change here alters both kinds.
const std::vector<int> kGroupCodes{CMP_OBJECTS, CMP_STATUS, CMP_REFERENCE, CMP_DESCRIPTION};
const std::vector<int> kComplianceCodes{CMP_STATUS, CMP_COMPLIANCE_MODULES, CMP_REFERENCE, CMP_DESCRIPTION};
const std::vector<int> kCapabilitiesCodes{CMP_PRODUCT_RELEASE, CMP_STATUS, CMP_SUPPORTED_MODULES, CMP_REFERENCE,
                                          CMP_DESCRIPTION};
// No CMP_STATUS here, as the SMIv1 TRAP-TYPE macro has no STATUS clause.
const std::vector<int> kTrapCodes{CMP_TRAP_NUMBER, CMP_ENTERPRISE, CMP_VARIABLES, CMP_REFERENCE, CMP_DESCRIPTION};
const std::vector<int> kNotificationGroupCodes{CMP_NOTIFICATIONS, CMP_STATUS, CMP_REFERENCE, CMP_DESCRIPTION};
const std::vector<int> kTextualConventionCodes{CMP_BASE_SYNTAX,   CMP_SYNTAX_TYPE, CMP_SYNTAX_TEXT,
                                               CMP_SYNTAX_SIZES,  CMP_NAMED_NUMBERS, CMP_STATUS,
                                               CMP_DISPLAY_HINT,  CMP_REFERENCE,   CMP_DESCRIPTION};
// Only the syntax is compared: two assignments with equal syntax match whatever else their nodes
// hold.
const std::vector<int> kTypeAssignmentCodes{CMP_BASE_SYNTAX, CMP_SYNTAX_TYPE, CMP_SYNTAX_TEXT, CMP_SYNTAX_SIZES,
                                            CMP_NAMED_NUMBERS};

}  // namespace

bool AttributeEqual(int code, hVltNode left, hVltNode right) {
  for (const CodeAttribute &attribute : kAttributes) {
    if (attribute.code != code) continue;
    switch (attribute.read) {
      case Read::Int:
        return PresentEqual(NodeInt(left, attribute.item), NodeInt(right, attribute.item));
      case Read::Text:
        return PresentEqual(NodeText(left, attribute.item), NodeText(right, attribute.item));
      case Read::List:
        return ListsEqual(NodeListHead(left, attribute.item), NodeListHead(right, attribute.item), *attribute.spec);
    }
  }
  // A code without a row in kAttributes counts as equal. A new code placed in a kind's list
  // therefore has no effect until it gets a row.
  return true;
}

// Only the name strings are owned; the nodes and the ignore list are borrowed.
CNode::~CNode() {
  delete m_leftModule;
  delete m_rightModule;
}

// The old strings are freed before the new ones are made, so the arguments must not point into
// them, and pointers got from LeftModule or RightModule are stale afterwards. Each member is null
// between delete and new, so an allocation that throws leaves nothing to be freed twice.
bool CNode::SetModuleNames(const char *left, const char *right) {
  delete m_leftModule;
  m_leftModule = nullptr;
  if (left) m_leftModule = new std::string(left);
  delete m_rightModule;
  m_rightModule = nullptr;
  if (right) m_rightModule = new std::string(right);
  return true;
}

bool CNode::IsIgnored(int code) const {
  if (!m_ignoreList) return false;
  return std::find(m_ignoreList->begin(), m_ignoreList->end(), static_cast<unsigned char>(code)) !=
         m_ignoreList->end();
}

// A side without a module name gives null, which BaseStep turns into an orphan code.
void CNode::FindModuleNodes(hVltNode node, hVltNode &left, hVltNode &right) const {
  left = m_leftModule ? VltGetModuleNode(m_leftModule->c_str(), node, 0) : nullptr;
  right = m_rightModule ? VltGetModuleNode(m_rightModule->c_str(), node, 0) : nullptr;
}

bool CNode::BaseStep(hVltNode node, int &code, int lookUp) {
  // Without the look-up the members keep what the caller put there, and NODE is not used at all.
  if (lookUp == 1) FindModuleNodes(node, m_leftNode, m_rightNode);
  // The left side is tested first, so a pair with neither node gives CMP_LEFT_MISSING.
  if (!m_leftNode) {
    code = CMP_LEFT_MISSING;
    return false;
  }
  if (!m_rightNode) {
    code = CMP_RIGHT_MISSING;
    return false;
  }
  // An ignored name is passed over, so the kind's own attributes still
  // decide the pair.
  if (!IsIgnored(CMP_NAME) && !AttributeEqual(CMP_NAME, m_leftNode, m_rightNode)) {
    code = CMP_NAME;
    return false;
  }
  // The code lists are made for one kind, so a pair of different kinds ends here before its
  // attributes are read. The ignore list is not asked: even with 37 in it the attributes stay
  // uncompared, and it is CCompare::Count that turns the code into a match.
  if (!AttributeEqual(CMP_CONSTRUCT, m_leftNode, m_rightNode)) {
    code = CMP_CONSTRUCT;
    return false;
  }
  code = CMP_MATCH;
  return true;
}

// Returns 1 in every case; the outcome is in CODE alone.
int CNode::CompareCodes(hVltNode node, int &code, int lookUp, const std::vector<int> &codes) {
  if (!BaseStep(node, code, lookUp)) return 1;
  for (int attribute : codes) {
    // Skipping here instead of filtering the final code lets later differences show. For an object
    // type that differs in status and description, ignoring 5 gives 4; filtering afterwards would
    // have turned the 5 into a match.
    if (IsIgnored(attribute)) continue;
    if (!AttributeEqual(attribute, m_leftNode, m_rightNode)) {
      code = attribute;
      return 1;
    }
  }
  code = CMP_MATCH;
  return 1;
}

int CNode::Compare(hVltNode node, int &code, int lookUp) {
  // The return value can be dropped because BaseStep sets CODE on each of its paths.
  BaseStep(node, code, lookUp);
  return 1;
}

int CNode::WriteRtfDetails(hVltNode, hVltNode, std::string &, std::string &, int, int &) { return 1; }

// The caller's look-up flag is left unnamed and 1 is passed on, so this kind, like the others that
// pass 1, replaces whatever pair was set before.
int CNodeModuleIdentity::Compare(hVltNode node, int &code, int) {
  return CompareCodes(node, code, 1, kModuleIdentityCodes);
}
int CNodeObjectIdentity::Compare(hVltNode node, int &code, int) {
  return CompareCodes(node, code, 1, kObjectIdentityCodes);
}
int CNodeObjectType::Compare(hVltNode node, int &code, int) { return CompareCodes(node, code, 1, kObjectTypeCodes); }
int CNodeNotificationType::Compare(hVltNode node, int &code, int) {
  return CompareCodes(node, code, 1, kGroupCodes);
}
int CNodeObjectGroup::Compare(hVltNode node, int &code, int) { return CompareCodes(node, code, 1, kGroupCodes); }
int CNodeModuleCompliance::Compare(hVltNode node, int &code, int) {
  return CompareCodes(node, code, 1, kComplianceCodes);
}
int CNodeAgentCapabilities::Compare(hVltNode node, int &code, int) {
  return CompareCodes(node, code, 1, kCapabilitiesCodes);
}
// With no codes of its own, this kind is decided by the base step alone: orphans, name and
// construct.
int CNodeObjectIdentifier::Compare(hVltNode node, int &code, int) { return CompareCodes(node, code, 1, {}); }
// Passes 0 whatever the caller asks, as do textual conventions and type assignments. m_leftNode
// and m_rightNode must be set before the call, which CompareEnumeration does.
int CNodeTrapType::Compare(hVltNode node, int &code, int) { return CompareCodes(node, code, 0, kTrapCodes); }
int CNodeNotificationGroup::Compare(hVltNode node, int &code, int) {
  return CompareCodes(node, code, 1, kNotificationGroupCodes);
}
int CNodeTextualConvention::Compare(hVltNode node, int &code, int) {
  return CompareCodes(node, code, 0, kTextualConventionCodes);
}
int CNodeTypeAssignment::Compare(hVltNode node, int &code, int) {
  return CompareCodes(node, code, 0, kTypeAssignmentCodes);
}

}  // namespace atlas
