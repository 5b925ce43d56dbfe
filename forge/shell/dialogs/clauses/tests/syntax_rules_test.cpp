// The SYNTAX and DEFVAL dialogs' rules without a window: entry texts and
// their reading back, bounds, conflicts, order, type resolution, cycles,
// the DEFVAL classification and value checks, the text dialog's caption.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "forgeclauses/DefvalRules.h"
#include "forgeclauses/SyntaxRules.h"
#include "forgemodel/ComponentKinds.h"

namespace forge::clauses {
namespace {

// Bounds are held as 32-bit patterns and the base type decides how they are read. With an unsigned
// base, -1 stands for 4294967295 and -2 for 4294967294. Each case goes from bounds to text and
// back, so both directions must agree on that reading.
TEST(SyntaxRules, EntryTextsAndReadingBack) {
  struct Case {
    int base;
    int32_t lower, upper;
    const char *text;
  };
  // The lowest value is written as -2147483647 - 1 because 2147483648 does not fit an int, so
  // negating that literal would not have type int.
  const Case cases[] = {
      {kTypeOctetString, 0, 255, "0..255"},
      {kTypeOctetString, 4, 4, "4"},
      {kTypeInteger, -5, 10, "-5..10"},
      {kTypeInteger32, -2147483647 - 1, 2147483647, "-2147483648..2147483647"},
      {kTypeUnsigned32, 0, -1, "0..4294967295"},
      {kTypeGauge32, -2, -2, "4294967294"},
      {kTypeGauge, 1, 2, "1..2"},
      {kTypeInteger, -7, -7, "-7"},
  };
  for (const Case &c : cases) {
    // Equal bounds collapse to one number, as 4 and 4 give "4", and reading that text must set
    // both outputs to 4.
    EXPECT_EQ(RangeText(c.base, c.lower, c.upper), c.text);
    int32_t l = 1, u = 2;
    ASSERT_TRUE(ReadRangeText(c.text, c.base, &l, &u)) << c.text;
    EXPECT_EQ(l, c.lower) << c.text;
    EXPECT_EQ(u, c.upper) << c.text;
  }
  struct EnumCase {
    const char *label;
    int32_t number;
    const char *text;
  };
  const EnumCase enums[] = {{"up", 1, "up(1)"}, {"minus", -3, "minus(-3)"}, {"big", 2147483647, "big(2147483647)"}};
  for (const EnumCase &e : enums) {
    EXPECT_EQ(EnumText(e.label, e.number), e.text);
    std::string label;
    int32_t n = 0;
    // The number is read with its sign under a signed base, so minus(-3) gives -3 back.
    ASSERT_TRUE(ReadEnumText(e.text, kTypeInteger, &label, &n));
    EXPECT_EQ(label, e.label);
    EXPECT_EQ(n, e.number);
  }
  int32_t l = 0, u = 0;
  std::string label;
  // These fail for different reasons: no number, a single dot, a missing upper bound, and a
  // negative bound. The last is wrong only because the base is unsigned; a signed base reads
  // -5..10 above.
  for (const char *bad : {"", "x..3", "1.2", "1..", "-1..2"}) EXPECT_FALSE(ReadRangeText(bad, kTypeUnsigned32, &l, &u)) << bad;
  EXPECT_FALSE(ReadEnumText("noNumber", kTypeInteger, &label, &l));
}

// A bound is typed as text and stored as a 32-bit pattern. Octet strings and Opaque have sizes of
// at most 65535, and going above that has its own message, while a negative size counts as an
// invalid number. For the other types the limits follow signedness.
TEST(SyntaxRules, BoundExchangeByBaseType) {
  struct Case {
    int base;
    const char *text;
    bool ok;
    int32_t value;
    const char *message;
  };
  // 99999999999 does not fit 32 bits but must still report the size limit, so an overflow may not
  // wrap round to an acceptable size or turn into the other message.
  const Case cases[] = {
      {kTypeOctetString, "65535", true, 65535, ""},
      {kTypeOctetString, "65536", false, 0, kSizeBound},
      {kTypeOpaque, "99999999999", false, 0, kSizeBound},
      {kTypeOctetString, "-1", false, 0, kInvalidNumber},
      {kTypeUnsigned32, "4294967295", true, -1, ""},
      {kTypeUnsigned32, "4294967296", false, 0, kInvalidNumber},
      {kTypeGauge32, "-1", false, 0, kInvalidNumber},
      {kTypeInteger, "-2147483648", true, -2147483647 - 1, ""},
      {kTypeInteger, "2147483648", false, 0, kInvalidNumber},
      {kTypeInteger32, "", false, 0, kInvalidNumber},
      {kTypeInteger32, "12a", false, 0, kInvalidNumber},
  };
  for (const Case &c : cases) {
    int32_t value = 0;
    std::string message;
    EXPECT_EQ(ReadBound(c.text, c.base, &value, &message), c.ok) << c.base << " " << c.text;
    // The value is compared only on success and the message only on failure.
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    } else {
      EXPECT_EQ(message, c.message) << c.text;
    }
  }
}

// The result is the index of the first listed entry that overlaps the new range, or -1. Both ends
// are inclusive, so touching at one value is already a conflict. The third column is the index of
// the entry being changed, which is skipped, or -1 when a new entry is added.
TEST(SyntaxRules, RangeConflictsIncludeSharedBounds) {
  const std::vector<std::string> listed = {"0..10", "20", "30..40"};
  struct Case {
    int32_t lower, upper;
    int changing;
    int conflict;
  };
  // For example, 5..35 overlaps all three entries and reports 0. Changing entry 0 to 0..12 skips
  // that entry and ends below 20, so nothing conflicts, but extending it to 0..20 reaches entry 1.
  const Case cases[] = {
      {10, 10, -1, 0},   // a single value on a bound
      {10, 19, -1, 0},   // a range starting where another ends
      {11, 19, -1, -1},  // between
      {15, 25, -1, 1},   // around a single value
      {20, 20, -1, 1},   // the same single value
      {21, 29, -1, -1},
      {41, 50, -1, -1},
      {-5, -1, -1, -1},
      {5, 35, -1, 0},    // the first conflict is reported
      {0, 12, 0, -1},    // the entry being changed does not count
      {0, 20, 0, 1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(FindRangeConflict(listed, c.changing, kTypeInteger, c.lower, c.upper), c.conflict)
        << c.lower << ".." << c.upper;
  // Unsigned32 compares unsigned: 4294967295 lies above 0..10.
  EXPECT_EQ(FindRangeConflict({"0..10"}, -1, kTypeUnsigned32, -1, -1), -1);
  // The same pattern means -1 with a signed base, which lies below 0..10 instead of above it.
  EXPECT_EQ(FindRangeConflict({"0..10"}, -1, kTypeInteger, -1, -1), -1);
  EXPECT_EQ(FindRangeConflict({"2147483648..4294967295"}, -1, kTypeUnsigned32, 5, 5), -1);
  // The upper bound 2147483648 is stored as a negative pattern. A signed comparison would place 5
  // above it and miss the conflict.
  EXPECT_EQ(FindRangeConflict({"0..2147483648"}, -1, kTypeUnsigned32, 5, 5), 0);
  EXPECT_TRUE(LessByBase(kTypeInteger, -1, 0));
  // Read as unsigned, -1 is 4294967295, which is not less than 0.
  EXPECT_FALSE(LessByBase(kTypeUnsigned32, -1, 0));
}

// An entry conflicts when either its label or its number is already listed: "up" clashes with
// entry 0 despite the new number 3, and number 2 clashes with entry 1 despite the new label.
TEST(SyntaxRules, EnumConflictsAndLabels) {
  const std::vector<std::string> listed = {"up(1)", "down(2)"};
  EXPECT_EQ(FindEnumConflict(listed, -1, kTypeInteger, "up", 3), 0);
  EXPECT_EQ(FindEnumConflict(listed, -1, kTypeInteger, "testing", 2), 1);
  // Labels are compared case-sensitively, so "Up" and "up" can stand side by side.
  EXPECT_EQ(FindEnumConflict(listed, -1, kTypeInteger, "Up", 3), -1);
  // While entry 0 is being changed, its own label does not count against it, so it may take a new
  // number.
  EXPECT_EQ(FindEnumConflict(listed, 0, kTypeInteger, "up", 7), -1);
  // The last label begins with a non-ASCII letter in UTF-8, so a check for a to z alone would be
  // too strict.
  for (const char *good : {"up", "Down", "\xc3\xa9t\xc3\xa9"}) EXPECT_TRUE(IsGoodLabel(good)) << good;
  for (const char *bad : {"", "1up", "-x", " up"}) EXPECT_FALSE(IsGoodLabel(bad)) << bad;
}

TEST(SyntaxRules, SortingFollowsSignedness) {
  std::vector<std::string> unsignedRanges = {"100..200", "3000000000..4294967295", "0..10"};
  // With a signed comparison 3000000000 would be read as -1294967296 and sorted first.
  SortEntries(&unsignedRanges, kTypeUnsigned32, false);
  EXPECT_EQ(unsignedRanges, (std::vector<std::string>{"0..10", "100..200", "3000000000..4294967295"}));
  std::vector<std::string> signedRanges = {"5", "-10..-2", "0..1"};
  // A single value sorts by its number among the ranges, so 5 follows 0..1.
  SortEntries(&signedRanges, kTypeInteger32, false);
  EXPECT_EQ(signedRanges, (std::vector<std::string>{"-10..-2", "0..1", "5"}));
  std::vector<std::string> labels = {"c(3)", "a(-1)", "b(0)"};
  // The last argument says that the entries are labels with numbers, which have to be read
  // differently from ranges.
  SortEntries(&labels, kTypeBits, true);
  EXPECT_EQ(labels, (std::vector<std::string>{"a(-1)", "b(0)", "c(3)"}));
}

TEST(SyntaxRules, KindsCaptionsAndResolution) {
  struct Case {
    int base;
    int kinds;
    const char *caption;
  };
  // The kinds form a bit mask. String-like types limit a size and numeric types a value, which is
  // why the captions differ. Codes that are no known type, such as 15 and -1, offer nothing.
  const Case cases[] = {
      {kTypeInteger, kOfferSimple | kOfferRange | kOfferEnum, "Value or Range"},
      {kTypeOctetString, kOfferSimple | kOfferRange, "Size or Size Range"},
      {kTypeOpaque, kOfferSimple | kOfferRange, "Size or Size Range"},
      {kTypeUnsigned32, kOfferSimple | kOfferRange, "Value or Range"},
      {kTypeCounter64, kOfferSimple, ""},
      {kTypeIpAddress, kOfferSimple, ""},
      {kTypeBits, kOfferEnum, ""},
      {15, 0, ""},
      {-1, 0, ""},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(KindsOffered(c.base), c.kinds) << c.base;
    EXPECT_EQ(RangeCaption(c.base), c.caption) << c.base;
  }
  TypeList list = BaseTypeList(kSmiV2);
  // The count is taken before the appended types, because it marks where the built-in positions
  // end.
  const int builtIns = static_cast<int>(list.size());
  // The second member is the position of the parent in this same list. Inserting an entry earlier
  // would shift the positions that the following entries and checks rely on.
  list.push_back({"Status", 0});        // 12: INTEGER
  list.push_back({"SubStatus", 12});    // 13: Status
  list.push_back({"Name", 3});          // 14: OCTET STRING
  list.push_back({"LoopA", 16});        // 15
  list.push_back({"LoopB", 15});        // 16
  // With true the count depends on the SMI version and the list is not needed. With false it is
  // the length of the list, or -1 when there is no list.
  EXPECT_EQ(BuiltInCount(true, kSmiV2, nullptr), 12);
  EXPECT_EQ(BuiltInCount(true, kSmiV1, nullptr), 9);
  EXPECT_EQ(BuiltInCount(false, kSmiV2, &list), static_cast<int>(list.size()));
  EXPECT_EQ(BuiltInCount(false, kSmiV2, nullptr), -1);
  EXPECT_EQ(ResolveBaseType(&list, true, builtIns, 1), kTypeInteger32);
  EXPECT_EQ(ResolveBaseType(&list, true, builtIns, 11), kTypeBits);
  // Position 13 leads to 12 and from there to 0, which is INTEGER.
  EXPECT_EQ(ResolveBaseType(&list, true, builtIns, 13), kTypeInteger);
  EXPECT_EQ(ResolveBaseType(&list, true, builtIns, 14), kTypeOctetString);
  // With false the number is returned as it came, without following the list.
  EXPECT_EQ(ResolveBaseType(&list, false, builtIns, 7), 7);
  // A position past the end of the list is handed back unchanged rather than looked up.
  EXPECT_EQ(ResolveBaseType(&list, true, builtIns, 99), 99);
  // A circle ends somewhere instead of looping for ever.
  (void)ResolveBaseType(&list, true, builtIns, 15);

  // Basing Status on position 13 would close a circle, since SubStatus already leads back to
  // Status.
  EXPECT_TRUE(IsCyclicReference(list, builtIns, 13, "Status"));
  EXPECT_FALSE(IsCyclicReference(list, builtIns, 14, "Status"));
  EXPECT_FALSE(IsCyclicReference(list, builtIns, 0, "Status"));
  EXPECT_FALSE(IsCyclicReference(list, builtIns, 13, ""));
  // LoopA and LoopB refer to each other but never reach Status. The walk must end by itself and
  // still answer false.
  EXPECT_FALSE(IsCyclicReference(list, builtIns, 15, "Status"));
}

// The class of a type says which kinds of DEFVAL it offers, as a mask, which one is selected
// first, and whether it takes a value at all. The refinement uses the same numbers as the SYNTAX
// dialog's kinds: 0 simple, 1 range, 2 enumeration.
TEST(DefvalRules, ClassificationByBaseTypeAndRefinement) {
  auto bits = [](std::initializer_list<int> kinds) {
    int mask = 0;
    for (int k : kinds) mask |= KindBit(k);
    return mask;
  };
  const int numbers = bits({kDefValBinary, kDefValHex, kDefValInteger});
  struct Case {
    int base, refinement;
    int kinds, defaultKind;
    bool noValue;
  };
  // An unresolved type and a counter both offer no kind and no default; only noValue tells them
  // apart. INTEGER changes from the numeric kinds to a name alone once it is enumerated. The
  // unknown code 42 keeps all six kinds open and leaves the current one as it is.
  const Case cases[] = {
      {kTypeUnresolved, 0, 0, -1, false},
      {kTypeInteger, 0, numbers, kDefValBinary, false},
      {kTypeInteger, 1, numbers, kDefValBinary, false},
      {kTypeInteger, 2, bits({kDefValName}), kDefValName, false},
      {kTypeOctetString, 1, bits({kDefValBinary, kDefValHex, kDefValString}), kDefValBinary, false},
      {kTypeObjectIdentifier, 0, bits({kDefValOid, kDefValName}), kDefValName, false},
      {kTypeInteger32, 0, numbers, kDefValBinary, false},
      {kTypeUnsigned32, 1, numbers, kDefValBinary, false},
      {kTypeGauge, 0, numbers, kDefValBinary, false},
      {kTypeGauge32, 0, numbers, kDefValBinary, false},
      {kTypeTimeTicks, 0, numbers, kDefValBinary, false},
      {kTypeCounter, 0, 0, -1, true},
      {kTypeCounter32, 0, 0, -1, true},
      {kTypeCounter64, 0, 0, -1, true},
      {kTypeIpAddress, 0, bits({kDefValHex, kDefValInteger}), kDefValHex, false},
      {kTypeNetworkAddress, 0, bits({kDefValHex, kDefValInteger}), kDefValHex, false},
      {kTypeOpaque, 0, bits({kDefValHex, kDefValInteger}), kDefValHex, false},
      {kTypeBits, 2, bits({kDefValName}), kDefValName, false},
      {42, 0, 0x3f, kKeepKind, false},
  };
  for (const Case &c : cases) {
    const DefvalClass k = ClassifyDefval(c.base, c.refinement);
    EXPECT_EQ(k.kinds, c.kinds) << c.base << "/" << c.refinement;
    EXPECT_EQ(k.defaultKind, c.defaultKind) << c.base << "/" << c.refinement;
    EXPECT_EQ(k.noValue, c.noValue) << c.base << "/" << c.refinement;
  }
  // What the value field takes, and where an empty value is allowed.
  EXPECT_TRUE(RuleOfKind(kDefValBinary, kTypeInteger32).emptyEnabled);
  EXPECT_FALSE(RuleOfKind(kDefValOid, kTypeObjectIdentifier).emptyEnabled);
  EXPECT_FALSE(RuleOfKind(kDefValInteger, kTypeInteger32).emptyEnabled);
  EXPECT_TRUE(RuleOfKind(kDefValInteger, kTypeInteger32).allowMinus);
  // For names the base type decides: BITS may have an empty list, while an INTEGER enumeration
  // needs one label.
  EXPECT_TRUE(RuleOfKind(kDefValName, kTypeBits).emptyEnabled);
  EXPECT_FALSE(RuleOfKind(kDefValName, kTypeInteger).emptyEnabled);
  EXPECT_EQ(RuleOfKind(-1, kTypeInteger).editMode, -1);
}

// The check depends on kind and base type together, so the same text can pass for one type and
// fail for another: FFFFFFFFFF is too large for a number but is a valid octet string.
TEST(DefvalRules, ValueTextsAgainstTheirKind) {
  struct Case {
    int kind, base;
    const char *text;
    bool ok;
  };
  // Binary digits come in groups of eight and hexadecimal digits in pairs. For numeric types at
  // most 32 significant bits are allowed, so leading zeros do not count: 00FFFFFFFF passes even
  // for Integer32, while 0100000000 needs 33 bits and fails. Integer texts follow the signed or
  // unsigned limits of their type. A name is a single label for INTEGER, but BITS takes several,
  // separated by commas or blanks.
  const Case cases[] = {
      {kDefValBinary, kTypeInteger32, "00000001", true},
      {kDefValBinary, kTypeInteger32, "101", false},
      {kDefValBinary, kTypeInteger32, "0000000200000000", false},
      {kDefValBinary, kTypeUnsigned32, "0000000011111111111111111111111111111111", true},
      {kDefValBinary, kTypeInteger32, "0000000111111111111111111111111111111111", false},
      {kDefValHex, kTypeInteger32, "00FFFFFFFF", true},
      {kDefValHex, kTypeInteger32, "FFFFFFFFFF", false},
      {kDefValHex, kTypeTimeTicks, "0100000000", false},
      {kDefValHex, kTypeOctetString, "FFFFFFFFFF", true},
      {kDefValHex, kTypeOctetString, "0aFF", true},
      {kDefValHex, kTypeOctetString, "abc", false},
      {kDefValHex, kTypeOctetString, "zz", false},
      {kDefValString, kTypeOctetString, "plain text", true},
      {kDefValString, kTypeOctetString, "say \"hi\"", false},
      {kDefValOid, kTypeObjectIdentifier, "zeroDotZero", true},
      {kDefValOid, kTypeObjectIdentifier, "1.3.6.1", true},
      {kDefValOid, kTypeObjectIdentifier, "enterprises.9", true},
      {kDefValOid, kTypeObjectIdentifier, "1..3", false},
      {kDefValOid, kTypeObjectIdentifier, "a b", false},
      {kDefValInteger, kTypeInteger32, "-42", true},
      {kDefValInteger, kTypeInteger32, "4x", false},
      {kDefValInteger, kTypeInteger32, "2147483647", true},
      {kDefValInteger, kTypeInteger32, "2147483648", false},
      {kDefValInteger, kTypeInteger, "-2147483648", true},
      {kDefValInteger, kTypeInteger, "-2147483649", false},
      {kDefValInteger, kTypeInteger32, "99999999999", false},
      {kDefValInteger, kTypeUnsigned32, "4294967295", true},
      {kDefValInteger, kTypeUnsigned32, "4294967296", false},
      {kDefValInteger, kTypeGauge32, "-1", false},
      {kDefValInteger, kTypeTimeTicks, "4294967296", false},
      {kDefValInteger, kTypeGauge, "0", true},
      {kDefValName, kTypeInteger, "up", true},
      {kDefValName, kTypeInteger, "1up", false},
      {kDefValName, kTypeInteger, "up, down", false},
      {kDefValName, kTypeBits, "first, second third", true},
      {kDefValName, kTypeBits, "first, 2nd", false},
  };
  // The function returns a message, so an empty result means that the text was accepted.
  for (const Case &c : cases)
    EXPECT_EQ(CheckDefvalText(c.kind, c.base, c.text, false).empty(), c.ok) << c.kind << " '" << c.text << "'";
  // A single digit would fail the rule of eight, but with the empty flag set the text is not held
  // to it.
  EXPECT_TRUE(CheckDefvalText(kDefValBinary, kTypeInteger32, "1", true).empty());
}

// The caption is put together from a bit mask, and its wording does not follow bit order: the
// three higher bits are named before Description. Without Comment the parts are joined by a comma
// alone, as in "Description, Reference"; "and" appears when Comment closes the list.
TEST(DefvalRules, TextDialogCaptions) {
  EXPECT_EQ(DescriptionCaption(0x01), "Description");
  EXPECT_EQ(DescriptionCaption(0x01 | 0x02), "Description, Reference");
  EXPECT_EQ(DescriptionCaption(0x07), "Description, Reference and Comment");
  EXPECT_EQ(DescriptionCaption(0x3f), "Contact info, Product Release, Display Hint, Description, Reference and Comment");
  EXPECT_EQ(DescriptionCaption(0), "");
}

}  // namespace
}  // namespace forge::clauses
