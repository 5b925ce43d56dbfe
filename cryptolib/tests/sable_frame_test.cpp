// Sable's frame: handles, the per-thread last error, error texts, the vendor
// and version records, the ordinal table and misuse of handles and buffers.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "sable/sable.h"
#include "testsupport/hex.h"

// The definition is in sable_c_client.c and is compiled as C, so this declaration needs C linkage
// for the names to match at link time. The function fills digest only when the library reports 16
// bytes, and it returns SABLE_OK or the last error code.
extern "C" int SableCClientDigest(const char *text, BYTE digest[16]);

namespace {

TEST(SableFrame, EveryOrdinalResolves) {
  void *lib = dlopen("libsable.so", RTLD_NOW);
  // A null handle must stop the test here: with glibc it equals RTLD_DEFAULT, so dlsym would
  // search the whole process and could find the names somewhere else.
  ASSERT_NE(lib, nullptr) << dlerror();
  for (const auto &entry : kSableOrdinals) EXPECT_NE(dlsym(lib, entry.name), nullptr) << entry.name;
  dlclose(lib);
}

// The public header compiles as C and a C caller gets the library's answers.
TEST(SableFrame, UsableFromC) {
  // Zeroed first, so a client that returned SABLE_OK without copying a digest would show up as a
  // mismatch.
  BYTE digest[16] = {};
  ASSERT_EQ(SableCClientDigest("abc", digest), SABLE_OK);
  EXPECT_EQ(std::vector<BYTE>(digest, digest + 16), kxtest::HexBytes("900150983cd24fb0d6963f7d28e17f72"));
}

TEST(SableFrame, CreateDestroyAndMisusedHandles) {
  SABLE_HANDLE h = reinterpret_cast<SABLE_HANDLE>(1);
  ASSERT_EQ(SableCreate(SABLE_TYPE_SHA1, 0, 0, &h), 1);
  EXPECT_NE(h, nullptr);
  EXPECT_EQ(SableGetLastError(), 0);
  EXPECT_EQ(SableDestroy(h), 1);
  // The same handle value is passed again after its object is gone. It has to be answered with an
  // error code, so a handle's validity cannot be judged by reading the object behind it.
  EXPECT_EQ(SableDestroy(h), 0);
  EXPECT_EQ(SableGetLastError(), SABLE_ERROR_HANDLE);
  // A destroyed handle stays invalid for every operation, also after new
  // objects were made.
  SABLE_HANDLE other = nullptr;
  // This object has the same type as the destroyed one and so asks for the same amount of memory,
  // which makes it likely that the old address is handed out again.
  ASSERT_EQ(SableCreate(SABLE_TYPE_SHA1, 0, 0, &other), 1);
  SABLE_PARAMS p{};
  p.size = 120;
  EXPECT_EQ(SableEncrypt(h, &p), 0);
  EXPECT_EQ(SableGetLastError(), SABLE_ERROR_HANDLE);
  // Both arguments are unusable here and the handle error wins: the handle is checked before the
  // parameter block. With the live handle further down, the same null block gives the parameter
  // error instead.
  EXPECT_EQ(SableEncrypt(nullptr, nullptr), 0);
  EXPECT_EQ(SableGetLastError(), SABLE_ERROR_HANDLE);
  EXPECT_EQ(SableGetPrime(reinterpret_cast<SABLE_HANDLE>(0x1234), nullptr), 0);
  EXPECT_EQ(SableGetLastError(), SABLE_ERROR_HANDLE);
  EXPECT_EQ(SableEncrypt(other, nullptr), 0);
  EXPECT_EQ(SableGetLastError(), SABLE_ERROR_PARAMETER);
  EXPECT_EQ(SableDestroy(other), 1);
  EXPECT_EQ(SableGetLastError(), 0);
}

TEST(SableFrame, CreateRefusals) {
  for (DWORD type : {0u, 4u, 6u, 7u, 9u}) {
    // Preset to a value that is not null, so the null check below proves that a refused create
    // clears the caller's handle.
    SABLE_HANDLE h = reinterpret_cast<SABLE_HANDLE>(1);
    EXPECT_EQ(SableCreate(type, 0, 0, &h), 0) << type;
    EXPECT_EQ(SableGetLastError(), SABLE_ERROR_TYPE);
    EXPECT_EQ(h, nullptr);
  }
  EXPECT_EQ(SableCreate(SABLE_TYPE_MD5, 0, 0, nullptr), 0);
  EXPECT_EQ(SableGetLastError(), SABLE_ERROR_ACCESS);
}

// The failure in this thread must not be seen in the new one, which starts at 0, and the type
// error raised there must not replace the handle error kept here.
TEST(SableFrame, LastErrorIsPerThread) {
  SABLE_HANDLE h = nullptr;
  EXPECT_EQ(SableDestroy(h), 0);
  EXPECT_EQ(SableGetLastError(), SABLE_ERROR_HANDLE);
  int seen = -1, afterFailure = -1;
  std::thread([&] {
    seen = SableGetLastError();
    SableCreate(99, 0, 0, &h);
    // Read inside the thread, because the value belongs to it and cannot be fetched after it ends.
    // The join makes both variables ready to read below.
    afterFailure = SableGetLastError();
  }).join();
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(afterFailure, SABLE_ERROR_TYPE);
  EXPECT_EQ(SableGetLastError(), SABLE_ERROR_HANDLE);
}

TEST(SableFrame, ErrorDescriptions) {
  char buf[64];
  EXPECT_EQ(SableGetErrorDescription(6, buf, sizeof buf), buf);
  EXPECT_STREQ(buf, "[6] Invalid parameter");
  // A code without a text of its own still gets its number in the brackets, negative numbers
  // included.
  SableGetErrorDescription(2, buf, sizeof buf);
  EXPECT_STREQ(buf, "[2] Bad error specified");
  SableGetErrorDescription(-5, buf, sizeof buf);
  EXPECT_STREQ(buf, "[-5] Bad error specified");
  // One byte more than the size passed below. The cut text fills all 5 bytes, "[6] I", with no
  // terminating NUL, and the 'y' behind them must survive. That is why the result is compared by
  // explicit length and not as a C string.
  char five[6] = {'x', 'x', 'x', 'x', 'x', 'y'};
  SableGetErrorDescription(6, five, 5);
  EXPECT_EQ(std::string(five, 6), "[6] Iy");
  // The text for 93 is 48 characters with its prefix, so 49 bytes are just enough for it and its
  // NUL.
  char longest[49];
  SableGetErrorDescription(93, longest, sizeof longest);
  EXPECT_EQ(std::strlen(longest), 48u);
  EXPECT_EQ(SableGetErrorDescription(6, nullptr, 10), nullptr);
}

TEST(SableFrame, VendorInfo) {
  SABLE_VENDOR_INFO info;
  // The fill pattern shows whether a refused call wrote anything: majorVersion must still read
  // 0xABABABAB after the wrong size.
  std::memset(&info, 0xAB, sizeof info);
  info.size = 428;
  EXPECT_EQ(SableGetVendorInfo(&info), 0);
  EXPECT_EQ(SableGetLastError(), SABLE_ERROR_SIZE);
  EXPECT_EQ(info.majorVersion, 0xABABABABu);
  // A null record counts as a wrong size here, whereas a record at an address that cannot be used
  // gives the access error, as a later test shows.
  EXPECT_EQ(SableGetVendorInfo(nullptr), 0);
  EXPECT_EQ(SableGetLastError(), SABLE_ERROR_SIZE);
  info.size = 432;
  ASSERT_EQ(SableGetVendorInfo(&info), 1);
  EXPECT_EQ(info.majorVersion, 5u);
  EXPECT_EQ(info.minorVersion, 0u);
  EXPECT_EQ(info.buildNumber, 190u);
  EXPECT_STREQ(info.apiName, "Korinex Crypto API Version 1.0");
  EXPECT_EQ(info.reserved27, 27u);
  EXPECT_EQ(info.enterpriseNumber, 32473u);  // the suite's one enterprise number
  EXPECT_EQ(std::string(info.enterpriseOid), "1.3.6.1.4.1." + std::to_string(info.enterpriseNumber));
  EXPECT_EQ(info.reserved[0], 0);
}

// The record starts with its own size, followed by four DWORDs in bytes 4 to 19. How much is
// written beyond them depends on that size, and the 0xEE fill shows where writing stops. Unlike
// the Sable calls, this function returns 0 for success and 1 for refusal.
TEST(SableFrame, DllGetVersionRecordSizes) {
  void *lib = dlopen("libsable.so", RTLD_NOW);
  ASSERT_NE(lib, nullptr);
  auto getVersion = reinterpret_cast<int (*)(void *)>(dlsym(lib, "DllGetVersion"));
  ASSERT_NE(getVersion, nullptr);
  BYTE record[60];
  for (DWORD size : {20u, 24u, 32u, 60u}) {
    std::memset(record, 0xEE, sizeof record);
    std::memcpy(record, &size, 4);
    ASSERT_EQ(getVersion(record), 0) << size;
    DWORD words[4];
    std::memcpy(words, record + 4, sizeof words);
    EXPECT_EQ(words[0], 8u);
    EXPECT_EQ(words[1], 0u);
    EXPECT_EQ(words[2], 810u);
    EXPECT_EQ(words[3], 1u);
    // A 20-byte record ends right after the four DWORDs, so byte 20 belongs to the caller and must
    // keep its fill.
    if (size == 20) {
      EXPECT_EQ(record[20], 0xEE);
    } else {
      EXPECT_EQ(record[23], 0);
    }
    // Of a 32-byte record the last two bytes stay untouched: writing ends with byte 29.
    if (size == 32) {
      EXPECT_EQ(record[29], 0);
      EXPECT_EQ(record[30], 0xEE);
      EXPECT_EQ(record[31], 0xEE);
    }
    if (size == 60) {
      EXPECT_EQ(record[59], 0);
    }
  }
  const DWORD odd = 28;
  std::memcpy(record, &odd, 4);
  EXPECT_EQ(getVersion(record), 1);
  EXPECT_EQ(getVersion(nullptr), 1);
  dlclose(lib);
}

TEST(SableFrame, ObjectsLeftAliveGoWithTheLibrary) {
  // These objects are never destroyed by the caller; the library destroys
  // them when it is unloaded, which the leak checker of the sanitizer build
  // verifies at the end of this process.
  for (DWORD type : {DWORD(SABLE_TYPE_MD5), DWORD(SABLE_TYPE_DH), DWORD(SABLE_TYPE_AES)}) {
    SABLE_HANDLE h = nullptr;
    ASSERT_EQ(SableCreate(type, 1, 0, &h), 1);
  }
}

TEST(SableFrame, FreeDescriptor) {
  EXPECT_EQ(SableFreeDescriptor(nullptr), 0);
  EXPECT_EQ(SableGetLastError(), SABLE_ERROR_ACCESS);
  // A pointer that is already null is a valid argument, and freeing it succeeds. Just the missing
  // address of the pointer, as above, is an error.
  BYTE *none = nullptr;
  EXPECT_EQ(SableFreeDescriptor(&none), 1);
  EXPECT_EQ(SableGetLastError(), 0);
}

// Addresses given for the library to read or write that cannot be read, or
// only read, are refused with 93 and the calling program goes on.
TEST(SableFrame, ArgumentAddressesThatCannotBeUsedGive93) {
  const long page = sysconf(_SC_PAGESIZE);
  // Two neighbouring pages, one for each kind of bad address. They start out writable because the
  // record has to be copied in before mprotect takes the right to write away.
  void *pages = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(pages, MAP_FAILED);
  char *unreadable = static_cast<char *>(pages);
  char *readOnly = unreadable + page;
  SABLE_VENDOR_INFO sized{};
  // With the right size in place, the vendor call on the read-only page cannot be refused for its
  // size and has to fail on the access itself.
  sized.size = sizeof sized;
  std::memcpy(readOnly, &sized, sizeof sized);  // a record that says its size right, and a null pointer
  ASSERT_EQ(mprotect(unreadable, page, PROT_NONE), 0);
  ASSERT_EQ(mprotect(readOnly, page, PROT_READ), 0);
  for (char *address : {unreadable, readOnly}) {
    SCOPED_TRACE(address == unreadable ? "unreadable" : "read-only");
    EXPECT_EQ(SableCreate(SABLE_TYPE_MD5, 0, 0, reinterpret_cast<SABLE_HANDLE *>(address)), 0);
    EXPECT_EQ(SableGetLastError(), SABLE_ERROR_ACCESS);
    EXPECT_EQ(SableFreeDescriptor(reinterpret_cast<BYTE **>(address)), 0);
    EXPECT_EQ(SableGetLastError(), SABLE_ERROR_ACCESS);
    EXPECT_EQ(SableGetVendorInfo(reinterpret_cast<SABLE_VENDOR_INFO *>(address)), 0);
    EXPECT_EQ(SableGetLastError(), SABLE_ERROR_ACCESS);
  }
  munmap(pages, 2 * page);
  // A buffer the library gave out is still freed, and its pointer cleared.
  SABLE_HANDLE h = nullptr;
  ASSERT_EQ(SableCreate(SABLE_TYPE_MD5, 0, 0, &h), 1);
  // The test allocates this buffer itself with malloc, so SableFreeDescriptor has to release
  // buffers with the matching free.
  BYTE *buffer = static_cast<BYTE *>(std::malloc(16));
  EXPECT_EQ(SableFreeDescriptor(&buffer), 1);
  EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(SableDestroy(h), 1);
}

}  // namespace
