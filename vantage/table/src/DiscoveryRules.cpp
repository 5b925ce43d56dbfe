// The rules of agent discovery.
#include "table/DiscoveryRules.h"

#include <arpa/inet.h>

#include <cstdio>

namespace {

constexpr uint32_t kNoAddress = 0xFFFFFFFFu;

}  // namespace

uint32_t ParseDiscoveryAddress(const std::string &text) {
  in_addr a{};
  if (inet_pton(AF_INET, text.c_str(), &a) != 1) return kNoAddress;
  return ntohl(a.s_addr);
}

bool IsDiscoveryAddress(const std::string &text) {
  in_addr a{};
  return inet_pton(AF_INET, text.c_str(), &a) == 1;
}

std::string DiscoveryAddressText(uint32_t address) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", address >> 24, (address >> 16) & 0xFF,
                (address >> 8) & 0xFF, address & 0xFF);
  return text;
}

int CompareDiscoveryAddresses(const std::string &a, const std::string &b) {
  // Host byte order compared unsigned is the octet order; an unparsed text
  // reads 255.255.255.255 and so sorts last.
  const uint32_t x = ParseDiscoveryAddress(a), y = ParseDiscoveryAddress(b);
  return (x > y) - (x < y);
}

uint32_t GetCountAgentAddress(uint32_t first, uint32_t last) {
  const int d1 = static_cast<int>(last >> 24) - static_cast<int>(first >> 24);
  const int d2 = static_cast<int>((last >> 16) & 0xFF) - static_cast<int>((first >> 16) & 0xFF);
  const int d3 = static_cast<int>((last >> 8) & 0xFF) - static_cast<int>((first >> 8) & 0xFF);
  const int d4 = static_cast<int>(last & 0xFF) - static_cast<int>(first & 0xFF);
  if (d1 < 0 || (d1 == 0 && d2 < 0) || (d1 == 0 && d2 == 0 && d3 < 0) ||
      (d1 == 0 && d2 == 0 && d3 == 0 && d4 < 0))
    return 0;
  return static_cast<uint32_t>(d1) * 16777216u + static_cast<uint32_t>(d2) * 65536u +
         static_cast<uint32_t>(d3) * 255u + static_cast<uint32_t>(d4) + 1u;
}

std::optional<uint32_t> GetNextAgentAddress(uint32_t current, uint32_t last) {
  if (current >= kNoAddress - 1) return std::nullopt;
  uint32_t next = current + 1;
  if ((next & 0xFF) == 0xFF) {
    if (next >= kNoAddress - 1) return std::nullopt;
    ++next;
  }
  if (next > last || next == kNoAddress) return std::nullopt;
  return next;
}

bool TDiscoverySystemValues::Take(const std::string &oidText, const std::string &valueText, uint32_t ticks) {
  static const std::string kSystem = "1.3.6.1.2.1.1.";
  std::string oid = oidText;
  if (!oid.empty() && oid[0] == '.') oid.erase(0, 1);
  if (oid.size() != kSystem.size() + 3 || oid.compare(0, kSystem.size(), kSystem) != 0 ||
      oid.compare(kSystem.size() + 1, 2, ".0") != 0)
    return false;
  switch (oid[kSystem.size()]) {
    case '1':
      sysDescr = valueText;
      return true;
    case '3':
      sysUpTime = valueText;
      sysUpTimeTicks = ticks;
      return true;
    case '4':
      sysContact = valueText;
      return true;
    case '5':
      sysName = valueText;
      return true;
    case '6':
      sysLocation = valueText;
      return true;
    default:
      return false;
  }
}

std::string DiscoveryTransportText(int family, int kind) {
  std::string text = family == 3 ? "IPv6" : "IP";
  switch (kind) {
    case 1:
      return text + "/UDP";
    case 2:
      return text + "/TCP";
    case 3:
      return text + "/TCP/TLS";
    case 4:
      return text + "/UDP/DTLS";
    default:
      return text;
  }
}

std::string DateTimeMillisecondsToHumanTime(uint32_t ms) {
  char text[64];
  std::snprintf(text, sizeof text, "%u days %02uh:%02um:%02us.%03uth", ms / 86400000u, (ms / 3600000u) % 24,
                (ms / 60000u) % 60, (ms / 1000u) % 60, ms % 1000u);
  return text;
}

std::string MaskedCommunity(const std::string &community) {
  return community.empty() ? std::string() : "********";
}

std::string DiscoveredProfileName(const std::string &sysName, const std::string &address) {
  if (sysName.empty()) return address;
  // The remote name becomes part of a file name: a path separator, a control
  // character or one that file names do not take becomes "_", so that the
  // profile stays in its folder and the agent is still saved ("core/rtr1").
  std::string name = sysName;
  for (char &ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 32 || c == 127 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
        c == '<' || c == '>' || c == '|')
      ch = '_';
  }
  // A file name takes at most 255 bytes, and the profile's file adds a
  // number and the extension (" (1000).apfx") to this name: a longer remote
  // name is cut, at a character boundary, so that the agent is still saved.
  constexpr size_t kMostNameBytes = 240;
  const size_t room = kMostNameBytes > address.size() + 3 ? kMostNameBytes - address.size() - 3 : 0;
  if (name.size() > room) {
    size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return name + " - " + address;
}
