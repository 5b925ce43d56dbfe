// The sectioned text data file as the windowed programs use it (the module
// groups file): parsing, the walk over sections and keys, and saving.
#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <sstream>

#include "kxui/DataFile.h"
#include "testsupport/temp_env.h"

namespace {

using kx::ui::CDataFile;

// Binary mode keeps the CR LF pairs as they are on disk, so the tests can compare line endings
// byte for byte. A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class DataFile : public ::testing::Test {
 protected:
  // Loads the text as a file.
  void Load(const std::string &text) {
    path = env.Path("groups.ini").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // file is loaded.
    std::ofstream(path, std::ios::binary) << text;
    DWORD status = 0;
    ASSERT_TRUE(file.Load(path, &status));
    EXPECT_EQ(status, 3u);
  }
  std::string Saved(CDataFile &data) {
    // Saving goes to a second file, which leaves the one written by Load in place for comparison
    // with the result.
    const std::string out = env.Path("saved.ini").string();
    DWORD status = 0;
    EXPECT_TRUE(data.Save(out, &status));
    return ReadAll(out);
  }
  // name=value of every key, sections as "[name]", in order.
  std::vector<std::string> Walk() {
    std::vector<std::string> out;
    std::string section;
    for (BOOL more = file.GetFirstSection(&section); more; more = file.GetNextSection(&section)) {
      out.push_back("[" + section + "]");
      // The key walk runs to its null inside the section walk, so the two positions must not
      // disturb each other.
      for (auto *key = file.GetFirstKey(section); key; key = file.GetNextKey(section))
        out.push_back(key->name + "=" + key->value);
    }
    return out;
  }

  kxtest::TempEnvironment env;
  std::string path;
  CDataFile file;
};

TEST_F(DataFile, SectionsAndKeysLoadAndSaveBack) {
  // Blanks around the equals sign are dropped, LF comes back as CR LF, and a blank line closes
  // each section.
  Load("[A]\nx=1\n[B]\ny = two\n");
  EXPECT_EQ(Walk(), (std::vector<std::string>{"[A]", "x=1", "[B]", "y=two"}));
  EXPECT_EQ(Saved(file), "[A]\r\nx=1\r\n\r\n[B]\r\ny=two\r\n\r\n");
}

TEST_F(DataFile, CrlfFileReadsBackTheSame) {
  // This text already has the form Save writes, so the round trip must give identical bytes, the
  // non-ASCII names included.
  Load("[Group one]\r\nMIB_1=IF-MIB\r\nMIB_2=SNMPv2-MIB\r\n\r\n[Grüße]\r\nMIB_1=Ümlaut-MIB\r\n\r\n");
  EXPECT_EQ(Walk(), (std::vector<std::string>{"[Group one]", "MIB_1=IF-MIB", "MIB_2=SNMPv2-MIB", "[Grüße]",
                                              "MIB_1=Ümlaut-MIB"}));
  const std::string saved = Saved(file);
  EXPECT_EQ(saved, ReadAll(path));
}

TEST_F(DataFile, LinesThatAreNotEntriesAreSkipped) {
  // A key without a value is dropped, with or without its equals sign. A colon at either end of a
  // value goes, as in ":v" and "C:", but one inside stays, as in "C:\x". Text after the closing
  // bracket joins the section name.
  Load(
      "before=header\n; comment\n[S]\n# another\nk=\nk\nflag=:v\ndir=C:\\x\npath=C:\n[G] "
      "tail\ng=1\n[G\nh=2\n");
  EXPECT_EQ(Walk(),
            (std::vector<std::string>{"[S]", "flag=v", "dir=C:\\x", "path=C", "[G tail]", "g=1", "h=2"}))
      << "a header without its bracket is ignored and the current section stays";
  // The two keys are g and h: the broken header "[G" opened no section, so h=2 landed here.
  EXPECT_EQ(file.FindSection("G tail")->keys.size(), 2u);
}

TEST_F(DataFile, ASectionNamedAgainIsTheSameSection) {
  // The section keeps the spelling of its first header, while X=3 replaces x=1 in the first place,
  // ahead of y.
  Load("[A]\nx=1\ny=2\n[a]\nX=3\nz=4\n");
  EXPECT_EQ(Walk(), (std::vector<std::string>{"[A]", "X=3", "y=2", "z=4"}))
      << "a key keeps its first place, with the letter case and value of its last";
  EXPECT_NE(file.FindSection("a"), nullptr);
}

TEST_F(DataFile, FindIgnoresCase) {
  Load("[Group]\nMIB_1=IF-MIB\n");
  ASSERT_NE(file.FindSection("GROUP"), nullptr);
  EXPECT_EQ(file.FindSection("GROUP")->name, "Group");
  ASSERT_NE(file.FindKey("group", "mib_1"), nullptr);
  EXPECT_EQ(file.FindKey("group", "mib_1")->value, "IF-MIB");
  EXPECT_EQ(file.FindKey("other", "mib_1"), nullptr);
  // Adding fails for a name that differs from an existing one just by case.
  EXPECT_FALSE(file.AddSection("GROUP"));
  EXPECT_TRUE(file.AddSection("Second"));
}

TEST_F(DataFile, FreshFilesSave) {
  // An object that was never loaded starts its output with the nameless section. Empty, that is a
  // lone blank line, which is why the named case below begins with one; with a key it is written
  // without a header.
  CDataFile empty;
  EXPECT_EQ(Saved(empty), "\r\n");
  CDataFile unnamed;
  ASSERT_TRUE(unnamed.SetValue("", "k", "v"));
  EXPECT_EQ(Saved(unnamed), "k=v\r\n\r\n");
  CDataFile named;
  ASSERT_TRUE(named.SetValue("Group", "MIB_1", "IF-MIB"));
  EXPECT_EQ(Saved(named), "\r\n[Group]\r\nMIB_1=IF-MIB\r\n\r\n");
}

TEST_F(DataFile, LoadStatusesAndTheEmptyFile) {
  // The 9 is no expected status, so the 0 below must have been written by Load.
  DWORD status = 9;
  EXPECT_FALSE(file.Load("", &status));
  EXPECT_EQ(status, 0u);
  EXPECT_FALSE(file.Load(env.Path("missing.ini").string(), &status));
  EXPECT_EQ(status, 1u);
  std::string name;
  EXPECT_FALSE(file.GetFirstSection(&name)) << "content cleared";
  // An empty file still loads with status 3, yet it yields no section, not even a nameless one.
  Load("");
  EXPECT_FALSE(file.GetFirstSection(&name));
  EXPECT_EQ(file.GetFirstKey(""), nullptr);
}

TEST_F(DataFile, SavingLeavesTheLocaleAndAFailedSaveTheOldFile) {
  // A null argument queries the locale without setting it. The copy is needed because later
  // setlocale calls may overwrite the returned text.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  Load("[A]\nx=1\n");
  CDataFile data;
  ASSERT_TRUE(data.SetValue("A", "x", "2"));
  DWORD status = 0;
  EXPECT_FALSE(data.Save(env.Path("no/such/folder/groups.ini").string(), &status));
  EXPECT_EQ(status, 1u);
  // The save replaces the loaded x=1 entirely; the leading blank line shows that this object was
  // not the one loaded.
  ASSERT_TRUE(data.Save(path, &status));
  EXPECT_EQ(ReadAll(path), "\r\n[A]\r\nx=2\r\n\r\n");
  EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), before) << "no process-wide locale change";
}

TEST_F(DataFile, KeysWalkInsideTheSectionWalk) {
  Load("[G1]\nMIB_1=A\nMIB_2=B\n[G2]\nMIB_1=C\n");
  EXPECT_EQ(Walk(), (std::vector<std::string>{"[G1]", "MIB_1=A", "MIB_2=B", "[G2]", "MIB_1=C"}));
  EXPECT_EQ(file.GetFirstKey("missing"), nullptr);
  EXPECT_EQ(file.GetNextKey("missing"), nullptr);
}

}  // namespace
