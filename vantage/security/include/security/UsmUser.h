// One SNMPv3 user of the user-based security model as the manager keeps it:
// names, context, protocols with their keys (or passwords waiting to become
// keys), the Diffie-Hellman key-ignition state and the application flags;
// how it applies itself to an engine context, writes its settings to the
// query-results pane, and is stored (".uufx" files, XML profile elements,
// the registry and the old INI form).
//
// Texts are UTF-8; the "narrow-character form" of a text is its UTF-8 bytes.
// Keys never reach a log: the security dump shows them only when the
// preference asks for it, and every stored form that carries them is a file
// readable by its owner only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/StaticEnums.h"
#include "conduit/conduit.h"
#include "quill/quill.h"

namespace kx::qt {
class IniFile;
}

// The engine's numbering of the protocols, as stored.
constexpr int32_t kUsmProtocolNone = 1;
constexpr int32_t kUsmProtocolMd5OrDes = 2;
constexpr int32_t kUsmProtocolShaOrAes = 3;
// The bit that tells the engine to use the keys as they stand.
constexpr smiUINT32 kUsmKeyNotLocalizedBit = 0x80000000u;
// The bit of the transport port that marks it enabled.
constexpr DWORD kUsmTransportPortEnabled = 0x80000000u;
// The longest security or context name octets kept.
constexpr size_t kUsmMaxNameOctets = 2040;
// Users with names of this prefix belong to an agent profile.
inline constexpr char kAgentProfileUserPrefix[] = "KorinexVantageAgentProfile:";
inline constexpr char kCustomUserMarker[] = "KorinexVantageCustomUser";

class TUsmUser {
 public:
  TUsmUser();
  ~TUsmUser();
  TUsmUser(const TUsmUser &) = delete;
  TUsmUser &operator=(const TUsmUser &) = delete;

  // Empties names, octets, passwords, keys and the manager random value, sets
  // both protocols to none and every flag false; the transport port stays.
  void Clear();
  // Takes every value of the other user but the transport port; the name
  // octets are rebuilt from the copied texts. True.
  bool Copy(const TUsmUser &UsmUser);

  // ---- names and identifiers ----
  [[nodiscard]] std::string GetUserName() const { return m_sUsmUserName; }
  void SetUserName(const std::string &sUserName) { m_sUsmUserName = sUserName; }
  [[nodiscard]] std::string GetUserSecurityName() const { return m_sUsmUserSecurityName; }
  void SetUserSecurityName(const std::string &sUserSecurityName);
  [[nodiscard]] std::string GetUserContextName() const { return m_sUsmUserContextName; }
  void SetUserContextName(const std::string &sUserContextName);
  // "#" alone marks the value as hex; "#" and octet text is parsed as octets
  // (false, nothing changed, when it does not parse); other texts of two or
  // more characters are the octets of the text.
  bool SetUserContextEngineId(const std::string &sUserContextEngineId, bool bEnabled);
  [[nodiscard]] std::string GetUserContextEngineId() const;
  [[nodiscard]] std::string GetUserSecurityEngineId() const;
  [[nodiscard]] std::string GetDiffieHellmanManagerRandom() const;
  // Copies of the octets.
  [[nodiscard]] std::vector<BYTE> bytesUsmUserSecurityNameAsBytes() const {
    return m_bytesUsmUserSecurityName;
  }
  [[nodiscard]] std::vector<BYTE> sUsmUserContextEngineIdAsBytes() const {
    return m_bytesUsmUserContextEngineId;
  }
  [[nodiscard]] std::vector<BYTE> bytesUsmUserPublic() const { return m_bytesUsmUserPublic; }

  // ---- protocols, passwords and keys ----
  [[nodiscard]] TAuthProtocol GetAuthProtocol() const;
  void SetAuthProtocol(int nAuthProtocol);
  [[nodiscard]] TPrivProtocol GetPrivProtocol() const;
  void SetPrivProtocol(int nPrivProtocol);
  bool SetUsmUserAuthKey(const BYTE *pBuffer, int nBufferLen);
  bool SetUsmUserPrivKey(const BYTE *pBuffer, int nBufferLen);
  static void CommonSetAsBytes(std::vector<BYTE> &Bytes, const BYTE *pBuffer, int nBufferLen);
  static std::vector<BYTE> CommonGetAsBytes(const BYTE *pBuffer, int nBufferLen);
  // Printable keys as text, others as hex digits without separators.
  [[nodiscard]] std::string GetAuthKeyStringPlain() const;
  [[nodiscard]] std::string GetPrivKeyStringPlain() const;
  // Turn the pending password into the key with the authentication
  // protocol's hash (RFC 3414, not localised); false, nothing changed, for an
  // empty password, octet text that does not parse or a refused hash.
  bool PasswordToKeyAuth();
  bool PasswordToKeyPriv();
  bool MarkAuthPasswordModified(bool bModified, bool bKeyRaw);
  bool MarkPrivPasswordModified(bool bModified, bool bKeyRaw);
  bool InvalidateAuthKey();
  bool InvalidatePrivKey();
  bool PrepareUserForDuplication();
  void SetAuthPrivKeyNotLocalized(bool bLocalized) {
    m_bUsmUserAppFlags_AuthPrivKeyNotLocalized = bLocalized;
  }
  [[nodiscard]] bool IsAuthPrivKeyNotLocalized() const { return m_bUsmUserAppFlags_AuthPrivKeyNotLocalized; }

  // ---- Diffie-Hellman key ignition ----
  void SetDiffieHellmanUser(bool bIsDiffieHellmanUser) {
    m_bUsmUserAppFlags_DiffieHellmanUser = bIsDiffieHellmanUser;
  }
  [[nodiscard]] bool IsDiffieHelmanUser() const { return m_bUsmUserAppFlags_DiffieHellmanUser; }
  void SetDiffieHellmanKeyIgnitionDone(bool bDone) {
    m_bUsmUserAppFlags_DiffieHellmanKeyIgnitionDone = bDone;
  }
  [[nodiscard]] bool IsDiffieHelmanKeyIgnitionDone() const {
    return m_bUsmUserAppFlags_DiffieHellmanKeyIgnitionDone;
  }
  // Octet text with or without a leading "#"; false (no value) when it does not parse.
  bool SetDiffieHellmanManagerRandom(const std::string &sUserDiffieHellmanManagerRandom);

  // ---- security level and model ----
  [[nodiscard]] TSecurityLevel GetSecurityLevel() const;
  [[nodiscard]] std::string GetSecurityLevelString() const;
  [[nodiscard]] static TSecurityModel GetSecurityModel() { return smUsm; }

  // ---- transport port ----
  bool SetTransportPort(DWORD dwTransportPort, bool bEnabled);
  [[nodiscard]] DWORD GetTransportPort() const {
    return m_dwUsmUserTransportPort & ~kUsmTransportPortEnabled;
  }
  [[nodiscard]] bool IsTransportPortEnabled() const {
    return (m_dwUsmUserTransportPort & kUsmTransportPortEnabled) != 0;
  }

  // ---- engine contexts ----
  // The user's parameters on the context for the agent's engine ID (the
  // context name argument is not used: the name is the user's).
  bool SetContextParameters(HSNMP_CONTEXT hContext, const char *pContextName, TSecurityLevel slSecurityLevel,
                            const smiOCTETS &smiEngineId, bool bSilent) const;
  // The kick-start form: user "dhKickstart", noAuthNoPriv.
  bool SetContextParametersDiffieHellmanKickStart(HSNMP_CONTEXT hContext, const char *pContextName,
                                                  TSecurityLevel slSecurityLevel,
                                                  const smiOCTETS &smiEngineId, bool bSilent) const;
  // The transport security model's form.
  bool SetContextParametersTls(HSNMP_CONTEXT hContext) const;
  // The kick-start form as the query's key ignition applies it.
  bool ApplySnmpSecurity(HSNMP_CONTEXT hContext, const char *pContextName, TSecurityLevel slSecurityLevel,
                         const smiOCTETS &smiEngineId, bool bSilent) const {
    return SetContextParametersDiffieHellmanKickStart(hContext, pContextName, slSecurityLevel, smiEngineId,
                                                      bSilent);
  }
  // The manager address as the four octets of the local notification engine ID.
  bool GetSnmpTrapEngineId(BYTE *pBuf, int nBufLen, int *nDataSize) const;

  // ---- the query-results pane ----
  bool DumpSnmpSecurity(HSNMP_CONTEXT hContext, TSecurityLevel slSecurityLevel,
                        const smiOCTETS &smiEngineId) const;
  bool DumpDiffieHellmanSecurity(HSNMP_CONTEXT hContext, TSecurityLevel slSecurityLevel,
                                 const smiOCTETS &smiEngineId) const;
  bool DumpSnmpSecurityTls(const std::string &sAddress, int nPort, HSNMP_CONTEXT hContext) const;

  // ---- storage ----
  // The ".uufx" file of the name in the "Usm" (or, with bTrap, "UsmTrap") folder.
  bool WriteUser(const std::string &sUserName, bool bTrap);
  bool ReadUser(const std::string &sUserName, bool bTrap);
  bool DeleteUser(const std::string &sUserName, bool bTrap);
  bool WriteUserToUufxXmlFile(const std::string &sFileName, const std::string &sUsmUserName) const;
  bool ReadUserFromUufxXmlFile(const std::string &sFileName, std::string *sUsmUserName);
  // The user elements inside other documents: the current form and the
  // older one (every octet value as text or hex, no enabled attribute).
  bool WriteUserToXmlProfile3(HQUILLDOC hXmlDoc, HQUILLNODE hXmlProfileNode,
                              const std::string &sProfileName) const;
  bool ReadUserFromXmlProfile3(HQUILLDOC hXmlDoc, HQUILLNODE hXmlProfileNode,
                               const std::string &sProfileName);
  bool WriteUserToXmlProfile(HQUILLDOC hXmlDoc, HQUILLNODE hXmlNode, const std::string &sProfileName) const;
  bool ReadUserFromXmlProfile(HQUILLDOC hXmlDoc, HQUILLNODE hXmlNode, const std::string &sProfileName);
  // The registry form below HKEY_CURRENT_USER, in sRegistryPath + "\Protocol".
  bool WriteUserToProfile(const std::string &sRegistryPath, const std::string &sProfileName) const;
  bool ReadUserFromProfile(const std::string &sRegistryPath, DWORD dwFSnmpPort);
  // One section of the version-12 INI file.
  bool ReadUserFromIniFile(const kx::qt::IniFile &IniFile, const std::string &sSection);

  // The application flags block (10 octets written).
  [[nodiscard]] std::vector<BYTE> GetAppFlagsAsBytes() const;
  bool SetAppFlagsFromBytes(const std::vector<BYTE> &Bytes);

  // ---- fields ----
  std::string m_sUsmUserName;
  std::string m_sUsmUserSecurityName;
  std::vector<BYTE> m_bytesUsmUserSecurityName;
  std::vector<BYTE> m_bytesUsmUserSecurityEngineId;
  std::string m_sUsmUserContextName;
  std::vector<BYTE> m_bytesUsmUserContextName;
  std::vector<BYTE> m_bytesUsmUserContextEngineId;
  bool m_bUsmUserContextEngineIdEnabled = false;
  bool m_bUsmUserContextEngineIdInHex = false;
  int32_t m_nUsmUserAuthProtocol = kUsmProtocolNone;
  std::string m_sUsmUserAuthPassword;
  std::vector<BYTE> m_bytesUsmUserAuthKey;
  int32_t m_nUsmUserPrivProtocol = kUsmProtocolNone;
  std::string m_sUsmUserPrivPassword;
  std::vector<BYTE> m_bytesUsmUserPrivKey;
  std::vector<BYTE> m_bytesUsmUserPublic;
  bool m_bUsmUserAppFlags_AuthPrivKeyNotLocalized = false;
  bool m_bUsmUserAppFlags_DiffieHellmanUser = false;
  bool m_bUsmUserAppFlags_DiffieHellmanKeyIgnitionDone = false;
  DWORD m_dwUsmUserTransportPort = 0;
  bool m_bAuthPasswordChanged = false;
  bool m_bPrivPasswordChanged = false;
  std::string m_sSessionProfile;
  // Set by the callers when a key is valid for the current password and
  // when a change was a key entered as octets.
  bool m_bAuthKeyValid = false;
  bool m_bPrivKeyValid = false;
  bool m_bAuthKeyRaw = false;
  bool m_bPrivKeyRaw = false;

 private:
  bool PasswordToKey(std::string &password, std::vector<BYTE> &key) const;
  void DumpProfileLine() const;
};

// The folder of the users ("Usm") or of the notification console's users ("UsmTrap").
std::string UsmUserFolder(bool bTrap);

// The ".uufx" user files of a folder.
class TSnmpUsm {
 public:
  // The profile names (and full file names) of the folder's valid files, in
  // the file system's order; true also for a missing folder.
  static bool EnumUsersXml(const std::string &sRootPath, std::vector<std::string> &Users,
                           std::vector<std::string> *Paths);
  static bool UserExists(const std::string &sUsmUserProfileName, bool bTrap);
  static bool ReadUsmUserNameXml(const std::string &sFileName, std::string *sUsmUserProfileName);
  static std::string FindUufxFileFromUsmUser(const std::string &sRootPath,
                                             const std::string &sUserProfileName);
  // Writes every user of the version-12 INI file into the folder.
  static bool UpgradeUsm_v12_To_v13(const std::string &sPathToUufxDirectory,
                                    const std::string &sPathToIniFile, bool bTrap);
};
