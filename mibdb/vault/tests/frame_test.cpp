// The library frame: exports, last error per thread, error texts, vendor and
// version records.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "testsupport/temp_env.h"
#include "vault/vault.h"

namespace {

TEST(VaultExports, EveryNameResolves) {
  // RTLD_NOW resolves the library's undefined functions at once, so a missing one fails here and
  // not at some later call.
  void *lib = dlopen("libvault.so", RTLD_NOW);
  ASSERT_NE(lib, nullptr) << dlerror();
  for (const char *name : kVaultExports) EXPECT_NE(dlsym(lib, name), nullptr) << name;
  for (const VaultOrdinal &entry : kVaultOrdinals) EXPECT_NE(dlsym(lib, entry.name), nullptr) << entry.name;
  // Only a decorated name: a plain "DllGetVersion" is never Vault's.
  EXPECT_NE(dlsym(lib, "DllGetVersion"), dlsym(lib, "Vault_DllGetVersion"));
  dlclose(lib);
}

TEST(VaultFrame, ThreadWithoutCellReports298UntilItCalls) {
  kxtest::TempEnvironment env;
  DWORD before = 0, after = 0;
  std::thread([&] {
    // Must be the first library call of this thread, since the calls after it change the answer.
    before = VltGetLastError();
    // Starts at 5 so that the 0 expected below proves the call wrote the value.
    LONG value = 5;
    EXPECT_TRUE(VltGetTreeInt(1, &value));
    EXPECT_EQ(value, 0);
    after = VltGetLastError();
  }).join();
  EXPECT_EQ(before, static_cast<DWORD>(VLT_ERR_NO_THREAD_CELL));
  EXPECT_EQ(after, 0u);
}

TEST(VaultFrame, LastErrorIsPerThread) {
  kxtest::TempEnvironment env;
  EXPECT_EQ(VltMapStrToNode("noSuchNode"), nullptr);
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_UNKNOWN_NODE));
  std::thread([] {
    EXPECT_FALSE(VltUnloadModule("NOT-LOADED"));
    EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_NOT_LOADED));
  }).join();
  // Read after the other thread has failed with a different code: an error shared by the whole
  // process would show VLT_ERR_NOT_LOADED here.
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_UNKNOWN_NODE));
}

// The length is the buffer size passed to the call, with room for the final zero: "[299]" has five
// characters and just fits in 6.
struct DescriptionCase {
  DWORD code;
  DWORD length;
  const char *expected;
};

TEST(VaultFrame, ErrorDescriptions) {
  kxtest::TempEnvironment env;
  const DescriptionCase cases[] = {
      {299, 256, "[299] Vault Not initialized"},
      {12345, 256, "[12345] Bad error specified"},
      {283, 256, "[283] Bad error specified"},
      {204, 256, "[204] Node: truncated"},
      {1099, 256, "[1099] Exception occured on input parameters"},
      {299, 6, "[299]"},  // cut short, but always terminated
  };
  for (const DescriptionCase &c : cases) {
    char buffer[256];
    // Filled with 'x' so that the final zero can only come from the call.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(VltGetErrorDescription(c.code, buffer, c.length), buffer);
    EXPECT_STREQ(buffer, c.expected);
    // Describing an error is itself a success, even for a code without a text, and leaves the last
    // error at 0.
    EXPECT_EQ(VltGetLastError(), 0u);
  }
  EXPECT_STREQ(VltGetErrorDescription(200, nullptr, 10), "VltGetErrorDescription failed. Buffer is NULL");
  char one[1] = {'x'};
  // A length of 0 is treated like a null buffer: the message comes from elsewhere, and the
  // caller's byte stays untouched.
  EXPECT_STREQ(VltGetErrorDescription(200, one, 0), "VltGetErrorDescription failed. Buffer is NULL");
  EXPECT_EQ(one[0], 'x');

  WCHAR wide[64];
  // The size of the wide form counts characters, not bytes.
  EXPECT_EQ(VltGetErrorDescriptionW(210, wide, 64), wide);
  EXPECT_EQ(std::u16string(wide), u"[210] Module not loaded");
}

TEST(VaultFrame, VendorInfo) {
  kxtest::TempEnvironment env;
  VltVendorInfo info{};
  info.dwSize = 0;
  EXPECT_FALSE(VltGetVendorInfo(&info));
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_SIZE_INVALID));
  EXPECT_FALSE(VltGetVendorInfo(nullptr));
  // Callers state these sizes in dwSize, so a change of layout would break them; the asserts stop
  // the build instead.
  static_assert(sizeof(VltVendorInfo) == 428);
  static_assert(sizeof(VltVendorInfoW) == 828);
  static_assert(offsetof(VltVendorInfoW, enterprise) == 176);
  info.dwSize = 428;
  ASSERT_TRUE(VltGetVendorInfo(&info));
  EXPECT_EQ(info.major, 7);
  EXPECT_EQ(info.minor, 0);
  EXPECT_EQ(info.build, 710);
  EXPECT_STREQ(info.description, "WinSNMP/MIB Version 1.0d (tentative) with Korinex specifics");
  EXPECT_EQ(info.enterprise, 32473);  // the suite's one enterprise number
  EXPECT_EQ(std::string(info.enterpriseOid), "1.3.6.1.4.1." + std::to_string(info.enterprise));

  VltVendorInfoW wide{};
  // The narrow record's size is refused by the wide form, which wants 828.
  wide.dwSize = 428;
  EXPECT_FALSE(VltGetVendorInfoW(&wide));
  wide.dwSize = 828;
  ASSERT_TRUE(VltGetVendorInfoW(&wide));
  EXPECT_EQ(wide.build, 710);
  EXPECT_EQ(std::u16string(wide.description).size(), std::strlen(info.description));
}

TEST(VaultFrame, DllGetVersionSizes) {
  kxtest::TempEnvironment env;
  // Refused sizes return 1 and leave the record as it was.
  for (DWORD size : {16u, 28u, 100u}) {
    DWORD record[16] = {size, 9, 9, 9, 9};
    EXPECT_EQ(Vault_DllGetVersion(record), 1);
    EXPECT_EQ(record[1], 9u);
  }
  for (DWORD size : {20u, 24u, 32u, 60u}) {
    DWORD record[16];
    // The pattern shows how far the call writes: the DWORD just behind the stated size must keep
    // it. The largest size, 60, covers indexes 0 to 14, so index 15 is the guard and the array
    // needs 16.
    std::memset(record, 0xEE, sizeof record);
    record[0] = size;
    EXPECT_EQ(Vault_DllGetVersion(record), 0);
    EXPECT_EQ(record[1], 7u);
    EXPECT_EQ(record[2], 0u);
    EXPECT_EQ(record[3], 710u);
    EXPECT_EQ(record[4], 1u);
    // At size 20 the last DWORD is index 4, already checked to be 1; larger records must end in a
    // zero, such as index 5 at size 24.
    if (size > 20) {
      EXPECT_EQ(record[size / 4 - 1], 0u);
    }
    EXPECT_EQ(record[size / 4], 0xEEEEEEEEu);
  }
}

TEST(VaultFrame, NoOpFunctions) {
  kxtest::TempEnvironment env;
  // Fails on purpose to leave an error behind, so that the 0 read afterwards shows that
  // VltFreeList cleared it.
  EXPECT_FALSE(VltMapStrToNode("x"));
  EXPECT_FALSE(VltFreeList(nullptr));
  EXPECT_EQ(VltGetLastError(), 0u);
  EXPECT_FALSE(VltMapStrToNode("x"));
  EXPECT_FALSE(VltGetListElementOid(nullptr, 3, nullptr));
  EXPECT_EQ(VltGetLastError(), 0u);
  EXPECT_FALSE(VltMapStrToNode("x"));
  EXPECT_FALSE(VltIsNodeInModuleExW(nullptr, nullptr, 0, 0));
  // Unlike the two calls above, this one leaves the earlier error in place.
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_UNKNOWN_NODE));
}

}  // namespace
