// Beacon's binary archive: field encodings of the engine protocol (all
// integers little-endian) and the forms of the engine's objects.
#include "archive/kx_archive.h"

#include <cstring>
#include <new>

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

bool IsOctetSyntax(uint32_t syntax) {
  return syntax == SNMP_SYNTAX_OCTETS || syntax == SNMP_SYNTAX_IPADDR || syntax == SNMP_SYNTAX_OPAQUE ||
         syntax == SNMP_SYNTAX_NSAPADDR;
}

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

std::mutex &TranslateModeLock() {
  static std::mutex lock;
  return lock;
}

CKxFile::CKxFile() : writing_(true) {}

CKxFile::CKxFile(const uint8_t *data, size_t size) : writing_(false), data_(data), size_(size) {}

CKxFile::CKxFile(std::vector<uint8_t> owned) : writing_(false), block_(std::move(owned)) {
  data_ = block_.data();
  size_ = block_.size();
}

void CKxFile::Write(const void *data, size_t size) {
  if (!writing_) throw CKXException("file not open for writing");
  if (block_.size() + size > block_.capacity()) {
    size_t wanted = kGrowStep * ((block_.size() + size) / kGrowStep + 1);
    try {
      block_.reserve(wanted);
    } catch (const std::bad_alloc &) {
      throw CKXOutOfMemory();
    }
  }
  const auto *bytes = static_cast<const uint8_t *>(data);
  block_.insert(block_.end(), bytes, bytes + size);
}

std::vector<uint8_t> CKxFile::Detach() {
  std::vector<uint8_t> out = std::move(block_);
  block_.clear();
  data_ = nullptr;
  size_ = position_ = 0;
  return out;
}

const uint8_t *CKxFile::Take(size_t size) {
  if (writing_ || size > size_ - position_) throw CKXOutOfBounds();
  const uint8_t *at = data_ + position_;
  position_ += size;
  return at;
}

CKxArchive &CKxArchive::WriteUInt32(uint32_t value) {
  uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                      static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  file_->Write(bytes, 4);
  return *this;
}

CKxArchive &CKxArchive::WriteByte(uint8_t value) {
  file_->Write(&value, 1);
  return *this;
}

CKxArchive &CKxArchive::WriteOctets(const void *data, uint32_t length) {
  WriteUInt32(length);
  if (length > 0) file_->Write(data, length);
  return *this;
}

CKxArchive &CKxArchive::WriteText(std::string_view text) {
  file_->Write(text.data(), text.size());
  return WriteByte(0);
}

CKxArchive &CKxArchive::WriteOid(const smiOID &oid) {
  WriteUInt32(oid.len);
  for (uint32_t i = 0; i < oid.len; ++i) WriteUInt32(oid.ptr[i]);
  return *this;
}

CKxArchive &CKxArchive::WriteValue(const smiVALUE &value) {
  WriteUInt32(value.syntax);
  switch (value.syntax) {
    case SNMP_SYNTAX_INT:
    case SNMP_SYNTAX_CNTR32:
    case SNMP_SYNTAX_GAUGE32:
    case SNMP_SYNTAX_TIMETICKS:
      return WriteUInt32(value.value.uNumber);
    case SNMP_SYNTAX_OCTETS:
    case SNMP_SYNTAX_IPADDR:
    case SNMP_SYNTAX_OPAQUE:
    case SNMP_SYNTAX_NSAPADDR:
      return WriteOctets(value.value.string.ptr, value.value.string.len);
    case SNMP_SYNTAX_OID:
      return WriteOid(value.value.oid);
    case SNMP_SYNTAX_CNTR64:
      WriteUInt32(value.value.hNumber.hipart);
      return WriteUInt32(value.value.hNumber.lopart);
    case SNMP_SYNTAX_NULL:
    case SNMP_SYNTAX_NOSUCHOBJECT:
    case SNMP_SYNTAX_NOSUCHINSTANCE:
    case SNMP_SYNTAX_ENDOFMIBVIEW:
      return WriteByte(0);
    default:
      return *this;
  }
}

uint32_t CKxArchive::ReadUInt32() {
  const uint8_t *b = file_->Take(4);
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
         static_cast<uint32_t>(b[3]) << 24;
}

uint8_t CKxArchive::ReadByte() {
  return *file_->Take(1);
}

std::string_view CKxArchive::ReadOctets() {
  uint32_t length = ReadUInt32();
  const uint8_t *bytes = file_->Take(length);
  return {reinterpret_cast<const char *>(bytes), length};
}

std::string_view CKxArchive::ReadText() {
  const uint8_t *start = file_->Cursor();
  const void *zero = std::memchr(start, 0, file_->Remaining());
  if (zero == nullptr) throw CKXOutOfBounds();
  size_t length = static_cast<const uint8_t *>(zero) - start;
  file_->Take(length + 1);
  return {reinterpret_cast<const char *>(start), length};
}

uint8_t CKxArchive::PeekByte() const {
  if (file_->Remaining() == 0) throw CKXOutOfBounds();
  return *file_->Cursor();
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
  WriteUInt32(port);
  WriteUInt32(version);
  return WriteText(text);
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
  if (SnmpGetPduData(pdu, &type, &requestId, &errorStatus, &errorIndex, &vbl) != SNMPAPI_SUCCESS)
    throw CKXException("SnmpGetPduData failed");
  struct VblHolder {
    HSNMP_VBL vbl;
    ~VblHolder() {
      if (vbl != 0) SnmpFreeVbl(vbl);
    }
  } holder{vbl};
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
