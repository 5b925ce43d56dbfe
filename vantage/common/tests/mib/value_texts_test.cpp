// The value texts that need no MIB: octets, numbers, character codes, error
// statuses, and typed text back to values.
#include <gtest/gtest.h>

#include "common/ValueRendering.h"
#include "common/VantageServices.h"
#include "mib_test_support.h"

namespace {

using mibtest::MibTest;
using mibtest::Value;

// The result only points into the vector, so the vector must outlive it and must not be resized
// while it is in use. An empty vector gives a null pointer with length 0.
smiOCTETS Octets(std::vector<uint8_t> &bytes) {
  return {static_cast<smiUINT32>(bytes.size()), bytes.empty() ? nullptr : bytes.data()};
}

// One unprintable octet turns the whole value to hex: {'a', 0} becomes "61.00 (hex)", not "a"
// followed by a code. Printable octets stay text unless forceHex is set. Dotted output carries the
// "(hex)" mark, the 0x form and the compact form do not, and an empty value gives an empty text.
TEST(ValueTexts, OctetsToTextForms) {
  struct Case {
    std::vector<uint8_t> bytes;
    bool forceHex, dotted, compact;
    std::string text;
  } cases[] = {
      {{}, false, true, false, ""},
      {{'a', 'b'}, false, true, false, "ab"},
      {{'a', 'b'}, true, true, false, "61.62 (hex)"},
      {{0x0A, 0xFF}, false, true, false, "0A.FF (hex)"},
      {{0x0A, 0xFF}, false, false, false, "0x0A 0xFF"},
      {{0x0A, 0xFF}, false, false, true, "0AFF"},
      {{'a', 0}, false, true, false, "61.00 (hex)"},
  };
  for (auto &c : cases) {
    // The old content must be replaced, not extended. The second call below starts from the first
    // call's result, so it checks the same for BytesToHexText.
    std::string text = "old";
    OctetsToText(&text, Octets(c.bytes), c.forceHex, c.dotted, c.compact);
    EXPECT_EQ(text, c.text);
    BytesToHexText(&text, c.bytes, c.forceHex, c.dotted, c.compact);
    EXPECT_EQ(text, c.text);
  }
}

// OctetsToMonitorText fills two texts in one call: the hex form even for printable octets, and the
// plain form only when the octets are printable.
TEST(ValueTexts, MonitorAndDisplayTexts) {
  std::vector<uint8_t> printable = {'o', 'k'}, binary = {0x80, 0x00, 0x1F};
  std::string hex, plain = "old";
  OctetsToMonitorText(&hex, Octets(printable), &plain, true);
  EXPECT_EQ(hex, "6F.6B (hex)");
  EXPECT_EQ(plain, "ok");
  // plain still holds "ok" from the call before, so the empty text expected below shows that
  // unprintable octets clear it. The last argument now chooses the 0x form instead of the dotted
  // one.
  OctetsToMonitorText(&hex, Octets(binary), &plain, false);
  EXPECT_EQ(hex, "0x80 0x00 0x1F");
  EXPECT_EQ(plain, "");

  std::string text;
  // A null pointer is accepted when the length is 0, and the result is a visible marker instead of
  // an empty text.
  OctetsToDisplayText(&text, nullptr, 0, true);
  EXPECT_EQ(text, "(zero-length)");
  // The hex form is appended, so "engine " stays in front of it. A caller that wants the hex alone
  // has to clear the string first, as is done before the next call.
  text = "engine ";
  OctetsToDisplayText(&text, binary.data(), binary.size(), true);
  EXPECT_EQ(text, "engine 80.00.1F (hex)");
  const uint8_t zero = 0;
  text.clear();
  OctetsToDisplayText(&text, &zero, 1, false);
  EXPECT_EQ(text, "00 (hex)");
  // Printable octets with the last argument false replace the old content, unlike the appending
  // case above.
  text = "replaced";
  OctetsToDisplayText(&text, printable.data(), printable.size(), false);
  EXPECT_EQ(text, "ok");
}

TEST(ValueTexts, PrintableTests) {
  // These values sit on both sides of the limits: 32 (space) and 126 (tilde) are the first and
  // last printable codes, 31 and 127 the nearest ones outside. An empty value counts as printable,
  // which is why BindingTextsConvertBack puts no "#" before an empty text.
  std::vector<uint8_t> empty, text = {' ', '~'}, low = {31}, high = {127};
  EXPECT_TRUE(IsPrintableBytes(empty));
  EXPECT_TRUE(IsPrintableBytes(text));
  EXPECT_FALSE(IsPrintableBytes(low));
  EXPECT_FALSE(IsPrintableOctets(Octets(high)));
  EXPECT_TRUE(OctetsArePrintable(text.data(), text.size()));
}

TEST(ValueTexts, CharCodes) {
  std::string text;
  EXPECT_TRUE(CharCodesToText(&text, nullptr, 0, true, false));
  EXPECT_EQ(text, "(zero-length)");
  // The codes 0 and 300 are the unprintable ones here. With the last argument true each becomes a
  // dot, giving "a..b". With it false the conversion stops at the first of them, returns false and
  // leaves the "a" already written.
  const uint32_t mixed[] = {'a', 0, 300, 'b'};
  text.clear();
  EXPECT_TRUE(CharCodesToText(&text, mixed, 4, false, true));
  EXPECT_EQ(text, "a..b");
  text.clear();
  EXPECT_FALSE(CharCodesToText(&text, mixed, 4, false, false));
  EXPECT_EQ(text, "a");
  // A lone zero code is refused even though dots are allowed, while the zero inside the longer
  // list above was accepted.
  const uint32_t zero[] = {0};
  text.clear();
  EXPECT_FALSE(CharCodesToText(&text, zero, 1, false, true));

  TextToCharCodeText(&text, "ab");
  EXPECT_EQ(text, "97.98");
  // The two bytes C3 A9 are the UTF-8 form of one character, U+00E9, so the result is the single
  // code 233 and not one code per byte.
  TextToCharCodeText(&text, "\xC3\xA9");
  EXPECT_EQ(text, "233");
}

// Dots split the digits into groups of eight counted from the right, so 257 gives "1.00000001".
// minDigits pads with zeros on the left: 5 with 8 digits gives "00000101". It also decides what
// zero looks like: "" with 0 digits, "0" with 1.
TEST(ValueTexts, BinaryAndOctalTexts) {
  struct Case {
    uint32_t value;
    int minDigits;
    bool dotted;
    std::string text;
  } cases[] = {
      {257, 0, true, "1.00000001"}, {255, 1, true, "11111111"},
      {256, 1, true, "1.00000000"}, {0, 0, false, ""},
      {0, 1, false, "0"},           {5, 8, false, "00000101"},
      {5, 8, true, "00000101"},     {0x80000000u, 1, true, "10000000.00000000.00000000.00000000"},
  };
  for (const auto &c : cases) {
    std::string text;
    IntToBinaryText(&text, c.value, c.minDigits, c.dotted);
    EXPECT_EQ(text, c.text) << c.value;
  }
  std::string octal;
  IntToOctalText(&octal, 0);
  EXPECT_EQ(octal, "0");
  IntToOctalText(&octal, 8);
  EXPECT_EQ(octal, "10");
  // 32 bits need eleven octal digits. Ten of them cover 30 bits, and the two bits left over make
  // the leading 3.
  IntToOctalText(&octal, 0xFFFFFFFFu);
  EXPECT_EQ(octal, "37777777777");
}

// Status 0 means no error and gives an empty text. Numbers outside the named range, negative ones
// included, come back as the number and a period, so an unknown status from an agent still shows
// its value.
TEST(ValueTexts, ErrorStatusAndVersionTexts) {
  EXPECT_EQ(SnmpErrorStatusText(0), "");
  EXPECT_EQ(SnmpErrorStatusText(1), "Too big");
  EXPECT_EQ(SnmpErrorStatusText(18), "Inconsistent name");
  EXPECT_EQ(SnmpErrorStatusText(19), "19.");
  EXPECT_EQ(SnmpErrorStatusText(25), "25.");
  EXPECT_EQ(SnmpErrorStatusText(-3), "-3.");
  // The codes count from 0, so SNMPv3 is 2 here, and 3 already falls through to the bad-version
  // text.
  EXPECT_EQ(ProtocolVersionText(0), "SNMPv1");
  EXPECT_EQ(ProtocolVersionText(1), "SNMPv2c");
  EXPECT_EQ(ProtocolVersionText(2), "SNMPv3");
  EXPECT_EQ(ProtocolVersionText(3), "Bad protocol version");
}

TEST_F(MibTest, ErrorStatusAndReportGoToTheResultsLog) {
  std::string status;
  // The status 2 is turned into its text, which goes both to the string passed in and to the log;
  // the 3 is the error index and goes only to the log. The log expectation below covers both calls
  // together, so it also fixes their order and the line break after each line.
  WriteErrorStatusToResults(2, 3, &status);
  EXPECT_EQ(status, "No such name");
  WriteSnmpV3ReportNotice();
  EXPECT_EQ(mainWindow.log,
            "Error: No such name\nError index: 3\nSNMPv3 report received from remote agent.\n");
}

TEST(ValueTexts, BaseSyntaxNames) {
  // The keys are BER tag values: small ones for the universal types, from 64 for the SNMP
  // application types, from 128 for the exceptions of a varbind. 3 has no name in the table and
  // must give the fallback text, not a null pointer.
  const std::pair<smiUINT32, const char *> names[] = {
      {2, "integer"},          {4, "octet string"},   {5, "null"},          {6, "object identifier"},
      {64, "ipaddress"},       {65, "counter"},       {66, "gauge"},        {67, "timeticks"},
      {68, "opaque"},          {69, "nsapaddr"},      {70, "counter64"},    {128, "nosuchobject"},
      {129, "nosuchinstance"}, {130, "endofmibview"}, {3, "Unknown syntax"}};
  for (const auto &[syntax, name] : names) EXPECT_STREQ(BaseSyntaxName(syntax), name);
}

TEST(ValueTexts, OidTexts) {
  // The last arc is the largest unsigned 32-bit number, which would come out as -1 if it were
  // formatted as signed.
  smiUINT32 arcs[] = {1, 3, 6, 1, 4294967295u};
  EXPECT_EQ(OidToText({5, arcs}), "1.3.6.1.4294967295");
  EXPECT_EQ(OidToText({0, nullptr}), "");
  // 205 arcs of ten digits do not fit the engine's 2048 characters.
  std::vector<smiUINT32> huge(205, 4000000000u);
  // The text would take 205 x 10 digits and 204 dots, 2254 characters. The result is then empty,
  // not a cut-off OID that could pass for a different valid one.
  EXPECT_EQ(OidToText({static_cast<smiUINT32>(huge.size()), huge.data()}), "");
}

// Typed texts for every syntax convert to the value, and the raw binding
// texts ("#" before hex octets, "##" before a text starting with "#")
// convert back to the same value.
TEST(ValueTexts, BindingTextsConvertBack) {
  std::vector<Value> values;
  // The smallest int is written as a subtraction because 2147483648 does not fit an int, so a
  // plain -2147483648 would have a wider type.
  values.push_back(Value::Int(-2147483647 - 1));
  values.push_back(Value::Int(42));
  values.push_back(Value::Text("plain text"));
  values.push_back(Value::Text("#starts with a hash"));
  values.push_back(Value::Text(""));
  values.push_back(Value::Octets(SNMP_SYNTAX_OCTETS, {0x00, 0x7F, 0xFF}));
  values.push_back(Value::Of(SNMP_SYNTAX_NULL));
  values.push_back(Value::ObjectId({1, 3, 6, 1, 4, 1, 32473}));
  values.push_back(Value::Octets(SNMP_SYNTAX_IPADDR, {192, 168, 1, 254}));
  values.push_back(Value::Unsigned(SNMP_SYNTAX_CNTR32, 4294967295u));
  values.push_back(Value::Unsigned(SNMP_SYNTAX_GAUGE32, 7));
  values.push_back(Value::Unsigned(SNMP_SYNTAX_TIMETICKS, 123456));
  values.push_back(Value::Octets(SNMP_SYNTAX_OPAQUE, {0x9F, 0x78, 0x04, 0x3F, 0x80, 0x00, 0x00}));
  values.push_back(Value::Octets(SNMP_SYNTAX_NSAPADDR, {0x47, 0x00, 0x05}));
  values.push_back(Value::Counter64(18446744073709551615ull));
  values.push_back(Value::Of(SNMP_SYNTAX_NOSUCHOBJECT));
  values.push_back(Value::Of(SNMP_SYNTAX_NOSUCHINSTANCE));
  values.push_back(Value::Of(SNMP_SYNTAX_ENDOFMIBVIEW));
  mibtest::Oid oid("1.3.6.1.4.1.32473.1");
  // Each round goes value to text, text to value and back to text. Comparing the two texts covers
  // the syntaxes without octets; the octet syntaxes are compared byte by byte as well.
  for (const Value &v : values) {
    std::string oidText, syntaxText, valueText;
    SnmpBindingToTexts(*oid, *v, &oidText, &syntaxText, &valueText);
    EXPECT_EQ(oidText, "1.3.6.1.4.1.32473.1");
    std::string typed = valueText;
    const bool octets = IsOctetSyntax((*v).syntax) && (*v).syntax != SNMP_SYNTAX_IPADDR;
    if (octets && !IsPrintableOctets((*v).value.string)) typed = "#" + valueText;
    // A text that itself starts with "#" would be read as hex octets, so it needs a second one:
    // "#starts with a hash" is typed as "##starts with a hash". The empty check has to come before
    // valueText[0] is looked at.
    if (octets && IsPrintableOctets((*v).value.string) && !valueText.empty() && valueText[0] == '#')
      typed = "#" + valueText;
    smiVALUE back{};
    ASSERT_TRUE(TextToSnmpValue((*v).syntax, &back, typed)) << syntaxText << " " << typed;
    smiVALUE original{};
    // The copy is released separately from back at the end of the round, so SnmpValueCopy and
    // FreeSnmpValue are run together for every syntax in the list.
    ASSERT_TRUE(SnmpValueCopy(&*v, &original));
    std::string again, ignored;
    SnmpBindingToTexts(*oid, back, &ignored, &ignored, &again);
    EXPECT_EQ(again, valueText) << syntaxText;
    EXPECT_EQ(back.syntax, (*v).syntax);
    // The string member of the value may only be read for octet syntaxes; other syntaxes use
    // different members of the same union.
    if (IsOctetSyntax(back.syntax)) {
      ASSERT_EQ(back.value.string.len, (*v).value.string.len);
      // A zero-length value may have a null pointer, and memcmp must not be given one even for 0
      // bytes.
      if (back.value.string.len) {
        EXPECT_EQ(0, memcmp(back.value.string.ptr, (*v).value.string.ptr, back.value.string.len));
      }
    }
    FreeSnmpValue(&back);
    FreeSnmpValue(&original);
  }
}

// After "#", octets may be separated by spaces, colons or dots and may carry 0x. "255.0" is read
// as decimal octets, which is why 418 is out of range there. "##x" yields the two characters "#x",
// while "#" alone is an error and not an empty value.
TEST(ValueTexts, TypedTextEdgeCases) {
  struct Case {
    smiUINT32 syntax;
    std::string text;
    bool ok;
    std::vector<uint8_t> octets;
  } cases[] = {
      {SNMP_SYNTAX_OCTETS, "##x", true, {'#', 'x'}},
      {SNMP_SYNTAX_OCTETS, "#01 02", true, {1, 2}},
      {SNMP_SYNTAX_OCTETS, "#0x0A:0xff", true, {0x0A, 0xFF}},
      {SNMP_SYNTAX_OCTETS, "#zz", false, {}},
      {SNMP_SYNTAX_OCTETS, "#127.0.0.1.0.418", false, {}},  // 418 is no octet
      {SNMP_SYNTAX_OCTETS, "#255.0", true, {255, 0}},
      {SNMP_SYNTAX_OCTETS, "#", false, {}},
      {SNMP_SYNTAX_INT, "12x", false, {}},
      {SNMP_SYNTAX_INT, "2147483648", false, {}},
      {SNMP_SYNTAX_INT, "", false, {}},
      {SNMP_SYNTAX_INT, " -7", true, {}},
      {SNMP_SYNTAX_CNTR32, "-1", false, {}},
      {SNMP_SYNTAX_CNTR32, "4294967296", false, {}},
      {SNMP_SYNTAX_CNTR64, "x", false, {}},
      {SNMP_SYNTAX_IPADDR, "1.2.3", false, {}},
      {SNMP_SYNTAX_IPADDR, "10.0.0.1", true, {10, 0, 0, 1}},
      {SNMP_SYNTAX_OID, "1.3.x", false, {}},
      {SNMP_SYNTAX_OID, "", false, {}},
  };
  for (const auto &c : cases) {
    smiVALUE v{};
    EXPECT_EQ(TextToSnmpValue(c.syntax, &v, c.text), c.ok) << c.syntax << " '" << c.text << "'";
    // The syntax is set to the requested one even when the conversion fails.
    EXPECT_EQ(v.syntax, c.syntax);
    // Rows that succeed without listing octets, such as " -7", check only the return value and the
    // syntax.
    if (c.ok && !c.octets.empty()) {
      ASSERT_EQ(v.value.string.len, c.octets.size());
      EXPECT_EQ(0, memcmp(v.value.string.ptr, c.octets.data(), c.octets.size()));
    }
    // FreeSnmpValue runs after failures too, so a failed conversion has to leave a value that can
    // be freed.
    FreeSnmpValue(&v);
  }
  smiVALUE other{};
  // 3 is a syntax the converter does not know. It reports success and gives a null value whatever
  // the text says, so a true result does not mean that the text was used.
  EXPECT_TRUE(TextToSnmpValue(3, &other, "anything"));
  EXPECT_EQ(other.syntax, static_cast<smiUINT32>(SNMP_SYNTAX_NULL));
}

// The sign comes before the prefix: "-$10" is -16, but "0x-1" fails. Hex digits are a magnitude
// and not a bit pattern, so "0x80000000" is 2147483648 and too large, while "-0x80000000" is
// exactly INT32_MIN. A trailing space is refused.
TEST(ValueTexts, TypedIntegersAreDecimalOrHexadecimal) {
  const struct {
    std::string text;
    bool ok;
    int32_t value;
  } cases[] = {{"0x10", true, 16},
               {"$10", true, 16},
               {"0XfF", true, 255},
               {"-$10", true, -16},
               {"+0x7FFFFFFF", true, INT32_MAX},
               {"-0x80000000", true, INT32_MIN},
               {"-2147483648", true, INT32_MIN},
               {"0x80000000", false, 0},
               {"0x", false, 0},
               {"$", false, 0},
               {"0x-1", false, 0},
               {"--1", false, 0},
               {"0x1G", false, 0},
               {"12 ", false, 0}};
  for (const auto &c : cases) {
    smiVALUE v{};
    EXPECT_EQ(TextToSnmpValue(SNMP_SYNTAX_INT, &v, c.text), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(v.value.sNumber, c.value) << c.text;
  }
}

// A services object that records the error boxes.
class TErrorBoxes : public IMainWindowServices {
 public:
  // ShowError is const in the interface, so the list has to be mutable for the override to add to
  // it.
  mutable std::vector<std::string> shown;
  void ShowError(const std::string &text) const override { shown.push_back(text); }
};

TEST(ValueTexts, TextToUInt32) {
  TErrorBoxes boxes;
  // The services pointer is global and now refers to a local object. It has to be reset before
  // boxes goes out of scope, or later tests would call into a dead object.
  SetMainWindowServices(&boxes);
  struct Case {
    std::string text;
    bool ok;
    uint32_t value;
  } cases[] = {{" 4294967295 ", true, 4294967295u},
               {"0", true, 0},
               {"4294967296", false, 0},
               {"-1", false, 0},
               {"x1", false, 0},
               {"", false, 0}};
  for (const auto &c : cases) {
    // The start value 99 shows that a failed conversion writes 0 to the output instead of leaving
    // it alone. Spaces on both sides of the number are accepted here.
    uint32_t value = 99;
    EXPECT_EQ(TextToUInt32(&value, c.text, "Bad number", true), c.ok) << c.text;
    EXPECT_EQ(value, c.value);
  }
  // The calls above passed true as the last argument, which keeps failures silent. With false, as
  // below, the caller's message is shown exactly once.
  EXPECT_TRUE(boxes.shown.empty());
  uint32_t value = 0;
  EXPECT_FALSE(TextToUInt32(&value, "nope", "Enter a number from 0 to 4294967295.", false));
  EXPECT_EQ(boxes.shown, std::vector<std::string>{"Enter a number from 0 to 4294967295."});
  SetMainWindowServices(nullptr);
}

}  // namespace
