// The HTML page of a module: the SMI text export marked up token by token,
// the anchor register, and the Dynamic HTML pages (frameset, navigation and
// MIB tree).
#include "atlashtml/Smidb2Html.h"

#include <string.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

#include "atlascommon/ExportFormats.h"
#include "atlascommon/ExportHelpers.h"
#include "atlassettingkeys/SettingKeys.h"
#include "mibhelpers/VaultHlp.h"
#include "platform/ascii_case.h"
#include "platform/text.h"

using atlas::GetNodeAttrString;
using atlas::HtmlEscape;
using atlas::HtmlText;
using atlas::UrlEncode;

namespace {

constexpr const char *kProduct = "Korinex Atlas 2016 (64-bit)";
constexpr const char *kVersion = "10.0 Build 1010";
constexpr const char *kMakerSite = "https://korinex.example/";
constexpr const char *kProductPage = "https://korinex.example/atlas/";

std::string Lower(std::string text) {
  for (char &c : text) c = static_cast<char>(kx::AsciiToLower(static_cast<unsigned char>(c)));
  return text;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && kx::AsciiCaseCompareN(a.data(), b.data(), a.size()) == 0;
}

std::string Span(const char *cls, const std::string &html) {
  return std::string("<span class=\"") + cls + "\">" + html + "</span>";
}

std::string CommentBlock(const std::string &html) {
  return "<span class=\"SMIComment\">" + html + "\r\n</span>";
}

std::string Link(const std::string &target, const std::string &name) {
  return "<a href=\"" + target + "\">" + atlas::HtmlText(name) + "</a>";
}

// A colour setting as six hexadecimal digits: red, green, blue of a value
// with red in the low byte; -1 gives the built-in value.
std::string ColourText(const atlas::IntSetting &setting, int builtIn) {
  int value = atlas::ExportProfileInt(setting);
  if (value == -1) value = builtIn;
  char text[8];
  std::snprintf(text, sizeof text, "%.2x%.2x%.2x", value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
  return text;
}

// The head of the pages; STYLE holds the style lines.
std::string PageHead(const std::string &style, const std::string &title) {
  std::string head;
  for (const std::string &line :
       {std::string("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"),
        std::string("<html>"), std::string("<head>"),
        std::string("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" >"),
        std::string("<meta name=\"Author\" content=\"Korinex Atlas VAZ2IDIZ Wizard\">"),
        std::string("<meta name=\"Generator\" content=\"") + kProduct + " Version " + kVersion + "\">",
        std::string("<style type=\"text/css\">")})
    atlas::AppendLine(line, head);
  head += style;
  atlas::AppendLine("</style>", head);
  head += "\r\n";
  atlas::AppendLine("<title>" + HtmlEscape(title) + "</title>", head);
  atlas::AppendLine("</head>", head);
  return head;
}

constexpr const char *kTreeStyle =
    "body\t{margin-left: 3px; margin-right: 3px; margin-top: 3px; margin-bottom: 3px; font: 8pt Tahoma, "
    "Verdana, Geneva, Arial, Helvetica, sans-serif; color: #000000; background-color: #FFFFFF;}\r\n"
    "table\t{font: 8pt Tahoma, Verdana, Geneva, Arial, Helvetica, sans-serif; color: #000000; "
    "background-color: #FFFFFF;}\r\n"
    ".trigger\t{cursor: pointer; cursor: hand;}\r\n"
    ".branch \t{display: none; margin-left: 0px;}\r\n"
    ".blank\t\t{cursor: default;}\r\n"
    "a:link    {color:#000000; background-color:transparent; text-decoration: none;}\r\n"
    "a:visited {color:#000000; background-color:transparent; text-decoration: none;}\r\n"
    "a:active  {color:#000000; background-color:transparent; text-decoration: none;}\r\n"
    "a:hover   {color:#000000; background-color:transparent; text-decoration: underline;}\r\n";

// The clause keywords and reserved words the page marks as reserved.
constexpr std::string_view kReservedWords[] = {
    "ACCESS",           "AGENT-CAPABILITIES", "AUGMENTS",           "BEGIN",
    "BITS",             "CONTACT-INFO",       "CREATION-REQUIRES",  "DEFINITIONS",
    "DEFVAL",           "DESCRIPTION",        "DISPLAY-HINT",       "END",
    "ENTERPRISE",       "FROM",               "GROUP",              "IMPLIED",
    "IMPORTS",          "INCLUDES",           "INDEX",              "INTEGER",
    "LAST-UPDATED",     "MANDATORY-GROUPS",   "MAX-ACCESS",         "MIN-ACCESS",
    "MODULE",           "MODULE-COMPLIANCE",  "MODULE-IDENTITY",    "NOTIFICATION-GROUP",
    "NOTIFICATION-TYPE", "NOTIFICATIONS",     "OBJECT",             "OBJECT-GROUP",
    "OBJECT-IDENTITY",  "OBJECT-TYPE",        "OBJECTS",            "ORGANIZATION",
    "PRODUCT-RELEASE",  "REFERENCE",          "REVISION",           "SEQUENCE",
    "SIZE",             "STATUS",             "SUPPORTS",           "SYNTAX",
    "TEXTUAL-CONVENTION", "TRAP-TYPE",        "UNITS",              "VARIABLES",
    "VARIATION",        "WRITE-SYNTAX"};

// The reserved words grouped by length: a word is compared only with those
// of its own length.
struct ReservedWords {
  static constexpr size_t kLongest = 18;
  std::vector<std::string_view> bySize[kLongest + 1];
  ReservedWords() {
    for (std::string_view word : kReservedWords) bySize[word.size()].push_back(word);
  }
};

bool IsReservedWord(std::string_view word) {
  static const ReservedWords words;
  // Every reserved word starts with a capital letter.
  if (word.empty() || word.size() > ReservedWords::kLongest || word[0] < 'A' || word[0] > 'Z') return false;
  for (std::string_view known : words.bySize[word.size()])
    if (known[0] == word[0] && memcmp(known.data(), word.data(), word.size()) == 0) return true;
  return false;
}

// The keywords after which a definition's name stands at the start of its
// header line.
bool IsDefinitionHeader(std::string_view rest) {
  static constexpr std::string_view kHeads[] = {
      " MODULE-IDENTITY",   " OBJECT-IDENTITY",   " OBJECT-TYPE",        " NOTIFICATION-TYPE",
      " OBJECT-GROUP",      " NOTIFICATION-GROUP", " MODULE-COMPLIANCE", " AGENT-CAPABILITIES",
      " OBJECT IDENTIFIER", " TRAP-TYPE",          " ::= TEXTUAL-CONVENTION"};
  if (rest.empty() || rest[0] != ' ') return false;
  for (std::string_view head : kHeads)
    if (rest.substr(0, head.size()) == head) return true;
  // A type definition; the SEQUENCE type that follows a table entry is not
  // anchored.
  return rest.substr(0, 5) == " ::= " && rest != " ::= SEQUENCE";
}

bool IsIdentStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0;
}
bool IsIdentChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
}
bool IsDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The three classes above for every byte, read once for a page (the
// classification functions follow the locale, which an export does not
// change).
// "plain" marks the bytes the marker copies as they are: neither a quote,
// a minus sign, a brace, a colon, an HTML special nor the start of a word or
// number.
struct CharClasses {
  bool identStart[256], identChar[256], digit[256], plain[256];
  CharClasses() {
    for (int c = 0; c < 256; ++c) {
      const char byte = static_cast<char>(c);
      identStart[c] = IsIdentStart(byte);
      identChar[c] = IsIdentChar(byte);
      digit[c] = IsDigit(byte);
      plain[c] = !identStart[c] && !digit[c] && byte != '"' && byte != '-' && byte != '{' && byte != '}' &&
                 byte != ':' && byte != '&' && byte != '<' && byte != '>';
    }
  }
};

// Appends a literal without measuring it.
template <size_t N>
void Put(std::string &out, const char (&text)[N]) {
  out.append(text, N - 1);
}

// The bytes that HTML content escapes, and those a UTF-8 page does not take
// as they stand (8-bit text, control characters).
struct HtmlSpecials {
  bool special[256] = {};
  bool unclean[256] = {};
  constexpr HtmlSpecials() {
    special['&'] = special['<'] = special['>'] = true;
    for (int c = 0; c < 256; ++c)
      unclean[c] = c >= 0x80 || c == 0x7F || (c < 0x20 && c != '\t' && c != '\n' && c != '\r');
  }
};
constexpr HtmlSpecials kHtmlSpecials;

void AppendCleanHtmlText(std::string_view text, std::string &out) {
  const char *run = text.data(), *end = run + text.size();
  for (const char *at = run; at != end; ++at) {
    if (!kHtmlSpecials.special[static_cast<unsigned char>(*at)]) continue;
    out.append(run, static_cast<size_t>(at - run));
    if (*at == '&')
      Put(out, "&amp;");
    else if (*at == '<')
      Put(out, "&lt;");
    else
      Put(out, "&gt;");
    run = at + 1;
  }
  out.append(run, static_cast<size_t>(end - run));
}

// HTML content appended: "&", "<" and ">" escaped, runs of other bytes
// copied at once; a text with bytes beyond ASCII or control characters is
// made valid UTF-8 first.
void AppendHtmlText(std::string_view text, std::string &out) {
  for (char c : text) {
    if (kHtmlSpecials.unclean[static_cast<unsigned char>(c)]) {
      AppendCleanHtmlText(kx::TextForUtf8Page(text), out);
      return;
    }
  }
  AppendCleanHtmlText(text, out);
}

// A span of class CLS (a literal) around HTML.
template <size_t N>
void AppendSpan(const char (&cls)[N], std::string_view html, std::string &out) {
  Put(out, "<span class=\"");
  Put(out, cls);
  Put(out, "\">");
  out += html;
  Put(out, "</span>");
}

// The bytes a URL keeps as they are: ASCII letters and digits and "-_.~";
// every other byte is encoded, whatever the locale.
struct UrlPlain {
  bool plain[256] = {};
  constexpr UrlPlain() {
    for (int c = 0; c < 128; ++c)
      plain[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '_' || c == '.' || c == '~';
  }
};
constexpr UrlPlain kUrlPlain;

// TEXT URL-encoded onto OUT.
void AppendUrlEncoded(std::string_view text, std::string &out) {
  const UrlPlain &url = kUrlPlain;
  static const char kHex[] = "0123456789ABCDEF";
  const char *run = text.data(), *end = run + text.size();
  for (const char *at = run; at != end; ++at) {
    const unsigned char c = static_cast<unsigned char>(*at);
    if (url.plain[c]) continue;
    out.append(run, static_cast<size_t>(at - run));
    const char escape[3] = {'%', kHex[c >> 4], kHex[c & 15]};
    out.append(escape, 3);
    run = at + 1;
  }
  out.append(run, static_cast<size_t>(end - run));
}

// The registered anchors by name, for the look-ups of one page (the
// register does not change while a page is marked up).
// FNV-1a over the name's bytes: names are short, and the page asks for
// nearly every word it marks up.
struct NameHash {
  size_t operator()(std::string_view name) const {
    uint64_t hash = 14695981039346656037ull;
    for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return static_cast<size_t>(hash);
  }
};
// The registered anchors by name, with the lengths (up to 63 and more) of
// the names of each first byte: most words of a page are no registered
// name, and most of those are told by their first byte and length alone.
class AnchorIndex {
 public:
  void Add(std::string_view name, const std::string *anchor) {
    if (name.empty()) return;
    anchors_.emplace(name, anchor);
    lengths_[static_cast<unsigned char>(name[0])] |= uint64_t{1} << std::min<size_t>(name.size(), 63);
  }
  void Reserve(size_t count) { anchors_.reserve(count); }
  const std::string *Find(std::string_view name) const {
    if (name.empty() ||
        !((lengths_[static_cast<unsigned char>(name[0])] >> std::min<size_t>(name.size(), 63)) & 1))
      return nullptr;
    auto found = anchors_.find(name);
    return found == anchors_.end() ? nullptr : found->second;
  }

 private:
  std::unordered_map<std::string_view, const std::string *, NameHash> anchors_;
  uint64_t lengths_[256] = {};
};

// Marks up the module text line by line. Names follow their line's clause:
// lists and member names link when the register knows them, the parent of
// an assignment and an ENTERPRISE always link, SYNTAX, DEFVAL, SUPPORTS,
// MODULE and CREATION-REQUIRES never do.
class Marker {
 public:
  // The mark-up is appended to OUT.
  Marker(const AnchorIndex &anchors, std::string &out) : anchors_(anchors), out_(out) {}

  void Run(std::string_view text) {
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find("\r\n", at);
      const bool last = end == std::string::npos;
      if (last) end = text.size();
      Line(text.substr(at, end - at), last);
      at = last ? end : end + 2;
    }
  }

 private:
  // What the word before the current one was, as far as the mark-up asks.
  enum class Previous { kOther, kStatus, kAccess, kEnterprise };
  // The kind of clause the line's first keyword opens.
  enum class Clause { kNone, kDefval, kPlain, kOther };

  void SetPrevious(std::string_view word) {
    // The words asked for are six to ten capitals long.
    if (word.size() < 6 || word.size() > 10 || word[0] < 'A' || word[0] > 'Z') {
      previous_ = Previous::kOther;
      return;
    }
    previous_ = word == "STATUS"                                                     ? Previous::kStatus
                : word == "ACCESS" || word == "MAX-ACCESS" || word == "MIN-ACCESS" ? Previous::kAccess
                : word == "ENTERPRISE"                                               ? Previous::kEnterprise
                                                                                     : Previous::kOther;
  }

  static Clause ClauseOf(std::string_view word) {
    static constexpr std::string_view kPlain[] = {"SYNTAX", "WRITE-SYNTAX", "SUPPORTS",   "MODULE",    "UNITS",
                                                  "STATUS", "ACCESS",       "MAX-ACCESS", "MIN-ACCESS"};
    if (word == "DEFVAL") return Clause::kDefval;
    for (std::string_view plain : kPlain)
      if (word == plain) return Clause::kPlain;
    return Clause::kOther;
  }

  void Line(std::string_view line, bool last) {
    if (inString_) {
      StringPart(line, 0, last);
      return;
    }
    const size_t first = line.find_first_not_of('\t');
    if (first != std::string_view::npos && first + 1 < line.size() && line[first] == '-' &&
        line[first + 1] == '-') {
      Put(out_, "<span class=\"SMIComment\">");
      AppendHtmlText(line, out_);
      Put(out_, "\r\n</span>");
      return;
    }
    clause_ = Clause::kNone;
    Tokens(line, 0, last);
  }

  // The rest of a quoted text from FROM on: up to its closing quote, or the
  // whole line with "\n" after it.
  void StringPart(std::string_view line, size_t from, bool last) {
    size_t close = line.find('"', from);
    if (close == std::string_view::npos) {
      AppendHtmlText(line.substr(from), out_);
      if (!last) out_ += '\n';
      return;
    }
    AppendHtmlText(std::string_view(line.data() + from, close + 1 - from), out_);
    Put(out_, "</span>");
    inString_ = false;
    Tokens(line, close + 1, last);
  }

  static bool DashesAt(std::string_view line, size_t at) {
    return at + 1 < line.size() && line[at] == '-' && line[at + 1] == '-';
  }

  void Tokens(std::string_view line, size_t at, bool last) {
    const size_t first = line.find_first_not_of('\t');
    const char *const text = line.data();
    const size_t size = line.size();
    while (at < size) {
      const char c = text[at];
      if (classes_.plain[static_cast<unsigned char>(c)]) {
        // Blanks and punctuation the mark-up leaves alone: the run at once.
        size_t end = at + 1;
        while (end < size && classes_.plain[static_cast<unsigned char>(text[end])]) ++end;
        if (end - at == 1)
          out_ += c;  // mostly a blank between words
        else
          out_.append(text + at, end - at);
        at = end;
        continue;
      }
      if (c == '"') {
        // The opening quote is part of the span; the text runs from after it.
        Put(out_, "<span class=\"SMIstring\">\"");
        inString_ = true;
        StringPart(line, at + 1, last);
        return;
      }
      if (DashesAt(line, at)) {
        Put(out_, "<span class=\"SMIcomment\">");
        AppendHtmlText(std::string_view(text + at, size - at), out_);
        Put(out_, "</span>");
        break;
      }
      if (IdentStart(c)) {
        size_t end = at;
        while (end < size && IdentChar(text[end]) && !(text[end] == '-' && DashesAt(line, end))) ++end;
        Word(line, at, end, at == first);
        at = wordEnd_;
        continue;
      }
      if ((Digit(c) || (c == '-' && at + 1 < size && Digit(text[at + 1]))) &&
          (at == 0 || !IdentChar(text[at - 1]))) {
        size_t end = Number(line, at);
        const char after = end + 2 < size ? text[end + 2] : '\0';
        if (end + 1 < size && text[end] == '.' && text[end + 1] == '.' && (Digit(after) || after == '-'))
          end = Number(line, end + 2);
        const std::string_view number(text + at, end - at);
        if (clause_ == Clause::kDefval && !defvalNumber_)
          out_ += number;  // digits and minus signs: nothing to escape
        else
          AppendSpan("SMInumber", number, out_);
        at = end;
        continue;
      }
      if (c == '{') {
        if (assigned_) parentNext_ = true;
        ++braces_;
      } else if (c == '}') {
        parentNext_ = false;
        if (--braces_ <= 0) {
          braces_ = 0;
          noLinkList_ = false;
        }
      } else if (c == ':' && at + 2 < size && text[at + 1] == ':' && text[at + 2] == '=') {
        assigned_ = true;
        Put(out_, "::=");
        at += 3;
        continue;
      }
      if (c == '&')
        Put(out_, "&amp;");
      else if (c == '<')
        Put(out_, "&lt;");
      else if (c == '>')
        Put(out_, "&gt;");
      else
        out_ += c;
      ++at;
    }
    if (!last) Put(out_, "\r\n");
    assigned_ = parentNext_ = false;
  }

  bool IdentStart(char c) const { return classes_.identStart[static_cast<unsigned char>(c)]; }
  bool IdentChar(char c) const { return classes_.identChar[static_cast<unsigned char>(c)]; }
  bool Digit(char c) const { return classes_.digit[static_cast<unsigned char>(c)]; }

  size_t Number(std::string_view line, size_t at) const {
    size_t end = at + (line[at] == '-' ? 1 : 0);
    while (end < line.size() && Digit(line[end])) ++end;
    return end;
  }

  // A link to the anchor of the page (the registered anchor, or "imports")
  // around NAME, a word: letters, digits and "-_", nothing to escape.
  void AppendAnchorLink(const std::string *anchor, std::string_view name) {
    Put(out_, "<a href=\"#");
    if (anchor)
      AppendUrlEncoded(*anchor, out_);
    else
      Put(out_, "imports");
    Put(out_, "\">");
    out_ += name;
    Put(out_, "</a>");
  }

  // WORD (from AT to END of LINE) marked up; its letters, digits, "-" and
  // "_" need no escaping.
  void Word(std::string_view line, size_t at, size_t end, bool leading) {
    const std::string_view word(line.data() + at, end - at);
    wordEnd_ = end;
    // Two-word reserved types are one span.
    const char head = word[0];
    const std::string_view second = head != 'O' && head != 'S' ? ""
                                    : word == "OBJECT"          ? " IDENTIFIER"
                                    : word == "OCTET"           ? " STRING"
                                    : word == "SEQUENCE"        ? " OF"
                                                                : "";
    if (!second.empty() && line.size() - end >= second.size() &&
        memcmp(line.data() + end, second.data(), second.size()) == 0 &&
        (end + second.size() == line.size() || !IdentChar(line[end + second.size()]))) {
      AppendSpan("SMIreserved", std::string_view(line.data() + at, word.size() + second.size()), out_);
      wordEnd_ = end + second.size();
      previous_ = Previous::kOther;
      return;
    }
    const std::string_view rest(line.data() + end, line.size() - end);
    const bool head1 = leading && at == 1;  // a definition's name stands at the head of its line
    if (IsReservedWord(word) && !(head1 && IsDefinitionHeader(rest))) {
      if (clause_ == Clause::kNone) {
        clause_ = ClauseOf(word);
        if (word == "CREATION-REQUIRES") noLinkList_ = true;
        if (word == "DEFVAL") {
          // Only a number value is marked; the other kinds stay plain.
          size_t open = line.find("{ ", end), close = line.rfind(" }");
          std::string_view value = open == std::string_view::npos || close == std::string_view::npos ||
                                           close < open + 2
                                       ? std::string_view()
                                       : line.substr(open + 2, close - open - 2);
          defvalNumber_ = !value.empty() && value.find_first_not_of("-0123456789") == std::string_view::npos;
        }
      }
      AppendSpan("SMIreserved", word, out_);
      SetPrevious(word);
      return;
    }
    const Previous previous = previous_;
    SetPrevious(word);
    if (previous == Previous::kStatus && (word == "obsolete" || word == "deprecated")) {
      Put(out_, "<font color=\"#FF0000\">");
      out_ += word;
      Put(out_, "</font>");
      return;
    }
    if (previous == Previous::kAccess && word == "write-only") {
      Put(out_, "<font color=\"#FF0000\">write-only</font>");
      return;
    }
    // A definition's own name at the head of its clause carries its anchor;
    // the SEQUENCE type written after a table entry stays plain.
    if (head1 && rest == " ::= SEQUENCE") {
      out_ += word;
      return;
    }
    if (head1 && IsDefinitionHeader(rest)) {
      const std::string *found = FindAnchor(word);
      std::string anchor = found ? *found : std::string("imports");
      if (anchor == "imports" && word != "imports") anchor = Lower(std::string(word));
      Put(out_, "<a name=\"");
      AppendUrlEncoded(anchor, out_);
      Put(out_, "\">");
      out_ += word;
      Put(out_, "</a>");
      return;
    }
    // A named number: its name is plain.
    if (end < line.size() && line[end] == '(') {
      out_ += word;
      return;
    }
    if (parentNext_ || previous == Previous::kEnterprise) {
      parentNext_ = false;
      const std::string *anchor = FindAnchor(word);
      // A root that the SMI predefines is neither on the page nor imported.
      if (!anchor && (word == "ccitt" || word == "iso" || word == "joint-iso-ccitt"))
        out_ += word;
      else
        AppendAnchorLink(anchor, word);
      return;
    }
    if (noLinkList_ || clause_ == Clause::kPlain || clause_ == Clause::kDefval) {
      out_ += word;
      return;
    }
    const std::string *anchor = FindAnchor(word);
    if (anchor ? EqualNoCase(*anchor, word) : EqualNoCase("imports", word))
      AppendAnchorLink(anchor, word);
    else
      out_ += word;
  }

  const std::string *FindAnchor(std::string_view name) const { return anchors_.Find(name); }

  const AnchorIndex &anchors_;
  std::string &out_;
  const CharClasses classes_;
  Clause clause_ = Clause::kNone;  // the first keyword of the line
  Previous previous_ = Previous::kOther;  // the word before
  size_t wordEnd_ = 0;
  bool inString_ = false;
  bool assigned_ = false, parentNext_ = false;
  bool noLinkList_ = false;
  bool defvalNumber_ = false;
  int braces_ = 0;
};

// The IMPORTS block of the text (from "\tIMPORTS\r\n" to its ";\r\n"),
// marked up: macros reserved, the symbols and modules of the run linked.
std::string MarkUpImports(const std::string &block, const CSmidb2Html &owner) {
  std::string out = "\t<span class=\"SMIreserved\"><a name=\"imports\">IMPORTS</a>\r\n</span>";
  size_t at = block.find("\r\n") + 2;
  std::vector<std::string> symbolLines;
  while (at < block.size()) {
    size_t end = block.find("\r\n", at);
    if (end == std::string::npos) end = block.size();
    const std::string line = block.substr(at, end - at);
    at = end + 2;
    if (line.compare(0, 8, "\t\t\tFROM ") != 0) {
      symbolLines.push_back(line);
      continue;
    }
    std::string module = line.substr(8), tail = "\r\n";
    if (!module.empty() && module.back() == ';') {
      module.pop_back();
      tail = ";\r\n";
    }
    const bool linked = owner.IsModuleInList(module);
    for (const std::string &symbols : symbolLines) {
      size_t pos = 0;
      while (pos < symbols.size()) {
        if (!IsIdentStart(symbols[pos])) {
          out += HtmlText(std::string(1, symbols[pos++]));
          continue;
        }
        size_t stop = pos;
        while (stop < symbols.size() && IsIdentChar(symbols[stop])) ++stop;
        const std::string symbol = symbols.substr(pos, stop - pos);
        // Macros and base types are the SMI's own: no page defines them.
        if (atlas::IsSmiMacroName(symbol) || symbol == "TRAP-TYPE")
          out += Span("SMIreserved", symbol);
        else if (linked && !atlas::IsSmiBaseTypeName(symbol))
          out += Link(UrlEncode(module) + ".html#" + UrlEncode(Lower(symbol)), symbol);
        else
          out += HtmlText(symbol);
        pos = stop;
      }
      out += "\r\n";
    }
    symbolLines.clear();
    out += "\t\t<span class=\"SMIreserved\">\tFROM </span>" +
           (linked ? Link(UrlEncode(module) + ".html", module) : HtmlText(module)) + tail;
  }
  return out;
}

bool NodeFlag(hVltNode node, int item) {
  LONG value = 0;
  return node && VltGetNodeInt(node, item, &value) && value == 1;
}

const char *TreeIcon(hVltNode node) {
  static constexpr std::pair<int, const char *> kIcons[] = {
      {atlas::kKindModuleIdentity, "modident.gif"},       {atlas::kKindObjectIdentity, "objident.gif"},
      {atlas::kKindNotificationType, "notification.gif"}, {atlas::kKindObjectGroup, "objgroup.gif"},
      {atlas::kKindModuleCompliance, "modcomp.gif"},      {atlas::kKindAgentCapabilities, "agentcap.gif"},
      {atlas::kKindObjectIdentifier, "object.gif"},       {atlas::kKindTrapType, "trap.gif"},
      {atlas::kKindNotificationGroup, "notifgroup.gif"},  {atlas::kKindTextualConvention, "textconv.gif"},
      {atlas::kKindTypeAssignment, "typeassign.gif"},
  };
  const int kind = atlas::GetNodeKind(node);
  if (kind == atlas::kKindObjectType) {
    // A column, a table's entry, a table or a scalar.
    if (NodeFlag(VltFindNodeParent(node), 60)) return "columnar.gif";
    if (NodeFlag(node, 60)) return "entry.gif";
    if (NodeFlag(node, 61)) return "table.gif";
  }
  for (const auto &[known, icon] : kIcons)
    if (known == kind) return icon;
  return "scalar.gif";
}

int Ancestors(hVltNode node) {
  int count = 0;
  for (hVltNode parent = VltFindNodeParent(node); parent; parent = VltFindNodeParent(parent)) ++count;
  return count;
}

}  // namespace

namespace atlas {

namespace {

std::string Escaped(const std::string &raw, bool quotes) {
  const std::string text = kx::TextForUtf8Page(raw);
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char *entity = c == '&'             ? "&amp;"
                         : c == '<'           ? "&lt;"
                         : c == '>'           ? "&gt;"
                         : c == '"' && quotes ? "&quot;"
                                              : nullptr;
    if (!entity) continue;
    out.append(text, at, i - at);
    out += entity;
    at = i + 1;
  }
  out.append(text, at, std::string::npos);
  return out;
}

}  // namespace

std::string HtmlText(const std::string &text) {
  return Escaped(text, false);
}

std::string HtmlEscape(const std::string &text) {
  return Escaped(text, true);
}

std::string UrlEncode(const std::string &text) {
  std::string out;
  AppendUrlEncoded(text, out);
  return out;
}

// Strings of the tree script: within single quotes, a backslash, a quote,
// line ends and "</" cannot end the text or the script.
std::string ScriptString(const std::string &text) {
  std::string out;
  AppendScriptString(text, out);
  return out;
}

namespace {
// The bytes a script string may have to escape.
struct ScriptSpecials {
  bool special[256] = {};
  constexpr ScriptSpecials() { special['\\'] = special['\''] = special['\r'] = special['\n'] = special['<'] = true; }
};
constexpr ScriptSpecials kScriptSpecials;
}  // namespace

void AppendScriptString(const std::string &text, std::string &out) {
  size_t run = 0;  // the start of the bytes not yet appended
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!kScriptSpecials.special[static_cast<unsigned char>(c)]) continue;
    if (c == '<' && !(i + 1 < text.size() && text[i + 1] == '/')) continue;
    out.append(text, run, i - run);
    run = i + 1;
    if (c == '\\' || c == '\'') {
      out += '\\';
      out += c;
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += "<\\";
    }
  }
  out.append(text, run, std::string::npos);
}

}  // namespace atlas

bool StatusToHtml(LONG status, std::string &text, bool coloured) {
  std::string word;
  if (status < 1 || status > 5 || !atlas::GetStatusText(status, word)) return false;
  text = coloured && (status == 3 || status == 4) ? "<font color=\"#FF0000\">" + word + "</font>" : word;
  return true;
}

CSmidb2Html::CSmidb2Html() = default;
CSmidb2Html::~CSmidb2Html() = default;

void CSmidb2Html::SetModules(const std::vector<std::string> &modules) {
  modules_ = modules;
}

bool CSmidb2Html::IsModuleInList(const std::string &name) const {
  return std::any_of(modules_.begin(), modules_.end(),
                     [&](const std::string &module) { return EqualNoCase(module, name); });
}

void CSmidb2Html::ReadColours() {
  reserved_ = ColourText(atlas::settings::kHtmlColorReserved, 13369344);
  comment_ = ColourText(atlas::settings::kHtmlColorComment, 26112);
  string_ = ColourText(atlas::settings::kHtmlColorString, 153);
  number_ = ColourText(atlas::settings::kHtmlColorNumber, 13408512);
}

void CSmidb2Html::RegisterAnchors() {
  const std::string &load = loadName_;
  if (walkOf_ != load) {
    walk_ = CSmidb2Txt::WalkModule(load);
    walkOf_ = load;
  }
  for (const CSmidb2Txt::ModuleNode &entry : walk_.nodes) {
    std::string name;
    // The SMI's own roots are not written on the page: names stay unlinked.
    if (entry.inModule && entry.own && entry.definer == moduleName_ && !atlas::IsPredefinedRootNode(entry.own) &&
        GetNodeAttrString(entry.own, 2, name))
      GetAnchorName(name, true);
  }
  for (const auto *entries : {&walk_.traps, &walk_.conventions, &walk_.types}) {
    for (const CSmidb2Txt::ModuleEntry &entry : *entries) {
      std::string name;
      if (entry.definer == moduleName_ && GetNodeAttrString(entry.node, 2, name)) GetAnchorName(name, true);
    }
  }
}

void CSmidb2Html::MarkUpBody(std::string_view text, std::string &out) {
  // The DEFINITIONS line, IMPORTS, then the definitions; each part has a
  // marker of its own.
  AnchorIndex anchors;
  anchors.Reserve(anchors_.size());
  for (const auto &[name, anchor] : anchors_) anchors.Add(name, &anchor);
  const std::string definitions = moduleName_ + " DEFINITIONS ::= BEGIN\r\n\r\n";
  const size_t head = text.find(definitions);
  if (head == std::string_view::npos) {
    Marker(anchors, out).Run(text);
    return;
  }
  Marker(anchors, out).Run(text.substr(0, head));
  out += HtmlEscape(moduleName_) + Span("SMIreserved", " DEFINITIONS") +
         " ::= " + Span("SMIreserved", "BEGIN") + "\r\n\r\n";
  size_t at = head + definitions.size();
  if (text.compare(at, 10, "\tIMPORTS\r\n") == 0) {
    size_t end = text.find(";\r\n", at);
    if (end != std::string_view::npos) {
      out += MarkUpImports(std::string(text.substr(at, end + 3 - at)), *this);
      at = end + 3;
    }
  }
  Marker(anchors, out).Run(text.substr(at));
}

int CSmidb2Html::ExportModule(const std::string &module, std::string &page, const std::string &pageName,
                              bool isFile, bool withTree) {
  if (module.empty()) return 0;
  // Held for the whole page: the text export releases its own use.
  const CVaultModule *loaded = CVaultHlp::Instance().LoadModule(module, isFile);
  if (!loaded) return 0;
  const std::string loadName = loaded->loadName;
  std::string text;
  if (!text_.ExportModule(module, text, "", isFile, &walk_)) {
    CVaultHlp::Instance().UnloadModule(loadName);
    return 0;
  }
  walkOf_ = text_.LoadName();
  loadName_ = text_.LoadName();
  moduleName_ = text_.ModuleName();
  pageBase_ = pageName.empty() ? moduleName_ : pageName.substr(0, pageName.rfind(".html"));
  ReadColours();
  RegisterAnchors();
  if (withTree) WriteTreePage(loadName_, tree_, pageName, 0);

  const std::string style = ".SMIcomment { COLOR: #" + comment_ + " }\r\n.SMInumber { COLOR: #" + number_ +
                            " }\r\n.SMIreserved { COLOR: #" + reserved_ +
                            "; FONT-WEIGHT: bold; }\r\n.SMIstring { COLOR: #" + string_ + " }\r\n";
  std::string out = PageHead(style, moduleName_ + " MIB Module Definition File");
  out += "<body><pre>";
  out += CommentBlock("--");
  out += CommentBlock("-- " + HtmlEscape(pageName.empty() ? moduleName_ + ".html" : pageName));
  out += CommentBlock(std::string("-- HTML generated by <a href=\"") + kMakerSite +
                      "\" target=\"_blank\">Korinex</a> <a href=\"" + kProductPage +
                      "\" target=\"_blank\">Atlas</a> Version " + kVersion);
  out += CommentBlock(HtmlEscape(atlas::FormatLocalTime(atlas::ExportNow(), "-- %A, %B %d, %Y at %H:%M:%S")));
  if (modules_.size() > 1) {
    std::string index = "\r\n-- HTML group index:\n-- ";
    for (size_t i = 0; i < modules_.size(); ++i) {
      index += Link(UrlEncode(modules_[i]) + ".html", modules_[i]);
      if (i + 1 < modules_.size()) index += i % 4 == 0 && i > 0 ? ", \r\n-- " : ", ";
    }
    out += CommentBlock(index + ".");
  }
  out += CommentBlock("--");
  // The text's own header (five lines and a blank one) gives way to the
  // page's.
  size_t body = 0;
  for (int line = 0; line < 6 && body != std::string::npos; ++line) {
    body = text.find("\r\n", body);
    if (body != std::string::npos) body += 2;
  }
  out += "\r\n";
  // Mark-up about triples a text: one allocation for the page.
  out.reserve(out.size() + text.size() * 3);
  MarkUpBody(std::string_view(text).substr(body == std::string::npos ? 0 : body), out);
  out += "</pre></body>\r\n</html>\r\n";
  walk_ = {};  // its handles end with the module's use
  walkOf_.clear();
  CVaultHlp::Instance().UnloadModule(loadName);
  page = std::move(out);
  return 1;
}

void CSmidb2Html::WriteFrameset(std::string &page) const {
  page.clear();
  if (modules_.empty()) return;
  const std::string m = UrlEncode(pageBase_);
  for (const std::string &line :
       {std::string("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"),
        std::string("<html>"),
        "<title>Korinex Atlas - " + HtmlEscape(moduleName_) + " SMI Definition</title>",
        std::string("<frameset cols=\"25%, *\">"), std::string("\t<frameset rows=\"25%,*\">"),
        std::string("\t\t<frame src=\"modules.html\">"),
        "\t\t<frame src=\"" + m + "_tree.html\" name=\"arbor\">", std::string("\t</frameset>"),
        "\t<frame src=\"" + m + ".html\" name=\"mibdefs\">", std::string("<noframes>"),
        std::string("<body>Your browser does not support frames!</body>"), std::string("</noframes>"),
        std::string("</frameset>"), std::string("</html>")})
    atlas::AppendLine(line, page);
}

void CSmidb2Html::WriteNavigationPage(std::string &page) const {
  page = PageHead(kTreeStyle, "Module navigation");
  atlas::AppendLine("<body>", page);
  page += "<script language=\"JavaScript\" src=\"arbor.js\"></script><script language=\"JavaScript\">";
  page += "function changeURL(link)\r\n{\r\n\tparent.arbor.location.href=link;\r\n}\r\n</script>\r\n";
  page += "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\">";
  for (const std::string &module : modules_) {
    // The name goes into a script string inside an attribute: encoded for
    // the URL, which leaves neither quote nor markup.
    const std::string m = UrlEncode(module);
    const std::string anchor = "<a href=\"" + m + ".html\" onClick=\"javascript:changeURL('" + m +
                               "_tree.html')\" target=\"mibdefs\">";
    page += "<tr>\r\n\t<td nowrap>\r\n";
    page += "\t\t" + anchor + "<img src=\"img/module.gif\" border=\"0\" align=\"absbottom\"></a>\r\n";
    page += "\t\t" + anchor + HtmlEscape(module) + "</a>\r\n";
    page += "\t</td>\r\n</tr>\r\n";
  }
  page += "</table>\r\n</body>\r\n</html>\r\n";
}

std::map<std::string, std::string> CSmidb2Html::DefinitionAnchors(const std::string &loadName) {
  loadName_ = loadName;
  text_.ReadModuleInfo(loadName);
  moduleName_ = text_.ModuleName();
  walkOf_.clear();
  ClearAnchors();
  RegisterAnchors();
  return anchors_;
}

int CSmidb2Html::WriteTreePage(const std::string &loadName, std::string &page, const std::string &linkPage,
                               int mode, bool linked) {
  page.clear();
  if (mode == 1) {
    loadName_ = loadName;
    text_.ReadModuleInfo(loadName);
    moduleName_ = text_.ModuleName();
    walkOf_.clear();  // a walk of its own: the module may have been loaded again since
    RegisterAnchors();
  }
  if (walkOf_ != loadName) {
    walk_ = CSmidb2Txt::WalkModule(loadName);
    walkOf_ = loadName;
  }
  const std::vector<CSmidb2Txt::ModuleNode> &nodes = walk_.nodes;
  std::string out;
  if (mode == 0) {
    out = PageHead(kTreeStyle, moduleName_ + " MIB Tree");
    atlas::AppendLine("<body>", out);
    out +=
        "<img name=\"expand\" title=\"Expand whole tree\" src=\"img/expand_up.gif\" border=\"0\" "
        "onClick=\"expandAll()\" onmouseup=\"pressButton ('expand','img/expand_up.gif')\" "
        "onmousedown=\"pressButton('expand','img/expand_down.gif')\">\r\n"
        "<img name=\"collapse\" title=\"Collapse whole tree\" src=\"img/collapse_up.gif\" border=\"0\" "
        "onClick=\"collapseAll()\" onmouseup=\"pressButton ('collapse','img/collapse_up.gif')\" "
        "onmousedown=\"pressButton('collapse','img/collapse_down.gif')\"><br><br>\r\n";
  }
  out +=
      "<script language=\"JavaScript\" src=\"arbor.js\"></script>\r\n<script language=\"JavaScript\">\r\n"
      "var tree_items = new Array();\r\n";
  const std::string link =
      linked ? UrlEncode(linkPage.empty() ? moduleName_ + ".html" : linkPage) : std::string();
  int index = 0;
  auto item = [&](const std::string &name, const std::string &target, const char *icon,
                  const std::string &oid, const std::string &status, const std::string &syntax, int level,
                  int children, int next) {
    out += "tree_items[";
    out += std::to_string(index++);
    out += "] = new tree_node('";
    atlas::AppendScriptString(name, out);
    out += "', '";
    atlas::AppendScriptString(target, out);
    out += "', '";
    out += icon;
    out += "', '', '";
    atlas::AppendScriptString(oid, out);
    out += "', '";
    atlas::AppendScriptString(status, out);
    out += "', '";
    atlas::AppendScriptString(syntax, out);
    out += "', ";
    out += std::to_string(level);
    out += ", ";
    out += std::to_string(children);
    out += ", ";
    out += std::to_string(next);
    out += ");\r\n";
  };
  auto anchorLink = [&](const std::string &name) {
    if (!linked) return std::string();
    const std::string anchor = GetAnchorName(name, false);
    // A root that the SMI predefines has no definition on the page, as the
    // page leaves it unlinked (and a module of the SMI has no IMPORTS).
    if (anchor == "imports" && (name == "ccitt" || name == "iso" || name == "joint-iso-ccitt"))
      return std::string();
    std::string target = link;
    target += '#';
    AppendUrlEncoded(anchor, target);
    return target;
  };
  item(moduleName_, link, "module.gif", "", "", "", 0, 1, 0);
  item("MIB Tree", link, "treeitem.gif", "", "", "", 1, 1, 1);

  // The module's own nodes: those its imports place above them are not
  // items of its tree. Whether a node has an item, and whether one of its
  // children or later siblings has, read from the walk backwards.
  const size_t count = nodes.size();
  std::vector<char> listedNode(count), withChild(count), withNext(count);
  std::vector<char> laterListed(count + 1);  // by parent index + 1: a later child listed
  for (size_t i = count; i-- > 0;) {
    const CSmidb2Txt::ModuleNode &entry = nodes[i];
    listedNode[i] = entry.inModule && entry.definer == moduleName_;
    const size_t parent = static_cast<size_t>(entry.parent + 1);
    withNext[i] = laterListed[parent];
    if (listedNode[i]) {
      laterListed[parent] = 1;
      if (entry.parent >= 0) withChild[static_cast<size_t>(entry.parent)] = 1;
    }
  }
  bool listed = false;
  for (size_t i = 0; i < count; ++i) {
    if (!listedNode[i]) continue;
    // The module's own definition: another loaded module may define the
    // same OID, and the tree's node shows whichever came first.
    hVltNode node = nodes[i].node;
    if (hVltNode own = VltGetModuleNode(loadName.c_str(), node, 0)) node = own;
    listed = true;
    std::string name, oid, status, syntax;
    GetNodeAttrString(node, 2, name);
    GetNodeAttrString(node, 3, oid);
    LONG code = 0;
    if (VltGetNodeInt(node, 9, &code)) StatusToHtml(code, status, false);
    GetNodeAttrString(node, 11, syntax);
    item(name, anchorLink(name), TreeIcon(node), oid, status, syntax, 2 + nodes[i].depth, withChild[i],
         withNext[i]);
  }
  if (!listed) item("No nodes", "", "noscalar.gif", "", "", "", 2, 0, 0);

  // Traps, textual conventions and type assignments: a group item, then
  // the module's entries, the last without a next.
  struct Group {
    const char *title;
    const std::vector<CSmidb2Txt::ModuleEntry> &entries;
    const char *none;
    const char *noneIcon;
    bool withStatus;
    int groupNext;
  };
  const Group groups[] = {
      {"SNMPv1 Traps", walk_.traps, "No traps", "notrap.gif", false, 1},
      {"Textual Conventions", walk_.conventions, "No textual conventions", "notextconv.gif", true, 1},
      {"Type Assignments", walk_.types, "No type assignments", "notypeassign.gif", false, 0},
  };
  for (const Group &group : groups) {
    item(group.title, "", "treeitem.gif", "", "", "", 1, 1, group.groupNext);
    const std::vector<CSmidb2Txt::ModuleEntry> &entries = group.entries;
    for (size_t i = 0; i < entries.size(); ++i) {
      hVltNode node = entries[i].node;
      std::string name, status, syntax;
      GetNodeAttrString(node, 2, name);
      if (group.withStatus) {
        LONG code = 0;
        if (VltGetNodeInt(node, 9, &code)) StatusToHtml(code, status, false);
        GetNodeAttrString(node, 11, syntax);
      }
      item(name, anchorLink(name), TreeIcon(node), "", status, syntax, 2 + Ancestors(node), 0,
           i + 1 < entries.size());
    }
    if (entries.empty()) item(group.none, "", group.noneIcon, "", "", "", 2, 0, 0);
  }
  out += mode == 0 ? "create_table();\r\n</script>\r\n</body>\r\n</html>\r\n"
                   : "create_table_ex();\r\n</script>\r\n";
  if (mode == 1) {
    walk_ = {};  // the caller's module use may end now
    walkOf_.clear();
  }
  page = std::move(out);
  return 1;
}

namespace atlas {

namespace {

// HTML and Dynamic HTML as the batch drivers call them: the command-line
// HTML run has no module list; the Dynamic HTML run lists its one module.
class HtmlExporter : public ModuleExporter {
 public:
  explicit HtmlExporter(bool dynamic) : dynamic_(dynamic) {}
  std::optional<std::string> ExportModule(const std::string &input, bool isFile,
                                          const std::string &fileName) override {
    std::string page;
    if (!exporter_.ExportModule(input, page, fileName, isFile, dynamic_)) return std::nullopt;
    return page;
  }
  std::string NavigationPage(const std::vector<std::string> &modules) override {
    exporter_.SetModules(modules);
    std::string page;
    exporter_.WriteNavigationPage(page);
    return page;
  }
  std::string Frameset(const std::string &) override {
    std::string page;
    exporter_.WriteFrameset(page);
    return page;
  }
  std::string TreePage() override { return exporter_.TreePage(); }
  void ClearExportState() override {
    exporter_.ClearExportState();
    exporter_.ClearAnchors();
  }

 private:
  bool dynamic_;
  CSmidb2Html exporter_;
};

}  // namespace

void InstallHtmlExporters() {
  InstallExporter(kFormatHtml, [] { return std::unique_ptr<ModuleExporter>(new HtmlExporter(false)); });
  InstallExporter(kFormatDhtml, [] { return std::unique_ptr<ModuleExporter>(new HtmlExporter(true)); });
}

}  // namespace atlas
