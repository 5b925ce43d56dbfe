// The resolver of OIDs through registered but unloaded modules: a walk of
// snmpd that loads the defining modules, load-first-only, exclusions until
// the lists refresh, a registration that disappears meanwhile, the prompt's
// answers, cancelling, and checks that arrive while a search pumps messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "common/MibModules.h"
#include "common/UnloadedMibResolving.h"
#include "common/ValueRendering.h"
#include "mib_test_support.h"

namespace {

namespace fs = std::filesystem;
using mibtest::Oid;
using mibtest::Value;

// The prompt and progress window as the tests drive them.
class TFakeUi : public IMibResolvingUi {
 public:
  int answer = lprYes;
  bool promptAfter = true;  // the check box's state when the prompt closes
  std::vector<std::string> prompts;
  int searches = 0;
  int maxIndex = 0;
  int lastProgress = -1;
  std::vector<std::string> captions;
  std::function<void()> onProcessMessages;
  std::function<void()> onPrompt;

  int ShowPrompt(QWidget *, const std::string &title, const std::string &message, bool *prompt) override {
    EXPECT_EQ(title, "Search compiled MIB modules to resolve OID");
    prompts.push_back(message);
    if (onPrompt) onPrompt();
    *prompt = promptAfter;
    return answer;
  }
  void ShowProgress(QWidget *, const std::string &caption, int max) override {
    ++searches;
    maxIndex = max;
    captions.push_back(caption);
  }
  void SetProgress(int index) override { lastProgress = index; }
  void SetProgressCaption(const std::string &caption) override { captions.push_back(caption); }
  void CloseProgress() override { captions.push_back("<closed>"); }
  void ProcessMessages() override {
    if (onProcessMessages) onProcessMessages();
  }
};

bool HasName(const TStringList &list, const std::string &name) {
  for (int i = 0; i < list.Count(); ++i)
    if (list[i] == name) return true;
  return false;
}

size_t Count(const std::string &text, const std::string &what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

class Resolving : public mibtest::MibTest {
 protected:
  void SetUp() override {
    MibTest::SetUp();
    SetMibResolvingUi(&ui);
    mainWindow.resolver = &resolver;
    prefs.notify = false;
  }
  void Start(const std::vector<std::string> &loaded) {
    mibtest::LoadOnly(loaded);
    mainWindow.SpeedButtonRefreshLoadedModulesClick();
    mainWindow.refreshes = 0;
    mainWindow.log.clear();
    resolver.ResetWalk();
  }
  void Check(const std::string &oid) { resolver.CheckLocal(*Oid(oid), nullptr); }

  TFakeUi ui;
  TUnloadedMibResolving resolver;
};

TEST_F(Resolving, WalkOfSnmpdLoadsTheDefiningModules) {
  MIBTEST_REQUIRE_CORPUS();
  KXTEST_REQUIRE_TOOL("snmpd");
  kxtest::SnmpdOptions options;
  options.extraConfig = {"override .1.3.6.1.4.1.32473.99.1.9.0 integer 2",
                         "override .1.3.6.1.4.1.32473.99.1.14.0 object_id .1.3.6.1.6.3.16.1.1"};
  kxtest::Snmpd snmpd(options);
  ASSERT_TRUE(snmpd.Start()) << snmpd.Error();
  Start({"SNMPv2-MIB"});
  std::vector<mibtest::TReceived> walk;
  for (const char *subtree :
       {".1.3.6.1.2.1.1", ".1.3.6.1.6.3.10.2.1", ".1.3.6.1.6.3.15.1.2", ".1.3.6.1.4.1.32473.99"}) {
    std::vector<mibtest::TReceived> part = mibtest::Walk(snmpd.Port(), mibtest::Arcs(subtree));
    ASSERT_FALSE(part.empty()) << subtree;
    for (auto &r : part) walk.push_back(std::move(r));
  }
  for (const mibtest::TReceived &r : walk) {
    EXPECT_TRUE(resolver.Check(r.oid, r.value, nullptr));
    EXPECT_FALSE(resolver.IsCanceled());
    EXPECT_FALSE(resolver.IsCheckPending());
  }
  for (const char *module :
       {"SNMP-FRAMEWORK-MIB", "SNMP-USER-BASED-SM-MIB", "KX-RENDER-TEST-MIB", "SNMP-VIEW-BASED-ACM-MIB"}) {
    EXPECT_EQ(Count(mainWindow.log, std::string("[Loaded: <") + module + ">] "), 1u) << module << "\n"
                                                                                     << mainWindow.log;
    EXPECT_TRUE(HasName(mainWindow.LoadedMibModules(), module)) << module;
    EXPECT_FALSE(HasName(mainWindow.RegisteredMibModules(), module)) << module;
  }
  // Every walked OID and OID value is now named by the loaded modules.
  for (const mibtest::TReceived &r : walk) {
    EXPECT_TRUE(IsOidResolvedByLoadedModules(r.oid)) << OidToText(r.oid);
  }
  EXPECT_EQ(ui.searches, static_cast<int>(Count(mainWindow.log, "[Loaded: ")));
  // The progress runs over the registered modules that were not loaded.
  EXPECT_GT(ui.maxIndex, 10);
  EXPECT_EQ(ui.lastProgress, ui.maxIndex);
  EXPECT_NE(std::find(ui.captions.begin(), ui.captions.end(), "Searching registered MIB modules ..."),
            ui.captions.end());
  EXPECT_NE(std::find(ui.captions.begin(), ui.captions.end(), "Loading MIB module SNMP-FRAMEWORK-MIB ..."),
            ui.captions.end());
  EXPECT_NE(std::find(ui.captions.begin(), ui.captions.end(), "Updating MIB modules ..."), ui.captions.end());
}

TEST_F(Resolving, LoadFirstOnlyLoadsOneModulePerOid) {
  // sysDescr is defined by SNMPv2-MIB and by RFC1213-MIB.
  Start({});
  Check("1.3.6.1.2.1.1.1.0");
  EXPECT_EQ(Count(mainWindow.log, "[Loaded: "), 1u) << mainWindow.log;
  const bool rfcFirst = mainWindow.log.find("RFC1213-MIB") != std::string::npos;
  EXPECT_TRUE(rfcFirst || mainWindow.log.find("SNMPv2-MIB") != std::string::npos);
  Start({});
  prefs.loadFirstOnly = false;
  Check("1.3.6.1.2.1.1.1.0");
  EXPECT_NE(mainWindow.log.find("[Loaded: <RFC1213-MIB>] "), std::string::npos) << mainWindow.log;
  EXPECT_NE(mainWindow.log.find("[Loaded: <SNMPv2-MIB>] "), std::string::npos) << mainWindow.log;
}

TEST_F(Resolving, ResolvedOidsAreNotSearched) {
  Start({"SNMPv2-SMI", "SNMPv2-MIB", "RFC1213-MIB"});
  prefs.notify = true;
  Check("1.3.6.1.2.1.1.1.0");      // a scalar's instance
  Check("1.3.6.1.2.1.2.2.1.2.7");  // a column's instance
  // Row instances whose index ends in 0: the default route 0.0.0.0, and a
  // row numbered 0.
  Check("1.3.6.1.2.1.4.21.1.1.0.0.0.0");
  Check("1.3.6.1.2.1.2.2.1.2.0");
  Check("1.3.6.1.2.1.1");          // a node itself
  Check("1");                      // shorter than two sub-identifiers
  EXPECT_TRUE(ui.prompts.empty());
  EXPECT_EQ(ui.searches, 0);
}

// After a search that found nothing the OID's subtree is excluded until the
// module lists are refreshed.
TEST_F(Resolving, UnknownPrivateArcIsSearchedOnceUntilTheListsRefresh) {
  Start({"SNMPv2-MIB"});
  Check("1.3.6.1.4.1.99999.1.2.3");
  EXPECT_EQ(ui.searches, 1);
  EXPECT_EQ(resolver.ExclusionCount(), 1);
  EXPECT_TRUE(resolver.IsOidExcluded(*Oid("1.3.6.1.4.1.99999")));
  EXPECT_TRUE(resolver.IsOidExcluded(*Oid("1.3.6.1.4.1.99999.7")));
  EXPECT_FALSE(resolver.IsOidExcluded(*Oid("1.3.6.1.4.1.99998.7")));
  EXPECT_FALSE(resolver.IsOidExcluded(*Oid("1.3.6.1.4.1.100000")));
  Check("1.3.6.1.4.1.99999.5.0");
  Check("1.3.6.1.4.1.99999.1.2.3");
  EXPECT_EQ(ui.searches, 1);
  mainWindow.SpeedButtonRefreshLoadedModulesClick();
  EXPECT_EQ(resolver.ExclusionCount(), 0);
  Check("1.3.6.1.4.1.99999.1.2.3");
  EXPECT_EQ(ui.searches, 2);
}

// An OID that no registered module comes near (each one's range is
// elsewhere) is excluded itself: a later walk that meets it again, or an
// OID below it, searches nothing; an OID beside it is searched.
TEST_F(Resolving, AnOidNoModuleComesNearIsSearchedOnce) {
  Start({"SNMPv2-MIB"});
  Check("2.999.7.1");
  EXPECT_EQ(ui.searches, 1);
  EXPECT_EQ(resolver.ExclusionCount(), 1);
  EXPECT_TRUE(resolver.IsOidExcluded(*Oid("2.999.7.1")));
  EXPECT_TRUE(resolver.IsOidExcluded(*Oid("2.999.7.1.4")));
  EXPECT_FALSE(resolver.IsOidExcluded(*Oid("2.999.7")));
  resolver.ResetWalk();
  Check("2.999.7.1");
  Check("2.999.7.1.4");
  EXPECT_EQ(ui.searches, 1);
  Check("2.999.7.2");
  EXPECT_EQ(ui.searches, 2);
  // An exclusion ending in the largest sub-identifier covers its subtree
  // too, and nothing after it.
  Check("2.999.4294967295");
  EXPECT_EQ(ui.searches, 3);
  EXPECT_TRUE(resolver.IsOidExcluded(*Oid("2.999.4294967295.4")));
  EXPECT_FALSE(resolver.IsOidExcluded(*Oid("2.1000")));
  EXPECT_EQ(mainWindow.log, "");
}

TEST_F(Resolving, ADeletedRegistrationRefreshesTheLists) {
  Start({"SNMPv2-SMI", "SNMPv2-MIB"});
  const fs::path folder = mibtest::TMibEnvironment::Path("shared") / "SMI Modules" / "Module Registrations";
  const fs::path file = folder / "OTP-REG.ini", aside = mibtest::TMibEnvironment::Path("OTP-REG.ini.aside");
  ASSERT_TRUE(HasName(mainWindow.RegisteredMibModules(), "OTP-REG"));
  fs::rename(file, aside);
  resolver.AddOid(*Oid("2.999"));
  Check("1.3.6.1.4.1.193.19.1");  // under OTP-REG's arcs
  fs::rename(aside, file);
  EXPECT_EQ(mainWindow.refreshes, 1);
  EXPECT_EQ(resolver.ExclusionCount(), 0);  // cleared with the refresh
}

TEST_F(Resolving, PromptAnswers) {
  prefs.notify = true;
  Start({"SNMPv2-MIB"});
  // No: nothing searched, the next OID asks again.
  ui.answer = lprNo;
  Check("1.3.6.1.4.1.99999.1");
  ASSERT_EQ(ui.prompts.size(), 1u);
  EXPECT_EQ(ui.prompts[0], LookupPromptMessage("1.3.6.1.4.1.99999.1"));
  EXPECT_NE(
      ui.prompts[0].find("OID 1.3.6.1.4.1.99999.1 cannot be resolved through loaded MIB modules.\r\n\r\n"),
      std::string::npos);
  EXPECT_EQ(ui.searches, 0);
  // Closed otherwise: the same.
  ui.answer = lprClosed;
  Check("1.3.6.1.4.1.99999.2");
  EXPECT_EQ(ui.prompts.size(), 2u);
  EXPECT_EQ(ui.searches, 0);
  // Yes: a search, and the next OID asks again.
  ui.answer = lprYes;
  Check("1.3.6.1.4.1.99998.1");
  EXPECT_EQ(ui.prompts.size(), 3u);
  EXPECT_EQ(ui.searches, 1);
  // Yes To All: searches without asking for the rest of the walk.
  ui.answer = lprYesToAll;
  Check("1.3.6.1.4.1.99997.1");
  Check("1.3.6.1.4.1.99996.1");
  EXPECT_EQ(ui.prompts.size(), 4u);
  EXPECT_EQ(ui.searches, 3);
  EXPECT_TRUE(resolver.SkipDialogForThisWalkSet());
  // A new walk asks again; No To All ends prompts and searches for the walk.
  resolver.ResetWalk();
  ui.answer = lprNoToAll;
  Check("1.3.6.1.4.1.99995.1");
  Check("1.3.6.1.4.1.99994.1");
  EXPECT_EQ(ui.prompts.size(), 5u);
  EXPECT_EQ(ui.searches, 3);
  EXPECT_TRUE(resolver.SkipResolvingForThisWalkSet());
  // The check box writes the preference back.
  resolver.ResetWalk();
  ui.answer = lprNo;
  ui.promptAfter = false;
  Check("1.3.6.1.4.1.99993.1");
  EXPECT_FALSE(prefs.notify);
  Check("1.3.6.1.4.1.99992.1");
  EXPECT_EQ(ui.prompts.size(), 6u);
  EXPECT_EQ(ui.searches, 4);
}

// An OID that a search found in no module is not asked about again (a Get
// asked for its request binding and again for the answer's, and Yes
// searched nothing).
TEST_F(Resolving, AnExcludedOidIsNotAskedAbout) {
  prefs.notify = true;
  Start({"SNMPv2-MIB"});
  ui.answer = lprYes;
  Check("1.3.6.1.4.1.99999.1.2.3");
  EXPECT_EQ(ui.prompts.size(), 1u);
  EXPECT_EQ(ui.searches, 1);
  Check("1.3.6.1.4.1.99999.1.2.3");
  Check("1.3.6.1.4.1.99999.5.0");
  EXPECT_EQ(ui.prompts.size(), 1u);
  EXPECT_EQ(ui.searches, 1);
  Check("1.3.6.1.4.1.99998.1");
  EXPECT_EQ(ui.prompts.size(), 2u);
}

TEST_F(Resolving, LookupSwitchedOff) {
  Start({"SNMPv2-MIB"});
  prefs.autoLookup = false;
  resolver.Check(*Oid("1.3.6.1.4.1.99999.1"), *Value::Int(1), nullptr);
  EXPECT_EQ(ui.searches, 0);
  resolver.CancelResolving();
  EXPECT_FALSE(resolver.IsCanceled());  // only while automatic lookup is on
  prefs.autoLookup = true;
  EXPECT_TRUE(resolver.IsCanceled());
  // An empty list of unloaded modules: nothing to search.
  mainWindow.RegisteredMibModules().Clear();
  resolver.Check(*Oid("1.3.6.1.4.1.99999.1"), *Value::Int(1), nullptr);
  EXPECT_EQ(ui.searches, 0);
  EXPECT_FALSE(resolver.IsCanceled());
}

TEST_F(Resolving, OidValuesAreResolvedToo) {
  Start({"SNMPv2-SMI", "SNMPv2-MIB"});
  resolver.Check(*Oid("1.3.6.1.2.1.1.2.0"), *Value::ObjectId({1, 3, 6, 1, 6, 3, 10, 3, 1, 1}), nullptr);
  EXPECT_EQ(mainWindow.log, "[Loaded: <SNMP-FRAMEWORK-MIB>] ");
}

TEST_F(Resolving, CancellingStopsTheSearch) {
  Start({"SNMPv2-MIB"});
  int pumped = 0;
  ui.onProcessMessages = [&] {
    if (++pumped == 3) resolver.CancelResolving();
  };
  resolver.Check(*Oid("1.3.6.1.4.1.32473.99.1.9.0"), *Value::Int(1), nullptr);
  EXPECT_TRUE(resolver.IsCanceled());
  EXPECT_EQ(pumped, 3);
  EXPECT_EQ(mainWindow.log, "");
  EXPECT_EQ(ui.captions.back(), "<closed>");
  // The next check starts afresh.
  ui.onProcessMessages = nullptr;
  resolver.Check(*Oid("1.3.6.1.4.1.32473.99.1.9.0"), *Value::Int(1), nullptr);
  EXPECT_FALSE(resolver.IsCanceled());
  EXPECT_EQ(mainWindow.log, "[Loaded: <KX-RENDER-TEST-MIB>] ");
}

// A check that arrives while a search processes messages (a binding that
// the window shows meanwhile) returns at once: no search inside a search.
TEST_F(Resolving, ChecksArrivingDuringASearchReturnAtOnce) {
  prefs.notify = true;
  Start({"SNMPv2-MIB"});
  TUnloadedMibResolving snapshotResolver;
  int nested = 0;
  auto arrive = [&] {
    ++nested;
    EXPECT_TRUE(resolver.Check(*Oid("1.3.6.1.4.1.99990.1"), *Value::Int(1), nullptr));
    EXPECT_TRUE(snapshotResolver.CheckLocal(*Oid("1.3.6.1.4.1.99991.1"), nullptr));
  };
  ui.onPrompt = arrive;
  ui.onProcessMessages = arrive;
  ui.answer = lprYes;
  Check("1.3.6.1.4.1.32473.99.1.9.0");
  EXPECT_GT(nested, 1);
  EXPECT_EQ(ui.prompts.size(), 1u);
  EXPECT_EQ(ui.searches, 1);
  EXPECT_EQ(mainWindow.log, "[Loaded: <KX-RENDER-TEST-MIB>] ");
  // Afterwards checks work again.
  ui.onPrompt = nullptr;
  ui.onProcessMessages = nullptr;
  Check("1.3.6.1.4.1.99990.1");
  EXPECT_EQ(ui.prompts.size(), 2u);
}

TEST_F(Resolving, ModuleRanges) {
  Start({"SNMPv2-SMI"});
  bool inRange = false;
  // A module whose header has no root OID is never searched.
  ASSERT_TRUE(resolver.IsOidInModuleLimitsCache("SNMPv2-TC", *Oid("1.3.6.1.6.3.1"), &inRange));
  EXPECT_FALSE(inRange);
  ASSERT_TRUE(
      resolver.IsOidInModuleLimitsCache("KX-RENDER-TEST-MIB", *Oid("1.3.6.1.4.1.32473.99.1.9"), &inRange));
  EXPECT_TRUE(inRange);
  ASSERT_TRUE(resolver.IsOidInModuleLimitsCache("KX-RENDER-TEST-MIB", *Oid("1.3.6.1.4.1.32472"), &inRange));
  EXPECT_FALSE(inRange);
  ASSERT_TRUE(
      resolver.IsOidInModuleLimitsCache("KX-RENDER-TEST-MIB", *Oid("1.3.6.1.4.1.32473.100"), &inRange));
  EXPECT_FALSE(inRange);
  // Instances below the module's last node lie in its range.
  smiOID root{0, nullptr}, last{0, nullptr};
  DWORD reserved = 0;
  ASSERT_TRUE(VltFeetchModuleRootOid("KX-RENDER-TEST-MIB", &root, &last, &reserved));
  ASSERT_GT(last.len, 0u);
  const std::string instance = OidToText(last) + ".1.2";
  FreeOid(&root);
  FreeOid(&last);
  ASSERT_TRUE(resolver.IsOidInModuleLimitsCache("KX-RENDER-TEST-MIB", *Oid(instance), &inRange));
  EXPECT_TRUE(inRange) << instance;
  EXPECT_FALSE(resolver.IsOidInModuleLimitsCache("NO-SUCH-MIB", *Oid("1.3"), &inRange));
  EXPECT_TRUE(inRange);
}

}  // namespace
