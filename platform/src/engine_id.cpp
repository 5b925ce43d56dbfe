/*
 * Builds a nine-byte engine identifier from the enterprise number, high byte first, the byte 1 and
 * the host's IPv4 address.
 */
#include "platform/engine_id.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include <cstring>

#include "platform/maker.h"

namespace kx {

std::string DefaultEngineId() {
  std::string id(9, '\0');
  for (int i = 0; i < 4; ++i) id[i] = static_cast<char>(kEngineIdEnterprise >> (24 - 8 * i));
  id[4] = 1;
  char host[200] = {};
  // The length passed leaves the last zero byte of host as a terminator, even for a cut name.
  if (gethostname(host, sizeof host - 1) != 0) return {};
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo *found = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &found) == 0 && found != nullptr) {
    const auto *address = reinterpret_cast<const sockaddr_in *>(found->ai_addr);
    std::memcpy(&id[5], &address->sin_addr, 4);
  }
  if (found != nullptr) freeaddrinfo(found);
  return id;
}

}  // namespace kx
