// The recursive registry key copy between the machine and the user roots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/RegistryCopy.h"
#include "testsupport/temp_env.h"

namespace {

class RegistryCopy : public ::testing::Test {
 protected:
  static void Set(HKEY root, const std::string &path, const char *name, DWORD type, const void *data,
                  DWORD size) {
    HKEY key = nullptr;
    // RegCreateKeyEx also creates missing parent keys and opens a key that exists, so tests can
    // write deep paths in one call and add several values to the same key.
    ASSERT_EQ(RegCreateKeyEx(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, name, 0, type, static_cast<const BYTE *>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  static void SetText(HKEY root, const std::string &path, const char *name, DWORD type,
                      const std::string &text) {
    // The size includes the terminating null, which belongs to the stored data of a string value.
    // "plain text" is therefore 11 bytes, and the expected values count it too.
    Set(root, path, name, type, text.c_str(), static_cast<DWORD>(text.size() + 1));
  }
  // The value's type and bytes, or type REG_NONE when it is missing.
  static std::pair<DWORD, std::vector<BYTE>> Get(HKEY root, const std::string &path, const char *name) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {REG_NONE, {}};
    DWORD type = REG_NONE, size = 0;
    std::vector<BYTE> data;
    // The first query passes no buffer and only asks for type and size; the second fills a buffer
    // of that size.
    if (RegQueryValueEx(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
      data.resize(size);
      RegQueryValueEx(key, name, nullptr, &type, data.data(), &size);
    } else {
      // A failed query must not leave a stale type behind, since callers tell a missing value by
      // REG_NONE.
      type = REG_NONE;
    }
    RegCloseKey(key);
    return {type, data};
  }
  static bool KeyExists(HKEY root, const std::string &path) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }
  static std::vector<BYTE> Bytes(const std::string &text) {
    return std::vector<BYTE>(text.begin(), text.end());
  }

  kxtest::TempEnvironment env_;
  const std::string from_ = "SOFTWARE\\Korinex\\Vantage\\1.3";
  const std::string to_ = "SOFTWARE\\Korinex\\Vantage\\2.0";
};

TEST_F(RegistryCopy, EveryValueKindArrivesAndTheTreeIsCutSixLevelsBelow) {
  const DWORD number = 0xCAFE;
  const uint64_t wide = 0x0123456789ABCDEFull;
  const BYTE binary[] = {0, 1, 2, 255};
  // The literal adds its own null after the one written out, so the data is 9 bytes and ends in
  // the two nulls that close a multi-string.
  const char multi[] = "one\0two\0";
  SetText(HKEY_LOCAL_MACHINE, from_, "Text", REG_SZ, "plain text");
  SetText(HKEY_LOCAL_MACHINE, from_, "Path", REG_EXPAND_SZ, "%HOME%\\Vantage");
  SetText(HKEY_LOCAL_MACHINE, from_, "", REG_SZ, "default value");
  Set(HKEY_LOCAL_MACHINE, from_, "Number", REG_DWORD, &number, 4);
  Set(HKEY_LOCAL_MACHINE, from_, "Wide", REG_QWORD, &wide, 8);
  Set(HKEY_LOCAL_MACHINE, from_, "Binary", REG_BINARY, binary, sizeof binary);
  Set(HKEY_LOCAL_MACHINE, from_, "Multi", REG_MULTI_SZ, multi, sizeof multi);
  // 4096 bytes still arrive whole; the 5000 bytes in AnOversizedBinaryFailsAndKeepsWhatCameBefore
  // do not.
  std::vector<BYTE> limit(4096, 7);
  Set(HKEY_LOCAL_MACHINE, from_, "Largest", REG_BINARY, limit.data(), 4096);
  std::string level;
  // Seven nested keys are made, one more than the copy follows, and each has a value so that none
  // of them is empty.
  for (int depth = 1; depth <= 7; ++depth) {
    level += "\\L" + std::to_string(depth);
    SetText(HKEY_LOCAL_MACHINE, from_ + level, "Depth", REG_SZ, std::to_string(depth));
  }
  // A second branch next to the deep one shows that reaching the depth limit neither fails the
  // copy nor keeps other keys from being copied.
  SetText(HKEY_LOCAL_MACHINE, from_ + "\\Sibling", "Name", REG_SZ, "sibling");

  ASSERT_TRUE(
      CopyRegistryKey(HKEY_CURRENT_USER, to_, KEY_WOW64_64KEY, HKEY_LOCAL_MACHINE, from_, KEY_WOW64_32KEY));

  EXPECT_EQ(Get(HKEY_CURRENT_USER, to_, "Text"),
            std::make_pair(DWORD(REG_SZ), Bytes(std::string("plain text", 11))));
  // An expandable string arrives as a plain string of the same text.
  EXPECT_EQ(Get(HKEY_CURRENT_USER, to_, "Path"),
            std::make_pair(DWORD(REG_SZ), Bytes(std::string("%HOME%\\Vantage", 15))));
  // The empty name is the key's default value, which has to be copied like a named one.
  EXPECT_EQ(Get(HKEY_CURRENT_USER, to_, "").second, Bytes(std::string("default value", 14)));
  // Numbers are stored with the low byte first, so 0xCAFE reads back as FE CA 00 00.
  EXPECT_EQ(Get(HKEY_CURRENT_USER, to_, "Number"),
            std::make_pair(DWORD(REG_DWORD), std::vector<BYTE>{0xFE, 0xCA, 0, 0}));
  EXPECT_EQ(
      Get(HKEY_CURRENT_USER, to_, "Wide"),
      std::make_pair(DWORD(REG_QWORD), std::vector<BYTE>{0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01}));
  EXPECT_EQ(Get(HKEY_CURRENT_USER, to_, "Binary"),
            std::make_pair(DWORD(REG_BINARY), std::vector<BYTE>(binary, binary + 4)));
  EXPECT_EQ(Get(HKEY_CURRENT_USER, to_, "Multi"),
            std::make_pair(DWORD(REG_MULTI_SZ), Bytes(std::string(multi, sizeof multi))));
  EXPECT_EQ(Get(HKEY_CURRENT_USER, to_, "Largest").second, limit);
  EXPECT_EQ(Get(HKEY_CURRENT_USER, to_ + "\\Sibling", "Name").first, DWORD(REG_SZ));
  level.clear();
  for (int depth = 1; depth <= 7; ++depth) {
    level += "\\L" + std::to_string(depth);
    // Levels 1 to 6 must exist and level 7 must not. The copy above still returned true, so a
    // caller gets no sign that the tree was cut.
    EXPECT_EQ(KeyExists(HKEY_CURRENT_USER, to_ + level), depth <= 6) << depth;
  }
}

TEST_F(RegistryCopy, AMissingSourceCreatesNothing) {
  EXPECT_FALSE(CopyRegistryKey(HKEY_CURRENT_USER, to_, 0, HKEY_LOCAL_MACHINE, from_, 0));
  // A failed copy must not leave an empty destination key, which could later be taken for settings
  // that had been copied.
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, to_));
}

// Values are copied before subkeys, and subkeys in the order A, B, C. The failure in B stops
// everything after it, but nothing already written is undone, so a false result can go with a
// partly filled destination.
TEST_F(RegistryCopy, AnOversizedBinaryFailsAndKeepsWhatCameBefore) {
  SetText(HKEY_LOCAL_MACHINE, from_, "First", REG_SZ, "kept");
  SetText(HKEY_LOCAL_MACHINE, from_ + "\\A", "Early", REG_SZ, "kept too");
  std::vector<BYTE> big(5000, 1);
  Set(HKEY_LOCAL_MACHINE, from_ + "\\B", "Big", REG_BINARY, big.data(), 5000);
  SetText(HKEY_LOCAL_MACHINE, from_ + "\\C", "Late", REG_SZ, "never entered");
  EXPECT_FALSE(CopyRegistryKey(HKEY_CURRENT_USER, to_, 0, HKEY_LOCAL_MACHINE, from_, 0));
  EXPECT_EQ(Get(HKEY_CURRENT_USER, to_, "First").first, DWORD(REG_SZ));
  EXPECT_EQ(Get(HKEY_CURRENT_USER, to_ + "\\A", "Early").first, DWORD(REG_SZ));
  // Get gives REG_NONE for a missing key as well as for a missing value, so this does not say
  // whether B itself was created.
  EXPECT_EQ(Get(HKEY_CURRENT_USER, to_ + "\\B", "Big").first, DWORD(REG_NONE));
  // C would have copied without trouble; its absence shows that the error ends the whole copy and
  // not just the one key.
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, to_ + "\\C"));
}

}  // namespace
