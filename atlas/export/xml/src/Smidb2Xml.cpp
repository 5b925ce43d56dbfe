// The XML exporter: prologue, module element, imports, typedefs, the node
// definitions with their tables, rows and columns, then notifications,
// groups and compliances.
#include "atlasxml/Smidb2Xml.h"

#include <string.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "atlascommon/ExportFormats.h"
#include "atlascommon/ExportHelpers.h"
#include "atlassmi/Smidb2Txt.h"
#include "mibhelpers/VaultHlp.h"

using atlas::GetNodeAttrString;

namespace {

constexpr const char *kVersion = "10.0 Build 1010";

// LINE goes out as it is, so a caller escapes database text first, with Attr, XmlText, XmlCData or
// Comment.
void Line(int tabs, const std::string &line, std::string &out) {
  out.append(static_cast<size_t>(tabs), '\t');
  out += line;
  out += "\r\n";
}

// OWNER, a list element, takes precedence over NODE. A missing list and a null NODE both give
// nullptr, so the callers' "for" loops simply do not run. ReadInt and ReadString choose between
// the two handles the same way, which lets one writer serve both a node and a clause inside a
// list.
hVltList FirstElement(hVltNode node, int item, hVltList owner = nullptr) {
  hVltList list = nullptr;
  BOOL found = owner ? VltGetListElementList(owner, item, &list) : (node && VltGetNodeList(node, item, &list));
  return found ? list : nullptr;
}

bool ReadInt(hVltNode node, hVltList owner, int item, LONG &value) {
  return owner ? VltGetListElementInt(owner, item, &value) : (node && VltGetNodeInt(node, item, &value));
}

bool ReadString(hVltNode node, hVltList owner, int item, std::string &text) {
  return GetNodeAttrString(owner ? nullptr : node, item, text, owner);
}

std::string Attr(const std::string &text) {
  return atlas::XmlAttribute(text);
}

// A comment holds no "--" and does not end with "-"; its characters stay ASCII.
std::string Comment(const std::string &text) {
  std::string body;
  for (unsigned char c : text) {
    // The test looks at the last character written, not the last one read, so a run of any length
    // is broken up: "a---b" becomes "a- - -b". The line after the loop adds a space when the text
    // ends in "-", because that "-" would otherwise join the closing "-->".
    if (c == '-' && !body.empty() && body.back() == '-') body += ' ';
    body += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
  }
  if (!body.empty() && body.back() == '-') body += ' ';
  return "<!--" + body + "-->";
}

// The three-line text block of an element at TABS tabs.
void TextBlock(int tabs, const char *tag, const std::string &text, std::string &out) {
  Line(tabs, std::string("<") + tag + ">", out);
  // The tabs and the line end are appended by hand because the CDATA section is written straight
  // into OUT, which spares a temporary copy of a long description.
  out.append(static_cast<size_t>(tabs), '\t');
  atlas::AppendXmlCData(atlas::IndentTextLines(text, 0), out);
  out += "\r\n";
  Line(tabs, std::string("</") + tag + ">", out);
}

void OptionalBlock(hVltNode node, hVltList owner, int item, int tabs, const char *tag, std::string &out) {
  // An attribute that cannot be read leaves no trace in the document, not even an empty element.
  std::string text;
  if (ReadString(node, owner, item, text)) TextBlock(tabs, tag, text, out);
}

std::string StatusWord(hVltNode node) {
  LONG status = 0;
  std::string word;
  // The word stays empty for a null node, an unreadable status or a status GetStatusText has no
  // word for. Opening drops the whole element then; scalars, tables, rows, columns and conventions
  // still go out, with status="".
  if (node && VltGetNodeInt(node, 9, &status)) atlas::GetStatusText(status, word);
  return word;
}

// Whether the bounds of a syntax are unsigned: every base type but INTEGER.
bool UnsignedBounds(hVltNode node, hVltList owner) {
  LONG base = 0;
  // A base type that cannot be read counts as signed. Item 11 is read as a number here and as the
  // type's name in SyntaxElement.
  return ReadInt(node, owner, 11, base) && base != 2;
}

void RangeLines(hVltNode node, hVltList owner, std::string &out) {
  const bool unsignedBounds = UnsignedBounds(node, owner);
  for (hVltList e = FirstElement(node, 12, owner); e; e = VltFindNextListElement(e)) {
    LONG low = 0, high = 0;
    // A range needs both bounds; an entry lacking either one is skipped and the rest of the list
    // is still written.
    if (!VltGetListElementInt(e, 33, &low) || !VltGetListElementInt(e, 34, &high)) continue;
    char buffer[96];
    // The database gives each bound as a signed LONG, so the base type decides how it prints: a
    // stored -1 is 4294967295 for an unsigned type and -1 for INTEGER. The longest line has 45
    // characters, well within the buffer.
    if (unsignedBounds)
      std::snprintf(buffer, sizeof buffer, "<range min=\"%u\" max=\"%u\" />", static_cast<unsigned>(low),
                    static_cast<unsigned>(high));
    else
      std::snprintf(buffer, sizeof buffer, "<range min=\"%d\" max=\"%d\" />", static_cast<int>(low),
                    static_cast<int>(high));
    Line(5, buffer, out);
  }
}

void NamedNumberLines(hVltNode node, hVltList owner, std::string &out) {
  for (hVltList e = FirstElement(node, 13, owner); e; e = VltFindNextListElement(e)) {
    std::string name;
    LONG number = 0;
    // An entry without a name writes nothing. NUMBER is declared inside the loop, so one entry's
    // value cannot carry over to the next.
    if (!GetNodeAttrString(nullptr, 36, name, e)) continue;
    VltGetListElementInt(e, 35, &number);
    Line(5, "<namednumber name=\"" + Attr(name) + "\" number=\"" + std::to_string(static_cast<int>(number)) + "\" />",
         out);
  }
}

// The syntax element of a node or a refinement at TABS tabs; false when the
// syntax has no type name.
bool SyntaxElement(hVltNode node, hVltList owner, int tabs, std::string &out) {
  std::string type;
  // This check stands before the first write, so a false result leaves OUT as it was and no
  // "<syntax>" is left open.
  if (!ReadString(node, owner, 11, type)) return false;
  Line(tabs, "<syntax>", out);
  // The lists present choose the form. INTEGER (0..10) gives a "typedef" with basetype "INTEGER"
  // around one range line, an enumeration gives one around its named numbers, and a syntax with
  // both lists gets two. A plain type such as DisplayString has neither and becomes a "type" line.
  const bool ranges = FirstElement(node, 12, owner) != nullptr;
  const bool numbers = FirstElement(node, 13, owner) != nullptr;
  if (ranges) {
    Line(tabs + 1, "<typedef basetype=\"" + Attr(type) + "\">", out);
    RangeLines(node, owner, out);
    Line(tabs + 1, "</typedef>", out);
  }
  if (numbers) {
    Line(tabs + 1, "<typedef basetype=\"" + Attr(type) + "\">", out);
    NamedNumberLines(node, owner, out);
    Line(tabs + 1, "</typedef>", out);
  }
  if (!ranges && !numbers) Line(tabs + 1, "<type name=\"" + Attr(type) + "\" module=\"\" />", out);
  Line(tabs, "</syntax>", out);
  return true;
}

void AccessElement(LONG access, bool known, int tabs, std::string &out) {
  std::string word;
  // An access that was not read, or that GetAccessText has no word for, writes no element at all.
  if (known && atlas::GetAccessText(access, word)) Line(tabs, "<access>" + atlas::XmlText(word) + "</access>", out);
}

void UnitsElement(hVltNode node, int tabs, std::string &out) {
  std::string units;
  if (GetNodeAttrString(node, 19, units)) Line(tabs, "<units>" + atlas::XmlText(units) + "</units>", out);
}

// A null node is no row, so WriteNodes can pass a node's parent and WriteTable a table's child
// without checking the handle first.
bool IsRow(hVltNode node) {
  LONG value = 0;
  return node && VltGetNodeInt(node, 60, &value) && value == 1;
}

bool IsTable(hVltNode node) {
  LONG value = 0;
  return node && VltGetNodeInt(node, 61, &value) && value == 1;
}

// The code point of the character at TEXT[I] and its length in bytes: a
// well-formed UTF-8 sequence, else the single byte.
std::pair<unsigned, size_t> NextChar(std::string_view text, size_t i) {
  const auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned c = byte(i);
  size_t length = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 1;
  // The length check comes before any following byte is read: a sequence cut off by the end of the
  // text is taken as its single first byte, so a lone 0xC3 at the end becomes code 195.
  if (c < 0x80 || length == 1 || i + length > text.size()) return {c, 1};
  // The mask strips the length bits of the first byte: 0x1f for two bytes, 0x0f for three, 0x07
  // for four. For C3 A9, 0xC3 leaves 3, and (3 << 6) | 0x29 is 0xE9, so the result is code 233
  // with length 2.
  unsigned code = c & (0xff >> (length + 1));
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xc0) != 0x80) return {c, 1};
    code = (code << 6) | (byte(i + k) & 0x3f);
  }
  // A character spelled with more bytes than it needs is refused: E0 81 81 would decode to 0x41,
  // below the 0x800 that three bytes start at. Surrogates and codes past 0x10ffff are refused too.
  // The caller then gets the first byte alone and meets the next byte on its next round.
  const unsigned minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (code < minimum || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return {c, 1};
  return {code, length};
}

bool XmlAllows(unsigned code) {
  // This is the character range of XML 1.0: the control codes below 0x20 other than tab, line feed
  // and carriage return are out, as are the surrogates, 0xfffe and 0xffff.
  return code == 0x9 || code == 0xa || code == 0xd || (code >= 0x20 && code <= 0xd7ff) ||
         (code >= 0xe000 && code <= 0xfffd) || (code >= 0x10000 && code <= 0x10ffff);
}

// Bytes that stand for themselves: printable ASCII but the markup
// characters, and in text the white space.
constexpr bool Plain(unsigned char c, bool attribute) {
  // The range runs up to 0x7f inclusive, since XML allows that code as well. A quote is special
  // only in attribute values, which the exporter puts between double quotes.
  if (c >= 0x20 && c < 0x80) return c != '&' && c != '<' && c != '>' && !(attribute && c == '"');
  return !attribute && (c == '\t' || c == '\n' || c == '\r');
}

// Plain for every byte, in text and in attribute values; and the bytes a
// CDATA section takes as they are: printable ASCII but "]" (which may start
// "]]>"), and white space.
struct PlainBytes {
  bool text[256] = {}, attribute[256] = {}, cdata[256] = {};
  // The constructor is constexpr, so the three tables are filled at compile time and the scanning
  // loops need one lookup per byte. With 256 entries, every unsigned char is a valid index. Bytes
  // above 127 are false in all three, which sends them to NextChar.
  constexpr PlainBytes() {
    for (int c = 0; c < 256; ++c) {
      text[c] = Plain(static_cast<unsigned char>(c), false);
      attribute[c] = Plain(static_cast<unsigned char>(c), true);
      cdata[c] = (c >= 0x20 && c < 0x80 && c != ']') || c == '\t' || c == '\n' || c == '\r';
    }
  }
};
constexpr PlainBytes kPlainBytes;

// Works in two alternating steps: copy the run of plain bytes, then handle the one character that
// stopped it. For "a<b" in text it appends "a", then "&lt;", then "b", and leaves by the "break"
// inside the loop. The loop has no increment of its own because both steps advance I.
void AppendEscaped(std::string_view text, bool attribute, std::string &out) {
  const bool *plain = attribute ? kPlainBytes.attribute : kPlainBytes.text;
  for (size_t i = 0; i < text.size();) {
    // A run of plain bytes goes over at once.
    size_t run = i;
    while (run < text.size() && plain[static_cast<unsigned char>(text[run])]) ++run;
    if (run > i) {
      out.append(text, i, run - i);
      i = run;
      // The text may end with the run; NextChar would then read past the end.
      if (i == text.size()) break;
    }
    auto [code, length] = NextChar(text, i);
    i += length;
    // This test comes first because a character XML does not allow may not appear as a reference
    // either: "&#1;" would make the document malformed, so "?" takes its place.
    if (!XmlAllows(code)) {
      out += '?';
    } else if (code >= 0x80) {
      out += "&#";
      out += std::to_string(code);
      out += ';';
    } else if (code == '&') {
      out += "&amp;";
    } else if (code == '<') {
      out += "&lt;";
    } else if (code == '>') {
      out += "&gt;";
    } else if (attribute && code == '"') {
      out += "&quot;";
    } else if (attribute && (code == '\t' || code == '\n' || code == '\r')) {
      // Attribute values keep their white space as references.
      out += "&#";
      // An XML parser turns a literal tab or line end in an attribute value into a space, while a
      // reference survives: a line feed goes out as "&#10;".
      out += std::to_string(code);
      out += ';';
    } else {
      out += static_cast<char>(code);
    }
  }
}

std::string Escape(std::string_view text, bool attribute) {
  std::string out;
  // Text without special characters then fits in one allocation; references and entities make the
  // string grow beyond it.
  out.reserve(text.size());
  AppendEscaped(text, attribute, out);
  return out;
}

// The caller must have checked that TEXT reaches FROM + COUNT, as nothing is tested here. After a
// false result VALUE may hold a partly read or out-of-range number.
bool Digits(const std::string &text, size_t from, size_t count, int minimum, int maximum, int &value) {
  value = 0;
  for (size_t k = from; k < from + count; ++k) {
    if (text[k] < '0' || text[k] > '9') return false;
    value = value * 10 + (text[k] - '0');
  }
  return value >= minimum && value <= maximum;
}

}  // namespace

namespace atlas {

std::string XmlAttribute(std::string_view text) {
  return Escape(text, true);
}

std::string XmlText(std::string_view text) {
  return Escape(text, false);
}

void AppendXmlAttribute(std::string_view text, std::string &out) {
  AppendEscaped(text, true, out);
}

void AppendXmlText(std::string_view text, std::string &out) {
  AppendEscaped(text, false, out);
}

std::string XmlCData(std::string_view text) {
  std::string out;
  // The 12 extra characters are the nine of "<![CDATA[" and the three of "]]>".
  out.reserve(text.size() + 12);
  AppendXmlCData(text, out);
  return out;
}

void AppendXmlCData(std::string_view text, std::string &out) {
  out += "<![CDATA[";
  for (size_t i = 0; i < text.size();) {
    // A run of printable ASCII and white space (a "]" may start "]]>")
    // goes over at once.
    size_t run = i;
    while (run < text.size() && kPlainBytes.cdata[static_cast<unsigned char>(text[run])]) ++run;
    if (run > i) {
      out.append(text, i, run - i);
      i = run;
      if (i == text.size()) break;
    }
    // The sequence is divided between two sections, so neither contains it whole: "a]]>b" becomes
    // "<![CDATA[a]]]]><![CDATA[>b]]>". A "]" that does not start "]]>" falls through to NextChar
    // and is copied alone. Near the end of the text, compare just sees fewer characters and does
    // not match.
    if (text.compare(i, 3, "]]>") == 0) {
      out += "]]]]><![CDATA[>";
      i += 3;
      continue;
    }
    auto [code, length] = NextChar(text, i);
    i += length;
    if (!XmlAllows(code)) {
      out += '?';
    } else if (code >= 0x80) {
      // References are not recognised inside CDATA, so the section is closed, the reference
      // written as ordinary text and a new section opened: code 233 gives "]]>&#233;<![CDATA[".
      out += "]]>&#";
      out += std::to_string(code);
      out += ";<![CDATA[";
    } else {
      out += static_cast<char>(code);
    }
  }
  out += "]]>";
}

std::string FormatRevisionDate(const std::string &date) {
  const bool longForm = date.size() == 13;
  // The sizes are those of "YYMMDDHHMMZ" and "YYYYMMDDHHMMZ". The size test runs first, so back()
  // is not called on an empty string and Digits cannot read past the end.
  if ((date.size() != 11 && !longForm) || date.back() != 'Z') return "(Bad UTC time format)";
  // Y is both the width of the year and the offset of the month; the other fields follow at fixed
  // distances from it. "200205080000Z" gives "2002-05-08 00:00".
  const size_t y = longForm ? 4 : 2;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  if (!Digits(date, 0, y, 0, longForm ? 9999 : 99, year) || !Digits(date, y, 2, 1, 12, month) ||
      !Digits(date, y + 2, 2, 1, 31, day) || !Digits(date, y + 4, 2, 0, 23, hour) ||
      !Digits(date, y + 6, 2, 0, 59, minute))
    return "(Bad UTC time format)";
  // The SMI's two-digit years stand for 1900 to 1999, so "9411010000Z" gives "1994-11-01 00:00".
  if (!longForm) year += 1900;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d", year, month, day, hour, minute);
  return buffer;
}

}  // namespace atlas

CSmidb2Xml::CSmidb2Xml() = default;
CSmidb2Xml::~CSmidb2Xml() = default;

// Loads the module, sets the names and the walk that the Write methods read, builds the text, and
// unloads the module again. The Write methods depend on that state and on live database handles,
// so they can run only between the walk and the unload.
int CSmidb2Xml::ExportModule(const std::string &module, std::string &document, const std::string &fileName,
                             bool isFile) {
  if (module.empty()) return 0;
  const CVaultModule *loaded = CVaultHlp::Instance().LoadModule(module, isFile);
  if (!loaded) return 0;
  // The database knows the module by the record's load name: a registered
  // name can be given the module already loaded from that same file.
  const std::string loadName = loaded->loadName;
  VltModuleInfo info{};
  info.dwSize = 1300;
  loadName_ = loadName;
  // strnlen keeps the read inside the name field, so a name that fills it without a terminator is
  // still taken correctly.
  if (VltGetModuleInfo(loadName.c_str(), &info)) moduleName_.assign(info.name, strnlen(info.name, sizeof info.name));
  walk_ = CSmidb2Txt::WalkModule(loadName_);

  // The text grows in a local string and is moved into DOCUMENT at the end, so the caller's string
  // is not touched while the export runs.
  std::string out;
  // The declared encoding holds because names and descriptions pass through the escaping
  // functions, or Comment, which turn other characters into references or "?".
  Line(0, "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>", out);
  Line(0, "<!DOCTYPE smi SYSTEM \"smi.dtd\">", out);
  // Entities have no meaning in an XML comment, so the file name goes through Comment, not Attr:
  // "my--mib.xml" shows as "my- -mib.xml".
  Line(0, Comment(fileName.empty() ? moduleName_ + ".xml" : fileName), out);
  Line(0, Comment(std::string("XML generated by Korinex Atlas Version ") + kVersion), out);
  Line(0, Comment(atlas::FormatLocalTime(atlas::ExportNow(), "%A, %B %d, %Y at %H:%M:%S")), out);
  Line(0, "<smi>", out);
  WriteModuleElement(out);
  WriteImports(out);
  WriteTypedefs(out);
  WriteNodes(out);
  out += "</smi>";

  walk_ = {};  // its handles end with the module's use
  // Nothing returns between the successful load and this call, so each load gets its unload. A new
  // early return above would have to clear the walk and unload as well.
  CVaultHlp::Instance().UnloadModule(loadName);
  document = std::move(out);
  return 1;
}

// Looks for the module's MODULE-IDENTITY among the walked nodes and writes one of two forms: a
// self-closed element without one, or a full element with its texts and revisions.
void CSmidb2Xml::WriteModuleElement(std::string &out) {
  hVltNode identity = nullptr;
  for (const CSmidb2Txt::ModuleNode &entry : walk_.nodes) {
    // The module's own nodes: those no other module defines.
    if (!entry.inModule || (entry.own && entry.definer != moduleName_)) continue;
    // Where the entry carries a definition of its own, that one is read in place of the tree's
    // node; WriteNodes makes the same choice.
    hVltNode definition = entry.own ? entry.own : entry.node;
    if (atlas::GetNodeKind(definition) == atlas::kKindModuleIdentity) {
      identity = definition;
      break;
    }
  }
  // Without an identity the language cannot be taken for granted, so the database is asked; any
  // answer but SMIv2 is written as SMIv1. With one it is SMIv2, since that macro exists only
  // there.
  if (!identity) {
    const char *language = atlas::GetModuleSmiVersion(loadName_) == atlas::kSmiV2 ? "SMIv2" : "SMIv1";
    Line(1, "<module name=\"" + Attr(moduleName_) + "\" language=\"" + language + "\" />", out);
    return;
  }
  Line(1, "<module name=\"" + Attr(moduleName_) + "\" language=\"SMIv2\">", out);
  std::string text;
  if (GetNodeAttrString(identity, 5, text))
    Line(2, "<organization>" + atlas::XmlCData(atlas::IndentTextLines(text, 0)) + "</organization>", out);
  OptionalBlock(identity, nullptr, 6, 2, "contact", out);
  OptionalBlock(identity, nullptr, 7, 2, "description", out);
  OptionalBlock(identity, nullptr, 10, 2, "reference", out);
  for (hVltList e = FirstElement(identity, 8); e; e = VltFindNextListElement(e)) {
    std::string date;
    // A revision needs a date attribute to be listed. One that is present but malformed is still
    // listed, with the text FormatRevisionDate gives for it.
    if (!GetNodeAttrString(nullptr, 31, date, e)) continue;
    Line(2, "<revision date=\"" + Attr(atlas::FormatRevisionDate(date)) + "\">", out);
    // The description belongs to the list element, not to a node, hence the null node and E as
    // owner.
    OptionalBlock(nullptr, e, 7, 3, "description", out);
    Line(2, "</revision>", out);
  }
  if (GetNodeAttrString(identity, 2, text)) Line(2, "<identity node=\"" + Attr(text) + "\" />", out);
  Line(1, "</module>", out);
}

void CSmidb2Xml::WriteImports(std::string &out) {
  // The list of the SMI text export's IMPORTS clause, built afresh for this
  // module by an exporter of its own, so no earlier module's marks remain.
  CSmidb2Txt builder;
  builder.ReadModuleInfo(loadName_);
  const auto pairs = builder.ImportList(loadName_, walk_);
  if (pairs.empty()) return;
  Line(1, "<imports>", out);
  for (const auto &[source, symbol] : pairs)
    Line(2, "<import module=\"" + Attr(source) + "\" name=\"" + Attr(symbol) + "\" />", out);
  Line(1, "</imports>", out);
}

void CSmidb2Xml::WriteTypedefs(std::string &out) {
  // The entries are collected apart so that the enclosing "typedefs" element is written only when
  // there is at least one.
  std::string typedefs;
  auto collect = [&](const std::vector<CSmidb2Txt::ModuleEntry> &entries, bool convention) {
    for (const CSmidb2Txt::ModuleEntry &entry : entries) {
      // Entries that another module defines are left out.
      if (entry.definer != moduleName_) continue;
      hVltNode node = entry.node;
      std::string name, base;
      GetNodeAttrString(node, 2, name);
      GetNodeAttrString(node, 11, base);
      std::string head = "<typedef name=\"" + Attr(name) + "\" basetype=\"" + Attr(base) + "\"";
      // Status, description and reference are written for textual conventions only; a plain type
      // assignment has none of them.
      if (convention) head += " status=\"" + Attr(StatusWord(node)) + "\"";
      Line(2, head + ">", typedefs);
      RangeLines(node, nullptr, typedefs);
      NamedNumberLines(node, nullptr, typedefs);
      if (convention) {
        OptionalBlock(node, nullptr, 7, 3, "description", typedefs);
        OptionalBlock(node, nullptr, 10, 3, "reference", typedefs);
      }
      Line(2, "</typedef>", typedefs);
    }
  };
  collect(walk_.types, false);
  collect(walk_.conventions, true);
  if (typedefs.empty()) return;
  Line(1, "<typedefs>", out);
  out += typedefs;
  Line(1, "</typedefs>", out);
}

void CSmidb2Xml::WriteNodes(std::string &out) {
  // One pass over the nodes fills OUT and these three buffers. Notifications, groups and
  // compliances may turn up anywhere in the walk, but their sections must stand after "</nodes>",
  // so their text waits here.
  std::string notifications, groups, compliances;
  bool opened = false;
  for (const CSmidb2Txt::ModuleNode &entry : walk_.nodes) {
    if (!entry.inModule) continue;
    hVltNode node = entry.node;
    if (entry.own) {
      if (entry.definer != moduleName_) continue;
      node = entry.own;
    }
    const int kind = atlas::GetNodeKind(node);
    // The module identity is already covered by WriteModuleElement. Skipping before the section is
    // opened means that a module with nothing else gets no "nodes" element.
    if (kind == atlas::kKindUnknown || kind == atlas::kKindModuleIdentity) continue;
    if (!opened) {
      Line(0, "<!--Node definitions-->", out);
      Line(1, "<nodes>", out);
      opened = true;
    }
    switch (kind) {
      case atlas::kKindObjectIdentity:
      case atlas::kKindObjectIdentifier: {
        std::string name, oid;
        GetNodeAttrString(node, 2, name);
        GetNodeAttrString(node, 3, oid);
        Line(2, "<node name=\"" + Attr(name) + "\" oid=\"" + Attr(oid) + "\" />", out);
        break;
      }
      case atlas::kKindObjectType:
        // Rows and columns are written inside their table, so they are passed over when the walk
        // reaches them: ifTable brings ifEntry and ifIndex with it through WriteTable, WriteRow
        // and WriteColumn. Without this test they would appear a second time as scalars.
        if (IsRow(node) || IsRow(VltFindNodeParent(node))) break;
        if (IsTable(node))
          WriteTable(node, out);
        else
          WriteScalar(node, out);
        break;
      case atlas::kKindNotificationType:
        WriteNotification(node, notifications);
        break;
      case atlas::kKindObjectGroup:
      case atlas::kKindNotificationGroup:
        WriteGroup(node, groups);
        break;
      case atlas::kKindModuleCompliance:
        WriteCompliance(node, compliances);
        break;
      default:
        break;
    }
  }
  if (opened) Line(1, "</nodes>", out);
  for (const auto &[tag, body] : {std::pair<const char *, const std::string &>{"notifications", notifications},
                                  {"groups", groups},
                                  {"compliances", compliances}}) {
    // A section without entries is left out entirely.
    if (body.empty()) continue;
    Line(1, std::string("<") + tag + ">", out);
    out += body;
    Line(1, std::string("</") + tag + ">", out);
  }
}

void CSmidb2Xml::WriteScalar(hVltNode node, std::string &out) {
  // The item numbers mean the same for every kind of node written here: 2 is the name, 3 the OID,
  // 7 the description and 10 the reference.
  std::string name, oid;
  GetNodeAttrString(node, 2, name);
  GetNodeAttrString(node, 3, oid);
  Line(2, "<scalar name=\"" + Attr(name) + "\" oid=\"" + Attr(oid) + "\" status=\"" + Attr(StatusWord(node)) + "\">",
       out);
  // The result is ignored on purpose of form: without a type name the scalar simply has no
  // "syntax" element.
  SyntaxElement(node, nullptr, 3, out);
  LONG access = 0;
  AccessElement(access, VltGetNodeInt(node, 20, &access), 3, out);
  UnitsElement(node, 3, out);
  OptionalBlock(node, nullptr, 7, 3, "description", out);
  OptionalBlock(node, nullptr, 10, 3, "reference", out);
  Line(2, "</scalar>", out);
}

void CSmidb2Xml::WriteTable(hVltNode node, std::string &out) {
  std::string name, oid;
  GetNodeAttrString(node, 2, name);
  GetNodeAttrString(node, 3, oid);
  Line(2, "<table name=\"" + Attr(name) + "\" oid=\"" + Attr(oid) + "\" status=\"" + Attr(StatusWord(node)) + "\">",
       out);
  OptionalBlock(node, nullptr, 7, 3, "description", out);
  OptionalBlock(node, nullptr, 10, 3, "reference", out);
  hVltNode row = VltFindNodeChild(node);
  // A table whose child is missing or is not marked as a row is still written, with its texts
  // alone.
  if (IsRow(row)) WriteRow(row, out);
  Line(2, "</table>", out);
  out += "\r\n";
}

std::string CSmidb2Xml::DefiningModuleOf(const std::string &name) const {
  // The module's own view of the name first: another loaded module may
  // define the same name.
  hVltNode node = VltMapStrToNode((loadName_ + "." + name).c_str());
  // When the module's own view does not know the name, the bare name is looked up instead. If that
  // yields no module name either, the exported module stands in, so a reference to an unresolved
  // object is still written.
  std::string module = atlas::GetNodeModuleName(node ? node : VltMapStrToNode(name.c_str()));
  return module.empty() ? moduleName_ : module;
}

void CSmidb2Xml::WriteRow(hVltNode row, std::string &out) {
  std::string name, oid;
  GetNodeAttrString(row, 2, name);
  GetNodeAttrString(row, 3, oid);
  Line(3,
       "<row name=\"" + Attr(name) + "\" oid=\"" + Attr(oid) + "\" create=\"false\" status=\"" +
           Attr(StatusWord(row)) + "\">",
       out);
  if (hVltList index = FirstElement(row, 21)) {
    // IMPLIED belongs to one index object in the MIB but is an attribute of the enclosing
    // "linkage" here, so the list is read once for the mark before that line is written and again
    // for the objects. INDEX { a, IMPLIED b } gives implied="true".
    bool implied = false;
    for (hVltList e = index; e; e = VltFindNextListElement(e)) {
      LONG mark = 0;
      if (VltGetListElementInt(e, 32, &mark) && mark == 1) implied = true;
    }
    Line(4, std::string("<linkage implied=\"") + (implied ? "true" : "false") + "\">", out);
    for (hVltList e = index; e; e = VltFindNextListElement(e)) {
      std::string object;
      if (GetNodeAttrString(nullptr, 2, object, e))
        Line(5, "<index module=\"" + Attr(DefiningModuleOf(object)) + "\" name=\"" + Attr(object) + "\" />", out);
    }
    Line(4, "</linkage>", out);
  } else if (hVltList augments = FirstElement(row, 22)) {
    // The AUGMENTS list is consulted only when the row has no INDEX list. The clause has no
    // IMPLIED keyword, so the attribute is constant.
    Line(4, "<linkage implied=\"false\">", out);
    for (hVltList e = augments; e; e = VltFindNextListElement(e)) {
      std::string object;
      if (GetNodeAttrString(nullptr, 2, object, e))
        Line(5, "<augments module=\"" + Attr(DefiningModuleOf(object)) + "\" name=\"" + Attr(object) + "\" />",
             out);
    }
    Line(4, "</linkage>", out);
  }
  OptionalBlock(row, nullptr, 7, 4, "description", out);
  OptionalBlock(row, nullptr, 10, 4, "reference", out);
  // Each child of the row is written as a column, in sibling order and without a check of its
  // kind.
  for (hVltNode column = VltFindNodeChild(row); column; column = VltFindNodeNextSibling(column))
    WriteColumn(column, out);
  Line(3, "</row>", out);
}

void CSmidb2Xml::WriteColumn(hVltNode column, std::string &out) {
  std::string name, oid;
  GetNodeAttrString(column, 2, name);
  GetNodeAttrString(column, 3, oid);
  Line(4,
       "<column name=\"" + Attr(name) + "\" oid=\"" + Attr(oid) + "\" status=\"" + Attr(StatusWord(column)) + "\">",
       out);
  SyntaxElement(column, nullptr, 5, out);
  LONG access = 0;
  AccessElement(access, VltGetNodeInt(column, 20, &access), 5, out);
  UnitsElement(column, 5, out);
  OptionalBlock(column, nullptr, 7, 5, "description", out);
  OptionalBlock(column, nullptr, 10, 5, "reference", out);
  Line(4, "</column>", out);
}

namespace {

// The opening line of a notification, group or compliance; false when its
// name, OID or status is missing.
bool Opening(hVltNode node, const char *tag, std::string &out) {
  std::string name, oid, status = StatusWord(node);
  // All three values are checked before anything is written. On false the callers return at once,
  // so an incomplete definition leaves neither an open tag nor a stray closing one.
  if (!GetNodeAttrString(node, 3, oid) || !GetNodeAttrString(node, 2, name) || status.empty()) return false;
  Line(2, std::string("<") + tag + " name=\"" + Attr(name) + "\" oid=\"" + Attr(oid) + "\" status=\"" + status + "\">",
       out);
  return true;
}

}  // namespace

void CSmidb2Xml::WriteNotification(hVltNode node, std::string &out) {
  if (!Opening(node, "notification", out)) return;
  Line(3, "<objects>", out);
  if (hVltList objects = FirstElement(node, 24)) {
    for (hVltList e = objects; e; e = VltFindNextListElement(e)) {
      std::string object;
      if (GetNodeAttrString(nullptr, 2, object, e))
        Line(4, "<object module=\"" + Attr(DefiningModuleOf(object)) + "\" name=\"" + Attr(object) + "\" />", out);
    }
  } else {
    // A notification without an object list gets one "object" line with empty attributes, whereas
    // WriteGroup leaves out "members" altogether in that case.
    Line(4, "<object module=\"\" name=\"\" />", out);
  }
  Line(3, "</objects>", out);
  OptionalBlock(node, nullptr, 7, 3, "description", out);
  OptionalBlock(node, nullptr, 10, 3, "reference", out);
  Line(2, "</notification>", out);
}

void CSmidb2Xml::WriteGroup(hVltNode node, std::string &out) {
  if (!Opening(node, "group", out)) return;
  // An object group's members are its OBJECTS, a notification group's its
  // NOTIFICATIONS.
  const int list = atlas::GetNodeKind(node) == atlas::kKindNotificationGroup ? 55 : 24;
  if (hVltList members = FirstElement(node, list)) {
    Line(3, "<members>", out);
    for (hVltList e = members; e; e = VltFindNextListElement(e)) {
      std::string member;
      if (GetNodeAttrString(nullptr, 2, member, e))
        Line(4, "<member module=\"" + Attr(DefiningModuleOf(member)) + "\" name=\"" + Attr(member) + "\" />", out);
    }
    Line(3, "</members>", out);
  }
  OptionalBlock(node, nullptr, 7, 3, "description", out);
  OptionalBlock(node, nullptr, 10, 3, "reference", out);
  Line(2, "</group>", out);
}

// Goes over the MODULE clauses three times, since the output is ordered by kind and not by clause:
// the mandatory groups of all modules, then all optional groups, then the object refinements. A
// null list skips "requires" and leaves the refinement loop without a round.
void CSmidb2Xml::WriteCompliance(hVltNode node, std::string &out) {
  if (!Opening(node, "compliance", out)) return;
  OptionalBlock(node, nullptr, 7, 3, "description", out);
  hVltList modules = FirstElement(node, 28);
  // A clause of list 38 is a GROUP (39) or an OBJECT (40); one whose kind
  // cannot be read counts as both.
  auto clauseIs = [](hVltList clause, LONG wanted) {
    LONG kind = 0;
    return !VltGetListElementInt(clause, 56, &kind) || kind == wanted;
  };
  // A MODULE clause without a module name is the module itself.
  auto entryModule = [this](hVltList entry) {
    std::string module;
    if (!GetNodeAttrString(nullptr, 50, module, entry) || module.empty()) module = moduleName_;
    return module;
  };
  if (modules) {
    Line(3, "<requires>", out);
    for (hVltList entry = modules; entry; entry = VltFindNextListElement(entry)) {
      const std::string module = entryModule(entry);
      for (hVltList group = FirstElement(nullptr, 37, entry); group; group = VltFindNextListElement(group)) {
        std::string name;
        if (GetNodeAttrString(nullptr, 2, name, group))
          Line(4, "<mandatory module=\"" + Attr(module) + "\" name=\"" + Attr(name) + "\" />", out);
      }
    }
    for (hVltList entry = modules; entry; entry = VltFindNextListElement(entry)) {
      const std::string module = entryModule(entry);
      for (hVltList clause = FirstElement(nullptr, 38, entry); clause; clause = VltFindNextListElement(clause)) {
        std::string name;
        if (!clauseIs(clause, 39) || !GetNodeAttrString(nullptr, 2, name, clause)) continue;
        Line(4, "<option module=\"" + Attr(module) + "\" name=\"" + Attr(name) + "\">", out);
        OptionalBlock(nullptr, clause, 7, 5, "description", out);
        Line(4, "</option>", out);
      }
    }
    Line(3, "</requires>", out);
  }
  // Whether any OBJECT clause exists is known only after all modules have been read, so the lines
  // are gathered first and the "refinements" element is opened only if there are some.
  std::string refinements;
  for (hVltList entry = modules; entry; entry = VltFindNextListElement(entry)) {
    const std::string module = entryModule(entry);
    for (hVltList clause = FirstElement(nullptr, 38, entry); clause; clause = VltFindNextListElement(clause)) {
      std::string name;
      if (!clauseIs(clause, 40) || !GetNodeAttrString(nullptr, 2, name, clause)) continue;
      Line(4, "<refinement module=\"" + Attr(module) + "\" name=\"" + Attr(name) + "\">", refinements);
      // The clause acts as owner here, so the type, ranges and named numbers come from the
      // refinement itself and not from the object it refines. A clause without a SYNTAX type name
      // writes none.
      SyntaxElement(nullptr, clause, 5, refinements);
      LONG access = 0;
      AccessElement(access, VltGetListElementInt(clause, 44, &access), 5, refinements);
      OptionalBlock(nullptr, clause, 7, 5, "description", refinements);
      Line(4, "</refinement>", refinements);
    }
  }
  if (!refinements.empty()) {
    Line(3, "<refinements>", out);
    out += refinements;
    Line(3, "</refinements>", out);
  }
  Line(2, "</compliance>", out);
}

namespace atlas {

namespace {

// Adapts CSmidb2Xml to the interface of the format table: a result of 0 becomes nullopt, and a
// document is handed over by value.
class XmlExporter : public ModuleExporter {
 public:
  std::optional<std::string> ExportModule(const std::string &input, bool isFile,
                                          const std::string &fileName) override {
    std::string document;
    if (!exporter_.ExportModule(input, document, fileName, isFile)) return std::nullopt;
    return document;
  }

 private:
  CSmidb2Xml exporter_;
};

}  // namespace

void InstallXmlExporter() {
  // The table receives a function that makes a new XmlExporter on each call, so two exporters
  // obtained from it share neither module names nor walk.
  InstallExporter(kFormatXml, [] { return std::unique_ptr<ModuleExporter>(new XmlExporter); });
}

}  // namespace atlas
