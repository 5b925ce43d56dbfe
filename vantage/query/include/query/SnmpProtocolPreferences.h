// The protocol settings of one agent profile as the "SNMP Protocol
// Preferences" dialog edits them, and their store in the settings: a
// section of their own ("Preferences\SNMP" unless the caller names another,
// such as a graph's "HistoryLists\Graphs\" + name) and the histories of the
// communities and ports shared by every section. The dialog window shows
// and edits one of these; callers that only store settings use it alone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/LayoutHistory.h"
#include "common/StaticEnums.h"
#include "query/TlsCredentials.h"

class TAgentProfile;
class TUsmUser;

inline constexpr char kSnmpPreferencesSection[] = "Preferences\\SNMP";
inline constexpr char kCommunitiesHistorySection[] = "HistoryLists\\Communities";
inline constexpr char kSnmpPortsHistorySection[] = "HistoryLists\\SNMP Ports";
// A timeout or retransmit count that is not used.
inline constexpr uint32_t kSnmpValueNotUsed = 0xFFFFFFFFu;

// The texts and choices of the dialog's controls that OK takes over.
struct TSnmpProtocolInput {
  int versionIndex = -1;    // the version radio item (TComboBoxSnmpProtocolVersion), -1 for none
  int transportIndex = -1;  // 0 UDP or DTLS, 1 TCP or TLS, else unchanged
  std::string community;
  std::string setCommunity;
  bool timeoutEnabled = true;
  std::string timeout;
  bool retransmitsEnabled = true;
  std::string retransmits;
  std::string port;
  bool useGetBulk = false;
  std::string nonRepeaters;
  std::string maxRepetitions;
};

// What the dialog's controls show and allow for one state of its choices.
struct TSnmpProtocolLayout {
  bool timeoutEnabled = true;
  bool retransmitsEnabled = true;
  std::string retransmitsText;  // what the retransmit field shows
  bool getBulkGroupEnabled = false;
  bool getBulkEditsEnabled = false;
  bool communityEnabled = false;
  bool setCommunityEnabled = false;
  bool usmEnabled = false;
  bool editUserEnabled = false;
  bool tsmEnabled = false;
  std::string certificateText, privateKeyText, caCertificateText;
  std::string transportUdpText, transportTcpText;
};

class TSnmpProtocolPreferences : public TTlsLocalCredentials {
 public:
  // Sets the defaults, reads the "Preferences\SNMP" section with the
  // histories and loads the section's USM user.
  TSnmpProtocolPreferences();
  ~TSnmpProtocolPreferences();
  TSnmpProtocolPreferences(const TSnmpProtocolPreferences &) = delete;
  TSnmpProtocolPreferences &operator=(const TSnmpProtocolPreferences &) = delete;

  // The protocol values of the profile (the user only for SNMPv3/USM, the
  // TLS values only for SNMPv3/TSM); not the addresses or modules. True.
  bool ReadFromAgentProfile(const TAgentProfile &ap);
  // The same values back into the profile. True.
  bool SaveToAgentProfile(TAgentProfile &ap) const;

  void ReadRegIniSnmpProtocolSettings();
  void WriteRegIniSnmpProtocolSettings() const;

  // Checks every field of the input and takes them over only when all pass;
  // otherwise leaves every value as it was and puts the message to show
  // into *error.
  [[nodiscard]] bool ApplySnmpProtocolSettings(const TSnmpProtocolInput &in, std::string *error);

  // The controls' state for a version choice (-1 for none), a transport
  // index (-1 for none), the "Use Get-Bulk" box and the user name shown.
  [[nodiscard]] TSnmpProtocolLayout Visualize(int choice, int transportIndex, bool useGetBulkChecked,
                                              bool userNameEmpty) const;
  // A TLS file as its edit shows it: an embedded one by its bare file name
  // followed by " (Embedded)".
  [[nodiscard]] static std::string TlsFileText(const std::string &fileName, bool embedded);

  // The radio choice for the version and model, and back.
  [[nodiscard]] TComboBoxSnmpProtocolVersion VersionChoice() const;
  static void ChoiceToVersion(int index, TSnmpProtocolVersion *version, TSecurityModel *model);

  std::string sFRegistrySection = kSnmpPreferencesSection;
  std::string sFCommunity;
  std::string sFSetCommunity;
  uint32_t dwFTimeout = 5;
  uint32_t dwFRetransmits = 4;
  uint32_t dwFSnmpPort = 161;
  TSnmpProtocolVersion dwFSnmpProtocolVersion = SPV_SNMPv1;
  TTransportProtocol dwFSnmpProtocolTransport = tpUdp;
  TSecurityModel dwFSecurityModel = smNone;
  TSecurityLevel dwFSecurityLevel = slNone;
  bool bFUseGetBulk = true;
  uint32_t dwFNonRepeaters = 0;
  uint32_t dwFMaxRepetitions = 10;
  std::string sFTlsAgentFingerprint;
  std::string sFTlsAgentFingerprintAlgorithm;
  std::string sFUserName;
  std::string sFUserFromSessionProfile;
  bool bUserFromSessionProfileExistBackwardCompatibilityCheck = true;
  std::string sFAgentAddress = "0.0.0.0";
  bool bFSetCommunityEnabled = false;
  std::unique_ptr<TUsmUser> FUsmUser;
  // The three drop-down boxes with their histories; the dialog binds its
  // boxes to these.
  TComboBoxHistory CommunityHistory;
  TComboBoxHistory SetCommunityHistory;
  TComboBoxHistory SnmpPortHistory;

 private:
  void CopyTsmValuesFrom(const TTlsLocalCredentials &tls, const std::string &fingerprint,
                         const std::string &algorithm);
  [[nodiscard]] std::string UserRegistryPath() const;
};
