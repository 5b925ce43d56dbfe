// What a message path works out for one message besides its objects, for
// the traffic monitor: the security model's view and the message's parts.
#pragma once

#include <cstdint>
#include <vector>

namespace conduit {

struct MonitorRecord {
  using Octets = std::vector<uint8_t>;
  // SNMPv3 with privacy: the encrypted scoped PDU as the message carries it
  // (its OCTET STRING, header included), so that the decrypted scoped PDU
  // put in its place reads as a plain message.
  Octets encryptedPdu;
  // The scoped PDU in plaintext: deciphered, or as a plain message carries
  // it (then at decryptedPduOffset in the message).
  Octets decryptedPdu;
  uint32_t decryptedPduOffset = 0;
  uint32_t authPrivError = 0;
  uint32_t localEngineBoots = 0;
  uint32_t localEngineTime = 0;
  uint32_t remoteEngineBoots = 0;
  uint32_t remoteEngineTime = 0;
  Octets localizedAuthKey;
  Octets localizedPrivKey;
  uint32_t messageId = 0;
};

}  // namespace conduit
