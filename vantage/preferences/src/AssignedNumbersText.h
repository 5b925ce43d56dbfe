// Text rules shared by the IEEE and IANA tables: reading the registries'
// lists as lines, trimming, letter case without regard to the locale, the
// capitalisation of a vendor's word and the phrase rules of short names.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/KxString.h"
#include "common/RBTree.h"

namespace assigned_numbers {

// The largest list file read, in bytes.
constexpr size_t kMaxListFileBytes = 64 * 1024 * 1024;

// The lines of a list, held in one buffer: a list of millions of short lines
// costs a few bytes a line beyond its text, not a string object each.
class TListLines {
 public:
  [[nodiscard]] size_t size() const { return ends_.size(); }
  [[nodiscard]] std::string_view operator[](size_t index) const {
    const size_t start = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(text_).substr(start, ends_[index] - start);
  }
  void Reserve(size_t lines, size_t bytes) {
    ends_.reserve(lines);
    text_.reserve(bytes);
  }
  void Add(std::string_view line) {
    text_.append(line);
    ends_.push_back(static_cast<uint32_t>(text_.size()));
  }

 private:
  std::string text_;
  std::vector<uint32_t> ends_;  // where each line ends in text_
};

// The lines of a list file (line ends CR LF or LF), each as UTF-8: a line
// that is not valid UTF-8 is taken as Latin-1, and every control character
// but the tab, and each of the non-characters U+FFFE and U+FFFF, becomes a
// blank. nullopt when the file cannot be read (or is
// larger than the limit).
[[nodiscard]] std::optional<TListLines> ReadListLines(const std::string &path);

// Removes every character of code 32 or less at both ends.
[[nodiscard]] std::string_view Trim(std::string_view text);
[[nodiscard]] std::string UpperAscii(std::string_view text);
[[nodiscard]] std::string LowerAscii(std::string_view text);
[[nodiscard]] bool EqualsNoCase(std::string_view a, std::string_view b);
[[nodiscard]] bool ContainsNoCase(std::string_view text, std::string_view part);
// Replaces every occurrence of what (letter case ignored) by with.
[[nodiscard]] std::string ReplaceAllNoCase(std::string_view text, std::string_view what,
                                           std::string_view with);
// Counts characters (UTF-8 code points) in the first bytes of text.
[[nodiscard]] size_t CharacterCount(std::string_view text);
// The first count characters of text.
[[nodiscard]] std::string_view FirstCharacters(std::string_view text, size_t count);

// A vendor's word as short names write it: a text with a blank, or of fewer
// than two characters, stays; otherwise the first character (the first two
// when it begins with a digit) upper-cased and the rest lower-cased, with
// the character after the first '-' upper-cased ("3FOO-BAR" gives
// "3Foo-Bar").
[[nodiscard]] std::string Capitalize(std::string_view word);

// The words of a text split at every blank (two blanks in a row give an
// empty word).
[[nodiscard]] std::vector<std::string_view> SplitAtBlanks(std::string_view text);

// A phrase rule: a name that contains the phrase (letter case ignored) gets
// the replacement, or the phrase itself without its blanks.
struct TPhraseRule {
  const char *phrase;
  const char *replacement;  // nullptr: the phrase itself
};
// The short name of the first rule whose phrase the name contains.
[[nodiscard]] std::optional<std::string> ApplyPhraseRules(std::span<const TPhraseRule> rules,
                                                          std::string_view name);

// How one list merges into a table.
struct TListMerge {
  // The entry the line at index makes (it may consume following lines), or null.
  std::function<std::unique_ptr<TKxString>(const TListLines &lines, size_t &index)> makeEntry;
  // The entry's key in the table.
  std::function<int64_t(const TKxString &)> key;
  // Whether a new entry replaces the one the table holds under its key.
  std::function<bool(const TKxString &held, const TKxString &fresh)> replaces;
};
struct TMergeCounts {
  int32_t added = 0;
  int32_t modified = 0;
  int32_t duplicated = 0;
};

// Merges a list file into the table: an entry whose key the file gave
// before counts as duplicated; a new key is added; a held entry takes over
// the new one's fields when replaces says so. The whole file is read first,
// so a missing or unreadable file changes nothing; the error text says why.
void MergeListFile(const std::string &path, const TListMerge &merge, TObjectRBTree<TKxString> &table,
                   std::string &error, TMergeCounts &counts);

}  // namespace assigned_numbers
