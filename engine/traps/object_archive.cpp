// Archive forms of entities, contexts, PDUs and variable-binding lists.
#include <cstring>

#include "core/snmp_context.h"
#include "core/snmp_entity.h"
#include "core/snmp_pdu.h"
#include "core/snmp_vbl.h"
#include "traps/kx_archive.h"

namespace conduit {

// Converts PDUs, binding lists, entities and contexts to and from their archive forms. The PDU
// form ends with the list form, and each reader must take fields in exactly the order they were
// stored. Readers fill objects the caller made; a refused binding, PDU or context raises
// CKXException, which LoadSafely turns into false. A null list is stored as count 0.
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
  // The casts keep the bits of a signed value: -1 is stored as 0xFFFFFFFF and ReadPdu casts it
  // back to -1.
  WriteUInt32(static_cast<uint32_t>(pdu->RequestId()));
  WriteUInt32(static_cast<uint32_t>(pdu->SecondValue()));
  WriteUInt32(static_cast<uint32_t>(pdu->ThirdValue()));
  WriteByte(pdu->TranslatedMark());
  // The four address bytes exist only after a nonzero mark; ReadPdu makes the same test, else it
  // would take them for the binding count.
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
  // Init gets the list before its bindings are read, because they come last in the form.
  if (!pdu->Init(type, requestId, second, third, list, &code)) throw CKXException("SnmpCreatePdu failed");
  uint8_t mark = ReadByte();
  pdu->SetTranslatedMark(mark);
  if (mark != 0) pdu->SetAgentAddress(file_->Take(4));
  ReadVbl(list);
}

void CKxArchive::ReadEntity(CSnmpEntity *entity) {
  entity->SetPort(ReadUInt32());
  entity->SetProtocolVersion(ReadUInt32());
  // Kept across SetAddress and set again afterwards, so the archive's port wins over any port the
  // address text brings.
  uint32_t port = entity->Port();
  char text[kAddressTextSize];
  ReadText(text, sizeof text);
  int32_t ignored = 0;
  (void)entity->SetAddress(text, &ignored);
  entity->SetPort(port);
}

void ReadContextForm(CKxArchive &archive, ContextForm *form) {
  form->numbers.securityModel = archive.ReadUInt32();
  form->numbers.firstCompanionLevel = archive.ReadUInt32();
  form->numbers.secondCompanionLevel = archive.ReadUInt32();
  form->numbers.securityLevel = archive.ReadUInt32();
  form->numbers.authProtocol = archive.ReadUInt32();
  form->numbers.privProtocol = archive.ReadUInt32();
  // The array order is the stored order.
  for (smiOCTETS *octets : {&form->name, &form->contextEngineId, &form->securityName, &form->securityEngineId,
                            &form->authKey, &form->privKey})
    archive.ReadOctets(octets);
}

void CKxArchive::ReadContext(CSnmpContext *context) {
  smiOCTETS name{};
  ReadOctets(&name);
  int32_t code = 0;
  if (!context->SetName(&name, &code)) throw CKXException("SnmpStrToContext failed");
  // Any version but 3 ends the form here, leaving a context with just its name.
  if (ReadUInt32() != 3) return;
  ContextForm form;
  ReadContextForm(*this, &form);
  if (!context->SetParameters(&form.name, &form.contextEngineId, &form.securityName, &form.securityEngineId,
                              form.numbers, &form.authKey, &form.privKey, &code))
    throw CKXException("SnmpCreateContext failed");
}

}  // namespace conduit
