// SnmpValueToText over the project's fixture module and the standard
// modules: names, object kinds, the syntax column in every mode, the value
// column of every syntax, conventions with display hints, BITS, the
// InetAddress table, and values built to break the renderer.
#include <gtest/gtest.h>

#include "common/MibNodeHelpers.h"
#include "common/ValueRendering.h"
#include "mib_test_support.h"
#include "mibnode/InetAddressTypeData.h"
#include "mibnode/SnmpValueToText.h"

namespace {

using mibtest::Oid;
using mibtest::Value;

// Object arcs are appended below this root: Fixture("9.0") is 1.3.6.1.4.1.32473.99.1.9.0, the
// instance of a scalar, while Fixture("9") is the node itself, which the label tests look up.
const char kFixture[] = "1.3.6.1.4.1.32473.99.1";

std::string Fixture(const std::string &rest) {
  return std::string(kFixture) + "." + rest;
}

class ValueToText : public mibtest::MibTest {
 protected:
  // Runs once for the whole suite, so the tests share one set of loaded modules. The expected
  // names depend on exactly this set: a node that another module defines below 2.999 or
  // enterprises.99999 would change them.
  static void SetUpTestSuite() {
    mibtest::LoadOnly(
        {"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-MIB", "RFC1213-MIB", "INET-ADDRESS-MIB", "KX-RENDER-TEST-MIB"});
  }
  // The table is a member of the fixture and gtest builds a new fixture object for each test, so
  // address types recorded by one test do not reach the next.
  void SetUp() override {
    MibTest::SetUp();
    mainWindow.inetTable = &table;
  }

  struct Texts {
    std::string name, syntax, value;
    int kind = 0;
  };
  // Starts from empty texts on each call, so an expected empty column cannot be met by leftovers.
  // Rendering can have a lasting effect: the value of an InetAddressType column is remembered for
  // its row.
  Texts Render(const std::string &oid, const Value &value, bool extended = true) {
    Texts t;
    Oid o(oid);
    SnmpValueToText(*o, *value, &t.name, &t.syntax, &t.value, &t.kind, extended);
    return t;
  }
  // The default for extended is the opposite of Render's: without an explicit true, the raw value
  // in brackets is left out.
  std::string ValueText(const std::string &oid, const Value &value, bool extended = false) {
    return Render(oid, value, extended).value;
  }

  TInetAddressTypeData table;
};

// A column counts as a column instance even without an index (ifDescr), whereas a scalar without
// its .0 is a plain object (sysDescr). An unknown OID keeps the name of its deepest known node and
// the remaining numbers.
TEST_F(ValueToText, NamesAndObjectKinds) {
  struct Case {
    std::string oid, name;
    int kind;
  } cases[] = {
      {"1.3.6.1.2.1.1.1.0", "sysDescr.0", okScalarInstance},
      {"1.3.6.1.2.1.1.1", "sysDescr", okObject},
      {"1.3.6.1.2.1.2.2.1.2.3", "ifDescr.3", okColumnInstance},
      {"1.3.6.1.2.1.2.2.1.2", "ifDescr", okColumnInstance},
      {"1.3.6.1.2.1.2.2", "ifTable", okObject},
      {"1.3.6.1.2.1.1", "system", okOther},
      {"1.3.6.1.4.1.99999.7.0", "enterprises.99999.7.0", okOther},
      {"2.999.1", "2.999.1", okOther},
  };
  for (const auto &c : cases) {
    Texts t = Render(c.oid, Value::Unsigned(SNMP_SYNTAX_CNTR32, 5));
    EXPECT_EQ(t.name, c.name) << c.oid;
    EXPECT_EQ(t.kind, c.kind) << c.oid;
  }
}

TEST_F(ValueToText, SyntaxColumnInEveryMode) {
  struct Case {
    std::string oid;
    smiUINT32 syntax;
    // The first text comes from the received value and the second from the module, so 2.999.1,
    // which no module defines, has "==" in mode 2 and falls back to the received syntax in mode 3.
    // Modes 5 and 6 drop the second text where it differs only in case: "integer, INTEGER" shrinks
    // to "integer", but "counter, Counter32" stays.
    std::string byMode[8];  // modes 0 to 7
  } cases[] = {
      {Fixture("12.0"),
       SNMP_SYNTAX_CNTR32,
       {"==", "counter", "Counter32", "Counter32", "counter, Counter32", "counter, Counter32",
        "counter, Counter32", "=="}},
      {Fixture("9.0"),
       SNMP_SYNTAX_INT,
       {"==", "integer", "INTEGER", "INTEGER", "integer, INTEGER", "integer", "integer", "=="}},
      {"2.999.1",
       SNMP_SYNTAX_CNTR32,
       {"==", "counter", "==", "counter", "counter", "counter", "counter", "=="}},
  };
  for (const auto &c : cases) {
    for (int mode = 0; mode < 8; ++mode) {
      prefs.syntaxMode = mode;
      EXPECT_EQ(Render(c.oid, Value::Unsigned(c.syntax, 1)).syntax, c.byMode[mode])
          << c.oid << " mode " << mode;
    }
  }
}

// A hint with two decimals turns -5 into -0.05, and a hex hint shows -1 as its 32-bit pattern
// FFFFFFFF. Hinted texts end in a space, after which the extended form puts the raw number. A
// value without a label, such as 9, is shown as the bare number.
TEST_F(ValueToText, IntegersThroughLabelsAndHints) {
  struct Case {
    std::string oid;
    int32_t value;
    bool extended;
    std::string text;
  } cases[] = {
      {Fixture("9.0"), 2, true, "down(2)"},         {Fixture("9.0"), 9, true, "9"},
      {Fixture("5.0"), -5, false, "-0.05 "},        {Fixture("5.0"), -5, true, "-0.05 [-5]"},
      {Fixture("5.0"), 1234, true, "12.34 [1234]"}, {Fixture("6.0"), -1, false, "FFFFFFFF (hex) "},
      {Fixture("6.0"), 0, true, "0 (hex) [0]"},     {"2.999.1", -7, true, "-7"},
  };
  for (const auto &c : cases) EXPECT_EQ(ValueText(c.oid, Value::Int(c.value), c.extended), c.text) << c.oid;
  prefs.decimalPoint = ",";
  EXPECT_EQ(ValueText(Fixture("5.0"), Value::Int(5)), "0,05 ");
  // The comma is still set here, so the plain "5" shows that the decimal point matters only while
  // hints are applied.
  prefs.displayHints = false;
  EXPECT_EQ(ValueText(Fixture("5.0"), Value::Int(5)), "5");
}

TEST_F(ValueToText, OctetStrings) {
  using B = std::vector<uint8_t>;
  // One trailing zero octet is dropped from printable text, but a zero inside it, or alone, turns
  // the whole value into hex. In the 7.0 rows the first octet is a repeat count: 3 joins three
  // octets with colons, 2 puts the slash after the second. Bits count from the high end of each
  // octet, so A0 (1010 0000) sets bits 0 and 2; set bits without a label are left out.
  struct Case {
    std::string oid;
    B bytes;
    std::string text;
  } cases[] = {
      {Fixture("15.0"), {'a', 'b', 'c', 0}, "abc"},
      {Fixture("15.0"), {0}, "00 (hex)"},
      {Fixture("15.0"), {}, "(zero-length) "},
      {Fixture("15.0"), {'a', 0, 'b'}, "61.00.62 (hex)"},
      {Fixture("10.0"), {'c', 'a', 'f', 0xC3, 0xA9}, "caf<C3><A9>"},
      {Fixture("1.0"), {0x07, 0xE6, 3, 12, 13, 14, 15, 0}, "2022-3-12,13:14:15.0"},
      {Fixture("2.0"), {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}, "00:11:22:33:44:55"},
      {Fixture("7.0"), {3, 0x0A, 0x0B, 0x0C}, "0A:0B:0C"},
      {Fixture("7.0"), {2, 0x0A, 0x0B, 0x0C}, "0A:0B/0C"},
      {Fixture("7.0"), {2, 0x0A, 0x0B, 0x0C, 0x0D}, "0A:0B/0C:0D"},
      {Fixture("3.0"), {127, 0, 0, 1}, "127.0.0.1"},
      {Fixture("4.0"),
       {0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
       "FE80:0000:0000:0000:0000:0000:0000:0001"},
      {Fixture("8.0"), {0xA0}, "A0 (hex) [first(0) | third(2)]"},
      {Fixture("8.0"), {0xFF, 0xFF}, "FF.FF (hex) [first(0) | second(1) | third(2) | fourth(3)]"},
      {Fixture("8.0"), {}, "(zero-length)  []"},
      {Fixture("8.0"), {0x00}, "00 (hex) []"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ValueText(c.oid, Value::Octets(SNMP_SYNTAX_OCTETS, c.bytes)), c.text) << c.oid;
  EXPECT_EQ(ValueText(Fixture("2.0"), Value::Octets(SNMP_SYNTAX_OCTETS, {0xAB, 0x01}), true),
            "AB:01 [AB.01 (hex)]");
  // Without the convention the text is already the raw octets, so even the extended form adds no
  // brackets.
  prefs.throughConvention = false;
  EXPECT_EQ(ValueText(Fixture("2.0"), Value::Octets(SNMP_SYNTAX_OCTETS, {0xAB, 0x01}), true), "AB.01 (hex)");
  prefs.bitsLabels = false;
  EXPECT_EQ(ValueText(Fixture("8.0"), Value::Octets(SNMP_SYNTAX_OCTETS, {0xA0})), "A0 (hex)");
}

TEST_F(ValueToText, LongOctetStringsRenderTheirFirst1024Octets) {
  std::vector<uint8_t> bytes(1500, 0x01);
  const std::string text = ValueText(Fixture("15.0"), Value::Octets(SNMP_SYNTAX_OCTETS, bytes));
  // Each octet takes two digits and a dot, except that the last has no dot: 1024 * 3 - 1 = 3071
  // characters before the suffix.
  EXPECT_EQ(text.size(), 1024 * 3 - 1 + std::string(" (hex)").size());
  std::vector<uint8_t> printable(1500, 'x');
  EXPECT_EQ(ValueText(Fixture("15.0"), Value::Octets(SNMP_SYNTAX_OCTETS, printable)), std::string(1024, 'x'));
}

TEST_F(ValueToText, OtherSyntaxes) {
  EXPECT_EQ(ValueText("2.999.1", Value::Unsigned(SNMP_SYNTAX_TIMETICKS, 123456)),
            "0 days 00h:20m:34s.56th (123456)");
  EXPECT_EQ(ValueText("2.999.1", Value::Unsigned(SNMP_SYNTAX_TIMETICKS, 0)), "0 days 00h:00m:00s.00th (0)");
  EXPECT_EQ(ValueText("2.999.1", Value::Unsigned(SNMP_SYNTAX_TIMETICKS, 4294967295u)),
            "497 days 02h:27m:52s.95th (4294967295)");
  EXPECT_EQ(ValueText("2.999.1", Value::Unsigned(SNMP_SYNTAX_GAUGE32, 4294967295u)), "4294967295");
  EXPECT_EQ(ValueText("2.999.1", Value::Counter64(18446744073709551615ull)), "18446744073709551615");
  EXPECT_EQ(ValueText("2.999.1", Value::Of(SNMP_SYNTAX_NULL)), "null");
  EXPECT_EQ(ValueText("2.999.1", Value::Of(SNMP_SYNTAX_NOSUCHOBJECT)), "no such object");
  EXPECT_EQ(ValueText("2.999.1", Value::Of(SNMP_SYNTAX_NOSUCHINSTANCE)), "no such instance");
  EXPECT_EQ(ValueText("2.999.1", Value::Of(SNMP_SYNTAX_ENDOFMIBVIEW)), "end of mib view");
  // A syntax the renderer does not know gives an empty value text.
  EXPECT_EQ(ValueText("2.999.1", Value::Of(99)), "");
  EXPECT_EQ(ValueText("2.999.1", Value::ObjectId({1, 3, 6, 1, 2, 1, 1, 1})), "sysDescr");
  EXPECT_EQ(ValueText("2.999.1", Value::ObjectId({1, 3, 6, 1, 2, 1, 1, 1, 0})), "sysDescr.0");
  EXPECT_EQ(ValueText("2.999.1", Value::ObjectId({0, 0})), "(null-oid) zeroDotZero");
  EXPECT_EQ(ValueText("2.999.1", Value::ObjectId({})), "(zero-length) ");
  // Has more than the 128 sub-identifiers that SMI allows in an OID; the text must stop at that
  // limit.
  std::vector<smiUINT32> deep(300, 7);
  deep[0] = 1;
  std::string shown = "iso";
  // Starts at 1 because "iso" already stands for the first sub-identifier, which leaves 127 times
  // ".7".
  for (int i = 1; i < 128; ++i) shown += ".7";
  EXPECT_EQ(ValueText("2.999.1", Value::ObjectId(deep)), shown);
  // An empty NSAP address has no trailing space after "(zero-length)", unlike an empty octet
  // string or OID.
  EXPECT_EQ(ValueText("2.999.1", Value::Octets(SNMP_SYNTAX_NSAPADDR, {})), "(zero-length)");
  EXPECT_EQ(ValueText("2.999.1", Value::Octets(SNMP_SYNTAX_NSAPADDR, {0x47, 0})), "47.00 (hex)");
}

// Values built to break the renderer give a bounded text and never read
// past their octets (the sanitizers watch).
TEST_F(ValueToText, HostileValues) {
  using B = std::vector<uint8_t>;
  // Fewer than four octets are no address and fall back to hex; of a longer value just the first
  // four are used.
  const std::pair<B, std::string> addresses[] = {
      {{}, "(zero-length)"},           {{127}, "7F (hex)"},       {{127, 0}, "7F.00 (hex)"},
      {{127, 0, 1}, "7F.00.01 (hex)"}, {{1, 2, 3, 4}, "1.2.3.4"}, {{1, 2, 3, 4, 5}, "1.2.3.4"},
  };
  for (const auto &[bytes, text] : addresses)
    EXPECT_EQ(ValueText("1.3.6.1.2.1.4.20.1.1.127.0.0.1", Value::Octets(SNMP_SYNTAX_IPADDR, bytes)), text);

  // A float needs its two tag octets, the matching length octet (04 for 9F 78, 08 for 9F 79) and
  // that many octets after it. If one is wrong or cut short the value is shown in hex. Octets
  // after a complete number are ignored, as the last row shows with its EE.
  const std::pair<B, std::string> opaques[] = {
      {{0x9F, 0x78}, "9F.78 (hex)"},
      {{0x9F, 0x78, 0x04, 0x3F, 0x80, 0x00}, "9F.78.04.3F.80.00 (hex)"},
      {{0x9F, 0x78, 0x03, 0x3F, 0x80, 0x00, 0x00}, "9F.78.03.3F.80.00.00 (hex)"},
      {{0x9F, 0x79, 0x08, 0x3F, 0xF0, 0, 0, 0, 0, 0}, "9F.79.08.3F.F0.00.00.00.00.00 (hex)"},
      {{0x9F}, "9F (hex)"},
      {{}, "(zero-length)"},
      {{0x9F, 0x78, 0x04, 0x3F, 0x80, 0x00, 0x00}, "1"},
      {{0x9F, 0x79, 0x08, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0, 0xEE}, "1"},
  };
  for (const auto &[bytes, text] : opaques)
    EXPECT_EQ(ValueText("2.999.1", Value::Octets(SNMP_SYNTAX_OPAQUE, bytes)), text);
  // The header claims a length of FF, which is no float's length, so the text must be plain hex.
  // The fill is computed and not random, so a failure repeats.
  B noise(1024);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 37 + 11);
  noise[0] = 0x9F;
  noise[1] = 0x78;
  noise[2] = 0xFF;
  EXPECT_EQ(ValueText("2.999.1", Value::Octets(SNMP_SYNTAX_OPAQUE, noise)).size(), 1024 * 3 - 1 + 6);
  // Longer than the limit of 1024 octets, so the size is the same as for the noise above.
  B more(5000, 0x9F);
  EXPECT_EQ(ValueText("2.999.1", Value::Octets(SNMP_SYNTAX_OPAQUE, more)).size(), 1024 * 3 - 1 + 6);
  // A value whose octet descriptor has a length but no memory renders as empty.
  smiVALUE broken{};
  broken.syntax = SNMP_SYNTAX_OCTETS;
  // The length alone would let the renderer read 100 octets through a null pointer. The object is
  // a BITS one, so the label step meets the same descriptor; it adds the " []".
  broken.value.string = {100, nullptr};
  std::string name, syntax, value;
  int kind = 0;
  Oid o(Fixture("8.0"));
  SnmpValueToText(*o, broken, &name, &syntax, &value, &kind, true);
  EXPECT_EQ(value, "(zero-length)  []");
}

TEST_F(ValueToText, OpaqueFloatsFollowThePreferences) {
  const std::vector<uint8_t> third = {0x9F, 0x78, 0x04, 0x3E, 0xAA, 0xAA, 0xAB};  // 1/3 as a float
  EXPECT_EQ(ValueText("2.999.1", Value::Octets(SNMP_SYNTAX_OPAQUE, third), true),
            "0.3333333 [9F.78.04.3E.AA.AA.AB (hex)]");
  // The preferences are read at each rendering, so the same octets now give three decimals in
  // place of seven digits.
  prefs.singleStyle = fsFixed;
  prefs.singleDigits = 3;
  EXPECT_EQ(ValueText("2.999.1", Value::Octets(SNMP_SYNTAX_OPAQUE, third)), "0.333");
  prefs.opaqueFloats = false;
  EXPECT_EQ(ValueText("2.999.1", Value::Octets(SNMP_SYNTAX_OPAQUE, third)), "9F.78.04.3E.AA.AA.AB (hex)");
}

TEST_F(ValueToText, InetAddressTakesItsRowsType) {
  // Both OIDs end in index 7, which makes them cells of one row: column 2 holds the type and
  // column 3 the address.
  const std::string type7 = Fixture("20.1.2.7"), address7 = Fixture("20.1.3.7");
  // Without a recorded type the address is plain octets.
  EXPECT_EQ(ValueText(address7, Value::Octets(SNMP_SYNTAX_OCTETS, {127, 0, 0, 1})), "7F.00.00.01 (hex)");
  // This rendering is also what records type 1 for the row, so it must come before the address is
  // rendered.
  EXPECT_EQ(Render(type7, Value::Int(1)).syntax, "InetAddressType");
  Texts t = Render(address7, Value::Octets(SNMP_SYNTAX_OCTETS, {127, 0, 0, 1}), false);
  EXPECT_EQ(t.value, "127.0.0.1");
  EXPECT_EQ(t.syntax, "InetAddress, InetAddressIPv4");
  (void)Render(type7, Value::Int(16));
  EXPECT_EQ(ValueText(address7, Value::Text("host.example")), "host.example");
  (void)Render(type7, Value::Int(2));
  EXPECT_EQ(ValueText(address7, Value::Octets(SNMP_SYNTAX_OCTETS, std::vector<uint8_t>(16, 0xFF))),
            "FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF");
  (void)Render(type7, Value::Int(0));
  EXPECT_EQ(ValueText(address7, Value::Octets(SNMP_SYNTAX_OCTETS, {1})), "01 (hex)");
  // Four types were rendered for the row, yet one entry remains: a later type replaces the earlier
  // one.
  EXPECT_EQ(table.Count(), 1);
}

TEST_F(ValueToText, OidNameTexts) {
  std::string text;
  // Starts as true so that the first check for false proves the call wrote it. It is false when
  // numbers remain after the deepest known node, as the 5 does here.
  bool exact = true;
  Oid ifDescr5("1.3.6.1.2.1.2.2.1.2.5");
  EXPECT_NE(OidToNameText(&text, *ifDescr5, true, &exact), nullptr);
  EXPECT_EQ(text, "ifDescr.5");
  EXPECT_FALSE(exact);
  prefs.arborNumbers = true;
  (void)OidToNameText(&text, *ifDescr5, true, &exact);
  EXPECT_EQ(text, "ifDescr(2).5");
  (void)OidToNameText(&text, *ifDescr5, false, &exact);
  // The third argument must be true as well as the preference for the node's number to appear in
  // parentheses.
  EXPECT_EQ(text, "ifDescr.5");
  EXPECT_NE(OidTextToNameText(&text, "1.3.6.1.2.1.1", true, &exact), nullptr);
  EXPECT_EQ(text, "system(1)");
  EXPECT_TRUE(exact);
  EXPECT_EQ(OidTextToNameText(&text, "not an oid", true, &exact), nullptr);
  // The text held "system(1)" before, so a failed parse must clear it.
  EXPECT_EQ(text, "");
  EXPECT_FALSE(exact);
  // Gives no numbers in parentheses although arborNumbers is still on.
  EXPECT_EQ(OidTextToResolvedName("1.3.6.1.2.1.1.5.0"), "sysName.0");
  EXPECT_EQ(OidTextToResolvedName("x.y"), "");
}

TEST_F(ValueToText, LabelsOfNodes) {
  hVltNode status = FindMibNodeForOidText(Fixture("9"));
  ASSERT_NE(status, nullptr);
  std::string label;
  EXPECT_TRUE(NamedNumberLabel(status, *Value::Int(3), &label));
  EXPECT_EQ(label, "testing");
  EXPECT_FALSE(NamedNumberLabel(status, *Value::Int(4), &label));
  EXPECT_FALSE(NamedNumberLabel(FindMibNodeForOidText("1.3.6.1.2.1.1.1"), *Value::Int(1), &label));
  hVltNode bits = FindMibNodeForOidText(Fixture("8"));
  std::string text;
  EXPECT_TRUE(BitsLabelsText(bits, *Value::Octets(SNMP_SYNTAX_OCTETS, {0x50}), &text));
  // 0x50 is 0101 0000, so bits 1 and 3 are set. The leading space belongs to the text, because it
  // is appended after the hex octets.
  EXPECT_EQ(text, " [second(1) | fourth(3)]");
  text.clear();
  // For a BITS node this gives the same bracketed list as BitsLabelsText, not the bare label that
  // an integer gets.
  EXPECT_TRUE(NamedNumberLabel(bits, *Value::Octets(SNMP_SYNTAX_OCTETS, {0x10}), &text));
  EXPECT_EQ(text, " [fourth(3)]");
  // Without clearing, the text of the previous call could still be there when the refused value is
  // checked for leaving it empty.
  text.clear();
  EXPECT_FALSE(BitsLabelsText(bits, *Value::Int(1), &text));
  EXPECT_EQ(text, "");
  // An octet string where the module says enumerated INTEGER (an agent
  // sending the wrong type): its octets are no bit positions of the
  // enumeration, so no label is shown.
  EXPECT_FALSE(BitsLabelsText(status, *Value::Octets(SNMP_SYNTAX_OCTETS, {0xff}), &text));
  EXPECT_FALSE(NamedNumberLabel(status, *Value::Octets(SNMP_SYNTAX_OCTETS, {0xff}), &text));
  EXPECT_EQ(text, "");
}

}  // namespace
