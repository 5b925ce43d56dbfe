// The module lists over the corpus that anvil compiles for this program:
// each module in exactly one list, the information columns, the sorts, the
// delayed progress window, the splash steps and a vanished registration.
#include <filesystem>
#include <set>

#include "common/MibModules.h"
#include "main/MibArbor.h"
#include "main/MibModuleLists.h"
#include "mib_test_support.h"

namespace {

namespace fs = std::filesystem;

class FakeProgress : public IModuleLoadProgress {
 public:
  void Open(const std::string &t, int r, bool s) override { title = t, range = r, shown = s, opened = true; }
  void Show() override { shown = true; }
  void SetPosition(int p) override { position = p; }
  void SetTitle(const std::string &t) override { title = t; }
  void Close() override { closed = true; }
  std::string title;
  int range = 0, position = -1;
  bool shown = false, opened = false, closed = false;
};

class ModuleListsTest : public mibtest::MibTest {
 protected:
  ModuleListsTest() {
    lists.rebuildTree = [this] { ++rebuilds; };
    lists.counters = &counters;
  }
  // Every registered module is in exactly one of the two lists, and the
  // loaded list is what the database has loaded.
  void ExpectPartition() {
    std::multiset<std::string> all(lists.Loaded().begin(), lists.Loaded().end());
    all.insert(lists.Registered().begin(), lists.Registered().end());
    TMib mib;
    TStringList registered;
    mib.EnumerateRegisteredModules(registered);
    ASSERT_EQ(all.size(), static_cast<size_t>(registered.Count()));
    for (int i = 0; i < registered.Count(); ++i) EXPECT_EQ(all.count(registered[i]), 1u) << registered[i];
    TStringList loaded;
    mib.EnumerateLoadedModules(loaded);
    std::set<std::string> inDatabase, listed(lists.Loaded().begin(), lists.Loaded().end());
    for (int i = 0; i < loaded.Count(); ++i) inDatabase.insert(loaded[i]);
    EXPECT_EQ(listed, inDatabase);
  }
  bool IsLoaded(const std::string &m) const {
    return std::find(lists.Loaded().begin(), lists.Loaded().end(), m) != lists.Loaded().end();
  }

  TMibModuleLists lists;
  TArborViewNodesCunters counters;
  int rebuilds = 0;
};

TEST_F(ModuleListsTest, EveryModuleStaysInExactlyOneList) {
  MIBTEST_REQUIRE_CORPUS();
  mibtest::LoadOnly({});
  lists.Refresh();
  EXPECT_TRUE(lists.Loaded().empty());
  EXPECT_GT(lists.Registered().size(), 20u);
  EXPECT_EQ(lists.RegisteredRowCount(), static_cast<int>(lists.Registered().size()));
  ExpectPartition();
  ASSERT_TRUE(lists.LoadModule("SNMPv2-SMI", true));
  EXPECT_TRUE(IsLoaded("SNMPv2-SMI"));
  EXPECT_EQ(rebuilds, 1);
  ExpectPartition();
  // Loading a loaded module fails in the database and changes nothing.
  ASSERT_TRUE(lists.LoadModule("SNMPv2-SMI", false));
  ExpectPartition();
  ASSERT_TRUE(
      lists.LoadModules({"SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB", "RFC1213-MIB"}, true, false, true, false));
  EXPECT_EQ(rebuilds, 2);
  EXPECT_TRUE(IsLoaded("RFC1213-MIB"));
  ExpectPartition();
  ASSERT_TRUE(lists.UnLoadModule("RFC1213-MIB", true));
  EXPECT_FALSE(IsLoaded("RFC1213-MIB"));
  ExpectPartition();
  ASSERT_TRUE(lists.UnLoadModules({"SNMPv2-MIB", "SNMPv2-CONF"}, true, false));
  ExpectPartition();
  // A name in another letter case (a group's member written by hand) loads
  // the registered module, listed under its registered name, once.
  ASSERT_TRUE(lists.LoadModules({"snmpv2-conf", "snmpv2-mib", "SNMPv2-MIB"}, false, false, false, false));
  ASSERT_TRUE(lists.LoadModule("SNMPV2-MIB", false));
  EXPECT_EQ(std::count(lists.Loaded().begin(), lists.Loaded().end(), "SNMPv2-MIB"), 1);
  EXPECT_TRUE(IsLoaded("SNMPv2-CONF"));
  ExpectPartition();
  ASSERT_TRUE(lists.UnLoadModule("SNMPv2-MIB", false));
  EXPECT_FALSE(IsLoaded("SNMPv2-MIB"));
  ASSERT_TRUE(lists.UnLoadModules({"snmpv2-conf"}, false, false));
  EXPECT_FALSE(IsLoaded("SNMPv2-CONF"));
  ExpectPartition();
  // Unloading nothing still rebuilds the tree.
  const int before = rebuilds;
  ASSERT_TRUE(lists.UnLoadModules({}, true, false));
  EXPECT_EQ(rebuilds, before + 1);
  // The lists' own registered list as the modules to load: loading takes
  // each out of it as it goes, and every one is loaded and listed so.
  ASSERT_TRUE(lists.LoadModules(lists.Registered(), true, true, false, false));
  EXPECT_GT(lists.Loaded().size(), 15u);
  EXPECT_EQ(lists.RegisteredRowCount(), static_cast<int>(lists.Registered().size()));
  ExpectPartition();
  ASSERT_TRUE(lists.UnLoadModules(lists.Loaded(), true, true));
  EXPECT_TRUE(lists.Loaded().empty());
  ExpectPartition();
}

TEST_F(ModuleListsTest, NothingRegisteredOrLoadedShowsTheMessageRow) {
  TMibModuleLists empty;
  EXPECT_TRUE(empty.RegisteredPlaceholderShown());
  EXPECT_EQ(empty.RegisteredRowCount(), 1);
  EXPECT_STREQ(kNoCompiledModules, "No compiled MIB modules available. Please run Anvil.");
}

TEST_F(ModuleListsTest, ColumnsAreTheDatabasesModuleInformation) {
  mibtest::LoadOnly({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB"});
  for (const char *module : {"SNMPv2-MIB", "SNMPv2-SMI"}) {
    VltModuleInfo info{};
    info.dwSize = 1300;
    ASSERT_TRUE(VltGetModuleInfo(module, &info));
    TModuleInfoTexts columns;
    ASSERT_TRUE(GetExtendedModuleInfo(module, &columns));
    EXPECT_EQ(columns.rootOid, info.rootOid) << module;
    EXPECT_EQ(columns.nodes, std::to_string(info.linkedNodes)) << module;
    EXPECT_EQ(columns.size, std::to_string(info.fileSizeLow) + " B") << module;
    EXPECT_EQ(columns.path, info.path) << module;
  }
  TModuleInfoTexts texts;
  EXPECT_FALSE(GetExtendedModuleInfo("NO-SUCH-MIB", &texts));
  // A module without a root OID reads "None", compared as empty.
  TModuleInfoTexts smi;
  ASSERT_TRUE(GetExtendedModuleInfo("SNMPv2-SMI", &smi));
  if (smi.rootOid == "None") {
    ASSERT_TRUE(FetchModuleInfoTexts("SNMPv2-SMI", &smi));
    EXPECT_EQ(smi.rootOid, "");
  }
}

TEST_F(ModuleListsTest, SortsCompareNumbersAndOids) {
  MIBTEST_REQUIRE_CORPUS();
  mibtest::LoadAll();
  lists.Refresh();
  ASSERT_GT(lists.Loaded().size(), 15u);
  lists.SortLoaded(2, true);
  for (size_t i = 1; i < lists.Loaded().size(); ++i)
    EXPECT_LE(std::stoull(lists.InfoTexts(lists.Loaded()[i - 1])->nodes),
              std::stoull(lists.InfoTexts(lists.Loaded()[i])->nodes));
  lists.SortLoaded(2, false);
  EXPECT_GE(std::stoull(lists.InfoTexts(lists.Loaded().front())->nodes),
            std::stoull(lists.InfoTexts(lists.Loaded().back())->nodes));
  lists.SortLoaded(1, true);
  for (size_t i = 1; i < lists.Loaded().size(); ++i) {
    const std::string &a = lists.InfoTexts(lists.Loaded()[i - 1])->rootOid;
    const std::string &b = lists.InfoTexts(lists.Loaded()[i])->rootOid;
    if (a.empty()) continue;
    int r = 0;
    ASSERT_TRUE(CompareRelativeOidTexts(a, b, 0, &r)) << a << " " << b;
    EXPECT_LE(r, 0) << a << " before " << b;
  }
  int r = 0;
  ASSERT_TRUE(CompareRelativeOidTexts("1.3.6.1.2.1.2", "1.3.6.1.2.1.10", 0, &r));
  EXPECT_LT(r, 0);
  lists.SortLoaded(0, false);
  EXPECT_GT(QString::fromStdString(lists.Loaded().front())
                .compare(QString::fromStdString(lists.Loaded().back()), Qt::CaseInsensitive),
            0);
  // Keyboard search: a prefix in any letter case, wrapping when asked.
  const std::vector<std::string> names = {"IF-MIB", "SNMPv2-MIB", "SNMPv2-SMI", "TCP-MIB"};
  EXPECT_EQ(TMibModuleLists::DataFind(names, "snmpv2-s", 0, false), 2);
  EXPECT_EQ(TMibModuleLists::DataFind(names, "if", 1, false), -1);
  EXPECT_EQ(TMibModuleLists::DataFind(names, "if", 1, true), 0);
  EXPECT_EQ(TMibModuleLists::DataFind({}, "if", 0, true), -1);
}

// A column sort stays over later loads and unloads: the lists keep the
// order their marked columns show.
TEST_F(ModuleListsTest, LoadsAndUnloadsKeepTheColumnSorts) {
  MIBTEST_REQUIRE_CORPUS();
  mibtest::LoadAll();
  lists.Refresh();
  ASSERT_GT(lists.Loaded().size(), 15u);
  auto inOidOrder = [&] {
    for (size_t i = 1; i < lists.Loaded().size(); ++i) {
      const std::string &a = lists.InfoTexts(lists.Loaded()[i - 1])->rootOid;
      const std::string &b = lists.InfoTexts(lists.Loaded()[i])->rootOid;
      int r = 0;
      if (!a.empty() && CompareRelativeOidTexts(a, b, 0, &r) && r > 0) return false;
    }
    return true;
  };
  lists.SortLoaded(1, true);
  ASSERT_TRUE(inOidOrder());
  lists.SortRegistered(false);
  // A module whose name sorts first: in name order it would come back on top.
  const std::string module = "RFC1213-MIB";
  ASSERT_TRUE(lists.UnLoadModule(module, false));
  ASSERT_TRUE(lists.LoadModule("SNMPv2-MIB", false));  // loaded already: nothing moves
  ASSERT_TRUE(lists.UnLoadModule("SNMP-TARGET-MIB", false));
  ASSERT_GE(lists.Registered().size(), 2u);
  for (size_t i = 1; i < lists.Registered().size(); ++i)
    EXPECT_GE(QString::fromStdString(lists.Registered()[i - 1])
                  .compare(QString::fromStdString(lists.Registered()[i]), Qt::CaseInsensitive),
              0);
  ASSERT_TRUE(lists.LoadModule(module, false));
  ASSERT_TRUE(lists.LoadModules({"SNMP-TARGET-MIB"}, false, false, false, false));
  EXPECT_TRUE(inOidOrder());
  // A refresh puts both back in name order.
  lists.Refresh();
  for (size_t i = 1; i < lists.Loaded().size(); ++i)
    EXPECT_LE(QString::fromStdString(lists.Loaded()[i - 1])
                  .compare(QString::fromStdString(lists.Loaded()[i]), Qt::CaseInsensitive),
              0);
}

TEST_F(ModuleListsTest, DelayedProgressShowsOnlyAfterOneSecond) {
  MIBTEST_REQUIRE_CORPUS();
  FakeProgress progress;
  lists.progress = &progress;
  int64_t now = 0;
  lists.clockMs = [&] { return now; };
  mibtest::LoadOnly({});
  lists.Refresh();
  std::vector<std::string> some(lists.Registered().begin(), lists.Registered().begin() + 12);
  // A load that ends within a second never shows the window.
  ASSERT_TRUE(lists.LoadModules(some, true, false, true, false));
  EXPECT_TRUE(progress.opened);
  EXPECT_FALSE(progress.shown);
  EXPECT_TRUE(progress.closed);
  // A slow one shows it once more than a second has passed.
  mibtest::LoadOnly({});
  lists.Refresh();
  progress = FakeProgress();
  lists.processMessages = [&] { now += 600; };
  ASSERT_TRUE(lists.LoadModules(some, true, false, true, false));
  EXPECT_TRUE(progress.shown);
  EXPECT_EQ(progress.range, 11);
  EXPECT_EQ(progress.position, 11);
  EXPECT_EQ(progress.title, "Updating MIB tree ...");
}

TEST_F(ModuleListsTest, SplashStepsOfFivePercent) {
  std::vector<std::string> expected;
  for (int p : {5, 15, 25, 35, 45, 50, 60, 70, 80, 90, 100})
    expected.push_back("Loading MIB modules... (" + std::to_string(p) + "%)");
  EXPECT_EQ(SplashLoadTexts(11), expected);
  EXPECT_EQ(SplashLoadTexts(10), std::vector<std::string>{"Loading MIB modules... (100%)"});
  // The loader shows the same texts.
  MIBTEST_REQUIRE_CORPUS();
  mibtest::LoadOnly({});
  lists.Refresh();
  std::vector<std::string> shown;
  lists.splashText = [&](const std::string &t) {
    if (t != "Loading MIB modules...") shown.push_back(t);
  };
  std::vector<std::string> eleven(lists.Registered().begin(), lists.Registered().begin() + 11);
  ASSERT_TRUE(lists.LoadModules(eleven, true, false, false, true));
  EXPECT_EQ(shown, expected);
}

// A registration removed behind the program's back: the load fails with
// "Module not registered" and the lists are read again.
TEST_F(ModuleListsTest, VanishedRegistrationRefreshesTheLists) {
  MIBTEST_REQUIRE_CORPUS();
  mibtest::LoadOnly({});
  const fs::path folder =
      fs::path(GlobalParameters.szApplicationLocalMachineSmiModulesRootPath) / "Module Registrations";
  const fs::path source = folder / "SNMPv2-MIB.ini";
  ASSERT_TRUE(fs::exists(source)) << source;
  const fs::path ghost = folder / "KX-GHOST-MIB.ini";
  std::ifstream in(source, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  const size_t at = text.find("SNMPv2-MIB");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 10, "KX-GHOST-MIB");
  std::ofstream(ghost, std::ios::binary) << text;
  lists.Refresh(true);
  ASSERT_NE(std::find(lists.Registered().begin(), lists.Registered().end(), "KX-GHOST-MIB"),
            lists.Registered().end());
  fs::remove(ghost);
  ASSERT_TRUE(lists.LoadModule("KX-GHOST-MIB", true));
  EXPECT_EQ(lists.RegistrationRefreshes(), 1);
  EXPECT_EQ(std::find(lists.Registered().begin(), lists.Registered().end(), "KX-GHOST-MIB"),
            lists.Registered().end());
  ExpectPartition();
}

}  // namespace
