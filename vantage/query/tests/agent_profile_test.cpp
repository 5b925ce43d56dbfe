// An agent profile: defaults, the computed properties and Copy.
#include <gtest/gtest.h>

#include "conduit/conduit.h"
#include "query/AgentProfile.h"

namespace {

TEST(AgentProfile, NewProfileDefaults) {
  TAgentProfile ap;
  EXPECT_EQ(ap.sAgentAddress(), "127.0.0.1");
  EXPECT_EQ(ap.dwAgentSnmpPort(), 161u);
  EXPECT_EQ(ap.dwSnmpProtocolTransport(), tpUdp);
  EXPECT_EQ(ap.dwSnmpProtocolVersion(), SPV_SNMPv1);
  EXPECT_EQ(ap.sCommunity(), "public");
  EXPECT_EQ(ap.sSetCommunity(), "private");
  EXPECT_EQ(ap.dwTimeout(), 5u);
  EXPECT_EQ(ap.dwRetransmits(), 4u);
  EXPECT_TRUE(ap.bUseGetBulk());
  EXPECT_EQ(ap.dwNonRepeaters(), 0u);
  EXPECT_EQ(ap.dwMaxRepetitions(), 10u);
  EXPECT_EQ(ap.dwSecurityLevel(), slNone);
  EXPECT_EQ(ap.dwSecurityModel(), smNone);
  EXPECT_EQ(ap.dwTlsLocalCertificateFormat(), tcfPemBuffer);
  EXPECT_EQ(ap.dwTlsLocalPrivateKeyFormat(), tkfPemBuffer);
  EXPECT_EQ(ap.dwTlsCaCertificateFormat(), tcafPemBuffer);
  EXPECT_EQ(ap.sManagerAddress(), "127.0.0.1");
  EXPECT_EQ(ap.dwManagerSnmpPort(), 161u);
  EXPECT_TRUE(ap.FMibModules->Empty());
  EXPECT_EQ(ap.FUsmUser->GetSecurityLevel(), slNone);
}

TEST(AgentProfile, ProtocolVersionText) {
  struct Case {
    const char *text;
    TSnmpProtocolVersion version;
  } cases[] = {{"snmpV2C", SPV_SNMPv2c}, {"SNMPV3", SPV_SNMPv3}, {"v3", SPV_SNMPv1}, {"", SPV_SNMPv1}};
  for (const Case &c : cases) {
    TAgentProfile ap;
    ap.SetdwSnmpProtocolVersion(SPV_SNMPv3);
    ap.SetsSnmpProtocolVersion(c.text);
    EXPECT_EQ(ap.dwSnmpProtocolVersion(), c.version) << c.text;
  }
  TAgentProfile ap;
  ap.SetdwSnmpProtocolVersion(SPV_SNMPv2c);
  EXPECT_EQ(ap.sSnmpProtocolVersion(), "SNMPv2c");
}

TEST(AgentProfile, SecurityModelTextOnlyForSnmpV3) {
  struct Case {
    TSnmpProtocolVersion version;
    TSecurityModel model;
    const char *text;
  } cases[] = {{SPV_SNMPv2c, smUsm, ""},
               {SPV_SNMPv3, smUsm, "USM"},
               {SPV_SNMPv3, smTsm, "TSM"},
               {SPV_SNMPv3, smNone, ""}};
  for (const Case &c : cases) {
    TAgentProfile ap;
    ap.dwFSnmpProtocolVersion = c.version;
    ap.dwFSecurityModel = c.model;
    EXPECT_EQ(ap.sSecurityModel(), c.text);
  }
}

TEST(AgentProfile, CopyTakesTheUserOrTheTlsFieldsByModel) {
  TAgentProfile usm;
  usm.sFAgentAddress = "10.0.0.1";
  usm.dwFSnmpProtocolVersion = SPV_SNMPv3;
  usm.dwFSecurityModel = smUsm;
  usm.FUsmUser->SetUserSecurityName("shauser");
  usm.sFTlsLocalCertificate = "CERT";
  usm.sFManagerAddress = "10.9.9.9";
  usm.FMibModules->Add("IF-MIB", TAgentProfile::LoadFlag(true));

  TAgentProfile target;
  target.sFTlsLocalCertificate = "MINE";
  target.dwFManagerSnmpPort = 1162;
  ASSERT_TRUE(target.Copy(usm));
  EXPECT_EQ(target.sFAgentAddress, "10.0.0.1");
  EXPECT_EQ(target.dwFSecurityModel, smUsm);
  EXPECT_EQ(target.FUsmUser->GetUserSecurityName(), "shauser");
  EXPECT_EQ(target.sFTlsLocalCertificate, "MINE");  // TLS fields stay for USM
  EXPECT_EQ(target.sFManagerAddress, "127.0.0.1");  // manager address and port are not copied
  EXPECT_EQ(target.dwFManagerSnmpPort, 1162u);
  ASSERT_EQ(target.FMibModules->Count(), 1);
  EXPECT_NE(target.FMibModules->Objects(0), nullptr);

  // An SNMPv2c profile copied over an SNMPv3/USM one: no model, the old user stays.
  TAgentProfile v2;
  v2.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  v2.dwFSecurityModel = smUsm;
  ASSERT_TRUE(target.Copy(v2));
  EXPECT_EQ(target.dwFSecurityModel, smNone);
  EXPECT_EQ(target.FUsmUser->GetUserSecurityName(), "shauser");
  EXPECT_TRUE(target.FMibModules->Empty());

  TAgentProfile tsm;
  tsm.dwFSnmpProtocolVersion = SPV_SNMPv3;
  tsm.dwFSecurityModel = smTsm;
  tsm.sFTlsLocalCertificate = "TSM CERT";
  tsm.sFTlsAgentFingerprint = "AB:CD";
  tsm.FUsmUser->SetUserSecurityName("other");
  ASSERT_TRUE(target.Copy(tsm));
  EXPECT_EQ(target.sFTlsLocalCertificate, "TSM CERT");
  EXPECT_EQ(target.sFTlsAgentFingerprint, "AB:CD");
  EXPECT_EQ(target.FUsmUser->GetUserSecurityName(), "shauser");
}

TEST(AgentProfile, Ipv6TestIsKeptUntilTheAddressChanges) {
  ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  TAgentProfile ap;
  ap.sFAgentAddress = "::1";
  EXPECT_TRUE(ap.bIsAgentAddressIPv6());
  EXPECT_EQ(ap.sFGetAddressTypeLastStringForIPv6, "::1");
  // The cached answer stands while the address is the same.
  ap.bFIsAgentAddressIPv6 = false;
  EXPECT_FALSE(ap.bIsAgentAddressIPv6());
  ap.sFAgentAddress = "127.0.0.1";
  EXPECT_FALSE(ap.bIsAgentAddressIPv6());
  SnmpCleanup();
}

}  // namespace
