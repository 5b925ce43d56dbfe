// The results writer's documents: escaping, the head, line ends, batches
// with their colour table of twenty, and the pane they produce; the pieces
// a pane inserts directly, and the lines the results pane keeps, make the
// same document as the RTF does.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "kxqt/RichText.h"
#include "main/ResultsView.h"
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

// A batch's colour table starts with the window text's colour whether or
// not a write used another one; the table is the batch's alone.
TEST(ResultsWriterTest, BatchColourTableStartsWithTheWindowText) {
  const std::string head =
      "{\\rtf1\\ansi{\\fonttbl{\\f0\\fserif\\fcharset0\\fprq2{\\*\\panose 00000000000000000000}DejaVu Sans;}}";
  Pane p;
  (void)p.writer.LockRichControlUpdates();
  p.writer.MyColorWriteLn("w", Font(clWindowText), true);
  (void)p.writer.UnlockRichControlUpdates();
  (void)p.writer.LockRichControlUpdates();
  p.writer.MyColorWriteLn(std::string("r"), Font(0x0000FF), false);
  p.writer.MyColorWriteLn("w", Font(clWindowText), true);
  (void)p.writer.UnlockRichControlUpdates();
  ASSERT_EQ(p.streamed.size(), 2u);
  EXPECT_EQ(p.streamed[0], head +
                               "{\\colortbl \\red0\\green0\\blue0;;}\\plain\\f0\\fs18 "
                               "\\cf0 w\\par }");
  EXPECT_EQ(p.streamed[1], head +
                               "{\\colortbl \\red0\\green0\\blue0;\\red255\\green0\\blue0;;}\\plain\\f0\\fs18 "
                               "\\cf1 r\\cf0 w\\par }");
  EXPECT_EQ(p.Text(), "w\nrw\n");
}

// A batch's pieces take the text of a moved write as it was, the writes
// around it as theirs.
TEST(ResultsWriterTest, MovedTextGoesIntoTheBatchAsWritten) {
  std::vector<TResultsPieces> sunk;
  TResultsWriter writer{nullptr, [](TColor c) { return c == clWindowText ? kWindowTextRgb : c; }};
  writer.SetPieceSink([&sunk](const TResultsPieces &pieces) { sunk.push_back(pieces); });
  (void)writer.LockRichControlUpdates();
  std::string moved = "a text longer than the short string buffer";
  const std::string kept = "kept";
  writer.MyColorWriteLn(std::move(moved), Font(0x0000FF), false);
  writer.MyColorWriteLn(kept, Font(clWindowText), true);
  (void)writer.UnlockRichControlUpdates();
  ASSERT_EQ(sunk.size(), 1u);
  ASSERT_EQ(sunk[0].pieces.size(), 2u);
  EXPECT_EQ(sunk[0].pieces[0].text, "a text longer than the short string buffer");
  EXPECT_EQ(sunk[0].pieces[0].rgb, static_cast<TColor>(0x0000FF));
  EXPECT_EQ(sunk[0].pieces[1].text, "kept");
  EXPECT_EQ(sunk[0].pieces[1].rgb, kWindowTextRgb);
  EXPECT_EQ(sunk[0].pieces[1].lineEnds, 1);
  EXPECT_EQ(kept, "kept");
}

// A lock inside an open batch keeps what the batch holds (another window's
// answer written while this window's dump waits in a question): the lines
// come in the order written, and the first unlock shows them all, the later
// writes going straight to the pane.
TEST(ResultsWriterTest, BatchTakesTheFaceOfItsLastWriteAndALockInsideItKeepsIt) {
  Pane p;
  (void)p.writer.LockRichControlUpdates();
  p.writer.MyColorWriteLn("kept", Font(0), true);
  ASSERT_TRUE(p.writer.LockRichControlUpdates());
  TRichFont fixed = Font(0);
  fixed.face = "DejaVu Sans Mono";
  p.writer.MyColorWriteLn("normal", Font(0), false);
  p.writer.MyColorWriteLn("fixed", fixed, true);
  EXPECT_TRUE(p.writer.UnlockRichControlUpdates());
  EXPECT_EQ(p.Text(), "kept\nnormalfixed\n");
  ASSERT_EQ(p.streamed.size(), 1u);
  EXPECT_NE(p.streamed[0].find("DejaVu Sans Mono;"), std::string::npos);
  p.writer.MyColorWriteLn("after", Font(0), true);
  EXPECT_FALSE(p.writer.UnlockRichControlUpdates());
  EXPECT_EQ(p.Text(), "kept\nnormalfixed\nafter\n");
}

// One script of writes, run through a writer; the document it makes.
struct Write {
  enum Kind { kText, kLock, kUnlock } kind = kText;
  std::string text;
  TRichFont font;
  bool newLine = false;
};

// A lock or unlock step of a script.
Write Mark(Write::Kind kind) {
  Write w;
  w.kind = kind;
  return w;
}

void Play(TResultsWriter &writer, const std::vector<Write> &script) {
  for (const Write &w : script) {
    if (w.kind == Write::kLock) (void)writer.LockRichControlUpdates();
    if (w.kind == Write::kUnlock) (void)writer.UnlockRichControlUpdates();
    if (w.kind == Write::kText) writer.MyColorWriteLn(w.text, w.font, w.newLine);
  }
}

// Every character's and every line end's format, with the text.
std::string Describe(const QTextDocument &document) {
  std::string out;
  auto format = [](const QTextCharFormat &f) {
    std::string d;
    const QMap<int, QVariant> properties = f.properties();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
      d += std::to_string(it.key()) + "=" + it.value().toString().toStdString() + "|" +
           (it.value().canConvert<QColor>() ? it.value().value<QColor>().name().toStdString() : "") +
           (it.value().canConvert<QBrush>() ? it.value().value<QBrush>().color().name().toStdString() : "") +
           ";";
    return d;
  };
  for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
    out += "[block " + format(b.charFormat()) + "]";
    for (auto it = b.begin(); !it.atEnd(); ++it)
      for (QChar c : it.fragment().text())
        out += QString(c).toStdString() + "{" + format(it.fragment().charFormat()) + "}";
  }
  return out;
}

TEST(ResultsWriterTest, PiecesMakeTheDocumentTheRtfMakes) {
  TRichFont mono = Font(0x00FF00, fsItalic);
  mono.face = "DejaVu Sans Mono";
  mono.pointSize = 11;
  std::vector<Write> many = {Mark(Write::kLock)};
  for (int i = 1; i <= 22; ++i)
    many.push_back({Write::kText, "c" + std::to_string(i), Font(0x10000 * i + 1), i % 3 == 0});
  many.push_back(Mark(Write::kUnlock));
  const std::vector<std::vector<Write>> scripts = {
      // Written one by one: styles, escapes, raw breaks, NUL, control
      // characters, invalid UTF-8 around a dropped break, empty lines.
      {{Write::kText, "a\\b{c}", Font(0x0000FF, fsBold | fsUnderline), true},
       {Write::kText, "red", Font(0x0000FF), false},
       {Write::kText, "blue\r\n", Font(0xFF0000), true},
       {Write::kText, "", Font(0), true},
       {Write::kText, std::string("x\0y\x01z\tw\xC3\n\xA9 \xC3{", 13), mono, false},
       // Plain ASCII with NUL, control characters, tab and DEL; a piece of
       // line breaks only, which leaves no text and no run.
       {Write::kText, std::string("n\0u\x01l\tl\x7F\x1F", 9), Font(0x0000FF), false},
       {Write::kText, "\r\n", Font(0x00FF00), false},
       {Write::kText, " caf\xC3\xA9 \xEF\xBF\xBC", Font(clWindowText, fsItalic), true}},
      // A batch: colours shared, a face change on the last write, pieces
      // without a line end at the end.
      {Mark(Write::kLock),
       {Write::kText, "12: ", Font(0x800000), false},
       {Write::kText, "sysDescr.0", Font(0x008000, fsBold), false},
       {Write::kText, " = text", Font(clWindowText), true},
       {Write::kText, "13: ", Font(0x800000), false},
       {Write::kText, "tail", mono, false},
       Mark(Write::kUnlock),
       {Write::kText, "after", Font(0x0000FF), true}},
      // Twenty-two colours in one batch: the last two show in window text.
      many,
      // A lock inside a batch keeps it; an empty batch writes nothing.
      {Mark(Write::kLock),
       {Write::kText, "kept", Font(0), true},
       Mark(Write::kLock),
       Mark(Write::kUnlock),
       Mark(Write::kLock),
       {Write::kText, "", Font(0x0000FF), false},
       Mark(Write::kUnlock)},
  };
  for (bool twoMarks : {false, true})
    for (size_t i = 0; i < scripts.size(); ++i) {
      Pane rtf;
      rtf.writer.bDoubleRichParagraph = twoMarks;
      Play(rtf.writer, scripts[i]);
      QTextDocument document;
      TResultsFormats formats;
      TResultsWriter writer(nullptr, [](TColor c) { return c == clWindowText ? kWindowTextRgb : c; });
      writer.bDoubleRichParagraph = twoMarks;
      writer.SetPieceSink([&](const TResultsPieces &pieces) {
        QTextCursor c(&document);
        c.movePosition(QTextCursor::End);
        InsertResultsPieces(c, pieces, formats);
      });
      // The results pane keeps the pieces as lines; its document of them.
      TResultsView pane;
      TResultsWriter paneWriter(nullptr, [](TColor c) { return c == clWindowText ? kWindowTextRgb : c; });
      paneWriter.bDoubleRichParagraph = twoMarks;
      paneWriter.SetPieceSink([&](const TResultsPieces &pieces) { pane.AppendPieces(pieces); });
      Play(writer, scripts[i]);
      Play(paneWriter, scripts[i]);
      EXPECT_EQ(Describe(document), Describe(rtf.document))
          << "script " << i << (twoMarks ? ", two marks" : "");
      EXPECT_EQ(Describe(*pane.document()), Describe(rtf.document))
          << "pane, script " << i << (twoMarks ? ", two marks" : "");
      EXPECT_EQ(pane.toPlainText(), rtf.document.toPlainText());
      EXPECT_EQ(document.toPlainText(), rtf.document.toPlainText());
      EXPECT_EQ(writer.LinesWritten(), rtf.writer.LinesWritten());
    }
}

}  // namespace
