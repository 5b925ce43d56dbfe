// Engine OIDs: release, copy, and the conversion of component OID texts.
#include "forgemodel/EngineOid.h"

#include <cstring>
#include <string>

namespace forge {

EngineOid &EngineOid::operator=(EngineOid &&other) noexcept {
  if (this != &other) {
    Release();
    oid_ = other.oid_;
    other.oid_ = smiOID{0, nullptr};
  }
  return *this;
}

smiOID *EngineOid::Reset() {
  Release();
  return &oid_;
}

void EngineOid::Release() {
  if (oid_.len != 0) SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&oid_));
  oid_ = smiOID{0, nullptr};
}

bool EngineOid::CopyFrom(const smiOID &source) {
  Release();
  if (SnmpOidCopy(&source, &oid_) != SNMPAPI_SUCCESS) {
    oid_ = smiOID{0, nullptr};
    return false;
  }
  return true;
}

int OidFromString(const char *text, smiOID *out) {
  if (out == nullptr) return 0;
  *out = smiOID{0, nullptr};
  if (text == nullptr) return 0;
  // The engine needs two arcs at least, so the text goes behind "1.1." and
  // those two arcs are dropped again. A text that does not fit the
  // conversion buffer is refused: converting a cut text would give an OID
  // the user never wrote.
  static constexpr char kPrefix[] = "1.1.";
  if (std::strlen(text) + sizeof kPrefix > static_cast<size_t>(kOidTextBufferSize)) return 0;
  std::string prefixed = std::string(kPrefix) + text;
  smiOID converted{0, nullptr};
  if (SnmpStrToOid(prefixed.c_str(), &converted) != SNMPAPI_SUCCESS) return 0;
  int result = 0;
  if (converted.len > 2) {
    smiUINT32 count = converted.len - 2;
    auto *arcs = static_cast<smiUINT32 *>(KxSnmpAllocateDescriptorMemory(count * sizeof(smiUINT32)));
    if (arcs != nullptr) {
      std::memcpy(arcs, converted.ptr + 2, count * sizeof(smiUINT32));
      out->ptr = arcs;
      out->len = count;
      result = 1;
    }
  }
  SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&converted));
  return result;
}

std::string OidToText(const smiOID &oid) {
  char buffer[1024];
  if (oid.len == 0 || SnmpOidToStr(&oid, sizeof buffer, buffer) != SNMPAPI_SUCCESS) return std::string();
  return buffer;
}

}  // namespace forge
