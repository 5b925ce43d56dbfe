// The agent profiles cache and its file "AgentProfilesCache.xml".
#include "query/SessionsCache.h"

#include <sys/stat.h>

#include <utility>

#include "common/StaticTypes.h"
#include "query/AgentProfile.h"
#include "query/XmlNarrow.h"

using namespace xmln;

namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t kEpochDifference = 11644473600LL;

bool PathExists(const std::string &path, bool folder) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  return folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

// The stored form of a path: relative (flag false) below the profiles
// folder, whole (flag true) elsewhere.
std::string StoredPath(const std::string &path, bool *whole) {
  const std::string prefix = GlobalParameters.szVantageAgentProfilesPath + "/";
  *whole = true;
  if (GlobalParameters.szVantageAgentProfilesPath.empty() || path.size() <= prefix.size() ||
      path.compare(0, prefix.size(), prefix) != 0)
    return path;
  *whole = false;
  return path.substr(prefix.size());
}

std::string LoadedPath(const std::string &text, bool whole) {
  return whole ? text : GlobalParameters.szVantageAgentProfilesPath + "/" + text;
}

// Whether XML can hold the text as it is. A file name may carry control
// characters or bytes that are not UTF-8; such an entry is left out of the
// file (its file is read again next time), as it would otherwise make the
// whole file unwritable and lose every other entry with it.
bool Storable(const std::string &text) {
  return XmlStorableText(std::string_view(text)) == text;
}

bool HasChildNode(HQUILLDOC doc, HQUILLNODE node) {
  return node && QuillGetFirstChild(doc, node) != nullptr;
}

}  // namespace

int64_t FileLastWriteTime(const std::string &path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return 0;
  return (static_cast<int64_t>(st.st_mtim.tv_sec) + kEpochDifference) * 10000000LL + st.st_mtim.tv_nsec / 100;
}

TSessionsCache::TSessionsCache(std::string sCacheFileName) : sFCacheFileName(std::move(sCacheFileName)) {}

TSessionsCache::~TSessionsCache() {
  if (!bFCacheFileInSync) (void)SaveAgentProfilesCacheXml(sFCacheFileName);
}

bool TSessionsCache::Initialize() {
  return LoadAgentProfilesCacheXml(sFCacheFileName);
}

void TSessionsCache::Compact() {
  std::erase_if(FAgentProfilesCache, [](const auto &e) { return !PathExists(e.first, false); });
  std::erase_if(FAgentProfilesFolderCache, [](const auto &e) { return !PathExists(e.first, true); });
}

bool TSessionsCache::AddAgentProfilesCacheEntry(const std::string &sFileName,
                                                const std::string &sAgentProfileName, int32_t nPosition,
                                                int64_t n64LastModified, bool bRefreshLastModified) {
  int64_t time = n64LastModified;
  if (bRefreshLastModified) {
    if (const int64_t now = FileLastWriteTime(sFileName)) time = now;
  }
  auto old = FAgentProfilesCache.find(sFileName);
  if (old != FAgentProfilesCache.end()) {
    if (!bRefreshLastModified) time = old->second.lastModified;
    FAgentProfilesCache.erase(old);
  }
  FAgentProfilesCache.emplace(sFileName, ProfileEntry{sAgentProfileName, nPosition, time});
  return true;
}

bool TSessionsCache::FindAgentProfileNameFromAgentProfilesCacheEntry(const std::string &sFileName,
                                                                     std::string &sTmpAgentProfileName,
                                                                     bool bCheckLastModified,
                                                                     int32_t &nNodePosition) {
  sTmpAgentProfileName.clear();
  nNodePosition = kDefaultProfilePosition;
  auto entry = FAgentProfilesCache.find(sFileName);
  if (entry == FAgentProfilesCache.end()) return false;
  sTmpAgentProfileName = entry->second.name;
  nNodePosition = entry->second.position;
  if (!PathExists(sFileName, false)) {
    FAgentProfilesCache.erase(entry);
    return false;
  }
  if (!bCheckLastModified) return true;
  const int64_t now = FileLastWriteTime(sFileName);
  return now != 0 && now == entry->second.lastModified;
}

void TSessionsCache::UpdateAgentProfilesCacheEntryPosition(const std::string &sFileName, int32_t nPosition) {
  auto entry = FAgentProfilesCache.find(sFileName);
  if (entry != FAgentProfilesCache.end()) {
    entry->second.position = nPosition;
    return;
  }
  AddAgentProfilesCacheEntry(sFileName, TAgentProfile::GetAgentProfileNameFromFileName(sFileName), nPosition,
                             0, false);
}

bool TSessionsCache::AddAgentProfilesFolderCacheEntry(const std::string &sFolderName, bool bExpanded,
                                                      int32_t nPosition, int64_t n64LastModified,
                                                      bool bRefreshLastModified) {
  int64_t time = n64LastModified;
  if (bRefreshLastModified) {
    if (const int64_t now = FileLastWriteTime(sFolderName)) time = now;
  }
  FAgentProfilesFolderCache.erase(sFolderName);
  FAgentProfilesFolderCache.emplace(sFolderName, FolderEntry{nPosition, bExpanded, time});
  return true;
}

bool TSessionsCache::FindFolderFromAgentProfilesCacheEntry(const std::string &sFolderName, bool &bExpanded,
                                                           int32_t &nPosition) const {
  bExpanded = true;
  nPosition = kDefaultFolderPosition;
  auto entry = FAgentProfilesFolderCache.find(sFolderName);
  if (entry == FAgentProfilesFolderCache.end()) return false;
  bExpanded = entry->second.expanded;
  nPosition = entry->second.position;
  return true;
}

bool TSessionsCache::IsFolderExpanded(const std::string &sFolderName) const {
  auto entry = FAgentProfilesFolderCache.find(sFolderName);
  return entry == FAgentProfilesFolderCache.end() || entry->second.expanded;
}

void TSessionsCache::UpdateAgentProfilesFolderCacheEntryPosition(const std::string &sFileName, bool bExpanded,
                                                                 int32_t nPosition) {
  auto entry = FAgentProfilesFolderCache.find(sFileName);
  if (entry != FAgentProfilesFolderCache.end()) {
    entry->second.position = nPosition;
    entry->second.expanded = bExpanded;
    return;
  }
  AddAgentProfilesFolderCacheEntry(sFileName, bExpanded, nPosition, 0, false);
}

bool TSessionsCache::SaveAgentProfilesCacheXml(const std::string &sFileName) {
  Compact();
  TXmlDocument document = XmlCreateVantageDocument(vantage_xml::AgentProfilesCacheData);
  if (!document) return false;
  HQUILLDOC doc = document.Doc();
  HQUILLNODE cache = XmlAddSection(doc, document.Root(), u"Agent Profiles Cache", u"cache");
  HQUILLNODE folders = cache ? Add(doc, document.Root(), "folder_cache") : nullptr;
  if (!folders) return false;
  for (const auto &[path, e] : FAgentProfilesCache) {
    if (!Storable(path) || !Storable(e.name)) continue;
    bool whole = true;
    HQUILLNODE entry = Add(doc, cache, "entry", StoredPath(path, &whole));
    if (!entry || !XmlAddAttributeInteger(doc, entry, u"idx", e.position) ||
        !Attr(doc, entry, "ap_name", e.name) || !XmlAddAttributeBool(doc, entry, u"fn_long", whole) ||
        !XmlAddAttributeInt64(doc, entry, u"f_mod", e.lastModified))
      break;
  }
  for (const auto &[path, e] : FAgentProfilesFolderCache) {
    if (!Storable(path)) continue;
    bool whole = true;
    HQUILLNODE entry = Add(doc, folders, "entry", StoredPath(path, &whole));
    if (!entry || !XmlAddAttributeInteger(doc, entry, u"idx", e.position) ||
        !XmlAddAttributeBool(doc, entry, u"expanded", e.expanded) ||
        !XmlAddAttributeBool(doc, entry, u"dn_long", whole) ||
        !XmlAddAttributeInt64(doc, entry, u"d_mod", e.lastModified))
      break;
  }
  if (!XmlSaveDocument(document, sFileName)) return false;
  bFCacheFileInSync = true;
  return true;
}

bool TSessionsCache::LoadAgentProfilesCacheXml(const std::string &sFileName) {
  const std::string path = sFileName.empty() ? sFCacheFileName : sFileName;
  TXmlDocument document = XmlLoadVantageDocument(path, vantage_xml::AgentProfilesCacheData, u"1.0");
  if (!document) return false;
  HQUILLDOC doc = document.Doc();
  HQUILLNODE cache = Find(doc, document.Root(), "cache");
  if (!HasChildNode(doc, cache)) return false;
  XmlForEachElement(doc, cache, [&](HQUILLNODE entry) {
    const std::string text = XmlGetNodeText(doc, entry, std::string());
    const std::string name = AttrText(doc, entry, "ap_name");
    if (text.empty() || name.empty()) return;
    const bool whole = XmlReadAttributeBool(doc, entry, u"fn_long", true);
    AddAgentProfilesCacheEntry(LoadedPath(text, whole), name,
                               XmlReadAttributeInteger(doc, entry, u"idx", 100000),
                               XmlReadAttributeInt64(doc, entry, u"f_mod", 0), false);
  });
  HQUILLNODE folders = Find(doc, document.Root(), "folder_cache");
  if (HasChildNode(doc, folders)) {
    XmlForEachElement(doc, folders, [&](HQUILLNODE entry) {
      const std::string text = XmlGetNodeText(doc, entry, std::string());
      if (text.empty()) return;
      const bool whole = XmlReadAttributeBool(doc, entry, u"dn_long", true);
      AddAgentProfilesFolderCacheEntry(LoadedPath(text, whole),
                                       XmlReadAttributeBool(doc, entry, u"expanded", false),
                                       XmlReadAttributeInteger(doc, entry, u"idx", 100000),
                                       XmlReadAttributeInt64(doc, entry, u"d_mod", 0), false);
    });
  }
  return true;
}
