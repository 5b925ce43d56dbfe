// The engine's value descriptors: buffers, checks and formatting.
#include "core/ber.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/engine_heap.h"

namespace conduit {

bool AssignOctets(smiOCTETS *octets, uint32_t length, const uint8_t *bytes) {
  EngineFree(octets->ptr);
  octets->ptr = nullptr;
  octets->len = 0;
  auto *buffer = static_cast<smiLPBYTE>(EngineAlloc(length));
  if (buffer == nullptr) return false;
  if (length != 0 && bytes != nullptr) std::memcpy(buffer, bytes, length);
  octets->ptr = buffer;
  octets->len = length;
  return true;
}

bool CheckOidDescriptor(const smiOID *oid, int32_t *code) {
  if (oid == nullptr || oid->len > kMaxDecodedOidArcs || oid->ptr == nullptr) {
    *code = SNMPAPI_OID_INVALID;
    return false;
  }
  return true;
}

int FormatString(char *buffer, size_t limit, const char *format, ...) {
  va_list args;
  va_start(args, format);
  int result = std::vsnprintf(buffer, limit + 1, format, args);
  va_end(args);
  buffer[limit] = '\0';
  return result;
}

void FreeValue(smiVALUE *value) {
  if (IsOctetSyntax(value->syntax)) {
    EngineFree(value->value.string.ptr);
    value->value.string = smiOCTETS{0, nullptr};
  } else if (value->syntax == SNMP_SYNTAX_OID) {
    FreeOid(&value->value.oid);
  }
}

void FreeOid(smiOID *oid) {
  EngineFree(oid->ptr);
  oid->ptr = nullptr;
  oid->len = 0;
}

}  // namespace conduit
