// The MOSY export of anvil-compiled modules: the column layout, golden
// output of the fixtures with both trap forms, the batch driver's header,
// and every corpus module compared with libsmi's MOSY dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "atlascommon/ExportHelpers.h"
#include "atlasmosy/Smidb2Mosy.h"
#include "compiled_modules.h"
#include "mibhelpers/VaultHlp.h"
#include "testsupport/run_program.h"
#include "testsupport/source_tree.h"

namespace {

namespace fs = std::filesystem;

using exporttest::Capture;
using exporttest::CompiledModules;

::testing::Environment *const kModules = ::testing::AddGlobalTestEnvironment(
    new CompiledModules({"atlas/export/smi/tests/data", "atlas/export/smi/tests/traps"}));

std::string ReadFile(const fs::path &path) {
  // Binary mode keeps the "\r\n" line ends that the byte comparisons rely on. A file that can't be
  // opened gives an empty string and no error, so callers have to check for emptiness themselves.
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::string Quote(const std::string &text) {
  // The single quotes make the shell take the path as one word, so blanks and "$" in it stay
  // literal.
  return "'" + text + "'";
}

// Feeds the exporter its trap setting from a test variable in place of a stored profile, so one
// test can export the same module in several trap forms.
class MosyExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reader looks at trapSetting_ at the moment of the call, not at installation. A test can
    // therefore assign it between two exports. While it is empty, or for another section or key,
    // the caller's own fallback is returned.
    atlas::SetExportProfileReader([this](const std::string &section, const std::string &key, int fallback) {
      return section == "Settings" && key == "Traps as Notifications" && trapSetting_ ? *trapSetting_ : fallback;
    });
  }
  void TearDown() override {
    // The installed lambda holds this fixture's address, so it must be removed before the fixture
    // is destroyed.
    atlas::SetExportProfileReader(nullptr);
    // The vault is one process-wide instance; unloading keeps the modules of one test from being
    // present in the next.
    CVaultHlp::Instance().UnloadAll();
  }
  std::string Export(const std::string &module) {
    std::string text;
    // EXPECT lets the test run on after a failed export, so the caller then compares whatever text
    // holds, normally an empty string.
    EXPECT_EQ(exporter_.ExportModule(module, text, false), 1) << module;
    return text;
  }

  std::optional<int> trapSetting_;  // nothing stored when empty
  CSmidb2Mosy exporter_;
};

std::string Blanks(size_t n) {
  return std::string(n, ' ');
}

// Columns start at 0, 22, 44, 66 and 88, and the fifth field gets no padding. Five empty fields
// thus give 88 blanks. With 21 characters in the first field, one blank leads to column 22. With
// 22 characters, two blanks follow and "b" lands at 24, yet the remaining padding still ends at
// 88, because later columns are absolute and not shifted by the overrun.
TEST(MosyLineTest, FieldsStandAtTheirColumns) {
  struct Case {
    std::vector<std::string> fields;
    std::string line;
  } cases[] = {
      {{"", "", "", "", ""}, Blanks(88) + "\r\n"},
      {{"a", "b", "c", "d", "e"}, "a" + Blanks(21) + "b" + Blanks(21) + "c" + Blanks(21) + "d" + Blanks(21) + "e\r\n"},
      // A field that reaches the next column is followed by exactly two blanks.
      {{std::string(22, 'x'), "b", "", "", ""}, std::string(22, 'x') + "  b" + Blanks(88 - 25) + "\r\n"},
      {{std::string(21, 'x'), "b", "", "", ""}, std::string(21, 'x') + " b" + Blanks(88 - 23) + "\r\n"},
      {{"%er", "n", "1", std::string(30, '9'), "z"},
       "%er" + Blanks(19) + "n" + Blanks(21) + "1" + Blanks(21) + std::string(30, '9') + "  z\r\n"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(CSmidb2Mosy::FormatLine(c.fields[0], c.fields[1], c.fields[2], c.fields[3], c.fields[4]), c.line)
        << c.fields[0];
}

// Both fixtures byte for byte, the SMIv1 one in both trap forms.
TEST_F(MosyExportTest, FixturesEqualTheirGoldenOutput) {
  struct Case {
    const char *module;
    std::optional<int> setting;
    const char *golden;
  } cases[] = {
      {"KX-EXPORT-TEST-MIB", std::nullopt, "KX-EXPORT-TEST-MIB-mosy.txt"},
      {"KX-EXPORT-V1-MIB", std::nullopt, "KX-EXPORT-V1-MIB-mosy.txt"},
      {"KX-EXPORT-V1-MIB", 0, "KX-EXPORT-V1-MIB-traps-mosy.txt"},
  };
  for (const Case &c : cases) {
    // Must be set before Export, which reads it through the profile reader.
    trapSetting_ = c.setting;
    const std::string golden = ReadFile(kxtest::SourcePath(std::string("atlas/export/mosy/tests/golden/") + c.golden));
    // A missing golden file reads as empty; stopping here reports that cause instead of a
    // confusing text difference.
    ASSERT_FALSE(golden.empty()) << c.golden;
    EXPECT_EQ(Export(c.module), golden) << c.golden;
  }
}

// The trap forms, syntax spellings and IMPLIED marks.
TEST_F(MosyExportTest, TrapFormsAndSpellings) {
  // With 0 stored, a trap is looked for as one "%trap" row holding its name, number, enterprise
  // and variables. With 1, it has a "%n0" row of type "notification". With nothing stored, the row
  // is the name and a notification-style OID, the enterprise followed by ".0." and the trap
  // number: trap 3 of kxV1 becomes kxV1.0.3.
  struct Case {
    std::optional<int> setting;
    const char *module;
    std::string line;
  } cases[] = {
      {std::nullopt, "KX-EXPORT-V1-MIB", "kxV1Trap" + Blanks(14) + "kxV1.0.3" + Blanks(58) + "\r\n"},
      {1, "KX-EXPORT-V1-MIB", "%n0 kxV1Trap" + Blanks(10) + "notification" + Blanks(54) + "\r\n"},
      {0, "KX-EXPORT-V1-MIB",
       "%trap" + Blanks(17) + "kxV1Trap" + Blanks(14) + "3" + Blanks(21) + "kxV1" + Blanks(18) +
           "{ kxV1Count, kxV1Address } \r\n"},
      {0, "STANDARD-MIB",
       "%trap" + Blanks(17) + "coldStart" + Blanks(13) + "0" + Blanks(21) + "snmp" + Blanks(18) + "\r\n"},
      {std::nullopt, "STANDARD-MIB", "coldStart" + Blanks(13) + "snmp.0.0" + Blanks(58) + "\r\n"},
      // Trap numbers are unsigned: above the signed range as the module gives them.
      {std::nullopt, "KX-EXPORT-TRAPNUM-MIB",
       "kxTrapAbove" + Blanks(11) + "kxTrapNum.0.2147483648" + Blanks(44) + "\r\n"},
      {0, "KX-EXPORT-TRAPNUM-MIB",
       "%trap" + Blanks(17) + "kxTrapTop" + Blanks(13) + "4294967295" + Blanks(12) + "kxTrapNum" +
           Blanks(13) + "\r\n"},
      {std::nullopt, "KX-EXPORT-TEST-MIB",
       "kxTable" + Blanks(15) + "kxObjects.1" + Blanks(11) + "Aggregate" + Blanks(13) + "not-accessible" +
           Blanks(8) + "current\r\n"},
      {std::nullopt, "KX-EXPORT-TEST-MIB",
       "kxEntry" + Blanks(15) + "kxTable.1" + Blanks(13) + "Aggregate" + Blanks(13) + "not-accessible" +
           Blanks(8) + "current\r\n"},
      {std::nullopt, "KX-EXPORT-TEST-MIB",
       "%ei" + Blanks(19) + "kxEntry" + Blanks(15) + "\"kxIndex *kxName\"" + Blanks(88 - 61) + "\r\n"},
      {std::nullopt, "KX-EXPORT-TEST-MIB",
       "kxAugOctets" + Blanks(11) + "kxAugEntry.1" + Blanks(10) + "OctetString" + Blanks(11) + "read-only" +
           Blanks(13) + "current\r\n"},
      {std::nullopt, "KX-EXPORT-TEST-MIB",
       "%er" + Blanks(19) + "kxAugSize" + Blanks(13) + "0" + Blanks(21) + "4294967295" + Blanks(12) + "\r\n"},
      {std::nullopt, "SNMPv2-MIB",
       "sysObjectID" + Blanks(11) + "system.2" + Blanks(14) + "ObjectID" + Blanks(14) + "read-only" +
           Blanks(13) + "current\r\n"},
      // A long name is followed by two blanks in the definition lines too.
      {std::nullopt, "KX-EXPORT-TEST-MIB",
       "kxObjectGroupWithAVeryLongNameToMakeTheListBreak  kxGroups.1\r\n"},
  };
  for (const Case &c : cases) {
    trapSetting_ = c.setting;
    const std::string text = Export(c.module);
    // This is a substring search, so the position of a line in the export is not checked. The
    // expected text includes "\r\n", which pins the end of the row: trailing padding counts, and
    // the long group name's row must end right after its OID. The message shows just the first 600
    // characters of the export.
    EXPECT_NE(text.find(c.line), std::string::npos) << c.module << ":\n" << c.line << "\n" << text.substr(0, 600);
  }
  // A failed export returns 0 and must leave the caller's text as it was, both for an empty name
  // and for an unknown module.
  std::string unchanged = "kept";
  EXPECT_EQ(exporter_.ExportModule("", unchanged, false), 0);
  EXPECT_EQ(exporter_.ExportModule("NO-SUCH-MODULE-MIB", unchanged, false), 0);
  EXPECT_EQ(unchanged, "kept");
}

// The batch driver writes NAME-mosy.txt with its six header lines.
TEST_F(MosyExportTest, BatchExportWritesTheHeader) {
  const fs::path out = CompiledModules::Path("batch");
  fs::create_directories(out);
  kxtest::ProgramOutput run = kxtest::RunProgram(
      {(kxtest::BinaryDir() / "atlas").string(), "-m:KX-EXPORT-V1-MIB", "-e:mosy", "-o:" + out.string()});
  // The program is expected to exit with 1 after a successful export, not with the customary 0.
  EXPECT_EQ(run.exitCode, 1) << run.text;
  const std::string text = ReadFile(out / "KX-EXPORT-V1-MIB-mosy.txt");
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline splits at "\n" and leaves the "\r" in place, which is why the expected header lines
  // below end in "\r".
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Indexes 0 to 6 are read below, so a shorter file has to end the test here.
  ASSERT_GE(lines.size(), 7u) << text;
  EXPECT_EQ(lines[0], "--\r");
  EXPECT_EQ(lines[1], "-- file: KX-EXPORT-V1-MIB-mosy.txt\r");
  EXPECT_EQ(lines[2], "-- MOSY output generated by Korinex Atlas 2016 (64-bit) Version 10.0 Build 1010\r");
  // This line is checked just for its comment prefix and the word "at", so the rest of it may
  // differ between runs.
  EXPECT_EQ(lines[3].rfind("-- ", 0), 0u);
  EXPECT_NE(lines[3].find(" at "), std::string::npos);
  EXPECT_EQ(lines[4], "--\r");
  EXPECT_EQ(lines[5], "\r");
  EXPECT_EQ(lines[6].rfind("kxV1Trap", 0), 0u);
}

// The lines of a MOSY text as field tuples; comments and blank lines dropped.
std::multiset<std::vector<std::string>> Tuples(const std::string &text) {
  // A multiset ignores the order of lines but keeps duplicates, so a line written twice on one
  // side and once on the other still shows up as a difference.
  std::multiset<std::vector<std::string>> tuples;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("--", 0) == 0) continue;
    std::istringstream words(line);
    std::vector<std::string> fields;
    // Splitting at white space drops the padding and the "\r", and empty columns vanish with it.
    // Indexes therefore count the filled fields, not the columns. A quoted index list such as
    // "kxIndex *kxName" becomes two fields, which does no harm because both sides are split alike.
    for (std::string word; words >> word;) fields.push_back(word);
    if (!fields.empty()) tuples.insert(fields);
  }
  return tuples;
}

std::string Joined(const std::vector<std::vector<std::string>> &tuples) {
  std::string text;
  // Shows at most four tuples, to keep the failure message of a badly differing module readable.
  for (size_t i = 0; i < tuples.size() && i < 4; ++i) {
    text += "[";
    for (const std::string &field : tuples[i]) text += field + " ";
    text += "] ";
  }
  return text;
}

// Every corpus module that libsmi reads: the same lines as its MOSY dump,
// apart from the range lines of textual conventions (libsmi writes none),
// agent capabilities (nor these) and its spellings Integer32 for an INTEGER
// without named numbers and Bits for BITS.
TEST_F(MosyExportTest, CorpusEqualsLibsmi) {
  if (CompiledModules::Corpus() == 0) {
    // FAIL returns from the test, so a CI run without the corpus fails and does not count as
    // skipped.
    if (getenv("CI") && std::string(getenv("CI")) == "true") FAIL() << "no MIB corpus";
    GTEST_SKIP() << "the MIB corpus is not installed";
  }
  int compared = 0;
  for (const auto &entry : fs::directory_iterator(CompiledModules::Path("out"))) {
    if (entry.path().extension() != ".smidb") continue;
    const std::string module = entry.path().stem().string();
    fs::path source;
    // The ".mib" file wins when both exist, since the second candidate is taken only while source
    // is still empty.
    for (const char *ext : {".mib", ".txt"}) {
      fs::path candidate = CompiledModules::Path("src") / (module + ext);
      if (source.empty() && fs::exists(candidate)) source = candidate;
    }
    if (source.empty()) continue;
    const std::string dump = Capture("SMIPATH=" + Quote(CompiledModules::Path("src").string()) +
                                     " smidump -f mosy " + Quote(source.string()) + " 2>/dev/null");
    // Without this heading smidump produced no usable dump, for instance because it rejected the
    // module or is not installed. Such a module is passed over, not counted as different.
    if (dump.find("-- object definitions compiled from") == std::string::npos) continue;
    const std::string text = Export(module);

    // libsmi leaves agent capabilities out; their two lines are dropped here.
    std::set<std::string> conventions, capabilities, enumerated;
    // The names are collected in a pass of their own, because the filter below needs them complete
    // whatever order the lines come in.
    for (const auto &tuple : Tuples(text)) {
      if (tuple[0] == "%tc" && tuple.size() > 1) conventions.insert(tuple[1]);
      if ((tuple[0] == "%ev" || tuple[0] == "%es") && tuple.size() > 1) enumerated.insert(tuple[1]);
      if (tuple.size() == 3 && tuple[2] == "agent-capabilities") capabilities.insert(tuple[1]);
    }
    std::multiset<std::vector<std::string>> got;
    for (auto tuple : Tuples(text)) {
      if (tuple[0] == "%er" && tuple.size() > 1 && conventions.count(tuple[1])) continue;
      // A capability's definition line is its name and OID, two fields; its other line has three
      // and is dropped by the next test.
      if (tuple.size() == 2 && capabilities.count(tuple[0])) continue;
      if (tuple.size() == 3 && tuple[2] == "agent-capabilities") continue;
      if (tuple.size() > 2 && tuple[2] == "BITS") tuple[2] = "Bits";
      got.insert(tuple);
    }
    std::multiset<std::vector<std::string>> want;
    for (auto tuple : Tuples(dump)) {
      // libsmi's name of an INTEGER without named numbers.
      if (tuple.size() > 2 && tuple[2] == "Integer32") {
        // In a "%tc" line the defined name is the second field; in an object's line it is the
        // first.
        const std::string &name = tuple[0] == "%tc" ? tuple[1] : tuple[0];
        // The spelling is changed only if the export has INTEGER for the same first two fields and
        // the name has no "%ev" or "%es" line. An enumerated INTEGER that libsmi calls Integer32
        // thus remains a reported difference.
        for (const auto &own : got)
          if (own.size() > 2 && own[0] == tuple[0] && own[1] == tuple[1] && own[2] == "INTEGER" &&
              !enumerated.count(name))
            tuple[2] = own[2];
      }
      want.insert(tuple);
    }
    std::vector<std::vector<std::string>> extra, missing;
    // set_difference needs sorted input, which iterating a multiset provides. It also respects
    // counts: two copies against one leave one in the result.
    std::set_difference(got.begin(), got.end(), want.begin(), want.end(), std::back_inserter(extra));
    std::set_difference(want.begin(), want.end(), got.begin(), got.end(), std::back_inserter(missing));
    EXPECT_TRUE(extra.empty() && missing.empty())
        << module << ": " << extra.size() << " lines only in the export, first: " << Joined(extra) << "; "
        << missing.size() << " only in libsmi's, first: " << Joined(missing);
    ++compared;
  }
  // Modules can be passed over at several points above, so this catches a run in which nothing was
  // compared.
  EXPECT_GT(compared, 0);
}

}  // namespace
