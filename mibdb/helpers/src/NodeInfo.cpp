// The node-information formatters: single values, numbered lists,
// iterators, readable dates and the descriptor path of a node.
#include "mibhelpers/NodeInfo.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace mibhelpers {

namespace {

// Read buffer sizes (terminator included): a text that does not fit its
// buffer is not read.
constexpr size_t kNameSize = 2048;
// These items go through ReadText, so a longer text comes out as "<Not available>" with the
// database's error. Descriptions and comments of a node use ReadWholeText instead and have no such
// limit.
constexpr size_t kLongSize = 10240;
constexpr size_t kElementSize = 1024;

struct CodeName {
  LONG code;
  const char *name;
};

// Searches the table from the front, so the first entry with a code wins. The names are string
// literals, and the returned pointer stays valid without being freed.
template <size_t N>
const char *Lookup(const CodeName (&table)[N], LONG code, const char *other) {
  for (const CodeName &entry : table)
    if (entry.code == code) return entry.name;
  return other;
}

constexpr CodeName kConstructs[] = {
    {1, "MODULE-IDENTITY"}, {2, "OBJECT-IDENTITY"},     {3, "OBJECT-TYPE"},         {4, "NOTIFICATION-TYPE"},
    {5, "OBJECT-GROUP"},    {6, "MODULE-COMPLIANCE"},   {7, "AGENT-CAPABILITIES"},  {8, "OBJECT-IDENTIFIER"},
    {9, "TRAP-TYPE"},       {10, "NOTIFICATION-GROUP"}, {11, "TEXTUAL-CONVENTION"}, {12, "TYPE-ASSIGNMENT"},
};
constexpr CodeName kStatuses[] = {
    {1, "mandatory"}, {2, "optional"}, {3, "obsolete"}, {4, "deprecated"}, {5, "current"},
};
constexpr CodeName kAccesses[] = {
    {1, "read-only"},
    {2, "read-write"},
    {3, "write-only"},
    {4, "not-accessible"},
    {5, "read-create"},
    {6, "not-implemented"},
    {7, "accessible-for-notify"},
};
// The codes are the BER tags of the SNMP types: 2 to 6 and 48 are the universal ones, 64 (0x40)
// and up the application ones, such as 65 (0x41) for a 32-bit counter.
constexpr CodeName kSyntaxes[] = {
    {2, "Integer (32 bit)"},
    {3, "Bits"},
    {4, "Octets"},
    {5, "Null"},
    {6, "Object Identifier"},
    {48, "Sequence"},
    {64, "IP Address"},
    {65, "Counter (32 bit)"},
    {66, "Gauge (32 bit)"},
    {67, "Timeticks"},
    {68, "Opaque"},
    {69, "NSAP Address"},
    {70, "Counter (64 bit)"},
    {71, "Unsigned Integer (32 bit)"},
};
constexpr CodeName kShortSyntaxes[] = {
    {2, "int, int32"},   {3, "int, int32"}, {4, "octets"},  {5, "null"},     {6, "oid"},
    {48, "sequence of"}, {64, "ipaddr"},    {65, "cntr32"}, {66, "gauge32"}, {67, "timeticks"},
    {68, "opaque"},      {69, "nsapaddr"},  {70, "cntr64"}, {71, "uint32"},
};
constexpr CodeName kDefaultValueKinds[] = {
    {1, "(bin-str)"}, {2, "(hex-str)"}, {3, "(CString-str)"}, {4, "(oid)"}, {5, "(int)"}, {6, "(name)"},
};

// Indexed by month minus one, so the month must have been checked to be 1 to 12 first.
constexpr const char *kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

// The attribute lets the compiler check the arguments against the format string, as it does for
// printf.
std::string Printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char *format, ...) {
  char small[512];
  va_list args;
  va_start(args, format);
  // vsnprintf uses up the argument list it is given. The first attempt therefore works on a copy,
  // and ARGS stays fresh for a second one.
  va_list copy;
  va_copy(copy, args);
  int length = vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  std::string text;
  // The returned length leaves out the terminator, so 511 characters still fit the 512-byte buffer
  // and 512 do not. A negative length, a formatting error, leaves the text empty.
  if (length >= 0 && static_cast<size_t>(length) < sizeof small) {
    text.assign(small, static_cast<size_t>(length));
  } else if (length > 0) {
    // One extra byte makes room for the terminator that vsnprintf writes; the resize afterwards
    // cuts it off again.
    text.resize(static_cast<size_t>(length) + 1);
    vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(length));
  }
  va_end(args);
  return text;
}

// A node, or the list element read in its place when one is given.
struct Source {
  hVltNode node = nullptr;
  hVltList element = nullptr;
  [[nodiscard]] bool Empty() const { return !node && !element; }
};

BOOL ReadOnce(Source from, int item, char *buffer, DWORD *length) {
  // Ending the buffer up front makes it read as an empty text if the call writes nothing into it.
  buffer[0] = '\0';
  return from.element ? VltGetListElementString(from.element, item, length, buffer)
                      : VltGetNodeString(from.node, item, length, buffer);
}

// Reads a text item into a buffer of SIZE bytes. Most texts are short and the
// database clears the whole buffer it is given, so a small buffer is offered
// first and the full size only when the text needs it; the outcome is that of
// one read of SIZE bytes.
bool ReadText(Source from, int item, size_t size, std::string *text, DWORD *error) {
  char small[256];
  DWORD length = sizeof small;
  // Any failure of the small read, not only a truncated text, leads on to the full-size read,
  // whose error is the one reported. Sizes up to 256 skip this step, as it would gain nothing.
  if (size > sizeof small && ReadOnce(from, item, small, &length)) {
    text->assign(small, strnlen(small, sizeof small));
    return true;
  }
  std::vector<char> buffer(size);
  // LENGTH is passed by pointer and may have been changed by the first attempt, so it is set again
  // to the real buffer size.
  length = static_cast<DWORD>(size);
  if (!ReadOnce(from, item, buffer.data(), &length)) {
    *error = VltGetLastError();
    return false;
  }
  // strnlen keeps the scan inside the buffer even if no terminator is found.
  text->assign(buffer.data(), strnlen(buffer.data(), size));
  return true;
}

// Reads a text whole: while the buffer is too small, again with the size the
// database asked for.
bool ReadWholeText(Source from, int item, std::string *text, DWORD *error) {
  DWORD size = kNameSize;
  for (;;) {
    std::vector<char> buffer(size);
    DWORD length = size;
    if (ReadOnce(from, item, buffer.data(), &length)) {
      text->assign(buffer.data(), strnlen(buffer.data(), size));
      return true;
    }
    *error = VltGetLastError();
    // Only a truncated read that asks for more than the current size is repeated. Each round thus
    // has a larger buffer, and the loop cannot spin on an unchanged size. A 5000-byte text fails
    // at 2048 and is read again with the length the database gave.
    if (*error != VLT_ERR_TRUNCATED || length <= size) return false;
    size = length;
  }
}

bool ReadInt(Source from, int item, LONG *value, DWORD *error) {
  BOOL read =
      from.element ? VltGetListElementInt(from.element, item, value) : VltGetNodeInt(from.node, item, value);
  // *error is written only on failure, so a caller's earlier value survives a successful read.
  if (!read) *error = VltGetLastError();
  return read;
}

NodeText TextItem(Source from, int item, size_t size) {
  NodeText out;
  if (from.Empty()) return out;
  // The text is read into a local, so a failed read leaves "<Not available>" in the result beside
  // the error code.
  std::string text;
  if (!ReadText(from, item, size, &text, &out.error)) return out;
  out.text = std::move(text);
  out.ok = true;
  return out;
}

NodeText WholeTextItem(Source from, int item) {
  NodeText out;
  if (from.Empty()) return out;
  std::string text;
  if (!ReadWholeText(from, item, &text, &out.error)) return out;
  out.text = std::move(text);
  out.ok = true;
  // A text longer than the first buffer leaves the truncation code behind from the failed round; a
  // successful result must report 0.
  out.error = 0;
  return out;
}

NodeText CodeItem(Source from, int item, const char *(*name)(LONG)) {
  NodeText out;
  if (from.Empty()) return out;
  LONG value = 0;
  if (!ReadInt(from, item, &value, &out.error)) return out;
  // A code missing from the name table still counts as a successful read: the text is then the
  // table's "bad" name and ok is true.
  out.text = name(value);
  out.ok = true;
  return out;
}

// A given element replaces the node entirely. The node is not a fallback for values the element
// lacks.
Source Either(hVltNode node, hVltList element) {
  return element ? Source{nullptr, element} : Source{node, nullptr};
}

// The first element of a list, checked for its kind. False with "Bad list
// type." (error 0) for another kind, false with the error for a failed read.
bool FirstOfKind(Source from, int listCode, LONG kind, hVltList *first, NodeText *out) {
  hVltList list = nullptr;
  BOOL found = from.element ? VltGetListElementList(from.element, listCode, &list)
                            : VltGetNodeList(from.node, listCode, &list);
  // A call that succeeds but hands out no list is treated like a failed one.
  if (!found || !list) {
    out->error = VltGetLastError();
    return false;
  }
  LONG actual = 0;
  // The kind is checked on the first element only; the callers walk the rest of the list without
  // looking at it again.
  if (!ReadInt(Source{nullptr, list}, VLT_ELEM_KIND, &actual, &out->error)) return false;
  if (actual != kind) {
    out->text = kBadListType;
    out->error = 0;
    return false;
  }
  *first = list;
  return true;
}

// The loop of the numbered lists: ENTRY appends element NUMBER's entry, or
// fails (its error set) and ends the list with "<Not available>".
NodeText NumberedList(Source from, int listCode, LONG kind,
                      const std::function<bool(hVltList, int, std::string &, DWORD *)> &entry) {
  NodeText out;
  if (from.Empty()) return out;
  hVltList element = nullptr;
  if (!FirstOfKind(from, listCode, kind, &element, &out)) return out;
  // Entries gather in a local, so when a later element fails, the earlier ones are dropped and the
  // result keeps "<Not available>" instead of a partial list.
  std::string text;
  for (int number = 1; element; element = VltFindNextListElement(element), ++number)
    if (!entry(element, number, text, &out.error)) return out;
  out.text = std::move(text);
  out.ok = true;
  out.error = 0;
  return out;
}

NodeText NameList(Source from, int listCode, LONG kind) {
  return NumberedList(from, listCode, kind,
                      [](hVltList element, int number, std::string &text, DWORD *error) {
                        std::string name;
                        if (!ReadText(Source{nullptr, element}, VLT_ELEM_NAME, kElementSize, &name, error))
                          return false;
                        // The number is padded to two places, so 1 and 10 line up: five spaces and
                        // " 1: ", then five spaces and "10: ".
                        text += Printf("\r\n     %2d: %s", number, name.c_str());
                        return true;
                      });
}

// Whether a size or value list prints signed numbers: only under INTEGER.
bool ReadSigned(hVltNode node, hVltList element, int item, bool *isSigned, DWORD *error) {
  LONG syntax = 0;
  Source from = Either(node, element);
  // An element with a nonzero ITEM is asked for its write syntax, otherwise the ordinary syntax
  // decides. The size and value lists choose their list code by the same test, and the two must
  // stay in step.
  if (!ReadInt(from, element && item ? VLT_ELEM_WRITE_SYNTAX : VLT_ITEM_SYNTAX, &syntax, error)) return false;
  *isSigned = syntax == 2;
  return true;
}

// The iterators' common step: the first element of a checked list, or the
// element after the one given.
bool IteratorElement(Source from, int listCode, LONG kind, hVltList element, hVltList *current,
                     NodeText *out) {
  // FROM, LISTCODE and KIND matter only for the first step. Later steps depend on the element
  // alone, and running off the end returns false without setting an error.
  if (!element) return FirstOfKind(from, listCode, kind, current, out);
  *current = VltFindNextListElement(element);
  return *current != nullptr;
}

// textMayBeMissing: an element without its text is still one of the list's
// elements, read as an empty text (a MODULE clause naming no module means the
// module itself, and the database stores no name for it).
bool NextByText(Source from, int listCode, LONG kind, int item, hVltList element, hVltList *next,
                NodeText *out, bool textMayBeMissing = false) {
  *out = NodeText();
  hVltList current = nullptr;
  // An empty source is refused only at the start; with an element to continue from, it is not
  // needed.
  if (from.Empty() && !element) return false;
  if (!IteratorElement(from, listCode, kind, element, &current, out)) return false;
  std::string text;
  // *out was reset on entry, so after a false return error 0 means there was nothing more to read,
  // while a nonzero code means that a read failed.
  if (!ReadText(Source{nullptr, current}, item, kElementSize, &text, &out->error)) {
    if (!textMayBeMissing ||
        (out->error != VLT_ERR_ELEMENT_NO_INFO && out->error != VLT_ERR_NO_INFORMATION))
      return false;
    out->error = 0;
    text.clear();
  }
  // *next is set only on success and names the element just read. The caller passes it back, and
  // the following call moves on from it.
  out->text = std::move(text);
  out->ok = true;
  *next = current;
  return true;
}

}  // namespace

const char *ConstructName(LONG type) {
  return Lookup(kConstructs, type, "bad type");
}
const char *StatusName(LONG status) {
  return Lookup(kStatuses, status, "bad status");
}
const char *AccessName(LONG access) {
  return Lookup(kAccesses, access, "bad max-access");
}
const char *SyntaxName(LONG syntax) {
  return Lookup(kSyntaxes, syntax, "bad syntax");
}
const char *SyntaxShortName(LONG syntax) {
  return Lookup(kShortSyntaxes, syntax, "bad syntax id");
}

// Reads the node's name, not its syntax. FormatFullPath uses it for each step of the path.
NodeText FormatNodeSyntaxText(hVltNode node) {
  return TextItem(Source{node}, VLT_ITEM_NAME, kNameSize);
}

NodeText FormatNodeOid(hVltNode node) {
  NodeText out;
  if (!node) return out;
  smiOID oid{0, nullptr};
  if (!VltGetNodeOid(node, VLT_ITEM_OID, &oid)) {
    out.error = VltGetLastError();
    return out;
  }
  char text[kNameSize];
  // The conversion is a WinSNMP call, so its error comes from SnmpGetLastError rather than from
  // the database. It is fetched before the descriptor is freed, as that further call could replace
  // it.
  if (SnmpOidToStr(&oid, sizeof text, text) == SNMPAPI_FAILURE) {
    out.error = SnmpGetLastError(0);
  } else {
    out.text = text;
    out.ok = true;
  }
  (void)SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&oid));
  return out;
}

// Builds the path by looking up each prefix of the node's OID in turn. For 1.3.6, the prefixes 1,
// 1.3 and 1.3.6 give "iso(1).org(3).dod(6)" where the nodes have those names.
NodeText FormatFullPath(hVltNode node) {
  NodeText out;
  if (!node) return out;
  smiOID oid{0, nullptr};
  if (!VltGetNodeOid(node, VLT_ITEM_OID, &oid)) {
    out.error = VltGetLastError();
    return out;
  }
  const smiUINT32 length = oid.len;
  std::string path;
  for (smiUINT32 i = 1; i <= length; ++i) {
    // The prefix is made by shortening the length in place; the arcs are neither copied nor
    // changed.
    oid.len = i;
    if (i > 1) path += '.';
    hVltNode prefix = VltMapOidToNode(&oid);
    // A prefix without a node ends the walk, and the path gathered so far is still returned with
    // ok set.
    if (!prefix) break;
    NodeText name = FormatNodeSyntaxText(prefix);
    // A step whose name cannot be read puts "<Not available>" in the path and does not stop it.
    // The error kept is that of the last step looked up.
    out.error = name.error;
    path += name.text;
    path += Printf("(%lu)", static_cast<unsigned long>(oid.ptr[i - 1]));
  }
  // The full length is put back so that the descriptor is freed in the state in which it was
  // received.
  oid.len = length;
  (void)SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&oid));
  out.text = std::move(path);
  out.ok = true;
  return out;
}

NodeText FormatNodeModule(hVltNode node) {
  return TextItem(Source{node}, VLT_ITEM_MODULE, kNameSize);
}
NodeText FormatNodeType(hVltNode node) {
  return CodeItem(Source{node}, VLT_ITEM_TYPE, ConstructName);
}
NodeText FormatNodeStatus(hVltNode node) {
  return CodeItem(Source{node}, VLT_ITEM_STATUS, StatusName);
}
NodeText FormatNodeMaxAccess(hVltNode node) {
  return CodeItem(Source{node}, VLT_ITEM_ACCESS, AccessName);
}
NodeText FormatMinAccess(hVltNode node, hVltList element) {
  return CodeItem(Either(node, element), VLT_ELEM_MIN_ACCESS, AccessName);
}
NodeText FormatAccess(hVltNode node, hVltList element) {
  return CodeItem(Either(node, element), VLT_ELEM_ACCESS, AccessName);
}
NodeText FormatNumericalSyntax(hVltNode node, hVltList element, int item) {
  // ITEM counts only together with an element; for a node the usual item is read whatever was
  // passed.
  return CodeItem(Either(node, element), element && item ? item : VLT_ITEM_SYNTAX, SyntaxName);
}
NodeText FormatBaseSyntax(hVltNode node, hVltList element, int item) {
  return TextItem(Either(node, element), element && item ? item : VLT_ITEM_BASE_SYNTAX, kNameSize);
}
NodeText FormatComposedSyntax(hVltNode node, hVltList element, int item) {
  // The same default item as in FormatNumericalSyntax, but read as text: there the stored number
  // is turned into a name, here the database supplies the wording.
  return TextItem(Either(node, element), element && item ? item : VLT_ITEM_SYNTAX, kNameSize);
}
NodeText FormatNodeDescription(hVltNode node, hVltList element) {
  return WholeTextItem(Either(node, element), VLT_ITEM_DESCRIPTION);
}
NodeText FormatNodeComment(hVltNode node) {
  return WholeTextItem(Source{node}, VLT_ITEM_COMMENT);
}
NodeText FormatOrganization(hVltNode node) {
  return TextItem(Source{node}, VLT_ITEM_ORGANIZATION, kLongSize);
}
NodeText FormatContact(hVltNode node) {
  return TextItem(Source{node}, VLT_ITEM_CONTACT_INFO, kLongSize);
}
NodeText FormatProductRelease(hVltNode node) {
  return TextItem(Source{node}, VLT_ITEM_PRODUCT_RELEASE, kLongSize);
}
NodeText FormatUnits(hVltNode node) {
  return TextItem(Source{node}, VLT_ITEM_UNITS, kLongSize);
}
NodeText FormatDisplayHint(hVltNode node) {
  return TextItem(Source{node}, VLT_ITEM_DISPLAY_HINT, kLongSize);
}
NodeText FormatReference(hVltNode node) {
  return TextItem(Source{node}, VLT_ITEM_REFERENCE, kLongSize);
}
NodeText FormatEnterprise(hVltNode node) {
  return TextItem(Source{node}, VLT_ITEM_ENTERPRISE, kLongSize);
}

NodeText FormatTrapNumber(hVltNode node) {
  NodeText out;
  if (!node) return out;
  LONG number = 0;
  if (!ReadInt(Source{node}, VLT_ITEM_TRAP_NUMBER, &number, &out.error)) return out;
  out.text = Printf("%d", static_cast<int>(number));
  out.ok = true;
  return out;
}

NodeText FormatListElementName(hVltList element) {
  return TextItem(Source{nullptr, element}, VLT_ELEM_NAME, kNameSize);
}

NodeText FormatLastUpdated(hVltNode node, bool *goodDate) {
  *goodDate = false;
  NodeText out = TextItem(Source{node}, VLT_ITEM_LAST_UPDATED, kLongSize);
  // Only a text that was really read is converted. After a failed read the placeholder stays and
  // *goodDate remains false.
  if (out.ok) out.text = ReadableUtcTime(out.text, goodDate);
  return out;
}

NodeText FormatSizeList(hVltNode node, hVltList element, int item) {
  NodeText out;
  Source from = Either(node, element);
  if (from.Empty()) return out;
  bool isSigned = false;
  // The syntax is read before the list, because the same stored bits print differently: -1 under
  // INTEGER, 4294967295 under any other syntax. If it cannot be read, no list is made.
  if (!ReadSigned(node, element, item, &isSigned, &out.error)) return out;
  int listCode = element && item ? item : VLT_LIST_RANGES;
  return NumberedList(
      from, listCode, 22, [isSigned](hVltList range, int number, std::string &text, DWORD *error) {
        LONG low = 0, high = 0;
        if (!ReadInt(Source{nullptr, range}, VLT_ELEM_LOWER, &low, error)) return false;
        if (!ReadInt(Source{nullptr, range}, VLT_ELEM_UPPER, &high, error)) return false;
        // The casts give the values the exact types that %d and %u expect, whatever type LONG is.
        const int l = static_cast<int>(low), h = static_cast<int>(high);
        const unsigned ul = static_cast<unsigned>(low), uh = static_cast<unsigned>(high);
        // A range with equal ends is printed as a single number, so 8..8 becomes "8".
        if (low == high)
          text += isSigned ? Printf("\r\n     %2d: %d", number, l) : Printf("\r\n     %2d: %u", number, ul);
        else
          text += isSigned ? Printf("\r\n     %2d: %d..%d", number, l, h)
                           : Printf("\r\n     %2d: %u..%u", number, ul, uh);
        return true;
      });
}

NodeText FormatValueList(hVltNode node, hVltList element, int item) {
  NodeText out;
  Source from = Either(node, element);
  if (from.Empty()) return out;
  bool isSigned = false;
  if (!ReadSigned(node, element, item, &isSigned, &out.error)) return out;
  int listCode = element && item ? item : VLT_LIST_NAMED_NUMBERS;
  return NumberedList(
      from, listCode, 23, [isSigned](hVltList named, int number, std::string &text, DWORD *error) {
        LONG value = 0;
        std::string name;
        if (!ReadInt(Source{nullptr, named}, VLT_ELEM_NUMBER, &value, error)) return false;
        if (!ReadText(Source{nullptr, named}, VLT_ELEM_LABEL, kElementSize, &name, error)) return false;
        // Each entry ends with a space after the closing bracket, as in "up(1) ".
        text += isSigned
                    ? Printf("\r\n     %2d: %s(%d) ", number, name.c_str(), static_cast<int>(value))
                    : Printf("\r\n     %2d: %s(%u) ", number, name.c_str(), static_cast<unsigned>(value));
        return true;
      });
}

NodeText FormatSequences(hVltNode node) {
  return NumberedList(Source{node}, VLT_LIST_SEQUENCE_MEMBERS, 29,
                      [](hVltList member, int number, std::string &text, DWORD *error) {
                        Source from{nullptr, member};
                        std::string name, syntax;
                        LONG base = 0;
                        if (!ReadText(from, VLT_ELEM_MEMBER_NAME, kElementSize, &name, error)) return false;
                        if (!ReadText(from, VLT_ELEM_MEMBER_SYNTAX, kElementSize, &syntax, error))
                          return false;
                        // The member's syntax is read twice under one item, first as text and then
                        // as a number. A member with the text INTEGER and the code 2 ends in
                        // "INTEGER(2 - int, int32)".
                        if (!ReadInt(from, VLT_ELEM_MEMBER_SYNTAX, &base, error)) return false;
                        text += Printf("\r\n     %2d: %s - %s(%d - %s)", number, name.c_str(), syntax.c_str(),
                                       static_cast<int>(base), SyntaxShortName(base));
                        return true;
                      });
}

NodeText FormatIndexes(hVltNode node) {
  return NumberedList(
      Source{node}, VLT_LIST_INDEX, 21, [](hVltList index, int number, std::string &text, DWORD *error) {
        Source from{nullptr, index};
        std::string name;
        LONG implied = 0;
        if (!ReadText(from, VLT_ELEM_NAME, kElementSize, &name, error)) return false;
        if (!ReadInt(from, VLT_ELEM_IMPLIED, &implied, error)) return false;
        // Only the value 1 marks an index as implied; for any other value the name is followed by
        // just the space.
        text += Printf("\r\n     %2d: %s %s", number, name.c_str(), implied == 1 ? "(Implied)" : "");
        return true;
      });
}

NodeText FormatAugments(hVltNode node) {
  return NameList(Source{node}, VLT_LIST_AUGMENTS, 32);
}
NodeText FormatObjects(hVltNode node) {
  return NameList(Source{node}, VLT_LIST_OBJECTS, 24);
}
NodeText FormatTrapVariables(hVltNode node) {
  return NameList(Source{node}, VLT_LIST_VARIABLES, 30);
}
NodeText FormatNotifications(hVltNode node) {
  return NameList(Source{node}, VLT_LIST_NOTIFICATIONS, 31);
}
NodeText FormatCreations(hVltNode node, hVltList element) {
  return NameList(Either(node, element), VLT_LIST_CREATION_REQUIRES, 36);
}
// A null module makes an empty source, so the result is "<Not available>" with error 0 and the
// database is not asked.
NodeText FormatMandatoryGroups(hVltList complianceModule) {
  return NameList(Source{nullptr, complianceModule}, VLT_LIST_MANDATORY_GROUPS, 34);
}
NodeText FormatIncludes(hVltList supports) {
  return NameList(Source{nullptr, supports}, VLT_LIST_INCLUDES, 35);
}

NodeText FormatDefaultValues(hVltNode node, hVltList element) {
  return NumberedList(Either(node, element), VLT_LIST_DEFVAL, 33,
                      [](hVltList value, int number, std::string &text, DWORD *error) {
                        Source from{nullptr, value};
                        std::string name;
                        if (!ReadText(from, VLT_ELEM_NAME, kElementSize, &name, error)) return false;
                        text += Printf("\r\n     %2d: %s", number, name.c_str());
                        LONG kind = 0;
                        // The form of a default value is optional. Its error goes to a throwaway
                        // variable, so a value without one is printed by name alone and does not
                        // end the list.
                        DWORD ignored = 0;
                        if (!ReadInt(from, VLT_ELEM_DEFVAL_FORM, &kind, &ignored)) kind = 0;
                        if (kind != 0) {
                          text += ' ';
                          text += Lookup(kDefaultValueKinds, kind, "");
                        }
                        return true;
                      });
}

bool NextComplianceModule(hVltNode node, hVltList element, hVltList *next, NodeText *out) {
  // The final true lets a clause without a module name through as an empty text.
  // NextSupportedModule leaves it out, so there a missing name ends the iteration with its error
  // set.
  return NextByText(Source{node}, VLT_LIST_COMPLIANCE_MODULES, 25, VLT_ELEM_MODULE, element, next, out, true);
}

bool NextSupportedModule(hVltNode node, hVltList element, hVltList *next, NodeText *out) {
  return NextByText(Source{node}, VLT_LIST_SUPPORTS, 27, VLT_ELEM_MODULE, element, next, out);
}

bool NextVariation(hVltList supports, hVltList element, hVltList *next, NodeText *out) {
  return NextByText(Source{nullptr, supports}, VLT_LIST_VARIATIONS, 28, VLT_ELEM_VARIATION_NAME, element,
                    next, out);
}

bool NextComplianceComponent(hVltList complianceModule, hVltList element, hVltList *next, LONG *kind,
                             NodeText *out) {
  *out = NodeText();
  hVltList current = nullptr;
  // As in NextByText, the parent is needed only to find the first element.
  if (!complianceModule && !element) return false;
  if (!IteratorElement(Source{nullptr, complianceModule}, VLT_LIST_COMPLIANCE_ITEMS, 26, element, &current,
                       out))
    return false;
  LONG clause = 0;
  if (!ReadInt(Source{nullptr, current}, VLT_ELEM_CLAUSE, &clause, &out->error)) return false;
  out->text = clause == 39 ? "Group" : clause == 40 ? "Object" : "";
  // *kind is written only for the two known clauses. For another one the call still succeeds with
  // an empty text, and the caller's variable keeps its former value.
  if (clause == 39 || clause == 40) *kind = clause;
  out->ok = true;
  *next = current;
  return true;
}

// The element given is the one read here, and *next receives its successor, or null after the
// last. NextByText differs: it reads the successor of the element it is given and hands out the
// one it read.
bool NextRevision(hVltNode node, hVltList element, hVltList *next, Revision *revision, DWORD *error) {
  NodeText out;
  hVltList current = element;
  *error = 0;
  if (!element && (!node || !FirstOfKind(Source{node}, VLT_LIST_REVISIONS, 20, &current, &out))) {
    *error = out.error;
    return false;
  }
  std::string date, description;
  Source from{nullptr, current};
  // Both texts are read before *revision is touched, so a failed read leaves the caller's revision
  // as it was.
  if (!ReadText(from, VLT_ELEM_REVISION, kElementSize, &date, error)) return false;
  if (!ReadText(from, VLT_ELEM_DESCRIPTION, kLongSize, &description, error)) return false;
  revision->date = ReadableUtcTime(date, &revision->goodDate);
  revision->description = std::move(description);
  *next = VltFindNextListElement(current);
  return true;
}

bool ParseDateField(std::string_view text, int minimum, int maximum, int *value) {
  int number = 0;
  // Stopping after five digits keeps the number at 99999 or below, so it cannot overflow.
  // Characters beyond the fifth are not looked at. Signs and spaces are refused like any other
  // non-digit, and *value is written only on success.
  for (size_t i = 0; i < text.size() && i < 5; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    number = number * 10 + (text[i] - '0');
  }
  if (number < minimum || number > maximum) return false;
  *value = number;
  return true;
}

std::string ReadableUtcTime(const std::string &text, bool *goodDate) {
  *goodDate = false;
  size_t yearDigits = 0;
  // The total length and the closing Z decide between the two forms. They also guarantee that
  // every field cut out below lies inside the text.
  if (text.size() == 11 && text[10] == 'Z') yearDigits = 2;
  if (text.size() == 13 && text[12] == 'Z') yearDigits = 4;
  if (yearDigits == 0) return text;
  std::string_view fields(text);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  // The fields after the year have the same widths in both forms, so one starting offset serves
  // both: in "199901011200Z" the month is at 4, the day at 6, the hour at 8 and the minute at 10.
  size_t at = yearDigits;
  if (!ParseDateField(fields.substr(0, yearDigits), 0, yearDigits == 2 ? 99 : 9999, &year) ||
      !ParseDateField(fields.substr(at, 2), 1, 12, &month) ||
      !ParseDateField(fields.substr(at + 2, 2), 1, 31, &day) ||
      !ParseDateField(fields.substr(at + 4, 2), 0, 23, &hour) ||
      !ParseDateField(fields.substr(at + 6, 2), 0, 59, &minute))
    return text;
  *goodDate = true;
  // A two-digit year is printed as it stands, without guessing the century: "9901011200Z" becomes
  // "January 1, 99 at 12:00 GMT (9901011200Z)". The zero padding keeps a year such as 05 at two
  // digits.
  return Printf(yearDigits == 2 ? "%s %d, %02d at %02d:%02d GMT (%s)" : "%s %d, %d at %02d:%02d GMT (%s)",
                kMonths[month - 1], day, year, hour, minute, text.c_str());
}

}  // namespace mibhelpers
