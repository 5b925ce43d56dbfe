// Command-line grammar, usage text, the users file and the engine identifier.
#include "SimulatorConfig.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "snapshot/SimulatorEngineId.h"

namespace {

void Out(const char *text) {
  fputs(text, stdout);
}

// The leading decimal number of a text, 0 when it has none; beyond the
// 32-bit range it takes the nearest limit.
// An engine's boots count runs from 0 to 2147483647 and stays there.
constexpr uint64_t kMaxEngineBoots = 2147483647;

int64_t LeadingNumber(const std::string &text) {
  errno = 0;
  long long v = strtoll(text.c_str(), nullptr, 10);
  return v;
}

int32_t LeadingInt32(const std::string &text) {
  int64_t v = LeadingNumber(text);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

bool StartsWith(const std::string &text, const char *prefix) {
  return text.compare(0, strlen(prefix), prefix) == 0;
}

void ParseVersionSwitch(SimulatorConfig &config, const std::string &p) {
  if (p == "1")
    config.snmpV1 = true;
  else if (p == "1-")
    config.snmpV1 = false;
  else if (p == "2c")
    config.snmpV2c = true;
  else if (p == "2c-")
    config.snmpV2c = false;
  else if (p == "3")
    config.snmpV3 = true;
  else if (p == "3-")
    config.snmpV3 = false;
}

void ParseCommunitySwitch(SimulatorConfig &config, const std::string &p) {
  if (StartsWith(p, "R1"))
    config.v1ReadCommunity = p.substr(2);
  else if (StartsWith(p, "R2c"))
    config.v2cReadCommunity = p.substr(3);
  else if (StartsWith(p, "W1"))
    config.v1WriteCommunity = p.substr(2);
  else if (StartsWith(p, "W2c"))
    config.v2cWriteCommunity = p.substr(3);
}

// One "-U" switch; false only for a users file that is refused.
bool ParseUserSwitch(SimulatorConfig &config, const std::string &p) {
  if (p.empty()) return true;
  const char sub = p[0];
  const std::string value = p.substr(1);
  if (sub == 'B') {
    // The leading decimal digits (a sign is no digit: "-5" counts as 0),
    // held at the largest boots count an engine can announce.
    uint64_t boots = 0;
    for (const char c : value) {
      if (c < '0' || c > '9') break;
      boots = std::min<uint64_t>(boots * 10 + static_cast<uint64_t>(c - '0'), kMaxEngineBoots);
    }
    config.engineBoots = static_cast<uint32_t>(boots);
    return true;
  }
  if (sub == 'N') {
    config.currentUser = value;
    if (!config.users.count(value)) {
      SimulatorUser user;
      user.name = value;
      config.users.emplace(value, user);
    }
    return true;
  }
  if (sub == 'F') return LoadUsersFile(config, value);
  auto it = config.users.find(config.currentUser);
  if (config.currentUser.empty() || it == config.users.end()) return true;
  SimulatorUser &user = it->second;
  switch (sub) {
    case 'l':
      if (value == "noAuthNoPriv")
        user.securityLevel = 1;
      else if (value == "authNoPriv")
        user.securityLevel = 2;
      else if (value == "authPriv")
        user.securityLevel = 3;
      if (user.securityLevel < config.minSecurityLevel) config.minSecurityLevel = user.securityLevel;
      break;
    case 'a':
      if (value == "MD5")
        user.authProtocol = 2;
      else if (value == "SHA")
        user.authProtocol = 3;
      break;
    case 'A':
      user.authKey = value;
      break;
    case 'p':
      if (value == "DES")
        user.privProtocol = 2;
      else if (value == "AES")
        user.privProtocol = 3;
      break;
    case 'P':
      user.privKey = value;
      break;
    default:
      break;
  }
  return true;
}

bool FileExists(const std::string &name) {
  struct stat st {};
  return stat(name.c_str(), &st) == 0;
}

}  // namespace

void PrintSimulatorUsage() {
  static const char *const kPieces[] = {
      "\n",
      "\nUsage: mimic [-v][-i][-p port][-b ip.ip.ip.ip][-u sec][-g] config_file.xml",
      "\n",
      "\nOptions (No space between switch and parameter):",
      "\n",
      "\n   -v              Display version.",
      "\n   -i              Display IP and IPv6 addresses.",
      "\n   -p port         Binding port (default 161).",
      "\n   -b ip.ip.ip.ip  Binding address (default loopback; 0.0.0.0 or :: for all interfaces).",
      "\n   -u seconds      Update statistics interval.",
      "\n   -g              Exit if parent process terminates.",
      "\n   config_file.xml Configuration data file.",
      "\n",
      "\nExamples: \n",
      "\nSimulator: mimic config_file.xml",
      "\n"};
  for (const char *piece : kPieces) Out(piece);
}

bool ParseSimulatorCommandLine(SimulatorConfig &config, int argc, const char *const *argv) {
  if (argc < 2) {
    PrintSimulatorUsage();
    return false;
  }
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i] ? argv[i] : "";
    if (arg.empty() || arg[0] != '-') {
      config.configurationFile = arg;
      if (!FileExists(arg)) {
        PrintSimulatorUsage();
        printf("\nError: File '%s' not found!", arg.c_str());
        return false;
      }
      continue;
    }
    if (arg.size() < 2) {
      PrintSimulatorUsage();
      return false;
    }
    const std::string p = arg.substr(2);
    switch (arg[1]) {
      case 'v':
        return false;
      case 'i':
        Out("  IPv4 Addresses:\n");
        ListAdapterAddresses(2);
        Out("  IPv6 Addresses:\n");
        ListAdapterAddresses(23);
        Out("  IPX Addresses:\n");
        ListAdapterAddresses(6);
        return false;
      case 'p':
        config.port = LeadingInt32(p);
        break;
      case 'b':
        config.bindingAddress = p;
        break;
      case 'u':
        config.statisticsInterval = LeadingInt32(p);
        break;
      case 'g':
        config.watchParent = true;
        break;
      case 'x':
        if (p == "ml") config.xmlStatistics = true;
        break;
      case 'V':
        ParseVersionSwitch(config, p);
        break;
      case 'C':
        ParseCommunitySwitch(config, p);
        break;
      case 'U':
        if (!ParseUserSwitch(config, p)) return false;
        break;
      default:
        PrintSimulatorUsage();
        return false;
    }
  }
  // A user never given a level is served at noAuthNoPriv: the reported
  // minimum must not claim more than the weakest user is held to.
  for (const auto &[name, user] : config.users)
    config.minSecurityLevel = std::min(config.minSecurityLevel, user.securityLevel);
  return true;
}

bool LoadUsersFile(SimulatorConfig &config, const std::string &path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    printf("\nError: Users file '%s' not found!", path.c_str());
    return false;
  }
  // Keys in the file are secrets: it must be the user's own and closed to others.
  if (st.st_uid != geteuid() || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    printf("\nError: Users file '%s' must belong to this user and be readable by its owner only!",
           path.c_str());
    return false;
  }
  std::ifstream in(path);
  if (!in) {
    printf("\nError: Users file '%s' cannot be read!", path.c_str());
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    line = line.substr(start);
    // Only user and community switches (the secrets that stay off the
    // command line), and no nested users files. A community and a user
    // name are taken as they stand, blanks at their ends included, as on
    // the command line.
    if (StartsWith(line, "-C")) {
      ParseCommunitySwitch(config, line.substr(2));
      continue;
    }
    if (!StartsWith(line, "-UN"))
      while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (!StartsWith(line, "-U") || StartsWith(line, "-UF")) {
      printf("\nError: Users file '%s' line %d is not a user switch!", path.c_str(), number);
      return false;
    }
    if (!ParseUserSwitch(config, line.substr(2))) return false;
  }
  return true;
}

bool ListAdapterAddresses(int family) {
  int sysFamily = family == 2 ? AF_INET : family == 23 ? AF_INET6 : -1;
  if (sysFamily < 0) return false;
  ifaddrs *list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  for (ifaddrs *a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != sysFamily) continue;
    char text[256] = {0};
    socklen_t len = sysFamily == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
    if (getnameinfo(a->ifa_addr, len, text, sizeof text - 1, nullptr, 0, NI_NUMERICHOST) != 0) continue;
    printf("    '%s'\t", a->ifa_name);
    printf("    '%s'\n", text);
  }
  freeifaddrs(list);
  return true;
}

std::vector<uint8_t> KeyTextToBytes(const std::string &text) {
  std::vector<uint8_t> bytes;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (size_t i = 0; i < text.size() && bytes.size() < 1024; i += 2) {
    int hi = digit(text[i]);
    if (hi < 0) break;
    if (i + 1 >= text.size()) {
      bytes.push_back(static_cast<uint8_t>(hi));
      break;
    }
    int lo = digit(text[i + 1]);
    if (lo < 0) break;
    bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return bytes;
}

std::array<uint8_t, 12> BuildEngineId(const SimulatorConfig &config, uint8_t kind) {
  return SimulatorEngineId(config.bindingAddress, config.port, kind);
}

void ComputeEngineIdTexts(SimulatorConfig &config) {
  static const uint8_t kKinds[3] = {kSimulatorEngineIdIp, kSimulatorEngineIdIp6, kSimulatorEngineIdIpx};
  for (int t = 0; t < 3; ++t)
    config.engineIdTexts[t] = SimulatorEngineIdText(BuildEngineId(config, kKinds[t]));
}
