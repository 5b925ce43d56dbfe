// List renderers: the elements of one list of a node or list element as
// numbered entries, each followed by its source line where it has one.
#include <cstring>

#include "node_formatters.h"

namespace sluice {

namespace {

constexpr char kBadListType[] = "Bad list type.";
constexpr char kElementIndent[] = "                ";  // sixteen blanks
constexpr char kFieldLead[] = "\n                  ";  // clause field lines

enum class Entry { kAppended, kStop, kFailed };

// What one renderer needs of the common loop.
struct ListRendering {
  int code = 0;
  LONG kind = 0;
  const char *initial = kNotAvailable;  // the output on failure
  bool lineSuffix = true;               // " (line = N)" after each entry
};

// The loop shared by every renderer: finds the list, checks the kind of its
// first element, and lets ENTRY render each element into the work text.
template <typename RenderEntry>
bool RenderList(Target target, const ListRendering &how, TextBuffer &out, RenderEntry &&entry) {
  out.Set(how.initial);
  if (target.Empty()) return false;
  hVltList element = nullptr;
  BOOL found = target.element ? VltGetListElementList(target.element, how.code, &element)
                              : VltGetNodeList(target.node, how.code, &element);
  if (!found || !element) return false;
  LONG kind = 0;
  if (!ReadElementInt(element, VLT_ELEM_KIND, &kind)) return false;
  if (kind != how.kind) {
    out.Set(kBadListType);
    return false;
  }
  TextBuffer work(kListWork);
  work.Reserve(1024);
  for (int number = 1; element; element = VltFindNextListElement(element), ++number) {
    Entry result = entry(element, number, work);
    if (result == Entry::kFailed) return false;
    if (result == Entry::kStop) break;
    LONG line = 0;
    if (how.lineSuffix && ReadElementInt(element, VLT_ELEM_LINE, &line)) {
      work.Append(" (line = ");
      work.AppendInt(line);
      work.Append(")");
    }
  }
  out.Set(work.Text());
  return true;
}

const char *Indent(Target target) {
  return target.element ? kElementIndent : "";
}

// A text item of an element into the element-text buffer.
bool ElementText(hVltList element, int item, std::string *text) {
  return ReadElementString(element, item, kElementText, text);
}
// The same, left in the work buffer of the reads (valid until the next read).
bool ElementTextInPlace(hVltList element, int item, std::string_view *text) {
  return ReadStringInPlace(Target{nullptr, element}, item, kElementText, text);
}

// The start of a numbered entry: "\n     <indent><number, two wide>: ".
void AppendEntryNumber(TextBuffer &work, const char *indent, int number) {
  work.Append("\n     ");
  work.Append(indent);
  work.AppendInt(number, 2);
  work.Append(": ");
}

// The renderers whose entries are one name: "\n     NN: name".
bool RenderNames(Target target, int code, LONG kind, TextBuffer &out) {
  return RenderList(target, {code, kind}, out, [](hVltList element, int number, TextBuffer &work) {
    std::string_view name;
    if (!ElementTextInPlace(element, VLT_ELEM_NAME, &name)) return Entry::kFailed;
    AppendEntryNumber(work, "", number);
    work.Append(name);
    return Entry::kAppended;
  });
}

// MANDATORY-GROUPS and INCLUDES: nested under a module entry, so they start
// from an empty text and fall back to it.
bool RenderGroupNames(hVltList element, int code, LONG kind, TextBuffer &out) {
  ListRendering how{code, kind, "", true};
  return RenderList(Target{nullptr, element}, how, out, [](hVltList item, int number, TextBuffer &work) {
    std::string name;
    if (!ElementText(item, VLT_ELEM_NAME, &name)) return Entry::kFailed;
    work.AppendF("\n              %d: %s", number, name.c_str());
    return Entry::kAppended;
  });
}

// One field line of a clause: the lead, the label and a nested field.
template <typename Render>
void AppendField(TextBuffer &work, const char *label, Render &&render) {
  TextBuffer field(kNestedField);
  render(field);
  work.AppendF("%s%s: %s", kFieldLead, label, field.c_str());
}

// The syntax lines that compliance OBJECT clauses and variations share.
void AppendSyntaxFields(hVltList element, TextBuffer &work) {
  Target t{nullptr, element};
  AppendField(work, "Numerical syntax", [&](TextBuffer &f) { (void)FormatSyntaxCode(t, f); });
  AppendField(work, "Base syntax", [&](TextBuffer &f) { (void)FormatBaseSyntax(t, f); });
  AppendField(work, "Composed syntax", [&](TextBuffer &f) { (void)FormatComposedSyntax(t, f); });
  AppendField(work, "Size list", [&](TextBuffer &f) { (void)FormatSizeList(t, f, VLT_LIST_RANGES); });
  AppendField(work, "Value list",
              [&](TextBuffer &f) { (void)FormatValueList(t, f, VLT_LIST_NAMED_NUMBERS); });
  AppendField(work, "Numerical write syntax", [&](TextBuffer &f) { (void)FormatWriteSyntaxCode(t, f); });
  AppendField(work, "Base write syntax", [&](TextBuffer &f) { (void)FormatBaseWriteSyntax(t, f); });
  AppendField(work, "Composed write syntax", [&](TextBuffer &f) { (void)FormatComposedWriteSyntax(t, f); });
  AppendField(work, "Size list", [&](TextBuffer &f) { (void)FormatSizeList(t, f, VLT_LIST_WRITE_RANGES); });
  AppendField(work, "Value list",
              [&](TextBuffer &f) { (void)FormatValueList(t, f, VLT_LIST_WRITE_NAMED_NUMBERS); });
}

// Source line and description close every clause; an unreadable description
// ends the rendering.
bool AppendClauseEnd(hVltList element, TextBuffer &work) {
  work.AppendF("%sSource line: %s", kFieldLead, SourceLineText(Target{nullptr, element}).c_str());
  std::string description;
  if (!ElementText(element, VLT_ELEM_DESCRIPTION, &description)) return false;
  work.AppendF("%sDescription: %s", kFieldLead, description.c_str());
  return true;
}

}  // namespace

bool FormatSizeList(Target target, TextBuffer &out, int listCode) {
  int code = target.element && listCode ? listCode : VLT_LIST_RANGES;
  bool haveSign = false, isSigned = false;
  return RenderList(target, {code, 22}, out, [&](hVltList element, int number, TextBuffer &work) {
    LONG lower = 0, upper = 0;
    if (!ReadElementInt(element, VLT_ELEM_LOWER, &lower) ||
        !ReadElementInt(element, VLT_ELEM_UPPER, &upper)) {
      return Entry::kStop;
    }
    if (!haveSign) {
      LONG syntax = 0;
      if (!ReadInt(target, VLT_ITEM_SYNTAX, &syntax)) return Entry::kFailed;
      isSigned = syntax == SNMP_SYNTAX_INT;
      haveSign = true;
    }
    AppendEntryNumber(work, Indent(target), number);
    const long long low = isSigned ? lower : static_cast<long long>(static_cast<unsigned>(lower));
    const long long up = isSigned ? upper : static_cast<long long>(static_cast<unsigned>(upper));
    work.AppendInt(low);
    if (lower != upper) {
      work.Append("..");
      work.AppendInt(up);
    }
    return Entry::kAppended;
  });
}

bool FormatValueList(Target target, TextBuffer &out, int listCode) {
  int code = target.element && listCode ? listCode : VLT_LIST_NAMED_NUMBERS;
  bool haveSign = false, isSigned = false;
  return RenderList(target, {code, 23}, out, [&](hVltList element, int number, TextBuffer &work) {
    LONG value = 0;
    if (!ReadElementInt(element, VLT_ELEM_NUMBER, &value)) return Entry::kStop;
    std::string name;
    if (!ElementText(element, VLT_ELEM_LABEL, &name)) return Entry::kFailed;
    if (!haveSign) {
      LONG syntax = 0;
      if (!ReadInt(target, VLT_ITEM_SYNTAX, &syntax)) return Entry::kFailed;
      isSigned = syntax == SNMP_SYNTAX_INT;
      haveSign = true;
    }
    AppendEntryNumber(work, Indent(target), number);
    work.Append(name);
    work.Append("(");
    work.AppendInt(isSigned ? value : static_cast<long long>(static_cast<unsigned>(value)));
    work.Append(") ");
    return Entry::kAppended;
  });
}

bool FormatSequenceMembers(hVltNode node, TextBuffer &out) {
  return RenderList(Target{node, nullptr}, {VLT_LIST_SEQUENCE_MEMBERS, 29}, out,
                    [](hVltList element, int number, TextBuffer &work) {
                      LONG syntax = 0;
                      if (!ReadElementInt(element, VLT_ELEM_MEMBER_SYNTAX, &syntax)) return Entry::kStop;
                      std::string type, member;
                      if (!ElementText(element, VLT_ELEM_MEMBER_SYNTAX, &type) ||
                          !ElementText(element, VLT_ELEM_MEMBER_NAME, &member)) {
                        return Entry::kFailed;
                      }
                      AppendEntryNumber(work, "", number);
                      work.Append(member);
                      work.Append(" - ");
                      work.Append(type);
                      work.Append("(");
                      work.AppendInt(syntax);
                      work.Append(" - ");
                      work.Append(MemberSyntaxText(syntax));
                      work.Append(")");
                      return Entry::kAppended;
                    });
}

bool FormatIndexes(hVltNode node, TextBuffer &out) {
  return RenderList(Target{node, nullptr}, {VLT_LIST_INDEX, 21}, out,
                    [](hVltList element, int number, TextBuffer &work) {
                      std::string name;
                      if (!ElementText(element, VLT_ELEM_NAME, &name)) return Entry::kFailed;
                      LONG implied = 0;
                      (void)ReadElementInt(element, VLT_ELEM_IMPLIED, &implied);
                      AppendEntryNumber(work, "", number);
                      work.Append(name);
                      work.Append(implied == 1 ? " (Implied)" : " ");
                      return Entry::kAppended;
                    });
}

bool FormatAugments(hVltNode node, TextBuffer &out) {
  return RenderNames(Target{node, nullptr}, VLT_LIST_AUGMENTS, 32, out);
}
bool FormatObjects(hVltNode node, TextBuffer &out) {
  return RenderNames(Target{node, nullptr}, VLT_LIST_OBJECTS, 24, out);
}
bool FormatTrapVariables(hVltNode node, TextBuffer &out) {
  return RenderNames(Target{node, nullptr}, VLT_LIST_VARIABLES, 30, out);
}
bool FormatNotifications(hVltNode node, TextBuffer &out) {
  return RenderNames(Target{node, nullptr}, VLT_LIST_NOTIFICATIONS, 31, out);
}

bool FormatDefaultValues(Target target, TextBuffer &out) {
  return RenderList(target, {VLT_LIST_DEFVAL, 33}, out, [&](hVltList element, int number, TextBuffer &work) {
    std::string value;
    if (!ElementText(element, VLT_ELEM_NAME, &value)) return Entry::kFailed;
    LONG form = 0;
    (void)ReadElementInt(element, VLT_ELEM_DEFVAL_FORM, &form);
    work.AppendF("\n     %s%2d: %s", Indent(target), number, value.c_str());
    if (form != 0) work.AppendF(" %s", DefValFormText(form));
    return Entry::kAppended;
  });
}

bool FormatCreationRequires(Target target, TextBuffer &out) {
  return RenderList(target, {VLT_LIST_CREATION_REQUIRES, 36}, out,
                    [&](hVltList element, int number, TextBuffer &work) {
                      std::string name;
                      if (!ElementText(element, VLT_ELEM_NAME, &name)) return Entry::kFailed;
                      work.AppendF("\n     %s%2d: %s", Indent(target), number, name.c_str());
                      return Entry::kAppended;
                    });
}

bool FormatRevisions(hVltNode node, TextBuffer &out) {
  return RenderList(Target{node, nullptr}, {VLT_LIST_REVISIONS, 20}, out,
                    [](hVltList element, int number, TextBuffer &work) {
                      std::string date, description;
                      if (!ElementText(element, VLT_ELEM_REVISION, &date) ||
                          !ElementText(element, VLT_ELEM_DESCRIPTION, &description)) {
                        return Entry::kFailed;
                      }
                      work.AppendF("\n     Revision %d: %s\n                 %s", number, date.c_str(),
                                   description.c_str());
                      return Entry::kAppended;
                    });
}

bool FormatMandatoryGroups(hVltList element, TextBuffer &out) {
  return RenderGroupNames(element, VLT_LIST_MANDATORY_GROUPS, 34, out);
}
bool FormatIncludes(hVltList element, TextBuffer &out) {
  return RenderGroupNames(element, VLT_LIST_INCLUDES, 35, out);
}

// GROUP and OBJECT clauses of one MODULE clause of a MODULE-COMPLIANCE.
bool FormatComplianceItems(hVltList element, TextBuffer &out) {
  int clauseNumber = 0;
  ListRendering how{VLT_LIST_COMPLIANCE_ITEMS, 26, "", false};
  return RenderList(Target{nullptr, element}, how, out, [&](hVltList clause, int, TextBuffer &work) {
    LONG type = 0;
    if (!ReadElementInt(clause, VLT_ELEM_CLAUSE, &type)) return Entry::kStop;
    if (type == 39) work.AppendF("\n              %d: (Type group)", ++clauseNumber);
    if (type == 40) work.AppendF("\n              %d: (Type object)", ++clauseNumber);
    std::string name;
    if (!ElementText(clause, VLT_ELEM_NAME, &name)) return Entry::kFailed;
    if (type == 39) work.AppendF("%sGroup: %s", kFieldLead, name.c_str());
    if (type == 40) {
      work.AppendF("%sObject: %s", kFieldLead, name.c_str());
      AppendSyntaxFields(clause, work);
      AppendField(work, "Min access", [&](TextBuffer &f) {
        (void)FormatMinAccess(Target{nullptr, clause}, f);
      });
    }
    return AppendClauseEnd(clause, work) ? Entry::kAppended : Entry::kFailed;
  });
}

// VARIATION clauses of one SUPPORTS clause of an AGENT-CAPABILITIES.
bool FormatVariations(hVltList element, TextBuffer &out) {
  ListRendering how{VLT_LIST_VARIATIONS, 28, "", false};
  return RenderList(Target{nullptr, element}, how, out, [](hVltList variation, int number, TextBuffer &work) {
    work.AppendF("\n               %d: ", number);
    std::string name;
    if (!ElementText(variation, VLT_ELEM_VARIATION_NAME, &name)) return Entry::kFailed;
    work.AppendF("Variation: %s", name.c_str());
    Target t{nullptr, variation};
    AppendSyntaxFields(variation, work);
    AppendField(work, "Access", [&](TextBuffer &f) { (void)FormatAccess(t, f); });
    AppendField(work, "Creation requires", [&](TextBuffer &f) { (void)FormatCreationRequires(t, f); });
    AppendField(work, "Default value", [&](TextBuffer &f) { (void)FormatDefaultValues(t, f); });
    if (!AppendClauseEnd(variation, work)) return Entry::kFailed;
    work.Append("\n");
    return Entry::kAppended;
  });
}

namespace {

// MODULE clauses of a compliance or SUPPORTS clauses of a capabilities
// statement, each with its two nested lists.
bool RenderModules(hVltNode node, int code, LONG kind, const char *firstHeading,
                   bool (*first)(hVltList, TextBuffer &), const char *secondHeading,
                   bool (*second)(hVltList, TextBuffer &), TextBuffer &out) {
  ListRendering how{code, kind, kNotAvailable, false};
  return RenderList(Target{node, nullptr}, how, out, [&](hVltList module, int number, TextBuffer &work) {
    std::string name;
    if (!ReadElementString(module, VLT_ELEM_MODULE, kElementText, &name)) {
      // A clause without a module name ("MODULE -- this module") is about
      // the node's own module.
      if (VltGetLastError() != VLT_ERR_ELEMENT_NO_INFO ||
          !ReadNodeString(node, VLT_ITEM_MODULE, kElementText, &name))
        return Entry::kFailed;
    }
    work.AppendF("\n     Module %d: %s", number, name.c_str());
    TextBuffer groups(kNestedField);
    (void)first(module, groups);
    work.AppendF("\n%s%s", firstHeading, groups.c_str());
    TextBuffer clauses(kListWork);
    (void)second(module, clauses);
    work.AppendF("\n%s%s", secondHeading, clauses.c_str());
    return Entry::kAppended;
  });
}

}  // namespace

bool FormatComplianceModules(hVltNode node, TextBuffer &out) {
  return RenderModules(node, VLT_LIST_COMPLIANCE_MODULES, 25,
                       "          Mandatory groups:", FormatMandatoryGroups,
                       "          Components:", FormatComplianceItems, out);
}

bool FormatCapabilityModules(hVltNode node, TextBuffer &out) {
  return RenderModules(node, VLT_LIST_SUPPORTS, 27, "          Includes:", FormatIncludes,
                       "          Variations:", FormatVariations, out);
}

}  // namespace sluice
