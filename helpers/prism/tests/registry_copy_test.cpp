// CopyRegistryFolder on the file-backed registry: the maker-key guard, the
// clear and copy phases, their result flags and a partial copy.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/registry.h"
#include "prism/prism.h"
#include "testsupport/temp_env.h"

namespace {

const char kSource[] = "Software\\Korinex\\Template\\7.0";
const char kDestination[] = "Software\\Korinex\\Atlas\\7.0";

void SetString(HKEY root, const std::string &path, const char *name, const std::string &value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                          DWORD(value.size() + 1)),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

void CreateKey(HKEY root, const std::string &path) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

// Every value below a key as "relative path|name" -> string data.
void Dump(HKEY root, const std::string &path, const std::string &relative,
          std::map<std::string, std::string> &out) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  for (DWORD i = 0;; ++i) {
    char name[256];
    BYTE data[1024];
    DWORD nameLength = sizeof name, size = sizeof data, type = 0;
    if (RegEnumValue(key, i, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
    out[relative + "|" + std::string(name, nameLength)] =
        type == REG_SZ ? std::string(reinterpret_cast<char *>(data)) : std::to_string(type);
  }
  for (DWORD i = 0;; ++i) {
    char name[256];
    DWORD nameLength = sizeof name;
    if (RegEnumKeyEx(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    const std::string child(name, nameLength);
    out[relative + "\\" + child + "|<key>"] = "";
    Dump(root, path + "\\" + child, relative + "\\" + child, out);
  }
  RegCloseKey(key);
}

class RegistryCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    SetString(HKEY_LOCAL_MACHINE, kSource, "Version", "7.0");
    SetString(HKEY_LOCAL_MACHINE, kSource, "", "template default");
    SetString(HKEY_LOCAL_MACHINE, std::string(kSource) + "\\Settings", "Colour", "blue");
    SetString(HKEY_LOCAL_MACHINE, std::string(kSource) + "\\Settings\\Window", "Left", "10");
    CreateKey(HKEY_LOCAL_MACHINE, std::string(kSource) + "\\Empty");
  }
  std::map<std::string, std::string> Tree(HKEY root, const char *path) {
    std::map<std::string, std::string> out;
    Dump(root, path, "", out);
    return out;
  }
  kxtest::TempEnvironment env_;
};

TEST_F(RegistryCopy, DestinationMustLieBelowTheMakersKey) {
  for (const char *destination :
       {"Software\\Korinex\\", "Software\\Other\\Atlas", "Korinex\\Atlas\\7.0", ""}) {
    int flags = 12345;
    EXPECT_EQ(CopyRegistryFolder(HKEY_CURRENT_USER, destination, HKEY_LOCAL_MACHINE, kSource, 3, &flags), 0);
    EXPECT_EQ(flags, 12345) << destination;
  }
  int flags = 0;
  EXPECT_EQ(CopyRegistryFolder(HKEY_CURRENT_USER, "software\\KORINEX\\Atlas", HKEY_LOCAL_MACHINE, kSource, 0,
                               &flags),
            1);
}

TEST_F(RegistryCopy, NothingRequested) {
  int flags = 0;
  EXPECT_EQ(CopyRegistryFolder(HKEY_CURRENT_USER, kDestination, HKEY_LOCAL_MACHINE, kSource, 0, &flags), 1);
  EXPECT_EQ(flags, PRISM_COPY_ERROR);
}

TEST_F(RegistryCopy, ClearAndCopyGivesExactlyTheSource) {
  SetString(HKEY_CURRENT_USER, kDestination, "Stale", "old");
  SetString(HKEY_CURRENT_USER, std::string(kDestination) + "\\Gone", "X", "y");
  int flags = 0;
  ASSERT_EQ(CopyRegistryFolder(HKEY_CURRENT_USER, kDestination, HKEY_LOCAL_MACHINE, kSource, 3, &flags), 1);
  EXPECT_EQ(flags, PRISM_COPY_DONE | PRISM_CLEAR_DONE);
  EXPECT_EQ(Tree(HKEY_CURRENT_USER, kDestination), Tree(HKEY_LOCAL_MACHINE, kSource));
  EXPECT_EQ(Tree(HKEY_CURRENT_USER, kDestination).count("\\Empty|<key>"), 1u);
}

TEST_F(RegistryCopy, CopyDropsAnUnnamedValueTheSourceLacks) {
  SetString(HKEY_CURRENT_USER, std::string(kDestination) + "\\Settings", "", "user default");
  SetString(HKEY_CURRENT_USER, std::string(kDestination) + "\\Settings", "Mine", "kept");
  int flags = 0;
  ASSERT_EQ(CopyRegistryFolder(HKEY_CURRENT_USER, kDestination, HKEY_LOCAL_MACHINE, kSource, 1, &flags), 1);
  EXPECT_EQ(flags, PRISM_COPY_DONE);
  const auto tree = Tree(HKEY_CURRENT_USER, kDestination);
  EXPECT_EQ(tree.count("\\Settings|"), 0u);
  EXPECT_EQ(tree.at("\\Settings|Mine"), "kept");
  EXPECT_EQ(tree.at("\\Settings|Colour"), "blue");
  EXPECT_EQ(tree.at("|"), "template default");
}

TEST_F(RegistryCopy, MissingSource) {
  int flags = 0;
  EXPECT_EQ(CopyRegistryFolder(HKEY_CURRENT_USER, kDestination, HKEY_LOCAL_MACHINE, "Software\\Korinex\\None",
                               1, &flags),
            0);
  EXPECT_EQ(flags, PRISM_COPY_ERROR);
}

TEST_F(RegistryCopy, WideFormCopiesFromTheSourcePath) {
  int flags = 0;
  ASSERT_EQ(CopyRegistryFolderW(HKEY_CURRENT_USER, u"Software\\Korinex\\Forge\\7.0", HKEY_LOCAL_MACHINE,
                                u"Software\\Korinex\\Template\\7.0", 1, &flags),
            1);
  EXPECT_EQ(Tree(HKEY_CURRENT_USER, "Software\\Korinex\\Forge\\7.0"), Tree(HKEY_LOCAL_MACHINE, kSource));
}

// The registry takes a key path with a trailing "\\" as the key itself, and
// so does the copy, for either path: the sub-keys below it are copied too.
TEST_F(RegistryCopy, TrailingSeparatorNamesTheSameKey) {
  const struct {
    std::string destination, source;
  } cases[] = {
      {std::string(kDestination) + "\\", kSource},
      {kDestination, std::string(kSource) + "\\"},
  };
  for (const auto &c : cases) {
    RegDeleteTree(HKEY_CURRENT_USER, kDestination);
    int flags = 0;
    EXPECT_EQ(CopyRegistryFolder(HKEY_CURRENT_USER, c.destination.c_str(), HKEY_LOCAL_MACHINE,
                                 c.source.c_str(), PRISM_REQUEST_COPY | PRISM_REQUEST_CLEAR, &flags),
              1)
        << c.destination << " <- " << c.source;
    EXPECT_EQ(flags, PRISM_COPY_DONE | PRISM_CLEAR_DONE) << c.destination << " <- " << c.source;
    EXPECT_EQ(Tree(HKEY_CURRENT_USER, kDestination), Tree(HKEY_LOCAL_MACHINE, kSource))
        << c.destination << " <- " << c.source;
  }
  // Two trailing separators after the maker's key name no key below it: the
  // maker's key is neither cleared nor written.
  SetString(HKEY_CURRENT_USER, "Software\\Korinex\\Keep", "Mine", "kept");
  int flags = 0;
  EXPECT_EQ(CopyRegistryFolder(HKEY_CURRENT_USER, "Software\\Korinex\\\\", HKEY_LOCAL_MACHINE, kSource,
                               PRISM_REQUEST_COPY | PRISM_REQUEST_CLEAR, &flags),
            0);
  EXPECT_EQ(Tree(HKEY_CURRENT_USER, "Software\\Korinex\\Keep").at("|Mine"), "kept");
  EXPECT_EQ(Tree(HKEY_CURRENT_USER, "Software\\Korinex").count("|Version"), 0u);
}

TEST_F(RegistryCopy, PartialCopyIsNotReportedAsSuccess) {
  // A source deeper than the copy goes: the levels below are not copied, and
  // the call says so.
  std::string deep = kSource;
  for (int level = 0; level < 32; ++level) deep += "\\L" + std::to_string(level);
  SetString(HKEY_LOCAL_MACHINE, deep, "Bottom", "1");
  int flags = 0;
  EXPECT_EQ(CopyRegistryFolder(HKEY_CURRENT_USER, kDestination, HKEY_LOCAL_MACHINE, kSource, 1, &flags), 0);
  EXPECT_EQ(flags, PRISM_COPY_DONE | PRISM_COPY_ERROR | PRISM_COPY_KEY_FAILED);
  EXPECT_EQ(Tree(HKEY_CURRENT_USER, kDestination).at("\\Settings|Colour"), "blue");
}

// Within one root a copy between a key and a key at or below it would read
// what it writes: clearing the destination would delete the source, copying
// a key into itself would strip its sub-keys' unnamed values, and copying
// into a sub-key would nest copies of the copy. Each is refused and leaves
// the tree as it was.
TEST_F(RegistryCopy, OverlappingKeysOfOneRootAreRefused) {
  const std::string source = kSource;
  const std::map<std::string, std::string> before = Tree(HKEY_LOCAL_MACHINE, kSource);
  const struct {
    std::string destination;
    int request;
  } cases[] = {
      {source, PRISM_REQUEST_COPY | PRISM_REQUEST_CLEAR},
      {source, PRISM_REQUEST_COPY},
      {"software\\korinex\\TEMPLATE\\7.0\\", PRISM_REQUEST_COPY},
      {source + "\\Settings\\Copy", PRISM_REQUEST_COPY},
      {"Software\\Korinex\\Template", PRISM_REQUEST_COPY | PRISM_REQUEST_CLEAR},
  };
  for (const auto &c : cases) {
    int flags = 0;
    EXPECT_EQ(CopyRegistryFolder(HKEY_LOCAL_MACHINE, c.destination.c_str(), HKEY_LOCAL_MACHINE, kSource,
                                 c.request, &flags),
              0)
        << c.destination;
    EXPECT_EQ(flags, PRISM_COPY_ERROR) << c.destination;
    EXPECT_EQ(Tree(HKEY_LOCAL_MACHINE, kSource), before) << c.destination;
  }
  // A neighbour whose name merely begins with the source's is no overlap.
  int flags = 0;
  ASSERT_EQ(CopyRegistryFolder(HKEY_LOCAL_MACHINE, "Software\\Korinex\\Template\\7.0b", HKEY_LOCAL_MACHINE,
                               kSource, PRISM_REQUEST_COPY, &flags),
            1);
  EXPECT_EQ(Tree(HKEY_LOCAL_MACHINE, "Software\\Korinex\\Template\\7.0b"), before);
}

}  // namespace
