// Where the update service lives and how long Herald waits for it: settings
// read at each check, never built into the library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace herald {

// Each setting is taken from the environment variable, else from the value
// of the registry key "Software\Korinex\Herald" under HKEY_CURRENT_USER,
// else under HKEY_LOCAL_MACHINE, else its default:
//   KORINEX_HERALD_HOSTS         "Hosts"        up to two pointer-file host texts, comma-separated
//                                               (a final "/" is dropped); none by default
//   KORINEX_HERALD_PORT          "Port"         TCP port of every host (default 80)
//   KORINEX_HERALD_POINTER_PATH  "PointerPath"  path of the pointer file (default
//                                               "/pointers-to-herald.txt")
//   KORINEX_HERALD_SCRIPT_PATH   "ScriptPath"   path of the update script (default "/herald.php")
//   KORINEX_HERALD_KEY           "Key"          the 16-byte update key as 32 hexadecimal digits
//   KORINEX_HERALD_TIMEOUT_MS    "TimeoutMs"    time allowed for one exchange with one host
//                                               (default 10000)
// Registry values are strings (REG_SZ) or, for the numbers, REG_DWORD.
struct HeraldSettings {
  std::vector<std::string> pointerHosts;
  std::optional<uint16_t> port = 80;  // nullopt: the setting is not a usable port
  std::string pointerPath = "/pointers-to-herald.txt";
  std::string scriptPath = "/herald.php";
  std::optional<std::array<uint8_t, 16>> key;  // nullopt: the setting is not a usable key
  int timeoutMs = 10000;
  size_t maxResponseBytes = 64 * 1024;
  size_t maxMirrors = 16;
};

// The default update key, shared with the update service.
extern const std::array<uint8_t, 16> kDefaultUpdateKey;

// The registry key of Herald's settings.
inline constexpr char kSettingsKey[] = "Software\\Korinex\\Herald";

[[nodiscard]] HeraldSettings LoadSettings();

}  // namespace herald
