/*
 * Fills, renders, saves, searches and orders single SNMP notifications. A message is filled either
 * from a received PDU or from saved settings, and its owned bindings are expected to start with
 * sysUpTime.0 and snmpTrapOID.0 and, for SNMPv1, to end with the enterprise. The trap getters, the
 * XML writer and the search go by these positions, so the order matters. Filling also resolves the
 * trap name, which stays cached for sorting and searching until a binding is inserted. Free
 * functions look up trap definitions in the loaded MIB and sort message lists.
 */
#include "traps/SnmpMessage.h"

#include <arpa/inet.h>
#include <locale.h>
#include <netdb.h>
#include <wctype.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <ctime>
#include <cwctype>

#include "common/KxString.h"
#include "common/StaticFunctions.h"
#include "common/ValueRendering.h"
#include "mibnode/SnmpValueToText.h"
#include "platform/address_order.h"
#include "platform/ascii_case.h"
#include "query/AgentXml.h"
#include "security/UsmUser.h"
#include "snapshot/VarBindXml.h"
#include "snmpvalues/TimeStamps.h"
#include "snmpvalues/XmlAccess.h"
#include "vault/vault.h"

namespace {

constexpr smiUINT32 kSysUpTime0[] = {1, 3, 6, 1, 2, 1, 1, 3, 0};
constexpr smiUINT32 kSnmpTrapOid0[] = {1, 3, 6, 1, 6, 3, 1, 1, 4, 1, 0};
constexpr smiUINT32 kSnmpTrapEnterprise0[] = {1, 3, 6, 1, 6, 3, 1, 1, 4, 3, 0};
constexpr smiUINT32 kGenericTrapsPrefix[] = {1, 3, 6, 1, 6, 3, 1, 1, 5};
constexpr const char *kGenericNames[] = {
    "coldStart", "warmStart", "linkDown", "linkUp", "authenticationFailure", "egpNeighborLoss"};

// Wraps a constant arc array as an smiOID without copying. The const is cast away only to fit the
// type: the result may be read or copied, but must not be written to or passed to FreeOid.
template <size_t N>
smiOID ConstOid(const smiUINT32 (&arcs)[N]) {
  return {static_cast<smiUINT32>(N), const_cast<smiUINT32 *>(arcs)};
}

template <size_t N>
bool OidEquals(const smiOID &oid, const smiUINT32 (&arcs)[N]) {
  return oid.len == N && oid.ptr && std::equal(arcs, arcs + N, oid.ptr);
}

// 0-5 for the six generic trap OIDs, -1 otherwise.
int GenericIndex(const smiOID &oid) {
  // Nine prefix arcs plus one final arc: 1.3.6.1.6.3.1.1.5.3 has the last arc 3 and gives 2, the
  // index of linkDown in kGenericNames. A last arc of 0 or above 6 gives -1.
  if (oid.len != 10 || !oid.ptr || !std::equal(kGenericTrapsPrefix, kGenericTrapsPrefix + 9, oid.ptr))
    return -1;
  return oid.ptr[9] >= 1 && oid.ptr[9] <= 6 ? static_cast<int>(oid.ptr[9]) - 1 : -1;
}

std::vector<BYTE> OctetsToBytes(const smiOCTETS &o) {
  return o.len && o.ptr ? std::vector<BYTE>(o.ptr, o.ptr + o.len) : std::vector<BYTE>();
}

std::vector<BYTE> TextToBytes(const std::string &text) {
  return std::vector<BYTE>(text.begin(), text.end());
}

std::string EntityText(HSNMP_ENTITY entity) {
  char buffer[250] = {};
  if (SnmpEntityToStr(entity, sizeof buffer, buffer) != SNMPAPI_SUCCESS) return {};
  buffer[sizeof buffer - 1] = 0;
  return buffer;
}

// The broken-down local wall clock of a date-time and its milliseconds.
std::tm BreakDown(double dateTime, int *milliseconds) {
  // Years 1 to 9999 only, so that no reading overflows.
  dateTime = std::clamp(dateTime, -693593.0, 2958465.0);
  // Date-times count days, and day 25569 is 1 January 1970, so total is the number of milliseconds
  // since then. For 25569.5 it is 43200000, which is noon of that day.
  const int64_t total = std::llround(dateTime * 86400000.0) - int64_t{25569} * 86400000;
  int64_t seconds = total / 1000;
  int64_t ms = total % 1000;
  // C++ division truncates toward zero, so times before 1970 can leave a negative rest. A total of
  // -1 gives 0 seconds and -1 ms, which is turned into second -1 and 999 ms.
  if (ms < 0) {
    ms += 1000;
    --seconds;
  }
  *milliseconds = static_cast<int>(ms);
  const time_t t = static_cast<time_t>(seconds);
  std::tm tm{};
  // The value is already local wall clock time, so gmtime_r is used to split it without shifting
  // it by the time zone again.
  gmtime_r(&t, &tm);
  return tm;
}

std::string FormatTm(const std::string &pattern, const std::tm &tm) {
  return FormatBrokenDownTime(pattern, tm);
}

char FoldAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Compares bytes as unsigned, so UTF-8 letters outside ASCII sort after all ASCII characters. Only
// A to Z are folded, and a text that is the beginning of the other comes first: "link" before
// "linkDown".
int CompareTextFolded(const std::string &a, const std::string &b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = static_cast<unsigned char>(FoldAscii(a[i]));
    const unsigned char y = static_cast<unsigned char>(FoldAscii(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Rounds to whole milliseconds with the same limits as BreakDown, so that two times that show the
// same millisecond compare equal and the later criteria decide.
int64_t Milliseconds(double dateTime) {
  dateTime = std::clamp(dateTime, -693593.0, 2958465.0);
  return std::llround(dateTime * 86400000.0);
}

int CompareTime(const TSnmpMessage &a, const TSnmpMessage &b) {
  const int64_t x = Milliseconds(a.m_nDateTime), y = Milliseconds(b.m_nDateTime);
  return x == y ? 0 : (x < y ? -1 : 1);
}

template <typename T>
int CompareNumber(T a, T b) {
  return a == b ? 0 : (a < b ? -1 : 1);
}

// UTF-8 to code points; a broken sequence gives its bytes one by one.
std::u32string Utf32(const std::string &text) {
  std::u32string out;
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The high bits of the lead byte give the number of continuation bytes. ASCII gives 0 and so
    // takes the !ok path below, which stores the byte unchanged.
    const size_t extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 0;
    bool ok = extra > 0 && i + extra < text.size();
    // Keeps the payload bits of the lead byte: for the bytes C3 A9 this is 3, and the loop makes
    // (3 << 6) | 0x29 = 0xE9 of it.
    char32_t code = c & (0x7F >> extra);
    for (size_t k = 1; ok && k <= extra; ++k) {
      const unsigned char d = static_cast<unsigned char>(text[i + k]);
      ok = (d & 0xC0) == 0x80;
      code = (code << 6) | (d & 0x3F);
    }
    if (!ok) {
      out.push_back(c);
      ++i;
    } else {
      out.push_back(code);
      i += 1 + extra;
    }
  }
  return out;
}

// Case folding for the case-insensitive search: ASCII directly, every other
// letter through the Unicode case tables of the C.UTF-8 locale, so that
// Cyrillic, Greek and the other scripts compare without regard to case
// whatever locale the program runs in.
char32_t FoldChar(char32_t c) {
  if (c < 128) return static_cast<char32_t>(kx::AsciiToLower(static_cast<int>(c)));
  // Created once and kept for the life of the program. If the locale cannot be created, the
  // Latin-1 capitals below are still folded, for example C9 to E9; D7 is the multiplication sign
  // and has no small form.
  static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  if (unicode && c <= 0x10FFFF) return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), unicode));
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  return c;
}

bool IsDelimiter(char32_t c) {
  // Code points above 255 count as parts of words, so Cyrillic or Greek words stay whole.
  // Characters such as '.', ':' and '_' separate words.
  return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c > 255);
}

// The transport of an address text: IPv4 and IPv6 literals (a link-local
// one with its "%scope", as received notifications show it), and IPX as
// network:node in hexadecimal (8 and 12 digits); 0 for anything else.
uint16_t AddressTransport(const std::string &address) {
  unsigned char buffer[16];
  if (inet_pton(AF_INET, address.c_str(), buffer) == 1) return kTransportUdpIpv4;
  // AI_NUMERICHOST keeps getaddrinfo to literals, so no name is looked up. It is used here because
  // inet_pton does not accept a scope after '%'.
  addrinfo hints{};
  hints.ai_family = AF_INET6;
  hints.ai_flags = AI_NUMERICHOST;
  addrinfo *numeric = nullptr;
  if (!address.empty() && getaddrinfo(address.c_str(), nullptr, &hints, &numeric) == 0) {
    freeaddrinfo(numeric);
    return kTransportUdpIpv6;
  }
  const size_t colon = address.find(':');
  const bool ipx =
      address.size() == 21 && colon == 8 && std::all_of(address.begin(), address.end(), [](char c) {
        return c == ':' || std::isxdigit(static_cast<unsigned char>(c));
      });
  return ipx ? kTransportIpx : 0;
}

}  // namespace

int32_t ProtocolKindOf(int32_t version, int32_t pduType) {
  // An SNMPv1 notification is a v1 trap whatever its PDU type. For versions 2 and 3 a PDU that is
  // neither trap nor inform gives 0.
  if (version == 1) return kKindTrapV1;
  if (version == 2)
    return pduType == SNMP_PDU_TRAP ? kKindTrapV2c : pduType == SNMP_PDU_INFORM ? kKindInformV2c : 0;
  if (version == 3)
    return pduType == SNMP_PDU_TRAP ? kKindTrapV3 : pduType == SNMP_PDU_INFORM ? kKindInformV3 : 0;
  return kKindUnknown;
}

TSnmpMessage::TSnmpMessage() {
  m_dwSignature = kSignature;
}

TSnmpMessage::~TSnmpMessage() {
  m_dwSignature = 0;
  // The message owns the enterprise OID and the OID and value of each binding; the descriptors do
  // not free them on their own.
  FreeOid(&m_oidEnterprise);
  for (TSnmpValueDescriptor &vd : m_ValueArray) FreeOidAndValue(&vd.m_Oid, &vd.m_Value);
}

// Run on each filling, so that a reused object does not keep the security data of an earlier
// message, such as engine identifiers when an SNMPv2c message follows an SNMPv3 one.
void TSnmpMessage::ClearSecurity() {
  m_smiContextName.clear();
  m_smiContextEngineId.clear();
  m_smiSecurityName.clear();
  m_smiSecurityEngineId.clear();
  m_nSecurityModel = m_nSecurityLevel = m_nAuthProtocol = m_nPrivProtocol = 0;
}

int TSnmpMessage::CopyBindings(HSNMP_VBL hVbl) {
  const smiUINT32 count = hVbl ? SnmpCountVbl(hVbl) : 0;
  // Variable binding lists count from 1. A binding that cannot be read is left out, which moves
  // the later ones one index down.
  for (smiUINT32 i = 1; i <= count; ++i) {
    TSnmpValueDescriptor vd;
    if (SnmpGetVb(hVbl, i, &vd.m_Oid, &vd.m_Value) != SNMPAPI_SUCCESS) continue;
    // The stored copy takes over the memory that vd points to, so vd must not be freed here.
    m_ValueArray.push_back(vd);
  }
  return 1;
}

int TSnmpMessage::AssignMessage(HSNMP_ENTITY hAgentEntity, HSNMP_ENTITY hManagerEntity,
                                HSNMP_CONTEXT hViewContext, HSNMP_VBL hVbl, HSNMP_PDU hPdu, smiINT pduType,
                                smiINT32 requestId, smiINT errorStatus, smiINT errorIndex) {
  m_nDateTime = NowDateTime();
  ClearSecurity();
  m_nPduType = pduType;
  m_dwRequestId = static_cast<uint32_t>(requestId);
  m_dwErrorStatus = static_cast<uint32_t>(errorStatus);
  m_dwErrorIndex = static_cast<uint32_t>(errorIndex);
  smiUINT32 version = 0, port = 0;
  smiUINT16 transport = 0;
  SnmpGetProtocolVersion(hAgentEntity, &version);
  m_nProtocolVersion = static_cast<int32_t>(version);
  m_sAgentEntity = EntityText(hAgentEntity);
  if (SnmpGetPort(hAgentEntity, &port) == SNMPAPI_SUCCESS) m_wAgentPort = static_cast<uint16_t>(port);
  if (SnmpGetTransport(hAgentEntity, &transport) == SNMPAPI_SUCCESS) m_wAgentTransport = transport;
  port = 0;
  transport = 0;
  m_sManagerEntity = EntityText(hManagerEntity);
  if (SnmpGetPort(hManagerEntity, &port) == SNMPAPI_SUCCESS) m_wManagerPort = static_cast<uint16_t>(port);
  if (SnmpGetTransport(hManagerEntity, &transport) == SNMPAPI_SUCCESS) m_wManagerTransport = transport;
  // Needs the version and the PDU type, so both are stored before this point.
  m_nProtocolKind = ProtocolKindOf(m_nProtocolVersion, m_nPduType);

  m_sTrapV1AgentAddress.clear();
  // Only an SNMPv1 trap PDU carries an agent address. Anything but four octets leaves the text
  // empty.
  if (m_nProtocolVersion == 1 && hPdu) {
    smiOCTETS address{0, nullptr};
    if (SnmpGetV1TrapPduData(hPdu, nullptr, &address, nullptr, nullptr, nullptr) == SNMPAPI_SUCCESS) {
      if (address.len == 4 && address.ptr)
        m_sTrapV1AgentAddress = std::to_string(address.ptr[0]) + "." + std::to_string(address.ptr[1]) + "." +
                                std::to_string(address.ptr[2]) + "." + std::to_string(address.ptr[3]);
      FreeOctets(&address);
    }
  }

  // Bindings first, so that the enterprise can be read from the last one.
  for (TSnmpValueDescriptor &vd : m_ValueArray) FreeOidAndValue(&vd.m_Oid, &vd.m_Value);
  m_ValueArray.clear();
  CopyBindings(hVbl);
  FreeOid(&m_oidEnterprise);
  if (!m_ValueArray.empty()) {
    // The enterprise is taken only from a last binding with the right OID and syntax; otherwise
    // m_oidEnterprise stays empty. It is a separate copy, so it outlives changes to the bindings.
    const TSnmpValueDescriptor &last = m_ValueArray.back();
    if (OidEquals(last.m_Oid, kSnmpTrapEnterprise0) && last.m_Value.syntax == SNMP_SYNTAX_OID)
      SnmpOidCopy(&last.m_Value.value.oid, &m_oidEnterprise);
  }

  if (m_nProtocolVersion == 3) {
    smiOCTETS name{}, contextEngine{}, securityName{}, securityEngine{}, authKey{}, privKey{};
    smiUINT32 model = 0, c1 = 0, c2 = 0, level = 0, auth = 0, priv = 0;
    if (SnmpGetContextParameters(hViewContext, &name, &contextEngine, &securityName, &securityEngine, &model,
                                 &c1, &c2, &level, &auth, &authKey, &priv, &privKey) == SNMPAPI_SUCCESS) {
      m_smiContextName = OctetsToBytes(name);
      m_smiContextEngineId = OctetsToBytes(contextEngine);
      m_smiSecurityName = OctetsToBytes(securityName);
      m_smiSecurityEngineId = OctetsToBytes(securityEngine);
      m_nSecurityModel = model;
      m_nSecurityLevel = level;
      m_nAuthProtocol = auth;
      m_nPrivProtocol = priv;
      // Keys are never kept with a notification.
      for (smiOCTETS *o : {&name, &contextEngine, &securityName, &securityEngine, &authKey, &privKey}) {
        // The two key buffers are overwritten with zeros before they are freed; the other four are
        // only freed.
        if (o == &authKey || o == &privKey) {
          if (o->ptr) std::memset(o->ptr, 0, o->len);
        }
        FreeOctets(o);
      }
    }
  } else {
    smiOCTETS community{0, nullptr};
    // For SNMPv1 and SNMPv2c the context text is the community and shares m_smiContextName, which
    // is where GetCommunity reads it.
    if (hViewContext && SnmpContextToStr(hViewContext, &community) == SNMPAPI_SUCCESS) {
      m_smiContextName = OctetsToBytes(community);
      FreeOctets(&community);
    }
  }
  // Called last because it reads the version and the second binding. It also fills the name cache
  // and marks specific v1 traps.
  GetTrapName();
  return 1;
}

int TSnmpMessage::AssignMessageXml(double nMessageTime, const TAgentXmlSettings &agent, const TUsmUser *user,
                                   const TPduXmlValues &pdu, HSNMP_VBL hVbl) {
  m_nDateTime = nMessageTime;
  m_sAgentEntity = agent.sAgentAddress;
  m_wAgentPort = static_cast<uint16_t>(agent.dwAgentPort & 0xFFFF);
  m_wAgentTransport = AddressTransport(m_sAgentEntity);
  m_sManagerEntity = agent.sManagerAddress;
  m_wManagerPort = static_cast<uint16_t>(agent.dwManagerPort & 0xFFFF);
  m_wManagerTransport = 0;
  m_nProtocolVersion = agent.dwVersion == SPV_SNMPv2c ? 2 : agent.dwVersion == SPV_SNMPv3 ? 3 : 1;
  m_nPduType = pdu.nPduType;
  m_dwErrorStatus = static_cast<uint32_t>(pdu.nErrorStatus);
  m_dwErrorIndex = static_cast<uint32_t>(pdu.nErrorIndex);
  m_dwRequestId = 0;
  m_sTrapV1AgentAddress = pdu.sAgentAddress;
  m_dwGenericTrap = static_cast<uint32_t>(pdu.nGenericType);
  m_dwSpecificTrap = static_cast<uint32_t>(pdu.nSpecificType);
  m_dwTimeStamp = pdu.dwTimeStamp;
  m_bTrapV1Specific = pdu.nGenericType == 6;
  FreeOid(&m_oidEnterprise);
  // An OID text that cannot be parsed leaves an empty enterprise instead of a half-filled
  // descriptor.
  if (!pdu.sEnterpriseOid.empty() &&
      SnmpStrToOid(pdu.sEnterpriseOid.c_str(), &m_oidEnterprise) != SNMPAPI_SUCCESS)
    m_oidEnterprise = {0, nullptr};
  m_nProtocolKind = ProtocolKindOf(m_nProtocolVersion, m_nPduType);
  ClearSecurity();
  if (m_nProtocolVersion == 3) {
    if (user) {
      m_smiContextName = TextToBytes(user->GetUserContextName());
      m_smiContextEngineId = user->sUsmUserContextEngineIdAsBytes();
      m_smiSecurityName = TextToBytes(user->GetUserSecurityName());
      m_smiSecurityEngineId = user->m_bytesUsmUserSecurityEngineId;
      m_nAuthProtocol = static_cast<uint32_t>(user->m_nUsmUserAuthProtocol);
      m_nPrivProtocol = static_cast<uint32_t>(user->m_nUsmUserPrivProtocol);
    } else {
      // Without user data both protocols are set to 1, which the getters show as "None".
      m_nAuthProtocol = m_nPrivProtocol = 1;
    }
    m_nSecurityModel = 3;
    // Levels are stored as 1, 2 and 3, the numbers GetSecurityLevel expects; SaveXml maps them
    // back.
    m_nSecurityLevel = agent.dwSecurityLevel == slAuth ? 2 : agent.dwSecurityLevel == slAuthPriv ? 3 : 1;
  } else {
    m_smiContextName = TextToBytes(agent.sCommunity);
  }
  for (TSnmpValueDescriptor &vd : m_ValueArray) FreeOidAndValue(&vd.m_Oid, &vd.m_Value);
  m_ValueArray.clear();
  // Without a binding list a v1 trap gets its three standard bindings built from the PDU values,
  // so that the getters find the layout they expect.
  if (hVbl) {
    CopyBindings(hVbl);
  } else if (pdu.nPduType == SNMP_PDU_V1TRAP) {
    smiVALUE ticks{};
    ticks.syntax = SNMP_SYNTAX_TIMETICKS;
    ticks.value.uNumber = pdu.dwTimeStamp;
    AddBinding(ConstOid(kSysUpTime0), ticks);
    smiOID trapOid{0, nullptr};
    std::string trapText;
    // Generic types 0 to 5 map to last arcs 1 to 6: type 3 gives 1.3.6.1.6.3.1.1.5.4. Type 6
    // appends .0 and the specific number to the enterprise: 1.2.3 with 42 gives 1.2.3.0.42, from
    // which GetTrapName reads 42 back.
    if (pdu.nGenericType >= 0 && pdu.nGenericType <= 5)
      trapText = "1.3.6.1.6.3.1.1.5." + std::to_string(pdu.nGenericType + 1);
    else if (pdu.nGenericType == 6)
      trapText = pdu.sEnterpriseOid + ".0." + std::to_string(static_cast<uint32_t>(pdu.nSpecificType));
    if (!trapText.empty() && SnmpStrToOid(trapText.c_str(), &trapOid) != SNMPAPI_SUCCESS)
      trapOid = {0, nullptr};
    smiVALUE trapValue{};
    trapValue.syntax = SNMP_SYNTAX_OID;
    trapValue.value.oid = trapOid;
    AddBinding(ConstOid(kSnmpTrapOid0), trapValue);
    FreeOid(&trapOid);
    smiVALUE enterprise{};
    enterprise.syntax = SNMP_SYNTAX_OID;
    // Borrowed from the member for the copy in AddBinding, so it must not be freed here. This
    // binding has to be the last one, because the v1 readers leave out the last binding.
    enterprise.value.oid = m_oidEnterprise;
    AddBinding(ConstOid(kSnmpTrapEnterprise0), enterprise);
  }
  GetTrapName();
  return 1;
}

int TSnmpMessage::AddBinding(const smiOID &sOid, const smiVALUE &sValue) {
  return InsertBinding(GetVbCount(), sOid, sValue);
}

int TSnmpMessage::InsertBinding(int nBindingIndex, const smiOID &sOid, const smiVALUE &sValue) {
  // The binding takes its own copies, so the caller keeps its OID and value. If either copy fails,
  // the list is unchanged and 0 is returned.
  TSnmpValueDescriptor vd;
  if (sOid.len && SnmpOidCopy(&sOid, &vd.m_Oid) != SNMPAPI_SUCCESS) return 0;
  vd.m_Value.syntax = SNMP_SYNTAX_NULL;
  if (!SnmpValueCopy(&sValue, &vd.m_Value)) {
    FreeOidAndValue(&vd.m_Oid, &vd.m_Value);
    return 0;
  }
  // The index is limited to the list: with three bindings -1 inserts at 0 and 10 at 3.
  const size_t at = nBindingIndex < 0 ? 0 : std::min(static_cast<size_t>(nBindingIndex), m_ValueArray.size());
  m_ValueArray.insert(m_ValueArray.begin() + static_cast<std::ptrdiff_t>(at), vd);
  // The new binding can move or become the one at index 1, from which the name is made.
  bFTrapNameCached = false;
  return 1;
}

int TSnmpMessage::SetMemoryFull() {
  m_nProtocolKind = kKindMemoryFull;
  return 1;
}

// ---- texts ----

std::string TSnmpMessage::GetMessageDate() const {
  int ms = 0;
  return FormatTm(FormatSettings().ShortDateFormat, BreakDown(m_nDateTime, &ms));
}

std::string TSnmpMessage::GetMessageTime() const {
  int ms = 0;
  const std::tm tm = BreakDown(m_nDateTime, &ms);
  std::string time = FormatTm(FormatSettings().LongTimeFormat, tm);
  char suffix[8];
  std::snprintf(suffix, sizeof suffix, ".%03d", ms);
  // The milliseconds go where MillisecondsPosition points within the formatted text, as the
  // configured time format need not end with the seconds.
  time.insert(MillisecondsPosition(time), suffix);
  return time;
}

std::string TSnmpMessage::GetTransport(uint16_t transport) {
  switch (transport) {
    case kTransportUdpIpv4:
      return "IP/UDP";
    case kTransportIpx:
      return "IPX";
    case kTransportUdpIpv6:
      return "IPv6/UDP";
    default:
      return "Unknown";
  }
}

std::string TSnmpMessage::GetPduType() const {
  switch (m_nPduType) {
    case SNMP_PDU_V1TRAP:
      return "Trap(v1)";
    case SNMP_PDU_INFORM:
      return "Inform";
    case SNMP_PDU_TRAP:
      return m_nProtocolVersion == 1 ? "Trap(v1)" : "Notification";
    default:
      return "Unknown";
  }
}

std::string TSnmpMessage::GetProtocolVersion() const {
  switch (m_nProtocolVersion) {
    case 1:
      return "SNMPv1";
    case 2:
      return "SNMPv2c";
    case 3:
      return "SNMPv3";
    default:
      return "Unknown";
  }
}

std::string TSnmpMessage::GetProtocolKind() const {
  switch (m_nProtocolKind) {
    case 1:
      return "Trap(v1)";
    case 2:
    case 3:
      return "Trap";
    case 4:
    case 5:
      return "Inform";
    default:
      return "Unknown";
  }
}

std::string TSnmpMessage::OctetsText(const std::vector<BYTE> &octets) {
  std::string text;
  if (octets.empty()) return text;
  smiOCTETS o{static_cast<smiUINT32>(octets.size()), const_cast<BYTE *>(octets.data())};
  OctetsToText(&text, o, false, false, false);
  return text;
}

std::string TSnmpMessage::GetCommunity() const {
  // For an SNMPv3 message this returns the context name, because both share one field.
  return OctetsText(m_smiContextName);
}
std::string TSnmpMessage::GetUserContextEngineId() const {
  return OctetsText(m_smiContextEngineId);
}
std::string TSnmpMessage::GetSecurityName() const {
  return OctetsText(m_smiSecurityName);
}
std::string TSnmpMessage::GetSecurityEngineId() const {
  return OctetsText(m_smiSecurityEngineId);
}

std::string TSnmpMessage::GetSecurityLevel() const {
  switch (m_nSecurityLevel) {
    case 1:
      return "No Security";
    case 2:
      return "Authentication";
    case 3:
      return "Authentication and Privacy";
    default:
      return "Unknown";
  }
}

std::string TSnmpMessage::GetAuthProtocol() const {
  // The top bit is masked off before the choice, so 80000002 hex is also shown as HMAC MD5.
  switch (m_nAuthProtocol & 0x7FFFFFFFu) {
    case 1:
      return "None";
    case 2:
      return "HMAC MD5";
    case 3:
      return "HMAC SHA";
    default:
      return "Unknown";
  }
}

std::string TSnmpMessage::GetPrivacyProtocol() const {
  switch (m_nPrivProtocol & 0x7FFFFFFFu) {
    case 1:
      return "None";
    case 2:
      return "CBC DES";
    case 3:
      return "CFB AES 128";
    default:
      return "Unknown";
  }
}

// ---- trap fields ----

bool TSnmpMessage::IsTrapConsistent() const {
  // The getters below read the value unions of bindings 0 and 1 without testing the syntax
  // themselves, so they rely on this check of both OIDs and both syntaxes.
  if (m_ValueArray.size() < 2) return false;
  const TSnmpValueDescriptor &b0 = m_ValueArray[0], &b1 = m_ValueArray[1];
  return OidEquals(b0.m_Oid, kSysUpTime0) && b0.m_Value.syntax == SNMP_SYNTAX_TIMETICKS &&
         OidEquals(b1.m_Oid, kSnmpTrapOid0) && b1.m_Value.syntax == SNMP_SYNTAX_OID;
}

bool TSnmpMessage::IsV1TrapOidBinding() const {
  return IsTrapConsistent() && m_nProtocolVersion == 1;
}

std::string TSnmpMessage::GetTrapName() {
  std::string name = "Invalid notification format";
  if (IsTrapConsistent()) {
    const TSnmpValueDescriptor &b1 = m_ValueArray[1];
    std::string oidName, syntax, value;
    int kind = 0;
    SnmpValueToText(b1.m_Oid, b1.m_Value, &oidName, &syntax, &value, &kind, false);
    // SNMPv2c and SNMPv3 keep the rendered text of the trap OID. For SNMPv1 it is replaced below
    // and remains only if the OID is neither generic nor has 0 as its last arc but one.
    name = value;
    if (m_nProtocolVersion == 1) {
      const smiOID &trap = b1.m_Value.value.oid;
      const int generic = GenericIndex(trap);
      if (generic >= 0) {
        name = std::string("Generic: ") + kGenericNames[generic];
      } else if (trap.len > 1 && trap.ptr && trap.ptr[trap.len - 2] == 0) {
        // In 1.2.3.0.42 the arc before the last is 0, so 42 is the specific number. The flag set
        // here tells Filter to search the specific number and not the generic one.
        m_dwSpecificTrap = trap.ptr[trap.len - 1];
        m_bTrapV1Specific = true;
        name = "Specific: " + std::to_string(m_dwSpecificTrap);
      }
    }
  }
  sFTrapName_SortingCache = name;
  bFTrapNameCached = true;
  return name;
}

std::string TSnmpMessage::GetTrapName_SortingCache() {
  // Saves rendering the trap OID again for each comparison of a sort; a missing cache is filled by
  // GetTrapName.
  return bFTrapNameCached ? sFTrapName_SortingCache : GetTrapName();
}

std::string TSnmpMessage::GetTrapOidString() const {
  if (!IsTrapConsistent()) return {};
  return OidToText(m_ValueArray[1].m_Value.value.oid);
}

int32_t TSnmpMessage::GetTrapGenericId() const {
  // -1 means no usable v1 trap, 0 to 5 a generic one and 6 an enterprise-specific one.
  if (!IsV1TrapOidBinding()) return -1;
  const int generic = GenericIndex(m_ValueArray[1].m_Value.value.oid);
  return generic >= 0 ? generic : 6;
}

uint32_t TSnmpMessage::GetTrapSpecificId() const {
  if (!IsV1TrapOidBinding()) return 0;
  const smiOID &trap = m_ValueArray[1].m_Value.value.oid;
  // 0 is returned for a generic trap and for an OID without the 0 arc before the last, so 0 alone
  // does not identify a specific trap.
  if (GenericIndex(trap) >= 0) return 0;
  return trap.len >= 2 && trap.ptr && trap.ptr[trap.len - 2] == 0 ? trap.ptr[trap.len - 1] : 0;
}

uint32_t TSnmpMessage::GetTrapTimeStamp() const {
  if (!IsTrapConsistent()) return 0;
  return m_ValueArray[0].m_Value.value.uNumber;
}

std::string TSnmpMessage::GetTrapTimeStampResolved() const {
  if (!IsTrapConsistent()) return {};
  return GetVbValue(0);
}

std::string TSnmpMessage::GetTrapEnterprise() const {
  if (m_oidEnterprise.len == 0) return {};
  smiVALUE value{};
  value.syntax = SNMP_SYNTAX_OID;
  value.value.oid = m_oidEnterprise;
  std::string name, syntax, text;
  int kind = 0;
  SnmpValueToText(ConstOid(kSnmpTrapEnterprise0), value, &name, &syntax, &text, &kind, false);
  return text;
}

std::string TSnmpMessage::GetTrapEnterpriseRaw() const {
  if (m_oidEnterprise.len == 0) return {};
  std::string text = OidToText(m_oidEnterprise);
  if (text.size() > kOidTextCapacity) text.resize(kOidTextCapacity);
  return text;
}

// ---- bindings ----

const TSnmpValueDescriptor *TSnmpMessage::GetVb(int nIndex) const {
  // The pointer leads into the binding list and can become invalid when bindings are inserted or
  // the message is filled again. An index outside the list gives null.
  return nIndex >= 0 && nIndex < GetVbCount() ? &m_ValueArray[static_cast<size_t>(nIndex)] : nullptr;
}

std::string TSnmpMessage::GetVbOid(int nIndex) const {
  std::string a, b, c;
  int kind = 0;
  GetVbAll(nIndex, &a, &b, &c, &kind, nullptr, nullptr, nullptr);
  return a;
}

std::string TSnmpMessage::GetVbSyntax(int nIndex) const {
  std::string a, b, c;
  int kind = 0;
  GetVbAll(nIndex, &a, &b, &c, &kind, nullptr, nullptr, nullptr);
  return b;
}

std::string TSnmpMessage::GetVbValue(int nIndex) const {
  std::string a, b, c;
  int kind = 0;
  GetVbAll(nIndex, &a, &b, &c, &kind, nullptr, nullptr, nullptr);
  return c;
}

std::string TSnmpMessage::GetVbOidRaw(int nIndex) const {
  const TSnmpValueDescriptor *vd = GetVb(nIndex);
  return vd ? OidToText(vd->m_Oid) : std::string();
}

std::string TSnmpMessage::SyntaxRawText(smiUINT32 syntax) {
  switch (syntax) {
    case 2:
      return "integer";
    case 4:
      return "octet string";
    case 5:
      return "null";
    case 6:
      return "object identifier";
    case 64:
      return "ipaddress";
    case 65:
      return "counter";
    case 66:
      return "gauge";
    case 67:
      return "timeticks";
    case 68:
      return "opaque";
    case 69:
      return "nsapaddr";
    case 70:
      return "counter64";
    case 128:
      return "nosuchobject";
    case 129:
      return "nosuchinstance";
    case 130:
      return "endofmibview";
    default:
      return "Unknown syntax";
  }
}

std::string TSnmpMessage::GetVbSyntaxRaw(int nIndex) const {
  const TSnmpValueDescriptor *vd = GetVb(nIndex);
  return vd ? SyntaxRawText(vd->m_Value.syntax) : std::string();
}

std::string TSnmpMessage::GetVbValueRaw(int nIndex) const {
  const TSnmpValueDescriptor *vd = GetVb(nIndex);
  if (!vd) return {};
  std::string oid, syntax, value;
  SnmpBindingToTexts(vd->m_Oid, vd->m_Value, &oid, &syntax, &value);
  return value;
}

int TSnmpMessage::GetVbAll(int nIndex, std::string *names, std::string *syntaxs, std::string *vals,
                           int *leafType, std::string *namesRaw, std::string *syntaxsRaw,
                           std::string *valsRaw) const {
  const TSnmpValueDescriptor *vd = GetVb(nIndex);
  if (!vd) return 0;
  int kind = 0;
  std::string n, s, v;
  SnmpValueToText(vd->m_Oid, vd->m_Value, &n, &s, &v, &kind, false);
  if (names) *names = n;
  if (syntaxs) *syntaxs = s;
  if (vals) *vals = v;
  if (leafType) *leafType = kind;
  // The raw texts are built only on request. Just the value comes from SnmpBindingToTexts; OID and
  // syntax are made from the descriptor, so o and sx are dropped.
  if (namesRaw || syntaxsRaw || valsRaw) {
    std::string o, sx, vx;
    SnmpBindingToTexts(vd->m_Oid, vd->m_Value, &o, &sx, &vx);
    if (namesRaw) *namesRaw = OidToText(vd->m_Oid);
    if (syntaxsRaw) *syntaxsRaw = SyntaxRawText(vd->m_Value.syntax);
    if (valsRaw) *valsRaw = vx;
  }
  return 1;
}

int TSnmpMessage::ShownBindingsBegin() const {
  // For SNMPv1 the first two bindings and the last one hold time stamp, trap OID and enterprise,
  // which have getters of their own. Of five bindings, indexes 2 and 3 are in the range.
  return m_nProtocolVersion == 1 ? 2 : 0;
}

int TSnmpMessage::ShownBindingsEnd() const {
  const int count = GetVbCount();
  // With two or fewer bindings the limit of 2 makes the range empty instead of ending before it
  // begins.
  return m_nProtocolVersion == 1 ? std::max(2, count - 1) : count;
}

// ---- storage ----

int TSnmpMessage::SaveXml(HQUILLDOC hXmlDoc, HQUILLNODE hXmlRootNode) {
  // Nothing already written is taken back when a later step returns 0, so the caller has to treat
  // the node as incomplete.
  if (!hXmlDoc || !hXmlRootNode) return 0;
  HQUILLNODE general = QuillFindChildW(hXmlDoc, hXmlRootNode, u"general");
  // The explaining comments are written only together with a new "general" node; an existing one
  // is filled further without them.
  if (!general) {
    const std::string name = GetTrapName();
    XmlAddComment(hXmlDoc, hXmlRootNode, u" *** " + std::u16string(name.begin(), name.end()) + u" *** ");
    // 6 means enterprise-specific: the trap definitions found for this number are listed as
    // comments, without regard to the enterprise of the message.
    if (GetTrapGenericId() == 6) {
      std::vector<std::unique_ptr<TKxString>> found;
      FindSpecificTrapReferences(GetTrapSpecificId(), found);
      for (const auto &ks : found) {
        const std::string &t = ks->Str();
        XmlAddComment(hXmlDoc, hXmlRootNode, u" *** " + std::u16string(t.begin(), t.end()) + u" *** ");
      }
    }
    XmlAddComment(hXmlDoc, hXmlRootNode, u" General ");
    general = XmlAddNode(hXmlDoc, hXmlRootNode, u"general", u"");
    if (!general) return 0;
  }
  const std::string time = DateTimeToText(m_nDateTime);
  XmlAddNode(hXmlDoc, general, u"time", std::u16string(time.begin(), time.end()));
  // Whole seconds (the milliseconds go into "time_unix_th").
  int ms = 0;
  const std::tm tm = BreakDown(m_nDateTime, &ms);
  std::tm copy = tm;
  // timegm reads the local wall clock as if it were UTC, so "time_unix" is local time in seconds;
  // the UTC value is then derived from it. timegm may alter its argument, hence the copy.
  const int64_t local = static_cast<int64_t>(timegm(&copy));
  XmlAddNodeInt64(hXmlDoc, general, u"time_unix", local);
  XmlAddNodeInt64(hXmlDoc, general, u"time_unix_utc", DateTimeToUnixUtc(UnixToDateTime(local)));
  XmlAddNodeInteger(hXmlDoc, general, u"time_unix_th", ms);
  // The SNMPv3 security engine identifier has no place in the user element.
  if (m_nProtocolVersion == 3 && !m_smiSecurityEngineId.empty())
    XmlAddNodeOctets(hXmlDoc, general, u"security_engine_id", m_smiSecurityEngineId.data(),
                     static_cast<int>(m_smiSecurityEngineId.size()));

  TAgentXmlSettings agent;
  // Texts taken from the wire are written with the characters XML cannot
  // hold replaced, so that one odd notification does not make the log
  // unwritable.
  agent.sManagerAddress = XmlStorableText(m_sManagerEntity);
  agent.dwManagerPort = m_wManagerPort;
  agent.sAgentAddress = XmlStorableText(m_sAgentEntity);
  agent.dwAgentPort = m_wAgentPort;
  agent.sCommunity = m_nProtocolVersion == 3 ? std::string() : XmlStorableText(GetCommunity());
  agent.sSetCommunity.clear();
  agent.dwTimeout = 0;
  agent.dwRetransmits = 0;
  agent.dwTransport = tpUdp;
  agent.dwVersion = m_nProtocolVersion == 2 ? SPV_SNMPv2c : m_nProtocolVersion == 3 ? SPV_SNMPv3 : SPV_SNMPv1;
  agent.bUseGetBulk = false;
  agent.dwNonRepeaters = 0;
  agent.dwMaxRepetitions = 0;
  agent.dwSecurityLevel = slNone;
  std::unique_ptr<TUsmUser> user;
  if (m_nProtocolVersion == 3) {
    // The security parameters without keys, so that a saved log reloads them.
    agent.dwSecurityLevel = m_nSecurityLevel == 2 ? slAuth : m_nSecurityLevel == 3 ? slAuthPriv : slNone;
    user = std::make_unique<TUsmUser>();
    user->SetUserSecurityName(
        XmlStorableText(std::string(m_smiSecurityName.begin(), m_smiSecurityName.end())));
    user->SetUserContextName(XmlStorableText(std::string(m_smiContextName.begin(), m_smiContextName.end())));
    user->m_bytesUsmUserContextEngineId = m_smiContextEngineId;
    user->m_bUsmUserContextEngineIdEnabled = !m_smiContextEngineId.empty();
    const uint32_t auth = m_nAuthProtocol & 0x7FFFFFFFu, priv = m_nPrivProtocol & 0x7FFFFFFFu;
    // The top bit is dropped as in the getters, and any number outside 1 to 3 is saved as no
    // protocol.
    user->m_nUsmUserAuthProtocol = auth >= 1 && auth <= 3 ? static_cast<int32_t>(auth) : kUsmProtocolNone;
    user->m_nUsmUserPrivProtocol = priv >= 1 && priv <= 3 ? static_cast<int32_t>(priv) : kUsmProtocolNone;
  }
  WriteAgentValuesXml(hXmlDoc, hXmlRootNode, agent, user.get());

  TPduXmlValues pdu;
  // The type is derived from the kind, not copied from m_nPduType, so a v1 trap is written as
  // SNMP_PDU_V1TRAP even if it arrived with another PDU type. Kinds without a match here are
  // written as SNMP_PDU_TRAP.
  pdu.nPduType = m_nProtocolKind == kKindTrapV1                                          ? SNMP_PDU_V1TRAP
                 : m_nProtocolKind == kKindInformV2c || m_nProtocolKind == kKindInformV3 ? SNMP_PDU_INFORM
                                                                                         : SNMP_PDU_TRAP;
  pdu.nErrorStatus = static_cast<smiINT32>(m_dwErrorStatus);
  pdu.nErrorIndex = static_cast<smiINT32>(m_dwErrorIndex);
  pdu.sAgentAddress = XmlStorableText(m_sTrapV1AgentAddress);
  pdu.nGenericType = GetTrapGenericId();
  pdu.nSpecificType = static_cast<int32_t>(GetTrapSpecificId());
  pdu.dwTimeStamp = GetTrapTimeStamp();
  pdu.bTimeStampAutomatic = false;
  pdu.sEnterpriseOid = GetTrapEnterpriseRaw();
  HQUILLNODE pduNode = nullptr, objects = nullptr;
  WritePduXml(hXmlDoc, hXmlRootNode, pdu, 0, &pduNode, &objects);
  if (!pduNode || !objects) return 0;
  // For a v1 trap the time stamp, trap numbers and enterprise are already in the PDU values above,
  // so their three bindings are not written again.
  const int begin = pdu.nPduType == SNMP_PDU_V1TRAP ? 2 : 0;
  const int end = pdu.nPduType == SNMP_PDU_V1TRAP ? std::max(2, GetVbCount() - 1) : GetVbCount();
  for (int i = begin; i < end; ++i) {
    const TSnmpValueDescriptor &vd = m_ValueArray[static_cast<size_t>(i)];
    if (!WriteVarBindXml(hXmlDoc, objects, i + 1, vd.m_Oid, vd.m_Value, true)) return 0;
  }
  return 1;
}

// ---- search ----

bool TSnmpMessage::MatchText(const std::string &pattern, const std::string &text, bool caseSensitive,
                             bool wholeWord) {
  // An empty pattern matches nothing; find would otherwise report it at position 0 of each text.
  if (pattern.empty()) return false;
  // Working on code points keeps a match from starting inside a UTF-8 sequence and lets one folded
  // letter replace another in place.
  std::u32string p = Utf32(pattern);
  const std::u32string original = Utf32(text);
  std::u32string t = original;
  if (!caseSensitive) {
    for (char32_t &c : p) c = FoldChar(c);
    for (char32_t &c : t) c = FoldChar(c);
  }
  if (!wholeWord) return t.find(p) != std::u32string::npos;
  // Folding maps one code point to one, so the word boundaries are taken
  // from the text as received.
  for (size_t at = t.find(p); at != std::u32string::npos; at = t.find(p, at + 1)) {
    const bool left = at == 0 || IsDelimiter(original[at - 1]);
    const size_t end = at + p.size();
    const bool right = end >= t.size() || IsDelimiter(original[end]);
    if (left && right) return true;
  }
  return false;
}

bool TSnmpMessage::Filter(int nIndex, const std::string &sSearchPattern, const TSnmpMessageSearchFilter &f) {
  const bool cs = f.bSearchOptionCaseSensitive, ww = f.bSearchOptionWholeWordOnly;
  auto m = [&](const std::string &text) { return MatchText(sSearchPattern, text, cs, ww); };
  if (f.bNo && m(std::to_string(nIndex + 1))) return true;
  if (f.bDate && m(GetMessageDate())) return true;
  if (f.bTime && m(GetMessageTime())) return true;
  if (f.bDestinationAddress && m(m_sManagerEntity)) return true;
  if (f.bDestinationPort && m(GetManagerPort())) return true;
  if (f.bSourceAddress && m(m_sAgentEntity)) return true;
  if (f.bSourcePort && m(GetAgentPort())) return true;
  if (f.bTransport && m(GetAgentTransport())) return true;
  if (f.bSnmpProtocolVersion && m(GetProtocolVersion())) return true;
  if (f.bNotification && m(GetTrapName_SortingCache())) return true;
  if (f.bMessageType && m(GetProtocolKind())) return true;
  if (f.bCommunity && m(GetCommunity())) return true;
  if (m_nProtocolKind == kKindTrapV1) {
    // The flag is set by GetTrapName or AssignMessageXml; it decides which of the two numbers is
    // searched, never both.
    if (m_bTrapV1Specific) {
      if (f.bTrapV1Specific && m(GetTrapSpecificIdString())) return true;
    } else if (f.bTrapV1Generic && m(GetTrapGenericIdString())) {
      return true;
    }
    if (f.bTrapV1AgentAddress && m(m_sTrapV1AgentAddress)) return true;
    if (f.bTrapV1TimeStamp && (m(GetTrapTimeStampString()) || m(GetTrapTimeStampResolved()))) return true;
    if (f.bTrapV1EnterpriseOid && (m(GetTrapEnterprise()) || m(GetTrapEnterpriseRaw()))) return true;
  }
  if (f.bVbOid || f.bVbSyntax || f.bVbValue) {
    const bool v1 = m_nProtocolKind == kKindTrapV1;
    // Leaves out the same bindings as ShownBindingsBegin and ShownBindingsEnd, but goes by the
    // kind and not by the version. For a v1 trap with three or fewer bindings the loop does not
    // run.
    const int begin = v1 ? 2 : 0, end = v1 ? GetVbCount() - 1 : GetVbCount();
    for (int i = begin; i < end; ++i) {
      std::string n, s, v, nr, sr, vr;
      int kind = 0;
      if (!GetVbAll(i, &n, &s, &v, &kind, &nr, &sr, &vr)) continue;
      // Both the rendered and the raw form are searched, so an OID can be found by its name as
      // well as by its numbers.
      if (f.bVbOid && (m(n) || m(nr))) return true;
      if (f.bVbSyntax && (m(s) || m(sr))) return true;
      if (f.bVbValue && (m(v) || m(vr))) return true;
    }
  }
  return false;
}

// ---- MIB trap lookup ----

namespace {

bool NodeString(hVltNode node, int item, std::string *text) {
  char buffer[1024];
  DWORD length = sizeof buffer;
  if (!VltGetNodeString(node, item, &length, buffer)) return false;
  text->assign(buffer, strnlen(buffer, sizeof buffer));
  return true;
}

std::vector<std::string> TrapNames() {
  std::vector<std::string> names;
  char buffer[1024];
  // The call with index 0 only tells whether there is anything to list; the names are collected
  // from index 1 on.
  if (!VltEnumTrap(0, buffer, sizeof buffer)) return names;
  for (int i = 1; VltEnumTrap(i, buffer, sizeof buffer); ++i)
    names.emplace_back(buffer, strnlen(buffer, sizeof buffer));
  return names;
}

void FindReferences(uint32_t nTrapNumber, const smiOID *oidEnterprise,
                    std::vector<std::unique_ptr<TKxString>> &list, TKxString *first) {
  bool firstTaken = false;
  for (const std::string &trapName : TrapNames()) {
    hVltNode node = VltMapStrToNode(trapName.c_str());
    if (!node) continue;
    LONG kind = 0, number = 0;
    if (!VltGetNodeInt(node, VLT_ITEM_TYPE, &kind) || kind != VLT_TYPE_TRAP_TYPE) continue;
    if (!VltGetNodeInt(node, VLT_ITEM_TRAP_NUMBER, &number) || static_cast<uint32_t>(number) != nTrapNumber)
      continue;
    std::string name, module, enterprise;
    if (!NodeString(node, VLT_ITEM_NAME, &name)) continue;
    const bool hasModule = NodeString(node, VLT_ITEM_MODULE, &module);
    const bool hasEnterprise = NodeString(node, VLT_ITEM_ENTERPRISE, &enterprise);
    // With an enterprise given, a trap counts only if its enterprise resolves to exactly the same
    // OID; without one the number alone decides.
    if (oidEnterprise) {
      if (!hasEnterprise) continue;
      hVltNode enterpriseNode = VltMapStrToNode(enterprise.c_str());
      if (!enterpriseNode) continue;
      smiOID oid{0, nullptr};
      if (!VltGetNodeOid(enterpriseNode, VLT_ITEM_OID, &oid)) continue;
      // Preset to unequal, so that a failed comparison does not pass as a match.
      int result = 1;
      const bool same = oid.len == oidEnterprise->len &&
                        SnmpOidCompare(&oid, oidEnterprise, 0, &result) == SNMPAPI_SUCCESS && result == 0;
      // Freed before the result is acted on, so the OID is released for traps that do not match as
      // well.
      SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&oid));
      if (!same) continue;
      // Only the first match fills first. This happens before the test for the enterprise "snmp"
      // below, so first can be set although the list stays empty.
      if (first && !firstTaken) {
        firstTaken = true;
        first->SetString(1, enterprise + "::" + name);
        first->SetString(2, name);
        first->SetString(3, hasModule ? module : std::string());
        first->SetString(4, enterprise);
      }
    }
    std::string text = "Name: " + name;
    if (hasModule) text += ", Module: " + module;
    if (hasEnterprise) {
      if (enterprise == "snmp") continue;
      text += ", Enterprise: " + enterprise;
    }
    auto entry = std::make_unique<TKxString>();
    entry->SetString(1, text);
    entry->SetString(2, name);
    entry->SetString(3, hasModule ? module : std::string());
    entry->SetString(4, hasEnterprise ? enterprise : std::string());
    list.push_back(std::move(entry));
  }
}

}  // namespace

void FindSpecificTrapReferences(uint32_t nTrapNumber, std::vector<std::unique_ptr<TKxString>> &list) {
  FindReferences(nTrapNumber, nullptr, list, nullptr);
}

void FindSpecificTrapReferencesEnterprise(uint32_t nTrapNumber, const smiOID &oidEnterprise,
                                          std::vector<std::unique_ptr<TKxString>> &list,
                                          TKxString &sFirstTrapName) {
  // Only slot 1 is cleared, and a match stores at least "::" there, so an empty slot 1 means that
  // no trap was found.
  sFirstTrapName.SetString(1, std::string());
  FindReferences(nTrapNumber, &oidEnterprise, list, &sFirstTrapName);
}

// ---- order ----

int CompareSnmpMessages(TSnmpMessage &a, TSnmpMessage &b, int nAbsoluteColumn) {
  // The result is below 0, 0 or above 0. Columns without a case of their own are ordered by time.
  int c = 0;
  switch (nAbsoluteColumn) {
    case 3:
      c = CompareTextFolded(a.GetTrapName_SortingCache(), b.GetTrapName_SortingCache());
      break;
    case 4:
      c = CompareNumber(a.m_nProtocolVersion, b.m_nProtocolVersion);
      break;
    case 5:
      c = CompareTextFolded(a.GetPduType(), b.GetPduType());
      break;
    case 6:
      c = kx::CompareAddressTexts(a.m_sAgentEntity, b.m_sAgentEntity);
      break;
    case 7:
      c = CompareNumber(a.m_wAgentPort, b.m_wAgentPort);
      break;
    case 8:
      c = kx::CompareAddressTexts(a.m_sManagerEntity, b.m_sManagerEntity);
      break;
    case 9:
      c = CompareNumber(a.m_wManagerPort, b.m_wManagerPort);
      break;
    case 10:
      c = CompareTextFolded(a.GetAgentTransport(), b.GetAgentTransport());
      break;
    default:
      break;
  }
  // Equal values fall back to the time and then to m_nArrival, which settles the order of messages
  // within the same millisecond.
  if (c == 0) c = CompareTime(a, b);
  return c != 0 ? c : CompareNumber(a.m_nArrival, b.m_nArrival);
}

void SortSnmpMessages(TSnmpMessageList &list, int nAbsoluteColumn, bool bAscending) {
  // Column 0 has no case in CompareSnmpMessages, so it sorts by time and is always ascending.
  if (nAbsoluteColumn == 0) bAscending = true;
  std::stable_sort(list.begin(), list.end(), [&](const TSnmpMessagePtr &x, const TSnmpMessagePtr &y) {
    const int c = CompareSnmpMessages(*x, *y, nAbsoluteColumn);
    // Descending order turns the whole result round, including the tie-breaks by time and arrival.
    // Neither direction returns true for equal messages, as std::stable_sort requires.
    return bAscending ? c < 0 : c > 0;
  });
}
