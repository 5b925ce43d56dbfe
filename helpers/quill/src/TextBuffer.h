// The getters' buffer rule and the narrow (UTF-8) <-> wide (UTF-16) argument forms.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace quill {

// Copies text into a caller's buffer of *capacity units when it fits with its
// terminator (the rest of the buffer is zeroed, result 1); otherwise copies
// nothing, stores the needed size (length + 1) through capacity, result 0.
[[nodiscard]] int CopyOut(std::u16string_view text, WCHAR *buffer, int *capacity);
[[nodiscard]] int CopyOut(std::string_view text, char *buffer, int *capacity);

// True when every character of the text is one XML carries: tab, line feed,
// carriage return, U+0020 and above save U+FFFE, U+FFFF and unpaired
// surrogates.
[[nodiscard]] bool XmlCarries(std::u16string_view text);

// Empties a narrow buffer that a failed getter leaves behind.
void ClearNarrow(char *buffer, const int *capacity);

// A narrow argument as UTF-16; a null argument stays null.
class WideArg {
 public:
  explicit WideArg(const char *text);
  [[nodiscard]] const WCHAR *Get() const { return text_ ? text_->c_str() : nullptr; }

 private:
  std::optional<std::u16string> text_;
};

}  // namespace quill
