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
}

TEST(Text, NamesCompareWithoutCase) {
  EXPECT_TRUE(kx::EqualsNoCase("SNMPv2-MIB", "snmpv2-mib"));
  EXPECT_FALSE(kx::EqualsNoCase("IF-MIB", "IF-MIB2"));
  EXPECT_LT(kx::CompareNoCase("abc", "ABD"), 0);
  EXPECT_EQ(kx::WideToUtf8(nullptr), "");
  EXPECT_EQ(kx::WideLength(u"four"), 4u);
}

}  // namespace
