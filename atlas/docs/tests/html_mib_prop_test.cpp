// The property pages of nodes and modules: the frame byte for byte, the
// time and line conversions, each node kind against net-snmp's and libsmi's
// reading of the same corpus sources, links only into the group, escaped
// database texts, and the module page.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "atlascommon/ExportHelpers.h"
#include "atlasdocs/HtmlMibProp.h"
#include "group_pages_support.h"
#include "testsupport/compiled_locale.h"

namespace {

namespace fs = std::filesystem;
using pagestest::Group;
using pagestest::NodeOf;
using pagestest::PageRow;
using pagestest::Row;

::testing::Environment *const kModules =
    ::testing::AddGlobalTestEnvironment(new exporttest::CompiledModules({"atlas/docs/tests/data"}));

// Joins the corpus folders with colons and puts the test data folder last, so one string serves
// both net-snmp's -M option and libsmi's SMIPATH. Both tools then read the same sources in the
// same folder order.
std::string CorpusPath() {
  std::string path;
  for (const std::string &folder : kxtest::MibCorpusFolders()) path += (path.empty() ? "" : ":") + folder;
  return path + ":" + kxtest::SourcePath("atlas/docs/tests/data").string();
}

// net-snmp's description of MODULE::NAME.
std::string Translate(const std::string &module, const std::string &name) {
  // The empty MIBS clears the variable for this one command, so modules named in the caller's
  // environment do not mix in; -m names the one wanted. -Td asks for the full description, which
  // Clause, QuotedDescription and FullPathOf take apart.
  return exporttest::Capture("MIBS= snmptranslate -M " + CorpusPath() + " -m " + module + " -Td " + module +
                             "::" + name);
}

// libsmi's kind and OID of NAME in the module source FILE.
std::pair<std::string, std::string> SmiIdentifier(const std::string &file, const std::string &name) {
  // -k lets smidump go on after errors in a module, so a source it complains about can still yield
  // its identifier list.
  std::istringstream lines(
      exporttest::Capture("SMIPATH=" + CorpusPath() + " smidump -k -f identifiers " + file));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string module, identifier, kind, oid;
    // The columns are split at white space. A line with fewer than four words leaves the later
    // strings empty, so heading or blank lines fall through without a special case.
    words >> module >> identifier >> kind >> oid;
    // The first line with the name wins. When none matches, the caller gets two empty strings,
    // which differ from each kind the cases expect, so a failed smidump run shows up as a
    // mismatch.
    if (identifier == name) return {kind, oid};
  }
  return {};
}

// Looks through the corpus folders in order, .mib before .txt within each, and returns the first
// file that exists. The fallback to the test data folder is not checked for existence.
std::string SourceFile(const std::string &module) {
  for (const std::string &folder : kxtest::MibCorpusFolders())
    for (const char *ext : {".mib", ".txt"})
      if (fs::exists(folder + "/" + module + ext)) return folder + "/" + module + ext;
  return kxtest::SourcePath("atlas/docs/tests/data/" + module + ".mib").string();
}

// A clause of net-snmp's description ("STATUS\tcurrent"), empty when absent.
std::string Clause(const std::string &description, const std::string &keyword) {
  // The line break and two blanks in front tie the keyword to the start of a clause line, so the
  // same word inside a description is not taken. The value runs to the end of that line: "\n
  // STATUS\tcurrent" gives "current".
  std::smatch match;
  if (std::regex_search(description, match, std::regex("\n  " + keyword + "\t+([^\n]*)"))) return match[1];
  return {};
}

// The character class also matches line breaks, so a description over several lines is caught
// whole. It ends at the next double quote.
std::string QuotedDescription(const std::string &description) {
  std::smatch match;
  if (std::regex_search(description, match, std::regex("DESCRIPTION\t\"([^\"]*)\""))) return match[1];
  return {};
}

// "iso(1).org(3)...": net-snmp's "::= { iso(1) org(3) ... 1 }" with the
// node's own name added to the last arc.
std::string FullPathOf(const std::string &description, const std::string &name) {
  std::smatch match;
  // Captures what stands between the braces without the blank at either end; a description without
  // an assignment gives an empty path.
  if (!std::regex_search(description, match, std::regex("::= \\{ ([^}]*) \\}"))) return {};
  std::istringstream arcs(match[1].str());
  std::string arc, path;
  std::vector<std::string> parts;
  while (arcs >> arc) parts.push_back(arc);
  // net-snmp prints the last arc as a bare number, so the name is wrapped around it here. For
  // sysDescr, "iso(1) org(3) ... system(1) 1" ends in "system(1).sysDescr(1)", the form of the
  // page's "Full path" row.
  for (size_t i = 0; i < parts.size(); ++i) {
    if (!path.empty()) path += ".";
    path += i + 1 == parts.size() ? name + "(" + parts[i] + ")" : parts[i];
  }
  return path;
}

// A null node and an empty module name both give the frame with a single "No information." row,
// while an unknown module name gives the frame with no row at all. The two outcomes are kept apart
// on purpose by separate expectations.
TEST(HtmlMibProp, FrameByteForByte) {
  const std::string head =
      "<head><title>Korinex Corporation</title><style type=\"text/css\">"
      "A:link { COLOR: #008000; TEXT-DECORATION: underline; }"
      "A:active { COLOR: #008000; TEXT-DECORATION: underline; }"
      "A:visited { COLOR: #008000; TEXT-DECORATION: underline; }"
      "A:hover { COLOR: #008000; TEXT-DECORATION: underline; }"
      "A.black:link { COLOR: #000000; TEXT-DECORATION: underline; }"
      "A.black:active { COLOR: #000000; TEXT-DECORATION: underline; }"
      "A.black:visited { COLOR: #000000; TEXT-DECORATION: underline; }"
      "A.black:hover { COLOR: #000000; TEXT-DECORATION: underline; }"
      "A.blue:link { COLOR: #000080; TEXT-DECORATION: underline; }"
      "A.blue:active { COLOR: #000080; TEXT-DECORATION: underline; }"
      "A.blue:visited { COLOR: #000080; TEXT-DECORATION: underline; }"
      "A.blue:hover { COLOR: #000080; TEXT-DECORATION: underline; }"
      "</style></head>"
      "<body leftmargin=\"5\" topmargin=\"5\" oncontextmenu=\"return false\">"
      "<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">";
  const std::string none =
      "<tr><td width=\"100%\" colspan=7 valign=top><font face=\"Arial, Helvetica, sans-serif\" size=\"2\">"
      "<font color=\"#000080\">No&nbsp;information.</font></font></td></tr>";
  const std::string trailer = "</table></font></body></html>";
  CHtmlMibProp pages;
  EXPECT_EQ(pages.GetNodeHtml(nullptr), head + none + trailer);
  EXPECT_EQ(pages.GetModuleHtml(""), head + none + trailer);
  // The length counts the bytes of the whole page, frame included, without a terminating null.
  EXPECT_EQ(pages.GetHtmlLength(), static_cast<int>((head + none + trailer).size()));
  // A module the database does not know: the frame with an empty table.
  EXPECT_EQ(pages.GetModuleHtml("KX-NO-SUCH-MIB"), head + trailer);
}

TEST(HtmlMibProp, RowsByteForByte) {
  Group group({"KX-PAGES-TEST-MIB"});
  CHtmlMibProp pages;
  pages.SetModules(group.LoadNames(), 1);
  // Held by reference because no other page is built while it is in use. Tests that keep one page
  // while asking for the next take a copy instead.
  const std::string &page = pages.GetNodeHtml(NodeOf("KX-PAGES-TEST-MIB", "kxPagesText"));
  // Plain level 0, styled level 0 preformatted, and the two blank rows.
  for (const char *row : {
           "<tr><td width=\"30%\" colspan=6 valign=top><font face=\"Arial, Helvetica, sans-serif\" "
           "size=\"2\">"
           "<font color=\"#808080\">Name:&nbsp;</font></font></td><td width=\"70%\" valign=top>"
           "<font face=\"Arial, Helvetica, sans-serif\" size=\"2\">kxPagesText</font></td></tr>",
           "<td width=\"70%\" valign=top><pre><font face=\"Courier New, Courier, mono\" size=\"2\">"
           "<font color=\"#000080\">A text with",
           "Last line.</font></font></pre></td></tr>",
           "<font color=\"#808080\">&nbsp;&nbsp;</font></font></td><td width=\"70%\" valign=top>"
           "<font face=\"Arial, Helvetica, sans-serif\" size=\"2\">&nbsp;</font></td></tr>",
           "<font color=\"#808080\">&nbsp; &nbsp;</font></font></td><td width=\"70%\" valign=top>"
           "<font face=\"Arial, Helvetica, sans-serif\" size=\"2\">&nbsp; </font></td></tr>",
       })
    EXPECT_NE(page.find(row), std::string::npos) << row;
}

// Two forms are accepted: a four-digit year (13 characters with the Z) and a two-digit year (11
// characters), which is shown as given, so 01 is not widened to 2001. The refused texts cover a
// wrong length, month 13, hour 24, a non-digit in the minutes and the empty string. A refused text
// is still escaped, as "<" becoming "&lt;" shows.
TEST(HtmlMibProp, UtcTimes) {
  const struct {
    const char *text;
    const char *shown;
  } cases[] = {
      {"200105231800Z", "May 23, 2001 at 18:00 GMT (200105231800Z)"},
      {"0105231800Z", "May 23, 01 at 18:00 GMT (0105231800Z)"},
      {"9901051200Z", "January 5, 99 at 12:00 GMT (9901051200Z)"},
      {"010523180", "<font color=\"#FF0000\">010523180</font> (Bad UTC time format)"},
      {"200113231800Z", "<font color=\"#FF0000\">200113231800Z</font> (Bad UTC time format)"},
      {"200105232400Z", "<font color=\"#FF0000\">200105232400Z</font> (Bad UTC time format)"},
      {"2001052318x0Z", "<font color=\"#FF0000\">2001052318x0Z</font> (Bad UTC time format)"},
      {"20010523180<Z", "<font color=\"#FF0000\">20010523180&lt;Z</font> (Bad UTC time format)"},
      {"", "<font color=\"#FF0000\"></font> (Bad UTC time format)"},
  };
  for (const auto &c : cases) EXPECT_EQ(CHtmlMibProp::FormatUtcTime(c.text), c.shown) << c.text;
  // The windowed program runs under the user's C locale: the English page
  // keeps its English month.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  // The locale has to be in place before the setlocale call with an empty name, which takes its
  // choice from the environment. Were the locale not usable, the month check would prove nothing,
  // hence the assertions.
  kxtest::CompiledLocale turkish("tr_TR.UTF-8");
  ASSERT_TRUE(turkish.Ok());
  ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr);
  // A month name taken from the C library would come out in Turkish here, "Ekim" for October. The
  // case also shows that midnight, 0000, is a valid time.
  EXPECT_EQ(CHtmlMibProp::FormatUtcTime("200210160000Z"), "October 16, 2002 at 00:00 GMT (200210160000Z)");
  // The locale is process-wide, so it is put back for the tests that follow. The earlier name was
  // copied into a string because a later setlocale call may overwrite the text the first one
  // returned.
  std::setlocale(LC_ALL, before.c_str());
}

// LF, CR LF, LF CR and a lone CR each count as one line break. The indentation shared by the
// continuation lines is taken off and deeper lines keep the rest: indents of 2 and 5 blanks leave
// 0 and 3. An empty line in between does not count as an indent of 0, and the first line has no
// say in it.
TEST(HtmlMibProp, LinesToHtml) {
  const struct {
    // A hex escape in a C++ literal runs on through every hex digit that follows. The bytes
    // written this way must not be followed directly by a digit or a letter from a to f, or the
    // literal changes.
    const char *text;
    const char *html;
  } cases[] = {
      {"one", "one"},
      {"one\n    two\n    three", "one<br>two<br>three"},
      {"one\r\n    two\r\n      three", "one<br>two<br>  three"},
      {"one\n\n    two\n    three", "one<br><br>two<br>three"},
      {"one\n\r  two\r  three", "one<br>two<br>three"},
      {"one\n  two\n     three", "one<br>two<br>   three"},
      {"a < b & c", "a &lt; b &amp; c"},
      // The page is UTF-8: UTF-8 stays as it is, 8-bit text becomes its
      // characters, control characters markup may not hold become "?".
      {"caf\xC3\xA9 na\xEFve\x07", "caf\xC3\xA9 na\xC3\xAFve?"},
  };
  for (const auto &c : cases) EXPECT_EQ(CHtmlMibProp::LinesToHtml(c.text), c.html) << c.text;
}

// The scheme is matched without regard to case and must start the address, so the word further
// along in another address does not count. The kind is the number after the target; 0, 9 and a
// missing kind are refused.
TEST(HtmlMibProp, NavigationAddresses) {
  const struct {
    const char *address;
    bool navigation;
    const char *target;
    int kind;
  } cases[] = {
      {"NAVIGATION:1.3.6.1.2.1.1.1:5", true, "1.3.6.1.2.1.1.1", 5},
      {"navigation:DisplayString:6", true, "DisplayString", 6},
      {"NAVIGATION:coldStart:8", true, "coldStart", 8},
      {"NAVIGATION:x:9", false, "", 0},
      {"NAVIGATION:x:0", false, "", 0},
      {"NAVIGATION:x", false, "", 0},
      {"http://example.com/NAVIGATION:x:5", false, "", 0},
      {"javascript:NAVIGATION:x:5", false, "", 0},
      {"file:///etc/passwd", false, "", 0},
  };
  for (const auto &c : cases) {
    std::string target;
    int kind = 0;
    EXPECT_EQ(ParseNavigationAddress(c.address, target, kind), c.navigation) << c.address;
    // For a refused address only the return value is checked; what it leaves in target and kind is
    // left open.
    if (c.navigation) {
      EXPECT_EQ(target, c.target);
      EXPECT_EQ(kind, c.kind);
    }
  }
}

// Every kind of node, in a group of its own module, agrees with net-snmp's
// description and libsmi's identifier list of the same source.
TEST(HtmlMibProp, NodeKindsAgreeWithPeers) {
  const struct {
    const char *module;
    const char *name;
    const char *type;
    // The word smidump prints in its kind column, compared as it stands.
    const char *smiKind;
    bool translate;  // net-snmp describes it
  } cases[] = {
      {"SNMPv2-MIB", "sysDescr", "OBJECT-TYPE", "scalar", true},
      {"RFC1213-MIB", "ifEntry", "OBJECT-TYPE", "row", true},
      {"SNMP-COMMUNITY-MIB", "snmpCommunityEntry", "OBJECT-TYPE", "row", true},
      {"SNMP-COMMUNITY-MIB", "snmpTargetAddrExtEntry", "OBJECT-TYPE", "row", true},
      {"SNMPv2-TC", "DisplayString", "TEXTUAL-CONVENTION", "type", false},
      {"STANDARD-MIB", "coldStart", "TRAP-TYPE", "notification", true},
      {"SNMPv2-MIB", "snmpBasicCompliance", "MODULE-COMPLIANCE", "compliance", true},
      {"KX-PAGES-CAPS-MIB", "kxPagesAgent", "AGENT-CAPABILITIES", "capabilities", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.module) + "::" + c.name);
    Group group({c.module});
    CHtmlMibProp pages;
    // Each case loads a group of its own single module, so a name can't be answered from another
    // module of the group.
    ASSERT_EQ(pages.SetModules(group.LoadNames(), 1), 1);
    hVltNode node = NodeOf(c.module, c.name);
    ASSERT_NE(node, nullptr);
    const std::string page = pages.GetNodeHtml(node);
    EXPECT_EQ(Row(page, "Name").Value(), c.name);
    EXPECT_EQ(Row(page, "Type").Value(), c.type);
    EXPECT_EQ(Row(page, "Module").Value(), c.module);

    // libsmi reads the source file itself, which makes its kind and OID independent of the
    // database the page is built from.
    const auto [smiKind, smiOid] = SmiIdentifier(SourceFile(c.module), c.name);
    EXPECT_EQ(smiKind, c.smiKind);
    const bool trap = std::string(c.type) == "TRAP-TYPE";
    if (trap) {
      // A trap has no node OID of its own: enterprise and number make libsmi's.
      hVltNode enterprise = VltMapStrToNode(Row(page, "Enterprise").Value().c_str());
      std::string enterpriseOid;
      ASSERT_TRUE(atlas::GetNodeAttrString(enterprise, 3, enterpriseOid));
      // For coldStart the enterprise is snmp, 1.3.6.1.2.1.11, and the number is 0, so the expected
      // OID is 1.3.6.1.2.1.11.0.0.
      EXPECT_EQ(enterpriseOid + ".0." + Row(page, "Number").Value(), smiOid);
    } else {
      EXPECT_EQ(Row(page, "OID").Value(), smiOid);
    }

    // Kinds that are not translated end here, compared with libsmi alone.
    if (!c.translate) continue;
    const std::string described = Translate(c.module, c.name);
    // Clause and QuotedDescription return empty strings for missing text, and Row does so for a
    // missing row. Without this stop, a failed snmptranslate run could agree with a page that
    // lacks the same rows.
    ASSERT_NE(described.find(std::string(c.name) + " "), std::string::npos) << described;
    if (!trap) {
      EXPECT_EQ(Row(page, "Full path").Value(), FullPathOf(described, c.name));
    }
    // Status is compared just where net-snmp prints one. "Max access" below has no such condition,
    // so a node without that clause must also show no value on the page.
    if (!Clause(described, "STATUS").empty()) {
      EXPECT_EQ(Row(page, "Status").Value(), Clause(described, "STATUS"));
    }
    EXPECT_EQ(Row(page, "Max access").Value(), Clause(described, "MAX-ACCESS"));
    // The page takes indentation off its texts while net-snmp's quotation is used as printed, so
    // both sides go through Squeezed before they are compared.
    EXPECT_EQ(pagestest::Squeezed(pagestest::LastRow(page, "Description").Value()),
              pagestest::Squeezed(QuotedDescription(described)));
  }
}

// Each block builds its own group and pages, because which names become links depends on the
// modules in the group. The group is declared first and so outlives the pages that use it.
TEST(HtmlMibProp, KindRowsAndLists) {
  {
    // DisplayString is defined in SNMPv2-TC, so that module has to be in the group for the syntax
    // to be linked.
    Group group({"SNMPv2-MIB", "SNMPv2-TC"});
    CHtmlMibProp pages;
    pages.SetModules(group.LoadNames(), 1);
    const std::string page = pages.GetNodeHtml(NodeOf("SNMPv2-MIB", "sysDescr"));
    EXPECT_EQ(
        Row(page, "Composed syntax")
                .valueHtml.find("<a href=\"NAVIGATION:DisplayString:6\" class=\"black\">DisplayString</a>") !=
            std::string::npos,
        true)
        << page;
    EXPECT_EQ(Row(page, "Parent").Value(), "system");
    EXPECT_NE(Row(page, "Parent").valueHtml.find("NAVIGATION:1.3.6.1.2.1.1:1"), std::string::npos);
    EXPECT_EQ(Row(page, "Next sibling").Value(), "sysObjectID");
    // sysDescr is the first node under system. An absent row reads as an empty value.
    EXPECT_EQ(Row(page, "Previous sibling").Value(), "");
    // The link covers the name alone and the arc number stays outside it. Links in the full path
    // use kind 5, while the Parent row links system with kind 1.
    EXPECT_NE(
        Row(page, "Full path").valueHtml.find("<a href=\"NAVIGATION:1.3:5\" class=\"black\">org</a>(3)"),
        std::string::npos);
    const std::string tc = pages.GetNodeHtml(NodeOf("SNMPv2-TC", "DisplayString"));
    EXPECT_EQ(Row(tc, "Display hint").Value(), "255a");
    // List entries are numbered from 1, followed by the lower and upper bound.
    EXPECT_EQ(Row(tc, "Size list").Value(), "1: 0..255");
  }
  {
    // Unsigned bounds above 2^31 as the module gives them; signed ones stay signed.
    Group group({"NET-SNMP-AGENT-MIB", "SNMP-FRAMEWORK-MIB"});
    CHtmlMibProp pages;
    pages.SetModules(group.LoadNames(), 1);
    // 4294967295 is 2^32 - 1; kept in a signed 32-bit number it would be shown as -1.
    EXPECT_EQ(Row(pages.GetNodeHtml(NodeOf("NET-SNMP-AGENT-MIB", "nsTransactionID")), "Size list").Value(),
              "1: 0..4294967295");
    EXPECT_EQ(Row(pages.GetNodeHtml(NodeOf("SNMP-FRAMEWORK-MIB", "snmpEngineBoots")), "Size list").Value(),
              "1: 1..2147483647");
  }
  {
    Group group({"SNMP-COMMUNITY-MIB"});
    CHtmlMibProp pages;
    pages.SetModules(group.LoadNames(), 1);
    // The suffix marks an index that the module declares with IMPLIED.
    EXPECT_EQ(Row(pages.GetNodeHtml(NodeOf("SNMP-COMMUNITY-MIB", "snmpCommunityEntry")), "Indexes").Value(),
              "1: snmpCommunityIndex(Implied)");
    // The augmented row lies in SNMP-TARGET-MIB, loaded but outside the group: not linked.
    const PageRow augments =
        Row(pages.GetNodeHtml(NodeOf("SNMP-COMMUNITY-MIB", "snmpTargetAddrExtEntry")), "Augments");
    EXPECT_EQ(augments.Value(), "1: snmpTargetAddrEntry");
    EXPECT_EQ(augments.valueHtml.find("<a "), std::string::npos);
  }
  {
    // The same row as in the block before, now with the target module in the group: the entry
    // becomes a link to the augmented row's OID.
    Group group({"SNMP-COMMUNITY-MIB", "SNMP-TARGET-MIB"});
    CHtmlMibProp pages;
    pages.SetModules(group.LoadNames(), 1);
    const PageRow augments =
        Row(pages.GetNodeHtml(NodeOf("SNMP-COMMUNITY-MIB", "snmpTargetAddrExtEntry")), "Augments");
    EXPECT_NE(augments.valueHtml.find("NAVIGATION:1.3.6.1.6.3.12.1.2.1:5"), std::string::npos)
        << augments.valueHtml;
  }
  {
    Group group({"RFC1213-MIB"});
    CHtmlMibProp pages;
    pages.SetModules(group.LoadNames(), 1);
    const std::string page = pages.GetNodeHtml(NodeOf("RFC1213-MIB", "ifEntry"));
    const std::string sequences = Row(page, "Sequences").Value();
    // rfind from position 0 tests for a prefix, so the list has to begin with ifIndex. The line
    // break in the next search makes sure that 22 is the whole entry number and not the tail of a
    // longer one.
    EXPECT_EQ(sequences.rfind("1: ifIndex - INTEGER (2 - Integer (32bit))", 0), 0u) << sequences;
    EXPECT_NE(sequences.find("\n22: ifSpecific - OBJECT IDENTIFIER (6 - oid)"), std::string::npos)
        << sequences;
    EXPECT_EQ(Row(page, "Indexes").Value(), "1: ifIndex");
  }
  {
    Group group({"STANDARD-MIB"});
    CHtmlMibProp pages;
    pages.SetModules(group.LoadNames(), 1);
    const std::string page = pages.GetNodeHtml(NodeOf("STANDARD-MIB", "coldStart"));
    // Zero is a real trap number. Leaving the row out for zero would give an empty value here.
    EXPECT_EQ(Row(page, "Number").Value(), "0");
    EXPECT_EQ(Row(page, "Enterprise").Value(), "snmp");
  }
  {
    Group group({"SNMPv2-MIB"});
    CHtmlMibProp pages;
    pages.SetModules(group.LoadNames(), 1);
    const std::string page = pages.GetNodeHtml(NodeOf("SNMPv2-MIB", "snmpBasicCompliance"));
    // Row returns an empty label when there is no such row, so comparing the label checks that the
    // row exists, whatever its value.
    EXPECT_EQ(Row(page, "Modules").label, "Modules");
    EXPECT_EQ(Row(page, "Mand. groups").Value(),
              "1: snmpGroup\n2: snmpSetGroup\n3: systemGroup\n4: snmpBasicNotificationsGroup");
    EXPECT_EQ(Row(page, "Group").Value(), "snmpCommunityGroup");
  }
  {
    Group group({"KX-PAGES-CAPS-MIB", "SNMPv2-MIB"});
    CHtmlMibProp pages;
    pages.SetModules(group.LoadNames(), 1);
    const std::string page = pages.GetNodeHtml(NodeOf("KX-PAGES-CAPS-MIB", "kxPagesAgent"));
    EXPECT_EQ(Row(page, "Product release").Value(), "Korinex test agent 1.0");
    EXPECT_EQ(Row(page, "Supports").Value(), "SNMPv2-MIB");
    EXPECT_EQ(Row(page, "Includes").Value(), "1: systemGroup");
    // The variation's number is part of the row label itself, unlike the lists, where the number
    // stands in the value.
    EXPECT_EQ(Row(page, "1. Variation").Value(), "sysDescr");
    EXPECT_EQ(Row(page, "Min access").Value(), "read-only");
    EXPECT_EQ(Row(page, "Status").Value(), "current");
  }
}

TEST(HtmlMibProp, SyntaxLinkKindAndGroupOnlyLinks) {
  {
    Group group({"KX-PAGES-TEST-MIB"});
    CHtmlMibProp pages;
    pages.SetModules(group.LoadNames(), 1);
    const std::string page = pages.GetNodeHtml(NodeOf("KX-PAGES-TEST-MIB", "kxPagesText"));
    // With this one module in the group KxDual is known as a textual convention, which gives kind
    // 6. The block below gets another kind for the same node.
    EXPECT_NE(Row(page, "Composed syntax")
                  .valueHtml.find("<a href=\"NAVIGATION:KxDual:6\" class=\"black\">KxDual</a>"),
              std::string::npos);
    // The module identity's parent (enterprises) is outside the group.
    const std::string identity = pages.GetNodeHtml(NodeOf("KX-PAGES-TEST-MIB", "kxPagesTest"));
    // The empty label shows that the row is left out altogether, not shown with an empty value.
    EXPECT_EQ(Row(identity, "Parent").label, "");
    EXPECT_EQ(Row(identity, "First child").Value(), "kxPagesObjects");
    // Full path names the outside nodes, linked by OID, which the tree may not hold.
    EXPECT_EQ(Row(identity, "Full path").Value(),
              "iso(1).org(3).dod(6).internet(1).private(4).enterprises(1).kxPagesTest(99991)");
  }
  {
    // Both a type assignment (other module) and a textual convention (this one): kind 7.
    Group group({"KX-PAGES-TEST-MIB", "KX-PAGES-OTHER-MIB"});
    CHtmlMibProp pages;
    pages.SetModules(group.LoadNames(), 1);
    // Both answers can hold for one name, since they speak of the whole group and not of one
    // module.
    EXPECT_TRUE(pages.IsTypeAssignment("KxDual"));
    EXPECT_TRUE(pages.IsTextualConvention("KxDual"));
    const std::string page = pages.GetNodeHtml(NodeOf("KX-PAGES-TEST-MIB", "kxPagesText"));
    // The node is the one that gave kind 6 above; the second module alone turns it into 7. The
    // kind therefore has to be worked out from the group's current modules.
    EXPECT_NE(Row(page, "Composed syntax")
                  .valueHtml.find("<a href=\"NAVIGATION:KxDual:7\" class=\"black\">KxDual</a>"),
              std::string::npos)
        << Row(page, "Composed syntax").valueHtml;
  }
}

TEST(HtmlMibProp, DatabaseTextsAreEscapedAndReindented) {
  Group group({"KX-PAGES-TEST-MIB"});
  CHtmlMibProp pages;
  pages.SetModules(group.LoadNames(), 1);
  const std::string page = pages.GetNodeHtml(NodeOf("KX-PAGES-TEST-MIB", "kxPagesText"));
  // Searched in the whole page, so the raw tag may not slip through in another row either.
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  // Equal positions mean that the expected run begins right at the first "A text", with the tag
  // escaped, each line break turned into <br> and the shared four blanks removed. A line with six
  // blanks keeps two.
  EXPECT_EQ(Row(page, "Description")
                .valueHtml.find(
                    "A text with &lt;script&gt;alert(1)&lt;/script&gt; &amp; an ampersand.<br>Four-blank "
                    "continuation.<br>  Six blanks keep two.<br>Last line."),
            Row(page, "Description").valueHtml.find("A text"));
  // Value gives back the readable text: entities become characters again and <br> becomes a line
  // break.
  EXPECT_EQ(
      Row(page, "Description").Value(),
      "A text with <script>alert(1)</script> & an ampersand.\nFour-blank continuation.\n  Six blanks keep "
      "two.\nLast line.");
  const std::string identity = pages.GetNodeHtml(NodeOf("KX-PAGES-TEST-MIB", "kxPagesTest"));
  EXPECT_NE(identity.find("Korinex &lt;pages&gt; &amp; co"), std::string::npos);
  // The two rows take both time forms through a real module: a four-digit year in "Last updated"
  // and a two-digit one in "Date".
  EXPECT_EQ(Row(identity, "Last updated").Value(), "May 23, 2001 at 18:00 GMT (200105231800Z)");
  EXPECT_EQ(Row(identity, "Date").Value(), "May 23, 01 at 18:00 GMT (0105231800Z)");
  EXPECT_EQ(Row(identity, "Revision 1").Value(), "");
}

TEST(HtmlMibProp, ModulePage) {
  Group group({"SNMPv2-MIB"});
  CHtmlMibProp pages;
  pages.SetModules(group.LoadNames(), 1);
  const std::string page = pages.GetModuleHtml("SNMPv2-MIB");
  EXPECT_EQ(Row(page, "Name").Value(), "SNMPv2-MIB");
  EXPECT_EQ(Row(page, "Module conforms to").Value(), "SMI specification version 2");
  EXPECT_EQ(Row(page, "Loaded").Value(), "Yes");
  const std::string path = Row(page, "Path").Value();
  // Stops here when the path does not exist, because file_size throws on a missing file.
  ASSERT_TRUE(fs::exists(path)) << path;
  const uintmax_t size = fs::file_size(path);
  // The size is split into whole units of 1024 bytes and a remainder, then repeated in full: 5000
  // bytes read "4 k 904 bytes (5000 bytes)". It is taken from the file on disk, so the test holds
  // when the corpus copy changes.
  EXPECT_EQ(Row(page, "Size").Value(), std::to_string(size / 1024) + " k " + std::to_string(size % 1024) +
                                           " bytes (" + std::to_string(size) + " bytes)");
}

}  // namespace
