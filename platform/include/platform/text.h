// UTF-8 (the narrow "code page") and UTF-16 (the wide WCHAR form) conversion.
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

namespace kx {

// Converts UTF-8 to UTF-16. Invalid sequences become U+FFFD.
KX_PLATFORM_API std::u16string Utf8ToUtf16(std::string_view text);
// Converts UTF-16 to UTF-8. Unpaired surrogates become U+FFFD.
KX_PLATFORM_API std::string Utf16ToUtf8(std::u16string_view text);

// True when every byte sequence of TEXT is valid UTF-8 (no overlong forms,
// surrogates or values past U+10FFFF).
KX_PLATFORM_API bool IsValidUtf8(std::string_view text);

// Text for a page or file declared UTF-8: valid UTF-8 as it stands, every
// other byte read as Windows-1252 (the 8-bit texts of older modules), and
// control characters other than tab, line feed and carriage return, which
// markup may not hold, replaced by "?".
KX_PLATFORM_API std::string TextForUtf8Page(std::string_view text);

// A module's text (a clause, a comment) as UTF-8 for a window: valid UTF-8
// as it stands, every other byte read as Windows-1252, the five bytes that
// code page leaves out as the control characters of their value. Nothing is
// replaced, so ModuleTextBytes gives the bytes back.
KX_PLATFORM_API std::string ModuleTextAsUtf8(std::string_view bytes);

// The bytes to keep for EDITED, the window's UTF-8 text of a module text
// that held SHOWN (as ModuleTextAsUtf8 gave it): SHOWN itself when the text
// is unchanged; when SHOWN was 8-bit text (not valid UTF-8) and every
// character fits Windows-1252, the text in that code page, so that the
// clause keeps its module's own form; otherwise EDITED as it stands.
KX_PLATFORM_API std::string ModuleTextBytes(std::string_view edited, std::string_view shown);

// Length in characters of a zero-terminated wide text (0 for null).
KX_PLATFORM_API size_t WideLength(const WCHAR *text);
// Wide text (may be null) as UTF-8; null gives an empty string.
KX_PLATFORM_API std::string WideToUtf8(const WCHAR *text);

// Case-insensitive comparison of ASCII letters, as Windows compares names.
KX_PLATFORM_API int CompareNoCase(std::string_view a, std::string_view b);
KX_PLATFORM_API bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace kx
