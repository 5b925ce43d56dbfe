// Engine boots and engine identifier kept in the machine registry.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/registry.h"
#include "server/snmp_trap_server.h"
#include "testsupport/temp_env.h"

namespace beacon {
namespace {

// Checks how a server's LoadEngineSettings works with the registry: it takes the boots count for
// this run, stores the count for the next one, and settles the engine identifier. Each test makes
// a TempEnvironment first, then plants values with SetValue, loads, and compares the server's
// getters with what ReadValue finds stored. SetEngineId has to come before the load, which may
// replace that default.
constexpr const char *kKey = "Software\\Korinex\\WinSNMP\\Notifications";

void SetValue(const char *name, DWORD type, const void *data, DWORD size) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, name, 0, type, static_cast<const BYTE *>(data), size), ERROR_SUCCESS);
  RegCloseKey(key);
}

std::string ReadValue(const char *name, DWORD *type) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
  BYTE data[512];
  DWORD size = sizeof data;
  LONG result = RegQueryValueEx(key, name, nullptr, type, data, &size);
  RegCloseKey(key);
  return result == ERROR_SUCCESS ? std::string(reinterpret_cast<char *>(data), size) : "<none>";
}

DWORD ReadBoots() {
  DWORD type = 0;
  std::string bytes = ReadValue("EngineBoots", &type);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  DWORD value = 0;
  if (bytes.size() == 4) std::memcpy(&value, bytes.data(), 4);
  return value;
}

TEST(EngineSettings, FirstStartUsesOneAndLeavesTwo) {
  kxtest::TempEnvironment env;
  CSnmpTrapServer server;
  server.SetEngineId("default");
  server.LoadEngineSettings();
  EXPECT_EQ(server.EngineBoots(), 1u);
  EXPECT_EQ(ReadBoots(), 2u);
  DWORD type = 0;
  EXPECT_EQ(ReadValue("EngineIdUsed", &type), "default");
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
}

TEST(EngineSettings, BootsGrowByOneAndUnusableValuesCountAsZero) {
  kxtest::TempEnvironment env;
  DWORD seven = 7;
  SetValue("EngineBoots", REG_DWORD, &seven, 4);
  CSnmpTrapServer server;
  server.LoadEngineSettings();
  EXPECT_EQ(server.EngineBoots(), 7u);
  EXPECT_EQ(ReadBoots(), 8u);
  // A value of the wrong type counts as 0 and leaves 1, whereas a missing one gives 1 and leaves
  // 2.
  SetValue("EngineBoots", REG_SZ, "9", 2);
  server.LoadEngineSettings();
  EXPECT_EQ(server.EngineBoots(), 0u);
  EXPECT_EQ(ReadBoots(), 1u);
}

TEST(EngineSettings, OverrideReplacesTheIdentifier) {
  kxtest::TempEnvironment env;
  // The zero octets prove that all 11 are kept by length, not cut at the first zero.
  const BYTE override[] = {0x80, 0, 0, 0, 4, 'b', 'e', 'a', 'c', 'o', 'n'};
  SetValue("OverrideEngineId", REG_BINARY, override, sizeof override);
  CSnmpTrapServer server;
  server.SetEngineId("default");
  server.LoadEngineSettings();
  EXPECT_EQ(server.EngineId(), std::string(reinterpret_cast<const char *>(override), sizeof override));
  DWORD type = 0;
  EXPECT_EQ(ReadValue("EngineIdUsed", &type), server.EngineId());
  // An empty or non-binary override leaves the default.
  SetValue("OverrideEngineId", REG_SZ, "x", 2);
  // The load above put the override in the server, so the default must be set again.
  server.SetEngineId("default");
  server.LoadEngineSettings();
  EXPECT_EQ(server.EngineId(), "default");
}

TEST(EngineSettings, DefaultIdentifierHasFormatOneAndAnAddress) {
  std::string id = DefaultEngineId();
  // Four octets of enterprise number, one of format, four of IPv4 address. 32473 is 0x7ED9, hence
  // 80 00 7E D9.
  ASSERT_EQ(id.size(), 9u);
  // The suite's enterprise number 32473 with the top bit set.
  EXPECT_EQ(id.substr(0, 4), std::string("\x80\x00\x7E\xD9", 4));
  EXPECT_EQ(id[4], 1);
}

}  // namespace
}  // namespace beacon
