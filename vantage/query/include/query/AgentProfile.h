// An agent profile: everything the manager needs to talk to one SNMP agent
// (address, port, transport, version, communities, time-out and retries,
// GetBulk settings, SNMPv3 security with its USM user or TLS credentials)
// and the MIB modules that go with the agent. Windows keep profiles and hand
// them to queries; profiles travel between windows as copies (Copy).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/StaticEnums.h"
#include "common/StringList.h"
#include "query/TlsCredentials.h"
#include "quill/quill.h"
#include "security/UsmUser.h"

// The fields that have a property of the same name without the "F"
// (sFAgentAddress is read with sAgentAddress() and written with
// SetsAgentAddress()): X(type, field, property).
#define KX_AGENT_PROFILE_PROPERTIES(X)                                         \
  X(std::string, sFFileName, sFileName)                                        \
  X(std::string, sFAgentProfileName, sAgentProfileName)                        \
  X(std::string, sFAgentAddress, sAgentAddress)                                \
  X(uint32_t, dwFAgentSnmpPort, dwAgentSnmpPort)                               \
  X(std::string, sFManagerAddress, sManagerAddress)                            \
  X(uint32_t, dwFManagerSnmpPort, dwManagerSnmpPort)                           \
  X(std::string, sFCommunity, sCommunity)                                      \
  X(std::string, sFSetCommunity, sSetCommunity)                                \
  X(uint32_t, dwFTimeout, dwTimeout)                                           \
  X(uint32_t, dwFRetransmits, dwRetransmits)                                   \
  X(TTransportProtocol, dwFSnmpProtocolTransport, dwSnmpProtocolTransport)     \
  X(TSnmpProtocolVersion, dwFSnmpProtocolVersion, dwSnmpProtocolVersion)       \
  X(bool, bFUseGetBulk, bUseGetBulk)                                           \
  X(uint32_t, dwFNonRepeaters, dwNonRepeaters)                                 \
  X(uint32_t, dwFMaxRepetitions, dwMaxRepetitions)                             \
  X(TSecurityLevel, dwFSecurityLevel, dwSecurityLevel)                         \
  X(TSecurityModel, dwFSecurityModel, dwSecurityModel)                         \
  X(bool, bFSessionModulesLoadMibModules, bSessionModulesLoadMibModules)       \
  X(bool, bFSessionModulesKeepMibModules, bSessionModulesKeepMibModules)       \
  X(std::string, sFTlsLocalCertificateFileName, sTlsLocalCertificateFileName)  \
  X(std::string, sFTlsLocalCertificate, sTlsLocalCertificate)                  \
  X(TTlsCertFormat, dwFTlsLocalCertificateFormat, dwTlsLocalCertificateFormat) \
  X(std::string, sFTlsLocalCertificatePassword, sTlsLocalCertificatePassword)  \
  X(std::string, sFTlsLocalPrivateKeyFileName, sTlsLocalPrivateKeyFileName)    \
  X(std::string, sFTlsLocalPrivateKey, sTlsLocalPrivateKey)                    \
  X(TTlsKeyFormat, dwFTlsLocalPrivateKeyFormat, dwTlsLocalPrivateKeyFormat)    \
  X(std::string, sFTlsCaCertificateFileName, sTlsCaCertificateFileName)        \
  X(std::string, sFTlsCaCertificate, sTlsCaCertificate)                        \
  X(TTlsCaFormat, dwFTlsCaCertificateFormat, dwTlsCaCertificateFormat)         \
  X(std::string, sFTlsAgentFingerprint, sTlsAgentFingerprint)                  \
  X(std::string, sFTlsAgentFingerprintAlgorithm, sTlsAgentFingerprintAlgorithm)

inline constexpr char kAgentProfileExtension[] = ".apfx";

class TAgentProfile : public TTlsLocalCredentials {
 public:
  TAgentProfile();
  virtual ~TAgentProfile();
  TAgentProfile(const TAgentProfile &) = delete;
  TAgentProfile &operator=(const TAgentProfile &) = delete;

  // Copies the settings of ap: not the manager address and port, the user
  // only for SNMPv3/USM, the TLS fields only for SNMPv3/TSM; the modules
  // with their load flags. True.
  bool Copy(const TAgentProfile &ap);

#define X(type, field, property)        \
  [[nodiscard]] type property() const { \
    return field;                       \
  }                                     \
  void Set##property(type value) {      \
    field = std::move(value);           \
  }
  KX_AGENT_PROFILE_PROPERTIES(X)
#undef X

  // "SNMPv1", "SNMPv2c" or "SNMPv3"; written without regard to case, any
  // other text selects SNMPv1.
  [[nodiscard]] std::string sSnmpProtocolVersion() const {
    return SnmpProtocolVersionText(dwFSnmpProtocolVersion);
  }
  // The same text for any version; one outside the enumeration is "SNMPv1".
  [[nodiscard]] static std::string SnmpProtocolVersionText(TSnmpProtocolVersion version);
  void SetsSnmpProtocolVersion(const std::string &text);
  // "USM" or "TSM" for SNMPv3, empty otherwise.
  [[nodiscard]] std::string sSecurityModel() const;
  // Whether the engine reaches the address over IPv6; the answer is kept
  // until the address changes.
  [[nodiscard]] bool bIsAgentAddressIPv6();

  // ---- file names, existence tests and the recent-profiles history ----
  // (They use no state of the profile.)
  // Puts the path at the head of "HistoryLists\RecentSessions" (16 kept). True.
  bool AddAgentProfileToRecentAgentProfiles(const std::string &sPathAndFileName) const;
  // A profile or a folder of profiles moved or renamed from FROM to TO: the
  // history's entries of FROM (or below it) name their new place. True when
  // an entry changed.
  static bool MoveInRecentAgentProfiles(const std::string &from, const std::string &to);
  // PATH with FROM (a file, or a folder it lies below) replaced by TO; empty
  // when PATH is neither FROM nor below it.
  [[nodiscard]] static std::string MovedPath(const std::string &path, const std::string &from,
                                             const std::string &to);
  // "Lab/router" for <profiles folder>/Lab/router.apfx; empty for a path
  // outside the profiles folder or without ".apfx".
  [[nodiscard]] std::string GetAgentProfileRelativePathAndNameFromFileName(
      const std::string &sPathAndFileName) const;
  // The file name without folder and extension.
  [[nodiscard]] static std::string GetAgentProfileNameFromFileName(const std::string &sPathAndFileName);
  [[nodiscard]] static bool AgentProfileExists(const std::string &sPathAndFileName);
  // A file, else a folder of that name.
  [[nodiscard]] static bool SessionOrFolderExists(const std::string &sFilePath);
  // Deletes the file of sFFileName; false when there is none.
  bool DeleteAgentProfile();

  // ---- profile files (".apfx") ----
  // Empty names use sFFileName.
  bool LoadAgentProfileXml3(const std::string &sFileName = {});
  bool SaveAgentProfileXml3(const std::string &sFileName = {});
  bool ReadAgentProfileNameXml3(const std::string &sFileName, std::string &sAgentProfileName) const;
  bool RenameAgentProfileXml3(const std::string &sOldPathAndFileName, const std::string &sNewPathAndFileName,
                              bool bDeleteOld) const;
  // The profile's element inside another document ("name", "protocol",
  // "mib_modules").
  bool ImportAgentProfileXml3(HQUILLDOC hXmlDoc, HQUILLNODE hXmlSubtreeRoot);
  bool ExportAgentProfileXml3(HQUILLDOC hXmlDoc, HQUILLNODE hXmlSubtreeRoot) const;
  // Loads a profile file (a relative path is taken below the profiles
  // folder, never outside it) and hands out its protocol settings and user
  // into out; false when no such file exists.
  bool ReadProtocolParameters(const std::string &sPathAndFileName, TAgentProfile &out) const;

  // A module's load flag as the module list's object value.
  static void *LoadFlag(bool load) {
    return load ? reinterpret_cast<void *>(1) : nullptr;
  }

  std::string sFFileName;
  std::string sFAgentProfileName;
  std::string sFAgentAddress = "127.0.0.1";
  TTransportProtocol dwFSnmpProtocolTransport = tpUdp;
  uint32_t dwFAgentSnmpPort = 161;
  std::string sFManagerAddress = "127.0.0.1";
  uint32_t dwFManagerSnmpPort = 161;
  std::string sFCommunity = "public";
  std::string sFSetCommunity = "private";
  uint32_t dwFTimeout = 5;
  uint32_t dwFRetransmits = 4;
  TSnmpProtocolVersion dwFSnmpProtocolVersion = SPV_SNMPv1;
  bool bFUseGetBulk = true;
  uint32_t dwFNonRepeaters = 0;
  uint32_t dwFMaxRepetitions = 10;
  TSecurityLevel dwFSecurityLevel = slNone;
  TSecurityModel dwFSecurityModel = smNone;
  bool bFSessionModulesLoadMibModules = false;
  bool bFSessionModulesKeepMibModules = false;
  std::string sFTlsAgentFingerprint;
  std::string sFTlsAgentFingerprintAlgorithm;
  std::string sFGetAddressTypeLastStringForIPv6;
  bool bFIsAgentAddressIPv6 = false;
  std::unique_ptr<TUsmUser> FUsmUser;
  std::unique_ptr<TStringList> FMibModules;
};
