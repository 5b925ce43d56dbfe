// Splitting a typed command line into words.
#include "platform/command_words.h"

namespace kx {

std::vector<std::string> SplitCommandWords(std::string_view text, QuoteEscape escape) {
  std::vector<std::string> words;
  std::string word;
  // A word is open from its first character, a quote included, so that ""
  // gives an empty word where a run of blanks gives none.
  bool inWord = false, quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (escape == QuoteEscape::kBackslash && c == '\\' && i + 1 < text.size() && text[i + 1] == '"') {
      word += '"';
      inWord = true;
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

}  // namespace kx
