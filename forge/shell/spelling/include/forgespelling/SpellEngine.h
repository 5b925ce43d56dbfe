// The spelling engine of Forge: Hunspell with a dictionary of the system,
// the words of a text as Hunspell's own text checker finds them, the
// user's lexicon of added words and the words ignored for the run.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class Hunspell;

namespace forge::spelling {

// A word of a text: byte offsets of its first byte and one past its last.
struct WordSpan {
  size_t begin = 0;
  size_t end = 0;
  bool operator==(const WordSpan &) const = default;
};

// The words of a UTF-8 text: runs of letters and of the dictionary's extra
// word characters, an apostrophe kept when a word character follows it.
// Runs that are part of an address (something with "://", "@" or ":\\",
// or starting with "/") are no words. Invalid UTF-8 bytes separate words.
std::vector<WordSpan> WordsOf(std::string_view text, const std::u32string &wordChars);

// Cuts a word to fit a buffer of size bytes with its terminating zero,
// never inside a UTF-8 sequence.
std::string FitWord(std::string_view word, size_t size);

// Optional relaxations, all off by default (then a text is flagged exactly
// where Hunspell's text checker flags it).
struct SpellOptions {
  bool ignoreUppercase = false;    // words written in capitals only
  bool ignoreWithDigits = false;   // words that hold a digit
  bool ignoreMixedCase = false;    // words with small letters and a capital after the first
  bool operator==(const SpellOptions &) const = default;
};

class SpellEngine {
 public:
  SpellEngine();
  ~SpellEngine();
  SpellEngine(const SpellEngine &) = delete;
  SpellEngine &operator=(const SpellEngine &) = delete;

  // Loads the dictionary (.aff and .dic beside each other, by base path
  // without extension); false, keeping no dictionary, when it cannot.
  bool Open(const std::string &basePath);
  // The first dictionary found of the system's folders for the language
  // (such as "en_US").
  bool OpenSystem(const std::string &language);
  bool IsOpen() const { return hunspell_ != nullptr; }
  const std::string &DictionaryPath() const { return path_; }

  void SetOptions(const SpellOptions &options) { options_ = options; }
  const SpellOptions &Options() const { return options_; }

  bool IsCorrect(std::string_view word) const;
  // The first word to correct that begins at or after the byte offset.
  std::optional<WordSpan> NextMisspelled(std::string_view text, size_t from = 0) const;
  std::vector<std::string> Suggest(std::string_view word) const;

  // Ignore All: accepted for the rest of the run.
  void Ignore(std::string_view word);
  // Change All: replaced for the rest of the run, in every text checked.
  void ChangeAlways(std::string_view word, std::string replacement);
  const std::string *ReplacementOf(std::string_view word) const;
  // The user's lexicon: accepted from now on and kept by the caller.
  bool AddWord(std::string_view word);
  bool RemoveWord(std::string_view word);
  const std::set<std::string> &AddedWords() const { return added_; }
  void SetAddedWords(const std::set<std::string> &words);

 private:
  std::unique_ptr<Hunspell> hunspell_;
  std::string path_;
  std::u32string wordChars_;
  SpellOptions options_;
  std::set<std::string> ignored_;
  std::map<std::string, std::string, std::less<>> changed_;
  std::set<std::string> added_;
};

}  // namespace forge::spelling
