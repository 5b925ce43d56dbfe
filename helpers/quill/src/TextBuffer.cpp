// The getters' buffer rule and narrow argument conversion.
#include "TextBuffer.h"

#include <algorithm>

#include "platform/text.h"

namespace quill {
namespace {

template <typename Char>
int CopyOutImpl(std::basic_string_view<Char> text, Char *buffer, int *capacity) {
  // Without a capacity there is neither a known room nor a place to report the needed size.
  if (!capacity) return 0;
  const int room = *capacity;
  // Strictly less, since the terminator needs a unit too: "abc" fits a room of 4, while a room of
  // 3 copies nothing and gets 4 back.
  if (buffer && room > 0 && text.size() < static_cast<size_t>(room)) {
    std::copy(text.begin(), text.end(), buffer);
    std::fill(buffer + text.size(), buffer + room, Char{0});
    return 1;
  }
  // A text too long for an int cannot be asked for again; report the largest size.
  *capacity = text.size() < static_cast<size_t>(INT32_MAX) ? static_cast<int>(text.size() + 1) : INT32_MAX;
  return 0;
}

}  // namespace

int CopyOut(std::u16string_view text, WCHAR *buffer, int *capacity) {
  return CopyOutImpl<char16_t>(text, buffer, capacity);
}

int CopyOut(std::string_view text, char *buffer, int *capacity) {
  return CopyOutImpl<char>(text, buffer, capacity);
}

bool XmlCarries(std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      // The length test comes first, so a text ending in a high surrogate is refused without
      // reading past its end.
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      // Steps over the low half, which the next branch would otherwise refuse as unpaired.
      ++i;
    } else if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || (c >= 0xDC00 && c <= 0xDFFF) ||
               c == 0xFFFE || c == 0xFFFF) {
      return false;
    }
  }
  return true;
}

void ClearNarrow(char *buffer, const int *capacity) {
  if (buffer && capacity && *capacity > 0) buffer[0] = 0;
}

WideArg::WideArg(const char *text) {
  if (text) text_ = kx::Utf8ToUtf16(text);
}

}  // namespace quill
