// Feeds arbitrary bytes to the ".mvb" reader: it must refuse what does not
// hold together, never read past the bytes it was given, and write what it
// read so that it reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "conduit/conduit.h"
#include "multi/MultiBindingsFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool started = SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr) == SNMPAPI_SUCCESS;
  (void)started;
  TMvbReadResult result = ReadMvbBytes(std::string_view(reinterpret_cast<const char *>(data), size));
  if (result.error == TMvbReadError::None) {
    // What was read is written as it was read: the file it makes reads back
    // to the same bindings.
    const std::string written = WriteMvbBytes(result.bindings, result.errorIndex, result.errorStatus);
    TMvbReadResult again = ReadMvbBytes(written);
    if (again.error != TMvbReadError::None || again.bindings.size() != result.bindings.size() ||
        WriteMvbBytes(again.bindings, again.errorIndex, again.errorStatus) != written)
      std::abort();
  }
  return 0;
}
