// Window layouts and histories in the platform's registry store: never-saved
// markers and centring, the drop-down rules, histories written and read
// back, the integer series and the checked names of older settings.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "common/LayoutHistory.h"
#include "common/VantageServices.h"
#include "platform/registry.h"
#include "testsupport/temp_env.h"

namespace {

// A fixed screen of 1920 by 1080 makes the centred positions computable, whatever display the
// tests run on.
class LayoutServices : public IMainWindowServices {
 public:
  bool shuffling = false;
  bool Shuffling() const override { return shuffling; }
  int ScreenWidth() const override { return 1920; }
  int ScreenHeight() const override { return 1080; }
};

class LayoutPreferences : public IVantagePreferences {
 public:
  // The cap on drop-down lists. Tests may change it midway, as the code under test reaches this
  // object through the installed pointer.
  int size = 25;
  int MaxDropDownListSize() const override { return size; }
};

class LayoutHistory : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMainWindowServices(&services_);
    SetVantagePreferences(&preferences_);
  }
  // The installed pointers refer to members of this fixture, so they are cleared before those
  // members are destroyed.
  void TearDown() override {
    SetMainWindowServices(nullptr);
    SetVantagePreferences(nullptr);
  }
  kxtest::TempEnvironment env_;
  LayoutServices services_;
  LayoutPreferences preferences_;
  // Declared after env_ because members are built in declaration order: the settings are opened
  // once the temporary environment is in place, and given up before it goes.
  TRegistryIniFile ini_ = TRegistryIniFile::VantageSettings();
};

TEST_F(LayoutHistory, NeverSavedWindowsAreCentredThenComeBackWhereTheyWere) {
  int32_t top = 0, left = 0, height = 300, width = 500;
  // The four values work both ways: they enter as defaults and leave as the layout. With nothing
  // stored, height and width stay and the place is computed: top 540 - 150 = 390, left 960 - 250 =
  // 710.
  ReadFormLayout("Table", &top, &left, &height, &width);
  EXPECT_EQ(top, 1080 / 2 - 300 / 2);
  EXPECT_EQ(left, 1920 / 2 - 500 / 2);
  EXPECT_EQ(height, 300);
  EXPECT_EQ(width, 500);
  WriteFormLayout("Table", 10, 20, 400, 640);
  // Set to other values than those written, so that the checks below can pass through the store
  // alone.
  top = left = 0;
  height = 300;
  width = 500;
  ReadFormLayout("Table", &top, &left, &height, &width);
  EXPECT_EQ(top, 10);
  EXPECT_EQ(left, 20);
  EXPECT_EQ(height, 400);
  EXPECT_EQ(width, 640);
  // Stored under "Layouts\Table" of the settings root, numbers as decimal text.
  EXPECT_EQ(ini_.ReadString("Layouts\\Table", "Width", ""), "640");

  // The size is passed as height, then width, and serves for centring: top 540 - 100 = 440, left
  // 960 - 50 = 910.
  ReadFormPosition("Discovery", &top, &left, 200, 100);
  EXPECT_EQ(top, 1080 / 2 - 100);
  EXPECT_EQ(left, 1920 / 2 - 50);
  // A negative place is legitimate and must come back unchanged, not be taken for a never-saved
  // marker.
  WriteFormPosition("Discovery", -5, 7);
  ReadFormPosition("Discovery", &top, &left, 200, 100);
  EXPECT_EQ(top, -5);
  EXPECT_EQ(left, 7);
  // One marker alone is a saved place, used as it stands.
  WriteFormPosition("Odd", kLayoutTopNeverSaved, 3);
  ReadFormPosition("Odd", &top, &left, 200, 100);
  EXPECT_EQ(top, kLayoutTopNeverSaved);
  EXPECT_EQ(left, 3);
}

TEST_F(LayoutHistory, LayoutsWrittenAs32BitValuesReadToo) {
  HKEY key = nullptr;
  // Goes through the registry calls with the full path, not through ini_, to store true REG_DWORD
  // values where WriteFormLayout would leave decimal text.
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Korinex\\Vantage\\2.0\\Layouts\\Set", 0, nullptr, 0,
                           KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD values[] = {11, 12};
  RegSetValueEx(key, "Top", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&values[0]), 4);
  RegSetValueEx(key, "Left", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&values[1]), 4);
  RegCloseKey(key);
  int32_t top = 0, left = 0, height = 1, width = 2;
  ReadFormLayout("Set", &top, &left, &height, &width);
  EXPECT_EQ(top, 11);
  EXPECT_EQ(left, 12);
  // Height and Width were not stored, so the caller's own 1 and 2 survive; each value falls back
  // by itself.
  EXPECT_EQ(height, 1);
  EXPECT_EQ(width, 2);
}

TEST_F(LayoutHistory, DropDownRules) {
  TComboBoxHistory box;
  // Each new item goes on top and the list is cut at 25, so thirty additions leave host30 down to
  // host6 (30 - 24).
  for (int i = 1; i <= 30; ++i) AddComboHistoryItem(box, "host" + std::to_string(i));
  ASSERT_EQ(box.Count(), 25);
  EXPECT_EQ(box.Item(0), "host30");
  EXPECT_EQ(box.Item(24), "host6");
  AddComboHistoryItem(box, "host31");
  EXPECT_EQ(box.Count(), 25);
  EXPECT_EQ(box.Item(24), "host7");    // the oldest went
  AddComboHistoryItem(box, "host20");  // already there: not moved to the top
  EXPECT_EQ(box.Item(0), "host31");
  EXPECT_EQ(box.Count(), 25);
  AddComboHistoryItem(box, "HOST20");  // another text (letter case counts)
  EXPECT_EQ(box.Item(0), "HOST20");
  // Texts the list refuses: empty, the null address, and anything longer than 1024 characters. The
  // addition further down shows that exactly 1024 is still accepted.
  for (const std::string &never : {std::string(), std::string("0.0.0.0"), std::string(1025, 'x')}) {
    AddComboHistoryItem(box, never);
    EXPECT_NE(box.Item(0), never);
  }
  AddComboHistoryItem(box, std::string(1024, 'x'));
  EXPECT_EQ(box.Item(0).size(), 1024u);
  // While the main window reports that it is arranging its windows, additions are ignored.
  // Switched back afterwards so that the lists below fill normally.
  services_.shuffling = true;
  AddComboHistoryItem(box, "while arranging");
  EXPECT_NE(box.Item(0), "while arranging");
  services_.shuffling = false;

  preferences_.size = 3;
  TComboBoxHistory target, source;
  for (const char *s : {"c", "b", "a"}) AddComboHistoryItem(source, s);  // source: a, b, c
  target.SetText("typed");
  // Refreshing replaces the items but leaves a text that is already there. Only an empty text is
  // filled, with the first item, as the second refresh shows.
  RefreshComboHistory(target, source);
  EXPECT_EQ(target.Items(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(target.Text(), "typed");
  target.SetText("");
  RefreshComboHistory(target, source);
  EXPECT_EQ(target.Text(), "a");
  TComboBoxHistory other;
  // The outcome is source turned round, which is what adding a, b and c in turn on top produces.
  AddComboTextToHistory(other, source);
  EXPECT_EQ(other.Items(), (std::vector<std::string>{"c", "b", "a"}));
  // Clears the items and leaves the edit text alone.
  ClearComboHistory(target);
  EXPECT_EQ(target.Count(), 0);
  EXPECT_EQ(target.Text(), "a");
}

TEST_F(LayoutHistory, ComboHistoriesWriteAndReadBack) {
  TComboBoxHistory box;
  for (int i = 1; i <= 30; ++i) AddComboHistoryItem(box, "10.0.0." + std::to_string(i));
  box.SetText("10.0.0.99");
  // The current text takes number 0 and the items follow from 1. The box holds 25 items, so
  // Agent25 is the last value and Agent26 must not exist.
  WriteComboHistory(ini_, "History\\Agents", "Agent", box, true);
  EXPECT_EQ(ini_.ReadString("History\\Agents", "Agent0", ""), "10.0.0.99");
  EXPECT_EQ(ini_.ReadString("History\\Agents", "Agent1", ""), "10.0.0.30");
  EXPECT_FALSE(ini_.ValueExists("History\\Agents", "Agent26"));
  TComboBoxHistory read;
  ReadComboHistory(ini_, "History\\Agents", "Agent", read, "127.0.0.1");
  EXPECT_EQ(read.Text(), "10.0.0.99");
  ASSERT_EQ(read.Count(), 25);
  EXPECT_EQ(read.Item(0), "10.0.0.99");  // the current text heads the list
  for (int i = 1; i < 25; ++i) EXPECT_EQ(read.Item(i), box.Item(i - 1));

  // A stored list (older or hand-edited) with a "0.0.0.0" and a duplicate.
  ini_.EraseSection("History\\Hosts");
  ini_.WriteString("History\\Hosts", "Host1", "b");
  ini_.WriteString("History\\Hosts", "Host2", "0.0.0.0");
  ini_.WriteString("History\\Hosts", "Host3", "a");
  ini_.WriteString("History\\Hosts", "Host4", "b");
  TComboBoxHistory hosts;
  ReadComboHistory(ini_, "History\\Hosts", "Host", hosts, "");
  // Stored order is kept, unlike adding one by one on top, which would reverse it. The null
  // address and the second "b" are left out.
  EXPECT_EQ(hosts.Items(), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(hosts.Text(), "b");  // no current text: the first item
  TComboBoxHistory fresh;
  // With no section at all, the default becomes both the text and the sole item.
  ReadComboHistory(ini_, "History\\None", "X", fresh, "127.0.0.1");
  EXPECT_EQ(fresh.Text(), "127.0.0.1");
  EXPECT_EQ(fresh.Items(), (std::vector<std::string>{"127.0.0.1"}));
}

TEST_F(LayoutHistory, StringHistoriesKeepSixteen) {
  TStringList list;
  for (int i = 0; i < 20; ++i) list.Add("oid" + std::to_string(i));
  WriteStringsHistory(ini_, "History\\Oids", "Oid", list);
  EXPECT_TRUE(ini_.ValueExists("History\\Oids", "Oid16"));
  EXPECT_FALSE(ini_.ValueExists("History\\Oids", "Oid17"));
  TStringList read;
  ReadStringsHistory(ini_, "History\\Oids", "Oid", read, "");
  ASSERT_EQ(read.Count(), 16);
  // The first sixteen entries are kept, oid0 to oid15, not the last ones. Value names count from
  // 1, so oid0 is stored as Oid1.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(read[i], list[i]);
  TStringList shorter;
  shorter.Add("only");
  WriteStringsHistory(ini_, "History\\Oids", "Oid", shorter);  // the section is erased first
  ReadStringsHistory(ini_, "History\\Oids", "Oid", read, "");
  // Shows two things: without the erase, Oid2 to Oid16 of the longer list would still be read, and
  // reading replaces what the target list held instead of adding to it.
  EXPECT_EQ(read.Count(), 1);
}

// Two copies of the program write their own history of one section at the
// same time while a third looks at it: once written, the section always
// holds one whole list (it is never missing, nor a part of a list), and at
// the end it is one copy's list, never the head of one on the other's tail.
TEST_F(LayoutHistory, HistoriesWrittenAtOnceByTwoCopiesAreNeverMixed) {
  const std::string section = "HistoryLists\\RecentSessions";
  std::vector<std::string> names[2];
  TStringList lists[2];
  for (int copy = 0; copy < 2; ++copy)
    for (int i = 0; i < 16; ++i) {
      // The prefix tells which writer an entry came from, so a mixed list can be recognised at the
      // end.
      names[copy].push_back((copy == 0 ? "first-" : "second-") + std::to_string(i));
      lists[copy].Add(names[copy].back());
    }
  // A complete list is in place before the threads start, so the watcher can expect 16 values from
  // its very first look.
  WriteStringsHistory(ini_, section, "Session_", lists[0]);
  // The number of values, read in one look at the store (-1: no section).
  const auto stored = [&section] {
    HKEY key = nullptr;
    DWORD values = 0;
    const std::string path = std::string(kVantageRegistryRoot) + "\\" + section;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
    const LONG rc = RegQueryInfoKey(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                                    nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? static_cast<int>(values) : -1;
  };
  // Set to 2 before either thread starts, so the watching loop cannot end early. Each thread takes
  // one off after its last round.
  std::atomic<int> writing{2};
  std::vector<std::thread> copies;
  for (int copy = 0; copy < 2; ++copy) {
    // The index is captured by value because the loop variable changes and then ends; the rest is
    // captured by reference and outlives the threads, which are joined below.
    copies.emplace_back([&, copy] {
      for (int round = 0; round < 50; ++round) WriteStringsHistory(ini_, section, "Session_", lists[copy]);
      --writing;
    });
  }
  // Keeps at most ten odd counts, enough for the failure message without flooding it.
  std::vector<int> partial;
  while (writing > 0)
    if (const int count = stored(); count != 16 && partial.size() < 10) partial.push_back(count);
  // A zero counter means the writing is over, not that the threads have ended. They must be joined
  // before the locals they refer to go away.
  for (std::thread &copy : copies) copy.join();
  EXPECT_TRUE(partial.empty()) << testing::PrintToString(partial);
  TStringList read;
  ReadStringsHistory(ini_, section, "Session_", read, "");
  std::vector<std::string> last;
  for (int i = 0; i < read.Count(); ++i) last.push_back(read[i]);
  // Either writer may have come last, so both lists are accepted, but only as a whole.
  EXPECT_TRUE(last == names[0] || last == names[1]) << testing::PrintToString(last);
}

TEST_F(LayoutHistory, IntegerSeries) {
  const std::string parent = "SOFTWARE\\Korinex\\Vantage\\2.0\\Dinvale";
  TRegistryIniFile ports(HKEY_CURRENT_USER, parent);
  ports.WriteInteger("Ports", "PortIp_1", 162);
  ports.WriteInteger("Ports", "PortIp_2", 1162);
  ports.WriteInteger("Ports", "PortIp_3", 0);      // zero: skipped
  ports.WriteInteger("Ports", "PortIp", 5);        // no "_": not in the series
  ports.WriteInteger("Ports", "PortIp_", 6);       // nothing after "_"
  ports.WriteInteger("Ports", "portip_4", 7);      // other letter case
  ports.WriteInteger("Ports", "PortIpx_5", 8);     // prefix not followed by "_"
  ports.WriteString("Ports", "PortIp_6", "2162");  // decimal text reads too
  // The 99 must be gone afterwards: the result replaces what the vector held. Values 1, 2 and 6
  // qualify, giving 162, 1162 and 2162.
  std::vector<int32_t> series{99};
  ReadIntegerSeries(HKEY_CURRENT_USER, parent, "Ports", "PortIp", series);
  EXPECT_EQ(series, (std::vector<int32_t>{162, 1162, 2162}));
  // A missing section empties the vector, whereas an empty prefix, further down, leaves it
  // untouched.
  ReadIntegerSeries(HKEY_CURRENT_USER, parent, "Missing", "PortIp", series);
  EXPECT_TRUE(series.empty());
  series = {1};
  ReadIntegerSeries(HKEY_CURRENT_USER, parent, "Ports", "", series);
  EXPECT_EQ(series, (std::vector<int32_t>{1}));  // no prefix: nothing done
}

TEST_F(LayoutHistory, CheckedNames) {
  ini_.WriteString("Old\\Groups", "1", "SNMPv2-MIB:1");
  ini_.WriteString("Old\\Groups", "2", "IF-MIB:0");
  ini_.WriteString("Old\\Groups", "3", "no flag");
  // The split is at the last colon, so the name keeps its own: "HOST:RESOURCES" with flag "x",
  // which reads as unchecked. "no flag" has no colon and is skipped, while ":1" yields an empty
  // name that is checked.
  ini_.WriteString("Old\\Groups", "4", "HOST:RESOURCES:x");
  ini_.WriteString("Old\\Groups", "5", ":1");
  std::vector<std::pair<std::string, bool>> names{{"stale", true}};
  ReadCheckedNames(ini_, "Old\\Groups", names);
  EXPECT_EQ(names, (std::vector<std::pair<std::string, bool>>{
                       {"SNMPv2-MIB", true}, {"IF-MIB", false}, {"HOST:RESOURCES", false}, {"", true}}));
}

TEST_F(LayoutHistory, PreferenceValuesAndSectionsAreDeleted) {
  ini_.WriteString("Preferences\\Query", "ResolveValue", "1");
  ini_.WriteString("Preferences\\Query", "ResolveOpaqueAsn1", "1");
  // Takes no settings object, yet ini_ sees the change, so both work on the same root. The
  // neighbouring value must survive this call and go with the whole section in the next.
  DeletePreferenceValue("Preferences\\Query", "ResolveValue");
  EXPECT_FALSE(ini_.ValueExists("Preferences\\Query", "ResolveValue"));
  EXPECT_TRUE(ini_.ValueExists("Preferences\\Query", "ResolveOpaqueAsn1"));
  ErasePreferenceSection("Preferences\\Query");
  EXPECT_FALSE(ini_.ValueExists("Preferences\\Query", "ResolveOpaqueAsn1"));
}

}  // namespace
