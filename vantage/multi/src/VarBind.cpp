// Owned variable bindings and their engine-list conversions.
#include "multi/VarBind.h"

#include <cstring>

#include "common/StaticFunctions.h"
#include "common/ValueRendering.h"

// Starts as an empty binding, with no OID and a NULL value. The object owns the memory behind both
// and frees it in its destructor, so moving and Adopt put their source back into this same state,
// which leaves one owner for each block.
TVarBind::TVarBind() {
  value_.syntax = SNMP_SYNTAX_NULL;
}

// The default constructor has to run first: SetOid frees the old OID before copying, so oid_ must
// already be valid.
TVarBind::TVarBind(const smiOID &oid, const smiVALUE &value) : TVarBind() {
  SetOid(oid);
  SetValue(value);
}

TVarBind::~TVarBind() {
  Free();
}

TVarBind::TVarBind(const TVarBind &other) : TVarBind(other.oid_, other.value_) {}

TVarBind &TVarBind::operator=(const TVarBind &other) {
  if (this != &other) {
    SetOid(other.oid_);
    SetValue(other.value_);
  }
  return *this;
}

// Takes the pointers without copying. The source is emptied, or both destructors would free the
// same memory.
TVarBind::TVarBind(TVarBind &&other) noexcept : oid_(other.oid_), value_(other.value_) {
  other.oid_ = smiOID{0, nullptr};
  other.value_ = smiVALUE{};
  other.value_.syntax = SNMP_SYNTAX_NULL;
}

TVarBind &TVarBind::operator=(TVarBind &&other) noexcept {
  // Without this test a self-move would free the memory and then keep pointers to it.
  if (this != &other) {
    Free();
    oid_ = other.oid_;
    value_ = other.value_;
    other.oid_ = smiOID{0, nullptr};
    other.value_ = smiVALUE{};
    other.value_.syntax = SNMP_SYNTAX_NULL;
  }
  return *this;
}

void TVarBind::Free() {
  FreeOidAndValue(&oid_, &value_);
}

// The old OID is freed before the copy, so the source must not be this object's own.
void TVarBind::SetOid(const smiOID &oid) {
  FreeOid(&oid_);
  if (oid.len > 0 && oid.ptr) (void)SnmpOidCopy(&oid, &oid_);
}

void TVarBind::SetValue(const smiVALUE &value) {
  if (&value == &value_) return;
  // A failed copy leaves a NULL value rather than a half-written one.
  if (!SnmpValueCopy(&value, &value_)) {
    value_ = smiVALUE{};
    value_.syntax = SNMP_SYNTAX_NULL;
  }
}

// Takes ownership without copying and empties the caller's structures. The memory must be of the
// kind FreeOidAndValue can release.
void TVarBind::Adopt(smiOID &oid, smiVALUE &value) {
  Free();
  oid_ = oid;
  value_ = value;
  oid = smiOID{0, nullptr};
  value = smiVALUE{};
  value.syntax = SNMP_SYNTAX_NULL;
}

std::string TVarBind::OidText() const {
  return OidToText(oid_);
}

bool OidsEqual(const smiOID &a, const smiOID &b) {
  if (a.len != b.len) return false;
  // The zero-length case is settled first so that memcmp is not handed null pointers.
  return a.len == 0 || std::memcmp(a.ptr, b.ptr, a.len * sizeof(smiUINT32)) == 0;
}

// The syntaxes must agree as well: an INT 5 and a GAUGE32 5 are different.
bool ValuesEqual(const smiVALUE &a, const smiVALUE &b) {
  if (a.syntax != b.syntax) return false;
  switch (a.syntax) {
    case SNMP_SYNTAX_INT:
    case SNMP_SYNTAX_CNTR32:
    case SNMP_SYNTAX_GAUGE32:
    case SNMP_SYNTAX_TIMETICKS:
      return a.value.uNumber == b.value.uNumber;
    case SNMP_SYNTAX_OCTETS:
    case SNMP_SYNTAX_IPADDR:
    case SNMP_SYNTAX_OPAQUE:
    case SNMP_SYNTAX_NSAPADDR:
      return a.value.string.len == b.value.string.len &&
             (a.value.string.len == 0 ||
              std::memcmp(a.value.string.ptr, b.value.string.ptr, a.value.string.len) == 0);
    case SNMP_SYNTAX_OID:
      return OidsEqual(a.value.oid, b.value.oid);
    case SNMP_SYNTAX_CNTR64:
      return a.value.hNumber.hipart == b.value.hNumber.hipart &&
             a.value.hNumber.lopart == b.value.hNumber.lopart;
    default:
      // NULL and the exception syntaxes carry no data, so equal syntaxes are enough.
      return true;
  }
}

bool operator==(const TVarBind &a, const TVarBind &b) {
  return OidsEqual(a.Oid(), b.Oid()) && ValuesEqual(a.Value(), b.Value());
}

// An entry that cannot be read stays in the list as an empty binding, so entry i of the message is
// always at index i - 1. A null handle or a failed count gives an empty list.
TVarBindList VarBindsFromVbl(HSNMP_VBL vbl) {
  TVarBindList list;
  const smiUINT32 count = vbl ? SnmpCountVbl(vbl) : 0;
  list.reserve(count == SNMPAPI_FAILURE ? 0 : count);
  for (smiUINT32 i = 1; vbl && count != SNMPAPI_FAILURE && i <= count; ++i) {
    smiOID oid{0, nullptr};
    smiVALUE value{};
    TVarBind binding;
    if (SnmpGetVb(vbl, i, &oid, &value) == SNMPAPI_SUCCESS) binding.Adopt(oid, value);
    list.push_back(std::move(binding));
  }
  return list;
}

// Index 0 makes SnmpSetVb append. On failure the entries already added stay in the list;
// VarBindsToVbl then frees the whole list.
bool AppendVarBindsToVbl(HSNMP_VBL vbl, const TVarBindList &list) {
  for (const TVarBind &b : list)
    if (SnmpSetVb(vbl, 0, &b.Oid(), &b.Value()) == SNMPAPI_FAILURE) return false;
  return true;
}

// Returns 0 on failure. Otherwise the caller owns the handle and has to free it.
HSNMP_VBL VarBindsToVbl(HSNMP_SESSION session, const TVarBindList &list) {
  HSNMP_VBL vbl = SnmpCreateVbl(session, nullptr, nullptr);
  if (vbl == SNMPAPI_FAILURE) return 0;
  if (!AppendVarBindsToVbl(vbl, list)) {
    SnmpFreeVbl(vbl);
    return 0;
  }
  return vbl;
}

// On success the OID's memory belongs to the caller. ".1.3.6" is read as "1.3.6".
bool ParseOid(const std::string &text, smiOID *oid) {
  *oid = smiOID{0, nullptr};
  // A leading dot (net-snmp's numeric form) is allowed.
  const std::string dotted = !text.empty() && text[0] == '.' ? text.substr(1) : text;
  if (!IsDottedNumbers(dotted)) return false;
  if (SnmpStrToOid(dotted.c_str(), oid) == SNMPAPI_FAILURE) {
    *oid = smiOID{0, nullptr};
    return false;
  }
  return oid->len > 0;
}

bool ZeroValueForSyntax(smiUINT32 syntax, smiVALUE *value) {
  *value = smiVALUE{};
  value->syntax = syntax;
  if (syntax == SNMP_SYNTAX_OID) {
    auto *arcs = static_cast<smiUINT32 *>(KxSnmpAllocateDescriptorMemory(2 * sizeof(smiUINT32)));
    if (!arcs) return false;
    arcs[0] = arcs[1] = 0;
    value->value.oid = smiOID{2, arcs};
  } else if (syntax == SNMP_SYNTAX_IPADDR) {
    auto *bytes = static_cast<smiBYTE *>(KxSnmpAllocateDescriptorMemory(4));
    if (!bytes) return false;
    std::memset(bytes, 0, 4);
    value->value.string = smiOCTETS{4, bytes};
  }
  return true;
}
