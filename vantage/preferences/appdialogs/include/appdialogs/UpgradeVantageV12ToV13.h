// The one-time copy of the agent profiles that version 12 kept in the
// registry ("AgentProfiles" below the program's root key) into ".apfx" files
// below the per-user agent-profiles folder. The registry is only read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/StringList.h"
#include "query/AgentXml.h"

class TUsmUser;

class TUpgradeVantage_v12_To_v13 {
 public:
  // Copies the whole version-12 tree into rootFolder; false (nothing done)
  // when that folder does not exist, else true whatever the copy achieved.
  static bool UpgradeAgentProfiles_v12_to_v13(const std::string &rootFolder);

  // One version-12 profile as read from its key (defaults for missing values).
  struct TVersion12Profile {
    TVersion12Profile();
    ~TVersion12Profile();
    TAgentXmlSettings values;
    std::unique_ptr<TUsmUser> user;
    bool loadMibModules = false;
    bool keepExistingMibModules = false;
    TStringList modules;  // object non-null: the module is marked loaded
  };
  // keyPath is below HKEY_CURRENT_USER.
  static void ReadVersion12Profile(const std::string &keyPath, TVersion12Profile &profile);
  // Writes one profile file (owner-only, replaced through a temporary file).
  static bool WriteUpgradedProfile(const std::string &path, const std::string &name,
                                   const TVersion12Profile &profile);
  // A registry display name as one folder or file name: blanks trimmed, the
  // characters a file name may not hold and the path separators replaced by
  // "_", and names made only of dots ("." and "..") turned into underscores,
  // so that nothing lands outside the destination folder.
  [[nodiscard]] static std::string CleanEntryName(const std::string &displayName);

 private:
  static void UpgradeRegistryFolder(const std::string &destination, const std::string &keyPath, int depth);
};
