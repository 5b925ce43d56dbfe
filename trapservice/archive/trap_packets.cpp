// The frames of the engine protocol: header and fields of each kind.
#include "archive/trap_packets.h"

namespace beacon {

void CKxSerializable::Serialize(CKxArchive &archive) {
  if (archive.IsStoring()) {
    archive.WriteUInt32(kFrameMagic).WriteUInt32(0).WriteByte(kind_).WriteUInt32(version_);
  } else {
    kind_ = archive.ReadByte();
    version_ = archive.ReadUInt32();
  }
}

void CIdPacket::Serialize(CKxArchive &archive) {
  CKxSerializable::Serialize(archive);
  if (archive.IsStoring())
    archive.WriteUInt32(id);
  else
    id = archive.ReadUInt32();
}

void CResponsePacket::Serialize(CKxArchive &archive) {
  CIdPacket::Serialize(archive);
  if (archive.IsStoring())
    archive.WriteUInt32(static_cast<uint32_t>(result));
  else
    result = static_cast<int32_t>(archive.ReadUInt32());
}

void CTrapSessionPacket::Serialize(CKxArchive &archive) {
  CIdPacket::Serialize(archive);
  if (archive.IsStoring()) {
    archive.WriteByte(operation).WriteUInt32(parameter);
  } else {
    operation = archive.ReadByte();
    parameter = archive.ReadUInt32();
  }
}

void CTrapPacket::Serialize(CKxArchive &archive) {
  CKxSerializable::Serialize(archive);
  if (!archive.IsStoring()) return;  // Beacon only writes notifications
  smiUINT32 version = 0;
  if (SnmpGetProtocolVersion(destination, &version) != SNMPAPI_SUCCESS)
    throw CKXException("SnmpGetProtocolVersion failed");
  snmpVersion = version;
  archive.WriteEntity(source).WriteEntity(destination);
  if (hideCommunity && snmpVersion != 3)
    archive.WriteOctets(nullptr, 0).WriteUInt32(snmpVersion);
  else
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

bool StorePacket(CKxSerializable &packet, std::vector<uint8_t> *frame) {
  CKxFile file;
  CKxArchive archive(file, CKxArchive::kStore);
  try {
    packet.Serialize(archive);
  } catch (const CKXException &) {
    return false;
  }
  uint32_t length = static_cast<uint32_t>(file.Size() - kFrameHeaderSize);
  uint8_t *block = file.WrittenData();
  for (int i = 0; i < 4; ++i) block[4 + i] = static_cast<uint8_t>(length >> (8 * i));
  *frame = file.Detach();
  return true;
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
