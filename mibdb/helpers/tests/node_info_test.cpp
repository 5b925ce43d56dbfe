// The node-information texts against net-snmp's own description of the same
// nodes (snmptranslate -Td over the same sources), and the date, list and
// name rules on their own.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "mibhelpers/NodeInfo.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

namespace {

namespace fs = std::filesystem;
using namespace mibhelpers;

// These names load the modules and also pick out the nodes to compare, so they must match the text
// FormatNodeModule gives, letter for letter.
const char *const kModules[] = {"SNMP-FRAMEWORK-MIB", "SNMP-TARGET-MIB", "SNMP-USER-BASED-SM-MIB",
                                "NET-SNMP-AGENT-MIB"};

// The tests of this suite share one copied and compiled corpus through the static members, and the
// modules one test loads stay loaded for the next.
class NodeInfoCorpus : public testing::Test {
 protected:
  // GoogleTest runs this once before the first test of the suite. The sources must be in place
  // under "src" before they are compiled into "db".
  static void SetUpTestSuite() {
    env_ = new kxtest::TempEnvironment;
    kxtest::CopyMibCorpus(env_->Path("src"));
    output_ = new std::string(kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(),
                                                       env_->Path("src"), env_->Path("db")));
  }
  // The modules are unloaded first, while the temporary environment that holds their database
  // still exists, and the environment goes last.
  static void TearDownTestSuite() {
    VltUnloadAllModules();
    delete output_;
    delete env_;
  }
  static fs::path Sources() { return env_->Path("src"); }

  static kxtest::TempEnvironment *env_;
  // The text CompileWithAnvil returned, kept so that a failed load can show it in its message.
  static std::string *output_;
};
kxtest::TempEnvironment *NodeInfoCorpus::env_ = nullptr;
std::string *NodeInfoCorpus::output_ = nullptr;

// Already loaded counts as success: SNMP-FRAMEWORK-MIB is asked for by all three fixture tests,
// while modules are unloaded only at the end of the suite.
bool Load(const char *module) {
  return VltLoadModule(module) || VltGetLastError() == VLT_ERR_ALREADY_LOADED;
}

// Every node of the loaded tree, depth first.
std::vector<hVltNode> AllNodes() {
  std::vector<hVltNode> nodes;
  for (hVltNode node = VltMapStrToNode(nullptr); node;) {
    nodes.push_back(node);
    hVltNode next = VltFindNodeChild(node);
    // Without a child, the walk starts at the node itself and climbs until a node on the way up
    // has a next sibling. From a last leaf c under b it tries c, then b, then b's parent; when the
    // climb runs out, next stays null and the outer loop ends.
    for (hVltNode up = node; !next && up; up = VltFindNodeParent(up)) next = VltFindNodeNextSibling(up);
    node = next;
  }
  return nodes;
}

// snmptranslate -Td's block of each "MODULE::name" asked for.
std::map<std::string, std::string> Describe(const fs::path &sources, const std::vector<std::string> &names) {
  std::vector<std::string> args = {"/usr/bin/snmptranslate", "-M", sources.string(), "-m", "ALL", "-Td"};
  args.insert(args.end(), names.begin(), names.end());
  const std::string text = kxtest::RunProgram(args).text;
  // A set, because every line of the output is looked up in it.
  const std::set<std::string> asked(names.begin(), names.end());
  std::map<std::string, std::string> blocks;
  std::istringstream in(text);
  std::string line, current;
  while (std::getline(in, line)) {
    // A line that equals an asked name in full opens that name's block and is not stored in it.
    // Lines before the first such heading have no block and are dropped.
    if (asked.count(line)) {
      current = line;
      continue;
    }
    if (!current.empty()) blocks[current] += line + "\n";
  }
  return blocks;
}

// The value of a clause line "  KEYWORD\tvalue" of a block, or "".
std::string Clause(const std::string &block, const std::string &keyword) {
  // The newline and two blanks tie the keyword to the start of an indented line, so the same word
  // in running text does not match. The keyword goes into the pattern unescaped and must hold no
  // regex operators.
  std::smatch m;
  if (std::regex_search(block, m, std::regex("\n  " + keyword + "\t+([^\n]*)"))) return m[1];
  return std::string();
}

// Leading blanks stay, so the indentation of description lines still counts in a comparison.
std::string Trim(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

// "\r\n     %2d: entry" lists as their entries.
std::vector<std::string> Entries(const std::string &list) {
  std::vector<std::string> entries;
  // The number field is two characters wide, padded with a blank: "\r\n      1: abc" gives "abc".
  // Trailing blanks of an entry are kept, which the index comparison relies on.
  static const std::regex entry("\r\n     [ 0-9]{2}: ([^\r]*)");
  for (std::sregex_iterator it(list.begin(), list.end(), entry), end; it != end; ++it)
    entries.push_back((*it)[1]);
  return entries;
}

// What a description means: its lines without their trailing blanks.
std::string Lines(const std::string &text) {
  std::string out, line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A newline is added after each line, whether or not the text ended with one: "a \r\nb" and
    // "a\nb\n" both become "a\nb\n".
    out += Trim(line) + "\n";
  }
  return out;
}

// Gathers the nodes of kModules, has net-snmp describe them in a single run, then rebuilds the
// same strings from both sides and compares them. Differences are collected instead of ending the
// test, so one run shows many of them.
TEST_F(NodeInfoCorpus, TextsEqualNetSnmpsDescriptionOfEveryNode) {
  for (const char *module : kModules) ASSERT_TRUE(Load(module)) << module << "\n" << *output_;
  std::vector<std::pair<hVltNode, std::string>> nodes;
  for (hVltNode node : AllNodes()) {
    const NodeText module = FormatNodeModule(node), name = FormatNodeSyntaxText(node);
    if (!module.ok || !name.ok) continue;
    // The walk covers the whole loaded tree, including nodes of other modules, so those outside
    // kModules are left out here.
    for (const char *wanted : kModules)
      if (module.text == wanted) nodes.emplace_back(node, module.text + "::" + name.text);
  }
  // Keeps the test from passing on an empty or nearly empty node list, where there would be
  // nothing to differ.
  ASSERT_GT(nodes.size(), 100u);
  // The textual conventions, by name, as the database names their nodes
  // ("MODULE.SmiTextualConvention.Name"); SNMPv2-TC brings the common ones.
  ASSERT_TRUE(Load("SNMPv2-TC"));
  std::map<std::string, std::string> conventions;
  char buffer[512] = {};
  (void)VltEnumTextualConvention(0, buffer, sizeof buffer);
  // The key is what follows the last dot: "SNMPv2-TC.SmiTextualConvention.DisplayString" is stored
  // under "DisplayString". If two modules define the same name, the one enumerated later replaces
  // the earlier.
  for (int i = 1; VltEnumTextualConvention(i, buffer, sizeof buffer); ++i)
    conventions[std::string(buffer).substr(std::string(buffer).rfind('.') + 1)] = buffer;
  std::vector<std::string> names;
  for (const auto &[node, name] : nodes) names.push_back(name);
  const std::map<std::string, std::string> blocks = Describe(Sources(), names);

  std::vector<std::string> faults;
  auto check = [&](const std::string &name, const char *what, const std::string &ours,
                   const std::string &theirs) {
    if (ours != theirs)
      faults.push_back(name + " " + what + ":\n  ours   [" + ours + "]\n  theirs [" + theirs + "]");
  };
  for (const auto &[node, name] : nodes) {
    auto found = blocks.find(name);
    if (found == blocks.end()) {
      // A node without a block is recorded as a difference, and the remaining comparisons, which
      // need the block, are skipped for it.
      faults.push_back(name + ": net-snmp does not describe it");
      continue;
    }
    const std::string &block = found->second;
    const std::string descriptor = name.substr(name.find("::") + 2);

    // "::= { iso(1) org(3) ... parent(n) last }" is the full path with
    // blanks for dots and the node itself as its number.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(block, m, std::regex("::= \\{ ([^\n]*) \\}"))) << block;
    const std::string path = FormatFullPath(node).text;
    std::string expected = path;
    const size_t last = expected.rfind('.');
    const std::string own = expected.substr(last == std::string::npos ? 0 : last + 1);
    // Takes the digits between the parentheses: for "dod(6)" the bracket is at 3 and the size is
    // 6, so 6 - 3 - 2 = 1 character, "6", is read from position 4.
    const std::string number = own.substr(own.find('(') + 1, own.size() - own.find('(') - 2);
    // "iso(1).org(3).dod(6)" becomes "iso(1).org(3) 6" here and "iso(1) org(3) 6" after the
    // replacement below. A path without a dot is reduced to its number.
    expected = (last == std::string::npos ? "" : expected.substr(0, last) + " ") + number;
    std::replace(expected.begin(), expected.end(), '.', ' ');
    check(name, "path", expected, m[1]);
    std::string oid;
    static const std::regex subId("\\((\\d+)\\)");
    // The expected OID is built from the numbers in our own path, "iso(1).org(3)" giving "1.3". It
    // is tied to net-snmp through the path check just above.
    for (std::sregex_iterator it(path.begin(), path.end(), subId), end; it != end; ++it)
      oid += (oid.empty() ? "" : ".") + (*it)[1].str();
    check(name, "oid", FormatNodeOid(node).text, oid);

    // A clause missing from net-snmp's block is not compared, since nodes such as plain object
    // identifiers carry no status or access.
    if (!Clause(block, "STATUS").empty())
      check(name, "status", FormatNodeStatus(node).text, Clause(block, "STATUS"));
    if (!Clause(block, "MAX-ACCESS").empty())
      check(name, "access", FormatNodeMaxAccess(node).text, Clause(block, "MAX-ACCESS"));

    // INDEX { IMPLIED a, b }
    const std::string index = Clause(block, "INDEX");
    if (!index.empty()) {
      // "{ IMPLIED a, b }" becomes "a (Implied)|b |". The blank after b is intended: our list
      // entries are compared with it untrimmed.
      std::string theirs;
      static const std::regex item("(IMPLIED )?([A-Za-z0-9-]+)");
      const std::string inner = index.substr(index.find('{') + 1);
      for (std::sregex_iterator it(inner.begin(), inner.end(), item), end; it != end; ++it)
        theirs += (*it)[2].str() + ((*it)[1].matched ? " (Implied)" : " ") + "|";
      std::string ours;
      for (const std::string &entry : Entries(FormatIndexes(node).text)) ours += entry + "|";
      check(name, "index", ours, theirs);
    }

    // SYNTAX  TYPE (ranges) or TYPE {named(values)}.
    const std::string syntax = Trim(Clause(block, "SYNTAX"));
    if (!syntax.empty()) {
      std::string theirsRanges, theirsValues;
      std::smatch part;
      // Both patterns are anchored to the end of the clause, which is why it was trimmed. "INTEGER
      // (1..10 | 20)" gives "1..10|20|".
      if (std::regex_search(syntax, part, std::regex("\\(([-0-9. |]+)\\)$"))) {
        std::string ranges = part[1];
        std::istringstream pieces(ranges);
        std::string piece;
        while (std::getline(pieces, piece, '|'))
          theirsRanges += Trim(piece.substr(piece.find_first_not_of(' '))) + "|";
      }
      // "INTEGER {true(1), false(2)}" gives "true(1) |false(2) |", with the blank before each bar
      // that our entries end in.
      if (std::regex_search(syntax, part, std::regex("\\{(.*)\\}$"))) {
        std::string values = part[1];
        static const std::regex named("([A-Za-z0-9-]+)\\((-?\\d+)\\)");
        for (std::sregex_iterator it(values.begin(), values.end(), named), end; it != end; ++it)
          theirsValues += (*it)[1].str() + "(" + (*it)[2].str() + ") |";
      }
      // An object whose syntax is a textual convention has the ranges and
      // named values of the convention's node, which net-snmp shows on it.
      hVltNode syntaxNode = node;
      std::smatch convention;
      if (std::regex_search(block, convention, std::regex("-- TEXTUAL CONVENTION ([A-Za-z0-9-]+)")))
        if (auto tc = conventions.find(convention[1]); tc != conventions.end())
          syntaxNode = VltMapStrToNode(tc->second.c_str());
      std::string oursRanges, oursValues;
      // The node's own lists come first, and the convention is read only if both are empty, so a
      // range the object narrows for itself wins over the convention's. With no known convention
      // the second pass reads the same node again and adds nothing.
      for (hVltNode from : {node, syntaxNode}) {
        if (!oursRanges.empty() || !oursValues.empty()) break;
        for (const std::string &entry : Entries(FormatSizeList(from).text)) oursRanges += entry + "|";
        for (const std::string &entry : Entries(FormatValueList(from).text)) oursValues += entry + "|";
      }
      // Compared even when one side is empty, so a range or value list that just one side shows is
      // reported too.
      check(name, "ranges", oursRanges, theirsRanges);
      check(name, "named values", oursValues, theirsValues);
    }

    // The quoted text may run over several lines and ends at the next double quote.
    if (std::regex_search(block, m, std::regex("\n  DESCRIPTION\t\"([^\"]*)\""))) {
      const NodeText description = FormatNodeDescription(node);
      check(name, "description", Lines(description.text), Lines(m[1]));
    }
    check(name, "name", FormatNodeSyntaxText(node).text, descriptor);
  }
  std::string report;
  // The report stops at 25 entries to stay readable; the message still gives the full count.
  for (size_t i = 0; i < faults.size() && i < 25; ++i) report += faults[i] + "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " differences of " << nodes.size() << " nodes:\n" << report;
}

TEST_F(NodeInfoCorpus, ValuesNamesAndMissingNodes) {
  ASSERT_TRUE(Load("SNMP-FRAMEWORK-MIB")) << *output_;
  hVltNode engineId = VltMapStrToNode("snmpEngineID");
  ASSERT_NE(engineId, nullptr);
  EXPECT_EQ(FormatNodeType(engineId).text, "OBJECT-TYPE");
  EXPECT_EQ(FormatNodeModule(engineId).text, "SNMP-FRAMEWORK-MIB");
  EXPECT_EQ(FormatNumericalSyntax(engineId).text, "Octets");
  EXPECT_EQ(FormatFullPath(engineId).text,
            "iso(1).org(3).dod(6).internet(1).snmpV2(6).snmpModules(3).snmpFrameworkMIB(10)."
            "snmpFrameworkMIBObjects(2).snmpEngine(1).snmpEngineID(1)");

  // Starts false, so the later check shows that the call set it.
  bool good = false;
  hVltNode identity = VltMapStrToNode("snmpFrameworkMIB");
  const NodeText updated = FormatLastUpdated(identity, &good);
  EXPECT_TRUE(updated.ok);
  EXPECT_TRUE(good);
  // Checks the readable form without naming the date, which depends on the revision of the copied
  // source.
  EXPECT_NE(updated.text.find(" GMT ("), std::string::npos) << updated.text;

  // Revisions walk to their end; each date is made readable.
  Revision revision;
  DWORD error = 0;
  int revisions = 0;
  for (hVltList at = nullptr, next = nullptr; NextRevision(identity, at, &next, &revision, &error);
       at = next) {
    ++revisions;
    EXPECT_TRUE(revision.goodDate) << revision.date;
    // A null position asks for the first entry, so going on with a null next would start the list
    // over.
    if (!next) break;
  }
  EXPECT_GE(revisions, 2);

  // A list of another kind is refused by name; a node's missing clause and
  // a missing node are "<Not available>".
  hVltList first = nullptr;
  NodeText wrongKind;
  EXPECT_FALSE(NextSupportedModule(engineId, nullptr, &first, &wrongKind));
  const NodeText none = FormatNodeSyntaxText(nullptr);
  EXPECT_EQ(none.text, kNotAvailable);
  EXPECT_FALSE(none.ok);
  // The two cases share their text but differ in the error: zero for a missing node, nonzero for a
  // clause the node lacks.
  EXPECT_EQ(none.error, 0u);
  const NodeText units = FormatUnits(engineId);
  EXPECT_EQ(units.text, kNotAvailable);
  EXPECT_FALSE(units.ok);
  EXPECT_NE(units.error, 0u);
}

// A MODULE clause without a module name ("MODULE -- this module") is one of
// the compliance's modules like any other: its name is empty, and its groups
// and components are still reached through it.
TEST_F(NodeInfoCorpus, ComplianceModuleOfTheModuleItself) {
  ASSERT_TRUE(Load("SNMP-FRAMEWORK-MIB")) << *output_;
  hVltNode compliance = VltMapStrToNode("snmpFrameworkMIBCompliance");
  ASSERT_NE(compliance, nullptr);
  std::vector<std::string> names, groups;
  NodeText module;
  for (hVltList at = nullptr, next = nullptr; NextComplianceModule(compliance, at, &next, &module); at = next) {
    EXPECT_TRUE(module.ok);
    names.push_back(module.text);
    // The groups are read through next, the entry just returned, since at still holds the position
    // before it and is null on the first pass.
    groups.push_back(FormatMandatoryGroups(next).text);
    // The size limit ends the loop after five names should the list not come to an end.
    if (!next || names.size() > 4) break;
  }
  // An assertion that stops the test, because the lines below index the first element.
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], "");
  EXPECT_NE(groups[0].find("snmpEngineGroup"), std::string::npos) << groups[0];
}

TEST(NodeInfo, UtcTimesBecomeReadableOnlyWhenWellFormed) {
  struct Case {
    const char *text;
    const char *expected;
    bool good;
  };
  // The accepted lengths are 13 characters with a four-digit year and 11 with a two-digit one,
  // which is printed as it stands ("99"). Rejected text comes back unchanged.
  const Case cases[] = {
      {"199901011200Z", "January 1, 1999 at 12:00 GMT (199901011200Z)", true},
      {"9901011200Z", "January 1, 99 at 12:00 GMT (9901011200Z)", true},
      {"200412311259Z", "December 31, 2004 at 12:59 GMT (200412311259Z)", true},
      {"001020304Z", "001020304Z", false},        // 10 characters
      {"19990101120Z", "19990101120Z", false},    // 12 characters
      {"199913011200Z", "199913011200Z", false},  // month 13
      {"199901321200Z", "199901321200Z", false},  // day 32
      {"199901012400Z", "199901012400Z", false},  // hour 24
      {"1999010112x0Z", "1999010112x0Z", false},  // not a digit
      {"199901011200z", "199901011200z", false},  // lower-case zone
  };
  for (const Case &c : cases) {
    // Starts as the opposite of the expected result, so a call that leaves the flag untouched
    // fails the check.
    bool good = !c.good;
    EXPECT_EQ(ReadableUtcTime(c.text, &good), c.expected) << c.text;
    EXPECT_EQ(good, c.good) << c.text;
  }
  int value = -1;
  // An empty field reads as 0 and passes because 0 lies within 0 to 99; "00" with a minimum of 1
  // is refused below. The starting -1 shows that the value was written.
  EXPECT_TRUE(ParseDateField("", 0, 99, &value));
  EXPECT_EQ(value, 0);
  EXPECT_FALSE(ParseDateField("1a", 0, 99, &value));
  EXPECT_FALSE(ParseDateField("00", 1, 12, &value));
}

// Pins the edges of the name tables: 12 still names a construct and 13 does not, and access 7 and
// 8 divide the same way. Numbers outside a table give a fixed "bad ..." text instead of null.
TEST(NodeInfo, NamesOfDecodedValues) {
  EXPECT_STREQ(ConstructName(12), "TYPE-ASSIGNMENT");
  EXPECT_STREQ(ConstructName(13), "bad type");
  EXPECT_STREQ(StatusName(4), "deprecated");
  EXPECT_STREQ(StatusName(0), "bad status");
  EXPECT_STREQ(AccessName(7), "accessible-for-notify");
  EXPECT_STREQ(AccessName(8), "bad max-access");
  // INTEGER and BITS share a short name but not a long one.
  EXPECT_STREQ(SyntaxShortName(2), SyntaxShortName(3));
  EXPECT_STREQ(SyntaxName(2), "Integer (32 bit)");
  EXPECT_STREQ(SyntaxName(3), "Bits");
  EXPECT_STREQ(SyntaxName(72), "bad syntax");
  EXPECT_STREQ(SyntaxShortName(72), "bad syntax id");
}

}  // namespace
