// The property pages of nodes and modules: a two-column table of labelled
// rows chosen by the node's kind, names linked to the group's items. Every
// text read from the database is escaped before it reaches the page.
#include "atlasdocs/HtmlMibProp.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "atlascommon/ExportHelpers.h"
#include "atlascommon/ReportText.h"
#include "platform/ascii_case.h"
#include "platform/c_time_text.h"
#include "platform/text.h"

namespace {

// The font and colour strings open tags that the row functions close again. A new style needs
// exactly one font tag for the face and one for the colour, since ValueCell and WideRow write two
// closing tags.
constexpr const char *kArial = "<font face=\"Arial, Helvetica, sans-serif\" size=\"2\">";
constexpr const char *kCourier = "<font face=\"Courier New, Courier, mono\" size=\"2\">";
constexpr const char *kGrey = "<font color=\"#808080\">";
constexpr const char *kNavy = "<font color=\"#000080\">";
constexpr const char *kGreen = "<font color=\"#008000\">";
constexpr const char *kBlack = "class=\"black\"";
constexpr const char *kBlue = "class=\"blue\"";
constexpr const char *kNoClass = "class=\"\"";
constexpr const char *kNavigation = "NAVIGATION";
constexpr const char *kIndent = "<td width=\"5%\">&nbsp; </td>";

// A styled value: its font and colour tags.
struct Style {
  const char *face;
  const char *colour;
};
constexpr Style kCourierNavy{kCourier, kNavy};
constexpr Style kArialGreen{kArial, kGreen};

// VALUE goes in as markup, so database text must be escaped before it gets here. The closing tags
// mirror the opening ones: two fonts with a style, one without, and the pre element outside both.
void ValueCell(std::string &rows, const std::string &value, const Style *style, bool pre) {
  rows += "<td width=\"70%\" valign=top>";
  if (pre) rows += "<pre>";
  if (style) {
    rows += style->face;
    rows += style->colour;
    rows += value;
    rows += pre ? "</font></font></pre></td>" : "</font></font></td>";
  } else {
    rows += kArial;
    rows += value;
    rows += pre ? "</font></pre></td>" : "</font></td>";
  }
}

// A row at LEVEL 0..3: the indent cells, the grey label cell, the value cell.
// A styled level-1 row's indent cell has no blank after "&nbsp;".
void Row(std::string &rows, int level, const std::string &label, const std::string &value,
         const Style *style = nullptr, bool pre = false) {
  rows += "<tr>";
  if (level == 0) {
    rows += "<td width=\"30%\" colspan=6 valign=top>";
  } else {
    // Every row fills seven columns: LEVEL indent cells, a label spanning 6 - LEVEL, and the
    // value. At level 2 that is 2 + 4 + 1; a level above 5 would leave the label no span.
    for (int i = 0; i < level; ++i) rows += (level == 1 && style) ? "<td width=\"5%\">&nbsp;</td>" : kIndent;
    rows += "<td width=\"5%\" colspan=" + std::to_string(6 - level) + " valign=top>";
  }
  rows += kArial;
  rows += kGrey;
  rows += label + "&nbsp;</font></font></td>";
  ValueCell(rows, value, style, pre);
  rows += "</tr>";
}

void BlankRow1(std::string &rows) {
  Row(rows, 0, "&nbsp;", "&nbsp;");
}
// Same spacer as BlankRow1 except for a blank after each non-breaking space. The callers choose
// between the two, so merging them would change the text of the pages.
void BlankRow2(std::string &rows) {
  Row(rows, 0, "&nbsp; ", "&nbsp; ");
}

// Spans all seven columns that Row otherwise divides, and serves the pages that hold a single
// message.
void WideRow(std::string &rows, const std::string &text, const Style &style) {
  rows += "<tr><td width=\"100%\" colspan=7 valign=top>";
  rows += style.face;
  rows += style.colour;
  rows += text + "</font></font></td></tr>";
}

std::string PageHead() {
  std::string head = "<head><title>Korinex Corporation</title><style type=\"text/css\">";
  // The class names match the attributes in kBlack and kBlue, so a link's colour is chosen by the
  // attribute given to MakeLink. With kNoClass the plain A rule applies and the link is green.
  // Each selector gets one rule for each of the four link states.
  const std::pair<const char *, const char *> selectors[] = {
      {"A", "#008000"}, {"A.black", "#000000"}, {"A.blue", "#000080"}};
  for (const auto &[selector, colour] : selectors)
    for (const char *state : {"link", "active", "visited", "hover"})
      head += std::string(selector) + ":" + state + " { COLOR: " + colour + "; TEXT-DECORATION: underline; }";
  head += "</style></head>";
  return head;
}

// ROWS must consist of complete table rows. An empty string is accepted and gives a page with an
// empty table, which is what a module unknown to the database shows.
std::string Frame(const std::string &rows) {
  return PageHead() +
         "<body leftmargin=\"5\" topmargin=\"5\" oncontextmenu=\"return false\">"
         "<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">" +
         rows + "</table></font></body></html>";
}

bool NodeString(hVltNode node, int item, std::string &text) {
  return atlas::GetNodeAttrString(node, item, text);
}
// The item numbers are the same as for nodes; the null node with ELEMENT as the last argument
// makes the list element the source. A null element is simply false, so callers can chain reads
// with "&&".
bool ElementString(hVltList element, int item, std::string &text) {
  return element && atlas::GetNodeAttrString(nullptr, item, text, element);
}
bool NodeInt(hVltNode node, int item, LONG &value) {
  return node && VltGetNodeInt(node, item, &value) != 0;
}
bool ElementInt(hVltList element, int item, LONG &value) {
  return element && VltGetListElementInt(element, item, &value) != 0;
}
// Integer item ITEM of ELEMENT when given, else of NODE.
bool ItemInt(hVltNode node, hVltList element, int item, LONG &value) {
  // ELEMENT wins whenever it is given, even if NODE is set too. A failed read from the element
  // does not fall back to the node.
  return element ? ElementInt(element, item, value) : NodeInt(node, item, value);
}
bool ItemString(hVltNode node, hVltList element, int item, std::string &text) {
  return element ? ElementString(element, item, text) : NodeString(node, item, text);
}

// Gives the head of list number LIST, to be followed with VltFindNextListElement. Null covers both
// a list the owner lacks and an owner that is itself null, so loops over the result need no
// further test.
hVltList FirstElement(hVltNode node, hVltList element, int list) {
  hVltList first = nullptr;
  const BOOL found = element ? VltGetListElementList(element, list, &first)
                             : (node ? VltGetNodeList(node, list, &first) : FALSE);
  return found ? first : nullptr;
}

// Empty text counts as all digits. Callers that need a number must rule that out first, as
// ParseNavigationAddress does with its test for an empty kind.
bool AllDigits(std::string_view text) {
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// The forms of the numbered lists.
enum ListForm {
  kFormRanges,
  kFormNamedNumbers,
  kFormIndex,
  kFormNames,
  kFormVariables,
  kFormDefval,
  kFormVariationDefval,
  kFormPlainNames,
  kFormSequence,
};

// The markup characters of a text that is valid UTF-8 escaped.
void AppendMarkupEscaped(std::string_view text, std::string &out) {
  for (char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
}

}  // namespace

std::string EscapeHtmlText(std::string_view raw) {
  // The conversion to valid UTF-8 has to come before the escaping, which relies on it. The result
  // is markup: escaping it a second time would show "&lt;" on the page as literal text.
  const std::string text = kx::TextForUtf8Page(raw);
  std::string out;
  out.reserve(text.size());
  AppendMarkupEscaped(text, out);
  return out;
}

// TARGET is not escaped here; MakeLink does that for the whole address. A target holding a colon
// would not survive the way back, since ParseNavigationAddress cuts at the first colon and accepts
// only digits after it.
std::string MakeNavigationAddress(std::string_view target, int kind) {
  return std::string(kNavigation) + ":" + std::string(target) + ":" + std::to_string(kind);
}

bool ParseNavigationAddress(std::string_view address, std::string &target, int &kind) {
  const size_t length = std::strlen(kNavigation);
  // The address must be longer than the prefix, which keeps the substr below within range: with
  // one character after the prefix it starts at the end and gives an empty rest, which then fails
  // for want of a colon.
  if (address.size() <= length) return false;
  for (size_t i = 0; i < length; ++i)
    if (kx::AsciiToUpper(static_cast<unsigned char>(address[i])) != kNavigation[i]) return false;
  const std::string_view rest = address.substr(length + 1);
  const size_t colon = rest.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view number = rest.substr(colon + 1);
  // Two digits at most keep stoi from ever overflowing. "NAVIGATION:1.3.6:5" gives target "1.3.6"
  // and kind 5; a kind of "10" passes this line and is turned down by the range test that follows.
  if (number.empty() || number.size() > 2 || !AllDigits(number)) return false;
  kind = std::stoi(std::string(number));
  if (kind < kNavParent || kind > kNavTrap) return false;
  // TARGET is written only once the whole address has passed, but KIND may already hold a rejected
  // number when the result is false. An empty target is accepted.
  target.assign(rest.substr(0, colon));
  return true;
}

CHtmlMibProp::~CHtmlMibProp() {
  ClearTables();
}

int CHtmlMibProp::SetModules(const char *const *loadNames, int count, int rebuild) {
  if (!loadNames || count <= 0) return 0;
  std::vector<std::string> names;
  // A null entry becomes an empty name instead of being dropped, so the positions stay those of
  // the caller's array.
  for (int i = 0; i < count; ++i) names.emplace_back(loadNames[i] ? loadNames[i] : "");
  return SetModules(names, rebuild);
}

int CHtmlMibProp::SetModules(const std::vector<std::string> &loadNames, int rebuild) {
  if (loadNames.empty()) return 0;
  loadNames_ = loadNames;
  // Has to run before BuildTables, which compares each entry with both the load names and the
  // module names. With REBUILD other than 1 the tables keep the entries of the earlier modules
  // until BuildTables is called.
  ResolveModuleNames();
  if (rebuild == 1) BuildTables();
  return 1;
}

// A database file's module answers to its own module name, not to
// "SmiFile:" and its path: membership tests and the tables use the name.
void CHtmlMibProp::ResolveModuleNames() {
  // Exactly one name is added per load name, so index i means the same module in both vectors.
  // BuildTables, GroupNodeOf and the file lookups depend on that pairing.
  moduleNames_.clear();
  for (const std::string &loadName : loadNames_) {
    VltModuleInfo info{};
    info.dwSize = 1300;
    if (VltGetModuleInfo(loadName.c_str(), &info) && info.name[0])
      moduleNames_.emplace_back(info.name, strnlen(info.name, sizeof info.name));
    else
      moduleNames_.push_back(loadName);
  }
}

void CHtmlMibProp::ClearTables() {
  typeAssignments_.clear();
  textualConventions_.clear();
}

// Both tables are emptied and filled anew from the database's enumerations, keeping only entries
// of the group's modules. CMacroTable pointers taken earlier are dangling afterwards, since the
// tables own their entries.
int CHtmlMibProp::BuildTables() {
  if (loadNames_.empty()) return 0;
  ClearTables();
  const auto fill = [this](atlas::VltEnumFunction enumerate,
                           std::vector<std::unique_ptr<CMacroTable>> &table) {
    atlas::WalkEnumeration(enumerate, [&](const std::string &entry) {
      const size_t last = entry.rfind('.');
      // An entry needs two dots, as in "IF-MIB.SmiTextualConvention.OwnerString", where the item
      // is what follows the last one. The test for position 0 must come before the second rfind:
      // last - 1 would wrap round there and the search would find the same dot again.
      if (last == std::string::npos || last == 0 || entry.rfind('.', last - 1) == std::string::npos) return;
      const std::string module = atlas::EnumEntryModule(entry);
      for (size_t i = 0; i < loadNames_.size(); ++i) {
        if (module == loadNames_[i] || module == moduleNames_[i]) {
          table.push_back(std::make_unique<CMacroTable>(module, entry.substr(last + 1)));
          // Leaving at the first match adds an entry once even when the group lists the same
          // module twice.
          return;
        }
      }
    });
  };
  fill(VltEnumTextualConvention, textualConventions_);
  fill(VltEnumTypeAssignments, typeAssignments_);
  return 1;
}

// A linear search that compares names exactly, letter case included. Which module defines the item
// plays no part in it.
bool CHtmlMibProp::IsTableName(const std::vector<std::unique_ptr<CMacroTable>> &table,
                               std::string_view name) {
  for (const auto &entry : table)
    if (entry->itemName == name) return true;
  return false;
}

namespace {

// A load name of the "SmiFile:" form (the prefix in any letter case).
bool IsDatabaseFileLoadName(const std::string &loadName) {
  static constexpr std::string_view kPrefix = "SmiFile:";
  return loadName.size() >= kPrefix.size() &&
         kx::EqualsNoCase(std::string_view(loadName).substr(0, kPrefix.size()), kPrefix);
}

}  // namespace

// The database knows a file's module by its whole load name, while each of
// the file's records names the module that defines it: the file's own
// definitions are its records whose defining module is the file's module.
namespace {

// The file's record of NODE when the file's own module defines it.
hVltNode OwnFileRecord(const std::string &loadName, const std::string &moduleName, hVltNode node) {
  hVltNode own = VltGetModuleNode(loadName.c_str(), node, 0);
  std::string defining;
  return own && NodeString(own, 50, defining) && defining == moduleName ? own : nullptr;
}

}  // namespace

// Tries the modules in the group's order and returns the first definition found. File modules are
// asked by load name through OwnFileRecord, the others by module name. The record returned may
// differ from NODE even though both stand for the same object.
hVltNode CHtmlMibProp::GroupNodeOf(hVltNode node) const {
  if (!node) return nullptr;
  for (size_t i = 0; i < loadNames_.size() && i < moduleNames_.size(); ++i) {
    if (IsDatabaseFileLoadName(loadNames_[i])) {
      if (hVltNode own = OwnFileRecord(loadNames_[i], moduleNames_[i], node)) return own;
    } else if (hVltNode own = VltGetModuleNode(moduleNames_[i].c_str(), node, 1)) {
      return own;
    }
  }
  return nullptr;
}

bool CHtmlMibProp::IsDatabaseFileModule(const std::string &moduleName) const {
  for (size_t i = 0; i < loadNames_.size() && i < moduleNames_.size(); ++i)
    if (moduleNames_[i] == moduleName && IsDatabaseFileLoadName(loadNames_[i])) return true;
  return false;
}

// The search goes on after a file that lacks the node, because two files in the group may carry
// the same module name; the first one defining it wins.
hVltNode CHtmlMibProp::DatabaseFileNode(const std::string &moduleName, hVltNode node) const {
  if (!node) return nullptr;
  for (size_t i = 0; i < loadNames_.size() && i < moduleNames_.size(); ++i)
    if (moduleNames_[i] == moduleName && IsDatabaseFileLoadName(loadNames_[i]))
      if (hVltNode own = OwnFileRecord(loadNames_[i], moduleName, node)) return own;
  return nullptr;
}

hVltNode CHtmlMibProp::GroupDefinitionOf(hVltNode node) const {
  LONG kind = 0;
  // Only kinds 1 to 8 and 10 are looked up in the group. Any other kind, and a node whose kind
  // cannot be read, comes back unchanged.
  if (!node || !VltGetNodeInt(node, 1, &kind) || kind < 1 || kind > 10 || kind == 9) return node;
  std::string definer;
  // Comparing the defining module's name settles the common case without a lookup in every module.
  // Only a record made by a module outside the group goes on to GroupNodeOf.
  if (NodeString(node, 50, definer) &&
      std::find(moduleNames_.begin(), moduleNames_.end(), definer) != moduleNames_.end())
    return node;
  hVltNode own = GroupNodeOf(node);
  return own ? own : node;
}

// Defined by one of the modules: a node a module only imports lies outside.
bool CHtmlMibProp::IsNodeInGroup(hVltNode node) const {
  return GroupNodeOf(node) != nullptr;
}

hVltNode MapOidTextToNode(std::string_view text) {
  // Dots at either end are refused here, while two dots in a row are caught below by the digits
  // flag, which each dot resets. "1..3" therefore gives null, as does text with any character
  // other than digits and dots.
  if (text.empty() || text.front() == '.' || text.back() == '.') return nullptr;
  std::vector<smiUINT32> arcs;
  uint64_t arc = 0;
  bool digits = false;
  for (char c : text) {
    if (c == '.') {
      if (!digits || arcs.size() >= 128) return nullptr;
      arcs.push_back(static_cast<smiUINT32>(arc));
      arc = 0;
      digits = false;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      arc = arc * 10 + static_cast<uint64_t>(c - '0');
      // Checking after every digit keeps the 64-bit sum from overflowing, however long the text
      // is: it never exceeds 32 bits before the next multiplication. 4294967295 is accepted as an
      // arc and 4294967296 is not.
      if (arc > 0xFFFFFFFFu) return nullptr;
      digits = true;
    } else {
      return nullptr;
    }
  }
  // The last arc has no dot after it, so the tests made at a dot are repeated here. Together they
  // let 128 arcs through and refuse a 129th.
  if (!digits || arcs.size() >= 128) return nullptr;
  arcs.push_back(static_cast<smiUINT32>(arc));
  // The descriptor points into the local vector, so it is good only for the lookup on the next
  // line and must not be kept or freed.
  smiOID oid{static_cast<smiUINT32>(arcs.size()), arcs.data()};
  return VltMapOidToNode(&oid);
}

hVltNode CHtmlMibProp::FindNode(const std::string &name, int kind) const {
  if (name.empty()) return nullptr;
  const char *wanted = kind == kNavTrap                ? ".SmiTrapType."
                       : kind == kNavTextualConvention ? ".SmiTextualConvention."
                       : kind == kNavTypeAssignment    ? ".SmiTypeAssignment."
                                                       : nullptr;
  // With the load name "IF-MIB" and a trap link the key is "IF-MIB.SmiTrapType." and the name. The
  // first module that has such an item answers; if none does, the search continues as though no
  // kind had been given.
  if (wanted)
    for (const std::string &module : loadNames_)
      if (hVltNode item = VltMapStrToNode((module + wanted + name).c_str())) return item;
  // OID text is tried first. A name containing a letter or a hyphen is refused by the OID parser
  // at once, so it falls through to the lookup by name.
  hVltNode node = MapOidTextToNode(name);
  if (!node) node = VltMapStrToNode(name.c_str());
  if (node) {
    if (IsNodeInGroup(node)) return node;
    // The record of the node that one of the group's modules defines.
    if (hVltNode own = GroupNodeOf(node)) return own;
  }
  // The database answers to the modules' load names: a module read from a
  // database file is loaded under "SmiFile:" and its path, not its name.
  for (const std::string &module : loadNames_)
    for (const char *category : {".SmiTrapType.", ".SmiTextualConvention.", ".SmiTypeAssignment."})
      if (hVltNode item = VltMapStrToNode((module + category + name).c_str())) return item;
  return nullptr;
}

// TEXT and ATTRIBUTES are inserted as they are, so TEXT must already be escaped. Only the address
// is escaped here, which keeps a quote in a target from ending the href early.
std::string CHtmlMibProp::MakeLink(const std::string &text, const std::string &target, int kind,
                                   const char *attributes) {
  return "<a href=\"" + EscapeHtmlText(MakeNavigationAddress(target, kind)) + "\" " + attributes + ">" + text +
         "</a>";
}

// The name is looked up in the whole database but becomes a link only if a module of the group
// defines the node, since the window's tree could not follow it otherwise. The address carries the
// OID, not the name; without an OID the escaped name stands as plain text.
std::string CHtmlMibProp::NodeLink(const std::string &name, const char *attributes) const {
  hVltNode target = name.empty() ? nullptr : VltMapStrToNode(name.c_str());
  std::string oid;
  if (target && IsNodeInGroup(target) && NodeString(target, 3, oid) && !oid.empty())
    return MakeLink(EscapeHtmlText(name), oid, kNavOid, attributes);
  return EscapeHtmlText(name);
}

// The tables decide what is linked, so before BuildTables has run every name stays plain text. A
// name found in both tables links to the type assignment. The target is the name itself, because
// these items are found by name.
std::string CHtmlMibProp::SyntaxLink(const std::string &name, const char *attributes) const {
  if (IsTypeAssignment(name)) return MakeLink(EscapeHtmlText(name), name, kNavTypeAssignment, attributes);
  if (IsTextualConvention(name)) return MakeLink(EscapeHtmlText(name), name, kNavTextualConvention, attributes);
  return EscapeHtmlText(name);
}

// The text after the first break sets the common indent, and later lines lose at most that much.
// With breaks followed by 4 blanks, then 6, then 2, the lines keep 0, 2 and 0 blanks. The first
// line of the text is never trimmed.
std::string CHtmlMibProp::LinesToHtml(std::string_view raw) {
  const std::string clean = kx::TextForUtf8Page(raw);
  const std::string_view text = clean;
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  bool measured = false;
  size_t indent = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      AppendMarkupEscaped(std::string_view(&text[i], 1), out);
      ++i;
      continue;
    }
    // One break: CR, LF, CR LF or LF CR.
    ++i;
    // Only a differing second character joins the break. CR LF is thus one break, while LF LF
    // stays two and keeps the empty line between paragraphs.
    if (i < text.size() && (text[i] == '\r' || text[i] == '\n') && text[i] != c) ++i;
    out += "<br>";
    size_t blanks = 0;
    while (i + blanks < text.size() && (text[i + blanks] == ' ' || text[i + blanks] == '\t')) ++blanks;
    if (!measured) {
      i += blanks;
      // A line of blanks alone loses them but does not fix the indent; otherwise an empty line
      // with no blanks would set it to 0 and leave the real continuation lines indented.
      const bool empty = i >= text.size() || text[i] == '\r' || text[i] == '\n';
      if (!empty) {
        indent = blanks;
        measured = true;
      }
    } else {
      // A tab counts as one blank, just as when the indent was measured. The smaller of the two
      // numbers keeps the cut from reaching into the words of a line indented less.
      i += std::min(blanks, indent);
    }
  }
  return out;
}

// Accepts ten digits and "Z" with a two-digit year, or twelve digits and "Z" with a four-digit
// one. Anything else is shown as it was read with the red note, so a malformed date never hides
// the row. The original text is escaped in both outcomes.
std::string CHtmlMibProp::FormatUtcTime(const std::string &text) {
  const auto bad = [&] {
    return "<font color=\"#FF0000\">" + EscapeHtmlText(text) + "</font> (Bad UTC time format)";
  };
  const bool shortForm = text.size() == 11, longForm = text.size() == 13;
  if ((!shortForm && !longForm) || text.back() != 'Z' ||
      !AllDigits(std::string_view(text).substr(0, text.size() - 1)))
    return bad();
  const std::string_view digits(text);
  const size_t yearDigits = shortForm ? 2 : 4;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  // The fields after the year sit at fixed offsets from yearDigits. In "200105231800Z" the month
  // starts at 4, the day at 6, the hour at 8 and the minute at 10; the short form has each two
  // places earlier.
  if (!atlas::ParseBoundedNumber(year, digits.substr(0, yearDigits), 0, shortForm ? 99 : 9999) ||
      !atlas::ParseBoundedNumber(month, digits.substr(yearDigits, 2), 1, 12) ||
      !atlas::ParseBoundedNumber(day, digits.substr(yearDigits + 2, 2), 1, 31) ||
      !atlas::ParseBoundedNumber(hour, digits.substr(yearDigits + 4, 2), 0, 23) ||
      !atlas::ParseBoundedNumber(minute, digits.substr(yearDigits + 6, 2), 0, 59))
    return bad();
  std::tm time{};
  // tm_year counts from 1900, so 2001 is stored as 101. A two-digit year goes in as it is and is
  // printed with two digits again, which means no century is ever chosen for it.
  time.tm_year = shortForm ? year : year - 1900;
  time.tm_mon = month - 1;
  time.tm_mday = day;
  time.tm_hour = hour;
  time.tm_min = minute;
  char buffer[128];
  // The month is named in the page's own language, not the desktop's.
  if (!kx::FormatTimeInCLocale(buffer, sizeof buffer,
                               shortForm ? "%B %-d, %y at %H:%M GMT " : "%B %-d, %Y at %H:%M GMT ", time))
    return bad();
  return std::string(buffer) + "(" + EscapeHtmlText(text) + ")";
}

// The rows are collected first and page_ is then replaced as a whole. The reference returned is to
// page_ itself, so the next page built overwrites what the caller sees; a page that must last has
// to be copied.
const std::string &CHtmlMibProp::GetNodeHtml(hVltNode node) {
  std::string rows;
  BuildNodePage(node, rows);
  page_ = Frame(rows);
  return page_;
}

const std::string &CHtmlMibProp::GetModuleHtml(const std::string &loadName) {
  std::string rows;
  BuildModulePage(loadName, rows);
  page_ = Frame(rows);
  return page_;
}

void CHtmlMibProp::BuildModulePage(const std::string &loadName, std::string &rows) {
  if (loadName.empty()) {
    WideRow(rows, "No&nbsp;information.", Style{kArial, kNavy});
    return;
  }
  VltModuleInfo info{};
  info.dwSize = 1300;
  // A module the database cannot describe adds no rows at all, unlike an empty load name, which
  // gives the message above.
  if (!VltGetModuleInfo(loadName.c_str(), &info)) return;
  // The info fields are fixed arrays, so reading stops at the array's end even when there is no
  // terminator. The text is escaped here because Row takes markup.
  const auto field = [](const char *text, size_t size) {
    return EscapeHtmlText(std::string(text, strnlen(text, size)));
  };
  Row(rows, 0, "Name:", field(info.name, sizeof info.name));
  Row(rows, 0, "Root&nbsp;OID:", field(info.rootOid, sizeof info.rootOid));
  // The flags are tested in order: if both bits were set, version 1 would be shown, and with
  // neither the row says the information is not available.
  Row(rows, 0, "Module&nbsp;conforms&nbsp;to:",
      (info.flags & 0x10)   ? "SMI specification version 1"
      : (info.flags & 0x20) ? "SMI specification version 2"
                            : "SMI specification information not available");
  Row(rows, 0, "Loaded:", (info.flags & 0x01) ? "Yes" : "No");
  // This bit has the opposite sense to its neighbours: when it is set, the row says "No".
  Row(rows, 0, "Description&nbsp;info:", (info.flags & 0x02) ? "No" : "Yes");
  Row(rows, 0, "Global&nbsp;sequences:", (info.flags & 0x04) ? "Yes" : "No");
  Row(rows, 0, "Nodes:", std::to_string(info.linkedNodes));
  Row(rows, 0, "Database&nbsp;version:", std::to_string(info.version));
  Row(rows, 0, "Path:", field(info.path, sizeof info.path));
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined. A
  // file of 5000 bytes is shown as "4 k 904 bytes (5000 bytes)".
  const uint64_t size = (static_cast<uint64_t>(info.fileSizeHigh) << 32) | info.fileSizeLow;
  char text[96];
  std::snprintf(text, sizeof text, "%" PRIu64 " k %" PRIu64 " bytes (%" PRIu64 " bytes)", size / 1024,
                size % 1024, size);
  Row(rows, 0, "Size:", text);
}

void CHtmlMibProp::BuildNodePage(hVltNode node, std::string &rows) {
  if (!node) {
    WideRow(rows, "No&nbsp;information.", Style{kArial, kNavy});
    return;
  }
  const int kind = atlas::GetNodeKind(node);
  AddHeaderRows(node, kind, rows);
  AddNavigationRows(node, rows);
  std::string text;
  LONG value = 0;
  // The two lambdas share text and value with the cases below. Each use reads its value anew and
  // adds a row only on success, so nothing left over from an earlier row can show.
  const auto status = [&] {
    if (NodeInt(node, 9, value) && atlas::GetStatusHtml(value, text)) Row(rows, 0, "Status:", text);
  };
  const auto listRow = [&](const char *label, int list, int form) {
    if (ListText(node, nullptr, list, form, text)) Row(rows, 0, label, text, &kArialGreen);
  };
  switch (kind) {
    case atlas::kKindModuleIdentity:
      AddModuleIdentity(node, rows);
      break;
    case atlas::kKindObjectIdentity:
      status();
      BlankRow2(rows);
      AddReferenceAndDescription(node, rows);
      break;
    case atlas::kKindObjectType:
      AddObjectType(node, rows);
      break;
    case atlas::kKindNotificationType:
    case atlas::kKindObjectGroup:
      status();
      listRow("Objects:", 24, kFormNames);
      BlankRow2(rows);
      AddReferenceAndDescription(node, rows);
      break;
    case atlas::kKindNotificationGroup:
      status();
      listRow("Notifications:", 55, kFormNames);
      BlankRow2(rows);
      AddReferenceAndDescription(node, rows);
      break;
    case atlas::kKindModuleCompliance:
      status();
      AddCompliance(node, rows);
      BlankRow2(rows);
      AddReferenceAndDescription(node, rows);
      break;
    case atlas::kKindAgentCapabilities:
      if (NodeString(node, 50, text)) Row(rows, 0, "Module&nbsp;name:", EscapeHtmlText(text));
      if (NodeString(node, 29, text)) Row(rows, 0, "Product&nbsp;release:", EscapeHtmlText(text));
      status();
      AddCapabilities(node, rows);
      BlankRow2(rows);
      AddReferenceAndDescription(node, rows);
      break;
    case atlas::kKindTrapType:
      AddTrapType(node, rows);
      break;
    case atlas::kKindTextualConvention:
      AddSyntaxRows(node, nullptr, rows, 0);
      status();
      if (NodeString(node, 15, text)) Row(rows, 0, "Display&nbsp;hint:", EscapeHtmlText(text), &kCourierNavy);
      AddReferenceAndDescription(node, rows);
      break;
    case atlas::kKindTypeAssignment:
      AddSyntaxRows(node, nullptr, rows, 0);
      break;
    // Nodes of other kinds show just the header and navigation rows already written.
    default:
      break;
  }
}

void CHtmlMibProp::AddHeaderRows(hVltNode node, int kind, std::string &rows) {
  std::string text;
  if (NodeString(node, 2, text)) Row(rows, 0, "Name:", EscapeHtmlText(text));
  if (atlas::GetNodeKindKeyword(kind, text)) Row(rows, 0, "Type:", text);
  if (NodeString(node, 3, text)) Row(rows, 0, "OID:", EscapeHtmlText(text));
  // The path arrives as finished markup with links in it, so unlike the database texts around it,
  // it must not be escaped.
  const std::string path = FormatFullPath(node);
  if (!path.empty()) Row(rows, 0, "Full&nbsp;path:", path);
  if (NodeString(node, 50, text)) Row(rows, 0, "Module:", EscapeHtmlText(text));
  BlankRow1(rows);
}

void CHtmlMibProp::AddNavigationRows(hVltNode node, std::string &rows) {
  // Pairs each label with the database step that finds the neighbour and the link kind for the
  // same move. The three belong together: swapping a kind alone would label a link one way and
  // navigate another.
  const struct {
    const char *label;
    hVltNode (*step)(hVltNode);
    int kind;
  } moves[] = {{"Parent:", VltFindNodeParent, kNavParent},
               {"First&nbsp;child:", VltFindNodeChild, kNavFirstChild},
               {"Previous&nbsp;sibling:", VltFindNodePrevSibling, kNavPrevSibling},
               {"Next&nbsp;sibling:", VltFindNodeNextSibling, kNavNextSibling}};
  for (const auto &move : moves) {
    hVltNode neighbour = move.step(node);
    std::string name, oid;
    // A neighbour that the group does not define is left out, as is one without a name or an OID.
    // A node at the edge of the group's modules can therefore show fewer than four rows.
    if (!neighbour || !IsNodeInGroup(neighbour) || !NodeString(neighbour, 2, name) ||
        !NodeString(neighbour, 3, oid))
      continue;
    Row(rows, 0, move.label, MakeLink(EscapeHtmlText(name), oid, move.kind, kBlack));
  }
  BlankRow1(rows);
}

// Looks up every prefix of the node's OID in turn and joins the names, each a link, with the arc
// in brackets. For 1.3.6 that reads "iso(1).org(3).dod(6)" with the usual names.
std::string CHtmlMibProp::FormatFullPath(hVltNode node) const {
  smiOID oid{};
  if (!VltGetNodeOid(node, 3, &oid)) return {};
  std::string path;
  for (smiUINT32 length = 1; length <= oid.len; ++length) {
    // The prefix borrows the arcs of oid and only shortens the length, so no arcs are copied and
    // the prefix itself must not be freed.
    smiOID prefix{length, oid.ptr};
    hVltNode step = VltMapOidToNode(&prefix);
    // An unknown prefix ends the path early, keeping what was found so far. It has to be a break
    // and not a return, because the descriptor is still to be freed below.
    if (!step) break;
    std::string name, oidText;
    NodeString(step, 2, name);
    if (!path.empty()) path += ".";
    path += NodeString(step, 3, oidText) ? MakeLink(EscapeHtmlText(name), oidText, kNavOid, kBlack)
                                         : EscapeHtmlText(name);
    path += "(" + std::to_string(oid.ptr[length - 1]) + ")";
  }
  // VltGetNodeOid filled the descriptor, and its arcs are released here once, after the last
  // prefix has used them.
  SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&oid));
  return path;
}

// Writes one numbered line per element into TEXT and returns false when nothing could be shown, so
// callers omit the row. TEXT is cleared at the start and receives markup. The owner of the list is
// ELEMENT when given, else NODE.
bool CHtmlMibProp::ListText(hVltNode node, hVltList element, int list, int form, std::string &text) const {
  text.clear();
  hVltList first = FirstElement(node, element, list);
  if (!first) return false;
  int count = 0;
  for (hVltList item = first; item; item = VltFindNextListElement(item)) {
    std::string entry, name, label;
    LONG a = 0, b = 0;
    switch (form) {
      case kFormRanges: {
        // In this switch "continue" goes to the next list element. One that lacks its items is
        // skipped before it is counted, so the numbering on the page has no gaps.
        if (!ElementInt(item, 33, a) || !ElementInt(item, 34, b)) continue;
        // Sizes and the unsigned base types keep their bounds unsigned.
        LONG tag = 0;
        // List 42 belongs to the write syntax, whose tag is item 41; the other range lists follow
        // the syntax in item 11. The tag matters because a bound of 4294967295 is held as -1 in a
        // 32-bit LONG and has to be printed unsigned.
        const bool typed = ItemInt(node, element, list == 42 ? 41 : 11, tag);
        atlas::FormatRange(a, b, entry, typed && tag != SNMP_SYNTAX_INT);
        break;
      }
      case kFormNamedNumbers:
        if (!ElementString(item, 36, name) || !ElementInt(item, 35, a)) continue;
        entry = EscapeHtmlText(name) + "(" + std::to_string(a) + ")";
        break;
      case kFormIndex:
        if (!ElementString(item, 2, name)) continue;
        entry = NodeLink(name, kNoClass);
        // The name is written even when the flag cannot be read; the mark is added only for a
        // value of exactly 1.
        if (ElementInt(item, 32, a) && a == 1) entry += "(Implied)";
        break;
      case kFormNames:
        if (!ElementString(item, 2, name)) continue;
        entry = NodeLink(name, kNoClass);
        break;
      case kFormVariables:
      case kFormDefval:
        if (!ElementString(item, 2, name)) continue;
        entry = NodeLink(name, kNoClass);
        // The label is appended unescaped, since GetValueKindHtml already gives markup. An element
        // without a value kind keeps its bare name.
        if (ElementInt(item, 62, a) && atlas::GetValueKindHtml(a, label)) entry += label;
        break;
      case kFormVariationDefval:
        if (!ElementString(item, 2, name)) continue;
        entry = EscapeHtmlText(name);
        if (ElementInt(item, 62, a) && atlas::GetValueKindHtml(a, label)) entry += "&nbsp;" + label;
        break;
      case kFormPlainNames:
        if (!ElementString(item, 2, name)) continue;
        entry = EscapeHtmlText(name);
        break;
      case kFormSequence: {
        if (!ElementString(item, 54, name)) continue;
        std::string syntax, shortName;
        // Item 53 is read twice, as text for the name of the syntax and as an integer for its
        // number. The name may become a link through SyntaxLink, while the number and its short
        // name follow in brackets.
        ElementString(item, 53, syntax);
        entry = NodeLink(name, kNoClass) + " - " + SyntaxLink(syntax, kNoClass) + "&nbsp;(";
        if (ElementInt(item, 53, a)) {
          atlas::GetSyntaxShortName(a, shortName);
          entry += std::to_string(a) + "&nbsp;-&nbsp;" + shortName;
        }
        entry += ")";
        break;
      }
      default:
        continue;
    }
    if (count > 0) text += "<br>";
    // The counter rises only for an entry that is shown, and the separator goes in front of every
    // entry but the first, so the text never ends in a line break.
    text += std::to_string(++count) + ":&nbsp;" + entry;
  }
  return count > 0;
}

void CHtmlMibProp::AddReferenceAndDescription(hVltNode node, std::string &rows) {
  std::string text;
  // Both texts are shown in a pre element, so the blanks that LinesToHtml leaves beyond the common
  // indent remain visible on the page.
  if (NodeString(node, 10, text)) Row(rows, 0, "Reference:", LinesToHtml(text), &kCourierNavy, true);
  if (NodeString(node, 7, text)) Row(rows, 0, "Description:", LinesToHtml(text), &kCourierNavy, true);
}

void CHtmlMibProp::AddModuleIdentity(hVltNode node, std::string &rows) {
  std::string text;
  if (NodeString(node, 4, text)) Row(rows, 0, "Last&nbsp;updated:", FormatUtcTime(text));
  BlankRow2(rows);
  if (NodeString(node, 5, text)) Row(rows, 0, "Organization:", EscapeHtmlText(text), &kCourierNavy);
  BlankRow2(rows);
  if (NodeString(node, 6, text)) Row(rows, 0, "Contact:", LinesToHtml(text), &kCourierNavy);
  BlankRow2(rows);
  int count = 0;
  for (hVltList revision = FirstElement(node, nullptr, 8); revision;
       revision = VltFindNextListElement(revision)) {
    // Each revision is numbered even if its date or description is missing, so the numbers match
    // the positions in the database's list.
    Row(rows, 0, "Revision&nbsp;" + std::to_string(++count) + ":", "&nbsp; ");
    if (ElementString(revision, 31, text)) Row(rows, 1, "Date:", FormatUtcTime(text));
    if (ElementString(revision, 7, text))
      Row(rows, 1, "Description:", LinesToHtml(text), &kCourierNavy, true);
    BlankRow2(rows);
  }
  BlankRow2(rows);
  AddReferenceAndDescription(node, rows);
}

// Numerical, base and composed syntax with its size and value lists, of a
// node (level 0) or of a compliance object or variation (ELEMENT, level 3).
void CHtmlMibProp::AddSyntaxRows(hVltNode node, hVltList element, std::string &rows, int level) {
  std::string text, shortName;
  LONG tag = 0;
  // The tag and the short name must both be available for the row to appear. Item 11 is read as an
  // integer here and as text further down, where it gives the name of the composed syntax.
  const bool hasShort = ItemInt(node, element, 11, tag) && atlas::GetSyntaxShortName(tag, shortName);
  // Shared by both row orders below. It fills the same text variable as the rows around it, so it
  // may run only after they have been written.
  const auto lists = [&] {
    if (ListText(node, element, 12, kFormRanges, text))
      Row(rows, level, "Size&nbsp;list: ", text, &kArialGreen);
    if (ListText(node, element, 13, kFormNamedNumbers, text))
      Row(rows, level, "Value&nbsp;list: ", text, &kArialGreen);
  };
  if (level == 0 && !element && atlas::GetNodeKind(node) != atlas::kKindObjectType) {
    // Textual conventions and type assignments lead with the base syntax.
    if (ItemString(node, element, 51, text)) Row(rows, level, "Base&nbsp;syntax:", EscapeHtmlText(text));
    if (hasShort) Row(rows, level, "Numerical&nbsp;syntax:", shortName);
    if (ItemString(node, element, 11, text))
      Row(rows, level, "Composed&nbsp;syntax:", SyntaxLink(text, kBlack));
    lists();
    return;
  }
  if (hasShort) Row(rows, level, "Numerical&nbsp;syntax:", shortName);
  if (ItemString(node, element, 51, text)) Row(rows, level, "Base&nbsp;syntax:", EscapeHtmlText(text));
  if (ItemString(node, element, 11, text))
    Row(rows, level, "Composed&nbsp;syntax:", SyntaxLink(text, kBlack));
  if (level == 0) return;  // an object type's lists follow its status and access
  lists();
}

void CHtmlMibProp::AddObjectType(hVltNode node, std::string &rows) {
  std::string text;
  LONG value = 0;
  AddSyntaxRows(node, nullptr, rows, 0);
  if (NodeInt(node, 9, value) && atlas::GetStatusHtml(value, text)) Row(rows, 0, "Status:", text);
  if (NodeInt(node, 20, value) && atlas::GetAccessHtml(value, text)) Row(rows, 0, "Max&nbsp;access:", text);
  const struct {
    const char *label;
    int list;
    int form;
  } lists[] = {{"Size&nbsp;list: ", 12, kFormRanges}, {"Value&nbsp;list: ", 13, kFormNamedNumbers},
               {"Sequences:", 52, kFormSequence},     {"Indexes:", 21, kFormIndex},
               {"Augments:", 22, kFormNames},         {"Default&nbsp;values:", 23, kFormDefval}};
  for (const auto &list : lists)
    if (ListText(node, nullptr, list.list, list.form, text)) Row(rows, 0, list.label, text, &kArialGreen);
  if (NodeString(node, 19, text)) Row(rows, 0, "Units:", EscapeHtmlText(text), &kCourierNavy);
  BlankRow2(rows);
  AddReferenceAndDescription(node, rows);
}

void CHtmlMibProp::AddTrapType(hVltNode node, std::string &rows) {
  std::string text;
  LONG value = 0;
  if (NodeInt(node, 26, value)) Row(rows, 0, "Number:", atlas::TrapNumberText(value));
  // NodeLink makes the enterprise a link only when the group defines it; otherwise the name
  // appears as plain text in the row's own navy.
  if (NodeString(node, 25, text)) Row(rows, 0, "Enterprise:", NodeLink(text, kBlue), &kCourierNavy);
  if (ListText(node, nullptr, 47, kFormVariables, text)) Row(rows, 0, "Variables:", text, &kArialGreen);
  AddReferenceAndDescription(node, rows);
}

void CHtmlMibProp::AddCompliance(hVltNode node, std::string &rows) {
  hVltList clause = FirstElement(node, nullptr, 28);
  if (!clause) return;
  BlankRow1(rows);
  Row(rows, 0, "Modules:", "&nbsp;");
  std::string text;
  int count = 0;
  for (; clause; clause = VltFindNextListElement(clause)) {
    // Only a clause with a module name takes a number, but a clause without one still shows its
    // groups and components.
    if (ElementString(clause, 50, text)) {
      Row(rows, 1, std::to_string(++count) + ".", "&nbsp;");
      Row(rows, 1, "Module&nbsp;name:", EscapeHtmlText(text));
    }
    // With a null node the clause itself is the owner of the list, here and in the nested lists
    // below.
    if (ListText(nullptr, clause, 37, kFormNames, text))
      Row(rows, 1, "Mand.&nbsp;groups:", text, &kArialGreen);
    BlankRow2(rows);
    hVltList entry = FirstElement(nullptr, clause, 38);
    // The loop's own step moves to the next clause, so leaving early here skips only the
    // components part.
    if (!entry) continue;
    Row(rows, 1, "Components:", "&nbsp; ");
    // Counting starts again for each clause, so component numbers are unique only within their
    // module.
    int number = 0;
    for (; entry; entry = VltFindNextListElement(entry)) {
      LONG type = 0;
      const bool typed = ElementInt(entry, 56, type);
      if (typed) {
        Row(rows, 2, std::to_string(++number) + ".", "&nbsp;");
        Row(rows, 3, "Type:", type == 40 ? "Object" : type == 39 ? "Group" : "");
        if (ElementString(entry, 2, text))
          Row(rows, 3, type == 39 ? "Group:" : "Object:", NodeLink(text, kNoClass));
      }
      // A group has no syntax to refine, so the syntax, write syntax and access rows are for type
      // 40 alone. Items 41, 42, 43 and 57 are the write counterparts of 11, 12, 13 and 51.
      if (typed && type == 40) {
        std::string shortName;
        LONG tag = 0;
        if (ElementString(entry, 51, text)) Row(rows, 3, "Base&nbsp;syntax:", EscapeHtmlText(text));
        if (ElementInt(entry, 11, tag) && atlas::GetSyntaxShortName(tag, shortName))
          Row(rows, 3, "Numerical&nbsp;syntax:", shortName);
        if (ElementString(entry, 11, text)) Row(rows, 3, "Composed&nbsp;syntax:", SyntaxLink(text, kBlack));
        if (ListText(nullptr, entry, 12, kFormRanges, text))
          Row(rows, 3, "Size&nbsp;list: ", text, &kArialGreen);
        if (ListText(nullptr, entry, 13, kFormNamedNumbers, text))
          Row(rows, 3, "Value&nbsp;list: ", text, &kArialGreen);
        if (ElementString(entry, 57, text)) Row(rows, 3, "Base&nbsp;write&nbsp;syntax:", EscapeHtmlText(text));
        if (ElementInt(entry, 41, tag) && atlas::GetSyntaxShortName(tag, shortName))
          Row(rows, 3, "Write&nbsp;numerical&nbsp;syntax:", shortName);
        if (ElementString(entry, 41, text))
          Row(rows, 3, "Composed&nbsp;write&nbsp;syntax:", SyntaxLink(text, kBlack));
        if (ListText(nullptr, entry, 42, kFormRanges, text))
          Row(rows, 3, "Write&nbsp;size&nbsp;list: ", text, &kArialGreen);
        if (ListText(nullptr, entry, 43, kFormNamedNumbers, text))
          Row(rows, 3, "Write&nbsp;value&nbsp;list: ", text, &kArialGreen);
        LONG access = 0;
        if (ElementInt(entry, 44, access) && atlas::GetAccessHtml(access, text))
          Row(rows, 3, "Min&nbsp;access:", text);
      }
      // Outside the test on the type, so groups and objects alike show their description.
      if (ElementString(entry, 7, text)) Row(rows, 3, "Description:", LinesToHtml(text), &kCourierNavy, true);
    }
  }
}

void CHtmlMibProp::AddCapabilities(hVltNode node, std::string &rows) {
  hVltList clause = FirstElement(node, nullptr, 30);
  if (!clause) return;
  BlankRow1(rows);
  Row(rows, 0, "Modules:", "&nbsp;");
  std::string text;
  int count = 0;
  for (; clause; clause = VltFindNextListElement(clause)) {
    if (ElementString(clause, 50, text)) {
      Row(rows, 1, std::to_string(++count) + ".", "&nbsp;");
      Row(rows, 1, "Supports:", EscapeHtmlText(text));
    }
    if (ListText(nullptr, clause, 46, kFormNames, text)) Row(rows, 1, "Includes:", text, &kArialGreen);
    BlankRow2(rows);
    hVltList variation = FirstElement(nullptr, clause, 58);
    // A clause without variations ends here, after its module and group rows, and the loop goes on
    // with the next clause.
    if (!variation) continue;
    Row(rows, 1, "Variations:", "&nbsp; ");
    int number = 0;
    for (; variation; variation = VltFindNextListElement(variation)) {
      if (ElementString(variation, 59, text))
        Row(rows, 2, std::to_string(++number) + ".&nbsp;Variation", EscapeHtmlText(text));
      std::string shortName;
      // One variable serves the syntax tag, the write tag and the access in turn. Each is used
      // only after its own read has succeeded, so the "&&" order in these conditions must be kept.
      LONG value = 0;
      if (ElementInt(variation, 11, value) && atlas::GetSyntaxShortName(value, shortName))
        Row(rows, 3, "Numerical&nbsp;syntax:", shortName);
      if (ElementString(variation, 51, text)) Row(rows, 3, "Base&nbsp;syntax:", EscapeHtmlText(text));
      if (ElementString(variation, 11, text)) Row(rows, 3, "Composed&nbsp;syntax:", SyntaxLink(text, kBlack));
      if (ListText(nullptr, variation, 12, kFormRanges, text))
        Row(rows, 3, "Size&nbsp;list: ", text, &kArialGreen);
      if (ListText(nullptr, variation, 13, kFormNamedNumbers, text))
        Row(rows, 3, "Value&nbsp;list: ", text, &kArialGreen);
      if (ElementInt(variation, 41, value) && atlas::GetSyntaxShortName(value, shortName))
        Row(rows, 3, "Numerical&nbsp;write&nbsp;syntax:", shortName);
      if (ElementString(variation, 57, text)) Row(rows, 3, "Base&nbsp;write&nbsp;syntax:", EscapeHtmlText(text));
      if (ElementString(variation, 41, text))
        Row(rows, 3, "Composed&nbsp;write&nbsp;syntax:", SyntaxLink(text, kBlack));
      if (ListText(nullptr, variation, 42, kFormRanges, text))
        Row(rows, 3, "Write&nbsp;size&nbsp;list: ", text, &kArialGreen);
      if (ListText(nullptr, variation, 43, kFormNamedNumbers, text))
        Row(rows, 3, "Write&nbsp;value&nbsp;list: ", text, &kArialGreen);
      if (ElementInt(variation, 48, value) && atlas::GetAccessHtml(value, text))
        Row(rows, 3, "Min&nbsp;access:", text);
      // These names are written as plain text through kFormPlainNames, whereas the included groups
      // above go through NodeLink.
      if (ListText(nullptr, variation, 49, kFormPlainNames, text))
        Row(rows, 3, "Creations&nbsp;list: ", text, &kArialGreen);
      // The variation's form differs from an object type's default values: the name is not linked,
      // and a non-breaking space stands before the value kind.
      if (ListText(nullptr, variation, 23, kFormVariationDefval, text))
        Row(rows, 3, "Default&nbsp;values: ", text, &kArialGreen);
      if (ElementString(variation, 7, text))
        Row(rows, 3, "Description:", LinesToHtml(text), &kCourierNavy, true);
      BlankRow2(rows);
    }
  }
}
