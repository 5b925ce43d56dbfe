// SYNTAX descriptions and the type lists of both SMI versions.
#include "forgemodel/Syntax.h"

#include <gtest/gtest.h>

#include <climits>

#include "forgemodel/ComponentKinds.h"

namespace forge {
namespace {

// Checks CSyntax, which holds a type position, a kind, a type name and lists of ranges and
// enumeration labels, and the TypeList that the built-in types come from. The kind decides which
// of the two lists a copy carries over. SetBaseType ties the two together by looking a type number
// up in the list of one SMI version.
TEST(Syntax, NewSyntaxHasNoTypeAndEmptyBounds) {
  CSyntax s;
  EXPECT_EQ(s.GetBaseType(), -1);
  EXPECT_EQ(s.GetKind(), -1);
  EXPECT_EQ(s.GetTypeName(), nullptr);
  // Without ranges the two bounds are the opposite extremes, so the lowest lies above the highest.
  // A caller has to make sure there is a range before using them.
  EXPECT_EQ(s.LowestBound(), INT32_MAX);
  EXPECT_EQ(s.HighestBound(), INT32_MIN);
  EXPECT_EQ(s.HasProperRange(), 0);
}

TEST(Syntax, ProperRangeAndBounds) {
  CSyntax s;
  s.AddRange(1, 1);
  s.AddRange(5, 5);
  // Ranges of a single value, such as 1..1 and 5..5, do not count as proper; 2..4 is the first
  // with two different ends.
  EXPECT_EQ(s.HasProperRange(), 0);
  s.AddRange(2, 4);
  EXPECT_EQ(s.HasProperRange(), 1);
  EXPECT_EQ(s.LowestBound(), 1);
  EXPECT_EQ(s.HighestBound(), 5);
  // A reversed range counts both bounds.
  s.AddRange(9, -3);
  EXPECT_EQ(s.LowestBound(), -3);
  EXPECT_EQ(s.HighestBound(), 9);
}

TEST(Syntax, ItemsByIndexAndNullArguments) {
  CSyntax s;
  EXPECT_EQ(s.AddEnum(nullptr, 1), 0);
  EXPECT_EQ(s.AddRange(nullptr), 0);
  EXPECT_EQ(s.AddEnum(static_cast<const CEnum *>(nullptr)), 0);
  EXPECT_EQ(s.EnumCount(), 0);
  s.AddEnum("up", 1);
  EXPECT_EQ(s.GetEnum(-1), nullptr);
  EXPECT_EQ(s.GetEnum(1), nullptr);
  EXPECT_EQ(s.GetEnum(0)->GetLabel(), "up");
  EXPECT_EQ(s.SetTypeName(nullptr), 0);
  CEnum e;
  EXPECT_EQ(e.Set(nullptr, 3), 0);
  // A refused Set changes nothing: the number 3 is not taken over without its label.
  EXPECT_EQ(e.GetNumber(), 0);
  CRange outer(1, 10), inner(2, 3), wide(0, 3);
  EXPECT_EQ(outer.Contains(&inner), 1);
  // 0..3 overlaps 1..10 but starts below it, and containing needs both ends inside.
  EXPECT_EQ(outer.Contains(&wide), 0);
  EXPECT_EQ(outer.Contains(nullptr), 0);
}

TEST(Syntax, CopyTakesOnlyTheItemsOfItsKind) {
  CSyntax ranged;
  ranged.Set(1, kSyntaxSimple, "OCTET STRING");
  ranged.AddRange(0, 255);
  ranged.AddRange(300, 300);
  // The label does not match either kind used below, so it shows that filled lists alone do not
  // make a copy carry them.
  ranged.AddEnum("stray", 1);
  CSyntax copy;
  ranged.CopyTo(copy);
  EXPECT_EQ(copy.RangeCount(), 0);
  EXPECT_EQ(copy.EnumCount(), 0);
  EXPECT_STREQ(copy.GetTypeName(), "OCTET STRING");

  ranged.SetKind(kSyntaxRange);
  auto withRanges = ranged.CopyToNew();
  EXPECT_EQ(withRanges->RangeCount(), 2);
  EXPECT_EQ(withRanges->EnumCount(), 0);
  // A target keeps what it held: the items are appended.
  ranged.CopyTo(*withRanges);
  // Two ranges held plus two copied make 4. Whoever wants an exact copy has to start from an empty
  // target.
  EXPECT_EQ(withRanges->RangeCount(), 4);
}

TEST(Syntax, CompareCountsOrderNamesAndBounds) {
  auto make = [](std::initializer_list<std::pair<const char *, int>> labels) {
    CSyntax s;
    s.Set(0, kSyntaxEnum, "INTEGER");
    for (auto &[label, number] : labels) s.AddEnum(label, number);
    return s;
  };
  CSyntax upDown = make({{"up", 1}, {"down", 2}});
  CSyntax downUp = make({{"down", 2}, {"up", 1}});
  CSyntax same = make({{"up", 1}, {"down", 2}});
  // Compare tells only equal (0) from different (1) and gives no order. The same labels in another
  // sequence count as different.
  EXPECT_EQ(upDown.Compare(&downUp), 1);
  EXPECT_EQ(upDown.Compare(&same), 0);
  EXPECT_EQ(upDown.Compare(nullptr), 1);
  CSyntax upper = make({{"Up", 1}, {"down", 2}});
  EXPECT_EQ(upDown.Compare(&upper), 1);
  CSyntax renamed = same;
  renamed.SetTypeName("Integer32");
  EXPECT_EQ(upDown.Compare(&renamed), 1);
  // Neither syntax has a type or the range kind, so the differing upper bound alone decides.
  CSyntax r1, r2;
  r1.AddRange(1, 5);
  r2.AddRange(1, 6);
  EXPECT_EQ(r1.Compare(&r2), 1);
}

// The count of built-in types, answered without building the list, is the
// list's length in each version (and none for an undecided one).
TEST(Syntax, BaseTypeCountIsTheListsLength) {
  const int versions[] = {kSmiV1, kSmiV2, kSmiNotSet, 2};
  for (int version : versions)
    EXPECT_EQ(static_cast<size_t>(BaseTypeCount(version)), BaseTypeList(version).size()) << version;
}

TEST(Syntax, SetBaseTypeByNumberInEachVersion) {
  CSyntax v2;
  // The type is looked up by its number, but what the syntax keeps is its position in the list:
  // Integer32 has number 9 and position 1 in SMIv2.
  EXPECT_EQ(v2.SetBaseType(kTypeInteger32, kSyntaxSimple, BaseTypeList(kSmiV2)), 1);
  EXPECT_EQ(v2.GetBaseType(), 1);
  EXPECT_STREQ(v2.GetTypeName(), "Integer32");
  CSyntax v1;
  v1.Set(4, kSyntaxRange, "Counter");
  // SMIv1 has no Integer32. The call still returns 1 and sets the kind, so the name "Error" is the
  // sign that the type was not found, while the old position 4 stays.
  EXPECT_EQ(v1.SetBaseType(kTypeInteger32, kSyntaxSimple, BaseTypeList(kSmiV1)), 1);
  EXPECT_STREQ(v1.GetTypeName(), "Error");
  EXPECT_EQ(v1.GetBaseType(), 4);  // left as it was
  EXPECT_EQ(v1.GetKind(), kSyntaxSimple);
  // An entry that is found but has an empty name ends up as "Error" too.
  TypeList unnamed = {{"", 5}};
  CSyntax s;
  s.SetBaseType(5, kSyntaxSimple, unnamed);
  EXPECT_STREQ(s.GetTypeName(), "Error");
}

TEST(TypeList, BaseTypesOfEachVersionInOrder) {
  TypeList v2 = BaseTypeList(kSmiV2);
  const char *v2Names[] = {"INTEGER",           "Integer32", "Unsigned32", "OCTET STRING",
                           "OBJECT IDENTIFIER", "Gauge32",   "Counter32",  "Counter64",
                           "TimeTicks",         "IpAddress", "Opaque",     "BITS"};
  // Types shared with SMIv1 keep the number they have there, such as TimeTicks with 5 and Opaque
  // with 8, and the others use 9 to 14. Number and position therefore differ in this list, while
  // in SMIv1 they are the same.
  const int v2Numbers[] = {0, 9, 10, 1, 2, 11, 12, 13, 5, 6, 8, 14};
  ASSERT_EQ(v2.size(), 12u);
  for (size_t i = 0; i < v2.size(); ++i) {
    EXPECT_EQ(v2[i].name, v2Names[i]);
    EXPECT_EQ(v2[i].number, v2Numbers[i]);
  }
  TypeList v1 = BaseTypeList(kSmiV1);
  const char *v1Names[] = {"INTEGER",   "OCTET STRING", "OBJECT IDENTIFIER", "Gauge", "Counter",
                           "TimeTicks", "IpAddress",    "NetworkAddress",    "Opaque"};
  ASSERT_EQ(v1.size(), 9u);
  for (size_t i = 0; i < v1.size(); ++i) {
    EXPECT_EQ(v1[i].name, v1Names[i]);
    EXPECT_EQ(v1[i].number, static_cast<int>(i));
  }
  // The result is the position 6 and not the type number 12.
  EXPECT_EQ(FindTypeIndex(v2, "Counter32"), 6);
  EXPECT_EQ(FindTypeIndex(v1, "Counter32"), -1);
  EXPECT_TRUE(BaseTypeList(kSmiNotSet).empty());
}

}  // namespace
}  // namespace forge
