// The clipboard record: its layout, its block, and that only this process's
// live windows resolve it.
#include <gtest/gtest.h>

#include <cstring>

#include "forgemodel/ClipboardData.h"

namespace forge {
namespace {

// Pins the byte layout of the clipboard record, its trip through a memory block, the blocks it
// refuses and the windows it resolves. At32 and At64 read a field at a byte offset by memcpy,
// since the 64-bit fields start at 20, 28 and 36, which are not multiples of eight.
int32_t At32(const uint8_t *p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
uint64_t At64(const uint8_t *p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

TEST(ClipboardData, FreshRecordIsMinusOneAndZero) {
  CClipboardData record;
  auto bytes = record.Serialize();
  ASSERT_EQ(bytes.size(), 64u);
  // Nine 32-bit fields of -1, three 64-bit zeros and a last 32-bit zero fill the record: 36 + 24 +
  // 4 = 64 bytes.
  for (size_t offset : {0, 4, 8, 12, 16, 44, 48, 52, 56})
    EXPECT_EQ(At32(bytes.data() + offset), -1) << offset;
  for (size_t offset : {20, 28, 36}) EXPECT_EQ(At64(bytes.data() + offset), 0u) << offset;
  EXPECT_EQ(At32(bytes.data() + 60), 0);
  std::vector<uint8_t> block = record.ToGlobalMemory();
  // The block is a 4-byte record length followed by the 64 bytes.
  ASSERT_EQ(block.size(), 68u);
  EXPECT_EQ(At32(block.data()), 64);
}

TEST(ClipboardData, FieldsStandInTheirOrder) {
  CClipboardData r;
  r.operation = 2;
  r.kind = 6;
  r.source = 3;
  // Each field gets a value of its own so that two swapped fields show. Note that reservedB stands
  // at 12, before reservedA at 16.
  r.reservedB = 11;
  r.reservedA = 10;
  r.item = 0x1122334455667788ull;
  r.reservedC = 0x0102030405060708ull;
  r.window = 0xA1A2A3A4A5A6A7A8ull;
  r.reservedD = 21;
  r.reservedE = 22;
  r.reservedF = 23;
  r.smiVersion = 1;
  auto b = r.Serialize();
  EXPECT_EQ(At32(&b[0]), 2);
  EXPECT_EQ(At32(&b[4]), 6);
  EXPECT_EQ(At32(&b[8]), 3);
  EXPECT_EQ(At32(&b[12]), 11);
  EXPECT_EQ(At32(&b[16]), 10);
  EXPECT_EQ(At64(&b[20]), r.item);
  EXPECT_EQ(b[20], 0x88);  // little-endian
  EXPECT_EQ(At64(&b[28]), r.reservedC);
  EXPECT_EQ(At64(&b[36]), r.window);
  EXPECT_EQ(At32(&b[44]), 21);
  EXPECT_EQ(At32(&b[48]), 22);
  EXPECT_EQ(At32(&b[52]), 23);
  EXPECT_EQ(At32(&b[56]), 1);

  auto back = CClipboardData::FromGlobalMemory(r.ToGlobalMemory());
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->Serialize(), b);
}

TEST(ClipboardData, ShortBlocksGiveNoRecord) {
  std::vector<uint8_t> block = CClipboardData().ToGlobalMemory();
  // 67 is one byte less than a whole block, and 3 bytes cannot even hold the length.
  EXPECT_FALSE(CClipboardData::FromGlobalMemory(std::span(block.data(), 67)).has_value());
  EXPECT_FALSE(CClipboardData::FromGlobalMemory(std::span(block.data(), 3)).has_value());
  // A length field that promises more than the block holds.
  block[0] = 200;
  EXPECT_FALSE(CClipboardData::FromGlobalMemory(block).has_value());
  // A block that says its record is shorter than a record.
  std::vector<uint8_t> shortRecord = CClipboardData().ToGlobalMemory();
  // The block still has all 68 bytes here, so the length field alone causes the refusal.
  shortRecord[0] = 60;
  EXPECT_FALSE(CClipboardData::FromGlobalMemory(shortRecord).has_value());
}

TEST(ClipboardData, OnlyThisProcessesLiveWindowsResolve) {
  struct View : ClipboardSource {};
  View tree, palette;
  ClipboardViewRegistry registry;
  uint64_t treeId = registry.Register(&tree);
  uint64_t paletteId = registry.Register(&palette);
  EXPECT_NE(treeId, paletteId);
  EXPECT_EQ(registry.Register(nullptr), 0u);

  CClipboardData record;
  record.source = CClipboardData::kSourceForgeTree;
  record.window = treeId;
  EXPECT_EQ(record.ResolveWindow(registry), nullptr);  // no stamp: not written here
  record.StampThisProcess();
  auto pasted = CClipboardData::FromGlobalMemory(record.ToGlobalMemory());
  ASSERT_TRUE(pasted.has_value());
  EXPECT_EQ(pasted->ResolveWindow(registry), &tree);

  CClipboardData foreign = *pasted;
  // This flips a bit in the lower half of the stamp and the next case flips bit 40, in the upper
  // half, so both halves must match.
  foreign.reservedC ^= 1;  // another run's nonce
  EXPECT_EQ(foreign.ResolveWindow(registry), nullptr);
  foreign.reservedC = pasted->reservedC ^ (uint64_t{1} << 40);  // another process
  EXPECT_EQ(foreign.ResolveWindow(registry), nullptr);

  registry.Unregister(treeId);
  EXPECT_EQ(pasted->ResolveWindow(registry), nullptr);
  // The same window gets a new id, so an old record resolves to nothing rather than to a window
  // registered later.
  uint64_t again = registry.Register(&tree);
  EXPECT_NE(again, treeId);  // a closed window's id is not given out again
  EXPECT_EQ(pasted->ResolveWindow(registry), nullptr);
}

}  // namespace
}  // namespace forge
