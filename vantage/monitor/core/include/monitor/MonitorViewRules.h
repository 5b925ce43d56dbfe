// The rules of the monitor window's views that need no window: finding a
// byte in the hex dump and highlighting an element's bytes, the byte under
// a hex dump position, the colour kind of a decoded line, moving through
// the packet list, dividing the window between the views, the live search's
// balloon text, the print range grammar and the paper names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "monitor/PacketDump.h"

// ---- hex dump geometry ---------------------------------------------------
inline constexpr int kHexFirstDigit = 21;  // first hex digit of byte 0 of a line
inline constexpr int kHexLastDigit = 68;   // end of the hex area
inline constexpr int kHexFirstChar = 70;   // character of byte 0
inline constexpr int kHexLastChar = 85;    // character of byte 15
inline constexpr char kHexFirstDataMarker[] = "00000(000000) ";

// The first data line of a dump (-1: none).
[[nodiscard]] int FirstHexDataLine(const std::vector<std::string> &lines);
// Where byte nByteIndex stands; false without a data line.
bool LocateByteInHexDump(const std::vector<std::string> &lines, int nByteIndex, int &nLine, int &nByteOffset,
                         int &nCharOffset);

// One highlight on a line: highlighted from a, normal from b - 1,
// highlighted from c, normal from d.
struct THexHighlight {
  int line = 0;
  int a = 0, b = 0, c = 0, d = 0;
  bool operator==(const THexHighlight &) const = default;
};
// The highlights of an element of n bytes from offset s; empty when its
// bytes cannot be found. Lines whose runs would be empty get none.
[[nodiscard]] std::vector<THexHighlight> ElementHighlights(const std::vector<std::string> &lines, int s,
                                                           int n, int &firstLine, int &lastLine);
// The byte under a selection of a hex dump line (start and end positions
// on the same start line); -1 outside the hex and character areas.
[[nodiscard]] int HexSelectionToByte(const std::vector<std::string> &lines, int startLine, int startPos,
                                     int endPos);
// The first decoded line whose element covers the byte (-1: none).
[[nodiscard]] int DecodedLineOfByte(const std::vector<TDecodedLine> &lines, int byte);

// ---- decoded line colours ------------------------------------------------
enum class TDecodedColor { WindowText, Oid, Syntax, Value, Error };
// The colour kind of line i (checking the first 45 characters of it and of
// the next two); false for an index outside the lines.
bool DecodedLineColor(const std::vector<std::string> &lines, int index, TDecodedColor &color);

// ---- navigation ------------------------------------------------------------
enum class TNavigate { First, Prev, Next, Last };
// The row a move selects from the selected row (-1: none); -1 for an empty list.
[[nodiscard]] int NavigateRow(TNavigate move, int selected, int count);

// ---- view layout -----------------------------------------------------------
struct TViewLayout {
  bool listFills = false;    // the packet list fills the client area
  bool hexFills = false;     // the hex dump fills the rest
  bool decodeFills = false;  // the decoded view fills the rest
  int viewHeight = 0;        // the height given to the list and the views
};
[[nodiscard]] TViewLayout ComputeViewLayout(bool hexShown, bool decodeShown, int availableHeight);

// ---- live search -----------------------------------------------------------
// Hits by SNMP version and PDU type.
struct TLiveSearchCounters {
  int snmpV1 = 0, snmpV2c = 0, snmpV3 = 0;
  int get = 0, getNext = 0, getBulk = 0, set = 0, response = 0, report = 0, v1Trap = 0, trap = 0, inform = 0;
  void Count(int version, int pduType);
};
// "Search Results|" + the lines of counts + "|39"; empty for no hits.
[[nodiscard]] std::string LiveSearchBalloonHint(int hits, const TLiveSearchCounters &counters);

// ---- printing ----------------------------------------------------------------
// The 0-based positions of a range text ("1,3,5-12"); false when a number
// does not fit 32 bits (the list is then empty).
bool RangeStringToRangeList(const std::string &text, int nMaxRange, std::vector<int> &nRangeList);
// The paper name of a device-mode paper code.
[[nodiscard]] std::string PaperSizeName(int code);
