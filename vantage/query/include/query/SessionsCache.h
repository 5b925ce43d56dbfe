// What the agent profiles window learned about the profile files and
// folders below the profiles folder, kept between runs in
// "AgentProfilesCache.xml": each profile's name, tree position and file
// time, each folder's position and expansion. With it the window opens only
// the profile files that changed.
#pragma once

#include <cstdint>
#include <map>
#include <string>

// A file's last-write time in 100-nanosecond units since 1601; 0 when the
// file cannot be examined.
int64_t FileLastWriteTime(const std::string &path);

class TSessionsCache {
 public:
  static constexpr int32_t kDefaultProfilePosition = 10000;
  static constexpr int32_t kDefaultFolderPosition = 1000;

  explicit TSessionsCache(std::string sCacheFileName);
  // Writes the file unless a save succeeded before.
  ~TSessionsCache();
  TSessionsCache(const TSessionsCache &) = delete;
  TSessionsCache &operator=(const TSessionsCache &) = delete;

  bool Initialize();
  // Drops the entries whose file or folder no longer exists.
  void Compact();

  bool AddAgentProfilesCacheEntry(const std::string &sFileName, const std::string &sAgentProfileName,
                                  int32_t nPosition, int64_t n64LastModified, bool bRefreshLastModified);
  // The cached name and position (empty and 10000 without an entry); true
  // when the file is unchanged (with bCheckLastModified) or merely cached.
  bool FindAgentProfileNameFromAgentProfilesCacheEntry(const std::string &sFileName,
                                                       std::string &sTmpAgentProfileName,
                                                       bool bCheckLastModified, int32_t &nNodePosition);
  void UpdateAgentProfilesCacheEntryPosition(const std::string &sFileName, int32_t nPosition);

  bool AddAgentProfilesFolderCacheEntry(const std::string &sFolderName, bool bExpanded, int32_t nPosition,
                                        int64_t n64LastModified, bool bRefreshLastModified);
  bool FindFolderFromAgentProfilesCacheEntry(const std::string &sFolderName, bool &bExpanded,
                                             int32_t &nPosition) const;
  [[nodiscard]] bool IsFolderExpanded(const std::string &sFolderName) const;
  void UpdateAgentProfilesFolderCacheEntryPosition(const std::string &sFileName, bool bExpanded,
                                                   int32_t nPosition);

  // An empty name loads the cache's own file. Loading adds to the entries.
  bool LoadAgentProfilesCacheXml(const std::string &sFileName);
  bool SaveAgentProfilesCacheXml(const std::string &sFileName);

  [[nodiscard]] const std::string &sCacheFileName() const { return sFCacheFileName; }
  [[nodiscard]] bool bCacheFileInSync() const { return bFCacheFileInSync; }
  [[nodiscard]] size_t ProfileEntryCount() const { return FAgentProfilesCache.size(); }
  [[nodiscard]] size_t FolderEntryCount() const { return FAgentProfilesFolderCache.size(); }

 private:
  struct ProfileEntry {
    std::string name;
    int32_t position = 0;
    int64_t lastModified = 0;
  };
  struct FolderEntry {
    int32_t position = 0;
    bool expanded = true;
    int64_t lastModified = 0;
  };
  std::string sFCacheFileName;
  // Keys are full paths compared byte by byte (letter case counts).
  std::map<std::string, ProfileEntry> FAgentProfilesCache;
  std::map<std::string, FolderEntry> FAgentProfilesFolderCache;
  bool bFCacheFileInSync = false;
};
