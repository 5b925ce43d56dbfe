// MODULE-IDENTITY: LAST-UPDATED from SMI time text and the REVISION items in
// date order.
#include <gtest/gtest.h>

#include "forgemodel/ComponentFactory.h"
#include "forgemodel/ModuleIdentityComponent.h"

namespace forge {
namespace {

// The factory returns a pointer to the base type. Ownership is released and taken up again under
// the derived type, which the cast may assume because the kind asked for is a module identity.
std::unique_ptr<CModuleIdentityComponent> MakeIdentity() {
  auto c = CreateComponent(kKindModuleIdentity, kCreationDefined, kFormViewFromKind);
  return std::unique_ptr<CModuleIdentityComponent>(static_cast<CModuleIdentityComponent *>(c.release()));
}

// A REVISION that counts its deletions.
class CountedRevision : public CRevisionItem {
 public:
  explicit CountedRevision(int *deleted) : deleted_(deleted) {}
  // Runs also when the item is deleted through a CRevisionItem pointer, which is how the component
  // holds it.
  ~CountedRevision() override { ++*deleted_; }

 private:
  int *deleted_;
};

// Every item is dated 1 June of its year, so two items of the same year have equal dates and the
// later one replaces the earlier.
std::unique_ptr<CRevisionItem> Revision(int year, const char *description, int *deleted = nullptr) {
  std::unique_ptr<CRevisionItem> item =
      deleted ? std::make_unique<CountedRevision>(deleted) : std::make_unique<CRevisionItem>();
  item->SetDate(COleDateTime(year, 6, 1, 0, 0, 0));
  item->SetDescription(description);
  return item;
}

TEST(ModuleIdentity, LastUpdatedStartsNullAndRefusesBadDates) {
  auto mi = MakeIdentity();
  EXPECT_EQ(mi->GetLastUpdated().GetStatus(), COleDateTime::kNull);
  EXPECT_EQ(mi->SetLastUpdated(mi->GetLastUpdated()), 0);
  // 30 February gives an invalid date object instead of an error; SetLastUpdated is what refuses
  // it, just as it refuses the null date above.
  COleDateTime invalid(2010, 2, 30, 0, 0, 0);
  EXPECT_EQ(mi->SetLastUpdated(invalid), 0);
  EXPECT_EQ(mi->SetLastUpdated(COleDateTime(2010, 2, 28, 0, 0, 0)), 1);
  EXPECT_EQ(mi->GetOrganization(), nullptr);
  EXPECT_EQ(mi->SetContactInfo(nullptr), 0);
}

TEST(ModuleIdentity, LastUpdatedText) {
  struct Case {
    const char *text;
    int result;
    int year, month, day, hour, minute;  // year 0: the date is not valid afterwards
  };
  const Case cases[] = {
      {"201002151200Z", 1, 2010, 2, 15, 12, 0},
      {"1002151200Z", 1, 1910, 2, 15, 12, 0},
      {"2010021512000", 0, 2010, 2, 15, 12, 0},  // no final Z: the date is still set
      {"201013151200Z", 0, 0, 0, 0, 0, 0},       // month 13
  };
  for (const Case &c : cases) {
    // A new component for each case keeps the date of one text from hiding a failure in the next.
    auto mi = MakeIdentity();
    // The length selects the form: 13 characters carry a four-digit year, 11 a two-digit one to
    // which 1900 is added, so 10 becomes 1910. The result can be 0 while the date has still
    // changed.
    EXPECT_EQ(mi->SetLastUpdatedText(c.text), c.result) << c.text;
    const COleDateTime &d = mi->GetLastUpdated();
    if (c.year == 0) {
      EXPECT_EQ(d.GetStatus(), COleDateTime::kInvalid) << c.text;
      // An invalid date has no meaningful fields to compare.
      continue;
    }
    EXPECT_EQ(d.GetYear(), c.year) << c.text;
    EXPECT_EQ(d.GetMonth(), c.month);
    EXPECT_EQ(d.GetDay(), c.day);
    EXPECT_EQ(d.GetHour(), c.hour);
    EXPECT_EQ(d.GetMinute(), c.minute);
  }
  // Another length leaves the date as it was.
  auto mi = MakeIdentity();
  mi->SetLastUpdatedText("201002151200Z");
  // These 9 characters fit neither form, so the text is refused before the stored date is touched.
  EXPECT_EQ(mi->SetLastUpdatedText("20100215Z"), 0);
  EXPECT_EQ(mi->GetLastUpdated().GetYear(), 2010);
  EXPECT_EQ(mi->SetLastUpdatedText(nullptr), 0);
}

TEST(ModuleIdentity, RevisionsInDateOrderWithReplacement) {
  // Declared before the component, so it still exists if a counted revision is destroyed together
  // with it.
  int deleted = 0;
  auto mi = MakeIdentity();
  EXPECT_EQ(mi->AddRevisionItem(nullptr), 0);
  mi->AddRevisionItem(Revision(2009, "first"));
  mi->AddRevisionItem(Revision(2011, "third"));
  // Added last but dated between the other two, so it has to be inserted in the middle and not
  // appended.
  mi->AddRevisionItem(Revision(2010, "second", &deleted));
  ASSERT_EQ(mi->GetRevisionItemCount(), 3);
  EXPECT_EQ(mi->GetRevisionItem(0)->GetDescription(), "first");
  EXPECT_EQ(mi->GetRevisionItem(1)->GetDescription(), "second");
  EXPECT_EQ(mi->GetRevisionItem(2)->GetDescription(), "third");
  EXPECT_EQ(mi->GetRevisionItem(3), nullptr);
  EXPECT_EQ(mi->GetRevisionItem(-1), nullptr);

  // The date equals that of the second item. The old item is deleted and the new one takes its
  // place, which leaves the count at 3.
  mi->AddRevisionItem(Revision(2010, "second again"));
  EXPECT_EQ(deleted, 1);
  ASSERT_EQ(mi->GetRevisionItemCount(), 3);
  EXPECT_EQ(mi->GetRevisionItem(1)->GetDescription(), "second again");
}

TEST(ModuleIdentity, InvalidDatesStayAfterValidOnesAndStopACopy) {
  auto mi = MakeIdentity();
  auto broken = std::make_unique<CRevisionItem>();
  broken->SetDate(COleDateTime(2010, 13, 1, 0, 0, 0));
  broken->SetDescription("broken");
  // The invalid and null dates go in first, so the valid ones added later have to be placed in
  // front of them.
  mi->AddRevisionItem(std::move(broken));
  mi->AddRevisionItem(std::make_unique<CRevisionItem>());  // null date
  mi->AddRevisionItem(Revision(2012, "late"));
  mi->AddRevisionItem(Revision(2001, "early"));
  ASSERT_EQ(mi->GetRevisionItemCount(), 4);
  EXPECT_EQ(mi->GetRevisionItem(0)->GetDescription(), "early");
  EXPECT_EQ(mi->GetRevisionItem(1)->GetDescription(), "late");
  EXPECT_EQ(mi->GetRevisionItem(2)->GetDescription(), "broken");

  auto target = MakeIdentity();
  // Copying runs in list order and stops at the item with month 13. Early and late have been
  // copied by then and stay in the target, although the result is 0.
  EXPECT_EQ(mi->CopyTo(*target), 0);
  EXPECT_EQ(target->GetRevisionItemCount(), 2);  // the items before the invalid one
}

TEST(ModuleIdentity, CopyTakesTextsDateAndRevisions) {
  auto mi = MakeIdentity();
  mi->SetOrganization("org");
  mi->SetContactInfo("contact");
  mi->SetDescription("desc");
  mi->SetLastUpdatedText("200901010000Z");
  mi->AddRevisionItem(Revision(2009, "r1"));
  auto copy = mi->CopyToNew();
  // The copy keeps ownership; typed is only a view of it under the derived type.
  auto *typed = static_cast<CModuleIdentityComponent *>(copy.get());
  EXPECT_STREQ(typed->GetOrganization(), "org");
  EXPECT_STREQ(typed->GetContactInfo(), "contact");
  EXPECT_STREQ(typed->GetDescription(), "desc");
  EXPECT_TRUE(typed->GetLastUpdated() == mi->GetLastUpdated());
  ASSERT_EQ(typed->GetRevisionItemCount(), 1);
  // The revisions are duplicated and not shared, since each component owns and deletes its own
  // items.
  EXPECT_NE(typed->GetRevisionItem(0), mi->GetRevisionItem(0));
}

}  // namespace
}  // namespace forge
