// Random "Report Scheme" values through the scheme reader: every read stays
// inside the value (run under the sanitizers), and what was read writes back
// and reads again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "atlasreports/DocWizardTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 1 << 20) return 0;
  atlas::CDocWizardTemplate read;
  read.ReadSchemeData(std::string_view(reinterpret_cast<const char *>(data), size));
  const std::string written = read.WriteSchemeData();
  atlas::CDocWizardTemplate again;
  again.ReadSchemeData(written);
  if (again.m_arrSchemes.size() != read.m_arrSchemes.size() || again.WriteSchemeData() != written) std::abort();
  return 0;
}
