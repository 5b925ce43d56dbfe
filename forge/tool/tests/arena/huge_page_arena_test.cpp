// forgetool's operator new: the first 2 MB from one huge page, then malloc.
// Whatever the system offers, every block is aligned, writable and its own,
// and delete takes back blocks of both kinds.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

bool Aligned(const void *p) { return reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t) == 0; }

// Blocks of odd sizes, together well past the region, each filled with a
// byte of its own: a block handed out twice, or overlapping another, shows
// as a wrong byte at the end.
TEST(HugePageArena, BlocksPastTheRegionStayAlignedAndApart) {
  std::vector<std::pair<std::unique_ptr<char[]>, size_t>> blocks;
  size_t total = 0;
  for (size_t i = 0; total < (size_t{3} << 20); ++i) {
    const size_t size = 1 + (i * 7919) % 3000;
    blocks.emplace_back(new char[size], size);
    ASSERT_TRUE(Aligned(blocks.back().first.get()));
    std::memset(blocks.back().first.get(), static_cast<int>(i % 251), size);
    total += size;
    // Some go back at once, as a program's temporaries do.
    if (i % 3 == 0) delete new int(static_cast<int>(i));
  }
  for (size_t i = 0; i < blocks.size(); ++i) {
    const auto &[block, size] = blocks[i];
    for (size_t k = 0; k < size; ++k) ASSERT_EQ(block[k], static_cast<char>(i % 251)) << "block " << i;
  }
  // Larger than the whole region: from malloc, and taken back.
  auto large = std::make_unique<char[]>(size_t{3} << 20);
  large[(size_t{3} << 20) - 1] = 1;
  EXPECT_TRUE(Aligned(large.get()));
}

TEST(HugePageArena, ThreadsGetBlocksOfTheirOwn) {
  constexpr int kThreads = 8, kBlocks = 20000;
  std::vector<std::vector<int64_t *>> owned(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &owned] {
      for (int i = 0; i < kBlocks; ++i) owned[t].push_back(new int64_t(int64_t{t} << 32 | i));
    });
  for (std::thread &thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kBlocks; ++i) {
      ASSERT_EQ(*owned[t][i], int64_t{t} << 32 | i);
      delete owned[t][i];
    }
}

}  // namespace
