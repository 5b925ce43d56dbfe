// The value texts and lists of custom reports: attribute texts with their
// date and quoting rules, the one-line form of multi-line texts, the list
// readers over the MIB database and the list formatters.
#include <cstdio>

#include "atlascommon/ExportHelpers.h"
#include "atlascustomrep/Smidb2CustomRep.h"

namespace atlas {

namespace {

// Names are read into buffers of this size; a longer name ends its list.
constexpr DWORD kNameBuffer = 1024;

// List codes and element kinds of the lists read here.
constexpr int kKindNamedNumbers = 23;
constexpr int kKindRanges = 22;
constexpr int kKindIndex = 21;
constexpr int kKindObjects = 24;
constexpr int kKindVariables = 30;
constexpr int kKindNotifications = 31;
constexpr int kKindAugments = 32;
constexpr int kKindComplianceModules = 25;
constexpr int kKindMandatoryGroups = 34;
constexpr int kKindComplianceItems = 26;
constexpr int kKindCapabilitiesModules = 27;
constexpr int kKindIncludes = 35;
constexpr int kKindVariations = 28;
constexpr int kKindDefval = 33;
constexpr LONG kClauseGroup = 39;
constexpr LONG kClauseObject = 40;

bool ElementString(hVltList element, int item, std::string &out, DWORD size = kNameBuffer) {
  std::string buffer(size, '\0');
  DWORD length = size;
  if (!VltGetListElementString(element, item, &length, buffer.data())) return false;
  out.assign(buffer.c_str());
  return true;
}

bool ElementInt(hVltList element, int item, LONG &value) {
  return VltGetListElementInt(element, item, &value) != 0;
}

// The first element of a list when the list exists and is of KIND (any
// kind when KIND is negative), else null.
hVltList FirstOfKind(hVltList first, int kind) {
  if (!first) return nullptr;
  LONG listKind = 0;
  if (kind >= 0 && (!ElementInt(first, VLT_ELEM_KIND, listKind) || listKind != kind)) return nullptr;
  return first;
}
hVltList NodeList(hVltNode node, int code, int kind) {
  hVltList first = nullptr;
  if (!node || !VltGetNodeList(node, code, &first)) return nullptr;
  return FirstOfKind(first, kind);
}
hVltList ElementList(hVltList element, int code, int kind) {
  hVltList first = nullptr;
  if (!element || !VltGetListElementList(element, code, &first)) return nullptr;
  return FirstOfKind(first, kind);
}

// The names (item 2) of a list, in order; 1 when all were read.
int ReadNames(hVltList element, NameList &names, bool unique = false) {
  for (; element; element = VltFindNextListElement(element)) {
    std::string name;
    if (!ElementString(element, VLT_ELEM_NAME, name)) return 0;
    bool listed = false;
    if (unique)
      for (const std::string &known : names) listed = listed || known == name;
    if (!listed) names.push_back(std::move(name));
  }
  return 1;
}

std::string DateText(const std::string &value) {
  if (value.size() == 11)
    return "19" + value.substr(0, 2) + "-" + value.substr(2, 2) + "-" + value.substr(4, 2);
  if (value.size() == 13) return value.substr(0, 4) + "-" + value.substr(4, 2) + "-" + value.substr(6, 2);
  return value;
}

// A quoted text made one line.
std::string OneLine(const std::string &quoted) {
  std::string text = IndentTextLines(quoted, 0);
  JoinTextLines(text);
  return text;
}

std::string Join(const NameList &names, const ListOptions &options) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) text += options.lineBreaks ? "\r\n\t" : options.separator;
    text += names[i];
  }
  return text;
}

std::string DoubleTabs(const std::string &text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '\t') out += '\t';
  }
  return out;
}

std::string StatusOf(hVltNode node) {
  LONG status = 0;
  std::string text;
  if (VltGetNodeInt(node, VLT_ITEM_STATUS, &status)) GetStatusText(status, text);
  return text;
}
std::string AccessOf(hVltNode node) {
  LONG access = 0;
  std::string text;
  if (VltGetNodeInt(node, VLT_ITEM_ACCESS, &access)) GetAccessText(access, text);
  return text;
}

// The unsigned base types, whose bounds print as unsigned numbers.
bool UnsignedBase(hVltNode node) {
  std::string base;
  GetNodeAttrString(node, VLT_ITEM_BASE_SYNTAX, base);
  for (const char *name : {"Unsigned32", "Gauge", "Gauge32", "Counter", "Counter32", "TimeTicks"})
    if (base == name) return true;
  return false;
}

// The node whose syntax lists stand for ATTRIBUTE of NODE: the node for the
// base syntax; for the composed syntax the textual convention it names, or
// the node itself when it names a type assignment; null otherwise.
hVltNode SyntaxListNode(hVltNode node, int attribute) {
  hVltNode source = node;
  if (attribute == VLT_ITEM_SYNTAX) {
    std::string module, syntax;
    GetNodeAttrString(node, VLT_ITEM_MODULE, module);
    GetNodeAttrString(node, VLT_ITEM_SYNTAX, syntax);
    if (hVltNode convention = VltMapStrToNode((module + ".SmiTextualConvention." + syntax).c_str()))
      source = convention;
    else if (!VltMapStrToNode((module + ".SmiTypeAssignment." + syntax).c_str()))
      return nullptr;
  }
  LONG syntaxCode = 0;
  if (!source || !VltGetNodeInt(source, VLT_ITEM_SYNTAX, &syntaxCode)) return nullptr;
  return source;
}

}  // namespace

void JoinTextLines(std::string &text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      out += c;
      ++i;
      continue;
    }
    if (i == 0 || text[i - 1] != '-') out += ' ';
    while (i < text.size() && (text[i] == '\r' || text[i] == '\n')) ++i;
  }
  text = std::move(out);
}

OptionGroup ReadOptionGroup(std::string_view text, size_t pos) {
  OptionGroup group;
  if (pos >= text.size() || text[pos] != '[') return group;
  size_t close = text.find(']', pos + 4);
  if (close == std::string_view::npos) close = text.find(']', pos + 1);
  if (close == std::string_view::npos) return group;
  group.length = close - pos + 1;
  const std::string_view inner = text.substr(pos + 1, group.length - 2);
  if (group.length == 5) {
    group.options.open = std::string(1, inner[0]);
    group.options.separator = std::string(1, inner[1]);
    group.options.close = std::string(1, inner[2]);
  } else if (inner == "$CRLF") {
    group.options = ListOptions{"", "", "", true};
  }
  return group;
}

int CSmidb2CustomRep::GetAttrText(hVltNode node, int attribute, std::string &out, hVltList element) {
  out.clear();
  std::string value;
  if (!GetNodeAttrString(node, attribute, value, element)) return 0;
  if (attribute == VLT_ITEM_LAST_UPDATED) value = DateText(value);
  if (attribute == VLT_ITEM_ORGANIZATION || attribute == VLT_ITEM_CONTACT_INFO ||
      attribute == VLT_ITEM_DESCRIPTION || attribute == VLT_ITEM_REFERENCE)
    value = "\"" + value + "\"";
  out = std::move(value);
  return 1;
}

std::string CSmidb2CustomRep::OneLineText(hVltNode node, int attribute, hVltList element) {
  std::string text;
  if (!GetAttrText(node, attribute, text, element)) return text;
  return OneLine(text);
}

std::string CSmidb2CustomRep::ReadDefaultValue(hVltNode node, bool *present) {
  std::string text;
  bool any = false;
  for (hVltList element = NodeList(node, VLT_LIST_DEFVAL, kKindDefval); element;
       element = VltFindNextListElement(element)) {
    std::string value;
    if (!ElementString(element, VLT_ELEM_NAME, value)) break;
    if (any) text += ", ";
    text += value;
    any = true;
  }
  if (present) *present = any;
  return text;
}

int CSmidb2CustomRep::ReadRevisions(hVltNode node, std::vector<RevisionEntry> &entries) {
  entries.clear();
  int position = 1;
  for (hVltList element = NodeList(node, VLT_LIST_REVISIONS, -1); element;
       element = VltFindNextListElement(element), ++position) {
    std::string date, description;
    if (!ElementString(element, VLT_ELEM_REVISION, date)) return 0;
    ElementString(element, VLT_ELEM_DESCRIPTION, description, 10240);
    RevisionEntry entry;
    char label[32];
    std::snprintf(label, sizeof label, "Revision %i", position);
    entry.label = label;
    entry.date = DateText(date);
    entry.description = OneLine("\"" + description + "\"");
    entries.push_back(std::move(entry));
  }
  return 1;
}

int CSmidb2CustomRep::ReadNamedValues(hVltNode node, int attribute, NameList &names) {
  names.clear();
  hVltNode source = attribute == VLT_ITEM_BASE_SYNTAX ? node : SyntaxListNode(node, attribute);
  if (!source) return 0;
  for (hVltList element = NodeList(source, VLT_LIST_NAMED_NUMBERS, kKindNamedNumbers); element;
       element = VltFindNextListElement(element)) {
    LONG number = 0;
    std::string label;
    if (!ElementInt(element, VLT_ELEM_NUMBER, number) || !ElementString(element, VLT_ELEM_LABEL, label))
      return 0;
    names.push_back(label + "(" + std::to_string(number) + ")");
  }
  return 1;
}

int CSmidb2CustomRep::ReadRanges(hVltNode node, int attribute, NameList &names) {
  names.clear();
  hVltNode source = attribute == VLT_ITEM_BASE_SYNTAX ? node : SyntaxListNode(node, attribute);
  if (!source) return 0;
  const bool unsignedBounds = UnsignedBase(source);
  for (hVltList element = NodeList(source, VLT_LIST_RANGES, kKindRanges); element;
       element = VltFindNextListElement(element)) {
    LONG low = 0, high = 0;
    if (!ElementInt(element, VLT_ELEM_LOWER, low) || !ElementInt(element, VLT_ELEM_UPPER, high)) return 0;
    std::string text;
    FormatRange(low, high, text, unsignedBounds);
    names.push_back(std::move(text));
  }
  return 1;
}

int CSmidb2CustomRep::ReadIndexes(hVltNode node, NameList &all, NameList &implied) {
  all.clear();
  implied.clear();
  for (hVltList element = NodeList(node, VLT_LIST_INDEX, kKindIndex); element;
       element = VltFindNextListElement(element)) {
    std::string name;
    if (!ElementString(element, VLT_ELEM_NAME, name)) return 0;
    LONG isImplied = 0;
    if (!ElementInt(element, VLT_ELEM_IMPLIED, isImplied)) isImplied = 0;
    if (isImplied == 1) implied.push_back(name);
    all.push_back(std::move(name));
  }
  return 1;
}

int CSmidb2CustomRep::ReadObjectList(hVltNode node, NameList &names) {
  names.clear();
  return ReadNames(NodeList(node, VLT_LIST_OBJECTS, kKindObjects), names, true);
}

int CSmidb2CustomRep::ReadTrapVariables(hVltNode node, NameList &names) {
  names.clear();
  return ReadNames(NodeList(node, VLT_LIST_VARIABLES, kKindVariables), names);
}

int CSmidb2CustomRep::ReadNotifications(hVltNode node, NameList &names) {
  names.clear();
  return ReadNames(NodeList(node, VLT_LIST_NOTIFICATIONS, kKindNotifications), names);
}

int CSmidb2CustomRep::GetAugments(hVltNode node, std::string &out) {
  out.clear();
  NameList names;
  const int whole = ReadNames(NodeList(node, VLT_LIST_AUGMENTS, kKindAugments), names);
  if (!names.empty()) out = names.back();
  return whole;
}

int CSmidb2CustomRep::ReadMandatoryGroups(hVltList element, NameList &names) {
  names.clear();
  return ReadNames(ElementList(element, VLT_LIST_MANDATORY_GROUPS, kKindMandatoryGroups), names);
}

int CSmidb2CustomRep::ReadComplianceItems(hVltList element, NameList &groups, NameList &objects) {
  groups.clear();
  objects.clear();
  for (hVltList item = ElementList(element, VLT_LIST_COMPLIANCE_ITEMS, kKindComplianceItems); item;
       item = VltFindNextListElement(item)) {
    LONG clause = 0;
    std::string name;
    if (!ElementInt(item, VLT_ELEM_CLAUSE, clause) || !ElementString(item, VLT_ELEM_NAME, name)) return 0;
    if (clause == kClauseGroup) groups.push_back(std::move(name));
    if (clause == kClauseObject) objects.push_back(std::move(name));
  }
  return 1;
}

int CSmidb2CustomRep::ReadComplianceModules(hVltNode node, std::vector<ComplianceModuleEntry> &entries) {
  entries.clear();
  for (hVltList element = NodeList(node, VLT_LIST_COMPLIANCE_MODULES, kKindComplianceModules); element;
       element = VltFindNextListElement(element)) {
    ComplianceModuleEntry entry;
    if (!ElementString(element, VLT_ELEM_MODULE, entry.module)) {
      // A MODULE clause without a name is the compliance's own module.
      if (VltGetLastError() != VLT_ERR_ELEMENT_NO_INFO ||
          !GetNodeAttrString(node, VLT_ITEM_MODULE, entry.module))
        return 0;
    }
    ReadMandatoryGroups(element, entry.mandatoryGroups);
    ReadComplianceItems(element, entry.groups, entry.objects);
    entries.push_back(std::move(entry));
  }
  return 1;
}

int CSmidb2CustomRep::ReadIncludes(hVltList element, NameList &names) {
  names.clear();
  return ReadNames(ElementList(element, VLT_LIST_INCLUDES, kKindIncludes), names);
}

int CSmidb2CustomRep::ReadVariations(hVltList element, std::vector<VariationEntry> &entries) {
  entries.clear();
  for (hVltList item = ElementList(element, VLT_LIST_VARIATIONS, kKindVariations); item;
       item = VltFindNextListElement(item)) {
    VariationEntry entry;
    if (!ElementString(item, VLT_ELEM_VARIATION_NAME, entry.name)) return 0;
    LONG access = 0;
    if (ElementInt(item, VLT_ELEM_ACCESS, access)) GetAccessText(access, entry.access);
    std::string description;
    if (ElementString(item, VLT_ELEM_DESCRIPTION, description)) {
      entry.description = OneLine("\"" + description + "\"");
    } else if (VltGetLastError() == VLT_ERR_TRUNCATED) {
      return 0;
    }
    entries.push_back(std::move(entry));
  }
  return 1;
}

int CSmidb2CustomRep::ReadCapabilitiesModules(hVltNode node, std::vector<CapabilitiesModuleEntry> &entries) {
  entries.clear();
  for (hVltList element = NodeList(node, VLT_LIST_SUPPORTS, kKindCapabilitiesModules); element;
       element = VltFindNextListElement(element)) {
    CapabilitiesModuleEntry entry;
    if (!ElementString(element, VLT_ELEM_MODULE, entry.module)) return 0;
    ReadIncludes(element, entry.includes);
    ReadVariations(element, entry.variations);
    entries.push_back(std::move(entry));
  }
  return 1;
}

std::string CSmidb2CustomRep::FormatSyntaxText(std::string text, const NameList &values,
                                               const NameList &sizes, const ListOptions &options) {
  const bool v = !values.empty(), s = !sizes.empty();
  if (v) {
    if (s) text += options.open;
    text += options.lineBreaks ? "\r\n\t" : options.open;
    text += Join(values, options);
    text += options.close;
  }
  if (s) {
    if (options.lineBreaks)
      text += "\r\n\t";
    else if (v)
      text += options.separator;
    text += options.open;
    text += Join(sizes, options);
    text += options.close;
  }
  if (v && s) text += options.close;
  return text;
}

std::string CSmidb2CustomRep::FormatSyntax(hVltNode node, int attribute, bool withValues, bool withSizes,
                                           const ListOptions &options) {
  std::string text;
  GetAttrText(node, attribute, text);
  NameList values, sizes;
  if (withValues) ReadNamedValues(node, attribute, values);
  if (withSizes) ReadRanges(node, attribute, sizes);
  return FormatSyntaxText(std::move(text), values, sizes, options);
}

std::string CSmidb2CustomRep::FormatRevisionList(const std::vector<RevisionEntry> &entries,
                                                 const ListOptions &options, bool withDate,
                                                 bool withDescription) {
  if (entries.empty() || (!withDate && !withDescription)) return {};
  std::string text = options.open;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i) text += options.lineBreaks ? "\r\n" : options.separator;
    const RevisionEntry &entry = entries[i];
    text += entry.label;
    if (options.lineBreaks) text += "\r\n\t";
    text += options.open;
    if (withDate) text += entry.date;
    if (withDate && withDescription) {
      text += options.separator;
      if (options.lineBreaks) text += "\r\n\t";
    }
    if (withDescription) text += entry.description;
    text += options.close;
  }
  return text + options.close;
}

std::optional<ObjectListFields> CSmidb2CustomRep::ReadObjectFields(const std::string &name,
                                                                   const ListOptions &options) {
  hVltNode node = VltMapStrToNode(name.c_str());
  if (!node) return std::nullopt;
  ObjectListFields fields;
  GetAttrText(node, VLT_ITEM_OID, fields.oid);
  fields.baseSyntax = FormatSyntax(node, VLT_ITEM_BASE_SYNTAX, true, true, options);
  fields.syntax = FormatSyntax(node, VLT_ITEM_SYNTAX, true, true, options);
  GetAttrText(node, VLT_ITEM_UNITS, fields.units);
  fields.access = AccessOf(node);
  fields.status = StatusOf(node);
  fields.reference = OneLineText(node, VLT_ITEM_REFERENCE);
  fields.description = OneLineText(node, VLT_ITEM_DESCRIPTION);
  fields.defval = ReadDefaultValue(node);
  return fields;
}

std::optional<NotificationListFields> CSmidb2CustomRep::ReadNotificationFields(const std::string &name) {
  hVltNode node = VltMapStrToNode(name.c_str());
  if (!node) return std::nullopt;
  NotificationListFields fields;
  GetAttrText(node, VLT_ITEM_OID, fields.oid);
  fields.status = StatusOf(node);
  fields.reference = OneLineText(node, VLT_ITEM_REFERENCE);
  fields.description = OneLineText(node, VLT_ITEM_DESCRIPTION);
  ReadObjectList(node, fields.objects);
  return fields;
}

namespace {

// Writes the labelled fields of a full list entry.
void AppendFields(std::string &text, const std::vector<std::pair<const char *, std::string>> &fields,
                  const ListOptions &options) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (options.lineBreaks)
      text += std::string("\r\n\t") + fields[i].first;
    else
      text += i == 0 ? options.open : options.separator;
    text += fields[i].second;
  }
}

}  // namespace

std::string CSmidb2CustomRep::FormatObjectListWith(const NameList &names, bool full,
                                                   const ListOptions &options,
                                                   const ObjectFieldsLookup &lookup) {
  if (names.empty()) return {};
  std::string text = options.open;
  for (size_t i = 0; i < names.size(); ++i) {
    text += names[i];
    if (full) {
      if (std::optional<ObjectListFields> f = lookup(names[i])) {
        AppendFields(text,
                     {{"OID: ", f->oid},
                      {"Base syntax: ", DoubleTabs(f->baseSyntax)},
                      {"Composed syntax: ", DoubleTabs(f->syntax)},
                      {"Units: ", f->units},
                      {"Max access: ", f->access},
                      {"Status: ", f->status},
                      {"Reference: ", f->reference},
                      {"Description: ", f->description},
                      {"Default value: ", f->defval}},
                     options);
        text += options.close;
      }
    }
    if (i + 1 < names.size()) text += options.lineBreaks ? "\r\n" : options.separator;
  }
  return text + options.close;
}

std::string CSmidb2CustomRep::FormatObjectList(const NameList &names, bool full, const ListOptions &options) {
  return FormatObjectListWith(names, full, options,
                              [&](const std::string &name) { return ReadObjectFields(name, options); });
}

std::string CSmidb2CustomRep::FormatNotificationListWith(const NameList &names, bool full,
                                                         const ListOptions &options,
                                                         const NotificationFieldsLookup &lookup) {
  if (names.empty()) return {};
  std::string text = options.open;
  for (size_t i = 0; i < names.size(); ++i) {
    text += names[i];
    if (full) {
      if (std::optional<NotificationListFields> f = lookup(names[i])) {
        AppendFields(text,
                     {{"OID: ", f->oid},
                      {"Status: ", f->status},
                      {"Reference: ", f->reference},
                      {"Description: ", f->description}},
                     options);
        std::string objects = FormatObjectListWith(f->objects, false, options, nullptr);
        if (options.lineBreaks) {
          std::string indented;
          for (char c : objects) {
            indented += c;
            if (c == '\n') indented += '\t';
          }
          text += "\r\n\tObjects:\r\n\t" + indented;
        } else {
          text += options.separator + objects;
        }
        text += options.close;
      }
    }
    if (i + 1 < names.size()) text += options.lineBreaks ? "\r\n" : options.separator;
  }
  return text + options.close;
}

std::string CSmidb2CustomRep::FormatNotificationList(const NameList &names, bool full,
                                                     const ListOptions &options) {
  return FormatNotificationListWith(names, full, options,
                                    [](const std::string &name) { return ReadNotificationFields(name); });
}

std::string CSmidb2CustomRep::FormatComplianceModules(const std::vector<ComplianceModuleEntry> &entries,
                                                      bool withMandatoryGroups, bool withGroups,
                                                      bool withObjects, const ListOptions &options) {
  if (entries.empty()) return {};
  std::string text = options.open;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i) text += options.lineBreaks ? "\r\n" : options.separator;
    const ComplianceModuleEntry &entry = entries[i];
    const bool mandatory = withMandatoryGroups && !entry.mandatoryGroups.empty();
    const bool groups = withGroups && !entry.groups.empty();
    const bool objects = withObjects && !entry.objects.empty();
    const bool wrap = int(mandatory) + int(groups) + int(objects) >= 2;
    text += entry.module;
    if (wrap) text += options.open;
    if (mandatory) {
      if (options.lineBreaks) text += "\r\n\tMandatory groups:\r\n\t";
      text += options.open + Join(entry.mandatoryGroups, options) + options.close;
    }
    if (groups) {
      if (options.lineBreaks) text += "\r\n\tGroups:\r\n\t";
      if (mandatory) text += options.separator;
      text += options.open + Join(entry.groups, options) + options.close;
    }
    if (objects) {
      if (options.lineBreaks) text += "\r\n\tObjects:\r\n\t";
      if (mandatory || groups) text += options.separator;
      text += options.open + Join(entry.objects, options) + options.close;
    }
    if (wrap) text += options.close;
  }
  return text + options.close;
}

std::string CSmidb2CustomRep::FormatCapabilitiesModules(const std::vector<CapabilitiesModuleEntry> &entries,
                                                        bool withIncludes, bool withVariations,
                                                        const ListOptions &options) {
  if (entries.empty()) return {};
  std::string text = options.open;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i) text += options.lineBreaks ? "\r\n" : options.separator;
    const CapabilitiesModuleEntry &entry = entries[i];
    const bool includes = withIncludes && !entry.includes.empty();
    const bool variations = withVariations && !entry.variations.empty();
    text += entry.module;
    if (includes || variations) text += options.open;
    if (includes) {
      if (options.lineBreaks) text += "\r\n\tIncludes:\r\n\t";
      text += options.open + Join(entry.includes, options) + options.close;
    }
    if (variations) {
      if (options.lineBreaks) text += "\r\n\tVariations:\r\n\t";
      if (includes) text += options.separator;
      text += options.open;
      for (size_t v = 0; v < entry.variations.size(); ++v) {
        if (v) text += options.lineBreaks ? "\r\n\t" : options.separator;
        const VariationEntry &variation = entry.variations[v];
        text += variation.name;
        if (options.lineBreaks) text += "\r\n\t\tAccess: ";
        text += options.open + variation.access;
        if (options.lineBreaks) text += "\r\n\t\tDescription: ";
        text += options.separator + variation.description + options.close;
      }
      text += options.close;
    }
    if (includes || variations) text += options.close;
  }
  return text + options.close;
}

}  // namespace atlas
