// UTF-8/UTF-16 conversion and case-insensitive names.
#include "platform/text.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char *utf8;
  std::u16string utf16;
};

TEST(Text, ConvertsBothWays) {
  const Case cases[] = {
      {"", u""},
      {"plain ascii", u"plain ascii"},
      {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(kx::Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(kx::Utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
  }
}

TEST(Text, BadSequencesBecomeReplacementCharacters) {
  EXPECT_EQ(kx::Utf8ToUtf16("a\xC0\xAF" "b"), u"a\uFFFDb");  // overlong '/'
  EXPECT_EQ(kx::Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD");         // encoded surrogate
  EXPECT_EQ(kx::Utf8ToUtf16("\xE2\x82"), u"\uFFFD");             // truncated
  EXPECT_EQ(kx::Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
  // The same sequences are no valid UTF-8; a real U+FFFD is.
  for (const char *bad : {"a\xC0\xAF", "\xED\xA0\x80", "\xE2\x82", "\xFF", "\x80"})
    EXPECT_FALSE(kx::IsValidUtf8(bad)) << bad;
  for (const char *good : {"", "plain", "caf\xC3\xA9 \xE2\x82\xAC", "\xEF\xBF\xBD", "\xF0\x9F\x98\x80"})
    EXPECT_TRUE(kx::IsValidUtf8(good)) << good;
}

// Pages declared UTF-8 get valid UTF-8: an 8-bit module text reads as
// Windows-1252, and control characters markup may not hold become "?".
TEST(Text, TextForAUtf8PageIsValidUtf8) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain <&> text", "plain <&> text"},
      {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},  // UTF-8 as it stands
      {"caf\xE9 na\xEFve", "caf\xC3\xA9 na\xC3\xAFve"},          // Latin-1
      {"\x93quoted\x94 \x96 \x80", "\xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\x93 \xE2\x82\xAC"},
      {"\x81\x8D", "??"},                // no character in the code page
      {"\xC3", "\xC3\x83"},              // a cut sequence is a Latin-1 byte
      {"\xEF\xBF\xBD", "\xEF\xBF\xBD"},  // a real U+FFFD stays
      {"a\tb\r\nc\x07"
       "d\x0C\x1B\x7F",
       "a\tb\r\nc?d???"},
  };
  for (const auto &[in, out] : cases) EXPECT_EQ(kx::TextForUtf8Page(in), out) << in;
}

// A window shows an 8-bit module text as Windows-1252 and gives its bytes
// back: unchanged, or edited in the code page when every character fits.
TEST(Text, ModuleTextsKeepTheirBytesThroughAWindow) {
  const std::string latin =
      "R\xE9seau \x93"
      "caf\xE9\x94 \x81\x8D";
  const std::string shown = kx::ModuleTextAsUtf8(latin);
  EXPECT_EQ(shown,
            "R\xC3\xA9seau \xE2\x80\x9C"
            "caf\xC3\xA9\xE2\x80\x9D \xC2\x81\xC2\x8D");
  EXPECT_TRUE(kx::IsValidUtf8(shown));
  EXPECT_EQ(kx::ModuleTextBytes(shown, latin), latin);
  const struct {
    std::string bytes, edited, kept;
  } cases[] = {
      {latin, shown + "X", latin + "X"},                                // 8-bit stays 8-bit
      {latin, "\xC3\xBC\xE2\x82\xAC", "\xFC\x80"},                      // ü and the euro sign
      {latin, "caf\xC3\xA9 \xE6\x97\xA5", "caf\xC3\xA9 \xE6\x97\xA5"},  // CJK does not fit: UTF-8
      {"caf\xC3\xA9", "caf\xC3\xA9s", "caf\xC3\xA9s"},                  // UTF-8 stays UTF-8
      {"plain", "pl\xC3\xA4in", "pl\xC3\xA4in"},
      {"a\xEF\xBF\xBD\xE9", "a\xEF\xBF\xBD\xC3\xA9", "a\xEF\xBF\xBD\xE9"},  // unchanged
  };
  for (const auto &c : cases) EXPECT_EQ(kx::ModuleTextBytes(c.edited, c.bytes), c.kept) << c.edited;
}

TEST(Text, NamesCompareWithoutCase) {
  EXPECT_TRUE(kx::EqualsNoCase("SNMPv2-MIB", "snmpv2-mib"));
  EXPECT_FALSE(kx::EqualsNoCase("IF-MIB", "IF-MIB2"));
  EXPECT_LT(kx::CompareNoCase("abc", "ABD"), 0);
  EXPECT_EQ(kx::WideToUtf8(nullptr), "");
  EXPECT_EQ(kx::WideLength(u"four"), 4u);
}

}  // namespace
