// Feeds arbitrary bytes to the ".mqs" reader: it must refuse what does not
// hold together, never read past the bytes it was given, and save what it
// read so that it reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "conduit/conduit.h"
#include "infoquery/QuerySetFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool started = SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr) == SNMPAPI_SUCCESS;
  (void)started;
  TQueryEntryList list;
  if (ReadMqsBytes(std::string_view(reinterpret_cast<const char *>(data), size), list) == TMqsStatus::Ok) {
    // A list read from a file is saved as it was read: writing it and
    // reading that back gives the same list.
    const std::string written = WriteMqsBytes(list);
    TQueryEntryList again;
    if (ReadMqsBytes(written, again) != TMqsStatus::Ok || again.size() != list.size() ||
        WriteMqsBytes(again) != written)
      std::abort();
    ClearQueryEntryList(again);
  }
  ClearQueryEntryList(list);
  return 0;
}
