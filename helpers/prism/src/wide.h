// Wide-text helpers of Prism's W exports: every wide export converts its
// texts to UTF-8, calls the narrow export and converts the result back.
#pragma once

#include <string>

#include "platform/text.h"
#include "platform/types.h"

namespace prism {

// A null wide text converts to the empty text.
inline std::string Narrow(const WCHAR *text) {
  return kx::WideToUtf8(text);
}

// Writes at most size wide characters of a UTF-8 text, always terminated
// (size must be at least 1); returns the number of characters written.
inline size_t WriteWide(const std::string &text, WCHAR *out, size_t size) {
  const std::u16string wide = kx::Utf8ToUtf16(text);
  const size_t n = wide.size() < size - 1 ? wide.size() : size - 1;
  for (size_t i = 0; i < n; ++i) out[i] = wide[i];
  out[n] = 0;
  return n;
}

}  // namespace prism
