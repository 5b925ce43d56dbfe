// Beacon's binary archive: the forms of the engine's objects.
#include "archive/kx_archive.h"

#include <string>

namespace beacon {

namespace {

// Octet strings that the engine allocated, freed when the holder goes.
class EngineOctets {
 public:
  EngineOctets() = default;
  ~EngineOctets() {
    if (value.ptr != nullptr) SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, &value);
  }
  EngineOctets(const EngineOctets &) = delete;
  EngineOctets &operator=(const EngineOctets &) = delete;
  smiOCTETS value{0, nullptr};
};

class EngineOid {
 public:
  EngineOid() = default;
  ~EngineOid() {
    if (value.ptr != nullptr) SnmpFreeDescriptor(SNMP_SYNTAX_OID, &value);
  }
  EngineOid(const EngineOid &) = delete;
  EngineOid &operator=(const EngineOid &) = delete;
  smiOID value{0, nullptr};
};

using kxframes::IsOctetSyntax;

uint32_t TranslateModeOf(uint32_t version) {
  if (version == 2) return SNMPAPI_UNTRANSLATED_V2;
  if (version == 3) return SNMPAPI_UNTRANSLATED_V3;
  return SNMPAPI_UNTRANSLATED_V1;
}

smiOCTETS OctetsOf(std::string_view bytes) {
  return smiOCTETS{static_cast<smiUINT32>(bytes.size()),
                   reinterpret_cast<smiLPBYTE>(const_cast<char *>(bytes.data()))};
}

}  // namespace

void FreePduWithList(HSNMP_PDU pdu) {
  HSNMP_VBL vbl = 0;
  if (SnmpGetPduData(pdu, nullptr, nullptr, nullptr, nullptr, &vbl) == SNMPAPI_SUCCESS && vbl != 0)
    SnmpFreeVbl(vbl);
  SnmpFreePdu(pdu);
}

std::mutex &TranslateModeLock() {
  static std::mutex lock;
  return lock;
}

CKxArchive &CKxArchive::WriteEntity(HSNMP_ENTITY entity) {
  smiUINT32 port = 0;
  smiUINT32 version = 0;
  char text[kMaxEntityText + 1] = {};
  if (SnmpGetPort(entity, &port) != SNMPAPI_SUCCESS) throw CKXException("SnmpGetPort failed");
  if (SnmpGetProtocolVersion(entity, &version) != SNMPAPI_SUCCESS)
    throw CKXException("SnmpGetProtocolVersion failed");
  if (SnmpEntityToStr(entity, sizeof text, text) != SNMPAPI_SUCCESS)
    throw CKXException("SnmpEntityToStr failed due buffer to small");
  text[kMaxEntityText] = '\0';
  WriteUInt32(port).WriteUInt32(version).WriteText(text);
  return *this;
}

HSNMP_ENTITY CKxArchive::ReadEntity(HSNMP_SESSION session) {
  uint32_t port = ReadUInt32();
  uint32_t version = ReadUInt32();
  std::string_view read = ReadText();
  // Both sides keep the address text in a 128-byte buffer; a longer text
  // cannot have come from a well-formed peer.
  if (read.size() > kMaxEntityText) throw CKXOutOfBounds();
  std::string text(read);
  HSNMP_ENTITY entity = 0;
  {
    std::lock_guard lock(TranslateModeLock());
    SnmpSetTranslateMode(TranslateModeOf(version));
    entity = SnmpStrToEntity(session, text.c_str());
    SnmpSetTranslateMode(SNMPAPI_UNTRANSLATED_V1);
  }
  if (entity == 0) throw CKXException("SnmpStrToEntityFailed");
  SnmpSetPort(entity, port);
  return entity;
}

CKxArchive &CKxArchive::WriteContext(HSNMP_CONTEXT context, uint32_t version) {
  {
    EngineOctets text;
    if (SnmpContextToStr(context, &text.value) != SNMPAPI_SUCCESS)
      throw CKXException("SnmpContextToStr failed.");
    WriteOctets(text.value.ptr, text.value.len);
  }
  WriteUInt32(version);
  if (version != 3) return *this;
  EngineOctets name, contextEngine, securityName, securityEngine, authKey, privKey;
  smiUINT32 model = 0, first = 0, second = 0, level = 0, authProtocol = 0, privProtocol = 0;
  if (SnmpGetContextParameters(context, &name.value, &contextEngine.value, &securityName.value,
                               &securityEngine.value, &model, &first, &second, &level, &authProtocol,
                               &authKey.value, &privProtocol, &privKey.value) != SNMPAPI_SUCCESS)
    throw CKXException("SnmpGetContextParameters failed.");
  for (uint32_t value : {model, first, second, level, authProtocol, privProtocol}) WriteUInt32(value);
  for (const EngineOctets *octets :
       {&name, &contextEngine, &securityName, &securityEngine, &authKey, &privKey})
    WriteOctets(octets->value.ptr, octets->value.len);
  return *this;
}

HSNMP_CONTEXT CKxArchive::ReadContext(HSNMP_SESSION session, std::string_view engineId) {
  std::string_view text = ReadOctets();
  smiOCTETS textOctets = OctetsOf(text);
  HSNMP_CONTEXT context = SnmpStrToContext(session, &textOctets);
  if (context == 0) throw CKXException("SnmpStrToContext failed");
  try {
    uint32_t version = ReadUInt32();
    if (version == 3) {
      uint32_t values[6];
      for (uint32_t &value : values) value = ReadUInt32();
      std::string_view octets[6];
      for (std::string_view &field : octets) field = ReadOctets();
      if (!engineId.empty()) octets[1] = octets[3] = engineId;
      smiOCTETS d[6];
      for (int i = 0; i < 6; ++i) d[i] = OctetsOf(octets[i]);
      if (SnmpSetContextParameters(context, &d[0], &d[1], &d[2], &d[3], values[0], values[1], values[2],
                                   values[3], values[4], &d[4], values[5], &d[5]) != SNMPAPI_SUCCESS)
        throw CKXException("SnmpSetContextParameters failed");
    }
  } catch (...) {
    SnmpFreeContext(context);
    throw;
  }
  return context;
}

CKxArchive &CKxArchive::WritePdu(HSNMP_PDU pdu) {
  smiINT type = 0, errorStatus = 0, errorIndex = 0;
  smiINT32 requestId = 0;
  HSNMP_VBL vbl = 0;
  // The list handed out is the PDU's own, not a copy: it is left to the
  // PDU's owner, so that every form of a frame written from the PDU carries
  // the bindings (freeing it here would take it from the next form).
  if (SnmpGetPduData(pdu, &type, &requestId, &errorStatus, &errorIndex, &vbl) != SNMPAPI_SUCCESS)
    throw CKXException("SnmpGetPduData failed");
  WriteUInt32(static_cast<uint32_t>(type));
  WriteUInt32(static_cast<uint32_t>(requestId));
  WriteUInt32(static_cast<uint32_t>(errorStatus));
  WriteUInt32(static_cast<uint32_t>(errorIndex));
  EngineOctets agent;
  if (SnmpGetV1TrapPduData(pdu, nullptr, &agent.value, nullptr, nullptr, nullptr) == SNMPAPI_SUCCESS &&
      agent.value.ptr != nullptr && agent.value.len >= 4) {
    WriteByte(1);
    file_->Write(agent.value.ptr, 4);
  } else {
    WriteByte(0);
  }
  return WriteVbl(vbl);
}

CKxArchive &CKxArchive::WriteVbl(HSNMP_VBL vbl) {
  smiUINT32 count = vbl == 0 ? 0 : SnmpCountVbl(vbl);
  WriteUInt32(count);
  for (smiUINT32 index = 1; index <= count; ++index) {
    EngineOid name;
    smiVALUE value{};
    if (SnmpGetVb(vbl, index, &name.value, &value) != SNMPAPI_SUCCESS)
      throw CKXException("Serialize Vb [SnmpGetVb] failed.");
    struct ValueHolder {
      smiVALUE &value;
      ~ValueHolder() {
        if (IsOctetSyntax(value.syntax) && value.value.string.ptr != nullptr)
          SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, &value.value.string);
        else if (value.syntax == SNMP_SYNTAX_OID && value.value.oid.ptr != nullptr)
          SnmpFreeDescriptor(SNMP_SYNTAX_OID, &value.value.oid);
      }
    } holder{value};
    WriteOid(name.value);
    WriteValue(value);
  }
  return *this;
}

}  // namespace beacon
