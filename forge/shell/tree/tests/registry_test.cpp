// The registry key class and the IMPORTS equivalences kept under it.
#include "forgetree/Registry.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>

#include "forgetree/ImportEquivalences.h"
#include "platform/folders.h"
#include "testsupport/temp_env.h"

namespace forge {
namespace {

constexpr const char *kKey = "Software\\Korinex\\Forge\\1.5\\ImportsEqu";

TEST(Registry, KeysWithoutValuesFailAndDeletionTakesTheWholeTree) {
  kxtest::TempEnvironment env;
  CRegistry registry(HKEY_CURRENT_USER);
  // Creates the key with no values in it, a different case from the key that does not exist
  // further down.
  ASSERT_TRUE(registry.CreateKey("Software\\Test\\Empty"));
  std::vector<std::string> data{"kept"};
  EXPECT_FALSE(registry.ReadValueData("Software\\Test\\Empty", &data));
  // A failed read must leave the caller's vector alone, so the earlier content is still there.
  EXPECT_EQ(data, std::vector<std::string>{"kept"});
  EXPECT_FALSE(registry.ReadValueData("Software\\Test\\Missing", &data));

  // One write creates the missing levels as well; the deletion at the end must take "A" and "B"
  // along.
  ASSERT_TRUE(registry.WriteString("Software\\Test\\Tree\\A\\B", "v", "1"));
  ASSERT_TRUE(registry.WriteString("Software\\Test\\Tree", "w", "2"));
  ASSERT_TRUE(registry.WriteString("Software\\Test\\Tree", "x", "3"));
  std::vector<std::string> names;
  ASSERT_TRUE(registry.ReadValueNames("Software\\Test\\Tree", &names));
  EXPECT_EQ(names, (std::vector<std::string>{"w", "x"}));
  // With a value name only that value goes. Value "x" of the same key has to survive.
  EXPECT_TRUE(registry.DeleteValueOrKey("Software\\Test\\Tree", "w"));
  data.clear();
  ASSERT_TRUE(registry.ReadValueData("Software\\Test\\Tree", &data));
  EXPECT_EQ(data, std::vector<std::string>{"3"});
  // A null name stands for the key itself with everything under it.
  EXPECT_TRUE(registry.DeleteValueOrKey("Software\\Test\\Tree", nullptr));
  EXPECT_FALSE(registry.ReadValueData("Software\\Test\\Tree\\A\\B", &data));
  // The key is gone by now, so a second deletion reports failure.
  EXPECT_FALSE(registry.DeleteValueOrKey("Software\\Test\\Tree", nullptr));
}

// Values of any length are read whole, and the ones after a long value are
// not lost: the walk neither stops nor cuts at the old 1,023-byte buffer.
TEST(Registry, LongValuesAndNamesAreReadWholeWithTheValuesAfterThem) {
  kxtest::TempEnvironment env;
  CRegistry registry(HKEY_CURRENT_USER);
  const std::string key = "Software\\Test\\Long";
  // The lengths 1022, 1023 and 1024 lie just below, at and just above the old limit, and 70000 is
  // more than a 16-bit length can hold. The fifth entry has a long name instead of a long value,
  // and "6" shows that the walk goes on after it.
  const std::vector<std::pair<std::string, std::string>> written = {
      {"1", std::string(1022, 'a')}, {"2", std::string(1023, 'b')},  {"3", std::string(1024, 'c')},
      {"4", std::string(70000, 'd')}, {std::string(1500, 'n'), "x"}, {"6", "last"}};
  for (const auto &[name, text] : written) ASSERT_TRUE(registry.WriteString(key, name, text));
  std::vector<std::string> data, names;
  ASSERT_TRUE(registry.ReadValueData(key, &data));
  ASSERT_TRUE(registry.ReadValueNames(key, &names));
  // The sizes are asserted before the loop, which would otherwise index past the end of a short
  // result.
  ASSERT_EQ(data.size(), written.size());
  ASSERT_EQ(names.size(), written.size());
  for (size_t i = 0; i < written.size(); ++i) {
    EXPECT_EQ(names[i], written[i].first) << i;
    EXPECT_EQ(data[i], written[i].second) << i;
  }
}

TEST(ImportEquivalences, BuiltInListAndItsIndex) {
  kxtest::TempEnvironment env;
  CRegistry registry(HKEY_CURRENT_USER);
  // The key exists but is empty, and Load must still fall back to the built-in list.
  ASSERT_TRUE(registry.CreateKey(kKey));  // a key without values
  ImportEquivalences equivalences;
  equivalences.Load(registry, kKey);
  const std::vector<CImportEquData> &entries = equivalences.Entries();
  ASSERT_EQ(entries.size(), 27u);
  EXPECT_EQ(entries[5].itemName, "mgmt");
  EXPECT_EQ(entries[9].itemName, "mgmt");  // the second one is kept
  // Compares addresses: Find points into the list itself, and for a name that occurs twice it
  // gives the later entry.
  EXPECT_EQ(equivalences.Find("mgmt"), &entries[9]);
  ASSERT_NE(equivalences.Find("DateAndTime"), nullptr);
  EXPECT_EQ(equivalences.Find("DateAndTime")->smiV2Module, "SNMPv2-TC");
  // A name with one letter changed must not be found.
  EXPECT_EQ(equivalences.Find("DataAndTime"), nullptr);
  EXPECT_EQ(equivalences.Find("mib-2")->smiV1Module, "RFC1213-MIB");
}

TEST(ImportEquivalences, AnEntryAfterALongValueIsStillLoaded) {
  kxtest::TempEnvironment env;
  CRegistry registry(HKEY_CURRENT_USER);
  const std::string longName(2000, 'L');
  // The name alone is 2000 characters long, so a cut at the old buffer size would lose the
  // separators and the modules behind it.
  ASSERT_TRUE(registry.WriteString(kKey, "1", longName + ";RFC1155-SMI;SNMPv2-SMI;;"));
  ASSERT_TRUE(registry.WriteString(kKey, "2", "Gauge;RFC1155-SMI;SNMPv2-SMI;Gauge32;"));
  ImportEquivalences equivalences;
  equivalences.Load(registry, kKey);
  ASSERT_EQ(equivalences.Entries().size(), 2u);
  ASSERT_NE(equivalences.Find(longName), nullptr);
  ASSERT_NE(equivalences.Find("Gauge"), nullptr);
  EXPECT_EQ(equivalences.Find("Gauge")->alternateItemName, "Gauge32");
}

TEST(ImportEquivalences, StoredValuesReplaceTheListInNumericOrder) {
  kxtest::TempEnvironment env;
  CRegistry registry(HKEY_CURRENT_USER);
  // Written out of order: "10" first, then "2", then "1".
  ASSERT_TRUE(registry.WriteString(kKey, "10", "zeta;A;B;;"));
  // As text "10" sorts before "2". The expected order 1, 2, 10 therefore shows that the value
  // names are compared as numbers.
  ASSERT_TRUE(registry.WriteString(kKey, "2", "alpha;C;D;alpha1;"));
  ASSERT_TRUE(registry.WriteString(kKey, "1", "alpha;E;F"));
  ImportEquivalences equivalences;
  equivalences.Load(registry, kKey);
  ASSERT_EQ(equivalences.Entries().size(), 3u);
  // "alpha;E;F": the SMIv2 module stays empty, no ";" follows "F".
  EXPECT_EQ(equivalences.Entries()[0].smiV1Module, "E");
  // A field counts only when a ";" closes it, so the "F" at the end is dropped.
  EXPECT_EQ(equivalences.Entries()[0].smiV2Module, "");
  EXPECT_EQ(equivalences.Entries()[1].alternateItemName, "alpha1");
  EXPECT_EQ(equivalences.Entries()[2].itemName, "zeta");
  EXPECT_EQ(equivalences.Find("alpha"), &equivalences.Entries()[1]);  // the later entry wins

  // Saved from "1" upwards in one write of the store: the file is replaced
  // once, and what stood under the key before is gone.
  ASSERT_TRUE(registry.WriteString(std::string(kKey) + "\\Stale", "x", "y"));
  // The watch starts after the preparing writes, so only the work of Save is counted. It is
  // non-blocking so that the read loop ends once no events are left, instead of waiting for more.
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, kx::UserConfigDir().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
  ASSERT_TRUE(equivalences.Save(registry, kKey));
  int replaced = 0;
  // The buffer is read through inotify_event pointers and needs that type's alignment.
  alignas(inotify_event) char events[8192];
  for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;)
    for (ssize_t at = 0; at < got;) {
      const auto *event = reinterpret_cast<const inotify_event *>(events + at);
      // A file renamed into place arrives as IN_MOVED_TO under its final name, so each replacement
      // of the store counts once.
      if ((event->mask & IN_MOVED_TO) != 0 && event->len > 0 && std::strcmp(event->name, "user.reg") == 0)
        ++replaced;
      // Events vary in size: the fixed part is followed by len bytes of name, padding included.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  close(watch);
  EXPECT_EQ(replaced, 1);
  std::vector<std::string> names, data;
  ASSERT_TRUE(registry.ReadValueNames(kKey, &names));
  // The names are given out afresh, so the entry that was stored as "10" is now "3".
  EXPECT_EQ(names, (std::vector<std::string>{"1", "2", "3"}));
  ASSERT_TRUE(registry.ReadValueData(kKey, &data));
  // Every field is written with its closing ";". The first entry comes back as "alpha;E;;;"
  // because its "F" was never taken in.
  EXPECT_EQ(data, (std::vector<std::string>{"alpha;E;;;", "alpha;C;D;alpha1;", "zeta;A;B;;"}));
  EXPECT_FALSE(registry.ReadValueData(std::string(kKey) + "\\Stale", &data));
  ImportEquivalences reread;
  reread.Load(registry, kKey);
  EXPECT_EQ(reread.Entries().size(), 3u);

  // An empty list saved leaves the key without values: the built-in list
  // comes back on the next read.
  equivalences.Clear();
  ASSERT_TRUE(equivalences.Save(registry, kKey));
  // The object still holds three entries from the read before, so a count of 27 also shows that
  // Load replaces the list and does not add to it.
  reread.Load(registry, kKey);
  EXPECT_EQ(reread.Entries().size(), 27u);
}

}  // namespace
}  // namespace forge
