// The new-module skeletons built into fresh documents over modules that
// anvil compiled, exported by the SMI writer, compiled again by anvil and
// read back by the reference tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "forge_files_test_util.h"
#include "forgemodel/ComponentTree.h"
#include "forgemodel/ForgeDocument.h"
#include "forgemodel/ForgeOptions.h"
#include "forgetree/TreeEditor.h"
#include "forgewizards/ModuleSkeleton.h"
#include "forgewriter/SmiWriter.h"
#include "mibhelpers/VaultHlp.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"
#include "vault/vault.h"

namespace forge {
namespace {

namespace fs = std::filesystem;

// A module with a root node but no modules node below it.
const char *kPlainModule =
    "PLAIN-TEST-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS MODULE-IDENTITY, enterprises FROM SNMPv2-SMI;\n"
    "plainTest MODULE-IDENTITY\n"
    "    LAST-UPDATED \"202401020304Z\"\n"
    "    ORGANIZATION \"Org\"\n"
    "    CONTACT-INFO \"Contact\"\n"
    "    DESCRIPTION \"A root without a modules node.\"\n"
    "    ::= { enterprises 99990 }\n"
    "plainBranch OBJECT IDENTIFIER ::= { plainTest 7 }\n"
    "END\n";

// Two modules rooted at one enterprise number.
std::string VendorModule(const std::string &name, const std::string &node) {
  // For vendorB the text defines vendorB at 1.3.6.1.4.1.99970 and vendorBSub one arc below it, so
  // modules made with different names and nodes still share one root OID.
  return name + " DEFINITIONS ::= BEGIN\n"
         "IMPORTS enterprises FROM SNMPv2-SMI;\n" +
         node + " OBJECT IDENTIFIER ::= { enterprises 99970 }\n" + node + "Sub OBJECT IDENTIFIER ::= { " + node +
         " 1 }\nEND\n";
}

// The suite compiles its source modules once and shares one registry among its tests.
// ExportAndRead compiles into that same registry, so a module exported by one test stays
// registered for the tests that run after it. A new test should therefore use module names of its
// own and not count on an exact number of registered modules.
class ModuleSkeletonTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    env_ = new kxtest::TempEnvironment;
    fs::path src = env_->Path("src");
    forgetest::CopyCorpusModules(src, {"SNMPv2-SMI.mib", "SNMPv2-TC.mib", "SNMPv2-CONF.mib"});
    forgetest::WriteFile(src / "PLAIN-TEST-MIB.mib", kPlainModule);
    forgetest::WriteFile(src / "VENDOR-B-MIB.mib", VendorModule("VENDOR-B-MIB", "vendorB"));
    forgetest::WriteFile(src / "VENDOR-A-MIB.mib", VendorModule("VENDOR-A-MIB", "vendorA"));
    // The compiler's messages are kept, not checked, so that a later assertion that fails for lack
    // of a module can print them.
    output_ = kxtest::CompileWithAnvil(Anvil(), src, env_->Path("db"));
  }
  static void TearDownTestSuite() {
    // Both unload calls come before the delete, because the loaded modules were compiled into the
    // db folder of this environment.
    CVaultHlp::Instance().UnloadAll();
    VltUnloadAllModules();
    delete env_;
  }
  static std::string Anvil() { return (kxtest::BinaryDir() / "anvil").string(); }

  // Exports the document into its own folder, compiles it there with anvil
  // (registering it) and answers smidump's identifiers: name -> OID.
  std::map<std::string, std::string> ExportAndRead(CForgeDoc &doc, const std::string &module,
                                                    std::string *lint = nullptr) {
    SmiWriter writer(doc, ForgeOptions(), false);
    writer.SetOutputName(module + ".mib");
    std::string text;
    // A failed export does not stop the helper: the text is still written, compiled and dumped,
    // and the failure shows up together with the tools' messages.
    EXPECT_EQ(writer.GenerateSource(&text), 1);
    fs::path folder = env_->Path("export-" + module);
    fs::create_directories(folder);
    forgetest::WriteFile(folder / (module + ".mib"), text);
    // Compiling into the suite's own db folder is what lets FindRegistrationOid and later
    // skeletons find the exported module by name.
    std::string compiled = kxtest::CompileWithAnvil(Anvil(), folder, env_->Path("db"));
    std::string smiPath = env_->Path("src").string();
    // An exported module may import one exported before it, as ACME-BEEP-MIB does with
    // ACME-GLOBAL-REG, so every folder whose name begins with export- joins the search path. The
    // rfind call with position 0 is a plain prefix test.
    for (const auto &entry : fs::directory_iterator(env_->Path(".")))
      if (entry.path().filename().string().rfind("export-", 0) == 0) smiPath += ":" + entry.path().string();
    for (const std::string &f : kxtest::MibCorpusFolders()) smiPath += ":" + f;
    std::string file = (folder / (module + ".mib")).string();
    // Standard error is merged into the dump so that the tool's complaints appear in the failure
    // message; the parser below drops them because they do not begin with the module's name.
    std::string dump =
        kxtest::RunProgram({"/bin/sh", "-c", "smidump -k -f identifiers '" + file + "' 2>&1"}, {"SMIPATH=" + smiPath})
            .text;
    // The linter runs only for callers that pass a string, with the same search path, and its
    // messages on standard error count as output too.
    if (lint != nullptr)
      *lint = kxtest::RunProgram({"/bin/sh", "-c", "smilint -l 2 '" + file + "' 2>&1"}, {"SMIPATH=" + smiPath}).text;
    std::map<std::string, std::string> ids;
    std::istringstream in(dump);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string owner, name, kind, oid;
      // A line such as "ACME-GLOBAL-REG acmeReg node 1.3.6.1.4.1.32473.1" splits into owner, name,
      // kind and OID. Comment lines, messages and identifiers of other modules fail the owner
      // test, so the map holds this module's names alone.
      if (words >> owner >> name >> kind && owner == module) {
        words >> oid;
        ids[name] = oid;
      }
    }
    // Setting KEEP_EXPORT writes a second copy of the source outside the test environment.
    if (getenv("KEEP_EXPORT")) forgetest::WriteFile("/tmp/h91bx/" + module + ".mib", text);
    // An empty map means that no tool line could be used, so the source, the dump and the
    // compiler's messages are all printed to tell which step failed.
    EXPECT_FALSE(ids.empty()) << text << "\n" << dump << "\n" << compiled;
    sources_[module] = text;
    return ids;
  }

  static kxtest::TempEnvironment *env_;
  static std::string output_;
  // Filled by ExportAndRead so that a test can print the source after the helper has returned. It
  // belongs to one test, unlike the static members above.
  std::map<std::string, std::string> sources_;
};
kxtest::TempEnvironment *ModuleSkeletonTest::env_ = nullptr;
std::string ModuleSkeletonTest::output_;

TEST_F(ModuleSkeletonTest, GlobalRegistrationThenAModuleUnderItsModulesNode) {
  SkeletonChoice global;
  global.globalRegistration = true;
  global.moduleName = "ACME-GLOBAL-REG";
  global.prefix = "acme";
  global.enterprise = 32473;
  {
    // The document ends with this block; what follows reads the module from the registry, where
    // ExportAndRead has put it.
    CForgeDoc doc;
    TreeEditor editor(doc);
    std::string error;
    ItemId shown = CreateSkeletonDocument(editor, global, &error);
    // The returned item is the one to show to the user, here the root of the new registration
    // tree.
    ASSERT_NE(shown, kNoItem) << error << "\n" << output_;
    EXPECT_EQ(editor.Tree().GetText(shown), "acmeRoot");
    EXPECT_EQ(doc.GetNamePrefix(), "acme");
    EXPECT_EQ(doc.GetTitle(), "ACME-GLOBAL-REG");
    std::map<std::string, std::string> ids = ExportAndRead(doc, "ACME-GLOBAL-REG");
    // The maps are compared whole, so an extra identifier fails the test just as a missing or
    // misplaced one does.
    const std::map<std::string, std::string> expected = {
        {"acmeRoot", "1.3.6.1.4.1.32473"},          {"acmeReg", "1.3.6.1.4.1.32473.1"},
        {"acmeModules", "1.3.6.1.4.1.32473.1.1"},   {"acmeGlobalModule", "1.3.6.1.4.1.32473.1.1.1"},
        {"acmeGeneric", "1.3.6.1.4.1.32473.2"},     {"acmeProducts", "1.3.6.1.4.1.32473.3"},
        {"acmeCaps", "1.3.6.1.4.1.32473.4"},        {"acmeReqs", "1.3.6.1.4.1.32473.5"},
        {"acmeExpr", "1.3.6.1.4.1.32473.6"},
    };
    EXPECT_EQ(ids, expected) << sources_["ACME-GLOBAL-REG"];
  }

  // A later module of the enterprise finds the modules node and registers
  // its MODULE-IDENTITY there.
  EXPECT_EQ(FindRegistrationOid("ACME-GLOBAL-REG"), "1.3.6.1.4.1.32473.1.1");
  // The lookup has to load the module to read its tree, and a count of zero shows that it let go
  // of it again.
  EXPECT_EQ(CVaultHlp::Instance().Count(), 0u);
  SkeletonChoice later;
  later.moduleName = "ACME-BEEP-MIB";
  later.prefix = "acmeBeep";
  // The module to import from and the node to build under are chosen apart: the root is
  // acmeProducts, arc 3, while the modules node lies at arc 1.1 of the same module.
  later.module = "ACME-GLOBAL-REG";
  later.rootOid = "1.3.6.1.4.1.32473.3";
  CForgeDoc doc;
  TreeEditor editor(doc);
  std::string error;
  ASSERT_NE(CreateSkeletonDocument(editor, later, &error), kNoItem) << error;
  EXPECT_EQ(CVaultHlp::Instance().Count(), 0u) << "every module is released";
  std::string lint;
  std::map<std::string, std::string> ids = ExportAndRead(doc, "ACME-BEEP-MIB", &lint);
  // Arc 1 below acmeModules is already taken by acmeGlobalModule, so the new MODULE-IDENTITY gets
  // arc 2. The MIB node does not follow it there but becomes the first child of the chosen root,
  // 32473.3.1.
  EXPECT_EQ(ids["acmeBeepMibModule"], "1.3.6.1.4.1.32473.1.1.2");
  EXPECT_EQ(ids["acmeBeepMIB"], "1.3.6.1.4.1.32473.3.1");
  EXPECT_EQ(ids["acmeBeepEventsV2"], "1.3.6.1.4.1.32473.3.1.3.0");
  EXPECT_EQ(ids["acmeBeepObjectGroup"], "1.3.6.1.4.1.32473.3.1.1.1.1");
  EXPECT_EQ(ids["acmeBeepNotificationGroup"], "1.3.6.1.4.1.32473.3.1.1.1.2");
}

// Without a modules node there is only one place to build: the MODULE-IDENTITY goes under the
// chosen root and the MIB node under the MODULE-IDENTITY, giving r.1 and r.1.1 in place of two
// separate branches.
TEST_F(ModuleSkeletonTest, ModuleUnderARootWithoutModulesNode) {
  struct Case {
    const char *prefix;
    bool groups;
    std::map<std::string, std::string> expected;
  };
  const std::string r = "1.3.6.1.4.1.99990.7";
  const Case cases[] = {
      {"plainNew", true,
       {{"plainNewMibModule", r + ".1"}, {"plainNewMIB", r + ".1.1"}, {"plainNewConf", r + ".1.1.1"},
        {"plainNewGroups", r + ".1.1.1.1"}, {"plainNewCompls", r + ".1.1.1.2"}, {"plainNewObjs", r + ".1.1.2"},
        {"plainNewEvents", r + ".1.1.3"}, {"plainNewEventsV2", r + ".1.1.3.0"},
        {"plainNewObjectGroup", r + ".1.1.1.1.1"}, {"plainNewNotificationGroup", r + ".1.1.1.1.2"}}},
      // Without a prefix the words start lower case; without groups the
      // source is clean.
      {"", false,
       {{"mibModule", r + ".1"}, {"mIB", r + ".1.1"}, {"conf", r + ".1.1.1"}, {"groups", r + ".1.1.1.1"},
        {"compls", r + ".1.1.1.2"}, {"objs", r + ".1.1.2"}, {"events", r + ".1.1.3"},
        {"eventsV2", r + ".1.1.3.0"}}},
  };
  for (const Case &c : cases) {
    SkeletonChoice choice;
    // Each case needs its own module name, since the name picks the export folder and the registry
    // entry.
    choice.moduleName = c.groups ? "PLAIN-NEW-MIB" : "PLAIN-BARE-MIB";
    choice.prefix = c.prefix;
    choice.module = "PLAIN-TEST-MIB";
    choice.rootOid = r;
    choice.groups = c.groups;
    // An empty answer is how the lookup reports a module that has no modules node.
    EXPECT_EQ(FindRegistrationOid("PLAIN-TEST-MIB"), "");
    CForgeDoc doc;
    TreeEditor editor(doc);
    std::string error;
    ASSERT_NE(CreateSkeletonDocument(editor, choice, &error), kNoItem) << error << "\n" << output_;
    std::string lint;
    std::map<std::string, std::string> ids = ExportAndRead(doc, choice.moduleName, &lint);
    // The imported path is no part of the module's identifiers.
    EXPECT_EQ(ids, c.expected) << sources_[choice.moduleName];
    if (!c.groups) {
      EXPECT_EQ(lint, "") << sources_[choice.moduleName];
    }
  }
}

TEST_F(ModuleSkeletonTest, EmptyPrefixGlobalNamesAndNoLayout) {
  SkeletonChoice choice;
  choice.globalRegistration = true;
  choice.moduleName = "COMPANY-GLOBAL-REG";
  choice.enterprise = 99991;
  CForgeDoc doc;
  TreeEditor editor(doc);
  std::string error;
  ASSERT_NE(CreateSkeletonDocument(editor, choice, &error), kNoItem) << error;
  // With no prefix each name begins with a lower-case letter, as an SMI value name must.
  for (const char *name : {"root", "reg", "modules", "globalModule", "generic", "products", "caps", "reqs", "expr"})
    EXPECT_NE(editor.Tree().FindItemByName(name), kNoItem) << name;

  // With the layout off only the imported path and the module's settings.
  choice.layout = false;
  // A second document is used because the first already holds the full layout from the same
  // choice.
  CForgeDoc bare;
  TreeEditor bareEditor(bare);
  ItemId shown = CreateSkeletonDocument(bareEditor, choice, &error);
  ASSERT_NE(shown, kNoItem);
  EXPECT_EQ(bareEditor.Tree().GetText(shown), "enterprises");
  // Not even a node for enterprise 99991 is made: the imported path ends at enterprises, which is
  // the item shown.
  EXPECT_EQ(bareEditor.Tree().GetFirstChild(shown), kNoItem);
  EXPECT_EQ(bare.GetSmiVersion(), kSmiV2);
  EXPECT_STREQ(bareEditor.Tree().GetRootComponent()->GetModuleName(), "COMPANY-GLOBAL-REG");
}

TEST_F(ModuleSkeletonTest, APathThatCannotBeImportedMakesNoSkeleton) {
  SkeletonChoice choice;
  choice.moduleName = "NOWHERE-MIB";
  choice.module = "PLAIN-TEST-MIB";
  choice.rootOid = "1.3.6.1.4.1.12345.99";  // not in the module
  CForgeDoc doc;
  TreeEditor editor(doc);
  std::string error;
  EXPECT_EQ(CreateSkeletonDocument(editor, choice, &error), kNoItem);
  EXPECT_FALSE(error.empty());
  // Both spellings are looked for, the bare word and the form it takes with an empty prefix, so a
  // half-built skeleton would be noticed either way.
  EXPECT_EQ(editor.Tree().FindItemByName("MibModule"), kNoItem);
  EXPECT_EQ(editor.Tree().FindItemByName("mibModule"), kNoItem);
  // The source module must be released on the failing path as well.
  EXPECT_EQ(CVaultHlp::Instance().Count(), 0u);
}

std::vector<std::string> Registered() {
  std::vector<std::string> names;
  char name[4096];
  // Index 0 only tells whether the registry has an entry; its name is not collected, and the loop
  // gathers names from index 1 until the call fails.
  if (VltEnumRegisteredModule(0, name, sizeof name))
    for (int i = 1; VltEnumRegisteredModule(i, name, sizeof name); ++i) names.emplace_back(name);
  return names;
}

TEST_F(ModuleSkeletonTest, VendorSearchDecidesThePageOrder) {
  std::vector<std::string> registered = Registered();
  // The suite's folder holds six modules, and modules exported by earlier tests may add to them,
  // hence a lower bound.
  ASSERT_GE(registered.size(), 6u) << output_;
  struct Case {
    uint32_t number;
    std::vector<std::string> found;
    int next;
  };
  // Two finds need a choice between them, one leads straight to its root page, and none leads to
  // the names page for a new registration.
  const Case cases[] = {
      {99970, {"VENDOR-A-MIB", "VENDOR-B-MIB"}, kPageFound},
      {99990, {"PLAIN-TEST-MIB"}, kPageRoot},
      {4242, {}, kPageNames},
  };
  for (const Case &c : cases) {
    NewModuleSource source;
    source.registered = registered;
    source.found = SearchVendorModules(registered, EnterpriseOid(c.number));
    std::vector<std::string> names;
    for (const FoundModule &f : source.found) {
      names.push_back(f.name);
      EXPECT_TRUE(fs::exists(f.filePath)) << f.filePath;
    }
    // The order of the search is not part of what is checked here, so the names are sorted before
    // they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.found) << c.number;
    EXPECT_EQ(source.NextPage(), c.next) << c.number;
  }
  EXPECT_EQ(CVaultHlp::Instance().Count(), 0u);

  // A cancel after the first find keeps it and moves on by its number.
  size_t asked = 0;
  // Answering false cancels the search. On call n the first n - 1 modules are done, so the
  // callback refuses as soon as one of those is a VENDOR module: were the first at index 4, calls
  // 1 to 5 would answer true and call 6 false. A module still loaded between two steps would also
  // cancel and so spoil the expected count.
  std::vector<FoundModule> kept = SearchVendorModules(registered, EnterpriseOid(99970), [&](size_t, const std::string &) {
    ++asked;
    return CVaultHlp::Instance().Count() == 0 && asked <= registered.size() &&
           std::none_of(registered.begin(), registered.begin() + static_cast<long>(asked - 1),
                        [](const std::string &n) { return n.rfind("VENDOR-", 0) == 0; });
  });
  EXPECT_EQ(kept.size(), 1u);
  NewModuleSource source;
  source.found = kept;
  EXPECT_EQ(source.NextPage(), kPageRoot);
}

TEST(SkeletonPreview, PlanMatchesTheDocumentRules) {
  SkeletonChoice choice;
  choice.prefix = "kx";
  choice.rootOid = "1.3.6.1.4.1.9.3";
  // M elsewhere: MibModule under M, MIB under R.
  SkeletonPreview plan = PlanSkeletonPreview(choice, "1.3.6.1.4.1.9.1.1");
  // The items are indexed directly below, so a shorter plan has to end the test here.
  ASSERT_GE(plan.items.size(), 2u);
  EXPECT_EQ(plan.items[0].name, "kxMibModule");
  EXPECT_EQ(plan.items[0].parentOid, "1.3.6.1.4.1.9.1.1");
  EXPECT_EQ(plan.items[1].parentOid, "1.3.6.1.4.1.9.3");
  EXPECT_EQ(plan.items[plan.select].name, "kxMIB");
  // R at M or below it: as the document does, MibModule under R and MIB under it.
  for (const char *r : {"1.3.6.1.4.1.9.1.1", "1.3.6.1.4.1.9.1.1.4"}) {
    choice.rootOid = r;
    plan = PlanSkeletonPreview(choice, "1.3.6.1.4.1.9.1.1");
    EXPECT_EQ(plan.items[0].parentOid, r);
    // The parent field is an index into the plan's own items, so 0 means the MibModule item, which
    // the plan has yet to create and which therefore has no OID to name.
    EXPECT_EQ(plan.items[1].parent, 0) << r;
  }
  // Groups off: no group items; layout off: only R is shown.
  choice.groups = false;
  plan = PlanSkeletonPreview(choice, "");
  // Pictures 31 and 32 are those of the object group and the notification group.
  for (const PreviewItem &item : plan.items) EXPECT_EQ(item.image == 31 || item.image == 32, false);
  choice.layout = false;
  plan = PlanSkeletonPreview(choice, "");
  EXPECT_TRUE(plan.items.empty());
  // With no item to select, the plan falls back to the OID of the existing root.
  EXPECT_EQ(plan.selectOid, choice.rootOid);
  // Global: nine items, Root under enterprises.
  SkeletonChoice global;
  global.globalRegistration = true;
  plan = PlanSkeletonPreview(global, "");
  ASSERT_EQ(plan.items.size(), 9u);
  EXPECT_EQ(plan.items[0].name, "root");
  EXPECT_EQ(plan.items[0].parentOid, "1.3.6.1.4.1");
  EXPECT_EQ(plan.items[0].image, 30);
  // Picture 37 marks the module identity, which comes fourth, after root, reg and modules.
  EXPECT_EQ(plan.items[3].image, 37);
}

}  // namespace
}  // namespace forge
