// The check and the conversion against real modules and libsmi: seeded
// faults that the check and smilint both find at the same definition, and
// the conversion of standard modules into the other SMI version, exported,
// compiled again by anvil and compared with smidump.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "conformance_script.h"
#include "forge_files_test_util.h"
#include "forgechecks/SmiConversion.h"
#include "forgefiles/XmlDocument.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

namespace forge {
namespace {

namespace fs = std::filesystem;

std::string Libsmi(const std::vector<std::string> &args) {
  std::string path;
  for (const std::string &f : kxtest::MibCorpusFolders()) path += (path.empty() ? "" : ":") + f;
  std::string command;
  for (const std::string &a : args) command += "'" + a + "' ";
  return kxtest::RunProgram({"/bin/sh", "-c", command + "2>&1"}, {"SMIPATH=" + path}).text;
}

kxtest::ProgramOutput Tool(const std::vector<std::string> &args) {
  std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1",
                                   (kxtest::BinaryDir() / "forgetool").string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return kxtest::RunProgram(argv);
}

fs::path CorpusFile(const std::string &name) {
  for (const std::string &folder : kxtest::MibCorpusFolders())
    for (const char *ext : {".mib", ".txt"})
      if (fs::exists(fs::path(folder) / (name + ext))) return fs::path(folder) / (name + ext);
  return {};
}

std::vector<std::string> SplitLines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// The lines of after that before lacks.
std::vector<std::string> Added(const std::vector<std::string> &after,
                               const std::vector<std::string> &before) {
  std::multiset<std::string> old(before.begin(), before.end());
  std::vector<std::string> added;
  for (const std::string &line : after) {
    auto it = old.find(line);
    if (it != old.end())
      old.erase(it);
    else
      added.push_back(line);
  }
  return added;
}

// smilint's messages of a file as "LINE text", and without the line number.
struct Lint {
  std::vector<std::pair<int, std::string>> messages;
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto &m : messages) texts.push_back(m.second);
    return texts;
  }
};

Lint Smilint(const fs::path &file) {
  static const std::regex kLine(R"(^[^:]*:([0-9]+): (.*)$)");
  Lint lint;
  for (const std::string &line : SplitLines(Libsmi({"smilint", "-l", "4", file.string()}))) {
    std::smatch m;
    if (std::regex_match(line, m, kLine)) lint.messages.emplace_back(std::stoi(m[1]), m[2]);
  }
  return lint;
}

// The lines (1-based, inclusive) of a definition in a module's text.
std::pair<int, int> DefinitionLines(const std::string &text, const std::string &name) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const std::regex start("^\\s*" + name + "\\s+OBJECT-TYPE");
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!std::regex_search(lines[i], start)) continue;
    for (size_t j = i; j < lines.size(); ++j)
      if (lines[j].find("::=") != std::string::npos)
        return {static_cast<int>(i + 1), static_cast<int>(j + 1)};
  }
  return {0, 0};
}

class ChecksCorpus : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    env_ = new kxtest::TempEnvironment;
    compiled_ = new std::string(CompileModules(*env_));
  }
  // The modules of these tests compiled into the environment's "db".
  static std::string CompileModules(const kxtest::TempEnvironment &env) {
    forgetest::CopyCorpusModules(
        env.Path("src"),
        {"SNMPv2-SMI.mib", "SNMPv2-TC.mib", "SNMPv2-CONF.mib", "SNMPv2-MIB.mib", "SNMP-FRAMEWORK-MIB.mib",
         "SNMP-TARGET-MIB.mib", "RFC1155-SMI.mib", "RFC-1212.mib", "RFC-1215.mib", "RFC1213-MIB.mib",
         "NET-SNMP-MIB.txt", "NET-SNMP-TC.txt", "NET-SNMP-AGENT-MIB.txt", "NET-SNMP-EXTEND-MIB.txt"});
    return kxtest::CompileWithAnvil(Anvil(), env.Path("src"), env.Path("db"));
  }
  static void TearDownTestSuite() {
    delete env_;
    delete compiled_;
  }
  static std::string Anvil() { return (kxtest::BinaryDir() / "anvil").string(); }

  // forgetool check of the registered module: its lines.
  static std::vector<std::string> Check(const std::string &module) {
    kxtest::ProgramOutput r = Tool({"check", module});
    EXPECT_NE(r.exitCode, 2) << r.text;
    return SplitLines(r.text);
  }

  static kxtest::TempEnvironment *env_;
  static std::string *compiled_;
};
kxtest::TempEnvironment *ChecksCorpus::env_ = nullptr;
std::string *ChecksCorpus::compiled_ = nullptr;

TEST_F(ChecksCorpus, SeededFaultsAreFoundWhereSmilintFindsThem) {
  struct Seed {
    const char *name;
    const char *module;
    const char *from;  // a regular expression, replaced once inside the definition
    const char *to;
    const char *object;  // the definition that holds the fault; null: no fault
  };
  const Seed seeds[] = {
      {"row arc 2", "SNMP-TARGET-MIB", R"(::= \{ snmpTargetAddrTable 1 \})", "::= { snmpTargetAddrTable 2 }",
       "snmpTargetAddrEntry"},
      {"scalar read-create", "SNMP-TARGET-MIB", "read-write", "read-create", "snmpTargetSpinLock"},
      {"overlapping ranges", "SNMP-TARGET-MIB", R"(Integer32 \(0\.\.255\))", "Integer32 (0..10 | 5..255)",
       "snmpTargetAddrRetryCount"},
      {"duplicate label", "SNMPv2-MIB", R"(disabled\(2\))", "enabled(2)", "snmpEnableAuthenTraps"},
      {"table accessible", "SNMP-TARGET-MIB", "not-accessible", "read-only", "snmpTargetAddrTable"},
      {"row accessible", "SNMP-TARGET-MIB", "not-accessible", "read-only", "snmpTargetParamsEntry"},
      {"reworded description", "SNMP-TARGET-MIB", "This object is used to facilitate",
       "This object serves to ease", nullptr},
  };
  // The seeded modules replace the registered ones: an environment of their own.
  kxtest::TempEnvironment local;
  const std::string compiled = CompileModules(local);
  std::map<std::string, std::vector<std::string>> originals;
  for (const char *module : {"SNMP-TARGET-MIB", "SNMPv2-MIB"}) {
    ASSERT_TRUE(fs::exists(local.Path("db") / (std::string(module) + ".smidb"))) << compiled;
    originals[module] = Check(module);
  }
  int n = 0;
  for (const Seed &seed : seeds) {
    SCOPED_TRACE(seed.name);
    const fs::path original = CorpusFile(seed.module);
    std::string text = forgetest::ReadFile(original);
    // The fault goes into the definition named (or the first match of the text).
    const std::string anchor = seed.object != nullptr ? seed.object : "snmpTargetSpinLock";
    auto [first, last] = DefinitionLines(text, anchor);
    ASSERT_GT(first, 0);
    size_t begin = 0;
    for (int line = 1; line < first; ++line) begin = text.find('\n', begin) + 1;
    size_t end = begin;
    for (int line = first; line <= last; ++line) end = text.find('\n', end) + 1;
    std::string definition = text.substr(begin, end - begin);
    std::string seeded = std::regex_replace(definition, std::regex(seed.from), seed.to,
                                            std::regex_constants::format_first_only);
    ASSERT_NE(seeded, definition);
    text.replace(begin, end - begin, seeded);
    fs::path src = local.Path("seed" + std::to_string(n)), db = local.Path("seed-db" + std::to_string(n));
    ++n;
    fs::create_directories(src);
    fs::path file = src / original.filename();
    forgetest::WriteFile(file, text);
    std::string output = kxtest::CompileWithAnvil(Anvil(), src, db);
    fs::path compiled = db / (std::string(seed.module) + ".smidb");
    ASSERT_TRUE(fs::exists(compiled)) << output;

    std::vector<std::string> forgeAdded = Added(Check(seed.module), originals[seed.module]);
    Lint before = Smilint(original), after = Smilint(file);
    std::vector<std::string> lintAdded = Added(after.Texts(), before.Texts());
    if (seed.object == nullptr) {
      EXPECT_THAT(forgeAdded, testing::IsEmpty());
      EXPECT_THAT(lintAdded, testing::IsEmpty());
      continue;
    }
    ASSERT_FALSE(lintAdded.empty());
    ASSERT_FALSE(forgeAdded.empty());
    for (const std::string &line : forgeAdded) {
      EXPECT_THAT(line, testing::MatchesRegex("(ERROR|WARNING)\t.*"));
      EXPECT_EQ(line.substr(line.find('\t') + 1, line.find('\t', line.find('\t') + 1) - line.find('\t') - 1),
                seed.object)
          << line;
    }
    for (const auto &[line, message] : after.messages)
      if (std::find(lintAdded.begin(), lintAdded.end(), message) != lintAdded.end()) {
        EXPECT_GE(line, first) << message;
        EXPECT_LE(line, last + 1) << message;
      }
  }
}

TEST_F(ChecksCorpus, HyphenatedLabelsOfAnSmiV2ModuleAreWarnedByBoth) {
  fs::path db = env_->Path("db") / "NET-SNMP-EXTEND-MIB.smidb";
  ASSERT_TRUE(fs::exists(db)) << *compiled_;
  std::vector<std::string> hyphens;
  for (const std::string &line : Check("NET-SNMP-EXTEND-MIB"))
    if (line.find("The SMIv2 does not allow hyphens within a name.") != std::string::npos)
      hyphens.push_back(line);
  EXPECT_THAT(hyphens,
              testing::ElementsAre("WARNING\tnsExtendRunType\tThe SMIv2 does not allow hyphens within a "
                                   "name.",
                                   "WARNING\tnsExtendRunType\tThe SMIv2 does not allow hyphens within a "
                                   "name.",
                                   "WARNING\tnsExtendRunType\tThe SMIv2 does not allow hyphens within a "
                                   "name."));
  int warned = 0;
  for (const auto &[line, message] : Smilint(CorpusFile("NET-SNMP-EXTEND-MIB")).messages)
    if (message.find("must not include a hyphen in SMIv2") != std::string::npos) ++warned;
  EXPECT_EQ(warned, 3);
}

// (name, OID) of every identifier of a module as smidump lists them.
std::set<std::pair<std::string, std::string>> Identifiers(const fs::path &file) {
  static const std::regex kLine(R"(^\S+\s+(\S+)\s+\S+\s+([0-9.]+)\s*$)");
  std::set<std::pair<std::string, std::string>> ids;
  for (const std::string &line : SplitLines(Libsmi({"smidump", "-k", "-f", "identifiers", file.string()}))) {
    std::smatch m;
    if (std::regex_match(line, m, kLine)) ids.emplace(m[1], m[2]);
  }
  return ids;
}

// The first SYNTAX line of every OBJECT-TYPE in smidump's form of a module.
std::map<std::string, std::string> Syntaxes(const fs::path &file, const char *format) {
  static const std::regex kObject(R"(^([a-zA-Z][-a-zA-Z0-9]*) OBJECT-TYPE\s*$)");
  static const std::regex kSyntax(R"(^\s+SYNTAX\s+(.*?)\s*$)");
  std::map<std::string, std::string> syntaxes;
  std::string current;
  for (const std::string &line : SplitLines(Libsmi({"smidump", "-k", "-f", format, file.string()}))) {
    std::smatch m;
    if (std::regex_match(line, m, kObject)) {
      current = m[1];
    } else if (!current.empty() && std::regex_match(line, m, kSyntax)) {
      syntaxes[current] = m[1];
      current.clear();
    }
  }
  return syntaxes;
}

// Exports a document with forgetool, compiles the text with anvil and
// compares it with the original through smidump.
void ExpectSameModule(const kxtest::TempEnvironment &env, const fs::path &frgx, const std::string &module,
                      const char *format, const std::set<std::string> &differing) {
  fs::path out = env.Path("out-" + module);
  fs::create_directories(out);
  fs::path text = out / (module + ".my");
  kxtest::ProgramOutput r = Tool({"export", "-o", "Run Anvil=0", frgx.string(), text.string()});
  ASSERT_EQ(r.exitCode, 0) << r.text;
  std::string output =
      kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), out, env.Path("db-" + module));
  EXPECT_TRUE(fs::exists(env.Path("db-" + module) / (module + ".smidb"))) << output;
  EXPECT_THAT(output, testing::Not(testing::HasSubstr("Error"))) << output;
  const fs::path original = CorpusFile(module.substr(0, module.size() - 3));
  std::set<std::pair<std::string, std::string>> mine = Identifiers(text);
  for (const auto &id : Identifiers(original))
    EXPECT_TRUE(mine.count(id) != 0) << id.first << " " << id.second;
  std::map<std::string, std::string> want = Syntaxes(original, format), got = Syntaxes(text, format);
  EXPECT_GT(want.size(), 10u);
  for (const auto &[name, syntax] : want) {
    if (differing.count(name) != 0) continue;
    EXPECT_EQ(got[name], syntax) << name;
  }
}

// The wizard of the conversion as a script: chooses a node by name and
// makes one OBJECT-GROUP of the objects the module defines and a compliance.
class ScriptedConformance : public ConformanceProvider {
 public:
  explicit ScriptedConformance(std::string node) : node_(std::move(node)) {}
  void Run(const CForgeDoc &source, const std::string &, ConformanceAnswer *answer) override {
    const ComponentTree &tree = *source.GetTreeView();
    answer->node = tree.FindItemByName(node_.c_str());
    std::vector<std::string> objects;
    for (ItemId at = tree.GetFirstChild(kNoItem); at != kNoItem;
         at = tree.GetNextTreeItemPreorder(at, false)) {
      const auto *object = ComponentAs<CObjectTypeComponent>(tree.GetTreeItemComponent(at));
      if (object == nullptr || object->IsImported() || object->GetAccess() == kAccessNotAccessible ||
          (object->GetKind() != kKindScalar && object->GetKind() != kKindColumn))
        continue;
      objects.push_back(object->GetName());
    }
    forgetest::FillScriptedStatements(answer, objects);
  }

 private:
  std::string node_;
};

TEST_F(ChecksCorpus, Rfc1213ToSmiV2WithConformanceCompilesAndKeepsItsObjects) {
  fs::path saved = env_->Path("rfc1213.frgx"), converted = env_->Path("rfc1213-v2.frgx");
  kxtest::ProgramOutput r = Tool({"save", "-v1", "RFC1213-MIB", saved.string()});
  ASSERT_EQ(r.exitCode, 0) << r.text;
  CForgeDoc doc;
  ASSERT_TRUE(LoadDocumentXml(doc, saved.string()));
  ForgeOptions options;
  options.performCheckBeforeConversion = 0;
  const ImportEquivalences table = BuiltInImportEquivalences();
  ScriptedConformance wizard("mib-2");
  RecordingDriver driver;
  CSmiConverter converter(doc, options, &driver, &table, &wizard);
  std::unique_ptr<CForgeDoc> made = converter.OnSmiConversion();
  ASSERT_TRUE(made) << converter.Failure();
  ASSERT_TRUE(SaveDocumentXml(*made, converted.string()));
  // NetworkAddress becomes IpAddress with an INTEGER index in front of it.
  ExpectSameModule(*env_, converted, "RFC1213-MIB-V2", "smiv2", {"atNetAddress"});
}

TEST_F(ChecksCorpus, SnmpTargetMibToSmiV1ByForgetoolCompilesAndKeepsItsObjects) {
  fs::path converted = env_->Path("target-v1.frgx");
  kxtest::ProgramOutput r = Tool({"convert", "SNMP-TARGET-MIB", converted.string()});
  ASSERT_EQ(r.exitCode, 0) << r.text;
  EXPECT_EQ(r.text, "");
  CForgeDoc doc;
  ASSERT_TRUE(LoadDocumentXml(doc, converted.string()));
  EXPECT_EQ(doc.GetSmiVersion(), kSmiV1);
  ExpectSameModule(*env_, converted, "SNMP-TARGET-MIB-V1", "smiv1", {});
}

}  // namespace
}  // namespace forge
