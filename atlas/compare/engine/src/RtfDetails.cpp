// The difference details as RTF: the builders, the highlighting, the list
// pair writers and the sections of each construct kind.
#include "atlascompare/RtfDetails.h"

#include <cctype>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "atlascommon/ExportHelpers.h"
#include "atlascompare/CompareNode.h"

namespace atlas::rtf {

namespace {

// Turns a pair of nodes into two parallel RTF texts, one per side, with labels in one colour and
// differing values in another. Each WriteRtfDetails method hands its kind's section table to
// WriteSections, which picks sections by mode, reads the values of both nodes and highlights them.
// List sections go through pair writers, which walk both lists by position and can call each other
// for nested lists. Values are escaped first, because escaping later would break the control words
// added to them; colouring comes last, because it compares the finished texts. The two output
// strings are only appended to.
constexpr std::string_view kPar = "\\par ";

// These item numbers mean the same for nodes and for list elements, so a description (7) inside a
// revision gets the same font as the description of the node itself.
bool Wrapped(int item) { return item == 5 || item == 6 || item == 7 || item == 10 || item == 25 || item == 29; }

// The bounds of a syntax whose type is known and not INTEGER (tag 2) are
// unsigned: Unsigned32 and Gauge32 reach 4294967295, sizes are never
// negative. A bound stored as -1 is then shown as 4294967295, not as -1.
bool UnsignedBounds(LONG tag) {
  // The -1 is what NodeIntOr and ElementIntOr return when no type could be read; such bounds stay
  // signed, as do those of tag 2. Tag 66 or 4 gives unsigned bounds.
  return tag != -1 && tag != 2;
}

// A value that is missing is written as a bare paragraph mark, so that text counts as empty too.
// HighlightDifference relies on this to colour just the side that has something.
bool IsEmptySide(const std::string &text) { return text.empty() || text == kPar; }

// Null node and failed read both give -1, which a stored -1 cannot be told apart from. The name
// tables and the syntax switch have no entry for -1, so it falls through to their "no name"
// result.
LONG NodeIntOr(hVltNode node, int item) {
  LONG value = -1;
  if (!node || !VltGetNodeInt(node, item, &value)) return -1;
  return value;
}

// The element is null when its list has ended before the other side's, so the -1 here also covers
// positions that exist on one side only.
LONG ElementIntOr(hVltList element, int item) {
  LONG value = -1;
  if (!element || !VltGetListElementInt(element, item, &value)) return -1;
  return value;
}

// A missing node, a failed read and an empty list all come back as null, so callers need a single
// test to see that a side has nothing to list.
hVltList NodeHead(hVltNode node, int list) {
  hVltList first = nullptr;
  if (!node || !VltGetNodeList(node, list, &first)) return nullptr;
  return first;
}

hVltList ElementHead(hVltList element, int list) {
  hVltList first = nullptr;
  if (!element || !VltGetListElementList(element, list, &first)) return nullptr;
  return first;
}

// FIRST is the value of the first table entry: with first 1, value 3 picks names[2]. COUNT must
// equal the table's length, as it is the upper bound check. Out of range, the paragraph mark is
// still written so the line ends, and false tells the caller that there was no name.
bool AppendName(const char *const *names, int count, LONG value, int first, std::string &text) {
  int index = static_cast<int>(value) - first;
  if (value < first || index >= count) {
    text += kPar;
    return false;
  }
  text += names[index];
  text += kPar;
  return true;
}

// The by-character split must not cut a control word in two: a split inside
// one moves back to its backslash.
size_t SafeSplit(const std::string &text, size_t p) {
  // Walks back over letters and digits to where a control word could start. In "ab\par " a split
  // at 4 walks back to 3, finds the backslash at 2 and returns 2, so the whole \par goes into the
  // second part.
  size_t q = p;
  while (q > 0 && std::isalnum(static_cast<unsigned char>(text[q - 1]))) --q;
  // An odd run of backslashes means the last one opens a control word or an escape. An even run is
  // made of escaped backslashes, so the letters after it are plain text and may be split.
  if (q > 0 && text[q - 1] == '\\') {
    size_t run = 0;
    for (size_t k = q; k > 0 && text[k - 1] == '\\'; --k) ++run;
    if (run % 2 == 1 && q < p + 1) return q - 1;
  }
  if (p > 0 && text[p - 1] == '\\') {
    size_t run = 0;
    for (size_t k = p; k > 0 && text[k - 1] == '\\'; --k) ++run;
    if (run % 2 == 1) return p - 1;
  }
  return p;
}

// Used for the highlighted tail of a by-character comparison, where texts that did not pass
// through ConvertLineBreaks, such as references, can still hold raw line feeds.
std::string ParLineFeeds(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += kPar;
    else
      out += c;
  }
  return out;
}

// Walks two lists in step, calling WRITE with the two elements of each
// position (one null when that side has ended).
template <typename Write>
void InStep(hVltList left, hVltList right, Write write) {
  // Counts from 1, as it is printed in the revision headings.
  int position = 1;
  // Runs to the end of the longer list: 2 and 3 elements give three rounds, the last with a null
  // left. Pairing is by position alone, so an element inserted at the head shifts all later pairs
  // and shows them as different.
  while (left || right) {
    write(left, right, position++);
    left = VltFindNextListElement(left);
    right = VltFindNextListElement(right);
  }
}

// Highlighting changes LV and RV in place, so a caller that reuses them for another value must
// clear them first.
void AppendPair(std::string &lv, std::string &rv, std::string &leftText, std::string &rightText, bool byChar) {
  HighlightDifference(lv, rv, byChar);
  leftText += lv;
  rightText += rv;
}

// A simple line pair writer: PREFIX, then one value per side from VALUE.
int WriteSimplePairs(hVltList left, hVltList right, std::string &leftText, std::string &rightText,
                     std::string_view prefix, const std::function<void(hVltList, std::string &)> &value) {
  // Ends the line that the caller's label started; the list entries then follow on lines of their
  // own. With two empty lists this mark is all that is written.
  leftText += kPar;
  rightText += kPar;
  if (!left && !right) return 1;
  InStep(left, right, [&](hVltList l, hVltList r, int) {
    std::string lv, rv;
    // The prefix goes straight to the output and not into the value, so it is never coloured and a
    // null element still counts as empty. VALUE has to end its line itself, for a null element as
    // well.
    leftText += prefix;
    rightText += prefix;
    value(l, lv);
    value(r, rv);
    AppendPair(lv, rv, leftText, rightText, false);
  });
  return 1;
}

// One sub-section of a variation or refinement: its value texts by side.
struct SubSection {
  // Raw RTF, written unescaped, so the tabs in it work as control words.
  const char *label;
  enum { Text, TextConverted, SyntaxType, Access, List } kind;
  // An element attribute, or for List the number of a nested list.
  int item;
  // Set for List entries; it is called without a null check, so each List entry needs one.
  int (*writer)(hVltList, hVltList, std::string &, std::string &) = nullptr;
};

// Unlike WriteSections this has no mode and no governing code: whatever exists on at least one
// side is written, and the colours alone show what differs.
void WriteSubSections(hVltList l, hVltList r, std::string &leftText, std::string &rightText,
                      const std::vector<SubSection> &sections) {
  for (const SubSection &s : sections) {
    if (s.kind == SubSection::List) {
      hVltList lh = ElementHead(l, s.item), rh = ElementHead(r, s.item);
      if (!lh && !rh) continue;
      WriteLabel(s.label, leftText, rightText);
      // The range writer's signature has no room for the bounds' signedness, so its pointer serves
      // as a marker here and the typed variant is called in its place.
      if (s.writer == &WriteRangePairs) {
        // The write syntax's own type decides for its sizes.
        const int tag = s.item == 42 ? 41 : 11;
        // Signedness is decided per side, since the two sides can have different types: the same
        // stored -1 can read -1 on the left and 4294967295 on the right.
        WriteTypedRangePairs(lh, rh, leftText, rightText, UnsignedBounds(ElementIntOr(l, tag)),
                             UnsignedBounds(ElementIntOr(r, tag)));
      } else {
        s.writer(lh, rh, leftText, rightText);
      }
      continue;
    }
    std::string lv, rv;
    bool any = false;
    switch (s.kind) {
      case SubSection::Text:
      case SubSection::TextConverted:
        // The single | is needed: || would skip the right side as soon as the left had a value,
        // leaving its text empty. The same holds for the cases below.
        any = AppendElementText(l, s.item, lv, true) | AppendElementText(r, s.item, rv, true);
        break;
      case SubSection::SyntaxType:
        any = AppendSyntaxTypeName(ElementIntOr(l, s.item), lv) | AppendSyntaxTypeName(ElementIntOr(r, s.item), rv);
        break;
      case SubSection::Access:
        any = AppendAccessName(ElementIntOr(l, s.item), lv) | AppendAccessName(ElementIntOr(r, s.item), rv);
        break;
      default:
        break;
    }
    if (!any) continue;
    WriteLabel(s.label, leftText, rightText);
    if (s.kind == SubSection::TextConverted) {
      // Conversion comes before the comparison, so texts that differ just in \r\n against \n
      // become equal and are not highlighted.
      ConvertLineBreaks(lv);
      ConvertLineBreaks(rv);
    }
    AppendPair(lv, rv, leftText, rightText, false);
  }
}

}  // namespace

// Puts a backslash before the three characters that RTF treats as syntax: "a{b}" becomes "a\{b\}".
// It must see the raw value only, since running it over finished text would turn \par into visible
// letters.
std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\\' || c == '{' || c == '}') out += '\\';
    out += c;
  }
  return out;
}

// Returns false with a bare paragraph mark when there is no value, so the caller can drop a
// section that is absent on both sides yet still pair a value with an empty line.
bool AppendNodeText(hVltNode node, int item, std::string &text) {
  std::string value;
  if (!node || !GetNodeAttrString(node, item, value)) {
    text += kPar;
    return false;
  }
  std::string part = Escape(value);
  part += kPar;
  // The paragraph mark is already in place, so it falls inside the font group and the switch back
  // to \f0 starts the next line.
  if (Wrapped(item)) WrapInFont(part, "\\f1 ");
  text += part;
  return true;
}

// WITHMARK false leaves the line open, so that a number or type can follow on it; a missing value
// then adds nothing at all and the caller has to end the line.
bool AppendElementText(hVltList element, int item, std::string &text, bool withMark) {
  std::string value;
  if (!element || !GetNodeAttrString(nullptr, item, value, element)) {
    if (withMark) text += kPar;
    return false;
  }
  std::string part = Escape(value);
  if (withMark) part += kPar;
  if (Wrapped(item)) WrapInFont(part, "\\f1 ");
  text += part;
  return true;
}

bool AppendConstructName(LONG kind, std::string &text) {
  static const char *const kNames[] = {"MODULE-IDENTITY",    "OBJECT-IDENTITY",   "OBJECT-TYPE",
                                       "NOTIFICATION-TYPE",  "OBJECT-GROUP",      "MODULE-COMPLIANCE",
                                       "AGENT-CAPABILITIES", "OBJECT-IDENTIFIER", "TRAP-TYPE",
                                       "NOTIFICATION-GROUP", "TEXTUAL-CONVENTION", "TYPE-ASSIGNMENT"};
  return AppendName(kNames, 12, kind, 1, text);
}

// Values count from 1: 3 gives "obsolete", while 0 or 6 gives no name.
bool AppendStatusName(LONG value, std::string &text) {
  static const char *const kNames[] = {"mandatory", "optional", "obsolete", "deprecated", "current"};
  return AppendName(kNames, 5, value, 1, text);
}

bool AppendAccessName(LONG value, std::string &text) {
  static const char *const kNames[] = {"read-only", "read-write", "write-only", "not-accessible", "read-create"};
  return AppendName(kNames, 5, value, 1, text);
}

// This table starts at 0, unlike the others, so 0 gives "(unknown)" and a missing kind, read as
// -1, gives just the paragraph mark.
bool AppendValueKindName(LONG value, std::string &text) {
  static const char *const kNames[] = {"(unknown)", "(bin string)", "(hex string)", "(char string)",
                                       "(oid)",     "(integer)",    "(name)"};
  return AppendName(kNames, 7, value, 0, text);
}

// The tags are too sparse for AppendName, hence the switch. A tag without a name writes only the
// paragraph mark and returns false, so the line is dropped if the other side has no name either.
bool AppendSyntaxTypeName(LONG tag, std::string &text) {
  const char *name = nullptr;
  switch (tag) {
    case 2: name = "Integer (32bit)"; break;
    case 4: name = "Octets"; break;
    case 5: name = "Null"; break;
    case 6: name = "oid"; break;
    case 48: name = "Sequence"; break;
    case 64: name = "ipaddr"; break;
    case 65: name = "cntr32"; break;
    case 66: name = "Gauge (32bit)"; break;
    case 67: name = "timeticks"; break;
    case 68: name = "opaque"; break;
    case 69: name = "nsapaddr"; break;
    case 70: name = "cntr64"; break;
    default: break;
  }
  if (name) text += name;
  text += kPar;
  return name != nullptr;
}

void FormatRange(LONG lower, LONG upper, std::string &text, bool unsignedBounds) {
  // The atlas:: qualifier matters: unqualified, the name would find this function first and it
  // would call itself without end.
  atlas::FormatRange(lower, upper, text, unsignedBounds);
  text += kPar;
}

// Both sides get the same label even if one has no value, which keeps the two texts parallel. A
// label may end in "\tab" without a space because the backslash of the following \cf0 ends that
// control word.
void WriteLabel(std::string_view label, std::string &leftText, std::string &rightText) {
  for (std::string *text : {&leftText, &rightText}) {
    *text += "\\cf3 ";
    *text += label;
    *text += "\\cf0 ";
  }
}

// The text always returns to font 0, so whatever is appended next does not inherit the switch.
// Font switches do not nest.
void WrapInFont(std::string &text, std::string_view fontSwitch) {
  text = std::string(fontSwitch) + text + "\\f0 ";
}

// Must run after Escape, which would otherwise escape the backslash of each inserted \par.
void ConvertLineBreaks(std::string &text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      out += kPar;
      // Two different break characters in a row count as one break, two equal ones as two: "\r\n"
      // gives one \par, "\n\n" gives two and "\r\n\r\n" also two.
      if (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != c) ++i;
    } else {
      out += c;
    }
  }
  text = std::move(out);
}

// Expects finished texts, escaped and with their paragraph marks. Equal texts stay as they are,
// and when one side is empty only the other is coloured, whatever BYCHARACTER says.
void HighlightDifference(std::string &left, std::string &right, bool byCharacter) {
  if (left == right) return;
  if (IsEmptySide(left)) {
    right = "\\cf1 " + right + "\\cf0 ";
    return;
  }
  if (IsEmptySide(right)) {
    left = "\\cf1 " + left + "\\cf0 ";
    return;
  }
  if (!byCharacter) {
    left = "\\cf1 " + left + "\\cf0 ";
    right = "\\cf1 " + right + "\\cf0 ";
    return;
  }
  // Finds the first position at which the sides differ. For "Unit one" and "Unit two" that is 5,
  // so "Unit " stays plain and "one" and "two" are coloured, each up to the end of its text.
  size_t p = 0;
  bool found = false;
  for (; p < left.size(); ++p) {
    // Stopping at right.size() also keeps the later substr on the right within its range.
    if (p >= right.size() || left[p] != right[p]) {
      found = true;
      break;
    }
  }
  // No difference found means that the left text is a prefix of the longer right one. Both are
  // then highlighted in full, as splitting at the left's end would leave nothing to colour there.
  if (!found) p = 0;
  // Checking the left text is enough, because both sides are identical before p and a control word
  // cut there would be cut in both.
  p = SafeSplit(left, p);
  std::string common = left.substr(0, p);
  left = "\\cf0 " + common + "\\cf0 \\cf1 " + ParLineFeeds(left.substr(p)) + "\\cf0 ";
  right = "\\cf0 " + common + "\\cf0 \\cf1 " + ParLineFeeds(right.substr(p)) + "\\cf0 ";
}

int WriteNamePairs(hVltList left, hVltList right, std::string &leftText, std::string &rightText) {
  return WriteSimplePairs(left, right, leftText, rightText, "\\tab\\tab ",
                          [](hVltList e, std::string &v) { AppendElementText(e, 2, v, true); });
}

// Called directly, this prints signed bounds. In the section tables it mainly marks a range list:
// both section writers recognise the pointer and call WriteTypedRangePairs with the signedness of
// each side's type.
int WriteRangePairs(hVltList left, hVltList right, std::string &leftText, std::string &rightText) {
  return WriteTypedRangePairs(left, right, leftText, rightText, false, false);
}

int WriteTypedRangePairs(hVltList left, hVltList right, std::string &leftText, std::string &rightText,
                         bool leftUnsigned, bool rightUnsigned) {
  auto range = [](hVltList e, bool unsignedBounds, std::string &v) {
    LONG lower = 0, upper = 0;
    // Both bounds must be readable. With just one of them, or with a null element, the side
    // becomes a bare paragraph mark and counts as empty.
    if (e && VltGetListElementInt(e, 33, &lower) && VltGetListElementInt(e, 34, &upper))
      FormatRange(lower, upper, v, unsignedBounds);
    else
      v = kPar;
  };
  leftText += kPar;
  rightText += kPar;
  if (!left && !right) return 1;
  InStep(left, right, [&](hVltList l, hVltList r, int) {
    std::string lv, rv;
    leftText += "\\tab\\tab\\tab ";
    rightText += "\\tab\\tab\\tab ";
    range(l, leftUnsigned, lv);
    range(r, rightUnsigned, rv);
    AppendPair(lv, rv, leftText, rightText, false);
  });
  return 1;
}

int WriteNamedNumberPairs(hVltList left, hVltList right, std::string &leftText, std::string &rightText) {
  // The label with its number, as the module writes it: an enumeration
  // whose numbers alone changed shows the change.
  return WriteSimplePairs(left, right, leftText, rightText, "\\tab\\tab\\tab ",
                          [](hVltList e, std::string &v) {
                            // The line stays open for the number, giving for example "up(1)".
                            // Without a label the number is not read and the side counts as empty.
                            if (!AppendElementText(e, 36, v, false)) {
                              v += kPar;
                              return;
                            }
                            LONG number = 0;
                            if (VltGetListElementInt(e, 35, &number))
                              v += "(" + std::to_string(static_cast<int>(number)) + ")";
                            v += kPar;
                          });
}

namespace {
// Writers whose line is a name and a second, separately highlighted part.
int WriteTwoPartPairs(hVltList left, hVltList right, std::string &leftText, std::string &rightText,
                      std::string_view prefix, int nameItem,
                      const std::function<bool(hVltList, hVltList)> &hasSecond,
                      const std::function<void(hVltList, std::string &)> &second) {
  // Closes the label's line before the first entry, as WriteSimplePairs does.
  leftText += kPar;
  rightText += kPar;
  if (!left && !right) return 1;
  InStep(left, right, [&](hVltList l, hVltList r, int) {
    leftText += prefix;
    rightText += prefix;
    std::string lv, rv;
    // The name carries no paragraph mark, as the second part ends the line. Highlighting the two
    // apart means that a changed second part leaves an equal name uncoloured.
    AppendElementText(l, nameItem, lv, false);
    AppendElementText(r, nameItem, rv, false);
    AppendPair(lv, rv, leftText, rightText, false);
    lv.clear(), rv.clear();
    // Asked once for both sides, so either both get a second part or both get the bare line end.
    if (hasSecond(l, r)) {
      second(l, lv);
      second(r, rv);
      AppendPair(lv, rv, leftText, rightText, false);
    } else {
      // The line still ends on both sides.
      leftText += kPar;
      rightText += kPar;
    }
  });
  return 1;
}
}  // namespace

int WriteSequencePairs(hVltList left, hVltList right, std::string &leftText, std::string &rightText) {
  return WriteTwoPartPairs(
      left, right, leftText, rightText, "\\tab\\tab ", 54, [](hVltList, hVltList) { return true; },
      [](hVltList e, std::string &v) {
        // A bare paragraph mark, not " ()", so that the ended side counts as empty and only the
        // other one is coloured.
        if (!e) {
          v = kPar;
          return;
        }
        v = " (";
        AppendElementText(e, 53, v, false);
        v += ")";
        v += kPar;
      });
}

int WriteIndexPairs(hVltList left, hVltList right, std::string &leftText, std::string &rightText) {
  return WriteTwoPartPairs(
      left, right, leftText, rightText, "\\tab\\tab ", 2, [](hVltList, hVltList) { return true; },
      [](hVltList e, std::string &v) {
        if (!e) {
          v = kPar;
          return;
        }
        LONG implied = 0;
        v = " ";
        // The stored number is printed as it is after the name; if it cannot be read, the line
        // ends after the space.
        if (VltGetListElementInt(e, 32, &implied)) v += std::to_string(implied);
        v += kPar;
      });
}

// The kind is written when at least one side has one: kind 5 adds " (integer)", and a present
// element without a kind gets just a space and the line end.
int WriteDefValPairs(hVltList left, hVltList right, std::string &leftText, std::string &rightText) {
  return WriteTwoPartPairs(
      left, right, leftText, rightText, "\\tab\\tab\\tab ", 2,
      [](hVltList l, hVltList r) { return ElementIntOr(l, 62) != -1 || ElementIntOr(r, 62) != -1; },
      [](hVltList e, std::string &v) {
        if (!e) {
          v = kPar;
          return;
        }
        v = " ";
        AppendValueKindName(ElementIntOr(e, 62), v);
      });
}

int WriteRevisionPairs(hVltList left, hVltList right, std::string &leftText, std::string &rightText) {
  leftText += kPar;
  rightText += kPar;
  InStep(left, right, [&](hVltList l, hVltList r, int position) {
    // The longest possible int needs 11 characters, so the heading stays far below the 64 bytes.
    char label[64];
    std::snprintf(label, sizeof label, "\\tab Revision %d:\\par ", position);
    WriteLabel(label, leftText, rightText);
    WriteLabel("\\tab\\tab Date:\\tab\\tab", leftText, rightText);
    std::string lv, rv;
    AppendElementText(l, 31, lv, true);
    AppendElementText(r, 31, rv, true);
    AppendPair(lv, rv, leftText, rightText, false);
    WriteLabel("\\tab\\tab Description:\\tab", leftText, rightText);
    // The append functions add to what is there, so without clearing, the coloured date would be
    // repeated in front of the description.
    lv.clear(), rv.clear();
    AppendElementText(l, 7, lv, true);
    AppendElementText(r, 7, rv, true);
    ConvertLineBreaks(lv);
    ConvertLineBreaks(rv);
    AppendPair(lv, rv, leftText, rightText, true);
  });
  return 1;
}

int WriteVariationPairs(hVltList left, hVltList right, std::string &leftText, std::string &rightText) {
  // Item 11 is listed twice on purpose of its two readings: as a string for the composed syntax
  // and as an integer for the numerical one. The order of the entries is the order of the output.
  static const std::vector<SubSection> kSections = {
      {"\\tab\\tab Variation:\\tab ", SubSection::Text, 59},
      {"\\tab\\tab Description:\\tab ", SubSection::TextConverted, 7},
      {"\\tab\\tab Base syntax:\\tab", SubSection::Text, 51},
      {"\\tab\\tab Composed syntax:\\tab", SubSection::Text, 11},
      {"\\tab\\tab Numerical syntax:\\tab ", SubSection::SyntaxType, 11},
      {"\\tab\\tab Syntax sizes:\\tab ", SubSection::List, 12, WriteRangePairs},
      {"\\tab\\tab Value list:\\tab ", SubSection::List, 13, WriteNamedNumberPairs},
      {"\\tab\\tab Num. write syntax:\\tab ", SubSection::Text, 41},
      {"\\tab\\tab Write syntax sizes:\\tab ", SubSection::List, 42, WriteRangePairs},
      {"\\tab\\tab Write value list\\tab ", SubSection::List, 43, WriteNamedNumberPairs},
      {"\\tab\\tab Access:\\tab ", SubSection::Access, 48},
      {"\\tab\\tab Creations:\\tab ", SubSection::List, 49, WriteNamePairs},
      {"\\tab\\tab Def. value:\\tab ", SubSection::List, 23, WriteDefValPairs},
  };
  leftText += kPar;
  rightText += kPar;
  InStep(left, right,
         [&](hVltList l, hVltList r, int) { WriteSubSections(l, r, leftText, rightText, kSections); });
  return 1;
}

// Works like WriteVariationPairs with another table: the name is item 2 and the access is item 44
// instead of 59 and 48, and there are no creations or default value.
int WriteRefinementPairs(hVltList left, hVltList right, std::string &leftText, std::string &rightText) {
  static const std::vector<SubSection> kSections = {
      {"\\tab\\tab Name:\\tab\\tab ", SubSection::Text, 2},
      {"\\tab\\tab Base syntax:\\tab ", SubSection::Text, 51},
      {"\\tab\\tab Composed syntax:\\tab ", SubSection::Text, 11},
      {"\\tab\\tab Numerical syntax:\\tab ", SubSection::SyntaxType, 11},
      {"\\tab\\tab Syntax sizes:\\tab ", SubSection::List, 12, WriteRangePairs},
      {"\\tab\\tab Value list:\\tab ", SubSection::List, 13, WriteNamedNumberPairs},
      {"\\tab\\tab Num. write syntax:\\tab ", SubSection::Text, 41},
      {"\\tab\\tab Write syntax sizes:\\tab ", SubSection::List, 42, WriteRangePairs},
      {"\\tab\\tab Write value list:\\tab ", SubSection::List, 43, WriteNamedNumberPairs},
      {"\\tab\\tab Min access:\\tab ", SubSection::Access, 44},
      {"\\tab\\tab Description:\\tab ", SubSection::TextConverted, 7},
  };
  leftText += kPar;
  rightText += kPar;
  InStep(left, right,
         [&](hVltList l, hVltList r, int) { WriteSubSections(l, r, leftText, rightText, kSections); });
  return 1;
}

int WriteSupportsPairs(hVltList left, hVltList right, std::string &leftText, std::string &rightText) {
  leftText += kPar;
  rightText += kPar;
  InStep(left, right, [&](hVltList l, hVltList r, int) {
    WriteLabel("\\tab Includes:\\tab", leftText, rightText);
    // If one side has ended, ElementHead gives null for it, so the nested writers show the other
    // side's entries against empty lines.
    WriteNamePairs(ElementHead(l, 46), ElementHead(r, 46), leftText, rightText);
    WriteLabel("\\tab Variations:\\tab", leftText, rightText);
    WriteVariationPairs(ElementHead(l, 58), ElementHead(r, 58), leftText, rightText);
  });
  return 1;
}

int WriteModuleClausePairs(hVltList left, hVltList right, std::string &leftText, std::string &rightText) {
  leftText += kPar;
  rightText += kPar;
  InStep(left, right, [&](hVltList l, hVltList r, int) {
    WriteLabel("\\tab Module name:\\tab", leftText, rightText);
    std::string lv, rv;
    AppendElementText(l, 50, lv, true);
    AppendElementText(r, 50, rv, true);
    AppendPair(lv, rv, leftText, rightText, false);
    WriteLabel("\\tab Mand. groups:\\tab", leftText, rightText);
    WriteNamePairs(ElementHead(l, 37), ElementHead(r, 37), leftText, rightText);
    WriteLabel("\\tab Mod. components:\\tab", leftText, rightText);
    // Two levels of lists meet here: each clause has its own refinements, and those are again
    // paired by position within the clause.
    WriteRefinementPairs(ElementHead(l, 38), ElementHead(r, 38), leftText, rightText);
  });
  return 1;
}

}  // namespace atlas::rtf

namespace atlas {

namespace {

using namespace atlas::rtf;

// One section of a kind's details.
struct Section {
  // Probed sections hold a list and need a writer; the Dump kinds flatten a list into one value;
  // CodeOnly is compared but never written.
  enum Kind { Text, Status, Access, SyntaxType, Construct, Probed, DumpNotifications, DumpAugments, CodeOnly };
  const char *label;
  Kind kind;
  int item;  // node item or node list
  int code;  // governing comparison; 0 for none
  bool byCharacter = false;
  bool convert = false;
  int (*writer)(hVltList, hVltList, std::string &, std::string &) = nullptr;
};

const Section kName{"Name:\\tab\\tab\\tab", Section::Text, 2, CMP_NAME};
// Code 0 leaves the identifier out of the comparison. In difference mode it is therefore shown
// only when one of the nodes is missing.
const Section kOid{"O.I.D:\\tab\\tab\\tab", Section::Text, 3, 0};
const Section kType{"Type:\\tab\\tab\\tab", Section::Construct, 1, CMP_CONSTRUCT};
const Section kStatus{"Status:\\tab\\tab\\tab", Section::Status, 9, CMP_STATUS};
const Section kReference{"Reference:\\tab\\tab", Section::Text, 10, CMP_REFERENCE, true};
// The by-character flag keeps a long text readable: only the part from the first difference on is
// coloured. Line breaks are converted first.
const Section kDescription{"Description:\\tab\\tab", Section::Text, 7, CMP_DESCRIPTION, true, true};
const Section kBaseSyntax{"Base syntax:\\tab\\tab", Section::Text, 51, CMP_BASE_SYNTAX};
const Section kSizes{"Syntax sizes:\\tab\\tab", Section::Probed, 12, CMP_SYNTAX_SIZES, false, false, WriteRangePairs};
const Section kValues{"Value list:\\tab\\tab", Section::Probed, 13, CMP_NAMED_NUMBERS, false, false,
                      WriteNamedNumberPairs};

// Builds the whole list as one value, so a single changed name colours the entire list. An empty
// list gives just the paragraph mark, which counts as an empty side.
void DumpList(hVltNode node, int list, bool augments, std::string &value) {
  value = "\\par ";
  for (hVltList e = NodeHead(node, list); e; e = VltFindNextListElement(e)) {
    std::string name;
    bool has = AppendElementText(e, 2, name, false);
    // Notifications without a name are left out; an augments element is listed even then, with an
    // empty name, and is followed by a blank line.
    if (!augments && !has) continue;
    value += "\\tab Name:\\tab " + name + "\\par ";
    if (augments) value += "\\par ";
  }
}

// Writes the sections of one kind under the mode's rule.
int WriteSections(hVltNode left, hVltNode right, std::string &leftText, std::string &rightText, int mode, int &code,
                  const std::vector<Section> &sections, bool ignoreMode = false) {
  // With DETAILS_ALL nothing is compared, so CODE keeps the value the caller passed in.
  if (ignoreMode) mode = DETAILS_ALL;
  if (mode != DETAILS_ALL && mode != DETAILS_DIFFERENCES && mode != DETAILS_MATCHING) return 1;
  bool missing = !left || !right;
  // A node with no counterpart cannot match anything, so nothing is written, not even the sections
  // without a code.
  if (mode == DETAILS_MATCHING && missing) return 1;
  for (const Section &s : sections) {
    bool show = true;
    if (mode != DETAILS_ALL) {
      if (s.code == 0) {
        show = mode == DETAILS_MATCHING || missing;
      } else if (missing) {
        // With one node missing every section counts as a difference. AttributeEqual is not called
        // and CODE stays untouched.
        show = true;
      } else {
        bool equal = AttributeEqual(s.code, left, right);
        // Each compared section overwrites CODE, so on return it tells the outcome of the last one
        // in the table.
        code = equal ? CMP_MATCH : s.code;
        show = mode == DETAILS_DIFFERENCES ? !equal : equal;
      }
    }
    if (s.kind == Section::CodeOnly || !show) continue;
    if (s.kind == Section::Probed) {
      hVltList lh = NodeHead(left, s.item), rh = NodeHead(right, s.item);
      // The label is held back until at least one side is known to have entries, so an absent list
      // leaves no trace in the output.
      if (!lh && !rh) continue;
      WriteLabel(s.label, leftText, rightText);
      if (s.writer == &WriteRangePairs)
        WriteTypedRangePairs(lh, rh, leftText, rightText, UnsignedBounds(NodeIntOr(left, 11)),
                             UnsignedBounds(NodeIntOr(right, 11)));
      else
        s.writer(lh, rh, leftText, rightText);
      continue;
    }
    std::string lv, rv;
    bool any = false;
    switch (s.kind) {
      case Section::Text:
        // As in WriteSubSections, | makes sure that the right side is read even when the left has
        // a value.
        any = AppendNodeText(left, s.item, lv) | AppendNodeText(right, s.item, rv);
        break;
      case Section::Status:
        any = AppendStatusName(NodeIntOr(left, s.item), lv) | AppendStatusName(NodeIntOr(right, s.item), rv);
        break;
      case Section::Access:
        any = AppendAccessName(NodeIntOr(left, s.item), lv) | AppendAccessName(NodeIntOr(right, s.item), rv);
        break;
      case Section::SyntaxType:
        any = AppendSyntaxTypeName(NodeIntOr(left, s.item), lv) |
              AppendSyntaxTypeName(NodeIntOr(right, s.item), rv);
        break;
      case Section::Construct:
        any = AppendConstructName(NodeIntOr(left, s.item), lv) | AppendConstructName(NodeIntOr(right, s.item), rv);
        break;
      case Section::DumpNotifications:
      case Section::DumpAugments:
        // Tested apart from DumpList, whose result is never an empty string and so could not show
        // that both lists are absent.
        any = NodeHead(left, s.item) || NodeHead(right, s.item);
        DumpList(left, s.item, s.kind == Section::DumpAugments, lv);
        DumpList(right, s.item, s.kind == Section::DumpAugments, rv);
        break;
      default:
        break;
    }
    // Applies in every mode: a section without a value on either side is left out, label included,
    // even if it was selected.
    if (!any) continue;
    WriteLabel(s.label, leftText, rightText);
    if (s.convert) {
      ConvertLineBreaks(lv);
      ConvertLineBreaks(rv);
    }
    HighlightDifference(lv, rv, s.byCharacter);
    leftText += lv;
    rightText += rv;
  }
  return 1;
}

const std::vector<Section> kModuleIdentitySections{
    kName,
    kOid,
    kType,
    {"Last updated:\\tab\\tab", Section::Text, 4, CMP_LAST_UPDATED},
    {"Organization:\\tab\\tab", Section::Text, 5, CMP_ORGANIZATION},
    {"Contact:\\tab\\tab\\tab", Section::Text, 6, CMP_CONTACT, false, true},
    {"Revisions:\\tab\\tab\\tab", Section::Probed, 8, CMP_REVISIONS, false, false, WriteRevisionPairs},
    kReference,
    kDescription};
const std::vector<Section> kObjectIdentitySections{kName, kOid, kType, kStatus, kReference, kDescription};
// Composed and numerical syntax both read item 11 but have their own codes here, so one can be
// shown as different while the other is hidden.
const std::vector<Section> kObjectTypeSections{
    kName,
    kOid,
    kType,
    kBaseSyntax,
    {"Numerical syntax:\\tab", Section::SyntaxType, 11, CMP_SYNTAX_TYPE},
    {"Composed syntax:\\tab", Section::Text, 11, CMP_SYNTAX_TEXT},
    kSizes,
    kValues,
    {"Synt. sequence:\\tab\\tab\\tab", Section::Probed, 52, CMP_SEQUENCE, false, false, WriteSequencePairs},
    {"Units:\\tab\\tab\\tab", Section::Text, 19, CMP_UNITS},
    {"Max access:\\tab\\tab", Section::Access, 20, CMP_ACCESS},
    kStatus,
    {"Indexes:\\tab\\tab\\tab", Section::Probed, 21, CMP_INDEX, false, false, WriteIndexPairs},
    {"Def. value:\\tab\\tab", Section::Probed, 23, CMP_DEFVAL, false, false, WriteDefValPairs},
    {"Augments:\\tab\\tab\\tab", Section::DumpAugments, 22, CMP_AUGMENTS},
    kReference,
    kDescription};
// Shared by notification types and object groups; a change here affects the details of both.
const std::vector<Section> kGroupSections{
    kName, kOid, kType, kStatus,
    {"Objects:\\tab\\tab\\tab", Section::Probed, 24, CMP_OBJECTS, false, false, WriteNamePairs},
    kReference, kDescription};
const std::vector<Section> kComplianceSections{
    kName, kOid, kType, kStatus,
    {"Modules:\\tab\\tab", Section::Probed, 28, CMP_COMPLIANCE_MODULES, false, false, WriteModuleClausePairs},
    kReference, kDescription};
const std::vector<Section> kCapabilitiesSections{
    kName,
    kOid,
    kType,
    {"Product release:\\tab\\tab", Section::Text, 29, CMP_PRODUCT_RELEASE, false, true},
    {"AC Modules:\\tab\\tab", Section::Probed, 30, CMP_SUPPORTED_MODULES, false, false, WriteSupportsPairs},
    kStatus,
    kReference,
    kDescription};
const std::vector<Section> kObjectIdentifierSections{kName, kOid, kType};
// The trap number takes part in the comparison through its CodeOnly entry but has no line of its
// own, which is why its label is empty.
const std::vector<Section> kTrapSections{
    kName,
    kOid,
    kType,
    {"", Section::CodeOnly, 26, CMP_TRAP_NUMBER},
    {"Enterprise:\\tab\\tab", Section::Text, 25, CMP_ENTERPRISE},
    {"Variables:\\tab\\tab\\tab", Section::Probed, 47, CMP_VARIABLES, false, false, WriteNamePairs},
    kReference,
    kDescription};
const std::vector<Section> kNotificationGroupSections{
    kName, kOid, kType,
    {"Notifications:\\tab\\tab\\tab", Section::DumpNotifications, 55, CMP_NOTIFICATIONS},
    kStatus, kReference, kDescription};
// Here the composed syntax is governed by CMP_SYNTAX_TYPE, not by CMP_SYNTAX_TEXT as for object
// types, and no numerical syntax line is written.
const std::vector<Section> kTextualConventionSections{
    kName,
    kOid,
    kType,
    kBaseSyntax,
    {"Composed syntax:\\tab", Section::Text, 11, CMP_SYNTAX_TYPE},
    kSizes,
    kValues,
    kStatus,
    kReference,
    {"Disp. hint:\\tab\\tab", Section::Text, 15, CMP_DISPLAY_HINT, true},
    kDescription};
const std::vector<Section> kTypeAssignmentSections{
    kName, kOid, kType, kBaseSyntax, {"Composed syntax:\\tab", Section::Text, 11, CMP_SYNTAX_TYPE}, kSizes,
    kValues};

}  // namespace

int CNodeModuleIdentity::WriteRtfDetails(hVltNode l, hVltNode r, std::string &lt, std::string &rt, int mode,
                                         int &code) {
  return WriteSections(l, r, lt, rt, mode, code, kModuleIdentitySections);
}
int CNodeObjectIdentity::WriteRtfDetails(hVltNode l, hVltNode r, std::string &lt, std::string &rt, int mode,
                                         int &code) {
  return WriteSections(l, r, lt, rt, mode, code, kObjectIdentitySections);
}
int CNodeObjectType::WriteRtfDetails(hVltNode l, hVltNode r, std::string &lt, std::string &rt, int mode,
                                     int &code) {
  return WriteSections(l, r, lt, rt, mode, code, kObjectTypeSections);
}
int CNodeNotificationType::WriteRtfDetails(hVltNode l, hVltNode r, std::string &lt, std::string &rt, int mode,
                                           int &code) {
  return WriteSections(l, r, lt, rt, mode, code, kGroupSections);
}
int CNodeObjectGroup::WriteRtfDetails(hVltNode l, hVltNode r, std::string &lt, std::string &rt, int mode,
                                      int &code) {
  return WriteSections(l, r, lt, rt, mode, code, kGroupSections);
}
int CNodeModuleCompliance::WriteRtfDetails(hVltNode l, hVltNode r, std::string &lt, std::string &rt, int mode,
                                           int &code) {
  return WriteSections(l, r, lt, rt, mode, code, kComplianceSections);
}
int CNodeAgentCapabilities::WriteRtfDetails(hVltNode l, hVltNode r, std::string &lt, std::string &rt, int mode,
                                            int &code) {
  return WriteSections(l, r, lt, rt, mode, code, kCapabilitiesSections);
}
int CNodeObjectIdentifier::WriteRtfDetails(hVltNode l, hVltNode r, std::string &lt, std::string &rt, int mode,
                                           int &code) {
  // The final true overrides the mode: name, identifier and type are written even when only
  // differences or matches were asked for, and no code is set.
  return WriteSections(l, r, lt, rt, mode, code, kObjectIdentifierSections, true);
}
int CNodeTrapType::WriteRtfDetails(hVltNode l, hVltNode r, std::string &lt, std::string &rt, int mode, int &code) {
  return WriteSections(l, r, lt, rt, mode, code, kTrapSections);
}
int CNodeNotificationGroup::WriteRtfDetails(hVltNode l, hVltNode r, std::string &lt, std::string &rt, int mode,
                                            int &code) {
  return WriteSections(l, r, lt, rt, mode, code, kNotificationGroupSections);
}
int CNodeTextualConvention::WriteRtfDetails(hVltNode l, hVltNode r, std::string &lt, std::string &rt, int mode,
                                            int &code) {
  return WriteSections(l, r, lt, rt, mode, code, kTextualConventionSections);
}
int CNodeTypeAssignment::WriteRtfDetails(hVltNode l, hVltNode r, std::string &lt, std::string &rt, int mode,
                                         int &code) {
  return WriteSections(l, r, lt, rt, mode, code, kTypeAssignmentSections);
}

}  // namespace atlas
