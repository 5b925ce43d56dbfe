// The whole road against the real-module corpus: every module that anvil
// compiles is imported from its database, saved as XML and read back, stored
// in the older binary form and read back, and written as SMI; the SMI compiles with anvil again and libsmi
// sees the same identifiers and types and no new fault of level 4 or below.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "forge_files_test_util.h"
#include "forgefiles/LegacyDocument.h"
#include "forgefiles/ModuleImport.h"
#include "forgefiles/XmlDocument.h"
#include "forgewriter/SmiWriter.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"
#include "writer_test_util.h"

namespace forge {
namespace {

namespace fs = std::filesystem;

const std::set<std::string> kLanguageModules = {"SNMPv2-SMI",  "SNMPv2-TC", "SNMPv2-CONF",
                                                "RFC1155-SMI", "RFC-1212",  "RFC-1215"};

std::string SmiPath(const std::vector<std::string> &folders) {
  std::string path;
  for (const std::string &f : folders) path += (path.empty() ? "" : ":") + f;
  return path;
}

std::string Libsmi(const std::vector<std::string> &args, const std::vector<std::string> &folders) {
  std::string command;
  for (const std::string &a : args) command += "'" + a + "' ";
  return kxtest::RunProgram({"/bin/sh", "-c", command + "2>&1"}, {"SMIPATH=" + SmiPath(folders)}).text;
}

// The lines of a dump without comments, blank lines or order.
std::multiset<std::string> Lines(const std::string &text) {
  std::multiset<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#' || line.rfind("smidump: module", 0) == 0) continue;
    // The tree drawing of the types dump depends on the order of siblings.
    line.erase(0, line.find_first_not_of(" |+o-"));
    line.erase(line.find_last_not_of(" \t\r") + 1);
    if (line.empty()) continue;
    lines.insert(line);
  }
  return lines;
}

// smilint's messages without file names and line numbers.
std::set<std::string> Faults(const std::string &text) {
  static const std::regex kPrefix(R"(^[^:]*:[0-9]+: )");
  // A date is written with four-digit years: the same date, another text.
  static const std::regex kDate(R"(date specification `[0-9]+Z')");
  std::set<std::string> faults;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty())
      faults.insert(std::regex_replace(std::regex_replace(line, kPrefix, ""), kDate, "date"));
  return faults;
}

// The lines of a that b lacks, one per line, marked + (b is the original).
std::string Difference(const std::multiset<std::string> &a, const std::multiset<std::string> &b) {
  std::vector<std::string> only;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(only));
  std::string text;
  for (const std::string &line : only) text += line + "\n";
  return text;
}

std::string ModuleNameOf(const fs::path &file) {
  static const std::regex kDefinitions(R"(^\s*([A-Za-z][A-Za-z0-9-]*)\s+DEFINITIONS\s*::=)");
  std::istringstream in(forgetest::ReadFile(file));
  std::string line;
  std::smatch m;
  while (std::getline(in, line))
    if (std::regex_search(line, m, kDefinitions)) return m[1];
  return {};
}

TEST(WriterCorpus, EveryCompiledModuleSurvivesImportXmlAndExport) {
  std::vector<std::string> corpus = kxtest::MibCorpusFolders();
  ASSERT_FALSE(corpus.empty()) << "the MIB corpus (erlang-snmp, snmp-mibs) is needed";
  ASSERT_TRUE(fs::exists("/usr/bin/smidump") && fs::exists("/usr/bin/smilint"));
  const std::string anvil = (kxtest::BinaryDir() / "anvil").string();
  kxtest::TempEnvironment env;
  fs::path src = env.Path("src");
  kxtest::CopyMibCorpus(src);
  std::string compileOutput = kxtest::CompileWithAnvil(anvil, src, env.Path("db"));

  // The exported modules go into a folder of their own beside copies of
  // the language modules, and compile there.
  fs::path exported = env.Path("exported");
  fs::create_directories(exported);
  std::map<std::string, fs::path> originals;
  size_t tried = 0;
  for (const auto &entry : fs::directory_iterator(src)) {
    std::string module = ModuleNameOf(entry.path());
    if (module.empty()) continue;
    if (kLanguageModules.count(module) != 0) {
      fs::copy_file(entry.path(), exported / entry.path().filename(), fs::copy_options::skip_existing);
      continue;
    }
    if (!fs::exists(env.Path("db") / (module + ".smidb"))) continue;  // anvil refused the original
    ++tried;
    ASSERT_TRUE(VltLoadModule(module.c_str())) << module;
    bool smiv1 =
        Libsmi({"smidump", "-k", "-f", "xml", entry.path().string()}, corpus).find("language=\"SMIv1\"") !=
        std::string::npos;
    PolicyQuestions questions([&](const Question &q) {
      if (q.buttons == QuestionButtons::kYesNoCancel) return smiv1 ? int(kAnswerNo) : int(kAnswerYes);
      return q.buttons == QuestionButtons::kOk ? int(kAnswerOk) : int(kAnswerYes);
    });
    CForgeDoc doc(&questions);
    ModuleImporter importer(doc);
    ASSERT_EQ(importer.ImportModule(module), 1) << module;
    std::string asked;
    for (const Question &q : questions.Asked()) asked += q.text + "\n";
    EXPECT_TRUE(importer.Failures().empty()) << module << ": " << importer.Failures().front() << "\n"
                                             << asked;

    // XML: saved, opened and saved again gives the same bytes and the same SMI.
    fs::path first = env.Path(module + ".frgx"), second = env.Path(module + "-again.frgx");
    ASSERT_EQ(SaveDocumentXml(doc, first.string()), 1) << module;
    EXPECT_EQ(Libsmi({"xmllint", "--noout", first.string()}, corpus), "") << module;
    CForgeDoc reopened;
    ASSERT_EQ(LoadDocumentXml(reopened, first.string()), 1) << module;
    ASSERT_EQ(SaveDocumentXml(reopened, second.string()), 1) << module;
    EXPECT_EQ(forgetest::ReadFile(first), forgetest::ReadFile(second)) << module;
    // The default settings: BITS, a construct of the language, is never
    // imported whatever "Include BITS" says.
    ForgeOptions options;
    // The SMI of a document at a fixed clock; empty when it cannot be made.
    auto smiOf = [&](CForgeDoc &d) {
      SmiWriter writer(d, options, false);
      writer.SetOutputName(module + ".my");
      writer.SetClock(1709618828);
      std::string out;
      return writer.GenerateSource(&out) == 1 ? out : std::string();
    };
    std::string text = smiOf(doc);
    ASSERT_FALSE(text.empty()) << module;
    EXPECT_EQ(smiOf(reopened), text) << module;
    // The binary form: stored, read back by its reader and saved as XML, it
    // is the same document, and it exports the same SMI.
    std::string stored, message;
    ASSERT_EQ(WriteLegacyDocumentBytes(doc, &stored), 1) << module;
    CForgeDoc fromBinary;
    ASSERT_EQ(ReadLegacyDocumentBytes(fromBinary, stored, module + ".frg", &message), 1) << module << message;
    fs::path third = env.Path(module + "-binary.frgx");
    ASSERT_EQ(SaveDocumentXml(fromBinary, third.string()), 1) << module;
    EXPECT_EQ(forgetest::ReadFile(third), forgetest::ReadFile(first)) << module;
    EXPECT_EQ(smiOf(fromBinary), text) << module;
    forgetest::WriteFile(exported / (module + ".my"), text);
    // The HTML page: well-formed for an HTML parser, every link to an anchor of the page.
    SmiWriter html(doc, options, true);
    std::string page;
    ASSERT_EQ(html.GenerateSource(&page), 1) << module;
    fs::path pagePath = env.Path(module + ".html");
    forgetest::WriteFile(pagePath, page);
    EXPECT_EQ(Libsmi({"xmllint", "--html", "--noout", pagePath.string()}, corpus), "") << module;
    forgetest::ExpectLinksResolve(page, module);
    originals[module] = entry.path();
    VltUnloadModule(module.c_str());
  }
  EXPECT_GT(tried, 20u) << compileOutput;

  std::string output = kxtest::CompileWithAnvil(anvil, exported, env.Path("exported-db"));
  for (const auto &[module, original] : originals) {
    fs::path mine = exported / (module + ".my");
    EXPECT_TRUE(fs::exists(env.Path("exported-db") / (module + ".smidb"))) << module << "\n" << output;
    for (const char *format : {"identifiers", "types"}) {
      std::multiset<std::string> want =
          Lines(Libsmi({"smidump", "-k", "-f", format, original.string()}, corpus));
      std::multiset<std::string> got = Lines(Libsmi({"smidump", "-k", "-f", format, mine.string()}, corpus));
      EXPECT_EQ(std::string("+") + Difference(got, want) + "-" + Difference(want, got), "+-")
          << module << " " << format << ": lines written (+) and lost (-)";
    }
    // Every OID of the export is the original's, as net-snmp reads the two.
    std::string oids = Libsmi({"smidump", "-k", "-f", "identifiers", mine.string()}, corpus);
    static const std::regex kOidLine(R"(^\S+\s+(\S+)\s+\S+\s+([0-9.]+)\s*$)");
    std::istringstream lines(oids);
    std::string line;
    int translated = 0;
    for (std::smatch m; std::getline(lines, line) && translated < 5;) {
      if (!std::regex_match(line, m, kOidLine)) continue;
      std::string mibs = "+" + module;
      std::string dirs = SmiPath({exported.string()}) + ":" + SmiPath(corpus);
      std::string got = kxtest::RunProgram({"/usr/bin/snmptranslate", "-M", dirs, "-m", mibs, "-On",
                                            module + "::" + std::string(m[1])})
                            .text;
      std::string want = kxtest::RunProgram({"/usr/bin/snmptranslate", "-M",
                                             SmiPath(corpus) + ":" + original.parent_path().string(), "-m",
                                             mibs, "-On", module + "::" + std::string(m[1])})
                             .text;
      EXPECT_EQ(got, std::string(".").append(m[2].str()) + "\n") << module << "::" << m[1];
      EXPECT_EQ(got, want) << module << "::" << m[1];
      ++translated;
    }
    std::set<std::string> before = Faults(Libsmi({"smilint", "-l", "4", original.string()}, corpus));
    std::set<std::string> after = Faults(Libsmi({"smilint", "-l", "4", mine.string()}, corpus));
    for (const std::string &fault : after) EXPECT_TRUE(before.count(fault) != 0) << module << ": " << fault;
  }
}

}  // namespace
}  // namespace forge
