// atlas-inspect depends over anvil-compiled corpus modules: the tree as the
// pane shows it, "--", the all-modules list; a dependency that is not
// registered; a source file given as the root.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "compiled_modules.h"
#include "testsupport/run_program.h"

namespace {

namespace fs = std::filesystem;

using exporttest::CompiledModules;

::testing::Environment *const kModules = ::testing::AddGlobalTestEnvironment(new CompiledModules({}));

kxtest::ProgramOutput Inspect(const std::string &argument) {
  return kxtest::RunProgram({(kxtest::BinaryDir() / "atlas-inspect").string(), "depends", argument});
}

std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

class InspectDependsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (CompiledModules::Corpus() == 0) {
      if (getenv("CI") && std::string(getenv("CI")) == "true") FAIL() << "no MIB corpus";
      GTEST_SKIP() << "the MIB corpus is not installed";
    }
  }
};

// By name and by file the same text: indented tree, "--", then every module
// of the tree once with its database.
TEST_F(InspectDependsTest, TreeThenEachModuleOnce) {
  const kxtest::ProgramOutput byName = Inspect("SNMPv2-MIB");
  ASSERT_EQ(byName.exitCode, 0) << byName.text;
  const auto lines = Lines(byName.text);
  ASSERT_GE(lines.size(), 4u) << byName.text;
  EXPECT_EQ(lines[0], "SNMPv2-MIB");
  size_t separator = 0;
  while (separator < lines.size() && lines[separator] != "--") ++separator;
  ASSERT_LT(separator, lines.size()) << byName.text;
  std::set<std::string> inTree;
  for (size_t i = 1; i < separator; ++i) {
    const size_t blanks = lines[i].find_first_not_of(' ');
    EXPECT_TRUE(blanks != std::string::npos && blanks % 2 == 0 && blanks >= 2) << lines[i];
    inTree.insert(lines[i].substr(blanks));
  }
  EXPECT_TRUE(inTree.count("SNMPv2-SMI")) << byName.text;
  std::set<std::string> listed;
  for (size_t i = separator + 1; i < lines.size(); ++i) {
    const size_t tab = lines[i].find('\t');
    ASSERT_NE(tab, std::string::npos) << lines[i];
    EXPECT_TRUE(listed.insert(lines[i].substr(0, tab)).second) << "twice: " << lines[i];
    EXPECT_EQ(fs::path(lines[i].substr(tab + 1)).extension(), ".smidb") << lines[i];
  }
  EXPECT_EQ(lines[separator + 1].substr(0, lines[separator + 1].find('\t')), "SNMPv2-MIB");
  inTree.insert("SNMPv2-MIB");
  EXPECT_EQ(listed, inTree);

  const kxtest::ProgramOutput byFile = Inspect((CompiledModules::Path("out") / "SNMPv2-MIB.smidb").string());
  EXPECT_EQ(byFile.exitCode, 0);
  EXPECT_EQ(byFile.text, byName.text);
}

// A root that does not load is printed marked, and the run fails.
TEST_F(InspectDependsTest, RootThatDoesNotLoadFails) {
  for (const std::string root : {"KX-NO-SUCH-MIB", "/nonexistent/x.smidb"}) {
    const kxtest::ProgramOutput out = Inspect(root);
    EXPECT_EQ(out.exitCode, 1) << root;
    EXPECT_NE(out.text.find(root + " <Unable to load module!>"), std::string::npos) << out.text;
  }
}

TEST_F(InspectDependsTest, SourceFileIsNoDatabase) {
  const kxtest::ProgramOutput out = Inspect((CompiledModules::Path("src") / "SNMPv2-MIB.mib").string());
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_EQ(out.text, "");
}

// Without its registration a dependency is a failed leaf, and the rest of
// the tree is as before.
TEST_F(InspectDependsTest, UnregisteredDependencyIsMarked) {
  const kxtest::ProgramOutput before = Inspect("NET-SNMP-AGENT-MIB");
  ASSERT_EQ(before.exitCode, 0);
  ASSERT_NE(before.text.find("  NET-SNMP-MIB\n"), std::string::npos) << before.text;
  const fs::path registration = CompiledModules::Path("shared/SMI Modules/Module Registrations/NET-SNMP-MIB.ini");
  const fs::path aside = CompiledModules::Path("NET-SNMP-MIB.ini");
  fs::rename(registration, aside);
  const kxtest::ProgramOutput after = Inspect("NET-SNMP-AGENT-MIB");
  fs::rename(aside, registration);
  ASSERT_EQ(after.exitCode, 0);
  EXPECT_NE(after.text.find("  NET-SNMP-MIB <Unable to load module!>\n"), std::string::npos) << after.text;
  EXPECT_NE(after.text.find("\nNET-SNMP-MIB\t<Unable to load module!>\n"), std::string::npos) << after.text;
  // Only the lost module's own subtrees are gone from the tree.
  std::string expected;
  size_t cut = std::string::npos;  // indentation of a subtree being left out
  for (const std::string &line : Lines(before.text)) {
    if (line == "--") break;
    const size_t blanks = line.find_first_not_of(' ');
    if (cut != std::string::npos && blanks > cut) continue;
    cut = std::string::npos;
    if (line.substr(blanks) == "NET-SNMP-MIB") {
      cut = blanks;
      expected += line + " <Unable to load module!>\n";
    } else {
      expected += line + "\n";
    }
  }
  EXPECT_EQ(after.text.substr(0, after.text.find("--\n")), expected);
}

}  // namespace
