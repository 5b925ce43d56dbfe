// An SNMPv3 user: its values, keys, engine contexts and security dumps.
#include "security/UsmUser.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

#include "PrismCalls.h"
#include "common/QueryMainWindow.h"
#include "platform/text.h"
#include "security/OctetTexts.h"

namespace {

// Cuts the octets at kUsmMaxNameOctets. The callers keep the full text in its own field, so for a
// long name the two forms differ in length.
void AnsiBytes(std::vector<BYTE> &bytes, const std::string &text) {
  const size_t n = std::min(text.size(), kUsmMaxNameOctets);
  bytes.assign(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
}

// A text in octet notation: "#" then octets, the second character no "#".
bool IsOctetNotation(const std::string &text) {
  // A lone "#" is not octet notation, and a doubled "##" marks ordinary text that happens to start
  // with the sign.
  return text.size() >= 2 && text[0] == '#' && text[1] != '#';
}

std::string Trim(const std::string &text) {
  size_t b = text.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = text.find_last_not_of(" \t\r\n");
  return text.substr(b, e - b + 1);
}

// Octet text through Prism; false when it gives no octet or too many.
bool ParseOctets(const std::string &text, int capacity, std::vector<BYTE> &out) {
  return PrismOctetsFromText(text, capacity, &out);
}

// A descriptor over an array for the duration of one engine call.
smiOCTETS View(const std::vector<BYTE> &bytes) {
  // The descriptor borrows the vector's storage and owns nothing: the vector must outlive it and
  // must not be resized meanwhile, and the descriptor must not be freed through the engine. An
  // empty vector gives a null pointer with length 0.
  return smiOCTETS{static_cast<smiUINT32>(bytes.size()),
                   bytes.empty() ? nullptr : const_cast<BYTE *>(bytes.data())};
}

// These are the SNMPv3 security levels: 1 is noAuthNoPriv, 2 authNoPriv and 3 authPriv. An
// unexpected value falls to the lowest level.
smiUINT32 EngineLevel(TSecurityLevel level) {
  switch (level) {
    case slAuth:
      return 2;
    case slAuthPriv:
      return 3;
    default:
      return 1;
  }
}

const char *AuthDumpText(int32_t stored) {
  switch (stored) {
    case kUsmProtocolNone:
      return "None";
    case kUsmProtocolMd5OrDes:
      return "HMAC MD5";
    case kUsmProtocolShaOrAes:
      return "HMAC SHA";
    default:
      return "Unknown";
  }
}

const char *PrivDumpText(int32_t stored) {
  switch (stored) {
    case kUsmProtocolNone:
      return "None";
    case kUsmProtocolMd5OrDes:
      return "CBC DES";
    case kUsmProtocolShaOrAes:
      return "CFB AES 128";
    default:
      return "Unknown";
  }
}

const char *LevelDumpText(TSecurityLevel level) {
  switch (level) {
    case slNone:
      return "None";
    case slAuth:
      return "Authentication";
    case slAuthPriv:
      return "Authentication And Privacy";
    default:
      return "Unknown";
  }
}

// One line of a security dump: the label in the normal colour, the value
// in the protocol-information colour.
void DumpLine(const std::string &label, const std::string &value) {
  IQueryMainWindow &w = QueryMainWindow();
  w.MyCWrite2(label, TQueryResultsText::NormalText);
  w.MyCWriteLn2(value, TQueryResultsText::ProtocolInfo);
}

std::string Display(const BYTE *bytes, size_t length, bool marked) {
  std::string text;
  OctetsToDisplayText(&text, bytes, length, marked);
  return text;
}
std::string Display(const std::vector<BYTE> &bytes, bool marked) {
  return Display(bytes.data(), bytes.size(), marked);
}
std::string Display(const smiOCTETS &octets, bool marked) {
  // A null pointer counts as length 0, whatever len says.
  return Display(octets.ptr, octets.ptr ? octets.len : 0, marked);
}

// The dumps write only while the preference asks for protocol details and
// the main window talks SNMPv3.
bool DumpsEnabled() {
  const IQueryMainWindow &w = QueryMainWindow();
  return w.LogProtocolInfo() && w.MainFormProtocolVersion() == SPV_SNMPv3;
}

}  // namespace

TUsmUser::TUsmUser() = default;

// Destroying a user goes through Clear so that its passwords and keys are overwritten before their
// storage is released.
TUsmUser::~TUsmUser() {
  Clear();
}

// Returns the user to an empty state with no protocols. The transport port is not reset here.
void TUsmUser::Clear() {
  m_sUsmUserName.clear();
  m_sUsmUserSecurityName.clear();
  m_bytesUsmUserSecurityName.clear();
  m_bytesUsmUserSecurityEngineId.clear();
  m_sUsmUserContextName.clear();
  m_bytesUsmUserContextName.clear();
  m_bytesUsmUserContextEngineId.clear();
  m_bUsmUserContextEngineIdEnabled = false;
  m_bUsmUserContextEngineIdInHex = false;
  m_nUsmUserAuthProtocol = kUsmProtocolNone;
  // Secrets are overwritten before clear(), which only sets the length to zero and leaves the old
  // characters in the buffer. The keys and the privacy password below are treated alike.
  std::fill(m_sUsmUserAuthPassword.begin(), m_sUsmUserAuthPassword.end(), '\0');
  m_sUsmUserAuthPassword.clear();
  std::fill(m_bytesUsmUserAuthKey.begin(), m_bytesUsmUserAuthKey.end(), 0);
  m_bytesUsmUserAuthKey.clear();
  m_nUsmUserPrivProtocol = kUsmProtocolNone;
  std::fill(m_sUsmUserPrivPassword.begin(), m_sUsmUserPrivPassword.end(), '\0');
  m_sUsmUserPrivPassword.clear();
  std::fill(m_bytesUsmUserPrivKey.begin(), m_bytesUsmUserPrivKey.end(), 0);
  m_bytesUsmUserPrivKey.clear();
  m_bytesUsmUserPublic.clear();
  m_bUsmUserAppFlags_AuthPrivKeyNotLocalized = false;
  m_bUsmUserAppFlags_DiffieHellmanUser = false;
  m_bUsmUserAppFlags_DiffieHellmanKeyIgnitionDone = false;
  m_bAuthPasswordChanged = false;
  m_bPrivPasswordChanged = false;
  m_bAuthKeyValid = m_bPrivKeyValid = m_bAuthKeyRaw = m_bPrivKeyRaw = false;
  m_sSessionProfile.clear();
}

bool TUsmUser::Copy(const TUsmUser &UsmUser) {
  // Without this test, copying a user to itself would lose everything, since Clear runs before the
  // values are read.
  if (&UsmUser == this) return true;
  // The transport port belongs to the target and is kept; the source's port is not taken over.
  const DWORD port = m_dwUsmUserTransportPort;
  Clear();
  m_sUsmUserName = UsmUser.m_sUsmUserName;
  // The setter also rebuilds the octet form from the text, so m_bytesUsmUserSecurityName needs no
  // copy of its own. The context name works the same way.
  SetUserSecurityName(UsmUser.m_sUsmUserSecurityName);
  m_bytesUsmUserSecurityEngineId = UsmUser.m_bytesUsmUserSecurityEngineId;
  SetUserContextName(UsmUser.m_sUsmUserContextName);
  m_bytesUsmUserContextEngineId = UsmUser.m_bytesUsmUserContextEngineId;
  m_bUsmUserContextEngineIdEnabled = UsmUser.m_bUsmUserContextEngineIdEnabled;
  m_bUsmUserContextEngineIdInHex = UsmUser.m_bUsmUserContextEngineIdInHex;
  m_nUsmUserAuthProtocol = UsmUser.m_nUsmUserAuthProtocol;
  m_sUsmUserAuthPassword = UsmUser.m_sUsmUserAuthPassword;
  m_bytesUsmUserAuthKey = UsmUser.m_bytesUsmUserAuthKey;
  m_nUsmUserPrivProtocol = UsmUser.m_nUsmUserPrivProtocol;
  m_sUsmUserPrivPassword = UsmUser.m_sUsmUserPrivPassword;
  m_bytesUsmUserPrivKey = UsmUser.m_bytesUsmUserPrivKey;
  m_bytesUsmUserPublic = UsmUser.m_bytesUsmUserPublic;
  m_bUsmUserAppFlags_AuthPrivKeyNotLocalized = UsmUser.m_bUsmUserAppFlags_AuthPrivKeyNotLocalized;
  m_bUsmUserAppFlags_DiffieHellmanUser = UsmUser.m_bUsmUserAppFlags_DiffieHellmanUser;
  m_bUsmUserAppFlags_DiffieHellmanKeyIgnitionDone = UsmUser.m_bUsmUserAppFlags_DiffieHellmanKeyIgnitionDone;
  m_bAuthPasswordChanged = UsmUser.m_bAuthPasswordChanged;
  m_bPrivPasswordChanged = UsmUser.m_bPrivPasswordChanged;
  m_bAuthKeyValid = UsmUser.m_bAuthKeyValid;
  m_bPrivKeyValid = UsmUser.m_bPrivKeyValid;
  m_bAuthKeyRaw = UsmUser.m_bAuthKeyRaw;
  m_bPrivKeyRaw = UsmUser.m_bPrivKeyRaw;
  m_sSessionProfile = UsmUser.m_sSessionProfile;
  m_dwUsmUserTransportPort = port;
  return true;
}

// ---- names and identifiers ----

void TUsmUser::SetUserSecurityName(const std::string &sUserSecurityName) {
  m_sUsmUserSecurityName = sUserSecurityName;
  AnsiBytes(m_bytesUsmUserSecurityName, sUserSecurityName);
}

void TUsmUser::SetUserContextName(const std::string &sUserContextName) {
  m_sUsmUserContextName = sUserContextName;
  AnsiBytes(m_bytesUsmUserContextName, sUserContextName);
}

// Reads the ID in either of two notations, and the form of the text also decides
// m_bUsmUserContextEngineIdInHex, which later selects how the ID is shown. For example "# 0x12
// 0x37" stores two octets and sets the flag, while "abc" stores three characters and clears it.
bool TUsmUser::SetUserContextEngineId(const std::string &s, bool bEnabled) {
  // A lone "#" carries no octets: it selects hexadecimal display and leaves the stored ID alone.
  if (s == "#") {
    m_bUsmUserContextEngineIdInHex = true;
  } else if (s.size() >= 2 && !IsOctetNotation(s)) {
    AnsiBytes(m_bytesUsmUserContextEngineId, s);
    m_bUsmUserContextEngineIdInHex = false;
  } else if (s.size() >= 2) {
    // Parsed into a local vector first, so a text that does not convert leaves the earlier ID, its
    // notation and the enabled flag unchanged.
    std::vector<BYTE> octets;
    if (!ParseOctets(s.substr(1), 2048, octets)) return false;
    m_bytesUsmUserContextEngineId = std::move(octets);
    m_bUsmUserContextEngineIdInHex = true;
  } else {
    m_bUsmUserContextEngineIdInHex = false;
  }
  m_bUsmUserContextEngineIdEnabled = bEnabled;
  return true;
}

std::string TUsmUser::GetUserContextEngineId() const {
  std::string text;
  BytesToHexText(&text, m_bytesUsmUserContextEngineId, false, false, false);
  return text;
}

std::string TUsmUser::GetUserSecurityEngineId() const {
  std::string text;
  BytesToHexText(&text, m_bytesUsmUserSecurityEngineId, false, false, false);
  return text;
}

// The manager random is kept in m_bytesUsmUserPublic; SetDiffieHellmanManagerRandom writes the
// same field.
std::string TUsmUser::GetDiffieHellmanManagerRandom() const {
  std::string text;
  BytesToHexText(&text, m_bytesUsmUserPublic, false, false, false);
  return text;
}

// ---- protocols, passwords and keys ----

TAuthProtocol TUsmUser::GetAuthProtocol() const {
  // Translates the stored number to the enum. A number that is not one of the two known protocols
  // counts as no authentication.
  switch (m_nUsmUserAuthProtocol) {
    case kUsmProtocolMd5OrDes:
      return apHmacMd5;
    case kUsmProtocolShaOrAes:
      return apHmacSha;
    default:
      return apNone;
  }
}

// Takes a list index, not a stored value: 0, 1 and 2 are stored as 1, 2 and 3. Passing a stored
// value back in would shift it by one. An index out of range stores no protocol.
void TUsmUser::SetAuthProtocol(int nAuthProtocol) {
  m_nUsmUserAuthProtocol = nAuthProtocol >= 0 && nAuthProtocol <= 2 ? nAuthProtocol + 1 : kUsmProtocolNone;
}

TPrivProtocol TUsmUser::GetPrivProtocol() const {
  switch (m_nUsmUserPrivProtocol) {
    case kUsmProtocolMd5OrDes:
      return ppCbcDes;
    case kUsmProtocolShaOrAes:
      return ppCfbAes128;
    default:
      return ppNone;
  }
}

// Uses the same index-to-stored shift as SetAuthProtocol, with DES at index 1 and AES at index 2.
void TUsmUser::SetPrivProtocol(int nPrivProtocol) {
  m_nUsmUserPrivProtocol = nPrivProtocol >= 0 && nPrivProtocol <= 2 ? nPrivProtocol + 1 : kUsmProtocolNone;
}

// A null buffer or a length of zero or less empties the target. The buffer must not point into
// Bytes itself, because assign does not allow a range from its own vector.
void TUsmUser::CommonSetAsBytes(std::vector<BYTE> &Bytes, const BYTE *pBuffer, int nBufferLen) {
  if (!pBuffer || nBufferLen <= 0)
    Bytes.clear();
  else
    Bytes.assign(pBuffer, pBuffer + nBufferLen);
}

std::vector<BYTE> TUsmUser::CommonGetAsBytes(const BYTE *pBuffer, int nBufferLen) {
  std::vector<BYTE> bytes;
  CommonSetAsBytes(bytes, pBuffer, nBufferLen);
  return bytes;
}

// Replaces the key octets and nothing else: the password, the change mark and the raw flag are for
// the caller to set, as ApplyPasswordResult does. The length is not checked against the protocol.
bool TUsmUser::SetUsmUserAuthKey(const BYTE *pBuffer, int nBufferLen) {
  CommonSetAsBytes(m_bytesUsmUserAuthKey, pBuffer, nBufferLen);
  return true;
}

bool TUsmUser::SetUsmUserPrivKey(const BYTE *pBuffer, int nBufferLen) {
  CommonSetAsBytes(m_bytesUsmUserPrivKey, pBuffer, nBufferLen);
  return true;
}

std::string TUsmUser::GetAuthKeyStringPlain() const {
  std::string text;
  BytesToHexText(&text, m_bytesUsmUserAuthKey, false, false, true);
  return text;
}

std::string TUsmUser::GetPrivKeyStringPlain() const {
  std::string text;
  BytesToHexText(&text, m_bytesUsmUserPrivKey, false, false, true);
  return text;
}

// Turns a password into an unlocalized key and consumes it: on success the password is wiped and
// emptied, on failure both password and key stay as they were. The authentication and privacy keys
// share this path, and so the same hash.
bool TUsmUser::PasswordToKey(std::string &password, std::vector<BYTE> &key) const {
  // Blanks around the password do not count towards the key, and a password of blanks alone is
  // refused like an empty one.
  const std::string trimmed = Trim(password);
  if (trimmed.empty()) return false;
  // The hash follows the authentication protocol: none (1) is refused.
  const smiUINT32 hash = static_cast<smiUINT32>(GetAuthProtocol()) + 1;
  smiOCTETS result{0, nullptr};
  SNMPAPI_STATUS status;
  // Octet notation needs at least three characters here, so a two-character text such as "#5" is
  // hashed as an ordinary password.
  if (trimmed.size() >= 3 && IsOctetNotation(trimmed)) {
    std::vector<BYTE> octets;
    if (!ParseOctets(Trim(trimmed.substr(1)), 1024, octets)) return false;
    smiOCTETS in = View(octets);
    status = SnmpPasswordToKeyEx(&in, hash, &result);
    // The decoded octets are the password in another form, so they are overwritten as soon as the
    // engine has used them.
    std::fill(octets.begin(), octets.end(), 0);
  } else {
    // The engine call for typed passwords takes UTF-16, so the UTF-8 text is converted, and the
    // wide copy is overwritten after use.
    std::u16string wide = kx::Utf8ToUtf16(trimmed);
    status = SnmpPasswordToKeyW(wide.c_str(), hash, &result);
    std::fill(wide.begin(), wide.end(), u'\0');
  }
  if (status != SNMPAPI_SUCCESS) return false;
  // The password is given up only after the engine has reported success, so a failed conversion
  // can be tried again with the same text.
  std::fill(password.begin(), password.end(), '\0');
  password.clear();
  // The octets are copied out before the descriptor is freed, since result.ptr is no longer valid
  // after that.
  CommonSetAsBytes(key, result.ptr, static_cast<int>(result.len));
  SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, &result);
  return true;
}

bool TUsmUser::PasswordToKeyAuth() {
  return PasswordToKey(m_sUsmUserAuthPassword, m_bytesUsmUserAuthKey);
}

bool TUsmUser::PasswordToKeyPriv() {
  return PasswordToKey(m_sUsmUserPrivPassword, m_bytesUsmUserPrivKey);
}

bool TUsmUser::MarkAuthPasswordModified(bool bModified, bool) {
  m_bAuthPasswordChanged = bModified;
  return true;
}

bool TUsmUser::MarkPrivPasswordModified(bool bModified, bool) {
  m_bPrivPasswordChanged = bModified;
  return true;
}

// Only the change mark is dropped; the key octets and the password stay stored. InvalidatePrivKey
// does the same for privacy.
bool TUsmUser::InvalidateAuthKey() {
  m_bAuthPasswordChanged = false;
  return true;
}

bool TUsmUser::InvalidatePrivKey() {
  m_bPrivPasswordChanged = false;
  return true;
}

// With both marks set, CheckUsmKeysFitProtocols takes the keys as pending, and the next time a
// form is applied both passwords are converted. Where a password is empty the existing key stays.
bool TUsmUser::PrepareUserForDuplication() {
  m_bAuthPasswordChanged = m_bPrivPasswordChanged = true;
  return true;
}

// Accepts the octets with or without a leading "#", so the "# " text built by
// UsmSecurityFormFromUser can be read back. Unlike the context engine ID, the old value is dropped
// first, and a text that does not convert leaves the random empty.
bool TUsmUser::SetDiffieHellmanManagerRandom(const std::string &s) {
  m_bytesUsmUserPublic.clear();
  std::string text = s;
  // For a text of spaces alone the search gives npos, and erase then removes the whole text, which
  // the empty test below refuses.
  text.erase(0, text.find_first_not_of(' '));
  if (!text.empty() && text[0] == '#') {
    // For "# 0x12" the sign becomes a space and the leading spaces go, leaving "0x12" for the
    // parser.
    text[0] = ' ';
    text.erase(0, text.find_first_not_of(' '));
  }
  std::vector<BYTE> octets;
  if (text.empty() || !ParseOctets(text, 2048, octets)) return false;
  m_bytesUsmUserPublic = std::move(octets);
  return true;
}

// ---- security level ----

TSecurityLevel TUsmUser::GetSecurityLevel() const {
  // Privacy is tested first because it is the higher level. A privacy protocol without
  // authentication would also report slAuthPriv; CheckUsmSecurityForm rejects that pair before a
  // form is applied.
  if (GetPrivProtocol() != ppNone) return slAuthPriv;
  if (GetAuthProtocol() != apNone) return slAuth;
  return slNone;
}

std::string TUsmUser::GetSecurityLevelString() const {
  switch (GetSecurityLevel()) {
    case slAuthPriv:
      return "Authentication and privacy";
    case slAuth:
      return "Authentication";
    default:
      return "No security";
  }
}

bool TUsmUser::SetTransportPort(DWORD dwTransportPort, bool bEnabled) {
  // One DWORD holds both the port and the enabled flag. The flag bit is first masked out of the
  // argument, so only bEnabled decides it.
  m_dwUsmUserTransportPort =
      (dwTransportPort & ~kUsmTransportPortEnabled) | (bEnabled ? kUsmTransportPortEnabled : 0);
  return true;
}

// ---- engine contexts ----

bool TUsmUser::SetContextParameters(HSNMP_CONTEXT hContext, const char *, TSecurityLevel slSecurityLevel,
                                    const smiOCTETS &smiEngineId, bool) const {
  // The descriptors are views of the members, so this object must stay unchanged until the engine
  // call returns.
  smiOCTETS contextName = View(m_bytesUsmUserContextName);
  // Without an enabled context engine ID of its own, the user works in the context of the agent's
  // security engine.
  smiOCTETS contextEngineId =
      m_bUsmUserContextEngineIdEnabled ? View(m_bytesUsmUserContextEngineId) : smiEngineId;
  smiOCTETS securityName = View(m_bytesUsmUserSecurityName);
  smiOCTETS authKey = View(m_bytesUsmUserAuthKey);
  smiOCTETS privKey = View(m_bytesUsmUserPrivKey);
  // The stored keys may still be unlocalized password keys. The bit is added to both protocol
  // numbers to tell the engine so, and it is left out without an authentication protocol.
  const bool raw = m_bUsmUserAppFlags_AuthPrivKeyNotLocalized && m_nUsmUserAuthProtocol != kUsmProtocolNone;
  const smiUINT32 mark = raw ? kUsmKeyNotLocalizedBit : 0;
  const smiUINT32 level = EngineLevel(slSecurityLevel);
  // The 3 is the security model number of USM in SNMPv3. The one level is passed for all three
  // level parameters, and the protocols go in as their stored values, where 1 means none.
  return SnmpSetContextParameters(hContext, &contextName, &contextEngineId, &securityName, &smiEngineId, 3,
                                  level, level, level, static_cast<smiUINT32>(m_nUsmUserAuthProtocol) | mark,
                                  &authKey, static_cast<smiUINT32>(m_nUsmUserPrivProtocol) | mark,
                                  &privKey) == SNMPAPI_SUCCESS;
}

// Sets up the well-known dhKickstart user, which reads an agent's Diffie-Hellman values before any
// keys exist. Nothing of this user's own names or keys goes in: the level is noAuthNoPriv, both
// protocols are none and the keys are empty.
bool TUsmUser::SetContextParametersDiffieHellmanKickStart(HSNMP_CONTEXT hContext, const char *,
                                                          TSecurityLevel, const smiOCTETS &smiEngineId,
                                                          bool) const {
  static const char kName[] = "dhKickstart";
  smiOCTETS empty{0, nullptr};
  // The length 11 counts the characters of the name without its closing zero, and has to change
  // with the name.
  smiOCTETS securityName{11, reinterpret_cast<smiLPBYTE>(const_cast<char *>(kName))};
  return SnmpSetContextParameters(hContext, &empty, &smiEngineId, &securityName, &smiEngineId, 3, 1, 1, 1, 1,
                                  &empty, 1, &empty) == SNMPAPI_SUCCESS;
}

bool TUsmUser::SetContextParametersTls(HSNMP_CONTEXT hContext) const {
  smiOCTETS empty{0, nullptr};
  // Security model 4 is the transport security model. TLS itself authenticates and encrypts, so
  // the level is authPriv (3) while both USM protocols are none (1) and the names, engine IDs and
  // keys are empty.
  return SnmpSetContextParameters(hContext, &empty, &empty, &empty, &empty, 4, 3, 3, 3, 1, &empty, 1,
                                  &empty) == SNMPAPI_SUCCESS;
}

bool TUsmUser::GetSnmpTrapEngineId(BYTE *pBuf, int nBufLen, int *nDataSize) const {
  // The ID is the manager's four IPv4 octets, so a smaller buffer is refused. nDataSize may be
  // null if the caller does not need the size.
  if (!pBuf || nBufLen < 4) return false;
  const in_addr_t address = inet_addr(QueryMainWindow().ManagerAddressText().c_str());
  std::memcpy(pBuf, &address, 4);  // network order: the first octet of the text first
  if (nDataSize) *nDataSize = 4;
  return true;
}

// ---- security dumps ----

void TUsmUser::DumpProfileLine() const {
  // A user without a name, or one whose name carries the custom user marker, gets no profile line
  // at all.
  if (m_sUsmUserName.empty() || m_sUsmUserName.find(kCustomUserMarker) != std::string::npos) return;
  const size_t at = m_sUsmUserName.find(kAgentProfileUserPrefix);
  if (at == std::string::npos) {
    DumpLine("User profile name: ", m_sUsmUserName);
    return;
  }
  // sizeof counts the closing zero of the prefix, so one is taken off to get its length; min keeps
  // the start within the name.
  std::string rest =
      m_sUsmUserName.substr(std::min(m_sUsmUserName.size(), sizeof kAgentProfileUserPrefix - 1));
  if (rest.size() > 1000) rest.resize(1000);
  DumpLine("Agent profile: ", rest);
}

bool TUsmUser::DumpSnmpSecurity(HSNMP_CONTEXT, TSecurityLevel slSecurityLevel,
                                const smiOCTETS &smiEngineId) const {
  // Having dumps switched off is not an error, so the caller still gets true.
  if (!DumpsEnabled()) return true;
  IQueryMainWindow &w = QueryMainWindow();
  DumpProfileLine();
  DumpLine("Security model: ", "USM");
  DumpLine("Security user name: ", Display(m_bytesUsmUserSecurityName, false));
  DumpLine("Security engine ID: ", Display(smiEngineId, true));
  DumpLine("Context name: ", Display(m_bytesUsmUserContextName, true));
  std::string contextEngineId;
  // The ID is shown in the notation in which it was entered. In both cases the agent's engine ID
  // stands in when the user's own is not enabled, the same choice SetContextParameters makes.
  if (m_bUsmUserContextEngineIdInHex) {
    contextEngineId = m_bUsmUserContextEngineIdEnabled ? Display(m_bytesUsmUserContextEngineId, true)
                                                       : Display(smiEngineId, true);
  } else {
    smiOCTETS id = m_bUsmUserContextEngineIdEnabled ? View(m_bytesUsmUserContextEngineId) : smiEngineId;
    OctetsToText(&contextEngineId, id, false, true, false);
  }
  DumpLine("Context engine ID: ", contextEngineId);
  DumpLine("Authentication protocol: ", AuthDumpText(m_nUsmUserAuthProtocol));
  // The keys are secret, so they need a second preference on top of the one that allows the dump.
  if (w.LogProtocolSecurityKeys()) DumpLine("Authentication key: ", Display(m_bytesUsmUserAuthKey, false));
  DumpLine("Privacy protocol: ", PrivDumpText(m_nUsmUserPrivProtocol));
  if (w.LogProtocolSecurityKeys()) DumpLine("Privacy key: ", Display(m_bytesUsmUserPrivKey, false));
  // This is the condition under which SetContextParameters adds kUsmKeyNotLocalizedBit, so keep
  // the two in step.
  if (m_bUsmUserAppFlags_AuthPrivKeyNotLocalized && m_nUsmUserAuthProtocol != kUsmProtocolNone)
    w.MyCWriteLn2("Authentication and privacy keys are not localized", TQueryResultsText::ImportantText);
  DumpLine("Security level: ", LevelDumpText(slSecurityLevel));
  DumpLine("Security model: ", "USM");
  return true;
}

// Prints the fixed values that SetContextParametersDiffieHellmanKickStart passes to the engine,
// not this user's own. A change there has to be repeated here.
bool TUsmUser::DumpDiffieHellmanSecurity(HSNMP_CONTEXT, TSecurityLevel slSecurityLevel,
                                         const smiOCTETS &smiEngineId) const {
  if (!DumpsEnabled()) return true;
  DumpProfileLine();
  DumpLine("Security user name: ", "dhKickstart");
  DumpLine("Security engine ID: ", Display(smiEngineId, true));
  DumpLine("Context name: ", "(zero-length)");
  DumpLine("Context engine ID: ", Display(smiEngineId, true));
  DumpLine("Authentication protocol: ", "None");
  DumpLine("Privacy protocol: ", "None");
  DumpLine("Security level: ", LevelDumpText(slSecurityLevel));
  DumpLine("Security model: ", "USM");
  return true;
}

bool TUsmUser::DumpSnmpSecurityTls(const std::string &sAddress, int nPort, HSNMP_CONTEXT) const {
  if (!DumpsEnabled()) return true;
  DumpLine("Security model: ", "TSM");
  // Each text gets a buffer of this many characters, and its size is handed over through lengths.
  // The zero filling makes a text the engine does not write read as empty.
  constexpr smiUINT32 kSize = 1025;
  std::vector<char> texts[5];
  smiUINT32 lengths[5];
  for (int i = 0; i < 5; ++i) {
    texts[i].assign(kSize, '\0');
    lengths[i] = kSize;
  }
  if (KxSnmpGetTlsPeerCertInfo(sAddress.c_str(), nPort, texts[0].data(), &lengths[0], texts[1].data(),
                               &lengths[1], texts[2].data(), &lengths[2], texts[3].data(), &lengths[3],
                               texts[4].data(), &lengths[4]) != SNMPAPI_SUCCESS)
    return false;
  // A call that succeeds but leaves all five texts empty has no certificate to show and is
  // reported as a failure. By then the security model line has been written.
  bool any = false;
  for (auto &t : texts) any = any || t[0] != '\0';
  if (!any) return false;
  static const char *const kLabels[5] = {"Peer certificate issuer: ", "Peer certificate fingerprint: ",
                                         "Peer certificate fingerprint algorithm: ",
                                         "Peer certificate valid from: ", "Peer certificate valid to: "};
  // The labels follow the order of the arguments in the engine call above, so the two lists must
  // be changed together.
  for (int i = 0; i < 5; ++i) DumpLine(kLabels[i], texts[i].data());
  return true;
}

// ---- the application flags block ----

std::vector<BYTE> TUsmUser::GetAppFlagsAsBytes() const {
  // The block has a fixed size of 10 octets, of which the first two carry flags and the rest stay
  // zero. A Diffie-Hellman user whose key ignition is done has 0x03 in the second octet.
  std::vector<BYTE> block(10, 0);
  if (m_bUsmUserAppFlags_AuthPrivKeyNotLocalized) block[0] |= 0x01;
  if (m_bUsmUserAppFlags_DiffieHellmanUser) block[1] |= 0x01;
  if (m_bUsmUserAppFlags_DiffieHellmanKeyIgnitionDone) block[1] |= 0x02;
  return block;
}

bool TUsmUser::SetAppFlagsFromBytes(const std::vector<BYTE> &Bytes) {
  // The flags are cleared first, so a block that is too short leaves the ones it lacks at false:
  // an empty block clears all three, and a one-octet block can set just the first. Bits that
  // GetAppFlagsAsBytes does not write are ignored.
  m_bUsmUserAppFlags_AuthPrivKeyNotLocalized = false;
  m_bUsmUserAppFlags_DiffieHellmanUser = false;
  m_bUsmUserAppFlags_DiffieHellmanKeyIgnitionDone = false;
  if (!Bytes.empty()) m_bUsmUserAppFlags_AuthPrivKeyNotLocalized = (Bytes[0] & 0x01) != 0;
  if (Bytes.size() >= 2) {
    m_bUsmUserAppFlags_DiffieHellmanUser = (Bytes[1] & 0x01) != 0;
    m_bUsmUserAppFlags_DiffieHellmanKeyIgnitionDone = (Bytes[1] & 0x02) != 0;
  }
  return true;
}
