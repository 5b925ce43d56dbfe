// atlas-inspect pages as a script runs it: node pages per name, module
// pages without names, the same text the pane's page builder makes, and
// exit 1 for a module that does not load.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "atlasdocs/HtmlMibProp.h"
#include "group_pages_support.h"
#include "testsupport/run_program.h"

namespace {

namespace fs = std::filesystem;

::testing::Environment *const kModules =
    ::testing::AddGlobalTestEnvironment(new exporttest::CompiledModules({"atlas/docs/tests/data"}));

kxtest::ProgramOutput Inspect(const std::vector<std::string> &args) {
  std::vector<std::string> command = {(kxtest::BinaryDir() / "atlas-inspect").string(), "pages"};
  command.insert(command.end(), args.begin(), args.end());
  return kxtest::RunProgram(command);
}

TEST(AtlasInspectPages, NodePagesPerName) {
  const auto result = Inspect(
      {"SNMPv2-MIB", "SNMPv2-TC", "--", "sysDescr", "1.3.6.1.2.1.1.3", "DisplayString", "noSuchName"});
  ASSERT_EQ(result.exitCode, 0) << result.text;
  std::string expected;
  {
    pagestest::Group group({"SNMPv2-MIB", "SNMPv2-TC"});
    CHtmlMibProp pages;
    pages.SetModules(group.LoadNames(), 1);
    expected += "=== sysDescr\n" + pages.GetNodeHtml(pagestest::NodeOf("SNMPv2-MIB", "sysDescr")) + "\n";
    const std::string upTime = pages.GetNodeHtml(pagestest::NodeOf("SNMPv2-MIB", "sysUpTime"));
    EXPECT_EQ(pagestest::Row(upTime, "OID").Value(), "1.3.6.1.2.1.1.3");
    expected += "=== 1.3.6.1.2.1.1.3\n" + upTime + "\n";
    expected +=
        "=== DisplayString\n" + pages.GetNodeHtml(pagestest::NodeOf("SNMPv2-TC", "DisplayString")) + "\n";
    expected += "=== noSuchName\n" + pages.GetNodeHtml(nullptr) + "\n";
  }
  EXPECT_EQ(result.text, expected);
  EXPECT_NE(result.text.find("NAVIGATION:DisplayString:6"), std::string::npos);
}

TEST(AtlasInspectPages, ModulePagesOfNamesAndFiles) {
  std::string path;
  {
    pagestest::Group group({"KX-PAGES-CAPS-MIB"});
    VltModuleInfo info{};
    info.dwSize = 1300;
    ASSERT_TRUE(VltGetModuleInfo(group.LoadNames()[0].c_str(), &info));
    path = info.path;
  }
  const auto result = Inspect({path, "SNMPv2-MIB"});
  ASSERT_EQ(result.exitCode, 0) << result.text;
  EXPECT_EQ(result.text.rfind("=== SmiFile:" + path + "\n", 0), 0u) << result.text.substr(0, 200);
  EXPECT_NE(result.text.find("\n=== SNMPv2-MIB\n"), std::string::npos);
  EXPECT_EQ(pagestest::Row(result.text, "Name").Value(), "KX-PAGES-CAPS-MIB");
  EXPECT_NE(result.text.find(std::to_string(fs::file_size(path)) + " bytes)"), std::string::npos);

  // A file's nodes are the group's own: found by name and by OID, with the
  // links to their neighbours in the module.
  for (const char *name : {"kxPagesAgent", "1.3.6.1.4.1.99993.1"}) {
    SCOPED_TRACE(name);
    const auto node = Inspect({path, "--", name});
    ASSERT_EQ(node.exitCode, 0) << node.text;
    EXPECT_EQ(pagestest::Row(node.text, "Name").Value(), "kxPagesAgent");
    EXPECT_EQ(pagestest::Row(node.text, "Parent").Value(), "kxPagesCaps");
    EXPECT_NE(node.text.find("NAVIGATION:1.3.6.1.4.1.99993:1"), std::string::npos) << node.text;
  }
}

// A textual convention of a module given as its database file is found by
// its name, as it is in the registered module.
TEST(AtlasInspectPages, ConventionsOfAModuleGivenAsItsFile) {
  std::string path;
  {
    pagestest::Group group({"SNMPv2-TC"});
    VltModuleInfo info{};
    info.dwSize = 1300;
    ASSERT_TRUE(VltGetModuleInfo(group.LoadNames()[0].c_str(), &info));
    path = info.path;
  }
  const auto byName = Inspect({"SNMPv2-TC", "--", "DisplayString"});
  const auto byFile = Inspect({path, "--", "DisplayString"});
  ASSERT_EQ(byName.exitCode, 0) << byName.text;
  ASSERT_EQ(byFile.exitCode, 0) << byFile.text;
  EXPECT_EQ(pagestest::Row(byFile.text, "Name").Value(), "DisplayString") << byFile.text.substr(0, 300);
  EXPECT_EQ(pagestest::Row(byFile.text, "Name").Value(), pagestest::Row(byName.text, "Name").Value());
}

// A bare module name is the registered module, whatever file of that name
// the current folder holds (a module source without an extension).
TEST(AtlasInspectPages, ModuleNameBesideAFileOfThatName) {
  const fs::path folder = fs::temp_directory_path() / ("inspect-" + std::to_string(getpid()));
  fs::create_directories(folder);
  { std::ofstream(folder / "SNMPv2-MIB") << "SNMPv2-MIB DEFINITIONS ::= BEGIN\nEND\n"; }
  const auto result =
      kxtest::RunProgram({"/bin/sh", "-c", "cd \"$0\" && exec \"$1\" pages SNMPv2-MIB -- sysDescr",
                          folder.string(), (kxtest::BinaryDir() / "atlas-inspect").string()});
  fs::remove_all(folder);
  ASSERT_EQ(result.exitCode, 0) << result.text;
  EXPECT_EQ(pagestest::Row(result.text, "Name").Value(), "sysDescr");
}

// Output that cannot be written (a full disk) is no success, for either command.
TEST(AtlasInspectPages, OutputThatCannotBeWrittenFails) {
  for (const char *command : {"exec \"$0\" pages SNMPv2-MIB -- sysDescr > /dev/full",
                              "exec \"$0\" depends SNMPv2-MIB > /dev/full"}) {
    const auto result =
        kxtest::RunProgram({"/bin/sh", "-c", command, (kxtest::BinaryDir() / "atlas-inspect").string()});
    EXPECT_EQ(result.exitCode, 3) << command;
  }
}

TEST(AtlasInspectPages, ModuleThatDoesNotLoad) {
  for (const std::vector<std::string> &args :
       {std::vector<std::string>{"KX-NO-SUCH-MIB", "--", "sysDescr"},
        std::vector<std::string>{"SNMPv2-MIB", "/nonexistent/x.smidb"}}) {
    const auto result = Inspect(args);
    EXPECT_EQ(result.exitCode, 1) << result.text;
    EXPECT_EQ(result.text.find("==="), std::string::npos);
  }
  EXPECT_EQ(Inspect({}).exitCode, 2);
}

}  // namespace
