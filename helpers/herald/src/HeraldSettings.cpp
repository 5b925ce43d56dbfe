// Reading Herald's settings from the environment.
#include "HeraldSettings.h"

#include <cstdlib>
#include <string_view>

namespace herald {

const std::array<uint8_t, 16> kDefaultUpdateKey = {'K', 'o', 'r', 'i', 'n', 'e', 'x', '.',
                                                   'H', 'e', 'r', 'a', 'l', 'd', '.', '1'};

namespace {

const char *Setting(const char *name) {
  const char *value = std::getenv(name);
  return value && *value ? value : nullptr;
}

std::optional<long> ParseNumber(const char *text, long low, long high) {
  char *end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (end == text || *end != 0 || value < low || value > high) return std::nullopt;
  return value;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::array<uint8_t, 16>> ParseKey(std::string_view text) {
  if (text.size() != 32) return std::nullopt;
  std::array<uint8_t, 16> key{};
  for (size_t i = 0; i < key.size(); ++i) {
    int high = HexDigit(text[2 * i]);
    int low = HexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    key[i] = static_cast<uint8_t>(high * 16 + low);
  }
  return key;
}

// A request path: begins with "/" and holds no blank or control character,
// so that it cannot break the request line.
bool IsRequestPath(std::string_view path) {
  if (path.empty() || path[0] != '/') return false;
  for (unsigned char c : path) {
    if (c <= 0x20 || c == 0x7f) return false;
  }
  return true;
}

}  // namespace

HeraldSettings LoadSettings() {
  HeraldSettings settings;
  settings.key = kDefaultUpdateKey;
  if (const char *hosts = Setting("KORINEX_HERALD_HOSTS")) {
    std::string_view rest = hosts;
    while (!rest.empty() && settings.pointerHosts.size() < 2) {
      size_t comma = rest.find(',');
      std::string_view host = rest.substr(0, comma);
      if (!host.empty()) settings.pointerHosts.emplace_back(host);
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
  }
  if (const char *port = Setting("KORINEX_HERALD_PORT")) {
    auto value = ParseNumber(port, 1, 65535);
    settings.port = value ? std::optional<uint16_t>(static_cast<uint16_t>(*value)) : std::nullopt;
  }
  const char *pointerPath = Setting("KORINEX_HERALD_POINTER_PATH");
  if (pointerPath && IsRequestPath(pointerPath)) settings.pointerPath = pointerPath;
  const char *scriptPath = Setting("KORINEX_HERALD_SCRIPT_PATH");
  if (scriptPath && IsRequestPath(scriptPath)) settings.scriptPath = scriptPath;
  if (const char *key = Setting("KORINEX_HERALD_KEY")) settings.key = ParseKey(key);
  if (const char *timeout = Setting("KORINEX_HERALD_TIMEOUT_MS")) {
    if (auto value = ParseNumber(timeout, 1, 600000)) settings.timeoutMs = static_cast<int>(*value);
  }
  return settings;
}

}  // namespace herald
