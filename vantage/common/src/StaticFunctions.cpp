// Agent entities, request identifiers, SNMPv3 contexts and the descriptor
// helpers of the manager's queries.
#include "common/StaticFunctions.h"

#include <cstring>
#include <mutex>
#include <random>

#include "common/VantageServices.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "platform/thread.h"

namespace {

// The module lock and what it guards.
struct ModuleState {
  std::mutex ModuleLock;
  std::mt19937 generator{std::random_device{}()};
  int32_t RequestIdCounter = 0;  // guarded by ModuleLock

  ModuleState() { RequestIdCounter = static_cast<int32_t>(generator() % 200); }
};

ModuleState &State() {
  static ModuleState state;
  return state;
}

constexpr int32_t kRequestIdLimit = 0x7FFFFFFF;

smiOCTETS OctetsOf(std::string_view text) {
  return {static_cast<smiUINT32>(text.size()),
          text.empty() ? nullptr : reinterpret_cast<smiLPBYTE>(const_cast<char *>(text.data()))};
}

// The USM context of the discovery and kickstart requests: noAuthNoPriv.
void SetNoAuthParameters(HSNMP_CONTEXT context, std::string_view securityName) {
  smiOCTETS empty{0, nullptr};
  smiOCTETS name = OctetsOf(securityName);
  (void)SnmpSetContextParameters(context, &empty, &empty, &name, &empty, 3, 1, 3, 1, 1, &empty, 1, &empty);
}

}  // namespace

HSNMP_ENTITY CreateAgentEntity(HSNMP_SESSION session, std::string_view address, int versionCode) {
  smiUINT32 mode = 0;
  switch (versionCode) {
    case kSnmpVersionCodeV1:
      mode = SNMPAPI_UNTRANSLATED_V1;
      break;
    case kSnmpVersionCodeV2c:
      mode = SNMPAPI_UNTRANSLATED_V2;
      break;
    case kSnmpVersionCodeV3:
      mode = SNMPAPI_UNTRANSLATED_V3;
      break;
    default:
      return 0;
  }
  const std::u16string wide = kx::Utf8ToUtf16(address);
  ModuleState &state = State();
  std::lock_guard<std::mutex> guard(state.ModuleLock);
  (void)SnmpSetTranslateMode(mode);
  HSNMP_ENTITY entity = SnmpStrToEntityW(session, wide.c_str());
  (void)SnmpSetTranslateMode(SNMPAPI_UNTRANSLATED_V1);
  return entity;
}

int32_t NewRequestId() {
  ModuleState &state = State();
  std::lock_guard<std::mutex> guard(state.ModuleLock);
  int32_t next = state.RequestIdCounter + 1;
  if (next == kRequestIdLimit)
    next =
        static_cast<int32_t>(std::uniform_int_distribution<int32_t>(0, kRequestIdLimit - 1)(state.generator));
  if (next == 0) next = 1;
  state.RequestIdCounter = next;
  return next;
}

void SetRequestIdCounterForTesting(int32_t value) {
  ModuleState &state = State();
  std::lock_guard<std::mutex> guard(state.ModuleLock);
  state.RequestIdCounter = value;
}

HSNMP_CONTEXT CreateDiscoveryContext(HSNMP_SESSION session) {
  smiOCTETS empty{0, nullptr};
  HSNMP_CONTEXT context = SnmpStrToContext(session, &empty);
  if (context) SetNoAuthParameters(context, {});
  return context;
}

HSNMP_CONTEXT CreateDhKickstartContext(HSNMP_SESSION session) {
  smiOCTETS name = OctetsOf(kDhKickstartName);
  HSNMP_CONTEXT context = SnmpStrToContext(session, &name);
  // Setting the parameters replaces the context's name; the kickstart
  // objects are read as the user "dhKickstart", which carries the name on
  // the wire.
  if (context) SetNoAuthParameters(context, kDhKickstartName);
  return context;
}

HSNMP_VBL CreateDhKickstartVbl(HSNMP_SESSION session) {
  HSNMP_VBL vbl = SnmpCreateVbl(session, nullptr, nullptr);
  if (!vbl) return 0;
  const std::span<const smiUINT32> objects[] = {kUsmDHKickstartIndex, kUsmDHKickstartMyPublic,
                                                kUsmDHKickstartMgrPublic, kUsmDHKickstartSecurityName,
                                                kUsmDHParameters};
  smiVALUE null{};
  null.syntax = SNMP_SYNTAX_NULL;
  for (const auto &object : objects) {
    smiOID oid{static_cast<smiUINT32>(object.size()), const_cast<smiLPUINT32>(object.data())};
    if (SnmpSetVb(vbl, 0, &oid, &null) == SNMPAPI_FAILURE) {
      SnmpFreeVbl(vbl);
      return 0;
    }
  }
  return vbl;
}

HSNMP_CONTEXT PrepareV3Context(HSNMP_SESSION session, HSNMP_CONTEXT source, bool useTrapEngineId) {
  smiOCTETS empty{0, nullptr};
  HSNMP_CONTEXT context = SnmpStrToContext(session, &empty);
  if (!context) return 0;
  smiOCTETS name{}, contextEngine{}, securityName{}, securityEngine{}, authKey{}, privKey{};
  smiUINT32 model = 0, first = 0, second = 0, level = 0, auth = 0, priv = 0;
  bool ok =
      SnmpGetContextParameters(source, &name, &contextEngine, &securityName, &securityEngine, &model, &first,
                               &second, &level, &auth, &authKey, &priv, &privKey) == SNMPAPI_SUCCESS;
  if (ok && useTrapEngineId) {
    const std::vector<BYTE> engineId = VantagePreferences().SnmpTrapEngineId();
    const std::string_view bytes(reinterpret_cast<const char *>(engineId.data()), engineId.size());
    FreeOctets(&contextEngine);
    FreeOctets(&securityEngine);
    ok = TextToEngineOctets(bytes, &contextEngine) && TextToEngineOctets(bytes, &securityEngine);
  }
  ok =
      ok && SnmpSetContextParameters(context, &name, &contextEngine, &securityName, &securityEngine, model,
                                     first, second, level, auth, &authKey, priv, &privKey) == SNMPAPI_SUCCESS;
  for (smiOCTETS *octets : {&name, &contextEngine, &securityName, &securityEngine, &authKey, &privKey})
    FreeOctets(octets);
  if (!ok) {
    SnmpFreeContext(context);
    return 0;
  }
  return context;
}

bool GetAddressTransport(std::string_view address, smiUINT16 *transport) {
  if (!transport) return false;
  *transport = 0;
  MSG msg;
  (void)PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the calling thread's queue
  HSNMP_SESSION session = SnmpOpenEx(SNMPAPI_NOTIFY_THREAD, GetCurrentThreadId(), kAddressTransportMessage);
  if (!session) return false;
  bool known = false;
  if (HSNMP_ENTITY entity = CreateAgentEntity(session, address, kSnmpVersionCodeV1)) {
    // An address the engine could not classify makes an entity of transport 0.
    smiUINT16 code = 0;
    known = SnmpGetTransport(entity, &code) == SNMPAPI_SUCCESS && code != 0;
    if (known) *transport = code;
    SnmpFreeEntity(entity);
  }
  SnmpClose(session);
  return known;
}

bool GetTlsPeerCertificateInfo(std::string_view address, int port, TTlsPeerCertificateInfo *info) {
  if (!info) return false;
  *info = {};
  constexpr smiUINT32 kCapacity = 1024;
  std::u16string texts[5];
  smiUINT32 lengths[5];
  for (int i = 0; i < 5; ++i) {
    texts[i].assign(kCapacity, u'\0');
    lengths[i] = kCapacity;
  }
  const std::u16string wideAddress = kx::Utf8ToUtf16(address);
  if (KxSnmpGetTlsPeerCertInfoW(wideAddress.c_str(), port, texts[0].data(), &lengths[0], texts[1].data(),
                                &lengths[1], texts[2].data(), &lengths[2], texts[3].data(), &lengths[3],
                                texts[4].data(), &lengths[4]) != SNMPAPI_SUCCESS)
    return false;
  std::string *fields[5] = {&info->issuer, &info->fingerprint, &info->fingerprintAlgorithm, &info->validFrom,
                            &info->validTo};
  for (int i = 0; i < 5; ++i) *fields[i] = kx::WideToUtf8(texts[i].c_str());
  // The engine answers success for a peer it knows nothing of, with nothing filled in.
  if (info->fingerprint.empty()) *info = {};
  return !info->fingerprint.empty();
}

void FreePdu(HSNMP_PDU *pdu, bool freeList) {
  if (!pdu || !*pdu) return;
  if (freeList) {
    HSNMP_VBL vbl = 0;
    if (SnmpGetPduData(*pdu, nullptr, nullptr, nullptr, nullptr, &vbl) == SNMPAPI_SUCCESS && vbl)
      SnmpFreeVbl(vbl);
  }
  SnmpFreePdu(*pdu);
  *pdu = 0;
}

bool IsDottedNumbers(std::string_view text) {
  uint64_t arc = 0;
  bool digits = false;
  for (const char c : text) {
    if (c == '.') {
      if (!digits) return false;
      digits = false;
      arc = 0;
      continue;
    }
    if (c < '0' || c > '9') return false;
    arc = arc * 10 + static_cast<uint64_t>(c - '0');
    if (arc > 0xFFFFFFFFu) return false;
    digits = true;
  }
  return digits;
}

bool TextToRelativeOid(std::string_view instance, smiOID *result) {
  if (!result) return false;
  *result = {0, nullptr};
  // The engine's reader would take "5x" as 5 and "-1" as 4294967295: only
  // dotted numbers are an instance.
  if (!IsDottedNumbers(instance)) return false;
  // Parsed behind "1.1." so that a one-number instance or a leading large
  // number still reads as an OID; the two leading arcs are dropped again.
  const std::string text = "1.1." + std::string(instance);
  smiOID parsed{0, nullptr};
  if (SnmpStrToOid(text.c_str(), &parsed) != SNMPAPI_SUCCESS || parsed.len < 3) {
    FreeOid(&parsed);
    return false;
  }
  const bool ok = ConcatOids(result, smiOID{parsed.len - 2, parsed.ptr + 2}, smiOID{0, nullptr});
  FreeOid(&parsed);
  return ok;
}

bool AppendInstanceToOid(smiOID *result, const smiOID &base, std::string_view instance) {
  if (!result) return false;
  smiOID tail{0, nullptr};
  if (!TextToRelativeOid(instance, &tail)) {
    *result = {0, nullptr};
    return false;
  }
  const bool ok = ConcatOids(result, base, tail);
  FreeOid(&tail);
  return ok;
}

bool TextToEngineOctets(std::string_view text, smiOCTETS *octets) {
  if (!octets) return false;
  *octets = {0, nullptr};
  if (text.empty()) return true;
  auto *bytes = static_cast<smiLPBYTE>(KxSnmpAllocateDescriptorMemory(static_cast<smiUINT32>(text.size())));
  if (!bytes) return false;
  std::memcpy(bytes, text.data(), text.size());
  *octets = {static_cast<smiUINT32>(text.size()), bytes};
  return true;
}

bool ReadBerLength(std::span<const BYTE> bytes, uint32_t *length, int *count) {
  if (!length || !count || bytes.size() < 2) return false;
  const BYTE first = bytes[1];
  if (first < 0x80) {
    *length = first;
    *count = 1;
    return true;
  }
  const size_t n = first & 0x7F;
  if (n > 4 || bytes.size() < 2 + n) return false;
  uint32_t value = 0;
  for (size_t i = 0; i < n; ++i) value = (value << 8) | bytes[2 + i];
  *length = value;
  *count = static_cast<int>(n) + 1;
  return true;
}

void CopyBytes(std::vector<BYTE> &destination, const std::vector<BYTE> &source) {
  destination = source;
}

void StringToAnsiBytes(std::vector<BYTE> &bytes, std::string_view text) {
  constexpr size_t kMaxBytes = 2040;
  const size_t n = std::min(text.size(), kMaxBytes);
  bytes.assign(reinterpret_cast<const BYTE *>(text.data()), reinterpret_cast<const BYTE *>(text.data()) + n);
}

void SetBytes(std::vector<BYTE> &bytes, const BYTE *buffer, int length) {
  bytes.clear();
  if (length > 0 && buffer) bytes.assign(buffer, buffer + length);
}

smiOCTETS BytesToOctets(std::vector<BYTE> &bytes) {
  if (bytes.empty()) return {0, nullptr};
  return {static_cast<smiUINT32>(bytes.size()), bytes.data()};
}

bool FreeResponseList(TResponseList *list) {
  if (!list) return true;
  for (PSnmpTableEntryDescriptor &record : *list) {
    if (!record || record->m_dwSignature != kSnmpTableEntrySignature) continue;
    record->m_dwSignature = 0;
    FreeOidAndValue(&record->m_Oid, &record->m_Value);
    delete record;
    record = nullptr;
  }
  list->clear();
  return true;
}

const char *TransportSuffix(int protocol) {
  switch (protocol) {
    case 2:
      return "/TCP";
    case 3:
      return "/TCP/TLS";
    case 4:
      return "/UDP/DTLS";
    default:
      return "/UDP";
  }
}
