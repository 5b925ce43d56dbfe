// Scanner: every token class, both comment modes and the edge cases of bad input.
#include "scanner.h"

#include <gtest/gtest.h>

#include <string>

#include "source_buffer.h"

namespace {

struct Scanned {
  std::string tokens;
  std::string comments;
};

// Tokens as "code:text" (and "!error" for failed scans), separated by blanks, up to end of file.
Scanned ScanAll(const std::string &input, bool strict, bool keep = false) {
  // The keyword table is static, so calls share one table, while the buffer and the scanner are
  // new for each call and no scan state passes from one input to the next.
  static anvil::CKeywordTable keywords;
  anvil::FillCharClasses();
  anvil::CSourceFileBuffer buffer;
  buffer.OpenMemory(input.data(), input.size(), "scan.mib");
  anvil::CTextScanner scanner;
  scanner.SetSource(&buffer);
  scanner.SetKeywordTable(&keywords);
  scanner.SetStrictComments(strict);
  scanner.SetKeepComments(keep);
  Scanned out;
  // The bound ends the loop even if the scanner never reports end of file. A token that consumes
  // at least one byte cannot outnumber the bytes of the input, so a normal scan breaks out at
  // kTokEof first.
  for (size_t i = 0; i < input.size() + 5; ++i) {
    anvil::CToken *t = scanner.NextToken();
    if (t->code == anvil::kTokEof) break;
    if (!out.tokens.empty()) out.tokens += ' ';
    out.tokens += std::to_string(t->code) + ":" + t->Text();
    if (t->code == anvil::kTokError || t->code == anvil::kTokBinary)
      out.tokens += "!" + std::to_string(t->errorNumber);
  }
  out.comments = scanner.comments.Str();
  return out;
}

// The input is built from a plain literal and so ends at its first NUL byte. Inputs that contain
// NULs need an explicit length and are tested in HugeInputsDoNotBreakIt.
struct TokenCase {
  std::string input;
  bool strict;
  const char *expected;
};

// Some literals are split in two because a hex escape takes every hex digit that follows: "\xff"
// directly followed by "abcd" would be read as one long escape.
TEST(Scanner, TokenTable) {
  const TokenCase cases[] = {
      {"-- a comment\nfoo", false, "1:foo"},
      {"-- a -- b", true, "1:b"},
      {"-- a -- b", false, ""},
      {"foo--bar", false, "1:foo--bar"},
      {"foo--bar", true, "1:foo"},
      {"a/b_c-d9", false, "1:a/b_c-d9"},
      {"Integer32 integer32 IMPLICIT", false, "101:Integer32 1:integer32 1:IMPLICIT"},
      {"OBJECT-TYPE accessible-for-notify TEXTUAL-CONVENTION", false,
       "109:OBJECT-TYPE 143:accessible-for-notify 134:TEXTUAL-CONVENTION"},
      {"1..10", false, "2:1 25:.. 2:10"},
      {"1.5", false, "2:1.5"},
      {"1.3.6.1", false, "2:1.3 19:. 2:6.1"},
      {"1e40", false, "5:1e40!10"},
      {"1e36", false, "2:1e36"},
      {"1e37", false, "5:1e37!10"},
      {"123456789012345678901", false, "5:123456789012345678901!9"},
      {"12345678901234567890", false, "2:12345678901234567890"},
      {"1.", false, "5:1.!7"},
      {"1e+", false, "5:1e+!8"},
      {"0x1F", false, "2:01F"},
      {"0xg", false, "5:0!6 1:g"},
      {"\"one\ntwo\"", false, "3:one\ntwo"},
      {"\"one\r\ntwo\"", false, "3:one\ntwo"},
      {"\"open", false, "5:open!18"},
      {"::= ::x", false, "21:::= 21:::="},
      {"::", false, "21:::="},
      {": ; , . | [ ] { } ( ) ' - + =", false,
       "14:: 15:; 18:, 19:. 27:| 32:[ 33:] 12:{ 13:} 7:( 8:) 26:' 9:- 10:+ 11:="},
      {"* ^ < > $", false, "5:*!1 5:^!1 5:<!1 5:>!1 5:$!1"},
      {"a \x80 b", false, "1:a 5:\x80!1 1:b"},
      {"a \x1b b", false, "1:a 5:\x1b!1 1:b"},
      {"a \xff"
       "abcd b",
       false, "1:a 30:!18 1:b"},
      {"a \xff"
       "ab",
       false, "1:a 30:!18"},
      {"! # % & ? @ \\ ` ~ x", false, "1:x"},
      {"a\x7f"
       "b",
       false, "1:a"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(ScanAll(c.input, c.strict).tokens, c.expected);
  }
}

TEST(Scanner, NumberValues) {
  anvil::FillCharClasses();
  anvil::CSourceFileBuffer buffer;
  std::string text = "0x1F 4294967295 2.5e2";
  buffer.OpenMemory(text.data(), text.size(), "n.mib");
  anvil::CTextScanner scanner;
  scanner.SetSource(&buffer);
  anvil::CToken *t = scanner.NextToken();
  // 1 * 16 + 15 = 31.
  EXPECT_EQ(t->intValue, 31);
  t = scanner.NextToken();
  EXPECT_EQ(t->intValue, -1);  // truncated to 32 bits
  t = scanner.NextToken();
  EXPECT_EQ(t->valueType, 2);
  EXPECT_DOUBLE_EQ(t->realValue, 250.0);
}

// Without strict mode a comment runs to the end of its line, and the collected lines are joined by
// newlines with none at the end. In strict mode the second "--" closes the comment, so c is not
// collected, and the single dash inside is dropped, which leaves two blanks between a and b.
TEST(Scanner, CollectsComments) {
  EXPECT_EQ(ScanAll("-- first\n-- second\nfoo -- third", false, true).comments, " first\n second\n third");
  EXPECT_EQ(ScanAll("-- a - b -- c", true, true).comments, " a  b ");
}

TEST(Scanner, EndOfFileRepeats) {
  anvil::CSourceFileBuffer buffer;
  buffer.OpenMemory("x", 1, "e.mib");
  anvil::CTextScanner scanner;
  scanner.SetSource(&buffer);
  EXPECT_EQ(scanner.NextToken()->code, anvil::kTokIdentifier);
  // Reading past the end must be harmless: each further call gives kTokEof again.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(scanner.NextToken()->code, anvil::kTokEof);
}

TEST(Scanner, HugeInputsDoNotBreakIt) {
  std::string ident(10000, 'a');
  EXPECT_EQ(ScanAll(ident, false).tokens, "1:" + ident);
  std::string number(100000, '7');
  EXPECT_EQ(ScanAll(number, false).tokens, "5:" + number + "!9");
  std::string binary;
  // 37 is odd, so i * 37 % 256 runs through all 256 byte values before it repeats, and 4096 bytes
  // hold each value 16 times.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>(i * 37 % 256);
  Scanned s = ScanAll(binary, false);
  EXPECT_FALSE(s.tokens.empty());
  // The length 7 is needed, since the string would otherwise end at the first NUL. The scanner
  // drops the rest of a line after a NUL, so b and c vanish and d on the next line is found.
  std::string withNuls("a\0b\0c\nd", 7);
  EXPECT_EQ(ScanAll(withNuls, false).tokens, "1:a 1:d");
  EXPECT_EQ(ScanAll("-- open comment", false).tokens, "");
}

}  // namespace
