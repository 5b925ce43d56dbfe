// Feeds arbitrary bytes to the ".mqs" reader: it must refuse what does not
// hold together and never read past the bytes it was given.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "conduit/conduit.h"
#include "infoquery/QuerySetFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool started = SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr) == SNMPAPI_SUCCESS;
  (void)started;
  TQueryEntryList list;
  (void)ReadMqsBytes(std::string_view(reinterpret_cast<const char *>(data), size), list);
  ClearQueryEntryList(list);
  return 0;
}
