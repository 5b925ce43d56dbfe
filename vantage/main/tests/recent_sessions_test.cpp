// The recent agent profiles of the "File" menu: which history entries are
// shown and kept, the menu built from the registry history, and a click that
// loads the profile, moves it up and contacts snmpd.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <filesystem>
#include <fstream>
#include <set>

#include "common/LayoutHistory.h"
#include "common/RegistryIniFile.h"
#include "common/StaticTypes.h"
#include "common/StringList.h"
#include "main/RecentSessions.h"
#include "main/Vantage.h"
#include "query/AgentProfile.h"
#include "testsupport/temp_env.h"
#include "window_support.h"

namespace {

using namespace wintest;

// Tests the recent profiles list at two levels. The plan test feeds PlanRecentSessions literal
// paths, with a set standing in for the disk, and compares captions, kept paths and the rewrite
// flag. The fixture tests start a Vantage window, save real profile files, write their paths to
// the registry history and rebuild the menu, because the menu is filled from that history at the
// update call. They then read back both the captions and the history, since an update or a click
// may change either.
struct TPlanCase {
  const char *what;
  std::vector<std::string> history;
  std::set<std::string> missing;
  std::vector<std::string> captions;
  std::vector<std::string> kept;
};

// Turns a path under "/p/" into its display name by cutting the folder and the last five
// characters, so "/p/Lab/c.apfx" gives "Lab/c". The length test keeps the unsigned subtraction
// from wrapping. "/p/.apfx" just passes it and also yields an empty name.
std::string Name(const std::string &path) {
  const std::string folder = "/p/";
  if (path.compare(0, folder.size(), folder) != 0 || path.size() < 5 + folder.size()) return {};
  return path.substr(folder.size(), path.size() - folder.size() - 5);
}

TEST(RecentSessionsPlan, ShownAndKeptEntries) {
  std::vector<std::string> twelve;
  for (int i = 1; i <= 12; ++i) twelve.push_back("/p/s" + std::to_string(i) + ".apfx");
  // The cases separate skipping from stopping. A deleted or nameless entry is passed over and
  // later ones move up a number, but a path outside the folder ends the list: "/p/d.apfx" after
  // "/q/c.apfx" is neither shown nor kept. Each '&' of a name is doubled in the caption, leaving
  // the single one before the digit as the mnemonic.
  const std::vector<TPlanCase> cases = {
      {"empty", {}, {}, {}, {}},
      {"all deleted", {"/p/a.apfx", "/p/b.apfx"}, {"/p/a.apfx", "/p/b.apfx"}, {}, {}},
      {"twelve show nine",
       twelve,
       {},
       {"&1 s1", "&2 s2", "&3 s3", "&4 s4", "&5 s5", "&6 s6", "&7 s7", "&8 s8", "&9 s9"},
       {twelve.begin(), twelve.begin() + 9}},
      {"second deleted",
       {"/p/a.apfx", "/p/b.apfx", "/p/Lab/c.apfx"},
       {"/p/b.apfx"},
       {"&1 a", "&2 Lab/c"},
       {"/p/a.apfx", "/p/Lab/c.apfx"}},
      {"third outside the folder",
       {"/p/a.apfx", "/p/b.apfx", "/q/c.apfx", "/p/d.apfx"},
       {},
       {"&1 a", "&2 b"},
       {"/p/a.apfx", "/p/b.apfx"}},
      {"no display name", {"/p/.apfx", "/p/a.apfx"}, {}, {"&1 a"}, {"/p/a.apfx"}},
      {"names with '&' and markup",
       {"/p/R&D <b>x</b>/a&&b.apfx", "/p/&c.apfx"},
       {},
       {"&1 R&&D <b>x</b>/a&&&&b", "&2 &&c"},
       {"/p/R&D <b>x</b>/a&&b.apfx", "/p/&c.apfx"}},
  };
  for (const TPlanCase &c : cases) {
    SCOPED_TRACE(c.what);
    const TRecentSessionsPlan plan = PlanRecentSessions(
        c.history, "/p", [&](const std::string &p) { return !c.missing.count(p); }, Name);
    std::vector<std::string> captions;
    for (const auto &e : plan.entries) captions.push_back(e.caption);
    EXPECT_EQ(captions, c.captions);
    EXPECT_EQ(plan.kept, c.kept);
    // A rewrite is due exactly when the kept list differs from the history, so the empty history
    // needs none.
    EXPECT_EQ(plan.rewrite, c.kept != c.history);
  }
}

class RecentSessionsTest : public ::testing::Test {
 protected:
  // Saves a profile that can be loaded and returns its path. The stored name is only the last part
  // of relative, so "Lab/second" is captioned "Lab/second" in the menu but is "second" in the
  // window title.
  std::string Profile(const std::string &relative, const std::string &address, int port) {
    const std::string path = GlobalParameters.szVantageAgentProfilesPath + "/" + relative + ".apfx";
    fs::create_directories(fs::path(path).parent_path());
    TAgentProfile ap;
    ap.sFAgentProfileName = fs::path(relative).filename().string();
    ap.sFAgentAddress = address;
    ap.dwFAgentSnmpPort = static_cast<uint32_t>(port);
    ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
    ap.dwFTimeout = 2;
    ap.dwFRetransmits = 1;
    EXPECT_TRUE(ap.SaveAgentProfileXml3(path));
    return path;
  }
  // List order is menu order: the first path becomes entry 1. History() must read the same key and
  // prefix.
  static void SetHistory(const std::vector<std::string> &paths) {
    TStringList list;
    for (const auto &p : paths) list.Add(p);
    WriteStringsHistory(TRegistryIniFile::VantageSettings(), "HistoryLists\\RecentSessions", "Session_",
                        list);
  }
  static std::vector<std::string> History() {
    TStringList list;
    ReadStringsHistory(TRegistryIniFile::VantageSettings(), "HistoryLists\\RecentSessions", "Session_", list,
                       "");
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
    return out;
  }
  // As a fixture member it is built before the test body and outlives the Vantage object local to
  // it.
  kxtest::TempEnvironment env_;
};

TEST_F(RecentSessionsTest, MenuFollowsTheHistoryAndTrimsIt) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  w.UpdateRecentSessionsMenu();
  EXPECT_TRUE(w.RecentSessionCaptions().empty());
  ASSERT_NE(w.RecentSessionsBottom(), nullptr);
  EXPECT_FALSE(w.RecentSessionsBottom()->isVisible());

  std::vector<std::string> paths;
  for (int i = 1; i <= 12; ++i) paths.push_back(Profile("Lab/s" + std::to_string(i), "127.0.0.1", 161));
  SetHistory(paths);
  // Deletes s2. Only the first nine history entries count, so eight remain, s1 and s3 to s9, and
  // s10 does not move up to fill the gap.
  fs::remove(paths[1]);
  w.UpdateRecentSessionsMenu();
  const std::vector<std::string> captions = w.RecentSessionCaptions();
  ASSERT_EQ(captions.size(), 8u);
  EXPECT_EQ(captions[0], "&1 Lab/s1");
  EXPECT_EQ(captions[1], "&2 Lab/s3");
  EXPECT_EQ(captions[7], "&8 Lab/s9");
  EXPECT_TRUE(w.RecentSessionsBottom()->isVisible());
  const std::vector<std::string> kept = History();
  ASSERT_EQ(kept.size(), 8u);
  EXPECT_EQ(kept[1], paths[2]);
  // The entries stand between the two separators, above "E&xit".
  const QList<QAction *> items = w.FileMenu()->actions();
  const int bottom = static_cast<int>(items.indexOf(w.RecentSessionsBottom()));
  EXPECT_EQ(items[bottom - 1]->text().toStdString(), "&8 Lab/s9");
  // Eight entries fill bottom - 8 to bottom - 1, which puts the upper separator at bottom - 9.
  EXPECT_TRUE(items[bottom - 9]->isSeparator());
}

TEST_F(RecentSessionsTest, AClickLoadsMovesUpAndContacts) {
  REQUIRE_SNMPD();
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  const int port = Agent::Get()->Port();
  const std::string first = Profile("first", "127.0.0.1", port);
  const std::string second = Profile("Lab/second", "127.0.0.1", port);
  SetHistory({first, second});
  w.UpdateRecentSessionsMenu();
  ASSERT_EQ(w.RecentSessionCaptions(), (std::vector<std::string>{"&1 first", "&2 Lab/second"}));
  QMenu *menu = w.FileMenu();
  QAction *item = nullptr;
  for (QAction *a : menu->actions())
    if (a->text() == QStringLiteral("&2 Lab/second")) item = a;
  ASSERT_NE(item, nullptr);
  item->trigger();
  // The wait also ends when contacting fails, so the state is checked again below.
  ASSERT_TRUE(RunUntil([&] { return w.VantageState() != VTS_CONTACTING; }, 20000));
  EXPECT_EQ(w.VantageState(), VTS_CONTACTED);
  EXPECT_EQ(w.AgentProfile().dwFAgentSnmpPort, static_cast<uint32_t>(port));
  EXPECT_EQ(w.AgentBox()->currentText().toStdString(), "127.0.0.1");
  // The title names the profile contacted.
  EXPECT_EQ(w.windowTitle().toStdString(), "Korinex Vantage [second]");
  EXPECT_EQ(w.RecentSessionCaptions(), (std::vector<std::string>{"&1 Lab/second", "&2 first"}));
  // The click must reorder the stored history as well as the menu.
  EXPECT_EQ(History(), (std::vector<std::string>{second, first}));

  // A file that became unreadable does nothing and leaves the menu as it was.
  std::ofstream(first, std::ios::trunc) << "not a profile";
  // Calls the handler directly with the second entry's path; a move up would swap the captions.
  w.PopupMenuItemRecentSessionsClick(first);
  EXPECT_EQ(w.RecentSessionCaptions(), (std::vector<std::string>{"&1 Lab/second", "&2 first"}));
}

}  // namespace
