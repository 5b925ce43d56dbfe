// Wide-text conversions of the wide exports.
#include "api/wide_text.h"

#include <algorithm>
#include <string_view>

#include "platform/text.h"

namespace conduit {

namespace {

bool HasUnpairedSurrogate(std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return true;
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string WideToAnsi(const WCHAR *text) {
  if (text == nullptr) return {};
  std::u16string_view view(text, kx::WideLength(text));
  if (HasUnpairedSurrogate(view)) return {};
  return kx::Utf16ToUtf8(view);
}

void AnsiToWide(const char *text, WCHAR *buffer, size_t size) {
  if (buffer == nullptr || size == 0) return;
  std::u16string wide = kx::Utf8ToUtf16(text != nullptr ? text : "");
  size_t count = std::min(wide.size(), size - 1);
  std::copy_n(wide.begin(), count, buffer);
  buffer[count] = u'\0';
}

}  // namespace conduit
