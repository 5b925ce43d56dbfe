// The compare session file against hand-built bytes, and the bounds of its
// archive reader.
#include <gtest/gtest.h>

#include <string>

#include "atlascompare/SessionFile.h"

namespace {

using namespace atlas;

std::string Header(int version = 1, const char *text = "Korinex MibCompare Session") {
  std::string bytes(128, '\0');
  bytes.replace(0, 26, text, 26);
  bytes[26] = static_cast<char>(version);
  return bytes;
}

std::string Le32(uint32_t v) {
  return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                     static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
}

TEST(SessionFile, WritesAndReadsTheHandBuiltBytes) {
  std::string path = "/data/" + std::string(294, 'p');
  ASSERT_EQ(path.size(), 300u);
  std::string expected = Header();
  expected += '\xFF';
  expected += static_cast<char>(300 & 0xFF);
  expected += static_cast<char>(300 >> 8);
  expected += path;
  expected += Le32(1);
  expected += static_cast<char>(6);
  expected += "IF-MIB";
  expected += Le32(0);

  EXPECT_EQ(WriteCompareSession("SmiFile:" + path, "IF-MIB"), expected);

  CompareSession session;
  ASSERT_EQ(ReadCompareSession(expected, session), SessionReadResult::Ok);
  EXPECT_EQ(session.left, path);
  EXPECT_EQ(session.leftIsFile, 1);
  EXPECT_EQ(session.right, "IF-MIB");
  EXPECT_EQ(session.rightIsFile, 0);
  // An absent side is written as the empty text.
  CompareSession empty;
  ASSERT_EQ(ReadCompareSession(WriteCompareSession("", ""), empty), SessionReadResult::Ok);
  EXPECT_EQ(empty.left, "");
  EXPECT_EQ(empty.leftIsFile, 0);
}

TEST(SessionFile, ReadsUtf16StringsAsUtf8) {
  std::string bytes = Header();
  // 0xFF 0xFFFE marker, then three UTF-16 characters: "Aé€".
  bytes += "\xFF\xFE\xFF";
  bytes += static_cast<char>(3);
  bytes += std::string("A\0\xE9\0\xAC\x20", 6);
  bytes += Le32(1);
  bytes += static_cast<char>(1);
  bytes += "B";
  bytes += Le32(0);
  CompareSession session;
  ASSERT_EQ(ReadCompareSession(bytes, session), SessionReadResult::Ok);
  EXPECT_EQ(session.left, "A\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(session.right, "B");
}

TEST(SessionFile, RejectsBadHeadersAndShortOrOversizedBodies) {
  std::string good = WriteCompareSession("SmiFile:/x.smidb", "IF-MIB");
  CompareSession session;
  session.left = "kept";
  EXPECT_EQ(ReadCompareSession(Header(), session), SessionReadResult::BadHeader);  // exactly 128 bytes
  EXPECT_EQ(ReadCompareSession(Header(2) + good.substr(128), session), SessionReadResult::BadHeader);
  EXPECT_EQ(ReadCompareSession(Header(1, "Korinex MibCompare Sessioo") + good.substr(128), session),
            SessionReadResult::BadHeader);
  // Junk beside the version's low byte is accepted.
  std::string junk = good;
  junk[27] = 'x', junk[28] = 'y', junk[29] = 'z';
  EXPECT_EQ(ReadCompareSession(junk, session), SessionReadResult::Ok);
  EXPECT_EQ(session.left, "/x.smidb");
  // Every cut of the body opens nothing and leaves the session as it was.
  for (size_t cut = 129; cut < good.size(); ++cut) {
    CompareSession left;
    left.left = "kept";
    EXPECT_EQ(ReadCompareSession(good.substr(0, cut), left), SessionReadResult::Truncated) << cut;
    EXPECT_EQ(left.left, "kept");
  }
  // A 32-bit length far past the bytes is refused without allocating it.
  std::string huge = Header() + "\xFF\xFF\xFF" + Le32(0xFFFFFFF0u) + "abc";
  EXPECT_EQ(ReadCompareSession(huge, session), SessionReadResult::Truncated);
  std::string hugeWide = Header() + "\xFF\xFE\xFF\xFF\xFF\xFF" + Le32(0x7FFFFFFFu) + "ab";
  EXPECT_EQ(ReadCompareSession(hugeWide, session), SessionReadResult::Truncated);
}

}  // namespace
