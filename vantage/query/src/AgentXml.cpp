// The shared agent, PDU, variable-binding and MIB-module XML elements.
#include "query/AgentXml.h"

#include <arpa/inet.h>

#include <cstdio>
#include <utility>

#include "common/StaticFunctions.h"
#include "common/StoredPassword.h"
#include "common/StringList.h"
#include "common/ValueRendering.h"
#include "common/VantageServices.h"
#include "query/AgentProfile.h"
#include "query/XmlNarrow.h"
#include "snapshot/SnapshotValues.h"
#include "snapshot/VarBindXml.h"

using namespace xmln;

namespace {

// Writes and reads the XML elements for an agent's protocol settings, a PDU with its variable
// bindings, text split into lines, and a MIB module list. Word tables translate between enum
// values and XML words in both directions, and missing or unreadable children fall back to fixed
// defaults. An agent is read into local values first and handed over only when the whole element
// could be read, after which an optional hook sees the finished agent. Callers that hold loose
// settings instead of a profile go through a temporary TAgentProfile, so both kinds share one XML
// form.
std::function<void(TAgentProfile &)> &VisualizeHook() {
  static std::function<void(TAgentProfile &)> hook;
  return hook;
}

// The maker's enterprise OID: what an unreadable trap enterprise reads as.
constexpr char kDefaultEnterpriseOid[] = "1.3.6.1.4.1.32473";

// One row of a translation table. Writer and reader use the same table, so a word added there
// works in both directions.
template <typename E>
struct Word {
  E value;
  const char *text;
};

// Linear search with a fallback: a value that has no row is written as def.
template <typename E, size_t N>
const char *ToWord(const Word<E> (&table)[N], E value, const char *def) {
  for (const auto &w : table)
    if (w.value == value) return w.text;
  return def;
}

template <typename E, size_t N>
E FromWord(const Word<E> (&table)[N], const std::string &text, E def) {
  // The comparison is exact and respects case, so "SNMPV3" does not match "SNMPv3" and gives def.
  for (const auto &w : table)
    if (text == w.text) return w.value;
  return def;
}

// These words are stored in saved files. Changing one makes existing files read as the fallback
// value.
constexpr Word<TSnmpProtocolVersion> kVersions[] = {
    {SPV_SNMPv1, "SNMPv1"}, {SPV_SNMPv2c, "SNMPv2c"}, {SPV_SNMPv3, "SNMPv3"}};
constexpr Word<TSecurityModel> kModels[] = {{smNone, "none"}, {smUsm, "usm"}, {smTsm, "tsm"}};
constexpr Word<TSecurityLevel> kLevels[] = {{slNone, "none"}, {slAuth, "auth"}, {slAuthPriv, "auth-priv"}};
constexpr Word<TTlsCertFormat> kCertFormats[] = {{tcfPemFile, "pem_file"},
                                                 {tcfAsnFile, "asn_file"},
                                                 {tcfPemBuffer, "pem_embedded"},
                                                 {tcfUnknown, "unknown"}};
constexpr Word<TTlsKeyFormat> kKeyFormats[] = {{tkfPemFile, "pem_file"},
                                               {tkfAsnFile, "asn_file"},
                                               {tkfPemBuffer, "pem_embedded"},
                                               {tkfUnknown, "unknown"}};
constexpr Word<TTlsCaFormat> kCaFormats[] = {{tcafPemFile, "pem_file"},
                                             {tcafFolder, "folder"},
                                             {tcafPemBuffer, "pem_embedded"},
                                             {tcafUnknown, "unknown"}};
// A type outside this table is written as an empty word, which ReadPduXml then reads as a get.
constexpr Word<smiINT32> kPduTypes[] = {{SNMP_PDU_GET, "get"},          {SNMP_PDU_GETNEXT, "get_next"},
                                        {SNMP_PDU_SET, "set"},          {SNMP_PDU_V1TRAP, "v1_trap"},
                                        {SNMP_PDU_GETBULK, "get_bulk"}, {SNMP_PDU_INFORM, "inform"},
                                        {SNMP_PDU_TRAP, "trap"}};
// Indexed directly by the generic trap number, 0 for coldStart to 6 for enterpriseSpecific, so the
// order is fixed and WritePduXml checks the range first.
constexpr const char *kGenericTrapNames[] = {
    "coldStart",        "warmStart",         "linkDown", "linkUp", "authenticationFailure",
    "egpNeighbourLoss", "enterpriseSpecific"};

bool ParseIpv4(const std::string &address, DWORD *number) {
  in_addr a{};
  if (inet_pton(AF_INET, address.c_str(), &a) != 1) return false;
  // The number is in network byte order, as inet_pton delivers it. number may be null when only
  // the check is wanted.
  if (number) *number = a.s_addr;
  return true;
}
bool IsIpv4Literal(const std::string &address) {
  return ParseIpv4(address, nullptr);
}
bool IsIpv6Literal(const std::string &address) {
  in6_addr a{};
  // inet_pton does not accept a zone suffix, so "fe80::1%eth0" is tested as "fe80::1". Without a
  // percent sign, find gives npos and the whole text is used.
  return inet_pton(AF_INET6, address.substr(0, address.find('%')).c_str(), &a) == 1;
}

std::string TransportWord(const TAgentProfile &agent) {
  // Only a literal IPv6 address gives an ip6 word. A host name is neither kind of literal and is
  // written with the IPv4 word.
  const bool v6 = !IsIpv4Literal(agent.sFAgentAddress) && IsIpv6Literal(agent.sFAgentAddress);
  if (agent.dwFSnmpProtocolTransport == tpTcp) return v6 ? "ip6_tcp" : "ip_tcp";
  return v6 ? "ip6_udp" : "ip_udp";
}

TTransportProtocol TransportFromWord(const std::string &word) {
  // The IP version in the word is ignored, because the address itself shows it. A missing or
  // unknown word means UDP.
  if (word == "ip_tcp" || word == "ip6_tcp") return tpTcp;
  return tpUdp;
}

// An unsigned 32-bit child: def when missing, unreadable when it does not
// convert.
uint32_t ChildUInt(HQUILLDOC doc, HQUILLNODE parent, const char *name, uint32_t missing,
                   uint32_t unreadable) {
  HQUILLNODE child = Find(doc, parent, name);
  if (!child) return missing;
  // Read as 64 bits with -1 as the failure value, so failed conversions, negative numbers and
  // numbers too large for 32 bits all end as unreadable: "4294967296" does, "4294967295" is
  // accepted.
  const int64_t v = XmlReadInt64(doc, child, -1);
  return v < 0 || v > UINT32_MAX ? unreadable : static_cast<uint32_t>(v);
}

bool ChildBoolEx(HQUILLDOC doc, HQUILLNODE parent, const char *name, bool missing, bool unreadable) {
  // Tells a missing child from one whose text is no boolean, so that the two can have different
  // defaults.
  HQUILLNODE child = Find(doc, parent, name);
  return child ? XmlReadBool(doc, child, unreadable) : missing;
}

// The comment and element names that set one TLS group apart from another, letting a single writer
// and a single reader serve all three.
struct TlsGroupText {
  const char *comment;
  const char *element;
  const char *textElement;
  const char *lineElement;
};
constexpr TlsGroupText kLocalCertificate{" Local Certificate ", "tsm_local_certificate", "cert", "cert_l"};
constexpr TlsGroupText kPrivateKey{" Private Key ", "tsm_private_key", "pkey", "pkey_l"};
constexpr TlsGroupText kCaCertificate{" CA Certificate ", "tsm_ca_certificate", "cert", "cert_l"};

void WriteTlsGroup(HQUILLDOC doc, HQUILLNODE access, const TlsGroupText &g, const std::string &fileName,
                   const char *format, const std::string &text) {
  // The text decides whether the group exists: with no text, neither the file name nor the format
  // is stored.
  if (text.empty()) return;
  Comment(doc, access, g.comment);
  HQUILLNODE group = Add(doc, access, g.element);
  if (!group) return;
  Add(doc, group, "file_name", fileName);
  Add(doc, group, "format", format);
  WriteTextLinesXml(doc, group, g.textElement, g.lineElement, "idx", text);
}

// A group's file name, format word and text; false when the group is missing.
bool ReadTlsGroup(HQUILLDOC doc, HQUILLNODE access, const TlsGroupText &g, std::string *fileName,
                  std::string *format, std::string *text) {
  HQUILLNODE group = Find(doc, access, g.element);
  // The outputs are cleared even when the group is missing, so a caller that reuses one format
  // string does not see the previous group's word.
  fileName->clear();
  format->clear();
  text->clear();
  if (!group) return false;
  *fileName = Child(doc, group, "file_name");
  *format = Child(doc, group, "format");
  ReadTextLinesXml(doc, group, g.textElement, g.lineElement, "idx", text);
  return true;
}

void WriteTsmAccess(HQUILLDOC doc, HQUILLNODE access, const TAgentProfile &a) {
  WriteTlsGroup(doc, access, kLocalCertificate, a.sFTlsLocalCertificateFileName,
                ToWord(kCertFormats, a.dwFTlsLocalCertificateFormat, "unknown"), a.sFTlsLocalCertificate);
  WriteTlsGroup(doc, access, kPrivateKey, a.sFTlsLocalPrivateKeyFileName,
                ToWord(kKeyFormats, a.dwFTlsLocalPrivateKeyFormat, "unknown"), a.sFTlsLocalPrivateKey);
  WriteTlsGroup(doc, access, kCaCertificate, a.sFTlsCaCertificateFileName,
                ToWord(kCaFormats, a.dwFTlsCaCertificateFormat, "unknown"), a.sFTlsCaCertificate);
  // An empty password leaves no element behind. If storing it fails, the user gets the message and
  // the rest of the element is still written.
  if (!a.sFTlsLocalCertificatePassword.empty()) {
    std::string message;
    if (!XmlAddStoredPassword(doc, access, W(a.sFTlsLocalCertificatePassword), &message))
      MainWindowServices().ShowError(message);
  }
  // The algorithm is stored only together with a fingerprint.
  if (!a.sFTlsAgentFingerprint.empty()) {
    Comment(doc, access, " Agent Fingerprint ");
    HQUILLNODE fp = Add(doc, access, "tsm_agent_fingerprint");
    Add(doc, fp, "fingerprint", a.sFTlsAgentFingerprint);
    Add(doc, fp, "fingerprint_algorithm", a.sFTlsAgentFingerprintAlgorithm);
  }
}

// The transport-security values of an "access" element.
struct TsmValues : TTlsLocalCredentials {
  std::string fingerprint, algorithm;
};

TsmValues ReadTsmAccess(HQUILLDOC doc, HQUILLNODE access) {
  TsmValues v;
  std::string format;
  // ReadTlsGroup runs first, as the condition, and fills format before FromWord looks at it. A
  // present group with an unknown word gives tcfUnknown, while a missing group gives tcfPemBuffer,
  // the default of a new profile.
  v.dwFTlsLocalCertificateFormat =
      ReadTlsGroup(doc, access, kLocalCertificate, &v.sFTlsLocalCertificateFileName, &format,
                   &v.sFTlsLocalCertificate)
          ? FromWord(kCertFormats, format, tcfUnknown)
          : tcfPemBuffer;
  v.dwFTlsLocalPrivateKeyFormat = ReadTlsGroup(doc, access, kPrivateKey, &v.sFTlsLocalPrivateKeyFileName,
                                               &format, &v.sFTlsLocalPrivateKey)
                                      ? FromWord(kKeyFormats, format, tkfUnknown)
                                      : tkfPemBuffer;
  // A missing CA group reads as tcafUnknown, unlike the certificate and key groups, which fall
  // back to their PEM buffer formats.
  v.dwFTlsCaCertificateFormat =
      ReadTlsGroup(doc, access, kCaCertificate, &v.sFTlsCaCertificateFileName, &format, &v.sFTlsCaCertificate)
          ? FromWord(kCaFormats, format, tcafUnknown)
          : tcafUnknown;
  v.sFTlsLocalCertificatePassword = N(XmlReadStoredPassword(doc, access));
  if (HQUILLNODE fp = Find(doc, access, "tsm_agent_fingerprint")) {
    v.fingerprint = Child(doc, fp, "fingerprint");
    v.algorithm = Child(doc, fp, "fingerprint_algorithm");
  }
  return v;
}

// The settings the agent element holds, read apart from the agent so that
// a failed read leaves it untouched.
struct AgentValues {
  std::string agentAddress = "127.0.0.1", managerAddress = "127.0.0.1";
  uint32_t agentPort = 161, managerPort = 161;
  std::string community = "public", setCommunity = "private";
  uint32_t timeout = 5, retransmits = 4;
  TSnmpProtocolVersion version = SPV_SNMPv1;
  TTransportProtocol transport = tpUdp;
  bool getBulk = true;
  uint32_t nonRepeaters = 0, maxRepetitions = 100;
  TSecurityLevel level = slNone;
  TSecurityModel model = smNone;
};

void ReadGeneralValues(HQUILLDOC doc, HQUILLNODE protocol, AgentValues &v) {
  v.agentAddress = Child(doc, protocol, "agent_address", "127.0.0.1");
  // A number beyond 65535 names no port: it reads as unreadable.
  v.agentPort = ChildUInt(doc, protocol, "agent_port", 161, 161);
  // ChildUInt lets through the full 32-bit range, so a port such as 70000 arrives here and becomes
  // 161.
  if (v.agentPort > 65535) v.agentPort = 161;
  v.managerAddress = Child(doc, protocol, "manager_address", "127.0.0.1");
  v.managerPort = ChildUInt(doc, protocol, "manager_port", 161, 161);
  v.transport = TransportFromWord(Child(doc, protocol, "transport"));
  v.version = FromWord(kVersions, Child(doc, protocol, "version"), SPV_SNMPv1);
  // Under SNMPv3 a missing element means USM, but a present one with an unknown word means smNone,
  // and then no credentials are read. For the older versions the element is ignored and the model
  // stays smNone.
  if (v.version == SPV_SNMPv3)
    v.model = Find(doc, protocol, "security_model")
                  ? FromWord(kModels, Child(doc, protocol, "security_model"), smNone)
                  : smUsm;
  v.retransmits = ChildUInt(doc, protocol, "retransmits", 4, 4);
  v.timeout = ChildUInt(doc, protocol, "timeout", 5, 5);
  // A missing get_bulk means true, which is also what an SNMPv1 element gives because the writer
  // leaves it out there; unreadable text means false.
  v.getBulk = ChildBoolEx(doc, protocol, "get_bulk", true, false);
  v.nonRepeaters = ChildUInt(doc, protocol, "non_repeaters", 0, 0);
  // Missing and unreadable differ here too: no element gives 100, while text that is no valid
  // number gives 10.
  v.maxRepetitions = ChildUInt(doc, protocol, "max_repetitions", 100, 10);
}

std::string LineIndex(int index) {
  char buffer[16];
  // Pads to at least three digits, so 7 becomes "007" and 1000 stays "1000". The longest int, with
  // its sign and end mark, needs 12 bytes of the buffer.
  snprintf(buffer, sizeof buffer, "%03d", index);
  return buffer;
}

}  // namespace

// Replaces the previous hook, as there is one for the whole process. An empty function turns it
// off, since ReadAgentXml tests the hook before calling it.
void SetAgentXmlVisualizeHook(std::function<void(TAgentProfile &)> hook) {
  VisualizeHook() = std::move(hook);
}

bool WriteAgentXml(HQUILLDOC doc, HQUILLNODE parent, const TAgentProfile &a) {
  if (!doc || !parent) return false;
  Comment(doc, parent, " Protocol ");
  HQUILLNODE protocol = Add(doc, parent, "protocol");
  if (!protocol) return false;
  Add(doc, protocol, "agent_address", a.sFAgentAddress);
  AddInt(doc, protocol, "agent_port", a.dwFAgentSnmpPort);
  if (!a.sFManagerAddress.empty()) Add(doc, protocol, "manager_address", a.sFManagerAddress);
  if (a.dwFManagerSnmpPort != 0) AddInt(doc, protocol, "manager_port", a.dwFManagerSnmpPort);
  Add(doc, protocol, "transport", TransportWord(a));
  Add(doc, protocol, "type", "SNMP");
  Add(doc, protocol, "version", ToWord(kVersions, a.dwFSnmpProtocolVersion, "SNMPv1"));
  // Written for every version, although the reader takes it into account only under SNMPv3.
  Add(doc, protocol, "security_model", ToWord(kModels, a.dwFSecurityModel, "none"));
  AddInt(doc, protocol, "retransmits", a.dwFRetransmits);
  AddInt(doc, protocol, "timeout", a.dwFTimeout);
  // SNMPv1 has no GetBulk request. With bulk switched off the two numbers are not stored either,
  // and they read back as 0 and 100.
  if (a.dwFSnmpProtocolVersion != SPV_SNMPv1) {
    AddBool(doc, protocol, "get_bulk", a.bFUseGetBulk);
    if (a.bFUseGetBulk) {
      AddInt(doc, protocol, "non_repeaters", a.dwFNonRepeaters);
      AddInt(doc, protocol, "max_repetitions", a.dwFMaxRepetitions);
    }
  }
  // Added even if no branch below fills it, as with SNMPv3 and smNone, because ReadAgentXml fails
  // without an "access" element.
  HQUILLNODE access = Add(doc, protocol, "access");
  if (!access) return false;
  if (a.dwFSnmpProtocolVersion != SPV_SNMPv3) {
    Add(doc, access, "community", a.sFCommunity);
    Add(doc, access, "set_community", a.sFSetCommunity);
  } else if (a.dwFSecurityModel == smUsm) {
    Add(doc, access, "security_level", ToWord(kLevels, a.dwFSecurityLevel, "none"));
    // The profile name goes along with the user and is passed again on reading, so it must be set
    // on both sides beforehand.
    if (a.FUsmUser) a.FUsmUser->WriteUserToXmlProfile3(doc, access, a.sFAgentProfileName);
  } else if (a.dwFSecurityModel == smTsm) {
    WriteTsmAccess(doc, access, a);
  }
  return true;
}

bool ReadAgentXml(HQUILLDOC doc, HQUILLNODE protocol, TAgentProfile &agent) {
  if (!doc || !protocol) return false;
  // Everything is gathered in v, user and tsm first. Each return of false comes before the first
  // assignment to agent, and that keeps a failed read from leaving it half changed.
  AgentValues v;
  ReadGeneralValues(doc, protocol, v);
  HQUILLNODE access = Find(doc, protocol, "access");
  if (!access) return false;
  TUsmUser user;
  user.Clear();
  TsmValues tsm;
  if (v.version != SPV_SNMPv3) {
    v.community = Child(doc, access, "community", "public");
    v.setCommunity = Child(doc, access, "set_community", "private");
  } else if (v.model == smUsm) {
    v.level = FromWord(kLevels, Child(doc, access, "security_level"), slNone);
    // Uses the name the agent already holds, so a caller reading a profile must set
    // sFAgentProfileName before this call.
    user.ReadUserFromXmlProfile3(doc, access, agent.sFAgentProfileName);
  } else if (v.model == smTsm) {
    tsm = ReadTsmAccess(doc, access);
  }
  agent.sFAgentAddress = v.agentAddress;
  agent.dwFAgentSnmpPort = v.agentPort;
  agent.sFManagerAddress = v.managerAddress;
  agent.dwFManagerSnmpPort = v.managerPort;
  agent.sFCommunity = v.community;
  agent.sFSetCommunity = v.setCommunity;
  agent.dwFTimeout = v.timeout;
  agent.dwFRetransmits = v.retransmits;
  agent.dwFSnmpProtocolTransport = v.transport;
  agent.dwFSnmpProtocolVersion = v.version;
  agent.bFUseGetBulk = v.getBulk;
  agent.dwFNonRepeaters = v.nonRepeaters;
  agent.dwFMaxRepetitions = v.maxRepetitions;
  agent.dwFSecurityLevel = v.level;
  agent.dwFSecurityModel = v.model;
  // Only the credentials of the model in use are replaced; those of the other model stay in the
  // agent as they were.
  if (v.version == SPV_SNMPv3 && v.model == smUsm) {
    agent.FUsmUser->Clear();
    agent.FUsmUser->Copy(user);
  } else if (v.version == SPV_SNMPv3 && v.model == smTsm) {
    agent.CopyTlsLocalCredentials(tsm);
    agent.sFTlsAgentFingerprint = tsm.fingerprint;
    agent.sFTlsAgentFingerprintAlgorithm = tsm.algorithm;
  }
  // Runs last, so the hook sees the complete agent and may change it. ReadProfileContent restores
  // the manager fields only after this point, so the hook still sees the ones from the XML.
  if (VisualizeHook()) VisualizeHook()(agent);
  return true;
}

namespace {

// The agent a loose set of values describes; the model and the
// transport-security values only when withSecurity.
void FillAgent(TAgentProfile &agent, const TAgentXmlSettings &v, const TUsmUser *user, bool withSecurity) {
  agent.sFManagerAddress = v.sManagerAddress;
  agent.dwFManagerSnmpPort = v.dwManagerPort;
  agent.sFAgentAddress = v.sAgentAddress;
  agent.dwFAgentSnmpPort = v.dwAgentPort;
  agent.sFCommunity = v.sCommunity;
  agent.sFSetCommunity = v.sSetCommunity;
  agent.dwFTimeout = v.dwTimeout;
  agent.dwFRetransmits = v.dwRetransmits;
  agent.dwFSnmpProtocolTransport = v.dwTransport;
  agent.dwFSnmpProtocolVersion = v.dwVersion;
  agent.bFUseGetBulk = v.bUseGetBulk;
  agent.dwFNonRepeaters = v.dwNonRepeaters;
  agent.dwFMaxRepetitions = v.dwMaxRepetitions;
  agent.dwFSecurityLevel = v.dwSecurityLevel;
  if (withSecurity) {
    agent.dwFSecurityModel = v.dwSecurityModel;
    agent.CopyTlsLocalCredentials(v);
    agent.sFTlsAgentFingerprint = v.sTlsAgentFingerprint;
    agent.sFTlsAgentFingerprintAlgorithm = v.sTlsAgentFingerprintAlgorithm;
  } else {
    // Without security data the model follows from the version: SNMPv3 means USM, the older
    // versions mean none. v's own model is ignored.
    agent.dwFSecurityModel = v.dwVersion == SPV_SNMPv3 ? smUsm : smNone;
  }
  // Cleared in any case, so a null user results in an empty one.
  agent.FUsmUser->Clear();
  if (user) agent.FUsmUser->Copy(*user);
}

void TakeAgent(const TAgentProfile &agent, TAgentXmlSettings &v, std::unique_ptr<TUsmUser> &user,
               bool withSecurity) {
  v.sManagerAddress = agent.sFManagerAddress;
  v.dwManagerPort = agent.dwFManagerSnmpPort;
  v.sAgentAddress = agent.sFAgentAddress;
  v.dwAgentPort = agent.dwFAgentSnmpPort;
  v.sCommunity = agent.sFCommunity;
  v.sSetCommunity = agent.sFSetCommunity;
  v.dwTimeout = agent.dwFTimeout;
  v.dwRetransmits = agent.dwFRetransmits;
  v.dwTransport = agent.dwFSnmpProtocolTransport;
  v.dwVersion = agent.dwFSnmpProtocolVersion;
  v.bUseGetBulk = agent.bFUseGetBulk;
  v.dwNonRepeaters = agent.dwFNonRepeaters;
  v.dwMaxRepetitions = agent.dwFMaxRepetitions;
  v.dwSecurityLevel = agent.dwFSecurityLevel;
  // Without withSecurity the caller's model and TLS values stay as they were instead of being
  // reset.
  if (withSecurity) {
    v.dwSecurityModel = agent.dwFSecurityModel;
    v.CopyTlsLocalCredentials(agent);
    v.sTlsAgentFingerprint = agent.sFTlsAgentFingerprint;
    v.sTlsAgentFingerprintAlgorithm = agent.sFTlsAgentFingerprintAlgorithm;
  }
  // An existing user object is refilled, not replaced, so pointers the caller holds to it stay
  // valid.
  if (!user) user = std::make_unique<TUsmUser>();
  user->Clear();
  user->Copy(*agent.FUsmUser);
}

bool WriteValues(HQUILLDOC doc, HQUILLNODE parent, const TAgentXmlSettings &values, const TUsmUser *user,
                 bool withSecurity) {
  TAgentProfile agent;
  FillAgent(agent, values, user, withSecurity);
  return WriteAgentXml(doc, parent, agent);
}

bool ReadValues(HQUILLDOC doc, HQUILLNODE protocol, TAgentXmlSettings *values,
                std::unique_ptr<TUsmUser> &user, bool withSecurity) {
  if (!values) return false;
  TAgentProfile agent;
  // On failure neither values nor user has been touched, because both are filled only by
  // TakeAgent.
  if (!ReadAgentXml(doc, protocol, agent)) return false;
  TakeAgent(agent, *values, user, withSecurity);
  return true;
}

}  // namespace

// The full form: the security model comes from values, and so do the TLS credentials and the
// fingerprint.
bool WriteAgentSettingsXml(HQUILLDOC doc, HQUILLNODE parent, const TAgentXmlSettings &values,
                           const TUsmUser *user) {
  return WriteValues(doc, parent, values, user, true);
}

// The short form for callers with only communities or a USM user; an SNMPv3 agent is written as
// USM here.
bool WriteAgentValuesXml(HQUILLDOC doc, HQUILLNODE parent, const TAgentXmlSettings &values,
                         const TUsmUser *user) {
  return WriteValues(doc, parent, values, user, false);
}

bool ReadAgentSettingsXml(HQUILLDOC doc, HQUILLNODE protocol, TAgentXmlSettings *values,
                          std::unique_ptr<TUsmUser> &user) {
  return ReadValues(doc, protocol, values, user, true);
}

// Counterpart of WriteAgentValuesXml. An element that uses TSM is still read without error, but
// its model and TLS values do not reach the caller.
bool ReadAgentAndUserXml(HQUILLDOC doc, HQUILLNODE protocol, TAgentXmlSettings *values,
                         std::unique_ptr<TUsmUser> &user) {
  return ReadValues(doc, protocol, values, user, false);
}

bool WriteTextLinesXml(HQUILLDOC doc, HQUILLNODE parent, const char *elementName, const char *lineName,
                       const char *indexName, const std::string &text) {
  if (!doc || !parent) return false;
  HQUILLNODE element = Add(doc, parent, elementName);
  if (!element) return false;
  int index = 0;
  size_t at = 0;
  // Splits at CR, LF or CR LF and numbers the lines from 000. The text "a\r\nb\n\nc" gives "a",
  // "b", an empty line and "c". A final line break adds no empty line, because at then equals the
  // size and the loop ends.
  while (at < text.size()) {
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) end = text.size();
    HQUILLNODE line = Add(doc, element, lineName, text.substr(at, end - at));
    if (!line || !Attr(doc, line, indexName, LineIndex(index++))) return false;
    // Steps over the LF of a CR LF pair; otherwise each such break would also produce an empty
    // line.
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    at = end + 1;
  }
  return true;
}

bool ReadTextLinesXml(HQUILLDOC doc, HQUILLNODE parent, const char *elementName, const char *lineName,
                      const char *, std::string *text) {
  // Cleared before the search, so a missing element leaves empty text and not the caller's old
  // value.
  text->clear();
  HQUILLNODE element = Find(doc, parent, elementName);
  if (!element) return false;
  XmlForEachElement(doc, element, [&](HQUILLNODE line) {
    // Each line gets CR LF, the last one too, so "a\nb" written and read back is "a\r\nb\r\n".
    // Writing that again gives the same two lines. The index attribute is not consulted; the order
    // of the elements counts.
    if (Name(doc, line) == lineName) *text += XmlGetNodeText(doc, line, std::string()) + "\r\n";
  });
  return true;
}

bool WriteVarBindListXml(HQUILLDOC doc, HQUILLNODE parent, HSNMP_VBL vbl, HQUILLNODE *objectsOut) {
  // Set to null first, so that the caller has no stale node after an early return.
  if (objectsOut) *objectsOut = nullptr;
  if (!doc || !parent) return false;
  Comment(doc, parent, " Objects ");
  HQUILLNODE objects = Add(doc, parent, "objects");
  if (objectsOut) *objectsOut = objects;
  if (!objects) return false;
  // A null list is allowed and produces an empty "objects" element, which ReadVarBindListXml
  // accepts.
  const smiUINT32 count = vbl ? SnmpCountVbl(vbl) : 0;
  // WinSNMP counts variable bindings from 1, so the loop includes count itself.
  for (smiUINT32 i = 1; i <= count; ++i) {
    smiOID oid{0, nullptr};
    smiVALUE value{};
    // A binding that cannot be fetched is left out without failing the list. Its number is skipped
    // too: if the second of three fails, 1 and 3 are written.
    if (SnmpGetVb(vbl, i, &oid, &value) != SNMPAPI_SUCCESS) continue;
    const bool ok = WriteVarBindXml(doc, objects, static_cast<int>(i), oid, value, true);
    // Freed before ok is tested, so that a failed write does not leak the binding.
    FreeOidAndValue(&oid, &value);
    if (!ok) return false;
  }
  return true;
}

bool ReadVarBindListXml(HQUILLDOC doc, HQUILLNODE objects, HSNMP_VBL vbl) {
  if (!doc || !objects) return false;
  bool anyChild = false, anyRead = false;
  XmlForEachElement(doc, objects, [&](HQUILLNODE child) {
    anyChild = true;
    // Other elements are passed over but still count as children, so a list holding nothing but
    // foreign elements fails at the end.
    if (Name(doc, child) != "object") return;
    smiOID oid{0, nullptr};
    smiVALUE value{};
    if (!ReadVarBindXmlDefault(doc, child, &oid, &value)) {
      MainWindowServices().ShowError("Error reading object from XML file.");
      // Leaves only this callback, so the remaining objects are still read after the message.
      return;
    }
    anyRead = true;
    // Index 0 tells WinSNMP to append the binding at the end. With a null vbl the objects are only
    // checked for being readable.
    if (vbl) (void)SnmpSetVb(vbl, 0, &oid, &value);
    FreeOidAndValue(&oid, &value);
  });
  // An empty list is a success, and so is one where at least one object could be read; false means
  // there were children but none was usable.
  return anyRead || !anyChild;
}

bool WritePduXml(HQUILLDOC doc, HQUILLNODE parent, const TPduXmlValues &p, HSNMP_VBL vbl, HQUILLNODE *pduOut,
                 HQUILLNODE *objectsOut) {
  if (pduOut) *pduOut = nullptr;
  if (objectsOut) *objectsOut = nullptr;
  if (!doc || !parent) return false;
  Comment(doc, parent, " Pdu ");
  HQUILLNODE pdu = Add(doc, parent, "pdu");
  if (pduOut) *pduOut = pdu;
  if (!pdu) return false;
  Add(doc, pdu, "pdu_type", ToWord(kPduTypes, p.nPduType, ""));
  // These fields belong to the SNMPv1 trap format alone; later versions carry the same information
  // as variable bindings.
  if (p.nPduType == SNMP_PDU_V1TRAP) {
    Add(doc, pdu, "v1_trap_agent_address", p.sAgentAddress);
    HQUILLNODE generic = AddInt(doc, pdu, "v1_trap_generic_type", p.nGenericType);
    // The range test protects the table access, and numbers outside 0 to 6 are labelled "unknown".
    // The name attributes are for people reading the file, as ReadPduXml looks only at the numbers
    // and the OID text.
    Attr(doc, generic, "name",
         p.nGenericType >= 0 && p.nGenericType <= 6 ? kGenericTrapNames[p.nGenericType] : "unknown");
    AddInt(doc, pdu, "v1_trap_specific_type", p.nSpecificType);
    HQUILLNODE stamp = AddInt(doc, pdu, "v1_trap_time_stamp", p.dwTimeStamp);
    Attr(doc, stamp, "name", TimeTicksText(p.dwTimeStamp));
    AddBool(doc, pdu, "v1_trap_time_stamp_automatic", p.bTimeStampAutomatic);
    HQUILLNODE enterprise = Add(doc, pdu, "v1_trap_enterprise_oid", p.sEnterpriseOid);
    std::string name;
    OidTextToNameText(&name, p.sEnterpriseOid, false);
    // An OID without a known name gets no attribute at all, instead of an empty one.
    if (!name.empty()) Attr(doc, enterprise, "name", name);
  }
  if (p.nPduType == SNMP_PDU_GETBULK) {
    AddInt(doc, pdu, "non_repeaters", p.nNonRepeaters);
    AddInt(doc, pdu, "max_repetitions", p.nMaxRepetitions);
  }
  AddInt(doc, pdu, "error_status", p.nErrorStatus);
  AddInt(doc, pdu, "error_index", p.nErrorIndex);
  return WriteVarBindListXml(doc, pdu, vbl, objectsOut);
}

bool ReadPduXml(HQUILLDOC doc, HQUILLNODE pdu, TPduXmlValues *out, HSNMP_VBL vbl) {
  *out = TPduXmlValues{};
  // out has already been reset at this point, so a caller that gets false does not find values
  // from an earlier read in it.
  if (!doc || !pdu || Name(doc, pdu) != "pdu") return false;
  out->nPduType = FromWord(kPduTypes, Child(doc, pdu, "pdu_type"), SNMP_PDU_GET);
  // The fields below are read whatever the PDU type is. The writer omits those that do not belong
  // to the type, and a missing number gives 0.
  out->nErrorStatus = static_cast<smiINT32>(ChildInt(doc, pdu, "error_status", 0));
  out->nErrorIndex = static_cast<smiINT32>(ChildInt(doc, pdu, "error_index", 0));
  out->nNonRepeaters = static_cast<smiINT32>(ChildInt(doc, pdu, "non_repeaters", 0));
  out->nMaxRepetitions = static_cast<smiINT32>(ChildInt(doc, pdu, "max_repetitions", 0));
  const std::string address = Child(doc, pdu, "v1_trap_agent_address");
  DWORD number = 0;
  // The text and its number are set together or not at all, so an address that does not parse
  // leaves both at their defaults.
  if (!address.empty() && ParseIpv4(address, &number)) {
    out->sAgentAddress = address;
    out->dwAgentAddress = number;
  }
  out->nGenericType = static_cast<int32_t>(ChildInt(doc, pdu, "v1_trap_generic_type", 0));
  out->nSpecificType = static_cast<int32_t>(ChildInt(doc, pdu, "v1_trap_specific_type", 0));
  out->dwTimeStamp = static_cast<uint32_t>(ChildInt(doc, pdu, "v1_trap_time_stamp", 0));
  out->bTimeStampAutomatic = ChildBool(doc, pdu, "v1_trap_time_stamp_automatic", false);
  if (Find(doc, pdu, "v1_trap_enterprise_oid")) {
    const std::string text = Child(doc, pdu, "v1_trap_enterprise_oid");
    smiOID oid{0, nullptr};
    // The conversion serves only as a check. Valid text is kept as written, text that is no OID is
    // replaced by the default, and an empty element keeps the default of TPduXmlValues.
    if (!text.empty()) out->sEnterpriseOid = TextToOid(text, &oid) ? text : kDefaultEnterpriseOid;
    FreeOid(&oid);
  }
  HQUILLNODE objects = Find(doc, pdu, "objects");
  // Without "objects" the result is false, although the fields above have already been filled in.
  return objects ? ReadVarBindListXml(doc, objects, vbl) : false;
}

bool WriteMibModulesXml(HQUILLDOC doc, HQUILLNODE parent, bool load, bool keep, const TStringList *modules) {
  if (!doc || !parent) return false;
  // With both flags off and no modules no element is written, and that counts as success.
  if (!load && !keep && (!modules || modules->Empty())) return true;
  Comment(doc, parent, " MIB Modules ");
  HQUILLNODE element = Add(doc, parent, "mib_modules");
  if (!element) return false;
  HQUILLNODE general = Add(doc, element, "general");
  AddBool(doc, general, "load_mib_modules", load);
  AddBool(doc, general, "keep_loaded_mib_modules", keep);
  // modules may be null, in which case only the two flags are stored.
  for (int i = 0; modules && i < modules->Count(); ++i) {
    HQUILLNODE module = Add(doc, element, "mib_module", modules->Strings(i));
    // A non-null object marks a module as one to load. The attribute is written only then, and the
    // reader takes its absence as false.
    if (module && modules->Objects(i)) Attr(doc, module, "load", "true");
  }
  return true;
}

bool ReadMibModulesXml(HQUILLDOC doc, HQUILLNODE element, bool *load, bool *keep, TStringList *modules) {
  if (!modules) return false;
  // The list and both flags are reset before anything is looked up, so a false result leaves an
  // empty list and not the previous modules.
  modules->Clear();
  *load = *keep = false;
  HQUILLNODE general = doc && element ? Find(doc, element, "general") : nullptr;
  // The "general" element is required, as the writer adds it to each element it makes. Without it
  // the module names are not read either.
  if (!general) return false;
  *load = ChildBool(doc, general, "load_mib_modules", false);
  *keep = ChildBool(doc, general, "keep_loaded_mib_modules", false);
  XmlForEachElement(doc, element, [&](HQUILLNODE child) {
    if (Name(doc, child) != "mib_module") return;
    const std::string name = XmlGetNodeText(doc, child, std::string());
    if (name.empty()) return;
    // LoadFlag turns the attribute into the object value that the writer later tests for null.
    modules->Add(name, TAgentProfile::LoadFlag(XmlReadAttributeBool(doc, child, u"load", false)));
  });
  return true;
}
