// Copies and frees of the engine's value and OID descriptors, and the dotted
// text of an OID.
#include "snmpvalues/EngineValues.h"

#include <atomic>
#include <charconv>
#include <cstring>

namespace {

// Copies, joins and frees the values and OIDs that live in engine memory, and turns an OID into
// dotted text or a name. New OIDs are built by one allocating helper; the frees go through
// SnmpFreeDescriptor and leave {0, nullptr} behind, so a second free finds nothing to release.
// Descriptors must be initialised before they come here. The name renderer is the one piece of
// shared state.
smiLPOPAQUE Opaque(void *descriptor) {
  return static_cast<smiLPOPAQUE>(descriptor);
}

// Engine memory holding a copy of count sub-identifiers; false when it cannot be had.
bool NewOid(smiOID *oid, const smiUINT32 *first, smiUINT32 firstCount, const smiUINT32 *second,
            smiUINT32 secondCount) {
  *oid = {0, nullptr};
  const smiUINT32 count = firstCount + secondCount;
  if (count == 0) return true;
  auto *ids = static_cast<smiLPUINT32>(KxSnmpAllocateDescriptorMemory(count * sizeof(smiUINT32)));
  if (!ids) return false;
  if (firstCount) std::memcpy(ids, first, firstCount * sizeof(smiUINT32));
  if (secondCount) std::memcpy(ids + firstCount, second, secondCount * sizeof(smiUINT32));
  *oid = {count, ids};
  return true;
}

}  // namespace

bool IsOctetSyntax(smiUINT32 syntax) {
  return syntax == SNMP_SYNTAX_OCTETS || syntax == SNMP_SYNTAX_IPADDR || syntax == SNMP_SYNTAX_OPAQUE ||
         syntax == SNMP_SYNTAX_NSAPADDR;
}

bool SnmpValueCopy(const smiVALUE *src, smiVALUE *dst) {
  if (!src || !dst) return false;
  // The old content of dst is released first, so dst must already hold a valid value and not raw
  // memory.
  FreeOidAndValue(nullptr, dst);
  *dst = *src;
  if (IsOctetSyntax(src->syntax)) {
    // The struct copy left dst pointing at the bytes of src; clearing it before the allocation
    // keeps a failure from leaving two owners of one block.
    dst->value.string = {0, nullptr};
    if (src->value.string.len && src->value.string.ptr) {
      auto *bytes = static_cast<smiLPBYTE>(KxSnmpAllocateDescriptorMemory(src->value.string.len));
      if (!bytes) return false;
      std::memcpy(bytes, src->value.string.ptr, src->value.string.len);
      dst->value.string = {src->value.string.len, bytes};
    }
  } else if (src->syntax == SNMP_SYNTAX_OID) {
    dst->value.oid = {0, nullptr};
    if (src->value.oid.len && src->value.oid.ptr)
      return NewOid(&dst->value.oid, src->value.oid.ptr, src->value.oid.len, nullptr, 0);
  }
  return true;
}

void FreeOidAndValue(smiOID *oid, smiVALUE *value) {
  if (oid) FreeOid(oid);
  if (!value) return;
  if (IsOctetSyntax(value->syntax)) {
    // The octet syntaxes share value.string, so one descriptor type frees them all; the value's
    // syntax stays as it was.
    if (value->value.string.ptr) SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, Opaque(&value->value.string));
    value->value.string = {0, nullptr};
  } else if (value->syntax == SNMP_SYNTAX_OID) {
    FreeOid(&value->value.oid);
  }
}

void FreeOid(smiOID *oid) {
  if (!oid) return;
  if (oid->ptr) SnmpFreeDescriptor(SNMP_SYNTAX_OID, Opaque(oid));
  *oid = {0, nullptr};
}

void FreeSnmpValue(smiVALUE *value) {
  if (!value) return;
  FreeOidAndValue(nullptr, value);
  value->syntax = SNMP_SYNTAX_NULL;
}

void FreeOctets(smiOCTETS *octets) {
  if (!octets) return;
  if (octets->ptr) SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, Opaque(octets));
  *octets = {0, nullptr};
}

bool ConcatOids(smiOID *result, const smiOID &first, const smiOID &second) {
  if (!result) return false;
  return NewOid(result, first.ptr, first.ptr ? first.len : 0, second.ptr, second.ptr ? second.len : 0);
}

bool AppendOid(smiOID *oid, const smiOID &tail) {
  if (!oid) return false;
  smiOID joined{0, nullptr};
  // The join is built before the old array goes, so a failure leaves oid untouched and tail may be
  // oid itself.
  if (!ConcatOids(&joined, *oid, tail)) return false;
  FreeOid(oid);
  *oid = joined;
  return true;
}

// Turns a subtree's root, in place, into the first OID past the subtree: 1.3.6 becomes 1.3.7. A
// last part of 4294967295 cannot be raised and is dropped first, so 1.3.4294967295 becomes 1.4.
// False, with oid freed, when no part is left. The pointer must not be null.
bool MakeSubtreeStop(smiOID *oid) {
  while (oid->len && oid->ptr[oid->len - 1] == 0xFFFFFFFFu) --oid->len;
  if (oid->len == 0) {
    FreeOid(oid);
    return false;
  }
  ++oid->ptr[oid->len - 1];
  return true;
}

std::string OidToText(const smiOID &oid) {
  std::string text;
  if (oid.len == 0 || !oid.ptr) return text;
  text.reserve(oid.len * 4);
  for (smiUINT32 i = 0; i < oid.len; ++i) {
    if (i) text.push_back('.');
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof digits, oid.ptr[i]).ptr;
    text.append(digits, end);
    // The engine's conversion holds 2047 characters and a terminator.
    if (text.size() >= kOidTextCapacity) return std::string();
  }
  return text;
}

namespace {
std::atomic<TOidNameRenderer> oidNameRenderer{nullptr};
}  // namespace

void SetOidNameRenderer(TOidNameRenderer renderer) {
  oidNameRenderer.store(renderer);
}

std::string OidNameText(const smiOID &oid) {
  // Loaded once, so that another thread clearing the renderer cannot make it null between the test
  // and the call.
  TOidNameRenderer renderer = oidNameRenderer.load();
  std::string name = renderer ? renderer(oid) : std::string();
  return name.empty() ? OidToText(oid) : name;
}
