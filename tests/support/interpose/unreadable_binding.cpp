// SnmpGetVb of the test program: the engine's, except for the one binding a
// test makes unreadable.
#include "testsupport/unreadable_binding.h"

#include <dlfcn.h>

#include <mutex>

namespace {

std::mutex gLock;
std::vector<smiUINT32> gOid;
int gFailed = 0;

using GetVb = SNMPAPI_STATUS (*)(HSNMP_VBL, smiUINT32, smiLPOID, smiLPVALUE);

GetVb EngineGetVb() {
  static const GetVb engine = reinterpret_cast<GetVb>(dlsym(RTLD_NEXT, "SnmpGetVb"));
  return engine;
}

bool IsUnreadable(HSNMP_VBL vbl, smiUINT32 index, const smiOID &oid) {
  std::lock_guard<std::mutex> guard(gLock);
  if (gOid.empty() || index < 2 || index != SnmpCountVbl(vbl) || oid.len != gOid.size() || !oid.ptr)
    return false;
  for (smiUINT32 i = 0; i < oid.len; ++i)
    if (oid.ptr[i] != gOid[i]) return false;
  ++gFailed;
  return true;
}

}  // namespace

extern "C" SNMPAPI_STATUS SnmpGetVb(HSNMP_VBL vbl, smiUINT32 index, smiLPOID name, smiLPVALUE value) {
  const SNMPAPI_STATUS status = EngineGetVb()(vbl, index, name, value);
  if (status != SNMPAPI_SUCCESS || !name || !value || !IsUnreadable(vbl, index, *name)) return status;
  (void)SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(name));
  if (value->syntax == SNMP_SYNTAX_OID || value->syntax == SNMP_SYNTAX_OCTETS ||
      value->syntax == SNMP_SYNTAX_OPAQUE || value->syntax == SNMP_SYNTAX_IPADDR ||
      value->syntax == SNMP_SYNTAX_NSAPADDR)
    (void)SnmpFreeDescriptor(value->syntax, reinterpret_cast<smiLPOPAQUE>(&value->value));
  *value = smiVALUE{};
  return SNMPAPI_FAILURE;
}

namespace kxtest {

void MakeLastBindingUnreadable(const std::vector<smiUINT32> &oid) {
  std::lock_guard<std::mutex> guard(gLock);
  gOid = oid;
  gFailed = 0;
}

int ClearUnreadableBinding() {
  std::lock_guard<std::mutex> guard(gLock);
  gOid.clear();
  return gFailed;
}

}  // namespace kxtest
