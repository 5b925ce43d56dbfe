// The module records: finding through aliases, merging, load names, and the
// order of root OIDs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "loommodules/MibModules.h"
#include "loommodules/RootOidOrder.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

namespace {

using loom::CListOfMibModules;
using loom::CMibModule;

// Empty defaults leave a part unset, so Record("A", {}, "B") is an alias of B without a database.
std::unique_ptr<CMibModule> Record(const std::string &name, const std::string &database = {},
                                   const std::string &alias = {}) {
  auto record = std::make_unique<CMibModule>(name);
  record->SetDatabasePath(database);
  record->SetAliasTarget(alias);
  return record;
}

TEST(ListOfMibModules, FindFollowsAliasesWithExactCase) {
  CListOfMibModules list;
  // The alias is added before its target exists, which works because the target is kept as a name
  // and looked up by Find().
  ASSERT_TRUE(list.Add(Record("A", {}, "B")));
  ASSERT_TRUE(list.Add(Record("B", "/db/b.smidb")));
  ASSERT_TRUE(list.Add(Record("ifMib")));
  ASSERT_TRUE(list.Add(Record("IFMIB")));
  EXPECT_FALSE(list.Add(Record("")));
  EXPECT_FALSE(list.Add(nullptr));

  // Starts at a value that is neither a valid index nor -1, so both results below must have been
  // written by Find().
  int index = -9;
  EXPECT_EQ(list.Find("A", &index), list.GetAt(1));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(list.Find("ifMib"), list.GetAt(2));
  EXPECT_EQ(list.Find("IFMIB"), list.GetAt(3));
  EXPECT_EQ(list.Find("ifmib", &index), nullptr);
  EXPECT_EQ(index, -1);

  // The name of an alias removes its target.
  list.Remove("A");
  EXPECT_EQ(list.Count(), 3u);
  EXPECT_EQ(list.Find("B"), nullptr);
}

TEST(ListOfMibModules, AliasCyclesEndAndMergesKeepTheListedRecord) {
  CListOfMibModules list;
  // A and B point at each other and C at itself. Find() must end with null and index -1 instead of
  // following them for ever.
  ASSERT_TRUE(list.Add(Record("A", {}, "B")));
  ASSERT_TRUE(list.Add(Record("B", {}, "A")));
  ASSERT_TRUE(list.Add(Record("C", {}, "C")));
  int index = 0;
  EXPECT_EQ(list.Find("A", &index), nullptr);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(list.Find("C"), nullptr);

  CListOfMibModules merged;
  ASSERT_TRUE(merged.Add(Record("X", "/old.smidb")));
  ASSERT_TRUE(merged.Add(Record("Y")));
  CMibModule *x = merged.GetAt(0);
  auto update = std::make_unique<CMibModule>("X");
  update->SetSourcePath("/src/x.mib");
  update->SetRootOid("1.3.6.1.4.1.9");
  // A second record named X is merged into the first: its source and root OID are taken over,
  // while its empty database path leaves "/old.smidb" alone. The count stays 2 and pointers to the
  // listed record remain valid.
  ASSERT_TRUE(merged.Add(std::move(update)));
  ASSERT_EQ(merged.Count(), 2u);
  EXPECT_EQ(merged.GetAt(0), x) << "merged in place";
  EXPECT_EQ(x->DatabasePath(), "/old.smidb") << "an empty text never clears";
  EXPECT_EQ(x->SourcePath(), "/src/x.mib");
  EXPECT_EQ(x->RootOid(), "1.3.6.1.4.1.9");
}

TEST(LoadedModule, LoadNameIsTheFileOrTheName) {
  loom::CLoadedModule module;
  EXPECT_FALSE(module.Set(""));
  ASSERT_TRUE(module.Set("IF-MIB", "/mibs/if.smidb"));
  EXPECT_EQ(module.LoadName(), "SmiFile:/mibs/if.smidb");
  // Setting the module again without a path must drop the earlier file, or LoadName() would still
  // give the old "SmiFile:" text.
  ASSERT_TRUE(module.Set("IF-MIB"));
  EXPECT_EQ(module.LoadName(), "IF-MIB");
  EXPECT_TRUE(module.FilePath().empty());
  EXPECT_FALSE(module.inTree);
}

TEST(RootOidOrder, MissingThenNoneThenNumericThenOtherTexts) {
  // In ascending order; neighbours that compare equal are marked.
  struct Case {
    const char *oid;
    bool sameAsPrevious;
  };
  // 4294967295 is the largest 32-bit number and still sorts as a number; 4294967296 does not fit
  // and falls among the other texts. There "1..3" comes first, because "." sorts before "3".
  const Case order[] = {
      {"", false},
      {"", true},
      {"None", false},
      {"None", true},
      {"1.3.6.1", false},
      {"1.3.6.1.2", false},
      {"1.3.6.1.2.1", false},
      {"1.3.6.1.10", false},
      {"1.3.6.1.4294967295", false},
      {"2", false},
      {"1..3", false},
      {"1.3.6.1.4294967296", false},
      {"abc", false},
      {"zz.1", false},
  };
  for (size_t i = 0; i < std::size(order); ++i) {
    // Each pair is compared in both directions, so the order must also turn round properly when
    // the arguments are swapped.
    for (size_t j = 0; j < std::size(order); ++j) {
      int expected = i < j ? -1 : i > j ? 1 : 0;
      // Equal neighbours (and the pairs they join) compare 0.
      const size_t lo = std::min(i, j), hi = std::max(i, j);
      bool equal = true;
      // A pair is equal if each entry after the lower one up to the higher is marked: 0 and 1 give
      // 0, but 0 and 2 give -1, as entry 2 is not marked.
      for (size_t k = lo + 1; k <= hi; ++k) equal = equal && order[k].sameAsPrevious;
      if (equal) expected = 0;
      EXPECT_EQ(loom::CompareRootOids(order[i].oid, order[j].oid), expected)
          << "'" << order[i].oid << "' vs '" << order[j].oid << "'";
    }
  }
}

TEST(RootOidOrder, AgreesWithVersionSortOfTheShell) {
  // The fixed seed gives the same 300 OIDs on each run, so a failure can be repeated.
  std::mt19937 random(7);
  std::vector<std::string> oids;
  for (int i = 0; i < 300; ++i) {
    std::string oid = "1.3.6.1";
    const int depth = 1 + static_cast<int>(random() % 6);
    // Parts at even depths reach 69999 and those at odd depths 19, so numbers with different digit
    // counts meet, where sorting by text would go wrong.
    for (int d = 0; d < depth; ++d) oid += "." + std::to_string(random() % (d % 2 ? 20 : 70000));
    oids.push_back(oid);
  }
  kxtest::TempEnvironment env;
  const std::filesystem::path file = env.Path("oids.txt");
  {
    // The inner block closes the file, so everything is written out before the sort program reads
    // it.
    std::ofstream out(file);
    for (const std::string &oid : oids) out << oid << "\n";
  }
  std::sort(oids.begin(), oids.end(),
            [](const std::string &a, const std::string &b) { return loom::CompareRootOids(a, b) < 0; });
  std::string ours;
  for (const std::string &oid : oids) ours += oid + "\n";
  // The C locale keeps the user's language settings out of the result. Equal OIDs print as equal
  // lines, so their order among themselves does not matter.
  EXPECT_EQ(ours, kxtest::RunProgram({"/usr/bin/sort", "-V", file.string()}, {"LC_ALL=C"}).text);
}

}  // namespace
