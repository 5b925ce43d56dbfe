// The frames of the engine protocol: header and fields of each kind.
#include "archive/trap_packets.h"

#include <algorithm>

namespace beacon {

void CKxSerializable::Serialize(CKxArchive &archive) {
  kxframes::SerializeFrameHeader(archive, &kind_, &version_);
}

void CIdPacket::Serialize(CKxArchive &archive) {
  CKxSerializable::Serialize(archive);
  kxframes::SerializeRequestId(archive, &id);
}

void CResponsePacket::Serialize(CKxArchive &archive) {
  CIdPacket::Serialize(archive);
  kxframes::SerializeResponseResult(archive, &result);
}

void CTrapSessionPacket::Serialize(CKxArchive &archive) {
  CIdPacket::Serialize(archive);
  kxframes::SerializeSessionFields(archive, &operation, &parameter);
}

void CTrapPacket::Serialize(CKxArchive &archive) {
  CKxSerializable::Serialize(archive);
  if (!archive.IsStoring()) return;  // Beacon only writes notifications
  smiUINT32 version = 0;
  if (SnmpGetProtocolVersion(destination, &version) != SNMPAPI_SUCCESS)
    throw CKXException("SnmpGetProtocolVersion failed");
  snmpVersion = version;
  archive.WriteEntity(source).WriteEntity(destination);
  archive.WriteContext(context, snmpVersion);
  archive.WritePdu(pdu);
}

void CTrapPortRegistration::Serialize(CKxArchive &archive) {
  CIdPacket::Serialize(archive);
  if (archive.IsStoring()) return;  // Beacon only reads registrations
  sessionId = archive.ReadUInt32();
  registerFlag = archive.ReadByte();
  entity = archive.ReadEntity(session);
}

void CTrapV3UserRegistration::Serialize(CKxArchive &archive) {
  CIdPacket::Serialize(archive);
  if (archive.IsStoring()) return;
  sessionId = archive.ReadUInt32();
  registerFlag = archive.ReadByte();
  contextCount = archive.ReadUInt32();
  entity = archive.ReadEntity(session);
}

MonitorPacketData::~MonitorPacketData() {
  for (smiOCTETS *o :
       {&message, &encryptedPdu, &decryptedPdu, &community, &destinationAddress, &sourceAddress, &contextName,
        &contextEngineId, &securityName, &securityEngineId, &localSecurityEngineId, &authKey,
        &localizedAuthKey, &privKey, &localizedPrivKey, &agentAddress, &reserved3})
    if (o->ptr != nullptr) SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, reinterpret_cast<smiLPOPAQUE>(o));
  if (enterprise.ptr != nullptr)
    SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&enterprise));
}

bool MonitorPacketData::Fetch(KXSNMP_MONITOR_GET_DATA getData, HSNMP_MONITOR hook) {
  if (getData == nullptr) return false;
  return getData(hook, &timeStamp, &message, &encryptedPdu, &decryptedPdu, &decryptedPduOffset,
                 &authPrivError, &community, &direction, &snmpVersion, &pduType, &transportType,
                 &destinationAddress, &destinationPort, &sourceAddress, &sourcePort, &securityModel,
                 &securityLevel, &localEngineBoots, &localEngineTime, &remoteEngineBoots, &remoteEngineTime,
                 &contextName, &contextEngineId, &securityName, &securityEngineId, &localSecurityEngineId,
                 &authProtocol, &authKey, &localizedAuthKey, &privProtocol, &privKey, &localizedPrivKey,
                 &v1Trap, &retransmission, &requestId, &messageId, &errorStatus, &errorIndex, &nonRepeaters,
                 &maxRepetitions, &genericTrap, &specificTrap, &trapTimeStamp, &enterprise, &agentAddress,
                 &reserved1, &reserved2, &reserved3) == SNMPAPI_SUCCESS;
}

namespace {

// Reads one BER length at `at`; false when it runs past `end`.
bool ReadLength(const uint8_t *&at, const uint8_t *end, size_t *length) {
  if (at >= end) return false;
  uint8_t first = *at++;
  if (first < 0x80) {
    *length = first;
  } else {
    size_t count = first & 0x7F;
    if (count == 0 || count > 4 || static_cast<size_t>(end - at) < count) return false;
    size_t value = 0;
    for (size_t i = 0; i < count; ++i) value = (value << 8) | *at++;
    *length = value;
  }
  return *length <= static_cast<size_t>(end - at);
}

}  // namespace

std::vector<uint8_t> MaskCommunity(const uint8_t *message, size_t length) {
  if (message == nullptr || length == 0) return {};
  std::vector<uint8_t> copy(message, message + length);
  const uint8_t *begin = copy.data(), *at = begin, *end = begin + copy.size();
  size_t size = 0;
  if (*at++ != 0x30 || !ReadLength(at, end, &size)) return {};
  end = at + size;
  if (at >= end || *at++ != 0x02 || !ReadLength(at, end, &size)) return {};
  at += size;  // the version
  if (at >= end || *at++ != 0x04 || !ReadLength(at, end, &size)) return {};
  std::fill(copy.begin() + (at - begin), copy.begin() + (at - begin) + static_cast<ptrdiff_t>(size), '*');
  return copy;
}

void CTrapMonitorDescriptor::Serialize(CKxArchive &archive) {
  CKxSerializable::Serialize(archive);
  if (!archive.IsStoring()) return;  // Beacon only writes monitor data
  if (data == nullptr) throw CKXException("m_pfSnmpMonitorGetData");
  const MonitorPacketData &d = *data;
  auto octets = [&](const smiOCTETS &o) -> kxframes::CKxArchiveBase & {
    return archive.WriteOctets(o.ptr, o.ptr ? o.len : 0);
  };
  auto secret = [&](const smiOCTETS &o) -> kxframes::CKxArchiveBase & {
    return withoutSecrets ? archive.WriteOctets(nullptr, 0) : octets(o);
  };
  archive.WriteUInt32(d.timeStamp);
  if (withoutSecrets && d.snmpVersion != 3) {
    std::vector<uint8_t> masked = MaskCommunity(d.message.ptr, d.message.ptr ? d.message.len : 0);
    archive.WriteOctets(masked.data(), static_cast<uint32_t>(masked.size()));
  } else {
    octets(d.message);
  }
  octets(d.encryptedPdu);
  // A decrypted PDU is shown only to clients that hold the user's keys.
  if (withoutSecrets && d.encryptedPdu.len != 0)
    archive.WriteOctets(nullptr, 0);
  else
    octets(d.decryptedPdu);
  archive.WriteUInt32(d.decryptedPduOffset).WriteUInt32(d.authPrivError);
  secret(d.community);
  archive.WriteUInt32(d.direction)
      .WriteUInt32(d.snmpVersion)
      .WriteUInt32(d.pduType)
      .WriteUInt32(d.transportType);
  octets(d.destinationAddress).WriteUInt32(static_cast<uint32_t>(d.destinationPort));
  octets(d.sourceAddress).WriteUInt32(static_cast<uint32_t>(d.sourcePort));
  archive.WriteUInt32(d.securityModel).WriteUInt32(d.securityLevel);
  archive.WriteUInt32(d.localEngineBoots).WriteUInt32(d.localEngineTime);
  archive.WriteUInt32(d.remoteEngineBoots).WriteUInt32(d.remoteEngineTime);
  // A community message's context name is its community.
  if (withoutSecrets && d.snmpVersion != 3)
    archive.WriteOctets(nullptr, 0);
  else
    octets(d.contextName);
  for (const smiOCTETS *o :
       {&d.contextEngineId, &d.securityName, &d.securityEngineId, &d.localSecurityEngineId})
    octets(*o);
  archive.WriteUInt32(d.authProtocol);
  secret(d.authKey);
  secret(d.localizedAuthKey);
  archive.WriteUInt32(d.privProtocol);
  secret(d.privKey);
  secret(d.localizedPrivKey);
  archive.WriteByte(d.v1Trap).WriteByte(d.retransmission);
  for (smiUINT32 n : {d.requestId, d.messageId, d.errorStatus, d.errorIndex, d.nonRepeaters, d.maxRepetitions,
                      d.genericTrap, d.specificTrap, d.trapTimeStamp})
    archive.WriteUInt32(n);
  archive.WriteOid(d.enterprise.ptr != nullptr ? d.enterprise : smiOID{0, nullptr});
  octets(d.agentAddress);
  archive.WriteUInt32(d.reserved1).WriteUInt32(d.reserved2);
  octets(d.reserved3);
}

bool StorePacket(CKxSerializable &packet, std::vector<uint8_t> *frame) {
  CKxFile file;
  CKxArchive archive(file, CKxArchive::kStore);
  try {
    packet.Serialize(archive);
  } catch (const CKXException &) {
    return false;
  }
  if (!kxframes::SetFrameLength(file)) return false;
  *frame = file.Detach();
  return true;
}

SByteValuePtr StoreFrame(CKxSerializable &packet) {
  std::vector<uint8_t> frame;
  if (!StorePacket(packet, &frame)) return nullptr;
  // The archive grows in large steps; a frame that waits in send queues
  // keeps only its own bytes.
  frame.shrink_to_fit();
  return std::make_shared<const SByteValue>(std::move(frame));
}

bool LoadPacket(CKxSerializable &packet, CKxArchive &archive) {
  try {
    packet.Serialize(archive);
  } catch (const CKXException &) {
    return false;
  }
  return true;
}

}  // namespace beacon
