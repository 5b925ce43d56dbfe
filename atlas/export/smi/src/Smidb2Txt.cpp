// The SMI text exporter: module header, IMPORTS, the sections of textual
// conventions, type assignments and traps, and the node definitions clause
// by clause.
#include "atlassmi/Smidb2Txt.h"

#include <string.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

#include "atlascommon/ExportFormats.h"
#include "atlascommon/ExportHelpers.h"
#include "atlassettingkeys/SettingKeys.h"
#include "mibhelpers/VaultHlp.h"
#include "platform/ascii_case.h"

using atlas::AppendLine;
using atlas::GetNodeAttrString;
using atlas::VltEnumFunction;

namespace {

// Appends the pieces in turn, without building their concatenation first.
void Append(std::string &out, std::initializer_list<std::string_view> pieces) {
  // The pieces are views. Callers pass temporaries such as Tabs(n) or std::to_string(v), which
  // live until the end of the calling statement and so outlast this loop. A view kept beyond the
  // call would dangle.
  for (std::string_view piece : pieces) out += piece;
}

constexpr const char *kVersion = "10.0 Build 1010";

// Import marks: one per macro or base-type symbol the module may use.
struct MarkSymbol {
  // Compared with the number that Dialect returns: rows with 0 name the RFC modules as source,
  // rows with 1 the SNMPv2 modules.
  int version;
  std::string_view symbol;
  // The module named after FROM when the symbol is imported.
  const char *source;
};
// A row's index is its bit number in marks_, and a symbol may stand once for each version.
// MarkOf(0, "TimeTicks") gives 0 and MarkOf(1, "TimeTicks") gives 8, so the two sources stay
// apart.
constexpr MarkSymbol kMarks[] = {
    {0, "TimeTicks", "RFC1155-SMI"},
    {0, "IpAddress", "RFC1155-SMI"},
    {0, "Gauge", "RFC1155-SMI"},
    {0, "Opaque", "RFC1155-SMI"},
    {0, "Counter", "RFC1155-SMI"},
    {0, "NetworkAddress", "RFC1155-SMI"},
    {0, "OBJECT-TYPE", "RFC-1212"},
    {0, "TRAP-TYPE", "RFC-1215"},
    {1, "TimeTicks", "SNMPv2-SMI"},
    {1, "IpAddress", "SNMPv2-SMI"},
    {1, "Gauge32", "SNMPv2-SMI"},
    {1, "Opaque", "SNMPv2-SMI"},
    {1, "Counter32", "SNMPv2-SMI"},
    {1, "Counter64", "SNMPv2-SMI"},
    {1, "Unsigned32", "SNMPv2-SMI"},
    {1, "Integer32", "SNMPv2-SMI"},
    {1, "OBJECT-TYPE", "SNMPv2-SMI"},
    {1, "MODULE-IDENTITY", "SNMPv2-SMI"},
    {1, "OBJECT-IDENTITY", "SNMPv2-SMI"},
    {1, "NOTIFICATION-TYPE", "SNMPv2-SMI"},
    {1, "TEXTUAL-CONVENTION", "SNMPv2-TC"},
    {1, "OBJECT-GROUP", "SNMPv2-CONF"},
    {1, "AGENT-CAPABILITIES", "SNMPv2-CONF"},
    {1, "MODULE-COMPLIANCE", "SNMPv2-CONF"},
    {1, "NOTIFICATION-GROUP", "SNMPv2-CONF"},
};
// marks_ needs a bit for each index below this count, so a longer table needs a marks_ that is
// wide enough for it.
constexpr int kMarkCount = sizeof kMarks / sizeof kMarks[0];

// The mark of SYMBOL for VERSION, or -1.
int MarkOf(int version, std::string_view symbol) {
  // Both the version and the spelling must match. Counter64 under version 0 gives -1, and so does
  // a name that is no macro or listed base type, such as DisplayString; ImportList then sets no
  // mark.
  for (int i = 0; i < kMarkCount; ++i)
    if (kMarks[i].version == version && kMarks[i].symbol == symbol) return i;
  return -1;
}

// The SMI macro a definition of KIND is written with, when it is imported.
const char *MacroOfKind(int kind) {
  // kKindObjectIdentifier is absent because OBJECT IDENTIFIER is part of the ASN.1 language and
  // needs no import. Kinds that are not listed give null, which the caller tests before marking.
  static constexpr std::pair<int, const char *> kMacros[] = {
      {atlas::kKindObjectType, "OBJECT-TYPE"},
      {atlas::kKindModuleIdentity, "MODULE-IDENTITY"},
      {atlas::kKindObjectIdentity, "OBJECT-IDENTITY"},
      {atlas::kKindNotificationType, "NOTIFICATION-TYPE"},
      {atlas::kKindObjectGroup, "OBJECT-GROUP"},
      {atlas::kKindAgentCapabilities, "AGENT-CAPABILITIES"},
      {atlas::kKindModuleCompliance, "MODULE-COMPLIANCE"},
      {atlas::kKindNotificationGroup, "NOTIFICATION-GROUP"},
  };
  for (const auto &[macroKind, macro] : kMacros)
    if (macroKind == kind) return macro;
  return nullptr;
}

std::string Tabs(int count) {
  // A negative count cast to size_t would ask for a huge string, hence the clamp to zero.
  return std::string(static_cast<size_t>(std::max(count, 0)), '\t');
}

bool ReadInt(hVltNode node, hVltList element, int item, LONG &value) {
  // A given element takes the place of the node: when the element lacks the item, the node is not
  // tried. With neither, the result is false and value keeps what the caller put there.
  return element ? VltGetListElementInt(element, item, &value) : (node && VltGetNodeInt(node, item, &value));
}

// The first element of list ITEM of ELEMENT (when given) or NODE.
hVltList FirstElement(hVltNode node, int item, hVltList element = nullptr) {
  hVltList list = nullptr;
  // As in ReadInt, the element wins over the node. The list handle found here doubles as its first
  // element, and callers step on from it with VltFindNextListElement until that gives null.
  BOOL found =
      element ? VltGetListElementList(element, item, &list) : (node && VltGetNodeList(node, item, &list));
  return found ? list : nullptr;
}

std::string ElementString(hVltList element, int item) {
  // The result of the read is dropped, so callers cannot tell an item that is missing from one
  // that is present but empty.
  std::string text;
  GetNodeAttrString(nullptr, item, text, element);
  return text;
}

// "{ a, b, c } " with a line break before the name that brings the running
// count to 70; INDEX lists write "IMPLIED " before the marked names.
bool FormatWrappedList(hVltNode node, int item, std::string &text, hVltList owner = nullptr,
                       bool index = false) {
  // A null owner means the list belongs to the node itself. Without a list the function returns
  // false and leaves text alone, and the caller then omits the whole clause.
  hVltList element = FirstElement(node, item, owner);
  if (!element) return false;
  std::string out = "{ ";
  size_t count = 0;
  for (; element; element = VltFindNextListElement(element)) {
    std::string name;
    if (!GetNodeAttrString(nullptr, 2, name, element)) continue;
    // Taken before the separator is added, because a name that opens a new line restarts the count
    // with its bare length.
    const size_t length = name.size();
    if (VltFindNextListElement(element)) name += ", ";
    // With names of 20 characters, each followed by a comma and a space, the count runs 22, 44,
    // 66, 88. The fourth name therefore starts a new line and the count restarts at 20; the next
    // ones give 42 and 64, and the seventh reaches 86 and breaks again.
    count += name.size();
    if (count >= 70) {
      out += "\r\n\t\t";
      count = length;
    }
    // The word IMPLIED is left out of the running count, so a line holding it can grow longer than
    // the limit suggests.
    LONG implied = 0;
    if (index && VltGetListElementInt(element, 32, &implied) && implied == 1) out += "IMPLIED ";
    out += name;
  }
  out += " } ";
  text = out;
  return true;
}

// Ranges, "(" joined by " | " ")".
bool FormatRangeList(hVltNode node, int item, std::string &text, hVltList owner, bool unsignedBounds) {
  hVltList element = FirstElement(node, item, owner);
  if (!element) return false;
  std::string out = "(";
  bool first = true;
  for (; element; element = VltFindNextListElement(element)) {
    LONG low = 0, high = 0;
    // An element that lacks either bound is skipped before the separator is written, so it leaves
    // no stray bar between its neighbours.
    if (!VltGetListElementInt(element, 33, &low) || !VltGetListElementInt(element, 34, &high)) continue;
    std::string range;
    // LONG is signed, so a large unsigned bound can arrive as a negative number. The flag passes
    // on which reading the base type calls for.
    atlas::FormatRange(low, high, range, unsignedBounds);
    if (!first) out += " | ";
    out += range;
    first = false;
  }
  text = out + ")";
  return true;
}

// Writes one label per line, indented by tabs. The labels up = 1 and down = 2 give "up(1)," and
// "down(2)" on two lines. No line break follows the last one, because the closing brace string of
// the caller begins with its own.
bool FormatNamedNumbers(hVltNode node, int item, std::string &text, int tabs, hVltList owner) {
  hVltList element = FirstElement(node, item, owner);
  if (!element) return false;
  std::string out;
  for (bool first = true; element; element = VltFindNextListElement(element), first = false) {
    if (!first) out += "\r\n";
    out += Tabs(tabs);
    std::string name;
    LONG value = 0;
    if (!GetNodeAttrString(nullptr, 36, name, element)) continue;
    // The result is not checked: an element without a number is written with 0, the value set
    // above.
    VltGetListElementInt(element, 35, &value);
    Append(out, {name, "(", std::to_string(value), ")"});
    if (VltFindNextListElement(element)) out += ",";
  }
  text = out;
  return true;
}

// Where a SYNTAX value stands: its items and the layout of named numbers.
struct SyntaxItems {
  // Name and base are the same item read in two ways: as a string it gives the type name, as an
  // integer the number of the base type.
  int name = 11, ranges = 12, base = 11, numbers = 13;
};
constexpr SyntaxItems kSyntax{};
// The items of the second syntax that a compliance or variation element can carry.
// RefinementClauses uses them for WRITE-SYNTAX, and the order follows the fields of SyntaxItems.
constexpr SyntaxItems kWriteSyntax{41, 42, 41, 43};

// The SYNTAX value: name, ranges (as sizes for OCTET STRING and Opaque),
// then named numbers between the given brace lines.
bool FormatSyntax(hVltNode node, hVltList owner, const SyntaxItems &items, const char *open,
                  const char *close, int tabs, std::string &value) {
  std::string name;
  // The name is the one part that must be there. Ranges and named numbers are optional additions
  // to it, and value stays untouched on failure.
  if (!GetNodeAttrString(node, items.name, name, owner)) return false;
  LONG base = 0;
  const bool haveBase = ReadInt(node, owner, items.base, base);
  // Sizes and the unsigned base types keep their bounds unsigned.
  const bool sized = haveBase && (base == 4 || base == 68);
  std::string ranges;
  // When the base cannot be read the bounds are treated as signed, since haveBase is then false.
  if (FormatRangeList(node, items.ranges, ranges, owner, haveBase && base != 2)) {
    // The range text brings its own parentheses, so OCTET STRING with "(0..255)" becomes "OCTET
    // STRING (SIZE (0..255))", while INTEGER with "(1..10)" becomes "INTEGER (1..10)".
    if (sized)
      Append(name, {" (SIZE ", ranges, ")"});
    else
      name += " " + ranges;
  }
  std::string numbers;
  // The open and close strings carry the line breaks and the indentation of the braces, so one
  // function serves clauses at different depths. The tabs value places just the labels and has to
  // be chosen to fit them.
  if (FormatNamedNumbers(node, items.numbers, numbers, tabs, owner)) Append(name, {open, numbers, close});
  value = name;
  return true;
}

// An object identifier default given as its arcs ("{ 0 0 }") is stored
// dotted; SMI has no dotted values, so it is written as its arcs again.
bool IsDottedArcs(const std::string &value) {
  // The search for a dot comes first, so an empty value returns here before front() and back() are
  // called, which need at least one character. Refusing a leading dot also makes value[i - 1] in
  // the loop valid, because a dot can then be met at index 1 at the earliest. "0.0" passes; "5",
  // "1..3" and ".1" do not.
  if (value.find('.') == std::string::npos || value.front() == '.' || value.back() == '.') return false;
  for (size_t i = 0; i < value.size(); ++i)
    if (!(std::isdigit(static_cast<unsigned char>(value[i])) || (value[i] == '.' && value[i - 1] != '.')))
      return false;
  return true;
}

// Takes a copy and changes that, so the stored value of the caller keeps its dots: "1.3.6" comes
// back as "1 3 6".
std::string SpacedArcs(std::string value) {
  for (char &c : value)
    if (c == '.') c = ' ';
  return value;
}

// A DEFVAL item of kind 6 (a name) is a bit set in braces when its object is
// BITS or it names several bits; a single enumeration label stays bare, as
// SMI writes it.
bool FormatDefVal(hVltNode node, std::string &text, hVltList owner) {
  // With an owner the default comes from that list element, as for a variation; otherwise it comes
  // from the node. The syntax below is read from the same place, so that the BITS test matches the
  // object being refined.
  hVltList element = FirstElement(node, 23, owner);
  std::string syntax;
  GetNodeAttrString(node, 11, syntax, owner);
  const bool bits = syntax == "BITS";
  if (!element) return false;
  std::string out = "{ ";
  bool first = true;
  for (; element; element = VltFindNextListElement(element)) {
    std::string value;
    if (!GetNodeAttrString(nullptr, 2, value, element)) continue;
    // Stays 0 when the element has no kind, which sends the value to the default case, where it is
    // written as it is or as arcs.
    LONG kind = 0;
    VltGetListElementInt(element, 62, &kind);
    // The separator goes before a value and not after it, so an element skipped above leaves no
    // comma behind.
    if (!first) out += ", ";
    first = false;
    switch (kind) {
      case 1:
        Append(out, {"'", value, "'b"});
        break;
      case 2:
        Append(out, {"'", value, "'h"});
        break;
      case 3:
        Append(out, {"\"", value, "\""});
        break;
      case 6:
        // For an object that is not BITS, "up" is written bare and the clause becomes "{ up }",
        // while "a,b" gets braces of its own inside the outer pair. An empty value is braced as
        // well: it stands for a set with no bits, and with nothing between the outer braces DEFVAL
        // would have no value.
        out += bits || value.empty() || value.find(',') != std::string::npos ? " { " + value + " } " : value;
        break;
      default:
        // The arcs get their own braces inside those of the clause: "0.0" ends up as "{ { 0 0 }
        // }". Numbers such as "5" have no dot and pass through unchanged.
        out += IsDottedArcs(value) ? "{ " + SpacedArcs(value) + " }" : value;
        break;
    }
  }
  text = out + " } ";
  return true;
}

bool FormatIncludes(hVltList supports, std::string &text) {
  // Reads from the given element alone, with no node to fall back on. If supports is null there is
  // no list and the result is false.
  hVltList element = FirstElement(nullptr, 46, supports);
  if (!element) return false;
  std::string out = "{ ";
  bool first = true;
  for (; element; element = VltFindNextListElement(element)) {
    std::string name;
    if (!GetNodeAttrString(nullptr, 2, name, element)) continue;
    if (!first) out += ", ";
    first = false;
    out += name;
  }
  text = out + " } ";
  return true;
}

bool FormatSequenceMembers(hVltNode node, std::string &text, int tabs) {
  LONG hasSequence = 0;
  // The flag decides before the list is looked at: a node whose item 60 is missing or not 1 has no
  // SEQUENCE written, even when it carries a member list.
  if (!VltGetNodeInt(node, 60, &hasSequence) || hasSequence != 1) return false;
  hVltList element = FirstElement(node, 52);
  if (!element) return false;
  std::string out;
  for (bool first = true; element; element = VltFindNextListElement(element), first = false) {
    if (!first) out += "\r\n";
    // A member is written as its name (item 54) followed by its type (item 53), for example
    // "ifIndex INTEGER". ImportList reads item 53 as well, so the member types written here are
    // counted as used names.
    Append(out, {Tabs(tabs), ElementString(element, 54), " ", ElementString(element, 53)});
    if (VltFindNextListElement(element)) out += ",";
  }
  text = out;
  return true;
}

// A stored comment as SMI comment lines.
std::string MakeCommentLines(const std::string &comment, bool withTab) {
  // The prefix is repeated after a line break because an SMI comment ends with its line; text
  // without it would be parsed as definitions.
  const std::string prefix = withTab ? "\t--" : "--";
  std::string out = prefix;
  for (size_t i = 0; i < comment.size(); ++i) {
    if (comment[i] == '\n') {
      out += "\r\n";
      // A break at the very end gets no new prefix. "a\nb" gives two comment lines, while "a\n"
      // gives one line and a break, without a bare "--" after it.
      if (i + 1 < comment.size()) out += prefix;
    } else {
      out += comment[i];
    }
  }
  return out;
}


bool IsSourceModule(const std::string &a, const std::string &b) {
  // Letter case is ignored here, unlike the exact comparisons with ThisModule() used elsewhere.
  // ImportList uses this test to keep a standard SMI module from importing its own symbols.
  return kx::AsciiCaseCompare(a.c_str(), b.c_str()) == 0;
}

}  // namespace

CSmidb2Txt::CSmidb2Txt() = default;

int CSmidb2Txt::ReadModuleInfo(const std::string &loadName) {
  VltModuleInfo info{};
  info.dwSize = 1300;
  // On failure the members keep their former values.
  if (!VltGetModuleInfo(loadName.c_str(), &info)) return 0;
  loadName_ = loadName;
  // The length is bounded by the array, so a name that fills the field without a terminating zero
  // is not read past its end.
  moduleName_.assign(info.name, strnlen(info.name, sizeof info.name));
  // A negative version means not asked yet. The number belongs to one module, so it is dropped
  // whenever loadName_ changes.
  version_ = -1;
  return 1;
}

int CSmidb2Txt::GetNodeDefiningModule(hVltNode node, const std::string &loadName, std::string &module) {
  if (!node) return 0;
  // Looks up this module's own version of the node. If there is none the result is 0, the same as
  // for a node that the module itself defines, and the output string is left alone; a caller must
  // read it only when 1 is returned.
  hVltNode own = VltGetModuleNode(loadName.c_str(), node, 0);
  if (!own) return 0;
  module = atlas::GetNodeModuleName(own);
  return module != ThisModule() ? 1 : 0;
}

// The version is asked once per export: the module does not change while it
// is written.
std::string CSmidb2Txt::AccessKeyword() {
  if (version_ < 0) version_ = atlas::GetModuleSmiDialect(loadName_);
  // A dialect that is not recognised as version 1, an unknown one included, gets MAX-ACCESS. The
  // trailing space belongs to the keyword, since AccessClause appends the value directly.
  return version_ == atlas::kSmiV1 ? "ACCESS " : "MAX-ACCESS ";
}

const std::string *CSmidb2Txt::NodeOid(hVltNode node) {
  // A null oidNode_ marks the cache as empty. The extra test keeps a null node from matching that
  // mark and getting the text of an earlier node.
  if (node != oidNode_ || !node) {
    // Cleared before the read, so that a failed read cannot leave the old handle paired with text
    // that may have changed.
    oidNode_ = nullptr;
    if (!GetNodeAttrString(node, 3, oid_)) return nullptr;
    oidNode_ = node;
  }
  // The pointer leads to the member oid_, whose text is replaced when another node is asked for.
  // Use it before the next such call.
  return &oid_;
}

void CSmidb2Txt::OidLine(hVltNode node, std::string &text) {
  if (const std::string *oid = NodeOid(node)) Append(text, {"\t-- ", *oid, "\r\n"});
}

std::string_view CSmidb2Txt::LastArc(hVltNode node) {
  // The returned view points into oid_ and lives no longer than the cached text. An OID ending in
  // ".2.1.3" gives "3", one without a dot is returned whole, and a node without an OID gives an
  // empty view.
  const std::string *oid = NodeOid(node);
  if (!oid) return std::string_view();
  const size_t dot = oid->rfind('.');
  return dot == std::string::npos ? std::string_view(*oid) : std::string_view(*oid).substr(dot + 1);
}

bool CSmidb2Txt::AssignmentLine(hVltNode node, std::string &text) {
  hVltNode parent = VltFindNodeParent(node);
  // The parent must be known to this module, or its name could not be resolved by a reader. If
  // another module defines it, ImportList adds that name to IMPORTS.
  if (!parent || !VltIsNodeInModule(parent, loadName_.c_str())) return false;
  std::string parentName;
  if (!GetNodeAttrString(parent, 2, parentName)) return false;
  // A node with the OID 1.3.6.1.2.1.1.3 under system is written as "::= { system 3 }", followed by
  // a blank line that closes the definition.
  Append(text, {"\t::= { ", parentName, " ", LastArc(node), " }\r\n\r\n"});
  return true;
}

void CSmidb2Txt::WriteNodeComment(hVltNode node, std::string &text) {
  std::string comment;
  // The test for an empty comment matters because MakeCommentLines would still return the bare
  // prefix and leave a "--" line with no text.
  if (comments_ && GetNodeAttrString(node, 63, comment) && !comment.empty())
    AppendLine(MakeCommentLines(comment, true), text);
}

std::vector<CSmidb2Txt::ModuleEntry> CSmidb2Txt::EntriesOf(VltEnumFunction enumerate, const std::string &loadName) {
  std::vector<ModuleEntry> entries;
  if (loadName.empty()) return entries;
  atlas::WalkEnumeration(enumerate, [&](const std::string &entry) {
    // The enumeration is not limited to one module, so entries are matched by load name. The
    // definer is stored with the node because an entry listed under this module may be defined
    // elsewhere; callers compare it with ThisModule().
    if (atlas::EnumEntryModule(entry) != loadName) return;
    if (hVltNode node = VltMapStrToNode(entry.c_str())) entries.push_back({node, atlas::GetNodeModuleName(node)});
  });
  return entries;
}

CSmidb2Txt::ModuleWalk CSmidb2Txt::WalkModule(const std::string &loadName) {
  ModuleWalk walk;
  walk.traps = EntriesOf(VltEnumTrap, loadName);
  walk.conventions = EntriesOf(VltEnumTextualConvention, loadName);
  walk.types = EntriesOf(VltEnumTypeAssignments, loadName);
  std::vector<ModuleNode> &nodes = walk.nodes;
  // A null name asks for the node where the tree walk starts. The loop below counts its ancestors,
  // so depths are right even if that node has a parent.
  hVltNode node = VltMapStrToNode(nullptr);
  int depth = 0;
  for (hVltNode above = node ? VltFindNodeParent(node) : nullptr; above; above = VltFindNodeParent(above)) ++depth;
  // The last node of the walk at each depth below the current one: the
  // parents of the nodes that follow.
  std::vector<int> lastAt;
  // Depths are taken relative to the starting node, so lastAt[0] belongs to the level of the
  // start.
  const int top = depth;
  while (node) {
    ModuleNode entry;
    entry.node = node;
    entry.depth = depth;
    // The parent is kept as an index into nodes and not as a pointer, because the vector may move
    // while it grows. With top 0, a node at depth 2 finds its parent in lastAt[1]; nodes on the
    // starting level get -1.
    entry.parent = depth > top ? lastAt[static_cast<size_t>(depth - top - 1)] : -1;
    entry.inModule = VltIsNodeInModule(node, loadName.c_str()) != 0;
    if (entry.inModule) {
      // Null when the module knows the node but has no version of its own. The definer is then
      // taken from the shared node.
      entry.own = VltGetModuleNode(loadName.c_str(), node, 0);
      entry.definer = atlas::GetNodeModuleName(entry.own ? entry.own : node);
    }
    // Climbing back shortens the vector and so forgets finished branches. After nodes at depths 0,
    // 1 and 2, a sibling at depth 1 cuts it to two slots and overwrites the second, while slot 0
    // still names the common parent.
    lastAt.resize(static_cast<size_t>(depth - top + 1));
    lastAt.back() = static_cast<int>(nodes.size());
    nodes.push_back(std::move(entry));
    // The next node in pre-order, as atlas::NextNodePreorder finds it.
    if (hVltNode child = VltFindNodeChild(node)) {
      node = child;
      ++depth;
      continue;
    }
    // Without a child, the search climbs until an ancestor has a next sibling. The depth drops
    // once for each step up and not on the break, so it matches the level of the sibling found.
    // When no ancestor has one, next stays null and the walk ends.
    hVltNode next = nullptr;
    for (hVltNode at = node; at; at = VltFindNodeParent(at), --depth)
      if ((next = VltFindNodeNextSibling(at))) break;
    node = next;
  }
  return walk;
}

int CSmidb2Txt::ExportModule(const std::string &module, std::string &text, const std::string &fileName,
                             bool fileFlag, ModuleWalk *walk) {
  if (module.empty()) return 0;
  const CVaultModule *loaded = CVaultHlp::Instance().LoadModule(module, fileFlag);
  // Both early returns come before the members are changed, and text is left as the caller passed
  // it.
  if (!loaded) return 0;
  // The database knows the module by the record's load name: a registered
  // name can be given the module already loaded from that same file.
  const std::string loadName = loaded->loadName;
  comments_ = atlas::ExportProfileInt(atlas::settings::kExportComments) == 1;
  // Called for the registered module name that the header and DEFINITIONS lines need. Its result
  // is not checked, and loadName_ and version_ are set again below so that they fit this module
  // even if the call failed.
  ReadModuleInfo(loadName);
  loadName_ = loadName;
  version_ = -1;
  // A node handle from an earlier export could have the same value as one in this module, and
  // NodeOid would then return the old OID.
  oidNode_ = nullptr;

  // The module is built in a local string and moved into text at the end, so a caller sees a
  // complete result or none.
  std::string out;
  AppendLine("--", out);
  AppendLine("-- " + (fileName.empty() ? moduleName_ + ".txt" : fileName), out);
  AppendLine(std::string("-- TXT generated by Korinex Atlas Version ") + kVersion, out);
  AppendLine(atlas::FormatLocalTime(atlas::ExportNow(), "-- %A, %B %d, %Y at %H:%M:%S"), out);
  AppendLine("--", out);
  out += "\r\n";
  std::string comment;
  if (comments_ && atlas::GetModuleAttrString(loadName, 64, comment)) {
    AppendLine(MakeCommentLines(comment, false), out);
    out += "\r\n";
  }
  out += moduleName_ + " DEFINITIONS ::= BEGIN\r\n\r\n";
  // One walk serves both IMPORTS and the sections, so the tree is passed over once and the two
  // agree on which module defines what.
  ModuleWalk walked = WalkModule(loadName);
  WriteImports(loadName, out, walked);

  // The definitions this module writes, in tree order: its own version of
  // every node it defines. The roots that the SMI predefines are left out.
  std::vector<hVltNode> definitions;
  hVltNode identity = nullptr;
  for (const ModuleNode &entry : walked.nodes) {
    if (!entry.inModule) continue;
    hVltNode node = entry.node;
    if (entry.own) {
      if (entry.definer != ThisModule()) continue;  // another module defines it
      node = entry.own;
    }
    const int kind = atlas::GetNodeKind(node);
    if (kind == atlas::kKindUnknown || atlas::IsPredefinedRootNode(node)) continue;
    // The first identity in tree order is taken. A further one stays in definitions and is written
    // by the switch below at its place in the tree.
    if (kind == atlas::kKindModuleIdentity && !identity) identity = node;
    definitions.push_back(node);
  }
  // MODULE-IDENTITY must be the module's first declaration: it comes right
  // after IMPORTS, before the conventions and every node of the tree.
  if (identity) {
    WriteNodeComment(identity, out);
    WriteModuleIdentity(identity, out);
  }
  WriteSection(walked.conventions, out, "-- Textual conventions", &CSmidb2Txt::WriteTextualConvention);
  WriteSection(walked.types, out, "-- Type definitions", &CSmidb2Txt::WriteTypeAssignment);
  WriteSection(walked.traps, out, "-- Trap definitions", &CSmidb2Txt::WriteTrap);

  // The heading waits for the first node that is actually due here, so a module whose one
  // definition is its identity gets no empty section.
  bool headed = false;
  for (hVltNode node : definitions) {
    // Already written after IMPORTS; without this test it would be declared twice.
    if (node == identity) continue;
    if (!headed) {
      AppendLine("--", out);
      AppendLine("-- Node definitions", out);
      AppendLine("--", out);
      headed = true;
    }
    WriteNodeComment(node, out);
    switch (atlas::GetNodeKind(node)) {
      case atlas::kKindModuleIdentity:
        WriteModuleIdentity(node, out);
        break;
      case atlas::kKindObjectIdentity:
        WriteObjectIdentity(node, out);
        break;
      case atlas::kKindObjectType:
        WriteObjectType(node, out);
        break;
      case atlas::kKindNotificationType:
        WriteNotificationType(node, out);
        break;
      case atlas::kKindObjectGroup:
        WriteObjectGroup(node, out);
        break;
      case atlas::kKindModuleCompliance:
        WriteModuleCompliance(node, out);
        break;
      case atlas::kKindAgentCapabilities:
        WriteAgentCapabilities(node, out);
        break;
      case atlas::kKindObjectIdentifier:
        WriteObjectIdentifier(node, out);
        break;
      case atlas::kKindNotificationGroup:
        WriteNotificationGroup(node, out);
        break;
      default:
        break;
    }
  }
  // This module comment closes the text, as item 64 opened it, and has to stand before END to
  // remain inside the module.
  if (comments_ && atlas::GetModuleAttrString(loadName, 65, comment)) {
    AppendLine(MakeCommentLines(comment, false), out);
    out += "\r\n";
  }
  out += "END";
  oidNode_ = nullptr;  // handles end with the module's use
  if (walk) *walk = std::move(walked);
  // The writers read through node handles, so the module is released after the last of them has
  // run. The name passed is a local copy and does not depend on the loaded record.
  CVaultHlp::Instance().UnloadModule(loadName);
  ClearExportState();
  text = std::move(out);
  return 1;
}

void CSmidb2Txt::WriteImports(const std::string &loadName, std::string &text) {
  WriteImports(loadName, text, WalkModule(loadName));
}

void CSmidb2Txt::WriteImports(const std::string &loadName, std::string &text, const ModuleWalk &walk) {
  const std::vector<std::pair<std::string, std::string>> pairs = ImportList(loadName, walk);
  // With nothing to import the keyword is left out as well, so no empty clause is written.
  if (pairs.empty()) return;

  text += "\tIMPORTS\r\n";
  // A pass of the outer loop writes one FROM group and the inner loop moves the index past it.
  // This relies on ImportList keeping the pairs of a source next to each other; scattered pairs
  // would repeat the FROM line.
  for (size_t i = 0; i < pairs.size();) {
    const std::string &source = pairs[i].first;
    text += "\t\t";
    for (int n = 1; i < pairs.size() && pairs[i].first == source; ++i, ++n) {
      // The break comes before the 4th, 8th and later multiples of four, counted anew for each
      // source. Five symbols are laid out as three on the first line and two on the next.
      if (n > 1) text += (n % 4 == 0) ? ",\r\n\t\t" : ", ";
      text += pairs[i].second;
    }
    // The semicolon ends the whole IMPORTS clause, so it goes to the last group alone; the index
    // has already moved past the group when it is tested.
    Append(text, {"\r\n\t\t\tFROM ", source, (i == pairs.size() ? ";\r\n" : "\r\n")});
  }
  text += "\r\n";
}

std::vector<std::pair<std::string, std::string>> CSmidb2Txt::ImportList(const std::string &loadName) {
  return ImportList(loadName, WalkModule(loadName));
}

int CSmidb2Txt::Dialect(const std::string &loadName) {
  // The cached number belongs to loadName_. A question about another module goes to the database
  // and leaves the cache alone.
  if (loadName != loadName_) return atlas::GetModuleSmiDialect(loadName);
  if (version_ < 0) version_ = atlas::GetModuleSmiDialect(loadName_);
  return version_;
}

std::vector<std::pair<std::string, std::string>> CSmidb2Txt::ImportList(const std::string &loadName,
                                                                        const ModuleWalk &walk) {
  const std::vector<ModuleNode> &nodes = walk.nodes;
  // A name the module uses is looked up in the module first: another loaded
  // module (a group window's) may define the same name, and the lookup over
  // every loaded module could give its definition.
  auto definerOf = [&loadName](const std::string &name) {
    hVltNode node = VltMapStrToNode((loadName + "." + name).c_str());
    // May give an empty name when no definition is found, which the callers test for before adding
    // an import.
    return atlas::GetNodeModuleName(node ? node : VltMapStrToNode(name.c_str()));
  };
  std::vector<std::pair<std::string, std::string>> pairs;  // (source module, symbol)
  auto add = [&](const std::string &source, const std::string &symbol) {
    // A module never imports from itself.
    if (source.empty() || source == ThisModule()) return;
    // upper_bound finds the place after the last pair of the same source. Adding (A, z) to (A, x),
    // (C, y) gives (A, x), (A, z), (C, y): sources are sorted and grouped as WriteImports needs,
    // and symbols keep the order in which they were met.
    auto at = std::upper_bound(pairs.begin(), pairs.end(), source,
                               [](const std::string &s, const auto &pair) { return s < pair.first; });
    pairs.insert(at, {source, symbol});
  };
  // add does not look for duplicates, so callers ask here first. The same symbol from two
  // different sources counts as two pairs.
  auto contains = [&](std::string_view source, std::string_view symbol) {
    return std::any_of(pairs.begin(), pairs.end(),
                       [&](const auto &pair) { return pair.first == source && pair.second == symbol; });
  };
  const int version = Dialect(loadName);
  auto mark = [&](std::string_view symbol) {
    // Names without a row in the table give -1 and are ignored. They can still be imported through
    // the used set if another module defines them.
    int at = MarkOf(version, symbol);
    if (at >= 0) marks_.set(static_cast<size_t>(at));
  };

  // Node walk over the module's own definitions: the marks of their kinds
  // and syntaxes, the syntax names they use, the parents they hang under and
  // the names their lists take from other modules.
  std::set<std::string> used;
  for (const ModuleNode &entry : nodes) {
    // The module's own definitions.
    hVltNode own = entry.own;
    if (!entry.inModule || !own || entry.definer != ThisModule()) continue;
    std::string syntax;
    if (GetNodeAttrString(own, 11, syntax)) {
      // The syntax name may be a listed base type or a defined type, and it is not known here
      // which. It therefore goes both to the marks and to the used names, and the one that does
      // not apply has no effect.
      mark(syntax);
      used.insert(syntax);
    }
    for (hVltList member = FirstElement(own, 52); member; member = VltFindNextListElement(member))
      if (GetNodeAttrString(nullptr, 53, syntax, member)) used.insert(syntax);
    // Marks the macro that the writers put in the header of this kind. A kind written without a
    // macro, such as OBJECT IDENTIFIER, marks nothing.
    if (const char *macro = MacroOfKind(atlas::GetNodeKind(own))) mark(macro);
    // The parent that the definition's assignment names, when another module
    // defines it.
    if (entry.parent >= 0) {
      // The parent's index refers to the same walk, where parents come before their children, so
      // it is already a valid position.
      const ModuleNode &parent = nodes[static_cast<size_t>(entry.parent)];
      if (parent.inModule && parent.own && parent.definer != ThisModule()) {
        std::string name = atlas::GetNodeName(parent.node);
        if (!name.empty() && !contains(parent.definer, name)) add(parent.definer, name);
      }
    }
    // The object that a DEFVAL of an OBJECT IDENTIFIER object names.
    LONG base = 0;
    if (VltGetNodeInt(own, 11, &base) && base == 6) {
      for (hVltList element = FirstElement(own, 23); element; element = VltFindNextListElement(element)) {
        LONG kind = 0;
        std::string name;
        // Just values that start with a letter are names to look up. A default given as arcs, such
        // as "0.0", names nothing that could be imported.
        if (!VltGetListElementInt(element, 62, &kind) || kind != 6 || !GetNodeAttrString(nullptr, 2, name, element) ||
            name.empty() || !std::isalpha(static_cast<unsigned char>(name[0])))
          continue;
        std::string source = definerOf(name);
        if (!source.empty() && source != ThisModule() && !contains(source, name)) add(source, name);
      }
    }
    // The lists behind INDEX, AUGMENTS, OBJECTS, VARIABLES and NOTIFICATIONS, with the item
    // numbers that NameListClause uses. A new clause that can name foreign objects belongs in both
    // places.
    for (int list : {21, 22, 24, 47, 55}) {
      for (hVltList element = FirstElement(own, list); element; element = VltFindNextListElement(element)) {
        std::string name;
        if (!GetNodeAttrString(nullptr, 2, name, element)) continue;
        std::string source = definerOf(name);
        if (!source.empty() && source != ThisModule() && !contains(source, name)) add(source, name);
      }
    }
  }

  // Types and conventions: the module's own mark the TEXTUAL-CONVENTION
  // macro and their base types; those of other modules are imported when an
  // own definition uses them.
  std::vector<std::pair<std::string, std::string>> foreign;  // (module, name)
  auto collect = [&](const std::vector<ModuleEntry> &entries, bool conventions) {
    for (const ModuleEntry &entry : entries) {
      hVltNode entryNode = entry.node;
      const std::string &definer = entry.definer;
      std::string name = atlas::GetNodeName(entryNode), syntax;
      if (definer == ThisModule()) {
        if (conventions) mark("TEXTUAL-CONVENTION");
        if (GetNodeAttrString(entryNode, 11, syntax)) {
          mark(syntax);
          used.insert(syntax);
        }
      } else if (!name.empty()) {
        // Kept aside because used is still growing: a convention handled in the second call may
        // use a type seen in the first. The filter runs after both calls.
        foreign.emplace_back(definer, name);
      }
    }
  };
  collect(walk.types, false);
  collect(walk.conventions, true);
  for (const auto &[module, name] : foreign)
    if (used.count(name) && !contains(module, name)) add(module, name);

  // The enterprises of the module's own traps that other modules define.
  for (const ModuleEntry &entry : walk.traps) {
    hVltNode trap = entry.node;
    if (entry.definer != ThisModule()) continue;
    // Set by the presence of an own trap, since traps come from their own enumeration. The table
    // has this macro for version 0 alone, so under version 1 the call marks nothing.
    mark("TRAP-TYPE");
    std::string enterprise;
    if (!GetNodeAttrString(trap, 25, enterprise)) continue;
    std::string definer = definerOf(enterprise);
    if (!definer.empty() && definer != ThisModule() && !contains(definer, enterprise))
      add(definer, enterprise);
  }

  // Without a known dialect the source of the macros and base types cannot be chosen, so those
  // imports are left out. The names collected above remain.
  if (version != atlas::kSmiUnknown) {
    for (int i = 0; i < kMarkCount; ++i) {
      const MarkSymbol &symbol = kMarks[i];
      // A symbol is passed over when it is unmarked, when the exported module is itself its
      // source, or when it was already added above. Both the load name and the registered name are
      // tested, as they can differ.
      if (!marks_.test(static_cast<size_t>(i)) || IsSourceModule(loadName, symbol.source) ||
          IsSourceModule(ThisModule(), symbol.source) || contains(symbol.source, symbol.symbol))
        continue;
      add(symbol.source, std::string(symbol.symbol));
    }
  }
  return pairs;
}

void CSmidb2Txt::WriteSection(const std::vector<ModuleEntry> &entries, std::string &text, const char *head,
                              void (CSmidb2Txt::*write)(hVltNode, std::string &)) {
  bool headed = false;
  for (const ModuleEntry &entry : entries) {
    // An entry can be listed for this module while another one defines it. Such entries are
    // imported and must not be declared again.
    if (entry.definer != ThisModule()) continue;
    // The heading is written with the first entry that passes the filter, so a section of foreign
    // entries alone leaves no trace.
    if (!headed) {
      AppendLine("--", text);
      AppendLine(head, text);
      AppendLine("--", text);
      headed = true;
    }
    WriteNodeComment(entry.node, text);
    (this->*write)(entry.node, text);
  }
}

void CSmidb2Txt::WriteTextualConventions(const std::string &loadName, std::string &text) {
  // Fetches its own entries, for use without a walk; ExportModule passes those of its walk to
  // WriteSection instead.
  WriteSection(EntriesOf(VltEnumTextualConvention, loadName), text, "-- Textual conventions",
               &CSmidb2Txt::WriteTextualConvention);
}

void CSmidb2Txt::WriteTypeDefinitions(const std::string &loadName, std::string &text) {
  WriteSection(EntriesOf(VltEnumTypeAssignments, loadName), text, "-- Type definitions",
               &CSmidb2Txt::WriteTypeAssignment);
}

void CSmidb2Txt::WriteTraps(const std::string &loadName, std::string &text) {
  WriteSection(EntriesOf(VltEnumTrap, loadName), text, "-- Trap definitions", &CSmidb2Txt::WriteTrap);
}

void CSmidb2Txt::WriteTextualConvention(hVltNode node, std::string &text) {
  WriteTextualConventionClauses(node, text);
  text += "\r\n";
}

void CSmidb2Txt::WriteTypeAssignment(hVltNode node, std::string &text) {
  text += "\t" + atlas::GetNodeName(node);
  std::string syntax;
  if (FormatSyntax(node, nullptr, kSyntax, "\r\n\t\t\t{\r\n", "\r\n\t\t\t}", 3, syntax))
    text += " ::= " + syntax;
  text += "\r\n\r\n";
}

void CSmidb2Txt::WriteTrap(hVltNode node, std::string &text) {
  WriteTrapClauses(node, text);
  text += "\r\n";
}

// ---- The pieces of the clauses, as text ----

void CSmidb2Txt::LineEnd(std::string &text) {
  text += "\r\n";
}

void CSmidb2Txt::HeaderLine(hVltNode node, Macro macro, std::string &text) {
  static constexpr std::pair<Macro, const char *> kHeaders[] = {
      {Macro::kModuleIdentity, " MODULE-IDENTITY\r\n"},
      {Macro::kObjectIdentity, " OBJECT-IDENTITY\r\n"},
      {Macro::kObjectType, " OBJECT-TYPE\r\n"},
      {Macro::kNotificationType, " NOTIFICATION-TYPE\r\n"},
      {Macro::kObjectGroup, " OBJECT-GROUP\r\n"},
      {Macro::kNotificationGroup, " NOTIFICATION-GROUP\r\n"},
      {Macro::kModuleCompliance, " MODULE-COMPLIANCE\r\n"},
      {Macro::kAgentCapabilities, " AGENT-CAPABILITIES\r\n"},
      {Macro::kTextualConvention, " ::= TEXTUAL-CONVENTION\r\n"},
      {Macro::kTrapType, " TRAP-TYPE\r\n"},
  };
  std::string name;
  // Without a name nothing is written, not even the keyword.
  if (!GetNodeAttrString(node, 2, name)) return;
  // Just the textual convention has "::=" in its header, because it assigns a type; the other
  // macros put their value at the end of the definition.
  for (const auto &[kind, keyword] : kHeaders)
    if (kind == macro) Append(text, {"\t", name, keyword});
}

void CSmidb2Txt::QuotedClause(hVltNode node, int item, const char *keyword, std::string &text, int tabs,
                              hVltList owner) {
  std::string value;
  // A missing item drops the clause together with its keyword, while an item that is present but
  // empty is written as a pair of quotes.
  if (!GetNodeAttrString(node, item, value, owner)) return;
  text.append(static_cast<size_t>(std::max(tabs, 0)), '\t');
  Append(text, {keyword, "\r\n"});
  // The quotes are added before the text is split and indented, so they sit directly at its first
  // and last characters and not on lines of their own.
  value.insert(value.begin(), '"');
  value += '"';
  atlas::AppendIndentedTextLines(value, tabs + 1, text);
  text += "\r\n";
}

void CSmidb2Txt::StatusClause(hVltNode node, std::string &text) {
  LONG status = 0;
  std::string word;
  // Both the item and a text for its number are needed. A status number without a word omits the
  // clause, where a bare STATUS would be a syntax error.
  if (VltGetNodeInt(node, 9, &status) && atlas::GetStatusText(status, word))
    Append(text, {"\t\tSTATUS ", word, "\r\n"});
}

void CSmidb2Txt::ValueLine(hVltNode node, std::string &text) {
  // Drops the result of AssignmentLine: when the parent cannot be named, no value line is written
  // and the caller is not told.
  AssignmentLine(node, text);
}

void CSmidb2Txt::LastUpdatedClause(hVltNode node, std::string &text) {
  std::string updated;
  // The stored time goes out unchanged inside the quotes. The formatted form follows the "--", so
  // it is an SMI comment that parsers ignore.
  if (GetNodeAttrString(node, 4, updated))
    Append(text, {"\t\tLAST-UPDATED \"", updated, "\"\t\t-- ", atlas::FormatUtcTimeDocument(updated), "\r\n"});
}

void CSmidb2Txt::RevisionLine(const std::string &time, int tabs, std::string &text) {
  Append(text, {Tabs(tabs), "REVISION \"", time, "\"\t\t-- ", atlas::FormatUtcTimeDocument(time), "\r\n"});
}

void CSmidb2Txt::SyntaxClause(hVltNode node, Macro macro, std::string &text) {
  const bool convention = macro == Macro::kTextualConvention;
  std::string syntax;
  // The braces of a convention stand one tab deeper than those of an object, while the labels stay
  // at three tabs in both cases.
  if (FormatSyntax(node, nullptr, kSyntax, convention ? "\r\n\t\t\t{\r\n" : "\r\n\t\t{\r\n",
                   convention ? "\r\n\t\t\t}" : "\r\n\t\t}", 3, syntax))
    Append(text, {"\t\tSYNTAX ", syntax, "\r\n"});
}

void CSmidb2Txt::AccessClause(hVltNode node, std::string &text) {
  LONG access = 0;
  std::string value;
  if (VltGetNodeInt(node, 20, &access) && atlas::GetAccessText(access, value))
    Append(text, {"\t\t", AccessKeyword(), value, "\r\n"});
}

std::string CSmidb2Txt::SequenceDefinition(hVltNode node) {
  std::string members, syntax;
  // Members and type name are both needed; otherwise the result is an empty string, which a caller
  // can append without effect. For a node with the syntax IfEntry the text starts with "IfEntry
  // ::= SEQUENCE" and its members follow between braces.
  if (!FormatSequenceMembers(node, members, 2) || !GetNodeAttrString(node, 11, syntax)) return std::string();
  std::string out;
  Append(out, {"\r\n\t", syntax, " ::= SEQUENCE\r\n\t\t{\r\n", members, "\r\n\t\t}\r\n\r\n"});
  return out;
}

void CSmidb2Txt::NameListClause(NameList list, hVltNode node, hVltList element, int tabs, std::string &text) {
  struct ListClause {
    NameList list;
    int item;
    const char *keyword;
  };
  static constexpr ListClause kLists[] = {
      {NameList::kIndex, 21, "INDEX "},
      {NameList::kAugments, 22, "AUGMENTS "},
      {NameList::kObjects, 24, "OBJECTS "},
      {NameList::kNotifications, 55, "NOTIFICATIONS "},
      {NameList::kVariables, 47, "VARIABLES "},
      {NameList::kMandatoryGroups, 37, "MANDATORY-GROUPS "},
      {NameList::kIncludes, 46, "INCLUDES "},
      {NameList::kCreationRequires, 49, "CREATION-REQUIRES "},
  };
  for (const ListClause &clause : kLists) {
    // A list kind has one row, so the loop writes one clause at most. A kind added to NameList
    // without a row here would be skipped silently.
    if (clause.list != list) continue;
    std::string value;
    // INCLUDES is written on one line; the other lists wrap, INDEX with its
    // IMPLIED names.
    const bool written = list == NameList::kIncludes
                             ? FormatIncludes(element, value)
                             : FormatWrappedList(node, clause.item, value, element, list == NameList::kIndex);
    // Here the node is read if element is null, except for INCLUDES, which comes from the element
    // alone. A missing list leaves the clause out.
    if (written) Append(text, {Tabs(tabs), clause.keyword, value, "\r\n"});
  }
}

void CSmidb2Txt::DefValClause(hVltNode node, hVltList element, int tabs, std::string &text) {
  std::string value;
  if (FormatDefVal(node, value, element)) Append(text, {Tabs(tabs), "DEFVAL ", value, "\r\n"});
}

void CSmidb2Txt::EnterpriseClause(hVltNode node, std::string &text) {
  std::string value;
  if (GetNodeAttrString(node, 25, value)) Append(text, {"\t\tENTERPRISE ", value, "\r\n"});
}

void CSmidb2Txt::TrapNumberLine(hVltNode node, std::string &text) {
  LONG number = 0;
  if (VltGetNodeInt(node, 26, &number)) Append(text, {"\t\t::= ", atlas::TrapNumberText(number), " \r\n"});
}

std::string CSmidb2Txt::ComplianceModule(hVltNode node) {
  return atlas::GetNodeModuleName(node);
}

void CSmidb2Txt::ModuleLine(const std::string *module, int tabs, std::string &text) {
  // A null pointer means that the clause is about the module being written. SMI lets the name be
  // absent in that case, so a comment takes its place; a pointer to a string writes that name.
  Append(text, {Tabs(tabs), "MODULE ", module != nullptr ? std::string_view(*module) : "-- this module", "\r\n"});
}

void CSmidb2Txt::ComplianceItemLine(hVltList item, LONG kind, int tabs, std::string &text) {
  // Kind 39 is a group entry, and other kinds are written as OBJECT.
  Append(text, {Tabs(tabs), (kind == 39 ? "GROUP " : "OBJECT "), ElementString(item, 2), "\r\n"});
}

void CSmidb2Txt::RefinementClauses(hVltList element, int tabs, std::string &text) {
  std::string value;
  // The null node makes FormatSyntax read from the element alone. SYNTAX and WRITE-SYNTAX are
  // independent: value is replaced just on success, and a failed call writes no clause, so the
  // first text cannot leak into the second.
  if (FormatSyntax(nullptr, element, kSyntax, "\r\n\t\t\t\t\t{\r\n", "\r\n\t\t\t\t\t}", tabs + 1, value))
    Append(text, {Tabs(tabs), "SYNTAX ", value, "\r\n"});
  if (FormatSyntax(nullptr, element, kWriteSyntax, "\r\n\t\t\t\t\t{\r\n", "\r\n\t\t\t\t\t}", tabs + 1, value))
    Append(text, {Tabs(tabs), "WRITE-SYNTAX ", value, "\r\n"});
}

void CSmidb2Txt::ElementAccessClause(hVltList element, int item, const char *keyword, int tabs,
                                     std::string &text) {
  LONG access = 0;
  std::string value;
  // The value follows the keyword directly, so the keyword passed in has to end with a space.
  if (VltGetListElementInt(element, item, &access) && atlas::GetAccessText(access, value))
    Append(text, {Tabs(tabs), keyword, value, "\r\n"});
}

void CSmidb2Txt::SupportsLine(const std::string &module, int tabs, std::string &text) {
  Append(text, {Tabs(tabs), "SUPPORTS ", module, "\r\n"});
}

void CSmidb2Txt::VariationLine(const std::string &name, int tabs, std::string &text) {
  Append(text, {Tabs(tabs), "VARIATION ", name, "\r\n"});
}

void CSmidb2Txt::WriteObjectIdentifier(hVltNode node, std::string &text) {
  std::string definer;
  // A node that another module defines is imported, not declared again. The name filled in here is
  // not used; the return value decides.
  if (GetNodeDefiningModule(node, loadName_, definer)) return;
  OidLine(node, text);
  std::string name;
  if (GetNodeAttrString(node, 2, name)) Append(text, {"\t", name, " OBJECT IDENTIFIER"});
  // The value is built here and not by AssignmentLine because it continues the line of the name. A
  // node with an OID ending in ".2" under mib-2 gives "::= { mib-2 2 }", and a root without a
  // parent has its arc alone between the braces.
  hVltNode parent = VltFindNodeParent(node);
  std::string parentName;
  if (!parent)
    Append(text, {" ::= { ", LastArc(node), " }"});
  else if (VltIsNodeInModule(parent, loadName_.c_str()) && GetNodeAttrString(parent, 2, parentName))
    Append(text, {" ::= { ", parentName, " ", LastArc(node), " }"});
  text += "\r\n\r\n";
}

namespace atlas {

namespace {

class SmiTextExporter : public ModuleExporter {
 public:
  std::optional<std::string> ExportModule(const std::string &input, bool isFile,
                                          const std::string &fileName) override {
    std::string text;
    // The input comes first and the output text second in this call, and its 0 for a failed export
    // becomes an empty optional, so partial text is not handed on.
    if (!exporter_.ExportModule(input, text, fileName, isFile)) return std::nullopt;
    return text;
  }
  void ClearExportState() override { exporter_.ClearExportState(); }

 private:
  // Kept across calls together with its cached state, which is why ClearExportState is forwarded
  // to it.
  CSmidb2Txt exporter_;
};

}  // namespace

void InstallSmiTextExporter() {
  // The factory captures nothing and creates a new object at each call, so two exporters obtained
  // from it share no marks, cached OID or version.
  InstallExporter(kFormatTxt, [] { return std::unique_ptr<ModuleExporter>(new SmiTextExporter); });
}

}  // namespace atlas
