// The frames of the engine protocol as Beacon sees them: a header (magic,
// length of the rest, kind, version) and the fields of each kind.
#pragma once

#include <cstdint>
#include <vector>

#include "archive/kx_archive.h"

namespace beacon {

using kxframes::kFrameHeaderSize;
using kxframes::kFrameMagic;

enum PacketKind : uint8_t {
  kKindResponse = 1,
  kKindSession = 2,
  kKindTrap = 3,
  kKindPortRegistration = 4,
  kKindUserRegistration = 5,
  kKindMonitor = 6,
};

// Session operations of kind 2.
enum SessionOperation : uint8_t {
  kOperationOpen = 1,
  kOperationClose = 2,
  kOperationMonitorOn = 3,
  kOperationMonitorOff = 4,
};

class CKxSerializable {
 public:
  explicit CKxSerializable(uint8_t kind) : kind_(kind) {}
  virtual ~CKxSerializable() = default;
  // Stores: magic, a length placeholder, kind, version; loads: kind, version
  // (the receiver took the magic and the length).
  virtual void Serialize(CKxArchive &archive);
  uint8_t Kind() const { return kind_; }
  uint32_t Version() const { return version_; }

 private:
  uint8_t kind_;
  uint32_t version_ = 1;
};

class CIdPacket : public CKxSerializable {
 public:
  using CKxSerializable::CKxSerializable;
  void Serialize(CKxArchive &archive) override;
  uint32_t id = 0;
};

class CResponsePacket : public CIdPacket {
 public:
  CResponsePacket() : CIdPacket(kKindResponse) {}
  void Serialize(CKxArchive &archive) override;
  int32_t result = 0;
};

class CTrapSessionPacket : public CIdPacket {
 public:
  CTrapSessionPacket() : CIdPacket(kKindSession) {}
  void Serialize(CKxArchive &archive) override;
  uint8_t operation = 0;
  uint32_t parameter = 0;
};

// One caught notification; the handles are not owned.
class CTrapPacket : public CKxSerializable {
 public:
  CTrapPacket() : CKxSerializable(kKindTrap) {}
  void Serialize(CKxArchive &archive) override;
  HSNMP_ENTITY source = 0;
  HSNMP_ENTITY destination = 0;
  HSNMP_CONTEXT context = 0;
  HSNMP_PDU pdu = 0;
  // The destination entity's SNMP version, filled while storing.
  uint32_t snmpVersion = 0;
};

// The entity is made in `session` while loading and belongs to the caller
// afterwards (also when loading failed later on).
class CTrapPortRegistration : public CIdPacket {
 public:
  explicit CTrapPortRegistration(HSNMP_SESSION session)
      : CIdPacket(kKindPortRegistration), session(session) {}
  void Serialize(CKxArchive &archive) override;
  uint32_t sessionId = 0;
  uint8_t registerFlag = 0;
  HSNMP_SESSION session;
  HSNMP_ENTITY entity = 0;
};

// The contexts that follow the entity are read by the caller.
class CTrapV3UserRegistration : public CIdPacket {
 public:
  explicit CTrapV3UserRegistration(HSNMP_SESSION session)
      : CIdPacket(kKindUserRegistration), session(session) {}
  void Serialize(CKxArchive &archive) override;
  uint32_t sessionId = 0;
  uint8_t registerFlag = 0;
  uint32_t contextCount = 0;
  HSNMP_SESSION session;
  HSNMP_ENTITY entity = 0;
};

// The values of one monitor data call, in the order of the kind-6 frame.
// The octet strings and the OID are the engine's and are freed with the data.
struct MonitorPacketData {
  MonitorPacketData() = default;
  MonitorPacketData(const MonitorPacketData &) = delete;
  MonitorPacketData &operator=(const MonitorPacketData &) = delete;
  ~MonitorPacketData();
  // Takes the oldest message of the hook; false when the call failed.
  [[nodiscard]] bool Fetch(KXSNMP_MONITOR_GET_DATA getData, HSNMP_MONITOR hook);

  smiUINT32 timeStamp = 0;
  smiOCTETS message{}, encryptedPdu{}, decryptedPdu{};
  smiUINT32 decryptedPduOffset = 0, authPrivError = 0;
  smiOCTETS community{};
  smiUINT32 direction = 0, snmpVersion = 0, pduType = 0, transportType = 0;
  smiOCTETS destinationAddress{};
  smiINT32 destinationPort = 0;
  smiOCTETS sourceAddress{};
  smiINT32 sourcePort = 0;
  smiUINT32 securityModel = 0, securityLevel = 0, localEngineBoots = 0, localEngineTime = 0,
            remoteEngineBoots = 0, remoteEngineTime = 0;
  smiOCTETS contextName{}, contextEngineId{}, securityName{}, securityEngineId{}, localSecurityEngineId{};
  smiUINT32 authProtocol = 0;
  smiOCTETS authKey{}, localizedAuthKey{};
  smiUINT32 privProtocol = 0;
  smiOCTETS privKey{}, localizedPrivKey{};
  smiBYTE v1Trap = 0, retransmission = 0;
  smiUINT32 requestId = 0, messageId = 0, errorStatus = 0, errorIndex = 0, nonRepeaters = 0,
            maxRepetitions = 0, genericTrap = 0, specificTrap = 0, trapTimeStamp = 0;
  smiOID enterprise{};
  smiOCTETS agentAddress{};
  smiUINT32 reserved1 = 0, reserved2 = 0;
  smiOCTETS reserved3{};
};

// Kind 6: one message that Beacon's engine recorded. Without secrets, the
// community, the keys and a decrypted PDU are left empty and the community
// inside an SNMPv1 or SNMPv2c message is masked.
class CTrapMonitorDescriptor : public CKxSerializable {
 public:
  explicit CTrapMonitorDescriptor(const MonitorPacketData *data)
      : CKxSerializable(kKindMonitor), data(data) {}
  void Serialize(CKxArchive &archive) override;
  const MonitorPacketData *data;
  bool withoutSecrets = false;
};

// The message with the community of an SNMPv1 or SNMPv2c header replaced by
// as many '*'; empty when the header cannot be read.
[[nodiscard]] std::vector<uint8_t> MaskCommunity(const uint8_t *message, size_t length);

// Writes a packet as one frame with its length word set. False (and nothing
// in `frame`) when writing failed.
[[nodiscard]] bool StorePacket(CKxSerializable &packet, std::vector<uint8_t> *frame);
// The packet as one shared frame; null when writing failed.
[[nodiscard]] SByteValuePtr StoreFrame(CKxSerializable &packet);
// Reads a packet from a loading archive; false when it was not read whole.
[[nodiscard]] bool LoadPacket(CKxSerializable &packet, CKxArchive &archive);

}  // namespace beacon
