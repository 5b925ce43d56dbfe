// The rules of the monitor's views without a window: bytes and decoded
// lines finding each other, decoded line colours, moving through the list,
// dividing the window, the search balloon, the print range grammar and the
// paper names.
#include <gtest/gtest.h>

#include <numeric>

#include "monitor/MonitorViewRules.h"

namespace {

// Each byte's value is its own offset, so the digits found at a place tell which byte it is. The
// title and the blank line are those of a packet's dump. With the size line and the blank line of
// HexDumpLines they put the first data line at index 4.
std::vector<std::string> DumpOf(size_t n) {
  std::vector<uint8_t> bytes(n);
  std::iota(bytes.begin(), bytes.end(), 0);
  std::vector<std::string> lines = {"SNMP Message", ""};
  for (std::string &l : HexDumpLines(bytes)) lines.push_back(std::move(l));
  return lines;
}

TEST(HexLinkTest, ByteToLineAndBack) {
  const auto lines = DumpOf(40);
  EXPECT_EQ(FirstHexDataLine(lines), 4);
  int line = 0, hex = 0, ch = 0;
  ASSERT_TRUE(LocateByteInHexDump(lines, 0, line, hex, ch));
  // The columns of byte 0: its digits start at 21 and its character is at 70. Every further byte
  // on the line adds 3 to the first and 1 to the second.
  EXPECT_EQ(std::make_tuple(line, hex, ch), std::make_tuple(4, 21, 70));
  ASSERT_TRUE(LocateByteInHexDump(lines, 17, line, hex, ch));
  // Byte 17 is the second on the second data line: 21 + 3 = 24 and 70 + 1 = 71.
  EXPECT_EQ(std::make_tuple(line, hex, ch), std::make_tuple(5, 24, 71));
  EXPECT_EQ(lines[5].substr(24, 2), "11");
  // Lines without a hex dump are refused instead of giving a made-up position.
  EXPECT_FALSE(LocateByteInHexDump({"no data"}, 0, line, hex, ch));

  struct Pick {
    int line, start, end, byte;
  } picks[] = {
      {5, 24, 24, 17}, {5, 25, 25, 17}, {5, 26, 26, 17},  // both digits and the blank after them
      {5, 71, 71, 17}, {4, 20, 20, -1}, {4, 69, 69, -1},  // line number part, the blank before the characters
      {3, 30, 30, -1}, {4, 21, 68, 0},                    // above the first data line; the whole hex area
  };
  // The start of the selection decides, so marking the whole hex area of a line gives its first
  // byte; -1 means that no byte was hit.
  for (const Pick &p : picks) EXPECT_EQ(HexSelectionToByte(lines, p.line, p.start, p.end), p.byte) << p.start;
}

TEST(HexLinkTest, ThreeByteElementAtOffset14SpansTwoLines) {
  const auto lines = DumpOf(40);
  int first = 0, last = 0;
  const auto marks = ElementHighlights(lines, 14, 3, first, last);
  ASSERT_EQ(marks.size(), 2u);
  // The ends are exclusive. Byte 14 starts at 21 + 14 * 3 = 63, and two bytes end at 69; the
  // characters run from 70 + 14 = 84 up to 86.
  EXPECT_EQ(marks[0], (THexHighlight{4, 63, 69, 84, 86}));  // bytes 14, 15: digits 63-67, characters 84, 85
  EXPECT_EQ(marks[1],
            (THexHighlight{5, 21, 24, 70, 71}));  // byte 0 of the next line: digits 21-22, character 70
  EXPECT_EQ(std::make_pair(first, last), std::make_pair(4, 5));
  // One line; an element ending right at the start of a line marks nothing there.
  EXPECT_EQ(ElementHighlights(lines, 2, 2, first, last), (std::vector<THexHighlight>{{4, 27, 33, 72, 74}}));
  // Bytes 8 to 15 end exactly with the line, so there must be no second, empty mark on the next
  // one.
  EXPECT_EQ(ElementHighlights(lines, 8, 8, first, last), (std::vector<THexHighlight>{{4, 45, 69, 78, 86}}));
  EXPECT_TRUE(ElementHighlights({"x"}, 0, 2, first, last).empty());
}

TEST(HexLinkTest, DecodedLineOfAByteIsTheFirstThatCoversIt) {
  const std::vector<TDecodedLine> lines = {
      {"title", 0}, {"seq", DecodedLineTag(0, 40, 0xFF)}, {"int", DecodedLineTag(2, 3, 0xFF)}};
  // Both the sequence (bytes 0 to 39) and the integer (2 to 4) cover byte 3; the earlier line
  // wins, not the narrower one.
  EXPECT_EQ(DecodedLineOfByte(lines, 3), 1);
  // The end is exclusive: 40 bytes from offset 0 stop at byte 39.
  EXPECT_EQ(DecodedLineOfByte(lines, 40), -1);
  EXPECT_EQ(DecodedLineOfByte({{"title", 0}}, 0), -1);  // a line without an element is never chosen
}

TEST(DecodedColorTest, Rules) {
  const std::vector<std::string> lines = {
      "0001: SNMP  0014:03|FF Object ID     1.3.6",   // 0 OID
      "0002: SNMP  0017:01|FF Object type   Octets",  // 1 syntax: a value follows
      "0003: SNMP  0018:04|FF Value         abcd",    // 2 value
      "0004: SNMP  0008:01|FF Error code     0",      // 3 no error
      "0005: SNMP  0008:01|FF Error code     2 (noSuchName)",
      "0006: SNMP  0009:01|FF Error index    0",
      "0007: SNMP  0009:01|FF Error index    1",
      "0008: SNMP  0009:01|FF Encrypt. Data  ...",
      "0009: plain",
  };
  // An error code or error index takes the error colour only when its number is not zero.
  // Encrypted data is coloured like a value, and a line without a known label falls back to the
  // window's text colour.
  const TDecodedColor expected[] = {
      TDecodedColor::Oid,        TDecodedColor::Syntax, TDecodedColor::Value,
      TDecodedColor::WindowText, TDecodedColor::Error,  TDecodedColor::WindowText,
      TDecodedColor::Error,      TDecodedColor::Value,  TDecodedColor::WindowText};
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    TDecodedColor color;
    ASSERT_TRUE(DecodedLineColor(lines, i, color));
    EXPECT_EQ(color, expected[i]) << lines[static_cast<size_t>(i)];
  }
  TDecodedColor color;
  // One past the last line and a negative index are refused, and the caller gets no colour to use.
  EXPECT_FALSE(DecodedLineColor(lines, 9, color));
  EXPECT_FALSE(DecodedLineColor(lines, -1, color));
}

TEST(NavigationTest, MovesThroughTheList) {
  struct Row {
    TNavigate move;
    // -1 stands for no selection: Next then starts at the first row and Prev at the last. At
    // either end the selection stays where it is and does not wrap, and an empty list gives -1 for
    // every move.
    int selected, count, row;
  } rows[] = {
      {TNavigate::First, 3, 5, 0},  {TNavigate::Last, 0, 5, 4},   {TNavigate::Next, 4, 5, 4},
      {TNavigate::Prev, 0, 5, 0},   {TNavigate::Prev, -1, 5, 4},  {TNavigate::Next, -1, 5, 0},
      {TNavigate::Next, 2, 5, 3},   {TNavigate::Prev, 2, 5, 1},   {TNavigate::First, -1, 0, -1},
      {TNavigate::Last, -1, 0, -1}, {TNavigate::Next, -1, 0, -1}, {TNavigate::Prev, -1, 0, -1},
  };
  for (const Row &r : rows) EXPECT_EQ(NavigateRow(r.move, r.selected, r.count), r.row) << r.selected;
}

TEST(ViewLayoutTest, Table) {
  struct Row {
    bool hex, decode;
    bool listFills, hexFills, decodeFills;
    // Out of 300: a third each with both panes shown, otherwise half. Exactly one part fills the
    // rest: the decoded pane if it is shown, else the hex pane, else the list.
    int height;
  } rows[] = {
      {true, true, false, false, true, 100},
      {true, false, false, true, false, 150},
      {false, true, false, false, true, 150},
      {false, false, true, false, false, 150},
  };
  for (const Row &r : rows) {
    const TViewLayout l = ComputeViewLayout(r.hex, r.decode, 300);
    EXPECT_EQ(l.listFills, r.listFills);
    EXPECT_EQ(l.hexFills, r.hexFills);
    EXPECT_EQ(l.decodeFills, r.decodeFills);
    EXPECT_EQ(l.viewHeight, r.height);
  }
}

TEST(LiveSearchBalloonTest, Lines) {
  TLiveSearchCounters c;
  for (int i = 0; i < 12; ++i) c.Count(2, 162);
  EXPECT_EQ(LiveSearchBalloonHint(12, c),
            "Search Results|SNMP Messages: 12\r\nSNMPv2c: 12\r\nResponses: 12\r\n|39");
  TLiveSearchCounters t;
  t.Count(1, 164);
  t.Count(1, 164);
  t.Count(2, 167);
  // An unknown version counts by type alone, so the text reports 4 messages but only 3 by version.
  // Counters at zero are left out, and the labels turn plural from two on.
  t.Count(7, 161);
  EXPECT_EQ(LiveSearchBalloonHint(4, t),
            "Search Results|SNMP Messages: 4\r\nSNMPv1: 2,  SNMPv2c: 1\r\nGetNext: 1\r\nv1 Traps: 2,  Trap: "
            "1\r\n|39");
  TLiveSearchCounters one;
  one.Count(3, 160);
  EXPECT_EQ(LiveSearchBalloonHint(1, one), "Search Results|SNMP Message: 1\r\nSNMPv3: 1\r\nGet: 1\r\n|39");
  // The message count decides: with 0 there is no balloon text, although the counters passed in
  // are not empty.
  EXPECT_EQ(LiveSearchBalloonHint(0, one), "");
}

// The parser gives positions counted from 0, while the range text counts from 1; this turns them
// back for comparison.
std::vector<int> Numbers(const std::vector<int> &positions) {
  std::vector<int> out;
  for (int p : positions) out.push_back(p + 1);
  return out;
}

TEST(RangeStringTest, Grammar) {
  // Each text is read against 20 items. A missing start or end means the first or last item, a
  // reversed range runs backwards and repeats are kept. Numbers outside are dropped, so 18-25 ends
  // at 20 and a lone 25 gives nothing. A range that starts past the end, such as 25-30, gives the
  // whole list.
  struct Row {
    const char *text;
    std::vector<int> printed;
  } rows[] = {
      {"1,3,5-12", {1, 3, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"7-", {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
      {"-3", {1, 2, 3}},
      {"5-2", {5, 4, 3, 2}},
      {"3,3", {3, 3}},
      {"0-4", {1, 2, 3, 4}},
      {"18-25", {18, 19, 20}},
      {"25", {}},
      {"25-30", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
      {"-", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
      {"", {}},
      {",,4,", {4}},
  };
  for (const Row &r : rows) {
    std::vector<int> list;
    ASSERT_TRUE(RangeStringToRangeList(r.text, 20, list)) << r.text;
    EXPECT_EQ(Numbers(list), r.printed) << r.text;
  }
  // Starts with an entry, to show that a refused text also empties what the list held before.
  std::vector<int> list = {1};
  // The second number is too large for a 32-bit integer. The whole text is refused, and the valid
  // 1 before it is not kept.
  EXPECT_FALSE(RangeStringToRangeList("1,99999999999", 20, list));
  EXPECT_TRUE(list.empty());
}

TEST(PaperNamesTest, ByCode) {
  struct Row {
    int code;
    const char *name;
  } rows[] = {{1, "Letter - 8 1/2 x 11 in"}, {9, "A4 - 210 x 297 mm"},
              {48, "RESERVED--DO NOT USE"},  {118, "PRC Envelope #10 Rotated - 458 x 324 mm "},
              {256, "User paper size"},      {0, "Unknown paper size"},
              {119, "Unknown paper size"}};
  // The names are compared exactly, including the blank at the end of 118. Code 118 is still named
  // and 119 is not, while 256 has a name of its own beyond that gap.
  for (const Row &r : rows) EXPECT_EQ(PaperSizeName(r.code), r.name) << r.code;
}

}  // namespace
