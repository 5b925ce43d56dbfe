// The record a second start of Forge hands to the running one: its
// command-line kind as a 32-bit little-endian number followed by its file
// name as an archived string (a length in one of three widths, then the
// bytes). Decoding checks every length against the data it came with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace forge::shell {

// The copy-data kinds of the instance window: a second start's command
// line, and a compiler run's record.
inline constexpr uintptr_t kInstanceCommandLine = 1;
inline constexpr uintptr_t kInstanceCompilerRecord = 2;

std::string EncodeInstanceMessage(int32_t kind, const std::string &file);
// false, and the outputs untouched, unless the data holds exactly one whole
// record with a kind of 0, 1 or 2. A wide-character name comes back as UTF-8.
bool DecodeInstanceMessage(const void *data, size_t size, int32_t *kind, std::string *file);

}  // namespace forge::shell
