// Prism's conversions for the SNMPv3 users.
#include "PrismCalls.h"

#include "platform/text.h"
#include "prism/prism.h"

namespace {

using Converter = int (*)(const WCHAR *, BYTE *, int, int *);

bool OctetsFromText(Converter convert, const std::string &text, int capacity, std::vector<BYTE> *octets) {
  if (capacity < 1) return false;
  const std::u16string wide = kx::Utf8ToUtf16(text);
  std::vector<BYTE> buffer(static_cast<size_t>(capacity));
  int count = 0;
  if (!convert(wide.c_str(), buffer.data(), capacity, &count) || count < 0 || count > capacity) return false;
  buffer.resize(static_cast<size_t>(count));
  *octets = std::move(buffer);
  return true;
}

}  // namespace

bool PrismOctetsFromText(const std::string &text, int capacity, std::vector<BYTE> *octets) {
  return OctetsFromText(&StringToOctetsW, text, capacity, octets);
}

bool PrismOctetsFromTextStrict(const std::string &text, int capacity, std::vector<BYTE> *octets) {
  return OctetsFromText(&StringToOctetsExW, text, capacity, octets);
}

bool PrismUint32FromText(const std::string &text, uint32_t *value) {
  const std::u16string wide = kx::Utf8ToUtf16(text);
  DWORD number = 0;
  if (!StringToUint32W(wide.c_str(), &number)) return false;
  *value = number;
  return true;
}
