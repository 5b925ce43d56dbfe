// The agent profiles cache: stored paths, defaults of missing attributes,
// empty caches, letter case in keys, file-time checks and the written file.
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "query/SessionsCache.h"
#include "query_fixture.h"

namespace {

namespace fs = std::filesystem;
using qtest::QueryTest;

// Every test gets a new fixture object, so the profiles and cache folders belong to that test
// alone. The helpers read their paths from GlobalParameters on each call and must not be used
// before QueryTest::SetUp has run.
class SessionsCacheTest : public QueryTest {
 protected:
  std::string Profiles() const { return GlobalParameters.szVantageAgentProfilesPath; }
  std::string CacheFile() const { return GlobalParameters.szVantageCachePath + "/AgentProfilesCache.xml"; }
  // Creates missing parent folders, then writes one byte, truncating a file that is already there.
  // The stream is a temporary that closes at the end of its statement, so the file is complete on
  // disk when the path is returned.
  std::string Touch(const std::string &relative) const {
    const std::string path = Profiles() + "/" + relative;
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "x";
    return path;
  }
  static std::string ReadText(const std::string &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Replaces the whole cache file. The body goes after the general element inside a version 1.0
  // root, so an empty body leaves a valid document with no cache element at all.
  void WriteCache(const std::string &body) const {
    std::ofstream(CacheFile())
        << "<?xml version=\"1.0\"?><korinex_vantage_agent_profiles_cache_data version=\"1.0\">"
           "<general/>"
        << body << "</korinex_vantage_agent_profiles_cache_data>";
  }
};

TEST_F(SessionsCacheTest, PathsBelowTheProfilesFolderAreStoredRelative) {
  const std::string inside = Touch("Lab/router.apfx");
  const std::string outside = (env_.Root() / "outside.apfx").string();
  std::ofstream(outside) << "x";
  fs::create_directories(Profiles() + "/Lab");
  {
    TSessionsCache cache(CacheFile());
    // The time passed is 0, but the last argument asks for a refresh, which stores the file's own
    // time. That is why the lookup with the time check on succeeds further down.
    cache.AddAgentProfilesCacheEntry(inside, "router", 3, 0, true);
    cache.AddAgentProfilesCacheEntry(outside, "outside", 4, 0, true);
    cache.AddAgentProfilesFolderCacheEntry(Profiles() + "/Lab", false, 2, 0, true);
    ASSERT_TRUE(cache.SaveAgentProfilesCacheXml(CacheFile()));
    EXPECT_TRUE(cache.bCacheFileInSync());
  }
  const std::string text = ReadText(CacheFile());
  // The false flag marks a path stored relative to the profiles folder. The outside file has no
  // such relative form and keeps its full path.
  EXPECT_NE(text.find("fn_long=\"false\""), std::string::npos) << text;
  EXPECT_NE(text.find(">Lab/router.apfx</entry>"), std::string::npos) << text;
  EXPECT_NE(text.find(">" + outside + "</entry>"), std::string::npos) << text;
  EXPECT_NE(text.find("dn_long=\"false\""), std::string::npos) << text;
  if (kxtest::RequireTool("xmllint")) {
    std::string err;
    EXPECT_EQ(kxtest::RunCommand({"xmllint", "--noout", CacheFile()}, 20000, nullptr, &err), 0) << err;
  }
  // A second object reads the file back, so the answers come from disk and not from the first
  // cache's memory. Looking up by full path also shows that the relative entry was joined to the
  // profiles folder again.
  TSessionsCache back(CacheFile());
  ASSERT_TRUE(back.Initialize());
  std::string name;
  int32_t position = 0;
  EXPECT_TRUE(back.FindAgentProfileNameFromAgentProfilesCacheEntry(inside, name, true, position));
  EXPECT_EQ(name, "router");
  EXPECT_EQ(position, 3);
  // Starts as true so that the false seen below can only come from the lookup.
  bool expanded = true;
  EXPECT_TRUE(back.FindFolderFromAgentProfilesCacheEntry(Profiles() + "/Lab", expanded, position));
  EXPECT_FALSE(expanded);
  EXPECT_EQ(position, 2);
}

TEST_F(SessionsCacheTest, MissingAttributesReadTheirDefaults) {
  // The first entry has no fn_long and is found by its full path, so a missing flag means the path
  // is taken as it stands.
  const std::string path = Touch("a.apfx");
  WriteCache("<cache><entry ap_name=\"a\" f_mod=\"5\">" + path +
             "</entry><entry ap_name=\"b\" fn_long=\"FALSE\">b.apfx</entry><entry>c.apfx</entry></cache>"
             "<folder_cache><entry>" +
             Profiles() + "</entry></folder_cache>");
  TSessionsCache cache(CacheFile());
  ASSERT_TRUE(cache.Initialize());
  EXPECT_EQ(cache.ProfileEntryCount(), 2u);  // the nameless entry is skipped
  std::string name;
  int32_t position = 0;
  // The stored time of 5 cannot match a file written a moment ago. The result is false, yet name
  // and position are still filled in.
  EXPECT_FALSE(
      cache.FindAgentProfileNameFromAgentProfilesCacheEntry(path, name, true, position));  // time differs
  EXPECT_EQ(name, "a");
  EXPECT_EQ(position, 100000);
  bool expanded = true;
  ASSERT_TRUE(cache.FindFolderFromAgentProfilesCacheEntry(Profiles(), expanded, position));
  EXPECT_FALSE(expanded);
  EXPECT_EQ(position, 100000);
}

TEST_F(SessionsCacheTest, EmptyOrForeignCacheLoadsNothing) {
  // The first case does hold a folder entry, but with an empty cache element the load stops and
  // the folder count stays 0.
  const std::string cases[] = {
      "<cache/><folder_cache><entry idx=\"1\">/x</entry></folder_cache>",
      "<cache></cache>",
      "",
  };
  for (const std::string &body : cases) {
    WriteCache(body);
    TSessionsCache cache(CacheFile());
    EXPECT_FALSE(cache.Initialize()) << body;
    EXPECT_EQ(cache.FolderEntryCount(), 0u) << body;
  }
  // This cache holds a named entry, so it is not refused for being empty: the root says 1.1 where
  // WriteCache writes 1.0.
  std::ofstream(CacheFile())
      << "<korinex_vantage_agent_profiles_cache_data version=\"1.1\"><general/>"
         "<cache><entry ap_name=\"a\">a</entry></cache></korinex_vantage_agent_profiles_cache_data>";
  TSessionsCache wrongVersion(CacheFile());
  EXPECT_FALSE(wrongVersion.Initialize());
}

TEST_F(SessionsCacheTest, KeysRespectLetterCase) {
  const std::string lower = Touch("router.apfx");
  // Both files exist and the time check is off in the lookup below, so the miss can only come from
  // the key. A miss also overwrites position with the default.
  const std::string upper = Touch("ROUTER.apfx");
  TSessionsCache cache(CacheFile());
  cache.AddAgentProfilesCacheEntry(lower, "lower", 1, 0, true);
  std::string name;
  int32_t position = 0;
  EXPECT_FALSE(cache.FindAgentProfileNameFromAgentProfilesCacheEntry(upper, name, false, position));
  EXPECT_EQ(position, TSessionsCache::kDefaultProfilePosition);
  EXPECT_TRUE(cache.FindAgentProfileNameFromAgentProfilesCacheEntry(lower, name, true, position));
  EXPECT_EQ(name, "lower");
}

TEST_F(SessionsCacheTest, TouchedFileFailsTheTimeCheckButKeepsNameAndPosition) {
  const std::string path = Touch("r.apfx");
  TSessionsCache cache(CacheFile());
  cache.AddAgentProfilesCacheEntry(path, "r", 7, 0, true);
  // Leaves the access time alone and sets the modification time to a fixed moment long past, so it
  // differs from the cached one without waiting for the clock to move on.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  std::string name;
  int32_t position = 0;
  EXPECT_FALSE(cache.FindAgentProfileNameFromAgentProfilesCacheEntry(path, name, true, position));
  EXPECT_EQ(name, "r");
  EXPECT_EQ(position, 7);
  EXPECT_TRUE(cache.FindAgentProfileNameFromAgentProfilesCacheEntry(path, name, false, position));
  // Without refresh an existing entry keeps its time, with new name and position.
  cache.AddAgentProfilesCacheEntry(path, "renamed", 9, 12345, false);
  EXPECT_FALSE(cache.FindAgentProfileNameFromAgentProfilesCacheEntry(path, name, true, position));
  EXPECT_EQ(name, "renamed");
  EXPECT_EQ(position, 9);
  // A vanished file drops its entry.
  fs::remove(path);
  // Existence is tested even with the time check off, and the lookup itself removes the entry.
  EXPECT_FALSE(cache.FindAgentProfileNameFromAgentProfilesCacheEntry(path, name, false, position));
  EXPECT_EQ(cache.ProfileEntryCount(), 0u);
}

TEST_F(SessionsCacheTest, SavingDropsVanishedEntriesAndUpdatesAddMissingOnes) {
  const std::string kept = Touch("kept.apfx");
  const std::string gone = Touch("gone.apfx");
  TSessionsCache cache(CacheFile());
  cache.AddAgentProfilesCacheEntry(kept, "kept", 1, 0, true);
  cache.AddAgentProfilesCacheEntry(gone, "gone", 2, 0, true);
  // No entry exists for this path, so the update adds one, named after the file without its
  // extension.
  cache.UpdateAgentProfilesCacheEntryPosition(Touch("new one.apfx"), 5);
  cache.UpdateAgentProfilesFolderCacheEntryPosition(Profiles(), false, 3);
  EXPECT_FALSE(cache.IsFolderExpanded(Profiles()));
  // An unknown folder counts as expanded, unlike a stored entry without attributes, which reads as
  // collapsed.
  EXPECT_TRUE(cache.IsFolderExpanded(Profiles() + "/unknown"));
  fs::remove(gone);
  ASSERT_TRUE(cache.SaveAgentProfilesCacheXml(CacheFile()));
  // Kept, gone and new one make three; saving also removes the vanished one from memory, leaving
  // two.
  EXPECT_EQ(cache.ProfileEntryCount(), 2u);
  std::string name;
  int32_t position = 0;
  // The entry added by the position update fails the time check, but its name and position are
  // still returned.
  EXPECT_FALSE(cache.FindAgentProfileNameFromAgentProfilesCacheEntry(Profiles() + "/new one.apfx", name, true,
                                                                     position));
  EXPECT_EQ(name, "new one");
  EXPECT_EQ(position, 5);
}

// A file or folder whose name XML cannot hold (a control character, bytes
// that are not UTF-8) is left out of the cache file; the other entries are
// still written and read back.
TEST_F(SessionsCacheTest, AnEntryXmlCannotHoldLeavesTheOthersStored) {
  // The first two names are files and the last is a folder; the dot in the name decides which one
  // is created below.
  for (const std::string odd :
       {std::string("odd\x01.apfx"), std::string("odd\xff.apfx"), std::string("Odd\x02")}) {
    SCOPED_TRACE(odd);
    // All three passes share one fixture, so leftovers of the previous name are cleared first.
    fs::remove_all(Profiles());
    fs::remove(CacheFile());
    const std::string kept = Touch("Lab/router.apfx");
    fs::create_directories(Profiles() + "/Lab");
    const std::string oddPath = Profiles() + "/" + odd;
    if (odd.find('.') != std::string::npos)
      Touch(odd);
    else
      fs::create_directories(oddPath);
    {
      TSessionsCache cache(CacheFile());
      cache.AddAgentProfilesCacheEntry(kept, "router", 3, 7, false);
      cache.AddAgentProfilesFolderCacheEntry(Profiles() + "/Lab", false, 2, 0, false);
      if (fs::is_directory(oddPath))
        cache.AddAgentProfilesFolderCacheEntry(oddPath, false, 5, 0, false);
      else
        cache.AddAgentProfilesCacheEntry(oddPath, "odd", 4, 7, false);
      // Leaving out the odd entry does not make the save fail.
      ASSERT_TRUE(cache.SaveAgentProfilesCacheXml(CacheFile()));
    }
    TSessionsCache loaded(CacheFile());
    ASSERT_TRUE(loaded.Initialize());
    std::string name;
    int32_t position = 0;
    EXPECT_TRUE(loaded.FindAgentProfileNameFromAgentProfilesCacheEntry(kept, name, false, position));
    EXPECT_EQ(name, "router");
    EXPECT_EQ(position, 3);
    bool expanded = true;
    EXPECT_TRUE(loaded.FindFolderFromAgentProfilesCacheEntry(Profiles() + "/Lab", expanded, position));
    EXPECT_FALSE(expanded);
    EXPECT_EQ(position, 2);
    // One of each kind remains in every pass: an odd file kept by mistake would give two profiles,
    // an odd folder two folders.
    EXPECT_EQ(loaded.ProfileEntryCount(), 1u);
    EXPECT_EQ(loaded.FolderEntryCount(), 1u);
  }
}

}  // namespace
