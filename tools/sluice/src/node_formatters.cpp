// Value formatters: one value of a node or list element as report text.
#include "node_formatters.h"

#include <cctype>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sluice {

namespace {

struct CodeText {
  LONG code;
  const char *text;
};

template <size_t N>
const char *Lookup(const CodeText (&table)[N], LONG code, const char *other) {
  for (const CodeText &entry : table) {
    if (entry.code == code) return entry.text;
  }
  return other;
}

constexpr CodeText kConstructs[] = {
    {1, "MODULE-IDENTITY"}, {2, "OBJECT-IDENTITY"},     {3, "OBJECT-TYPE"},         {4, "NOTIFICATION-TYPE"},
    {5, "OBJECT-GROUP"},    {6, "MODULE-COMPLIANCE"},   {7, "AGENT-CAPABILITIES"},  {8, "OBJECT-IDENTIFIER"},
    {9, "TRAP-TYPE"},       {10, "NOTIFICATION-GROUP"}, {11, "TEXTUAL-CONVENTION"}, {12, "TYPE-ASSIGNMENT"},
};

constexpr CodeText kSyntaxes[] = {
    {2, "SNMP_SYNTAX_INT"},     {4, "SNMP_SYNTAX_OCTETS"},    {5, "SNMP_SYNTAX_NULL"},
    {6, "SNMP_SYNTAX_OID"},     {48, "SNMP_SYNTAX_SEQUENCE"}, {64, "SNMP_SYNTAX_IPADDR"},
    {65, "SNMP_SYNTAX_CNTR32"}, {66, "SNMP_SYNTAX_GAUGE32"},  {67, "SNMP_SYNTAX_TIMETICKS"},
    {68, "SNMP_SYNTAX_OPAQUE"}, {69, "SNMP_SYNTAX_NSAPADDR"}, {70, "SNMP_SYNTAX_CNTR64"},
};

constexpr CodeText kStatuses[] = {
    {1, "mandatory"}, {2, "optional"}, {3, "obsolete"}, {4, "deprecated"}, {5, "current"},
};

// The two SMIv2 access values beyond read-create are named too: an object
// that is accessible-for-notify must not be reported as a bad access.
constexpr CodeText kAccesses[] = {
    {1, "read-only"},
    {2, "read-write"},
    {3, "write-only"},
    {4, "not-accessible"},
    {5, "read-create"},
    {6, "not-implemented"},
    {7, "accessible-for-notify"},
};

constexpr CodeText kMemberSyntaxes[] = {
    {2, "int, int32"},   {4, "octets"},  {5, "null"},      {6, "oid"},
    {48, "sequence of"}, {64, "ipaddr"}, {65, "cntr32"},   {66, "gauge32"},
    {67, "timeticks"},   {68, "opaque"}, {69, "nsapaddr"}, {70, "cntr64"},
};

constexpr CodeText kDefValForms[] = {
    {1, "(bin-str)"}, {2, "(hex-str)"}, {3, "(char-str)"}, {4, "(oid)"}, {5, "(int)"}, {6, "(name)"},
};

// The common frame of the value formatters (each of which is a call of one
// of them: kept out of line, they stay one piece of code).
[[gnu::noinline]] bool FormatText(Target target, int item, size_t work, TextBuffer &out) {
  std::string_view text;
  if (target.Empty() || !ReadStringInPlace(target, item, work, &text)) {
    out.Set(kNotAvailable);
    return false;
  }
  out.Set(text);
  return true;
}

[[gnu::noinline]] bool FormatCode(Target target, int item, const char *(*table)(LONG), TextBuffer &out) {
  out.Set(kNotAvailable);
  if (target.Empty()) return false;
  LONG value = 0;
  if (!ReadInt(target, item, &value)) return false;
  out.Set(table(value));
  return true;
}

Target NodeOnly(hVltNode node) {
  return Target{node, nullptr};
}

}  // namespace

const char *ConstructText(LONG code) {
  return Lookup(kConstructs, code, "bad type");
}
const char *SyntaxText(LONG code) {
  return Lookup(kSyntaxes, code, "bad syntax");
}
const char *StatusText(LONG code) {
  return Lookup(kStatuses, code, "bad status");
}
const char *AccessText(LONG code) {
  return Lookup(kAccesses, code, "bad max-access");
}
const char *MemberSyntaxText(LONG code) {
  return Lookup(kMemberSyntaxes, code, "bad syntax id");
}
const char *DefValFormText(LONG code) {
  return Lookup(kDefValForms, code, "");
}

bool FormatOidText(hVltNode node, TextBuffer &out) {
  if (!node) {
    out.Set(kNotAvailable);
    return false;
  }
  NodeOid oid(node);
  return FormatOidText(oid, out);
}

bool FormatOidText(NodeOid &oid, TextBuffer &out) {
  out.Set(kNotAvailable);
  if (!oid.Valid()) return false;
  char text[kNameWork];
  text[0] = '\0';
  if (SnmpOidToStr(&oid.Oid(), static_cast<smiUINT32>(sizeof text), text) != SNMPAPI_SUCCESS) return false;
  out.Set(std::string_view(text, strnlen(text, sizeof text)));
  return true;
}

bool FormatNodeName(hVltNode node, TextBuffer &out) {
  return FormatText(NodeOnly(node), VLT_ITEM_NAME, kNameWork, out);
}

namespace {

// The full path of an OID prefix: the text, and whether a longer prefix
// goes on from it (false once a prefix was no node: the path stops there).
struct PathPiece {
  std::string text;
  bool goesOn = true;
};

// The paths of the prefixes above the nodes reported so far, by their arcs:
// the nodes of one subtree share all but their last levels, so most reports
// add one level to the path of their parent's prefix. A node's own path is
// not kept (it is rarely asked again and would make the memo grow with every
// report). Loading or unloading modules changes the tree, and ForgetFullPaths
// empties the memo then.
struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
};
std::unordered_map<std::string, PathPiece, KeyHash, std::equal_to<>> &KnownPaths() {
  static std::unordered_map<std::string, PathPiece, KeyHash, std::equal_to<>> paths;
  return paths;
}

std::string_view PrefixKey(const smiOID &oid, smiUINT32 length) {
  return {reinterpret_cast<const char *>(oid.ptr), length * sizeof(smiUINT32)};
}

// Adds to TEXT the level of the first LENGTH arcs of OID as name(number),
// after a dot when a shorter prefix comes before it; GOES_ON says whether
// that shorter prefix's path goes on, and becomes false when this prefix is
// no node.
void AddLevel(smiOID &oid, smiUINT32 length, std::string &text, bool &goesOn) {
  if (!goesOn) return;
  if (length > 1) text += '.';
  const smiUINT32 full = oid.len;
  oid.len = length;
  hVltNode prefix = VltMapOidToNode(&oid);
  oid.len = full;
  if (!prefix) {
    goesOn = false;
    return;
  }
  // The name as a 256-byte field holds it: at most 255 bytes.
  constexpr size_t kNameField = 255;
  std::string_view name;
  if (!ReadStringInPlace(Target{prefix, nullptr}, VLT_ITEM_NAME, kNameWork, &name)) name = kNotAvailable;
  text.append(name.substr(0, kNameField));
  char digits[16];
  char *end = digits + sizeof digits, *at = end;
  *--at = ')';
  smiUINT32 number = oid.ptr[length - 1];
  do {
    *--at = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number);
  *--at = '(';
  text.append(at, static_cast<size_t>(end - at));
}

// The path of the first LENGTH arcs of OID (LENGTH >= 1).
const PathPiece &PathOf(smiOID &oid, smiUINT32 length) {
  auto &known = KnownPaths();
  const std::string_view key = PrefixKey(oid, length);
  if (auto found = known.find(key); found != known.end()) return found->second;
  PathPiece piece;
  if (length > 1) piece = PathOf(oid, length - 1);
  AddLevel(oid, length, piece.text, piece.goesOn);
  return known.emplace(std::string(key), std::move(piece)).first->second;
}

}  // namespace

void ForgetFullPaths() {
  KnownPaths().clear();
}

// Each prefix of the node's OID that is a node, as name(number), joined by
// dots; the path stops (after its dot) at the first prefix that is no node.
bool FormatFullPath(hVltNode node, TextBuffer &out) {
  if (!node) {
    out.Set(kNotAvailable);
    return false;
  }
  NodeOid oid(node);
  return FormatFullPath(oid, out);
}

bool FormatFullPath(NodeOid &oid, TextBuffer &out) {
  out.Set(kNotAvailable);
  if (!oid.Valid()) return false;
  // One work text for every path: its room, once grown, serves the next.
  static std::string path;
  path.clear();
  const smiUINT32 length = oid.Oid().len;
  if (length > 0) {
    bool goesOn = true;
    if (length > 1) {
      const PathPiece &parent = PathOf(oid.Oid(), length - 1);
      path = parent.text;
      goesOn = parent.goesOn;
    }
    AddLevel(oid.Oid(), length, path, goesOn);
  }
  // The path is built as it would be in a field of its own: cut at its size.
  out.Set(std::string_view(path).substr(0, kFieldSize - 1));
  return true;
}

bool FormatModuleName(hVltNode node, TextBuffer &out) {
  return FormatText(NodeOnly(node), VLT_ITEM_MODULE, kNameWork, out);
}
bool FormatNodeKind(hVltNode node, TextBuffer &out) {
  return FormatCode(NodeOnly(node), VLT_ITEM_TYPE, ConstructText, out);
}
bool FormatSyntaxCode(Target target, TextBuffer &out) {
  return FormatCode(target, VLT_ITEM_SYNTAX, SyntaxText, out);
}
bool FormatWriteSyntaxCode(Target target, TextBuffer &out) {
  return FormatCode(target, VLT_ELEM_WRITE_SYNTAX, SyntaxText, out);
}
bool FormatBaseSyntax(Target target, TextBuffer &out) {
  return FormatText(target, VLT_ITEM_BASE_SYNTAX, kNameWork, out);
}
bool FormatComposedSyntax(Target target, TextBuffer &out) {
  out.Set(kNotAvailable);
  if (target.Empty()) return false;
  out.Set(ReadStringAsLeft(target, VLT_ITEM_SYNTAX, kNameWork));
  return true;
}
bool FormatBaseWriteSyntax(Target target, TextBuffer &out) {
  return FormatText(target, VLT_ELEM_BASE_WRITE_SYNTAX, kNameWork, out);
}
bool FormatComposedWriteSyntax(Target target, TextBuffer &out) {
  out.Set(kNotAvailable);
  if (target.Empty()) return false;
  out.Set(ReadStringAsLeft(target, VLT_ELEM_WRITE_SYNTAX, kNameWork));
  return true;
}
bool FormatStatus(hVltNode node, TextBuffer &out) {
  return FormatCode(NodeOnly(node), VLT_ITEM_STATUS, StatusText, out);
}
bool FormatMaxAccess(hVltNode node, TextBuffer &out) {
  return FormatCode(NodeOnly(node), VLT_ITEM_ACCESS, AccessText, out);
}
bool FormatMinAccess(Target target, TextBuffer &out) {
  return FormatCode(target, VLT_ELEM_MIN_ACCESS, AccessText, out);
}
bool FormatAccess(Target target, TextBuffer &out) {
  return FormatCode(target, VLT_ELEM_ACCESS, AccessText, out);
}

bool FormatDescription(hVltNode node, TextBuffer &out) {
  return FormatText(NodeOnly(node), VLT_ITEM_DESCRIPTION, kTextWork, out);
}
bool FormatComment(hVltNode node, TextBuffer &out) {
  return FormatText(NodeOnly(node), VLT_ITEM_COMMENT, kTextWork, out);
}
bool FormatDisplayHint(hVltNode node, TextBuffer &out) {
  return FormatText(NodeOnly(node), VLT_ITEM_DISPLAY_HINT, kTextWork, out);
}
bool FormatReference(hVltNode node, TextBuffer &out) {
  return FormatText(NodeOnly(node), VLT_ITEM_REFERENCE, kTextWork, out);
}
bool FormatOrganization(hVltNode node, TextBuffer &out) {
  return FormatText(NodeOnly(node), VLT_ITEM_ORGANIZATION, kTextWork, out);
}
bool FormatContactInfo(hVltNode node, TextBuffer &out) {
  return FormatText(NodeOnly(node), VLT_ITEM_CONTACT_INFO, kTextWork, out);
}
bool FormatProductRelease(hVltNode node, TextBuffer &out) {
  return FormatText(NodeOnly(node), VLT_ITEM_PRODUCT_RELEASE, kTextWork, out);
}
bool FormatUnits(hVltNode node, TextBuffer &out) {
  return FormatText(NodeOnly(node), VLT_ITEM_UNITS, kTextWork, out);
}
bool FormatEnterprise(hVltNode node, TextBuffer &out) {
  return FormatText(NodeOnly(node), VLT_ITEM_ENTERPRISE, kTextWork, out);
}

bool FormatTrapNumber(hVltNode node, TextBuffer &out) {
  out.Set(kNotAvailable);
  LONG number = 0;
  if (!node || !ReadNodeInt(node, VLT_ITEM_TRAP_NUMBER, &number)) return false;
  out.Set(std::to_string(number));
  return true;
}

bool FormatLastUpdated(hVltNode node, TextBuffer &out) {
  if (!FormatText(NodeOnly(node), VLT_ITEM_LAST_UPDATED, kTextWork, out)) return false;
  out.Set(LastUpdatedText(out.Text()));
  return true;
}

// YYMMDDHHMMZ becomes "Month D, YY at HH:MM GMT (text)". A text whose fields
// are not digits or out of range is shown as read rather than as a made-up date.
std::string LastUpdatedText(const std::string &text) {
  if (text.size() != 11 || text[10] != 'Z') return text;
  int fields[5];
  for (int i = 0; i < 5; ++i) {
    char high = text[2 * i], low = text[2 * i + 1];
    if (!isdigit(static_cast<unsigned char>(high)) || !isdigit(static_cast<unsigned char>(low))) return text;
    fields[i] = (high - '0') * 10 + (low - '0');
  }
  if (fields[1] > 12 || fields[2] > 31 || fields[3] > 23 || fields[4] > 59) return text;
  struct tm when {};
  when.tm_year = fields[0];
  when.tm_mon = fields[1] > 0 ? fields[1] - 1 : fields[1];
  when.tm_mday = fields[2];
  when.tm_hour = fields[3];
  when.tm_min = fields[4];
  char month[64] = "";
  char clock[64] = "";
  if (strftime(month, sizeof month, "%B", &when) == 0) return text;
  if (strftime(clock, sizeof clock, "%y at %H:%M GMT ", &when) == 0) return text;
  return Printf("%s %d, %s(%s)", month, fields[2], clock, text.c_str());
}

std::string SourceLineText(Target target) {
  LONG line = 0;
  if (!ReadInt(target, VLT_ITEM_LINE, &line)) return kNotAvailable;
  return std::to_string(line);
}

}  // namespace sluice
