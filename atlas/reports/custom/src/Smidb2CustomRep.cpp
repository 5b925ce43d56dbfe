// The custom report generator: loads a module, writes the header, the
// module-wide kinds and then the module's definitions in tree order, each
// through every template of its kind.
#include "atlascustomrep/Smidb2CustomRep.h"

#include <cstdio>

#include "MacroText.h"
#include "atlascommon/ExportHelpers.h"
#include "mibhelpers/VaultHlp.h"

namespace atlas {

namespace {

using macrotext::ListForm;
using macrotext::MacroValue;
using macrotext::ReadListForm;
using macrotext::ReplaceMacro;

// Expands templates against vault nodes and appends the results to one output string. ExportModule
// loads the module, stores its reference and name through SetModule, and passes nodes that match a
// template to ExpandTree, or to ExpandObjectType for OBJECT-TYPE. Both replace macros one after
// another in a copy of the template, then the special characters, and Append adds that copy only
// if a macro counted. The helpers above them wrap ReplaceMacro with callbacks, so a value is read
// only when its macro occurs. m_bAutoNewLine is shared state that has to match the template before
// it is expanded.
constexpr const char *kVersion = "10.0 Build 1010";

// The flag behind read reports whether the item was fetched, apart from the text.
// ReplacePropertyMacro needs that difference; callers that want only the text leave it null.
std::string StatusText(hVltNode node, bool *read = nullptr) {
  LONG status = 0;
  std::string text;
  const bool ok = VltGetNodeInt(node, VLT_ITEM_STATUS, &status) != 0;
  if (ok) GetStatusText(status, text);
  if (read) *read = ok;
  return text;
}

std::string AccessText(hVltNode node, bool *read = nullptr) {
  LONG access = 0;
  std::string text;
  const bool ok = VltGetNodeInt(node, VLT_ITEM_ACCESS, &access) != 0;
  if (ok) GetAccessText(access, text);
  if (read) *read = ok;
  return text;
}

// A failed read cannot be told from an empty text here. ExpandTree does not need the difference,
// as it counts macros that occur and not values that were read.
std::string Attr(hVltNode node, int attribute) {
  std::string text;
  CSmidb2CustomRep::GetAttrText(node, attribute, text);
  return text;
}

// Consumes nothing behind the macro, so "$NAME[x]" keeps its "[x]" after the name. The value
// function runs again for each occurrence.
bool Simple(std::string &text, std::string_view macro, const std::function<std::string()> &value) {
  return ReplaceMacro(text, macro, [&](const std::string &, size_t) { return MacroValue{value(), 0}; });
}

// A text macro: the quoted attribute re-indented, one line with "[$NOCRLF]".
bool TextMacro(std::string &text, std::string_view macro, hVltNode node, int attribute) {
  return ReplaceMacro(text, macro, [&](const std::string &current, size_t after) {
    std::string value;
    // Indenting comes before joining: JoinTextLines then works on the final lines, and a text that
    // could not be read is not indented at all.
    if (CSmidb2CustomRep::GetAttrText(node, attribute, value)) value = IndentTextLines(value, 0);
    bool oneLine = false;
    const size_t consumed = macrotext::TextMacroSuffix(current, after, oneLine);
    if (oneLine) JoinTextLines(value);
    return MacroValue{value, consumed};
  });
}

// Hands the value function the index of the matched suffix, or -1 for none, and the options of the
// group. For "$SYNTAX_ALL[<;>]" that is suffix 0 and the options "<", ";" and ">", with 4 + 5 = 9
// characters consumed behind "$SYNTAX".
bool ListMacro(std::string &text, std::string_view macro, macrotext::Suffixes suffixes,
               const std::function<std::string(int suffix, const ListOptions &options)> &value) {
  return ReplaceMacro(text, macro, [&](const std::string &current, size_t after) {
    const ListForm form = ReadListForm(current, after, suffixes);
    return MacroValue{value(form.suffix, form.options), form.consumed};
  });
}

bool SyntaxMacro(std::string &text, std::string_view macro, hVltNode node, int attribute) {
  return ListMacro(text, macro, macrotext::kSyntaxSuffixes, [&](int suffix, const ListOptions &options) {
    // The numbers are positions in kSyntaxSuffixes: 0 _ALL, 1 _NAME, 2 _VALUES, 3 _SIZES. _NAME
    // and no suffix (-1) both leave the two flags off, which gives the bare syntax name.
    // Reordering that array changes the meaning of these tests.
    const bool values = suffix == 0 || suffix == 2, sizes = suffix == 0 || suffix == 3;
    return CSmidb2CustomRep::FormatSyntax(node, attribute, values, sizes, options);
  });
}

bool NameListMacro(std::string &text, std::string_view macro, const std::function<NameList()> &read,
                   bool notifications = false) {
  return ListMacro(text, macro, macrotext::kNameListSuffixes, [&](int suffix, const ListOptions &options) {
    // Suffix 0 is _FULL; _SIMPLE and a missing suffix both give the plain names. The list is read
    // inside the callback, so a template without the macro costs no read.
    const NameList names = read();
    return notifications ? CSmidb2CustomRep::FormatNotificationList(names, suffix == 0, options)
                         : CSmidb2CustomRep::FormatObjectList(names, suffix == 0, options);
  });
}

// One macro of the types other than OBJECT-TYPE; true when it occurred.
bool ExpandMacro(hVltNode node, std::string_view macro, std::string &text) {
  using R = CSmidb2CustomRep;
  // The names have to match the entries of MacrosOfKind exactly. A macro added to that table
  // without a branch here falls through to the final return and stays in the report as written.
  if (macro == "$NAME") return Simple(text, macro, [&] { return Attr(node, VLT_ITEM_NAME); });
  if (macro == "$OID") return Simple(text, macro, [&] { return Attr(node, VLT_ITEM_OID); });
  if (macro == "$MODULE") return Simple(text, macro, [&] { return Attr(node, VLT_ITEM_MODULE); });
  if (macro == "$LAST_UPDATED") return Simple(text, macro, [&] { return Attr(node, VLT_ITEM_LAST_UPDATED); });
  if (macro == "$STATUS") return Simple(text, macro, [&] { return StatusText(node); });
  if (macro == "$TEXTCONV_DISPHINT")
    return Simple(text, macro, [&] { return Attr(node, VLT_ITEM_DISPLAY_HINT); });
  if (macro == "$ENTERPRISE") return Simple(text, macro, [&] { return Attr(node, VLT_ITEM_ENTERPRISE); });
  if (macro == "$PRODUCTREL")
    return Simple(text, macro, [&] { return Attr(node, VLT_ITEM_PRODUCT_RELEASE); });
  if (macro == "$INTVALUE")
    return Simple(text, macro, [&] {
      // A trap number that cannot be read becomes an empty text, yet the macro still counts as
      // occurred.
      LONG number = 0;
      return VltGetNodeInt(node, VLT_ITEM_TRAP_NUMBER, &number) ? atlas::TrapNumberText(number)
                                                                : std::string();
    });
  if (macro == "$ORGANIZATION") return TextMacro(text, macro, node, VLT_ITEM_ORGANIZATION);
  if (macro == "$CONTACT") return TextMacro(text, macro, node, VLT_ITEM_CONTACT_INFO);
  if (macro == "$REFERENCE") return TextMacro(text, macro, node, VLT_ITEM_REFERENCE);
  if (macro == "$DESCRIPTION") return TextMacro(text, macro, node, VLT_ITEM_DESCRIPTION);
  if (macro == "$REVISIONS")
    return ListMacro(text, macro, macrotext::kRevisionSuffixes, [&](int suffix, const ListOptions &options) {
      std::vector<RevisionEntry> entries;
      R::ReadRevisions(node, entries);
      // Suffix 0 (_ALL) asks for dates and descriptions, 1 for dates, 2 for descriptions. Without
      // a suffix both flags are off.
      return R::FormatRevisionList(entries, options, suffix == 0 || suffix == 1, suffix == 0 || suffix == 2);
    });
  if (macro == "$BASESYNTAX") return SyntaxMacro(text, macro, node, VLT_ITEM_BASE_SYNTAX);
  if (macro == "$SYNTAX") return SyntaxMacro(text, macro, node, VLT_ITEM_SYNTAX);
  if (macro == "$OBJECTS")
    return NameListMacro(text, macro, [&] {
      NameList names;
      R::ReadObjectList(node, names);
      return names;
    });
  if (macro == "$VARIABLES")
    return NameListMacro(text, macro, [&] {
      NameList names;
      R::ReadTrapVariables(node, names);
      return names;
    });
  if (macro == "$NOTIFICATIONS")
    return NameListMacro(
        text, macro,
        [&] {
          NameList names;
          R::ReadNotifications(node, names);
          return names;
        },
        true);
  if (macro == "$MCMODULES")
    return ListMacro(
        text, macro, macrotext::kComplianceSuffixes, [&](int suffix, const ListOptions &options) {
          std::vector<ComplianceModuleEntry> entries;
          R::ReadComplianceModules(node, entries);
          // By the order of kComplianceSuffixes, 1 picks the mandatory groups, 2 the groups and 3
          // the objects, while 0 picks all three sections.
          return R::FormatComplianceModules(entries, suffix == 0 || suffix == 1, suffix == 0 || suffix == 2,
                                            suffix == 0 || suffix == 3, options);
        });
  if (macro == "$ACMODULES")
    return ListMacro(text, macro, macrotext::kCapabilitiesSuffixes,
                     [&](int suffix, const ListOptions &options) {
                       std::vector<CapabilitiesModuleEntry> entries;
                       R::ReadCapabilitiesModules(node, entries);
                       return R::FormatCapabilitiesModules(entries, suffix == 0 || suffix == 1,
                                                           suffix == 0 || suffix == 2, options);
                     });
  return false;
}

// The macros of each kind but OBJECT-TYPE, in the order they are handled.
const std::vector<std::string_view> &MacrosOfKind(int kind) {
  static const std::vector<std::string_view> none;
  // Indexed by kind - 1, so the rows must stay in the order of the node type numbers. Row 3 is
  // empty because OBJECT-TYPE goes through ExpandObjectType. A macro that is not in the row of its
  // kind is not replaced: "$UNITS" in a MODULE-IDENTITY template stays as text.
  static const std::vector<std::string_view> table[] = {
      /* 1 */ {"$NAME", "$OID", "$MODULE", "$LAST_UPDATED", "$ORGANIZATION", "$CONTACT", "$REFERENCE",
               "$DESCRIPTION", "$REVISIONS"},
      /* 2 */ {"$NAME", "$OID", "$MODULE", "$STATUS", "$REFERENCE", "$DESCRIPTION"},
      /* 3 */ {},
      /* 4 */ {"$NAME", "$OID", "$MODULE", "$STATUS", "$REFERENCE", "$DESCRIPTION", "$OBJECTS"},
      /* 5 */ {"$NAME", "$OID", "$MODULE", "$STATUS", "$REFERENCE", "$DESCRIPTION", "$OBJECTS"},
      /* 6 */ {"$NAME", "$OID", "$MODULE", "$STATUS", "$REFERENCE", "$DESCRIPTION", "$MCMODULES"},
      /* 7 */
      {"$NAME", "$OID", "$MODULE", "$PRODUCTREL", "$STATUS", "$REFERENCE", "$DESCRIPTION", "$ACMODULES"},
      /* 8 */ {"$NAME", "$OID", "$MODULE"},
      /* 9 */ {"$NAME", "$MODULE", "$INTVALUE", "$ENTERPRISE", "$REFERENCE", "$DESCRIPTION", "$VARIABLES"},
      /* 10 */ {"$NAME", "$OID", "$MODULE", "$STATUS", "$REFERENCE", "$DESCRIPTION", "$NOTIFICATIONS"},
      /* 11 */
      {"$NAME", "$MODULE", "$BASESYNTAX", "$SYNTAX", "$STATUS", "$TEXTCONV_DISPHINT", "$REFERENCE",
       "$DESCRIPTION"},
      /* 12 */ {"$NAME", "$MODULE", "$BASESYNTAX", "$SYNTAX"},
  };
  // Kinds outside 1 to 12 get the empty list, so ExpandTree finds no macro for them and writes
  // nothing.
  return kind >= 1 && kind <= 12 ? table[kind - 1] : none;
}

}  // namespace

// Both members change only after the module info was read, so a failed call leaves the previous
// module in place.
int CSmidb2CustomRep::SetModule(const std::string &moduleRef) {
  VltModuleInfo info{};
  info.dwSize = 1300;
  if (!VltGetModuleInfo(moduleRef.c_str(), &info)) return 0;
  m_strModuleRef = moduleRef;
  m_strModuleName = info.name;
  return 1;
}

// A template in which no macro counted leaves no trace, not even a line end: plain text without
// macros is never repeated for each node.
void CSmidb2CustomRep::Append(const std::string &text, bool any, std::string &out) const {
  if (!any) return;
  out += text;
  if (m_bAutoNewLine) out += "\r\n";
}

void CSmidb2CustomRep::ExpandTree(hVltNode node, int kind, const std::string &format, std::string &out) {
  std::string text = format;
  bool any = false;
  // The call stands left of the "||" so that it runs for every macro. With the operands swapped,
  // the first hit would short-circuit the rest and leave their macros unreplaced.
  for (std::string_view macro : MacrosOfKind(kind)) any = ExpandMacro(node, macro, text) || any;
  // Has to follow the last macro, since it turns the held-back "$" of inserted values into real
  // ones, which a later macro could match.
  if (any) macrotext::ReplaceSpecialChars(text);
  Append(text, any, out);
}

// This and the methods like it only fix the kind; the node is not checked against it. The line end
// follows the m_bAutoNewLine set last.
void CSmidb2CustomRep::ExpandModuleIdentity(hVltNode node, std::string format, std::string &out) {
  ExpandTree(node, NodeTypeModuleIdentity, format, out);
}
void CSmidb2CustomRep::ExpandObjectIdentity(hVltNode node, std::string format, std::string &out) {
  ExpandTree(node, NodeTypeObjectIdentity, format, out);
}
void CSmidb2CustomRep::ExpandObjectGroup(hVltNode node, std::string format, std::string &out) {
  ExpandTree(node, NodeTypeObjectGroup, format, out);
}
void CSmidb2CustomRep::ExpandModuleCompliance(hVltNode node, std::string format, std::string &out) {
  ExpandTree(node, NodeTypeModuleCompliance, format, out);
}
void CSmidb2CustomRep::ExpandAgentCapabilities(hVltNode node, std::string format, std::string &out) {
  ExpandTree(node, NodeTypeAgentCapabilities, format, out);
}
void CSmidb2CustomRep::ExpandObjectIdentifier(hVltNode node, std::string format, std::string &out) {
  ExpandTree(node, NodeTypeObjectIdentifier, format, out);
}
void CSmidb2CustomRep::ExpandNotificationGroup(hVltNode node, std::string format, std::string &out) {
  ExpandTree(node, NodeTypeNotificationGroup, format, out);
}

// Returns 1 only if the macro occurs and its value was read. The macro is replaced in both cases,
// by whatever text the read left when it failed.
int CSmidb2CustomRep::ReplacePropertyMacro(hVltNode node, int attribute, std::string &text,
                                           std::string_view macro) {
  // Spares the read when the macro is absent, and keeps such a macro from counting as read.
  if (text.find(macro) == std::string::npos) return 0;
  bool read = false;
  std::string value;
  if (attribute == VLT_ITEM_STATUS) {
    value = StatusText(node, &read);
  } else if (attribute == VLT_ITEM_ACCESS) {
    value = AccessText(node, &read);
  } else if (attribute == VLT_LIST_DEFVAL) {
    // The default value lives in the DEFVAL list, not in a text item; an
    // empty string is a default value too.
    value = ReadDefaultValue(node, &read);
  } else {
    read = GetAttrText(node, attribute, value) != 0;
  }
  // The value was read once above and is inserted at each occurrence.
  Simple(text, macro, [&] { return value; });
  return read ? 1 : 0;
}

// Unlike ExpandTree, this tells two kinds of hits apart: property macros count only if their value
// was read, the others as soon as they occur. A template "$UNITS" therefore writes nothing for an
// object whose units cannot be read, while "$REFERENCE" alone still writes its line end. As in
// ExpandTree, the calls stand left of "||" so that none is skipped.
void CSmidb2CustomRep::ExpandObjectType(hVltNode node, std::string text, std::string &out) {
  bool read = false, occurred = false;
  read = ReplacePropertyMacro(node, VLT_ITEM_OID, text, "$OID") || read;
  read = ReplacePropertyMacro(node, VLT_ITEM_NAME, text, "$NAME") || read;
  read = ReplacePropertyMacro(node, VLT_ITEM_MODULE, text, "$MODULE") || read;
  occurred = SyntaxMacro(text, "$BASESYNTAX", node, VLT_ITEM_BASE_SYNTAX) || occurred;
  occurred = SyntaxMacro(text, "$SYNTAX", node, VLT_ITEM_SYNTAX) || occurred;
  read = ReplacePropertyMacro(node, VLT_ITEM_UNITS, text, "$UNITS") || read;
  read = ReplacePropertyMacro(node, VLT_ITEM_ACCESS, text, "$MAXACCESS") || read;
  read = ReplacePropertyMacro(node, VLT_ITEM_STATUS, text, "$STATUS") || read;
  occurred = TextMacro(text, "$REFERENCE", node, VLT_ITEM_REFERENCE) || occurred;
  occurred = TextMacro(text, "$DESCRIPTION", node, VLT_ITEM_DESCRIPTION) || occurred;
  occurred = NameListMacro(text, "$INDEXES",
                           [&] {
                             NameList all, implied;
                             ReadIndexes(node, all, implied);
                             return all;
                           }) ||
             occurred;
  occurred = Simple(text, "$AUGMENTS",
                    [&] {
                      std::string row;
                      GetAugments(node, row);
                      return row;
                    }) ||
             occurred;
  read = ReplacePropertyMacro(node, VLT_LIST_DEFVAL, text, "$DEFVAL") || read;
  const bool any = read || occurred;
  if (any) macrotext::ReplaceSpecialChars(text);
  Append(text, any, out);
}

// Compares with m_strModuleName, so SetModule must have run for the same module. Any kind other
// than textual conventions and type assignments enumerates the traps.
void CSmidb2CustomRep::ExpandModuleWide(const std::string &moduleRef, int kind, const std::string &format,
                                        std::string &out) {
  if (moduleRef.empty()) return;
  VltEnumFunction enumerate = kind == NodeTypeTextualConvention ? VltEnumTextualConvention
                              : kind == NodeTypeTypeAssignment  ? VltEnumTypeAssignments
                                                                : VltEnumTrap;
  std::vector<std::string> names;
  // The entries are gathered first, so no node is mapped or expanded while the enumeration is
  // still running.
  WalkEnumeration(
      enumerate, [&](const std::string &entry) { names.push_back(entry); }, m_strModuleName);
  for (const std::string &entry : names) {
    // Two checks, because the entry carries the module reference and the node the module name:
    // both must belong to this module, and an entry that maps to no node is skipped.
    if (EnumEntryModule(entry) != moduleRef) continue;
    hVltNode node = VltMapStrToNode(entry.c_str());
    if (!node || GetNodeModuleName(node) != m_strModuleName) continue;
    ExpandTree(node, kind, format, out);
  }
}

void CSmidb2CustomRep::ExpandTextualConventions(const std::string &moduleRef, std::string format,
                                                std::string &out) {
  ExpandModuleWide(moduleRef, NodeTypeTextualConvention, format, out);
}
void CSmidb2CustomRep::ExpandTypeAssignments(const std::string &moduleRef, std::string format,
                                             std::string &out) {
  ExpandModuleWide(moduleRef, NodeTypeTypeAssignment, format, out);
}
void CSmidb2CustomRep::ExpandTraps(const std::string &moduleRef, std::string format, std::string &out) {
  ExpandModuleWide(moduleRef, NodeTypeTrapType, format, out);
}

// Returns 0 and leaves out untouched if there is no template, no module name or the module does
// not load. After that the old content is replaced.
int CSmidb2CustomRep::ExportModule(std::string module,
                                   const std::vector<const CCustomMIBRepTemplate *> &templates,
                                   std::string &out, std::string fileName, int isFile) {
  if (templates.empty() || module.empty()) return 0;
  CVaultHlp &loader = CVaultHlp::Instance();
  const CVaultModule *loaded = loader.LoadModule(module, isFile != 0);
  if (!loaded) return 0;
  // The database knows the module by the record's load name: a registered
  // name can be given the module already loaded from that same file.
  const std::string moduleRef = loaded->loadName;
  SetModule(moduleRef);

  out.clear();
  AppendLine("--", out);
  AppendLine("-- " + (fileName.empty() ? m_strModuleName + ".txt" : fileName), out);
  char line[128];
  std::snprintf(line, sizeof line, "-- Custom Report generated by Korinex Atlas Version %s", kVersion);
  AppendLine(line, out);
  AppendLine(FormatLocalTime(ExportNow(), "-- %A, %B %d, %Y at %H:%M:%S"), out);
  AppendLine("--", out);
  out += "\r\n";

  // These three kinds are enumerated rather than met on the tree walk, so they come first, grouped
  // by template in the order given.
  for (const CCustomMIBRepTemplate *t : templates) {
    if (!t) continue;
    const int type = t->m_nNodeType;
    if (type != NodeTypeTextualConvention && type != NodeTypeTypeAssignment && type != NodeTypeTrapType)
      continue;
    m_bAutoNewLine = t->m_bAutoNewLine;
    ExpandModuleWide(moduleRef, type, t->m_strFormat, out);
  }

  for (hVltNode node = VltMapStrToNode(nullptr); node; node = NextNodePreorder(node)) {
    if (VltIsNodeInModule(node, moduleRef.c_str()) != 1) continue;
    // Where the module has its own node at this place, that one replaces the shared node, both for
    // the expansion and as the point from which the walk goes on. Without one, the node found by
    // the walk is used.
    if (hVltNode own = VltGetModuleNode(moduleRef.c_str(), node, 0)) {
      if (GetNodeModuleName(own) != m_strModuleName) continue;
      node = own;
    }
    const int kind = GetNodeKind(node);
    // Several templates of one kind all apply to a node before the walk moves on, so their output
    // alternates node by node.
    for (const CCustomMIBRepTemplate *t : templates) {
      if (!t || t->m_nNodeType != kind) continue;
      // Already written by the module-wide pass; expanding them here as well would list them
      // twice.
      if (kind == NodeTypeTrapType || kind == NodeTypeTextualConvention || kind == NodeTypeTypeAssignment)
        continue;
      m_bAutoNewLine = t->m_bAutoNewLine;
      if (kind == NodeTypeObjectType)
        ExpandObjectType(node, t->m_strFormat, out);
      else
        ExpandTree(node, kind, t->m_strFormat, out);
    }
  }

  // Comes after the last use of a node of the module. The returns above all lie before a
  // successful load, so they have nothing to unload.
  loader.UnloadModule(moduleRef);
  return 1;
}

}  // namespace atlas
