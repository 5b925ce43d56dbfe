// Drag and drop of text between source views, the system's drag loop played
// by the test: it calls the target's drop callbacks with the real mime data.
#include <QMimeData>
#include <QTest>
#include <cstring>

#include "framework_fixture.h"

using namespace kx::editor;

namespace editortest {
namespace {

// Where the drag loop drops, and with which keys; what it answered.
struct Drop {
  // While this stays null the loop answers DROPEFFECT_NONE without calling any view, as for a
  // release where nothing takes the text; called is still set.
  CSourceViewMfc *target = nullptr;
  SourcePos at;
  uint32_t keys = MK_LBUTTON;
  // Tells a drag that never began from one that was refused: both leave accepted false, but a
  // refused drag has been through the loop.
  bool called = false;
  bool accepted = false;
};

// Installs a drag loop that replays enter, over and drop on the view named in drop. A test fills
// in drop first, then calls DragFrom, and reads called and accepted afterwards; the loop takes its
// target, position and keys from there at the moment it runs.
class DragFixture : public FrameworkFixture {
 protected:
  void SetUp() override {
    FrameworkFixture::SetUp();
    // The lambda holds this fixture's pointer, so it must not stay installed after the fixture is
    // gone; TearDown replaces it with an empty one.
    CSourceEditorState::Current().SetDragLoop([this](CSourceViewMfc &, QMimeData *data) {
      drop.called = true;
      if (!drop.target) return static_cast<int>(DROPEFFECT_NONE);
      const QPoint point = Cell(drop.target, drop.at);
      drop.target->OnDragEnter(data, drop.keys, point);
      const int effect = drop.target->OnDragOver(data, drop.keys, point);
      // OnDrop is reached just when the hover answered with an effect, so accepted needs both a
      // willing target and a drop that succeeded. A drop that fails turns the answer into
      // DROPEFFECT_NONE, which tells the source side that nothing was taken.
      drop.accepted = effect != DROPEFFECT_NONE && drop.target->OnDrop(data, effect, point);
      return drop.accepted ? effect : static_cast<int>(DROPEFFECT_NONE);
    });
  }
  void TearDown() override {
    CSourceEditorState::Current().SetDragLoop({});
    FrameworkFixture::TearDown();
  }
  // The left part of a character cell, where a press lands on that column.
  static QPoint Cell(CSourceViewMfc *view, SourcePos pos) {
    CSourceViewWidget &editor = view->Editor();
    // One pixel in from the cell's left edge and halfway down the row, so that rounding to the
    // nearest column or row cannot pick a neighbour.
    return editor.DisplayPosToPixel(editor.CharToDisplayPos(pos)) + QPoint(1, editor.LineHeight() / 2);
  }
  static void Select(CSourceViewMfc *view, SourcePos from, SourcePos to) {
    view->Editor().SetAnchor(from.col, from.line);
    view->Editor().ExtendSelection(to.col, to.line);
    view->Editor().SetCaretPosition(to);
  }
  // Presses inside the selection and moves out of its rows: the drag loop runs.
  static void DragFrom(CSourceViewMfc *view, SourcePos press) {
    // Mouse events go to the viewport, whose coordinates Cell returns, not to the editor widget
    // around it.
    QWidget *viewport = view->Editor().viewport();
    const QPoint start = Cell(view, press);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(viewport, start + QPoint(0, 3 * view->Editor().LineHeight()));
    // With the flag clear after the move there is no drag left to run; going on would play the
    // drop a second time or start one that the press did not arm.
    if (!CSourceEditorState::Current().Drag().inProgress) return;
    view->RunDragLoop();  // the move did not reach the view: start it as the move would
  }
  Drop drop;
};

// A press inside a selection may be the start of a drag, so the selection can't be dropped until
// the release shows that the mouse stayed put. The release must also reset the drag marks in both
// the shared state and the document.
TEST_F(DragFixture, AClickInsideTheSelectionPlacesTheCaretAndClearsIt) {
  SourceTestFrame *frame = OpenModule("SNMPv2-MIB.mib");
  ASSERT_NE(frame, nullptr);
  CSourceViewMfc *view = frame->View(0);
  Select(view, SourcePos(2, 4), SourcePos(14, 4));
  QWidget *viewport = view->Editor().viewport();
  const QPoint at = Cell(view, SourcePos(6, 4));
  QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_FALSE(drop.called);
  EXPECT_FALSE(view->Editor().HasSelection());
  EXPECT_EQ(view->Editor().Caret(), SourcePos(6, 4));
  EXPECT_EQ(CSourceEditorState::Current().Drag().inProgress, 0);
  EXPECT_EQ(Doc(view)->dragActive, 0);
}

TEST_F(DragFixture, ADropInsideTheDraggedTextChangesNothing) {
  SourceTestFrame *frame = OpenModule("SNMPv2-MIB.mib");
  ASSERT_NE(frame, nullptr);
  CSourceViewMfc *view = frame->View(0);
  const std::string before = Doc(view)->Text();
  Select(view, SourcePos(0, 20), SourcePos(0, 23));
  drop.target = view;
  drop.at = SourcePos(3, 21);
  DragFrom(view, SourcePos(2, 20));
  EXPECT_TRUE(drop.called);
  EXPECT_FALSE(drop.accepted);
  EXPECT_EQ(Doc(view)->Text(), before);
  EXPECT_FALSE(Doc(view)->CanUndo());
}

TEST_F(DragFixture, ALineMovedInsideTheDocumentComesBackAtBothPlacesWithOneUndo) {
  SourceTestFrame *frame = OpenModule("SNMPv2-MIB.mib");
  ASSERT_NE(frame, nullptr);
  CSourceViewMfc *view = frame->View(0);
  MibTestDoc *doc = Doc(view);
  const std::string before = doc->Text();
  const std::string moved = doc->GetLine(30);
  const std::string first = doc->GetLine(2);
  Select(view, SourcePos(0, 30), SourcePos(0, 31));
  drop.target = view;
  drop.at = SourcePos(0, 2);
  DragFrom(view, SourcePos(1, 30));
  ASSERT_TRUE(drop.accepted);
  EXPECT_EQ(doc->GetLine(2), moved);
  EXPECT_EQ(doc->GetLine(3), first);
  EXPECT_NE(doc->Text(), before);
  // The inserted text is left selected, its line break included, hence an end at column 0 of the
  // next line.
  EXPECT_EQ(view->Editor().SelectionStart(), SourcePos(0, 2));
  EXPECT_EQ(view->Editor().SelectionEnd(), SourcePos(0, 3));
  doc->Undo();
  EXPECT_EQ(doc->Text(), before);
  // Removal and insertion form one undo step: after a single Undo nothing remains to take back.
  EXPECT_FALSE(doc->CanUndo());
  doc->Redo();
  EXPECT_EQ(doc->GetLine(2), moved);
}

// A selection dragged on past its line's end carries the line break; moved
// to a later line, it goes in where it was dropped, on the text there, not
// on the line that takes that line number once the source has gone.
TEST_F(DragFixture, AMovedLineBreakLandsWhereItWasDropped) {
  SourceTestFrame *frame = OpenText("join.mib", "abc\r\ndef\r\nghi\r\njkl");
  ASSERT_NE(frame, nullptr);
  CSourceViewMfc *view = frame->View(0);
  MibTestDoc *doc = Doc(view);
  // Column 5 is past the end of "abc", which has three characters. The selection therefore carries
  // "bc" and the line break, with no padding for the missing columns.
  Select(view, SourcePos(1, 0), SourcePos(5, 0));
  drop.target = view;
  drop.at = SourcePos(1, 2);
  DragFrom(view, SourcePos(2, 0));
  ASSERT_TRUE(drop.accepted);
  EXPECT_EQ(doc->Text(), "adef\ngbc\nhi\njkl");
  doc->Undo();
  EXPECT_EQ(doc->Text(), "abc\ndef\nghi\njkl");
}

// Both panes show one document, so the move edits a single text while the selection passes from
// the source view to the target view.
TEST_F(DragFixture, ADropIntoTheSplittersOtherPaneMovesAndSelectsThere) {
  SourceTestFrame *frame = OpenModule("SNMPv2-MIB.mib");
  ASSERT_NE(frame, nullptr);
  CSourceViewMfc *source = frame->View(0);
  CSourceViewMfc *target = frame->View(1);
  MibTestDoc *doc = Doc(source);
  const std::string word = std::string(doc->GetLine(0)).substr(0, 10);
  Select(source, SourcePos(0, 0), SourcePos(10, 0));
  drop.target = target;
  drop.at = SourcePos(0, 6);
  DragFrom(source, SourcePos(3, 0));
  ASSERT_TRUE(drop.accepted);
  EXPECT_FALSE(source->Editor().HasSelection());
  ASSERT_TRUE(target->Editor().HasSelection());
  // The landing line is read from the target's selection rather than written as a number, and the
  // text is then checked there both by range and at the line's start.
  const SourcePos start = target->Editor().SelectionStart();
  EXPECT_EQ(doc->GetTextString(start, target->Editor().SelectionEnd()), word);
  EXPECT_EQ(std::string(doc->GetLine(start.line)).substr(0, 10), word);
  EXPECT_NE(std::string(doc->GetLine(0)).substr(0, 10), word);
}

TEST_F(DragFixture, CtrlCopiesAndTheSourceTextStays) {
  SourceTestFrame *frame = OpenModule("SNMPv2-MIB.mib");
  ASSERT_NE(frame, nullptr);
  CSourceViewMfc *view = frame->View(0);
  MibTestDoc *doc = Doc(view);
  const int lines = doc->GetLineCount();
  const std::string copied = doc->GetLine(12);
  Select(view, SourcePos(0, 12), SourcePos(0, 13));
  drop.target = frame->View(2);
  drop.at = SourcePos(0, 1);
  // The control key turns the same gesture from a move into a copy.
  drop.keys = MK_LBUTTON | MK_CONTROL;
  // The press is on the very first cell of the selection, which still counts as inside it.
  DragFrom(view, SourcePos(0, 12));
  ASSERT_TRUE(drop.accepted);
  EXPECT_EQ(doc->GetLineCount(), lines + 1);
  EXPECT_EQ(doc->GetLine(1), copied);
  EXPECT_EQ(doc->GetLine(13), copied) << "the source line, one lower";
  EXPECT_TRUE(view->Editor().HasSelection()) << "a copy leaves the source selection";
}

TEST_F(DragFixture, AReadOnlyTargetRefusesAndNeitherDocumentChanges) {
  SourceTestFrame *from = OpenModule("SNMPv2-MIB.mib");
  SourceTestFrame *to = OpenModule("RFC1213-MIB.mib");
  ASSERT_NE(from, nullptr);
  ASSERT_NE(to, nullptr);
  MibTestDoc *source = Doc(from->View(0));
  MibTestDoc *target = Doc(to->View(0));
  target->readOnly = 1;
  const std::string sourceText = source->Text();
  const std::string targetText = target->Text();
  Select(from->View(0), SourcePos(0, 5), SourcePos(0, 8));
  drop.target = to->View(0);
  drop.at = SourcePos(0, 2);
  DragFrom(from->View(0), SourcePos(0, 6));
  EXPECT_FALSE(drop.accepted);
  // The target is called for enter and for over, yet the user must see one message, not one for
  // each call.
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], "Command failed. Document is read-only.");
  EXPECT_EQ(source->Text(), sourceText);
  EXPECT_EQ(target->Text(), targetText);
}

TEST_F(DragFixture, AMoveWhoseInsertFailsGivesTheSourceTextBack) {
  // Line 0 has room for fewer than the ten characters moved into it.
  SourceTestFrame *frame =
      OpenText("limit.mib", "shortshortshortshortshortsho\r\nabcdefghijklmnopqrstuvwxyz\r\nend");
  ASSERT_NE(frame, nullptr);
  CSourceViewMfc *view = frame->View(0);
  MibTestDoc *doc = Doc(view);
  // Lowered after the text is loaded; both long lines, of 28 and 26 characters, are within it as
  // they stand.
  doc->maxLineLength = 30;
  const std::string before = doc->Text();
  Select(view, SourcePos(0, 1), SourcePos(10, 1));
  drop.target = view;
  drop.at = SourcePos(5, 0);
  DragFrom(view, SourcePos(2, 1));
  EXPECT_FALSE(drop.accepted);
  EXPECT_EQ(doc->Text(), before) << "nothing is lost";
  EXPECT_FALSE(doc->CanUndo());
  ASSERT_FALSE(ui.messages.empty());
  EXPECT_EQ(ui.messages.back(), "Command failed. Maximum line length exceeded.");
}

TEST_F(DragFixture, AColumnBlockMovesAsABlockAndComesBackWithOneUndo) {
  SourceTestFrame *frame = OpenText("block.mib", "abcdef\r\nghijkl\r\nmnopqr\r\nstuvwx");
  ASSERT_NE(frame, nullptr);
  CSourceViewMfc *view = frame->View(0);
  MibTestDoc *doc = Doc(view);
  const std::string before = doc->Text();
  // The block of columns 1 and 2 in lines 0 and 1 (Alt and the mouse), dropped at column 0 of line 2.
  QWidget *viewport = view->Editor().viewport();
  QTest::mousePress(viewport, Qt::LeftButton, Qt::AltModifier, Cell(view, SourcePos(1, 0)));
  QTest::mouseMove(viewport, Cell(view, SourcePos(3, 1)));
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::AltModifier, Cell(view, SourcePos(3, 1)));
  // The steps below mean something just for a column selection, so the test stops here if the Alt
  // drag made an ordinary one.
  ASSERT_TRUE(view->Editor().ColumnMode());
  ASSERT_EQ(view->Editor().SelectionStart(), SourcePos(1, 0));
  ASSERT_EQ(view->Editor().SelectionEnd(), SourcePos(3, 1));
  drop.target = view;
  drop.at = SourcePos(0, 2);
  // This press is without Alt and inside the block, so it drags the block instead of starting a
  // new one.
  DragFrom(view, SourcePos(2, 0));
  ASSERT_TRUE(drop.accepted);
  EXPECT_EQ(doc->Text(), "adef\ngjkl\nbcmnopqr\nhistuvwx");
  doc->Undo();
  EXPECT_EQ(doc->Text(), before);
}

// Calls the target's callbacks directly, without a source view or the drag loop, since the
// scrolling has to be looked at between single messages.
TEST_F(DragFixture, HoveringAtTheEdgeScrollsTheTarget) {
  SourceTestFrame *frame = OpenModule("SNMPv2-MIB.mib");
  ASSERT_NE(frame, nullptr);
  CSourceViewMfc *view = frame->View(2);
  QMimeData data;
  data.setText("x");
  const QSize client = view->Editor().viewport()->size();
  const QPoint bottom(client.width() / 2, client.height() - 2);
  view->OnDragEnter(&data, MK_LBUTTON, QPoint(client.width() / 2, client.height() / 2));
  // Entering in the middle of the view is away from the edges and must not scroll.
  EXPECT_EQ(Scroll(view).line, 0);
  EXPECT_EQ(view->OnDragOver(&data, MK_LBUTTON, bottom), DROPEFFECT_MOVE);
  const int once = Scroll(view).line;
  EXPECT_GT(once, 0);
  view->OnDragOver(&data, MK_LBUTTON, bottom);
  EXPECT_GT(Scroll(view).line, once) << "every further message scrolls again";
  // At the right edge but at mid-height, so the sideways scroll is tested apart from the downward
  // one; the added control key must change the effect during the same hover.
  view->OnDragOver(&data, MK_LBUTTON | MK_CONTROL, QPoint(client.width() - 2, client.height() / 2));
  EXPECT_GT(Scroll(view).col, 0);
  EXPECT_EQ(view->DropEffect(), DROPEFFECT_COPY);
  view->OnDragLeave();
  // Leaving forgets the effect, so a copy shown before does not linger in the view.
  EXPECT_EQ(view->DropEffect(), DROPEFFECT_NONE);
}

TEST_F(DragFixture, TextFromOutsideGoesInAsAStream) {
  SourceTestFrame *frame = OpenModule("SNMPv2-MIB.mib");
  ASSERT_NE(frame, nullptr);
  CSourceViewMfc *view = frame->View(0);
  MibTestDoc *doc = Doc(view);
  const int lines = doc->GetLineCount();
  const std::string line3 = doc->GetLine(3);
  QMimeData data;
  data.setText("-- one\r\n-- two");
  data.setData(kSourceColumnFormat, "-- one\r\n-- two");  // a block format does not matter from outside
  const QPoint at = Cell(view, SourcePos(0, 3));
  view->OnDragEnter(&data, MK_LBUTTON, at);
  ASSERT_EQ(view->OnDragOver(&data, MK_LBUTTON, at), DROPEFFECT_MOVE);
  ASSERT_TRUE(view->OnDrop(&data, DROPEFFECT_MOVE, at));
  EXPECT_EQ(doc->GetLineCount(), lines + 1);
  EXPECT_EQ(std::string(doc->GetLine(3)), "-- one");
  EXPECT_EQ(std::string(doc->GetLine(4)), "-- two" + line3);
  EXPECT_FALSE(view->Editor().ColumnMode());
  doc->Undo();
  EXPECT_EQ(std::string(doc->GetLine(3)), line3);
}

}  // namespace
}  // namespace editortest
