// Folders below the shared data folder.
#include "datafolders/common_data_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "datafolders/registration_folder.h"
#include "testsupport/temp_env.h"

namespace {

mode_t ModeOf(const std::string &path) {
  // Zeroed first, so a path that cannot be read yields mode 0 instead of stray bits.
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

TEST(CommonDataPath, BuildsNestedFoldersBelowSharedFolder) {
  kxtest::TempEnvironment env;
  std::string path;
  ASSERT_TRUE(kx::CreateCommonDataPath(kx::kRegistrationsFolder, nullptr, &path));
  EXPECT_EQ(path, env.Path("shared/SMI Modules/Module Registrations").string());
  EXPECT_TRUE(std::filesystem::is_directory(path));
  // Existing folders are no error; a file name is appended but not created.
  ASSERT_TRUE(kx::CreateCommonDataPath("SMI Modules/Global Aliases", "aliases.ini", &path));
  EXPECT_EQ(path, env.Path("shared/SMI Modules/Global Aliases/aliases.ini").string());
  EXPECT_FALSE(std::filesystem::exists(path));

  // The same call with a plain character buffer in place of a string.
  char buffer[MAX_PATH];
  EXPECT_TRUE(kx::CreateCommonDataPath(kx::kSmiModulesFolder, nullptr, buffer));
  EXPECT_EQ(std::string(buffer), env.Path("shared/SMI Modules").string());
}

TEST(CommonDataPath, RefusesClimbingOut) {
  kxtest::TempEnvironment env;
  std::string path;
  // From "SMI Modules" two steps up lead past the shared folder to the environment's root, which
  // is where the next check looks for the folder.
  EXPECT_FALSE(kx::CreateCommonDataPath("SMI Modules\\..\\..\\escape", nullptr, &path));
  EXPECT_FALSE(std::filesystem::exists(env.Path("escape")));
}

TEST(CommonDataPath, PathLongerThanBufferFails) {
  kxtest::TempEnvironment env;
  char buffer[MAX_PATH];
  // At 250 characters the name still fits the usual 255 byte limit for one file name, so it is the
  // full path, with the shared folder in front, that outgrows the buffer.
  std::string deep(250, 'd');
  EXPECT_FALSE(kx::CreateCommonDataPath(deep.c_str(), nullptr, buffer));
  // The buffer starts uninitialised, so the terminator found here was put there by the failing
  // call.
  EXPECT_EQ(buffer[0], '\0');
}

TEST(GrantEveryoneAccess, GroupWritableNeverWorldWritable) {
  kxtest::TempEnvironment env;
  std::string folder;
  ASSERT_TRUE(kx::CreateCommonDataPath("SMI Modules", nullptr, &folder));
  std::string file = folder + "/x.ini";
  std::ofstream(file) << "x";
  EXPECT_TRUE(kx::GrantEveryoneAccess(folder.c_str()));
  EXPECT_TRUE(kx::GrantEveryoneAccess(file.c_str()));
  // The folder is compared on its permission bits alone, leaving out set-group-ID and the like;
  // the file is compared with those bits included.
  EXPECT_EQ(ModeOf(folder) & 0777, 0775u);
  EXPECT_EQ(ModeOf(file), 0664u);
  EXPECT_FALSE(kx::GrantEveryoneAccess((folder + "/missing").c_str()));
  EXPECT_FALSE(kx::GrantEveryoneAccess(nullptr));
}

struct NameCase {
  const char *name;
  bool safe;
};

TEST(RegistrationFolder, ModuleNamesThatLeaveTheFolderAreRefused) {
  // Both kinds of slash are refused, and the empty name as well, which would otherwise stand for a
  // file called just ".ini".
  const NameCase cases[] = {{"IF-MIB", true}, {"RFC1213-MIB", true}, {"", false},     {"a/b", false},
                            {"a\\b", false},  {"..", false},         {"x..y", false}, {"/etc/passwd", false}};
  for (const NameCase &c : cases) EXPECT_EQ(kx::IsSafeModuleName(c.name), c.safe) << c.name;
}

TEST(RegistrationFolder, FindsFilesIgnoringCase) {
  kxtest::TempEnvironment env;
  std::string folder = env.Root().string();
  std::ofstream(folder + "/if-mib.INI") << "x";
  std::ofstream(folder + "/other.txt") << "x";
  // An existing file is returned under its name on disk, not the one asked for; the next two
  // checks cover a name without a file and an unsafe one.
  EXPECT_EQ(kx::RegistrationFilePath(folder, "IF-MIB"), folder + "/if-mib.INI");
  EXPECT_EQ(kx::RegistrationFilePath(folder, "NEW-MIB"), folder + "/NEW-MIB.ini");
  EXPECT_EQ(kx::RegistrationFilePath(folder, "../x"), "");
  // The upper case extension is listed and the .txt file is left out.
  EXPECT_EQ(kx::ListIniFiles(folder), std::vector<std::string>{folder + "/if-mib.INI"});
}

}  // namespace
