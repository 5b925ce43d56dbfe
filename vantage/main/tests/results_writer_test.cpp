// The results writer's documents: escaping, the head, line ends, batches
// with their colour table of twenty, and the pane they produce.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "kxqt/RichText.h"
#include "main/ResultsWriter.h"

namespace {

constexpr TColor kWindowTextRgb = 0x000000;

struct Pane {
  QTextDocument document;
  std::vector<std::string> streamed;
  TResultsWriter writer{[this](const std::string &rtf) {
                          streamed.push_back(rtf);
                          QTextCursor c(&document);
                          c.movePosition(QTextCursor::End);
                          (void)kx::qt::InsertRtf(c, rtf);
                        },
                        [](TColor c) { return c == clWindowText ? kWindowTextRgb : c; }};
  std::string Text() const { return document.toPlainText().toStdString(); }
  // The colour of the character at a position (0x00BBGGRR).
  TColor ColorAt(int position) {
    QTextCursor c(&document);
    c.setPosition(position + 1);
    const QColor q = c.charFormat().foreground().color();
    return q.red() | q.green() << 8 | q.blue() << 16;
  }
};

TRichFont Font(TColor color, TFontStyles style = 0) {
  TRichFont f;
  f.face = "DejaVu Sans";
  f.pointSize = 9;
  f.color = color;
  f.style = style;
  return f;
}

TEST(ResultsWriterTest, ImmediateDocumentHasTheSpecifiedForm) {
  Pane p;
  p.writer.MyColorWriteLn("a\\b{c}", Font(0x0000FF, fsBold | fsUnderline), true);
  ASSERT_EQ(p.streamed.size(), 1u);
  EXPECT_EQ(
      p.streamed[0],
      "{\\rtf1\\ansi{\\fonttbl{\\f0\\fserif\\fcharset0\\fprq2{\\*\\panose 00000000000000000000}DejaVu Sans;}}"
      "{\\colortbl \\red255\\green0\\blue0;;}\\plain\\f0\\fs18 {\\b\\ul\\cf0 a\\\\b\\{c\\}\\b0\\ul0}\\par }");
  EXPECT_EQ(p.Text(), "a\\b{c}\n");
}

TEST(ResultsWriterTest, PiecesOfOneLineKeepTheirColoursAndRawBreaksDoNotEndIt) {
  Pane p;
  p.writer.MyColorWriteLn("red", Font(0x0000FF), false);
  p.writer.MyColorWriteLn("blue\r\n", Font(0xFF0000), true);
  p.writer.MyColorWriteLn("", Font(0), true);
  EXPECT_EQ(p.Text(), "redblue\n\n");
  EXPECT_EQ(p.ColorAt(0), 0x0000FF);
  EXPECT_EQ(p.ColorAt(3), 0xFF0000);
}

TEST(ResultsWriterTest, DoubleParagraphAddsASecondMark) {
  Pane p;
  p.writer.bDoubleRichParagraph = true;
  p.writer.MyColorWriteLn("x", Font(0), true);
  EXPECT_NE(p.streamed[0].find("}\\par\\par }"), std::string::npos);
}

TEST(ResultsWriterTest, FontSizeIsThePreferenceAtEveryResolution) {
  EXPECT_EQ(TResultsWriter::HalfPoints(9), 18);
  EXPECT_EQ(TResultsWriter::HalfPoints(10), 20);
}

TEST(ResultsWriterTest, BatchStreamsOnceWithItsColourTable) {
  Pane p;
  EXPECT_FALSE(p.writer.UnlockRichControlUpdates());
  EXPECT_TRUE(p.streamed.empty());
  ASSERT_TRUE(p.writer.LockRichControlUpdates());
  // Window text is the first colour; twenty colours fit, the 21st shows in window text.
  for (int i = 1; i <= 20; ++i)
    p.writer.MyColorWriteLn("c" + std::to_string(i), Font(0x10000 * i + 1), false);
  p.writer.MyColorWriteLn("w", Font(clWindowText), true);
  EXPECT_TRUE(p.streamed.empty());
  ASSERT_TRUE(p.writer.UnlockRichControlUpdates());
  ASSERT_EQ(p.streamed.size(), 1u);
  const std::string text = p.Text();
  EXPECT_EQ(text.substr(0, 6), "c1c2c3");
  EXPECT_EQ(p.ColorAt(0), 0x10001);
  const int c19 = static_cast<int>(text.find("c19"));
  const int c20 = static_cast<int>(text.find("c20"));
  EXPECT_EQ(p.ColorAt(c19), 0x10000 * 19 + 1);
  EXPECT_EQ(p.ColorAt(c20), kWindowTextRgb);
}

TEST(ResultsWriterTest, BatchTakesTheFaceOfItsLastWriteAndALockRestarts) {
  Pane p;
  (void)p.writer.LockRichControlUpdates();
  p.writer.MyColorWriteLn("dropped", Font(0), true);
  (void)p.writer.LockRichControlUpdates();
  TRichFont fixed = Font(0);
  fixed.face = "DejaVu Sans Mono";
  p.writer.MyColorWriteLn("normal", Font(0), false);
  p.writer.MyColorWriteLn("fixed", fixed, true);
  (void)p.writer.UnlockRichControlUpdates();
  EXPECT_EQ(p.Text(), "normalfixed\n");
  EXPECT_NE(p.streamed[0].find("DejaVu Sans Mono;"), std::string::npos);
  EXPECT_EQ(p.streamed[0].find("dropped"), std::string::npos);
}

}  // namespace
