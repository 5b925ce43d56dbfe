// The machine's notification port.
#include "platform/trap_port.h"

#include <cstdlib>

namespace kx {

// Falls back to 162 unless KORINEX_TRAP_PORT parses to its end as a number from 1 to 65535;
// "70000" and "99x" both give 162.
uint16_t StandardTrapPort() {
  constexpr uint16_t kTrapPort = 162;
  const char *text = std::getenv("KORINEX_TRAP_PORT");
  if (text == nullptr || *text == '\0') return kTrapPort;
  char *end = nullptr;
  unsigned long port = std::strtoul(text, &end, 10);
  return *end == '\0' && port > 0 && port <= 65535 ? static_cast<uint16_t>(port) : kTrapPort;
}

}  // namespace kx
