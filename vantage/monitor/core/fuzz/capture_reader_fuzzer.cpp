// Capture documents of any content: reading them into packets never fails
// unsafely, and every packet read keeps its descriptors within their lengths.
#include <cstddef>
#include <cstdint>

#include "monitor/CaptureFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool started = [] {
    SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr);
    QuillInit();
    return true;
  }();
  (void)started;
  TXmlDocument document(QuillCreateDocument());
  if (!document ||
      QuillLoadFromBufA(document.Doc(), reinterpret_cast<const char *>(data), static_cast<DWORD>(size)) != 1)
    return 0;
  std::vector<std::unique_ptr<TMonitorHookData>> packets;
  size_t messages = 0;
  (void)ReadMonitorXmlDocument(document, packets, [&](const std::string &) { ++messages; });
  for (const auto &packet : packets) {
    volatile uint8_t sink = 0;
    for (uint8_t byte : TMonitorHookData::Bytes(packet->pFPacket)) sink = sink ^ byte;
    for (smiUINT32 i = 0; i < packet->pFTrapEnterpriseOid.len; ++i)
      sink = sink ^ packet->pFTrapEnterpriseOid.ptr[i];
  }
  return 0;
}
