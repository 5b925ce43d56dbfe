// The window-free rules of the MIB node tools over the corpus and a small
// module of their own: the pickers' results, the instance check, the tree
// find's match table, the OID selection's choice, the Set dialog's input
// check and captions, and the node properties text (against smidump).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "common/MibNodeHelpers.h"
#include "common/StaticFunctions.h"
#include "mib_test_support.h"
#include "mibnode/MibNodeTools.h"
#include "mibnode/NodeInfoText.h"
#include "tools_module.h"

namespace {

namespace fs = std::filesystem;

// Fixture for the cases that need nodes. SetUp compiles the tools module but loads nothing, so a
// test calls LoadOnly or LoadToolsModules before it asks Node for a name. Node reports an unknown
// name as a failure and returns null without ending the test.
class NodeTools : public mibtest::MibTest {
 protected:
  void SetUp() override {
    mibtest::MibTest::SetUp();
    toolstest::CompileToolsModule();
  }
  static hVltNode Node(const std::string &name) {
    hVltNode node = VltMapStrToNode(name.c_str());
    EXPECT_NE(node, nullptr) << name;
    return node;
  }
};

// ---- pickers ------------------------------------------------------------------

TEST(BitsPicker, ResultTextsByTheNamedAndCheckedBits) {
  // The named bits decide the length and the checked bits the content. Bit 0 is the highest bit of
  // the first octet, so bit 9 is mask 0x40 of the second: names up to 9 with 9 checked give "#
  // 0x00 0x40". The buffer holds 1024 octets, which makes 8191 the last usable bit and 8 * 1024
  // the first one beyond it.
  struct Row {
    std::vector<int> named, checked;
    std::string text;
  } rows[] = {
      {{0, 1, 9}, {9}, "# 0x00 0x40"},
      {{0, 1, 2, 3}, {}, "# 0x00"},
      {{0, 5, 16}, {16}, "# 0x00 0x00 0x80"},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0}, "# 0x80 0x00"},
      {{0, 7}, {0, 7}, "# 0x81"},
      {{}, {}, ""},
      // A checked bit beyond the octet buffer gives no result and writes nothing.
      {{0, 8 * 1024}, {8 * 1024}, ""},
      // A named bit beyond the buffer does not lengthen the result.
      {{0, 8 * 1024 + 3}, {0}, "# 0x80"},
  };
  for (const Row &row : rows) EXPECT_EQ(BitsValueText(row.named, row.checked), row.text) << row.text;
}

// The picker opens on a value it produced earlier, so the text is read back to octets and each
// named bit is asked for again. The named bits lie at both ends and in the middle of three octets,
// where a wrong bit order would show.
TEST(BitsPicker, ItsOwnResultChecksTheSameBitsAgain) {
  const std::vector<int> named{0, 5, 9, 16, 23};
  for (const std::vector<int> &checked : {std::vector<int>{}, {5}, {0, 16}, {9, 23}, {0, 5, 9, 16, 23}}) {
    const std::vector<uint8_t> octets = BitsOctetsOfText(BitsValueText(named, checked));
    std::vector<int> again;
    // The named bits are in ascending order, as are the checked lists, so the two vectors can be
    // compared directly.
    for (int bit : named)
      if (OctetBitIsSet(octets, bit)) again.push_back(bit);
    EXPECT_EQ(again, checked);
  }
  // A text without the octet list form yields no octets, hence no checked bits.
  EXPECT_TRUE(BitsOctetsOfText("3").empty());
}

// The number travels as 32 unsigned bits and the flag says how to read them. 4000000000 is above
// the signed range and would print as -294967296 if it were read as signed.
TEST(ValuePicker, SignedAndUnsignedNumbers) {
  EXPECT_EQ(NamedNumberValueText(static_cast<uint32_t>(-5), true), "-5");
  EXPECT_EQ(NamedNumberValueText(4000000000u, false), "4000000000");
  EXPECT_EQ(NamedNumberValueText(2, true), "2");
}

// ---- instance prompt ------------------------------------------------------------

TEST(InstancePrompt, ValidAndInvalidInstances) {
  // An empty text is valid and stands for no instance; 4294967295 is the largest number that one
  // part of an OID can hold.
  for (const char *valid : {"0", "1.3.6", "255.255", "", "4294967295"})
    EXPECT_TRUE(IsValidInstanceText(valid)) << valid;
  // Text after a number or a sign before it would be passed over or wrap,
  // and the query would go to another instance than the one typed.
  for (const char *invalid : {"1..2", ".1", "a.b", "x", "0 5", "1x", "2.3-4", "-1", " 1", "1.", "4294967296"})
    EXPECT_FALSE(IsValidInstanceText(invalid)) << invalid;
}

// ---- find ---------------------------------------------------------------------------

TEST(TreeFind, MatchTable) {
  // In OID mode the switches get another meaning. Whole word asks for equal OIDs. Match case ties
  // the search text to the start of the item: "9.1.3.6.1.2.1.1" matches only without it. In both
  // settings a match must end at a dot or at the end of the item, so a search for "...1.1" does
  // not find "...1.10".
  struct Row {
    const char *item, *find;
    bool oid, matchCase, wholeWord, match;
  } rows[] = {
      // label mode
      {"sysDescr", "sysDescr", false, true, true, true},
      {"sysDescrX", "sysDescr", false, true, true, false},
      {"mySysDescr", "SysDescr", false, true, false, true},
      {"mysysdescr", "SysDescr", false, true, false, false},
      {"SYSDESCR", "sysdescr", false, false, true, true},
      {"xSYSDESCRx", "sysdescr", false, false, true, false},
      {"xSYSDESCRx", "sysdescr", false, false, false, true},
      // OID mode
      {"1.3.6.1.2.1.1", "1.3.6.1.2.1.1", true, true, true, true},
      {"1.3.6.1.2.1.1.1", "1.3.6.1.2.1.1", true, true, true, false},
      {"1.3.6.1.2.1.1.1", "1.3.6.1.2.1.1", true, true, false, true},
      {"1.3.6.1.2.1.10", "1.3.6.1.2.1.1", true, true, false, false},
      {"1.3.6.1.2.1.10", "1.3.6.1.2.1.1", true, false, false, false},
      {"9.1.3.6.1.2.1.1", "1.3.6.1.2.1.1", true, true, false, false},
      {"9.1.3.6.1.2.1.1", "1.3.6.1.2.1.1", true, false, false, true},
      {"1.3.6.1.2.1.1.5", "1.3.6.1.2.1.1", true, false, false, true},
  };
  for (const Row &row : rows)
    EXPECT_EQ(TreeFindMatches(row.item, row.find, row.oid, row.matchCase, row.wholeWord), row.match)
        << row.item << " / " << row.find << " oid " << row.oid << " case " << row.matchCase << " word "
        << row.wholeWord;
  EXPECT_EQ(SearchNotFoundText("sysFoo"), "Search string 'sysFoo' not found.");
}

// The name sysDescr is loaded here on purpose: a name that could be resolved to an OID is still
// searched as a label. An empty text is no OID either.
TEST_F(NodeTools, FindModeFollowsTheText) {
  MIBTEST_REQUIRE_CORPUS();
  mibtest::LoadOnly({"SNMPv2-MIB"});
  EXPECT_TRUE(IsOidFindText("1.3.6.1.2.1.1"));
  EXPECT_FALSE(IsOidFindText("sysDescr"));
  EXPECT_FALSE(IsOidFindText("no such text"));
  EXPECT_FALSE(IsOidFindText(""));
}

// ---- OID selection -----------------------------------------------------------------

TEST_F(NodeTools, SelectionIsTheDeepestNodeOnThePath) {
  // The OID to select is instance 3 of ifDescr. No node has this exact OID, so the best choice is
  // the node with the longest OID that leads to it.
  mibtest::Oid wanted("1.3.6.1.2.1.2.2.1.2.3");
  mibtest::Oid system("1.3.6.1.2.1.1"), interfaces("1.3.6.1.2.1.2"), ifDescr("1.3.6.1.2.1.2.2.1.2");
  // Holds the length of the best offer so far and is carried from call to call. A node is taken if
  // its OID is a prefix of the wanted one and longer than this value.
  smiUINT32 max = 0;
  bool overlay = true;
  // The system group parts from the wanted OID at the seventh number, 1 against 2, so it is no
  // prefix.
  EXPECT_FALSE(OfferOidSelection(*system, *wanted, &max, &overlay));
  ASSERT_TRUE(OfferOidSelection(*interfaces, *wanted, &max, &overlay));
  EXPECT_EQ(max, 7u);
  // With ten numbers against seven, ifDescr beats interfaces. One number of the wanted OID is left
  // over, which is what the overlay flag reports.
  ASSERT_TRUE(OfferOidSelection(*ifDescr, *wanted, &max, &overlay));
  EXPECT_TRUE(overlay);
  // The shorter interfaces OID is offered again after the longer one and loses, so the order in
  // which nodes are visited does not change the choice.
  EXPECT_FALSE(OfferOidSelection(*interfaces, *wanted, &max, &overlay));
  // The exact OID of a node: no overlay.
  max = 0;
  ASSERT_TRUE(OfferOidSelection(*ifDescr, *ifDescr, &max, &overlay));
  EXPECT_FALSE(overlay);
}

// A scalar gets the index "0", while a table, its row, a column and a plain node get an empty one.
// The compliance statement gets "0" as well although it is no scalar.
TEST_F(NodeTools, SelectionIndexByKind) {
  MIBTEST_REQUIRE_CORPUS();
  mibtest::LoadOnly({"SNMPv2-MIB", "RFC1213-MIB"});
  struct Row {
    const char *name, *index;
  } rows[] = {{"sysContact", "0"}, {"ifTable", ""}, {"ifEntry", ""},
              {"ifDescr", ""},     {"system", ""},  {"snmpBasicCompliance", "0"}};
  for (const Row &row : rows) {
    // The starting text shows that the index is written even when the answer is empty.
    std::string index = "x";
    ASSERT_TRUE(OidSelectionIndex(Node(row.name), &index)) << row.name;
    EXPECT_EQ(index, row.index) << row.name;
  }
}

// The module is the text before ".SmiTrapType."; without that middle part, or with nothing in
// front of it, there is no module to name.
TEST(TrapNames, ModuleOfAGlobalTrapName) {
  EXPECT_EQ(TrapModuleOfName("RFC1215.SmiTrapType.coldStart"), "RFC1215");
  EXPECT_EQ(TrapModuleOfName("RFC1215.coldStart"), "");
  EXPECT_EQ(TrapModuleOfName(".SmiTrapType.coldStart"), "");
}

// ---- Set dialog ----------------------------------------------------------------------

TEST(SetSyntax, RadiosAndCodes) {
  // UInteger32 shares code 66 with Gauge32, and Bits shares code 4 with Octets. The way back from
  // a code therefore cannot restore these two choices and settles on Gauge32 and Octets.
  EXPECT_EQ(SyntaxRadioCode(ssrUInteger32), 66u);
  EXPECT_EQ(SyntaxRadioCode(ssrBits), 4u);
  EXPECT_EQ(SyntaxRadioCode(ssrNone), 0u);
  EXPECT_EQ(SyntaxRadioForCode(66), ssrGauge32);
  EXPECT_EQ(SyntaxRadioForCode(4), ssrOctets);
  // Codes that belong to no radio button select none, instead of falling back to some default.
  for (smiUINT32 code : {0u, 3u, 5u, 48u, 99u}) EXPECT_EQ(SyntaxRadioForCode(code), ssrNone) << code;
}

// The checks run in a fixed order: syntax, then value, then OID, and the first failure is the one
// reported. The row with "1.2.3" as an address and no OID shows it, since it complains about the
// value. Number kinds refuse an empty box, while the text-like kinds accept it as a value of
// length zero.
TEST(SetInput, ChecksInOrder) {
  // The rows above the limits are chosen so that wrapping would give a valid number: 4294967301
  // would become 5, 4294967297 would become 1, and 18446744073709551616 would become 0.
  struct Row {
    TSetSyntaxRadio radio;
    const char *value, *oid;
    bool ok;
    const char *status, *message;
  } rows[] = {
      {ssrNone, "", "", false, "Syntax not selected.", "Syntax not selected."},
      {ssrInteger32, "", "1.3.6.1.2.1.1.4.0", false, "Value not set.", "Value not set."},
      {ssrUInteger32, "", "1.3.6.1.2.1.1.4.0", false, "Value not set.", "Value not set."},
      {ssrCounter32, "", "1.3.6.1.2.1.1.4.0", false, "Value not set.", "Value not set."},
      {ssrGauge32, "", "1.3.6.1.2.1.1.4.0", false, "Value not set.", "Value not set."},
      {ssrTimeticks, "", "1.3.6.1.2.1.1.4.0", false, "Value not set.", "Value not set."},
      {ssrCounter64, "", "1.3.6.1.2.1.1.4.0", false, "Value not set.", "Value not set."},
      // Blanks in a number box are no number, not 0.
      {ssrUInteger32, " ", "1.3.6.1.2.1.1.4.0", false, "Value not set.", "Value not set."},
      {ssrCounter32, "  ", "1.3.6.1.2.1.1.4.0", false, "Value not set.", "Value not set."},
      {ssrGauge32, " ", "1.3.6.1.2.1.1.4.0", false, "Value not set.", "Value not set."},
      {ssrTimeticks, "\t", "1.3.6.1.2.1.1.4.0", false, "Value not set.", "Value not set."},
      {ssrInteger32, " ", "1.3.6.1.2.1.1.4.0", false, "Value not set.", "Value not set."},
      {ssrCounter64, " ", "1.3.6.1.2.1.1.4.0", false, "Value not set.", "Value not set."},
      {ssrOctets, " ", "1.3.6.1.2.1.1.4.0", true, "Input verified...", ""},
      {ssrOctets, "", "1.3.6.1.2.1.1.4.0", true, "Input verified...", ""},
      {ssrBits, "", "1.3.6.1.2.1.1.4.0", true, "Input verified...", ""},
      {ssrOid, "", "1.3.6.1.2.1.1.4.0", true, "Input verified...", ""},
      {ssrIpAddress, "", "1.3.6.1.2.1.1.4.0", true, "Input verified...", ""},
      {ssrOpaque, "", "1.3.6.1.2.1.1.4.0", true, "Input verified...", ""},
      {ssrNsapaddr, "", "1.3.6.1.2.1.1.4.0", true, "Input verified...", ""},
      {ssrInteger32, "abc", "1.3.6.1.2.1.1.4.0", false, "Value conversion failed.",
       "Could not convert value \"abc\" to internal form."},
      {ssrIpAddress, "1.2.3", "", false, "Value conversion failed.",
       "Could not convert value \"1.2.3\" to internal form."},
      {ssrInteger32, "5", "", false, "OID not set.", "OID not set."},
      {ssrInteger32, "5", "1..3", false, "OID conversion failed.",
       "Could not convert OID \"1..3\" to internal form."},
      {ssrInteger32, "-5", "1.3.6.1.2.1.1.4.0", true, "Input verified...", ""},
      // No number above its size is sent as another one.
      {ssrInteger32, "5", "1.3.6.1.2.1.1.4294967301.0", false, "OID conversion failed.",
       "Could not convert OID \"1.3.6.1.2.1.1.4294967301.0\" to internal form."},
      {ssrOid, "1.3.6.1.4.1.4294967297", "1.3.6.1.2.1.1.4.0", false, "Value conversion failed.",
       "Could not convert value \"1.3.6.1.4.1.4294967297\" to internal form."},
      {ssrCounter64, "18446744073709551616", "1.3.6.1.2.1.1.4.0", false, "Value conversion failed.",
       "Could not convert value \"18446744073709551616\" to internal form."},
      {ssrCounter64, "18446744073709551615", "1.3.6.1.2.1.1.4.0", true, "Input verified...", ""},
  };
  for (const Row &row : rows) {
    // A new result for every row, so no status or message can remain from the row before.
    TSetInput input;
    CheckSetInput(row.radio, row.value, row.oid, &input);
    EXPECT_EQ(input.ok, row.ok) << row.status;
    EXPECT_EQ(input.status, row.status);
    EXPECT_EQ(input.message, row.message);
    // The converted value is looked at only after a success; on a failure just the texts count.
    if (!row.ok) continue;
    EXPECT_EQ(input.value.syntax, SyntaxRadioCode(row.radio));
    // The value is a union, so the length has to be read from the member that belongs to the
    // syntax: OIDs keep theirs in oid, the other kinds accepted with an empty box keep it in
    // string.
    if (std::string(row.value).empty() && row.radio != ssrOid) {
      EXPECT_EQ(input.value.value.string.len, 0u);
    }
    // The one OID row that gets this far has an empty box, so its length must be zero.
    if (row.radio == ssrOid) {
      EXPECT_EQ(input.value.value.oid.len, 0u);
    }
  }
}

// The leading "# " tells CheckSetInput that the box holds a list of octets. Without it the
// characters themselves would be the value.
TEST(SetInput, OctetListsAndUnsigned) {
  TSetInput input;
  CheckSetInput(ssrOctets, "# 0x80 0x01", "1.3.6.1.2.1.1.4.0", &input);
  ASSERT_TRUE(input.ok);
  ASSERT_EQ(input.value.value.string.len, 2u);
  EXPECT_EQ(input.value.value.string.ptr[0], 0x80);
  EXPECT_EQ(input.value.value.string.ptr[1], 0x01);
  CheckSetInput(ssrUInteger32, "4000000000", "1.3.6.1.2.1.1.4.0", &input);
  ASSERT_TRUE(input.ok);
  EXPECT_EQ(input.value.syntax, 66u);
  // The number is above the signed 32-bit range and has to arrive unchanged in the unsigned
  // member.
  EXPECT_EQ(input.value.value.uNumber, 4000000000u);
  // A text that reads as a hex list gets the "# " mark on its way into the box, so setting it
  // again sends those octets. Other text goes in as it is.
  EXPECT_EQ(GetValueToBoxText("0x0A 0xFF"), "# 0x0A 0xFF");
  EXPECT_EQ(GetValueToBoxText("text"), "text");
  // A value read and set again unchanged sends the octets it came with.
  for (const std::string text : {"#12", "#1.2", "#5 rack", "##", "# 0x80"}) {
    // The hard case is "# 0x80" as plain text: it has to come back as its six characters, not as
    // the single octet 0x80.
    CheckSetInput(ssrOctets, GetValueToBoxText(text), "1.3.6.1.2.1.1.6.0", &input);
    ASSERT_TRUE(input.ok) << text;
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(input.value.value.string.ptr),
                          input.value.value.string.len),
              text);
  }
  // Printable octets that read like a hex list go into the box as their
  // own hex list: set again they are the same octets, not the numbers.
  for (const std::string text : {"0x4142", "0x00 0x41", "0x"}) {
    // The octets themselves go along with the text, because the text alone cannot tell six
    // printable characters "0x4142" from a list that stands for other octets.
    smiVALUE octets{};
    octets.syntax = SNMP_SYNTAX_OCTETS;
    // The value points into text without copying it, so it can be used only while text lives. The
    // cast is there because the pointer type is not const.
    octets.value.string = {static_cast<smiUINT32>(text.size()),
                           reinterpret_cast<smiLPBYTE>(const_cast<char *>(text.data()))};
    CheckSetInput(ssrOctets, GetValueToBoxText(text, &octets), "1.3.6.1.2.1.1.5.0", &input);
    ASSERT_TRUE(input.ok) << text;
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(input.value.value.string.ptr),
                          input.value.value.string.len),
              text);
  }
  // Without octets the function has just the text to go by and treats it as a hex list, as it does
  // when the argument is left out.
  EXPECT_EQ(GetValueToBoxText("0x0A 0xFF", nullptr), "# 0x0A 0xFF");
}

// A caption is built in two ways: SetMibNodeText starts from a node's OID and an instance kept
// apart, SetCaptionForOid from one complete OID that it has to split itself. Both must give the
// same caption for the same object, as the sysContact and ifAdminStatus lines show.
TEST_F(NodeTools, SetCaptionsAndInstances) {
  MIBTEST_REQUIRE_CORPUS();
  mibtest::LoadOnly({"SNMPv2-MIB", "RFC1213-MIB", "SNMP-COMMUNITY-MIB"});
  // No instance was given, and since the node is a scalar ".0" is added to both the OID and the
  // caption.
  TSetMibNodeText contact = SetMibNodeText("1.3.6.1.2.1.1.4", "");
  EXPECT_EQ(contact.oidText, "1.3.6.1.2.1.1.4.0");
  EXPECT_EQ(contact.caption, "Set - sysContact.0");
  EXPECT_EQ(contact.syntax, 4u);
  EXPECT_EQ(SetMibNodeText("1.3.6.1.2.1.2.2.1.7", "3").caption, "Set - ifAdminStatus.3");
  // A table has no instance of its own, so nothing is added here.
  TSetMibNodeText table = SetMibNodeText("1.3.6.1.2.1.2.2", "");
  EXPECT_EQ(table.oidText, "1.3.6.1.2.1.2.2");
  EXPECT_EQ(table.caption, "Set - ifTable");
  TSetMibNodeText unknown = SetMibNodeText("1.3.6.1.4.1.99999.7", "");
  // When no node is found the caption stays the bare word, without a number in place of the name.
  EXPECT_FALSE(unknown.nodeFound);
  EXPECT_EQ(unknown.caption, "Set");

  bool read = false;
  smiUINT32 syntax = 0;
  EXPECT_EQ(SetCaptionForOid("1.3.6.1.2.1.2.2.1.7.3", &read, &syntax), "Set - ifAdminStatus.3");
  EXPECT_TRUE(read);
  EXPECT_EQ(syntax, 2u);
  EXPECT_EQ(SetCaptionForOid("1.3.6.1.2.1.1.4.0", &read, &syntax), "Set - sysContact.0");
  EXPECT_EQ(syntax, 4u);
  // An OID that is well formed but belongs to no known node is shown by its numbers, and the read
  // flag goes back to false. A text that is no OID leaves just "Set".
  EXPECT_EQ(SetCaptionForOid("2.99.1", &read, &syntax), "Set - 2.99.1");
  EXPECT_FALSE(read);
  EXPECT_EQ(SetCaptionForOid("not an oid", &read, &syntax), "Set");

  EXPECT_EQ(CaptionWithNamedValue("Set - ifAdminStatus.3", "1.3.6.1.2.1.2.2.1.7.3", "2"),
            "Set - ifAdminStatus.3 - down(2)");
  // The number 9 has no name in this enumeration, so the caption is returned unchanged.
  EXPECT_EQ(CaptionWithNamedValue("Set - ifAdminStatus.3", "1.3.6.1.2.1.2.2.1.7.3", "9"),
            "Set - ifAdminStatus.3");
  // A long object name is shortened before the named value is added. The instance 1.2.3 is lost
  // with the cut, but the name of the value is shown in full.
  EXPECT_EQ(
      CaptionWithNamedValue("Set - snmpCommunityStorageType.1.2.3", "1.3.6.1.6.3.18.1.1.1.7.1.2.3", "3"),
      "Set - snmpCommunityStorag... - nonVolatile(3)");
}

// The caption names the entry that the value box numbers, and none when the
// box holds no number: a text that is not one is not the entry numbered -1.
TEST_F(NodeTools, SetCaptionNamesOnlyTheNumberInTheBox) {
  toolstest::LoadToolsModules();
  const std::string status = "1.3.6.1.4.1.32473.97.1.7.0";
  const std::string signedEnum = "1.3.6.1.4.1.32473.97.1.3.0";
  // The box text is read as a 32-bit number. 4294967295 has the same bits as -1 and so finds
  // unknown(-1). -7 is a number without a name, and "2147483648x" is no number at all. -2147483649
  // is one below the signed range and must not wrap round to another entry.
  struct Case {
    std::string oid, value, caption;
  } cases[] = {
      {status, "2", "Set - kxStatusEnum.0 - failed(2)"},
      {status, "-1", "Set - kxStatusEnum.0 - unknown(-1)"},
      {status, "4294967295", "Set - kxStatusEnum.0 - unknown(-1)"},
      {status, "", "Set - kxStatusEnum.0"},
      {status, "failed", "Set - kxStatusEnum.0"},
      {status, "-7", "Set - kxStatusEnum.0"},
      {status, "2147483648x", "Set - kxStatusEnum.0"},
      {signedEnum, "-5", "Set - kxSignedEnum.0 - minus(-5)"},
      {signedEnum, "-2147483649", "Set - kxSignedEnum.0"},
  };
  for (const auto &c : cases) {
    // The starting caption has to belong to the object of the row, since the expected text is that
    // caption with or without an addition.
    const std::string caption = c.oid == status ? "Set - kxStatusEnum.0" : "Set - kxSignedEnum.0";
    EXPECT_EQ(CaptionWithNamedValue(caption, c.oid, c.value), c.caption) << "'" << c.value << "'";
  }
}

// ---- node properties text -------------------------------------------------------------------

std::vector<std::string> Lines(const TNodeInfoText &text) {
  std::vector<std::string> lines;
  std::istringstream in(text.PlainText());
  // Blank lines stay in the result as empty strings, so a test can check the gaps between blocks
  // too.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string LineOf(const TNodeInfoText &text, const std::string &keyword) {
  for (const std::string &line : Lines(text))
    if (line.rfind(keyword, 0) == 0) return line.substr(keyword.size());
  return "<none>";
}

// The first continuation line that has text sets the base indentation, which becomes one tab;
// blanks beyond it are kept. With a base of eight, a line indented by twelve becomes a tab and
// four blanks.
TEST(NodeInfoTexts, MultiLineTextsKeepDeeperIndentation) {
  EXPECT_EQ(ConvertMultilineText("one\n        two\n            three\n        four"),
            "one\n\ttwo\n\t    three\n\tfour");
  // The pairs \r\n and \n\r count as one line break each, and so does a lone \r. The last line has
  // no indentation at all and still gets its tab.
  EXPECT_EQ(ConvertMultilineText("a\r\n  b\n\r  c\rd"), "a\n\tb\n\tc\n\td");
  EXPECT_EQ(ConvertMultilineText("{x} \\"), "{x} \\");
  // Empty continuation lines do not fix the indentation.
  EXPECT_EQ(ConvertMultilineText("a\n\n    b\n      c"), "a\n\t\n\tb\n\t  c");
}

// The order of the lines is what a reader of the window relies on, so the keywords are compared as
// one sequence, with the gaps between blocks included.
TEST_F(NodeTools, ScalarLinesInOrderWithTheListOnTheKeywordLine) {
  MIBTEST_REQUIRE_CORPUS();
  mibtest::LoadOnly({"SNMPv2-MIB", "RFC1213-MIB"});
  TNodeInfoText text;
  std::string module;
  ASSERT_TRUE(text.PrintNode(Node("ifAdminStatus"), &module));
  EXPECT_EQ(module, "RFC1213-MIB");
  // Keeps the part of each line before the first tab. A line that starts with a tab gives an empty
  // key, just like a blank line.
  std::vector<std::string> keys;
  for (const std::string &line : Lines(text)) {
    const size_t tab = line.find('\t');
    keys.push_back(tab == std::string::npos ? line : line.substr(0, tab));
  }
  // The last of these seventeen keys is empty not because of a gap but because the second named
  // value stands on a line of its own that starts with a tab.
  const std::vector<std::string> head(keys.begin(), keys.begin() + 17);
  EXPECT_EQ(head, (std::vector<std::string>{"Name:", "Type:", "OID:", "Full path:", "Module:", "",
                                            "Parent:", "Prev sibling:", "Next sibling:", "",
                                            "Numerical syntax:", "Base syntax:", "Composed syntax:",
                                            "Status:", "Max access:", "Value list:", ""}));
  EXPECT_EQ(LineOf(text, "OID:\t"), "1.3.6.1.2.1.2.2.1.7");
  EXPECT_EQ(LineOf(text, "Max access:\t"), "read-write [rw-]");
  // The first named value on the keyword's line, the next one below it.
  const std::vector<std::string> lines = Lines(text);
  auto at = std::find_if(lines.begin(), lines.end(),
                         [](const std::string &l) { return l.rfind("Value list:", 0) == 0; });
  ASSERT_NE(at, lines.end());
  EXPECT_NE(at->find("up"), std::string::npos);
  // A list continues below its keyword with a tab and no keyword of its own.
  EXPECT_EQ((at + 1)->substr(0, 1), "\t");
  EXPECT_NE((at + 1)->find("down"), std::string::npos);
}

// The text is kept as runs, each with a colour, and a keyword and its value are separate runs. The
// checks on colour therefore find the keyword's run and look at the one after it.
TEST_F(NodeTools, StatusTimeAndLiteralTexts) {
  toolstest::LoadToolsModules();
  TNodeInfoText text;
  std::string module;
  ASSERT_TRUE(text.PrintNode(Node("kxTexts"), &module));
  bool statusRed = false;
  // Written as i + 1 < size so that the run after i exists, and so that an empty list does not
  // make the unsigned bound wrap.
  for (size_t i = 0; i + 1 < text.Runs().size(); ++i)
    if (text.Runs()[i].text == "Status:") statusRed = text.Runs()[i + 1].colour == nicError;
  EXPECT_TRUE(statusRed);
  // Braces and backslashes are characters with a meaning in rich text; in the plain text they have
  // to appear as they stand in the module.
  EXPECT_NE(text.PlainText().find("Braces { and } and a \\ stay."), std::string::npos);
  EXPECT_NE(text.PlainText().find("\n\tThe second line.\n\t    Four more blanks.\n\tThe last line."),
            std::string::npos);

  TNodeInfoText identity;
  ASSERT_TRUE(identity.PrintNode(Node("kxNodeToolsMIB"), &module));
  const std::string updated = LineOf(identity, "Last updated:\t");
  EXPECT_NE(updated.find(" (Bad UTC time format)"), std::string::npos) << identity.PlainText();
  for (size_t i = 0; i + 1 < identity.Runs().size(); ++i)
    if (identity.Runs()[i].text == "Last updated:") {
      EXPECT_EQ(identity.Runs()[i + 1].colour, nicError);
    }
  // Each revision's date on its own: only the bad one is marked.
  std::vector<std::string> dates;
  // Collects the text of each revision date and adds a mark if its run has the error colour, so
  // that one string per revision carries both facts.
  for (size_t i = 0; i + 1 < identity.Runs().size(); ++i)
    if (identity.Runs()[i].text == "     Date:")
      dates.push_back(identity.Runs()[i + 1].text + (identity.Runs()[i + 1].colour == nicError ? " [red]" : ""));
  // Stops the test here if a date is missing, since the lines below index both.
  ASSERT_EQ(dates.size(), 2u) << identity.PlainText();
  EXPECT_EQ(dates[0].find("(Bad UTC time format)"), std::string::npos) << dates[0];
  EXPECT_EQ(dates[0].find("[red]"), std::string::npos) << dates[0];
  EXPECT_NE(dates[1].find("[red]"), std::string::npos) << dates[1];

  TNodeInfoText capabilities;
  ASSERT_TRUE(capabilities.PrintNode(Node("kxToolsCapabilities"), &module));
  const std::string all = capabilities.PlainText();
  EXPECT_NE(all.find("Product release:\tKorinex test agent 1.0"), std::string::npos) << all;
  // The blanks in front are part of the expected text: they show that the inclusions and
  // variations belong to the supported module above them.
  EXPECT_NE(all.find("  1. Supports:\tKX-NODE-TOOLS-TEST-MIB"), std::string::npos) << all;
  EXPECT_NE(all.find("      Includes:\t1: kxToolsGroup"), std::string::npos) << all;
  EXPECT_NE(all.find("      1. Variation:\tkxSignedEnum"), std::string::npos) << all;
  EXPECT_NE(all.find("Only zero and two."), std::string::npos) << all;
}

// A compliance statement can narrow the syntax for writing an object. The node's text has to show
// that restriction under the object it applies to.
TEST_F(NodeTools, ComplianceWriteSyntaxValues) {
  MIBTEST_REQUIRE_CORPUS();
  mibtest::LoadOnly({"SNMPv2-MIB", "SNMP-VIEW-BASED-ACM-MIB"});
  TNodeInfoText text;
  std::string module;
  ASSERT_TRUE(text.PrintNode(Node("vacmMIBCompliance"), &module));
  const std::string all = text.PlainText();
  EXPECT_NE(all.find("Modules:\n"), std::string::npos) << all;
  EXPECT_NE(all.find("Mand. groups:\t1: vacmBasicGroup"), std::string::npos) << all;
  // OBJECT vacmViewTreeFamilyMask WRITE-SYNTAX OCTET STRING (SIZE (0)).
  const size_t object = all.find("          Object:\tvacmViewTreeFamilyMask");
  ASSERT_NE(object, std::string::npos) << all;
  // The search starts at the object found above, so that a size list of an earlier object is not
  // taken for this one.
  const size_t wsize = all.find("          WSize list:\t", object);
  ASSERT_NE(wsize, std::string::npos) << all;
  // Cuts out the rest of this one line before looking for the zero; a zero further down in the
  // text would prove nothing.
  EXPECT_NE(all.substr(wsize, all.find('\n', wsize) - wsize).find('0'), std::string::npos) << all;
  EXPECT_NE(all.find("          Composed write syntax:\t", object), std::string::npos) << all;
}

// PrintModule describes a module by name and fails for an unknown one, while NodeDefiningModules
// goes the other way, from a node to the modules that define it.
TEST_F(NodeTools, ModuleTextAndDefiningModules) {
  MIBTEST_REQUIRE_CORPUS();
  mibtest::LoadOnly({"SNMPv2-MIB", "RFC1213-MIB"});
  TNodeInfoText text;
  ASSERT_TRUE(text.PrintModule("RFC1213-MIB"));
  EXPECT_EQ(LineOf(text, "Name:\t"), "RFC1213-MIB");
  EXPECT_EQ(LineOf(text, "Loaded:\t"), "Yes");
  // A registered module loaded only to be shown is not loaded for the user.
  TNodeInfoText shown;
  // The second argument decides the answer: the module is in fact loaded here, but the text has to
  // say "No".
  ASSERT_TRUE(shown.PrintModule("RFC1213-MIB", true));
  EXPECT_EQ(LineOf(shown, "Loaded:\t"), "No");
  EXPECT_FALSE(TNodeInfoText().PrintModule("NO-SUCH-MIB"));
  EXPECT_EQ(NodeDefiningModules(Node("ifDescr")), std::vector<std::string>{"RFC1213-MIB"});
}

// What smidump says of one definition: its OID and clauses.
struct SmiFacts {
  std::string oid, status, access, index, defval, hint;
};

// The rest of the first line of the block that starts with the keyword.
std::string Clause(const std::string &block, const std::string &keyword) {
  std::istringstream in(block);
  for (std::string line; std::getline(in, line);) {
    // The keyword has to be the first word of the line and be followed by a blank, so a longer
    // word that begins the same way, or the keyword inside a sentence, is passed over. An empty
    // result means that the clause is absent, and the caller then skips its comparison.
    const size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line.compare(at, keyword.size() + 1, keyword + " ") != 0) continue;
    const size_t value = line.find_first_not_of(" \t", at + keyword.size());
    return value == std::string::npos ? std::string() : line.substr(value);
  }
  return {};
}

// The OID smidump -f identifiers gives the name ("MODULE name kind OID").
std::string IdentifierOid(const std::string &identifiers, const std::string &name) {
  std::istringstream in(identifiers);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string module, id, kind, oid;
    // A line with fewer than four words is ignored. A name that is not listed gives an empty OID,
    // for which the caller makes no comparison.
    if (words >> module >> id >> kind >> oid && id == name) return oid;
  }
  return {};
}

// Compares the node text with an independent reading of the same source files. Each clause is
// checked only if smidump prints it, so one loop can serve scalars, columns, rows and a textual
// convention.
TEST_F(NodeTools, SampleAgreesWithSmidump) {
  MIBTEST_REQUIRE_CORPUS();
  KXTEST_REQUIRE_TOOL("smidump");
  const fs::path src = mibtest::TMibEnvironment::Path("src");
  // smidump looks up imported modules through this variable, so both tools work from the same
  // sources.
  const std::string smiPath = "SMIPATH=" + src.string();
  struct Sample {
    const char *module, *file, *name;
  } samples[] = {{"SNMPv2-MIB", "SNMPv2-MIB", "sysContact"},
                 {"SNMP-VIEW-BASED-ACM-MIB", "SNMP-VIEW-BASED-ACM-MIB", "vacmAccessEntry"},
                 {"SNMP-VIEW-BASED-ACM-MIB", "SNMP-VIEW-BASED-ACM-MIB", "vacmViewTreeFamilyType"},
                 {"SNMP-TARGET-MIB", "SNMP-TARGET-MIB", "snmpTargetAddrTimeout"},
                 {"SNMP-COMMUNITY-MIB", "SNMP-COMMUNITY-MIB", "snmpCommunityEntry"},
                 {"SNMPv2-TC", "SNMPv2-TC", "DisplayString"}};
  mibtest::LoadOnly(
      {"SNMPv2-TC", "SNMPv2-MIB", "SNMP-VIEW-BASED-ACM-MIB", "SNMP-TARGET-MIB", "SNMP-COMMUNITY-MIB"});
  for (const Sample &s : samples) {
    std::string path;
    // Tries the file name with each ending in turn. If several exist, the last one found is used.
    for (const char *ext : {".txt", ".mib", ""})
      if (fs::exists(src / (std::string(s.file) + ext))) path = (src / (std::string(s.file) + ext)).string();
    ASSERT_FALSE(path.empty()) << s.file;
    // The option -k lets smidump go on after errors in a module, so that its output can still be
    // searched.
    const std::string ids =
        kxtest::RunProgram({"/usr/bin/smidump", "-k", "-f", "identifiers", path}, {smiPath}).text;
    const std::string smiv2 =
        kxtest::RunProgram({"/usr/bin/smidump", "-k", "-f", "smiv2", path}, {smiPath}).text;
    // A definition starts at the beginning of a line. The line break in front and the blank behind
    // keep indented uses of the name and longer names from matching.
    const size_t at = smiv2.find(std::string("\n") + s.name + " ");
    ASSERT_NE(at, std::string::npos) << s.name;
    // The block runs to the next blank line. If there is none, the length becomes larger than the
    // text and substr stops at its end.
    const std::string block = smiv2.substr(at, smiv2.find("\n\n", at + 1) - at);

    const std::string node = std::string(s.module) + "." + s.name;
    hVltNode handle = VltMapStrToNode(node.c_str());
    // Objects are found directly below their module, but textual conventions have a level of their
    // own in between, so the second form is tried when the first finds nothing.
    if (!handle)
      handle = VltMapStrToNode((std::string(s.module) + ".SmiTextualConvention." + s.name).c_str());
    ASSERT_NE(handle, nullptr) << node;
    TNodeInfoText text;
    std::string module;
    ASSERT_TRUE(text.PrintNode(handle, &module));
    const std::string oid = IdentifierOid(ids, s.name);
    if (!oid.empty()) {
      EXPECT_EQ(LineOf(text, "OID:\t"), oid) << s.name;
    }
    const std::string status = Clause(block, "STATUS");
    if (!status.empty()) {
      EXPECT_EQ(LineOf(text, "Status:\t"), status) << s.name;
    }
    const std::string access = Clause(block, "MAX-ACCESS");
    if (!access.empty()) {
      // The node text adds a short form such as "[rw-]" after the access, so only the beginning is
      // compared.
      EXPECT_EQ(LineOf(text, "Max access:\t").substr(0, access.size()), access) << s.name;
    }
    const std::string hint = Clause(block, "DISPLAY-HINT");
    if (!hint.empty()) {
      // smidump prints the hint in quotation marks and the node text does not, so the first and
      // last character are cut off.
      EXPECT_NE(text.PlainText().find("Display hint:\t" + hint.substr(1, hint.size() - 2)), std::string::npos)
          << s.name << text.PlainText();
    }
    const std::string index = Clause(block, "INDEX");
    if (!index.empty()) {
      // Reduces the clause to its first index. From "{ IMPLIED snmpCommunityIndex }" the brace
      // goes first, then the blanks, then the eight characters of "IMPLIED ", and the name ends at
      // a blank, comma or brace.
      std::string first = index.substr(index.find('{') + 1);
      first = first.substr(first.find_first_not_of(' '));
      if (first.rfind("IMPLIED ", 0) == 0) first = first.substr(8);
      first = first.substr(0, first.find_first_of(" ,}"));
      EXPECT_NE(LineOf(text, "Indexes:\t").find(first), std::string::npos) << s.name << " " << first;
    }
    const std::string defval = Clause(block, "DEFVAL");
    if (!defval.empty()) {
      // The same cut for a default: "{ 1500 }" becomes "1500". The value is then searched within
      // the line, so other text around it does no harm.
      std::string value = defval.substr(defval.find('{') + 1);
      value = value.substr(value.find_first_not_of(' '));
      value = value.substr(0, value.find_first_of(" }"));
      EXPECT_NE(LineOf(text, "Default values:\t").find(value), std::string::npos) << s.name << " " << value;
    }
  }
}

// A module's facts as its database holds them: the global sequences line
// follows the compiler's own flag for them, whatever the descriptions'
// setting; a trap number above 2^31 reads as the unsigned number it is.
TEST_F(NodeTools, ModuleFlagsAndTrapNumbersReadAsStored) {
  MIBTEST_REQUIRE_CORPUS();
  const fs::path folder = mibtest::TMibEnvironment::Path("flags");
  fs::create_directories(folder);
  // The module uses the older trap macro, where the number is given directly. 4294967295 is the
  // largest 32-bit number and would read as -1 if it were taken as signed.
  const fs::path source = folder / "KX-V1-FLAGS-MIB.txt";
  std::ofstream(source) << "KX-V1-FLAGS-MIB DEFINITIONS ::= BEGIN\n"
                           "IMPORTS enterprises FROM RFC1155-SMI OBJECT-TYPE FROM RFC-1212\n"
                           "  TRAP-TYPE FROM RFC-1215;\n"
                           "kxV1 OBJECT IDENTIFIER ::= { enterprises 99971 }\n"
                           "kxV1Count OBJECT-TYPE SYNTAX INTEGER ACCESS read-only STATUS mandatory\n"
                           "  DESCRIPTION \"A count.\" ::= { kxV1 1 }\n"
                           "kxV1Trap TRAP-TYPE ENTERPRISE kxV1 VARIABLES { kxV1Count }\n"
                           "  DESCRIPTION \"The highest trap number.\" ::= 4294967295\n"
                           "END\n";
  struct Case {
    const char *option, *descriptions, *sequences;
  } cases[] = {{"-Os", "In database", "In database"},
               {"-Od", "Suppressed from database", "Suppressed from database"}};
  for (const Case &c : cases) {
    // Each option writes to a folder of its own, named after the option without its dash, so a
    // failed run cannot be hidden by the database of the other one.
    const fs::path out = folder / (std::string(c.option).substr(1) + "/");
    fs::create_directories(out);
    const std::string output = kxtest::RunProgram({(kxtest::BinaryDir() / "anvil").string(), source.string(),
                                                   "-Rr", "-Rf", c.option, "-Sc" + out.string() + "/", "-Pe"})
                                   .text;
    // The prefix lets a database be named by its path instead of by a registered module name. It
    // is eight characters long, which is what the next line cuts off to get the path back.
    const std::string database = "SmiFile:" + (out / "KX-V1-FLAGS-MIB.smidb").string();
    ASSERT_TRUE(fs::exists(database.substr(8))) << output;
    // Both databases define the same module, so the one from the previous pass has to be unloaded
    // before the flags are read.
    mibtest::LoadOnly({"RFC1155-SMI", database});
    TNodeInfoText module;
    ASSERT_TRUE(module.PrintModule(database));
    EXPECT_EQ(LineOf(module, "Description info.:\t"), c.descriptions) << c.option;
    EXPECT_EQ(LineOf(module, "Global sequences:\t"), c.sequences) << c.option;
  }
  TNodeInfoText trap;
  std::string module;
  // The database of the last pass is still loaded after the loop, and the trap is read from that
  // one. Its name is given without a module.
  ASSERT_TRUE(trap.PrintNode(Node("SmiTrapType.kxV1Trap"), &module)) << trap.PlainText();
  EXPECT_EQ(LineOf(trap, "Number:\t"), "4294967295");
}

}  // namespace
