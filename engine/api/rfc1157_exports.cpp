// Conversions between the engine's variable-binding lists and the RFC 1157
// list layout of the system SNMP utility library, for applications that use
// both interfaces. Memory on the library's side always comes from the
// library's own allocator, so the application frees it with the library.
#include <cstring>

#include "api/export_frame.h"
#include "core/ber.h"
#include "core/engine_state.h"
#include "core/snmp_vbl.h"

using namespace conduit;

namespace {

constexpr smiINT32 kBadValue = 3;

// The checks every conversion makes first: session, library bound, list
// pointer and a session opened for the system library. Null when one fails.
const SystemLibraries *CheckCall(ExportFrame &frame, HSNMP_SESSION session, const void *libraryList,
                                 Ref<CSnmpVbl> *vbl = nullptr, HSNMP_VBL vblHandle = 0) {
  if (!frame.BindSession(session)) return nullptr;
  const SystemLibraries *libraries = Engine().systemLibraries.get();
  if (libraries == nullptr || !libraries->snmpUtilityBound) {
    frame.Fail(SNMPAPI_SYSTEM_SNMPAPI_NOT_INIT);
    return nullptr;
  }
  if (vbl != nullptr) {
    *vbl = frame.Session()->FindVbl(HIWORD(vblHandle));
    if (!*vbl) {
      frame.Fail(SNMPAPI_VBL_INVALID);
      return nullptr;
    }
  }
  if (libraryList == nullptr) {
    frame.Fail(SNMPAPI_RFC1157VBL_INVALID);
    return nullptr;
  }
  if ((frame.Session()->Flags() & SNMPAPI_USE_SYSTEM_SNMPAPI) == 0) {
    frame.Fail(SNMPAPI_SESSION_TYPE_INVALID);
    return nullptr;
  }
  return libraries;
}

bool HasLibraryForm(uint32_t syntax) {
  switch (syntax) {
    case SNMP_SYNTAX_INT:
    case SNMP_SYNTAX_OCTETS:
    case SNMP_SYNTAX_NULL:
    case SNMP_SYNTAX_OID:
    case SNMP_SYNTAX_IPADDR:
    case SNMP_SYNTAX_CNTR32:
    case SNMP_SYNTAX_GAUGE32:
    case SNMP_SYNTAX_TIMETICKS:
    case SNMP_SYNTAX_OPAQUE:
      return true;
    default:
      return false;
  }
}

// Copies sub-identifiers into library memory (none for a count of 0).
bool CopyIdsOut(const SystemLibraries &lib, const smiOID &source, SnmpUtilOid *target) {
  target->idLength = 0;
  target->ids = nullptr;
  if (source.len == 0) return true;
  auto *ids = static_cast<UINT *>(lib.memAlloc(source.len * sizeof(UINT)));
  if (ids == nullptr) return false;
  std::memcpy(ids, source.ptr, source.len * sizeof(UINT));
  target->ids = ids;
  target->idLength = source.len;
  return true;
}

// Frees what a library value owns and leaves it NULL.
void ReleaseLibraryValue(const SystemLibraries &lib, AsnAny *value) {
  switch (value->asnType) {
    case kAsnOctetString:
    case kAsnIpAddress:
    case kAsnOpaque:
      if (value->asnValue.string.dynamic) lib.memFree(value->asnValue.string.stream);
      break;
    case kAsnObjectIdentifier:
      lib.memFree(value->asnValue.object.ids);
      break;
    default:
      break;
  }
  value->asnType = kAsnNull;
  std::memset(&value->asnValue, 0, sizeof(value->asnValue));
}

// Writes an engine value in library form. Codes: 14 (no library form), 2.
int32_t ValueOut(const SystemLibraries &lib, const smiVALUE &source, AsnAny *target) {
  if (!HasLibraryForm(source.syntax)) return SNMPAPI_SYNTAX_INVALID;
  AsnAny value{};
  value.asnType = static_cast<BYTE>(source.syntax);
  switch (source.syntax) {
    case SNMP_SYNTAX_INT:
      value.asnValue.number = source.value.sNumber;
      break;
    case SNMP_SYNTAX_CNTR32:
    case SNMP_SYNTAX_GAUGE32:
    case SNMP_SYNTAX_TIMETICKS:
      value.asnValue.unsigned32 = source.value.uNumber;
      break;
    case SNMP_SYNTAX_OCTETS:
    case SNMP_SYNTAX_IPADDR:
    case SNMP_SYNTAX_OPAQUE: {
      const smiOCTETS &octets = source.value.string;
      if (octets.len > 0) {
        auto *stream = static_cast<BYTE *>(lib.memAlloc(octets.len));
        if (stream == nullptr) return SNMPAPI_ALLOC_ERROR;
        std::memcpy(stream, octets.ptr, octets.len);
        value.asnValue.string.stream = stream;
      }
      value.asnValue.string.length = octets.len;
      value.asnValue.string.dynamic = TRUE;
      break;
    }
    case SNMP_SYNTAX_OID:
      if (!CopyIdsOut(lib, source.value.oid, &value.asnValue.object)) return SNMPAPI_ALLOC_ERROR;
      break;
    default:  // NULL
      break;
  }
  *target = value;
  return 0;
}

// Reads a library value as an engine value that points into the library's
// memory (the engine copies it when it stores it). 1021 for a type byte
// without an engine form or a value without its bytes.
int32_t ValueIn(const AsnAny &source, smiVALUE *target) {
  smiVALUE value{};
  value.syntax = source.asnType;
  switch (source.asnType) {
    case kAsnInteger:
      value.value.sNumber = source.asnValue.number;
      break;
    case kAsnCounter32:
    case kAsnGauge32:
    case kAsnTimeTicks:
      value.value.uNumber = source.asnValue.unsigned32;
      break;
    case kAsnOctetString:
    case kAsnIpAddress:
    case kAsnOpaque:
      if (source.asnValue.string.length > 0 && source.asnValue.string.stream == nullptr)
        return SNMPAPI_RFC1157VB_INVALID;
      value.value.string = smiOCTETS{source.asnValue.string.length, source.asnValue.string.stream};
      break;
    case kAsnObjectIdentifier:
      if (source.asnValue.object.idLength > 0 && source.asnValue.object.ids == nullptr)
        return SNMPAPI_RFC1157VB_INVALID;
      value.value.oid = smiOID{source.asnValue.object.idLength, source.asnValue.object.ids};
      break;
    case kAsnNull:
      break;
    default:
      return SNMPAPI_RFC1157VB_INVALID;
  }
  *target = value;
  return 0;
}

// The engine's identifier comparison; false when either name is not a valid
// identifier.
bool SameName(const smiOID &engineName, const SnmpUtilOid &libraryName, bool *same) {
  if (engineName.len == 0 || engineName.ptr == nullptr || libraryName.idLength == 0 ||
      libraryName.ids == nullptr)
    return false;
  *same = engineName.len == libraryName.idLength &&
          std::memcmp(engineName.ptr, libraryName.ids, engineName.len * sizeof(UINT)) == 0;
  return true;
}

// A binding without a library form is skipped; the first such binding at a
// position after the caller's error index becomes badValue at that index.
void NoteSkipped(uint32_t index, smiLPINT32 errorStatus, smiLPINT32 errorIndex) {
  smiINT32 current = errorIndex != nullptr ? *errorIndex : 0;
  if (current < static_cast<smiINT32>(index)) {
    if (errorStatus != nullptr) *errorStatus = kBadValue;
    if (errorIndex != nullptr) *errorIndex = static_cast<smiINT32>(index);
  }
}

}  // namespace

KX_EXPORT HSNMP_VBL KxSnmpConvertMsRfc1157VblToWinSnmpVbl(HSNMP_SESSION session, LPVOID systemVbl) try {
  ExportFrame frame;
  if (CheckCall(frame, session, systemVbl) == nullptr) return frame.Result<HSNMP_VBL>(0);
  const auto *source = static_cast<const SnmpUtilVarBindList *>(systemVbl);
  if (source->len > 0 && source->list == nullptr) {
    frame.Fail(SNMPAPI_RFC1157VBL_INVALID);
    return frame.Result<HSNMP_VBL>(0);
  }
  CSnmpSession *owner = frame.Session();
  Ref<CSnmpVbl> list = owner->NewVbl();
  if (!list) {
    frame.Fail(SNMPAPI_ALLOC_ERROR);
    return frame.Result<HSNMP_VBL>(0);
  }
  for (UINT i = 0; i < source->len && frame.Ok(); ++i) {
    const SnmpUtilVarBind &entry = source->list[i];
    if (entry.name.idLength == 0 || entry.name.ids == nullptr) {
      frame.Fail(SNMPAPI_RFC1157VB_INVALID);
      break;
    }
    smiOID name{entry.name.idLength, entry.name.ids};
    smiVALUE value{};
    int32_t code = ValueIn(entry.value, &value);
    if (code == 0 && !list->SetEntry(0, &name, &value, &code))
      code = code == SNMPAPI_ALLOC_ERROR ? SNMPAPI_ALLOC_ERROR : SNMPAPI_RFC1157VB_INVALID;
    if (code != 0) frame.Fail(code);
  }
  if (!frame.Ok()) {
    (void)owner->EraseVbl(list->Number());
    return frame.Result<HSNMP_VBL>(0);
  }
  return frame.Result(list->Handle());
} catch (...) {
  return ExportCaught<HSNMP_VBL>();
}

// Converted bindings are written one after the other, so the library's count
// always covers exactly the entries that hold something and the library's
// list release frees all of them; a skipped binding is reported through the
// error status and index.
KX_EXPORT SNMPAPI_STATUS KxSnmpConvertWinSnmpVblToMsRfc1157Vbl(HSNMP_SESSION session, HSNMP_VBL vbl,
                                                               LPVOID systemVbl, smiLPINT32 errorStatus,
                                                               smiLPINT32 errorIndex) try {
  ExportFrame frame;
  Ref<CSnmpVbl> list;
  const SystemLibraries *lib = CheckCall(frame, session, systemVbl);
  if (lib != nullptr) {
    list = frame.Session()->FindVbl(HIWORD(vbl));
    if (!list) frame.Fail(SNMPAPI_VBL_INVALID);
  }
  if (!frame.Ok()) return frame.Status();
  auto *target = static_cast<SnmpUtilVarBindList *>(systemVbl);
  target->len = 0;
  uint32_t count = list->Count();
  if (count == 0) {
    frame.Fail(SNMPAPI_ALLOC_ERROR);
    return frame.Status();
  }
  auto *entries = static_cast<SnmpUtilVarBind *>(lib->memAlloc(count * sizeof(SnmpUtilVarBind)));
  if (entries == nullptr) {
    frame.Fail(SNMPAPI_ALLOC_ERROR);
    return frame.Status();
  }
  target->list = entries;
  for (uint32_t i = 1; i <= count; ++i) {
    const CSnmpVb *binding = list->At(i);
    if (!HasLibraryForm(binding->Value().syntax)) {
      NoteSkipped(i, errorStatus, errorIndex);
      continue;
    }
    SnmpUtilVarBind &entry = entries[target->len];
    if (!CopyIdsOut(*lib, binding->Name(), &entry.name)) {
      frame.Fail(SNMPAPI_RFC1157VB_INVALID);
      break;
    }
    int32_t code = ValueOut(*lib, binding->Value(), &entry.value);
    if (code != 0) {
      lib->memFree(entry.name.ids);
      entry.name = {};
      frame.Fail(code);
      break;
    }
    ++target->len;
  }
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

// Writes the engine list's names and values back into a library list that
// was converted from it. A binding without a library form leaves its entry
// untouched.
KX_EXPORT SNMPAPI_STATUS KxSnmpSynchronizeWinSnmpVblToMsRfc1157Vbl(HSNMP_SESSION session, HSNMP_VBL vbl,
                                                                   LPVOID systemVbl, smiLPINT32 errorStatus,
                                                                   smiLPINT32 errorIndex) try {
  ExportFrame frame;
  Ref<CSnmpVbl> list;
  const SystemLibraries *lib = CheckCall(frame, session, systemVbl, &list, vbl);
  if (lib == nullptr) return frame.Status();
  auto *target = static_cast<SnmpUtilVarBindList *>(systemVbl);
  uint32_t count = list->Count();
  if (count == 0) {
    frame.Fail(SNMPAPI_ALLOC_ERROR);
    return frame.Status();
  }
  if (target->len != count || target->list == nullptr) {
    frame.Fail(SNMPAPI_VBL_SYNC_ERROR);
    return frame.Status();
  }
  for (uint32_t i = 1; i <= count; ++i) {
    const CSnmpVb *binding = list->At(i);
    SnmpUtilVarBind &entry = target->list[i - 1];
    bool same = false;
    if (!SameName(binding->Name(), entry.name, &same)) {
      frame.Fail(SNMPAPI_VBL_SYNC_ERROR);
      break;
    }
    if (!HasLibraryForm(binding->Value().syntax)) {
      NoteSkipped(i, errorStatus, errorIndex);
      continue;
    }
    if (!same) {
      SnmpUtilOid name{};
      if (!CopyIdsOut(*lib, binding->Name(), &name)) {
        frame.Fail(SNMPAPI_RFC1157VB_INVALID);
        break;
      }
      lib->memFree(entry.name.ids);
      entry.name = name;
    }
    AsnAny value{};
    int32_t code = ValueOut(*lib, binding->Value(), &value);
    if (code != 0) {
      frame.Fail(code);
      break;
    }
    ReleaseLibraryValue(*lib, &entry.value);
    entry.value = value;
  }
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}
