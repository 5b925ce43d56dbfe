// The SMI text of a document: text primitives, the sections in order, the
// definition layouts and the HTML markup of the same text.
#include "forgewriter/SmiWriter.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>

#include "forgemodel/AgentCapabilitiesComponent.h"
#include "forgemodel/ComponentFactory.h"
#include "forgemodel/ModuleComplianceComponent.h"
#include "forgemodel/ModuleIdentityComponent.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/TypeComponents.h"
#include "platform/ascii_case.h"
#include "platform/ascii_class.h"
#include "platform/c_time_text.h"
#include "platform/text.h"

namespace forge {

namespace {

// The line end of the written text on each platform. It is a plain pointer, so an expression that
// begins with it needs a std::string as its other operand, as in kCrLf + Indent(3).
constexpr const char *kCrLf = "\r\n";
// The position is the meaning: AccessText indexes this table with the number a component,
// variation or compliance object stores, so 0 reads "not-accessible" and 6
// "accessible-for-notify". Inserting or sorting entries would change the access of existing
// documents.
const char *const kAccess[] = {"not-accessible", "read-only",       "read-write",           "write-only",
                               "read-create",    "not-implemented", "accessible-for-notify"};
// Indexed by the stored status number, as kAccess is by the access: 0 is "mandatory" and 4 is
// "current". The order must stay as it is, and a new entry also needs the bound in StatusText
// raised.
const char *const kStatus[] = {"mandatory", "deprecated", "obsolete", "optional", "current"};

// A number outside the table gives an empty word, so the clause is written with its keyword and no
// value instead of reading past the array. The 7 must follow the length of kAccess.
const char *AccessText(int index) {
  return index >= 0 && index < 7 ? kAccess[index] : "";
}
const char *StatusText(int index) {
  return index >= 0 && index < 5 ? kStatus[index] : "";
}
// Null and the empty string count alike as "no text", which lets the writers test an optional
// clause with one call, whichever of the two a component returns.
bool HasText(const char *text) {
  return text != nullptr && *text != '\0';
}
// A file name as the text of a one-line comment: a line break or another
// control character would end the comment and leave the rest of the name as
// module text, and so would a "--" where comments end at it (strict
// comments); each control character becomes a blank and each "--" is split.
std::string CommentLineText(const std::string &name) {
  std::string text;
  // Each character is compared with the last one written, not the last one read, so runs of any
  // length come apart: "a--b" becomes "a- -b" and "---" becomes "- - -". The cast to unsigned char
  // keeps bytes above 0x7f, as in UTF-8 names, from counting as control characters.
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    if (c == '-' && !text.empty() && text.back() == '-') text += ' ';
    text += c;
  }
  return text;
}
// A comment's own text: a "--" in it ends the comment where comments end at
// it (strict comments, and other compilers), and what follows on the line
// would be read as module text. Such a "--" is split; one at the line's end,
// or followed only by blanks and another "--" (separator lines of dashes),
// leaves the rest a comment and stays as typed.
std::string CommentText(const char *text) {
  // Expects the text without its comment sign; Quoted adds "-- " at the start of each line
  // afterwards. "a--b" comes out as "a- -b", "--- x" as "- - - x", while "---- x" stays, because
  // its second "--" opens a comment again before the x.
  std::string out;
  // Tells whether a strict reader would still be inside a comment at this point of the line. It
  // starts as true because the caller's "-- " has already opened one.
  bool inComment = true;
  for (const char *p = text != nullptr ? text : ""; *p != '\0';) {
    if (*p == '\r' || *p == '\n') {
      inComment = true;  // every line of the text starts a comment of its own
      out += *p++;
      continue;
    }
    if (p[0] != '-' || p[1] != '-') {
      out += *p++;
      continue;
    }
    if (inComment) {
      // Looks past blanks and tabs to see what would be exposed if this "--" closed the comment.
      // The line's end or another "--" exposes nothing, so the hyphens may stay; anything else
      // must be split.
      const char *next = p + 2;
      while (*next == ' ' || *next == '\t') ++next;
      const bool restIsComment =
          *next == '\0' || *next == '\r' || *next == '\n' || (next[0] == '-' && next[1] == '-');
      if (!restIsComment) {
        out += "- ";  // a blank after each such hyphen, so no new "--" forms
        // Steps over one hyphen, not two. The second one is judged again with whatever follows it,
        // which is how a run of three hyphens is split completely.
        ++p;
        continue;
      }
    }
    out += "--";
    p += 2;
    // A "--" kept as typed closes the comment, and the next one opens it again. In "----" the
    // first pair sets this to false and the second back to true, so text behind it is judged as
    // comment text again.
    inComment = !inComment;
  }
  return out;
}
// Building a std::string from a null pointer is undefined, so text from the component getters
// passes through here wherever it becomes a string.
std::string Str(const char *text) {
  return text != nullptr ? text : "";
}

// The caution block written for a module converted from SMIv1.
const char *const kConvertedBlock[] = {
    "--",
    "-- This MIB module has been converted from SMIv1 to SMIv2 format by",
    "-- Korinex Forge.",
    "--",
    "-- Caution: There are differences in values and use of SMIv1 and SMIv2",
    "-- STATUS and ACCESS/MAX-ACCESS clauses. When a MIB module is mechanically",
    "-- translated from SMIv1 to SMIv2 format, the STATUS and ACCESS clause",
    "-- values cannot always be appropriately converted.",
    "--",
    "-- * The SMIv1 STATUS clause values specify two attributes of object",
    "--   definitions: the validity of the object definition and the implementation",
    "--   conformance requirements. The SMIv2 STATUS clause values specify only",
    "--   the validity of the object definition, while the conformance requirements",
    "--   can be defined with the MODULE-COMPLIANCE statements.",
    "--",
    "-- * In SMIv1, the ACCESS clause specifies the minimal required access,",
    "--   while in SMIv2, the MAX-ACCESS clause specifies the maximum allowed access.",
    "--   This should be considered when converting an ACCESS clause to a MAX-ACCESS clause.",
    "--",
    "-- You should carefully check all STATUS and MAX-ACCESS clause values of OBJECT-TYPE",
    "-- definitions in this module and modify them or add a note into DECRIPTION clause",
    "-- if necessary. For details about the rules for converting MIB modules from SMIv1 to",
    "-- SMIv2 format, see the RFC 3584 (section 2.1.1), or \"Understanding SNMP MIBs\"",
    "-- by David Perkins and Evan McGinnis (section 8.2).",
    "--",
    "",
};

// One module and the macro and type names that WriteMacroDefinitions lists in it.
struct MacroEntries {
  const char *module;
  std::vector<const char *> entries;
};
// Looked up by the name of the module being exported, compared exactly. A module with any other
// name matches no row and gets no macro block, so this table matters just for documents that are
// themselves one of these base modules.
const MacroEntries kMacros[] = {
    {"RFC-1212", {"OBJECT-TYPE"}},
    {"RFC-1215", {"TRAP-TYPE"}},
    {"RFC1155-SMI", {"TimeTicks", "IpAddress", "Counter", "Gauge", "Opaque", "NetworkAddress"}},
    {"SNMPv2-SMI",
     {"TimeTicks", "IpAddress", "Opaque", "Integer32", "Unsigned32", "Counter32", "Counter64", "Gauge32",
      "OBJECT-TYPE", "MODULE-IDENTITY", "OBJECT-IDENTITY", "NOTIFICATION-TYPE"}},
    {"SNMPv2-CONF", {"OBJECT-GROUP", "AGENT-CAPABILITIES", "MODULE-COMPLIANCE", "NOTIFICATION-GROUP"}},
    {"SNMPv2-TC", {"TEXTUAL-CONVENTION"}},
};

// Gives the moment in the machine's local time zone, which is what the header's creation line
// shows. Dates stored in the document go through FormatDate instead, which shifts nothing.
std::string FormatTime(std::time_t when, const char *pattern) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[128];
  size_t n = kx::FormatTimeInCLocale(text, sizeof text, pattern, local);
  return std::string(text, n);
}

// A std::tm counts years from 1900 and months from 0, so 5 March 2024 becomes 124, 2 and 5. The
// hour and minute are taken over as stored, with no time zone applied.
std::tm PartsOf(const COleDateTime &date) {
  std::tm t{};
  t.tm_year = date.GetYear() - 1900;
  t.tm_mon = date.GetMonth() - 1;
  t.tm_mday = date.GetDay();
  t.tm_hour = date.GetHour();
  t.tm_min = date.GetMinute();
  t.tm_sec = date.GetSecond();
  // The weekday and the day of the year follow from the date ("%A").
  std::tm normalized = t;
  // timegm works on a copy and may normalize its fields; just the weekday and the day of the year
  // are taken from it, so the stored date is printed as it stands. Unlike mktime it reads the
  // parts as UTC, so the machine's zone cannot move the weekday.
  if (timegm(&normalized) != static_cast<std::time_t>(-1)) {
    t.tm_wday = normalized.tm_wday;
    t.tm_yday = normalized.tm_yday;
  }
  return t;
}

// Callers test IsValid first: PartsOf reads the date's parts without asking whether there are any.
std::string FormatDate(const COleDateTime &date, const char *pattern) {
  std::tm t = PartsOf(date);
  char text[128];
  size_t n = kx::FormatTimeInCLocale(text, sizeof text, pattern, t);
  return std::string(text, n);
}

// The SYNTAX of a component that defines or uses one directly.
const CSyntax *SyntaxOf(const CComponentNode &c) {
  // The kind is tested before the component is viewed as its class, since each class has a
  // GetSyntax of its own. A placeholder type shares the class of a type assignment. A kind not
  // named here gives null, and callers must expect that.
  int kind = c.GetKind();
  if (IsObjectTypeKind(kind)) return ComponentAs<CObjectTypeComponent>(&c)->GetSyntax();
  if (kind == kKindTypeAssignment || kind == kKindInvalidType)
    return ComponentAs<CTypeAssignmentComponent>(&c)->GetSyntax();
  if (kind == kKindTextualConvention) return ComponentAs<CTextualConventionComponent>(&c)->GetSyntax();
  return nullptr;
}

// Every SYNTAX a component uses: its own, and those inside capability
// variations and compliance objects.
std::vector<const CSyntax *> SyntaxesUsedBy(const CComponentNode &c) {
  // Null syntaxes are left out here, so WriteImports can use each entry without a test. The
  // pointers belong to the component and are not copies.
  std::vector<const CSyntax *> all;
  if (const CSyntax *s = SyntaxOf(c)) all.push_back(s);
  if (const auto *ac = ComponentAs<CAgentCapabilitiesComponent>(&c);
      ac && c.GetKind() == kKindAgentCapabilities) {
    // A variation may carry a SYNTAX and a WRITE-SYNTAX with different types, and the written
    // clause names both. Leaving one out here would leave its type out of IMPORTS although the
    // module text uses it.
    for (int m = 0; m < ac->GetModuleCount(); ++m)
      for (const auto &v : ac->GetModule(m)->Items())
        for (const CSyntax *s : {v->GetSyntax(), v->GetWriteSyntax()})
          if (s != nullptr) all.push_back(s);
  }
  if (const auto *mc = ComponentAs<CModuleComplianceComponent>(&c);
      mc && c.GetKind() == kKindModuleCompliance) {
    for (int m = 0; m < mc->GetModuleCount(); ++m)
      for (const auto &g : mc->GetModule(m)->Items())
        for (const CSyntax *s : {g->GetSyntax(), g->GetWriteSyntax()})
          if (s != nullptr) all.push_back(s);
  }
  return all;
}

// Whether the text is one ASN.1 identifier: an ASCII letter, then ASCII
// letters, digits and hyphens (a single-byte locale would take bytes beyond
// ASCII for letters).
bool IsIdentifier(const std::string &text) {
  // "ifIndex" passes; "1.3.6" fails at its first character and "ifEntry.1" at the dot.
  // OidDefValName relies on this to tell a single name from a sequence of arcs.
  if (text.empty() || !kx::AsciiIsAlpha(static_cast<unsigned char>(text[0]))) return false;
  for (char ch : text)
    if (!kx::AsciiIsAlnum(static_cast<unsigned char>(ch)) && ch != '-') return false;
  return true;
}

// Whether the IMPORTS section lists an imported node: a leaf, or a node
// with at least one child defined in this module.
bool ImportListsNode(const ComponentTree &tree, ItemId item) {
  // An imported "enterprises" with a child defined here is listed, because that child's parent
  // clause names it. An imported node whose children are all imported too is just a link in the
  // tree and stays out. WriteImports and OidDefValName share this rule, so a default value
  // resolved through an OID uses a name that IMPORTS lists.
  if (!tree.HasChildren(item)) return true;
  for (ItemId child = tree.GetFirstChild(item); child != kNoItem; child = tree.GetNextSibling(child))
    if (const CComponentNode *cc = tree.GetTreeItemComponent(child);
        cc && cc->GetCreationType() == kCreationDefined)
      return true;
  return false;
}

// Turns the components' count-and-index access into one vector that ListItems can take. Indexes
// run from 0 to count - 1, and a null name becomes an empty string.
std::vector<std::string> NamesOf(int count, const std::function<const char *(int)> &get) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(Str(get(i)));
  return names;
}

}  // namespace

// The document must already have its tree view: the pointer is dereferenced here, and the section
// writers walk that tree.
SmiWriter::SmiWriter(CForgeDoc &document, const ForgeOptions &options, bool html)
    : doc_(document), tree_(*document.GetTreeView()), options_(options), html_(html) {}

// ---- primitives ------------------------------------------------------------

std::string SmiWriter::Indent(int level) const {
  std::string out;
  AppendIndent(out, level);
  return out;
}

// Level 0 and below write nothing, so callers can pass a level without testing it. With alignment
// 1 and an offset of 4, level 3 gives 12 blanks; with alignment 0 it gives three tabs. Any other
// alignment value gives no indentation at all. The lower clamp matters too: a negative offset cast
// to size_t would ask for an enormous string.
void SmiWriter::AppendIndent(std::string &b, int level) const {
  if (level <= 0) return;
  if (options_.sourceAlignment == 0) b.append(static_cast<size_t>(level), '\t');
  // The offset comes from the profile or the command line as it stands: a
  // value past what the preferences take (0 to 99) writes 99 blanks a level.
  if (options_.sourceAlignment == 1)
    b.append(static_cast<size_t>(level) * static_cast<size_t>(std::clamp(options_.tabOffset, 0, 99)), ' ');
}

// Counted once per SMI version and kept, since WriteSyntax asks for it with each SYNTAX it writes.
// The version is compared on each call, so a document that changes version gets a new count. A
// type list position below this number is a base type.
int SmiWriter::BaseCount() const {
  const int version = doc_.GetSmiVersion();
  if (!baseCounted_ || version != baseCountVersion_) {
    baseCount_ = BaseTypeCount(version);
    baseCountVersion_ = version;
    baseCounted_ = true;
  }
  return baseCount_;
}

// For pieces joined into a larger string. Apply it once per text: a second pass would turn "&lt;"
// into "&amp;lt;".
std::string SmiWriter::Esc(const std::string &text) const {
  if (!html_) return text;
  std::string out;
  out.reserve(text.size());
  AppendEscaped(out, text);
  return out;
}

// Plain output takes the text byte for byte; the page converts it to UTF-8 first and then replaces
// the markup characters. "a<b" is written as the run "a", then "&lt;", then the remaining "b".
void SmiWriter::AppendEscaped(std::string &b, std::string_view raw) const {
  if (!html_) {
    b.append(raw);
    return;
  }
  const std::string page = kx::TextForUtf8Page(raw);
  // The view points into page, so page has to live until the last append below.
  const std::string_view text = page;
  size_t from = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char *entity = text[i] == '<'   ? "&lt;"
                         : text[i] == '>' ? "&gt;"
                         : text[i] == '&' ? "&amp;"
                                          : nullptr;
    if (entity == nullptr) continue;
    b.append(text.substr(from, i - from));
    b += entity;
    from = i + 1;
  }
  b.append(text.substr(from));
}

// An indent of -1 means none is wanted. The line end is added after escaping and is CR LF in both
// outputs.
void SmiWriter::Text(std::string &b, std::string_view text, bool newline, int indent) const {
  if (indent >= 0) AppendIndent(b, indent);
  AppendEscaped(b, text);
  if (newline) b += kCrLf;
}

// Does nothing in plain output, which lets one body of code write both forms. The class must be
// one that the style block in WriteSourceHeader names, and each call needs a matching EndSpan; the
// footer's last span is closed by the page's own ending.
void SmiWriter::Span(std::string &b, const char *cls) const {
  if (!html_) return;
  b += "<span class=\"";
  b += cls;
  b += "\">";
}
void SmiWriter::EndSpan(std::string &b) const {
  if (html_) b += "</span>";
}

void SmiWriter::Reserved(std::string &b, std::string_view keyword, bool newline, int indent) const {
  Span(b, "SMIreserved");
  Text(b, keyword, newline, indent);
  EndSpan(b);
}

// The text goes out without escaping: callers pass digits, or a value that has already been
// through Esc, as WriteDefVal does. Escaping here as well would double the entities.
void SmiWriter::Number(std::string &b, const std::string &number) const {
  Span(b, "SMInumber");
  b += number;
  EndSpan(b);
}

// Writes either a quoted string or a comment of one or more lines. The quoted text say "hi" comes
// out with apostrophes around hi, and the comment text "a", line break, "b" as two lines that each
// begin with "-- ". A null text gives an empty string in quotes or a bare comment sign.
void SmiWriter::Quoted(std::string &b, const char *text, bool asComment, bool newline, int indent) const {
  const std::string pad = indent >= 0 ? Indent(indent) : std::string();
  b += pad;
  Span(b, asComment ? "SMIcomment" : "SMIstring");
  b += asComment ? "-- " : "\"";
  // The text goes out in runs between the characters that change: line ends
  // (LF or CR LF, in a comment a lone CR too), in a quoted text quote marks,
  // and in the page the characters that markup escapes.
  const char *stops = asComment ? (html_ ? "\r\n<>&" : "\r\n") : (html_ ? "\r\n\"<>&" : "\r\n\"");
  // From here on text may point into comment or page, so both strings are declared outside the
  // branches and live to the end of the method. The order matters: the hyphens are split first,
  // then the result is converted for the page.
  const std::string comment = asComment ? CommentText(text) : std::string();
  if (asComment) text = comment.c_str();
  // The page is UTF-8: an 8-bit text goes out as its characters.
  const std::string page = html_ ? kx::TextForUtf8Page(text != nullptr ? text : "") : std::string();
  if (html_) text = page.c_str();
  // Each pass copies one run up to the next character that needs care and then handles that single
  // character. strcspn also stops at the terminating zero, which ends the loop.
  for (const char *p = text != nullptr ? text : "";;) {
    const size_t run = std::strcspn(p, stops);
    b.append(p, run);
    p += run;
    const char c = *p;
    if (c == '\0') break;
    ++p;
    // Compilers end a line at a lone CR as well: in a comment the rest of
    // the text would be read as module text, so it starts a new comment line.
    if (c == '\n' || (c == '\r' && (*p == '\n' || asComment))) {
      // CR LF is taken as one line end; without this step the LF would start a second, empty line.
      if (c == '\r' && *p == '\n') ++p;
      b += kCrLf;
      if (asComment) b += "-- ";
      b += pad;
    } else if (c == '\r') {
      b += c;  // a lone CR in a quoted text stays part of the text
    } else if (c == '"') {
      b += '\'';  // a quote mark would end the text early
    } else {
      // Reached for "<", ">" and "&" alone, and these are in the stop list just for the page.
      // Plain text therefore never receives an entity.
      b += c == '<' ? "&lt;" : c == '>' ? "&gt;" : "&amp;";
    }
  }
  if (!asComment) b += "\"";
  if (newline) b += kCrLf;
  EndSpan(b);
}

// Gives the definitions their anchors before any text is written, so a link can point forward to
// something defined further down. Both maps are cleared first; otherwise a second run would number
// its names as duplicates of the first run's.
void SmiWriter::RebuildAnchors() {
  anchors_.clear();
  counts_.clear();
  for (ItemId item = tree_.GetRootItem(); item != kNoItem;
       item = tree_.GetNextTreeItemPreorder(item, false)) {
    const CComponentNode *c = tree_.GetTreeItemComponent(item);
    // Imported nodes get no anchor of their own, since AnchorFor sends them to the IMPORTS
    // section. The kind comparison depends on the order of the kind constants: those up to
    // kKindTaFolder are passed over.
    if (c == nullptr || c->IsImported() || c->GetKind() <= kKindTaFolder) continue;
    AnchorFor(c->GetName(), true);
    // A row brings a second name: the SEQUENCE type that WriteSequence defines after it and that
    // the table's SYNTAX links to.
    if (c->GetKind() == kKindRow)
      if (const CSyntax *s = SyntaxOf(*c); s != nullptr && !s->TypeName().empty())
        AnchorFor(s->TypeName(), true);
  }
}

std::string SmiWriter::AnchorFor(const std::string &name, bool registerName) {
  // A name that already has an anchor keeps it, so links and definition agree however often they
  // ask.
  if (auto it = anchors_.find(name); it != anchors_.end()) return it->second;
  if (!registerName) {
    // A lookup without registering: an imported name leads to the shared "IMPORTS" anchor, and a
    // name that is unknown or has no anchor gives an empty string, which Ref takes as "no link".
    ItemId item = tree_.FindItemByName(name.c_str());
    const CComponentNode *c = tree_.GetTreeItemComponent(item);
    return c != nullptr && c->IsImported() ? "IMPORTS" : "";
  }
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char ch) { return kx::AsciiToLower(ch); });
  // Anchors are lower case, so names that differ in case alone would collide. With ifEntry first,
  // it gets "ifentry" and n = 0; IfEntry then finds that count, gets n = 1 and becomes
  // "ifentry_DUP_1". The result depends on the order of registration.
  auto count = counts_.find(lower);
  int n = count == counts_.end() ? 0 : count->second + 1;
  counts_[lower] = n;
  std::string anchor = n > 0 ? lower + "_DUP_" + std::to_string(n) : lower;
  anchors_[name] = anchor;
  return anchor;
}

// Returns finished markup for the page, so the result must not go through Text or Esc again. A
// name without an anchor is written plain, not as a link that leads nowhere.
std::string SmiWriter::Ref(const std::string &name) {
  if (!html_) return name;
  std::string anchor = AnchorFor(name, false);
  if (anchor.empty()) return Esc(name);
  return "<a href=\"#" + Esc(anchor) + "\">" + Esc(name) + "</a>";
}

// Uses the anchor that RebuildAnchors gave the name. A name it did not meet is registered here,
// and then links written earlier in the page have stayed plain text.
std::string SmiWriter::Def(const std::string &name) {
  if (!html_) return name;
  auto it = anchors_.find(name);
  std::string anchor = it != anchors_.end() ? it->second : AnchorFor(name, true);
  return "<a name=\"" + Esc(anchor) + "\">" + Esc(name) + "</a>";
}

// Positions count from 1 so that the break comes after each fifth name: seven names give five, a
// line break and two more. The comma is written before the break, so a new line starts with a
// name. The caller writes the braces. With references set to false the items are escaped text
// without links.
void SmiWriter::ListItems(std::string &b, const std::vector<std::string> &items, int level, bool references) {
  int count = static_cast<int>(items.size());
  for (int pos = 1; pos <= count; ++pos) {
    b += references ? Ref(items[static_cast<size_t>(pos - 1)]) : Esc(items[static_cast<size_t>(pos - 1)]);
    if (pos < count) b += ", ";
    if (pos % 5 == 0) {
      b += kCrLf;
      b += Indent(level + 1);
    }
  }
}

// Set always for clauses that must be present: a missing text is then written as a single blank in
// quotes. Without it, a null or empty text drops the keyword and the clause together, as for
// REFERENCE.
void SmiWriter::TextBlock(std::string &b, const char *keyword, const char *text, int level,
                          bool always) const {
  if (!HasText(text) && !always) return;
  Reserved(b, keyword, false, level);
  b += " ";
  b += kCrLf;
  Quoted(b, HasText(text) ? text : " ", false, true, level + 1);
}

void SmiWriter::StatusLine(std::string &b, int status, int level) const {
  Reserved(b, "STATUS", false, level);
  b += " ";
  b += StatusText(status);
  b += kCrLf;
}

void SmiWriter::CommentAbove(std::string &b, const CComponentNode &c, int level) const {
  // The typed comment goes out at the left margin and the generated OID line at the definition's
  // level. Both must come before the name, so callers run this ahead of the definition itself.
  if (HasText(c.GetCommentAbove())) Quoted(b, c.GetCommentAbove(), true, true, -1);
  if (options_.oidAsComment != 1) return;
  std::string text;
  if (c.IsUnlinked())
    text = "Unknown oid";
  else if (HasText(c.GetOidString()) && c.GetOid().Get().len > 0)
    text = OidToText(c.GetOid().Get());
  // Components without an OID (types, traps) get no OID line.
  if (!text.empty()) Quoted(b, text.c_str(), true, true, level);
}

// A comment takes the place of the empty line, so there is a line end between this definition and
// the next in either case.
void SmiWriter::CommentBelow(std::string &b, const CComponentNode &c) const {
  if (HasText(c.GetCommentBelow()))
    Quoted(b, c.GetCommentBelow(), true, true, -1);
  else
    b += kCrLf;
}

// Gives the component's copy at the revision being shown, or the component itself when there is
// none. Content is read from the result, while the place in the tree still comes from the item, so
// callers keep both.
const CComponentNode *SmiWriter::Shown(const CComponentNode *component) const {
  const CComponentNode *copy = tree_.GetComponentAtRevision(component, false);
  return copy != nullptr ? copy : component;
}

// Called once for each definition written, which matches the one unit per item that GenerateSource
// allows for in the progress range.
void SmiWriter::Advance() {
  ++position_;
  doc_.UpdateProgress(nullptr, position_);
}

// ---- clauses -----------------------------------------------------------------

void SmiWriter::WriteParentClause(std::string &b, ItemId item, bool trailingEmptyLine, bool indent,
                                  int level) {
  // Writes a clause such as "::= { mib-2 5 }". The parent comes from the tree and the number from
  // the copy at the shown revision. An item without a component or a parent gets no clause at all.
  const CComponentNode *c = tree_.GetTreeItemComponent(item);
  ItemId parent = tree_.GetParent(item);
  if (c == nullptr || parent == kNoItem) return;
  if (indent) b += Indent(level + 1);
  b += "::= { ";
  // Directly under the root there is no parent to name, so the number stands alone between the
  // braces.
  if (parent != tree_.GetRootItem()) b += Ref(tree_.GetText(parent));
  b += " ";
  // Arcs are unsigned 32-bit numbers the component keeps in an int.
  Number(b, std::to_string(static_cast<uint32_t>(Shown(c)->GetSubId())));
  b += " }";
  b += kCrLf;
  if (trailingEmptyLine) b += kCrLf;
}

void SmiWriter::WriteSyntax(std::string &b, const CSyntax *syntax, bool details, bool table, int level) {
  if (syntax == nullptr) return;
  // The position in the document's type list decides how the name is written: below the base count
  // it is a base type, from there on a named type that can be linked, and a negative one matches
  // no list entry. Both the count and the list's real size are checked before indexing.
  int position = syntax->GetBaseType();
  const int baseCount = BaseCount();
  const std::string &name = syntax->TypeName();
  if (position >= 0 && position < baseCount && position < static_cast<int>(doc_.GetTypeList().size())) {
    // These four are the types of the language itself and get the keyword colour. The other base
    // types, such as Counter32, are names that come from an SMI module and are written as plain
    // text.
    int code = doc_.GetTypeList()[static_cast<size_t>(position)].number;
    if (code == kTypeInteger || code == kTypeOctetString || code == kTypeObjectIdentifier ||
        code == kTypeBits)
      Reserved(b, name);
    else
      Text(b, name);
  } else if (position >= baseCount) {
    b += Ref(name);
  } else if (table && name.find("SEQUENCE OF") != std::string::npos && name.find(' ') != std::string::npos) {
    // For "SEQUENCE OF IfEntry" the keyword is written first, and the part behind the last blank
    // becomes a link to the row's type.
    Reserved(b, "SEQUENCE OF");
    b += " " + Ref(name.substr(name.rfind(' ') + 1));
  } else {
    Text(b, name);
  }
  // A SEQUENCE lists the bare type of each column, so WriteSequence stops here; ranges and
  // enumerations belong to the column's own definition.
  if (!details) return;
  // The base type, not the written name, decides the form below, so a named type built on OCTET
  // STRING gets a SIZE as well.
  int base = doc_.BaseTypeOf(syntax);
  if (syntax->GetKind() == kSyntaxRange && syntax->RangeCount() > 0) {
    // For strings the numbers limit the length and need an inner pair of parentheses: "OCTET
    // STRING (SIZE (0..255))" against "INTEGER (1..10)".
    bool size = base == kTypeOctetString || base == kTypeOpaque;
    bool isUnsigned = base == kTypeOctetString || base == kTypeGauge || base == kTypeOpaque ||
                      base == kTypeUnsigned32 || base == kTypeGauge32;
    // Limits are kept in 32 signed bits. An upper limit of 4294967295 is therefore stored as -1
    // and must be printed as unsigned for these types, while for INTEGER the same bits really mean
    // -1.
    auto number = [&](int32_t v) {
      return isUnsigned ? std::to_string(static_cast<uint32_t>(v)) : std::to_string(v);
    };
    b += " (";
    if (size) {
      Reserved(b, "SIZE");
      b += " (";
    }
    for (int i = 0; i < syntax->RangeCount(); ++i) {
      const CRange *r = syntax->GetRange(i);
      if (i > 0) b += " | ";
      Number(b, number(r->GetLower()));
      // Equal limits are written as one number, so a fixed length of 6 reads "(SIZE (6))" and not
      // "(SIZE (6..6))".
      if (r->GetLower() != r->GetUpper()) {
        b += "..";
        Number(b, number(r->GetUpper()));
      }
    }
    b += ")";
    if (size) b += ")";
  } else if (syntax->GetKind() == kSyntaxEnum && syntax->EnumCount() == 1) {
    // A single label stays on the line of its type, as in "INTEGER { other(1) }"; two or more get
    // a line each below.
    b += " { " + Esc(syntax->GetEnum(0)->GetLabel()) + "(";
    Number(b, std::to_string(syntax->GetEnum(0)->GetNumber()));
    b += ") }";
  } else if (syntax->GetKind() == kSyntaxEnum && syntax->EnumCount() > 1) {
    b += kCrLf;
    Text(b, "{", true, level + 1);
    for (int i = 0; i < syntax->EnumCount(); ++i) {
      Text(b, syntax->GetEnum(i)->GetLabel() + "(", false, level + 1);
      Number(b, std::to_string(syntax->GetEnum(i)->GetNumber()));
      b += ")";
      // The comma separates labels, so the last one must not have it.
      if (i + 1 < syntax->EnumCount()) b += ",";
      b += kCrLf;
    }
    Text(b, "}", false, level + 1);
  }
}

void SmiWriter::SyntaxClause(std::string &b, const char *keyword, const CSyntax *syntax, int level) {
  // A missing syntax drops the whole clause, so callers can pass optional syntaxes, such as a
  // variation's WRITE-SYNTAX, without a test.
  if (syntax == nullptr) return;
  Reserved(b, keyword, false, level);
  b += " ";
  WriteSyntax(b, syntax, true, false, level);
  b += kCrLf;
}

// A default that is deliberately empty differs from having none: with empty set, a string gives
// DEFVAL { "" }, while a blank value without the flag writes no clause. The syntax is needed just
// to recognise BITS, whose value takes a second pair of braces.
void SmiWriter::WriteDefVal(std::string &b, const char *value, int kind, int empty, const CSyntax *syntax,
                            int level) const {
  if (!HasText(value) && empty == 0) return;
  bool bits = doc_.BaseTypeOf(syntax) == kTypeBits;
  // The empty flag wins over any text still stored as the value.
  std::string v = empty != 0 ? std::string() : Str(value);
  Reserved(b, "DEFVAL", false, level);
  b += " { ";
  if (bits) b += "{ ";
  switch (kind) {
    case kDefValBinary:
      b += "'" + Esc(v) + "'b";
      break;
    case kDefValHex:
      b += "'" + Esc(v) + "'h";
      break;
    case kDefValString:
      Span(b, "SMIstring");
      // The replacement comes before escaping: a quote mark inside the value would end the string
      // early, just as in Quoted.
      std::replace(v.begin(), v.end(), '"', '\'');
      b += "\"" + Esc(v) + "\"";
      EndSpan(b);
      break;
    case kDefValOid: {
      // A value the text can give as one name is written as that name: the
      // SMI refuses a single name in braces, and SMIv2 takes no sequence of
      // sub-identifiers at all. The stored value keeps its form.
      std::string name = empty != 0 ? std::string() : OidDefValName(v);
      if (!name.empty()) {
        b += Esc(name);
        break;
      }
      // The value is kept with dots but the language separates arcs by blanks, so "1.3.6" is
      // written as "{1 3 6}" inside the clause's own braces.
      std::replace(v.begin(), v.end(), '.', ' ');
      b += "{" + Esc(v) + "}";
      break;
    }
    case kDefValInteger:
      Number(b, Esc(v));
      break;
    default:
      b += Esc(v);
      break;
  }
  b += " }";
  if (bits) b += " }";
  b += kCrLf;
}

// Returns the one name that can stand for an OID value, or an empty string when the caller has to
// write the sequence of arcs. In SMIv2 "enterprises 9 1" becomes "1.3.6.1.4.1.9.1", and the node
// with that OID, if there is one that may be named, gives the name.
std::string SmiWriter::OidDefValName(const std::string &value) const {
  const size_t first = value.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const std::string text = value.substr(first, value.find_last_not_of(' ') - first + 1);
  // A single name is returned in both SMI versions and is not looked up in the tree.
  if (IsIdentifier(text)) return text;
  if (doc_.GetSmiVersion() != kSmiV2) return {};
  // The dotted form of the value: a leading name stands for its node's OID.
  std::string dotted;
  size_t at = 0;
  // Splits at dots and blanks alike. When no separator is left, end is the text's size and at
  // moves one past it, which ends the loop; empty pieces from doubled separators are skipped.
  while (at <= text.size()) {
    size_t end = text.find_first_of(". ", at);
    if (end == std::string::npos) end = text.size();
    const std::string arc = text.substr(at, end - at);
    at = end + 1;
    if (arc.empty()) continue;
    if (arc.find_first_not_of("0123456789") == std::string::npos) {
      dotted += (dotted.empty() ? "" : ".") + arc;
      continue;
    }
    // A name is accepted as the first piece alone, where dotted is still empty. A later name, or
    // one whose node is unknown or has no OID, cannot be turned into numbers, so the lookup is
    // given up.
    const CComponentNode *named =
        dotted.empty() && IsIdentifier(arc) ? tree_.GetTreeItemComponent(tree_.FindItemByName(arc.c_str()))
                                            : nullptr;
    if (named == nullptr || !HasText(named->GetOidString())) return {};
    dotted = named->GetOidString();
  }
  if (dotted.empty()) return {};
  // The node of the module that has this OID and that the text may name.
  for (ItemId item = tree_.GetFirstChild(kNoItem); item != kNoItem;
       item = tree_.GetNextTreeItemPreorder(item, false)) {
    const CComponentNode *c = tree_.GetTreeItemComponent(item);
    if (c == nullptr || c->GetName().empty() || Str(c->GetOidString()) != dotted) continue;
    // A match on the OID is not enough: an imported node that IMPORTS leaves out would be an
    // undefined name in the written module. The walk then goes on to the next node with the same
    // OID.
    if (c->GetCreationType() == kCreationDefined || (c->IsImported() && ImportListsNode(tree_, item)))
      return c->GetName();
  }
  return {};
}

const CSyntax *SmiWriter::VariationValueSyntax(const CACVariationItem &variation) const {
  // The variation's own SYNTAX comes first, then its WRITE-SYNTAX; the object itself is asked
  // last. Null is a valid answer, and WriteDefVal then hands it on to BaseTypeOf.
  if (variation.GetSyntax() != nullptr) return variation.GetSyntax();
  if (variation.GetWriteSyntax() != nullptr) return variation.GetWriteSyntax();
  // A variation that only changes the default value: its value is one of
  // the object's SYNTAX, whose BITS value needs the inner braces.
  const CComponentNode *named =
      tree_.GetTreeItemComponent(tree_.FindItemByName(Str(variation.GetName()).c_str()));
  // Tables and rows hold no value of their own, so just scalars and columns are followed. The
  // object's syntax is read from its copy at the shown revision.
  if (named == nullptr || (named->GetKind() != kKindScalar && named->GetKind() != kKindColumn))
    return nullptr;
  auto *object = ComponentAs<CObjectTypeComponent>(Shown(named));
  return object != nullptr ? object->GetSyntax() : nullptr;
}

void SmiWriter::WriteDate(std::string &b, const COleDateTime &date) const {
  std::string value;
  // With setting 0, 5 March 1998 at 14:30 is written "9803051430Z", and with setting 1
  // "199803051430Z". Any other setting leaves the quotes empty, as does a date that is neither
  // valid nor marked invalid.
  if (options_.utcTime == 0 || options_.utcTime == 1) {
    // Two digits name a year of 1900 to 1999 and nothing else: a later (or
    // earlier) date keeps its four digits, whatever the setting asks.
    const bool twoDigits = options_.utcTime == 0 && date.GetYear() >= 1900 && date.GetYear() <= 1999;
    if (date.IsValid()) value = FormatDate(date, twoDigits ? "%y%m%d%H%MZ" : "%Y%m%d%H%MZ");
    else if (date.GetStatus() == COleDateTime::kInvalid)
      value = "Invalid DateTime";
  }
  Quoted(b, value.c_str(), false, false, -1);
  // The readable form goes behind the value on the same line, so neither call asks for a line end;
  // the one below closes both.
  if (options_.utcAsComment == 1 && date.IsValid()) {
    b += "\t\t";
    Quoted(b, FormatDate(date, "%B %d, %Y at %H:%M GMT").c_str(), true, false, -1);
  }
  b += kCrLf;
}

// ---- definitions ---------------------------------------------------------------

void SmiWriter::WriteObjectType(std::string &b, const CComponentNode &component, int L) {
  // Continues the line that NodeDefinition began with the object's name; the parent clause follows
  // from there too. The clauses are in the order that the macro's grammar demands, so they cannot
  // be rearranged freely.
  const auto &c = *ComponentAs<CObjectTypeComponent>(&component);
  // The version decides three things here: UNITS exists in SMIv2 alone, the access keyword is
  // ACCESS or MAX-ACCESS, and a missing DESCRIPTION is written as a blank text in SMIv2 but left
  // out in SMIv1.
  bool v2 = doc_.GetSmiVersion() == kSmiV2;
  Reserved(b, "OBJECT-TYPE", true);
  Reserved(b, "SYNTAX", false, L + 1);
  b += " ";
  WriteSyntax(b, c.GetSyntax(), true, c.GetKind() == kKindTable, L + 1);
  b += kCrLf;
  if (v2 && HasText(c.GetUnits())) {
    Reserved(b, "UNITS", false, L + 1);
    b += " ";
    Quoted(b, c.GetUnits(), false, true, -1);
  }
  Reserved(b, v2 ? "MAX-ACCESS" : "ACCESS", false, L + 1);
  b += " ";
  b += AccessText(c.GetAccess());
  b += kCrLf;
  StatusLine(b, c.GetStatus(), L + 1);
  if (HasText(c.GetDescription())) {
    Reserved(b, "DESCRIPTION", true, L + 1);
    Quoted(b, c.GetDescription(), false, true, L + 2);
  } else if (v2) {
    Reserved(b, "DESCRIPTION", false, L + 1);
    Quoted(b, " ", false, true, L + 1);
  }
  if (HasText(c.GetReference())) {
    Reserved(b, "REFERENCE", true, L + 1);
    Quoted(b, c.GetReference(), false, true, L + 2);
  }
  // A row has an INDEX or AUGMENTS clause where the other object kinds may have a DEFVAL.
  if (c.GetKind() == kKindRow) {
    Reserved(b, c.GetAugments() ? "AUGMENTS" : "INDEX", false, L + 1);
    b += " { ";
    std::vector<std::string> names = NamesOf(c.GetIndexCount(), [&](int i) { return c.GetIndex(i); });
    int count = static_cast<int>(names.size());
    for (int pos = 1; pos <= count; ++pos) {
      // IMPLIED applies to the last index alone, so it has to go between the last comma and the
      // last name. ListItems has no place for that, which is why this loop repeats its break after
      // each fifth name.
      if (pos == count && c.GetImplied()) {
        Reserved(b, "IMPLIED");
        b += " ";
      }
      b += Ref(names[static_cast<size_t>(pos - 1)]);
      if (pos < count) b += ", ";
      if (pos % 5 == 0) b += kCrLf + Indent(L + 2);
    }
    b += " }";
    b += kCrLf;
  } else {
    WriteDefVal(b, c.GetDefVal(), c.GetDefValType(), c.GetDefValEmpty(), c.GetSyntax(), L + 1);
  }
}

// Writes the SEQUENCE type that belongs to a row, with a line pair for each column below it.
// WriteNodes calls it right after the row's definition, and the item must have a component.
void SmiWriter::WriteSequence(std::string &b, ItemId row, int L) {
  const CComponentNode *rowComponent = Shown(tree_.GetTreeItemComponent(row));
  const CSyntax *syntax = SyntaxOf(*rowComponent);
  // Without a type name there is nothing to define, and the row is left without a SEQUENCE.
  if (syntax == nullptr || syntax->TypeName().empty()) return;
  b += Indent(L) + Def(syntax->TypeName()) + " ::=" + kCrLf;
  Reserved(b, "SEQUENCE", false, L + 1);
  b += " { ";
  b += kCrLf;
  // The columns are collected first because the comma depends on whether another column follows,
  // and children of other kinds may stand between them.
  std::vector<const CComponentNode *> columns;
  for (ItemId child = tree_.GetFirstChild(row); child != kNoItem; child = tree_.GetNextSibling(child))
    if (const CComponentNode *c = tree_.GetTreeItemComponent(child);
        c != nullptr && c->GetKind() == kKindColumn)
      columns.push_back(Shown(c));
  for (size_t i = 0; i < columns.size(); ++i) {
    b += Indent(L + 2) + Ref(columns[i]->GetName()) + kCrLf;
    b += Indent(L + 3);
    WriteSyntax(b, SyntaxOf(*columns[i]), false, false, L + 3);
    // Only another column takes a comma: the list must end without one.
    if (i + 1 < columns.size()) b += ",";
    b += kCrLf;
  }
  Text(b, " }", true, L + 1);
  b += kCrLf;
}

void SmiWriter::WriteModuleIdentity(std::string &b, const CComponentNode &component, int L) {
  const auto &c = *ComponentAs<CModuleIdentityComponent>(&component);
  // Writes the name itself, unlike the other bodies, whose name comes from NodeDefinition:
  // WriteModuleIdentitySection and NodePreview call this method directly and add the parent clause
  // afterwards.
  b += Indent(L) + Def(c.GetName()) + " ";
  Reserved(b, "MODULE-IDENTITY");
  b += " ";
  b += kCrLf;
  Reserved(b, "LAST-UPDATED", false, L + 1);
  b += " ";
  WriteDate(b, c.GetLastUpdated());
  TextBlock(b, "ORGANIZATION", c.GetOrganization(), L + 1, true);
  TextBlock(b, "CONTACT-INFO", c.GetContactInfo(), L + 1, true);
  TextBlock(b, "DESCRIPTION", c.GetDescription(), L + 1, true);
  int count = c.GetRevisionItemCount();
  for (int k = 0; k < count; ++k) {
    // With three revisions the reversed order reads items 2, 1, 0. Just the output is turned
    // around; the component keeps its own order.
    const CRevisionItem *r = c.GetRevisionItem(options_.reverseRevisions == 1 ? count - 1 - k : k);
    Reserved(b, "REVISION", false, L + 1);
    b += " ";
    WriteDate(b, r->GetDate());
    TextBlock(b, "DESCRIPTION", r->GetDescription().c_str(), L + 1, true);
  }
}

void SmiWriter::WriteDescribedBody(std::string &b, const CComponentNode &component, int L) {
  int kind = component.GetKind();
  const auto &c = *ComponentAs<CDescribedComponent>(&component);
  // The last keyword is also the answer for any kind not tested here. NodeDefinition sends four
  // kinds to this method, so a fifth would need its own test.
  const char *keyword = kind == kKindObjectIdentity     ? "OBJECT-IDENTITY"
                        : kind == kKindObjectGroup      ? "OBJECT-GROUP"
                        : kind == kKindNotificationType ? "NOTIFICATION-TYPE"
                                                        : "NOTIFICATION-GROUP";
  Reserved(b, keyword, true);
  // Stays null for an OBJECT-IDENTITY, which has no list of members. The other three kinds keep
  // theirs in different classes, and this common base lets one block write them.
  const CNameListOwner *list = nullptr;
  if (kind == kKindObjectGroup || kind == kKindNotificationGroup)
    list = ComponentAs<CGroupComponent>(&component);
  if (kind == kKindNotificationType) list = ComponentAs<CNotificationTypeComponent>(&component);
  // An empty list drops the clause, since the grammar does not accept empty braces.
  if (list != nullptr && list->GetObjectCount() > 0) {
    Reserved(b, kind == kKindNotificationGroup ? "NOTIFICATIONS" : "OBJECTS", false, L + 1);
    b += " { ";
    ListItems(b, NamesOf(list->GetObjectCount(), [&](int i) { return list->GetObject(i); }), L + 1, true);
    b += " }";
    b += kCrLf;
  }
  StatusLine(b, c.GetStatus(), L + 1);
  TextBlock(b, "DESCRIPTION", c.GetDescription(), L + 1, true);
  TextBlock(b, "REFERENCE", c.GetReference(), L + 1, false);
}

void SmiWriter::WriteAgentCapabilities(std::string &b, const CComponentNode &component, int L) {
  const auto &c = *ComponentAs<CAgentCapabilitiesComponent>(&component);
  Reserved(b, "AGENT-CAPABILITIES", true);
  TextBlock(b, "PRODUCT-RELEASE", c.GetProductRelease(), L + 1, true);
  StatusLine(b, c.GetStatus(), L + 1);
  TextBlock(b, "DESCRIPTION", c.GetDescription(), L + 1, true);
  TextBlock(b, "REFERENCE", c.GetReference(), L + 1, false);
  for (int m = 0; m < c.GetModuleCount(); ++m) {
    const CACModuleItem &module = *c.GetModule(m);
    Reserved(b, "SUPPORTS", false, L + 1);
    Text(b, " " + Str(module.GetModuleName()), true);
    Reserved(b, "INCLUDES", false, L + 2);
    if (module.GetIncludeCount() == 0) {
      b += " { specifyInludes }";
    } else {
      b += " { ";
      ListItems(b, NamesOf(module.GetIncludeCount(), [&](int i) { return module.GetInclude(i); }), L + 2,
                true);
      b += " }";
    }
    b += kCrLf;
    for (const auto &v : module.Items()) {
      Reserved(b, "VARIATION", false, L + 2);
      b += ' ';
      b += Ref(Str(v->GetName()));
      b += kCrLf;
      SyntaxClause(b, "SYNTAX", v->GetSyntax(), L + 3);
      SyntaxClause(b, "WRITE-SYNTAX", v->GetWriteSyntax(), L + 3);
      // kAccessNone means that the variation does not restrict the access, which is written by
      // leaving the clause out.
      if (v->GetAccess() != kAccessNone) {
        Reserved(b, "ACCESS", false, L + 3);
        b += std::string(" ") + AccessText(v->GetAccess()) + kCrLf;
      }
      if (v->GetCreationRequirementCount() > 0) {
        Reserved(b, "CREATION-REQUIRES", false, L + 3);
        b += " { ";
        for (int i = 0; i < v->GetCreationRequirementCount(); ++i) {
          if (i > 0) b += ", ";
          if (i > 0 && i % 5 == 0) b += Indent(L + 3) + kCrLf + Indent(L + 3);
          b += Ref(Str(v->GetCreationRequirement(i)));
        }
        b += " }";
        b += kCrLf;
      }
      WriteDefVal(b, v->GetDefVal(), v->GetDefValType(), v->GetDefValEmpty(), VariationValueSyntax(*v),
                  L + 3);
      // DESCRIPTION is a mandatory clause of VARIATION.
      TextBlock(b, "DESCRIPTION", v->GetDescription(), L + 3, true);
    }
  }
}

void SmiWriter::WriteModuleCompliance(std::string &b, const CComponentNode &component, int L) {
  const auto &c = *ComponentAs<CModuleComplianceComponent>(&component);
  Reserved(b, "MODULE-COMPLIANCE", true);
  StatusLine(b, c.GetStatus(), L + 1);
  TextBlock(b, "DESCRIPTION", c.GetDescription(), L + 1, true);
  TextBlock(b, "REFERENCE", c.GetReference(), L + 1, false);
  const CArborComponent *root = tree_.GetRootComponent();
  // The name of the module being written, to recognise MODULE clauses that refer to the module
  // itself.
  std::string own = root != nullptr ? Str(root->GetModuleName()) : "";
  // SMIv2 asks for at least one MODULE clause: a compliance with none (one
  // generated for a module without objects or notifications) names this
  // module with no groups.
  if (c.GetModuleCount() == 0) {
    Reserved(b, "MODULE", false, L + 1);
    b += " ";
    Quoted(b, "this module", true, true, -1);
  }
  for (int m = 0; m < c.GetModuleCount(); ++m) {
    const CMCModuleItem &module = *c.GetModule(m);
    Reserved(b, "MODULE", false, L + 1);
    b += " ";
    std::string name = Str(module.GetModuleName());
    // A MODULE clause without a name means the module it stands in. The name is therefore left
    // out, and a comment says "this module" in its place for the reader.
    if (name.empty() || name == own)
      Quoted(b, "this module", true, true, -1);
    else
      Text(b, name, true);
    if (module.GetMandatoryGroupCount() > 0) {
      Reserved(b, "MANDATORY-GROUPS", false, L + 2);
      b += " { ";
      ListItems(b,
                NamesOf(module.GetMandatoryGroupCount(), [&](int i) { return module.GetMandatoryGroup(i); }),
                L + 2, true);
      b += " }";
      b += kCrLf;
    }
    for (const auto &g : module.Items()) {
      // Both item types share one class, but the syntax and access refinements belong to OBJECT; a
      // GROUP gets just its name and DESCRIPTION.
      bool object = g->GetItemType() == CMCGroupItem::kObject;
      Reserved(b, object ? "OBJECT" : "GROUP", false, L + 2);
      b += ' ';
      b += Ref(Str(g->GetName()));
      b += kCrLf;
      if (object) {
        SyntaxClause(b, "SYNTAX", g->GetSyntax(), L + 3);
        SyntaxClause(b, "WRITE-SYNTAX", g->GetWriteSyntax(), L + 3);
        if (g->GetMinAccess() != kAccessNone) {
          Reserved(b, "MIN-ACCESS", false, L + 3);
          b += std::string(" ") + AccessText(g->GetMinAccess()) + kCrLf;
        }
      }
      TextBlock(b, "DESCRIPTION", g->GetDescription(), L + 3, true);
    }
  }
}

void SmiWriter::WriteTrap(std::string &b, const CComponentNode &component, int L) {
  const auto &c = *ComponentAs<CTrapComponent>(&component);
  // A trap has no place in the OID tree: its definition ends in a plain number below, and
  // FolderDefinition adds no parent clause.
  Text(b, c.GetName() + " ", false, L);
  Reserved(b, "TRAP-TYPE");
  b += " ";
  b += kCrLf;
  Reserved(b, "ENTERPRISE", false, L + 1);
  b += " " + Ref(Str(c.GetEnterprise())) + kCrLf;
  if (c.GetObjectCount() > 0) {
    Reserved(b, "VARIABLES", false, L + 1);
    b += " { ";
    ListItems(b, NamesOf(c.GetObjectCount(), [&](int i) { return c.GetObject(i); }), L + 1, true);
    b += " }";
    b += kCrLf;
  }
  TextBlock(b, "DESCRIPTION", c.GetDescription(), L + 1, false);
  TextBlock(b, "REFERENCE", c.GetReference(), L + 1, false);
  // The number is held in an int and printed as unsigned, like the arcs in WriteParentClause.
  Text(b, "::=  " + std::to_string(static_cast<uint32_t>(c.GetSubId())), true, L + 1);
}

// ---- sections ------------------------------------------------------------------

int SmiWriter::WriteSourceHeader(std::string &out) {
  const CArborComponent *root = tree_.GetRootComponent();
  // Without a root there is no module name to write. The 0 makes GenerateSource stop before
  // anything has been added to the text.
  if (root == nullptr) return 0;
  std::string module = Str(root->GetModuleName());
  std::string b;
  if (html_) {
    b += " <html> <head> <meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\" > <style "
         "type=\"text/css\"> .SMIcode { COLOR: #990000 } .SMIcomment { COLOR: #008000 } .SMInumber { COLOR: "
         "#008080 "
         "} .SMIreserved { COLOR: #0000FF; FONT-WEIGHT: bold; } .SMIstring { COLOR: #990000 } </style>";
    b += "<title> " + Esc(module) + " MIB Module Source File</title>";
    b += "</head> <body> <pre> ";
    Span(b, "SMIcomment");
  }
  b += "--\r\n";
  b += "-- " + Esc(CommentLineText(outputName_)) + kCrLf;
  b += std::string(kGeneratorLine) + kCrLf;
  // A clock set beforehand makes the header, and with it the whole text, the same on each run; 0
  // stands for the current time.
  b += "-- " + FormatTime(clock_ != 0 ? clock_ : std::time(nullptr), "%A, %B %d, %Y at %H:%M:%S") + kCrLf;
  b += "--\r\n";
  b += kCrLf;
  if (doc_.GetFlags() & CForgeDoc::kFlagConvertedToSmiV2)
    for (const char *line : kConvertedBlock) b += Esc(line) + kCrLf;
  // Closes the span opened at the end of the page head, so the whole opening block is coloured as
  // one comment. The revision lines below bring spans of their own through Quoted.
  EndSpan(b);
  if (options_.includeRevisionControl == 1) {
    std::vector<const CRevisionControlItem *> records = tree_.RevisionRecords();
    // Numbers run upwards to the revision being shown, whatever order the records are stored in.
    // Later revisions are left out, since the exported text does not contain their changes.
    for (int n = 1; n <= tree_.GetShownRevision(); ++n) {
      for (const CRevisionControlItem *r : records) {
        if (r->GetNumber() != n) continue;
        Quoted(b, ("Revision " + std::to_string(n) + " : " + r->GetName()).c_str(), true, true, -1);
        std::string date =
            r->GetDate().IsValid() ? FormatDate(r->GetDate(), "%A, %B %d, %Y at %H:%M:%S") : "";
        Quoted(b, ("Date: " + date).c_str(), true, true, -1);
        Quoted(b, "Comment:", true, true, -1);
        if (!r->GetDescription().empty()) Quoted(b, r->GetDescription().c_str(), true, true, -1);
        Quoted(b, "", true, true, -1);
      }
    }
  }
  // The module's comments as they were at the revision shown.
  const CComponentNode *shownRoot = Shown(root);
  if (HasText(shownRoot->GetCommentAbove())) {
    Quoted(b, shownRoot->GetCommentAbove(), true, true, -1);
    b += kCrLf;
  }
  b += Indent(1) + Esc(module) + " ";
  Reserved(b, "DEFINITIONS");
  b += " ::= ";
  Reserved(b, "BEGIN");
  b += kCrLf;
  b += " \r\n";
  out += b;
  return 1;
}

int SmiWriter::WriteImports(std::string &out) {
  // Keyed by module, so the clause lists modules in alphabetical order, while names within one
  // module keep the order in which they were added.
  std::multimap<std::string, std::string> imports;
  auto add = [&](const std::string &module, const std::string &name) {
    // A multimap accepts the same pair twice, so a node that is both a parent and an index would
    // appear twice without this search.
    auto range = imports.equal_range(module);
    for (auto it = range.first; it != range.second; ++it)
      if (it->second == name) return;
    imports.emplace(module, name);
  };
  // The type names that defined components use.
  std::set<std::string> usedTypes;
  // This pass must be complete before the next one begins: an imported type may come earlier in
  // the tree than the component that uses it, and the second pass decides at once whether to list
  // it.
  for (ItemId item = tree_.GetFirstChild(kNoItem); item != kNoItem;
       item = tree_.GetNextTreeItemPreorder(item, false)) {
    const CComponentNode *c = tree_.GetTreeItemComponent(item);
    if (c == nullptr || c->GetCreationType() != kCreationDefined) continue;
    for (const CSyntax *s : SyntaxesUsedBy(*Shown(c))) usedTypes.insert(s->TypeName());
  }
  // What the defined components use: their kinds decide which macros are imported, and the base
  // types of their syntaxes which SMI type names.
  std::set<int> kinds, baseTypes;
  bool genericTraps = false;
  const int baseCount = BaseCount();
  for (ItemId item = tree_.GetFirstChild(kNoItem); item != kNoItem;
       item = tree_.GetNextTreeItemPreorder(item, false)) {
    const CComponentNode *stored = tree_.GetTreeItemComponent(item);
    if (stored == nullptr) continue;
    const CComponentNode *c = Shown(stored);
    int kind = c->GetKind();
    if (c->IsImported()) {
      if (kind == kKindTypeAssignment || kind == kKindTextualConvention) {
        // An imported type is listed when a defined component uses it by name; other imported
        // types stay out of the clause.
        if (usedTypes.count(c->GetName()) != 0) add(Str(c->GetModuleName()), c->GetName());
        continue;
      }
      if (ImportListsNode(tree_, item)) add(Str(c->GetModuleName()), c->GetName());
      continue;
    }
    if (c->GetCreationType() != kCreationDefined) continue;
    kinds.insert(kind);
    for (const CSyntax *s : SyntaxesUsedBy(*c)) {
      int position = s->GetBaseType();
      if (position >= 0 && position < baseCount && position < static_cast<int>(doc_.GetTypeList().size()))
        baseTypes.insert(doc_.GetTypeList()[static_cast<size_t>(position)].number);
    }
    // Covers names used outside the tree's parent links, such as an index column or a trap's
    // enterprise from another module. A name that is unknown or defined here adds nothing.
    auto addImported = [&](const char *name) {
      if (!HasText(name)) return;
      const CComponentNode *named = tree_.GetTreeItemComponent(tree_.FindItemByName(name));
      if (named != nullptr && named->IsImported()) add(Str(named->GetModuleName()), named->GetName());
    };
    if (kind == kKindRow) {
      const auto *row = ComponentAs<CObjectTypeComponent>(c);
      for (int i = 0; i < row->GetIndexCount(); ++i) addImported(row->GetIndex(i));
    }
    if (kind == kKindTrap) {
      const char *enterprise = ComponentAs<CTrapComponent>(c)->GetEnterprise();
      addImported(enterprise);
      // A generic trap's ENTERPRISE snmp is RFC1213-MIB's node unless the
      // document has one of that name.
      if (HasText(enterprise) && std::string(enterprise) == "snmp" && tree_.FindItemByName("snmp") == kNoItem)
        genericTraps = true;
    }
  }
  const CArborComponent *root = tree_.GetRootComponent();
  std::string own = root != nullptr ? Str(root->GetModuleName()) : "";
  if (genericTraps && own != "RFC1213-MIB") add("RFC1213-MIB", "snmp");
  // Gives the name with its markup already applied. The output loop below recognises this by the
  // leading "<span" and does not escape it again.
  auto macro = [&](const std::string &name) {
    std::string m;
    Reserved(m, name);
    return m;
  };
  auto baseType = [&](const char *module, int code, const char *name) {
    if (baseTypes.count(code) != 0) imports.emplace(module, name);
  };
  auto construct = [&](const char *module, bool counted, const char *name) {
    if (counted) imports.emplace(module, html_ ? macro(name) : std::string(name));
  };
  auto counted = [&](int kind) { return kinds.count(kind) != 0; };
  if (doc_.GetSmiVersion() == kSmiV1) {
    // A module must not import from itself, so each group is left out when the document is the
    // very module that defines those names. The same test guards the groups below.
    if (own != "RFC1155-SMI") {
      baseType("RFC1155-SMI", kTypeTimeTicks, "TimeTicks");
      baseType("RFC1155-SMI", kTypeIpAddress, "IpAddress");
      baseType("RFC1155-SMI", kTypeCounter, "Counter");
      baseType("RFC1155-SMI", kTypeGauge, "Gauge");
      baseType("RFC1155-SMI", kTypeOpaque, "Opaque");
      baseType("RFC1155-SMI", kTypeNetworkAddress, "NetworkAddress");
    }
    if (own != "RFC-1212") construct("RFC-1212", counted(kKindScalar) || counted(kKindTable), "OBJECT-TYPE");
    if (own != "RFC-1215") construct("RFC-1215", counted(kKindTrap), "TRAP-TYPE");
  } else if (doc_.GetSmiVersion() == kSmiV2) {
    if (own != "SNMPv2-SMI") {
      const char *smi = "SNMPv2-SMI";
      baseType(smi, kTypeTimeTicks, "TimeTicks");
      baseType(smi, kTypeIpAddress, "IpAddress");
      baseType(smi, kTypeOpaque, "Opaque");
      baseType(smi, kTypeInteger32, "Integer32");
      baseType(smi, kTypeUnsigned32, "Unsigned32");
      baseType(smi, kTypeGauge32, "Gauge32");
      baseType(smi, kTypeCounter32, "Counter32");
      baseType(smi, kTypeCounter64, "Counter64");
      // BITS is never imported, whatever "Include BITS" says: it is a
      // construct of the language, and an IMPORTS clause that lists it is
      // refused by every SMIv2 compiler.
      construct(smi, counted(kKindScalar) || counted(kKindTable), "OBJECT-TYPE");
      construct(smi, counted(kKindModuleIdentity), "MODULE-IDENTITY");
      construct(smi, counted(kKindObjectIdentity), "OBJECT-IDENTITY");
      construct(smi, counted(kKindNotificationType), "NOTIFICATION-TYPE");
    }
    if (own != "SNMPv2-TC") construct("SNMPv2-TC", counted(kKindTextualConvention), "TEXTUAL-CONVENTION");
    if (own != "SNMPv2-CONF") {
      construct("SNMPv2-CONF", counted(kKindObjectGroup), "OBJECT-GROUP");
      construct("SNMPv2-CONF", counted(kKindAgentCapabilities), "AGENT-CAPABILITIES");
      construct("SNMPv2-CONF", counted(kKindModuleCompliance), "MODULE-COMPLIANCE");
      construct("SNMPv2-CONF", counted(kKindNotificationGroup), "NOTIFICATION-GROUP");
    }
  }
  std::string b;
  if (!imports.empty()) {
    if (html_) b += "<a name=\"IMPORTS\">&nbsp;</a>";
    Reserved(b, "IMPORTS", true, 2);
    // The loop has no step of its own: the inner loop moves the iterator past all names of one
    // module, and the next round starts at the following module.
    for (auto it = imports.begin(); it != imports.end();) {
      const std::string module = it->first;
      std::vector<std::string> names;
      for (; it != imports.end() && it->first == module; ++it) names.push_back(it->second);
      b += Indent(3);
      for (size_t i = 0; i < names.size(); ++i) {
        // Macro names come already marked up; the others are plain text.
        b += names[i].rfind("<span", 0) == 0 ? names[i] : Esc(names[i]);
        if (i + 1 < names.size()) {
          b += ", ";
          // Breaks after each fifth name, but just when another follows, so a list of exactly five
          // ends without an extra line.
          if ((i + 1) % 5 == 0) b += kCrLf + Indent(3);
        }
      }
      b += Indent(3) + kCrLf;
      Reserved(b, "FROM", false, 4);
      b += " " + Esc(module);
      // The last module gets no line end here, so the semicolon that closes the clause stands
      // directly behind its name.
      if (it != imports.end()) b += Indent(3) + kCrLf;
    }
    b += ";";
    b += kCrLf;
    b += Indent(1) + kCrLf;
  }
  b += Indent(1) + kCrLf;
  out += b;
  return 1;
}

int SmiWriter::WriteMacroDefinitions(std::string &out) {
  const CArborComponent *root = tree_.GetRootComponent();
  if (root == nullptr) return 0;
  // Having nothing to write counts as success; a 0 would make GenerateSource abandon the export.
  if (options_.insertMacro != 1) return 1;
  std::string module = Str(root->GetModuleName());
  for (const MacroEntries &m : kMacros) {
    if (module != m.module) continue;
    std::string b;
    Span(b, "SMIcomment");
    b += "--\r\n-- MACRO definitions\r\n--\r\n" + Indent(1) + kCrLf;
    EndSpan(b);
    for (const char *entry : m.entries) {
      b += Indent(1);
      Reserved(b, "SMI");
      b += Indent(1);
      Reserved(b, entry, true);
    }
    b += Indent(1) + kCrLf;
    out += b;
  }
  return 1;
}

int SmiWriter::WriteModuleIdentitySection(std::string &out) {
  ItemId root = tree_.GetRootItem();
  ItemId first = tree_.GetFirstChild(root);
  // SMIv1 has no MODULE-IDENTITY, and an empty tree has none to write; both end normally.
  if (doc_.GetSmiVersion() != kSmiV2 || first == kNoItem || tree_.GetTreeItemComponent(first) == nullptr)
    return 1;
  for (ItemId item = first; item != kNoItem && tree_.IsInSubtree(item, root);
       item = tree_.GetNextTreeItemPreorder(item, false)) {
    const CComponentNode *stored = tree_.GetTreeItemComponent(item);
    if (stored == nullptr || stored->GetKind() != kKindModuleIdentity ||
        stored->GetCreationType() != kCreationDefined)
      continue;
    const CComponentNode &c = *Shown(stored);
    std::string b;
    CommentAbove(b, c, 2);
    WriteModuleIdentity(b, c, 2);
    WriteParentClause(b, item, false, true, 2);
    CommentBelow(b, c);
    b += Indent(2) + kCrLf;
    b += Indent(1) + kCrLf;
    out += b;
    // Stops at the first one, since a module has a single MODULE-IDENTITY. SMIv2 wants it directly
    // after IMPORTS, so it is written here and WriteNodes passes over this kind.
    break;
  }
  return 1;
}

void SmiWriter::FolderDefinition(std::string &b, const CComponentNode &c, int level) {
  if (c.GetKind() == kKindTypeAssignment || c.GetKind() == kKindInvalidType) {
    b += Indent(level) + Def(c.GetName()) + " ::= ";
    WriteSyntax(b, SyntaxOf(c), true, false, level);
    b += kCrLf;
  } else if (c.GetKind() == kKindTextualConvention) {
    const auto &tc = *ComponentAs<CTextualConventionComponent>(&c);
    b += Indent(level) + Def(c.GetName()) + " ::= ";
    Reserved(b, "TEXTUAL-CONVENTION", true);
    if (HasText(tc.GetDisplayHint())) TextBlock(b, "DISPLAY-HINT", tc.GetDisplayHint(), level + 1, false);
    StatusLine(b, tc.GetStatus(), level + 1);
    TextBlock(b, "DESCRIPTION", tc.GetDescription(), level + 1, true);
    TextBlock(b, "REFERENCE", tc.GetReference(), level + 1, false);
    SyntaxClause(b, "SYNTAX", tc.GetSyntax(), level + 1);
  } else {
    // Whatever is not a type or a textual convention is taken for a trap, and WriteTrap views it
    // as one without a test. Callers must pass no other kinds.
    WriteTrap(b, c, level);
  }
}

// Takes the item for the place in the tree and c for the content, which may be a revision's saved
// copy. The order is fixed: name, body, then the parent clause that ends the definition.
void SmiWriter::NodeDefinition(std::string &b, ItemId item, const CComponentNode &c, int level) {
  const int kind = c.GetKind();
  b += Indent(level) + Def(c.GetName()) + " ";
  switch (kind) {
    case kKindOidNode:
      Reserved(b, "OBJECT IDENTIFIER");
      b += " ";
      break;
    case kKindScalar:
    case kKindTable:
    case kKindRow:
    case kKindColumn:
      WriteObjectType(b, c, level);
      break;
    case kKindObjectIdentity:
    case kKindObjectGroup:
    case kKindNotificationType:
    case kKindNotificationGroup:
      WriteDescribedBody(b, c, level);
      break;
    case kKindAgentCapabilities:
      WriteAgentCapabilities(b, c, level);
      break;
    case kKindModuleCompliance:
      WriteModuleCompliance(b, c, level);
      break;
    default:
      break;
  }
  // A plain node stays on one line, as in "foo OBJECT IDENTIFIER ::= { bar 1 }", so its clause is
  // not indented; for the other kinds it starts a line of its own.
  WriteParentClause(b, item, false, kind != kKindOidNode, level);
}

std::string SmiWriter::NodePreview(ItemId item, const CComponentNode &stored) {
  // While an older revision is shown, the preview is of its saved copy.
  const CComponentNode &c = *Shown(&stored);
  std::string b;
  // An imported node's definition belongs to another module, so the preview says where it comes
  // from; the export itself skips such nodes.
  if (c.GetCreationType() == kCreationImported)
    b += std::string("-- Imported FROM ") + Str(c.GetModuleName()) + kCrLf + kCrLf;
  CommentAbove(b, c, 0);
  switch (c.GetKind()) {
    case kKindOidNode:
    case kKindScalar:
    case kKindTable:
    case kKindRow:
    case kKindColumn:
    case kKindObjectIdentity:
    case kKindObjectGroup:
    case kKindAgentCapabilities:
    case kKindModuleCompliance:
    case kKindNotificationType:
    case kKindNotificationGroup:
      NodeDefinition(b, item, c, 0);
      break;
    case kKindTrap:
    case kKindTypeAssignment:
    case kKindInvalidType:  // a placeholder type of an opened source: still a type assignment
    case kKindTextualConvention:
      FolderDefinition(b, c, 0);
      break;
    case kKindModuleIdentity:
      WriteModuleIdentity(b, c, 0);
      WriteParentClause(b, item, false, true, 0);
      break;
    // A kind without a layout of its own shows just its place in the tree.
    default:
      WriteParentClause(b, item, false, true, 0);
      break;
  }
  CommentBelow(b, c);
  b += kCrLf;
  return b;
}

int SmiWriter::WriteFolder(std::string &out, ItemId folder, int kind, const char *title) {
  // Delays the heading until a definition is really written, so a folder that is empty or holds
  // just imported items leaves no heading behind.
  bool any = false;
  if (folder != kNoItem && tree_.GetTreeItemComponent(tree_.GetFirstChild(folder)) != nullptr) {
    for (ItemId item = tree_.GetFirstChild(folder); item != kNoItem; item = tree_.GetNextSibling(item)) {
      const CComponentNode *stored = tree_.GetTreeItemComponent(item);
      // The stored component decides whether the item belongs in this section; its text is then
      // taken from the copy at the shown revision.
      if (stored == nullptr || stored->GetKind() != kind || stored->GetCreationType() != kCreationDefined)
        continue;
      const CComponentNode &c = *Shown(stored);
      std::string &b = out;  // each definition goes straight to the output
      if (!any) {
        Span(b, "SMIcomment");
        b += std::string("--\r\n-- ") + title + "\r\n--\r\n" + Indent(1) + kCrLf;
        EndSpan(b);
        any = true;
      }
      CommentAbove(b, c, 2);
      FolderDefinition(b, c, 2);
      CommentBelow(b, c);
      Advance();
    }
  }
  out += Indent(1) + kCrLf;
  return 1;
}

int SmiWriter::WriteTypeAssignments(std::string &out) {
  return WriteFolder(out, tree_.GetTaFolder(), kKindTypeAssignment, "Type definitions");
}
int SmiWriter::WriteTextualConventions(std::string &out) {
  return WriteFolder(out, tree_.GetTcFolder(), kKindTextualConvention, "Textual conventions");
}
int SmiWriter::WriteTraps(std::string &out) {
  return WriteFolder(out, tree_.GetTrapFolder(), kKindTrap, "Trap definitions");
}

int SmiWriter::WriteNodes(std::string &out) {
  ItemId root = tree_.GetRootItem();
  ItemId first = tree_.GetFirstChild(root);
  bool header = false;
  if (root != kNoItem && first != kNoItem && tree_.GetTreeItemComponent(first) != nullptr) {
    // The preorder walk does not end with the root's last descendant by itself; the subtree test
    // keeps it from running on into items outside the node tree.
    for (ItemId item = first; item != kNoItem && tree_.IsInSubtree(item, root);
         item = tree_.GetNextTreeItemPreorder(item, false)) {
      const CComponentNode *stored = tree_.GetTreeItemComponent(item);
      if (stored == nullptr || stored->GetCreationType() != kCreationDefined) continue;
      std::string &b = out;  // each definition goes straight to the output
      if (!header) {
        Span(b, "SMIcomment");
        b += std::string("--\r\n-- Node definitions\r\n--\r\n") + Indent(1) + kCrLf;
        EndSpan(b);
        header = true;
      }
      const CComponentNode &c = *Shown(stored);
      int kind = c.GetKind();
      // The MODULE-IDENTITY has already been written after IMPORTS, and a second one would define
      // the name twice. A node without a name cannot be written as a definition.
      if (kind == kKindModuleIdentity || c.GetName().empty()) continue;
      CommentAbove(b, c, 2);
      NodeDefinition(b, item, c, 2);
      CommentBelow(b, c);
      b += Indent(2) + kCrLf;
      // The row's SYNTAX names a type that must be defined somewhere in the module, and this puts
      // it right behind the row.
      if (kind == kKindRow) WriteSequence(out, item, 2);
      Advance();
    }
  }
  out += Indent(1) + kCrLf;
  return 1;
}

int SmiWriter::WriteSourceFooter(std::string &out) {
  const CArborComponent *root = tree_.GetRootComponent();
  if (root == nullptr) return 0;
  std::string b;
  Reserved(b, "END", true, 1);
  const CComponentNode *shownRoot = Shown(root);
  if (HasText(shownRoot->GetCommentBelow())) Quoted(b, shownRoot->GetCommentBelow(), true, true, -1);
  // There is no EndSpan for this one: the page's closing text further down carries the "</span>"
  // itself, so adding a call would close it twice.
  Span(b, "SMIcomment");
  b += kCrLf;
  b += "--\r\n-- " + Esc(CommentLineText(outputName_)) + "\r\n--\r\n";
  if (html_) b += "<a name=\"UndefinedNotImportedName\"></a></span></pre> </body> </html> ";
  out += b;
  return 1;
}

// Adds the whole module text to out and returns 1, or returns 0 when the check declines or a
// section fails. After a failing section out may already hold the sections before it, so the
// caller must throw the text away, as ExportToFile does by not writing it.
int SmiWriter::GenerateSource(std::string *out) {
  if (options_.performCheck == 1 && check_ && check_() == 1) return 0;
  // One unit per possible definition, plus 30 for the three steps below that advance by a fixed
  // 10.
  int range = tree_.GetNodeCount() + tree_.GetTcCount() + tree_.GetTaCount() + tree_.GetTrapCount() + 30;
  // Room for a typical definition per item up front: the text is not copied
  // as it grows, and room never written costs no memory.
  out->reserve(out->size() + static_cast<size_t>(range) * (html_ ? 1024 : 512));
  doc_.ShowProgress(range);
  position_ = 0;
  // Has to run before the first section, because links in the page are resolved against these
  // anchors while the text is being written.
  if (html_) RebuildAnchors();
  // A progress message, the sections run under it and the units added afterwards. The advance is 0
  // where the sections count their own definitions through Advance.
  struct Step {
    const char *text;
    std::vector<int (SmiWriter::*)(std::string &)> sections;
    int advance;
  };
  // The order of the steps is the order of the text: header, IMPORTS, module identity, types,
  // nodes, traps, footer. Moving a step moves its section in the module.
  const Step steps[] = {
      {"Creating source header.", {&SmiWriter::WriteSourceHeader}, 10},
      {"Resolving IMPORTS.",
       {&SmiWriter::WriteImports, &SmiWriter::WriteMacroDefinitions, &SmiWriter::WriteModuleIdentitySection},
       10},
      {"Creating type definitions.", {&SmiWriter::WriteTypeAssignments}, 0},
      {"Creating TEXTUAL-CONVENTIONs.", {&SmiWriter::WriteTextualConventions}, 0},
      {"Creating nodes.", {&SmiWriter::WriteNodes}, 0},
      {"Creating TRAP-TYPEs.", {&SmiWriter::WriteTraps}, 0},
      {"Creating source footer.", {&SmiWriter::WriteSourceFooter}, 10},
  };
  for (const Step &step : steps) {
    doc_.UpdateProgress(step.text, position_);
    for (auto section : step.sections) {
      if (!(this->*section)(*out)) {
        doc_.UpdateProgress("Error while creating source file.", position_);
        // The progress display was opened above, so the failing path has to close it as well
        // before leaving.
        doc_.CloseProgress();
        return 0;
      }
    }
    position_ += step.advance;
  }
  doc_.UpdateProgress("Finishing.", position_);
  doc_.CloseProgress();
  return 1;
}

}  // namespace forge
