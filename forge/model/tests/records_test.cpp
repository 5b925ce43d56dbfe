// The revision records, the broken-module record and the date value.
#include <gtest/gtest.h>

#include <limits>

#include "forgemodel/BrokenMibInfo.h"
#include "forgemodel/OleDate.h"
#include "forgemodel/RevisionItems.h"

namespace forge {
namespace {

// Checks small value records and how they treat bad input. COleDateTime pairs a day count with a
// status, and the revision items look at that status before they copy themselves. CBrokenMibInfo
// takes ownership of type records, finds them by name and keeps a separate count of unlinked
// items.
TEST(OleDate, DayCountFromTheEndOf1899) {
  EXPECT_EQ(COleDateTime(1899, 12, 30, 0, 0, 0).GetValue(), 0.0);
  // Day 0 is 30 December 1899, so 1 January 1900 is day 2, and 6:00 adds a quarter of a day.
  EXPECT_EQ(COleDateTime(1900, 1, 1, 6, 0, 0).GetValue(), 2.25);
  // Before that day the whole days count back and the time still forward.
  COleDateTime before(1899, 12, 29, 6, 0, 0);
  // The fraction is read without its sign: -1.25 is day -1 plus 0.25 of a day, 6:00 on the 29th,
  // and not 18:00 on the 28th as plain arithmetic would give.
  EXPECT_EQ(before.GetValue(), -1.25);
  EXPECT_EQ(before.GetDay(), 29);
  EXPECT_EQ(before.GetHour(), 6);
  COleDateTime t(2010, 2, 15, 12, 34, 56);
  EXPECT_EQ(t.GetYear(), 2010);
  EXPECT_EQ(t.GetSecond(), 56);
  // 2010 is not a leap year. The constructor reports such a date through the status alone.
  EXPECT_EQ(COleDateTime(2010, 2, 29, 0, 0, 0).GetStatus(), COleDateTime::kInvalid);
  EXPECT_EQ(COleDateTime(99, 1, 1, 0, 0, 0).GetStatus(), COleDateTime::kInvalid);
  EXPECT_EQ(COleDateTime().GetStatus(), COleDateTime::kNull);
  EXPECT_EQ(COleDateTime().GetYear(), -1);
}

// A stored day count (the older binary document's form of a date) is a
// date only within the years 100 to 9999, the range of the calendar parts.
TEST(OleDate, StoredDayCountsOutsideTheYearsOneHundredTo9999AreInvalid) {
  struct Case {
    double days;
    int year;  // -1: not a valid date
  };
  // -657434.5 is numerically below the first valid day but still lies on it, as the fraction is a
  // time of day. The range therefore has to be checked on whole days: a plain comparison with
  // -657434.0 would refuse that noon.
  const Case cases[] = {
      {0.0, 1899},
      {-657434.0, 100},   // 1 January 100
      {-657434.5, 100},   // its noon
      {2958465.5, 9999},  // 31 December 9999, noon
      {-657435.0, -1},
      {2958466.0, -1},
      {1e18, -1},
      {-1e18, -1},
      {std::numeric_limits<double>::infinity(), -1},
      {-std::numeric_limits<double>::infinity(), -1},
      {std::numeric_limits<double>::quiet_NaN(), -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.days);
    COleDateTime date = COleDateTime::FromValue(c.days, COleDateTime::kValid);
    EXPECT_EQ(date.IsValid(), c.year != -1);
    EXPECT_EQ(date.GetYear(), c.year);
  }
  // The range check does not replace a status that was already something other than valid: kNull
  // stays kNull even with a count far out of range.
  EXPECT_EQ(COleDateTime::FromValue(1e18, COleDateTime::kNull).GetStatus(), COleDateTime::kNull);
}

// A comparison with a date that is not valid gives false in both directions, so a false answer
// does not prove the opposite order.
TEST(OleDate, InvalidDatesAreNeitherEarlierNorLater) {
  COleDateTime a(2009, 1, 1, 0, 0, 0), b(2010, 1, 1, 0, 0, 0), bad(2009, 13, 1, 0, 0, 0);
  EXPECT_TRUE(a < b);
  EXPECT_FALSE(b < a);
  EXPECT_FALSE(bad < a);
  EXPECT_FALSE(a < bad);
  EXPECT_FALSE(COleDateTime() < a);
}

TEST(RevisionItems, CopyRefusesDatesThatAreNotValid) {
  CRevisionItem item;
  item.SetDescription("text");
  // A new item holds a null date, so the copy is refused although the description is set.
  // CopyToNew signals this with a null pointer, CopyTo with 0.
  EXPECT_EQ(item.CopyToNew(), nullptr);
  CRevisionItem target;
  EXPECT_EQ(item.CopyTo(target), 0);
  item.SetDate(COleDateTime(2011, 5, 6, 7, 8, 0));
  auto copy = item.CopyToNew();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetDescription(), "text");
  EXPECT_TRUE(copy->GetDate() == item.GetDate());
  EXPECT_EQ(item.SetDescription(nullptr), 0);

  CRevisionControlItem record;
  record.SetDate(COleDateTime(2011, 5, 6, 7, 8, 0));
  record.SetName("release 2");
  record.SetNumber(2);
  CRevisionControlItem recordCopy;
  ASSERT_EQ(record.CopyTo(recordCopy), 1);
  EXPECT_EQ(recordCopy.GetName(), "release 2");
  EXPECT_EQ(recordCopy.GetNumber(), 2);
}

TEST(BrokenMibInfo, RecordsByNameAndTheUnlinkedCount) {
  CBrokenMibInfo info;
  EXPECT_EQ(info.HasBrokenItems(), 0);
  EXPECT_EQ(info.AddTypeAssignment(nullptr), 0);
  // The count alone makes the module broken, with no record stored. It goes back to 0 below so
  // that the next answer comes from the record.
  info.SetUnlinkedCount(2);
  EXPECT_EQ(info.HasBrokenItems(), 1);
  info.SetUnlinkedCount(0);
  ASSERT_EQ(info.AddTypeAssignment(std::make_unique<CTypeAssignmentPdu>("OldName", 42)), 1);
  EXPECT_EQ(info.HasBrokenItems(), 1);
  EXPECT_EQ(info.IsBrokenType("OldName"), 1);
  EXPECT_EQ(info.IsBrokenType("oldname"), 0);
  EXPECT_EQ(info.GetRecord("OldName")->magic, CSmiTypePdu::kMagic);
  EXPECT_EQ(info.GetRecord("OldName")->GetThreadId(), 42u);

  // A rename has to change both the name the record is found by and the name stored inside it,
  // otherwise the two would disagree.
  EXPECT_EQ(info.RenameType("OldName", "NewName"), 1);
  EXPECT_EQ(info.IsBrokenType("OldName"), 0);
  ASSERT_NE(info.GetRecord("NewName"), nullptr);
  EXPECT_STREQ(info.GetRecord("NewName")->name.Text(), "NewName");
  EXPECT_EQ(info.RenameType("Missing", "X"), 0);

  // The flag is used up by the next removal: that call returns 0, clears the flag and keeps the
  // record. The second call then removes it.
  info.SetSkipOnce(1);
  EXPECT_EQ(info.RemoveBrokenType("NewName"), 0);
  EXPECT_EQ(info.GetSkipOnce(), 0);
  EXPECT_EQ(info.IsBrokenType("NewName"), 1);
  EXPECT_EQ(info.RemoveBrokenType("NewName"), 1);
  EXPECT_EQ(info.HasBrokenItems(), 0);
}

}  // namespace
}  // namespace forge
