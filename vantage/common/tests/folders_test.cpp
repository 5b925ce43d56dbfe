// Program-wide folders at start-up, file-name checks, the shell's copy and
// delete (delete goes to the desktop trash) and the desktop's viewers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <thread>

#include "common/ShellFolders.h"
#include "common/StaticTypes.h"
#include "common/VantageServices.h"
#include "testsupport/compiled_locale.h"
#include "testsupport/temp_env.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file with line breaks and blanks kept. A file that cannot be opened gives an
// empty string, so a missing file shows up as a failed comparison in the caller, not as an
// exception.
std::string ReadText(const fs::path &path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

class Folders : public ::testing::Test {
 protected:
  // Built with the fixture, and GoogleTest makes a new fixture for each test, so one test does not
  // see this member's state from another. Expected paths are spelled relative to it: data, shared,
  // documents, home and config.
  kxtest::TempEnvironment env_;
};

TEST_F(Folders, StartUpCreatesEveryFolderAndFlagsTheFirstStartOnly) {
  InitGlobalParameters();
  // A reference to the global object, not a copy: the second InitGlobalParameters below changes
  // what g shows too. The first-start flag therefore has to be checked before that call.
  const TGlobalParameters &g = GlobalParameters;
  const fs::path user = env_.Path("data/Korinex/Vantage 2.0");
  EXPECT_EQ(g.szApplicationCurrentuserRootPath, user.string());
  EXPECT_EQ(g.szApplicationCurrentuserRootPath_OldV12, env_.Path("data/Korinex/Vantage").string());
  EXPECT_EQ(g.szApplicationLocalMachineRootPath, env_.Path("shared/Vantage").string());
  EXPECT_EQ(g.szApplicationLocalMachineSmiModulesRootPath, env_.Path("shared/SMI Modules").string());
  // No maker's folder between the documents folder and "Korinex Vantage".
  EXPECT_EQ(g.szApplicationCurrentUserMyDocumentsRootPath, env_.Path("documents/Korinex Vantage").string());
  EXPECT_EQ(g.szMibGroupsFilePath, env_.Path("shared/SMI Modules/Groups/groups.ini").string());
  EXPECT_EQ(g.szVantageUsmDatabaseFilePathXml, (user / "Usm").string());
  EXPECT_EQ(g.szVantageDinvaleUsmDatabaseFilePathXml, (user / "UsmTrap").string());
  EXPECT_EQ(g.szVantageLogPath, (user / "Log").string());
  EXPECT_EQ(g.szVantageInfoPath, (user / "Info").string());
  EXPECT_EQ(g.szVantageAgentProfilesPath, (user / "AgentProfiles").string());
  EXPECT_EQ(g.szVantageCachePath, (user / "Cache").string());
  EXPECT_EQ(g.szVantageMyDocumentsPath, env_.Path("documents/Korinex Vantage/Log").string());
  EXPECT_EQ(g.szVantageTlsCertificationAuthorityFolderPath, (user / "CertificationAuthority").string());
  EXPECT_EQ(g.szVantageGeneralPath, (user / "General").string());
  EXPECT_EQ(g.szStartupAgentProfileFile, (user / "General/KorinexVantageStartupAgentProfile.apfx").string());
  // Checked by literal name, not through the fields, which also covers folders with no path check
  // above: Bookmarks, InetAddress, Ieee, Iana and Tls.
  for (const char *folder : {"Usm", "UsmTrap", "Bookmarks", "InetAddress", "Log", "Info", "AgentProfiles",
                             "Cache", "Ieee", "Iana", "Tls", "CertificationAuthority", "General"})
    EXPECT_TRUE(fs::is_directory(user / folder)) << folder;
  EXPECT_TRUE(fs::is_directory(env_.Path("documents/Korinex Vantage/Log")));
  EXPECT_TRUE(fs::is_directory(env_.Path("data/Korinex/Vantage")));
  // Shared folders are open to the installation's group, never to the world.
  for (const char *shared : {"shared/Vantage", "shared/SMI Modules"}) {
    struct stat st {};
    ASSERT_EQ(stat(env_.Path(shared).c_str(), &st), 0);
    // The mask 07777 drops the file type but keeps the set-ID and sticky bits. 02775 is
    // set-group-ID (new entries take the folder's group) plus rwx for owner and group and r-x for
    // others. Equality is exact, so a umask of 022 taking away the group's write bit (02755) would
    // fail here.
    EXPECT_EQ(st.st_mode & 07777, 02775u) << shared;
  }
  EXPECT_TRUE(g.bUpgrade_v12_to_v13);
  EXPECT_FALSE(g.bSwitchAutoContact);
  InitGlobalParameters();
  EXPECT_FALSE(GlobalParameters.bUpgrade_v12_to_v13);
}

TEST_F(Folders, SubFoldersAreNamedButNotCreated) {
  std::string path;
  // The first name is created on disk, while the second is merely appended to the returned path. A
  // caller has to create that last part itself before writing into it.
  ASSERT_TRUE(CreateLocalAppDataFolder("Vantage 2.0", "Sessions", &path));
  EXPECT_EQ(path, env_.Path("data/Korinex/Vantage 2.0/Sessions").string());
  EXPECT_TRUE(fs::is_directory(env_.Path("data/Korinex/Vantage 2.0")));
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(CreateLocalAppDataFolder("", "x", &path));
  // 99 stands for a folder number the function does not know; it has to answer false even though
  // creation is requested.
  EXPECT_FALSE(CreateShellSubfolder(99, "x", "", &path, true));
  ASSERT_TRUE(CreateShellSubfolder(CSIDL_PERSONAL, "Reports", "", &path, true));
  EXPECT_EQ(path, env_.Path("documents/Korinex/Reports").string());
  // Compared as fs::path, which goes by path components, so a doubled separator would not matter.
  // Template and Doc are siblings of the program's folder, not children of it.
  EXPECT_EQ(fs::path(TemplateFolderPath()), (fs::path(ProgramFolder()).parent_path() / "Template"));
  EXPECT_EQ(fs::path(DocumentationFolder()), (fs::path(ProgramFolder()).parent_path() / "Doc"));
}

TEST_F(Folders, InvalidFileNameCharacters) {
  EXPECT_EQ(InvalidFileNameChars(), "\\ / : * ? \" < > |");
  struct Case {
    const char *text;
    bool invalid;
    // Each invalid character becomes one underscore, so the length stays the same: "host:161"
    // gives "host_161". The colon has its own row and the last row holds the other eight
    // characters; blanks and dots pass unchanged.
    const char *replaced;
  } cases[] = {{"", false, ""},
               {"agent profile.apfx", false, "agent profile.apfx"},
               {"host:161", true, "host_161"},
               {"a\\b/c*d?e\"f<g>h|i", true, "a_b_c_d_e_f_g_h_i"}};
  for (const Case &c : cases) {
    EXPECT_EQ(FindInvalidFileNameChar(c.text), c.invalid) << c.text;
    EXPECT_EQ(ReplaceInvalidFileNameChars(c.text), c.replaced);
  }
}

TEST_F(Folders, DeleteMovesToTheDesktopTrash) {
  // The blank in the name matters: it must stay a blank in the trash's files folder but turn into
  // %20 in the Path entry of the information file.
  const fs::path session = env_.Path("home/Session 1");
  fs::create_directories(session / "inner");
  std::ofstream(session / "inner/walk.txt") << "bindings";
  ASSERT_TRUE(ShellDeletePath(nullptr, session.string(), true));
  EXPECT_FALSE(fs::exists(session));
  const fs::path trash = env_.Path("data/Trash");
  EXPECT_EQ(ReadText(trash / "files/Session 1/inner/walk.txt"), "bindings");
  const std::string info = ReadText(trash / "info/Session 1.trashinfo");
  // rfind with position 0 can match at the very start and nowhere else, so this is a "starts with"
  // check.
  EXPECT_EQ(info.rfind("[Trash Info]\n", 0), 0u) << info;
  // The line breaks on both sides pin the entry as a complete line. The slashes between folders
  // stay as they are; the blank is encoded.
  EXPECT_NE(info.find("\nPath=" + env_.Path("home").string() + "/Session%201\n"), std::string::npos) << info;
  EXPECT_NE(info.find("\nDeletionDate=20"), std::string::npos) << info;
  // A second of the same name gets a name of its own.
  fs::create_directories(session);
  // The first move freed the original place, so the same path can be deleted again. The number
  // goes onto both the moved folder and its information file, which keeps the two paired by name.
  ASSERT_TRUE(ShellDeletePath(nullptr, session.string(), true));
  EXPECT_TRUE(fs::is_directory(trash / "files/Session 1.2"));
  EXPECT_TRUE(fs::exists(trash / "info/Session 1.2.trashinfo"));
  EXPECT_FALSE(ShellDeletePath(nullptr, env_.Path("home/none").string(), true));
}

// The trash information file percent-encodes the bytes of a name beyond
// ASCII under a single-byte locale too, where the C library takes some of
// them for letters (the file then held raw bytes and was not the one a C
// desktop writes).
TEST_F(Folders, TrashPathEncodesBytesBeyondAsciiUnderASingleByteLocale) {
  // Copied into a string because setlocale returns a pointer to storage that a later setlocale
  // call may overwrite.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  kxtest::CompiledLocale latin1("de_DE.ISO-8859-1");
  ASSERT_TRUE(latin1.Ok());
  // An empty name makes setlocale take the locale from the environment variables, so the locale
  // object above has to be in place first.
  ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr);
  // UTF-8 bytes chosen so that several of them, read singly as Latin-1, are letters: C3, C2, AA
  // and B5. An encoder that asks the C library which bytes are letters would let those through.
  const fs::path file = env_.Path("home/M\xC3\xBCller \xC3\xAA\xC2\xB5");
  std::ofstream(file) << "walk";
  const bool deleted = ShellDeletePath(nullptr, file.string(), true);
  // Put back before the assertion on the result: a failed ASSERT leaves the test at once, and
  // later tests in this process would otherwise run under the single-byte locale.
  std::setlocale(LC_ALL, before.c_str());
  ASSERT_TRUE(deleted);
  const std::string info =
      ReadText(env_.Path("data/Trash") / "info" / (file.filename().string() + ".trashinfo"));
  EXPECT_NE(info.find("\nPath=" + env_.Path("home").string() + "/M%C3%BCller%20%C3%AA%C2%B5\n"),
            std::string::npos)
      << info;
}

TEST_F(Folders, CopyPathsAndFiles) {
  const fs::path source = env_.Path("home/src");
  fs::create_directories(source / "sub");
  std::ofstream(source / "a.mib") << "A";
  std::ofstream(source / "b.txt") << "B";
  std::ofstream(source / "sub/c.mib") << "C";
  // The target does not exist yet, so it becomes the copy itself: sub lies directly below "copy",
  // with no "src" level between.
  ASSERT_TRUE(ShellCopyPath(nullptr, source.string(), env_.Path("home/copy").string(), true));
  EXPECT_EQ(ReadText(env_.Path("home/copy/sub/c.mib")), "C");
  // Into an existing folder, the folder lands inside it.
  fs::create_directories(env_.Path("home/into"));
  ASSERT_TRUE(ShellCopyPath(nullptr, source.string(), env_.Path("home/into").string(), true));
  EXPECT_EQ(ReadText(env_.Path("home/into/src/a.mib")), "A");
  // The argument order is the reverse of ShellCopyPath: target folder first, then the source
  // pattern. The target is not created beforehand here, so the call has to make it.
  ASSERT_TRUE(ShellCopyFiles(env_.Path("home/files").string(), (source / "*.mib").string()));
  EXPECT_TRUE(fs::exists(env_.Path("home/files/a.mib")));
  EXPECT_FALSE(fs::exists(env_.Path("home/files/b.txt")));
  EXPECT_FALSE(fs::exists(env_.Path("home/files/sub")));
  // "*.*" takes in b.txt as well, but the subfolder still stays behind: this function copies
  // files, not trees.
  ASSERT_TRUE(ShellCopyFiles(env_.Path("home/all").string(), (source / "*.*").string()));
  EXPECT_TRUE(fs::exists(env_.Path("home/all/b.txt")));
  EXPECT_FALSE(fs::exists(env_.Path("home/all/sub")));
  EXPECT_FALSE(ShellCopyPath(nullptr, env_.Path("home/none").string(), env_.Path("home/x").string(), true));
}

TEST_F(Folders, GrantingAccessOpensToTheGroupOnly) {
  const fs::path file = env_.Path("shared/groups.ini");
  std::ofstream(file) << "";
  // Starting from 0600, whatever the umask gave the new file, makes the bits checked below the
  // work of the call alone. The result is 0664: the group gains read and write, others gain read,
  // and no execute bit appears.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(GrantEveryoneFileAccess(file.string()));
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write |
                fs::perms::others_read);
  EXPECT_FALSE(GrantEveryoneFileAccess(env_.Path("shared/none").string()));
}

// Collects the error boxes the helpers show.
class Services : public IMainWindowServices {
 public:
  // Mutable because the interface declares ShowError const, yet the call has to record its text.
  mutable std::vector<std::string> errors;
  void ShowError(const std::string &text) const override { errors.push_back(text); }
};

class Viewer : public Folders {
 protected:
  void SetUp() override {
    SetMainWindowServices(&services_);
    // The desktop's registration of a viewer for "*.kxrep" files and for
    // "kxtest:" URLs, with the test viewer as its program.
    fs::create_directories(env_.Path("data/mime"));
    std::ofstream(env_.Path("data/mime/globs2")) << "# globs\n50:application/x-kx-report:*.kxrep\n";
    fs::create_directories(env_.Path("data/applications"));
    // The blank in this name tests the quoting in the Exec entry below: split at the blank, the
    // viewer would get a wrong first argument and the record would not appear here.
    record_ = env_.Path("home/viewer record.txt");
    // The stream is a temporary, closed at the end of the statement, so the entry is fully on disk
    // before a test looks for a viewer. %f stands for the file to open; the viewer uses up the
    // record path and writes down what follows it.
    std::ofstream(env_.Path("data/applications/kx-report-viewer.desktop"))
        << "[Desktop Entry]\nType=Application\nName=Report viewer\n"
        << "Exec=" << kxtest::TestHelper("vantage_common_test_viewer") << " \"" << record_.string()
        << "\" --open %f\nMimeType=application/x-kx-report;\n";
    // The first desktop entry named for the report type does not exist, so the lookup has to go on
    // to the second. URLs are found through the pseudo type x-scheme-handler/ plus the scheme.
    std::ofstream(env_.Path("config/mimeapps.list"))
        << "[Default Applications]\napplication/x-kx-report=missing.desktop;kx-report-viewer.desktop;\n"
        << "x-scheme-handler/kxtest=kx-report-viewer.desktop\n";
  }
  void TearDown() override { SetMainWindowServices(nullptr); }
  // The arguments the viewer was started with, once it wrote them.
  std::vector<std::string> ViewerArguments() {
    // Waits at most 500 times 10 ms, about five seconds, since the viewer runs as a process of its
    // own. The viewer renames its finished file into place, so existing means complete. After a
    // timeout the list is empty and the caller's size check fails.
    for (int i = 0; i < 500 && !fs::exists(record_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<std::string> args;
    std::ifstream in(record_);
    std::string line;
    while (std::getline(in, line)) args.push_back(line);
    return args;
  }
  Services services_;
  fs::path record_;
};

TEST_F(Viewer, OpensTheFileAsOneArgumentWithoutAShell) {
  // Quotes, semicolon, $( ) and blanks would each be split or interpreted by a shell. The path
  // must arrive as one argument, byte for byte, which the recorded length confirms.
  const std::string path = env_.Path("home").string() + "/walk \"report\"; rm -rf x $(id) .kxrep";
  std::ofstream(path) << "report";
  ASSERT_TRUE(OpenWithDefaultViewer(".kxrep", path, false));
  const std::vector<std::string> args = ViewerArguments();
  ASSERT_EQ(args.size(), 2u);
  EXPECT_EQ(args[0], "6:--open");
  EXPECT_EQ(args[1], std::to_string(path.size()) + ":" + path);
  EXPECT_TRUE(services_.errors.empty());
}

TEST_F(Viewer, UrlsGoToTheSchemesHandler) {
  // An empty extension marks the second argument as a URL. It too arrives whole, 26 characters
  // including the "?" and ";".
  ASSERT_TRUE(OpenWithDefaultViewer("", "kxtest://host/page?a=1;b=2", false));
  const std::vector<std::string> args = ViewerArguments();
  ASSERT_EQ(args.size(), 2u);
  EXPECT_EQ(args[1], "26:kxtest://host/page?a=1;b=2");
}

TEST_F(Viewer, FindOnlyAndNoViewer) {
  // The extension is accepted without its leading dot. The final true asks whether a viewer exists
  // and starts nothing, hence the check below that no record was written.
  EXPECT_TRUE(OpenWithDefaultViewer("kxrep", "", true));
  EXPECT_FALSE(OpenWithDefaultViewer(".kx-unknown", "", true));
  EXPECT_FALSE(fs::exists(record_));
  EXPECT_FALSE(OpenWithDefaultViewer("", "kxnone://nowhere", false));
  // Exactly one message: the failed search for ".kx-unknown" above stayed silent, and just the
  // failed attempt to open reported.
  ASSERT_EQ(services_.errors.size(), 1u);
  EXPECT_EQ(services_.errors[0],
            "Windows can't locate the default WEB browser! Please visit URL kxnone://nowhere");
}

}  // namespace
