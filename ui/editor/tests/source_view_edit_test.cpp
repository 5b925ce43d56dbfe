// Editing through the window with QTest keys and mouse: line joins,
// indentation, overwrite mode, automatic indentation, line and column
// selections with the mouse, auto-scroll, the clipboard and error messages.
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QVBoxLayout>

#include "view_fixture.h"

using namespace kx::editor;

using editortest::MibTestDoc;
using editortest::TestSourceView;

namespace {

class SourceViewEdit : public editortest::ViewFixture {
 protected:
  void Select(SourcePos from, SourcePos to) {
    view_.ClearSelection();
    view_.SetAnchor(from.col, from.line);
    view_.ExtendSelection(to.col, to.line);
    view_.SetCaretPosition(to);
  }
  void AltDrag(SourcePos from, SourcePos to) {
    Press(Edge(from.col, from.line), Qt::AltModifier);
    MoveTo(Edge(to.col, to.line));
    Release(Edge(to.col, to.line));
  }
};

// A selection given up without moving the caret (Escape, a delete the
// read-only document refused) leaves the anchor at the caret: the next
// Shift+Right selects one character from there, not from the old anchor.
TEST_F(SourceViewEdit, ShiftMoveAfterAGivenUpSelectionStartsAtTheCaret) {
  for (bool readOnly : {false, true}) {
    SetText("abcdef\nghi");
    doc_.readOnly = readOnly ? 1 : 0;
    view_.MoveCaretTo(SourcePos(1, 0), 0);
    Key(Qt::Key_Right, Qt::ShiftModifier, 3);
    ASSERT_EQ(view_.SelectionStart(), SourcePos(1, 0));
    ASSERT_EQ(view_.SelectionEnd(), SourcePos(4, 0));
    Key(readOnly ? Qt::Key_Delete : Qt::Key_Escape);
    EXPECT_FALSE(view_.HasSelection());
    EXPECT_EQ(doc_.Text(), "abcdef\nghi");
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(view_.SelectionStart(), SourcePos(4, 0)) << readOnly;
    EXPECT_EQ(view_.SelectionEnd(), SourcePos(5, 0)) << readOnly;
  }
  doc_.readOnly = 0;
}

// Delete at the end of a line joins the next one; a second view of the
// document keeps its caret and selection on the text they were on, now part
// of the joined line, and so does undo put them back.
TEST_F(SourceViewEdit, AJoinMovesTheOtherViewsPositionsWithTheText) {
  TestSourceView other;
  other.SetDocument(&doc_);
  SetText("abc\ndef\nghi");
  other.ApplyHint(nullptr);
  other.SetAnchor(1, 1);
  other.ExtendSelection(3, 1);
  other.SetCaretPosition(SourcePos(3, 1));
  struct Case {
    const char *what;
    SourcePos caret;
    bool selectToVirtualSpace;
  };
  for (const Case &c : {Case{"Delete at the line's end", {3, 0}, false},
                        Case{"Delete over a selection past the line's end", {1, 0}, true}}) {
    view_.MoveCaretTo(c.caret, 0);
    if (c.selectToVirtualSpace) {
      view_.SetAnchor(1, 0);
      view_.ExtendSelection(6, 0);
    }
    Key(Qt::Key_Delete);
    ASSERT_EQ(doc_.GetLineCount(), 2) << c.what;
    const int joined = c.selectToVirtualSpace ? 1 : 3;
    EXPECT_EQ(other.SelectionStart(), SourcePos(joined + 1, 0)) << c.what;
    EXPECT_EQ(other.SelectionEnd(), SourcePos(joined + 3, 0)) << c.what;
    EXPECT_EQ(other.Caret(), SourcePos(joined + 3, 0)) << c.what;
    doc_.Undo();
    EXPECT_EQ(doc_.Text(), "abc\ndef\nghi");
    EXPECT_EQ(other.SelectionStart(), SourcePos(1, 1)) << c.what;
    EXPECT_EQ(other.SelectionEnd(), SourcePos(3, 1)) << c.what;
  }
}

TEST_F(SourceViewEdit, BackspaceTable) {
  struct Case {
    SourcePos caret;
    const char *text;
    SourcePos after;
  };
  const Case cases[] = {
      {{0, 1}, "abcdef\nxy", {3, 0}},  // column 0 joins the line with the one before
      {{2, 1}, "abc\ndf\nxy", {1, 1}},
      {{0, 0}, "abc\ndef\nxy", {0, 0}},  // column 0 of line 0: nothing
      {{6, 1}, "abc\ndef\nxy", {5, 1}},  // virtual space: one column left, nothing deleted
  };
  for (const Case &c : cases) {
    SetText("abc\ndef\nxy");
    view_.MoveCaretTo(c.caret, 0);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(doc_.Text(), c.text);
    EXPECT_EQ(view_.Caret(), c.after);
  }
  // With a selection Backspace deletes it.
  SetText("abc\ndef\nxy");
  Select({1, 0}, {2, 1});
  Key(Qt::Key_Backspace);
  EXPECT_EQ(doc_.Text(), "af\nxy");
  EXPECT_FALSE(view_.HasSelection());
  doc_.Undo();
  EXPECT_EQ(doc_.Text(), "abc\ndef\nxy");
}

// Tab with a selection over two lines indents both (or only the first when it
// ends in column 0 of the second); Shift+Tab removes one blank or tab per line.
TEST_F(SourceViewEdit, IndentAndUnindentLines) {
  struct Case {
    uint32_t options;
    SourcePos end;
    Qt::KeyboardModifiers modifiers;
    const char *text;
    SourcePos selEnd;
  };
  const Case cases[] = {
      {0, {2, 1}, Qt::NoModifier, "\t  one\n\t\ttwo\nthree", {0, 2}},
      {0, {0, 1}, Qt::NoModifier, "\t  one\n\ttwo\nthree", {0, 1}},
      {TabsAsSpaces, {2, 1}, Qt::NoModifier, "      one\n    \ttwo\nthree", {0, 2}},
      {0, {2, 1}, Qt::ShiftModifier, " one\ntwo\nthree", {3, 1}},
      {0, {0, 2}, Qt::ShiftModifier, " one\ntwo\nthree", {0, 2}},
  };
  for (const Case &c : cases) {
    CSourceEditorState::Current().SetOption(TabsAsSpaces, c.options & TabsAsSpaces);
    SetText("  one\n\ttwo\nthree");
    Select({1, 0}, c.end);
    Key(c.modifiers ? Qt::Key_Backtab : Qt::Key_Tab, c.modifiers);
    EXPECT_EQ(doc_.Text(), c.text);
    EXPECT_EQ(view_.SelectionStart(), SourcePos(0, 0));
    EXPECT_EQ(view_.SelectionEnd(), c.selEnd);
    EXPECT_EQ(view_.Caret(), c.selEnd);
    doc_.Undo();  // one step for all lines
    EXPECT_EQ(doc_.Text(), "  one\n\ttwo\nthree");
  }
  // One Shift+Tab removes one blank even where Tab inserted four.
  CSourceEditorState::Current().SetOption(TabsAsSpaces, true);
  SetText("a\nb");
  Select({0, 0}, {1, 1});
  Key(Qt::Key_Tab);
  EXPECT_EQ(doc_.Text(), "    a\n    b");
  Select({0, 0}, {5, 1});
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(doc_.Text(), "   a\n   b");
}

// Block indentation moves a column block; block unindent refuses when the
// characters left of the block differ or a line is too short.
TEST_F(SourceViewEdit, BlockIndentAndRefusals) {
  struct Case {
    const char *text;
    int left;
    const char *unindented;
  };
  const Case cases[] = {
      {"  ab\n  cd\n  ef", 2, " ab\n cd\n ef"},
      {"    ab\n    cd\n    ef", 4, "   ab\n   cd\n   ef"},
      {"    ab\n   \tcd\n    ef", 4, "    ab\n   \tcd\n    ef"},  // a tab where the others have a blank
      {"  ab\n \n  ef", 2, "  ab\n \n  ef"},                      // a line too short
      {"  ab\nxxcd\n  ef", 2, "  ab\nxxcd\n  ef"},                // not a blank
      {"ab\ncd", 0, "ab\ncd"},                                    // the block starts in column 0
  };
  for (const Case &c : cases) {
    SetText(c.text);
    AltDrag({c.left, 0}, {c.left + 1, 2});
    ASSERT_TRUE(view_.ColumnMode()) << c.text;
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(doc_.Text(), c.unindented);
    EXPECT_TRUE(view_.ColumnMode());
  }
  SetText("  ab\n  cd\n  ef");
  AltDrag({2, 0}, {3, 2});
  Key(Qt::Key_Tab);
  EXPECT_EQ(doc_.Text(), "  \tab\n  \tcd\n  \tef");
  EXPECT_TRUE(view_.ColumnMode());
  EXPECT_EQ(view_.SelectionStart(), SourcePos(3, 0));
  EXPECT_EQ(view_.SelectionEnd(), SourcePos(4, 2));
}

// Overwrite mode: Tab moves to the next tab stop inside a line; Enter moves
// to the next line instead of splitting it, except on the last line.
TEST_F(SourceViewEdit, OverwriteTabAndEnter) {
  SetText("abcdefghij\nxyz");
  Key(Qt::Key_Insert);
  ASSERT_TRUE(CSourceEditorState::Current().OverwriteMode());
  view_.MoveCaretTo(SourcePos(1, 0), 0);
  Key(Qt::Key_Tab);
  EXPECT_EQ(view_.Caret(), SourcePos(4, 0));
  Key(Qt::Key_Tab, Qt::NoModifier, 2);
  EXPECT_EQ(view_.Caret(), SourcePos(10, 0));  // at most the line's length
  Type("Q");
  EXPECT_EQ(doc_.Text(), "abcdefghijQ\nxyz");
  view_.MoveCaretTo(SourcePos(1, 0), 0);
  Type("R");
  EXPECT_EQ(doc_.Text(), "aRcdefghijQ\nxyz");
  Key(Qt::Key_Return);
  EXPECT_EQ(view_.Caret(), SourcePos(0, 1));
  EXPECT_EQ(doc_.GetLineCount(), 2);
  view_.MoveCaretTo(SourcePos(1, 1), 0);
  Key(Qt::Key_Return);
  EXPECT_EQ(doc_.Text(), "aRcdefghijQ\nx\nyz");
  Key(Qt::Key_Insert);
  EXPECT_FALSE(CSourceEditorState::Current().OverwriteMode());
}

// Enter with AutoIndent starts the new line with the same blanks and tabs.
TEST_F(SourceViewEdit, AutoIndent) {
  CSourceEditorState::Current().SetOption(AutoIndent, true);
  SetText(" \t code\nnext");
  Key(Qt::Key_End);
  Key(Qt::Key_Return);
  EXPECT_EQ(doc_.Text(), " \t code\n \t \nnext");
  EXPECT_EQ(view_.Caret(), SourcePos(3, 1));
  Type("x");
  EXPECT_EQ(doc_.Text(), " \t code\n \t x\nnext");
  CSourceEditorState::Current().SetOption(AutoIndent, false);
  Key(Qt::Key_Return);
  EXPECT_EQ(doc_.Text(), " \t code\n \t x\n\nnext");
}

// A click in the margin selects the whole line with its line break; a drag
// there extends by whole lines, the clicked line staying selected.
TEST_F(SourceViewEdit, MarginClickAndDragSelectLines) {
  CSourceEditorState::Current().SetOption(MarginShown, true);
  SetText("l0\nl1\nl2\nl3\nl4\nl5");
  const int cw = view_.CharWidth();
  auto margin = [&](int line) { return QPoint(cw, Cell(0, line).y()); };
  Press(margin(2));
  EXPECT_TRUE(view_.LineSelectMode());
  EXPECT_EQ(view_.SelectionStart(), SourcePos(0, 2));
  EXPECT_EQ(view_.SelectionEnd(), SourcePos(0, 3));
  EXPECT_EQ(view_.Caret(), SourcePos(0, 3));
  MoveTo(margin(4));
  EXPECT_EQ(view_.SelectionStart(), SourcePos(0, 2));
  EXPECT_EQ(view_.SelectionEnd(), SourcePos(0, 5));
  MoveTo(margin(0));
  EXPECT_EQ(view_.SelectionStart(), SourcePos(0, 0));
  EXPECT_EQ(view_.SelectionEnd(), SourcePos(0, 3));
  Release(margin(0));
  EXPECT_FALSE(view_.SelectingWithMouse());
  view_.Copy();
  // Plain text on the clipboard has line feeds alone, as other programs want.
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "l0\nl1\nl2\n");
  // A double click in the margin clears the selection.
  Press(margin(1));
  Release(margin(1));
  QTest::mouseDClick(view_.viewport(), Qt::LeftButton, Qt::NoModifier, margin(1));
  EXPECT_FALSE(view_.HasSelection());
}

// A drag with Alt held selects a column block.
TEST_F(SourceViewEdit, AltDragSelectsAColumnBlock) {
  SetText("abcdef\nab\nabcdef");
  AltDrag({1, 0}, {4, 2});
  EXPECT_TRUE(view_.ColumnMode());
  EXPECT_EQ(view_.SelectionStart(), SourcePos(1, 0));
  EXPECT_EQ(view_.SelectionEnd(), SourcePos(4, 2));
  // Without Alt the next drag is a stream selection again.
  Press(Edge(0, 0));
  MoveTo(Edge(2, 1));
  Release(Edge(2, 1));
  EXPECT_FALSE(view_.ColumnMode());
  EXPECT_EQ(view_.SelectionEnd(), SourcePos(2, 1));
}

// Dragging above the window keeps scrolling up on every 100 ms tick while the
// button is held; the test runs the timer itself.
TEST_F(SourceViewEdit, AutoScrollWhileSelecting) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "line " + std::to_string(i) + "\n";
  SetText(text);
  FitClient(30, 10);
  view_.manualTimers = true;
  view_.ScrollTo(SourcePos(0, 30));
  view_.MoveCaretTo(SourcePos(0, 35), 0);
  Press(Cell(2, 34));
  MoveTo(Cell(2, 32));
  ASSERT_EQ(view_.timers.count(CSourceView::kAutoScrollTimer), 1u);
  EXPECT_EQ(view_.timers[CSourceView::kAutoScrollTimer], 100);
  QPoint above(Cell(2, 30).x(), -view_.LineHeight() / 3);
  MoveTo(above);
  view_.SetPointer(above);
  int top = Scroll().line;
  for (int tick = 0; tick < 3; ++tick) {
    view_.Tick();
    EXPECT_LT(Scroll().line, top) << "tick " << tick;
    top = Scroll().line;
  }
  EXPECT_EQ(view_.SelectionEnd().line, 34);
  EXPECT_LT(view_.SelectionStart().line, 30);
  Release(above);
  EXPECT_EQ(view_.timers.count(CSourceView::kAutoScrollTimer), 0u);
  view_.Tick();
  EXPECT_EQ(Scroll().line, top);
}

// A copied column block of three lines, the middle one shorter than the
// block, is three lines of plain text plus the column format; pasted into
// another view it goes in as a block.
TEST_F(SourceViewEdit, CopyAndPasteAColumnBlock) {
  SetText("abcdef\nab\nabcdef");
  AltDrag({1, 0}, {4, 2});
  ASSERT_TRUE(view_.Copy());
  const QMimeData *mime = QApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_EQ(mime->text().toStdString(), "bcd\nb\nbcd\n");
  EXPECT_TRUE(mime->hasFormat("SourceViewColText"));
  MibTestDoc other;
  other.SetText("1234\n5678\n9");
  TestSourceView pane;
  pane.SetDocument(&other);
  pane.Paste();
  EXPECT_EQ(other.Text(), "bcd1234\nb5678\nbcd9");
  other.Undo();
  EXPECT_EQ(other.Text(), "1234\n5678\n9");
  // A stream copy carries no column format and pastes as text.
  Select({1, 0}, {2, 1});
  ASSERT_TRUE(view_.Copy());
  EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasFormat("SourceViewColText"));
  pane.Paste();
  EXPECT_EQ(other.Text(), "bcdef\nab1234\n5678\n9");
  // Cut takes the selection away.
  view_.DoCommand(4);
  EXPECT_EQ(doc_.Text(), "a\nabcdef");
  EXPECT_TRUE(view_.errors.empty());
  // Bytes beyond UTF-8 (a Latin-1 description) go back in as they were.
  SetText("-- caf\xe9 line\nrest");
  Select({0, 0}, {0, 1});
  ASSERT_TRUE(view_.Copy());
  other.SetText("x");
  pane.MoveCaretTo(SourcePos(0, 0), 0);
  pane.Paste();
  EXPECT_EQ(other.Text(), "-- caf\xe9 line\nx");
}

TEST_F(SourceViewEdit, ErrorMessages) {
  SetText(std::string(1024, 'a') + "\nb");
  Type("x");
  EXPECT_EQ(doc_.GetLineLength(0), 1024);
  ASSERT_EQ(view_.errors.size(), 1u);
  EXPECT_EQ(view_.errors[0], "Command failed. Maximum line length exceeded.");
  doc_.readOnly = 1;
  view_.MoveCaretTo(SourcePos(0, 1), 0);
  Type("y");
  ASSERT_EQ(view_.errors.size(), 2u);
  EXPECT_EQ(view_.errors[1], "Command failed. Document is read-only.");
  EXPECT_EQ(doc_.Text(), std::string(1024, 'a') + "\nb");
  doc_.readOnly = 0;
  view_.Cut();  // nothing selected
  ASSERT_EQ(view_.errors.size(), 3u);
  EXPECT_EQ(view_.errors[2].rfind("Clipboard error: ", 0), 0u);
  EXPECT_EQ(FormatSourceViewError(0, 3, 0, 0), "Command failed. Doc error 3 (3). View error 0 (0).");
  EXPECT_EQ(FormatSourceViewError(5, 0, 3, 0), "Clipboard memory error.");
  EXPECT_EQ(FormatSourceViewError(7, 0, 4, 0), "Invalid printing margins.");
  EXPECT_EQ(FormatSourceViewError(7, 0, 26, 0), "Printing error: 1a (26).");
}

// Typing goes through the focused view; the other view of the document
// keeps its caret on the same text.
TEST_F(SourceViewEdit, TypingInOneViewOfTwo) {
  SetText("first\nsecond");
  TestSourceView other;
  other.SetDocument(&doc_);
  other.SetCaretPosition(SourcePos(3, 1));
  view_.MoveCaretTo(SourcePos(0, 0), 0);
  Type("ab");
  Key(Qt::Key_Return);
  EXPECT_EQ(doc_.Text(), "ab\nfirst\nsecond");
  EXPECT_EQ(view_.Caret(), SourcePos(0, 1));
  EXPECT_EQ(other.Caret(), SourcePos(3, 2));
  doc_.Undo();
  doc_.Undo();
  EXPECT_EQ(other.Caret(), SourcePos(3, 1));
  EXPECT_EQ(view_.Caret(), SourcePos(1, 0));
}

// Tab is a character in a text that can be edited; a read-only text (a
// preview) hands the focus on with Tab and back with Shift+Tab, so a
// keyboard user is not caught in it.
TEST_F(SourceViewEdit, TabLeavesAReadOnlyView) {
  QWidget window;
  auto *layout = new QVBoxLayout(&window);
  auto *view = new TestSourceView;
  auto *next = new QLineEdit;
  layout->addWidget(view);
  layout->addWidget(next);
  view->SetCaretBlinking(false);
  view->SetDocument(&doc_);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  SetText("one");
  view->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(view->hasFocus());
  QTest::keyClick(view, Qt::Key_Tab);
  EXPECT_EQ(doc_.Text(), "\tone");
  EXPECT_TRUE(view->hasFocus());

  doc_.readOnly = 1;
  QTest::keyClick(view, Qt::Key_Tab);
  EXPECT_TRUE(next->hasFocus());
  QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(view->hasFocus());
  EXPECT_EQ(doc_.Text(), "\tone");
  EXPECT_TRUE(view->errors.empty());
}

}  // namespace
