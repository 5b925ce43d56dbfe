// Engine objects below the exports: the SNMPv1 view of an SNMPv2-Trap list,
// message identifiers, the security-name maps and decoded bindings.
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "core/ber.h"
#include "core/engine_state.h"
#include "core/sec_name_map.h"
#include "core/snmp_context.h"
#include "core/snmp_pdu.h"
#include "core/snmp_vbl.h"
#include "session/snmp_session.h"

using namespace conduit;

TEST(V1TrapView, ReadsTheFieldsBack) {
  Ref<CSnmpSession> session = MakeRef<CSnmpSession>();
  Ref<CSnmpPdu> pdu = session->NewPdu();
  Ref<CSnmpVbl> list = session->NewVbl();
  int32_t code = 0;
  ASSERT_TRUE(pdu->Init(SNMP_PDU_TRAP, 5, 0, 0, list.get(), &code));
  smiUINT32 arcs[] = {1, 3, 6, 1, 4, 1, 99, 1};
  smiOID name{8, arcs};
  ASSERT_TRUE(list->SetEntry(0, &name, nullptr, &code));
  ASSERT_TRUE(list->SetEntry(0, &name, nullptr, &code));
  smiUINT32 enterpriseArcs[] = {1, 3, 6, 1, 4, 1, 99};
  smiOID enterprise{7, enterpriseArcs};
  ASSERT_TRUE(pdu->SetV1TrapData(&enterprise, nullptr, 6, 5, 4321, &code));
  V1TrapView view;
  ASSERT_TRUE(pdu->GetV1TrapView(&view, &code));
  EXPECT_EQ(view.genericTrap, 6);
  EXPECT_EQ(view.specificTrap, 5);
  EXPECT_EQ(view.timeStamp, 4321u);
  EXPECT_EQ(view.headerCount, 2u);
  EXPECT_EQ(view.lastCarriedIndex, 4u);
  EXPECT_EQ(std::vector<smiUINT32>(view.enterprise.ptr, view.enterprise.ptr + view.enterprise.len),
            std::vector<smiUINT32>(enterpriseArcs, enterpriseArcs + 7));

  // A standard trap with an out-of-range number reads as coldStart.
  Ref<CSnmpPdu> standard = session->NewPdu();
  ASSERT_TRUE(standard->SetV1TrapData(nullptr, nullptr, 4, 0, 1, &code));
  ASSERT_TRUE(standard->GetV1TrapView(&view, &code));
  EXPECT_EQ(view.genericTrap, 4);
  EXPECT_EQ(view.lastCarriedIndex, 2u);
  EXPECT_EQ(view.enterprise.len, 0u);

  Ref<CSnmpPdu> empty = session->NewPdu();
  EXPECT_FALSE(empty->GetV1TrapView(&view, &code));
  EXPECT_EQ(code, SNMPAPI_VBL_INVALID);
}

TEST(MessageIds, IncreaseFromTwo) {
  int32_t first = NextMessageId();
  EXPECT_GE(first, 2);
  EXPECT_EQ(NextMessageId(), first + 1);
}

TEST(SecurityNameMap, LookupByNameAndLevel) {
  Ref<CSnmpSession> session = MakeRef<CSnmpSession>();
  std::string user = "alice", engineA = "A", engineB = "B";
  smiOCTETS empty{0, nullptr};
  smiOCTETS userOctets{5, reinterpret_cast<smiLPBYTE>(user.data())};
  smiOCTETS a{1, reinterpret_cast<smiLPBYTE>(engineA.data())},
      b{1, reinterpret_cast<smiLPBYTE>(engineB.data())};
  auto makeContext = [&](uint32_t level, smiOCTETS *engine) {
    Ref<CSnmpContext> context = session->NewContext();
    ContextParameters numbers;
    numbers.securityLevel = level;
    int32_t code = 0;
    EXPECT_TRUE(context->SetParameters(&empty, &empty, &userOctets, engine, numbers, &empty, &empty, &code));
    return context;
  };
  Ref<CSnmpContext> low = makeContext(1, &a), high = makeContext(3, &b);
  CSecName2ContextMap map;
  int32_t code = 0;
  ASSERT_TRUE(map.Add(low.get(), &code));
  ASSERT_TRUE(map.Add(high.get(), &code));
  EXPECT_EQ(map.EngineId().Bytes(), std::vector<uint8_t>{'B'});
  std::list<Ref<CSnmpContext>> found;
  EXPECT_FALSE(map.Lookup(userOctets, 2, &found, &code));
  EXPECT_EQ(code, SNMPAPI_UNSUPPORTED_SECLEVEL);
  high->SetMarked(true);
  ASSERT_TRUE(map.Lookup(userOctets, kAnySecurityLevel, &found, &code));
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found.front().get(), high.get());
  std::string stranger = "bob";
  smiOCTETS strangerOctets{3, reinterpret_cast<smiLPBYTE>(stranger.data())};
  EXPECT_FALSE(map.Lookup(strangerOctets, kAnySecurityLevel, &found, &code));
  EXPECT_EQ(code, 27);
  EXPECT_FALSE(map.Lookup(empty, kAnySecurityLevel, &found, &code));
  EXPECT_EQ(code, SNMPAPI_TL_INVALID_PARAM);
  EXPECT_TRUE(map.Remove(low.get(), &code));
  EXPECT_EQ(map.Size(), 1u);
  // Two users alike but for their keys: removing the later one leaves the
  // earlier one in place.
  Ref<CSnmpContext> first = makeContext(1, &a), second = makeContext(1, &a);
  ASSERT_TRUE(map.Add(first.get(), &code));
  ASSERT_TRUE(map.Add(second.get(), &code));
  EXPECT_TRUE(map.Remove(second.get(), &code));
  ASSERT_TRUE(map.Lookup(userOctets, 1, &found, &code));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found.front().get(), first.get());
}

TEST(ReportStatistics, CountEventCountsKindsOneToTwelve) {
  Ref<CSnmpSession> session = MakeRef<CSnmpSession>();
  int64_t before = GetReportStatistic(8);
  session->CountEvent(8);
  EXPECT_EQ(GetReportStatistic(8), before + 1);
  session->CountEvent(13);
  EXPECT_EQ(GetReportStatistic(13), -1);
}

// A decoded binding becomes the list's binding without a copy of its arcs
// or bytes, and reads as a binding the application set to the same value.
TEST(DecodedBinding, TakesTheDecodedStorageAndReadsAsASetBinding) {
  struct Case {
    const char *what;
    WireValue wire;
  };
  const std::vector<Case> cases = {
      {"integer", {SNMP_SYNTAX_INT, -5, {}, {}}},
      {"counter", {SNMP_SYNTAX_CNTR32, 4000000000, {}, {}}},
      {"gauge", {SNMP_SYNTAX_GAUGE32, 7, {}, {}}},
      {"ticks", {SNMP_SYNTAX_TIMETICKS, 12345, {}, {}}},
      {"counter64", {SNMP_SYNTAX_CNTR64, static_cast<int64_t>(0x123456789ABCDEF0), {}, {}}},
      {"octets", {SNMP_SYNTAX_OCTETS, 0, {'a', 'b', 0, 'c'}, {}}},
      {"empty octets", {SNMP_SYNTAX_OCTETS, 0, {}, {}}},
      {"address", {SNMP_SYNTAX_IPADDR, 0, {10, 0, 0, 1}, {}}},
      {"opaque", {SNMP_SYNTAX_OPAQUE, 0, {1, 2}, {}}},
      {"identifier", {SNMP_SYNTAX_OID, 0, {}, {1, 3, 6, 1, 2}}},
      {"null", {SNMP_SYNTAX_NULL, 0, {}, {}}},
      {"no such object", {SNMP_SYNTAX_NOSUCHOBJECT, 0, {}, {}}},
      {"end of view", {SNMP_SYNTAX_ENDOFMIBVIEW, 0, {}, {}}},
      {"unknown syntax", {99, 3, {}, {}}},
  };
  for (const Case &c : cases) {
    WireVarBind decoded{{1, 3, 6, 1, 2, 1, 1, 5, 0}, c.wire};
    const uint32_t *arcsBefore = decoded.name.data();
    const uint8_t *octetsBefore = decoded.value.octets.empty() ? nullptr : decoded.value.octets.data();
    WireVarBind same = decoded;
    CSnmpVb taken(std::move(decoded));
    EXPECT_EQ(taken.Name().ptr, arcsBefore) << c.what;
    if (octetsBefore != nullptr) {
      EXPECT_EQ(taken.Value().value.string.ptr, octetsBefore) << c.what;
    }

    // The binding the application sets from the same value.
    smiVALUE value{};
    value.syntax = same.value.syntax;
    if (IsOctetSyntax(value.syntax)) {
      value.value.string = {static_cast<smiUINT32>(same.value.octets.size()),
                            same.value.octets.empty() ? nullptr : same.value.octets.data()};
    } else if (value.syntax == SNMP_SYNTAX_OID) {
      value.value.oid = {static_cast<smiUINT32>(same.value.oid.size()), same.value.oid.data()};
    } else if (value.syntax == SNMP_SYNTAX_CNTR64) {
      value.value.hNumber = {static_cast<smiUINT32>(static_cast<uint64_t>(same.value.number) >> 32),
                             static_cast<smiUINT32>(same.value.number)};
    } else {
      value.value.uNumber = static_cast<smiUINT32>(same.value.number);
    }
    smiOID name{static_cast<smiUINT32>(same.name.size()), same.name.data()};
    CSnmpVb set;
    int32_t code = 0;
    ASSERT_TRUE(set.Set(&name, &value, &code)) << c.what;

    smiOID a{}, b{};
    smiVALUE va{}, vb{};
    ASSERT_TRUE(taken.Get(&a, &va, &code)) << c.what;
    ASSERT_TRUE(set.Get(&b, &vb, &code)) << c.what;
    EXPECT_EQ(std::vector<smiUINT32>(a.ptr, a.ptr + a.len), std::vector<smiUINT32>(b.ptr, b.ptr + b.len));
    EXPECT_EQ(va.syntax, vb.syntax) << c.what;
    if (IsOctetSyntax(va.syntax)) {
      EXPECT_EQ(std::vector<uint8_t>(va.value.string.ptr, va.value.string.ptr + va.value.string.len),
                std::vector<uint8_t>(vb.value.string.ptr, vb.value.string.ptr + vb.value.string.len))
          << c.what;
    } else if (va.syntax == SNMP_SYNTAX_OID) {
      EXPECT_EQ(std::vector<smiUINT32>(va.value.oid.ptr, va.value.oid.ptr + va.value.oid.len),
                std::vector<smiUINT32>(vb.value.oid.ptr, vb.value.oid.ptr + vb.value.oid.len))
          << c.what;
    } else if (va.syntax == SNMP_SYNTAX_CNTR64) {
      EXPECT_EQ(va.value.hNumber.hipart, vb.value.hNumber.hipart) << c.what;
      EXPECT_EQ(va.value.hNumber.lopart, vb.value.hNumber.lopart) << c.what;
    } else {
      EXPECT_EQ(va.value.uNumber, vb.value.uNumber) << c.what;
    }
    FreeOid(&a);
    FreeOid(&b);
    FreeValue(&va);
    FreeValue(&vb);

    // Set again: the decoded storage gives way to the application's copy
    // (the sanitizer build sees a wrong free or a leak).
    ASSERT_TRUE(taken.Set(&name, &value, &code)) << c.what;
  }
}
