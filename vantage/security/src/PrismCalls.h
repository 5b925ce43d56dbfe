// Prism's octet and number conversions under names of their own: Prism's
// header and the engine's both declare DllGetVersion, so no file includes
// the two together.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

// Numbers separated by blanks or punctuation as octets, at most capacity of
// them; false when none is read or there are too many.
[[nodiscard]] bool PrismOctetsFromText(const std::string &text, int capacity, std::vector<BYTE> *octets);
// A decimal number after leading blanks that fits 32 bits.
[[nodiscard]] bool PrismUint32FromText(const std::string &text, uint32_t *value);
// The same with every number at most 255.
[[nodiscard]] bool PrismOctetsFromTextStrict(const std::string &text, int capacity, std::vector<BYTE> *octets);
