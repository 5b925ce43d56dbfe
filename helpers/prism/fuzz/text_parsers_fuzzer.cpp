// Feeds arbitrary texts to Prism's parsers: numbers, IPv4, octet strings,
// address tests and the stored-string decoder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "prism/prism.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  const char *t = text.c_str();
  DWORD u32 = 0;
  PRISM_UINT64 u64{};
  BYTE octets[64];
  int count = 0;
  (void)StringToUint32(t, &u32);
  (void)StringToInt64(t, &u64);
  (void)StringToIpAddr(t, &u32);
  (void)StringToOctets(t, octets, int(size % 65), &count);
  (void)StringToOctetsEx(t, octets, 64, &count);
  (void)IsIpAddress(t);
  (void)IsIp6Address(t);
  (void)IsIpxAddress(t);
  char plain[256];
  DWORD length = 0;
  int error = 0;
  (void)PrismTlsDB64(90517, t, plain, sizeof plain, &length, &error);
  return 0;
}
