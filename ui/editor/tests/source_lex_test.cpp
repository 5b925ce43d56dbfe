// The configurable line lexer and the reserved-word table.
#include <gtest/gtest.h>

#include "editor/SourceLex.h"
#include "lex_test_util.h"

using namespace kx::editor;

using editortest::LexLine;
using editortest::LexText;
using editortest::MibTestDoc;

namespace {

// A C-like lexer with a reserved-word table.
class CLikeLex : public CSourceLex {
 public:
  explicit CLikeLex(int opts) {
    blockCommentStart = "/*";
    blockCommentEnd = "*/";
    lineCommentStart = "//";
    quoteChar = '"';
    options = opts;
    words.AddWord("int");
    words.AddWord("return");
  }
  // The last argument 1 asks for an exact-case match, so "int" is reserved while "INT" stays an
  // ordinary word.
  int IsReservedWord(const char *word, int length) override { return words.Lookup(word, length, 1); }
  CSourceRWTable words;
};

constexpr int kAll = LEX_CONTINUATION | LEX_DIRECTIVES | LEX_CNUMBERS | LEX_CHARLITERALS | LEX_ESCAPES;

TEST(SourceLex, TokenTable) {
  struct Case {
    int options;
    const char *line;
    const char *tokens;
  };
  // Expected tokens are written class:text and joined by one space, so a single blank shows as
  // "1:" followed by two spaces. With kAll, "10UL" takes one suffix letter into the number and
  // leaves L as a word, and "1e5" splits after the 1 because an exponent is taken only after a
  // decimal point, as in "12.5e+3f".
  const Case cases[] = {
      {kAll, "12.5e+3f", "4:12.5e+3f"},
      {kAll, "10UL", "3:10U 5:L"},
      {kAll, "0x1F", "3:0x1 5:F"},
      {kAll, "1e5 1.5e 7.", "3:1 5:e5 1:  4:1.5 5:e 1:  4:7."},
      {0, "12.5e+3f", "4:12.5 5:e 2:+ 3:3 5:f"},
      {0, "10UL 0x1F", "3:10 5:UL 1:  3:0 5:x1F"},
      {kAll, "int x_1 = return;", "10:int 1:  5:x_1 1:  2:= 1:  10:return 2:;"},
      {kAll, "a /* b */ c // d", "5:a 1:  7:/* b */ 1:  5:c 1:  7:// d"},
      {kAll, "\"a\\\"b\" x", "6:\"a\\\"b\" 1:  5:x"},
      {LEX_CHARLITERALS, "'a' 'b", "9:'a' 1:  2:'b"},
      {0, "'a'", "2:' 5:a 2:'"},
      {kAll, "#include <x> // c", "8:#include <x>  7:// c"},
      {kAll, "#define S \"a // b\" /* c */", "8:#define S \"a // b\"  7:/* c */"},
      {kAll, "x\t\t y", "5:x 1:\t\t  5:y"},
      {kAll, "\xC3\xA9t\xE2\x82\xAC", "2:\xC3\xA9 5:t 2:\xE2\x82\xAC"},  // one token per character
  };
  for (const Case &c : cases) {
    // A new lexer and document for each case keep an open comment or string from reaching the next
    // one.
    CLikeLex lexer(c.options);
    MibTestDoc doc;
    EXPECT_EQ(LexText(doc, lexer, c.line)[0], c.tokens) << c.line;
  }
}

TEST(SourceLex, BlockCommentRunsOverLines) {
  CLikeLex lexer(kAll);
  MibTestDoc doc;
  auto lines = LexText(doc, lexer, "a /* open\nstill */ b\nc");
  EXPECT_EQ(lines[0], "5:a 1:  7:/* open");
  EXPECT_EQ(lines[1], "7:still */ 1:  5:b");
  EXPECT_EQ(lines[2], "5:c");
  EXPECT_EQ(doc.GetLineFlags(0) & LINEFLAG_STATE_MASK, STATE_COMMENT);
  EXPECT_EQ(doc.GetLineFlags(1) & LINEFLAG_STATE_MASK, 0);
}

TEST(SourceLex, StringsAndContinuation) {
  struct Case {
    int options;
    const char *text;
    const char *second;
    uint16_t firstState;
  };
  const Case cases[] = {
      // Without continuation EndLine closes an open string.
      {LEX_ESCAPES, "s = \"open\\\nnext", "5:next", 0},
      // With it, a final backslash carries the string over.
      {LEX_CONTINUATION | LEX_ESCAPES, "s = \"open\\  \nnext\" x", "6:next\" 1:  5:x", STATE_STRING},
      {LEX_CONTINUATION, "s = \"open\nnext", "5:next", 0},
      {LEX_CONTINUATION | LEX_DIRECTIVES, "#define A \\\n  B", "8:  B", STATE_DIRECTIVE},
  };
  for (const Case &c : cases) {
    CLikeLex lexer(c.options);
    MibTestDoc doc;
    auto lines = LexText(doc, lexer, c.text);
    EXPECT_EQ(lines[1], c.second) << c.text;
    EXPECT_EQ(doc.GetLineFlags(0) & LINEFLAG_STATE_MASK, c.firstState) << c.text;
  }
}

// The default lexer gives only white space, words, numbers and single bytes,
// and stores 0 for every line.
TEST(SourceLex, DefaultLexer) {
  CSourceLex lexer;
  MibTestDoc doc;
  auto lines = LexText(doc, lexer, "int x = 12.5; /* \"s\n# y // z 'c'");
  EXPECT_EQ(lines[0], "5:int 1:  5:x 1:  2:= 1:  4:12.5 2:; 1:  2:/ 2:* 1:  2:\" 5:s");
  EXPECT_EQ(lines[1], "2:# 1:  5:y 1:  2:/ 2:/ 1:  5:z 1:  2:' 5:c 2:'");
  for (int i = 0; i < doc.GetLineCount(); ++i) EXPECT_EQ(doc.GetLineFlags(i), 0);
}

TEST(SourceLex, BookmarkSurvivesAStateChange) {
  CLikeLex lexer(kAll);
  MibTestDoc doc;
  doc.SetLexer(&lexer);
  doc.SetText("a\nb");
  doc.ToggleBookmark(0);
  char *buffer = doc.GetLineBuffer(0, 4);
  // The four bytes are copied without a terminating null; the length goes to ReleaseLineBuffer
  // instead.
  memcpy(buffer, "a /*", 4);
  doc.ReleaseLineBuffer(0, 4);
  int changed = 0;
  LexLine(doc, lexer, 0, &changed);
  // The stored state goes from 0 to STATE_COMMENT, which counts as a change; lexing the same text
  // again finds it equal and reports 0.
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(doc.GetLineFlags(0), LINEFLAG_BOOKMARK | STATE_COMMENT);
  LexLine(doc, lexer, 0, &changed);
  EXPECT_EQ(changed, 0);
}

TEST(SourceRWTable, Lookup) {
  CSourceRWTable table;
  EXPECT_EQ(table.commentChar, ';');
  table.AddWord("INTEGER");
  table.AddWord("OF");
  EXPECT_TRUE(table.Lookup("integer", 7, 0));
  EXPECT_FALSE(table.Lookup("integer", 7, 1));
  EXPECT_TRUE(table.Lookup("INTEGERS", 7, 1));  // the first length bytes
  // Six bytes give "INTEGE", and the beginning of a listed word is no match.
  EXPECT_FALSE(table.Lookup("INTEGER", 6, 1));
  EXPECT_FALSE(table.Lookup("LONGERWORD", 10, 0));  // no list of that length
  EXPECT_FALSE(table.Lookup("", 0, 0));
  EXPECT_FALSE(table.Lookup("x", -1, 0));
}

}  // namespace
