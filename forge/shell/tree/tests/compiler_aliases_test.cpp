// The alias file read with the shared data file reader: the cases of the
// reader that the alias file relies on, and the locale left alone.
#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <string>

#include "datafolders/data_file.h"
#include "forgetree/CompilerAliases.h"
#include "testsupport/temp_env.h"

namespace forge {
namespace {

std::string Write(const kxtest::TempEnvironment &env, const std::string &text) {
  const std::string path = env.Path(kAliasesFileName).string();
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(CompilerAliases, ReadsTheAliasesSectionInFileOrder) {
  kxtest::TempEnvironment env;
  const char *localeBefore = std::setlocale(LC_ALL, nullptr);
  const std::string before = localeBefore != nullptr ? localeBefore : "";
  const std::string path =
      Write(env, "[Other]\r\nx=y\r\n[Aliases]\r\n; renamed\r\nRFC1213-MIB = MIB-II\r\nmib:\r\n"
                 "NET-SNMP-MIB: UCD-SNMP-MIB\r\n[aliases\r\nLATE = ONE\r\n"
                 "\xC3\x9C""BER=\xC3\xA9t\xC3\xA9\r\n[ALIASES]\r\nRFC1213-MIB=MIB-2\r\n");
  EXPECT_EQ(ReadCompilerAliases(path), (Pairs{{"RFC1213-MIB", "MIB-2"},
                                             {"NET-SNMP-MIB", "UCD-SNMP-MIB"},
                                             {"LATE", "ONE"},
                                             {"\xC3\x9C""BER", "\xC3\xA9t\xC3\xA9"}}));
  // The reader leaves the process's C locale as it was.
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
  EXPECT_TRUE(ReadCompilerAliases(env.Path("missing.ini").string()).empty());
  EXPECT_TRUE(ReadCompilerAliases("").empty());
  EXPECT_TRUE(ReadCompilerAliases(Write(env, "[Other]\na=b\n")).empty());
}

TEST(CompilerAliases, CommentsCursorAndLowerCaseNames) {
  kxtest::TempEnvironment env;
  const std::string path = Write(env, "; file\n[Aliases]\n; first line\n# second line\na = b\nc:d\n");
  kx::CDataFile file;
  DWORD status = 0;
  ASSERT_TRUE(file.Load(path, &status, 0));
  EXPECT_EQ(status, kx::kDataFileStarted);
  const kx::CDataFile::Section *section = file.FindSection("aliases");
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(section->comment, "; file");
  const kx::CDataFile::Key *a = file.FindKey("Aliases", "A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->value, "b");
  EXPECT_EQ(a->comment, "; first line\n# second line");
  // Past the last key the walk answers null, and again.
  ASSERT_NE(file.GetFirstKey("Aliases"), nullptr);
  ASSERT_NE(file.GetNextKey("Aliases"), nullptr);
  EXPECT_EQ(file.GetNextKey("Aliases"), nullptr);
  EXPECT_EQ(file.GetNextKey("Aliases"), nullptr);
  EXPECT_EQ(file.GetFirstKey("Missing"), nullptr);
  EXPECT_EQ(file.GetNextKey("Missing"), nullptr);
  // Lower-case names: stored as "aliases", found under either form.
  kx::CDataFile lower;
  ASSERT_TRUE(lower.Load(path, &status, 1));
  ASSERT_EQ(lower.Sections().size(), 1u);
  EXPECT_EQ(lower.Sections()[0]->name, "aliases");
  EXPECT_NE(lower.FindSection("Aliases"), nullptr);
  EXPECT_NE(lower.FindSection("aliases"), nullptr);
}

}  // namespace
}  // namespace forge
