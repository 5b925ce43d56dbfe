// The coloured log: fragments read back from the text document with their
// colours and styles, deferred appending, the font checks, the converters,
// and every fragment read by a second RTF reader (unrtf).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <fstream>

#include "editor/KxEdit.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

using namespace kx::editor;

namespace {

// The character format of the first fragment that holds text.
bool FormatOf(const QTextDocument &document, const QString &text, QTextCharFormat &format) {
  // The search is by "contains" because Qt merges neighbouring runs of equal format into one
  // fragment, so a fragment may hold more than the text asked for. The first hit in document order
  // wins, which means a searched text must not occur inside an earlier one.
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (it.fragment().text().contains(text)) {
        format = it.fragment().charFormat();
        return true;
      }
  return false;
}

// Red sits in the lowest byte and blue in the third, so 0xFF0000 gives QColor(0, 0, 255), pure
// blue, and 0x0000FF gives pure red.
QColor Rgb(unsigned c) {
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

class KxEditTest : public testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test goes on with a font that was
  // refused.
  void SetUp() override {
    ASSERT_EQ(edit.SetTextFont("MS Sans Serif", 10), 1);
    ASSERT_EQ(edit.SetDefaultFonts(0), 1);
  }
  CKxEdit edit;
};

TEST_F(KxEditTest, TheColourTableHoldsSeventeenEntriesTheLastTheWindowText) {
  int entries = 0;
  // Entries are counted by the semicolon that ends each one. The search resumes one past the last
  // hit; from the hit itself it would never advance.
  for (size_t at = edit.colorTable.find(';'); at != std::string::npos; at = edit.colorTable.find(';', at + 1))
    ++entries;
  EXPECT_EQ(entries, 17);
  // rfind with position 0 can match only at the very start, which makes this a prefix test: black
  // first, then dark red.
  EXPECT_EQ(edit.colorTable.rfind("\\red0\\green0\\blue0;\\red128\\green0\\blue0;", 0), 0u);
  // The expected last entry is read from the running application's palette, since the window text
  // colour depends on the platform's theme and can't be a constant.
  const QColor text = QApplication::palette().color(QPalette::Active, QPalette::WindowText);
  const std::string last = "\\red" + std::to_string(text.red()) + "\\green" + std::to_string(text.green()) +
                           "\\blue" + std::to_string(text.blue()) + ";";
  EXPECT_EQ(edit.colorTable.substr(edit.colorTable.size() - last.size()), last);
}

TEST_F(KxEditTest, EveryFragmentShowsItsTextInItsColourAndStyle) {
  struct Case {
    const char *text;
    bool ex;
    int bold, italic;
    unsigned colour;  // AppendRtf: red-green-blue; AppendRtfEx: palette index
    int font;
    unsigned expected;
  };
  // The last two rows leave the palette range on either side: 40 and -1 both have to come out in
  // entry 16, the window text. The -1 is stored as unsigned and cast back to int for the call.
  const Case cases[] = {
      {"plainBlack", false, 0, 0, 0x000000, 0, 0x000000},
      {"boldRed", false, 1, 0, 0x0000FF, 0, 0x0000FF},
      {"italicGreen", false, 0, 1, 0x00FF00, 0, 0x00FF00},
      {"bothBlue", false, 1, 1, 0xFF0000, 0, 0xFF0000},
      {"exMaroon", true, 0, 0, 1, 0, CKxEdit::PaletteColour(1)},
      {"exFixedTeal", true, 1, 0, 6, 1, CKxEdit::PaletteColour(6)},
      {"exYellow", true, 0, 1, 11, 0, CKxEdit::PaletteColour(11)},
      {"exForty", true, 0, 0, 40, 0, CKxEdit::PaletteColour(16)},
      {"exMinusOne", true, 0, 0, static_cast<unsigned>(-1), 1, CKxEdit::PaletteColour(16)},
  };
  // All fragments are appended before the first is read back, so an append that disturbed the
  // format of earlier text would show up too.
  for (const Case &c : cases) {
    if (c.ex)
      edit.AppendRtfEx(c.text, 1, c.bold, c.italic, static_cast<int>(c.colour), c.font);
    else
      edit.AppendRtf(c.text, 1, c.bold, c.italic, c.colour);
  }
  // The trailing x keeps the names apart: without it a search for "pal1" would also be met by
  // "pal10" to "pal16". The zero after the text leaves out the paragraph mark, so these fragments
  // run on in one paragraph.
  for (int i = 0; i < 17; ++i) edit.AppendRtfEx(("pal" + std::to_string(i) + "x").c_str(), 0, 0, 0, i, 0);
  for (const Case &c : cases) {
    QTextCharFormat format;
    // Without a match the format stays a default one and the checks below would mean nothing, so
    // the test ends here.
    ASSERT_TRUE(FormatOf(*edit.document(), c.text, format)) << c.text;
    EXPECT_EQ(format.foreground().color(), Rgb(c.expected)) << c.text;
    EXPECT_EQ(format.fontWeight() >= QFont::Bold, c.bold != 0) << c.text;
    EXPECT_EQ(format.fontItalic(), c.italic != 0) << c.text;
    const std::string face = c.font == 1 ? edit.fixedFaceName : edit.faceName;
    // The family may be stored in either of two format properties, the list or the single name,
    // depending on how the RTF reader set it; a match in one is enough.
    EXPECT_TRUE(format.fontFamilies().toStringList().contains(QString::fromStdString(face)) ||
                format.fontFamily() == QString::fromStdString(face))
        << c.text;
  }
  for (int i = 0; i < 17; ++i) {
    QTextCharFormat format;
    ASSERT_TRUE(FormatOf(*edit.document(), QString("pal%1x").arg(i), format)) << i;
    EXPECT_EQ(format.foreground().color(), Rgb(CKxEdit::PaletteColour(i))) << i;
  }
  // One paragraph per fragment with a paragraph mark.
  EXPECT_EQ(edit.document()->findBlockByNumber(1).text(), "boldRed");
}

TEST_F(KxEditTest, TabStopsGoIntoTheFragments) {
  QTextBlockFormat block;
  QList<QTextOption::Tab> tabs;
  // Two stops more than the ten expected below are set, so the test shows that the fragment
  // carries ten at most.
  for (int i = 1; i <= 12; ++i) tabs.append(QTextOption::Tab(i * 48.0, QTextOption::LeftTab));
  block.setTabPositions(tabs);
  QTextCursor cursor = edit.textCursor();
  // The copy returned by textCursor() still edits the document itself, so the paragraph has its
  // tab stops before BuildRtf is called.
  cursor.setBlockFormat(block);
  edit.setTextCursor(cursor);
  const std::string rtf = edit.BuildRtf("t", 0, 0, 0, 0);
  int stops = 0;
  for (size_t at = rtf.find("\\tx"); at != std::string::npos; at = rtf.find("\\tx", at + 1)) ++stops;
  EXPECT_EQ(stops, 10);
}

TEST_F(KxEditTest, DeferredFragmentsAppearOnlyAtFlushAllAtOnce) {
  edit.AppendString("first", 1);
  edit.BeginDeferred();
  edit.AppendRtf("second", 1, 1, 0, 0xFF);
  edit.AppendRtfEx("third", 1, 0, 1, 12, 1);
  // Neither the plain nor the palette variant may touch the visible text while deferring is on;
  // only the line appended before BeginDeferred shows.
  EXPECT_EQ(edit.toPlainText(), "first\n");
  EXPECT_FALSE(edit.pending.empty());
  edit.FlushDeferred();
  EXPECT_EQ(edit.toPlainText(), "first\nsecond\nthird\n");
  EXPECT_TRUE(edit.pending.empty());
  // The flush also ends the deferring, not just the backlog. The fragments keep their order, and
  // the check on "third" shows that colour and style come through the wait.
  EXPECT_EQ(edit.deferred, 0);
  QTextCharFormat format;
  ASSERT_TRUE(FormatOf(*edit.document(), "third", format));
  EXPECT_EQ(format.foreground().color(), Rgb(CKxEdit::PaletteColour(12)));
  EXPECT_TRUE(format.fontItalic());
  edit.ClearText();
  EXPECT_TRUE(edit.toPlainText().isEmpty());
}

TEST_F(KxEditTest, SetTextFontRefusesAnEmptyFaceA33ByteFaceAndSizeZero) {
  const int size = edit.fontSize;
  const std::string face = edit.faceName;
  struct Case {
    const char *face;
    int points;
    int result;
  };
  const std::string longFace(33, 'F');
  // The limit lies between these two: 32 bytes are accepted and 33 refused.
  const std::string fullFace(32, 'F');
  // The accepted row has to stay last. Each refusal is compared with the size and face saved
  // before the loop, and an accepted call changes both.
  const Case cases[] = {{"", 10, 0},      {longFace.c_str(), 10, 0}, {"Arial", 0, 0},
                        {"Arial", -3, 0}, {nullptr, 10, 0},          {fullFace.c_str(), 10, 1}};
  for (const Case &c : cases) {
    EXPECT_EQ(edit.SetTextFont(c.face, c.points), c.result) << (c.face ? c.face : "null") << " " << c.points;
    if (!c.result) {
      EXPECT_EQ(edit.fontSize, size);
      EXPECT_EQ(edit.faceName, face);
    }
  }
  EXPECT_EQ(edit.faceName, fullFace);
  // Points become pixels by integer division: at 96 dpi, 10 * 96 / 72 = 13, the fraction dropped.
  EXPECT_EQ(edit.fontSize, 10 * edit.logicalDpiY() / 72);
}

TEST(RtfConverters, Tables) {
  struct Case {
    int (*convert)(const char *, std::string &, int);
    const char *text;
    const char *expected;
  };
  // A lambda without captures converts to the plain function pointer of the table, which lets the
  // four-argument converter run there with its last argument fixed.
  auto tabs = [](const char *text, std::string &out, int clear) {
    return RtfContinuationTabs(text, out, clear, 0);
  };
  auto tabsSkip = [](const char *text, std::string &out, int clear) {
    return RtfContinuationTabs(text, out, clear, 1);
  };
  // In the "deep" row the first continuation line with text sets the indent to remove, six blanks.
  // "less" has only four and loses them all; "more" has eight and keeps two after its tab. The
  // blank line before them yields a bare tab and sets no indent. In the newline rows "\r\n" and
  // "\n\r" are one break each, while "\n\n" is two.
  const Case cases[] = {
      {RtfEscape, "a\\b{c}d", "a\\\\b\\{c\\}d"},
      {RtfEscape, "", ""},
      {RtfNewlines, "one\r\ntwo\n\rthree\nfour\rfive", "one\\par\\ two\\par\\ three\\par\\ four\\par\\ five"},
      {RtfNewlines, "a\n\nb", "a\\par\\ \\par\\ b"},
      {tabs, "first\r\n   second\r\n\t third", "first\\par\\ \tsecond\\par\\ \tthird"},
      {tabsSkip, "\r\n  first\r\n  second", "\tfirst\\par\\ \tsecond"},
      {tabsSkip, "x\r\n  y", "x\\par\\ \ty"},
      {RtfHangingText, "Descr\r\n    line one\r\n    line two", "Descr\\par\\ \tline one\\par\\ \tline two"},
      {RtfHangingText, "D\r\n   \r\n      deep\r\n    less\r\n        more",
       "D\\par\\ \t\\par\\ \tdeep\\par\\ \tless\\par\\ \t  more"},
      {RtfHangingText, "a\\b {x} c", "a\\\\b \\{x\\} c"},
  };
  for (const Case &c : cases) {
    // The old content has to vanish because the last argument is 1; with 0, as tried below, the
    // result is added behind it.
    std::string out = "old";
    EXPECT_EQ(c.convert(c.text, out, 1), 1) << c.text;
    EXPECT_EQ(out, c.expected) << c.text;
  }
  std::string kept = "keep:";
  EXPECT_EQ(RtfEscape("x", kept, 0), 1);
  EXPECT_EQ(kept, "keep:x");
  for (auto convert : {RtfEscape, RtfNewlines, RtfHangingText}) {
    std::string out = "old";
    EXPECT_EQ(convert(nullptr, out, 1), 0);
    // A null text is refused, yet the output is still cleared, so a caller can't mistake the old
    // content for a result.
    EXPECT_TRUE(out.empty());
  }
  std::string out;
  EXPECT_EQ(RtfContinuationTabs(nullptr, out, 1, 0), 0);
}

TEST_F(KxEditTest, BracesInADescriptionShowAsTextAndNeverBreakTheFragment) {
  std::string description;
  ASSERT_EQ(RtfHangingText("Values {1, 2}\r\n    and a \\ sign }", description, 1), 1);
  // The text goes in as converted RTF, where an unescaped brace would open or close a group. The
  // line appended next shows that the document still takes text normally afterwards.
  edit.AppendRtfEx(description.c_str(), 1, 0, 0, 4, 0);
  edit.AppendString("after", 1);
  EXPECT_EQ(edit.toPlainText(), "Values {1, 2}\n\tand a \\ sign }\nafter\n");
}

TEST_F(KxEditTest, UnrtfReadsEveryFragmentWithAClosingBrace) {
  kxtest::TempEnvironment env;
  std::string hanging;
  ASSERT_EQ(RtfHangingText("hanging text\r\n    goes on {here}", hanging, 1), 1);
  const std::vector<std::pair<std::string, std::string>> fragments = {
      {edit.BuildRtf("plainword", 1, 0, 0, 0x0000FF), "plainword"},
      {edit.BuildRtf("boldword", 0, 1, 1, 0x00FF00), "boldword"},
      {edit.BuildRtfEx("exword", 1, 1, 0, 9, 0), "exword"},
      {edit.BuildRtfEx("fixedword", 1, 0, 1, 40, 1), "fixedword"},
      {edit.BuildRtfEx(hanging.c_str(), 1, 0, 0, 3, 1), "goes on {here}"},
  };
  int n = 0;
  for (const auto &[rtf, word] : fragments) {
    const std::string path = env.Path("f" + std::to_string(n++) + ".rtf").string();
    // The brace closes the fragment's outer group for a reader that gets it as a whole file. The
    // stream is a temporary, destroyed at the end of the statement, so the file is written out
    // before unrtf opens it.
    std::ofstream(path, std::ios::binary) << rtf << "}";
    const kxtest::ProgramOutput result = kxtest::RunProgram({"/usr/bin/unrtf", "--text", path});
    EXPECT_EQ(result.exitCode, 0) << rtf;
    EXPECT_NE(result.text.find(word), std::string::npos) << rtf << "\n" << result.text;
  }
}

}  // namespace
