// The check and the conversion against real modules and libsmi: seeded
// faults that the check and smilint both find at the same definition, and
// the conversion of standard modules into the other SMI version, exported,
// compiled again by anvil and compared with smidump.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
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
    if (differing.count(id.first) == 0) EXPECT_TRUE(mine.count(id) != 0) << id.first << " " << id.second;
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
  const ImportEquivalenceTable table = BuiltInImportEquivalences();
  ScriptedConformance wizard("system");
  RecordingDriver driver;
  CSmiConverter converter(doc, options, &driver, &table, &wizard);
  std::unique_ptr<CForgeDoc> made = converter.OnSmiConversion();
  ASSERT_TRUE(made) << converter.Failure();
  ASSERT_TRUE(SaveDocumentXml(*made, converted.string()));
  // NetworkAddress becomes IpAddress with an INTEGER index in front of it;
  // the integer index objects get their non-negative range; mib-2 and
  // transmission, SNMPv2-SMI's nodes in SMIv2, are imported from there.
  ExpectSameModule(*env_, converted, "RFC1213-MIB-V2", "smiv2",
                   {"atNetAddress", "ifIndex", "atIfIndex", "ipNetToMediaIfIndex", "mib-2", "transmission"});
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

// smilint's messages of level 2 and below (errors) of a file, each as
// "{tag} text" without file name and line.
std::multiset<std::string> LintErrors(const fs::path &file) {
  static const std::regex kLine(R"(^[^:]*:[0-9]+: (\{.*)$)");
  std::multiset<std::string> errors;
  for (const std::string &line : SplitLines(Libsmi({"smilint", "-m", "-l", "2", file.string()}))) {
    std::smatch m;
    if (std::regex_match(line, m, kLine)) errors.insert(m[1]);
  }
  return errors;
}

// Where the conversion's rules carry a fault into the other version, the
// module that comes out has exactly that fault: libsmi finds no other error
// than the original's and the named ones, and the check of the converted
// document reports each at its object. Enumerations keep their numbers,
// zero included, which SMIv1 refuses.
TEST_F(ChecksCorpus, ConversionCarriesOnlyTheFaultsItsRulesKeep) {
  struct Case {
    const char *module;
    const char *version;  // answers the version question of the import, or ""
    const char *suffix;
    std::vector<std::string> addedErrors;  // smilint errors the original lacks
    std::vector<std::string> checkLines;   // lines forgetool check gives for the converted document
    std::vector<std::string> textPieces;   // in the exported text
  };
  const Case cases[] = {
      {"RFC1213-MIB",
       "",
       "-V2",
       // The proposed conformance gives the MODULE-IDENTITY; the integer
       // index objects get the range SMIv2 asks for.
       {},
       {"INFO\tifIndex\tThe use of zero as value for index item \"ifIndex\" should be avoided."},
       {"\t\tifIndex OBJECT-TYPE\r\n\t\t\tSYNTAX Integer32 (0..2147483647)\r\n", "system MODULE-IDENTITY"}},
      {"NET-SNMP-AGENT-MIB",
       "",
       "-V1",
       {"{enum-zero} number enumeration contains zero value in SMIv1 MIB",
        "{enum-zero} number enumeration contains zero value in SMIv1 MIB"},
       {"ERROR\tnsLogLevel\tEnumerated value in SMIv1 should be greater than zero.",
        "ERROR\tnsLogMaxLevel\tEnumerated value in SMIv1 should be greater than zero."},
       {"\t\tnsLogLevel OBJECT-TYPE\r\n\t\t\tSYNTAX INTEGER\r\n\t\t\t\t{\r\n\t\t\t\temergency(0),\r\n"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.module);
    const std::string name = std::string(c.module) + c.suffix;
    const fs::path frgx = env_->Path(name + ".frgx"), out = env_->Path("lint-" + name);
    std::vector<std::string> convert = {"convert"};
    if (*c.version != '\0') convert.push_back(c.version);
    convert.insert(convert.end(), {c.module, frgx.string()});
    kxtest::ProgramOutput r = Tool(convert);
    ASSERT_EQ(r.exitCode, 0) << r.text;
    fs::create_directories(out);
    const fs::path text = out / (name + ".my");
    r = Tool({"export", "-o", "Run Anvil=0", frgx.string(), text.string()});
    ASSERT_EQ(r.exitCode, 0) << r.text;

    std::multiset<std::string> before = LintErrors(CorpusFile(c.module)), after = LintErrors(text);
    std::vector<std::string> added;
    for (const std::string &error : after) {
      auto it = before.find(error);
      if (it != before.end())
        before.erase(it);
      else
        added.push_back(error);
    }
    EXPECT_THAT(added, testing::UnorderedElementsAreArray(c.addedErrors));

    std::vector<std::string> checked = SplitLines(Tool({"check", frgx.string()}).text);
    for (const std::string &line : c.checkLines) EXPECT_THAT(checked, testing::Contains(line));
    const std::string written = forgetest::ReadFile(text);
    for (const std::string &piece : c.textPieces) EXPECT_THAT(written, testing::HasSubstr(piece));
  }
}

// Compiles one module source of our own into a fresh environment beside the
// corpus modules it imports; the environment stays set while it lives.
void CompileOwnModule(const kxtest::TempEnvironment &env, const std::string &file, const std::string &source) {
  forgetest::CopyCorpusModules(env.Path("src"), {"SNMPv2-SMI.mib", "SNMPv2-TC.mib", "SNMPv2-CONF.mib",
                                                 "RFC1155-SMI.mib", "RFC-1212.mib", "RFC-1215.mib",
                                                 "RFC1213-MIB.mib"});
  forgetest::WriteFile(env.Path("src") / file, source);
  const std::string output =
      kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), env.Path("src"), env.Path("db"));
  const std::string module = file.substr(0, file.find('.'));
  ASSERT_TRUE(fs::exists(env.Path("db") / (module + ".smidb"))) << output;
}

// An SMIv1 DEFVAL given as sub-identifiers, and one given as a name, of
// OBJECT IDENTIFIER objects: SMIv2 takes only a single name, so after the
// conversion both are written as the name of the node they point to.
TEST(ChecksCorpusDefVal, ObjectIdentifierDefValsBecomeOneNameInSmiV2) {
  kxtest::TempEnvironment local;
  CompileOwnModule(local, "FORGE-DEFVAL-MIB.mib", R"(FORGE-DEFVAL-MIB DEFINITIONS ::= BEGIN
IMPORTS
    enterprises FROM RFC1155-SMI
    OBJECT-TYPE FROM RFC-1212;

forgeDefval OBJECT IDENTIFIER ::= { enterprises 32473 }
fdKinds OBJECT IDENTIFIER ::= { forgeDefval 1 }

fdByNumbers OBJECT-TYPE
    SYNTAX OBJECT IDENTIFIER
    ACCESS read-write
    STATUS mandatory
    DESCRIPTION "A default given as sub-identifiers."
    DEFVAL { { 1 3 6 1 4 1 32473 1 } }
    ::= { forgeDefval 2 }

fdByName OBJECT-TYPE
    SYNTAX OBJECT IDENTIFIER
    ACCESS read-write
    STATUS mandatory
    DESCRIPTION "A default given as a name."
    DEFVAL { fdKinds }
    ::= { forgeDefval 3 }

END
)");
  const fs::path frgx = local.Path("defval-v2.frgx"), out = local.Path("out");
  kxtest::ProgramOutput r = Tool({"convert", "-v1", "FORGE-DEFVAL-MIB", frgx.string()});
  ASSERT_EQ(r.exitCode, 0) << r.text;
  fs::create_directories(out);
  const fs::path v2 = out / "FORGE-DEFVAL-MIB-V2.my", v1 = out / "FORGE-DEFVAL-MIB.my";
  r = Tool({"export", "-o", "Run Anvil=0", frgx.string(), v2.string()});
  ASSERT_EQ(r.exitCode, 0) << r.text;
  // The SMIv1 text of the original keeps the sub-identifiers, which SMIv1 allows.
  r = Tool({"export", "-v1", "-o", "Run Anvil=0", "FORGE-DEFVAL-MIB", v1.string()});
  ASSERT_EQ(r.exitCode, 0) << r.text;

  const std::string text = forgetest::ReadFile(v2);
  const std::vector<std::string> lines = SplitLines(text);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string &line) { return line.find("DEFVAL { fdKinds }") != std::string::npos; }),
            2)
      << text;
  EXPECT_THAT(forgetest::ReadFile(v1), testing::HasSubstr("DEFVAL { {1 3 6 1 4 1 32473 1} }"));
  for (const std::string &line : SplitLines(Libsmi({"smilint", "-m", "-l", "6", v2.string()})))
    EXPECT_THAT(line, testing::Not(testing::HasSubstr("default"))) << line;
  // The conformance the wizard proposes gives the MODULE-IDENTITY: no error.
  EXPECT_THAT(LintErrors(v2), testing::IsEmpty());
  const std::string compiled =
      kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), out, local.Path("db-v2"));
  EXPECT_TRUE(fs::exists(local.Path("db-v2") / "FORGE-DEFVAL-MIB-V2.smidb")) << compiled;
}

// BITS is a construct of the language, which no IMPORTS clause may list:
// whatever "Include BITS" says, the module is written without importing it
// and libsmi finds no error.
TEST(ChecksCorpusDefVal, BitsIsNeverImportedWhateverIncludeBitsSays) {
  kxtest::TempEnvironment local;
  CompileOwnModule(local, "FORGE-BITS-MIB.mib", R"(FORGE-BITS-MIB DEFINITIONS ::= BEGIN
IMPORTS
    MODULE-IDENTITY, OBJECT-TYPE, enterprises FROM SNMPv2-SMI
    OBJECT-GROUP FROM SNMPv2-CONF;

forgeBits MODULE-IDENTITY
    LAST-UPDATED "202601010000Z"
    ORGANIZATION "Forge tests"
    CONTACT-INFO "none"
    DESCRIPTION "Named bits."
    REVISION "202601010000Z"
    DESCRIPTION "First version."
    ::= { enterprises 32473 }

fbFlags OBJECT-TYPE
    SYNTAX BITS { first(0), second(1) }
    MAX-ACCESS read-only
    STATUS current
    DESCRIPTION "Two flags."
    ::= { forgeBits 1 }

fbGroups OBJECT IDENTIFIER ::= { forgeBits 2 }

fbGroup OBJECT-GROUP
    OBJECTS { fbFlags }
    STATUS current
    DESCRIPTION "The objects."
    ::= { fbGroups 1 }

END
)");
  for (const char *option : {"Include BITS=1", "Include BITS=0"}) {
    SCOPED_TRACE(option);
    const fs::path out = local.Path(std::string("out") + option[13]);
    fs::create_directories(out);
    const fs::path file = out / "FORGE-BITS-MIB.my";
    kxtest::ProgramOutput r = Tool({"export", "-o", "Run Anvil=0", "-o", option, "FORGE-BITS-MIB", file.string()});
    ASSERT_EQ(r.exitCode, 0) << r.text;
    const std::string text = forgetest::ReadFile(file);
    const std::string imports = text.substr(text.find("IMPORTS"), text.find(';') - text.find("IMPORTS"));
    EXPECT_FALSE(std::regex_search(imports, std::regex(R"(\bBITS\b)"))) << imports;
    EXPECT_THAT(LintErrors(file), testing::IsEmpty());
    EXPECT_THAT(text, testing::HasSubstr("SYNTAX BITS"));
  }
}

}  // namespace
}  // namespace forge
