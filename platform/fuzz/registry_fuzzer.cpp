// Registry text files: any input parses without fault, and what is written
// back reads again to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../src/registry_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  kx::registry::Key first;
  kx::registry::Parse(std::string_view(reinterpret_cast<const char *>(data), size), first);
  std::string text = kx::registry::Serialize(first);
  kx::registry::Key second;
  if (!kx::registry::Parse(text, second)) std::abort();
  if (kx::registry::Serialize(second) != text) std::abort();
  return 0;
}
