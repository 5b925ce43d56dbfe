// The template grammar shared by the custom report generator and the
// template dialog's preview: macro replacement, the text macros' suffixes
// and the list macros' suffixes and option groups.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "atlascustomrep/Smidb2CustomRep.h"

namespace atlas::macrotext {

// A macro's value and how many characters behind the macro go with it.
struct MacroValue {
  std::string text;
  size_t consumed = 0;
};
using MacroValueFn = std::function<MacroValue(const std::string &text, size_t after)>;

// Replaces every occurrence of MACRO (exact characters, no delimiter
// needed) from left to right; text inserted for it is not searched again,
// by this macro or a later one: its "$" is held back until
// ReplaceSpecialChars. True when MACRO occurred.
bool ReplaceMacro(std::string &text, std::string_view macro, const MacroValueFn &value);

// Behind a text macro: "[$NOCRLF]" (one line) or "[]" (kept lines); how
// many characters they take.
size_t TextMacroSuffix(std::string_view text, size_t after, bool &oneLine);

// A list macro's form behind it: the index of the first suffix that matches
// (-1 none), the list options of its option group and the characters both take.
struct ListForm {
  int suffix = -1;
  ListOptions options;
  size_t consumed = 0;
};
using Suffixes = std::span<const std::string_view>;
ListForm ReadListForm(std::string_view text, size_t after, Suffixes suffixes);

// The suffixes of the list macros, in the order they are compared.
inline constexpr std::string_view kRevisionSuffixes[] = {"_ALL", "_DATE", "_DESCRIPTION"};
inline constexpr std::string_view kSyntaxSuffixes[] = {"_ALL", "_NAME", "_VALUES", "_SIZES"};
inline constexpr std::string_view kNameListSuffixes[] = {"_FULL", "_SIMPLE"};
inline constexpr std::string_view kComplianceSuffixes[] = {"_ALL", "_MCGROUPS", "_GROUPS", "_OBJECTS"};
inline constexpr std::string_view kCapabilitiesSuffixes[] = {"_ALL", "_INCLUDES", "_VARIATIONS"};

// Replaces every "$TAB" and "$CRLF" by a tab and a line end, then gives
// the inserted values their "$" back: the last step of every expansion.
void ReplaceSpecialChars(std::string &text);

}  // namespace atlas::macrotext
