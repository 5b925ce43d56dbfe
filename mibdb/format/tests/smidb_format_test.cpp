// Byte layout of the compiled-database records: golden bytes for every record
// kind, packing of texts and OID arrays, and the checked record view.
#include "smidb/smidb_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Characters that are not hex digits are dropped, so the golden strings can group fields with
// spaces: "206B5820 0201" gives 20 6B 58 20 02 01. A lone last digit yields no byte, because the
// loop needs a full pair.
std::vector<uint8_t> Hex(const std::string &text) {
  std::vector<uint8_t> out;
  std::string digits;
  for (char c : text)
    if (isxdigit(static_cast<unsigned char>(c))) digits += c;
  for (size_t i = 0; i + 1 < digits.size(); i += 2)
    out.push_back(std::stoi(digits.substr(i, 2), nullptr, 16));
  return out;
}

// TYPE is the whole word stored at offset 4: the kind in the low byte and the class in the byte
// above it, so 0x0304 is kind 4 of class 3. SIZE is the record's length while it carries no texts
// or OIDs.
struct KindCase {
  uint32_t kind;
  uint32_t type;
  uint32_t size;
};

TEST(SmidbFormat, EveryKindHasItsTypeWordAndFixedSize) {
  const KindCase cases[] = {
      {smidb::kModuleHeader, 0x0301, 184},
      {smidb::kEnd, 0x0102, 16},
      {smidb::kOidValue, 0x0203, 64},
      {smidb::kObjectType, 0x0304, 112},
      {smidb::kString, 0x0105, 32},
      {smidb::kListElement, 0x0306, 48},
      {smidb::kNotificationType, 0x0307, 112},
      {smidb::kSequence, 0x0208, 32},
      {smidb::kTrapType, 0x0209, 80},
      {smidb::kObjectIdentity, 0x020A, 112},
      {smidb::kObjectGroup, 0x020B, 112},
      {smidb::kNotificationGroup, 0x020C, 112},
      {smidb::kModuleIdentity, 0x020D, 96},
      {smidb::kRevision, 0x020E, 48},
      {smidb::kTextualConvention, 0x020F, 112},
      {smidb::kModuleCompliance, 0x0210, 112},
      {smidb::kAgentCapabilities, 0x0211, 88},
      {smidb::kComplianceModule, 0x0212, 40},
      {smidb::kComplianceItem, 0x0213, 104},
      {smidb::kSupports, 0x0214, 40},
      {smidb::kVariation, 0x0215, 88},
      {smidb::kTypeAssignment, 0x0216, 88},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.kind);
    smidb::RecordBuilder b(c.kind);
    // Each byte of this next offset differs, so a swapped or shortened 64-bit write would show in
    // the comparison below.
    const auto &bytes = b.Finish(0x1122334455667788ull);
    ASSERT_EQ(bytes.size(), c.size);
    EXPECT_EQ(smidb::GetU32(bytes.data()), 0x20586B20u);
    // The magic is compared byte by byte as well as through GetU32, which pins the little-endian
    // order in the file even if the reader and the writer changed together.
    EXPECT_EQ(bytes[0], 0x20);
    EXPECT_EQ(bytes[1], 0x6B);
    EXPECT_EQ(bytes[2], 0x58);
    EXPECT_EQ(bytes[3], 0x20);
    EXPECT_EQ(smidb::GetU32(bytes.data() + 4), c.type);
    EXPECT_EQ(smidb::GetU64(bytes.data() + 8), 0x1122334455667788ull);
    // No field was set on the builder, so everything after the 16-byte header must be zero.
    for (size_t i = 16; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0) << i;
  }
}

struct GoldenCase {
  const char *what;
  std::vector<uint8_t> actual;
  const char *expected;
};

std::vector<uint8_t> EndRecord() {
  return smidb::RecordBuilder(smidb::kEnd).Finish(0);
}

// The fixed part is 32 bytes, so the text starts at 0x20. Its stored length is 3 because the
// terminating zero counts, which makes the record 35 bytes long.
std::vector<uint8_t> StringRecord() {
  smidb::RecordBuilder b(smidb::kString);
  b.SetU32(smidb::string_rec::kIndex, 1);
  b.SetText(smidb::string_rec::kText, std::string_view("ab"));
  return b.Finish(0x40);
}

// Variable data is packed in the order it was set, without padding: "ab" takes 64 to 66, the two
// 4-byte arcs 67 to 74, and the comment starts at 75. The absent description takes no space and
// leaves its offset and length at zero.
std::vector<uint8_t> OidValueRecord() {
  smidb::RecordBuilder b(smidb::kOidValue);
  b.SetText(smidb::oid_value::kName, std::string_view("ab"));
  b.SetOid({1, 3});
  b.SetText(smidb::oid_value::kDescription, std::optional<std::string>());
  b.SetU32(smidb::oid_value::kModule, 0);
  b.SetU32(smidb::oid_value::kLine, 7);
  b.SetText(smidb::oid_value::kComment, std::string_view("c"));
  return b.Finish(0x100);
}

// All values sit in the 48-byte fixed part. The missing second string is written as FFFFFFFF,
// since 0 is a valid index, as the first one shows.
std::vector<uint8_t> ListElementRecord() {
  smidb::RecordBuilder b(smidb::kListElement);
  b.SetU32(smidb::list_element::kListCode, smidb::kListIndex);
  b.SetU32(smidb::list_element::kElementKind, smidb::kElemIndex);
  b.SetU32(smidb::list_element::kFirst, 0);
  b.SetU32(smidb::list_element::kSecond, smidb::kNoString);
  b.SetU32(smidb::list_element::kString, 2);
  b.SetU32(smidb::list_element::kFlag, 1);
  b.SetU32(smidb::list_element::kLine, 9);
  return b.Finish(0x30);
}

std::vector<uint8_t> SequenceRecord() {
  smidb::RecordBuilder b(smidb::kSequence);
  b.SetText(smidb::sequence::kName, std::string_view("E"));
  b.SetU32(smidb::sequence::kLine, 5);
  return b.Finish(0x22);
}

std::vector<uint8_t> ClauseModuleRecord() {
  smidb::RecordBuilder b(smidb::kComplianceModule);
  b.SetText(smidb::clause_module::kName, std::optional<std::string>());  // the compliance's own module
  b.SetU32(smidb::clause_module::kListCode, smidb::kListComplianceModules);
  b.SetU32(smidb::clause_module::kElementKind, smidb::kElemComplianceModule);
  b.SetU32(smidb::clause_module::kLine, 3);
  return b.Finish(0x28);
}

TEST(SmidbFormat, GoldenBytes) {
  const GoldenCase cases[] = {
      {"end", EndRecord(), "206B5820 02010000 0000000000000000"},
      {"string", StringRecord(),
       "206B5820 05010000 4000000000000000 01000000 20000000 03000000 00000000 616200"},
      {"oid value (OID array at an odd offset)", OidValueRecord(),
       "206B5820 03020000 0001000000000000"
       "40000000 03000000"           // name at 64, length 3
       "43000000 08000000 02000000"  // OID at 67, 8 bytes, 2 arcs
       "00000000 00000000"           // description absent
       "00000000 07000000"           // module index 0, line 7
       "4B000000 02000000"           // comment at 75
       "00000000"                    // 60..63
       "616200 01000000 03000000 6300"},
      {"list element", ListElementRecord(),
       "206B5820 06030000 3000000000000000 15000000 15000000 00000000 FFFFFFFF 02000000 01000000 09000000"
       "00000000"},
      {"sequence", SequenceRecord(),
       "206B5820 08020000 2200000000000000 00000000 20000000 02000000 05000000 4500"},
      {"compliance module without a name", ClauseModuleRecord(),
       "206B5820 12020000 2800000000000000 00000000 00000000 1C000000 19000000 03000000 00000000"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.actual, Hex(c.expected));
  }
}

TEST(SmidbFormat, RecordViewChecksBounds) {
  std::vector<uint8_t> file = StringRecord();
  // The next offset becomes 35, the size before the end record is appended, which is exactly where
  // that record will start.
  smidb::PutU64(file.data() + 8, file.size());
  std::vector<uint8_t> end = EndRecord();
  file.insert(file.end(), end.begin(), end.end());

  smidb::RecordView first(file.data(), file.size(), 0);
  ASSERT_TRUE(first.Valid());
  EXPECT_EQ(first.Kind(), smidb::kString);
  EXPECT_EQ(first.Class(), 1u);
  EXPECT_EQ(first.Text(smidb::string_rec::kText).value(), "ab");
  smidb::RecordView second(file.data(), file.size(), first.Next());
  ASSERT_TRUE(second.Valid());
  EXPECT_EQ(second.Kind(), smidb::kEnd);
  EXPECT_EQ(second.Next(), 0u);

  // A text that claims more bytes than the file has is refused.
  std::vector<uint8_t> bad = StringRecord();
  // The builder's next offset of 0x40 lies beyond these 35 bytes and would itself make the record
  // invalid. Zero removes that cause, so that only the text is at fault.
  smidb::PutU64(bad.data() + 8, 0);
  // Offset 24 holds the text's length. A bad text does not make the record invalid; only reading
  // that text fails.
  smidb::PutU32(bad.data() + 24, 1000);
  smidb::RecordView broken(bad.data(), bad.size(), 0);
  ASSERT_TRUE(broken.Valid());
  EXPECT_FALSE(broken.Text(smidb::string_rec::kText).has_value());
  // A next offset beyond the file, a truncated fixed part and a wrong magic make the record invalid.
  smidb::PutU64(bad.data() + 8, 5000);
  EXPECT_FALSE(smidb::RecordView(bad.data(), bad.size(), 0).Valid());
  EXPECT_FALSE(smidb::RecordView(bad.data(), 20, 0).Valid());
  bad[0] = 0;
  EXPECT_FALSE(smidb::RecordView(bad.data(), bad.size(), 0).Valid());
}

TEST(SmidbFormat, SourceChecksumIsZlibCrc32) {
  EXPECT_EQ(smidb::SourceChecksum("", 0), 0u);
  // 0xCBF43926 is the well-known CRC-32 check value for these nine digits.
  EXPECT_EQ(smidb::SourceChecksum("123456789", 9), 0xCBF43926u);
}

}  // namespace
