// The YANG writer: each model record writes its statement as text with LF
// line ends; the module text turns them into CR LF when it is put together.
#include <cctype>
#include <cstddef>
#include <string>
#include <vector>

#include "atlascommon/ExportFiles.h"
#include "atlasyang/Smidb2Yang.h"
#include "platform/ascii_class.h"
#include "platform/text.h"

namespace {

// A single character, so the operand next to it has to be a std::string. Added to a string literal
// it would move the pointer instead of joining text.
constexpr char kQuote = '"';

// A text made safe between double quotes: valid UTF-8 (a YANG module is),
// backslash and double quote escaped, carriage returns dropped (line ends
// are LF in the model).
std::string Escape(const std::string &raw) {
  // The conversion comes first because the loop below works byte by byte. In valid UTF-8 the bytes
  // of a longer character are all above 127 and cannot be mistaken for a backslash or a quote.
  const std::string text = kx::TextForUtf8Page(raw);
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // WithCrLf puts a carriage return before each line feed later on; one kept here would come out
    // doubled.
    if (c == '\r') continue;
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

std::string Quoted(const std::string &text) {
  return kQuote + Escape(text) + kQuote;
}

// Units written bare only when they are one plain word of ASCII: any other
// byte goes through the quoting, which writes the text as UTF-8.
bool IsPlainWord(const std::string &text) {
  // An empty word written bare would leave the statement without its argument.
  if (text.empty()) return false;
  for (unsigned char c : text)
    if (!kx::AsciiIsAlnum(c) && c != '-' && c != '_' && c != '.') return false;
  return true;
}

// A description or reference inside a body.
void AppendQuotedStatement(std::string &out, const char *keyword, std::string &text, int level) {
  // TEXT itself is replaced by its escaped and indented form. A record is therefore meant to be
  // written once: a second Write would escape the backslashes again.
  const bool multi = FormatQuotedText(text, level);
  out += MakeIndent(level) + keyword + " ";
  // A text of several lines starts on a line of its own, one level deeper. FormatQuotedText sets
  // the later lines one blank further in, so they align behind the opening quote.
  if (multi) out += "\n" + MakeIndent(level + 1);
  out += kQuote + text + kQuote + ";\n";
}

// Leading blanks of LINE before its first other character (a line end
// counts as one); -1 for an empty line or one of blanks only.
int LeadingBlanks(const std::string &line) {
  size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  return i < line.size() ? static_cast<int>(i) : -1;
}

bool OnlyBlanksAndLineEnds(const std::string &line) {
  return line.find_first_not_of(" \n") == std::string::npos;
}

}  // namespace

std::string MakeIndent(int level) {
  // The test keeps a negative level from turning into a huge count in the cast. Level 2 gives
  // eight blanks.
  return level > 0 ? std::string(static_cast<size_t>(level) * 4, ' ') : std::string();
}

bool ContainsBlank(const std::string &text) {
  return text.find(' ') != std::string::npos;
}

bool FormatQuotedText(std::string &text, int level) {
  const std::string escaped = Escape(text);
  std::vector<std::string> lines;
  size_t start = 0;
  // Each piece keeps its line feed. The rest after the last one is added even when empty, so there
  // is at least one line.
  for (size_t end; (end = escaped.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(escaped.substr(start, end + 1 - start));
  lines.push_back(escaped.substr(start));

  int common = -1;
  for (const std::string &line : lines) {
    const int blanks = LeadingBlanks(line);
    // Lines without indent do not count, as the first one often starts right at the opening quote.
    // "First", "    second", "      third" have a common indent of 4, and the third line keeps two
    // blanks.
    if (blanks > 0 && (common < 0 || blanks < common)) common = blanks;
  }
  while (lines.size() > 1 && OnlyBlanksAndLineEnds(lines.back())) lines.pop_back();

  const size_t count = lines.size();
  text.clear();
  for (size_t i = 0; i < count; ++i) {
    std::string line = lines[i];
    // A line with fewer leading blanks than the common indent, such as the first one, is left as
    // it is instead of losing letters.
    if (common > 0 && line.size() > static_cast<size_t>(common) &&
        line.compare(0, static_cast<size_t>(common), std::string(static_cast<size_t>(common), ' ')) == 0)
      line.erase(0, static_cast<size_t>(common));
    // The caller has already written the indent and the quote in front of the first line, so it
    // gets none here.
    if (count == 1 || i == 0) {
      text += line;
    } else if (i + 1 < count) {
      text += MakeIndent(level + 1) + " " + line;
    } else {
      // The last line gives up its line feed so that the closing quote follows the text directly.
      if (!line.empty() && line.back() == '\n') line.pop_back();
      text += MakeIndent(level + 1) + " " + line;
    }
  }
  return count > 1;
}

// Ends without a line feed, as do the revision and typedef records, because ModuleText puts one
// before each. YangType and YangNode end with their own line feed.
std::string YangImport::Write(int level) const {
  return MakeIndent(level) + "import " + module + " {\n" + MakeIndent(level + 1) + "prefix " + prefix +
         ";\n" + MakeIndent(level) + "}";
}

std::string YangEnumItem::Write(int level, int kind) const {
  return MakeIndent(level) + (kind == kEnum ? "enum " : "bit ") + name + " {\n" + MakeIndent(level + 1) +
         (kind == kEnum ? "value " : "position ") + value + ";\n" + MakeIndent(level) + "}";
}

std::string YangType::Write(int level) const {
  std::string body;
  for (const YangEnumItem &item : enums) body += item.Write(level + 1, YangEnumItem::kEnum) + "\n";
  for (const YangEnumItem &item : bits) body += item.Write(level + 1, YangEnumItem::kBit) + "\n";
  if (!range.empty()) body += MakeIndent(level + 1) + "range " + Quoted(range) + ";\n";
  if (!length.empty()) body += MakeIndent(level + 1) + "length " + Quoted(length) + ";\n";
  if (!path.empty()) body += MakeIndent(level + 1) + "path " + Quoted(path) + ";\n";
  // A type with nothing to restrict closes with a semicolon; otherwise the collected body goes
  // between braces.
  if (body.empty()) return MakeIndent(level) + "type " + name + ";\n";
  return MakeIndent(level) + "type " + name + " {\n" + body + MakeIndent(level) + "}\n";
}

std::string YangTypedef::Write(int level) {
  std::string out = MakeIndent(level) + "typedef " + name + " {\n";
  out += type.Write(level + 1);
  // YANG takes a definition without a status as current, so that value is not written out.
  if (!status.empty() && status != "current") out += MakeIndent(level + 1) + "status " + status + ";\n";
  if (!description.empty()) AppendQuotedStatement(out, "description", description, level + 1);
  if (!reference.empty()) AppendQuotedStatement(out, "reference", reference, level + 1);
  if (!displayHint.empty())
    out += MakeIndent(level + 1) + "smiv2:display-hint " + Quoted(displayHint) + ";\n";
  return out + MakeIndent(level) + "}";
}

std::string YangRevision::Write(int level) {
  std::string out = MakeIndent(level) + "revision " + date + " {\n";
  if (!description.empty()) AppendQuotedStatement(out, "description", description, level + 1);
  return out + MakeIndent(level) + "}";
}

std::string YangNode::Write(int level) {
  const std::string inner = MakeIndent(level + 1);
  std::string body;
  if (!keys.empty()) {
    std::string joined;
    for (const std::string &key : keys) joined += (joined.empty() ? "" : " ") + key;
    // Several keys are one argument holding blanks and need the quotes: key "kxIndex kxIndex_2
    // kxIndex_3". A single key goes bare.
    body += inner + "key " + (keys.size() > 1 ? Quoted(joined) : joined) + ";\n";
  }
  if (!config.empty()) body += inner + "config " + config + ";\n";
  if (!type.name.empty()) body += type.Write(level + 1);
  if (!base.empty()) body += inner + "base " + base + ";\n";
  if (!units.empty()) body += inner + "units " + (IsPlainWord(units) ? units : Quoted(units)) + ";\n";
  if (!status.empty() && status != "current") body += inner + "status " + status + ";\n";
  if (!description.empty()) AppendQuotedStatement(body, "description", description, level + 1);
  if (!reference.empty()) AppendQuotedStatement(body, "reference", reference, level + 1);
  if (!implied.empty()) {
    std::string joined;
    for (const std::string &name : implied) joined += (joined.empty() ? "" : " ") + name;
    body += inner + "smiv2:implied " + Quoted(joined) + ";\n";
  }
  // The flag tells an empty default from none at all: with it set, an empty value is written as
  // smiv2:defval "".
  if (!defval.empty() || hasDefval) body += inner + "smiv2:defval " + Quoted(defval) + ";\n";
  if (!maxAccess.empty()) body += inner + "smiv2:max-access " + Quoted(maxAccess) + ";\n";
  if (!oid.empty()) body += inner + "smiv2:oid " + Quoted(oid) + ";\n";
  for (YangNode &child : children) body += child.Write(level + 1);
  // A node without any substatement, such as an alias, closes with a semicolon. The name is
  // written as it stands, so an alias or augment brings its own quotes.
  if (body.empty()) return MakeIndent(level) + keyword + " " + name + ";\n";
  return MakeIndent(level) + keyword + " " + name + " {\n" + body + MakeIndent(level) + "}\n";
}

namespace {

// Module-level organization, contact and description.
void AppendModuleText(std::string &out, const char *keyword, std::string &text) {
  if (text.empty()) return;
  const bool multi = FormatQuotedText(text, 1);
  out += std::string("\n    ") + keyword + " ";
  if (multi) out += "\n" + MakeIndent(2);
  out += kQuote + text + kQuote + ";";
}

std::string WithCrLf(const std::string &text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    // The text must not hold carriage returns yet; Escape removes them from the quoted parts.
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

// Descriptions, references and the module texts are reformatted in place while they are written,
// so take what is needed from the model in plain form before this call.
std::string CSmidb2Yang::ModuleText() {
  YangModule &m = module;
  std::string out = "module " + m.name + " {\n";
  out += "    namespace " + Quoted(m.namespaceUri) + ";\n";
  out += "    prefix " + m.prefix + ";";
  for (const YangImport &import : m.imports) out += "\n" + import.Write(1);
  AppendModuleText(out, "organization", m.organization);
  AppendModuleText(out, "contact", m.contact);
  AppendModuleText(out, "description", m.description);
  for (YangRevision &revision : m.revisions) out += "\n" + revision.Write(1);
  // Typedefs of other modules are in the list for FindTypedef and FinalBuiltinType. They are
  // reached through an import and not defined a second time here.
  for (YangTypedef &typedef_ : m.typedefs)
    if (typedef_.module == m.name) out += "\n" + typedef_.Write(1);
  // Up to here each statement began with a line feed; the nodes below end with one instead. This
  // one closes the last statement before them, and the final brace gets none.
  out += "\n";
  for (std::vector<YangNode> *list : {&m.dataNodes, &m.identities, &m.augments, &m.notifications})
    for (YangNode &node : *list) out += node.Write(1);
  out += "}";
  return WithCrLf(out);
}

bool CSmidb2Yang::WriteModule(const std::string &fileName) {
  // Written beside the target and renamed over it: a failed write leaves
  // the old file, and a write or close error is reported.
  return atlas::WriteTextFile(fileName, ModuleText());
}
