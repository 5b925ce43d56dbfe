// Reading and writing the registration folder's data files.
#include "datafolders/data_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <clocale>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/ascii_case.h"
#include "platform/errors.h"
#include "platform/lasterror.h"
#include "platform/text.h"
#include "testsupport/compiled_locale.h"
#include "testsupport/file_text.h"
#include "testsupport/temp_env.h"

namespace {

// The stream is a temporary, so it is flushed and closed when its statement ends. The returned
// path therefore names a complete file and can go straight into a Load call. Binary mode keeps
// line endings exactly as the caller wrote them.
std::string WriteFile(const kxtest::TempEnvironment &env, const std::string &name, const std::string &text) {
  std::string path = env.Path(name).string();
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// An empty `value` stands for a key that was dropped, because GetValue gives back an empty string
// for a key it does not hold.
struct ParseCase {
  const char *what;
  const char *text;
  const char *section;
  const char *key;
  const char *value;  // expected GetValue
};

// GoogleTest finds this overload through the type's namespace and prints the case's label in place
// of the struct's raw bytes.
void PrintTo(const ParseCase &c, std::ostream *os) {
  *os << c.what;
}

class DataFileParse : public testing::TestWithParam<ParseCase> {};

TEST_P(DataFileParse, ReadsValue) {
  kxtest::TempEnvironment env;
  const ParseCase &c = GetParam();
  std::string path = WriteFile(env, "f.ini", c.text);
  kx::CDataFile file;
  DWORD result = 99;
  ASSERT_TRUE(file.Load(path, &result, 1));
  EXPECT_EQ(result, kx::kDataFileStarted);
  EXPECT_EQ(file.GetValue(c.section, c.key), c.value) << c.what;
}

// Both the parameterised test and the Turkish locale test run these rows, so a new row has to hold
// under either locale. The first = or : splits a line, then blanks and further separators are
// trimmed from the front of the value: "a==b" splits into "a" and "=b", which becomes "b", while "
// =:= " trims to nothing and the key is dropped. A header ends at its last ], so "[a]b]" names
// "a]b". "[Other" has no ] and opens nothing, so the K=V after it still lands in Module.
const ParseCase kParseCases[] = {
    {"plain", "\r\n[Module]\r\nModule Identity=IF-MIB\r\n\r\n", "Module", "Module Identity", "IF-MIB"},
    {"other case and blanks", "[mODULE]\nmodule identity  =   IF-MIB  \n", "Module", "Module Identity",
     "IF-MIB"},
    {"colon separator", "[Module]\nModule Identity: IF-MIB\n", "Module", "Module Identity", "IF-MIB"},
    {"drive letter keeps colon", "[Module]\nSource Path=C:\\mibs\\if.mib\n", "Module", "Source Path",
     "C:\\mibs\\if.mib"},
    {"value with inner separators", "[Module]\nRoot OID=a=b:c\n", "Module", "Root OID", "a=b:c"},
    {"key before any section dropped", "Module Identity=X\n[Module]\n", "Module", "Module Identity", ""},
    {"line of = and text dropped", "[Module]\n=Module Identity\n", "Module", "Module Identity", ""},
    {"value of separators dropped", "[Module]\nModule Identity= =:= \n", "Module", "Module Identity", ""},
    {"key without separator dropped", "[Module]\nModule Identity\n", "Module", "Module Identity", ""},
    {"text after ] joins the name", "[Module] x\nModule Identity=A\n", "Module x", "Module Identity", "A"},
    {"header without ] ignored", "[Module]\n[Other\nK=V\n", "Module", "K", "V"},
    {"duplicate key replaces", "[Module]\nK=1\nK=2\n", "Module", "K", "2"},
    {"duplicate section merges", "[A]\nK=1\n[B]\n[a]\nL=2\n", "A", "L", "2"},
    {"comments skipped", "[A]\n;K=1\n# K=2\nK=3\n", "A", "K", "3"},
    {"tabs trimmed", "[A]\n\tK\t=\tv\t\r\n", "A", "K", "v"},
    {"blanks around a colon", "[A]\nkey : value\n", "A", "key", "value"},
    {"value keeps a later =", "[A]\na=b=c\n", "A", "a", "b=c"},
    {"leading separators of a value trimmed", "[A]\na==b\n", "A", "a", "b"},
    {"empty value dropped", "[A]\nkey=\n", "A", "key", ""},
    {"last ] ends the name", "[a]b]\nK=V\n", "a]b", "K", "V"},
    {"keys differing in case are one", "[Net]\nMIB_1=X\n[NET]\nmib_1=Y\n", "net", "MIB_1", "Y"},
    // As a text editor saves it: the first header still opens its section.
    {"UTF-8 signature before the first header", "\xEF\xBB\xBF[Aliases]\r\nMY-ALIAS=IF-MIB\r\n", "Aliases",
     "MY-ALIAS", "IF-MIB"},
};

// Rows are numbered by position in the generated test names, so inserting one in the middle
// renumbers the ones after it.
INSTANTIATE_TEST_SUITE_P(Cases, DataFileParse, testing::ValuesIn(kParseCases));

// The windowed programs run under the user's C locale; a Turkish one keeps
// 'I' and 'i' apart in the C library's folding, and the module lists read
// no registration ("Module Identity" against the stored "module identity").
TEST(DataFile, ATurkishLocaleReadsTheSameKeys) {
  // Copied into a string because a later setlocale call may overwrite the buffer that the returned
  // pointer refers to.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  {
    kxtest::CompiledLocale turkish("tr_TR.UTF-8");
    ASSERT_TRUE(turkish.Ok());
    ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr);
    // This proves that Turkish folding is really in force. Under a locale that folds 'I' to 'i'
    // the checks below would pass without testing anything.
    ASSERT_NE(std::tolower('I'), 'i') << "the locale folds as Turkish does";
    // Each row gets its own folder and file object, so a value left from an earlier row cannot
    // satisfy a later one.
    for (const ParseCase &c : kParseCases) {
      kxtest::TempEnvironment env;
      kx::CDataFile file;
      DWORD result = 99;
      ASSERT_TRUE(file.Load(WriteFile(env, "f.ini", c.text), &result, 1));
      EXPECT_EQ(file.GetValue(c.section, c.key), c.value) << c.what;
    }
    EXPECT_EQ(kx::CompareNoCase("ROOT OID", "root oid"), 0);
    EXPECT_EQ(kx::AsciiCaseCompare("SNMPv2-MIB", "snmpv2-mib"), 0);
    // Only the first six characters count, so the X in seventh place does not make the strings
    // differ.
    EXPECT_EQ(kx::AsciiCaseCompareN("MIB-II", "mib-iiX", 6), 0);
    // The strings agree for three characters and then the first one ends, which sorts the shorter
    // string before the longer.
    EXPECT_LT(kx::AsciiCaseCompare("mib", "MIBS"), 0);
    EXPECT_EQ(kx::AsciiToUpper('i'), 'I');
    // The locale belongs to the whole process, so later tests in this program would otherwise run
    // under Turkish rules.
    std::setlocale(LC_ALL, before.c_str());
  }
}

// The mode changes only how key names are stored. Finding the section ignores case in both modes,
// as "ALIASES" and "aliases" both reach [Aliases].
TEST(DataFile, NameModeOneLowersNamesModeZeroKeepsThem) {
  kxtest::TempEnvironment env;
  std::string path = WriteFile(env, "a.ini", "[Aliases]\nMy-Alias=IF-MIB\n");
  kx::CDataFile lowered;
  DWORD result = 0;
  ASSERT_TRUE(lowered.Load(path, &result, 1));
  EXPECT_EQ(lowered.GetFirstKey("ALIASES")->name, "my-alias");
  kx::CDataFile kept;
  ASSERT_TRUE(kept.Load(path, &result, 0));
  const kx::CDataFile::Key *key = kept.GetFirstKey("aliases");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->name, "My-Alias");
  // GetNextKey receives only the section name, so it relies on the position that the GetFirstKey
  // call before it left behind. With a single key, the next step is already the end.
  EXPECT_EQ(kept.GetNextKey("aliases"), nullptr);
}

// An empty path and a file that cannot be opened give different codes, and neither leaves any
// section in the object.
TEST(DataFile, LoadResultCodes) {
  kxtest::TempEnvironment env;
  kx::CDataFile file;
  DWORD result = 99;
  EXPECT_FALSE(file.Load("", &result, 1));
  EXPECT_EQ(result, kx::kDataFileNoPath);
  EXPECT_TRUE(file.Sections().empty());
  EXPECT_FALSE(file.Load(env.Path("missing.ini").string(), &result, 1));
  EXPECT_EQ(result, kx::kDataFileCannotOpen);
  EXPECT_TRUE(file.Sections().empty());
}

TEST(DataFile, SavesRegistrationByteExact) {
  kxtest::TempEnvironment env;
  kx::CDataFile file;
  file.SetValue("Module", "Module Identity", "IF-MIB", "");
  file.SetValue("Module", "Root OID", "1.3.6.1.2.1.31", "");
  file.SetValue("Module", "Database Path", "/db/IF-MIB.smidb", "");
  std::string path = env.Path("IF-MIB.ini").string();
  DWORD result = 0;
  ASSERT_TRUE(file.Save(path, &result));
  // The expected text fixes the layout: a blank line before the header, keys in the order they
  // were set, no blanks around =, and a blank line at the end.
  EXPECT_EQ(kxtest::ReadFileText(path),
            "\r\n[Module]\r\nModule Identity=IF-MIB\r\nRoot OID=1.3.6.1.2.1.31\r\n"
            "Database Path=/db/IF-MIB.smidb\r\n\r\n");

  kx::CDataFile nameOnly;
  nameOnly.SetValue("Module", "Module Identity", "X", "");
  // Saving a shorter text to the same path shows that the file is replaced whole; bytes left from
  // the longer one would break the comparison.
  ASSERT_TRUE(nameOnly.Save(path, &result));
  EXPECT_EQ(kxtest::ReadFileText(path), "\r\n[Module]\r\nModule Identity=X\r\n\r\n");
}

// Save does not create missing parent folders; it reports the same code as a Load that cannot open
// its file.
TEST(DataFile, SaveIntoMissingFolderFails) {
  kxtest::TempEnvironment env;
  kx::CDataFile file;
  DWORD result = 0;
  EXPECT_FALSE(file.Save(env.Path("no/such/folder/x.ini").string(), &result));
  EXPECT_EQ(result, kx::kDataFileCannotOpen);
}

// A write that runs out of room fails and leaves the old file as it was.
TEST(DataFile, FailedSaveKeepsOldFile) {
  kxtest::TempEnvironment env;
  std::string path = WriteFile(env, "keep.ini", "\r\n[Module]\r\nModule Identity=OLD\r\n\r\n");
  // The size limit and the ignored signal apply to a whole process, so they are set in a child and
  // the parent stays free to inspect the folder.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. Once it is
    // ignored, the write returns an error that Save can report.
    signal(SIGXFSZ, SIG_IGN);
    // Sixteen bytes are far too few for the 200-character value, so the write is bound to hit the
    // limit.
    struct rlimit limit = {16, 16};
    setrlimit(RLIMIT_FSIZE, &limit);
    kx::CDataFile file;
    file.SetValue("Module", "Module Identity", std::string(200, 'N'), "");
    DWORD result = 0;
    // Exit code 0 means that Save failed, as wanted. _exit skips the exit handlers and buffered
    // output copied from the parent.
    _exit(file.Save(path, &result) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed save was reported as success";
  EXPECT_EQ(kxtest::ReadFileText(path), "\r\n[Module]\r\nModule Identity=OLD\r\n\r\n");
  // No temporary file is left behind.
  size_t files = 0;
  for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(env.Root())) {
    if (entry.is_regular_file()) ++files;
  }
  EXPECT_EQ(files, 1u);
}

TEST(ReadIniKeyValues, KeepsKeysOfEverySectionInOrder) {
  kxtest::TempEnvironment env;
  std::string path = WriteFile(env, "r.ini",
                               "Database Path = /a.smidb\r\n; c\r\n[Module]\r\nModule Identity=A\r\n"
                               "Lonely\r\nDatabase Path=/b.smidb\r\n=x\r\n");
  // The entry already in the list shows that results are appended and nothing is cleared.
  std::vector<std::string> list = {"kept"};
  DWORD result = 77;
  ASSERT_TRUE(kx::ReadIniKeyValues(path, &result, &list));
  // On success the result code is left alone, unlike Load, which sets it.
  EXPECT_EQ(result, 77u);
  // The key ahead of the first header is kept here, though Load drops such keys. "Lonely" has no
  // separator and "=x" has no name, so both are left out.
  EXPECT_EQ(list, (std::vector<std::string>{"kept", "Database Path", "/a.smidb", "Module Identity", "A",
                                            "Database Path", "/b.smidb"}));
  kx::CDataFile file;
  ASSERT_TRUE(file.Load(path, &result, 1));
  EXPECT_EQ(file.GetValue("Module", "Database Path"), "/b.smidb");

  EXPECT_FALSE(kx::ReadIniKeyValues("", &result, &list));
  EXPECT_EQ(result, 0u);
  EXPECT_FALSE(kx::ReadIniKeyValues(env.Path("none").string(), &result, &list));
  EXPECT_EQ(result, 1u);
}

// A file of short distinct keys in one section, exactly `size` bytes long
// (size at least 64); its keys are "k0", "k1", ... with the values "v".
std::string ManyKeys(size_t size, size_t *keys) {
  std::string text = "[Many]\r\n";
  *keys = 0;
  for (;;) {
    std::string line = "k" + std::to_string(*keys) + "=v\r\n";
    // The 32 spare bytes leave room for the semicolon and the final line end, so the subtraction
    // below cannot wrap. For size 64 the header takes 8 bytes and four 6-byte lines bring the text
    // to 32; a fifth would need 70, so the loop stops.
    if (text.size() + line.size() + 32 > size) break;
    text += line;
    ++*keys;
  }
  text += ";";
  // The size already includes the semicolon, and the 2 is for the line end. For size 64 that gives
  // 64 - 33 - 2 = 29 filler characters.
  text.append(size - text.size() - 2, 'c');  // a comment fills the rest
  text += "\r\n";
  return text;
}

TEST(DataFile, FileAtTheLimitLoadsAndALongerOneIsRefused) {
  kxtest::TempEnvironment env;
  size_t keys = 0;
  std::string text = ManyKeys(kx::kMaxDataFileBytes, &keys);
  ASSERT_EQ(text.size(), kx::kMaxDataFileBytes);
  std::string atLimit = WriteFile(env, "limit.ini", text);
  std::string over = WriteFile(env, "over.ini", text + "x");

  // Every key is found once, in file order, however many there are.
  kx::CDataFile file;
  DWORD result = 0;
  ASSERT_TRUE(file.Load(atLimit, &result, 0));
  EXPECT_EQ(result, kx::kDataFileStarted);
  ASSERT_EQ(file.Sections().size(), 1u);
  ASSERT_EQ(file.Sections()[0]->keys.size(), keys);
  EXPECT_EQ(file.Sections()[0]->keys.back()->name, "k" + std::to_string(keys - 1));
  std::vector<std::string> list;
  EXPECT_TRUE(kx::ReadIniKeyValues(atLimit, &result, &list));
  // Each key adds two entries, its name and its value; the filler comment adds none.
  EXPECT_EQ(list.size(), 2 * keys);

  struct Reader {
    const char *name;
    std::function<BOOL(DWORD *)> read;
  };
  const Reader readers[] = {
      {"Load", [&](DWORD *r) { return file.Load(over, r, 0); }},
      {"ReadIniKeyValues", [&](DWORD *r) { return kx::ReadIniKeyValues(over, r, &list); }},
  };
  for (const Reader &reader : readers) {
    SCOPED_TRACE(reader.name);
    // Cleared before each reader, so an error left by the previous one cannot pass for this one's.
    SetLastError(0);
    result = 99;
    EXPECT_FALSE(reader.read(&result));
    EXPECT_EQ(result, kx::kDataFileTooLarge);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_TOO_LARGE));
  }
  // The object still held the keys of the file at the limit, so a refused Load must also empty
  // what an earlier one stored.
  EXPECT_TRUE(file.Sections().empty());
}

}  // namespace
