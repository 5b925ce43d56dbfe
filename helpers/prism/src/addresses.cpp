// Address texts: IPv4 parsing and the IPv4, broadcast, IPv6 and IPX tests.
#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cstring>

#include "prism/prism.h"
#include "wide.h"

namespace {

const char kBroadcast[] = "255.255.255.255";

// Only digits and dots, exactly three dots, at most one blank and only as
// the last character.
bool ValidIpText(const char *text) {
  int dots = 0;
  for (const char *p = text; *p; ++p) {
    if (*p == '.')
      ++dots;
    else if (*p == ' ') {
      if (p[1] != 0 || p == text) return false;
    } else if (*p < '0' || *p > '9')
      return false;
  }
  return dots == 3;
}

// The platform's IPv4 text conversion, with the all-ones value for a text it
// does not accept.
uint32_t ConvertIpv4(const char *text, bool *accepted) {
  in_addr a{};
  *accepted = inet_aton(text, &a) != 0;
  return *accepted ? a.s_addr : 0xFFFFFFFFu;
}

}  // namespace

KX_EXPORT int StringToIpAddr(const char *text, DWORD *address) {
  if (!text || !address || !ValidIpText(text)) return 0;
  bool accepted = false;
  *address = ConvertIpv4(text, &accepted);
  if (*address != 0xFFFFFFFFu) return 1;
  return std::strcmp(text, kBroadcast) == 0 ? 1 : 0;
}

KX_EXPORT int IsIpAddress(const char *text) {
  if (!text) return 0;
  bool accepted = false;
  const uint32_t a = ConvertIpv4(text, &accepted);
  return (accepted && a != 0xFFFFFFFFu) || std::strcmp(text, kBroadcast) == 0 ? 1 : 0;
}

KX_EXPORT int IsIpBroadcastAddress(const char *text) {
  return text && std::strcmp(text, kBroadcast) == 0;
}

KX_EXPORT int IsIp6Address(const char *text) {
  if (!text || !*text) return 0;
  addrinfo hints{};
  hints.ai_family = AF_INET6;
  hints.ai_flags = AI_NUMERICHOST;
  addrinfo *result = nullptr;
  if (getaddrinfo(text, nullptr, &hints, &result) != 0) return 0;
  freeaddrinfo(result);
  return 1;
}

KX_EXPORT int IsIpxAddress(const char *text) {
  if (!text || std::strlen(text) != 21) return 0;
  return text[8] == '-' || text[8] == '.' || text[8] == ':';
}

KX_EXPORT int StringToIpAddrW(const WCHAR *text, DWORD *address) {
  return StringToIpAddr(prism::Narrow(text).c_str(), address);
}
KX_EXPORT int IsIpAddressW(const WCHAR *text) {
  return IsIpAddress(prism::Narrow(text).c_str());
}
KX_EXPORT int IsIpBroadcastAddressW(const WCHAR *text) {
  return IsIpBroadcastAddress(prism::Narrow(text).c_str());
}
KX_EXPORT int IsIp6AddressW(const WCHAR *text) {
  return IsIp6Address(prism::Narrow(text).c_str());
}
KX_EXPORT int IsIpxAddressW(const WCHAR *text) {
  return IsIpxAddress(prism::Narrow(text).c_str());
}
