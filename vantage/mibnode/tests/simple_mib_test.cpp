// TSimpleMib on nodes of the fixture and the standard modules: the handle
// rules and error codes, long texts through the second read, the numbered
// lines of each list, the words of the integer printers and UTC times.
#include <gtest/gtest.h>

#include "common/MibNodeHelpers.h"
#include "mib_test_support.h"
#include "mibnode/SimpleMib.h"
#include "snmpvalues/TimeStamps.h"

namespace {

// Checks the texts that TSimpleMib prints, word for word, against nodes looked up by name in
// compiled MIB modules. The suite loads the modules once and its tests share them, while each test
// gets a TSimpleMib of its own. A test passes a node handle to a printer, which fills a string or
// a TStringList, and this helper turns a list into a vector that can be compared whole. Where a
// list line stands for a further element, its handle travels in the line's Objects slot and feeds
// the next call. The UTC test uses no database, but it changes the shared format settings and sets
// them again at its end.
std::vector<std::string> Lines(const TStringList &list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
  return lines;
}

class SimpleMib : public mibtest::MibTest {
 protected:
  // GoogleTest calls this once, before the suite's first test. A node named in a test must come
  // from one of these modules or from what they bring in.
  static void SetUpTestSuite() {
    mibtest::LoadOnly({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB", "RFC1213-MIB",
                       "INET-ADDRESS-MIB", "SNMP-FRAMEWORK-MIB", "SNMP-TARGET-MIB", "KX-RENDER-TEST-MIB",
                       "KX-LONG-TEXT-MIB"});
  }
  // A missing name is recorded as a failure, but the test goes on with a null handle, so a 202
  // failure may follow from it. The streamed name tells which lookup went wrong.
  static hVltNode Node(const std::string &name) {
    hVltNode node = FindMibNodeForName(name);
    EXPECT_NE(node, nullptr) << name;
    return node;
  }
  TSimpleMib mib;
};

TEST_F(SimpleMib, NoHandleFailsWith202AndLeavesTheText) {
  // The text is filled beforehand so that a printer that clears or overwrites it on failure is
  // noticed. The number 5 below serves the same purpose.
  std::string text = "untouched";
  EXPECT_FALSE(mib.PrintNodeName(nullptr, text));
  EXPECT_EQ(mib.LastError(), 202u);
  EXPECT_EQ(text, "untouched");
  int value = 5;
  EXPECT_FALSE(mib.GetNodeInt(nullptr, VLT_ITEM_TYPE, value));
  EXPECT_EQ(value, 5);
  EXPECT_FALSE(mib.PrintNodeOid(nullptr, text));
  EXPECT_FALSE(mib.PrintNodeFullPath(nullptr, text));
  TStringList list;
  // Lists follow another rule than strings: the old line must be gone after a failed call, so a
  // caller never shows lines of the node before.
  list.Add("old");
  EXPECT_FALSE(mib.PrintNodeIndexes(nullptr, list));
  EXPECT_EQ(mib.LastError(), 202u);
  EXPECT_TRUE(list.Empty());
  EXPECT_TRUE(mib.PrintNodeName(Node("sysDescr"), text));
  EXPECT_EQ(text, "sysDescr");
  // A call that succeeds resets the code, so LastError speaks of the latest call only.
  EXPECT_EQ(mib.LastError(), 0u);
  // A node without that attribute: the database's code.
  EXPECT_FALSE(mib.PrintNodeUnits(Node("sysDescr"), text));
  // Only a code other than 0 is asked for, since the number comes from the database. The text
  // still holds the name printed by the last successful call.
  EXPECT_NE(mib.LastError(), 0u);
  EXPECT_EQ(text, "sysDescr");
}

TEST_F(SimpleMib, LongDescriptionsComeBackWhole) {
  std::string text;
  ASSERT_TRUE(mib.PrintNodeDescription(Node("kxLongText"), text));
  EXPECT_EQ(text, mibtest::LongText());
  // The fixed length keeps the test meaningful: were LongText() ever short, the comparison above
  // would pass without a long text being read.
  EXPECT_EQ(text.size(), 5000u);
  TStringList times, descriptions;
  ASSERT_TRUE(mib.PrintNodeRevisions(Node("kxLongTextMIB"), times, descriptions));
  // Fatal on purpose, because the next line reads element 0.
  ASSERT_EQ(descriptions.Count(), 1);
  EXPECT_EQ(descriptions[0], mibtest::LongText());
  // The element's description through the element handle.
  hVltList revision = nullptr;
  ASSERT_TRUE(VltGetNodeList(Node("kxLongTextMIB"), VLT_LIST_REVISIONS, &revision));
  // With an element handle given, a null node is accepted here and does not lead to the 202
  // failure.
  ASSERT_TRUE(mib.PrintNodeDescription(nullptr, text, revision));
  EXPECT_EQ(text, mibtest::LongText());
}

TEST_F(SimpleMib, NumberedLines) {
  TStringList list;
  ASSERT_TRUE(mib.PrintNodeSyntaxSizes(Node("sysDescr"), list));
  // The whole list is compared although it is reused from call to call, so each printer must
  // replace the earlier lines and not append to them.
  EXPECT_EQ(Lines(list), std::vector<std::string>{" 1: 0..255"});
  ASSERT_TRUE(mib.PrintNodeSyntaxSizes(Node("SmiTextualConvention.MacAddress"), list));
  // A single permitted size is printed as one number and not as 6..6.
  EXPECT_EQ(Lines(list), std::vector<std::string>{" 1: 6"});
  ASSERT_TRUE(mib.PrintNodeSyntaxSizes(Node("kxNamedValue"), list));
  EXPECT_EQ(Lines(list), std::vector<std::string>{" 1: -1..100"});
  ASSERT_TRUE(mib.PrintNodeSyntaxValues(Node("kxEnum"), list));
  EXPECT_EQ(Lines(list), (std::vector<std::string>{" 1: up(1)", " 2: down(2)", " 3: testing(3)"}));
  ASSERT_TRUE(mib.PrintNodeSyntaxValues(Node("RFC1213-MIB.ifType"), list));
  ASSERT_GE(list.Count(), 10);
  // The leading number is the line's position, padded to two places: index 8 gives " 9" and index
  // 9 gives "10". The number in parentheses is the enumeration's own value, which happens to be
  // the same here.
  EXPECT_EQ(list[8], " 9: iso88025-tokenRing(9)");
  EXPECT_EQ(list[9], "10: iso88026-man(10)");
  ASSERT_TRUE(mib.PrintNodeIndexes(Node("kxNamedEntry"), list));
  // The blank after kxAddrIndex is part of the expected text: it stays when no "(Implied)"
  // follows.
  EXPECT_EQ(Lines(list), (std::vector<std::string>{" 1: kxAddrIndex ", " 2: kxNamedName (Implied)"}));
  ASSERT_TRUE(mib.PrintNodeDefVals(Node("kxNamedValue"), list));
  EXPECT_EQ(Lines(list), std::vector<std::string>{" 1: -1 (int)"});
  ASSERT_TRUE(mib.PrintNodeDefVals(Node("kxEnum"), list));
  EXPECT_EQ(Lines(list), std::vector<std::string>{" 1: up (name)"});
  ASSERT_TRUE(mib.PrintNodeDefVals(Node("snmpTargetAddrTagList"), list));
  // An empty default value still gets a line, with a placeholder, so it differs from a node that
  // has no default. The word in parentheses names the kind of value, as with int and name above.
  EXPECT_EQ(Lines(list), std::vector<std::string>{" 1: <empty> (char-str)"});
  ASSERT_TRUE(mib.PrintNodeSequences(Node("kxAddrEntry"), list));
  // Each line holds the column, its declared type, then the code and words of the underlying
  // syntax. InetAddressType shows the same code 2 as Integer32 but keeps its own name.
  EXPECT_EQ(Lines(list), (std::vector<std::string>{" 1: kxAddrIndex - Integer32(2 - integer (32 bit))",
                                                   " 2: kxAddrType - InetAddressType(2 - integer (32 bit))",
                                                   " 3: kxAddr - InetAddress(4 - octets)"}));
  ASSERT_TRUE(mib.PrintNodeObjects(Node("systemGroup"), list));
  EXPECT_EQ(list[0], " 1: sysDescr");
  // A list of another type than asked for gives one line.
  EXPECT_FALSE(mib.GetNodeIndexesList(Node("kxEnum"), VLT_LIST_NAMED_NUMBERS, 21, list));
  // False does not imply an empty list: here the list exists but holds other elements, and the
  // caller finds this one line in it.
  EXPECT_EQ(Lines(list), std::vector<std::string>{"bad list type"});
  // A node without the list: no lines, the database's error.
  EXPECT_FALSE(mib.PrintNodeIndexes(Node("sysDescr"), list));
  EXPECT_TRUE(list.Empty());
  EXPECT_NE(mib.LastError(), 0u);
}

TEST_F(SimpleMib, ComplianceChains) {
  TStringList modules;
  // "MODULE -- this module": the clause names no module; the compliance's own is meant.
  ASSERT_TRUE(mib.PrintNodeMcModules(Node("snmpBasicCompliance"), modules));
  ASSERT_EQ(Lines(modules), std::vector<std::string>{"SNMPv2-MIB"});
  // The line's text is the module name and its Objects slot holds the clause handle, which the two
  // calls below need in place of a node.
  auto *clause = static_cast<hVltList>(modules.Objects(0));
  ASSERT_NE(clause, nullptr);
  TStringList groups, components, kinds;
  ASSERT_TRUE(mib.PrintNodeMcMandatoryGroups(clause, groups));
  EXPECT_EQ(groups[0], " 1: snmpGroup");
  ASSERT_TRUE(mib.PrintNodeMcComponents(clause, components, kinds));
  // The two lists run in parallel: index i in both describes the same component, which the loop
  // relies on.
  ASSERT_EQ(components.Count(), kinds.Count());
  ASSERT_GE(components.Count(), 1);
  for (int i = 0; i < components.Count(); ++i) {
    // This slot carries a plain number in a pointer's place, so it is cast back and must never be
    // dereferenced. The text of the kinds line stays empty.
    const intptr_t kind = reinterpret_cast<intptr_t>(kinds.Objects(i));
    EXPECT_EQ(components[i], kind == 39 ? "Group" : kind == 40 ? "Object" : "Unknown");
    EXPECT_EQ(kinds[i], "");
    std::string name;
    // The same call names the component whatever its kind, so objects go through it as well as
    // groups.
    EXPECT_TRUE(mib.PrintNodeMcGroup(static_cast<hVltList>(components.Objects(i)), name));
    EXPECT_FALSE(name.empty());
  }
}

TEST_F(SimpleMib, WordsOfTheIntegerPrinters) {
  std::string text;
  // Starts as true so that the false expected for a current node proves that the printer wrote it.
  bool warning = true;
  ASSERT_TRUE(mib.PrintNodeType(Node("sysDescr"), text));
  EXPECT_EQ(text, "OBJECT-TYPE");
  ASSERT_TRUE(mib.PrintNodeStatus(Node("sysDescr"), text, warning));
  EXPECT_EQ(text, "current");
  EXPECT_FALSE(warning);
  ASSERT_TRUE(mib.PrintNodeStatus(Node("kxUnsigned"), text, warning));
  EXPECT_EQ(text, "deprecated");
  EXPECT_TRUE(warning);
  ASSERT_TRUE(mib.PrintNodeMaxAccess(Node("kxEnum"), text));
  EXPECT_EQ(text, "read-write");
  ASSERT_TRUE(mib.PrintNodeMaxAccessUnixFormat(Node("kxNamedValue"), text));
  EXPECT_EQ(text, "[r-c]");
  ASSERT_TRUE(mib.PrintNodeNumericalSyntax(Node("kxCounter"), text));
  // One node, two views: this printer gives the words of the base syntax, the composed one below
  // gives the type name Counter32.
  EXPECT_EQ(text, "Counter (32 bit)");
  ASSERT_TRUE(mib.PrintNodeComposedSyntax(Node("kxCounter"), text));
  EXPECT_EQ(text, "Counter32");
  ASSERT_TRUE(mib.PrintNodeUnits(Node("kxUnsigned"), text));
  EXPECT_EQ(text, "seconds");
  ASSERT_TRUE(mib.PrintNodeDisplayHint(Node("SmiTextualConvention.KxHundredths"), text));
  EXPECT_EQ(text, "d-2");
  ASSERT_TRUE(mib.PrintNodeOid(Node("kxEnum"), text));
  EXPECT_EQ(text, "1.3.6.1.4.1.32473.99.1.9");
  ASSERT_TRUE(mib.PrintNodeModule(Node("kxEnum"), text));
  EXPECT_EQ(text, "KX-RENDER-TEST-MIB");
  ASSERT_TRUE(mib.PrintNodeOrganization(Node("kxRenderTestMIB"), text));
  EXPECT_EQ(text, "Korinex");
  TStringList levels;
  ASSERT_TRUE(mib.PrintNodeFullPathList(Node("sysDescr"), text, levels));
  EXPECT_EQ(text, "iso(1).org(3).dod(6).internet(1).mgmt(2).mib-2(1).system(1).sysDescr(1)");
  // The list has one entry for each step of the dotted path, root first, so index 2 is the third
  // step, dod(6).
  EXPECT_EQ(levels.Count(), 8);
  EXPECT_EQ(levels[2], "dod(6)");

  // The codes lie on both sides of the table's ends: 1 and 12 have words, while 0 and 13 fall back
  // to "bad type".
  const std::pair<int, const char *> constructs[] = {{1, "MODULE-IDENTITY"},
                                                     {8, "OBJECT-IDENTIFIER"},
                                                     {12, "TYPE-ASSIGNMENT"},
                                                     {13, "bad type"},
                                                     {0, "bad type"}};
  for (const auto &[code, word] : constructs) EXPECT_STREQ(ConstructWord(code), word);
  EXPECT_STREQ(NumericalSyntaxWord(71), "Unsigned Integer (32 bit)");
  EXPECT_STREQ(NumericalSyntaxWord(1), "bad syntax");
  EXPECT_STREQ(StatusWord(6), "bad status");
  EXPECT_STREQ(AccessWord(7), "accessible-for-notify");
  EXPECT_STREQ(AccessWord(8), "bad max-access");
  EXPECT_STREQ(AccessUnixWord(6), "[ni]");
  // The short form has its own fallback in brackets, not one of the "bad" texts.
  EXPECT_STREQ(AccessUnixWord(0), "[???]");
  EXPECT_STREQ(SequenceSyntaxWord(48), "sequence of");
}

TEST(UtcTimes, ConvertedOrReturnedAsTheyCame) {
  // Fixed patterns keep the expected texts independent of the machine's regional settings.
  SetFormatSettings({"%Y-%m-%d", "%H:%M:%S"});
  // Eleven characters mean a two-digit year and thirteen a four-digit one; twelve are refused.
  // Two-digit years turn after 50: 50 gives 2050, 51 gives 1951 and 99 gives 1999. The refused
  // rows cover month 13, 30 February, hour 24, a letter among the digits, a missing Z and empty
  // input.
  struct Case {
    std::string input;
    bool good;
    std::string text;
  } cases[] = {
      {"201603090000Z", true, "2016-03-09 at 00:00 GMT (201603090000Z)"},
      {"1603090000Z", true, "2016-03-09 at 00:00 GMT (1603090000Z)"},
      {"9912312359Z", true, "1999-12-31 at 23:59 GMT (9912312359Z)"},
      {"5001010000Z", true, "2050-01-01 at 00:00 GMT (5001010000Z)"},
      {"5101010000Z", true, "1951-01-01 at 00:00 GMT (5101010000Z)"},
      {"201613010000Z", false, "201613010000Z"},
      {"20160101000Z", false, "20160101000Z"},
      {"201602300000Z", false, "201602300000Z"},
      {"201602290000Z", true, "2016-02-29 at 00:00 GMT (201602290000Z)"},
      {"201601012400Z", false, "201601012400Z"},
      {"2016010100a0Z", false, "2016010100a0Z"},
      {"201601010000X", false, "201601010000X"},
      {"", false, ""},
  };
  for (const auto &c : cases) {
    // Starts as the opposite of the expected answer, so a call that leaves it unset fails the
    // check.
    bool good = !c.good;
    EXPECT_EQ(ConvertUtcToHumanReadable(c.input, good), c.text) << c.input;
    EXPECT_EQ(good, c.good) << c.input;
  }
  int field = -1;
  EXPECT_TRUE(ConvertUtcField(field, "00059", 0, 59));
  EXPECT_EQ(field, 59);
  // The value 590 lies within the range, so it is the six characters that are refused; the five of
  // "00059" pass. Likewise -1 lies within -5 to 5 and is refused for its sign.
  EXPECT_FALSE(ConvertUtcField(field, "000590", 0, 999999));
  EXPECT_FALSE(ConvertUtcField(field, "-1", -5, 5));
  // The settings outlive this test, so later ones would otherwise format with the patterns set
  // above.
  SetFormatSettings(RegionalFormatSettings());
}

}  // namespace
