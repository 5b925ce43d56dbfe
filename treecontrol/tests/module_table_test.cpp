// The modules of a view and the process-wide table of users: loading by the
// first view, unloading by the last, and the failures that change nothing.
#include <QDir>

#include "arbor_fixture.h"

namespace {

using namespace arbortest;

DWORD UsersOf(const std::string &loadName) {
  CLoadedModuleReferenceCount *entry = CArborView::Static_FindInList(loadName.c_str());
  return entry ? entry->m_dwCount : 0;
}

bool LoadedInDatabase(const std::string &loadName) {
  VltModuleInfo info{};
  info.dwSize = 1300;
  return VltGetModuleInfo(loadName.c_str(), &info) == TRUE;
}

TEST(ModuleTable, TwoViewsShareOneLoadAndTheLastUnloads) {
  auto first = MakeView(1);
  auto second = MakeView(1);
  ASSERT_FALSE(LoadedInDatabase("ARBOR-TEST-MIB"));
  ASSERT_TRUE(first->AddModule("ARBOR-TEST-MIB", 0, 1));
  // The second load answers "already loaded", which counts as success.
  ASSERT_TRUE(second->AddModule("ARBOR-TEST-MIB", 0, 1));
  EXPECT_EQ(UsersOf("ARBOR-TEST-MIB"), 2u);
  EXPECT_EQ(first->GetModuleCount(), 1u);

  // Adding what the view holds fails and counts nothing.
  EXPECT_FALSE(first->AddModule("ARBOR-TEST-MIB", 0, 1));
  EXPECT_EQ(UsersOf("ARBOR-TEST-MIB"), 2u);
  EXPECT_EQ(first->GetModuleCount(), 1u);

  ASSERT_TRUE(first->RemoveRegisteredModule("ARBOR-TEST-MIB", 1, 0));
  EXPECT_EQ(UsersOf("ARBOR-TEST-MIB"), 1u);
  EXPECT_TRUE(LoadedInDatabase("ARBOR-TEST-MIB"));
  EXPECT_FALSE(first->IsModuleLoaded("ARBOR-TEST-MIB"));
  ASSERT_TRUE(second->RemoveRegisteredModule("ARBOR-TEST-MIB", 1, 0));
  EXPECT_EQ(CArborView::Static_FindInList("ARBOR-TEST-MIB"), nullptr);
  EXPECT_FALSE(LoadedInDatabase("ARBOR-TEST-MIB"));
  // A name the view does not hold: 0, and the table is untouched.
  EXPECT_FALSE(second->RemoveRegisteredModule("ARBOR-TEST-MIB", 1, 0));
}

TEST(ModuleTable, FailedLoadsLeaveViewAndTableUnchanged) {
  auto view = MakeView(1);
  const int before = CArborView::Static_GetListCount();
  // Not registered.
  EXPECT_FALSE(view->AddModule("NO-SUCH-MODULE-MIB", 1, 1));
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_NOT_REGISTERED));
  // A damaged database file.
  const fs::path damaged = ArborEnvironment::Get().DatabaseDir() / "damaged.smidb";
  {
    std::ofstream out(damaged);
    out << "not a module database";
  }
  const std::string path = damaged.string();
  const char *name = nullptr;
  EXPECT_FALSE(view->AddModule(&name, path.c_str(), 1, 1));
  EXPECT_EQ(view->GetModuleCount(), 0u);
  EXPECT_FALSE(view->IsModuleLoaded(path.c_str()));
  EXPECT_EQ(CArborView::Static_GetListCount(), before);
  EXPECT_EQ(view->GetFirstLoadedModulePosition(), nullptr);
  // The tree still shows the placeholder.
  EXPECT_EQ(FindItem(ModelOf(*view), "No modules loaded") != kx::qt::kTreeNone, true);
}

TEST(ModuleTable, RelativePathAddedAndRemovedFromTheSameFolder) {
  const fs::path database = ArborEnvironment::Get().DatabaseOf("ARBOR-TEST-MIB");
  ASSERT_FALSE(database.empty()) << ArborEnvironment::Get().CompilerOutput();
  const QString saved = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(database.parent_path().string())));
  {
    auto view = MakeView(1);
    const std::string relative = "./" + database.filename().string();
    QString module;
    ASSERT_TRUE(view->AddModule(module, relative.c_str(), 0, 1));
    EXPECT_EQ(module, "ARBOR-TEST-MIB");
    const std::string loadName = "SmiFile:" + database.string();
    EXPECT_EQ(UsersOf(loadName), 1u);
    // The key is the absolute path.
    ARBOR_POSITION position = view->GetFirstLoadedModulePosition();
    EXPECT_EQ(view->GetNextLoadedModule(position).toStdString(), database.string());
    EXPECT_EQ(position, nullptr);
    ASSERT_TRUE(view->RemoveModuleFromFile(relative.c_str(), 1, 0));
    EXPECT_EQ(UsersOf(loadName), 0u);
    EXPECT_FALSE(LoadedInDatabase(loadName));
  }
  QDir::setCurrent(saved);
}

TEST(ModuleTable, NextLoadedModuleGivesPathsForFilesAndNamesForRegisteredModules) {
  auto view = MakeView(1);
  const fs::path database = ArborEnvironment::Get().DatabaseOf("ARBOR-TRAP-MIB");
  ASSERT_FALSE(database.empty());
  const std::string path = database.string();
  const char *name = nullptr;
  ASSERT_TRUE(view->AddModule(&name, path.c_str(), 0, 1));
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "ARBOR-TRAP-MIB");
  ASSERT_TRUE(view->AddModule("SNMPv2-MIB", 0, 1));
  std::set<std::string> keys;
  for (ARBOR_POSITION p = view->GetFirstLoadedModulePosition(); p;)
    keys.insert(view->GetNextLoadedModule(p).toStdString());
  EXPECT_EQ(keys, (std::set<std::string>{path, "SNMPv2-MIB"}));
  EXPECT_TRUE(view->IsModuleLoaded(path.c_str()));
  EXPECT_FALSE(view->IsModuleLoaded(nullptr));
  EXPECT_EQ(view->GetModuleCount(), 2u);
  view->UnloadAllModules();
  EXPECT_EQ(view->GetModuleCount(), 0u);
  EXPECT_FALSE(LoadedInDatabase("SNMPv2-MIB"));
}

TEST(ModuleTable, ModuleTheHostLoadedIsCountedButNeverUnloaded) {
  ASSERT_TRUE(VltLoadModule("SNMPv2-MIB"));
  {
    auto view = MakeView(1);
    ASSERT_TRUE(view->AddModule("SNMPv2-MIB", 0, 1));
    EXPECT_EQ(UsersOf("SNMPv2-MIB"), 1u);
    ASSERT_TRUE(view->RemoveRegisteredModule("SNMPv2-MIB", 1, 0));
    EXPECT_EQ(UsersOf("SNMPv2-MIB"), 0u);
    // The host's load stands.
    EXPECT_TRUE(LoadedInDatabase("SNMPv2-MIB"));
  }
  ASSERT_TRUE(VltUnloadModule("SNMPv2-MIB"));
}

TEST(ModuleTable, ModuleAddedWithoutLoadingIsNotCountedAndNeverUnloadsAnotherViewsLoad) {
  auto loader = MakeView(1);
  auto lister = MakeView(1);
  ASSERT_TRUE(loader->AddModule("ARBOR-TEST-MIB", 0, 1));
  ASSERT_TRUE(lister->AddModule("ARBOR-TEST-MIB", 0, 0));
  EXPECT_EQ(UsersOf("ARBOR-TEST-MIB"), 1u);
  ASSERT_TRUE(lister->RemoveRegisteredModule("ARBOR-TEST-MIB", 1, 0));
  EXPECT_EQ(UsersOf("ARBOR-TEST-MIB"), 1u);
  EXPECT_TRUE(LoadedInDatabase("ARBOR-TEST-MIB"));
  loader.reset();
  EXPECT_FALSE(LoadedInDatabase("ARBOR-TEST-MIB"));
}

TEST(ModuleTable, FailingModuleInformationGivesTheCountBack) {
  // A file module whose information cannot be read: it is added without
  // loading, and nothing loaded it.
  auto view = MakeView(1);
  const std::string path = ArborEnvironment::Get().DatabaseOf("ARBOR-TEST-MIB").string();
  const char *name = nullptr;
  EXPECT_FALSE(view->AddModule(&name, path.c_str(), 0, 0));
  EXPECT_EQ(view->GetModuleCount(), 0u);
  EXPECT_EQ(UsersOf("SmiFile:" + path), 0u);
}

TEST(ModuleTable, ViewWithoutWindowAddsNothing) {
  CArborView view;
  EXPECT_FALSE(view.AddModule("ARBOR-TEST-MIB", 0, 1));
  EXPECT_EQ(CArborView::Static_FindInList("ARBOR-TEST-MIB"), nullptr);
}

TEST(ModuleTable, StaticTableCountsAndFrees) {
  EXPECT_FALSE(CArborView::Static_AddToList(nullptr));
  EXPECT_FALSE(CArborView::Static_RemoveFromList(nullptr));
  ASSERT_TRUE(CArborView::Static_AddToList("X-MIB"));
  ASSERT_TRUE(CArborView::Static_AddToList("X-MIB"));
  EXPECT_EQ(UsersOf("X-MIB"), 2u);
  EXPECT_FALSE(CArborView::Static_RemoveFromList("X-MIB"));
  EXPECT_TRUE(CArborView::Static_RemoveFromList("X-MIB"));
  EXPECT_FALSE(CArborView::Static_RemoveFromList("X-MIB"));
  EXPECT_EQ(CArborView::Static_FindInList("X-MIB"), nullptr);
}

}  // namespace
