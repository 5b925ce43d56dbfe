// The wire form of SNMPv1 and SNMPv2c messages (RFC 1157, RFC 1901 with the
// PDUs of RFC 3416): a checked decoder and a size-bounded encoder between
// BER octets and a plain message record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace conduit {

// One value as it travels: the BER tag is the WinSNMP syntax number
// (2 INTEGER, 4 OCTET STRING, 5 NULL, 6 OID, 64-70 application types,
// 128-130 exceptions).
struct WireValue {
  uint32_t syntax = 5;
  int64_t number = 0;           // INTEGER, Counter32, Gauge32, TimeTicks, Counter64 (as bits)
  std::vector<uint8_t> octets;  // OCTET STRING, IpAddress, Opaque, NsapAddress
  std::vector<uint32_t> oid;    // OBJECT IDENTIFIER
  bool operator==(const WireValue &) const = default;
};

struct WireVarBind {
  std::vector<uint32_t> name;
  WireValue value;
  bool operator==(const WireVarBind &) const = default;
};

struct CommunityMessage {
  int32_t version = 0;  // 0 SNMPv1, 1 SNMPv2c
  std::vector<uint8_t> community;
  uint32_t pduType = 0xA0;
  int32_t requestId = 0;
  int32_t second = 0;  // error status, or non-repeaters
  int32_t third = 0;   // error index, or max-repetitions
  // SNMPv1 Trap-PDU fields.
  std::vector<uint32_t> enterprise;
  std::vector<uint8_t> agentAddress;  // as received (4 octets when valid)
  int32_t genericTrap = 0;
  int32_t specificTrap = 0;
  uint32_t timeStamp = 0;
  std::vector<WireVarBind> varbinds;
};

// Codes of the engine's error table used here.
inline constexpr int32_t kCodeAlloc = 2;
inline constexpr int32_t kCodeMalformed = 8;
inline constexpr int32_t kCodePduType = 10;
inline constexpr int32_t kCodePduInvalid = 12;
inline constexpr int32_t kCodeVblInvalid = 15;
inline constexpr int32_t kCodeOther = 99;
inline constexpr int32_t kCodeTooBig = 109;
// Internal: the v1 decoder met a Trap-PDU.
inline constexpr int32_t kCodeV1Trap = 1000;
// The error status tooBig of a Response.
inline constexpr int32_t kErrorTooBig = 1;

// Most sub-identifiers of a decoded object identifier.
inline constexpr size_t kMaxWireArcs = 128;
// Content octets of an object identifier the codec reads.
inline constexpr size_t kMaxWireOidOctets = 640;

// Reads the outer SEQUENCE and the version INTEGER (code 8 when malformed).
[[nodiscard]] bool ReadMessageVersion(const uint8_t *bytes, size_t length, int32_t *version,
                                      size_t *headerLength, int32_t *code);

// Decodes a community message of the given version (0 or 1). A v1 Trap-PDU
// fills the trap fields and keeps pduType 0xA4. On failure the record is
// left with an empty community and no varbinds; v1 failures report 99.
[[nodiscard]] bool DecodeCommunityMessage(const uint8_t *bytes, size_t length, int32_t version,
                                          CommunityMessage *message, int32_t *code);

// Decodes one PDU alone (its tag, length and content, as a scoped PDU of
// SNMPv3 carries it) with the rules of the given version; the record's
// version is set and its community left empty. Failures as above.
[[nodiscard]] bool DecodePdu(const uint8_t *bytes, size_t length, int32_t version, CommunityMessage *message,
                             int32_t *code);

// Encodes a community message, checking the running length against
// maxSize after every element (reaching it: code 109). A v1 GetBulkRequest
// leaves as GetNextRequest with both INTEGERs 0; pduType 0xA4 is written as
// a Trap-PDU from the trap fields.
[[nodiscard]] bool EncodeCommunityMessage(const CommunityMessage &message, uint32_t maxSize,
                                          std::vector<uint8_t> *out, int32_t *code);
// Encodes the PDU alone with the rules of the given version (the record's
// own version and community are not used), under the same size check.
[[nodiscard]] bool EncodePdu(const CommunityMessage &message, int32_t version, uint32_t maxSize,
                             std::vector<uint8_t> *out, int32_t *code);

// Decodes one value element (tag, length and content) that fills the bytes
// exactly, as a binding carries it (code 8 or 99 when malformed).
[[nodiscard]] bool DecodeValue(const uint8_t *bytes, size_t length, WireValue *value, int32_t *code);
// Encodes one value element.
void EncodeValue(const WireValue &value, std::vector<uint8_t> *out);

}  // namespace conduit
