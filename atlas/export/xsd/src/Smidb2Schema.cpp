// The XML Schema exporter: the document frame with its namespaces and
// imports, the root element with one declaration per object group and row,
// the complex types of their scalars and columns, and the simple types of
// enumerations, BITS, ranges, sizes, textual conventions and type assignments.
#include "atlasxsd/Smidb2Schema.h"

#include <string.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "atlascommon/ExportFormats.h"
#include "atlascommon/ExportHelpers.h"
#include "atlassmi/Smidb2Txt.h"
#include "atlasxml/Smidb2Xml.h"
#include "mibhelpers/VaultHlp.h"
#include "platform/ascii_case.h"

using atlas::GetNodeAttrString;

namespace atlas {
// The trailing slash is part of the value: Namespace() appends the module name directly, with no
// separator of its own.
const char *const kSchemaNamespaceBase = "http://www.korinex.example/xsd/mibs/";
}  // namespace atlas

namespace {

constexpr const char *kVersion = "10.0 Build 1010";

// A negative count is raised to 0 before the cast, since as a size_t it would turn into an
// enormous number of blanks. Each call writes one complete line, so callers that build text in
// pieces add their own "\r\n" only where they bypass Line.
void Line(int spaces, const std::string &line, std::string &out) {
  out.append(static_cast<size_t>(std::max(spaces, 0)), ' ');
  out += line;
  out += "\r\n";
}

// A line of pieces, appended without building it first.
void Line(int spaces, std::initializer_list<std::string_view> pieces, std::string &out) {
  // The pieces are views and are copied into OUT during the call. Temporaries such as the result
  // of Attr() in the braces live until the calling statement ends, which is long enough; a list
  // kept in a variable for later would dangle.
  out.append(static_cast<size_t>(std::max(spaces, 0)), ' ');
  for (std::string_view piece : pieces) out += piece;
  out += "\r\n";
}

std::string Attr(const std::string &text) {
  return atlas::XmlAttribute(text);
}

std::string Namespace(const std::string &module) {
  return atlas::kSchemaNamespaceBase + module;
}

// Null stands both for a null node and for a node without that list, so a loop over the result
// runs zero times, and callers also use the result to test whether a clause is present.
hVltList FirstElement(hVltNode node, int item) {
  hVltList list = nullptr;
  return node && VltGetNodeList(node, item, &list) ? list : nullptr;
}

// A null list counts as 0. Besides telling one range from several, the count becomes the maxLength
// of a BITS type, so it takes in elements whose label or value cannot be read.
int CountElements(hVltList element) {
  int count = 0;
  for (; element; element = VltFindNextListElement(element)) ++count;
  return count;
}

// An empty result does not tell a missing attribute from an empty one. Callers for which that
// matters, such as the writers of module and type descriptions, ask GetNodeAttrString directly and
// look at its result.
std::string Item(hVltNode node, int item) {
  std::string text;
  if (node) GetNodeAttrString(node, item, text);
  return text;
}

// The word stays empty for a null node or one without the value, and the callers then write an
// empty maxAccess element.
std::string AccessWord(hVltNode node) {
  LONG value = 0;
  std::string word;
  if (node && VltGetNodeInt(node, 20, &value)) atlas::GetAccessText(value, word);
  return word;
}

std::string StatusWord(hVltNode node) {
  LONG value = 0;
  std::string word;
  if (node && VltGetNodeInt(node, 9, &value)) atlas::GetStatusText(value, word);
  return word;
}

// A node without the item never matches, not even for a WANTED of 0: the read has to succeed
// before the values are compared.
bool IntItemIs(hVltNode node, int item, LONG wanted) {
  LONG value = 0;
  return node && VltGetNodeInt(node, item, &value) && value == wanted;
}

// The bounds of every base type but INTEGER are unsigned (4294967295 is
// not -1).
std::string Bound(hVltNode node, LONG value) {
  // The same 32 bits print in two ways: a stored -1 gives "4294967295" for a base type other than
  // INTEGER and "-1" for INTEGER. When the base type cannot be read as a number, the signed form
  // is used.
  LONG base = 0;
  if (VltGetNodeInt(node, 11, &base) && base != 2) return std::to_string(static_cast<unsigned>(value));
  return std::to_string(static_cast<int>(value));
}

// The node itself counts, so a node without a parent has depth 1 and null has depth 0.
// CollectParents sorts by this number.
int NodeDepth(hVltNode node) {
  int depth = 0;
  for (; node; node = VltFindNodeParent(node)) ++depth;
  return depth;
}

// The node that an element of an INDEX or AUGMENTS clause of ROW names, or
// null. The name is looked up in the row's module first: another loaded
// module may define the same name.
hVltNode ListedNode(hVltNode row, hVltList element) {
  std::string name, module;
  // A failed read of the row's module is no error: MODULE stays empty and the look-up goes
  // straight to the bare name.
  if (!GetNodeAttrString(nullptr, 2, name, element) || name.empty()) return nullptr;
  (void)GetNodeAttrString(row, 50, module);
  // The qualified form is MODULE.name, for example "X-MIB.fooIndex". The bare name is tried after
  // it because a clause may name an object that the row's module does not define itself.
  hVltNode node = module.empty() ? nullptr : VltMapStrToNode((module + "." + name).c_str());
  return node ? node : VltMapStrToNode(name.c_str());
}

// The modules that define rows which the module's rows augment, where an
// index object of such a row is known to no loaded module: the module's
// database holds the augmented row but not its index objects, which are
// the augmenting row's attributes.
std::vector<std::string> ModulesOfUnknownIndexes(const std::vector<CSmidb2Txt::ModuleNode> &nodes,
                                                 const std::string &moduleName) {
  std::vector<std::string> modules;
  for (const CSmidb2Txt::ModuleNode &entry : nodes) {
    // An entry with an own definition counts only if the exported module is its definer.
    // CollectParents and WriteModuleDocumentation apply the same filter, so these passes work on
    // the same set of definitions.
    if (!entry.inModule || (entry.own && entry.definer != moduleName)) continue;
    hVltNode row = entry.own ? entry.own : entry.node;
    if (!IntItemIs(row, 60, 1)) continue;
    for (hVltList e = FirstElement(row, 22); e; e = VltFindNextListElement(e)) {
      hVltNode augmented = ListedNode(row, e);
      std::string definer;
      // The search in MODULES keeps the result free of duplicates, so ExportModule loads each
      // helper module once and unloads it once. The exported module itself is left out, being
      // loaded already.
      if (!augmented || !GetNodeAttrString(augmented, 50, definer) || definer.empty() ||
          definer == moduleName || std::find(modules.begin(), modules.end(), definer) != modules.end())
        continue;
      for (hVltList index = FirstElement(augmented, 21); index; index = VltFindNextListElement(index)) {
        std::string name;
        // One index name that resolves to nothing is enough to ask for the module, so the scan of
        // this row's index stops there.
        if (GetNodeAttrString(nullptr, 2, name, index) && !name.empty() && !ListedNode(augmented, index)) {
          modules.push_back(definer);
          break;
        }
      }
    }
  }
  return modules;
}

// A comment holds no "--" and no character outside ASCII.
std::string Comment(const std::string &text) {
  // A blank is put between two neighbouring hyphens: "a---b" becomes "a- - -b". A hyphen at the
  // very end is kept apart from the closing mark by the blank in " -->". The replacement goes byte
  // by byte, so a character of two UTF-8 bytes gives two question marks.
  std::string body;
  for (unsigned char c : text) {
    if (c == '-' && !body.empty() && body.back() == '-') body += ' ';
    body += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
  }
  return "<!-- " + body + " -->";
}

// Q is the indentation two steps above the enumeration elements, which start at Q + 4. The label
// becomes the schema value, and the number goes into an appinfo element because the NMTOKEN
// restriction has no other place for it. Elements without a label are left out.
void ValueLines(hVltNode node, int q, std::string &out) {
  for (hVltList e = FirstElement(node, 13); e; e = VltFindNextListElement(e)) {
    std::string label;
    if (!GetNodeAttrString(nullptr, 36, label, e)) continue;
    LONG value = 0;
    VltGetListElementInt(e, 35, &value);
    Line(q + 4, {"<xsd:enumeration value=\"", Attr(label), "\">"}, out);
    Line(q + 6, "<xsd:annotation>", out);
    Line(q + 8, "<xsd:appinfo>", out);
    Line(q + 10, {"<intVal>", std::to_string(static_cast<int>(value)), "</intVal>"}, out);
    Line(q + 8, "</xsd:appinfo>", out);
    Line(q + 6, "</xsd:annotation>", out);
    Line(q + 4, "</xsd:enumeration>", out);
  }
}

// The kind of facet a range turns into: lower and upper value, lower and upper length, or a
// regular expression. With kNone the ranges of the type leave no trace in the schema.
enum class Facet { kNone, kInclusive, kLength, kPattern };

// BASE is normally a mapped name, and the tests are case-sensitive substring searches in which a
// later match replaces an earlier one. "smi:Integer32" gives kInclusive, "smi:OctetString"
// kLength, "xsd:string" kPattern and "SNMPv2-SMI:TimeTicks" kNone. The raw SMI spellings "INTEGER"
// and "OCTET STRING" count only for inline types, where NAMED is false.
Facet FacetOf(const std::string &base, bool named) {
  Facet facet = Facet::kNone;
  if (base.find("Integer") != std::string::npos || (!named && base.find("INTEGER") != std::string::npos))
    facet = Facet::kInclusive;
  // Gauge32 (and SMIv1's Gauge) take ranges like Unsigned32, whose named
  // type they restrict.
  if (base.find("Unsigned") != std::string::npos || base.find("Gauge") != std::string::npos)
    facet = Facet::kInclusive;
  if (base.find("OctetString") != std::string::npos || (!named && base.find("OCTET STRING") != std::string::npos))
    facet = Facet::kLength;
  if (base.find("xsd:string") != std::string::npos) facet = Facet::kPattern;
  return facet;
}

// The ranges of a node as facet pairs or as one pattern.
struct Ranges {
  // Set from the number of elements in the list, not from the facets read, so it can be true while
  // FACETS is empty or holds a single pair. The writers therefore check FACETS as well.
  bool several = false;
  std::vector<std::pair<std::string, std::string>> facets;  // lower and upper facet lines, unindented
  // Filled only for kPattern, and FACETS only for the two facet pairs, so at most one of them has
  // content. Both are empty for kNone.
  std::string pattern;
};

Ranges ReadRanges(hVltNode node, const std::string &base, bool named) {
  Ranges ranges;
  hVltList first = FirstElement(node, 12);
  ranges.several = CountElements(first) >= 2;
  const Facet facet = FacetOf(base, named);
  for (hVltList e = first; e; e = VltFindNextListElement(e)) {
    LONG low = 0, high = 0;
    // A range that lacks one of its bounds is dropped as a whole, since half a pair would leave
    // the type open on one side.
    if (!VltGetListElementInt(e, 33, &low) || !VltGetListElementInt(e, 34, &high)) continue;
    const std::string lo = Bound(node, low), hi = Bound(node, high);
    switch (facet) {
      case Facet::kInclusive:
        ranges.facets.push_back({"<xsd:minInclusive value=\"" + lo + "\"/>", "<xsd:maxInclusive value=\"" + hi + "\"/>"});
        break;
      case Facet::kLength:
        ranges.facets.push_back({"<xsd:minLength value=\"" + lo + "\"/>", "<xsd:maxLength value=\"" + hi + "\"/>"});
        break;
      case Facet::kPattern: {
        // A range from 0 also gets an optional group around it: 0..255 gives a repeat of {0,255}
        // inside {0,1}, while 1..8 gives a plain repeat of {1,8}. The range 0..0 takes the plain
        // form {0,0}.
        const std::string alternative = lo == "0" && hi != "0"
                                            ? "((((\\p{IsBasicLatin})){" + lo + "," + hi + "})){0,1}"
                                            : "(((\\p{IsBasicLatin})){" + lo + "," + hi + "})";
        // Each further range wraps what is there, so three ranges a, b and c end up as ((a|b)|c).
        // The result stays one expression, which is why the writers need no union for patterns.
        ranges.pattern = ranges.pattern.empty() ? alternative : "(" + ranges.pattern + "|" + alternative + ")";
        break;
      }
      case Facet::kNone:
        break;
    }
  }
  return ranges;
}

}  // namespace

namespace atlas {

std::string SchemaEscapeText(const std::string &text, int indent) {
  std::string out;
  AppendSchemaText(text, indent, out);
  return out;
}

void AppendSchemaText(const std::string &text, int indent, std::string &out) {
  const size_t blanks = static_cast<size_t>(std::max(indent, 0));
  // An indentation of 0 here only strips the common indentation; the blanks asked for are put in
  // below, line by line, while the text is escaped straight into OUT.
  const std::string lines = IndentTextLines(text, 0);
  const std::string_view view(lines);
  out.append(blanks, ' ');
  // Each "\r\n" (which escaping keeps) is followed by the indentation.
  size_t at = 0;
  for (size_t end; (end = view.find("\r\n", at)) != std::string_view::npos; at = end + 2) {
    AppendXmlText(view.substr(at, end - at), out);
    out += "\r\n";
    out.append(blanks, ' ');
  }
  // The last line, or the whole text when it has no line break, is written without a line end.
  // Callers that go on with a closing tag must add "\r\n" themselves, as the documentation writers
  // do.
  AppendXmlText(view.substr(at), out);
}

}  // namespace atlas

struct CSmidb2Schema::Declaration {
  // TYPE is the value of the type attribute. It is empty when neither the syntax nor its base type
  // resolves in the document, and the declaration is then written without that attribute.
  std::string name, oid, access, status, units, type;
  // Finished simpleType elements, already indented for the place Describe was told, ready to be
  // appended between the annotation and the closing tag.
  std::string enumeration, range;  // inline types
  // These say that the node has the clause, not that text came of it: a range on a type without a
  // facet kind gives hasRange with an empty RANGE. The writers test the strings to choose between
  // an inline type and a type attribute.
  bool hasEnumeration = false, hasRange = false;
  hVltNode convention = nullptr;
};

CSmidb2Schema::CSmidb2Schema() = default;
CSmidb2Schema::~CSmidb2Schema() = default;

// The exported module goes by two names: its nodes report the module name, while the type lists
// are keyed by the load name. Own nodes are translated to the load name here, because FindType
// compares the owner with the module part of list entries. A node without a module name counts as
// an own one.
std::string CSmidb2Schema::NodeOwner(hVltNode node) const {
  std::string owner = atlas::GetNodeModuleName(node);
  return owner.empty() || owner == moduleName_ ? loadName_ : owner;
}

// During an export the list is read on the first question and stays put, so the returned reference
// holds until the export ends. Outside an export each call clears and refills the list, and a
// reference from an earlier call must not be used any more.
const std::vector<std::string> &CSmidb2Schema::TypeEntries(bool conventions) {
  TypeList &list = conventions ? conventions_ : assignments_;
  if (!list.read || !exporting_) {
    list.entries.clear();
    atlas::WalkEnumeration(conventions ? VltEnumTextualConvention : VltEnumTypeAssignments,
                           [&](const std::string &entry) { list.entries.push_back(entry); });
    list.read = true;
  }
  return list.entries;
}

// Searches the textual conventions first and the type assignments second, and returns the first
// entry whose last part is NAME. An empty OWNER accepts entries of any module. A type that is not
// found comes back with a null node and an empty module.
CSmidb2Schema::TypeOrigin CSmidb2Schema::FindType(const std::string &name, const std::string &owner,
                                                  bool conventionsOnly) {
  // The loaded modules do not change during an export: each question is
  // answered from the two lists once.
  std::string key;
  if (exporting_) {
    key.reserve(name.size() + owner.size() + 2);
    // The key is the flag, the name, a zero character and the owner. Without the separator, the
    // name "ab" with owner "c" and the name "a" with owner "bc" would share one answer.
    key.append(1, conventionsOnly ? '1' : '0').append(name).append(1, '\0').append(owner);
    auto known = foundTypes_.find(key);
    if (known != foundTypes_.end()) return known->second;
  }
  TypeOrigin found;
  for (bool conventions : {true, false}) {
    if (found.node || (conventionsOnly && !conventions)) break;
    for (const std::string &entry : TypeEntries(conventions)) {
      // Entries look like MODULE.name. For the name "Foo", "X-MIB.Foo" passes, while "X-MIB.MyFoo"
      // has the right tail but no dot before it. The length test must come first, because the
      // subtractions after it would wrap around on a shorter entry.
      if (entry.size() < name.size() + 1 || entry.compare(entry.size() - name.size(), name.size(), name) ||
          entry[entry.size() - name.size() - 1] != '.' || (!owner.empty() && atlas::EnumEntryModule(entry) != owner))
        continue;
      hVltNode node = VltMapStrToNode(entry.c_str());
      // The look-up may fail or lead to a node of another name. Such an entry is passed over and
      // the search goes on with the next one.
      if (!node || atlas::GetNodeName(node) != name) continue;
      found = {atlas::GetNodeModuleName(node), node};
      break;
    }
  }
  // Misses are stored too, so a name that no list holds costs one scan per export and not one for
  // each object that uses it.
  if (exporting_) foundTypes_.emplace(std::move(key), found);
  return found;
}

hVltNode CSmidb2Schema::FindTextualConvention(const std::string &name) {
  return name.empty() ? nullptr : FindType(name, loadName_, true).node;
}

// The answer is a bare name for a type of the exported module, or a prefixed one whose module is
// noted in referenced_ for the imports. A name known neither to the lists nor to the table comes
// back unchanged; callers rely on this when they compare the result with "BITS".
std::string CSmidb2Schema::MapSmiType(const std::string &name, bool base, const std::string &owner) {
  if (name.empty()) return name;
  // FROM is a load name, for searching the lists, and SELF is the module name that nodes report.
  // The two can differ, so they must not be swapped in the comparisons below.
  const std::string from = owner.empty() ? loadName_ : owner;
  const std::string self = moduleName_.empty() ? loadName_ : moduleName_;
  // A convention or type assignment the definition's module lists: its own
  // keep their bare names, others take the prefix of the defining module.
  TypeOrigin origin = FindType(name, from, false);
  // A definition of another module whose list the database does not hold
  // for it: any loaded module's list that names the type tells its origin.
  if (!origin.node && from != loadName_) origin = FindType(name, std::string(), false);
  if (origin.node && !origin.module.empty()) {
    if (origin.module == self) return name;
    referenced_.insert(origin.module);
    return origin.module + ":" + name;
  }
  struct Row {
    const char *name, *v0, *v1, *v2;
  };
  // The three columns belong to version_ 0, 1 and any other value. A null means the type has no
  // mapping in that version and keeps its bare name: Counter32 becomes "SNMPv2-SMI:Counter32" for
  // version 1 and stays "Counter32" for version 0.
  static constexpr Row kTable[] = {
      {"TimeTicks", "RFC1155-SMI:TimeTicks", "SNMPv2-SMI:TimeTicks", "SNMPv2-SMI:TimeTicks"},
      {"IpAddress", "RFC1155-SMI:IpAddress", "SNMPv2-SMI:IpAddress", "SNMPv2-SMI:IpAddress"},
      {"Opaque", "RFC1155-SMI:Opaque", "SNMPv2-SMI:Opaque", "SNMPv2-SMI:Opaque"},
      {"Gauge", "RFC1155-SMI:Gauge", nullptr, "RFC1155-SMI:Gauge"},
      {"Counter", "RFC1155-SMI:Counter", nullptr, "RFC1155-SMI:Counter"},
      {"NetworkAddress", "RFC1155-SMI:NetworkAddress", nullptr, "SNMPv2-SMI:NetworkAddress"},
      {"Integer32", nullptr, "smi:Integer32", "smi:Integer32"},
      {"Unsigned32", nullptr, "smi:Unsigned32", "smi:Unsigned32"},
      {"Gauge32", nullptr, "SNMPv2-SMI:Gauge32", "SNMPv2-SMI:Gauge32"},
      {"Counter32", nullptr, "SNMPv2-SMI:Counter32", "SNMPv2-SMI:Counter32"},
      {"Counter64", nullptr, "SNMPv2-SMI:Counter64", "SNMPv2-SMI:Counter64"},
      {"INTEGER", "smi:Integer32", "smi:Integer32", "smi:Integer32"},
      {"OCTET STRING", "smi:OctetString", "smi:OctetString", "smi:OctetString"},
      {"OBJECT IDENTIFIER", "smi:ObjectIdentifier", "smi:ObjectIdentifier", "smi:ObjectIdentifier"},
  };
  for (const Row &row : kTable) {
    if (name != row.name) continue;
    const char *mapped = version_ == 0 ? row.v0 : version_ == 1 ? row.v1 : row.v2;
    if (!mapped) return name;
    std::string type = mapped;
    // For version 1, an object whose syntax merely derives from OCTET STRING, such as a textual
    // convention, gets a string as its base. Through FacetOf this also decides how its sizes are
    // written: as a pattern here, but as length facets for a plain OCTET STRING.
    if (version_ == 1 && name == "OCTET STRING" && !base) type = "xsd:string";
    const size_t colon = type.find(':');
    const std::string prefix = type.substr(0, colon);
    // The defining module of a base type is never imported into itself.
    if (prefix == self) return type.substr(colon + 1);
    // The xsd prefix is declared in every document head and needs no import. The prefix "smi" is
    // recorded as well, because ExportModule decides on the import of the shared types by it.
    if (prefix != "xsd") referenced_.insert(prefix);
    return type;
  }
  return name;
}

// P is the indentation of the outer simpleType. Without a value list the method returns false and
// leaves OUT untouched.
bool CSmidb2Schema::WriteEnumerationType(hVltNode node, int p, bool bits, std::string &out) {
  hVltList first = FirstElement(node, 13);
  if (!first) return false;
  if (!bits) {
    Line(p, "<xsd:simpleType>", out);
    Line(p + 2, "<xsd:restriction base=\"xsd:NMTOKEN\">", out);
    ValueLines(node, p, out);
    Line(p + 2, "</xsd:restriction>", out);
    Line(p, "</xsd:simpleType>", out);
    return true;
  }
  // A BITS value is a list of labels. XML Schema allows no length facet on the list element
  // itself, so the list sits in an anonymous type that an outer restriction limits. On a list,
  // maxLength counts items: a BITS type with three labels accepts at most three of them.
  Line(p, "<xsd:simpleType>", out);
  Line(p + 2, "<xsd:restriction>", out);
  Line(p + 4, "<xsd:simpleType>", out);
  Line(p + 6, "<xsd:list>", out);
  Line(p + 8, "<xsd:simpleType>", out);
  Line(p + 10, "<xsd:restriction base=\"xsd:NMTOKEN\">", out);
  ValueLines(node, p + 8, out);
  Line(p + 10, "</xsd:restriction>", out);
  Line(p + 8, "</xsd:simpleType>", out);
  Line(p + 6, "</xsd:list>", out);
  Line(p + 4, "</xsd:simpleType>", out);
  Line(p + 4, "<xsd:maxLength value=\"" + std::to_string(CountElements(first)) + "\"/>", out);
  Line(p + 2, "</xsd:restriction>", out);
  Line(p, "</xsd:simpleType>", out);
  return true;
}

// BASE decides which kind of facet the ranges become and is the base of a pattern; TYPE is the
// base that value and length facets restrict. True means the node has ranges, even when their type
// has no facet kind and nothing was written.
bool CSmidb2Schema::WriteRangeType(hVltNode node, const std::string &base, const std::string &type, int p,
                                   hVltNode convention, std::string &out) {
  if (!FirstElement(node, 12)) return false;
  const Ranges ranges = ReadRanges(node, base, false);
  // Built once and copied into each simpleType written below, so that every member of a union
  // carries the display hint of the convention.
  std::string annotation;
  if (convention) {
    Line(p + 2, "<xsd:annotation>", annotation);
    Line(p + 4, "<xsd:appinfo>", annotation);
    Line(p + 6, {"<displayHint>", atlas::XmlText(Item(convention, 15)), "</displayHint>"}, annotation);
    Line(p + 4, "</xsd:appinfo>", annotation);
    Line(p + 2, "</xsd:annotation>", annotation);
  }
  if (!ranges.pattern.empty()) {
    Line(p, "<xsd:simpleType>", out);
    out += annotation;
    Line(p + 2, "<xsd:restriction base=\"" + Attr(base) + "\">", out);
    Line(p + 4, "<xsd:pattern value=\"" + Attr(ranges.pattern) + "\"/>", out);
    Line(p + 2, "</xsd:restriction>", out);
    Line(p, "</xsd:simpleType>", out);
    return true;
  }
  // Members of a union lie two levels deeper than a single type. For the ranges 1..5 and 10..20
  // this gives a union of two simple types, one with the bounds 1 and 5, the other with 10 and 20.
  const int shift = ranges.several ? 4 : 0;
  std::string members;
  for (const auto &[lower, upper] : ranges.facets) {
    Line(p + shift, "<xsd:simpleType>", members);
    members += annotation;
    Line(p + shift + 2, "<xsd:restriction base=\"" + Attr(type) + "\">", members);
    Line(p + shift + 4, lower, members);
    Line(p + shift + 4, upper, members);
    Line(p + shift + 2, "</xsd:restriction>", members);
    Line(p + shift, "</xsd:simpleType>", members);
  }
  // The wrapper depends on MEMBERS having content, since a union element without member types
  // would not be a valid schema. With no facets at all OUT stays unchanged.
  if (ranges.several && !members.empty()) {
    Line(p, "<xsd:simpleType>", out);
    Line(p + 2, "<xsd:union>", out);
    out += members;
    Line(p + 2, "</xsd:union>", out);
    Line(p, "</xsd:simpleType>", out);
  } else {
    out += members;
  }
  return true;
}

// The counterpart of WriteEnumerationType for types with a name, where the caller supplies the
// simpleType. The restriction is left open: a plain enumeration gets just its value lines, and
// BITS opens a restriction but does not close it. WriteNamedTypes writes the missing tags.
bool CSmidb2Schema::WriteEnumerationFacets(hVltNode node, int p, bool bits, std::string &out) {
  hVltList first = FirstElement(node, 13);
  if (!first) return false;
  if (!bits) {
    ValueLines(node, p, out);
    return true;
  }
  Line(p + 2, "<xsd:restriction>", out);
  Line(p + 4, "<xsd:simpleType>", out);
  Line(p + 6, "<xsd:list>", out);
  Line(p + 8, "<xsd:simpleType>", out);
  Line(p + 10, "<xsd:restriction base=\"xsd:NMTOKEN\">", out);
  ValueLines(node, p + 8, out);
  Line(p + 10, "</xsd:restriction>", out);
  Line(p + 8, "</xsd:simpleType>", out);
  Line(p + 6, "</xsd:list>", out);
  Line(p + 4, "</xsd:simpleType>", out);
  Line(p + 4, "<xsd:maxLength value=\"" + std::to_string(CountElements(first)) + "\"/>", out);
  return true;
}

// Unlike WriteEnumerationFacets, this writes complete restriction or union elements. True with an
// empty OUT means that the ranges have no facet form, and WriteNamedTypes then falls back to a
// plain restriction of the type.
bool CSmidb2Schema::WriteRangeFacets(hVltNode node, const std::string &base, std::string &out) {
  if (!FirstElement(node, 12)) return false;
  const Ranges ranges = ReadRanges(node, base, true);
  if (!ranges.pattern.empty()) {
    Line(4, "<xsd:restriction base=\"" + Attr(base) + "\">", out);
    Line(6, "<xsd:pattern value=\"" + Attr(ranges.pattern) + "\"/>", out);
    Line(4, "</xsd:restriction>", out);
    return true;
  }
  if (ranges.facets.empty()) return true;
  if (!ranges.several) {
    Line(4, "<xsd:restriction base=\"" + Attr(base) + "\">", out);
    Line(6, ranges.facets[0].first, out);
    Line(6, ranges.facets[0].second, out);
    Line(4, "</xsd:restriction>", out);
    return true;
  }
  Line(4, "<xsd:union>", out);
  for (const auto &[lower, upper] : ranges.facets) {
    Line(6, "<xsd:simpleType>", out);
    Line(8, "<xsd:restriction base=\"" + Attr(base) + "\">", out);
    Line(10, lower, out);
    Line(10, upper, out);
    Line(8, "</xsd:restriction>", out);
    Line(6, "</xsd:simpleType>", out);
  }
  Line(4, "</xsd:union>", out);
  return true;
}

// Gathers what an element or attribute declaration needs. It also has side effects that later
// steps depend on: the type mapping fills referenced_, and BITS objects are put on bitsList_ for
// WriteBitsTypes. INLINEINDENT must fit the place where the caller appends the inline type.
CSmidb2Schema::Declaration CSmidb2Schema::Describe(hVltNode node, int inlineIndent) {
  Declaration d;
  d.name = Item(node, 2);
  d.oid = Item(node, 3);
  d.access = AccessWord(node);
  d.status = StatusWord(node);
  d.units = Item(node, 19);
  const std::string syntax = Item(node, 11), baseSyntax = Item(node, 51);
  // Both attributes are compared as text. True means the object uses a base type directly; an
  // object with a textual convention gives false, which steers the string mapping in MapSmiType.
  const bool base = baseSyntax == syntax;
  const std::string owner = NodeOwner(node);
  d.convention = FindTextualConvention(syntax);
  d.type = MapSmiType(syntax, base, owner);
  std::string mappedBase = MapSmiType(baseSyntax, base, owner);
  // A type name that the document does not define falls back to its base
  // type, so that every name the schema uses resolves.
  auto resolves = [&](const std::string &type) {
    // A prefixed name counts as resolved because MapSmiType has noted its module for import. A
    // bare name must be one of the exported module's own types.
    return type.find(':') != std::string::npos || FindType(type, loadName_, false).module == moduleName_;
  };
  // BITS takes the last way out: the bare name is no type of the document, so TYPE becomes empty
  // and the inline list written below describes the value.
  if (!resolves(d.type)) d.type = resolves(mappedBase) ? mappedBase : std::string();
  const bool bits = mappedBase == "BITS";
  // A BITS index column is described again for every row that augments
  // its own: its named type is still written once, as two global types of
  // one name make the schema fail to compile.
  if (bits && owner == loadName_ &&
      std::none_of(bitsList_.begin(), bitsList_.end(), [&](hVltNode n) { return Item(n, 2) == d.name; }))
    bitsList_.push_back(node);
  d.hasEnumeration = WriteEnumerationType(node, inlineIndent, bits, d.enumeration);
  d.hasRange = WriteRangeType(node, mappedBase, d.type, inlineIndent, d.convention, d.range);
  return d;
}

void CSmidb2Schema::WriteObjectElement(hVltNode node, std::string &out) {
  Declaration d = Describe(node, 8);
  // XML Schema forbids a type attribute together with an inline type, so the attribute is written
  // only when neither inline text exists.
  const bool inlineType = !d.enumeration.empty() || !d.range.empty();
  std::string head = "<xsd:element name=\"" + Attr(d.name) + "\"";
  if (!inlineType && !d.type.empty()) head += " type=\"" + Attr(d.type) + "\"";
  Line(6, head + " minOccurs=\"0\">", out);
  Line(8, "<xsd:annotation>", out);
  Line(10, "<xsd:appinfo>", out);
  Line(12, {"<maxAccess>", d.access, "</maxAccess>"}, out);
  Line(12, {"<oid>", atlas::XmlText(d.oid), "</oid>"}, out);
  Line(12, {"<status>", d.status, "</status>"}, out);
  // The default value is itself a list. Several entries are joined by single blanks, so a BITS
  // default of two labels a and b reads "a b", the same form as a list value in the data.
  if (hVltList e = FirstElement(node, 23)) {
    std::string values;
    for (; e; e = VltFindNextListElement(e)) {
      std::string value;
      if (!GetNodeAttrString(nullptr, 2, value, e)) continue;
      if (!values.empty()) values += ' ';
      values += value;
    }
    Line(12, {"<default>", atlas::XmlText(values), "</default>"}, out);
  }
  if (!d.units.empty()) Line(12, {"<units>", atlas::XmlText(d.units), "</units>"}, out);
  Line(10, "</xsd:appinfo>", out);
  Line(10, "<xsd:documentation>", out);
  atlas::AppendSchemaText(Item(node, 7), 12, out);
  out += "\r\n";
  Line(10, "</xsd:documentation>", out);
  Line(8, "</xsd:annotation>", out);
  out += d.enumeration;
  // A declaration can hold one inline type, and the enumeration wins when a node has both clauses.
  if (d.enumeration.empty()) out += d.range;
  Line(6, "</xsd:element>", out);
}

// Index objects become required attributes of their row, so a row in the data cannot be written
// without the values that identify it.
void CSmidb2Schema::WriteIndexAttribute(hVltNode node, std::string &out) {
  Declaration d = Describe(node, 6);
  const bool inlineType = !d.enumeration.empty() || !d.range.empty();
  std::string head = "<xsd:attribute name=\"" + Attr(d.name) + "\"";
  if (!inlineType && !d.type.empty()) head += " type=\"" + Attr(d.type) + "\"";
  Line(4, head + " use=\"required\">", out);
  // When the syntax is a convention of the exported module and the object has ranges, the
  // annotation with access, OID, status and description is left out; the inline range type then
  // carries an annotation with the display hint.
  if (!d.convention || !d.hasRange) {
    Line(6, "<xsd:annotation>", out);
    Line(8, "<xsd:appinfo>", out);
    Line(10, {"<maxAccess>", d.access, "</maxAccess>"}, out);
    Line(10, {"<oid>", atlas::XmlText(d.oid), "</oid>"}, out);
    Line(10, {"<status>", d.status, "</status>"}, out);
    Line(8, "</xsd:appinfo>", out);
    Line(8, "<xsd:documentation>", out);
    atlas::AppendSchemaText(Item(node, 7), 10, out);
    out += "\r\n";
    Line(8, "</xsd:documentation>", out);
    Line(6, "</xsd:annotation>", out);
  }
  out += d.enumeration;
  if (d.enumeration.empty()) out += d.range;
  Line(4, "</xsd:attribute>", out);
}

void CSmidb2Schema::CollectParents(const std::vector<CSmidb2Txt::ModuleNode> &nodes, std::vector<hVltNode> &parents,
                                   std::vector<std::pair<hVltNode, hVltNode>> &children) {
  for (const CSmidb2Txt::ModuleNode &entry : nodes) {
    if (!entry.inModule) continue;
    hVltNode node = entry.node;
    // A node can have an own definition beside the one in the tree. That definition replaces it,
    // and if another module made it the entry is not part of this export.
    if (entry.own) {
      if (entry.definer != moduleName_) continue;
      node = entry.own;
    }
    if (atlas::GetNodeKind(node) != atlas::kKindObjectType) continue;
    hVltNode parent = VltFindNodeParent(node);
    if (!parent) continue;
    // Two kinds of children pass: anything directly below a node whose item 60 is 1, and below
    // other parents just the objects with neither item 60 nor item 61 set. These are the columns
    // and the scalars for which WriteComplexType writes declarations.
    if (IntItemIs(parent, 60, 1) || (!IntItemIs(node, 60, 1) && !IntItemIs(node, 61, 1)))
      children.emplace_back(parent, node);
  }
  // Parents by depth, those of one depth in the order of the tree (the
  // order their first child was found): never by handle, whose order is
  // that of the database's memory.
  std::vector<std::pair<int, hVltNode>> depths;
  // The set only answers whether a parent was met before; the order comes from the vector, which
  // takes each parent at its first child.
  std::unordered_set<hVltNode> seen;
  for (const auto &[parent, child] : children)
    if (seen.insert(parent).second) depths.emplace_back(NodeDepth(parent), parent);
  // The sort has to be stable, as depth is the only key and parents of equal depth must stay in
  // tree order. The same module then gives the same order of types on every run.
  std::stable_sort(depths.begin(), depths.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
  for (const auto &[depth, parent] : depths) parents.push_back(parent);
}

void CSmidb2Schema::WriteModuleDocumentation(const std::vector<CSmidb2Txt::ModuleNode> &nodes, std::string &out) {
  for (const CSmidb2Txt::ModuleNode &entry : nodes) {
    if (!entry.inModule) continue;
    hVltNode own = entry.own;
    if (own && entry.definer != moduleName_) continue;
    hVltNode definition = own ? own : entry.node;
    // The first module identity found is written and ends the search. A module without one, as is
    // usual in SMIv1, gets no annotation.
    if (atlas::GetNodeKind(definition) != atlas::kKindModuleIdentity) continue;
    Line(2, "<xsd:annotation>", out);
    Line(4, "<xsd:documentation>", out);
    std::string description;
    if (GetNodeAttrString(definition, 7, description)) {
      atlas::AppendSchemaText(description, 8, out);
      out += "\r\n";
    }
    Line(4, "</xsd:documentation>", out);
    Line(2, "</xsd:annotation>", out);
    out += "\r\n";
    return;
  }
}

void CSmidb2Schema::WriteParentElement(hVltNode d, std::string &out) {
  const int kind = atlas::GetNodeKind(d);
  const std::string name = Attr(Item(d, 2));
  // Plain OID nodes have no access or status of their own, so both are written as "unknown". The
  // type name is the node's name followed by "Type" and has to stay the same as the one
  // WriteComplexType gives.
  if (kind == atlas::kKindModuleIdentity || kind == atlas::kKindObjectIdentifier) {
    Line(14, {"<xsd:element name=\"", name, "\" type=\"", name, "Type\" minOccurs=\"0\">"}, out);
    Line(16, "<xsd:annotation>", out);
    Line(18, "<xsd:appinfo>", out);
    Line(20, "<maxAccess>unknown</maxAccess>", out);
    Line(20, {"<oid>", atlas::XmlText(Item(d, 3)), "</oid>"}, out);
    Line(20, "<status>unknown</status>", out);
    Line(18, "</xsd:appinfo>", out);
    Line(16, "</xsd:annotation>", out);
    Line(14, "</xsd:element>", out);
    return;
  }
  // Of the object types, only those with item 60 set to 1 and a parent without it get an element
  // here, unbounded because the data holds one element for each row instance. Other kinds write
  // nothing.
  if (kind != atlas::kKindObjectType || !IntItemIs(d, 60, 1) || IntItemIs(VltFindNodeParent(d), 60, 1)) return;
  Line(14, "<xsd:element name=\"" + name + "\" type=\"" + name + "Type\" minOccurs=\"0\" maxOccurs=\"unbounded\">",
       out);
  Line(16, "<xsd:annotation>", out);
  Line(18, "<xsd:appinfo>", out);
  Line(20, {"<maxAccess>", AccessWord(d), "</maxAccess>"}, out);
  Line(20, {"<oid>", atlas::XmlText(Item(d, 3)), "</oid>"}, out);
  Line(20, {"<status>", StatusWord(d), "</status>"}, out);
  const std::string units = Item(d, 19);
  if (!units.empty()) Line(16, {"<units>", atlas::XmlText(units), "</units>"}, out);
  Line(18, "</xsd:appinfo>", out);
  Line(18, "<xsd:documentation>", out);
  atlas::AppendSchemaText(Item(d, 7), 20, out);
  out += "\r\n";
  Line(18, "</xsd:documentation>", out);
  Line(16, "</xsd:annotation>", out);
  Line(14, "</xsd:element>", out);
}

namespace {

// The nodes an INDEX (21) or AUGMENTS (22) clause of ROW names; LIST keeps
// its content when the row has no such clause.
void LoadListNodes(hVltNode row, int item, std::vector<hVltNode> &list) {
  hVltList first = FirstElement(row, item);
  if (!first) return;
  // The list is cleared only after the clause is known to exist, so callers must empty it
  // themselves between rows. Names that resolve to no node are skipped.
  list.clear();
  for (hVltList e = first; e; e = VltFindNextListElement(e))
    if (hVltNode node = ListedNode(row, e)) list.push_back(node);
}

}  // namespace

void CSmidb2Schema::WriteComplexType(hVltNode parent, const std::vector<std::pair<hVltNode, hVltNode>> &children,
                                     std::string &out) {
  // ExportModule tests the same thing before it writes the parent's element, and WriteBitsTypes
  // before it reserves the type's name. The three tests must agree, or an element could refer to a
  // type that is not written.
  if (!VltGetModuleNode(loadName_.c_str(), parent, 0)) return;
  LoadListNodes(parent, 21, indexList_);
  LoadListNodes(parent, 22, augmentsList_);
  Line(2, "<xsd:complexType name=\"" + Attr(Item(parent, 2)) + "Type\">", out);
  Line(4, "<xsd:sequence>", out);
  for (const auto &[owner, child] : children) {
    if (owner != parent || atlas::GetNodeKind(child) != atlas::kKindObjectType) continue;
    // An object only a notification carries is never read from an agent.
    if (IntItemIs(child, 20, 7)) continue;
    const std::string name = Item(child, 2);
    // Index columns are left out of the sequence because they follow as attributes. They are
    // matched by name without regard to case, not by handle.
    const bool indexColumn =
        !name.empty() && std::any_of(indexList_.begin(), indexList_.end(), [&](hVltNode n) {
          return kx::AsciiCaseCompare(Item(n, 2).c_str(), name.c_str()) == 0;
        });
    if (!indexColumn) WriteObjectElement(child, out);
  }
  Line(4, "</xsd:sequence>", out);
  // XML Schema wants attributes after the sequence, so they are written once it is closed.
  for (hVltNode node : indexList_) WriteIndexAttribute(node, out);
  // Emptied because LoadListNodes keeps old content for a row without the clause: the next parent
  // would otherwise inherit this row's index attributes.
  indexList_.clear();
  // A row that augments another is identified by that row's index. If barEntry augments fooEntry
  // and fooEntry is indexed by fooIndex, the type of barEntry gets the attribute fooIndex.
  for (hVltNode augmented : std::vector<hVltNode>(augmentsList_)) {
    LoadListNodes(augmented, 21, indexList_);
    for (hVltNode node : indexList_) WriteIndexAttribute(node, out);
    indexList_.clear();
  }
  augmentsList_.clear();
  Line(2, "</xsd:complexType>", out);
  out += "\r\n";
}

// Must run after the complex types, whose declarations fill bitsList_ through Describe. The list
// is emptied at the end for the next export.
void CSmidb2Schema::WriteBitsTypes(const std::vector<hVltNode> &parents, std::string &out) {
  // A BITS object named like a parent's complex type ("fooType" beside the
  // parent "foo") would make two global types of one name, and the schema
  // would not compile; its element carries the same type inline.
  std::unordered_set<std::string> complexTypes;
  for (hVltNode parent : parents)
    if (VltGetModuleNode(loadName_.c_str(), parent, 0)) complexTypes.insert(Item(parent, 2) + "Type");
  for (hVltNode node : bitsList_) {
    hVltList first = FirstElement(node, 13);
    if (!first || complexTypes.count(Item(node, 2))) continue;
    Line(2, "<xsd:simpleType name=\"" + Attr(Item(node, 2)) + "\">", out);
    Line(4, "<xsd:restriction>", out);
    Line(6, "<xsd:simpleType>", out);
    Line(8, "<xsd:list>", out);
    Line(10, "<xsd:simpleType>", out);
    Line(12, "<xsd:restriction base=\"xsd:NMTOKEN\">", out);
    ValueLines(node, 10, out);
    Line(12, "</xsd:restriction>", out);
    Line(10, "</xsd:simpleType>", out);
    Line(8, "</xsd:list>", out);
    Line(6, "</xsd:simpleType>", out);
    Line(6, "<xsd:maxLength value=\"" + std::to_string(CountElements(first)) + "\"/>", out);
    Line(4, "</xsd:restriction>", out);
    Line(2, "</xsd:simpleType>", out);
  }
  bitsList_.clear();
}

// Called once for the textual conventions and once for the type assignments. The nodes are
// collected before anything is written, so the type look-ups of the second loop do not touch the
// list while it is being walked.
void CSmidb2Schema::WriteNamedTypes(std::string &out, bool conventions) {
  if (loadName_.empty()) return;
  std::vector<hVltNode> nodes;
  for (const std::string &entry : TypeEntries(conventions)) {
    // The entry is compared by load name and its node by module name, since lists and nodes
    // identify the exported module differently. Entries of other modules, and those that lead to a
    // foreign node, are dropped.
    if (atlas::EnumEntryModule(entry) != loadName_) continue;
    hVltNode node = VltMapStrToNode(entry.c_str());
    if (node && atlas::GetNodeModuleName(node) == moduleName_ && !Item(node, 2).empty()) nodes.push_back(node);
  }
  for (hVltNode node : nodes) {
    const std::string syntax = Item(node, 11), baseSyntax = Item(node, 51);
    const bool base = baseSyntax == syntax;
    std::string type = MapSmiType(syntax, base), mappedBase = MapSmiType(baseSyntax, base);
    const bool bits = mappedBase == "BITS";
    std::string enumeration, range;
    const bool hasEnumeration = WriteEnumerationFacets(node, conventions ? 2 : 4, bits, enumeration);
    // Ranges are looked at only when there is no enumeration text, as the type body can hold just
    // one of them.
    if (!hasEnumeration || enumeration.empty()) WriteRangeFacets(node, mappedBase, range);
    Line(2, "<xsd:simpleType name=\"" + Attr(Item(node, 2)) + "\">", out);
    if (conventions) {
      Line(4, "<xsd:annotation>", out);
      std::string description;
      if (GetNodeAttrString(node, 7, description)) {
        Line(6, "<xsd:documentation>", out);
        atlas::AppendSchemaText(description, 8, out);
        out += "\r\n";
        Line(6, "</xsd:documentation>", out);
      }
      Line(4, "</xsd:annotation>", out);
    }
    if (!enumeration.empty()) {
      // The opening tag is written here for a plain enumeration, while the BITS text brings its
      // own. The closing tag below serves both.
      if (!bits) Line(4, "<xsd:restriction base=\"xsd:NMTOKEN\">", out);
      out += enumeration;
      Line(4, "</xsd:restriction>", out);
    } else if (!range.empty()) {
      out += range;
    } else {
      // A type of its own name, or of no name the schema defines, would not
      // resolve: its base then.
      const bool resolves = type.find(':') != std::string::npos ||
                            (type != Item(node, 2) && FindType(type, loadName_, false).node != nullptr);
      if (!resolves) type = mappedBase.find(':') != std::string::npos ? mappedBase : "xsd:string";
      Line(4, "<xsd:restriction base=\"" + Attr(type) + "\"/>", out);
    }
    Line(2, "</xsd:simpleType>", out);
  }
}

void CSmidb2Schema::WriteSmiBaseTypes(std::string &out) {
  // The application types that the modules of the SMI define by their tags:
  // the other schemas name them with this module's prefix.
  struct BaseType {
    const char *module, *name, *base;
  };
  static constexpr BaseType kBaseTypes[] = {
      {"RFC1155-SMI", "NetworkAddress", "IpAddress"},  {"RFC1155-SMI", "IpAddress", nullptr},
      {"RFC1155-SMI", "Counter", "smi:Unsigned32"},     {"RFC1155-SMI", "Gauge", "smi:Unsigned32"},
      {"RFC1155-SMI", "TimeTicks", "smi:Unsigned32"},   {"RFC1155-SMI", "Opaque", "smi:OctetString"},
      {"SNMPv2-SMI", "NetworkAddress", "IpAddress"},    {"SNMPv2-SMI", "IpAddress", nullptr},
      {"SNMPv2-SMI", "Counter32", "smi:Unsigned32"},    {"SNMPv2-SMI", "Gauge32", "smi:Unsigned32"},
      {"SNMPv2-SMI", "TimeTicks", "smi:Unsigned32"},    {"SNMPv2-SMI", "Opaque", "smi:OctetString"},
      {"SNMPv2-SMI", "Counter64", "xsd:unsignedLong"},
  };
  const std::string self = moduleName_.empty() ? loadName_ : moduleName_;
  for (const BaseType &type : kBaseTypes) {
    // For modules other than the two in the table nothing is written. A type the module lists
    // itself is left to WriteNamedTypes, as a second global type of the same name would make the
    // schema invalid.
    if (self != type.module || FindType(type.name, loadName_, false).node) continue;
    Line(2, std::string("<xsd:simpleType name=\"") + type.name + "\">", out);
    // A null base marks IpAddress, which is a string with a pattern. NetworkAddress refers to it
    // by its bare name although it comes first in the table; XML Schema allows a reference to a
    // type that is defined further down.
    if (type.base) {
      if (std::string(type.base).rfind("smi:", 0) == 0) referenced_.insert("smi");
      Line(4, std::string("<xsd:restriction base=\"") + type.base + "\"/>", out);
    } else {
      Line(4, "<xsd:restriction base=\"xsd:string\">", out);
      // Four octets of 0 to 255, written without leading zeros.
      Line(6,
           "<xsd:pattern value=\"(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])"
           "(\\.(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])){3}\"/>",
           out);
      Line(4, "</xsd:restriction>", out);
    }
    Line(2, "</xsd:simpleType>", out);
  }
}

int CSmidb2Schema::ExportModule(const std::string &module, std::string &text, const std::string &fileName,
                                bool isFile) {
  if (module.empty()) return 0;
  const CVaultModule *loaded = CVaultHlp::Instance().LoadModule(module, isFile);
  if (!loaded) {
    // The error is stored only when loading fails. A later success does not reset it, so
    // LastError() has a meaning only after a result of 0.
    lastError_ = static_cast<int>(VltGetLastError());
    return 0;
  }
  // The database knows the module by the record's load name: a registered
  // name can be given the module already loaded from that same file.
  const std::string loadName = loaded->loadName;
  loadName_ = loadName;
  moduleName_.clear();
  VltModuleInfo info{};
  info.dwSize = 1300;
  // The length is limited by the size of the field, so a name that fills it without a terminating
  // zero is still read correctly. If the call fails, the module name stays empty and the load name
  // takes its place as the document's own name.
  if (VltGetModuleInfo(loadName.c_str(), &info)) moduleName_.assign(info.name, strnlen(info.name, sizeof info.name));
  version_ = atlas::GetModuleSmiVersion(loadName_);
  // One walk of the tree and the module's entries for the passes below and
  // the IMPORTS. The modules of augmented rows whose index objects no
  // loaded module knows are held for this export (and the tree walked
  // again with them), so the schema does not depend on what else is open.
  CSmidb2Txt::ModuleWalk walk = CSmidb2Txt::WalkModule(loadName_);
  std::vector<std::string> held;
  // HELD gets the load names of the modules that really were loaded, and each is unloaded once at
  // the end. A helper that cannot be loaded is skipped, and the schema is written without the
  // index attributes that depend on it.
  for (const std::string &definer : ModulesOfUnknownIndexes(walk.nodes, moduleName_))
    if (const CVaultModule *helper = CVaultHlp::Instance().LoadModule(definer, false))
      held.push_back(helper->loadName);
  if (!held.empty()) walk = CSmidb2Txt::WalkModule(loadName_);
  // The object can run several exports one after another, so what the previous one collected is
  // dropped here.
  referenced_.clear();
  bitsList_.clear();
  // The type look-ups of this export are remembered until it returns.
  struct TypeCache {
    CSmidb2Schema &owner;
    explicit TypeCache(CSmidb2Schema &o) : owner(o) {
      // The cache starts empty and is created only after the helper modules are loaded, because
      // loading them changes the lists it remembers.
      Forget();
      owner.exporting_ = true;
    }
    // Being a destructor, this runs however the function is left, so no answers or node handles
    // outlive the export in the cache.
    ~TypeCache() {
      owner.exporting_ = false;
      Forget();
    }
    void Forget() {
      owner.conventions_ = {};
      owner.assignments_ = {};
      owner.foundTypes_.clear();
    }
  } typeCache(*this);

  // The body first: the types it names decide the namespaces of the head.
  std::string documentation, body;
  WriteModuleDocumentation(walk.nodes, documentation);
  std::vector<hVltNode> parents;
  std::vector<std::pair<hVltNode, hVltNode>> children;
  CollectParents(walk.nodes, parents, children);
  // The context's declarations, then the complex types, written in place
  // (a declaration reads the database only; the types collect the
  // referenced modules and BITS types).
  body.reserve(64 * 1024);
  Line(2, "<xsd:element name=\"snmp-data\">", body);
  Line(4, "<xsd:complexType>", body);
  Line(6, "<xsd:sequence>", body);
  Line(8, "<xsd:element name=\"context\" minOccurs=\"0\" maxOccurs=\"unbounded\">", body);
  Line(10, "<xsd:complexType>", body);
  Line(12, "<xsd:sequence>", body);
  for (hVltNode parent : parents)
    if (hVltNode definition = VltGetModuleNode(loadName_.c_str(), parent, 0)) WriteParentElement(definition, body);
  Line(12, "</xsd:sequence>", body);
  Line(12, "<xsd:attribute name=\"ipaddr\" type=\"xsd:NMTOKEN\" use=\"required\"/>", body);
  Line(12, "<xsd:attribute name=\"hostname\" type=\"xsd:NMTOKEN\"/>", body);
  Line(12, "<xsd:attribute name=\"port\" type=\"xsd:unsignedInt\" use=\"required\"/>", body);
  Line(12, "<xsd:attribute name=\"community\" type=\"xsd:NMTOKEN\" use=\"required\"/>", body);
  Line(12, "<xsd:attribute name=\"caching\" type=\"xsd:NMTOKEN\"/>", body);
  Line(12, "<xsd:attribute name=\"time\" type=\"xsd:dateTime\" use=\"required\"/>", body);
  Line(10, "</xsd:complexType>", body);
  Line(8, "</xsd:element>", body);
  Line(6, "</xsd:sequence>", body);
  Line(4, "</xsd:complexType>", body);
  Line(2, "</xsd:element>", body);
  body += "\r\n";
  // The order of these calls matters: the complex types fill the BITS list that WriteBitsTypes
  // empties, and each of the steps may add to referenced_, which the import list below reads.
  for (hVltNode parent : parents) WriteComplexType(parent, children, body);
  WriteBitsTypes(parents, body);
  WriteNamedTypes(body, true);
  WriteNamedTypes(body, false);
  WriteSmiBaseTypes(body);

  // The imported modules: those of the module's IMPORTS, then those whose
  // types the document names besides.
  const std::string self = moduleName_.empty() ? loadName_ : moduleName_;
  std::vector<std::string> imported;
  CSmidb2Txt builder;
  builder.ReadModuleInfo(loadName_);
  for (const auto &[source, symbol] : builder.ImportList(loadName_, walk))
    if (std::find(imported.begin(), imported.end(), source) == imported.end()) imported.push_back(source);
  // "smi" has its own fixed import and the module never imports itself. The set is sorted, so the
  // modules added here follow the IMPORTS in alphabetical order, each of them once.
  for (const std::string &module : referenced_)
    if (module != "smi" && module != self && std::find(imported.begin(), imported.end(), module) == imported.end())
      imported.push_back(module);
  // Any other import brings in the shared types as well, even if the document does not name one of
  // them directly.
  const bool smi = referenced_.count("smi") > 0 || !imported.empty();

  std::string out;
  out.reserve(4096 + 256 * imported.size() + documentation.size() + body.size());
  Line(0, "<?xml version=\"1.0\"?>", out);
  Line(0, Comment(fileName.empty() ? moduleName_ + ".xsd" : fileName), out);
  Line(0, Comment(std::string("XML Schema generated by Korinex Atlas Version ") + kVersion), out);
  Line(0, Comment(atlas::FormatLocalTime(atlas::ExportNow(), "%A, %B %d, %Y at %H:%M:%S")), out);
  out += "\r\n";
  // The default namespace equals the target namespace. This is what lets bare type names in the
  // body refer to the types of this document, while the types of other modules need the prefixes
  // declared below.
  Line(0, "<xsd:schema xmlns=\"" + Attr(Namespace(self)) + "\"", out);
  Line(12, "targetNamespace=\"" + Attr(Namespace(self)) + "\"", out);
  Line(12, "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"", out);
  Line(12, "xmlns:smi=\"" + Namespace("smi") + "\"", out);
  for (const std::string &m : imported) Line(12, "xmlns:" + Attr(m) + "=\"" + Attr(Namespace(m)) + "\"", out);
  Line(12, "xml:lang=\"en\"", out);
  Line(12, "elementFormDefault=\"qualified\"", out);
  Line(12, "attributeFormDefault=\"unqualified\">", out);
  out += "\r\n";
  // XML Schema requires annotations and imports to stand before other definitions, so the
  // documentation and the imports go between the head and the body that was built earlier.
  out += documentation;
  for (const std::string &m : imported)
    Line(2, "<xsd:import namespace=\"" + Attr(Namespace(m)) + "\" schemaLocation=\"" + Attr(Namespace(m)) + ".xsd\"/>",
         out);
  if (smi) {
    Line(2, "<xsd:import namespace=\"" + Namespace("smi") + "\" schemaLocation=\"" + Namespace("smi") + ".xsd\"/>", out);
    out += "\r\n";
  }
  out += body;
  out += "</xsd:schema>";

  // Unloading waits until the text is complete, since the writers read nodes of the loaded modules
  // up to that point. The lists cleared below hold handles of those nodes.
  CVaultHlp::Instance().UnloadModule(loadName);
  for (const std::string &helper : held) CVaultHlp::Instance().UnloadModule(helper);
  indexList_.clear();
  augmentsList_.clear();
  // The caller's string is replaced only here, after the last step that can return 0.
  text = std::move(out);
  return 1;
}

namespace atlas {

namespace {

class SchemaExporter : public ModuleExporter {
 public:
  std::optional<std::string> ExportModule(const std::string &input, bool isFile,
                                          const std::string &fileName) override {
    std::string text;
    // A result of 0 becomes an empty optional, so a caller can tell a failure from a text.
    if (!exporter_.ExportModule(input, text, fileName, isFile)) return std::nullopt;
    return text;
  }

 private:
  CSmidb2Schema exporter_;
};

}  // namespace

void InstallSchemaExporter() {
  // The table gets a factory, not an object: each call makes a new exporter with its own state,
  // owned by whoever receives the pointer.
  InstallExporter(kFormatXsd, [] { return std::unique_ptr<ModuleExporter>(new SchemaExporter); });
}

}  // namespace atlas
