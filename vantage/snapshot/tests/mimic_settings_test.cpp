// The simulator window's settings and rules without a window: stored
// values, engine boots, port and start checks, the contact menu and the
// agent profile a contact fills.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

#include "common/RegistryIniFile.h"
#include "conduit/conduit.h"
#include "query/AgentProfile.h"
#include "security/UsmUser.h"
#include "snapshotgui/MimicSettings.h"
#include "testsupport/temp_env.h"

namespace {

// Reads the stored count straight from the settings rather than from a TMimicSettings, so a check
// sees what was really written. The default of -1 shows a missing value, which no check on this
// function expects.
int32_t StoredBoots() {
  return TRegistryIniFile::VantageSettings().ReadInteger(kMimicPreferencesSection, "EngineBoots", -1);
}

class MimicSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp makes gtest skip the test body, so no test goes on to use OIDs or
    // user keys without a started library.
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  }
  // gtest builds a new fixture for each test, so env_ is made before SetUp and goes after
  // TearDown. The tests count on starting without stored settings: the first read below must give
  // boot 1.
  kxtest::TempEnvironment env_;
};

}  // namespace

TEST_F(MimicSettingsTest, EveryReadAndEveryStartAdvanceTheEngineBoots) {
  TMimicSettings s;
  s.ReadRegIni();
  // Reading is itself a step of the count: with nothing stored, ReadRegIni makes it 1 and writes
  // it back at once. The next start then gives 2, in the return value and in the store alike.
  EXPECT_EQ(StoredBoots(), 1);
  EXPECT_EQ(s.run.nFEngineBoots, 1u);
  EXPECT_EQ(s.IncrementEngineBoots(), 2u);
  EXPECT_EQ(StoredBoots(), 2);
  // Writing the settings leaves the count alone.
  s.run.nFEngineBoots = 99;
  // The 99 is a marker: it would turn up in the store if WriteRegIni wrote the field along with
  // the other settings, and a stale copy in memory could then set the count back.
  s.WriteRegIni();
  EXPECT_EQ(StoredBoots(), 2);
  // At the SNMPv3 maximum the count stays there, as does a stored value past it.
  const int32_t cases[] = {2147483646, 2147483647, INT32_MIN, -1};
  // Only the first case still counts up: 2147483646 + 1 = 2147483647. INT32_MIN and -1 are
  // 0x80000000 and 0xFFFFFFFF, which are counts past the maximum when read as unsigned. A plain
  // increment of -1 would give 0 and start the boots afresh.
  for (int32_t stored : cases) {
    SCOPED_TRACE(stored);
    TRegistryIniFile::VantageSettings().WriteInteger(kMimicPreferencesSection, "EngineBoots", stored);
    EXPECT_EQ(s.IncrementEngineBoots(), 2147483647u);
    EXPECT_EQ(StoredBoots(), 2147483647);
  }
}

TEST_F(MimicSettingsTest, DefaultsAndStoredValuesRoundTrip) {
  TMimicSettings s;
  s.ReadRegIni();
  EXPECT_EQ(s.run.nFAgentBindingPort, 1161);
  EXPECT_EQ(s.run.nFRefreshInterval, 10);
  EXPECT_TRUE(s.run.bFProtocolEnabledSnmpv1);
  EXPECT_TRUE(s.run.bFProtocolEnabledSnmpv2c);
  EXPECT_FALSE(s.run.bFProtocolEnabledSnmpv3);
  EXPECT_EQ(s.run.sFProtocolReadCommunitySnmpv1, "public");
  // Nothing chosen: the simulator keeps its loopback default.
  EXPECT_EQ(s.RunSettings().sFAgentBindingInterface, "");
  s.run.nFAgentBindingPort = 20161;
  s.run.sFAgentBindingInterface = "Any";
  s.run.bFProtocolEnabledSnmpv3 = true;
  s.run.bFProtocolCommunityFilterSnmpv2c = true;
  s.run.sFProtocolReadCommunitySnmpv2c = "secret";
  // Only the middle flag is set, so flags stored in the wrong order or under one shared name would
  // come back different.
  s.run.bFProtocolProfileFilterSnmpv3 = {false, true, false};
  s.users[1]->SetUserSecurityName("bob");
  s.users[1]->SetAuthProtocol(apHmacSha);
  s.users[1]->m_sUsmUserAuthPassword = "maplesyrup";
  // The key is made from the protocol and the password, so both must be set before this call. The
  // key bytes are what the second object is compared by further down.
  ASSERT_TRUE(s.users[1]->PasswordToKeyAuth());
  s.portHistory.InsertItem(0, "20161");
  s.WriteRegIni();
  // Written after WriteRegIni, so the relative path is what the second object finds in the store
  // and has to drop.
  TRegistryIniFile::VantageSettings().WriteString(kMimicPreferencesSection, "MimicExeFile", "relative/mimic");

  TMimicSettings t;
  t.ReadRegIni();
  EXPECT_EQ(t.run.nFAgentBindingPort, 20161);
  EXPECT_EQ(t.run.sFAgentBindingInterface, "Any");
  // The stored choice stays "Any", as the window shows it; only RunSettings turns it into the
  // address 0.0.0.0. An empty choice passes through RunSettings as empty.
  EXPECT_EQ(t.RunSettings().sFAgentBindingInterface, "0.0.0.0");
  EXPECT_TRUE(t.run.bFProtocolEnabledSnmpv3);
  EXPECT_TRUE(t.run.bFProtocolCommunityFilterSnmpv2c);
  EXPECT_EQ(t.run.sFProtocolReadCommunitySnmpv2c, "secret");
  EXPECT_EQ(t.run.bFProtocolProfileFilterSnmpv3, (std::array<bool, 3>{false, true, false}));
  EXPECT_EQ(t.users[1]->GetUserSecurityName(), "bob");
  EXPECT_EQ(t.users[1]->m_bytesUsmUserAuthKey, s.users[1]->m_bytesUsmUserAuthKey);
  // The users of the run settings keep the positions of s.users, so the key of users[1] must
  // arrive at index 1.
  EXPECT_EQ(t.RunSettings().users[1].authKey, s.users[1]->m_bytesUsmUserAuthKey);
  ASSERT_EQ(t.portHistory.Count(), 1);
  EXPECT_EQ(t.portHistory.Item(0), "20161");
  // Only an absolute path names another simulator.
  EXPECT_EQ(t.run.sFSimulatorExeFile, "");
}

// Stored column widths come back as stored; one that would hide its column
// (zero, negative) gives the default.
TEST_F(MimicSettingsTest, AColumnStoredWithoutWidthGetsTheDefault) {
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  // These writes are asserted because a failed one would leave the column unset, and the default
  // would then appear for the wrong reason.
  ASSERT_TRUE(ini.WriteInteger(kMimicLayoutSection, "Col0", 0));
  ASSERT_TRUE(ini.WriteInteger(kMimicLayoutSection, "Col1", -25));
  ASSERT_TRUE(ini.WriteInteger(kMimicLayoutSection, "Col2", 140));
  TMimicSettings s;
  s.ReadRegIni();
  EXPECT_EQ(s.columnWidths[0], TMimicSettings::kDefaultColumnWidths[0]);
  EXPECT_EQ(s.columnWidths[1], TMimicSettings::kDefaultColumnWidths[1]);
  EXPECT_EQ(s.columnWidths[2], 140);
  // Col3 was not written at all: a missing width gets the default just as a useless one does.
  EXPECT_EQ(s.columnWidths[3], TMimicSettings::kDefaultColumnWidths[3]);
}

// The cases stand on both sides of each limit: 0 is refused and 1 accepted, 65535 accepted and
// 65536 refused. Text that is no number, and empty text, is refused like a number out of range.
TEST(MimicPortChecks, LeavingThePortBox) {
  struct Case {
    const char *text;
    bool refused;
  } cases[] = {{"0", true},  {"70000", true}, {"65536", true}, {"abc", true},   {"", true},
               {"-1", true}, {"1", false},    {"1161", false}, {"65535", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    const auto refusal = MimicPortExitRefusal(c.text);
    EXPECT_EQ(refusal.has_value(), c.refused);
    if (refusal) {
      // The message quotes the text as typed, not a parsed number, so the empty box gives "Port []
      // is not in limits 0 - 65535!".
      EXPECT_EQ(*refusal, "Port [" + std::string(c.text) + "] is not in limits 0 - 65535!");
    }
  }
}

TEST_F(MimicSettingsTest, StartChecksTheSnapshotThenThePort) {
  const std::string file = (env_.Root() / "a.asfx").string();
  // One letter is enough here: the last check of this test lets the start go ahead with this file,
  // so the refusal looks at whether the file exists and not at what it holds.
  std::ofstream(file) << "x";
  // The port is valid in both file cases, so the refusal can come only from the snapshot name.
  // From the third call on the file exists and the port decides.
  auto r = MimicStartRefusal("", "1161");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->instruction, "Agent snapshot file is not specified!");
  EXPECT_EQ(r->text, "Select a valid agent snapshot file (.asfx) and restart the operation.");
  r = MimicStartRefusal("/no/such.asfx", "1161");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->instruction, "Agent snapshot file \"/no/such.asfx\" does not exist!");
  r = MimicStartRefusal(file, "x1");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->instruction, "Port is not in limits");
  EXPECT_EQ(r->text, "Port [x1] is not in limits. Select a port between 0 - 65535!");
  // A port out of range never starts a run.
  r = MimicStartRefusal(file, "70000");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->text, "Port [70000] is not in limits. Select a port between 0 - 65535!");
  EXPECT_FALSE(MimicStartRefusal(file, "1161"));
}

// Contact kinds are numbers: 1 is SNMPv1, 2 is SNMPv2c, and 3 to 5 are the users at index 0 to 2.
// The menu lists them in that order, so items[4] carries tag 5 and belongs to carol.
TEST_F(MimicSettingsTest, ContactItemsFollowVersionsAndUsers) {
  TMimicSettings s;
  s.users[0]->SetUserSecurityName("alice");
  s.users[2]->SetUserSecurityName("carol");
  s.run.bFProtocolCommunityFilterSnmpv1 = true;
  s.run.sFProtocolReadCommunitySnmpv1 = "v1only";
  // The SNMPv2c filter is off, so this community must not reach the caption, which shows "public"
  // instead. With the SNMPv1 filter on, "v1only" is shown.
  s.run.sFProtocolReadCommunitySnmpv2c = "unused";
  s.run.bFProtocolEnabledSnmpv3 = true;
  s.run.bFProtocolProfileFilterSnmpv3 = {false, false, true};
  const auto items = s.ContactItems();
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].caption, "SNMPv1   [v1only]");
  EXPECT_EQ(items[1].caption, "SNMPv2c [public]");
  EXPECT_EQ(items[2].caption, "SNMPv3   [alice]");
  // alice has a name, but her profile flag is off: the item stays in the list and is only
  // disabled.
  EXPECT_FALSE(items[2].enabled);
  EXPECT_TRUE(items[4].enabled);
  EXPECT_EQ(items[4].tag, 5);
  EXPECT_EQ(s.DefaultContactKind(), 5);
  s.run.bFProtocolProfileFilterSnmpv3 = {false, false, false};
  // With SNMPv3 enabled but no profile chosen the answer is 0, although SNMPv2c and SNMPv1 are
  // still on. Only switching SNMPv3 off lets the choice fall to 2, then 1, and to -1 when no
  // version is left.
  EXPECT_EQ(s.DefaultContactKind(), 0);
  s.run.bFProtocolEnabledSnmpv3 = false;
  EXPECT_EQ(s.DefaultContactKind(), 2);
  s.run.bFProtocolEnabledSnmpv2c = false;
  EXPECT_EQ(s.DefaultContactKind(), 1);
  s.run.bFProtocolEnabledSnmpv1 = false;
  EXPECT_EQ(s.DefaultContactKind(), -1);
}

TEST_F(MimicSettingsTest, ContactFillsTheAgentProfile) {
  TMimicSettings s;
  s.run.nFAgentBindingPort = 20555;
  s.run.bFProtocolCommunityFilterSnmpv2c = true;
  s.run.sFProtocolReadCommunitySnmpv2c = "readme";
  s.users[1]->SetUserSecurityName("bob");
  s.users[1]->SetAuthProtocol(apHmacSha);
  TAgentProfile profile;
  EXPECT_EQ(s.FillContactProfile(2, profile), "127.0.0.1");
  EXPECT_EQ(profile.dwSnmpProtocolVersion(), SPV_SNMPv2c);
  EXPECT_EQ(profile.sCommunity(), "readme");
  EXPECT_EQ(profile.sSetCommunity(), "private");
  EXPECT_EQ(profile.dwAgentSnmpPort(), 20555u);
  EXPECT_EQ(profile.dwRetransmits(), 4u);
  EXPECT_EQ(profile.dwTimeout(), 5u);
  EXPECT_EQ(profile.dwMaxRepetitions(), 10u);
  // The same profile is filled a second time on purpose. Kind 4 is users[1], and the community
  // must return to "public" instead of keeping "readme" from the SNMPv2c contact. An
  // authentication protocol without a privacy one gives the level slAuth.
  EXPECT_EQ(s.FillContactProfile(4, profile), "127.0.0.1");
  EXPECT_EQ(profile.dwSnmpProtocolVersion(), SPV_SNMPv3);
  EXPECT_EQ(profile.dwSecurityLevel(), slAuth);
  EXPECT_EQ(profile.FUsmUser->GetUserSecurityName(), "bob");
  EXPECT_EQ(profile.sCommunity(), "public");
  s.run.sFAgentBindingInterface = "::1";
  EXPECT_EQ(s.FillContactProfile(1, profile), "::1");
  EXPECT_EQ(profile.dwSnmpProtocolVersion(), SPV_SNMPv1);
}
