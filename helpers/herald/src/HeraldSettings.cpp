// Reading Herald's settings from the environment and the registry.
#include "HeraldSettings.h"

#include <cstdlib>
#include <string_view>

#include "platform/registry.h"

namespace herald {

const std::array<uint8_t, 16> kDefaultUpdateKey = {'K', 'o', 'r', 'i', 'n', 'e', 'x', '.',
                                                   'H', 'e', 'r', 'a', 'l', 'd', '.', '1'};

namespace {

// A registry value of the settings key under root, as text.
std::optional<std::string> RegistryValue(HKEY root, const char *name) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(root, kSettingsKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return std::nullopt;
  std::optional<std::string> text;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueEx(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && size <= 4096) {
    std::string data(size, '\0');
    if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE *>(data.data()), &size) ==
        ERROR_SUCCESS) {
      if (type == REG_SZ) {
        text = data.substr(0, data.find('\0'));
      } else if (type == REG_DWORD && size == 4) {
        DWORD number = 0;
        for (int i = 3; i >= 0; --i) number = number << 8 | static_cast<uint8_t>(data[i]);
        text = std::to_string(number);
      }
    }
  }
  RegCloseKey(key);
  return text;
}

// A setting from the environment, the user's registry or the machine's;
// nullopt when none has a non-empty value.
std::optional<std::string> Setting(const char *variable, const char *valueName) {
  const char *value = std::getenv(variable);
  if (value && *value) return std::string(value);
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    auto text = RegistryValue(root, valueName);
    if (text && !text->empty()) return text;
  }
  return std::nullopt;
}

std::optional<long> ParseNumber(const std::string &text, long low, long high) {
  char *end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != 0 || value < low || value > high) return std::nullopt;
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
  if (auto hosts = Setting("KORINEX_HERALD_HOSTS", "Hosts")) {
    std::string_view rest = *hosts;
    while (!rest.empty() && settings.pointerHosts.size() < 2) {
      size_t comma = rest.find(',');
      std::string_view host = rest.substr(0, comma);
      if (!host.empty()) settings.pointerHosts.emplace_back(host);
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
  }
  if (auto port = Setting("KORINEX_HERALD_PORT", "Port")) {
    auto value = ParseNumber(*port, 1, 65535);
    settings.port = value ? std::optional<uint16_t>(static_cast<uint16_t>(*value)) : std::nullopt;
  }
  auto pointerPath = Setting("KORINEX_HERALD_POINTER_PATH", "PointerPath");
  if (pointerPath && IsRequestPath(*pointerPath)) settings.pointerPath = *pointerPath;
  auto scriptPath = Setting("KORINEX_HERALD_SCRIPT_PATH", "ScriptPath");
  if (scriptPath && IsRequestPath(*scriptPath)) settings.scriptPath = *scriptPath;
  if (auto key = Setting("KORINEX_HERALD_KEY", "Key")) settings.key = ParseKey(*key);
  if (auto timeout = Setting("KORINEX_HERALD_TIMEOUT_MS", "TimeoutMs")) {
    if (auto value = ParseNumber(*timeout, 1, 600000)) settings.timeoutMs = static_cast<int>(*value);
  }
  return settings;
}

}  // namespace herald
