// The view core on its window: virtual space, tabs, scrolling to the caret,
// the margin, other views' positions and focus after the document shrank.
#include <QKeyEvent>

#include "editor/SourceOps.h"
#include "view_fixture.h"

using namespace kx::editor;

using editortest::TestSourceView;

namespace {

class SourceView : public editortest::ViewFixture {};

// The right arrow moves into virtual space; up and down keep the display
// column across tabs; typing there fills the gap with blanks.
TEST_F(SourceView, VirtualSpace) {
  SetText("abc\n\tx\nlonger line");
  Key(Qt::Key_End);
  EXPECT_EQ(view_.Caret(), SourcePos(3, 0));
  Key(Qt::Key_Right, Qt::NoModifier, 2);
  EXPECT_EQ(view_.Caret(), SourcePos(5, 0));
  struct Step {
    Qt::Key key;
    SourcePos caret;
  };
  const Step steps[] = {
      {Qt::Key_Down, {2, 1}},  // display column 5 lies behind "\tx"
      {Qt::Key_Down, {5, 2}}, {Qt::Key_Up, {2, 1}}, {Qt::Key_Up, {5, 0}}, {Qt::Key_Left, {4, 0}},
  };
  for (const Step &s : steps) {
    Key(s.key);
    EXPECT_EQ(view_.Caret(), s.caret);
  }
  Type("Z");
  EXPECT_EQ(doc_.Text(), "abc Z\n\tx\nlonger line");
  EXPECT_EQ(view_.Caret(), SourcePos(5, 0));
}

// A tab in column 1 with tab size 4 takes display columns 1 to 3: a click
// on column 2 lands on the tab, one on column 4 behind it.
TEST_F(SourceView, TabInColumnOne) {
  SetText("a\tb");
  const int columns[][2] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 3}, {7, 5}};
  for (const auto &c : columns) {
    EXPECT_EQ(view_.DisplayToCharPos(SourcePos(c[0], 0)).col, c[1]) << c[0];
    QPoint point = Edge(c[0], 0);
    Press(point);
    Release(point);
    EXPECT_EQ(view_.Caret().col, c[1]) << "click on display column " << c[0];
  }
  EXPECT_EQ(view_.CharToDisplayPos(SourcePos(2, 0)), SourcePos(4, 0));
}

// Moving right past the edge leaves the caret five columns inside it; moving
// down past the bottom leaves one spare row below it.
TEST_F(SourceView, ScrollSlack) {
  SetText(std::string(200, 'x') + std::string(40, '\n'));
  FitClient(40, 10);
  const int cw = view_.CharWidth();
  const int lh = view_.LineHeight();
  Key(Qt::Key_Right, Qt::NoModifier, 39);
  EXPECT_EQ(Scroll().col, 0);
  Key(Qt::Key_Right);
  EXPECT_EQ(Scroll().col, 5);
  EXPECT_EQ(view_.CaretPixel().x(), 35 * cw);
  Key(Qt::Key_Down, Qt::NoModifier, 9);
  EXPECT_EQ(Scroll().line, 0);
  Key(Qt::Key_Down);
  EXPECT_EQ(Scroll().line, 2);
  EXPECT_EQ(view_.CaretPixel().y(), 8 * lh);
  // Reaching column 0 while scrolled sideways scrolls fully left.
  Key(Qt::Key_Home);
  EXPECT_EQ(Scroll().col, 0);
}

// With a margin of 4 characters the first visible column is never 1, 2 or 3.
TEST_F(SourceView, MarginKeepsTheFirstColumnClearOfOneToThree) {
  for (uint32_t fixed : {0u, FixedMargin}) {
    CSourceEditorState::Current().SetOption(MarginShown | FixedMargin, false);
    CSourceEditorState::Current().SetOption(MarginShown | fixed, true);
    SetText(std::string(18, 'x'));
    FitClient(20, 5);
    Key(Qt::Key_End);
    ASSERT_EQ(Scroll().col, 7);
    for (int i = 0; i < 17 && Scroll().col != 0; ++i) {
      Key(Qt::Key_Left);
      EXPECT_TRUE(Scroll().col == 0 || Scroll().col > 3) << Scroll().col;
    }
    EXPECT_EQ(Scroll().col, 0);
    EXPECT_GT(view_.Caret().col, 0);
  }
}

// Lines inserted or removed move the margin's marks (bookmarks) below them:
// the repaint takes in the fixed margin; a change within a line leaves it.
TEST_F(SourceView, LinesComingOrGoingRepaintTheMarginBelow) {
  CSourceEditorState::Current().SetOption(MarginShown | FixedMargin, true);
  SetText("one\ntwo\nthree\nfour\nfive");
  FitClient(20, 10);
  const int lh = view_.LineHeight();
  auto marginRepainted = [&] {
    for (const QRect &r : view_.invalidated)
      if (r.left() == 0 && r.bottom() >= 3 * lh) return true;
    return false;
  };
  view_.invalidated.clear();
  ASSERT_TRUE(doc_.Execute(std::make_unique<CInsertOp>(SourcePos(0, 1), "new\r\n")));
  EXPECT_TRUE(marginRepainted());
  view_.invalidated.clear();
  ASSERT_TRUE(doc_.Execute(std::make_unique<CInsertOp>(SourcePos(1, 3), "x")));
  EXPECT_FALSE(view_.invalidated.empty());
  EXPECT_FALSE(marginRepainted());
  CSourceEditorState::Current().SetOption(MarginShown | FixedMargin, false);
}

// Another view's change moves the positions of views without focus; the
// focused view places its own caret.
TEST_F(SourceView, ShiftPositionsOnlyInViewsWithoutFocus) {
  SetText("one\ntwo\nthree");
  TestSourceView other;
  other.SetDocument(&doc_);
  other.SetCaretPosition(SourcePos(2, 2));
  other.SetAnchor(1, 1);
  other.ExtendSelection(3, 2);
  view_.SetCaretPosition(SourcePos(2, 1));
  ASSERT_TRUE(doc_.Execute(std::make_unique<CInsertOp>(SourcePos(0, 0), "X\r\nY")));
  EXPECT_EQ(other.Caret(), SourcePos(2, 3));
  EXPECT_EQ(other.SelectionStart(), SourcePos(1, 2));
  EXPECT_EQ(other.SelectionEnd(), SourcePos(3, 3));
  EXPECT_EQ(view_.Caret(), SourcePos(1, 1));  // its own caret: behind the insertion
  SourcePos before = view_.Caret();
  view_.ShiftPositions(true, SourcePos(0, 0), SourcePos(0, 5));
  EXPECT_EQ(view_.Caret(), before);
  // A deletion that swallows the other view's selection clears it.
  ASSERT_TRUE(doc_.Execute(std::make_unique<CDeleteOp>(SourcePos(0, 1), SourcePos(5, 3))));
  EXPECT_FALSE(other.HasSelection());
  EXPECT_EQ(other.Caret(), SourcePos(0, 1));
}

// A document that shrank under a view fits that view's caret and selection
// when it regains the focus.
TEST_F(SourceView, FocusFitsCaretAndSelectionToAShrunkDocument) {
  struct Case {
    SourcePos anchor, end;
    bool kept;
    SourcePos start, fitted;
  };
  const Case cases[] = {
      {{2, 7}, {4, 9}, false, {}, {}},
      {{1, 0}, {4, 9}, true, {1, 0}, {5, 0}},
      {{1, 0}, {3, 0}, true, {1, 0}, {3, 0}},
  };
  for (const Case &c : cases) {
    SetText("0\n1\n2\n3\n4\n5\n6\n7\n8\n9 and more");
    TestSourceView other;
    other.SetDocument(&doc_);
    other.SetCaretPosition(SourcePos(4, 9));
    other.SetAnchor(c.anchor.col, c.anchor.line);
    other.ExtendSelection(c.end.col, c.end.line);
    doc_.SetText("short");
    other.show();
    QApplication::setActiveWindow(&other);
    other.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(other.Caret().line, 0);
    EXPECT_EQ(other.HasSelection(), c.kept);
    if (c.kept) {
      EXPECT_EQ(other.SelectionStart(), c.start);
      EXPECT_EQ(other.SelectionEnd(), c.fitted);
    }
    other.hide();
    QApplication::setActiveWindow(&view_);
    view_.setFocus();
  }
}

TEST_F(SourceView, ScrollLimitsAndHintsFromTheDocument) {
  SetText(std::string(30, '\n'));
  FitClient(30, 10);
  EXPECT_EQ(view_.VerticalLimit(), 30);  // the last line can be the top line
  view_.ScrollTo(SourcePos(-4, 500));
  EXPECT_EQ(Scroll(), SourcePos(0, 30));
  EXPECT_EQ(view_.VisibleLines(), 9);
  EXPECT_EQ(view_.VisibleColumns(), 29);
  // Typing Enter on the last line grows the range.
  Key(Qt::Key_End, Qt::ControlModifier);
  Key(Qt::Key_Return);
  EXPECT_EQ(view_.VerticalLimit(), 31);
  EXPECT_EQ(view_.Caret(), SourcePos(0, 31));
  // Page Up scrolls and moves by the visible lines.
  view_.ScrollTo(SourcePos(0, 25));
  Key(Qt::Key_PageUp);
  EXPECT_EQ(Scroll().line, 16);
  EXPECT_EQ(view_.Caret().line, 22);
}

TEST_F(SourceView, WordMovesAndSelections) {
  SetText("alpha  beta_2 (gamma)\n\n  delta");
  struct Step {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    SourcePos caret;
  };
  const Step steps[] = {
      {Qt::Key_Right, Qt::ControlModifier, {7, 0}},  {Qt::Key_Right, Qt::ControlModifier, {14, 0}},
      {Qt::Key_Right, Qt::ControlModifier, {15, 0}}, {Qt::Key_Right, Qt::ControlModifier, {20, 0}},
      {Qt::Key_Right, Qt::ControlModifier, {21, 0}}, {Qt::Key_Right, Qt::ControlModifier, {0, 1}},
      {Qt::Key_Right, Qt::ControlModifier, {2, 2}},  {Qt::Key_Left, Qt::ControlModifier, {0, 2}},
      {Qt::Key_Left, Qt::ControlModifier, {0, 1}},   {Qt::Key_Left, Qt::ControlModifier, {20, 0}},
      {Qt::Key_Left, Qt::ControlModifier, {15, 0}},
  };
  for (const Step &s : steps) {
    Key(s.key, s.modifiers);
    EXPECT_EQ(view_.Caret(), s.caret);
  }
  // Shift extends from the anchor.
  Key(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(view_.SelectionStart(), SourcePos(14, 0));
  EXPECT_EQ(view_.SelectionEnd(), SourcePos(15, 0));
  // A double click (the first click placed the caret) selects the word there.
  Press(Cell(9, 0));
  Release(Cell(9, 0));
  QTest::mouseDClick(view_.viewport(), Qt::LeftButton, Qt::NoModifier, Cell(9, 0));
  EXPECT_EQ(view_.SelectionStart(), SourcePos(7, 0));
  EXPECT_EQ(view_.SelectionEnd(), SourcePos(13, 0));
  view_.OnEditSelectAll();
  EXPECT_EQ(view_.SelectionStart(), SourcePos(0, 0));
  EXPECT_EQ(view_.SelectionEnd(), SourcePos(7, 2));
  Key(Qt::Key_Escape);
  EXPECT_FALSE(view_.HasSelection());
}

// A multi-byte character takes one cell and the caret never stops inside it.
TEST_F(SourceView, MultiByteCharacters) {
  SetText("a\xC3\xA9z\xE2\x82\xAC");
  const int caret[] = {1, 3, 4, 7};
  for (int expected : caret) {
    Key(Qt::Key_Right);
    EXPECT_EQ(view_.Caret().col, expected);
  }
  EXPECT_EQ(view_.CharToDisplayPos(view_.Caret()).col, 4);
  Key(Qt::Key_Backspace);
  EXPECT_EQ(doc_.Text(), "a\xC3\xA9z");
  Key(Qt::Key_Left, Qt::NoModifier, 2);
  EXPECT_EQ(view_.Caret().col, 1);
  Key(Qt::Key_Delete);
  EXPECT_EQ(doc_.Text(), "az");
  QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("\xC3\xBC"));
  QApplication::sendEvent(&view_, &typed);
  EXPECT_EQ(doc_.Text(), "a\xC3\xBCz");
  EXPECT_EQ(view_.Caret().col, 3);
}

// One key event can carry several characters (a compose sequence, an
// on-screen keyboard): each goes in as it is, also two different characters
// beyond the basic plane whose first halves are the same.
TEST_F(SourceView, AKeyEventOfSeveralCharactersTypesEachOne) {
  SetText("");
  const char *text = "\xF0\x9F\x98\x80\xF0\x9F\x98\x81x\xC3\xA9\xF0\x9F\x98\x82";
  QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8(text));
  QApplication::sendEvent(&view_, &typed);
  EXPECT_EQ(doc_.Text(), text);
  EXPECT_EQ(view_.Caret().col, 15);
}

}  // namespace
