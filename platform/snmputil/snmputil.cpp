// The system SNMP utility library's memory functions.
#include "platform/snmputil.h"

#include <cstdlib>

#define KX_SNMPUTIL_EXPORT extern "C" __attribute__((visibility("default")))

KX_SNMPUTIL_EXPORT LPVOID SnmpUtilMemAlloc(UINT bytes) {
  // A request for 0 bytes still gets a 1-byte block, because calloc may return null for size 0;
  // null here therefore means that memory ran out.
  return std::calloc(1, bytes == 0 ? 1 : bytes);
}

KX_SNMPUTIL_EXPORT void SnmpUtilMemFree(LPVOID memory) {
  std::free(memory);
}

KX_SNMPUTIL_EXPORT void SnmpUtilOidFree(SnmpUtilOid *oid) {
  if (oid == nullptr) return;
  // Clearing the pointer after the free makes a second call harmless, since free ignores null.
  SnmpUtilMemFree(oid->ids);
  oid->ids = nullptr;
  oid->idLength = 0;
}

namespace {

void FreeValue(AsnAny *value) {
  switch (value->asnType) {
    case kAsnOctetString:
    case kAsnIpAddress:
    case kAsnOpaque:
      // The dynamic flag marks a buffer this value owns; any other stream is left alone.
      if (value->asnValue.string.dynamic) SnmpUtilMemFree(value->asnValue.string.stream);
      break;
    case kAsnObjectIdentifier:
      SnmpUtilOidFree(&value->asnValue.object);
      break;
    default:
      break;
  }
  value->asnType = kAsnNull;
  value->asnValue = {};
}

}  // namespace

KX_SNMPUTIL_EXPORT void SnmpUtilVarBindListFree(SnmpUtilVarBindList *list) {
  if (list == nullptr) return;
  if (list->list != nullptr) {
    // Names and values go first, as they are reached through the array freed below.
    for (UINT i = 0; i < list->len; ++i) {
      SnmpUtilOidFree(&list->list[i].name);
      FreeValue(&list->list[i].value);
    }
    SnmpUtilMemFree(list->list);
  }
  list->list = nullptr;
  list->len = 0;
}
