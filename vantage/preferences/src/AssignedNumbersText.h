// Text rules shared by the IEEE and IANA tables: reading the registries'
// lists as lines, trimming, letter case without regard to the locale, the
// capitalisation of a vendor's word and the phrase rules of short names.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace assigned_numbers {

// The largest list file read, in bytes.
constexpr size_t kMaxListFileBytes = 64 * 1024 * 1024;

// The lines of a list file (line ends CR LF or LF), each as UTF-8: a line
// that is not valid UTF-8 is taken as Latin-1. nullopt when the file cannot
// be read (or is larger than the limit).
[[nodiscard]] std::optional<std::vector<std::string>> ReadListLines(const std::string &path);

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

}  // namespace assigned_numbers
