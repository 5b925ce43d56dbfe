// Folder resolution, folder creation and atomic file replacement.
#include "platform/folders.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/exit_cleanup.h"
#include "platform/lasterror.h"
#include "testsupport/compiled_locale.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/temp_env.h"

namespace {

// Sets or clears one variable for the length of a scope.
class ScopedEnv {
 public:
  ScopedEnv(const char *name, const char *value) : name_(name) {
    if (const char *old = getenv(name)) old_ = old, had_ = true;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char *name_;
  std::string old_;
  bool had_ = false;
};

TEST(Folders, OverridesAreHonoured) {
  kxtest::TempEnvironment env;
  std::string root = env.Root().string();
  EXPECT_EQ(kx::UserDataDir(), root + "/data/Korinex");
  EXPECT_EQ(kx::UserConfigDir(), root + "/config/korinex");
  EXPECT_EQ(kx::SharedDataDir(), root + "/shared");
  EXPECT_EQ(kx::MachineDir(), root + "/machine");
  EXPECT_EQ(kx::DocumentsDir(), root + "/documents");
  EXPECT_EQ(kx::RuntimeDir(), root + "/runtime");
  EXPECT_EQ(kx::HomeDir(), root + "/home");
}

// The session's runtime folder is taken only when it is the user's own and
// closed to others; a folder others may enter, or a file, is passed over
// for the private one below /tmp, as a missing variable is.
TEST(Folders, RuntimeFolderOnlyWhenItIsTheUsersOwn) {
  kxtest::TempEnvironment env;
  const std::string fallback = "/tmp/korinex-runtime-" + std::to_string(geteuid());
  const std::string open = env.Path("open-runtime").string(), file = env.Path("file-runtime").string(),
                    later = env.Path("later-runtime").string();
  ASSERT_EQ(mkdir(open.c_str(), 0700), 0);
  ASSERT_EQ(chmod(open.c_str(), 0755), 0);
  std::ofstream(file) << "x";
  EXPECT_EQ(kx::RuntimeDir(), env.Path("runtime").string());
  for (const std::string &named : {open, file}) {
    ScopedEnv runtime("XDG_RUNTIME_DIR", named.c_str());
    EXPECT_EQ(kx::RuntimeDir(), fallback) << named;
  }
  ScopedEnv runtime("XDG_RUNTIME_DIR", later.c_str());
  EXPECT_EQ(kx::RuntimeDir(), later);
  struct stat st;
  ASSERT_EQ(lstat(fallback.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(Folders, DefaultsWithoutOverrides) {
  kxtest::TempEnvironment env;
  std::string home = env.Root().string() + "/home";
  ScopedEnv a("KORINEX_SHARED_DIR", nullptr), b("KORINEX_MACHINE_DIR", nullptr), c("XDG_DATA_HOME", ""),
      d("XDG_STATE_HOME", "relative/path"), e("XDG_DOCUMENTS_DIR", nullptr), f("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(kx::UserDataDir(), home + "/.local/share/Korinex");
  EXPECT_EQ(kx::UserConfigDir(), home + "/.config/korinex");
  EXPECT_EQ(kx::DocumentsDir(), home + "/Documents");
  struct stat st;
  if (stat("/var/lib/korinex", &st) != 0) {
    EXPECT_EQ(kx::SharedDataDir(), home + "/.local/share/Korinex/Shared");
    EXPECT_EQ(kx::MachineDir(), home + "/.local/state/korinex/machine");
  }
}

TEST(Folders, SharedFoldersAreGroupWritableNeverWorldWritable) {
  kxtest::TempEnvironment env;
  mode_t old = umask(022);
  std::string path = env.Path("shared/SMI Modules/Module Registrations").string();
  ASSERT_TRUE(kx::CreateFolderTree(path, true));
  ASSERT_TRUE(kx::CreateFolderTree(path, true));  // existing: no error
  umask(old);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 02775u);
  ASSERT_TRUE(kx::WriteFileAtomic(path + "/x.ini", "a", kx::kSharedFileMode));
  ASSERT_EQ(stat((path + "/x.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0664u);
  EXPECT_FALSE(kx::CreateFolderTree(path + "/x.ini/below", false));
}

TEST(Folders, FindFileIgnoresCase) {
  kxtest::TempEnvironment env;
  std::string dir = env.Root().string();
  ASSERT_TRUE(kx::WriteFileAtomic(dir + "/SNMPv2-MIB.smidb", "x"));
  EXPECT_EQ(kx::FindFileNoCase(dir, "snmpv2-mib.SMIDB"), dir + "/SNMPv2-MIB.smidb");
  EXPECT_EQ(kx::FindFileNoCase(dir, "SNMPv2-MIB.smidb"), dir + "/SNMPv2-MIB.smidb");
  EXPECT_EQ(kx::FindFileNoCase(dir, "other"), "");
  EXPECT_EQ(kx::FindFileNoCase(dir, "../x"), "");
}

// A path that names a pipe (or a device) is written into, not replaced by a
// regular file; a folder is refused.
TEST(Folders, ReplacementWritesIntoWhatIsNoRegularFile) {
  kxtest::TempEnvironment env;
  const std::string fifo = env.Path("pipe").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t reader = fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    close(fds[0]);
    int in = open(fifo.c_str(), O_RDONLY);
    char buffer[64];
    ssize_t total = 0, n;
    while ((n = read(in, buffer, sizeof buffer)) > 0) total += n;
    (void)!write(fds[1], &total, sizeof total);
    _exit(0);
  }
  close(fds[1]);
  EXPECT_TRUE(kx::WriteFileAtomic(fifo, "through the pipe"));
  ssize_t got = 0;
  ASSERT_EQ(read(fds[0], &got, sizeof got), static_cast<ssize_t>(sizeof got));
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(reader, &status, 0), reader);
  EXPECT_EQ(got, 16);
  struct stat st {};
  ASSERT_EQ(stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_FALSE(kx::WriteFileAtomic(env.Root().string(), "a folder"));
}

// A file written again keeps the permission bits of the one it replaces.
TEST(Folders, ReplacedFileKeepsItsMode) {
  kxtest::TempEnvironment env;
  const std::string file = env.Path("private.txt").string();
  EXPECT_EQ(kx::ReplacedFileMode(file), 0644u);
  EXPECT_EQ(kx::ReplacedFileMode(file, 0600), 0600u);
  ASSERT_TRUE(kx::WriteFileAtomic(file, "secret", 0600));
  ASSERT_TRUE(kx::WriteFileAtomic(file, "again", kx::ReplacedFileMode(file)));
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  ASSERT_EQ(chmod(file.c_str(), 02664), 0);
  const std::string link = env.Path("link.txt").string();
  ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
  EXPECT_EQ(kx::ReplacedFileMode(link), 02664u);
  EXPECT_EQ(kx::ReplacedFileMode(env.Root().string()), 0644u);
}

TEST(Folders, FailedReplacementKeepsTheOldFile) {
  kxtest::TempEnvironment env;
  std::string path = env.Path("settings.xml").string();
  ASSERT_TRUE(kx::WriteFileAtomic(path, "old contents"));
  // A child whose file-size limit makes the write fail like a full disk.
  EXPECT_EQ(kxtest::InChildWithFileSizeLimit(
                4, [&] { return kx::WriteFileAtomic(path, std::string(100000, 'n')) ? 1 : 0; }),
            0);
  std::string text;
  ASSERT_TRUE(kx::ReadFileBytes(path, text));
  EXPECT_EQ(text, "old contents");
  int leftovers = 0;
  for (const auto &entry : std::filesystem::directory_iterator(env.Root())) {
    if (entry.path().filename().string().starts_with("settings.xml.tmp")) ++leftovers;
  }
  EXPECT_EQ(leftovers, 0);
}

// Whether written durably or not (the second swaps the names of the new and
// the old file, then removes the old one), a replacement leaves the same
// results: the new bytes and mode at the name, a hard link to the old file
// still holding the old bytes, the writer's own symbolic links followed to
// the file they name, another owner's link replaced and its target
// untouched, a folder at the name refused and kept, and no temporary behind.
TEST(Folders, ReplacementOfEachKindOfExistingName) {
  for (const bool durable : {true, false}) {
    SCOPED_TRACE(durable ? "durable" : "not durable");
    kxtest::TempEnvironment env;
    const std::filesystem::path dir = env.Path("out");
    ASSERT_TRUE(std::filesystem::create_directory(dir));
    auto path = [&](const std::string &name) { return (dir / name).string(); };
    auto read = [&](const std::string &name) {
      std::string text;
      return kx::ReadFileBytes(path(name), text) ? text : std::string("(unreadable)");
    };

    std::ofstream(path("file")) << "old";
    ASSERT_EQ(link(path("file").c_str(), path("link").c_str()), 0);
    ASSERT_TRUE(kx::WriteFileAtomic(path("file"), "new", 0640, durable));
    EXPECT_EQ(read("file"), "new");
    EXPECT_EQ(read("link"), "old");
    struct stat st {};
    ASSERT_EQ(lstat(path("file").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // The writer's own link, through a second one: the file at its end gets
    // the bytes and both links stay.
    std::ofstream(path("target")) << "target";
    ASSERT_EQ(symlink("target", path("symlink").c_str()), 0);
    ASSERT_EQ(symlink((dir / "symlink").c_str(), path("chain").c_str()), 0);
    ASSERT_TRUE(kx::WriteFileAtomic(path("chain"), "through", 0644, durable));
    ASSERT_EQ(lstat(path("symlink").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(lstat(path("chain").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(read("target"), "through");
    // A link to a file not there yet makes that file.
    ASSERT_EQ(symlink("later", path("dangling").c_str()), 0);
    ASSERT_TRUE(kx::WriteFileAtomic(path("dangling"), "made", 0644, durable));
    EXPECT_EQ(read("later"), "made");
    ASSERT_EQ(lstat(path("dangling").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // A link of another owner is replaced and its target left alone (only a
    // privileged test run can give a link away).
    ASSERT_EQ(symlink("target", path("foreign").c_str()), 0);
    if (lchown(path("foreign").c_str(), 65534, 65534) == 0) {
      ASSERT_TRUE(kx::WriteFileAtomic(path("foreign"), "replaced", 0644, durable));
      ASSERT_EQ(lstat(path("foreign").c_str(), &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode));
      EXPECT_EQ(read("foreign"), "replaced");
      EXPECT_EQ(read("target"), "through");
    } else {
      (void)std::filesystem::remove(dir / "foreign");
      std::ofstream(path("foreign")) << "replaced";
    }

    // A file made read-only is refused and kept, as a write in place would be.
    std::ofstream(path("kept")) << "read-only";
    ASSERT_EQ(chmod(path("kept").c_str(), 0444), 0);
    SetLastError(0);
    EXPECT_FALSE(kx::WriteFileAtomic(path("kept"), "over it", 0444, durable));
    EXPECT_EQ(GetLastError(), static_cast<uint32_t>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(read("kept"), "read-only");

    ASSERT_TRUE(std::filesystem::create_directory(dir / "folder"));
    SetLastError(0);
    EXPECT_FALSE(kx::WriteFileAtomic(path("folder"), "x", 0644, durable));
    EXPECT_NE(GetLastError(), 0u);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));

    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"chain", "dangling", "file", "folder", "foreign", "kept",
                                               "later", "link", "symlink", "target"}));
  }
}

// A link another user planted where the file goes (a folder the users of a
// group share) is replaced, whatever it names: the bytes never go into the
// device, pipe or folder behind it, where they would be lost (or the write
// refused) while the file was never made. Only a privileged run can give a
// link away.
TEST(Folders, AnotherOwnersLinkToNoRegularFileIsReplaced) {
  kxtest::TempEnvironment env;
  const std::filesystem::path dir = env.Path("group");
  ASSERT_TRUE(std::filesystem::create_directory(dir));
  ASSERT_TRUE(std::filesystem::create_directory(dir / "folder"));
  struct Case {
    const char *what;
    std::string target;
  };
  const Case cases[] = {{"device", "/dev/null"}, {"folder", (dir / "folder").string()}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = (dir / (std::string(c.what) + ".ini")).string();
    ASSERT_EQ(symlink(c.target.c_str(), path.c_str()), 0);
    if (lchown(path.c_str(), 65534, 65534) != 0) GTEST_SKIP() << "links cannot be given away here";
    ASSERT_TRUE(kx::WriteFileAtomic(path, "[Module]\n", 0664));
    struct stat st {};
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    std::string text;
    EXPECT_TRUE(kx::ReadFileBytes(path, text));
    EXPECT_EQ(text, "[Module]\n");
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));
}

// A replacement removes the temporaries its kind left beside the same file
// when their writers died, and nothing else: not a writer's at work, not
// another file's, not a file of another name or kind.
TEST(Folders, ReplacementRemovesStaleTemporariesOfItsFile) {
  kxtest::TempEnvironment env;
  const std::string path = env.Path("settings.xml").string();
  pid_t dead = fork();
  ASSERT_GE(dead, 0);
  if (dead == 0) _exit(0);
  ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
  int hold[2];
  ASSERT_EQ(pipe(hold), 0);
  pid_t live = fork();
  ASSERT_GE(live, 0);
  if (live == 0) {
    char byte;
    close(hold[1]);
    (void)!read(hold[0], &byte, 1);
    _exit(0);
  }
  close(hold[0]);
  const std::string deadPid = std::to_string(dead), livePid = std::to_string(live),
                    ownPid = std::to_string(getpid());
  struct Planted {
    std::string name;
    bool old;  // last written long before any process here started
    bool removed;
  };
  const Planted planted[] = {
      {"settings.xml.tmp-" + deadPid + "-Ab12Cd", false, true},
      {"settings.xml.tmp-" + ownPid + "-Qq11Rr", true, true},  // older than the process holding the id
      {"settings.xml.tmp-Xy12Z9", true, true},
      {"settings.xml.tmp-" + livePid + "-Ef34Gh", false, false},
      {"settings.xml.tmp-" + ownPid + "-Ss22Tt", false, false},
      {"settings.xml.tmp-Uv56Wx", false, false},
      {"other.xml.tmp-" + deadPid + "-Ab12Cd", false, false},
      {"settings.xml.bak", true, false},
      {"settings.xml.tmp-" + deadPid + "-toolong", true, false},
      // A temporary made of a temporary of the file: its writer's alone counts.
      {"settings.xml.tmp-" + deadPid + "-Ab12Cd.tmp-" + deadPid + "-Ij56Kl", false, true},
      {"settings.xml.tmp-" + livePid + "-Ef34Gh.tmp-" + livePid + "-Mn78Op", false, false},
  };
  for (const Planted &p : planted) {
    const std::string file = env.Path(p.name).string();
    std::ofstream(file) << "left";
    if (p.old) {
      const timespec times[2] = {{946684800, 0}, {946684800, 0}};  // 2000-01-01
      ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    }
  }
  ASSERT_TRUE(kx::WriteFileAtomic(path, "new"));
  for (const Planted &p : planted) EXPECT_EQ(!std::filesystem::exists(env.Path(p.name)), p.removed) << p.name;
  std::string text;
  ASSERT_TRUE(kx::ReadFileBytes(path, text));
  EXPECT_EQ(text, "new");
  close(hold[1]);
  ASSERT_EQ(waitpid(live, nullptr, 0), live);
}

// A process writing many files into one folder reads the folder once and
// then only after someone else changed it; the temporaries it saw, or that
// appear later, are still removed when their own file is written.
TEST(Folders, ReplacementsInOneFolderStillRemoveStaleTemporaries) {
  kxtest::TempEnvironment env;
  pid_t dead = fork();
  ASSERT_GE(dead, 0);
  if (dead == 0) _exit(0);
  ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
  const std::string stale = ".tmp-" + std::to_string(dead) + "-Ab12Cd";
  const std::filesystem::path dir = env.Path("exports");
  ASSERT_TRUE(std::filesystem::create_directory(dir));
  const std::string folder = dir.string();
  auto path = [&](const std::string &name) { return (dir / name).string(); };
  auto plant = [&](const std::string &name) { std::ofstream(path(name)) << "left"; };
  auto exists = [&](const std::string &name) { return std::filesystem::exists(path(name)); };

  plant("a.xml" + stale);
  plant("b.xml" + stale);
  ASSERT_TRUE(kx::WriteFileAtomic(path("a.xml"), "a", 0644, false));
  EXPECT_FALSE(exists("a.xml" + stale));
  EXPECT_TRUE(exists("b.xml" + stale));  // another file's temporary waits for that file
  ASSERT_TRUE(kx::WriteFileAtomic(path("b.xml"), "b", 0644, false));
  EXPECT_FALSE(exists("b.xml" + stale));

  // Left by another process after these writes: the folder's times show the change.
  plant("a.xml" + stale);
  const timespec times[2] = {{0, UTIME_OMIT}, {946684800, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
  ASSERT_TRUE(kx::WriteFileAtomic(path("a.xml"), "a2", 0644, false));
  EXPECT_FALSE(exists("a.xml" + stale));

  for (int i = 0; i < 50; ++i)
    ASSERT_TRUE(kx::WriteFileAtomic(path("m" + std::to_string(i)), std::to_string(i), 0644, false));
  std::string text;
  ASSERT_TRUE(kx::ReadFileBytes(path("m49"), text));
  EXPECT_EQ(text, "49");
  ASSERT_TRUE(kx::ReadFileBytes(path("a.xml"), text));
  EXPECT_EQ(text, "a2");
  size_t entries = 0;
  for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(folder)) ++entries;
  EXPECT_EQ(entries, 52u);  // a.xml, b.xml and the fifty: no temporary left behind
}

// A name as long as the folder takes is saved like any other: the
// temporary beside it keeps only the start of the name, and one such
// temporary left by a writer that died is removed at the next save.
TEST(Folders, ReplacesFilesWithNamesAtTheLengthLimit) {
  kxtest::TempEnvironment env;
  const std::filesystem::path dir = env.Path("long names");
  ASSERT_TRUE(std::filesystem::create_directory(dir));
  const std::string folder = dir.string();
  const long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
  ASSERT_GT(limit, 40);
  pid_t dead = fork();
  ASSERT_GE(dead, 0);
  if (dead == 0) _exit(0);
  ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
  const std::string accented = "\xc3\xa4";  // two bytes a letter
  const size_t size = static_cast<size_t>(limit);
  const struct {
    const char *what;
    std::string name;
  } cases[] = {
      {"at the limit", std::string(size - 5, 'n') + ".frgx"},
      {"a few bytes short of it", std::string(size - 12, 's') + ".frgx"},
      {"two-byte letters at the limit",
       [&] {
         std::string name;
         while (name.size() + accented.size() + 5 <= size) name += accented;
         return name + std::string(size - 5 - name.size(), 'x') + ".frgx";
       }()},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder + "/" + c.name;
    ASSERT_TRUE(kx::WriteFileAtomic(path, "first")) << GetLastError();
    // A temporary a dead writer left for this name, cut as a writer cuts it.
    const std::string suffix = ".tmp-" + std::to_string(dead) + "-Ab12Cd";
    const std::string left = folder + "/" + c.name.substr(0, size - suffix.size()) + suffix;
    std::ofstream(left) << "left";
    ASSERT_TRUE(std::filesystem::exists(left));
    ASSERT_TRUE(kx::WriteFileAtomic(path, "second")) << GetLastError();
    std::string text;
    ASSERT_TRUE(kx::ReadFileBytes(path, text));
    EXPECT_EQ(text, "second");
    EXPECT_FALSE(std::filesystem::exists(left));
  }
  size_t entries = 0;
  for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(folder)) ++entries;
  EXPECT_EQ(entries, std::size(cases));  // the files, no temporary beside them
}

// A name whose last six bytes go beyond ASCII is no temporary under a
// single-byte locale either, where the C library takes them for letters (a
// Latin-1 "x.tmp-M\xFCller" passed for one left behind, to be removed).
TEST(Folders, ReplacementTemporaryNamesBeyondAsciiUnderASingleByteLocale) {
  const std::string before = std::setlocale(LC_ALL, nullptr);
  kxtest::CompiledLocale latin1("de_DE.ISO-8859-1");
  ASSERT_TRUE(latin1.Ok());
  ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr);
  const bool latin = kx::ParseReplacementTemporary("x.tmp-M\xFCller", nullptr, nullptr);
  const bool utf8 = kx::ParseReplacementTemporary(
      "x.tmp-17-\xC2\xAA\xC2\xBA"
      "ab",
      nullptr, nullptr);
  const bool ascii = kx::ParseReplacementTemporary("x.tmp-Muller", nullptr, nullptr);
  std::setlocale(LC_ALL, before.c_str());
  EXPECT_FALSE(latin);
  EXPECT_FALSE(utf8);
  EXPECT_TRUE(ascii);
}

TEST(Folders, ReplacementTemporaryNames) {
  const struct {
    const char *name;
    bool parsed;
    const char *target;
    pid_t writer;
  } cases[] = {
      {"user.reg.tmp-4242-aB3dE9", true, "user.reg", 4242},
      {"user.reg.tmp-aB3dE9", true, "user.reg", 0},
      {"a.tmp-b.tmp-17-zzzzzz", true, "a.tmp-b", 17},
      {".tmp-aB3dE9", false, "", 0},
      {"user.reg.tmp-0-aB3dE9", false, "", 0},
      {"user.reg.tmp-42x-aB3dE9", false, "", 0},
      {"user.reg.tmp-aB3dE", false, "", 0},
      {"user.reg.tmp-aB3d.9", false, "", 0},
      {"user.reg", false, "", 0},
  };
  for (const auto &c : cases) {
    std::string_view target;
    pid_t writer = -1;
    EXPECT_EQ(kx::ParseReplacementTemporary(c.name, &target, &writer), c.parsed) << c.name;
    if (c.parsed) {
      EXPECT_EQ(target, c.target) << c.name;
      EXPECT_EQ(writer, c.writer) << c.name;
    }
  }
}

TEST(Folders, ReadRegularFileStopsAtItsLimit) {
  kxtest::TempEnvironment env;
  std::string path = env.Path("ten.bin").string();
  ASSERT_TRUE(kx::WriteFileAtomic(path, "0123456789"));
  std::string fifo = env.Path("fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char *what;
    std::string path;
    size_t limit;
    bool read;
    DWORD error;
  };
  const Case cases[] = {
      {"at the limit", path, 10, true, 0},
      {"no limit", path, SIZE_MAX, true, 0},
      {"one byte over", path, 9, false, ERROR_FILE_TOO_LARGE},
      {"a FIFO, without waiting for a writer", fifo, 100, false, ERROR_ACCESS_DENIED},
      {"a folder", env.Root().string(), 100, false, ERROR_ACCESS_DENIED},
      {"missing", env.Path("none").string(), 100, false, ERROR_FILE_NOT_FOUND},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = "stale";
    SetLastError(0);
    EXPECT_EQ(kx::ReadRegularFile(c.path, c.limit, bytes), c.read);
    if (c.read) {
      EXPECT_EQ(bytes, "0123456789");
    } else {
      EXPECT_EQ(GetLastError(), c.error);
    }
  }
}

}  // namespace

namespace {

// A child process that makes a file, a folder with two files and a folder in
// it, a kept file and two sleeping children of its own; registers them and
// forgets the kept file and one child; then ends by exit(1), as the toolkit
// ends a program whose display went away.
int RunChildThatExits(const std::filesystem::path &root) {
  namespace fs = std::filesystem;
  const pid_t pid = fork();
  if (pid == 0) {
    fs::create_directories(root / "run" / "inner");
    std::ofstream(root / "run" / "a") << "a";
    std::ofstream(root / "run" / ".anvil-1") << "b";
    std::ofstream(root / "file") << "f";
    std::ofstream(root / "kept") << "k";
    kx::RemoveAtExit((root / "run").string());
    kx::RemoveAtExit((root / "file").string());
    kx::RemoveAtExit((root / "kept").string());
    kx::ForgetAtExit((root / "kept").string());
    // Two children that would sleep on: one is ended with the program.
    for (const char *name : {"ended.pid", "running.pid"}) {
      const pid_t child = fork();
      if (child == 0) {
        execl("/bin/sleep", "sleep", "60", static_cast<char *>(nullptr));
        _exit(127);
      }
      std::ofstream(root / name) << child;
      kx::EndAtExit(child);
      if (std::string(name) == "running.pid") kx::ForgetEndAtExit(child);
    }
    std::exit(1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

}  // namespace

TEST(Folders, PathsMadeForTheRunGoWhenALibraryEndsTheProcess) {
  namespace fs = std::filesystem;
  kxtest::TempEnvironment env;
  const fs::path root = env.Path("exit");
  fs::create_directories(root);
  const int status = RunChildThatExits(root);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_FALSE(fs::exists(root / "file"));
  EXPECT_FALSE(fs::exists(root / "run" / "a"));
  EXPECT_FALSE(fs::exists(root / "run" / ".anvil-1"));
  // A folder below is not followed: the run's folder stays with it.
  EXPECT_TRUE(fs::exists(root / "run" / "inner"));
  EXPECT_TRUE(fs::exists(root / "kept"));
  // A child that ended is gone or a zombie waiting for its new parent.
  auto running = [&](const char *name) {
    pid_t pid = 0;
    std::ifstream(root / name) >> pid;
    for (int i = 0; i < 500; ++i) {
      std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
      std::string text((std::istreambuf_iterator<char>(stat)), {});
      const size_t close = text.rfind(')');
      const char state = close == std::string::npos || close + 2 >= text.size() ? 'X' : text[close + 2];
      if (state == 'X' || state == 'Z') return false;
      if (std::string(name) == "running.pid") {
        ::kill(pid, SIGKILL);
        return true;
      }
      usleep(10000);
    }
    return true;
  };
  EXPECT_FALSE(running("ended.pid"));
  EXPECT_TRUE(running("running.pid"));
}
