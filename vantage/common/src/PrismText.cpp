// Prism's conversions for the value texts.
#include "PrismText.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "prism/prism.h"

namespace {

// Number texts are converted in buffers of this many characters.
constexpr int kNumberBuffer = 2000;

}  // namespace

bool PrismUint32Text(uint32_t value, std::string *text) {
  char buffer[kNumberBuffer];
  if (!Uint32ToString(value, 10, buffer, sizeof buffer)) return false;
  *text = buffer;
  return true;
}

bool PrismUint64Text(uint32_t high, uint32_t low, std::string *text) {
  char buffer[kNumberBuffer];
  PRISM_UINT64 value{high, low};
  if (!Uint64ToString(&value, 10, buffer, sizeof buffer)) return false;
  *text = buffer;
  return true;
}

bool PrismTextToOctets(const std::string &text, int capacity, std::vector<BYTE> *octets) {
  octets->assign(static_cast<size_t>(capacity), 0);
  int count = 0;
  if (!StringToOctets(text.c_str(), octets->data(), capacity, &count)) {
    octets->clear();
    return false;
  }
  // A number above 255 is no octet: the plain reading keeps its low byte,
  // the strict one stops before it, so a shorter strict reading refuses the
  // text rather than send an octet the user did not type.
  std::vector<BYTE> strict(static_cast<size_t>(capacity), 0);
  int strictCount = 0;
  if (!StringToOctetsEx(text.c_str(), strict.data(), capacity, &strictCount) || strictCount != count) {
    octets->clear();
    return false;
  }
  octets->resize(static_cast<size_t>(count));
  return true;
}

bool PrismTextToIpAddress(const std::string &text, BYTE octets[4]) {
  DWORD address = 0;
  if (!StringToIpAddr(text.c_str(), &address)) return false;
  std::memcpy(octets, &address, 4);  // network order, as the platform's conversion leaves it
  return true;
}

bool PrismTextToUint32(const std::string &text, uint32_t *value) {
  DWORD number = 0;
  if (!StringToUint32(text.c_str(), &number)) return false;
  *value = number;
  return true;
}

bool PrismTextToUint64(const std::string &text, uint32_t *high, uint32_t *low) {
  PRISM_UINT64 number{0, 0};
  if (!StringToUint64(text.c_str(), &number)) return false;
  // The library gives 2^64 - 1 for any larger number: such a text is refused
  // rather than sent as the largest value.
  if (number.hipart == 0xFFFFFFFFu && number.lopart == 0xFFFFFFFFu) {
    const size_t first = text.find_first_not_of(" \t");
    const char *begin = text.c_str() + (first == std::string::npos ? text.size() : first);
    uint64_t exact = 0;
    if (std::from_chars(begin, text.c_str() + text.size(), exact).ec == std::errc::result_out_of_range)
      return false;
  }
  *high = number.hipart;
  *low = number.lopart;
  return true;
}
