// The module lists: registered, loaded, registered but not loaded, and
// Vault's cached registrations read afresh when Ctrl is held.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "common/MibModules.h"
#include "mib_test_support.h"

namespace {

namespace fs = std::filesystem;

// Checks how the module lists follow three things: the registration files on disk, the modules now
// loaded in Vault, and the main window's own two lists. The tests load or unload modules first and
// then let TMib append names to a TStringList, which these helpers turn into plain strings for
// comparing. Loaded modules, registration files and the cached registrations are shared state that
// outlives a test. So a test that changes a registration file puts the folder back and ends with a
// forced read.
std::vector<std::string> Names(const TStringList &list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.Count(); ++i) names.push_back(list[i]);
  return names;
}

// The match is exact, case included, which lets the tests tell "KX-RENDER-TEST-MIB" from
// "kx-render-test-mib".
bool Contains(const TStringList &list, const std::string &name) {
  const std::vector<std::string> names = Names(list);
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The path lies in the shared folder that Vault reads, not in a private copy, so whoever writes to
// it must undo the change.
fs::path Registration(const std::string &module) {
  return mibtest::TMibEnvironment::Path("shared") / "SMI Modules" / "Module Registrations" /
         (module + ".ini");
}

class ModuleLists : public mibtest::MibTest {};

TEST_F(ModuleLists, RegisteredLoadedAndNotLoaded) {
  TMib mib;
  TStringList registered;
  registered.Add("kept");
  mib.EnumerateRegisteredModules(registered);
  EXPECT_EQ(registered[0], "kept");  // nothing is emptied
  EXPECT_TRUE(Contains(registered, "SNMPv2-MIB"));
  EXPECT_TRUE(Contains(registered, "KX-RENDER-TEST-MIB"));

  // The loaded set belongs to the library and not to mib, so it is emptied here to give a known
  // start.
  VltUnloadAllModules();
  TStringList loaded, notLoaded;
  mib.EnumerateLoadedModules(loaded);
  EXPECT_TRUE(loaded.Empty());
  mib.EnumerateNotLoadedModules(notLoaded);
  // One less, because registered also holds "kept", which is no module: with nothing loaded, every
  // registered module must be listed.
  EXPECT_EQ(notLoaded.Count(), registered.Count() - 1);

  mibtest::LoadOnly({"SNMPv2-SMI", "SNMPv2-MIB"});
  mib.EnumerateLoadedModules(loaded);
  std::vector<std::string> names = Names(loaded);
  // Sorted so that the check does not depend on the order in which the modules are listed.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"SNMPv2-MIB", "SNMPv2-SMI"}));
  // Emptied first, so that names from the first call cannot count in the second.
  notLoaded.Clear();
  mib.EnumerateNotLoadedModules(notLoaded);
  // Less "kept" and the two modules just loaded, hence 3.
  EXPECT_EQ(notLoaded.Count(), registered.Count() - 3);
  EXPECT_FALSE(Contains(notLoaded, "SNMPv2-MIB"));
  EXPECT_TRUE(Contains(notLoaded, "RFC1213-MIB"));
}

// A registration rewritten with the same time stamp: Vault's cached list
// keeps the old text until Ctrl makes it read the folder afresh. The
// registration's name then differs from the loaded module's only in case.
TEST_F(ModuleLists, CtrlReadsTheRegistrationsAfreshAndCaseIsIgnored) {
  TMib mib;
  mibtest::LoadOnly({"SNMPv2-SMI", "SNMPv2-TC", "INET-ADDRESS-MIB", "KX-RENDER-TEST-MIB"});
  const fs::path file = Registration("KX-RENDER-TEST-MIB");
  std::ifstream in(file);
  const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  TStringList before;
  mib.EnumerateRegisteredModules(before);
  ASSERT_TRUE(Contains(before, "KX-RENDER-TEST-MIB"));

  // Taken before the rewrite and set again after it, so that the time stamp gives no sign of the
  // change.
  const auto written = fs::last_write_time(file);
  std::string lowered = original;
  // Both spellings have 18 characters, so the length of the text stays the same too.
  lowered.replace(lowered.find("KX-RENDER-TEST-MIB"), 18, "kx-render-test-mib");
  // The unnamed stream is closed at the end of this statement. Were it still open, its later flush
  // would move the time stamp set on the next line.
  std::ofstream(file, std::ios::trunc) << lowered;
  fs::last_write_time(file, written);

  TStringList cached, fresh;
  mib.EnumerateRegisteredModules(cached);
  EXPECT_TRUE(Contains(cached, "KX-RENDER-TEST-MIB"));
  mib.EnumerateRegisteredModules(fresh, true);
  EXPECT_TRUE(Contains(fresh, "kx-render-test-mib"));
  EXPECT_FALSE(Contains(fresh, "KX-RENDER-TEST-MIB"));

  TStringList loaded, notLoaded;
  mib.EnumerateLoadedModules(loaded);
  EXPECT_TRUE(Contains(loaded, "KX-RENDER-TEST-MIB"));
  mib.EnumerateNotLoadedModules(notLoaded);
  // Neither spelling may appear: the lowered registration still stands for the module loaded under
  // the upper-case name.
  EXPECT_FALSE(Contains(notLoaded, "kx-render-test-mib"));
  EXPECT_FALSE(Contains(notLoaded, "KX-RENDER-TEST-MIB"));

  std::ofstream(file, std::ios::trunc) << original;
  TStringList restored;
  // Besides checking the file, this forced read puts the original name back into the cached list
  // for later tests.
  mib.EnumerateRegisteredModules(restored, true);
  EXPECT_TRUE(Contains(restored, "KX-RENDER-TEST-MIB"));
}

// Two registered modules whose names differ in letter case only: loading
// one leaves the other in the list of modules not loaded.
TEST_F(ModuleLists, ModulesNamedAlikeButForCaseAreLoadedApart) {
  TMib mib;
  const fs::path file = Registration("KX-RENDER-TEST-MIB");
  std::ifstream in(file);
  std::string twin((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  twin.replace(twin.find("KX-RENDER-TEST-MIB"), 18, "Kx-Render-Test-MIB");
  // The two file names differ in case only, so the test needs a file system that keeps them apart.
  const fs::path twinFile = Registration("Kx-Render-Test-MIB");
  std::ofstream(twinFile, std::ios::binary) << twin;
  mibtest::LoadOnly({"SNMPv2-SMI", "SNMPv2-TC", "INET-ADDRESS-MIB", "KX-RENDER-TEST-MIB"});
  TStringList registered, notLoaded;
  // The forced read brings the new file into the cached list, on which the call for modules not
  // loaded relies below.
  mib.EnumerateRegisteredModules(registered, true);
  EXPECT_TRUE(Contains(registered, "KX-RENDER-TEST-MIB"));
  EXPECT_TRUE(Contains(registered, "Kx-Render-Test-MIB"));
  mib.EnumerateNotLoadedModules(notLoaded);
  EXPECT_FALSE(Contains(notLoaded, "KX-RENDER-TEST-MIB"));
  // In the test before, a registration in another case counted as loaded, being the only one. Here
  // an exact match exists, so the twin stays in the list.
  EXPECT_TRUE(Contains(notLoaded, "Kx-Render-Test-MIB"));
  EXPECT_FALSE(Contains(notLoaded, "SNMPv2-TC"));
  fs::remove(twinFile);
  TStringList restored;
  // Read afresh after the removal, so that the cached list does not go on naming a deleted
  // registration.
  mib.EnumerateRegisteredModules(restored, true);
  EXPECT_FALSE(Contains(restored, "Kx-Render-Test-MIB"));
}

TEST_F(ModuleLists, MainWindowListsMoveLoadedModules) {
  VltUnloadAllModules();
  mainWindow.SpeedButtonRefreshLoadedModulesClick();
  EXPECT_TRUE(mainWindow.LoadedMibModules().Empty());
  // Counted while nothing is loaded, as the base for the counts below.
  const int registered = mainWindow.RegisteredMibModules().Count();
  EXPECT_TRUE(mainWindow.LoadModule("snmpv2-smi", true));
  EXPECT_FALSE(Contains(mainWindow.RegisteredMibModules(), "SNMPv2-SMI"));
  EXPECT_EQ(mainWindow.RegisteredMibModules().Count(), registered - 1);
  // After a load the list shows the name as it was passed in; the refresh at the end replaces it
  // with the module's own spelling.
  EXPECT_EQ(Names(mainWindow.LoadedMibModules()), std::vector<std::string>{"snmpv2-smi"});
  EXPECT_FALSE(mainWindow.LoadModule("NO-SUCH-MIB", true));
  // A failed load takes nothing out of the registered list.
  EXPECT_EQ(mainWindow.RegisteredMibModules().Count(), registered - 1);
  const uint64_t generation = mainWindow.ModuleListsGeneration();
  mainWindow.SpeedButtonRefreshLoadedModulesClick();
  // One refresh raises the generation by exactly one, so a holder of an older number can tell that
  // the lists were rebuilt.
  EXPECT_EQ(mainWindow.ModuleListsGeneration(), generation + 1);
  EXPECT_EQ(Names(mainWindow.LoadedMibModules()), std::vector<std::string>{"SNMPv2-SMI"});
}

}  // namespace
