// Fuzzes the UTF-8 and UTF-16 converters: any input converts without fault,
// and valid UTF-16 output converts back to the same text.
#include <cstdint>
#include <string_view>

#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string_view in(reinterpret_cast<const char *>(data), size);
  std::u16string wide = kx::Utf8ToUtf16(in);
  std::string back = kx::Utf16ToUtf8(wide);
  if (kx::Utf8ToUtf16(back) != wide) __builtin_trap();
  std::u16string_view raw(reinterpret_cast<const char16_t *>(data), size / 2);
  (void)kx::Utf16ToUtf8(raw);
  return 0;
}
