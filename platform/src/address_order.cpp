// The order of address columns in lists.
#include "platform/address_order.h"

#include <arpa/inet.h>

#include <cstring>
#include <string>

#include "platform/text.h"

namespace kx {

namespace {

struct AddressKey {
  int rank = 2;  // 0 IPv4, 1 IPv6, 2 no address
  // Zeroed so that the 12 bytes after an IPv4 address compare equal.
  unsigned char bytes[16] = {};
};

AddressKey KeyOf(std::string_view text) {
  AddressKey key;
  // inet_pton needs a terminated string, which a view does not promise.
  const std::string z(text);
  if (inet_pton(AF_INET, z.c_str(), key.bytes) == 1)
    key.rank = 0;
  else if (inet_pton(AF_INET6, z.c_str(), key.bytes) == 1)
    key.rank = 1;
  return key;
}

}  // namespace

int CompareAddressTexts(std::string_view a, std::string_view b) {
  const AddressKey x = KeyOf(a), y = KeyOf(b);
  if (x.rank != y.rank) return x.rank < y.rank ? -1 : 1;
  if (x.rank == 2) return CompareNoCase(a, b);
  const int c = std::memcmp(x.bytes, y.bytes, sizeof x.bytes);
  return (c > 0) - (c < 0);
}

}  // namespace kx
