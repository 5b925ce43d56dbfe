// Prism's number, address and octet conversions under names of their own:
// Prism's header and the engine's both declare DllGetVersion, so no file
// includes the two together.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

// Decimal texts of unsigned numbers; false when Prism refuses.
[[nodiscard]] bool PrismUint32Text(uint32_t value, std::string *text);
[[nodiscard]] bool PrismUint64Text(uint32_t high, uint32_t low, std::string *text);
// Numbers separated by blanks or punctuation as octets, at most capacity of them.
[[nodiscard]] bool PrismTextToOctets(const std::string &text, int capacity, std::vector<BYTE> *octets);
// A dotted IPv4 text as the four octets in network order.
[[nodiscard]] bool PrismTextToIpAddress(const std::string &text, BYTE octets[4]);
[[nodiscard]] bool PrismTextToUint32(const std::string &text, uint32_t *value);
[[nodiscard]] bool PrismTextToUint64(const std::string &text, uint32_t *high, uint32_t *low);
