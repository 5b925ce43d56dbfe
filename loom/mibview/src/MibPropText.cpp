// The property panel's text of a node, a trap or a module.
#include "loommibview/MibPropText.h"

#include <QStringList>
#include <cstring>

#include "kxqt/QtText.h"
#include "mibhelpers/NodeInfo.h"

namespace loom {

using namespace mibhelpers;

namespace {

// Builds a list of styled text runs in runs_, from which PlainText makes the final lines.
// FormatNode chooses the node or the trap layout by the node's type, while FormatModule looks a
// module up by name. Both reach AppendProperty through small helpers that put a tab between label
// and value and realign multi-line database text. A run that ends its paragraph becomes a line
// end, so a label can stay open for the value after it. FinishText belongs after all appending,
// because it counts the lines gathered so far.
constexpr char kSeparator[] = "\t";

// The module's texts of older modules may hold 8-bit bytes: they read as
// Windows-1252, as the other windows show them.
QString Q(const std::string &text) {
  return kx::qt::QModuleText(text);
}

// Statuses shown in the normal colour: mandatory, optional, current.
bool StatusIsFine(hVltNode node) {
  LONG status = 0;
  // A status that cannot be read counts as not fine, so the caller asks for the warning colour.
  return VltGetNodeInt(node, VLT_ITEM_STATUS, &status) && (status == 1 || status == 2 || status == 5);
}

}  // namespace

void CMibPropText::Run(const QString &text, PropStyle style, bool fixedPitch, bool paragraphEnd) {
  runs_.push_back(PropRun{text, style, fixedPitch, paragraphEnd});
}

// Null and empty differ here: a null part adds no run, while an empty but non-null one still does.
// The label never ends the paragraph. A property with only a label therefore leaves its line open,
// and the next run, often AppendBlankLine, closes it.
void CMibPropText::AppendProperty(const QString &label, const QString &value, const QString &note,
                                  const QString &list, unsigned flags) {
  if (!label.isNull()) Run(label, flags & kWarnLabel ? PropStyle::kWarning : PropStyle::kLabel, false, false);
  if (!value.isNull())
    Run(value, flags & kWarnValue ? PropStyle::kWarning : PropStyle::kValue, false,
        !(flags & kValueContinues));
  // With kValueContinues the value leaves its paragraph open and the note finishes it on the same
  // line. That flag is tested before kWarnNote, so the note then takes the value style. Only a
  // plain note is set in fixed pitch.
  if (!note.isNull()) {
    if (flags & kValueContinues)
      Run(note, PropStyle::kValue, false, true);
    else if (flags & kWarnNote)
      Run(note, PropStyle::kWarning, false, true);
    else
      Run(note, PropStyle::kNote, true, true);
  }
  if (!list.isNull()) Run(list, flags & kWarnList ? PropStyle::kWarning : PropStyle::kList, false, true);
}

void CMibPropText::AppendBlankLine() {
  // The run has no text, only a paragraph end. After an open label it just finishes that line;
  // after a finished paragraph it shows as an empty line.
  Run(QString(), PropStyle::kValue, false, true);
}

void CMibPropText::Line(const char *label, const std::string &value, unsigned flags) {
  // The leading tab keeps the value from being null even when the text is empty, so AppendProperty
  // still adds the value run and closes the line.
  AppendProperty(QString::fromLatin1(label), kSeparator + Q(value), QString(), QString(), flags);
}

void CMibPropText::ListLine(const char *label, const std::string &list) {
  AppendProperty(QString::fromLatin1(label), QString(), QString(), ConvertListText(Q(list)), 0);
}

void CMibPropText::TextBlock(const char *label, const std::string &text) {
  AppendBlankLine();
  // The text goes in as the note, which gives it fixed pitch and keeps its inner alignment
  // readable. The tab is part of the label here, since no value run brings one.
  AppendProperty(QString::fromLatin1(label) + kSeparator, QString(), ConvertMultiLineText(Q(text)), QString(),
                 0);
}

// Expects a list in which a line break comes before each entry: "\r\n  a\r\n  b" splits into "", "
// a" and "  b" and gives "\ta\n\tb". Whatever stands before the first break is dropped. Text
// without a break comes back unchanged.
QString CMibPropText::ConvertListText(const QString &list) {
  QString out;
  const QStringList entries = list.split(QStringLiteral("\r\n"));
  bool first = true;
  for (qsizetype i = 1; i < entries.size(); ++i) {
    QString entry = entries[i];
    qsizetype blanks = 0;
    while (blanks < entry.size() && entry[blanks] == QLatin1Char(' ')) ++blanks;
    // The entries stay in one run with line feeds inside it, so the whole list has one style and
    // one paragraph end. The first entry gets only a tab because it follows the label on the same
    // line.
    out += (first ? QStringLiteral("\t") : QStringLiteral("\n\t")) + entry.mid(blanks);
    first = false;
  }
  return entries.size() > 1 ? out : list;
}

// Removes the indentation that the source text gave its continuation lines and puts one tab in its
// place. "A\r\n    b\r\n      c" has a common indent of 4 and becomes "A\n\tb\n\t  c", so c keeps
// its 2 extra blanks.
QString CMibPropText::ConvertMultiLineText(const QString &text) {
  QString normal = text;
  // Both kinds of line end must become a plain line feed first, or the split would leave a
  // carriage return at the end of lines.
  normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList lines = normal.split(QLatin1Char('\n'));
  // The indentation the continuation lines share (blank lines aside).
  qsizetype common = -1;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QString &line = lines[i];
    // A blank line would otherwise pull the common indent down to its own length, often 0, and
    // nothing would be removed.
    if (line.trimmed().isEmpty()) continue;
    qsizetype indent = 0;
    while (indent < line.size() && (line[indent] == QLatin1Char(' ') || line[indent] == QLatin1Char('\t')))
      ++indent;
    common = common < 0 ? indent : std::min(common, indent);
  }
  for (qsizetype i = 1; i < lines.size(); ++i)
    lines[i] = lines[i].mid(std::min(common < 0 ? 0 : common, lines[i].size()));
  return lines.join(QStringLiteral("\n\t"));
}

void CMibPropText::DateLine(const char *label, hVltNode node) {
  bool good = false;
  const NodeText updated = FormatLastUpdated(node, &good);
  if (!updated.ok) return;
  // A date that is not good is still shown, in the warning style, with kBadUtcTimeText after it on
  // the same line.
  if (good) {
    Line(label, updated.text);
  } else {
    AppendProperty(QString::fromLatin1(label), kSeparator + Q(updated.text),
                   QString::fromLatin1(kBadUtcTimeText), QString(), kWarnValue | kValueContinues);
  }
}

// Both callers pass a null node and a list element, so the texts come from the element. The indent
// is put before each label to show the nesting level. A formatter that does not report ok leaves
// out its line.
void CMibPropText::SyntaxLines(const char *indent, hVltNode node, hVltList element) {
  const std::string in(indent);
  auto line = [&](const char *label, const NodeText &value) {
    // The joined label is a temporary that lives until the end of this statement, which is long
    // enough because Line copies it into a QString.
    if (value.ok) Line((in + label).c_str(), value.text);
  };
  auto list = [&](const char *label, const NodeText &value) {
    if (value.ok) ListLine((in + label).c_str(), value.text);
  };
  line("Numerical syntax:", FormatNumericalSyntax(node, element));
  line("Base syntax:", FormatBaseSyntax(node, element));
  line("Composed syntax:", FormatComposedSyntax(node, element));
  list("Size list:", FormatSizeList(node, element));
  list("Value list:", FormatValueList(node, element));
  // The write syntaxes are asked for only with an element; without one the five lines above are
  // all there is.
  if (!element) return;
  line("Numerical write syntax:", FormatNumericalSyntax(node, element, VLT_ELEM_WRITE_SYNTAX));
  line("Base write syntax:", FormatBaseSyntax(node, element, VLT_ELEM_BASE_WRITE_SYNTAX));
  line("Composed write syntax:", FormatComposedSyntax(node, element, VLT_ELEM_WRITE_SYNTAX));
  list("WSize list:", FormatSizeList(node, element, VLT_LIST_WRITE_RANGES));
  list("WVal. list:", FormatValueList(node, element, VLT_LIST_WRITE_NAMED_NUMBERS));
}

// A null position asks for the first revision, and each call hands back the position for the next
// round. The break on a null next is therefore needed: going on with null would start again at the
// first revision.
void CMibPropText::Revisions(hVltNode node) {
  Revision revision;
  DWORD error = 0;
  int n = 0;
  for (hVltList at = nullptr, next = nullptr; NextRevision(node, at, &next, &revision, &error); at = next) {
    AppendBlankLine();
    AppendProperty(QStringLiteral("Revision %1:").arg(++n), QString(), QString(), QString(), 0);
    // This closes the line of the "Revision" label, which has no value; it does not show as an
    // empty line.
    AppendBlankLine();
    if (revision.goodDate)
      Line("     Date:", revision.date);
    else
      AppendProperty(QStringLiteral("     Date:"), kSeparator + Q(revision.date),
                     QString::fromLatin1(kBadUtcTimeText), QString(), kWarnValue | kValueContinues);
    AppendProperty(QStringLiteral("     Description:") + kSeparator, QString(),
                   ConvertMultiLineText(Q(revision.description)), QString(), 0);
    if (!next) break;
  }
}

// Two nested walks use the same position scheme as Revisions. After a successful call, next stands
// for the module just read, so it serves both as the owner of the groups and components and as the
// place to go on from.
void CMibPropText::ComplianceModules(hVltNode node) {
  NodeText module;
  int o = 0;
  for (hVltList at = nullptr, next = nullptr; NextComplianceModule(node, at, &next, &module); at = next) {
    // The heading waits for the first module, so a node without modules adds nothing. The blank
    // line after this block closes the heading in the first round and separates the modules in
    // later ones.
    if (o == 0) {
      AppendBlankLine();
      AppendProperty(QStringLiteral("Modules:"), QString(), QString(), QString(), 0);
    }
    AppendBlankLine();
    AppendProperty(QStringLiteral("  %1. Module name:").arg(++o),
                   kSeparator + ConvertMultiLineText(Q(module.text)), QString(), QString(), 0);
    if (NodeText groups = FormatMandatoryGroups(next); groups.ok)
      ListLine("      Mand. groups:", groups.text);
    NodeText component;
    LONG kind = 0;
    int i = 0;
    for (hVltList c = nullptr, cn = nullptr; NextComplianceComponent(next, c, &cn, &kind, &component);
         c = cn) {
      if (i == 0) {
        AppendBlankLine();
        AppendProperty(QStringLiteral("      Components:"), QString(), QString(), QString(), 0);
      }
      AppendBlankLine();
      AppendProperty(QStringLiteral("      %1. Type:").arg(++i), kSeparator + Q(component.text), QString(),
                     QString(), 0);
      if (NodeText name = FormatListElementName(cn); name.ok)
        Line(kind == 39 ? "          Group:" : "          Object:", name.text);
      if (kind == 40) {
        SyntaxLines("          ", nullptr, cn);
        if (NodeText access = FormatMinAccess(nullptr, cn); access.ok)
          Line("          Min access:", access.text);
      }
      if (NodeText text = FormatNodeDescription(nullptr, cn); text.ok)
        AppendProperty(QStringLiteral("          Descript.:") + kSeparator, QString(),
                       ConvertMultiLineText(Q(text.text)), QString(), 0);
      if (!cn) break;
    }
    if (!next) break;
  }
}

// Works like ComplianceModules, but without a test of kind: each variation is asked for all its
// details, and those that are not ok drop out.
void CMibPropText::CapabilityModules(hVltNode node) {
  NodeText module;
  int t = 0;
  for (hVltList at = nullptr, next = nullptr; NextSupportedModule(node, at, &next, &module); at = next) {
    if (t == 0) {
      AppendBlankLine();
      AppendProperty(QStringLiteral("Modules:"), QString(), QString(), QString(), 0);
    }
    AppendBlankLine();
    AppendProperty(QStringLiteral("  %1. Supports:").arg(++t), kSeparator + Q(module.text), QString(),
                   QString(), 0);
    if (NodeText includes = FormatIncludes(next); includes.ok) ListLine("      Includes:", includes.text);
    NodeText variation;
    int i = 0;
    for (hVltList v = nullptr, vn = nullptr; NextVariation(next, v, &vn, &variation); v = vn) {
      if (i == 0) {
        AppendBlankLine();
        AppendProperty(QStringLiteral("      Variations:"), QString(), QString(), QString(), 0);
      }
      AppendBlankLine();
      AppendProperty(QStringLiteral("      %1. Variation:").arg(++i), kSeparator + Q(variation.text),
                     QString(), QString(), 0);
      SyntaxLines("          ", nullptr, vn);
      if (NodeText access = FormatAccess(nullptr, vn); access.ok) Line("          Access:", access.text);
      if (NodeText creations = FormatCreations(nullptr, vn); creations.ok)
        ListLine("          Creations:", creations.text);
      if (NodeText values = FormatDefaultValues(nullptr, vn); values.ok)
        ListLine("          Def. value:", values.text);
      if (NodeText text = FormatNodeDescription(nullptr, vn); text.ok)
        AppendProperty(QStringLiteral("          Descript.:") + kSeparator, QString(),
                       ConvertMultiLineText(Q(text.text)), QString(), 0);
      if (!vn) break;
    }
    if (!next) break;
  }
}

// There are three outcomes: a comment that was read becomes a block, a truncated one gives only a
// warning line under an empty label, and any other failure adds nothing.
void CMibPropText::CommentBlock(hVltNode node) {
  const NodeText comment = FormatNodeComment(node);
  if (comment.ok) TextBlock("Comment:", comment.text);
  // Only a comment that could not be read whole says so.
  if (!comment.ok && comment.error == VLT_ERR_TRUNCATED)
    AppendProperty(QString::fromLatin1(kSeparator), QString::fromLatin1(kCommentTruncatedText), QString(),
                   QString(), kWarnValue);
}

void CMibPropText::FormatNodeProperties(hVltNode node) {
  auto line = [&](const char *label, const NodeText &value, unsigned flags = 0) {
    if (value.ok) Line(label, value.text, flags);
  };
  auto list = [&](const char *label, const NodeText &value) {
    if (value.ok) ListLine(label, value.text);
  };
  auto block = [&](const char *label, const NodeText &value) {
    if (value.ok) TextBlock(label, value.text);
  };
  line("Name:", FormatNodeSyntaxText(node));
  line("Type:", FormatNodeType(node));
  line("OID:", FormatNodeOid(node));
  line("Full path:", FormatFullPath(node));
  line("Module:", FormatNodeModule(node));
  AppendBlankLine();
  // The found node goes on without a test here, so the line is left out only when
  // FormatNodeSyntaxText does not report ok. The same holds for the three lines below.
  line("Parent:", FormatNodeSyntaxText(VltFindNodeParent(node)));
  line("First child:", FormatNodeSyntaxText(VltFindNodeChild(node)));
  line("Prev sibling:", FormatNodeSyntaxText(VltFindNodePrevSibling(node)));
  line("Next sibling:", FormatNodeSyntaxText(VltFindNodeNextSibling(node)));
  AppendBlankLine();
  line("Numerical syntax:", FormatNumericalSyntax(node));
  line("Base syntax:", FormatBaseSyntax(node));
  line("Composed syntax:", FormatComposedSyntax(node));
  line("Status:", FormatNodeStatus(node), StatusIsFine(node) ? 0u : unsigned(kWarnValue));
  line("Max access:", FormatNodeMaxAccess(node));
  DateLine("Last updated:", node);
  list("Size list:", FormatSizeList(node));
  list("Value list:", FormatValueList(node));
  list("Sequences:", FormatSequences(node));
  list("Indexes:", FormatIndexes(node));
  list("Augments:", FormatAugments(node));
  list("Default values:", FormatDefaultValues(node));
  list("Objects:", FormatObjects(node));
  list("Notifications:", FormatNotifications(node));
  block("Display hint:", FormatDisplayHint(node));
  block("Organization:", FormatOrganization(node));
  block("Contact:", FormatContact(node));
  block("Product release:", FormatProductRelease(node));
  block("Units:", FormatUnits(node));
  block("Reference:", FormatReference(node));
  Revisions(node);
  ComplianceModules(node);
  CapabilityModules(node);
  block("Description:", FormatNodeDescription(node));
  CommentBlock(node);
}

void CMibPropText::FormatTrapProperties(hVltNode node) {
  // All five texts are formatted before the first line is added, and the list order is the display
  // order. The list works only while all values have the same type, as the pairs must match.
  for (auto [label, value] :
       {std::pair{"Name:", FormatNodeSyntaxText(node)}, std::pair{"Type:", FormatNodeType(node)},
        std::pair{"Number:", FormatTrapNumber(node)}, std::pair{"Module:", FormatNodeModule(node)},
        std::pair{"Enterprise:", FormatEnterprise(node)}})
    if (value.ok) Line(label, value.text);
  if (NodeText variables = FormatTrapVariables(node); variables.ok) ListLine("Variables:", variables.text);
  if (NodeText reference = FormatReference(node); reference.ok) TextBlock("Reference:", reference.text);
  if (NodeText description = FormatNodeDescription(node); description.ok)
    TextBlock("Description:", description.text);
  CommentBlock(node);
}

void CMibPropText::FormatNode(hVltNode node) {
  LONG type = 0;
  // The null test has to come before the type is read. A null node, a failed read or a type
  // outside the known ranges adds no runs, which leaves FinishText to supply its notice.
  if (!node || !VltGetNodeInt(node, VLT_ITEM_TYPE, &type)) return;
  if (type == VLT_TYPE_TRAP_TYPE)
    FormatTrapProperties(node);
  else if (type >= 1 && type <= 12)
    FormatNodeProperties(node);
}

// Returns false before any run is added or moduleName_ is changed.
bool CMibPropText::FormatModule(const std::string &name) {
  VltModuleInfo info{};
  info.dwSize = 1300;
  if (name.empty() || !VltGetModuleInfo(name.c_str(), &info)) return false;
  VltModuleInfo full{};
  // The second read states the whole structure's size and serves only the "Last OID" line. If it
  // fails, that line is missing and the rest still comes from the first read.
  full.dwSize = sizeof full;
  const bool withLast = VltGetModuleInfo(name.c_str(), &full);
  // The length is limited to the field's size, so a name that fills its array without a closing
  // zero is not read past the end.
  auto text = [](const char *field, size_t size) { return std::string(field, strnlen(field, size)); };
  moduleName_ = text(info.name, sizeof info.name);
  Line("Name:", moduleName_);
  Line("Root OID:", text(info.rootOid, sizeof info.rootOid));
  if (withLast) Line("Last OID:", text(full.lastOid, sizeof full.lastOid));
  // Bit 0x10 is tested first and wins if both bits are set.
  Line("Module conforms to:", info.flags & 0x10   ? "SMI specification version 1"
                              : info.flags & 0x20 ? "SMI specification version 2"
                                                  : "SMI specification information not available");
  Line("Loaded:", info.flags & 1 ? "Yes" : "No");
  const std::string created = text(info.createdText, sizeof info.createdText);
  Line("Creation date:", created.empty() ? "Not available" : created);
  Line("Description info.:", info.flags & 2 ? "Suppressed from database" : "In database");
  // The sense is the reverse of the line above: a set bit 4 means in the database, while a set bit
  // 2 means suppressed. Flags of 6 thus give "Suppressed from database" and then "In database".
  Line("Global sequences:", info.flags & 4 ? "In database" : "Suppressed from database");
  Line("Nodes:", std::to_string(info.linkedNodes));
  Line("Database version:", std::to_string(info.version));
  Line("Path:", text(info.path, sizeof info.path));
  const unsigned size = info.fileSizeLow;
  // A size of 5000 reads "4 k 904 bytes (5000 bytes)".
  Line("Size:",
       QStringLiteral("%1 k %2 bytes (%3 bytes)").arg(size / 1024).arg(size % 1024).arg(size).toStdString());
  LONG checksum = 0;
  // The checksum arrives as a signed number; the cast prints its bits, so -1 shows as 0xffffffff.
  // The line is left out if the read fails.
  if (VltGetModuleInt(name.c_str(), VLT_MODULE_CHECKSUM, &checksum))
    Line("MIB file checksum:", QString::asprintf("0x%08x", static_cast<unsigned>(checksum)).toStdString());
  return true;
}

// Line feeds inside a run, as in lists and descriptions, are kept, so one paragraph can give
// several lines.
QString CMibPropText::PlainText() const {
  QString text;
  for (const PropRun &run : runs_) {
    text += run.text;
    if (run.paragraphEnd) text += QLatin1Char('\n');
  }
  return text;
}

int CMibPropText::LineCount() const {
  const QString text = PlainText();
  if (text.isEmpty()) return 0;
  // A last line without a line feed counts too: "a\nb" and "a\nb\n" both give 2. Empty text is
  // handled above, as it would count as 1 here.
  return static_cast<int>(text.count(QLatin1Char('\n')) + (text.endsWith(QLatin1Char('\n')) ? 0 : 1));
}

void CMibPropText::FinishText() {
  // A single line is treated like no information at all: it is thrown away and the notice takes
  // its place. Calling this before the text is complete could therefore lose a first line.
  if (LineCount() <= 1) {
    runs_.clear();
    Run(QString::fromLatin1(kNoInformationText), PropStyle::kNote, false, false);
  }
}

}  // namespace loom
