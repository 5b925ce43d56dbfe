// The report text helpers that need no database: code words, rows, the
// re-indenting of clause texts and the report form of UTC times.
#include <gtest/gtest.h>

#include <string>

#include "atlascommon/ExportHelpers.h"
#include "atlascommon/ReportText.h"

namespace {

// The functions in the table share one contract: a known code returns true and sets the text, an
// unknown one returns false. Many rows sit at the edge of a range: status codes run from 1 to 5
// and access codes from 1 to 7, but value kinds start at 0, which is a known code there. Syntax
// codes have gaps, so 2 is known and 3 is not.
TEST(ReportText, CodeWordsKnownAndUnknown) {
  struct Case {
    bool (*fn)(LONG, std::string &);
    LONG code;
    bool known;
    const char *text;
  } cases[] = {
      {atlas::GetStatusHtml, 0, false, "keep"},
      {atlas::GetStatusHtml, 6, false, "keep"},
      {atlas::GetStatusHtml, 1, true, "mandatory"},
      {atlas::GetStatusHtml, 3, true, "<font color=\"#FF0000\">obsolete</font>"},
      {atlas::GetStatusHtml, 4, true, "<font color=\"#FF0000\">deprecated</font>"},
      {atlas::GetStatusHtml, 5, true, "current"},
      {atlas::GetValueKindHtml, 0, true, "(unknown)"},
      {atlas::GetValueKindHtml, 3, true, "(char&nbsp;string)"},
      {atlas::GetValueKindHtml, 6, true, "(name)"},
      {atlas::GetValueKindHtml, 7, false, "keep"},
      {atlas::GetValueKindHtml, -1, false, "keep"},
      {atlas::GetSyntaxShortName, 3, false, "keep"},
      {atlas::GetSyntaxShortName, 2, true, "Integer (32bit)"},
      {atlas::GetSyntaxShortName, 66, true, "Gauge (32bit)"},
      {atlas::GetSyntaxShortName, 70, true, "cntr64"},
      {atlas::GetSyntaxShortName, 71, false, "keep"},
      {atlas::GetAccessHtml, 0, false, "keep"},
      {atlas::GetAccessHtml, 1, true, "read-only"},
      {atlas::GetAccessHtml, 3, true, "<font color=\"#FF0000\">write-only</font>"},
      {atlas::GetAccessHtml, 7, true, "accessible-for-notify"},
      {atlas::GetAccessHtml, 8, false, "keep"},
      {atlas::GetNodeKindKeyword, 0, false, "keep"},
      {atlas::GetNodeKindKeyword, 8, true, "OBJECT-IDENTIFIER"},
      {atlas::GetNodeKindKeyword, 12, true, "TYPE-ASSIGNMENT"},
      {atlas::GetNodeKindKeyword, 13, false, "keep"},
  };
  for (const Case &c : cases) {
    // The marker is set again for each row, so a function that cleared or changed the text for a
    // code it refuses would fail: status 6 must return false and still leave "keep".
    std::string text = "keep";
    EXPECT_EQ(c.fn(c.code, text), c.known) << c.code;
    EXPECT_EQ(text, c.text) << c.code;
  }
}

// The year is printed with as many digits as it came with, so 9806051200Z gives 98 and
// 199806051200Z gives 1998. The refused rows are month 13, a text that stops after eight digits, a
// lower-case z, and eleven characters that end in a digit.
TEST(ReportText, ReportUtcTimes) {
  struct {
    const char *in, *out;
  } cases[] = {
      {"9806051200Z", "June 5, 98 at 12:00 GMT (9806051200Z)"},
      {"199806051200Z", "June 5, 1998 at 12:00 GMT (199806051200Z)"},
      {"0001010000Z", "January 1, 00 at 00:00 GMT (0001010000Z)"},
      {"9813051200Z", "(Bad UTC time format)"},
      {"98060512", "(Bad UTC time format)"},
      {"9806051200z", "(Bad UTC time format)"},
      {"98060512001", "(Bad UTC time format)"},
  };
  for (const auto &c : cases) EXPECT_EQ(atlas::FormatUtcTimeReport(c.in), c.out) << c.in;
}

// The first continuation line that is not blank sets the margin, and later lines lose at most that
// many blanks. In the first row the margin is 8, so ten blanks leave two and a line with only two
// loses both. A tab counts as one character: tab and blank before y make a margin of 2, so z keeps
// one of its three. The first line keeps its own indent.
TEST(ReportText, NormalizeIndentedText) {
  struct {
    const char *in, *out;
  } cases[] = {
      {"first\n        second\n          third\n  fourth", "first\r\nsecond\r\n  third\r\nfourth"},
      {"a\r\n\n    b\n\r      c\rd", "a\r\n\r\nb\r\n  c\r\nd"},
      {"\t\tno line end", "\t\tno line end"},
      {"", ""},
      {"x\n\t y\n   z", "x\r\ny\r\n z"},
  };
  // The text is changed in place, so each row works on its own copy.
  for (const auto &c : cases) {
    std::string text = c.in;
    atlas::NormalizeIndentedText(text);
    EXPECT_EQ(text, c.out) << c.in;
  }
}

// A row at level n has n narrow filler cells and a label cell spanning 6 - n columns, so labels
// and fillers fill six columns at every level: level 2 is 2 + 4, level 3 is 3 + 3. The last
// argument wraps the value in a pre element.
TEST(ReportText, RowWritersByteExact) {
  const std::string arial = "<font face=\"Arial, Helvetica, sans-serif\" size=\"2\">";
  const std::string label = arial + "<font color=\"#999999\">L&nbsp;</font></font></td>\r\n";
  const std::string nb = "   <td width=\"5%\">&nbsp; </td>\r\n";
  std::string out;
  atlas::WriteRowLevel0(out, "L", "V", true);
  EXPECT_EQ(out, "<tr>\r\n  <td width=\"30%\" colspan=6 valign=top>" + label +
                     "  <td width=\"70%\" valign=top><pre>" + arial + "V</font></pre></td>\r\n</tr>\r\n");
  out.clear();
  // The caller passes only the two opening tags; the writer closes both with font end tags, so
  // each must open a font element.
  atlas::WriteStyledRowLevel0(out, "L", "V", "<F>", "<C>", false);
  EXPECT_EQ(out, "<tr>\r\n   <td width=\"30%\" colspan=6 valign=top>" + label +
                     "   <td width=\"70%\" valign=top><F><C>V</font></font></td>\r\n</tr>\r\n");
  out.clear();
  atlas::WriteRowLevel1(out, "L", "V", false);
  EXPECT_EQ(out, "<tr>\r\n" + nb + "   <td width=\"5%\" colspan=5 valign=top>" + label +
                     "   <td width=\"70%\" valign=top>" + arial + "V</font></td>\r\n</tr>\r\n");
  out.clear();
  // The styled level 1 filler has no blank after its nbsp, unlike the shared filler string, so it
  // is spelled out here.
  atlas::WriteStyledRowLevel1(out, "L", "V", "<F>", "<C>", true);
  EXPECT_EQ(out, "<tr>\r\n   <td width=\"5%\">&nbsp;</td>\r\n   <td width=\"5%\" colspan=5 valign=top>" + label +
                     "   <td width=\"70%\" valign=top><pre><F><C>V</font></font></pre></td>\r\n</tr>\r\n");
  out.clear();
  atlas::WriteRowLevel2(out, "L", "V", false);
  EXPECT_EQ(out, "<tr>\r\n" + nb + nb + "   <td width=\"5%\" colspan=4 valign=top>" + label +
                     "   <td width=\"70%\" valign=top>" + arial + "V</font></td>\r\n</tr>\r\n");
  out.clear();
  atlas::WriteRowLevel3(out, "L", "V", false);
  EXPECT_EQ(out, "<tr>\r\n" + nb + nb + nb + "   <td width=\"5%\" colspan=3 valign=top>" + label +
                     "   <td width=\"70%\" valign=top>" + arial + "V</font></td>\r\n</tr>\r\n");
  out.clear();
  atlas::WriteStyledRowLevel3(out, "L", "V", "<F>", "<C>", false);
  EXPECT_EQ(out, "<tr>\r\n" + nb + nb + nb + "   <td width=\"5%\" colspan=3 valign=top>" + label +
                     "   <td width=\"70%\" valign=top><F><C>V</font></font></td>\r\n</tr>\r\n");
  // Starting from a filled string shows that the writer appends and does not replace.
  out = "before";
  atlas::WriteInfoRow(out, "L", "V");
  EXPECT_EQ(out, "before<tr>\r\n   <td width=\"20%\" colspan=6 valign=top>L&nbsp;</td>"
                 "   <td width=\"80%\" valign=top>V</td>\r\n</tr>\r\n");
  EXPECT_EQ(atlas::MakeHtmlLink("a.html#x", "x"), "<a href=\"a.html#x\">x</a>");
}

}  // namespace
