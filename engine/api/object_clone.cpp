// Entities and contexts carried through an archive by their handles.
#include "api/object_clone.h"

#include "core/snmp_entity.h"

namespace conduit {

void CloneEntityIntoSession(CKxArchive &archive, HSNMP_ENTITY *entity, HSNMP_SESSION session) {
  if (archive.IsStoring()) {
    smiUINT32 port = 0, version = 0;
    char text[kAddressTextSize];
    if (SnmpGetPort(*entity, &port) != SNMPAPI_SUCCESS) throw CKXException("SnmpGetPort failed");
    if (SnmpGetProtocolVersion(*entity, &version) != SNMPAPI_SUCCESS)
      throw CKXException("SnmpGetProtocolVersion failed");
    if (SnmpEntityToStr(*entity, sizeof text, text) != SNMPAPI_SUCCESS)
      throw CKXException("SnmpEntityToStr failed due buffer to small");
    archive.WriteUInt32(port).WriteUInt32(version).WriteText(text);
    return;
  }
  uint32_t port = archive.ReadUInt32();
  uint32_t version = archive.ReadUInt32();
  char text[kAddressTextSize];
  archive.ReadText(text, sizeof text);
  // The entity is made in the translate mode of its version, 2 or 3, else 1:
  // set on the entity itself, so that the process-wide mode, which other
  // threads read and set meanwhile, stays as it is.
  HSNMP_ENTITY created = SnmpStrToEntity(session, text);
  if (created == 0) throw CKXException("SnmpStrToEntityFailed");
  if (SnmpSetTranslateModeEx(created, version == 2 || version == 3 ? version : 1) != SNMPAPI_SUCCESS) {
    SnmpFreeEntity(created);
    throw CKXException("SnmpSetTranslateModeEx failed");
  }
  SnmpSetPort(created, port);
  *entity = created;
}

void StoreOrCloneContext(CKxArchive &archive, HSNMP_CONTEXT *context, uint32_t *version,
                         HSNMP_SESSION session, const smiOCTETS *contextEngineId,
                         const smiOCTETS *securityEngineId) {
  if (archive.IsStoring()) {
    smiOCTETS name{};
    if (SnmpContextToStr(*context, &name) != SNMPAPI_SUCCESS) throw CKXException("SnmpContextToStr failed.");
    try {
      archive.WriteOctets(name);
    } catch (const CKXException &) {
      SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, &name);
      throw;
    }
    SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, &name);
    archive.WriteUInt32(*version);
    if (*version != 3) return;
    ContextForm form;
    ContextParameters &n = form.numbers;
    if (SnmpGetContextParameters(*context, &form.name, &form.contextEngineId, &form.securityName,
                                 &form.securityEngineId, &n.securityModel, &n.firstCompanionLevel,
                                 &n.secondCompanionLevel, &n.securityLevel, &n.authProtocol, &form.authKey,
                                 &n.privProtocol, &form.privKey) != SNMPAPI_SUCCESS)
      throw CKXException("SnmpGetContextParameters failed.");
    smiOCTETS *copies[] = {&form.name,    &form.contextEngineId, &form.securityName, &form.securityEngineId,
                           &form.authKey, &form.privKey};
    try {
      archive.WriteUInt32(n.securityModel)
          .WriteUInt32(n.firstCompanionLevel)
          .WriteUInt32(n.secondCompanionLevel);
      archive.WriteUInt32(n.securityLevel).WriteUInt32(n.authProtocol).WriteUInt32(n.privProtocol);
      for (smiOCTETS *octets : copies) archive.WriteOctets(*octets);
    } catch (const CKXException &) {
      for (smiOCTETS *octets : copies) SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, octets);
      throw;
    }
    for (smiOCTETS *octets : copies) SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, octets);
    return;
  }
  smiOCTETS name{};
  archive.ReadOctets(&name);
  HSNMP_CONTEXT created = SnmpStrToContext(session, &name);
  if (created == 0) throw CKXException("SnmpStrToContext failed");
  *context = created;
  *version = archive.ReadUInt32();
  if (*version != 3) return;
  ContextForm form;
  ReadContextForm(archive, &form);
  smiOCTETS empty{0, nullptr};
  const ContextParameters &n = form.numbers;
  if (SnmpSetContextParameters(created, &form.name, contextEngineId != nullptr ? contextEngineId : &empty,
                               &form.securityName, securityEngineId != nullptr ? securityEngineId : &empty,
                               n.securityModel, n.firstCompanionLevel, n.secondCompanionLevel,
                               n.securityLevel, n.authProtocol, &form.authKey, n.privProtocol,
                               &form.privKey) != SNMPAPI_SUCCESS)
    throw CKXException("SnmpSetContextParameters failed");
}

}  // namespace conduit
