// Version-12 agent profiles: the registry tree walked folder by folder, each
// profile written as an agent-profile file.
#include "appdialogs/UpgradeVantageV12ToV13.h"

#include <sys/stat.h>

#include <vector>

#include "common/RegistryIniFile.h"
#include "common/ShellFolders.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "security/UsmUser.h"
#include "snmpvalues/XmlAccess.h"

namespace {

// Relative to HKEY_CURRENT_USER; its direct subkeys become the entries of the destination root.
constexpr char kAgentProfilesKey[] = "SOFTWARE\\Korinex\\Vantage\\2.0\\AgentProfiles";
constexpr int kTypeFolder = 1;
constexpr int kTypeProfile = 2;
// Registry trees are finite, but a store file edited by hand may nest
// deeper than any real folder tree; such levels are not copied.
constexpr int kMaxFolderDepth = 64;

bool IsFolder(const std::string &path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Strips spaces only; tabs and other white space stay. Text made up of spaces gives an empty
// string.
std::string Trim(const std::string &text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Collects all names and closes the key before returning, so the recursive walk holds no
// enumeration handle open while it descends. A key that can't be opened counts as having no
// subkeys, and the loop ends on the first failed call, which is also how the normal end of the
// list shows itself.
std::vector<std::string> SubKeyNames(const std::string &keyPath) {
  std::vector<std::string> names;
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
  for (DWORD index = 0;; ++index) {
    char name[KX_REG_MAX_KEY_NAME + 1] = {};
    // Reset for every call: RegEnumKeyEx takes the buffer size in this variable and overwrites it
    // with the length of the name found.
    DWORD length = sizeof name;
    if (RegEnumKeyEx(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  RegCloseKey(key);
  return names;
}

// The match is exact and case-sensitive; any other text falls back to SNMPv1.
TSnmpProtocolVersion VersionFromText(const std::string &text) {
  if (text == "SNMPv2c") return SPV_SNMPv2c;
  if (text == "SNMPv3") return SPV_SNMPv3;
  return SPV_SNMPv1;
}

// "name:1" or "name:0": the colon second to last.
void ReadModuleList(const TRegistryIniFile &store, const std::string &section, TStringList &modules) {
  for (const std::string &entry : store.ReadSectionValues(section)) {
    // Keeps what follows the first '='. An entry without one is kept whole, because npos + 1 is 0.
    // "0=IF-MIB:1" becomes "IF-MIB:1", which adds IF-MIB with its flag set.
    const std::string data = entry.substr(entry.find('=') + 1);
    if (data.size() < 3 || data[data.size() - 2] != ':') continue;
    // The flag travels in the item's object pointer as 1 or null. It points to no object and must
    // never be dereferenced or deleted.
    modules.Add(data.substr(0, data.size() - 2),
                data.back() == '1' ? reinterpret_cast<void *>(static_cast<uintptr_t>(1)) : nullptr);
  }
}

}  // namespace

TUpgradeVantage_v12_To_v13::TVersion12Profile::TVersion12Profile() : user(std::make_unique<TUsmUser>()) {}
// Defined where TUsmUser is a complete type, which the unique_ptr member needs in order to delete
// it.
TUpgradeVantage_v12_To_v13::TVersion12Profile::~TVersion12Profile() = default;

// Turns a display name into a single path component. Separators become underscores so that a name
// can't reach into another folder, and a name of dots alone is replaced too: ".." becomes "__". An
// empty or all-space name can come out empty, which the caller must check.
std::string TUpgradeVantage_v12_To_v13::CleanEntryName(const std::string &displayName) {
  std::string name = ReplaceInvalidFileNameChars(Trim(displayName));
  for (char &c : name)
    if (c == '/' || c == '\\' || c == '\0') c = '_';
  if (name.find_first_not_of('.') == std::string::npos)
    for (char &c : name) c = '_';
  return name;
}

bool TUpgradeVantage_v12_To_v13::UpgradeAgentProfiles_v12_to_v13(const std::string &rootFolder) {
  // The destination root must already exist; only folders below it are created. The true returned
  // afterwards means the walk was made, not that any profile was found or written.
  if (rootFolder.empty() || !IsFolder(rootFolder)) return false;
  UpgradeRegistryFolder(rootFolder, kAgentProfilesKey, 0);
  return true;
}

void TUpgradeVantage_v12_To_v13::UpgradeRegistryFolder(const std::string &destination,
                                                       const std::string &keyPath, int depth) {
  if (depth > kMaxFolderDepth) return;
  for (const std::string &subKey : SubKeyNames(keyPath)) {
    const std::string entryKey = keyPath + "\\" + subKey;
    const TRegistryIniFile entry(HKEY_CURRENT_USER, entryKey);
    // The stored Name is preferred over the subkey's own name, which serves only when that value
    // is absent.
    const std::string displayName =
        entry.ValueExists("", "Name") ? entry.ReadString("", "Name", "Unknown") : subKey;
    // The default matches neither kTypeFolder nor kTypeProfile, so a subkey without a Type is
    // passed over along with its children.
    const int32_t type = entry.ReadInteger("", "Type", 3);
    const std::string name = CleanEntryName(displayName);
    if (name.empty()) continue;
    if (type == kTypeFolder) {
      const std::string folder = destination + "/" + name;
      mkdir(folder.c_str(), 0700);
      // The result of mkdir isn't checked because it also fails when the folder is already there;
      // this test decides instead. Two folders whose names clean to the same text therefore share
      // one destination, and a folder that couldn't be created is skipped with everything below
      // it.
      if (IsFolder(folder)) UpgradeRegistryFolder(folder, entryKey, depth + 1);
    } else if (type == kTypeProfile) {
      TVersion12Profile profile;
      ReadVersion12Profile(entryKey, profile);
      (void)WriteUpgradedProfile(destination + "/" + name + ".apfx", name, profile);
    }
  }
}

void TUpgradeVantage_v12_To_v13::ReadVersion12Profile(const std::string &keyPath,
                                                      TVersion12Profile &profile) {
  const TRegistryIniFile store(HKEY_CURRENT_USER, keyPath);
  constexpr char kProtocol[] = "Protocol";
  TAgentXmlSettings &v = profile.values;
  // A fresh user and an emptied module list keep anything from an earlier read out of this
  // profile.
  profile.user = std::make_unique<TUsmUser>();
  profile.modules.Clear();
  // The values are counts, seconds and ports: a negative one is taken as
  // missing (as an unsigned number it would be a time-out of 136 years).
  auto number = [&](const char *ident, int32_t def) {
    // A stored Timeout of -1 yields the default 5, not 4294967295; zero is kept as it is.
    const int32_t value = store.ReadInteger(kProtocol, ident, def);
    return static_cast<uint32_t>(value < 0 ? def : value);
  };
  // The manager's address, port and transport are fixed values here, not read from the old
  // profile.
  v.sManagerAddress = "127.0.0.1";
  v.dwManagerPort = 161;
  v.dwTransport = tpUdp;
  v.sAgentAddress = store.ReadString(kProtocol, "AgentAddress", "");
  v.dwRetransmits = number("Retransmits", 4);
  v.dwTimeout = number("Timeout", 5);
  v.dwNonRepeaters = number("NonRepeaters", 0);
  v.dwMaxRepetitions = number("MaxRepetitions", 10);
  v.sCommunity = store.ReadString(kProtocol, "Community", "public");
  v.sSetCommunity = store.ReadString(kProtocol, "SetCommunity", "private");
  // Read and range-checked before the user is loaded, because ReadUserFromProfile is given this
  // port. A stored 70000 ends up as 161.
  v.dwAgentPort = number("SnmpPort", 161);
  // A number that names no port is no port, as an agent-profile file reads it.
  if (v.dwAgentPort == 0 || v.dwAgentPort > 65535) v.dwAgentPort = 161;
  v.dwVersion = VersionFromText(store.ReadString(kProtocol, "ProtocolVersion", "SNMPv1"));
  v.bUseGetBulk = number("WalkUseGetBulk", 1) != 0;
  const int32_t level = store.ReadInteger(kProtocol, "SecurityLevel", 0);
  // Any level other than 1 or 2, negative ones included, is taken as no security.
  v.dwSecurityLevel = level == 1 ? slAuth : level == 2 ? slAuthPriv : slNone;
  (void)profile.user->ReadUserFromProfile(keyPath, v.dwAgentPort);
  profile.user->SetDiffieHellmanKeyIgnitionDone(false);
  profile.loadMibModules = store.ReadInteger("Modules\\Preferences", "LoadMibModules", 0) != 0;
  profile.keepExistingMibModules =
      store.ReadInteger("Modules\\Preferences", "KeepExistingMibModules", 0) != 0;
  ReadModuleList(store, "Modules\\MIBs", profile.modules);
}

// Builds the whole document in memory and touches the path only in the final save, so a failure
// while adding nodes returns false without writing a file. The name goes into both the leading
// comment and the name element, and the profile keeps ownership of the user and module list passed
// on from it.
bool TUpgradeVantage_v12_To_v13::WriteUpgradedProfile(const std::string &path, const std::string &name,
                                                      const TVersion12Profile &profile) {
  TXmlDocument document = XmlCreateVantageDocument(vantage_xml::AgentProfiles);
  if (!document) return false;
  HQUILLDOC doc = document.Doc();
  if (!XmlAddComment(doc, document.Root(), kx::Utf8ToUtf16(" Profile [" + name + "]"))) return false;
  HQUILLNODE element = XmlAddNode(doc, document.Root(), u"profile", u"");
  if (!element || !XmlAddNode(doc, element, u"name", kx::Utf8ToUtf16(name))) return false;
  if (!WriteAgentValuesXml(doc, element, profile.values, profile.user.get())) return false;
  if (!WriteMibModulesXml(doc, element, profile.loadMibModules, profile.keepExistingMibModules,
                          &profile.modules))
    return false;
  // Communities and SNMPv3 secrets: readable by the owner only.
  return XmlSaveDocument(document, path, true);
}
