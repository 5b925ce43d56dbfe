// The growable string's blocks and the string hash tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "forgemodel/KxHashTable.h"
#include "forgemodel/KxString.h"

namespace forge {
namespace {

// Checks the storage of CKXString and the two string hash tables. The string keeps its buffer in
// blocks of 512 bytes that follow its length up and down, and lends it out between GetBuffer and
// ReleaseBuffer. The tables spread keys by a simple hash, so entries sharing a bucket must be told
// apart by the key itself.
TEST(KxString, BuffersHoldWholeBlocks) {
  struct Case {
    size_t length;
    int blocks;
  };
  CKXString s;
  // The terminator needs room as well, so the count is length / 512 + 1: 511 gives 1, 512 gives 2
  // and 1024 gives 3. The short text after 512 shows that blocks are also given back.
  for (Case c : {Case{511, 1}, Case{512, 2}, Case{10, 1}, Case{1024, 3}, Case{0, 1}}) {
    std::string text(c.length, 'x');
    s = text.c_str();
    EXPECT_EQ(s.BlockCount(), c.blocks) << c.length;
    EXPECT_EQ(s.Length(), static_cast<int32_t>(c.length));
    EXPECT_EQ(s.Text(), text);
  }
  EXPECT_EQ(s.BlockSize(), 512);
}

TEST(KxString, CopyBufferAndRelease) {
  CKXString a("hello");
  CKXString b(a);
  EXPECT_EQ(b.Compare("hello"), 0);
  EXPECT_GT(b.Compare("hell"), 0);
  char *buffer = b.GetBuffer(600);
  EXPECT_EQ(b.BlockCount(), 2);
  std::strcpy(buffer, "short");
  // Writing through the buffer does not update the length. ReleaseBuffer without an argument
  // measures up to the terminator and shrinks the buffer again; with an argument it cuts the text
  // at that length.
  b.ReleaseBuffer();
  EXPECT_EQ(b.Length(), 5);
  EXPECT_EQ(b.Compare("short"), 0);
  EXPECT_EQ(b.BlockCount(), 1);
  b.GetBuffer(3);
  b.ReleaseBuffer(3);
  EXPECT_STREQ(b.Text(), "sho");
  a = b;
  EXPECT_STREQ(a.Text(), "sho");
}

TEST(KxHashTable, HashIsTheSumOfCodesTimes21) {
  CKxStringHashTable table;
  table.Init(100, false);
  // (97 + 98) * 21 = 4095, which leaves 95 in 100 buckets.
  EXPECT_EQ(table.BucketOf("ab"), 95u);
  EXPECT_EQ(table.BucketOf(u"ab"), 95u);
  // Bytes from 0x80 count as negative: (-56 + 97) * 21 = 861.
  EXPECT_EQ(table.BucketOf("\xC8"
                           "a"),
            61u);
  EXPECT_EQ(table.BucketOf(u"\u00C8a"), ((200 + 97) * 21) % 100u);
}

TEST(KxHashTable, NarrowAndWideKeysDiffer) {
  CKxStringHashTable table;
  table.Init(100, true);
  EXPECT_EQ(table.Insert("ab"), 1);
  // Both forms of "ab" fall into bucket 95, so the width of a key has to be part of the
  // comparison.
  EXPECT_FALSE(table.Contains(u"ab"));
  EXPECT_EQ(table.Insert(u"ab"), 1);
  EXPECT_EQ(table.Insert("ab"), 0);  // duplicates refused in this table
  EXPECT_EQ(table.Count(), 2);
  EXPECT_EQ(table.Remove("ab"), 1);
  EXPECT_TRUE(table.Contains(u"ab"));
  EXPECT_EQ(table.Remove("ab"), 0);
}

TEST(KxHashTable, DuplicatesFindTheLatestAndRemoveOneAtATime) {
  CKxStringHashTableEx table;
  table.Init(100, false);
  EXPECT_EQ(table.SetAt("ifIndex", 1), 1);
  EXPECT_EQ(table.SetAt("ifIndex", 2), 1);
  EXPECT_EQ(table.SetAt(nullptr, 3), 0);
  uint64_t data = 0;
  ASSERT_TRUE(table.Lookup("ifIndex", &data));
  EXPECT_EQ(data, 2u);
  // Removal takes the latest entry first, which brings the earlier value 1 back into view.
  EXPECT_EQ(table.RemoveKey("ifIndex"), 1);
  ASSERT_TRUE(table.Lookup("ifIndex", &data));
  EXPECT_EQ(data, 1u);
  EXPECT_EQ(table.RemoveKey("ifIndex"), 1);
  EXPECT_FALSE(table.Lookup("ifIndex", &data));
  EXPECT_FALSE(table.Lookup("ifindex", &data));
}

}  // namespace
}  // namespace forge
