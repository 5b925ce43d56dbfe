// The mapping of SMI syntaxes to YANG types and the collection of the
// module's textual conventions and type assignments as typedefs.
#include <string>
#include <vector>

#include "atlascommon/ExportHelpers.h"
#include "atlasyang/Smidb2Yang.h"
#include "yang_internal.h"

namespace {

// What a row of the mapping table fills besides the type name.
enum Restriction { kNone, kRange, kLength, kIntegerKind, kOctetKind, kBitsKind };

// The yang text already carries its prefix, and module names what that prefix is imported from, so
// the two change together: "inet:..." goes with ietf-inet-types, "yang:..." with ietf-yang-types.
// A plain built-in such as int32 has a null module.
struct TypeRow {
  const char *smi;
  const char *yang;
  const char *module;  // null: no import
  Restriction restriction;
};

// MapTableRow compares these names exactly. MapType looks here before it looks at the typedefs, so
// a convention with a row of its own, such as TruthValue, becomes boolean even when a typedef of
// that name was collected.
constexpr TypeRow kTypeRows[] = {
    {"INTEGER", "int32", nullptr, kIntegerKind},
    {"Integer32", "int32", nullptr, kRange},
    {"OCTET STRING", "binary", nullptr, kOctetKind},
    {"OBJECT IDENTIFIER", "yang:object-identifier", "ietf-yang-types", kNone},
    {"BITS", "bits", nullptr, kBitsKind},
    {"IpAddress", "inet:ipv4-address", "ietf-inet-types", kNone},
    {"NetworkAddress", "inet:ipv4-address", "ietf-inet-types", kNone},
    {"Counter32", "yang:counter32", "ietf-yang-types", kNone},
    {"Counter", "yang:counter32", "ietf-yang-types", kNone},
    {"Gauge32", "yang:gauge32", "ietf-yang-types", kRange},
    {"Gauge", "yang:gauge32", "ietf-yang-types", kRange},
    {"TimeTicks", "yang:timeticks", "ietf-yang-types", kNone},
    {"Opaque", "smiv2:opaque", "ietf-yang-smiv2", kNone},
    {"Counter64", "yang:counter64", "ietf-yang-types", kNone},
    {"Unsigned32", "uint32", nullptr, kRange},
    {"UInteger32", "uint32", nullptr, kRange},
    {"PhysAddress", "yang:phys-address", "ietf-yang-types", kLength},
    {"MacAddress", "yang:mac-address", "ietf-yang-types", kNone},
    {"TruthValue", "boolean", nullptr, kNone},
    {"ZeroBasedCounter32", "yang:zero-based-counter32", "ietf-yang-types", kNone},
    {"ZeroBasedCounter64", "yang:zero-based-counter64", "ietf-yang-types", kNone},
    {"CounterBasedGauge64", "yang:gauge64", "ietf-yang-types", kNone},
    {"InetAutonomousSystemNumber", "inet:as-number", "ietf-inet-types", kNone},
    {"InetVersion", "inet:ip-version", "ietf-inet-types", kNone},
    {"InetPortNumber", "inet:port-number", "ietf-inet-types", kNone},
    {"Dscp", "inet:dscp", "ietf-inet-types", kNone},
    {"IPv6FlowLabel", "inet:ipv6-flow-label", "ietf-inet-types", kNone},
    {"Uri", "inet:uri", "ietf-inet-types", kNone},
    {"TimeStamp", "yang:timestamp", "ietf-yang-types", kNone},
};

// Range bounds are stored as signed numbers. For these bases MakeRange has to read them as
// unsigned, or an upper bound above 2147483647 would come out negative.
bool IsUnsignedBase(const std::string &base) {
  for (const char *name : {"Unsigned32", "Gauge", "Gauge32", "Counter", "Counter32", "TimeTicks"})
    if (base == name) return true;
  return false;
}

// The part of an enumeration entry after its last ".".
std::string EntryName(const std::string &entry) {
  // "SNMPv2-TC.SmiTextualConvention.RowStatus" gives "RowStatus"; an entry without a dot is its
  // own name.
  const size_t dot = entry.rfind('.');
  return dot == std::string::npos ? entry : entry.substr(dot + 1);
}

std::string WithoutPrefix(const std::string &name) {
  const size_t colon = name.find(':');
  return colon == std::string::npos ? name : name.substr(colon + 1);
}

}  // namespace

std::string CSmidb2Yang::GetNodeSyntax(hVltNode node) {
  std::string text = yangdb::ReadNodeString(node, VLT_ITEM_SYNTAX, 2048);
  // A missing syntax is recorded as an error, but the empty text is still returned. The caller
  // goes on with a name that matches no table row.
  if (text.empty()) AddError(0, {});
  return text;
}

std::string CSmidb2Yang::GetNodeBaseSyntax(hVltNode node) {
  std::string text = yangdb::ReadNodeString(node, VLT_ITEM_BASE_SYNTAX, 1024);
  if (text.empty()) AddError(0, {});
  return text;
}

std::string CSmidb2Yang::MakeRange(hVltNode node) {
  hVltList element = yangdb::FirstElement(node, VLT_LIST_RANGES);
  // No list simply means no restriction, which is not an error. An empty result makes the writer
  // leave the range or length statement out.
  if (!element) return {};
  LONG syntax = 0, kind = 0;
  if (!yangdb::ReadNodeInt(node, VLT_ITEM_SYNTAX, syntax) ||
      !yangdb::ReadElementInt(element, VLT_ELEM_KIND, kind)) {
    AddError(0, {});
    return {};
  }
  // The kind of the first element decides for the whole list. A list of another kind, such as the
  // one ReadNamedNumbers accepts, yields an empty text and no error.
  if (kind != 22) return {};
  const bool unsignedBounds = IsUnsignedBase(GetNodeBaseSyntax(node));
  // The cast comes before the conversion to text: a stored -1294967296 is written as 3000000000
  // for a Gauge32 and stays negative for an INTEGER.
  auto bound = [unsignedBounds](LONG value) {
    return unsignedBounds ? std::to_string(static_cast<DWORD>(value)) : std::to_string(value);
  };
  std::string text;
  for (; element; element = VltFindNextListElement(element)) {
    LONG lower = 0, upper = 0;
    if (!yangdb::ReadElementInt(element, VLT_ELEM_LOWER, lower) ||
        !yangdb::ReadElementInt(element, VLT_ELEM_UPPER, upper)) {
      AddError(0, {});
      // One unreadable bound drops the pieces collected so far, so that a range with a part
      // missing is not taken for the whole restriction.
      return {};
    }
    // The pairs (1, 10) and (20, 20) become "1..10 | 20": pieces are joined with a bar, and equal
    // bounds shrink to a single number.
    if (!text.empty()) text += " | ";
    text += bound(lower);
    if (lower != upper) text += ".." + bound(upper);
  }
  return text;
}

bool CSmidb2Yang::ReadNamedNumbers(hVltNode node, std::vector<YangEnumItem> &items) {
  hVltList element = yangdb::FirstElement(node, VLT_LIST_NAMED_NUMBERS);
  if (!element) return false;
  LONG syntax = 0, kind = 0;
  if (!yangdb::ReadNodeInt(node, VLT_ITEM_SYNTAX, syntax) ||
      !yangdb::ReadElementInt(element, VLT_ELEM_KIND, kind)) {
    AddError(0, {});
    return false;
  }
  // False without an error tells MapTableRow that the list holds something else, and an INTEGER
  // then gets its range from MakeRange.
  if (kind != 23) return false;
  for (; element; element = VltFindNextListElement(element)) {
    LONG number = 0;
    // This stays false when the number cannot be read, because the label is then not asked for.
    // The one check below covers both failures.
    bool ok = false;
    std::string label;
    if (yangdb::ReadElementInt(element, VLT_ELEM_NUMBER, number))
      label = yangdb::ReadElementString(element, VLT_ELEM_LABEL, 1024, &ok);
    if (!ok) {
      AddError(0, {});
      return false;
    }
    items.push_back({label, std::to_string(number)});
  }
  return true;
}

// A row of the table for SYNTAX; false when none matches.
bool CSmidb2Yang::MapTableRow(hVltNode node, const std::string &syntax, bool noImport, YangType &type) {
  for (const TypeRow &row : kTypeRows) {
    if (syntax != row.smi) continue;
    type.name = row.yang;
    switch (row.restriction) {
      // Named numbers are tried first. A list of that kind turns int32 into enumeration, and any
      // other list, or none, leaves int32 with whatever range MakeRange finds.
      case kIntegerKind:
        if (ReadNamedNumbers(node, type.enums))
          type.name = "enumeration";
        else
          type.range = MakeRange(node);
        break;
      case kOctetKind:
        // A display hint marks the octets as text: KxLabel with the hint "255a" becomes string,
        // while kxOctets without one stays binary. The size restriction is kept in both cases.
        if (!GetNodeDisplayHint(node).empty()) type.name = "string";
        type.length = MakeRange(node);
        break;
      case kBitsKind:
        (void)ReadNamedNumbers(node, type.bits);
        break;
      case kRange:
        type.range = MakeRange(node);
        break;
      case kLength:
        type.length = MakeRange(node);
        break;
      case kNone:
        break;
    }
    // The import is held back for typedefs that belong to other modules. ModuleText does not write
    // those, so their prefixes would be imported for nothing.
    if (row.module && !noImport) AddImport(row.module, 0);
    return true;
  }
  return false;
}

// Names are compared without their module, and the first match wins. The pointer leads into
// module.typedefs and is good only until that vector grows.
const YangTypedef *CSmidb2Yang::FindTypedef(const std::string &name) const {
  for (const YangTypedef &typedef_ : module.typedefs)
    if (typedef_.name == name) return &typedef_;
  return nullptr;
}

// The built-in (or imported) type a typedef chain of this model comes down to.
std::string CSmidb2Yang::FinalBuiltinType(const std::string &typeName) const {
  std::string name = typeName;
  // The bound ends a chain that runs in a circle. A step is taken while the name has a prefix and
  // a typedef is found for it: kx-yang:KxMiddle leads to kx-yang:KxZInner and on to its type,
  // while yang:counter32 finds no typedef and is the answer.
  for (int depth = 0; depth < 64; ++depth) {
    const YangTypedef *next =
        name.find(':') == std::string::npos ? nullptr : FindTypedef(WithoutPrefix(name));
    if (!next || next->type.name.empty()) return name;
    name = next->type.name;
  }
  return name;
}

// Fills everything except the type, which ResolveTypedefs adds. It runs again for an entry in each
// pass that entry waits through.
YangTypedef CSmidb2Yang::MakeTypedef(hVltNode node, const std::string &entry) {
  YangTypedef typedef_;
  typedef_.module = GetNodeModuleName(node);
  typedef_.name = EntryName(entry);
  typedef_.status = GetNodeStatus(node);
  typedef_.description = GetNodeDescription(node);
  typedef_.reference = GetNodeReference(node);
  // The writer puts a filled hint out under the smiv2 prefix, so the hint and the import that
  // declares the prefix are set together.
  if (useSmiv2Extensions) {
    typedef_.displayHint = GetNodeDisplayHint(node);
    AddImport("ietf-yang-smiv2", 0);
  }
  return typedef_;
}

YangType CSmidb2Yang::MapType(hVltNode node, bool noImport, const std::string &typeName,
                              const std::string &path) {
  YangType type;
  // Without a node the caller supplies the finished name and path, as a leafref needs. With a node
  // both arguments are ignored.
  if (!node) {
    type.name = typeName;
    type.path = path;
    return type;
  }
  const std::string syntax = GetNodeSyntax(node), base = GetNodeBaseSyntax(node);
  if (MapTableRow(node, syntax, noImport, type)) return type;

  if (const YangTypedef *found = FindTypedef(syntax)) {
    const std::string owner = found->module;
    AddImport(owner, 0);
    std::string prefix = GetImportPrefix(owner);
    // A module does not import itself, so its own typedefs find no import prefix and take the
    // module's own. If the prefix is still empty, the type falls through to the base syntax below.
    if (prefix.empty() && owner == module.name) prefix = module.prefix;
    if (!prefix.empty()) {
      type.name = prefix + ":" + syntax;
      // A derived type restricts ranges and lengths only: YANG 1.0 keeps
      // the named numbers of an enumeration or bits in the typedef.
      const std::string builtin = FinalBuiltinType(found->type.name);
      if (builtin != "enumeration" && builtin != "bits" && builtin != "boolean") {
        if (base == "INTEGER" || base == "Integer32" || base == "Unsigned32" || base == "Gauge32" ||
            base == "Gauge") {
          // A type that comes down to a counter gets no range, even where its base syntax is one
          // of the integers listed above.
          if (builtin != "yang:counter32" && builtin != "yang:counter64") type.range = MakeRange(node);
        } else if (base == "OCTET STRING") {
          type.length = MakeRange(node);
        }
      }
      return type;
    }
  }
  // Outside the table and the typedefs (or a typedef of a module that is
  // never imported): the base syntax's own type, so no leaf goes untyped.
  if (strictTypes_) return type;
  if (MapTableRow(node, base, noImport, type)) return type;
  // The last resort, when the base syntax has no row either. Outside strict mode a type therefore
  // leaves here with a name.
  type.name = "string";
  return type;
}

// The conventions and the type assignments resolve together: a convention
// may be defined on a type assignment of the module (and the other way
// round), and such a typedef keeps the type and restrictions it derives from.
bool CSmidb2Yang::BuildTypedefs() {
  std::vector<std::string> entries;
  for (atlas::VltEnumFunction enumerate : {VltEnumTextualConvention, VltEnumTypeAssignments})
    atlas::WalkEnumeration(
        enumerate, [&entries](const std::string &entry) { entries.push_back(entry); }, loadName_);
  // Both kinds are gathered before anything is resolved, so a convention can wait for an
  // assignment that is enumerated after it.
  ResolveTypedefs(entries);
  return true;
}

bool CSmidb2Yang::CollectTypedefs(int kind) {
  atlas::VltEnumFunction enumerate;
  if (kind == VLT_TYPE_TEXTUAL_CONVENTION)
    enumerate = VltEnumTextualConvention;
  else if (kind == VLT_TYPE_TYPE_ASSIGNMENT)
    enumerate = VltEnumTypeAssignments;
  else
    return false;

  std::vector<std::string> entries;
  atlas::WalkEnumeration(
      enumerate, [&entries](const std::string &entry) { entries.push_back(entry); }, loadName_);
  ResolveTypedefs(entries);
  return true;
}

void CSmidb2Yang::ResolveTypedefs(const std::vector<std::string> &entries) {
  struct Pending {
    hVltNode node;
    std::string entry;
  };
  std::vector<Pending> pending;
  for (const std::string &entry : entries) {
    hVltNode node = VltMapStrToNode(entry.c_str());
    // An entry that maps to no node is reported and dropped, and the remaining ones are still
    // resolved.
    if (!node) {
      AddError(0, {});
      continue;
    }
    pending.push_back({node, entry});
  }
  // Passes until one adds nothing: a convention defined on another one of
  // this module resolves whatever the order and depth of the chain.
  strictTypes_ = true;
  // Each turn adds a typedef or is the last one, so the loop ends even on circular definitions.
  // With KxAOuter on KxMiddle on KxZInner, listed in that order, the first pass adds KxZInner, the
  // second KxMiddle and the third KxAOuter.
  for (bool added = true; added && !pending.empty();) {
    added = false;
    std::vector<Pending> postponed;
    for (const Pending &item : pending) {
      YangTypedef typedef_ = MakeTypedef(item.node, item.entry);
      typedef_.type = MapType(item.node, typedef_.module != module.name, {}, {});
      // In strict mode an empty name means that the syntax has neither a table row nor a usable
      // typedef yet. The entry is tried again in the next pass.
      if (typedef_.type.name.empty()) {
        postponed.push_back(item);
      } else {
        // Added at once, so entries further down in the same pass can already build on it.
        module.typedefs.push_back(std::move(typedef_));
        added = true;
      }
    }
    pending.swap(postponed);
  }
  // Must be reset before the leftovers and the leaves are mapped, or MapType would return them
  // without a type name instead of using the base syntax.
  strictTypes_ = false;
  // What no pass resolved comes down to its base syntax.
  for (const Pending &item : pending) {
    YangTypedef typedef_ = MakeTypedef(item.node, item.entry);
    typedef_.type = MapType(item.node, typedef_.module != module.name, {}, {});
    module.typedefs.push_back(std::move(typedef_));
  }
}
