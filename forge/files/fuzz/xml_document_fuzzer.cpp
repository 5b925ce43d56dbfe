// Feeds arbitrary bytes to the document's XML reader: it must refuse what
// does not hold together, and a document it accepts must save, and what it
// saves must open again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "conduit/conduit.h"
#include "forgefiles/XmlDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The model converts and copies OIDs through the engine.
  static const bool started = SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr) == SNMPAPI_SUCCESS;
  (void)started;
  const std::string bytes(reinterpret_cast<const char *>(data), size);
  forge::CForgeDoc document;
  if (forge::ReadDocumentXmlBytes(document, bytes) != 1) return 0;
  std::string written;
  if (forge::WriteDocumentXmlBytes(document, &written) != 1) __builtin_trap();
  forge::CForgeDoc again;
  if (forge::ReadDocumentXmlBytes(again, written) != 1) __builtin_trap();
  return 0;
}
