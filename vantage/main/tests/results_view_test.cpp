// The results pane's lines and view: the line limit, text and copies of
// selections across pieces and lines, find, the cursor of the pane's
// document, and selecting with the keys and the mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QTextDocument>

#include "main/ResultsView.h"

namespace {

TResultsPiece Piece(const char *text, TColor rgb, int lineEnds = 0) {
  return {text, rgb, 0, static_cast<uint8_t>(lineEnds), false};
}

void Write(TResultsView &view, std::vector<TResultsPiece> pieces) {
  view.AppendPieces({"DejaVu Sans", 10, std::move(pieces)});
}

// "12: sysDescr.0 = text" in three colours, "next line", and the open,
// empty last line.
void WriteTwoLines(TResultsView &view) {
  Write(view, {Piece("12: ", 0x800000), Piece("sysDescr.0", 0x008000), Piece(" = text", 0, 1)});
  Write(view, {Piece("next line", 0x0000FF, 1)});
}

std::string Utf8(const QString &s) {
  return s.toStdString();
}

TEST(ResultsViewTest, KeepsTheNewestLinesUpToTheLimit) {
  struct Case {
    int limit;
    int written;
    bool limitLast;  // the limit set after the lines were written
    uint64_t first;  // the number of the first line kept
    std::string firstText;
  };
  const Case cases[] = {
      {5, 3, false, 0, "line 1"},  // under the limit: nothing dropped
      {5, 10, false, 6, "line 7"}, {5, 10, true, 6, "line 7"},
      {1, 3, false, 3, ""},  // only the open last line
      {0, 3, false, 3, ""},  // no limit below one line
      {4, 4, false, 1, "line 2"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.limit * 100 + c.written * 10 + c.limitLast);
    TResultsView view;
    if (!c.limitLast) view.SetMaximumLineCount(c.limit);
    for (int i = 1; i <= c.written; ++i)
      Write(view, {Piece("line ", 0), Piece(std::to_string(i).c_str(), 0x0000FF, 1)});
    if (c.limitLast) view.SetMaximumLineCount(c.limit);
    const TResultsLines &lines = view.Lines();
    EXPECT_EQ(lines.Count(), std::min<size_t>(c.written + 1, std::max(c.limit, 1)));
    EXPECT_EQ(lines.First(), c.first);
    EXPECT_EQ(Utf8(lines.At(0).text), c.firstText);
    EXPECT_EQ(Utf8(view.toPlainText()), Utf8(view.document()->toPlainText()));
  }
}

// The two panes hold the same lines: texts, runs of colour, line ends.
void ExpectSameLines(TResultsView &used, TResultsView &fresh) {
  const TResultsLines &a = used.Lines(), &b = fresh.Lines();
  ASSERT_EQ(a.Count(), b.Count());
  EXPECT_EQ(a.First(), 0u);
  for (size_t i = 0; i < a.Count(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Utf8(a.At(i).text), Utf8(b.At(i).text));
    ASSERT_EQ(a.At(i).runs.size(), b.At(i).runs.size());
    for (size_t r = 0; r < a.At(i).runs.size(); ++r) {
      EXPECT_EQ(a.At(i).runs[r].start, b.At(i).runs[r].start);
      EXPECT_EQ(a.FormatAt(a.At(i).runs[r].format).rgb, b.FormatAt(b.At(i).runs[r].format).rgb);
    }
    EXPECT_EQ(a.At(i).endFormat == TResultsLines::kNoFormat, b.At(i).endFormat == TResultsLines::kNoFormat);
  }
  EXPECT_EQ(Utf8(used.document()->toHtml()), Utf8(fresh.document()->toHtml()));
}

// A pane that dropped lines at its limit and was cleared takes new lines
// exactly as a fresh pane does: text, runs of colour and line-end formats,
// whatever the lines before them held; also when it was cleared again
// before its new lines had taken the room of all the old ones, and when the
// old lines were released before any new one opened.
TEST(ResultsViewTest, ClearedPaneTakesLinesAsAFreshOne) {
  auto second = [](TResultsView &view) {
    for (int i = 1; i <= 40; ++i)
      Write(view, {Piece("n", 0x0000FF), Piece(std::to_string(i * 7).c_str(), 0x00FF00, i % 3 == 0 ? 2 : 1)});
    Write(view, {Piece("open", 0)});
  };
  for (const bool clearedTwice : {false, true}) {
    SCOPED_TRACE(clearedTwice);
    TResultsView used;
    used.SetMaximumLineCount(25);
    for (int i = 1; i <= 120; ++i)
      Write(used, {Piece("a much longer first line of text ", 0x800000), Piece(std::to_string(i).c_str(), 0x008000),
                   Piece(" end", 0x000080, 1)});
    ASSERT_EQ(used.Lines().First(), 96u);
    used.clear();
    if (clearedTwice) {
      Write(used, {Piece("between", 0x808080, 3)});
      ASSERT_EQ(used.Lines().Count(), 4u);
      used.clear();
    }
    EXPECT_EQ(used.Lines().Count(), 1u);
    EXPECT_EQ(Utf8(used.toPlainText()), "");
    // The retired lines are released at the loop's next pass.
    QCoreApplication::processEvents();
    used.SetMaximumLineCount(1000);
    second(used);
    TResultsView fresh;
    second(fresh);
    ExpectSameLines(used, fresh);
  }
}

TEST(ResultsViewTest, SelectionTextSpansPiecesAndLines) {
  TResultsView view;
  WriteTwoLines(view);
  struct Case {
    TResultsPos anchor, caret;
    std::string text;
  };
  const Case cases[] = {
      {{0, 2}, {0, 9}, ": sysDe"},                             // across two pieces
      {{0, 14}, {1, 4}, " = text\nnext"},                      // across a line end
      {{1, 4}, {0, 14}, " = text\nnext"},                      // backwards
      {{0, 0}, {2, 0}, "12: sysDescr.0 = text\nnext line\n"},  // to the open line
      {{1, 99}, {1, 2}, "xt line"},                            // a column past the end
      {{1, 3}, {1, 3}, ""},                                    // nothing
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    view.Select(c.anchor, c.caret);
    EXPECT_EQ(Utf8(view.SelectedText()), c.text);
    EXPECT_EQ(view.HasSelection(), !c.text.empty());
    // The document's cursor selects the same.
    EXPECT_EQ(Utf8(view.textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n')), c.text);
    if (c.text.empty()) continue;
    view.copy();
    const QMimeData *copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(Utf8(copied->text()), c.text);
    EXPECT_TRUE(copied->hasHtml());
  }
}

TEST(ResultsViewTest, FindGoesForwardLineByLine) {
  TResultsView view;
  Write(view,
        {Piece("alpha beta", 0, 1), Piece("Alphabet", 0x0000FF, 1), Piece("x ", 0), Piece("alpha", 0xFF, 1)});
  struct Case {
    const char *text;
    TResultsPos from;
    bool matchCase, wholeWords, found;
    TResultsPos at;
  };
  const Case cases[] = {
      {"alpha", {0, 0}, false, false, true, {0, 0}},
      {"alpha", {0, 1}, false, false, true, {1, 0}},  // any case
      {"alpha", {0, 1}, true, false, true, {2, 2}},   // across pieces
      {"alpha", {0, 1}, false, true, true, {2, 2}},   // whole words
      {"bet", {0, 0}, false, true, false, {}},
      {"a b", {0, 0}, false, false, true, {0, 4}},
      {"a\nA", {0, 0}, false, false, false, {}},  // never across a line end
      {"", {0, 0}, false, false, false, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.from.column));
    const TResultsLines::Match m =
        view.Lines().Find(QString::fromUtf8(c.text), c.from, c.matchCase, c.wholeWords);
    EXPECT_EQ(m.found, c.found);
    if (!m.found) continue;
    EXPECT_EQ(m.from, c.at);
    EXPECT_EQ(m.to, (TResultsPos{c.at.line, c.at.column + static_cast<int>(std::strlen(c.text))}));
  }
  // Find next goes on after the selection and stops after the last match.
  view.moveCursor(QTextCursor::Start);
  std::vector<uint64_t> found;
  while (view.FindNext(QStringLiteral("ALPHA"), false, false)) found.push_back(view.Anchor().line);
  EXPECT_EQ(found, (std::vector<uint64_t>{0, 1, 2}));
}

// A cursor of the pane's document selects in the pane, also after lines
// were dropped at the top; the caret's rectangle follows the lines.
TEST(ResultsViewTest, DocumentCursorsSelectInThePane) {
  TResultsView view;
  view.SetMaximumLineCount(3);
  Write(view, {Piece("dropped", 0, 1)});
  WriteTwoLines(view);
  ASSERT_EQ(view.Lines().First(), 1u);
  QTextCursor found = view.document()->find(QStringLiteral("line"));
  ASSERT_FALSE(found.isNull());
  view.setTextCursor(found);
  EXPECT_EQ(view.Anchor(), (TResultsPos{2, 5}));
  EXPECT_EQ(Utf8(view.SelectedText()), "line");
  EXPECT_EQ(view.textCursor().selectionStart(), found.selectionStart());
  EXPECT_EQ(view.cursorRect(found).top() - view.CaretRect({1, 0}).top(), static_cast<int>(view.LineHeight()));
  view.moveCursor(QTextCursor::End);
  EXPECT_FALSE(view.HasSelection());
  EXPECT_EQ(view.Caret(), (TResultsPos{3, 0}));
}

void Mouse(TResultsView &view, QEvent::Type type, QPoint at, Qt::MouseButton button) {
  QMouseEvent e(type, at, view.viewport()->mapToGlobal(at), button,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton),
                Qt::NoModifier);
  QApplication::sendEvent(view.viewport(), &e);
}

TEST(ResultsViewTest, KeysAndMouseSelect) {
  TResultsView view;
  view.resize(400, 200);
  view.show();
  WriteTwoLines(view);
  view.moveCursor(QTextCursor::Start);
  struct Step {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::string selected;
  };
  const Step steps[] = {
      {Qt::Key_Right, Qt::ShiftModifier, "1"},
      {Qt::Key_End, Qt::ShiftModifier, "12: sysDescr.0 = text"},
      {Qt::Key_Right, Qt::ShiftModifier, "12: sysDescr.0 = text\n"},
      {Qt::Key_Down, Qt::ShiftModifier, "12: sysDescr.0 = text\nnext line\n"},
      {Qt::Key_Up, Qt::NoModifier, ""},
      {Qt::Key_End, Qt::ShiftModifier, "next line"},
      {Qt::Key_Home, Qt::NoModifier, ""},
      {Qt::Key_A, Qt::ControlModifier, "12: sysDescr.0 = text\nnext line\n"},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(s.selected);
    QTest::keyClick(&view, s.key, s.modifiers);
    EXPECT_EQ(Utf8(view.SelectedText()), s.selected);
  }
  QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Utf8(QApplication::clipboard()->text()), "12: sysDescr.0 = text\nnext line\n");
  // A key without modifiers leaves the application's modifier state clear
  // for the tests after this one.
  QTest::keyClick(&view, Qt::Key_Home);
  ASSERT_EQ(QApplication::keyboardModifiers(), Qt::NoModifier);
  // A drag from inside the first line to inside the second.
  Mouse(view, QEvent::MouseButtonPress, view.CaretRect({0, 4}).center(), Qt::LeftButton);
  Mouse(view, QEvent::MouseMove, view.CaretRect({1, 4}).center(), Qt::NoButton);
  Mouse(view, QEvent::MouseButtonRelease, view.CaretRect({1, 4}).center(), Qt::LeftButton);
  EXPECT_EQ(Utf8(view.SelectedText()), "sysDescr.0 = text\nnext");
  // A double click selects the word.
  Mouse(view, QEvent::MouseButtonDblClick, view.CaretRect({0, 7}).center(), Qt::LeftButton);
  EXPECT_EQ(Utf8(view.SelectedText()), "sysDescr");
}

}  // namespace
