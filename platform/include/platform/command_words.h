// The words of a command line typed by a user, for an argument vector that a
// child process receives as it is: no shell reads the text, so ';', '|', '$'
// and single quotes are ordinary characters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace kx {

// What a backslash just before a double quote means.
enum class QuoteEscape {
  kNone,       // nothing: the backslash is kept and the quote groups as any other
  kBackslash,  // \" puts a double quote into the word and does not group
};

// Splits text at blanks and tabs outside double quotes. A double quote
// groups blanks into the word and is dropped; a quoted empty pair ("") is an
// empty word; a quote left open runs to the end of the text. Blanks at
// either end and runs of blanks make no words.
KX_PLATFORM_API std::vector<std::string> SplitCommandWords(std::string_view text, QuoteEscape escape);

}  // namespace kx
