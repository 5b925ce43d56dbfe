// Global memory blocks: locks, sizes, freeing, and handles or addresses that
// name no live block.
#include "platform/globalmem.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/errors.h"
#include "platform/lasterror.h"

namespace {

TEST(GlobalMemory, BlockIsZeroedAndKeepsItsSize) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 40);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 40u);
  auto *bytes = static_cast<unsigned char *>(GlobalLock(block));
  ASSERT_NE(bytes, nullptr);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(bytes[i], 0) << i;
  std::memset(bytes, 0xAB, 40);
  EXPECT_EQ(GlobalLock(block), bytes) << "a block keeps its address";
  // Two locks are held here, from the two GlobalLock calls, so the first unlock takes the count
  // from 2 to 1 and returns true.
  EXPECT_TRUE(GlobalUnlock(block)) << "one lock remains";
  // The count reaches 0, which also returns false; NO_ERROR as the last error tells this from a
  // failed unlock.
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemory, AddressMapsBackToItsHandleOnlyAtTheStartOfALiveBlock) {
  HGLOBAL block = GlobalAlloc(GHND, 16);
  auto *bytes = static_cast<char *>(GlobalLock(block));
  EXPECT_EQ(GlobalHandle(bytes), block);
  EXPECT_EQ(GlobalHandle(bytes + 1), nullptr);
  int local = 0;
  EXPECT_EQ(GlobalHandle(&local), nullptr);
  // The lock taken above is still held, so this also expects a locked block to be freed.
  EXPECT_EQ(GlobalFree(block), nullptr);
  // The stale pointer is only looked up, never read through.
  EXPECT_EQ(GlobalHandle(bytes), nullptr) << "a freed block's address names nothing";
}

TEST(GlobalMemory, HandlesThatNameNoLiveBlockReachNothing) {
  HGLOBAL freed = GlobalAlloc(GHND, 8);
  ASSERT_EQ(GlobalFree(freed), nullptr);
  int local = 0;
  struct Case {
    const char *what;
    HGLOBAL handle;
  } cases[] = {{"freed", freed},
               {"null", nullptr},
               {"address of a local", &local},
               {"small number", reinterpret_cast<HGLOBAL>(1)}};
  for (const auto &c : cases) {
    // Cleared for each case, so an error left by the previous handle cannot satisfy the check
    // below.
    SetLastError(0);
    EXPECT_EQ(GlobalLock(c.handle), nullptr) << c.what;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << c.what;
    EXPECT_FALSE(GlobalUnlock(c.handle)) << c.what;
    EXPECT_EQ(GlobalSize(c.handle), 0u) << c.what;
    // A failed free hands the handle back, while success returns null.
    EXPECT_EQ(GlobalFree(c.handle), c.handle) << c.what;
  }
}

TEST(GlobalMemory, HandlesAreNotReusedAfterFree) {
  HGLOBAL first = GlobalAlloc(GHND, 8);
  ASSERT_EQ(GlobalFree(first), nullptr);
  HGLOBAL second = GlobalAlloc(GHND, 8);
  EXPECT_NE(first, second);
  // The old handle must stay dead even while a newer block of the same size is live.
  EXPECT_EQ(GlobalLock(first), nullptr);
  EXPECT_EQ(GlobalFree(second), nullptr);
}

TEST(GlobalMemory, OversizedRequestFails) {
  // The cast comes before the + 1, so the sum is computed as SIZE_T.
  EXPECT_EQ(GlobalAlloc(GHND, static_cast<SIZE_T>(KX_GLOBAL_MAX_BYTES) + 1), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
}

}  // namespace
