// Mimic's configuration: what the command line (and the owner-only users
// file) says about the snapshot, the binding, the protocol versions, the
// communities and the SNMPv3 users.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One SNMPv3 user. Protocol and level numbers are the engine's own codes.
struct SimulatorUser {
  std::string name;
  uint32_t securityLevel = 1;  // 1 noAuthNoPriv, 2 authNoPriv, 3 authPriv
  uint32_t authProtocol = 1;   // 1 none, 2 HMAC-MD5, 3 HMAC-SHA
  std::string authKey;         // hexadecimal text
  uint32_t privProtocol = 1;   // 1 none, 2 DES, 3 AES
  std::string privKey;         // hexadecimal text
  // Engine context handles per transport (IPv4, IPv6, IPX), 0 until created.
  std::array<uint32_t, 3> contexts{0, 0, 0};
};

struct SimulatorConfig {
  std::string configurationFile;
  std::string bindingAddress;  // empty: loopback only
  int32_t port = 161;
  int32_t statisticsInterval = 10;
  bool watchParent = false;
  bool xmlStatistics = false;
  bool snmpV1 = true;
  bool snmpV2c = true;
  bool snmpV3 = false;
  uint32_t minSecurityLevel = 3;
  std::string v1ReadCommunity, v1WriteCommunity;
  std::string v2cReadCommunity, v2cWriteCommunity;
  uint32_t engineBoots = 0;
  // Engine identifier texts for IPv4, IPv6 and IPX.
  std::array<std::string, 3> engineIdTexts;
  std::string currentUser;
  std::map<std::string, SimulatorUser> users;  // ordered byte-wise
};

// Where parsing writes its texts (usage, errors, address lists).
using ConfigOutput = void (*)(const std::string &text);

// Fills the configuration from the arguments; false when the program is to
// end with exit code 1 (the reason is already printed).
bool ParseSimulatorCommandLine(SimulatorConfig &config, int argc, const char *const *argv);

// Reads SNMPv3 users from a file of "-U..." lines that only its owner may
// read or write; false (with a printed reason) when the file is refused.
bool LoadUsersFile(SimulatorConfig &config, const std::string &path);

void PrintSimulatorUsage();

// Prints the addresses of the local adapters of one family (2 IPv4, 23 IPv6,
// 6 IPX); false when the family cannot be listed.
bool ListAdapterAddresses(int family);

// Converts hexadecimal key text into bytes, two digits at a time, stopping at
// the first pair that does not convert; at most 1024 bytes.
std::vector<uint8_t> KeyTextToBytes(const std::string &text);

// The 12-byte engine identifier for a transport kind (1 IPv4, 2 IPX, 3 IPv6).
std::array<uint8_t, 12> BuildEngineId(const SimulatorConfig &config, uint8_t kind);
// Computes the three engine identifier texts of the configuration.
void ComputeEngineIdTexts(SimulatorConfig &config);

