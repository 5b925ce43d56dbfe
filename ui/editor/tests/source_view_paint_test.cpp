// Offscreen paints of a source view: the selection cells, tabs, column
// blocks, flagged lines, the fixed margin, the token colours, and the picture.
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "editor/MibLex.h"
#include "editortest/SourceEditorScreen.h"
#include "view_fixture.h"

using namespace kx::editor;

namespace {

class SourceViewPaint : public editortest::ViewFixture {
 protected:
  QImage Paint() {
    QImage image(view_.viewport()->size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    view_.Draw(painter, image.rect());
    return image;
  }
  // The colour most pixels of a display cell have.
  QRgb CellColour(const QImage &image, int column, int line) {
    QPoint origin = view_.DisplayPosToPixel(SourcePos(column, line));
    std::map<QRgb, int> counts;
    for (int y = origin.y(); y < origin.y() + view_.LineHeight(); ++y)
      for (int x = origin.x(); x < origin.x() + view_.CharWidth(); ++x)
        if (image.rect().contains(x, y)) ++counts[image.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    for (auto [colour, n] : counts)
      if (n > most) {
        best = colour;
        most = n;
      }
    return best;
  }
  // Whether any pixel of the rectangle has the colour (each channel within
  // the tolerance, for the smoothed edges of glyphs).
  static bool Holds(const QImage &image, const QRect &rect, QRgb colour, int tolerance = 0) {
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      for (int x = rect.left(); x <= rect.right(); ++x)
        if (image.rect().contains(x, y) && Near(image.pixel(x, y), colour, tolerance)) return true;
    return false;
  }
  static bool Near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
  }
  static constexpr int kGlyph = 40;
  // Text in the window-text colour (black): smoothed thin strokes reach dark grey.
  static constexpr int kDarkGlyph = 110;
  QRgb Base() const { return QApplication::palette().color(QPalette::Base).rgb(); }
  QRgb Highlight() const { return QApplication::palette().color(QPalette::Highlight).rgb(); }
  QRgb Marker() const { return kx::qt::ColorFromRef(CSourceEditorState::Current().MarkerColour()).rgb(); }
  // Cell colours of display columns 0.. of a line, 'S' selected, '.' background, '?' other.
  std::string Row(const QImage &image, int line, int columns) {
    std::string row;
    for (int c = 0; c < columns; ++c) {
      QRgb colour = CellColour(image, c, line);
      row += colour == Highlight() ? 'S' : colour == Base() ? '.' : colour == Marker() ? 'M' : '?';
    }
    return row;
  }
  void AltDrag(SourcePos from, SourcePos to) {
    Press(Edge(from.col, from.line), Qt::AltModifier);
    MoveTo(Edge(to.col, to.line));
    Release(Edge(to.col, to.line));
    ASSERT_TRUE(view_.ColumnMode());
  }
};

// A line whose line break is selected shows one selected cell behind its
// text; the last line never shows one.
TEST_F(SourceViewPaint, LineBreakCell) {
  SetText("abc\ndef\nxyz");
  view_.SetAnchor(1, 0);
  view_.ExtendSelection(1, 1);
  QImage image = Paint();
  EXPECT_EQ(Row(image, 0, 6), ".SSS..");
  EXPECT_EQ(Row(image, 1, 6), "S.....");
  view_.SetAnchor(0, 2);
  view_.ExtendSelection(3, 2);
  EXPECT_EQ(Row(Paint(), 2, 6), "SSS...");
}

// A stream selection that ends in virtual space highlights the cells up to its end column.
TEST_F(SourceViewPaint, StreamSelectionEndingInVirtualSpace) {
  SetText("abc\nxy\nlast");
  view_.SetAnchor(1, 0);
  view_.ExtendSelection(6, 1);
  QImage image = Paint();
  EXPECT_EQ(Row(image, 0, 8), ".SSS....");  // the rest of a fully selected line shows only its break cell
  EXPECT_EQ(Row(image, 1, 8), "SSSSSS..");
}

// A selection edge in the middle of a tab's blanks switches colour at that column.
TEST_F(SourceViewPaint, SelectionEdgeInsideATab) {
  SetText("xxxxxxxx\na\tb\nz");
  AltDrag(SourcePos(2, 0), SourcePos(6, 1));
  QImage image = Paint();
  EXPECT_EQ(Row(image, 0, 8), "..SSSS..");
  EXPECT_EQ(Row(image, 1, 8), "..SSSS..");
}

// A column block highlights its full rectangle, also on short lines.
TEST_F(SourceViewPaint, ColumnBlockOverShortLines) {
  SetText("abcdef\nab\n\nabcdef");
  AltDrag(SourcePos(1, 0), SourcePos(4, 3));
  QImage image = Paint();
  for (int line = 0; line < 4; ++line) EXPECT_EQ(Row(image, line, 6), ".SSS..") << line;
}

// A flagged line shows a marker inset in the margin; without the margin the
// whole line is white on the marker colour, the selection colours winning.
TEST_F(SourceViewPaint, FlaggedLines) {
  SetText("one\ntwo\nthree");
  doc_.ToggleBookmark(1);
  CSourceEditorState::Current().SetOption(MarginShown, true);
  view_.ApplyHint(nullptr);
  QImage image = Paint();
  const int cw = view_.CharWidth();
  const int lh = view_.LineHeight();
  QPoint middle(2 * cw, lh + lh / 2);
  EXPECT_EQ(image.pixel(middle), Marker());
  EXPECT_EQ(image.pixel(0, lh + lh / 2), Base());  // inset from the margin's edge
  EXPECT_EQ(image.pixel(middle.x(), lh + 1), Base());
  EXPECT_EQ(image.pixel(middle.x(), lh / 2), Base());  // an unflagged line
  EXPECT_EQ(Row(image, 1, 6), "......");               // the text itself is not marked
  CSourceEditorState::Current().SetOption(MarginShown, false);
  view_.ApplyHint(nullptr);
  view_.SetAnchor(1, 1);
  view_.ExtendSelection(2, 1);
  image = Paint();
  EXPECT_EQ(Row(image, 1, 8), "MSMMMMMM");
  EXPECT_EQ(Row(image, 0, 4), "....");
  QRect text(0, lh, 3 * cw, lh);
  EXPECT_TRUE(Holds(image, text, qRgb(255, 255, 255), kGlyph));
}

// With a fixed margin and the view scrolled sideways, characters scrolled
// under the margin are not drawn over it; a paint inside the margin draws no text.
TEST_F(SourceViewPaint, FixedMarginIsNotOverdrawn) {
  SetText(std::string(120, 'W') + "\n" + std::string(120, 'W'));
  CSourceEditorState::Current().SetOption(MarginShown | FixedMargin, true);
  view_.ApplyHint(nullptr);
  view_.ScrollTo(SourcePos(10, 0));
  QImage image = Paint();
  const int margin = view_.MarginWidth() * view_.CharWidth();
  QRect marginArea(0, 0, margin, 2 * view_.LineHeight());
  for (int y = marginArea.top(); y <= marginArea.bottom(); ++y)
    for (int x = marginArea.left(); x <= marginArea.right(); ++x)
      ASSERT_EQ(image.pixel(x, y), Base()) << x << "," << y;
  const QRgb ink = kx::qt::ColorFromRef(0xB40000).rgb();  // identifiers in the base table
  EXPECT_TRUE(Holds(image, QRect(margin, 0, view_.CharWidth() * 20, view_.LineHeight()), ink, kGlyph));
  // A paint whose clip lies inside the margin draws no text.
  QImage clipped(view_.viewport()->size(), QImage::Format_RGB32);
  clipped.fill(Qt::magenta);
  {
    QPainter painter(&clipped);
    view_.Draw(painter, QRect(0, 0, margin - 2, view_.LineHeight()));
  }
  EXPECT_EQ(clipped.pixel(margin / 2, view_.LineHeight() / 2), Base());
  // Without the fixed margin the margin scrolls away and text starts at the left edge.
  CSourceEditorState::Current().SetOption(FixedMargin, false);
  image = Paint();
  EXPECT_TRUE(Holds(image, QRect(0, 0, margin, view_.LineHeight()), ink, kGlyph));
}

// Token kinds take their table's colours; a kind beyond the table (the MIB
// lexer's 32 and 33 on an 11-entry table) draws with the default record.
TEST_F(SourceViewPaint, TokenColoursAndKindsBeyondTheTable) {
  ASSERT_TRUE(CreateEditorFonts(10, 96));
  SetText("OBJECT-TYPE -- note\n\"text\" 42");
  const QRgb blue = qRgb(0, 0, 255);
  const QRgb green = qRgb(0, 128, 0);
  const QRgb maroon = qRgb(128, 0, 0);
  const QRgb teal = qRgb(0, 128, 128);
  const QRgb text = QApplication::palette().color(QPalette::Text).rgb();
  CSourceTokenInfoTableMfc table;  // 11 entries
  view_.table = &table;
  view_.ApplyHint(nullptr);
  const int cw = view_.CharWidth();
  const int lh = view_.LineHeight();
  QImage image = Paint();
  QRect word(0, 0, 11 * cw, lh);
  EXPECT_FALSE(Holds(image, word, blue, kGlyph));
  EXPECT_TRUE(Holds(image, word, text, kDarkGlyph));
  EXPECT_TRUE(Holds(image, QRect(12 * cw, 0, 7 * cw, lh), green, kGlyph));
  EXPECT_TRUE(Holds(image, QRect(0, lh, 6 * cw, lh), maroon, kGlyph));
  EXPECT_TRUE(Holds(image, QRect(7 * cw, lh, 2 * cw, lh), teal, kGlyph));
  table.SetSize(34);
  table.entries[TOKEN_MIB_RESERVED].SetForeground(0xFF0000, false, true);
  table.entries[TOKEN_MIB_RESERVED].SetStyle(STYLE_BOLD, false, true);
  view_.ApplyHint(nullptr);
  image = Paint();
  EXPECT_TRUE(Holds(image, word, blue, kGlyph));
  EXPECT_FALSE(Holds(image, word, text, kDarkGlyph));
  view_.table = nullptr;
  DeleteEditorFonts();
}

// The picture of the editor for `make screens`: SNMPv2-MIB.mib coloured,
// with bookmarks, a selection and a column block.
TEST(SourceEditorScreen, ShowsColoursBookmarksSelectionAndBlock) {
  std::string reason;
  std::unique_ptr<QWidget> window = editortest::MakeSourceEditorScreen(&reason);
  ASSERT_TRUE(window) << reason;
  window->resize(760, 620);
  window->show();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  QImage picture = window->grab().toImage();
  if (const char *folder = getenv("KX_SCREENS_DIR"))
    picture.save(QString::fromLocal8Bit(folder) + "/CSourceViewWidget.png", "PNG");
  EXPECT_EQ(picture.size(), QSize(760, 620));
  const QRgb highlight = QApplication::palette().color(QPalette::Highlight).rgb();
  const QRgb marker = kx::qt::ColorFromRef(CSourceEditorState::Current().MarkerColour()).rgb();
  int found[3] = {};
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      QRgb p = picture.pixel(x, y);
      found[0] += p == highlight;
      found[1] += p == marker;
      found[2] += qRed(p) < 40 && qGreen(p) < 40 && qBlue(p) > 215;
    }
  EXPECT_GT(found[0], 500);  // the selection and the block
  EXPECT_GT(found[1], 20);   // the bookmarks
  EXPECT_GT(found[2], 100);  // reserved words
  window.reset();
  CSourceEditorState::Current().SetOption(0xFFFFFFFF, false);
  DeleteEditorFonts();
}

}  // namespace
