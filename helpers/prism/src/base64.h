// Prism's Base64 codec (RFC 4648 alphabet, "=" padding, no line breaks).
#pragma once

#include <cstddef>
#include <cstdint>

namespace prism {

// Writes 4 characters per 3 bytes (a final group of 1 or 2 bytes padded with
// "="); no terminator. Null pointers or a count of 0 give 0.
size_t Base64Encode(char *destination, const uint8_t *source, size_t count);

// Writes 3 bytes per group of 4 characters and returns the decoded length:
// one less for a group whose fourth character is "=", two less when its
// third is "=" too. Characters outside the alphabet decode as 63. Null
// pointers, a count of 0 or a count that is not a multiple of 4 give 0.
size_t Base64Decode(uint8_t *destination, const char *source, size_t count);

}  // namespace prism
