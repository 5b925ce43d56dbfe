// Engine entities, request identifiers, the OID, octet and byte helpers and
// the frees, on a started engine without peers.
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "common/StaticFunctions.h"
#include "testsupport/temp_env.h"

namespace {

// Runs the shared helpers on fixed inputs and compares the results with literal values or with
// what the engine reads back. SetUp starts the engine and opens the session that the entity and
// PDU tests pass on, and TearDown undoes both in reverse. Oid turns dotted text into an OID and
// Text turns an OID back into dotted text, so OID results can be compared as strings. The request
// counter and the engine's translate mode live outside the fixture, so a test that needs an exact
// counter value sets it first.
class StaticFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp skips the test body, so no test runs on an engine that did not
    // start or on session 0.
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    session_ = SnmpCreateSession(nullptr, 0, &Ignore, nullptr);
    ASSERT_NE(session_, 0u);
  }
  void TearDown() override {
    // The session is closed while the engine is still up, because cleanup ends the engine that the
    // handle belongs to.
    SnmpClose(session_);
    SnmpCleanup();
  }
  // The session is created without a window, so it gets a callback. Nothing here waits for a
  // response, and reporting success is enough.
  static SNMPAPI_STATUS CALLBACK Ignore(HSNMP_SESSION, HWND, UINT, WPARAM, LPARAM, LPVOID) {
    return SNMPAPI_SUCCESS;
  }
  // Uses EXPECT because gtest's fatal assertions cannot be used in a function that returns a
  // value; a text the engine refuses is reported with that text. The caller owns the returned OID
  // and releases it with FreeOid or with the value that holds it.
  static smiOID Oid(const char *text) {
    smiOID oid{0, nullptr};
    EXPECT_EQ(SnmpStrToOid(text, &oid), SNMPAPI_SUCCESS) << text;
    return oid;
  }
  // Puts a dot before each number but the first. An OID of length 0 gives "", which is how the
  // tests below recognise a refused result.
  static std::string Text(const smiOID &oid) {
    std::string s;
    for (smiUINT32 i = 0; i < oid.len; ++i) s += (i ? "." : "") + std::to_string(oid.ptr[i]);
    return s;
  }

  // As a member it is built before SetUp and destroyed after TearDown, so the engine's whole life
  // falls inside the temporary environment.
  kxtest::TempEnvironment env_;
  HSNMP_SESSION session_ = 0;
};

TEST_F(StaticFunctions, RequestIdentifiersNeverZeroNorTheLimit) {
  // The counter holds the last identifier given, so starting from 41 yields 42 and then 43.
  SetRequestIdCounterForTesting(41);
  EXPECT_EQ(NewRequestId(), 42);
  EXPECT_EQ(NewRequestId(), 43);
  for (int round = 0; round < 200; ++round) {
    // One step on from 0x7FFFFFFE would be the barred 0x7FFFFFFF, so the counter has to restart.
    // The checks do not fix where, just that the new identifier is positive and below the limit.
    SetRequestIdCounterForTesting(0x7FFFFFFE);
    const int32_t id = NewRequestId();
    EXPECT_NE(id, 0);
    EXPECT_NE(id, 0x7FFFFFFF);
    EXPECT_GT(id, 0);
    // Counting goes on from the restart value: after 1 comes 2. If the restart gave 0x7FFFFFFE
    // itself, the next call has to wrap to 1.
    EXPECT_EQ(NewRequestId(), id == 0x7FFFFFFE ? 1 : id + 1);
  }
  SetRequestIdCounterForTesting(-1);
  EXPECT_EQ(NewRequestId(), 1);  // 0 is never handed out
}

TEST_F(StaticFunctions, RequestIdentifiersFromManyThreadsAreDistinct) {
  SetRequestIdCounterForTesting(1000);
  // The four inner vectors exist before a thread starts and the outer one does not grow
  // afterwards, so the captured references stay valid. Each thread fills its own vector and needs
  // no lock.
  std::vector<std::vector<int32_t>> drawn(4);
  std::vector<std::thread> threads;
  for (auto &ids : drawn)
    threads.emplace_back([&ids] {
      for (int i = 0; i < 2000; ++i) ids.push_back(NewRequestId());
    });
  for (auto &t : threads) t.join();
  std::set<int32_t> all;
  for (const auto &ids : drawn) all.insert(ids.begin(), ids.end());
  // 4 threads times 2000 draws make 8000. With 8000 distinct values, a smallest of 1001 and a
  // largest of 9000, the range has neither gaps nor repeats.
  EXPECT_EQ(all.size(), 8000u);
  EXPECT_EQ(*all.begin(), 1001);
  EXPECT_EQ(*all.rbegin(), 9000);
}

TEST_F(StaticFunctions, EntitiesFromFourThreadsGetTheirVersion) {
  // The version stays 0 when no entity could be made. The expected versions are 1 to 3, so such a
  // failure shows up in the comparison after the join.
  struct Made {
    int code;
    smiUINT32 version = 0;
  };
  std::vector<Made> made;
  for (int i = 0; i < 200; ++i) made.push_back({i % 3});
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      // Thread t takes the elements t, t + 4, t + 8 and so on, so no two threads touch the same
      // element and the vector needs no lock.
      for (size_t i = static_cast<size_t>(t); i < made.size(); i += 4) {
        HSNMP_ENTITY e = CreateAgentEntity(session_, i % 2 ? "127.0.0.1" : "::1", made[i].code);
        if (e) SnmpGetProtocolVersion(e, &made[i].version);
        if (e) SnmpFreeEntity(e);
      }
    });
  for (auto &t : threads) t.join();
  // Codes 0, 1 and 2 correspond to the engine's version numbers 1, 2 and 3.
  for (const Made &m : made) EXPECT_EQ(m.version, static_cast<smiUINT32>(m.code + 1));
  // The translate mode is shared by the whole engine, so a change left behind by one of the
  // threads would show here.
  smiUINT32 mode = 0;
  ASSERT_EQ(SnmpGetTranslateMode(&mode), SNMPAPI_SUCCESS);
  EXPECT_EQ(mode, static_cast<smiUINT32>(SNMPAPI_UNTRANSLATED_V1));
}

TEST_F(StaticFunctions, AnUnknownVersionMakesNoEntityAndLeavesTheMode) {
  // V2 differs from the mode the entity test above expects, so a refusal that fell back to V1
  // would be noticed.
  ASSERT_EQ(SnmpSetTranslateMode(SNMPAPI_UNTRANSLATED_V2), SNMPAPI_SUCCESS);
  EXPECT_EQ(CreateAgentEntity(session_, "127.0.0.1", 3), 0u);
  EXPECT_EQ(CreateAgentEntity(session_, "127.0.0.1", -1), 0u);
  smiUINT32 mode = 0;
  ASSERT_EQ(SnmpGetTranslateMode(&mode), SNMPAPI_SUCCESS);
  EXPECT_EQ(mode, static_cast<smiUINT32>(SNMPAPI_UNTRANSLATED_V2));
  // Puts back V1, the mode the entity test reads without setting it first.
  SnmpSetTranslateMode(SNMPAPI_UNTRANSLATED_V1);
}

TEST_F(StaticFunctions, AddressTransports) {
  struct Case {
    const char *address;
    bool known;
    smiUINT16 transport;
  } cases[] = {{"127.0.0.1", true, kTransportUdpIpv4},
               {"::1", true, kTransportUdpIpv6},
               {"", false, 0},
               {"no-such-host.invalid", false, 0},
               {"00000000:000000000001", true, kTransportIpx}};
  for (const Case &c : cases) {
    // 99 matches no expected transport, so a refused address must actively write 0 and cannot pass
    // by leaving the variable alone.
    smiUINT16 transport = 99;
    EXPECT_EQ(GetAddressTransport(c.address, &transport), c.known) << c.address;
    EXPECT_EQ(transport, c.transport) << c.address;
  }
}

TEST_F(StaticFunctions, OidHelpers) {
  smiOID base = Oid("1.3.6.1.2.1.2.2.1.2");
  // Refused rows expect an empty result: a bad instance must not leave the bare base OID behind,
  // which would name the column and not an instance.
  struct Case {
    const char *instance;
    bool ok;
    const char *result;
  } cases[] = {{"5", true, "1.3.6.1.2.1.2.2.1.2.5"},
               {"3.1.2.3", true, "1.3.6.1.2.1.2.2.1.2.3.1.2.3"},
               {"4294967295", true, "1.3.6.1.2.1.2.2.1.2.4294967295"},
               {"eth0", false, ""},
               {"", false, ""},
               {"1..2", false, ""}};
  for (const Case &c : cases) {
    smiOID result{0, nullptr};
    EXPECT_EQ(AppendInstanceToOid(&result, base, c.instance), c.ok) << c.instance;
    EXPECT_EQ(Text(result), c.result);
    FreeOid(&result);
  }
  smiOID relative{0, nullptr};
  ASSERT_TRUE(TextToRelativeOid("7.8", &relative));
  EXPECT_EQ(Text(relative), "7.8");
  smiOID joined{0, nullptr};
  ASSERT_TRUE(ConcatOids(&joined, base, relative));
  EXPECT_EQ(Text(joined), "1.3.6.1.2.1.2.2.1.2.7.8");
  // AppendOid extends base in place. Getting the same text as joined also shows that ConcatOids
  // left base as it was.
  ASSERT_TRUE(AppendOid(&base, relative));
  EXPECT_EQ(Text(base), "1.3.6.1.2.1.2.2.1.2.7.8");
  FreeOid(&joined);
  FreeOid(&relative);
  FreeOid(&base);
  // The pointer is reset by the free, and that is what makes the repeated call below harmless.
  EXPECT_EQ(base.ptr, nullptr);
  FreeOid(&base);  // a second free does nothing
}

// The engine's OID reader stops at the first character after a number and
// lets a sign or a number past 32 bits wrap; an instance is only ever the
// dotted numbers typed, never another object's instance read from them.
TEST_F(StaticFunctions, InstanceTextsThatAreNotDottedNumbersAreRefused) {
  smiOID base = Oid("1.3.6.1.2.1.2.2.1.2");
  // 4294967296 is one more than a 32-bit sub-identifier can hold; the largest accepted value,
  // 4294967295, is tested further down.
  const char *const refused[] = {"5x", "1.2x", "1 2",  "1 ", " 1", "\t1",        "-1",
                                 "+1", "1.-2", "0x10", "1.", ".1", "4294967296", "1.99999999999"};
  for (const char *instance : refused) {
    smiOID relative{0, nullptr};
    EXPECT_FALSE(TextToRelativeOid(instance, &relative)) << instance;
    EXPECT_EQ(relative.len, 0u) << instance;
    FreeOid(&relative);
    smiOID result{0, nullptr};
    EXPECT_FALSE(AppendInstanceToOid(&result, base, instance)) << instance;
    EXPECT_EQ(Text(result), "") << instance;
    FreeOid(&result);
  }
  smiOID relative{0, nullptr};
  // Leading zeros are accepted and dropped, so "07" becomes 7, and 0 is a valid sub-identifier.
  ASSERT_TRUE(TextToRelativeOid("0.4294967295.07", &relative));
  EXPECT_EQ(Text(relative), "0.4294967295.7");
  FreeOid(&relative);
  FreeOid(&base);
}

TEST_F(StaticFunctions, ValuesCopyAndFree) {
  smiOCTETS text{0, nullptr};
  ASSERT_TRUE(TextToEngineOctets("sysContact", &text));
  smiVALUE octets{};
  octets.syntax = SNMP_SYNTAX_OCTETS;
  // Only the pointer and length are copied here, so octets and text share the same bytes. They are
  // freed once, through octets, at the end of the test.
  octets.value.string = text;
  smiVALUE copy{};
  ASSERT_TRUE(SnmpValueCopy(&octets, &copy));
  // The copy has bytes of its own, so it can be freed or overwritten without touching the source.
  EXPECT_NE(copy.value.string.ptr, text.ptr);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(copy.value.string.ptr), copy.value.string.len),
            "sysContact");
  // Copying over a value frees what it held (ASan reports a leak otherwise).
  smiVALUE oidValue{};
  oidValue.syntax = SNMP_SYNTAX_OID;
  oidValue.value.oid = Oid("1.3.6.1");
  ASSERT_TRUE(SnmpValueCopy(&oidValue, &copy));
  EXPECT_EQ(Text(copy.value.oid), "1.3.6.1");
  FreeSnmpValue(&copy);
  EXPECT_EQ(copy.syntax, static_cast<smiUINT32>(SNMP_SYNTAX_NULL));
  smiVALUE integer{};
  integer.syntax = SNMP_SYNTAX_INT;
  // An integer holds no memory of its own, yet freeing it still resets the syntax to null, as for
  // the other kinds.
  integer.value.sNumber = 5;
  FreeSnmpValue(&integer);
  EXPECT_EQ(integer.syntax, static_cast<smiUINT32>(SNMP_SYNTAX_NULL));
  FreeOidAndValue(&oidValue.value.oid, &octets);  // octets held text's bytes
  EXPECT_EQ(octets.value.string.ptr, nullptr);
  EXPECT_EQ(oidValue.value.oid.ptr, nullptr);
  smiOCTETS more{0, nullptr};
  ASSERT_TRUE(TextToEngineOctets("x", &more));
  FreeOctets(&more);
  EXPECT_EQ(more.ptr, nullptr);
  EXPECT_TRUE(TextToEngineOctets("", &more));
  EXPECT_EQ(more.len, 0u);
}

TEST_F(StaticFunctions, BerLengths) {
  // The bytes begin with the tag, and count covers the length octets without it. In 04 81 C8 the
  // octet 81 announces one more, C8 is 200, and count is 2. In 02 82 01 00 two octets follow,
  // giving 256 and a count of 3.
  struct Case {
    std::vector<BYTE> bytes;
    bool ok;
    uint32_t length;
    int count;
  } cases[] = {
      {{0x04, 0x81, 0xC8}, true, 200, 2},
      {{0x30, 0x05}, true, 5, 1},
      {{0x02, 0x82, 0x01, 0x00}, true, 256, 3},
      {{0x02, 0x84, 0x7F, 0xFF, 0xFF, 0xFF}, true, 0x7FFFFFFF, 5},
      {{0x02, 0x85, 1, 2, 3, 4, 5}, false, 0, 0},  // more than four length octets
      {{0x04, 0x82, 0x01}, false, 0, 0},           // runs past the bytes given
      {{0x04}, false, 0, 0},
      {{}, false, 0, 0},
  };
  for (const Case &c : cases) {
    uint32_t length = 0;
    int count = 0;
    EXPECT_EQ(ReadBerLength(c.bytes, &length, &count), c.ok) << c.bytes.size();
    if (c.ok) {
      EXPECT_EQ(length, c.length);
      EXPECT_EQ(count, c.count);
    }
  }
}

TEST_F(StaticFunctions, ByteArrays) {
  std::vector<BYTE> bytes;
  // Longer texts are cut at 2040 bytes without an error.
  StringToAnsiBytes(bytes, std::string(3000, 'z'));
  EXPECT_EQ(bytes.size(), 2040u);
  StringToAnsiBytes(bytes, "");
  EXPECT_TRUE(bytes.empty());
  smiOCTETS none = BytesToOctets(bytes);
  EXPECT_EQ(none.len, 0u);
  EXPECT_EQ(none.ptr, nullptr);
  const BYTE data[] = {1, 2, 3};
  SetBytes(bytes, data, 3);
  std::vector<BYTE> copy;
  CopyBytes(copy, bytes);
  // Changing the source after the copy shows that the two vectors share no storage.
  bytes[0] = 9;
  EXPECT_EQ(copy, (std::vector<BYTE>{1, 2, 3}));
  // The octets point into the vector and own nothing. They must not be freed, and they are valid
  // while the vector lives and keeps its storage.
  smiOCTETS view = BytesToOctets(bytes);
  EXPECT_EQ(view.ptr, bytes.data());
  EXPECT_EQ(view.len, 3u);
  // A negative count is treated as no data and empties the vector, dropping the three bytes it
  // held.
  SetBytes(bytes, data, -1);
  EXPECT_TRUE(bytes.empty());
}

TEST_F(StaticFunctions, ResponseListsFreeOnlyTheirRecords) {
  TResponseList list;
  for (int i = 0; i < 3; ++i) {
    auto *record = new TSnmpTableEntryDescriptor;
    // The signature marks a record the list may delete, together with the OID and the octets it
    // holds.
    record->m_dwSignature = kSnmpTableEntrySignature;
    record->m_Oid = Oid("1.3.6.1.2.1.1.5.0");
    record->m_Value.syntax = SNMP_SYNTAX_OCTETS;
    ASSERT_TRUE(TextToEngineOctets("name", &record->m_Value.value.string));
    list.push_back(record);
  }
  TSnmpTableEntryDescriptor foreign;  // no signature: not the list's to free
  // This record lies on the stack, so deleting it would corrupt memory. It is still taken off the
  // list, which ends up empty.
  list.push_back(&foreign);
  EXPECT_TRUE(FreeResponseList(&list));
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(FreeResponseList(nullptr));
}

TEST_F(StaticFunctions, PduFree) {
  HSNMP_VBL vbl = CreateDhKickstartVbl(session_);
  ASSERT_NE(vbl, 0u);
  EXPECT_EQ(SnmpCountVbl(vbl), 5u);
  HSNMP_PDU pdu = SnmpCreatePdu(session_, SNMP_PDU_GETNEXT, NewRequestId(), 0, 0, vbl);
  ASSERT_NE(pdu, 0u);
  // The list is released before the PDU, so the PDU has to be usable and freeable without it.
  SnmpFreeVbl(vbl);
  FreePdu(&pdu, true);
  // The handle is set to 0, so a caller that frees twice reaches the case below and not a stale
  // handle.
  EXPECT_EQ(pdu, 0u);
  FreePdu(&pdu, true);  // nothing for 0
}

}  // namespace
