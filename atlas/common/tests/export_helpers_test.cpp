// The exporters' pure helpers: range bounds, bounded numbers, keywords,
// re-indented text blocks and readable UTC times.
#include <gtest/gtest.h>

#include <string>

#include "atlascommon/ExportHelpers.h"

namespace {

TEST(ExportHelpers, FormatRangeTable) {
  struct Case {
    LONG low, high;
    bool unsignedBounds;
    const char *text;
  } cases[] = {
      {5, 5, false, "5"},
      {-1, 10, false, "-1..10"},
      {-2147483647 - 1, 2147483647, false, "-2147483648..2147483647"},
      // An unsigned base type's upper bound stored as -1 stays 4294967295.
      {0, -1, true, "0..4294967295"},
      {-1, -1, true, "4294967295"},
  };
  for (const Case &c : cases) {
    std::string text = "old";
    atlas::FormatRange(c.low, c.high, text, c.unsignedBounds);
    EXPECT_EQ(text, c.text) << c.low << " " << c.high;
  }
}

TEST(ExportHelpers, ParseBoundedNumberTable) {
  struct Case {
    const char *text;
    int minimum, maximum;
    bool ok;
    int value;
  } cases[] = {
      {"12", 1, 12, true, 12},  {"13", 1, 12, false, -7},
      {"1x", 0, 99, false, -7}, {"123456", 0, 99999, true, 12345},  // only five characters are read
      {"", 0, 5, true, 0},      {"", 1, 5, false, -7},
      {"07", 1, 12, true, 7},
  };
  for (const Case &c : cases) {
    int value = -7;
    EXPECT_EQ(atlas::ParseBoundedNumber(value, c.text, c.minimum, c.maximum), c.ok) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(ExportHelpers, StatusAndAccessWords) {
  const char *status[] = {"mandatory", "optional", "obsolete", "deprecated", "current"};
  const char *access[] = {"read-only",   "read-write",      "write-only",           "not-accessible",
                          "read-create", "not-implemented", "accessible-for-notify"};
  std::string text;
  for (int code = 1; code <= 5; ++code) {
    ASSERT_TRUE(atlas::GetStatusText(code, text));
    EXPECT_EQ(text, status[code - 1]);
  }
  for (int code = 1; code <= 7; ++code) {
    ASSERT_TRUE(atlas::GetAccessText(code, text));
    EXPECT_EQ(text, access[code - 1]);
  }
  text = "unchanged";
  EXPECT_FALSE(atlas::GetStatusText(0, text));
  EXPECT_FALSE(atlas::GetStatusText(6, text));
  EXPECT_FALSE(atlas::GetAccessText(0, text));
  EXPECT_FALSE(atlas::GetAccessText(8, text));
  EXPECT_EQ(text, "unchanged");
}

TEST(ExportHelpers, IndentTextLinesTable) {
  struct Case {
    const char *text;
    int tabs;
    const char *result;
  } cases[] = {
      // Eight-blank continuations lose eight; a later ten-blank line keeps two.
      {"\"An entry\n        second\n          third\n        fourth\"", 3,
       "\t\t\t\"An entry\r\n\t\t\tsecond\r\n\t\t\t  third\r\n\t\t\tfourth\""},
      // Every kind of line end becomes CR LF.
      {"a\r\nb\n\rc\rd\ne", 1, "\ta\r\n\tb\r\n\tc\r\n\td\r\n\te"},
      // A CR before CR LF ends an empty line, LF LF is two line ends, and a
      // final line end leaves an empty last line.
      {"a\r\r\nb\n\n", 1, "\ta\r\n\t\r\n\tb\r\n\t\r\n\t"},
      // Blank lines before the first non-blank one lose their blanks; a later
      // line with fewer blanks than the margin loses all it has.
      {"x\n   \n    y\n  z", 2, "\t\tx\r\n\t\t\r\n\t\ty\r\n\t\tz"},
      // The first line keeps its own blanks.
      {"  lead\n\tnext", 0, "  lead\r\nnext"},
      {"", 2, "\t\t"},
  };
  for (const Case &c : cases) EXPECT_EQ(atlas::IndentTextLines(c.text, c.tabs), c.result) << c.text;
}

TEST(ExportHelpers, FormatUtcTimeBothForms) {
  struct Case {
    const char *time;
    const char *report;
    const char *document;
  } cases[] = {
      {"9901051205Z", "January 5, 99 at 12:05 GMT (9901051205Z)", "January 5, 99 at 12:05 GMT (9901051205Z)"},
      {"200312310000Z", "December 31, 2003 at 00:00 GMT (200312310000Z)",
       "December 31, 2003 at 00:00 GMT (200312310000Z)"},
      {"9913051205Z", "(Bad UTC time format)", "9913051205Z (Bad UTC time format)"},  // month 13
      {"991305120Z", "(Bad UTC time format)", "991305120Z (Bad UTC time format)"},    // ten characters
      {"99010512x5Z", "(Bad UTC time format)", "99010512x5Z (Bad UTC time format)"},
      {"", "(Bad UTC time format)", " (Bad UTC time format)"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(atlas::FormatUtcTimeReport(c.time), c.report) << c.time;
    EXPECT_EQ(atlas::FormatUtcTimeDocument(c.time), c.document) << c.time;
  }
}

TEST(ExportHelpers, EnumEntryModuleKeepsDotsOfAFilePath) {
  EXPECT_EQ(atlas::EnumEntryModule("IF-MIB.SmiTypeAssignment.InterfaceIndex"), "IF-MIB");
  EXPECT_EQ(atlas::EnumEntryModule("SmiFile:/tmp/a.b/IF-MIB.smidb.SmiTrapType.linkUp"),
            "SmiFile:/tmp/a.b/IF-MIB.smidb");
  EXPECT_EQ(atlas::EnumEntryModule("nodots"), "");
}

TEST(ExportHelpers, MacroNamesCompareWithCase) {
  EXPECT_TRUE(atlas::IsSmiMacroName("TEXTUAL-CONVENTION"));
  EXPECT_FALSE(atlas::IsSmiMacroName("textual-convention"));
  EXPECT_FALSE(atlas::IsSmiMacroName("TRAP-TYPE"));
}

}  // namespace
