// TMonitorHookData: one captured SNMP message, the bytes as the engine sent
// or received them and everything the engine knew about them (direction,
// transport, addresses, PDU fields, SNMPv3 security parameters and keys).
// A TMonitorHook owns it; the descriptors come from the engine's heap and
// are freed with SnmpFreeDescriptor.
#pragma once

#include <cstdint>
#include <span>

#include "monitor/ConduitMonitor.h"

// Bits of the direction value.
inline constexpr int kMonitorDirectionMask = 3;
inline constexpr int kMonitorDirectionSent = 1;
inline constexpr int kMonitorDirectionReceived = 2;
inline constexpr int kMonitorDirectionRetransmit = 4;
inline constexpr int kMonitorDirectionTimeout = 8;
// nFReserved1: the milliseconds of the capture time are valid.
inline constexpr int kMonitorMillisecondsValid = 0x400;

class TMonitorHookData {
 public:
  static constexpr int32_t kSignature = 0x74444573;

  explicit TMonitorHookData(HMONITORHOOK hHook = nullptr);
  ~TMonitorHookData();
  TMonitorHookData(const TMonitorHookData &) = delete;
  TMonitorHookData &operator=(const TMonitorHookData &) = delete;

  [[nodiscard]] bool VerifySignature() const { return nSignature == kSignature; }
  // Takes the oldest packet off the engine's queue of the hook; false when
  // none was queued.
  [[nodiscard]] bool MonitorGetData();

  // Replaces a descriptor with a copy of bytes in engine memory (file
  // loading, tests); the old one is freed.
  static void AssignOctets(smiOCTETS &field, std::span<const uint8_t> bytes);
  static void AssignOid(smiOID &field, std::span<const smiUINT32> ids);
  [[nodiscard]] static std::span<const uint8_t> Bytes(const smiOCTETS &octets) {
    return octets.ptr ? std::span<const uint8_t>(octets.ptr, octets.len) : std::span<const uint8_t>();
  }

  int32_t nSignature = kSignature;
  HMONITORHOOK hFHook = nullptr;
  uint32_t dwFDateTime = 0;
  smiOCTETS pFPacket{};
  smiOCTETS pFEncryptedPdu{};
  smiOCTETS pFDecryptedPdu{};
  int32_t nFDecryptedPduOffset = 0;
  int32_t nFAuthPrivError = 0;
  smiOCTETS pFCommunity{};
  int32_t nFDirection = 0;
  int32_t nFSnmpProtocolVersion = 0;
  int32_t nFSnmpPacketType = 0;
  int32_t nFTlType = 0;
  int32_t nFTlDomain = 0;
  smiOCTETS pFDestAddress{};
  int32_t nFDestPort = 0;
  smiOCTETS pFSourceAddress{};
  int32_t nFSourcePort = 0;
  int32_t nFSecurityModel = 0;
  int32_t nFSecurityLevel = 0;
  uint32_t dwFLocalEngineBoots = 0;
  uint32_t dwFLocalEngineTime = 0;
  uint32_t dwFRemoteEngineBoots = 0;
  uint32_t dwFRemoteEngineTime = 0;
  smiOCTETS pFContextName{};
  smiOCTETS pFContextEngineId{};
  smiOCTETS pFSecurityName{};
  smiOCTETS pFSecurityEngineId{};
  smiOCTETS pFLocalSecurityEngineId{};
  int32_t nFAuthProtocol = 0;
  smiOCTETS pFAuthKey{};
  smiOCTETS pFAuthKeyLocalized{};
  int32_t nFPrivProtocol = 0;
  smiOCTETS pFPrivKey{};
  smiOCTETS pFPrivKeyLocalized{};
  bool bFSnmpV1Trap = false;
  bool bFRetransmit = false;
  uint32_t dwFRequestId = 0;
  uint32_t dwFMessageId = 0;
  int32_t nFErrorStatus = 0;
  int32_t nFErrorIndex = 0;
  int32_t nFNonRepeaters = 0;
  int32_t nFMaxRepetitions = 0;
  int32_t nFTrapGenericType = 0;
  int32_t nFTrapSpecificType = 0;
  uint32_t dwFTrapTimeStamp = 0;
  smiOID pFTrapEnterpriseOid{};
  smiOCTETS pFTrapAddress{};
  int32_t nFReserved1 = 0;
  int32_t nFReserved2 = 0;
  smiOCTETS pFReserved3{};

 private:
  void FreeDescriptors();
};
