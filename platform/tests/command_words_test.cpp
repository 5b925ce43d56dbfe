// Splitting typed command lines into argument words, with and without the
// backslash escape of a double quote.
#include "platform/command_words.h"

#include <gtest/gtest.h>

namespace {

using Words = std::vector<std::string>;

struct WordsCase {
  const char *text;
  Words plain;    // QuoteEscape::kNone
  Words escaped;  // QuoteEscape::kBackslash
};

TEST(CommandWords, SplitsAtBlanksOutsideQuotes) {
  const WordsCase cases[] = {
      // Blanks: none, only blanks, at both ends, tabs and runs of them.
      {"", {}, {}},
      {" \t  ", {}, {}},
      {"/opt/k/loom", {"/opt/k/loom"}, {"/opt/k/loom"}},
      {"  -a\t-b  ", {"-a", "-b"}, {"-a", "-b"}},
      // Quotes group blanks and are dropped, also inside a word.
      {"\"a b\" c", {"a b", "c"}, {"a b", "c"}},
      {"-M\"X:/p q\"r", {"-MX:/p qr"}, {"-MX:/p qr"}},
      // An empty quoted pair is a word of its own; an open quote runs to the end.
      {"\"\"", {""}, {""}},
      {"a \"\" b", {"a", "", "b"}, {"a", "", "b"}},
      {"\t\"\"\t", {""}, {""}},
      {"\"open quote", {"open quote"}, {"open quote"}},
      // No shell: single quotes and shell characters are ordinary.
      {"'a b'", {"'a", "b'"}, {"'a", "b'"}},
      {"a;b|c $(x)", {"a;b|c", "$(x)"}, {"a;b|c", "$(x)"}},
      // Backslashes not before a quote are kept in both readings.
      {"C:\\dir\\file x\\", {"C:\\dir\\file", "x\\"}, {"C:\\dir\\file", "x\\"}},
      // A backslash before a quote: kept (and the quote groups), or the quote itself.
      {"\\\"q\\\"", {"\\q\\"}, {"\"q\""}},
      {"\"a\\\" b\"", {"a\\", "b"}, {"a\" b"}},
      {"x \\\"", {"x", "\\"}, {"x", "\""}},
  };
  for (const WordsCase &c : cases) {
    EXPECT_EQ(kx::SplitCommandWords(c.text, kx::QuoteEscape::kNone), c.plain) << c.text;
    EXPECT_EQ(kx::SplitCommandWords(c.text, kx::QuoteEscape::kBackslash), c.escaped) << c.text;
  }
}

}  // namespace
