// What the build puts where a user finds it: the programs a user may
// start, never the test helpers.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "testsupport/run_program.h"
#include "testsupport/source_tree.h"
#include "testsupport/temp_env.h"

namespace {

namespace fs = std::filesystem;

// The names the listing of the build shows as programs and libraries.
std::set<std::string> ListedNames() {
  const kxtest::ProgramOutput listing =
      kxtest::RunProgram({"/bin/bash", kxtest::SourcePath("scripts/list-programs").string(),
                          kxtest::BinaryDir().parent_path().string()});
  EXPECT_EQ(listing.exitCode, 0) << listing.text;
  std::set<std::string> names;
  std::istringstream in(listing.text);
  for (std::string kind, name; in >> kind;) {
    if (kind != "program" && kind != "library") continue;
    if (in >> name) names.insert(name);
  }
  return names;
}

TEST(InstalledLayoutTest, TheProgramsListedAreTheSuitesOwnWithoutTestHelpers) {
  const std::set<std::string> listed = ListedNames();
  for (const char *program : {"anvil", "beacon", "mimic", "vantage", "libconduit.so", "libvault.so"})
    EXPECT_EQ(listed.count(program), 1u) << program;
  for (const char *helper : {"beacon_test_client", "docview_instance_helper", "engine_exit_client",
                             "engine_walk_once", "platform_test_helper", "trap_listener",
                             "vantage_common_test_viewer", "libsieve_without_export.so"}) {
    EXPECT_EQ(listed.count(helper), 0u) << helper;
    EXPECT_FALSE(fs::exists(kxtest::BinaryDir() / helper)) << helper << " lies among the programs";
  }
  for (const std::string &name : listed) {
    EXPECT_EQ(name.find("_test"), std::string::npos) << name;
  }
}

}  // namespace
