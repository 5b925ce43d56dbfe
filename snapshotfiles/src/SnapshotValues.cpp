// Engine-memory copies of values and OIDs, and their texts.
#include "snapshot/SnapshotValues.h"

#include <cstdio>
#include <cstring>

// Parses text into an OID and turns a value into text for display, with the form chosen by the
// value's syntax. An OID from TextToOid holds memory that SnmpStrToOid allocated, which the caller
// must free; after a false return for empty text it is empty.
bool TextToOid(const std::string &text, smiOID *oid) {
  if (!oid) return false;
  *oid = {0, nullptr};
  if (text.empty()) return false;
  return SnmpStrToOid(text.c_str(), oid) == SNMPAPI_SUCCESS && oid->len > 0;
}

std::string ValueDisplayText(const smiVALUE &value) {
  switch (value.syntax) {
    case SNMP_SYNTAX_INT:
      return std::to_string(value.value.sNumber);
    case SNMP_SYNTAX_CNTR32:
    case SNMP_SYNTAX_GAUGE32:
    case SNMP_SYNTAX_TIMETICKS:
      return std::to_string(value.value.uNumber);
    case SNMP_SYNTAX_CNTR64:
      // The high half is widened before the shift, or its bits would be lost: 1 and 5 give
      // 4294967301.
      return std::to_string((static_cast<uint64_t>(value.value.hNumber.hipart) << 32) |
                            value.value.hNumber.lopart);
    case SNMP_SYNTAX_OID:
      return OidToText(value.value.oid);
    case SNMP_SYNTAX_IPADDR:
      if (value.value.string.len == 4 && value.value.string.ptr) {
        const smiBYTE *b = value.value.string.ptr;
        return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." +
               std::to_string(b[3]);
      }
      // An address that is not four bytes long is shown like any other octets.
      [[fallthrough]];
    case SNMP_SYNTAX_OCTETS:
    case SNMP_SYNTAX_OPAQUE:
    case SNMP_SYNTAX_NSAPADDR: {
      const smiOCTETS &s = value.value.string;
      bool printable = true;
      for (smiUINT32 i = 0; i < s.len && s.ptr; ++i)
        printable = printable && s.ptr[i] >= 0x20 && s.ptr[i] <= 0x7E;
      // Empty octets and a null pointer both end here as an empty text.
      if (printable) return std::string(reinterpret_cast<const char *>(s.ptr), s.ptr ? s.len : 0);
      std::string text;
      char hex[8];
      for (smiUINT32 i = 0; i < s.len && s.ptr; ++i) {
        snprintf(hex, sizeof hex, "%s%02X", i ? " " : "", s.ptr[i]);
        text += hex;
      }
      return text;
    }
    case SNMP_SYNTAX_NULL:
      return "NULL";
    case SNMP_SYNTAX_NOSUCHOBJECT:
      return "noSuchObject";
    case SNMP_SYNTAX_NOSUCHINSTANCE:
      return "noSuchInstance";
    case SNMP_SYNTAX_ENDOFMIBVIEW:
      return "endOfMibView";
    default:
      return "Unknown syntax";
  }
}
