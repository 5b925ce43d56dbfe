// The rules of the DEFVAL dialog without a window: which value kinds a
// base type and refinement allow and which one a new DEFVAL starts on,
// what the value field accepts for a kind, the check of a typed value
// against its kind, and the caption of the clause text dialog.
#pragma once

#include <string>

namespace forge::clauses {

inline constexpr int kKeepKind = -2;

// Bits of DefvalClass::kinds: bit k allows kind k (0 binary string to 5 name).
constexpr int KindBit(int kind) { return 1 << kind; }

struct DefvalClass {
  // The kinds whose buttons are enabled.
  int kinds = 0;
  // The kind a DEFVAL without one starts on (-1 none, kKeepKind leaves it).
  int defaultKind = -1;
  // The type takes no value at all: the value field and "&Empty" stay off.
  bool noValue = false;
};

// The classification by base-type number (-1 unresolved) and refinement
// kind (0 simple, 1 range, 2 enumerated list). Counters take no DEFVAL.
DefvalClass ClassifyDefval(int base, int refinement);

// What the value field accepts for a kind.
struct DefvalKindRule {
  // Mode of the numeric edit (free, decimal, binary, hexadecimal); -1
  // leaves it as it was.
  int editMode = -1;
  bool allowMinus = false;
  bool emptyEnabled = false;
};
DefvalKindRule RuleOfKind(int kind, int base);

// What is wrong with a DEFVAL text of a kind, empty when it can be
// written: binary digits come in eights and hexadecimal ones in pairs, a
// character string holds no double quote, an object identifier is a dotted
// OID or a name, an integer is a decimal number, a name starts with a
// letter (names of BITS are separated by commas or blanks). An empty DEFVAL
// of a kind that allows one passes.
std::string CheckDefvalText(int kind, int base, const std::string &text, bool empty);

// The DEFVAL text of a kind as it is kept and written: the names of BITS,
// typed with commas or blanks between them, become one comma-separated
// list, since the module source takes no other separator. Any other text
// is kept as typed.
std::string DefvalTextToKeep(int kind, int base, const std::string &text);

// The clause text dialog's tab mask bits.
enum DescriptionTab : int {
  kTabDescriptionBit = 0x01,
  kTabReferenceBit = 0x02,
  kTabCommentBit = 0x04,
  kTabContactBit = 0x08,
  kTabReleaseBit = 0x10,
  kTabHintBit = 0x20,
};
// The tab bits in the order the tabs are made.
inline constexpr int kTabOrder[6] = {kTabContactBit, kTabReleaseBit, kTabHintBit,
                                      kTabDescriptionBit, kTabReferenceBit, kTabCommentBit};
const char *TabTitle(int bit);
// The dialog's caption: the titles of the tabs in tab order joined with
// ", ", "Comment" joined with " and ".
std::string DescriptionCaption(int mask);

}  // namespace forge::clauses
