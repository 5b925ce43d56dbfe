// The program-wide folder record and its start-up.
#include "common/StaticTypes.h"

#include <sys/stat.h>

#include <cstdint>
#include <memory>

#include "common/ShellFolders.h"
#include "platform/folders.h"

TGlobalParameters GlobalParameters;

namespace {

bool FolderExists(const std::string &path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void CreateFolder(const std::string &path) {
  if (!path.empty()) (void)kx::CreateFolderTree(path, false);
}

}  // namespace

void InitGlobalParameters() {
  TGlobalParameters &g = GlobalParameters;
  g = TGlobalParameters();
  std::string userRoot, sharedRoot, modulesRoot, documentsRoot, oldUserRoot;
  (void)CreateLocalAppDataFolder("Vantage", "", &oldUserRoot);
  (void)CreateLocalAppDataFolder("Vantage 2.0", "", &userRoot);
  (void)CreateCommonAppDataFolder("Vantage", "", &sharedRoot);
  (void)CreateCommonAppDataFolder("SMI Modules", "", &modulesRoot);
  (void)CreateDocumentsFolder("Korinex Vantage", "", &documentsRoot);
  g.szApplicationCurrentuserRootPath_OldV12 = oldUserRoot;
  g.szApplicationCurrentuserRootPath = userRoot;
  g.szApplicationLocalMachineRootPath = sharedRoot;
  g.szApplicationLocalMachineSmiModulesRootPath = modulesRoot;
  g.szApplicationCurrentUserMyDocumentsRootPath = documentsRoot;
  if (!modulesRoot.empty()) g.szMibGroupsFilePath = modulesRoot + "/Groups/groups.ini";

  // The first start of this version finds no "Usm" folder in the user root.
  g.bUpgrade_v12_to_v13 = !userRoot.empty() && !FolderExists(userRoot + "/Usm");

  if (!userRoot.empty())
    for (const char *folder : {"Usm", "UsmTrap", "Bookmarks", "InetAddress", "Log", "Info", "AgentProfiles",
                               "Cache", "Ieee", "Iana", "Tls", "CertificationAuthority"})
      CreateFolder(userRoot + "/" + folder);
  if (!documentsRoot.empty()) CreateFolder(documentsRoot + "/Log");
  if (!userRoot.empty()) CreateFolder(userRoot + "/General");

  if (!userRoot.empty()) {
    g.szVantageUsmDatabaseFilePathXml = userRoot + "/Usm";
    g.szVantageDinvaleUsmDatabaseFilePathXml = userRoot + "/UsmTrap";
    g.szVantageLogPath = userRoot + "/Log";
    g.szVantageInfoPath = userRoot + "/Info";
    g.szVantageAgentProfilesPath = userRoot + "/AgentProfiles";
    g.szVantageCachePath = userRoot + "/Cache";
    g.szVantageTlsCertificationAuthorityFolderPath = userRoot + "/CertificationAuthority";
    g.szVantageGeneralPath = userRoot + "/General";
    g.szStartupAgentProfileFile = g.szVantageGeneralPath + "/KorinexVantageStartupAgentProfile.apfx";
  }
  if (!documentsRoot.empty()) g.szVantageMyDocumentsPath = documentsRoot + "/Log";
}

void DetectTopDownAllocations() {
  GlobalParameters.bTopDownMemoryAllocations_x64 = false;
  auto probe = std::make_unique<char[]>(100);
  GlobalParameters.bTopDownMemoryAllocations_x64 =
      reinterpret_cast<uintptr_t>(probe.get()) >= (uintptr_t{1} << 32);
}
