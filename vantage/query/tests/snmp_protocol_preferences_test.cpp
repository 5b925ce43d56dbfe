// The protocol settings of the "SNMP Protocol Preferences" dialog without
// its window: the settings store with its reading rules and histories, the
// checks of OK and the copies to and from an agent profile.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "common/RegistryIniFile.h"
#include "platform/folders.h"
#include "query/AgentProfile.h"
#include "query/SnmpProtocolPreferences.h"
#include "query_fixture.h"
#include "security/UsmUser.h"

namespace {

// The tests share one pattern: Put raw text in the settings store or write it through one
// preferences object, then construct another and look at what it read. FreshStoreGivesTheDefaults
// erases nothing first, so each test counts on starting with an empty store.
class SnmpProtocolPreferencesTest : public qtest::QueryTest {
 protected:
  static TRegistryIniFile Ini() { return TRegistryIniFile::VantageSettings(); }
  // ASSERT_TRUE needs a void function and returns from Put alone. After a failed write the test is
  // marked as failed but its body runs on.
  static void Put(const std::string &section, const std::string &name, const std::string &value) {
    ASSERT_TRUE(Ini().WriteString(section, name, value));
  }
  // A valid input for the values held.
  static TSnmpProtocolInput InputOf(const TSnmpProtocolPreferences &p) {
    // The timeoutEnabled and retransmitsEnabled flags keep their initial values here. The refusal
    // cases rely on that, as their bad timeout and retransmits texts must be checked; a case that
    // wants a field disabled clears the flag itself.
    TSnmpProtocolInput in;
    // The list index stands for version and security model together, so it comes from
    // VersionChoice() and not from the version alone.
    in.versionIndex = p.VersionChoice();
    in.transportIndex = p.dwFSnmpProtocolTransport == tpTcp ? 1 : 0;
    in.community = p.sFCommunity;
    in.setCommunity = p.sFSetCommunity;
    // An unused value (kSnmpValueNotUsed) turns into its plain decimal digits here, so a test
    // holding one must replace the text or disable the field.
    in.timeout = std::to_string(p.dwFTimeout);
    in.retransmits = std::to_string(p.dwFRetransmits);
    in.port = std::to_string(p.dwFSnmpPort);
    in.useGetBulk = p.bFUseGetBulk;
    in.nonRepeaters = std::to_string(p.dwFNonRepeaters);
    in.maxRepetitions = std::to_string(p.dwFMaxRepetitions);
    return in;
  }
};

// A snapshot for comparing the settings before and after a refused OK in one step. The security
// level, the user, the agent address and the TLS values are not part of it.
struct Values {
  std::string community, setCommunity;
  uint32_t timeout, retransmits, port, nonRepeaters, maxRepetitions;
  TSnmpProtocolVersion version;
  TSecurityModel model;
  TTransportProtocol transport;
  bool getBulk;
  // The defaulted comparison covers each member, so a member added above joins it without further
  // code.
  bool operator==(const Values &) const = default;
};

Values ValuesOf(const TSnmpProtocolPreferences &p) {
  // The braces fill Values by position, so this order must follow its declaration. The five
  // numbers are neighbours of the same type uint32_t: two of them swapped would still compile.
  return {p.sFCommunity,      p.sFSetCommunity,           p.dwFTimeout,        p.dwFRetransmits,
          p.dwFSnmpPort,      p.dwFNonRepeaters,          p.dwFMaxRepetitions, p.dwFSnmpProtocolVersion,
          p.dwFSecurityModel, p.dwFSnmpProtocolTransport, p.bFUseGetBulk};
}

TEST_F(SnmpProtocolPreferencesTest, FreshStoreGivesTheDefaults) {
  // No read call is needed: the constructor loads the section named by sFRegistrySection, which
  // starts as the one checked next.
  TSnmpProtocolPreferences p;
  EXPECT_EQ(p.sFRegistrySection, "Preferences\\SNMP");
  EXPECT_EQ(p.dwFRetransmits, 4u);
  EXPECT_EQ(p.dwFTimeout, 5u);
  EXPECT_EQ(p.dwFNonRepeaters, 0u);
  EXPECT_EQ(p.dwFMaxRepetitions, 10u);
  EXPECT_EQ(p.dwFSnmpProtocolVersion, SPV_SNMPv1);
  EXPECT_EQ(p.dwFSecurityModel, smNone);
  EXPECT_EQ(p.dwFSecurityLevel, slNone);
  EXPECT_EQ(p.dwFSnmpProtocolTransport, tpUdp);
  EXPECT_TRUE(p.bFUseGetBulk);
  EXPECT_EQ(p.sFCommunity, "public");
  EXPECT_EQ(p.sFSetCommunity, "private");
  EXPECT_EQ(p.dwFSnmpPort, 161u);
  // The port is held twice, as a number and as the text of its history box, and both must start at
  // 161.
  EXPECT_EQ(p.SnmpPortHistory.Text(), "161");
  EXPECT_EQ(p.sFAgentAddress, "");
}

TEST_F(SnmpProtocolPreferencesTest, RoundTripInEachSection) {
  // The second section is nested and has a blank in its last part, so both must survive as a
  // section name and as part of the user's path.
  for (const std::string section : {"Preferences\\SNMP", "HistoryLists\\Graphs\\Router 1"}) {
    {
      // The block ends p before q reads, so what q holds has come through the store.
      TSnmpProtocolPreferences p;
      p.sFRegistrySection = section;
      // The section's name makes the community differ between the passes; a value left over from
      // the first pass would fail the second.
      p.sFCommunity = "ro-" + section;
      p.sFSetCommunity = "rw";
      p.dwFTimeout = 7;
      p.dwFRetransmits = 2;
      p.dwFSnmpPort = 1161;
      p.dwFNonRepeaters = 3;
      // Above 2147483647, the largest signed 32-bit number, yet within uint32_t: a signed
      // conversion on the way out or in would show.
      p.dwFMaxRepetitions = 4000000000u;
      p.dwFSnmpProtocolVersion = SPV_SNMPv3;
      // TSM and not USM, because SNMPv3 with no usable model reads back as USM and would hide a
      // model that was not stored.
      p.dwFSecurityModel = smTsm;
      p.dwFSecurityLevel = slAuthPriv;
      p.bFUseGetBulk = false;
      p.sFAgentAddress = "10.0.0.9";
      p.FUsmUser->SetUserSecurityName("graphuser");
      p.WriteRegIniSnmpProtocolSettings();
    }
    // The constructor has already read the default section. Changing sFRegistrySection loads
    // nothing by itself, so the explicit read must follow it.
    TSnmpProtocolPreferences q;
    q.sFRegistrySection = section;
    q.ReadRegIniSnmpProtocolSettings();
    EXPECT_EQ(q.sFCommunity, "ro-" + section) << section;
    EXPECT_EQ(q.sFSetCommunity, "rw") << section;
    EXPECT_EQ(q.dwFTimeout, 7u) << section;
    EXPECT_EQ(q.dwFRetransmits, 2u) << section;
    EXPECT_EQ(q.dwFSnmpPort, 1161u) << section;
    EXPECT_EQ(q.dwFNonRepeaters, 3u) << section;
    EXPECT_EQ(q.dwFMaxRepetitions, 4000000000u) << section;
    EXPECT_EQ(q.dwFSnmpProtocolVersion, SPV_SNMPv3) << section;
    EXPECT_EQ(q.dwFSecurityModel, smTsm) << section;
    EXPECT_EQ(q.dwFSecurityLevel, slAuthPriv) << section;
    EXPECT_FALSE(q.bFUseGetBulk) << section;
    EXPECT_EQ(q.sFAgentAddress, "10.0.0.9") << section;
    EXPECT_TRUE(q.bUserFromSessionProfileExistBackwardCompatibilityCheck) << section;
    // The version is stored by name and not as its enum number, so this text is part of the stored
    // format.
    EXPECT_EQ(Ini().ReadString(section, "ProtocolVersion", ""), "SNMPv3");
    EXPECT_EQ(Ini().ReadString(section, "Timeout", ""), "7");
    // The user lies below the section, read back at creation.
    TUsmUser user;
    // Reads the user without the preferences class. Unlike the Ini() calls, this one takes the
    // path with the root key in front of the section.
    ASSERT_TRUE(user.ReadUserFromProfile(std::string(kVantageRegistryRoot) + "\\" + section, 161));
    EXPECT_EQ(user.GetUserSecurityName(), "graphuser") << section;
  }
  // The first pass left its user below the default section, and the constructor alone must load
  // it.
  EXPECT_EQ(TSnmpProtocolPreferences().FUsmUser->GetUserSecurityName(), "graphuser");
}

// Unusable text falls back to the default: a timeout of "-1" or "later" gives 5. A timeout of "0"
// is raised to 1, while 0 retransmits are valid. Version names are case-sensitive, so "snmpv2c"
// reads as SNMPv1. Flags, level and model count by their low byte: 256 is 0x100 and reads as
// false, 257 is 0x101 and reads as true, 258 (0x102) gives level 2 and 514 (0x202) gives model 2.
TEST_F(SnmpProtocolPreferencesTest, ReadingRules) {
  struct Case {
    const char *name;
    const char *text;
    std::function<bool(const TSnmpProtocolPreferences &)> check;
  } cases[] = {
      {"Timeout", "0", [](auto &p) { return p.dwFTimeout == 1; }},
      {"Timeout", "-1", [](auto &p) { return p.dwFTimeout == 5; }},
      {"Timeout", "later", [](auto &p) { return p.dwFTimeout == 5; }},
      {"Retransmits", "-1", [](auto &p) { return p.dwFRetransmits == 4; }},
      {"Retransmits", "0", [](auto &p) { return p.dwFRetransmits == 0; }},
      {"ProtocolVersion", "snmpv2c", [](auto &p) { return p.dwFSnmpProtocolVersion == SPV_SNMPv1; }},
      {"ProtocolVersion", "SNMPv2c", [](auto &p) { return p.dwFSnmpProtocolVersion == SPV_SNMPv2c; }},
      {"ProtocolVersion", "SNMPv3",
       [](auto &p) { return p.dwFSnmpProtocolVersion == SPV_SNMPv3 && p.dwFSecurityModel == smUsm; }},
      {"WalkUseGetBulk", "256", [](auto &p) { return !p.bFUseGetBulk; }},
      {"WalkUseGetBulk", "257", [](auto &p) { return p.bFUseGetBulk; }},
      {"WalkUseGetBulk", "2", [](auto &p) { return p.bFUseGetBulk; }},
      {"WalkUseGetBulk", "0", [](auto &p) { return !p.bFUseGetBulk; }},
      {"SecurityLevel", "258", [](auto &p) { return p.dwFSecurityLevel == slAuthPriv; }},
      {"SecurityLevel", "7", [](auto &p) { return p.dwFSecurityLevel == slNone; }},
      {"SecurityModel", "514", [](auto &p) { return p.dwFSecurityModel == smTsm; }},
      {"NonRepeaters", "x", [](auto &p) { return p.dwFNonRepeaters == 0; }},
      {"MaxRepetitions", "", [](auto &p) { return p.dwFMaxRepetitions == 10; }},
  };
  for (const Case &c : cases) {
    (void)Ini().EraseSection("Preferences\\SNMP");
    // Put comes before the constructor because that is where the reading happens. The section was
    // erased first, or an earlier case's SNMPv3 would still be there and change the security
    // model.
    Put("Preferences\\SNMP", c.name, c.text);
    TSnmpProtocolPreferences p;
    EXPECT_TRUE(c.check(p)) << c.name << "=" << c.text;
  }
  // SNMPv3 stored with model 0 reads as USM; with TSM it stays TSM.
  for (const auto &[model, expected] : {std::pair{"0", smUsm}, std::pair{"2", smTsm}}) {
    (void)Ini().EraseSection("Preferences\\SNMP");
    Put("Preferences\\SNMP", "ProtocolVersion", "SNMPv3");
    Put("Preferences\\SNMP", "SecurityModel", model);
    // Model "0" is what smNone stores, which does not fit SNMPv3, so it is replaced on reading;
    // "2" is a real choice and must not be.
    EXPECT_EQ(TSnmpProtocolPreferences().dwFSecurityModel, expected) << model;
  }
}

TEST_F(SnmpProtocolPreferencesTest, UnusedTimeoutAndRetransmitsAreNotWritten) {
  TSnmpProtocolPreferences p;
  // Marks a value the settings do not use. Leaving it out of the store keeps the marker's number
  // from being read later as a real timeout; a missing entry reads as the default.
  p.dwFTimeout = kSnmpValueNotUsed;
  p.dwFRetransmits = kSnmpValueNotUsed;
  p.WriteRegIniSnmpProtocolSettings();
  EXPECT_FALSE(Ini().ValueExists("Preferences\\SNMP", "Timeout"));
  EXPECT_FALSE(Ini().ValueExists("Preferences\\SNMP", "Retransmits"));
  // The skipped values must not end the write early: the other settings and the marker for a user
  // stored in the section still go out.
  EXPECT_TRUE(Ini().ValueExists("Preferences\\SNMP", "MaxRepetitions"));
  EXPECT_EQ(Ini().ReadString("Preferences\\SNMP", "VantageV10BackwardCompatibility", ""), "1");
}

TEST_F(SnmpProtocolPreferencesTest, HistoriesAreSharedAndErasedBeforeWriting) {
  // Index 9 lies beyond the short lists written below. Overwriting entries from 0 upwards would
  // leave it in place, so its absence later proves the erase.
  Put("HistoryLists\\Communities", "Community_9", "stale");
  Put("HistoryLists\\SNMP Ports", "SNMPPort_9", "99");
  {
    TSnmpProtocolPreferences p;
    p.sFRegistrySection = "HistoryLists\\Graphs\\g";
    // Put in the list before the write, so that the write has an older entry to rank behind the
    // current community.
    AddComboHistoryItem(p.CommunityHistory, "older");
    p.sFCommunity = "newest";
    p.sFSetCommunity = "secret";
    p.dwFSnmpPort = 10161;
    p.WriteRegIniSnmpProtocolSettings();
  }
  EXPECT_FALSE(Ini().ValueExists("HistoryLists\\Communities", "Community_9"));
  EXPECT_FALSE(Ini().ValueExists("HistoryLists\\SNMP Ports", "SNMPPort_9"));
  // Writing puts the value held at the front of its history, so entry 0 is the current one and
  // "older" moves behind it.
  EXPECT_EQ(Ini().ReadString("HistoryLists\\Communities", "Community_0", ""), "newest");
  // Both community histories share one section and are told apart by the prefix of their names, so
  // an erase of the section affects both.
  EXPECT_EQ(Ini().ReadString("HistoryLists\\Communities", "SetCommunity_0", ""), "secret");
  EXPECT_EQ(Ini().ReadString("HistoryLists\\SNMP Ports", "SNMPPort_0", ""), "10161");
  // Any section reads the shared histories.
  TSnmpProtocolPreferences q;
  // q uses the default section although p wrote under a graph's: the communities and the port come
  // from entry 0 of the shared histories.
  EXPECT_EQ(q.sFCommunity, "newest");
  EXPECT_EQ(q.sFSetCommunity, "secret");
  EXPECT_EQ(q.dwFSnmpPort, 10161u);
  // At least "newest" and "older"; the exact length is left open.
  EXPECT_GE(q.CommunityHistory.Count(), 2);
  EXPECT_EQ(q.CommunityHistory.Item(0), "newest");
}

// The whole text must be a number from the port range. "16x" gives 161 and not 16, and "70000" is
// replaced, not cut down to 16 bits, which would be 4464.
TEST_F(SnmpProtocolPreferencesTest, PortHistoryThatIsNoPortReads161) {
  const struct {
    const char *text;
    uint32_t port;
  } cases[] = {{"162", 162},   {"", 161},   {"abc", 161},    {"16x", 161},
               {"70000", 161}, {"-5", 161}, {"65535", 65535}};
  for (const auto &c : cases) {
    // Each pass overwrites the same entry 0, so nothing has to be erased between the cases.
    Put("HistoryLists\\SNMP Ports", "SNMPPort_0", c.text);
    EXPECT_EQ(TSnmpProtocolPreferences().dwFSnmpPort, c.port) << c.text;
  }
}

TEST_F(SnmpProtocolPreferencesTest, CommunitiesStayInTheOwnersStore) {
  TSnmpProtocolPreferences p;
  p.sFCommunity = "topsecret";
  p.WriteRegIniSnmpProtocolSettings();
  // The word struct is needed, since the function stat hides the type of the same name.
  struct stat st {};
  ASSERT_EQ(stat((kx::UserConfigDir() + "/user.reg").c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions: read and write for the owner,
  // nothing for group and others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A port must lie in 1 to 65535, and 4294967296 (2 to the power of 32) does not even fit the
// 32-bit field. An empty text is refused like a wrong one, and each refusal gives the message of
// its own field.
TEST_F(SnmpProtocolPreferencesTest, OkRefusesBadFieldsAndKeepsEveryValue) {
  struct Case {
    std::function<void(TSnmpProtocolInput &)> edit;
    const char *message;
  } cases[] = {
      {[](auto &in) { in.timeout = "soon"; }, "Invalid timeout value"},
      {[](auto &in) { in.timeout = ""; }, "Invalid timeout value"},
      {[](auto &in) { in.retransmits = "-1"; }, "Invalid retransmits value"},
      {[](auto &in) { in.port = ""; }, "Invalid SNMP port value"},
      {[](auto &in) { in.port = "0"; }, "Invalid SNMP port value"},
      {[](auto &in) { in.port = "65536"; }, "Invalid SNMP port value"},
      {[](auto &in) { in.port = "4294967296"; }, "Invalid SNMP port value"},
      {[](auto &in) { in.nonRepeaters = "x"; }, "Invalid non-repeaters value"},
      {[](auto &in) { in.maxRepetitions = "1.5"; }, "Invalid max-repetitions value"},
      {[](auto &in) {
         in.versionIndex = CB_PV_SNMPv2c;
         in.useGetBulk = true;
         // Each 0 is valid alone. The pair is refused when the version has Get-Bulk and it is
         // switched on, as such a request would ask for no variables.
         in.nonRepeaters = in.maxRepetitions = "0";
       },
       "Non Repeaters and Max Repetitions should not be both set to 0."},
      {[](auto &in) {
         in.versionIndex = CB_PV_SNMPv3_USM;
         in.useGetBulk = true;
         in.nonRepeaters = in.maxRepetitions = "0";
       },
       "Non Repeaters and Max Repetitions should not be both set to 0."},
  };
  for (const Case &c : cases) {
    TSnmpProtocolPreferences p;
    // Not the default 5, so a refusal that reset the settings to their defaults would be noticed
    // too.
    p.dwFTimeout = 9;
    const Values before = ValuesOf(p);
    TSnmpProtocolInput in = InputOf(p);
    // Valid changes beside the bad field: if OK stored fields one by one while checking, the new
    // community or timeout 3 would remain after the refusal. The case's edit runs last so that it
    // can replace them.
    in.community = "changed";
    in.timeout = "3";
    in.versionIndex = CB_PV_SNMPv2c;
    c.edit(in);
    std::string error;
    EXPECT_FALSE(p.ApplySnmpProtocolSettings(in, &error)) << c.message;
    EXPECT_EQ(error, c.message);
    EXPECT_TRUE(ValuesOf(p) == before) << c.message;
  }
}

// These inputs sit at the edges of the checks. Blanks around a port are dropped, and a timeout of
// 0 is taken as typed, although reading it back from the store raises it to 1.
TEST_F(SnmpProtocolPreferencesTest, OkAcceptsAndTakesEveryField) {
  struct Case {
    const char *what;
    std::function<void(TSnmpProtocolInput &)> edit;
    std::function<bool(const TSnmpProtocolPreferences &)> check;
  } cases[] = {
      {"port with blanks", [](auto &in) { in.port = " 162 "; }, [](auto &p) { return p.dwFSnmpPort == 162; }},
      {"port 65535", [](auto &in) { in.port = "65535"; }, [](auto &p) { return p.dwFSnmpPort == 65535; }},
      {"timeout 0", [](auto &in) { in.timeout = "0"; }, [](auto &p) { return p.dwFTimeout == 0; }},
      {"SNMPv1 with both Get-Bulk numbers 0",
       [](auto &in) {
         // SNMPv1 has no Get-Bulk, so the rule against two zeros does not apply even with the box
         // ticked, and the zeros are stored.
         in.versionIndex = CB_PV_SNMPv1;
         in.useGetBulk = true;
         in.nonRepeaters = in.maxRepetitions = "0";
       },
       [](auto &p) { return p.dwFMaxRepetitions == 0 && p.dwFSnmpProtocolVersion == SPV_SNMPv1; }},
      {"SNMPv2c without Get-Bulk",
       [](auto &in) {
         in.versionIndex = CB_PV_SNMPv2c;
         in.useGetBulk = false;
         in.nonRepeaters = in.maxRepetitions = "0";
       },
       [](auto &p) { return !p.bFUseGetBulk && p.dwFSnmpProtocolVersion == SPV_SNMPv2c; }},
      {"disabled fields are not checked",
       [](auto &in) {
         // An empty text would be refused in an enabled field. Disabled, it is not parsed and the
         // value held stays: the unused marker for the timeout and 6 for the retransmits.
         in.timeoutEnabled = in.retransmitsEnabled = false;
         in.timeout = in.retransmits = "";
       },
       [](auto &p) { return p.dwFTimeout == kSnmpValueNotUsed && p.dwFRetransmits == 6; }},
      {"TCP keeps the retransmits",
       [](auto &in) {
         in.transportIndex = 1;
         in.retransmitsEnabled = false;
         in.retransmits = "";
       },
       [](auto &p) { return p.dwFSnmpProtocolTransport == tpTcp && p.dwFRetransmits == 6; }},
      {"no transport keeps it", [](auto &in) { in.transportIndex = -1; },
       [](auto &p) { return p.dwFSnmpProtocolTransport == tpTcp; }},
      {"TSM", [](auto &in) { in.versionIndex = CB_PV_SNMPv3_TSM; },
       [](auto &p) {
         // TSM sets version and model but leaves the security level at the slAuth given below,
         // whereas USM takes the level from its user.
         return p.dwFSnmpProtocolVersion == SPV_SNMPv3 && p.dwFSecurityModel == smTsm &&
                p.dwFSecurityLevel == slAuth;
       }},
      {"no version", [](auto &in) { in.versionIndex = -1; },
       [](auto &p) { return p.dwFSnmpProtocolVersion == SPV_SNMPv1 && p.dwFSecurityModel == smNone; }},
      {"communities as typed",
       [](auto &in) {
         // Blanks can belong to a community, so they are kept, unlike those around a port; an
         // empty set community is accepted as well.
         in.community = " a b ";
         in.setCommunity = "";
       },
       [](auto &p) { return p.sFCommunity == " a b " && p.sFSetCommunity.empty(); }},
  };
  for (const Case &c : cases) {
    TSnmpProtocolPreferences p;
    // The starting values differ from the defaults, so a case that expects a value to be kept
    // cannot pass by a reset: 6 retransmits instead of 4, TCP instead of UDP.
    p.dwFTimeout = kSnmpValueNotUsed;
    p.dwFRetransmits = 6;
    p.dwFSnmpProtocolTransport = tpTcp;
    p.dwFSecurityLevel = slAuth;
    TSnmpProtocolInput in = InputOf(p);
    // InputOf wrote the unused marker as digits; a normal number replaces it so that the cases
    // start from an ordinary input.
    in.timeout = "5";
    c.edit(in);
    // Filled beforehand, because a successful OK must also clear an old message.
    std::string error = "left over";
    EXPECT_TRUE(p.ApplySnmpProtocolSettings(in, &error)) << c.what << ": " << error;
    EXPECT_TRUE(error.empty()) << c.what;
    EXPECT_TRUE(c.check(p)) << c.what;
  }
}

TEST_F(SnmpProtocolPreferencesTest, OkWithUsmTakesTheUsersLevelAndResetsKeyIgnition) {
  TSnmpProtocolPreferences p;
  // No level is set directly: authentication and privacy protocols together make it slAuthPriv
  // when OK is accepted.
  p.FUsmUser->SetAuthProtocol(apHmacSha);
  p.FUsmUser->SetPrivProtocol(ppCfbAes128);
  p.FUsmUser->SetDiffieHellmanKeyIgnitionDone(true);
  TSnmpProtocolInput in = InputOf(p);
  in.versionIndex = CB_PV_SNMPv3_USM;
  std::string error;
  ASSERT_TRUE(p.ApplySnmpProtocolSettings(in, &error)) << error;
  EXPECT_EQ(p.dwFSecurityLevel, slAuthPriv);
  // Accepting a USM choice clears the flag even though the user itself was not changed.
  EXPECT_FALSE(p.FUsmUser->IsDiffieHelmanKeyIgnitionDone());
}

TEST_F(SnmpProtocolPreferencesTest, CancelAfterRefusedOkWritesTheValuesHeldBefore) {
  {
    TSnmpProtocolPreferences p;
    p.dwFTimeout = 8;
    p.dwFSnmpPort = 1161;
    TSnmpProtocolInput in = InputOf(p);
    // The timeout is valid and the port is not. Had the refused OK kept the 2, the write below
    // would store it in place of 8.
    in.timeout = "2";
    in.port = "99999";
    std::string error;
    ASSERT_FALSE(p.ApplySnmpProtocolSettings(in, &error));
    p.WriteRegIniSnmpProtocolSettings();
  }
  TSnmpProtocolPreferences q;
  EXPECT_EQ(q.dwFTimeout, 8u);
  EXPECT_EQ(q.dwFSnmpPort, 1161u);
}

// The model matters for SNMPv3 alone: SNMPv2c with smUsm is still plain SNMPv2c. For SNMPv3, smUsm
// selects USM and the other models tested, smNone included, select TSM. This differs from reading
// the store, where SNMPv3 with model 0 becomes USM.
TEST_F(SnmpProtocolPreferencesTest, VersionChoices) {
  struct Case {
    TSnmpProtocolVersion version;
    TSecurityModel model;
    TComboBoxSnmpProtocolVersion choice;
  } cases[] = {{SPV_SNMPv1, smNone, CB_PV_SNMPv1},
               {SPV_SNMPv2c, smUsm, CB_PV_SNMPv2c},
               {SPV_SNMPv3, smUsm, CB_PV_SNMPv3_USM},
               {SPV_SNMPv3, smTsm, CB_PV_SNMPv3_TSM},
               {SPV_SNMPv3, smNone, CB_PV_SNMPv3_TSM}};
  for (const Case &c : cases) {
    TSnmpProtocolPreferences p;
    p.dwFSnmpProtocolVersion = c.version;
    p.dwFSecurityModel = c.model;
    EXPECT_EQ(p.VersionChoice(), c.choice) << c.version << "/" << c.model;
  }
}

TEST_F(SnmpProtocolPreferencesTest, ProfileCopiesReadBothAndSaveOnlyTheModelsOwn) {
  TAgentProfile ap;
  ap.sFAgentAddress = "192.0.2.1";
  ap.sFCommunity = "c1";
  ap.sFSetCommunity = "c2";
  ap.dwFTimeout = 3;
  // The unused marker has to pass through both copies unchanged, not turn into a default.
  ap.dwFRetransmits = kSnmpValueNotUsed;
  ap.dwFAgentSnmpPort = 2161;
  ap.dwFSnmpProtocolVersion = SPV_SNMPv3;
  ap.dwFSecurityModel = smTsm;
  ap.dwFSnmpProtocolTransport = tpTcp;
  ap.bFUseGetBulk = false;
  ap.dwFNonRepeaters = 1;
  ap.dwFMaxRepetitions = 20;
  ap.dwFSecurityLevel = slAuthPriv;
  ap.sFTlsLocalCertificateFileName = "/certs/me.pem";
  ap.dwFTlsLocalCertificateFormat = tcfPemFile;
  ap.sFTlsAgentFingerprint = "AB:CD";
  ap.sFTlsAgentFingerprintAlgorithm = "sha256";
  // The profile uses TSM but also holds a USM user. Reading takes both sets, so a later change of
  // model finds its values.
  ap.FUsmUser->SetUserSecurityName("kept-aside");

  TSnmpProtocolPreferences p;
  ASSERT_TRUE(p.ReadFromAgentProfile(ap));
  EXPECT_EQ(p.sFTlsLocalCertificateFileName, "/certs/me.pem");
  EXPECT_EQ(p.sFTlsAgentFingerprintAlgorithm, "sha256");
  EXPECT_EQ(p.FUsmUser->GetUserSecurityName(), "kept-aside");
  // The address stays with the profile: it is not read here, and saving below must not replace the
  // target's own address with this empty one.
  EXPECT_EQ(p.sFAgentAddress, "");

  TAgentProfile back;
  back.sFAgentAddress = "198.51.100.7";
  ASSERT_TRUE(p.SaveToAgentProfile(back));
  EXPECT_EQ(back.sFAgentAddress, "198.51.100.7");
  EXPECT_EQ(back.sFCommunity, "c1");
  EXPECT_EQ(back.sFSetCommunity, "c2");
  EXPECT_EQ(back.dwFTimeout, 3u);
  EXPECT_EQ(back.dwFRetransmits, kSnmpValueNotUsed);
  EXPECT_EQ(back.dwFAgentSnmpPort, 2161u);
  EXPECT_EQ(back.dwFSnmpProtocolTransport, tpTcp);
  EXPECT_FALSE(back.bFUseGetBulk);
  EXPECT_EQ(back.dwFNonRepeaters, 1u);
  EXPECT_EQ(back.dwFMaxRepetitions, 20u);
  EXPECT_EQ(back.dwFSecurityLevel, slAuthPriv);
  EXPECT_EQ(back.dwFSecurityModel, smTsm);
  EXPECT_EQ(back.dwFTlsLocalCertificateFormat, tcfPemFile);
  EXPECT_EQ(back.sFTlsAgentFingerprint, "AB:CD");

  // USM saves the user and leaves the profile's TLS values alone.
  ap.dwFSecurityModel = smUsm;
  ap.FUsmUser->SetUserSecurityName("alice");
  TSnmpProtocolPreferences u;
  ASSERT_TRUE(u.ReadFromAgentProfile(ap));
  EXPECT_EQ(u.FUsmUser->GetUserSecurityName(), "alice");
  TAgentProfile target;
  // Differs from the "AB:CD" that u has read from ap, so a save that also copied TLS values would
  // show.
  target.sFTlsAgentFingerprint = "keep";
  ASSERT_TRUE(u.SaveToAgentProfile(target));
  EXPECT_EQ(target.FUsmUser->GetUserSecurityName(), "alice");
  EXPECT_EQ(target.sFTlsAgentFingerprint, "keep");

  // A profile switched to SNMPv2c and back to TSM still has its TLS
  // settings: the version change saved none over them, and the next dialog
  // reads them again.
  ap.dwFSecurityModel = smTsm;
  TAgentProfile profile;
  profile.Copy(ap);
  TSnmpProtocolPreferences first;
  ASSERT_TRUE(first.ReadFromAgentProfile(profile));
  first.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  ASSERT_TRUE(first.SaveToAgentProfile(profile));
  TSnmpProtocolPreferences second;
  ASSERT_TRUE(second.ReadFromAgentProfile(profile));
  second.dwFSnmpProtocolVersion = SPV_SNMPv3;
  // Version and model are set together, since the pair is what makes the choice TSM and has the
  // TLS values saved.
  second.dwFSecurityModel = smTsm;
  ASSERT_TRUE(second.SaveToAgentProfile(profile));
  EXPECT_EQ(profile.sFTlsLocalCertificateFileName, "/certs/me.pem");
  EXPECT_EQ(profile.sFTlsAgentFingerprint, "AB:CD");
}

}  // namespace

namespace {

TEST_F(SnmpProtocolPreferencesTest, LayoutOfTheChoices) {
  struct Case {
    // An int and not the enum, so that -1, no selection, can be passed; it is laid out like
    // SNMPv1.
    int choice;
    bool getBulk, communities, setCommunity, usm, tsm;
    const char *udp, *tcp;
  } cases[] = {
      {-1, false, true, true, false, false, "UDP", "TCP"},
      {CB_PV_SNMPv1, false, true, true, false, false, "UDP", "TCP"},
      {CB_PV_SNMPv2c, true, true, true, false, false, "UDP", "TCP"},
      {CB_PV_SNMPv3_USM, true, false, false, true, false, "UDP", "TCP"},
      {CB_PV_SNMPv3_TSM, true, false, false, false, true, "DTLS  (UDP)", "TLS  (TCP)"},
  };
  TSnmpProtocolPreferences p;
  // The set community needs this switch as well as a version with communities, so it is on while
  // the version's effect is tested.
  p.bFSetCommunityEnabled = true;
  for (const Case &c : cases) {
    // Visualize works from the choice and transport passed in, not from the version held, so one
    // object serves all the cases.
    const TSnmpProtocolLayout l = p.Visualize(c.choice, 0, true, false);
    EXPECT_EQ(l.getBulkGroupEnabled, c.getBulk) << c.choice;
    EXPECT_EQ(l.getBulkEditsEnabled, c.getBulk) << c.choice;
    EXPECT_EQ(l.communityEnabled, c.communities) << c.choice;
    EXPECT_EQ(l.setCommunityEnabled, c.setCommunity) << c.choice;
    EXPECT_EQ(l.usmEnabled, c.usm) << c.choice;
    EXPECT_EQ(l.editUserEnabled, c.usm) << c.choice;
    EXPECT_EQ(l.tsmEnabled, c.tsm) << c.choice;
    EXPECT_EQ(l.transportUdpText, c.udp) << c.choice;
    EXPECT_EQ(l.transportTcpText, c.tcp) << c.choice;
  }
  // With Get-Bulk unticked its number fields are disabled even though SNMPv2c supports it.
  EXPECT_FALSE(p.Visualize(CB_PV_SNMPv2c, 0, false, false).getBulkEditsEnabled);
  // The last argument alone takes the user editing away here; with false, the USM case above has
  // it enabled.
  EXPECT_FALSE(p.Visualize(CB_PV_SNMPv3_USM, 0, true, true).editUserEnabled);
  p.bFSetCommunityEnabled = false;
  EXPECT_FALSE(p.Visualize(CB_PV_SNMPv2c, 0, true, false).setCommunityEnabled);
  EXPECT_TRUE(p.Visualize(CB_PV_SNMPv2c, 0, true, false).communityEnabled);
}

// TCP (transport 1) disables the retransmits and shows them empty, as does an unused value under
// either transport. No transport selected (-1) behaves like UDP.
TEST_F(SnmpProtocolPreferencesTest, RetransmitAndTimeoutFields) {
  struct Case {
    uint32_t retransmits;
    int transport;
    bool enabled;
    const char *text;
  } cases[] = {{3, 0, true, "3"},
               {3, -1, true, "3"},
               {3, 1, false, ""},
               {kSnmpValueNotUsed, 0, false, ""},
               {kSnmpValueNotUsed, 1, false, ""}};
  for (const Case &c : cases) {
    TSnmpProtocolPreferences p;
    p.dwFRetransmits = c.retransmits;
    const TSnmpProtocolLayout l = p.Visualize(CB_PV_SNMPv2c, c.transport, true, false);
    EXPECT_EQ(l.retransmitsEnabled, c.enabled) << c.retransmits << "/" << c.transport;
    EXPECT_EQ(l.retransmitsText, c.text) << c.retransmits << "/" << c.transport;
    // The empty text is for display alone: the 3 must remain in the settings, so that a change
    // back to UDP can show it again.
    EXPECT_EQ(p.dwFRetransmits, c.retransmits);
  }
  TSnmpProtocolPreferences p;
  EXPECT_TRUE(p.Visualize(CB_PV_SNMPv1, 0, false, false).timeoutEnabled);
  // For the timeout the deciding point is whether the value is in use.
  p.dwFTimeout = kSnmpValueNotUsed;
  EXPECT_FALSE(p.Visualize(CB_PV_SNMPv1, 0, false, false).timeoutEnabled);
}

TEST_F(SnmpProtocolPreferencesTest, TsmFilesShowEmbeddedByBareName) {
  TSnmpProtocolPreferences p;
  p.sFTlsLocalCertificateFileName = "/home/me/certs/agent.pem";
  // The buffer format means that the content itself is held, so the path is reduced to its last
  // part and marked: "/home/me/certs/agent.pem" shows as "agent.pem (Embedded)". The key below has
  // the file format and keeps its full path.
  p.dwFTlsLocalCertificateFormat = tcfPemBuffer;
  p.sFTlsLocalPrivateKeyFileName = "/home/me/keys/agent.key";
  p.dwFTlsLocalPrivateKeyFormat = tkfPemFile;
  // An empty name stays empty in spite of the buffer format, without a lone "(Embedded)".
  p.sFTlsCaCertificateFileName = "";
  p.dwFTlsCaCertificateFormat = tcafPemBuffer;
  TSnmpProtocolLayout l = p.Visualize(CB_PV_SNMPv3_TSM, 0, true, true);
  EXPECT_EQ(l.certificateText, "agent.pem (Embedded)");
  EXPECT_EQ(l.privateKeyText, "/home/me/keys/agent.key");
  EXPECT_EQ(l.caCertificateText, "");
  // The same values under USM: the file names are still held, but their fields show nothing.
  l = p.Visualize(CB_PV_SNMPv3_USM, 0, true, true);
  EXPECT_EQ(l.certificateText, "");
  EXPECT_EQ(l.privateKeyText, "");
}

}  // namespace

namespace {

// Settings of older versions name the user only; the user comes from the
// user store then, and not once the section holds the user itself.
TEST_F(SnmpProtocolPreferencesTest, OlderSettingsLoadTheNamedUser) {
  TUsmUser stored;
  stored.SetUserSecurityName("legacy");
  // Stored as "bob" while its security name is "legacy". The different names prove that the user
  // was looked up by the stored name and loaded, not built from that name.
  ASSERT_TRUE(stored.WriteUser("bob", false));
  Put("Preferences\\SNMP", "UserName", "bob");
  EXPECT_EQ(TSnmpProtocolPreferences().FUsmUser->GetUserSecurityName(), "legacy");
  // The marker says that the section holds the user itself. UserName is still there but no longer
  // followed, and as no user was written to the section, the security name is empty.
  Put("Preferences\\SNMP", "VantageV10BackwardCompatibility", "1");
  EXPECT_EQ(TSnmpProtocolPreferences().FUsmUser->GetUserSecurityName(), "");
}

}  // namespace
