// The window-free rules of the monitor's views.
#include "monitor/MonitorViewRules.h"

#include <algorithm>
#include <climits>

int FirstHexDataLine(const std::vector<std::string> &lines) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(kHexFirstDataMarker) != std::string::npos) return static_cast<int>(i);
  return -1;
}

bool LocateByteInHexDump(const std::vector<std::string> &lines, int nByteIndex, int &nLine, int &nByteOffset,
                         int &nCharOffset) {
  const int first = FirstHexDataLine(lines);
  if (first < 0) return false;
  nLine = first + nByteIndex / 16;
  nByteOffset = kHexFirstDigit + 3 * (nByteIndex % 16);
  nCharOffset = kHexFirstChar + nByteIndex % 16;
  return true;
}

std::vector<THexHighlight> ElementHighlights(const std::vector<std::string> &lines, int s, int n,
                                             int &firstLine, int &lastLine) {
  std::vector<THexHighlight> out;
  int l1 = 0, b1 = 0, c1 = 0, l2 = 0, b2 = 0, c2 = 0;
  firstLine = lastLine = -1;
  if (!LocateByteInHexDump(lines, s, l1, b1, c1) || !LocateByteInHexDump(lines, s + n, l2, b2, c2))
    return out;
  const int count = static_cast<int>(lines.size());
  if (l1 < 0 || l1 >= count) return out;
  auto add = [&out](int line, int a, int b, int c, int d) {
    if (a < b && c < d) out.push_back({line, a, b, c, d});
  };
  if (l1 == l2) {
    add(l1, b1, b1 + 3 * n, c1, c1 + n);
  } else {
    for (int line = l1; line <= l2 && line < count; ++line) {
      if (line == l1)
        add(line, b1, kHexLastDigit + 1, c1, kHexLastChar + 1);
      else if (line == l2)
        add(line, kHexFirstDigit, b2, kHexFirstChar, c2);
      else
        add(line, kHexFirstDigit, kHexLastDigit + 1, kHexFirstChar, kHexLastChar + 1);
    }
  }
  firstLine = l1;
  lastLine = l2;
  return out;
}

int HexSelectionToByte(const std::vector<std::string> &lines, int startLine, int startPos, int endPos) {
  bool hexArea = false;
  if (startPos >= kHexFirstDigit && endPos <= kHexLastDigit)
    hexArea = true;
  else if (!(startPos >= kHexFirstChar && endPos <= kHexLastChar))
    return -1;
  const int first = FirstHexDataLine(lines);
  if (first < 0) return -1;
  const int d = (startLine - first) * 16;
  if (d < 0) return -1;
  return hexArea ? d + (startPos - kHexFirstDigit) / 3 : d + startPos - kHexFirstChar;
}

int DecodedLineOfByte(const std::vector<TDecodedLine> &lines, int byte) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const int s = TagOffset(lines[i].tag);
    const int n = TagLength(lines[i].tag);
    if (s <= byte && byte < s + n) return static_cast<int>(i);
  }
  return -1;
}

bool DecodedLineColor(const std::vector<std::string> &lines, int index, TDecodedColor &color) {
  color = TDecodedColor::WindowText;
  if (index < 0 || index >= static_cast<int>(lines.size())) return false;
  auto head = [&lines](int i) -> std::string {
    if (i >= static_cast<int>(lines.size())) return std::string();
    return lines[static_cast<size_t>(i)].substr(0, 45);
  };
  const std::string line = head(index);
  const std::string next = head(index + 1);
  const std::string after = head(index + 2);
  auto has = [](const std::string &text, const char *what) { return text.find(what) != std::string::npos; };
  if (has(line, "Object ID")) color = TDecodedColor::Oid;
  if (has(line, "Object type") && (has(next, "Value") || has(after, "Value"))) {
    color = TDecodedColor::Syntax;
  } else if (has(line, "Value") || has(line, "Data")) {
    color = TDecodedColor::Value;
  } else if ((has(line, "Error code") && !has(line, "Error code     0")) ||
             (has(line, "Error index") && !has(line, "Error index    0"))) {
    color = TDecodedColor::Error;
  }
  return true;
}

int NavigateRow(TNavigate move, int selected, int count) {
  if (count <= 0) return -1;
  switch (move) {
    case TNavigate::First:
      return 0;
    case TNavigate::Last:
      return count - 1;
    case TNavigate::Prev:
      if (selected < 0) return count - 1;
      return selected <= 0 ? 0 : std::min(selected - 1, count - 1);
    case TNavigate::Next:
      if (selected < 0) return 0;
      return selected < count - 1 ? selected + 1 : count - 1;
  }
  return -1;
}

TViewLayout ComputeViewLayout(bool hexShown, bool decodeShown, int availableHeight) {
  TViewLayout layout;
  if (hexShown && decodeShown) {
    layout.decodeFills = true;
    layout.viewHeight = availableHeight / 3;
  } else if (hexShown) {
    layout.hexFills = true;
    layout.viewHeight = availableHeight / 2;
  } else if (decodeShown) {
    layout.decodeFills = true;
    layout.viewHeight = availableHeight / 2;
  } else {
    layout.listFills = true;
    layout.viewHeight = availableHeight / 2;
  }
  return layout;
}

void TLiveSearchCounters::Count(int version, int pduType) {
  switch (pduType) {
    case 160:
      ++get;
      break;
    case 161:
      ++getNext;
      break;
    case 162:
      ++response;
      break;
    case 163:
      ++set;
      break;
    case 164:
      ++v1Trap;
      break;
    case 165:
      ++getBulk;
      break;
    case 166:
      ++inform;
      break;
    case 167:
      ++trap;
      break;
    case 168:
      ++report;
      break;
    default:
      break;
  }
  switch (version) {
    case 1:
      ++snmpV1;
      break;
    case 2:
      ++snmpV2c;
      break;
    case 3:
      ++snmpV3;
      break;
    default:
      break;
  }
}

std::string LiveSearchBalloonHint(int hits, const TLiveSearchCounters &c) {
  if (hits <= 0) return std::string();
  struct Entry {
    const char *name;
    int count;
  };
  const std::vector<std::vector<Entry>> lines = {
      {{"SNMP Message", hits}},
      {{"SNMPv1", c.snmpV1}, {"SNMPv2c", c.snmpV2c}, {"SNMPv3", c.snmpV3}},
      {{"Get", c.get}, {"GetNext", c.getNext}, {"GetBulk", c.getBulk}, {"Set", c.set}},
      {{"Response", c.response}, {"Report", c.report}},
      {{"v1 Trap", c.v1Trap}, {"Trap", c.trap}, {"Inform", c.inform}},
  };
  std::string text;
  for (const auto &line : lines) {
    std::string out;
    for (const Entry &e : line) {
      if (e.count == 0) continue;
      std::string name = e.name;
      if (e.count > 1 && name.rfind("SNMPv", 0) != 0) name += "s";
      out += name + ": " + std::to_string(e.count) + ",  ";
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == ',')) out.pop_back();
    if (!out.empty()) text += out + "\r\n";
  }
  return "Search Results|" + text + "|39";
}

bool RangeStringToRangeList(const std::string &text, int nMaxRange, std::vector<int> &nRangeList) {
  nRangeList.clear();
  enum Kind { Number, Separator, Dash };
  struct Token {
    Kind kind;
    int value;
  };
  std::vector<Token> tokens;
  long long number = 0;
  bool pending = false;
  const std::string scan = text + ' ';
  for (char ch : scan) {
    if (ch >= '0' && ch <= '9') {
      number = number * 10 + (ch - '0');
      pending = true;
      if (number > INT32_MAX) return false;
      continue;
    }
    if (pending && number >= 1 && number <= nMaxRange) tokens.push_back({Number, static_cast<int>(number)});
    pending = false;
    number = 0;
    if (ch == ',') tokens.push_back({Separator, 0});
    if (ch == '-') tokens.push_back({Dash, 0});
  }
  for (size_t i = 0; i < tokens.size();) {
    if (tokens[i].kind == Separator) {
      ++i;
      continue;
    }
    int start;
    if (tokens[i].kind == Dash) {
      start = 1;  // the dash is read again as the range's own
    } else {
      start = tokens[i].value;
      ++i;
    }
    if (i >= tokens.size() || tokens[i].kind != Dash) {
      nRangeList.push_back(start - 1);
      continue;
    }
    ++i;
    int end = nMaxRange;
    if (i < tokens.size() && tokens[i].kind == Number) end = tokens[i++].value;
    if (start <= end)
      for (int v = start; v <= end; ++v) nRangeList.push_back(v - 1);
    else
      for (int v = start; v >= end; --v) nRangeList.push_back(v - 1);
  }
  return true;
}

std::string PaperSizeName(int code) {
  static const char *const kNames[] = {"Letter - 8 1/2 x 11 in",
                                       "Letter Small - 8 1/2 x 11 in",
                                       "Tabloid - 11 x 17 in",
                                       "Ledger - 17 x 11 in",
                                       "Legal - 8 1/2 x 14 in",
                                       "Statement - 5 1/2 x 8 1/2 in",
                                       "Executive - 7 1/4 x 10 1/2 in",
                                       "A3 - 297 x 420 mm",
                                       "A4 - 210 x 297 mm",
                                       "A4 - Small 210 x 297 mm",
                                       "A5 - 148 x 210 mm",
                                       "B4 (JIS) - 250 x 354 mm",
                                       "B5 (JIS) - 182 x 257 mm",
                                       "Folio - 8 1/2 x 13 in",
                                       "Quarto - 215 x 275 mm",
                                       "10 x 14 in",
                                       "11 x 17 in",
                                       "Note - 8 1/2 x 11 in",
                                       "Envelope #9 - 3 7/8 x 8 7/8",
                                       "Envelope #10 - 4 1/8 x 9 1/2",
                                       "Envelope #11 - 4 1/2 x 10 38",
                                       "Envelope #12 - 4 3/4 x 11",
                                       "Envelope #14 - 5 x 11 1/2",
                                       "C size sheet",
                                       "D size sheet",
                                       "E size sheet",
                                       "Envelope DL - 110 x 220 mm",
                                       "Envelope C5 - 162 x 229 mm",
                                       "Envelope C3 - 324 x 458 mm",
                                       "Envelope C4 - 229 x 324 mm",
                                       "Envelope C6 - 114 x 162 mm",
                                       "Envelope C65 - 114 x 229 mm",
                                       "Envelope B4 - 250 x 353 mm",
                                       "Envelope B5 - 176 x 250 mm",
                                       "Envelope B6 - 176 x 125 mm",
                                       "Envelope - 110 x 230 mm",
                                       "Envelope Monarch - 3.875 x 7.5 in",
                                       "6 34 Envelope - 3 5/8 x 6 1/2 in",
                                       "US Std Fanfold - 14 7/8 x 11 in",
                                       "German Std Fanfold - 8 1/2 x 12 in",
                                       "German Legal Fanfold - 8 1/2 x 13 in",
                                       "B4 (ISO) - 250 x 353 mm",
                                       "Japanese Postcard - 100 x 148 mm",
                                       "9 x 11 in",
                                       "10 x 11 in",
                                       "15 x 11 in",
                                       "Envelope Invite - 220 x 220 mm",
                                       "RESERVED--DO NOT USE",
                                       "RESERVED--DO NOT USE",
                                       "Letter Extra - 9 1/2 x 12 in",
                                       "Legal Extra - 9 1/2 x 15 in",
                                       "Tabloid Extra - 11.69 x 18 in",
                                       "A4 Extra - 9.27 x 12.69 in",
                                       "Letter Transverse - 8 1/2 x 11 in",
                                       "A4 Transverse - 210 x 297 mm",
                                       "Letter Extra Transverse - 9 1/2 x 12 in",
                                       "SuperASuperAA4 - 227 x 356 mm",
                                       "SuperBSuperBA3 - 305 x 487 mm",
                                       "Letter Plus - 8.5 x 12.69 in",
                                       "A4 Plus - 210 x 330 mm",
                                       "A5 Transverse - 148 x 210 mm",
                                       "B5 (JIS) Transverse - 182 x 257 mm",
                                       "A3 Extra - 322 x 445 mm",
                                       "A5 Extra - 174 x 235 mm",
                                       "B5 (ISO) Extra - 201 x 276 mm",
                                       "A2 - 420 x 594 mm",
                                       "A3 Transverse - 297 x 420 mm",
                                       "A3 Extra Transverse - 322 x 445 mm",
                                       "Japanese Double Postcard - 200 x 148 mm",
                                       "A6 - 105 x 148 mm",
                                       "Japanese Envelope Kaku #2",
                                       "Japanese Envelope Kaku #3",
                                       "Japanese Envelope Chou #3",
                                       "Japanese Envelope Chou #4",
                                       "Letter Rotated - 11 x 8 1/2 11 in",
                                       "A3 Rotated - 420 x 297 mm",
                                       "A4 Rotated - 297 x 210 mm",
                                       "A5 Rotated - 210 x 148 mm",
                                       "B4 (JIS) Rotated - 364 x 257 mm",
                                       "B5 (JIS) Rotated - 257 x 182 mm",
                                       "Japanese Postcard Rotated - 148 x 100 mm",
                                       "Double Japanese Postcard Rotated - 148 x 200 mm",
                                       "A6 Rotated - 148 x 105 mm",
                                       "Japanese Envelope Kaku #2 Rotated",
                                       "Japanese Envelope Kaku #3 Rotated",
                                       "Japanese Envelope Chou #3 Rotated",
                                       "Japanese Envelope Chou #4 Rotated",
                                       "B6 (JIS) - 128 x 182 mm",
                                       "B6 (JIS) Rotated - 182 x 128 mm",
                                       "12 x 11 in",
                                       "Japanese Envelope You #4",
                                       "Japanese Envelope You #4 Rotated",
                                       "PRC 16K - 146 x 215 mm",
                                       "PRC 32K - 97 x 151 mm",
                                       "PRC 32K(Big) - 97 x 151 mm",
                                       "PRC Envelope #1 - 102 x 165 mm",
                                       "PRC Envelope #2 - 102 x 176 mm",
                                       "PRC Envelope #3 - 125 x 176 mm",
                                       "PRC Envelope #4 - 110 x 208 mm",
                                       "PRC Envelope #5 - 110 x 220 mm",
                                       "PRC Envelope #6 - 120 x 230 mm",
                                       "PRC Envelope #7 - 160 x 230 mm",
                                       "PRC Envelope #8 - 120 x 309 mm",
                                       "PRC Envelope #9 - 229 x 324 mm",
                                       "PRC Envelope #10 - 324 x 458 mm",
                                       "PRC 16K Rotated",
                                       "PRC 32K Rotated",
                                       "PRC 32K(Big) Rotated",
                                       "PRC Envelope #1 Rotated - 165 x 102 mm",
                                       "PRC Envelope #2 Rotated - 176 x 102 mm",
                                       "PRC Envelope #3 Rotated - 176 x 125 mm",
                                       "PRC Envelope #4 Rotated - 208 x 110 mm",
                                       "PRC Envelope #5 Rotated - 220 x 110 mm",
                                       "PRC Envelope #6 Rotated - 230 x 120 mm",
                                       "PRC Envelope #7 Rotated - 230 x 160 mm",
                                       "PRC Envelope #8 Rotated - 309 x 120 mm",
                                       "PRC Envelope #9 Rotated - 324 x 229 mm",
                                       "PRC Envelope #10 Rotated - 458 x 324 mm "};
  static_assert(sizeof kNames / sizeof kNames[0] == 118);
  if (code >= 1 && code <= 118) return kNames[code - 1];
  if (code == 256) return "User paper size";
  return "Unknown paper size";
}
