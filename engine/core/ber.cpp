// BER primitives and value descriptors.
#include "core/ber.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/engine_heap.h"

namespace conduit {

size_t EncodeBerLength(uint8_t *out, uint32_t length) {
  if (length < 0x80) {
    out[0] = static_cast<uint8_t>(length);
    return 1;
  }
  if (length < 0x100) {
    out[0] = 0x81;
    out[1] = static_cast<uint8_t>(length);
    return 2;
  }
  out[0] = 0x82;
  out[1] = static_cast<uint8_t>(length >> 8);
  out[2] = static_cast<uint8_t>(length);
  return 3;
}

int32_t DecodeBerInt32(const uint8_t *content, uint32_t length) {
  if (length == 0 || length > 5) return 0;
  uint32_t value = content[0] & 0x7F;
  for (uint32_t i = 1; i < length; ++i) value = (value << 8) | content[i];
  // A negative number of 1 to 4 octets; five octets are a pad and an unsigned value.
  if ((content[0] & 0x80) != 0 && length <= 4) {
    int64_t signedValue = static_cast<int64_t>(value) - (int64_t{1} << (8 * length - 1));
    return static_cast<int32_t>(signedValue);
  }
  return static_cast<int32_t>(value);
}

size_t EncodeBerInt32(int32_t value, uint8_t *out, uint32_t syntax) {
  uint32_t n;
  if (syntax == SNMP_SYNTAX_INT && value < 0) {
    n = value >= -128 ? 1 : value >= -32768 ? 2 : value >= -8388608 ? 3 : 4;
  } else {
    uint32_t u = static_cast<uint32_t>(value);
    n = u < 0x80 ? 1 : u < 0x8000 ? 2 : u < 0x800000 ? 3 : u < 0x80000000u ? 4 : 5;
  }
  out[0] = static_cast<uint8_t>(n);
  uint32_t u = static_cast<uint32_t>(value);
  uint8_t *p = out + 1;
  uint32_t valueOctets = n;
  if (n == 5) {
    *p++ = 0;
    valueOctets = 4;
  }
  for (uint32_t i = valueOctets; i > 0; --i) *p++ = static_cast<uint8_t>(u >> (8 * (i - 1)));
  return n + 1;
}

uint64_t DecodeBerUInt64(const uint8_t *content, uint32_t length) {
  if (length == 0 || length > 9) return 0;
  uint64_t value = content[0] & 0x7F;
  for (uint32_t i = 1; i < length; ++i) value = (value << 8) | content[i];
  return value;
}

size_t EncodeBerUInt64(uint64_t value, uint8_t *out) {
  uint32_t n = 9;
  for (uint32_t octets = 1; octets <= 8; ++octets) {
    if (value <= (uint64_t{1} << (8 * octets - 1)) - 1) {
      n = octets;
      break;
    }
  }
  out[0] = static_cast<uint8_t>(n);
  uint8_t *p = out + 1;
  uint32_t valueOctets = n;
  if (n == 9) {
    *p++ = 0;
    valueOctets = 8;
  }
  for (uint32_t i = valueOctets; i > 0; --i) *p++ = static_cast<uint8_t>(value >> (8 * (i - 1)));
  return n + 1;
}

bool DecodeBerOid(const uint8_t *content, uint32_t length, smiOID *oid) {
  oid->len = 0;
  oid->ptr = nullptr;
  if (length > kMaxOidContent) return false;
  uint32_t arcs[kMaxDecodedOidArcs] = {};
  uint32_t gathered = 0;  // encoded sub-identifiers, kept from entry 1 on
  uint32_t position = 0;
  while (position < length) {
    if (gathered >= kMaxDecodedOidArcs - 1) return false;
    uint32_t value = 0;
    for (;;) {
      if (position >= length) return false;  // the last octet lies beyond the content
      uint8_t octet = content[position++];
      value = (value << 7) | (octet & 0x7F);
      if ((octet & 0x80) == 0) break;
    }
    arcs[++gathered] = value;
  }
  uint32_t count;
  if (gathered == 0) {
    arcs[0] = 0;
    count = 1;
  } else {
    uint32_t first = arcs[1];
    if (first < 40) {
      arcs[0] = 0;
    } else if (first < 80) {
      arcs[0] = 1;
      arcs[1] = first - 40;
    } else {
      arcs[0] = 2;
      arcs[1] = first - 80;
    }
    count = gathered + 1;
  }
  auto *array = static_cast<smiUINT32 *>(EngineAllocArray(count, sizeof(smiUINT32)));
  if (array == nullptr) return false;
  std::memcpy(array, arcs, count * sizeof(smiUINT32));
  oid->len = count;
  oid->ptr = array;
  return true;
}

namespace {

size_t EncodeBase128(uint64_t value, uint8_t *out) {
  uint32_t n = value < 0x80 ? 1 : value < 0x4000 ? 2 : value < 0x200000 ? 3 : value < 0x10000000 ? 4 : 5;
  for (uint32_t i = 0; i < n; ++i) {
    uint8_t group = static_cast<uint8_t>((value >> (7 * (n - 1 - i))) & 0x7F);
    out[i] = i + 1 < n ? static_cast<uint8_t>(group | 0x80) : group;
  }
  return n;
}

// The first two arcs as one value: 0 and 1 take a second arc of at most 39;
// any other first arc is written as 2.
uint64_t CombinedFirstValue(const smiOID &oid) {
  uint32_t first = oid.ptr[0];
  uint32_t second = oid.len > 1 ? oid.ptr[1] : 0;
  if (first == 0) return second > 39 ? 39 : second;
  if (first == 1) return 40 + (second > 39 ? 39 : second);
  return 80 + uint64_t{second};
}

size_t OidContentLength(const smiOID &oid) {
  if (oid.len == 0 || oid.ptr == nullptr) return 0;
  uint8_t scratch[5];
  size_t length = 0;
  length += EncodeBase128(CombinedFirstValue(oid), scratch);
  for (uint32_t i = 2; i < oid.len; ++i) length += EncodeBase128(oid.ptr[i], scratch);
  return length;
}

}  // namespace

size_t EncodeBerOid(uint8_t *out, const smiOID &oid) {
  size_t contentLength = OidContentLength(oid);
  size_t written = EncodeBerLength(out, static_cast<uint32_t>(contentLength));
  if (oid.len == 0 || oid.ptr == nullptr) return written;
  written += EncodeBase128(CombinedFirstValue(oid), out + written);
  for (uint32_t i = 2; i < oid.len; ++i) written += EncodeBase128(oid.ptr[i], out + written);
  return written;
}

bool DecodeBerValue(smiVALUE *value, uint32_t syntax, uint32_t length, const uint8_t *content) {
  std::memset(&value->value, 0, sizeof value->value);
  value->syntax = syntax;
  if (IsNumberSyntax(syntax)) {
    value->value.sNumber = DecodeBerInt32(content, length);
    return true;
  }
  if (IsOctetSyntax(syntax)) {
    if (!AssignOctets(&value->value.string, length, content)) {
      value->syntax = 0;
      return false;
    }
    return true;
  }
  if (IsEmptySyntax(syntax)) {
    value->value.empty = 0;
    return true;
  }
  if (syntax == SNMP_SYNTAX_OID) {
    if (!DecodeBerOid(content, length, &value->value.oid)) {
      value->syntax = 0;
      FreeOid(&value->value.oid);
      return false;
    }
    return true;
  }
  if (syntax == SNMP_SYNTAX_CNTR64) {
    uint64_t number = DecodeBerUInt64(content, length);
    value->value.hNumber.hipart = static_cast<smiUINT32>(number >> 32);
    value->value.hNumber.lopart = static_cast<smiUINT32>(number);
    return true;
  }
  value->syntax = 0;
  return false;
}

size_t EncodeBerOctetValue(const smiOCTETS &octets, uint8_t *out) {
  size_t written = EncodeBerLength(out, octets.len);
  if (octets.len == 0) return written;
  if (octets.ptr != nullptr)
    std::memcpy(out + written, octets.ptr, octets.len);
  else
    std::memset(out + written, 0, octets.len);
  return written + octets.len;
}

size_t EncodeBerValue(const smiVALUE &value, uint8_t *out) {
  uint32_t syntax = value.syntax;
  out[0] = static_cast<uint8_t>(syntax);
  size_t written = 1;
  if (IsNumberSyntax(syntax)) {
    written += EncodeBerInt32(value.value.sNumber, out + written, syntax);
  } else if (IsOctetSyntax(syntax)) {
    written += EncodeBerOctetValue(value.value.string, out + written);
  } else if (IsEmptySyntax(syntax)) {
    out[written++] = 0;
  } else if (syntax == SNMP_SYNTAX_OID) {
    written += EncodeBerOid(out + written, value.value.oid);
  } else if (syntax == SNMP_SYNTAX_CNTR64) {
    uint64_t number = (uint64_t{value.value.hNumber.hipart} << 32) | value.value.hNumber.lopart;
    written += EncodeBerUInt64(number, out + written);
  }
  return written;
}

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
