// Stored preset blocks from outside: loading never reads past the block and
// whatever loads stores again and loads to the same list.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "atlascustomrep/CustomReportSchemes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  atlas::CCustomReportSchemeList list;
  list.Load(std::string_view(reinterpret_cast<const char *>(data), size));
  if (std::optional<std::string> block = list.Store()) {
    atlas::CCustomReportSchemeList again;
    again.Load(*block);
    if (again.m_arrSchemes.size() != list.m_arrSchemes.size() || again.Store() != block) __builtin_trap();
  }
  return 0;
}
