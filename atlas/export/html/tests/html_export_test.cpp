// The HTML page and the Dynamic HTML pages of anvil-compiled modules: the
// markup of the fixtures, the anchor register, escaping of module texts,
// the tree page's items, the batch runs, and every corpus module checked by
// xmllint and against its text export.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "atlascommon/ExportHelpers.h"
#include "atlashtml/Smidb2Html.h"
#include "atlassmi/Smidb2Txt.h"
#include "compiled_modules.h"
#include "mibhelpers/VaultHlp.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "testsupport/run_program.h"
#include "testsupport/source_tree.h"
#include "testsupport/temp_env.h"
#include "vault/vault.h"

namespace {

namespace fs = std::filesystem;

using exporttest::Capture;
using exporttest::CompiledModules;

::testing::Environment *const kModules = ::testing::AddGlobalTestEnvironment(
    new CompiledModules({"atlas/export/smi/tests/data", "atlas/export/html/tests/data"}));

// Binary mode keeps the CR LF pairs that the checks compare literally. A file that can't be opened
// gives an empty string instead of an error, so callers notice it only because their search or
// comparison then fails.
std::string ReadFile(const fs::path &path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Drops each carriage return, not just those before a line feed, so that page and text export can
// be compared on line feeds alone.
std::string WithoutCarriageReturns(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

// What a reader of the page sees inside <pre>: tags dropped, entities read.
std::string PreText(const std::string &page) {
  // Takes the first opening tag and the last closing one, so a closing tag that slipped unescaped
  // into a module text would lie inside the range and change the result. If either is missing, the
  // result is empty.
  const size_t open = page.find("<pre>"), close = page.rfind("</pre>");
  if (open == std::string::npos || close == std::string::npos) return {};
  std::string plain;
  bool inTag = false;
  for (size_t i = open + 5; i < close; ++i) {
    const char c = page[i];
    // The order of the three tests drops both brackets: the opening one sets the flag before the
    // character could be appended, the closing one clears it only afterwards. "a<b>c" gives "ac".
    if (c == '<') inTag = true;
    if (!inTag) plain += c;
    if (c == '>') inTag = false;
  }
  std::string out;
  for (size_t i = 0; i < plain.size(); ++i) {
    bool replaced = false;
    // Entities are read in a single pass, after the tags are gone, so decoded characters are not
    // looked at again: "&amp;lt;" becomes "&lt;" and not "<". None of the five entities is a
    // prefix of another, so the map's order doesn't matter.
    for (const auto &[entity, character] : std::map<std::string, char>{
             {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&#39;", '\''}}) {
      if (plain.compare(i, entity.size(), entity) == 0) {
        out += character;
        // The loop's own increment takes the last step: for "&lt;" the index moves 3 here and 1
        // there.
        i += entity.size() - 1;
        replaced = true;
        break;
      }
    }
    if (!replaced) out += plain[i];
  }
  return WithoutCarriageReturns(out);
}

// The text from the DEFINITIONS line on.
std::string FromDefinitions(const std::string &text, const std::string &module) {
  // Cuts off the heading comments, where the page names its own .html file and so can't equal the
  // text export. Without a DEFINITIONS line the result is empty.
  const size_t at = text.find(module + " DEFINITIONS");
  return at == std::string::npos ? std::string() : text.substr(at);
}

// Returns what the first capture group matched, so the pattern must have one. The iterator keeps a
// pointer to the pattern, which is why it is a named parameter here; a caller's temporary lives
// until the call returns.
std::vector<std::string> Matches(const std::string &text, const std::regex &pattern) {
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
    found.push_back((*it)[1].str());
  return found;
}

// Every link of a page leads to an anchor on it, to a page of a module of
// the run, or to one of the two addresses of the header.
void ExpectLinksResolve(const std::string &page, const std::vector<std::string> &modules,
                        const std::string &what) {
  // The list keeps repeats and the set doesn't, so a difference in size means that two anchors
  // share a name.
  const std::vector<std::string> names = Matches(page, std::regex("<a name=\"([^\"]*)\">"));
  const std::set<std::string> anchors(names.begin(), names.end());
  EXPECT_EQ(anchors.size(), names.size()) << what << ": an anchor stands twice";
  for (const std::string &href : Matches(page, std::regex("href=\"([^\"]*)\""))) {
    // An empty href is no out-of-range access: index 0 of an empty string reads as the null
    // character, and the link then falls through to the module check below.
    if (href[0] == '#') {
      EXPECT_TRUE(anchors.count(href.substr(1))) << what << ": " << href;
    } else if (href.rfind("https://", 0) != 0) {
      // "SNMPv2-SMI.html#enterprises" is reduced to "SNMPv2-SMI". With an empty module list each
      // link of this kind fails, which is how callers demand a page that leads to no other module.
      const std::string module = href.substr(0, href.find(".html"));
      EXPECT_NE(std::find(modules.begin(), modules.end(), module), modules.end()) << what << ": " << href;
    }
  }
}

// The size is tested first because the subtraction is unsigned and would wrap around for a text
// shorter than the ending.
bool EndsWith(const std::string &text, const std::string &end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// One tree_node call of a tree page, in the order of the call's arguments. The strings stay as the
// script writes them, with backslash escapes not undone. children and next are 0 or 1: whether
// items lie below this one, and whether another follows it under the same parent.
struct TreeItem {
  std::string name, link, icon, oid, status, syntax;
  int level, children, next;
};

std::vector<TreeItem> TreeItems(const std::string &page) {
  // Name, link and syntax may hold backslash escapes, so a quote written as \' doesn't end the
  // string. The fifth argument has to be empty and the line must end in CR LF; a call of another
  // shape is passed over, and the number check below then fails at the next item that does match.
  static const std::regex kItem(
      "tree_items\\[(\\d+)\\] = new tree_node\\('((?:[^'\\\\]|\\\\.)*)', '((?:[^'\\\\]|\\\\.)*)', '([^']*)', "
      "'', '([^']*)', '([^']*)', '((?:[^'\\\\]|\\\\.)*)', (\\d+), ([01]), ([01])\\);\r\n");
  std::vector<TreeItem> items;
  for (auto it = std::sregex_iterator(page.begin(), page.end(), kItem); it != std::sregex_iterator(); ++it) {
    const std::smatch &m = *it;
    // The script's own numbers must run 0, 1, 2 and so on without gaps, so that a position in the
    // returned vector is also the item number in the page. The browser test relies on this.
    EXPECT_EQ(std::stoul(m[1].str()), items.size());
    // The groups fill the members by position, so the members, the pattern and this line have to
    // change together.
    items.push_back({m[2], m[3], m[4], m[5], m[6], m[7], std::stoi(m[8]), std::stoi(m[9]), std::stoi(m[10])});
  }
  return items;
}

// Finds the first item of that name, or null. The pointer goes into the caller's vector and dies
// when the vector is assigned anew or changed.
const TreeItem *FindItem(const std::vector<TreeItem> &items, const std::string &name) {
  for (const TreeItem &item : items)
    if (item.name == name) return &item;
  return nullptr;
}

// Each test gets fresh exporters and a fresh profile, but the clock, the profile reader and the
// vault are shared by the whole process, so SetUp and TearDown have to install and release them in
// pairs.
class HtmlExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pages print the time of day, so the zone is fixed along with the clock; tzset makes the
    // C library take up the new TZ value.
    setenv("TZ", "UTC", 1);
    tzset();
    atlas::SetExportClock([] { return std::time_t{1452859200}; });  // Friday, January 15, 2016 12:00 UTC
    // The reader looks into profile_ at the moment of the call, so a test can change a setting
    // between two exports. It holds a pointer to this fixture and must be removed before the
    // fixture is destroyed.
    atlas::SetExportProfileReader([this](const std::string &section, const std::string &key, int fallback) {
      if (section != "Settings") return fallback;
      auto found = profile_.find(key);
      return found == profile_.end() ? fallback : found->second;
    });
  }
  // Dropping the reader ends its use of this fixture, and unloading the vault keeps the modules of
  // one test from deciding what the next one finds.
  void TearDown() override {
    atlas::SetExportClock(nullptr);
    atlas::SetExportProfileReader(nullptr);
    CVaultHlp::Instance().UnloadAll();
  }

  // Exports one module and then clears state and anchors, so that the next page starts its anchor
  // numbering afresh. The tree asked for with withTree outlives this clearing: tests call
  // TreePage() after this returns. A failed export is reported, but the test goes on with whatever
  // page holds.
  std::string Page(const std::string &module, bool withTree = false, const std::string &pageName = "") {
    std::string page;
    EXPECT_EQ(html_.ExportModule(module, page, pageName, false, withTree), 1) << module;
    html_.ClearExportState();
    html_.ClearAnchors();
    return page;
  }
  // The text export of the same module is the reference for what a reader of the page should see.
  std::string Text(const std::string &module) {
    std::string text;
    EXPECT_EQ(text_.ExportModule(module, text, "", false), 1) << module;
    return text;
  }

  // Keys that are not listed fall back to the exporter's own default. Comments are on here; the
  // corpus and browser tests turn them off.
  std::map<std::string, int> profile_{{"ExportSMIComments", 1}};
  CSmidb2Html html_;
  CSmidb2Txt text_;
};

TEST_F(HtmlExportTest, AnchorRegister) {
  struct Case {
    const char *name;
    bool unique;
    const char *anchor;
  };
  // The order matters, since the register carries over from row to row. Anchors are lower-cased; a
  // spelling seen before gets its old anchor back, and a new one differing only in case gets the
  // next number: ifEntry, IfEntry, IFENTRY give ifentry, ifentry_DUP_1, ifentry_DUP_2. With false
  // the name is only looked up, and an unknown spelling leads to "imports".
  const Case cases[] = {
      {"ifEntry", true, "ifentry"}, {"IfEntry", true, "ifentry_DUP_1"},  {"IFENTRY", true, "ifentry_DUP_2"},
      {"ifEntry", true, "ifentry"}, {"IfEntry", false, "ifentry_DUP_1"}, {"iFeNtRy", false, "imports"},
      {"system", true, "system"},   {"System", true, "system_DUP_1"},    {"system", false, "system"},
  };
  for (const Case &c : cases) EXPECT_EQ(html_.GetAnchorName(c.name, c.unique), c.anchor) << c.name;
  html_.ClearAnchors();
  // The failed lookup reserves nothing: the next line still gets the plain "ifentry", without a
  // number.
  EXPECT_EQ(html_.GetAnchorName("ifEntry", false), "imports");
  EXPECT_EQ(html_.GetAnchorName("IfEntry", true), "ifentry");

  // An unknown code returns false and leaves the caller's string alone, so the old value serves as
  // the marker. The last argument asks for markup, which colours "deprecated" but leaves "current"
  // plain.
  std::string status = "kept";
  EXPECT_FALSE(StatusToHtml(6, status, true));
  EXPECT_EQ(status, "kept");
  EXPECT_TRUE(StatusToHtml(4, status, true));
  EXPECT_EQ(status, "<font color=\"#FF0000\">deprecated</font>");
  EXPECT_TRUE(StatusToHtml(4, status, false));
  EXPECT_EQ(status, "deprecated");
  EXPECT_TRUE(StatusToHtml(5, status, true));
  EXPECT_EQ(status, "current");

  // An ampersand is escaped even where it already begins an entity, so the reader sees the
  // module's text literally: "&amp;" turns into "&amp;amp;".
  EXPECT_EQ(atlas::HtmlEscape("<a href=\"x\">&amp;</a>"), "&lt;a href=&quot;x&quot;&gt;&amp;amp;&lt;/a&gt;");
  EXPECT_EQ(atlas::UrlEncode("A-MIB_1.x~"), "A-MIB_1.x~");
  // Both kinds of quotes are encoded, so a name fits into an attribute and into a quoted script
  // string alike.
  EXPECT_EQ(atlas::UrlEncode("a b'\"<>/#%"), "a%20b%27%22%3C%3E%2F%23%25");
  // The slash of an end tag gets a backslash because a browser ends a script element at its end
  // tag even inside a quoted string. To the script "<\/" means the same as "</".
  EXPECT_EQ(atlas::ScriptString("it's C:\\x\r\n</script>"), "it\\'s C:\\\\x\\r\\n<\\/script>");
  // Every byte of a UTF-8 name is encoded, whatever the locale; a "<" that
  // opens no end tag stays, also as the last byte.
  EXPECT_EQ(atlas::UrlEncode("caf\xc3\xa9 1"), "caf%C3%A9%201");
  EXPECT_EQ(atlas::ScriptString("a<b</c<"), "a<b<\\/c<");
}

TEST_F(HtmlExportTest, FixturePageHeadAndMarkup) {
  const std::string page = Page("KX-EXPORT-TEST-MIB");
  // The style sheet with the built-in colours, UTF-8, and the page's frame.
  for (const char *line :
       {".SMIcomment { COLOR: #006600 }\r\n", ".SMInumber { COLOR: #0099cc }\r\n",
        ".SMIreserved { COLOR: #0000cc; FONT-WEIGHT: bold; }\r\n", ".SMIstring { COLOR: #990000 }\r\n",
        "charset=utf-8",
        "<title>KX-EXPORT-TEST-MIB MIB Module Definition File</title>\r\n</head>\r\n<body><pre>",
        "<span class=\"SMIComment\">-- KX-EXPORT-TEST-MIB.html\r\n</span>",
        "<span class=\"SMIComment\">-- Friday, January 15, 2016 at 12:00:00\r\n</span>",
        "KX-EXPORT-TEST-MIB<span class=\"SMIreserved\"> DEFINITIONS</span> ::= <span "
        "class=\"SMIreserved\">BEGIN</span>\r\n\r\n",
        "\t<span class=\"SMIreserved\"><a name=\"imports\">IMPORTS</a>\r\n</span>",
        "<span class=\"SMIreserved\">\tFROM </span>SNMPv2-SMI",
        // Definitions anchored, parents linked, numbers marked.
        "\t<a name=\"kxtable\">kxTable</a> <span class=\"SMIreserved\">OBJECT-TYPE</span>\r\n",
        "::= { <a href=\"#kxtable\">kxTable</a> <span class=\"SMInumber\">1</span> }",
        "<span class=\"SMIComment\">\t-- 1.3.6.1.4.1.99991",
        "<span class=\"SMIreserved\">SEQUENCE OF</span> KxEntry", "<span class=\"SMIstring\">\"",
        "<span class=\"SMIreserved\">END</span></pre></body>\r\n</html>\r\n"})
    EXPECT_NE(page.find(line), std::string::npos) << line;
  // A quoted text is one span, quotes included, with no mark-up inside.
  size_t spans = 0;
  // Each pass searches again from one character after the last hit, so the loop visits each string
  // span once and ends when none is left.
  for (size_t at = page.find("<span class=\"SMIstring\">"); at != std::string::npos;
       at = page.find("<span class=\"SMIstring\">", at + 1)) {
    const size_t open = at + std::strlen("<span class=\"SMIstring\">");
    const std::string text = page.substr(open, page.find("</span>", open) - open);
    EXPECT_EQ(text.find('<'), std::string::npos) << text;
    // This one has to stop the test, since front() and back() are undefined on an empty string.
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.front(), '"');
    EXPECT_EQ(text.back(), '"') << text;
    // A bare pair of quotes has size 2 and isn't counted, so the check after the loop proves that
    // at least one span with real text was examined.
    if (text.size() > 2) ++spans;
  }
  EXPECT_GT(spans, 0u);
  // Without a module list nothing leads to another module's page.
  EXPECT_EQ(page.find(".html#"), std::string::npos);
  EXPECT_EQ(page.find("HTML group index"), std::string::npos);
  ExpectLinksResolve(page, {}, "KX-EXPORT-TEST-MIB");
  // The page is cut at the DEFINITIONS line because the heading before it holds the page's own
  // name. Were that line missing, substr would throw and fail the test.
  EXPECT_EQ(PreText(page).substr(PreText(page).find("KX-EXPORT-TEST-MIB DEFINITIONS")),
            FromDefinitions(WithoutCarriageReturns(Text("KX-EXPORT-TEST-MIB")), "KX-EXPORT-TEST-MIB"));

  // Colours from the profile: red in the low byte.
  profile_["HTMLColorReserved"] = 0x0000ff;
  // A value of -1 stands for no choice of colour and leaves the built-in one, whereas 0x0000ff
  // above turns into #ff0000.
  profile_["HTMLColorNumber"] = -1;
  const std::string coloured = Page("KX-EXPORT-TEST-MIB");
  EXPECT_NE(coloured.find(".SMIreserved { COLOR: #ff0000; FONT-WEIGHT: bold; }"), std::string::npos);
  EXPECT_NE(coloured.find(".SMInumber { COLOR: #0099cc }"), std::string::npos);
}

// Modules of the run are linked from IMPORTS; six modules break the group
// index after the fifth.
TEST_F(HtmlExportTest, ModuleListLinksAndGroupIndex) {
  // The exported module is itself in the list, as in a real run, and the order given here is the
  // order of the group index.
  const std::vector<std::string> modules = {"KX-EXPORT-TEST-MIB", "SNMPv2-SMI", "SNMPv2-TC",
                                            "SNMPv2-CONF",        "IF-MIB",     "KX-EXPORT-V1-MIB"};
  html_.SetModules(modules);
  const std::string page = Page("KX-EXPORT-TEST-MIB");
  EXPECT_NE(page.find("<a href=\"SNMPv2-SMI.html#enterprises\">enterprises</a>"), std::string::npos);
  EXPECT_NE(page.find("<span class=\"SMIreserved\">\tFROM </span><a href=\"SNMPv2-SMI.html\">SNMPv2-SMI</a>"),
            std::string::npos);
  // A macro name in IMPORTS stays a reserved word without a link, although SNMPv2-SMI is in the
  // list.
  EXPECT_NE(page.find("<span class=\"SMIreserved\">MODULE-IDENTITY</span>"), std::string::npos);
  // Each name but the last is followed by a comma and a space, also at the break after the fifth,
  // and the last by a full stop. The first line break of the index is a bare line feed while the
  // others are CR LF, so the literal must keep the difference.
  EXPECT_NE(
      page.find("<span class=\"SMIComment\">\r\n-- HTML group index:\n-- "
                "<a href=\"KX-EXPORT-TEST-MIB.html\">KX-EXPORT-TEST-MIB</a>, "
                "<a href=\"SNMPv2-SMI.html\">SNMPv2-SMI</a>, <a href=\"SNMPv2-TC.html\">SNMPv2-TC</a>, "
                "<a href=\"SNMPv2-CONF.html\">SNMPv2-CONF</a>, <a href=\"IF-MIB.html\">IF-MIB</a>, \r\n-- "
                "<a href=\"KX-EXPORT-V1-MIB.html\">KX-EXPORT-V1-MIB</a>.\r\n</span>"),
      std::string::npos);
  ExpectLinksResolve(page, modules, "with a module list");
  // A link into another page of the run meets an anchor there; the base types
  // imported from SNMPv2-SMI, which its page does not define, stay plain.
  std::map<std::string, std::string> pages;
  // Matches only links with both a page name and an anchor; a link inside the page, such as
  // "#kxtable", has no ".html" before the hash.
  const std::regex crossLink("href=\"([^\"#]*)\\.html#([^\"]*)\"");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), crossLink); it != std::sregex_iterator();
       ++it) {
    const std::string module = (*it)[1].str(), anchor = (*it)[2].str();
    // Each linked module is exported once, however many links lead to it. This runs while the
    // iterator walks the first page, which is safe to do because that page is a separate string.
    if (!pages.count(module)) pages[module] = Page(module);
    EXPECT_NE(pages[module].find("<a name=\"" + anchor + "\">"), std::string::npos)
        << module << "#" << anchor;
  }
  // Guards against a loop that found no links, or links to one module only, and so checked next to
  // nothing.
  EXPECT_GE(pages.size(), 2u);
  for (const char *type : {"Integer32", "Unsigned32", "Counter32"})
    EXPECT_EQ(page.find(std::string(">") + type + "</a>"), std::string::npos) << type;
  // A list of one module gives no group index, even though a list was set.
  html_.SetModules({"KX-EXPORT-TEST-MIB"});
  EXPECT_EQ(Page("KX-EXPORT-TEST-MIB").find("HTML group index"), std::string::npos);
}

// Descriptions and other texts of the module cannot add markup.
TEST_F(HtmlExportTest, ModuleTextsAreEscaped) {
  const std::string page = Page("KX-HTML-ESCAPE-MIB");
  // The third entry carries the word after the tag because the page has a genuine closing tag of
  // its own; only the one from the module's text is followed by " stay".
  for (const char *raw : {"<script>", "<b>", "</pre> stay", "<test>"})
    EXPECT_EQ(page.find(raw), std::string::npos) << raw;
  // The doubled "&amp;amp;" shows that the description itself held an entity, which must be
  // displayed and not interpreted. Single quotes remain as they are in running text.
  for (const char *escaped :
       {"&lt;script&gt;alert('x')&lt;/script&gt;, &amp;amp;", "&lt;/pre&gt; stay text.",
        "Korinex &lt;test&gt; &amp; 'friends'", "A &lt;b&gt;bold&lt;/b&gt; claim &amp; more."})
    EXPECT_NE(page.find(escaped), std::string::npos) << escaped;
  EXPECT_NE(page.find("<font color=\"#FF0000\">deprecated</font>"), std::string::npos);
  // The node registered first keeps the plain anchor; the type that differs
  // only in case gets the numbered one.
  EXPECT_NE(page.find("<a name=\"kxhtmllabel\">kxHtmlLabel</a>"), std::string::npos);
  EXPECT_NE(page.find("<a name=\"kxhtmllabel_DUP_1\">KxHtmlLabel</a>"), std::string::npos);
  ExpectLinksResolve(page, {}, "KX-HTML-ESCAPE-MIB");
  // 8-bit texts reach the UTF-8 page as their characters; a control
  // character markup may not hold becomes "?".
  EXPECT_NE(page.find("caf\xC3\xA9, \xE2\x80\x9Cquoted\xE2\x80\x9D, a form feed ? here."), std::string::npos);
  // The text export still holds the 8-bit and control characters that the page replaces, so it has
  // to pass through the same conversion before the two can be equal.
  EXPECT_EQ(PreText(page).substr(PreText(page).find("KX-HTML-ESCAPE-MIB DEFINITIONS")),
            kx::TextForUtf8Page(
                FromDefinitions(WithoutCarriageReturns(Text("KX-HTML-ESCAPE-MIB")), "KX-HTML-ESCAPE-MIB")));
  const std::string path = (CompiledModules::Path("escape.html")).string();
  // The stream is a temporary that closes at the end of the statement, so the file is complete on
  // disk before xmllint opens it.
  std::ofstream(path, std::ios::binary) << page;
  EXPECT_EQ(Capture("xmllint --html --noout '" + path + "'"), "");
}

TEST_F(HtmlExportTest, FramesetAndNavigationPages) {
  // The old content shows that the writer replaces the string and doesn't append to it, even when
  // it has nothing to write.
  std::string page = "old";
  html_.WriteFrameset(page);
  EXPECT_EQ(page, "");  // no module list
  html_.WriteNavigationPage(page);
  EXPECT_NE(page.find("<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"></table>\r\n</body>"),
            std::string::npos);

  html_.SetModules({"KX-EXPORT-V1-MIB"});
  Page("KX-EXPORT-V1-MIB", true, "KX-EXPORT-V1-MIB.html");
  // The string still holds the navigation page, and the comparison below covers the whole result,
  // so leftover text would fail it.
  html_.WriteFrameset(page);
  EXPECT_EQ(
      page,
      "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n<html>\r\n"
      "<title>Korinex Atlas - KX-EXPORT-V1-MIB SMI Definition</title>\r\n"
      "<frameset cols=\"25%, *\">\r\n\t<frameset rows=\"25%,*\">\r\n\t\t<frame src=\"modules.html\">\r\n"
      "\t\t<frame src=\"KX-EXPORT-V1-MIB_tree.html\" name=\"arbor\">\r\n\t</frameset>\r\n"
      "\t<frame src=\"KX-EXPORT-V1-MIB.html\" name=\"mibdefs\">\r\n<noframes>\r\n"
      "<body>Your browser does not support frames!</body>\r\n</noframes>\r\n</frameset>\r\n</html>\r\n");

  // A module name with quotes and markup stays inside its attributes.
  html_.SetModules({"KX-EXPORT-V1-MIB", "X'\"><script>"});
  html_.WriteNavigationPage(page);
  EXPECT_NE(page.find("<title>Module navigation</title>"), std::string::npos);
  EXPECT_NE(
      page.find("\t\t<a href=\"KX-EXPORT-V1-MIB.html\" onClick=\"javascript:changeURL('KX-EXPORT-V1-MIB_"
                "tree.html')\" target=\"mibdefs\"><img src=\"img/module.gif\" border=\"0\" "
                "align=\"absbottom\"></a>\r\n"),
      std::string::npos);
  // One name is written in two ways: percent-encoded in the address and the script argument, where
  // ' becomes %27 and > becomes %3E, and with entities in the visible text, where the single quote
  // can stay.
  EXPECT_NE(page.find("<a href=\"X%27%22%3E%3Cscript%3E.html\" onClick=\"javascript:changeURL('X%27%22%3E%"
                      "3Cscript%3E_tree.html')\" target=\"mibdefs\">X'&quot;&gt;&lt;script&gt;</a>"),
            std::string::npos);
  // This holds only while the navigation page has no bare script tag of its own; adding one
  // without attributes would fail here though the module name is still escaped.
  EXPECT_EQ(page.find("<script>"), std::string::npos);
}

TEST_F(HtmlExportTest, TreePageItems) {
  html_.SetModules({"KX-EXPORT-V1-MIB"});
  Page("KX-EXPORT-V1-MIB", true);
  // Reads the tree built by the preceding export, which therefore must have been made with
  // withTree set.
  const std::string tree = html_.TreePage();
  EXPECT_NE(tree.find("<title>KX-EXPORT-V1-MIB MIB Tree</title>"), std::string::npos);
  EXPECT_NE(tree.find("onClick=\"expandAll()\" onmouseup=\"pressButton ('expand','img/expand_up.gif')\""),
            std::string::npos);
  EXPECT_TRUE(EndsWith(tree, "\r\ncreate_table();\r\n</script>\r\n</body>\r\n</html>\r\n"));
  std::vector<TreeItem> items = TreeItems(tree);
  // The lines below index the first three items, so the test must stop here if the page has too
  // few.
  ASSERT_GE(items.size(), 6u);
  EXPECT_EQ(items[0].name, "KX-EXPORT-V1-MIB");
  EXPECT_EQ(items[0].icon, "module.gif");
  EXPECT_EQ(items[1].name, "MIB Tree");
  // The first node lies under six imported ancestors.
  EXPECT_EQ(items[2].name, "kxV1");
  // Entries directly below a heading are at level 2, and the ancestors 1, 3, 6, 1, 4 and 1 add six
  // more, which makes 8. kxV1Count, one step deeper, is at 9.
  EXPECT_EQ(items[2].level, 8);
  EXPECT_EQ(items[2].oid, "1.3.6.1.4.1.99992");
  EXPECT_EQ(items[2].children, 1);
  EXPECT_EQ(items[2].link, "KX-EXPORT-V1-MIB.html#kxv1");
  const TreeItem *count = FindItem(items, "kxV1Count");
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->level, 9);
  EXPECT_EQ(count->status, "mandatory");
  EXPECT_EQ(count->icon, "scalar.gif");
  EXPECT_EQ(count->next, 1);
  const TreeItem *trap = FindItem(items, "kxV1Trap");
  ASSERT_NE(trap, nullptr);
  EXPECT_EQ(trap->icon, "trap.gif");
  EXPECT_EQ(trap->next, 0);  // the module's last trap
  EXPECT_EQ(trap->link, "KX-EXPORT-V1-MIB.html#kxv1trap");
  // A group without entries shows a placeholder at level 2 that links nowhere. The groups that do
  // have entries, nodes and traps, must not show theirs.
  for (const char *none : {"No textual conventions", "No type assignments"}) {
    const TreeItem *item = FindItem(items, none);
    ASSERT_NE(item, nullptr) << none;
    EXPECT_EQ(item->level, 2);
    EXPECT_EQ(item->link, "");
  }
  EXPECT_EQ(FindItem(items, "No traps"), nullptr);
  EXPECT_EQ(FindItem(items, "No nodes"), nullptr);

  // Table icons, and the fragment for report pages links the same anchors.
  ASSERT_NE(CVaultHlp::Instance().LoadModule("KX-EXPORT-TEST-MIB", false), nullptr);
  std::string fragment;
  // With a last argument of 1 the result is a piece to be set into another page: it has no html
  // element of its own and ends by calling create_table_ex instead of create_table.
  EXPECT_EQ(html_.WriteTreePage("KX-EXPORT-TEST-MIB", fragment, "", 1), 1);
  // rfind with position 0 can match only at the start, so this is a "begins with" test that
  // doesn't search the rest.
  EXPECT_EQ(fragment.rfind("<script language=\"JavaScript\" src=\"arbor.js\"></script>\r\n", 0), 0u);
  EXPECT_EQ(fragment.find("<html>"), std::string::npos);
  EXPECT_TRUE(EndsWith(fragment, ");\r\ncreate_table_ex();\r\n</script>\r\n"));
  // Assigning the new items ends the life of the old ones, so the pointers count and trap from
  // above must not be used from here on.
  items = TreeItems(fragment);
  for (const auto &[name, icon] : std::map<std::string, std::string>{
           {"kxTable", "table.gif"}, {"kxEntry", "entry.gif"}, {"kxIndex", "columnar.gif"}}) {
    const TreeItem *item = FindItem(items, name);
    ASSERT_NE(item, nullptr) << name;
    EXPECT_EQ(item->icon, icon) << name;
  }
  EXPECT_NE(FindItem(items, "No traps"), nullptr);
  const std::string page = Page("KX-EXPORT-TEST-MIB");
  for (const TreeItem &item : items) {
    // Levels 0 and 1 are the module and the headings, whose names are no definitions on the page;
    // items without a link are the placeholders.
    if (item.link.empty() || item.level < 2) continue;
    // Imported conventions the module uses link to its IMPORTS clause.
    const std::string anchor = item.link.substr(item.link.find('#') + 1);
    // Items that link to the IMPORTS clause find that word inside the anchor and not their own
    // name.
    const std::string target = anchor == "imports" ? "IMPORTS" : item.name;
    EXPECT_NE(page.find("<a name=\"" + anchor + "\">" + target + "</a>"), std::string::npos) << item.name;
  }
}

// Two modules defining one OID, the first loaded elsewhere (a group
// window): each module's tree page shows its own definition.
TEST_F(HtmlExportTest, ATreePageShowsTheModulesOwnDefinitionOfASharedOid) {
  ASSERT_NE(CVaultHlp::Instance().LoadModule("KX-HTML-FIRST-MIB", false), nullptr);
  ASSERT_NE(CVaultHlp::Instance().LoadModule("KX-HTML-SECOND-MIB", false), nullptr);
  // The module loaded first says "deprecated" and the second "current". If the page took the node
  // by its OID alone, both modules would show the same status and one of the two rounds would
  // fail.
  for (const auto &[module, status] : std::map<std::string, std::string>{{"KX-HTML-FIRST-MIB", "deprecated"},
                                                                         {"KX-HTML-SECOND-MIB", "current"}}) {
    std::string fragment;
    ASSERT_EQ(html_.WriteTreePage(module, fragment, "", 1), 1) << module;
    const std::vector<TreeItem> items = TreeItems(fragment);
    const TreeItem *shared = FindItem(items, "kxShared");
    ASSERT_NE(shared, nullptr) << module;
    EXPECT_EQ(shared->status, status) << module;
  }
}

// The pictures the pages and the script name are GIF files in "Exports".
TEST_F(HtmlExportTest, EveryNamedPictureExists) {
  const fs::path exports = kxtest::BinaryDir().parent_path() / "Exports";
  const std::string script = ReadFile(exports / "arbor.js");
  // A script that can't be read comes back empty and would add no pictures to the set, so the test
  // stops here instead of passing with fewer names.
  ASSERT_NE(script.find("function create_table()"), std::string::npos);
  html_.SetModules({"KX-EXPORT-V1-MIB", "KX-EXPORT-TEST-MIB"});
  std::set<std::string> pictures;
  std::string navigation;
  html_.WriteNavigationPage(navigation);
  std::string pages = navigation;
  for (const char *module : {"KX-EXPORT-V1-MIB", "KX-EXPORT-TEST-MIB", "KX-HTML-ESCAPE-MIB"}) {
    Page(module, true);
    pages += html_.TreePage();
    // Tree items name their icon without the "img/" directory, so the pattern below can't see them
    // and they are collected from the parsed items.
    for (const TreeItem &item : TreeItems(html_.TreePage())) pictures.insert(item.icon);
  }
  for (const std::string &source : Matches(pages + script, std::regex("img/([A-Za-z_]+\\.gif)")))
    pictures.insert(source);
  // A lower bound that fails if one of the sources stops yielding names.
  EXPECT_GE(pictures.size(), 12u);
  // The signature fills the first six bytes of the file. A missing picture reads as an empty
  // string and fails the same comparison.
  for (const std::string &picture : pictures)
    EXPECT_EQ(ReadFile(exports / "img" / picture).substr(0, 6), "GIF89a") << picture;
}

// The program's batch runs write the page, or the Dynamic HTML set.
TEST_F(HtmlExportTest, BatchExportWritesThePages) {
  const fs::path out = CompiledModules::Path("batch");
  fs::create_directories(out);
  const std::string atlas = (kxtest::BinaryDir() / "atlas").string();
  // The program ends with 1, not 0, when a batch run has written its output.
  EXPECT_EQ(kxtest::RunProgram({atlas, "-m:KX-EXPORT-V1-MIB", "-e:html", "-o:" + out.string()}).exitCode, 1);
  const std::string page = ReadFile(out / "KX-EXPORT-V1-MIB.html");
  EXPECT_NE(page.find("<span class=\"SMIComment\">-- KX-EXPORT-V1-MIB.html\r\n</span>"), std::string::npos);
  EXPECT_NE(page.find(".SMIreserved { COLOR: #0000cc;"), std::string::npos);
  // Removed so that the next check can't read this page again if the second run writes nothing.
  fs::remove(out / "KX-EXPORT-V1-MIB.html");
  // The user's colours, as the windows' exports use them.
  const DWORD red = 0x0000ff;
  // The batch run is a separate process, which the fixture's profile_ can't reach, so the colour
  // has to go through the registry.
  ASSERT_EQ(RegSetKeyValue(HKEY_CURRENT_USER, "Software\\Korinex\\Atlas\\Settings", "HTMLColorReserved",
                           REG_DWORD, &red, sizeof red),
            ERROR_SUCCESS);
  EXPECT_EQ(kxtest::RunProgram({atlas, "-m:KX-EXPORT-V1-MIB", "-e:html", "-o:" + out.string()}).exitCode, 1);
  EXPECT_NE(ReadFile(out / "KX-EXPORT-V1-MIB.html").find(".SMIreserved { COLOR: #ff0000;"),
            std::string::npos);
  (void)RegDeleteTree(HKEY_CURRENT_USER, "Software\\Korinex\\Atlas");
  fs::remove(out / "KX-EXPORT-V1-MIB.html");
  EXPECT_EQ(kxtest::RunProgram({atlas, "-m:KX-EXPORT-V1-MIB", "-e:dhtml", "-o:" + out.string()}).exitCode, 1);
  // The Dynamic HTML run writes the frameset with the suffix _d beside the definition page, the
  // tree page and the module list, and brings the script and the pictures along, so the directory
  // can be opened on its own.
  for (const char *file : {"modules.html", "KX-EXPORT-V1-MIB.html", "KX-EXPORT-V1-MIB_d.html",
                           "KX-EXPORT-V1-MIB_tree.html", "arbor.js", "img/module.gif", "img/trap.gif"})
    EXPECT_TRUE(fs::exists(out / file)) << file;
  EXPECT_NE(ReadFile(out / "modules.html").find(">KX-EXPORT-V1-MIB</a>"), std::string::npos);
  EXPECT_NE(ReadFile(out / "KX-EXPORT-V1-MIB_tree.html").find("'kxV1Trap'"), std::string::npos);
  EXPECT_NE(ReadFile(out / "KX-EXPORT-V1-MIB_d.html").find("KX-EXPORT-V1-MIB_tree.html"), std::string::npos);
}

// Every corpus module: xmllint reads the page without a word, every link
// resolves, and the page shows the text export's text.
TEST_F(HtmlExportTest, CorpusPages) {
  // Without a corpus the test is skipped on a developer's machine but fails where CI is "true", so
  // that a missing corpus can't go unnoticed there.
  if (CompiledModules::Corpus() == 0) {
    if (getenv("CI") && std::string(getenv("CI")) == "true") FAIL() << "no MIB corpus";
    GTEST_SKIP() << "the MIB corpus is not installed";
  }
  profile_["ExportSMIComments"] = 0;
  int pages = 0;
  for (const auto &entry : fs::directory_iterator(CompiledModules::Path("out"))) {
    if (entry.path().extension() != ".smidb") continue;
    const std::string module = entry.path().stem().string();
    std::string page;
    // Called directly instead of through Page(), so that a module that fails is recorded and the
    // loop can go on to the next.
    if (html_.ExportModule(module, page, "", false, true) != 1) {
      ADD_FAILURE() << module << " was not exported";
      continue;
    }
    const std::string tree = html_.TreePage();
    html_.ClearExportState();
    html_.ClearAnchors();
    const std::string text = Text(module);
    const std::string shown = PreText(page);
    // If the DEFINITIONS line is missing, find returns the largest value and min cuts it to the
    // size; substr then gives an empty text instead of throwing, and the failure carries the
    // module's name.
    EXPECT_EQ(shown.substr(std::min(shown.size(), shown.find(module + " DEFINITIONS"))),
              kx::TextForUtf8Page(FromDefinitions(WithoutCarriageReturns(text), module)))
        << module;
    ExpectLinksResolve(page, {}, module);
    const fs::path path = CompiledModules::Path("corpus") / (module + ".html");
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << page;
    EXPECT_EQ(Capture("xmllint --html --noout '" + path.string() + "'"), "") << module;
    EXPECT_FALSE(TreeItems(tree).empty()) << module;
    // Every item of the tree links to an anchor of the page (a module of the
    // SMI, with no IMPORTS, has no "imports" anchor for its roots).
    const std::vector<std::string> names = Matches(page, std::regex("<a name=\"([^\"]*)\">"));
    const std::set<std::string> anchors(names.begin(), names.end());
    for (const TreeItem &item : TreeItems(tree)) {
      if (item.link.empty()) continue;
      const size_t hash = item.link.find('#');
      // A link without a hash leads to a page as a whole and has no anchor to check.
      if (hash == std::string::npos) continue;
      EXPECT_EQ(item.link.substr(0, hash), module + ".html") << module << ": " << item.name;
      EXPECT_TRUE(anchors.count(item.link.substr(hash + 1)))
          << module << ": " << item.name << " " << item.link;
    }
    ++pages;
  }
  // Guards against a directory without compiled modules, where the loop would have checked
  // nothing.
  EXPECT_GT(pages, 0);
}

// What the browser made of a tree page: its rows (item number, level and
// the branch block holding it) and the display of every branch block.
struct DrawnTree {
  std::vector<std::pair<int, int>> rows;  // (item, enclosing branch's item or -1)
  std::map<int, std::string> branches;    // item -> display after expandAll
  std::string collapsed;                  // the displays after collapseAll, in order
};

// Follows the div tags with a stack, pushing at each opening and popping at each closing one, and
// so learns which branch block holds a row.
DrawnTree ReadDrawnTree(const std::string &dom) {
  DrawnTree tree;
  std::vector<int> open;  // per open div: the item of a branch block, or -2
  static const std::regex kTag("<(/?)div([^>]*)>");
  static const std::regex kItem("id=\"arbor_item_(\\d+)\"");
  // Written for the form in which the browser prints the page: id before style, and the display
  // value followed by a semicolon. A block in another form counts as a plain div, and its rows
  // would be credited to the next branch outside it.
  static const std::regex kBranch("id=\"arbor_branch_(\\d+)\" style=\"display: (\\w+);\"");
  for (auto it = std::sregex_iterator(dom.begin(), dom.end(), kTag); it != std::sregex_iterator(); ++it) {
    if ((*it)[1] == "/") {
      if (!open.empty()) open.pop_back();
      continue;
    }
    const std::string attributes = (*it)[2];
    std::smatch m;
    int enclosing = -1;
    // Looks from the innermost open div outwards and skips the plain ones: an open stack of 0, -2,
    // 3, -2 gives 3, and one with only -2 gives -1, meaning no branch.
    for (auto at = open.rbegin(); at != open.rend(); ++at)
      if (*at >= 0) {
        enclosing = *at;
        break;
      }
    // The row is noted before its own div goes on the stack, so the branch found is the one around
    // it.
    if (std::regex_search(attributes, m, kItem)) tree.rows.emplace_back(std::stoi(m[1]), enclosing);
    if (std::regex_search(attributes, m, kBranch)) {
      tree.branches[std::stoi(m[1])] = m[2];
      open.push_back(std::stoi(m[1]));
    } else {
      open.push_back(-2);
    }
  }
  std::smatch m;
  if (std::regex_search(dom, m, std::regex("data-collapsed=\"([^\"]*)\""))) tree.collapsed = m[1];
  return tree;
}

// Tree pages drawn by a real browser with the project's script: one row
// per item, nested by level, every branch opened by expandAll and closed by
// collapseAll, and every identifier smidump finds with a row linking to its
// anchor on the definition page. The fixtures and corpus modules of every
// shape (SMIv1 with traps, a first node deep under imported ones, nodes
// below imported siblings, tables): a browser start takes seconds.
TEST_F(HtmlExportTest, TreePagesInABrowser) {
  // Unlike the missing corpus, a missing browser fails the test and doesn't skip it.
  ASSERT_EQ(Capture("command -v chromium >/dev/null && echo yes"), "yes\n") << "chromium is not installed";
  profile_["ExportSMIComments"] = 0;
  const fs::path exports = kxtest::BinaryDir().parent_path() / "Exports";
  const fs::path pages = CompiledModules::Path("browser");
  fs::create_directories(pages);
  // The browser opens the wrappers from this directory, so the script has to stand beside them.
  fs::copy_file(exports / "arbor.js", pages / "arbor.js", fs::copy_options::overwrite_existing);
  int drawn = 0;
  for (const auto &entry : fs::directory_iterator(CompiledModules::Path("out"))) {
    if (entry.path().extension() != ".smidb") continue;
    const std::string module = entry.path().stem().string();
    static const std::set<std::string> kDrawn = {
        "KX-EXPORT-TEST-MIB", "KX-EXPORT-V1-MIB",       "KX-HTML-ESCAPE-MIB", "RFC1213-MIB",
        "SNMPv2-MIB",         "SNMP-USM-HMAC-SHA2-MIB", "SNMP-TARGET-MIB"};
    if (!kDrawn.count(module)) continue;
    std::string page;
    // A failed export isn't reported here, but the module is then missing from the count at the
    // end of the test.
    if (html_.ExportModule(module, page, "", false, true) != 1) continue;
    const std::string tree = html_.TreePage();
    html_.ClearExportState();
    html_.ClearAnchors();
    const std::vector<TreeItem> items = TreeItems(tree);
    // The wrapper: the tree page, closed and then opened once it has loaded.
    std::string wrapper = tree;
    // The added script closes the tree first, stores the display values in an attribute, and then
    // opens it again. The printed page thus carries both states, and one browser start is enough
    // for each module.
    wrapper.insert(wrapper.rfind("</body>"),
                   "<script>window.addEventListener('load', function() {\n"
                   "  collapseAll();\n  var shown = [];\n"
                   "  var branches = document.querySelectorAll('.branch');\n"
                   "  for (var i = 0; i < branches.length; i++) shown.push(branches[i].style.display);\n"
                   "  expandAll();\n  document.body.setAttribute('data-collapsed', shown.join(','));\n"
                   "});</script>\n");
    const fs::path file = pages / (module + "_wrapper.html");
    std::ofstream(file, std::ios::binary) << wrapper;
    // The browser prints the page as it stands after loading, with the rows the script made. Its
    // profile lives under the test's directory, and its own messages are discarded because they
    // would mix with the page.
    const std::string dom =
        Capture("chromium --headless --no-sandbox --disable-gpu --user-data-dir='" +
                (pages / "profile").string() + "' --dump-dom 'file://" + file.string() + "' 2>/dev/null");
    const DrawnTree drawnTree = ReadDrawnTree(dom);
    // Has to stop the test on a mismatch, since the rows are indexed by item number below.
    ASSERT_EQ(drawnTree.rows.size(), items.size()) << module << "\n" << dom.substr(0, 2000);
    std::vector<int> parents;  // expected: the nearest earlier item of a lower level
    std::string collapsed;
    for (size_t i = 0; i < items.size(); ++i) {
      int parent = -1;
      // Counts down without letting the unsigned index wrap; for the first item the body never
      // runs and the parent stays -1. Levels may jump by more than one: 0, 1, 8, 9, 2 give the
      // parents -1, 0, 1, 2, 1.
      for (size_t j = i; j-- > 0;)
        if (items[j].level < items[i].level) {
          parent = static_cast<int>(j);
          break;
        }
      EXPECT_EQ(drawnTree.rows[i], std::make_pair(static_cast<int>(i), parent))
          << module << " " << items[i].name;
      // A branch under every item that the next one lies below.
      if (i + 1 < items.size() && items[i + 1].level > items[i].level) {
        // A branch the browser didn't draw reads as an empty string and fails the comparison,
        // where at() alone would throw.
        EXPECT_EQ(
            drawnTree.branches.count(static_cast<int>(i)) ? drawnTree.branches.at(static_cast<int>(i)) : "",
            "block")
            << module << " " << items[i].name;
        // After collapseAll only the branch under the first item stays open. Levels 0, 1, 8, 9
        // therefore give "block,none,none", joined by commas as the added script does it.
        collapsed += std::string(collapsed.empty() ? "" : ",") + (i == 0 ? "block" : "none");
      }
    }
    EXPECT_EQ(drawnTree.collapsed, collapsed) << module;

    fs::path source;
    // If both files exist, the .txt one is used, since it is tried last.
    for (const char *ext : {".mib", ".txt"})
      if (fs::exists(CompiledModules::Path("src") / (module + ext)))
        source = CompiledModules::Path("src") / (module + ext);
    // This also skips the count below, so a listed module without its source makes the final check
    // fail.
    if (source.empty()) continue;
    // SMIPATH lets smidump find the modules that this one imports in the same directory.
    std::istringstream identifiers(Capture("SMIPATH='" + CompiledModules::Path("src").string() +
                                           "' smidump -f identifiers '" + source.string() + "'"));
    for (std::string line; std::getline(identifiers, line);) {
      std::istringstream fields(line);
      std::string owner, name, kind, oid;
      // Keeps the lines with four fields that belong to this module and whose last field starts
      // with a digit, as an OID does. The cast is needed because isdigit is undefined for negative
      // values other than EOF.
      if (!(fields >> owner >> name >> kind >> oid) || owner != module ||
          !std::isdigit(static_cast<unsigned char>(oid[0])))
        continue;
      const TreeItem *item = FindItem(items, name);
      ASSERT_NE(item, nullptr) << module << " " << name;
      if (!item->oid.empty()) {  // traps carry no OID
        EXPECT_EQ(item->oid, oid) << module << " " << name;
      }
      // The link must begin with the module's own page; what remains after the prefix is the
      // anchor, and that must enclose exactly the name smidump reported.
      const std::string prefix = module + ".html#";
      ASSERT_EQ(item->link.rfind(prefix, 0), 0u) << module << " " << name;
      EXPECT_NE(page.find("<a name=\"" + item->link.substr(prefix.size()) + "\">" + name + "</a>"),
                std::string::npos)
          << module << " " << name;
    }
    ++drawn;
  }
  // Three of the listed modules are fixtures and four come from the corpus, so a module added to
  // the list has to be added here too.
  EXPECT_EQ(drawn, static_cast<int>(CompiledModules::Corpus() ? 7 : 3));
}

}  // namespace
