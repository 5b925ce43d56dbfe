// The bindings of a SET and the text of a received binding.
#include "SetBindings.h"

#include "common/StaticFunctions.h"
#include "mibnode/SnmpValueToText.h"
#include "query/AgentProfile.h"
#include "query/SnmpQuery.h"

namespace {

// Owns an OID parsed from text and frees it at the end of its scope. Copying is disabled because
// two holders would free the same memory.
struct OidHolder {
  smiOID oid{0, nullptr};
  explicit OidHolder(const std::string &text) { (void)SnmpStrToOid(text.c_str(), &oid); }
  ~OidHolder() { FreeOid(&oid); }
  OidHolder(const OidHolder &) = delete;
  OidHolder &operator=(const OidHolder &) = delete;
};

}  // namespace

void UseSetCommunity(TSnmpQuery &query, const TAgentProfile &profile) {
  if (profile.dwFSnmpProtocolVersion != SPV_SNMPv3) query.SetContext(profile.sFSetCommunity);
}

void AddSetBindings(TSnmpQuery &query, const std::vector<TUsmCommitBinding> &bindings) {
  for (const TUsmCommitBinding &b : bindings) {
    OidHolder oid(b.oid);
    smiVALUE value{};
    value.syntax = b.syntax;
    // Built for every binding but used only for OBJECT IDENTIFIER values, with "0.0" in place of
    // an empty text. The value merely points into oidValue and b.octets, so both must stay alive
    // until AddBinding returns.
    OidHolder oidValue(b.oidValue.empty() ? std::string("0.0") : b.oidValue);
    if (b.syntax == SNMP_SYNTAX_INT) value.value.sNumber = b.integer;
    if (b.syntax == SNMP_SYNTAX_OID) value.value.oid = oidValue.oid;
    if (b.syntax == SNMP_SYNTAX_OCTETS)
      value.value.string = smiOCTETS{smiUINT32(b.octets.size()), const_cast<BYTE *>(b.octets.data())};
    (void)query.AddBinding(oid.oid, value);
  }
}

std::string FirstBindingText(HSNMP_VBL vbl) {
  smiOID oid{0, nullptr};
  smiVALUE value{};
  // WinSNMP counts the bindings of a list from 1, so 1 is the first.
  if (!vbl || SnmpCountVbl(vbl) == 0 || SnmpGetVb(vbl, 1, &oid, &value) != SNMPAPI_SUCCESS) return {};
  std::string name, syntax, text;
  int kind = 0;
  SnmpValueToText(oid, value, &name, &syntax, &text, &kind, false);
  // The name and value are released only after they have been turned into text.
  FreeOidAndValue(&oid, &value);
  return name + " == " + text;
}
