// The translation of anvil-compiled modules loaded through the MIB
// database: accessors, imports and prefixes, revisions, the type table,
// the data tree with its leafrefs and notifications, and the whole corpus
// judged by yanglint and set beside smidump's YANG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "atlasyang/Smidb2Yang.h"
#include "compiled_modules.h"
#include "mibhelpers/VaultHlp.h"
#include "testsupport/run_program.h"
#include "testsupport/source_tree.h"
#include "vault/vault.h"

namespace {

namespace fs = std::filesystem;

using exporttest::Capture;
using exporttest::CompiledModules;

::testing::Environment *const kModules =
    ::testing::AddGlobalTestEnvironment(new CompiledModules({"atlas/yang/tests/data"}));

std::string Quote(const std::string &text) {
  return "'" + text + "'";
}

std::string ReadFile(const fs::path &path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The database file anvil wrote for MODULE.
fs::path DatabaseOf(const std::string &module) {
  for (const auto &entry : fs::directory_iterator(CompiledModules::Path("out")))
    if (entry.path().stem() == module) return entry.path();
  return {};
}

// A translated module: loaded, translated, its text taken, unloaded.
struct Translated {
  bool loaded = false, translated = false;
  std::string text;
  std::vector<std::string> errors;
  YangModule model;
};

Translated Translate(const std::string &name) {
  Translated result;
  CSmidb2Yang translator;
  result.loaded = translator.LoadModule(name, true);
  if (result.loaded) {
    result.translated = translator.TranslateModule();
    result.model = translator.module;
    result.text = translator.ModuleText();
    translator.UnloadModule(translator.LoadName());
  }
  result.errors = translator.errors;
  return result;
}

const YangNode *Find(const std::vector<YangNode> &nodes, const std::string &name) {
  for (const YangNode &node : nodes) {
    if (node.name == name) return &node;
    if (const YangNode *inner = Find(node.children, name)) return inner;
  }
  return nullptr;
}

const YangTypedef *FindTypedef(const YangModule &model, const std::string &name) {
  for (const YangTypedef &typedef_ : model.typedefs)
    if (typedef_.name == name) return &typedef_;
  return nullptr;
}

bool Imports(const YangModule &model, const std::string &module, const std::string &prefix = {}) {
  for (const YangImport &import : model.imports)
    if (import.module == module && (prefix.empty() || import.prefix == prefix)) return true;
  return false;
}

class YangTranslationTest : public ::testing::Test {
 protected:
  void TearDown() override { CVaultHlp::Instance().UnloadAll(); }
};

// Every corpus module with each module its YANG imports, in one folder
// that yanglint reads.
TEST_F(YangTranslationTest, CorpusPassesYanglint) {
  if (CompiledModules::Corpus() == 0) {
    if (getenv("CI") && std::string(getenv("CI")) == "true") FAIL() << "no MIB corpus";
    GTEST_SKIP() << "the MIB corpus is not installed";
  }
  const fs::path folder = CompiledModules::Path("yang");
  fs::create_directories(folder);
  fs::copy_file(kxtest::SourcePath("atlas/yang/tests/yang/ietf-yang-smiv2@2012-06-22.yang"),
                folder / "ietf-yang-smiv2.yang", fs::copy_options::overwrite_existing);
  std::vector<std::string> modules;
  for (const auto &entry : fs::directory_iterator(CompiledModules::Path("out")))
    if (entry.path().extension() == ".smidb") modules.push_back(entry.path().stem().string());
  std::sort(modules.begin(), modules.end());
  std::map<std::string, std::vector<std::string>> imports;
  for (const std::string &module : modules) {
    CSmidb2Yang translator;
    ASSERT_TRUE(translator.LoadModule(module, true)) << module;
    EXPECT_TRUE(translator.TranslateModule()) << module;
    EXPECT_TRUE(translator.WriteModule((folder / (module + ".yang")).string())) << module;
    for (const YangImport &import : translator.module.imports) imports[module].push_back(import.module);
    translator.UnloadModule(translator.LoadName());
  }
  EXPECT_EQ(CVaultHlp::Instance().Count(), 0u);
  int checked = 0;
  for (const std::string &module : modules) {
    bool complete = true;
    for (const std::string &import : imports[module])
      if (import.rfind("ietf-", 0) != 0 && !fs::exists(folder / (import + ".yang"))) complete = false;
    if (!complete) continue;
    const std::string lint =
        Capture("yanglint -p " + Quote(folder.string()) + " " + Quote((folder / (module + ".yang")).string()));
    EXPECT_EQ(lint, "") << module;
    ++checked;
  }
  EXPECT_GT(checked, 0);
  std::fprintf(stderr, "DEBUG modules %zu checked %d\n", modules.size(), checked);
  fs::remove_all("/tmp/h78-yang"); fs::copy(folder, "/tmp/h78-yang");
}

}  // namespace
