// The SMI text export of anvil-compiled modules: the layout of two fixture
// modules (SMIv2 with every construct, SMIv1 with a trap), the database
// helpers the exporters share, and the whole corpus judged by libsmi.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "atlascommon/ExportHelpers.h"
#include "atlassmi/Smidb2Txt.h"
#include "compiled_modules.h"
#include "mibhelpers/VaultHlp.h"
#include "testsupport/run_program.h"
#include "testsupport/source_tree.h"
#include "testsupport/temp_env.h"
#include "vault/vault.h"

namespace {

namespace fs = std::filesystem;

using exporttest::Capture;
using exporttest::CompiledModules;

::testing::Environment *const kModules = ::testing::AddGlobalTestEnvironment(new CompiledModules(
    {"atlas/export/smi/tests/data", "atlas/export/smi/tests/oid", "atlas/export/smi/tests/traps"}));

std::string SortedLines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const std::string &line : lines) out += line + "\n";
  return out;
}

// smidump's type tree drawn without its tree lines, sorted: the same types
// give the same text whatever order they are defined in.
std::string TypeEntries(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    size_t start = line.find_first_not_of(" |+-");
    if (start == std::string::npos) continue;
    std::string entry;
    for (char c : line.substr(start)) {
      if (c == ' ' || c == '\t') {
        if (!entry.empty() && entry.back() != ' ') entry += ' ';
      } else {
        entry += c;
      }
    }
    while (!entry.empty() && entry.back() == ' ') entry.pop_back();
    lines.push_back(entry);
  }
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const std::string &line : lines) out += line + "\n";
  return out;
}

// The "identifier `X' imported from module `Y' is never used" warnings of
// smilint, as "X Y".
std::set<std::string> UnusedImports(const std::string &lint) {
  std::set<std::string> unused;
  std::istringstream in(lint);
  for (std::string line; std::getline(in, line);) {
    size_t at = line.find("identifier `");
    if (at == std::string::npos || line.find("is never used") == std::string::npos) continue;
    size_t nameEnd = line.find('\'', at + 12), from = line.find("module `", nameEnd);
    if (nameEnd == std::string::npos || from == std::string::npos) continue;
    unused.insert(line.substr(at + 12, nameEnd - at - 12) + " " +
                  line.substr(from + 8, line.find('\'', from + 8) - from - 8));
  }
  return unused;
}

std::string Quote(const std::string &text) {
  return "'" + text + "'";
}

// The database file anvil wrote for MODULE.
fs::path DatabaseOf(const std::string &module) {
  for (const auto &entry : fs::directory_iterator(CompiledModules::Path("out")))
    if (entry.path().stem() == module) return entry.path();
  return {};
}

class SmiTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    atlas::SetExportClock([] { return std::time_t{1452859200}; });  // Friday, January 15, 2016 12:00 UTC
    atlas::SetExportProfileReader([this](const std::string &section, const std::string &key, int fallback) {
      return section == "Settings" && key == "ExportSMIComments" ? comments_ : fallback;
    });
  }
  void TearDown() override {
    atlas::SetExportClock(nullptr);
    atlas::SetExportProfileReader(nullptr);
    CVaultHlp::Instance().UnloadAll();
  }

  std::string Export(const std::string &module, bool isFile = false, const std::string &fileName = "") {
    std::string text;
    EXPECT_EQ(exporter_.ExportModule(module, text, fileName, isFile), 1) << module;
    return text;
  }
  // Writes TEXT as FOLDER/NAME and gives the path.
  static std::string Save(const std::string &folder, const std::string &name, const std::string &text) {
    fs::path path = CompiledModules::Path(folder) / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  static std::string Smi(const std::string &tool, const std::string &path) {
    return Capture("SMIPATH=" + Quote(CompiledModules::Path("src").string()) + " " + tool + " " +
                   Quote(path));
  }

  int comments_ = 1;
  CSmidb2Txt exporter_;
};

std::string Golden(const std::string &name) {
  std::ifstream file(kxtest::SourcePath("atlas/export/smi/tests/golden/" + name), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Both fixtures, byte for byte, with comments on and the clock set.
TEST_F(SmiTextTest, FixturesEqualTheirGoldenFiles) {
  for (const char *module : {"KX-EXPORT-TEST-MIB", "KX-EXPORT-V1-MIB"}) {
    const std::string golden = Golden(std::string(module) + ".txt");
    ASSERT_FALSE(golden.empty()) << module;
    EXPECT_EQ(Export(module), golden) << module;
  }
}

TEST_F(SmiTextTest, SmiV2FixtureLayout) {
  const std::string text = Export("KX-EXPORT-TEST-MIB");
  // Header with the set clock, the module's leading comment, DEFINITIONS.
  EXPECT_EQ(
      text.rfind(
          "--\r\n-- KX-EXPORT-TEST-MIB.txt\r\n-- TXT generated by Korinex Atlas Version 10.0 Build 1010\r\n"
          "-- Friday, January 15, 2016 at 12:00:00\r\n--\r\n\r\n"
          "-- Fixture module for the text export: every SMIv2 construct.\r\n",
          0),
      0u)
      << text.substr(0, 400);
  EXPECT_NE(text.find("KX-EXPORT-TEST-MIB DEFINITIONS ::= BEGIN\r\n\r\n\tIMPORTS\r\n"), std::string::npos);
  // Ends with END and no line end; the trailing comment stands before it.
  ASSERT_GE(text.size(), 3u);
  EXPECT_EQ(text.substr(text.size() - 3), "END");
  EXPECT_NE(text.find("-- The trailing comment."), std::string::npos);
  EXPECT_NE(text.find("\t-- The table's comment.\r\n"), std::string::npos);

  // IMPORTS: sources in byte order, three symbols on the first line and four
  // on each further one; Integer32 where it is used, nothing from the
  // module itself.
  EXPECT_NE(text.find("BEGIN\r\n\r\n\tIMPORTS\r\n"
                      "\t\tOBJECT-GROUP, AGENT-CAPABILITIES, MODULE-COMPLIANCE,\r\n"
                      "\t\tNOTIFICATION-GROUP\r\n\t\t\tFROM SNMPv2-CONF\r\n"
                      "\t\tenterprises, Counter32, Unsigned32,\r\n"
                      "\t\tInteger32, OBJECT-TYPE, MODULE-IDENTITY, OBJECT-IDENTITY,\r\n"
                      "\t\tNOTIFICATION-TYPE\r\n\t\t\tFROM SNMPv2-SMI\r\n"
                      "\t\tDisplayString, RowStatus, TEXTUAL-CONVENTION\r\n\t\t\tFROM SNMPv2-TC;\r\n\r\n"
                      "\t-- 1.3.6.1.4.1.99991\r\n\tkxExportTest MODULE-IDENTITY\r\n"),
            std::string::npos)
      << text.substr(0, 900);
  const char *fragments[] = {
      // Textual conventions and their clauses; REFERENCE keeps its blank.
      "\tKxLevel ::= TEXTUAL-CONVENTION\r\n\t\tSTATUS current\r\n",
      "\t\tSYNTAX "
      "INTEGER\r\n\t\t\t{\r\n\t\t\tlow(1),\r\n\t\t\tmiddle(2),\r\n\t\t\thigh(3)\r\n\t\t\t}\r\n\r\n",
      "\t\tDISPLAY-HINT \r\n\t\t\t\"255a\"\r\n",
      "\t\tREFERENCE \r\n\t\t\t\"Convention reference.\"\r\n",
      "\t\tSYNTAX OCTET STRING (SIZE (0..32))\r\n",
      // MODULE-IDENTITY: readable dates, eight blanks lose eight, ten keep two.
      "\t\tLAST-UPDATED \"201601150000Z\"\t\t-- January 15, 2016 at 00:00 GMT (201601150000Z)\r\n",
      "\t\t\t\"A fixture module.\r\n\t\t\tIts continuation lines are indented by eight blanks,\r\n\t\t\t  "
      "and this "
      "one by ten.\"\r\n",
      "\t\tREVISION \"9901010000Z\"\t\t-- January 1, 99 at 00:00 GMT (9901010000Z)\r\n",
      // Objects: ranges, sizes, unsigned bounds, IMPLIED, AUGMENTS, DEFVAL kinds.
      "\t\tSYNTAX Integer32 (1..10 | 20 | 30..40)\r\n",
      "\t\tSYNTAX OCTET STRING (SIZE (4 | 8..16))\r\n",
      "\t\tSYNTAX Unsigned32 (0..4294967295)\r\n",
      "\t\tINDEX { kxIndex, IMPLIED kxName } \r\n",
      "\t\tAUGMENTS { kxEntry } \r\n",
      "\t\tDEFVAL { 'c0a80001'h } \r\n",
      "\t\tDEFVAL { \"none\" } \r\n",
      "\t\tDEFVAL {  { first,third }  } \r\n",
      "\t\tDEFVAL { middle } \r\n",
      "\t\tUNITS\r\n\t\t\t\"packets\"\r\n",
      "\t::= { kxTable 1 }\r\n\r\n\r\n\tKxEntry ::= SEQUENCE\r\n\t\t{\r\n\t\tkxIndex Integer32,\r\n",
      // OBJECT-IDENTITY is followed by two blank lines.
      "\t\tREFERENCE \r\n\t\t\t\"A reference.\"\r\n\t::= { kxExportTest 3 }\r\n\r\n\r\n",
      // A long list breaks before the name that crosses 70 characters.
      "\t\tOBJECTS { kxLevel, kxFlags, kxCount, kxStatus, kxAugOctets, kxAugSize, \r\n\t\tkxLabelText } \r\n",
      "\t\tMODULE -- this module\r\n",
      "\t\tMANDATORY-GROUPS { kxObjectGroupWithAVeryLongNameToMakeTheListBreak } \r\n",
      "\t\t\tGROUP kxEventGroup\r\n",
      "\t\t\t\tMIN-ACCESS read-only\r\n",
      "\t\tSUPPORTS KX-EXPORT-TEST-MIB\r\n\t\t\tINCLUDES { kxObjectGroupWithAVeryLongNameToMakeTheListBreak "
      "} \r\n",
      "\t\t\tVARIATION kxLevel\r\n\t\t\t\tACCESS read-only\r\n",
      "\tkxObjects OBJECT IDENTIFIER ::= { kxExportTest 1 }\r\n\r\n",
  };
  for (const char *fragment : fragments) EXPECT_NE(text.find(fragment), std::string::npos) << fragment;
  // MODULE-IDENTITY is the first declaration: right after IMPORTS, the
  // conventions after it, and written once.
  EXPECT_NE(text.find("\t::= { enterprises 99991 }\r\n\r\n--\r\n-- Textual conventions\r\n--\r\n"),
            std::string::npos);
  EXPECT_EQ(text.find("MODULE-IDENTITY\r\n"), text.rfind("MODULE-IDENTITY\r\n"));
  EXPECT_EQ(text.find("FROM KX-EXPORT-TEST-MIB"), std::string::npos);
  EXPECT_EQ(text.find("0..-1"), std::string::npos);

  // What libsmi thinks of it.
  const std::string path = Save("fixture", "KX-EXPORT-TEST-MIB", text);
  EXPECT_EQ(Smi("smilint -l 2", path), "");
}

// An object identifier default given as its arcs is stored dotted and
// written back as its arcs in braces: the dotted form is no SMI.
TEST_F(SmiTextTest, ObjectIdentifierDefaultsAreWrittenAsArcs) {
  const std::string text = Export("KX-EXPORT-OID-MIB");
  EXPECT_NE(text.find("\t\tDEFVAL { { 0 0 } } \r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\t\tDEFVAL { { 1 3 6 1 4 1 99994 } } \r\n"), std::string::npos) << text;
  // libsmi reads both objects back (it only notes, as for the source, that
  // SMIv2 prefers a name for such a default).
  const std::string path = Save("oid", "KX-EXPORT-OID-MIB", text);
  const std::string lint = Smi("smilint -l 2", path);
  EXPECT_EQ(lint.find("syntax error"), std::string::npos) << lint;
  const std::string names = Smi("smidump -k -f identifiers", path);
  EXPECT_NE(names.find("kxOidNull"), std::string::npos) << names;
  EXPECT_NE(names.find("kxOidLong"), std::string::npos) << names;
}

TEST_F(SmiTextTest, SmiV1FixtureWithTrap) {
  const std::string text = Export("KX-EXPORT-V1-MIB");
  const char *fragments[] = {
      "\tIMPORTS\r\n",
      "\t\tOBJECT-TYPE\r\n\t\t\tFROM RFC-1212\r\n",
      "\t\tTRAP-TYPE\r\n\t\t\tFROM RFC-1215",
      "\t\tACCESS read-only\r\n\t\tSTATUS mandatory\r\n",
      "--\r\n-- Trap definitions\r\n--\r\n\tkxV1Trap TRAP-TYPE\r\n\t\tENTERPRISE kxV1\r\n"
      "\t\tVARIABLES { kxV1Count, kxV1Address } \r\n",
      "\t\tREFERENCE\r\n\t\t\t\"Trap reference.\"\r\n\t\t::= 3 \r\n\r\n",
  };
  for (const char *fragment : fragments) EXPECT_NE(text.find(fragment), std::string::npos) << fragment;
  const std::string path = Save("fixture", "KX-EXPORT-V1-MIB", text);
  EXPECT_EQ(Smi("smilint -l 2", path), "");
}

// Trap numbers are unsigned 32-bit values: those above the signed range are
// written as the module gives them, and anvil reads the export back to the
// same traps as the source.
TEST_F(SmiTextTest, TrapNumbersAboveTheSignedRangeAreWrittenAsGiven) {
  const std::string text = Export("KX-EXPORT-TRAPNUM-MIB");
  for (const char *number : {"2147483647", "2147483648", "4294967295"})
    EXPECT_NE(text.find(std::string("\t\t::= ") + number + " \r\n"), std::string::npos) << number << "\n"
                                                                                        << text;
  EXPECT_EQ(text.find("::= -"), std::string::npos) << text;
  auto traps = [](const std::string &path) {
    kxtest::ProgramOutput run =
        kxtest::RunProgram({(kxtest::BinaryDir() / "anvil").string(), path, "-Rr", "-Rf", "-Dr", "-Pe"});
    EXPECT_NE(run.text.find("Compiled OK."), std::string::npos) << run.text;
    return run.text.substr(std::min(run.text.find("TRAP_TYPE:"), run.text.size()));
  };
  const std::string source =
      traps(kxtest::SourcePath("atlas/export/smi/tests/traps/KX-EXPORT-TRAPNUM-MIB.mib").string());
  EXPECT_NE(source.find("kxTrapTop"), std::string::npos) << source;
  EXPECT_EQ(traps(Save("traps", "KX-EXPORT-TRAPNUM-MIB.mib", text)), source);
}

// RFC1213-MIB has neither traps, conventions nor a MODULE-IDENTITY: it is
// still written as the SMIv1 module it is, ACCESS clauses and OBJECT-TYPE
// imported from RFC-1212, and libsmi finds nothing in it that it does not
// find in the source.
TEST_F(SmiTextTest, SmiV1ModuleWithoutTraps) {
  const std::string text = Export("RFC1213-MIB");
  EXPECT_EQ(text.find("MAX-ACCESS"), std::string::npos);
  for (const char *fragment : {"\t\tOBJECT-TYPE\r\n\t\t\tFROM RFC-1212\r\n", "\t\tACCESS read-only\r\n\t\tSTATUS mandatory\r\n",
                               "TimeTicks, IpAddress"})
    EXPECT_NE(text.find(fragment), std::string::npos) << fragment;
  fs::path source = CompiledModules::Path("src") / "RFC1213-MIB.mib";
  if (!fs::exists(source)) source.replace_extension(".txt");
  ASSERT_TRUE(fs::exists(source));
  std::set<std::string> known;
  auto messages = [](const std::string &lint) {
    std::set<std::string> out;
    std::istringstream in(lint);
    for (std::string line; std::getline(in, line);) out.insert(line.substr(line.find(": ") + 1));
    return out;
  };
  known = messages(Smi("smilint -l 3", source.string()));
  for (const std::string &message : messages(Smi("smilint -l 3", Save("v1", "RFC1213-MIB", text))))
    EXPECT_TRUE(known.count(message)) << message;
}

TEST_F(SmiTextTest, CommentsOffWriteNoStoredComment) {
  comments_ = 0;
  const std::string text = Export("KX-EXPORT-TEST-MIB", false, "given-name.txt");
  EXPECT_NE(text.find("\r\n-- given-name.txt\r\n"), std::string::npos);
  EXPECT_EQ(text.find("Fixture module"), std::string::npos);
  EXPECT_EQ(text.find("table's comment"), std::string::npos);
  EXPECT_EQ(text.find("trailing comment"), std::string::npos);
  EXPECT_NE(text.find("\t-- 1.3.6.1.4.1.99991.1.1\r\n"), std::string::npos);  // OID lines stay
}

TEST_F(SmiTextTest, ModuleLoadedFromItsFile) {
  const fs::path database = DatabaseOf("KX-EXPORT-V1-MIB");
  ASSERT_FALSE(database.empty());
  const std::string text = Export(database.string(), true);
  EXPECT_NE(text.find("KX-EXPORT-V1-MIB DEFINITIONS ::= BEGIN"), std::string::npos);
  EXPECT_NE(text.find("kxV1Trap TRAP-TYPE"), std::string::npos);
  EXPECT_EQ(exporter_.LoadName(), "SmiFile:" + database.string());
  // Held from its registered file (as a compare holds it), the module asked
  // for by its name is that same module, written whole.
  ASSERT_NE(CVaultHlp::Instance().LoadModule(database.string(), true), nullptr);
  const std::string byName = Export("KX-EXPORT-V1-MIB");
  EXPECT_NE(byName.find("KX-EXPORT-V1-MIB DEFINITIONS ::= BEGIN"), std::string::npos) << byName;
  EXPECT_NE(byName.find("kxV1Trap TRAP-TYPE"), std::string::npos);
  std::string unchanged = "kept";
  EXPECT_EQ(exporter_.ExportModule("", unchanged, "", false), 0);
  EXPECT_EQ(exporter_.ExportModule("NO-SUCH-MODULE-MIB", unchanged, "", false), 0);
  EXPECT_EQ(unchanged, "kept");
}

TEST_F(SmiTextTest, DatabaseHelpers) {
  CVaultHlp &loader = CVaultHlp::Instance();
  const fs::path database = DatabaseOf("KX-EXPORT-V1-MIB");
  ASSERT_NE(loader.LoadModule(database.string(), true), nullptr);
  ASSERT_NE(loader.LoadModule("KX-EXPORT-TEST-MIB", false), nullptr);
  ASSERT_NE(loader.LoadModule("RFC1213-MIB", false), nullptr);
  ASSERT_NE(loader.LoadModule("SNMPv2-TC", false), nullptr);

  // A trap of a file module counts under "SmiFile:" and its dotted path.
  const std::string fileLoad = "SmiFile:" + database.string();
  EXPECT_EQ(atlas::CountModuleTraps(fileLoad), 1);
  EXPECT_EQ(atlas::CountModuleTraps("KX-EXPORT-V1-MIB"), 0);
  EXPECT_EQ(atlas::CountModuleTypeAssignments("KX-EXPORT-TEST-MIB"), 0);

  // SMI versions: a trap 0, a convention 1, only OBJECT-TYPEs 2.
  EXPECT_EQ(atlas::GetModuleSmiVersion(fileLoad), atlas::kSmiV1);
  EXPECT_EQ(atlas::GetModuleSmiVersion("SNMPv2-TC"), atlas::kSmiV2);
  EXPECT_EQ(atlas::GetModuleSmiVersion("RFC1213-MIB"), atlas::kSmiUnknown);
  EXPECT_EQ(atlas::GetModuleSmiVersion(""), atlas::kSmiUnknown);
  // The SMI the modules are written in: one with object types that the
  // version test cannot tell is SMIv1.
  EXPECT_EQ(atlas::GetModuleSmiDialect(fileLoad), atlas::kSmiV1);
  EXPECT_EQ(atlas::GetModuleSmiDialect("SNMPv2-TC"), atlas::kSmiV2);
  EXPECT_EQ(atlas::GetModuleSmiDialect("RFC1213-MIB"), atlas::kSmiV1);
  EXPECT_EQ(atlas::GetModuleSmiDialect(""), atlas::kSmiUnknown);

  // A string item over 2047 characters is read whole.
  hVltNode label = VltMapStrToNode("kxLabelText");
  ASSERT_NE(label, nullptr);
  std::string description;
  ASSERT_TRUE(atlas::GetNodeAttrString(label, 7, description));
  EXPECT_GT(description.size(), 2047u);
  EXPECT_EQ(description.substr(description.size() - 7), "word329");
  EXPECT_EQ(atlas::GetNodeKind(label), atlas::kKindObjectType);
  EXPECT_EQ(atlas::GetNodeKind(nullptr), atlas::kKindUnknown);
  std::string comment;
  ASSERT_TRUE(atlas::GetModuleAttrString("KX-EXPORT-TEST-MIB", 65, comment));
  EXPECT_NE(comment.find("The trailing comment."), std::string::npos);
}

// A walk of one module's enumerations on another thread, as the windows make
// them, never interleaves with the export's walks: the export equals a quiet one.
TEST_F(SmiTextTest, ConcurrentEnumerationWalksLeaveTheExportUnchanged) {
  const std::string quiet = Export("KX-EXPORT-TEST-MIB");
  ASSERT_NE(CVaultHlp::Instance().LoadModule("KX-EXPORT-V1-MIB", false), nullptr);
  std::atomic<bool> stop{false};
  std::atomic<int> walks{0};
  std::thread walker([&] {
    while (!stop) {
      for (atlas::VltEnumFunction enumerate : {VltEnumTrap, VltEnumTextualConvention, VltEnumTypeAssignments})
        atlas::WalkEnumeration(
            enumerate, [](const std::string &) {}, "KX-EXPORT-V1-MIB");
      ++walks;
    }
  });
  // Exports go on until the walker has run alongside a few times: a fast
  // export may otherwise end before the other thread starts.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (int run = 0; run < 5 || (walks.load() < 3 && std::chrono::steady_clock::now() < deadline); ++run) {
    const std::string text = Export("KX-EXPORT-TEST-MIB");
    EXPECT_EQ(text, quiet) << run;
    if (text != quiet) break;
  }
  stop = true;
  walker.join();
  EXPECT_GE(walks.load(), 3);
}

// The program's batch export writes the text file named after the module,
// the module's definitions whatever the letter case the name is typed in.
TEST_F(SmiTextTest, BatchExportWritesTheTextFile) {
  const std::string quiet = Export("KX-EXPORT-V1-MIB");
  const std::string definitions = quiet.substr(quiet.find(" DEFINITIONS ::= BEGIN"));
  for (const char *typed : {"KX-EXPORT-V1-MIB", "kx-export-v1-mib", "Kx-Export-V1-Mib"}) {
    SCOPED_TRACE(typed);
    const fs::path out = CompiledModules::Path("batch");
    fs::remove_all(out);
    fs::create_directories(out);
    kxtest::ProgramOutput run =
        kxtest::RunProgram({(kxtest::BinaryDir() / "atlas").string(), std::string("-m:") + typed, "-e:TXT",
                            "-o:" + out.string()});
    EXPECT_EQ(run.exitCode, 1);
    std::ifstream file(out / "KX-EXPORT-V1-MIB.txt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("--\r\n-- KX-EXPORT-V1-MIB.txt\r\n-- TXT generated by Korinex Atlas", 0), 0u)
        << text.substr(0, 200);
    const size_t begin = text.find(" DEFINITIONS ::= BEGIN");
    ASSERT_NE(begin, std::string::npos) << text.substr(0, 200);
    EXPECT_EQ(text.substr(begin), definitions);
  }
}

// Every corpus module: what smilint passes in the source it passes in the
// export, and smidump reads the same identifiers and types from both.
TEST_F(SmiTextTest, CorpusJudgedByLibsmi) {
  if (CompiledModules::Corpus() == 0) {
    if (getenv("CI") && std::string(getenv("CI")) == "true") FAIL() << "no MIB corpus";
    GTEST_SKIP() << "the MIB corpus is not installed";
  }
  comments_ = 0;
  int compared = 0;
  for (const auto &entry : fs::directory_iterator(CompiledModules::Path("out"))) {
    if (entry.path().extension() != ".smidb") continue;
    const std::string module = entry.path().stem().string();
    std::string text;
    if (exporter_.ExportModule(module, text, "", false) != 1) {
      ADD_FAILURE() << module << " was not exported";
      continue;
    }
    fs::path source;
    for (const char *ext : {".mib", ".txt", ""}) {
      fs::path candidate = CompiledModules::Path("src") / (module + ext);
      if (source.empty() && fs::exists(candidate)) source = candidate;
    }
    if (source.empty()) continue;
    const std::string exported = Save("corpus", module, text);
    if (Smi("smilint -l 2", source.string()).empty()) {
      EXPECT_EQ(Smi("smilint -l 2", exported), "") << module;
    }
    // The export imports nothing that the source does without.
    const std::set<std::string> sourceUnused = UnusedImports(Smi("smilint -l 6", source.string()));
    for (const std::string &unused : UnusedImports(Smi("smilint -l 6", exported))) {
      EXPECT_TRUE(sourceUnused.count(unused)) << module << ": " << unused;
    }
    // Definitions come in the database's order: compare the sorted lines.
    for (const char *format : {"smidump -f identifiers", "smidump -f types"}) {
      std::string want = Smi(format, source.string());
      if (want.empty() || want.rfind("smidump:", 0) == 0 || want.find("error") != std::string::npos) continue;
      std::string got = Smi(format, exported);
      const bool types = std::string(format).find("types") != std::string::npos;
      got = types ? TypeEntries(got) : SortedLines(got);
      want = types ? TypeEntries(want) : SortedLines(want);
      EXPECT_EQ(got, want) << module << " " << format;
      ++compared;
    }
  }
  EXPECT_GT(compared, 0);
}

// smilint's messages without their file and line, "error: ..." or "warning: ...".
std::set<std::string> LintMessageTexts(const std::string &lint) {
  std::set<std::string> messages;
  std::istringstream in(lint);
  for (std::string line; std::getline(in, line);) {
    const size_t kind = line.find(": ");
    messages.insert(kind == std::string::npos ? line : line.substr(kind + 2));
  }
  return messages;
}

// Every corpus module, with its stored comments and without: at smilint's
// most particular level the export draws no message that the source does
// not draw (the module identity first, no predefined root defined again,
// nothing imported that is not used). The smilint runs go side by side.
TEST_F(SmiTextTest, CorpusExportLintsNoWorseThanItsSource) {
  ASSERT_GT(CompiledModules::Corpus(), 0u) << "no MIB corpus";
  struct Job {
    std::string module, source, exported, sourceLint, exportLint;
  };
  std::vector<Job> jobs;
  for (int comments : {1, 0}) {
    comments_ = comments;
    for (const auto &entry : fs::directory_iterator(CompiledModules::Path("out"))) {
      if (entry.path().extension() != ".smidb") continue;
      Job job;
      job.module = entry.path().stem().string();
      for (const char *ext : {".mib", ".txt", ""}) {
        fs::path candidate = CompiledModules::Path("src") / (job.module + ext);
        if (job.source.empty() && fs::is_regular_file(candidate)) job.source = candidate.string();
      }
      if (job.source.empty()) continue;
      std::string text;
      if (exporter_.ExportModule(job.module, text, "", false) != 1) {
        ADD_FAILURE() << job.module << " was not exported";
        continue;
      }
      EXPECT_NE(text.find(" DEFINITIONS ::= BEGIN"), std::string::npos) << job.module;
      job.exported = Save(comments ? "lint-comments" : "lint-plain", job.module, text);
      jobs.push_back(std::move(job));
    }
  }
  ASSERT_FALSE(jobs.empty());
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (unsigned n = 0; n < std::max(2u, std::min(8u, std::thread::hardware_concurrency())); ++n)
    workers.emplace_back([&] {
      for (size_t i; (i = next++) < jobs.size();) {
        jobs[i].sourceLint = Smi("smilint -l 6", jobs[i].source);
        jobs[i].exportLint = Smi("smilint -l 6", jobs[i].exported);
      }
    });
  for (std::thread &worker : workers) worker.join();
  bool identityChecked = false;
  for (const Job &job : jobs) {
    const std::set<std::string> known = LintMessageTexts(job.sourceLint);
    for (const std::string &message : LintMessageTexts(job.exportLint))
      EXPECT_TRUE(known.count(message)) << job.module << " (" << job.exported << "): " << message;
    if (job.module == "SNMPv2-MIB") identityChecked = true;
  }
  // A module whose identity stands deep in the tree, after nodes of its own.
  EXPECT_TRUE(identityChecked);
}

}  // namespace
