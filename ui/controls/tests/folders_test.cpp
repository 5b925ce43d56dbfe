// Data folders, the program's folder, folder access and the path splitter.
#include "kxui/Folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/folders.h"
#include "testsupport/temp_env.h"

namespace {

namespace fs = std::filesystem;
using namespace kx::ui;

// The mask drops the file type and keeps the permission bits with setuid, setgid and sticky. The
// struct starts zeroed and the result of stat is not looked at, so a missing path gives 0.
mode_t ModeOf(const std::string &path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

TEST(Folders, AppendingMakesOnlyTheLastLevel) {
  kxtest::TempEnvironment env;
  const std::string shared = kx::SharedDataDir();
  // The shared folder has to be there first, because AppendAndCreateFolder makes one level and no
  // parents.
  ASSERT_TRUE(kx::CreateFolderTree(shared, true));
  std::string path = shared;
  EXPECT_FALSE(AppendAndCreateFolder("SMI Modules\\Groups", nullptr, &path))
      << "SMI Modules does not exist yet";
  EXPECT_FALSE(fs::exists(shared + "/SMI Modules"));
  // The path is both input and output, so it is set back before each call; otherwise the next
  // folder would be appended to the last result.
  path = shared;
  ASSERT_TRUE(AppendAndCreateFolder("SMI Modules", nullptr, &path));
  path = shared;
  ASSERT_TRUE(AppendAndCreateFolder("SMI Modules\\Groups", "groups.ini", &path));
  EXPECT_EQ(path, shared + "/SMI Modules/Groups/groups.ini");
  EXPECT_TRUE(fs::is_directory(shared + "/SMI Modules/Groups"));
  EXPECT_FALSE(fs::exists(path)) << "the file is never made";
  // The setgid bit, 02000, makes new entries inherit the folder's group. Bits outside the mask,
  // such as write for others, are not checked here.
  EXPECT_EQ(ModeOf(shared + "/SMI Modules/Groups") & 02775, 02775u) << "shared folders open to the group";
  path = shared;
  // A step up to the parent folder is refused.
  EXPECT_FALSE(AppendAndCreateFolder("..\\escape", nullptr, &path));
}

TEST(Folders, CommonDataPathMakesEveryLevelAndNeverTheFile) {
  kxtest::TempEnvironment env;
  std::string first, second;
  // One implementation for the suite: every missing level is made.
  ASSERT_TRUE(CreateCommonDataPath("SMI Modules\\Groups", "groups.ini", &first));
  EXPECT_EQ(first, env.Path("shared/SMI Modules/Groups/groups.ini").string());
  EXPECT_TRUE(fs::is_directory(env.Path("shared/SMI Modules/Groups")));
  EXPECT_FALSE(fs::exists(first));
  ASSERT_TRUE(CreateCommonDataPath("SMI Modules\\Groups", "groups.ini", &second));
  EXPECT_EQ(first, second) << "twice: the same path, 1 both times";
  std::string vantage;
  ASSERT_TRUE(CreateVendorDataPath(CSIDL_COMMON_APPDATA, "Vantage\\Exports", nullptr, &vantage));
  // Under the common folder the given path is used as it stands, whereas under the personal folder
  // below the maker's folder is put in between.
  EXPECT_EQ(vantage, env.Path("shared/Vantage/Exports").string());
  std::string documents;
  ASSERT_TRUE(CreateVendorDataPath(CSIDL_PERSONAL, "Notes", nullptr, &documents));
  EXPECT_EQ(documents, env.Path("documents/Korinex/Notes").string());
  EXPECT_FALSE(CreateVendorDataPath(12345, "Notes", nullptr, &documents));
}

TEST(Folders, SpecialFoldersHoldTheMakersFolder) {
  kxtest::TempEnvironment env;
  std::string path;
  EXPECT_EQ(GetSpecialFolderPath(CSIDL_COMMON_APPDATA, &path), S_OK);
  EXPECT_EQ(path, env.Root().string()) << "the folder that holds the shared folder";
  EXPECT_EQ(GetSpecialFolderPath(CSIDL_LOCAL_APPDATA, &path), S_OK);
  EXPECT_EQ(path, env.Path("data").string());
  // Failure is a negative HRESULT, as for an id that names no known folder.
  EXPECT_LT(GetSpecialFolderPath(999, &path), 0);
}

TEST(Folders, ProgramFolderAndFilesBesideTheProgram) {
  // On Linux this link names the running executable, which gives an expected value that does not
  // come from the code under test.
  const std::string exe = fs::read_symlink("/proc/self/exe").string();
  ASSERT_NE(GetModulePath(), nullptr);
  EXPECT_EQ(std::string(GetModulePath()), exe);
  char buffer[MAX_PATH];
  ASSERT_NE(GetProgramFolder(buffer), nullptr);
  // The folder ends in a slash, so a file name can be appended directly.
  const std::string folder = fs::path(exe).parent_path().string() + "/";
  EXPECT_EQ(std::string(buffer), folder);
  std::string loom;
  ASSERT_TRUE(GetProgramFilePath(nullptr, "Loom.exe", &loom));
  EXPECT_EQ(loom, folder + "Loom.exe");
}

TEST(Folders, EveryoneMeansTheGroupNeverTheWorld) {
  kxtest::TempEnvironment env;
  std::string folder;
  ASSERT_TRUE(CreateCommonDataPath("Vantage", nullptr, &folder));
  const std::string file = folder + "/x.ini";
  std::ofstream(file) << "x";
  // Starting from owner-only access shows that the 0664 below comes from the call.
  chmod(file.c_str(), 0600);
  EXPECT_TRUE(GrantEveryoneAccess(folder.c_str()));
  EXPECT_TRUE(GrantEveryoneAccess(file.c_str()));
  // Compared whole, not masked: write access for others would make this fail, as would a missing
  // setgid bit. The file gets no execute bits.
  EXPECT_EQ(ModeOf(folder), 02775u);
  EXPECT_EQ(ModeOf(file), 0664u);
  EXPECT_FALSE(GrantEveryoneAccess((folder + "/missing").c_str()));
}

TEST(PathParts, SplitsFolderNameAndExtension) {
  struct Case {
    // The folder ends after the last slash or backslash and keeps it, and the extension starts at
    // the last dot of what follows. A name that starts with its only dot is therefore all
    // extension, as .profile is. The drive stays empty, with C: left in the folder.
    const char *path, *dir, *name, *ext;
  } cases[] = {
      {"/usr/share/korinex/groups.ini", "/usr/share/korinex/", "groups", ".ini"},
      {"C:\\Korinex\\Loom.exe", "C:\\Korinex\\", "Loom", ".exe"},
      {"archive.tar.gz", "", "archive.tar", ".gz"},
      {"/folder/", "/folder/", "", ""},
      {"/home/.profile", "/home/", "", ".profile"},
      {"noext", "", "noext", ""},
  };
  for (const auto &c : cases) {
    CPathParts parts;
    parts.Split(c.path);
    EXPECT_STREQ(parts.GetDrive(), "") << c.path;
    EXPECT_STREQ(parts.GetDir(), c.dir) << c.path;
    EXPECT_STREQ(parts.GetName(), c.name) << c.path;
    EXPECT_STREQ(parts.GetExt(), c.ext) << c.path;
  }
  CPathParts longName;
  const std::string tooLong = "/" + std::string(400, 'n') + ".txt";
  longName.Split(tooLong.c_str());
  // 255 characters and the terminating zero fill an array of 256; the other 145 of the 400 are
  // dropped.
  EXPECT_EQ(std::string(longName.GetName()).size(), 255u) << "cut to its array";
}

}  // namespace
