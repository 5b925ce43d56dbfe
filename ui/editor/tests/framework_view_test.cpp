// The framework source view in its template's frames: scroll limits, scroll
// bars, the fixed margin, the wheel alone and in splitter rows, the edit and
// bookmark commands and the error messages.
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QWheelEvent>

#include "framework_fixture.h"
#include "kxdocview/CommandIds.h"

using namespace kx::editor;

namespace editortest {
namespace {

using kx::docview::CommandCode;

// Opens modules into frames of three views over one document, drives the views with routed
// commands and synthetic wheel, key and focus events, and reads back scroll positions, carets,
// line flags and recorded messages. Bookmarks and text belong to the shared document, while scroll
// position and selection are read from a single view. This helper asks a command's state along the
// same route as a menu would, and a command that nothing on the route answers counts as disabled.
bool Enabled(CSourceViewMfc *view, int id) {
  kx::qt::CommandUi ui(id);
  kx::docview::UpdateRouted(*view, id, ui);
  return ui.Enabled().value_or(false);
}

// Passes the delta as an angle, where 120 is one notch and a negative value scrolls down. The
// event goes straight to the viewport with sendEvent, so the new position can be read as soon as
// this returns.
void Wheel(CSourceViewMfc *view, int delta) {
  QWidget *target = view->Editor().viewport();
  QPointF at(20, 20);
  QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &event);
}

TEST_F(FrameworkFixture, TheTemplateMakesSourceDocumentsInSplitterFrames) {
  SourceTestFrame *frame = OpenModule("SNMPv2-MIB.mib");
  ASSERT_NE(frame, nullptr);
  for (int pane = 0; pane < 3; ++pane) {
    CSourceViewMfc *view = frame->View(pane);
    ASSERT_NE(view, nullptr) << pane;
    // All panes must share one document, and the inner editor of each must be attached to that
    // same one.
    EXPECT_EQ(view->GetSourceDoc(), frame->View(0)->GetSourceDoc());
    EXPECT_EQ(view->Editor().GetSourceDoc(), view->GetSourceDoc());
  }
  EXPECT_GT(Doc(frame->View(0))->GetLineCount(), 500);
  EXPECT_TRUE(frame->View(0)->GetSourceDoc()->GetPathName().endsWith("SNMPv2-MIB.mib"));
}

TEST_F(FrameworkFixture, ScrollingStopsWithTheLastLineAtTheTopAndAtColumnZero) {
  SourceTestFrame *frame = OpenModule("SNMPv2-MIB.mib");
  ASSERT_NE(frame, nullptr);
  CSourceViewMfc *view = frame->View(2);
  const int count = Doc(view)->GetLineCount();
  // The target lies 500 lines past the end and is cut to count - 1, the last line, which then
  // stands at the top of the window.
  view->Editor().ScrollTo(SourcePos(0, count + 500));
  EXPECT_EQ(Scroll(view).line, count - 1);
  view->Editor().ScrollTo(SourcePos(-7, 3));
  EXPECT_EQ(Scroll(view), SourcePos(0, 3));
  view->Editor().ScrollTo(SourcePos(40, -2));
  EXPECT_EQ(Scroll(view), SourcePos(40, 0));
}

TEST_F(FrameworkFixture, BothScrollBarsStayInAWindowSmallerThanACharacter) {
  SourceTestFrame *frame = OpenModule("SNMPv2-MIB.mib");
  ASSERT_NE(frame, nullptr);
  // This view stands outside the frame's splitters, so it can shrink to any size. As a local it is
  // destroyed before TearDown deletes the main frame, while the document is still open.
  CSourceViewMfc view;
  // The qualified name picks the framework document's AddView instead of whatever a lookup through
  // the source document classes would find.
  Doc(frame->View(0))->kx::docview::Document::AddView(&view);
  view.OnInitialUpdate();
  view.show();
  view.resize(4, 4);
  QApplication::processEvents();
  // Confirms the premise of the test: the text area really is narrower than one character.
  EXPECT_LT(view.Editor().viewport()->width(), view.Editor().CharWidth());
  EXPECT_TRUE(view.Editor().horizontalScrollBar()->isVisible());
  EXPECT_TRUE(view.Editor().verticalScrollBar()->isVisible());
}

TEST_F(FrameworkFixture, WithAFixedMarginMarkersFollowTheirLinesAndTheMarginStaysSideways) {
  SourceTestFrame *frame = OpenModule("SNMPv2-MIB.mib");
  ASSERT_NE(frame, nullptr);
  CSourceEditorState::Current().SetOption(MarginShown | FixedMargin, true);
  CSourceViewMfc *view = frame->View(2);
  view->OnInitialUpdate();
  Doc(view)->ToggleBookmark(6);
  CSourceViewWidget &editor = view->Editor();
  const QColor marker = kx::qt::ColorFromRef(CSourceEditorState::Current().MarkerColour());
  auto markerAtRow = [&](int row) {
    // Lets pending updates run before the picture is taken, so that it shows the state after the
    // last scroll.
    QApplication::processEvents();
    QImage image = editor.viewport()->grab().toImage();
    // Probes the middle of the margin and of the row. The margin width is in characters, hence the
    // factor CharWidth(); row 2 is probed at two and a half line heights.
    QPoint probe(editor.MarginWidth() * editor.CharWidth() / 2,
                 row * editor.LineHeight() + editor.LineHeight() / 2);
    return image.pixelColor(probe) == marker;
  };
  EXPECT_TRUE(markerAtRow(6));
  editor.ScrollTo(SourcePos(0, 4));
  EXPECT_TRUE(markerAtRow(2));
  EXPECT_FALSE(markerAtRow(6));
  editor.ScrollTo(SourcePos(12, 4));
  EXPECT_TRUE(markerAtRow(2)) << "the margin stays put when the text scrolls sideways";
}

TEST_F(FrameworkFixture, WheelDeltasOfFortyScrollThreeLinesEveryThirdMessage) {
  SourceTestFrame *frame = OpenModule("SNMPv2-MIB.mib");
  ASSERT_NE(frame, nullptr);
  // A view of its own, outside any splitter, so that no neighbouring pane takes part in the
  // scrolling.
  CSourceViewMfc view;
  Doc(frame->View(0))->kx::docview::Document::AddView(&view);
  view.OnInitialUpdate();
  view.resize(400, 300);
  view.show();
  QApplication::processEvents();
  const int expected[] = {0, 0, 3, 3, 3, 6};
  for (int step = 0; step < 6; ++step) {
    Wheel(&view, -40);
    EXPECT_EQ(Scroll(&view).line, expected[step]) << step;
  }
  EXPECT_EQ(view.WheelRemainder(), 0);
  Wheel(&view, 120);
  EXPECT_EQ(Scroll(&view).line, 3);
}

TEST_F(FrameworkFixture, TwoPanesOfASplitterRowScrollTogetherAnotherRowDoesNot) {
  SourceTestFrame *frame = OpenModule("SNMPv2-MIB.mib");
  ASSERT_NE(frame, nullptr);
  // The active view is pane 1 while the wheel turns over pane 0, and both must move. A delta of
  // -240 is two notches, so six lines.
  frame->SetActiveView(frame->View(1));
  Wheel(frame->View(0), -240);
  EXPECT_EQ(Scroll(frame->View(0)).line, 6);
  EXPECT_EQ(Scroll(frame->View(1)).line, 6);
  EXPECT_EQ(Scroll(frame->View(2)).line, 0);
  frame->SetActiveView(frame->View(2));
  Wheel(frame->View(2), -120);
  EXPECT_EQ(Scroll(frame->View(2)).line, 3);
  EXPECT_EQ(Scroll(frame->View(0)).line, 6);
  EXPECT_EQ(Scroll(frame->View(1)).line, 6);
}

TEST_F(FrameworkFixture, CopyAndCutNeedASelectionPasteNeedsClipboardText) {
  SourceTestFrame *frame = OpenModule("SNMPv2-MIB.mib");
  ASSERT_NE(frame, nullptr);
  CSourceViewMfc *view = frame->View(0);
  // The clipboard is shared by the whole process, so text left by an earlier test would enable
  // Paste.
  QGuiApplication::clipboard()->clear();
  QApplication::processEvents();
  EXPECT_FALSE(Enabled(view, kx::docview::ID_EDIT_COPY));
  EXPECT_FALSE(Enabled(view, kx::docview::ID_EDIT_CUT));
  EXPECT_FALSE(Enabled(view, kx::docview::ID_EDIT_PASTE));
  view->Editor().SetAnchor(0, 0);
  view->Editor().ExtendSelection(8, 0);
  EXPECT_TRUE(Enabled(view, kx::docview::ID_EDIT_COPY));
  EXPECT_TRUE(Enabled(view, kx::docview::ID_EDIT_CUT));
  EXPECT_TRUE(kx::docview::ExecuteRouted(*view, kx::docview::ID_EDIT_COPY));
  // The copy has just put text on the clipboard, which is what turns Paste on.
  EXPECT_TRUE(Enabled(view, kx::docview::ID_EDIT_PASTE));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "SNMPv2-M");
}

TEST_F(FrameworkFixture, BookmarkCommandsToggleJumpAndEnable) {
  SourceTestFrame *frame = OpenModule("SNMPv2-MIB.mib");
  ASSERT_NE(frame, nullptr);
  CSourceViewMfc *view = frame->View(0);
  view->MapBookmarkCommands();
  // Jumping to the next or previous bookmark and clearing them all need at least one bookmark; the
  // toggle command, 32996, is not part of this check.
  for (int id : {32997, 32998, 32999}) EXPECT_FALSE(Enabled(view, id)) << id;
  CSourceViewWidget &editor = view->Editor();
  for (int line : {20, 40}) {
    // The toggle acts on the caret's line, so the caret has to move first.
    editor.MoveCaretTo(SourcePos(3, line), 1);
    EXPECT_TRUE(kx::docview::ExecuteRouted(*view, 32996));
  }
  EXPECT_TRUE(Doc(view)->IsLineFlagged(20));
  EXPECT_TRUE(Doc(view)->IsLineFlagged(40));
  for (int id : {32997, 32998, 32999}) EXPECT_TRUE(Enabled(view, id)) << id;
  editor.MoveCaretTo(SourcePos(0, 25), 1);
  EXPECT_TRUE(kx::docview::ExecuteRouted(*view, 32997));
  EXPECT_EQ(editor.Caret(), SourcePos(0, 40));
  EXPECT_TRUE(kx::docview::ExecuteRouted(*view, 32998));
  EXPECT_EQ(editor.Caret(), SourcePos(0, 20));
  EXPECT_TRUE(kx::docview::ExecuteRouted(*view, 32996));  // off again on line 20
  EXPECT_FALSE(Doc(view)->IsLineFlagged(20));
  EXPECT_TRUE(kx::docview::ExecuteRouted(*view, 32999));
  EXPECT_FALSE(Doc(view)->HasBookmarks());
  EXPECT_FALSE(Enabled(view, 32997));
}

// Shift+Down selects; once Shift is up again, going to the next bookmark
// moves the caret there instead of stretching the selection to it.
TEST_F(FrameworkFixture, BookmarkJumpAfterShiftSelectionDoesNotExtend) {
  SourceTestFrame *frame = OpenModule("SNMPv2-MIB.mib");
  ASSERT_NE(frame, nullptr);
  CSourceViewMfc *view = frame->View(0);
  view->MapBookmarkCommands();
  CSourceViewWidget &editor = view->Editor();
  Doc(view)->ToggleBookmark(30);
  editor.MoveCaretTo(SourcePos(0, 2), 1);
  QTest::keyClick(&editor, Qt::Key_Down, Qt::ShiftModifier);
  ASSERT_TRUE(editor.HasSelection());
  EXPECT_TRUE(kx::docview::ExecuteRouted(*view, 32997));
  EXPECT_EQ(editor.Caret(), SourcePos(0, 30));
  EXPECT_FALSE(editor.HasSelection());
  // The same after the view lost the focus while Shift was held.
  QTest::keyPress(&editor, Qt::Key_Shift);
  // Neither key is released here, so the loss of focus below is all that tells the view that Shift
  // no longer counts.
  QTest::keyPress(&editor, Qt::Key_Up, Qt::ShiftModifier);
  ASSERT_TRUE(editor.HasSelection());
  QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QCoreApplication::sendEvent(&editor, &out);
  EXPECT_TRUE(kx::docview::ExecuteRouted(*view, 32998));
  EXPECT_EQ(editor.Caret(), SourcePos(0, 30));
  EXPECT_FALSE(editor.HasSelection());
}

TEST_F(FrameworkFixture, ReportErrorShowsItsTableTextsExactly) {
  SourceTestFrame *frame = OpenModule("SNMPv2-MIB.mib");
  ASSERT_NE(frame, nullptr);
  struct Case {
    int operation, docError, viewError;
    const char *text;
  };
  // Document errors 5 and 7 have fixed texts that win even when a view error comes with them. View
  // error 3 without a document error gives the clipboard text, and operation 7 gives the printing
  // texts. Other codes are shown in hexadecimal with the decimal in brackets: 26 appears as "1a
  // (26)" and 17 as "11 (17)".
  const Case cases[] = {
      {0, 5, 0, "Command failed. Maximum line length exceeded."},
      {4, 5, 3, "Command failed. Maximum line length exceeded."},
      {0, 7, 0, "Command failed. Document is read-only."},
      {5, 7, 3, "Command failed. Document is read-only."},
      {4, 0, 3, "Clipboard memory error."},
      {6, 0, 3, "Clipboard memory error."},
      {7, 0, 4, "Invalid printing margins."},
      {7, 0, 9, "Printing error: 9 (9)."},
      {0, 26, 1, "Command failed. Doc error 1a (26). View error 1 (1)."},
      {3, 2, 17, "Command failed. Doc error 2 (2). View error 11 (17)."},
  };
  for (const Case &c : cases) {
    // The fixture's ScriptedUi collects messages across calls; emptying it lets each case prove
    // that it shows exactly one.
    ui.messages.clear();
    frame->View(0)->ReportError(c.operation, c.docError, c.viewError);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], c.text) << c.operation << " " << c.docError << " " << c.viewError;
  }
}

}  // namespace
}  // namespace editortest
