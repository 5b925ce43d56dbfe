// Text builders shared by the reports and exporters.
#include "atlascommon/ReportText.h"

#include <cstdio>

#include "atlascommon/ExportHelpers.h"
#include "platform/text.h"

namespace atlas {

namespace {

// This and kGrey each open one font element. Whoever uses them must write as many closing tags as
// were opened.
constexpr const char *kArial = "<font face=\"Arial, Helvetica, sans-serif\" size=\"2\">";
constexpr const char *kGrey = "<font color=\"#999999\">";

// Searches by code rather than by position, so a table may have gaps and start at any number. An
// unknown code returns false and leaves the text as it was.
bool Pick(LONG code, const std::pair<LONG, const char *> *table, size_t count, std::string &text) {
  for (size_t i = 0; i < count; ++i)
    if (table[i].first == code) {
      text = table[i].second;
      return true;
    }
  return false;
}

// One row of the family: INDENTS cells of INDENTTEXT, the label cell of
// WIDTH and COLSPAN, the value cell in FONTS closed by CLOSE.
void Row(std::string &out, const std::string &label, const std::string &value, int blanks, int indents,
         const char *indentText, const char *width, int colspan, const std::string &fonts, const char *close,
         bool pre) {
  // The blanks only indent the source of the page. Label and value are inserted as given, so they
  // must already be HTML, and close must end exactly the elements that fonts opened.
  const std::string pad(static_cast<size_t>(blanks), ' ');
  out += "<tr>\r\n";
  for (int i = 0; i < indents; ++i) out += pad + "<td width=\"5%\">" + indentText + "</td>\r\n";
  out += pad + "<td width=\"" + width + "\" colspan=" + std::to_string(colspan) + " valign=top>" + kArial + kGrey +
         label + "&nbsp;</font></font></td>\r\n";
  out += pad + "<td width=\"70%\" valign=top>" + (pre ? "<pre>" : "") + fonts + value + close +
         (pre ? "</pre>" : "") + "</td>\r\n";
  out += "</tr>\r\n";
}

// The numbered list over the elements from FIRST, each element's text made
// by TEXTOF (false: the element adds nothing).
template <typename TextOf>
bool Numbered(BOOL found, hVltList first, std::string &text, TextOf textOf) {
  text.clear();
  // False means there is no list at all. A list whose elements are all skipped still returns true,
  // with empty text.
  if (!found || !first) return false;
  int n = 0;
  for (hVltList element = first; element; element = VltFindNextListElement(element)) {
    std::string item;
    if (!textOf(element, item)) continue;
    // The number grows only for an element that yields text, so a skipped one leaves no gap: if
    // the second of three fails, the remaining two are numbered 1 and 2. The break goes before
    // every item but the first, so none trails at the end.
    if (++n > 1) text += "<br>\r\n";
    text += std::to_string(n) + ":&nbsp;" + item;
  }
  return true;
}

// A database text as HTML text: "&", "<", ">" and the double quote escaped,
// so a name or value can add no markup to the page.
std::string Escaped(const std::string &raw) {
  const std::string text = kx::TextForUtf8Page(raw);
  std::string out;
  out.reserve(text.size());
  // One pass over the characters keeps the ampersands written here from being escaped again. Bytes
  // of multi-byte characters match none of the four cases and pass through unchanged.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// An element text item (2 name, 36 label, 54 sequence name) escaped.
bool ElementText(hVltList element, int item, std::string &text) {
  // No node is needed, since GetNodeAttrString prefers the element. The escaping happens here, so
  // the list builders that take their text from this function can place it straight into HTML.
  if (!GetNodeAttrString(nullptr, item, text, element)) return false;
  text = Escaped(text);
  return true;
}

bool ElementName(hVltList element, std::string &item) { return ElementText(element, 2, item); }

bool NodeNames(hVltNode node, int list, std::string &text) {
  hVltList first = nullptr;
  // A null node counts as "no list", which makes Numbered clear the text and return false.
  BOOL found = node ? VltGetNodeList(node, list, &first) : FALSE;
  return Numbered(found, first, text, ElementName);
}

bool ElementNames(hVltList element, int list, std::string &text) {
  hVltList first = nullptr;
  BOOL found = element ? VltGetListElementList(element, list, &first) : FALSE;
  return Numbered(found, first, text, ElementName);
}

bool ElementInt(hVltList element, int item, LONG &value) {
  return VltGetListElementInt(element, item, &value) != 0;
}

// Name then the value-kind text; SEPARATOR between them only when the kind is read.
bool ValueWithKind(hVltList element, std::string &item, const char *separator) {
  // The name is required and the kind is optional. If the kind cannot be read or has no entry in
  // the table, the item is the name alone, without a separator.
  if (!ElementName(element, item)) return false;
  LONG kind = 0;
  std::string kindText;
  if (ElementInt(element, 62, kind) && GetValueKindHtml(kind, kindText)) item += separator + kindText;
  return true;
}

hVltList FirstOf(hVltNode node, hVltList element, int list, BOOL &found) {
  hVltList first = nullptr;
  // The element is preferred over the node, and with neither the list counts as not found. The
  // caller has to pass on found together with the returned handle, because Numbered checks both.
  found = element ? VltGetListElementList(element, list, &first) : (node ? VltGetNodeList(node, list, &first) : FALSE);
  return first;
}

int CountAll(VltEnumFunction enumerate) {
  // Shares the lock of WalkEnumeration, so a count and a walk on different threads do not
  // interleave their index sequences.
  std::lock_guard<std::recursive_mutex> hold(EnumerationLock());
  if (!enumerate(0, nullptr, 0)) return 0;
  char buffer[2048];
  // Also serves as the position: index 0 opened the enumeration, so the next entry to ask for is
  // always count + 1.
  int count = 0;
  while (enumerate(count + 1, buffer, 1023)) ++count;
  return count;
}

}  // namespace

// Uses the same codes as GetStatusText, but marks obsolete and deprecated in red. The result
// contains markup and must not be escaped again.
bool GetStatusHtml(LONG status, std::string &text) {
  static const std::pair<LONG, const char *> table[] = {
      {1, "mandatory"},
      {2, "optional"},
      {3, "<font color=\"#FF0000\">obsolete</font>"},
      {4, "<font color=\"#FF0000\">deprecated</font>"},
      {5, "current"}};
  return Pick(status, table, std::size(table), text);
}

bool GetValueKindHtml(LONG kind, std::string &text) {
  static const std::pair<LONG, const char *> table[] = {
      {0, "(unknown)"}, {1, "(bin&nbsp;string)"}, {2, "(hex&nbsp;string)"}, {3, "(char&nbsp;string)"},
      {4, "(oid)"},     {5, "(int)"},             {6, "(name)"}};
  return Pick(kind, table, std::size(table), text);
}

// The tags are sparse, hence a lookup by value: 65 gives "cntr32", while 3 is not in the table and
// returns false.
bool GetSyntaxShortName(LONG tag, std::string &text) {
  static const std::pair<LONG, const char *> table[] = {
      {2, "Integer (32bit)"}, {4, "Octets"},        {5, "Null"},      {6, "oid"},
      {48, "Sequence"},       {64, "ipaddr"},       {65, "cntr32"},   {66, "Gauge (32bit)"},
      {67, "timeticks"},      {68, "opaque"},       {69, "nsapaddr"}, {70, "cntr64"}};
  return Pick(tag, table, std::size(table), text);
}

bool GetAccessHtml(LONG access, std::string &text) {
  static const std::pair<LONG, const char *> table[] = {
      {1, "read-only"},      {2, "read-write"},       {3, "<font color=\"#FF0000\">write-only</font>"},
      {4, "not-accessible"}, {5, "read-create"},      {6, "not-implemented"},
      {7, "accessible-for-notify"}};
  return Pick(access, table, std::size(table), text);
}

bool GetNodeKindKeyword(LONG kind, std::string &text) {
  static const std::pair<LONG, const char *> table[] = {
      {1, "MODULE-IDENTITY"},   {2, "OBJECT-IDENTITY"},    {3, "OBJECT-TYPE"},        {4, "NOTIFICATION-TYPE"},
      {5, "OBJECT-GROUP"},      {6, "MODULE-COMPLIANCE"},  {7, "AGENT-CAPABILITIES"}, {8, "OBJECT-IDENTIFIER"},
      {9, "TRAP-TYPE"},         {10, "NOTIFICATION-GROUP"}, {11, "TEXTUAL-CONVENTION"}, {12, "TYPE-ASSIGNMENT"}};
  return Pick(kind, table, std::size(table), text);
}

std::string MakeHtmlLink(const std::string &target, const std::string &text) {
  // Both parts are inserted as they are, so the text may hold markup and the target must already
  // be fit for a quoted attribute.
  return "<a href=\"" + target + "\">" + text + "</a>";
}

// Turns every line end into "\r\n" and removes the common indent from all lines but the first. The
// indent is that of the first non-blank line after it: "a\n    b\n      c" becomes "a\r\nb\r\n
// c". Unlike AppendIndentedTextLines it adds no tabs and replaces the text in place.
void NormalizeIndentedText(std::string &text) {
  std::string out;
  out.reserve(text.size() + 16);
  size_t i = 0;
  const size_t n = text.size();
  bool afterFirst = false;
  // Negative means not measured yet. Zero is a real measurement, after which no blanks are removed
  // from later lines.
  long indent = -1;
  while (i < n) {
    if (afterFirst) {
      // Measure (or take off) the leading blanks and tabs of this line.
      size_t lead = i;
      while (lead < n && (text[lead] == ' ' || text[lead] == '\t')) ++lead;
      const bool blankLine = lead == n || text[lead] == '\r' || text[lead] == '\n';
      if (indent < 0) {
        // Blank lines are passed over, since their width says nothing about the indent of the
        // text. Their own blanks are dropped all the same by the step below.
        if (!blankLine) indent = static_cast<long>(lead - i);
        i = lead;
      } else {
        // Stops at the first character that is not a blank or tab, so a line with less indent than
        // measured loses no text.
        size_t strip = 0;
        while (strip < static_cast<size_t>(indent) && i + strip < lead) ++strip;
        i += strip;
      }
    }
    while (i < n && text[i] != '\r' && text[i] != '\n') out += text[i++];
    if (i >= n) break;
    const char c = text[i];
    const char next = i + 1 < n ? text[i + 1] : '\0';
    // Either order of the two characters counts as one line end, so "\r\n" does not turn into two.
    // Equal characters in a row stay separate line ends and keep the empty line.
    i += ((c == '\r' && next == '\n') || (c == '\n' && next == '\r')) ? 2 : 1;
    out += "\r\n";
    afterFirst = true;
  }
  text.swap(out);
}

void WriteRowLevel0(std::string &out, std::string label, std::string value, bool pre) {
  // At every level the indent cells and the label's colspan add up to 6: 0+6 here, then 1+5, 2+4
  // and 3+3. That keeps the value in the seventh column throughout the table, so a new level has
  // to keep the sum.
  Row(out, label, value, 2, 0, "", "30%", 6, kArial, "</font>", pre);
}
// The value ends with two closing tags, so face and colour must each open exactly one font
// element.
void WriteStyledRowLevel0(std::string &out, std::string label, std::string value, const std::string &face,
                          const std::string &colour, bool pre) {
  Row(out, label, value, 3, 0, "", "30%", 6, face + colour, "</font></font>", pre);
}
void WriteRowLevel1(std::string &out, std::string label, std::string value, bool pre) {
  Row(out, label, value, 3, 1, "&nbsp; ", "5%", 5, kArial, "</font>", pre);
}
void WriteStyledRowLevel1(std::string &out, std::string label, std::string value, const std::string &face,
                          const std::string &colour, bool pre) {
  Row(out, label, value, 3, 1, "&nbsp;", "5%", 5, face + colour, "</font></font>", pre);
}
void WriteRowLevel2(std::string &out, std::string label, std::string value, bool pre) {
  Row(out, label, value, 3, 2, "&nbsp; ", "5%", 4, kArial, "</font>", pre);
}
void WriteRowLevel3(std::string &out, std::string label, std::string value, bool pre) {
  Row(out, label, value, 3, 3, "&nbsp; ", "5%", 3, kArial, "</font>", pre);
}
void WriteStyledRowLevel3(std::string &out, std::string label, std::string value, const std::string &face,
                          const std::string &colour, bool pre) {
  Row(out, label, value, 3, 3, "&nbsp; ", "5%", 3, face + colour, "</font></font>", pre);
}
void WriteInfoRow(std::string &out, std::string label, std::string value) {
  // The label spans 6 columns here as well, which lets these rows stand in one table with the
  // levelled ones. Label and value are written without font tags and must already be HTML.
  out += "<tr>\r\n   <td width=\"20%\" colspan=6 valign=top>" + label + "&nbsp;</td>   <td width=\"80%\" valign=top>" +
         value + "</td>\r\n</tr>\r\n";
}

// This and the five builders below differ only in the list number they ask for. The first three
// read a list of a node, the others a list nested in an element.
bool ListObjects(hVltNode node, std::string &text) { return NodeNames(node, 24, text); }
bool ListNotifications(hVltNode node, std::string &text) { return NodeNames(node, 55, text); }
bool ListAugments(hVltNode node, std::string &text) { return NodeNames(node, 22, text); }
bool ListMandatoryGroups(hVltList element, std::string &text) { return ElementNames(element, 37, text); }
bool ListCreationRequires(hVltList element, std::string &text) { return ElementNames(element, 49, text); }
bool ListIncludes(hVltList element, std::string &text) { return ElementNames(element, 46, text); }

bool ListIndexes(hVltNode node, std::string &text) {
  BOOL found;
  hVltList first = FirstOf(node, nullptr, 21, found);
  return Numbered(found, first, text, [](hVltList element, std::string &item) {
    if (!ElementName(element, item)) return false;
    LONG implied = 0;
    // The mark is added only when the flag is read and equals 1. A failed read leaves the plain
    // name instead of dropping the index.
    if (ElementInt(element, 32, implied) && implied == 1) item += "(Implied)";
    return true;
  });
}

bool ListDefaultValues(hVltNode node, std::string &text) {
  BOOL found;
  hVltList first = FirstOf(node, nullptr, 23, found);
  // The empty separator puts the kind directly behind the value, as in "5(int)".
  // ListVariationDefaults passes a non-breaking space there instead.
  return Numbered(found, first, text, [](hVltList e, std::string &item) { return ValueWithKind(e, item, ""); });
}

bool ListTrapVariables(hVltNode node, std::string &text) {
  BOOL found;
  hVltList first = FirstOf(node, nullptr, 47, found);
  return Numbered(found, first, text, [](hVltList e, std::string &item) { return ValueWithKind(e, item, ""); });
}

bool ListVariationDefaults(hVltList element, std::string &text) {
  BOOL found;
  hVltList first = FirstOf(nullptr, element, 23, found);
  return Numbered(found, first, text,
                  [](hVltList e, std::string &item) { return ValueWithKind(e, item, "&nbsp;"); });
}

bool ListRanges(hVltNode node, int list, std::string &text, hVltList element) {
  BOOL found;
  hVltList first = FirstOf(node, element, list, found);
  // The bounds of every base type but INTEGER are unsigned (Unsigned32's
  // 0..4294967295, sizes): read as signed, the upper one showed as -1. The
  // base type is the item before the list (SYNTAX 11 for 12, WRITE-SYNTAX 41
  // for 42).
  LONG base = 0;
  // Callers must therefore pass a list number whose preceding item is the base type of that same
  // syntax.
  const int baseItem = list - 1;
  const bool haveBase = element != nullptr ? VltGetListElementInt(element, baseItem, &base) != 0
                                           : node != nullptr && VltGetNodeInt(node, baseItem, &base) != 0;
  // When the base type cannot be read the bounds are treated as signed, the same as for INTEGER,
  // whose code is 2.
  const bool unsignedBounds = haveBase && base != 2;
  return Numbered(found, first, text, [unsignedBounds](hVltList e, std::string &item) {
    LONG low = 0, high = 0;
    // Both bounds are needed. A range with only one readable bound is left out and takes no number
    // in the list.
    if (!ElementInt(e, 33, low) || !ElementInt(e, 34, high)) return false;
    FormatRange(low, high, item, unsignedBounds);
    return true;
  });
}

bool ListEnumerations(hVltNode node, int list, std::string &text, hVltList element) {
  BOOL found;
  hVltList first = FirstOf(node, element, list, found);
  return Numbered(found, first, text, [](hVltList e, std::string &item) {
    // The label is required and its number is not: label "up" with value 1 gives "up(1)", and
    // without a readable value just "up".
    if (!ElementText(e, 36, item)) return false;
    LONG value = 0;
    if (ElementInt(e, 35, value)) {
      // Appended piece by piece: GCC 12 warns of a false overlap in "(" + text.
      item += '(';
      item += std::to_string(value);
      item += ')';
    }
    return true;
  });
}

bool ListSequenceItems(hVltNode node, std::string &text) {
  BOOL found;
  hVltList first = FirstOf(node, nullptr, 52, found);
  return Numbered(found, first, text, [](hVltList e, std::string &item) {
    if (!ElementText(e, 54, item)) return false;
    LONG tag = 0;
    item += " - &nbsp;(";
    // An unreadable tag leaves the parentheses empty but keeps the item, so the members of the
    // sequence stay complete and in order.
    if (ElementInt(e, 53, tag)) {
      std::string name;
      // The result is not checked because the name starts empty: tag 65 shows its number and
      // "cntr32", while a tag missing from the table shows its number with nothing after the dash.
      GetSyntaxShortName(tag, name);
      item += std::to_string(tag) + "&nbsp;-&nbsp;" + name;
    }
    item += ")";
    return true;
  });
}

// These three count over the whole database, with no filter by module, and give 0 when the
// enumeration cannot be opened.
int CountDatabaseTraps() { return CountAll(VltEnumTrap); }
int CountDatabaseTypeAssignments() { return CountAll(VltEnumTypeAssignments); }
int CountDatabaseTextualConventions() { return CountAll(VltEnumTextualConvention); }

int CountModuleTextualConventions(const std::string &moduleRef) {
  int count = 0;
  // The module part of each entry must equal moduleRef exactly, so the reference has to be in the
  // form the enumeration uses, including a "SmiFile:" prefix if the entries carry one.
  WalkEnumeration(VltEnumTextualConvention,
                  [&](const std::string &entry) { count += EnumEntryModule(entry) == moduleRef; });
  return count;
}

int CountModuleNodes(const ExporterModule &exporter, const std::string &module) {
  int count = 0;
  // Walks the entire tree, so the cost follows the size of the database and not of the module.
  for (hVltNode node = VltMapStrToNode(nullptr); node; node = NextNodePreorder(node)) {
    if (VltIsNodeInModule(node, module.c_str()) != 1) continue;
    hVltNode own = VltGetModuleNode(exporter.reference.c_str(), node, 0);
    // A node that is in the module counts unless the exporter's reference leads to a node that
    // names a different module. When no such node is found, membership alone is enough.
    if (!own || GetNodeModuleName(own) == exporter.name) ++count;
  }
  return count;
}

bool IsNodeFromOtherModule(const ExporterModule &exporter, hVltNode node, const std::string &moduleRef,
                           std::string &moduleName) {
  if (!node) return false;
  hVltNode own = VltGetModuleNode(moduleRef.c_str(), node, 0);
  // Without a node to compare, the answer is "not from another module" and moduleName keeps its
  // old value. Past this point moduleName is filled in whatever the result, so a caller may read
  // it after false only if it set a value beforehand.
  if (!own) return false;
  moduleName = GetNodeModuleName(own);
  // An exporter without a name is compared by the reference instead.
  return moduleName != (exporter.name.empty() ? moduleRef : exporter.name);
}

int GetNodeDepth(hVltNode node) {
  // Counting starts at 1, so a root has depth 1 and its child depth 2. A null node also gives 1.
  int depth = 1;
  for (hVltNode at = node ? VltFindNodeParent(node) : nullptr; at; at = VltFindNodeParent(at)) ++depth;
  return depth;
}

}  // namespace atlas
