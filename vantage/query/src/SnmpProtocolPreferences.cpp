// The protocol settings of one agent profile and their settings store.
#include "query/SnmpProtocolPreferences.h"

#include <charconv>
#include <filesystem>

#include "common/RegistryIniFile.h"
#include "common/ValueRendering.h"
#include "query/AgentProfile.h"
#include "security/UsmUser.h"

namespace {

constexpr uint32_t kDefaultSnmpPort = 161;
constexpr uint32_t kMaxSnmpPort = 65535;

TRegistryIniFile Settings() {
  return TRegistryIniFile::VantageSettings();
}

// Enumerations and Booleans keep the low 8 bits of the number read; an
// ordinal beyond the enumeration reads as its first value.
template <typename Enum>
Enum LowByteEnum(int32_t value, Enum last) {
  const uint32_t ordinal = static_cast<uint32_t>(value) & 0xFFu;
  return ordinal <= static_cast<uint32_t>(last) ? static_cast<Enum>(ordinal) : static_cast<Enum>(0);
}

// A port text of the history: a number from 0 to 65535, else 161.
uint32_t PortFromText(const std::string &text) {
  uint32_t port = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (ec != std::errc() || end != text.data() + text.size() || port > kMaxSnmpPort) return kDefaultSnmpPort;
  return port;
}

// Exact case: any other text is SNMPv1.
TSnmpProtocolVersion VersionFromText(const std::string &text) {
  if (text == "SNMPv2c") return SPV_SNMPv2c;
  if (text == "SNMPv3") return SPV_SNMPv3;
  return SPV_SNMPv1;
}

bool ParseField(const std::string &text, uint32_t *value, const char *message, std::string *error) {
  if (TextToUInt32(value, text, message, true)) return true;
  *error = message;
  return false;
}

}  // namespace

TSnmpProtocolPreferences::TSnmpProtocolPreferences() : FUsmUser(std::make_unique<TUsmUser>()) {
  ReadRegIniSnmpProtocolSettings();
  (void)FUsmUser->ReadUserFromProfile(UserRegistryPath(), kDefaultSnmpPort);
  // Older versions kept only the user's name in the section.
  if (!sFUserName.empty() && !bUserFromSessionProfileExistBackwardCompatibilityCheck)
    (void)FUsmUser->ReadUser(sFUserName, false);
}

TSnmpProtocolPreferences::~TSnmpProtocolPreferences() = default;

std::string TSnmpProtocolPreferences::UserRegistryPath() const {
  return std::string(kVantageRegistryRoot) + "\\" + sFRegistrySection;
}

void TSnmpProtocolPreferences::CopyTsmValuesFrom(const TTlsLocalCredentials &tls,
                                                 const std::string &fingerprint,
                                                 const std::string &algorithm) {
  CopyTlsLocalCredentials(tls);
  sFTlsAgentFingerprint = fingerprint;
  sFTlsAgentFingerprintAlgorithm = algorithm;
}

bool TSnmpProtocolPreferences::ReadFromAgentProfile(const TAgentProfile &ap) {
  sFCommunity = ap.sFCommunity;
  sFSetCommunity = ap.sFSetCommunity;
  dwFTimeout = ap.dwFTimeout;
  dwFRetransmits = ap.dwFRetransmits;
  dwFSnmpPort = ap.dwFAgentSnmpPort;
  dwFSnmpProtocolVersion = ap.dwFSnmpProtocolVersion;
  dwFSnmpProtocolTransport = ap.dwFSnmpProtocolTransport;
  bFUseGetBulk = ap.bFUseGetBulk;
  dwFNonRepeaters = ap.dwFNonRepeaters;
  dwFMaxRepetitions = ap.dwFMaxRepetitions;
  dwFSecurityLevel = ap.dwFSecurityLevel;
  dwFSecurityModel = ap.dwFSecurityModel;
  // The profile keeps its user and its TLS settings whatever version it
  // uses now (saving writes only those of the chosen model): both are read,
  // so that choosing the model again shows them rather than empty fields,
  // which OK would then store over them.
  if (ap.FUsmUser) FUsmUser->Copy(*ap.FUsmUser);
  CopyTsmValuesFrom(ap, ap.sFTlsAgentFingerprint, ap.sFTlsAgentFingerprintAlgorithm);
  return true;
}

bool TSnmpProtocolPreferences::SaveToAgentProfile(TAgentProfile &ap) const {
  ap.sFCommunity = sFCommunity;
  ap.sFSetCommunity = sFSetCommunity;
  ap.dwFTimeout = dwFTimeout;
  ap.dwFRetransmits = dwFRetransmits;
  ap.dwFAgentSnmpPort = dwFSnmpPort;
  ap.dwFSnmpProtocolVersion = dwFSnmpProtocolVersion;
  ap.dwFSnmpProtocolTransport = dwFSnmpProtocolTransport;
  ap.bFUseGetBulk = bFUseGetBulk;
  ap.dwFNonRepeaters = dwFNonRepeaters;
  ap.dwFMaxRepetitions = dwFMaxRepetitions;
  ap.dwFSecurityLevel = dwFSecurityLevel;
  ap.dwFSecurityModel = dwFSecurityModel;
  if (dwFSnmpProtocolVersion == SPV_SNMPv3) {
    if (dwFSecurityModel == smUsm) {
      ap.FUsmUser->Copy(*FUsmUser);
    } else if (dwFSecurityModel == smTsm) {
      ap.CopyTlsLocalCredentials(*this);
      ap.sFTlsAgentFingerprint = sFTlsAgentFingerprint;
      ap.sFTlsAgentFingerprintAlgorithm = sFTlsAgentFingerprintAlgorithm;
    }
  }
  return true;
}

void TSnmpProtocolPreferences::ReadRegIniSnmpProtocolSettings() {
  const TRegistryIniFile ini = Settings();
  const std::string &s = sFRegistrySection;
  const int32_t retransmits = ini.ReadInteger(s, "Retransmits", 4);
  dwFRetransmits = retransmits == -1 ? 4 : static_cast<uint32_t>(retransmits);
  const int32_t timeout = ini.ReadInteger(s, "Timeout", 5);
  dwFTimeout = timeout == -1 ? 5 : timeout == 0 ? 1 : static_cast<uint32_t>(timeout);
  dwFNonRepeaters = static_cast<uint32_t>(ini.ReadInteger(s, "NonRepeaters", 0));
  dwFMaxRepetitions = static_cast<uint32_t>(ini.ReadInteger(s, "MaxRepetitions", 10));
  dwFSnmpProtocolVersion = VersionFromText(ini.ReadString(s, "ProtocolVersion", "SNMPv1"));
  sFUserName = ini.ReadString(s, "UserName", "");
  sFUserFromSessionProfile = ini.ReadString(s, "UserFromSessionProfile", "");
  bUserFromSessionProfileExistBackwardCompatibilityCheck =
      (ini.ReadInteger(s, "VantageV10BackwardCompatibility", 0) & 0xFF) != 0;
  dwFSecurityLevel = LowByteEnum(ini.ReadInteger(s, "SecurityLevel", 0), slAuthPriv);
  dwFSecurityModel = LowByteEnum(ini.ReadInteger(s, "SecurityModel", 0), smTsm);
  if (dwFSnmpProtocolVersion == SPV_SNMPv3 && dwFSecurityModel == smNone) dwFSecurityModel = smUsm;
  sFAgentAddress = ini.ReadString(s, "AgentAddress", "");
  bFUseGetBulk = (ini.ReadInteger(s, "WalkUseGetBulk", 1) & 0xFF) != 0;

  ReadComboHistory(ini, kCommunitiesHistorySection, "Community_", CommunityHistory, "public");
  ReadComboHistory(ini, kCommunitiesHistorySection, "SetCommunity_", SetCommunityHistory, "private");
  ReadComboHistory(ini, kSnmpPortsHistorySection, "SNMPPort_", SnmpPortHistory, "161");
  sFCommunity = CommunityHistory.Text();
  sFSetCommunity = SetCommunityHistory.Text();
  if (SnmpPortHistory.Text().empty()) SnmpPortHistory.SetText("161");
  dwFSnmpPort = PortFromText(SnmpPortHistory.Text());
}

void TSnmpProtocolPreferences::WriteRegIniSnmpProtocolSettings() const {
  const TRegistryIniFile ini = Settings();
  const std::string &s = sFRegistrySection;
  if (dwFRetransmits != kSnmpValueNotUsed)
    ini.WriteInteger(s, "Retransmits", static_cast<int32_t>(dwFRetransmits));
  if (dwFTimeout != kSnmpValueNotUsed) ini.WriteInteger(s, "Timeout", static_cast<int32_t>(dwFTimeout));
  ini.WriteInteger(s, "NonRepeaters", static_cast<int32_t>(dwFNonRepeaters));
  ini.WriteInteger(s, "MaxRepetitions", static_cast<int32_t>(dwFMaxRepetitions));
  ini.WriteString(s, "ProtocolVersion", TAgentProfile::SnmpProtocolVersionText(dwFSnmpProtocolVersion));
  ini.WriteString(s, "UserName", sFUserName);
  ini.WriteString(s, "UserFromSessionProfile", FUsmUser->m_sSessionProfile);
  ini.WriteInteger(s, "VantageV10BackwardCompatibility", 1);
  (void)FUsmUser->WriteUserToProfile(UserRegistryPath(), "");
  ini.WriteInteger(s, "SecurityLevel", static_cast<int32_t>(dwFSecurityLevel));
  ini.WriteInteger(s, "SecurityModel", static_cast<int32_t>(dwFSecurityModel));
  ini.WriteString(s, "AgentAddress", sFAgentAddress);
  ini.WriteInteger(s, "WalkUseGetBulk", bFUseGetBulk ? 1 : 0);

  // The values held are what the boxes show; their lists keep the history.
  TComboBoxHistory community = CommunityHistory;
  community.SetText(sFCommunity);
  TComboBoxHistory setCommunity = SetCommunityHistory;
  setCommunity.SetText(sFSetCommunity);
  TComboBoxHistory port = SnmpPortHistory;
  port.SetText(std::to_string(dwFSnmpPort));
  WriteComboHistory(ini, kCommunitiesHistorySection, "Community_", community, true);
  WriteComboHistory(ini, kCommunitiesHistorySection, "SetCommunity_", setCommunity, false);
  WriteComboHistory(ini, kSnmpPortsHistorySection, "SNMPPort_", port, true);
}

TComboBoxSnmpProtocolVersion TSnmpProtocolPreferences::VersionChoice() const {
  switch (dwFSnmpProtocolVersion) {
    case SPV_SNMPv1:
      return CB_PV_SNMPv1;
    case SPV_SNMPv2c:
      return CB_PV_SNMPv2c;
    case SPV_SNMPv3:
      return dwFSecurityModel == smUsm ? CB_PV_SNMPv3_USM : CB_PV_SNMPv3_TSM;
  }
  return CB_PV_SNMPv1;
}

void TSnmpProtocolPreferences::ChoiceToVersion(int index, TSnmpProtocolVersion *version,
                                               TSecurityModel *model) {
  switch (index) {
    case CB_PV_SNMPv2c:
      *version = SPV_SNMPv2c;
      *model = smNone;
      return;
    case CB_PV_SNMPv3_USM:
      *version = SPV_SNMPv3;
      *model = smUsm;
      return;
    case CB_PV_SNMPv3_TSM:
      *version = SPV_SNMPv3;
      *model = smTsm;
      return;
    default:
      *version = SPV_SNMPv1;
      *model = smNone;
      return;
  }
}

bool TSnmpProtocolPreferences::ApplySnmpProtocolSettings(const TSnmpProtocolInput &in, std::string *error) {
  TSnmpProtocolVersion version = SPV_SNMPv1;
  TSecurityModel model = smNone;
  ChoiceToVersion(in.versionIndex, &version, &model);
  TTransportProtocol transport = dwFSnmpProtocolTransport;
  if (in.transportIndex == 0) transport = tpUdp;
  if (in.transportIndex == 1) transport = tpTcp;

  uint32_t timeout = dwFTimeout;
  uint32_t retransmits = dwFRetransmits;
  uint32_t port = 0;
  uint32_t nonRepeaters = 0;
  uint32_t maxRepetitions = 0;
  if (in.timeoutEnabled && !ParseField(in.timeout, &timeout, "Invalid timeout value", error)) return false;
  if (in.retransmitsEnabled && !ParseField(in.retransmits, &retransmits, "Invalid retransmits value", error))
    return false;
  if (!ParseField(in.port, &port, "Invalid SNMP port value", error)) return false;
  // Port 0 names no agent; a number above 16 bits would be cut short on the wire.
  if (port == 0 || port > kMaxSnmpPort) {
    *error = "Invalid SNMP port value";
    return false;
  }
  if (!ParseField(in.nonRepeaters, &nonRepeaters, "Invalid non-repeaters value", error)) return false;
  if (!ParseField(in.maxRepetitions, &maxRepetitions, "Invalid max-repetitions value", error)) return false;
  if (version != SPV_SNMPv1 && in.useGetBulk && nonRepeaters == 0 && maxRepetitions == 0) {
    *error = "Non Repeaters and Max Repetitions should not be both set to 0.";
    return false;
  }

  dwFSnmpProtocolVersion = version;
  dwFSecurityModel = model;
  dwFSnmpProtocolTransport = transport;
  sFCommunity = in.community;
  sFSetCommunity = in.setCommunity;
  dwFTimeout = timeout;
  dwFRetransmits = retransmits;
  dwFSnmpPort = port;
  bFUseGetBulk = in.useGetBulk;
  dwFNonRepeaters = nonRepeaters;
  dwFMaxRepetitions = maxRepetitions;
  if (version == SPV_SNMPv3 && model == smUsm) {
    dwFSecurityLevel = FUsmUser->GetSecurityLevel();
    FUsmUser->SetDiffieHellmanKeyIgnitionDone(false);
  }
  error->clear();
  return true;
}

std::string TSnmpProtocolPreferences::TlsFileText(const std::string &fileName, bool embedded) {
  if (fileName.empty()) return {};
  if (!embedded) return fileName;
  return std::filesystem::path(fileName).filename().string() + " (Embedded)";
}

TSnmpProtocolLayout TSnmpProtocolPreferences::Visualize(int choice, int transportIndex,
                                                        bool useGetBulkChecked, bool userNameEmpty) const {
  TSnmpProtocolLayout l;
  const bool v1 = choice != CB_PV_SNMPv2c && choice != CB_PV_SNMPv3_USM && choice != CB_PV_SNMPv3_TSM;
  const bool communities = v1 || choice == CB_PV_SNMPv2c;
  l.timeoutEnabled = dwFTimeout != kSnmpValueNotUsed;
  // TCP and TLS retransmit nothing; the count is kept for the other transports.
  l.retransmitsEnabled = dwFRetransmits != kSnmpValueNotUsed && transportIndex != 1;
  if (l.retransmitsEnabled) l.retransmitsText = std::to_string(dwFRetransmits);
  l.getBulkGroupEnabled = !v1;
  l.getBulkEditsEnabled = !v1 && useGetBulkChecked;
  l.communityEnabled = communities;
  l.setCommunityEnabled = communities && bFSetCommunityEnabled;
  l.usmEnabled = choice == CB_PV_SNMPv3_USM;
  l.editUserEnabled = l.usmEnabled && !userNameEmpty;
  l.tsmEnabled = choice == CB_PV_SNMPv3_TSM;
  if (l.tsmEnabled) {
    l.certificateText =
        TlsFileText(sFTlsLocalCertificateFileName, dwFTlsLocalCertificateFormat == tcfPemBuffer);
    l.privateKeyText = TlsFileText(sFTlsLocalPrivateKeyFileName, dwFTlsLocalPrivateKeyFormat == tkfPemBuffer);
    l.caCertificateText = TlsFileText(sFTlsCaCertificateFileName, dwFTlsCaCertificateFormat == tcafPemBuffer);
    l.transportUdpText = "DTLS  (UDP)";
    l.transportTcpText = "TLS  (TCP)";
  } else {
    l.transportUdpText = "UDP";
    l.transportTcpText = "TCP";
  }
  return l;
}
