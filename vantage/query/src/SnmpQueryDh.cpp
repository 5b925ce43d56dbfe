// Diffie-Hellman key ignition (RFC 2786): before the first request of a
// user whose keys come from a kick-start, the query walks the agent's
// usmDHKickstartTable under the user "dhKickstart", finds the user's row,
// derives the authentication and privacy keys from the shared secret,
// stores them in the user (and its file) and sends its own request.
#include <algorithm>
#include <cstring>
#include <span>

#include "DhPrism.h"
#include "QueryInternal.h"
#include "common/StaticFunctions.h"
#include "security/OctetTexts.h"
#include "security/UsmUser.h"

namespace {

const BYTE kOakleyGroup2Prime[128] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xC9, 0x0F, 0xDA, 0xA2, 0x21, 0x68, 0xC2, 0x34,
    0xC4, 0xC6, 0x62, 0x8B, 0x80, 0xDC, 0x1C, 0xD1, 0x29, 0x02, 0x4E, 0x08, 0x8A, 0x67, 0xCC, 0x74,
    0x02, 0x0B, 0xBE, 0xA6, 0x3B, 0x13, 0x9B, 0x22, 0x51, 0x4A, 0x08, 0x79, 0x8E, 0x34, 0x04, 0xDD,
    0xEF, 0x95, 0x19, 0xB3, 0xCD, 0x3A, 0x43, 0x1B, 0x30, 0x2B, 0x0A, 0x6D, 0xF2, 0x5F, 0x14, 0x37,
    0x4F, 0xE1, 0x35, 0x6D, 0x6D, 0x51, 0xC2, 0x45, 0xE4, 0x85, 0xB5, 0x76, 0x62, 0x5E, 0x7E, 0xC6,
    0xF4, 0x4C, 0x42, 0xE9, 0xA6, 0x37, 0xED, 0x6B, 0x0B, 0xFF, 0x5C, 0xB6, 0xF4, 0x06, 0xB7, 0xED,
    0xEE, 0x38, 0x6B, 0xFB, 0x5A, 0x89, 0x9F, 0xA5, 0xAE, 0x9F, 0x24, 0x11, 0x7C, 0x4B, 0x1F, 0xE6,
    0x49, 0x28, 0x66, 0x51, 0xEC, 0xE6, 0x53, 0x81, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// usmDHParameters.0 and the column prefixes of the kick-start table.
bool IsDhParametersInstance(const smiOID &oid) {
  const size_t n = std::size(kUsmDHParameters);
  return oid.ptr && oid.len == n + 1 && std::equal(kUsmDHParameters, kUsmDHParameters + n, oid.ptr) &&
         oid.ptr[n] == 0;
}

template <size_t N>
bool StartsWith(const smiOID &oid, const smiUINT32 (&prefix)[N]) {
  return oid.ptr && oid.len >= N && std::equal(prefix, prefix + N, oid.ptr);
}

// Copies bytes into engine memory as an octet descriptor.
bool EngineOctets(const BYTE *bytes, size_t length, smiOCTETS *out) {
  *out = smiOCTETS{0, nullptr};
  if (!length) return true;
  auto *memory = static_cast<smiLPBYTE>(KxSnmpAllocateDescriptorMemory(static_cast<smiUINT32>(length)));
  if (!memory) return false;
  std::memcpy(memory, bytes, length);
  *out = smiOCTETS{static_cast<smiUINT32>(length), memory};
  return true;
}

smiOCTETS View(const std::vector<BYTE> &bytes) {
  return smiOCTETS{static_cast<smiUINT32>(bytes.size()),
                   bytes.empty() ? nullptr : const_cast<BYTE *>(bytes.data())};
}

// One INTEGER of the parameters at pos: its content, within the value.
bool ReadInteger(std::span<const BYTE> value, size_t &pos, std::span<const BYTE> *content) {
  if (pos >= value.size() || value[pos] != 0x02) return false;
  uint32_t length = 0;
  int count = 0;
  if (!ReadBerLength(value.subspan(pos), &length, &count)) return false;
  const size_t start = pos + 1 + static_cast<size_t>(count);
  if (start > value.size() || length > value.size() - start) return false;
  *content = value.subspan(start, length);
  pos = start + length;
  return true;
}

}  // namespace

const std::vector<BYTE> &DefaultDhParameters() {
  static const std::vector<BYTE> parameters = [] {
    std::vector<BYTE> p = {0x30, 0x84, 0x00, 0x00, 0x00, 154, 0x02, 0x84, 0x00, 0x00, 0x00, 128};
    p.insert(p.end(), std::begin(kOakleyGroup2Prime), std::end(kOakleyGroup2Prime));
    const BYTE base[] = {0x02, 0x84, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x02};
    const BYTE privateLength[] = {0x02, 0x84, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x40};
    p.insert(p.end(), std::begin(base), std::end(base));
    p.insert(p.end(), std::begin(privateLength), std::end(privateLength));
    return p;
  }();
  return parameters;
}

HSNMP_PDU TSnmpQuery::BuildDhKickstartPdu(HSNMP_CONTEXT *sendContext, bool) {
  if (hDiffieHellmanContext) SnmpFreeContext(hDiffieHellmanContext);
  hDiffieHellmanContext = CreateDhKickstartContext(hSnmpSession);
  (void)FUsmUser->ApplySnmpSecurity(hDiffieHellmanContext, nullptr, slNone, smiFSecurityEngineId, true);
  *sendContext = hDiffieHellmanContext;
  HSNMP_PDU pdu = 0;
  if (!bDiffieHellmanProcessingKeyIgnition) {
    bDiffieHellmanDefaultPrimeAndBaseFromRfc = false;
    if (hDiffieHellmanVbl) SnmpFreeVbl(hDiffieHellmanVbl);
    hDiffieHellmanVbl = CreateDhKickstartVbl(hSnmpSession);
    pdu = SnmpCreatePdu(hSnmpSession, SNMP_PDU_GETNEXT, static_cast<smiINT32>(dwRequestId), 0, 0,
                        hDiffieHellmanVbl);
    if (FOnDhKeyIgnitionStart)
      FOnDhKeyIgnitionStart(this, hSnmpSession, hManagerEntity, hAgentEntity, hDiffieHellmanContext, pdu,
                            hDiffieHellmanVbl, 0, 0);
  } else {
    pdu = SnmpCreatePdu(hSnmpSession, SNMP_PDU_GETNEXT, static_cast<smiINT32>(dwRequestId), 0, 0,
                        hDiffieHellmanVbl);
  }
  bDiffieHellmanProcessingKeyIgnition = true;
  return pdu;
}

void TSnmpQuery::FreeDhValues() {
  FreeOctets(&sUsmDHParameters);
  FreeOctets(&sUsmDHKickstartMyPublic);
  FreeOctets(&sUsmDHKickstartMgrPublic);
  FreeOctets(&sUsmDHKickstartSecurityName);
}

void TSnmpQuery::DhError(const std::string &message, const std::string &message2) {
  if (FOnDhKeyIgnitionKeyCalculationError) FOnDhKeyIgnitionKeyCalculationError(this, message, message2);
}

// The kick-start cannot go on: nothing is outstanding any more, so the owner
// hears why instead of waiting for an answer that never comes.
void TSnmpQuery::EndKickstart(const std::string &message, const std::string &message2) {
  bDiffieHellmanProcessingKeyIgnition = false;
  FreeDhValues();
  DhError(message, message2);
}

void TSnmpQuery::ProcessDhKickstartResponse(HSNMP_ENTITY src, HSNMP_ENTITY dst, HSNMP_CONTEXT ctx,
                                            HSNMP_PDU pdu, HSNMP_VBL vbl, int32_t status, int32_t index) {
  if (FOnDhKeyIgnitionResponse)
    FOnDhKeyIgnitionResponse(this, hSnmpSession, dst, src, ctx, pdu, vbl, status, index);
  if (SnmpCountVbl(vbl) > 4) {
    smiOID oid{0, nullptr};
    smiVALUE value{};
    if (SnmpGetVb(vbl, 5, &oid, &value) == SNMPAPI_SUCCESS && IsDhParametersInstance(oid) &&
        value.syntax == SNMP_SYNTAX_OCTETS) {
      FreeOctets(&sUsmDHParameters);
      sUsmDHParameters = value.value.string;  // taken over
      value.syntax = SNMP_SYNTAX_NULL;
    } else {
      FreeOctets(&sUsmDHParameters);
      const std::vector<BYTE> &defaults = DefaultDhParameters();
      (void)EngineOctets(defaults.data(), defaults.size(), &sUsmDHParameters);
      bDiffieHellmanDefaultPrimeAndBaseFromRfc = true;
    }
    FreeOidAndValue(&oid, &value);
    SnmpDeleteVb(vbl, 5);
  }
  smiOID oid{0, nullptr};
  smiVALUE name{};
  const bool row = SnmpGetVb(vbl, 4, &oid, &name) == SNMPAPI_SUCCESS &&
                   StartsWith(oid, kUsmDHKickstartSecurityName) && name.syntax == SNMP_SYNTAX_OCTETS;
  if (!row) {
    FreeOidAndValue(&oid, &name);
    EndKickstart("The agent's kick-start table holds no row for the user.",
                 "Diffie-Hellman key ignition stopped.");
    return;
  }
  const std::vector<BYTE> own = FUsmUser->bytesUsmUserSecurityNameAsBytes();
  const bool mine = !own.empty() && name.value.string.len == own.size() &&
                    std::equal(own.begin(), own.end(), name.value.string.ptr);
  FreeOidAndValue(&oid, &name);
  if (!mine) {
    // Another user's row: the next GetNext starts from this row's OIDs.
    HSNMP_VBL next = SnmpCreateVbl(hSnmpSession, nullptr, nullptr);
    smiVALUE null{};
    null.syntax = SNMP_SYNTAX_NULL;
    const smiUINT32 count = SnmpCountVbl(vbl);
    for (smiUINT32 i = 1; i <= count; ++i) {
      smiOID o{0, nullptr};
      smiVALUE v{};
      if (SnmpGetVb(vbl, i, &o, &v) != SNMPAPI_SUCCESS) continue;
      SnmpSetVb(next, 0, &o, &null);
      FreeOidAndValue(&o, &v);
    }
    if (hDiffieHellmanVbl) SnmpFreeVbl(hDiffieHellmanVbl);
    hDiffieHellmanVbl = next;
    if (!DoQuery(false, true)) EndKickstart("The kick-start request could not be sent.", "");
    return;
  }
  const std::pair<int, smiOCTETS *> publics[2] = {{2, &sUsmDHKickstartMyPublic},
                                                  {3, &sUsmDHKickstartMgrPublic}};
  for (auto [position, target] : publics) {
    smiOID o{0, nullptr};
    smiVALUE v{};
    if (SnmpGetVb(vbl, static_cast<smiUINT32>(position), &o, &v) == SNMPAPI_SUCCESS &&
        v.syntax == SNMP_SYNTAX_OCTETS &&
        StartsWith(o, position == 2 ? kUsmDHKickstartMyPublic : kUsmDHKickstartMgrPublic)) {
      FreeOctets(target);
      *target = v.value.string;  // taken over
      v.syntax = SNMP_SYNTAX_NULL;
    }
    FreeOidAndValue(&o, &v);
  }
  if (!sUsmDHParameters.len || !sUsmDHKickstartMyPublic.len || !sUsmDHKickstartMgrPublic.len) {
    EndKickstart("The user's kick-start row is incomplete.", "Diffie-Hellman key ignition stopped.");
    return;
  }
  const bool calculated = CalculateDiffieHellmanKey();
  FreeDhValues();
  bDiffieHellmanProcessingKeyIgnition = false;
  if (!calculated) return;  // the calculation reported its error
  if (!FUsmUser->SetContextParameters(hViewContext, sFViewContext.c_str(), dwFSecurityLevel,
                                      smiFSecurityEngineId, true)) {
    DhError("The new keys could not be applied.", "");
    return;
  }
  DoQuery(false, true);
}

bool TSnmpQuery::CalculateDiffieHellmanKey() {
  const std::span<const BYTE> value(sUsmDHParameters.ptr, sUsmDHParameters.ptr ? sUsmDHParameters.len : 0);
  uint32_t length = 0;
  int count = 0;
  if (value.empty() || value[0] != 0x30 || !ReadBerLength(value, &length, &count) ||
      1 + static_cast<size_t>(count) + length > value.size()) {
    DhError("Invalid encoded DH Parameters.", "");
    return false;
  }
  size_t pos = 1 + static_cast<size_t>(count);
  std::span<const BYTE> prime, base, privateLength;
  if (!ReadInteger(value, pos, &prime) || pos >= value.size()) {
    DhError("Invalid encoded DH Parameters (prime).", "");
    return false;
  }
  if (!ReadInteger(value, pos, &base)) {
    DhError("Invalid encoded DH Parameters (base).", "");
    return false;
  }
  if (pos < value.size() && value[pos] == 0x02 && !ReadInteger(value, pos, &privateLength)) {
    DhError("Invalid encoded DH Parameters (private).", "");
    return false;
  }
  int32_t nBase = 0;
  for (BYTE b : base) nBase = static_cast<int32_t>((static_cast<uint32_t>(nBase) << 8) | b);
  const std::vector<BYTE> random = FUsmUser->bytesUsmUserPublic();
  const smiOCTETS randomOctets = View(random);
  const smiOCTETS primeOctets{static_cast<smiUINT32>(prime.size()), const_cast<BYTE *>(prime.data())};
  smiOCTETS empty{0, nullptr};
  const bool defaults = bDiffieHellmanDefaultPrimeAndBaseFromRfc;
  if (FOnDhKeyIgnitionKeyCalculationStart)
    FOnDhKeyIgnitionKeyCalculationStart(this, sUsmDHKickstartMyPublic, randomOctets, primeOctets, nBase,
                                        empty, empty, empty, defaults);

  std::vector<BYTE> secret;
  const std::span<const BYTE> agentPublic(sUsmDHKickstartMyPublic.ptr, sUsmDHKickstartMyPublic.len);
  if (!DhSharedSecret(agentPublic, random, prime, base, &secret)) {
    DhError("Failed to calculate shared secret.", "");
    return false;
  }
  const smiOCTETS secretOctets = View(secret);
  if (FOnDhKeyIgnitionKeyCalculationIntermediate)
    FOnDhKeyIgnitionKeyCalculationIntermediate(this, sUsmDHKickstartMyPublic, randomOctets, primeOctets,
                                               nBase, secretOctets, empty, empty, defaults);

  // The key length follows the authentication protocol: HMAC-MD5 16
  // octets, HMAC-SHA 20; any other protocol gives no key.
  const TAuthProtocol auth = FUsmUser->GetAuthProtocol();
  const int hash = auth == apHmacMd5 ? 2 : (auth == apHmacSha ? 3 : 0);
  std::vector<BYTE> authKey, privKey;
  if (!hash || !DhKeyFromSharedSecret(secret, hash, false, &authKey)) {
    DhError("Failed to get Authentication Key from shared secret.", "Authentication protocol is not set.");
    return false;
  }
  if (!DhKeyFromSharedSecret(secret, hash, true, &privKey)) {
    DhError("Failed to get Privacy Key from shared secret.", "Privacy protocol is not set.");
    return false;
  }
  if (FOnDhKeyIgnitionKeyCalculationSuccess)
    FOnDhKeyIgnitionKeyCalculationSuccess(this, sUsmDHKickstartMyPublic, randomOctets, primeOctets, nBase,
                                          secretOctets, View(authKey), View(privKey), defaults);
  std::fill(secret.begin(), secret.end(), 0);
  FUsmUser->SetUsmUserAuthKey(authKey.data(), static_cast<int>(authKey.size()));
  FUsmUser->SetUsmUserPrivKey(privKey.data(), static_cast<int>(privKey.size()));
  std::fill(authKey.begin(), authKey.end(), 0);
  std::fill(privKey.begin(), privKey.end(), 0);
  FUsmUser->SetDiffieHellmanKeyIgnitionDone(true);
  FUsmUser->m_bAuthKeyValid = FUsmUser->m_bPrivKeyValid = false;
  FUsmUser->m_bAuthPasswordChanged = FUsmUser->m_bPrivPasswordChanged = true;
  FUsmUser->m_bAuthKeyRaw = FUsmUser->m_bPrivKeyRaw = true;
  (void)FUsmUser->WriteUser(FUsmUser->GetUserName(), false);
  if (FOnDhKeyIgnitionSuccess) FOnDhKeyIgnitionSuccess(this);
  return true;
}

// ---- dumps ----

void TSnmpQuery::DumpDiffieHellmanSecurity() {
  FUsmUser->DumpDiffieHellmanSecurity(hDiffieHellmanContext, slNone, smiFSecurityEngineId);
}

void TSnmpQuery::DumpDiffieHellmanNumbers(const smiOCTETS *agentPublic, const smiOCTETS *managerRandom,
                                          const smiOCTETS *prime, const int32_t *base,
                                          const smiOCTETS *sharedSecret, const smiOCTETS *authKey,
                                          const smiOCTETS *privKey) {
  IQueryMainWindow &w = QueryMainWindow();
  auto line = [&w](const char *label, const smiOCTETS *value) {
    if (!value) return;
    const size_t length = value->ptr ? value->len : 0;
    std::string text;
    OctetsToDisplayText(&text, value->ptr, length, true);
    w.MyCWrite2(std::string(label) + ": [size = " + std::to_string(length * 8) + " bits] ",
                TQueryResultsText::NormalText);
    w.MyCWriteLn2(text, TQueryResultsText::ProtocolInfo);
  };
  line("Agent public", agentPublic);
  line("Manager random", managerRandom);
  line("Prime", prime);
  if (base) {
    w.MyCWrite2("Base: ", TQueryResultsText::NormalText);
    w.MyCWriteLn2(std::to_string(*base), TQueryResultsText::ProtocolInfo);
  }
  line("Shared secret", sharedSecret);
  line("Authentication key", authKey);
  line("Privacy key", privKey);
}

void TSnmpQuery::DumpDiffieHellmanSnmpOperation() {
  IQueryMainWindow &w = QueryMainWindow();
  w.LockRichControlUpdates();
  w.MyCWrite2("Operation: ", TQueryResultsText::NormalText);
  w.MyCWriteLn2("Get next", TQueryResultsText::ProtocolInfo);
  w.UnlockRichControlUpdates();
}
