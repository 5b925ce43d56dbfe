// Feeds arbitrary bytes to the older binary document's reader: it must
// refuse what does not hold together and never read past the bytes it was
// given, and a document it accepts must save as XML and as a binary document
// that it reads back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "conduit/conduit.h"
#include "forgefiles/LegacyDocument.h"
#include "forgefiles/XmlDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The model converts and copies OIDs through the engine.
  static const bool started = SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr) == SNMPAPI_SUCCESS;
  (void)started;
  const std::string bytes(reinterpret_cast<const char *>(data), size);
  forge::CForgeDoc document;
  std::string message;
  if (forge::ReadLegacyDocumentBytes(document, bytes, "f.frg", &message) != 1) return 0;
  std::string xml;
  if (forge::WriteDocumentXmlBytes(document, &xml) != 1) __builtin_trap();
  std::string binary;
  if (forge::WriteLegacyDocumentBytes(document, &binary) == 1) {
    forge::CForgeDoc again;
    if (forge::ReadLegacyDocumentBytes(again, binary, "g.frg", &message) != 1) __builtin_trap();
  }
  return 0;
}
