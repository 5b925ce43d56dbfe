// Writing and reading the trap-service frames.
#include "traps/trap_packets.h"

#include <cstring>

#include "core/monitor_entry.h"
#include "core/sec_name_map.h"
#include "core/snmp_context.h"
#include "core/snmp_entity.h"
#include "core/snmp_pdu.h"
#include "core/snmp_vbl.h"
#include "security/usm.h"

namespace conduit {

void CFramePacket::Serialize(CKxArchive &archive) {
  kxframes::SerializeFrameHeader(archive, &kind, &version);
}

void CIdPacket::Serialize(CKxArchive &archive) {
  CFramePacket::Serialize(archive);
  kxframes::SerializeRequestId(archive, &requestId);
}

void CResponsePacket::Serialize(CKxArchive &archive) {
  CIdPacket::Serialize(archive);
  kxframes::SerializeResponseResult(archive, &result);
}

void CTrapSessionPacket::Serialize(CKxArchive &archive) {
  CIdPacket::Serialize(archive);
  kxframes::SerializeSessionFields(archive, &operation, &trapSessionId);
}

void WriteEntityForm(CKxArchive &archive, const CSnmpEntity &entity) {
  const char *text = entity.AddressText();
  if (std::strlen(text) >= kAddressTextSize) throw CKXException("SnmpEntityToStr failed due buffer to small");
  archive.WriteUInt32(entity.Port()).WriteUInt32(entity.ProtocolVersion()).WriteText(text);
}

void ReadEntityForm(CKxArchive &archive, CSnmpEntity *entity) {
  uint32_t port = archive.ReadUInt32();
  uint32_t version = archive.ReadUInt32();
  char text[kAddressTextSize];
  archive.ReadText(text, sizeof text);
  (void)entity->SetTranslateMode(version == 2 || version == 3 ? version : 1);
  int32_t code = 0;
  if (!entity->SetAddress(text, &code)) throw CKXException("SnmpStrToEntityFailed");
  entity->SetPort(port);
}

void WriteContextForm(CKxArchive &archive, const CSnmpContext &context, uint32_t version) {
  archive.WriteOctets(context.Name()).WriteUInt32(version);
  if (version != 3) return;
  const ContextParameters &n = context.Numbers();
  archive.WriteUInt32(n.securityModel).WriteUInt32(n.firstCompanionLevel).WriteUInt32(n.secondCompanionLevel);
  archive.WriteUInt32(n.securityLevel).WriteUInt32(n.authProtocol).WriteUInt32(n.privProtocol);
  archive.WriteOctets(context.Name())
      .WriteOctets(context.ContextEngineId())
      .WriteOctets(context.SecurityName())
      .WriteOctets(context.SecurityEngineId())
      .WriteOctets(context.AuthKey())
      .WriteOctets(context.PrivKey());
}

void CTrapPortRegistration::Serialize(CKxArchive &archive) {
  CIdPacket::Serialize(archive);
  if (archive.IsStoring()) {
    archive.WriteUInt32(trapSessionId).WriteByte(action);
    if (kind == kFramePortRegistration) WriteEntityForm(archive, *entity);
    return;
  }
  trapSessionId = archive.ReadUInt32();
  action = archive.ReadByte();
  if (kind == kFramePortRegistration) ReadEntityForm(archive, entity.get());
}

void CTrapV3UserRegistration::Serialize(CKxArchive &archive) {
  CTrapPortRegistration::Serialize(archive);
  if (archive.IsStoring()) {
    std::vector<Ref<CSnmpContext>> users = this->users;
    if (users.empty())
      if (CSecName2ContextMap *map = entity->SecurityNameMap()) users = map->Contexts();
    if (users.empty()) throw CKXException("CpContextMap is empty");
    archive.WriteUInt32(static_cast<uint32_t>(users.size()));
    WriteEntityForm(archive, *entity);
    for (const Ref<CSnmpContext> &user : users) {
      // The service owns these users from now on: the process no longer
      // answers for them itself.
      int32_t ignored = 0;
      (void)ProcessSecurityNameMap().Remove(user.get(), &ignored);
      WriteContextForm(archive, *user, 3);
    }
    return;
  }
  uint32_t count = archive.ReadUInt32();
  ReadEntityForm(archive, entity.get());
  // Each context form takes at least 8 bytes: a count bounded by what is
  // left cannot make the reader allocate for contexts that are not there.
  if (count > archive.File()->Remaining() / 8) throw CKXOutOfBounds();
  for (uint32_t i = 0; i < count; ++i) {
    auto user = MakeRef<CSnmpContext>(entity->Session());
    archive.ReadContext(user.get());
    contexts.push_back(std::move(user));
  }
}

void CTrapPacket::Serialize(CKxArchive &archive) {
  CFramePacket::Serialize(archive);
  if (archive.IsStoring()) {
    WriteEntityForm(archive, *source);
    WriteEntityForm(archive, *destination);
    WriteContextForm(archive, *context, destination->ProtocolVersion());
    archive.WritePdu(pdu.get());
    return;
  }
  ReadEntityForm(archive, source.get());
  ReadEntityForm(archive, destination.get());
  archive.ReadContext(context.get());
  archive.ReadPdu(pdu.get(), list.get());
}

namespace {

// Moves every field of a monitor entry in frame order through one visitor,
// so that writing and reading can never disagree on the order.
template <class V>
void VisitMonitorFields(MonitorEntry &e, V &&v) {
  uint32_t seconds = static_cast<uint32_t>(e.timeStamp);
  v.U32(seconds);
  e.timeStamp = seconds;
  v.Bytes(e.message);
  v.Bytes(e.encryptedPdu);
  v.Bytes(e.decryptedPdu);
  v.U32(e.decryptedPduOffset);
  v.U32(e.authPrivError);
  v.Bytes(e.community);
  v.U32(e.direction);
  v.U32(e.protocolVersion);
  v.U32(e.pduType);
  v.U32(e.transportType);
  v.Bytes(e.destinationAddress);
  v.I32(e.destinationPort);
  v.Bytes(e.sourceAddress);
  v.I32(e.sourcePort);
  v.U32(e.securityModel);
  v.U32(e.securityLevel);
  v.U32(e.localEngineBoots);
  v.U32(e.localEngineTime);
  v.U32(e.remoteEngineBoots);
  v.U32(e.remoteEngineTime);
  for (MonitorEntry::Octets *o :
       {&e.contextName, &e.contextEngineId, &e.securityName, &e.securityEngineId, &e.localSecurityEngineId})
    v.Bytes(*o);
  v.U32(e.authProtocol);
  v.Bytes(e.authKey);
  v.Bytes(e.localizedAuthKey);
  v.U32(e.privProtocol);
  v.Bytes(e.privKey);
  v.Bytes(e.localizedPrivKey);
  v.Flag(e.v1Trap);
  v.Flag(e.retransmission);
  for (uint32_t *n : {&e.requestId, &e.messageId, &e.errorStatus, &e.errorIndex, &e.nonRepeaters,
                      &e.maxRepetitions, &e.genericTrap, &e.specificTrap, &e.trapTimeStamp})
    v.U32(*n);
  v.Oid(e.enterprise);
  v.Bytes(e.agentAddress);
  v.U32(e.milliseconds);
  v.U32(e.reserved2);
  v.Bytes(e.reserved3);
}

struct MonitorWriter {
  CKxArchive &a;
  void U32(uint32_t &n) { a.WriteUInt32(n); }
  void I32(int32_t &n) { a.WriteUInt32(static_cast<uint32_t>(n)); }
  void Flag(uint8_t &f) { a.WriteByte(f); }
  void Bytes(MonitorEntry::Octets &o) {
    a.WriteOctets(smiOCTETS{static_cast<smiUINT32>(o.size()), o.empty() ? nullptr : o.data()});
  }
  void Oid(std::vector<uint32_t> &arcs) {
    a.WriteOid(smiOID{static_cast<smiUINT32>(arcs.size()), arcs.empty() ? nullptr : arcs.data()});
  }
};

struct MonitorReader {
  CKxArchive &a;
  void U32(uint32_t &n) { n = a.ReadUInt32(); }
  void I32(int32_t &n) { n = static_cast<int32_t>(a.ReadUInt32()); }
  void Flag(uint8_t &f) { f = a.ReadByte(); }
  // The entry keeps copies: the frame's buffer goes away after reading.
  void Bytes(MonitorEntry::Octets &o) {
    smiOCTETS read{};
    a.ReadOctets(&read);
    o.assign(read.ptr, read.ptr + read.len);
  }
  void Oid(std::vector<uint32_t> &arcs) {
    smiOID read{};
    a.ReadOid(&read);
    arcs.assign(read.ptr, read.ptr + read.len);
  }
};

}  // namespace

void CTrapMonitorDescriptor::Serialize(CKxArchive &archive) {
  CFramePacket::Serialize(archive);
  if (archive.IsStoring()) {
    VisitMonitorFields(*entry, MonitorWriter{archive});
    return;
  }
  VisitMonitorFields(*entry, MonitorReader{archive});
  // The frame carries no transport domain, and the local security engine
  // identifier is not kept.
  entry->transportDomain = 1;
  entry->localSecurityEngineId.clear();
}

bool StoreFrame(CKxSerializable &packet, std::vector<uint8_t> *bytes) {
  CKxFile file;
  CKxArchive archive(&file, CKxArchive::kStore);
  if (!StoreSafely(packet, archive)) return false;
  *bytes = file.Detach();
  return true;
}

}  // namespace conduit
