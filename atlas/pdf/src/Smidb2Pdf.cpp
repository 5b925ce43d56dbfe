// The PDF exporter: the document of one module (header, IMPORTS, the
// sections, the node definitions and the bookmarks) and the clause writers
// of every kind of definition. Database texts of every kind go through the
// escaper, so none can act as a markup command.
#include "atlaspdf/Smidb2Pdf.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "atlascommon/ExportFormats.h"
#include "atlascommon/ExportHelpers.h"
#include "atlascommon/ReportText.h"
#include "atlaspdf/PdfWriter.h"
#include "atlassettingkeys/SettingKeys.h"
#include "atlassmi/Smidb2Txt.h"
#include "mibhelpers/VaultHlp.h"
#include "platform/ascii_case.h"

using atlas::GetNodeAttrString;

namespace {

// Printed in the comment lines at the top of the document, in the PDF creator field and in the
// comment of the file header, so one edit here changes all three.
constexpr const char *kVersion = "10.0 Build 1010";
// The colour that ends a coloured run. Since it is fixed, a run nested inside another returns to
// black, not to the outer colour, and the outer run has to set its colour again to go on.
constexpr const char *kBlack = "[0 0 0 rg]";
constexpr const char *kMakerSite = "https://korinex.invalid/";
constexpr const char *kProductPage = "https://korinex.invalid/atlas";

// One unit of indentation is three blanks, so 2 units give 6; zero or a negative count gives an
// empty string.
std::string Units(int units) {
  std::string out;
  for (int i = 0; i < units; ++i) out += "   ";
  return out;
}

// Makes the default anchor of a name that has no registered one. Every place that builds an anchor
// or a bookmark must fall back to this same form, or the two stop matching.
std::string Lower(std::string text) {
  for (char &c : text) c = static_cast<char>(kx::AsciiToLower(static_cast<unsigned char>(c)));
  return text;
}

// The comparison runs on C strings, so it ends at the first NUL of either name.
bool EqualNoCase(const std::string &a, const std::string &b) {
  return kx::AsciiCaseCompare(a.c_str(), b.c_str()) == 0;
}

// Text longer than the field is cut to size - 1 bytes and still ends in a NUL. The fill beforehand
// leaves zeros, not old bytes, behind a short text.
void CopyField(char *field, size_t size, const std::string &text) {
  std::memset(field, 0, size);
  std::snprintf(field, size, "%s", text.c_str());
}

// A list element takes precedence over the node, which is then not read at all. With neither given
// the result is false and value stays as the caller set it, so callers initialise it first.
bool ReadInt(hVltNode node, hVltList element, int item, LONG &value) {
  return element ? VltGetListElementInt(element, item, &value) != 0
                 : (node && VltGetNodeInt(node, item, &value) != 0);
}

// The first element of list CODE of ELEMENT (when given) or of NODE.
hVltList FirstElement(hVltNode node, int code, hVltList element = nullptr) {
  // Starts as null and is returned only when the lookup succeeded, so callers need a single null
  // test for a missing list, a missing node and a failed call.
  hVltList list = nullptr;
  const BOOL found =
      element ? VltGetListElementList(element, code, &list) : (node && VltGetNodeList(node, code, &list));
  return found ? list : nullptr;
}

std::string LastArc(hVltNode node) {
  std::string oid;
  if (!GetNodeAttrString(node, 3, oid)) return std::string();
  const size_t dot = oid.rfind('.');
  return dot == std::string::npos ? oid : oid.substr(dot + 1);
}

// Reserved type names of a SYNTAX value, by writer.
enum TypeSet { kObjectTypes, kTypeDefinitions, kSequenceItems };

// The sets are prefixes of one table: object types take the first two names, type definitions the
// first three, sequence items all four. The order of the table is therefore part of the rule, and
// a new name must go where each count still cuts correctly.
bool IsReservedType(const std::string &type, int set) {
  static const char *const kTypes[] = {"INTEGER", "OBJECT IDENTIFIER", "OCTET STRING", "BITS"};
  const int count = set == kObjectTypes ? 2 : set == kTypeDefinitions ? 3 : 4;
  for (int i = 0; i < count; ++i)
    if (EqualNoCase(type, kTypes[i])) return true;
  return false;
}

// The three sections: their enumeration, headings and bookmarks.
struct Section {
  // The heading in line carries the anchor that bookmark points at, so the two names must agree.
  // emptyBookmarks is used instead when the section has no definition; it points at the top
  // anchor, because the section's own heading is then not in the document.
  atlas::VltEnumFunction enumerate;
  const char *line, *bookmark, *emptyBookmarks;
};
// Indexed by the enumeration below, so the rows and its names must stay in the same order.
const Section kSections[] = {
    {VltEnumTextualConvention, "--<kxlink [textconv]>Textual conventions",
     "<kxoutline 2 textconv [Textual Conventions]>\r\n",
     "<kxoutline 2 top [Textual Conventions]>\r\n<kxoutline 3 top [No textual conventions]>\r\n"},
    {VltEnumTypeAssignments, "--<kxlink [typeassign]>Type definitions",
     "<kxoutline 2 typeassign [Type Assignments]>\r\n",
     "<kxoutline 2 top [Type Assignments]>\r\n<kxoutline 3 top [No type assignments]>\r\n"},
    {VltEnumTrap, "--<kxlink [traps]>Trap definitions", "<kxoutline 2 traps [SNMPv1 Traps]>\r\n",
     "<kxoutline 2 top [SNMPv1 Traps]>\r\n<kxoutline 3 top [No traps]>\r\n"},
};
enum { kTextualConventions, kTypeAssignments, kTraps };

}  // namespace

// The list decides two things later: whether the header prints a group index, which needs more
// than one name, and which FROM names in IMPORTS link to another PDF. The result is 1 for any
// input.
int CSmidb2Pdf::SetModules(const std::vector<std::string> &names) {
  modules_ = names;
  return 1;
}

void CSmidb2Pdf::ClearExportState() { CExportState::ClearExportState(); }

// The lowest byte is red, then green, then blue. Each is divided by 256 and written with two
// decimals: 0xCC9900 has red 0, green 153 and blue 204, which gives [0.00 0.60 0.80 rg].
std::string CSmidb2Pdf::FormatColor(long value) {
  const float r = static_cast<float>(value & 0xFF) / 256.0f, g = static_cast<float>((value >> 8) & 0xFF) / 256.0f,
              b = static_cast<float>((value >> 16) & 0xFF) / 256.0f;
  // Page operators take a '.' whatever the C locale (a decimal comma made
  // "0,80" two operands and an unknown operator).
  std::string text = "[";
  for (const float part : {r, g, b}) {
    // Each part lies between 0 and 1 and takes four characters, so the buffer can't run out and
    // the error code of to_chars needs no test.
    char digits[32];
    const auto written =
        std::to_chars(digits, digits + sizeof digits, static_cast<double>(part), std::chars_format::fixed, 2);
    // A size above 1 means a number already follows the opening bracket, so only the second and
    // third get a blank before them.
    if (text.size() > 1) text += ' ';
    text.append(digits, written.ptr);
  }
  return text + " rg]";
}

// The text goes in as markup, not as plain text: the caller must have escaped whatever came from
// the database. Escaping the result would break the colour commands.
std::string CSmidb2Pdf::Colorize(const std::string &text, const std::string &colour) {
  return colour + text + kBlack;
}

// Puts a backslash before each character the markup uses, so a(b) becomes a\(b\). The backslash is
// in the set itself, so a second pass would escape the first one's output; every text must go
// through exactly once.
std::string CSmidb2Pdf::Escape(const std::string &text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // strchr also finds the terminator of its string, so without the first test a NUL byte would
    // count as a markup character.
    if (c != '\0' && std::strchr("()<>[]{}\\*", c)) out += '\\';
    out += c;
  }
  return out;
}

// Sizes are in millimetres. Modes 2 and 3, like 4 and 5, are one sheet upright and turned, and
// mode 1 is the default sheet turned. Any mode not listed, negative ones included, gets the
// default.
void CSmidb2Pdf::PaperSize(int mode, int customWidth, int customHeight, int &width, int &height) {
  switch (mode) {
    case 1: width = 297, height = 210; break;
    case 2: width = 297, height = 420; break;
    case 3: width = 420, height = 297; break;
    case 4: width = 216, height = 279; break;
    case 5: width = 279, height = 216; break;
    case 6: {
      // The custom size dialog gives 160 to 500 mm; anything else is a
      // damaged setting, which would make pages of no size or overflow.
      const auto usable = [](int mm) { return mm >= 160 && mm <= 500; };
      // Each side is checked alone: a custom size of 600 by 400 becomes 210 by 400.
      width = usable(customWidth) ? customWidth : 210;
      height = usable(customHeight) ? customHeight : 297;
      break;
    }
    default: width = 210, height = 297; break;
  }
}

void CSmidb2Pdf::LoadColors() {
  // A stored -1 means no colour was chosen and selects the fallback; any other value is used as it
  // is.
  auto colour = [](const atlas::IntSetting &setting, long fallback) {
    long value = atlas::ExportProfileInt(setting);
    return FormatColor(value == -1 ? fallback : value);
  };
  // The fallbacks have red in the lowest byte, as FormatColor reads them: 0xCC0000 is a blue, 0x99
  // a dark red and 0x6600 a dark green.
  reserved_ = colour(atlas::settings::kPdfColorReserved, 0xCC0000);
  string_ = colour(atlas::settings::kPdfColorString, 0x99);
  comment_ = colour(atlas::settings::kPdfColorComment, 0x6600);
  number_ = colour(atlas::settings::kPdfColorNumber, 0xCC9900);
}

// The line is taken as markup and isn't escaped here, because several callers put links and
// anchors into it. Text from the database must be escaped before it arrives.
void CSmidb2Pdf::AppendCommentLine(const std::string &line, std::string &output) const {
  output += comment_ + line + kBlack + "\r\n";
}

// Escapes the text and starts each of its lines with the comment sign, so no line of a stored
// comment can end up as SMI text. Without the tab, two lines a and b become --a and --b. Empty
// text still gives one bare prefix, so callers that want nothing must test for it.
std::string CSmidb2Pdf::MakeCommentBlock(const std::string &text, bool tabbed) {
  const std::string prefix = tabbed ? "\t--" : "--";
  std::string out = prefix;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\0' && std::strchr("()<>[]{}\\*", c)) out += '\\';
    out += c;
    // A break at the very end gets no prefix, which would leave an empty comment line behind the
    // text.
    if (c == '\n' && i + 1 < text.size()) out += prefix;
  }
  return out;
}

// Escapes a text and moves it to a new left margin while keeping its inner layout. Say the first
// line that isn't blank after a break has 4 leading blanks: each later line then loses up to 4, so
// one with 6 keeps 2 beyond the new indentation.
std::string CSmidb2Pdf::IndentText(const std::string &text, int units) {
  const std::string indent = Units(units);
  std::string out = indent;
  int common = -1;  // the blanks taken off every line once the first indented line set it
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // CR, LF, CR LF or LF CR: one break.
      ++i;
      // The second character joins the break only if it differs from the first, so two LF in a row
      // remain two breaks and an empty line survives.
      if (i < text.size() && (text[i] == '\r' || text[i] == '\n') && text[i] != c) ++i;
      out += "\n" + indent;
      size_t blanks = 0;
      while (i + blanks < text.size() && text[i + blanks] == ' ') ++blanks;
      // A line of blanks alone says nothing about the margin of the text, so it must not set
      // common.
      const bool blankLine = i + blanks >= text.size() || text[i + blanks] == '\r' || text[i + blanks] == '\n';
      if (common < 0) {
        i += blanks;
        if (!blankLine) common = static_cast<int>(blanks);
      } else {
        // A line with fewer blanks than the margin loses just those it has, never a character of
        // its text.
        i += std::min(blanks, static_cast<size_t>(common));
      }
      continue;
    }
    if (std::strchr("()<>[]{}\\*", c)) out += '\\';
    out += c;
    ++i;
  }
  return out;
}

// Values 1 to 5 map to the words in order; any other returns 0 and leaves text alone, which makes
// the caller drop the clause. With red set, 3 and 4 come back wrapped in colour commands, so the
// result is markup and must not be escaped.
int CSmidb2Pdf::FormatStatus(LONG value, std::string &text, bool red) {
  static const char *const kWords[] = {"mandatory", "optional", "obsolete", "deprecated", "current"};
  if (value < 1 || value > 5) return 0;
  text = kWords[value - 1];
  if (red && (value == 3 || value == 4)) text = "[1 0 0 rg]" + text + kBlack;
  return 1;
}

// Works as FormatStatus does, for 1 to 7. The third word carries its colour commands in the table,
// so this result too must go out without escaping.
int CSmidb2Pdf::FormatAccess(LONG value, std::string &text) {
  static const char *const kWords[] = {"read-only",      "read-write",     "[1 0 0 rg]write-only[0 0 0 rg]",
                                       "not-accessible", "read-create",    "not-implemented",
                                       "accessible-for-notify"};
  if (value < 1 || value > 7) return 0;
  text = kWords[value - 1];
  return 1;
}

std::string CSmidb2Pdf::FormatUtcTime(const std::string &time) { return atlas::FormatUtcTimeDocument(time); }

// A root gets level 3, since WriteModule uses 1 for the module and 2 for the tree heading, and
// each ancestor adds one: a node three steps below a root is at level 6. A null node also gives 3.
int CSmidb2Pdf::GetOutlineLevel(hVltNode node) {
  int level = 3;
  for (hVltNode at = node ? VltFindNodeParent(node) : nullptr; at; at = VltFindNodeParent(at)) ++level;
  return level;
}

// Marks the place that links and bookmarks jump to. The registered anchor wins over the lower-case
// name; the bookmark code in WriteSection and WriteModule repeats this lookup and must change
// together with it. The visible name keeps its own case.
std::string CSmidb2Pdf::MakeAnchor(const std::string &name) const {
  auto registered = anchors_.find(name);
  return "<kxlink [" + Escape(registered != anchors_.end() ? registered->second : Lower(name)) + "]>" + Escape(name);
}

// The number is the length of the name before escaping: a(b) counts as 4 although six characters
// are written. Counting the escaped form would give a different length from the name the reader
// sees.
std::string CSmidb2Pdf::MakeLink(const std::string &name, const std::string &anchor) {
  return "<kxlinkto " + std::to_string(name.size()) + " [" + Escape(anchor) + "]>[0 0 1 rg]" + Escape(name) + kBlack;
}

// The counterpart of MakeLink for another document: the bracket holds a file name in place of an
// anchor, and the length again counts the name before escaping.
std::string CSmidb2Pdf::MakeFileLink(const std::string &name, const std::string &file) {
  return "<kxgoto " + std::to_string(name.size()) + " [" + Escape(file) + "]>[0 0 1 rg]" + Escape(name) + kBlack;
}

// A name becomes a link only if the anchor found for it is the name itself, apart from case. Any
// other answer, such as the imports anchor that ParentLink tests for, leaves it as plain text.
std::string CSmidb2Pdf::ReferenceLink(const std::string &name) {
  const std::string anchor = GetAnchorName(name, false);
  return EqualNoCase(anchor, name) ? MakeLink(name, anchor) : Escape(name);
}

// Unlike ReferenceLink, this links even when the anchor isn't the name, so an imported parent
// leads to the IMPORTS clause. The three roots are left out of that, as a jump to IMPORTS would
// find nothing about them there.
std::string CSmidb2Pdf::ParentLink(const std::string &name) {
  const std::string anchor = GetAnchorName(name, false);
  // A root the SMI predefines is neither in the document nor imported.
  if (anchor == "imports" && (name == "ccitt" || name == "iso" || name == "joint-iso-ccitt"))
    return Escape(name);
  return MakeLink(name, anchor);
}

// Compares without regard to case, so a FROM name spelled differently from the export list still
// becomes a link.
bool CSmidb2Pdf::IsExportedModule(const std::string &name) const {
  for (const std::string &module : modules_)
    if (EqualNoCase(module, name)) return true;
  return false;
}

// Lists the exported modules as links to their PDFs, wrapped inside a comment. After each name the
// colour returns to a green and not to black, because the text that follows is still comment.
std::string CSmidb2Pdf::FormatGroupIndex() const {
  std::string out = "-- ";
  size_t count = 0;
  for (size_t k = 0; k < modules_.size(); ++k) {
    const std::string &name = modules_[k];
    std::string piece = "[0 0 1 rg]<kxgoto " + std::to_string(name.size()) + " [" + Escape(name) + ".pdf]>" +
                        Escape(name) + "[0 0.5 0 rg]";
    // Only visible characters count, not the commands: the name plus two for the separator. With
    // four names of 30 letters the count runs 32, 64, 96, so the third opens a new line and the
    // count restarts at 30.
    count += name.size();
    if (k + 1 < modules_.size()) {
      piece += ", ";
      count += 2;
    }
    if (count >= 80) {
      out += "\n-- ";
      count = name.size();
    }
    out += piece;
  }
  return out;
}

// The SMI dialect is asked once per module: it does not change while the
// module is written.
int CSmidb2Pdf::SmiDialect() {
  // A negative value means not asked yet. WriteModule sets it back to -1 for each module;
  // otherwise the next one would be written with the dialect of the last.
  if (dialect_ < 0) dialect_ = atlas::GetModuleSmiDialect(loadName_);
  return dialect_;
}

// ---- Clause pieces ----

void CSmidb2Pdf::OidLine(hVltNode node, std::string &text) {
  // Writes the full identifier as a comment above the definition; a node without one gets no line.
  std::string oid;
  if (GetNodeAttrString(node, 3, oid)) AppendCommentLine("   -- " + Escape(oid), text);
}

// Writes the anchor, the macro keyword and the node's bookmark in one line. The leading identity
// gets no bookmark here: it is written ahead of the tree, and WriteModule adds its bookmark when
// the walk reaches its place. A node without a name gets no header.
void CSmidb2Pdf::DefinitionHeader(hVltNode node, const char *macro, std::string &text) {
  std::string name;
  if (!GetNodeAttrString(node, 2, name)) return;
  text += "   " + MakeAnchor(name) + Colorize(macro, reserved_);
  text += node == leadingIdentity_ ? " \n"
                                   : "<outline " + std::to_string(GetOutlineLevel(node)) + " [" + Escape(name) + "]> \n";
}

// The value is appended as markup, so it must already be escaped and coloured. Only the keyword is
// coloured here.
void CSmidb2Pdf::KeywordClause(const char *keyword, const std::string &value, std::string &text,
                               int units) const {
  text += Units(units) + Colorize(keyword, reserved_) + value + "\n";
}

// Reads the attribute from the element if there is one. The quotes are added before IndentText
// runs, so the opening one stands at the new margin, one unit deeper than the keyword; IndentText
// also does the escaping.
void CSmidb2Pdf::QuotedClause(hVltNode node, int item, const char *keyword, std::string &text, int units,
                              hVltList element) {
  std::string value;
  if (!GetNodeAttrString(node, item, value, element)) return;
  text += Units(units) + Colorize(keyword, reserved_) + "\n" +
          Colorize(IndentText("\"" + value + "\"", units + 1), string_) + "\n";
}

// The clause appears only if the status exists and is a known value; FormatStatus may return it in
// red.
void CSmidb2Pdf::StatusClause(hVltNode node, std::string &text) {
  LONG status = 0;
  std::string word;
  if (VltGetNodeInt(node, 9, &status) && FormatStatus(status, word, true)) KeywordClause("STATUS ", word, text);
}

// Ends a definition with its place in the tree, the parent's name and the last number of the
// identifier, as in ::= { parent 4 }. The braces are escaped because they belong to the SMI text.
// Nothing is written if the parent is missing, nameless or not in the module.
void CSmidb2Pdf::ValueLine(hVltNode node, std::string &text) {
  hVltNode parent = VltFindNodeParent(node);
  std::string name;
  if (!parent || VltIsNodeInModule(parent, loadName_.c_str()) != 1 || !GetNodeAttrString(parent, 2, name)) return;
  text += "   ::= \\{ " + ParentLink(name) + " " + Colorize(Escape(LastArc(node)), number_) + " \\}\n\n";
}

// Builds the whole value after SYNTAX: the type name, then ranges, then named numbers. The same
// code serves nodes and list elements, and write switches to the parallel set of codes for
// WRITE-SYNTAX. Without a type name it returns false and leaves value as it was.
bool CSmidb2Pdf::SyntaxValue(hVltNode node, hVltList element, bool write, int typeSet, int numberUnits,
                             const std::string &braceIndent, std::string &value) {
  const int nameItem = write ? 41 : 11, rangeList = write ? 42 : 12, numberList = write ? 43 : 13;
  std::string type;
  if (!GetNodeAttrString(node, nameItem, type, element)) return false;
  LONG base = 0;
  // The type name's code is read a second time, now as a number: the text gives the name to print,
  // the number decides how the ranges are written.
  const bool haveBase = ReadInt(node, element, nameItem, base);
  std::string out;
  // A fixed type name can go in without escaping because it matched the table. For SEQUENCE OF,
  // the first 11 characters are coloured and the rest, the entry type, is escaped.
  if (IsReservedType(type, typeSet))
    out = Colorize(type, reserved_);
  else if (type.size() >= 11 && EqualNoCase(type.substr(0, 11), "SEQUENCE OF"))
    out = Colorize(type.substr(0, 11), reserved_) + Escape(type.substr(11));
  else
    out = Escape(type);
  // Sizes and the unsigned base types keep their bounds unsigned.
  std::string ranges;
  // Bounds are read as unsigned only if the base type is known and isn't 2; an unknown one keeps
  // them signed. FormatRanges brings its own parentheses, so the SIZE form ends up with two pairs,
  // (SIZE (...)).
  if (FormatRanges(node, rangeList, ranges, element, haveBase && base != 2)) {
    if (haveBase && (base == 4 || base == 68))
      out += " \\(" + Colorize("SIZE ", reserved_) + ranges + "\\)";
    else
      out += " " + ranges;
  }
  std::string numbers;
  // The named numbers go between braces on lines of their own. braceIndent sets the braces and
  // numberUnits the entries, so a caller has to choose the two to suit each other.
  if (FormatNamedNumbers(node, numberList, numbers, numberUnits, element))
    out += "\n" + braceIndent + "\\{\n" + numbers + "\n" + braceIndent + "\\}";
  value = out;
  return true;
}

// SYNTAX, WRITE-SYNTAX and MIN-ACCESS of a compliance object, or SYNTAX and
// WRITE-SYNTAX of a variation, at UNITS.
void CSmidb2Pdf::SyntaxClauses(hVltList element, std::string &text, int units) {
  // The braces stand at a fixed 15 blanks whatever units is; only the keyword and the numbers
  // follow units. Each clause is left out if the element has no such type.
  const std::string braces(15, ' ');
  std::string value;
  if (SyntaxValue(nullptr, element, false, kObjectTypes, units + 1, braces, value))
    KeywordClause("SYNTAX ", value, text, units);
  if (SyntaxValue(nullptr, element, true, kObjectTypes, units + 1, braces, value))
    KeywordClause("WRITE-SYNTAX ", value, text, units);
}

// ---- Sub-clause formatters ----

void CSmidb2Pdf::FormatRange(LONG minimum, LONG maximum, std::string &text, bool unsignedBounds) {
  std::string range;
  atlas::FormatRange(minimum, maximum, range, unsignedBounds);
  text = Colorize(range, number_);
}

// Joins the ranges of a list with a bar inside one pair of parentheses. It returns 0 and leaves
// text alone only if the list is missing or empty.
int CSmidb2Pdf::FormatRanges(hVltNode node, int listCode, std::string &text, hVltList element,
                             bool unsignedBounds) {
  hVltList range = FirstElement(node, listCode, element);
  if (!range) return 0;
  std::string out = "\\(";
  bool first = true;
  for (; range; range = VltFindNextListElement(range)) {
    LONG low = 0, high = 0;
    // An element lacking either bound is passed over. The separator depends on first, not on the
    // position, so a skipped element at the start leaves no stray bar.
    if (!VltGetListElementInt(range, 33, &low) || !VltGetListElementInt(range, 34, &high)) continue;
    std::string piece;
    FormatRange(low, high, piece, unsignedBounds);
    if (!first) out += " | ";
    out += piece;
    first = false;
  }
  text = out + "\\)";
  return 1;
}

// Writes one label per line with its number in parentheses, as in up(1), and a comma after all but
// the last list entry. text is cleared before the list is looked up, so it is empty when the
// result is 0.
int CSmidb2Pdf::FormatNamedNumbers(hVltNode node, int listCode, std::string &text, int units,
                                   hVltList element) {
  text.clear();
  hVltList entry = FirstElement(node, listCode, element);
  if (!entry) return 0;
  bool first = true;
  for (; entry; entry = VltFindNextListElement(entry)) {
    std::string name;
    if (!GetNodeAttrString(nullptr, 36, name, entry)) continue;
    // An entry without a number is written as 0, the value set before the read.
    LONG value = 0;
    VltGetListElementInt(entry, 35, &value);
    if (!first) text += "\n";
    first = false;
    text += Units(units) + Escape(name) + "\\(" + Colorize(std::to_string(value), number_) + "\\)";
    if (VltFindNextListElement(entry)) text += ",";
  }
  return 1;
}

// Writes the default inside braces, each item in the notation its kind calls for: kind 1 with FF
// as text would give 'FF'b, kind 2 'FF'h, kind 3 a quoted string and kind 5 a coloured number.
// Other kinds are written bare, except names that form a set.
int CSmidb2Pdf::FormatDefVal(hVltNode node, std::string &text, hVltList element) {
  hVltList value = FirstElement(node, 23, element);
  if (!value) return 0;
  // A name value is a bit set in braces only for BITS (or several names);
  // an enumeration label or an object name stays bare, as SMI writes it.
  std::string syntax;
  // The type comes from the same element as the default, so a variation with its own SYNTAX is
  // judged by that. If the type can't be read, it stays empty and doesn't count as BITS.
  GetNodeAttrString(node, 11, syntax, element);
  const bool bits = syntax == "BITS";
  std::string out = "\\{ ";
  bool first = true;
  for (; value; value = VltFindNextListElement(value)) {
    std::string item;
    if (!GetNodeAttrString(nullptr, 2, item, value)) continue;
    LONG kind = 0;
    VltGetListElementInt(value, 62, &kind);
    if (!first) out += ", ";
    first = false;
    const std::string escaped = Escape(item);
    switch (kind) {
      case 1: out += "'" + escaped + "'b"; break;
      case 2: out += "'" + escaped + "'h"; break;
      case 3: out += Colorize("\"" + escaped + "\"", string_); break;
      case 5: out += Colorize(escaped, number_); break;
      case 6:
        // One item can hold several names parted by commas, so a comma marks a set even without
        // the BITS type. A default of a, b becomes { { a, b } }, while a single enumeration label
        // stays { a }. An empty item gives empty inner braces.
        out += bits || item.empty() || item.find(',') != std::string::npos ? " \\{ " + escaped + " \\} " : escaped;
        break;
      default: out += escaped; break;
    }
  }
  text = out + " \\} ";
  return 1;
}

// Applies only to a node whose flag 60 is exactly 1 and which has a member list; otherwise it
// returns 0 and text stays unchanged. Each line is a member name and its type: the four reserved
// types are coloured, and any other type becomes a link if it has an anchor of its own.
int CSmidb2Pdf::FormatSequence(hVltNode node, std::string &text, int units) {
  LONG hasSequence = 0;
  hVltList item = FirstElement(node, 52);
  if (!item || !VltGetNodeInt(node, 60, &hasSequence) || hasSequence != 1) return 0;
  std::string out;
  bool first = true;
  for (; item; item = VltFindNextListElement(item)) {
    std::string name, type;
    if (!GetNodeAttrString(nullptr, 54, name, item)) continue;
    GetNodeAttrString(nullptr, 53, type, item);
    if (!first) out += "\n";
    first = false;
    out += Units(units) + ReferenceLink(name) + " " +
           (IsReservedType(type, kSequenceItems) ? Colorize(type, reserved_) : ReferenceLink(type));
    if (VltFindNextListElement(item)) out += ",";
  }
  text = out;
  return 1;
}

// The shared writer behind the clauses that are lists of names in braces. links chooses between
// jumps and plain text, wraps allows line breaks, and index makes it look for the IMPLIED mark,
// which only the INDEX list asks for. It returns 0 for a missing or empty list, so no bare keyword
// is written.
int CSmidb2Pdf::FormatNameList(hVltNode node, hVltList element, int list, bool links, bool wraps, bool index,
                               std::string &text) {
  hVltList entry = FirstElement(node, list, element);
  if (!entry) return 0;
  std::string out = "\\{ ";
  size_t count = 0;
  for (; entry; entry = VltFindNextListElement(entry)) {
    std::string name;
    if (!GetNodeAttrString(nullptr, 2, name, entry)) continue;
    const bool more = VltFindNextListElement(entry) != nullptr;
    count += name.size() + (more ? 2 : 0);
    // The count covers names and separators. Names of 25 letters give 27, 54, 81, so the third
    // moves to a new line and the count restarts at 25. The break comes before the name, so no
    // name is split.
    if (wraps && count >= 70) {
      out += "\n      ";
      count = name.size();
    }
    LONG implied = 0;
    if (index && VltGetListElementInt(entry, 32, &implied) && implied == 1) out += Colorize("IMPLIED ", reserved_);
    out += links ? ReferenceLink(name) : Escape(name);
    if (more) out += ", ";
  }
  text = out + " \\} ";
  return 1;
}

// This and the next functions tie a clause to its list code. They differ in little else: only
// INDEX looks for IMPLIED, INCLUDES doesn't wrap, and CREATION-REQUIRES writes its names without
// links.
int CSmidb2Pdf::FormatIndex(hVltNode node, std::string &text) {
  return FormatNameList(node, nullptr, 21, true, true, true, text);
}
int CSmidb2Pdf::FormatAugments(hVltNode node, std::string &text) {
  return FormatNameList(node, nullptr, 22, true, true, false, text);
}
int CSmidb2Pdf::FormatObjects(hVltNode node, std::string &text) {
  return FormatNameList(node, nullptr, 24, true, true, false, text);
}
int CSmidb2Pdf::FormatNotifications(hVltNode node, std::string &text) {
  return FormatNameList(node, nullptr, 55, true, true, false, text);
}
int CSmidb2Pdf::FormatVariables(hVltNode node, std::string &text) {
  return FormatNameList(node, nullptr, 47, true, true, false, text);
}
int CSmidb2Pdf::FormatMandatoryGroups(hVltList element, std::string &text) {
  return FormatNameList(nullptr, element, 37, true, true, false, text);
}
int CSmidb2Pdf::FormatIncludes(hVltList element, std::string &text) {
  return FormatNameList(nullptr, element, 46, true, false, false, text);
}
int CSmidb2Pdf::FormatCreationRequires(hVltList element, std::string &text) {
  return FormatNameList(nullptr, element, 49, false, true, false, text);
}

// ---- Revisions, compliance and capabilities ----

int CSmidb2Pdf::WriteRevisions(hVltNode node, std::string &text, int units) {
  return WriteRevisionClauses(node, text, units) ? 1 : 0;
}

int CSmidb2Pdf::WriteComplianceModules(hVltNode node, std::string &text, int units) {
  return WriteComplianceModuleClauses(node, text, units) ? 1 : 0;
}

int CSmidb2Pdf::WriteComplianceItems(hVltList element, std::string &text, int units) {
  return WriteComplianceObjectClauses(element, text, units) ? 1 : 0;
}

int CSmidb2Pdf::WriteSupports(hVltNode node, std::string &text, int units) {
  return WriteSupportsClauses(node, text, units) ? 1 : 0;
}

int CSmidb2Pdf::WriteVariations(hVltList element, std::string &text, int units) {
  return WriteVariationClauses(element, text, units) ? 1 : 0;
}

// ---- The pieces of the clauses, as markup ----

void CSmidb2Pdf::LineEnd(std::string &text) {
  text += "\n";
}

void CSmidb2Pdf::HeaderLine(hVltNode node, Macro macro, std::string &text) {
  // The last two headers end in a line break, which puts the bookmark command after it on the next
  // line. A macro with no row here, other than the two handled below, writes nothing.
  static constexpr std::pair<Macro, const char *> kHeaders[] = {
      {Macro::kModuleIdentity, " MODULE-IDENTITY "},
      {Macro::kObjectIdentity, " OBJECT-IDENTITY "},
      {Macro::kObjectType, " OBJECT-TYPE "},
      {Macro::kNotificationType, " NOTIFICATION-TYPE "},
      {Macro::kObjectGroup, " OBJECT-GROUP "},
      {Macro::kNotificationGroup, " NOTIFICATION-GROUP "},
      {Macro::kModuleCompliance, " MODULE-COMPLIANCE\n"},
      {Macro::kAgentCapabilities, " AGENT-CAPABILITIES\n"},
  };
  // These two get their bookmarks from WriteSection, which collects them apart from the text.
  // DefinitionHeader would add a second one, placed in the node tree.
  if (macro == Macro::kTextualConvention || macro == Macro::kTrapType) {
    // The sections' definitions: an anchor, and the bookmark the section gives.
    std::string name;
    if (!GetNodeAttrString(node, 2, name)) return;
    text += macro == Macro::kTextualConvention
                ? "   " + MakeAnchor(name) + " ::=" + Colorize(" TEXTUAL-CONVENTION\n", reserved_)
                : "   " + MakeAnchor(name) + Colorize(" TRAP-TYPE\n", reserved_);
    return;
  }
  for (const auto &[kind, header] : kHeaders)
    if (kind == macro) DefinitionHeader(node, header, text);
}

void CSmidb2Pdf::LastUpdatedClause(hVltNode node, std::string &text) {
  // The stored time is printed unchanged in quotes, as the SMI clause needs it, and repeated in
  // readable form in a comment on the next line.
  std::string updated;
  if (GetNodeAttrString(node, 4, updated))
    text += Units(2) + Colorize("LAST-UPDATED ", reserved_) + Colorize("\"" + Escape(updated) + "\"", string_) +
            Colorize("\r\n      -- " + Escape(FormatUtcTime(updated)), comment_) + "\n";
}

void CSmidb2Pdf::RevisionLine(const std::string &time, int units, std::string &text) {
  text += Units(units) + Colorize("REVISION ", reserved_) + Colorize("\"" + Escape(time) + "\"", string_) +
          Colorize("\n      -- " + Escape(FormatUtcTime(time)), comment_) + "\n";
}

void CSmidb2Pdf::SyntaxClause(hVltNode node, Macro macro, std::string &text) {
  std::string value;
  // A textual convention also colours OCTET STRING as a reserved type and sets its braces at 9
  // blanks; the other macros colour only the first two table entries and use 6.
  const bool written = macro == Macro::kTextualConvention
                           ? SyntaxValue(node, nullptr, false, kTypeDefinitions, 3, std::string(9, ' '), value)
                           : SyntaxValue(node, nullptr, false, kObjectTypes, 3, "      ", value);
  if (written) KeywordClause("SYNTAX ", value, text);
}

void CSmidb2Pdf::AccessClause(hVltNode node, std::string &text) {
  LONG access = 0;
  std::string value;
  // SMIv1 names the clause ACCESS, later dialects MAX-ACCESS. The dialect is asked for only once
  // the node proves to have a valid access value.
  if (VltGetNodeInt(node, 20, &access) && FormatAccess(access, value))
    KeywordClause(SmiDialect() == atlas::kSmiV1 ? "ACCESS " : "MAX-ACCESS ", value, text);
}

std::string CSmidb2Pdf::SequenceDefinition(hVltNode node) {
  std::string items, entryType;
  // Both parts are needed: the members, and the name of the entry type, which is the node's own
  // SYNTAX type. If either is missing the result is empty, so the caller can append it without a
  // test.
  if (!FormatSequence(node, items, 2) || !GetNodeAttrString(node, 11, entryType)) return std::string();
  return "\n   " + Escape(entryType) + " ::= " + Colorize("SEQUENCE", reserved_) + "\n      \\{\n" + items +
         "\n      \\}\n\n";
}

void CSmidb2Pdf::NameListClause(NameList list, hVltNode node, hVltList element, int units, std::string &text) {
  std::string value;
  // Node lists are read from node, the lists of a compliance or capabilities module from element;
  // the argument a list doesn't use is ignored. A clause whose list is empty leaves text
  // unchanged.
  switch (list) {
    case NameList::kIndex:
      if (FormatIndex(node, value)) KeywordClause("INDEX ", value, text, units);
      break;
    case NameList::kAugments:
      if (FormatAugments(node, value)) KeywordClause("AUGMENTS ", value, text, units);
      break;
    case NameList::kObjects:
      if (FormatObjects(node, value)) KeywordClause("OBJECTS ", value, text, units);
      break;
    case NameList::kNotifications:
      if (FormatNotifications(node, value)) KeywordClause("NOTIFICATIONS ", value, text, units);
      break;
    case NameList::kVariables:
      if (FormatVariables(node, value)) KeywordClause("VARIABLES ", value, text, units);
      break;
    // The keywords of a module's clauses take their indentation into the colour.
    case NameList::kMandatoryGroups:
      if (FormatMandatoryGroups(element, value))
        text += Colorize(Units(units) + "MANDATORY-GROUPS ", reserved_) + value + "\n";
      break;
    case NameList::kIncludes:
      if (FormatIncludes(element, value)) text += Colorize(Units(units) + "INCLUDES ", reserved_) + value + "\n";
      break;
    case NameList::kCreationRequires:
      if (FormatCreationRequires(element, value)) KeywordClause("CREATION-REQUIRES ", value, text, units);
      break;
  }
}

void CSmidb2Pdf::DefValClause(hVltNode node, hVltList element, int units, std::string &text) {
  std::string value;
  if (FormatDefVal(node, value, element)) KeywordClause("DEFVAL ", value, text, units);
}

void CSmidb2Pdf::EnterpriseClause(hVltNode node, std::string &text) {
  std::string value;
  // The name goes through ParentLink, so an enterprise that is imported links to the IMPORTS
  // clause.
  if (GetNodeAttrString(node, 25, value)) KeywordClause("ENTERPRISE ", ParentLink(value), text);
}

void CSmidb2Pdf::TrapNumberLine(hVltNode node, std::string &text) {
  LONG number = 0;
  if (VltGetNodeInt(node, 26, &number))
    text += Units(2) + "::= " + Colorize(atlas::TrapNumberText(number), number_) + " \n";
}

std::string CSmidb2Pdf::ComplianceModule(hVltNode node) {
  std::string own;
  GetNodeAttrString(node, 50, own);
  return own;
}

void CSmidb2Pdf::ModuleLine(const std::string *module, int units, std::string &text) {
  // A null pointer stands for the module being written and prints a comment in place of a name; a
  // given name is printed as it is, without a link.
  text += Colorize(Units(units) + "MODULE ", reserved_) +
          (module != nullptr ? Escape(*module) : Colorize("-- this module", comment_)) + "\n";
}

void CSmidb2Pdf::ComplianceItemLine(hVltList item, LONG kind, int units, std::string &text) {
  std::string name;
  // Kind 39 gives GROUP and 40 OBJECT. Any other kind gets the name without a keyword.
  if (GetNodeAttrString(nullptr, 2, name, item))
    text += Units(units) + Colorize(kind == 39 ? "GROUP " : kind == 40 ? "OBJECT " : "", reserved_) +
            ReferenceLink(name) + "\n";
}

void CSmidb2Pdf::RefinementClauses(hVltList element, int units, std::string &text) {
  SyntaxClauses(element, text, units);
}

void CSmidb2Pdf::ElementAccessClause(hVltList element, int item, const char *keyword, int units,
                                     std::string &text) {
  LONG access = 0;
  std::string word;
  // item selects which access value of the element is read and keyword the clause it is printed
  // under. A missing or unknown value drops the clause.
  if (VltGetListElementInt(element, item, &access) && FormatAccess(access, word))
    KeywordClause(keyword, word, text, units);
}

void CSmidb2Pdf::SupportsLine(const std::string &module, int units, std::string &text) {
  text += Colorize(Units(units) + "SUPPORTS ", reserved_) + Escape(module) + "\n";
}

void CSmidb2Pdf::VariationLine(const std::string &name, int units, std::string &text) {
  text += Colorize(Units(units) + "VARIATION ", reserved_) + ReferenceLink(name) + "\n";
}

// ---- Definition writers ----

void CSmidb2Pdf::WriteObjectIdentifier(hVltNode node, std::string &text) {
  // The tree can offer a node that belongs to another module; such a node is left out here, before
  // anything has been written.
  hVltNode own = VltGetModuleNode(loadName_.c_str(), node, 0);
  if (own && atlas::GetNodeModuleName(own) != moduleName_) return;
  OidLine(node, text);
  DefinitionHeader(node, " OBJECT IDENTIFIER", text);
  hVltNode parent = VltFindNodeParent(node);
  std::string name;
  // A root has no parent to name, so its value is the number alone, as in ::= { 1 }. If the parent
  // exists but isn't in the module, the header stays without a value.
  if (!parent)
    text += " ::= \\{ " + Colorize(Escape(LastArc(node)), number_) + " \\}\n\n";
  else if (VltIsNodeInModule(parent, loadName_.c_str()) == 1 && GetNodeAttrString(parent, 2, name))
    text += " ::= \\{ " + ParentLink(name) + " " + Colorize(Escape(LastArc(node)), number_) + " \\}\n\n";
}

// ---- Sections ----

void CSmidb2Pdf::WriteSection(const std::string &moduleRef, std::string &text, std::string &bookmarks,
                              int which) {
  // Writes one section's definitions to text and their bookmarks to a separate string, which
  // WriteModule places later. An empty reference returns at once, without even the bookmarks for
  // an empty section.
  if (moduleRef.empty()) return;
  const Section &section = kSections[which];
  bool headed = false;
  atlas::WalkEnumeration(section.enumerate, [&](const std::string &entry) {
    // The enumeration covers more than this module, so an entry passes two tests: the module named
    // in the entry, then the module name of the node it leads to.
    if (atlas::EnumEntryModule(entry) != moduleRef) return;
    hVltNode node = VltMapStrToNode(entry.c_str());
    if (!node || atlas::GetNodeModuleName(node) != moduleName_) return;
    // The heading waits for the first entry that passes both tests, so a section without
    // definitions leaves no heading in the text. headed also tells the end of the function which
    // bookmarks to use.
    if (!headed) {
      AppendCommentLine("--", text);
      AppendCommentLine(section.line, text);
      AppendCommentLine("--", text);
      bookmarks += section.bookmark;
      headed = true;
    }
    std::string comment, name, value;
    if (comments_ && GetNodeAttrString(node, 63, comment) && !comment.empty())
      AppendCommentLine(MakeCommentBlock(comment, true), text);
    const bool named = GetNodeAttrString(node, 2, name);
    if (named) {
      // The same lookup as in MakeAnchor, so the bookmark lands on the anchor that the definition
      // below writes.
      auto registered = anchors_.find(name);
      bookmarks += "<kxoutline 3 " + Escape(registered != anchors_.end() ? registered->second : Lower(name)) + " [" +
                   Escape(name) + "]>";
    }
    switch (which) {
      case kTextualConventions:
        WriteTextualConventionClauses(node, text);
        break;
      case kTypeAssignments:
        // A type assignment has no macro, so its name, type and ranges are written here directly;
        // the other two kinds are handed to their clause writers.
        if (named) text += "   " + MakeAnchor(name);
        if (SyntaxValue(node, nullptr, false, kTypeDefinitions, 3, std::string(9, ' '), value))
          text += " ::= " + value;
        text += "\n";
        break;
      case kTraps:
        WriteTrapClauses(node, text);
        break;
    }
    text += "\n";
  });
  if (!headed) bookmarks += section.emptyBookmarks;
}

void CSmidb2Pdf::WriteTextualConventions(const std::string &moduleRef, std::string &text, std::string &bookmarks) {
  WriteSection(moduleRef, text, bookmarks, kTextualConventions);
}

void CSmidb2Pdf::WriteTypeAssignments(const std::string &moduleRef, std::string &text, std::string &bookmarks) {
  WriteSection(moduleRef, text, bookmarks, kTypeAssignments);
}

void CSmidb2Pdf::WriteTraps(const std::string &moduleRef, std::string &text, std::string &bookmarks) {
  // Traps start from an empty bookmark string, while the other two sections add to what the caller
  // passes.
  bookmarks.clear();
  WriteSection(moduleRef, text, bookmarks, kTraps);
}

// ---- The module ----

// IMPORTS as the text exporter collects it: the imported parents, types,
// conventions, list names and trap enterprises the module uses, and the
// base types and macros of its SMI version, so the text compiles.
void CSmidb2Pdf::WriteImports(const std::string &moduleRef, std::string &text) {
  // A text exporter of its own gathers the list, so its state stays apart from this one. If it
  // can't read the module, the document simply has no IMPORTS clause.
  CSmidb2Txt collector;
  if (!collector.ReadModuleInfo(moduleRef)) return;
  const std::vector<std::pair<std::string, std::string>> pairs = collector.ImportList(moduleRef);
  collector.ClearExportState();
  if (pairs.empty()) return;
  // This runs before RegisterAnchors, while no anchors are registered, so the anchor becomes the
  // lower-case imports. That is the very name ParentLink compares with.
  text += "   " + Colorize(MakeAnchor("IMPORTS") + "\n", reserved_);
  // The outer loop doesn't advance i; the inner one does, through all pairs with the same source.
  // Pairs of one source must therefore be neighbours, or its FROM would appear twice.
  for (size_t i = 0; i < pairs.size();) {
    const std::string &source = pairs[i].first;
    text += "      ";
    for (int n = 1; i < pairs.size() && pairs[i].first == source; ++i, ++n) {
      // n starts at 1 for each source and the break comes before every fourth symbol: the first
      // line holds three, the following ones four.
      if (n > 1) text += n % 4 == 0 ? ",\n      " : ", ";
      const std::string &symbol = pairs[i].second;
      text += atlas::IsSmiMacroName(symbol) || symbol == "TRAP-TYPE" ? Colorize(symbol, reserved_) : Escape(symbol);
    }
    text += "\n      " + Colorize("   FROM ", reserved_) +
            (IsExportedModule(source) ? MakeFileLink(source, source + ".pdf") : Escape(source)) +
            (i == pairs.size() ? ";\n" : "\n");
  }
  text += "\n";
}

void CSmidb2Pdf::RegisterAnchors() {
  // Registers the names of all definitions before the first is written, so that a reference to
  // something further down the document can already be linked. Predefined roots are left out
  // because no definition is written for them, and a link would have no target.
  for (hVltNode node = VltMapStrToNode(nullptr); node; node = atlas::NextNodePreorder(node)) {
    if (VltIsNodeInModule(node, loadName_.c_str()) != 1) continue;
    hVltNode own = VltGetModuleNode(loadName_.c_str(), node, 0);
    std::string name;
    if (own && atlas::GetNodeModuleName(own) == moduleName_ && !atlas::IsPredefinedRootNode(own) &&
        GetNodeAttrString(node, 2, name))
      GetAnchorName(name, true);
  }
  // Traps, conventions and types don't come from the walk over the node tree above, so their names
  // are gathered from the enumerations.
  for (atlas::VltEnumFunction enumerate : {VltEnumTrap, VltEnumTextualConvention, VltEnumTypeAssignments}) {
    std::vector<std::string> names;
    atlas::WalkEnumeration(enumerate, [&](const std::string &entry) {
      if (atlas::EnumEntryModule(entry) != loadName_) return;
      hVltNode node = VltMapStrToNode(entry.c_str());
      std::string name;
      if (node && atlas::GetNodeModuleName(node) == moduleName_ && GetNodeAttrString(node, 2, name))
        names.push_back(name);
    });
    for (const std::string &name : names) GetAnchorName(name, true);
  }
}

// Builds the markup of one module from top to bottom: load, reset, header, IMPORTS, anchors,
// leading identity, the three sections, the nodes, bookmarks, unload. It writes to a local string
// and hands it over at the end, so text is unchanged when the result is 0.
int CSmidb2Pdf::WriteModule(const std::string &module, std::string &text, const std::string &title, int isFile) {
  if (module.empty()) return 0;
  CVaultHlp &loader = CVaultHlp::Instance();
  const CVaultModule *loaded = loader.LoadModule(module, isFile != 0);
  if (!loaded) return 0;
  // The database knows the module by the record's load name: a registered
  // name can be given the module already loaded from that same file.
  const std::string reference = loaded->loadName;
  comments_ = atlas::ExportProfileInt(atlas::settings::kExportComments) == 1;
  // If the name can't be resolved, the load name still finds the nodes and the module name is set
  // empty, so nothing from a previous module remains in it.
  if (!ResolveModuleName(reference)) {
    loadName_ = reference;
    moduleName_.clear();
  }
  // Dialect, colours and anchors belong to one module. They are renewed here because the same
  // object can write several in turn, and changed colour settings then apply from the next module
  // on.
  dialect_ = -1;
  LoadColors();
  ClearAnchors();

  std::string out;
  AppendCommentLine("--", out);
  // The top anchor set here is the target of the bookmarks for empty sections and for a module
  // without nodes, so both forms of the title must carry it.
  AppendCommentLine(title.empty() ? "-- <kxlink [top]>" + Escape(moduleName_) + ".pdf"
                                  : "-- <kxlink [top]>" + Escape(title),
                    out);
  // The 7 and the 5 are the lengths of the words the links cover and must change with them.
  // comment_ is set again after the second word, as the links switched the colour to blue.
  AppendCommentLine(std::string("-- PDF generated by [0 0 1 rg]<kxurl 7 <url ") + kMakerSite + ">>Korinex <kxurl 5 <url " +
                        kProductPage + ">>Atlas" + comment_ + " Version " + kVersion,
                    out);
  AppendCommentLine(Escape(atlas::FormatLocalTime(atlas::ExportNow(), "-- %A, %B %d, %Y at %H:%M:%S")), out);
  if (modules_.size() > 1) AppendCommentLine("\n-- PDF group index:\n" + FormatGroupIndex() + ".", out);
  AppendCommentLine("--\n", out);
  std::string comment;
  if (comments_ && atlas::GetModuleAttrString(loadName_, 64, comment)) {
    AppendCommentLine(MakeCommentBlock(comment, false), out);
    out += "\r\n";
  }
  // Bookmark levels 1 and 2; the nodes follow from level 3, as GetOutlineLevel counts them.
  out += " <outline 1 [" + Escape(moduleName_) + "]>\r\n <outline 2 [MIB Tree]>\r\n";
  out += Escape(moduleName_) + Colorize(" DEFINITIONS", reserved_) + " ::= " + Colorize("BEGIN", reserved_) + "\n\n";
  WriteImports(loadName_, out);
  // Must come after WriteImports and before the first definition: from here on anchors and links
  // are looked up in what this registers.
  RegisterAnchors();

  // MODULE-IDENTITY must be the module's first declaration: it comes right
  // after IMPORTS, before the sections and every node of the tree.
  leadingIdentity_ = nullptr;
  // Walks the tree in preorder and stops at the first identity that belongs to this module. The
  // node is exchanged for the module's own version of it, and the later walk does the same, so
  // that the two can be compared by handle.
  for (hVltNode node = VltMapStrToNode(nullptr); node && !leadingIdentity_; node = atlas::NextNodePreorder(node)) {
    if (VltIsNodeInModule(node, loadName_.c_str()) != 1) continue;
    hVltNode own = VltGetModuleNode(loadName_.c_str(), node, 0);
    if (own && atlas::GetNodeModuleName(own) != moduleName_) continue;
    if (own) node = own;
    if (atlas::GetNodeKind(node) == atlas::kKindModuleIdentity) leadingIdentity_ = node;
  }
  if (leadingIdentity_) {
    if (comments_ && GetNodeAttrString(leadingIdentity_, 63, comment) && !comment.empty())
      AppendCommentLine(MakeCommentBlock(comment, true), out);
    WriteModuleIdentity(leadingIdentity_, out);
  }

  // The sections stand before the nodes in the text, but their bookmarks come after the tree. They
  // are therefore kept aside and added at the end; since they name an anchor, they needn't stand
  // next to their definitions.
  std::string trapMarks, conventionMarks, typeMarks;
  WriteTextualConventions(loadName_, out, conventionMarks);
  WriteTypeAssignments(loadName_, out, typeMarks);
  WriteTraps(loadName_, out, trapMarks);

  bool headed = false;
  // The main walk. Each node takes one of three ways: a bookmark alone for imported, predefined or
  // already written nodes, nothing for an unknown kind, or a full definition. Preorder puts
  // parents before children, which the bookmark levels rely on.
  for (hVltNode node = VltMapStrToNode(nullptr); node; node = atlas::NextNodePreorder(node)) {
    if (VltIsNodeInModule(node, loadName_.c_str()) != 1) continue;
    if (hVltNode own = VltGetModuleNode(loadName_.c_str(), node, 0)) {
      if (atlas::GetNodeModuleName(own) != moduleName_) {
        // A node the module imports: its bookmark keeps the tree whole.
        std::string name;
        if (GetNodeAttrString(node, 2, name))
          out += "<outline " + std::to_string(GetOutlineLevel(node)) + " [" + Escape(name) + "]>\n";
        continue;
      }
      node = own;
    }
    const int kind = atlas::GetNodeKind(node);
    if (kind == atlas::kKindUnknown) continue;
    if (node == leadingIdentity_ || atlas::IsPredefinedRootNode(node)) {
      // Written already, or predefined by the SMI: the bookmark alone keeps
      // the tree whole, the identity's pointing at its definition.
      std::string name;
      if (GetNodeAttrString(node, 2, name)) {
        const auto anchor = anchors_.find(name);
        out += node == leadingIdentity_
                   ? "<kxoutline " + std::to_string(GetOutlineLevel(node)) + " " +
                         Escape(anchor != anchors_.end() ? anchor->second : Lower(name)) + " [" + Escape(name) + "]>\n"
                   : "<outline " + std::to_string(GetOutlineLevel(node)) + " [" + Escape(name) + "]>\n";
      }
      continue;
    }
    // Printed before the first node that gets a definition, so nodes with only a bookmark don't
    // produce an empty chapter.
    if (!headed) {
      AppendCommentLine("--", out);
      AppendCommentLine("-- Node definitions", out);
      AppendCommentLine("--", out);
      headed = true;
    }
    if (comments_ && GetNodeAttrString(node, 63, comment) && !comment.empty())
      AppendCommentLine(MakeCommentBlock(comment, true), out);
    switch (kind) {
      case atlas::kKindModuleIdentity: WriteModuleIdentity(node, out); break;
      case atlas::kKindObjectIdentity: WriteObjectIdentity(node, out); break;
      case atlas::kKindObjectType: WriteObjectType(node, out); break;
      case atlas::kKindNotificationType: WriteNotificationType(node, out); break;
      case atlas::kKindObjectGroup: WriteObjectGroup(node, out); break;
      case atlas::kKindModuleCompliance: WriteModuleCompliance(node, out); break;
      case atlas::kKindAgentCapabilities: WriteAgentCapabilities(node, out); break;
      case atlas::kKindObjectIdentifier: WriteObjectIdentifier(node, out); break;
      case atlas::kKindNotificationGroup: WriteNotificationGroup(node, out); break;
      default: break;
    }
  }
  if (comments_ && atlas::GetModuleAttrString(loadName_, 65, comment)) {
    AppendCommentLine(MakeCommentBlock(comment, false), out);
    out += "\r\n";
  }
  // The leading identity counts as a node although it is written outside this walk, so both must
  // be absent before the bookmark says there are none.
  if (!headed && !leadingIdentity_) out += " <kxoutline 3 top [No nodes]>\r\n";
  // Cleared before the module is unloaded, so that no handle to one of its nodes is kept beyond
  // that.
  leadingIdentity_ = nullptr;
  out += trapMarks + conventionMarks + typeMarks;
  // Everything above reads from the loaded module, so this can't move up. What Export still needs
  // afterwards is held in strings.
  loader.UnloadModule(reference);
  out += Colorize("END", reserved_);
  text.swap(out);
  return 1;
}

int CSmidb2Pdf::Export(const std::string &module, char **document, unsigned *documentLength,
                       const std::string &title, int isFile) {
  std::string text;
  // Nothing has been made at this point, so the caller's document pointer isn't touched; the state
  // and the anchors are cleared as on the normal way out.
  if (!WriteModule(module, text, title, isFile)) {
    ClearExportState();
    ClearAnchors();
    return 0;
  }
  PdfDocumentInfo info{};
  CopyField(info.creator, sizeof info.creator, std::string("Korinex Atlas Version ") + kVersion);
  CopyField(info.author, sizeof info.author, "Korinex Sales <sales@korinex.invalid>");
  // Uses moduleName_, so it has to come before ClearExportState.
  CopyField(info.title, sizeof info.title, moduleName_ + " SMI definition");
  CopyField(info.subject, sizeof info.subject, "SMI file converted to PDF format");
  CopyField(info.keywords, sizeof info.keywords,
            "Korinex Atlas, PDF, MIB, SMI, SMIv1, SMIv2, SMIv3, SMIng, SNMP, SNMPv1, SNMPv2c, SNMPv3");
  // The doubled percent signs print one each, so both lines begin with the sign that marks a
  // comment in a PDF file.
  std::snprintf(info.headerComment, 987, "%%created by Korinex Atlas Version %s\n%%%s", kVersion, kProductPage);
  PdfSetDocumentInfo(&info);
  int width, height;
  // A missing format is A4 portrait, as format 0.
  PaperSize(atlas::ExportProfileInt(atlas::settings::kPaperMode),
            atlas::ExportProfileInt(atlas::settings::kPaperWidth),
            atlas::ExportProfileInt(atlas::settings::kPaperHeight), width, height);
  // The length is passed along, so the markup may contain NUL bytes. Width and height are the
  // millimetres from PaperSize.
  const int status = PdfMakeDocument(text.data(), static_cast<int>(text.size()), document, documentLength, nullptr,
                                     width, height);
  ClearExportState();
  ClearAnchors();
  // The PDF writer reports success as 0, while Export and its callers use 1, so the result is
  // turned round.
  return status == 0 ? 1 : 0;
}

namespace atlas {

namespace {

// Adapts the exporter to the common interface. It never sets a module list, so documents made this
// way are built one by one, and the title is left empty to have the header show the module name
// with .pdf.
class PdfExporter : public ModuleExporter {
 public:
  std::optional<std::string> ExportModule(const std::string &input, bool isFile, const std::string &) override {
    char *document = nullptr;
    unsigned length = 0;
    if (!exporter_.Export(input, &document, &length, "", isFile ? 1 : 0)) return std::nullopt;
    // Copies by length, because PDF data can hold NUL bytes. The buffer belongs to the PDF writer
    // and goes back through its own release function once the copy exists; a failed export returns
    // before there is anything to release.
    std::string bytes(document, length);
    PdfFreeBuffer(&document);
    return bytes;
  }
  void ClearExportState() override { exporter_.ClearExportState(); }

 private:
  CSmidb2Pdf exporter_;
};

}  // namespace

void InstallPdfExporter() {
  // Each call of the factory makes a new exporter, so two users don't share anchors, colours or
  // module names.
  InstallExporter(kFormatPdf, [] { return std::unique_ptr<ModuleExporter>(new PdfExporter()); });
}

}  // namespace atlas
