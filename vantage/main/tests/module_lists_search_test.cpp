// The live search over the module lists: the options and where they are
// kept, what each list shows while a search runs, and the status texts.
#include <QLabel>

#include "common/RegistryIniFile.h"
#include "main/MibModulesSearch.h"
#include "mib_test_support.h"
#include "vantagecontrols/ButtonedEdit.h"

namespace {

// Puts a live search over the module lists and two groups without the main window. The search,
// lists and groups are declared ahead of the binding because its constructor takes them: they are
// built before it and destroyed after it.
class ModuleListsSearchTest : public mibtest::MibTest {
 protected:
  // The groups are filled and the edit box and label attached before the binding is initialized.
  // ASSERT_TRUE cannot be used in a constructor, so a failed attach is recorded and the test still
  // runs.
  ModuleListsSearchTest() : binding(search, lists, groups) {
    groups = {{"Notify", {"SNMP-NOTIFICATION-MIB"}}, {"Core", {"SNMPv2-SMI", "SNMPv2-TC"}}};
    EXPECT_TRUE(search.Initialize(&edit, &status));
    binding.Initialize();
  }
  // The undelayed restart brings rows and status up to date before returning, so no test has to
  // wait.
  void Type(const QString &text) {
    edit.setText(text);
    (void)search.RestartSearchNoDelay();
  }
  void Option(int bit, bool on) {
    (void)search.SetSearchFilterOption(bit, on);
    if (search.IsSearchActive()) (void)search.RestartSearchNoDelay();
  }
  // LoadedIndex turns a row into an index into lists.Loaded(), so the names come out in shown
  // order and comparisons check that order too.
  std::vector<std::string> LoadedShown() const {
    std::vector<std::string> shown;
    for (int row = 0; row < binding.LoadedRows(); ++row)
      shown.push_back(lists.Loaded()[binding.LoadedIndex(row)]);
    return shown;
  }

  TButtonedEdit edit;
  QLabel status;
  TLiveSearch search{nullptr};
  TMibModuleLists lists;
  std::vector<TMibGroup> groups;
  TMibModulesSearch binding;
};

TEST_F(ModuleListsSearchTest, OptionsAreTheSixteenRowsKeptUnderVantagePreferences) {
  ASSERT_EQ(search.FilterItems().size(), 16u);
  EXPECT_EQ(search.FilterItems()[12].caption, "Show All Items If No Search Columns Are Enabled");
  const TBits &b = search.SearchFilter();
  EXPECT_TRUE(IsSearchEnabledForLoadedMibModules(b));
  EXPECT_TRUE(IsSearchEnabledForRegisteredMibModules(b));
  EXPECT_FALSE(IsSearchEnabledForRegisteredMibGroups(b));
  EXPECT_FALSE(IsSearchOptionShowAllItemsForDisabledSearches(b));
  ASSERT_TRUE(search.WriteRegIni(kMibSearchSection));
  const TRegistryIniFile settings = TRegistryIniFile::VantageSettings();
  // The default "?" differs from both "0" and "1", so a key that was never written fails the
  // check.
  EXPECT_EQ(settings.ReadString(kMibSearchSection, "LiveSearch_01_LMM_ModuleIdentity", "?"), "1");
  EXPECT_EQ(settings.ReadString(kMibSearchSection, "LiveSearch_11_OPT_WholeWordOnly", "?"), "0");
  (void)settings.WriteString(kMibSearchSection, "LiveSearch_09_OPT_DisabledSearchShowAll", "1");
  (void)settings.WriteString(kMibSearchSection, "LiveSearch_06_MM_ModuleIdentity", "0");
  // Both stored values were just flipped, 09 to "1" and 06 to "0", so a second search that merely
  // kept its defaults would fail. The items are added before the settings are read.
  TLiveSearch again(nullptr);
  AddMibModulesFilterItems(again);
  ASSERT_TRUE(again.ReadRegIni(kMibSearchSection));
  EXPECT_TRUE(IsSearchOptionShowAllItemsForDisabledSearches(again.SearchFilter()));
  EXPECT_FALSE(IsSearchEnabledForRegisteredMibModules(again.SearchFilter()));
  (void)settings.EraseSection(kMibSearchSection);
}

TEST_F(ModuleListsSearchTest, TypingFiltersTheSearchedListsOnly) {
  MIBTEST_REQUIRE_CORPUS();
  mibtest::LoadOnly({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMP-FRAMEWORK-MIB", "SNMP-TARGET-MIB",
                     "SNMP-NOTIFICATION-MIB"});
  lists.Refresh();
  binding.UpdateMibModules(false);
  EXPECT_EQ(binding.GroupRows(), 2);
  Type("TC");
  EXPECT_EQ(LoadedShown(), std::vector<std::string>{"SNMPv2-TC"});
  // Without this check the loop below would pass on an empty list.
  ASSERT_GT(binding.RegisteredRows(), 0);
  for (int row = 0; row < binding.RegisteredRows(); ++row)
    EXPECT_TRUE(QString::fromStdString(lists.Registered()[binding.RegisteredIndex(row)])
                    .contains("TC", Qt::CaseInsensitive));
  // The group list is not searched: it shows nothing, or all with the option.
  EXPECT_EQ(binding.GroupRows(), 0);
  EXPECT_TRUE(binding.Striped(2));
  EXPECT_FALSE(binding.Striped(0));
  Option(msbShowAll, true);
  binding.UpdateMibModules(false);
  EXPECT_EQ(binding.GroupRows(), 2);
  EXPECT_EQ(binding.GroupIndex(1), 1);
  // Searching the members finds the group holding the module.
  Option(msbGroupMembers, true);
  // "TC" is still typed: SNMPv2-TC is a member of Core, group 1, while Notify has no matching
  // member, so row 0 leads to index 1.
  EXPECT_EQ(binding.GroupRows(), 1);
  EXPECT_EQ(binding.GroupIndex(0), 1);
  EXPECT_TRUE(status.text().endsWith(" Modules")) << status.text().toStdString();
  // A load re-runs the search: only a matching module joins the shown rows.
  ASSERT_TRUE(lists.LoadModule("SNMPv2-TM", false));
  binding.UpdateMibModules(true);
  EXPECT_EQ(LoadedShown(), std::vector<std::string>{"SNMPv2-TC"});
  ASSERT_TRUE(lists.LoadModule("OTP-TC", false));
  binding.UpdateMibModules(true);
  EXPECT_EQ(LoadedShown(), (std::vector<std::string>{"OTP-TC", "SNMPv2-TC"}));
  // A sort re-runs it too and the rows follow the new order.
  Option(msbLoadedName, false);
  Option(msbLoadedRootOid, true);
  Type("1.3.6.1.6.3");
  const std::vector<std::string> before = LoadedShown();
  // A single row equals its own reverse, so at least two are needed to prove the new order.
  ASSERT_GE(before.size(), 2u);
  lists.SortLoaded(0, false);
  binding.UpdateMibModules(true);
  std::vector<std::string> after = LoadedShown();
  std::reverse(after.begin(), after.end());
  EXPECT_EQ(after, before);
  // Resetting the box shows every entry again.
  Type("");
  EXPECT_EQ(binding.LoadedRows(), static_cast<int>(lists.Loaded().size()));
}

TEST_F(ModuleListsSearchTest, AllColumnsOffSaysSearchIsDisabled) {
  // Group search is off by default, so clearing these two bits leaves none of the three lists
  // searched.
  for (int bit : {msbLoadedName, msbRegisteredName}) (void)search.SetSearchFilterOption(bit, false);
  Type("x");
  EXPECT_EQ(status.text(), "Search is disabled");
  EXPECT_EQ(search.BalloonHint(),
            "Search Results|Loaded MIB Modules: Search is disabled\r\nMIB Modules: Search is disabled\r\n"
            "MIB Groups: Search is disabled\r\n|16");
  // Bits 0 and 5 switch on the loaded and registered lists, which show 3 and 4. The groups have no
  // bit set, so their count of 5 is replaced by the text.
  EXPECT_EQ(
      MibSearchBalloon(TBits{true, false, false, false, false, true}, 3, 4, 5),
      "Search Results|Loaded MIB Modules: 3\r\nMIB Modules: 4\r\nMIB Groups: Search is disabled\r\n|16");
}

}  // namespace
