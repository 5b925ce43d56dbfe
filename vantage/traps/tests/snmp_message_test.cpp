// The notification record's rules: display names, trap fields, texts,
// order by column, live-search matching and the statistics of a tab.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "common/KxString.h"
#include "common/StaticFunctions.h"
#include "query/AgentXml.h"
#include "snmpvalues/TimeStamps.h"
#include "traps/NotifyDetails.h"
#include "traps/NotifySearch.h"
#include "traps/NotifyTabDataDescriptor.h"
#include "traps/SnmpMessage.h"
#include "traps_test_support.h"

namespace {

// Builds notification records by hand, without a network, and checks how they are named, searched,
// sorted, shown and counted. Small helpers turn dotted text into OIDs and bindings; V2Trap adds
// the bindings directly, while V1Trap goes through AssignMessageXml as a log file would. Names
// depend on the MIB modules loaded in the process, so tests that rely on them call LoadOnly first.
// The search tests at the end use hooks to change or free the list in the middle of a run.
smiOID Oid(const std::string &text) {
  smiOID oid{0, nullptr};
  EXPECT_EQ(SnmpStrToOid(text.c_str(), &oid), SNMPAPI_SUCCESS) << text;
  return oid;
}

// Frees its own OID as soon as the binding is added, and the tests read the binding long after
// that, so a record must not depend on the caller's memory. The value stays with the caller.
void Add(TSnmpMessage &m, const std::string &name, smiVALUE value) {
  smiOID oid = Oid(name);
  EXPECT_EQ(m.AddBinding(oid, value), 1);
  FreeOid(&oid);
}

// The name and syntax can be overridden so that the malformed-record test can build an uptime
// binding that is wrong in just one respect.
void AddTicksBinding(TSnmpMessage &m, uint32_t ticks, const std::string &name = "1.3.6.1.2.1.1.3.0",
              smiUINT32 syntax = SNMP_SYNTAX_TIMETICKS) {
  smiVALUE v{};
  v.syntax = syntax;
  v.value.uNumber = ticks;
  Add(m, name, v);
}

void AddOidValue(TSnmpMessage &m, const std::string &name, const std::string &value) {
  smiVALUE v{};
  v.syntax = SNMP_SYNTAX_OID;
  v.value.oid = Oid(value);
  Add(m, name, v);
  // The OID inside the value was allocated by Oid and is released here; Add frees only the name.
  FreeOid(&v.value.oid);
}

void AddInt(TSnmpMessage &m, const std::string &name, int32_t n) {
  smiVALUE v{};
  v.syntax = SNMP_SYNTAX_INT;
  v.value.sNumber = n;
  Add(m, name, v);
}

// A received-like SNMPv2c trap with uptime, trap identity and one more binding.
std::unique_ptr<TSnmpMessage> V2Trap(const std::string &trapOid, int version = 2) {
  auto m = std::make_unique<TSnmpMessage>();
  m->m_nProtocolVersion = version;
  m->m_nPduType = SNMP_PDU_TRAP;
  m->m_nProtocolKind = ProtocolKindOf(version, SNMP_PDU_TRAP);
  // The order matters: uptime has to be the first binding and the trap identity the second, or the
  // record counts as malformed. Further bindings follow.
  AddTicksBinding(*m, 4200);
  AddOidValue(*m, "1.3.6.1.6.3.1.1.4.1.0", trapOid);
  AddInt(*m, "1.3.6.1.4.1.32473.97.1.0", 7);
  return m;
}

// An SNMPv1 trap as read from a log: the three translated bindings rebuilt.
std::unique_ptr<TSnmpMessage> V1Trap(int generic, int specific,
                                     const std::string &enterprise = "1.3.6.1.4.1.32473.97") {
  // The stored addresses, version and community go in here and the trap's own fields into pdu;
  // AssignMessageXml combines them into uptime, identity and enterprise bindings.
  TAgentXmlSettings agent;
  agent.sAgentAddress = "10.1.2.3";
  agent.dwAgentPort = 1162;
  agent.sManagerAddress = "127.0.0.1";
  agent.dwManagerPort = 162;
  agent.sCommunity = "public";
  agent.dwVersion = SPV_SNMPv1;
  TPduXmlValues pdu;
  pdu.nPduType = SNMP_PDU_V1TRAP;
  pdu.sAgentAddress = "10.1.2.3";
  pdu.nGenericType = generic;
  pdu.nSpecificType = specific;
  pdu.dwTimeStamp = 1234;
  pdu.sEnterpriseOid = enterprise;
  auto m = std::make_unique<TSnmpMessage>();
  EXPECT_EQ(m->AssignMessageXml(NowDateTime(), agent, nullptr, pdu, 0), 1);
  return m;
}

TEST(SnmpMessage, Snmpv1DisplayNamesGenericAndSpecific) {
  // With no modules loaded, the names checked below can come only from the trap numbers.
  ASSERT_TRUE(trapstest::LoadOnly({}));
  const struct {
    int generic;
    uint32_t specific;
    const char *name;
    int32_t genericId;
    uint32_t specificId;
  } cases[] = {
      {0, 0, "Generic: coldStart", 0, 0},
      {2, 0, "Generic: linkDown", 2, 0},
      {5, 0, "Generic: egpNeighborLoss", 5, 0},
      {6, 5, "Specific: 5", 6, 5},
      {6, 4000000000u, "Specific: 4000000000", 6, 4000000000u},
  };
  for (const auto &c : cases) {
    // 4000000000 does not fit an int and travels as -294967296; the checks below prove that it is
    // read back as the unsigned number.
    auto m = V1Trap(c.generic, static_cast<int>(c.specific));
    EXPECT_EQ(m->GetTrapName(), c.name);
    EXPECT_EQ(m->GetTrapGenericId(), c.genericId) << c.name;
    EXPECT_EQ(m->GetTrapSpecificId(), c.specificId) << c.name;
    // Generic number 6 is the one that marks an enterprise-specific trap; for 0 to 5 the specific
    // number is of no account and reads 0.
    EXPECT_EQ(m->m_bTrapV1Specific, c.generic == 6) << c.name;
    // Uptime, trap identity and enterprise; a trap without bindings of its own has just these
    // three.
    EXPECT_EQ(m->GetVbCount(), 3);
    EXPECT_EQ(m->GetTrapTimeStamp(), 1234u);
    EXPECT_EQ(m->GetTrapEnterpriseRaw(), "1.3.6.1.4.1.32473.97");
    EXPECT_EQ(m->GetPduType(), "Trap(v1)");
    EXPECT_EQ(m->m_wAgentTransport, kTransportUdpIpv4);
  }
}

// A notification read back from a log takes its source transport from the
// stored source address; a link-local IPv6 source keeps its "%scope".
TEST(SnmpMessage, StoredSourceAddressGivesItsTransport) {
  // Transport 0 stands for text that is not an address. The last row shows that a percent sign
  // with no scope after it makes an IPv6 text invalid, while "%4" is accepted.
  const struct {
    const char *address;
    uint16_t transport;
  } cases[] = {
      {"10.1.2.3", kTransportUdpIpv4},
      {"::1", kTransportUdpIpv6},
      {"fd00::2", kTransportUdpIpv6},
      {"fe80::fc:ff:fe00:1%4", kTransportUdpIpv6},
      {"00000001:0000000000a1", kTransportIpx},
      {"agent.example", 0},
      {"::1%", 0},
  };
  for (const auto &c : cases) {
    TAgentXmlSettings agent;
    agent.sAgentAddress = c.address;
    agent.dwAgentPort = 40562;
    agent.sManagerAddress = "::1";
    agent.dwManagerPort = 162;
    agent.dwVersion = SPV_SNMPv2c;
    TPduXmlValues pdu;
    pdu.nPduType = SNMP_PDU_TRAP;
    TSnmpMessage m;
    ASSERT_EQ(m.AssignMessageXml(NowDateTime(), agent, nullptr, pdu, 0), 1);
    // The text is kept as stored even when no transport can be derived from it.
    EXPECT_EQ(m.m_sAgentEntity, c.address);
    EXPECT_EQ(m.m_wAgentTransport, c.transport) << c.address;
  }
}

TEST(SnmpMessage, MalformedBindingsReadInvalidFormat) {
  // Three ways to be malformed: only one binding, an uptime of type Counter32, and an uptime name
  // without its final ".0".
  auto one = std::make_unique<TSnmpMessage>();
  one->m_nProtocolVersion = 1;
  AddTicksBinding(*one, 5);
  auto counter = std::make_unique<TSnmpMessage>();
  counter->m_nProtocolVersion = 1;
  AddTicksBinding(*counter, 5, "1.3.6.1.2.1.1.3.0", SNMP_SYNTAX_CNTR32);
  AddOidValue(*counter, "1.3.6.1.6.3.1.1.4.1.0", "1.3.6.1.6.3.1.1.5.3");
  auto wrongName = std::make_unique<TSnmpMessage>();
  wrongName->m_nProtocolVersion = 2;
  AddTicksBinding(*wrongName, 5, "1.3.6.1.2.1.1.3");
  AddOidValue(*wrongName, "1.3.6.1.6.3.1.1.4.1.0", "1.3.6.1.6.3.1.1.5.3");
  // A malformed record gives the neutral value of each getter, not the parts that could be read:
  // the second and third records hold a valid trap identity and still return an empty OID string.
  for (TSnmpMessage *m : {one.get(), counter.get(), wrongName.get()}) {
    EXPECT_FALSE(m->IsTrapConsistent());
    EXPECT_EQ(m->GetTrapName(), "Invalid notification format");
    EXPECT_EQ(m->GetTrapGenericId(), -1);
    EXPECT_EQ(m->GetTrapSpecificId(), 0u);
    EXPECT_EQ(m->GetTrapTimeStamp(), 0u);
    EXPECT_EQ(m->GetTrapOidString(), "");
  }
}

TEST(SnmpMessage, V2NameThroughTheLoadedModules) {
  ASSERT_TRUE(trapstest::LoadOnly({}));
  auto m = V2Trap("1.3.6.1.6.3.1.1.5.1");
  const std::string dotted = m->GetTrapName();
  // Without modules the identity can be shown only as numbers; only the presence of the dotted
  // text is checked, not what stands around it.
  EXPECT_NE(dotted.find("1.3.6.1.6.3.1.1.5.1"), std::string::npos) << dotted;
  // SNMPv2-MIB defines coldStart and imports from the other three modules.
  ASSERT_TRUE(trapstest::LoadOnly({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB"}));
  const std::string named = m->GetTrapName();
  EXPECT_NE(named.find("coldStart"), std::string::npos) << named;
  // The name was first read as dotted text. The cache used for sorting must follow the later
  // reading, or the column would be sorted by a text that is no longer shown.
  EXPECT_EQ(m->GetTrapName_SortingCache(), named);
  // An SNMPv2 trap is never given a generic number.
  EXPECT_EQ(m->GetTrapGenericId(), -1);
  EXPECT_EQ(m->GetPduType(), "Notification");
  // Only the version changes, so the PDU type text depends on version and type together.
  m->m_nProtocolVersion = 1;
  EXPECT_EQ(m->GetPduType(), "Trap(v1)");  // type 167 from an SNMPv1 sender
}

// A specific number is unique only within its enterprise. The test module has two traps numbered
// 5, so the search by number finds both and the search with an enterprise finds one.
TEST(SnmpMessage, SpecificTrapLookupByNumberAndEnterprise) {
  ASSERT_TRUE(trapstest::LoadOnly({"RFC1155-SMI", "KX-TRAP-TEST-MIB"}));
  std::vector<std::unique_ptr<TKxString>> all;
  FindSpecificTrapReferences(5, all);
  ASSERT_EQ(all.size(), 2u);
  // Field 2 is the trap's name, 3 its module and 4 its enterprise. The names are sorted before
  // comparing, so the test does not depend on the order in which the lookup returns them.
  std::vector<std::string> names = {all[0]->GetString(2), all[1]->GetString(2)};
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"kxOtherFive", "kxTrapFive"}));
  for (const auto &e : all) {
    EXPECT_EQ(e->GetString(3), "KX-TRAP-TEST-MIB");
    EXPECT_EQ(e->Str(),
              "Name: " + e->GetString(2) + ", Module: KX-TRAP-TEST-MIB, Enterprise: " + e->GetString(4));
  }
  std::vector<std::unique_ptr<TKxString>> none;
  FindSpecificTrapReferences(6, none);
  EXPECT_TRUE(none.empty());

  smiOID enterprise = Oid("1.3.6.1.4.1.32473.97");
  std::vector<std::unique_ptr<TKxString>> mine;
  TKxString first;
  // Besides the list, the lookup fills first with the leading match: its text is the qualified
  // name and its field 2 the bare one.
  FindSpecificTrapReferencesEnterprise(5, enterprise, mine, first);
  FreeOid(&enterprise);
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_EQ(first.Str(), "kxTrapTest::kxTrapFive");
  EXPECT_EQ(first.GetString(2), "kxTrapFive");
}

TEST(SnmpMessage, MessageTimeCarriesMillisecondsBeforeTheDayHalf) {
  // The format settings are shared by the whole process, so they are saved here and put back at
  // the end; otherwise later tests would see these formats.
  const TFormatSettings saved = FormatSettings();
  // 2026-03-04 14:03:07.045 as a date-time.
  const double t = UnixToDateTime(1772632987) + 45.0 / 86400000.0;
  TSnmpMessage m;
  // A date-time counts days, so 45 milliseconds are 45 / 86400000 of one.
  m.m_nDateTime = t;
  SetFormatSettings({"%m/%d/%Y", "%-I:%M:%S %p"});
  // The milliseconds belong to the seconds, so they are placed before " PM" and not at the end of
  // the text.
  EXPECT_EQ(m.GetMessageTime(), "2:03:07.045 PM");
  EXPECT_EQ(m.GetMessageDate(), "03/04/2026");
  SetFormatSettings({"%Y-%m-%d", "%H:%M:%S"});
  // Without a day half the milliseconds simply end the text, which is also why they come after the
  // dashes in the long format below.
  EXPECT_EQ(m.GetMessageTime(), "14:03:07.045");
  // A custom format longer than a line still gives its whole text.
  const std::string dashes(300, '-');
  SetFormatSettings({dashes + "%Y", "%H:%M:%S" + dashes});
  EXPECT_EQ(m.GetMessageDate(), dashes + "2026");
  EXPECT_EQ(m.GetMessageTime(), "14:03:07" + dashes + ".045");
  SetFormatSettings(saved);
}

TEST(SnmpMessage, TextsOfCodes) {
  TSnmpMessage m;
  const struct {
    uint16_t transport;
    const char *text;
  } transports[] = {{1, "IP/UDP"}, {2, "IPX"}, {3, "IPv6/UDP"}, {0, "Unknown"}, {9, "Unknown"}};
  // Numbers outside the known transports, 0 and 9 alike, read "Unknown".
  for (const auto &c : transports) EXPECT_EQ(TSnmpMessage::GetTransport(c.transport), c.text);
  const struct {
    int32_t kind;
    const char *text;
  } kinds[] = {{0, "Unknown"}, {1, "Trap(v1)"}, {2, "Trap"},    {3, "Trap"},
               {4, "Inform"},  {5, "Inform"},   {14, "Unknown"}};
  for (const auto &c : kinds) {
    // The record's own kind is shown as text here, without any check against its version or PDU
    // type.
    m.m_nProtocolKind = c.kind;
    EXPECT_EQ(m.GetProtocolKind(), c.text);
  }
  m.m_nAuthProtocol = 0x80000003u;
  m.m_nPrivProtocol = 3;
  m.m_nSecurityLevel = 3;
  EXPECT_EQ(m.GetAuthProtocol(), "HMAC SHA");
  EXPECT_EQ(m.GetPrivacyProtocol(), "CFB AES 128");
  EXPECT_EQ(m.GetSecurityLevel(), "Authentication and Privacy");
  EXPECT_EQ(ProtocolKindOf(1, SNMP_PDU_TRAP), 1);
  EXPECT_EQ(ProtocolKindOf(2, SNMP_PDU_INFORM), 4);
  EXPECT_EQ(ProtocolKindOf(3, SNMP_PDU_TRAP), 3);
  // Only traps and informs have a kind; another PDU type gives 0, which is shown as "Unknown".
  EXPECT_EQ(ProtocolKindOf(2, SNMP_PDU_GET), 0);
  // 70 is 0x46, the BER tag of Counter64.
  EXPECT_EQ(TSnmpMessage::SyntaxRawText(70), "counter64");
  EXPECT_EQ(TSnmpMessage::SyntaxRawText(3), "Unknown syntax");
}

TEST(SnmpMessage, InsertBeyondTheEndAppends) {
  auto m = V2Trap("1.3.6.1.6.3.1.1.5.1");
  smiOID oid = Oid("1.3.6.1.4.1.32473.97.1.0");
  smiVALUE v{};
  v.syntax = SNMP_SYNTAX_INT;
  v.value.sNumber = 99;
  // The record has three bindings, so index 10 lies past the end and the new one lands at index 3.
  EXPECT_EQ(m->InsertBinding(10, oid, v), 1);
  FreeOid(&oid);
  ASSERT_EQ(m->GetVbCount(), 4);
  EXPECT_EQ(m->GetVb(3)->m_Value.value.sNumber, 99);
  // Reading is not as lenient as inserting: one past the last binding gives null, and the OID text
  // is then empty.
  EXPECT_EQ(m->GetVb(4), nullptr);
  EXPECT_EQ(m->GetVbOidRaw(4), "");
}

TEST(SnmpMessage, WholeWordAndCaseRules) {
  // For a whole word the match must not touch a letter or digit on either side: "162" fails inside
  // "1162" but is found in "port 162.", where a space and a full stop surround it. An empty
  // pattern matches nothing.
  const struct {
    const char *pattern, *text;
    bool caseSensitive, wholeWord, match;
  } cases[] = {
      {"up", "Generic: linkUp", false, true, false},
      {"LINK", "Generic: linkUp", false, false, true},
      {"LINK", "Generic: linkUp", true, false, false},
      {"linkUp", "Generic: linkUp", true, true, true},
      {"Generic", "Generic: linkUp", false, true, true},
      {"162", "1162", false, true, false},
      {"162", "port 162.", false, true, true},
      {"ünïcode", "ÜNÏCODE text", false, false, true},
      // Letters beyond Latin-1 compare without regard to case too.
      {"ошибка", "Ошибка линии", false, false, true},
      {"ОШИБКА", "ошибка линии", false, true, true},
      {"ошибка", "Ошибка линии", true, false, false},
      {"σφάλμα", "ΣΦΆΛΜΑ", false, false, true},
      {"ŁÓDŹ", "city łódź", false, true, true},
      {"", "anything", false, false, false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TSnmpMessage::MatchText(c.pattern, c.text, c.caseSensitive, c.wholeWord), c.match)
        << c.pattern << " in " << c.text;
}

TEST(SnmpMessage, FilterLooksOnlyAtSelectedFieldsAndSnmpv1OwnBindings) {
  ASSERT_TRUE(trapstest::LoadOnly({}));
  auto v1 = V1Trap(6, 5);
  TSnmpMessageSearchFilter f;
  // A filter with no field selected matches nothing, even though the number would fit.
  EXPECT_FALSE(v1->Filter(16, "17", f));  // nothing selected
  f.bNo = true;
  // The first argument is the zero-based row and the search sees the number on display, so row 16
  // is found as "17".
  EXPECT_TRUE(v1->Filter(16, "17", f));
  f = {};
  f.bTrapV1Specific = true;
  EXPECT_TRUE(v1->Filter(0, "5", f));
  f = {};
  f.bTrapV1AgentAddress = true;
  EXPECT_TRUE(v1->Filter(0, "10.1.2.3", f));
  // The translated enterprise binding is no binding of the trap's own.
  f = {};
  f.bVbOid = true;
  EXPECT_FALSE(v1->Filter(0, "1.3.6.1.6.3.1.1.4.3.0", f));
  // The enterprise is reached through its own field, although the binding that carries it was
  // skipped in the search above.
  f.bTrapV1EnterpriseOid = true;
  EXPECT_TRUE(v1->Filter(0, "1.3.6.1.4.1.32473.97", f));
  auto v2 = V2Trap("1.3.6.1.6.3.1.1.5.3");
  f = {};
  f.bVbOid = true;
  // For SNMPv2c the uptime and identity bindings do count as the trap's own and are searched.
  EXPECT_TRUE(v2->Filter(0, "1.3.6.1.6.3.1.1.4.1.0", f));
  f = {};
  f.bCommunity = true;
  // In a community-based message this field supplies the community, so the bytes set here are what
  // the community search reads. "CRE" is found in "secret" without regard to case.
  v2->m_smiContextName = {'s', 'e', 'c', 'r', 'e', 't'};
  EXPECT_TRUE(v2->Filter(0, "CRE", f));
}

TEST(SnmpMessage, OrderByColumnBreaksTiesByTimeAndNoKeepsReceptionOrder) {
  TSnmpMessageList list;
  const double base = UnixToDateTime(1772632987);
  // Two rows share port 100 and two share the letter b in different case, so the times decide
  // between them.
  const struct {
    int ms;
    uint16_t port;
    const char *address;
  } rows[] = {{3, 200, "b"}, {1, 100, "B"}, {2, 100, "a"}, {0, 300, "c"}};
  for (const auto &r : rows) {
    auto m = std::make_unique<TSnmpMessage>();
    m->m_nDateTime = base + r.ms / 86400000.0;
    m->m_wAgentPort = r.port;
    m->m_sAgentEntity = r.address;
    list.push_back(std::move(m));
  }
  // Packs port and milliseconds into one number for comparing: port 200 at 3 ms becomes 2003. The
  // offsets are below 10, so the two parts cannot mix. Rounding removes the error of the day
  // fractions.
  auto ports = [&] {
    std::vector<int> out;
    for (auto &m : list)
      out.push_back(m->m_wAgentPort * 10 +
                    static_cast<int>(std::llround((m->m_nDateTime - base) * 86400000.0)));
    return out;
  };
  SortSnmpMessages(list, 7, true);
  EXPECT_EQ(ports(), (std::vector<int>{1001, 1002, 2003, 3000}));
  // Descending order reverses the ties as well, so 1002 now stands before 1001.
  SortSnmpMessages(list, 7, false);
  EXPECT_EQ(ports(), (std::vector<int>{3000, 2003, 1002, 1001}));
  // Column 0 ignores the direction: with false it still gives 0, 1, 2, 3 ms, the order of
  // reception.
  SortSnmpMessages(list, 0, false);
  EXPECT_EQ(ports(), (std::vector<int>{3000, 1001, 1002, 2003}));
  SortSnmpMessages(list, 6, true);  // ASCII case folded, ties by time
  EXPECT_EQ(list[0]->m_sAgentEntity, "a");
  // "B" at 1 ms comes before "b" at 3 ms because folded case makes them equal and the earlier time
  // wins.
  EXPECT_EQ(list[1]->m_sAgentEntity, "B");
  EXPECT_EQ(list[2]->m_sAgentEntity, "b");
}

// "Source Address" (6) and "Destination Address" (8) sort addresses in
// address order, not as text: 9.x before 10.x, .9 before .10; IPv6 after
// IPv4; texts that are no address last. Equal addresses keep time order.
TEST(SnmpMessage, AddressColumnsSortInAddressOrder) {
  const double base = UnixToDateTime(1772632987);
  const char *addresses[] = {"192.168.0.10", "host-b",  "::1",     "10.0.0.1",
                             "192.168.0.9",  "9.0.0.1", "10.0.0.1"};
  // Both columns go through the same checks; only the field that is filled and read back changes.
  for (int column : {6, 8}) {
    SCOPED_TRACE(column);
    TSnmpMessageList list;
    int ms = 0;
    for (const char *a : addresses) {
      auto m = std::make_unique<TSnmpMessage>();
      m->m_nDateTime = base + (ms++) / 86400000.0;
      (column == 6 ? m->m_sAgentEntity : m->m_sManagerEntity) = a;
      list.push_back(std::move(m));
    }
    auto shown = [&] {
      std::vector<std::string> out;
      for (auto &m : list) out.push_back(column == 6 ? m->m_sAgentEntity : m->m_sManagerEntity);
      return out;
    };
    SortSnmpMessages(list, column, true);
    EXPECT_EQ(shown(), (std::vector<std::string>{"9.0.0.1", "10.0.0.1", "10.0.0.1", "192.168.0.9",
                                                 "192.168.0.10", "::1", "host-b"}));
    EXPECT_LT(list[1]->m_nDateTime, list[2]->m_nDateTime) << "equal addresses in time order";
    SortSnmpMessages(list, column, false);
    EXPECT_EQ(shown(), (std::vector<std::string>{"host-b", "::1", "192.168.0.10", "192.168.0.9", "10.0.0.1",
                                                 "10.0.0.1", "9.0.0.1"}));
    EXPECT_GT(list[4]->m_nDateTime, list[5]->m_nDateTime) << "descending is the exact reverse";
  }
}

// Finds the first direct child whose text starts with the prefix, or null. The pointer leads into
// the tree it was given, so it must be fetched again once the tree is replaced, as the test below
// does.
const TNotifyDetailsNode *Child(const TNotifyDetailsNode &node, const std::string &prefix) {
  for (const TNotifyDetailsNode &c : node.children)
    if (c.text.rfind(prefix, 0) == 0) return &c;
  return nullptr;
}

TEST(NotifyDetails, Snmpv1ShowsItsOwnBindingsOnlyAndTheLookup) {
  ASSERT_TRUE(trapstest::LoadOnly({"RFC1155-SMI", "KX-TRAP-TEST-MIB"}));
  auto v1 = V1Trap(6, 5);
  AddInt(*v1, "1.3.6.1.4.1.32473.97.1.0", 7);  // appended after the enterprise
  smiOID oid = Oid("1.3.6.1.4.1.32473.97.1.0");
  smiVALUE v{};
  v.syntax = SNMP_SYNTAX_INT;
  v.value.sNumber = 9;
  // Inserting at 2 gives uptime, identity, the new 9, the enterprise and the appended 7. Details
  // leave out the first two and the last by position, so indexes 2 and 3 are shown.
  ASSERT_EQ(v1->InsertBinding(2, oid, v), 1);
  FreeOid(&oid);
  std::vector<TNotifyDetailsNode> tree = BuildNotificationDetails(*v1, true);
  ASSERT_EQ(tree.size(), 1u);
  EXPECT_EQ(tree[0].text, "kxTrapTest::kxTrapFive(5)");
  EXPECT_EQ(tree[0].trapName, "kxTrapFive");
  const TNotifyDetailsNode *bindings = Child(tree[0], "Bindings (");
  ASSERT_NE(bindings, nullptr);
  // Four bindings: the own one at index 2 and the appended one at the end
  // (taken for the enterprise binding) leave two shown.
  EXPECT_EQ(bindings->text, "Bindings (2)");
  ASSERT_EQ(bindings->children.size(), 2u);
  // Numbering starts with the first binding shown, so index 2 of the record appears as #1.
  EXPECT_EQ(bindings->children[0].text.rfind("Binding #1: ", 0), 0u) << bindings->children[0].text;
  EXPECT_NE(bindings->children[0].text.find(" 9"), std::string::npos) << bindings->children[0].text;
  EXPECT_EQ(bindings->children[0].oid, "1.3.6.1.4.1.32473.97.1.0");
  ASSERT_NE(Child(tree[0], "Community: public"), nullptr);
  ASSERT_NE(Child(tree[0], "SNMPv1 agent address: 10.1.2.3"), nullptr);
  const TNotifyDetailsNode *lookup = Child(tree[0], "Specific Trap MIB Lookup Results");
  ASSERT_NE(lookup, nullptr);
  // Only the trap of the same enterprise is listed; the module's other trap numbered 5 is left
  // out.
  EXPECT_EQ(lookup->children.size(), 1u);

  auto v2 = V2Trap("1.3.6.1.6.3.1.1.5.3");
  tree = BuildNotificationDetails(*v2, true);
  bindings = Child(tree[0], "Bindings (");
  ASSERT_NE(bindings, nullptr);
  EXPECT_EQ(bindings->text, "Bindings (3)");  // all of them, uptime first
  EXPECT_EQ(bindings->children[0].oid, "1.3.6.1.2.1.1.3.0");
  // An SNMPv2c message has no security parameters, so the branch is absent and not merely empty.
  EXPECT_EQ(Child(tree[0], "Security parameters"), nullptr);

  auto empty = V1Trap(2, 0);
  tree = BuildNotificationDetails(*empty, false);
  bindings = Child(tree[0], "Bindings (");
  ASSERT_NE(bindings, nullptr);
  EXPECT_EQ(bindings->text, "Bindings (0)");
  // The count in the heading is 0, but one child is still there to say so; the number of children
  // is therefore not the number of bindings.
  ASSERT_EQ(bindings->children.size(), 1u);
  EXPECT_EQ(bindings->children[0].text, "None.");

  TSnmpMessage marker;
  // A marker is no notification, so its tree holds two fixed texts in place of trap details.
  marker.SetMemoryFull();
  tree = BuildNotificationDetails(marker, false);
  EXPECT_EQ(tree[0].text, "No more space to save incomming traps.");
  EXPECT_EQ(tree[0].children[0].text, "Clear notifications to free space.");

  // Long texts are cut after 250 characters.
  auto longName = V2Trap("1.3.6.1.6.3.1.1.5.3");
  longName->m_sAgentEntity = std::string(300, 'x');
  tree = BuildNotificationDetails(*longName, false);
  const TNotifyDetailsNode *agent = Child(tree[0], "Agent");
  ASSERT_NE(agent, nullptr);
  // The limit covers the label too: "Address: " takes 9 characters and leaves 241 of the 300,
  // followed by the dots.
  EXPECT_EQ(agent->children[0].text, "Address: " + std::string(241, 'x') + " ...");
}

// Counters shown as current figures fall when notifications are deleted, while the totals per
// version and kind keep what was once received.
TEST(NotifyTabDataDescriptor, DeletionLowersCountersButNotThePerVersionTotals) {
  TNotifyTabDataDescriptor d;
  TSnmpMessage v1, v2i, v3t, marker;
  v1.m_nProtocolVersion = 1;
  v1.m_nProtocolKind = 1;
  v2i.m_nProtocolVersion = 2;
  v2i.m_nProtocolKind = 4;
  v3t.m_nProtocolVersion = 3;
  v3t.m_nProtocolKind = 3;
  marker.SetMemoryFull();
  for (TSnmpMessage *m : {&v1, &v2i, &v3t, &marker}) d.IncrementStatistics(*m);
  // The descriptor itself counts a marker in the overall sum, so whoever must not count one has to
  // leave out this call.
  EXPECT_EQ(d.m_nSumAll, 4);
  // The SNMPv1 trap and the SNMPv3 trap; the inform has counters of its own.
  EXPECT_EQ(d.m_nSumTraps, 2);
  EXPECT_EQ(d.m_nSumTrapsV2, 1);
  EXPECT_EQ(d.m_nSumSnmpV3TrapsV2, 1);
  EXPECT_EQ(d.m_nSumSnmpV2cInforms, 1);
  for (TSnmpMessage *m : {&v1, &v2i, &v3t}) d.DecrementStatistics(*m);
  // The marker was not taken out, so one is left.
  EXPECT_EQ(d.m_nSumAll, 1);
  EXPECT_EQ(d.m_nSumSnmpV1 + d.m_nSumSnmpV2c + d.m_nSumSnmpV3, 0);
  EXPECT_EQ(d.m_nSumTraps + d.m_nSumTrapsV1 + d.m_nSumTrapsV2 + d.m_nSumInforms, 0);
  // One each for the v1 trap, the v3 trap and the v2c inform, unchanged by the three deletions.
  EXPECT_EQ(d.m_nSumSnmpV1TrapsV1 + d.m_nSumSnmpV3TrapsV2 + d.m_nSumSnmpV2cInforms, 3);
  // Counters with a floor stay at 0; the others may go below.
  d.DecrementStatistics(v1);
  EXPECT_EQ(d.m_nSumTrapsV1, 0);
  EXPECT_EQ(d.m_nSumSnmpV1, -1);
}

}  // namespace

namespace {

// Steers the search through its hooks: elapsedMs fakes the clock, processMessages stands for the
// message loop and can change the list, progress collects the texts and cancelled stops the run.
TEST(NotifySearch, CheckpointsProgressAndAShrinkingList) {
  EXPECT_EQ(NotifySearchOptions().size(), 28u);
  std::vector<bool> bits(23, false);
  bits[9] = true;  // Notification
  const TSnmpMessageSearchFilter f = AssignSnmpMessageSearchFilterStructure(bits);
  EXPECT_TRUE(f.bNotification);
  EXPECT_FALSE(f.bNo);

  TSnmpMessageList list;
  // Odd rows are linkDown and even rows linkUp, so half of the 50 match and the first hit is index
  // 1; hits are zero-based positions.
  for (int i = 0; i < 50; ++i) list.push_back(V1Trap(i % 2 ? 2 : 3, 0));
  int processed = 0;
  std::vector<std::string> shown;
  TNotifySearchHooks hooks;
  hooks.processMessages = [&] { ++processed; };
  hooks.elapsedMs = [] { return 5000.0; };
  hooks.progress = [&](const std::string &s) { shown.push_back(s); };
  std::vector<intptr_t> hits;
  EXPECT_TRUE(RunNotificationSearch(list, "linkDown", f, hits, hooks));
  // Fifty rows reach the message loop just once, and no progress is shown although the clock says
  // five seconds.
  EXPECT_EQ(processed, 1);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(hits.size(), 25u);
  EXPECT_EQ(hits[0], 1);

  // 1,000 notifications, slow from the start: steps 10 ... 90, each once.
  list.clear();
  for (int i = 0; i < 1000; ++i) list.push_back(std::make_unique<TSnmpMessage>());
  shown.clear();
  hits.clear();
  EXPECT_TRUE(RunNotificationSearch(list, "x", f, hits, hooks));
  EXPECT_EQ(shown.size(), 9u);
  EXPECT_EQ(shown.front(), "Searching ... [10%]");
  EXPECT_EQ(shown.back(), "Searching ... [90%]");

  // The first checkpoint past one second at 55% shows 50% first.
  double elapsed = 0;
  hooks.elapsedMs = [&] { return elapsed; };
  // Time moves on by 200 ms per checkpoint, so the first step has already gone by when a second is
  // over, and the first text shown is 20%.
  hooks.processMessages = [&] { elapsed += 200; };
  shown.clear();
  // Growing the list adds null pointers, which the loop below replaces with records before the
  // search reads them.
  list.resize(1800);
  for (auto &m : list)
    if (!m) m = std::make_unique<TSnmpMessage>();
  EXPECT_TRUE(RunNotificationSearch(list, "x", f, hits, hooks));
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), "Searching ... [20%]");

  // Clearing the list while messages are processed ends the search safely.
  hooks.processMessages = [&] {
    // Acts once, since 150 is no longer above 300. The records removed are destroyed while the
    // search is still running, so it has to compare its position with the current size after each
    // pass through the message loop.
    if (list.size() > 300) list.resize(150);
  };
  hits.clear();
  // Records without bindings are named "Invalid notification format", so all of them match. A
  // shrunken list is a normal end and returns true; false is kept for a cancelled search.
  EXPECT_TRUE(RunNotificationSearch(list, "Invalid", f, hits, hooks));
  EXPECT_LE(hits.size(), 150u);
  hooks.cancelled = [] { return true; };
  EXPECT_FALSE(RunNotificationSearch(list, "x", f, hits, hooks));
}

// The list's tab closes while messages are processed, after a second of
// searching: the search ends without reading the freed list.
TEST(NotifySearch, ATabClosedDuringTheSearchIsNotReadAgain) {
  // The list is held by a pointer so that the hook can free it entirely, not just empty it.
  auto tab = std::make_unique<TSnmpMessageList>();
  for (int i = 0; i < 500; ++i) tab->push_back(V1Trap(2, 0));
  bool closed = false;
  int processed = 0;
  TNotifySearchHooks hooks;
  hooks.elapsedMs = [] { return 5000.0; };
  hooks.processMessages = [&] {
    // The first pass leaves the list alone and the second frees it, so the search has already been
    // reading when the list vanishes.
    if (++processed == 2) {
      tab.reset();
      closed = true;
    }
  };
  hooks.cancelled = [&] { return closed; };
  std::vector<std::string> shown;
  hooks.progress = [&](const std::string &s) { shown.push_back(s); };
  std::vector<intptr_t> hits;
  // This reference dangles once the tab is reset. The search must therefore ask cancelled after
  // processing messages and before touching the list again, even for its size.
  TSnmpMessageList &searched = *tab;
  EXPECT_FALSE(RunNotificationSearch(
      searched, "x", AssignSnmpMessageSearchFilterStructure(std::vector<bool>(23, true)), hits, hooks));
  EXPECT_EQ(processed, 2);
  // Five seconds have passed on the fake clock, so a progress text would be due; none appears
  // because the cancellation is noticed first.
  EXPECT_TRUE(shown.empty());
}

}  // namespace
