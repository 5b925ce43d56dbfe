// Document core: editing primitives, text ranges, search, bookmarks, line
// storage, position shifts and display columns.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "editor/SourceFrameworkDoc.h"
#include "editortest/MibTestDoc.h"

using namespace kx::editor;

using editortest::MibTestDoc;
using editortest::RecordingView;

namespace {

// The plain template: no flag words, the default lexer.
class PlainDoc : public CSourceDocTemplMfc<CMibLine> {
 public:
  PlainDoc() { ResetContents(); }
};

std::string Line(CSourceDoc &doc, int line) {
  return std::string(doc.GetLine(line), static_cast<size_t>(doc.GetLineLength(line)));
}

TEST(SourceDoc, InsertCharTable) {
  struct Case {
    const char *text;
    SourcePos pos;
    char ch;
    int overwrite;
    const char *expected;
    char replaced;
  };
  const Case cases[] = {
      {"abc", {1, 0}, 'X', 0, "aXbc", 0},
      {"abc", {1, 0}, 'X', 1, "aXc", 'b'},
      {"abc", {3, 0}, 'X', 1, "abcX", 0},
      {"abc", {6, 0}, 'X', 0, "abc   X", 0},   // blanks fill the gap
      {"abc", {0, 2}, 'X', 0, "abc\n\nX", 0},  // lines up to the position are made
      {"abc", {0, 0}, '\n', 0, "\nabc", 0},    // break at column 0: empty line before
      {"abc", {1, 0}, '\n', 0, "a\nbc", 0},
      {"abc", {3, 0}, '\n', 0, "abc\n", 0},
      {"abc\ndef", {1, 0}, '\n', 1, "abc\ndef", 'b'},  // a break in overwrite mode changes nothing
  };
  for (const Case &c : cases) {
    MibTestDoc doc;
    doc.SetText(c.text);
    EXPECT_EQ(doc.InsertChar(c.pos, c.ch, c.overwrite), c.replaced) << c.text;
    EXPECT_EQ(doc.Text(), c.expected) << c.text << " at " << c.pos.col;
  }
}

TEST(SourceDoc, LineLengthLimitOfTyping) {
  MibTestDoc doc;
  doc.SetText(std::string(1023, 'a') + "\n" + std::string(1024, 'b'));
  EXPECT_FALSE(doc.CanInsertChar({1024, 0}, 0));
  EXPECT_FALSE(doc.CanInsertChar({1024, 0}, 1));
  EXPECT_TRUE(doc.CanInsertChar({1023, 0}, 0));
  EXPECT_FALSE(doc.CanInsertChar({1023, 1}, 0));
  EXPECT_TRUE(doc.CanInsertChar({1023, 1}, 1));
  EXPECT_FALSE(doc.CanInsertChar({0, 2}, 0));  // beyond the last line
}

TEST(SourceDoc, CanInsertTextMeasuresEveryResultingLine) {
  MibTestDoc doc;
  doc.SetText(std::string(1000, 'a'));
  struct Case {
    SourcePos pos;
    std::string text;
    bool allowed;
  };
  const Case cases[] = {
      {{0, 0}, std::string(24, 'x'), true},
      {{0, 0}, std::string(25, 'x'), false},               // one line of 1025 bytes
      {{500, 0}, "x\r\n" + std::string(524, 'y'), true},   // 501 and 1024
      {{500, 0}, "x\r\n" + std::string(525, 'y'), false},  // the rest of the line follows the last piece
      {{0, 0}, std::string(24, 'x') + "\r\n", true},
      {{0, 0}, std::string(25, 'x') + "\n", false},  // measured with the line's current length
      {{0, 0}, "a\n" + std::string(1024, 'm') + "\nb", false},
      {{0, 0}, "a\n" + std::string(1023, 'm') + "\nb", true},
      {{1024, 0}, "x", false},
      {{1020, 0}, "abcd", true},  // virtual space: 1020 + 4
      {{1020, 0}, "abcde", false},
      {{0, 5}, std::string(1024, 'z'), true},  // a line beyond the last
  };
  for (const Case &c : cases)
    EXPECT_EQ(doc.CanInsertText(c.pos, c.text.c_str()) != 0, c.allowed) << c.pos.col << " " << c.text.size();
}

TEST(SourceDoc, InsertTextTable) {
  struct Case {
    const char *text;
    SourcePos pos;
    const char *insert;
    const char *expected;
    SourcePos end;
  };
  const Case cases[] = {
      {"abc", {1, 0}, "XY", "aXYbc", {3, 0}},
      {"abc", {1, 0}, "X\r\nY", "aX\nYbc", {1, 1}},
      {"abc", {1, 0}, "X\rY\nZ\r\n", "aX\nY\nZ\nbc", {0, 3}},
      {"abc", {5, 0}, "X", "abc  X", {6, 0}},
      {"abc", {0, 2}, "X", "abc\n\nX", {1, 2}},
      {"abc", {0, 0}, "", "abc", {0, 0}},
  };
  for (const Case &c : cases) {
    MibTestDoc doc;
    doc.SetText(c.text);
    EXPECT_EQ(doc.InsertText(c.pos, c.insert), c.end) << c.insert;
    EXPECT_EQ(doc.Text(), c.expected) << c.insert;
  }
}

// A line record that counts how often lines are moved about in storage.
struct CountedLine {
  static inline long moves = 0;
  std::string text;
  CountedLine() = default;
  CountedLine(const CountedLine &other) : text(other.text) { ++moves; }
  CountedLine(CountedLine &&other) noexcept : text(std::move(other.text)) { ++moves; }
  CountedLine &operator=(const CountedLine &other) {
    text = other.text;
    ++moves;
    return *this;
  }
  CountedLine &operator=(CountedLine &&other) noexcept {
    text = std::move(other.text);
    ++moves;
    return *this;
  }
};

class CountedDoc : public CSourceDocTemplMfc<CountedLine> {
 public:
  CountedDoc() { ResetContents(); }
};

// A text of many lines inserted near the top of a long document makes room
// for its lines at once: the lines below move once, not once per new line.
TEST(SourceDoc, InsertTextMovesTheLinesBelowOnce) {
  constexpr int kLines = 3000;
  std::string text;
  for (int i = 0; i < kLines; ++i) text += "row " + std::to_string(i) + "\r\n";
  CountedDoc doc;
  doc.InsertText(SourcePos(0, 0), text.c_str());
  ASSERT_EQ(doc.GetLineCount(), kLines + 1);
  CountedLine::moves = 0;
  EXPECT_EQ(doc.InsertText(SourcePos(2, 1), text.c_str()), SourcePos(0, 1 + kLines));
  EXPECT_LT(CountedLine::moves, 20L * kLines);
  ASSERT_EQ(doc.GetLineCount(), 2 * kLines + 1);
  EXPECT_EQ(Line(doc, 0), "row 0");
  EXPECT_EQ(Line(doc, 1), "rorow 0");
  EXPECT_EQ(Line(doc, kLines), "row 2999");
  EXPECT_EQ(Line(doc, kLines + 1), "w 1");
  EXPECT_EQ(Line(doc, 2 * kLines - 1), "row 2999");
  EXPECT_EQ(Line(doc, 2 * kLines), "");
}

TEST(SourceDoc, DeleteRangeTable) {
  struct Case {
    const char *text;
    SourcePos start, end;
    const char *expected;
  };
  const Case cases[] = {
      {"l0\nl1\nl2\nl3\nl4\nabcdef\nmiddle\nxyz123", {3, 5}, {2, 7}, "l0\nl1\nl2\nl3\nl4\nabcz123"},
      {"abc\ndef", {3, 0}, {4, 0}, "abcdef"},  // from the end of a line one column beyond it
      {"abc\ndef", {1, 0}, {2, 0}, "ac\ndef"},
      {"abc\ndef", {9, 0}, {1, 1}, "abcef"},     // a start in virtual space keeps the whole line
      {"abc\ndef", {1, 0}, {1, 0}, "abc\ndef"},  // an empty range
      {"abc\ndef", {0, 4}, {1, 4}, "abc\ndef"},  // beyond the last line
      {"abc\ndef", {2, 1}, {9, 1}, "abc\nde"},   // the last line has no break to delete
  };
  for (const Case &c : cases) {
    MibTestDoc doc;
    doc.SetText(c.text);
    doc.DeleteRange(c.start, c.end);
    EXPECT_EQ(doc.Text(), c.expected) << c.text;
  }
}

TEST(SourceDoc, CanDeleteRefusesJoinsPastTheLimit) {
  MibTestDoc doc;
  doc.SetText(std::string(600, 'a') + "\n" + std::string(424, 'b') + "\n" + std::string(425, 'c'));
  EXPECT_TRUE(doc.CanDelete({600, 0}, {601, 0}));  // 600 + 424
  EXPECT_TRUE(doc.CanDelete({424, 1}, {425, 1}));  // 424 + 425
  EXPECT_FALSE(doc.CanDelete({600, 0}, {0, 2}));   // 600 + 425
  doc.SetText(std::string(600, 'a') + "\n" + std::string(425, 'b'));
  EXPECT_FALSE(doc.CanDelete({600, 0}, {601, 0}));
}

TEST(SourceDoc, GetTextMeasuresAndCopies) {
  MibTestDoc doc;
  doc.SetText("abc\ndef\ngh");
  int size = 0;
  ASSERT_TRUE(doc.GetText({0, 0}, {0, 0}, nullptr, size, 1));
  EXPECT_EQ(size, 1);
  struct Case {
    SourcePos start, end;
    const char *text;
  };
  const Case cases[] = {
      {{1, 0}, {2, 1}, "bc\r\nde"},
      {{1, 0}, {4, 0}, "bc\r\n"},  // ending beyond its last line's end
      {{5, 0}, {1, 1}, "\r\nd"},
      {{0, 0}, {2, 2}, "abc\r\ndef\r\ngh"},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(doc.GetText(c.start, c.end, nullptr, size, 1));
    EXPECT_EQ(size, static_cast<int>(strlen(c.text)) + 1);
    std::string buffer(static_cast<size_t>(size), '?');
    int small = size - 1;
    EXPECT_FALSE(doc.GetText(c.start, c.end, buffer.data(), small, 1));
    ASSERT_TRUE(doc.GetText(c.start, c.end, buffer.data(), size, 1));
    EXPECT_STREQ(buffer.c_str(), c.text);
  }
}

TEST(SourceDoc, FindTable) {
  MibTestDoc doc;
  doc.SetText("zz abc _ab ab\nxxab\nAB ab");
  struct Case {
    const char *pattern;
    SourcePos start;
    int backward, matchCase, wholeWord;
    bool found;
    SourcePos at;
  };
  const Case cases[] = {
      {"ab", {0, 0}, 0, 0, 0, true, {3, 0}},
      {"ab", {0, 0}, 0, 0, 1, true, {11, 0}},  // whole word skips abc and _ab
      {"ab", {12, 0}, 0, 0, 1, true, {0, 2}},  // AB without case
      {"ab", {12, 0}, 0, 1, 1, true, {3, 2}},
      {"ab", {11, 0}, 1, 0, 0, true, {11, 0}},  // backward from the match's own column
      {"ab", {10, 0}, 1, 0, 0, true, {8, 0}},
      {"ab", {1, 1}, 1, 0, 0, true, {11, 0}},
      {"qq", {0, 0}, 0, 0, 0, false, {}},
      {"ab", {4, 2}, 0, 0, 0, false, {}},  // no wrap
      {"", {5, 1}, 0, 0, 0, true, {0, 1}},
  };
  for (const Case &c : cases) {
    SourceFindSpec spec;
    spec.pattern = c.pattern;
    spec.patternLength = static_cast<int>(strlen(c.pattern));
    spec.start = c.start;
    spec.backward = c.backward;
    spec.matchCase = c.matchCase;
    spec.wholeWord = c.wholeWord;
    SourcePos pos{-1, -1};
    EXPECT_EQ(doc.Find(spec, pos) != 0, c.found) << c.pattern << " " << c.start.col << "," << c.start.line;
    if (c.found) {
      EXPECT_EQ(pos, c.at) << c.pattern << " " << c.start.col << "," << c.start.line;
    }
  }
}

TEST(SourceDoc, Bookmarks) {
  MibTestDoc doc;
  RecordingView view;
  doc.AddView(&view);
  doc.SetText("0\n1\n2\n3\n4\n5");
  EXPECT_FALSE(doc.HasBookmarks());
  EXPECT_EQ(doc.NextBookmark(2), 2);
  doc.ToggleBookmark(2);
  ASSERT_EQ(view.hints.size(), 1u);
  EXPECT_EQ(view.hints[0].flags, static_cast<uint32_t>(HINT_REPAINT));
  // The only bookmark is on the current line: both directions answer it.
  EXPECT_EQ(doc.NextBookmark(2), 2);
  EXPECT_EQ(doc.PrevBookmark(2), 2);
  doc.ToggleBookmark(4);
  doc.ToggleBookmark(0);
  EXPECT_EQ(doc.bookmarkCount, 3);
  EXPECT_EQ(doc.NextBookmark(2), 4);
  EXPECT_EQ(doc.NextBookmark(4), 0);
  EXPECT_EQ(doc.PrevBookmark(0), 4);
  EXPECT_EQ(doc.PrevBookmark(2), 0);
  // Deleting three lines of which two are bookmarked lowers the count by two.
  doc.DeleteLines(2, 3);
  EXPECT_EQ(doc.bookmarkCount, 1);
  EXPECT_TRUE(doc.IsLineFlagged(0));
  doc.ClearBookmarks();
  EXPECT_EQ(doc.bookmarkCount, 0);
  EXPECT_FALSE(doc.IsLineFlagged(0));
  EXPECT_FALSE(doc.IsLineFlagged(99));
  doc.RemoveView(&view);
}

TEST(SourceDoc, PlainTemplateKeepsNoFlags) {
  PlainDoc doc;
  doc.InsertText({0, 0}, "a\nb");
  doc.ToggleBookmark(0);
  EXPECT_FALSE(doc.IsLineFlagged(0));
  EXPECT_FALSE(doc.HasBookmarks());  // nothing was stored, nothing is counted
  EXPECT_EQ(doc.GetLineFlags(0), 0);
}

TEST(SourceDoc, LineStorage) {
  MibTestDoc doc;
  doc.SetText("a\nb\nc");
  // GetLine of line 10 in a document of 3 lines makes it 11 lines long.
  EXPECT_STREQ(doc.GetLine(10), "");
  EXPECT_EQ(doc.GetLineCount(), 11);
  for (int i = 3; i <= 10; ++i) EXPECT_EQ(doc.GetLineLength(i), 0);
  EXPECT_THROW(doc.GetLine(-1), std::invalid_argument);
  EXPECT_THROW(doc.GetLineLength(-1), std::invalid_argument);
  EXPECT_THROW(doc.InsertLine(-1), std::invalid_argument);
  EXPECT_THROW(doc.DeleteLines(-1, 1), std::invalid_argument);
  doc.InsertLine(1);
  EXPECT_EQ(Line(doc, 1), "");
  EXPECT_EQ(Line(doc, 2), "b");
  doc.InsertLine(20);
  EXPECT_EQ(doc.GetLineCount(), 21);
}

TEST(SourceDoc, MibLineAssignmentKeepsTheTargetsMarker) {
  CMibLine a;
  a.text = "x";
  a.lineWord = 0x8002;
  a.errorMarker = 0;
  CMibLine b;
  b.errorMarker = 7;
  b = a;
  EXPECT_EQ(b.text, "x");
  EXPECT_EQ(b.lineWord, 0x8002);
  EXPECT_EQ(b.errorMarker, 7);
  // Inserting and deleting lines moves whole records, markers included.
  MibTestDoc doc;
  doc.SetText("0\n1\n2");
  doc.InsertLine(0);
  doc.DeleteLines(3, 1);
  EXPECT_EQ(doc.Text(), "\n0\n1");
}

TEST(SourceDoc, ShiftTables) {
  struct Case {
    SourcePos position, start, end;
    SourcePos inserted, deleted;
  };
  const Case cases[] = {
      {{1, 2}, {3, 2}, {5, 4}, {1, 2}, {1, 2}},  // before: stays
      {{3, 2}, {3, 2}, {5, 4}, {5, 4}, {3, 2}},  // at the start
      {{7, 2}, {3, 2}, {5, 4}, {9, 4}, {3, 2}},  // behind the start on its line / inside the range
      {{1, 3}, {3, 2}, {5, 4}, {1, 5}, {3, 2}},  // a later line / inside
      {{8, 4}, {3, 2}, {5, 4}, {8, 6}, {6, 2}},  // on end's line behind end
      {{2, 9}, {3, 2}, {5, 4}, {2, 11}, {2, 7}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(CSourceDoc::ShiftForInsert(c.position, c.start, c.end), c.inserted)
        << c.position.col << "," << c.position.line;
    EXPECT_EQ(CSourceDoc::ShiftForDelete(c.position, c.start, c.end), c.deleted)
        << c.position.col << "," << c.position.line;
  }
}

TEST(SourceDoc, DisplayColumns) {
  MibTestDoc doc;
  doc.SetText("a\tb\n\xC3\xA9t\xE2\x82\xACx\n\xFFz");
  struct Case {
    SourcePos pos;
    SourcePos display;
  };
  // A tab in column 1 with tab size 4 takes display columns 1 to 3; a valid
  // multi-byte character takes one column; past the end every column is one.
  const Case toDisplay[] = {
      {{0, 0}, {0, 0}}, {{1, 0}, {1, 0}}, {{2, 0}, {4, 0}},   {{3, 0}, {5, 0}}, {{6, 0}, {8, 0}},
      {{2, 1}, {1, 1}}, {{3, 1}, {2, 1}}, {{6, 1}, {3, 1}},   {{7, 1}, {4, 1}}, {{4, 1}, {2, 1}},
      {{1, 2}, {1, 2}}, {{5, 9}, {5, 9}}, {{-3, -1}, {0, 0}},
  };
  for (const Case &c : toDisplay)
    EXPECT_EQ(SourceCharToDisplayPos(doc, c.pos, 4), c.display) << c.pos.col << "," << c.pos.line;
  const Case toChar[] = {
      {{1, 0}, {1, 0}}, {{1, 0}, {2, 0}}, {{1, 0}, {3, 0}}, {{2, 0}, {4, 0}}, {{4, 0}, {6, 0}},
      {{2, 1}, {1, 1}}, {{3, 1}, {2, 1}}, {{6, 1}, {3, 1}}, {{8, 1}, {5, 1}}, {{5, 9}, {5, 9}},
  };
  for (const Case &c : toChar)
    EXPECT_EQ(SourceDisplayToCharPos(doc, c.display, 4), c.pos) << c.display.col << "," << c.display.line;
}

TEST(SourceDoc, Utf8CharacterBounds) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xC3";
  EXPECT_EQ(Utf8CharLength(text.c_str() + 1, 2), 2);
  EXPECT_EQ(Utf8CharLength(text.c_str() + 1, 1), 1);  // cut short: one byte
  EXPECT_EQ(Utf8CharLength(text.c_str() + 3, 3), 3);
  EXPECT_EQ(Utf8CharLength(text.c_str() + 6, 4), 4);
  EXPECT_EQ(Utf8CharLength(text.c_str() + 10, 1), 1);
  EXPECT_EQ(Utf8CharLength("\xC0\x80", 2), 1);      // overlong
  EXPECT_EQ(Utf8CharLength("\xED\xA0\x80", 3), 1);  // surrogate
  int length = static_cast<int>(text.size());
  EXPECT_EQ(Utf8CharStart(text.c_str(), length, 2), 1);
  EXPECT_EQ(Utf8CharStart(text.c_str(), length, 5), 3);
  EXPECT_EQ(Utf8CharStart(text.c_str(), length, 9), 6);
  EXPECT_EQ(Utf8CharStart(text.c_str(), length, 6), 6);
}

TEST(SourceDoc, RelexStopsWhereTheStateSettles) {
  MibTestDoc doc;
  doc.SetText("a\nb\nc\nd\ne");
  char *buffer = doc.GetLineBuffer(1, 2);
  buffer[1] = '"';
  doc.ReleaseLineBuffer(1, 2);
  // An opened string runs to the end: every later line changes state.
  EXPECT_EQ(doc.RelexFrom(1), 5);
  EXPECT_EQ(doc.GetLineFlags(4) & LINEFLAG_STATE_MASK, STATE_STRING);
  // Nothing changes: the walk stops at the minimum last line.
  EXPECT_EQ(doc.RelexLines(0, 2), 2);
}

}  // namespace
