// The token reader over compiler output: the token of each kind of text, line
// ends, comments, and a whole corpus batch of the real compiler.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "build_fixture.h"
#include "loomcompiling/OutputParser.h"
#include "testsupport/run_program.h"

namespace {

using loom::COutputParser;
using loom::CToken;

// Each token as "kind:text" (strings: "3:value"), up to the end token.
std::vector<std::string> Tokens(std::string_view text) {
  COutputParser parser;
  EXPECT_TRUE(parser.SetText(text, true));
  std::vector<std::string> out;
  // The bound makes a parser that never reaches its end token fail the test after 10000 tokens
  // instead of hanging it.
  for (int guard = 0; guard < 10000; ++guard) {
    const CToken &token = parser.NextToken();
    if (token.kind == loom::kTokenEnd) return out;
    // A string shows its value, without the quotes; other kinds show their text. Kind 5 appears
    // for both the word Error and a stray escape character, so only the text after the colon tells
    // these apart.
    out.push_back(std::to_string(token.kind) + ":" +
                  (token.kind == loom::kTokenString ? token.value : token.text));
  }
  ADD_FAILURE() << "no end token";
  return out;
}

struct TokenCase {
  const char *name;
  const char *text;
  std::vector<std::string> tokens;
};

TEST(OutputParser, TokensOfCompilerText) {
  // The expected kinds are raw enumerator values, so renumbering the token kinds breaks this
  // table. In "1..2." the two dots join into one token (25) and are not taken as part of a decimal
  // number, while the last dot stands alone (19). The escape case splits its literal because
  // "\x1bb" would read the second b as another hex digit.
  const TokenCase cases[] = {
      {"saved database",
       "\n\nSaving \"/tmp/A/IF-MIB.smidb\"\nSaved OK.",
       {"36:Saving", "3:/tmp/A/IF-MIB.smidb", "35:Saved", "33:OK", "19:."}},
      {"Scanned is a plain word", "Scanned OK.", {"1:Scanned", "33:OK", "19:."}},
      {"unquoted path with a line number",
       "C:\\MIBS\\A.MIB(12)",
       {"1:C", "14::", "1:MIBS", "1:A", "19:.", "1:MIB", "7:(", "2:12", "8:)"}},
      {"three hyphens start a comment", "a --- b\nc", {"1:a", "1:c"}},
      {"hyphen inside a word", "SNMPv2-MIB -- comment\nx-y", {"1:SNMPv2-MIB", "1:x-y"}},
      {"lone hyphen", "a - b", {"1:a", "9:-", "1:b"}},
      {"assignment", "a ::= b", {"1:a", "21:::=", "1:b"}},
      {"range and dot", "1..2.", {"2:1", "25:..", "2:2", "19:."}},
      {"keywords are exact",
       "Error error ERROR Info Finished",
       {"5:Error", "1:error", "1:ERROR", "46:Info", "45:Finished"}},
      {"message line",
       "/m/A.mib(6) : Error 25 : Unknown module \"SNMPv2-SMI\"",
       {"1:/m/A", "19:.", "1:mib", "7:(", "2:6", "8:)", "14::", "5:Error", "2:25", "14::", "1:Unknown",
        "1:module", "3:SNMPv2-SMI"}},
      {"carriage returns end lines", "a\r\nb\r\rc\rd", {"1:a", "1:b", "1:c", "1:d"}},
      {"escape is an error token",
       "a\x1b"
       "b",
       {"1:a", "5:\x1b", "1:b"}},
      {"string over a line end", "\"a\nb\" c", {"3:a\nb", "1:c"}},
      {"braces and bars", "{ a | b }", {"12:{", "1:a", "27:|", "1:b", "13:}"}},
  };
  for (const TokenCase &c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.name;
}

TEST(OutputParser, Numbers) {
  struct Case {
    const char *text;
    uint64_t value;
    // The count the parser reports, not the length of the text: "0x1F" has four characters but
    // gives 3. It keeps counting after the value has stopped, so 25 digits give 25.
    int digits;
    // Twenty nines exceed the 64-bit maximum of 18446744073709551615, so the value stays at the
    // first nineteen and this is set.
    bool overflow;
  } cases[] = {
      {"0x1F", 31, 3, false},
      {"0", 0, 1, false},
      {"12345678901234567890", 12345678901234567890ull, 20, false},
      // Beyond 20 digits the value stops changing.
      {"1234567890123456789012345", 12345678901234567890ull, 25, true},
      // Beyond what 64 bits hold, too.
      {"99999999999999999999", 9999999999999999999ull, 20, true},
  };
  for (const Case &c : cases) {
    COutputParser parser;
    // The joined string is a temporary that dies with this statement, so the reads below rely on
    // true making the parser keep the text itself. The added parenthesis shows that the number
    // ends where it should and leaves the next character unread.
    ASSERT_TRUE(parser.SetText(std::string(c.text) + ")", true));
    const CToken &number = parser.NextToken();
    EXPECT_EQ(number.kind, loom::kTokenNumber) << c.text;
    EXPECT_EQ(number.number, c.value) << c.text;
    EXPECT_EQ(number.digitCount, c.digits) << c.text;
    EXPECT_EQ(number.overflow, c.overflow) << c.text;
    EXPECT_EQ(parser.NextToken().kind, loom::kSpecialCloseParen) << c.text;
  }
}

TEST(OutputParser, UnclosedQuoteIsAnErrorAtTheEnd) {
  COutputParser parser;
  ASSERT_TRUE(parser.SetText("Saving \"/tmp/never closed\nSaved OK.", true));
  EXPECT_EQ(parser.NextToken().kind, loom::kKeywordSaving);
  const CToken &string = parser.NextToken();
  EXPECT_EQ(string.kind, loom::kTokenError);
  EXPECT_EQ(string.errorCode, loom::kTokenErrorUnclosedString);
  // A string may run over line ends, so the open quote takes "Saved OK." on the second line with
  // it and nothing but the end is left. Asking again at the end gives the end token again.
  EXPECT_EQ(parser.NextToken().kind, loom::kTokenEnd);
  EXPECT_EQ(parser.NextToken().kind, loom::kTokenEnd);
}

TEST(OutputParser, SpecialWithoutCodeFailsAndKeepsTheKind) {
  COutputParser parser;
  ASSERT_TRUE(parser.SetText("( * a", true));
  EXPECT_EQ(parser.NextToken().kind, loom::kSpecialOpenParen);
  const CToken &star = parser.NextToken();
  EXPECT_EQ(star.errorCode, loom::kTokenErrorBadSpecial);
  // The kind is still that of the parenthesis read before, so a caller has to look at errorCode to
  // notice the bad character.
  EXPECT_EQ(star.kind, loom::kSpecialOpenParen);
  EXPECT_EQ(parser.NextToken().text, "a");
}

TEST(OutputParser, LineStartsAndRestOfLine) {
  COutputParser parser;
  ASSERT_TRUE(parser.SetText("  Saving x Saving\n\"s\nt\" Saving\nlast line\r\n", true));
  std::vector<std::pair<std::string, bool>> seen;
  for (int i = 0; i < 5; ++i) {
    const CToken &token = parser.NextToken();
    seen.emplace_back(token.kind == loom::kTokenString ? token.value : token.text, token.lineStart);
  }
  // Leading spaces don't stop a word from being first on its line. The last Saving follows the end
  // of a string that began on the line before, so it doesn't count as a line start.
  const std::vector<std::pair<std::string, bool>> expected = {
      {"Saving", true}, {"x", false}, {"Saving", false}, {"s\nt", true}, {"Saving", false}};
  EXPECT_EQ(seen, expected);
  std::string rest;
  // The last token read ends its line, so the first call returns only the empty remainder. The
  // second returns the next line without its "\r\n", and the third finds nothing left.
  ASSERT_TRUE(parser.ReadRestOfLine(rest));
  EXPECT_EQ(rest, "");
  ASSERT_TRUE(parser.ReadRestOfLine(rest));
  EXPECT_EQ(rest, "last line");
  EXPECT_FALSE(parser.ReadRestOfLine(rest));
}

TEST(OutputParser, BorrowedTextAndEmptyText) {
  COutputParser parser;
  // A default view has a null data pointer and is refused, whereas the empty literal below is
  // accepted and gives the end token at once.
  EXPECT_FALSE(parser.SetText(std::string_view(), false));
  const std::string text = "Info 1";
  ASSERT_TRUE(parser.SetText(text, false));
  EXPECT_EQ(parser.NextToken().kind, loom::kKeywordInfo);
  EXPECT_EQ(parser.NextToken().number, 1u);
  ASSERT_TRUE(parser.SetText("", true));
  EXPECT_EQ(parser.NextToken().kind, loom::kTokenEnd);
}

// The output of a whole-corpus batch of the real compiler reads to its end,
// with one Saving, path, Saved triple for each database it wrote.
TEST(OutputParser, CorpusBatchOfTheRealCompiler) {
  kxtest::TempEnvironment env;
  // Without this lower bound an empty corpus could let the comparison of triples and databases
  // pass as 0 equal to 0.
  ASSERT_GT(kxtest::CopyMibCorpus(env.Path("src")), 20u);
  const std::string output =
      kxtest::CompileWithAnvil(loomtest::AnvilPath(), env.Path("src"), env.Path("out"), "-P14536");
  size_t databases = 0;
  for (const auto &entry : std::filesystem::directory_iterator(env.Path("out"))) {
    if (entry.path().extension() == ".smidb") ++databases;
  }
  ASSERT_GT(databases, 20u);
  COutputParser parser;
  ASSERT_TRUE(parser.SetText(output, false));
  size_t triples = 0, tokens = 0;
  for (;;) {
    const CToken &token = parser.NextToken();
    ++tokens;
    if (token.kind == loom::kTokenEnd) break;
    if (token.kind != loom::kKeywordSaving) continue;
    // The token tested here is already consumed, so after a mismatch the search resumes behind it.
    if (parser.NextToken().kind != loom::kTokenString) continue;
    if (parser.NextToken().kind == loom::kKeywordSaved) ++triples;
  }
  EXPECT_EQ(triples, databases);
  // The path and Saved tokens read inside the loop body are not counted, so a complete triple adds
  // only one to tokens; the rest must come from other output.
  EXPECT_GT(tokens, databases * 3);
}

}  // namespace
