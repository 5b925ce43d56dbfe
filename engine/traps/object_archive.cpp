// Archive forms of entities, contexts, PDUs and variable-binding lists.
#include <cstring>

#include "core/snmp_context.h"
#include "core/snmp_entity.h"
#include "core/snmp_pdu.h"
#include "core/snmp_vbl.h"
#include "traps/kx_archive.h"

namespace conduit {

void CKxArchive::WriteVbl(CSnmpVbl *list) {
  uint32_t count = list != nullptr ? list->Count() : 0;
  WriteUInt32(count);
  for (uint32_t i = 1; i <= count; ++i) {
    const CSnmpVb *binding = list->At(i);
    WriteOid(binding->Name());
    WriteValue(binding->Value());
  }
}

void CKxArchive::WritePdu(CSnmpPdu *pdu) {
  WriteUInt32(pdu->Type());
  WriteUInt32(static_cast<uint32_t>(pdu->RequestId()));
  WriteUInt32(static_cast<uint32_t>(pdu->SecondValue()));
  WriteUInt32(static_cast<uint32_t>(pdu->ThirdValue()));
  WriteByte(pdu->TranslatedMark());
  if (pdu->TranslatedMark() != 0) file_->Write(pdu->AgentAddress(), 4);
  WriteVbl(pdu->List());
}

void CKxArchive::ReadVbl(CSnmpVbl *list) {
  uint32_t count = ReadUInt32();
  for (uint32_t i = 0; i < count; ++i) {
    smiOID name{};
    smiVALUE value{};
    ReadOid(&name);
    ReadValue(&value);
    int32_t code = 0;
    if (!list->SetEntry(0, &name, &value, &code))
      throw CKXException("SnmpSetVb failed during de-serializing vbl");
  }
}

void CKxArchive::ReadPdu(CSnmpPdu *pdu, CSnmpVbl *list) {
  uint32_t type = ReadUInt32();
  auto requestId = static_cast<int32_t>(ReadUInt32());
  auto second = static_cast<int32_t>(ReadUInt32());
  auto third = static_cast<int32_t>(ReadUInt32());
  int32_t code = 0;
  if (!pdu->Init(type, requestId, second, third, list, &code)) throw CKXException("SnmpCreatePdu failed");
  uint8_t mark = ReadByte();
  pdu->SetTranslatedMark(mark);
  if (mark != 0) pdu->SetAgentAddress(file_->Take(4));
  ReadVbl(list);
}

void CKxArchive::ReadEntity(CSnmpEntity *entity) {
  entity->SetPort(ReadUInt32());
  entity->SetProtocolVersion(ReadUInt32());
  uint32_t port = entity->Port();
  char text[kAddressTextSize];
  ReadText(text, sizeof text);
  int32_t ignored = 0;
  (void)entity->SetAddress(text, &ignored);
  entity->SetPort(port);
}

namespace {

// The twelve SNMPv3 values of a context's archive form.
struct ContextForm {
  ContextParameters numbers;
  smiOCTETS name{}, contextEngineId{}, securityName{}, securityEngineId{}, authKey{}, privKey{};
};

void ReadContextForm(CKxArchive &archive, ContextForm *form) {
  form->numbers.securityModel = archive.ReadUInt32();
  form->numbers.firstCompanionLevel = archive.ReadUInt32();
  form->numbers.secondCompanionLevel = archive.ReadUInt32();
  form->numbers.securityLevel = archive.ReadUInt32();
  form->numbers.authProtocol = archive.ReadUInt32();
  form->numbers.privProtocol = archive.ReadUInt32();
  for (smiOCTETS *octets : {&form->name, &form->contextEngineId, &form->securityName, &form->securityEngineId,
                            &form->authKey, &form->privKey})
    archive.ReadOctets(octets);
}

}  // namespace

void CKxArchive::ReadContext(CSnmpContext *context) {
  smiOCTETS name{};
  ReadOctets(&name);
  int32_t code = 0;
  if (!context->SetName(&name, &code)) throw CKXException("SnmpStrToContext failed");
  if (ReadUInt32() != 3) return;
  ContextForm form;
  ReadContextForm(*this, &form);
  if (!context->SetParameters(&form.name, &form.contextEngineId, &form.securityName, &form.securityEngineId,
                              form.numbers, &form.authKey, &form.privKey, &code))
    throw CKXException("SnmpCreateContext failed");
}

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
