// The IEEE hardware-address table: Debian's ieee-data lists merged with the
// counts their lines give, lookups, short names, merge order, and the table
// file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "PreferencesTestSupport.h"
#include "common/StaticTypes.h"
#include "preferences/IeeeAssignedNumbersHwAddress.h"
#include "quill/quill.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"

namespace {

namespace fs = std::filesystem;

// The tests that use these lists fail, and do not skip, when the package is not installed.
const fs::path kIeeeData = "/usr/share/ieee-data";

// What a list's lines say, found without the table's parser: each entry's
// first address and registered name, and how many entry lines there are.
struct TListFacts {
  // The key is the whole 48-bit start address, so a 24-bit prefix and the 36-bit block at its
  // beginning share one key.
  std::map<int64_t, std::string> firstName;  // the first line of each start
  size_t entries = 0;
};

// The carriage return counts as blank because getline leaves it on lines that end in CR LF. Text
// of blanks only returns early, since substr with npos as its start would throw.
std::string TrimSpace(const std::string &text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Empty text is not hexadecimal, otherwise a missing field would pass for a number.
bool IsHex(const std::string &text) {
  return !text.empty() && text.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
}

// "AC-DE-48" gives "ACDE48"; anything else nothing.
std::string PrefixDigits(const std::string &text) {
  // The length must be exactly 8 with dashes at 2 and 5. "AC-DE-4" is a character short, and
  // "AC-DE-4G" gets through here but fails the digit check below.
  if (text.size() != 8 || text[2] != '-' || text[5] != '-') return "";
  std::string digits = text.substr(0, 2) + text.substr(3, 2) + text.substr(6, 2);
  return IsHex(digits) ? digits : "";
}

// Counts entries by simple text rules, so the merge is measured against something other than its
// own parser. With twoLine, an entry needs both its "(hex)" line and the range line right after
// it.
TListFacts ReadFacts(const fs::path &file, bool twoLine) {
  TListFacts facts;
  std::ifstream in(file);
  std::string line, next;
  while (std::getline(in, line)) {
    const size_t hex = line.find("(hex)");
    // Passes over the header, the postal addresses and the "(base 16)" lines of the one-line list.
    if (hex == std::string::npos) continue;
    std::string digits = PrefixDigits(TrimSpace(line.substr(0, hex)));
    if (digits.empty()) continue;
    // 5 is the length of "(hex)"; the registered name is the rest of the line.
    const std::string name = TrimSpace(line.substr(hex + 5));
    if (twoLine) {
      // Uses up the following line whatever it holds. An entry line at the end of the file has no
      // range and is not counted.
      if (!std::getline(in, next)) break;
      const size_t base = next.find("(base 16)");
      const std::string range = base == std::string::npos ? "" : TrimSpace(next.substr(0, base));
      // A range such as "001000-001FFF" is 13 characters: six digits, a dash at index 6, six
      // digits.
      if (range.size() != 13 || range[6] != '-' || !IsHex(range.substr(0, 6)) || !IsHex(range.substr(7)))
        continue;
      // "70B3D5" and the range start "001000" make 70B3D5001000, the first address of the block.
      digits += range.substr(0, 6);
    } else {
      // A 24-bit prefix begins at its lowest address: "ACDE48" gives ACDE48000000.
      digits += "000000";
    }
    // Counts repeated starts too, so entries minus firstName.size() is the number of duplicates a
    // merge should report.
    ++facts.entries;
    // emplace keeps the name already there, the same first-wins rule as in the merge.
    facts.firstName.emplace(std::stoll(digits, nullptr, 16), name);
  }
  return facts;
}

smiOCTETS Octets(int64_t address, BYTE (&bytes)[6]) {
  // The highest octet comes first, with shifts of 40, 32, 24, 16, 8 and 0: 0xACDE48123456 becomes
  // AC DE 48 12 34 56.
  for (int i = 0; i < 6; ++i) bytes[i] = static_cast<BYTE>(address >> (40 - 8 * i));
  // Refers to the caller's array and does not own it, so the array has to live as long as the
  // result is used.
  return smiOCTETS{6, bytes};
}

// Gives the text only. An address in no known block shows as an empty string.
std::string Find(const TIeeeAssignedNumbersHwAddress &table, int64_t address) {
  BYTE bytes[6];
  std::string text;
  table.FindOctets(Octets(address, bytes), text);
  return text;
}

// "12:34:56" of 00:00:00:12:34:56.
std::string LastOctets(int64_t address) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X:%02X:%02X", static_cast<int>((address >> 16) & 255),
                static_cast<int>((address >> 8) & 255), static_cast<int>(address & 255));
  return text;
}

// Finds an entry by its exact start, unlike Find, which takes an address anywhere in a block.
// nullptr means no entry starts there; tests that expect one use the result unchecked.
const TKxString *EntryAt(const TIeeeAssignedNumbersHwAddress &table, int64_t start) {
  for (auto *node = table.Entries().First(); node; node = table.Entries().Next(node))
    if (TObjectRBTree<TKxString>::ValueOf(node)->TagInt64 == start)
      return TObjectRBTree<TKxString>::ValueOf(node);
  return nullptr;
}

// The loaded table holds the same entries as the saved one, with registered
// names only when they were loaded.
void ExpectSameEntries(const TIeeeAssignedNumbersHwAddress &saved,
                       const TIeeeAssignedNumbersHwAddress &loaded, bool longNames) {
  // With equal counts the two walks below end together, so no entry at the end of one table goes
  // unnoticed. A failed assertion leaves only this helper; the calling test goes on.
  ASSERT_EQ(loaded.Count(), saved.Count());
  for (auto *a = saved.Entries().First(), *b = loaded.Entries().First(); a && b;
       a = saved.Entries().Next(a), b = loaded.Entries().Next(b)) {
    const TKxString *x = TObjectRBTree<TKxString>::ValueOf(a), *y = TObjectRBTree<TKxString>::ValueOf(b);
    // Compares short name, registered name, block kind, first and last address. Without long names
    // the loaded registered name has to be empty, not merely different.
    ASSERT_EQ(
        std::make_tuple(x->Str(), longNames ? x->GetString(2) : "", x->TagInt, x->TagInt64, x->TagInt64_2),
        std::make_tuple(y->Str(), y->GetString(2), y->TagInt, y->TagInt64, y->TagInt64_2));
  }
}

// Each test works in its own temporary folder, which also serves as the current user's root for
// the default table file. Lists are written with List or taken from the installed package, merged
// with Merge, and then checked through Find for lookups or EntryAt for the stored entry.
class IeeeTable : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(QuillInit(), 1);
    // A global that outlives the test, so it is set anew each time. Saving and loading with an
    // empty file name goes to the Ieee folder below it.
    GlobalParameters.szApplicationCurrentuserRootPath = temp_.Path("user").string();
    fs::create_directories(temp_.Path("user/Ieee"));
  }
  // Takes the file name from the caller, so several lists of one test can lie side by side.
  std::string List(const std::string &name, const std::string &text) const {
    const std::string path = temp_.Path(name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  struct TCounts {
    int32_t added = 0, modified = 0, duplicated = 0;
    std::string error;
  };
  // Returns fresh counts, so they tell of this merge alone while the table accumulates. twoLine
  // has to match the layout of the list: true where a range line follows each "(hex)" line.
  static TCounts Merge(TIeeeAssignedNumbersHwAddress &table, const std::string &path, bool twoLine) {
    TCounts c;
    table.ParseIeeeFileAndMerge(path, c.error, c.added, c.modified, c.duplicated, twoLine);
    return c;
  }

  void TearDown() override { QuillCleanup(); }

  kxtest::TempEnvironment temp_;
};

TEST_F(IeeeTable, DebiansListsMergeWithTheCountsTheirLinesGive) {
  // The 24-bit list has one line an entry; the other two add a range line that says which part of
  // the prefix is meant.
  const struct {
    const char *file;
    bool twoLine;
  } lists[] = {{"oui.txt", false}, {"oui36.txt", true}, {"iab.txt", true}};
  for (const auto &list : lists) {
    SCOPED_TRACE(list.file);
    const fs::path path = kIeeeData / list.file;
    ASSERT_TRUE(fs::exists(path)) << "install Debian's ieee-data";
    const TListFacts facts = ReadFacts(path, list.twoLine);
    // Guards against an almost empty list, on which the comparisons below would prove little.
    ASSERT_GT(facts.firstName.size(), 1000u);
    TIeeeAssignedNumbersHwAddress table;
    TCounts first = Merge(table, path, list.twoLine);
    EXPECT_EQ(first.error, "");
    // One entry for each distinct start address; the lines that repeat a start are the duplicates.
    EXPECT_EQ(static_cast<size_t>(first.added), facts.firstName.size());
    EXPECT_EQ(static_cast<size_t>(first.duplicated), facts.entries - facts.firstName.size());
    EXPECT_EQ(first.modified, 0);
    EXPECT_EQ(table.Count(), facts.firstName.size());
    TCounts second = Merge(table, path, list.twoLine);
    EXPECT_EQ(second.added, 0);
    EXPECT_EQ(second.modified, 0);
    // Repeats are counted within the list, so the second merge reports them again although it
    // changes nothing.
    EXPECT_EQ(second.duplicated, first.duplicated);
    // Every hundredth entry: an address inside its block names the vendor of its line.
    size_t i = 0;
    for (const auto &[start, name] : facts.firstName) {
      // Takes entries 0, 100, 200 and so on: EntryAt walks the tree from its beginning, so
      // checking all of them would grow with the square of the list.
      if (i++ % 100) continue;
      const TKxString *entry = EntryAt(table, start);
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(entry->GetString(2), name);
      // The offsets stay inside the blocks: a 36-bit block has 0x1000 addresses, a 24-bit one
      // 0x1000000.
      const int64_t address = start + (list.twoLine ? 0x123 : 0x123456);
      // The lookup text starts with a blank and shows the short name with the last three octets of
      // the address, as in " [Foo_12:34:56]".
      EXPECT_EQ(Find(table, address), " [" + entry->Str() + "_" + LastOctets(address) + "]") << name;
    }
  }
}

TEST_F(IeeeTable, AllThreeListsTogetherFindTheBlockOfEveryAddress) {
  for (const char *file : {"oui.txt", "oui36.txt", "iab.txt"}) ASSERT_TRUE(fs::exists(kIeeeData / file));
  TIeeeAssignedNumbersHwAddress table;
  // The 24-bit prefixes go in first, so that the 36-bit blocks merged next meet their parents.
  Merge(table, (kIeeeData / "oui.txt").string(), false);
  const TListFacts oui36 = ReadFacts(kIeeeData / "oui36.txt", true);
  const size_t before = table.Count();
  TCounts merged = Merge(table, (kIeeeData / "oui36.txt").string(), true);
  // A 36-bit block at the start of a held 24-bit prefix takes that prefix's place.
  size_t replacing = 0;
  // A start whose low 24 bits are zero has the same key as its prefix. Where the entry at that key
  // is now a 36-bit block, it counts as having replaced the prefix.
  for (const auto &[start, name] : oui36.firstName)
    if ((start & 0xFFFFFF) == 0 && EntryAt(table, start) && EntryAt(table, start)->TagInt == kIeeeBlock36)
      ++replacing;
  // A replaced prefix does not make the table longer; it counts as modified, so only the added
  // blocks raise the count.
  EXPECT_EQ(table.Count(), before + static_cast<size_t>(merged.added));
  EXPECT_EQ(static_cast<size_t>(merged.added) + replacing, oui36.firstName.size());
  EXPECT_EQ(static_cast<size_t>(merged.modified), replacing);
  // An address of a 36-bit block names that block, not its 24-bit parent.
  size_t i = 0;
  for (const auto &[start, name] : oui36.firstName) {
    if (i++ % 50) continue;
    // 0xABC is below 0x1000, so the address lies in the same 36-bit block as its start.
    const std::string text = Find(table, start + 0xABC);
    ASSERT_FALSE(text.empty()) << name;
    EXPECT_EQ(EntryAt(table, start)->GetString(2), name);
    // Compares only the beginning, the 2 characters of " [" and the short name. The octets behind
    // it are checked in the test above.
    EXPECT_EQ(text.substr(0, 2 + EntryAt(table, start)->Str().size()), " [" + EntryAt(table, start)->Str());
  }
}

TEST_F(IeeeTable, ShortNamesFollowTheRules) {
  // Company endings and a leading "THE" go, and words in capitals keep only the first. A first
  // word that is just a digit takes the next one along: "7 Layers AG" gives "7Layers". "Shenzhen"
  // before other words is dropped, "China" is joined to the next word, and each of them alone
  // stays. Repeated blanks between words count as one.
  const std::pair<const char *, const char *> cases[] = {
      {"ACME, INC.", "Acme"},
      {"THE FOO COMPANY", "Foo"},
      {"IEEE REGISTRATION AUTHORITY", "IeeeRegistration"},
      {"ADVANCED FOO SYSTEMS", "AdvancedFoo"},
      {"ACME", "Acme"},
      {"Research In Motion Limited", "RIM"},
      {"Hewlett Packard", "Hewlett-Packard"},
      {"3 Com Europe Ltd", "3Com"},
      {"3FOO-BAR Networks", "3Foo-Bar"},
      {"FOO-BAR", "Foo-Bar"},
      {"Shenzhen", "Shenzhen"},
      {"ShenZhen Acme Tech", "Acme"},
      {"Shenzhen  Tongfang Multimedia  Technology Co.,Ltd.", "Tongfang"},  // two blanks between words
      {"China  Foo Ltd", "ChinaFoo"},
      {"China", "China"},
      {"X", "X"},
      {"7 Layers AG", "7Layers"},
      {"Cisco Systems, Inc", "Cisco"},
  };
  for (const auto &[name, expected] : cases)
    EXPECT_EQ(TIeeeAssignedNumbersHwAddress::ShortName(name), expected) << name;
}

TEST_F(IeeeTable, TheRegistrationAuthoritysPrefixAndItsFirst36BitBlock) {
  // Lines end in CR LF here, so the carriage return must not become part of a name.
  const std::string parent = List("oui.txt", "70-B3-D5   (hex)\t\tIEEE REGISTRATION AUTHORITY\r\n");
  // Two blocks of the same prefix. The first starts at offset 0 and so has the same start address
  // as the prefix itself; the second starts at 0x1000.
  const std::string blocks =
      List("oui36.txt",
           "70-B3-D5   (hex)\t\tAcme Widgets\r\n000000-000FFF     (base 16)\t\tAcme Widgets\r\n"
           "\r\n70-B3-D5   (hex)\t\tFoo Gadgets\r\n001000-001FFF     (base 16)\t\tFoo Gadgets\r\n");
  const int64_t prefix = 0x70B3D5000000;
  {
    // The 24-bit list first: the first 36-bit block replaces the parent.
    TIeeeAssignedNumbersHwAddress table;
    EXPECT_EQ(Merge(table, parent, false).added, 1);
    TCounts c = Merge(table, blocks, true);
    // Of the two blocks only the one at 0x1000 is new. The one at offset 0 takes over the prefix's
    // entry and is the one modified.
    EXPECT_EQ(c.added, 1);
    EXPECT_EQ(c.modified, 1);
    EXPECT_EQ(EntryAt(table, prefix)->Str(), "Acme");
    // 0x1234 lies between 0x1000 and 0x1FFF, the second block.
    EXPECT_EQ(Find(table, prefix + 0x1234), " [Foo_00:12:34]");
    // 0x0FFF is the last address of the first block.
    EXPECT_EQ(Find(table, prefix + 0x0FFF), " [Acme_00:0F:FF]");
    // An address outside every block names nobody (not the prefix's first block).
    EXPECT_EQ(Find(table, prefix + 0x123456), "");
  }
  {
    // The 36-bit list first: the parent's name never replaces the block.
    TIeeeAssignedNumbersHwAddress table;
    Merge(table, blocks, true);
    TCounts c = Merge(table, parent, false);
    // The parent's line meets the 36-bit block at its own start and is passed over without being
    // counted. Both merge orders thus end with the same block at the prefix.
    EXPECT_EQ(c.added, 0);
    EXPECT_EQ(c.modified, 0);
    EXPECT_EQ(EntryAt(table, prefix)->TagInt, kIeeeBlock36);
  }
  {
    TIeeeAssignedNumbersHwAddress table;
    Merge(table, parent, false);
    // With no 36-bit blocks merged, the 24-bit prefix answers for all of its addresses, including
    // the one that named nobody above.
    EXPECT_EQ(Find(table, prefix + 0x123456), " [IeeeRegistration_12:34:56]");
    // A hardware address has exactly 6 octets. One fewer or one more is refused, even though the
    // first three match a known prefix.
    BYTE five[5] = {0x70, 0xB3, 0xD5, 0, 0}, seven[7] = {0x70, 0xB3, 0xD5, 0, 0, 0, 0};
    // Filled beforehand to show that a failed lookup empties the text and does not leave the old
    // one.
    std::string text = "old";
    EXPECT_FALSE(table.FindOctets(smiOCTETS{5, five}, text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(table.FindOctets(smiOCTETS{7, seven}, text));
  }
}

TEST_F(IeeeTable, ABlockThatARangeLineStartsInsideAnotherHidesNeither) {
  // The last range line starts its block at 0x1ABC, inside Bar's block:
  // lookups go by the blocks' starts, so neither hides the other.
  TIeeeAssignedNumbersHwAddress table;
  // A 24-bit entry under a neighbouring prefix, so that the lookups below meet both kinds of block
  // in one table.
  Merge(table, List("oui.txt", "12-02-10   (hex)\t\tWidget Works\n"), false);
  Merge(table,
        List("oui36.txt",
             "12-02-11   (hex)\t\tAcme Widgets\n000000-000FFF     (base 16)\t\tAcme Widgets\n"
             "12-02-11   (hex)\t\tBar Tools\n001000-001FFF     (base 16)\t\tBar Tools\n"
             "12-02-11   (hex)\t\tFoo Gadgets\n001ABC-001FFF     (base 16)\t\tFoo Gadgets\n"),
        true);
  // The prefix and three blocks: the inner one has a start of its own, 0x1ABC, so it is neither a
  // duplicate nor a change of Bar's.
  ASSERT_EQ(table.Count(), 4u);
  // With its low 12 bits cleared, 0x1DF8 becomes 0x1000, where Bar's block starts, and so does
  // 0x1ABC itself. 0x2000 starts no block, and the table holds no 24-bit entry for 12-02-11 to
  // fall back on.
  const struct {
    int64_t address;
    const char *vendor;
  } cases[] = {
      {0x120211001DF8, " [Bar_00:1D:F8]"},     // after the inner block's start
      {0x120211001ABC, " [Bar_00:1A:BC]"},     // at it
      {0x120211001123, " [Bar_00:11:23]"},     // before it
      {0x120211000FFF, " [Acme_00:0F:FF]"},    // the prefix's first block
      {0x120210345678, " [Widget_34:56:78]"},  // a 24-bit prefix
      {0x120211002000, ""},                    // past every block of the prefix
  };
  for (const auto &c : cases) EXPECT_EQ(Find(table, c.address), c.vendor) << std::hex << c.address;
}

TEST_F(IeeeTable, DuplicatesNamesAndCutOffLines) {
  TIeeeAssignedNumbersHwAddress table;
  // Of the five lines the first and the third are taken, the second repeats a prefix, and the last
  // two have a prefix that is too short or not hexadecimal. Lower case digits are accepted.
  const std::string twice = List("twice.txt",
                                 "AC-DE-48   (hex)\t\tACME, INC.\nAC-DE-48   (hex)\t\tAcme Again\n"
                                 "ac-de-49   (hex)\t\tFOO &amp;amp; BAR &quot;Labs&quot; &#39;s\n"
                                 "AC-DE-4   (hex)\t\tShort Prefix\nAC-DE-4G   (hex)\t\tNot Hex\n");
  TCounts c = Merge(table, twice, false);
  EXPECT_EQ(c.added, 2);
  EXPECT_EQ(c.duplicated, 1);
  EXPECT_EQ(EntryAt(table, 0xACDE48000000)->Str(), "Acme");
  // Character references are resolved until none is left, so "&amp;amp;" ends as a single "&". The
  // double quotes are then dropped while the apostrophe stays.
  EXPECT_EQ(EntryAt(table, 0xACDE49000000)->GetString(2), "FOO & BAR Labs 's");
  // The last address of a 24-bit block is its start plus 0xFFFFFF.
  EXPECT_EQ(EntryAt(table, 0xACDE48000000)->TagInt64_2, 0xACDE48FFFFFF);
  // A changed registered name alone modifies nothing.
  c = Merge(table, List("renamed.txt", "AC-DE-48   (hex)\t\tACME, Incorporated\n"), false);
  // Both spellings shorten to "Acme", and only a different short name makes a merge change an
  // entry. The registered name first merged is therefore kept.
  EXPECT_EQ(c.modified, 0);
  EXPECT_EQ(EntryAt(table, 0xACDE48000000)->GetString(2), "ACME, INC.");
  c = Merge(table, List("changed.txt", "AC-DE-48   (hex)\t\tWidget Works\n"), false);
  EXPECT_EQ(c.modified, 1);
  EXPECT_EQ(EntryAt(table, 0xACDE48000000)->Str(), "Widget");

  // Two-line lists: an entry line at the end or before an empty line makes nothing.
  TIeeeAssignedNumbersHwAddress twoLine;
  // The first entry line is followed by an empty line where its range should be, and the last has
  // no line after it. Only 11-22-34 has both lines.
  c = Merge(twoLine,
            List("cut.txt",
                 "11-22-33   (hex)\t\tA\n\n11-22-34   (hex)\t\tB\n000000-000FFF     (base 16)\t\tB\n"
                 "11-22-35   (hex)\t\tC"),
            true);
  EXPECT_EQ(c.added, 1);
  EXPECT_EQ(twoLine.Count(), 1u);
  // Only the first 100 characters after "(hex)" are taken.
  const std::string longName(150, 'N');
  TIeeeAssignedNumbersHwAddress cut;
  Merge(cut, List("long.txt", "AC-DE-48   (hex)\t\t" + longName + "\n"), false);
  // The two tabs before the name belong to the 100 characters and are trimmed afterwards, which
  // leaves 98.
  EXPECT_EQ(EntryAt(cut, 0xACDE48000000)->GetString(2), std::string(98, 'N'));
  // A line that is not UTF-8 is read as Latin-1.
  TIeeeAssignedNumbersHwAddress latin;
  Merge(latin, List("latin.txt", "AC-DE-48   (hex)\t\tM\xFCller GmbH\n"), false);
  // The lone byte FC is no valid UTF-8. Read as Latin-1 it is U+00FC, stored as the two bytes C3
  // BC.
  EXPECT_EQ(EntryAt(latin, 0xACDE48000000)->GetString(2), "M\xC3\xBCller GmbH");
}

TEST_F(IeeeTable, AListThatCannotBeReadChangesNothing) {
  TIeeeAssignedNumbersHwAddress table;
  Merge(table, List("one.txt", "AC-DE-48   (hex)\t\tACME\n"), false);
  TCounts missing = Merge(table, temp_.Path("missing.txt").string(), false);
  EXPECT_EQ(missing.error, "Error: File [" + temp_.Path("missing.txt").string() + "] does not exist.");
  // A folder exists, so it gets past the check for a missing file and fails only when it is read.
  // Just the presence of an error text is checked, not its wording.
  fs::create_directories(temp_.Path("folder.txt"));
  TCounts unreadable = Merge(table, temp_.Path("folder.txt").string(), false);
  EXPECT_NE(unreadable.error, "");
  // The counts cannot be negative, so a sum of zero means that each of them is zero.
  EXPECT_EQ(unreadable.added + unreadable.modified + unreadable.duplicated, 0);
  EXPECT_EQ(table.Count(), 1u);
}

TEST_F(IeeeTable, TheTableFileReloadsEqualWithAndWithoutLongNames) {
  KXTEST_REQUIRE_TOOL("xmllint");
  TIeeeAssignedNumbersHwAddress table;
  // "&", "<" and ">" in a name have to be escaped in the table file and come back as they were.
  Merge(table, List("oui.txt", "AC-DE-48   (hex)\t\tAcme & Sons <Ltd>\nAC-DE-49   (hex)\t\tFoo\n"), false);
  Merge(table, List("oui36.txt", "70-B3-D5   (hex)\t\tBar\n001000-001FFF     (base 16)\t\tBar\n"), true);
  // A control character in a list's name (no XML text can hold it) becomes
  // a blank: the table is still written, now and at every later update.
  Merge(table,
        List("control.txt",
             "AA-BB-CC   (hex)\t\tBad\x01"
             "Control\x7f"
             " Corp\n"),
        false);
  // The byte 01 turns into one blank. 7F turns into another, next to the one already before
  // "Corp", which makes two. They are not merged into one.
  EXPECT_EQ(EntryAt(table, 0xAABBCC000000)->GetString(2), "Bad Control  Corp");
  ASSERT_TRUE(table.SaveToFileXml(""));
  EXPECT_EQ(table.sXmlFileName(), temp_.Path("user/Ieee/IeeeAssignedNumbersHwAddresses.xml").string());
  EXPECT_EQ(kxtest::RunCommand({"xmllint", "--noout", table.sXmlFileName()}, 15000), 0);

  for (bool longNames : {true, false}) {
    TIeeeAssignedNumbersHwAddress loaded;
    ASSERT_TRUE(loaded.LoadFromFileXml("", longNames));
    EXPECT_EQ(loaded.bLongNamesAreLoaded(), longNames);
    // Run for both ways of loading; short names, kinds and addresses have to match in either.
    ExpectSameEntries(table, loaded, longNames);
  }
  // Without long names, the first update or view brings them back from the file.
  TIeeeAssignedNumbersHwAddress loaded;
  loaded.LoadFromFileXml("", false);
  // The return value is false on the call that does read the file; the next check shows that the
  // names are back.
  EXPECT_FALSE(loaded.ReloadFromDiskIfNoLongNames());
  EXPECT_EQ(EntryAt(loaded, 0xACDE48000000)->GetString(2), "Acme & Sons <Ltd>");
  fs::remove(loaded.sXmlFileName());
  // The long names are held by now, so the call returns true although the file has just been
  // removed.
  EXPECT_TRUE(loaded.ReloadFromDiskIfNoLongNames());  // does not read the file
  // The two 24-bit entries, the 36-bit block and the one from the list with control characters.
  EXPECT_EQ(loaded.Count(), 4u);
}

// A name with the non-characters U+FFFE or U+FFFF, which no XML text may
// hold, gets a blank for each: the table is still written and reads back
// with the names as merged. Other characters beyond ASCII stay, also those
// of a line read as Latin-1.
TEST_F(IeeeTable, CharactersNoXmlTextHoldsBecomeBlanks) {
  KXTEST_REQUIRE_TOOL("xmllint");
  // In the first line the bytes E9, 92 and 85 are no valid UTF-8, so the whole line is Latin-1 and
  // each becomes two bytes. The second holds U+FFFE and U+FFFF; its last one stands before a
  // blank, hence two blanks. The third is valid UTF-8 with U+00A0, U+FFFD and U+6771, and nothing
  // changes.
  const struct {
    const char *line;
    const char *name;
  } kCases[] = {
      {"AA-BB-02   (hex)\t\tCaf\xE9 \x92Quote\x85 Corp\n", "Caf\xC3\xA9 \xC2\x92Quote\xC2\x85 Corp"},
      {"AA-BB-03   (hex)\t\tNon\xEF\xBF\xBE"
       "Char\xEF\xBF\xBF Corp\n",
       "Non Char  Corp"},
      {"AA-BB-04   (hex)\t\tKept \xC2\xA0\xEF\xBF\xBD\xE6\x9D\xB1 Corp\n",
       "Kept \xC2\xA0\xEF\xBF\xBD\xE6\x9D\xB1 Corp"},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.line);
    // Removes the file of the case before, so the load below cannot read an old table.
    fs::remove(temp_.Path("user/Ieee/IeeeAssignedNumbersHwAddresses.xml"));
    TIeeeAssignedNumbersHwAddress table;
    const TCounts counts = Merge(table, List("oui.txt", c.line), false);
    ASSERT_EQ(counts.added, 1);
    ASSERT_TRUE(table.SaveToFileXml(""));
    EXPECT_EQ(kxtest::RunCommand({"xmllint", "--noout", table.sXmlFileName()}, 15000), 0);
    TIeeeAssignedNumbersHwAddress loaded;
    ASSERT_TRUE(loaded.LoadFromFileXml("", true));
    ASSERT_EQ(loaded.Count(), 1u);
    const TKxString *entry = TObjectRBTree<TKxString>::ValueOf(loaded.Entries().First());
    EXPECT_EQ(entry->GetString(2), c.name);
    // The short name is stored in the file too, so it has to survive the same characters.
    EXPECT_EQ(entry->Str(), TObjectRBTree<TKxString>::ValueOf(table.Entries().First())->Str());
  }
}

// A download of 60 MB of empty lines (a broken or hostile server) is merged
// in a child process whose address space may grow by 1 GB only: the merge
// finds nothing and the child ends normally. A string object a line would
// take more than 2 GB.
TEST_F(IeeeTable, AListOfMillionsOfEmptyLinesMergesInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  // Checked in an inner #if because a compiler without __has_feature could not parse its use in
  // the same condition as the test for it.
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#endif
#endif
  // 60 times 2^20 is 62,914,560 line ends. The file is written before the fork, so the child only
  // reads it.
  const std::string path = List("lines.txt", std::string(size_t{60} << 20, '\n'));
  size_t pages = 0;
  // The first number in statm is the size of the process's address space in pages.
  std::ifstream("/proc/self/statm") >> pages;
  ASSERT_GT(pages, 0u);
  // What the process already uses, in bytes, plus 2^30 bytes. The limit covers the whole address
  // space, so a fixed figure would not allow for what is mapped before the merge.
  const rlim_t limit =
      static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t{1} << 30);
  // The child sets the limit on itself, so the test process and the tests after it keep theirs.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit bound{limit, limit};
    // The exit codes tell the outcomes apart: 0 for an empty merge without error, 1 for another
    // result, 2 if the limit could not be set, 3 for an exception. The parent prints the raw
    // status.
    if (setrlimit(RLIMIT_AS, &bound) != 0) _exit(2);
    try {
      TIeeeAssignedNumbersHwAddress table;
      const TCounts counts = Merge(table, path, false);
      // _exit ends the child without running exit handlers or flushing inherited streams. A return
      // would carry on with the test run in a second process.
      _exit(counts.error.empty() && counts.added == 0 && table.Count() == 0 ? 0 : 1);
    } catch (...) {
      _exit(3);  // out of memory
    }
  }
  int status = 0;
  // Waits for this child and collects it, so it does not stay behind as a finished process.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child ended by a signal has no exit code, so WIFEXITED is asked first.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// Debian's three lists merged, saved and loaded again: every entry comes
// back, also those whose names have two blanks between their words.
TEST_F(IeeeTable, TheMergedListsReloadEqualFromTheTableFile) {
  KXTEST_REQUIRE_TOOL("xmllint");
  TIeeeAssignedNumbersHwAddress table;
  // The 24-bit list comes first, so the table also holds prefixes whose entry was taken over by a
  // 36-bit block. Only the first element names std::pair; the braces after it take their type from
  // that one.
  for (const auto &[file, twoLine] : {std::pair{"oui.txt", false}, {"oui36.txt", true}, {"iab.txt", true}}) {
    ASSERT_TRUE(fs::exists(kIeeeData / file)) << "install Debian's ieee-data";
    Merge(table, (kIeeeData / file).string(), twoLine);
  }
  ASSERT_TRUE(table.SaveToFileXml(""));
  // The longer time limit allows for the size of the merged file.
  EXPECT_EQ(kxtest::RunCommand({"xmllint", "--noout", table.sXmlFileName()}, 60000), 0);
  for (bool longNames : {true, false}) {
    TIeeeAssignedNumbersHwAddress loaded;
    ASSERT_TRUE(loaded.LoadFromFileXml("", longNames));
    ExpectSameEntries(table, loaded, longNames);
  }
}

TEST_F(IeeeTable, PrettyPrefixesAndTheirReading) {
  TKxString block24, block36, none;
  // 24-bit blocks are written as their three prefix octets, 36-bit ones as all six octets of the
  // start with "/36". An entry with no kind set gives an empty string, the same as no entry.
  block24.TagInt = kIeeeBlock24;
  block24.TagInt64 = 0xACDE48000000;
  block36.TagInt = kIeeeBlock36;
  block36.TagInt64 = 0x70B3D5001000;
  EXPECT_EQ(TIeeeAssignedNumbersHwAddress::GetMacPrefixPreety(&block24), "AC:DE:48");
  EXPECT_EQ(TIeeeAssignedNumbersHwAddress::GetMacPrefixPreety(&block36), "70:B3:D5:00:10:00/36");
  EXPECT_EQ(TIeeeAssignedNumbersHwAddress::GetMacPrefixPreety(&none), "");
  EXPECT_EQ(TIeeeAssignedNumbersHwAddress::GetMacPrefixPreety(nullptr), "");
  // Blanks around the text are ignored, lower case digits and dashes are refused, and "/36" is the
  // only suffix taken. For "ac:de:48" the kind is set although the call fails. "ACDE48" succeeds
  // with kind 0 and no addresses, so a caller has to look at the kind as well as the result.
  const std::tuple<const char *, bool, int32_t, int64_t, int64_t> cases[] = {
      {"AC:DE:48", true, kIeeeBlock24, 0xACDE48000000, 0xACDE48FFFFFF},
      {" 70:B3:D5:00:10:00/36 ", true, kIeeeBlock36, 0x70B3D5001000, 0x70B3D5001FFF},
      {"ac:de:48", false, kIeeeBlock24, 0, 0},
      {"AC-DE-48", false, 0, 0, 0},
      {"70:B3:D5:00:10:00/24", false, 0, 0, 0},
      {"ACDE48", true, 0, 0, 0},
  };
  for (const auto &[text, ok, kind, first, last] : cases) {
    // Starting from -1, a value that the call did not set would show. The cases expect zeros, also
    // after a failure.
    int32_t k = -1;
    int64_t a = -1, b = -1;
    EXPECT_EQ(TIeeeAssignedNumbersHwAddress::ParseMacPrefixPreetyXml(text, k, a, b), ok) << text;
    EXPECT_EQ(std::make_tuple(k, a, b), std::make_tuple(kind, first, last)) << text;
  }
}

TEST_F(IeeeTable, DamagedTableFilesLoadWhatTheyCan) {
  const std::string head =
      "<?xml version=\"1.0\"?><korinex_vantage_ieee_assigned_numbers_hw_addresses version=\"1.0\">"
      "<general/><macs>";
  const std::string tail = "</macs></korinex_vantage_ieee_assigned_numbers_hw_addresses>";
  const std::string path = temp_.Path("table.xml").string();
  TIeeeAssignedNumbersHwAddress table;
  // A well-formed file whose list has no entries counts as a failed load.
  std::ofstream(path) << head << tail;
  EXPECT_FALSE(table.LoadFromFileXml(path, true));
  EXPECT_EQ(table.Count(), 0u);
  // Six elements, one entry. The second AC:DE:48 loses to the first; the others have no short
  // name, an unreadable prefix, a lower case prefix or another element name. Bad entries are
  // skipped one by one and do not make the load fail.
  std::ofstream(path) << head
                      << "<mac m=\"AC:DE:48\" n=\"First\">One</mac><mac m=\"AC:DE:48\" n=\"Second\">Two</mac>"
                         "<mac m=\"AC:DE:49\">No short name</mac><mac m=\"junk\" n=\"Junk\"/>"
                         "<mac m=\"ac:de:4a\" n=\"Lower\"/><other m=\"AC:DE:4B\" n=\"Other\"/>"
                      << tail;
  EXPECT_TRUE(table.LoadFromFileXml(path, true));
  ASSERT_EQ(table.Count(), 1u);
  EXPECT_EQ(EntryAt(table, 0xACDE48000000)->Str(), "First");
  std::ofstream(path)
      << "<korinex_vantage_ieee_assigned_numbers_hw_addresses version=\"1.1\"><general/><macs>"
         "<mac m=\"AC:DE:48\" n=\"First\"/></macs></korinex_vantage_ieee_assigned_numbers_hw_addresses>";
  EXPECT_FALSE(table.LoadFromFileXml(path, true));
  // The entry from the successful load before is gone too: a refused version empties the table.
  EXPECT_EQ(table.Count(), 0u);
}

// The table file is taken whole or not at all, as the document says: the
// root's first "macs" lists the entries, "general" may come anywhere in the
// root, a long name is all the text inside its element, and a file that
// breaks off or misbehaves part-way leaves no entry behind (nor one that a
// lookup still finds).
TEST_F(IeeeTable, TableFilesAreReadWholeOrNotAtAll) {
  const std::string root = "korinex_vantage_ieee_assigned_numbers_hw_addresses";
  const std::string open = "<" + root + " version=\"1.0\">", close = "</" + root + ">";
  const std::string a = "<mac m=\"AC:DE:48\" n=\"A\">Acme</mac>", b = "<mac m=\"AC:DE:49\" n=\"B\"/>";
  // Each entity repeats the one before it ten times: a has 10 characters, b 100, c 1,000, d 10,000
  // and e 100,000. The case that uses &e; has to be refused, together with the good entry before
  // it.
  const std::string laughs =
      "<!DOCTYPE " + root +
      " [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
      "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>";
  struct TCase {
    const char *what;
    std::string document;
    bool read;
    // In the order of the tree, that is by address; empty where the load is refused.
    std::vector<std::string> shortNames;
    std::string longName;  // of AC:DE:48
  };
  // The text case joins "One ", the CDATA part, the resolved "&", the text inside the nested
  // element and "our" behind the reference for "F"; the comment adds nothing. With "first list
  // empty", the entries of the second list are not used in its place, so the load fails.
  const TCase cases[] = {
      {"general after the list",
       open + "<macs>" + a + b + "</macs><general/>" + close,
       true,
       {"A", "B"},
       "Acme"},
      {"no general", open + "<macs>" + a + "</macs>" + close, false, {}, ""},
      {"another root",
       "<korinex_vantage_inet_addresses version=\"1.0\"><general/><macs>" + a +
           "</macs></korinex_vantage_inet_addresses>",
       false,
       {},
       ""},
      {"no version", "<" + root + "><general/><macs>" + a + "</macs>" + close, false, {}, ""},
      {"cut off", open + "<general/><macs>" + a + b + "<mac m=\"AC:DE:4A\"", false, {}, ""},
      {"broken part-way",
       open + "<general/><macs>" + a + "<mac m=AC:DE:49 n=\"B\"/></macs>" + close,
       false,
       {},
       ""},
      {"only the first list",
       open + "<general/><macs>" + a + "</macs><macs>" + b + "</macs>" + close,
       true,
       {"A"},
       "Acme"},
      {"first list empty", open + "<general/><macs/><macs>" + a + "</macs>" + close, false, {}, ""},
      {"entries only as the list's children",
       open + "<general/><macs><group>" + a + "</group>" + b + "</macs>" + close,
       true,
       {"B"},
       ""},
      {"every kind of text inside",
       open +
           "<general/><macs><mac m=\"AC:DE:48\" n=\"A\">One <![CDATA[<Two>]]> &amp; <b>three</b>"
           "<!-- no text -->&#x46;our</mac></macs>" +
           close,
       true,
       {"A"},
       "One <Two> & threeFour"},
      {"an entity of the document's own",
       "<!DOCTYPE " + root + " [<!ENTITY co \"Company\">]>" + open + "<general/><macs>" +
           "<mac m=\"AC:DE:48\" n=\"A\">Acme &co;</mac></macs>" + close,
       true,
       {"A"},
       "Acme Company"},
      {"entities without end",
       laughs + open + "<general/><macs>" + a + "<mac m=\"AC:DE:49\" n=\"B\">&e;</mac>" + "</macs>" + close,
       false,
       {},
       ""},
  };
  const std::string path = temp_.Path("table.xml").string();
  // One table for all cases. A refused document that follows an accepted one has to remove the
  // earlier entries as well.
  TIeeeAssignedNumbersHwAddress table;
  for (const TCase &c : cases) {
    std::ofstream(path, std::ios::trunc) << c.document;
    EXPECT_EQ(table.LoadFromFileXml(path, true), c.read) << c.what;
    std::vector<std::string> shortNames;
    for (auto *node = table.Entries().First(); node; node = table.Entries().Next(node))
      shortNames.push_back(TObjectRBTree<TKxString>::ValueOf(node)->Str());
    EXPECT_EQ(shortNames, c.shortNames) << c.what;
    const TKxString *entry = EntryAt(table, 0xACDE48000000);
    // An absent entry and one without a long name both compare as empty; the list of short names
    // above tells them apart.
    EXPECT_EQ(entry ? entry->GetString(2) : "", c.longName) << c.what;
    const bool holdsA = !c.shortNames.empty() && c.shortNames[0] == "A";
    // Asks by lookup as well as by walking the tree, so an entry gone from one but still found by
    // the other would show.
    EXPECT_EQ(Find(table, 0xACDE48123456), holdsA ? " [A_12:34:56]" : "") << c.what;
  }
}

TEST_F(IeeeTable, TheViewListsEveryEntryOrSaysThereIsNone) {
  preftest::TTestEnvironment environment;
  TIeeeAssignedNumbersHwAddress table;
  // The view fills this window, and the checks read the recorded result from environment.report.
  auto report = environment.CreateReportWindow();
  table.IeeeAssignedNumbersHwAddressesView(*report);
  EXPECT_EQ(environment.report.caption, "IEEE Assigned MAC Addresses (Prefixes)");
  EXPECT_EQ(environment.report.columns,
            (std::vector<std::string>{"MAC Address (Prefix)", "Short Name", "Name"}));
  ASSERT_EQ(environment.report.rows.size(), 1u);
  // An empty table still gives one row, with the notice in the short name column.
  EXPECT_EQ(environment.report.rows[0],
            std::make_tuple(std::string(), std::string("No entries"), std::string(), 35));
  EXPECT_TRUE(environment.report.shown);
  Merge(table, List("oui.txt", "AC-DE-49   (hex)\t\tFoo Bar\nAC-DE-48   (hex)\t\tACME\n"), false);
  report = environment.CreateReportWindow();
  table.IeeeAssignedNumbersHwAddressesView(*report);
  // Only the two entries: the notice from the first view is no longer among the rows.
  ASSERT_EQ(environment.report.rows.size(), 2u);
  // Rows follow the addresses, so AC:DE:48 comes first although its line was second in the list.
  // The middle column is the short name, the last the registered one.
  EXPECT_EQ(environment.report.rows[0],
            std::make_tuple(std::string("AC:DE:48"), std::string("Acme"), std::string("ACME"), -1));
}

}  // namespace
