// Undo operations and the history: each operation's Do and Undo, the history
// limits and the modified flag, the take-back of operations that fail
// part-way, and a seeded random mix of edits on a real module.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "editor/SourceOps.h"
#include "editortest/MibTestDoc.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

using namespace kx::editor;

using editortest::MibTestDoc;
using editortest::RecordingView;
namespace fs = std::filesystem;

namespace {

// Display columns with tab size 4, as a view computes them.
class Columns : public ISourceColumnView {
 public:
  explicit Columns(CSourceDoc &doc) : doc_(doc) {}
  SourcePos CharToDisplayPos(SourcePos pos) override { return SourceCharToDisplayPos(doc_, pos, 4); }
  SourcePos DisplayToCharPos(SourcePos pos) override { return SourceDisplayToCharPos(doc_, pos, 4); }

 private:
  CSourceDoc &doc_;
};

int Type(CSourceDoc &doc, SourcePos pos, char ch, int overwrite = 0) {
  return doc.Execute(std::make_unique<CChInsertOp>(pos, ch, overwrite));
}

TEST(SourceOps, HistoryKeepsTheLast256) {
  MibTestDoc doc;
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(Type(doc, {i, 0}, static_cast<char>('a' + i % 26)));
  EXPECT_EQ(doc.HistoryCount(), 256);
  for (int i = 0; i < 300; ++i) doc.Undo();
  EXPECT_EQ(doc.GetLineLength(0), 44);
  EXPECT_TRUE(doc.IsModified());
  for (int i = 0; i < 300; ++i) doc.Redo();
  EXPECT_EQ(doc.GetLineLength(0), 300);
}

TEST(SourceOps, ModifiedFlagFollowsTheSavedPosition) {
  kxtest::TempEnvironment env;
  MibTestDoc doc;
  doc.SetText("abc");
  ASSERT_EQ(doc.Save(env.Path("f.mib").c_str()), 1);
  ASSERT_EQ(doc.Load(env.Path("f.mib").c_str()), 1);
  // 257 edits: the loaded state falls out of the history.
  for (int i = 0; i < 257; ++i) ASSERT_TRUE(Type(doc, {0, 0}, 'x'));
  while (doc.CanUndo()) doc.Undo();
  EXPECT_EQ(doc.GetLineLength(0), 4);
  EXPECT_TRUE(doc.IsModified());
  // After a save, edits undone all the way are unmodified again.
  ASSERT_EQ(doc.Save(env.Path("f.mib").c_str()), 1);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(Type(doc, {0, 0}, 'y'));
  EXPECT_TRUE(doc.IsModified());
  for (int i = 0; i < 5; ++i) doc.Undo();
  EXPECT_FALSE(doc.IsModified());
  doc.Redo();
  EXPECT_TRUE(doc.IsModified());
  ASSERT_EQ(doc.Save(env.Path("f.mib").c_str()), 1);
  ASSERT_TRUE(Type(doc, {0, 0}, 'y'));
  doc.Undo();
  EXPECT_FALSE(doc.IsModified());
  // Undo past the saved state, then a new edit: redo is gone, and with it the saved state.
  doc.Undo();
  EXPECT_TRUE(doc.IsModified());
  EXPECT_TRUE(doc.CanRedo());
  ASSERT_TRUE(Type(doc, {0, 0}, 'z'));
  EXPECT_FALSE(doc.CanRedo());
  doc.Undo();
  EXPECT_TRUE(doc.IsModified());  // the saved state was among the removed steps
  ASSERT_EQ(doc.Save(env.Path("f.mib").c_str()), 1);
  EXPECT_FALSE(doc.IsModified());
}

TEST(SourceOps, ExecuteRefusals) {
  MibTestDoc doc;
  doc.SetText(std::string(1024, 'a'));
  // A refused edit changes nothing: not the text, not the history, not the flag.
  EXPECT_FALSE(Type(doc, {5, 0}, 'x'));
  EXPECT_EQ(doc.lastError, SRCERR_LINE_LENGTH);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.HistoryCount(), 0);
  doc.readOnly = 1;
  EXPECT_FALSE(doc.Execute(std::make_unique<CDeleteOp>(SourcePos(0, 0), SourcePos(1, 0))));
  EXPECT_EQ(doc.lastError, SRCERR_READ_ONLY);
  EXPECT_EQ(doc.GetLineLength(0), 1024);
  EXPECT_FALSE(doc.IsModified());
  doc.readOnly = 0;
  doc.undoEnabled = 0;
  EXPECT_TRUE(doc.Execute(std::make_unique<CDeleteOp>(SourcePos(0, 0), SourcePos(1, 0))));
  EXPECT_EQ(doc.HistoryCount(), 0);
  EXPECT_TRUE(doc.IsModified());
}

TEST(SourceOps, TypingPastTheEndIsUndoneExactly) {
  struct Case {
    const char *text;
    SourcePos pos;
    int overwrite;
    const char *typed;
  };
  const Case cases[] = {
      {"abc\ndef", {0, 4}, 0, "abc\ndef\n\n\nx"},    // beyond the last line
      {"abc\ndef", {10, 1}, 0, "abc\ndef       x"},  // beyond the end of the last line
      {"abc\ndef", {10, 0}, 0, "abc       x\ndef"},  // beyond the end of another line
      {"abc\ndef", {10, 0}, 1, "abc       x\ndef"},
      {"abc\ndef", {3, 0}, 1, "abcx\ndef"},  // overwrite at the end of a line
      {"abc\ndef", {1, 0}, 1, "axc\ndef"},
      {"abc\ndef", {1, 0}, 0, "axbc\ndef"},
  };
  for (const Case &c : cases) {
    MibTestDoc doc;
    doc.SetText(c.text);
    ASSERT_TRUE(Type(doc, c.pos, 'x', c.overwrite));
    EXPECT_EQ(doc.Text(), c.typed);
    doc.Undo();
    EXPECT_EQ(doc.Text(), c.text) << c.typed;
    doc.Redo();
    EXPECT_EQ(doc.Text(), c.typed);
  }
}

TEST(SourceOps, LineBreaks) {
  struct Case {
    SourcePos pos;
    const char *typed;
  };
  const Case cases[] = {
      {{2, 0}, "ab\ncd\nef"}, {{0, 0}, "\nabcd\nef"}, {{4, 0}, "abcd\n\nef"}, {{2, 1}, "abcd\nef\n"}};
  for (const Case &c : cases) {
    MibTestDoc doc;
    doc.SetText("abcd\nef");
    RecordingView view;
    doc.AddView(&view);
    ASSERT_TRUE(Type(doc, c.pos, '\n'));
    EXPECT_EQ(doc.Text(), c.typed);
    ASSERT_FALSE(view.hints.empty());
    const SourceUpdateHint &hint = view.hints.back();
    EXPECT_EQ(hint.flags, HINT_INSERTED | HINT_CARET | HINT_REDRAW | HINT_LINECOUNT);
    EXPECT_EQ(hint.caret, SourcePos(0, c.pos.line + 1));
    EXPECT_EQ(hint.rangeStart, c.pos);
    doc.Undo();
    EXPECT_EQ(doc.Text(), "abcd\nef");
    doc.RemoveView(&view);
  }
}

TEST(SourceOps, CharacterHints) {
  MibTestDoc doc;
  doc.SetText("abc");
  RecordingView view;
  doc.AddView(&view);
  ASSERT_TRUE(Type(doc, {1, 0}, 'x'));
  ASSERT_EQ(view.hints.size(), 1u);
  EXPECT_EQ(view.hints[0].flags, HINT_CARET | HINT_REDRAW | HINT_INSERTED);
  EXPECT_EQ(view.hints[0].caret, SourcePos(2, 0));
  EXPECT_EQ(view.hints[0].rangeEnd, SourcePos(2, 0));
  doc.Undo();
  EXPECT_EQ(view.hints.back().flags, HINT_CARET | HINT_REDRAW | HINT_LINECOUNT | HINT_DELETED);
  EXPECT_EQ(view.hints.back().caret, SourcePos(1, 0));
  ASSERT_TRUE(Type(doc, {1, 0}, 'y', 1));
  EXPECT_EQ(view.hints.back().flags, HINT_CARET | HINT_REDRAW);
  doc.RemoveView(&view);
}

TEST(SourceOps, InsertAndDeleteRoundTrips) {
  struct Case {
    const char *kind;
    SourcePos a, b;
    const char *text;
    const char *done;
  };
  const char *original = "line zero\n\tline one\nshort\nlast line";
  const Case cases[] = {
      {"insert", {5, 0}, {}, "A\r\nB\nC", "line A\nB\nCzero\n\tline one\nshort\nlast line"},
      {"insert", {8, 2}, {}, "X\r\nY", "line zero\n\tline one\nshort   X\nY\nlast line"},
      {"insert", {2, 6}, {}, "Z", "line zero\n\tline one\nshort\nlast line\n\n\n  Z"},
      {"replace", {5, 0}, {4, 1}, "R", "line Re one\nshort\nlast line"},
      {"replace", {9, 2}, {0, 3}, "--", "line zero\n\tline one\nshort    --last line"},
      {"delete", {3, 0}, {2, 2}, "", "linort\nlast line"},
      {"delete", {9, 2}, {1, 3}, "", "line zero\n\tline one\nshortast line"},
      {"delete", {7, 3}, {30, 3}, "", "line zero\n\tline one\nshort\nlast li"},
      {"delete", {4, 3}, {2, 9}, "", "line zero\n\tline one\nshort\nlast"},
  };
  for (const Case &c : cases) {
    MibTestDoc doc;
    doc.SetText(original);
    std::unique_ptr<CSourceOp> op;
    if (std::string(c.kind) == "delete") {
      op = std::make_unique<CDeleteOp>(c.a, c.b);
    } else {
      auto insert = std::make_unique<CInsertOp>(c.a, c.text);
      if (std::string(c.kind) == "replace") insert->SetReplaceRange(c.b);
      op = std::move(insert);
    }
    ASSERT_TRUE(doc.Execute(std::move(op))) << c.done;
    EXPECT_EQ(doc.Text(), c.done);
    doc.Undo();
    EXPECT_EQ(doc.Text(), original) << c.done;
    doc.Redo();
    EXPECT_EQ(doc.Text(), c.done);
  }
}

TEST(SourceOps, ColumnBlocks) {
  MibTestDoc doc;
  Columns columns(doc);
  const char *original = "abcdef\nab\n\tcdef\nxyz";
  doc.SetText(original);
  // A three-row block pasted near the end: rows beyond the last line are made.
  ASSERT_TRUE(doc.Execute(std::make_unique<CColInsertOp>(&columns, SourcePos(1, 2), "11\r\n22\r\n33\r\n")));
  EXPECT_EQ(doc.Text(), "abcdef\nab\n\t11cdef\nxyz 22\n    33");
  doc.Undo();
  EXPECT_EQ(doc.Text(), original);
  EXPECT_EQ(doc.GetLineCount(), 4);
  // Text after the last break is not inserted; without any break nothing is.
  ASSERT_TRUE(doc.Execute(std::make_unique<CColInsertOp>(&columns, SourcePos(1, 0), "QQ")));
  EXPECT_EQ(doc.Text(), original);
  // A block from display column 1 to 5 over three rows, a short one among
  // them; the tab whose span the left edge lies in goes with the block.
  ASSERT_TRUE(doc.Execute(std::make_unique<CColDeleteOp>(&columns, SourcePos(1, 0), SourcePos(2, 2))));
  EXPECT_EQ(doc.Text(), "af\na\ndef\nxyz");
  doc.Undo();
  EXPECT_EQ(doc.Text(), original);
  doc.Redo();
  EXPECT_EQ(doc.Text(), "af\na\ndef\nxyz");
}

// A column insert, a column delete, a move and an operation list that fail
// part-way take back the parts they applied and stay out of the history.
TEST(SourceOps, PartialFailuresAreTakenBack) {
  const std::string full(1024, 'f');
  const std::string original = "abc\n" + full + "\nxyz";
  auto check = [&](std::unique_ptr<CSourceOp> op, MibTestDoc &doc) {
    int before = doc.HistoryCount();
    EXPECT_FALSE(doc.Execute(std::move(op)));
    EXPECT_EQ(doc.lastError, SRCERR_LINE_LENGTH);
    EXPECT_EQ(doc.Text(), original);
    EXPECT_EQ(doc.HistoryCount(), before);
    EXPECT_FALSE(doc.IsModified());
  };
  MibTestDoc doc;
  Columns columns(doc);
  doc.SetText(original);
  check(std::make_unique<CColInsertOp>(&columns, SourcePos(1, 0), "1\r\n2\r\n3\r\n"), doc);
  auto list = std::make_unique<CSourceOpList>();
  list->parts.push_back(std::make_unique<CInsertOp>(SourcePos(0, 0), "\t"));
  list->parts.push_back(std::make_unique<CInsertOp>(SourcePos(0, 1), "\t"));
  list->parts.push_back(std::make_unique<CInsertOp>(SourcePos(0, 2), "\t"));
  check(std::move(list), doc);
  // The move's deletion is done first; its insertion would make a line too long.
  auto move = std::make_unique<CMoveOp>(SourcePos(1, 1), "xx");
  move->SetDeletePart(std::make_unique<CDeleteOp>(SourcePos(0, 0), SourcePos(1, 0)));
  check(std::move(move), doc);
}

// Typing over a selection that lies in the virtual space beyond the longest
// line a document takes fails, and the lines stay as they were: the line
// break the selection took is put back where the deletion removed it, not
// after a line filled with blanks to the selection's column; a selection
// beyond the last line adds no lines.
TEST(SourceOps, AReplacementRefusedPastTheLineLimitLeavesTheLines) {
  struct Case {
    SourcePos start, end;
  };
  const Case cases[] = {
      {{1030, 0}, {1033, 0}},  // on a short line, past the limit
      {{1030, 0}, {2, 1}},     // from there into the next line
      {{1024, 1}, {1025, 1}},  // at the limit on the line that is full
      {{1030, 3}, {1033, 3}},  // on the line after the last one, past the limit
      {{4, 5}, {6, 6}},        // lines beyond the last one, the text too long
  };
  const std::string original = "abc\n" + std::string(1024, 'f') + "\nxyz";
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.start.col << ":" << c.start.line << "-" << c.end.col << ":"
                                    << c.end.line);
    MibTestDoc doc;
    doc.SetText(original);
    RecordingView view;
    doc.AddView(&view);
    // Within the limit the text is too long itself.
    const std::string text = c.start.col < 1024 ? std::string(1030, 'w') : "\xC3\xA9";
    auto op = std::make_unique<CInsertOp>(c.start, text.c_str());
    op->SetReplaceRange(c.end);
    EXPECT_FALSE(doc.Execute(std::move(op)));
    EXPECT_EQ(doc.lastError, SRCERR_LINE_LENGTH);
    EXPECT_EQ(doc.Text(), original);
    EXPECT_EQ(doc.HistoryCount(), 0);
    // The change notices say where the text went and came back: another
    // view's positions behind the range are where they were.
    for (SourcePos kept : {SourcePos(1, 0), SourcePos(2, 1), SourcePos(1024, 1), SourcePos(1, 2)}) {
      SourcePos pos = kept;
      for (const SourceUpdateHint &hint : view.hints) {
        if (hint.flags & HINT_DELETED) pos = CSourceDoc::ShiftForDelete(pos, hint.rangeStart, hint.rangeEnd);
        if (hint.flags & HINT_INSERTED) pos = CSourceDoc::ShiftForInsert(pos, hint.rangeStart, hint.rangeEnd);
      }
      if (kept > c.start) EXPECT_EQ(pos, kept) << kept.col << ":" << kept.line;
    }
  }
}

// A refused replacement over several lines puts back their flag words too:
// the bookmark on a line inside the range stays, and the lines inside a
// string that spans them keep the string's state (and so its colour).
TEST(SourceOps, AReplacementRefusedOverSeveralLinesKeepsTheirFlags) {
  MibTestDoc doc;
  doc.SetText("a \"open\nmiddle\nclose\" b\n" + std::string(1000, 'f') + "\nend");
  doc.ToggleBookmark(1);
  std::vector<uint16_t> flags;
  for (int line = 0; line < doc.GetLineCount(); ++line) flags.push_back(doc.GetLineFlags(line));
  ASSERT_NE(flags[1] & LINEFLAG_STATE_MASK, 0);  // inside the string
  const std::string before = doc.Text();
  // The text's first piece would make line 0 longer than the limit.
  const std::string text = std::string(1030, 'x') + "\r\ny";
  auto op = std::make_unique<CInsertOp>(SourcePos(3, 0), text.c_str());
  op->SetReplaceRange(SourcePos(2, 2));
  EXPECT_FALSE(doc.Execute(std::move(op)));
  EXPECT_EQ(doc.lastError, SRCERR_LINE_LENGTH);
  EXPECT_EQ(doc.Text(), before);
  for (int line = 0; line < doc.GetLineCount(); ++line)
    EXPECT_EQ(doc.GetLineFlags(line), flags[line]) << line;
  EXPECT_TRUE(doc.IsLineFlagged(1));
  EXPECT_EQ(doc.bookmarkCount, 1);
}

TEST(SourceOps, MoveWithItsDeletion) {
  MibTestDoc doc;
  doc.SetText("one two three");
  auto move = std::make_unique<CMoveOp>(SourcePos(0, 0), "two ");
  move->SetDeletePart(std::make_unique<CDeleteOp>(SourcePos(4, 0), SourcePos(8, 0)));
  ASSERT_TRUE(doc.Execute(std::move(move)));
  EXPECT_EQ(doc.Text(), "two one three");
  doc.Undo();
  EXPECT_EQ(doc.Text(), "one two three");
  doc.Redo();
  EXPECT_EQ(doc.Text(), "two one three");
}

TEST(SourceOps, FindAndReplace) {
  const char *original = "a cat, a cat\ncat\nthe cat";
  struct Case {
    SourcePos start, limit;
    const char *pattern, *replacement;
    int all;
    int ok, count;
    const char *result;
  };
  const Case cases[] = {
      {{0, 0}, {-1, 0}, "cat", "dog", 1, 1, 4, "a dog, a dog\ndog\nthe dog"},
      {{0, 0}, {-1, 0}, "cat", "dog", 0, 1, 1, "a dog, a cat\ncat\nthe cat"},
      {{0, 0}, {0, 2}, "cat", "cats", 1, 1, 3, "a cats, a cats\ncats\nthe cat"},
      {{0, 0}, {0, 0}, "cat", "x", 1, 0, 0, original},  // the first match lies beyond the limit
      {{0, 0}, {-1, 0}, "cow", "x", 1, 0, 0, original},
      {{0, 0}, {-1, 0}, "", "x", 1, 0, 0, original},  // an empty pattern replaces nothing
      {{0, 0}, {-1, 0}, "cat", "cat cat", 1, 1, 4, "a cat cat, a cat cat\ncat cat\nthe cat cat"},
  };
  for (const Case &c : cases) {
    MibTestDoc doc;
    doc.SetText(original);
    auto op = std::make_unique<CFindAndReplaceOp>(c.start, c.limit, c.pattern, c.replacement);
    op->replaceAll = c.all;
    CFindAndReplaceOp *raw = op.get();
    EXPECT_EQ(doc.Execute(std::move(op)), c.ok) << c.pattern << " " << c.replacement;
    EXPECT_EQ(doc.Text(), c.result);
    if (!c.ok) {
      EXPECT_EQ(doc.lastError, SRCERR_NOT_FOUND);
      continue;
    }
    EXPECT_EQ(raw->count, c.count);
    doc.Undo();
    EXPECT_EQ(doc.Text(), original);
    // Redo repeats the same replacements without searching again.
    raw->spec.patternLength = 1;
    doc.Redo();
    EXPECT_EQ(doc.Text(), c.result);
  }
}

// Replace All over a selection: the end of the range moves with the
// replacements on its line, and a match that reaches past the end is not
// replaced (the fixed end missed matches, or replaced text after the
// selection). A replacement with a line break ends on a later line: the
// search goes on behind it, not in the text it put there, and the
// selection's end moves down with the lines. (The selection cases come
// before the others: without them kept, the others never end.)
TEST(SourceOps, ReplaceAllWithALineBreakGoesOnBehindTheReplacement) {
  struct Case {
    const char *text;
    SourcePos limit;
    const char *pattern, *replacement, *result;
    int count;
  } cases[] = {
      {"aaaa", {4, 0}, "a", "bbb", "bbbbbbbbbbbb", 4},
      {"bar foo bar", {7, 0}, "bar", "", " foo bar", 1},
      {"abab", {3, 0}, "ab", "x", "xab", 1},
      {"cat cat\ncat cat", {3, 1}, "cat", "dog", "dog dog\ndog cat", 3},
      {"x x", {3, 0}, "x", "\r\nx", "\nx \nx", 2},
      {"a b\na b\na b", {1, 1}, "a", "\r\na", "\na b\n\na b\na b", 2},
      {"ax\nbx x", {-1, 0}, "x", "\r\nx", "a\nx\nb\nx \nx", 3},
      {"y", {-1, 0}, "y", "x\ny", "x\ny", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    MibTestDoc doc;
    doc.SetText(c.text);
    auto op = std::make_unique<CFindAndReplaceOp>(SourcePos(0, 0), c.limit, c.pattern, c.replacement);
    CFindAndReplaceOp *raw = op.get();
    ASSERT_TRUE(doc.Execute(std::move(op)));
    ASSERT_EQ(doc.Text(), c.result);
    EXPECT_EQ(raw->count, c.count);
    doc.Undo();
    EXPECT_EQ(doc.Text(), c.text);
    doc.Redo();
    EXPECT_EQ(doc.Text(), c.result);
  }
}

// When one replacement of a replace-all fails, the document is left exactly as
// it was and the operation stays out of the history.
TEST(SourceOps, ReplaceAllFailingInOnePart) {
  MibTestDoc doc;
  const std::string original = "ab ab\n" + std::string(1021, 'z') + "ab\nab";
  doc.SetText(original);
  ASSERT_TRUE(Type(doc, {0, 2}, 'q'));
  doc.Undo();
  auto op = std::make_unique<CFindAndReplaceOp>(SourcePos(0, 0), SourcePos(-1, 0), "ab", "abcd");
  EXPECT_FALSE(doc.Execute(std::move(op)));
  EXPECT_EQ(doc.lastError, SRCERR_LINE_LENGTH);
  EXPECT_EQ(doc.Text(), original);
  EXPECT_EQ(doc.HistoryCount(), 1);
  EXPECT_TRUE(doc.CanRedo());  // the failed operation did not cut the redo steps
  EXPECT_FALSE(doc.IsModified());
}

// ---------------------------------------------------------------------------
// A replacement whose range runs into the virtual space of the last line,
// as typing or pasting over a selection dragged past the end of the text
// makes one: undo gives back exactly the text before, without a line more.
TEST(SourceOps, AReplacementPastTheEndOfTheLastLineUndoesExactly) {
  struct Case {
    SourcePos start, end;
    const char *text;
  };
  const Case cases[] = {
      {{1, 1}, {6, 1}, "Z"},       // from inside the line into virtual space
      {{4, 1}, {8, 1}, "Z"},       // wholly in virtual space
      {{3, 1}, {4, 1}, ""},        // from the line's end, nothing put in
      {{1, 0}, {6, 1}, "p\r\nq"},  // from the line above, two lines put in
      {{1, 3}, {5, 3}, "Z"},       // a range beyond the last line
      {{1, 0}, {6, 0}, "Z"},       // past the end of a line that is not the last: joins
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.start.col << ":" << c.start.line << "-" << c.end.col << ":"
                                    << c.end.line << " '" << c.text << "'");
    MibTestDoc doc;
    doc.SetText("ab\nEND");
    auto op = std::make_unique<CInsertOp>(c.start, c.text);
    op->SetReplaceRange(c.end);
    ASSERT_TRUE(doc.Execute(std::move(op)));
    const std::string edited = doc.Text();
    doc.Undo();
    EXPECT_EQ(doc.Text(), "ab\nEND");
    doc.Redo();
    EXPECT_EQ(doc.Text(), edited);
  }
  // A column block pasted over such a range.
  MibTestDoc doc;
  doc.SetText("ab\nEND");
  Columns columns(doc);
  auto block = std::make_unique<CColInsertOp>(&columns, SourcePos(1, 1), "x\r\ny\r\n");
  block->SetReplaceRange(SourcePos(6, 1));
  ASSERT_TRUE(doc.Execute(std::move(block)));
  doc.Undo();
  EXPECT_EQ(doc.Text(), "ab\nEND");
}

// A seeded random mix of edits on a real module.

class RandomEdits {
 public:
  RandomEdits(MibTestDoc &doc, unsigned seed) : doc_(doc), columns_(doc), rng_(seed) {}

  std::unique_ptr<CSourceOp> Next() {
    switch (Pick(9)) {
      case 0:
      case 1:
        return std::make_unique<CChInsertOp>(Position(), Char(), Pick(3) == 0);
      case 2:
        return std::make_unique<CChInsertOp>(Position(), '\n', 0);
      case 3: {
        texts_.push_back(Text());
        auto op = std::make_unique<CInsertOp>(Position(), texts_.back().c_str());
        if (Pick(2)) op->SetReplaceRange(After(op->pos));
        return op;
      }
      case 4: {
        SourcePos start = Position();
        return std::make_unique<CDeleteOp>(start, After(start));
      }
      case 5: {
        texts_.push_back("ab\r\n\tc\r\nd\r\n");
        auto op = std::make_unique<CColInsertOp>(&columns_, Position(), texts_.back().c_str());
        if (Pick(3) == 0) op->SetReplaceRange(After(op->pos));
        return op;
      }
      case 6: {
        SourcePos start = Position();
        SourcePos end(static_cast<int32_t>(Pick(30)), start.line + static_cast<int32_t>(Pick(4)));
        return std::make_unique<CColDeleteOp>(&columns_, start, end);
      }
      case 7: {
        static const char *const patterns[][2] = {
            {"OBJECT", "OBJ"}, {"::=", "::= "}, {"\"", "''"}, {"--", ""}};
        const auto &p = patterns[Pick(4)];
        auto op = std::make_unique<CFindAndReplaceOp>(Position(), SourcePos(-1, 0), p[0], p[1]);
        op->replaceAll = static_cast<int>(Pick(2));
        return op;
      }
      default: {
        auto list = std::make_unique<CSourceOpList>();
        SourcePos at = Position();
        for (int i = 0; i < 3; ++i)
          list->parts.push_back(std::make_unique<CInsertOp>(SourcePos(0, at.line + i), "  "));
        list->parts.push_back(std::make_unique<CDeleteOp>(SourcePos(0, at.line), SourcePos(1, at.line)));
        return list;
      }
    }
  }
  uint32_t Pick(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }

 private:
  SourcePos Position() {
    int line = static_cast<int>(Pick(static_cast<uint32_t>(doc_.GetLineCount() + 2)));
    int length = line < doc_.GetLineCount() ? doc_.GetLineLength(line) : 0;
    return SourcePos(static_cast<int32_t>(Pick(static_cast<uint32_t>(length + 5))), line);
  }
  SourcePos After(SourcePos start) {
    int line = start.line + static_cast<int>(Pick(3));
    int length = line < doc_.GetLineCount() ? doc_.GetLineLength(line) : 0;
    SourcePos end(static_cast<int32_t>(Pick(static_cast<uint32_t>(length + 3))), line);
    return end < start ? start : end;
  }
  char Char() {
    static const char chars[] = "ax Z9\t\"-'{";
    return chars[Pick(sizeof chars - 1)];
  }
  std::string Text() {
    static const char *const pieces[] = {"x", "\r\n", "\n", "\"str", "-- c", "\t", "OBJECT-TYPE", "\r"};
    std::string text;
    for (uint32_t i = 0, n = 1 + Pick(5); i < n; ++i) text += pieces[Pick(8)];
    return text;
  }

  MibTestDoc &doc_;
  Columns columns_;
  std::mt19937 rng_;
  std::vector<std::string> texts_;
};

fs::path CorpusModule(const char *name) {
  for (const std::string &folder : kxtest::MibCorpusFolders())
    if (fs::exists(fs::path(folder) / name)) return fs::path(folder) / name;
  return {};
}

TEST(SourceOps, RandomMixOnARealModule) {
  fs::path module = CorpusModule("SNMPv2-MIB.mib");
  ASSERT_FALSE(module.empty()) << "erlang-snmp's SNMPv2-MIB.mib is not installed";
  kxtest::TempEnvironment env;
  for (unsigned seed : {1u, 7u, 2024u}) {
    MibTestDoc doc;
    ASSERT_EQ(doc.Load(module.c_str()), 1);
    const std::string loaded = doc.Text();
    std::string savedText = loaded;
    RandomEdits edits(doc, seed);
    int executed = 0;
    for (int step = 0; step < 220; ++step) {
      uint32_t action = edits.Pick(10);
      if (action == 0) {
        doc.Undo();
      } else if (action == 1) {
        doc.Redo();
      } else if (action == 2 && edits.Pick(4) == 0) {
        ASSERT_EQ(doc.Save(env.Path("mix.mib").c_str()), 1);
        savedText = doc.Text();
      } else {
        executed += doc.Execute(edits.Next());
      }
      ASSERT_EQ(doc.IsModified() != 0, !doc.IsAtSavedPos()) << "seed " << seed << " step " << step;
      if (doc.IsAtSavedPos()) {
        ASSERT_EQ(doc.Text(), savedText) << "seed " << seed << " step " << step;
      }
    }
    ASSERT_LE(executed, doc.undoLimit);
    EXPECT_GT(executed, 100);
    while (doc.CanRedo()) doc.Redo();
    const std::string edited = doc.Text();
    while (doc.CanUndo()) doc.Undo();
    EXPECT_TRUE(doc.Text() == loaded) << "seed " << seed;
    while (doc.CanRedo()) doc.Redo();
    EXPECT_TRUE(doc.Text() == edited) << "seed " << seed;
  }
}

}  // namespace
