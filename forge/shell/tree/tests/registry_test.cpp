// The registry key class and the IMPORTS equivalences kept under it.
#include "forgetree/Registry.h"

#include <gtest/gtest.h>

#include "forgetree/ImportEquivalences.h"
#include "testsupport/temp_env.h"

namespace forge {
namespace {

constexpr const char *kKey = "Software\\Korinex\\Forge\\1.5\\ImportsEqu";

TEST(Registry, KeysWithoutValuesFailAndDeletionTakesTheWholeTree) {
  kxtest::TempEnvironment env;
  CRegistry registry(HKEY_CURRENT_USER);
  ASSERT_TRUE(registry.CreateKey("Software\\Test\\Empty"));
  std::vector<std::string> data{"kept"};
  EXPECT_FALSE(registry.ReadValueData("Software\\Test\\Empty", &data));
  EXPECT_EQ(data, std::vector<std::string>{"kept"});
  EXPECT_FALSE(registry.ReadValueData("Software\\Test\\Missing", &data));

  ASSERT_TRUE(registry.WriteString("Software\\Test\\Tree\\A\\B", "v", "1"));
  ASSERT_TRUE(registry.WriteString("Software\\Test\\Tree", "w", "2"));
  ASSERT_TRUE(registry.WriteString("Software\\Test\\Tree", "x", "3"));
  std::vector<std::string> names;
  ASSERT_TRUE(registry.ReadValueNames("Software\\Test\\Tree", &names));
  EXPECT_EQ(names, (std::vector<std::string>{"w", "x"}));
  EXPECT_TRUE(registry.DeleteValueOrKey("Software\\Test\\Tree", "w"));
  data.clear();
  ASSERT_TRUE(registry.ReadValueData("Software\\Test\\Tree", &data));
  EXPECT_EQ(data, std::vector<std::string>{"3"});
  EXPECT_TRUE(registry.DeleteValueOrKey("Software\\Test\\Tree", nullptr));
  EXPECT_FALSE(registry.ReadValueData("Software\\Test\\Tree\\A\\B", &data));
  EXPECT_FALSE(registry.DeleteValueOrKey("Software\\Test\\Tree", nullptr));
}

TEST(ImportEquivalences, BuiltInListAndItsIndex) {
  kxtest::TempEnvironment env;
  CRegistry registry(HKEY_CURRENT_USER);
  ASSERT_TRUE(registry.CreateKey(kKey));  // a key without values
  ImportEquivalences equivalences;
  equivalences.Load(registry, kKey);
  const std::vector<CImportEquData> &entries = equivalences.Entries();
  ASSERT_EQ(entries.size(), 27u);
  EXPECT_EQ(entries[5].itemName, "mgmt");
  EXPECT_EQ(entries[9].itemName, "mgmt");  // the second one is kept
  EXPECT_EQ(equivalences.Find("mgmt"), &entries[9]);
  ASSERT_NE(equivalences.Find("DateAndTime"), nullptr);
  EXPECT_EQ(equivalences.Find("DateAndTime")->smiV2Module, "SNMPv2-TC");
  EXPECT_EQ(equivalences.Find("DataAndTime"), nullptr);
  EXPECT_EQ(equivalences.Find("mib-2")->smiV1Module, "RFC1213-MIB");
}

TEST(ImportEquivalences, StoredValuesReplaceTheListInNumericOrder) {
  kxtest::TempEnvironment env;
  CRegistry registry(HKEY_CURRENT_USER);
  // Written out of order: "10" first, then "2", then "1".
  ASSERT_TRUE(registry.WriteString(kKey, "10", "zeta;A;B;;"));
  ASSERT_TRUE(registry.WriteString(kKey, "2", "alpha;C;D;alpha1;"));
  ASSERT_TRUE(registry.WriteString(kKey, "1", "alpha;E;F"));
  ImportEquivalences equivalences;
  equivalences.Load(registry, kKey);
  ASSERT_EQ(equivalences.Entries().size(), 3u);
  // "alpha;E;F": the SMIv2 module stays empty, no ";" follows "F".
  EXPECT_EQ(equivalences.Entries()[0].smiV1Module, "E");
  EXPECT_EQ(equivalences.Entries()[0].smiV2Module, "");
  EXPECT_EQ(equivalences.Entries()[1].alternateItemName, "alpha1");
  EXPECT_EQ(equivalences.Entries()[2].itemName, "zeta");
  EXPECT_EQ(equivalences.Find("alpha"), &equivalences.Entries()[1]);  // the later entry wins

  ASSERT_TRUE(equivalences.Save(registry, kKey));
  std::vector<std::string> names, data;
  ASSERT_TRUE(registry.ReadValueNames(kKey, &names));
  EXPECT_EQ(names, (std::vector<std::string>{"1", "2", "3"}));
  ASSERT_TRUE(registry.ReadValueData(kKey, &data));
  EXPECT_EQ(data[1], "alpha;C;D;alpha1;");
}

}  // namespace
}  // namespace forge
