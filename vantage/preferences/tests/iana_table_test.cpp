// The IANA enterprise-number table: the real assignments (Wireshark's copy,
// rendered into IANA's four-line list), the list's odd cases, short names
// and the table file.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "PreferencesTestSupport.h"
#include "common/StaticTypes.h"
#include "preferences/IanaAssignedNumbersSmiPen.h"
#include "quill/quill.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"

namespace {

namespace fs = std::filesystem;

// Tab-separated: number, name and an optional remark. The first test fails, and does not skip,
// when the file is not installed.
const fs::path kEnterprises = "/usr/share/wireshark/enterprises.tsv";

// What one merge reports. All counts start at zero for each merge, while the table itself keeps
// its entries from one merge to the next.
struct TCounts {
  int32_t added = 0, modified = 0, duplicated = 0;
  std::string error;
};

// Failures show only through the error text in the result, so a test that expects success compares
// it, or the counts, itself.
TCounts Merge(TIanaAssignedNumbersSmiPen &table, const std::string &path) {
  TCounts c;
  table.ParseIanaSmiPenFileAndMerge(path, c.error, c.added, c.modified, c.duplicated, false);
  return c;
}

std::string ShortNameOf(const TIanaAssignedNumbersSmiPen &table, int32_t number) {
  for (auto *node = table.Entries().First(); node; node = table.Entries().Next(node))
    if (TObjectRBTree<TKxString>::ValueOf(node)->TagInt == number)
      return TObjectRBTree<TKxString>::ValueOf(node)->Str();
  return "<none>";
}

// One assignment in IANA's layout.
std::string Assignment(const std::string &number, const std::string &organisation,
                       const std::string &contact = "Jane Doe",
                       const std::string &email = "jane&example.org") {
  // The four lines are indented by 0, 2, 4 and 6 blanks. The e-mail has "&" where the address has
  // "@"; the merge turns it back, as the real-data test checks on number 9.
  return number + "\n  " + organisation + "\n    " + contact + "\n      " + email + "\n";
}

// Each test runs with the current user's root inside its own temporary folder, so the default
// table file is written there. Tests write a list with List, merge it with Merge and look at the
// entries by walking the tree.
class IanaTable : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(QuillInit(), 1);
    // A global that outlives the test, set anew for each one. An empty file name in SaveToFileXml
    // and LoadFromFileXml resolves below this path.
    GlobalParameters.szApplicationCurrentuserRootPath = temp_.Path("user").string();
    fs::create_directories(temp_.Path("user/Iana"));
  }
  // The file name is fixed: a second call replaces the first list, and a path kept from before
  // then leads to the new text.
  std::string List(const std::string &text) const {
    const std::string path = temp_.Path("enterprise-numbers").string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  void TearDown() override { QuillCleanup(); }

  kxtest::TempEnvironment temp_;
};

TEST_F(IanaTable, TheRealAssignmentsMerge) {
  KXTEST_REQUIRE_TOOL("xmllint");
  ASSERT_TRUE(fs::exists(kEnterprises)) << "install Debian's libwireshark-data (tshark)";
  // IANA's header, then every assignment of the tab-separated copy in IANA's layout.
  std::ifstream in(kEnterprises);
  std::ostringstream list;
  // The header must not yield entries. If one of its lines were taken as an assignment, the sums
  // of added, held and missing numbers below would no longer agree.
  list << "PRIVATE ENTERPRISE NUMBERS\n\n(last updated 2024-08-23)\n\nDecimal\n| Organization\n"
          "| | Contact\n| | | Email\n| | | |\n";
  std::map<int32_t, std::string> names;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    size_t remark = line.find('\t', tab + 1);
    // Without a second tab, remark is npos and the name runs to the end of the line. For
    // "9\tFoo\tBar" the tabs are at 1 and 5, so 5 - 1 - 1 = 3 characters are taken: "Foo".
    std::string name = line.substr(tab + 1, remark == std::string::npos ? remark : remark - tab - 1);
    std::string organisation = name;
    // Skips the tab and the two characters after it, so a remark needs at least those two. In
    // brackets behind the name it must not reach the short name.
    if (remark != std::string::npos) organisation += " (" + line.substr(remark + 3) + ")";
    // Keyed by number, so names.size() counts distinct numbers, the figure that the table is
    // measured against.
    names[std::stoi(line.substr(0, tab))] = name;
    list << Assignment(line.substr(0, tab), organisation, "Contact of " + name, "pen&example.org");
  }
  list << "End of Document\n";
  // Keeps a truncated or nearly empty data file from passing the comparisons below.
  ASSERT_GT(names.size(), 50000u);
  const std::string path = List(list.str());

  TIanaAssignedNumbersSmiPen table;
  TCounts first = Merge(table, path);
  EXPECT_EQ(first.error, "");
  EXPECT_EQ(first.duplicated, 0);
  // The table was empty before, so what was added is all that it holds.
  EXPECT_EQ(static_cast<uint32_t>(first.added), table.Count());
  // What is not taken has no letter or digit to make a short name of.
  std::map<int32_t, std::string> held;
  for (auto *node = table.Entries().First(); node; node = table.Entries().Next(node))
    held[TObjectRBTree<TKxString>::ValueOf(node)->TagInt] = TObjectRBTree<TKxString>::ValueOf(node)->Str();
  size_t missing = 0;
  for (const auto &[number, name] : names) {
    // A number the table left out is accepted only if its name has no letter or digit, which
    // leaves nothing for a short name.
    if (held.count(number)) continue;
    ++missing;
    EXPECT_EQ(std::count_if(name.begin(), name.end(),
                            [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }),
              0)
        << number << " " << name;
  }
  EXPECT_EQ(table.Count() + missing, names.size());
  // Indexing adds an empty name if the number is absent, and then the comparison with the reloaded
  // tables below fails as well.
  EXPECT_EQ(held[9], "CiscoSystems");
  EXPECT_EQ(held[2], "Ibm");
  EXPECT_EQ(held[13], "UniTennessee");
  // Merging the same list again has to change nothing: entries already held with the same short
  // name count neither as modified nor as duplicated.
  TCounts second = Merge(table, path);
  EXPECT_EQ(second.added, 0);
  EXPECT_EQ(second.modified, 0);
  EXPECT_EQ(second.duplicated, 0);
  // The table file keeps every number with its short name, loaded with or without long names.
  ASSERT_TRUE(table.SaveToFileXml(""));
  EXPECT_EQ(kxtest::RunCommand({"xmllint", "--noout", table.sXmlFileName()}, 60000), 0);
  for (bool longNames : {true, false}) {
    TIanaAssignedNumbersSmiPen loaded;
    ASSERT_TRUE(loaded.LoadFromFileXml("", longNames));
    std::map<int32_t, std::string> reloaded;
    for (auto *node = loaded.Entries().First(); node; node = loaded.Entries().Next(node))
      reloaded[TObjectRBTree<TKxString>::ValueOf(node)->TagInt] =
          TObjectRBTree<TKxString>::ValueOf(node)->Str();
    EXPECT_EQ(reloaded, held);
  }
  // Merged entries carry the organisation, contact and e-mail for the run.
  for (auto *node = table.Entries().First(); node; node = table.Entries().Next(node)) {
    const TKxString *entry = TObjectRBTree<TKxString>::ValueOf(node);
    if (entry->TagInt != 9) continue;
    // String 2 is the organisation as listed, before shortening; 3 is the contact and 4 the
    // e-mail.
    EXPECT_EQ(entry->GetString(2), "ciscoSystems");
    EXPECT_EQ(entry->GetString(3), "Contact of ciscoSystems");
    EXPECT_EQ(entry->GetString(4), "pen@example.org");
  }
}

TEST_F(IanaTable, TheListsOddCases) {
  // Numbers 0, 3, 4 and 5 are taken. 1 and 2 are left out because "Unassigned" occurs in the
  // organisation, even in the middle. The last record is cut after 20 characters, just behind the
  // indentation of its contact line, and gives no entry.
  const std::string path =
      List("header\n\n" + Assignment("0", "Reserved", "Internet Assigned Numbers Authority") +
           Assignment("1", "Unassigned") + Assignment("2", "Foo Unassigned Bar") +
           Assignment("3", "Acme Corp.") + Assignment("3", "Acme Again") +
           // an organisation line that happens to be a number
           "4\n  12345\n    Some One\n      one&example.org\n" + Assignment("5", "FOO & BAR Labs") +
           Assignment("6", "Cut Off Ltd").substr(0, 20));
  TIanaAssignedNumbersSmiPen table;
  TCounts c = Merge(table, path);
  EXPECT_EQ(c.added, 4);
  // The second assignment of 3. The first one wins, so the name stays "AcmeCorp".
  EXPECT_EQ(c.duplicated, 1);
  EXPECT_EQ(ShortNameOf(table, 0), "Reserved");
  EXPECT_EQ(ShortNameOf(table, 1), "<none>");
  EXPECT_EQ(ShortNameOf(table, 2), "<none>");
  EXPECT_EQ(ShortNameOf(table, 3), "AcmeCorp");
  // The second line of a record is the organisation even if it is all digits. Read as a number it
  // would have started a record 12345, which is checked below.
  EXPECT_EQ(ShortNameOf(table, 4), "12345");
  EXPECT_EQ(ShortNameOf(table, 5), "Foo&Bar");
  EXPECT_EQ(ShortNameOf(table, 6), "<none>");
  EXPECT_EQ(ShortNameOf(table, 12345), "<none>");
  c = Merge(table, path);
  EXPECT_EQ(c.added, 0);
  EXPECT_EQ(c.modified, 0);
  // Duplicates are counted within one list, not against the table, so the same list reports the
  // same one again.
  EXPECT_EQ(c.duplicated, 1);
  c = Merge(table, List(Assignment("3", "Widget Works")));
  // A different short name for a held number replaces the entry and counts as modified, not as
  // added.
  EXPECT_EQ(c.modified, 1);
  EXPECT_EQ(ShortNameOf(table, 3), "WidgetWorks");
  EXPECT_EQ(Merge(table, temp_.Path("missing").string()).error,
            "Error: File [" + temp_.Path("missing").string() + "] does not exist.");
}

TEST_F(IanaTable, ShortNamesFollowTheRules) {
  // An opening bracket ends the name, so in "Foo (Bar) Networks" the last word is lost too. "&"
  // and "-" join the words on both sides, "University of" and "U of" become "Uni", and quotes,
  // commas and dots vanish. A name with nothing left gives an empty string, and the merge takes no
  // such entry.
  const std::pair<const char *, const char *> cases[] = {
      {"Foo Networks (formerly Bar)", "FooNetworks"},
      {"Foo (Bar) Networks", "Foo"},
      {"FOO & BAR Labs", "Foo&Bar"},
      {"Foo - Bar Labs", "Foo-Bar"},
      {"Acme Corp.", "AcmeCorp"},
      {"College of Foo", "CollegeofFoo"},
      {"University of Foo", "UniFoo"},
      {"U of Tennessee", "UniTennessee"},
      {"National Bureau of Standards", "NationalBureauofStandards"},
      {"ciscoSystems", "CiscoSystems"},
      {"ABIT Computer Co", "ABIT"},
      {"Research In Motion Ltd", "RIM"},
      {"O'Reilly, \"Media\"", "OReilly"},
      {"  ", ""},
      {"...", ""},
  };
  for (const auto &[organisation, expected] : cases)
    EXPECT_EQ(TIanaAssignedNumbersSmiPen::ShortName(organisation), expected) << organisation;
}

TEST_F(IanaTable, TheTableFileKeepsNumbersAndShortNames) {
  KXTEST_REQUIRE_TOOL("xmllint");
  TIanaAssignedNumbersSmiPen table;
  // The second name holds "&", "<" and ">", which the file has to escape to stay well-formed.
  Merge(table, List(Assignment("9", "ciscoSystems") + Assignment("32473", "Korinex & Co <Example>") +
                    Assignment("0", "Reserved")));
  ASSERT_TRUE(table.SaveToFileXml(""));
  // After saving with an empty name, sXmlFileName gives the default path that was used.
  EXPECT_EQ(table.sXmlFileName(), temp_.Path("user/Iana/IanaAssignedNumbersSmiPen.xml").string());
  EXPECT_EQ(kxtest::RunCommand({"xmllint", "--noout", table.sXmlFileName()}, 15000), 0);
  TIanaAssignedNumbersSmiPen loaded;
  ASSERT_TRUE(loaded.LoadFromFileXml("", true));
  ASSERT_EQ(loaded.Count(), 3u);
  for (int32_t number : {0, 9, 32473}) EXPECT_EQ(ShortNameOf(loaded, number), ShortNameOf(table, number));
  // The table was loaded with long names, so its three entries stay as they are.
  EXPECT_FALSE(loaded.ReloadFromDiskIfNoLongNames());
  EXPECT_EQ(loaded.Count(), 3u);

  const std::string path = temp_.Path("pens.xml").string();
  // Only one of the six pens is usable: the others lack an id or a name, have a negative or
  // non-numeric id, or repeat id 8, where the first one wins.
  std::ofstream(path)
      << "<korinex_vantage_iana_assigned_numbers_smi_private_enterprise_numbers version=\"1.0\">"
         "<general/><pens><pen n=\"No id\"/><pen id=\"-1\" n=\"Minus one\"/>"
         "<pen id=\"x\" n=\"Not a number\"/><pen id=\"7\"/><pen id=\"8\" n=\"Eight\"/>"
         "<pen id=\"8\" n=\"Eight again\"/></pens>"
         "</korinex_vantage_iana_assigned_numbers_smi_private_enterprise_numbers>";
  ASSERT_TRUE(loaded.LoadFromFileXml(path, false));
  // One and not four: a load replaces the entries held before and does not add to them.
  ASSERT_EQ(loaded.Count(), 1u);
  EXPECT_EQ(ShortNameOf(loaded, 8), "Eight");
}

// A table file that breaks off after its first entries loads none of them,
// also over a table that held entries.
TEST_F(IanaTable, ACutOffTableFileLoadsNothing) {
  const std::string path = temp_.Path("pens.xml").string();
  const std::string document =
      "<korinex_vantage_iana_assigned_numbers_smi_private_enterprise_numbers version=\"1.0\">"
      "<general/><pens><pen id=\"8\" n=\"Eight\"/><pen id=\"9\" n=\"Nine\"/></pens>"
      "</korinex_vantage_iana_assigned_numbers_smi_private_enterprise_numbers>";
  TIanaAssignedNumbersSmiPen table;
  std::ofstream(path) << document;
  ASSERT_TRUE(table.LoadFromFileXml(path, false));
  EXPECT_EQ(table.Count(), 2u);
  // The cut falls right before the second pen, so the first is complete in the file while the list
  // and the root are never closed.
  std::ofstream(path, std::ios::trunc) << document.substr(0, document.find("<pen id=\"9\""));
  EXPECT_FALSE(table.LoadFromFileXml(path, false));
  // Neither the new entry 8 nor the two from the load before remain: a failed load leaves the
  // table empty.
  EXPECT_EQ(table.Count(), 0u);
}

TEST_F(IanaTable, TheViewListsNumbersAndNames) {
  preftest::TTestEnvironment environment;
  TIanaAssignedNumbersSmiPen table;
  // The view writes into this window, and the test reads what arrived from environment.report.
  auto report = environment.CreateReportWindow();
  table.IanaAssignedNumbersSmiPenView(*report);
  EXPECT_EQ(environment.report.caption, "IANA SMI Network Management Private Enterprise Numbers (PEN)");
  EXPECT_EQ(environment.report.columns, (std::vector<std::string>{"PEN", "Private Enterprise Name", ""}));
  // An empty table still gives a row, with the notice in the name column.
  EXPECT_EQ(std::get<1>(environment.report.rows.at(0)), "No entries");
  Merge(table, List(Assignment("32473", "Korinex") + Assignment("9", "ciscoSystems")));
  report = environment.CreateReportWindow();
  table.IanaAssignedNumbersSmiPenView(*report);
  // Two rows and not three: the "No entries" row of the first view is gone.
  ASSERT_EQ(environment.report.rows.size(), 2u);
  // Rows come in order of number, so 9 precedes 32473 although it was merged after it.
  EXPECT_EQ(environment.report.rows[0],
            std::make_tuple(std::string("9"), std::string("CiscoSystems"), std::string(), -1));
}

}  // namespace
