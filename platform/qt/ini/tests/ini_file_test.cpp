// INI files: case-insensitive names, enumeration in file order, writes that
// replace the file atomically and change only their own lines, damaged files.
#include "kxqt/IniFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/temp_env.h"

namespace {

namespace fs = std::filesystem;
using kx::qt::IniFile;

// Runs IniFile against a real file in a temporary folder and compares both what it returns and the
// exact bytes left on disk. Put writes the starting contents directly, the test then calls
// IniFile, and Bytes reads the file back without going through the parser. Because IniFile reads
// the file on each call, a test may change the file between two calls on the same object. The
// expected strings spell out line ends and blanks, so a change to how lines are written shows up
// here even when the values still read correctly.
class Ini : public ::testing::Test {
 protected:
  fs::path File() const { return env_.Path("groups.ini"); }
  QString FileName() const { return QString::fromStdString(File().string()); }

  // Truncates and rewrites the file in place. The stream closes on return, so the bytes are there
  // before the next IniFile call opens the file.
  void Put(const std::string &bytes) const {
    std::ofstream out(File(), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  // A file that does not exist gives an empty string, just as an empty one does.
  std::string Bytes() const {
    std::ifstream in(File(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  kxtest::TempEnvironment env_;
};

QStringList List(std::initializer_list<const char *> names) {
  QStringList list;
  for (const char *name : names) list.append(QString::fromUtf8(name));
  return list;
}

TEST_F(Ini, NamesCompareWithoutLetterCase) {
  Put("[Core]\r\nMIB_1=SNMPv2-MIB\r\n[Straße]\r\nÄrger=1\r\n");
  IniFile ini(FileName());
  EXPECT_EQ(ini.ReadString("core", "mib_1").toStdString(), "SNMPv2-MIB");
  EXPECT_EQ(ini.ReadString("CORE", "MIB_1").toStdString(), "SNMPv2-MIB");
  // Case folding goes character by character, so "ß" does not match "SS" and the fallback comes
  // back.
  EXPECT_EQ(ini.ReadString(QString::fromUtf8("STRASSE"), "x", "none").toStdString(), "none");
  EXPECT_EQ(ini.ReadString(QString::fromUtf8("straße"), QString::fromUtf8("ärger")).toStdString(), "1");
  // The blanks in the argument are trimmed before the comparison, but the whole name must match:
  // "cor" is no match for "Core".
  EXPECT_TRUE(ini.SectionExists(" core "));
  EXPECT_FALSE(ini.SectionExists("cor"));

  // A write under another spelling changes the existing key, keeping its spelling.
  ASSERT_TRUE(ini.WriteString("CORE", "mib_1", "IF-MIB"));
  EXPECT_EQ(Bytes(), "[Core]\r\nMIB_1=IF-MIB\r\n[Straße]\r\nÄrger=1\r\n");
}

TEST_F(Ini, EnumerationFollowsTheFile) {
  Put("stray=before any section\n"
      "[Second]\n"
      "; a comment, not a key\n"
      "b = 2\n"
      "A=1\n"
      "[First]\n"
      "only=here\n"
      "[second]\n"
      "B=again\n"
      "c=\"  quoted  \"\n"
      "d='x'\n"
      "e=\"unbalanced\n");
  IniFile ini(FileName());
  EXPECT_EQ(ini.SectionNames(), List({"Second", "First"}));
  // Both "[Second]" and "[second]" contribute. "B" in the later one repeats "b" and is dropped,
  // and the earlier spelling stays.
  EXPECT_EQ(ini.KeyNames("SECOND"), List({"b", "A", "c", "d", "e"}));
  EXPECT_EQ(ini.KeyNames("missing"), QStringList());
  // The first occurrence wins; blanks around values go, enclosing quotes too.
  EXPECT_EQ(ini.ReadString("second", "b").toStdString(), "2");
  EXPECT_EQ(ini.ReadString("second", "c").toStdString(), "  quoted  ");
  EXPECT_EQ(ini.ReadString("second", "d").toStdString(), "x");
  EXPECT_EQ(ini.ReadString("second", "e").toStdString(), "\"unbalanced");
  // The stray entry stands before any header, and a header with an empty name is never recognised,
  // so an empty section name finds nothing.
  EXPECT_EQ(ini.ReadString("", "stray", "none").toStdString(), "none");
}

TEST_F(Ini, ReadInteger) {
  Put("[N]\na=12\nb=-7\nc=0x1F\nd=abc\ne=\nf=99999999999\ng= 42 \nh=12abc\ni=--5\n");
  IniFile ini(FileName());
  // -1 is the fallback, so those rows expect a refusal. 99999999999 fits 64 bits but not an int,
  // "12abc" is refused as a whole, and "--5" still begins with "-" once one sign is removed.
  // "0x1F" is read in base 16 as 31.
  const std::vector<std::pair<const char *, int>> cases = {
      {"a", 12}, {"b", -7}, {"c", 31}, {"d", -1}, {"e", -1},
      {"f", -1}, {"g", 42}, {"h", -1}, {"i", -1}, {"missing", -1},
  };
  for (const auto &[key, expected] : cases) EXPECT_EQ(ini.ReadInteger("n", key, -1), expected) << key;
}

TEST_F(Ini, WritesChangeOnlyTheirLines) {
  struct Case {
    const char *what;
    std::string before;  // "<none>" for no file
    std::function<bool(IniFile &)> edit;
    std::string after;
  };
  // An edited line is rebuilt as key=value, so "  x = 1  " becomes "x=5" and loses its blanks. A
  // blank line belongs to the section above it, which is why erasing A also takes the one before
  // "[B]".
  const std::vector<Case> cases = {
      {"a new file", "<none>", [](IniFile &ini) { return ini.WriteString("Core", "MIB_1", "SNMPv2-MIB"); },
       "[Core]\r\nMIB_1=SNMPv2-MIB\r\n"},
      {"a new section after the others, with the file's own line ends", "[A]\nx=1\n",
       [](IniFile &ini) { return ini.WriteString("B", "y", "2"); }, "[A]\nx=1\n\n[B]\ny=2\n"},
      {"a new key at the end of its section, before the blank line", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n",
       [](IniFile &ini) { return ini.WriteString("a", "z", "3"); },
       "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n"},
      {"a new key goes to the first of two sections of one name", "[A]\nx=1\n[B]\n[A]\nw=0\n",
       [](IniFile &ini) { return ini.WriteString("A", "z", "3"); }, "[A]\nx=1\nz=3\n[B]\n[A]\nw=0\n"},
      {"a key of the second occurrence is changed where it is", "[A]\nx=1\n[B]\n[A]\nw=0\n",
       [](IniFile &ini) { return ini.WriteString("A", "w", "9"); }, "[A]\nx=1\n[B]\n[A]\nw=9\n"},
      {"an existing key: only its line changes", "; header\r\n[A]\r\n  x = 1  \r\n; note\r\ny=2\r\n",
       [](IniFile &ini) { return ini.WriteString("A", "X", "5"); },
       "; header\r\n[A]\r\nx=5\r\n; note\r\ny=2\r\n"},
      {"deleting a key removes each of its lines", "[A]\nx=1\ny=2\nX=3\n",
       [](IniFile &ini) { return ini.DeleteKey("a", "x"); }, "[A]\ny=2\n"},
      {"erasing a section removes every occurrence with its lines", "[A]\nx=1\n\n[B]\ny=2\n[a]\nz=3\n",
       [](IniFile &ini) { return ini.EraseSection("A"); }, "[B]\ny=2\n"},
      {"deleting what is not there changes nothing", "[A]\nx=1",
       [](IniFile &ini) { return ini.DeleteKey("A", "q"); }, "[A]\nx=1"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(File());
    if (c.before != "<none>") Put(c.before);
    IniFile ini(FileName());
    // Success is also reported when there was nothing to change, as in the last case.
    EXPECT_TRUE(c.edit(ini));
    EXPECT_EQ(Bytes(), c.after);
  }
}

TEST_F(Ini, EveryWriteReplacesTheFileAtOnce) {
  Put("[A]\nx=1\n");
  // Differs from the 0644 given to new files, so the check below proves that the mode came from
  // the replaced file.
  chmod(File().c_str(), 0664);
  struct stat before {};
  ASSERT_EQ(stat(File().c_str(), &before), 0);
  IniFile writer(FileName());
  IniFile reader(FileName());
  // Reading once before the write makes a value cached in the reader show up as a stale "1" below.
  EXPECT_EQ(reader.ReadString("A", "x").toStdString(), "1");

  ASSERT_TRUE(writer.WriteString("A", "x", "2"));
  // Another reader (another process, as well) sees the value at once.
  EXPECT_EQ(reader.ReadString("A", "x").toStdString(), "2");
  EXPECT_EQ(IniFile(FileName()).ReadString("a", "X").toStdString(), "2");

  // Replaced by rename, not rewritten in place; mode kept; no temporary file left.
  struct stat after {};
  ASSERT_EQ(stat(File().c_str(), &after), 0);
  // A rewrite in place would keep the inode number; a file renamed over the old one brings its
  // own.
  EXPECT_NE(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode & 07777, 0664u);
  size_t files = 0;
  for (const auto &entry : fs::directory_iterator(env_.Root())) {
    // Matching by prefix also counts a leftover whose name is groups.ini plus a suffix, which
    // would raise the total to 2.
    files += entry.path().filename().string().starts_with("groups.ini") ? 1 : 0;
  }
  EXPECT_EQ(files, 1u);

  // A change made in place by someone else is read back, also at an equal size.
  Put("[A]\nx=3\n");
  EXPECT_EQ(writer.ReadString("A", "x").toStdString(), "3");
}

TEST_F(Ini, DamagedFileReadsWhatItCanAndLosesNothing) {
  // The NUL is appended as a char, because a std::string built from a literal would stop at it.
  const std::string damaged = std::string(
                                  "\xEF\xBB\xBF"
                                  "garbage before sections\r\n"
                                  "[Core]\r\n"
                                  "MIB_1=SNMPv2-MIB\r\n"
                                  "\xFF\xFE binary \x01 line\r\n"
                                  "no equals sign here\r\n"
                                  "MIB_2=IF-\xC3MIB\r\n"
                                  "[Broken\r\n"
                                  "MIB_1=IP-MIB\r\n"
                                  "=value without key\r\n"
                                  "[]\r\n"
                                  "nul") +
                              '\0' + "byte=1\r\n" + "tail=cut off";
  Put(damaged);
  IniFile ini(FileName());
  // "[Broken" opens a section without its "]", while "[]" opens none, so the lines after it,
  // "tail" among them, still belong to Broken.
  EXPECT_EQ(ini.SectionNames(), List({"Core", "Broken"}));
  EXPECT_EQ(ini.KeyNames("core"), List({"MIB_1", "MIB_2"}));
  EXPECT_EQ(ini.ReadString("core", "MIB_1").toStdString(), "SNMPv2-MIB");
  // 0xC3 starts a two-byte sequence, but "M" cannot continue it, so it decodes to U+FFFD, which is
  // EF BF BD in UTF-8.
  EXPECT_EQ(ini.ReadString("core", "MIB_2").toStdString(), "IF-\xEF\xBF\xBDMIB");
  EXPECT_EQ(ini.ReadString("broken", "MIB_1").toStdString(), "IP-MIB");
  EXPECT_EQ(ini.ReadString("broken", "tail").toStdString(), "cut off");

  // Each write keeps every other byte of the file.
  ASSERT_TRUE(ini.WriteString("Core", "MIB_3", "TCP-MIB"));
  ASSERT_TRUE(ini.WriteString("Broken", "tail", "fixed"));
  ASSERT_TRUE(ini.WriteString("New", "k", "v"));
  std::string expected = damaged;
  // The MIB_2 line is the last line of Core that is not blank, so the new key lands right before
  // "[Broken".
  expected.insert(expected.find("[Broken"), "MIB_3=TCP-MIB\r\n");
  // The tail line had no line end and keeps none when its value changes. Adding the section New
  // then gives it one, followed by a blank line, the header and the entry.
  expected.replace(expected.find("tail=cut off"), std::string::npos, "tail=fixed\r\n\r\n[New]\r\nk=v\r\n");
  EXPECT_EQ(Bytes(), expected);
}

TEST_F(Ini, AFileThatCannotBeReadIsNeverReplaced) {
  fs::create_directory(File());  // exists, but is no file
  IniFile ini(FileName());
  // A directory passes stat but is no regular file, so reads work on an empty document and writes
  // stop before replacing anything.
  EXPECT_EQ(ini.SectionNames(), QStringList());
  EXPECT_FALSE(ini.WriteString("A", "x", "1"));
  EXPECT_TRUE(fs::is_directory(File()));

  // Here stat reports that nothing exists, which counts as a new file; the write itself then fails
  // for want of the folder.
  IniFile nowhere(QString::fromStdString(env_.Path("missing/folder/x.ini").string()));
  EXPECT_FALSE(nowhere.WriteString("A", "x", "1"));
}

TEST_F(Ini, NamesAndValuesThatWouldChangeTheStructureAreRefused) {
  Put("[A]\r\nx=1\r\n");
  const std::string original = Bytes();
  IniFile ini(FileName());
  struct Case {
    const char *section, *key, *value;
  };
  // Written out, these would read back as something else: a line break would start another line,
  // "k=v" would split at its first "=", "[B]" would become a header and "; note" a comment. The
  // section "  " is empty once trimmed.
  const std::vector<Case> cases = {
      {"A", "x", "1\r\n[Evil]\r\ny=2"},
      {"A", "x", "1\nz=3"},
      {"A\n[B]", "x", "1"},
      {"", "x", "1"},
      {"  ", "x", "1"},
      {"A", "", "1"},
      {"A", "k=v", "1"},
      {"A", "[B]", "1"},
      {"A", "; note", "1"},
      {"A", "line\rkey", "1"},
  };
  for (const Case &c : cases) {
    EXPECT_FALSE(ini.WriteString(c.section, c.key, c.value)) << c.section << "/" << c.key;
  }
  EXPECT_EQ(Bytes(), original);
  // Blanks around names are trimmed, as the file's names are.
  ASSERT_TRUE(ini.WriteString(" A ", " y ", "2"));
  EXPECT_EQ(Bytes(), "[A]\r\nx=1\r\ny=2\r\n");
}

}  // namespace
