// The log view: runs of a styled line, the split at a selection, words,
// hit tests, selections and their text, scrolling by keys, wheel and calls,
// and the HTML and plain exports.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <functional>

#include "testsupport/file_size_limit.h"
#include "testsupport/peers.h"
#include "vantagecontrols/QLogView.h"

namespace {

// Checks the functions that cut a line into runs, words, printed pieces and HTML with tables of
// cases, then drives a shown TLogView by its public calls and Qt events. LogFixture plays the
// owner of the lines: the view fetches text and styles through OnGetLine, so a test can edit text
// or styles_ and a later call sees the change. A line must be in text before the line count covers
// its index, as the callback fails the test for an index outside the vector. Positions count
// characters from 0, ranges exclude their end, and colours are written 0xBBGGRR, so the default
// 0x0000FF is red.
TLineStyleItem Item(int pos, COLORREF color = 0x0000FF, std::uint8_t style = 0, COLORREF bk = 0xFFFFFF) {
  return {color, bk, style, pos};
}

// A run is start, end and the index of its entry, with -1 for the text before the first entry;
// that leading run is there even when it is empty. Positions must not decrease: with 2, 6, 4, 8
// the 4 ends the list, the 8 is ignored and the run from 6 reaches the line's end. Positions past
// the end are cut to the length, so 9 on a line of 4 gives the empty run 4 to 4.
TEST(LogViewRulesTest, RunsPartitionTheLine) {
  struct Case {
    const char *name;
    int len;
    std::vector<TLineStyleItem> items;
    std::vector<TLogRun> runs;
  } cases[] = {
      {"no entries", 10, {}, {{0, 10, -1}}},
      {"head and two", 10, {Item(2), Item(6)}, {{0, 2, -1}, {2, 6, 0}, {6, 10, 1}}},
      {"from the start", 5, {Item(0)}, {{0, 0, -1}, {0, 5, 0}}},
      {"decrease stops", 10, {Item(2), Item(6), Item(4), Item(8)}, {{0, 2, -1}, {2, 6, 0}, {6, 10, 1}}},
      {"beyond the end", 4, {Item(2), Item(9)}, {{0, 2, -1}, {2, 4, 0}, {4, 4, 1}}},
  };
  for (const auto &c : cases) EXPECT_EQ(LogLineRuns(c.len, c.items), c.runs) << c.name;
}

TEST(LogViewRulesTest, SplitAtSelectionMakesSelectedTextWhite) {
  // Without entries: white from a, black again from b.
  std::vector<TLineStyleItem> items;
  // The arguments after the list are the selection's start, its end and the line's length. No
  // entry is needed for the text before 2, since text ahead of the first entry has the default
  // look.
  SplitStylesAtSelection(items, 2, 5, 10);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].Pos, 2);
  EXPECT_EQ(items[0].Color, 0xFFFFFFu);
  EXPECT_EQ(items[1].Pos, 5);
  EXPECT_EQ(items[1].Color, 0u);

  // One bold red run from 0: split at 2 and 5, only [2, 5) white, style kept.
  items = {Item(0, 0x0000FF, kLogBold)};
  SplitStylesAtSelection(items, 2, 5, 10);
  // The third entry repeats the red of the original one. Without it the white would run on from 5
  // to the end of the line, because an entry holds until the next one starts.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].Color, 0x0000FFu);
  EXPECT_EQ(items[1].Pos, 2);
  EXPECT_EQ(items[1].Color, 0xFFFFFFu);
  EXPECT_EQ(items[1].Style, kLogBold);
  EXPECT_EQ(items[2].Pos, 5);
  EXPECT_EQ(items[2].Color, 0x0000FFu);

  // A selection before the first entry gets an entry of its own in front.
  items = {Item(4)};
  SplitStylesAtSelection(items, 1, 3, 10);
  EXPECT_EQ(items.front().Pos, 1);
  EXPECT_EQ(items.front().Color, 0xFFFFFFu);
}

TEST(LogViewRulesTest, SplitOfAFullRecordNeverOverruns) {
  // Twenty entries (a full record) and a split needing three more: the
  // view's copy grows, the owner's record is never written.
  std::vector<TLineStyleItem> items;
  for (int i = 0; i < TLineStyles::kCapacity; ++i) items.push_back(Item(2 + 2 * i));
  // The entries stand at 2, 4, 6 and so on. Neither 1 nor 9 is among those positions, so both ends
  // of the selection add an entry; the entries at 2 to 8 are only recoloured.
  SplitStylesAtSelection(items, 1, 9, 60);
  EXPECT_EQ(items.size(), static_cast<size_t>(TLineStyles::kCapacity) + 2);
  // The end, 61, lies beyond the line's length of 60. What has to hold after this second split is
  // the order of the positions; equal neighbours are allowed.
  SplitStylesAtSelection(items, 0, 61, 60);
  for (size_t k = 1; k < items.size(); ++k) EXPECT_LE(items[k - 1].Pos, items[k].Pos);
}

// The position is a gap between characters, so the length itself is valid: 9 in the nine
// characters of "ab(cd).ef" finds "ef". A gap between a word and a delimiter belongs to the word
// on its left, as with 2, which lies between "b" and "(" and gives 0 to 2.
TEST(LogViewRulesTest, WordAroundAPosition) {
  struct Case {
    const char *text;
    int p;
    bool ok;
    int start, end;
  } cases[] = {
      {"ab(cd).ef", 4, true, 3, 5}, {"ab(cd).ef", 0, true, 0, 2}, {"ab(cd).ef", 9, true, 7, 9},
      {"ab(cd).ef", 2, true, 0, 2}, {"", 0, false, 0, 0},         {"abc", -1, false, 0, 0},
      {"abc", 4, false, 0, 0},      {"a b/c", 3, true, 2, 3},     {"x[y]z", 2, true, 2, 3},
  };
  for (const auto &c : cases) {
    // Starting from -1 shows that a refused position still writes 0 to both results.
    int start = -1, end = -1;
    EXPECT_EQ(LogWordAround(QString::fromUtf8(c.text), c.p, start, end), c.ok) << c.text << " " << c.p;
    EXPECT_EQ(start, c.start) << c.text << " " << c.p;
    EXPECT_EQ(end, c.end) << c.text << " " << c.p;
  }
  // Characters above 255 never delimit.
  int start = 0, end = 0;
  ASSERT_TRUE(LogWordAround(QString::fromUtf8("a\u2014b c"), 1, start, end));
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 3);
}

// Pieces are 79 characters long and the last takes the rest, so 159 gives 79, 79 and 1. An exact
// multiple leaves no empty piece behind, and an empty line gives no piece at all.
TEST(LogViewRulesTest, PlainPrintLines) {
  struct Case {
    int length;
    std::vector<int> lines;
  } cases[] = {{79, {79}}, {80, {79, 1}}, {158, {79, 79}}, {159, {79, 79, 1}}, {0, {}}};
  for (const auto &c : cases) {
    std::vector<int> lengths;
    for (const QString &line : PlainPrintLines(QString(c.length, QLatin1Char('x'))))
      lengths.push_back(line.size());
    EXPECT_EQ(lengths, c.lines) << c.length;
  }
}

// The colour's bytes are swapped for HTML, so 0x123456 becomes #563412. Text before the first
// entry gets no font tag. In the last case the second entry goes back from 1 to 0, which ends the
// list, and "bc" keeps the first entry's colour to the end.
TEST(LogViewRulesTest, LineHtmlEscapesAndColours) {
  struct Case {
    const char *text;
    std::vector<TLineStyleItem> items;
    const char *html;
  } cases[] = {
      {"a<b>", {}, "a&lt;b&gt;"},
      {"x & y", {}, "x &amp; y"},
      {"abcdef", {Item(2, 0x123456)}, "ab<font color=\"#563412\">cdef</font>"},
      {"abcdef",
       {Item(1, 0x0000FF, kLogBold | kLogUnderline), Item(3, 0x00FF00, kLogItalic)},
       "a<font color=\"#FF0000\"><b><u>bc</b></u></font><font color=\"#00FF00\"><i>def</i></font>"},
      {"abc", {Item(1), Item(0)}, "a<font color=\"#FF0000\">bc</font>"},
  };
  for (const auto &c : cases) EXPECT_EQ(LogLineHtml(QString::fromUtf8(c.text), c.items), c.html) << c.text;
}

// A view of 300 x 200 over a list of lines, styles per line.
struct LogFixture {
  explicit LogFixture(int lines = 50) {
    for (int i = 0; i < lines; ++i) text.push_back(QStringLiteral("line %1 some text").arg(i));
    // The callback keeps a pointer to the fixture, so the fixture has to stay where it was built.
    // A failed ASSERT in here leaves just the callback, not the test that caused the request.
    view.OnGetLine = [this](int index, QString &line, TLineStyles &styles) {
      // Recorded before the range checks, so that a request for a bad index shows up in the list
      // too.
      asked.push_back(index);
      ASSERT_GE(index, 0);
      ASSERT_LT(index, static_cast<int>(text.size()));
      line = text[static_cast<size_t>(index)];
      // styles_ may be shorter than text. For a line without entries the record is left exactly as
      // the view passed it, not reset; the HTML export test depends on this.
      if (static_cast<size_t>(index) < styles_.size() && !styles_[static_cast<size_t>(index)].empty()) {
        // A list in styles_ may hold at most TLineStyles::kCapacity entries, because they are
        // copied straight into the record's own storage.
        styles.Count = static_cast<std::uint8_t>(styles_[static_cast<size_t>(index)].size());
        std::copy(styles_[static_cast<size_t>(index)].begin(), styles_[static_cast<size_t>(index)].end(),
                  styles.Items.begin());
      }
    };
    view.resize(300, 200);
    view.show();
    // A constructor cannot use the ASSERT macros, which return from the function, so a window that
    // is not exposed is noted and the test goes on.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.SetLineCount(lines);
  }
  [[nodiscard]] int Page() const { return view.GetLinesPerPage(); }
  // The row counts from the top of the viewport, so it equals the line index only while the view
  // is not scrolled. The 2 pixels keep the point clear of the edge between two rows.
  [[nodiscard]] QPoint At(int row) const { return {1, row * view.LineHeight() + 2}; }
  // A double-click as the windowing system reports it: press, release,
  // double-click, release.
  void DoubleClick(QPoint at) {
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }

  std::vector<QString> text;
  std::vector<std::vector<TLineStyleItem>> styles_;
  std::vector<int> asked;
  // Declared last so that it is destroyed first: the callback reads text, styles_ and asked, which
  // must outlive the view.
  TLogView view;
};

TEST(LogViewTest, EmptyViewHasNoSelection) {
  LogFixture f(0);
  f.view.SelectAll();
  int a, b, c, d;
  EXPECT_FALSE(f.view.GetSelection(a, b, c, d));
  (void)f.view.grab();
  EXPECT_TRUE(f.asked.empty());
}

TEST(LogViewTest, HitTest) {
  LogFixture f(20);
  const int lh = f.view.LineHeight();
  struct Case {
    int x, y;
    bool ok;
    int line;
  } cases[] = {{0, 0, true, 0}, {0, lh * 3 + 1, true, 3}, {5000, 0, false, -1}, {0, 5000, false, -1}};
  for (const auto &c : cases) {
    // The 7s are values that no case expects, so a miss has to write -1 to line itself. For a miss
    // pos is not checked.
    int line = 7, pos = 7;
    EXPECT_EQ(f.view.HitTest(c.x, c.y, line, pos), c.ok) << c.y;
    EXPECT_EQ(line, c.line) << c.y;
    if (c.ok) {
      EXPECT_EQ(pos, 0);
    }
  }
  // A point inside a character yields the position before it; past the end the length.
  const QString &t = f.text[0];
  const int x3 = f.view.PositionX(t, {}, 3);
  const int x4 = f.view.PositionX(t, {}, 4);
  int line = 0, pos = 0;
  // The middle between the left edges of characters 3 and 4 lies inside character 3, whatever the
  // font.
  ASSERT_TRUE(f.view.HitTest((x3 + x4) / 2, 1, line, pos));
  EXPECT_EQ(pos, 3);
  ASSERT_TRUE(f.view.HitTest(f.view.PositionX(t, {}, t.size()) + 2, 1, line, pos));
  EXPECT_EQ(pos, t.size());
  // Below the last line of a short view: no line.
  LogFixture shortView(2);
  EXPECT_FALSE(shortView.view.HitTest(1, lh * 5, line, pos));
  EXPECT_EQ(line, -1);
}

TEST(LogViewTest, PositionXOfTheEndIsTheWidthBeyondIsZero) {
  LogFixture f(1);
  const QString t = f.text[0];
  EXPECT_GT(f.view.PositionX(t, {}, t.size()), 0);
  EXPECT_EQ(f.view.PositionX(t, {}, t.size() + 1), 0);
  EXPECT_EQ(f.view.PositionX(t, {}, -1), 0);
  // Bold runs are wider than regular ones.
  EXPECT_GT(f.view.PositionX(t, {Item(0, 0, kLogBold)}, t.size()), f.view.PositionX(t, {}, t.size()));
}

TEST(LogViewTest, SelectionTextWithLineBreaksInBothDirections) {
  LogFixture f(6);
  f.text[2] = QStringLiteral("abcdefgh");
  f.text[3] = QStringLiteral("middle");
  f.text[4] = QStringLiteral("last");
  // In a selection over several lines every line ends in CR LF, the last one too. From 2,5 to 4,0
  // that is "fgh", "middle" and an empty piece of "last", which explains the two breaks at the
  // end.
  const QString expected = QStringLiteral("fgh\r\nmiddle\r\n\r\n");
  for (bool reverse : {false, true}) {
    if (reverse)
      f.view.SetSelection(4, 0, 2, 5, false);
    else
      f.view.SetSelection(2, 5, 4, 0, false);
    int l1, p1, l2, p2;
    ASSERT_TRUE(f.view.GetSelection(l1, p1, l2, p2));
    // The ends come back in document order, whichever way round the selection was set.
    EXPECT_EQ(std::make_tuple(l1, p1, l2, p2), std::make_tuple(2, 5, 4, 0));
    QString copied;
    ASSERT_TRUE(f.view.GetSelectionStr(copied));
    EXPECT_EQ(copied, expected) << reverse;
    f.view.CopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
  }
  // An empty selection on one line is a selection with an empty text.
  f.view.SetSelection(1, 3, 1, 3, false);
  // Filled beforehand to show that the call empties the string and does not merely leave it alone.
  QString copied = QStringLiteral("x");
  EXPECT_TRUE(f.view.GetSelectionStr(copied));
  EXPECT_TRUE(copied.isEmpty());
}

TEST(LogViewTest, AddLineAndGotoLine) {
  LogFixture f(3);
  // The text goes in first: once AddLine has raised the count, the view may ask for index 3.
  f.text.push_back(QStringLiteral("new"));
  f.view.AddLine(true);
  EXPECT_EQ(f.view.LineCount(), 4);
  EXPECT_EQ(f.view.GetFirstVisibleLine(), 0);
  int line = -1, pos = -1;
  ASSERT_TRUE(f.view.GetCaretPos(line, pos));
  EXPECT_EQ(line, 3);
  EXPECT_EQ(pos, 0);

  LogFixture g(100);
  const int page = g.Page();
  ASSERT_GT(page, 2);
  struct Case {
    int index;
    bool ignoreIfVisible, result;
    int top;
  } cases[] = {
      {-1, false, false, 0}, {100, false, false, 0},         {1, true, true, 0},     {50, true, false, 50},
      {50, true, true, 50},  {99, false, false, 100 - page}, {10, false, false, 10},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(g.view.GotoLine(c.index, c.ignoreIfVisible), c.result) << c.index;
    EXPECT_EQ(g.view.GetFirstVisibleLine(), c.top) << c.index;
  }
}

TEST(LogViewTest, KeysAndWheelScroll) {
  LogFixture f(100);
  const int page = f.Page();
  const int last = 100 - page;
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int top;
  } cases[] = {
      {Qt::Key_Down, Qt::NoModifier, 1},        {Qt::Key_Up, Qt::NoModifier, 0},
      {Qt::Key_Up, Qt::NoModifier, 0},          {Qt::Key_PageDown, Qt::NoModifier, page},
      {Qt::Key_PageUp, Qt::NoModifier, 0},      {Qt::Key_End, Qt::NoModifier, 0},
      {Qt::Key_End, Qt::ControlModifier, last}, {Qt::Key_Down, Qt::NoModifier, last},
      {Qt::Key_PageDown, Qt::NoModifier, last}, {Qt::Key_Home, Qt::NoModifier, last},
      {Qt::Key_Home, Qt::ControlModifier, 0},
  };
  // Each key starts from the top line the previous one left, so the order of the table matters.
  // Home and End move between the first and last page only with Ctrl; alone they leave the top
  // line unchanged.
  for (const auto &c : cases) {
    QTest::keyClick(&f.view, c.key, c.modifiers);
    EXPECT_EQ(f.view.GetFirstVisibleLine(), c.top) << c.key;
  }
  // One notch of a wheel is 120, and a negative value scrolls down, here by three lines a notch.
  auto wheel = [&](int delta) {
    QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.view.viewport(), &event);
  };
  wheel(-120);
  EXPECT_EQ(f.view.GetFirstVisibleLine(), 3);
  wheel(120);
  // The view is already back at the top after the first notch, so this one checks that it stops at
  // 0.
  wheel(120);
  EXPECT_EQ(f.view.GetFirstVisibleLine(), 0);
  f.view.GotoLine(last, false);
  wheel(-120);
  EXPECT_EQ(f.view.GetFirstVisibleLine(), last);
  // ScrollLine: nowhere to go is false.
  EXPECT_FALSE(f.view.ScrollLine(1, true));
  EXPECT_FALSE(f.view.ScrollLine(0, true));
  EXPECT_TRUE(f.view.ScrollLine(-2, true));
  EXPECT_EQ(f.view.GetFirstVisibleLine(), last - 2);
}

TEST(LogViewTest, LeftAndRightScrollUpToTheWidestLine) {
  LogFixture f(3);
  f.text[1] = QString(300, QLatin1Char('W'));
  (void)f.view.grab();
  // Scrolling sideways needs a line wider than the viewport. The test stops here if the 300
  // letters have not reached MaxLineWidth after the grab.
  ASSERT_GT(f.view.MaxLineWidth(), f.view.viewport()->width());
  QTest::keyClick(&f.view, Qt::Key_Right);
  EXPECT_EQ(f.view.XOffset(), 8);
  QTest::keyClick(&f.view, Qt::Key_Left);
  EXPECT_EQ(f.view.XOffset(), 0);
  // At 8 pixels a press this asks for 16000 pixels, so the offset has to meet its limit. The two
  // checks give a range for it, not an exact value.
  for (int i = 0; i < 2000; ++i) QTest::keyClick(&f.view, Qt::Key_Right);
  EXPECT_LE(f.view.XOffset(), f.view.MaxLineWidth());
  EXPECT_GT(f.view.XOffset(), f.view.MaxLineWidth() - f.view.viewport()->width());
}

TEST(LogViewTest, DoubleClickSelectsTheWordOrTheLine) {
  LogFixture f(3);
  f.text[1] = QStringLiteral("ab(cd).ef");
  const int lh = f.view.LineHeight();
  // The middle of character 4, the "d", gives position 4, and the word around it runs from 3 to 5.
  const int x = (f.view.PositionX(f.text[1], {}, 4) + f.view.PositionX(f.text[1], {}, 5)) / 2;
  f.DoubleClick(QPoint(x, lh + 2));
  int l1, p1, l2, p2;
  ASSERT_TRUE(f.view.GetSelection(l1, p1, l2, p2));
  EXPECT_EQ(std::make_tuple(l1, p1, l2, p2), std::make_tuple(1, 3, 1, 5));

  f.view.SetFullLineSelection(true);
  f.DoubleClick(QPoint(x, lh + 2));
  ASSERT_TRUE(f.view.GetSelection(l1, p1, l2, p2));
  EXPECT_EQ(std::make_tuple(l1, p1, l2, p2), std::make_tuple(1, 0, 1, 9));

  // The owner may suppress the selection of a double-click.
  f.view.SetSelection(0, 0, 0, 1, false);
  f.view.OnDblClick = [&] { f.view.m_bSkipDblClickSelection = true; };
  f.DoubleClick(QPoint(x, lh + 2));
  ASSERT_TRUE(f.view.GetSelection(l1, p1, l2, p2));
  EXPECT_EQ(l1, 1);  // the press of the first click
  // The view resets the flag after the callback has set it, so an owner has to set it anew for
  // each double-click it wants to suppress.
  EXPECT_FALSE(f.view.m_bSkipDblClickSelection);
}

TEST(LogViewTest, PressBelowTheLastLineSelectsOnTheLastLine) {
  LogFixture f(2);
  QTest::mousePress(f.view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 150));
  QTest::mouseRelease(f.view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 150));
  for (int index : f.asked) EXPECT_LT(index, 2);
  int l1, p1, l2, p2;
  ASSERT_TRUE(f.view.GetSelection(l1, p1, l2, p2));
  EXPECT_EQ(l1, 1);
}

TEST(LogViewTest, DragSelects) {
  LogFixture f(10);
  QTest::mousePress(f.view.viewport(), Qt::LeftButton, Qt::NoModifier, f.At(1));
  // The event has no button of its own but reports the left one as held, which is what makes the
  // move a drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(f.At(3)) + QPointF(200, 0),
                   f.view.viewport()->mapToGlobal(QPointF(f.At(3))), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(f.view.viewport(), &move);
  QTest::mouseRelease(f.view.viewport(), Qt::LeftButton, Qt::NoModifier, f.At(3));
  int l1, p1, l2, p2;
  ASSERT_TRUE(f.view.GetSelection(l1, p1, l2, p2));
  EXPECT_EQ(l1, 1);
  EXPECT_EQ(p1, 0);
  EXPECT_EQ(l2, 3);
  // The release comes at x = 1, where the press gave position 0. A position above 0 therefore
  // shows that the move set the end and the release left it there.
  EXPECT_GT(p2, 0);
}

TEST(LogViewTest, SelectedTextIsPaintedWhiteOnHighlight) {
  LogFixture f(2);
  f.view.SetColor(0xFFFFFF);
  f.styles_ = {{Item(0, 0x0000FF)}};
  f.text[0] = QString(20, QChar(0x2588));  // full blocks: the glyph fills the cell
  f.view.SetSelection(0, 5, 0, 10, false);
  // The viewport is grabbed, not the whole view, so that the image has the same origin as the x
  // values of PositionX.
  const QImage image = f.view.viewport()->grab().toImage();
  const int y = f.view.LineHeight() / 2;
  const QColor highlight = QApplication::palette().color(QPalette::Highlight);
  // Takes the pixel in the middle of character p on the first row. With full blocks as text that
  // pixel has the colour of the glyph, not of the background.
  auto colorAt = [&](int p) {
    const int x =
        (f.view.PositionX(f.text[0], f.styles_[0], p) + f.view.PositionX(f.text[0], f.styles_[0], p + 1)) / 2;
    return image.pixelColor(x, y);
  };
  EXPECT_EQ(colorAt(2), QColor(0xFF, 0, 0));
  EXPECT_EQ(colorAt(7), QColor(Qt::white));
  EXPECT_EQ(colorAt(12), QColor(0xFF, 0, 0));
  (void)highlight;
}

TEST(LogViewTest, ExportToHtmlIsValidAndEscaped) {
  KXTEST_REQUIRE_TOOL("xmllint");
  QTemporaryDir dir;
  LogFixture f(3);
  f.text = {QStringLiteral("if a<b && c>d"), QStringLiteral("coloured"), QStringLiteral("caf\u00e9")};
  f.styles_ = {{}, {Item(2, 0x123456, kLogBold)}, {}};
  const QString file = dir.filePath(QStringLiteral("log.html"));
  ASSERT_TRUE(f.view.ExportToHTML(file, QStringLiteral("Deja\"Vu"), 3));
  QFile in(file);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(in.readAll());
  EXPECT_TRUE(html.contains(QStringLiteral("if a&lt;b &amp;&amp; c&gt;d<br>\r\n")));
  EXPECT_TRUE(html.contains(QStringLiteral("co<font color=\"#563412\"><b>loured</b></font><br>")));
  EXPECT_TRUE(html.contains(QStringLiteral("<font face=\"Deja&quot;Vu\" size=\"3\">")));
  // The record is cleared once: a line that sets no entries keeps the previous ones.
  EXPECT_TRUE(html.contains(QStringLiteral("ca<font color=\"#563412\"><b>f\u00e9</b></font><br>")));
  std::string err;
  EXPECT_EQ(kxtest::RunCommand({"xmllint", "--html", "--noout", file.toStdString()}, 20000, nullptr, &err), 0)
      << err;
  // Asked for on top of the exit code, so that a message printed without a failure counts as well.
  EXPECT_TRUE(err.empty()) << err;
  // Without a line source, or into a folder that does not exist: false.
  EXPECT_FALSE(f.view.ExportToHTML(dir.filePath(QStringLiteral("none/x.html")), QString(), 0));
  TLogView bare;
  EXPECT_FALSE(bare.ExportToHTML(dir.filePath(QStringLiteral("bare.html")), QString(), 0));
}

TEST(LogViewTest, PrintAsPlainBreaksLongLines) {
  QTemporaryDir dir;
  LogFixture f(4);
  f.text = {QString(79, QLatin1Char('a')), QString(80, QLatin1Char('b')), QString(158, QLatin1Char('c')),
            QString()};
  const QString file = dir.filePath(QStringLiteral("plain.txt"));
  ASSERT_TRUE(f.view.PrintAsPlain(QString(), file));
  QFile in(file);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  // The lines of 79, 80 and 158 characters give one, two and two pieces. The empty fourth line
  // adds nothing, not even a line break.
  const QByteArray expected = QByteArray(79, 'a') + "\r\n" + QByteArray(79, 'b') + "\r\nb\r\n" +
                              QByteArray(79, 'c') + "\r\n" + QByteArray(79, 'c') + "\r\n";
  EXPECT_EQ(in.readAll(), expected);
  EXPECT_FALSE(f.view.PrintAsPlain(QString(), dir.filePath(QStringLiteral("none/plain.txt"))));
}

// A write that fails part way (a full disk: here a file-size limit that stops
// it after 64 bytes) gives false, and the earlier file of that name stays as
// it was, with nothing left beside it.
TEST(LogViewTest, FailedWriteGivesFalseAndKeepsTheEarlierFile) {
  QTemporaryDir dir;
  LogFixture f(20);
  using Write = std::function<bool(const QString &)>;
  const std::pair<const char *, Write> writers[] = {
      {"log.html", [&](const QString &file) { return f.view.ExportToHTML(file, QString(), 0); }},
      {"plain.txt", [&](const QString &file) { return f.view.PrintAsPlain(QString(), file); }},
  };
  for (const auto &[name, write] : writers) {
    const QString file = dir.filePath(QString::fromLatin1(name));
    ASSERT_TRUE(write(file)) << name;
    QFile earlier(file);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    const QByteArray before = earlier.readAll();
    earlier.close();
    // With 64 bytes or fewer the limit would not be sure to stop the second write.
    ASSERT_GT(before.size(), 64) << name;
    // Makes the second output differ from the first, so a write that did replace the file would
    // show in the comparison.
    f.text[0] = QStringLiteral("a changed first line");
    {
      kxtest::ScopedFileSizeLimit limit(64);
      EXPECT_FALSE(write(file)) << name;
    }
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), before) << name;
    earlier.close();
    // Hidden files are counted too, so a temporary file with a leading dot would be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << name;
    // The next writer uses another name in the same folder and also expects a single file there,
    // so this one has to go. The first line is put back for the same reason: the next round starts
    // from the original text.
    ASSERT_TRUE(QFile::remove(file));
    f.text[0] = QStringLiteral("line 0 some text");
  }
}

TEST(LogViewTest, LineCountClearsTheSelectionAndSetsTheCaret) {
  LogFixture f(0);
  int line = -1, pos = -1;
  EXPECT_FALSE(f.view.GetCaretPos(line, pos));
  // All six lines are supplied before either count is set, so the later change to 6 needs no new
  // text.
  f.text.assign(6, QStringLiteral("text"));
  f.view.SetLineCount(5);
  ASSERT_TRUE(f.view.GetCaretPos(line, pos));
  EXPECT_EQ(line, 0);
  f.view.SetSelection(1, 0, 2, 0, false);
  f.view.SetLineCount(6);
  int a, b, c, d;
  EXPECT_FALSE(f.view.GetSelection(a, b, c, d));
  // With six lines the last valid index is 5.
  EXPECT_FALSE(f.view.SetCaretPos(6, 0));
  EXPECT_TRUE(f.view.SetCaretPos(5, 2));
  f.view.Clear();
  EXPECT_EQ(f.view.LineCount(), 0);
}

}  // namespace
