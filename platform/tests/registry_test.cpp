// The file-backed registry: values, keys, sizing rules, wide forms, and
// concurrent writers in several processes.
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/folders.h"
#include "platform/process.h"
#include "platform/registry_replace.h"
#include "platform/text.h"
#include "testsupport/temp_env.h"

namespace {

// Exercises the registry calls on a key opened afresh for each test, and checks them against the
// text file that holds the data. Tests set values through a handle, then read user.reg or
// machine.reg directly, or put new text in its place to act as another process before asking
// through the same handle again. Handles therefore have to follow the file and cannot answer from
// what this process last saw. The temporary environment is a member, so it exists before SetUp
// opens the key and outlives the close in TearDown.
class Registry : public ::testing::Test {
 protected:
  // A failed assertion here makes the framework skip the test body, so the tests can use key_
  // without checking it.
  void SetUp() override {
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Korinex\\Test", 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &key_, nullptr),
              ERROR_SUCCESS);
  }
  void TearDown() override { RegCloseKey(key_); }

  // Asks twice: the first call has no buffer and yields the size, the second fills a string of
  // that size. The result is the raw data, so a text value comes back with its terminating NUL and
  // has to be compared with a string that includes it. An error in the first call gives the marker
  // text, which tests use to show that a value is gone.
  std::string Query(HKEY key, const char *name, DWORD *type = nullptr) {
    DWORD size = 0;
    if (RegQueryValueEx(key, name, nullptr, type, nullptr, &size) != ERROR_SUCCESS) return "<missing>";
    std::string data(size, '\0');
    EXPECT_EQ(RegQueryValueEx(key, name, nullptr, type, reinterpret_cast<BYTE *>(data.data()), &size),
              ERROR_SUCCESS);
    data.resize(size);
    return data;
  }

  kxtest::TempEnvironment env_;
  HKEY key_ = nullptr;
};

TEST_F(Registry, ValuesOfEveryKindSurviveTheFile) {
  // An empty stored field means that the value must come back exactly as set. It is filled where
  // the registry completes the data: REG_SZ "abc" of 3 bytes returns as 4 with its NUL, and an
  // empty REG_MULTI_SZ returns as two NULs.
  struct Case {
    const char *name;
    DWORD type;
    std::string data;
    std::string stored;
  };
  // Data with NULs inside needs an explicit length, because a string built from a plain literal
  // stops at the first one. "one", "two" and their terminators make 3+1+3+1+1 = 9 bytes. A
  // REG_DWORD of 2 bytes and type numbers up to 0xFFFFFFFF must pass through unchanged.
  const Case cases[] = {
      {"Text", REG_SZ, std::string("caf\xc3\xa9 \"q\" \\ \n") + '\0', ""},
      {"Unterminated", REG_SZ, "abc", std::string("abc\0", 4)},
      {"Expand", REG_EXPAND_SZ, std::string("%HOME%\\x\0", 9), ""},
      {"Multi", REG_MULTI_SZ, std::string("one\0two\0\0", 9), ""},
      {"EmptyMulti", REG_MULTI_SZ, "", std::string("\0\0", 2)},
      {"Dword", REG_DWORD, std::string("\x2a\0\0\x80", 4), ""},
      {"Qword", REG_QWORD, std::string("\1\2\3\4\5\6\7\x8", 8), ""},
      {"Binary", REG_BINARY, std::string("\0\xff\x10", 3), ""},
      {"Empty", REG_BINARY, "", ""},
      {"None", REG_NONE, "xy", ""},
      {"OddDword", REG_DWORD, "\1\2", ""},
      {"HighType", 0xFFFF0001u, "xy", ""},
      {"HighestType", 0xFFFFFFFFu, "z", ""},
  };
  for (const auto &c : cases) {
    ASSERT_EQ(RegSetValueEx(key_, c.name, 0, c.type, reinterpret_cast<const BYTE *>(c.data.data()),
                            static_cast<DWORD>(c.data.size())),
              ERROR_SUCCESS)
        << c.name;
  }
  // Read back through a fresh parse of the file, as another process would.
  std::string text;
  ASSERT_TRUE(kx::ReadFileBytes(kx::UserConfigDir() + "/user.reg", text));
  // The added newline changes the file without changing a value.
  ASSERT_TRUE(kx::WriteFileAtomic(kx::UserConfigDir() + "/user.reg", text + "\n", 0600));
  for (const auto &c : cases) {
    DWORD type = 0;
    EXPECT_EQ(Query(key_, c.name, &type), c.stored.empty() ? c.data : c.stored) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
  }
}

TEST_F(Registry, SizingRuleAndMissingValues) {
  const char text[] = "hello";
  // sizeof counts the NUL, so five letters are stored as 6 bytes, the size that both queries below
  // must report.
  ASSERT_EQ(RegSetValueEx(key_, "Greeting", 0, REG_SZ, reinterpret_cast<const BYTE *>(text), sizeof text),
            ERROR_SUCCESS);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueEx(key_, "greeting", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 6u);
  char small[3];
  // The size is both input and output: it has to hold the buffer's capacity before the call. With
  // room for 3 bytes the call fails, but still reports the 6 that are needed.
  size = sizeof small;
  EXPECT_EQ(RegQueryValueEx(key_, "GREETING", nullptr, nullptr, reinterpret_cast<BYTE *>(small), &size),
            ERROR_MORE_DATA);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(RegQueryValueEx(key_, "Absent", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValue(key_, "Absent"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValue(key_, "greeting"), ERROR_SUCCESS);
  EXPECT_EQ(Query(key_, "Greeting"), "<missing>");
  HKEY missing = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Nobody", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
  // An empty part between two backslashes is a malformed path, which is told apart from a
  // well-formed path that names no key.
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\\\Bad", 0, KEY_READ, &missing),
            ERROR_INVALID_PARAMETER);
}

TEST_F(Registry, NamesIgnoreCaseAndKeepItForDisplay) {
  HKEY sub = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyEx(key_, "Beta", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  RegCloseKey(sub);
  ASSERT_EQ(RegCreateKeyEx(key_, "alpha", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, &disposition),
            ERROR_SUCCESS);
  RegCloseKey(sub);
  // Other letters still reach the key made as "Beta". The disposition tells the two outcomes
  // apart, as the return code is the same for both.
  ASSERT_EQ(RegCreateKeyEx(key_, "BETA", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  DWORD one = 1;
  ASSERT_EQ(RegSetValueEx(sub, "Zeta", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&one), 4), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(sub, "ALPHA", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&one), 4),
            ERROR_SUCCESS);
  // Sets the value "Zeta" again, so the key ends up with two values and not three.
  ASSERT_EQ(RegSetValueEx(sub, "zeta", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&one), 4), ERROR_SUCCESS);
  RegCloseKey(sub);

  std::vector<std::string> keys;
  char name[256];
  // The loop has no bound of its own. It ends at the first index past the last key, and the
  // assertion leaves the test on any other error, so a failing call cannot keep it running.
  for (DWORD i = 0;; ++i) {
    // Reset on each round, since the call replaces the capacity with the length of the name, not
    // counting the NUL.
    DWORD length = sizeof name;
    LONG rc = RegEnumKeyEx(key_, i, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(rc, ERROR_SUCCESS);
    EXPECT_EQ(length, std::strlen(name));
    keys.push_back(name);
  }
  // Sub-keys are listed in alphabetical order without regard to case, not in order of creation:
  // "Beta" was made first, and a plain byte comparison would also put it first.
  EXPECT_EQ(keys, (std::vector<std::string>{"alpha", "Beta"}));
  // Index 1 is "Beta", which needs 5 characters with its NUL, so room for 3 is too little.
  DWORD tiny = 3;
  EXPECT_EQ(RegEnumKeyEx(key_, 1, name, &tiny, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

  ASSERT_EQ(RegOpenKeyEx(key_, "beta", 0, KEY_READ, &sub), ERROR_SUCCESS);
  // Starting at 9 makes the expected 0 sub-keys proof that the call wrote its answer.
  DWORD subKeys = 9, values = 0, maxName = 0, maxData = 0;
  ASSERT_EQ(RegQueryInfoKey(sub, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, &maxName,
                            &maxData, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 0u);
  EXPECT_EQ(values, 2u);
  // The longest name is "ALPHA" with 5 characters, counted without a NUL. The longest data is the
  // 4 bytes of a REG_DWORD.
  EXPECT_EQ(maxName, 5u);
  EXPECT_EQ(maxData, 4u);
  DWORD length = sizeof name, type = 0, size = 0;
  ASSERT_EQ(RegEnumValue(sub, 0, name, &length, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_STREQ(name, "Zeta");  // first spelling kept, first-set order
  EXPECT_EQ(RegEnumValue(sub, 2, name, &length, nullptr, &type, nullptr, &size), ERROR_NO_MORE_ITEMS);
  // A read-only handle cannot write.
  EXPECT_EQ(RegSetValueEx(sub, "X", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&one), 4),
            ERROR_ACCESS_DENIED);
  RegCloseKey(sub);
}

TEST_F(Registry, DeletingKeys) {
  HKEY sub = nullptr, deep = nullptr;
  // One call makes both levels, and the handle refers to the lower one. It stays open while the
  // tree above it is deleted.
  ASSERT_EQ(RegCreateKeyEx(key_, "Tree\\Leaf", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &deep, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKey(key_, "Tree"), ERROR_ACCESS_DENIED);  // still has a sub-key
  EXPECT_EQ(RegDeleteKey(key_, "Nothing"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteTree(key_, "tree"), ERROR_SUCCESS);
  DWORD one = 1;
  // A handle to a deleted key must report that and must not bring the key back by writing. It
  // still has to be closed afterwards.
  EXPECT_EQ(RegSetValueEx(deep, "V", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&one), 4),
            ERROR_KEY_DELETED);
  RegCloseKey(deep);
  ASSERT_EQ(RegCreateKeyEx(key_, "Other", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(sub);
  // Together with the sub-key "Other" this gives the key one entry of each kind, so the emptying
  // below has both to remove.
  ASSERT_EQ(RegSetValueEx(key_, "V", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&one), 4), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteTree(key_, nullptr), ERROR_SUCCESS);  // empties the key itself
  DWORD subKeys = 1, values = 1;
  ASSERT_EQ(RegQueryInfoKey(key_, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr,
                            nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  // The key itself survives, or the query through key_ could not have succeeded.
  EXPECT_EQ(subKeys + values, 0u);
  EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(uintptr_t{0x12345})), ERROR_INVALID_HANDLE);
}

// Replacing a key's contents: created when missing, values and sub-keys
// before it gone, a repeated name (in any case) keeps one value with the
// later text, a null name is the default value; a handle without the right
// to set values or bad arguments change nothing.
TEST_F(Registry, ReplacingAKeysContents) {
  HKEY sub = nullptr;
  // Creates "List" along the way, with a sub-key that the replacement has to remove.
  ASSERT_EQ(RegCreateKeyEx(key_, "List\\Old", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(sub);
  // This handle stays open across the replacement and is used to read the result, so the key has
  // to remain the same key for handles opened earlier.
  ASSERT_EQ(RegCreateKeyEx(key_, "List", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(sub, "stale", 0, REG_SZ, reinterpret_cast<const BYTE *>("x"), 2), ERROR_SUCCESS);
  // Five entries give four values: "1", "2", the default value for the null name, and one for "a"
  // and "A" together, which takes the later text "second".
  const char *names[] = {"1", "2", nullptr, "a", "A"};
  const char *texts[] = {"one", "two", "default", "first", "second"};
  ASSERT_EQ(KxRegReplaceStringValues(key_, "List", names, texts, 5), ERROR_SUCCESS);
  DWORD subKeys = 9, values = 9, type = 0;
  ASSERT_EQ(RegQueryInfoKey(sub, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr,
                            nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 0u);
  EXPECT_EQ(values, 4u);
  EXPECT_EQ(Query(sub, "stale"), "<missing>");
  // A length of 4 takes in the literal's own NUL, since the function stores each text with its
  // terminator.
  EXPECT_EQ(Query(sub, "2", &type), std::string("two", 4));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(Query(sub, nullptr), std::string("default", 8));
  EXPECT_EQ(Query(sub, "a"), std::string("second", 7));

  // A missing key is made, down several levels; no values leave it empty.
  ASSERT_EQ(KxRegReplaceStringValues(key_, "New\\Deep", nullptr, nullptr, 0), ERROR_SUCCESS);
  HKEY made = nullptr;
  EXPECT_EQ(RegOpenKeyEx(key_, "New\\Deep", 0, KEY_READ, &made), ERROR_SUCCESS);
  RegCloseKey(made);

  HKEY readOnly = nullptr;
  ASSERT_EQ(RegOpenKeyEx(key_, "List", 0, KEY_READ, &readOnly), ERROR_SUCCESS);
  // A null path means the key of the handle itself, so no key has to be opened and the refusal
  // comes from the rights of this handle.
  EXPECT_EQ(KxRegReplaceStringValues(readOnly, nullptr, names, texts, 1), ERROR_ACCESS_DENIED);
  RegCloseKey(readOnly);
  // A null text is an error although a null name inside the array is not. A null array of names is
  // refused too once the count is above zero, while a count of zero accepted null arrays above.
  const char *missingText[] = {nullptr};
  EXPECT_EQ(KxRegReplaceStringValues(key_, "List", names, missingText, 1), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(KxRegReplaceStringValues(key_, "List", nullptr, texts, 1), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(KxRegReplaceStringValues(key_, "List\\\\Bad", names, texts, 1), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(Query(sub, "1"), std::string("one", 4));
  RegCloseKey(sub);
}

// One call makes the missing keys and sets the value; setting the value it
// holds leaves the file as it is; the handle's rights still count.
TEST_F(Registry, SettingAValueBelowAKeyMakesTheKeys) {
  // The caller gives the size in bytes, here four letters and the NUL.
  ASSERT_EQ(RegSetKeyValue(key_, "Made\\Deep", "name", REG_SZ, "text", 5), ERROR_SUCCESS);
  HKEY made = nullptr;
  ASSERT_EQ(RegOpenKeyEx(key_, "Made\\Deep", 0, KEY_READ, &made), ERROR_SUCCESS);
  DWORD type = 0;
  EXPECT_EQ(Query(made, "name", &type), std::string("text", 5));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  const std::string file = kx::UserConfigDir() + "/user.reg";
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  // Path and name are spelled in other letters, so the check for an unchanged value has to ignore
  // case as lookups do.
  EXPECT_EQ(RegSetKeyValue(key_, "made\\DEEP", "NAME", REG_SZ, "text", 5), ERROR_SUCCESS);
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  // The same inode number shows that no new file was put in place of the old one.
  EXPECT_EQ(after.st_ino, before.st_ino);
  RegCloseKey(made);
  // The earlier handle was opened for reading, and setting a value needs more rights than that.
  ASSERT_EQ(RegOpenKeyEx(key_, "Made\\Deep", 0, KEY_ALL_ACCESS, &made), ERROR_SUCCESS);
  const DWORD number = 7;
  // With a null path the value goes into the handle's own key. The data is compared byte for byte
  // below, so the test does not depend on byte order.
  ASSERT_EQ(RegSetKeyValue(made, nullptr, "count", REG_DWORD, &number, sizeof number), ERROR_SUCCESS);
  EXPECT_EQ(Query(made, "count"), std::string(reinterpret_cast<const char *>(&number), sizeof number));
  RegCloseKey(made);

  HKEY readOnly = nullptr;
  ASSERT_EQ(RegOpenKeyEx(key_, "Made", 0, KEY_READ, &readOnly), ERROR_SUCCESS);
  EXPECT_EQ(RegSetKeyValue(readOnly, nullptr, "name", REG_SZ, "x", 2), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegSetKeyValue(readOnly, "Other", "name", REG_SZ, "x", 2), ERROR_ACCESS_DENIED);
  RegCloseKey(readOnly);
  // The right to set values covers the handle's own key but not the making of a new one below it:
  // the same call fails with "Other" and succeeds with a null path.
  HKEY setOnly = nullptr;
  ASSERT_EQ(RegOpenKeyEx(key_, "Made", 0, KEY_SET_VALUE, &setOnly), ERROR_SUCCESS);
  EXPECT_EQ(RegSetKeyValue(setOnly, "Other", "name", REG_SZ, "x", 2), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegSetKeyValue(setOnly, nullptr, "name", REG_SZ, "x", 2), ERROR_SUCCESS);
  RegCloseKey(setOnly);
  EXPECT_EQ(RegSetKeyValue(key_, "Bad\\\\Path", "name", REG_SZ, "x", 2), ERROR_INVALID_PARAMETER);
  // Null data with a size of 2 has an error code of its own, different from the one for a
  // malformed path.
  EXPECT_EQ(RegSetKeyValue(key_, "Made", "name", REG_SZ, nullptr, 2), ERROR_NOACCESS);
}

TEST_F(Registry, NarrowAndWideFormsAgree) {
  // The literal is split before "e" because that letter is a hexadecimal digit and would be read
  // as part of the escape \x9f.
  std::u16string wide = kx::Utf8ToUtf16(
      "Gr\xc3\xbc\xc3\x9f"
      "e \xf0\x9f\x98\x80");
  HKEY sub = nullptr;
  ASSERT_EQ(RegCreateKeyExW(key_, u"Wide\u00e9", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
            ERROR_SUCCESS);
  // Sizes are in bytes for the wide calls too. The text has 8 UTF-16 units, as the emoji takes a
  // surrogate pair, so with the NUL this passes 9 * 2 = 18 bytes.
  ASSERT_EQ(RegSetValueExW(sub, u"Name", 0, REG_SZ, reinterpret_cast<const BYTE *>(wide.c_str()),
                           static_cast<DWORD>((wide.size() + 1) * 2)),
            ERROR_SUCCESS);
  // Read through the narrow call, the same value is 12 bytes of UTF-8 and a NUL. Name and key were
  // given in UTF-16 and are found again by their UTF-8 spelling.
  EXPECT_EQ(Query(sub, "name"), std::string("Gr\xc3\xbc\xc3\x9f"
                                            "e \xf0\x9f\x98\x80",
                                            12) +
                                    '\0');
  RegCloseKey(sub);
  ASSERT_EQ(RegOpenKeyEx(key_, "WIDE\xc3\xa9", 0, KEY_READ, &sub), ERROR_SUCCESS);
  // Three characters in 5 bytes of UTF-8, 6 with the NUL. The wide query must report the size
  // after conversion and not the size stored here.
  const char narrow[] = "\xc3\xa9t\xc3\xa9";
  ASSERT_EQ(RegSetValueEx(key_, "N", 0, REG_SZ, reinterpret_cast<const BYTE *>(narrow), sizeof narrow),
            ERROR_SUCCESS);
  DWORD size = 0, type = 0;
  ASSERT_EQ(RegQueryValueExW(key_, u"n", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 8u);  // three UTF-16 units and the NUL
  char16_t buffer[4];
  // The size still holds 8 from the query before, which is exactly the capacity of the four-unit
  // buffer.
  ASSERT_EQ(RegQueryValueExW(key_, u"n", nullptr, &type, reinterpret_cast<BYTE *>(buffer), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(buffer, 3), u"\u00e9t\u00e9");
  EXPECT_EQ(buffer[3], u'\0');
  RegCloseKey(sub);
}

TEST_F(Registry, UnreadableLinesAreKeptAside) {
  std::string path = kx::UserConfigDir() + "/user.reg";
  // Two of the lines cannot be read: "zz" is no hexadecimal number, and the last name has no
  // closing quote. The line before them must still count, and the CRLF line ends must be accepted.
  ASSERT_TRUE(
      kx::WriteFileAtomic(path,
                          "; Korinex registry 1\r\n[Software\\Korinex\\Test]\r\n\"Good\"=dword:0x00000005\r\n"
                          "\"Bad\"=dword:zz\r\n\"Unterminated=sz:\"x\r\n",
                          0600));
  DWORD value = 0, size = sizeof value;
  ASSERT_EQ(RegQueryValueEx(key_, "Good", nullptr, nullptr, reinterpret_cast<BYTE *>(&value), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(value, 5u);
  std::string kept;
  // A plain query is enough to set the damaged text aside; nothing has been written through the
  // registry since the file was replaced.
  EXPECT_TRUE(kx::ReadFileBytes(path + ".bad", kept));
  EXPECT_NE(kept.find("\"Bad\"=dword:zz"), std::string::npos);
  // A later damage is kept beside the first, the same damage read again once.
  const std::string second = "; Korinex registry 1\r\n[Software\\Korinex\\Test]\r\nSECOND-DAMAGE\r\n";
  ASSERT_TRUE(kx::WriteFileAtomic(path, second, 0600));
  size = sizeof value;
  // The new file no longer holds "Good", so an answer from memory would be wrong here.
  EXPECT_NE(RegQueryValueEx(key_, "Good", nullptr, nullptr, reinterpret_cast<BYTE *>(&value), &size),
            ERROR_SUCCESS);
  EXPECT_TRUE(kx::ReadFileBytes(path + ".bad", kept));
  EXPECT_NE(kept.find("\"Bad\"=dword:zz"), std::string::npos);
  EXPECT_TRUE(kx::ReadFileBytes(path + ".bad.1", kept));
  // The copy is the whole file byte for byte, not just the line that could not be read.
  EXPECT_EQ(kept, second);
  struct stat st {};
  EXPECT_NE(stat((path + ".bad.2").c_str(), &st), 0);
}

// A key of many values, a name given twice in other letters (the later
// line wins), and a file replaced behind the process between two writes:
// every value is read, and a write keeps what the other writer put there.
TEST_F(Registry, ALongKeyAndAFileReplacedBehindAreReadWhole) {
  const std::string path = kx::UserConfigDir() + "/user.reg";
  // Builds a file with values v0 to v(count-1), then "V5" once more with the value 7. The extra
  // text comes last and so belongs to the same key.
  auto file = [](int count, const char *extra) {
    std::string text = "; Korinex registry 1\n[Software\\Korinex\\Test]\n";
    for (int i = 0; i < count; ++i) text += "\"v" + std::to_string(i) + "\"=dword:0x00000001\n";
    return text + "\"V5\"=dword:0x00000007\n" + extra;
  };
  ASSERT_TRUE(kx::WriteFileAtomic(path, file(20000, ""), 0600));
  DWORD values = 0;
  ASSERT_EQ(RegQueryInfoKey(key_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                            nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  // The repeated name adds no value: 20000 lines and one duplicate still make 20000.
  EXPECT_EQ(values, 20000u);
  DWORD value = 0, size = sizeof value;
  ASSERT_EQ(RegQueryValueEx(key_, "v5", nullptr, nullptr, reinterpret_cast<BYTE *>(&value), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(value, 7u);
  char name[16];
  DWORD length = sizeof name;
  // Index 5 is the place of the first "v5" line. A repeated line in the file changes the spelling,
  // whereas setting an existing value through RegSetValueEx keeps the first one.
  ASSERT_EQ(RegEnumValue(key_, 5, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, "V5");  // in its first place, as the later line spells it

  const DWORD two = 2;
  ASSERT_EQ(RegSetValueEx(key_, "Mine", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&two), 4),
            ERROR_SUCCESS);
  // Another process replaces the file with one of its own values added.
  std::string text;
  // Starts from the text as it is now, so "Mine" stays in it and the replacement differs by a
  // single line.
  ASSERT_TRUE(kx::ReadFileBytes(path, text));
  ASSERT_TRUE(kx::WriteFileAtomic(path, text + "\"Theirs\"=dword:0x00000003\n", 0600));
  // This write has to begin with the file's present content. Starting from what the process
  // remembered would drop "Theirs".
  ASSERT_EQ(RegSetValueEx(key_, "Mine2", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&two), 4),
            ERROR_SUCCESS);
  ASSERT_TRUE(kx::ReadFileBytes(path, text));
  for (const char *line : {"\"Theirs\"=dword:0x00000003", "\"Mine\"=dword:0x00000002",
                           "\"Mine2\"=dword:0x00000002", "\"v19999\"=dword:0x00000001"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  ASSERT_EQ(RegQueryInfoKey(key_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                            nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  // The 20000 values from the start plus "Mine", "Theirs" and "Mine2".
  EXPECT_EQ(values, 20003u);
}

TEST_F(Registry, MachineRootLivesInTheMachineFolder) {
  HKEY machine = nullptr;
  // The flag for the 32-bit view is accepted but does not redirect the key: the file below must
  // name the path exactly as given here.
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Korinex\\WinSNMP", 0, nullptr, 0,
                           KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, &machine, nullptr),
            ERROR_SUCCESS);
  DWORD one = 1;
  ASSERT_EQ(RegSetValueEx(machine, "Flag", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&one), 4),
            ERROR_SUCCESS);
  RegCloseKey(machine);
  std::string text;
  ASSERT_TRUE(kx::ReadFileBytes(kx::MachineDir() + "/machine.reg", text));
  EXPECT_NE(text.find("[SOFTWARE\\Korinex\\WinSNMP]"), std::string::npos);
  EXPECT_NE(text.find("\"Flag\"=dword:0x00000001"), std::string::npos);
}

TEST_F(Registry, ConcurrentWritersInSeveralProcessesLoseNothing) {
  const std::string helper = kxtest::TestHelper("platform_test_helper");
  constexpr int kCount = 40;
  std::vector<std::unique_ptr<kx::Process>> writers;
  for (const char *prefix : {"a", "b", "c"}) {
    writers.push_back(std::make_unique<kx::Process>());
    // Start does not wait for the program to end, so the three helpers run alongside each other
    // and alongside the loop below.
    ASSERT_TRUE(writers.back()->Start(helper, {"regwrite", prefix, std::to_string(kCount)}));
  }
  // This process writes at the same time, through its own cache.
  HKEY race = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Korinex\\Race", 0, nullptr, 0, KEY_ALL_ACCESS,
                           nullptr, &race, nullptr),
            ERROR_SUCCESS);
  for (DWORD i = 0; i < kCount; ++i) {
    std::string name = "main-" + std::to_string(i);
    ASSERT_EQ(RegSetValueEx(race, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE *>(&i), 4),
              ERROR_SUCCESS);
  }
  for (auto &w : writers) {
    // The count below is final only after every helper has ended, and an exit code of 0 tells that
    // its own part succeeded.
    ASSERT_TRUE(w->Wait(60000));
    EXPECT_EQ(w->ExitCode(), 0);
  }
  DWORD values = 0;
  ASSERT_EQ(RegQueryInfoKey(race, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                            nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  // Three helpers and this process write 40 values each under different prefixes, so 160 must be
  // there. A writer that saved an outdated copy of the key would lower the count.
  EXPECT_EQ(values, 4u * kCount);
  for (const char *prefix : {"a", "b", "c", "main"}) {
    for (int i = 0; i < kCount; ++i) {
      // 99 lies outside the range 0 to 39 that was written, so a value the query left untouched
      // fails the comparison.
      DWORD value = 99, size = 4;
      std::string name = std::string(prefix) + "-" + std::to_string(i);
      ASSERT_EQ(
          RegQueryValueEx(race, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE *>(&value), &size),
          ERROR_SUCCESS)
          << name;
      EXPECT_EQ(value, static_cast<DWORD>(i));
    }
  }
  RegCloseKey(race);
}

}  // namespace

// Keys nest KX_REG_MAX_KEY_DEPTH levels below a root and no deeper. A file
// whose one line names a key thousands of levels down is damaged, not a
// tree that the next write spells out as thousands of ever longer paths.
TEST_F(Registry, KeysNestNoDeeperThanTheLimit) {
  const std::string path = kx::UserConfigDir() + "/user.reg";
  // The base path is already three levels deep, so the loop starts at 3: below(5) gives
  // Software\Korinex\Test\k\k.
  auto below = [](unsigned levels) {  // a path of that many levels in all, below Test
    std::string p = "Software\\Korinex\\Test";
    for (unsigned i = 3; i < levels; ++i) p += "\\k";
    return p;
  };
  // Tests the limit itself, one level more, and a depth far beyond it. The flag drives the
  // expectations in the loop: a path that is read keeps its value in the file, a refused one sends
  // the file aside.
  struct Case {
    unsigned levels;
    bool read;
  } cases[] = {{KX_REG_MAX_KEY_DEPTH, true}, {KX_REG_MAX_KEY_DEPTH + 1, false}, {5000, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.levels);
    // The Test key gets a line of its own at the end, so it exists even when the deep line is
    // refused and key_ can still be written through.
    const std::string text = "; Korinex registry 1\n[" + below(c.levels) +
                             "]\n\"Deep\"=dword:0x00000004\n[Software\\Korinex\\Test]\n";
    ASSERT_TRUE(kx::WriteFileAtomic(path, text, 0600));
    HKEY deep = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, below(c.levels).c_str(), 0, KEY_READ, &deep) == ERROR_SUCCESS,
              c.read);
    // The handle stays null when the open fails, so there is something to close only for the path
    // that was read.
    if (deep) RegCloseKey(deep);
    const DWORD two = 2;
    // Makes the registry write the file anew, which shows what it took from the text: "After" must
    // be there in each case, "Deep" just when its key was accepted.
    ASSERT_EQ(RegSetValueEx(key_, "After", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&two), 4),
              ERROR_SUCCESS);
    std::string kept;
    EXPECT_EQ(kx::ReadFileBytes(path + ".bad", kept) && kept == text, !c.read);
    std::string written;
    ASSERT_TRUE(kx::ReadFileBytes(path, written));
    EXPECT_NE(written.find("\"After\"=dword:0x00000002"), std::string::npos);
    EXPECT_EQ(written.find("\"Deep\"=dword:0x00000004") != std::string::npos, c.read);
    // At the limit every level has its own line with its whole path.
    EXPECT_LT(written.size(), size_t{KX_REG_MAX_KEY_DEPTH} * KX_REG_MAX_KEY_DEPTH * 2 + 4096);
    // Checks that the set-aside copy exists exactly when expected, and also removes it. Left in
    // place, it would push the next damaged file to another name.
    ASSERT_EQ(unlink((path + ".bad").c_str()) == 0, !c.read);
  }
  // Made through the interface, a key is as deep as the file can hold.
  HKEY made = nullptr;
  EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, below(KX_REG_MAX_KEY_DEPTH + 1).c_str(), 0, nullptr, 0,
                           KEY_ALL_ACCESS, nullptr, &made, nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(made, nullptr);
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, below(KX_REG_MAX_KEY_DEPTH).c_str(), 0, nullptr, 0,
                           KEY_ALL_ACCESS, nullptr, &made, nullptr),
            ERROR_SUCCESS);
  HKEY deeper = nullptr;
  // The depth is counted from the root and not from the handle, so a single further level is
  // refused below a key that is already at the limit.
  EXPECT_EQ(RegCreateKeyEx(made, "k", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &deeper, nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(deeper, nullptr);
  RegCloseKey(made);
}
