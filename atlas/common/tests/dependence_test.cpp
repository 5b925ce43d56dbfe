// The dependency walk over anvil-compiled modules: every corpus module's
// first level against libsmi's imports tree and the sources' IMPORTS, the
// edges' nodes, a dependency that is not registered, a file that is no
// database, and a cycle of imports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "atlascommon/Dependence.h"
#include "atlascommon/ExportHelpers.h"
#include "compiled_modules.h"
#include "mibhelpers/VaultHlp.h"
#include "testsupport/run_program.h"

namespace {

namespace fs = std::filesystem;

using atlas::CDependData;
using atlas::CDependence;
using atlas::DependenceWalk;
using exporttest::Capture;
using exporttest::CompiledModules;

::testing::Environment *const kModules = ::testing::AddGlobalTestEnvironment(new CompiledModules({}));

// Binary mode keeps the bytes as they are, so the cycle test can write a registration back with
// only its path changed. A file that cannot be opened gives an empty string.
std::string ReadFile(const fs::path &path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Single quotes keep spaces and other shell characters in a path literal on the smidump command
// lines. The text must not hold a single quote itself.
std::string Quote(const std::string &text) {
  return "'" + text + "'";
}

// The source without its comments ("--" to the line end or the next "--").
std::string StripComments(const std::string &text) {
  std::string out;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::string kept;
    // The flag starts afresh on each line, so a comment left open ends with its line.
    bool comment = false;
    for (size_t i = 0; i < line.size(); ++i) {
      // Each "--" toggles the state, and the extra step skips its second dash, so "a -- b -- c"
      // becomes "a  c". At the last character compare sees one character only, which cannot equal
      // "--", so nothing is read past the end.
      if (line.compare(i, 2, "--") == 0) {
        comment = !comment;
        ++i;
        continue;
      }
      if (!comment) kept += line[i];
    }
    out += kept + "\n";
  }
  return out;
}

struct Imports {
  std::map<std::string, std::vector<std::string>> byModule;  // lender -> names
  std::string body;                                          // the text after IMPORTS ... ;
};

// Splits the source at the first IMPORTS and the next semicolon. When either is absent, the
// lenders and the body both stay empty. Comments are stripped first so that a semicolon or a FROM
// inside one cannot mislead the split.
Imports ReadImports(const fs::path &source) {
  Imports imports;
  const std::string text = StripComments(ReadFile(source));
  const size_t start = text.find("IMPORTS");
  if (start == std::string::npos) return imports;
  const size_t end = text.find(';', start);
  if (end == std::string::npos) return imports;
  imports.body = text.substr(end + 1);
  // The 7 is the length of "IMPORTS": the words start right after it and stop just before the
  // semicolon.
  std::istringstream words(text.substr(start + 7, end - start - 7));
  std::vector<std::string> pending;
  std::string word;
  bool from = false;
  // Names wait in pending until a FROM, and the word after it is the lender they belong to. "a, b
  // FROM X c FROM Y" gives X the names a and b, and Y the name c.
  while (words >> word) {
    while (!word.empty() && word.back() == ',') word.pop_back();
    if (word.empty()) continue;
    if (from) {
      auto &names = imports.byModule[word];
      // Appending keeps the names of both clauses when a lender is named in two of them.
      names.insert(names.end(), pending.begin(), pending.end());
      pending.clear();
      from = false;
    } else if (word == "FROM") {
      from = true;
    } else {
      pending.push_back(word);
    }
  }
  return imports;
}

// Finds the name as a whole word only. Letters, digits, hyphens and underscores count as parts of
// a word, so "ifIndex" is not found in "ifIndexNext", and the search goes on one character further
// after such a hit.
bool UsedInBody(const std::string &body, const std::string &name) {
  for (size_t at = body.find(name); at != std::string::npos; at = body.find(name, at + 1)) {
    auto part = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; };
    // The start and the end of the body count as word boundaries, and testing them first keeps
    // both index accesses in range.
    if ((at == 0 || !part(body[at - 1])) && (at + name.size() >= body.size() || !part(body[at + name.size()])))
      return true;
  }
  return false;
}

// libsmi's first level of the imports tree; empty when it read the module
// with errors.
std::set<std::string> LibsmiImports(const fs::path &source) {
  // SMIPATH points at the corpus sources, so that smidump resolves the imported modules from the
  // same folder as the module itself.
  const std::string dump = Capture("SMIPATH=" + Quote(CompiledModules::Path("src").string()) +
                                   " smidump -k -f imports " + Quote(source.string()) + " 2>/dev/null");
  std::set<std::string> level;
  // A dump with a warning is no reference to compare against, so it gives the same empty set as a
  // missing dump, and the caller skips the comparison.
  if (dump.find("imports tree") == std::string::npos || dump.find("WARNING") != std::string::npos) return level;
  // Only a branch that starts exactly two spaces in matches, which is the first level; branches
  // further down are indented more. For "  +--SNMPv2-SMI [" the captured name is SNMPv2-SMI.
  static const std::regex line(R"(^  \+--([A-Za-z0-9-]+) \[)");
  std::istringstream lines(dump);
  std::string text;
  std::smatch match;
  while (std::getline(lines, text))
    if (std::regex_search(text, match, line)) level.insert(match[1]);
  return level;
}

// The kinds libsmi gives the identifiers of a module ("node", "type", ...).
const std::map<std::string, std::string> &LibsmiIdentifiers(const std::string &module) {
  // Many modules share the same lenders, so the result is kept per module and smidump runs at most
  // once for each.
  static std::map<std::string, std::map<std::string, std::string>> cache;
  auto found = cache.find(module);
  if (found != cache.end()) return found->second;
  // The entry is created before the source is looked for, so a module without a source is
  // remembered as empty too. References into a std::map stay valid when other entries are added,
  // which lets the function return one.
  auto &kinds = cache[module];
  fs::path source;
  for (const char *ext : {".mib", ".txt"}) {
    const fs::path candidate = CompiledModules::Path("src") / (module + ext);
    // The first existing candidate is kept, so .mib wins over .txt when both are there.
    if (source.empty() && fs::exists(candidate)) source = candidate;
  }
  if (source.empty()) return kinds;
  std::istringstream lines(Capture("SMIPATH=" + Quote(CompiledModules::Path("src").string()) +
                                   " smidump -k -f identifiers " + Quote(source.string()) + " 2>/dev/null"));
  std::string text;
  while (std::getline(lines, text)) {
    std::istringstream fields(text);
    std::string owner, name, kind;
    // Lines with fewer than three fields and lines that start with another owner are passed over,
    // which leaves out any heading in the dump.
    if (fields >> owner >> name >> kind && owner == module) kinds[name] = kind;
  }
  return kinds;
}

// Keeps the order of the edges, so comparing two results checks the order of the children as well
// as their names.
std::vector<std::string> Children(const CDependence &node) {
  std::vector<std::string> names;
  for (const auto &edge : node.edges) names.push_back(edge->moduleName);
  return names;
}

class DependenceTest : public ::testing::Test {
 protected:
  // The vault is one instance shared by the whole process, so modules left loaded would show up in
  // the next test. TearDown also runs after a failed ASSERT, which leaves a test body early.
  void TearDown() override { CVaultHlp::Instance().UnloadAll(); }
};

// Every corpus module libsmi reads cleanly: the first level in ascending
// order, within libsmi's imports, with every lender of a used OID value or
// textual convention and no lender of macros only; every edge's nodes are
// defined by the edge's module; a dependency met again below has the same
// children as at the top.
TEST_F(DependenceTest, CorpusLevelsAgreeWithLibsmiAndTheSources) {
  if (CompiledModules::Corpus() == 0) {
    // With CI set to "true" a missing corpus is a failure, so the comparison cannot drop out there
    // unnoticed; elsewhere the test is skipped.
    if (getenv("CI") && std::string(getenv("CI")) == "true") FAIL() << "no MIB corpus";
    GTEST_SKIP() << "the MIB corpus is not installed";
  }
  std::map<std::string, std::vector<std::string>> levels;  // module -> children at the top
  std::vector<std::unique_ptr<CDependence>> trees;
  int compared = 0;
  for (const auto &entry : fs::directory_iterator(CompiledModules::Path("out"))) {
    if (entry.path().extension() != ".smidb") continue;
    const std::string module = entry.path().stem().string();
    auto root = std::make_unique<CDependence>();
    DependenceWalk walk;
    walk.reportInvalidFile = [&] { ADD_FAILURE() << module << ": reported as no database"; };
    ASSERT_TRUE(root->LoadDependencies(module, false, walk)) << module;
    // Checked apart from the return value, because a walk whose root is not registered also
    // returns true and records the failure in the tree.
    ASSERT_EQ(root->failed, 0) << module;
    const std::vector<std::string> children = Children(*root);
    EXPECT_TRUE(std::is_sorted(children.begin(), children.end())) << module;
    // In a sorted list equal names stand side by side, so looking at neighbours is enough to find
    // any duplicate.
    EXPECT_EQ(std::adjacent_find(children.begin(), children.end()), children.end()) << module;
    for (const auto &edge : root->edges) {
      EXPECT_FALSE(edge->nodes.empty()) << module << " <- " << edge->moduleName;
      for (hVltNode node : edge->nodes) {
        EXPECT_EQ(atlas::GetNodeModuleName(node), edge->moduleName) << module;
      }
    }
    levels[module] = children;

    fs::path source;
    for (const char *ext : {".mib", ".txt"}) {
      const fs::path candidate = CompiledModules::Path("src") / (module + ext);
      if (source.empty() && fs::exists(candidate)) source = candidate;
    }
    // An empty set, from a missing source or one libsmi complains about, skips only the comparison
    // below. The checks above and the recorded level still count for the module.
    const std::set<std::string> libsmi = source.empty() ? std::set<std::string>() : LibsmiImports(source);
    if (!libsmi.empty()) {
      for (const std::string &child : children) {
        EXPECT_TRUE(libsmi.count(child)) << module << ": " << child << " is not in libsmi's imports";
      }
      const Imports imports = ReadImports(source);
      for (const auto &[lender, names] : imports.byModule) {
        // The binary search depends on the ascending order expected above.
        const bool inTree = std::binary_search(children.begin(), children.end(), lender);
        // The rule holds only if every name from the lender is a macro; a single other name moves
        // the decision to the loop over the names.
        if (std::all_of(names.begin(), names.end(), [](const std::string &n) { return atlas::IsSmiMacroName(n); })) {
          EXPECT_FALSE(inTree) << module << ": " << lender << " lends only macros";
        }
        const auto &kinds = LibsmiIdentifiers(lender);
        // Types lent by these two modules are not demanded here, while their nodes still are.
        // BaseTypesMakeTheSmiADirectDependency covers base types with sources of its own.
        const bool baseTypes = lender == "SNMPv2-SMI" || lender == "RFC1155-SMI";
        for (const std::string &name : names) {
          auto kind = kinds.find(name);
          // A name libsmi does not list for the lender, or one the body never mentions, demands
          // nothing: an import that is not used need not appear as an edge.
          if (kind == kinds.end() || !UsedInBody(imports.body, name)) continue;
          if (kind->second == "type" && baseTypes) continue;
          EXPECT_TRUE(inTree) << module << ": " << lender << " lends " << name << " (" << kind->second << ")";
        }
      }
      ++compared;
    }
    // The trees are kept until the loop ends because the check below needs the levels of all
    // modules, and a directory iterator gives its entries in no set order.
    trees.push_back(std::move(root));
  }
  // Without this the test would pass even if every module had been left out of the comparison.
  EXPECT_GT(compared, 0);
  // Below the top, a module has the children it has as a root.
  std::function<void(const CDependence &)> check = [&](const CDependence &node) {
    for (const auto &edge : node.edges) {
      const CDependence &child = *edge->child;
      // A child without edges is not compared, since a module repeated along its own path is cut
      // to a leaf although it has children as a root. Failed children and modules with no recorded
      // level are passed over too.
      if (!child.failed && !child.edges.empty() && levels.count(child.moduleName)) {
        EXPECT_EQ(Children(child), levels[child.moduleName]) << child.moduleName;
      }
      check(child);
    }
  };
  for (const auto &tree : trees) check(*tree);
}

// The walk releases every use it took when asked to.
TEST_F(DependenceTest, UnloadAfterLeavesNothingLoaded) {
  if (CompiledModules::Corpus() == 0) GTEST_SKIP() << "the MIB corpus is not installed";
  CDependence root;
  DependenceWalk walk;
  walk.unloadAfter = true;
  ASSERT_TRUE(root.LoadDependencies("SNMPv2-MIB", false, walk));
  // The edges stay in the tree after the modules are released, which shows that the zero count
  // below follows a walk that really found something.
  EXPECT_FALSE(root.edges.empty());
  // Zero is the right count only because the vault was empty at the start, which the TearDown of
  // the test before sees to.
  EXPECT_EQ(CVaultHlp::Instance().Count(), 0u);
}

// Not a database: reported once, the walk stops; a module that is not
// registered is a failed leaf.
TEST_F(DependenceTest, FailuresAtTheRoot) {
  const fs::path text = CompiledModules::Path("not-a-database.smidb");
  std::ofstream(text) << "KX-NOT-A-DATABASE DEFINITIONS ::= BEGIN END\n";
  CDependence root;
  DependenceWalk walk;
  int reports = 0;
  walk.reportInvalidFile = [&] { ++reports; };
  // With true the first argument is a file path; with false, as in the second half of this test,
  // it is the name of a registered module.
  EXPECT_FALSE(root.LoadDependencies(text.string(), true, walk));
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(root.failed, 1);
  EXPECT_EQ(root.errorCode, atlas::kDependInvalidFileError);
  // The file yields no module name, so the input path stands in for it, and the empty loadName
  // shows that there is nothing to unload.
  EXPECT_EQ(root.moduleName, text.string());
  EXPECT_TRUE(root.loadName.empty());

  CDependence missing;
  DependenceWalk other;
  // An unregistered name does not stop the walk, so the result is true although the root is marked
  // failed. Callers have to look at both.
  EXPECT_TRUE(missing.LoadDependencies("KX-NOWHERE-MIB", false, other));
  EXPECT_EQ(missing.failed, 1);
  EXPECT_TRUE(missing.edges.empty());
  EXPECT_EQ(missing.moduleName, "KX-NOWHERE-MIB");
}

// Builds a module with an identity named after arc plus "Module" and one node, arc, below it:
// kxCycleA is { kxCycleAModule 1 }, and kxCycleAModule is { enterprises 99971 }. importLine comes
// without a semicolon, and extra goes in just before END. Any name other than KX-CYCLE-A-MIB gets
// 99972, so both forms of B share their arcs.
std::string CycleModule(const std::string &name, const std::string &arc, const std::string &importLine,
                        const std::string &extra) {
  return name + " DEFINITIONS ::= BEGIN\n"
               "IMPORTS MODULE-IDENTITY, OBJECT-IDENTITY, enterprises FROM SNMPv2-SMI\n" +
         importLine + ";\n" + arc + "Module MODULE-IDENTITY\n"
               "  LAST-UPDATED \"202601010000Z\"\n  ORGANIZATION \"kx\"\n  CONTACT-INFO \"kx\"\n"
               "  DESCRIPTION \"cycle\"\n  ::= { enterprises " +
         (name == "KX-CYCLE-A-MIB" ? "99971" : "99972") + " }\n" + arc +
         " OBJECT-IDENTITY\n  STATUS current\n  DESCRIPTION \"x\"\n  ::= { " + arc + "Module 1 }\n" + extra +
         "END\n";
}

// Adds one source and then compiles the whole src folder, so sources a test wrote there earlier
// are built in the same run. A failed compile is reported with the output of anvil but does not
// end the test.
void Compile(const fs::path &folder, const std::string &name, const std::string &text) {
  fs::create_directories(folder / "src");
  // The temporary stream is closed at the end of the statement, so the text is on disk before
  // anvil starts.
  std::ofstream(folder / "src" / (name + ".mib")) << text;
  const std::string output =
      kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), folder / "src", folder / "out");
  EXPECT_NE(output.find("Finished."), std::string::npos) << output;
}

// A chain A <- B <- C whose C database is damaged: the walk stops, and the
// modules it loaded on the way (A and B) are all given back, by the walk
// itself when it releases after each search, else by the caller releasing
// the root and the edges kept.
TEST_F(DependenceTest, StoppedWalkGivesBackEveryModuleItLoaded) {
  const fs::path folder = CompiledModules::Path("stopped");
  const std::string head =
      " DEFINITIONS ::= BEGIN\nIMPORTS MODULE-IDENTITY, OBJECT-TYPE, Integer32, enterprises FROM SNMPv2-SMI\n"
      "  TEXTUAL-CONVENTION FROM SNMPv2-TC\n";
  // Writes a source without compiling it. own names a convention the module defines and syntax is
  // the type of its one object; an empty string leaves that part out.
  const auto module = [&](const std::string &name, const std::string &id, const std::string &arc,
                          const std::string &imports, const std::string &own, const std::string &syntax) {
    std::string text = name + head + imports + ";\n" + id +
                       " MODULE-IDENTITY\n  LAST-UPDATED \"202601010000Z\"\n  ORGANIZATION \"kx\"\n"
                       "  CONTACT-INFO \"kx\"\n  DESCRIPTION \"t\"\n  ::= { enterprises " +
                       arc + " }\n";
    if (!own.empty())
      text += own + " ::= TEXTUAL-CONVENTION\n  STATUS current\n  DESCRIPTION \"t\"\n  SYNTAX Integer32\n";
    if (!syntax.empty())
      text += id + "Value OBJECT-TYPE\n  SYNTAX " + syntax +
              "\n  MAX-ACCESS read-only\n  STATUS current\n  DESCRIPTION \"v\"\n  ::= { " + id + " 1 }\n";
    fs::create_directories(folder / "src");
    std::ofstream(folder / "src" / (name + ".mib")) << text << "END\n";
  };
  // C only lends a convention. B uses it as the syntax of its object and lends one of its own to
  // A, so each link of the chain rests on one convention.
  module("KX-STOP-C-MIB", "kxStopC", "99991", "", "KxStopC", "");
  module("KX-STOP-B-MIB", "kxStopB", "99992", "  KxStopC FROM KX-STOP-C-MIB\n", "KxStopB", "KxStopC");
  Compile(folder, "KX-STOP-A-MIB",
          "KX-STOP-A-MIB" + head +
              "  KxStopB FROM KX-STOP-B-MIB;\nkxStopA MODULE-IDENTITY\n"
              "  LAST-UPDATED \"202601010000Z\"\n  ORGANIZATION \"kx\"\n  CONTACT-INFO \"kx\"\n"
              "  DESCRIPTION \"t\"\n  ::= { enterprises 99993 }\nkxStopAValue OBJECT-TYPE\n  SYNTAX KxStopB\n"
              "  MAX-ACCESS read-only\n  STATUS current\n  DESCRIPTION \"v\"\n  ::= { kxStopA 1 }\nEND\n");
  {
    // The whole chain walks while C is sound.
    CDependence root;
    // This walk shows that the chain reaches C while its database is sound, so the stop further
    // down comes from the damage alone. It releases what it loads and leaves the counts below
    // undisturbed.
    DependenceWalk walk;
    walk.unloadAfter = true;
    ASSERT_TRUE(root.LoadDependencies("KX-STOP-A-MIB", false, walk));
    ASSERT_FALSE(root.edges.empty());
    ASSERT_EQ(root.edges.front()->moduleName, "KX-STOP-B-MIB");
    ASSERT_FALSE(root.edges.front()->child->edges.empty());
    ASSERT_EQ(root.edges.front()->child->edges.front()->moduleName, "KX-STOP-C-MIB");
  }
  // Only the content is replaced, after compiling, so C is still registered under the same path
  // and is found, but its file is no database.
  std::ofstream(folder / "out" / "KX-STOP-C-MIB.smidb", std::ios::binary | std::ios::trunc) << "damaged";
  for (const bool unloadAfter : {false, true}) {
    SCOPED_TRACE(unloadAfter ? "released after each search" : "kept for the caller");
    // The count is compared with its value before the walk, so each round judges only what its own
    // walk loaded.
    const size_t before = CVaultHlp::Instance().Count();
    CDependence root;
    DependenceWalk walk;
    walk.unloadAfter = unloadAfter;
    int reports = 0;
    walk.reportInvalidFile = [&] { ++reports; };
    EXPECT_FALSE(root.LoadDependencies("KX-STOP-A-MIB", false, walk));
    EXPECT_EQ(reports, 1);
    // The path has to be unwound on an early stop as well as at a normal end.
    EXPECT_TRUE(walk.path.empty());
    if (!unloadAfter) {
      // What the dependency window does with a walk that stopped.
      std::function<void(const CDependence &)> release = [&](const CDependence &node) {
        for (const auto &edge : node.edges) {
          // A failed child was not loaded and has no use to give back. The others are released by
          // loadName, one use for each edge.
          if (!edge->child->failed) (void)CVaultHlp::Instance().UnloadModule(edge->child->loadName);
          release(*edge->child);
        }
      };
      // release covers only the children of edges, so the root is given back separately
      // afterwards.
      release(root);
      (void)CVaultHlp::Instance().UnloadModule(root.loadName);
    }
    EXPECT_EQ(CVaultHlp::Instance().Count(), before);
  }
}

// A compiled, B taking an item from A, A compiled again taking one from B:
// the walk ends and the repeated module is a leaf.
TEST_F(DependenceTest, CycleEndsWithTheRepeatedModuleAsALeaf) {
  const fs::path folder = CompiledModules::Path("cycle");
  Compile(folder / "1", "KX-CYCLE-A-MIB", CycleModule("KX-CYCLE-A-MIB", "kxCycleA", "", ""));
  // Folder 2 holds only the source of B, so kxCycleA has to come from the A compiled just before;
  // the two calls cannot change places.
  Compile(folder / "2", "KX-CYCLE-B-MIB",
          CycleModule("KX-CYCLE-B-MIB", "kxCycleB", "  kxCycleA FROM KX-CYCLE-A-MIB",
                      "kxCycleBUnderA OBJECT-IDENTITY\n  STATUS current\n  DESCRIPTION \"b\"\n"
                      "  ::= { kxCycleA 7 }\n"));
  // anvil refuses a cycle among sources, so A is compiled again beside a B
  // that imports nothing from A, and B's registration is then pointed back
  // at the database of the B that does.
  const std::string stubB =
      CycleModule("KX-CYCLE-B-MIB", "kxCycleB", "", "");
  fs::create_directories(folder / "3" / "src");
  // The stub goes beside the new A under the module name of B, so the import of kxCycleB resolves
  // while neither source depends on the other in a circle.
  std::ofstream(folder / "3" / "src" / "KX-CYCLE-B-MIB.mib") << stubB;
  Compile(folder / "3", "KX-CYCLE-A-MIB",
          CycleModule("KX-CYCLE-A-MIB", "kxCycleA", "  kxCycleB FROM KX-CYCLE-B-MIB",
                      "kxCycleAUnderB OBJECT-IDENTITY\n  STATUS current\n  DESCRIPTION \"a\"\n"
                      "  ::= { kxCycleB 7 }\n"));
  const fs::path registration =
      CompiledModules::Path("shared/SMI Modules/Module Registrations/KX-CYCLE-B-MIB.ini");
  std::string ini = ReadFile(registration);
  ASSERT_FALSE(ini.empty());
  const std::string stubPath = (folder / "3" / "out" / "KX-CYCLE-B-MIB.smidb").string();
  const size_t at = ini.find(stubPath);
  // Makes sure the registration names the stub's database before the path is swapped; otherwise
  // the walk would meet no cycle and the failure would be harder to place.
  ASSERT_NE(at, std::string::npos) << ini;
  ini.replace(at, stubPath.size(), (folder / "2" / "out" / "KX-CYCLE-B-MIB.smidb").string());
  std::ofstream(registration, std::ios::binary | std::ios::trunc) << ini;
  CDependence root;
  DependenceWalk walk;
  ASSERT_TRUE(root.LoadDependencies("KX-CYCLE-A-MIB", false, walk));
  ASSERT_EQ(root.failed, 0);
  // These pointers are borrowed from the edges of the tree and hold only as long as root does.
  const CDependData *toB = nullptr;
  for (const auto &edge : root.edges) {
    if (edge->moduleName == "KX-CYCLE-B-MIB") toB = edge.get();
  }
  ASSERT_NE(toB, nullptr);
  const CDependData *backToA = nullptr;
  for (const auto &edge : toB->child->edges) {
    if (edge->moduleName == "KX-CYCLE-A-MIB") backToA = edge.get();
  }
  ASSERT_NE(backToA, nullptr);
  EXPECT_EQ(backToA->child->failed, 0);
  // Two databases of A exist, in folders 1 and 3. Only the one in folder 3 imports from B, so its
  // path shows that the repeated module is the A the walk started from.
  EXPECT_EQ(backToA->child->filePath, (folder / "3" / "out" / "KX-CYCLE-A-MIB.smidb").string());
  EXPECT_TRUE(backToA->child->edges.empty());
  EXPECT_TRUE(walk.path.empty());
}

// A module taking only base types from SNMPv2-SMI (its other items from a
// module whose nodes lie between) still depends on SNMPv2-SMI directly; one
// taking only macros there does not.
TEST_F(DependenceTest, BaseTypesMakeTheSmiADirectDependency) {
  const fs::path folder = CompiledModules::Path("basetypes");
  const std::string head = " DEFINITIONS ::= BEGIN\nIMPORTS MODULE-IDENTITY, OBJECT-TYPE";
  const std::string identity =
      " MODULE-IDENTITY\n  LAST-UPDATED \"202601010000Z\"\n  ORGANIZATION \"kx\"\n  CONTACT-INFO \"kx\"\n"
      "  DESCRIPTION \"t\"\n";
  fs::create_directories(folder / "src");
  // This source and the next are only written here; the first Compile below builds them together
  // with its own module.
  std::ofstream(folder / "src" / "KX-LENDER-MIB.mib")
      << "KX-LENDER-MIB" << head << ", enterprises FROM SNMPv2-SMI;\nkxLender" << identity
      << "  ::= { enterprises 99981 }\nEND\n";
  std::ofstream(folder / "src" / "KX-MACROS-ONLY-MIB.mib")
      << "KX-MACROS-ONLY-MIB" << head << " FROM SNMPv2-SMI\n  kxLender FROM KX-LENDER-MIB;\nkxMacros"
      << identity
      << "  ::= { kxLender 1 }\nkxMacrosName OBJECT-TYPE\n  SYNTAX OCTET STRING\n  MAX-ACCESS read-only\n"
         "  STATUS current\n  DESCRIPTION \"n\"\n  ::= { kxMacros 1 }\nEND\n";
  Compile(folder, "KX-TYPES-ONLY-MIB",
          "KX-TYPES-ONLY-MIB" + head +
              ", Counter64 FROM SNMPv2-SMI\n  kxLender FROM KX-LENDER-MIB;\nkxTypes" + identity +
              "  ::= { kxLender 2 }\nkxTypesCount OBJECT-TYPE\n  SYNTAX Counter64\n  MAX-ACCESS read-only\n"
              "  STATUS current\n  DESCRIPTION \"c\"\n  ::= { kxTypes 1 }\nEND\n");
  // A convention of the module's own that refines a base type counts too.
  Compile(folder, "KX-TC-TYPES-MIB",
          "KX-TC-TYPES-MIB" + head +
              ", TimeTicks FROM SNMPv2-SMI\n  TEXTUAL-CONVENTION FROM SNMPv2-TC\n"
              "  kxLender FROM KX-LENDER-MIB;\nkxTcTypes" +
              identity +
              "  ::= { kxLender 3 }\nKxStamp ::= TEXTUAL-CONVENTION\n  STATUS current\n  DESCRIPTION \"s\"\n"
              "  SYNTAX TimeTicks\nEND\n");
  // The children are listed in ascending order, as the walk gives them. KX-MACROS-ONLY-MIB uses
  // OCTET STRING, which is built into the language and not imported, so only macros come from
  // SNMPv2-SMI.
  const std::pair<const char *, std::vector<std::string>> cases[] = {
      {"KX-TYPES-ONLY-MIB", {"KX-LENDER-MIB", "SNMPv2-SMI"}},
      {"KX-TC-TYPES-MIB", {"KX-LENDER-MIB", "SNMPv2-SMI"}},
      {"KX-MACROS-ONLY-MIB", {"KX-LENDER-MIB"}}};
  for (const auto &[module, children] : cases) {
    CDependence root;
    DependenceWalk walk;
    ASSERT_TRUE(root.LoadDependencies(module, false, walk)) << module;
    ASSERT_EQ(root.failed, 0) << module;
    EXPECT_EQ(Children(root), children) << module;
    for (const auto &edge : root.edges) {
      // A dependency that rests on a base type alone must still have a node to show for it.
      EXPECT_FALSE(edge->nodes.empty()) << module << " <- " << edge->moduleName;
      for (hVltNode node : edge->nodes) EXPECT_EQ(atlas::GetNodeModuleName(node), edge->moduleName) << module;
    }
  }
}

}  // namespace

namespace {

struct Edge {
  std::string module;
  std::vector<hVltNode> nodes;
  // Compares node handles and not names, so two edges are equal only if they show the very same
  // nodes in the same order. The modules must stay loaded between the two walks for that to mean
  // anything.
  bool operator==(const Edge &other) const { return module == other.module && nodes == other.nodes; }
};

std::vector<Edge> Edges(const CDependence &node) {
  std::vector<Edge> edges;
  for (const auto &edge : node.edges) edges.push_back({edge->moduleName, edge->nodes});
  return edges;
}

}  // namespace

// What a module takes from others is the same whether or not other loaded
// modules hang nodes of their own beside and below its arcs: a module that
// imports nothing from it, loaded first, changes neither its edges nor the
// nodes each edge shows.
TEST_F(DependenceTest, OtherLoadedModulesLeaveTheEdgesAlone) {
  const fs::path folder = CompiledModules::Path("beside");
  const std::string head =
      " DEFINITIONS ::= BEGIN\nIMPORTS MODULE-IDENTITY, OBJECT-TYPE, OBJECT-IDENTITY, Integer32, enterprises"
      " FROM SNMPv2-SMI\n";
  const std::string identity =
      " MODULE-IDENTITY\n  LAST-UPDATED \"202601010000Z\"\n  ORGANIZATION \"kx\"\n  CONTACT-INFO \"kx\"\n"
      "  DESCRIPTION \"t\"\n";
  const auto identityNode = [](const std::string &name, const std::string &under) {
    return name + " OBJECT-IDENTITY\n  STATUS current\n  DESCRIPTION \"i\"\n  ::= { " + under + " }\n";
  };
  const auto scalar = [](const std::string &name, const std::string &under) {
    return name +
           " OBJECT-TYPE\n  SYNTAX Integer32\n  MAX-ACCESS read-only\n  STATUS current\n"
           "  DESCRIPTION \"s\"\n  ::= { " +
           under + " }\n";
  };
  fs::create_directories(folder / "src");
  std::ofstream(folder / "src" / "KX-BESIDE-BASE-MIB.mib")
      << "KX-BESIDE-BASE-MIB" << head << ";\nkxBesideBase" << identity << "  ::= { enterprises 99961 }\n"
      << identityNode("kxBesideBaseA", "kxBesideBase 1") << "END\n";
  std::string side = "KX-BESIDE-SIDE-MIB" + head +
                     "  kxBesideBase, kxBesideBaseA FROM KX-BESIDE-BASE-MIB;\n" + "kxBesideSide" + identity +
                     "  ::= { kxBesideBase 2 }\n";
  // Puts 20 scalars below the module's own arc and 20 below kxBesideBaseA at 11 to 30 (i = 1 gives
  // 11, i = 20 gives 30). The latter are siblings of the top module's arc 5 without clashing with
  // it.
  for (int i = 1; i <= 20; ++i) {
    side += scalar("kxBesideSideS" + std::to_string(i), "kxBesideSide " + std::to_string(i));
    side += scalar("kxBesideSideA" + std::to_string(i), "kxBesideBaseA " + std::to_string(10 + i));
  }
  std::ofstream(folder / "src" / "KX-BESIDE-SIDE-MIB.mib") << side << "END\n";
  Compile(folder, "KX-BESIDE-TOP-MIB",
          "KX-BESIDE-TOP-MIB" + head + "  kxBesideBaseA FROM KX-BESIDE-BASE-MIB;\nkxBesideTop" + identity +
              "  ::= { kxBesideBaseA 5 }\n" + scalar("kxBesideTopX", "kxBesideTop 1") +
              scalar("kxBesideTopY", "kxBesideTop 2") + "END\n");

  // Returns the tree by pointer so that two results can be held side by side. Nothing in this test
  // unloads the modules, so the first tree can be compared after the second walk.
  const auto walkTop = [] {
    auto root = std::make_unique<CDependence>();
    DependenceWalk walk;
    EXPECT_TRUE(root->LoadDependencies("KX-BESIDE-TOP-MIB", false, walk));
    EXPECT_EQ(root->failed, 0);
    return root;
  };
  const auto alone = walkTop();
  const std::vector<std::string> children = {"KX-BESIDE-BASE-MIB", "SNMPv2-SMI"};
  EXPECT_EQ(Children(*alone), children);
  ASSERT_FALSE(alone->edges.empty());
  // Edge 0 is the base module because the children are sorted. The top module names only
  // kxBesideBaseA from it, so the parent kxBesideBase must not appear.
  ASSERT_EQ(alone->edges[0]->nodes.size(), 1u);
  std::string name;
  ASSERT_TRUE(atlas::GetNodeStringText(alone->edges[0]->nodes[0], VLT_ITEM_NAME, name));
  EXPECT_EQ(name, "kxBesideBaseA");

  // Loaded between the two walks, so the extra module is the only difference between them.
  ASSERT_NE(CVaultHlp::Instance().LoadModule("KX-BESIDE-SIDE-MIB", false), nullptr);
  const auto beside = walkTop();
  EXPECT_EQ(Edges(*beside), Edges(*alone));
  // Stops here if the numbers differ, since the loop below uses one index for both trees.
  ASSERT_EQ(beside->edges.size(), alone->edges.size());
  for (size_t i = 0; i < alone->edges.size(); ++i)
    EXPECT_EQ(Edges(*beside->edges[i]->child), Edges(*alone->edges[i]->child)) << alone->edges[i]->moduleName;
}

namespace {

// A node whose name cannot be read fails the test but still adds an empty string, so the list
// stays as long as the edge's own.
std::vector<std::string> NodeNames(const CDependData &edge) {
  std::vector<std::string> names;
  for (hVltNode node : edge.nodes) {
    std::string name;
    EXPECT_TRUE(atlas::GetNodeStringText(node, VLT_ITEM_NAME, name));
    names.push_back(name);
  }
  return names;
}

}  // namespace

// The conventions and types a module takes are its own entries' only, however
// it is loaded and whatever other modules are loaded with the same names
// taken from the same lender: each edge keeps exactly the nodes the module
// names, once.
TEST_F(DependenceTest, ConventionsTakenAreTheModulesOwnEntries) {
  const fs::path folder = CompiledModules::Path("conventions");
  // arc sets both the identity's name and its number: 3 gives kxConv3 at { enterprises 99943 }.
  const auto module = [](const std::string &name, int arc, const std::string &imports,
                         const std::string &body) {
    return name +
           " DEFINITIONS ::= BEGIN\nIMPORTS MODULE-IDENTITY, OBJECT-TYPE, enterprises FROM SNMPv2-SMI\n"
           "  TEXTUAL-CONVENTION FROM SNMPv2-TC\n" +
           imports + ";\n" + "kxConv" + std::to_string(arc) +
           " MODULE-IDENTITY\n  LAST-UPDATED \"202601010000Z\"\n  ORGANIZATION \"kx\"\n  CONTACT-INFO "
           "\"kx\"\n"
           "  DESCRIPTION \"t\"\n  ::= { enterprises " +
           std::to_string(99940 + arc) + " }\n" + body + "END\n";
  };
  const auto column = [](const std::string &name, const std::string &syntax, const std::string &under) {
    return name + " OBJECT-TYPE\n  SYNTAX " + syntax +
           "\n  MAX-ACCESS read-only\n  STATUS current\n  DESCRIPTION \"s\"\n  ::= { " + under + " }\n";
  };
  const std::string level =
      " ::= TEXTUAL-CONVENTION\n  STATUS current\n  DESCRIPTION \"l\"\n  SYNTAX INTEGER { low(1), high(2) "
      "}\n";
  // The lender defines two conventions alike in everything but the name. The side module uses both
  // and the top module only KxConvLevel, so KxConvSpare on the top module's edge could only have
  // come from the side module.
  Compile(folder, "KX-CONV-BASE-MIB",
          module("KX-CONV-BASE-MIB", 1, "", "KxConvLevel" + level + "KxConvSpare" + level));
  Compile(folder, "KX-CONV-SIDE-MIB",
          module("KX-CONV-SIDE-MIB", 2, "  KxConvLevel, KxConvSpare FROM KX-CONV-BASE-MIB",
                 "KxConvSide" + level + column("kxConvSideA", "KxConvLevel", "kxConv2 1") +
                     column("kxConvSideB", "KxConvSpare", "kxConv2 2")));
  Compile(folder, "KX-CONV-TOP-MIB",
          module("KX-CONV-TOP-MIB", 3, "  KxConvLevel FROM KX-CONV-BASE-MIB",
                 "KxConvTop" + level + column("kxConvTopA", "KxConvLevel", "kxConv3 1")));
  const std::string topFile = (folder / "out" / "KX-CONV-TOP-MIB.smidb").string();
  ASSERT_TRUE(fs::exists(topFile));

  // Covers the four pairings of loading by name or by file with the side module absent or present.
  struct {
    const char *label;
    std::string input;
    bool isFile;
    bool sideLoaded;
  } cases[] = {
      {"by name", "KX-CONV-TOP-MIB", false, false},
      {"by name, another user of the lender loaded", "KX-CONV-TOP-MIB", false, true},
      {"by file", topFile, true, false},
      {"by file, another user of the lender loaded", topFile, true, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    if (c.sideLoaded) ASSERT_NE(CVaultHlp::Instance().LoadModule("KX-CONV-SIDE-MIB", false), nullptr);
    {
      // The tree lives in a scope of its own, so it is gone before the modules its nodes belong to
      // are unloaded.
      CDependence root;
      DependenceWalk walk;
      ASSERT_TRUE(root.LoadDependencies(c.input, c.isFile, walk));
      ASSERT_EQ(root.failed, 0);
      const CDependData *base = nullptr;
      for (const auto &edge : root.edges)
        if (edge->moduleName == "KX-CONV-BASE-MIB") base = edge.get();
      ASSERT_NE(base, nullptr);
      // Comparing the whole list catches a foreign convention and also the right one listed twice.
      EXPECT_EQ(NodeNames(*base), std::vector<std::string>{"KxConvLevel"});
      for (const auto &edge : root.edges) EXPECT_NE(edge->moduleName, "KX-CONV-SIDE-MIB");
    }
    // Each case starts from an empty vault; without this the side module of the second case would
    // still be loaded in the third, which is meant to run without it.
    CVaultHlp::Instance().UnloadAll();
  }
}
