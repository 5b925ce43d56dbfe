// Agent profile files (".apfx"), the file-name helpers, the existence tests
// and the recent-profiles history.
#include <sys/stat.h>
#include <unistd.h>

#include "common/LayoutHistory.h"
#include "common/QueryMainWindow.h"
#include "common/RegistryIniFile.h"
#include "common/StaticTypes.h"
#include "query/AgentProfile.h"
#include "query/AgentXml.h"
#include "query/XmlNarrow.h"
#include "security/TlsPublicKeysDatabase.h"

using namespace xmln;

namespace {

// Loads, saves, renames, exports and imports agent profiles as XML, and keeps the list of recently
// used profile paths. Saving and exporting share WriteProfileContent, while loading and importing
// share ReadProfileContent, so a profile has the same content in its own file and inside a larger
// document. The profile name has to be set before the content is read or written, because the USM
// user is stored with the help of that name. Recent paths live in the settings store, and each
// change reads the whole list, edits it and writes it back.
constexpr char kRecentSessionsSection[] = "HistoryLists\\RecentSessions";
constexpr char kRecentSessionsPrefix[] = "Session_";

bool IsFile(const std::string &path) {
  // stat follows symbolic links, so a link to a regular file counts as a file. An empty path or a
  // failed stat gives false.
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsFolder(const std::string &path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// True when the relative path names something below its base: no absolute
// path, no ".." component.
bool StaysBelow(const std::string &relative) {
  if (relative.empty() || relative[0] == '/') return false;
  size_t at = 0;
  // Walks the path one component at a time. "a/../b" fails at its second component, while "..a/b"
  // passes because "..a" is longer than two characters. With a trailing slash the last round sees
  // an empty component at the very end, which is still a valid position for find and compare.
  while (at <= relative.size()) {
    size_t end = relative.find('/', at);
    if (end == std::string::npos) end = relative.size();
    if (relative.compare(at, end - at, "..") == 0 && end - at == 2) return false;
    at = end + 1;
  }
  return true;
}

// The profile's own element content: "name", the agent element with the
// manager fixed at 127.0.0.1:161, and the modules when there are any.
bool WriteProfileContent(HQUILLDOC doc, HQUILLNODE profile, const TAgentProfile &ap) {
  Add(doc, profile, "name", ap.sFAgentProfileName);
  // The manager fields are replaced in a copy because ap is const and must keep its own values.
  // Copy also carries the profile name, which WriteAgentXml needs for the USM user.
  TAgentProfile stored;
  stored.Copy(ap);
  stored.sFManagerAddress = "127.0.0.1";
  stored.dwFManagerSnmpPort = 161;
  if (!WriteAgentXml(doc, profile, stored)) return false;
  return WriteMibModulesXml(doc, profile, ap.bFSessionModulesLoadMibModules,
                            ap.bFSessionModulesKeepMibModules, ap.FMibModules.get());
}

// Reads "protocol" and "mib_modules" of a profile element; the manager
// fields read are dropped.
bool ReadProfileContent(HQUILLDOC doc, HQUILLNODE profile, TAgentProfile &ap) {
  HQUILLNODE protocol = Find(doc, profile, "protocol");
  if (!protocol) return false;
  // ReadAgentXml overwrites the manager fields when it succeeds, so they are kept here and put
  // back after it. When it fails it has not touched ap, and nothing needs restoring.
  const std::string managerAddress = ap.sFManagerAddress;
  const uint32_t managerPort = ap.dwFManagerSnmpPort;
  if (!ReadAgentXml(doc, protocol, ap)) return false;
  ap.sFManagerAddress = managerAddress;
  ap.dwFManagerSnmpPort = managerPort;
  // The writer leaves this element out when there is nothing to store, so its absence is not an
  // error.
  if (HQUILLNODE modules = Find(doc, profile, "mib_modules"))
    (void)ReadMibModulesXml(doc, modules, &ap.bFSessionModulesLoadMibModules,
                            &ap.bFSessionModulesKeepMibModules, ap.FMibModules.get());
  return true;
}

// The profile element of a profile file, or null.
HQUILLNODE ProfileElement(const TXmlDocument &document) {
  return document ? Find(document.Doc(), document.Root(), "profile") : nullptr;
}

}  // namespace

bool TAgentProfile::AddAgentProfileToRecentAgentProfiles(const std::string &sPathAndFileName) const {
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  TStringList list;
  ReadStringsHistory(ini, kRecentSessionsSection, kRecentSessionsPrefix, list, "");
  list.Insert(0, sPathAndFileName);
  // Removes older copies of the path but stops before index 0, the entry just inserted. Adding a
  // to b, a, c gives a, b, a, c and then a, b, c. Going backwards keeps a deletion from shifting
  // entries not yet compared.
  for (int i = list.Count() - 1; i >= 1; --i)
    if (list[i] == sPathAndFileName) list.Delete(i);
  WriteStringsHistory(ini, kRecentSessionsSection, kRecentSessionsPrefix, list);
  return true;
}

std::string TAgentProfile::MovedPath(const std::string &path, const std::string &from,
                                     const std::string &to) {
  // An empty result means that path is not affected by the move. With from "/p/a" and to "/p/b",
  // "/p/a/x.apfx" becomes "/p/b/x.apfx", while "/p/ab.apfx" is left alone because the character
  // after the prefix is not a slash.
  if (from.empty()) return {};
  if (path == from) return to;
  if (path.size() > from.size() && path.compare(0, from.size(), from) == 0 && path[from.size()] == '/')
    return to + path.substr(from.size());
  return {};
}

bool TAgentProfile::MoveInRecentAgentProfiles(const std::string &from, const std::string &to) {
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  TStringList list;
  ReadStringsHistory(ini, kRecentSessionsSection, kRecentSessionsPrefix, list, "");
  bool changed = false;
  for (int i = 0; i < list.Count(); ++i) {
    const std::string moved = MovedPath(list[i], from, to);
    // Entries outside the moved file or folder keep both their text and their place in the list.
    if (moved.empty()) continue;
    list.SetString(i, moved);
    changed = true;
  }
  // The settings are written only when an entry really changed, which is also what the caller is
  // told.
  if (changed) WriteStringsHistory(ini, kRecentSessionsSection, kRecentSessionsPrefix, list);
  return changed;
}

std::string TAgentProfile::GetAgentProfileRelativePathAndNameFromFileName(
    const std::string &sPathAndFileName) const {
  const std::string &folder = GlobalParameters.szVantageAgentProfilesPath;
  // The path must be at least two characters longer than the folder: one for the separator and one
  // for a name.
  if (folder.empty() || sPathAndFileName.compare(0, folder.size(), folder) != 0 ||
      sPathAndFileName.size() < folder.size() + 2)
    return {};
  const size_t ext = sPathAndFileName.find(kAgentProfileExtension);
  if (ext == std::string::npos || ext <= folder.size()) return {};
  // Drops the folder, its separator and the extension but keeps subfolders: with folder "/p",
  // "/p/sub/a.apfx" gives "sub/a".
  return sPathAndFileName.substr(folder.size() + 1, ext - folder.size() - 1);
}

std::string TAgentProfile::GetAgentProfileNameFromFileName(const std::string &sPathAndFileName) {
  const size_t slash = sPathAndFileName.find_last_of('/');
  std::string name = slash == std::string::npos ? sPathAndFileName : sPathAndFileName.substr(slash + 1);
  // Only the last dot ends the name, so "/p/router.1.apfx" gives "router.1". The folder part is
  // cut off first, so a dot in a folder name plays no role.
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

bool TAgentProfile::AgentProfileExists(const std::string &sPathAndFileName) {
  return IsFile(sPathAndFileName);
}

bool TAgentProfile::SessionOrFolderExists(const std::string &sFilePath) {
  return IsFile(sFilePath) || IsFolder(sFilePath);
}

bool TAgentProfile::DeleteAgentProfile() {
  // Only a regular file is removed; a folder or a missing file gives false.
  return IsFile(sFFileName) && unlink(sFFileName.c_str()) == 0;
}

bool TAgentProfile::LoadAgentProfileXml3(const std::string &sFileName) {
  // Taken by value, as sFileName may be empty and sFFileName is assigned below.
  const std::string path = sFileName.empty() ? sFFileName : sFileName;
  if (path.empty() || !IsFile(path)) return false;
  sFFileName = path;
  TXmlDocument document = XmlLoadVantageDocument(path, vantage_xml::AgentProfiles, u"2.0");
  HQUILLNODE profile = ProfileElement(document);
  if (!profile) return false;
  // Read before the content, since ReadAgentXml passes this name on when it reads the USM user.
  sFAgentProfileName = Child(document.Doc(), profile, "name");
  if (sFAgentProfileName.empty()) return false;
  if (!ReadProfileContent(document.Doc(), profile, *this)) return false;
  // The user name follows the profile name, not the file's text, so a renamed profile gets a
  // matching user name on its next load.
  if (dwFSnmpProtocolVersion == SPV_SNMPv3 && dwFSecurityModel == smUsm)
    FUsmUser->SetUserName(kAgentProfileUserPrefix + sFAgentProfileName);
  if (dwFSnmpProtocolVersion == SPV_SNMPv3 && dwFSecurityModel == smTsm) {
    // The database's saved fingerprint wins; the file's stays when the
    // database keeps none for this agent. One accepted for this run only
    // is not taken: the profile would write it into its file, trusted at
    // the next start without a question (the run's queries find it in
    // the database themselves).
    if (TTlsPublicKeysDatabase *database = QueryMainWindow().TlsPublicKeysDatabase()) {
      std::string algorithm;
      const std::string fingerprint =
          database->FindSavedFingerprint(sFAgentAddress, static_cast<int32_t>(dwFAgentSnmpPort), algorithm);
      // Fingerprint and algorithm are replaced as a pair, because one has no meaning without the
      // other.
      if (!fingerprint.empty()) {
        sFTlsAgentFingerprint = fingerprint;
        sFTlsAgentFingerprintAlgorithm = algorithm;
      }
    }
  }
  return true;
}

bool TAgentProfile::SaveAgentProfileXml3(const std::string &sFileName) {
  const std::string path = sFileName.empty() ? sFFileName : sFileName;
  if (path.empty()) return false;
  // A profile without a name takes it from the file name. This must happen before writing, because
  // a file with an empty name is refused on load.
  if (sFAgentProfileName.empty()) sFAgentProfileName = GetAgentProfileNameFromFileName(path);
  TXmlDocument document = XmlCreateVantageDocument(vantage_xml::AgentProfiles);
  if (!document) return false;
  HQUILLDOC doc = document.Doc();
  Comment(doc, document.Root(), " Profile [" + sFAgentProfileName + "]");
  HQUILLNODE profile = Add(doc, document.Root(), "profile");
  if (!profile || !WriteProfileContent(doc, profile, *this)) return false;
  // Communities, passwords and keys: readable by the owner only.
  if (!XmlSaveDocument(document, path, true)) return false;
  // The profile adopts the new path only after a successful save; a failed one leaves it tied to
  // its earlier file.
  sFFileName = path;
  return true;
}

bool TAgentProfile::ReadAgentProfileNameXml3(const std::string &sFileName,
                                             std::string &sAgentProfileName) const {
  sAgentProfileName.clear();
  TXmlDocument document = XmlLoadVantageDocument(sFileName, vantage_xml::AgentProfiles, u"2.0");
  HQUILLNODE profile = ProfileElement(document);
  if (!profile) return false;
  sAgentProfileName = Child(document.Doc(), profile, "name");
  return !sAgentProfileName.empty();
}

bool TAgentProfile::RenameAgentProfileXml3(const std::string &sOldPathAndFileName,
                                           const std::string &sNewPathAndFileName, bool bDeleteOld) const {
  // An existing file or folder at the new path is never overwritten.
  if (!IsFile(sOldPathAndFileName) || SessionOrFolderExists(sNewPathAndFileName)) return false;
  TAgentProfile ap;
  if (!ap.LoadAgentProfileXml3(sOldPathAndFileName)) return false;
  ap.sFFileName = sNewPathAndFileName;
  // The name changes only after loading, so the USM user is read under the old name and written
  // under the new one.
  ap.sFAgentProfileName = GetAgentProfileNameFromFileName(sNewPathAndFileName);
  if (!ap.SaveAgentProfileXml3(sNewPathAndFileName)) return false;
  // The old file goes only once the new one is written, so a failed save loses nothing. Without
  // bDeleteOld the call makes a copy under a new name.
  if (bDeleteOld) unlink(sOldPathAndFileName.c_str());
  return true;
}

bool TAgentProfile::ExportAgentProfileXml3(HQUILLDOC hXmlDoc, HQUILLNODE hXmlSubtreeRoot) const {
  if (!hXmlDoc || !hXmlSubtreeRoot) return false;
  return WriteProfileContent(hXmlDoc, hXmlSubtreeRoot, *this);
}

bool TAgentProfile::ImportAgentProfileXml3(HQUILLDOC hXmlDoc, HQUILLNODE hXmlSubtreeRoot) {
  if (!hXmlDoc || !hXmlSubtreeRoot) return false;
  // The caller's element takes the place of the "profile" element of a file. Unlike loading, an
  // import leaves sFFileName, the user name and the fingerprint as the content gave them.
  sFAgentProfileName = Child(hXmlDoc, hXmlSubtreeRoot, "name");
  if (sFAgentProfileName.empty()) return false;
  return ReadProfileContent(hXmlDoc, hXmlSubtreeRoot, *this);
}

bool TAgentProfile::ReadProtocolParameters(const std::string &sPathAndFileName, TAgentProfile &out) const {
  std::string path = sPathAndFileName;
  // The path is tried as given first and then as a relative path below the profiles folder, where
  // StaysBelow keeps it from climbing out.
  if (!IsFile(path)) {
    if (!StaysBelow(sPathAndFileName)) return false;
    path = GlobalParameters.szVantageAgentProfilesPath + "/" + sPathAndFileName;
    if (!IsFile(path)) return false;
  }
  // Loaded into a separate profile so that only the fields listed below reach out; its file name
  // and profile name stay its own.
  TAgentProfile ap;
  (void)ap.LoadAgentProfileXml3(path);
  out.sFAgentAddress = ap.sFAgentAddress;
  out.dwFRetransmits = ap.dwFRetransmits;
  out.dwFTimeout = ap.dwFTimeout;
  out.dwFNonRepeaters = ap.dwFNonRepeaters;
  out.dwFMaxRepetitions = ap.dwFMaxRepetitions;
  out.sFCommunity = ap.sFCommunity;
  out.sFSetCommunity = ap.sFSetCommunity;
  out.dwFAgentSnmpPort = ap.dwFAgentSnmpPort;
  out.dwFSnmpProtocolVersion = ap.dwFSnmpProtocolVersion;
  out.bFUseGetBulk = ap.bFUseGetBulk;
  out.dwFSecurityLevel = ap.dwFSecurityLevel;
  out.dwFSecurityModel = ap.dwFSecurityModel;
  out.FUsmUser->Copy(*ap.FUsmUser);
  return true;
}
