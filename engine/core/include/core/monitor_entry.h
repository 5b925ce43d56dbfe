// One message seen by the traffic monitor, with what the security model
// worked out for it; the trap service sends such entries to its clients.
#pragma once

#include <cstdint>
#include <vector>

namespace conduit {

struct MonitorEntry {
  using Octets = std::vector<uint8_t>;
  int64_t timeStamp = 0;
  Octets message;
  Octets encryptedPdu;
  Octets decryptedPdu;
  uint32_t decryptedPduOffset = 0;
  uint32_t authPrivError = 0;
  Octets community;
  uint32_t direction = 0;  // 1 sent, 2 received, 5 retransmitted, 9 given up
  uint32_t protocolVersion = 0;
  uint32_t pduType = 0xA0;
  uint32_t transportType = 1;
  uint32_t transportDomain = 1;
  Octets destinationAddress;
  int32_t destinationPort = -1;
  Octets sourceAddress;
  int32_t sourcePort = -1;
  uint32_t securityModel = 0;
  uint32_t securityLevel = 1;
  uint32_t localEngineBoots = 0;
  uint32_t localEngineTime = 0;
  uint32_t remoteEngineBoots = 0;
  uint32_t remoteEngineTime = 0;
  Octets contextName;
  Octets contextEngineId;
  Octets securityName;
  Octets securityEngineId;
  Octets localSecurityEngineId;  // carried by the frame, not kept
  uint32_t authProtocol = 1;
  Octets authKey;
  Octets localizedAuthKey;
  uint32_t privProtocol = 1;
  Octets privKey;
  Octets localizedPrivKey;
  uint8_t v1Trap = 0;
  uint8_t retransmission = 0;
  uint32_t requestId = 0;
  uint32_t messageId = 0;
  uint32_t errorStatus = 0;
  uint32_t errorIndex = 0;
  uint32_t nonRepeaters = 0;
  uint32_t maxRepetitions = 0;
  uint32_t genericTrap = 0;
  uint32_t specificTrap = 0;
  uint32_t trapTimeStamp = 0;
  std::vector<uint32_t> enterprise;
  Octets agentAddress;
  uint32_t milliseconds = 0;  // bits 0-9 the milliseconds, 0x400 when valid
  uint32_t reserved2 = 0;
  Octets reserved3;

  bool operator==(const MonitorEntry &) const = default;
};

}  // namespace conduit
