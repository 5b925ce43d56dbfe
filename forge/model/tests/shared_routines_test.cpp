// The keyword tables, the database code maps and look-ups, the SMI time
// parser, the OID value rule and the line-break normaliser.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "forgemodel/BrokenMibInfo.h"
#include "forgemodel/ComponentKinds.h"
#include "forgemodel/Keywords.h"
#include "forgemodel/LineBreaks.h"
#include "forgemodel/OidValueRule.h"
#include "forgemodel/Questions.h"
#include "forgemodel/SmiUtcTime.h"
#include "forgemodel/VaultLookups.h"

namespace forge {
namespace {

// Checks the model's free-standing routines, each with a table of inputs and expected answers. The
// keyword tables are shared state that must be built before a look-up finds anything. The database
// look-ups reach the database only through the function pointers in VaultCalls, so FakeVault can
// stand in for it and steer them with its static fields. The time, OID and line-break routines
// need no set-up and report failure through their return values.
TEST(KeywordTables, EntriesByNumber) {
  ASSERT_EQ(BuildKeywordTables(), 1);
  ASSERT_EQ(AccessEntryCount(), 7);
  ASSERT_EQ(StatusEntryCount(), 5);
  EXPECT_EQ(FindAccessEntry(6)->name, "accessible-for-notify");
  EXPECT_EQ(FindAccessEntry(0)->name, "not-accessible");
  EXPECT_EQ(FindStatusEntry(4)->name, "current");
  EXPECT_EQ(FindStatusEntry(7), nullptr);
  EXPECT_EQ(FindAccessEntry(-1), nullptr);
  FreeKeywordTables();
  EXPECT_EQ(FindStatusEntry(0), nullptr);
  BuildKeywordTables();
  BuildKeywordTables();  // filled again, not twice
  EXPECT_EQ(AccessEntryCount(), 7);
}

TEST(DatabaseCodes, StatusAccessAndDefvalKinds) {
  // The database numbers start at 1 and follow another order, so subtracting one is not enough: 2
  // becomes 3 and 4 becomes 1. Codes just outside the range, 0 and 6, give -1.
  const int status[][2] = {{1, 0}, {2, 3}, {3, 2}, {4, 1}, {5, 4}, {0, -1}, {6, -1}};
  for (auto &c : status) EXPECT_EQ(StatusFromDatabase(c[0]), c[1]) << c[0];
  // Codes 1 to 3 keep their number, 4 becomes 0, and 5 to 7 move down by one.
  const int access[][2] = {{1, 1}, {2, 2}, {3, 3}, {4, 0}, {5, 4}, {6, 5}, {7, 6}, {0, -1}, {8, -1}};
  for (auto &c : access) EXPECT_EQ(AccessFromDatabase(c[0]), c[1]) << c[0];
  const int defval[][2] = {{1, 0}, {6, 5}, {0, -1}, {7, -1}};
  for (auto &c : defval) EXPECT_EQ(DefvalKindFromDatabase(c[0]), c[1]) << c[0];
}

// A stand-in database: nodes are small numbers; node 3 is a row, 4 a column
// below it, 5 a table, 6 a type assignment named "Broken", 7 one named "Fine".
struct FakeVault {
  // Counts the calls of MapOid, which lets a test prove that a text was turned down before the
  // database was asked. The state is static because the functions put into VaultCalls are static
  // and have no object to keep it in.
  static inline int oidLookups = 0;
  static inline DWORD lastError = 0;
  static inline std::string longText;

  // The handle is just the number cast to a pointer. Nothing in the fake dereferences it, and Id
  // turns it back.
  static hVltNode Node(intptr_t n) { return reinterpret_cast<hVltNode>(n); }
  static intptr_t Id(hVltNode node) { return reinterpret_cast<intptr_t>(node); }
  static hVltNode MapOid(const smiOID *oid) {
    ++oidLookups;
    return oid->len == 3 ? Node(3) : nullptr;
  }
  static BOOL GetInt(hVltNode node, int item, LONG *value) {
    intptr_t id = Id(node);
    if (id == 9) return 0;  // properties cannot be read
    *value = (item == VLT_ITEM_ROW && id == 3) || (item == VLT_ITEM_TABLE && id == 5) ? 1 : 0;
    return 1;
  }
  static hVltNode Parent(hVltNode node) { return Id(node) == 4 ? Node(3) : nullptr; }
  // On entry length is the size of the buffer. On return it is the length of the text, or after
  // truncation the size that would have been enough.
  static BOOL GetString(hVltNode node, int, DWORD *length, char *buffer) {
    std::string text = Id(node) == 6 ? "Broken" : Id(node) == 7 ? "Fine" : Id(node) == 8 ? longText : "";
    if (Id(node) == 9) {
      lastError = VLT_ERR_NO_INFORMATION;
      return 0;
    }
    // The fake asks for two bytes more than the text, one beyond the terminator: "Broken" with its
    // 6 characters needs a buffer of 8.
    if (text.size() + 2 > *length) {
      // A truncated answer still fills the buffer and ends it with a terminator, so a caller that
      // ignored the result would see a plausible but shortened text.
      std::memcpy(buffer, text.data(), *length - 1);
      buffer[*length - 1] = '\0';
      *length = static_cast<DWORD>(text.size() + 2);
      // This code tells a buffer that is too small, where another try with more room helps, from
      // the failure of node 9, where it does not.
      lastError = VLT_ERR_TRUNCATED;
      return 0;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    *length = static_cast<DWORD>(text.size());
    lastError = 0;
    return 1;
  }
  static DWORD LastError() { return lastError; }
  static VaultCalls Calls() {
    VaultCalls calls;
    calls.mapOidToNode = &MapOid;
    calls.getNodeString = &GetString;
    calls.getNodeInt = &GetInt;
    calls.findNodeParent = &Parent;
    calls.getLastError = &LastError;
    return calls;
  }
};

TEST(VaultLookups, NonOidTextAsksTheDatabaseNothing) {
  // The counter is static and keeps its value between tests, so it has to start from 0 here.
  FakeVault::oidLookups = 0;
  // "5.1" consists of digits and dots but is turned down as well, since the first arc of an OID
  // can only be 0, 1 or 2.
  for (const char *text : {"ifIndex", "", "1.3.x", "5.1"})
    EXPECT_EQ(MapOidTextToVaultNode(text, FakeVault::Calls()), nullptr);
  EXPECT_EQ(MapOidTextToVaultNode(nullptr, FakeVault::Calls()), nullptr);
  EXPECT_EQ(FakeVault::oidLookups, 0);
  EXPECT_EQ(MapOidTextToVaultNode("1.3.6", FakeVault::Calls()), FakeVault::Node(3));
  EXPECT_EQ(MapOidTextToVaultNode("1.3.6.1", FakeVault::Calls()), nullptr);
  // The hit and the miss each cost one call, so a miss is not tried again.
  EXPECT_EQ(FakeVault::oidLookups, 2);
}

TEST(VaultLookups, NodeStringGrowsUntilTheTextFits) {
  // 5003 characters need a buffer of 5005 bytes in the fake. With anything smaller the reader has
  // to see the truncation and ask again, or the "end" would be lost.
  FakeVault::longText = std::string(5000, 'd') + "end";
  EXPECT_EQ(GetVaultNodeString(FakeVault::Node(8), 5, FakeVault::Calls()), FakeVault::longText);
  EXPECT_EQ(GetVaultNodeString(FakeVault::Node(6), 2, FakeVault::Calls()), "Broken");
  // A failure other than truncation ends the attempts and gives an empty string.
  EXPECT_EQ(GetVaultNodeString(FakeVault::Node(9), 2, FakeVault::Calls()), "");
}

TEST(VaultLookups, KindOfDatabaseNodes) {
  CBrokenMibInfo broken;
  // Only this name is recorded as broken, so nodes 6 and 7 get different kinds purely through
  // their names.
  broken.AddTypeAssignment(std::make_unique<CTypeAssignmentPdu>("Broken", 7));
  VaultCalls calls = FakeVault::Calls();
  struct Case {
    int type;
    intptr_t node;
    int kind;
  };
  // For type 3 the node decides: the table flag gives 7, the row flag 8, a parent that is a row 9,
  // and anything else 6, including a null or unreadable node. Type 12 reads the name and gives 23
  // if it is recorded as broken, 11 if not, and 0 if it cannot be read. Types 0 and 13 are outside
  // the known ones and give 0.
  const Case cases[] = {{1, 0, 12}, {2, 0, 13}, {3, 5, 7},   {3, 3, 8},   {3, 4, 9},   {3, 1, 6},
                        {3, 0, 6},  {3, 9, 6},  {4, 0, 17},  {5, 0, 14},  {6, 0, 16},  {7, 0, 15},
                        {8, 0, 5},  {9, 0, 10}, {10, 0, 18}, {11, 0, 19}, {12, 6, 23}, {12, 7, 11},
                        {12, 9, 0}, {0, 0, 0},  {13, 1, 0}};
  for (const Case &c : cases)
    EXPECT_EQ(KindFromDatabaseNode(c.type, FakeVault::Node(c.node), &broken, calls), c.kind)
        << c.type << "/" << c.node;
  // Without a broken-module record the same node counts as an ordinary type assignment.
  EXPECT_EQ(KindFromDatabaseNode(12, FakeVault::Node(6), nullptr, calls), 11);
}

TEST(SmiUtcTime, ParsesBothFormsAndRefusesTheRest) {
  struct Case {
    const char *text;
    int result;
    int year, month, day, hour, minute;
  };
  // A year of -1 means the date must stay untouched, as for a text of the wrong length; 0 means it
  // must become invalid, as for month 13, hour 24 or 29 February 1999. Two-digit years belong to
  // the 1900s, so 05 is 1905. A wrong last letter returns 0 although the date has been filled in,
  // so the result has to be checked and not just the date.
  const Case cases[] = {
      {"9912312359Z", 1, 1999, 12, 31, 23, 59}, {"199912312359Z", 1, 1999, 12, 31, 23, 59},
      {"0512312359Z", 1, 1905, 12, 31, 23, 59}, {"9913312359Z", 0, 0, 0, 0, 0, 0},
      {"9912312359X", 0, 1999, 12, 31, 23, 59}, {"9902292359Z", 0, 0, 0, 0, 0, 0},
      {"200002291200Z", 1, 2000, 2, 29, 12, 0}, {"9912312459Z", 0, 0, 0, 0, 0, 0},
      {"99123123590Z", 0, -1, 0, 0, 0, 0},      {"", 0, -1, 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    // 2001 appears in no row, which makes an untouched date recognisable.
    COleDateTime date(2001, 1, 1, 0, 0, 0);
    EXPECT_EQ(ParseSmiUtcTime(c.text, &date), c.result) << c.text;
    if (c.year == -1) {
      EXPECT_EQ(date.GetYear(), 2001) << c.text << " leaves the date alone";
    } else if (c.year == 0) {
      EXPECT_FALSE(date.IsValid()) << c.text;
    } else {
      EXPECT_EQ(date.GetYear(), c.year) << c.text;
      EXPECT_EQ(date.GetMonth(), c.month);
      EXPECT_EQ(date.GetDay(), c.day);
      EXPECT_EQ(date.GetHour(), c.hour);
      EXPECT_EQ(date.GetMinute(), c.minute);
      EXPECT_EQ(date.GetSecond(), 0);
    }
  }
  EXPECT_EQ(ParseSmiUtcTime(nullptr, nullptr), 0);
  // The date pointer is optional: without it the text is still checked.
  EXPECT_EQ(ParseSmiUtcTime("9912312359Z", nullptr), 1);
}

TEST(OidValueRule, FirstAndSecondArcs) {
  const char *leading = "Leading sub-identifier of the OID value is invalid, must be 0, 1, or 2.";
  const char *second =
      "Second sub-identifier of the OID value must not exceed 40, if leading sub-identifier is 0 or 1.";
  struct Case {
    std::vector<smiUINT32> arcs;
    const char *broken;
  };
  // Below a leading 1 the second arc 39 passes and 40 does not, while a leading 2 allows 100. The
  // leading arc is judged even when it stands alone, and an empty OID breaks no rule.
  const Case cases[] = {{{1, 40}, second}, {{0, 41}, second}, {{1, 39}, nullptr}, {{2, 100}, nullptr},
                        {{3, 1}, leading}, {{3}, leading},    {{}, nullptr},      {{1}, nullptr}};
  for (const Case &c : cases) {
    // smiOID only points at the arcs, so they need a writable copy that outlives it. The length
    // comes from the original list, so the extra 0 is not counted: {1} is passed as length 1 over
    // the array {1, 0}.
    std::vector<smiUINT32> arcs = c.arcs;
    arcs.push_back(0);  // a valid array even for no arcs
    smiOID oid{static_cast<smiUINT32>(c.arcs.size()), arcs.data()};
    const char *result = ValidateOidValue(&oid);
    EXPECT_STREQ(result, c.broken) << c.arcs.size();
  }
  EXPECT_EQ(ValidateOidValue(nullptr), nullptr);

  PolicyQuestions questions;
  smiUINT32 arcs[] = {1, 40};
  smiOID oid{2, arcs};
  ValidateOidValue(&oid, &questions);
  ASSERT_EQ(questions.Asked().size(), 1u);
  EXPECT_EQ(questions.Asked()[0].caption, "Invalid OID");
  EXPECT_EQ(questions.Asked()[0].icon, QuestionIcon::kError);
  // The value is now 1.3, which is valid, so the second call must ask nothing and the count stays
  // at 1.
  arcs[1] = 3;
  ValidateOidValue(&oid, &questions);
  EXPECT_EQ(questions.Asked().size(), 1u);
}

TEST(LineBreaks, EveryLineEndAndTheCommonIndentation) {
  struct Case {
    const char *text, *normalised;
  };
  // The first indented text line after the opening one sets how much is cut from the later lines.
  // In the third row that is 2, from "  b": " c" loses the one space it has, "   d" keeps one, and
  // the line of blanks is emptied. The opening line keeps its own indentation, a tab counts as
  // indentation too, and "\n\r" is a single break.
  const Case cases[] = {
      {"a\r\n    b\n    c\r\n      d", "a\r\nb\r\nc\r\n  d"},
      {"a\n\r  b\r  c", "a\r\nb\r\nc"},
      {"a\n\n   \n  b\n c\n   d", "a\r\n\r\n\r\nb\r\nc\r\n d"},
      {"  first\n\tsecond", "  first\r\nsecond"},
      {"no break", "no break"},
      {"end\n", "end\r\n"},
  };
  for (const Case &c : cases) {
    // With true as the last argument the old content must be gone; with false, further down, the
    // text is appended to it.
    std::string out = "old";
    EXPECT_EQ(NormalizeLineBreaks(c.text, out, true), 1);
    EXPECT_EQ(out, c.normalised) << c.text;
  }
  std::string out = "x";
  EXPECT_EQ(NormalizeLineBreaks("y", out, false), 1);
  EXPECT_EQ(out, "xy");
  // A null text fails before the output is cleared, so "xy" survives even though true is passed.
  EXPECT_EQ(NormalizeLineBreaks(nullptr, out, true), 0);
  EXPECT_EQ(out, "xy");
}

}  // namespace
}  // namespace forge
