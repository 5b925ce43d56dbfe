// The simulator's engine identifier and its text.
#include "snapshot/SimulatorEngineId.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/maker.h"

namespace {

// Network order.
uint32_t EngineIdAddress(const std::string &bindingAddress) {
  // Text that is no dotted IPv4 address, a host name for instance, is treated like an empty one:
  // this machine's own address is looked up.
  in_addr a{};
  if (!bindingAddress.empty() && inet_pton(AF_INET, bindingAddress.c_str(), &a) == 1) return a.s_addr;
  char host[256] = {0};
  // The last byte stays zero, so a cut-off name still ends.
  if (gethostname(host, sizeof host - 1) == 0) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo *res = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &res) == 0 && res) {
      // Asking for AF_INET only makes this cast valid; the address is copied out before the list
      // is freed.
      uint32_t v = reinterpret_cast<sockaddr_in *>(res->ai_addr)->sin_addr.s_addr;
      freeaddrinfo(res);
      return v;
    }
  }
  return htonl(INADDR_LOOPBACK);
}

}  // namespace

std::array<uint8_t, 12> SimulatorEngineId(const std::string &bindingAddress, int32_t port, uint8_t kind) {
  std::array<uint8_t, 12> id{};
  const uint32_t enterprise = kx::kEngineIdEnterprise;
  id[0] = static_cast<uint8_t>(enterprise >> 24);
  id[1] = static_cast<uint8_t>(enterprise >> 16);
  id[2] = static_cast<uint8_t>(enterprise >> 8);
  id[3] = static_cast<uint8_t>(enterprise);
  id[4] = 1;
  const uint32_t address = EngineIdAddress(bindingAddress);
  memcpy(&id[5], &address, 4);
  // Port 0 stands for 161, the standard SNMP port. The high byte goes first: 8161 is 0x1FE1 and
  // gives 1F, E1.
  const uint16_t p = port == 0 ? 161 : static_cast<uint16_t>(port);
  id[9] = static_cast<uint8_t>(p >> 8);
  id[10] = static_cast<uint8_t>(p);
  id[11] = kind;
  return id;
}

std::string SimulatorEngineIdText(const std::array<uint8_t, 12> &id) {
  std::string text;
  char part[4];
  for (size_t i = 0; i < id.size(); ++i) {
    snprintf(part, sizeof part, "%02X", id[i]);
    if (i) text += '.';
    text += part;
  }
  return text;
}
