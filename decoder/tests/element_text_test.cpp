// The text line of each kind of decoded element.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PacketDecoder.h"

namespace {

using sieve::DecodedElement;
using sieve::FormatElementLine;
using sieve::PacketDecoder;

PacketDecoder Detailed() {
  return PacketDecoder({sieve::Level::kDetailed, false, false, false});
}

std::vector<std::string> Lines(const PacketDecoder &decoder) {
  std::vector<std::string> lines;
  for (const DecodedElement &e : decoder.Elements()) {
    lines.push_back(FormatElementLine(e));
    EXPECT_EQ(sieve::ElementLineLength(e), lines.back().size()) << lines.back();
  }
  return lines;
}

TEST(ElementText, TagOctetViews) {
  PacketDecoder d = Detailed();
  d.AddTagElements(0, 0x30, false);
  d.AddTagElements(5, 0x9F, false);
  EXPECT_EQ(Lines(d), (std::vector<std::string>{
                          "SNMP  0000:01|FF Tag            0.0.1.1.0.0.0.0 (30 hex)",
                          "SNMP  0000:01|C0 Class          0.0._._._._._._ (universal)",
                          "SNMP  0000:01|20 Simple type    _._.1._._._._._ (no)",
                          "SNMP  0000:01|FF Object type    0.0.1.1.0.0.0.0 (Sequence [Of])",
                          "SNMP  0005:01|FF Tag            1.0.0.1.1.1.1.1 (9F hex)",
                          "SNMP  0005:01|C0 Class          1.0._._._._._._ (context)",
                          "SNMP  0005:01|20 Simple type    _._.0._._._._._ (yes)",
                          "SNMP  0005:01|FF Object type    1.0.0.1.1.1.1.1 ",
                      }));
}

TEST(ElementText, CompactLevelShowsOnlyTheObjectTypeWhenAsked) {
  PacketDecoder d({sieve::Level::kCompact, false, true, false});
  d.AddTagElements(0, 0x02, false);
  d.AddLengthElement(1, 1, 1, false);
  d.AddSeparator(2, false);
  d.AddTagElements(3, 0x41, true);
  EXPECT_EQ(Lines(d),
            (std::vector<std::string>{"SNMP  0003:01|FF Object type    0.1.0.0.0.0.0.1 (Counter32)"}));
}

TEST(ElementText, NumbersLabelsAndLengths) {
  PacketDecoder d = PacketDecoder({sieve::Level::kDetailed, false, true, false});
  d.AddLengthElement(1, 41, 1, false);
  d.AddLengthElement(7, 256, 3, false);
  d.AddSeparator(12345, false);
  d.AddIntegerElement(9, -17, 1, "Auth.Eng.Boots", {});
  d.AddIntegerElement(9, 5, 300, "Max size", "(octets)");
  d.AddMessageFlagsElement(20, 7, "Message flags");
  d.AddMessageFlagsElement(20, 0, "Message flags");
  d.AddErrorStatusElement(30, 18, 1);
  d.AddErrorStatusElement(30, 19, 1);
  d.AddElement(0, 0, "**************  Simple Network Management Protocol  **************", {}, {});
  EXPECT_EQ(Lines(d),
            (std::vector<std::string>{
                "SNMP  0001:01|FF Length         41 [29 (hex)] (octets) ",
                "SNMP  0007:03|FF Length         256 [100 (hex)] (octets) ",
                "SNMP  12345:00|00" + std::string(17, ' '),
                "SNMP  0009:01|FF Auth.Eng.Boots -17 ",
                "SNMP  0009:2C|FF Max size       5 (octets)",
                "SNMP  0020:01|FF Message flags  7 [07 hex] (Auth, Priv, Report)",
                "SNMP  0020:01|FF Message flags  0 [00 hex] <no flags>",
                "SNMP  0030:01|FF Error code     18 (inconsistent name)",
                "SNMP  0030:01|FF Error code     19 (unknown)",
                "SNMP  0000:00|FF **************  Simple Network Management Protocol  **************  ",
            }));
}

TEST(ElementText, OctetStringsAsTextOrHexLines) {
  PacketDecoder d = Detailed();
  std::string text33(33, 'a');
  text33[32] = 'z';
  d.AddOctetsElements(100, reinterpret_cast<const uint8_t *>(text33.data()), text33.size(), "Community");
  const uint8_t nine[] = {'a', 'b', 0x01, 'c', 'd', 'e', 'f', 'g', 0xFF};
  d.AddOctetsElements(200, nine, sizeof nine, "Value");
  const uint8_t ip[] = {10, 1, 2, 3};
  d.AddOctetsElements(300, ip, 4, "Value");
  EXPECT_EQ(Lines(d), (std::vector<std::string>{
                          "SNMP  0100:20|FF Community      " + std::string(32, 'a') + " ",
                          "SNMP  0132:01|FF Community      z ",
                          "SNMP  0200:08|FF Value          61.62.01.63.64.65.66.67  ab.cdefg",
                          "SNMP  0208:01|FF Value          FF" + std::string(23, ' ') + ".",
                          "SNMP  0300:04|FF Value          0A.01.02.03" + std::string(14, ' ') + "....",
                      }));
}

TEST(ElementText, TextAndAddressElementsRefuseWhatTheyCannotShow) {
  PacketDecoder d = Detailed();
  const uint8_t bad[] = {'a', 0x7F};
  EXPECT_FALSE(d.AddTextElements(0, bad, 2, "Community"));
  const uint8_t ip[] = {127, 0, 0, 1, 9};
  EXPECT_FALSE(d.AddIpAddressElement(0, ip, 5, "Agent IP"));
  ASSERT_TRUE(d.AddIpAddressElement(4, ip, 4, "Agent IP"));
  EXPECT_EQ(Lines(d), (std::vector<std::string>{"SNMP  0004:04|FF Agent IP       127.0.0.1 "}));
}

}  // namespace
