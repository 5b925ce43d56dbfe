// Exports for object identifiers and descriptors.
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "api/export_frame.h"
#include "api/wide_text.h"
#include "core/ber.h"
#include "core/engine_heap.h"

using namespace conduit;

namespace {

// Reads an unsigned decimal number as "%u" does: white space skipped, an
// optional sign (a negative number wraps), at least one digit. A number past
// 32 bits is refused: taken modulo 2^32 it would name another object.
bool ReadNumber(const char *&position, smiUINT32 *number) {
  const char *p = position;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  uint64_t value = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) {
    value = value * 10 + static_cast<uint64_t>(*p++ - '0');
    if (value > 0xFFFFFFFFu) return false;
  }
  *number = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  position = p;
  return true;
}

// The arcs of a dotted text; code 9 when it is not an identifier.
bool ParseOidText(const char *text, std::vector<smiUINT32> *arcs, int32_t *code) {
  const char *position = text;
  for (;;) {
    smiUINT32 number = 0;
    if (!ReadNumber(position, &number) || arcs->size() >= kMaxOidArcs) {
      *code = SNMPAPI_OID_INVALID;
      return false;
    }
    // The first two arcs must combine into one encodable value.
    if ((arcs->size() == 0 && number > 2) ||
        (arcs->size() == 1 && ((*arcs)[0] < 2 ? number >= 40 : number >= 4294967215u))) {
      *code = SNMPAPI_OID_INVALID;
      return false;
    }
    arcs->push_back(number);
    const char *dot = std::strchr(position, '.');
    if (dot == nullptr || dot[1] == '\0') return true;
    position = dot + 1;
  }
}

}  // namespace

KX_EXPORT SNMPAPI_STATUS SnmpStrToOid(LPCSTR string, smiLPOID dstOID) try {
  ExportFrame frame;
  if (!frame.Ok()) return frame.Status();
  if (dstOID == nullptr) {
    frame.Fail(SNMPAPI_OTHER_ERROR);
    return frame.Status();
  }
  dstOID->len = 0;
  std::vector<smiUINT32> arcs;
  int32_t code = 0;
  if (string == nullptr) {
    frame.Fail(SNMPAPI_OID_INVALID);
  } else if (!ParseOidText(string, &arcs, &code)) {
    frame.Fail(code);
  } else {
    auto *array = static_cast<smiUINT32 *>(EngineAllocArray(arcs.size(), sizeof(smiUINT32)));
    if (array == nullptr) {
      frame.Fail(SNMPAPI_ALLOC_ERROR);
    } else {
      std::memcpy(array, arcs.data(), arcs.size() * sizeof(smiUINT32));
      dstOID->ptr = array;
      dstOID->len = static_cast<smiUINT32>(arcs.size());
    }
  }
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpStrToOidW(LPCWSTR string, smiLPOID dstOID) try {
  std::string narrow = WideToAnsi(string);
  return SnmpStrToOid(narrow.c_str(), dstOID);
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpOidToStr(smiLPCOID srcOID, smiUINT32 size, LPSTR string) try {
  ExportFrame frame;
  if (!frame.Ok()) return frame.Status();
  if (string == nullptr) {
    frame.Fail(SNMPAPI_OTHER_ERROR);
  } else if (srcOID == nullptr || srcOID->len == 0 || srcOID->ptr == nullptr) {
    frame.Fail(SNMPAPI_OID_INVALID);
  } else if (size == 0) {
    frame.Fail(SNMPAPI_OUTPUT_TRUNCATED);
  }
  if (!frame.Ok()) return frame.Status();
  string[0] = '\0';
  int64_t room = int64_t{size} - 1;
  size_t used = 0;
  for (smiUINT32 i = 0; i < srcOID->len; ++i) {
    char number[12];
    // Decimal digits without the formatting machinery of snprintf: each arc
    // of every OID a program names passes here.
    const int length =
        static_cast<int>(std::to_chars(number, number + sizeof number, srcOID->ptr[i]).ptr - number);
    number[length] = '\0';
    room -= length;
    if (room < 0) {
      frame.Fail(SNMPAPI_OUTPUT_TRUNCATED);
      break;
    }
    std::memcpy(string + used, number, static_cast<size_t>(length) + 1);
    used += static_cast<size_t>(length);
    if (i + 1 == srcOID->len) break;
    if (--room <= 0) {
      frame.Fail(SNMPAPI_OUTPUT_TRUNCATED);
      break;
    }
    string[used++] = '.';
    string[used] = '\0';
  }
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpOidToStrW(smiLPCOID srcOID, smiUINT32 size, LPWSTR string) try {
  if (string == nullptr) return SnmpOidToStr(srcOID, size, nullptr);
  std::vector<char> narrow(size_t{size} + 1, '\0');
  SNMPAPI_STATUS status = SnmpOidToStr(srcOID, size, narrow.data());
  if (size != 0) AnsiToWide(narrow.data(), string, size);
  return status;
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpOidCopy(smiLPCOID srcOID, smiLPOID dstOID) try {
  ExportFrame frame;
  if (!frame.Ok()) return frame.Status();
  if (srcOID == nullptr || dstOID == nullptr) {
    frame.Fail(SNMPAPI_OID_INVALID);
  } else if (srcOID->len == 0 || srcOID->len > kMaxOidArcs) {
    frame.Fail(SNMPAPI_SIZE_INVALID);
  } else if (srcOID->ptr == nullptr) {
    frame.Fail(SNMPAPI_OID_INVALID);
  } else {
    auto *array = static_cast<smiUINT32 *>(EngineAllocArray(srcOID->len, sizeof(smiUINT32)));
    if (array == nullptr) {
      frame.Fail(SNMPAPI_ALLOC_ERROR);
    } else {
      std::memcpy(array, srcOID->ptr, size_t{srcOID->len} * sizeof(smiUINT32));
      dstOID->ptr = array;
      dstOID->len = srcOID->len;
    }
  }
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpOidCompare(smiLPCOID xOID, smiLPCOID yOID, smiUINT32 maxlen,
                                        smiLPINT result) try {
  ExportFrame frame;
  if (!frame.Ok()) return frame.Status();
  if (xOID == nullptr || yOID == nullptr || xOID->len == 0 || yOID->len == 0 || xOID->ptr == nullptr ||
      yOID->ptr == nullptr) {
    frame.Fail(SNMPAPI_OID_INVALID);
  } else if (maxlen > 127) {
    frame.Fail(SNMPAPI_SIZE_INVALID);
  } else if (result == nullptr) {
    frame.Fail(SNMPAPI_OTHER_ERROR);
  }
  if (!frame.Ok()) return frame.Status();
  smiUINT32 n = std::min(xOID->len, yOID->len);
  if (maxlen != 0) n = std::min(n, maxlen);
  for (smiUINT32 i = 0; i < n; ++i) {
    if (xOID->ptr[i] != yOID->ptr[i]) {
      *result = xOID->ptr[i] > yOID->ptr[i] ? 1 : -1;
      return frame.Status();
    }
  }
  if (maxlen != 0 && n == maxlen)
    *result = 0;
  else
    *result = xOID->len < yOID->len ? -1 : xOID->len == yOID->len ? 0 : 1;
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS SnmpFreeDescriptor(smiUINT32 syntax, smiLPOPAQUE descriptor) try {
  ExportFrame frame;
  if (!frame.Ok()) return frame.Status();
  if (!IsOctetSyntax(syntax) && syntax != SNMP_SYNTAX_OID) {
    frame.Fail(SNMPAPI_SYNTAX_INVALID);
  } else if (descriptor == nullptr) {
    frame.Fail(SNMPAPI_INPUT_EXCEPTION);
  } else {
    // smiOCTETS and smiOID share their layout: a count and a pointer.
    if (syntax == SNMP_SYNTAX_OID)
      FreeOid(static_cast<smiOID *>(descriptor));
    else {
      auto *octets = static_cast<smiOCTETS *>(descriptor);
      EngineFree(octets->ptr);
      *octets = smiOCTETS{0, nullptr};
    }
  }
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT LPVOID KxSnmpAllocateDescriptorMemory(smiUINT32 size) try {
  ExportFrame frame;
  if (!frame.Ok()) return frame.Result<LPVOID>(nullptr);
  void *block = EngineAlloc(size);
  if (block == nullptr) frame.Fail(SNMPAPI_ALLOC_ERROR);
  return frame.Result(block);
} catch (...) {
  return ExportCaught<LPVOID>();
}
