// DISPLAY-HINT formatting of INTEGER and OCTET STRING values: the rules of
// both grammars as tables, the conventions SetNode accepts, and hints and
// values built to make the formatter work without end.
#include <gtest/gtest.h>

#include "common/MibNodeHelpers.h"
#include "mib_test_support.h"
#include "mibnode/MibDisplayHint.h"

namespace {

using mibtest::Value;

// Fixture that runs each case through Format with a new formatter, so no rule from an earlier hint
// can leak into the next. Octets and Integer pair a hint with the syntax that fits the value; a
// mismatch between the two has to be built by calling Format directly. The helpers fold the
// formatter's two results into one string, which lets the tables state a refusal and an empty text
// as different expectations.
class DisplayHint : public mibtest::MibTest {
 protected:
  // The text of a hint on a value, or "<false>" when the formatter declines.
  std::string Format(const std::string &hint, uint32_t syntax, const Value &value,
                     size_t capacity = kDisplayHintBuffer) {
    TMibDisplayHint formatter;
    formatter.SetHint(hint, syntax);
    // The old text shows what the formatter does with the caller's string: a refusal must clear
    // it, or the case reads "<dirty>", and a success must replace it, even by an empty text.
    std::string text = "old";
    if (!formatter.PrintThroughTcDisplayHint(*value, &text, capacity))
      return text.empty() ? "<false>" : "<dirty>";
    return text;
  }
  std::string Octets(const std::string &hint, std::vector<uint8_t> bytes) {
    return Format(hint, SNMP_SYNTAX_OCTETS, Value::Octets(SNMP_SYNTAX_OCTETS, std::move(bytes)));
  }
  std::string Integer(const std::string &hint, int32_t n) {
    return Format(hint, SNMP_SYNTAX_INT, Value::Int(n));
  }
};

// The number after "d-" counts the digits behind the decimal point, and zeros are added until one
// digit stands before it: 5 with "d-2" gives "0.05". The sign stays outside that padding. The
// smallest 32-bit integer is written as a subtraction because its positive counterpart fits no
// int32_t, which also makes it the case where negating in 32 bits would go wrong. Binary text
// drops leading zero octets but pads the following ones to eight digits, so 256 is "1.00000000".
TEST_F(DisplayHint, IntegerHints) {
  struct Case {
    std::string hint;
    int32_t value;
    std::string text;
  } cases[] = {
      {"d", 1234, "1234"},
      {"d-", -7, "-7"},
      {"d-0", 42, "42"},
      {"dx", 42, "42"},
      {"d-2", 1234, "12.34"},
      {"d-2", 5, "0.05"},
      {"d-2", -5, "-0.05"},
      {"d-2", 0, "0.00"},
      {"d-3", -2147483647 - 1, "-2147483.648"},
      {"  d-1", 15, "1.5"},
      {"d-2abc", 100, "1.00"},
      {"b", 255, "11111111 (bin)"},
      {"b", 256, "1.00000000 (bin)"},
      {"b", 0, "0 (bin)"},
      {"b", -1, "11111111.11111111.11111111.11111111 (bin)"},
      {"o", 8, "10 (oct)"},
      {"o", -1, "37777777777 (oct)"},
      {"x", 0, "0 (hex)"},
      {"x", 255, "FF (hex)"},
      {"x", -1, "FFFFFFFF (hex)"},
      {"q", 1, "<false>"},
      {"", 1, "<false>"},
      {"d-x", 1, "<false>"},
  };
  for (const auto &c : cases) EXPECT_EQ(Integer(c.hint, c.value), c.text) << "'" << c.hint << "' " << c.value;
  // The decimal point is taken from the preferences, so the same hint and value now give another
  // text.
  prefs.decimalPoint = ",";
  EXPECT_EQ(Integer("d-2", 1234), "12,34");
  // Only INTEGER values are formatted through an INTEGER hint.
  EXPECT_EQ(Format("d", SNMP_SYNTAX_INT, Value::Unsigned(SNMP_SYNTAX_GAUGE32, 5)), "<false>");
  // The opposite mismatch: an octet hint does not format an INTEGER either.
  EXPECT_EQ(Format("1x", SNMP_SYNTAX_OCTETS, Value::Int(5)), "<false>");
}

// Rules are applied in order and the last one repeats while octets remain; a separator at the very
// end is left out, so "1x:" over six octets has five colons. A number field that finds too few
// octets gives no text: "4d" over three octets is empty. A decimal field wider than four octets
// keeps the low 32 bits: 1 to 6 under "6d" reads 0x03040506, which is 50595078.
TEST_F(DisplayHint, OctetStringHints) {
  using B = std::vector<uint8_t>;
  // With "*", the first octet is the repeat count. "*1x:/" over 2, 0A, 0B, 0C prints two fields,
  // puts "/" in place of the colon after the second, then takes 0C as the next count and finds
  // nothing to print. An unknown letter such as q prints nothing and uses no octet. A zero-length
  // last rule uses none either, so "1x:0x" has to stop although one octet is left.
  struct Case {
    std::string hint;
    B bytes;
    std::string text;
  } cases[] = {
      {"1x:", {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}, "00:11:22:33:44:55"},
      {"1x:", {}, ""},
      {"1d.1d.1d.1d", {192, 168, 1, 2}, "192.168.1.2"},
      {"1d.1d.1d.1d", {10, 0, 1}, "10.0.1"},
      {"1d.", {1, 2, 3}, "1.2.3"},
      {"4d", {0xFF, 0xFF, 0xFF, 0xFF}, "4294967295"},
      {"4d", {0xFF, 0xFF, 0xFF}, ""},
      {"6d", {1, 2, 3, 4, 5, 6}, "50595078"},
      {"2x", {0x0A, 0x0B}, "0A0B"},
      {"6x", {0, 0, 0, 0, 0, 1}, "000000000001"},
      // A hex field wider than four octets shows all of them.
      {"6x", {0x11, 0x22, 0x33, 0x44, 0x55, 0x66}, "112233445566"},
      {"4x-2x-2x-1x1x-6x",
       {0xF8, 0x1D, 0x4F, 0xAE, 0x7D, 0xEC, 0x11, 0xD0, 0xA7, 0x65, 0x00, 0xA0, 0xC9, 0x1E, 0x6B, 0xF6},
       "F81D4FAE-7DEC-11D0-A765-00A0C91E6BF6"},
      {"1o", {8}, "10"},
      {"1b", {5}, "00000101"},
      {"2b", {1, 0}, "100000000"},
      {"*1x:/", {3, 0x0A, 0x0B, 0x0C}, "0A:0B:0C"},
      {"*1x:/", {2, 0x0A, 0x0B, 0x0C}, "0A:0B/"},
      {"*1x:", {0, 0x41}, ""},
      {"*1x:/1x:", {2, 0x0A, 0x0B, 0x0C}, "0A:0B/0C"},
      {"255a", {'A', 0, 'B'}, "A<00>B"},
      {"255a", {'h', 'i'}, "hi"},
      {"2a-", {'a', 'b', 'c', 'd', 'e'}, "ab-cd-e"},
      {"255t", {'c', 'a', 'f', 0xC3, 0xA9}, "caf\xC3\xA9"},
      {"255t", {'a', 0, 'b'}, "a"},
      {"2d-1d-1d,1d:1d:1d.1d,1a1d:1d", {0x07, 0xE6, 3, 12, 13, 14, 15, 0}, "2022-3-12,13:14:15.0"},
      {"2d-1d-1d,1d:1d:1d.1d,1a1d:1d",
       {0x07, 0xE6, 3, 12, 13, 14, 15, 0, '+', 2, 0},
       "2022-3-12,13:14:15.0,+2:0"},
      {"1x1q1x", {0xAB, 0xCD}, "ABCD"},
      {"0x:1x", {1, 2}, ":0102"},
      {"1x:0x", {7, 8}, "07:"},
      {"*", {1}, "<false>"},
      {"**1x", {1}, "<false>"},
      {":", {1, 2}, ":"},
      {"xyz", {}, ""},
  };
  for (const auto &c : cases) EXPECT_EQ(Octets(c.hint, c.bytes), c.text) << "'" << c.hint << "'";
}

// These cases build on each other: every preference stays set for the assertions below it.
TEST_F(DisplayHint, NonPrintableMarker) {
  const std::vector<uint8_t> bytes = {'A', 0, 'B'};
  prefs.octetsMode = 3;
  EXPECT_EQ(Octets("255a", bytes), "A.B");
  prefs.marker = "\xE2\x80\xA2";
  // The literal is split because a hex escape takes in every hex digit that follows, and B is one.
  EXPECT_EQ(Octets("255a", bytes),
            "A\xE2\x80\xA2"
            "B");
  // This mode wins over the marker although octetsMode is still 3.
  prefs.nonPrintableMode = 1;
  EXPECT_EQ(Octets("255a", bytes), "A<00>B");
  prefs.nonPrintableMode = 2;
  prefs.octetsMode = 1;
  EXPECT_EQ(Octets("255a", bytes), "A<00>B");
}

// A hint number wider than the rule word's 24 bits makes the hint unusable;
// huge lengths, places and repeat counts stay within the caller's buffer.
TEST_F(DisplayHint, HostileHintsStayBounded) {
  // 16777216 is 2 to the power 24, one more than the rule word can hold; 16777215 below is the
  // largest number accepted.
  EXPECT_EQ(Integer("d-16777216", 5), "<false>");
  EXPECT_EQ(Integer("d-99999999999", 5), "<false>");
  const std::string places = Integer("d-16777215", -5);
  EXPECT_EQ(places.size(), kDisplayHintBuffer - 1);
  EXPECT_EQ(places.substr(0, 4), "-0.0");
  EXPECT_EQ(Octets("16777216x", {1, 2}), "<false>");
  EXPECT_EQ(Octets("4294967295a", {1}), "<false>");
  // One number too large in a later rule refuses the whole hint, including the valid "1x:" before
  // it.
  EXPECT_EQ(Octets("1x:16777216d", {1}), "<false>");
  // A text field shows the octets that are there, while the hex field of the same length on the
  // next line shows none when octets are missing.
  EXPECT_EQ(Octets("16777215a", {'a', 'b'}), "ab");
  EXPECT_EQ(Octets("16777215x", {1, 2}), "");
  // Zero padding of a long hex field stops at the buffer.
  std::vector<uint8_t> many(2000, 0);
  EXPECT_EQ(Octets("2000x", many).size(), kDisplayHintBuffer - 1);
  // 255 repetitions of an empty format: a separator between them and after.
  EXPECT_EQ(Octets("*0x.1x", {255, 1}), std::string(255, '.') + "01");
  // A value repeating the rules many times: the visits end.
  std::vector<uint8_t> repeated(4000, 1);
  // Each octet of 1 is in turn a count and the datum it covers, so 4000 octets would give 2000
  // fields of "01". The length is checked as a limit because the visits may end before the buffer
  // is full.
  const std::string text = Octets("*1x:", repeated);
  EXPECT_LE(text.size(), kDisplayHintBuffer - 1);
  EXPECT_EQ(text.substr(0, 5), "01:01");
  // A tiny buffer holds what fits and never cuts a UTF-8 sequence.
  EXPECT_EQ(Format("255t", SNMP_SYNTAX_OCTETS, Value::Octets(SNMP_SYNTAX_OCTETS, {'a', 0xC3, 0xA9}), 3), "a");
  // A capacity of one leaves no room for text, yet the formatter accepts the value: a refusal
  // would read "<false>".
  EXPECT_EQ(Format("1x:", SNMP_SYNTAX_OCTETS, Value::Octets(SNMP_SYNTAX_OCTETS, {1, 2, 3}), 1), "");
}

// The value 1, 2, 0, 3 passes through both rules: one repetition prints 02, "/" closes it, and 2d
// reads 00 03 as 3. Leading blanks are gone from the stored hint.
TEST_F(DisplayHint, ParsedRules) {
  TMibDisplayHint formatter;
  formatter.SetHint("  *1x:/2d", SNMP_SYNTAX_OCTETS);
  std::string text;
  ASSERT_TRUE(
      formatter.PrintThroughTcDisplayHintString(*Value::Octets(SNMP_SYNTAX_OCTETS, {1, 2, 0, 3}), &text));
  EXPECT_EQ(text, "02/3");
  EXPECT_EQ(formatter.DisplayHint(), "*1x:/2d");
  ASSERT_EQ(formatter.Rules().size(), 3u);
  EXPECT_EQ(formatter.Rules()[0], (hrHex << 24) | kHintNumberPresent | kHintRepeat | 1u);
  EXPECT_EQ(formatter.Rules()[1], hrSeparator << 24);
  EXPECT_EQ(formatter.Rules()[2], (hrDecimal << 24) | kHintNumberPresent | 2u);
  // The pieces run parallel to the rules, index by index. The "*" is in no piece; it is kept as
  // the repeat flag of the first rule.
  EXPECT_EQ(formatter.Separators(), (std::vector<std::string>{"1x", ":/", "2d"}));
  // A new hint replaces the earlier rules and pieces instead of adding to them.
  formatter.SetHint("d-2", SNMP_SYNTAX_INT);
  ASSERT_TRUE(formatter.PrintThroughTcDisplayHintString(*Value::Int(7), &text));
  EXPECT_EQ(formatter.Rules(), (std::vector<uint32_t>{(hrDecimal << 24) | kHintNumberPresent | 2u}));
  EXPECT_EQ(formatter.Separators(), (std::vector<std::string>{"d-2"}));
  // Without a hint the formatter refuses every value given here and reports the null syntax.
  TMibDisplayHint unbound;
  EXPECT_FALSE(unbound.PrintThroughTcDisplayHint(*Value::Int(1), &text));
  EXPECT_EQ(unbound.Syntax(), static_cast<uint32_t>(SNMP_SYNTAX_NULL));
}

// The modules are loaded once for the whole suite, since the cases read nodes and change none.
class DisplayHintNodes : public mibtest::MibTest {
 protected:
  static void SetUpTestSuite() {
    mibtest::LoadOnly({"SNMPv2-SMI", "SNMPv2-TC", "INET-ADDRESS-MIB", "KX-RENDER-TEST-MIB"});
  }
};

TEST_F(DisplayHintNodes, SetNodeTakesConventionsOfIntegerAndOctets) {
  struct Case {
    std::string name;
    bool accepted;
  } cases[] = {
      {"SmiTextualConvention.DisplayString", true},
      {"SmiTextualConvention.KxHundredths", true},
      {"SmiTextualConvention.InetAddressIPv6", true},
      {"SmiTextualConvention.KxUnsignedTenths", false},  // Unsigned32
      {"SmiTextualConvention.KxFlags", false},           // BITS
      {"SmiTextualConvention.TruthValue", false},        // no DISPLAY-HINT
      {"SmiTextualConvention.TimeStamp", false},         // TimeTicks
      {"kxText", false},                                 // an OBJECT-TYPE
  };
  for (const auto &c : cases) {
    hVltNode node = FindMibNodeForName(c.name);
    ASSERT_NE(node, nullptr) << c.name;
    TMibDisplayHint formatter;
    // Starts as the opposite of the expected answer, so a flag that SetNode leaves untouched fails
    // the case.
    bool hasHint = !c.accepted;
    EXPECT_EQ(formatter.SetNode(node, &hasHint), c.accepted) << c.name;
    EXPECT_EQ(hasHint, c.accepted) << c.name;
    // The node is remembered even when its convention is refused.
    EXPECT_EQ(formatter.Node(), node);
  }
  TMibDisplayHint formatter;
  std::string text;
  ASSERT_TRUE(formatter.SetNode(FindMibNodeForName("SmiTextualConvention.KxHundredths")));
  EXPECT_EQ(formatter.Syntax(), static_cast<uint32_t>(SNMP_SYNTAX_INT));
  EXPECT_TRUE(formatter.PrintThroughTcDisplayHint(*Value::Int(250), &text));
  EXPECT_EQ(text, "2.50");
  // With the preference off, SetNode refuses DisplayString, which the table above accepts.
  prefs.displayHints = false;
  bool hasHint = true;
  EXPECT_FALSE(formatter.SetNode(FindMibNodeForName("SmiTextualConvention.DisplayString"), &hasHint));
}

}  // namespace
