// Feeds arbitrary bytes to the decoder of a later start's record: it must
// never read past them, and what it accepts is a kind of 0 to 2 with a name
// no longer than the data allows.
#include <cstdlib>
#include <string>

#include "forgeshell/InstanceMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  int32_t kind = -1;
  std::string file;
  if (forge::shell::DecodeInstanceMessage(data, size, &kind, &file)) {
    // A UTF-16 name may grow by half when it becomes UTF-8.
    if (kind < 0 || kind > 2 || file.size() > size * 2) std::abort();
  } else if (kind != -1 || !file.empty()) {
    std::abort();
  }
  return 0;
}
