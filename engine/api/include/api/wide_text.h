// Conversions of the wide exports: wide texts to the narrow (UTF-8) form that
// the narrow exports take, and back.
#pragma once

#include <string>

#include "platform/types.h"

namespace conduit {

// The narrow form of a wide text; a null text, or one that does not convert
// (an unpaired surrogate), becomes the empty text.
[[nodiscard]] std::string WideToAnsi(const WCHAR *text);
// Writes a narrow text into a wide buffer of size characters, converting at
// most size characters and always terminating within the buffer.
void AnsiToWide(const char *text, WCHAR *buffer, size_t size);

}  // namespace conduit
