// The main window's rules without a window: the browser states, the
// duration text, the command line, the dividers, the module order, the
// first-use update answer.
#include <gtest/gtest.h>

#include "common/StaticFunctions.h"
#include "main/MainCommands.h"
#include "main/MainRules.h"
#include "vantagecontrols/Semaph.h"

namespace {

// Runs each row through VantageStateView and compares the whole view it returns. The two
// VTS_FINISH_BROWSING rows differ only in the previous state: 6 brings the FINISHED banner, 9 an
// empty one, while light, status text and flags stay the same. Adding a state means adding a row
// here with its expected view.
TEST(VantageStateTest, EachStateShowsItsLightTextBannerAndCommands) {
  struct Row {
    int state;
    int previous;
    int light;
    const char *status;
    const char *banner;
    // Rows are filled by position and these six share one type, so a swapped pair still compiles
    // and shows up only as a failed expectation. The order is that of the EXPECT lines in the
    // loop, with box compared to agentBox.
    bool contact, walk, abort, operations, clear, box;
  };
  const Row rows[] = {
      {VTS_NOT_INITIALIZED, 1, SEM_ERROR, "Initializing...", "", false, false, false, false, false, false},
      {VTS_NOT_CONTACTED, 0, SEM_IDLE, "Remote SNMP agent not contacted.", "", true, false, false, false,
       true, true},
      {VTS_CONTACTING, 1, SEM_WORKING, "Contacting 10.0.0.1...", "", false, false, true, false, true, false},
      {VTS_CONTACTED, 2, SEM_GO, "Remote SNMP agent 10.0.0.1 contacted.", "", true, true, false, true, true,
       true},
      {VTS_ERROR_CONTACT, 2, SEM_ERROR, "Remote SNMP agent 10.0.0.1 not responding!", "", true, false, false,
       false, true, true},
      {VTS_ERROR_REPORT, 2, SEM_ERROR, "Remote SNMP agent 10.0.0.1 reported an error!", "", true, false,
       false, false, true, true},
      {VTS_BROWSING, 3, SEM_WORKING, "Query 10.0.0.1...", "***** SNMP QUERY STARTED *****", false, false,
       true, false, true, false},
      {VTS_FINISH_BROWSING, 6, SEM_GO, "Query agent 10.0.0.1 finished.", "***** SNMP QUERY FINISHED *****",
       true, true, false, true, true, true},
      {VTS_FINISH_BROWSING, 9, SEM_GO, "Query agent 10.0.0.1 finished.", "", true, true, false, true, true,
       true},
      {VTS_ABORT_BROWSING, 6, SEM_GO, "Query agent 10.0.0.1 aborted.", "***** SNMP QUERY ABORTED *****", true,
       true, false, true, true, true},
      {VTS_SINGLE_QUERY, 3, SEM_WORKING, "Query 10.0.0.1...", "", false, false, true, false, true, false},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.state);
    const auto v = VantageStateView(r.state, r.previous, "10.0.0.1");
    // Has to be an ASSERT: the lines below dereference the optional, which must not happen when it
    // is empty.
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->light, r.light);
    EXPECT_EQ(v->statusText, r.status);
    EXPECT_EQ(v->banner, r.banner);
    EXPECT_EQ(v->contact, r.contact);
    EXPECT_EQ(v->walk, r.walk);
    EXPECT_EQ(v->abort, r.abort);
    EXPECT_EQ(v->operations, r.operations);
    EXPECT_EQ(v->clear, r.clear);
    EXPECT_EQ(v->agentBox, r.box);
  }
  // While a file loads, the view asks for the current status text to be kept, so the flag is
  // checked here and no text is compared.
  const auto loading = VantageStateView(VTS_LOADING_FILE, 3, "x");
  ASSERT_TRUE(loading);
  EXPECT_TRUE(loading->keepStatusText);
  EXPECT_FALSE(loading->contact || loading->clear || loading->agentBox);
  // Numbers that stand for no state give an empty optional, not a default view, so callers have to
  // test the result before using it.
  EXPECT_FALSE(VantageStateView(11, 3, "x").has_value());
  EXPECT_FALSE(VantageStateView(255, 3, "x").has_value());
}

// The bracketed total in seconds appears in the rows from one minute up. Example: 3600000 + 120000
// + 3004 = 3723004 ms, shown as 1h:02m:03s.004ms with 3723s.004ms in brackets. Minutes and seconds
// after a larger unit are padded to two digits, milliseconds after seconds to three, hours after
// days not at all.
TEST(DurationTextTest, Table) {
  const std::pair<uint64_t, const char *> rows[] = {
      {0, "0ms"},
      {999, "999ms"},
      {1000, "1s.000ms"},
      {61500, "1m:01s.500ms [61s.500ms]"},
      {3600000 + 2 * 60000 + 3004, "1h:02m:03s.004ms [3723s.004ms]"},
      {86400000, "1 day 0h:00m:00s.000ms [86400s.000ms]"},
      {2 * 86400000ull + 5, "2 days 0h:00m:00s.005ms [172800s.005ms]"},
  };
  for (const auto &[ms, text] : rows) EXPECT_EQ(DurationText(ms), text) << ms;
}

TEST(CommandLineTest, Table) {
  struct Row {
    std::vector<std::string> args;
    // An empty optional means the option was absent or its value was refused, so the caller can
    // keep its own setting.
    std::optional<std::string> address, community;
    std::optional<uint32_t> port;
    std::optional<TSnmpProtocolVersion> version;
    bool contact;
  };
  // Options match in any letter case, short or long. Parsing ends at the first argument it does
  // not know, so "-x" or "file" hides the valid "-a" after it, while a final "-p" without a value
  // leaves the address already read. A port above 65535 or with trailing letters stays unset, as
  // does version 4.
  const Row rows[] = {
      {{"-a", "10.0.0.1", "-c", "secret", "-v", "2", "-au"}, "10.0.0.1", "secret", {}, SPV_SNMPv2c, true},
      {{"-A", "10.0.0.2"}, "10.0.0.2", {}, {}, {}, false},
      {{"-Address", "h", "-COMMUNITY", "x", "-Port", "1161", "-Version", "3", "-AutoContact"},
       "h",
       "x",
       1161u,
       SPV_SNMPv3,
       true},
      {{"-x", "-a", "10.0.0.3"}, {}, {}, {}, {}, false},
      {{"file", "-a", "10.0.0.3"}, {}, {}, {}, {}, false},
      {{"-a", "10.0.0.4", "-p"}, "10.0.0.4", {}, {}, {}, false},
      {{"-p", "70000"}, {}, {}, {}, {}, false},
      {{"-p", "65535"}, {}, {}, 65535u, {}, false},
      {{"-p", "12a"}, {}, {}, {}, {}, false},
      {{"-v", "4"}, {}, {}, {}, {}, false},
      {{"-v", "1"}, {}, {}, {}, SPV_SNMPv1, false},
      {{"-dummyEnd", "-a", "10.0.0.5"}, {}, {}, {}, {}, false},
      {{"-", "-a", "10.0.0.6"}, {}, {}, {}, {}, false},
  };
  for (const Row &r : rows) {
    const TCommandLine line = ParseCommandLineParameters(r.args);
    // Names the row by its first one or two arguments; the size checks keep front() and [1] from
    // reading past a short list.
    const std::string label =
        r.args.empty() ? "" : r.args.front() + " " + (r.args.size() > 1 ? r.args[1] : "");
    EXPECT_EQ(line.address, r.address) << label;
    EXPECT_EQ(line.community, r.community) << label;
    EXPECT_EQ(line.port, r.port) << label;
    EXPECT_EQ(line.version, r.version) << label;
    EXPECT_EQ(line.autoContact, r.contact) << label;
  }
}

TEST(DividerTest, EveryPaneKeepsItsFloor) {
  // Panel 400 high, margin 60: the offset stays within +-140.
  EXPECT_EQ(DragSplitterOffset(150, 0, 100, 400, 60), 50);
  // The drag adds the distance moved to the starting offset: 0 + 400 - 100 = 300, cut to 400 / 2 -
  // 60 = 140.
  EXPECT_EQ(DragSplitterOffset(400, 0, 100, 400, 60), 140);
  EXPECT_EQ(DragSplitterOffset(-300, 0, 100, 400, 60), -140);
  // The limit applies to the sum, not to the movement: 139 + 2 = 141 is cut to 140.
  EXPECT_EQ(DragSplitterOffset(2, 139, 0, 400, 60), 140);
  EXPECT_EQ(DragSplitterOffset(101, 0, 100, 401, 60), 1);
  // The MIB page: the box below keeps the divider plus 60, the box above 60.
  EXPECT_EQ(DragMibSplitter(40, 31, 500, 60), 91);
  // The upper limit is 500 - 60 = 440 and the lower one 31 + 60 = 91; a position between them,
  // such as 200, passes unchanged.
  EXPECT_EQ(DragMibSplitter(480, 31, 500, 60), 440);
  EXPECT_EQ(DragMibSplitter(200, 31, 500, 60), 200);
}

TEST(AlarmImageTest, Table) {
  EXPECT_EQ(AlarmImageIndex(TAS_NORMAL, true), 0);
  // For a ringing alarm the flag moves the index from 3 to 5.
  EXPECT_EQ(AlarmImageIndex(TAS_RINGING, false), 3);
  EXPECT_EQ(AlarmImageIndex(TAS_RINGING, true), 5);
  EXPECT_EQ(AlarmImageIndex(TAS_ACKNOWLEDGED, false), 6);
}

TEST(ModuleOrderTest, SmiModulesLoadFirst) {
  EXPECT_EQ(ModuleLoadOrder({"SNMPv2-SMI", "IF-MIB", "SNMPv2-TC"}),
            (std::vector<std::string>{"SNMPv2-SMI", "IF-MIB", "SNMPv2-TC"}));
  // Both SMI modules move ahead of IF-MIB and come out in the reverse of their input order;
  // SNMPv2-TC above is not moved.
  EXPECT_EQ(ModuleLoadOrder({"IF-MIB", "SNMPv2-SMI", "RFC1155-SMI"}),
            (std::vector<std::string>{"RFC1155-SMI", "SNMPv2-SMI", "IF-MIB"}));
  EXPECT_EQ(ModuleLoadOrder({"", "smi-lower"}), (std::vector<std::string>{"smi-lower"}));
}

// Texts that name no module (what a settings file holds after uninitialised
// memory was written as a name) are left out and counted; empty ones are
// left out silently.
TEST(ModuleOrderTest, TextsThatNameNoModuleAreSkippedAndCounted) {
  const std::string heapBytes("\x10\xa3\xc5\x2b\x56\x55", 6);
  // Starts at a value the call cannot leave by chance: a counter that was added to instead of set
  // would end at 101.
  size_t skipped = 99;
  // The two counted texts are heapBytes and "9-MIB"; the empty one is dropped without counting.
  EXPECT_EQ(ModuleLoadOrder({heapBytes, "IF-MIB", "", "SNMPv2-SMI", "9-MIB"}, &skipped),
            (std::vector<std::string>{"SNMPv2-SMI", "IF-MIB"}));
  EXPECT_EQ(skipped, 2u);
  EXPECT_EQ(SkippedModuleNamesLine(1), "Skipped 1 MIB module name of the settings that name no module.");
  EXPECT_EQ(SkippedModuleNamesLine(2), "Skipped 2 MIB module names of the settings that name no module.");
  // A plain name may hold hyphens and underscores but no space or leading hyphen. After the
  // SmiFile: prefix, in any letter case, the path must be non-empty, free of line breaks and
  // well-formed UTF-8.
  const struct {
    std::string text;
    bool name;
  } cases[] = {
      {"SNMPv2-SMI", true},
      {"test_mib", true},
      {"smifile:/home/u/mibs/\xc3\xa9t\xc3\xa9.smidb", true},
      {"SmiFile:/x", true},
      {"SmiFile:", false},
      {"SmiFile:/x\ny", false},
      {"SmiFile:/\xc3", false},
      {"SmiFile:/\xed\xa0\x80", false},
      {"IF MIB", false},
      {"-MIB", false},
      {"\x7f", false},
      {heapBytes, false},
  };
  for (const auto &c : cases) EXPECT_EQ(IsModuleName(c.text), c.name) << c.text;
}

TEST(UpdateAnswerTest, YesNoAndOther) {
  // One settings object goes through all three answers, so each step starts from what the last one
  // left and their order matters.
  TUpdateCheckSettings s{false, true, false, 3, true};
  ApplyFirstUseUpdateAnswer(TUpdateAnswer::Other, s);
  EXPECT_TRUE(s.oncePerDay);
  EXPECT_EQ(s.everyN, 3);
  EXPECT_FALSE(s.firstUse);
  // Yes replaces the schedule, turning the daily check off and the interval from 3 to 7; Other
  // only cleared firstUse.
  ApplyFirstUseUpdateAnswer(TUpdateAnswer::Yes, s);
  EXPECT_FALSE(s.noCheck || s.oncePerDay);
  EXPECT_TRUE(s.everyNDays);
  EXPECT_EQ(s.everyN, 7);
  ApplyFirstUseUpdateAnswer(TUpdateAnswer::No, s);
  EXPECT_TRUE(s.noCheck);
  EXPECT_FALSE(s.oncePerDay || s.everyNDays);
}

TEST(SmallTextsTest, TransportSuffixesAndHeadings) {
  // STREQ compares the characters; EXPECT_EQ on C strings would compare pointers.
  EXPECT_STREQ(TransportSuffix(1), "/UDP");
  EXPECT_STREQ(TransportSuffix(0), "/UDP");
  EXPECT_STREQ(TransportSuffix(2), "/TCP");
  EXPECT_STREQ(TransportSuffix(3), "/TCP/TLS");
  EXPECT_STREQ(TransportSuffix(4), "/UDP/DTLS");
  EXPECT_EQ(BindingsHeading("Response binding", 1), "Response binding:");
  EXPECT_EQ(BindingsHeading("Response binding", 2), "Response bindings:");
  // Zero takes the plural, like two; only exactly one is singular.
  EXPECT_EQ(BindingsHeading("Request binding", 0), "Request bindings:");
}

TEST(MainActionsTest, EveryMenuEntryNamesAnAction) {
  auto check = [](const std::vector<TMenuEntry> &entries) {
    for (const TMenuEntry &e : entries) {
      // Entries of other kinds are passed over, as only commands need an action to run.
      if (e.kind == meCommand) {
        EXPECT_NE(FindMainAction(e.id), nullptr) << e.id;
      }
    }
  };
  for (const auto &menu : MainMenuDefinitions()) check(menu.entries);
  for (const TMenuDefinition *menu :
       {&TreePopupDefinition(), &ResultsPopupDefinition(), &PingPopupDefinition(),
        &LoadedModulesPopupDefinition(), &RegisteredModulesPopupDefinition()})
    check(menu->entries);
  // Pins the button count, so adding or removing a toolbar button means changing this number too.
  EXPECT_EQ(ToolBarButtons().size(), 21u);
}

}  // namespace
