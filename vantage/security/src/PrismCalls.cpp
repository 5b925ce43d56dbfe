// Prism's conversions for the SNMPv3 users.
#include "PrismCalls.h"

#include "platform/text.h"
#include "prism/prism.h"

bool PrismOctetsFromText(const std::string &text, int capacity, std::vector<BYTE> *octets) {
  const std::u16string wide = kx::Utf8ToUtf16(text);
  std::vector<BYTE> buffer(static_cast<size_t>(capacity));
  int count = 0;
  if (!StringToOctetsW(wide.c_str(), buffer.data(), capacity, &count) || count < 0 || count > capacity)
    return false;
  buffer.resize(static_cast<size_t>(count));
  *octets = std::move(buffer);
  return true;
}

bool PrismUint32FromText(const std::string &text, uint32_t *value) {
  const std::u16string wide = kx::Utf8ToUtf16(text);
  DWORD number = 0;
  if (!StringToUint32W(wide.c_str(), &number)) return false;
  *value = number;
  return true;
}
