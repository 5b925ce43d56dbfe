// Fuzzes decodePacketEx: any message, at both levels and with every option,
// with a roomy and a tight output buffer, decodes or is refused without fault.
#include <cstdint>
#include <cstring>
#include <vector>

#include "sieve/sieve.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1 || size > 65535 + 1) return 0;
  const uint8_t options = data[0];
  std::vector<uint8_t> message(data + 1, data + size);
  std::vector<uint8_t> output((options & 0x08) ? 300 : 1 << 16);
  DecodePacketExParams p{};
  p.size = kSieveParamsSize;
  p.message = message.data();
  p.messageLength = static_cast<WORD>(message.size());
  p.output = output.data();
  p.outputSize = static_cast<DWORD>(output.size());
  p.levelOption = (options & 0x01) ? 1 : 2;
  p.titleOption = (options & 0x02) ? 1 : 0;
  p.separatorOption = (options & 0x04) ? 1 : 0;
  INT result = decodePacketEx(&p);
  if (result == 1 && p.status == 0) {
    // Every slot's text must lie inside the buffer and end inside it.
    for (size_t i = 0; i < p.elementCount; ++i) {
      SieveElementSlot s;
      std::memcpy(&s, output.data() + i * sizeof s, sizeof s);
      const char *begin = reinterpret_cast<const char *>(output.data());
      if (s.text < begin || s.text >= begin + output.size()) __builtin_trap();
      if (std::memchr(s.text, 0, static_cast<size_t>(begin + output.size() - s.text)) == nullptr)
        __builtin_trap();
    }
  }
  return 0;
}
