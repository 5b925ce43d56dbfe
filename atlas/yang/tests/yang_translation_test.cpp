// The translation of anvil-compiled modules loaded through the MIB
// database: accessors, imports and prefixes, revisions, the type table,
// the data tree with its leafrefs and notifications, and the whole corpus
// judged by yanglint and set beside smidump's YANG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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

#include "atlascommon/ExportHelpers.h"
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

// A YANG text read as a tree of statements: keyword, argument, children.
struct Statement {
  std::string keyword, argument;
  std::vector<Statement> children;
};

class YangReader {
 public:
  explicit YangReader(const std::string &text) : text_(text) {}
  std::vector<Statement> ReadAll() {
    std::vector<Statement> out;
    ReadBlock(out);
    return out;
  }

 private:
  // The next token: a word, a quoted string (unquoted, joined with "+"),
  // or one of "{", "}", ";"; empty at the end.
  std::string Next() {
    Skip();
    if (pos_ >= text_.size()) return {};
    const char c = text_[pos_];
    if (c == '{' || c == '}' || c == ';') return std::string(1, text_[pos_++]);
    std::string token;
    if (c == '"' || c == '\'') {
      for (;;) {
        const char quote = text_[pos_++];
        while (pos_ < text_.size() && text_[pos_] != quote) {
          if (quote == '"' && text_[pos_] == '\\' && pos_ + 1 < text_.size()) ++pos_;
          token += text_[pos_++];
        }
        ++pos_;
        Skip();
        if (pos_ < text_.size() && text_[pos_] == '+') {
          ++pos_;
          Skip();
          continue;
        }
        return token.empty() ? std::string(1, '\0') : token;
      }
    }
    while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_])) &&
           text_[pos_] != '{' && text_[pos_] != '}' && text_[pos_] != ';')
      token += text_[pos_++];
    return token;
  }
  void Skip() {
    for (;;) {
      while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
      if (text_.compare(pos_, 2, "//") == 0) {
        pos_ = text_.find('\n', pos_);
        if (pos_ == std::string::npos) pos_ = text_.size();
      } else if (text_.compare(pos_, 2, "/*") == 0) {
        pos_ = text_.find("*/", pos_);
        pos_ = pos_ == std::string::npos ? text_.size() : pos_ + 2;
      } else {
        return;
      }
    }
  }
  void ReadBlock(std::vector<Statement> &out) {
    for (std::string token = Next(); !token.empty() && token != "}"; token = Next()) {
      Statement statement;
      statement.keyword = token;
      std::string after = Next();
      if (after != "{" && after != ";" && !after.empty()) {
        statement.argument = after == std::string(1, '\0') ? std::string() : after;
        after = Next();
      }
      if (after == "{") ReadBlock(statement.children);
      out.push_back(std::move(statement));
    }
  }

  const std::string &text_;
  size_t pos_ = 0;
};

// What the comparison with smidump looks at.
struct Shape {
  std::map<std::string, std::string> listKeys;               // list -> keys in order
  std::map<std::string, std::set<std::string>> listLeaves;   // list -> its leaves (augments' too)
  std::set<std::string> scalars;                             // leaves outside lists and notifications
  std::set<std::string> notifications;
};

std::string LastStep(const std::string &path) {
  std::string step = path.substr(path.rfind('/') + 1);
  return step.substr(step.find(':') + 1);
}

bool IsObsolete(const Statement &statement) {
  for (const Statement &child : statement.children)
    if (child.keyword == "status" && child.argument == "obsolete") return true;
  return false;
}

std::string Words(const std::string &text) {
  std::istringstream in(text);
  std::string out;
  for (std::string word; in >> word;) out += (out.empty() ? "" : " ") + word;
  return out;
}

// smidump leaves obsolete definitions out; so does the comparison.
void Collect(const std::vector<Statement> &statements, const std::string &list, Shape &shape) {
  for (const Statement &s : statements) {
    if (IsObsolete(s)) continue;
    if (s.keyword == "list") {
      for (const Statement &key : s.children)
        if (key.keyword == "key") shape.listKeys[s.argument] = Words(key.argument);
      shape.listLeaves[s.argument];
      Collect(s.children, s.argument, shape);
    } else if (s.keyword == "leaf") {
      if (list.empty())
        shape.scalars.insert(s.argument);
      else
        shape.listLeaves[list].insert(s.argument);
    } else if (s.keyword == "augment") {
      Collect(s.children, LastStep(s.argument), shape);
    } else if (s.keyword == "notification") {
      shape.notifications.insert(s.argument);
    } else if (s.keyword == "container" || s.keyword == "module") {
      Collect(s.children, list, shape);
    }
  }
}

Shape ShapeOf(const std::string &text) {
  Shape shape;
  Collect(YangReader(text).ReadAll(), {}, shape);
  return shape;
}

std::string Joined(const std::set<std::string> &names) {
  std::string out;
  for (const std::string &name : names) out += name + " ";
  return out;
}

class YangTranslationTest : public ::testing::Test {
 protected:
  void TearDown() override { CVaultHlp::Instance().UnloadAll(); }
};

// Every corpus module with each module its YANG imports in one folder that
// yanglint reads; each SMIv2 module's shape set beside smidump's.
TEST_F(YangTranslationTest, CorpusPassesYanglintAndMatchesSmidump) {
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
  const std::string smiPath = Quote(CompiledModules::Path("src").string());
  std::map<std::string, std::vector<std::string>> imports;
  int compared = 0;
  for (const std::string &module : modules) {
    SCOPED_TRACE(module);
    CSmidb2Yang translator;
    ASSERT_TRUE(translator.LoadModule(module, true));
    EXPECT_TRUE(translator.TranslateModule());
    EXPECT_TRUE(translator.WriteModule((folder / (module + ".yang")).string()));
    for (const YangImport &import : translator.module.imports) imports[module].push_back(import.module);
    const std::string text = ReadFile(folder / (module + ".yang"));
    EXPECT_EQ(text.find("<unresolved path>"), std::string::npos);

    fs::path source;
    for (const char *ext : {".mib", ".txt"})
      if (source.empty() && fs::exists(CompiledModules::Path("src") / (module + ext)))
        source = CompiledModules::Path("src") / (module + ext);
    const bool smiV2 = atlas::GetModuleSmiVersion(translator.LoadName()) == atlas::kSmiV2;
    // The fixtures hold the mended cases on purpose; the corpus is compared.
    const bool fixture = module.rfind("KX-", 0) == 0;
    const std::string dumped =
        source.empty() || !smiV2 || fixture ? std::string()
                                 : Capture("SMIPATH=" + smiPath + " smidump -k -q -f yang " + Quote(source.string()));
    if (dumped.find("module " + module) != std::string::npos) {
      const Shape want = ShapeOf(dumped), got = ShapeOf(text);
      EXPECT_EQ(got.listKeys, want.listKeys);
      EXPECT_EQ(got.listLeaves, want.listLeaves);
      EXPECT_EQ(got.notifications, want.notifications);
      // Accessible-for-notify scalars live in notifications only.
      std::set<std::string> scalars;
      for (const std::string &name : want.scalars)
        if (CSmidb2Yang::GetNodeMaxAccess(VltMapStrToNode(name.c_str())) != "accessible-for-notify")
          scalars.insert(name);
      EXPECT_EQ(Joined(got.scalars), Joined(scalars));
      ++compared;
    }
    translator.UnloadModule(translator.LoadName());
  }
  EXPECT_EQ(CVaultHlp::Instance().Count(), 0u);
  EXPECT_GT(compared, 10);
  int checked = 0;
  for (const std::string &module : modules) {
    bool complete = true;
    for (const std::string &import : imports[module])
      if (import.rfind("ietf-", 0) != 0 && !fs::exists(folder / (import + ".yang"))) complete = false;
    EXPECT_TRUE(complete) << module;
    const std::string lint =
        Capture("yanglint -p " + Quote(folder.string()) + " " + Quote((folder / (module + ".yang")).string()));
    EXPECT_EQ(lint, "") << module;
    ++checked;
  }
  EXPECT_EQ(checked, static_cast<int>(modules.size()));
}

}  // namespace
