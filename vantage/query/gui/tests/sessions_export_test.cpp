// Agent profile export files: both formats written from the tree, "All" and
// "Selected", the summary texts, and imports into new import folders.
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "querygui/SessionsExport.h"
#include "sessions_support.h"
#include "testsupport/peers.h"

namespace {

using namespace sessionstest;

// Writes a tree of profile files, exports it into one file and imports that file again, for both
// export formats. Profiles are written below root_ before Open(), because the export walks the
// window's Store() and not the disk. An import creates a new folder below root_ and writes
// separate .apfx files into it, which the tests compare as sorted relative paths. Export files go
// under env_.Root(), outside the profile folder, so they do not show up among the imported
// profiles.
class SessionsExport : public SessionsTest {
 protected:
  // Three profiles at three depths, one for each protocol version: SNMPv1 in Lab, SNMPv2c in
  // Lab/Inner and SNMPv3 at the top. Community, get-bulk flag and security settings are set so
  // that a loss on the way through a format shows.
  void MakeTree() {
    Profile("Lab/router.apfx", "router", [](TAgentProfile &ap) {
      ap.sFAgentAddress = "192.0.2.1";
      ap.sFCommunity = "lab-ro";
    });
    Profile("Lab/Inner/v2.apfx", "v2", [](TAgentProfile &ap) {
      ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
      ap.bFUseGetBulk = false;
    });
    Profile("top.apfx", "top", [](TAgentProfile &ap) {
      ap.dwFSnmpProtocolVersion = SPV_SNMPv3;
      ap.dwFSecurityModel = smUsm;
      ap.dwFSecurityLevel = slAuth;
      ap.FUsmUser->SetUserSecurityName("md5user");
      ap.FUsmUser->SetAuthProtocol(apHmacMd5);
      ap.bFUseGetBulk = false;
    });
  }
  std::string Out(const std::string &name) const { return (env_.Root() / name).string(); }
  // The whole tree exported, and a file imported, in the form its name asks for.
  TSessionsExportResult ExportAll(const std::string &file) const {
    // The file name alone decides the format. The last argument, true, exports everything, so no
    // tree item has to be given.
    return IsExportFormatV1(file) ? ExportAgentProfilesV1(window_->Store(), kx::qt::kTreeNone, file, true)
                                  : ExportAgentProfilesV2(window_->Store(), kx::qt::kTreeNone, file, true);
  }
  TSessionsImportResult Import(const std::string &file) const {
    return IsExportFormatV1(file) ? ImportAgentProfilesV1(file, root_) : ImportAgentProfilesV2(file, root_);
  }
  static std::string ReadText(const std::string &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void ExpectXmllintAccepts(const std::string &path) {
    // Returns without the check when the tool is missing, so the rest of the calling test still
    // runs.
    if (!kxtest::RequireTool("xmllint")) return;
    std::string err;
    EXPECT_EQ(kxtest::RunCommand({"xmllint", "--noout", path}, 20000, nullptr, &err), 0) << err;
  }
  // The profile files below a folder, relative, sorted.
  static std::vector<std::string> Files(const std::string &folder) {
    std::vector<std::string> out;
    for (const auto &e : fs::recursive_directory_iterator(folder))
      if (e.is_regular_file() && e.path().extension() == ".apfx")
        out.push_back(fs::relative(e.path(), folder).string());
    // Directory iteration has no defined order, so the list is sorted before anyone compares it.
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(SessionsExport, BothFormatsRoundTripThroughImportFolders) {
  MakeTree();
  Open();
  for (const char *name : {"all.apfx", "all.apf"}) {
    SCOPED_TRACE(name);
    const std::string file = Out(name);
    const bool v1 = IsExportFormatV1(file);
    const TSessionsExportResult written = ExportAll(file);
    ASSERT_TRUE(written.written);
    EXPECT_EQ(written.count, 3);
    ExpectXmllintAccepts(file);
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // Exactly read and write for the owner, a stricter check than just finding no bits for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string text = ReadText(file);
    // Both formats mark each profile with its path in an XML comment; version 2 puts the path in
    // square brackets.
    EXPECT_NE(text.find(v1 ? "<!-- Profile: SNMP Agent Profiles/Lab/router -->"
                           : "<!-- Profile: [SNMP Agent Profiles/Lab/router] -->"),
              std::string::npos)
        << text;
    // A folder's path ends in a slash, which tells it apart from a profile of the same name.
    EXPECT_NE(text.find(v1 ? "<!-- Folder: SNMP Agent Profiles/Lab/ -->"
                           : "<!-- Folder: [SNMP Agent Profiles/Lab/] -->"),
              std::string::npos)
        << text;
    if (v1) {
      // SNMPv1: no "get_bulk"; SNMPv2c with get-bulk off: no repetitions.
      EXPECT_EQ(text.find("<non_repeaters>"), std::string::npos);
      size_t bulk = 0;
      // Each search starts one character past the last hit, so every tag counts once and the loop
      // ends.
      for (size_t at = text.find("<get_bulk>"); at != std::string::npos; at = text.find("<get_bulk>", at + 1))
        ++bulk;
      EXPECT_EQ(bulk, 2u);  // the SNMPv2c and SNMPv3 profiles
      EXPECT_NE(text.find("<get_bulk>false</get_bulk>"), std::string::npos);
      // No profile in the tree uses TSM, so no element with that prefix may appear.
      EXPECT_EQ(text.find("tsm_"), std::string::npos);
    }
  }
  const TSessionsImportResult first = ImportAgentProfilesV2(Out("all.apfx"), root_);
  ASSERT_TRUE(first.ok);
  EXPECT_EQ(first.imported, 3);
  // The first import finds the name "Imported" free; the second one below has to take "Imported
  // (1)" and leaves this folder as it is.
  EXPECT_EQ(first.folder, Path("Imported"));
  EXPECT_EQ(Files(first.folder),
            (std::vector<std::string>{"Lab/Inner/v2.apfx", "Lab/router.apfx", "top.apfx"}));
  TAgentProfile back;
  ASSERT_TRUE(back.LoadAgentProfileXml3(first.folder + "/Lab/router.apfx"));
  EXPECT_EQ(back.sFCommunity, "lab-ro");
  const TSessionsImportResult second = ImportAgentProfilesV1(Out("all.apf"), root_);
  ASSERT_TRUE(second.ok);
  EXPECT_EQ(second.imported, 3);
  EXPECT_EQ(second.folder, Path("Imported (1)"));
  // The same tree must come out of either format, folder for folder.
  EXPECT_EQ(Files(second.folder), Files(first.folder));
  TAgentProfile v3;
  ASSERT_TRUE(v3.LoadAgentProfileXml3(second.folder + "/top.apfx"));
  // Protocol version, security level and user name also survive the older format.
  EXPECT_EQ(v3.dwFSnmpProtocolVersion, SPV_SNMPv3);
  EXPECT_EQ(v3.dwFSecurityLevel, slAuth);
  EXPECT_EQ(v3.FUsmUser->GetUserSecurityName(), "md5user");
  TAgentProfile v2;
  ASSERT_TRUE(v2.LoadAgentProfileXml3(second.folder + "/Lab/Inner/v2.apfx"));
  EXPECT_FALSE(v2.bFUseGetBulk);
}

// A name that begins with a dot has no extension to drop: the folder shows
// its name, and an export and import keep it and the profiles inside it.
TEST_F(SessionsExport, FoldersNamedWithALeadingDotShowAndRoundTrip) {
  Profile(".old/router.apfx", "router");
  // Covers a profile whose own name starts with a dot, inside a folder that does too. Taking
  // ".hidden" for an extension would leave an empty name.
  Profile(".old/.hidden.apfx", ".hidden");
  Open();
  std::vector<std::string> texts = Texts();
  // Both lists are sorted, since the order of the items is not what this test is about.
  std::sort(texts.begin(), texts.end());
  std::vector<std::string> want = {"SNMP Agent Profiles", "  .old", "    .hidden", "    router"};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(texts, want);
  for (const char *name : {"dots.apfx", "dots.apf"}) {
    SCOPED_TRACE(name);
    const std::string file = Out(name);
    const TSessionsExportResult written = ExportAll(file);
    ASSERT_TRUE(written.written);
    const TSessionsImportResult back = Import(file);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.imported, 2);
    EXPECT_EQ(Files(back.folder), (std::vector<std::string>{".old/.hidden.apfx", ".old/router.apfx"}));
  }
}

// The tree shows "a.b", "a.c" and "lab.old" as "a", "a" and "lab"; the
// export keeps the folders' own names, and two profiles that hold one
// stored name (a file copied by hand) both come back.
TEST_F(SessionsExport, DottedFolderNamesAndSharedProfileNamesRoundTrip) {
  // "a.b" and "a.c" would fall together as one folder "a" if the export used the names that the
  // tree shows.
  Profile("a.b/p.apfx", "p");
  Profile("a.c/q.apfx", "q");
  Profile("lab.old/x.apfx", "dup");
  // The file name differs, but the stored name is "dup" again. Import names files by the stored
  // name, so the second one needs a number.
  Profile("lab.old/x copy.apfx", "dup");
  Open();
  for (const char *name : {"dotted.apfx", "dotted.apf"}) {
    SCOPED_TRACE(name);
    const std::string file = Out(name);
    const TSessionsExportResult written = ExportAll(file);
    ASSERT_TRUE(written.written);
    // Also 4 on the second pass: the folder that the first import made on disk is not in the Store
    // the window loaded.
    EXPECT_EQ(written.count, 4);
    const TSessionsImportResult back = Import(file);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.imported, 4);
    EXPECT_EQ(back.skipped, 0);
    // "dup (1).apfx" sorts before "dup.apfx" because a space comes before a dot.
    EXPECT_EQ(Files(back.folder), (std::vector<std::string>{"a.b/p.apfx", "a.c/q.apfx",
                                                            "lab.old/dup (1).apfx", "lab.old/dup.apfx"}));
  }
}

// Files written before folders kept their own names may hold two sibling
// folders of one name: the second merges into the first.
TEST_F(SessionsExport, SiblingFoldersOfOneNameMergeOnImport) {
  // The fragment is shared by both files. The two folders are called "a" but hold different
  // profiles, p and q, so a lost folder would show as a missing file.
  const std::string folders =
      "<folder><name>a</name><profile><name>p</name><protocol><access/></protocol></profile>"
      "</folder><folder><name>a</name><profile><name>q</name><protocol><access/>"
      "</protocol></profile></folder>";
  const std::string v2 = Out("twice.apfx"), v1 = Out("twice.apf");
  // Version 2 wraps the root folder in a "profiles" element after "general"; version 1 has it
  // directly below the document element. Each temporary stream closes at the end of its statement,
  // so the file is complete before it is read.
  std::ofstream(v2) << "<korinex_vantage_agent_profiles version=\"2.0\"><general/><profiles><root_folder>"
                    << folders << "</root_folder></profiles></korinex_vantage_agent_profiles>";
  std::ofstream(v1) << "<korinex_vantage_agent_profiles version=\"1.0\"><root_folder>" << folders
                    << "</root_folder></korinex_vantage_agent_profiles>";
  for (const std::string &file : {v2, v1}) {
    SCOPED_TRACE(file);
    const TSessionsImportResult result =
        file == v2 ? ImportAgentProfilesV2(file, root_) : ImportAgentProfilesV1(file, root_);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.imported, 2);
    // One folder "a" with both files: the second folder is neither numbered nor dropped.
    EXPECT_EQ(Files(result.folder), (std::vector<std::string>{"a/p.apfx", "a/q.apfx"}));
  }
}

TEST_F(SessionsExport, SelectedWritesOnlyTheSelectedProfile) {
  MakeTree();
  Open();
  const TSessionsExportResult folder =
      ExportAgentProfilesV2(window_->Store(), Item("Lab"), Out("folder.apfx"), false);
  // Lab contains profiles, yet the count is 0: selecting a folder does not select what is in it.
  EXPECT_EQ(folder.count, 0);
  EXPECT_EQ(ExportSummaryText(folder.count, "/x/folder.apfx"),
            "0 Vantage Agent Profiles exported to file\r\n\r\n/x/folder.apfx.");
  const TSessionsExportResult one =
      ExportAgentProfilesV2(window_->Store(), Item("Lab/router.apfx"), Out("one.apfx"), false);
  EXPECT_EQ(one.count, 1);
  // Only a count of 1 takes the singular; 0 and 2 use "Profiles".
  EXPECT_EQ(ExportSummaryText(one.count, "f"), "1 Vantage Agent Profile exported to file\r\n\r\nf.");
  const std::string text = ReadText(Out("one.apfx"));
  EXPECT_NE(text.find("<name>router</name>"), std::string::npos);
  EXPECT_EQ(text.find("<name>top</name>"), std::string::npos);
  EXPECT_NE(text.find("<name>Inner</name>"), std::string::npos);  // folders are always written
  EXPECT_EQ(ImportSummaryText(2, "/x/a.apfx", "Imported (1)"),
            "2 Vantage Agent Profiles imported from file\r\n\r\n/x/a.apfx\r\n\r\nto folder\r\n\r\nSNMP Agent "
            "Profiles/Imported (1).");
}

TEST_F(SessionsExport, ASingleProfileFileImportsNoProfile) {
  // Has the same extension as a version 2 export, so only the content shows that it is a single
  // profile.
  const std::string single = Profile("single.apfx", "single");
  const TSessionsImportResult result = ImportAgentProfilesV2(single, root_);
  EXPECT_TRUE(result.ok);
  // The file is accepted as valid but holds no list of profiles, so the result is ok with a count
  // of 0, and the import folder is created all the same.
  EXPECT_EQ(result.imported, 0);
  EXPECT_TRUE(fs::is_directory(Path("Imported")));
}

TEST_F(SessionsExport, HostileNamesStayInsideTheImportFolder) {
  const std::string file = Out("hostile.apfx");
  // Mixes names that would lead out of the folder with valid ones: a folder called "..", a profile
  // called "../../outside" and two profiles called "ok". The root folder has a name of its own,
  // "x", which must not become a folder.
  std::ofstream(file) << "<korinex_vantage_agent_profiles version=\"2.0\"><general/><profiles><root_folder>"
                         "<name>x</name>"
                         "<folder><name>..</name><profile><name>escaped</name><protocol><access/></protocol>"
                         "</profile></folder>"
                         "<profile><name>../../outside</name><protocol><access/></protocol></profile>"
                         "<profile><name>ok</name><protocol><access/></protocol></profile>"
                         "<profile><name>ok</name><protocol><access/></protocol></profile>"
                         "</root_folder></profiles></korinex_vantage_agent_profiles>";
  const TSessionsImportResult result = ImportAgentProfilesV2(file, root_);
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.imported, 2);
  // The entry in the ".." folder and the "../../outside" profile are skipped and counted, and the
  // import goes on with the rest.
  EXPECT_EQ(result.skipped, 2);
  // Lists all of root_ and not just the import folder, so a file written beside "Imported" would
  // show up.
  EXPECT_EQ(Files(root_), (std::vector<std::string>{"Imported/ok (1).apfx", "Imported/ok.apfx"}));
  // This directory is not covered by the listing of root_, so it needs a check of its own.
  EXPECT_FALSE(fs::exists(env_.Root() / "outside.apfx"));
}

// An export file kept in a folder whose name is not UTF-8 (made under
// another locale) imports again, in both formats.
TEST_F(SessionsExport, FilesInAFolderWhoseNameIsNotUtf8Import) {
  MakeTree();
  Open();
  // The byte E9 opens a three-byte sequence in UTF-8, and nothing follows it here, so the name
  // cannot be decoded as UTF-8. In Latin-1 it is a plain accented e.
  const std::string folder = Out("caf\xE9");
  ASSERT_TRUE(fs::create_directory(folder));
  for (const char *name : {"/all.apfx", "/all.apf"}) {
    SCOPED_TRACE(name);
    const std::string file = folder + name;
    const TSessionsExportResult written =
        IsExportFormatV1(file) ? ExportAgentProfilesV1(window_->Store(), kx::qt::kTreeNone, file, true)
                               : ExportAgentProfilesV2(window_->Store(), kx::qt::kTreeNone, file, true);
    ASSERT_TRUE(written.written);
    ExpectXmllintAccepts(file);
    const TSessionsImportResult read = Import(file);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.imported, 3);
    TAgentProfile back;
    ASSERT_TRUE(back.LoadAgentProfileXml3(read.folder + "/Lab/router.apfx"));
    EXPECT_EQ(back.sFCommunity, "lab-ro");
  }
}

// Containers nested as deep as a document may nest them are read without
// running out of stack: a profile below 9,990 "root_folder" levels imports,
// in both formats.
TEST_F(SessionsExport, DeeplyNestedContainersImport) {
  std::string open, close;
  // With the elements around and below them, the deepest one, "access", is at level 9995 in
  // version 2 (2 + 9990 + 3) and 9994 in version 1.
  for (int i = 0; i < 9990; ++i) {
    open += "<root_folder>";
    close += "</root_folder>";
  }
  const std::string profile = "<profile><name>deep</name><protocol><access/></protocol></profile>";
  const std::string v2 = Out("deep.apfx"), v1 = Out("deep.apf");
  std::ofstream(v2) << "<korinex_vantage_agent_profiles version=\"2.0\"><general/><profiles>" << open
                    << profile << close << "</profiles></korinex_vantage_agent_profiles>";
  std::ofstream(v1) << "<korinex_vantage_agent_profiles version=\"1.0\">" << open << profile << close
                    << "</korinex_vantage_agent_profiles>";
  for (const std::string &file : {v2, v1}) {
    const TSessionsImportResult result =
        file == v2 ? ImportAgentProfilesV2(file, root_) : ImportAgentProfilesV1(file, root_);
    ASSERT_TRUE(result.ok) << file;
    EXPECT_EQ(result.imported, 1) << file;
    // The file is directly in the import folder: nested containers without a name add no
    // directories.
    EXPECT_TRUE(fs::exists(result.folder + "/deep.apfx")) << file;
  }
}

TEST_F(SessionsExport, WrongFilesAndAFullSetOfImportFoldersAreRefused) {
  const std::string wrong = Out("wrong.apfx");
  std::ofstream(wrong)
      << "<korinex_vantage_agent_profiles version=\"1.0\"><profiles/></korinex_vantage_agent_profiles>";
  TSessionsImportResult result = ImportAgentProfilesV2(wrong, root_);
  EXPECT_FALSE(result.ok);
  // A known root element with another version is reported apart from other failures, so a caller
  // can tell the two cases apart.
  EXPECT_TRUE(result.badVersion);
  // Opening the stream again empties the file, so only the foreign root element is left in it. Its
  // version is right, so the refusal is due to the name.
  std::ofstream(wrong) << "<another_root version=\"2.0\"/>";
  EXPECT_FALSE(ImportAgentProfilesV2(wrong, root_).ok);
  fs::create_directory(Path("Imported"));
  // Together with "Imported" this takes 1001 names, up to and including "Imported (1000)", and
  // leaves the import none to use.
  for (int n = 1; n <= 1000; ++n) fs::create_directory(Path("Imported (" + std::to_string(n) + ")"));
  Profile("Imported/keep.apfx", "keep");
  // A file of this kind imports with ok when a folder is free, so the refusal below comes from the
  // folders and not from the file.
  const std::string good = Profile("Imported (1000)/single.apfx", "single");
  result = ImportAgentProfilesV2(good, root_);
  EXPECT_FALSE(result.ok);
  // With no free name the import must not fall back on an existing folder: "Imported" still holds
  // just the profile that was there.
  EXPECT_EQ(Files(Path("Imported")), std::vector<std::string>{"keep.apfx"});
}

}  // namespace
