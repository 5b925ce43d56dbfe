// The archive encoding against hand-built bytes: string and count prefixes
// at their limits, UTF-16 strings, class tags, and short or bad input.
#include <gtest/gtest.h>

#include <string>

#include "kxdocview/Archive.h"

using kx::docview::ArchiveError;
using kx::docview::ArchiveReader;
using kx::docview::ArchiveWriter;

namespace {

// Taking int lets callers list values such as 0xFF, which would be a narrowing error for a signed
// char, and zero bytes are kept.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

TEST(Archive, StringPrefixesAtTheirLimits) {
  // The lengths sit on both sides of each change of form: 254 and 255, then 0xFFFD and 0xFFFE.
  struct Case {
    size_t length;
    std::string prefix;
  } cases[] = {
      {0, Bytes({0})},
      {254, Bytes({0xFE})},
      {255, Bytes({0xFF, 0xFF, 0x00})},
      {0xFFFD, Bytes({0xFF, 0xFD, 0xFF})},
      {0xFFFE, Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
      {0x10000, Bytes({0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.length);
    std::string text(c.length, 'x');
    ArchiveWriter writer;
    writer.String(text);
    // Comparing the raw bytes fixes the layout; a round trip alone would pass if writer and reader
    // shared a mistake.
    EXPECT_EQ(writer.Out(), c.prefix + text);
    ArchiveReader reader(writer.Out());
    EXPECT_EQ(reader.String(), text);
    EXPECT_EQ(reader.Left(), 0u);
  }
}

TEST(Archive, Utf16StringsReadAsUtf8) {
  // 0xFF 0xFFFE marks UTF-16; the unit count follows in the usual form.
  std::string bytes = Bytes({0xFF, 0xFE, 0xFF, 2, 0xE9, 0x00, 0x41, 0x00});
  ArchiveReader reader(bytes);
  // The units are 0x00E9 and 0x0041, giving C3 A9 41. The literal is split because "\xA9A" would
  // take the A as another hex digit.
  EXPECT_EQ(reader.String(), "\xC3\xA9"
                             "A");
  // A count of units beyond the bytes is refused before anything is read.
  std::string longer = Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x7F, 0x41, 0x00});
  // The prefix announces 0x7FFF units, but two bytes remain, room for one.
  ArchiveReader bad(longer);
  EXPECT_THROW(bad.String(), ArchiveError);
}

TEST(Archive, CountsAndIntegers) {
  ArchiveWriter writer;
  // 0xFFFE is the largest count that fits the 16-bit form; 0xFFFF is the first to need the escape
  // and 32 bits.
  writer.Count(0xFFFE);
  writer.Count(0xFFFF);
  writer.I32(-2);
  // Eight different bytes make any swap within the value visible.
  writer.U64(0x0102030405060708ull);
  EXPECT_EQ(writer.Out(), Bytes({0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 8, 7, 6, 5,
                                 4, 3, 2, 1}));
  ArchiveReader reader(writer.Out());
  EXPECT_EQ(reader.Count(), 0xFFFEu);
  EXPECT_EQ(reader.Count(), 0xFFFFu);
  EXPECT_EQ(reader.I32(), -2);
  EXPECT_EQ(reader.U64(), 0x0102030405060708ull);
}

TEST(Archive, ClassTagsNameTheClassOnceThenReferToIt) {
  ArchiveWriter writer;
  writer.ClassTag("CMibQueryFilterData", 1);
  writer.ClassTag("CMibQueryFilterData", 1);
  writer.ClassTag("CMibQueryFilterData", 1);
  // 19 is the length of the name. Both references are 0x8001, since the class keeps index 1 while
  // its objects take 2, 3 and 4.
  std::string expected = Bytes({0xFF, 0xFF, 1, 0, 19, 0}) + "CMibQueryFilterData" + Bytes({0x01, 0x80, 0x01, 0x80});
  EXPECT_EQ(writer.Out(), expected);

  ArchiveReader reader(writer.Out());
  uint16_t schema = 0;
  EXPECT_EQ(reader.ClassTag(&schema), "CMibQueryFilterData");
  EXPECT_EQ(schema, 1);
  EXPECT_EQ(reader.ClassTag(), "CMibQueryFilterData");
  EXPECT_EQ(reader.ClassTag(), "CMibQueryFilterData");

  // A second class takes the index after the first class and its object.
  ArchiveWriter two;
  two.ClassTag("A", 1);
  two.ClassTag("B", 1);
  two.ClassTag("B", 1);
  // A takes 1 and its object 2, B takes 3 and its object 4, so the second B is written as 0x8003,
  // low byte first.
  EXPECT_EQ(two.Out().substr(two.Out().size() - 2), Bytes({0x03, 0x80}));
}

TEST(Archive, ShortOrBadInputThrowsWithoutReadingPastTheBytes) {
  struct Case {
    const char *what;
    std::string bytes;
    // Chooses which read the bytes go to: ClassTag when true, String when false.
    bool classTag;
  } cases[] = {
      {"string shorter than its length", Bytes({5, 'a', 'b'}), false},
      {"16-bit length cut short", Bytes({0xFF, 0x10}), false},
      {"32-bit length beyond the bytes", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), false},
      {"reference to a class never named", Bytes({0x01, 0x80}), true},
      {"object reference, not a class tag", Bytes({0x05, 0x00}), true},
      {"class without a name", Bytes({0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00}), true},
      {"class name cut short", Bytes({0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00, 'C'}), true},
  };
  for (const Case &c : cases) {
    // Each case needs its own reader, because a read that throws may already have consumed its
    // prefix.
    ArchiveReader reader(c.bytes);
    if (c.classTag)
      EXPECT_THROW(reader.ClassTag(), ArchiveError) << c.what;
    else
      EXPECT_THROW(reader.String(), ArchiveError) << c.what;
  }
  std::string three = Bytes({3, 0});
  ArchiveReader counts(three);
  // Count runs before the body of Checked and uses up both bytes, so 3 items of at least one byte
  // are compared with 0 bytes left.
  EXPECT_THROW(counts.Checked(counts.Count(), 1), ArchiveError);
}

}  // namespace
