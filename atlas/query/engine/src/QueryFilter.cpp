// Conditions of the MIB query evaluated on database nodes.
#include "atlasquery/QueryFilter.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "atlascommon/ExportHelpers.h"
#include "platform/ascii_case.h"
#include "platform/ascii_class.h"

namespace atlas {

namespace {

// A list element takes precedence over the node, and with neither the read fails and value stays
// untouched. The signed result is reinterpreted as unsigned, so a stored -1 becomes 4294967295,
// the same number QueryNumberValue gives for a typed "-1".
bool ReadInt(hVltNode node, hVltList element, uint32_t code, uint32_t &value) {
  LONG read = 0;
  BOOL ok = element ? VltGetListElementInt(element, static_cast<int>(code), &read)
                    : (node ? VltGetNodeInt(node, static_cast<int>(code), &read) : FALSE);
  if (!ok) return false;
  value = static_cast<uint32_t>(read);
  return true;
}

// Bytes from 0x80 up count as part of a word, so a match that touches a UTF-8 multibyte character
// is not a whole word. An underscore does not count: "if" is a whole word in "if_index".
bool IsWordByte(unsigned char c) { return c >= 0x80 || std::isalnum(c); }

// Changes bytes in place and keeps the length, which lets TextMatches use positions found in the
// lowered copy on the original text.
std::string Lowered(std::string text) {
  for (char &c : text) c = static_cast<char>(kx::AsciiToLower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// Codes not listed give kValueNone, a kind TestElement answers with 0. That includes items 1, 60
// and 61, which Evaluate and NodeStructure read directly.
int ValueKindOf(uint32_t code) {
  switch (code) {
    case 2: case 3: case 4: case 5: case 6: case 7: case 10: case 11: case 15: case 19: case 25: case 29:
    case 31: case 36: case 41: case 50: case 51: case 53: case 54: case 57: case 59:
      return kValueText;
    case 26: case 32: case 33: case 34: case 35: case 56: case 62:
      return kValueNumber;
    case 8: case 12: case 13: case 21: case 22: case 23: case 24: case 28: case 30: case 37: case 38: case 42:
    case 43: case 46: case 47: case 49: case 52: case 55: case 58:
      return kValueList;
    case 9: case 20: case 44: case 48: case AttrStructure:
      return kValueSet;
    default:
      return kValueNone;
  }
}

// The codes here must stay the ones ValueKindOf reports as kValueSet and QueryValueName handles.
// The numbers are also positions, counted from 1, in the name tables there.
std::vector<uint32_t> QueryValueSet(uint32_t code) {
  switch (code) {
    case 9:
      return {1, 2, 3, 4, 5};
    case 20: case 44: case 48:
      return {1, 2, 3, 4, 5, 6, 7};
    case AttrStructure:
      return {StructColumnar, StructScalar, StructTable, StructRow};
    default:
      return {};
  }
}

// The answer depends on the code alone: code 9 with value 6 gives true and an empty text, while
// value 5 gives "current".
bool QueryValueName(uint32_t code, uint32_t value, std::string &text) {
  static const char *const kStatus[] = {"mandatory", "optional", "obsolete", "deprecated", "current"};
  static const char *const kAccess[] = {"read-only",  "read-write",      "write-only",           "not-accessible",
                                        "read-create", "not-implemented", "accessible-for-notify"};
  static const char *const kStructure[] = {"columnar", "scalar", "table", "row"};
  text.clear();
  switch (code) {
    case 9:
      if (value >= 1 && value <= 5) text = kStatus[value - 1];
      return true;
    case 20: case 44: case 48:
      if (value >= 1 && value <= 7) text = kAccess[value - 1];
      return true;
    case AttrStructure:
      // Relies on the four structure constants being consecutive and in table order: StructRow
      // minus StructColumnar is 3, which is "row".
      if (value >= StructColumnar && value <= StructRow) text = kStructure[value - StructColumnar];
      return true;
    default:
      return false;
  }
}

bool TextMatches(const std::string &text, const std::string &searched, bool matchCase, bool wholeWord) {
  const std::string haystack = matchCase ? text : Lowered(text);
  const std::string needle = matchCase ? searched : Lowered(searched);
  // A whole word may come after occurrences inside longer words: each one
  // is tried in turn.
  for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) {
    // An empty searched text is found at position 0, so without wholeWord it matches every text,
    // even an empty one.
    if (!wholeWord) return true;
    const size_t end = at + needle.size();
    // The start and end of the text count as word boundaries. Searching "in" in "index in" fails
    // at 0 because "d" follows, then succeeds at 6.
    if ((at == 0 || !IsWordByte(static_cast<unsigned char>(text[at - 1]))) &&
        (end >= text.size() || !IsWordByte(static_cast<unsigned char>(text[end]))))
      return true;
  }
  return false;
}

// With "$Filter_1 $Filter_10", Filter_1 and Size, the first hit ends at a space and becomes
// "$Size"; the second ends before "0" and is copied as it was, giving "$Size $Filter_10".
std::string RenameReferences(const std::string &expression, const std::string &oldName,
                             const std::string &newName) {
  const std::string from = "$" + oldName;
  std::string out;
  size_t at = 0;
  for (;;) {
    size_t found = expression.find(from, at);
    // An empty old name would leave a bare "$" to search for, which every reference contains, so
    // the expression is returned unchanged.
    if (found == std::string::npos || oldName.empty()) break;
    size_t end = found + from.size();
    // A reference's name is ASCII letters, digits and "_", as the scanner
    // reads it, whatever bytes the locale takes for letters.
    bool whole = end >= expression.size() ||
                 !(kx::AsciiIsAlnum(static_cast<unsigned char>(expression[end])) || expression[end] == '_');
    out.append(expression, at, found - at);
    out += whole ? "$" + newName : from;
    // The search resumes behind the old reference in the source, never in the output, so a new
    // name that contains the old one is not replaced again.
    at = end;
  }
  out.append(expression, at, std::string::npos);
  return out;
}

uint32_t QueryNumberValue(const std::string &text) {
  const long long read = std::strtoll(text.c_str(), nullptr, 10);
  if (read > static_cast<long long>(UINT32_MAX)) return UINT32_MAX;
  // The lower end is -2147483648, so "-5000000000" is held at 2147483648 once unsigned.
  if (read < static_cast<long long>(INT32_MIN)) return static_cast<uint32_t>(INT32_MIN);
  return static_cast<uint32_t>(read);
}

int ReadElementText(hVltNode node, hVltList element, uint32_t code, std::string &text) {
  // Read whole: a text of 2048 characters or more can match too.
  if (!element && !node) return 0;
  return GetNodeAttrString(node, static_cast<int>(code), text, element) ? 1 : 0;
}

int ReadElementList(hVltNode node, hVltList element, uint32_t code, hVltList &first) {
  first = nullptr;
  BOOL ok = element ? VltGetListElementList(element, static_cast<int>(code), &first)
                    : (node ? VltGetNodeList(node, static_cast<int>(code), &first) : FALSE);
  // A list that reads successfully but is empty (null) counts as not found, so a caller that gets
  // 1 has at least one element.
  return ok && first ? 1 : 0;
}

bool IsNodeInModules(hVltNode node, const char *const *names, size_t count) {
  if (!names || count == 0) return false;
  return VltIsNodeInModuleEx(node, names, static_cast<DWORD>(count), 0) != 0;
}

// The order of the tests decides: a child of a row is columnar before its own items are looked at.
// Item 60 equal to 1 marks a row, item 61 equal to 1 a table. A node with none of these marks is
// reported as scalar, whatever its construct.
uint32_t NodeStructure(hVltNode node) {
  LONG value = 0;
  hVltNode parent = VltFindNodeParent(node);
  if (parent && VltGetNodeInt(parent, 60, &value) && value == 1) return StructColumnar;
  if (VltGetNodeInt(node, 60, &value) && value == 1) return StructRow;
  if (VltGetNodeInt(node, 61, &value) && value == 1) return StructTable;
  return StructScalar;
}

// Only object types need the structure lookup; the other kinds map straight to an icon, and an
// unlisted kind gets 0.
int NodeImageIndex(hVltNode node) {
  switch (GetNodeKind(node)) {
    case kKindModuleIdentity: return 37;
    case kKindObjectIdentity: return 30;
    case kKindObjectType:
      switch (NodeStructure(node)) {
        case StructColumnar: return 20;
        case StructRow: return 6;
        case StructTable: return 2;
        default: return 4;
      }
    case kKindNotificationType: return 29;
    case kKindObjectGroup: return 31;
    case kKindModuleCompliance: return 35;
    case kKindAgentCapabilities: return 36;
    case kKindTrapType: return 26;
    case kKindNotificationGroup: return 32;
    case kKindTextualConvention: return 34;
    case kKindTypeAssignment: return 48;
    default: return 0;
  }
}

// ---- elements and filters

int CMibQueryFilterData::CopyTo(std::unique_ptr<CMibQueryFilterData> &target, bool create) const {
  // Without create an existing target object is overwritten in place, so pointers to it stay
  // valid.
  if (create || !target) target = std::make_unique<CMibQueryFilterData>();
  *target = *this;
  return 1;
}

CMibQueryFilter::CMibQueryFilter() {
  for (int i = 0; i < kElements; ++i) elements_.push_back(std::make_unique<CMibQueryFilterData>());
}

CMibQueryFilter::CMibQueryFilter(std::vector<std::unique_ptr<CMibQueryFilterData>> elements)
    : elements_(std::move(elements)) {}

CMibQueryFilterData *CMibQueryFilter::Element(int index) const {
  if (index < 0 || index >= ElementCount()) return nullptr;
  return elements_[static_cast<size_t>(index)].get();
}

// A deep copy: the clone has its own elements, so editing either filter leaves the other alone. It
// keeps the element count, which may differ from kElements, and belongs to the caller, in no
// container yet.
std::unique_ptr<CMibQueryFilter> CMibQueryFilter::Clone() const {
  std::vector<std::unique_ptr<CMibQueryFilterData>> copies(elements_.size());
  for (size_t i = 0; i < elements_.size(); ++i) elements_[i]->CopyTo(copies[i], true);
  auto clone = std::make_unique<CMibQueryFilter>(std::move(copies));
  if (GetName()) clone->SetName(GetName());
  return clone;
}

int CMibQueryFilter::Evaluate(void *item, intptr_t, intptr_t) {
  hVltNode node = static_cast<hVltNode>(item);
  const CMibQueryFilterData *first = Element(0);
  if (!first) return 0;
  // Element 0 contributes only this construct check; its attribute and values are not tested. The
  // kind is compared first, so a node of another construct costs a single read.
  if (first->itemType != -1) {
    LONG kind = 0;
    if (!VltGetNodeInt(node, 1, &kind) || kind != first->itemType) return 0;
  }
  // The chain proper starts at element 1, read from the node itself. A filter with only element 0
  // therefore never matches.
  return TestElement(1, node, nullptr);
}

// Tests one link of the chain and, through TestList, the links below it. For a list in element 1
// and a text in element 2, the node supplies the list and each of its items supplies a text. A
// list in element 4 has no link left and gives 0.
int CMibQueryFilter::TestElement(int index, hVltNode node, hVltList element) const {
  // Positions past the chain, or past the elements a file gave, hold nothing.
  if (index > 4) return 0;
  const CMibQueryFilterData *data = Element(index);
  if (!data) return 0;
  switch (data->valueKind) {
    case kValueText:
      return TestText(*data, node, element);
    case kValueNumber:
    case kValueSet:
      // The structure is computed by NodeStructure, not stored as an item, so it must be diverted
      // before TestNumber tries to read it.
      if (data->attribute == AttrStructure) return TestStructure(*data, node);
      return TestNumber(*data, node, element);
    case kValueList:
      return TestList(index, node, element);
    default:
      return 0;
  }
}

int CMibQueryFilter::TestText(const CMibQueryFilterData &data, hVltNode node, hVltList element) const {
  std::string text;
  if (!ReadElementText(node, element, data.attribute, text)) return 0;
  return TextMatches(text, data.text, data.matchCase == 1, data.wholeWord == 1) ? 1 : 0;
}

// The stored values are alternatives, one that holds is enough, and no values means no match. With
// less-than and values 10 and 20, an item of 15 fails against 10 but holds against 20. Comparisons
// are unsigned.
int CMibQueryFilter::TestNumber(const CMibQueryFilterData &data, hVltNode node, hVltList element) const {
  uint32_t value = 0;
  if (!ReadInt(node, element, data.attribute, value) || data.values.empty()) return 0;
  for (uint32_t stored : data.values) {
    bool holds;
    // Set values are names in numeric form, so the operator is ignored for them and only equality
    // counts.
    if (data.valueKind == kValueSet) holds = value == stored;
    else if (data.op == kOpLess) holds = value < stored;
    else if (data.op == kOpGreater) holds = value > stored;
    else holds = value == stored;
    if (holds) return 1;
  }
  return 0;
}

int CMibQueryFilter::TestStructure(const CMibQueryFilterData &data, hVltNode node) const {
  // The structure belongs to the node; a list element has none.
  if (!node) return 0;
  uint32_t structure = NodeStructure(node);
  return std::find(data.values.begin(), data.values.end(), structure) != data.values.end() ? 1 : 0;
}

// A list condition holds when at least one item satisfies the rest of the chain; an absent or
// empty list fails.
int CMibQueryFilter::TestList(int index, hVltNode node, hVltList element) const {
  hVltList item = nullptr;
  if (!ReadElementList(node, element, Element(index)->attribute, item)) return 0;
  int found = 0;
  // The node is passed as null so that deeper links read from the list item alone.
  for (; item; item = VltFindNextListElement(item))
    if (TestElement(index + 1, nullptr, item)) found = 1;
  return found;
}

// The pointers still belong to the container. SaveToBytes writes the filters in this order.
std::vector<CMibQueryFilter *> CMibQueryFilterContainer::Filters() {
  std::vector<CMibQueryFilter *> filters;
  CKXFilter *filter = nullptr;
  // The cast is unchecked, so only CMibQueryFilter objects may be added to this container.
  for (int i = 0; GetFilterAt(i, &filter); ++i) filters.push_back(static_cast<CMibQueryFilter *>(filter));
  return filters;
}

}  // namespace atlas
