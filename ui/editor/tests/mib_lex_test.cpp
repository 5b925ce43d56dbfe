// The MIB source lexer: token kinds, strings over lines, both comment modes,
// quoted literals and the word tables.
#include <gtest/gtest.h>

#include "editor/MibLex.h"
#include "lex_test_util.h"

using namespace kx::editor;

using editortest::LexLine;
using editortest::LexText;
using editortest::MibTestDoc;

namespace {

class MibLex : public testing::Test {
 protected:
  // Both word tables belong to this fixture's own lexer, so these tests don't depend on the shared
  // one having been loaded.
  MibLex() {
    AddWordList(kMibReservedWordList, &lexer_.reservedWords);
    AddWordList(kMibKeywordList, &lexer_.keywords);
  }
  std::vector<std::string> Lex(const std::string &text, bool strict) {
    // The comment mode has to be set first, since setting the text and reading the tokens both run
    // through the lexer.
    lexer_.strictComments = strict;
    return LexText(doc_, lexer_, text);
  }
  // Declared before the document, which is handed a pointer to it: members are destroyed in
  // reverse order, so the lexer outlives the document.
  CMIBLex lexer_;
  MibTestDoc doc_;
};

TEST_F(MibLex, TokenTable) {
  struct Case {
    const char *line;
    bool strict;
    const char *tokens;
  };
  // A blank is a token of kind 1, so "1:  33:" holds the blank itself and then the separator.
  // Strict mode lets a second "--" end a comment and lets "--" break a word; otherwise the comment
  // runs to the line's end and "foo--bar" is one word. An apostrophe without a partner is a single
  // character of kind 2.
  const Case cases[] = {
      {"MAX-ACCESS read-only", false, "32:MAX-ACCESS 1:  33:read-only"},
      {"max-access", false, "5:max-access"},
      {"SYNTAX INTEGER (0..255)", false, "32:SYNTAX 1:  32:INTEGER 1:  2:( 3:0 2:. 2:. 3:255 2:)"},
      {"-- a -- SYNTAX INTEGER", true, "7:-- 7: a -- 1:  32:SYNTAX 1:  32:INTEGER"},
      {"-- a -- SYNTAX INTEGER", false, "7:-- 7: a -- SYNTAX INTEGER"},
      {"--", false, "7:--"},
      {"DEFVAL { 'FF'H }", false, "32:DEFVAL 1:  2:{ 1:  9:'FF' 5:H 1:  2:}"},
      {"'0101'B", false, "9:'0101' 5:B"},
      {"x 'open", false, "5:x 1:  2:'open"},
      {"'", false, "2:'"},
      {"-5 12abc", false, "5:-5 1:  3:12 5:abc"},
      {"foo--bar x", false, "5:foo--bar 1:  5:x"},
      {"foo--bar x", true, "5:foo 7:-- 7:bar x"},
      {"a_b-c9 ::= { x 1 }", false, "5:a_b-c9 1:  2:: 2:: 2:= 1:  2:{ 1:  5:x 1:  3:1 1:  2:}"},
      {"\"one\" \"two\"", false, "6:\"one\" 1:  6:\"two\""},
      {"Counter32 Gauge Opaque accessible-for-notify", false,
       "33:Counter32 1:  33:Gauge 1:  33:Opaque 1:  33:accessible-for-notify"},
      {"OBJECT-TYPE TEXTUAL-CONVENTION IMPLICIT", false,
       "32:OBJECT-TYPE 1:  32:TEXTUAL-CONVENTION 1:  5:IMPLICIT"},
      {"12.5e+3f 0x1F", false, "3:12 2:. 3:5 5:e 2:+ 3:3 5:f 1:  3:0 5:x1F"},
      {"a /* b */", false, "5:a 1:  2:/ 2:* 1:  5:b 1:  2:* 2:/"},
      {"#x \\", false, "2:# 5:x 1:  2:\\"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Lex(c.line, c.strict)[0], c.tokens) << c.line << " strict " << c.strict;
}

// A DESCRIPTION over four lines is a string on all four; the first three store bit 1.
TEST_F(MibLex, StringOverFourLines) {
  auto lines = Lex("DESCRIPTION\n  \"The first\n   second -- not a comment\n\n   end.\" ::= { x 1 }", false);
  EXPECT_EQ(lines[0], "32:DESCRIPTION");
  EXPECT_EQ(lines[1], "1:   6:\"The first");
  EXPECT_EQ(lines[2], "6:   second -- not a comment");
  EXPECT_EQ(lines[3], "");  // an empty line inside the string passes the state on
  EXPECT_EQ(lines[4], "6:   end.\" 1:  2:: 2:: 2:= 1:  2:{ 1:  5:x 1:  3:1 1:  2:}");
  const uint16_t states[] = {0, STATE_STRING, STATE_STRING, STATE_STRING, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(doc_.GetLineFlags(i), states[i]) << i;
}

TEST_F(MibLex, QuoteAtLineStartClosesACarriedString) {
  auto lines = Lex("\"open\n\" x \"y", false);
  EXPECT_EQ(lines[1], "6:\" 1:  5:x 1:  6:\"y");
  EXPECT_EQ(doc_.GetLineFlags(1), STATE_STRING);
}

TEST_F(MibLex, CommentNeverOutlivesItsLine) {
  for (bool strict : {false, true}) {
    auto lines = Lex("x -- c\ny --\nz", strict);
    EXPECT_EQ(lines[2], "5:z");
    // Comments leave no state in either mode, even when "--" is the last thing on the line.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(doc_.GetLineFlags(i), 0);
  }
}

TEST_F(MibLex, BookmarkSurvivesAStateChange) {
  lexer_.strictComments = false;
  doc_.SetLexer(&lexer_);
  doc_.SetText("a\nb\nc");
  doc_.ToggleBookmark(1);
  char *buffer = doc_.GetLineBuffer(0, 2);
  buffer[1] = '"';
  doc_.ReleaseLineBuffer(0, 2);
  // The open string changes the state of every line, so the walk reaches the end and answers 3,
  // one past the last line.
  EXPECT_EQ(doc_.RelexFrom(0), 3);
  // Bookmark and lexer state share one flag word, so storing a new state must replace only its own
  // bits.
  EXPECT_EQ(doc_.GetLineFlags(1), LINEFLAG_BOOKMARK | STATE_STRING);
  EXPECT_TRUE(doc_.IsLineFlagged(1));
  EXPECT_EQ(doc_.bookmarkCount, 1);
}

TEST(MibWordTables, ListsAndLoading) {
  CSourceRWTable table;
  EXPECT_EQ(AddWordList(nullptr, &table), 0);
  EXPECT_EQ(AddWordList("a", nullptr), 0);
  ASSERT_EQ(AddWordList("  one\ttwo  three ", &table), 1);
  EXPECT_TRUE(table.Lookup("two", 3, 1));
  EXPECT_TRUE(table.Lookup("three", 5, 1));
  int words = 0;
  for (const char *list : {kMibReservedWordList, kMibKeywordList}) {
    CSourceRWTable counted;
    ASSERT_EQ(AddWordList(list, &counted), 1);
    std::string text(list);
    // A word is counted where a non-blank follows a blank or starts the list; the condition adds 0
    // or 1.
    for (size_t i = 0; i < text.size(); ++i) words += text[i] != ' ' && (i == 0 || text[i - 1] == ' ');
  }
  EXPECT_EQ(words, 55 + 24);
  EXPECT_EQ(LoadMibWordTables(), 1);
  // Loading again must succeed as well, so callers needn't know whether it was done before.
  EXPECT_EQ(LoadMibWordTables(), 1);
  EXPECT_TRUE(GetMibLexer().IsReservedWord("AGENT-CAPABILITIES", 18));
  EXPECT_TRUE(GetMibLexer().IsKeyword("not-accessible", 14));
  // Lookup heeds case: the capital N alone makes this an ordinary identifier.
  EXPECT_FALSE(GetMibLexer().IsKeyword("Not-accessible", 14));
  EXPECT_EQ(GetMibLexer().options, 0x1f);
  EXPECT_EQ(GetMibLexer().quoteChar, '"');
  EXPECT_EQ(GetMibLexer().lineCommentStart, "--");
}

}  // namespace
