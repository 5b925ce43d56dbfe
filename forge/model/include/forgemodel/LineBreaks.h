// The normalising of description texts taken from compiled modules: every
// line end becomes CR LF and the indentation of the first indented line is
// taken off every later line.
#pragma once

#include <string>

namespace forge {

// 0 for a null text. With clear set the output is emptied first, otherwise
// the result is appended.
int NormalizeLineBreaks(const char *text, std::string &out, bool clear);

}  // namespace forge
